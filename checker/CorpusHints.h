#pragma once
// The hint of the corpus reading: a text that is not in the annotated-corpus format can
// lose most of its words to mark-up characters it uses as plain punctuation ("[" opens a
// deletion, "©" a non-lexical span) or halt the check ("«" without "»" on its line). The
// reading's own messages say little of this, so after them the check tells the user what
// happened, from which line, and how to ask for the plain reading. A text whose mark-up
// was read as intended gets no hint.
#include <string>
#include <string_view>

#include "textlib/Tokenizer.h"

namespace checker {

// From this share of the text's characters passed over (in deletions, or in words of
// non-lexical spans) on, the mark-up is taken to have hidden "a large part" of the text.
inline constexpr double kLargeHiddenShare = 0.20;

// The hint for a corpus reading that read as the tally says, halted or not; empty when
// there is nothing to tell. plainReading names how the user asks for the plain reading
// ("--plain", or the window's check box).
std::u16string CorpusReadingHint(const textlib::TokenizerTally& tally, bool halted, std::u16string_view plainReading);

}  // namespace checker
