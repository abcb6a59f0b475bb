#include "Fixtures.h"

#include "WindowTestSupport.h"
#include "platform/Utf.h"

namespace windows_test {

std::string WordListLine(const std::u16string& word, int count) {
  std::u16string line = word;
  line.resize(32, u' ');
  const std::u16string number = platform::U16(std::to_string(count));
  line += std::u16string(8 - number.size(), u' ') + number;
  return platform::Utf16ToUtf8(line);
}

std::string ExpectedHits(const std::string& baseName) {
  const std::string yoLine1 = *kYoList.begin();
  const std::string yoLine2 = *(kYoList.begin() + 1);
  // Sorted at the finest sensitivity: lower case before upper case, then the letters.
  return Utf8File({"Words in " + baseName + " with near-homographs in “ё”", "",
                   WordListLine(u"елка", 1) + ": " + yoLine1, WordListLine(u"Елка", 1) + ": " + yoLine1,
                   WordListLine(u"елки", 1) + ": " + yoLine2});
}

}  // namespace windows_test
