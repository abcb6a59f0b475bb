#pragma once
// An exclusive lock on a folder, held by one run at a time, for runs that keep files of
// fixed names there. It is an advisory lock (flock) on the folder itself: nothing is
// created for it, and the system lets go of it when the holder ends in any way, even
// killed by SIGKILL, so a lock can never be left behind to block the next run.
#include <string>

namespace platform {

class FolderLock {
 public:
  // Tries once, without waiting. Held() tells whether this run has the lock; false also
  // when another process holds it.
  explicit FolderLock(const std::string& folder);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // False only when another process holds the lock. A folder that cannot be locked at
  // all (it cannot be opened for reading, or its file system has no such locks) counts
  // as free: the run goes on as it would without the lock.
  bool Held() const { return !heldElsewhere_; }

 private:
  int fd_ = -1;
  bool heldElsewhere_ = false;
};

// The folder of path as it would be opened: "." for a bare name.
std::string FolderOf(const std::string& path);

}  // namespace platform
