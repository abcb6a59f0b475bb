// The real programs under the C locale and in English and Russian: the batch errors, a
// warning and --help. Under C every text is the designed one, byte for byte; under
// en_US.UTF-8 the Irish notices come in English; under ru_RU.UTF-8 everything is Russian,
// the system's reasons too. The locales come from scripts/make-locales.
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "tests/support/RunProgram.h"
#include "tests/support/ScratchFolder.h"

namespace {

using test_support::CaseFolder;
using test_support::RunProgram;
using test_support::RunResult;

// The program run with only the language variables given (the caller's own are dropped).
RunResult RunIn(const std::vector<std::string>& language, const std::string& program,
                const std::vector<std::string>& args, const CaseFolder& folder) {
  // The order is the one env demands: its options, then the NAME=VALUE settings, then the program,
  // then the program's arguments. A setting placed after the program would be passed to it as an
  // argument.
  std::vector<std::string> command{"-u", "LC_ALL", "-u", "LC_MESSAGES", "-u", "LANG", "-u", "LANGUAGE"};
  command.insert(command.end(), language.begin(), language.end());
  command.push_back(program);
  command.insert(command.end(), args.begin(), args.end());
  return RunProgram("/usr/bin/env", command, folder);
}

// Finds out by trying: setlocale returns null and changes nothing when the system cannot provide
// the locale. Only the message category is touched, and it is put back before returning.
bool HasLocale(const char* name) {
  // The name is copied into a string because a later setlocale call may overwrite the storage the
  // returned pointer refers to.
  const std::string saved = std::setlocale(LC_MESSAGES, nullptr);
  const bool there = std::setlocale(LC_MESSAGES, name) != nullptr;
  std::setlocale(LC_MESSAGES, saved.c_str());
  return there;
}

// Guards the tests below against a system without the two locales. There the programs would fall
// back to the C locale, and every Russian comparison would fail with a misleading difference of
// texts.
class TranslatedRuns : public ::testing::Test {
 protected:
  void SetUp() override {
    // A missing locale is a failure, not a skip, and being fatal it stops the test body from
    // running.
    for (const char* locale : {"ru_RU.UTF-8", "en_US.UTF-8"})
      ASSERT_TRUE(HasLocale(locale)) << "the system has no locale " << locale << ": run scripts/make-locales";
  }
};

// One command line with what it must give in each language. The designed text and the English one
// are separate fields because some designed texts are Irish: those differ under en_US.UTF-8, while
// for the other runs the two fields are equal.
struct BatchRun {
  const char* what;
  const char* program;
  std::vector<std::string> args;
  // One status serves all languages: the locale may change the words but not the outcome.
  int status;
  std::string c;        // the designed text (standard error)
  std::string english;  // under en_US.UTF-8
  std::string russian;  // under ru_RU.UTF-8
};

// Runs every command line under every language setting, 6 by 9, or 54 program runs. The settings
// cover the order of precedence among the variables as well as the languages themselves.
TEST_F(TranslatedRuns, BatchMessagesComeInTheLanguageOfTheLocale) {
  // Naming a list with --yo-list keeps the run independent of whether the build has a default one.
  const std::string yoList = std::string(YO_SOURCE_DIR) + "/tests/checker/data/kelmora_forms_e.txt";
  // The statuses follow one pattern: 0 when there are only warnings and notices, 1 when a file is
  // missing or cannot be opened, 2 when the command line is wrong.
  const std::vector<BatchRun> runs = {
      {"a missing text",
       YOFIND_EXE,
       {"missing.txt"},
       1,
       "missing.txt: File does not exist.\n",
       "missing.txt: File does not exist.\n",
       "missing.txt: Файла нет.\n"},
      {"an Irish warning and notice",
       YOFIND_EXE,
       {"--yo-list", yoList, "zero.txt"},
       0,
       "zero.txt: Rabhadh! Tá carachtar hex 00 sa téacs, cuirfear spás ina áit.\n"
       "zero.txt: Liosta Focal: ní bhfuarthas dadaidh.\n",
       "zero.txt: Warning! There is a character hex 00 in the text; a space will be put in its place.\n"
       "zero.txt: Word list: nothing was found.\n",
       "zero.txt: Внимание! В тексте есть символ с кодом 00, он будет заменён пробелом.\n"
       "zero.txt: Список слов: ничего не найдено.\n"},
      {"the system's reason",
       YOFIND_EXE,
       {"--yo-list", "nowhere/list.txt", "zero.txt"},
       1,
       "Cannot open nowhere/list.txt: No such file or directory\n",
       "Cannot open nowhere/list.txt: No such file or directory\n",
       "Не удаётся открыть nowhere/list.txt: Нет такого файла или каталога\n"},
      {"an unknown option",
       YOFIND_EXE,
       {"--bogus"},
       2,
       "yofind: unknown option --bogus\nTry 'yofind --help'.\n",
       "yofind: unknown option --bogus\nTry 'yofind --help'.\n",
       "yofind: неизвестный параметр --bogus\nПодробнее: 'yofind --help'.\n"},
      {"a missing dictionary",
       LEXPAND_EXE,
       {"nodict.txt", "forms.txt", "yo.txt"},
       1,
       "nodict.txt: File does not exist.\n",
       "nodict.txt: File does not exist.\n",
       "nodict.txt: Файла нет.\n"},
      {"a missing value",
       LEXPAND_EXE,
       {"--sure"},
       2,
       "lexpand: --sure needs a FILE\nTry 'lexpand --help' for more information.\n",
       "lexpand: --sure needs a FILE\nTry 'lexpand --help' for more information.\n",
       "lexpand: после --sure нужен ФАЙЛ\nПодробнее: 'lexpand --help'.\n"},
  };
  for (const BatchRun& run : runs) {
    // The first element spells out the pair type because the compiler cannot deduce it from the
    // bare braces of the others; keep it spelled out if the rows are reordered.
    for (const auto& [language, expected] :
         {std::pair<std::vector<std::string>, std::string>{{"LC_ALL=C"}, run.c},
          {{"LANG=POSIX"}, run.c},
          {{"LANG=en_US.UTF-8"}, run.english},
          {{"LANG=ru_RU.UTF-8"}, run.russian},
          {{"LC_ALL=ru_RU.UTF-8"}, run.russian},
          {{"LANG=C", "LC_MESSAGES=ru_RU.UTF-8"}, run.russian},  // LC_MESSAGES alone chooses
          {{"LANG=en_US.UTF-8", "LANGUAGE=ru"}, run.russian},    // LANGUAGE before the locale
          {{"LANG=C", "LANGUAGE=ru"}, run.c},                    // but not under C, as gettext has it
          {{"LANG=de_DE.UTF-8"}, run.c}}) {                      // no such locale: C
      // A new folder for each run, so files written by one run cannot affect the next.
      const CaseFolder folder;
      // The length 4 is given because the literal would otherwise end at its zero byte, and that
      // byte is what sets off the "hex 00" warning. The file is there in every run, though only
      // some command lines name it.
      folder.Write("zero.txt", std::string("a\0b\n", 4));
      const RunResult result = RunIn(language, run.program, run.args, folder);
      // Collects the settings for the failure message, such as "LANG=C LANGUAGE=ru ", since many
      // runs share the same assertions.
      std::string shown;
      for (const std::string& variable : language) shown += variable + " ";
      EXPECT_EQ(result.status, run.status) << run.what << " under " << shown;
      // Standard error is compared whole, so a surplus line or a single untranslated one fails.
      EXPECT_EQ(result.stdErr, expected) << run.what << " under " << shown;
    }
  }
}

// Compares the start of the help and one heading further on, not the full text, so options can be
// added without changing this test.
TEST_F(TranslatedRuns, HelpIsInTheLanguageOfTheLocale) {
  struct Help {
    const char* program;
    const char* designedStart;
    const char* russianStart;
  };
  for (const Help& help :
       {Help{LEXPAND_EXE, "Usage: lexpand DICTIONARY FORMS_LIST YO_LIST\n", "Запуск: lexpand СЛОВАРЬ"},
        Help{YOFIND_EXE, "Usage: yofind [--keep-hyphenated]", "Запуск: yofind [--keep-hyphenated]"}}) {
    const CaseFolder folder;
    const RunResult c = RunIn({"LC_ALL=C"}, help.program, {"--help"}, folder);
    const RunResult english = RunIn({"LANG=en_US.UTF-8"}, help.program, {"--help"}, folder);
    const RunResult russian = RunIn({"LANG=ru_RU.UTF-8"}, help.program, {"--help"}, folder);
    // rfind with position 0 can match only at the very start, so this tests for a prefix without
    // searching the rest of the text.
    EXPECT_EQ(c.stdOut.rfind(help.designedStart, 0), 0u) << c.stdOut;
    EXPECT_EQ(english.stdOut, c.stdOut);  // the help is English as designed
    EXPECT_EQ(russian.stdOut.rfind(help.russianStart, 0), 0u) << russian.stdOut;
    // The heading is checked both ways, English absent and Russian present, so a help text whose
    // first line alone is translated does not pass.
    EXPECT_EQ(russian.stdOut.find("Exit status"), std::string::npos) << russian.stdOut;
    EXPECT_NE(russian.stdOut.find("Код завершения"), std::string::npos) << russian.stdOut;
    for (const RunResult* run : {&c, &english, &russian}) EXPECT_EQ(run->status, 0);
  }
}

}  // namespace
