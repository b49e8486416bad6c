// The action player over the program's field frames. A battle command: the command a character's
// control action
// receives becomes its attack, which takes the command's motion record from the sample battle
// actions (attack phase actions, the run-up's time, speed and end check, the near distance, the
// target rules with the target's distance and side) and plays its sequence's phases through the
// frames once; a command without a motion record plays no
// phase and the character stands again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <lua.hpp>

#include "engine/camera/camera.h"
#include "engine/effect/effect_obj_fade.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/model/anime/animation.h"
#include "engine/model/anime/look_at.h"
#include "engine/model/anime/play_anime.h"
#include "engine/object/matrix_cache.h"
#include "engine/object/object.h"
#include "engine/script/lua_script.h"
#include "game/battle/battle_manager.h"
#include "game/battle/fighters/attach_player_component.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/action/chara_action.h"
#include "game/chara/action/chara_ctrl_action.h"
#include "game/chara/mapobject/map_object_build.h"
#include "game/data/battle/act_cfg.h"
#include "game/data/chara/chara_battle_action.h"
#include "game/effect/mot_ev_effect_component.h"
#include "game/model/model_controller.h"
#include "game/scene/scenes/scene_rpg.h"
#include "game/world/game_world.h"
#include "game/world/map/map_queries.h"
#include "game/world/party/field_party.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "tests/support/effect_request_counter.h"
#include "tests/support/held_act_set.h"
#include "tests/support/party_member_loan.h"
#include "tests/support/peek/game/chara/action/chara_action_peek.h"
#include "tests/support/program_fixture.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace varo {
namespace {

using varo::operator""_h;

class ActionFrames : public test::ProgramFrames {
protected:
    ActionFrames() : ProgramFrames(test::ProgramRest::kField) {}

    // A set whose attack is a sequence of the three phases the sample's normal attack names
    // (the run-up is not in it), each an action of one of the sample figure's motions.
    static std::vector<uint8_t> AttackSet() {
        cfgw::Writer w;
        w.Entry("ACT_LIST_BEGIN").Int(4);
        const struct {
            const char* name;
            const char* motion;
        } actions[] = {{"STAND", "idle"}, {"ATTACK", "ATTACK_SEQ"}, {"attack_in", "wave"}, {"attack", "step"}};
        for (const auto& a : actions) {
            w.Entry("SET_ACT_BEGIN").Str(a.name);
            w.Entry("MOT_NAME").Str(a.motion);
            if (a.name[0] == 'S') w.Entry("IS_LOOP").Int(1);
            w.Entry("SET_ACT_END");
        }
        w.Entry("ACT_LIST_END");
        w.Entry("ACT_SEQ_LIST_BEGIN").Int(1);
        w.Entry("ACT_SEQ_BEGIN").Int(static_cast<int32_t>("ATTACK_SEQ"_h));
        for (const char* step : {"ATTACK_IN", "ATTACK", "ATTACK_END"})
            w.Entry("PLAY_ACT").Int(static_cast<int32_t>(CalcNameHash(step))).Float(0.0f).Int(0).Float(0.0f);
        w.Entry("ACT_SEQ_END");
        w.Entry("ACT_SEQ_LIST_END");
        return w.Build();
    }
    // The looped standing action of the sets below.
    static void StandEntry(cfgw::Writer& w) {
        w.Entry("SET_ACT_BEGIN").Str("STAND");
        w.Entry("MOT_NAME").Str("idle");
        w.Entry("IS_LOOP").Int(1);
        w.Entry("SET_ACT_END");
    }
    // The set of that image held by the action, which stands with it; null when it does not.
    std::unique_ptr<vesk::CActCfg> HoldSet(vesk::CCharaAction& action, const std::vector<uint8_t>& image, uint32_t name) {
        return test::HoldActSet(action, image, name, [] { Frames(1); });
    }
    // A set whose "STEP_SCRIPT" and "BAD_SCRIPT" actions run script functions.
    static std::vector<uint8_t> ScriptSet() {
        cfgw::Writer w;
        w.Entry("ACT_LIST_BEGIN").Int(1);
        StandEntry(w);
        w.Entry("ACT_LIST_END");
        w.Entry("ACT_SCRIPT_INFO_LIST_BEGIN").Int(2);
        w.Entry("SET_SCRIPT_NAME").Str("STEP_SCRIPT").Str("FrameStep").Float(2.5f).Int(7);
        w.Entry("SET_SCRIPT_NAME").Str("BAD_SCRIPT").Str("RaiseStep");
        w.Entry("ACT_SCRIPT_INFO_LIST_END");
        return w.Build();
    }
    // A set whose "LOOK_SEQ" plays one step, "look", that looks at a point of its look-at entry,
    // and whose "STILL_SEQ" plays one, "still", that keeps the head still.
    static std::vector<uint8_t> LookSet() {
        cfgw::Writer w;
        w.Entry("ACT_LIST_BEGIN").Int(3);
        StandEntry(w);
        w.Entry("SET_ACT_BEGIN").Str("look");
        w.Entry("MOT_NAME").Str("wave");
        w.Entry("SET_LOOK_AT").Int(3);
        w.Entry("SET_LOOK_AT_POS").Float(1.0f).Float(1.5f).Float(2.0f);
        w.Entry("SET_ACT_END");
        w.Entry("SET_ACT_BEGIN").Str("still");
        w.Entry("MOT_NAME").Str("wave");
        w.Entry("ACT_ATTR").Str("DISABLE_TARGET_LOOKAT");
        w.Entry("SET_ACT_END");
        w.Entry("ACT_LIST_END");
        w.Entry("ACT_SEQ_LIST_BEGIN").Int(2);
        for (const char* step : {"look", "still"}) {
            w.Entry("ACT_SEQ_BEGIN").Int(static_cast<int32_t>(step[0] == 'l' ? "LOOK_SEQ"_h : "STILL_SEQ"_h));
            w.Entry("PLAY_ACT").Int(static_cast<int32_t>(CalcNameHash(step))).Float(0.0f).Int(0).Float(0.0f);
            w.Entry("ACT_SEQ_END");
        }
        w.Entry("ACT_SEQ_LIST_END");
        return w.Build();
    }
    // A set with a jump's take-off and landing actions (each its motion once).
    static std::vector<uint8_t> JumpSet() {
        cfgw::Writer w;
        w.Entry("ACT_LIST_BEGIN").Int(3);
        StandEntry(w);
        for (const char* name : {"JUMP_IN", "JUMP_OUT"}) {
            w.Entry("SET_ACT_BEGIN").Str(name);
            w.Entry("MOT_NAME").Str("wave");
            w.Entry("SET_ACT_END");
        }
        w.Entry("ACT_LIST_END");
        return w.Build();
    }
    // A set whose take-off and landing play different motions, with a victory on the landing's
    // motion, blending 6 frames by default.
    static std::vector<uint8_t> LandingSet() {
        cfgw::Writer w;
        w.Entry("ACT_DEFAULT_INTERP_FRAME").Float(6.0f);
        w.Entry("ACT_LIST_BEGIN").Int(4);
        StandEntry(w);
        const struct {
            const char* name;
            const char* motion;
        } actions[] = {{"JUMP_IN", "wave"}, {"JUMP_OUT", "step"}, {"WIN", "step"}};
        for (const auto& a : actions) {
            w.Entry("SET_ACT_BEGIN").Str(a.name);
            w.Entry("MOT_NAME").Str(a.motion);
            w.Entry("SET_ACT_END");
        }
        w.Entry("ACT_LIST_END");
        return w.Build();
    }
    // Plays the named action and waits a few frames for it to become current.
    bool Play(vesk::CCharaAction& action, uint32_t name, uint8_t id) {
        action.RequestNamedAction(name, true, false);
        for (int i = 0; i < 4 && action.GetCurrentPart().actionId != id; ++i) Frames(1);
        return action.GetCurrentPart().actionId == id;
    }
    // A set with a victory action (its motion once).
    static std::vector<uint8_t> WinSet() {
        cfgw::Writer w;
        w.Entry("ACT_LIST_BEGIN").Int(2);
        StandEntry(w);
        w.Entry("SET_ACT_BEGIN").Str("WIN");
        w.Entry("MOT_NAME").Str("wave");
        w.Entry("SET_ACT_END");
        w.Entry("ACT_LIST_END");
        return w.Build();
    }
    // A shown character with actions made by the field's frames; null when it does not build.
    vesk::MapObject* BuildActor(vesk::CMapObjectManager& objects, const char* name, uint8_t flags) {
        const uint32_t handle = RequestSampleCharacter(objects, name);
        vesk::MapObject* chara = handle != 0 ? objects.FindMapObjectByHandle(handle) : nullptr;
        if (chara == nullptr) return nullptr;
        chara->buildFlags[0] |= flags;
        chara->modelFile[0] = '\0';
        chara->modelId = 102;
        for (int i = 0; i < 600 && chara->loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
        return chara->loadState == vesk::kMapObjectLoadReady ? chara : nullptr;
    }
    // A controlled character with actions, standing, and a second character without, both built
    // by the field's frames; false when either does not build.
    struct Pair {
        vesk::MapObject* objects[2] = {};
        uint32_t handles[2] = {};
        CObject* models[2] = {};
        vesk::CCharaAction* action = nullptr;
        vesk::CCharaCtrlAction* control = nullptr;
    };
    bool BuildPair(vesk::CMapObjectManager& objects, const char* first, const char* second, Pair* out) {
        for (uint32_t i = 0; i < 2; ++i) {
            out->objects[i] = BuildActor(objects, i == 0 ? first : second, i == 0 ? 0x03 : 0);
            if (out->objects[i] == nullptr) return false;
            out->handles[i] = out->objects[i]->handle;
            out->models[i] = vesk::GetModelObject(out->objects[i]->model);
            if (out->models[i] == nullptr) return false;
        }
        out->action = vesk::FindCharaAction(out->models[0]);
        out->control = vesk::FindCharaCtrlAction(out->models[0]);
        if (out->action == nullptr || out->control == nullptr) return false;
        for (int i = 0; i < 120 && out->action->GetCurrentPart().actionId != vesk::kActIdStand; ++i) Frames(1);
        return true;
    }
};

TEST_F(ActionFrames, AControlCommandPlaysTheAttackPhasesOfItsMotionRecord) {
    // The sample data's motion record of the normal attack; other commands have none.
    const vesk::CharaBattleActionRecord* record = vesk::CCharaAction::GetBattleCmdMotion("normal_attack"_h);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(vesk::CCharaAction::GetBattleCmdMotion("ogre_smash"_h), nullptr);
    EXPECT_EQ(vesk::CCharaAction::GetBattleCmdMotion("no_such_command"_h), nullptr);
    EXPECT_EQ(vesk::CCharaAction::GetBattleCmdMotion(0), nullptr);

    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    const uint32_t handle = RequestSampleCharacter(objects, "command_attacker");
    ASSERT_NE(handle, 0u);
    vesk::MapObject& chara = *objects.FindMapObjectByHandle(handle);
    chara.buildFlags[0] |= 0x03;  // a controlled character with actions
    chara.modelFile[0] = '\0';
    chara.modelId = 102;
    for (int i = 0; i < 600 && chara.loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
    ASSERT_EQ(chara.loadState, vesk::kMapObjectLoadReady);
    CObject* model = vesk::GetModelObject(chara.model);
    vesk::CCharaAction* action = vesk::FindCharaAction(model);
    vesk::CCharaCtrlAction* control = vesk::FindCharaCtrlAction(model);
    ASSERT_NE(action, nullptr);
    ASSERT_NE(control, nullptr);

    // With the field's base set (no attack) a command leaves the character standing.
    for (int i = 0; i < 120 && action->GetCurrentPart().actionId != vesk::kActIdStand; ++i) Frames(1);
    ASSERT_EQ(action->GetCurrentPart().actionId, vesk::kActIdStand);
    vesk::CtrlActCommandRequest command;
    command.commandId = "normal_attack"_h;
    command.commandValue = 0x00770001u;  // the running command's handle
    EXPECT_NE(control->RequestCommand(command), 0u);
    Frames(3);
    EXPECT_EQ(action->GetCurrentPart().category, vesk::kActCategoryMove);

    std::unique_ptr<vesk::CActCfg> set = HoldSet(*action, AttackSet(), "frames_attack_act"_h);
    ASSERT_NE(set, nullptr);

    // Aimed at a character five ahead of it.
    const uint32_t targetHandle = RequestSampleCharacter(objects, "command_target");
    ASSERT_NE(targetHandle, 0u);
    vesk::MapObject& target = *objects.FindMapObjectByHandle(targetHandle);
    target.modelFile[0] = '\0';
    target.modelId = 102;
    const vesk::MapObject& attacker = *objects.FindMapObjectByHandle(handle);
    const float yaw = attacker.rotation.y;
    target.position = attacker.position;
    target.position.x += 5.0f * std::sin(yaw);
    target.position.z += 5.0f * std::cos(yaw);
    for (int i = 0; i < 600 && target.loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
    ASSERT_EQ(target.loadState, vesk::kMapObjectLoadReady);
    Frames(1);
    CObject* targetModel = vesk::GetModelObject(target.model);
    ASSERT_NE(targetModel, nullptr);
    command.targetLookupKind = 5;  // by name
    command.targetKey = targetModel->GetNameCrc();
    EXPECT_NE(control->RequestCommand(command), 0u);
    const vesk::ActionPart& part = action->GetCurrentPart();
    for (int i = 0; i < 4 && part.category != vesk::kActCategoryBattle; ++i) Frames(1);
    ASSERT_EQ(part.category, vesk::kActCategoryBattle);
    EXPECT_EQ(part.actionId, vesk::kActIdAttack);
    EXPECT_EQ(part.battleCommandName, "normal_attack"_h);
    EXPECT_EQ(part.commandHandle, 0x00770001u);
    EXPECT_EQ(part.fixedTargetSet, 0);  // no running command of that handle
    EXPECT_EQ(part.routeId, 0u);
    const uint32_t phases[8] = {"attack_in"_h, 0, 0, 0, "attack_move"_h, "attack"_h, 0, "attack_end"_h};
    for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(part.attackPhaseActions[i], phases[i]) << i;
    EXPECT_FLOAT_EQ(part.attackPhaseTimes[1], 1.5f);  // the run-up at the request's pace (1)
    EXPECT_FLOAT_EQ(part.attackPhaseTimes[6], 4.0f);  // its speed
    EXPECT_EQ(part.attackMoveEndCheck, vesk::FindSeqEndCheck("CheckEndSeqNearTrg"_h));
    EXPECT_FLOAT_EQ(part.nearDistance, 0.75f);
    EXPECT_EQ(part.mode, vesk::kActModeSequence);
    EXPECT_EQ(part.playingMotion, "wave"_h);  // ATTACK_IN plays the record's "attack_in"
    // The record turns it to its target and moves it there; the target lies straight ahead.
    EXPECT_EQ(part.target, targetModel->GetSearchHandle());
    EXPECT_EQ(part.turnToTarget, 1);
    EXPECT_EQ(part.moveToTarget, 1);
    EXPECT_EQ(part.lookAt[0], 1);
    EXPECT_NEAR(part.condition.targetLength, 5.0f, 0.05f);
    EXPECT_FLOAT_EQ(part.condition.targetLengthMin, part.condition.targetLength);
    EXPECT_EQ(part.condition.targetDir, 1);
    EXPECT_NEAR(part.condition.targetDirRot, 0.0f, 0.05f);

    // The phases follow one another: ATTACK plays "attack", the set has no "attack_end", and the
    // command's action is over, once: it does not start again from its own request.
    std::vector<uint32_t> played;
    for (int i = 0; i < 600 && action->GetCurrentPart().category == vesk::kActCategoryBattle; ++i) {
        Frames(1);
        if (played.empty() || played.back() != part.playingMotion) played.push_back(part.playingMotion);
    }
    EXPECT_NE(std::find(played.begin(), played.end(), "step"_h), played.end());
    EXPECT_EQ(std::count(played.begin(), played.end(), "wave"_h), 1);
    for (int i = 0; i < 120 && action->GetCurrentPart().actionId != vesk::kActIdStand; ++i) Frames(1);
    EXPECT_EQ(action->GetCurrentPart().actionId, vesk::kActIdStand);

    // The target's side: to the left (a positive cross product of facing and direction, as the
    // hit directions read it), behind, to the right.
    const struct {
        float angle;
        uint8_t dir;
        float rot;
    } sides[] = {{1.5707964f, 2, 1.5707964f}, {3.1415927f, 3, 3.1415927f}, {-1.5707964f, 4, 1.5707964f}};
    for (const auto& side : sides) {
        SCOPED_TRACE(static_cast<int>(side.dir));
        const float facing = attacker.rotation.y;
        target.position = attacker.position;
        target.position.x += 5.0f * std::sin(facing + side.angle);
        target.position.z += 5.0f * std::cos(facing + side.angle);
        targetModel->SetLocalPos(target.position);  // the built model itself moves
        Frames(1);
        EXPECT_NE(control->RequestCommand(command), 0u);
        for (int i = 0; i < 4 && !(part.category == vesk::kActCategoryBattle && part.stepIndex == 0); ++i) Frames(1);
        ASSERT_EQ(part.category, vesk::kActCategoryBattle);
        EXPECT_EQ(part.condition.targetDir, side.dir);
        EXPECT_NEAR(part.condition.targetDirRot, side.rot, 0.05f);
        EXPECT_NEAR(part.condition.targetLength, 5.0f, 0.05f);
        for (int i = 0; i < 600 && action->GetCurrentPart().category == vesk::kActCategoryBattle; ++i) Frames(1);
    }
    for (int i = 0; i < 120 && action->GetCurrentPart().actionId != vesk::kActIdStand; ++i) Frames(1);

    // A command without a motion record has no phase to play.
    command.commandId = "ogre_smash"_h;
    command.targetLookupKind = 0;
    EXPECT_NE(control->RequestCommand(command), 0u);
    bool attacked = false;
    for (int i = 0; i < 4 && !attacked; ++i) {
        Frames(1);
        attacked = part.category == vesk::kActCategoryBattle;
        if (attacked) {
            for (uint32_t phase : part.attackPhaseActions) EXPECT_EQ(phase, 0u);
        }
    }
    EXPECT_TRUE(attacked);
    for (int i = 0; i < 120 && action->GetCurrentPart().actionId != vesk::kActIdStand; ++i) Frames(1);
    EXPECT_EQ(action->GetCurrentPart().actionId, vesk::kActIdStand);

    objects.DeleteMapObject(handle);
    objects.DeleteMapObject(targetHandle);
    Frames(2);
    EXPECT_EQ(set->GetRefCount(), 0u);
    set->Release();
}

// A party member's battle character holds the weapons of its parameter (the sample hero's blade
// in the first hand's slot): the normal attack, fought with a blade, takes the first hand through
// the frames, draws it, and the member's weapon plays the attack's motions with the character.
// The running command's fixed point and route become the action's.
TEST_F(ActionFrames, AWeaponCommandTakesTheHandOfItsWeaponAndTheWeaponPlaysAlongThroughTheFrames) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(battle, nullptr);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    Pair pair;
    ASSERT_TRUE(BuildPair(objects, "weapon_command_attacker", "weapon_command_blade", &pair));
    const uint32_t attackerHandle = pair.handles[0];
    const uint32_t bladeHandle = pair.handles[1];
    CObject* bladeModel = pair.models[1];
    vesk::CCharaAction* action = pair.action;
    vesk::CCharaCtrlAction* control = pair.control;
    std::unique_ptr<vesk::CActCfg> set = HoldSet(*action, AttackSet(), "frames_weapon_act"_h);
    ASSERT_NE(set, nullptr);

    // The first party member stands for the attacker holding the blade, and joins the battle.
    {
        test::PartyMemberLoan loan(attackerHandle, bladeHandle, 3001);
        ASSERT_TRUE(loan.IsLent());
        vesk::BTL_PARTY_CHARA_REQUEST request;
        for (const vesk::PartyMemberWork& work : vesk::GetGameDataContainer()->partyStatus.work.members) {
            if (!request.charaHandle && work.handle) request.charaHandle = work.handle;
        }
        request.objectHandle = attackerHandle;
        const uint32_t fighter = battle->AddPartyChara(request);
        vesk::BtlCharaWork* chara = battle->GetChara(fighter);
        ASSERT_NE(chara, nullptr);
        EXPECT_EQ(chara->weapons.kinds[1], 2);  // the blade ('<')
        EXPECT_EQ(chara->weapons.kinds[0], 5);  // the sword ('?')
        EXPECT_EQ(chara->weapons.choice, 0);
        {
            test::RunningCommandLoan running(*battle, 0x00770001u, "normal_attack"_h, fighter);
            ASSERT_NE(running.Get(), nullptr);
            // The command sends its action to a fixed point along a route.
            running.Get()->fixedTargetSet = 1;
            running.Get()->fixedTarget[0] = 4.0f;
            running.Get()->fixedTarget[2] = -2.0f;
            running.Get()->fixedTargetYaw = 1.5f;
            running.Get()->fixedTargetMode = 3;
            running.Get()->routeId = 0x5150;
            vesk::CtrlActCommandRequest command;
            command.commandId = "normal_attack"_h;
            command.commandValue = running.Get()->handle;
            EXPECT_NE(control->RequestCommand(command), 0u);
            const vesk::ActionPart& part = action->GetCurrentPart();
            for (int i = 0; i < 4 && part.category != vesk::kActCategoryBattle; ++i) Frames(1);
            ASSERT_EQ(part.category, vesk::kActCategoryBattle);
            EXPECT_EQ(chara->weapons.choice, 1);
            EXPECT_EQ(vesk::CharaActionPeek::GetBattleWeaponKind(*action), 2);
            EXPECT_TRUE(vesk::CharaActionPeek::IsWeaponDrawn(*action));
            EXPECT_EQ(action->GetWeaponObject(0), bladeModel->GetSearchHandle());
            EXPECT_EQ(part.fixedTargetSet, 1);
            EXPECT_FLOAT_EQ(part.fixedTarget.x, 4.0f);
            EXPECT_FLOAT_EQ(part.fixedTarget.z, -2.0f);
            EXPECT_FLOAT_EQ(part.fixedTargetYaw, 1.5f);
            EXPECT_EQ(part.fixedTargetMode, 3);
            EXPECT_EQ(part.routeId, 0x5150u);
            // Each phase's motion plays on the blade too.
            gmdCAnimation* bladeAnimation = FindAnimation(bladeModel);
            ASSERT_NE(bladeAnimation, nullptr);
            std::vector<uint32_t> played;
            for (int i = 0; i < 600 && part.category == vesk::kActCategoryBattle; ++i) {
                const PLAY_MANAGE_INFO* main =
                    bladeAnimation->GetPlayer()->GetEntry(bladeAnimation->GetPlayer()->GetLowestEntry(nullptr));
                const uint32_t motion = main != nullptr ? main->m_motionHash : 0;
                if (played.empty() || played.back() != motion) played.push_back(motion);
                Frames(1);
            }
            EXPECT_NE(std::find(played.begin(), played.end(), "wave"_h), played.end());
            EXPECT_NE(std::find(played.begin(), played.end(), "step"_h), played.end());
            // The command over, the first hand stays.
            for (int i = 0; i < 120 && action->GetCurrentPart().actionId != vesk::kActIdStand; ++i) Frames(1);
            EXPECT_EQ(action->GetCurrentPart().actionId, vesk::kActIdStand);
            EXPECT_EQ(chara->weapons.choice, 1);
            // The objects the command's hits made go with it.
            std::vector<uint32_t> keys;
            for (vesk::BTL_CMD_OBJ* o = battle->m_cmdObjList.First(); o != nullptr; o = battle->m_cmdObjList.Next(o)) {
                if (o->cmdHandle == running.Get()->handle) keys.push_back(o->key);
            }
            for (uint32_t key : keys) battle->DeleteCmdObjsAndHits(key);
        }
        EXPECT_TRUE(battle->DeleteChara(fighter));
    }
    objects.DeleteMapObject(bladeHandle);
    objects.DeleteMapObject(attackerHandle);
    Frames(2);
    EXPECT_EQ(set->GetRefCount(), 0u);
    set->Release();
}

// A command's motion that turns by its look target: the command aimed at a character the control
// action named makes that character the look target, and the step's turn ratio is the share of a
// right angle it lies off the attacker's facing (a quarter turn: whole, half of that: one half).
TEST_F(ActionFrames, ACommandsMotionTurnsByTheShareOfARightAngleItsTargetLiesOff) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    Pair pair;
    ASSERT_TRUE(BuildPair(objects, "turning_attacker", "turning_target", &pair));
    vesk::MapObject* attacker = pair.objects[0];
    vesk::MapObject* target = pair.objects[1];
    const uint32_t attackerHandle = pair.handles[0];
    const uint32_t targetHandle = pair.handles[1];
    CObject* targetModel = pair.models[1];
    vesk::CCharaAction* action = pair.action;
    vesk::CCharaCtrlAction* control = pair.control;
    cfgw::Writer w;
    w.Entry("ACT_LIST_BEGIN").Int(3);
    StandEntry(w);
    w.Entry("SET_ACT_BEGIN").Str("ATTACK");
    w.Entry("MOT_NAME").Str("TURN_SEQ");
    w.Entry("SET_ACT_END");
    w.Entry("SET_ACT_BEGIN").Str("attack_in");
    w.Entry("MOT_NAME").Str("wave");
    w.Entry("ACT_ATTR").Str("CHECK_MOT_MOVE_RATE_ROT");
    w.Entry("SET_ACT_END");
    w.Entry("ACT_LIST_END");
    w.Entry("ACT_SEQ_LIST_BEGIN").Int(1);
    w.Entry("ACT_SEQ_BEGIN").Int(static_cast<int32_t>("TURN_SEQ"_h));
    w.Entry("PLAY_ACT").Int(static_cast<int32_t>("ATTACK_IN"_h)).Float(0.0f).Int(0).Float(0.0f);
    w.Entry("ACT_SEQ_END");
    w.Entry("ACT_SEQ_LIST_END");
    std::unique_ptr<vesk::CActCfg> set = HoldSet(*action, w.Build(), "frames_turn_act"_h);
    ASSERT_NE(set, nullptr);

    const struct {
        float angle;
        float ratio;
    } cases[] = {{1.5707964f, 1.0f}, {-0.7853982f, 0.5f}};
    const vesk::ActionPart& part = action->GetCurrentPart();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ratio);
        const float facing = attacker->rotation.y;
        target->position = attacker->position;
        target->position.x += 4.0f * std::sin(facing + c.angle);
        target->position.z += 4.0f * std::cos(facing + c.angle);
        targetModel->SetLocalPos(target->position);
        Frames(1);
        vesk::CtrlActCommandRequest command;
        command.commandId = "normal_attack"_h;
        command.commandValue = 0x00770001u;
        command.targetLookupKind = 5;  // by name
        command.targetKey = targetModel->GetNameCrc();
        EXPECT_NE(control->RequestCommand(command), 0u);
        for (int i = 0; i < 4 && !(part.category == vesk::kActCategoryBattle && part.playingMotion == "wave"_h); ++i) Frames(1);
        ASSERT_EQ(part.category, vesk::kActCategoryBattle);
        EXPECT_EQ(part.lookTarget, targetModel->GetNameCrc().value);
        EXPECT_NEAR(part.turnRatio, c.ratio, 0.02f);
        for (int i = 0; i < 600 && action->GetCurrentPart().category == vesk::kActCategoryBattle; ++i) Frames(1);
    }
    objects.DeleteMapObject(targetHandle);
    objects.DeleteMapObject(attackerHandle);
    Frames(2);
    EXPECT_EQ(set->GetRefCount(), 0u);
    set->Release();
}

// A battle command cut off before it can be cancelled fades the effects its motion events started.
TEST_F(ActionFrames, ACommandCutOffBeforeItCanBeCancelledFadesItsMotionEventEffects) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    vesk::MapObject* chara = BuildActor(objects, "cut_attacker", 0x03);  // controlled, with actions
    ASSERT_NE(chara, nullptr);
    const uint32_t handle = chara->handle;
    CObject* model = vesk::GetModelObject(chara->model);
    vesk::CCharaAction* action = vesk::FindCharaAction(model);
    vesk::CCharaCtrlAction* control = vesk::FindCharaCtrlAction(model);
    ASSERT_TRUE(action != nullptr && control != nullptr);
    std::unique_ptr<vesk::CActCfg> set = HoldSet(*action, AttackSet(), "frames_cut_act"_h);
    ASSERT_NE(set, nullptr);
    // One effect of its motion events: a stand-in object with its fade.
    vesk::CMotEvEffectComponent* effects = vesk::FindOrAddMotEvEffectComponent(model, true);
    CObject* effect = CreateObjectInArea<CObject>(23, "frames_cut_effect", nullptr, 0);
    ASSERT_TRUE(effects != nullptr && effect != nullptr);
    CEffectObjFadeProperty* fade = AddEffectObjFadeProperty(effect);
    ASSERT_NE(fade, nullptr);
    fade->m_fadeOutTime = 0.5f;
    vesk::MOTEV_EFFECT_INFO info;
    info.effectId = 1;
    ASSERT_TRUE(effects->AddEffect(info, effect->GetSearchHandle(), 0.0f));

    vesk::CtrlActCommandRequest command;
    command.commandId = "normal_attack"_h;
    command.commandValue = 0x00770001u;
    EXPECT_NE(control->RequestCommand(command), 0u);
    for (int i = 0; i < 4 && action->GetCurrentPart().category != vesk::kActCategoryBattle; ++i) Frames(1);
    ASSERT_EQ(action->GetCurrentPart().category, vesk::kActCategoryBattle);
    ASSERT_EQ(action->GetCurrentPart().cancelable, 0);
    EXPECT_FALSE(fade->IsStarted());
    // A request of its own serial cuts the command off.
    action->RequestNamedAction("STAND"_h, false, false);
    for (int i = 0; i < 4 && action->GetCurrentPart().category == vesk::kActCategoryBattle; ++i) Frames(1);
    ASSERT_NE(action->GetCurrentPart().category, vesk::kActCategoryBattle);
    EXPECT_TRUE(fade->IsStarted());

    effect->RequestDelete();
    objects.DeleteMapObject(handle);
    Frames(2);
    EXPECT_EQ(set->GetRefCount(), 0u);
    set->Release();
}

TEST_F(ActionFrames, AScriptActionRunsItsFunctionEachFrameAndAnErrorEndsIt) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    vesk::MapObject* chara = BuildActor(objects, "script_actor", 0x02);
    ASSERT_NE(chara, nullptr);
    const uint32_t handle = chara->handle;
    vesk::CCharaAction* action = vesk::FindCharaAction(vesk::GetModelObject(chara->model));
    ASSERT_NE(action, nullptr);

    test::TestAllocator alloc;
    CLuaScript script;
    script.CreateState(&alloc);
    ASSERT_TRUE(script.RunString("calls = 0 seen = 0 "
                                 "function FrameStep() calls = calls + 1 seen = g_ext_param_00 + g_ext_param_01 end "
                                 "function RaiseStep() error('no step') end"));
    action->SetActionScript(&script, true);
    std::unique_ptr<vesk::CActCfg> set = HoldSet(*action, ScriptSet(), "frames_script_act"_h);
    ASSERT_NE(set, nullptr);
    lua_State* L = script.GetState();
    auto global = [&](const char* name) {
        lua_getglobal(L, name);
        const double value = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return value;
    };

    // The script action runs its function in each of the frames it plays, with its arguments.
    action->RequestNamedAction("STEP_SCRIPT"_h, false, false);
    Frames(1);
    ASSERT_EQ(action->GetCurrentPart().mode, vesk::kActModeScript);
    const double first = global("calls");
    EXPECT_GE(first, 1.0);
    Frames(5);
    EXPECT_EQ(action->GetCurrentPart().mode, vesk::kActModeScript);
    EXPECT_DOUBLE_EQ(global("calls"), first + 5.0);
    EXPECT_DOUBLE_EQ(global("seen"), 9.5);  // 2.5 + 7
    const int top = lua_gettop(L);

    // A function that raises an error fails the action, which ends; the stack is as it was.
    action->RequestNamedAction("BAD_SCRIPT"_h, false, false);
    bool failed = false;
    for (int i = 0; i < 4 && !failed; ++i) {
        Frames(1);
        failed = action->GetCurrentPart().scriptFailed != 0 || action->GetCurrentPart().actionId == vesk::kActIdStand;
    }
    EXPECT_TRUE(failed);
    for (int i = 0; i < 120 && action->GetCurrentPart().actionId != vesk::kActIdStand; ++i) Frames(1);
    EXPECT_EQ(action->GetCurrentPart().actionId, vesk::kActIdStand);
    EXPECT_EQ(lua_gettop(L), top);
    const double after = global("calls");
    Frames(3);
    EXPECT_DOUBLE_EQ(global("calls"), after);  // standing runs no script

    action->SetActionScript(nullptr, false);
    objects.DeleteMapObject(handle);
    Frames(2);
    EXPECT_EQ(set->GetRefCount(), 0u);
    set->Release();
    script.Release();
}

TEST_F(ActionFrames, AnActionThatLooksAtAPointTurnsTheHeadThereAndTheFieldsTargetFollowsAfterIt) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    vesk::MapObject* chara = BuildActor(objects, "look_actor", 0x02);
    ASSERT_NE(chara, nullptr);
    const uint32_t handle = chara->handle;
    CObject* model = vesk::GetModelObject(chara->model);
    vesk::CCharaAction* action = vesk::FindCharaAction(model);
    ASSERT_NE(action, nullptr);
    // The sample figure has no look-at of its own: it gets one as a model with one would.
    auto* look = dynamic_cast<gmdCLookAtComponent*>(CreateRegisteredObject(model, 0, "gmdCLookAtComponent"_h));
    ASSERT_NE(look, nullptr);
    action->BindModelComponents();
    std::unique_ptr<vesk::CActCfg> set = HoldSet(*action, LookSet(), "frames_look_act"_h);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(look->GetState(), gmdCLookAtComponent::kIdle);  // nothing to look at

    // The step looks at its entry's point, placed by the character's facing as the step starts.
    const TVector3 at = model->GetLocalPos();
    const float yaw = model->GetLocalRot().y;
    action->RequestNamedAction("LOOK_SEQ"_h, true, false);
    const vesk::ActionPart& part = action->GetCurrentPart();
    for (int i = 0; i < 4 && part.playingMotion != "wave"_h; ++i) Frames(1);
    ASSERT_EQ(part.playingMotion, "wave"_h);
    EXPECT_EQ(part.lookAt[0], 1);
    EXPECT_EQ(part.lookAtIndex, 3);
    EXPECT_TRUE(look->GetEnable());
    EXPECT_EQ(look->GetState(), gmdCLookAtComponent::kFollow);
    EXPECT_EQ(look->GetTargetHandle(), 0u);
    const TVector3 point = look->GetTargetPosition();
    EXPECT_NEAR(point.x, at.x + std::cos(yaw) + 2.0f * std::sin(yaw), 1e-3f);
    EXPECT_NEAR(point.y, at.y + 1.5f, 1e-3f);
    EXPECT_NEAR(point.z, at.z - std::sin(yaw) + 2.0f * std::cos(yaw), 1e-3f);

    // Standing again there is nothing to look at: the head comes back.
    for (int i = 0; i < 600 && action->GetCurrentPart().actionId != vesk::kActIdStand; ++i) Frames(1);
    ASSERT_EQ(action->GetCurrentPart().actionId, vesk::kActIdStand);
    Frames(1);
    EXPECT_NE(look->GetState(), gmdCLookAtComponent::kFollow);

    // Without a look-at of the action the field's request holds: the other character's head.
    const uint32_t otherHandle = RequestSampleCharacter(objects, "look_other");
    ASSERT_NE(otherHandle, 0u);
    vesk::MapObject* other = objects.FindMapObjectByHandle(otherHandle);
    other->modelFile[0] = '\0';
    other->modelId = 102;
    other->position = chara->position;  // four ahead
    other->position.x += 4.0f * std::sin(chara->rotation.y);
    other->position.z += 4.0f * std::cos(chara->rotation.y);
    for (int i = 0; i < 600 && other->loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
    ASSERT_EQ(other->loadState, vesk::kMapObjectLoadReady);
    vesk::CCharaActParam* param = action->GetActParam();
    ASSERT_NE(param, nullptr);
    // The field asks every frame it wants the look (the action takes the wish and clears it).
    const auto askToLook = [&] {
        param->m_lookAtRequest = 1;
        param->m_lookAtTarget = otherHandle;
        param->m_lookAtPart = hash32();
        param->m_isLookAtNoLimit = true;
    };
    askToLook();
    Frames(1);
    EXPECT_TRUE(look->GetEnable());
    EXPECT_EQ(look->GetState(), gmdCLookAtComponent::kFollowUnlimited);
    EXPECT_NE(look->GetTargetHandle(), 0u);
    // An action that switches look-at off keeps the head still while it plays.
    action->RequestNamedAction("STILL_SEQ"_h, true, false);
    for (int i = 0; i < 4 && part.playingMotion != "wave"_h; ++i) Frames(1);
    ASSERT_EQ(part.playingMotion, "wave"_h);
    EXPECT_EQ(part.lookAtDisabled, 1);
    EXPECT_TRUE(look->GetState() == gmdCLookAtComponent::kReturnStop || look->GetState() == gmdCLookAtComponent::kIdle);
    for (int i = 0; i < 600 && action->GetCurrentPart().actionId != vesk::kActIdStand; ++i) Frames(1);
    ASSERT_EQ(action->GetCurrentPart().actionId, vesk::kActIdStand);
    askToLook();
    Frames(1);
    EXPECT_EQ(look->GetState(), gmdCLookAtComponent::kFollowUnlimited);
    EXPECT_EQ(param->m_lookAtRequest, 0);  // taken
    // A frame without the wish lets the head come back.
    Frames(1);
    EXPECT_NE(look->GetState(), gmdCLookAtComponent::kFollowUnlimited);
    EXPECT_NE(look->GetState(), gmdCLookAtComponent::kFollow);

    objects.DeleteMapObject(handle);
    objects.DeleteMapObject(otherHandle);
    Frames(2);
    EXPECT_EQ(set->GetRefCount(), 0u);
    set->Release();
}

TEST_F(ActionFrames, TakingOffRaisesTheGroundsJumpDustAndComingDownItsLandingDust) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    vesk::MapObject* chara = BuildActor(objects, "jump_actor", 0x02);
    ASSERT_NE(chara, nullptr);
    const uint32_t handle = chara->handle;
    vesk::CCharaAction* action = vesk::FindCharaAction(vesk::GetModelObject(chara->model));
    ASSERT_NE(action, nullptr);
    std::unique_ptr<vesk::CActCfg> set = HoldSet(*action, JumpSet(), "frames_jump_act"_h);
    ASSERT_NE(set, nullptr);
    test::EffectRequestCounterScope effects;
    const std::vector<uint32_t>& ids = effects.counter.ids;
    const auto count = [&](uint32_t id) { return std::count(ids.begin(), ids.end(), id); };

    // Bare ground under it: the default dust of each.
    action->RequestNamedAction("JUMP_IN"_h, true, false);
    for (int i = 0; i < 4 && action->GetCurrentPart().actionId != vesk::kActIdJumpIn; ++i) Frames(1);
    ASSERT_EQ(action->GetCurrentPart().actionId, vesk::kActIdJumpIn);
    EXPECT_EQ(count("ee01000"_h), 1);
    EXPECT_EQ(count("ee01010"_h), 0);
    action->RequestNamedAction("JUMP_OUT"_h, true, false);
    for (int i = 0; i < 4 && action->GetCurrentPart().actionId != vesk::kActIdJumpOut; ++i) Frames(1);
    ASSERT_EQ(action->GetCurrentPart().actionId, vesk::kActIdJumpOut);
    EXPECT_EQ(count("ee01010"_h), 1);
    // Standing again raises nothing.
    for (int i = 0; i < 300 && action->GetCurrentPart().actionId != vesk::kActIdStand; ++i) Frames(1);
    EXPECT_EQ(action->GetCurrentPart().actionId, vesk::kActIdStand);
    EXPECT_EQ(count("ee01000"_h), 1);
    EXPECT_EQ(count("ee01010"_h), 1);

    objects.DeleteMapObject(handle);
    Frames(2);
    EXPECT_EQ(set->GetRefCount(), 0u);
    set->Release();
}

// The member the player controls is the one the frames mark controlled (and no other), and its
// landing blends in quicker the shorter its jump was.
TEST_F(ActionFrames, TheControlledMembersLandingBlendsInAsMuchQuickerAsItsJumpWasShort) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    vesk::MapObject* chara = BuildActor(objects, "landing_actor", 0x02);
    ASSERT_NE(chara, nullptr);
    const uint32_t handle = chara->handle;
    vesk::CCharaAction* action = vesk::FindCharaAction(vesk::GetModelObject(chara->model));
    ASSERT_NE(action, nullptr);
    ASSERT_NE(action->GetActParam(), nullptr);
    std::unique_ptr<vesk::CActCfg> set = HoldSet(*action, LandingSet(), "frames_landing_act"_h);
    ASSERT_NE(set, nullptr);
    varo::gmdCAnimation* animation = action->GetAnimation();
    ASSERT_NE(animation, nullptr);
    ASSERT_NE(animation->GetPlayer(), nullptr);
    vesk::FieldPartySlot& slot = world->GetControlledPartySlot();
    const uint32_t controlledBefore = slot.objectHandle;
    ASSERT_NE(controlledBefore, handle);
    const std::shared_ptr<void> restore(nullptr, [&](void*) { slot.objectHandle = controlledBefore; });

    // The take-off covered 0.35 of a full jump's distance: the controlled member's landing blends
    // in that share of the default frames (times the field map's factor), another's all of them.
    const struct {
        bool controlled;
        float blendSeconds;
    } cases[] = {{false, 6.0f / vesk::CCharaAction::kBlendFramesPerSecond},
                 {true, 6.0f * 0.35f * vesk::kActJumpMapFactor / vesk::CCharaAction::kBlendFramesPerSecond},
                 {false, 6.0f / vesk::CCharaAction::kBlendFramesPerSecond}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.controlled);
        slot.objectHandle = c.controlled ? handle : controlledBefore;
        Frames(1);
        EXPECT_EQ(action->GetActParam()->m_ctrlFlag, c.controlled ? 1 : 0);
        ASSERT_TRUE(Play(*action, "JUMP_IN"_h, vesk::kActIdJumpIn));
        action->CurrentPart().jumpDistance = 0.35f;
        ASSERT_TRUE(Play(*action, "JUMP_OUT"_h, vesk::kActIdJumpOut));
        EXPECT_NEAR(animation->GetPlayer()->m_fadeLength, c.blendSeconds, 1e-5f);
        for (int i = 0; i < 300 && action->GetCurrentPart().actionId != vesk::kActIdStand; ++i) Frames(1);
        ASSERT_EQ(action->GetCurrentPart().actionId, vesk::kActIdStand);
    }
    slot.objectHandle = controlledBefore;

    objects.DeleteMapObject(handle);
    Frames(2);
    EXPECT_EQ(set->GetRefCount(), 0u);
    set->Release();
}

TEST_F(ActionFrames, AChainTheMotionLeftCarriesTheNextActionInAndEachChangeTakesIt) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    vesk::MapObject* chara = BuildActor(objects, "chain_actor", 0x02);
    ASSERT_NE(chara, nullptr);
    const uint32_t handle = chara->handle;
    vesk::CCharaAction* action = vesk::FindCharaAction(vesk::GetModelObject(chara->model));
    ASSERT_NE(action, nullptr);
    vesk::CCharaActParam* param = action->GetActParam();
    ASSERT_NE(param, nullptr);
    std::unique_ptr<vesk::CActCfg> set = HoldSet(*action, LandingSet(), "frames_chain_act"_h);
    ASSERT_NE(set, nullptr);
    const auto play = [&](uint32_t name, uint8_t id) { return Play(*action, name, id); };
    vesk::CHARA_MOT_EVENT_STATE& chain = param->m_motEvent;
    ASSERT_TRUE(play("JUMP_IN"_h, vesk::kActIdJumpIn));

    // A chain into the landing: the landing's motion starts 0.4 into its chain key, the chain is
    // taken and, the motion being another, the restart is asked for.
    chain.nextChain = 1;
    chain.nextChainActId = vesk::kActIdJumpOut;
    chain.nextChainProgress = 0.4f;
    param->m_restartFlag = 0;
    ASSERT_TRUE(play("JUMP_OUT"_h, vesk::kActIdJumpOut));
    EXPECT_FLOAT_EQ(action->GetCurrentPart().chainStartTime, 0.4f);
    EXPECT_EQ(chain.nextChain, 0);
    EXPECT_EQ(chain.nextChainActId, 0);
    EXPECT_EQ(param->m_restartFlag, 1);

    // A chain into another action does not carry this one; the change keeps the motion, so the
    // chain stays as it was and no restart is asked for.
    chain.nextChain = 1;
    chain.nextChainActId = vesk::kActIdJumpIn;
    chain.nextChainProgress = 0.3f;
    param->m_restartFlag = 0;
    ASSERT_TRUE(play("WIN"_h, vesk::kActIdWin));
    EXPECT_FLOAT_EQ(action->GetCurrentPart().chainStartTime, -1.0f);
    EXPECT_EQ(chain.nextChain, 1);
    EXPECT_EQ(chain.nextChainActId, vesk::kActIdJumpIn);
    EXPECT_FLOAT_EQ(chain.nextChainProgress, 0.3f);
    EXPECT_EQ(param->m_restartFlag, 0);

    // A chain into any action carries the next one.
    chain.nextChainActId = 0;
    chain.nextChainProgress = 0.6f;
    ASSERT_TRUE(play("JUMP_IN"_h, vesk::kActIdJumpIn));
    EXPECT_FLOAT_EQ(action->GetCurrentPart().chainStartTime, 0.6f);
    EXPECT_EQ(chain.nextChain, 0);
    param->m_restartFlag = 0;

    objects.DeleteMapObject(handle);
    Frames(2);
    EXPECT_EQ(set->GetRefCount(), 0u);
    set->Release();
}

TEST_F(ActionFrames, AfterItsVictoryACharacterStandsAtEaseAgain) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    vesk::MapObject* chara = BuildActor(objects, "win_actor", 0x02);
    ASSERT_NE(chara, nullptr);
    const uint32_t handle = chara->handle;
    vesk::CCharaAction* action = vesk::FindCharaAction(vesk::GetModelObject(chara->model));
    ASSERT_NE(action, nullptr);
    std::unique_ptr<vesk::CActCfg> set = HoldSet(*action, WinSet(), "frames_win_act"_h);
    ASSERT_NE(set, nullptr);
    chara->battle.stance = 1;  // serious, as after a fight

    action->RequestNamedAction("WIN"_h, true, false);
    for (int i = 0; i < 4 && action->GetCurrentPart().actionId != vesk::kActIdWin; ++i) Frames(1);
    ASSERT_EQ(action->GetCurrentPart().actionId, vesk::kActIdWin);
    EXPECT_EQ(chara->battle.stance, 1);
    for (int i = 0; i < 300 && action->GetCurrentPart().actionId == vesk::kActIdWin; ++i) Frames(1);
    ASSERT_NE(action->GetCurrentPart().actionId, vesk::kActIdWin);
    EXPECT_EQ(chara->battle.stance, 0);
    EXPECT_EQ(action->GetActParam()->m_winFlag, 0);

    objects.DeleteMapObject(handle);
    Frames(2);
    EXPECT_EQ(set->GetRefCount(), 0u);
    set->Release();
}

TEST_F(ActionFrames, ATurretBesideThePlayerAimsWhereTheCameraLooksAndDriftsTowardItsHoverPoint) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CharaHandle hero;
    uint8_t shipRiding = 0;
    vesk::MapObject* leader = LeadWithTestHero(&hero, &shipRiding);
    ASSERT_NE(leader, nullptr);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    vesk::MapObject* turretRecord = BuildActor(objects, "frames_turret", 0x02);  // actions: a motion plays
    ASSERT_NE(turretRecord, nullptr);
    const uint32_t turretHandle = turretRecord->handle;
    CObject* turret = vesk::GetModelObject(turretRecord->model);
    ASSERT_NE(turret, nullptr);
    auto* attach = dynamic_cast<vesk::CAttachPlayerComponent*>(
        CreateRegisteredObject(turret, 0, "CAttachPlayerComponent"_h));
    ASSERT_NE(attach, nullptr);
    CObject* player = vesk::GetModelObject(leader->model);
    ASSERT_NE(player, nullptr);
    // The aim is taken inside the frame and compared with the camera after it: the camera must be
    // at rest first, its eye and the point it looks at (a camera still easing in from an earlier
    // scene moves in between; one that followed the player through other frames eases its look
    // point back to the player long after its eye has stopped).
    for (int i = 0; i < 240; ++i) {
        CCamera* settling = GetCurrentCamera();
        ASSERT_NE(settling, nullptr);
        const TVector3 before = settling->GetGlobalPos();
        const TVector3 beforeRef = settling->GetGlobalRef();
        Frames(1);
        if (LengthVec3(SubVec3(settling->GetGlobalPos(), before)) < 1e-4f &&
            LengthVec3(SubVec3(settling->GetGlobalRef(), beforeRef)) < 1e-4f)
            break;
    }
    // Far from the player to begin with.
    turret->SetLocalPos(AddVec3(player->GetLocalPos(), TVector3(20.0f, 0.0f, 20.0f)));
    auto away = [&] { return LengthVec3(SubVec3(turret->GetLocalPos(), player->GetLocalPos())); };
    const float start = away();
    Frames(2);
    const uint32_t counted = attach->GetFrameCounter();
    EXPECT_GE(counted, 1u);
    // No battle target: the aim is the shot length (30) along the camera's view.
    CCamera* camera = GetCurrentCamera();
    ASSERT_NE(camera, nullptr);
    const TVector3 eye = camera->GetGlobalPos();
    const TVector3 view = NormalizeVec3(SubVec3(camera->GetGlobalRef(), eye));
    const TVector3 aim = AddVec3(eye, ScaleVec3(view, 30.0f));
    EXPECT_NEAR(attach->GetAimPoint().x, aim.x, 0.05f);
    EXPECT_NEAR(attach->GetAimPoint().z, aim.z, 0.05f);
    Frames(30);
    EXPECT_EQ(attach->GetFrameCounter(), counted + 30u);  // one step a frame
    EXPECT_LT(away(), start - 1.0f);  // it closes on its place beside the player

    // As a battle character, its AI rhythm switches the character's AI flag byte on at once and
    // off after the recast time (2 s).
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(battle, nullptr);
    const uint32_t turretChara = battle->AddEnemyChara(turretHandle, 0);
    ASSERT_NE(turretChara, 0u);
    Frames(1);
    EXPECT_EQ(battle->GetChara(turretChara)->aiFlags, 1);
    for (int i = 0; i < 300 && battle->GetChara(turretChara)->aiFlags != 0; ++i) Frames(1);
    EXPECT_EQ(battle->GetChara(turretChara)->aiFlags, 0);
    battle->DeleteChara(turretChara);

    objects.DeleteMapObject(turretHandle);
    Frames(2);
    LeaveTestHero(hero);
    world->GetSceneState().shipRiding = shipRiding;
    Frames(1);
}

// The look-at of a character with actions through the field's frames: the record's request goes
// to the action parameters, the action player takes it each frame and aims the look-at at the
// other character's head (without limit when the parameters ask for it), a position next, and
// lets it go once the record looks no more.
TEST_F(ActionFrames, TheRecordsLookAtRequestTurnsTheLookAtOfACharacterWithActions) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    vesk::MapObject* looker = RequestSampleRecord(objects, "look75g2_actor");
    vesk::MapObject* target = RequestSampleRecord(objects, "look75g2_target");
    ASSERT_TRUE(looker != nullptr && target != nullptr);
    const uint32_t handles[2] = {looker->handle, target->handle};
    looker->position = TVector3(-44.0f, 20.0f, 44.0f);  // away from the sample map's characters
    target->position = TVector3(-41.0f, 20.0f, 44.0f);
    looker->buildFlags[0] |= 0x03 | vesk::kBuildALookAt;  // a controlled character with actions
    looker->buildFlags[3] |= vesk::kBuildDLookAtEnabled;
    looker->modelFile[0] = '\0';
    looker->modelId = 102;
    ASSERT_TRUE(FramesUntilBuilt({looker, target}));
    CObject* model = vesk::GetModelObject(looker->model);
    ASSERT_NE(model, nullptr);
    vesk::CCharaAction* action = vesk::FindCharaAction(model);
    ASSERT_NE(action, nullptr);
    // The sample figure comes without a look-at: one is given to it and bound as the builder does.
    auto* look = dynamic_cast<gmdCLookAtComponent*>(CreateRegisteredObject(model, 0, "gmdCLookAtComponent"_h));
    ASSERT_NE(look, nullptr);
    ASSERT_TRUE(look->SetupPresets(1, 0));
    look->GetPresets()[0].view_limit = 3.0f;  // no side is too far
    vesk::FindMapObjectComponents(*looker);
    ASSERT_EQ(looker->components.lookAt, look);
    ASSERT_NE(looker->components.actParam, nullptr);
    action->BindModelComponents();
    Frames(2);
    EXPECT_EQ(look->GetState(), gmdCLookAtComponent::kIdle);

    looker->lookAt = vesk::MAP_OBJECT_LOOK_AT_REQUEST{};
    looker->lookAt.mode = 1;
    looker->lookAt.object = target->handle;
    looker->lookAt.turn = 1;
    looker->lookAtEnabled = 1;
    Frames(10);
    EXPECT_TRUE(look->GetEnable());
    EXPECT_EQ(look->GetState(), gmdCLookAtComponent::kFollow);
    // The same entry of the matrix cache (a node's version moves with its matrix, so the two
    // words may stand at different versions).
    EXPECT_EQ(MatrixCacheWord::Slot(look->GetTargetHandle()), MatrixCacheWord::Slot(target->headPoint));
    EXPECT_NEAR(look->GetTargetPosition().x, -41.0f, 0.5f);  // the target's head, where it stands
    looker->components.actParam->m_isLookAtNoLimit = true;
    Frames(2);
    EXPECT_EQ(look->GetState(), gmdCLookAtComponent::kFollowUnlimited);
    looker->components.actParam->m_isLookAtNoLimit = false;

    looker->lookAt.mode = 2;
    looker->lookAt.position = TVector3(-44.0f, 21.5f, 48.0f);
    Frames(2);
    EXPECT_EQ(look->GetState(), gmdCLookAtComponent::kFollow);
    EXPECT_EQ(look->GetTargetHandle(), 0u);
    EXPECT_FLOAT_EQ(look->GetTargetPosition().z, 48.0f);

    looker->lookAtEnabled = 0;
    Frames(2);
    EXPECT_NE(look->GetState(), gmdCLookAtComponent::kFollow);
    EXPECT_EQ(look->GetTargetHandle(), 0u);
    EXPECT_EQ(looker->components.actParam->m_lookAtRequest, 0);

    for (const uint32_t handle : handles) ASSERT_TRUE(objects.DeleteMapObject(handle));
    Frames(2);
}

// An engaged enemy takes the serious stance in the battle frame, and its actions choose by it: the
// frame's condition has the battle flag up. Out of the fight the stance waits while its victory
// pose plays, then it and the flag go back to normal.
TEST_F(ActionFrames, AnEngagedEnemysStancePutsItsActionsInAttackMode) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_TRUE(world != nullptr && battle != nullptr);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    vesk::MapObject* chara = BuildActor(objects, "stance_actor", 0x02);
    ASSERT_NE(chara, nullptr);
    const uint32_t handle = chara->handle;
    vesk::CCharaAction* action = vesk::FindCharaAction(vesk::GetModelObject(chara->model));
    ASSERT_NE(action, nullptr);
    const uint32_t enemy = battle->AddEnemyChara(handle, 0);
    ASSERT_NE(enemy, 0u);
    auto battleFlag = [&] { return action->FrameState().condition.flags[vesk::kActFlagBattle]; };
    Frames(2);
    EXPECT_EQ(battleFlag(), 1);
    battle->GetChara(enemy)->active = 1;
    Frames(2);
    EXPECT_EQ(chara->battle.stance, 1);
    EXPECT_TRUE(action->GetActParam()->m_isAttackMode);
    EXPECT_EQ(battleFlag(), 2);
    // Out of the fight in its victory pose it keeps the stance, however short its leave count.
    std::unique_ptr<vesk::CActCfg> set = HoldSet(*action, WinSet(), "frames_stance_win_act"_h);
    ASSERT_NE(set, nullptr);
    battle->GetChara(enemy)->active = 0;
    action->RequestNamedAction("WIN"_h, true, false);
    for (int i = 0; i < 4 && action->GetCurrentPart().actionId != vesk::kActIdWin; ++i) Frames(1);
    ASSERT_EQ(action->GetCurrentPart().actionId, vesk::kActIdWin);
    battle->GetChara(enemy)->stanceLeaveTimer = 0.01f;
    Frames(3);
    EXPECT_EQ(chara->battle.stance, 1);
    EXPECT_TRUE(action->GetActParam()->m_isAttackMode);
    for (int i = 0; i < 700 && chara->battle.stance != 0; ++i) Frames(1);
    EXPECT_EQ(chara->battle.stance, 0);
    Frames(1);
    EXPECT_FALSE(action->GetActParam()->m_isAttackMode);
    EXPECT_EQ(battleFlag(), 1);

    battle->DeleteChara(enemy);
    objects.DeleteMapObject(handle);
    Frames(2);
    EXPECT_EQ(set->GetRefCount(), 0u);
    set->Release();
}

// The frame's condition takes the character's situation from its action parameters and the map:
// the foot type (one above the motion event's), the parameter id, the wading of the controlled
// character in water as deep as its motions change at, the slope and the world-map kinds 3 and 7.
TEST_F(ActionFrames, TheFramesConditionCarriesFootParamWaterSlopeAndWorldMap) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    vesk::MapObject* chara = BuildActor(objects, "condition_actor", 0x02);
    ASSERT_NE(chara, nullptr);
    const uint32_t handle = chara->handle;
    vesk::CCharaAction* action = vesk::FindCharaAction(vesk::GetModelObject(chara->model));
    ASSERT_NE(action, nullptr);
    vesk::CCharaActParam* param = action->GetActParam();
    ASSERT_NE(param, nullptr);
    const vesk::ActCondition& c = action->FrameState().condition;
    Frames(1);
    const uint8_t kind = vesk::GetMapKind(world->GetWorldMapId());
    EXPECT_EQ(c.flags[vesk::kActFlagWorldMap], kind == 3 || kind == 7 ? 2 : 1);
    EXPECT_EQ(c.footType, 1);
    EXPECT_EQ(c.flags[vesk::kActFlagSlippeSlope], 1);
    EXPECT_EQ(c.flags[vesk::kActFlagInWaterField], 1);
    param->m_motEvent.footType = 2;
    param->m_paramIdCrc = "para_condition"_h;
    param->m_waterDepth = param->m_motChangeWaterDepth + 0.5f;
    Frames(1);
    EXPECT_EQ(c.footType, 3);
    EXPECT_EQ(c.paramId, "para_condition"_h);
    EXPECT_EQ(c.flags[vesk::kActFlagInWaterField], 1);  // deep water, but not the controlled one
    // The party's controlled member wades in the same water, and not in water a little shallower.
    vesk::MapObject* leader = vesk::FindControlledMember(*world);
    vesk::CCharaAction* leading = leader != nullptr ? vesk::FindCharaAction(vesk::GetModelObject(leader->model)) : nullptr;
    ASSERT_TRUE(leading != nullptr && leading->GetActParam() != nullptr);
    {
        vesk::CCharaActParam* own = leading->GetActParam();
        const float kept = own->m_waterDepth;
        own->m_waterDepth = own->m_motChangeWaterDepth;
        Frames(1);
        EXPECT_EQ(leading->FrameState().condition.flags[vesk::kActFlagInWaterField], 2);
        own->m_waterDepth = own->m_motChangeWaterDepth - 0.02f;
        Frames(1);
        EXPECT_EQ(leading->FrameState().condition.flags[vesk::kActFlagInWaterField], 1);
        own->m_waterDepth = kept;
    }
    param->m_motEvent.footType = 0;
    param->m_paramIdCrc = 0;
    param->m_waterDepth = 0.0f;
    objects.DeleteMapObject(handle);
    Frames(2);
}

}  // namespace
}  // namespace varo
