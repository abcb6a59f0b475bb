#include "yofind/Batch.h"

#include <atomic>
#include <cstdio>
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
#include "yofind/Check.h"
#include "yofind/DefaultYoList.h"

namespace yofind {
namespace {

constexpr int kUsageError = 2;

struct Options {
  bool keepHyphenated = false;
  bool plain = false;
  std::optional<std::string> yoList;
  std::string encoding;
  std::vector<std::string> texts;
};

// Plays the open dialog of the window: answers with the one text of this run.
class GivenText : public platform::FileDialogs {
 public:
  explicit GivenText(std::string path) : path_(std::move(path)) {}
  std::optional<std::string> AskOpenFile(const std::u16string&) override { return path_; }
  std::optional<std::string> AskSaveFile(const std::u16string&) override { return std::nullopt; }

 private:
  std::string path_;
};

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

// Every text is checked with the same options, each by a check of its own.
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
  for (const auto& text : options.texts) {
    // Named once, when the first text that is there is about to be checked with it.
    if (noteInstalledList && platform::FileExists(text)) {
      PrintLine(stderr, "Using the installed ё-form list " + checkOptions.yoListPath);
      noteInstalledList = false;
    }
    GivenText dialog(AsDialogWouldGive(text));
    Check(checkOptions).Run(dialog);
  }
  return 0;
}

int RunAndReport(const Options& options) {
  try {
    return CheckTexts(options);
  } catch (const platform::RunError& error) {
    // Refusals (EndProgramError) and input/output errors alike: the message, then status 1.
    PrintLine(stderr, error.what());
    return 1;
  } catch (const platform::ProgramHalt& halt) {
    return halt.ExitCode();  // its message has been shown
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
  return "Usage: yofind [--keep-hyphenated] [--yo-list FILE] TEXT...\n"
         "Lists the words of each Russian TEXT (UTF-8) that the ё-form list has with \"ё\"\n"
         "but the text writes with \"е\", in TEXT's base name + \"_hits.txt\" next to it.\n"
         "Without arguments the program opens its window.\n"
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
         "  --help             show this text\n"
         "  --version          show the version\n"
         "\n"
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
    } else if (arg == "--plain") {
      options.plain = true;
    } else if (arg == "--yo-list") {
      if (i + 1 >= argc) return UsageError("--yo-list needs a FILE");
      options.yoList = argv[++i];
    } else if (arg.substr(0, 10) == "--yo-list=") {
      options.yoList = std::string(arg.substr(10));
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

  platform::SetMessageBackend(platform::WriteMessageToStderr);
  collation::StartCollation();
  const int status = RunAndReport(options);
  collation::StopCollation();
  return status;
}

}  // namespace yofind
