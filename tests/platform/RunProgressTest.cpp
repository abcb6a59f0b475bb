// The progress a window follows and the cancel flag it sets, as a run sees them.
#include "platform/RunProgress.h"

#include <gtest/gtest.h>

namespace {

TEST(RunProgress, TheShareOfAStageIsWhatIsDoneOfItsTotal) {
  platform::RunProgress progress;
  EXPECT_EQ(progress.Stage(), platform::RunStage::Waiting);
  struct Case {
    uint64_t total, done;
    double share;
  };
  for (const Case& c : {Case{0, 5, 0.0}, Case{4, 0, 0.0}, Case{4, 1, 0.25}, Case{4, 4, 1.0}, Case{4, 9, 1.0}}) {
    progress.BeginStage(platform::RunStage::Reading, c.total);
    progress.SetDone(c.done);
    EXPECT_EQ(progress.Share(), c.share) << c.total << " " << c.done;
  }
  progress.BeginStage(platform::RunStage::Sorting, 10);
  EXPECT_EQ(progress.Stage(), platform::RunStage::Sorting);
  EXPECT_EQ(progress.Share(), 0.0) << "a new stage starts from nothing done";
}

TEST(RunProgress, CheckCancelThrowsOnlyOnceCancelled) {
  platform::RunProgress progress;
  EXPECT_NO_THROW(progress.CheckCancel());
  EXPECT_NO_THROW(platform::CheckCancel(nullptr));
  progress.Cancel();
  EXPECT_TRUE(progress.Cancelled());
  EXPECT_THROW(progress.CheckCancel(), platform::RunCancelled);
  EXPECT_THROW(platform::CheckCancel(&progress), platform::RunCancelled);
}

}  // namespace
