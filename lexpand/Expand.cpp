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

bool EndsWith(std::u16string_view text, std::u16string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

std::u16string_view Chop(std::u16string_view text, std::size_t count) {
  return text.substr(0, text.size() - count);
}

// Writes the work lines of one dictionary line, reusing its buffers between lines.
class EntryExpander {
 public:
  explicit EntryExpander(platform::Utf8LineWriter& out) : out_(out) {}

  void Expand(std::u16string_view line) {
    std::size_t pos = 1;
    TakeLemma(line, pos, lemma_);
    while (pos <= line.size()) {
      TakeField(line, pos, form_);
      HandleForm(line, pos);
    }
  }

 private:
  void HandleForm(std::u16string_view line, std::size_t& pos) {
    if (form_.empty()) {
      platform::ShowMessage(u"Lemma " + lemma_ +
                            u" has consecutive commas — is something missing between them?");
      return;
    }
    if (form_ == u"-") return;  // a missing form
    if (form_.front() == u'-') {
      HandleEnding(line, pos);
      return;
    }
    Write(form_);
  }

  // The ending is form_ without its hyphen; only five lemma patterns know a stem for it.
  void HandleEnding(std::u16string_view line, std::size_t& pos) {
    const std::u16string_view lemma(lemma_);
    const std::u16string_view ending = std::u16string_view(form_).substr(1);
    if (EndsWith(lemma, u"толочь")) {
      Write(Chop(lemma, 3), ending);
    } else if (EndsWith(lemma, u"толочься")) {
      Write(Chop(lemma, 5), ending);
    } else if (lemma == u"искренний") {
      Write(u"и'скре", ending);
    } else if (EndsWith(lemma, u"ехаться")) {
      const std::u16string_view stem = Chop(lemma, 7);
      Write(stem, u"е'дься");
      // The imperative plural must come next; it is consumed here either way.
      TakeField(line, pos, form_);
      if (form_ == u"-ся")
        Write(stem, u"е'дьтесь");
      else
        platform::ShowMessage(u"Unexpected form of " + lemma_ + u" after -ся: " + form_);
    } else if (lemma == u"развесёлый") {
      Write(u"развесела'");
    } else {
      // No rule covers this ending: keep it visible as lemma*ending.
      Write(lemma, u"*", form_);
    }
  }

  // Writes the concatenated form pieces, ", " and the lemma.
  template <typename... Pieces>
  void Write(const Pieces&... pieces) {
    work_.clear();
    (work_.append(std::u16string_view(pieces)), ...);
    work_ += u", ";
    work_ += lemma_;
    out_.WriteLine(work_);
  }

  platform::Utf8LineWriter& out_;
  std::u16string lemma_;
  std::u16string form_;
  std::u16string work_;
};

}  // namespace

void TakeLemma(std::u16string_view line, std::size_t& pos, std::u16string& lemma) {
  if (!TakeUpTo(u'#', line, pos, lemma)) lemma.clear();
}

void TakeField(std::u16string_view line, std::size_t& pos, std::u16string& field) {
  TakeUpTo(u',', line, pos, field);
}

void ExpandDictionary(const std::string& path) {
  // The dictionary is opened first, so a dictionary that cannot be read leaves the work file as it was.
  platform::ByteLineReader dictionary(path, platform::LineRules::Dictionary);
  platform::Utf8LineWriter workFile(kExpandedWorkFile, platform::WriteMode::Replace);
  EntryExpander expander(workFile);
  std::string bytes;
  std::u16string line;
  while (dictionary.ReadLine(bytes)) {
    line.clear();
    platform::AppendUtf8AsUtf16(bytes, line);
    expander.Expand(line);
  }
  dictionary.Close();
  workFile.Commit();
}

}  // namespace lexpand
