#include "platform/Utf.h"

#include <unicode/ustring.h>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "platform/Errors.h"
#include "platform/Parallel.h"
#include "yo/Translate.h"

namespace platform {
namespace {
constexpr UChar32 kReplacement = 0xFFFD;

// ICU takes int32_t lengths; larger pieces are converted in slices cut at a
// character boundary so that no sequence is split.
constexpr std::size_t kSlice = std::size_t{1} << 30;
constexpr std::size_t kSlice16 = std::size_t{1} << 28;  // times 3 bytes still fits int32_t

// A slice ending before a lead byte, and never an empty one.
std::size_t Utf8Boundary(std::string_view bytes, std::size_t at) {
  const std::size_t cut = Utf8SequenceStart(bytes, at);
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
    if (U_FAILURE(status)) throw RunError(yo::Format(yo::Tr("UTF-16 conversion failed: {1}"), u_errorName(status)));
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
    if (U_FAILURE(status)) throw RunError(yo::Format(yo::Tr("UTF-8 conversion failed: {1}"), u_errorName(status)));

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

namespace {

// Below this many bytes per thread, starting a thread costs more than it saves.
constexpr std::size_t kMinBytesPerThread = 1 << 22;

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the well-formed sequence at p[i], or 0 if there is none: no overlong
// forms, no surrogates, nothing above U+10FFFF.
std::size_t SequenceAt(const unsigned char* p, std::size_t i, std::size_t n) {
  const unsigned char c = p[i];
  if (c < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // range of the second byte
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3;
    if (c == 0xE0) low = 0xA0;
    if (c == 0xED) high = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (n - i < length) return 0;
  if (p[i + 1] < low || p[i + 1] > high) return 0;
  for (std::size_t k = 2; k < length; ++k)
    if (!IsContinuation(p[i + k])) return 0;
  return length;
}

#ifdef __SSE2__
// Sixteen bytes of ASCII and two-byte sequences (the Cyrillic letters among them), which
// is nearly all of a Russian word list, checked at once: every byte from 0x80 up is a lead
// byte C2..DF followed by one continuation byte, or that continuation byte. pending tells
// whether the block before ended in a lead byte; it is updated.
bool IsAsciiOrTwoByteBlock(const unsigned char* p, unsigned& pending) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const unsigned high = static_cast<unsigned>(_mm_movemask_epi8(v));
  if (high == 0 && pending == 0) return true;
  // As signed bytes: continuation bytes are -128..-65, lead bytes C2..DF are -62..-33.
  const unsigned continuation = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(v, _mm_set1_epi8(-64))));
  const unsigned lead = static_cast<unsigned>(
      _mm_movemask_epi8(_mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(-63)), _mm_cmplt_epi8(v, _mm_set1_epi8(-32)))));
  if ((lead | continuation) != high) return false;
  if (continuation != (((lead << 1) | pending) & 0xFFFF)) return false;
  pending = lead >> 15;
  return true;
}
#endif

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 0;  // where the next sequence begins
  while (i < n) {
#ifdef __SSE2__
    // Blocks at once while they are simple; p[i - pending] is a lead byte whose
    // continuation is the first byte of the next block.
    unsigned pending = 0;
    std::size_t block = i;
    while (n - block >= 16 && IsAsciiOrTwoByteBlock(p + block, pending)) block += 16;
    i = block - pending;
    if (i >= n) break;
#endif
    // Sequence by sequence through the block that was not simple, or the tail.
    const std::size_t stop = std::min(n, i + 16);
    while (i < stop) {
      const std::size_t length = SequenceAt(p, i, n);
      if (length == 0) return false;
      i += length;
    }
  }
  return true;
}

bool IsValidUtf8InParallel(std::string_view bytes) {
  const unsigned parts = ThreadsFor(bytes.size(), kMinBytesPerThread);
  if (parts <= 1) return IsValidUtf8(bytes);
  // Pieces begin where a sequence may begin, so the text is valid exactly when each piece
  // is. After three continuation bytes in a row the next cannot continue a valid sequence.
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::vector<std::size_t> bounds(parts + 1, bytes.size());
  bounds[0] = 0;
  for (unsigned k = 1; k < parts; ++k) {
    std::size_t at = std::max(bounds[k - 1], bytes.size() * k / parts);
    for (int step = 0; step < 3 && at < bytes.size() && IsContinuation(p[at]); ++step) ++at;
    bounds[k] = at;
  }
  std::vector<char> valid(parts, 0);
  RunInParallel(parts, [&](unsigned k) {
    valid[k] = IsValidUtf8(bytes.substr(bounds[k], bounds[k + 1] - bounds[k])) ? 1 : 0;
  });
  return std::all_of(valid.begin(), valid.end(), [](char v) { return v != 0; });
}

std::size_t Utf8SequenceStart(std::string_view bytes, std::size_t at) {
  std::size_t cut = at;
  for (int i = 0; i < 3 && cut > 0 && cut < bytes.size() && IsContinuation(static_cast<unsigned char>(bytes[cut])); ++i)
    --cut;
  return cut;
}

std::string_view AsValidUtf8(std::string_view bytes, std::string& scratch) {
  if (IsValidUtf8(bytes)) return bytes;
  scratch = Utf16ToUtf8(Utf8ToUtf16(bytes));
  return scratch;
}

void AppendValidUtf8AsUtf16(std::string_view text, std::u16string& out) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  const std::size_t start = out.size();
  out.resize(start + n);  // never more units than bytes
  char16_t* to = out.data() + start;
  for (std::size_t i = 0; i < n;) {
    const unsigned c = p[i];
    if (c < 0x80) {
      *to++ = static_cast<char16_t>(c);
      i += 1;
    } else if (c < 0xE0) {
      *to++ = static_cast<char16_t>((c & 0x1F) << 6 | (p[i + 1] & 0x3F));
      i += 2;
    } else if (c < 0xF0) {
      *to++ = static_cast<char16_t>((c & 0x0F) << 12 | (p[i + 1] & 0x3F) << 6 | (p[i + 2] & 0x3F));
      i += 3;
    } else {
      const unsigned code = (c & 0x07) << 18 | (p[i + 1] & 0x3F) << 12 | (p[i + 2] & 0x3F) << 6 | (p[i + 3] & 0x3F);
      *to++ = static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
      *to++ = static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
      i += 4;
    }
  }
  out.resize(static_cast<std::size_t>(to - out.data()));
}

}  // namespace platform
