// Two arbitrary UTF-16 texts: the order of their sort keys never contradicts Compare.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "collation/Collation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = [] {
    fuzz::SilenceMessages();
    collation::StartCollation();
    return true;
  }();
  (void)started;
  if (size < 1) return 0;
  const int level = data[0] % 4;
  const auto s = static_cast<collation::Sensitivity>(level);
  const std::u16string all = fuzz::Utf16FromBytes(data + 1, size - 1);
  const std::size_t cut = all.find(u'\uFFFF');
  const std::u16string a = all.substr(0, cut);
  const std::u16string b = cut == std::u16string::npos ? std::u16string() : all.substr(cut + 1);
  static collation::KeyBuilder* builders[4] = {};
  if (!builders[level]) builders[level] = new collation::KeyBuilder(s);
  std::string ka, kb;
  builders[level]->AppendKey(a, ka);
  builders[level]->AppendKey(b, kb);
  const int byKey = (ka > kb) - (ka < kb);
  if (byKey != collation::Compare(a, b, s)) std::abort();
  if (collation::Compare(a, b, s) != -collation::Compare(b, a, s)) std::abort();
  return 0;
}
