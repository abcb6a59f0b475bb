// The message outlet of a program: its backends, saved and put back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Messages.h"
#include "platform/Utf.h"
#include "tests/support/RecordedMessages.h"

namespace {

// A backend saved and put back many times, as a muted second reading does once per text,
// must stay the backend it was: no wrapper may pile up around it (a pile of them once ended
// a long run in a stack overflow when the last was destroyed).
TEST(MessageBackend, SavedAndPutBackManyTimesStaysTheSame) {
  std::vector<std::string> plainSeen, kindSeen;
  platform::SetMessageBackend([&](const std::u16string& text) { plainSeen.push_back(platform::Utf16ToUtf8(text)); });
  for (int i = 0; i < 200'000; ++i) {
    auto previous = platform::SetMessageBackend([](const std::u16string&) {});
    platform::SetMessageBackend(std::move(previous));
  }
  platform::ShowMessage(u"plain");
  EXPECT_EQ(plainSeen, std::vector<std::string>{"plain"});

  platform::SetKindMessageBackend([&](const std::u16string& text, std::string_view kind) {
    kindSeen.push_back(platform::Utf16ToUtf8(text) + "/" + std::string(kind));
  });
  for (int i = 0; i < 200'000; ++i) {
    auto previous = platform::SetMessageBackend([](const std::u16string&) {});
    platform::SetKindMessageBackend(platform::KindMessageBackend());  // nothing installed
    platform::SetKindMessageBackend([](const std::u16string&, std::string_view) {});
    auto kinded = platform::SetKindMessageBackend(nullptr);
    platform::SetMessageBackend(std::move(previous));
  }
  platform::ShowMessage(u"told", "kind");
  // The kinded backend came back as a plain one that drops the kind, wrapped once.
  EXPECT_EQ(kindSeen, std::vector<std::string>{"told/"});
  platform::SetMessageBackend(nullptr);
}

}  // namespace
