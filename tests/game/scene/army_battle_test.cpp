// The army battle scene through the field's army battle state: the data block's life, the army's
// player in field party slot 0, the won byte only through the result state, the removal filed a
// frame after the army characters' release and never while the fanfare plays; the return to
// "w01" without a return map, the victory counter's cap and the 32 mission records.
#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "engine/sound/sound_manager.h"
#include "engine/menu/menu_object.h"
#include "game/army/army_battle_manager.h"
#include "game/army/army_battle_states.h"
#include "game/data/army_cmd_data.h"
#include "game/data/army_mission_enemy.h"
#include "game/data/game_data_root.h"
#include "game/map/map_object_manager.h"
#include "game/menu/menu_access.h"
#include "game/save/play_data.h"
#include "game/scene/scene_army_battle.h"
#include "tests/game/scene/hand_over_fixture.h"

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

// A mission over without the result state is lost; the release waits while the fanfare plays;
// with all 32 mission records used nothing is recorded.
TEST_F(ArmyBattleTest, ALostMissionWaitsForItsFanfareAndKeepsTheRecordsAsTheyStand) {
    FireOn({90, 91, 201});
    GameDataTableSet& game = *GetGameDataContainer();
    for (uint32_t i = 0; i < 32; ++i) game.armyMissionFlagStatus.AddArmyIntervalMission({varo::hash32(i + 1), 5});
    FileArmyJump("t02"_h);
    Enter(kFieldStateArmyBattle);
    RunToMain();
    varo::CSoundManager& sound = varo::GetSoundManager();
    ASSERT_TRUE(sound.Create(36, 4, 4, 4));
    CArmyBattleData* data = GetArmyBattleManager().m_pData;
    data->fanfareHandle = sound.AddPlayObject(1, 0, 0).value;
    sound.FindPlayObject(data->fanfareHandle)->state = varo::CSoundManager::kObjectPlaying;
    data->currentState = kArmyStateNone;
    for (int i = 0; i < 40; ++i) Frame();
    EXPECT_EQ(GetArmyBattleManager().m_won, 0);
    EXPECT_EQ(data->charactersReleased, 0);  // the fanfare plays
    sound.FindPlayObject(data->fanfareHandle)->done = 1;
    EXPECT_LT(RunUntilResumed(), 4);
    sound.Release();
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
    EXPECT_EQ(data->hudData, nullptr);  // made at the end of the set-up
    data->playerObjectHandle = armyPlayer;
    RunToMain();
    EXPECT_EQ(world->GetPartyHandle(0), armyPlayer);
    EXPECT_EQ(world->GetPlayerHandle(), armyPlayer);
    EXPECT_EQ(world->GetSceneState().savedPartySlot.objectHandle, leader);
    ASSERT_NE(data->hudData, nullptr);
    EXPECT_EQ(data->hudEntryCount, 2u);
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(data->hudData[i], 0) << i;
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

}  // namespace
}  // namespace vesk
