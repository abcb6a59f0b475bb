// Other encodings: names, the guess from a file's first bytes, decoding in pieces, the
// reader that decodes as it reads, and encoding a piece of text back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Encodings.h"
#include "platform/Errors.h"
#include "platform/LineReader.h"
#include "platform/Utf.h"
#include "tests/support/InEncoding.h"
#include "tests/support/ScratchFolder.h"

namespace {

using test_support::InEncoding;
using Lines = std::vector<std::string>;

// Russian prose with "ё", punctuation and a line end of each kind, in characters that
// every Cyrillic encoding here has (KOI8-R has no "«" and no dash).
const std::string kProse =
    "Ёлка стояла в углу, и все её ждали.\r\n"
    "\"Ещё немного\", - сказал он; ежи спали.\n"
    "Съешь же ещё этих мягких французских булок\r"
    "да выпей чаю. ЁЖ, ёж!\n";

std::string Repeat(const std::string& piece, std::size_t times) {
  std::string all;
  for (std::size_t i = 0; i < times; ++i) all += piece;
  return all;
}

TEST(EncodingNames, AreResolvedByIcuAndUnknownOnesNamed) {
  EXPECT_EQ(platform::CanonicalEncodingName("cp1251"), platform::CanonicalEncodingName("windows-1251"));
  EXPECT_TRUE(platform::IsKnownEncoding("koi8-r"));
  EXPECT_TRUE(platform::IsUtf8Name("utf8"));
  EXPECT_FALSE(platform::IsUtf8Name("UTF-16"));
  for (const std::string name : {"no-such-encoding", ""}) {
    EXPECT_FALSE(platform::IsKnownEncoding(name)) << name;
    try {
      platform::Decoder decoder(name);
      ADD_FAILURE() << "no error for " << name;
    } catch (const platform::UnknownEncodingError& error) {
      EXPECT_EQ(std::string(error.what()), "Unknown encoding \"" + name + "\": ICU has no converter by that name.");
    }
  }
}

struct GuessCase {
  const char* name;
  std::string bytes;
  bool plainlyNotUtf8;
  bool utf16Mark;
  std::string proposed;  // canonical name, or "" for none
};

TEST(GuessEncoding, TellsPlainlyNotUtf8FromDamagedUtf8) {
  const std::string prose = Repeat(kProse, 4);
  // UTF-8 with a few bad bytes: as many as the threshold, but far fewer than good letters.
  std::string damaged = prose;
  for (std::size_t at = 10; at < damaged.size() && at < 10 + 8 * 40; at += 40) damaged[at] = '\xFF';
  const std::string utf16le = InEncoding(prose, "UTF-16LE");
  const std::vector<GuessCase> cases = {
      {"UTF-8", prose, false, false, ""},
      {"damaged UTF-8", damaged, false, false, ""},
      {"ASCII", Repeat("plain words\n", 100), false, false, ""},
      {"windows-1251", InEncoding(prose, "windows-1251"), true, false, "windows-1251"},
      {"koi8-r", InEncoding(prose, "koi8-r"), true, false, "KOI8-R"},
      {"UTF-16LE without mark", utf16le, true, false, "UTF-16LE"},
      {"UTF-16BE without mark", InEncoding(prose, "UTF-16BE"), true, false, "UTF-16BE"},
      {"UTF-16 with mark", "\xFF\xFE" + utf16le, false, true, "UTF-16"},
      {"UTF-16BE with mark", InEncoding(prose, "UTF-16"), false, true, "UTF-16"},
      // A mark whose bytes are not UTF-16 (odd length) is two bad bytes of a UTF-8 file.
      {"false mark", "\xFF\xFE" + prose + "!", false, false, ""},
      // Below the threshold: seven bad sequences are not "many".
      {"few bad bytes only", InEncoding("ёлка ежи", "windows-1251"), false, false, ""},
  };
  for (const auto& c : cases) {
    const platform::EncodingGuess guess = platform::GuessEncoding(c.bytes, true);
    EXPECT_EQ(guess.plainlyNotUtf8, c.plainlyNotUtf8) << c.name;
    EXPECT_EQ(guess.utf16Mark, c.utf16Mark) << c.name;
    if (!c.proposed.empty())
      EXPECT_EQ(platform::CanonicalEncodingName(guess.encoding), platform::CanonicalEncodingName(c.proposed))
          << c.name << ": " << guess.encoding;
    else
      EXPECT_EQ(guess.encoding, "") << c.name;
  }
}

TEST(GuessEncoding, LooksOnlyAtTheSample) {
  // Bad bytes after the first 64 KiB do not count; a sequence cut by the sample's end is
  // not a bad one.
  const std::string good = Repeat("ё", platform::kSampleBytes / 2 - 1) + "\xD1";
  const platform::EncodingGuess guess =
      platform::GuessEncoding(good + InEncoding(Repeat(kProse, 50), "windows-1251"), true);
  EXPECT_FALSE(guess.plainlyNotUtf8);
  EXPECT_EQ(guess.sampleBytes, platform::kSampleBytes);
  EXPECT_EQ(guess.invalidUtf8, 0u);
  EXPECT_EQ(platform::GuessEncoding(good, false).invalidUtf8, 0u);
  EXPECT_EQ(platform::GuessEncoding(good, true).invalidUtf8, 1u);
}

TEST(Decoder, GivesTheSameUtf8WhereverTheBytesAreCut) {
  for (const char* encoding : {"windows-1251", "koi8-r", "UTF-16LE", "UTF-16BE", "UTF-8", "Shift_JIS"}) {
    const std::string text = std::string(encoding) == "Shift_JIS" ? "日本語のテキスト、ひらがな。\n" : kProse;
    const std::string bytes = InEncoding(text, encoding);
    for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
      platform::Decoder decoder(encoding);
      std::string utf8;
      decoder.Decode(std::string_view(bytes).substr(0, cut), false, utf8);
      decoder.Decode(std::string_view(bytes).substr(cut), true, utf8);
      ASSERT_EQ(utf8, text) << encoding << " cut at " << cut;
    }
  }
}

TEST(Decoder, TurnsBadAndUnmappedBytesIntoReplacementCharacters) {
  struct Case {
    const char* encoding;
    std::string bytes;
    std::string utf8;
  } cases[] = {
      {"windows-1253", "\xE1\xD2\xE2", "α\uFFFDβ"},  // 0xD2 is unassigned
      // ICU's own substitute for a byte that Shift_JIS does not map is U+001A, which the
      // dictionary's rules would take for the end of the file.
      {"Shift_JIS",
       "a\x80"
       "b",
       "a\uFFFDb"},
      {"UTF-16LE", std::string("\x30\x04\x00\xD8\x31\x04", 6), "а\uFFFDб"},  // lone high surrogate
      {"UTF-16LE", std::string("\x30\x04\x31", 3), "а\uFFFD"},               // half a code unit at the end
  };
  for (const auto& c : cases) {
    platform::Decoder decoder(c.encoding);
    std::string utf8;
    decoder.Decode(c.bytes, true, utf8);
    EXPECT_EQ(utf8, c.utf8) << c.encoding;
  }
}

TEST(EncodeText, WritesTheEncodingsBytesAndTellsTheFixedRatio) {
  const std::u16string word = u"Ёлка и ещё";
  for (const char* encoding : {"windows-1251", "koi8-r", "UTF-16LE", "UTF-16BE", "UTF-8", "IBM866"}) {
    EXPECT_EQ(platform::EncodeText(word, encoding), InEncoding(platform::Utf16ToUtf8(word), encoding)) << encoding;
  }
  EXPECT_EQ(platform::BytesPerCodeUnit("windows-1251"), 1);
  EXPECT_EQ(platform::BytesPerCodeUnit("koi8-r"), 1);
  EXPECT_EQ(platform::BytesPerCodeUnit("UTF-16LE"), 2);
  EXPECT_EQ(platform::BytesPerCodeUnit("UTF-16"), 2);
  EXPECT_EQ(platform::BytesPerCodeUnit("UTF-8"), 0);
  EXPECT_EQ(platform::BytesPerCodeUnit("Shift_JIS"), 0);
  // The ratio holds: the bytes before a character are that many per code unit.
  const std::u16string before = u"Ёлка и ";
  EXPECT_EQ(platform::EncodeText(before, "koi8-r").size(), before.size());
  EXPECT_EQ(platform::EncodeText(before, "UTF-16LE").size(), 2 * before.size());
}

class DecodingReader : public test_support::InScratchFolder {};

Lines ReadAll(const std::string& path, platform::LineRules rules, const std::string& encoding) {
  platform::ByteLineReader reader(path, rules, encoding);
  Lines lines;
  std::string line;
  while (reader.ReadLine(line)) lines.push_back(line);
  reader.Close();
  return lines;
}

TEST_F(DecodingReader, GivesTheLinesOfTheUtf8Text) {
  // Long enough for many reads of the file, with a line that runs over the buffer.
  const std::string text = Repeat(kProse, 3000) + Repeat("е", 700000) + "\nконец";
  const Lines expected = ReadAll(Write("utf8.txt", text), platform::LineRules::Text, "");
  ASSERT_GT(expected.size(), 9000u);
  for (const char* encoding : {"windows-1251", "koi8-r", "UTF-16LE", "UTF-16"}) {
    for (const auto rules : {platform::LineRules::Text, platform::LineRules::Dictionary}) {
      const std::string path = Write("other.txt", InEncoding(text, encoding));
      EXPECT_EQ(ReadAll(path, rules, encoding), ReadAll(Path("utf8.txt"), rules, "")) << encoding;
    }
  }
  // A text's mark is skipped in every encoding, as the UTF-8 mark is.
  const std::string marked = Write("marked.txt", "\xFF\xFE" + InEncoding(text, "UTF-16LE"));
  EXPECT_EQ(ReadAll(marked, platform::LineRules::Text, "UTF-16LE"), expected);
}

TEST_F(DecodingReader, ChoosesTheEncodingOfAFile) {
  const std::string prose = Repeat(kProse, 3);
  Write("utf8.txt", prose);
  Write("cp1251.txt", InEncoding(prose, "windows-1251"));
  Write("marked.txt", InEncoding(prose, "UTF-16"));
  Write("bare16.txt", InEncoding(prose, "UTF-16LE"));
  EXPECT_EQ(platform::EncodingToRead(Path("utf8.txt"), "", "text", "--encoding"), "");
  EXPECT_EQ(platform::EncodingToRead(Path("marked.txt"), "", "text", "--encoding"), "UTF-16");
  // Asked for, an encoding is used as it is, whatever the bytes.
  EXPECT_EQ(platform::EncodingToRead(Path("cp1251.txt"), "cp1251", "text", "--encoding"),
            platform::CanonicalEncodingName("windows-1251"));
  EXPECT_EQ(platform::EncodingToRead(Path("cp1251.txt"), "UTF8", "text", "--encoding"), "");
  EXPECT_THROW(platform::EncodingToRead(Path("utf8.txt"), "nonesuch", "text", "--encoding"),
               platform::UnknownEncodingError);
  try {
    platform::EncodingToRead(Path("cp1251.txt"), "", "dictionary", "-e");
    ADD_FAILURE() << "cp1251.txt read as UTF-8";
  } catch (const platform::NotUtf8Error& error) {
    const std::string message = error.what();
    EXPECT_EQ(message.rfind("The dictionary " + Path("cp1251.txt") + " is not UTF-8: its first ", 0), 0u) << message;
    EXPECT_EQ(error.Proposed(), "windows-1251");
    EXPECT_NE(message.find("read it with -e windows-1251."), std::string::npos) << message;
  }
  try {
    platform::EncodingToRead(Path("bare16.txt"), "", "text", "--encoding");
    ADD_FAILURE() << "bare16.txt read as UTF-8";
  } catch (const platform::NotUtf8Error& error) {
    EXPECT_EQ(error.Proposed(), "UTF-16LE");
    EXPECT_NE(std::string(error.what()).find("as in UTF-16 without a byte-order mark"), std::string::npos);
  }
}

}  // namespace
