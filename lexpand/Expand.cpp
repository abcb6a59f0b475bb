#include "lexpand/Expand.h"

#include "platform/LineReader.h"
#include "platform/LineWriter.h"
#include "platform/Messages.h"
#include "platform/Utf.h"

namespace lexpand {
namespace {

// Shared shape of TakeLemma and TakeField; found reports whether the separator was there.
bool TakeUpTo(char16_t separator, std::u16string_view line, std::size_t& pos,
              std::u16string& piece) {
  const std::size_t start = pos == 0 ? 0 : pos - 1;  // 0-based index of pos
  piece.clear();
  if (start >= line.size()) {
    pos = line.size() + 1;
    return false;
  }
  const std::size_t at = line.find(separator, start);
  if (at == std::u16string_view::npos) {
    piece.assign(line.substr(start));
    pos = line.size() + 1;
    return false;
  }
  piece.assign(line.substr(start, at - start));
  pos = at + 2;  // 1-based position just after the separator
  return true;
}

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

// As TakeUpTo on the decoded line, with pos counting bytes from 0.
bool TakeBytesUpTo(char separator, std::string_view line, std::size_t& pos, std::string_view& piece) {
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

// Writes the work lines of one dictionary line, reusing its buffers between lines.
class EntryExpander {
 public:
  explicit EntryExpander(platform::Utf8LineWriter& out) : out_(out) {}

  // line: valid UTF-8.
  void Expand(std::string_view line) {
    std::size_t pos = 0;
    if (!TakeBytesUpTo('#', line, pos, lemma_)) return;  // no lemma: nothing to expand
    while (pos < line.size()) {
      TakeBytesUpTo(',', line, pos, form_);
      HandleForm(line, pos);
    }
  }

 private:
  void HandleForm(std::string_view line, std::size_t& pos) {
    if (form_.empty()) {
      platform::ShowMessage(u"Lemma " + platform::Utf8ToUtf16(lemma_) +
                            u" has consecutive commas — is something missing between them?");
      return;
    }
    if (form_ == "-") return;  // a missing form
    if (form_.front() == '-') {
      HandleEnding(line, pos);
      return;
    }
    Write(form_);
  }

  // The ending is form_ without its hyphen; only five lemma patterns know a stem for it.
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
      // The imperative plural must come next; it is consumed here either way.
      TakeBytesUpTo(',', line, pos, form_);
      if (form_ == "-ся")
        Write(stem, "е'дьтесь");
      else
        platform::ShowMessage(u"Unexpected form of " + platform::Utf8ToUtf16(lemma_) + u" after -ся: " +
                              platform::Utf8ToUtf16(form_));
    } else if (lemma == "развесёлый") {
      Write("развесела'");
    } else {
      // No rule covers this ending: keep it visible as lemma*ending.
      Write(lemma, "*", form_);
    }
  }

  // Writes the concatenated form pieces, ", " and the lemma.
  template <typename... Pieces>
  void Write(const Pieces&... pieces) {
    work_.clear();
    (work_.append(std::string_view(pieces)), ...);
    work_ += ", ";
    work_ += lemma_;
    out_.WriteUtf8Line(work_);
  }

  platform::Utf8LineWriter& out_;
  std::string_view lemma_;
  std::string_view form_;
  std::string work_;
};

}  // namespace

void TakeLemma(std::u16string_view line, std::size_t& pos, std::u16string& lemma) {
  if (!TakeUpTo(u'#', line, pos, lemma)) lemma.clear();
}

void TakeField(std::u16string_view line, std::size_t& pos, std::u16string& field) {
  TakeUpTo(u',', line, pos, field);
}

void ExpandDictionary(const std::string& dictionaryPath, const std::string& workFilePath) {
  // The dictionary is opened first, so a dictionary that cannot be read leaves the work file as it was.
  platform::ByteLineReader dictionary(dictionaryPath, platform::LineRules::Dictionary);
  platform::Utf8LineWriter workFile(workFilePath, platform::WriteMode::Replace);
  workFile.WriteBehind();
  EntryExpander expander(workFile);
  std::string_view bytes;
  std::string repaired;
  // Each line as decoding and encoding again gives it: invalid sequences become U+FFFD.
  while (dictionary.ReadLineView(bytes)) expander.Expand(platform::AsValidUtf8(bytes, repaired));
  dictionary.Close();
  workFile.Commit();
}

}  // namespace lexpand
