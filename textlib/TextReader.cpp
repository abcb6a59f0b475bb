#include "textlib/TextReader.h"

#include "textlib/CorpusLines.h"
#include "textlib/LineAhead.h"

namespace textlib {

struct TextReader::Parts {
  Parts(const std::string& path, yo::Reporter& reporter, const std::string& encoding)
      : source(LineAhead::OpenText(path, encoding)), listener(reporter), lines(*source, listener, {}) {}
  std::unique_ptr<LineAhead> source;  // reads and decodes the lines ahead, on a second thread
  ReportingListener listener;
  CorpusLineReader lines;
};

TextReader::TextReader(const std::string& path, yo::Reporter& reporter, const std::string& encoding)
    : parts_(std::make_unique<Parts>(path, reporter, encoding)) {}

TextReader::~TextReader() = default;

void TextReader::Close() {
  parts_->lines.Stop();
  parts_->source->Close();
}

bool TextReader::NextTextLine(std::u16string& line, int32_t& bracketDepth) {
  return parts_->lines.NextTextLine(line, bracketDepth);
}

int64_t TextReader::LineNumber() const { return parts_->lines.LineNumber(); }
int64_t TextReader::LineOffset() const { return parts_->lines.LineOffset(); }
const std::u16string& TextReader::TextId() const { return parts_->lines.TextId(); }

}  // namespace textlib
