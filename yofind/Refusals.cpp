/*
 * Keeps existing output files from being replaced: RefuseIfExists stops before writing begins, and
 * CommitNewFile turns a name taken in the meantime into the same refusal.
 */
#include "yofind/Refusals.h"

#include "platform/Errors.h"
#include "platform/Files.h"

namespace yofind {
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
    // Errors other than an existing file pass through unchanged.
    writer.Commit();
  } catch (const platform::AlreadyExistsError&) {
    throw platform::EndProgramError(NotOverwrittenMessage(name));
  }
}

}  // namespace yofind
