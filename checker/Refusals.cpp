#include "checker/Refusals.h"

#include "platform/Errors.h"
#include "platform/Files.h"

namespace checker {
namespace {

std::string NotOverwrittenMessage(const std::string& name) {
  return "File " + name + " already exists. Not overwritten.";
}

}  // namespace

void RefuseIfExists(const std::string& name) {
  if (platform::FileExists(name)) throw platform::EndProgramError(NotOverwrittenMessage(name));
}

void CommitNewFile(platform::Utf8LineWriter& writer, const std::string& name) {
  try {
    writer.Commit();
  } catch (const platform::AlreadyExistsError&) {
    throw platform::EndProgramError(NotOverwrittenMessage(name));
  }
}

std::exception_ptr AsNewFileRefusal(std::exception_ptr error, const std::string& name) {
  try {
    std::rethrow_exception(error);
  } catch (const platform::AlreadyExistsError&) {
    return std::make_exception_ptr(platform::EndProgramError(NotOverwrittenMessage(name)));
  } catch (...) {
    return error;
  }
}

}  // namespace checker
