// Two arbitrary UTF-16 texts: the order of their sort keys never contradicts SortCompare.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "collation/Sort.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = [] {
    fuzz::SilenceMessages();
    Sort::StartCollation();
    return true;
  }();
  (void)started;
  if (size < 1) return 0;
  const Sort::Sensitivity s = data[0] % 4;
  const std::u16string all = fuzz::Utf16FromBytes(data + 1, size - 1);
  const std::size_t cut = all.find(u'\uFFFF');
  const std::u16string a = all.substr(0, cut);
  const std::u16string b = cut == std::u16string::npos ? std::u16string() : all.substr(cut + 1);
  static Sort::SortKeyBuilder* builders[4] = {};
  if (!builders[s]) builders[s] = new Sort::SortKeyBuilder(s);
  std::string ka, kb;
  builders[s]->AppendKey(a, ka);
  builders[s]->AppendKey(b, kb);
  const int byKey = (ka > kb) - (ka < kb);
  if (byKey != Sort::SortCompare(a, b, s)) std::abort();
  if (Sort::SortCompare(a, b, s) != -Sort::SortCompare(b, a, s)) std::abort();
  return 0;
}
