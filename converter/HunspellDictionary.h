#pragma once
// A hunspell dictionary (a ".dic" file and the ".aff" file beside it) read as a dictionary
// of lemmas and forms: each stem becomes the line "stem#form,form,...", the stem itself
// first among its forms, then every form its affix flags generate, each once.
#include <memory>
#include <string>

namespace converter {

// True when path names a hunspell dictionary: it ends in ".dic".
bool IsHunspellDictionary(const std::string& path);

// The path of the affix file that belongs to the dictionary at dicPath.
std::string AffixFilePath(const std::string& dicPath);

class HunspellDictionary {
 public:
  // Reads the affix file and opens the dictionary. Both are in the encoding the affix
  // file's SET line names, or in encoding when it is not empty (a name ICU knows). Throws
  // platform::RunError when the affix file is missing or faulty (naming file and line),
  // platform::IoError when a file cannot be read.
  explicit HunspellDictionary(const std::string& dicPath, const std::string& encoding = {});
  ~HunspellDictionary();
  HunspellDictionary(const HunspellDictionary&) = delete;
  HunspellDictionary& operator=(const HunspellDictionary&) = delete;

  // The next lemmas-and-forms line (UTF-8, no line end); false after the last one.
  // Streams: a batch of a few thousand lines of the dictionary is held at a time, their
  // affixes expanded on all cores. Stems that give no form the
  // format can carry (forms with "," or "#", or starting with "-", are left out) give no
  // line. Throws platform::RunError naming the file and line of a line that is not valid
  // in the dictionary's encoding or whose flags do not fit the affix file.
  bool NextEntry(std::string& line);
  void Close();  // throws platform::IoError when the close fails

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace converter
