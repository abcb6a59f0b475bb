#include "platform/Errors.h"

#include "platform/Utf.h"
#include "yo/Translate.h"

namespace yo {

Error::Error(const std::u16string& message) : std::runtime_error(platform::Utf16ToUtf8(message)) {}

}  // namespace yo

namespace platform {

EndProgramError NotOverwritten(const std::string& name) {
  return EndProgramError(yo::Format(yo::Tr("File {1} already exists. Not overwritten."), name));
}

}  // namespace platform
