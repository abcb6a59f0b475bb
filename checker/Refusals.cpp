#include "checker/Refusals.h"

#include "platform/Errors.h"
#include "platform/Files.h"

namespace checker {
void RefuseIfExists(const std::string& name) {
  if (platform::FileExists(name)) throw platform::NotOverwritten(name);
}

void CommitNewFile(platform::Utf8LineWriter& writer, const std::string& name) {
  try {
    writer.Commit();
  } catch (const platform::AlreadyExistsError&) {
    throw platform::NotOverwritten(name);
  }
}

std::exception_ptr AsNewFileRefusal(std::exception_ptr error, const std::string& name) {
  try {
    std::rethrow_exception(error);
  } catch (const platform::AlreadyExistsError&) {
    return std::make_exception_ptr(platform::NotOverwritten(name));
  } catch (...) {
    return error;
  }
}

}  // namespace checker
