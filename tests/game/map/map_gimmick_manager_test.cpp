// The gimmick script pool and the map gimmick manager: slots start, resume once per step and are
// given back only once their function returned; gimmicks move through check, action and end as
// their slot frees; "Init" runs for gimmicks added after the map's init script started; replaced
// and removed gimmicks give their slots back, and never one that another owner holds meanwhile.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "engine/file/file_access.h"
#include "engine/file/res_list.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/script/obj_lua.h"
#include "engine/script/res_script_kinds.h"
#include "game/data/maps/map_gimmick_config.h"
#include "game/map/gimmicks/map_gimmick_manager.h"
#include "game/map/gimmicks/map_gimmick_ref.h"
#include "game/map/arrangement/map_object_properties.h"
#include "game/save/flags/flag_queries.h"
#include "engine/object/object.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Answers Exists for the files a test names; nothing else is ever read (the chunks are placed in
// the resource list by the test). The files of `empty` open and measure 0 bytes.
class GimmickFileStub final : public varo::IFileOperate {
public:
    std::set<std::string> files;
    std::set<std::string> empty;
    static bool Names(const std::set<std::string>& names, const char* path) {
        const std::string p = path;
        for (const std::string& f : names) {
            if (p.size() >= f.size() && p.compare(p.size() - f.size(), f.size(), f) == 0) return true;
        }
        return false;
    }
    bool IsValid(varo::FileHandle handle) override { return handle == &m_emptyHandle; }
    bool Exists(const char* path) override { return Names(files, path) || Names(empty, path); }
    bool ExistsOnDisk(const char* path) override { return Exists(path); }
    bool IsReady() override { return true; }
    varo::FileHandle Open(const char* path, uint32_t, uint8_t, uint32_t) override {
        return Names(empty, path) ? static_cast<varo::FileHandle>(&m_emptyHandle) : nullptr;
    }
    void Close(varo::FileHandle) override {}
    bool MakeFolder(const char*) override { return false; }
    bool RemoveFile(const char*) override { return false; }
    bool RemoveFolder(const char*) override { return false; }
    bool Write(varo::FileHandle, const void*, uint32_t, uint32_t*, uint32_t*) override { return false; }
    bool Read(varo::FileHandle, void*, uint32_t, uint32_t*, uint32_t*) override { return false; }
    uint32_t GetFileSize(varo::FileHandle handle, uint32_t* size) override {
        if (handle != &m_emptyHandle) return varo::kFileStatusFailed;
        *size = 0;
        return 1;
    }
    int32_t ListFiles(const char*, const char*, char (*)[varo::kFileNameSlot], int32_t) override { return 0; }
    int32_t ListFolders(const char*, const char*, char (*)[varo::kFileNameSlot], int32_t) override { return 0; }
    uint32_t GetLastErrorCode() override { return 0; }

private:
    int m_emptyHandle = 0;
};

// Every function appends its letter to `log`; "Action" and "Slow" yield twice before they return.
constexpr const char* kLeverChunk =
    "log = ''\n"
    "function Init() log = log .. 'I' end\n"
    "function Check() log = log .. 'C' end\n"
    "function Action() log = log .. 'A' coroutine.yield() coroutine.yield() log = log .. 'a' end\n"
    "function End() log = log .. 'E' end\n"
    "function Slow() log = log .. 'S' coroutine.yield() coroutine.yield() end\n"
    "function Finalize() log = log .. 'F' end\n"
    "function ReadChara() chara = funcLuaMapGimmickCommand(CRC32('GimGetCharaHdl')) end\n";

// The reference functions of a rider type log too; "ActionRef" yields twice before it returns.
constexpr const char* kRiderChunk =
    "log = ''\n"
    "function InitRef() log = log .. 'i' end\n"
    "function ActionRef() log = log .. 'a' coroutine.yield() coroutine.yield() log = log .. 'A' end\n"
    "function EndRef() log = log .. 'e' end\n"
    "function FinalizeRef() log = log .. 'f' end\n";

class MapGimmickManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
        // The script pool's two areas beside the data root's.
        varo::AllocatorTable.entries[20] = &data.alloc;
        varo::AllocatorTable.entries[22] = &data.alloc;
        ASSERT_TRUE(m_list.CreateResourceList(7, 16));
        m_previousList = varo::TResListRegistry<varo::CResLua>::SetCurrentList(&m_list);
        m_previousManager = varo::CObjLuaManager::SetInstance(&m_luaObjects);
        m_previousFiles = varo::GetFileOperate();
        m_previousRoot = varo::GetDataRoot() != nullptr ? varo::GetDataRoot() : "";
        varo::SetFileOperate(&m_files, "data/");
        ASSERT_TRUE(InitMapGimmickManager());
        AddType("lever", kLeverChunk);
    }
    void TearDown() override {
        TermMapGimmickManager();
        data.Root().GetSlot(GameDataSlot::MapGimmickConfig)->ClearLists();
        data.Unload(GameDataSlot::MapGimmickConfig);
        EXPECT_EQ(varo::CObjLuaManager::GetUsedCount(), 0u);
        varo::SetFileOperate(m_previousFiles, m_previousRoot.c_str());
        varo::CObjLuaManager::SetInstance(m_previousManager);
        varo::TResListRegistry<varo::CResLua>::SetCurrentList(m_previousList);
        m_list.Release();
        varo::AllocatorTable.entries[20] = varo::AllocatorTable.entries[22] = nullptr;
    }

    // The gimmick type's script file exists; its chunk is loaded with `text` (null: still loading).
    varo::CResLua* AddType(const char* type, const char* text) {
        char path[256];
        EXPECT_TRUE(BuildGimmickScriptPath(path, sizeof path, type));
        m_files.files.insert(path);
        varo::CResLua* chunk = m_list.AddWithKey(varo::CalcNameHash(path));
        if (chunk != nullptr && text == nullptr) chunk->SetLoadHandle(1);
        if (chunk != nullptr && text != nullptr) Arrive(chunk, text);
        return chunk;
    }
    void Arrive(varo::CResLua* chunk, const char* text) {
        const uint32_t size = static_cast<uint32_t>(std::strlen(text));
        void* bytes = varo::AllocateFromAllocator(size, 20);
        std::memcpy(bytes, text, size);
        chunk->SetLoadHandle(0);
        ASSERT_TRUE(chunk->SetData(20, bytes, size));
        chunk->SetLoadDone();
    }

    GimmickScriptPool& Pool() { return GetMapGimmickManager().scripts; }
    GimmickScriptSlot* Slot(uint32_t number) { return GetGimmickScriptSlot(Pool(), number); }
    // The `log` global of the slot's script ("" when the slot has none).
    std::string Log(uint32_t number) {
        GimmickScriptSlot* slot = Slot(number);
        const varo::ScriptValue value = slot != nullptr ? slot->script.GetGlobal("log") : varo::ScriptValue::None();
        return value.type == varo::kScriptString && value.value.s != nullptr ? value.value.s : "";
    }
    std::string GimmickLog(uint32_t id) { return Log(FindMapGimmick(id)->scriptSlot); }
    void SetConfig(MapGimmickRecord* records, uint32_t count) {
        auto& table = *data.Root().GetTable<GDSMapGimmickConfig>(GameDataSlot::MapGimmickConfig);
        table.m_gimmicks.Init(records, count);
        table.MarkLoaded(nullptr, 0);
    }

    test::PlayDataRootFixture data;
    varo::TResList<varo::CResLua> m_list;
    varo::TResList<varo::CResLua>* m_previousList = nullptr;
    varo::CObjLuaManager m_luaObjects;
    varo::CObjLuaManager* m_previousManager = nullptr;
    GimmickFileStub m_files;
    varo::IFileOperate* m_previousFiles = nullptr;
    std::string m_previousRoot;
};

// ---- The script pool ---------------------------------------------------------------------------

TEST_F(MapGimmickManagerTest, AStartRunsAFunctionThatNeverYieldsToItsEndAndRefusesWhatItCannotRun) {
    // A type without its script file, or with an empty one, uses no slot and names the file.
    char path[256];
    ASSERT_TRUE(BuildGimmickScriptPath(path, sizeof path, "hollow"));
    m_files.empty.insert(path);
    for (const char* type : {"no_such_type", "hollow"}) {
        const uint32_t before = varo::GetBadDataReportCount();
        EXPECT_EQ(StartGimmickScript(Pool(), 5, type, "Init", 0, 0), 0u) << type;
        EXPECT_EQ(Pool().activeCount, 0u) << type;
        char report[512];
        varo::CopyLastBadDataReport(report, sizeof report);
        EXPECT_EQ(varo::GetBadDataReportCount(), before + 1) << type;
        EXPECT_NE(std::string(report).find(std::string("gimmick/cmd_") + type + ".lua.bin"), std::string::npos) << report;
    }
    const uint32_t reports = varo::GetBadDataReportCount();
    EXPECT_EQ(StartGimmickScript(Pool(), 5, "lever", "AFunctionNameTooLong", 0, 0), 0u);
    EXPECT_EQ(varo::GetBadDataReportCount(), reports + 1);
    EXPECT_EQ(Pool().activeCount, 0u);

    const uint32_t slot = StartGimmickScript(Pool(), 5, "lever", "Init", 0, 0);
    ASSERT_EQ(slot, 1u);
    EXPECT_EQ(Slot(slot)->runState, kGimmickScriptFinished);
    EXPECT_EQ(Log(slot), "I");
    EXPECT_EQ(GetGimmickScriptOwner(Pool(), slot), 5u);
    EXPECT_EQ(Slot(slot)->scriptNameHash, "lever"_h);
    // A function the script does not have ends at once too; the next start takes the next slot.
    const uint32_t other = StartGimmickScript(Pool(), 6, "lever", "Missing", 0, 0);
    EXPECT_EQ(other, 2u);
    EXPECT_EQ(Slot(other)->runState, kGimmickScriptFinished);
    EXPECT_EQ(Pool().activeCount, 2u);
    // A free slot is not counted off again.
    ResetGimmickScriptSlot(Pool(), other);
    ResetGimmickScriptSlot(Pool(), other);
    EXPECT_EQ(Pool().activeCount, 1u);
    for (uint32_t bad : {0u, GimmickScriptPool::kCapacity + 1}) {
        EXPECT_FALSE(SetGimmickScriptFunction(Pool(), bad, "Init"));
        EXPECT_FALSE(IsGimmickScriptBusy(Pool(), bad, 0, 0, true));
        RequestGimmickScriptRelease(Pool(), bad);
    }
}

TEST_F(MapGimmickManagerTest, AReleasedSlotKeepsRunningUntilItsFunctionReturnsThenGoesInThatStep) {
    const uint32_t slot = StartGimmickScript(Pool(), 5, "lever", "Slow", 0, 0);
    ASSERT_NE(slot, 0u);
    EXPECT_EQ(Slot(slot)->runState, kGimmickScriptRunning);
    EXPECT_TRUE(IsGimmickScriptBusy(Pool(), slot, 5, "lever"_h, false));
    EXPECT_FALSE(IsGimmickScriptBusy(Pool(), slot, 6, 0, false));
    RequestGimmickScriptRelease(Pool(), slot);
    StepGimmickScriptPool(Pool());  // the second yield
    EXPECT_EQ(Slot(slot)->inUse, 1u);
    EXPECT_EQ(Log(slot), "S");
    StepGimmickScriptPool(Pool());  // returns: freed in the same step
    EXPECT_EQ(Slot(slot)->inUse, 0u);
    EXPECT_EQ(Pool().activeCount, 0u);
    EXPECT_FALSE(Slot(slot)->script.HasScript());
    EXPECT_STREQ(Slot(slot)->function, "Step");
}

TEST_F(MapGimmickManagerTest, ASlotWaitsForItsChunkAndEveryResumeSeesTheSlotsCurrentHandles) {
    varo::CResLua* late = AddType("late", nullptr);
    const uint32_t slot = StartGimmickScript(Pool(), 9, "late", "ReadChara", 0, 77);
    ASSERT_NE(slot, 0u);
    StepGimmickScriptPool(Pool());
    EXPECT_EQ(Slot(slot)->runState, kGimmickScriptNotStarted);  // tried again each step
    Arrive(late, kLeverChunk);
    StepGimmickScriptPool(Pool());
    ASSERT_EQ(Slot(slot)->runState, kGimmickScriptFinished);
    EXPECT_EQ(Slot(slot)->script.GetGlobal("chara").value.f, 77.0f);
    // Naming a function again on the finished slot runs it from its start, with the new handle.
    Slot(slot)->charaHandle = 88;
    ASSERT_TRUE(SetGimmickScriptFunction(Pool(), slot, "ReadChara"));
    EXPECT_EQ(Slot(slot)->runState, kGimmickScriptRunning);
    StepGimmickScriptPool(Pool());
    EXPECT_EQ(Slot(slot)->script.GetGlobal("chara").value.f, 88.0f);
}

TEST_F(MapGimmickManagerTest, TheManagerIsLoadingOnlyWhileAStartedScriptWaitsForItsSource) {
    EXPECT_FALSE(IsMapGimmickLoading());
    varo::CResLua* late = AddType("late", nullptr);
    const uint32_t waiting = StartGimmickScript(Pool(), 9, "late", "ReadChara", 0, 1);
    const uint32_t running = StartGimmickScript(Pool(), 10, "lever", "Action", 0, 0);  // yields
    ASSERT_NE(waiting, 0u);
    ASSERT_EQ(Slot(running)->runState, kGimmickScriptRunning);
    EXPECT_TRUE(IsMapGimmickLoading());
    StepGimmickScriptPool(Pool());
    EXPECT_TRUE(IsMapGimmickLoading());
    Arrive(late, kLeverChunk);
    StepGimmickScriptPool(Pool());
    // A script that runs or has finished is no longer loading, even while it keeps its slot.
    ASSERT_EQ(Slot(waiting)->runState, kGimmickScriptFinished);
    EXPECT_FALSE(IsMapGimmickLoading());
}

TEST_F(MapGimmickManagerTest, AFullPoolRefusesAndReleasingAllEmptiesIt) {
    for (uint32_t i = 0; i < GimmickScriptPool::kCapacity; ++i) {
        ASSERT_EQ(StartGimmickScript(Pool(), 100 + i, "lever", "Missing", 0, 0), i + 1);
    }
    EXPECT_EQ(StartGimmickScript(Pool(), 1, "lever", "Init", 0, 0), 0u);
    ReleaseAllGimmickScripts(Pool());
    EXPECT_EQ(Pool().activeCount, 0u);
    EXPECT_EQ(varo::CObjLuaManager::GetUsedCount(), 0u);
    EXPECT_EQ(StartGimmickScript(Pool(), 1, "lever", "Init", 0, 0), 1u);
}

// ---- The manager -------------------------------------------------------------------------------

TEST_F(MapGimmickManagerTest, InitRunsForGimmicksAddedOnceTheMapInitHasStartedAndAtEachRefresh) {
    ASSERT_NE(AddMapGimmick(31, 4, "lever"), 0u);
    EXPECT_EQ(FindMapGimmick(31)->scriptSlot, 0u);  // the map's init has not started
    EXPECT_TRUE(RunMapInitScript());  // a map without a "Setting" record is not delayed
    EXPECT_EQ(GetMapGimmickManager().initStarted, 1u);
    ASSERT_NE(AddMapGimmick(32, 5, "lever"), 0u);
    EXPECT_EQ(GimmickLog(32), "I");
    EXPECT_EQ(Slot(FindMapGimmick(32)->scriptSlot)->objectHandle, 5u);
    // The refresh runs "Init" for every idle or done gimmick, again on the slot each still holds.
    const uint32_t slot32 = FindMapGimmick(32)->scriptSlot;
    FindMapGimmick(31)->activation = kGimmickDone;
    StartMapGimmickInits();
    EXPECT_EQ(FindMapGimmick(32)->scriptSlot, slot32);
    EXPECT_EQ(GimmickLog(32), "I");  // named again: runs at the next step
    UpdateMapGimmicks(0.016f);
    EXPECT_EQ(GimmickLog(32), "II");
    EXPECT_EQ(GimmickLog(31), "I");
    EXPECT_EQ(CallMapGimmickInit(0), 0u);
    EXPECT_EQ(GetMapGimmickState(999), 0u);
}

TEST_F(MapGimmickManagerTest, AnActionWaitsForTheSlotThenRunsActionEndAndIsDoneWhileTheFieldWaits) {
    ASSERT_TRUE(RunMapInitScript());
    ASSERT_NE(AddMapGimmick(40, 0, "lever"), 0u);
    MAP_GIMMICK_INFO* lever = FindMapGimmick(40);
    // Its slot still runs a function: the requested action waits for it.
    ASSERT_TRUE(SetGimmickScriptFunction(Pool(), lever->scriptSlot, "Slow"));
    UpdateMapGimmicks(0.016f);  // "Slow" starts and yields
    SetMapGimmickState(40, kGimmickActionRequested);
    EXPECT_EQ(GetMapGimmickManager().activated, 1u);
    struct Frame {
        uint32_t state;
        const char* log;
    };
    const Frame frames[] = {
        {kGimmickActionRequested, "IS"},  // "Slow" yields its second time
        {kGimmickActionRunning, "IS"},  // it returned: "Action" is named, to start next frame
        {kGimmickActionRunning, "ISA"},
        {kGimmickActionRunning, "ISA"},
        {kGimmickEndRunning, "ISAa"},  // "Action" returned: "End" is named
        {kGimmickDone, "ISAaE"},
    };
    for (const Frame& f : frames) {
        UpdateMapGimmicks(0.016f);
        EXPECT_EQ(lever->activation, f.state) << f.log;
        EXPECT_EQ(GimmickLog(40), f.log);
        EXPECT_EQ(GetMapGimmickManager().activated, 1u) << f.log;
    }
    UpdateMapGimmicks(0.016f);
    EXPECT_EQ(GetMapGimmickManager().activated, 0u);  // done gimmicks hold nothing back
    // A check runs "Check" and leaves the gimmick idle; a no-player-lock gimmick never holds back.
    lever->noPlayerLock = 1;
    SetMapGimmickState(40, kGimmickCheckRequested);
    UpdateMapGimmicks(0.016f);
    EXPECT_EQ(lever->activation, kGimmickIdle);
    UpdateMapGimmicks(0.016f);
    EXPECT_EQ(GimmickLog(40), "ISAaEC");
    EXPECT_EQ(GetMapGimmickManager().activated, 0u);
    SetMapGimmickState(40, kGimmickActionRequested);
    UpdateMapGimmicks(0.016f);
    EXPECT_EQ(lever->activation, kGimmickActionRunning);
    EXPECT_EQ(GetMapGimmickManager().activated, 0u);
}

TEST_F(MapGimmickManagerTest, ReplacedAndRemovedGimmicksGiveBackOnlyTheirOwnSlots) {
    ASSERT_TRUE(RunMapInitScript());
    ASSERT_NE(AddMapGimmick(50, 0, "lever"), 0u);
    const uint32_t first = FindMapGimmick(50)->scriptSlot;
    ASSERT_TRUE(SetGimmickScriptFunction(Pool(), first, "Slow"));
    UpdateMapGimmicks(0.016f);
    // Replaced under the same id: the old function runs to its end, then its slot is freed.
    ASSERT_NE(AddMapGimmick(50, 0, "lever"), 0u);
    const uint32_t second = FindMapGimmick(50)->scriptSlot;
    EXPECT_NE(second, first);
    UpdateMapGimmicks(0.016f);
    EXPECT_EQ(Slot(first)->inUse, 1u);
    UpdateMapGimmicks(0.016f);
    EXPECT_EQ(Slot(first)->inUse, 0u);
    EXPECT_EQ(Pool().activeCount, 1u);

    // Removed: its script object is released once its function has finished.
    EXPECT_TRUE(RemoveMapGimmick(50));
    EXPECT_FALSE(RemoveMapGimmick(50));
    UpdateMapGimmicks(0.016f);
    EXPECT_EQ(Pool().activeCount, 0u);
    EXPECT_EQ(varo::CObjLuaManager::GetUsedCount(), 0u);

    // A gimmick whose freed slot went to another owner starts a new one and leaves that owner's.
    ASSERT_NE(AddMapGimmick(60, 0, "lever"), 0u);
    MAP_GIMMICK_INFO* a = FindMapGimmick(60);
    const uint32_t shared = a->scriptSlot;
    ResetGimmickScriptSlot(Pool(), shared);
    ASSERT_EQ(StartGimmickScript(Pool(), 70, "lever", "Slow", 0, 0), shared);
    EXPECT_NE(RunMapGimmickFunction(*a, "Init"), shared);
    EXPECT_EQ(Slot(shared)->releaseRequest, 0u);
    EXPECT_EQ(Slot(shared)->ownerId, 70u);
    EXPECT_FALSE(RemoveMapGimmickAt(0));
    EXPECT_FALSE(RemoveMapGimmickAt(kMapGimmickCapacity + 1));
}

TEST_F(MapGimmickManagerTest, TheMapInitScriptDelaysTheEntryUntilItsInitReturnsAndTheLeaveRunsFinalize) {
    MapGimmickRecord setting{};
    setting.id = "Setting"_h;
    setting.params[0] = varo::ParamValue::Text("lever");
    SetConfig(&setting, 1);
    ASSERT_NE(AddMapGimmick(80, 0, "lever"), 0u);
    // Its "Init" is "Init" of the lever type: it never yields, so the entry goes on at once.
    EXPECT_TRUE(RunMapInitScript());
    EXPECT_STREQ(GetMapGimmickManager().mapInitName, "lever");
    UpdateMapGimmicks(0.016f);
    EXPECT_EQ(Pool().activeCount, 0u);  // freed as soon as "Init" returned

    RunMapLeaveScript();
    EXPECT_EQ(GetMapGimmickManager().initStarted, 0u);
    EXPECT_EQ(GetMapGimmickManager().mapInitName, nullptr);
    ASSERT_EQ(Pool().activeCount, 1u);
    EXPECT_EQ(Slot(1)->ownerId, "ExeMapLeaveScript"_h);
    EXPECT_EQ(Log(1), "F");
    UpdateMapGimmicks(0.016f);
    EXPECT_EQ(Pool().activeCount, 0u);

    // An init that yields holds the entry until it returns.
    AddType("slow_init", "function Init() coroutine.yield() end\n");
    setting.params[0] = varo::ParamValue::Text("slow_init");
    SetConfig(&setting, 1);
    EXPECT_FALSE(RunMapInitScript());
    UpdateMapGimmicks(0.016f);
    EXPECT_TRUE(RunMapInitScript());
    ClearMapGimmicks();
    EXPECT_EQ(FindMapGimmick(80), nullptr);
    RunMapLeaveScript();
}

// ---- Gimmick references ------------------------------------------------------------------------

// A parent's relation names its children (at most 16 are walked): acting on the parent asks every
// listed child for its check, setting its children's flags writes each child's flag (its record's,
// else its own id), and the constant values of a record are read by id or, from a script, by alias.
TEST_F(MapGimmickManagerTest, AParentActsOnItsListedChildrenAndAScriptReadsItsConstantValues) {
    MapGimmickRecord records[2] = {
        {"parent_alias"_h, 100, 0, {varo::ParamValue::Float(1.5f), varo::ParamValue::Text("two"),
                                    varo::ParamValue::Int(7), varo::ParamValue{}}},
        {0, 201, "child_flag"_h, {}},
    };
    SetConfig(records, 2);
    auto& table = *data.Root().GetTable<GDSMapGimmickConfig>(GameDataSlot::MapGimmickConfig);
    MapGimmickRelationRecord relation{100, 0, 20};
    MapGimmickRelationMember members[20];
    for (uint32_t i = 0; i < 20; ++i) members[i].gimmickName = 1000 + i;
    members[0].gimmickName = 201;
    members[1].gimmickName = "child_own"_h;
    members[2].gimmickName = "child_gone"_h;  // not listed
    members[19].gimmickName = 203;  // past the 16 walked
    table.m_relations.Init(&relation, 1);
    table.m_members.Init(members, 20);
    data.SetFlags(GameDataSlot::FlagConfig, kFlagListMapGimmick, {{"child_flag", 3}, {"child_own", 4}, {"child_gone", 5}});
    for (uint32_t id : {100u, 201u, static_cast<uint32_t>("child_own"_h), 203u}) ASSERT_NE(AddMapGimmick(id, 0, "lever"), 0u);

    uint32_t children[kGimmickChildCapacity];
    EXPECT_EQ(GetChildGimmickIds(100, children), kGimmickChildCapacity);
    EXPECT_EQ(children[1], "child_own"_h);
    EXPECT_EQ(GetChildGimmickIds(201, children), 0u);
    GetMapGimmickManager().activated = 0;
    ActChildGimmicks(100);
    EXPECT_EQ(GetMapGimmickState(201), kGimmickCheckRequested);
    EXPECT_EQ(GetMapGimmickState("child_own"_h), kGimmickCheckRequested);
    EXPECT_EQ(GetMapGimmickState(203), kGimmickIdle);
    EXPECT_EQ(GetMapGimmickState(100), kGimmickIdle);
    EXPECT_EQ(GetMapGimmickManager().activated, 1u);
    SetChildGimmickFlags(100, 3);
    const uint32_t childFlag = "child_flag"_h;
    const uint32_t ownFlag = "child_own"_h;
    const uint32_t unlisted = "child_gone"_h;
    EXPECT_EQ(GetGlobalMapGimmickFlag(&childFlag), 3u);
    EXPECT_EQ(GetGlobalMapGimmickFlag(&ownFlag), 3u);
    EXPECT_EQ(GetGlobalMapGimmickFlag(&unlisted), 0u);

    ASSERT_NE(GetMapGimmickConstArg(100, 0), nullptr);
    EXPECT_FLOAT_EQ(GetMapGimmickConstArg(100, 0)->GetFloat(), 1.5f);
    EXPECT_EQ(GetMapGimmickConstArg(100, 4), nullptr);
    EXPECT_EQ(GetMapGimmickConstArg(0, 0), nullptr);
    EXPECT_EQ(GetMapGimmickConstArg(555, 0), nullptr);

    AddType("reader",
            "function Init()\n"
            "  f = funcLuaMapGimmickCommand(CRC32('GimGetConstArgsFromId'), CRC32('parent_alias'), 0)\n"
            "  t = funcLuaMapGimmickCommand(CRC32('GimGetConstArgsFromId'), CRC32('parent_alias'), 1)\n"
            "  i = funcLuaMapGimmickCommand(CRC32('GimGetConstArgsFromId'), CRC32('parent_alias'), 2)\n"
            "  past = funcLuaMapGimmickCommand(CRC32('GimGetConstArgsFromId'), CRC32('parent_alias'), 4)\n"
            "  own = funcLuaMapGimmickCommand(CRC32('GimGetConstArgs'), 0)\n"
            "end\n");
    const uint32_t slot = StartGimmickScript(Pool(), 77, "reader", "Init", 0, 0);
    ASSERT_NE(slot, 0u);
    varo::CObjLua& script = Slot(slot)->script;
    EXPECT_FLOAT_EQ(script.GetGlobal("f").value.f, 1.5f);
    ASSERT_EQ(script.GetGlobal("t").type, varo::kScriptString);
    EXPECT_STREQ(script.GetGlobal("t").value.s, "two");
    EXPECT_FLOAT_EQ(script.GetGlobal("i").value.f, 7.0f);
    EXPECT_FLOAT_EQ(script.GetGlobal("past").value.f, 0.0f);
    EXPECT_FLOAT_EQ(script.GetGlobal("own").value.f, 0.0f);  // the script runs for no object
}

class MapGimmickRefTest : public MapGimmickManagerTest {
protected:
    void SetUp() override {
        MapGimmickManagerTest::SetUp();
        AddType("rider", kRiderChunk);
        ASSERT_NE(AddMapGimmick(50, 0, "rider"), 0u);
        ASSERT_NE(AddMapGimmick(51, 0, "lever"), 0u);
        chara = varo::CreateObjectInArea<varo::CObject>(7, "rider_chara", nullptr, 0);
        ASSERT_NE(chara, nullptr);
    }
    void TearDown() override {
        if (chara != nullptr) varo::CObject::Delete(chara);
        varo::FlushPendingDeletes();
        EXPECT_EQ(CMapGimmickRef::GetHead(), nullptr);
        ClearMapGimmicks();
        MapGimmickManagerTest::TearDown();
    }
    varo::CObject* chara = nullptr;
};

TEST_F(MapGimmickRefTest, AReferenceRunsItsFunctionsOneAfterTheOtherAsItsSlotFreesAndHoldsTheField) {
    MapGimmickManager& manager = GetMapGimmickManager();
    AttachMapGimmickRefById(manager, 0, chara, 50, false);
    CMapGimmickRef* ref = FindMapGimmickRef(chara);
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(ref->m_executing, 1);
    EXPECT_EQ(ref->m_state, CMapGimmickRef::kStateNone);
    EXPECT_STREQ(std::string(ref->m_typeName, 5).c_str(), "rider");
    EXPECT_EQ(ref->m_gimmickObjHdl, 0u);
    // A second attachment while it executes changes nothing.
    AttachMapGimmickRefById(manager, 9, chara, 51, true);
    EXPECT_EQ(ref->m_charaHdl, 0u);
    EXPECT_EQ(ref->m_state, CMapGimmickRef::kStateNone);
    EXPECT_TRUE(IsGimmickRefType(*ref, "rider"));

    uint32_t updates = 0;
    uint32_t busyUpdates = 0;
    while (ref->m_executing != 0 && updates < 20) {
        UpdateMapGimmicks(0.1f);
        ++updates;
        if (manager.activated != 0) ++busyUpdates;
    }
    // InitRef; ActionRef named, then run over three steps (two yields); EndRef named and run; the
    // step after it lets the character go.
    EXPECT_EQ(updates, 6u);
    EXPECT_EQ(busyUpdates, 5u);  // the field waits while the reference executes
    EXPECT_EQ(Log(ref->m_luaInstHdl), "iaAe");
    EXPECT_EQ(ref->m_state, CMapGimmickRef::kStateEnd);
    EXPECT_EQ(GetGimmickScriptOwner(Pool(), ref->m_luaInstHdl), chara->GetNameCrc());
    UpdateMapGimmicks(0.1f);
    EXPECT_EQ(manager.activated, 0);
}

TEST_F(MapGimmickRefTest, AReferenceStartedInItsActionRunsNothingAndEndsOnItsFirstStep) {
    AttachMapGimmickRefById(GetMapGimmickManager(), 0, chara, 50, true);
    CMapGimmickRef* ref = FindMapGimmickRef(chara);
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(ref->m_state, CMapGimmickRef::kStateEnd);
    UpdateMapGimmicks(0.1f);
    EXPECT_EQ(ref->m_executing, 0);
    EXPECT_EQ(ref->m_luaInstHdl, 0u);
    EXPECT_EQ(Pool().activeCount, 0u);
    // An unknown gimmick attaches nothing more.
    AttachMapGimmickRefById(GetMapGimmickManager(), 0, chara, 77, false);
    EXPECT_EQ(ref->m_executing, 0);
}

TEST_F(MapGimmickRefTest, AReferenceWithoutAFieldCharacterOnlyClearsItsArgumentsAndGoingAsksForItsSlot) {
    MapGimmickManager& manager = GetMapGimmickManager();
    AttachMapGimmickRefById(manager, 0, chara, 50, false);
    CMapGimmickRef* ref = FindMapGimmickRef(chara);
    ASSERT_NE(ref, nullptr);
    for (int i = 0; i < 3; ++i) UpdateMapGimmicks(0.1f);  // ActionRef runs
    const uint32_t slot = ref->m_luaInstHdl;
    ASSERT_TRUE(IsGimmickRefSlotBusy(*ref));
    ref->m_args[3] = {42, CMapGimmickRef::kArgInteger, 1};
    // Finalizing without a field character: the arguments become 0 and nothing else runs.
    FinalizeGimmickRef(*ref);
    for (const CMapGimmickRef::ARG_VALUE& arg : ref->m_args) {
        EXPECT_EQ(arg.type, CMapGimmickRef::kArgInteger);
        EXPECT_EQ(arg.value, 0u);
    }
    EXPECT_EQ(ref->m_executing, 1);
    // Its object goes while ActionRef runs: the slot is asked to go and goes once the function
    // returns.
    varo::CObject::Delete(chara);
    chara = nullptr;
    varo::FlushPendingDeletes();
    EXPECT_EQ(CMapGimmickRef::GetHead(), nullptr);
    EXPECT_EQ(Slot(slot)->releaseRequest, 1);
    for (int i = 0; i < 3; ++i) UpdateMapGimmicks(0.1f);
    EXPECT_EQ(Slot(slot)->inUse, 0);
    EXPECT_EQ(Pool().activeCount, 0u);
}

}  // namespace
}  // namespace vesk
