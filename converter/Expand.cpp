#include "converter/Expand.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <string>
#include <string_view>
#include <unordered_set>

#include "converter/HunspellDictionary.h"
#include "converter/YoDictionary.h"
#include "platform/LineReader.h"
#include "platform/LineWriter.h"
#include "platform/Utf.h"

namespace converter {
namespace {

// The expansion works on the line's UTF-8 bytes, once they are valid: "#", "," and "-"
// are ASCII, so the line is cut exactly where its decoded text would be, and a suffix of
// the text is a suffix of its bytes.
bool EndsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// text without its last count letters, all of two bytes (Cyrillic) in the stems cut here.
std::string_view ChopLetters(std::string_view text, std::size_t count) {
  return text.substr(0, text.size() - 2 * count);
}

// The piece of line from byte pos up to the next separator, or to the end of the line
// (empty when pos is past it); pos moves just past that separator, or to the end. Tells
// whether the separator was there. Nothing is trimmed.
bool TakeUpTo(char separator, std::string_view line, std::size_t& pos, std::string_view& piece) {
  if (pos >= line.size()) {
    piece = std::string_view();
    pos = line.size();
    return false;
  }
  const std::size_t at = line.find(separator, pos);
  if (at == std::string_view::npos) {
    piece = line.substr(pos);
    pos = line.size();
    return false;
  }
  piece = line.substr(pos, at - pos);
  pos = at + 1;
  return true;
}

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

// A form as the forms list holds it: without the blanks around it.
std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Writes the work lines of one dictionary line, reusing its buffers between lines.
class EntryExpander {
 public:
  EntryExpander(platform::Utf8LineWriter& out, yo::Reporter& reporter, const YoWords* yoWords)
      : out_(out), reporter_(reporter), yoWords_(yoWords) {}

  std::size_t Entries() const { return entries_; }

  // The work lines of the ё-dictionaries' words that no dictionary line gave as a form.
  void WriteYoWordsNotGiven() {
    if (yoWords_ == nullptr) return;
    for (const std::string_view word : yoWords_->Words()) {
      if (given_.count(word)) continue;
      work_.assign(word);
      work_ += ", ";
      work_ += word;
      out_.WriteUtf8Line(work_);
    }
  }

  // line: valid UTF-8.
  void Expand(std::string_view line) {
    std::size_t pos = 0;
    if (!TakeUpTo('#', line, pos, lemma_)) return;  // no lemma: nothing to expand
    ++entries_;
    while (pos < line.size()) {
      TakeUpTo(',', line, pos, form_);
      HandleForm(line, pos);
    }
  }

 private:
  void HandleForm(std::string_view line, std::size_t& pos) {
    if (form_.empty()) {
      reporter_.Message(u"Lemma " + platform::Utf8ToUtf16(lemma_) +
                            u" has consecutive commas — is something missing between them?",
                        "consecutive commas");
      return;
    }
    if (form_ == "-") return;  // a missing form
    if (form_.front() == '-') {
      HandleEnding(line, pos);
      return;
    }
    Write(form_);
  }

  // A form given as an ending ("-ку") is joined to a stem that the converter knows only
  // for a few lemmas; the tests are made on the lemma, in this order, and the first that
  // holds applies. An apostrophe after a vowel is the dictionary's stress mark; the texts
  // written here carry it as the dictionary would.
  //   ends in "толочь"     истолочь and its kin give their endings after "тол": the stem
  //                        is the lemma less "очь" (-ку: истолку, -чёшь: истолчёшь).
  //   ends in "толочься"   the same for the reflexive verbs, less "очься" (-кусь: истолкусь).
  //   is "искренний"       its short forms follow the stressed stem "и'скре"
  //                        (-нен: и'скренен, -нна: и'скренна).
  //   ends in "ехаться"    съехаться and its kin list their two imperatives as endings,
  //                        the second as "-ся". Both are written whole from the stem
  //                        before "ехаться", stressed: съе'дься, then, for the "-ся",
  //                        съе'дьтесь. The text of the first ending is not used; the form
  //                        after it is taken here, and anything but "-ся" is reported.
  //   is "развесёлый"      every ending stands for its one short form, written whole:
  //                        развесела' (the same line may come more than once; the forms
  //                        list keeps one).
  //   any other lemma      no stem is known: the line keeps lemma, "*" and the form with its
  //                        hyphen ("мыть*-ся"), for an editor to see in the lists.
  void HandleEnding(std::string_view line, std::size_t& pos) {
    const std::string_view lemma = lemma_;
    const std::string_view ending = form_.substr(1);
    if (EndsWith(lemma, "толочь")) {
      Write(ChopLetters(lemma, 3), ending);
    } else if (EndsWith(lemma, "толочься")) {
      Write(ChopLetters(lemma, 5), ending);
    } else if (lemma == "искренний") {
      Write("и'скре", ending);
    } else if (EndsWith(lemma, "ехаться")) {
      const std::string_view stem = ChopLetters(lemma, 7);
      Write(stem, "е'дься");
      // The second imperative must come next; it is taken here either way.
      TakeUpTo(',', line, pos, form_);
      if (form_ == "-ся")
        Write(stem, "е'дьтесь");
      else
        reporter_.Message(u"Unexpected form of " + platform::Utf8ToUtf16(lemma_) + u" after -ся: " +
                              platform::Utf8ToUtf16(form_),
                          "form after -ся");
    } else if (lemma == "развесёлый") {
      Write("развесела'");
    } else {
      Write(lemma, "*", form_);
    }
  }

  // Writes the concatenated form pieces, ", " and the lemma.
  template <typename... Pieces>
  void Write(const Pieces&... pieces) {
    work_.clear();
    (work_.append(std::string_view(pieces)), ...);
    if (yoWords_ != nullptr) NoteGiven(TrimBlanks(work_));
    work_ += ", ";
    work_ += lemma_;
    out_.WriteUtf8Line(work_);
  }

  void NoteGiven(std::string_view form) {
    if (!HasYoLetter(form)) return;  // every word of a ё-dictionary has one
    const std::string_view word = yoWords_->Find(form);
    if (!word.empty()) given_.insert(word);
  }

  platform::Utf8LineWriter& out_;
  yo::Reporter& reporter_;
  const YoWords* yoWords_;
  std::unordered_set<std::string_view> given_;  // the ё-dictionaries' words given as forms
  std::size_t entries_ = 0;
  std::string_view lemma_;
  std::string_view form_;
  std::string work_;
};

}  // namespace

std::size_t ExpandDictionary(const std::string& dictionaryPath, const std::string& workFilePath, yo::Reporter& reporter,
                             const std::string& encoding, const YoWords* yoWords) {
  if (IsHunspellDictionary(dictionaryPath)) {
    // Its affix file is read and the dictionary opened before the work file is touched.
    HunspellDictionary dictionary(dictionaryPath, encoding);
    platform::Utf8LineWriter workFile(workFilePath, platform::WriteMode::CreateAnew);
    workFile.WriteBehind();
    EntryExpander expander(workFile, reporter, yoWords);
    std::string entry;
    reporter.BeginStage(yo::Stage::Reading, 0);  // its size in entries is not known
    while (dictionary.NextEntry(entry)) {
      reporter.CheckCancel();
      expander.Expand(entry);
    }
    dictionary.Close();
    expander.WriteYoWordsNotGiven();
    workFile.Commit();
    return expander.Entries();
  }
  // The dictionary is opened first, so a dictionary that cannot be read leaves the work file as it was.
  platform::ByteLineReader dictionary(dictionaryPath, platform::LineRules::Dictionary, encoding);
  platform::Utf8LineWriter workFile(workFilePath, platform::WriteMode::CreateAnew);
  workFile.WriteBehind();
  EntryExpander expander(workFile, reporter, yoWords);
  std::string_view bytes;
  std::string repaired;
  std::error_code ignored;  // the size only scales the progress bar
  reporter.BeginStage(yo::Stage::Reading, std::filesystem::file_size(dictionaryPath, ignored));
  uint64_t read = 0;
  while (dictionary.ReadLineView(bytes)) {
    reporter.CheckCancel();
    // Each line as decoding and encoding again gives it: invalid sequences become U+FFFD.
    expander.Expand(platform::AsValidUtf8(bytes, repaired));
    read += bytes.size() + 1;
    reporter.SetDone(read);
  }
  dictionary.Close();
  expander.WriteYoWordsNotGiven();
  workFile.Commit();
  return expander.Entries();
}

}  // namespace converter
