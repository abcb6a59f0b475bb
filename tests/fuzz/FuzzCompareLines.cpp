// Two arbitrary work lines: wherever the order of work lines (CompareLines, the reference
// comparison) tells them apart, the byte order of their sort keys (the keys the work file
// is sorted by) has the same sign; and that order is antisymmetric.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "collation/Collation.h"
#include "converter/LineSortKey.h"
#include "tests/converter/LineOrder.h"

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
  const int r = converter_test::CompareLines(a, b, collation::Sensitivity::kFull);
  if (r < -1 || r > 1) std::abort();
  if (converter_test::CompareLines(b, a, collation::Sensitivity::kFull) != -r) std::abort();
  if (r == 0) return 0;
  std::string ka, kb;
  converter::AppendLineSortKey(*builder, a, ka);
  converter::AppendLineSortKey(*builder, b, kb);
  const int byKey = (ka > kb) - (ka < kb);
  if (byKey != r) std::abort();
  return 0;
}
