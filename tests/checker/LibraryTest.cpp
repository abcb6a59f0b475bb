// The library's check as a front end calls it (yo/Check.h): a request in, a typed result
// out, the messages to the reporter passed in and to no one else.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/checker/CheckerTestSupport.h"
#include "yo/Check.h"
#include "yo/Print.h"
#include "yo/Restore.h"

namespace {

using namespace checker_test;

// The messages one check was told.
class RecordingReporter : public yo::Reporter {
 public:
  void Message(const std::u16string& text, std::string_view) override {
    const std::lock_guard<std::mutex> lock(mutex_);
    texts_.push_back(Utf8(text));
  }
  using yo::Reporter::Message;
  std::vector<std::string> Texts() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return texts_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> texts_;
};

// What of a result a caller sees, as one comparable text.
std::string Seen(const yo::CheckResult& result) {
  std::string seen;
  for (const yo::Hit& hit : result.hits)
    seen +=
        Utf8(hit.word) + " " + std::to_string(hit.count) + " " + Utf8(hit.yoWord) + (hit.homograph ? " H" : "") + "\n";
  for (const std::u16string& line : result.hitLines) seen += Utf8(line) + "\n";
  for (const yo::Place& place : result.places) seen += yo::WhereLine("t", result, place) + "\n";
  seen += Utf8(result.hint);
  return seen;
}

class LibraryTest : public CheckerFolder {
 protected:
  void SetUp() override {
    CheckerFolder::SetUp();
    Write("kelmora_forms_e.txt",
          FileOfLines({"всё, весь — все, весь", "её, она", "ёлка, ёлка", "ещё, ещё", "мёд, мёд"}));
  }
  yo::CheckRequest Request(yo::Reading reading) const {
    yo::CheckRequest request;
    request.yoListPath = Path("kelmora_forms_e.txt");
    request.reading = reading;
    request.hitsFile = false;
    request.wordsInMemory = true;
    return request;
  }
  // The check and its places.
  static yo::CheckResult CheckAndPlace(const yo::CheckRequest& request, yo::Reporter& reporter) {
    yo::CheckResult result = yo::CheckText(request, reporter);
    yo::FindPlaces(request, result, reporter);
    return result;
  }
};

TEST_F(LibraryTest, ATextInMemoryGivesWhatTheSameTextInAFileGives) {
  const std::string text = "Елка, еще елка!\r\nВсе ее ждали; мед. и мед\n[еще] «все» ©ее®\n";
  const std::string path = Write("story.txt", text);
  for (const yo::Reading reading : {yo::Reading::kCorpus, yo::Reading::kPlain}) {
    SCOPED_TRACE(reading == yo::Reading::kPlain ? "plain" : "corpus");
    yo::CheckRequest fromFile = Request(reading);
    fromFile.textPath = path;
    RecordingReporter fileMessages;
    const yo::CheckResult onDisk = CheckAndPlace(fromFile, fileMessages);

    yo::CheckRequest inMemory = fromFile;
    inMemory.textPath = Path("document.txt");  // only its name: there is no such file
    inMemory.text = text;
    RecordingReporter memoryMessages;
    const yo::CheckResult held = CheckAndPlace(inMemory, memoryMessages);

    ASSERT_FALSE(onDisk.hits.empty());
    EXPECT_EQ(Seen(held), Seen(onDisk));
    EXPECT_EQ(memoryMessages.Texts(), fileMessages.Texts());
    EXPECT_EQ(held.baseName, Path("document"));
    EXPECT_EQ(yo::CorrectedText(held, yo::Restoring::kListed), yo::CorrectedText(onDisk, yo::Restoring::kListed));
    EXPECT_NE(yo::CorrectedText(held, yo::Restoring::kListed), text);
  }
  // Nothing is left of the copy, and no hits file was written.
  EXPECT_TRUE(Listing(PrivateTemp()).empty());
  EXPECT_EQ(Listing(Root()), (std::vector<std::string>{"kelmora_forms_e.txt", "story.txt", "tmp"}));
}

TEST_F(LibraryTest, TwoChecksOnTwoThreadsEachTellOnlyTheirOwnReporter) {
  // One text warns of a long word on every line, the other has no word to list at all.
  std::string longWords;
  const std::string longWord = "е" + std::string(40, 'a');
  for (int k = 0; k < 2000; ++k) longWords += longWord + " еще\n";
  const std::vector<std::string> texts = {longWords, std::string(2000, '\n') + "кот\n"};
  const std::vector<std::string> expected = {"Rabhadh! Gearradh goirid foirm a b'fhaide ná 32 litir: " +
                                                 longWord.substr(0, 32) + "*",
                                             "Liosta Focal: ní bhfuarthas dadaidh."};
  std::vector<RecordingReporter> reporters(texts.size());
  std::vector<yo::CheckResult> results(texts.size());
  std::vector<std::thread> threads;
  const yo::YoList shared(Path("kelmora_forms_e.txt"));
  for (std::size_t k = 0; k < texts.size(); ++k)
    threads.emplace_back([&, k] {
      yo::CheckRequest request = Request(yo::Reading::kCorpus);
      request.yoList = &shared;
      request.textPath = Path("text" + std::to_string(k) + ".txt");
      request.text = texts[k];
      results[k] = yo::CheckText(request, reporters[k]);
    });
  for (std::thread& thread : threads) thread.join();

  const std::vector<std::string> warnings = reporters[0].Texts();
  ASSERT_EQ(warnings.size(), 2000u);
  for (const std::string& warning : warnings) EXPECT_EQ(warning, expected[0]);
  EXPECT_EQ(reporters[1].Texts(), std::vector<std::string>{expected[1]});
  ASSERT_EQ(results[0].hits.size(), 1u);
  EXPECT_EQ(Utf8(results[0].hits[0].word), "еще");
  EXPECT_EQ(results[0].hits[0].count, 2000u);
  EXPECT_TRUE(results[1].hits.empty());
}

TEST_F(LibraryTest, ATextInMemoryIsNamedInMessagesByItsNameNotByItsCopy) {
  yo::CheckRequest request = Request(yo::Reading::kPlain);
  request.textPath = "-";
  // Windows-1251 bytes: plainly not UTF-8.
  std::string text;
  for (int k = 0; k < 10; ++k) text += "\xe5\xf9\xe5 \xf0\xe0\xe7 ";
  request.text = text;
  try {
    yo::CheckText(request, platform::OutletReporter());
    FAIL() << "no refusal";
  } catch (const yo::Error& error) {
    EXPECT_EQ(std::string(error.what()).rfind("The text - is not UTF-8: ", 0), 0u) << error.what();
  }
  EXPECT_TRUE(Listing(PrivateTemp()).empty());
}

TEST_F(LibraryTest, AMisplacedYoIsAHitOfItsOwnWithItsCountOutsideTheHitsFile) {
  yo::CheckRequest request = Request(yo::Reading::kPlain);
  request.textPath = Path("t.txt");
  request.text = "Ёлка, ёлка и Ёлка. Мёд ещё мед.\n";  // ё in the wrong place: none here
  request.findMisplacedYo = true;
  EXPECT_TRUE(yo::CheckText(request, platform::OutletReporter()).misplacedYoLines.empty());
  Write("kelmora_forms_e.txt", FileOfLines({"берёза, берёза"}));
  request.text = "Бёрёза бёрёза Бёрёза\n";
  const yo::CheckResult result = yo::CheckText(request, platform::OutletReporter());
  EXPECT_TRUE(result.hitLines.empty());
  ASSERT_EQ(result.hits.size(), 2u);
  EXPECT_TRUE(result.hits[0].misplacedYo);
  EXPECT_EQ(Utf8(result.hits[0].yoWord) + " " + std::to_string(result.hits[0].count), "берёза 1");
  EXPECT_EQ(Utf8(result.hits[1].yoWord) + " " + std::to_string(result.hits[1].count), "Берёза 2");
}

TEST_F(LibraryTest, EachHitHasItsCountAndItsHitsFileLine) {
  yo::CheckRequest request = Request(yo::Reading::kPlain);
  request.textPath = Path("t.txt");
  std::string text;
  for (int k = 0; k < 1000; ++k) text += "еще ";
  request.text = text;
  const yo::CheckResult result = yo::CheckText(request, platform::OutletReporter());
  ASSERT_EQ(result.hits.size(), 1u);
  EXPECT_EQ(result.hits[0].count, 1000u);
  ASSERT_EQ(result.hitLines.size(), 1u);
  EXPECT_EQ(Utf8(result.hitLines[0]), ListLine("еще", "1000") + ": ещё, ещё");
}

}  // namespace
