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
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "platform/Utf.h"
#include "platform/Version.h"
#include "yofind/Check.h"
#include "yofind/Corpus.h"
#include "yofind/Hits.h"

namespace yofind {
namespace {

constexpr int kUsageError = 2;

struct Options {
  bool keepHyphenated = false;
  std::optional<std::string> yoList;
  std::optional<std::string> summary;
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

// The messages of the one text of the run, shown at once, each prefixed with its path.
class PrefixedMessages : public platform::MessageSink {
 public:
  explicit PrefixedMessages(const std::string& path) : prefix_(path + ": ") {}
  void Show(const std::u16string& text) override { PrintLine(stderr, prefix_ + platform::Utf16ToUtf8(text)); }
  void Print(const std::string& utf8) const { PrintLine(stderr, prefix_ + utf8); }

 private:
  std::string prefix_;
};

CheckOptions CheckOptionsOf(const Options& options, const std::atomic<bool>& splitAtHyphen) {
  CheckOptions checkOptions;
  if (options.yoList) checkOptions.yoListPath = *options.yoList;
  checkOptions.splitAtHyphen = &splitAtHyphen;
  return checkOptions;
}

// One text, checked as the program always has: workfile0.txt in the current folder, the
// messages printed as they come.
int CheckOneText(const Options& options) {
  const std::atomic<bool> splitAtHyphen{!options.keepHyphenated};
  const CheckOptions checkOptions = CheckOptionsOf(options, splitAtHyphen);
  const std::string& text = options.texts.front();
  try {
    // The ё-form list is the run's, not the text's: its error has no prefix. It comes
    // after a missing text's, as the check meets them.
    if (platform::FileExists(AsDialogWouldGive(text))) CheckYoListOpens(checkOptions.yoListPath);
  } catch (const platform::RunError& error) {
    PrintLine(stderr, error.what());
    return 1;
  }
  PrefixedMessages messages(text);
  const platform::ScopedMessageSink route(messages);
  try {
    GivenText dialog(AsDialogWouldGive(text));
    Check(checkOptions).Run(dialog);
    return 0;
  } catch (const platform::RunError& error) {
    // Refusals (EndProgramError) and input/output errors alike: the message, then status 1.
    messages.Print(error.what());
    return 1;
  } catch (const platform::ProgramHalt& halt) {
    return halt.ExitCode();  // its message has been shown
  } catch (const std::bad_alloc&) {
    messages.Print("Out of memory.");
    return 1;
  } catch (const std::exception& error) {
    messages.Print(error.what());
    return 1;
  }
}

// Several texts, or a summary: checked at once, shown as if one after the other.
int CheckSeveralTexts(const Options& options) {
  const std::atomic<bool> splitAtHyphen{!options.keepHyphenated};
  CorpusRun run;
  run.texts = options.texts;
  run.options = CheckOptionsOf(options, splitAtHyphen);
  run.summary = options.summary;
  return CheckCorpus(run);
}

int RunAndReport(const Options& options) {
  if (options.texts.size() == 1 && !options.summary) return CheckOneText(options);
  return CheckSeveralTexts(options);
}

}  // namespace

const char* UsageText() {
  return "Usage: yofind [--keep-hyphenated] [--yo-list FILE] [--summary FILE] TEXT...\n"
         "Lists the words of each Russian TEXT (UTF-8) that the ё-form list has with \"ё\"\n"
         "but the text writes with \"е\", in TEXT's base name + \"_hits.txt\" next to it.\n"
         "Without arguments the program opens its window.\n"
         "\n"
         "  --keep-hyphenated  keep words with \"-\" whole (default: split them at hyphens)\n"
         "  --yo-list FILE     the ё-form list (default: kelmora_forms_e.txt in the\n"
         "                     current folder)\n"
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
