// The base layer's reader over a pipe: whole messages, and after bad input the next one.
#include "lsp/Transport.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using lsp::Incoming;

// What the reader makes of bytes: "M:<body>" for a message, "S" for something skipped.
std::vector<std::string> ReadAll(const std::string& bytes, std::size_t maxBody = lsp::kMaxMessageBytes) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  std::thread writer([&] {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t wrote = ::write(fds[1], bytes.data() + done, bytes.size() - done);
      if (wrote <= 0) break;
      done += static_cast<std::size_t>(wrote);
    }
    ::close(fds[1]);
  });
  lsp::MessageReader reader(fds[0], maxBody);
  std::vector<std::string> read;
  for (;;) {
    const Incoming in = reader.Next();
    if (in.kind == Incoming::Kind::kEnd) break;
    read.push_back(in.kind == Incoming::Kind::kMessage ? "M:" + in.body : "S");
  }
  writer.join();
  ::close(fds[0]);
  return read;
}

std::string Framed(const std::string& body) {
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

TEST(Transport, ReadsEveryMessageAndPassesOverWhatIsNone) {
  struct Case {
    std::string name;
    std::string bytes;
    std::vector<std::string> read;
  };
  const std::vector<Case> cases = {
      {"two messages", Framed("{}") + Framed("[1]"), {"M:{}", "M:[1]"}},
      {"other headers, any case, spaces", "content-length:  3 \r\nContent-Type: x\r\n\r\nabc", {"M:abc"}},
      {"bare line feeds", "Content-Length: 2\n\n{}" + Framed("x"), {"M:{}", "M:x"}},
      {"blank lines between messages", "\r\n\r\n" + Framed("a") + "\r\n" + Framed("b"), {"M:a", "M:b"}},
      {"an empty body", Framed(""), {"M:"}},
      {"a body with line ends", Framed("a\r\n\r\nb"), {"M:a\r\n\r\nb"}},
      {"no Content-Length", "Content-Type: x\r\n\r\n{}" + Framed("ok"), {"S", "M:ok"}},
      {"a length that is no number", "Content-Length: 1x\r\n\r\n{}" + Framed("ok"), {"S", "M:ok"}},
      {"a length too large to be a number",
       "Content-Length: 99999999999999999999\r\n\r\n" + Framed("ok"),
       {"S", "M:ok"}},
      {"garbage lines", "hello\r\nworld\r\n" + Framed("ok"), {"S", "M:ok"}},
      {"a body too short runs into the next header",
       "Content-Length: 2\r\n\r\n{\"a\":1}" + Framed("ok"),
       {"M:{\"", "M:ok"}},
      {"a long garbage line ending in a header", std::string(20000, 'z') + Framed("ok"), {"M:ok"}},
      {"a long garbage line", std::string(20000, 'z') + "\n" + Framed("ok"), {"S", "M:ok"}},
      {"a body cut by the end", "Content-Length: 10\r\n\r\nabc", {}},
      {"a header cut by the end", "Content-Len", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadAll(c.bytes), c.read) << c.name;
}

TEST(Transport, ABodyOverTheCapIsSkippedUnread) {
  EXPECT_EQ(ReadAll(Framed(std::string(100, 'x')) + Framed("{}"), 64), (std::vector<std::string>{"S", "M:{}"}));
  EXPECT_EQ(ReadAll(Framed(std::string(64, 'x')), 64), (std::vector<std::string>{"M:" + std::string(64, 'x')}));
  // A body larger than the reader's buffer, under the cap.
  const std::string large(300000, 'y');
  EXPECT_EQ(ReadAll(Framed(large) + Framed("z")), (std::vector<std::string>{"M:" + large, "M:z"}));
}

TEST(Transport, ContentLengthHeaders) {
  EXPECT_EQ(lsp::ContentLengthOf("Content-Length: 12"), 12);
  EXPECT_EQ(lsp::ContentLengthOf("CONTENT-LENGTH:0"), 0);
  EXPECT_EQ(lsp::ContentLengthOf("Content-Type: a/b"), -1);
  EXPECT_EQ(lsp::ContentLengthOf("Content-Length: -1"), -2);
  EXPECT_EQ(lsp::ContentLengthOf("Content-Length:"), -2);
  EXPECT_EQ(lsp::ContentLengthOf("Content-Length: 1 2"), -2);
  EXPECT_EQ(lsp::ContentLengthOf("no colon"), -3);
  EXPECT_EQ(lsp::ContentLengthOf("{\"a\":1}"), -3);
}

TEST(Transport, TheWriterFramesEachMessageWhole) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  {
    lsp::MessageWriter writer(fds[1]);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
      threads.emplace_back([&writer, t] {
        for (int k = 0; k < 50; ++k) writer.Write(std::string(1000 + t, static_cast<char>('a' + t)));
      });
    std::vector<std::string> read;
    std::thread reader([&] {
      lsp::MessageReader in(fds[0]);
      for (int k = 0; k < 200; ++k) read.push_back(in.Next().body);
    });
    for (std::thread& thread : threads) thread.join();
    reader.join();
    ASSERT_EQ(read.size(), 200u);
    for (const std::string& body : read) {
      ASSERT_FALSE(body.empty());
      EXPECT_EQ(body, std::string(body.size(), body[0]));
      EXPECT_EQ(body.size(), 1000u + static_cast<std::size_t>(body[0] - 'a'));
    }
  }
  // Once the reader is gone, writes fail, and go on failing.
  ::signal(SIGPIPE, SIG_IGN);
  ::close(fds[0]);
  lsp::MessageWriter writer(fds[1]);
  EXPECT_FALSE(writer.Write("x"));
  EXPECT_FALSE(writer.Write("y"));
  ::close(fds[1]);
}

}  // namespace
