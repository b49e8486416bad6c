// The army battle scene through the field's army battle state: the data block's life, the army's
// player in field party slot 0, the won byte only through the result state, the removal filed a
// frame after the army characters' release and never while the fanfare plays; the return to
// "w01" without a return map, the victory counter's cap and the 32 mission records.
#include <gtest/gtest.h>

#include <memory>

#include "engine/file/preload_manager.h"
#include "engine/file/res_list.h"
#include "engine/foundation/hash.h"
#include "engine/script/res_script_kinds.h"
#include "engine/script/sequence_runner.h"
#include "engine/sound/sound_manager.h"
#include "engine/menu/menu_object.h"
#include "game/army/army_battle_manager.h"
#include "game/army/army_battle_states.h"
#include "game/data/army/army_cmd_data.h"
#include "game/data/army/army_mission_enemy.h"
#include "game/data/army/army_mission_info.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/chara/res_action_kinds.h"
#include "game/data/flag_config.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/game_data_container.h"
#include "game/world/objects/map_object_manager.h"
#include "game/menu/menu_access.h"
#include "game/save/play_data.h"
#include "game/scene/scenes/scene_army_battle.h"
#include "tests/engine/script/sequence_asm.h"
#include "tests/game/scene/hand_over_fixture.h"
#include "tests/support/sound_stub.h"

namespace vesk {
namespace {
using varo::operator""_h;

class ArmyBattleTest : public test::HandOverTest {
protected:
    void TearDown() override {
        ReleaseArmyBattleData();
        GetArmyBattleManager() = CArmyBattleManager{};
        HandOverTest::TearDown();
    }
    void FileArmyJump(uint32_t returnMap) {
        MapJumpRequest request;
        ClearMapJumpRequest(&request);
        request.parameters.jumpKind = 2;
        request.parameters.returnMap = returnMap;
        ASSERT_TRUE(GetScnStateTrg().RequestMapJump(request, false));
        GetScnStateTrg().m_mapJump.state = kRequestRunning;
        GetArmyBattleManager().m_missionId = "mi0100"_h;
    }
    const CSceneArmyBattle* Scene() { return static_cast<const CSceneArmyBattle*>(FindScene("SceneArmyBattle"_h)); }
    // Runs the mission until the army's machine stands in its main state.
    void RunToMain() {
        for (int i = 0; i < 20 && (Scene() == nullptr || Scene()->m_machine.GetCurrentNumber() != kArmySceneMain); ++i) {
            Frame();
            TakeFired();  // the mission's start trigger runs at once
        }
        ASSERT_EQ(Scene()->m_machine.GetCurrentNumber(), kArmySceneMain);
    }
};

TEST_F(ArmyBattleTest, AWonMissionReturnsToTheWorldMapAndIsRecorded) {
    FireOn({90, 91, 201});
    FileArmyJump(0);
    MAP_OBJECT_DESC info;
    info.name = "leader";
    const uint32_t leader = world->GetMapObjects().CreateMapObject(info);
    world->SetPartyHandle(0, leader);
    ASSERT_TRUE(OpenMenuScreen("player_status_menu"_h, 1));
    Enter(kFieldStateArmyBattle);
    RunToMain();
    CArmyBattleData* data = GetArmyBattleManager().m_pData;
    ASSERT_NE(data, nullptr);
    // The scene's main state has started the army's own machine in the state the set-up left.
    EXPECT_EQ(data->m_pState, GetArmyBattleState(data->currentState));
    EXPECT_EQ(varo::GetMenuObject("player_status_menu"_h)->m_visible, 0);  // the army has its own
    EXPECT_EQ(data->missionId, static_cast<uint32_t>("mi0100"_h));
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(State(), kFieldStateArmyBattle);
    // The army's own machine ends through its result state.
    GameDataTableSet& game = *GetGameDataContainer();
    game.playData.m_Permanent.m_clearArmyMissionNum = kLifetimeMax;
    data->previousState = kArmyStateResult;
    data->currentState = kArmyStateNone;
    Frame();
    EXPECT_EQ(Scene()->m_machine.GetCurrentNumber(), kArmySceneEnd);
    EXPECT_EQ(GetArmyBattleManager().m_won, 1);
    EXPECT_EQ(data->m_result, 4);
    // The fade (0.5 s), the characters' release, and a frame later the removal.
    int frames = 0;
    for (; frames < 30 && data->charactersReleased == 0; ++frames) Frame();
    EXPECT_NEAR(frames * kFrame, 0.5f, 0.05f);
    EXPECT_FALSE(manager->HasPendingSceneRequests());
    Frame();
    EXPECT_TRUE(manager->HasPendingSceneRequests());
    EXPECT_NE(Scene(), nullptr);
    world->SetPlayerHandle(0x12345);  // the army's own player stood in
    EXPECT_LT(RunUntilResumed(), 4);
    EXPECT_EQ(world->GetPlayerHandle(), leader);
    EXPECT_EQ(varo::GetMenuObject("player_status_menu"_h)->m_visible, 1);
    EXPECT_EQ(GetArmyBattleManager().m_pData, nullptr);  // released with the scene
    EXPECT_EQ(world->GetPartyHandle(0), leader);
    EXPECT_EQ(TakeFired(), std::vector<Fired>{Fired(90, "mi0100"_h, 0)});
    EXPECT_EQ(game.playData.m_Permanent.m_clearArmyMissionNum, kLifetimeMax);
    EXPECT_NE(game.armyMissionFlagStatus.FindArmyIntervalMission("mi0100"_h), nullptr);
    const MapJumpRequest& back = GetScnStateTrg().m_mapJump;
    EXPECT_EQ(back.state, kRequestWaiting);
    EXPECT_EQ(back.destinationMap, static_cast<uint32_t>("w01"_h));
    EXPECT_EQ(GetArmyBattleManager().m_missionId, 0u);
}

// The mission's block comes from memory area 36; when the area refuses it the battle cannot
// load, so the scene ends at once and the field goes on instead of waiting for a mission that
// never comes.
TEST_F(ArmyBattleTest, ARefusedMissionBlockEndsTheBattleUnplayedAndTheFieldGoesOn) {
    alloc.SetFailing(true);
    EXPECT_FALSE(CreateArmyBattleData());
    alloc.SetFailing(false);
    EXPECT_EQ(GetArmyBattleManager().m_pData, nullptr);
    FileArmyJump(0);
    Enter(kFieldStateArmyBattle);
    ASSERT_NE(Scene(), nullptr);
    ReleaseArmyBattleData();  // as though the start's block had been refused
    EXPECT_LT(RunUntilResumed(), 30);
    EXPECT_EQ(State(), kFieldStateMoveMain);
    EXPECT_EQ(GetArmyBattleManager().m_won, 0);
}

// A mission over without the result state is lost; the release waits while the fanfare plays;
// with all 32 mission records used nothing is recorded.
TEST_F(ArmyBattleTest, ALostMissionWaitsForItsFanfareAndKeepsTheRecordsAsTheyStand) {
    FireOn({90, 91, 201});
    GameDataTableSet& game = *GetGameDataContainer();
    for (uint32_t i = 0; i < 32; ++i) game.armyMissionFlagStatus.AddArmyIntervalMission({varo::hash32(i + 1), 5});
    FileArmyJump("t02"_h);
    Enter(kFieldStateArmyBattle);
    RunToMain();
    auto fanfare = std::make_unique<varo::test::PlayingSound>(36);
    ASSERT_TRUE(fanfare->ok);
    CArmyBattleData* data = GetArmyBattleManager().m_pData;
    data->fanfareHandle = fanfare->handle;
    data->currentState = kArmyStateNone;
    for (int i = 0; i < 40; ++i) Frame();
    EXPECT_EQ(GetArmyBattleManager().m_won, 0);
    EXPECT_EQ(data->charactersReleased, 0);  // the fanfare plays
    fanfare.reset();  // the fanfare's play goes with the manager
    EXPECT_LT(RunUntilResumed(), 4);
    EXPECT_EQ(TakeFired(), std::vector<Fired>{Fired(91, "mi0100"_h, 0)});
    EXPECT_EQ(game.armyMissionFlagStatus.FindArmyIntervalMission("mi0100"_h), nullptr);
    EXPECT_EQ(GetScnStateTrg().m_mapJump.destinationMap, static_cast<uint32_t>("t02"_h));
}

// The mission's set-up puts the army's own player in field party slot 0 and makes it the object
// the field looks at, and makes the mission groups' latch table (three zero bytes a group); the
// field state gives slot 0 and the look back, and the table goes with the data block.
TEST_F(ArmyBattleTest, TheSetUpPutsTheArmysPlayerInFrontAndMakesTheGroupLatches) {
    auto* enemies =
        GetGameDataRoot()->GetTable<GDSArmyBattleMissionEnemyInfo>(GameDataSlot::ArmyBattleMissionEnemyConfig);
    ASSERT_NE(enemies, nullptr);
    ArmyGroupingRecord groups[2] = {};
    groups[0].id = 11;
    groups[1].id = 12;
    enemies->m_groupings.Init(groups, 2);
    enemies->MarkLoaded(nullptr, 0);
    FireOn({90, 91, 201});
    FileArmyJump(0);
    MAP_OBJECT_DESC info;
    info.name = "leader";
    const uint32_t leader = world->GetMapObjects().CreateMapObject(info);
    info.name = "army_player";
    const uint32_t armyPlayer = world->GetMapObjects().CreateMapObject(info);
    world->SetPartyHandle(0, leader);
    world->SetPlayerHandle(leader);
    Enter(kFieldStateArmyBattle);
    Frame();
    CArmyBattleData* data = GetArmyBattleManager().m_pData;
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->m_pResultTable, nullptr);  // made at the end of the set-up
    data->playerObjectHandle = armyPlayer;
    RunToMain();
    EXPECT_EQ(world->GetPartyHandle(0), armyPlayer);
    EXPECT_EQ(world->GetPlayerHandle(), armyPlayer);
    EXPECT_EQ(world->GetSceneState().savedPartySlot.objectHandle, leader);
    ASSERT_NE(data->m_pResultTable, nullptr);
    EXPECT_EQ(data->m_resultTableCount, 2u);
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(data->m_pResultTable[i], 0) << i;
    data->currentState = kArmyStateNone;
    EXPECT_LT(RunUntilResumed(), 200);
    EXPECT_EQ(GetArmyBattleManager().m_pData, nullptr);
    EXPECT_EQ(world->GetPartyHandle(0), leader);
    EXPECT_EQ(world->GetPlayerHandle(), leader);
    enemies->m_groupings.Clear();
}

// The mission's set-up links the army commands of the loaded table: here a command finds its
// reaction value.
TEST_F(ArmyBattleTest, TheMissionsSetUpLinksTheArmyCommands) {
    GDSArmyBattleCmdData* table = GetGameDataRoot()->GetTable<GDSArmyBattleCmdData>(GameDataSlot::ArmyBattleCmdConfig);
    ASSERT_NE(table, nullptr);
    ArmyCmdRecord commands[1] = {};
    commands[0].cmdId = 5;
    commands[0].reactionKey = 2;
    ArmyReactionRecord reactions[1] = {{2, {2, 77}}};
    table->m_commands.Init(commands, 1);
    table->m_reactions.Init(reactions, 1);
    table->MarkLoaded(nullptr, 0);
    FireOn({90, 91, 201});
    FileArmyJump(0);
    Enter(kFieldStateArmyBattle);
    RunToMain();
    EXPECT_EQ(commands[0].reactionValue, 77u);
    table->m_commands.Clear();
    table->m_reactions.Clear();
}

// A mission's own tables for the loads of its set-up: mission "mi0100" numbered 100; one generate
// entry whose variants send troop 20 (model 0x7001, on path "ROUTE_A"), troop 22 (no model) and
// troop 99 (no record); troop 20's members are parameter 0x501 (base 0x601, second part 0x7003) and
// parameter 0x502 (no base record); the mission names route "ROUTE_B".
class ArmyMissionLoadTest : public ArmyBattleTest {
protected:
    void SetUp() override {
        ArmyBattleTest::SetUp();
        GameDataRoot* root = GetGameDataRoot();
        missions = root->GetTable<GDSArmyBattleMissionInfo>(GameDataSlot::ArmyBattleMissionConfig);
        enemies = root->GetTable<GDSArmyBattleMissionEnemyInfo>(GameDataSlot::ArmyBattleMissionEnemyConfig);
        params = root->GetTable<GDSCharaParam>(GameDataSlot::CharaParam);
        bases = root->GetTable<GDSCharaBase>(GameDataSlot::CharaBase);
        ASSERT_TRUE(missions && enemies && params && bases);
        mission[0].v1 = "mi0100"_h;
        mission[0].number = 100;
        missions->m_missions.Init(mission, 1);
        missions->MarkLoaded(nullptr, 0);
        variants[0].troopId = 20;
        variants[0].pathName = "ROUTE_A";
        variants[1].troopId = 22;
        variants[2].troopId = 99;
        generate[0].id = 1;
        generate[0].groups = variants;
        generate[0].groupCount = 3;
        members[0].charaParamId = 0x501;
        members[1].charaParamId = 0x502;
        troops[0].id = 20;
        troops[0].modelId = 0x7001;
        troops[0].data = members;
        troops[0].dataCount = 2;
        troops[1].id = 22;
        routes[0].name = "ROUTE_B";
        enemies->m_generates.Init(generate, 1);
        enemies->m_groups.Init(troops, 2);
        enemies->m_routes.Init(routes, 1);
        enemies->MarkLoaded(nullptr, 0);
        charaParams[0].paramId = 0x501;
        charaParams[0].charaBaseId = 0x601;
        charaParams[1].paramId = 0x502;
        charaParams[1].charaBaseId = 0x602;
        params->m_records.Init(charaParams, 2);
        params->MarkLoaded(nullptr, 0);
        charaBases[0].charaId = 0x601;
        charaBases[0].partIds[1] = 0x7003;
        bases->m_records.Init(charaBases, 1);
        bases->MarkLoaded(nullptr, 0);
        varo::PreLoadManager& preloads = varo::GetPreLoadManager();
        ASSERT_TRUE(preloads.CreateObjectList(36, 16));
        ASSERT_TRUE(preloads.Initialize());
        const auto* routeList = varo::TResListRegistry<RES_EASY_ROUTE_DATA>::GetCurrentList();
        if (routeList == nullptr || routeList->GetCapacity() == 0) {
            routesWereCurrent = routeList != nullptr;
            ASSERT_TRUE(varo::TResListRegistry<RES_EASY_ROUTE_DATA>::CreateResourceList(36, 8));
            varo::TResListRegistry<RES_EASY_ROUTE_DATA>::RegisterGlobalList();
            ownsRoutes = true;
        }
        const auto* actionList = varo::TResListRegistry<RES_EA_ACT_DATA>::GetCurrentList();
        if (actionList == nullptr || actionList->GetCapacity() == 0) {
            actionsWereCurrent = actionList != nullptr;
            ASSERT_TRUE(varo::TResListRegistry<RES_EA_ACT_DATA>::CreateResourceList(36, 8));
            varo::TResListRegistry<RES_EA_ACT_DATA>::RegisterGlobalList();
            ownsActions = true;
        }
        const auto* sequences = varo::TResListRegistry<varo::vrqCSequence_Res>::GetCurrentList();
        if (sequences == nullptr || sequences->GetCapacity() == 0) {
            sequencesWereCurrent = sequences != nullptr;
            ASSERT_TRUE(varo::TResListRegistry<varo::vrqCSequence_Res>::CreateResourceList(36, 4));
            varo::TResListRegistry<varo::vrqCSequence_Res>::RegisterGlobalList();
            ownsSequences = true;
        }
    }
    void TearDown() override {
        ReleaseArmyBattleData();  // first: it lets go of what it holds while the tables still name it
        missions->m_missions.Clear();
        enemies->m_generates.Clear();
        enemies->m_groups.Clear();
        enemies->m_routes.Clear();
        params->m_records.Clear();
        bases->m_records.Clear();
        varo::GetPreLoadManager().Finalize();
        varo::GetPreLoadManager().ReleaseObjectList();
        if (ownsRoutes) {
            varo::TResListRegistry<RES_EASY_ROUTE_DATA>::ReleaseList();
            if (!routesWereCurrent) varo::TResListRegistry<RES_EASY_ROUTE_DATA>::UnregisterGlobalList();
        }
        if (ownsActions) {
            varo::TResListRegistry<RES_EA_ACT_DATA>::ReleaseList();
            if (!actionsWereCurrent) varo::TResListRegistry<RES_EA_ACT_DATA>::UnregisterGlobalList();
        }
        if (ownsSequences) {
            varo::TResListRegistry<varo::vrqCSequence_Res>::ReleaseList();
            if (!sequencesWereCurrent) varo::TResListRegistry<varo::vrqCSequence_Res>::UnregisterGlobalList();
        }
        ArmyBattleTest::TearDown();
    }
    // A loaded sequence with one mission entry, in the sequence list.
    varo::vrqCSequence_Res* MakeMissionSequence() {
        varo::test::SequenceAsm as;
        as.Function("RunCmd_Mission1");
        as.Emit(11, 1000, {varo::test::AInt(1)});
        image = varo::test::BuildSequenceImage(as);
        varo::vrqCSequence_Res* resource =
            varo::TResListRegistry<varo::vrqCSequence_Res>::GetCurrentList()->AddWithKey("army_mission.seq"_h);
        if (resource == nullptr || !resource->Parse(36, image.data(), static_cast<uint32_t>(image.size()), nullptr))
            return nullptr;
        resource->AddRef();  // the data block's reference
        return resource;
    }
    static bool Preloaded(uint32_t id) { return varo::GetPreLoadManager().Find(id, 5) != nullptr; }

    GDSArmyBattleMissionInfo* missions = nullptr;
    GDSArmyBattleMissionEnemyInfo* enemies = nullptr;
    GDSCharaParam* params = nullptr;
    GDSCharaBase* bases = nullptr;
    ArmyBattleMissionRecord mission[1] = {};
    ArmyGenerateGroup variants[3] = {};
    ArmyGenerateRecord generate[1] = {};
    ArmyGroupData members[2] = {};
    ArmyGroupRecord troops[2] = {};
    ArmyRouteRecord routes[1] = {};
    CHARA_PARAM_INFO charaParams[2] = {};
    CHARA_BASE_INFO charaBases[1] = {};
    std::vector<uint8_t> image;
    // Each resource list made here is emptied again; one that was not current before stops being
    // current.
    bool ownsRoutes = false, routesWereCurrent = false;
    bool ownsActions = false, actionsWereCurrent = false;
    bool ownsSequences = false, sequencesWereCurrent = false;
};

// Once the mission has loaded, its trigger sequence joins the general runner, its troops' models
// and its members' character models are preloaded (troops without a model and members without a
// base record are not), its paths are registered under their names, the markers are free and the
// command table's current entry is its first command; the scene's end gives all of it back.
TEST_F(ArmyMissionLoadTest, TheMissionsLoadsJoinForTheBattleAndLeaveWithIt) {
    GDSArmyBattleCmdData* commands = GetGameDataRoot()->GetTable<GDSArmyBattleCmdData>(GameDataSlot::ArmyBattleCmdConfig);
    ArmyCmdRecord commandRecords[2] = {};
    commandRecords[0].cmdId = 5;
    commandRecords[1].cmdId = 6;
    commands->m_commands.Init(commandRecords, 2);
    commands->MarkLoaded(nullptr, 0);
    FireOn({90, 91, 201});
    FileArmyJump(0);
    Enter(kFieldStateArmyBattle);
    for (int i = 0; i < 5 && GetArmyBattleManager().m_pData == nullptr; ++i) Frame();
    CArmyBattleData* data = GetArmyBattleManager().m_pData;
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->preloadsAdded, 0);  // the load's wait has not ended yet
    ASSERT_EQ(data->m_pTriggerSequence, nullptr);  // no named path for it here
    data->m_pTriggerSequence = MakeMissionSequence();
    ASSERT_NE(data->m_pTriggerSequence, nullptr);
    data->m_markers[3].key = 9;
    RunToMain();

    const auto& bound = world->GetGeneralTriggerRunner().GetStepPlayer().GetResources();
    auto boundHere = [&] {
        for (const varo::vrqCSequence_Res* resource : bound)
            if (resource != nullptr && resource->GetNameHash() == "army_mission.seq"_h) return true;
        return false;
    };
    EXPECT_TRUE(boundHere());
    EXPECT_EQ(GetArmyTriggerSequenceId(*data), static_cast<uint32_t>("army_mission.seq"_h));
    for (uint32_t id : {0x7001u, 0x601u, 0x7003u}) EXPECT_TRUE(Preloaded(id)) << std::hex << id;
    for (uint32_t id : {0u, 0x602u, 0x502u}) EXPECT_FALSE(Preloaded(id)) << std::hex << id;
    EXPECT_EQ(varo::GetPreLoadManager().GetRequestCount(5), 3u);
    EXPECT_NE(data->routes.GetRegistry().FindByKey(varo::CalcNameHash("ROUTE_A")), nullptr);
    EXPECT_NE(data->routes.GetRegistry().FindByKey(varo::CalcNameHash("ROUTE_B")), nullptr);
    EXPECT_EQ(data->m_markers[3].key, 0u);
    EXPECT_EQ(commands->GetCurrentEntry(), commands->m_commands.At(0));
    EXPECT_EQ(data->gimmicks.actConfigId, static_cast<uint32_t>("armyCommonGimmicAct"_h));
    EXPECT_FALSE(IsArmyUnitCreationLocked(*data));

    data->currentState = kArmyStateNone;
    EXPECT_LT(RunUntilResumed(), 200);
    EXPECT_EQ(GetArmyBattleManager().m_pData, nullptr);
    EXPECT_FALSE(boundHere());
    EXPECT_EQ(varo::GetPreLoadManager().GetRequestCount(5), 0u);
    commands->m_commands.Clear();
}

// A mission the mission table does not hold loads nothing and registers no path; its set-up still
// runs to the fight.
TEST_F(ArmyMissionLoadTest, AMissionOutsideTheTableLoadsNothing) {
    mission[0].v1 = "mi0200"_h;
    FireOn({90, 91, 201});
    FileArmyJump(0);
    Enter(kFieldStateArmyBattle);
    RunToMain();
    CArmyBattleData* data = GetArmyBattleManager().m_pData;
    ASSERT_NE(data, nullptr);
    uint32_t number = 7;
    EXPECT_FALSE(GetArmyMissionNumber("mi0100"_h, &number));
    EXPECT_EQ(number, 0u);
    EXPECT_EQ(data->dataGroupRequested, 0);
    EXPECT_EQ(data->gimmicks.actConfigId, 0u);
    EXPECT_EQ(data->routes.GetRegistry().FindByKey(varo::CalcNameHash("ROUTE_A")), nullptr);
    EXPECT_TRUE(Preloaded(0x7001));  // the troops of the loaded enemy table all the same
}

}  // namespace

// A mission's clear is the saved flag named after its number: the field's step after a won battle
// sets it for the running mission; 0 and missions outside the table are never cleared.
TEST_F(ArmyMissionLoadTest, TheFieldMarksAWonMissionClearedByItsNumberedFlag) {
    const uint32_t flag = varo::CalcNameHash("clear_ab_mi0100");
    GDSFlagConfig* flags = GetGameDataRoot()->GetTable<GDSFlagConfig>(GameDataSlot::FlagConfig);
    ASSERT_NE(flags, nullptr);
    const bool flagsWereLoaded = flags->IsLoaded();
    TRecordList<FLAG_INFO_PARAM> kept;
    MoveRecordList(kept, flags->m_lists[kFlagListGlobalBit]);  // the table's own list set aside
    std::vector<FLAG_INFO_PARAM> rows = {{flag, 3, 0}};
    TRecordList<FLAG_INFO_PARAM> staged;
    staged.Init(rows.data(), 1);
    flags->AdoptFlagList(kFlagListGlobalBit, staged);
    flags->MarkLoaded(nullptr, 0);
    SetGlobalBitFlag(&flag, 0);
    EXPECT_FALSE(IsArmyMissionCleared("mi0100"_h));
    SetArmyMissionCleared("mi0999"_h);  // no record: nothing
    SetArmyMissionCleared(0);
    EXPECT_FALSE(IsArmyMissionCleared(0));
    EXPECT_FALSE(IsArmyMissionCleared("mi0999"_h));
    GetArmyBattleManager().m_missionId = "mi0100"_h;
    OnArmyMissionClearedInField();
    EXPECT_TRUE(GetGlobalBitFlag(&flag));
    EXPECT_TRUE(IsArmyMissionCleared("mi0100"_h));
    EXPECT_FALSE(IsArmyMissionCleared("mi0999"_h));
    GetArmyBattleManager().m_missionId = 0;
    SetGlobalBitFlag(&flag, 0);
    flags->AdoptFlagList(kFlagListGlobalBit, kept);
    if (!flagsWereLoaded) flags->ClearLoaded();
}

}  // namespace vesk
