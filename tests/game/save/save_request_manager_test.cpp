// The save request manager end to end over the store layer's remote storage: saves and loads of
// named slots through the per-frame pump, refusals, missing and empty slots, a failing store
// reported and run again a bounded number of times, slot lists and their filter, deletes, and two
// requests that need the one mounted slot at once.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/save/save_controller_steam.h"
#include "engine/save/save_manager.h"
#include "game/save/save_request_manager.h"
#include "platform/store/store.h"
#include "tests/support/error_capture.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {

using varo::operator""_h;

struct Completions {
    std::vector<uint32_t> ids;
    static void On(uint32_t id, void* context) { static_cast<Completions*>(context)->ids.push_back(id); }
};

class SaveRequestManager : public ::testing::Test {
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
    }
    void TearDown() override {
        CSaveRequestManager::Term();
        files.Term();
        plat::store::ResetStore();
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }
    // Frames (the platform pump, then the manager) until the request ends.
    uint32_t Finish(uint32_t id) {
        for (int i = 0; i < 50 && CSaveRequestManager::GetRequestState(id) == kSaveRequestRunning; ++i) Frame();
        return CSaveRequestManager::GetRequestState(id);
    }
    void Frame() {
        plat::store::RunStoreCallbacks();
        CSaveRequestManager::Update();
    }
    uint32_t Save(uint8_t kind, uint16_t number, const std::string& bytes) {
        SAVE_WRITE_PARAM p;
        p.slotKind = kind;
        p.slotNumber = number;
        p.data = bytes.data();
        p.size = static_cast<uint32_t>(bytes.size());
        p.context = &done;
        p.callback = &Completions::On;
        return CSaveRequestManager::RequestSave(p, true);
    }
    uint32_t Load(uint8_t kind, uint16_t number, uint8_t report = 1) {
        SAVE_READ_PARAM p;
        p.slotKind = kind;
        p.slotNumber = number;
        p.reportErrors = report;
        p.context = &done;
        p.callback = &Completions::On;
        return CSaveRequestManager::RequestLoad(p, true);
    }
    uint16_t ErrorKind(uint32_t id) {
        SAVE_ERROR_KIND kind;
        kind.kind = 99;
        EXPECT_TRUE(CSaveRequestManager::GetRequestError(id, &kind));
        return kind.kind;
    }
    std::string Loaded(uint32_t id) {
        const void* data = nullptr;
        uint32_t size = 0;
        if (!CSaveRequestManager::GetLoadedData(id, data, size)) return "<none>";
        return std::string(static_cast<const char*>(data), size);
    }
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {6, 7}};
    varo::test::TempFolder folder;
    varo::test::ErrorCapture errors;
    varo::CSaveControllerSteam controller;
    varo::CSaveManager files;
    Completions done;
};

TEST_F(SaveRequestManager, ASavedSlotLoadsBackEqual) {
    const std::string bytes = "the whole game";
    const uint32_t save = Save(kSaveSlotUser, 7, bytes);
    ASSERT_NE(save, 0u);
    EXPECT_TRUE(CSaveRequestManager::IsAnyRequestRunning());
    EXPECT_EQ(Finish(save), kSaveRequestSucceeded);
    EXPECT_EQ(plat::store::RemoteSize("USERDATA07/data.bin"), static_cast<int32_t>(bytes.size()));
    EXPECT_EQ(done.ids, std::vector<uint32_t>{save});
    EXPECT_EQ(Loaded(save), "<none>");  // a save has no loaded data
    CSaveRequestManager::ReleaseRequest(save);
    EXPECT_EQ(CSaveRequestManager::GetRequestState(save), kSaveRequestFree);

    const uint32_t load = Load(kSaveSlotUser, 7);
    EXPECT_GT(load, save);
    EXPECT_EQ(Finish(load), kSaveRequestSucceeded);
    EXPECT_EQ(ErrorKind(load), kSaveErrorNone);
    EXPECT_EQ(Loaded(load), bytes);
    EXPECT_EQ(Loaded(load), bytes);  // still the request's until released
    CSaveRequestManager::ReleaseRequest(load);
    EXPECT_EQ(Loaded(load), "<none>");
    EXPECT_FALSE(CSaveRequestManager::IsAnyRequestRunning());
    EXPECT_TRUE(errors.Errors().empty());
}

TEST_F(SaveRequestManager, BadRequestsAndAFullTableAreRefused) {
    const std::string bytes = "x";
    EXPECT_EQ(Save(3, 0, bytes), 0u);  // no such kind
    EXPECT_EQ(Save(kSaveSlotUser, 0, ""), 0u);  // nothing to write
    EXPECT_EQ(CSaveRequestManager::RequestSlotList({}), 0u);  // nowhere to put the answer
    uint32_t ids[4];
    for (uint32_t& id : ids) id = Save(kSaveSlotUser, 1, bytes);
    for (uint32_t id : ids) EXPECT_NE(id, 0u);
    EXPECT_EQ(Load(kSaveSlotUser, 1), 0u);  // four records taken
    for (uint32_t id : ids) Finish(id);
    EXPECT_EQ(Load(kSaveSlotUser, 1), 0u);  // finished but not released
    CSaveRequestManager::ReleaseRequest(ids[2]);
    EXPECT_NE(Load(kSaveSlotUser, 1), 0u);
    EXPECT_EQ(CSaveRequestManager::GetRequestState(0), kSaveRequestFree);
    SAVE_ERROR_KIND kind;
    EXPECT_FALSE(CSaveRequestManager::GetRequestError(0, &kind));
    EXPECT_FALSE(CSaveRequestManager::GetRequestError(ids[0], nullptr));
}

TEST_F(SaveRequestManager, MissingEmptyAndDeletedSlotsFailWithNoErrorShown) {
    const uint32_t missing = Load(kSaveSlotUser, 3);
    EXPECT_EQ(Finish(missing), kSaveRequestFailed);
    EXPECT_EQ(ErrorKind(missing), kSaveErrorNone);
    ASSERT_TRUE(plat::store::RemoteWrite("USERDATA04/data.bin", "", 0));
    const uint32_t empty = Load(kSaveSlotUser, 4);
    EXPECT_EQ(Finish(empty), kSaveRequestFailed);
    EXPECT_EQ(ErrorKind(empty), kSaveErrorNone);
    SAVE_DELETE_PARAM remove;
    remove.slotNumber = 9;
    const uint32_t nothing = CSaveRequestManager::RequestDelete(remove, true);
    EXPECT_EQ(Finish(nothing), kSaveRequestFailed);
    EXPECT_EQ(ErrorKind(nothing), kSaveErrorNone);
    EXPECT_TRUE(errors.Errors().empty());
    for (uint32_t id : {missing, empty, nothing}) CSaveRequestManager::ReleaseRequest(id);

    const std::string bytes = "kept";
    const uint32_t save = Save(kSaveSlotUser, 9, bytes);
    Finish(save);
    CSaveRequestManager::ReleaseRequest(save);
    const uint32_t deleted = CSaveRequestManager::RequestDelete(remove, true);
    EXPECT_EQ(Finish(deleted), kSaveRequestSucceeded);
    EXPECT_FALSE(plat::store::RemoteExists("USERDATA09/data.bin"));
}

// The store fails the write: the save error is shown and the save runs again; a store that keeps
// failing is reported twice, then handed to the caller as failed.
TEST_F(SaveRequestManager, AFailingStoreIsReportedRetriedThenHandedBack) {
    const std::string bytes = "retry me";
    plat::store::RemoteFaults faults;
    faults.failCompletions = 1;
    faults.failCode = 2;
    plat::store::SetRemoteFaults(faults);
    const uint32_t once = Save(kSaveSlotUser, 2, bytes);
    EXPECT_EQ(Finish(once), kSaveRequestSucceeded);
    ASSERT_EQ(errors.Errors().size(), 1u);
    EXPECT_TRUE(errors.Saw("ErrorCode_SaveLoad_SaveError"_h, false));
    // The box names the folder the saves go to, under the table's text of the store's folder.
    std::u16string folder;
    for (const char c : "Save folder: " + plat::store::GetSaveFolder()) folder.push_back(static_cast<char16_t>(c));
    EXPECT_NE(errors.Errors()[0].text.find(u"\n\n" + folder), std::u16string::npos);
    EXPECT_EQ(done.ids.size(), 1u);  // one completion for all runs
    CSaveRequestManager::ReleaseRequest(once);

    errors.Clear();
    faults.failCompletions = 10;
    plat::store::SetRemoteFaults(faults);
    const uint32_t always = Save(kSaveSlotUser, 2, bytes);
    EXPECT_EQ(Finish(always), kSaveRequestFailed);
    EXPECT_EQ(ErrorKind(always), kSaveErrorFailed);
    SAVE_RESULT result;
    ASSERT_TRUE(CSaveRequestManager::GetRequestResult(always, &result));
    EXPECT_EQ(result.code, 2);
    EXPECT_EQ(errors.Errors().size(), static_cast<size_t>(CSaveRequestManager::kMaxSaveRuns));
    char stored[16] = {};
    EXPECT_EQ(plat::store::RemoteRead("USERDATA02/data.bin", stored, sizeof stored), 8);  // the first save stays

    // A load failing with "file not found" is shown once as a load error; one that asked for no
    // report ends silently.
    errors.Clear();
    faults.failCode = 9;
    plat::store::SetRemoteFaults(faults);
    const uint32_t load = Load(kSaveSlotUser, 2);
    const uint32_t quiet = Load(kSaveSlotUser, 2, 0);
    EXPECT_EQ(Finish(load), kSaveRequestFailed);
    EXPECT_EQ(Finish(quiet), kSaveRequestFailed);
    EXPECT_EQ(ErrorKind(load), kSaveErrorNoData);
    ASSERT_EQ(errors.Errors().size(), 1u);
    EXPECT_TRUE(errors.Saw("ErrorCode_SaveLoad_LoadError"_h, false));
}

TEST_F(SaveRequestManager, SlotListsFillPresenceAndFilterByKind) {
    for (const char* file : {"SYSTEM/data.bin", "USERDATA40/data.bin", "USERDATA03/data.bin", "AUTOSAVE/data.bin",
                             "USERDATAxx/data.bin", "USERDATA01/data.bin"})
        ASSERT_TRUE(plat::store::RemoteWrite(file, "d", 1));
    SAVE_SLOT_PRESENCE presence;
    std::memset(&presence, 0xFF, sizeof presence);
    SAVE_LIST_PARAM list;
    list.presence = &presence;
    const uint32_t id = CSaveRequestManager::RequestSlotList(list);
    EXPECT_EQ(Finish(id), kSaveRequestSucceeded);
    EXPECT_EQ(presence.system, 1);
    EXPECT_EQ(presence.autosave, 1);
    for (uint32_t n = 0; n < kSaveUserSlots; ++n) EXPECT_EQ(presence.user[n], n == 1 || n == 3 ? 1 : 0) << n;
    CSaveRequestManager::ReleaseRequest(id);

    // The filtered list a user-slot request keeps: a load sees the autosave first, a save does not.
    const auto listed = [&](uint32_t request) {
        const SAVE_REQUEST* r = nullptr;
        for (uint32_t i = 0; i < 4; ++i)
            if (files.GetRequestSlot(i)->requestId == request) r = files.GetRequestSlot(i);
        std::vector<std::string> names;
        for (uint32_t i = 0; r != nullptr && i < r->listedNameCount; ++i) names.push_back(r->listedNames[i]);
        return names;
    };
    const uint32_t load = Load(kSaveSlotUser, 1);
    Finish(load);
    EXPECT_EQ(listed(load), (std::vector<std::string>{"AUTOSAVE", "USERDATA01", "USERDATA03"}));
    const std::string bytes = "s";
    const uint32_t save = Save(kSaveSlotUser, 3, bytes);
    Finish(save);
    EXPECT_EQ(listed(save), (std::vector<std::string>{"USERDATA01", "USERDATA03"}));
    const uint32_t system = Load(kSaveSlotSystem, 0);
    Finish(system);
    EXPECT_EQ(listed(system), std::vector<std::string>{"SYSTEM"});
}

// An autosave and a system save at once: the second waits for the one mounted slot instead of
// failing with no error to show.
TEST_F(SaveRequestManager, TwoRequestsShareTheMountedSlotInTurn) {
    plat::store::RemoteFaults faults;
    faults.latencyPumps = 3;
    plat::store::SetRemoteFaults(faults);
    const std::string game = "game", options = "options";
    const uint32_t autosave = Save(kSaveSlotAutosave, 0, game);
    const uint32_t system = Save(kSaveSlotSystem, 0, options);
    EXPECT_EQ(Finish(autosave), kSaveRequestSucceeded);
    EXPECT_EQ(Finish(system), kSaveRequestSucceeded);
    EXPECT_EQ(plat::store::RemoteSize("AUTOSAVE/data.bin"), 4);
    EXPECT_EQ(plat::store::RemoteSize("SYSTEM/data.bin"), 7);
    // Letting go of a request that holds the slot gives the slot back.
    const uint32_t held = Save(kSaveSlotUser, 5, game);
    Frame();
    Frame();
    Frame();
    CSaveRequestManager::ReleaseRequest(held);
    EXPECT_TRUE(controller.IsUnmounted());
    const uint32_t next = Load(kSaveSlotAutosave, 0);
    EXPECT_EQ(Finish(next), kSaveRequestSucceeded);
}

// A dialog that lets the player choose the slot: it sees the proposed new slot, answers with
// its choice, is told the outcome, and is closed when it answers "closed".
class ChoosingDialog final : public ISaveDataDialog {
public:
    bool Open(const SAVE_DIALOG_PARAM& param) override {
        proposed = param.proposedName;
        return true;
    }
    void Update(const SAVE_DIALOG_PARAM&) override {}
    void Close(const SAVE_DIALOG_PARAM&) override { ++closed; }
    void SetValue(int32_t which, const void*, uint32_t value) override {
        if (which == 1) outcomes.push_back(value);
    }
    void GetAnswer(SAVE_DIALOG_ANSWER& answer) override {
        answer = {};
        if (outcomes.empty()) {
            answer.answer = 1;
            std::snprintf(answer.slotName, sizeof answer.slotName, "USERDATA09");
        } else {
            answer.answer = 3;
        }
    }
    std::string proposed;
    std::vector<uint32_t> outcomes;
    int closed = 0;
};

TEST_F(SaveRequestManager, TheDialogChoosesTheSlotOfANamelessSave) {
    ASSERT_TRUE(plat::store::RemoteWrite("USERDATA00/data.bin", "x", 1));
    ChoosingDialog dialog;
    CSaveRequestManager::Term();
    ASSERT_TRUE(CSaveRequestManager::Init({&files, &dialog, 7, 6}));
    const std::string bytes = "chosen";
    SAVE_WRITE_PARAM p;
    p.data = bytes.data();
    p.size = static_cast<uint32_t>(bytes.size());
    const uint32_t id = CSaveRequestManager::RequestSave(p, false);
    EXPECT_EQ(Finish(id), kSaveRequestSucceeded);
    EXPECT_EQ(dialog.proposed, "USERDATA01");  // the first free user slot
    EXPECT_EQ(dialog.outcomes, std::vector<uint32_t>{0});
    EXPECT_EQ(dialog.closed, 1);
    EXPECT_EQ(plat::store::RemoteSize("USERDATA09/data.bin"), static_cast<int32_t>(bytes.size()));
    CSaveRequestManager::ReleaseRequest(id);
}

}  // namespace
}  // namespace vesk
