#include "platform/Errors.h"

#include "platform/Utf.h"

namespace platform {

RunError::RunError(const std::u16string& message) : std::runtime_error(Utf16ToUtf8(message)) {}

}  // namespace platform
