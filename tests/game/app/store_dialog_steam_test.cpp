#include "game/app/store_dialog_steam.h"

#include <gtest/gtest.h>

#include "engine/app/store_dialog.h"
#include "engine/runtime/job_manager.h"
#include "platform/store/store.h"
#include "tests/support/peek/engine/runtime/job_manager_peek.h"

namespace vesk {
namespace {

class StoreDialogTest : public ::testing::Test {
protected:
    void SetUp() override { plat::store::SetStoreSetting({true, true, true, false, 480}); }
    void TearDown() override {
        varo::ClearStoreDialog();
        plat::store::SetStoreSetting({});
        plat::store::TakeOpenedStorePages();
    }
};

// Updated in steps of 0.5 s: open after the first, closed at the second when the overlay is gone.
TEST_F(StoreDialogTest, ClosesOneSecondAfterOpeningOnceTheOverlayIsGone) {
    CStoreDialogSteam dialog;
    varo::SetStoreDialog(&dialog);
    ASSERT_TRUE(varo::OpenStoreDialog());
    EXPECT_EQ(plat::store::TakeOpenedStorePages(), (std::vector<uint64_t>{480}));
    EXPECT_TRUE(varo::UpdateStoreDialog(0.5f));
    EXPECT_TRUE(varo::IsStoreDialogOpen());
    EXPECT_FALSE(varo::UpdateStoreDialog(0.5f));  // a second passed, the overlay is still shown
    EXPECT_TRUE(varo::IsStoreDialogOpen());
    plat::store::SetOverlayActive(false);
    EXPECT_TRUE(varo::UpdateStoreDialog(0.5f));
    EXPECT_FALSE(varo::IsStoreDialogOpen());
}

TEST_F(StoreDialogTest, DisabledOverlayOrNoDialogNeverOpens) {
    plat::store::SetStoreSetting({true, true, false, false, 480});
    CStoreDialogSteam dialog;
    EXPECT_FALSE(dialog.Open());
    EXPECT_FALSE(dialog.IsOpen());
    EXPECT_TRUE(plat::store::TakeOpenedStorePages().empty());
    EXPECT_FALSE(varo::OpenStoreDialog());  // none published
    EXPECT_FALSE(varo::UpdateStoreDialog(1.0f));
    EXPECT_FALSE(varo::IsStoreDialogOpen());
}

// The install record reads ready and complete once the job has run and a frame has polled it;
// a new start resets both copies, and finishing without a job is refused.
TEST(InstallManager, PublishesTheJobsRecordBetweenFrames) {
    ASSERT_TRUE(varo::CreateGlobalJobManager(8, 0, 16));
    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(varo::StartInstallJob());
        EXPECT_EQ(varo::GetInstallInfo().ready, 1) << run;
        EXPECT_EQ(varo::GetInstallInfo().progress, 0.0f) << run;
        varo::PollInstallJob();  // frame 1: publishes the start copy, posts the job
        varo::PollInstallJob();  // frame 2: the job's copy
        EXPECT_EQ(varo::GetInstallInfo().ready, 1);
        EXPECT_EQ(varo::GetInstallInfo().second, 0);
        EXPECT_EQ(varo::GetInstallInfo().progress, 1.0f);
        EXPECT_EQ(varo::GetInstallInfo().code, 0u);
        EXPECT_TRUE(varo::FinishInstallJob());
    }
    EXPECT_FALSE(varo::FinishInstallJob());
    EXPECT_EQ(varo::JobManagerPeek::GetJobCount(varo::GetJobManager()), 0u);
    varo::DestroyGlobalJobManager();
}

}  // namespace
}  // namespace vesk
