#pragma once
// Records every message-box text shown while it lives, as UTF-8, in order; the previous
// message backend comes back when it ends.
#include <string>
#include <utility>
#include <vector>

#include "platform/Messages.h"
#include "platform/Utf.h"

namespace test_support {

class RecordedMessages {
 public:
  RecordedMessages()
      : previous_(platform::SetMessageBackend(
            [this](const std::u16string& text) { texts_.push_back(platform::Utf16ToUtf8(text)); })) {}
  ~RecordedMessages() { platform::SetMessageBackend(std::move(previous_)); }
  RecordedMessages(const RecordedMessages&) = delete;
  RecordedMessages& operator=(const RecordedMessages&) = delete;
  const std::vector<std::string>& Texts() const { return texts_; }

 private:
  std::vector<std::string> texts_;
  platform::MessageBackend previous_;
};

}  // namespace test_support
