#include "converter/Run.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include "converter/Expand.h"
#include "converter/FormsList.h"
#include "converter/HunspellDictionary.h"
#include "converter/YoDictionary.h"
#include "converter/YoLines.h"
#include "platform/Encodings.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/FolderLock.h"
#include "platform/LineWriter.h"
#include "platform/SignalCleanup.h"

namespace converter {
namespace {

// The work files have fixed names, so two runs in one folder would write the same files:
// a run holds the lock of each folder its work files are in, and a second run is refused
// at once. The lock goes with the run, however it ends.
class WorkFolderLocks {
 public:
  explicit WorkFolderLocks(const WorkFiles& workFiles) {
    const std::string expandedFolder = platform::FolderOf(workFiles.expanded);
    const std::string sortedFolder = platform::FolderOf(workFiles.sorted);
    Lock(expandedFolder);
    // A second lock on the same folder would be refused by the first.
    if (!platform::IsSameFile(expandedFolder, sortedFolder)) Lock(sortedFolder);
  }

 private:
  void Lock(const std::string& folder) {
    locks_.emplace_back(std::make_unique<platform::FolderLock>(folder));
    if (locks_.back()->Held()) return;
    std::string shown = platform::AbsolutePath(folder);
    if (shown.size() > 1 && shown.back() == '/') shown.pop_back();  // "." gives "/…/work/"
    throw platform::RunError(yo::Format(yo::Tr("{1}: Another conversion is running in this folder and writing its work "
                                               "files there. Try again when it has finished."),
                                        shown));
  }
  std::vector<std::unique_ptr<platform::FolderLock>> locks_;
};

// The work files are removed and made anew, so a dictionary under a work file's name (by
// a link of its own that leads there, or a second name of the same file) would be lost or
// overwritten; refused before anything is written. A link planted under a work file's name
// is only removed, so the file it leads to is safe.
void RefuseDictionaryAsWorkFile(const std::string& dictionary, const WorkFiles& workFiles) {
  for (const std::string& work : {workFiles.expanded, workFiles.sorted})
    if (platform::EntryIsFile(work, dictionary))
      throw platform::RunError(yo::Format(yo::Tr("{1}: The dictionary is the work file {2}, which the conversion makes "
                                                 "anew. Move or rename the dictionary."),
                                          dictionary, work));
}

// An output written over the dictionary would destroy it (and a second run would read the
// outputs as the dictionary); refused before the output is written.
void RefuseDictionaryAsOutput(const std::string& dictionary, const std::string& output, const char* role) {
  if (platform::IsSameFile(dictionary, output))
    throw platform::RunError(yo::Format(
        std::string_view(role) == "forms list"
            ? yo::Tr(
                  "{1}: The dictionary is the same file as the forms list {2}. Choose another name for the forms list.")
            : yo::Tr("{1}: The dictionary is the same file as the ё-form list {2}. Choose another name for the ё-form "
                     "list."),
        dictionary, output));
}

uint64_t SizeOf(const std::string& path) {
  std::error_code ignored;  // a size only for the progress bar and the summary
  const auto size = std::filesystem::file_size(path, ignored);
  return ignored ? 0 : size;
}

std::optional<std::string> Choose(const yo::ListChooser& chooser, const std::string& path) {
  if (chooser) return chooser();
  return path;
}

// The files a conversion reads: the dictionary, then each ё-dictionary.
std::vector<std::string> InputsOf(const yo::ConvertRequest& request) {
  std::vector<std::string> inputs{request.dictionaryPath};
  for (const yo::YoDictionary& yoDictionary : request.yoDictionaries) inputs.push_back(yoDictionary.path);
  return inputs;
}

void RefuseInputsAsOutput(const std::vector<std::string>& inputs, const std::string& output, const char* role) {
  for (const std::string& input : inputs) RefuseDictionaryAsOutput(input, output, role);
}

// The words of every ё-dictionary of the request, read in the order given.
YoWords ReadYoDictionaries(const yo::ConvertRequest& request, yo::Reporter& reporter) {
  YoWords words;
  if (request.yoDictionaries.empty()) return words;
  reporter.BeginStage(yo::Stage::Reading, 0);
  for (const yo::YoDictionary& yoDictionary : request.yoDictionaries)
    platform::WithMemoryFor(yo::Format(yo::Tr("read the ё-dictionary {1}"), yoDictionary.path),
                            [&] { ReadYoDictionary(yoDictionary.path, yoDictionary.certainty, words, reporter); });
  return words;
}

// The ё lines of the forms list at path: with ё-dictionaries, by what they say of the forms.
MergedYoLines YoLinesOf(const std::string& path, const yo::ConvertRequest& request, const YoWords& yoWords) {
  if (request.yoDictionaries.empty()) return MergedYoLines{CollectYoLines(path), 0};
  const MainDictionary main = IsHunspellDictionary(request.dictionaryPath) ? MainDictionary::kHunspell
                                                                           : MainDictionary::kLemmasAndForms;
  return CollectYoLines(path, yoWords, main);
}

yo::ConvertResult Convert(const yo::ConvertRequest& request, const WorkFiles& workFiles, yo::Reporter& reporter,
                          std::optional<WorkFolderLocks>& locks, bool& workFilesBegun) {
  yo::ConvertResult result;
  const std::string& dictionary = request.dictionaryPath;
  const std::vector<std::string> inputs = InputsOf(request);
  for (const std::string& input : inputs)
    if (!platform::FileExists(input)) throw platform::FileSubjectError(input, yo::Tr("File does not exist."));
  locks.emplace(workFiles);
  for (const std::string& input : inputs) RefuseDictionaryAsWorkFile(input, workFiles);
  // Paths known ahead are taken, and checked, before anything is written.
  const bool ahead = !request.chooseFormsList && !request.chooseYoList;
  std::optional<std::string> formsList, yoList;
  if (ahead) {
    formsList = request.formsListPath;
    yoList = request.yoListPath;
    RefuseInputsAsOutput(inputs, *formsList, "forms list");
    RefuseInputsAsOutput(inputs, *yoList, "ё-form list");
  }
  // A faulty ё-dictionary ends the run before the work files are touched.
  const YoWords yoWords = ReadYoDictionaries(request, reporter);

  // A hunspell dictionary names its encoding in its affix file; only one asked for replaces it.
  const std::string encoding = IsHunspellDictionary(dictionary)
                                   ? request.encoding
                                   : platform::EncodingToRead(dictionary, request.encoding, "dictionary", "--encoding");
  workFilesBegun = true;
  result.expandedWorkFile = workFiles.expanded;
  result.lemmas = platform::WithMemoryFor(yo::Format(yo::Tr("expand the dictionary {1}"), dictionary), [&] {
    return ExpandDictionary(dictionary, workFiles.expanded, reporter, encoding,
                            request.yoDictionaries.empty() ? nullptr : &yoWords);
  });
  result.sortedWorkFile = workFiles.sorted;
  result.workLines = platform::WithMemoryFor(yo::Format(yo::Tr("sort the work file {1}"), workFiles.expanded), [&] {
    return SortWorkFile(workFiles.expanded, workFiles.sorted, reporter);
  });
  const auto sortedFile = OpenSortedWorkFile(workFiles.sorted);

  reporter.BeginStage(yo::Stage::Waiting, 0);
  if (!ahead) formsList = Choose(request.chooseFormsList, request.formsListPath);
  if (!formsList) return result;
  RefuseInputsAsOutput(inputs, *formsList, "forms list");
  // Where the paths are known ahead, the forms list is finished but kept aside until the
  // ё-form list is finished too; then both are moved into place together, so an interrupted
  // run never leaves a new forms list beside an old ё-form list. A window's user sees the
  // forms list in place when asked for the ё-form list, as always.
  platform::Utf8LineWriter forms(*formsList, platform::WriteMode::ReplaceWhenDone);
  reporter.BeginStage(yo::Stage::Merging, SizeOf(workFiles.sorted));
  std::size_t formsCount = 0;
  platform::WithMemoryFor(yo::Format(yo::Tr("write the forms list {1}"), *formsList),
                          [&] { formsCount = WriteFormsList(*sortedFile, forms, reporter); });
  workFilesBegun = false;  // both are complete from here on, and stay
  if (!ahead) forms.Commit();
  reporter.BeginStage(yo::Stage::Merging, 0);
  const MergedYoLines merged =
      platform::WithMemoryFor(yo::Format(yo::Tr("collect the ё forms of the forms list {1}"), *formsList),
                              [&] { return YoLinesOf(forms.FinishedPath(), request, yoWords); });
  const std::vector<std::string>& yoLines = merged.lines;

  // A ё-form list that is not chosen, refused or fails leaves the forms list written, as a
  // forms list has always been written before the ё-form list was asked for.
  std::optional<platform::Utf8LineWriter> out;
  try {
    reporter.CheckCancel();
    reporter.BeginStage(yo::Stage::Waiting, 0);
    if (!ahead) yoList = Choose(request.chooseYoList, request.yoListPath);
    if (!yoList) {
      forms.Commit();
      return result;
    }
    RefuseInputsAsOutput(inputs, *yoList, "ё-form list");
    out.emplace(*yoList, platform::WriteMode::ReplaceWhenDone);
    reporter.BeginStage(yo::Stage::Writing, yoLines.size());
    platform::WithMemoryFor(yo::Format(yo::Tr("write the ё-form list {1}"), *yoList), [&] {
      for (std::size_t i = 0; i < yoLines.size(); ++i) {
        out->WriteUtf8Line(yoLines[i]);
        reporter.CheckCancel();
        reporter.SetDone(i + 1);
      }
      out->Finish();
    });
  } catch (...) {
    forms.Commit();
    throw;
  }
  {
    const platform::SignalsHeldBack held;
    forms.Commit();
    out->Commit();
  }
  result.finished = true;
  result.formsListPath = *formsList;
  result.formsListBytes = SizeOf(*formsList);
  result.forms = formsCount;
  result.yoListPath = *yoList;
  result.yoListBytes = SizeOf(*yoList);
  result.yoForms = yoLines.size();
  result.leftOutYoForms = merged.leftOut;
  return result;
}

}  // namespace

WorkFiles WorkFilesIn(const std::string& folder) {
  const WorkFiles names;
  if (folder.empty()) return names;
  const std::filesystem::path at(folder);
  return WorkFiles{(at / names.expanded).string(), (at / names.sorted).string()};
}

yo::ConvertResult RunConversion(const yo::ConvertRequest& request, const WorkFiles& workFiles, yo::Reporter& reporter) {
  // Held until a cancelled run has removed its work files.
  std::optional<WorkFolderLocks> locks;
  bool workFilesBegun = false;
  try {
    return Convert(request, workFiles, reporter, locks, workFilesBegun);
  } catch (const yo::Cancelled&) {
    // Work files cut off half way are of no use to anyone: a cancelled run leaves none.
    if (workFilesBegun) {
      platform::DeleteFileIgnoringErrors(workFiles.expanded);
      platform::DeleteFileIgnoringErrors(workFiles.sorted);
    }
    throw;
  }
}

}  // namespace converter

namespace yo {

ConvertResult ConvertDictionary(const ConvertRequest& request, Reporter& reporter) {
  return converter::RunConversion(request, converter::WorkFilesIn(request.workFolder), reporter);
}

}  // namespace yo
