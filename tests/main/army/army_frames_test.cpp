// An army battle over the program's frames, on a field resting in free movement: the sample
// mission "mi0100" started through the field's army battle state and the army battle scene, set
// up from the sample tables (mission, enemy side, path), through the briefing, the start and the
// fight to its end, and the field back in free movement.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "game/army/army_battle_manager.h"
#include "game/data/army/army_ai_data.h"
#include "game/army/army_mission_groups.h"
#include "game/data/army/army_cmd_data.h"
#include "game/army/army_scene_host.h"
#include "engine/camera/camera_list.h"
#include "game/camera/camera_ctrl_menu.h"
#include "game/light/light_anime_ctrl.h"
#include "game/map/lights/light_anime_list.h"
#include "game/scene/field/field_state_machine.h"
#include "game/system/seam.h"
#include "game/world/army_battle_view.h"
#include "game/world/game_world.h"
#include "game/world/info_queue.h"
#include "game/world/party/player_control.h"
#include "game/scene/scenes/scene_army_battle.h"
#include "game/scene/scene_manager.h"
#include "game/scene/scenes/scene_rpg.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "tests/support/program_fixture.h"
#include "tests/support/road_trace_capture.h"

namespace varo::test {
namespace {

using varo::operator""_h;

class ArmyFrames : public ProgramFrames {
public:
    ArmyFrames() : ProgramFrames(ProgramRest::kField) {}
};

uint8_t ArmySceneState() {
    const auto* scene = static_cast<const vesk::CSceneArmyBattle*>(vesk::FindScene("SceneArmyBattle"_h));
    return scene != nullptr ? scene->m_machine.GetCurrentNumber() : uint8_t{0};
}

// One looping light animation of 60 frames at 30 frames per second that writes nothing, so the
// map's lights stay as the sample data made them.
class ArmyFramesLightSource final : public vesk::ILightAnimeSource {
public:
    bool IsLoaded() const override { return true; }
    uint32_t GetAnimeCount() const override { return 1; }
    vesk::LIGHT_ANIME_CLIP GetClip(uint32_t) const override { return {0, 60, 30}; }
    const uint32_t* GetAnimeHashes() const override { return &m_hash; }
    uint32_t Evaluate(uint32_t, float, vesk::LIGHT_ANIME_VALUE*, uint32_t) const override { return 0; }

private:
    uint32_t m_hash = "army_glow"_h;
};

TEST_F(ArmyFrames, TheSampleMissionRunsFromItsBriefingToItsEndAndTheFieldGoesOn) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CArmyBattleManager& army = vesk::GetArmyBattleManager();
    uint32_t number = 0;
    ASSERT_TRUE(vesk::GetArmyMissionNumber("mi0100"_h, &number));  // the mission table came with the fixed data
    EXPECT_EQ(number, 100u);
    army.m_missionId = "mi0100"_h;
    RoadTraceCapture road;
    ChangeFieldState(*field, vesk::kFieldStateArmyBattle);
    ASSERT_TRUE(RunUntil([] { return ArmySceneState() == vesk::kArmySceneMain; }, "the army scene's fight"));
    vesk::CArmyBattleData* data = army.m_pData;
    ASSERT_NE(data, nullptr);
    // The mission's own tables: one mission group's latches, the troop's path registered.
    EXPECT_EQ(data->m_resultTableCount, 1u);
    EXPECT_NE(data->routes.GetRegistry().FindByKey("path_a"_h), nullptr);
    EXPECT_FALSE(data->routes.IsAnyEaRoutePending());
    const vesk::ARMY_BTL_GENERATE_INFO* generation = data->generations.list.FindByKey(1u);
    ASSERT_NE(generation, nullptr);  // the mission's one generation waits for the fight
    EXPECT_EQ(generation->genId, static_cast<uint32_t>("gen_a"_h));
    EXPECT_EQ(generation->state, vesk::kArmyGenerateNow);
    EXPECT_TRUE(vesk::ArmyExistGroup(*data, "group_a"_h, vesk::kArmyGroupDepth));
    // The army's machine starts in the briefing; the player takes its start. One unit of the
    // player's stands (as a troop would) while the fight's frames are looked at.
    EXPECT_EQ(data->currentState, vesk::kArmyStateBriefing);
    // The briefing's menu holds the game (the field's screens read it through the army's view).
    const vesk::IArmyBattleView* view = vesk::Seam<vesk::IArmyBattleView>::Get();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetControlMode(), vesk::kArmyControlMenu);
    vesk::ARMY_BTL_UNIT& playerUnit = data->unitTable.units[0];
    playerUnit.handle = vesk::ArmySlotHandle::Make(1, 0).value;
    data->m_playerUnit[0] = playerUnit.handle;
    data->m_startChosen = 1;
    vesk::GetArmyBattleMenuRecord().briefingEnded = 1;  // as the briefing menu reports it
    std::vector<uint32_t> states;
    ASSERT_TRUE(RunUntil(
        [&] {
            if (states.empty() || states.back() != data->currentState) states.push_back(data->currentState);
            return data->currentState == vesk::kArmyStateMain;
        },
        "the army's fight"));
    EXPECT_EQ(states, (std::vector<uint32_t>{vesk::kArmyStateBriefing, vesk::kArmyStateStart, vesk::kArmyStateMain}));
    EXPECT_EQ(data->m_startTriggerFired, 1);
    EXPECT_EQ(data->m_fadeClosed, 1);  // the briefing closed behind the battle's black-out
    Frames(1);
    EXPECT_EQ(view->GetControlMode(), vesk::kArmyControlBattle);  // the fight holds it once it runs
    // The fight's frames build the generation's group, run a command of a soldier through its
    // states until its slot is free again, and its command object's hit heals its target.
    ASSERT_TRUE(RunUntil([&] { return vesk::FindArmyTroopById(*data, "gen_a"_h) != nullptr; }, "the mission's group"));
    // Made as every troop is, with the AI configuration its variant names (the sample's "path_a")
    // and keyed by its entry.
    const auto* ais = vesk::GetGameDataRoot()->GetTable<vesk::GDSArmyBattleAiData>(vesk::GameDataSlot::ArmyBattleAiConfig);
    ASSERT_TRUE(ais != nullptr && ais->IsLoaded());
    const vesk::ARMY_BTL_GROUP* troop = vesk::FindArmyTroopById(*data, "gen_a"_h);
    EXPECT_NE(troop->aiRecord, nullptr);
    EXPECT_EQ(troop->aiRecord, ais->FindArmyAi("path_a"_h));
    EXPECT_EQ(troop->generateKey, 1u);
    EXPECT_EQ(troop->generationId, static_cast<uint32_t>("gen_a"_h));
    EXPECT_EQ(data->generations.list.FindByKey(1u)->state, vesk::kArmyGenerateDone);
    vesk::ARMY_BTL_SOLDIER& soldier = data->unitTable.soldiers[1];
    soldier.handle = vesk::ArmySlotHandle::Make(1, 1).value;
    soldier.chara = vesk::ArmySlotHandle::Make(1, 1).value;
    data->charas[1].handle = soldier.chara;
    soldier.unit = playerUnit.handle;
    playerUnit.sideFlags = 0x01;
    playerUnit.hp = 10.0f;
    playerUnit.maxHp = 100.0f;
    vesk::ArmyCmdRecord record{};
    record.cmdId = "cmd_sample"_h;
    record.values.v24 = 0.05f;  // a short prepare
    record.values.v7 = 2;  // it hits its own side
    record.values.v5 = 2;  // a heal of its value
    record.values.v6 = 2;
    record.values.v4 = 5.0f;
    record.values.v31 = 0.1f;  // the command object's life
    record.values.v32 = 1.0f;  // one hit in it
    vesk::ARMY_CMD_CREATE_INFO info;
    info.def = &record;
    info.source = vesk::ARMY_CMD_ACTOR_REF{soldier.handle, 0, vesk::kArmyActorSoldier, 8};
    info.target = vesk::ARMY_CMD_ACTOR_REF{playerUnit.handle, 0, vesk::kArmyActorUnit, 8};
    const uint32_t cmd = vesk::CreateArmyCmd(*data, nullptr, info, 0);
    ASSERT_NE(cmd, 0u);
    playerUnit.shieldEffectTimer = 30.0f;  // a shield effect shown just before: the fight's frames count it down
    std::vector<uint32_t> cmdStates;
    ASSERT_TRUE(RunUntil(
        [&] {
            const uint8_t state = vesk::GetArmyCmdState(data->cmdPool, cmd);
            if (cmdStates.empty() || cmdStates.back() != state) cmdStates.push_back(state);
            return state == vesk::kArmyCmdFree;
        },
        "the command's end"));
    EXPECT_EQ(cmdStates.front(), vesk::kArmyCmdPrepare);
    EXPECT_NE(std::find(cmdStates.begin(), cmdStates.end(), vesk::kArmyCmdWaitEnd), cmdStates.end());
    // Its command object hit the unit once and the hit was applied.
    ASSERT_TRUE(RunUntil([&] { return playerUnit.hp != 10.0f; }, "the command's hit"));
    EXPECT_EQ(playerUnit.hp, 15.0f);
    EXPECT_LT(playerUnit.shieldEffectTimer, 30.0f);
    EXPECT_GT(playerUnit.shieldEffectTimer, 0.0f);
    // The briefing's menu scene ended before its screen (the sample has none) ever opened: the main
    // camera is no longer pinned by the menu camera.
    const auto* menuCamera = dynamic_cast<const vesk::CCameraCtrlMenu*>(FindCameraComponent("CCameraCtrlMenu"_h));
    EXPECT_TRUE(menuCamera == nullptr || !menuCamera->IsActive());
    // The regained steps came with their soldiers' figures; the fight's frames build them, and a
    // figure whose files the sample data does not hold is settled (inert) instead of holding the
    // battle up.
    const vesk::ARMY_BTL_SOLDIER* healed = vesk::GetArmySoldier(*data, playerUnit.soldiers[0]);
    ASSERT_NE(healed, nullptr);
    const vesk::ARMY_BTL_CHARA* figure = vesk::FindArmyChara(*data, healed->chara);
    ASSERT_NE(figure, nullptr);
    ASSERT_TRUE(RunUntil([&] { return figure->loaded != 0 && figure->buildRequested != 0; }, "the figure's build"));
    EXPECT_NE(figure->actionPlayer, 0u);
    EXPECT_EQ(figure->inert, 1);  // the sample unit names no character, so no model can be had
    // None of the unit's figures holds a load up (the enemy troops' figures, of a real character,
    // load in their own time).
    for (const uint32_t soldierHandle : playerUnit.soldiers) {
        const vesk::ARMY_BTL_SOLDIER* s = vesk::GetArmySoldier(*data, soldierHandle);
        const vesk::ARMY_BTL_CHARA* c = s != nullptr ? vesk::FindArmyChara(*data, s->chara) : nullptr;
        if (c == nullptr) continue;
        EXPECT_TRUE(c->inert != 0 || (c->modelPending == 0 && c->modelLoading == 0 && c->actionLoading == 0));
    }
    // A figure that is ready (as one whose files had loaded) is moved by the requests the fight's
    // frames take: its speed eases up and its field object is handed the frame's way forward.
    vesk::ARMY_CHARA_CREATE_INFO moverInfo;
    moverInfo.flags = 0x04;
    vesk::ARMY_BTL_CHARA* mover = vesk::FindArmyChara(*data, vesk::CreateArmyChara(*data, nullptr, moverInfo));
    ASSERT_NE(mover, nullptr);
    mover->buildRequested = 1;
    mover->modelPending = mover->modelLoading = mover->actionLoading = 0;
    vesk::ARMY_CHARA_MOTION_REQUEST forward;
    forward.kind = vesk::kArmyMotionMove;
    forward.vector[2] = 10.0f;
    forward.targetSpeed = 1.0f;
    forward.flags[vesk::kArmyMoveFreeTurn] = 1;
    ASSERT_TRUE(RunUntil(
        [&] {
            vesk::SetArmyCharaMotionRequest(*mover, forward);  // the AI's request of each frame
            return mover->speed > 1.0f;
        },
        "the figure's walk"));
    EXPECT_EQ(mover->motionKind, vesk::kArmyMotionMove);
    EXPECT_EQ(mover->move.lastState, vesk::kArmyLocoWalk);
    const vesk::MapObject* moverObject = vesk::GetMapObjectManager()->FindMapObjectByHandle(mover->objHandle);
    ASSERT_NE(moverObject, nullptr);
    EXPECT_GT(moverObject->moveDelta.z, 0.0f);
    vesk::ReleaseArmyChara(*data, *mover);
    // The map's light animations go on with the fight's frames.
    vesk::LightAnimeList* lights = vesk::GetLightAnimeList();
    ASSERT_NE(lights, nullptr);
    ArmyFramesLightSource lightSource;
    vesk::LightAnimeCtrl glow;
    glow.Init();
    ASSERT_TRUE(glow.SetResource(&lightSource));
    ASSERT_TRUE(glow.Play("army_glow"_h));
    const uint32_t lightEntry = lights->AddAllMapLights(&glow, 0x7E58);
    ASSERT_NE(lightEntry, 0u);
    Frames(3);
    EXPECT_EQ(data->currentState, vesk::kArmyStateMain);
    EXPECT_GT(glow.GetFrame(), 0.0f);
    lights->Remove(lightEntry);
    // The lock key (L) toggles the player's lock during the fight, as it does in free movement.
    PressKey(0x4C);
    EXPECT_EQ(vesk::GetPlayerControl().lock, 1);
    PressKey(0x4C);
    EXPECT_EQ(vesk::GetPlayerControl().lock, 0);
    EXPECT_EQ(data->currentState, vesk::kArmyStateMain);
    // A notice queued in the fight takes its turn in the announcement log.
    vesk::CScnGameWorld& world = *vesk::GetScnGameWorld();
    vesk::InfoQueue& notices = world.GetInfoQueue(vesk::kInfoQueueAnnounceLog);
    const uint32_t noticeArgs[4] = {"sysmes_announce_log_ktech_complete"_h, 0, 0, 0};
    ASSERT_NE(vesk::PushWorldInfoMessage(world, 0, noticeArgs, 0), 0u);
    const uint32_t waiting = vesk::GetWaitingInfoMessageCount(notices);
    ASSERT_TRUE(RunUntil([&] { return vesk::GetWaitingInfoMessageCount(notices) < waiting; }, "the notice's turn"));
    soldier = vesk::ARMY_BTL_SOLDIER{};
    data->charas[1] = vesk::ARMY_BTL_CHARA{};
    data->m_playerUnit[0] = 0;
    playerUnit = vesk::ARMY_BTL_UNIT{};
    // Now no troop of the player's stands: the fight is lost after the end wait, and the army's
    // scene ends through the end event and the closing sequence.
    ASSERT_TRUE(RunUntil([] { return vesk::FindScene("SceneArmyBattle"_h) == nullptr; }, "the army scene's end"));
    EXPECT_EQ(army.m_pData, nullptr);
    EXPECT_EQ(army.m_won, 0);
    EXPECT_EQ(view->GetControlMode(), vesk::kArmyControlNone);
    ASSERT_TRUE(RunUntil([&] { return field->GetMachine().GetCurrentNumber() == vesk::kFieldStateMoveMain; },
                         "the field's free movement"));
    // The road trace names the mission by its number and says it was lost.
    const std::vector<std::string> trace = {
        "field state 10 (ArmyBattle)",  "scene SceneArmyBattle begins", "army battle mi0100 begins",
        "army battle mi0100 ends lost", "scene SceneArmyBattle ends",   "field state 3 (MoveMain)",
    };
    EXPECT_EQ(road.Lines({"field state", "scene SceneArmyBattle", "army battle"}), trace);
    vesk::GetArmyBattleMenuRecord() = vesk::ArmyBattleMenuRecord{};
    SettleField(*field);
}

}  // namespace
}  // namespace varo::test
