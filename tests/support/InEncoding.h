#pragma once
// Test texts in other encodings, made by ICU's one-call conversion (not by the converters
// the programs read through), so that a fixture does not depend on the code it tests.
#include <unicode/ucnv.h>

#include <stdexcept>
#include <string>

namespace test_support {

// utf8 converted to encoding. "UTF-16" gives ICU's big-endian bytes after a mark;
// "UTF-16LE" and "UTF-16BE" give the bare code units.
inline std::string InEncoding(const std::string& utf8, const char* encoding) {
  UErrorCode status = U_ZERO_ERROR;
  const auto length = static_cast<int32_t>(utf8.size());
  const int32_t needed = ucnv_convert(encoding, "UTF-8", nullptr, 0, utf8.data(), length, &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) throw std::runtime_error(u_errorName(status));
  std::string bytes(static_cast<std::size_t>(needed), '\0');
  status = U_ZERO_ERROR;
  ucnv_convert(encoding, "UTF-8", bytes.data(), needed, utf8.data(), length, &status);
  if (U_FAILURE(status)) throw std::runtime_error(u_errorName(status));
  return bytes;
}

}  // namespace test_support
