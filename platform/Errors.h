#pragma once
// Errors that end a run. what() is the message as UTF-8, exactly as the user sees it.
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>

#include "yo/Errors.h"
#include "yo/Translate.h"

namespace platform {

// The library's errors (yo/Errors.h) under the names the stages use.
using RunError = yo::Error;
using IoError = yo::IoError;
using AlreadyExistsError = yo::AlreadyExistsError;
using EndProgramError = yo::Refusal;  // a refusal to overwrite
using FileSubjectError = yo::FileSubjectError;

// The refusal to write a file that exists: "File <name> already exists. Not overwritten."
EndProgramError NotOverwritten(const std::string& name);

// Runs step and gives back what it returns. When the system has no memory for it (or no
// thread, which it refuses for the same reason), the run ends with "Not enough memory to
// <doing>." instead of the library's bare "std::bad_alloc" or "Resource temporarily
// unavailable".
template <typename Step>
auto WithMemoryFor(const std::string& doing, Step&& step) -> decltype(step()) {
  try {
    return step();
  } catch (const std::bad_alloc&) {
    throw RunError(yo::Format(yo::Tr("Not enough memory to {1}."), doing));
  } catch (const std::system_error& error) {
    if (error.code() != std::errc::resource_unavailable_try_again) throw;
    throw RunError(yo::Format(yo::Tr("Not enough memory to {1}."), doing));
  }
}

}  // namespace platform
