#pragma once
// Moving many finished files into place together. A file committed on its own is synced
// to the disk (fsync) and then moved; each such sync writes the file and commits the file
// system's journal on its own, and for a run that writes a thousand small files those
// syncs are most of its time. A thread of the group takes every file handed over
// (Utf8LineWriter::HandOver) since its last round, syncs the file systems they are on, one
// syncfs(2) each, which writes them all and commits the journal once, and then moves them
// into place in the order they came. As with Commit, a file takes its name only once its
// bytes are on the disk, and a failed write is reported, not passed over: a failure of the
// sync fails every file of the round on that file system. (That a sync reports the failed
// writes of the whole file system needs Linux 5.8 or later.) The sync also writes what
// other programs left unwritten on that file system; a round then takes longer.
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/LineWriter.h"

namespace platform {

// The process's soft limit of open descriptors (RLIMIT_NOFILE), or 0 when it has none or
// it cannot be read.
std::size_t OpenFileLimit();

// How a run that hands its files to a group shares the open-file limit: threads that each
// hold up to perThread descriptors at once, a rest of the program (standard streams, the
// lists it reads, the files it writes alone) holding up to kept, and the group's files.
// Half of what the limit leaves beyond kept goes to the threads, as many of threadsWanted
// as fit (at least 1), the rest to the group (at least 1, at most GroupCommit::kMostHeld).
// A limit of 0 (none) gives threadsWanted and the most. So a low limit makes the run wait
// for descriptors, never run out of them.
struct DescriptorShare {
  unsigned threads;
  std::size_t held;  // for GroupCommit's constructor
};
DescriptorShare ShareDescriptors(std::size_t openLimit, unsigned threadsWanted, std::size_t perThread,
                                 std::size_t kept);

class GroupCommit {
 public:
  // Told how a file's commit ended: a null error when the file is in place, else what its
  // Commit would have thrown (IoError, AlreadyExistsError). Called on the group's thread,
  // in the order the files were handed over; it must not throw.
  using Done = std::function<void(std::exception_ptr error)>;

  // The most files held open at once, each one descriptor: the more a round holds, the
  // fewer syncs a run of many files waits for; more than this gains little.
  static constexpr std::size_t kMostHeld = 1024;

  // mostHeld: how many files handed over may be held open at once (at least 1 is).
  explicit GroupCommit(std::size_t mostHeld = kMostHeld);
  ~GroupCommit();  // Finish
  GroupCommit(const GroupCommit&) = delete;
  GroupCommit& operator=(const GroupCommit&) = delete;

  // Hands a file over. Waits while many files are held open already, or while many with
  // a temporary name (which a signal's cleanup must be able to find) are waiting.
  void Add(std::unique_ptr<PendingCommit> file, Done done);
  // Returns once every file handed over is in place or has failed, and its done has run.
  void Finish();

 private:
  struct Handed {
    std::unique_ptr<PendingCommit> file;
    Done done;
  };
  void CommitRounds();  // the group's thread
  static void CommitGroup(std::vector<Handed>& group);

  const std::size_t mostHeld_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Handed> waiting_;  // handed over since the round in hand began
  std::size_t held_ = 0;         // handed over, not yet done
  std::size_t heldNamed_ = 0;    // of those, the ones with a temporary name
  bool finishing_ = false;
  std::thread thread_;  // not joinable when no thread could be had: Add commits at once
};

}  // namespace platform
