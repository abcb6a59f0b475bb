#include "lexpand/Run.h"

#include <filesystem>
#include <system_error>

#include "lexpand/Expand.h"
#include "lexpand/FormsList.h"
#include "lexpand/HunspellDictionary.h"
#include "lexpand/YoLines.h"
#include "platform/Encodings.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/LineWriter.h"

namespace lexpand {
namespace {

uint64_t SizeOf(const std::string& path) {
  std::error_code ignored;  // a size only for the progress bar and the summary
  const auto size = std::filesystem::file_size(path, ignored);
  return ignored ? 0 : size;
}

bool Convert(platform::FileDialogs& dialogs, const WorkFiles& workFiles, const std::string& dictionaryEncoding,
             const RunWatch& watch, bool& workFilesBegun) {
  platform::RunProgress* const progress = watch.progress;
  // A cancelled dialog ends the run before anything is written in its name.
  const auto dictionary = dialogs.AskOpenFile(u"File containing lemma & forms data");
  if (!dictionary) return false;
  if (!platform::FileExists(*dictionary)) throw platform::RunError("File does not exist.");

  // A hunspell dictionary names its encoding in its affix file; only one asked for replaces it.
  const std::string encoding =
      IsHunspellDictionary(*dictionary)
          ? dictionaryEncoding
          : platform::EncodingToRead(*dictionary, dictionaryEncoding, "dictionary", "--encoding");
  workFilesBegun = true;
  ExpandDictionary(*dictionary, workFiles.expanded, encoding, progress);
  SortWorkFile(workFiles.expanded, workFiles.sorted, progress);
  const auto sortedFile = OpenSortedWorkFile(workFiles.sorted);

  platform::BeginStage(progress, platform::RunStage::Waiting);
  const auto formsList = dialogs.AskSaveFile(u"File to save form & lemmas data");
  if (!formsList) return false;
  platform::BeginStage(progress, platform::RunStage::Merging, SizeOf(workFiles.sorted));
  const std::size_t forms = WriteFormsList(*sortedFile, *formsList, progress);
  workFilesBegun = false;  // both are complete from here on, and stay
  // Read completely before the next file is written, which may be the same file.
  platform::BeginStage(progress, platform::RunStage::Merging);
  const std::vector<std::string> yoLines = CollectYoLines(*formsList);
  platform::CheckCancel(progress);

  platform::BeginStage(progress, platform::RunStage::Waiting);
  const auto yoList = dialogs.AskSaveFile(u"File to save form & lemmas data for words containing “ё”");
  if (!yoList) return false;
  platform::BeginStage(progress, platform::RunStage::Writing, yoLines.size());
  platform::Utf8LineWriter out(*yoList, platform::WriteMode::ReplaceWhenDone);
  for (std::size_t i = 0; i < yoLines.size(); ++i) {
    out.WriteUtf8Line(yoLines[i]);
    if (progress) {
      progress->CheckCancel();
      progress->SetDone(i + 1);
    }
  }
  out.Commit();
  if (watch.summary) {
    *watch.summary = {*formsList, SizeOf(*formsList), forms, *yoList, SizeOf(*yoList), yoLines.size()};
  }
  return true;
}

}  // namespace

bool RunConversion(platform::FileDialogs& dialogs, const WorkFiles& workFiles, const std::string& dictionaryEncoding,
                   const RunWatch& watch) {
  bool workFilesBegun = false;
  try {
    return Convert(dialogs, workFiles, dictionaryEncoding, watch, workFilesBegun);
  } catch (const platform::RunCancelled&) {
    // Work files cut off half way are of no use to anyone: a cancelled run leaves none.
    if (workFilesBegun) {
      platform::DeleteFileIgnoringErrors(workFiles.expanded);
      platform::DeleteFileIgnoringErrors(workFiles.sorted);
    }
    throw;
  }
}

}  // namespace lexpand
