#include "lexpand/Run.h"

#include "lexpand/Expand.h"
#include "lexpand/FormsList.h"
#include "lexpand/HunspellDictionary.h"
#include "lexpand/YoLines.h"
#include "platform/Encodings.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/LineWriter.h"

namespace lexpand {

bool RunConversion(platform::FileDialogs& dialogs, const WorkFiles& workFiles, const std::string& dictionaryEncoding) {
  // A cancelled dialog ends the run before anything is written in its name.
  const auto dictionary = dialogs.AskOpenFile(u"File containing lemma & forms data");
  if (!dictionary) return false;
  if (!platform::FileExists(*dictionary)) throw platform::RunError("File does not exist.");

  // A hunspell dictionary names its encoding in its affix file; only one asked for replaces it.
  const std::string encoding =
      IsHunspellDictionary(*dictionary)
          ? dictionaryEncoding
          : platform::EncodingToRead(*dictionary, dictionaryEncoding, "dictionary", "--encoding");
  ExpandDictionary(*dictionary, workFiles.expanded, encoding);
  SortWorkFile(workFiles.expanded, workFiles.sorted);
  const auto sortedFile = OpenSortedWorkFile(workFiles.sorted);

  const auto formsList = dialogs.AskSaveFile(u"File to save form & lemmas data");
  if (!formsList) return false;
  WriteFormsList(*sortedFile, *formsList);
  // Read completely before the next file is written, which may be the same file.
  const std::vector<std::string> yoLines = CollectYoLines(*formsList);

  const auto yoList = dialogs.AskSaveFile(u"File to save form & lemmas data for words containing “ё”");
  if (!yoList) return false;
  platform::Utf8LineWriter out(*yoList, platform::WriteMode::ReplaceWhenDone);
  for (const auto& line : yoLines) out.WriteUtf8Line(line);
  out.Commit();
  return true;
}

}  // namespace lexpand
