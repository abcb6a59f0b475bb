#include "cli/yofind/Batch.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "collation/Collation.h"
#include "platform/Dialogs.h"
#include "platform/Encodings.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "platform/Utf.h"
#include "platform/Version.h"
#include "checker/Check.h"
#include "checker/Corpus.h"
#include "checker/DefaultYoList.h"
#include "cli/yofind/GivenText.h"
#include "checker/Hits.h"
#include "checker/Places.h"
#include "checker/Restore.h"
#include "checker/TempFile.h"

namespace checker {
namespace {

constexpr int kUsageError = 2;

struct Options {
  bool keepHyphenated = false;
  bool plain = false;
  std::optional<std::string> yoList;
  std::optional<std::string> summary;
  std::string encoding;
  std::vector<std::string> texts;
  bool where = false;                 // print the place of every occurrence of every hit
  bool restore = false;               // write the corrected copy, certain hits only
  std::optional<std::string> restoreFrom;  // ... or the hits this file lists
};

// The text "-": standard input.
constexpr char kStandardInput[] = "-";

void PrintLine(std::FILE* stream, const std::string& text) {
  std::fputs(text.c_str(), stream);
  std::fputc('\n', stream);
  std::fflush(stream);
}

int UsageError(const std::string& problem) {
  PrintLine(stderr, "yofind: " + problem);
  PrintLine(stderr, "Try 'yofind --help'.");
  return kUsageError;
}

// The window's dialog gives a full path, so BaseName and the header are the same either way.
std::string AsDialogWouldGive(const std::string& path) {
  return path.empty() ? path : platform::AbsolutePath(path);
}

void WriteToStdout(std::string_view bytes) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0)
    platform::ThrowIoError("write", "standard output", errno);
}

// The folder a run on standard input works in: a fresh one inside this user's private
// temporary folder, holding the copy of the input, the word list and the hits file, and
// removed with all of them at the end, so that the run writes nothing where it stands.
class StandardInputFolder {
 public:
  StandardInputFolder() {
    const std::string privateFolder = PrivateFolderIn(SystemTempFolder());
    EnsurePrivateFolder(privateFolder);
    std::string pattern = privateFolder + "stdin-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) platform::ThrowIoError("create", pattern, errno);
    folder_ = pattern + "/";
    textPath_ = folder_ + "text.txt";
    WriteNewFile(textPath_, platform::ReadRestOfFile(STDIN_FILENO, "standard input"));
  }
  ~StandardInputFolder() {
    for (const char* name : {"text.txt", "text_hits.txt", kWordListName}) platform::DeleteFileIgnoringErrors(folder_ + name);
    ::rmdir(folder_.c_str());
  }
  StandardInputFolder(const StandardInputFolder&) = delete;
  StandardInputFolder& operator=(const StandardInputFolder&) = delete;

  const std::string& Folder() const { return folder_; }
  const std::string& TextPath() const { return textPath_; }

 private:
  std::string folder_;
  std::string textPath_;
};

// The encoding the check read the text in, in either reading: empty for UTF-8.
std::string EncodingReadIn(const std::string& textPath, const CheckOptions& options) {
  return platform::EncodingToRead(textPath, options.encoding, "text", "--encoding");
}

// The places and the corrected copy of one text, after its check (or, with --restore-from,
// instead of it).
void PlaceAndRestore(const Options& options, const CheckOptions& checkOptions, const std::string& shownPath,
                     const std::string& textPath, const std::string& hitsPath, const std::string& copyPath) {
  const HitTable hits = ReadHitsFile(hitsPath);
  const std::string encoding = EncodingReadIn(textPath, checkOptions);
  const TextImage image(platform::ReadWholeFile(textPath), encoding);
  const std::vector<Occurrence> occurrences =
      FindOccurrences(textPath, encoding, checkOptions, image, hits, !options.restoreFrom.has_value());
  if (options.where) {
    std::string lines;
    for (const auto& occurrence : occurrences) lines += WhereLine(shownPath, occurrence) + "\n";
    WriteToStdout(lines);
  }
  if (!options.restore && !options.restoreFrom) return;
  const RestoreChoice choice = options.restoreFrom ? RestoreChoice::kListed : RestoreChoice::kCertain;
  const std::string copy = image.WithYoAt(YoLetters(occurrences, choice), shownPath);
  if (copyPath.empty())
    WriteToStdout(copy);
  else
    WriteNewFile(copyPath, copy);
}

// The hits file of a run on standard input, for standard output: its header names "-".
std::string HitsForStdout(const std::string& hitsPath) {
  const std::string bytes = platform::ReadWholeFile(hitsPath);
  const std::size_t headerEnd = bytes.find("\r\n");
  return "\xEF\xBB\xBF" + platform::Utf16ToUtf8(HitsHeader(kStandardInput)) +
         (headerEnd == std::string::npos ? std::string() : bytes.substr(headerEnd));
}

void CheckText(const Options& options, CheckOptions checkOptions, const std::string& text) {
  const bool fromStdin = text == kStandardInput;
  std::optional<StandardInputFolder> input;
  if (fromStdin) {
    input.emplace();
    checkOptions.workFolder = input->Folder();
  }
  const std::string textPath = fromStdin ? input->TextPath() : text;
  std::string hitsPath;
  std::string baseName;
  if (options.restoreFrom) {
    hitsPath = *options.restoreFrom;
    baseName = BaseNameOf(AsDialogWouldGive(textPath));
  } else {
    GivenText dialog(AsDialogWouldGive(textPath));
    Check check(checkOptions);
    check.Run(dialog);
    baseName = check.BaseName();
    hitsPath = baseName + "_hits.txt";
  }
  if (options.where || options.restore || options.restoreFrom)
    PlaceAndRestore(options, checkOptions, text, textPath, hitsPath, fromStdin ? std::string() : baseName + "_yo.txt");
  else if (fromStdin)
    WriteToStdout(HitsForStdout(hitsPath));
}

// The messages of one text checked on its own, shown at once, each prefixed with its path.
class PrefixedMessages : public platform::MessageSink {
 public:
  explicit PrefixedMessages(const std::string& path) : prefix_(path + ": ") {}
  void Show(const std::u16string& text) override { PrintLine(stderr, prefix_ + platform::Utf16ToUtf8(text)); }
  void Print(const std::string& utf8) const { PrintLine(stderr, prefix_ + utf8); }

 private:
  std::string prefix_;
};

// One text's check with its messages prefixed; 0 when it was checked, else its status.
int CheckTextReporting(const Options& options, const CheckOptions& checkOptions, const std::string& text) {
  PrefixedMessages messages(text);
  const platform::ScopedMessageSink route(messages);
  try {
    CheckText(options, checkOptions, text);
    return 0;
  } catch (const platform::RunError& error) {
    // Refusals (EndProgramError) and input/output errors alike: the message, then status 1.
    messages.Print(error.what());
    return 1;
  } catch (const yo::Halted&) {
    return 1;  // its message has been shown
  } catch (const std::bad_alloc&) {
    messages.Print("Out of memory.");
    return 1;
  } catch (const std::exception& error) {
    messages.Print(error.what());
    return 1;
  }
}

// Whether the texts are checked side by side: several of them, or a summary, with nothing
// that needs each text's check followed at once by more work on it.
bool ChecksAtOnce(const Options& options) {
  if (options.where || options.restore || options.restoreFrom) return false;
  for (const auto& text : options.texts)
    if (text == kStandardInput) return false;
  return options.texts.size() > 1 || options.summary.has_value();
}

// Every text is checked with the same options, each by a check of its own, one after the
// other or side by side; a text that fails does not stop the others.
int CheckTexts(const Options& options) {
  const std::atomic<bool> splitAtHyphen{!options.keepHyphenated};
  CheckOptions checkOptions;
  bool noteInstalledList = false;
  if (options.yoList) {
    checkOptions.yoListPath = *options.yoList;
  } else if (const DefaultYoListChoice choice = ChooseDefaultYoList(); choice.installed) {
    checkOptions.yoListPath = choice.path;
    noteInstalledList = true;
  }
  checkOptions.splitAtHyphen = &splitAtHyphen;
  checkOptions.plainText = options.plain;
  checkOptions.encoding = options.encoding;
  const auto isThere = [](const std::string& text) { return text == kStandardInput || platform::FileExists(text); };
  if (ChecksAtOnce(options)) {
    if (noteInstalledList && std::any_of(options.texts.begin(), options.texts.end(), isThere))
      PrintLine(stderr, "Using the default ё-form list " + checkOptions.yoListPath);
    CorpusRun run;
    run.texts = options.texts;
    run.options = checkOptions;
    run.summary = options.summary;
    return CheckCorpus(run);
  }
  int status = 0;
  for (const auto& text : options.texts) {
    // Named once, when the first text that is there is about to be checked with it (a
    // corrected copy from the user's hits file uses no list).
    const bool usesList = !options.restoreFrom && isThere(text);
    if (noteInstalledList && usesList) {
      PrintLine(stderr, "Using the default ё-form list " + checkOptions.yoListPath);
      noteInstalledList = false;
    }
    try {
      // The ё-form list is the run's, not the text's: its error has no prefix, and ends the
      // run. It comes after a missing text's, as the check meets them.
      if (usesList && text != kStandardInput) CheckYoListOpens(checkOptions.yoListPath);
    } catch (const platform::RunError& error) {
      PrintLine(stderr, error.what());
      return 1;
    }
    const int textStatus = CheckTextReporting(options, checkOptions, text);
    if (status == 0) status = textStatus;
  }
  return status;
}

int RunAndReport(const Options& options) {
  try {
    return CheckTexts(options);
  } catch (const platform::RunError& error) {
    PrintLine(stderr, error.what());
    return 1;
  } catch (const std::bad_alloc&) {
    PrintLine(stderr, "Out of memory.");
    return 1;
  } catch (const std::exception& error) {
    PrintLine(stderr, error.what());
    return 1;
  }
}

}  // namespace

const char* UsageText() {
  return "Usage: yofind [--keep-hyphenated] [--yo-list FILE] [--summary FILE] TEXT...\n"
         "Lists the words of each Russian TEXT (UTF-8) that the ё-form list has with \"ё\"\n"
         "but the text writes with \"е\", in TEXT's base name + \"_hits.txt\" next to it.\n"
         "Without arguments the program opens its window. TEXT \"-\" reads standard\n"
         "input and writes to standard output: the hits file, the places or the\n"
         "corrected text.\n"
         "\n"
         "  --plain            read TEXT as plain text: no corpus mark-up, every space\n"
         "                     and punctuation character ends a word\n"
         "  --keep-hyphenated  keep words with \"-\" whole (default: split them at hyphens)\n"
         "  --yo-list FILE     the ё-form list (default: kelmora_forms_e.txt in the\n"
         "                     current folder, else the list installed with yofind)\n"
         "  --encoding NAME    read TEXT in the encoding NAME (windows-1251, koi8-r,\n"
         "                     UTF-16, ...: any ICU knows); without it a text is read\n"
         "                     as UTF-8, or as UTF-16 when it starts with a UTF-16 mark,\n"
         "                     and a text that is plainly not UTF-8 is refused\n"
         "  --where            after the hits file, print the place of every occurrence\n"
         "                     of every hit: TEXT:LINE:COLUMN: WORD → ЁWORD\n"
         "  --restore          also write TEXT's base name + \"_yo.txt\": TEXT with \"ё\"\n"
         "                     put back in every hit that has no homograph\n"
         "  --restore-from HITS\n"
         "                     write the \"_yo.txt\" copy with \"ё\" put back in exactly\n"
         "                     the words that the hits file HITS lists (no check is run)\n"
         "  --summary FILE     also write FILE: the hits of the words of all TEXTs together,\n"
         "                     their counts added up\n"
         "  --help             show this text\n"
         "  --version          show the version\n"
         "\n"
         "Several TEXTs are checked at once; each text's messages come together, in the\n"
         "order given, each line beginning with the text's name.\n"
         "Messages go to standard error, one line each. Exit status: 0 when every text\n"
         "was checked, 1 after an error or a refusal to overwrite a file, 2 for a\n"
         "command line that cannot be used.\n";
}

int BatchMain(int argc, char** argv) {
  Options options;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      options.texts.emplace_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--help" || arg == "-h") {
      std::fputs(UsageText(), stdout);
      return 0;
    } else if (arg == "--version") {
      PrintLine(stdout, std::string("yofind ") + platform::kVersion);
      return 0;
    } else if (arg == "--keep-hyphenated") {
      options.keepHyphenated = true;
    } else if (arg == "--where") {
      options.where = true;
    } else if (arg == "--restore") {
      options.restore = true;
    } else if (arg == "--restore-from") {
      if (i + 1 >= argc) return UsageError("--restore-from needs a HITS file");
      options.restoreFrom = argv[++i];
    } else if (arg.substr(0, 15) == "--restore-from=") {
      options.restoreFrom = std::string(arg.substr(15));
    } else if (arg == "--plain") {
      options.plain = true;
    } else if (arg == "--yo-list") {
      if (i + 1 >= argc) return UsageError("--yo-list needs a FILE");
      options.yoList = argv[++i];
    } else if (arg.substr(0, 10) == "--yo-list=") {
      options.yoList = std::string(arg.substr(10));
    } else if (arg == "--summary") {
      if (i + 1 >= argc) return UsageError("--summary needs a FILE");
      options.summary = argv[++i];
    } else if (arg.substr(0, 10) == "--summary=") {
      options.summary = std::string(arg.substr(10));
    } else if (arg == "--encoding" || arg.substr(0, 11) == "--encoding=") {
      if (arg == "--encoding" && i + 1 >= argc) return UsageError("--encoding needs a NAME");
      options.encoding = arg == "--encoding" ? std::string(argv[++i]) : std::string(arg.substr(11));
      if (!platform::IsKnownEncoding(options.encoding))
        return UsageError("unknown encoding \"" + options.encoding + "\" (ICU has no converter by that name)");
    } else {
      return UsageError("unknown option " + std::string(arg));
    }
  }
  if (options.texts.empty()) return UsageError("no TEXT to check");
  if (options.restore && options.restoreFrom) return UsageError("--restore and --restore-from cannot be used together");
  if (options.summary && !ChecksAtOnce(options))
    return UsageError("--summary cannot be used with --where, --restore, --restore-from or TEXT \"-\"");
  const bool copyToStdout = options.restore || options.restoreFrom;
  for (const auto& text : options.texts)
    if (text == kStandardInput && options.where && copyToStdout)
      return UsageError("for TEXT \"-\" the places and the corrected text cannot both go to standard output");

  platform::SetMessageBackend(platform::WriteMessageToStderr);
  collation::StartCollation();
  const int status = RunAndReport(options);
  collation::StopCollation();
  return status;
}

}  // namespace checker
