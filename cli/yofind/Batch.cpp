#include "Batch.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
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

#include "yo/Collation.h"
#include "platform/Encodings.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "platform/Utf.h"
#include "platform/Version.h"
#include "yo/Check.h"
#include "yo/CheckTexts.h"
#include "yo/Print.h"
#include "yo/Restore.h"
#include "yo/DefaultYoList.h"
#include "yo/Translate.h"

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
  bool where = false;                      // print the place of every occurrence of every hit
  bool byteColumns = false;                // ... its column in bytes of the line (--where=bytes)
  bool restore = false;                    // write the corrected copy, certain hits only
  bool noContext = false;                  // leave every homograph to the user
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
  PrintLine(stderr, yo::Tr("Try 'yofind --help'."));
  return kUsageError;
}

// The window's dialog gives a full path, so BaseName and the header are the same either way.
std::string AsDialogWouldGive(const std::string& path) { return path.empty() ? path : platform::AbsolutePath(path); }

void WriteToStdout(std::string_view bytes) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0)
    platform::ThrowIoError("write", yo::Tr("standard output"), errno);
}

// The places and the corrected copy of one text, from its check's result (or, with
// --restore-from, from the user's hits file placed in the text).
void PrintPlacesAndCopy(const Options& options, const yo::CheckResult& result, const std::string& shownPath,
                        const std::string& copyPath) {
  if (options.where) {
    std::string lines;
    const yo::WhereColumns columns = options.byteColumns ? yo::WhereColumns::kUtf8Bytes : yo::WhereColumns::kCharacters;
    for (const yo::Place& place : result.places) lines += yo::WhereLine(shownPath, result, place, columns) + "\n";
    WriteToStdout(lines);
  }
  if (!options.restore && !options.restoreFrom) return;
  const std::string copy =
      yo::CorrectedText(result, options.restoreFrom ? yo::Restoring::kListed : yo::Restoring::kSure, {}, shownPath);
  if (copyPath.empty())
    WriteToStdout(copy);
  else
    yo::WriteNewFile(copyPath, copy, result.textPath);  // as private as the text
}

// A text that is no plain file (a named pipe, a device) can be read only once, and the
// places and the copy read it a second time: such a text is read here, once, and checked
// in memory as standard input is, its hits file and copy beside it as for any text.
bool ReadOnlyOnce(const std::string& text) {
  struct stat st {};
  return ::stat(text.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

std::string ReadWhole(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) platform::ThrowIoError("open", path, errno);
  return platform::ReadRestOfFile(fd, path);
}

void CheckText(const Options& options, const yo::CheckRequest& given, const std::string& text, yo::Reporter& reporter) {
  const bool fromStdin = text == kStandardInput;
  yo::CheckRequest request = given;
  if (fromStdin) {
    // Standard input is checked in memory and its results go to standard output, so the run
    // writes nothing where it stands.
    request.text = platform::ReadRestOfFile(STDIN_FILENO, yo::Tr("standard input"));
    request.textPath = std::string(kStandardInput);
    request.hitsFile = false;
  } else {
    // As the window's dialog gives it, a full path: the base name and the header are the same.
    request.textPath = AsDialogWouldGive(text);
  }
  const bool placed = options.where || options.restore || options.restoreFrom;
  if (placed && !fromStdin && ReadOnlyOnce(text)) request.text = ReadWhole(text);
  request.findMisplacedYo = options.where || options.restore;
  yo::CheckResult result;
  if (options.restoreFrom) {
    result = yo::PlaceListedHits(request, *options.restoreFrom, reporter);
  } else {
    result = yo::CheckText(request, reporter);
    if (!fromStdin) yo::WriteHitsFile(result);
    if (!result.hint.empty()) reporter.Message(result.hint);
    if (fromStdin && !placed) WriteToStdout(yo::HitsFileBytes(yo::HitsHeader(result.baseName), result.hitLines));
    // The second reading of the text would tell the reading's notices once more.
    yo::SilentReporter toldAlready;
    if (placed) yo::FindPlaces(request, result, toldAlready);
  }
  if (placed) PrintPlacesAndCopy(options, result, text, fromStdin ? std::string() : result.baseName + "_yo.txt");
}

// The messages of one text checked on its own, shown at once, each prefixed with its path.
class PrefixedMessages : public yo::Reporter {
 public:
  explicit PrefixedMessages(const std::string& path) : prefix_(path + ": ") {}
  void Message(const std::u16string& text, std::string_view) override {
    PrintLine(stderr, prefix_ + platform::Utf16ToUtf8(text));
  }
  void Print(const std::string& utf8) const { PrintLine(stderr, prefix_ + utf8); }

 private:
  std::string prefix_;
};

// One text's check with its messages prefixed; 0 when it was checked, else its status.
int CheckTextReporting(const Options& options, const yo::CheckRequest& request, const std::string& text) {
  PrefixedMessages messages(text);
  try {
    CheckText(options, request, text, messages);
    return 0;
  } catch (const platform::RunError& error) {
    // Refusals (EndProgramError) and input/output errors alike: the message, then status 1.
    messages.Print(error.what());
    return 1;
  } catch (const yo::Halted&) {
    return 1;  // its message has been shown
  } catch (const std::bad_alloc&) {
    messages.Print(yo::Tr("Out of memory."));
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

// Prints each text's messages as one block, each line beginning with the text's path.
class PrefixedBlocks : public yo::TextsReporter {
 public:
  void TextDone(const std::string& text, const std::vector<std::string>& messages) override {
    std::string block;
    for (const std::string& message : messages) block += text + ": " + message + "\n";
    std::fwrite(block.data(), 1, block.size(), stderr);
    std::fflush(stderr);
  }
};

// The texts checked side by side; the run's own errors are printed without a prefix.
int CheckTextsAtOnce(const Options& options, const yo::CheckRequest& each) {
  yo::TextsRequest request;
  request.texts = options.texts;
  request.each = each;
  request.summary = options.summary;
  PrefixedBlocks blocks;
  try {
    return yo::CheckTexts(request, blocks) ? 0 : 1;
  } catch (const std::bad_alloc&) {
    PrintLine(stderr, yo::Tr("Out of memory."));
  } catch (const std::exception& error) {
    PrintLine(stderr, error.what());
  }
  return 1;
}

// Every text is checked with the same options, each by a check of its own, one after the
// other or side by side; a text that fails does not stop the others.
int CheckTexts(const Options& options) {
  std::string yoListPath = "kelmora_forms_e.txt";
  bool noteInstalledList = false;
  if (options.yoList) {
    yoListPath = *options.yoList;
  } else if (const yo::DefaultYoListChoice choice = yo::ChooseDefaultYoList(yo::InstalledYoListPath());
             choice.installed) {
    yoListPath = choice.path;
    noteInstalledList = true;
  }
  const auto isThere = [](const std::string& text) { return text == kStandardInput || platform::FileExists(text); };
  yo::CheckRequest request;
  request.yoListPath = yoListPath;
  request.reading = options.plain ? yo::Reading::kPlain : yo::Reading::kCorpus;
  request.splitAtHyphen = !options.keepHyphenated;
  request.encoding = options.encoding;
  request.decideByContext = !options.noContext;
  if (ChecksAtOnce(options)) {
    if (noteInstalledList && std::any_of(options.texts.begin(), options.texts.end(), isThere))
      PrintLine(stderr, yo::Format(yo::Tr("Using the default ё-form list {1}"), yoListPath));
    return CheckTextsAtOnce(options, request);
  }
  // A text checked alone may have a large vocabulary, whose word tables are big blocks freed
  // stage by stage: mapped, they go back to the system when freed, where the heap would keep
  // them. Not for texts checked side by side: there many small tables are made and freed at
  // once on every core, and unmapping each costs more than it saves.
  mallopt(M_MMAP_THRESHOLD, 256 << 10);
  // Read once for all the texts, from the first that is there on.
  std::unique_ptr<yo::YoList> yoList;
  int status = 0;
  for (const auto& text : options.texts) {
    // Named once, when the first text that is there is about to be checked with it (a
    // corrected copy from the user's hits file uses no list).
    const bool usesList = !options.restoreFrom && isThere(text);
    if (noteInstalledList && usesList) {
      PrintLine(stderr, yo::Format(yo::Tr("Using the default ё-form list {1}"), yoListPath));
      noteInstalledList = false;
    }
    try {
      // The ё-form list is the run's, not the text's: its error has no prefix, and ends the
      // run. It comes after a missing text's, as the check meets them.
      if (usesList && text != kStandardInput && !yoList) yoList = std::make_unique<yo::YoList>(yoListPath);
    } catch (const platform::RunError& error) {
      PrintLine(stderr, error.what());
      return 1;
    }
    request.yoList = yoList.get();
    const int textStatus = CheckTextReporting(options, request, text);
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
    PrintLine(stderr, yo::Tr("Out of memory."));
    return 1;
  } catch (const std::exception& error) {
    PrintLine(stderr, error.what());
    return 1;
  }
}

}  // namespace

const char* UsageText() {
  return yo::Tr(
      "Usage: yofind [--keep-hyphenated] [--yo-list FILE] [--summary FILE] TEXT...\n"
      "       yofind [--plain] [--keep-hyphenated] [--encoding NAME] [--yo-list FILE]\n"
      "              [--where] [--restore | --restore-from HITS] [--no-context]\n"
      "              [--summary FILE] TEXT...\n"
      "       yofind [--window [TEXT]]    (opens the checker's window)\n"
      "       yofind --help | --version\n"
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
      "  --where=bytes      the same, COLUMN in bytes of the line's UTF-8, as Vim and\n"
      "                     Neovim read it (default: in characters)\n"
      "  --restore          also write TEXT's base name + \"_yo.txt\": TEXT with \"ё\"\n"
      "                     put back in every hit that has no homograph, and at each\n"
      "                     place of a homograph that the words around it read as \"ё\"\n"
      "  --no-context       read no homograph from the words around it: --where shows\n"
      "                     no reading, --restore leaves every homograph alone\n"
      "  --restore-from HITS\n"
      "                     write the \"_yo.txt\" copy with \"ё\" put back in exactly\n"
      "                     the words that the hits file HITS lists (no check is run)\n"
      "  --summary FILE     also write FILE: the hits of the words of all TEXTs together,\n"
      "                     their counts added up\n"
      "  --window [TEXT]    open the checker's window (as without arguments) and\n"
      "                     check TEXT in it\n"
      "  --help             show this text\n"
      "  --version          show the version\n"
      "\n"
      "Several TEXTs are checked at once; each text's messages come together, in the\n"
      "order given, each line beginning with the text's name.\n"
      "Messages go to standard error, one line each. Exit status: 0 when every text\n"
      "was checked, 1 after an error or a refusal to overwrite a file, 2 for a\n"
      "command line that cannot be used.\n");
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
    } else if (arg == "--where=bytes") {
      // One option rather than a modifier of --where: a byte column means nothing without
      // the places, so no rule is needed for one given without the other.
      options.where = true;
      options.byteColumns = true;
    } else if (arg == "--restore") {
      options.restore = true;
    } else if (arg == "--no-context") {
      options.noContext = true;
    } else if (arg == "--restore-from") {
      if (i + 1 >= argc) return UsageError(yo::Tr("--restore-from needs a HITS file"));
      options.restoreFrom = argv[++i];
    } else if (arg.substr(0, 15) == "--restore-from=") {
      options.restoreFrom = std::string(arg.substr(15));
    } else if (arg == "--plain") {
      options.plain = true;
    } else if (arg == "--yo-list") {
      if (i + 1 >= argc) return UsageError(yo::Tr("--yo-list needs a FILE"));
      options.yoList = argv[++i];
    } else if (arg.substr(0, 10) == "--yo-list=") {
      options.yoList = std::string(arg.substr(10));
    } else if (arg == "--summary") {
      if (i + 1 >= argc) return UsageError(yo::Tr("--summary needs a FILE"));
      options.summary = argv[++i];
    } else if (arg.substr(0, 10) == "--summary=") {
      options.summary = std::string(arg.substr(10));
    } else if (arg == "--encoding" || arg.substr(0, 11) == "--encoding=") {
      if (arg == "--encoding" && i + 1 >= argc) return UsageError(yo::Tr("--encoding needs a NAME"));
      options.encoding = arg == "--encoding" ? std::string(argv[++i]) : std::string(arg.substr(11));
      if (!platform::IsKnownEncoding(options.encoding))
        return UsageError(
            yo::Format(yo::Tr("unknown encoding \"{1}\" (ICU has no converter by that name)"), options.encoding));
    } else {
      return UsageError(yo::Format(yo::Tr("unknown option {1}"), arg));
    }
  }
  if (options.texts.empty()) return UsageError(yo::Tr("no TEXT to check"));
  if (options.restore && options.restoreFrom)
    return UsageError(yo::Tr("--restore and --restore-from cannot be used together"));
  if (options.summary && !ChecksAtOnce(options))
    return UsageError(yo::Tr("--summary cannot be used with --where, --restore, --restore-from or TEXT \"-\""));
  const bool copyToStdout = options.restore || options.restoreFrom;
  for (const auto& text : options.texts)
    if (text == kStandardInput && options.where && copyToStdout)
      return UsageError(yo::Tr("for TEXT \"-\" the places and the corrected text cannot both go to standard output"));

  platform::SetMessageBackend(platform::WriteMessageToStderr);
  yo::StartCollation();
  const int status = RunAndReport(options);
  yo::StopCollation();
  return status;
}

}  // namespace checker
