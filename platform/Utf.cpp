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

void AppendUtf16AsUtf8(std::u16string_view text, std::string& out) {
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

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  AppendUtf16AsUtf8(text, out);
  return out;
}

}  // namespace platform
