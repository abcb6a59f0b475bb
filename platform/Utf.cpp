#include "platform/Utf.h"

#include <unicode/ustring.h>

#include <limits>

#include "platform/Errors.h"

namespace platform {
namespace {
constexpr UChar32 kReplacement = 0xFFFD;

// ICU takes int32_t lengths; larger pieces are converted in slices cut at a
// character boundary so that no sequence is split.
constexpr std::size_t kSlice = std::size_t{1} << 30;
constexpr std::size_t kSlice16 = std::size_t{1} << 28;  // times 3 bytes still fits int32_t

std::size_t Utf8Boundary(std::string_view bytes, std::size_t at) {
  // Step back over continuation bytes (at most 3) so the slice ends before a lead byte.
  std::size_t cut = at;
  for (int i = 0; i < 3 && cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80; ++i)
    --cut;
  return cut == 0 ? at : cut;
}

// ICU's conversion with U+FFFD for each unpaired surrogate, for pieces of any size.
void AppendUtf16AsUtf8ByIcu(std::u16string_view text, std::string& out) {
  while (!text.empty()) {
    std::size_t take = text.size();
    if (take > kSlice16) {
      take = kSlice16;
      if (take > 0 && (text[take - 1] & 0xFC00) == 0xD800) --take;  // keep a pair together
    }
    const std::size_t start = out.size();
    out.resize(start + take * 3);  // one UTF-16 unit never needs more than 3 bytes
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8WithSub(out.data() + start, static_cast<int32_t>(take * 3), &length, text.data(),
                       static_cast<int32_t>(take), kReplacement, nullptr, &status);
    if (U_FAILURE(status)) throw RunError(std::string("UTF-16 conversion failed: ") + u_errorName(status));
    out.resize(start + static_cast<std::size_t>(length));
    text.remove_prefix(take);
  }
}

}  // namespace

void AppendUtf8AsUtf16(std::string_view bytes, std::u16string& out) {
  while (!bytes.empty()) {
    std::size_t take = bytes.size();
    if (take > kSlice) take = Utf8Boundary(bytes, kSlice);
    const std::size_t start = out.size();
    // A UTF-8 byte never gives more than one UTF-16 unit.
    out.resize(start + take);
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(out.data() + start, static_cast<int32_t>(take), &length, bytes.data(),
                         static_cast<int32_t>(take), kReplacement, nullptr, &status);
    if (U_FAILURE(status)) throw RunError(std::string("UTF-8 conversion failed: ") + u_errorName(status));
    out.resize(start + static_cast<std::size_t>(length));
    bytes.remove_prefix(take);
  }
}

std::u16string Utf8ToUtf16(std::string_view bytes) {
  std::u16string out;
  AppendUtf8AsUtf16(bytes, out);
  return out;
}

// Every unit but a surrogate is encoded here directly, and so is a well-formed surrogate
// pair: for the short words of the work files this is much cheaper than a call into ICU.
// Other surrogates go to ICU a run at a time; whether a surrogate is paired depends only
// on its neighbours in the run, so the result is exactly ICU's for the whole text.
void AppendUtf16AsUtf8(std::u16string_view text, std::string& out) {
  const std::size_t n = text.size();
  std::size_t start = out.size();
  out.resize(start + n * 3);  // one UTF-16 unit never needs more than 3 bytes
  char* d = out.data() + start;
  std::size_t i = 0;
  while (i < n) {
    const char32_t u = text[i];
    if (u < 0x80) {
      *d++ = static_cast<char>(u);
      ++i;
    } else if (u < 0x800) {
      *d++ = static_cast<char>(0xC0 | (u >> 6));
      *d++ = static_cast<char>(0x80 | (u & 0x3F));
      ++i;
    } else if (u < 0xD800 || u > 0xDFFF) {
      *d++ = static_cast<char>(0xE0 | (u >> 12));
      *d++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      *d++ = static_cast<char>(0x80 | (u & 0x3F));
      ++i;
    } else if (u <= 0xDBFF && i + 1 < n && (text[i + 1] & 0xFC00) == 0xDC00) {
      const char32_t cp = 0x10000 + ((u - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      *d++ = static_cast<char>(0xF0 | (cp >> 18));
      *d++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      *d++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      *d++ = static_cast<char>(0x80 | (cp & 0x3F));
      i += 2;
    } else {
      std::size_t j = i + 1;
      while (j < n && (text[j] & 0xF800) == 0xD800) ++j;
      out.resize(static_cast<std::size_t>(d - out.data()));
      AppendUtf16AsUtf8ByIcu(text.substr(i, j - i), out);
      start = out.size();
      out.resize(start + (n - j) * 3);
      d = out.data() + start;
      i = j;
    }
  }
  out.resize(static_cast<std::size_t>(d - out.data()));
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  AppendUtf16AsUtf8(text, out);
  return out;
}

}  // namespace platform
