// The trigger runners over real sequence players and the trigger search over in-memory tables:
// entry naming, rapid entries run at once and normal ones one per frame, the ring's limit, nested
// rapid triggers that queue instead of killing the running script, a rapid script that never ends,
// the scope order with the army battle rule and the quest step.
#include "game/world/trigger_scripts.h"

#include <gtest/gtest.h>
#include <lauxlib.h>
#include <lua.h>

#include <memory>
#include <vector>

#include "engine/file/res_list.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/object.h"
#include "engine/object/property/param_value.h"
#include "engine/script/sequence_program_loader.h"
#include "game/army/army_battle_manager.h"
#include "game/battle/battle_manager.h"
#include "game/battle/commands/battle_cmd_eff_param.h"
#include "game/chara/chara_mot_event.h"
#include "game/command/general/lua_command_general_handlers.h"
#include "game/data/events/trigger_config.h"
#include "game/data/items/quest_config.h"
#include "game/field/random_dungeon_floor.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "game/save/game_data_container.h"
#include "game/world/game_world.h"
#include "tests/engine/script/sequence_asm.h"
#include "tests/support/peek/game/world/trigger_scripts_peek.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {
using varo::operator""_h;
using varo::test::AInt;

// What a script saw when it recorded: its marker and the trigger it was started by.
struct Seen {
    int32_t marker;
    uint32_t id;
    uint8_t kind;
    friend bool operator==(const Seen&, const Seen&) = default;
};
std::vector<Seen> g_seen;
CScnGameWorld* g_world = nullptr;

constexpr int16_t kCmdRecord = 1500;
constexpr int16_t kCmdFireRapid = 1501;
constexpr int16_t kCmdWait = 10;

int32_t SeqRecord(varo::ExprValue* dest, varo::ExprContext& frame, const varo::ExprValue* ops, uint32_t count) {
    const CURRENT_TRIGGER& t = g_world->GetGeneralTriggerRunner().GetCurrentTrigger();
    g_seen.push_back({count > 0 ? ops[0].Resolved(&frame).ToInt() : 0, t.id, t.kind});
    dest->Clear();
    return 1;
}
// Fires a rapid entry of the general runner from inside a script, with id = the operand.
int32_t SeqFireRapid(varo::ExprValue* dest, varo::ExprContext& frame, const varo::ExprValue* ops, uint32_t) {
    TRIGGER_SCRIPT_ENTRY entry;
    entry.nameHash = "RunCmdRpd_Common3"_h;
    entry.id = static_cast<uint32_t>(ops[0].Resolved(&frame).ToInt());
    entry.kind = 9;
    dest->SetBool(g_world->GetGeneralTriggerRunner().PushTriggerScript(entry));
    return 1;
}
varo::SequenceCommandEntry g_entries[] = {{kCmdRecord, SeqRecord}, {kCmdFireRapid, SeqFireRapid}};
varo::SequenceCommandTable g_table{g_entries, 2, nullptr};

class TriggerScriptsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SetupGameData());
        ASSERT_TRUE(varo::TResListRegistry<varo::vrqCSequence_Res>::CreateResourceList(varo::kAreaConstant, 8));
        world = std::make_unique<CScnGameWorld>();
        g_world = world.get();
        g_seen.clear();
        // Every label records marker 1 on entry; the ones noted do more.
        for (const char* label : {"RunCmdRpd_Map3", "RunCmd_Common1", "RunCmd_Phase1", "RunCmdRpd_Mission1",
                                  "RunCmd_Mission1", "RunCmd_qsa004_12", "RunCmdRpd_qsa004_2", "RunCmdRpd_Common3"}) {
            as.Function(label);
            as.Emit(kCmdRecord, 0, {AInt(1)});
        }
        as.Function("RunCmd_Map7");  // waits once between two records
        as.Emit(kCmdRecord, 0, {AInt(1)});
        as.Emit(kCmdWait, 0);
        as.Emit(kCmdRecord, 0, {AInt(2)});
        as.Function("RunCmdRpd_Common2");  // fires a rapid trigger of its own runner, then goes on
        as.Emit(kCmdRecord, 0, {AInt(1)});
        as.Emit(kCmdFireRapid, 0, {AInt(77)});
        as.Emit(kCmdRecord, 0, {AInt(2)});
        as.Function("RunCmd_Common5");  // a normal script that fires a rapid trigger while it runs
        as.Emit(kCmdRecord, 0, {AInt(1)});
        as.Emit(kCmdFireRapid, 0, {AInt(88)});
        as.Emit(kCmdRecord, 0, {AInt(2)});
        as.Function("RunCmdRpd_Forever");  // a rapid script that never ends
        as.Label("loop");
        as.Emit(kCmdWait, 0);
        as.Emit(30, 0, {as.Data("loop"), AInt(1)});
        varo::vrqCSequence_Res* res =
            varo::TResListRegistry<varo::vrqCSequence_Res>::GetCurrentList()->AddWithKey("trigger.seq"_h);
        ASSERT_NE(res, nullptr);
        const std::vector<uint8_t> image = varo::test::BuildSequenceImage(as);
        ASSERT_TRUE(res->Parse(varo::vrqCSequence_Obj::kObjectAreaId, image.data(),
                               static_cast<uint32_t>(image.size()), &link));
        for (CTriggerScriptRunner* runner : {&General(), &Quest()}) {
            ASSERT_TRUE(runner->Init(8));
            ASSERT_TRUE(runner->BindSequence("trigger.seq"_h));
        }
    }
    void TearDown() override {
        world.reset();
        g_world = nullptr;
        GetArmyBattleManager().m_pData = nullptr;
        ConstructRandomDungeonManager();
        varo::TResListRegistry<varo::vrqCSequence_Res>::ReleaseList();
        ShutdownGameData();
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }
    CTriggerScriptRunner& General() { return world->GetGeneralTriggerRunner(); }
    CTriggerScriptRunner& Quest() { return world->GetQuestTriggerRunner(); }
    // Installs the rows of a trigger table (kept for the test's life) and marks it loaded.
    void SetRows(GDSTriggerConfig* table, std::vector<TriggerRow> rows) {
        std::vector<TriggerRow>& kept = m_rows.emplace_back(std::move(rows));
        table->m_rows.Init(kept.data(), static_cast<uint32_t>(kept.size()));
        table->MarkLoaded(nullptr, 0);
    }
    void SetRows(GameDataSlot slot, std::vector<TriggerRow> rows) {
        SetRows(GetGameDataRoot()->GetTable<GDSTriggerConfig>(slot), std::move(rows));
    }

    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {3, 6, 7, 8, 14, 36}};
    varo::SequenceCommandLink link = varo::SequenceCommandLink::Make(&g_table);
    varo::test::SequenceAsm as;
    std::unique_ptr<CScnGameWorld> world;
    std::vector<std::vector<TriggerRow>> m_rows;
    std::vector<QuestDataRecord> m_quests;
};

TEST(TriggerEntryNames, FormsPerScopeAndQuestCategory) {
    struct Case {
        uint32_t scope;
        bool rapid;
        uint32_t number;
        const char* name;
    };
    for (const Case& c : {Case{0, true, 3, "RunCmdRpd_Common3"}, Case{1, false, 12, "RunCmd_Phase12"},
                          Case{2, true, 3, "RunCmdRpd_Map3"}, Case{3, false, 1, "RunCmd_Mission1"},
                          Case{4, true, 4294967295u, "RunCmdRpd_RandDungeon-1"}, Case{5, true, 9, ""}}) {
        char out[32];
        FormatTriggerEntryName(out, c.scope, c.rapid, c.number);
        EXPECT_STREQ(out, c.name) << c.scope;
    }
    char out[32];
    FormatQuestTriggerEntryName(out, 1, false, 4, 12);
    EXPECT_STREQ(out, "RunCmd_qsa004_12");
    FormatQuestTriggerEntryName(out, 2, true, 7, 2);
    EXPECT_STREQ(out, "RunCmdRpd_qsc007_2");
}

// {kind 11, extra 0, normal 7, rapid 3} on the map scope: the rapid script runs inside the call
// with the row's values, the normal one starts at the next update and is resumed until it ends.
TEST_F(TriggerScriptsTest, TheRapidEntryRunsAtOnceAndTheNormalOneOverTheNextFrames) {
    const TriggerRow row{11, 0, 7, 3, 0, 0, nullptr};
    EXPECT_EQ(QueueTriggerScripts(*world, kTriggerScopeMap, row, 40, 0), 1u);
    EXPECT_EQ(g_seen, (std::vector<Seen>{{1, 40, 11}}));
    ASSERT_EQ(vesk::TriggerScriptRunnerPeek::GetRingCount(General()), 1u);
    EXPECT_EQ(General().GetRingEntry(0).nameHash, static_cast<uint32_t>("RunCmd_Map7"_h));
    EXPECT_TRUE(world->IsTriggerScriptRunning());  // queued, before any update
    General().Update();
    EXPECT_EQ(g_seen.size(), 2u);
    EXPECT_TRUE(General().IsBusy());
    EXPECT_TRUE(world->IsTriggerScriptRunning());
    General().Update();
    EXPECT_EQ(g_seen.back(), (Seen{2, 40, 11}));
    EXPECT_FALSE(world->IsTriggerScriptRunning());
    EXPECT_EQ(vesk::TriggerScriptRunnerPeek::GetRingCount(Quest()), 0u);
}

// Nine normal entries in one frame: the ninth is lost; each starts only after the previous ended.
TEST_F(TriggerScriptsTest, TheRingHoldsEightAndStartsOnePerFrameAfterThePreviousEnded) {
    for (uint32_t i = 0; i < 9; ++i) {
        EXPECT_EQ(General().EnqueueTriggerScript({"RunCmd_Map7"_h, i, 0, 5, 0}), i < 8) << i;
    }
    std::vector<uint32_t> starts;
    for (int frame = 0; frame < 20; ++frame) {
        const size_t before = g_seen.size();
        General().Update();
        for (size_t k = before; k < g_seen.size(); ++k) {
            if (g_seen[k].marker == 1) starts.push_back(g_seen[k].id);
        }
    }
    EXPECT_EQ(starts, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(g_seen.size(), 16u);  // every one ran to its end, none started over another
}

// A label no bound sequence holds is consumed without making the runner busy; a disabled runner
// takes nothing into its ring and runs no rapid entry.
TEST_F(TriggerScriptsTest, AMissingLabelIsConsumedAndADisabledRunnerRunsNothing) {
    EXPECT_TRUE(General().EnqueueTriggerScript({"RunCmd_Nowhere"_h, 1, 0, 5, 0}));
    General().Update();
    EXPECT_EQ(vesk::TriggerScriptRunnerPeek::GetRingCount(General()), 0u);
    EXPECT_FALSE(General().IsBusy());
    EXPECT_FALSE(world->IsTriggerScriptRunning());

    General().Reset();
    EXPECT_FALSE(General().EnqueueTriggerScript({"RunCmd_Map7"_h, 1, 0, 5, 0}));
    EXPECT_TRUE(General().PushTriggerScript({"RunCmdRpd_Map3"_h, 1, 0, 5, 0}));
    General().Update();
    EXPECT_TRUE(g_seen.empty());
    EXPECT_EQ(vesk::TriggerScriptRunnerPeek::GetRapidCount(General()), 1u);
}

// A rapid script that fires a rapid trigger of its own runner: the inner entry waits until the
// outer script has ended, then runs; nothing is lost or cut short. A normal script that fires one
// reads its own trigger again afterwards.
TEST_F(TriggerScriptsTest, ANestedRapidTriggerQueuesBehindTheRunningScript) {
    EXPECT_TRUE(General().PushTriggerScript({"RunCmdRpd_Common2"_h, 50, 0, 4, 0}));
    EXPECT_EQ(g_seen, (std::vector<Seen>{{1, 50, 4}, {2, 50, 4}, {1, 77, 9}}));
    EXPECT_EQ(vesk::TriggerScriptRunnerPeek::GetRapidCount(General()), 0u);

    g_seen.clear();
    EXPECT_TRUE(General().EnqueueTriggerScript({"RunCmd_Common5"_h, 60, 0, 6, 0}));
    General().Update();
    EXPECT_EQ(g_seen, (std::vector<Seen>{{1, 60, 6}, {1, 88, 9}, {2, 60, 6}}));
}

// The queue upkeep the scene does on map jumps and phase changes: clearing keeps the ring's head
// where it was, dropping pops the head, an unbound sequence's labels no longer start, and a reset
// runner comes back empty and enabled from its init.
TEST_F(TriggerScriptsTest, QueueUpkeepKeepsTheRingHeadAndUnbindingStopsTheLabels) {
    CTriggerScriptRunner& runner = General();
    for (uint32_t i = 0; i < 3; ++i) ASSERT_TRUE(QueueDeferredTriggerScript(runner, {"RunCmd_Map7"_h, i, 0, 5, 0}));
    DropTriggerScript(runner);
    EXPECT_EQ(vesk::TriggerScriptRunnerPeek::GetRingHead(runner), 1u);
    EXPECT_EQ(vesk::TriggerScriptRunnerPeek::GetRingCount(runner), 2u);
    EXPECT_EQ(runner.GetRingEntry(0).id, 1u);
    ClearTriggerScriptQueues(runner);
    EXPECT_EQ(vesk::TriggerScriptRunnerPeek::GetRingCount(runner), 0u);
    EXPECT_EQ(vesk::TriggerScriptRunnerPeek::GetRingHead(runner), 1u);
    DropTriggerScript(runner);  // an empty ring's count stays 0
    EXPECT_EQ(vesk::TriggerScriptRunnerPeek::GetRingCount(runner), 0u);

    UnbindTriggerSequence(runner, "trigger.seq"_h);
    EXPECT_TRUE(PushTriggerScript(runner, {"RunCmdRpd_Map3"_h, 3, 0, 2, 0}));
    EXPECT_TRUE(g_seen.empty()) << "no bound sequence holds the label";
    EXPECT_TRUE(BindTriggerSequence(runner, "trigger.seq"_h));
    EXPECT_TRUE(PushTriggerScript(runner, {"RunCmdRpd_Map3"_h, 4, 0, 2, 0}));
    EXPECT_EQ(g_seen, (std::vector<Seen>{{1, 4, 2}}));

    ResetTriggerScriptRunner(runner);
    EXPECT_FALSE(runner.IsEnabled());
    EXPECT_FALSE(QueueDeferredTriggerScript(runner, {"RunCmd_Map7"_h, 5, 0, 5, 0}));
    ASSERT_TRUE(InitTriggerScriptRunner(runner, 0));
    EXPECT_EQ(vesk::TriggerScriptRunnerPeek::GetStepCapacity(runner), 8u);  // 0 keeps the stored capacity
    EXPECT_TRUE(QueueDeferredTriggerScript(runner, {"RunCmd_Map7"_h, 5, 0, 5, 0}));
}

// A rapid script must end within its call; one that keeps waiting is stopped, reported and
// dropped, and the runner goes on with the next entry.
TEST_F(TriggerScriptsTest, ARapidScriptThatNeverEndsIsDroppedAndReported) {
    const uint32_t reports = varo::GetBadDataReportCount();
    varo::SetBadDataEcho(false);
    EXPECT_TRUE(General().PushTriggerScript({"RunCmdRpd_Forever"_h, 1, 0, 2, 0}));
    varo::SetBadDataEcho(true);
    EXPECT_EQ(varo::GetBadDataReportCount(), reports + 1);
    EXPECT_FALSE(General().GetRapidPlayer().IsRunning());
    EXPECT_TRUE(General().PushTriggerScript({"RunCmdRpd_Map3"_h, 2, 0, 2, 0}));
    EXPECT_EQ(g_seen, (std::vector<Seen>{{1, 2, 2}}));
}

// The scopes in order: phase before the active quests before map before the random dungeon
// (while one is active) before common; a row with id 0 and argument 0 takes any of them.
TEST_F(TriggerScriptsTest, TheSearchTakesTheFirstScopeWithAMatchingRow) {
    SetRows(GameDataSlot::CommonTriggerConfig, {{30, 0, 1, 0, 0, 0, nullptr}, {31, 0, 1, 0, 5, 0, nullptr}});
    SetRows(GameDataSlot::MapTriggerConfig, {{30, 0, 7, 3, 9, 0, nullptr}});
    SetRows(GameDataSlot::PhaseTriggerConfig, {{32, 0, 1, 0, 0, 6, nullptr}});
    SetRows(GameDataSlot::RandomDungeonTriggerConfig, {{33, 0, 4, 0, 0, 0, nullptr}});
    EXPECT_TRUE(QueueTriggerCommand(*world, 30, 9, 1));  // map (id 9) before common
    EXPECT_EQ(General().GetRingEntry(0).nameHash, static_cast<uint32_t>("RunCmd_Map7"_h));
    EXPECT_TRUE(QueueTriggerCommand(*world, 30, 8, 1));  // common: any id, any argument
    EXPECT_EQ(General().GetRingEntry(1).nameHash, static_cast<uint32_t>("RunCmd_Common1"_h));
    EXPECT_FALSE(QueueTriggerCommand(*world, 31, 6, 0));  // id set: only id 5
    EXPECT_TRUE(QueueTriggerCommand(*world, 32, 1, 6));
    EXPECT_EQ(General().GetRingEntry(2).nameHash, static_cast<uint32_t>("RunCmd_Phase1"_h));
    EXPECT_FALSE(QueueTriggerCommand(*world, 33, 0, 0));  // no dungeon active
    GetRandomDungeonState().dungeonId = "rd01"_h;
    EXPECT_TRUE(QueueTriggerCommand(*world, 33, 0, 0));
    EXPECT_EQ(General().GetRingEntry(3).nameHash, static_cast<uint32_t>("RunCmd_RandDungeon4"_h));
    EXPECT_FALSE(QueueTriggerCommand(*world, 34, 0, 0));
}

// A battle trigger key of a command effect's motion queues the trigger of the character that used
// the command: kind 167 with the command's id, or kind 168 with the key's argument for a part
// destroyed; a key with no row to take it still answers true (a talk is tried instead). An effect
// whose character is gone refuses.
TEST_F(TriggerScriptsTest, ACommandEffectsBattleTriggerKeyQueuesItsCharactersTrigger) {
    CScnGameWorld* previousWorld = SetScnGameWorld(world.get());
    auto battle = std::make_unique<CBattleManager>();
    CBattleManager* previousBattle = SetBattleManager(battle.get());
    const uint32_t chara = battle->AddEnemyChara(0, 1);
    ASSERT_NE(chara, 0u);
    const uint32_t id = battle->GetChara(chara)->charaId;
    SetRows(GameDataSlot::CommonTriggerConfig, {{167, 0, 1, 0, 0, 0x5EEDu, nullptr},
                                                {168, 0, 5, 0, 0, 7, nullptr}});
    ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
    ASSERT_TRUE(varo::InitObjectSystem(64, 16, 16));
    {
        varo::CObject* effect = varo::CreateObjectInArea<varo::CObject>(7, "effect", nullptr, 0);
        CBattleCmdEffParam* param = FindOrAddCmdEffParam(effect);
        ASSERT_NE(param, nullptr);
        param->m_owner = chara;
        param->m_cmdId = 0x5EEDu;
        CCharaMotEvent events;
        events.SetObject(effect);
        const float timing[5] = {0.5f, 1.0f, 0.4f, 0.4f, 0.3f};
        const auto send = [&](std::vector<varo::ParamValue> params) {
            varo::ParamValue args[4] = {varo::ParamValue::Values(params.data(), static_cast<uint32_t>(params.size())),
                                        varo::ParamValue::UInt("attack"_h),
                                        varo::ParamValue::Array32(varo::kParamFloat, timing, 5), varo::ParamValue::UInt(1)};
            return events.SendEvent("OnEventBattleActTrigger"_h, args, 4);
        };
        EXPECT_TRUE(send({varo::ParamValue::Text("CMD_USE")}));
        ASSERT_EQ(vesk::TriggerScriptRunnerPeek::GetRingCount(General()), 1u);
        EXPECT_EQ(General().GetRingEntry(0).nameHash, static_cast<uint32_t>("RunCmd_Common1"_h));
        EXPECT_EQ(General().GetRingEntry(0).id, id);
        EXPECT_TRUE(send({varo::ParamValue::Text("PARTS_DESTORY"), varo::ParamValue::Int(8)}));  // no row for 8
        EXPECT_EQ(vesk::TriggerScriptRunnerPeek::GetRingCount(General()), 1u);
        EXPECT_TRUE(send({varo::ParamValue::Text("PARTS_DESTORY"), varo::ParamValue::Int(7)}));
        ASSERT_EQ(vesk::TriggerScriptRunnerPeek::GetRingCount(General()), 2u);
        EXPECT_EQ(General().GetRingEntry(1).nameHash, static_cast<uint32_t>("RunCmd_Common5"_h));
        param->m_owner = chara + 0x10000u;
        EXPECT_FALSE(send({varo::ParamValue::Text("CMD_USE")}));
        EXPECT_EQ(vesk::TriggerScriptRunnerPeek::GetRingCount(General()), 2u);
        events.SetObject(nullptr);
        varo::CObject::Delete(effect);
    }
    if (varo::CObject* root = varo::GetRootObject()) varo::CObject::Delete(root);
    varo::FlushPendingDeletes();
    varo::TermObjectSystem();
    varo::ResetObjectRoots();
    SetBattleManager(previousBattle);
    battle.reset();
    SetScnGameWorld(previousWorld);
}

// A row found with a full ring still answers true (the entry is dropped).
TEST_F(TriggerScriptsTest, AMatchWithAFullRingStillAnswersTrue) {
    SetRows(GameDataSlot::CommonTriggerConfig, {{30, 0, 1, 0, 0, 0, nullptr}});
    for (uint32_t i = 0; i < 8; ++i) ASSERT_TRUE(General().EnqueueTriggerScript({1, 0, 0, 0, 0}));
    EXPECT_TRUE(QueueTriggerCommand(*world, 30, 0, 0));
    EXPECT_EQ(vesk::TriggerScriptRunnerPeek::GetRingCount(General()), 8u);
}

// During a field army battle only the mission table answers; once the battle's result is set a
// match queues nothing, except kinds 205 and 206.
TEST_F(TriggerScriptsTest, AnArmyBattleAnswersFromTheMissionTableAlone) {
    SetRows(GameDataSlot::CommonTriggerConfig, {{40, 0, 1, 0, 0, 0, nullptr}});
    SetRows(GameDataSlot::ArmyBattleMissionTriggerConfig,
            {{41, 0, 1, 1, 0, 0, nullptr}, {205, 0, 1, 0, 0, 0, nullptr}});
    CArmyBattleData battle;
    GetArmyBattleManager().m_pData = &battle;
    EXPECT_FALSE(QueueTriggerCommand(*world, 40, 0, 0));  // common is not searched
    EXPECT_TRUE(QueueTriggerCommand(*world, 41, 0, 0));
    EXPECT_EQ(g_seen, (std::vector<Seen>{{1, 0, 41}}));
    EXPECT_EQ(vesk::TriggerScriptRunnerPeek::GetRingCount(General()), 1u);
    ASSERT_TRUE(battle.SetResult(4));
    EXPECT_TRUE(QueueTriggerCommand(*world, 41, 0, 0));
    EXPECT_EQ(vesk::TriggerScriptRunnerPeek::GetRingCount(General()), 1u);  // swallowed
    EXPECT_TRUE(QueueTriggerCommand(*world, 205, 0, 0));
    EXPECT_EQ(vesk::TriggerScriptRunnerPeek::GetRingCount(General()), 2u);
}

// An active quest's table comes after phase and before map, and queues on the quest runner with
// the quest forms; a quest whose progress is 0 is not searched.
TEST_F(TriggerScriptsTest, AnActiveQuestsRowGoesToTheQuestRunner) {
    GameDataRoot* root = GetGameDataRoot();
    std::vector<QuestDataRecord>& quests = m_quests;
    quests.assign(1, QuestDataRecord{});
    quests[0].questId = "qsa004"_h;
    quests[0].kind = 1;
    quests[0].number = 4;
    quests[0].position = 3;
    auto* table = root->GetTable<GDSQuestConfig>(GameDataSlot::QuestConfig);
    table->m_quests.Init(quests.data(), 1);
    table->MarkLoaded(nullptr, 0);
    SetRows(root->GetQuestTrigger(103), {{50, 0, 12, 2, 0, 0, nullptr}});
    SetRows(GameDataSlot::MapTriggerConfig, {{50, 0, 7, 0, 0, 0, nullptr}});

    EXPECT_TRUE(QueueTriggerCommand(*world, 50, 0, 0));  // the quest is not started: map
    EXPECT_EQ(vesk::TriggerScriptRunnerPeek::GetRingCount(General()), 1u);
    GetGameDataContainer()->questStatus.SetQuestPhase(1, 4, 2);
    EXPECT_TRUE(QueueTriggerCommand(*world, 50, 3, 0));
    EXPECT_EQ(vesk::TriggerScriptRunnerPeek::GetRingCount(General()), 1u);
    ASSERT_EQ(vesk::TriggerScriptRunnerPeek::GetRingCount(Quest()), 1u);
    EXPECT_EQ(Quest().GetRingEntry(0).nameHash, static_cast<uint32_t>("RunCmd_qsa004_12"_h));
    Quest().Update();
    ASSERT_EQ(g_seen.size(), 2u);  // the rapid "RunCmdRpd_qsa004_2", then the normal one
}

// Scripts read back the trigger that started them: the row's kind, the id and the argument of
// each runner, then true; without a field, false.
TEST_F(TriggerScriptsTest, TheCurrentTriggerCommandsPushKindIdArgumentThenTrue) {
    Quest().PushTriggerScript({"RunCmdRpd_qsa004_2"_h, 31, 32, 33, 0});
    lua_State* L = luaL_newstate();
    ASSERT_NE(L, nullptr);
    varo::LuaCommandContext c;
    c.L = L;
    c.base = 0;
    EXPECT_FALSE(cmd_general::CMND_GET_CURRENT_TRIGGER_INFO(&c, 0));  // no world installed
    ASSERT_EQ(lua_gettop(L), 1);
    EXPECT_FALSE(lua_toboolean(L, 1));
    lua_settop(L, 0);
    CScnGameWorld* previous = SetScnGameWorld(world.get());
    ASSERT_TRUE(cmd_general::CMND_GET_CURRENT_QUEST_TRIGGER_INFO(&c, 0));
    ASSERT_EQ(lua_gettop(L), 4);
    EXPECT_EQ(lua_tounsigned(L, 1), 33u);  // kind
    EXPECT_EQ(lua_tounsigned(L, 2), 31u);  // id
    EXPECT_EQ(lua_tounsigned(L, 3), 32u);  // argument
    EXPECT_TRUE(lua_toboolean(L, 4));
    SetScnGameWorld(previous);
    lua_close(L);
}

// The end of a field battle on the dungeon's last floor or its first boss floor queues kind 249
// with the dungeon id; on any other floor nothing is queued.
TEST_F(TriggerScriptsTest, AFieldBattleEndsTheLastOrBossFloorWithTheDungeonsTrigger) {
    SetRows(GameDataSlot::CommonTriggerConfig, {{249, 0, 1, 0, "rd01"_h, 0, nullptr}});
    EXPECT_FALSE(QueueFloorClearTrigger(*world));  // no floor
    const float zero[4] = {};
    ASSERT_TRUE(EnterRandomDungeon("m01"_h, zero));
    RandomDungeonManager& m = GetRandomDungeonState();
    m.dungeonId = "rd01"_h;
    m.floor->lastFloor = 5;
    m.floor->floorNumber = 3;
    EXPECT_FALSE(QueueFloorClearTrigger(*world));
    m.floor->bossFloorA = 1;
    EXPECT_TRUE(QueueFloorClearTrigger(*world));
    m.floor->bossFloorA = 0;
    m.floor->floorNumber = 5;
    EXPECT_TRUE(QueueFloorClearTrigger(*world));
    EXPECT_EQ(General().GetRingEntry(1).nameHash, static_cast<uint32_t>("RunCmd_Common1"_h));
    EXPECT_EQ(General().GetRingEntry(1).kind, 249);
    m.dungeonId = "rd02"_h;  // no row for another dungeon
    EXPECT_FALSE(QueueFloorClearTrigger(*world));
    ReleaseRandomDungeonFloor();
}

}  // namespace
}  // namespace vesk
