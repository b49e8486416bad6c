// Battle commands over the program's frames, on a field resting in free movement: orders and keys
// of the player, command objects, bullets, skills and cooldowns, the counter and the command
// effects (event and script commands are in event_commands_frames_test.cpp).
#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>
#include <cstdio>
#include <string>

#include "engine/camera/camera.h"
#include "engine/camera/camera_list.h"
#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/file/res_base.h"
#include "engine/file/res_list.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/light/light_data.h"
#include "engine/light/light_manager.h"
#include "engine/menu/menu_object.h"
#include "engine/model/anime/animation.h"
#include "engine/model/anime/play_anime.h"
#include "engine/model/anime/res_anime.h"
#include "engine/model/model_object.h"
#include "engine/model/model_requests.h"
#include "engine/model/res_skeleton.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "engine/object/object_inline.h"
#include "engine/object/property/property_class_data.h"
#include "engine/object/property/res_property.h"
#include "engine/object/search_list.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/render/res_texture.h"
#include "engine/runtime/frame_clock.h"
#include "engine/script/res_script_kinds.h"
#include "engine/sound/sound_manager.h"
#include "game/battle/battle_manager.h"
#include "game/battle/btl_events.h"
#include "game/battle/bullets/cmd_bullet.h"
#include "game/battle/bullets/cmd_bullet_area.h"
#include "game/battle/bullets/cmd_eff_instance.h"
#include "game/battle/bullets/cmd_eff_place.h"
#include "game/battle/commands/battle_cmd_eff_param.h"
#include "game/battle/commands/battle_cmd_obj.h"
#include "game/battle/commands/battle_player_orders.h"
#include "game/battle/commands/cmd_obj_contact.h"
#include "game/battle/commands/cmd_obj_model.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/battle/fighters/attach_player_component.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/fighters/btl_chara_setup.h"
#include "game/battle/hits/btl_damage.h"
#include "game/battle/hits/btl_hit_effect.h"
#include "game/camera/camera_ctrl_chase.h"
#include "game/camera/field_cameras.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/action/chara_action.h"
#include "game/chara/action/easy_action_manager.h"
#include "game/chara/action/easy_action_player.h"
#include "game/chara/action/event_action_sets.h"
#include "game/collision/col_collection.h"
#include "game/collision/col_info.h"
#include "game/command/general/lua_command_general.h"
#include "game/data/battle/act_cfg.h"
#include "game/data/battle/battle_cmd.h"
#include "game/data/battle/battle_cmd_obj.h"
#include "game/data/battle/battle_config.h"
#include "game/data/battle/battle_global_param.h"
#include "game/data/battle/cmd_eff_config.h"
#include "game/data/game_data_root.h"
#include "game/data/maps/map_point_light_config.h"
#include "game/effect/chr_always_eff.h"
#include "game/effect/map_light_lookup.h"
#include "game/event/event_action_lists.h"
#include "game/event/event_command.h"
#include "game/event/event_command_protocol.h"
#include "game/event/event_controller.h"
#include "game/event/event_light_copies.h"
#include "game/event/event_player.h"
#include "game/event/event_track.h"
#include "game/field/party/field_party_setup.h"
#include "game/field/party/player_control.h"
#include "game/light/light_globals.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "game/map/lights/map_light_list.h"
#include "game/menu/battle/battle_hud_menus.h"
#include "game/menu/menu_access.h"
#include "game/menu/windows/event_menu.h"
#include "game/model/model_controller.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/control_input_state.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/game_data_container.h"
#include "game/save/items/inventory_status.h"
#include "game/save/party/party_status.h"
#include "game/save/phase_status.h"
#include "game/scene/field/field_state_machine.h"
#include "game/scene/scene_manager.h"
#include "game/scene/scenes/scene_rpg.h"
#include "game/sound/game_sound_manager.h"
#include "game/timer/timer_list.h"
#include "game/world/game_world.h"
#include "game/world/map/map_queries.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/party/field_party.h"
#include "game/world/party/player_control.h"
#include "game/world/scene_state_trg.h"
#include "platform/input/input_devices.h"
#include "tests/support/cmd_effect_loan.h"
#include "tests/support/effect_request_counter.h"
#include "tests/support/peek/engine/sound/sound_manager_peek.h"
#include "tests/support/peek/game/battle/fighters/attach_player_component_peek.h"
#include "tests/support/peek/game/chara/action/chara_action_peek.h"
#include "tests/support/peek/game/sound/game_sound_manager_peek.h"
#include "tests/support/program_fixture.h"
#include "tools/cfgwriter/writer.h"
#include "tools/texpack/texture_pack_writer.h"

namespace varo {
namespace {

using varo::operator""_h;
using test::EffectControllerScope;

class BattleCommandFrames : public test::ProgramFrames {
protected:
    BattleCommandFrames() : ProgramFrames(test::ProgramRest::kField) {}
};

// On a map where battles run the player step hands its frame to the battle control: the support
// order held (the sample's controls give it no key of its own, so it is bound to the jump key's
// bit as a key configuration would) fills the battle manager's support gauge by the frame time
// and notes the leader's battle character as the one filling it; released, the gauge stays.
TEST_F(BattleCommandFrames, TheSupportOrderHeldOnABattleMapFillsTheGaugeThroughThePlayerStep) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(battle, nullptr);
    vesk::CharaHandle hero;
    uint8_t shipRiding = 0;
    vesk::MapObject* leader = LeadWithTestHero(&hero, &shipRiding);
    ASSERT_NE(leader, nullptr);
    ASSERT_EQ(field->GetMachine().GetCurrentNumber(), vesk::kFieldStateMoveMain);
    vesk::LockPlayerControl(false);
    Frames(2);

    // The field's map read as a battle map (kind 2) while the case runs.
    vesk::CPhaseStatus& phase = vesk::GetGameDataContainer()->phaseStatus;
    const vesk::VisitedMap savedMap = phase.m_currentMap;
    const vesk::VisitedMap savedPrevious = phase.m_previousMap;
    // The previous map's record is read first: a jump may have left this map there.
    phase.m_previousMap = vesk::VisitedMap{};
    phase.m_currentMap = vesk::VisitedMap{world->GetWorldMapId(), 2};
    ASSERT_EQ(vesk::GetMapKind(world->GetWorldMapId()), 2u);
    leader = vesk::FindControlledMember(*world);
    ASSERT_NE(leader, nullptr);
    uint32_t added = 0;
    const vesk::BtlCharaWork* chara = battle->FindCharaByObject(leader->handle);
    if (chara == nullptr) {
        added = battle->AddEnemyChara(leader->handle, 0);
        chara = battle->GetChara(added);
    }
    ASSERT_NE(chara, nullptr);
    const uint32_t charaHandle = chara->inUse;

    vesk::PlayerInputState& input = vesk::GetPlayerInputState();
    uint8_t bits[vesk::PlayerInputState::kActions];
    std::memcpy(bits, input.actionBit, sizeof bits);
    uint8_t bound[vesk::PlayerInputState::kActions];
    std::memcpy(bound, bits, sizeof bound);
    bound[vesk::kCmdBtlOrderFunyaSuport] = bits[vesk::kCmdJump];
    input.SetActionBits(bound);
    battle->supportGaugeOn = 1;
    battle->supportBoost = 0;
    battle->supportGauge = 0.0f;
    battle->supportChara = 0;
    plat::input::SetKeyDown(' ', true);
    Frames(1);
    EXPECT_TRUE(input.IsOn(vesk::kCmdBtlOrderFunyaSuport));
    Frames(9);
    EXPECT_GT(battle->supportGauge, 0.0f);
    EXPECT_LE(battle->supportGauge, 10.0f * kFirstFrameTime + 1e-3f);
    EXPECT_EQ(battle->supportChara, charaHandle);
    EXPECT_EQ(battle->supportCharging, 1);
    plat::input::SetKeyDown(' ', false);
    Frames(1);
    const float kept = battle->supportGauge;
    Frames(2);
    EXPECT_FLOAT_EQ(battle->supportGauge, kept);
    EXPECT_EQ(battle->supportCharging, 0);

    input.SetActionBits(bits);
    battle->supportGaugeOn = 0;
    battle->supportGauge = 0.0f;
    battle->supportChara = 0;
    for (vesk::BTL_CMD_INFO& cmd : battle->m_cmds) {
        if (cmd.owner == charaHandle) cmd = vesk::BTL_CMD_INFO{};
    }
    if (added != 0) battle->DeleteChara(added);
    phase.m_currentMap = savedMap;
    phase.m_previousMap = savedPrevious;
    LeaveTestHero(hero);
    world->GetSceneState().shipRiding = shipRiding;
    Frames(1);
}

// The character upkeep of the battle frame runs a party member's skill cooldown and dodiv
// recharge down frame by frame.
TEST_F(BattleCommandFrames, APartyMembersCooldownRunsOutOverTheBattleFrames) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    vesk::CBtlCharaDataTable* table = vesk::GetBtlCharaDataTable();
    ASSERT_NE(battle, nullptr);
    ASSERT_NE(table, nullptr);
    const vesk::BtlCharaWork* member = battle->FindCharaBySide(vesk::kBtlSideControlled);
    ASSERT_NE(member, nullptr);
    vesk::BtlCharaData* data = table->GetBtlCharaData(member->dataHandle);
    ASSERT_NE(data, nullptr);
    const uint32_t id = member->dataHandle;
    data->skill[0].cmdId = "frames_skill"_h;
    data->skill[0].cooldown = 0.1f;
    table->StartSkillCooldown(id, 0);
    data->dodiv[0].cmdId = "frames_dodiv"_h;
    data->dodiv[0].interval = 0.05f;
    data->dodiv[0].maxCharges = 2;
    table->ResetDodivCharges(id, 0);
    Frames(3);  // 0.05 s
    EXPECT_GT(table->GetSkillCooldown(id, 0), 0.0f);
    EXPECT_LT(table->GetSkillCooldown(id, 0), 0.1f);
    EXPECT_EQ(table->GetDodivCharges(id, 0), 1u);
    Frames(4);
    EXPECT_FLOAT_EQ(table->GetSkillCooldown(id, 0), 0.0f);
    EXPECT_EQ(table->GetDodivCharges(id, 0), 2u);
    data->skill[0] = vesk::BTL_SKILL_SLOT{};
    data->skillState[0] = vesk::BTL_SKILL_STATE{};
    data->dodiv[0] = vesk::BTL_DODIV_SLOT{};
    data->dodivState[0] = vesk::BTL_SKILL_STATE{};
}

// The controlled member fights in the maid style and holds her counter stance while her counter
// command runs: an enemy's swing that touches her in the battle frame's collision pass starts the
// avoid counter instead of a hit (the world slows to the world rate, she is immune), and the
// counter's timer on the battle timers gives the world back.
TEST_F(BattleCommandFrames, AnEnemySwingOnTheMaidsCounterStanceStartsTheAvoidCounterInTheBattleFrame) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::EnemyGenerateManager* generator = vesk::GetEnemyGenerateManager();
    ASSERT_NE(battle, nullptr);
    // Objects and hits from before would carry blocks of their finished stack: none are kept.
    vesk::ClearCmdObjs(*battle, false);
    battle->m_hitManager.Clear();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(generator, nullptr);
    vesk::BtlCharaWork* maid = battle->FindCharaBySide(vesk::kBtlSideControlled);
    ASSERT_NE(maid, nullptr);
    const vesk::MapObject* maidObject = world->GetMapObjects().FindMapObjectByHandle(maid->objectHandle);
    ASSERT_NE(maidObject, nullptr);
    const varo::TVector3 at = maidObject->position;
    const vesk::CharaListEntry* status = vesk::GetCharaStatus(maid->charaHandle);
    ASSERT_NE(status, nullptr);
    const uint32_t style = status->status->dodiv_id.value;
    vesk::SetCharaDodivStyle(maid->charaHandle, "dodiv_01_maid"_h);

    vesk::GENERATE_GROUP_INFO* group = generator->AddGenerateGroup("frames_counter_group"_h, vesk::kGenerateGroupField);
    ASSERT_NE(group, nullptr);
    vesk::GENERATE_CHARA_INFO* slot = generator->AddGenerateChara("frames_counter_foe"_h, group->id);
    ASSERT_NE(slot, nullptr);
    slot->position[0] = at.x + 1.5f;
    slot->position[1] = at.y;
    slot->position[2] = at.z;
    slot->charaParamId = "para_test_hero"_h;  // a battle enemy has its parameter
    const uint32_t object = generator->SpawnChara("frames_counter_foe"_h);
    ASSERT_NE(object, 0u);
    generator->MarkCharaSpawned("frames_counter_foe"_h, object);
    const uint32_t enemy = generator->FindChara("frames_counter_foe"_h)->battleChara;
    ASSERT_NE(battle->GetChara(enemy), nullptr);
    Frames(1);

    constexpr uint32_t kCounterCmd = 0x7A11;
    constexpr uint32_t kCounterCmdHandle = 63;  // the last command record
    battle->m_cmds[kCounterCmdHandle] = vesk::BTL_CMD_INFO{kCounterCmdHandle, kCounterCmd, maid->inUse};
    maid->dodivStance = 1;
    maid->counterCmdId = kCounterCmd;
    maid->counterDistance = 5.0f;
    vesk::BTL_CMD_OBJ_REQ request;
    vesk::InitBtlCmdObjReq(request);
    request.key = "framesCounterSwing"_h;
    request.owner = enemy;
    request.cmdHandle = 0x3F0001;
    request.mask = vesk::kCmdObjMaskEnemySide;
    request.active = 1;
    request.hitParam.kinds.counterValue = 1;
    request.shapes[0].x = at.x;
    request.shapes[0].y = at.y;
    request.shapes[0].z = at.z;
    request.shapes[0].kind = vesk::kColSphere;
    request.shapes[0].size[0] = 1.5f;
    request.shapeCount = 1;
    ASSERT_NE(vesk::SpawnBtlCmdObj(*battle, request), nullptr);
    for (int i = 0; i < 10 && !battle->IsAvoidCounterActive(*maid); ++i) Frames(1);
    ASSERT_TRUE(battle->IsAvoidCounterActive(*maid));
    EXPECT_EQ(maid->immune, 1);
    EXPECT_EQ(maid->combo.counterFlag, 1);
    EXPECT_EQ(maid->counteredCmd, 0x3F0001u);
    EXPECT_EQ(maid->counterTarget.handle, enemy);
    EXPECT_FLOAT_EQ(world->GetTimeScaleFade().GetValue(), vesk::GetBattleGlobalParam().dodiv01_SlowRateWorld);
    EXPECT_EQ(battle->m_hitManager.m_rangeList.GetCount(), 0u);  // the swing struck nothing
    // The field's chase camera keeps its pace against the slowed world until the counter ends.
    vesk::CCameraCtrlChase* chase = vesk::FindChaseCamera();
    ASSERT_NE(chase, nullptr);
    EXPECT_FLOAT_EQ(chase->GetSpeed(), 1.0f / vesk::GetBattleGlobalParam().dodiv01_SlowRateWorld);
    // Every other sound steps back while the counter's own sound and effect play on her.
    vesk::CGameSoundManager* sounds = vesk::GetGameSoundManager();
    ASSERT_NE(sounds, nullptr);
    EXPECT_TRUE(vesk::GameSoundManagerPeek::IsSlowModeOn(*sounds));
    EXPECT_FLOAT_EQ(varo::SoundManagerPeek::GetDuckVolume(varo::GetSoundManager()),
                    vesk::GetBattleGlobalParam().dodiv01_SeOtherVolume);
    EXPECT_TRUE(vesk::BtlEffectLogHas("es66000"_h));

    for (int i = 0; i < 1200 && battle->IsAvoidCounterActive(*maid); ++i) Frames(1);
    EXPECT_FALSE(battle->IsAvoidCounterActive(*maid));
    EXPECT_EQ(maid->immune, 0);
    EXPECT_FLOAT_EQ(battle->avoidCounter.cameraSpeed, 1.0f);
    EXPECT_FLOAT_EQ(chase->GetSpeed(), 1.0f);
    EXPECT_FALSE(vesk::GameSoundManagerPeek::IsSlowModeOn(*sounds));
    EXPECT_FLOAT_EQ(varo::SoundManagerPeek::GetDuckVolume(varo::GetSoundManager()), 1.0f);

    maid->dodivStance = 0;
    maid->counterCmdId = 0;
    maid->combo.counterFlag = 0;
    maid->counteredCmd = 0;
    maid->counterTarget = vesk::BTL_CHARA_TARGET{};
    battle->m_cmds[kCounterCmdHandle] = vesk::BTL_CMD_INFO{};
    vesk::ClearCmdObjs(*battle, false);
    battle->m_hitManager.Clear();
    vesk::SetCharaDodivStyle(maid->charaHandle, style);
    ASSERT_TRUE(generator->RemoveChara("frames_counter_foe"_h));
    generator->Reset();
}

// A command requested for the controlled character during the battle frames starts in the
// frame's command pass, makes its end object at the main target (an immediate hit whose damage
// the frame's hit pass applies) and ends; its record and object are gone afterwards.
TEST_F(BattleCommandFrames, ABattleCommandRequestedInTheBattleFramesStartsStrikesItsTargetAndEnds) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(battle, nullptr);
    vesk::CBtlCharaDataTable* table = vesk::GetBtlCharaDataTable();
    ASSERT_NE(table, nullptr);
    vesk::CharaHandle hero;
    uint8_t shipRiding = 0;
    vesk::MapObject* leader = LeadWithTestHero(&hero, &shipRiding);
    ASSERT_NE(leader, nullptr);
    Frames(2);
    leader = vesk::FindControlledMember(*world);
    ASSERT_NE(leader, nullptr);
    uint32_t added = 0;
    const vesk::BtlCharaWork* chara = battle->FindCharaByObject(leader->handle);
    if (chara == nullptr) {
        added = battle->AddEnemyChara(leader->handle, 0);
        chara = battle->GetChara(added);
    }
    ASSERT_NE(chara, nullptr);
    const uint32_t attacker = chara->inUse;
    const uint32_t savedSide = chara->sideFlags;
    battle->GetChara(attacker)->sideFlags = vesk::kBtlSideParty | vesk::kBtlSideControlled;

    const vesk::BtlSteffLookupFn previousLookup = vesk::SetBtlSteffLookup(&FramesTestSteffLookup);
    vesk::GetBattleGlobalParam().damageRandomPercent = 0;
    const uint32_t target = battle->AddEnemyChara(0, 0);
    ASSERT_NE(target, 0u);
    battle->GetChara(target)->sideFlags = vesk::kBtlSideStandard;
    battle->GetChara(target)->dataHandle = 251;
    vesk::BtlCharaData& data = table->m_slots[251];
    data = vesk::BtlCharaData{};
    data.handle = vesk::SlotHandle{251};
    data.maxHp = data.curHp = 1000;

    vesk::BtlCmdRequest request;
    vesk::InitBtlCmdRequest(request);
    request.actor = attacker;
    request.cmdId = "frames_strike"_h;
    request.target = vesk::BtlCmdTarget{1, target, 0, 0};
    uint32_t handle = 0;
    ASSERT_TRUE(battle->CheckCmdRequest(&handle, request));
    vesk::BTL_CMD_INFO* cmd = battle->GetCmdInfo(handle);
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->state, vesk::kBtlCmdWaiting);
    // The command's hit: a targeted hit with one damage entry against the attacker's enemies.
    vesk::BtlCmdSteffRecord entry{};
    entry.steffId = 1000;
    entry.params[1].f = 1.0f;
    entry.params[1].type = 2;
    entry.byteValue = 3;
    cmd->hitParam.steffs = &entry;
    cmd->hitParam.steffCount = 1;
    cmd->hitParam.physPower = 10;
    cmd->hitParam.level = 1;
    cmd->hitProperty.targeted = 1;

    Frames(1);
    cmd = battle->GetCmdInfo(handle);
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->state, vesk::kBtlCmdRunning);
    EXPECT_EQ(battle->GetChara(attacker)->lastCmd, handle);
    uint32_t objectHandle = cmd->objects[0];
    for (int i = 0; i < 10 && battle->GetCmdInfo(handle) != nullptr && objectHandle == 0; ++i) {
        Frames(1);
        if (const vesk::BTL_CMD_INFO* now = battle->GetCmdInfo(handle)) objectHandle = now->objects[0];
    }
    EXPECT_NE(objectHandle, 0u);  // the end object was made
    for (int i = 0; i < 30 && (battle->GetCmdInfo(handle) != nullptr || table->m_slots[251].curHp == 1000u); ++i) Frames(1);
    EXPECT_EQ(battle->GetCmdInfo(handle), nullptr);
    EXPECT_EQ(vesk::GetCmdObj(*battle, objectHandle), nullptr);
    EXPECT_LT(table->m_slots[251].curHp, 1000u);
    EXPECT_EQ(battle->GetChara(target)->lastAttacker, attacker);

    battle->DeleteChara(target);
    table->m_slots[251] = vesk::BtlCharaData{};
    vesk::SetBattleGlobalParamDefaults();
    vesk::SetBtlSteffLookup(previousLookup);
    if (added != 0) {
        battle->DeleteChara(added);
    } else {
        battle->GetChara(attacker)->sideFlags = savedSide;
    }
    LeaveTestHero(hero);
    world->GetSceneState().shipRiding = shipRiding;
    Frames(1);
}

// The avoid order the player gives on a battle map goes through the request door: the player
// step's request becomes a command of the controlled character that the next battle frame
// starts (its last command) and that ends once the character is out of its attack steps.
TEST_F(BattleCommandFrames, ThePlayersAvoidOrderOnABattleMapRunsAsABattleCommandUntilItEnds) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(battle, nullptr);
    vesk::CharaHandle hero;
    uint8_t shipRiding = 0;
    vesk::MapObject* leader = LeadWithTestHero(&hero, &shipRiding);
    ASSERT_NE(leader, nullptr);
    ASSERT_EQ(field->GetMachine().GetCurrentNumber(), vesk::kFieldStateMoveMain);
    vesk::LockPlayerControl(false);
    Frames(2);
    vesk::CPhaseStatus& phase = vesk::GetGameDataContainer()->phaseStatus;
    const vesk::VisitedMap savedMap = phase.m_currentMap;
    const vesk::VisitedMap savedPrevious = phase.m_previousMap;
    phase.m_previousMap = vesk::VisitedMap{};
    phase.m_currentMap = vesk::VisitedMap{world->GetWorldMapId(), 2};
    leader = vesk::FindControlledMember(*world);
    ASSERT_NE(leader, nullptr);
    uint32_t added = 0;
    const vesk::BtlCharaWork* chara = battle->FindCharaByObject(leader->handle);
    if (chara == nullptr) {
        added = battle->AddEnemyChara(leader->handle, 0);
        chara = battle->GetChara(added);
    }
    ASSERT_NE(chara, nullptr);
    const uint32_t charaHandle = chara->inUse;
    // The avoid is one of the orders of a character holding a main weapon.
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    const vesk::ItemHandle sword = data->inventoryStatus.AddItem(3001, 1, nullptr);
    ASSERT_TRUE(sword);
    ASSERT_TRUE(data->charaStatus.EquipCharaWeaponSet(hero, sword, 0, 0));
    ASSERT_TRUE(data->charaStatus.SelectCharaWeaponSet(hero, 0, 0));

    vesk::PlayerInputState& input = vesk::GetPlayerInputState();
    uint8_t bits[vesk::PlayerInputState::kActions];
    std::memcpy(bits, input.actionBit, sizeof bits);
    uint8_t bound[vesk::PlayerInputState::kActions];
    std::memcpy(bound, bits, sizeof bound);
    bound[vesk::kCmdAvoid] = bits[vesk::kCmdJump];
    input.SetActionBits(bound);
    uint32_t handle = 0;
    plat::input::SetKeyDown(' ', true);
    for (int i = 0; i < 5 && handle == 0; ++i) {
        Frames(1);
        if (const vesk::BTL_CMD_INFO* cmd = vesk::FindRunningBtlCmd(*battle, charaHandle))
            if (cmd->cmdId == "avoid_step_front"_h) handle = cmd->handle;
    }
    plat::input::SetKeyDown(' ', false);
    ASSERT_NE(handle, 0u);
    for (int i = 0; i < 120 && battle->GetCmdInfo(handle) != nullptr; ++i) Frames(1);
    EXPECT_EQ(battle->GetCmdInfo(handle), nullptr);
    EXPECT_EQ(battle->GetChara(charaHandle)->lastCmd, handle);  // it started (a normal end keeps the reference)

    input.SetActionBits(bits);
    battle->m_cmdList.EndCmdsOfChara(charaHandle, 0);
    Frames(1);
    data->charaStatus.UnequipCharaWeaponSet(hero, 0, 0, false);
    data->inventoryStatus.RemoveItem(sword, 1);
    if (added != 0) battle->DeleteChara(added);
    phase.m_currentMap = savedMap;
    phase.m_previousMap = savedPrevious;
    LeaveTestHero(hero);
    world->GetSceneState().shipRiding = shipRiding;
    Frames(1);
}

// A model command object spawned in the battle frames: its field object builds the model, the
// command-object pass steps its script through build, start (a yield holds it one frame), loop
// (run again from its start while it answers 3) and end, the model stands at its placement with
// the command's param on it, and the end releases the model with the object. A second one is
// released with its object while it still runs.
constexpr uint32_t kFramesModelCmd = 4711;

const vesk::CmdObjDefineRecord* FramesModelDefine(uint32_t id) {
    static const vesk::CmdObjDefineRecord define = [] {
        vesk::CmdObjDefineRecord d{};
        d.id = kFramesModelCmd;
        d.value2 = 102;  // the model id
        d.value3 = 1;  // placement kind
        d.value4 = 1;  // orientation kind
        d.scriptId = 1;
        d.value11 = 77;
        d.floats[2] = 2.5f;
        return d;
    }();
    static const vesk::CmdObjDefineRecord plain = [] {
        vesk::CmdObjDefineRecord d = define;
        d.id = kFramesModelCmd + 1;
        d.scriptId = 0;
        return d;
    }();
    static const vesk::CmdObjDefineRecord fitted = [] {
        vesk::CmdObjDefineRecord d = define;
        d.id = kFramesModelCmd + 2;
        d.value3 = 2;  // the ground-fitted placement
        d.scriptId = 0;
        return d;
    }();
    return id == define.id ? &define : id == plain.id ? &plain : id == fitted.id ? &fitted : nullptr;
}

const vesk::CmdObjPosRecord* FramesModelPos(uint32_t id) {
    static const vesk::CmdObjPosRecord pos{1, "front", 2, {0.0f, 0.0f, 2.0f}, false, 0};
    static const vesk::CmdObjPosRecord fitted{2, "fitted", 2, {0.0f, 0.0f, 2.0f}, true, 0};
    return id == pos.id ? &pos : id == fitted.id ? &fitted : nullptr;
}

const vesk::CmdObjRotRecord* FramesModelRot(uint32_t id) {
    static const vesk::CmdObjRotRecord rot{1, "turned", 1, 1, {0.0f, 0.5f, 0.0f}};
    return id == rot.id ? &rot : nullptr;
}

bool FramesModelScriptPath(char* out, uint32_t capacity, uint32_t id) {
    if (id != kFramesModelCmd) return false;
    std::snprintf(out, capacity, "%s", "script/cmdobj/frames_model.lua");
    return true;
}

constexpr const char* kFramesModelScript =
    "loops = 0\n"
    "function StepBuild() if g_cmd_id == 77 and g_ext_param_02 == 2.5 then return 2 end return 0 end\n"
    "function StepStart() coroutine.yield(0) return 3 end\n"
    "function StepLoop() loops = loops + 1 if loops % 3 ~= 0 then return 3 end return 4 end\n"
    "function StepEnd() return 9 end\n";

vesk::BTL_CMD_OBJ_MODEL g_framesModelBuilt;
void FramesModelFinished(uint32_t, varo::CObject*, vesk::BTL_CMD_OBJ_MODEL& self) {
    g_framesModelBuilt.state = self.state;
    std::memcpy(g_framesModelBuilt.position, self.position, sizeof self.position);
    std::memcpy(g_framesModelBuilt.rotation, self.rotation, sizeof self.rotation);
}

TEST_F(BattleCommandFrames, AModelCommandObjectRunsItsScriptInTheBattleFramesAndGoesWithItsObject) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(battle, nullptr);
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    ASSERT_NE(data, nullptr);
    // The owner: an enemy of a field group that engages the party (so a field battle runs), on a
    // field object whose model the frames build.
    vesk::CMapObjectManager& objects = vesk::GetScnGameWorld()->GetMapObjects();
    vesk::EnemyGenerateManager* generator = vesk::GetEnemyGenerateManager();
    ASSERT_NE(generator, nullptr);
    vesk::GENERATE_GROUP_INFO* group = generator->AddGenerateGroup("frames_model_group"_h, vesk::kGenerateGroupField);
    ASSERT_NE(group, nullptr);
    group->quota = 5;
    vesk::GENERATE_CHARA_INFO* slot = generator->AddGenerateChara("frames_model_owner"_h, "frames_model_group"_h);
    ASSERT_NE(slot, nullptr);
    slot->position[0] = 3.0f;
    slot->position[2] = 1.0f;
    slot->position[3] = 0.7f;
    slot->charaParamId = "para_test_hero"_h;
    const uint32_t ownerHandle = generator->SpawnChara("frames_model_owner"_h);
    ASSERT_NE(ownerHandle, 0u);
    generator->MarkCharaSpawned("frames_model_owner"_h, ownerHandle);
    vesk::MapObject* ownerObject = objects.FindMapObjectByHandle(ownerHandle);
    ASSERT_NE(ownerObject, nullptr);
    ownerObject->modelId = 102;
    ownerObject->loadState = vesk::kMapObjectLoadRequested;
    ASSERT_TRUE(generator->SetGroupActive("frames_model_group"_h, true));
    for (int i = 0; i < 600 && (ownerObject->loadState != vesk::kMapObjectLoadReady || data->partyStatus.work.battle.encounterId == 0); ++i) {
        Frames(1);
    }
    varo::CObject* ownerModel = vesk::GetModelObject(ownerObject->model);
    const uint32_t owner = generator->FindChara("frames_model_owner"_h)->battleChara;
    ASSERT_NE(battle->GetChara(owner), nullptr);
    EXPECT_EQ(data->partyStatus.work.battle.encounterId, "frames_model_group"_h);
    ASSERT_NE(ownerModel, nullptr);

    // The script's chunk, put in place as a loaded resource.
    TResList<CResLua>* chunks = TResListRegistry<CResLua>::GetCurrentList();
    ASSERT_NE(chunks, nullptr);
    CResLua* chunk = chunks->AddWithKey(CalcNameHash("script/cmdobj/frames_model.lua"));
    ASSERT_NE(chunk, nullptr);
    const uint32_t size = static_cast<uint32_t>(std::strlen(kFramesModelScript));
    void* bytes = AllocateFromAllocator(size, 24);
    ASSERT_NE(bytes, nullptr);
    std::memcpy(bytes, kFramesModelScript, size);
    ASSERT_TRUE(chunk->SetData(24, bytes, size));
    chunk->SetLoadDone();

    const vesk::CmdObjModelTableSource previous = vesk::SetCmdObjModelTableSource(
        {&FramesModelDefine, &FramesModelPos, &FramesModelRot, &FramesModelScriptPath});
    vesk::CMD_OBJ_MODEL_SPAWN spawn;
    spawn.cmdHandle = 0x10001;
    spawn.cmdId = kFramesModelCmd;
    spawn.owner = owner;
    spawn.target = {owner, 0, 1};
    spawn.phase = 1;
    spawn.cmdObjId = 5;
    EXPECT_EQ(vesk::SpawnCmdObjModel(*battle, spawn), nullptr);  // another command's object
    spawn.cmdObjId = 0;
    vesk::BTL_CMD_OBJ* object = vesk::SpawnCmdObjModel(*battle, spawn);
    ASSERT_NE(object, nullptr);
    const uint32_t handle = object->handle;
    const uint32_t field = object->modelObj.mapObject;
    ASSERT_NE(objects.FindMapObjectByHandle(field), nullptr);
    spawn.phase = 2;
    vesk::BTL_CMD_OBJ* second = vesk::SpawnCmdObjModel(*battle, spawn);
    ASSERT_NE(second, nullptr);
    const uint32_t secondField = second->modelObj.mapObject;

    std::vector<uint32_t> states;
    bool sawParam = false;
    varo::TVector3 placed;
    varo::TVector4 turned;
    for (int i = 0; i < 600 && vesk::GetCmdObj(*battle, handle) != nullptr; ++i) {
        Frames(1);
        const vesk::BTL_CMD_OBJ* o = vesk::GetCmdObj(*battle, handle);
        if (o == nullptr) break;
        if (states.empty() || states.back() != o->modelObj.state) states.push_back(o->modelObj.state);
        if (o->modelObj.state >= vesk::kCmdObjModelStart && !sawParam) {
            varo::CObject* model = vesk::CmdObjModel(*battle, *vesk::GetCmdObj(*battle, handle)).GetModelObject();
            ASSERT_NE(model, nullptr);
            auto* param = static_cast<vesk::CBattleCmdObjModelParam*>(model->FindProperty("CBattleCmdObjModelParam"_h));
            ASSERT_NE(param, nullptr);
            EXPECT_EQ(param->m_cmdId, kFramesModelCmd);
            EXPECT_EQ(param->m_owner, owner);
            EXPECT_EQ(param->m_objHandle, handle);
            placed = model->GetLocalPos();
            turned = model->GetLocalRot();
            sawParam = true;
            // A running model keeps bit 10 of its always-on effects raised, frame by frame.
            const vesk::CChrAlwaysEffComponent* glow = vesk::FindChrAlwaysEffComponent(model);
            ASSERT_NE(glow, nullptr);
            EXPECT_TRUE(glow->IsHoldRaised(10));
            EXPECT_FALSE(glow->IsHoldRaised(11));
            // The second one goes with its object while it runs.
            ASSERT_EQ(vesk::GetCmdObj(*battle, second->handle), second);
            EXPECT_TRUE(vesk::CmdObjModel(*battle, *second).IsRunning());
            vesk::DeleteCmdObj(*battle, second);
            EXPECT_EQ(objects.FindMapObjectByHandle(secondField), nullptr);
        }
    }
    EXPECT_EQ(vesk::GetCmdObj(*battle, handle), nullptr);
    EXPECT_EQ(objects.FindMapObjectByHandle(field), nullptr);  // released with the object
    ASSERT_TRUE(sawParam);
    // Build, start, loop (answering 3 keeps it there), end.
    const std::vector<uint32_t> expected = {1, 2, 3, 4};
    EXPECT_EQ(states, expected);
    // In front of the target (the owner), turned by the orientation's yaw offset.
    const varo::TMatrix34& m = ownerModel->GetWorldMatrix();
    const float yaw = std::atan2(m.m[0][2], m.m[2][2]);
    EXPECT_NEAR(placed.x, m.m[0][3] + 2.0f * std::sin(yaw), 1e-3f);
    EXPECT_NEAR(placed.z, m.m[2][3] + 2.0f * std::cos(yaw), 1e-3f);
    EXPECT_FLOAT_EQ(turned.w, varo::CObject::kEulerMarker);
    EXPECT_NEAR(turned.y, yaw + 0.5f, 1e-4f);

    // Without a script and without the motions "start", "loop" and "end" the model is released
    // right after its build.
    spawn.cmdId = kFramesModelCmd + 1;
    spawn.phase = 3;
    vesk::BTL_CMD_OBJ* plain = vesk::SpawnCmdObjModel(*battle, spawn);
    ASSERT_NE(plain, nullptr);
    const uint32_t plainHandle = plain->handle;
    const uint32_t plainField = plain->modelObj.mapObject;
    uint32_t highest = 0;
    for (int i = 0; i < 600 && vesk::GetCmdObj(*battle, plainHandle) != nullptr; ++i) {
        Frames(1);
        if (const vesk::BTL_CMD_OBJ* o = vesk::GetCmdObj(*battle, plainHandle)) highest = std::max(highest, o->modelObj.state);
    }
    EXPECT_EQ(vesk::GetCmdObj(*battle, plainHandle), nullptr);
    EXPECT_EQ(highest, 1u);
    EXPECT_EQ(objects.FindMapObjectByHandle(plainField), nullptr);

    // Ground fitting: the sample map's flat ground lies below the placement, so the model stands
    // on it where the placement is, upright (no tilt), its turn now a quaternion from the ground's
    // normal (the orientation's offset is not used).
    spawn.cmdId = kFramesModelCmd + 2;
    spawn.phase = 4;
    vesk::BTL_CMD_OBJ* fitted = vesk::SpawnCmdObjModel(*battle, spawn);
    ASSERT_NE(fitted, nullptr);
    const uint32_t fittedHandle = fitted->handle;
    fitted->modelObj.finished = &FramesModelFinished;
    g_framesModelBuilt = vesk::BTL_CMD_OBJ_MODEL{};
    for (int i = 0; i < 600 && vesk::GetCmdObj(*battle, fittedHandle) != nullptr; ++i) Frames(1);
    ASSERT_EQ(g_framesModelBuilt.state, vesk::kCmdObjModelBuild);  // the callback ran
    {
        const varo::TMatrix34& m = ownerModel->GetWorldMatrix();
        const float yaw = std::atan2(m.m[0][2], m.m[2][2]);
        EXPECT_NEAR(g_framesModelBuilt.position[0], m.m[0][3] + 2.0f * std::sin(yaw), 1e-3f);
        EXPECT_NEAR(g_framesModelBuilt.position[1], 0.0f, 1e-3f);
        EXPECT_NEAR(g_framesModelBuilt.position[2], m.m[2][3] + 2.0f * std::cos(yaw), 1e-3f);
        EXPECT_NEAR(g_framesModelBuilt.rotation[0], 0.0f, 1e-3f);
        EXPECT_NEAR(g_framesModelBuilt.rotation[2], 0.0f, 1e-3f);
        EXPECT_NE(g_framesModelBuilt.rotation[3], varo::CObject::kEulerMarker);
    }

    // Outside an encounter a model command object does not start.
    const uint32_t encounter = data->partyStatus.work.battle.encounterId;
    data->partyStatus.work.battle.encounterId = 0;
    EXPECT_EQ(vesk::SpawnCmdObjModel(*battle, spawn), nullptr);
    data->partyStatus.work.battle.encounterId = encounter;

    vesk::SetCmdObjModelTableSource(previous);
    generator->RemoveChara("frames_model_owner"_h);
    generator->Reset();
}

// The running command of a battle character in the manager's records (0 none) and its target.
uint32_t RunningBattleCmdOf(const vesk::CBattleManager& battle, uint32_t chara, uint32_t* target) {
    for (const vesk::BTL_CMD_INFO& cmd : battle.m_cmds) {
        if (cmd.handle != 0 && cmd.owner == chara) {
            if (target != nullptr) *target = cmd.values[0];
            return cmd.cmdId;
        }
    }
    return 0;
}

// On a battle map the attack key (bound to the jump key's bit, as a key configuration would)
// makes the player step request the leader's attack command aimed at the battle target table's
// automatic target, the foe standing in front; the weapon change key steps the leader's main
// weapon to the next filled weapon set and stores the choice (with one set filled it changes
// nothing), and the automatic weapon mode takes the set whose charge is full.
TEST_F(BattleCommandFrames, TheAttackAndWeaponChangeKeysOnABattleMapDriveThePlayersBattleCharacter) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(battle, nullptr);
    vesk::CharaHandle hero;
    uint8_t shipRiding = 0;
    vesk::MapObject* leader = LeadWithTestHero(&hero, &shipRiding);
    ASSERT_NE(leader, nullptr);
    vesk::LockPlayerControl(false);
    Frames(2);

    vesk::CPhaseStatus& phase = vesk::GetGameDataContainer()->phaseStatus;
    const vesk::VisitedMap savedMap = phase.m_currentMap;
    const vesk::VisitedMap savedPrevious = phase.m_previousMap;
    phase.m_previousMap = vesk::VisitedMap{};
    phase.m_currentMap = vesk::VisitedMap{world->GetWorldMapId(), 2};
    ASSERT_EQ(vesk::GetMapKind(world->GetWorldMapId()), 2u);
    leader = vesk::FindControlledMember(*world);
    ASSERT_NE(leader, nullptr);
    uint32_t added = 0;
    vesk::BtlCharaWork* chara = battle->FindCharaByObject(leader->handle);
    if (chara == nullptr) {
        added = battle->AddEnemyChara(leader->handle, 0);
        chara = battle->GetChara(added);
    }
    ASSERT_NE(chara, nullptr);
    const uint32_t charaHandle = chara->inUse;
    const uint32_t savedSide = chara->sideFlags;
    const vesk::CharaHandle savedChara = chara->charaHandle;
    chara->sideFlags = vesk::kBtlSideParty | vesk::kBtlSideControlled;
    chara->charaHandle = hero;
    // The hero holds the sample sword in weapon sets 0 and 1.
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    const vesk::ItemHandle swords[2] = {data->inventoryStatus.AddItem(3001, 1, nullptr),
                                        data->inventoryStatus.AddItem(3001, 1, nullptr)};
    ASSERT_TRUE(swords[0]);
    ASSERT_TRUE(swords[1]);
    ASSERT_TRUE(data->charaStatus.EquipCharaWeaponSet(hero, swords[0], 0, 0));
    ASSERT_TRUE(data->charaStatus.EquipCharaWeaponSet(hero, swords[1], 0, 1));
    ASSERT_TRUE(data->charaStatus.SelectCharaWeaponSet(hero, 0, 0));
    // The chase camera catches up with a leader that stood elsewhere: the foe must be
    // on screen to be the automatic target.
    if (const CCamera* camera = GetCamera(0)) {
        for (int i = 0; i < 240; ++i) {
            const float dx = camera->GetRef().x - leader->position.x;
            const float dz = camera->GetRef().z - leader->position.z;
            if (dx * dx + dz * dz < 1.0f) break;
            Frames(1);
        }
    }
    vesk::MAP_OBJECT_DESC foeInfo;
    foeInfo.name = "attack_foe";
    const uint32_t foeObject = world->GetMapObjects().CreateMapObject(foeInfo);
    ASSERT_NE(foeObject, 0u);
    world->GetMapObjects().FindMapObjectByHandle(foeObject)->position =
        varo::AddVec3(leader->position, TVector3(0.0f, 0.0f, 3.0f));
    const uint32_t foe = battle->AddEnemyChara(foeObject, 0);
    ASSERT_NE(foe, 0u);
    battle->GetChara(foe)->active = 1;
    Frames(2);

    vesk::PlayerInputState& input = vesk::GetPlayerInputState();
    uint8_t bits[vesk::PlayerInputState::kActions];
    std::memcpy(bits, input.actionBit, sizeof bits);
    const auto bindToSpace = [&](uint32_t action) {
        uint8_t bound[vesk::PlayerInputState::kActions];
        std::memcpy(bound, bits, sizeof bound);
        bound[vesk::kCmdJump] = vesk::kInputActionUnmapped;
        bound[action] = bits[vesk::kCmdJump];
        input.SetActionBits(bound);
    };
    // The frame samples the keys after its player step: a key goes down in one frame and acts
    // in the next.
    const auto tap = [&] {
        plat::input::SetKeyDown(' ', true);
        Frames(2);
        plat::input::SetKeyDown(' ', false);
        Frames(2);
    };
    bindToSpace(vesk::kCmdAttack);
    EXPECT_EQ(RunningBattleCmdOf(*battle, charaHandle, nullptr), 0u);
    // The command starts in the battle frame of its request; with no attack step to play it ends
    // at its next update, so each frame is looked at.
    plat::input::SetKeyDown(' ', true);
    uint32_t attackCmd = 0;
    uint32_t aimed = 0;
    for (int i = 0; i < 3 && attackCmd == 0; ++i) {
        Frames(1);
        attackCmd = RunningBattleCmdOf(*battle, charaHandle, &aimed);
    }
    EXPECT_EQ(attackCmd, vesk::GetDefaultPlayerAttackTable().attack);
    EXPECT_EQ(aimed, foe);
    EXPECT_NE(battle->GetChara(charaHandle)->lastCmd, 0u);  // it started
    plat::input::SetKeyDown(' ', false);
    Frames(1);
    for (vesk::BTL_CMD_INFO& cmd : battle->m_cmds) {
        if (cmd.owner == charaHandle) cmd = vesk::BTL_CMD_INFO{};
    }

    constexpr uint32_t kChangeWeaponMain = 23;  // "CMD_CHANGE_WEAPON_MAIN"
    // The party panels are up: the switch moves their weapon slots' focus, with its sound.
    ASSERT_TRUE(vesk::OpenMenuScreen(vesk::kPlayerStatusMenuName, 0));
    Frames(2);
    const vesk::CMenuPlayerStatus* panels = vesk::GetPlayerStatusMenu();
    ASSERT_NE(panels, nullptr);
    const uint32_t focusSounds = panels->weaponFocusSounds;
    bindToSpace(kChangeWeaponMain);
    vesk::SetPlayerWeaponMode(vesk::kWeaponModeManual);
    ASSERT_EQ(data->charaStatus.GetCharaEquipSlotIndex(hero, 0), 0u);
    float& gaugeScale = world->GetSceneState().weaponGaugeScale;
    gaugeScale = 0.5f;
    tap();
    EXPECT_EQ(data->charaStatus.GetCharaEquipSlotIndex(hero, 0), 1u);
    EXPECT_EQ(vesk::GetPlayerWeaponSlot(), 1);
    EXPECT_EQ(panels->focusedWeaponSlot, 1u);
    EXPECT_EQ(panels->weaponFocusSounds, focusSounds + 1);
    // The switch's display runs its time, then the weapon gauge is back at full scale.
    EXPECT_EQ(gaugeScale, 0.5f);
    for (int i = 0; i < 240 && gaugeScale != 1.0f; ++i) Frames(1);
    EXPECT_EQ(gaugeScale, 1.0f);
    tap();  // set 2 is empty: back to set 0
    EXPECT_EQ(data->charaStatus.GetCharaEquipSlotIndex(hero, 0), 0u);
    EXPECT_EQ(vesk::GetPlayerWeaponSlot(), 0);
    // With set 0 alone filled the key changes nothing.
    data->charaStatus.UnequipCharaWeaponSet(hero, 0, 1, false);
    tap();
    EXPECT_EQ(data->charaStatus.GetCharaEquipSlotIndex(hero, 0), 0u);
    // The automatic mode takes the filled set whose charge is full while the one in hand is not.
    ASSERT_TRUE(data->charaStatus.EquipCharaWeaponSet(hero, swords[1], 0, 1));
    ASSERT_TRUE(data->charaStatus.SelectCharaWeaponSet(hero, 0, 0));
    for (int i = 0; i < 2; ++i) {
        vesk::ITEM_STATUS& gauge = data->inventoryStatus.GetEquipmentRecordOfHandle(swords[i])->status;
        gauge.powerRate[0] = 100;
        gauge.powerRate[4] = 0;
        gauge.powerVal = i == 0 ? 10.0f : 100.0f;
    }
    vesk::SetPlayerWeaponMode(vesk::kWeaponModeAuto);
    Frames(1);
    EXPECT_EQ(data->charaStatus.GetCharaEquipSlotIndex(hero, 0), 1u);
    EXPECT_EQ(vesk::GetPlayerWeaponSlot(), 1);
    vesk::SetPlayerWeaponMode(vesk::kWeaponModeManual);
    ASSERT_TRUE(vesk::CloseMenuScreen(vesk::kPlayerStatusMenuName));
    Frames(2);

    input.SetActionBits(bits);
    battle->DeleteChara(foe);
    world->GetMapObjects().DeleteMapObject(foeObject);
    for (vesk::BTL_CMD_INFO& cmd : battle->m_cmds) {
        if (cmd.owner == charaHandle) cmd = vesk::BTL_CMD_INFO{};
    }
    if (vesk::BtlCharaWork* own = battle->GetChara(charaHandle)) {
        own->sideFlags = savedSide;
        own->charaHandle = savedChara;
        own->target = vesk::BTL_CHARA_TARGET{};
    }
    for (int8_t set = 1; set >= 0; --set) data->charaStatus.UnequipCharaWeaponSet(hero, 0, set, false);
    for (const vesk::ItemHandle sword : swords) data->inventoryStatus.RemoveItem(sword, 1);
    if (added != 0) battle->DeleteChara(added);
    phase.m_currentMap = savedMap;
    phase.m_previousMap = savedPrevious;
    LeaveTestHero(hero);
    world->GetSceneState().shipRiding = shipRiding;
    Frames(1);
}

// Behind a running attack of the player's character a held avoid key gives one avoid request
// that waits to start under the chain rules while the attack's combo keeps its avoid cancel
// shut; once the combo opens it the avoid starts over the attack, which is marked to end and
// goes at the next battle frame. The leader plays an attack step of its own action set so the
// attack stays running over the frames.
TEST_F(BattleCommandFrames, AHeldAvoidBehindARunningAttackCutsInOnceTheCombosAvoidCancelOpens) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(battle, nullptr);
    vesk::CharaHandle hero;
    uint8_t shipRiding = 0;
    vesk::MapObject* leader = LeadWithTestHero(&hero, &shipRiding);
    ASSERT_NE(leader, nullptr);
    vesk::LockPlayerControl(false);
    Frames(2);
    vesk::CPhaseStatus& phase = vesk::GetGameDataContainer()->phaseStatus;
    const vesk::VisitedMap savedMap = phase.m_currentMap;
    const vesk::VisitedMap savedPrevious = phase.m_previousMap;
    phase.m_previousMap = vesk::VisitedMap{};
    phase.m_currentMap = vesk::VisitedMap{world->GetWorldMapId(), 2};
    leader = vesk::FindControlledMember(*world);
    ASSERT_NE(leader, nullptr);
    uint32_t added = 0;
    vesk::BtlCharaWork* chara = battle->FindCharaByObject(leader->handle);
    if (chara == nullptr) {
        added = battle->AddEnemyChara(leader->handle, 0);
        chara = battle->GetChara(added);
    }
    ASSERT_NE(chara, nullptr);
    const uint32_t charaHandle = chara->inUse;
    const uint32_t savedSide = chara->sideFlags;
    const vesk::CharaHandle savedChara = chara->charaHandle;
    chara->sideFlags = vesk::kBtlSideParty | vesk::kBtlSideControlled;
    chara->charaHandle = hero;
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    const vesk::ItemHandle sword = data->inventoryStatus.AddItem(3001, 1, nullptr);
    ASSERT_TRUE(sword);
    ASSERT_TRUE(data->charaStatus.EquipCharaWeaponSet(hero, sword, 0, 0));
    ASSERT_TRUE(data->charaStatus.SelectCharaWeaponSet(hero, 0, 0));

    // The leader's attack step: four seconds of a looping attack action.
    vesk::CCharaAction* action = vesk::FindCharaAction(vesk::GetModelObject(leader->model));
    ASSERT_NE(action, nullptr);
    vesk::CActCfg* savedSet = vesk::CharaActionPeek::GetActCfg(*action);
    if (savedSet != nullptr) savedSet->AddRef();
    cfgw::Writer w;
    w.Entry("ACT_LIST_BEGIN").Int(2);
    w.Entry("SET_ACT_BEGIN").Str("STAND");
    w.Entry("MOT_NAME").Str("idle");
    w.Entry("IS_LOOP").Int(1);
    w.Entry("SET_ACT_END");
    w.Entry("SET_ACT_BEGIN").Str("ATTACK_LOOP");
    w.Entry("MOT_NAME").Str("wave");
    w.Entry("IS_LOOP").Int(1);
    w.Entry("SET_ACT_END");
    w.Entry("ACT_LIST_END");
    w.Entry("ACT_SEQ_LIST_BEGIN").Int(1);
    w.Entry("ACT_SEQ_BEGIN").Int(static_cast<int32_t>("FRAMES_ATTACK_SEQ"_h));
    w.Entry("PLAY_ACT").Int(static_cast<int32_t>("ATTACK_LOOP"_h)).Float(0.0f).Int(0).Float(4.0f);
    w.Entry("ACT_SEQ_END");
    w.Entry("ACT_SEQ_LIST_END");
    const std::vector<uint8_t> image = w.Build();
    auto set = std::make_unique<vesk::CActCfg>("frames_attack_act"_h);
    set->SetAreaId(vesk::CSceneRpg::kActionAreaId);
    ASSERT_TRUE(vesk::LoadActCfg(set.get(), 0, image.data(), static_cast<uint32_t>(image.size())));
    set->m_loaded = 1;
    ASSERT_TRUE(action->SetActCfg(set.get()));
    for (int i = 0; i < 120 && action->GetCurrentPart().actionId != vesk::kActIdStand; ++i) Frames(1);
    action->RequestNamedAction("FRAMES_ATTACK_SEQ"_h, false, false);
    Frames(1);
    ASSERT_EQ(action->GetAttackPhaseClass(), 4);
    // The combo state as the character's action controller keeps it: avoid cancel shut.
    chara->combo = vesk::BTL_CMD_COMBO{};
    chara->combo.present = 1;

    vesk::PlayerInputState& input = vesk::GetPlayerInputState();
    uint8_t bits[vesk::PlayerInputState::kActions];
    std::memcpy(bits, input.actionBit, sizeof bits);
    const auto bindToSpace = [&](uint32_t bound) {
        uint8_t map[vesk::PlayerInputState::kActions];
        std::memcpy(map, bits, sizeof map);
        map[vesk::kCmdJump] = vesk::kInputActionUnmapped;
        map[bound] = bits[vesk::kCmdJump];
        input.SetActionBits(map);
    };
    const auto findCmd = [&](uint32_t cmdId) -> vesk::BTL_CMD_INFO* {
        for (vesk::BTL_CMD_INFO& cmd : battle->m_cmds)
            if (cmd.handle != 0 && cmd.owner == charaHandle && cmd.cmdId == cmdId) return &cmd;
        return nullptr;
    };
    const uint32_t attackId = vesk::GetDefaultPlayerAttackTable().attack;
    bindToSpace(vesk::kCmdAttack);
    plat::input::SetKeyDown(' ', true);
    for (int i = 0; i < 3 && findCmd(attackId) == nullptr; ++i) Frames(1);
    plat::input::SetKeyDown(' ', false);
    ASSERT_NE(findCmd(attackId), nullptr);
    const uint32_t attack = findCmd(attackId)->handle;
    Frames(3);
    ASSERT_NE(battle->GetCmdInfo(attack), nullptr);  // the attack step keeps it running
    EXPECT_EQ(battle->GetCmdInfo(attack)->state, vesk::kBtlCmdRunning);

    bindToSpace(vesk::kCmdAvoid);
    plat::input::SetKeyDown(' ', true);
    for (int i = 0; i < 3 && findCmd("avoid_step_front"_h) == nullptr; ++i) Frames(1);
    ASSERT_NE(findCmd("avoid_step_front"_h), nullptr);
    const uint32_t avoid = findCmd("avoid_step_front"_h)->handle;
    for (int i = 0; i < 5; ++i) {
        Frames(1);
        ASSERT_NE(battle->GetCmdInfo(avoid), nullptr) << i;
        EXPECT_EQ(battle->GetCmdInfo(avoid)->state, vesk::kBtlCmdWaiting) << i;
        ASSERT_NE(battle->GetCmdInfo(attack), nullptr) << i;
        EXPECT_EQ(battle->GetCmdInfo(attack)->endRequested, 0) << i;
    }
    uint32_t avoids = 0;
    for (const vesk::BTL_CMD_INFO& cmd : battle->m_cmds)
        avoids += cmd.handle != 0 && cmd.owner == charaHandle && cmd.cmdId == "avoid_step_front"_h ? 1 : 0;
    EXPECT_EQ(avoids, 1u);  // the held key asked once
    chara = battle->GetChara(charaHandle);
    ASSERT_NE(chara, nullptr);
    chara->combo.avoidCancel = 1;
    Frames(1);
    ASSERT_NE(battle->GetCmdInfo(avoid), nullptr);
    EXPECT_EQ(battle->GetCmdInfo(avoid)->state, vesk::kBtlCmdRunning);
    EXPECT_EQ(battle->GetChara(charaHandle)->lastCmd, avoid);
    const vesk::BTL_CMD_INFO* cut = battle->GetCmdInfo(attack);
    EXPECT_TRUE(cut == nullptr || cut->endRequested != 0);
    Frames(1);
    EXPECT_EQ(battle->GetCmdInfo(attack), nullptr);
    plat::input::SetKeyDown(' ', false);

    input.SetActionBits(bits);
    battle->m_cmdList.EndCmdsOfChara(charaHandle, 0);
    for (int i = 0; i < 300 && action->GetAttackPhaseClass() != 0; ++i) Frames(1);
    Frames(1);
    if (vesk::BtlCharaWork* own = battle->GetChara(charaHandle)) {
        own->combo = vesk::BTL_CMD_COMBO{};
        own->sideFlags = savedSide;
        own->charaHandle = savedChara;
    }
    // The leader's own set back, with no action of the test's set left playing.
    if (savedSet != nullptr) {
        action->SetActCfg(savedSet);
        savedSet->DecRef();
    }
    action->ResetCharaActionState();
    Frames(1);
    data->charaStatus.UnequipCharaWeaponSet(hero, 0, 0, false);
    data->inventoryStatus.RemoveItem(sword, 1);
    if (added != 0) battle->DeleteChara(added);
    phase.m_currentMap = savedMap;
    phase.m_previousMap = savedPrevious;
    LeaveTestHero(hero);
    world->GetSceneState().shipRiding = shipRiding;
    Frames(1);
    EXPECT_EQ(set->GetRefCount(), 0u);
    set->Release();
}

// Makes a plain effect object for the bullet test's effect and hands every other request on.
class BulletEffectMaker final : public IEffectController {
public:
    explicit BulletEffectMaker(IEffectController* real) : m_real(real) {}
    CEffectObjComponent* CreateEffect(const EFFECT_PLAY_PARAM& request) override {
        if (request.effectId == "frames_bullet_launch"_h) {
            ++launches;
            launchPos = request.position;
        }
        if (request.effectId != "frames_bullet_eff"_h) return m_real->CreateEffect(request);
        CObject* object = CreateObjectInArea<CObject>(7, "frames_bullet_eff", nullptr, 0);
        if (object == nullptr) return nullptr;
        object->SetLocalPos(request.position);
        if (withHitSphere) {
            // One sphere in the "cmn_hit" set, not bound to a node: its hit volume.
            auto* collection = dynamic_cast<vesk::CColCollection*>(object->FindProperty("CColCollection"_h, true));
            if (collection != nullptr) {
                vesk::COL_GROUP_INFO& set = collection->m_aColGroup[0];
                set.groupNameCrc = hash32("cmn_hit"_h);
                vesk::COL_PART_INFO& part = collection->m_ColPartInfo[0];
                part.partNameCrc = hash32("frames_ball"_h);
                part.shapeType = vesk::kColSphere;
                part.params[0] = 0.5f;
                set.partNameCrc[0] = {hash32("frames_ball"_h), 0};
                collection->SetUp();
            }
        }
        ++made;
        lastObject = object->GetSearchHandle();
        return static_cast<CEffectObjComponent*>(object->FindProperty("CEffectObjComponent"_h, true));
    }
    CObject* GetEffectObject(uint32_t handle) override { return m_real->GetEffectObject(handle); }
    CEffectObjComponent* GetEffectComponent(uint32_t handle) override { return m_real->GetEffectComponent(handle); }
    CResEffectBase* FindEffectResource(uint32_t id) override { return m_real->FindEffectResource(id); }
    void Update(float t) override { m_real->Update(t); }
    void UpdateResources(float t) override { m_real->UpdateResources(t); }
    void SetFadeOut(uint32_t handle, float seconds) override { m_real->SetFadeOut(handle, seconds); }
    uint32_t made = 0;
    uint32_t lastObject = 0;
    bool withHitSphere = false;
    uint32_t launches = 0;  // start effects asked for, and where the last one was
    TVector3 launchPos{0.0f, 0.0f, 0.0f};

private:
    IEffectController* m_real;
};

// A running command whose effect definition names a shot bullet fires it in the battle frames:
// the bullet's effect object starts at the shooter with its start effect, carries the command's
// hit parameters, flies along the shooter's facing by its speed each frame, and goes once its
// lifetime is out.
TEST_F(BattleCommandFrames, ACommandsShotBulletFliesInTheBattleFramesAndGoesAtTheEndOfItsLifetime) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(battle, nullptr);
    vesk::CharaHandle hero;
    uint8_t shipRiding = 0;
    vesk::MapObject* leader = LeadWithTestHero(&hero, &shipRiding);
    ASSERT_NE(leader, nullptr);
    Frames(2);
    leader = vesk::FindControlledMember(*world);
    ASSERT_NE(leader, nullptr);
    uint32_t added = 0;
    const vesk::BtlCharaWork* chara = battle->FindCharaByObject(leader->handle);
    if (chara == nullptr) {
        added = battle->AddEnemyChara(leader->handle, 0);
        chara = battle->GetChara(added);
    }
    ASSERT_NE(chara, nullptr);
    const uint32_t attacker = chara->inUse;
    const uint32_t target = battle->AddEnemyChara(0, 0);
    ASSERT_NE(target, 0u);

    BulletEffectMaker effects(GetEffectController());
    EffectControllerScope scope(&effects);
    vesk::CmdEffBulletInfo bullet{};
    bullet.id = "frames_bullet"_h;
    bullet.value3 = static_cast<int32_t>("frames_bullet_eff"_h);
    bullet.value8 = static_cast<int32_t>("Shot"_h);
    bullet.floats9to16[0] = 0.5f;  // lifetime
    bullet.floats9to16[1] = 6.0f;  // speed
    bullet.floats9to16[3] = 6.0f;  // max speed
    bullet.flagBits = 0x6;  // through the level geometry: the flight alone is watched here
    bullet.ints[vesk::kCmdBulletStartEffect] = static_cast<int32_t>("frames_bullet_launch"_h);
    vesk::CmdEffDefineInfo define{};
    define.id = "frames_bullet_cmd"_h;
    define.bullet = &bullet;

    vesk::BtlCmdRequest request;
    vesk::InitBtlCmdRequest(request);
    request.actor = attacker;
    request.cmdId = "frames_bullet_cmd"_h;
    request.target = vesk::BtlCmdTarget{1, target, 0, 0};
    uint32_t handle = 0;
    ASSERT_TRUE(battle->CheckCmdRequest(&handle, request));
    Frames(1);
    vesk::BTL_CMD_INFO* cmd = battle->GetCmdInfo(handle);
    ASSERT_NE(cmd, nullptr);
    ASSERT_EQ(cmd->state, vesk::kBtlCmdRunning);
    cmd->effectDefine = &define;  // the sample data has no command effect that fires a bullet
    Frames(1);
    EXPECT_EQ(effects.made, 1u);
    const uint32_t bulletObj = effects.lastObject;
    ASSERT_NE(bulletObj, 0u);
    // The command may already have ended (its owner takes no attack steps here); the bullet flies on.
    if (const vesk::BTL_CMD_INFO* now = battle->GetCmdInfo(handle)) { EXPECT_EQ(now->bulletObj, bulletObj); }
    CObject* object = FindObjectBySearchHandle(bulletObj);
    ASSERT_NE(object, nullptr);
    auto* param = static_cast<vesk::CBattleCmdEffParam*>(object->FindProperty("CBattleCmdEffParam"_h));
    ASSERT_NE(param, nullptr);
    EXPECT_EQ(param->m_cmdId, "frames_bullet_cmd"_h);
    EXPECT_EQ(param->m_owner, attacker);
    vesk::CCmdBulletComponent* component = vesk::FindCmdBulletComponent(object);
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->m_ownPoint.charaHandle, leader->handle);
    const TVector3 start = object->GetLocalPos();
    // The start effect played once, where the bullet set out.
    EXPECT_EQ(effects.launches, 1u);
    EXPECT_NEAR(effects.launchPos.x, start.x, 1e-4f);
    EXPECT_NEAR(effects.launchPos.z, start.z, 1e-4f);
    Frames(3);
    object = FindObjectBySearchHandle(bulletObj);
    ASSERT_NE(object, nullptr);
    const TVector3 now = object->GetLocalPos();
    const float dx = now.x - start.x, dy = now.y - start.y, dz = now.z - start.z;
    const float flown = std::sqrt(dx * dx + dy * dy + dz * dz);
    EXPECT_GT(flown, 0.1f);
    EXPECT_LE(flown, 6.0f * component->m_elapsed + 1e-4f);
    EXPECT_GT(component->m_elapsed, 0.0f);
    for (int i = 0; i < 120 && FindObjectBySearchHandle(bulletObj) != nullptr; ++i) Frames(1);
    EXPECT_EQ(FindObjectBySearchHandle(bulletObj), nullptr);  // out of time: the bullet went

    battle->DeleteChara(target);
    if (added != 0) battle->DeleteChara(added);
    LeaveTestHero(hero);
    world->GetSceneState().shipRiding = shipRiding;
    Frames(1);
}

// A command's bullet strikes through the command object list: its effect object's hit sphere
// becomes a hit object of the command with the command's block, the target that the sphere touches
// takes the command's damage, the contact tells the bullet it hit, and the bullet and its effect
// object go.
TEST_F(BattleCommandFrames, ACommandsBulletStrikesATargetThroughItsHitObjectAndGoes) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(battle, nullptr);
    ASSERT_TRUE(battle->m_colList.IsCreated());
    vesk::CBtlCharaDataTable* table = vesk::GetBtlCharaDataTable();
    ASSERT_NE(table, nullptr);
    const vesk::BtlSteffLookupFn previousLookup = vesk::SetBtlSteffLookup(&FramesTestSteffLookup);
    vesk::GetBattleGlobalParam().damageRandomPercent = 0;
    const auto addFighter = [&](uint16_t slot, uint32_t side) {
        const uint32_t handle = battle->AddEnemyChara(0, 0);
        vesk::BtlCharaWork* work = battle->GetChara(handle);
        work->sideFlags = side;
        work->dataHandle = slot;
        vesk::BtlCharaData& data = table->m_slots[slot];
        data = vesk::BtlCharaData{};
        data.handle = vesk::SlotHandle{slot};
        data.maxHp = data.curHp = 1000;
        return handle;
    };
    const uint32_t attacker = addFighter(250, vesk::kBtlSideParty);
    const uint32_t target = addFighter(251, vesk::kBtlSideStandard);
    ASSERT_NE(attacker, 0u);
    ASSERT_NE(target, 0u);
    // The target's body where the bullet starts.
    vesk::HIT_COL_REGIST_INFO body;
    vesk::InitHitColRegistInfo(&body);
    body.ownerId = target;
    body.positionSource = vesk::kBtlColCharaBody;
    body.group = vesk::GetBtlCharaColGroup(vesk::kBtlSideStandard);
    body.shapeKind = vesk::kColSphere;
    body.params[0] = 1.0f;
    body.enable = 1;
    body.userWords[0] = target;
    uint32_t bodyKey = 0;
    ASSERT_NE(battle->m_colList.AddShapes(&bodyKey, &body, 1), 0u);

    BulletEffectMaker effects(GetEffectController());
    effects.withHitSphere = true;
    EffectControllerScope scope(&effects);
    vesk::CmdEffBulletInfo bullet{};
    bullet.id = "frames_bullet"_h;
    bullet.value3 = static_cast<int32_t>("frames_bullet_eff"_h);
    bullet.value8 = static_cast<int32_t>("Shot"_h);
    bullet.floats9to16[0] = 3.0f;  // lifetime
    bullet.floats9to16[1] = 0.5f;  // speed
    bullet.floats9to16[3] = 0.5f;  // max speed
    bullet.flagBits = 0x6;
    vesk::CmdEffDefineInfo define{};
    define.id = "frames_bullet_cmd"_h;
    define.bullet = &bullet;
    vesk::BtlCmdRecord record{};
    vesk::BtlCmdSteffRecord entry{};
    entry.steffId = 1000;
    entry.params[1].f = 1.0f;
    entry.params[1].type = 2;
    entry.byteValue = 3;  // enemies of the attacker

    // A running command of the attacker whose effect definition names the bullet.
    uint32_t slot = 200;
    while (slot < vesk::CBattleManager::kCmdCount && battle->m_cmds[slot].handle != 0) ++slot;
    ASSERT_LT(slot, vesk::CBattleManager::kCmdCount);
    vesk::BTL_CMD_INFO& cmd = battle->m_cmds[slot];
    cmd = vesk::BTL_CMD_INFO{};
    cmd.handle = 0x7A000000u | slot;
    cmd.cmdId = "frames_bullet_cmd"_h;
    cmd.owner = attacker;
    cmd.state = vesk::kBtlCmdRunning;
    cmd.effectDefine = &define;
    cmd.hitParam.cmd = &record;
    cmd.hitParam.steffs = &entry;
    cmd.hitParam.steffCount = 1;
    cmd.hitParam.physPower = 10;
    cmd.hitParam.level = 1;
    cmd.targets[0] = vesk::BTL_CMD_TARGET{target, 0, vesk::kHitTargetChara, 0};
    const uint32_t cmdHandle = cmd.handle;

    Frames(1);
    EXPECT_EQ(effects.made, 1u);
    const uint32_t bulletObj = effects.lastObject;
    ASSERT_NE(bulletObj, 0u);
    CObject* object = FindObjectBySearchHandle(bulletObj);
    ASSERT_NE(object, nullptr);
    auto* param = static_cast<vesk::CBattleCmdEffParam*>(object->FindProperty("CBattleCmdEffParam"_h));
    ASSERT_NE(param, nullptr);
    const vesk::BTL_CMD_OBJ* hitObject = vesk::GetCmdObj(*battle, param->m_eventObjs[0]);
    ASSERT_NE(hitObject, nullptr);  // the bullet's hit sphere, as the command's hit object
    EXPECT_EQ(hitObject->owner, attacker);
    EXPECT_EQ(hitObject->cmdId, "frames_bullet_cmd"_h);
    for (int i = 0; i < 30 && table->m_slots[251].curHp == 1000u; ++i) Frames(1);
    const uint32_t hp = table->m_slots[251].curHp;
    // The sample data's battle tuning weighs the attack power 3 times: 10 x 3 - 0.65 = 29.35, or
    // half as much again for a critical blow.
    EXPECT_TRUE(hp == 1000u - 29u || hp == 1000u - 43u) << hp;
    EXPECT_EQ(battle->GetChara(target)->lastAttacker, attacker);
    Frames(2);
    EXPECT_EQ(FindObjectBySearchHandle(bulletObj), nullptr);  // the hit ended it: the bullet went

    if (battle->GetCmdInfo(cmdHandle) != nullptr) battle->m_cmdList.DeleteCmd(cmdHandle);
    battle->m_colList.Remove(bodyKey);
    battle->DeleteChara(target);
    battle->DeleteChara(attacker);
    table->m_slots[250] = vesk::BtlCharaData{};
    table->m_slots[251] = vesk::BtlCharaData{};
    vesk::SetBattleGlobalParamDefaults();
    vesk::SetBtlSteffLookup(previousLookup);
    Frames(1);
}

// A command's reflector bullet gives the field world a collision area for as long as it lives: it
// rises in the battle frames from where it was made and, once its lifetime is out, goes and takes
// its area entry with it.
TEST_F(BattleCommandFrames, ACommandsReflectorHoldsAFieldAreaWhileItRisesAndGivesItUpAsItGoes) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(battle, nullptr);
    const uint32_t attacker = battle->AddEnemyChara(0, 0);
    ASSERT_NE(attacker, 0u);
    BulletEffectMaker effects(GetEffectController());
    effects.withHitSphere = true;  // its shapes make the area
    EffectControllerScope scope(&effects);
    vesk::CmdEffBulletInfo bullet{};
    bullet.id = "frames_bullet"_h;
    bullet.value3 = static_cast<int32_t>("frames_bullet_eff"_h);
    bullet.value8 = static_cast<int32_t>("ReflectBase"_h);
    bullet.floats9to16[0] = 1.0f;  // lifetime
    bullet.floats9to16[2] = 4.0f;  // rise acceleration
    bullet.floats9to16[3] = 10.0f;  // rise speed limit
    bullet.floats9to16[4] = 0.5f;  // rise height
    bullet.flagBits = 0x6;
    vesk::CmdEffDefineInfo define{};
    define.id = "frames_bullet_cmd"_h;
    define.bullet = &bullet;
    vesk::BtlCmdRecord record{};
    uint32_t slot = 200;
    while (slot < vesk::CBattleManager::kCmdCount && battle->m_cmds[slot].handle != 0) ++slot;
    ASSERT_LT(slot, vesk::CBattleManager::kCmdCount);
    vesk::BTL_CMD_INFO& cmd = battle->m_cmds[slot];
    cmd = vesk::BTL_CMD_INFO{};
    cmd.handle = 0x7B000000u | slot;
    cmd.cmdId = "frames_bullet_cmd"_h;
    cmd.owner = attacker;
    cmd.state = vesk::kBtlCmdRunning;
    cmd.effectDefine = &define;
    cmd.hitParam.cmd = &record;
    const uint32_t cmdHandle = cmd.handle;
    const uint32_t areasBefore = world->GetPartCollisions().Count();

    Frames(1);
    ASSERT_EQ(effects.made, 1u);
    const uint32_t bulletObj = effects.lastObject;
    CObject* object = FindObjectBySearchHandle(bulletObj);
    ASSERT_NE(object, nullptr);
    auto* reflector = dynamic_cast<vesk::CReflectBaseComponent*>(vesk::FindCmdBulletComponent(object));
    ASSERT_NE(reflector, nullptr);
    EXPECT_EQ(world->GetPartCollisions().Count(), areasBefore + 1);
    ASSERT_NE(world->GetPartCollisions().Find(reflector->m_areaHandle), nullptr);
    const float startY = object->GetLocalPos().y;
    Frames(10);
    object = FindObjectBySearchHandle(bulletObj);
    ASSERT_NE(object, nullptr);
    EXPECT_GT(object->GetLocalPos().y, startY);
    EXPECT_LE(object->GetLocalPos().y, startY + 0.5f + 1e-4f);
    for (int i = 0; i < 120 && FindObjectBySearchHandle(bulletObj) != nullptr; ++i) Frames(1);
    EXPECT_EQ(FindObjectBySearchHandle(bulletObj), nullptr);
    EXPECT_EQ(world->GetPartCollisions().Count(), areasBefore);

    if (battle->GetCmdInfo(cmdHandle) != nullptr) battle->m_cmdList.DeleteCmd(cmdHandle);
    battle->DeleteChara(attacker);
    Frames(1);
}

// A palette skill used in the battle frames: the request door lets it through, its costed start
// restarts the skill slot's cool-down, a second use is refused while the character upkeep counts
// the cool-down down, and once it has run out the skill is accepted again.
TEST_F(BattleCommandFrames, ASkillUsedInTheBattleFramesStartsItsCooldownAndIsRefusedUntilItEnds) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(battle, nullptr);
    vesk::CBtlCharaDataTable* table = vesk::GetBtlCharaDataTable();
    ASSERT_NE(table, nullptr);
    vesk::CharaHandle hero;
    uint8_t shipRiding = 0;
    vesk::MapObject* leader = LeadWithTestHero(&hero, &shipRiding);
    ASSERT_NE(leader, nullptr);
    Frames(2);
    leader = vesk::FindControlledMember(*world);
    ASSERT_NE(leader, nullptr);
    uint32_t added = 0;
    const vesk::BtlCharaWork* chara = battle->FindCharaByObject(leader->handle);
    if (chara == nullptr) {
        added = battle->AddEnemyChara(leader->handle, 0);
        chara = battle->GetChara(added);
    }
    ASSERT_NE(chara, nullptr);
    const uint32_t user = chara->inUse;
    const uint32_t savedSide = chara->sideFlags;
    const uint32_t savedData = chara->dataHandle;
    battle->GetChara(user)->sideFlags = vesk::kBtlSideParty | vesk::kBtlSideControlled;
    // The user's battle data: its own slot when it has one, else a spare one, with a skill in
    // palette slot 1 that cools down for half a second.
    uint32_t dataId = savedData;
    if (table->GetBtlCharaData(dataId) == nullptr) {
        dataId = 250;
        table->m_slots[250] = vesk::BtlCharaData{};
        table->m_slots[250].handle = vesk::SlotHandle{250};
        table->m_slots[250].maxHp = table->m_slots[250].curHp = 100;
        battle->GetChara(user)->dataHandle = 250;
    }
    vesk::BtlCharaData& data = *table->GetBtlCharaData(dataId);
    const vesk::BTL_SKILL_SLOT savedSlot = data.skill[1];
    const vesk::BTL_SKILL_STATE savedState = data.skillState[1];
    const uint32_t savedMaxMp = data.maxMp;
    const float savedMp = data.curMp;
    data.skill[1] = vesk::BTL_SKILL_SLOT{};
    data.skill[1].cmdId = "frames_skill"_h;
    data.skill[1].cooldown = 0.5f;
    data.skillState[1] = vesk::BTL_SKILL_STATE{};
    data.maxMp = 100;
    data.curMp = 100.0f;

    vesk::BtlCmdRequest request;
    vesk::InitBtlCmdRequest(request);
    request.actor = user;
    request.cmdId = "frames_skill"_h;
    request.slot = 1;
    request.ignoreCost = 1;
    uint32_t handle = 0;
    ASSERT_TRUE(battle->CheckCmdRequest(&handle, request));
    vesk::BTL_CMD_INFO* cmd = battle->GetCmdInfo(handle);
    ASSERT_NE(cmd, nullptr);
    // A shot with an attribute record: its start bears the cost.
    static vesk::BTL_HIT_ATTR attr;
    static vesk::BtlCmdRecord record{};
    cmd->hitParam.attr = &attr;
    cmd->hitParam.cmd = &record;
    cmd->hitParam.kinds.attackKind = 2;

    Frames(1);
    cmd = battle->GetCmdInfo(handle);
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->state, vesk::kBtlCmdRunning);
    EXPECT_GT(table->GetSkillCooldown(dataId, 1), 0.4f);
    uint32_t again = 77;
    EXPECT_FALSE(battle->CheckCmdRequest(&again, request));
    EXPECT_EQ(again, 0u);
    for (int i = 0; i < 120 && table->GetSkillCooldown(dataId, 1) > 0.0f; ++i) Frames(1);
    EXPECT_EQ(table->GetSkillCooldown(dataId, 1), 0.0f);
    battle->EndCmd(handle, 0);
    Frames(1);
    ASSERT_TRUE(battle->CheckCmdRequest(&again, request));
    EXPECT_NE(battle->GetCmdInfo(again), nullptr);
    battle->EndCmd(again, 0);
    Frames(1);

    data.skill[1] = savedSlot;
    data.skillState[1] = savedState;
    data.maxMp = savedMaxMp;
    data.curMp = savedMp;
    if (dataId == 250) table->m_slots[250] = vesk::BtlCharaData{};
    if (added != 0) {
        battle->DeleteChara(added);
    } else {
        battle->GetChara(user)->sideFlags = savedSide;
        battle->GetChara(user)->dataHandle = savedData;
    }
    LeaveTestHero(hero);
    world->GetSceneState().shipRiding = shipRiding;
    Frames(1);
}

// The hero's skill strike started in the battle frames loads, into its user's effect resource
// list, the effects of the command it turns into (its finishing blow, the strike's derived
// command in the sample battle command table), once however often it starts; and its learnt
// stronger variant replaces it once the hero holds the variant's points.
TEST_F(BattleCommandFrames, TheSkillStrikeListsItsFinishingBlowAndTurnsIntoItsLearntVariant) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    vesk::CBtlCharaDataTable* table = vesk::GetBtlCharaDataTable();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(battle, nullptr);
    ASSERT_NE(table, nullptr);
    vesk::CharaHandle hero;
    uint8_t shipRiding = 0;
    ASSERT_NE(LeadWithTestHero(&hero, &shipRiding), nullptr);
    Frames(2);
    vesk::MapObject* leader = vesk::FindControlledMember(*world);
    ASSERT_NE(leader, nullptr);
    uint32_t added = 0;
    const vesk::BtlCharaWork* chara = battle->FindCharaByObject(leader->handle);
    if (chara == nullptr) {
        added = battle->AddEnemyChara(leader->handle, 0);
        chara = battle->GetChara(added);
    }
    ASSERT_NE(chara, nullptr);
    const uint32_t user = chara->inUse;
    const uint32_t savedData = chara->dataHandle;
    uint32_t dataId = savedData;
    if (table->GetBtlCharaData(dataId) == nullptr) {
        dataId = 250;
        table->m_slots[250] = vesk::BtlCharaData{};
        table->m_slots[250].handle = vesk::SlotHandle{250};
        table->m_slots[250].maxHp = table->m_slots[250].curHp = 100;
        battle->GetChara(user)->dataHandle = 250;
    }
    vesk::BtlCharaData& data = *table->GetBtlCharaData(dataId);
    const vesk::BTL_RESOURCE_LIST savedList = data.resList;
    auto listed = [&data](uint32_t id) {
        return static_cast<uint32_t>(std::count(data.resList.ids, data.resList.ids + data.resList.count, id));
    };
    ASSERT_EQ(listed("ef_skill_strike_finish"_h), 0u);

    vesk::BtlCmdRequest request;
    vesk::InitBtlCmdRequest(request);
    request.actor = user;
    request.cmdId = "skill_strike"_h;
    request.ignoreCost = 1;
    for (int round = 0; round < 2; ++round) {
        uint32_t handle = 0;
        ASSERT_TRUE(battle->CheckCmdRequest(&handle, request));
        Frames(1);
        const vesk::BTL_CMD_INFO* cmd = battle->GetCmdInfo(handle);
        ASSERT_NE(cmd, nullptr);
        EXPECT_EQ(cmd->state, vesk::kBtlCmdRunning);
        EXPECT_EQ(listed("ef_skill_strike_finish"_h), 1u) << round;
        battle->EndCmd(handle, 0);
        Frames(1);
    }

    // Its stronger variant, once learnt (its flag) and with two points of skill category 0 held,
    // takes the strike's place at the request door; without the points the strike stays.
    const uint32_t learnt = "flg_skill_strike_plus"_h;
    vesk::SetGlobalBitFlag(&learnt, 1);
    ASSERT_TRUE(vesk::GetGlobalBitFlag(&learnt));
    for (const uint8_t points : {uint8_t{1}, uint8_t{2}}) {
        battle->GetChara(user)->skillPoints[0] = points;
        uint32_t handle = 0;
        ASSERT_TRUE(battle->CheckCmdRequest(&handle, request));
        Frames(1);
        const vesk::BTL_CMD_INFO* cmd = battle->GetCmdInfo(handle);
        ASSERT_NE(cmd, nullptr);
        EXPECT_EQ(cmd->cmdId, points == 2 ? "skill_strike_plus"_h : "skill_strike"_h) << int{points};
        battle->EndCmd(handle, 0);
        Frames(1);
    }
    battle->GetChara(user)->skillPoints[0] = 0;
    vesk::SetGlobalBitFlag(&learnt, 0);

    for (uint32_t i = savedList.count; i < data.resList.count; ++i) varo::ReleaseEffectResource(&data.resList.ids[i]);
    data.resList = savedList;
    if (dataId == 250) table->m_slots[250] = vesk::BtlCharaData{};
    if (added != 0) {
        battle->DeleteChara(added);
    } else {
        battle->GetChara(user)->dataHandle = savedData;
    }
    LeaveTestHero(hero);
    world->GetSceneState().shipRiding = shipRiding;
    Frames(1);
}

// A turret object made from the class data of "CAttachPlayerComponent" gets the component with
// its values applied: the chase camera takes the turret's parameter set. The frames run it: it
// takes its place (no special-attack camera holds it), counts its frames, moves toward its hover
// point and turns toward the camera's aim point. When the turret goes, the chase camera gets its
// own set back.
varo::PropertyClassLookupFn g_framesTurretPrevLookup = nullptr;

varo::CResProperty g_framesTurretCameraSet;

varo::CResProperty* FramesTurretCameraLookup(uint32_t classHash) {
    if (classHash == "CCameraCtrlChase_FunyaTurret"_h) return &g_framesTurretCameraSet;
    return g_framesTurretPrevLookup != nullptr ? g_framesTurretPrevLookup(classHash) : nullptr;
}

TEST_F(BattleCommandFrames, ATurretNamingTheAttachPlayerComponentHoversAndTurnsTowardTheAimInTheFrames) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    world->GetSceneState().shipRiding = 0;
    const vesk::CharaHandle hero = JoinTestHero();
    ASSERT_TRUE(hero);
    vesk::CGDDPartyStatus& party = vesk::GetGameDataContainer()->partyStatus;
    party.FindPartyMember(hero)->isLeader = true;
    party.FindPartyMember(hero)->isMain = true;
    vesk::SetupFieldParty(*world, false);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    vesk::MapObject* leader = vesk::FindControlledMember(*world);
    ASSERT_NE(leader, nullptr);
    for (int i = 0; i < 300 && vesk::GetModelObject(leader->model) == nullptr; ++i) Frames(1);
    ASSERT_NE(vesk::GetModelObject(leader->model), nullptr);
    vesk::MAP_OBJECT_DESC info;
    info.name = "frames_turret";
    info.modelHash = 102;
    info.flags = 0x7;
    info.kind = vesk::kMapObjectKindParty;
    info.group = vesk::kMapObjectWalkerGroup;
    info.flags0 = 0x01;  // no actions: the turret turns itself
    info.buildFlagsD = 0x10;
    vesk::MapObject* turret = objects.FindMapObjectByHandle(objects.CreateMapObject(info));
    ASSERT_NE(turret, nullptr);
    turret->modelFile[0] = '\0';
    turret->modelId = 102;
    turret->position = varo::AddVec3(leader->position, TVector3(3.0f, 0.0f, 0.0f));
    turret->loadState = vesk::kMapObjectLoadRequested;
    for (int i = 0; i < 600 && turret->loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
    CObject* model = vesk::GetModelObject(turret->model);
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(objects.FindMapObjectById(model->GetNameCrc()), turret);
    CComponent* chase = varo::FindCameraComponent("CCameraCtrlChase"_h);
    ASSERT_NE(chase, nullptr);
    varo::CResProperty* chaseOwnSet = chase->GetResProperty();
    g_framesTurretPrevLookup = varo::SetPropertyClassLookupHook(&FramesTurretCameraLookup);
    varo::CResProperty turretData;
    turretData.m_classHash = "CAttachPlayerComponent"_h;
    turretData.m_pRegistration = varo::FindClassRegistration("CAttachPlayerComponent"_h);
    auto* component = dynamic_cast<vesk::CAttachPlayerComponent*>(varo::CreateFromResProperty(model, 0, &turretData));
    varo::SetPropertyClassLookupHook(g_framesTurretPrevLookup);
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(vesk::AttachPlayerComponentPeek::HasSwitchedCamera(*component), 1);
    EXPECT_EQ(chase->GetResProperty(), &g_framesTurretCameraSet);
    EXPECT_EQ(vesk::FindAttachPlayerComponent(model), component);
    vesk::GetModelController()->PlayAnime(turret->model, "idle"_h, 0, 0.0f, 0, 0);
    const TVector3 start = model->GetLocalPos();
    Frames(40);
    EXPECT_GE(component->GetFrameCounter(), 30u);
    EXPECT_EQ(component->IsReady(), 1);
    EXPECT_FLOAT_EQ(vesk::AttachPlayerComponentPeek::GetStartDelay(*component), 0.0f);
    EXPECT_GT(varo::LengthVec3(varo::SubVec3(model->GetLocalPos(), start)), 0.01f);
    if (vesk::CCharaActParam* param = vesk::FindCharaActParam(model)) { EXPECT_EQ(param->m_offGroundRequest, 1); }
    // The aim point lies on the camera's line of sight; the yaw has caught up with it (the
    // position moves slowly, the turn fast).
    varo::CCamera* camera = varo::GetCurrentCamera();
    ASSERT_NE(camera, nullptr);
    const TVector3 eye = camera->GetGlobalPos();
    const TVector3 forward = varo::NormalizeVec3(varo::SubVec3(camera->GetGlobalRef(), eye));
    const TVector3 aim = component->GetAimPoint();
    const TVector3 sight = varo::SubVec3(aim, eye);
    EXPECT_GT(varo::DotVec3(sight, forward), 1.0f);
    // (The camera has moved on a little after the turret's phase of the last frame.)
    EXPECT_NEAR(varo::LengthVec3(varo::SubVec3(sight, varo::ScaleVec3(forward, varo::DotVec3(sight, forward)))),
                0.0f, 0.5f);
    const TVector3 here = model->GetLocalPos();
    const float yaw = std::atan2(aim.x - here.x, aim.z - here.z);
    EXPECT_NEAR(varo::WrapAnglePi(model->GetLocalRot().y - yaw), 0.0f, 0.1f);
    EXPECT_FLOAT_EQ(model->GetLocalRot().x, 0.0f);

    const vesk::MDL_HANDLE turretModel = turret->model;
    objects.DeleteMapObject(turret->handle);
    for (int i = 0; i < 60 && vesk::GetModelObject(turretModel) != nullptr; ++i) Frames(1);
    EXPECT_EQ(vesk::GetModelObject(turretModel), nullptr);
    EXPECT_EQ(chase->GetResProperty(), chaseOwnSet);
    LeaveTestHero(hero);
    Frames(2);
}

// A command effect event queued in the battle frames plays phase 6 of its definition from the
// character: the frame's event pass places the phase's effect above the character's object, as
// its position definition says, and asks the effect controller to play it.
TEST_F(BattleCommandFrames, ACommandEffectEventInTheBattleFramesPlaysItsPhaseEffectAtTheCharacter) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(battle, nullptr);
    vesk::CharaHandle hero;
    uint8_t shipRiding = 0;
    vesk::MapObject* leader = LeadWithTestHero(&hero, &shipRiding);
    ASSERT_NE(leader, nullptr);
    Frames(2);
    leader = vesk::FindControlledMember(*world);
    ASSERT_NE(leader, nullptr);
    uint32_t added = 0;
    const vesk::BtlCharaWork* chara = battle->FindCharaByObject(leader->handle);
    if (chara == nullptr) {
        added = battle->AddEnemyChara(leader->handle, 0);
        chara = battle->GetChara(added);
    }
    ASSERT_NE(chara, nullptr);
    const uint32_t charaHandle = chara->inUse;
    CObject* body = vesk::GetMapObjectEngineObject(leader->handle);
    ASSERT_NE(body, nullptr);

    // The definition: phase 6 plays "frames_cmd_fx_eff" on the character's object, 1.5 up.
    test::OwnerCmdEffectRecord record("frames_cmd_fx"_h, 6, "frames_cmd_fx_eff"_h, 1.5f);
    test::CmdEffectDefineLoan loan(&record.define, 1);
    ASSERT_TRUE(loan.IsLent());

    test::EffectRequestCounter effects(GetEffectController(), "frames_cmd_fx_eff"_h);
    IEffectController* previous = SetEffectController(&effects);
    ASSERT_TRUE(vesk::PostBtlEvent(*battle, vesk::kBtlEventCmdEffect, charaHandle, 0,
                                   vesk::BTL_EVENT_VALUE{"frames_cmd_fx"_h, kParamUInt, 1}));
    for (int i = 0; i < 5 && effects.requests == 0; ++i) Frames(1);
    SetEffectController(previous);
    EXPECT_EQ(effects.requests, 1u);
    const TVector3 at = vesk::CmdEffObjectPosition(body);
    EXPECT_NEAR(effects.last.position.x, at.x, 0.05f);
    EXPECT_NEAR(effects.last.position.y, at.y + 1.5f, 0.05f);
    EXPECT_NEAR(effects.last.position.z, at.z, 0.05f);
    EXPECT_EQ(battle->m_eventList.GetCount(), 0u);  // the event is done with

    if (added != 0) battle->DeleteChara(added);
    LeaveTestHero(hero);
    world->GetSceneState().shipRiding = shipRiding;
    Frames(1);
}

// The battle's set-up gives the command effect instances their table of 256, and the frames'
// instance pass steps them: a charge instance whose last effect was let go is freed in the next
// frame, while one with nothing let go stays.
TEST_F(BattleCommandFrames, TheFramesStepTheCommandEffectInstancesAndFreeFinishedOnes) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    ASSERT_NE(vesk::GetBattleManager(), nullptr);
    EXPECT_EQ(vesk::GetCmdEffectInstanceManager().m_capacity, vesk::kCmdEffInstanceMax);
    const uint32_t effects[3] = {0, 0, 0};
    const uint32_t handle = vesk::StartCmdEffectInstanceKind3(vesk::CMD_EFF_INSTANCE_START{}, effects, 0);
    ASSERT_NE(handle, 0u);
    Frames(1);
    ASSERT_NE(vesk::FindCmdEffectInstance(handle), nullptr);  // nothing let go yet
    vesk::FindCmdEffectInstance(handle)->released[2] = 1;
    Frames(2);
    EXPECT_EQ(vesk::FindCmdEffectInstance(handle), nullptr);
}

}  // namespace
}  // namespace varo
