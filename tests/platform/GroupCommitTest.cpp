// Files committed together: each takes its name with its own bytes, the done calls come in
// the order the files were handed over, a name taken meanwhile fails that file alone, and a
// file handed over shows under no name of its own (where the file system allows) and
// leaves nothing behind when it is dropped.
#include "platform/GroupCommit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Errors.h"
#include "platform/LineWriter.h"
#include "tests/support/ScratchFolder.h"

namespace {

using NameList = std::vector<std::string>;
using test_support::ReadBytes;

class GroupCommitTest : public test_support::InScratchFolder {};

std::unique_ptr<platform::PendingCommit> Written(const std::string& path, const std::u16string& line,
                                                 platform::WriteMode mode = platform::WriteMode::CreateNewInGroup) {
  platform::Utf8LineWriter writer(path, mode);
  writer.WriteLine(line);
  return writer.HandOver();
}

std::string FileWith(const std::string& line) { return "\xEF\xBB\xBF" + line + "\r\n"; }

std::string NumberedName(int k) {
  std::string name = std::to_string(k);
  name.insert(0, 1, 'f');
  return name + ".txt";
}

TEST_F(GroupCommitTest, EveryFileTakesItsNameWithItsBytesAndDoneComesInOrder) {
  // More files than the group holds open at once; every third one from a writer whose
  // file has a temporary name, more of them than may wait at once.
  constexpr int kFiles = 700;
  std::vector<int> doneOrder;
  int failures = 0;
  {
    platform::GroupCommit commits;
    for (int k = 0; k < kFiles; ++k) {
      const auto mode = k % 3 == 0 ? platform::WriteMode::CreateNewWhenDone : platform::WriteMode::CreateNewInGroup;
      commits.Add(Written(Path(NumberedName(k)), u"файл " + std::u16string(1, u'0' + k % 10), mode),
                  [&, k](std::exception_ptr error) {
                    doneOrder.push_back(k);
                    if (error) ++failures;
                  });
    }
    commits.Finish();
    ASSERT_EQ(doneOrder.size(), static_cast<std::size_t>(kFiles));
  }
  EXPECT_EQ(failures, 0);
  for (int k = 0; k < kFiles; ++k) {
    EXPECT_EQ(doneOrder[k], k);
    EXPECT_EQ(Read(NumberedName(k)), FileWith("файл " + std::to_string(k % 10))) << k;
  }
  EXPECT_EQ(Names().size(), static_cast<std::size_t>(kFiles) + 1);  // the files and "tmp": no temporary file
}

TEST_F(GroupCommitTest, ANameTakenMeanwhileFailsThatFileAloneAndKeepsWhatTookIt) {
  for (const auto mode : {platform::WriteMode::CreateNewInGroup, platform::WriteMode::CreateNewWhenDone}) {
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) std::remove(Path(name).c_str());
    std::vector<std::exception_ptr> errors;
    platform::GroupCommit commits;
    auto record = [&](std::exception_ptr error) { errors.push_back(error); };
    commits.Add(Written(Path("a.txt"), u"a", mode), record);
    auto b = Written(Path("b.txt"), u"b", mode);
    Write("b.txt", "theirs");
    commits.Add(std::move(b), record);
    commits.Add(Written(Path("c.txt"), u"c", mode), record);
    commits.Finish();
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_FALSE(errors[0]);
    ASSERT_TRUE(errors[1]);
    EXPECT_THROW(std::rethrow_exception(errors[1]), platform::AlreadyExistsError);
    EXPECT_FALSE(errors[2]);
    EXPECT_EQ(Read("a.txt"), FileWith("a"));
    EXPECT_EQ(Read("b.txt"), "theirs");
    EXPECT_EQ(Read("c.txt"), FileWith("c"));
    EXPECT_EQ(Names(), (NameList{"a.txt", "b.txt", "c.txt", "tmp"}));
  }
}

TEST_F(GroupCommitTest, AHandedOverFileHasNoNameOfItsOwnAndLeavesNothingWhenDropped) {
  for (const auto mode : {platform::WriteMode::CreateNewInGroup, platform::WriteMode::CreateNewWhenDone}) {
    {
      auto pending = Written(Path("hits.txt"), u"x", mode);
      EXPECT_EQ(pending->Path(), Path("hits.txt"));
      const NameList names = Names();
      if (pending->Nameless()) {
        EXPECT_EQ(names, NameList{"tmp"});
      } else {
        ASSERT_EQ(names.size(), 2u);
        EXPECT_EQ(names[0].rfind("hits.txt.part", 0), 0u) << names[0];
      }
      // Dropped before it is in place, as when a run ends early.
    }
    EXPECT_EQ(Names(), NameList{"tmp"});
  }
}

TEST_F(GroupCommitTest, AFileIsCommittedWhileTheGroupWaitsForMore) {
  // No Finish: a lone file handed over does not wait for others to come.
  std::mutex mutex;
  std::condition_variable changed;
  bool done = false;
  platform::GroupCommit commits;
  commits.Add(Written(Path("lone.txt"), u"x"), [&](std::exception_ptr) {
    const std::lock_guard<std::mutex> lock(mutex);
    done = true;
    changed.notify_all();
  });
  std::unique_lock<std::mutex> lock(mutex);
  ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(30), [&] { return done; }));
  EXPECT_EQ(Read("lone.txt"), FileWith("x"));
}

TEST_F(GroupCommitTest, AGroupWritersFileCanAlsoBeCommittedAlone) {
  {
    platform::Utf8LineWriter writer(Path("alone.txt"), platform::WriteMode::CreateNewInGroup);
    writer.WriteLine(u"всё");
    writer.Commit();
  }
  EXPECT_EQ(Read("alone.txt"), FileWith("всё"));
  platform::Utf8LineWriter writer(Path("taken.txt"), platform::WriteMode::CreateNewInGroup);
  writer.WriteLine(u"mine");
  Write("taken.txt", "theirs");
  EXPECT_THROW(writer.Commit(), platform::AlreadyExistsError);
  EXPECT_EQ(Read("taken.txt"), "theirs");
  EXPECT_EQ(Names(), (NameList{"alone.txt", "taken.txt", "tmp"}));
}

// The descriptors this process has open now.
std::size_t OpenDescriptors() {
  const auto entries = std::filesystem::directory_iterator("/proc/self/fd");
  return static_cast<std::size_t>(std::distance(std::filesystem::begin(entries), std::filesystem::end(entries)));
}

TEST_F(GroupCommitTest, HoldsNoMoreFilesOpenThanItIsGiven) {
  for (const std::size_t most : {std::size_t{1}, std::size_t{3}}) {
    SCOPED_TRACE(most);
    const std::size_t before = OpenDescriptors();
    std::size_t mostOpen = 0;
    int committed = 0;
    {
      platform::GroupCommit commits(most);
      for (int k = 0; k < 40; ++k) {
        mostOpen = std::max(mostOpen, OpenDescriptors());
        commits.Add(Written(Path(std::to_string(most) + NumberedName(k)), u"файл"), [&](std::exception_ptr error) {
          if (!error) ++committed;
        });
      }
    }
    EXPECT_EQ(committed, 40);
    // Counted before each hand-over: the files held, and the listing's own descriptor.
    EXPECT_LE(mostOpen, before + most + 1);
  }
}

// The open-file limit shared between the checks' threads and the files the group holds.
TEST(ShareDescriptors, LeavesRoomForTheRestThenHalvesBetweenThreadsAndGroup) {
  const struct {
    std::size_t limit;
    unsigned wanted;
    unsigned threads;
    std::size_t held;
  } cases[] = {
      {0, 15, 15, platform::GroupCommit::kMostHeld},       // no limit
      {1024, 15, 15, 963},                                 // 1,008 spare: 45 to threads, the rest to the group
      {100000, 15, 15, platform::GroupCommit::kMostHeld},  // more than the group takes
      {64, 15, 8, 24},                                     // 48 spare: 8 threads of 3, 24 files
      {64, 2, 2, 42},                                      // fewer threads wanted than fit
      {24, 15, 1, 5},                                      // 8 spare: one thread
      {10, 15, 1, 1},                                      // below what the rest keeps: one of each
      {64, 0, 1, 45},                                      // at least one thread
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.limit) + " " + std::to_string(c.wanted));
    const platform::DescriptorShare share = platform::ShareDescriptors(c.limit, c.wanted, 3, 16);
    EXPECT_EQ(share.threads, c.threads);
    EXPECT_EQ(share.held, c.held);
  }
}

TEST_F(GroupCommitTest, OnlyAFileThatWillMoveCanBeHandedOver) {
  platform::Utf8LineWriter writer(Path("direct.txt"), platform::WriteMode::Replace);
  EXPECT_THROW(writer.HandOver(), std::logic_error);
}

}  // namespace
