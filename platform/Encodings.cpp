#include "platform/Encodings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucsdet.h>
#include <unicode/utf8.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include "platform/Files.h"
#include "yo/Translate.h"

namespace platform {
namespace {

struct ConverterCloser {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

Converter OpenConverter(const std::string& name) {
  UErrorCode status = U_ZERO_ERROR;
  // An empty name would open the platform's default converter: never what was asked for.
  Converter converter(name.empty() ? nullptr : ucnv_open(name.c_str(), &status));
  if (!converter || U_FAILURE(status)) throw UnknownEncodingError(name);
  return converter;
}

// Every byte sequence the encoding does not map reads as U+FFFD. (ICU's own default puts
// U+001A for a byte that some encodings, Shift_JIS among them, do not map, which the
// dictionary's rules would take for the end of the file.)
void ReplacementToUnicode(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
                          UConverterCallbackReason reason, UErrorCode* status) {
  if (reason > UCNV_IRREGULAR) return;  // reset, close, clone: nothing to write
  static const UChar kReplacement[] = {0xFFFD};
  *status = U_ZERO_ERROR;
  ucnv_cbToUWriteUChars(args, kReplacement, 1, 0, status);
}

// A sample that starts with a UTF-16 mark is UTF-16 when the rest bears it out: whole
// code units (at the end of the file), and no unpaired surrogate.
bool LooksLikeUtf16AfterMark(std::string_view head, bool atEnd, bool littleEndian) {
  if (atEnd && head.size() % 2 != 0) return false;
  const std::size_t units = head.size() / 2;
  bool expectLow = false;
  for (std::size_t k = 1; k < units; ++k) {
    const auto lo = static_cast<unsigned char>(head[2 * k + (littleEndian ? 0 : 1)]);
    const auto hi = static_cast<unsigned char>(head[2 * k + (littleEndian ? 1 : 0)]);
    const unsigned unit = hi << 8 | lo;
    const bool low = (unit & 0xFC00) == 0xDC00;
    if (expectLow != low) return false;
    expectLow = (unit & 0xFC00) == 0xD800;
  }
  return !(atEnd && expectLow);
}

// Whether the encoding reads byte 0x0A as a line feed, as every ASCII-based one does (an
// EBCDIC one does not).
bool ReadsLfAsLineFeed(const char* encoding) {
  UErrorCode status = U_ZERO_ERROR;
  UChar out[4];
  const int32_t n = ucnv_convert("UTF-16LE", encoding, reinterpret_cast<char*>(out), sizeof out, "\n", 1, &status);
  return U_SUCCESS(status) && n == 2 && out[0] == 0x000A;
}

struct Detected {
  std::string name;
  int confidence = 0;
};

// ICU's charset detector's likeliest encoding of the sample, with its confidence; an empty
// name when it finds none. A sample with line feeds is not taken for EBCDIC, whose lines
// end otherwise (the detector proposes an EBCDIC encoding for short samples of
// punctuation-heavy lines).
Detected DetectedEncoding(std::string_view sample) {
  UErrorCode status = U_ZERO_ERROR;
  UCharsetDetector* detector = ucsdet_open(&status);
  if (U_FAILURE(status)) return {};
  Detected detected;
  ucsdet_setText(detector, sample.data(), static_cast<int32_t>(sample.size()), &status);
  int32_t count = 0;
  const UCharsetMatch** matches = ucsdet_detectAll(detector, &count, &status);
  const bool hasLineFeed = sample.find('\n') != std::string_view::npos;
  for (int32_t k = 0; U_SUCCESS(status) && matches != nullptr && k < count; ++k) {
    const char* found = ucsdet_getName(matches[k], &status);
    if (U_FAILURE(status) || found == nullptr || IsUtf8Name(found)) continue;
    if (hasLineFeed && !ReadsLfAsLineFeed(found)) continue;
    detected.name = found;
    detected.confidence = ucsdet_getConfidence(matches[k], &status);
    break;
  }
  ucsdet_close(detector);
  if (U_FAILURE(status)) return {};
  return detected;
}

std::string Decimal(std::size_t n) { return std::to_string(n); }

}  // namespace

UnknownEncodingError::UnknownEncodingError(const std::string& name)
    : RunError(yo::Format(yo::Tr("Unknown encoding \"{1}\": ICU has no converter by that name."), name)) {}

std::string CanonicalEncodingName(const std::string& name) {
  const Converter converter = OpenConverter(name);
  UErrorCode status = U_ZERO_ERROR;
  const char* canonical = ucnv_getName(converter.get(), &status);
  if (U_FAILURE(status) || canonical == nullptr) throw UnknownEncodingError(name);
  return canonical;
}

std::string CommonEncodingName(const std::string& name) {
  for (const char* standard : {"IANA", "MIME"}) {
    UErrorCode status = U_ZERO_ERROR;
    const char* common = ucnv_getStandardName(name.c_str(), standard, &status);
    if (U_SUCCESS(status) && common != nullptr) return common;
  }
  return name;
}

bool IsKnownEncoding(const std::string& name) {
  UErrorCode status = U_ZERO_ERROR;
  if (name.empty()) return false;
  Converter converter(ucnv_open(name.c_str(), &status));
  return converter && U_SUCCESS(status);
}

bool IsUtf8Name(const std::string& name) {
  UErrorCode status = U_ZERO_ERROR;
  if (name.empty()) return false;
  Converter converter(ucnv_open(name.c_str(), &status));
  return converter && U_SUCCESS(status) && ucnv_getType(converter.get()) == UCNV_UTF8;
}

EncodingGuess GuessEncoding(std::string_view head, bool atEnd) {
  EncodingGuess guess;
  if (head.size() > kSampleBytes) {
    head = head.substr(0, kSampleBytes);
    atEnd = false;
  }
  guess.sampleBytes = head.size();
  if (head.size() >= 2) {
    const bool le = head[0] == '\xFF' && head[1] == '\xFE';
    const bool be = head[0] == '\xFE' && head[1] == '\xFF';
    if ((le || be) && LooksLikeUtf16AfterMark(head, atEnd, le)) {
      guess.utf16Mark = true;
      guess.encoding = "UTF-16";
      return guess;
    }
  }
  // Ill-formed sequences as ICU counts them (each maximal bad piece once), leaving out a
  // sequence cut by the end of a sample that is not the whole file.
  const auto* bytes = reinterpret_cast<const uint8_t*>(head.data());
  const auto length = static_cast<int32_t>(head.size());
  std::size_t zerosEven = 0, zerosOdd = 0;
  for (int32_t i = 0; i < length;) {
    const int32_t start = i;
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    if (c < 0) {
      if (!atEnd && i == length && length - start < 4) break;
      ++guess.invalidUtf8;
    } else if (c == 0) {
      ++(start % 2 == 0 ? zerosEven : zerosOdd);
    } else if (c > 0x7F) {
      ++guess.validNonAscii;
    }
  }
  guess.zeroBytes = zerosEven + zerosOdd;
  constexpr std::size_t kAtLeast = 8;
  const bool manyZeros = guess.zeroBytes >= kAtLeast && guess.zeroBytes * 32 >= head.size();
  const bool zerosOneSide = manyZeros &&
                            (zerosEven * 16 >= guess.zeroBytes * 15 || zerosOdd * 16 >= guess.zeroBytes * 15);
  if (zerosOneSide) {
    guess.plainlyNotUtf8 = true;
    guess.utf16WithoutMark = true;
    // Zero high bytes of ASCII characters: at odd offsets in little-endian order.
    guess.encoding = zerosOdd > zerosEven ? "UTF-16LE" : "UTF-16BE";
    return guess;
  }
  if (guess.invalidUtf8 >= kAtLeast && guess.invalidUtf8 > guess.validNonAscii) {
    guess.plainlyNotUtf8 = true;
    const Detected detected = DetectedEncoding(head);
    guess.encoding = detected.name;
    guess.confidence = detected.confidence;
  }
  return guess;
}

std::string EncodingToRead(const std::string& path, const std::string& asked, const std::string& what,
                           const std::string& option, const std::string& name) {
  if (!asked.empty()) return IsUtf8Name(asked) ? std::string() : CanonicalEncodingName(asked);
  // Looked at by its name first: opening a named pipe would wait for its writer. A file
  // that cannot be opened is left to the reader, which reports it as it always has.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::string head(kSampleBytes, '\0');
  std::size_t got = 0;
  bool atEnd = false;
  while (got < head.size()) {
    const ssize_t n = ::read(fd, head.data() + got, head.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      ThrowIoError("read", path, error);
    }
    if (n == 0) {
      atEnd = true;
      break;
    }
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  head.resize(got);
  const EncodingGuess guess = GuessEncoding(head, atEnd);
  if (guess.utf16Mark) return guess.encoding;
  if (!guess.plainlyNotUtf8) return {};
  // The kind of file is named inside the sentence: the catalogue gives each kind its word.
  const std::string kind = what == "text"         ? yo::TrIn("file kind", "text")
                           : what == "dictionary" ? yo::TrIn("file kind", "dictionary")
                                                  : what;
  const std::string shown = name.empty() ? path : name;
  std::string message;
  if (guess.utf16WithoutMark) {
    message = yo::Format(yo::Tr("The {1} {2} is not UTF-8: {3} of its first {4} bytes are zero bytes, as in UTF-16 "
                                "without a byte-order mark. It looks like {5}: read it with {6} {5}."),
                         kind, shown, Decimal(guess.zeroBytes), Decimal(guess.sampleBytes), guess.encoding, option);
  } else if (guess.encoding.empty()) {
    message = yo::Format(yo::Tr("The {1} {2} is not UTF-8: its first {3} bytes hold {4} invalid UTF-8 sequences. "
                                "Give its encoding with {5} NAME."),
                         kind, shown, Decimal(guess.sampleBytes), Decimal(guess.invalidUtf8), option);
  } else {
    if (guess.confidence >= kSureConfidence)
      message = yo::Format(yo::Tr("The {1} {2} is not UTF-8: its first {3} bytes hold {4} invalid UTF-8 sequences. "
                                  "ICU's charset detector takes it for {5}: read it with {6} {5}."),
                           kind, shown, Decimal(guess.sampleBytes), Decimal(guess.invalidUtf8), guess.encoding, option);
    else
      message = yo::Format(yo::Tr("The {1} {2} is not UTF-8: its first {3} bytes hold {4} invalid UTF-8 sequences. "
                                  "ICU's charset detector takes it for {5}, but is not sure (confidence {7} of 100; "
                                  "check that the text reads right in it): read it with {6} {5}."),
                           kind, shown, Decimal(guess.sampleBytes), Decimal(guess.invalidUtf8), guess.encoding, option,
                           std::to_string(guess.confidence));
  }
  throw NotUtf8Error(message, guess.encoding);
}

struct Decoder::State {
  Converter source;
  Converter utf8;
  std::vector<UChar> pivot = std::vector<UChar>(4096);
  UChar* pivotSource = nullptr;
  UChar* pivotTarget = nullptr;
  bool started = false;
};

Decoder::Decoder(const std::string& encoding) : state_(std::make_unique<State>()) {
  state_->source = OpenConverter(encoding);
  state_->utf8 = OpenConverter("UTF-8");
  UErrorCode status = U_ZERO_ERROR;
  ucnv_setToUCallBack(state_->source.get(), ReplacementToUnicode, nullptr, nullptr, nullptr, &status);
  if (U_FAILURE(status)) throw RunError(yo::Format(yo::Tr("Cannot set up the converter: {1}"), u_errorName(status)));
  state_->pivotSource = state_->pivotTarget = state_->pivot.data();
}

Decoder::~Decoder() = default;

void Decoder::Decode(std::string_view bytes, bool last, std::string& utf8) {
  State& s = *state_;
  const char* source = bytes.data();
  const char* const sourceLimit = bytes.data() + bytes.size();
  char out[16384];
  for (;;) {
    char* target = out;
    UErrorCode status = U_ZERO_ERROR;
    ucnv_convertEx(s.utf8.get(), s.source.get(), &target, out + sizeof out, &source, sourceLimit, s.pivot.data(),
                   &s.pivotSource, &s.pivotTarget, s.pivot.data() + s.pivot.size(), static_cast<UBool>(!s.started),
                   static_cast<UBool>(last), &status);
    s.started = true;
    utf8.append(out, static_cast<std::size_t>(target - out));
    if (status == U_BUFFER_OVERFLOW_ERROR) continue;
    if (U_FAILURE(status))
      throw RunError(yo::Format(yo::Tr("Cannot convert the text to UTF-8: {1}"), u_errorName(status)));
    return;
  }
}

namespace {

void WriteAll(int fd, const std::string& bytes, const std::string& path) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ThrowIoError("write", path, errno);
    done += static_cast<std::size_t>(n);
  }
}

// Closes a file descriptor on every way out.
struct FdCloser {
  int fd;
  ~FdCloser() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

void WriteDecodedCopy(const std::string& path, const std::string& encoding, const std::string& outPath) {
  Decoder decoder(encoding);
  FdCloser in{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (in.fd < 0) ThrowIoError("open", path, errno);
  FdCloser out{::open(outPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)};
  if (out.fd < 0) ThrowIoError("create", outPath, errno);
  std::vector<char> raw(std::size_t{1} << 18);
  std::string utf8;
  for (;;) {
    const ssize_t got = ::read(in.fd, raw.data(), raw.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) ThrowIoError("read", path, errno);
    utf8.clear();
    decoder.Decode(std::string_view(raw.data(), static_cast<std::size_t>(got)), got == 0, utf8);
    WriteAll(out.fd, utf8, outPath);
    if (got == 0) break;
  }
  const int fd = out.fd;
  out.fd = -1;
  if (::close(fd) != 0) ThrowIoError("close", outPath, errno);
}

std::string EncodeText(std::u16string_view text, const std::string& encoding) {
  const Converter converter = OpenConverter(encoding);
  if (text.size() > static_cast<std::size_t>(INT32_MAX / 4)) throw RunError(yo::Tr("Text too long to encode."));
  const auto length = static_cast<int32_t>(text.size());
  std::string bytes(
      static_cast<std::size_t>(UCNV_GET_MAX_BYTES_FOR_STRING(length, ucnv_getMaxCharSize(converter.get()))) + 4, '\0');
  UErrorCode status = U_ZERO_ERROR;
  const int32_t written =
      ucnv_fromUChars(converter.get(), bytes.data(), static_cast<int32_t>(bytes.size()), text.data(), length, &status);
  if (U_FAILURE(status)) throw RunError(yo::Format(yo::Tr("Cannot encode the text: {1}"), u_errorName(status)));

  bytes.resize(static_cast<std::size_t>(written));
  return bytes;
}

int BytesPerCodeUnit(const std::string& encoding) {
  const Converter converter = OpenConverter(encoding);
  switch (ucnv_getType(converter.get())) {
    case UCNV_UTF16:
    case UCNV_UTF16_BigEndian:
    case UCNV_UTF16_LittleEndian: return 2;
    case UCNV_UTF8: return 0;
    default: return ucnv_getMaxCharSize(converter.get()) == 1 ? 1 : 0;
  }
}

}  // namespace platform
