#include "lsp/Transport.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <optional>

namespace lsp {
namespace {

constexpr std::size_t kBufferBytes = 1 << 16;
// A header line is short; a longer one is garbage, of which only the tail is kept, where
// the next header may begin.
constexpr std::size_t kMaxHeaderLine = 4096;
constexpr std::string_view kLengthName = "content-length:";

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool IsToken(std::string_view name) {
  if (name.empty()) return false;
  return std::all_of(name.begin(), name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'; });
}

}  // namespace

long long ContentLengthOf(const std::string& line) {
  const std::size_t colon = line.find(':');
  if (colon == std::string::npos || !IsToken(line.substr(0, colon))) return -3;
  if (Lower(line.substr(0, colon + 1)) != kLengthName) return -1;
  const std::string_view value = Trimmed(std::string_view(line).substr(colon + 1));
  if (value.empty() || value.size() > 18) return -2;
  long long length = 0;
  for (const char c : value) {
    if (c < '0' || c > '9') return -2;
    length = length * 10 + (c - '0');
  }
  return length;
}

MessageReader::MessageReader(int fd, std::size_t maxBody) : fd_(fd), maxBody_(maxBody), buffer_(kBufferBytes) {}

MessageReader::Fill MessageReader::FillBuffer() {
  if (begin_ == end_) begin_ = end_ = 0;
  if (end_ == buffer_.size()) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  for (;;) {
    const ssize_t got = ::read(fd_, buffer_.data() + end_, buffer_.size() - end_);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return Fill::kEnd;
    end_ += static_cast<std::size_t>(got);
    return Fill::kMore;
  }
}

bool MessageReader::ReadHeaderLine(std::string& line, bool& overlong) {
  line.clear();
  overlong = false;
  for (;;) {
    if (begin_ == end_ && FillBuffer() == Fill::kEnd) return false;
    const char* start = buffer_.data() + begin_;
    const void* newline = std::memchr(start, '\n', end_ - begin_);
    const std::size_t take = newline ? static_cast<const char*>(newline) - start : end_ - begin_;
    line.append(start, take);
    begin_ += take;
    if (line.size() > kMaxHeaderLine) {
      line.erase(0, line.size() - kMaxHeaderLine / 2);
      overlong = true;
    }
    if (newline) {
      ++begin_;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return true;
    }
  }
}

bool MessageReader::ReadBody(std::size_t length, std::string& body) {
  body.resize(length);
  std::size_t have = std::min(length, end_ - begin_);
  std::memcpy(body.data(), buffer_.data() + begin_, have);
  begin_ += have;
  while (have < length) {
    const ssize_t got = ::read(fd_, body.data() + have, length - have);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    have += static_cast<std::size_t>(got);
  }
  return true;
}

bool MessageReader::SkipBytes(std::size_t length) {
  while (length > 0) {
    if (begin_ == end_ && FillBuffer() == Fill::kEnd) return false;
    const std::size_t take = std::min(length, end_ - begin_);
    begin_ += take;
    length -= take;
  }
  return true;
}

namespace {

// The header line that starts at "Content-Length:" inside line, if line has one there
// whose value is a length.
std::optional<std::string> LengthHeaderIn(const std::string& line) {
  const std::size_t at = Lower(line).find(kLengthName);
  if (at == std::string::npos) return std::nullopt;
  std::string header = line.substr(at);
  if (ContentLengthOf(header) < 0) return std::nullopt;
  return header;
}

}  // namespace

bool MessageReader::NextHeaderLine(std::string& line, bool& overlong) {
  if (pending_) {
    line = std::move(*pending_);
    pending_.reset();
    overlong = false;
    return true;
  }
  return ReadHeaderLine(line, overlong);
}

Incoming MessageReader::Skipped(std::string problem) {
  Incoming in;
  in.kind = Incoming::Kind::kSkipped;
  in.problem = std::move(problem);
  // What follows up to the next header that gives a length is passed over without another
  // word; that header is read again by the next call.
  std::string line;
  bool overlong = false;
  while (ReadHeaderLine(line, overlong)) {
    pending_ = LengthHeaderIn(line);
    if (pending_) return in;
  }
  return in;
}

Incoming MessageReader::Next() {
  std::string line;
  long long length = -1;
  bool otherHeaders = false;
  bool overlong = false;
  for (;;) {
    if (!NextHeaderLine(line, overlong)) return Incoming{};
    if (line.empty()) {
      if (length >= 0) break;
      if (otherHeaders) return Skipped("a message header without Content-Length");
      continue;  // a blank line between messages
    }
    long long found = ContentLengthOf(line);
    if (found < 0) {
      // The rest of a body whose length was too short runs on into the next header.
      if (std::optional<std::string> header = LengthHeaderIn(line)) found = ContentLengthOf(*header);
    }
    if (found >= 0) {
      length = found;
    } else if (found == -1) {
      otherHeaders = true;
    } else if (found == -2) {
      return Skipped("a Content-Length that is not a length: " + line.substr(0, 80));
    } else {
      return Skipped(overlong ? "a header line too long to be one"
                              : "bytes that are no message header: " + line.substr(0, 80));
    }
  }
  const auto size = static_cast<std::size_t>(length);
  if (size > maxBody_) {
    Incoming in;
    in.kind = Incoming::Kind::kSkipped;
    in.problem = "a message of " + std::to_string(size) + " bytes, more than the " + std::to_string(maxBody_) +
                 " bytes a message may have";
    if (!SkipBytes(size)) in.kind = Incoming::Kind::kEnd;
    return in;
  }
  Incoming in;
  if (!ReadBody(size, in.body)) return Incoming{};
  in.kind = Incoming::Kind::kMessage;
  return in;
}

bool MessageWriter::Write(const std::string& body) {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (broken_) return false;
  const std::string message = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  std::size_t done = 0;
  while (done < message.size()) {
    const ssize_t wrote = ::write(fd_, message.data() + done, message.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      broken_ = true;
      return false;
    }
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

}  // namespace lsp
