#include "Batch.h"

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "yo/Collation.h"
#include "platform/Encodings.h"
#include "platform/Messages.h"
#include "platform/Version.h"
#include "yo/Convert.h"
#include "yo/Reporter.h"
#include "yo/Translate.h"

namespace converter {
namespace {

// Each message of the run as one line on standard error, at once; nothing follows the
// progress, nothing cancels.
class StderrReporter final : public yo::Reporter {
 public:
  void Message(const std::u16string& text, std::string_view) override { platform::WriteMessageToStderr(text); }
  using yo::Reporter::Message;
};

void PrintUsage(std::FILE* out, bool windowAvailable) {
  std::fputs(yo::Tr("Usage: lexpand DICTIONARY FORMS_LIST YO_LIST\n"
                    "       lexpand [--encoding NAME] [--sure FILE]... [--unsure FILE]... [--rare FILE]...\n"
                    "               DICTIONARY FORMS_LIST YO_LIST\n"
                    "       lexpand --help | --version\n"),
             out);
  if (windowAvailable)
    std::fputs(yo::Tr("       lexpand [--window [DICTIONARY]]  (opens the converter's window)\n"), out);
}

void PrintHelp(bool windowAvailable) {
  PrintUsage(stdout, windowAvailable);
  std::fputs(yo::Tr("\n"
                    "Converts a dictionary of lemmas and forms (kelmora.txt: one lemma per line, then \"#\"\n"
                    "and its forms separated by \",\") into two UTF-8 files:\n"
                    "  FORMS_LIST  every form once with its lemmas, in collation order (kelmora_forms.txt)\n"
                    "  YO_LIST     the forms written with \"ё\", each with its homographs (kelmora_forms_e.txt)\n"
                    "A DICTIONARY ending in \".dic\" is a hunspell dictionary, its \".aff\" file beside it\n"
                    "(for example /usr/share/hunspell/ru_RU.dic): each stem is read as a lemma whose forms\n"
                    "are the stem and every form its affix flags generate.\n"
                    "\n"
                    "--sure and --unsure merge ё-dictionaries into the conversion (eyo-kernel's safe.txt\n"
                    "and not_safe.txt are two): UTF-8 files of one entry a line, a word with \"ё\" or a\n"
                    "stem and its endings, stem(ending|...) (берёз(|а|ой): берёз, берёза, берёзой); \"#\"\n"
                    "starts a comment. A capitalised entry is a name, for capitalised words only; a\n"
                    "lower-case one is for both cases, unless it begins with \"_\". Their words join\n"
                    "FORMS_LIST (a word no other dictionary gives, as its own lemma). In YO_LIST a form\n"
                    "that a sure ё-dictionary lists has no homograph, unless an unsure one lists it too\n"
                    "or DICTIONARY, of lemmas and forms, gives its е-spelling; one that an unsure\n"
                    "ё-dictionary lists has its е-spelling as a homograph. The е-spellings a hunspell\n"
                    "DICTIONARY gives beside these words are not homographs, and the ё forms only it\n"
                    "gives are left out when malformed: with two ё, or a form of the same stem that a\n"
                    "ё-dictionary knows with a vowel ending after its ё (включёна beside включён); their\n"
                    "number is printed when not 0. The ё forms a --rare ё-dictionary lists are left out\n"
                    "of YO_LIST: rare words whose е-spelling is a common word (перёд beside перед).\n"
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
                    "  --sure FILE      also read FILE, a ё-dictionary whose words are always\n"
                    "                   written with \"ё\" (may be given more than once)\n"
                    "  --unsure FILE    also read FILE, a ё-dictionary whose words may also be\n"
                    "                   written with \"е\", as other words (may be given more than once)\n"
                    "  --rare FILE      also read FILE, a ё-dictionary of rare words whose ё forms\n"
                    "                   are left out of YO_LIST (may be given more than once)\n"),
             stdout);
  if (windowAvailable)
    std::fputs(yo::Tr("  --window [DICTIONARY]\n"
                      "                   open the converter's window (as without arguments) and\n"
                      "                   convert DICTIONARY in it\n"),
               stdout);
  std::fputs(yo::Tr("  --help     show this help and exit\n"
                    "  --version  show the version and exit\n"
                    "\n"
                    "Exit status: 0 when the conversion is finished, 1 when an error ended it (the error\n"
                    "is printed to standard error), 2 for wrong arguments.\n"),
             stdout);
}

int RunWithPaths(const std::vector<std::string>& paths, const std::string& encoding,
                 const std::vector<yo::YoDictionary>& yoDictionaries) {
  StderrReporter reporter;
  yo::StartCollation(reporter);
  yo::ConvertRequest request;
  request.dictionaryPath = paths[0];
  request.formsListPath = paths[1];
  request.yoListPath = paths[2];
  request.encoding = encoding;
  request.yoDictionaries = yoDictionaries;
  int status = 0;
  try {
    // With both paths given no list is left unchosen, so a run that returns is finished.
    const yo::ConvertResult result = yo::ConvertDictionary(request, reporter);
    if (!result.finished) {
      std::fputs(yo::Tr("The conversion was not finished.\n"), stderr);
      status = 1;
    } else if (result.leftOutYoForms > 0) {
      std::fprintf(stderr, yo::Tr("Malformed ё forms left out of the ё-form list: %zu\n"), result.leftOutYoForms);
    }
  } catch (const yo::FileSubjectError& error) {
    std::fprintf(stderr, "%s: %s\n", error.Subject().c_str(), error.what());
    status = 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    status = 1;
  }
  yo::StopCollation();
  return status;
}

enum class Taken { kNone, kTaken, kMissingValue };

// Takes the option name with its value from the front of args: "NAME VALUE" or "NAME=VALUE".
// kMissingValue: NAME is the last argument.
Taken TakeOption(std::vector<std::string>& args, const std::string& name, std::string& value) {
  if (args.empty()) return Taken::kNone;
  const std::string& arg = args[0];
  if (arg == name) {
    if (args.size() < 2) return Taken::kMissingValue;
    value = args[1];
    args.erase(args.begin(), args.begin() + 2);
    return Taken::kTaken;
  }
  if (arg.rfind(name + "=", 0) != 0) return Taken::kNone;
  value = arg.substr(name.size() + 1);
  args.erase(args.begin());
  return Taken::kTaken;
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
  // Before the paths: "--encoding NAME" once, and any number of "--sure FILE",
  // "--unsure FILE" and "--rare FILE", in any order (each also as "--option=VALUE").
  std::string encoding;
  bool encodingGiven = false;
  std::vector<yo::YoDictionary> yoDictionaries;
  for (;;) {
    std::string value;
    // A second "--encoding" is no option here, as it has never been: the usage follows.
    Taken taken = encodingGiven ? Taken::kNone : TakeOption(args, "--encoding", value);
    if (taken == Taken::kMissingValue) {
      std::fputs(yo::Tr("lexpand: --encoding needs a NAME\nTry 'lexpand --help' for more information.\n"), stderr);
      return 2;
    }
    if (taken == Taken::kTaken) {
      encodingGiven = true;
      encoding = value;
      if (!platform::IsKnownEncoding(encoding)) {
        std::fprintf(stderr,
                     yo::Tr("lexpand: unknown encoding \"%s\" (ICU has no converter by that name)\n"
                            "Try 'lexpand --help' for more information.\n"),
                     encoding.c_str());
        return 2;
      }
      continue;
    }
    const char* option = nullptr;
    yo::YoCertainty certainty = yo::YoCertainty::kSure;
    for (const auto& [name, named] :
         {std::pair{"--sure", yo::YoCertainty::kSure}, std::pair{"--unsure", yo::YoCertainty::kUnsure},
          std::pair{"--rare", yo::YoCertainty::kRare}}) {
      option = name;
      certainty = named;
      taken = TakeOption(args, option, value);
      if (taken != Taken::kNone) break;
    }
    if (taken == Taken::kNone) break;
    if (taken == Taken::kMissingValue) {
      std::fprintf(stderr, yo::Tr("lexpand: %s needs a FILE\nTry 'lexpand --help' for more information.\n"), option);
      return 2;
    }
    yoDictionaries.push_back({value, certainty});
  }
  // "--" ends the options, for paths that begin with "-".
  const bool endOfOptions = !args.empty() && args[0] == "--";
  if (endOfOptions) args.erase(args.begin());
  bool unknownOption = false;
  for (const auto& arg : args)
    if (!endOfOptions && arg.size() > 1 && arg[0] == '-') unknownOption = true;
  if (args.size() != 3 || unknownOption) {
    PrintUsage(stderr, windowAvailable);
    std::fputs(yo::Tr("Try 'lexpand --help' for more information.\n"), stderr);
    return 2;
  }
  return RunWithPaths(args, encoding, yoDictionaries);
}

}  // namespace converter
