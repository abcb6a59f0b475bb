#pragma once
// The settings of one check of a text, given by the window or the command line. Every part
// of a check reads its settings from here and keeps its state in objects of its own, so
// checks with different options can run one after the other or at once.
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "platform/Messages.h"
#include "platform/RunProgress.h"
#include "yo/Reporter.h"

namespace platform {
class PendingCommit;
}

namespace checker {

// The word mask that keeps the words with "е" (U+0435) in their lower-case form.
inline constexpr char16_t kDefaultWordMask[] = u"*\u0435*";
// The one that keeps the words with "ё" (U+0451), for the search of a misplaced "ё".
inline constexpr char16_t kYoWordMask[] = u"*\u0451*";

struct CheckOptions {
  // The ё-form list the word list is merged with.
  std::string yoListPath = "kelmora_forms_e.txt";

  // Whether a word containing "-" is cut at every "-" into words of its own. Read afresh
  // at every token, so that a flag the window changes during a check applies from the next
  // token on. Null: words are kept whole.
  const std::atomic<bool>* splitAtHyphen = nullptr;

  // Which words of the text go into the word list: those whose lower-case form matches
  // the mask. "*" in the mask stands for any run of characters, the empty run included;
  // every other character must be matched exactly. A "~" in front of the word (the
  // tokenizer's mark of a word in a non-lexical span) is passed over.
  std::u16string wordMask = kDefaultWordMask;

  // Whether the text is read as plain text (yofind/PlainWords.h, textlib/PlainReader.h):
  // no character has a mark-up meaning, and every space and punctuation character ends a
  // word. False: the text is read as an annotated corpus (textlib/Tokenizer.h).
  bool plainText = false;

  // Whether each place of a homograph is read from the words around it (context/Decide.h):
  // the corrected copy then gives "ё" where it reads "ё", and the places' lines say why.
  bool decideByContext = false;

  // How the user asks for the plain reading, as the corpus reading's hint names it.
  std::u16string plainReadingName = u"--plain";

  // The folder in which the check writes its word list file "workfile0.txt" and looks for
  // a file "TEMPWORK.TMP", which it refuses to run beside. Empty: the current folder, and
  // the bare names are used, as the program has always done.
  std::string workFolder;

  // How messages name the text when the file read is a copy of it (a text held in memory);
  // empty: the file's path.
  std::string textName;

  // The encoding of the text, any name ICU knows ("windows-1251", "koi8-r", "UTF-16").
  // Empty: UTF-8 as always, except that a text with a UTF-16 byte-order mark is read as
  // UTF-16, and a text that is plainly not UTF-8 is refused (platform::NotUtf8Error) unless
  // askEncoding is given.
  std::string encoding;

  // With encoding empty, asked about a text that is plainly not UTF-8: receives the
  // encoding the detector proposes (maybe empty), returns the encoding to read the text in
  // (a UTF-8 name: read as UTF-8 all the same). Null: the check is refused.
  std::function<std::string(const std::string& proposed)> askEncoding;

  // The folder of the temporary word file; it must be private to this user. Empty: this
  // user's folder inside the system's temporary folder, looked up afresh by every check.
  std::string tempFolder;

  // For checks run at once by one run: the temporary word file and the word list are kept
  // in memory, so the checks write nothing but their hits files. False: the files of a
  // check on its own.
  bool wordsInMemory = false;

  // Whether the caller writes the hits file of the check (Check::WriteHitsFile): then one
  // that exists is refused before the text is read, and again before the merge.
  bool refuseExistingHitsFile = true;

  // For checks run at once by one run: the finished hits file is handed over here, not yet
  // synced nor in place, so that the run commits the files of many checks together
  // (platform/GroupCommit.h); a failure of that commit is then the run's to report. Null:
  // the check commits its hits file itself.
  std::function<void(std::unique_ptr<platform::PendingCommit>)> handOverHitsFile;

  // Where the check's messages, progress and cancel go (yo/Reporter.h); null: the
  // messages go to the installed outlet (platform/Messages.h), and nothing follows or
  // cancels the check. A cancelled check writes no hits file and leaves no work or
  // temporary file of its own.
  yo::Reporter* reporter = nullptr;
};

// Where the check's messages go: its reporter, else the installed outlet.
inline yo::Reporter& ReporterOf(const CheckOptions& options) {
  return options.reporter != nullptr ? *options.reporter : platform::OutletReporter();
}

// The path of a file of the check in its work folder: the bare name when none is given.
inline std::string WorkFilePath(const CheckOptions& options, const std::string& name) {
  if (options.workFolder.empty()) return name;
  return options.workFolder + (options.workFolder.back() == '/' ? "" : "/") + name;
}

}  // namespace checker
