// Command effect script instances: a phase's script runs its chunk, receives its globals and ends
// at once without a "Step"; a yielding "Step" keeps its instance; the built-in "Test" program waits
// its first parameter; an unknown program ends; a phase with a script and an effect starts only
// the script; an aim ends with its command or its placement and is read once.
#include "game/battle/bullets/cmd_eff_instance.h"

#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "game/battle/battle_manager.h"
#include "game/battle/commands/btl_cmd_list.h"
#include "game/battle/bullets/cmd_eff_place.h"
#include "game/data/battle/battle_config.h"
#include "game/data/battle/cmd_eff_config.h"
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

#include "engine/file/res_list.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/script/obj_lua.h"
#include "engine/script/res_script_kinds.h"
#include "tests/support/test_allocator.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Stands up what a script instance needs: allocator areas, a chunk list, the command effect table
// with four script definitions, and an instance table of four records. The tests play phase 2 of
// `define`, so its script id and parameters are the ones that count.
class CmdEffInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The data fixture comes first because its allocator serves most of the areas registered
        // next; the chunk area and the 24 and 23 given to the instance table below draw on `areas`
        // instead.
        data.emplace();
        varo::test::TestAllocator& d = data->alloc;
        scope.emplace(std::initializer_list<std::pair<uint8_t, varo::IAllocator*>>{
            {3, &d}, {6, &d}, {8, &d}, {10, &d}, {14, &d}, {15, &d}, {19, &d}, {36, &d},
            {7, &d}, {kChunkArea, &areas}, {26, &areas}, {24, &areas}, {23, &areas}});
        ASSERT_TRUE(list.CreateResourceList(7, 16));
        previousList = varo::TResListRegistry<varo::CResLua>::SetCurrentList(&list);
        previousManager = varo::CObjLuaManager::SetInstance(&luaManager);
        table = data->Root().GetTable<GDSCmdEffConfig>(GameDataSlot::CmdEffConfig);
        ASSERT_NE(table, nullptr);
        table->m_scriptDefines.Init(scripts, 4);
        // The index block has to be attached before it is sorted, and the table is marked loaded
        // only once both are in place.
        table->m_scriptDefines.AttachBlock(scriptIndex, 1);
        table->m_scriptDefines.SortIndexBlock();
        table->MarkLoaded(nullptr, 0);
        TermCmdEffectInstances();
        ASSERT_TRUE(GetCmdEffectInstanceManager().Init(7, 24, 23, 4));
        define.id = "cmd_fx"_h;
        // The first parameter does double duty: a script reads it as g_ext_param_00, and the
        // "Test" program takes it as its wait in seconds.
        define.phases[2].scriptParams[0] = varo::ParamValue::Float(0.05f);
        define.phases[2].scriptParams[1] = varo::ParamValue::Int(7);
    }
    void TearDown() override {
        TermCmdEffectInstances();
        // The definitions and their index are arrays inside this fixture, so the table lets go of
        // them before the fixture is destroyed.
        table->m_scriptDefines.Reset();
        table->m_scriptDefines.AttachBlock(nullptr, 0);
        data->Unload(GameDataSlot::CmdEffConfig);
        varo::CObjLuaManager::SetInstance(previousManager);
        varo::TResListRegistry<varo::CResLua>::SetCurrentList(previousList);
        list.Release();
        data.reset();  // its blocks go back while the table still names its allocator
        scope.reset();
    }
    // A chunk under `path`, loaded with `text`.
    void AddChunk(const char* path, const char* text) {
        // The key is the hash of the path, so `path` must match the one in the script definition
        // exactly or the start won't find the chunk. A failed ASSERT here leaves only this helper,
        // and the test body runs on.
        varo::CResLua* chunk = list.AddWithKey(varo::CalcNameHash(path));
        ASSERT_NE(chunk, nullptr);
        // The length leaves out the terminating null, so the chunk is handed over by size and not
        // as a C string.
        const uint32_t size = static_cast<uint32_t>(std::strlen(text));
        void* bytes = varo::AllocateFromAllocator(size, kChunkArea);
        ASSERT_NE(bytes, nullptr);
        std::memcpy(bytes, text, size);
        // No file is read: the load handle is set to 0, the bytes are handed over, and only then
        // is the chunk marked as loaded.
        chunk->SetLoadHandle(0);
        ASSERT_TRUE(chunk->SetData(kChunkArea, bytes, size));
        chunk->SetLoadDone();
    }
    CMD_EFF_INSTANCE& Record(uint32_t slot) { return GetCmdEffectInstanceManager().m_records[slot]; }
    void StartScript(int32_t scriptId) {
        define.phases[2].scriptId = scriptId;
        CMD_EFF_INSTANCE_START start;
        start.cmdEffDef = &define;
        start.phase = 2;
        start.ownChara = 0x20003;
        // The start itself runs a first step with this 0.016 s, so the tests count it as well as
        // their own updates.
        StartCmdEffectInstance(0.016f, start);
    }

    static constexpr uint8_t kChunkArea = 37;
    std::optional<test::PlayDataRootFixture> data;
    varo::test::TestAllocator areas;
    std::optional<varo::test::AllocatorTableScope> scope;
    varo::TResList<varo::CResLua> list;
    varo::TResList<varo::CResLua>* previousList = nullptr;
    varo::CObjLuaManager luaManager;
    varo::CObjLuaManager* previousManager = nullptr;
    GDSCmdEffConfig* table = nullptr;
    // The last number is the id given to StartScript: 1 and 2 run the chunk at their path, 3 and 4
    // name a built-in program by hash.
    CmdEffScriptDef scripts[4] = {{"fx/once.lua", 0, 1},
                                  {"fx/loop.lua", 0, 2},
                                  {"", "Test"_h, 3},
                                  {"", "Other"_h, 4}};
    uint16_t scriptIndex[4] = {};
    CmdEffDefineInfo define{};
};

TEST_F(CmdEffInstanceTest, AScriptWithoutStepGetsItsGlobalsAndEndsInItsFirstUpdate) {
    AddChunk("fx/once.lua", "ran = 1");
    StartScript(1);
    CMD_EFF_INSTANCE& r = Record(0);
    ASSERT_EQ(r.inUse, 1);
    EXPECT_EQ(r.kind, kCmdEffInstLua);
    // Done but still in use: the record is freed by the next update, which is why the globals can
    // be read in between.
    EXPECT_EQ(r.step, kCmdEffInstanceDone);
    EXPECT_NE(r.script.GetGlobal("ran").type, varo::kScriptNone);  // the chunk ran
    EXPECT_FLOAT_EQ(r.script.GetGlobal("g_phase").value.f, 2.0f);
    // Script numbers are floats; 0x20003 is 131075, small enough for a float to hold exactly.
    EXPECT_FLOAT_EQ(r.script.GetGlobal("g_own_chara_hdl").value.f, float(0x20003));
    EXPECT_FLOAT_EQ(r.script.GetGlobal("g_ext_param_00").value.f, 0.05f);
    EXPECT_FLOAT_EQ(r.script.GetGlobal("g_ext_param_01").value.f, 7.0f);
    EXPECT_EQ(r.script.GetGlobal("g_ext_param_02").type, varo::kScriptNone);  // unset: no global
    UpdateCmdEffectInstances(0.016f);
    EXPECT_EQ(r.inUse, 0);
    EXPECT_EQ(GetCmdEffectInstanceManager().m_inUse, 0u);
}

TEST_F(CmdEffInstanceTest, AYieldingStepKeepsItsInstanceUntilTheTableIsCleared) {
    AddChunk("fx/loop.lua", "n = 0 function Step() while true do n = n + 1 coroutine.yield() end end");
    StartScript(2);
    for (int i = 0; i < 3; ++i) UpdateCmdEffectInstances(0.016f);
    CMD_EFF_INSTANCE& r = Record(0);
    ASSERT_EQ(r.inUse, 1);
    EXPECT_EQ(r.step, 2);
    EXPECT_FLOAT_EQ(r.script.GetGlobal("n").value.f, 4.0f);  // the start's step and three updates
    // This Step loops forever, so the instance would not end by itself; clearing is what frees its
    // record.
    ClearCmdEffectInstances();
    EXPECT_EQ(r.inUse, 0);
    EXPECT_EQ(GetCmdEffectInstanceManager().m_inUse, 0u);
}

TEST_F(CmdEffInstanceTest, TheTestProgramWaitsItsTimeAndOtherProgramsEnd) {
    StartScript(3);
    CMD_EFF_INSTANCE& r = Record(0);
    ASSERT_EQ(r.kind, kCmdEffInstProgram);
    ASSERT_NE(r.program, nullptr);
    UpdateCmdEffectInstances(0.02f);
    EXPECT_EQ(r.inUse, 1);  // 0.036 s of 0.05
    // 0.016 s from the start plus two updates of 0.02 s makes 0.056 s, past the 0.05 s wait.
    UpdateCmdEffectInstances(0.02f);
    EXPECT_EQ(r.inUse, 0);

    StartScript(4);
    // An unknown program still takes a record, which is already done and goes at the next update.
    EXPECT_EQ(Record(0).step, kCmdEffInstanceDone);
    EXPECT_EQ(Record(0).program, nullptr);
    StartScript(99);  // no script definition: nothing starts
    // The one record in use is still that of script 4; id 99 added none.
    EXPECT_EQ(GetCmdEffectInstanceManager().m_inUse, 1u);
    UpdateCmdEffectInstances(0.016f);
    EXPECT_EQ(GetCmdEffectInstanceManager().m_inUse, 0u);
}

TEST_F(CmdEffInstanceTest, APhaseWithAScriptAndAnEffectStartsOnlyTheScript) {
    define.phases[2].scriptId = 3;
    define.phases[2].value2 = 1234;  // an effect id
    CMD_EFF_PHASE_PLAY record;
    record.cmdEffDef = &define;
    record.phase = 2;
    // The null result means no effect was played, not that nothing started: the script instance is
    // counted below.
    EXPECT_EQ(PlayCmdEffectPhase(record), nullptr);
    EXPECT_EQ(GetCmdEffectInstanceManager().m_inUse, 1u);
    EXPECT_EQ(Record(0).kind, kCmdEffInstProgram);
}

TEST_F(CmdEffInstanceTest, AnAimEndsWithItsCommandOrItsPlacementAndIsReadOnce) {
    auto manager = std::make_unique<CBattleManager>();
    ASSERT_TRUE(manager->CreateLists(7));
    CBattleManager* previous = SetBattleManager(manager.get());
    BTL_CMD_INFO fresh;
    InitCmdInfo(fresh);
    // The aims need a live command, so the handle comes from the entry the list returns.
    const BTL_CMD_INFO* cmd = manager->m_cmdList.AddBtlCmdInfo(fresh);
    ASSERT_NE(cmd, nullptr);
    CMD_EFF_INSTANCE_START start;
    start.cmdEffDef = &define;
    start.ownChara = 0x20003;
    start.playCmd = cmd->handle;
    // A local aim waits for its reader; a world aim without a start placement ends.
    ASSERT_NE(StartAimInstance(start, varo::TVector3(0.0f, 2.0f, 0.0f), true), 0u);
    ASSERT_NE(StartAimInstance(start, varo::TVector3(1.0f, 0.0f, 0.0f), false), 0u);
    // One update tells the two apart: the local aim stays in record 0, the world aim in record 1
    // is freed.
    UpdateCmdEffectInstances(0.016f);
    EXPECT_EQ(Record(0).inUse, 1);
    EXPECT_EQ(Record(1).inUse, 0);
    varo::TVector3 aim;
    uint8_t local = 0;
    GetCmdEffectAimOffset(&aim, 0x20003, &local);
    EXPECT_EQ(local, 1);
    EXPECT_FLOAT_EQ(aim.y, 2.0f);
    GetCmdEffectAimOffset(&aim, 0x20003, &local);  // read once: nothing more
    EXPECT_FLOAT_EQ(aim.y, 0.0f);
    // An aim whose command is gone ends.
    start.playCmd = cmd->handle + 0x10000u;
    ASSERT_NE(StartAimInstance(start, varo::TVector3(0.0f, 1.0f, 0.0f), true), 0u);
    UpdateCmdEffectInstances(0.016f);
    // Zero covers both local aims: the one already read and the one whose command is gone.
    EXPECT_EQ(GetCmdEffectInstanceManager().m_inUse, 0u);
    // The former manager is put back before the local one is destroyed at the end of the test.
    SetBattleManager(previous);
}

}  // namespace
}  // namespace vesk
