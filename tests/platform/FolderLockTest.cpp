// The folder lock: one holder at a time, let go when the holder ends.
#include <gtest/gtest.h>

#include "platform/FolderLock.h"
#include "tests/support/ScratchFolder.h"

namespace {

class FolderLockTest : public test_support::InScratchFolder {};

// A second open of the folder is a second holder, as another process would be.
TEST_F(FolderLockTest, OneHolderAtATimeAndFreeAgainWhenItEnds) {
  {
    const platform::FolderLock first(Root());
    EXPECT_TRUE(first.Held());
    const platform::FolderLock second(Root());
    EXPECT_FALSE(second.Held());
    const platform::FolderLock otherFolder(Path("tmp"));
    EXPECT_TRUE(otherFolder.Held());
  }
  const platform::FolderLock again(Root());
  EXPECT_TRUE(again.Held());
}

// No folder to lock: nothing holds it, so the run goes on and fails (or not) as it would.
TEST_F(FolderLockTest, AFolderThatCannotBeOpenedCountsAsFree) {
  EXPECT_TRUE(platform::FolderLock(Path("absent")).Held());
}

TEST(FolderOf, IsTheFolderAsItWouldBeOpened) {
  EXPECT_EQ(platform::FolderOf("workfile1.txt"), ".");
  EXPECT_EQ(platform::FolderOf("work/sorted.txt"), "work");
  EXPECT_EQ(platform::FolderOf("/workfile1.txt"), "/");
  EXPECT_EQ(platform::FolderOf("/a/b/c.txt"), "/a/b");
}

}  // namespace
