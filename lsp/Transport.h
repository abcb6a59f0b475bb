#pragma once
// The protocol's base layer: messages framed by a "Content-Length" header, read from and
// written to file descriptors. The reader never gives up on bad input: a broken header, a
// length it cannot trust or a body too large to hold is reported, skipped, and the reading
// goes on at the next header it can read.
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace lsp {

// The largest body the server holds; a larger one is skipped unread.
inline constexpr std::size_t kMaxMessageBytes = 64u << 20;

struct Incoming {
  enum class Kind {
    kMessage,  // body holds a whole message body
    kSkipped,  // problem tells what was skipped; the reading goes on
    kEnd,      // the input ended (or cannot be read any more)
  };
  Kind kind = Kind::kEnd;
  std::string body;
  std::string problem;
};

class MessageReader {
 public:
  // Reads fd, which stays open; maxBody caps the body it holds.
  explicit MessageReader(int fd, std::size_t maxBody = kMaxMessageBytes);
  Incoming Next();

 private:
  enum class Fill { kMore, kEnd };
  Fill FillBuffer();
  // The next line of the header, without its "\r\n" or "\n"; false at the end of input.
  // A line longer than the cap is cut: its rest is dropped up to its line end.
  bool ReadHeaderLine(std::string& line, bool& overlong);
  // The line put back by the last skip, else the next one read.
  bool NextHeaderLine(std::string& line, bool& overlong);
  // Reports problem, passing over the input up to the next header that gives a length.
  Incoming Skipped(std::string problem);
  bool ReadBody(std::size_t length, std::string& body);
  bool SkipBytes(std::size_t length);

  int fd_;
  std::size_t maxBody_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  std::optional<std::string> pending_;
};

// Writes whole framed messages to fd from any thread, one at a time.
class MessageWriter {
 public:
  explicit MessageWriter(int fd) : fd_(fd) {}
  // False once the output is closed; later writes do nothing.
  bool Write(const std::string& body);

 private:
  std::mutex mutex_;
  int fd_;
  bool broken_ = false;
};

// The header field's length when line is "Content-Length: N" (name in any case, spaces
// around N allowed); -1 for a line that is a header of another name; -2 for a
// Content-Length whose value is not a number a length can be; -3 for a line that is no header.
long long ContentLengthOf(const std::string& line);

}  // namespace lsp
