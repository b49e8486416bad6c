// The scenes' play controller over the run's save state: its slots, error byte and snapshot flag
// are the save flow's own; the system requests of the main scene and the title; a slot load that
// restarts the field or reports its failure; and a request the manager dropped.
#include "game/save/play_controller.h"

#include <gtest/gtest.h>

#include "engine/object/property/system_global_param.h"

#include "engine/save/save_controller_steam.h"
#include "game/save/system_save_data.h"
#include "platform/store/store.h"
#include "tests/support/error_capture.h"
#include "tests/support/play_data_root.h"
#include "tests/support/temp_folder.h"

namespace vesk {
namespace {

class PlayRestarts final : public ISaveSceneHost {
public:
    void RestartFieldSceneFromLoadedGame() override { ++count; }
    int count = 0;
};

class PlayControllerTest : public ::testing::Test, public test::PlayDataRootFixture {
protected:
    void SetUp() override {
        plat::store::ResetStore();
        plat::store::StoreSetting setting;
        setting.saveFolder = folder.Join("remote");
        plat::store::SetStoreSetting(setting);
        ASSERT_TRUE(plat::store::StartStore());
        varo::ISaveController* controllers[] = {&controller};
        ASSERT_TRUE(files.Init(7, controllers, 1));
        ASSERT_TRUE(CSaveRequestManager::Init({&files, &GetSaveDataDialogWin(), 7, 6}));
        ASSERT_TRUE(InitGameSaveControl(GetGameSaveControl()));
        SetSaveSceneHost(&restarts);
        ResetPlayController();
    }
    void TearDown() override {
        SetSaveSceneHost(nullptr);
        TermGameSaveControl(GetGameSaveControl());
        CSaveRequestManager::Term();
        files.Term();
        plat::store::ResetStore();
    }
    // Frames as the program runs them: the manager's step, then the controller's.
    void Frames() {
        for (int i = 0; i < 60 && IsPlayControllerBusy() && !HasLoadedGame(GetGameSaveControl()); ++i) {
            plat::store::RunStoreCallbacks();
            CSaveRequestManager::Update();
            StepPlayController();
        }
    }
    varo::test::TempFolder folder;
    varo::test::ErrorCapture errors;
    varo::CSaveControllerSteam controller;
    varo::CSaveManager files;
    PlayRestarts restarts;
};

TEST_F(PlayControllerTest, TheControllerIsAViewOfTheSaveState) {
    GameSaveControl& control = GetGameSaveControl();
    PlayController& view = GetPlayController();
    EXPECT_EQ(&view.control, &control);
    EXPECT_EQ(&view.requests[0], &control.slots[0]);
    control.lastFailure = kSaveUseGameLoad;
    EXPECT_EQ(view.error, kSaveUseGameLoad);
    ASSERT_NE(view.errorRecord, nullptr);
    view.errorRecord->kind = kSaveErrorFailed;
    ClearPlayControllerError();
    EXPECT_EQ(control.lastFailure, 0);
    EXPECT_EQ(control.errorRecord->kind, kSaveErrorNone);
    view.snapshotHeld = 1;
    EXPECT_EQ(control.snapshotValid, 1);
    ResetPlayController();
    EXPECT_EQ(control.snapshotValid, 0);
}

// The main scene reads the system data quietly; the title's first request checks it (a missing
// one is an error), its later requests write it, and after a reset the check runs again.
TEST_F(PlayControllerTest, TheTitleChecksTheSystemDataOnceAndThenWritesIt) {
    CSystemSaveData& system = *GetSystemSaveDataPart();
    ASSERT_TRUE(StartSystemSaveRequest(1));
    EXPECT_EQ(GetGameSaveControl().slots[0].state, kSaveUseSystemLoad);
    Frames();
    EXPECT_FALSE(IsPlayControllerBusy());
    EXPECT_NE(GetPlayController().error, 0);  // no system data stored yet
    ClearPlayControllerError();

    system.m_BGMVol = 4;
    // The write keeps the application's HDR output (4K stays as chosen).
    varo::CSystemGlobalParam& display = varo::GetSystemGlobalParam();
    const bool hdrBefore = display.isHdr;
    const bool fourKBefore = display.is4kMode;
    display.isHdr = true;
    display.is4kMode = false;
    system.m_HDRMode = false;
    system.m_4kMode = false;
    ASSERT_TRUE(StartSystemSaveRequest(1));
    display.isHdr = hdrBefore;
    display.is4kMode = fourKBefore;
    EXPECT_TRUE(system.m_HDRMode);
    EXPECT_FALSE(system.m_4kMode);
    EXPECT_EQ(GetGameSaveControl().slots[0].state, kSaveUseSystemSave);
    Frames();
    EXPECT_EQ(GetPlayController().error, 0);
    EXPECT_GT(plat::store::RemoteSize("SYSTEM/data.bin"), 0);

    system.m_BGMVol = 9;
    ResetPlayController();
    ASSERT_TRUE(StartSystemSaveRequest(0));
    EXPECT_EQ(GetGameSaveControl().slots[0].state, kSaveUseSystemLoad);
    Frames();
    EXPECT_EQ(system.m_BGMVol, 4);
    system.m_BGMVol = 9;
    ASSERT_TRUE(StartSystemSaveRequest(1));  // the check again: the stored data is read
    Frames();
    EXPECT_EQ(GetPlayController().error, 0);
    EXPECT_EQ(system.m_BGMVol, 4);
}

// A system file that is there but cannot be read is an error for the title to rewrite, and the
// live system data stays as it was.
TEST_F(PlayControllerTest, AnUnreadableSystemFileIsAnErrorAndChangesNothing) {
    const uint8_t junk[64] = {1, 2, 3};
    ASSERT_TRUE(plat::store::RemoteWrite("SYSTEM/data.bin", junk, sizeof junk));
    CSystemSaveData& system = *GetSystemSaveDataPart();
    system.m_BGMVol = 6;
    ASSERT_TRUE(StartSystemSaveRequest(1));
    Frames();
    EXPECT_EQ(GetPlayController().error, kSaveUseSystemLoad);
    EXPECT_EQ(GetPlayController().errorRecord->kind, kSaveErrorFailed);
    EXPECT_EQ(system.m_BGMVol, 6);
}

TEST_F(PlayControllerTest, ASlotLoadRestartsTheFieldOrReportsItsFailure) {
    GameSaveControl& control = GetGameSaveControl();
    EXPECT_FALSE(LoadSaveSlot(32));
    EXPECT_FALSE(IsPlayControllerBusy());

    ASSERT_TRUE(LoadSaveSlot(5));  // nothing saved there
    Frames();
    EXPECT_EQ(GetPlayController().error, kSaveUseGameLoad);
    EXPECT_FALSE(IsPlayControllerBusy());
    EXPECT_EQ(restarts.count, 0);
    ClearPlayControllerError();

    Data().playData.m_Permanent.money = 777;
    ASSERT_TRUE(SaveGame(control, -1, 0, true, nullptr));
    Frames();
    ASSERT_GT(plat::store::RemoteSize("AUTOSAVE/data.bin"), 0);
    Data().playData.m_Permanent.money = 1;
    ASSERT_TRUE(LoadSaveSlot(-1));
    EXPECT_EQ(control.pendingKind, kSaveSlotAutosave);
    Frames();
    EXPECT_EQ(GetPlayController().error, 0);
    EXPECT_EQ(restarts.count, 1);
    EXPECT_TRUE(IsPlayControllerBusy());  // the loaded game waits for the field
    StepPlayController();
    ASSERT_TRUE(ApplyLoadedSave(control));
    EXPECT_EQ(Data().playData.m_Permanent.money, 777);
    EXPECT_FALSE(IsPlayControllerBusy());
}

// A request the manager lets go of without finishing it frees its slot as a failure at the
// controller's next step; a reset leaves a running request in its slot.
TEST_F(PlayControllerTest, ADroppedRequestLeavesItsSlotAndAResetKeepsARunningOne) {
    ASSERT_TRUE(StartSystemSaveRequest(0));
    ResetPlayController();
    EXPECT_TRUE(IsPlayControllerBusy());
    const uint32_t id = GetGameSaveControl().slots[0].requestId;
    CSaveRequestManager::ReleaseRequest(id);
    ASSERT_EQ(CSaveRequestManager::GetRequestState(id), kSaveRequestFree);
    StepPlayController();
    EXPECT_FALSE(IsPlayControllerBusy());
    EXPECT_EQ(GetPlayController().error, kSaveUseSystemLoad);
}

}  // namespace
}  // namespace vesk
