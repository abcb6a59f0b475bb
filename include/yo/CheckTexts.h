#pragma once
// Several texts checked at once: the ё-form list is read once and shared, the texts are
// checked on all cores, and what the caller is told comes as if they had been checked one
// after the other in the order given: each text's messages together, in that order, each
// text's own hits file as a check of it alone writes it. A text that fails does not stop
// the others.
#include <optional>
#include <string>
#include <vector>

#include "yo/Check.h"

namespace yo {

struct TextsRequest {
  std::vector<std::string> texts;  // as the user gave them
  // How each text is checked and where its list is; textPath is each text's own.
  CheckRequest each;
  // The hits file of all the texts together, their counts added up, if asked.
  std::optional<std::string> summary;
};

// What the run tells its caller about each text, in the order given, once the text and every
// text before it are done, and never before the ё-form list is read: if its reading fails,
// that is the run's one error, and no text is told.
class TextsReporter {
 public:
  virtual ~TextsReporter() = default;
  // The messages of the text as its check gave them, its failure (if it failed) last.
  virtual void TextDone(const std::string& text, const std::vector<std::string>& messages) = 0;
};

// Checks the texts and writes each one's hits file, and the summary (none when no text was
// checked: it would sum up nothing). Returns whether every text was checked. Raises the
// run's own errors as yo::Error: before any text is read, a summary file that exists, one
// whose folder cannot take it ("Cannot create <file>: <reason>", yo::IoError) or a ё-form
// list that cannot be opened; after, a failure to read the list (no text told) or to write
// the summary (every text told).
bool CheckTexts(const TextsRequest& request, TextsReporter& reporter);

}  // namespace yo
