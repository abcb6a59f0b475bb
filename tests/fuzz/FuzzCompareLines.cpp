// Two arbitrary work lines: wherever CompareLines gives a non-zero result, the byte order
// of their sort keys (the keys the forms list is sorted by) has the same sign; and
// CompareLines is antisymmetric.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "collation/Collation.h"
#include "lexpand/LineSort.h"
#include "lexpand/FormsList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static collation::KeyBuilder* builder = [] {
    fuzz::SilenceMessages();
    collation::StartCollation();
    return new collation::KeyBuilder(collation::Sensitivity::kFull);
  }();
  const std::u16string all = fuzz::Utf16FromBytes(data, size);
  const std::size_t cut = all.find(u'\uFFFF');
  const std::u16string a = all.substr(0, cut);
  const std::u16string b = cut == std::u16string::npos ? std::u16string() : all.substr(cut + 1);
  const int r = lexpand::CompareLines(a, b, collation::Sensitivity::kFull);
  if (r < -1 || r > 1) std::abort();
  if (lexpand::CompareLines(b, a, collation::Sensitivity::kFull) != -r) std::abort();
  if (r == 0) return 0;
  std::string ka, kb;
  lexpand::AppendLineSortKey(*builder, a, ka);
  lexpand::AppendLineSortKey(*builder, b, kb);
  const int byKey = (ka > kb) - (ka < kb);
  if (byKey != r) std::abort();
  return 0;
}
