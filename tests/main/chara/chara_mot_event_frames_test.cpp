// Motion events of field characters over the program's frames, on a field resting in free
// movement: action parameters, the time scale, the camera fade key, effect, part, funya, weapon
// mesh and command effect events, locus sparks and the wading splashes.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/time_scale_fade.h"
#include "engine/camera/camera.h"
#include "engine/camera/camera_list.h"
#include "engine/effect/effect_controller.h"
#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/file/res_request.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/model/anime/animation.h"
#include "engine/model/anime/play_anime.h"
#include "engine/model/model_object.h"
#include "engine/model/model_requests.h"
#include "engine/model/shake_component.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "engine/object/property/custom_param.h"
#include "engine/object/search_list.h"
#include "engine/physics/physx_manager.h"
#include "engine/physics/physx_scene_ops.h"
#include "engine/runtime/frame_clock.h"
#include "game/battle/battle_manager.h"
#include "game/battle/bullets/cmd_eff_place.h"
#include "game/battle/commands/battle_cmd_eff_param.h"
#include "game/battle/commands/battle_cmd_obj.h"
#include "game/battle/commands/cmd_obj_model.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/battle/fighters/btl_chara_parts.h"
#include "game/camera/camera_ctrl_shake.h"
#include "game/camera/camera_ctrl_super_saiyan.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/action/chara_action.h"
#include "game/chara/action/chara_action_state.h"
#include "game/chara/action/chara_ctrl_action.h"
#include "game/chara/attach_interp_component.h"
#include "game/chara/chara_col_callbacks.h"
#include "game/chara/chara_collision.h"
#include "game/chara/chara_mot_event.h"
#include "game/chara/chara_param.h"
#include "game/chara/chara_queries.h"
#include "game/chara/chara_voice.h"
#include "game/chara/look/chara_facial.h"
#include "game/chara/look/chara_fade_component.h"
#include "game/chara/look/chara_water_effect.h"
#include "game/chara/look/chara_water_wet.h"
#include "game/chara/mapobject/map_object_attach.h"
#include "game/chara/mapobject/map_object_build.h"
#include "game/chara/mapobject/map_object_collision.h"
#include "game/chara/movement/chara_move_settings.h"
#include "game/chara/movement/chara_walk_to.h"
#include "game/chara/movement/move_points.h"
#include "game/collision/col_collection.h"
#include "game/collision/col_info.h"
#include "game/command/general/lua_command_general.h"
#include "game/data/battle/act_cfg.h"
#include "game/data/battle/battle_add_status.h"
#include "game/data/battle/battle_cmd.h"
#include "game/data/battle/battle_config.h"
#include "game/data/battle/battle_global_param.h"
#include "game/data/battle/cmd_eff_config.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/effects/effect_locus_config.h"
#include "game/data/game_data_root.h"
#include "game/data/maps/route_table.h"
#include "game/effect/chr_always_eff.h"
#include "game/effect/locus_effect.h"
#include "game/field/behavior/behavior_world.h"
#include "game/field/motion/chara_locus_spark.h"
#include "game/field/motion/chara_mot_event_handlers.h"
#include "game/field/party/field_party_setup.h"
#include "game/field/party/player_control.h"
#include "game/field/target_objects.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "game/menu/map/menu_random_dungeon.h"
#include "game/model/model_controller.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/control_input_state.h"
#include "game/save/game_data_container.h"
#include "game/save/party/party_status.h"
#include "game/scene/scene_creators.h"
#include "game/scene/scenes/scene_rpg.h"
#include "game/sound/game_sound_manager.h"
#include "game/world/body_collision.h"
#include "game/world/funya_request_queue.h"
#include "game/world/game_world.h"
#include "game/world/map/layout_records.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_tables.h"
#include "game/world/party/field_party.h"
#include "game/world/party/party_followers.h"
#include "game/world/party/player_control.h"
#include "platform/input/input_devices.h"
#include "tests/main/chara/chara_frames.h"
#include "tests/support/chara_water_effect_peek.h"
#include "tests/support/cmd_effect_loan.h"
#include "tests/support/effect_request_counter.h"
#include "tests/support/object_effects.h"
#include "tests/support/party_member_loan.h"
#include "tests/support/peek/game/camera/camera_ctrl_super_saiyan_peek.h"
#include "tests/support/peek/game/chara/look/chara_water_wet_peek.h"
#include "tests/support/peek/game/sound/game_sound_manager_peek.h"
#include "tests/support/program_fixture.h"
#include "tools/cfgwriter/writer.h"

namespace varo {
namespace {

using varo::operator""_h;
using test::CharaFrames;

// The sample figure's wave carries motion events: played through the frames, its keys reach the
// character's motion-event property, which writes the action parameters over the key's range
// and shakes the camera.
TEST_F(CharaFrames, AFieldCharactersMotionEventsWriteItsActionParametersThroughTheFrames) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    const uint32_t handle = RequestSampleCharacter(objects, "mot_event_player");
    ASSERT_NE(handle, 0u);
    vesk::MapObject& chara = *objects.FindMapObjectByHandle(handle);
    chara.buildFlags[0] |= 0x02;  // a character with actions
    chara.modelFile[0] = '\0';
    chara.modelId = 102;  // the sample figure with its motions and their events
    for (int i = 0; i < 600 && chara.loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
    ASSERT_EQ(chara.loadState, vesk::kMapObjectLoadReady);
    CObject* model = vesk::GetModelObject(chara.model);
    ASSERT_NE(model, nullptr);
    EXPECT_NE(model->FindProperty("CCharaMotEvent"_h), nullptr);  // given by the builder
    vesk::CCharaActParam* param = vesk::FindCharaActParam(model);
    ASSERT_NE(param, nullptr);
    vesk::CCharaAction* action = vesk::FindCharaAction(model);
    ASSERT_NE(action, nullptr);
    for (int i = 0; i < 120 && action->GetCurrentPart().actionId == 0; ++i) Frames(1);
    Frames(10);  // the idle carries no events
    EXPECT_FLOAT_EQ(param->m_motEvent.moveSpeedScale, 1.0f);
    EXPECT_EQ(param->m_motEvent.skillInput, 0);

    chara.drive.motionHash = "wave"_h;
    chara.drive.motionModeFlag = 1;
    chara.drive.motionPending = 1;
    // Inside the scale key the value climbs from 0.5 toward 1 frame by frame.
    float lowest = 2.0f;
    bool climbed = false;
    float previous = -1.0f;
    auto* shake = dynamic_cast<vesk::CCameraCtrlShake*>(FindCameraComponent("CCameraCtrlShake"_h));
    ASSERT_NE(shake, nullptr);
    EXPECT_FALSE(shake->IsPlaying());
    bool shook = false;
    for (int i = 0; i < 240 && chara.drive.motionDone == 0; ++i) {
        Frames(1);
        shook = shook || shake->IsPlaying();
        const float scale = param->m_motEvent.moveSpeedScale;
        if (scale < 1.0f) {
            lowest = std::min(lowest, scale);
            if (previous >= 0.0f && scale > previous) climbed = true;
            previous = scale;
        }
    }
    EXPECT_EQ(chara.drive.motionDone, 1);
    EXPECT_GE(lowest, 0.5f);
    EXPECT_LT(lowest, 0.6f);
    EXPECT_TRUE(climbed);
    EXPECT_FLOAT_EQ(param->m_motEvent.moveSpeedScale, 1.0f);  // the key's end value stays
    EXPECT_EQ(param->m_motEvent.skillInput, 1);
    EXPECT_TRUE(shook);  // the point key at the wave's middle reached the camera
}

// Motion events sent to a field character while the field runs: the slow motion is refused to a
// character that is neither the leader nor marked to act like it; marked, it lasts while its key
// is sent each frame and ends in the first hold pass after a frame without it. The battle
// switches and a command's hit reach the character's battle character, which the last event
// removes from the battle; a held mesh hiding ends like the slow motion.
TEST_F(CharaFrames, MotionEventsDriveTheTimeScaleAndTheCharactersBattleCharacter) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    const uint32_t handle = RequestSampleCharacter(objects, "mot_event_actor");
    ASSERT_NE(handle, 0u);
    vesk::MapObject& chara = *objects.FindMapObjectByHandle(handle);
    chara.buildFlags[0] |= 0x02;  // a character with actions
    chara.modelFile[0] = '\0';
    chara.modelId = 102;
    for (int i = 0; i < 600 && chara.loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
    ASSERT_EQ(chara.loadState, vesk::kMapObjectLoadReady);
    ASSERT_NE(vesk::GetControlledPartyHandle(*world), chara.handle);
    vesk::CCharaActParam* param = vesk::FindCharaActParam(vesk::GetModelObject(chara.model));
    ASSERT_NE(param, nullptr);
    vesk::CCharaMotEvent* events = vesk::FindOrAddCharaMotEvent(vesk::GetModelObject(chara.model));
    ASSERT_NE(events, nullptr);
    ParamValue keyParams[3] = {ParamValue::Float(0.25f), ParamValue::Float(0.0f), ParamValue::Float(0.0f)};
    const float timing[5] = {0.5f, 1.0f, 0.0f, 1.0f, 0.4f};
    ParamValue args[4] = {ParamValue::Values(keyParams, 3), ParamValue::UInt("attack"_h),
                          ParamValue::Array32(kParamFloat, timing, 5), ParamValue::UInt(1)};

    Frames(1);
    EXPECT_FLOAT_EQ(GetTimeScale(), 1.0f);
    EXPECT_FALSE(events->SendEvent("OnEventSlow"_h, args, 4));
    Frames(1);
    EXPECT_FLOAT_EQ(GetTimeScale(), 1.0f);
    chara.kind |= 0x200;  // drives the player's camera and time like the leader
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(events->SendEvent("OnEventSlow"_h, args, 4));
        Frames(1);
        EXPECT_FLOAT_EQ(GetTimeScale(), 0.25f) << i;
    }
    Frames(2);  // the key is no longer crossed
    EXPECT_FLOAT_EQ(GetTimeScale(), 1.0f);
    chara.kind &= ~0x200u;

    // A mesh hidden while its key lasts shows again once the key is no longer crossed.
    gmdCObjModel* figure = GetObjectModel(vesk::GetModelObject(chara.model));
    ASSERT_NE(figure, nullptr);
    ASSERT_TRUE(figure->IsMeshVisible(0, "body"_h));
    ParamValue hide[2] = {ParamValue::Text("body"), ParamValue::Int(0)};
    ParamValue hideArgs[4] = {ParamValue::Values(hide, 2), ParamValue::UInt("attack"_h),
                              ParamValue::Array32(kParamFloat, timing, 5), ParamValue::UInt(1)};
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(events->SendEvent("OnEventVisibleMeshHold"_h, hideArgs, 4));
        Frames(1);
        EXPECT_FALSE(figure->IsMeshVisible(0, "body"_h)) << i;
    }
    Frames(2);
    EXPECT_TRUE(figure->IsMeshVisible(0, "body"_h));
    ASSERT_TRUE(events->SendEvent("OnEventVisibleMesh"_h, hideArgs, 4));
    EXPECT_FALSE(figure->IsMeshVisible(0, "body"_h));
    hideArgs[0] = ParamValue::Values(hide, 1);  // without the flag: shown
    ASSERT_TRUE(events->SendEvent("OnEventVisibleMesh"_h, hideArgs, 4));
    EXPECT_TRUE(figure->IsMeshVisible(0, "body"_h));

    // A sound key is heard where the character stands; cue 0 plays nothing.
    vesk::CGameSoundManager* sound = vesk::GetGameSoundManager();
    ASSERT_NE(sound, nullptr);
    const uint32_t playsBefore = sound->GetPlayCount();
    ParamValue cue[1] = {ParamValue::Int(0)};
    ParamValue cueArgs[4] = {ParamValue::Values(cue, 1), ParamValue::UInt("attack"_h),
                             ParamValue::Array32(kParamFloat, timing, 5), ParamValue::UInt(1)};
    EXPECT_FALSE(events->SendEvent("OnEventSEPlay"_h, cueArgs, 4));
    EXPECT_EQ(sound->GetPlayCount(), playsBefore);
    cue[0] = ParamValue::Text("se_mot_step");
    ASSERT_TRUE(events->SendEvent("OnEventSEPlay"_h, cueArgs, 4));
    EXPECT_EQ(vesk::GameSoundManagerPeek::GetLastPlay(*sound).soundId,
              static_cast<uint32_t>("se_mot_step"_h));
    ASSERT_EQ(vesk::GameSoundManagerPeek::GetLastPlay(*sound).params.pointCount, 1u);
    EXPECT_FLOAT_EQ(vesk::GameSoundManagerPeek::GetLastPlay(*sound).params.volume, 1.0f);
    EXPECT_FLOAT_EQ(vesk::GameSoundManagerPeek::GetLastPlay(*sound).params.pitch, 1.0f);
    const varo::TMatrix34& standing = vesk::GetModelObject(chara.model)->GetWorldMatrix();
    EXPECT_FLOAT_EQ(vesk::GameSoundManagerPeek::GetLastPoint(*sound, 0).position.x, standing.m[0][3]);
    EXPECT_FLOAT_EQ(vesk::GameSoundManagerPeek::GetLastPoint(*sound, 0).position.y, standing.m[1][3]);
    EXPECT_FLOAT_EQ(vesk::GameSoundManagerPeek::GetLastPoint(*sound, 0).position.z, standing.m[2][3]);

    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(battle, nullptr);
    ParamValue on[1] = {ParamValue::Int(1)};
    ParamValue onArgs[4] = {ParamValue::Values(on, 1), ParamValue::UInt("attack"_h),
                            ParamValue::Array32(kParamFloat, timing, 5), ParamValue::UInt(1)};
    EXPECT_FALSE(events->SendEvent("OnEventBtlNoDeath"_h, onArgs, 4));  // no battle character yet
    const uint32_t battleChara = battle->AddEnemyChara(chara.handle, 0);
    ASSERT_NE(battleChara, 0u);
    EXPECT_TRUE(events->SendEvent("OnEventBtlNoDeath"_h, onArgs, 4));
    EXPECT_TRUE(events->SendEvent("OnEventBtlSetBindAbnormalResist"_h, onArgs, 4));
    ASSERT_NE(battle->GetChara(battleChara), nullptr);
    EXPECT_EQ(battle->GetChara(battleChara)->cannotDie, 1);
    EXPECT_EQ(battle->GetChara(battleChara)->bindAbnormalResist, 1);
    EXPECT_EQ(battle->GetChara(battleChara)->noDeadNpcAttack, 0);
    // A hit needs the running command of the action parameters and a slot below 4.
    ParamValue slot[1] = {ParamValue::Int(0)};
    ParamValue hitArgs[4] = {ParamValue::Values(slot, 1), ParamValue::UInt("attack"_h),
                             ParamValue::Array32(kParamFloat, timing, 5), ParamValue::UInt(1)};
    EXPECT_FALSE(events->SendEvent("OnEventHit"_h, hitArgs, 4));
    vesk::BTL_CMD_INFO& command = battle->m_cmds[5];
    ASSERT_EQ(command.handle, 0u);
    command = vesk::BTL_CMD_INFO{};
    command.handle = 0x00070005u;
    command.cmdId = "cmd_test"_h;
    command.owner = battleChara;
    param->m_battleCmdHandle = command.handle;
    EXPECT_TRUE(events->SendEvent("OnEventHit"_h, hitArgs, 4));
    slot[0] = ParamValue::Int(4);
    EXPECT_FALSE(events->SendEvent("OnEventHit"_h, hitArgs, 4));
    command = vesk::BTL_CMD_INFO{};
    param->m_battleCmdHandle = 0;
    // The transformation shot of one key, asked for by any character (gate 1): started once,
    // then requested each frame while the key lasts.
    auto* shot = dynamic_cast<vesk::CCameraCtrlSuperSaiyan*>(FindCameraComponent("CCameraCtrlSuperSaiyan"_h));
    ASSERT_NE(shot, nullptr);
    ParamValue saiyan[13] = {ParamValue::Int(1),   ParamValue::Int(0),     ParamValue::Int(1),
                             ParamValue::Int(1),   ParamValue::Int(0),     ParamValue::Float(1.0f),
                             ParamValue::Float(3.0f), ParamValue::Float(30.0f), ParamValue::Float(10.0f),
                             ParamValue::Float(45.0f), ParamValue::Float(0.0f), ParamValue::Float(0.5f),
                             ParamValue::Int(1)};
    ParamValue saiyanArgs[4] = {ParamValue::Values(saiyan, 12), ParamValue::UInt("attack"_h),
                                ParamValue::Array32(kParamFloat, timing, 5), ParamValue::UInt(1)};
    EXPECT_FALSE(events->SendEvent("OnEventCamaraSuperSaiyan"_h, saiyanArgs, 4));  // 12: too few
    saiyanArgs[0] = ParamValue::Values(saiyan, 13);
    ASSERT_TRUE(events->SendEvent("OnEventCamaraSuperSaiyan"_h, saiyanArgs, 4));
    EXPECT_TRUE(shot->IsRunning());
    // The key's flags (not played through, menus and scene kept) and its height reach the shot.
    EXPECT_FALSE(vesk::CameraCtrlSuperSaiyanPeek::IsPlayThrough(*shot));
    EXPECT_TRUE(vesk::CameraCtrlSuperSaiyanPeek::KeepsMenus(*shot));
    EXPECT_TRUE(vesk::CameraCtrlSuperSaiyanPeek::KeepsScene(*shot));
    EXPECT_FLOAT_EQ(vesk::CameraCtrlSuperSaiyanPeek::GetTargetOffset(*shot).y, 1.0f);
    Frames(1);
    ASSERT_TRUE(events->SendEvent("OnEventCamaraSuperSaiyan"_h, saiyanArgs, 4));
    Frames(1);
    EXPECT_EQ(shot->GetKeyCount(), 1);
    Frames(4);  // no longer asked for: the shot ends
    EXPECT_FALSE(shot->IsRunning());

    EXPECT_TRUE(events->SendEvent("OnEventDeleteBattleChara"_h, onArgs, 4));
    EXPECT_EQ(battle->GetChara(battleChara), nullptr);
    EXPECT_FALSE(events->SendEvent("OnEventDeleteBattleChara"_h, onArgs, 4));
    Frames(1);
}

// A field character keeps out of the camera's near fade while its motion key lasts: the fade bit
// of its field object is cleared on the first frame the key is crossed and set again in the first
// hold pass after a frame without the key.
TEST_F(CharaFrames, AMotionKeyKeepsACharacterOutOfTheCameraFadeWhileItLasts) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    const uint32_t handle = RequestSampleCharacter(objects, "fade_event_actor");
    ASSERT_NE(handle, 0u);
    vesk::MapObject& chara = *objects.FindMapObjectByHandle(handle);
    for (int i = 0; i < 600 && chara.loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
    ASSERT_EQ(chara.loadState, vesk::kMapObjectLoadReady);
    vesk::CCharaMotEvent* events = vesk::FindOrAddCharaMotEvent(vesk::GetModelObject(chara.model));
    ASSERT_NE(events, nullptr);
    const float timing[5] = {0.5f, 1.0f, 0.0f, 1.0f, 0.4f};
    ParamValue args[4] = {ParamValue{0, kParamArray, 0}, ParamValue::UInt("attack"_h),
                          ParamValue::Array32(kParamFloat, timing, 5), ParamValue::UInt(1)};
    constexpr uint8_t kCameraFadeBit = 0x02;
    chara.stateFlags |= kCameraFadeBit;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(events->SendEvent("OnEventDisableCameraFade"_h, args, 4));
        Frames(1);
        EXPECT_EQ(chara.stateFlags & kCameraFadeBit, 0) << i;
    }
    Frames(2);  // the key is no longer crossed
    EXPECT_EQ(chara.stateFlags & kCameraFadeBit, kCameraFadeBit);
    // A character that is no field object has no fade to keep.
    vesk::CCharaMotEvent loose;
    EXPECT_FALSE(loose.SendEvent("OnEventDisableCameraFade"_h, args, 4));
}

// A field character's effect event plays its effect through the program's effect manager: the
// effect follows the character's bone as the follow codes say and takes the key's offset,
// rotation and scale; the same key crossed on the next frames plays nothing new while the effect
// lives, and a key of another motion plays a second one.
TEST_F(CharaFrames, AFieldCharactersEffectEventPlaysItsEffectOncePerKeyThroughTheFrames) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    const uint32_t handle = RequestSampleCharacter(objects, "mot_event_effect");
    ASSERT_NE(handle, 0u);
    vesk::MapObject& chara = *objects.FindMapObjectByHandle(handle);
    chara.buildFlags[0] |= 0x02;
    chara.modelFile[0] = '\0';
    chara.modelId = 102;
    for (int i = 0; i < 600 && chara.loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
    ASSERT_EQ(chara.loadState, vesk::kMapObjectLoadReady);
    CObject* model = vesk::GetModelObject(chara.model);
    ASSERT_NE(model, nullptr);
    vesk::CCharaMotEvent* events = vesk::FindOrAddCharaMotEvent(model);
    ASSERT_NE(events, nullptr);

    // An object effect made of the sample character's object file.
    const uint32_t effectId = "ev_mot_effect"_h;
    PreBuildEffect(EFFECT_PREBUILD_KEY{effectId, "#/chr/sample/sample_chara.objb", 0});
    ASSERT_NE(FindEffectResource(&effectId), nullptr);
    Frames(30);
    test::EffectRequestCounter counter(GetEffectController());
    struct Restore {
        IEffectController* real;
        test::EffectRequestCounter& counter;
        uint32_t effectId;
        ~Restore() {
            SetEffectController(real);
            vesk::ClearMotEventEffectRecords();
            // The effects and their resource go: the world is left as it was.
            for (uint32_t handle : counter.made_) {
                if (CObject* effect = GetEffectObject(handle)) CObject::Delete(effect);
            }
            ReleaseEffectResource(&effectId);
        }
    } restore{SetEffectController(&counter), counter, effectId};

    ParamValue codes[18] = {ParamValue::Int(0), ParamValue::UInt(effectId), ParamValue::Int(2), ParamValue::Text("r_a5"),
                            ParamValue::Int(4), ParamValue::Int(2), ParamValue::Int(6), ParamValue::Float(0.0f),
                            ParamValue::Float(0.5f), ParamValue::Float(0.0f), ParamValue::Int(8),
                            ParamValue::Float(0.0f), ParamValue::Float(90.0f), ParamValue::Float(0.0f),
                            ParamValue::Int(9), ParamValue::Float(2.0f), ParamValue::Float(2.0f),
                            ParamValue::Float(2.0f)};
    const float timing[5] = {0.5f, 1.0f, 0.2f, 0.8f, 0.4f};
    ParamValue args[4] = {ParamValue::Values(codes, 18), ParamValue::UInt("attack"_h),
                          ParamValue::Array32(kParamFloat, timing, 5), ParamValue::UInt(3)};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(events->SendEvent("OnEventEffect"_h, args, 4)) << i;
        // The sample's effect has no stage motions and would end at once: held on its loop
        // stage it lives across these frames.
        if (CEffectObjComponent* played = i == 0 ? GetEffectComponent(counter.lastObject) : nullptr) {
            played->SetCurrentStage(1);
            played->SetHold(10.0f);
        }
        Frames(1);
    }
    EXPECT_EQ(counter.requests, 1u);
    EXPECT_EQ(counter.last.effectId, effectId);
    EXPECT_EQ(counter.last.attachTarget, model->GetNameCrc());
    EXPECT_EQ(counter.last.attachBone, "r_a5"_h);
    EXPECT_EQ(counter.last.transformMode, 0x1u | 0x10u | 0x4u);  // position and scale follow, rotation once

    // The effect follows the character and took the key's transform.
    CObject* effect = GetEffectObject(counter.lastObject);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetAttachTargetCrc(), model->GetNameCrc());
    EXPECT_EQ(effect->GetInheritFlags(), 0x15u);
    EXPECT_FLOAT_EQ(effect->GetLocalPosOffset().y, 0.5f);
    EXPECT_FLOAT_EQ(effect->GetLocalScale().x, 2.0f);

    args[1] = ParamValue::UInt("attack2"_h);  // another motion's key
    EXPECT_TRUE(events->SendEvent("OnEventEffect"_h, args, 4));
    EXPECT_EQ(counter.requests, 2u);
    Frames(1);
}

// A battle character's part changes through the part events sent to its field character: the
// switches, a heal of a broken part and the one showing of its break with the mesh it hides; the
// parts' frame pass then keeps a disabled part inactive.
TEST_F(CharaFrames, PartEventsChangeABattleCharactersPartsAndShowABreakOnce) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    const uint32_t handle = RequestSampleCharacter(objects, "mot_event_parts");
    ASSERT_NE(handle, 0u);
    vesk::MapObject& chara = *objects.FindMapObjectByHandle(handle);
    chara.buildFlags[0] |= 0x02;
    chara.modelFile[0] = '\0';
    chara.modelId = 102;
    for (int i = 0; i < 600 && chara.loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
    ASSERT_EQ(chara.loadState, vesk::kMapObjectLoadReady);
    CObject* model = vesk::GetModelObject(chara.model);
    vesk::CCharaMotEvent* events = vesk::FindOrAddCharaMotEvent(model);
    ASSERT_NE(events, nullptr);
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(battle, nullptr);
    const uint32_t battleChara = battle->AddEnemyChara(chara.handle, 0);
    ASSERT_NE(battleChara, 0u);
    vesk::CBattleCharaPartData* part = battle->m_partDataList.Add(battleChara);
    ASSERT_NE(part, nullptr);
    part->partId = "horn"_h;
    part->maxHp = 80;
    part->hp = 0;
    part->broken = 1;
    part->alwaysActive = 1;

    const float timing[5] = {0.5f, 1.0f, 0.0f, 1.0f, 0.4f};
    auto send = [&](const char* event, std::vector<ParamValue> params) {
        ParamValue args[4] = {ParamValue::Values(params.data(), static_cast<uint32_t>(params.size())),
                              ParamValue::UInt("attack"_h), ParamValue::Array32(kParamFloat, timing, 5),
                              ParamValue::UInt(1)};
        return events->SendEvent(CalcNameHash(event), args, 4);
    };
    const ParamValue horn = ParamValue::Text("horn");
    EXPECT_FALSE(send("OnEventCharaPartsMainTarget", {ParamValue::Text("tail"), ParamValue::Int(1)}));
    EXPECT_FALSE(send("OnEventCharaPartsMainTarget", {horn}));  // the flag is needed
    EXPECT_TRUE(send("OnEventCharaPartsMainTarget", {horn, ParamValue::Int(1)}));
    EXPECT_TRUE(send("OnEventCharaPartsDisableBreak", {horn, ParamValue::Int(1)}));
    EXPECT_TRUE(send("OnEventCharaPartsNoHpChange", {horn, ParamValue::Int(1)}));
    EXPECT_EQ(part->mainPart, 1);
    EXPECT_EQ(part->breakable, 0);
    EXPECT_EQ(part->hpLocked, 1);

    // The break shows once: the mesh goes, the tag code is passed over.
    gmdCObjModel* figure = GetObjectModel(model);
    ASSERT_NE(figure, nullptr);
    ASSERT_TRUE(figure->IsMeshVisible(0, "body"_h));
    const std::vector<ParamValue> breakList = {horn, ParamValue::Int(1), ParamValue::Int(3), ParamValue::Int(0),
                                               ParamValue::Text("body"), ParamValue::Int(0)};
    EXPECT_TRUE(send("OnEventBreakParts", breakList));
    EXPECT_FALSE(figure->IsMeshVisible(0, "body"_h));
    figure->SetMeshVisible("body"_h, true);
    EXPECT_FALSE(send("OnEventBreakParts", breakList));
    EXPECT_TRUE(figure->IsMeshVisible(0, "body"_h));

    // A heal condition that does not hold keeps the part broken; mode 1 heals only a broken part;
    // healed, it may show its next break.
    vesk::BTL_PART_CONDITION_LIST& heal = part->conditionLists[vesk::kBtlPartHealConditions];
    heal.entries[0] = vesk::BTL_PART_CONDITION{[](vesk::BtlCharaWork&, const void*, int32_t value) { return value != 0; },
                                               nullptr, 0};
    heal.count = 1;
    EXPECT_TRUE(send("OnEventCharaPartsHeal", {horn, ParamValue::Int(1)}));
    EXPECT_EQ(part->broken, 1);
    EXPECT_EQ(part->hp, 0);
    heal.entries[0].value = 1;  // now it holds
    EXPECT_TRUE(send("OnEventCharaPartsHeal", {horn, ParamValue::Int(1)}));
    EXPECT_EQ(part->hp, 80);
    EXPECT_EQ(part->broken, 0);
    part->hp = 10;
    EXPECT_TRUE(send("OnEventCharaPartsHeal", {horn, ParamValue::Int(1)}));
    EXPECT_EQ(part->hp, 10);
    EXPECT_FALSE(send("OnEventBreakParts", breakList));  // not broken
    part->broken = 1;
    EXPECT_TRUE(send("OnEventBreakParts", breakList));
    EXPECT_FALSE(figure->IsMeshVisible(0, "body"_h));
    figure->SetMeshVisible("body"_h, true);

    // Disabled, the part stays inactive through the battle's frames; enabled with only its id.
    EXPECT_TRUE(send("OnEventCharaPartsEnbale", {horn, ParamValue::Int(0), ParamValue::Int(0)}));
    EXPECT_EQ(part->disabled, 1);
    EXPECT_EQ(part->alwaysActive, 0);
    Frames(2);
    EXPECT_EQ(part->active, 0);
    EXPECT_TRUE(send("OnEventCharaPartsEnbale", {horn}));
    EXPECT_EQ(part->disabled, 0);

    // Breaks shown of parts the battle has healed meanwhile do not keep later breaks from showing.
    std::vector<vesk::CBattleCharaPartData*> shards;
    for (uint32_t i = 0; i < 70; ++i) {
        vesk::CBattleCharaPartData* shard = battle->m_partDataList.Add(battleChara);
        ASSERT_NE(shard, nullptr);
        shard->partId = 0x5000u + i;
        shard->broken = 1;
        shards.push_back(shard);
    }
    for (uint32_t i = 0; i < 64; ++i) {
        send("OnEventBreakParts", {ParamValue::UInt(shards[i]->partId)});
        shards[i]->broken = 0;  // healed by the battle, not by an event
    }
    for (uint32_t i = 64; i < 70; ++i) {
        EXPECT_TRUE(send("OnEventBreakParts", {ParamValue::UInt(shards[i]->partId)})) << i;
    }

    EXPECT_TRUE(battle->DeleteChara(battleChara));
    EXPECT_FALSE(send("OnEventCharaPartsEnbale", {horn}));
    vesk::ClearMotEventShownPartBreaks();
    Frames(1);
}

// The Funya events of a command's motion post their requests for the command's battle character
// to the Funya event queue, which the Funya manager's next frame step empties; without a
// running command they post nothing.
TEST_F(CharaFrames, AFunyaEventOfACommandsMotionPostsItsRequestForTheFunyaFrameStep) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    const uint32_t handle = RequestSampleCharacter(objects, "mot_event_funya");
    ASSERT_NE(handle, 0u);
    vesk::MapObject& chara = *objects.FindMapObjectByHandle(handle);
    chara.buildFlags[0] |= 0x02;
    chara.modelFile[0] = '\0';
    chara.modelId = 102;
    for (int i = 0; i < 600 && chara.loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
    ASSERT_EQ(chara.loadState, vesk::kMapObjectLoadReady);
    CObject* model = vesk::GetModelObject(chara.model);
    vesk::CCharaMotEvent* events = vesk::FindOrAddCharaMotEvent(model);
    ASSERT_NE(events, nullptr);
    vesk::CCharaActParam* param = vesk::FindCharaActParam(model);
    ASSERT_NE(param, nullptr);
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(battle, nullptr);
    const uint32_t battleChara = battle->AddEnemyChara(chara.handle, 0);
    ASSERT_NE(battleChara, 0u);
    const float timing[5] = {0.5f, 1.0f, 0.0f, 1.0f, 0.4f};
    ParamValue args[4] = {ParamValue{0, kParamArray, 0}, ParamValue::UInt("funya_tech"_h),
                          ParamValue::Array32(kParamFloat, timing, 5), ParamValue::UInt(1)};
    vesk::FunyaRequestQueue& queue = vesk::GetFunyaRequestQueue();
    Frames(1);
    ASSERT_EQ(queue.GetCount(), 0u);
    EXPECT_FALSE(events->SendEvent("OnEventSupriseFunya"_h, args, 4));  // no running command
    EXPECT_EQ(queue.GetCount(), 0u);

    vesk::BTL_CMD_INFO& command = battle->m_cmds[6];
    ASSERT_EQ(command.handle, 0u);
    command = vesk::BTL_CMD_INFO{};
    command.handle = 0x00090006u;
    command.cmdId = "cmd_funya"_h;
    command.owner = battleChara;
    param->m_battleCmdHandle = command.handle;
    ASSERT_TRUE(events->SendEvent("OnEventSupriseFunya"_h, args, 4));
    ASSERT_EQ(queue.GetCount(), 1u);
    vesk::FUNYA_REQUEST posted;
    ASSERT_TRUE(queue.Pop(&posted));
    EXPECT_EQ(posted.otherId, battle->GetChara(battleChara)->charaId);
    EXPECT_EQ(posted.count, 1u);
    EXPECT_EQ(posted.kind, 2u);
    ASSERT_NE(vesk::FindCharaParam(model), nullptr);
    // The absorb keys mark the command's character: its request with the default values (the
    // key's value first when it has one), the absorption begun, and ended with the delete key.
    vesk::BtlCharaWork* absorber = battle->GetChara(battleChara);
    ASSERT_NE(absorber, nullptr);
    ASSERT_TRUE(events->SendEvent("OnEventAbsorbFunya"_h, args, 4));
    EXPECT_EQ(absorber->absorbRequest.requested, 1);
    EXPECT_FLOAT_EQ(absorber->absorbRequest.first, 3.0f);
    EXPECT_FLOAT_EQ(absorber->absorbRequest.second, 5.0f);
    ParamValue first = ParamValue::Float(1.25f);
    ParamValue withValue[4] = {ParamValue::Values(&first, 1), args[1], args[2], args[3]};
    ASSERT_TRUE(events->SendEvent("OnEventAbsorbFunya"_h, withValue, 4));
    EXPECT_FLOAT_EQ(absorber->absorbRequest.first, 1.25f);
    ASSERT_TRUE(events->SendEvent("OnEventStaratAbsorpFunya"_h, args, 4));
    EXPECT_EQ(absorber->absorbStarted, 1);
    ASSERT_TRUE(events->SendEvent("OnEventDeleteAbsorbFunya"_h, args, 4));
    EXPECT_EQ(absorber->absorbStarted, 0);
    ASSERT_EQ(queue.GetCount(), 1u);
    Frames(1);  // the Funya step takes it
    EXPECT_EQ(queue.GetCount(), 0u);

    // The release key lets go of what the command's funya effect still allows (p0 0: all of it,
    // from the part p1 names) with the effect's power and damage; once the cap is reached it
    // lets go of nothing.
    vesk::BtlFunyaEffRecord release{};
    release.value2 = 7;
    release.value3 = 3;
    release.value4 = 40;
    vesk::BtlCmdRecord releasing{};
    releasing.funyaEffect = &release;
    command.hitParam.cmd = &releasing;
    command.funyaReleased = 1;
    ParamValue releaseValues[2] = {ParamValue::Int(0), ParamValue::Int(5)};
    ParamValue releaseArgs[4] = {ParamValue::Values(releaseValues, 2), args[1], args[2], args[3]};
    ASSERT_TRUE(events->SendEvent("OnEventRemoveFunya"_h, releaseArgs, 4));
    EXPECT_EQ(command.funyaReleased, 3u);
    ASSERT_TRUE(queue.Pop(&posted));
    EXPECT_EQ(posted.otherId, absorber->charaId);
    EXPECT_EQ(posted.count, 1u);
    EXPECT_EQ(posted.kind, 8u);
    EXPECT_EQ(vesk::GetCmdParamInt(posted.params, "NUM"_h), 2);
    EXPECT_EQ(vesk::GetCmdParamInt(posted.params, "POW"_h), 7);
    EXPECT_EQ(vesk::GetCmdParamInt(posted.params, "DAMAGE"_h), 40);
    EXPECT_EQ(vesk::GetCmdParamInt(posted.params, "PARTS"_h), 5);
    EXPECT_FALSE(events->SendEvent("OnEventRemoveFunya"_h, releaseArgs, 4));
    EXPECT_EQ(queue.GetCount(), 0u);

    command = vesk::BTL_CMD_INFO{};
    param->m_battleCmdHandle = 0;
    EXPECT_TRUE(battle->DeleteChara(battleChara));
    Frames(1);
}

// The weapon mesh event sent to a party member's field character reaches the weapon object its
// party entry holds for the weapon of the slot the selector names; the other slot's weapon, or a
// member without one, is left alone.
TEST_F(CharaFrames, TheWeaponMeshEventOfAMemberSetsAMeshOfItsEquippedWeaponObject) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    const uint32_t bodyHandle = RequestSampleCharacter(objects, "mot_event_wielder");
    ASSERT_NE(bodyHandle, 0u);
    vesk::MapObject* body = objects.FindMapObjectByHandle(bodyHandle);
    body->buildFlags[0] |= 0x02;
    body->modelFile[0] = '\0';
    body->modelId = 102;
    for (int i = 0; i < 600 && body->loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
    ASSERT_EQ(body->loadState, vesk::kMapObjectLoadReady);
    // A stand-in weapon object with the sample figure's meshes.
    const uint32_t weaponHandle = RequestSampleCharacter(objects, "mot_event_weapon");
    ASSERT_NE(weaponHandle, 0u);
    vesk::MapObject& weapon = *objects.FindMapObjectByHandle(weaponHandle);
    weapon.modelFile[0] = '\0';
    weapon.modelId = 102;
    for (int i = 0; i < 600 && weapon.loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
    ASSERT_EQ(weapon.loadState, vesk::kMapObjectLoadReady);
    gmdCObjModel* figure = GetObjectModel(vesk::GetModelObject(weapon.model));
    ASSERT_NE(figure, nullptr);
    ASSERT_TRUE(figure->IsMeshVisible(0, "body"_h));
    // The first member's entry stands for this character while the events are sent (no frames
    // run meanwhile, so the party code never sees the borrowed entry).
    test::PartyMemberLoan loan(bodyHandle, weaponHandle, 3001);
    ASSERT_TRUE(loan.IsLent());

    vesk::CCharaMotEvent* events = vesk::FindOrAddCharaMotEvent(vesk::GetModelObject(body->model));
    ASSERT_NE(events, nullptr);
    const float timing[5] = {0.5f, 1.0f, 0.0f, 1.0f, 0.4f};
    ParamValue mesh[3] = {ParamValue::Text("body"), ParamValue::Int(0), ParamValue::Int(0)};
    ParamValue args[4] = {ParamValue::Values(mesh, 3), ParamValue::UInt("attack"_h),
                          ParamValue::Array32(kParamFloat, timing, 5), ParamValue::UInt(1)};
    EXPECT_TRUE(events->SendEvent("OnEventWeaponVisibleMesh"_h, args, 4));  // the second slot: empty
    EXPECT_TRUE(figure->IsMeshVisible(0, "body"_h));
    mesh[2] = ParamValue::Int(1);
    EXPECT_TRUE(events->SendEvent("OnEventWeaponVisibleMesh"_h, args, 4));
    EXPECT_FALSE(figure->IsMeshVisible(0, "body"_h));
    args[0] = ParamValue::Values(mesh, 1);  // without the selector: the empty second slot
    EXPECT_TRUE(events->SendEvent("OnEventWeaponVisibleMesh"_h, args, 4));
    EXPECT_FALSE(figure->IsMeshVisible(0, "body"_h));
    mesh[1] = ParamValue::Int(1);
    args[0] = ParamValue::Values(mesh, 3);
    EXPECT_TRUE(events->SendEvent("OnEventWeaponVisibleMesh"_h, args, 4));
    EXPECT_TRUE(figure->IsMeshVisible(0, "body"_h));
    args[0] = ParamValue{0, kParamArray, 0};
    EXPECT_FALSE(events->SendEvent("OnEventWeaponVisibleMesh"_h, args, 4));
}

// Battle statuses 30 (anger) and 31 (trance) for a minute.
const vesk::AddStatusRecord* FindFramesAngerStatus(uint32_t id) {
    const auto row = [](int32_t status) {
        vesk::AddStatusParam r;
        std::memset(static_cast<void*>(&r), 0, sizeof(r));
        r.value1 = status;
        r.value2 = vesk::kAddStatusStackSeparate;
        r.value3 = 1;
        r.value4 = 60.0f;
        return r;
    };
    static vesk::AddStatusParam angerRow = row(30);
    static vesk::AddStatusParam tranceRow = row(31);
    static const vesk::AddStatusRecord anger{"frames_anger"_h, 0, &angerRow, 1};
    static const vesk::AddStatusRecord trance{"frames_trance"_h, 0, &tranceRow, 1};
    return id == anger.id ? &anger : id == trance.id ? &trance : nullptr;
}

// The command-effect events of a field character reach its battle character's running command
// through the live battle manager: refused without a command, played with one, a keyword-chosen
// effect of another command passed over, and an effect start needing a known effect, which plays
// at once on the character and strikes for its battle character.
TEST_F(CharaFrames, AFieldCharactersCommandEffectEventsReachItsRunningCommand) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    const uint32_t handle = RequestSampleCharacter(objects, "mot_event_cmd_effect");
    ASSERT_NE(handle, 0u);
    vesk::MapObject& chara = *objects.FindMapObjectByHandle(handle);
    chara.buildFlags[0] |= 0x02;
    chara.modelFile[0] = '\0';
    chara.modelId = 102;
    for (int i = 0; i < 600 && chara.loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
    ASSERT_EQ(chara.loadState, vesk::kMapObjectLoadReady);
    CObject* model = vesk::GetModelObject(chara.model);
    vesk::CCharaActParam* param = vesk::FindCharaActParam(model);
    ASSERT_NE(param, nullptr);
    vesk::CCharaMotEvent* events = vesk::FindOrAddCharaMotEvent(model);
    ASSERT_NE(events, nullptr);
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(battle, nullptr);

    const float timing[5] = {0.5f, 1.0f, 0.45f, 0.45f, 0.4f};
    ParamValue effectKey[1] = {ParamValue::Int(0)};
    ParamValue effectArgs[4] = {ParamValue::Values(effectKey, 1), ParamValue::UInt("attack"_h),
                                ParamValue::Array32(kParamFloat, timing, 5), ParamValue::UInt(1)};
    ParamValue choice[4] = {ParamValue::Text("CMD_ID"), ParamValue::UInt("no_such_effect"_h),
                            ParamValue::Text("CHOICE_CMD_ID"), ParamValue::UInt("cmd_other"_h)};
    ParamValue choiceArgs[4] = {ParamValue::Values(choice, 4), ParamValue::UInt("attack"_h),
                                ParamValue::Array32(kParamFloat, timing, 5), ParamValue::UInt(1)};
    EXPECT_FALSE(events->SendEvent("OnEventPlayCmdEffect"_h, effectArgs, 4));
    EXPECT_FALSE(events->SendEvent("OnEventPlayCmdEffExecution"_h, choiceArgs, 4));  // no battle character

    const uint32_t battleChara = battle->AddEnemyChara(chara.handle, 0);
    ASSERT_NE(battleChara, 0u);
    test::RunningCommandLoan running(*battle, 0x00090006u, "cmd_test"_h, battleChara);
    ASSERT_NE(running.Get(), nullptr);
    vesk::BTL_CMD_INFO& command = *running.Get();
    param->m_battleCmdHandle = command.handle;
    for (const uint32_t event : {"OnEventPlayCmdEffect"_h, "OnEventPlayCmdBulletEffect"_h}) {
        EXPECT_TRUE(events->SendEvent(event, effectArgs, 4));
    }
    EXPECT_FALSE(events->SendEvent("OnEventPlayCmdEffectOffsetRot"_h, effectArgs, 4));  // no rotation
    EXPECT_TRUE(events->SendEvent("OnEventPlayCmdEffectBulletByCmdId"_h, choiceArgs, 4));
    EXPECT_FALSE(events->SendEvent("OnEventPlayCmdEffExecution"_h, choiceArgs, 4));  // unknown effect
    EXPECT_FALSE(events->SendEvent("OnEventPlayCmdObjModel"_h, effectArgs, 4));  // the command has no models
    // The bullet keys leave their requests for the command's bullet: a pre-shot attachment with
    // its integers, an inertia with its two factors, one with its vector (none from two values).
    ParamValue two[2] = {ParamValue::Int(7), ParamValue::Float(2.0f)};
    ParamValue three[3] = {ParamValue::Float(0.5f), ParamValue::Float(1.5f), ParamValue::Float(-1.0f)};
    const auto keyArgs = [&](ParamValue* values, uint32_t n, ParamValue (&out)[4]) {
        out[0] = ParamValue::Values(values, n);
        out[1] = ParamValue::UInt("attack"_h);
        out[2] = ParamValue::Array32(kParamFloat, timing, 5);
        out[3] = ParamValue::UInt(1);
    };
    ParamValue twoArgs[4], threeArgs[4];
    keyArgs(two, 2, twoArgs);
    keyArgs(three, 3, threeArgs);
    vesk::CmdBulletRequestList& requests = battle->m_bulletRequests;
    const uint32_t before = requests.GetCount();
    EXPECT_TRUE(events->SendEvent("OnEventBulletPreShotAttach"_h, twoArgs, 4));
    EXPECT_TRUE(events->SendEvent("OnEventBulletInertia"_h, twoArgs, 4));
    EXPECT_TRUE(events->SendEvent("OnEventBulletInertiaVec"_h, threeArgs, 4));
    EXPECT_TRUE(events->SendEvent("OnEventBulletInertiaVec"_h, twoArgs, 4));
    ASSERT_EQ(requests.GetCount(), before + 4);
    std::vector<const vesk::CmdBulletRequest*> posted;
    for (uint32_t i = 0; i < vesk::CmdBulletRequestList::kCapacity; ++i) {
        const vesk::CmdBulletRequest& r = requests.At(i);
        if (r.inUse != 0 && r.cmdHandle == command.handle) posted.push_back(&r);
    }
    ASSERT_EQ(posted.size(), 4u);
    EXPECT_EQ(posted[0]->kind, vesk::kCmdBulletRequestPreShotAttach);
    EXPECT_EQ(posted[0]->valueCount, 2u);
    EXPECT_EQ(posted[0]->values[0], 7);
    EXPECT_EQ(posted[0]->values[1], 2);
    EXPECT_EQ(posted[0]->charaId, battle->GetChara(battleChara)->charaId);
    EXPECT_EQ(posted[1]->kind, vesk::kCmdBulletRequestInertia);
    EXPECT_FLOAT_EQ(posted[1]->factors[0], 7.0f);
    EXPECT_FLOAT_EQ(posted[1]->factors[1], 2.0f);
    EXPECT_EQ(posted[1]->vectorGiven, 0u);
    EXPECT_EQ(posted[2]->vectorGiven, 1u);
    EXPECT_FLOAT_EQ(posted[2]->vector[2], -1.0f);
    EXPECT_FLOAT_EQ(posted[2]->factors[0], 1.0f);
    EXPECT_EQ(posted[3]->vectorGiven, 0u);
    requests.ReleaseOfCmd(command.handle);
    EXPECT_EQ(requests.GetCount(), before);
    Frames(1);
    EXPECT_NE(battle->GetChara(battleChara), nullptr);

    // A known effect starts at once on the character's model and strikes for its battle character.
    test::OwnerCmdEffectRecord record("frames_exec_fx"_h, 0, "frames_exec_fx_eff"_h);
    test::CmdEffectDefineLoan loan(&record.define, 1);
    ASSERT_TRUE(loan.IsLent());
    ParamValue execute[2] = {ParamValue::Text("CMD_ID"), ParamValue::UInt("frames_exec_fx"_h)};
    ParamValue executeArgs[4] = {ParamValue::Values(execute, 2), ParamValue::UInt("attack"_h),
                                 ParamValue::Array32(kParamFloat, timing, 5), ParamValue::UInt(1)};
    {
        test::ObjectMakingEffects made("frames_exec_fx", GetEffectController(), "frames_exec_fx_eff"_h);
        test::EffectControllerScope scope(&made);
        EXPECT_TRUE(events->SendEvent("OnEventPlayCmdEffExecution"_h, executeArgs, 4));
        ASSERT_EQ(made.made, 1);
        CObject* effect = made.lastObject;
        const TVector3 at = vesk::CmdEffObjectPosition(model);
        EXPECT_NEAR(effect->GetLocalPos().x, at.x, 0.05f);
        EXPECT_NEAR(effect->GetLocalPos().z, at.z, 0.05f);
        const auto* hit = static_cast<const vesk::CBattleCmdEffParam*>(effect->FindProperty("CBattleCmdEffParam"_h));
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->m_owner, battleChara);
        EXPECT_EQ(hit->m_cmdId, "frames_exec_fx"_h);
        effect->RequestDelete();

        // An angry-only start waits for the character's anger (battle status 30).
        ParamValue angry[3] = {ParamValue::Text("CMD_ID"), ParamValue::UInt("frames_exec_fx"_h),
                               ParamValue::Text("IS_ANGRY")};
        ParamValue angryArgs[4] = {ParamValue::Values(angry, 3), ParamValue::UInt("attack"_h),
                                   ParamValue::Array32(kParamFloat, timing, 5), ParamValue::UInt(1)};
        vesk::CBtlCharaDataTable* data = vesk::GetBtlCharaDataTable();
        vesk::BtlAddStatusTable* statuses = vesk::GetBtlAddStatusTable();
        ASSERT_NE(data, nullptr);
        ASSERT_NE(statuses, nullptr);
        vesk::BtlCharaWork* work = battle->GetChara(battleChara);
        const uint32_t dataHandle = work->dataHandle;
        constexpr uint16_t kAngrySlot = 252;
        work->dataHandle = kAngrySlot;
        data->m_slots[kAngrySlot] = vesk::BtlCharaData{};
        data->m_slots[kAngrySlot].handle = vesk::SlotHandle{kAngrySlot};
        data->m_slots[kAngrySlot].addStatusSlot = statuses->AllocChara(kAngrySlot);
        ASSERT_NE(data->m_slots[kAngrySlot].addStatusSlot, 0u);
        EXPECT_TRUE(events->SendEvent("OnEventPlayCmdEffExecution"_h, angryArgs, 4));
        EXPECT_EQ(made.made, 1);  // not angry: nothing starts
        statuses->SetSource({&FindFramesAngerStatus, nullptr});
        vesk::BTL_ADD_STATUS_REQ anger;
        anger.addStatusId = "frames_anger"_h;
        ASSERT_TRUE(statuses->AddStatus(data->m_slots[kAngrySlot].addStatusSlot, anger, false));
        EXPECT_TRUE(events->SendEvent("OnEventPlayCmdEffExecution"_h, angryArgs, 4));
        EXPECT_EQ(made.made, 2);
        made.lastObject->RequestDelete();
        // A trance-only effect of the command waits for its character's trance (battle status 31).
        ParamValue trance[4] = {ParamValue::Text("CMD_ID"), ParamValue::UInt("frames_exec_fx"_h),
                                ParamValue::Text("IS_TRANCE"), ParamValue::Int(1)};
        ParamValue tranceArgs[4] = {ParamValue::Values(trance, 4), ParamValue::UInt("attack"_h),
                                    ParamValue::Array32(kParamFloat, timing, 5), ParamValue::UInt(1)};
        EXPECT_TRUE(events->SendEvent("OnEventPlayCmdEffectBulletByCmdId"_h, tranceArgs, 4));
        EXPECT_EQ(made.made, 2);
        vesk::BTL_ADD_STATUS_REQ tranceStatus;
        tranceStatus.addStatusId = "frames_trance"_h;
        ASSERT_TRUE(statuses->AddStatus(data->m_slots[kAngrySlot].addStatusSlot, tranceStatus, false));
        EXPECT_TRUE(events->SendEvent("OnEventPlayCmdEffectBulletByCmdId"_h, tranceArgs, 4));
        EXPECT_EQ(made.made, 3);
        made.lastObject->RequestDelete();
        statuses->ClearCharaByHandle(data->m_slots[kAngrySlot].addStatusSlot);
        statuses->SetSource({});
        data->m_slots[kAngrySlot] = vesk::BtlCharaData{};
        work->dataHandle = dataHandle;
    }
    {
        // A status key gated on wetness adds its status only to a character wetter than the key's
        // minimum; a dry one, or one without a wetness component, is left alone.
        vesk::CBtlCharaDataTable* data = vesk::GetBtlCharaDataTable();
        vesk::BtlAddStatusTable* statuses = vesk::GetBtlAddStatusTable();
        ASSERT_NE(data, nullptr);
        ASSERT_NE(statuses, nullptr);
        vesk::BtlCharaWork* work = battle->GetChara(battleChara);
        const uint32_t dataHandle = work->dataHandle;
        constexpr uint16_t kWetSlot = 252;
        work->dataHandle = kWetSlot;
        data->m_slots[kWetSlot] = vesk::BtlCharaData{};
        data->m_slots[kWetSlot].handle = vesk::SlotHandle{kWetSlot};
        const uint32_t record = statuses->AllocChara(kWetSlot);
        data->m_slots[kWetSlot].addStatusSlot = record;
        ASSERT_NE(record, 0u);
        statuses->SetSource({&FindFramesAngerStatus, nullptr});
        ParamValue wetKey[3] = {ParamValue::UInt("frames_trance"_h), ParamValue::Int(0), ParamValue::Float(0.2f)};
        ParamValue wetArgs[4] = {ParamValue::Values(wetKey, 3), ParamValue::UInt("attack"_h),
                                 ParamValue::Array32(kParamFloat, timing, 5), ParamValue::UInt(1)};
        ASSERT_EQ(vesk::FindCharaWaterWetComponent(model), nullptr);
        EXPECT_TRUE(events->SendEvent("OnEventAddStatus"_h, wetArgs, 4));
        EXPECT_FALSE(statuses->HasStatusEntry(record, "frames_trance"_h));
        vesk::CCharaWaterWetComponent* wet = vesk::FindOrAddCharaWaterWetComponent(model);
        ASSERT_NE(wet, nullptr);
        Frames(1);
        ASSERT_FALSE(wet->GetCurrentLevel() > 0.2f);
        EXPECT_TRUE(events->SendEvent("OnEventAddStatus"_h, wetArgs, 4));
        EXPECT_FALSE(statuses->HasStatusEntry(record, "frames_trance"_h));  // dry
        wet->SetWet(5.0f, 1.0f);
        for (int i = 0; i < 30 && !(wet->GetCurrentLevel() > 0.2f); ++i) Frames(1);
        ASSERT_GT(wet->GetCurrentLevel(), 0.2f);
        EXPECT_TRUE(events->SendEvent("OnEventAddStatus"_h, wetArgs, 4));
        EXPECT_TRUE(statuses->HasStatusEntry(record, "frames_trance"_h));
        wet->ClearState();
        statuses->ClearCharaByHandle(record);
        statuses->SetSource({});
        data->m_slots[kWetSlot] = vesk::BtlCharaData{};
        work->dataHandle = dataHandle;
    }
    {
        // A hit-off key with a threshold takes effect only when the command character's status
        // record allows that much; without the record it changes nothing.
        vesk::CBtlCharaDataTable* data = vesk::GetBtlCharaDataTable();
        vesk::BtlAddStatusTable* statuses = vesk::GetBtlAddStatusTable();
        ASSERT_NE(data, nullptr);
        ASSERT_NE(statuses, nullptr);
        vesk::BtlCharaWork* work = battle->GetChara(battleChara);
        const uint32_t dataHandle = work->dataHandle;
        constexpr uint16_t kHitOffSlot = 252;
        work->dataHandle = kHitOffSlot;
        data->m_slots[kHitOffSlot] = vesk::BtlCharaData{};
        data->m_slots[kHitOffSlot].handle = vesk::SlotHandle{kHitOffSlot};
        ParamValue level[1] = {ParamValue::Int(2)};
        ParamValue levelArgs[4] = {ParamValue::Values(level, 1), ParamValue::UInt("attack"_h),
                                   ParamValue::Array32(kParamFloat, timing, 5), ParamValue::UInt(1)};
        param->m_motEvent.battleHitOff = 0;
        EXPECT_TRUE(events->SendEvent("OnEventBattleHitOff"_h, levelArgs, 4));  // no record
        EXPECT_EQ(param->m_motEvent.battleHitOff, 0);
        const uint32_t record = statuses->AllocChara(kHitOffSlot);
        ASSERT_NE(record, 0u);
        data->m_slots[kHitOffSlot].addStatusSlot = record;
        vesk::BTL_ADD_STATUS_CHARA* status = statuses->GetChara(record);
        ASSERT_NE(status, nullptr);
        status->hitOffThreshold = 1;  // below the key's 2
        EXPECT_TRUE(events->SendEvent("OnEventBattleHitOff"_h, levelArgs, 4));
        EXPECT_EQ(param->m_motEvent.battleHitOff, 0);
        status->hitOffThreshold = 2;
        EXPECT_TRUE(events->SendEvent("OnEventBattleHitOff"_h, levelArgs, 4));
        EXPECT_EQ(param->m_motEvent.battleHitOff, 1);
        param->m_motEvent.battleHitOff = 0;
        statuses->ClearCharaByHandle(record);
        data->m_slots[kHitOffSlot] = vesk::BtlCharaData{};
        work->dataHandle = dataHandle;

        // The far target length rate takes the battle's factor only while the character's target
        // is a live battle character.
        vesk::CBattleGlobalParam& tuning = vesk::GetBattleGlobalParam();
        const float factor = tuning.targetLenFarRateLive;
        tuning.targetLenFarRateLive = 2.0f;
        ParamValue rates[3] = {ParamValue::Float(1.0f), ParamValue::Float(0.5f), ParamValue::Float(1.5f)};
        ParamValue rateArgs[4] = {ParamValue::Values(rates, 3), ParamValue::UInt("attack"_h),
                                  ParamValue::Array32(kParamFloat, timing, 5), ParamValue::UInt(1)};
        const vesk::BTL_CHARA_TARGET aim = work->target;
        struct RateCase {
            uint32_t target;
            uint8_t dead;
            float farRate;
        } rateCases[] = {{0, 0, 1.5f}, {battleChara, 0, 3.0f}, {battleChara, 1, 1.5f}, {0x00FF00FFu, 0, 1.5f}};
        for (const RateCase& c : rateCases) {
            work->target = vesk::BTL_CHARA_TARGET{c.target, 0, vesk::kBtlTargetChara};
            work->dead = c.dead;
            ASSERT_TRUE(events->SendEvent("OnEventAdjustTargetLenRate"_h, rateArgs, 4));
            EXPECT_FLOAT_EQ(param->m_motEvent.targetLenRates[2], c.farRate) << c.target << " " << int(c.dead);
            EXPECT_FLOAT_EQ(param->m_motEvent.targetLenRates[0], 1.0f);
        }
        work->dead = 0;
        work->target = aim;
        tuning.targetLenFarRateLive = factor;
        param->m_motEvent.targetLenRequest = 0;
    }

    command = vesk::BTL_CMD_INFO{};
    param->m_battleCmdHandle = 0;
    ParamValue none[1] = {ParamValue::Int(0)};
    ParamValue deleteArgs[4] = {ParamValue::Values(none, 1), ParamValue::UInt("attack"_h),
                                ParamValue::Array32(kParamFloat, timing, 5), ParamValue::UInt(1)};
    EXPECT_TRUE(events->SendEvent("OnEventDeleteBattleChara"_h, deleteArgs, 4));
    EXPECT_FALSE(events->SendEvent("OnEventPlayCmdEffect"_h, effectArgs, 4));
    Frames(1);
}

// The sample figure's wave, played by a figure in battle while its command runs: the early key
// places a command object of the command at the figure with the key's kind and values, switched
// off, and the command's hit key late in the wave switches it on while it lasts.
TEST_F(CharaFrames, AWaveKeyPlacesACommandObjectThatTheCommandsHitKeySwitchesOn) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    const uint32_t handle = RequestSampleCharacter(objects, "mot_event_manual_obj");
    ASSERT_NE(handle, 0u);
    vesk::MapObject& chara = *objects.FindMapObjectByHandle(handle);
    chara.buildFlags[0] |= 0x02;
    chara.modelFile[0] = '\0';
    chara.modelId = 102;
    for (int i = 0; i < 600 && chara.loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
    ASSERT_EQ(chara.loadState, vesk::kMapObjectLoadReady);
    CObject* model = vesk::GetModelObject(chara.model);
    vesk::CCharaActParam* param = vesk::FindCharaActParam(model);
    ASSERT_NE(param, nullptr);
    vesk::CCharaAction* action = vesk::FindCharaAction(model);
    ASSERT_NE(action, nullptr);
    for (int i = 0; i < 120 && action->GetCurrentPart().actionId == 0; ++i) Frames(1);
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(battle, nullptr);
    const uint32_t battleChara = battle->AddEnemyChara(chara.handle, 0);
    ASSERT_NE(battleChara, 0u);
    test::RunningCommandLoan running(*battle, 0x00090007u, "cmd_manual"_h, battleChara);
    ASSERT_NE(running.Get(), nullptr);
    vesk::BTL_CMD_INFO& command = *running.Get();
    param->m_battleCmdHandle = command.handle;

    chara.drive.motionHash = "wave"_h;
    chara.drive.motionModeFlag = 1;
    chara.drive.motionPending = 1;
    uint32_t placedHandle = 0;
    bool offAtFirst = false, switchedOn = false;
    for (int i = 0; i < 240 && chara.drive.motionDone == 0; ++i) {
        Frames(1);
        const vesk::BTL_CMD_OBJ* placed = battle->m_cmdObjList.Get(command.objects[0]);
        if (placed == nullptr) continue;
        if (placedHandle == 0) {
            placedHandle = placed->handle;
            offAtFirst = placed->active == 0;
        }
        switchedOn = switchedOn || placed->active != 0;
    }
    EXPECT_EQ(chara.drive.motionDone, 1);
    vesk::BTL_CMD_OBJ* placed = battle->m_cmdObjList.Get(placedHandle);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->manual, 1u);
    EXPECT_EQ(placed->manualKind, 2u);
    EXPECT_EQ(placed->manualValues[0], 5);
    EXPECT_EQ(placed->manualValues[1], 9);
    EXPECT_EQ(placed->owner, battleChara);
    EXPECT_EQ(placed->cmdHandle, command.handle);
    EXPECT_EQ(placed->cmdId, "cmd_manual"_h);
    EXPECT_TRUE(offAtFirst);
    EXPECT_TRUE(switchedOn);
    for (uint32_t i = 1; i < vesk::kBtlCmdObjMax; ++i) EXPECT_EQ(command.objects[i], 0u);  // one key, one object
    Frames(2);
    EXPECT_EQ(placed->active, 0);  // no hit key any more: off again

    vesk::DeleteCmdObj(*battle, placed);
    command = vesk::BTL_CMD_INFO{};
    param->m_battleCmdHandle = 0;
    EXPECT_TRUE(battle->DeleteChara(battleChara));
    Frames(1);
}

// The wave's hit key, played by a figure in battle whose command is a known attack and whose
// collision has a "cmd_hit" set: the key makes the character's hit object of slot 0 once (its
// action is told), counts once although it lasts several frames, and as the wave's only hit key
// marks that object as the motion's last hit.
TEST_F(CharaFrames, TheWavesHitKeyMakesTheCommandsHitObjectOnceAndMarksItTheLastHit) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    const uint32_t handle = RequestSampleCharacter(objects, "mot_event_last_hit");
    ASSERT_NE(handle, 0u);
    vesk::MapObject& chara = *objects.FindMapObjectByHandle(handle);
    chara.buildFlags[0] |= 0x02;
    chara.modelFile[0] = '\0';
    chara.modelId = 102;
    for (int i = 0; i < 600 && chara.loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
    ASSERT_EQ(chara.loadState, vesk::kMapObjectLoadReady);
    CObject* model = vesk::GetModelObject(chara.model);
    vesk::CCharaActParam* param = vesk::FindCharaActParam(model);
    ASSERT_NE(param, nullptr);
    vesk::CCharaAction* action = vesk::FindCharaAction(model);
    ASSERT_NE(action, nullptr);
    for (int i = 0; i < 120 && action->GetCurrentPart().actionId == 0; ++i) Frames(1);
    // The figure's command hit volume: its body sphere under the name the hit key asks for.
    vesk::CColCollection* collision = vesk::FindColCollection(model);
    ASSERT_NE(collision, nullptr);
    ASSERT_LT(collision->m_ColGroupNum, vesk::kColGroupMax);
    const uint32_t partCount = collision->m_ColPartNum;
    const uint32_t groupCount = collision->m_ColGroupNum;
    vesk::COL_GROUP_INFO& group = collision->m_aColGroup[groupCount];
    ASSERT_EQ(uint32_t(group.groupNameCrc), 0u);
    group.groupNameCrc = varo::hash32("cmd_hit"_h);
    group.partNameCrc[0].nameCrc = varo::hash32("army_hit_body"_h);
    collision->SetUp();  // set up again: the counts are put back to what the figure has
    collision->m_ColPartNum = partCount;
    collision->m_ColGroupNum = groupCount + 1;
    ASSERT_NE(collision->FindColSetByName("cmd_hit"_h), nullptr);

    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(battle, nullptr);
    const uint32_t battleChara = battle->AddEnemyChara(chara.handle, 0);
    ASSERT_NE(battleChara, 0u);
    test::RunningCommandLoan running(*battle, 0x000A0008u, "normal_attack"_h, battleChara);
    ASSERT_NE(running.Get(), nullptr);
    vesk::BTL_CMD_INFO& command = *running.Get();
    param->m_battleCmdHandle = command.handle;

    chara.drive.motionHash = "wave"_h;
    chara.drive.motionModeFlag = 1;
    chara.drive.motionPending = 1;
    uint32_t keptHandle = 0;
    bool lastHit = false, told = false;
    for (int i = 0; i < 240 && chara.drive.motionDone == 0; ++i) {
        Frames(1);
        const vesk::BtlCharaWork* work = battle->GetChara(battleChara);
        ASSERT_NE(work, nullptr);
        const vesk::BTL_CMD_OBJ* kept = battle->m_cmdObjList.Get(work->cmdObjSlots[0]);
        if (kept == nullptr) continue;
        if (keptHandle == 0) keptHandle = kept->handle;
        EXPECT_EQ(kept->handle, keptHandle);  // made once, kept while the key lasts
        lastHit = lastHit || kept->hitParam.share.lastHit != 0;
        told = told || action->GetCurrentPart().hitEvent != 0;
    }
    EXPECT_EQ(chara.drive.motionDone, 1);
    EXPECT_NE(keptHandle, 0u);
    EXPECT_EQ(command.hitObjectCount, 1u);
    EXPECT_EQ(command.hitKeyCount, 1u);  // one key, counted on the step it began
    EXPECT_TRUE(lastHit);
    EXPECT_TRUE(told);
    if (vesk::BtlCharaWork* work = battle->GetChara(battleChara)) {
        if (vesk::BTL_CMD_OBJ* kept = battle->m_cmdObjList.Get(work->cmdObjSlots[0])) vesk::DeleteCmdObj(*battle, kept);
        work->cmdObjSlots[0] = 0;
    }

    // The command's volume keys: each fills the next free hit slot of the command with the key's
    // life, hitting on every frame; an unknown pair is passed over; with the four slots full a
    // key makes nothing.
    vesk::CCharaMotEvent* events = vesk::FindOrAddCharaMotEvent(model);
    ASSERT_NE(events, nullptr);
    const float timing[5] = {0.5f, 1.0f, 0.45f, 0.45f, 0.4f};
    ParamValue volume[8] = {ParamValue::Text("LIFE_TIME"), ParamValue::Float(0.5f), ParamValue::Text("ALWAYS_HIT"),
                            ParamValue::Int(1), ParamValue::Text("NO_SUCH_KEY"), ParamValue::Int(3),
                            ParamValue::Text("OBJ_IDX"), ParamValue::Int(0)};
    ParamValue volumeArgs[4] = {ParamValue::Values(volume, 8), ParamValue::UInt("attack"_h),
                                ParamValue::Array32(kParamFloat, timing, 5), ParamValue::UInt(1)};
    for (uint32_t& object : command.objects) {  // the wave's manually placed object goes first
        if (vesk::BTL_CMD_OBJ* placed = battle->m_cmdObjList.Get(object)) vesk::DeleteCmdObj(*battle, placed);
        object = 0;
    }
    const uint32_t listed = battle->m_cmdObjList.GetCount();
    for (int32_t i = 0; i < 4; ++i) {
        volume[7] = ParamValue::Int(i);
        ASSERT_TRUE(events->SendEvent("OnEventCreateHitCmdObj"_h, volumeArgs, 4)) << i;
        const vesk::BTL_CMD_OBJ* made = battle->m_cmdObjList.Get(command.objects[i]);
        ASSERT_NE(made, nullptr) << i;
        EXPECT_EQ(made->owner, battleChara);
        EXPECT_EQ(made->cmdHandle, command.handle);
        EXPECT_EQ(made->cmdId, "normal_attack"_h);
        EXPECT_FLOAT_EQ(made->life, 0.5f);
        EXPECT_EQ(made->noRehit, 0);
        EXPECT_EQ(made->model, model->GetSearchHandle());
        EXPECT_EQ(made->colSetId, "cmd_hit"_h);  // the default collision name
    }
    EXPECT_TRUE(events->SendEvent("OnEventCreateHitCmdObj"_h, volumeArgs, 4));
    EXPECT_EQ(battle->m_cmdObjList.GetCount(), listed + 4);

    // A command effect object's volume key takes its collision from the model of its object slot
    // and keeps the volume in its own first free slot.
    CObject* fx = CreatePooledObject(kAreaEffectObj, "mot_event_hit_fx", nullptr, 0);
    ASSERT_NE(fx, nullptr);
    vesk::CBattleCmdEffParam* fxParam = vesk::FindOrAddCmdEffParam(fx);
    ASSERT_NE(fxParam, nullptr);
    fxParam->m_cmdHandle = command.handle;
    fxParam->m_eventObjs[3] = command.objects[2];
    struct FxCase {
        int32_t slot;
        const char* objectName;
        bool handled;
        bool makes;
    } fxCases[] = {{5, nullptr, false, false},  // an empty slot
                   {40, nullptr, false, false},  // past the 32 slots
                   {3, "no_such_object", true, false},
                   {3, nullptr, true, true}};
    for (const FxCase& c : fxCases) {
        ParamValue fxKey[6] = {ParamValue::Text("OBJ_IDX"), ParamValue::Int(c.slot), ParamValue::Text("COL_NAME"),
                               ParamValue::Text("cmd_hit"), ParamValue::Text("SET_OBJ_NAME"),
                               ParamValue::Text(c.objectName != nullptr ? c.objectName : "")};
        ParamValue fxArgs[4] = {ParamValue::Values(fxKey, c.objectName != nullptr ? 6 : 4), ParamValue::UInt("attack"_h),
                                ParamValue::Array32(kParamFloat, timing, 5), ParamValue::UInt(1)};
        const uint32_t before = battle->m_cmdObjList.GetCount();
        EXPECT_EQ(vesk::OnMotEventCreateHitCmdObj(fx, fxArgs, 4), c.handled) << c.slot;
        EXPECT_EQ(battle->m_cmdObjList.GetCount(), before + (c.makes ? 1u : 0u)) << c.slot;
    }
    const vesk::BTL_CMD_OBJ* fxMade = battle->m_cmdObjList.Get(fxParam->m_eventObjs[0]);
    ASSERT_NE(fxMade, nullptr);
    EXPECT_EQ(fxMade->owner, battleChara);
    EXPECT_EQ(fxMade->model, model->GetSearchHandle());
    EXPECT_EQ(fxMade->noRehit, 1);  // hits once without "ALWAYS_HIT"
    vesk::DeleteCmdObj(*battle, battle->m_cmdObjList.Get(fxParam->m_eventObjs[0]));
    CObject::Delete(fx);
    for (uint32_t& object : command.objects) {
        if (vesk::BTL_CMD_OBJ* made = battle->m_cmdObjList.Get(object)) vesk::DeleteCmdObj(*battle, made);
        object = 0;
    }

    // A multi-hit owner: while the play entry that carried the key still plays its motion, each
    // hit key takes the next slot whatever its own, until the motion has played the hit count's
    // times; a key of another entry keeps its own slot.
    vesk::CBattleCmdEffParam* multi = vesk::FindOrAddCmdEffParam(model);
    ASSERT_NE(multi, nullptr);
    multi->m_repeat = 1;
    multi->m_repeatCount = 2;
    gmdCAnimation* animation = FindAnimation(model);
    ASSERT_NE(animation, nullptr);
    ASSERT_NE(animation->GetPlayer(), nullptr);
    const uint32_t entryHandle = animation->GetPlayer()->GetLowestEntry(nullptr);
    gmdCObjPlayAnime::PLAY_MANAGE_INFO* entry = animation->GetPlayer()->GetEntry(entryHandle);
    ASSERT_NE(entry, nullptr);
    const uint8_t loops = entry->m_loopCount;
    ParamValue hitSlot[1] = {ParamValue::Int(3)};
    const auto hitKey = [&](uint32_t playEntry) {
        ParamValue hitArgs[4] = {ParamValue::Values(hitSlot, 1), ParamValue::UInt(entry->m_motionHash),
                                 ParamValue::Array32(kParamFloat, timing, 5), ParamValue::UInt(playEntry)};
        return vesk::OnMotEventHit(model, hitArgs, 4);
    };
    const vesk::BtlCharaWork* work = battle->GetChara(battleChara);
    ASSERT_NE(work, nullptr);
    entry->m_loopCount = 0;
    EXPECT_TRUE(hitKey(entryHandle));
    EXPECT_TRUE(hitKey(entryHandle));
    entry->m_loopCount = 2;  // played past the hit count: nothing
    EXPECT_TRUE(hitKey(entryHandle));
    entry->m_loopCount = loops;
    EXPECT_NE(battle->m_cmdObjList.Get(work->cmdObjSlots[0]), nullptr);
    EXPECT_NE(battle->m_cmdObjList.Get(work->cmdObjSlots[1]), nullptr);
    EXPECT_EQ(battle->m_cmdObjList.Get(work->cmdObjSlots[2]), nullptr);
    EXPECT_EQ(battle->m_cmdObjList.Get(work->cmdObjSlots[3]), nullptr);
    EXPECT_EQ(multi->m_repeatHitCounter, 2u);
    EXPECT_TRUE(hitKey(entryHandle ^ 0x00FF0000u));  // not that entry: the key's own slot
    EXPECT_NE(battle->m_cmdObjList.Get(work->cmdObjSlots[3]), nullptr);
    multi->m_repeat = 0;
    multi->m_repeatCount = 0;
    if (vesk::BtlCharaWork* kept = battle->GetChara(battleChara)) {
        for (uint32_t& slot : kept->cmdObjSlots) {
            if (vesk::BTL_CMD_OBJ* object = battle->m_cmdObjList.Get(slot)) vesk::DeleteCmdObj(*battle, object);
            slot = 0;
        }
    }

    param->m_battleCmdHandle = 0;
    EXPECT_TRUE(battle->DeleteChara(battleChara));
    group.groupNameCrc = varo::hash32(0u);
    group.partNameCrc[0].nameCrc = varo::hash32(0u);
    collision->SetUp();
    collision->m_ColPartNum = partCount;
    collision->m_ColGroupNum = groupCount;
    Frames(1);
}

// A character wading into water through the program's frames: its water probe (head to hip) cast
// against a water box splashes once as it goes in and once as it comes out, and its wetness rises
// to the water line while it stands there and dries once it has left.
TEST_F(CharaFrames, AWadingCharacterSplashesInAndOutAndGetsWetThenDries) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    using namespace plat::physics;
    const TVector3 spot(-40.0f, 30.0f, -40.0f);  // away from the sample map's other characters
    Material* material = CreatePhysXMaterial(0.5f, 0.5f, 0.0f);
    ASSERT_NE(material, nullptr);
    RigidActor* pool = RigidStatic::Create(Pose{{spot.x, spot.y - 0.5f, spot.z}});  // surface at spot.y + 0.5
    Shape* surface = pool->CreateShape(Geometry::Box({4.0f, 1.0f, 4.0f}), *material, 0x0B);
    ASSERT_NE(surface, nullptr);
    surface->SetQueryFilterData(FilterData{0x40});
    ASSERT_TRUE(AddActorToScene(*pool));
    material->Release();

    vesk::CMapObjectManager& objects = world->GetMapObjects();
    const uint32_t handle = RequestSampleCharacter(objects, "water_wader");
    vesk::MapObject* wader = objects.FindMapObjectByHandle(handle);
    ASSERT_NE(wader, nullptr);
    wader->position = TVector3(spot.x, spot.y + 3.0f, spot.z);
    for (int i = 0; i < 600 && wader->loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
    ASSERT_EQ(wader->loadState, vesk::kMapObjectLoadReady);
    CObject* model = vesk::GetModelObject(wader->model);
    ASSERT_NE(model, nullptr);
    vesk::CCharaActParam* act = vesk::FindOrAddCharaActParam(model);
    ASSERT_NE(act, nullptr);
    // The sample figure plays no motion: it stands in its bind pose, head above hip.
    auto* figure = dynamic_cast<CModelObject*>(model);
    ASSERT_NE(figure, nullptr);
    if (figure->GetModel().GetBoneMatrices() == nullptr) ASSERT_TRUE(figure->GetModel().ResetPose(0));
    auto* water = dynamic_cast<vesk::CCharaWaterEffectComponent*>(model->FindProperty("CCharaWaterEffectComponent"_h, true));
    ASSERT_NE(water, nullptr);
    ASSERT_TRUE(water->SetupParams(1));
    vesk::CCharaWaterEffectComponent::WATER_EFF_INFO& probe = water->GetParams()[0];
    probe.startNull = "head"_h;
    probe.endNull = "hip"_h;
    probe.downEffId = "wade_splash_in"_h;
    probe.upEffId = "wade_splash_out"_h;
    vesk::CCharaWaterWetComponent* wet = vesk::FindOrAddCharaWaterWetComponent(model);
    ASSERT_NE(wet, nullptr);

    test::EffectRequestCounter counter(GetEffectController());
    struct Restore {
        IEffectController* real;
        ~Restore() { SetEffectController(real); }
    } restore{SetEffectController(&counter)};
    const auto wade = [&](float y, int frames) {
        wader->placed = 1;
        wader->placedPosition = TVector3(spot.x, y, spot.z);
        for (int i = 0; i < frames; ++i) {
            act->m_charaColGroundMat = 0x400;  // the ground under it is water
            Frames(1);
        }
    };
    wade(spot.y + 3.0f, 30);  // dry land above the pool: the probes run, nothing in water
    ASSERT_NEAR(model->GetLocalPos().y, spot.y + 3.0f, 1e-3f);
    ASSERT_TRUE(vesk::CharaWaterEffectComponentPeek::IsActiveInWater(*water));
    EXPECT_EQ(water->GetWaterHitCount(), 0u);
    EXPECT_EQ(counter.requests, 0u);
    EXPECT_FALSE(vesk::CharaWaterWetComponentPeek::IsStillWet(*wet));

    // The hip under the surface, the head above it. The splash has no resource in the sample
    // data: its play fails, its resource is asked for, and it is tried once more.
    wade(spot.y - 1.0f, 3);
    EXPECT_EQ(water->GetWaterHitCount(), 1u);
    EXPECT_EQ(counter.requests, 2u);
    EXPECT_EQ(counter.last.effectId, "wade_splash_in"_h);
    EXPECT_NEAR(counter.last.position.y, spot.y + 0.5f, 1e-3f);
    wade(spot.y - 1.0f, 20);  // in the water: no further splash, the feet soaked
    EXPECT_EQ(counter.requests, 2u);
    EXPECT_GT(vesk::CharaWaterWetComponentPeek::GetMeasuredLevel(*wet), 0.0f);
    EXPECT_FLOAT_EQ(vesk::CharaWaterWetComponentPeek::GetProfile(*wet)[0], 1.0f);

    wade(spot.y + 3.0f, 3);
    EXPECT_EQ(counter.requests, 4u);
    EXPECT_EQ(counter.last.effectId, "wade_splash_out"_h);
    EXPECT_EQ(water->GetWaterHitCount(), 0u);
    act->m_charaColGroundMat = 0;
    Frames(30);  // half a second of drying
    EXPECT_EQ(vesk::CharaWaterWetComponentPeek::GetMeasuredLevel(*wet), 0.0f);
    EXPECT_LT(vesk::CharaWaterWetComponentPeek::GetProfile(*wet)[0], 1.0f);
    EXPECT_GT(vesk::CharaWaterWetComponentPeek::GetProfile(*wet)[0], 0.8f);

    ASSERT_TRUE(objects.DeleteMapObject(handle));
    Frames(2);
    RemoveActorFromScene(*pool);
    pool->Release();
}


// A character's "OnEventLocusSpark" events keep one spark object going over the frames, made for
// the character's trail variation and kept by the locus monitor its "OnEventLocus" gave it; a
// frame without the event lets the spark end itself.
TEST_F(CharaFrames, LocusSparkEventsKeepOneSparkGoingOverTheFrames) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    const uint32_t handle = RequestSampleCharacter(objects, "spark_actor");
    ASSERT_NE(handle, 0u);
    vesk::MapObject& chara = *objects.FindMapObjectByHandle(handle);
    for (int i = 0; i < 600 && chara.loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
    ASSERT_EQ(chara.loadState, vesk::kMapObjectLoadReady);
    CObject* model = vesk::GetModelObject(chara.model);
    ASSERT_NE(model, nullptr);
    vesk::CCharaMotEvent* events = vesk::FindOrAddCharaMotEvent(model);
    ASSERT_NE(events, nullptr);
    // The program's variation list stands in for one default entry while the test runs.
    vesk::GameDataRoot* root = vesk::GetGameDataRoot();
    ASSERT_NE(root, nullptr);
    auto* config = root->GetTable<vesk::GDSEffectLocusConfig>(vesk::GameDataSlot::EffectLocusConfig);
    ASSERT_NE(config, nullptr);
    const bool wasLoaded = config->IsLoaded();
    if (!wasLoaded) config->MarkLoaded(nullptr, 0);
    vesk::LocusDefineRecord entry{};
    entry.flag4 = 1;
    entry.values6to7[0] = 0x5103;
    vesk::LocusDefineRecord* const savedRecords = config->m_loci.m_pRecords;
    const uint32_t savedCount = config->m_loci.m_count;
    const uint8_t savedSorted = config->m_loci.m_sorted;
    config->m_loci.Init(&entry, 1);
    const float timing[4] = {0.0f, 1.0f / 60.0f, 0.0f, 1.0f};
    ParamValue args[4] = {ParamValue::Values(nullptr, 0), ParamValue::UInt("attack"_h),
                          ParamValue::Array32(kParamFloat, timing, 4), ParamValue::UInt(1)};
    // No spark before the trail's event gave the character its locus monitor.
    EXPECT_FALSE(events->SendEvent("OnEventLocusSpark"_h, args, 4));
    EXPECT_FALSE(events->SendEvent("OnEventLocus"_h, args, 4));  // no trail definition for the entry
    auto* monitor = dynamic_cast<vesk::CLocusMonitorComponent*>(model->FindProperty("CLocusMonitorComponent"_h, false));
    ASSERT_NE(monitor, nullptr);
    EXPECT_TRUE(monitor->GetList().IsCreated());

    ASSERT_TRUE(events->SendEvent("OnEventLocusSpark"_h, args, 4));
    const uint32_t spark = monitor->m_sparkHandle;
    ASSERT_NE(FindObjectBySearchHandle(spark), nullptr);
    for (int i = 0; i < 3; ++i) {
        Frames(1);
        ASSERT_TRUE(events->SendEvent("OnEventLocusSpark"_h, args, 4));
        EXPECT_EQ(monitor->m_sparkHandle, spark) << i;
        EXPECT_NE(FindObjectBySearchHandle(spark), nullptr) << i;
    }
    Frames(3);
    EXPECT_EQ(FindObjectBySearchHandle(spark), nullptr);

    config->m_loci.m_pRecords = savedRecords;
    config->m_loci.m_count = savedCount;
    config->m_loci.m_sorted = savedSorted;
    if (!wasLoaded) config->ClearLoaded();
}

const vesk::CmdObjDefineRecord* FramesCmdModelDefine(uint32_t id) {
    static const vesk::CmdObjDefineRecord define = [] {
        vesk::CmdObjDefineRecord d{};
        d.id = "cmd_model_frames"_h;
        d.value2 = 102;  // the figure's model
        return d;
    }();
    return id == define.id ? &define : nullptr;
}

// A running command's model key inside an encounter plays the command's model, each key naming
// the next model; the model, once built, fires a keyword bullet of the command from where it
// stands, not from the character.
TEST_F(CharaFrames, ACommandsModelKeyNumbersItsModelsAndTheModelsBulletLeavesFromTheModel) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    const uint32_t handle = RequestSampleCharacter(objects, "mot_event_cmd_model");
    ASSERT_NE(handle, 0u);
    vesk::MapObject& chara = *objects.FindMapObjectByHandle(handle);
    chara.buildFlags[0] |= 0x02;
    chara.modelFile[0] = '\0';
    chara.modelId = 102;
    for (int i = 0; i < 600 && chara.loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
    ASSERT_EQ(chara.loadState, vesk::kMapObjectLoadReady);
    CObject* model = vesk::GetModelObject(chara.model);
    vesk::CCharaActParam* param = vesk::FindCharaActParam(model);
    ASSERT_NE(param, nullptr);
    vesk::CCharaMotEvent* events = vesk::FindOrAddCharaMotEvent(model);
    ASSERT_NE(events, nullptr);
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(battle, nullptr);
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    ASSERT_NE(data, nullptr);

    const uint32_t battleChara = battle->AddEnemyChara(chara.handle, 0);
    ASSERT_NE(battleChara, 0u);
    test::RunningCommandLoan running(*battle, 0x00090007u, "cmd_model_frames"_h, battleChara);
    ASSERT_NE(running.Get(), nullptr);
    vesk::BTL_CMD_INFO& command = *running.Get();
    param->m_battleCmdHandle = command.handle;
    const vesk::CmdObjModelTableSource previous =
        vesk::SetCmdObjModelTableSource({&FramesCmdModelDefine, nullptr, nullptr, nullptr});

    const float timing[5] = {0.5f, 1.0f, 0.45f, 0.45f, 0.4f};
    ParamValue anyModel[1] = {ParamValue::Int(0)};
    ParamValue modelArgs[4] = {ParamValue::Values(anyModel, 1), ParamValue::UInt("attack"_h),
                               ParamValue::Array32(kParamFloat, timing, 5), ParamValue::UInt(1)};
    const auto modelsOfCommand = [&] {
        std::vector<vesk::BTL_CMD_OBJ*> found;
        for (vesk::BTL_CMD_OBJ* o = battle->m_cmdObjList.First(); o != nullptr; o = battle->m_cmdObjList.Next(o))
            if (o->cmdHandle == command.handle && o->modelObj.mapObject != 0) found.push_back(o);
        return found;
    };
    auto& encounter = data->partyStatus.work.battle.encounterId;
    const auto encounterWas = encounter;
    encounter = 0;
    EXPECT_FALSE(events->SendEvent("OnEventPlayCmdObjModel"_h, modelArgs, 4));  // no encounter: no model
    EXPECT_EQ(command.eventObjCount, 0u);
    encounter = 0x5EC9;
    EXPECT_TRUE(events->SendEvent("OnEventPlayCmdObjModel"_h, modelArgs, 4));
    EXPECT_EQ(command.eventObjCount, 1u);
    EXPECT_TRUE(events->SendEvent("OnEventPlayCmdObjModel"_h, modelArgs, 4));
    EXPECT_EQ(command.eventObjCount, 2u);
    encounter = encounterWas;
    std::vector<vesk::BTL_CMD_OBJ*> made = modelsOfCommand();
    ASSERT_EQ(made.size(), 2u);
    EXPECT_NE(made[0]->key, made[1]->key);  // the counter gave each model its own name
    EXPECT_NE(made[0]->modelObj.mapObject, made[1]->modelObj.mapObject);

    // A model without motions of its own plays through: built, then given back with its object.
    const uint32_t firstModel = made[0]->modelObj.mapObject;
    for (int i = 0; i < 600 && objects.FindMapObjectByHandle(firstModel) != nullptr; ++i) Frames(1);
    EXPECT_EQ(objects.FindMapObjectByHandle(firstModel), nullptr);

    // A command model's key fires a keyword bullet of its command from the model's place, not
    // from the character's.
    CObject* built = CreateObjectInArea<CObject>(7, "frames_cmd_model", nullptr, 0);
    ASSERT_NE(built, nullptr);
    auto* modelParam =
        static_cast<vesk::CBattleCmdObjModelParam*>(built->FindProperty("CBattleCmdObjModelParam"_h, true));
    ASSERT_NE(modelParam, nullptr);
    modelParam->m_cmdHandle = command.handle;
    const TVector3 charaAt = vesk::CmdEffObjectPosition(model);
    built->SetLocalPos(TVector3(charaAt.x + 3.0f, charaAt.y, charaAt.z + 2.0f));
    Frames(1);
    const varo::TMatrix34& world34 = built->GetWorldMatrix();
    const TVector3 at(world34.m[0][3], world34.m[1][3], world34.m[2][3]);
    ASSERT_GT(std::fabs(at.x - charaAt.x) + std::fabs(at.z - charaAt.z), 1.0f);

    vesk::CmdEffBulletInfo bullet{};
    bullet.value3 = static_cast<int32_t>("frames_model_shot_eff"_h);  // its effect
    bullet.value8 = static_cast<int32_t>("Shot"_h);                   // a straight shot
    vesk::CmdEffDefineInfo define{};
    define.id = "frames_model_shot"_h;
    define.bullet = &bullet;
    {
        test::CmdEffectDefineLoan loan(&define, 1);
        ASSERT_TRUE(loan.IsLent());
        test::ObjectMakingEffects shots("frames_model_shot", GetEffectController(), "frames_model_shot_eff"_h);
        test::EffectControllerScope scope(&shots);
        vesk::CCharaMotEvent* modelEvents = vesk::FindOrAddCharaMotEvent(built);
        ASSERT_NE(modelEvents, nullptr);
        ParamValue shot[2] = {ParamValue::Text("CMD_ID"), ParamValue::UInt("frames_model_shot"_h)};
        ParamValue shotArgs[4] = {ParamValue::Values(shot, 2), ParamValue::UInt("attack"_h),
                                  ParamValue::Array32(kParamFloat, timing, 5), ParamValue::UInt(1)};
        EXPECT_TRUE(modelEvents->SendEvent("OnEventPlayCmdEffectBulletByCmdId"_h, shotArgs, 4));
        ASSERT_EQ(shots.made, 1);
        CObject* fired = shots.lastObject;
        EXPECT_NEAR(fired->GetLocalPos().x, at.x, 0.05f);
        EXPECT_NEAR(fired->GetLocalPos().z, at.z, 0.05f);
        for (CObject* o : shots.objects) o->RequestDelete();
    }
    built->RequestDelete();

    for (vesk::BTL_CMD_OBJ* o : modelsOfCommand()) vesk::DeleteCmdObj(*battle, o);
    vesk::SetCmdObjModelTableSource(previous);
    command = vesk::BTL_CMD_INFO{};
    param->m_battleCmdHandle = 0;
    EXPECT_TRUE(battle->DeleteChara(battleChara));
    Frames(1);
}

}  // namespace
}  // namespace varo
