#include "textlib/Tokenizer.h"

#include <memory>
#include <string>

#include "textlib/Chars.h"
#include "textlib/CorpusLines.h"
#include "textlib/LineAhead.h"
#include "textlib/MarkupMachine.h"
#include "yo/Translate.h"

namespace textlib {

// The lines of the text read ahead, their reader by the line rules, the mark-up machine
// over them, and where their messages go.
struct TokenizerState {
  TokenizerState(const std::string& path, yo::Reporter& reporter, const std::string& encoding)
      : source(LineAhead::OpenText(path, encoding)),
        listener(reporter),
        lines(*source, listener, {}),
        machine(lines, listener) {}
  std::unique_ptr<LineAhead> source;
  ReportingListener listener;
  CorpusLineReader lines;
  MarkupMachine machine;
};

Tokenizer::Tokenizer(const std::string& path, yo::Reporter& reporter, const std::string& encoding)
    : state_(std::make_unique<TokenizerState>(path, reporter, encoding)) {}

Tokenizer::~Tokenizer() = default;

void Tokenizer::Close() {
  state_->lines.Stop();
  state_->source->Close();
}

int32_t Tokenizer::BracketDepth() const { return state_->machine.State().bracketDepth; }

int64_t Tokenizer::LineOffset() const { return state_->lines.LineOffset(); }

TokenizerTally Tokenizer::Tally() const { return state_->machine.Tally(); }

Tokenizer::Place Tokenizer::TokenPlace() const { return state_->machine.LastTokenPlace(); }

void Tokenizer::NextToken(std::u16string& token) { state_->machine.NextToken(token); }

void SplitToken(std::u16string& token, std::u16string& lemma, std::u16string& extra, yo::Reporter& reporter) {
  lemma.clear();
  extra.clear();
  if (token.empty()) return;

  const bool wrapped = token.size() >= 2 && token.front() == kWrapOpen && token.back() == kWrapClose;
  if (wrapped) token = token.substr(1, token.size() - 2);

  const std::size_t extraMark = token.find(kExtraMark);
  if (extraMark != std::u16string::npos) {
    extra.assign(token, extraMark + 1, std::u16string::npos);
    token.resize(extraMark);
  }

  const std::size_t lemmaOpen = token.find(kLemmaOpen);
  if (lemmaOpen != std::u16string::npos) {
    if (token.back() == kLemmaClose) {
      lemma.assign(token, lemmaOpen + 1, token.size() - 1 - (lemmaOpen + 1));
    } else {
      reporter.Message(yo::Format(yo::Tr(u"Warning - illformed token: #{1}#"), token), "illformed token");
    }
    token.resize(lemmaOpen);
  }

  if (wrapped) {
    token = kWrapOpen + token + kWrapClose;
    lemma = kWrapOpen + lemma + kWrapClose;
  }
}

}  // namespace textlib
