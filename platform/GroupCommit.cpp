#include "platform/GroupCommit.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <system_error>
#include <utility>

#include "platform/Files.h"

namespace platform {
namespace {
// Files with a temporary name are also held in the signal cleanup's list, which has room
// for a few dozen, so fewer of them wait at a time.
constexpr std::size_t kMostHeldNamed = 32;
}  // namespace

std::size_t OpenFileLimit() {
  struct rlimit limit {};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 0;
  return static_cast<std::size_t>(limit.rlim_cur);
}

DescriptorShare ShareDescriptors(std::size_t openLimit, unsigned threadsWanted, std::size_t perThread,
                                 std::size_t kept) {
  threadsWanted = std::max(1u, threadsWanted);
  if (openLimit == 0) return {threadsWanted, GroupCommit::kMostHeld};
  const std::size_t spare = openLimit > kept ? openLimit - kept : 0;
  const std::size_t fitting = spare / 2 / std::max<std::size_t>(1, perThread);
  const auto threads = static_cast<unsigned>(std::clamp<std::size_t>(fitting, 1, threadsWanted));
  const std::size_t used = std::size_t{threads} * perThread;
  const std::size_t left = spare > used ? spare - used : 0;
  return {threads, std::clamp<std::size_t>(left, 1, GroupCommit::kMostHeld)};
}

GroupCommit::GroupCommit(std::size_t mostHeld) : mostHeld_(std::max<std::size_t>(1, mostHeld)) {
  try {
    thread_ = std::thread(&GroupCommit::CommitRounds, this);
  } catch (const std::system_error&) {
    // No thread to be had: each file is committed as it comes.
  }
}

GroupCommit::~GroupCommit() { Finish(); }

void GroupCommit::Add(std::unique_ptr<PendingCommit> file, Done done) {
  if (!thread_.joinable()) {
    std::vector<Handed> one;
    one.push_back({std::move(file), std::move(done)});
    CommitGroup(one);
    return;
  }
  const bool named = !file->Nameless();
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [&] { return held_ < mostHeld_ && (!named || heldNamed_ < kMostHeldNamed); });
  waiting_.push_back({std::move(file), std::move(done)});
  ++held_;
  if (named) ++heldNamed_;
  changed_.notify_all();
}

void GroupCommit::Finish() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    finishing_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void GroupCommit::CommitRounds() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return !waiting_.empty() || finishing_; });
    if (waiting_.empty()) return;  // finishing, and nothing left
    std::vector<Handed> group = std::exchange(waiting_, {});
    lock.unlock();
    std::size_t named = 0;
    for (const Handed& handed : group) named += handed.file->Nameless() ? 0 : 1;
    CommitGroup(group);
    const std::size_t count = group.size();
    group.clear();  // closes what failed, and removes its temporary file
    lock.lock();
    held_ -= count;
    heldNamed_ -= named;
    changed_.notify_all();
  }
}

// The group's files are synced by one syncfs of each file system they are on, through the
// earliest-made file there, so that the write errors of all of them are reported; a failure
// is then every such file's. Then each file that is on the disk is moved into place.
void GroupCommit::CommitGroup(std::vector<Handed>& group) {
  std::map<uint64_t, const PendingCommit*> earliestOn;
  for (const Handed& handed : group) {
    const PendingCommit*& earliest = earliestOn[handed.file->FileSystem()];
    if (earliest == nullptr || handed.file->MadeAt() < earliest->MadeAt()) earliest = handed.file.get();
  }
  std::map<uint64_t, int> syncErrorOn;
  for (const auto& [fileSystem, earliest] : earliestOn) syncErrorOn[fileSystem] = earliest->SyncFileSystem();
  for (Handed& handed : group) {
    std::exception_ptr error;
    try {
      if (const int syncError = syncErrorOn[handed.file->FileSystem()])
        ThrowIoError("write", handed.file->Path(), syncError);
      handed.file->MoveIntoPlace();
    } catch (...) {
      error = std::current_exception();
    }
    handed.done(error);
  }
}

}  // namespace platform
