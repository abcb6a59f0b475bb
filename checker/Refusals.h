#pragma once
// The checker never overwrites its word list file or a hits file. Both refusals end the
// program after their message.
#include <exception>
#include <string>

#include "platform/LineWriter.h"

namespace checker {

// Raises the refusal (platform::EndProgramError) "File " + name + " already exists. Not
// overwritten." if a file of this name exists.
void RefuseIfExists(const std::string& name);

// Commits a writer opened with WriteMode::CreateNewWhenDone. If the target appeared while
// the file was being written, the platform's AlreadyExistsError becomes the same refusal
// as the check before writing; the file that appeared is not touched.
void CommitNewFile(platform::Utf8LineWriter& writer, const std::string& name);

// The same for a new file committed later (platform::GroupCommit): the error its commit
// ended with, AlreadyExistsError made the refusal, any other error as it is.
std::exception_ptr AsNewFileRefusal(std::exception_ptr error, const std::string& name);

}  // namespace checker
