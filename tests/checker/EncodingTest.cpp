// Texts and dictionaries in other encodings, through the real programs: the same words
// give the same lists in every encoding, and a file that is plainly not UTF-8 is refused
// with the encoding to read it in.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/InEncoding.h"
#include "tests/support/RunProgram.h"
#include "tests/support/ScratchFolder.h"

namespace {

using test_support::InEncoding;
using test_support::RunResult;
using test_support::Utf8File;

// A small dictionary and a text whose words it has with "ё", in characters that every
// encoding here has.
const std::string kDictionary =
    "ёлка#ёлка,ёлки,ёлке\r\n"
    "всё#всё\r\n"
    "весь#весь,все,всего\r\n"
    "ещё#ещё\r\n"
    "её#её\r\n"
    "она#она,её,ее\r\n";
const std::string kText =
    "Все ждали ее, и елка стояла в углу.\r\n"
    "Еще немного: ЕЛКИ, елке, Ещё!\n"
    "И все-таки все ее ждали.\n";

// A dictionary long enough for the charset detector to tell a Cyrillic encoding (on a few
// dozen bytes it may propose a Latin one): a line "word#word" for each word of some prose.
std::string LongerDictionary() {
  const std::string prose =
      "Рано утром мы вышли из дома и пошли через поле к реке где стояла старая мельница "
      "вода шумела под колесом птицы пели в кустах а солнце медленно поднималось над лесом "
      "дедушка рассказывал нам о том как в молодости работал на этой мельнице и как зимой "
      "по льду возили зерно на санях";
  std::string dictionary = kDictionary;
  for (std::size_t start = 0; start < prose.size();) {
    std::size_t end = prose.find(' ', start);
    if (end == std::string::npos) end = prose.size();
    const std::string word = prose.substr(start, end - start);
    dictionary += word + "#" + word + "\r\n";
    start = end + 1;
  }
  return dictionary;
}

struct Encoding {
  const char* name;   // as given to --encoding; "" for none
  std::string bytes;  // the file
};

std::vector<Encoding> Encodings(const std::string& utf8) {
  return {
      {"", utf8},
      {"windows-1251", InEncoding(utf8, "windows-1251")},
      {"koi8-r", InEncoding(utf8, "koi8-r")},
      {"", InEncoding(utf8, "UTF-16")},                 // big-endian after its mark
      {"", "\xFF\xFE" + InEncoding(utf8, "UTF-16LE")},  // little-endian after its mark
      {"UTF-16LE", InEncoding(utf8, "UTF-16LE")},
      {"utf-16be", InEncoding(utf8, "UTF-16BE")},
  };
}

std::vector<std::string> WithEncoding(const char* encoding, std::vector<std::string> args) {
  if (*encoding != '\0') args.insert(args.begin(), {"--encoding", encoding});
  return args;
}

std::string FileWithoutFirstLine(const std::string& bytes) { return bytes.substr(bytes.find('\n') + 1); }

class OtherEncodings : public ::testing::Test {
 protected:
  OtherEncodings() {
    folder_.Write("kelmora.txt", kDictionary);
    const RunResult made = Lexpand({"kelmora.txt", "forms.txt", "kelmora_forms_e.txt"});
    EXPECT_EQ(made.status, 0) << made.stdErr;
    forms_ = folder_.Read("forms.txt");
    yoForms_ = folder_.Read("kelmora_forms_e.txt");
    folder_.Write("text.txt", kText);
    const RunResult checked = Yofind({"text.txt"});
    EXPECT_EQ(checked.status, 0) << checked.stdErr;
    hits_ = folder_.Read("text_hits.txt");
  }
  RunResult Yofind(const std::vector<std::string>& args) const {
    return test_support::RunProgram(YOFIND_EXE, args, folder_);
  }
  RunResult Lexpand(const std::vector<std::string>& args) const {
    return test_support::RunProgram(LEXPAND_EXE, args, folder_);
  }
  const test_support::CaseFolder folder_;
  std::string forms_, yoForms_, hits_;
};

TEST_F(OtherEncodings, TheSameTextGivesTheSameHits) {
  // The UTF-8 check found what it should, so the comparisons below mean something.
  ASSERT_NE(hits_.find("елка"), std::string::npos) << hits_;
  ASSERT_NE(hits_.find("ЕЛКИ"), std::string::npos) << hits_;
  int n = 0;
  for (const auto& [encoding, bytes] : Encodings(kText)) {
    const std::string base = "text" + std::to_string(++n);
    folder_.Write(base + ".txt", bytes);
    const RunResult outcome = Yofind(WithEncoding(encoding, {base + ".txt"}));
    EXPECT_EQ(outcome.status, 0) << encoding << ": " << outcome.stdErr;
    EXPECT_EQ(outcome.stdErr, "") << encoding;
    // The header names the text; the hits below it are the same.
    EXPECT_EQ(FileWithoutFirstLine(folder_.Read(base + "_hits.txt")), FileWithoutFirstLine(hits_))
        << n << " " << encoding;
  }
}

TEST_F(OtherEncodings, TheSamePlainTextGivesTheSameHits) {
  folder_.Write("plain.txt", kText);
  const RunResult reference = Yofind({"--plain", "plain.txt"});
  ASSERT_EQ(reference.status, 0) << reference.stdErr;
  const std::string hits = folder_.Read("plain_hits.txt");
  ASSERT_NE(hits.find("ЕЛКИ"), std::string::npos) << hits;
  int n = 0;
  for (const auto& [encoding, bytes] : Encodings(kText)) {
    const std::string base = "plain" + std::to_string(++n);
    folder_.Write(base + ".txt", bytes);
    const RunResult outcome = Yofind(WithEncoding(encoding, {"--plain", base + ".txt"}));
    EXPECT_EQ(outcome.status, 0) << encoding << ": " << outcome.stdErr;
    EXPECT_EQ(FileWithoutFirstLine(folder_.Read(base + "_hits.txt")), FileWithoutFirstLine(hits))
        << n << " " << encoding;
  }
  // The UTF-8 copy of the text is gone: only the temporary folder itself is left.
  EXPECT_EQ(test_support::ListNames(folder_.Tmp() + "/yofind-" + std::to_string(::getuid())),
            std::vector<std::string>{});
}

TEST_F(OtherEncodings, TheSameDictionaryGivesTheSameLists) {
  ASSERT_NE(yoForms_.find("ёлка"), std::string::npos) << yoForms_;
  for (const auto& [encoding, bytes] : Encodings(kDictionary)) {
    folder_.Write("dict.txt", bytes);
    const RunResult outcome = Lexpand(WithEncoding(encoding, {"dict.txt", "f.txt", "yo.txt"}));
    EXPECT_EQ(outcome.status, 0) << encoding << ": " << outcome.stdErr;
    EXPECT_EQ(folder_.Read("f.txt"), forms_) << encoding;
    EXPECT_EQ(folder_.Read("yo.txt"), yoForms_) << encoding;
  }
}

// Read as UTF-8, a text or dictionary in another encoding is refused before anything is
// written, with the encoding to read it in and the option that does it.
TEST_F(OtherEncodings, AFilePlainlyNotUtf8IsRefusedWithItsEncoding) {
  struct Case {
    const char* encoding;
    const char* proposed;
    const char* why;
  } cases[] = {
      {"windows-1251", "windows-1251", "invalid UTF-8 sequences"},
      {"UTF-16LE", "UTF-16LE", "as in UTF-16 without a byte-order mark"},
      {"UTF-16BE", "UTF-16BE", "as in UTF-16 without a byte-order mark"},
  };
  for (const auto& c : cases) {
    folder_.Write("other.txt", InEncoding(kText, c.encoding));
    const RunResult text = Yofind({"other.txt"});
    EXPECT_EQ(text.status, 1) << c.encoding;
    EXPECT_EQ(text.stdErr.rfind("other.txt: The text " + folder_.Path("other.txt") + " is not UTF-8: ", 0), 0u)
        << text.stdErr;
    EXPECT_NE(text.stdErr.find(c.why), std::string::npos) << text.stdErr;
    EXPECT_NE(text.stdErr.find(std::string("read it with --encoding ") + c.proposed + ".\n"), std::string::npos)
        << text.stdErr;
    EXPECT_FALSE(folder_.Exists("other_hits.txt")) << c.encoding;
    EXPECT_FALSE(folder_.Exists("workfile0.txt")) << c.encoding;

    folder_.Write("other.txt", InEncoding(LongerDictionary(), c.encoding));
    const RunResult dictionary = Lexpand({"other.txt", "forms.txt", "kelmora_forms_e.txt"});
    EXPECT_EQ(dictionary.status, 1) << c.encoding;
    EXPECT_EQ(dictionary.stdErr.rfind("The dictionary other.txt is not UTF-8: ", 0), 0u) << dictionary.stdErr;
    EXPECT_NE(dictionary.stdErr.find(std::string("read it with --encoding ") + c.proposed + ".\n"), std::string::npos)
        << dictionary.stdErr;
    // The lists made before are untouched.
    EXPECT_EQ(folder_.Read("forms.txt"), forms_);
    EXPECT_EQ(folder_.Read("kelmora_forms_e.txt"), yoForms_);
  }
}

TEST_F(OtherEncodings, AnUnknownEncodingIsACommandLineError) {
  const RunResult text = Yofind({"--encoding", "klingon-8", "text.txt"});
  EXPECT_EQ(text.status, 2);
  EXPECT_EQ(text.stdErr,
            "yofind: unknown encoding \"klingon-8\" (ICU has no converter by that name)\nTry 'yofind --help'.\n");
  const RunResult dictionary = Lexpand({"--encoding=klingon-8", "kelmora.txt", "f.txt", "yo.txt"});
  EXPECT_EQ(dictionary.status, 2);
  EXPECT_EQ(dictionary.stdErr.rfind("lexpand: unknown encoding \"klingon-8\" (ICU has no converter by that name)\n", 0),
            0u)
      << dictionary.stdErr;
  EXPECT_FALSE(folder_.Exists("f.txt"));
  for (const auto& missing : {Yofind({"text.txt", "--encoding"}), Lexpand({"--encoding"})}) {
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.stdErr.find("--encoding needs a NAME"), std::string::npos) << missing.stdErr;
  }
}

// A UTF-8 text with a few invalid bytes is still read as UTF-8, as it always was.
TEST_F(OtherEncodings, AFewBadBytesInUtf8AreNotAnotherEncoding) {
  std::string damaged;
  for (int i = 0; i < 10; ++i) damaged += "\xFF" + kText;
  folder_.Write("damaged.txt", damaged);
  const RunResult outcome = Yofind({"damaged.txt"});
  EXPECT_EQ(outcome.status, 0) << outcome.stdErr;
  EXPECT_EQ(outcome.stdErr, "");
  EXPECT_NE(folder_.Read("damaged_hits.txt").find("елка"), std::string::npos);
}

}  // namespace
