#include "cli/lexpand/Batch.h"

#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "collation/Collation.h"
#include "converter/Run.h"
#include "platform/Dialogs.h"
#include "platform/Encodings.h"
#include "platform/Errors.h"
#include "platform/Version.h"

namespace converter {
namespace {

// Answers the run's file dialogs with the command-line paths, in the order they are asked.
class PathAnswers : public platform::FileDialogs {
 public:
  explicit PathAnswers(std::vector<std::string> paths) : paths_(std::move(paths)) {}
  std::optional<std::string> AskOpenFile(const std::u16string&) override { return Next(); }
  std::optional<std::string> AskSaveFile(const std::u16string&) override { return Next(); }
  bool AnswersKnownAhead() const override { return true; }

 private:
  std::optional<std::string> Next() {
    if (next_ >= paths_.size()) return std::nullopt;
    return paths_[next_++];
  }
  std::vector<std::string> paths_;
  std::size_t next_ = 0;
};

void PrintUsage(std::FILE* out, bool windowAvailable) {
  std::fprintf(out,
               "Usage: lexpand DICTIONARY FORMS_LIST YO_LIST\n"
               "       lexpand --help | --version\n");
  if (windowAvailable)
    std::fprintf(out, "       lexpand            (opens the converter's window)\n");
}

void PrintHelp(bool windowAvailable) {
  PrintUsage(stdout, windowAvailable);
  std::printf(
      "\n"
      "Converts a dictionary of lemmas and forms (kelmora.txt: one lemma per line, then \"#\"\n"
      "and its forms separated by \",\") into two UTF-8 files:\n"
      "  FORMS_LIST  every form once with its lemmas, in collation order (kelmora_forms.txt)\n"
      "  YO_LIST     the forms written with \"ё\", each with its homographs (kelmora_forms_e.txt)\n"
      "A DICTIONARY ending in \".dic\" is a hunspell dictionary, its \".aff\" file beside it\n"
      "(for example /usr/share/hunspell/ru_RU.dic): each stem is read as a lemma whose forms\n"
      "are the stem and every form its affix flags generate.\n"
      "\n"
      "The work files workfile1.txt and workfile2.txt are written to the current directory\n"
      "and left there. Each notice or warning is printed as one line to standard error and\n"
      "the run goes on. FORMS_LIST and YO_LIST replace existing files only once complete;\n"
      "giving the same path for both leaves the ё-form list there.\n"
      "\n"
      "Options:\n"
      "  --encoding NAME  read DICTIONARY in the encoding NAME (windows-1251, koi8-r,\n"
      "                   UTF-16, ...: any ICU knows); without it the dictionary is\n"
      "                   read as UTF-8, or as UTF-16 when it starts with a UTF-16\n"
      "                   mark, and one that is plainly not UTF-8 is refused\n"
      "  --help     show this help and exit\n"
      "  --version  show the version and exit\n"
      "\n"
      "Exit status: 0 when the conversion is finished, 1 when an error ended it (the error\n"
      "is printed to standard error), 2 for wrong arguments.\n");
}

int RunWithPaths(std::vector<std::string> paths, const std::string& encoding) {
  collation::StartCollation();
  int status = 0;
  try {
    PathAnswers answers(std::move(paths));
    if (!RunConversion(answers, WorkFiles(), encoding)) {
      std::fprintf(stderr, "The conversion was not finished.\n");
      status = 1;
    }
  } catch (const platform::FileSubjectError& error) {
    std::fprintf(stderr, "%s: %s\n", error.Subject().c_str(), error.what());
    status = 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    status = 1;
  }
  collation::StopCollation();
  return status;
}

}  // namespace

int BatchMain(int argc, char** argv, bool windowAvailable) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    PrintHelp(windowAvailable);
    return 0;
  }
  if (args.size() == 1 && args[0] == "--version") {
    std::printf("lexpand %s\n", platform::kVersion);
    return 0;
  }
  // "--encoding NAME" (or "--encoding=NAME") may come first.
  std::string encoding;
  if (!args.empty() && (args[0] == "--encoding" || args[0].rfind("--encoding=", 0) == 0)) {
    if (args[0] == "--encoding" && args.size() < 2) {
      std::fprintf(stderr, "lexpand: --encoding needs a NAME\nTry 'lexpand --help' for more information.\n");
      return 2;
    }
    encoding = args[0] == "--encoding" ? args[1] : args[0].substr(11);
    args.erase(args.begin(), args.begin() + (args[0] == "--encoding" ? 2 : 1));
    if (!platform::IsKnownEncoding(encoding)) {
      std::fprintf(stderr,
                   "lexpand: unknown encoding \"%s\" (ICU has no converter by that name)\n"
                   "Try 'lexpand --help' for more information.\n",
                   encoding.c_str());
      return 2;
    }
  }
  // "--" ends the options, for paths that begin with "-".
  const bool endOfOptions = !args.empty() && args[0] == "--";
  if (endOfOptions) args.erase(args.begin());
  bool unknownOption = false;
  for (const auto& arg : args)
    if (!endOfOptions && arg.size() > 1 && arg[0] == '-') unknownOption = true;
  if (args.size() != 3 || unknownOption) {
    PrintUsage(stderr, windowAvailable);
    std::fprintf(stderr, "Try 'lexpand --help' for more information.\n");
    return 2;
  }
  return RunWithPaths(std::move(args), encoding);
}

}  // namespace converter
