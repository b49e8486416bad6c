// The army battle frame over a field world: the in-battle states from start to end with their
// triggers, a still frame, the edges of the enemy summaries, the slot handles, the player's
// chain and the tuning record by name.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/effect/effect_manager.h"
#include "engine/menu/resource_group.h"
#include "engine/foundation/hash.h"
#include "engine/object/property/global_param.h"
#include "engine/pipeline/screen_fade.h"
#include "game/army/army_battle_manager.h"
#include "game/army/army_battle_states.h"
#include "game/army/army_generate.h"
#include "game/army/army_global_param.h"
#include "game/army/army_items.h"
#include "game/army/commands/army_cmd_objs.h"
#include "game/army/army_scene_host.h"
#include "game/effect/screen_fades.h"
#include "game/data/army/army_cmd_data.h"
#include "game/data/army/army_common_info.h"
#include "game/data/army/army_mission_info.h"
#include "game/object/property_values.h"
#include "game/data/events/trigger_config.h"
#include "game/menu/hud/field_menus.h"
#include "game/world/scene_state_trg.h"
#include "tests/game/field/field_world_fixture.h"
#include "tests/support/army_ai_table.h"
#include "tests/support/army_fight.h"

namespace vesk {
namespace {

using varo::operator""_h;

constexpr float kFrameDt = 1.0f / 30.0f;

class ArmyFrameTest : public test::FieldWorldFixture {
protected:
    void SetUp() override {
        FieldWorldFixture::SetUp();
        for (uint8_t kind : {kArmyTriggerStart, kArmyTriggerAllEnemiesGone, kArmyTriggerLost, kArmyTriggerPlayerDown,
                             kArmyTriggerEnemyGenerationsGone, kArmyTriggerSpecialGenerationsGone,
                             kArmyTriggerEnemyGimmicksGone, kArmyTriggerGimmickClassGone, kArmyTriggerMenuClosed})
            armyRows.push_back(TriggerRow{kind, 0, 1, 0, 0, 0, nullptr});
        Missions().m_rows.Init(armyRows.data(), static_cast<uint32_t>(armyRows.size()));
        Missions().MarkLoaded(nullptr, 0);
        GetScnStateTrg().ResetSceneRequests();
        ASSERT_TRUE(CreateArmyBattleData());
        data = GetArmyBattleManager().m_pData;
    }
    void TearDown() override {
        ReleaseArmyBattleData();
        GetScnStateTrg().ResetSceneRequests();
        GetArmyBattleMenuRecord() = ArmyBattleMenuRecord{};
        Missions().m_rows.Clear();
        Missions().ClearLoaded();
        FieldWorldFixture::TearDown();
    }
    GDSTriggerConfig& Missions() {
        return *root.Root().GetTable<GDSTriggerConfig>(GameDataSlot::ArmyBattleMissionTriggerConfig);
    }
    void Enter(uint8_t state) {
        data->currentState = state;
        data->m_pState = GetArmyBattleState(state);
        data->m_pState->Enter(*data);
    }
    // The kinds queued since the last call.
    std::vector<uint32_t> Kinds() {
        std::vector<uint32_t> kinds;
        for (const TRIGGER_SCRIPT_ENTRY& queued : TakeQueued()) kinds.push_back(queued.kind);
        return kinds;
    }
    // Frames until the machine stands in `state` (at most `cap`); the states passed on the way.
    std::vector<uint32_t> RunTo(uint32_t state, int cap = 200) {
        std::vector<uint32_t> seen;
        for (int i = 0; i < cap && data->currentState != state; ++i) {
            StepArmyBattleData(*data, kFrameDt);
            if (seen.empty() || seen.back() != data->currentState) seen.push_back(data->currentState);
        }
        return seen;
    }

    std::vector<TriggerRow> armyRows;
    CArmyBattleData* data = nullptr;
};

TEST_F(ArmyFrameTest, TheSetUpLeavesTheBriefingAndTheStepWaitsForTheScene) {
    EXPECT_EQ(data->currentState, kArmyStateBriefing);
    EXPECT_EQ(data->previousState, kArmyStateBriefing);
    EXPECT_FLOAT_EQ(data->m_commandGauge, 100.0f);
    StepArmyBattleData(*data, kFrameDt);  // no state object yet: nothing runs
    EXPECT_FLOAT_EQ(data->battleTime, 0.0f);
}

// A briefing whose menu scene never came ends at once, as the player left it: into the start
// when the start was chosen, else out of the battle without a fight.
TEST_F(ArmyFrameTest, ABriefingWithoutItsMenuEndsAsThePlayerLeftIt) {
    CArmyBattleGlobalParam& tuning = GetArmyBattleGlobalParam();
    const float zoom = tuning.minimapZoomRate;
    tuning.minimapZoomRate = 2.5f;
    varo::FADE_SLOT_SET fades{};
    varo::FADE_SLOT_SET* previousFades = varo::GetFadeSlotSet();
    varo::SetFadeSlotSet(&fades);
    for (uint8_t chosen : {0, 1}) {
        data->m_startChosen = chosen;
        world->GetCameraValues().cameraReset = 0;
        Enter(kArmyStateBriefing);
        EXPECT_EQ(GetScnStateTrg().m_menu.state, kRequestRunning);
        EXPECT_FLOAT_EQ(GetFieldMinimapScale(), 2.5f);  // the battle's minimap scale
        StepArmyBattleData(*data, kFrameDt);
        EXPECT_EQ(data->currentState, chosen != 0 ? kArmyStateStart : kArmyStateNone) << int(chosen);
        EXPECT_EQ(GetScnStateTrg().m_menu.state, chosen != 0 ? kRequestNone : kRequestDone);  // Start clears it
        EXPECT_EQ(data->m_inputEnabled, 1);
        EXPECT_EQ(world->GetCameraValues().cameraReset, 1);  // the camera is set afresh for what follows
        // Choosing to fight blacks the screen out at once, for the start to fade the field in.
        EXPECT_EQ(data->m_fadeClosed, chosen);
        EXPECT_EQ(IsScreenFadedOut(), chosen != 0);
    }
    // Once a battle: a later briefing left for the fight keeps the screen as it is.
    SetScreenFadeAtOnce(false);
    Enter(kArmyStateBriefing);
    StepArmyBattleData(*data, kFrameDt);
    EXPECT_FALSE(IsScreenFadedOut());
    varo::SetFadeSlotSet(previousFades);
    tuning.minimapZoomRate = zoom;
    SetFieldMinimapScale(1.0f);
}

// Start queues its trigger once a battle, places the player and goes into the fight; the fight
// holds while a player unit stands; the last one down ends it through the end wait, the two end
// triggers, the end event and the closing sequence.
TEST_F(ArmyFrameTest, AFightRunsFromTheStartToItsEndWhenThePlayerUnitsFall) {
    SetFieldMinimapScale(3.0f);  // as the briefing may have left it
    test::StartArmyFight(*data);  // a standing unit
    // The player's chain: group 0 where the mission starts it, its leader soldier and the figure.
    const uint32_t soldier = ArmySlotHandle::Make(2, 4).value;
    const uint32_t chara = ArmySlotHandle::Make(3, 6).value;
    data->unitTable.soldiers[4].handle = soldier;
    data->unitTable.soldiers[4].chara = chara;
    data->charas[6].handle = chara;
    data->charas[6].objHandle = player;
    data->groups[0].handle = ArmySlotHandle::Make(1, 0).value;
    data->groups[0].leaderSoldier = soldier;
    data->groups[0].position = varo::TVector3(5.0f, 0.0f, -4.0f);
    MapObject& figure = *world->GetMapObjects().FindMapObjectByHandle(player);
    Enter(kArmyStateStart);
    EXPECT_EQ(Kinds(), (std::vector<uint32_t>{kArmyTriggerStart}));
    EXPECT_EQ(RunTo(kArmyStateMain).back(), kArmyStateMain);
    EXPECT_EQ(data->m_playerPlaced, 1);
    EXPECT_EQ(figure.placed, 1);
    EXPECT_FLOAT_EQ(figure.placedPosition.x, 5.0f);
    EXPECT_FLOAT_EQ(figure.placedPosition.z, -4.0f);
    // Back to Start (as after a start event): no second trigger, no second placing.
    figure.placed = 0;
    Enter(kArmyStateStart);
    EXPECT_TRUE(Kinds().empty());
    RunTo(kArmyStateMain);
    EXPECT_EQ(figure.placed, 0);
    StepArmyBattleData(*data, kFrameDt);
    EXPECT_EQ(data->ai.enabled, 1);
    EXPECT_EQ(data->m_inputEnabled, 1);
    for (int i = 0; i < 10; ++i) StepArmyBattleData(*data, kFrameDt);
    EXPECT_EQ(data->m_result, kArmyResultRunning);

    data->unitTable.units[0].dead = 1;
    StepArmyBattleData(*data, kFrameDt);
    EXPECT_EQ(data->m_result, kArmyResultPlayerDown);
    EXPECT_EQ(data->ai.enabled, 0);  // frozen while the end wait runs
    Kinds();
    const std::vector<uint32_t> passed = RunTo(kArmyStateNone);
    EXPECT_EQ(passed, (std::vector<uint32_t>{kArmyStateMain, kArmyStateEndEvent, kArmyStateEnd, kArmyStateNone}));
    EXPECT_EQ(Kinds(), (std::vector<uint32_t>{kArmyTriggerPlayerDown, kArmyTriggerLost}));
    EXPECT_EQ(data->m_eventReturned, 1);
    EXPECT_FLOAT_EQ(GetFieldMinimapScale(), 1.0f);  // the closing sequence gave the field's back
}

// A cleared battle is not turned into a defeat when the player's units fall in the end wait, and
// it queues no end trigger of its own.
TEST_F(ArmyFrameTest, AClearedBattleStaysClearedAndGoesStraightToItsEndEvent) {
    test::StartArmyFight(*data);
    StepArmyBattleData(*data, kFrameDt);
    data->SetResult(kArmyResultCleared);
    data->m_endWait = 0.1f;
    data->unitTable.units[0].dead = 1;
    Kinds();
    RunTo(kArmyStateEndEvent);
    EXPECT_EQ(data->m_result, kArmyResultCleared);
    EXPECT_TRUE(Kinds().empty());
}

// An event requested in the fight runs the Event state, which answers the state it interrupted.
TEST_F(ArmyFrameTest, AnEventInTheFightReturnsToTheFight) {
    test::StartArmyFight(*data);
    StepArmyBattleData(*data, kFrameDt);
    ASSERT_TRUE(GetScnStateTrg().RequestEvent("ev_army"_h));
    StepArmyBattleData(*data, kFrameDt);
    EXPECT_EQ(data->currentState, kArmyStateEvent);
    EXPECT_EQ(data->m_eventHold, 1);
    EXPECT_EQ(RunTo(kArmyStateMain).back(), kArmyStateMain);
    EXPECT_EQ(data->m_eventHold, 0);
    EXPECT_EQ(GetScnStateTrg().m_event.state, kRequestNone);  // the fight cleared the done request
}

// A menu scene asked for in the fight runs the Menu state; with the scene gone the menu's trigger
// is queued with its menu and the fight goes on. A locked mission keeps its menus shut.
TEST_F(ArmyFrameTest, AMenuAskedForInTheFightRunsAndReturns) {
    test::StartArmyFight(*data);
    StepArmyBattleData(*data, kFrameDt);
    MENU_SCENE_REQUEST request;
    request.words[0] = "main_menu"_h;
    data->m_menuLocked = 1;
    ASSERT_TRUE(GetScnStateTrg().RequestMenuScene(request));
    StepArmyBattleData(*data, kFrameDt);
    EXPECT_EQ(data->currentState, kArmyStateMain);
    data->m_menuLocked = 0;
    Kinds();
    StepArmyBattleData(*data, kFrameDt);
    EXPECT_EQ(data->currentState, kArmyStateMenu);
    EXPECT_EQ(data->m_inputEnabled, 0);
    StepArmyBattleData(*data, kFrameDt);
    EXPECT_EQ(data->currentState, kArmyStateMain);
    EXPECT_EQ(data->m_inputEnabled, 1);
    std::vector<uint32_t> ids;
    for (const TRIGGER_SCRIPT_ENTRY& queued : TakeQueued()) {
        if (queued.kind == kArmyTriggerMenuClosed) ids.push_back(queued.id);
    }
    EXPECT_EQ(ids, (std::vector<uint32_t>{"main_menu"_h}));
}

// A still frame runs the machine and the end wait only.
TEST_F(ArmyFrameTest, AStillFrameRunsTheMachineAndTheEndWaitOnly) {
    test::StartArmyFight(*data);
    StepArmyBattleData(*data, kFrameDt);
    data->m_endWait = 0.5f;
    data->announceCooldown = 0.5f;
    const uint8_t cycle = data->colCycle[0];
    data->unitTable.units[0].frameWord = 7;
    StepArmyBattleData(*data, 0.0f);
    EXPECT_EQ(data->m_paused, 1);
    EXPECT_EQ(data->unitTable.units[0].frameWord, 0u);
    EXPECT_EQ(data->colCycle[0], cycle);
    EXPECT_FLOAT_EQ(data->announceCooldown, 0.5f);
    data->unitTable.units[0].dead = 1;
    StepArmyBattleData(*data, 0.0f);  // the machine still runs: the defeat is seen
    EXPECT_EQ(data->m_result, kArmyResultPlayerDown);
}

// The summaries' falling edges queue their triggers once; the gimmick classes give "1", "3", "2".
TEST_F(ArmyFrameTest, TheSummariesFallingEdgesQueueTheirTriggersOnce) {
    test::StartArmyFight(*data);
    StepArmyBattleData(*data, kFrameDt);
    Kinds();
    // An enemy force on the field keeps the generation list's summary set until it is used up.
    ARMY_GENERATE_ADD enemy;
    enemy.id = 0x31;
    enemy.unitId = 0x32;
    enemy.side = 0x4;
    enemy.words[0] = "ai_direct"_h;  // its troop's AI configuration
    const test::ArmyAiConfigScope aiConfigs(root.Root(), {"ai_direct"_h});
    ASSERT_TRUE(AddArmyGenerate(*data, enemy));
    // An enemy cannon and an ally oar keep the gimmick table's summaries set.
    ARMY_BTL_GIMMICK& cannon = data->gimmicks.records[0];
    ARMY_BTL_GIMMICK& oar = data->gimmicks.records[1];
    cannon.handle = ArmyGimmickHandle::Make(1, 0);
    cannon.kind = kArmyGimmickCannon;
    cannon.side = kArmyGimmickSideEnemy;
    oar.handle = ArmyGimmickHandle::Make(1, 1);
    oar.kind = kArmyGimmickOar;
    oar.side = kArmyGimmickSideAlly;
    for (ARMY_BTL_GIMMICK* g : {&cannon, &oar}) {
        g->objective = g->appearTriggerDone = 1;
        g->hp = g->maxHp = 100.0f;
    }
    data->gimmicks.highWater = 2;
    StepArmyBattleData(*data, kFrameDt);
    EXPECT_EQ(data->gimmickSummary[0], 1);
    EXPECT_EQ(data->gimmickSummary[3], 1);
    EXPECT_EQ(data->generationSummary[0], 1);
    EXPECT_TRUE(Kinds().empty());
    FindArmyGenerate(*data, 0x31)->state = kArmyGenerateUsedUp;
    StepArmyBattleData(*data, kFrameDt);
    EXPECT_EQ(Kinds(), (std::vector<uint32_t>{kArmyTriggerEnemyGenerationsGone}));
    cannon.destroyed = oar.destroyed = 1;
    StepArmyBattleData(*data, kFrameDt);
    std::vector<uint32_t> ids;
    std::vector<uint32_t> kinds;
    for (const TRIGGER_SCRIPT_ENTRY& queued : TakeQueued()) {
        kinds.push_back(queued.kind);
        ids.push_back(queued.id);
    }
    EXPECT_EQ(kinds, (std::vector<uint32_t>{kArmyTriggerEnemyGimmicksGone, kArmyTriggerAllEnemiesGone,
                                            kArmyTriggerGimmickClassGone}));
    EXPECT_EQ(ids.back(), static_cast<uint32_t>("2"_h));
    StepArmyBattleData(*data, kFrameDt);
    EXPECT_TRUE(Kinds().empty());
    EXPECT_EQ(ArmyGimmickClassTriggerId(1), static_cast<uint32_t>("1"_h));
    EXPECT_EQ(ArmyGimmickClassTriggerId(3), static_cast<uint32_t>("3"_h));
    EXPECT_EQ(ArmyGimmickClassTriggerId(4), 0u);
}

// The result table's build looks up the military force's heal and revive commands (and the
// default hit effects, absent here without their table); a rebuild finds them again.
TEST_F(ArmyFrameTest, TheResultTableBuildFindsTheForceCommands) {
    auto& commands = *root.Root().GetTable<GDSArmyBattleCmdData>(GameDataSlot::ArmyBattleCmdConfig);
    ArmyCmdRecord records[2] = {};
    records[0].cmdId = "cmd_millitary_force_heal"_h;
    records[1].cmdId = "cmd_millitary_force_revive"_h;
    commands.m_commands.Init(records, 2);
    commands.MarkLoaded(nullptr, 0);
    for (int pass = 0; pass < 2; ++pass) {
        BuildArmyResultTable(*data);
        EXPECT_EQ(data->m_forceCmdRecords[0], &records[0]) << pass;
        EXPECT_EQ(data->m_forceCmdRecords[1], &records[1]) << pass;
        for (const ArmyCmdEffectDefine* effect : data->m_defaultHitEffects) EXPECT_EQ(effect, nullptr);
    }
    commands.m_commands.Clear();
    commands.ClearLoaded();
    BuildArmyResultTable(*data);  // the table gone: nothing found
    EXPECT_EQ(data->m_forceCmdRecords[0], nullptr);
}

// The giant battle keeps its leader's figure on the first group that the leader "cb00000" leads;
// another mission, or a later group of the same leader, moves nothing.
TEST_F(ArmyFrameTest, TheGiantBattleKeepsItsLeadersFigureOnTheFirstGroupItLeads) {
    const uint32_t unit = ArmySlotHandle::Make(2, 3).value;
    const uint32_t soldier = ArmySlotHandle::Make(3, 5).value;
    const uint32_t chara = ArmySlotHandle::Make(4, 7).value;
    data->unitTable.units[3].handle = unit;
    data->unitTable.units[3].soldiers[0] = soldier;
    data->unitTable.soldiers[5].handle = soldier;
    data->unitTable.soldiers[5].chara = chara;
    data->charas[7].handle = chara;
    data->charas[7].objHandle = player;
    for (uint32_t g = 0; g < 2; ++g) {
        ARMY_BTL_GROUP& group = data->groups[g + 1];
        group.handle = ArmySlotHandle::Make(5, g + 1).value;
        group.leaderCharaId = "cb00000"_h;
        group.members[0] = unit;
        group.position = g == 0 ? varo::TVector3(5.0f, 1.0f, 7.0f) : varo::TVector3(-9.0f, 0.0f, -9.0f);
    }
    data->groupHighWater = 3;
    data->currentState = kArmyStateResult;  // a state that stays and does nothing
    data->m_pState = GetArmyBattleState(kArmyStateResult);
    CArmyBattleManager& manager = GetArmyBattleManager();
    const varo::TVector3& at = world->GetMapObjects().FindMapObjectByHandle(player)->position;

    manager.m_missionId = "mi0042"_h;
    StepArmyBattleData(*data, kFrameDt);
    EXPECT_EQ(at.x, 0.0f);
    manager.m_missionId = "mi9600"_h;
    StepArmyBattleData(*data, kFrameDt);
    EXPECT_EQ(at.x, 5.0f);
    EXPECT_EQ(at.y, 1.0f);
    EXPECT_EQ(at.z, 7.0f);
    manager.m_missionId = 0;
    data->charas[7] = ARMY_BTL_CHARA{};
}

// A handle counts only while its slot stores it; the generation goes from 65535 to 1. The
// player's character is followed from group slot 0 to its field object.
TEST_F(ArmyFrameTest, SlotHandlesAndThePlayersChain) {
    uint16_t generation = 0xFFFF;
    EXPECT_EQ(NextArmyGeneration(generation), 1);
    const uint32_t soldier = ArmySlotHandle::Make(3, 5).value;
    const uint32_t chara = ArmySlotHandle::Make(9, 7).value;
    data->unitTable.soldiers[5].handle = soldier;
    data->unitTable.soldiers[5].chara = chara;
    data->charas[7].handle = chara;
    data->charas[7].objHandle = player;
    data->groups[0].handle = ArmySlotHandle::Make(1, 0).value;
    data->groups[0].leaderSoldier = soldier;
    EXPECT_EQ(GetArmyPlayerChara(), player);
    EXPECT_EQ(GetArmySoldier(*data, ArmySlotHandle::Make(4, 5).value), nullptr);  // stale
    EXPECT_EQ(GetArmySoldier(*data, ArmySlotHandle::Make(3, 900).value), nullptr);
    data->charas[7].handle = ArmySlotHandle::Make(10, 7).value;  // the slot was reused
    EXPECT_EQ(GetArmyPlayerChara(), 0u);
}

// The two lists: made with the block, keys from their own counters (never 0), a full list
// refuses and keeps what it holds.
TEST_F(ArmyFrameTest, TheKeyedListsCountTheirKeysAndRefuseWhenFull) {
    ASSERT_EQ(data->generations.created, 1);
    ASSERT_EQ(data->hitResults.created, 1);
    data->hitResults.counter = 0xFFFFFFFEu;
    EXPECT_EQ(data->hitResults.Add()->key, 0xFFFFFFFFu);
    ARMY_BTL_HIT_RESULT_INFO* next = data->hitResults.Add();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->key, 1u);
    EXPECT_FLOAT_EQ(next->distSq, -1.0f);
    // Keys past 16 bits stay apart.
    data->generations.counter = 0xFFFF;
    ARMY_BTL_GENERATE_INFO* high = data->generations.Add();
    ASSERT_NE(high, nullptr);
    high->genId = 7;
    for (uint32_t i = 1; i < kArmyGenerateCapacity; ++i) ASSERT_NE(data->generations.Add(), nullptr) << i;
    EXPECT_EQ(data->generations.Add(), nullptr);
    EXPECT_EQ(data->generations.list.FindByKey(0x10000u)->genId, 7u);
    EXPECT_EQ(data->generations.list.FindByKey(0u), nullptr);
}

// A voice lottery plays through the cool-down: a drawn sound sets it, a running one holds every
// draw off, a drawn silence leaves it; a lottery with no weight draws nothing.
TEST_F(ArmyFrameTest, AVoiceLotteryKeepsTheAnnouncementCoolDown) {
    auto* common = root.Root().GetTable<GDSArmyBattleCommonInfo>(GameDataSlot::ArmyBattleCommonConfig);
    ASSERT_NE(common, nullptr);
    ArmyWeightedEntry voice[1] = {{"vo_army"_h, 5}};
    ArmyWeightedEntry silent[1] = {{0, 5}};
    ArmyRandomSoundRecord lotteries[3] = {{1, 1, voice, 0, 5}, {2, 1, silent, 0, 5}, {3, 1, voice, 0, 0}};
    common->m_sounds.Init(lotteries, 3);
    common->MarkLoaded(nullptr, 0);
    PlayArmyVoiceLot(2, true);
    EXPECT_FLOAT_EQ(data->announceCooldown, 0.0f);  // silence
    PlayArmyVoiceLot(3, true);
    EXPECT_FLOAT_EQ(data->announceCooldown, 0.0f);  // no weight
    PlayArmyVoiceLot(1, true);
    EXPECT_FLOAT_EQ(data->announceCooldown, GetArmyBattleGlobalParam().continuousVoiceInterval);
    data->announceCooldown = 0.25f;
    PlayArmyVoiceLot(1, true);
    EXPECT_FLOAT_EQ(data->announceCooldown, 0.25f);
    common->m_sounds.Clear();
    common->ClearLoaded();
}

// The army characters end once a battle: each one's field object record is reset and its slot
// freed.
TEST_F(ArmyFrameTest, TheArmyCharactersEndOnceWithTheirFieldObjects) {
    const uint32_t figure = AddObject("army_figure", varo::TVector3(1.0f, 2.0f, 3.0f));
    data->charas[4].handle = ArmySlotHandle::Make(2, 4).value;
    data->charas[4].objHandle = figure;
    ReleaseArmyCharacters(*data);
    EXPECT_EQ(data->charas[4].handle, 0u);
    EXPECT_EQ(data->charactersReleased, 1);
    EXPECT_EQ(world->GetMapObjects().FindMapObjectByHandle(figure), nullptr);  // its record was reset
    data->charas[4].handle = ArmySlotHandle::Make(3, 4).value;
    ReleaseAllArmyCharas(*data);  // once a battle
    EXPECT_NE(data->charas[4].handle, 0u);
    data->charas[4] = ARMY_BTL_CHARA{};
}

// The army's effect group and its resource group "army", taken once with the mission's resources
// (an unknown mission takes nothing), and the mission's own victory texts both end with the battle, so the next mission
// neither holds the effects nor shows the texts of this one.
TEST_F(ArmyFrameTest, TheTearDownGivesBackTheArmyEffectsAndTheMissionsVictoryTexts) {
    struct ArmyFrameEffectGroups final : varo::IEffectController {
        std::vector<uint32_t> built;
        std::vector<uint32_t> released;
        bool PreBuildGroup(uint32_t group) override {
            built.push_back(group);
            return true;
        }
        void ReleaseEffectGroup(uint32_t group) override { released.push_back(group); }
    } effects;
    varo::IEffectController* previous = varo::SetEffectController(&effects);
    auto& missions = *root.Root().GetTable<GDSArmyBattleMissionInfo>(GameDataSlot::ArmyBattleMissionConfig);
    ArmyBattleMissionRecord mission{};
    mission.v1 = "mi0042"_h;
    mission.number = 42;
    missions.m_missions.Init(&mission, 1);
    missions.MarkLoaded(nullptr, 0);
    const bool madeValues = PropertyValues::GetList() == nullptr && PropertyValues::Create(8);
    ASSERT_TRUE(PropertyValues::Put("army_victory_condition_overwrite"_h, 0, varo::ParamValue::UInt(7)));
    ASSERT_TRUE(PropertyValues::Put("army_victory_condition_overwrite2"_h, 0, varo::ParamValue::UInt(8)));

    varo::ResourceGroupRef groups;
    varo::ResourceGroupRef* previousGroups = varo::GetResourceGroupRef();
    varo::SetResourceGroupRef(&groups);
    const auto armyRefs = [&groups] {
        for (const auto& entry : groups.entries)
            if (entry.groupId == "army"_h) return entry.refCount;
        return 0u;
    };

    LoadArmyBattleResources(*data, "mi9999"_h);  // not in the table: nothing
    EXPECT_TRUE(effects.built.empty());
    EXPECT_EQ(armyRefs(), 0u);
    LoadArmyBattleResources(*data, "mi0042"_h);
    LoadArmyBattleResources(*data, "mi0042"_h);
    EXPECT_EQ(effects.built, std::vector<uint32_t>{"ArmyEffect"_h});
    EXPECT_EQ(armyRefs(), 1u);  // held once a battle
    ReleaseArmyBattleData();
    EXPECT_EQ(effects.released, std::vector<uint32_t>{"ArmyEffect"_h});
    EXPECT_EQ(armyRefs(), 0u);
    varo::SetResourceGroupRef(previousGroups);
    EXPECT_EQ(PropertyValues::Get("army_victory_condition_overwrite"_h), nullptr);
    EXPECT_EQ(PropertyValues::Get("army_victory_condition_overwrite2"_h), nullptr);

    ASSERT_TRUE(CreateArmyBattleData());  // the fixture's tear-down releases a block
    data = GetArmyBattleManager().m_pData;
    if (madeValues) PropertyValues::Release();
    missions.ClearLists();
    missions.ClearLoaded();
    varo::SetEffectController(previous);
}

// A fight that stands still (an event, the menu) keeps its frozen tables current with a still
// frame: a finished command object is cleared and the item list's busy flag follows its
// entries. Outside the fight's states (the briefing here) nothing is touched.
TEST_F(ArmyFrameTest, FrozenTablesRefreshOnlyWhileTheFightStandsStill) {
    const ArmyCommonItem record{};
    ARMY_BTL_ITEM& item = data->items.placed[0];
    item.id = 1;
    item.record = &record;
    item.state = kArmyItemCreate;
    ARMY_CMD_OBJ& finished = data->cmdObjs.objs[0];
    finished.handle = 0x10000;
    finished.state = 2;
    data->m_inputEnabled = 0;
    data->run = ArmyRunSwitches{};

    data->currentState = kArmyStateBriefing;
    RefreshFrozenTables(*data);
    EXPECT_EQ(finished.handle, 0x10000u);
    EXPECT_EQ(data->itemsBusy, 0);
    for (const uint32_t state : {uint32_t{kArmyStateEvent}, uint32_t{kArmyStateMenu}}) {
        finished.handle = 0x10000;
        finished.state = 2;
        data->itemsBusy = 0;
        data->currentState = state;
        RefreshFrozenTables(*data);
        EXPECT_EQ(finished.handle, 0u) << state;
        EXPECT_EQ(data->itemsBusy, 1) << state;
    }
    // The player's input on: the command objects are the fight's own to step.
    finished.handle = 0x10000;
    finished.state = 2;
    data->m_inputEnabled = 1;
    data->currentState = kArmyStateMain;
    RefreshFrozenTables(*data);
    EXPECT_EQ(finished.handle, 0x10000u);
    finished = ARMY_CMD_OBJ{};
    item = ARMY_BTL_ITEM{};
}

// The tuning record by name: defaults, a 4-byte value written and read back, the byte values and
// the array in place.
TEST_F(ArmyFrameTest, TheTuningRecordAnswersByName) {
    const varo::PropertyDescTable* table = CArmyBattleGlobalParam::PropertyTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->m_count, CArmyBattleGlobalParam::kPropertyCount);
    float value = -1.0f;
    ASSERT_TRUE(varo::GetGlobalParamRaw("CArmyBattleGlobalParam"_h, "bossCamMinRotY"_h, &value, 4));
    EXPECT_EQ(value, 0.0f);
    const float factor = 2.0f;
    ASSERT_TRUE(varo::SetGlobalParamRaw("CArmyBattleGlobalParam"_h, "obtainGoldArmyFactor"_h, &factor, 4));
    EXPECT_EQ(GetArmyBattleGlobalParam().obtainGoldArmyFactor, 2.0f);
    GetArmyBattleGlobalParam().obtainGoldArmyFactor = CArmyBattleGlobalParam{}.obtainGoldArmyFactor;
    uint32_t drop = 7;
    ASSERT_TRUE(varo::GetGlobalParamRaw("CArmyBattleGlobalParam"_h, "dropRateHeal"_h, &drop, 4));
    EXPECT_EQ(drop, 0u);
    const CArmyBattleGlobalParam& tuning = GetArmyBattleGlobalParam();
    EXPECT_EQ(tuning.playerJobSkipCount, 4);
    EXPECT_EQ(tuning.millitaryForceDiffRate[2], 1.0f);
    EXPECT_FLOAT_EQ(tuning.PLAYER_DEAD_WAIT, 1.0f);
}

}  // namespace
}  // namespace vesk
