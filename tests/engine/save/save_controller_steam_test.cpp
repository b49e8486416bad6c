// The remote-storage controller: mounting one slot at a time, file records, whole-file reads and
// writes completed by the platform's pump (with the platform's failure codes kept), slot listing
// and deletion, and a writer killed mid-save that leaves the old file or the new one.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/save/save_controller_steam.h"
#include "engine/save/steam_utility.h"
#include "platform/store/store.h"
#include "tests/support/temp_folder.h"

namespace varo {
namespace {

class SaveControllerSteam : public ::testing::Test {
protected:
    // The store is process-wide, so each test resets it and points it at its own temporary folder
    // before StartStore. The stats counter is zeroed as well, because the tests compare it with
    // exact values.
    void SetUp() override {
        plat::store::ResetStore();
        plat::store::StoreSetting setting;
        setting.saveFolder = folder.Join("remote");
        plat::store::SetStoreSetting(setting);
        ASSERT_TRUE(plat::store::StartStore());
        GetSteamUtility().m_statsStoreRequested = 0;
    }
    void TearDown() override { plat::store::ResetStore(); }
    // Steps until the step is no longer busy, pumping the platform in between.
    template <class Step>
    int32_t Run(Step step) {
        // Starting as busy makes the loop call the step at least once. Ten busy answers end the
        // loop and return kSaveStepBusy, so a write that never completes fails the caller's
        // comparison instead of hanging the test.
        int32_t answer = kSaveStepBusy;
        for (int i = 0; i < 10 && answer == kSaveStepBusy; ++i) {
            answer = step();
            if (answer == kSaveStepBusy) plat::store::RunStoreCallbacks();
        }
        return answer;
    }
    std::vector<std::string> Slots() {
        char names[34][kSaveSlotNameSize] = {};
        uint32_t count = 99;
        EXPECT_EQ(controller.EnumerateSlots(names, 34, count, nullptr), 0);
        // Each row becomes a string up to its terminator, and rows from count onwards are not
        // looked at.
        return std::vector<std::string>(names, names + count);
    }
    test::TempFolder folder;
    CSaveControllerSteam controller;
};

TEST_F(SaveControllerSteam, WritesAndReadsAFileOfTheMountedSlot) {
    SAVE_RESULT result;
    bool failed = true;
    EXPECT_EQ(controller.OpenFile("data.bin", true), nullptr);  // nothing mounted
    controller.GetLastResult(&result);
    EXPECT_EQ(result.code, CSaveControllerSteam::kCodeCannotOpen);
    ASSERT_TRUE(controller.Mount("USERDATA07", true, true, nullptr));
    ASSERT_TRUE(controller.GetMountResult(failed, result));
    EXPECT_FALSE(failed);
    // A refused Mount still has a result to fetch: GetMountResult returns true and the refusal
    // shows in failed and the code. The first slot stays mounted, as the write below lands under
    // USERDATA07.
    EXPECT_FALSE(controller.Mount("SYSTEM", true, false, nullptr));
    ASSERT_TRUE(controller.GetMountResult(failed, result));
    EXPECT_TRUE(failed);
    EXPECT_EQ(result.code, CSaveControllerSteam::kCodeAlreadyMounted);

    SaveFileRecord* file = controller.OpenFile("data.bin", true);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(controller.WriteStep(file, "hello", 5, 1), kSaveStepBusy);
    // Calling the step again while busy only asks for progress. The completion is delivered by
    // RunStoreCallbacks, which Run calls between steps.
    EXPECT_EQ(controller.WriteStep(file, "hello", 5, 1), kSaveStepBusy);  // until the pump
    EXPECT_EQ(Run([&] { return controller.WriteStep(file, "hello", 5, 1); }), kSaveStepDone);
    // The record keeps its outcome until CloseFile, so a further step neither writes again nor
    // returns to busy.
    EXPECT_EQ(controller.WriteStep(file, "hello", 5, 1), kSaveStepDone);  // the outcome again
    // The stats store is requested by CloseFile rather than by the step that completes, hence
    // still 0 here and 1 after the close.
    EXPECT_EQ(GetSteamUtility().m_statsStoreRequested, 0);
    controller.CloseFile(file);
    EXPECT_EQ(file, nullptr);
    EXPECT_EQ(GetSteamUtility().m_statsStoreRequested, 1);  // after a good write
    // The platform sees one flat name, made of the slot, a slash and the file name.
    EXPECT_EQ(plat::store::RemoteSize("USERDATA07/data.bin"), 5);

    uint32_t size = 0;
    ASSERT_TRUE(controller.GetFileSize("data.bin", size));
    EXPECT_EQ(size, 5u);
    EXPECT_FALSE(controller.GetFileSize("other.bin", size));
    char buffer[8] = {};
    file = controller.OpenFile("data.bin", false);
    EXPECT_EQ(Run([&] { return controller.ReadStep(file, buffer, size, 1); }), kSaveStepDone);
    EXPECT_STREQ(buffer, "hello");
    controller.CloseFile(file);
    SaveFileRecord* missing = controller.OpenFile("other.bin", false);
    // The failure of a missing file is checked at the first read step, which fails at once without
    // a pump. The code is fetched after CloseFile.
    EXPECT_EQ(controller.ReadStep(missing, buffer, 4, 1), kSaveStepFailed);
    controller.CloseFile(missing);
    EXPECT_TRUE(controller.GetLastResult(&result));
    EXPECT_EQ(result.code, CSaveControllerSteam::kCodeReadNotStarted);
    controller.Unmount();
    EXPECT_TRUE(controller.IsUnmounted());
    EXPECT_FALSE(controller.GetLastResult(nullptr));
}

TEST_F(SaveControllerSteam, AFailedWriteKeepsThePlatformCodeAndAsksNoStatsStore) {
    ASSERT_TRUE(controller.Mount("AUTOSAVE", true, true, nullptr));
    SaveFileRecord* files[5] = {};
    // The same name is opened five times, so it is the number of records that stops the fifth
    // open, not the file being in use.
    for (SaveFileRecord*& f : files) f = controller.OpenFile("data.bin", true);
    EXPECT_EQ(files[4], nullptr);  // four records
    SAVE_RESULT result;
    controller.GetLastResult(&result);
    EXPECT_EQ(result.code, CSaveControllerSteam::kCodeCannotOpen);
    plat::store::RemoteFaults faults;
    // This fault lets the write start and fails its completion, so the platform's 25 has to come
    // through. The refuseStarts fault further down stops the write before it begins, which gives
    // the controller's own kCodeWriteNotStarted on the first step.
    faults.failCompletions = 1;
    faults.failCode = 25;
    plat::store::SetRemoteFaults(faults);
    EXPECT_EQ(Run([&] { return controller.WriteStep(files[0], "x", 1, 1); }), kSaveStepFailed);
    controller.CloseFile(files[0]);
    EXPECT_TRUE(controller.GetLastResult(&result));
    EXPECT_EQ(result.code, 25);
    EXPECT_EQ(GetSteamUtility().m_statsStoreRequested, 0);
    faults = {};
    faults.refuseStarts = 1;
    plat::store::SetRemoteFaults(faults);
    EXPECT_EQ(controller.WriteStep(files[1], "x", 1, 1), kSaveStepFailed);
    controller.CloseFile(files[1]);
    controller.GetLastResult(&result);
    EXPECT_EQ(result.code, CSaveControllerSteam::kCodeWriteNotStarted);
    // Closing a busy record withdraws its call: the pump does not touch the freed record.
    EXPECT_EQ(controller.WriteStep(files[2], "y", 1, 1), kSaveStepBusy);
    controller.CloseFile(files[2]);
    plat::store::RunStoreCallbacks();
    controller.CloseFile(files[3]);
}

TEST_F(SaveControllerSteam, SlotsAreListedOnceAndDeletedWhole) {
    bool failed = false;
    SAVE_RESULT result;
    // With no files at all, DeleteSlot returns false but reports no failure and code 0. Once other
    // files exist, a slot without files is a failure with kCodeNothingToDelete, as SYSTEM shows
    // below.
    EXPECT_FALSE(controller.DeleteSlot("USERDATA00"));  // no files at all
    controller.GetDeleteResult(failed, result);
    EXPECT_FALSE(failed);
    EXPECT_EQ(result.code, 0);
    // Five files that should give two slots: USERDATA00 has two files but is listed once,
    // USERDATA05 has only an empty file, and loose.bin belongs to no slot.
    ASSERT_TRUE(plat::store::RemoteWrite("USERDATA00/data.bin", "a", 1));
    ASSERT_TRUE(plat::store::RemoteWrite("USERDATA00/extra.bin", "b", 1));
    ASSERT_TRUE(plat::store::RemoteWrite("AUTOSAVE/data.bin", "c", 1));
    ASSERT_TRUE(plat::store::RemoteWrite("USERDATA05/data.bin", "", 0));
    ASSERT_TRUE(plat::store::RemoteWrite("loose.bin", "d", 1));
    // An empty file beside the slots (the instance guard's lock) is passed over quietly; an empty
    // file in a slot is named.
    ASSERT_TRUE(plat::store::RemoteWrite("Guard.lock", "", 0));
    testing::internal::CaptureStderr();
    EXPECT_EQ(Slots(), (std::vector<std::string>{"AUTOSAVE", "USERDATA00"}));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("USERDATA05/data.bin refused: the file is empty"), std::string::npos) << said;
    EXPECT_EQ(said.find("Guard.lock"), std::string::npos) << said;
    char one[1][kSaveSlotNameSize] = {};
    uint32_t count = 0;
    // Two slots exist but the array has one row, so count must stop at the capacity.
    controller.EnumerateSlots(one, 1, count, nullptr);
    EXPECT_EQ(count, 1u);

    EXPECT_FALSE(controller.DeleteSlot("SYSTEM"));
    controller.GetDeleteResult(failed, result);
    EXPECT_TRUE(failed);
    EXPECT_EQ(result.code, CSaveControllerSteam::kCodeNothingToDelete);
    EXPECT_FALSE(controller.DeleteSlot("USERDATA0"));  // a prefix of a slot name is not the slot
    ASSERT_TRUE(controller.DeleteSlot("USERDATA00"));
    controller.GetDeleteResult(failed, result);
    EXPECT_FALSE(failed);
    EXPECT_EQ(Slots(), (std::vector<std::string>{"AUTOSAVE"}));
    // Only the delete that removed files asks for a stats store; the three refused ones add
    // nothing.
    EXPECT_EQ(GetSteamUtility().m_statsStoreRequested, 1);
}

// A child writes two different saves in turn until it is killed; whenever it dies, the slot holds
// one of them whole.
TEST_F(SaveControllerSteam, AWriterKilledMidSaveLeavesTheOldOrTheNewFile) {
    // The saves differ in length and in letter, so a truncated file or a mix of both equals
    // neither.
    const std::string oldSave(64 * 1024, 'o');
    const std::string newSave(96 * 1024, 'n');
    ASSERT_TRUE(plat::store::RemoteWrite("USERDATA01/data.bin", oldSave.data(), oldSave.size()));
    for (int round = 0; round < 6; ++round) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            CSaveControllerSteam writer;
            writer.Mount("USERDATA01", true, false, nullptr);
            // Even rounds write the new save and odd ones the old. The loop has no exit, so the
            // child never returns into the test framework and ends only by the signal.
            for (uint32_t n = 0;; ++n) {
                const std::string& bytes = n % 2 == 0 ? newSave : oldSave;
                SaveFileRecord* file = writer.OpenFile("data.bin", true);
                while (writer.WriteStep(file, bytes.data(), static_cast<uint32_t>(bytes.size()), 1) == kSaveStepBusy)
                    plat::store::RunStoreCallbacks();
                writer.CloseFile(file);
                if (n == 0) (void)!write(ready[1], "r", 1);
            }
        }
        // With the parent's write end closed, a child that dies before its first save makes the
        // read return 0 and fail the check, instead of blocking for good.
        close(ready[1]);
        char byte = 0;
        ASSERT_EQ(read(ready[0], &byte, 1), 1);  // at least one save went through
        close(ready[0]);
        // The delay grows from 300 to 3800 microseconds over the six rounds, so the kill lands at
        // different points of the writing.
        usleep(static_cast<useconds_t>(300 + round * 700));
        kill(child, SIGKILL);
        int status = 0;
        // Waiting makes sure the child is gone before its file is read, and reaps it.
        waitpid(child, &status, 0);
        std::vector<char> stored(200 * 1024);
        const int32_t size = plat::store::RemoteRead("USERDATA01/data.bin", stored.data(), stored.size());
        // A failed read gives a size of 0 or less and so an empty text, which matches neither
        // save.
        stored.resize(size > 0 ? size : 0);
        const std::string text(stored.begin(), stored.end());
        EXPECT_TRUE(text == oldSave || text == newSave) << "round " << round << ": " << size << " bytes";
        EXPECT_EQ(Slots(), (std::vector<std::string>{"USERDATA01"}));  // a left temporary file is no slot
    }
}

}  // namespace
}  // namespace varo
