// Hits of the field battle over the program's frames, on a field resting in free movement: contact
// and executed hits, damage, parts, flashes, defeats with their cameras and rewards, drops and
// steals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/time_scale_fade.h"
#include "engine/camera/camera.h"
#include "engine/camera/camera_list.h"
#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/foundation/seq/seq_context.h"
#include "engine/input/input_device_set.h"
#include "engine/input/pad.h"
#include "engine/light/light_data.h"
#include "engine/menu/resource_group.h"
#include "engine/object/component_lookup.h"
#include "engine/object/object.h"
#include "engine/object/object_inline.h"
#include "engine/object/property/param_value.h"
#include "engine/object/search_list.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/render/occlusion.h"
#include "game/battle/ai/btl_ai_config_list.h"
#include "game/battle/ai/btl_ai_move.h"
#include "game/battle/ai/btl_ai_records.h"
#include "game/battle/ai/btl_ai_routines.h"
#include "game/battle/battle_manager.h"
#include "game/battle/battle_pickup_camera.h"
#include "game/battle/btl_events.h"
#include "game/battle/btl_services.h"
#include "game/battle/btl_services_miasma.h"
#include "game/battle/btl_trigger.h"
#include "game/battle/command_hooks.h"
#include "game/battle/commands/battle_cmd_obj.h"
#include "game/battle/commands/battle_player_orders.h"
#include "game/battle/commands/btl_cmd_list.h"
#include "game/battle/commands/btl_cmd_queries.h"
#include "game/battle/commands/cmd_obj_contact.h"
#include "game/battle/enemies/btl_defeat_drops.h"
#include "game/battle/enemies/btl_steal.h"
#include "game/battle/enemies/btl_summons.h"
#include "game/battle/enemies/drop_items.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/battle/fighters/btl_chara_life.h"
#include "game/battle/fighters/btl_chara_setup.h"
#include "game/battle/fighters/btl_chara_slots.h"
#include "game/battle/fighters/btl_status_effects.h"
#include "game/battle/hits/btl_damage.h"
#include "game/battle/hits/btl_fp_modes.h"
#include "game/battle/hits/btl_hit_effect.h"
#include "game/battle/hits/btl_spawn_on_hit.h"
#include "game/chara/action/chara_action.h"
#include "game/chara/chara_param.h"
#include "game/chara/mapobject/map_object_build.h"
#include "game/collision/col_info.h"
#include "game/command/sequence/seq_command_handlers.h"
#include "game/command/sequence/seq_command_tables.h"
#include "game/data/battle/act_cfg.h"
#include "game/data/battle/battle_add_status.h"
#include "game/data/battle/battle_ai_table.h"
#include "game/data/battle/battle_cmd.h"
#include "game/data/battle/battle_cmd_expansion.h"
#include "game/data/battle/battle_global_param.h"
#include "game/data/battle/battle_trigger.h"
#include "game/data/battle/cmd_eff_config.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/effects/eff_chr_always_config.h"
#include "game/data/effects/effect_define_config.h"
#include "game/data/effects/effect_status_config.h"
#include "game/data/events/event_condition.h"
#include "game/data/game_data_root.h"
#include "game/data/game_system_global_param.h"
#include "game/data/items/item_config.h"
#include "game/data/maps/footing_config.h"
#include "game/data/maps/map_config.h"
#include "game/effect/chr_always_eff.h"
#include "game/effect/put_ground_component.h"
#include "game/effect/status_eff_component.h"
#include "game/event/condition_services.h"
#include "game/event/event_controller.h"
#include "game/field/hud/world_hud.h"
#include "game/field/party/field_party_setup.h"
#include "game/field/world_camera.h"
#include "game/input/pad_vibration.h"
#include "game/map/arrangement/map_object_properties.h"
#include "game/map/compass_guides.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "game/menu/battle/battle_hud_menus.h"
#include "game/menu/hud/field_hud_menus.h"
#include "game/menu/menu_access.h"
#include "game/menu/windows/announce_log.h"
#include "game/model/model_controller.h"
#include "game/object/property_values.h"
#include "game/save/access/item_grants.h"
#include "game/save/access/item_queries.h"
#include "game/save/access/play_counters.h"
#include "game/save/game_data_container.h"
#include "game/save/party/party_status.h"
#include "game/save/play_data.h"
#include "game/scene/field/field_hand_over_states.h"
#include "game/scene/field/field_steps.h"
#include "game/scene/scene_manager.h"
#include "game/scene/scenes/scene_battle.h"
#include "game/scene/scenes/scene_rpg.h"
#include "game/sound/game_sound_manager.h"
#include "game/system/game_system_registry.h"
#include "game/timer/timer_list.h"
#include "game/world/game_world.h"
#include "game/world/map/map_entry_table.h"
#include "game/world/map/map_queries.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_lists.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/party/field_party.h"
#include "game/world/party/player_control.h"
#include "game/world/scene_state_trg.h"
#include "tests/main/battle/battle_frames.h"
#include "tests/support/always_effect_recorder.h"
#include "tests/support/cmd_effect_loan.h"
#include "tests/support/condition_assembler.h"
#include "tests/support/held_act_set.h"
#include "tests/support/hero_ai_settings.h"
#include "tests/support/item_table_loan.h"
#include "tests/support/peek/game/battle/enemies/drop_items_peek.h"
#include "tests/support/peek/game/chara/action/chara_action_peek.h"
#include "tests/support/program_fixture.h"
#include "tests/support/road_trace_capture.h"
#include "tools/cfgwriter/writer.h"

namespace varo {
namespace {

using varo::operator""_h;
using test::BattleFrames;
using test::DamageSteffOnEnemies;
using test::ResetDuelSlots;

// The battle's delayed shots run on its timers through the program's frames: a defeat shot's
// timer fires after its delay and slows the field world, one cancelled before it is due never
// does. A pick-up falls where a battle character's field object stands, only of the two kinds
// the battle drops that way.
TEST_F(BattleFrames, TheBattleTimersPlayTheDefeatSlowMotionAndDropsFallAtABattleCharacter) {
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(battle, nullptr);
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    TimeScaleFade& fade = world->GetTimeScaleFade();
    InitTimeScale(1.0f);
    vesk::TimerList& timers = battle->GetTimers();
    ASSERT_NE(vesk::StartPickUpCameraTimer(*battle, "frames_defeat"_h), vesk::kInvalidTimerHandle);
    for (int i = 0; i < 120 && timers.CountById("PickUpCameraTimer"_h) != 0; ++i) Frames(1);
    EXPECT_EQ(timers.CountById("PickUpCameraTimer"_h), 0u);
    EXPECT_NEAR(fade.GetValue(), 0.1f, 1e-4f);

    InitTimeScale(1.0f);
    ASSERT_NE(vesk::StartPickUpCameraTimer(*battle, "frames_defeat"_h), vesk::kInvalidTimerHandle);
    Frames(1);
    vesk::EndPickUpCamera(battle, 0);
    Frames(30);
    EXPECT_EQ(timers.CountById("PickUpCameraTimer"_h), 0u);
    EXPECT_FLOAT_EQ(fade.GetValue(), 1.0f);

    const vesk::MapObject* player = world->GetMapObjects().FindMapObjectByHandle(world->GetPlayerHandle());
    ASSERT_NE(player, nullptr);
    vesk::CDropItemManager* drops = vesk::GetDropItemManager();
    ASSERT_NE(drops, nullptr);
    const uint32_t chara = battle->AddEnemyChara(player->handle, 0);
    ASSERT_NE(chara, 0u);
    const int32_t balls = drops->GetDropCountOfKind(vesk::DROP_KIND_NICE_BALL);
    ASSERT_TRUE(battle->DropAtChara(chara, vesk::DROP_KIND_NICE_BALL));
    EXPECT_EQ(drops->GetDropCountOfKind(vesk::DROP_KIND_NICE_BALL), balls + 1);
    const vesk::DROP_ITEM_OBJECT* drop =
        drops->FindDrop(vesk::DropItemManagerPeek::GetSerialCounter(*drops) - 1);
    ASSERT_NE(drop, nullptr);
    EXPECT_EQ(drop->kind, vesk::DROP_KIND_NICE_BALL);
    EXPECT_FLOAT_EQ(drop->lifetime, vesk::GetBattleGlobalParam().niceBallLifeTime);
    const int32_t souls = drops->GetDropCountOfKind(vesk::DROP_KIND_SOUL);
    EXPECT_FALSE(battle->DropAtChara(chara, vesk::DROP_KIND_SOUL));
    EXPECT_EQ(drops->GetDropCountOfKind(vesk::DROP_KIND_SOUL), souls);
    ASSERT_TRUE(battle->DeleteChara(chara));
    EXPECT_FALSE(battle->DropAtChara(chara, vesk::DROP_KIND_PINK_SOUL));  // a stale handle
    drops->ClearAll(false);
    Frames(1);
}

// A bullet that ends with the ball callback leaves its nice balls above it on the field, through
// the field's drop manager; the item callback after a wall hit with no wall item drops nothing.
TEST_F(BattleFrames, ABulletsDropCallbacksLeaveItsNiceBallsOnTheField) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CDropItemManager* drops = vesk::GetDropItemManager();
    ASSERT_NE(drops, nullptr);
    CObject* bullet = CreateObjectInArea<CObject>(7, "frames_callback_bullet", nullptr, 0);
    ASSERT_NE(bullet, nullptr);
    bullet->SetLocalPos(TVector3(1.0f, 0.0f, 1.0f));
    ParamValue a[2] = {ParamValue::UInt(0), ParamValue::UInt(0)};
    ParamValue b[4] = {ParamValue::Int(3), ParamValue::Float(0.5f), ParamValue::Int(0), ParamValue::Int(0)};
    ParamValue lists[3] = {ParamValue::Values(a, 2), ParamValue::Values(b, 4), ParamValue::Int(0)};
    ParamValue* args[3] = {&lists[0], &lists[1], &lists[2]};
    const int32_t balls = drops->GetDropCountOfKind(vesk::DROP_KIND_NICE_BALL);
    const vesk::CommandHookFn ballCallback = vesk::FindCmdCallback("CB_FunyaBallCreate"_h);
    ASSERT_NE(ballCallback, nullptr);
    ASSERT_TRUE(ballCallback(bullet, args, 3));
    EXPECT_EQ(drops->GetDropCountOfKind(vesk::DROP_KIND_NICE_BALL), balls + 3);
    const vesk::DROP_ITEM_OBJECT* drop =
        drops->FindDrop(vesk::DropItemManagerPeek::GetSerialCounter(*drops) - 1);
    ASSERT_NE(drop, nullptr);
    EXPECT_FLOAT_EQ(drop->lifetime, vesk::GetBattleGlobalParam().niceBallLifeTime);
    EXPECT_FLOAT_EQ(drop->position.y, 0.5f);

    const uint32_t serial = vesk::DropItemManagerPeek::GetSerialCounter(*drops);
    b[0] = ParamValue::UInt(0);  // nothing for a wall hit
    b[1] = ParamValue::UInt("frames_other_item"_h);
    lists[2] = ParamValue::Int(1);
    ASSERT_TRUE(vesk::FindCmdCallback("CB_ChangeOutMotoinOrCreate"_h)(bullet, args, 3));
    EXPECT_EQ(vesk::DropItemManagerPeek::GetSerialCounter(*drops), serial);
    drops->ClearAll(false);
    bullet->RequestDelete();
    Frames(1);
}

// The trance test's enemy has one part set of two shapes, the second 2 units along x.
uint32_t FramesTranceArmSet(const vesk::MapObject& object, uint32_t setId, vesk::BTL_CHARA_COL_SHAPE* out,
                            uint32_t capacity) {
    using varo::operator""_h;
    if (setId != "frames_trance_arm"_h || capacity < 2) return 0;
    for (uint32_t i = 0; i < 2; ++i) {
        out[i] = vesk::BTL_CHARA_COL_SHAPE{};
        out[i].transform.m[0][3] = object.position.x + 2.0f * static_cast<float>(i);
        out[i].transform.m[1][3] = object.position.y + 1.0f;
        out[i].transform.m[2][3] = object.position.z;
        out[i].kind = vesk::kColSphere;
    }
    return 2;
}

// A hit character with a trance-mode item drops it through the field's drop manager when the
// rule's chance allows: a chance of 0 never drops, 100 always, one item only, and never while
// another drop lies on the field.
TEST_F(BattleFrames, AStruckCharacterDropsItsTranceModeItemOnceByTheRulesChance) {
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(battle, nullptr);
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    const vesk::MapObject* player = world->GetMapObjects().FindMapObjectByHandle(world->GetPlayerHandle());
    ASSERT_NE(player, nullptr);
    vesk::CDropItemManager* drops = vesk::GetDropItemManager();
    ASSERT_NE(drops, nullptr);
    drops->ClearAll(false);
    const uint32_t chara = battle->AddEnemyChara(player->handle, 0);
    ASSERT_NE(chara, 0u);
    battle->GetChara(chara)->tranceItemCount = 1;
    vesk::BTL_DAMAGE_RESULT result;
    vesk::BTL_TRIGGER_EVENT event;
    event.kind = vesk::kBtlTriggerEventHit;
    event.targetId = chara;
    event.targetKind = vesk::kHitTargetChara;
    event.result = &result;
    vesk::BTL_TRIGGER_CONTEXT context;
    context.manager = battle;
    context.event = &event;
    vesk::BtlTriggerCall call{};
    call.argCount = 1;
    call.args[0] = ParamValue::Int(0);
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(vesk::DropTranceModeItem(&context, &call));
    EXPECT_EQ(drops->GetDrops().GetCount(), 0u);
    EXPECT_EQ(battle->GetChara(chara)->tranceItemCount, 1);

    call.args[0] = ParamValue::Int(100);
    EXPECT_TRUE(vesk::DropTranceModeItem(&context, &call));
    EXPECT_EQ(battle->GetChara(chara)->tranceItemCount, 0);
    ASSERT_EQ(drops->GetDrops().GetCount(), 1u);
    const vesk::DROP_ITEM_OBJECT* drop =
        drops->FindDrop(vesk::DropItemManagerPeek::GetSerialCounter(*drops) - 1);
    ASSERT_NE(drop, nullptr);
    int32_t kind = vesk::DROP_KIND_NONE, value = 0;
    uint32_t itemId = 0;
    vesk::ClassifyDropItem(&kind, &itemId, &value, "btl0008"_h, 1);
    EXPECT_EQ(drop->kind, kind);
    EXPECT_EQ(drop->itemId, itemId);
    EXPECT_TRUE(vesk::DropTranceModeItem(&context, &call));  // none left
    battle->GetChara(chara)->tranceItemCount = 1;
    EXPECT_TRUE(vesk::DropTranceModeItem(&context, &call));  // a drop lies on the field
    EXPECT_EQ(drops->GetDrops().GetCount(), 1u);
    EXPECT_EQ(battle->GetChara(chara)->tranceItemCount, 1);
    event.targetId = 0x10000 | 190;
    EXPECT_FALSE(vesk::DropTranceModeItem(&context, &call));  // no such character
    event.kind = vesk::kBtlTriggerEventOther;
    EXPECT_TRUE(vesk::DropTranceModeItem(&context, &call));

    // A hit on a part drops from the touched shape of the part's set; a shape or set the
    // character lacks is a broken event and drops nothing.
    const vesk::BtlCharaColSetFn source = vesk::SetBtlCharaColSetSource(&FramesTranceArmSet);
    drops->ClearAll(false);
    event.kind = vesk::kBtlTriggerEventHit;
    event.targetId = chara;
    event.partId = "frames_trance_arm"_h;
    event.shapeIndex = 2;
    EXPECT_FALSE(vesk::DropTranceModeItem(&context, &call));
    event.partId = "frames_trance_leg"_h;
    event.shapeIndex = 1;
    EXPECT_FALSE(vesk::DropTranceModeItem(&context, &call));
    EXPECT_EQ(drops->GetDrops().GetCount(), 0u);
    event.partId = "frames_trance_arm"_h;
    EXPECT_TRUE(vesk::DropTranceModeItem(&context, &call));
    vesk::SetBtlCharaColSetSource(source);
    EXPECT_EQ(battle->GetChara(chara)->tranceItemCount, 0);
    const vesk::DROP_ITEM_OBJECT* fromShape =
        drops->FindDrop(vesk::DropItemManagerPeek::GetSerialCounter(*drops) - 1);
    ASSERT_NE(fromShape, nullptr);
    EXPECT_FLOAT_EQ(fromShape->spawnPosition.x, player->position.x + 2.0f);
    EXPECT_FLOAT_EQ(fromShape->spawnPosition.y, player->position.y + 1.0f);

    ASSERT_TRUE(battle->DeleteChara(chara));
    drops->ClearAll(false);
    Frames(1);
}

// A command object's shape touching a battle character's body in the battle collision list: the
// field's battle frames turn the contact into a hit range, the range into an executed hit, and
// hand that hit to the manager's on-hit callback, once for a property that allows one hit.
struct FramesHitLog {
    static inline std::vector<vesk::BTL_HIT_INFO_EXE> hits;
    static void OnHit(vesk::BTL_HIT_INFO_EXE hit, vesk::CBattleManager*) { hits.push_back(hit); }
};

TEST_F(BattleFrames, ACommandObjectTouchingABattleCharacterDeliversAHitThroughTheBattleFrames) {
    ASSERT_NE(EnterField(), nullptr);
    auto battle = std::make_unique<vesk::CBattleManager>();
    ASSERT_TRUE(battle->CreateLists(7));
    vesk::CBattleManager* previous = vesk::SetBattleManager(battle.get());
    FramesHitLog::hits.clear();
    battle->m_hitManager.m_onHit = &FramesHitLog::OnHit;
    const uint32_t enemy = battle->AddEnemyChara(0, 1);
    ASSERT_NE(enemy, 0u);
    vesk::HIT_COL_REGIST_INFO body;
    vesk::InitHitColRegistInfo(&body);
    body.ownerId = enemy;
    body.positionSource = vesk::kBtlColCharaBody;
    body.group = 0x20;
    body.shapeKind = vesk::kColSphere;
    body.params[0] = 1.0f;
    body.enable = 1;
    body.userWords[0] = enemy;
    ASSERT_NE(battle->m_colList.AddShapes(nullptr, &body, 1), 0u);

    vesk::BTL_HIT_PROPERTY once;
    once.maxHits = 1;
    vesk::BTL_CMD_OBJ_REQ request;
    vesk::InitBtlCmdObjReq(request);
    request.key = "framesSwing"_h;
    request.owner = 0x99;
    request.mask = vesk::kCmdObjMaskEnemySide;
    request.active = 1;
    request.hitParam.property = &once;
    request.shapes[0].x = 1.5f;
    request.shapes[0].kind = vesk::kColSphere;
    request.shapes[0].size[0] = 1.0f;
    request.shapeCount = 1;
    vesk::BTL_CMD_OBJ* swing = vesk::SpawnBtlCmdObj(*battle, request);
    ASSERT_NE(swing, nullptr);
    Frames(10);
    ASSERT_EQ(FramesHitLog::hits.size(), 1u);
    EXPECT_EQ(FramesHitLog::hits[0].targetId, enemy);
    EXPECT_EQ(FramesHitLog::hits[0].targetKind, vesk::kHitTargetChara);
    EXPECT_EQ(FramesHitLog::hits[0].attacker, 0x99u);
    EXPECT_EQ(FramesHitLog::hits[0].attackerKey, "framesSwing"_h);
    EXPECT_EQ(swing->ending, 1);
    vesk::SetBattleManager(previous);
}

TEST_F(BattleFrames, AnExecutedHitInTheBattleFrameLowersTheTargetsHpByItsDamage) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CBtlCharaDataTable* table = vesk::GetBtlCharaDataTable();
    ASSERT_NE(table, nullptr);
    auto battle = std::make_unique<vesk::CBattleManager>();
    ASSERT_TRUE(battle->CreateLists(7));
    vesk::CBattleManager* previous = vesk::SetBattleManager(battle.get());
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
        data.maxHp = 1000;
        data.curHp = 1000;
        return handle;
    };
    const uint32_t attacker = addFighter(250, vesk::kBtlSideParty);
    const uint32_t target = addFighter(251, vesk::kBtlSideStandard);
    // The target stands on the field with an action controller, which is handed the reaction.
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::MAP_OBJECT_DESC info;
    info.name = "frames_struck_enemy";
    const uint32_t object = world->GetMapObjects().CreateMapObject(info);
    vesk::MapObject* body = world->GetMapObjects().FindMapObjectByHandle(object);
    ASSERT_NE(body, nullptr);
    vesk::CCharaAction action;
    body->components.action = &action;
    battle->GetChara(target)->objectHandle = object;
    const vesk::BtlCmdSteffRecord entry = DamageSteffOnEnemies();
    vesk::BTL_HIT_INFO hit;
    hit.hitParam.steffs = &entry;
    hit.hitParam.steffCount = 1;
    hit.hitParam.physPower = 10;
    hit.hitParam.level = 1;  // the target's level: no level factor
    hit.attacker = attacker;
    hit.targetId = target;
    hit.targetKind = vesk::kHitTargetChara;
    ASSERT_TRUE(battle->m_hitManager.RegisterBtlHit(hit));
    Frames(3);
    const uint32_t hp = table->m_slots[251].curHp;
    // The sample data's battle tuning weighs the attack power 3 times: 10 x 3 - 0.65 = 29.35, or
    // half as much again for a critical blow.
    EXPECT_TRUE(hp == 1000u - 29u || hp == 1000u - 43u) << hp;
    EXPECT_EQ(battle->GetChara(target)->lastAttacker, attacker);
    ASSERT_EQ(vesk::CharaActionPeek::GetHitReactionCount(action), 1u)
        << "the blow's reaction reaches the target's action";
    EXPECT_EQ(action.GetHitReaction(0)->reactionKind, 1);
    EXPECT_EQ(action.GetHitReaction(0)->fatal, 0);
    EXPECT_EQ(battle->m_reactionQueues[target & 0xFFFFu].count, 0u);
    Frames(2);  // the hit executed once
    EXPECT_EQ(table->m_slots[251].curHp, hp);
    EXPECT_EQ(vesk::CharaActionPeek::GetHitReactionCount(action), 1u);
    body->components.action = nullptr;
    battle->GetChara(target)->objectHandle = 0;
    world->GetMapObjects().DeleteMapObject(object);
    table->m_slots[250] = vesk::BtlCharaData{};
    table->m_slots[251] = vesk::BtlCharaData{};
    vesk::SetBattleGlobalParamDefaults();
    vesk::SetBtlSteffLookup(previousLookup);
    vesk::SetBattleManager(previous);
}

// A hit that takes an enemy's last HP in the field's battle frame runs the defeat: a boss is
// counted, its rewards event is posted and carried out by the next frame's event pass, and it
// gets the slowed pick-up shot and the defeat pulse; the battle's last standard enemy, with the
// end camera allowed and of kind 2, leaves a slow-motion timer on the manager's timer list that
// slows the world when it fires.
TEST_F(BattleFrames, AHitThatDefeatsAnEnemyRunsItsDefeatAndDeathCameraInTheBattleFrame) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CGDDPlayData* play = vesk::GetPlayData();
    ASSERT_NE(play, nullptr);
    vesk::CBtlCharaDataTable* table = vesk::GetBtlCharaDataTable();
    ASSERT_NE(table, nullptr);
    auto battle = std::make_unique<vesk::CBattleManager>();
    ASSERT_TRUE(battle->Init());
    vesk::CBattleManager* previous = vesk::SetBattleManager(battle.get());
    const vesk::BtlSteffLookupFn previousLookup = vesk::SetBtlSteffLookup(&FramesTestSteffLookup);
    vesk::GetBattleGlobalParam().damageRandomPercent = 0;
    InitTimeScale(1.0f);
    const auto addFighter = [&](uint16_t slot, uint32_t side, uint32_t hp) {
        const uint32_t handle = battle->AddEnemyChara(0, 0);
        vesk::BtlCharaWork* work = battle->GetChara(handle);
        work->sideFlags = side;
        work->dataHandle = slot;
        vesk::BtlCharaData& data = table->m_slots[slot];
        data = vesk::BtlCharaData{};
        data.handle = vesk::SlotHandle{slot};
        data.maxHp = 1000;
        data.curHp = hp;
        return handle;
    };
    const vesk::BtlCmdSteffRecord entry = DamageSteffOnEnemies();
    const auto strike = [&](uint32_t attacker, uint32_t target) {
        vesk::BTL_HIT_INFO hit;
        hit.hitParam.steffs = &entry;
        hit.hitParam.steffCount = 1;
        hit.hitParam.physPower = 10;
        hit.hitParam.level = 1;
        hit.attacker = attacker;
        hit.targetId = target;
        hit.targetKind = vesk::kHitTargetChara;
        return battle->m_hitManager.RegisterBtlHit(hit);
    };
    // The sample tuning's blow takes 29 (10 x 3 - 0.65): enough to fell either of them at once.
    const uint32_t attacker = addFighter(250, vesk::kBtlSideParty, 1000);
    const uint32_t boss = addFighter(251, vesk::kBtlSideBoss, 20);
    const uint32_t kills = play->m_Permanent.m_killEnemyNum;
    ASSERT_TRUE(strike(attacker, boss));
    bool posted = false;
    for (int i = 0; i < 5 && battle->GetChara(boss)->dead == 0; ++i) {
        Frames(1);
        posted = battle->m_eventList.GetCount() != 0;
    }
    EXPECT_EQ(table->m_slots[251].curHp, 0u);
    EXPECT_EQ(battle->GetChara(boss)->dead, 1);
    EXPECT_TRUE(posted);
    EXPECT_EQ(play->m_Permanent.m_killEnemyNum, kills + 1);
    EXPECT_EQ(battle->bossDeathCamera, 1);
    EXPECT_EQ(battle->defeatPulse.active, 1);
    EXPECT_NEAR(world->GetTimeScaleFade().GetValue(), 0.1f, 1e-4f);
    Frames(1);
    EXPECT_EQ(battle->m_eventList.GetCount(), 0u);  // the rewards event was carried out
    EXPECT_GT(battle->defeatPulse.step + battle->defeatPulse.waiting, 0);  // the first flash
    vesk::StopBtlDefeatPulse(*battle);
    EXPECT_FLOAT_EQ(world->GetTimeScaleFade().GetValue(), 1.0f);

    // The last standard enemy, with end camera kind 2 (at the enemy).
    vesk::GetBattleGlobalParam().endCameraEventType = 2;
    battle->endCameraAllowed = 1;
    const uint32_t last = addFighter(252, vesk::kBtlSideStandard, 20);
    ASSERT_TRUE(strike(attacker, last));
    vesk::TimerList& timers = battle->GetTimers();
    bool slowQueued = false;
    for (int i = 0; i < 5 && battle->GetChara(last)->dead == 0; ++i) Frames(1);
    slowQueued = timers.CountById("PlaySlowTimer"_h) != 0;
    EXPECT_EQ(battle->GetChara(last)->dead, 1);
    EXPECT_TRUE(slowQueued);
    EXPECT_EQ(battle->endCamera.active, 1);
    EXPECT_EQ(battle->endCamera.defeated, last);
    for (int i = 0; i < 120 && timers.CountById("PlaySlowTimer"_h) != 0; ++i) Frames(1);
    EXPECT_EQ(timers.CountById("PlaySlowTimer"_h), 0u);
    EXPECT_LT(world->GetTimeScaleFade().GetValue(), 1.0f);  // slowed toward 0.4, then back

    InitTimeScale(1.0f);
    uint64_t userControl = 1;  // the end camera took it from the camera controllers
    SendMainCameraEvent("EnableUserControl"_h, &userControl, 1);
    for (uint16_t slot : {250, 251, 252}) table->m_slots[slot] = vesk::BtlCharaData{};
    vesk::SetBattleGlobalParamDefaults();
    vesk::SetBtlSteffLookup(previousLookup);
    vesk::SetBattleManager(previous);
    battle->Term();
}

// The battle frame's life-cycle pass: a dying enemy standing on a field object fades out and is
// handed back (no longer walked) within a few field frames.
TEST_F(BattleFrames, TheLifeCyclePassFadesAndHandsBackADyingEnemyInTheBattleFrame) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(battle, nullptr);
    vesk::MAP_OBJECT_DESC info;
    info.name = "frames_dying_enemy";
    const uint32_t object = world->GetMapObjects().CreateMapObject(info);
    ASSERT_NE(object, 0u);
    const uint32_t handle = battle->AddEnemyChara(object, 0);
    vesk::BtlCharaWork* enemy = battle->GetChara(handle);
    ASSERT_NE(enemy, nullptr);
    enemy->dying = 1;
    world->GetMapObjects().FindMapObjectByHandle(object)->battle.deathState = 1;  // its body's death moved on
    for (int i = 0; i < 5 && enemy->deathHandled == 0; ++i) Frames(1);
    EXPECT_EQ(enemy->deathHandled, 1);
    EXPECT_EQ(enemy->deathFading, 1);
    EXPECT_EQ(enemy->objectHandle, 0u);
    const vesk::MapObject* record = world->GetMapObjects().FindMapObjectByHandle(object);
    ASSERT_NE(record, nullptr);
    EXPECT_FLOAT_EQ(record->fade.targetAlpha, 0.0f);
    battle->DeleteChara(handle);
    world->GetMapObjects().DeleteMapObject(object);
    Frames(1);
}

// The sample slime's burst fells its own user through the dying state: the hit of its command
// leaves the slime dying for the command's death delay while its body's death stands still, the
// battle frames then make it dead (not the guard of a body that never moves on), and its death
// sequence hands it back; its death was handled once, as it began.
TEST_F(BattleFrames, TheSlimesBurstLeavesItDyingForItsCommandsDeathDelayThenDeadOnTheFrames) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    vesk::CBtlCharaDataTable* table = vesk::GetBtlCharaDataTable();
    ASSERT_TRUE(world != nullptr && battle != nullptr && table != nullptr);
    const uint32_t object = MakeFieldObject("frames_bursting_slime");
    ASSERT_NE(object, 0u);
    const uint32_t handle = battle->AddEnemyChara(object, 0);
    vesk::BtlCharaWork* slime = battle->GetChara(handle);
    ASSERT_NE(slime, nullptr);
    slime->sideFlags = vesk::kBtlSideStandard;
    slime->dataHandle = 251;
    ResetDuelSlots(*table);
    vesk::BtlCmdRequest request;
    vesk::InitBtlCmdRequest(request);
    request.actor = handle;
    request.cmdId = "slime_burst"_h;
    const uint32_t cmd = battle->m_cmdList.AddCmd(request);
    const vesk::BTL_CMD_INFO* info = battle->GetCmdInfo(cmd);
    ASSERT_TRUE(info != nullptr && info->hitParam.steffs != nullptr);
    vesk::BTL_HIT_INFO hit;
    hit.cmdId = info->cmdId;
    hit.cmdHandle = cmd;
    hit.hitParam = info->hitParam;
    hit.attacker = handle;
    hit.targetId = handle;
    hit.targetKind = vesk::kHitTargetChara;
    const int16_t defeated = battle->enemiesDefeated;
    const uint32_t stage = world->GetMapObjects().FindMapObjectByHandle(object)->battle.deathState;
    ASSERT_TRUE(battle->m_hitManager.RegisterBtlHit(hit));
    for (int i = 0; i < 5 && slime->dying == 0; ++i) Frames(1);
    ASSERT_EQ(slime->dying, 1);
    EXPECT_EQ(slime->dead, 0);
    EXPECT_GT(slime->dyingDelay, 0.0f);
    EXPECT_LE(slime->dyingDelay, 1.5f);
    EXPECT_EQ(battle->enemiesDefeated, defeated + 1);
    battle->m_cmdList.DeleteCmd(cmd);
    Frames(1);
    EXPECT_EQ(slime->dead, 0) << "still dying";
    for (int i = 0; i < 600 && slime->dead == 0; ++i) Frames(1);
    EXPECT_EQ(slime->dead, 1);
    EXPECT_FLOAT_EQ(slime->dyingDelay, 0.0f);
    EXPECT_FLOAT_EQ(slime->deathStageWait, 0.0f);  // the delay ended it, not the guard
    EXPECT_EQ(world->GetMapObjects().FindMapObjectByHandle(object)->battle.deathState, stage);
    for (int i = 0; i < 5 && slime->objectHandle != 0; ++i) Frames(1);
    EXPECT_EQ(slime->objectHandle, 0u);  // its death sequence handed it back
    EXPECT_EQ(battle->enemiesDefeated, defeated + 1);
    battle->DeleteChara(handle);
    world->GetMapObjects().DeleteMapObject(object);
    table->m_slots[250] = vesk::BtlCharaData{};
    table->m_slots[251] = vesk::BtlCharaData{};
    Frames(1);
}

// The eraser's burst of a death starts as the stand-in object the test gives (others do not start).
CObject* g_eraserBurst = nullptr;
uint32_t StartEraserBurst(uint32_t nameHash, const float (&)[3]) {
    return nameHash == "eb01000"_h && g_eraserBurst != nullptr ? g_eraserBurst->GetSearchHandle() : 0u;
}

// An enemy felled by a fatal hit plays its death on its action: its death sequence goes on at
// once (no wait of a death without one), fades it with the eraser's burst as large as its body,
// and ends when the death action is over.
TEST_F(BattleFrames, AnEnemyFelledByAFatalHitFadesWithTheErasersBurstAtItsSize) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_TRUE(world != nullptr && battle != nullptr);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    const uint32_t object = RequestSampleCharacter(objects, "frames_felled_foe");
    vesk::MapObject* foe = objects.FindMapObjectByHandle(object);
    ASSERT_NE(foe, nullptr);
    foe->buildFlags[0] |= 0x02;  // with actions
    foe->modelFile[0] = '\0';
    foe->modelId = 102;
    for (int i = 0; i < 600 && foe->loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
    ASSERT_EQ(foe->loadState, vesk::kMapObjectLoadReady);
    CObject* model = vesk::GetModelObject(foe->model);
    vesk::CCharaAction* action = vesk::FindCharaAction(model);
    vesk::CCharaParam* body = vesk::FindCharaParam(model);
    ASSERT_TRUE(action != nullptr && body != nullptr);
    body->m_height = 2.5f;  // a tall one
    // Its set has a damage action (played once), which a fatal hit plays as its death.
    cfgw::Writer w;
    w.Entry("ACT_LIST_BEGIN").Int(2);
    for (const char* name : {"STAND", "DAMAGE"}) {
        w.Entry("SET_ACT_BEGIN").Str(name);
        w.Entry("MOT_NAME").Str(name[0] == 'S' ? "idle" : "wave");
        if (name[0] == 'S') w.Entry("IS_LOOP").Int(1);
        w.Entry("SET_ACT_END");
    }
    w.Entry("ACT_LIST_END");
    std::unique_ptr<vesk::CActCfg> set = test::HoldActSet(*action, w.Build(), "frames_felled_act"_h, [] { Frames(1); });
    ASSERT_NE(set, nullptr);
    g_eraserBurst = CreateObjectInArea<CObject>(23, "frames_eraser_burst", nullptr, 0);
    ASSERT_NE(g_eraserBurst, nullptr);
    const vesk::BtlEffectPlayFn previousPlayer = vesk::SetBtlEffectPlayer(&StartEraserBurst);

    const uint32_t handle = battle->AddEnemyChara(object, 0);
    vesk::BtlCharaWork* enemy = battle->GetChara(handle);
    ASSERT_NE(enemy, nullptr);
    vesk::HitReactionRequest fatal;
    fatal.reactionKind = 1;
    fatal.damageLevel = 4;
    fatal.fatal = 1;
    ASSERT_TRUE(action->AddHitReaction(fatal));
    enemy->dead = 1;
    for (int i = 0; i < 4 && action->GetCurrentPart().actionId != vesk::kActIdDamage; ++i) Frames(1);
    ASSERT_EQ(action->GetCurrentPart().actionId, vesk::kActIdDamage);
    EXPECT_EQ(action->GetCurrentPart().condition.flags[vesk::kActFlagDeath], 2);
    for (int i = 0; i < 120 && enemy->deathHandled == 0; ++i) Frames(1);  // two seconds, not fifteen
    EXPECT_EQ(enemy->deathHandled, 1);
    EXPECT_EQ(enemy->deathFading, 1);
    EXPECT_FLOAT_EQ(foe->fade.targetAlpha, 0.0f);
    EXPECT_FLOAT_EQ(g_eraserBurst->GetLocalScale().x, 2.5f);
    EXPECT_FLOAT_EQ(g_eraserBurst->GetLocalScale().z, 2.5f);

    vesk::SetBtlEffectPlayer(previousPlayer);
    g_eraserBurst->RequestDelete();
    g_eraserBurst = nullptr;
    battle->DeleteChara(handle);
    objects.DeleteMapObject(object);
    Frames(2);
    EXPECT_EQ(set->GetRefCount(), 0u);
    set->Release();
}

// A dying enemy that waits for its death burst does not fade: the battle frames ask for the
// burst each frame, and when none can be made (the play data has no record for it) the death
// ends once after the guard, reported once.
TEST_F(BattleFrames, ADeathWaitingForABurstThatCannotBeMadeEndsAfterTheGuardReportedOnce) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_TRUE(world != nullptr && battle != nullptr);
    vesk::MAP_OBJECT_DESC info;
    info.name = "frames_bursting_enemy";
    const uint32_t object = world->GetMapObjects().CreateMapObject(info);
    const uint32_t handle = battle->AddEnemyChara(object, 0);
    vesk::BtlCharaWork* enemy = battle->GetChara(handle);
    ASSERT_NE(enemy, nullptr);
    enemy->sideFlags = vesk::kBtlSideBoss;
    enemy->noDisappear = 1;  // it stays, so its slot can be read afterwards
    enemy->waitDeathCmd = 1;
    enemy->dying = 1;
    const uint32_t reports = GetBadDataReportCount();
    Frames(30);
    EXPECT_EQ(enemy->deathHandled, 0);
    EXPECT_EQ(enemy->deathFading, 0);
    EXPECT_EQ(enemy->deathCmdObj, 0u);
    int frames = 0;
    for (; frames < 3000 && enemy->deathHandled == 0; ++frames) Frames(1);
    EXPECT_EQ(enemy->deathHandled, 1);
    EXPECT_GE(enemy->deathBurstWait, vesk::kBtlDeathWaitLimit);
    EXPECT_EQ(GetBadDataReportCount(), reports + 1);
    Frames(2);
    EXPECT_EQ(GetBadDataReportCount(), reports + 1);
    battle->DeleteChara(handle);
    world->GetMapObjects().DeleteMapObject(object);
    Frames(1);
}

// The sample enemy whose parameter asks for a death burst: while the battle runs, its death keeps
// its model (no fade), makes its burst object where it fell (the data's "cb00430_vacuum" model)
// and ends once that object has been built, without the give-up guard.
// An enemy of parameter `paramId` on a new field object at (x, 0, 3) with the character model
// `modelId`, added once `frame` (one frame of the program) has loaded the model; its battle
// handle, 0 when the model never came.
template <class FrameFn>
uint32_t AddModelledFighter(vesk::CScnGameWorld& world, vesk::CBattleManager& battle, const char* name,
                            uint32_t modelId, float x, uint32_t paramId, FrameFn frame) {
    vesk::MAP_OBJECT_DESC info;
    info.name = name;
    info.modelHash = modelId;
    info.flags = 0x7;
    info.kind = 11;
    info.flags0 = 0x01;
    info.buildFlagsD = 0x10;
    const uint32_t object = world.GetMapObjects().CreateMapObject(info);
    vesk::MapObject* body = world.GetMapObjects().FindMapObjectByHandle(object);
    if (body == nullptr) return 0;
    body->modelFile[0] = '\0';
    body->modelId = modelId;
    body->position = varo::TVector3(x, 0.0f, 3.0f);
    body->loadState = vesk::kMapObjectLoadRequested;
    for (int i = 0; i < 600 && body->loadState != vesk::kMapObjectLoadReady; ++i) frame();
    if (vesk::GetModelObject(body->model) == nullptr) return 0;
    vesk::BTL_ENEMY_CHARA_REQUEST request;
    request.objectHandle = object;
    request.paramId = paramId;
    return battle.AddEnemyChara(request);
}

// A fighter whose model carries battle collision sets is hit where its model says: in the battle
// frames its body takes the model's battle hit set and each of its parts the set of the part's
// id, all following the model's spine.
TEST_F(BattleFrames, AFighterWithPartsTakesItsCollisionShapesFromItsModel) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_TRUE(world != nullptr && battle != nullptr);
    const uint32_t handle = AddModelledFighter(*world, *battle, "frames_parted_enemy", 103, 30.0f,  // away from the party
                                               "para_sample_slime_big"_h, [&] { Frames(1); });
    ASSERT_NE(battle->GetChara(handle), nullptr);
    const uint32_t object = battle->GetChara(handle)->objectHandle;
    Frames(2);
    const vesk::BtlCharaWork* enemy = battle->GetChara(handle);
    ASSERT_NE(enemy, nullptr);
    const vesk::COL_INFO* entry = battle->m_colList.FindEntry(enemy->bodyColKey);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->chainCount, 1u);
    EXPECT_FLOAT_EQ(entry->params[0], 0.6f);  // the model's body sphere, not the size sphere
    EXPECT_NEAR(entry->transform.m[0][3], 30.0f, 1.0f);  // on the spine of the figure standing there
    for (const uint32_t id : {"hit_head"_h, "hit_tail"_h}) {
        const vesk::CBattleCharaPartData* part = battle->FindCharaPartData(handle, id);
        ASSERT_NE(part, nullptr);
        const vesk::COL_INFO* shape = battle->m_colList.FindEntry(part->colKey);
        ASSERT_NE(shape, nullptr) << id;
        EXPECT_EQ(shape->chainCount, 1u);
        EXPECT_FLOAT_EQ(shape->params[0], id == "hit_head"_h ? 0.3f : 0.25f);
    }
    battle->DeleteChara(handle);
    world->GetMapObjects().DeleteMapObject(object);
    Frames(1);
}

TEST_F(BattleFrames, TheSampleBurstingEnemysDeathEndsWithItsBurst) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    vesk::EnemyGenerateManager* generator = vesk::GetEnemyGenerateManager();
    ASSERT_TRUE(world != nullptr && battle != nullptr && generator != nullptr);
    vesk::GENERATE_GROUP_INFO* fight = generator->AddGenerateGroup("frames_burst_battle"_h, vesk::kGenerateGroupField);
    ASSERT_NE(fight, nullptr);
    fight->alive = 1;
    fight->quota = 1;
    ASSERT_TRUE(generator->SetGroupActive(fight->id, true));
    Frames(2);
    ASSERT_TRUE(vesk::IsFieldBattleRunning());
    // It stands on a field object with the sample figure's model (the burst takes its place).
    const uint32_t handle =
        AddModelledFighter(*world, *battle, "frames_burst_enemy", 102, 2.0f, "para_cb00430_first"_h, [&] { Frames(1); });
    vesk::BtlCharaWork* enemy = battle->GetChara(handle);
    ASSERT_NE(enemy, nullptr);
    const uint32_t object = enemy->objectHandle;
    vesk::MapObject* body = world->GetMapObjects().FindMapObjectByHandle(object);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(enemy->waitDeathCmd, 1);
    EXPECT_EQ(enemy->keepModel, 0);
    enemy->noDisappear = 1;  // it stays, so its slot can be read afterwards
    enemy->dying = 1;
    body->battle.deathState = 1;  // its body's death moved on a stage
    const uint32_t reports = GetBadDataReportCount();
    const uint32_t key = vesk::MakeCmdObjKey("cmdObjDeath%08x%08x", enemy->generateId, enemy->inUse);
    int frames = 0;
    for (; frames < 600 && enemy->deathCmdObj == 0; ++frames) Frames(1);
    ASSERT_NE(enemy->deathCmdObj, 0u);
    const vesk::BTL_CMD_OBJ* burst = vesk::FindCmdObjByKey(*battle, key);
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->cmdId, static_cast<uint32_t>("cb00430_vacuum"_h));
    EXPECT_EQ(burst->owner, handle);
    EXPECT_EQ(enemy->deathFading, 0);
    for (frames = 0; frames < 600 && enemy->deathHandled == 0; ++frames) Frames(1);
    EXPECT_EQ(enemy->deathHandled, 1);
    EXPECT_LT(enemy->deathBurstWait, vesk::kBtlDeathWaitLimit);
    EXPECT_EQ(GetBadDataReportCount(), reports);
    battle->DeleteChara(handle);
    world->GetMapObjects().DeleteMapObject(object);
    ASSERT_TRUE(generator->SetGroupActive(fight->id, false));
    Frames(2);
    EXPECT_FALSE(vesk::IsFieldBattleRunning());
    EXPECT_EQ(vesk::FindCmdObjByKey(*battle, key), nullptr);
    generator->FreeGenerateGroup("frames_burst_battle"_h);
    Frames(1);
}

// A temporary enemy that enters through its emergence action has its appear request taken up by
// the battle frame once its model is ready (its AI plays the action), and then stands idle in
// view until it is hidden.
TEST_F(BattleFrames, ATemporaryEnemyThatEmergesHasItsAppearTakenUpOnceItsModelIsReady) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_TRUE(world != nullptr && battle != nullptr);
    vesk::BTL_TEMP_CHARA_REQUEST request;
    request.paramId = "para_enemy_slime"_h;
    request.reserveEmergence = 1;
    request.position[0] = 3.0f;
    request.position[2] = 2.0f;
    const uint32_t handle = battle->AddTempChara(request);
    vesk::BtlCharaWork* summon = battle->GetChara(handle);
    ASSERT_NE(summon, nullptr);
    const uint32_t object = summon->objectHandle;
    vesk::MapObject* body = world->GetMapObjects().FindMapObjectByHandle(object);
    ASSERT_NE(body, nullptr);
    EXPECT_NE(body->loadState, vesk::kMapObjectLoadNone);  // its model is asked for with it
    EXPECT_EQ(summon->appearRequest, 1);  // no model yet: it waits
    auto ready = [&] {
        const vesk::CModelController* models = vesk::GetModelController();
        return body->loadState == vesk::kMapObjectLoadReady && vesk::GetModelObject(body->model) != nullptr &&
               models != nullptr && models->IsModelReady(body->model);
    };
    for (int i = 0; i < 600 && !ready(); ++i) Frames(1);
    ASSERT_TRUE(ready());
    Frames(2);
    EXPECT_EQ(summon->appearRequest, 1);  // the sample's body has no action to play it on
    vesk::CCharaAction action;
    body->components.action = &action;
    Frames(2);
    EXPECT_EQ(summon->appearRequest, 0);
    EXPECT_EQ(summon->active, 1);
    body->components.action = nullptr;
    battle->DeleteChara(handle);
    world->GetMapObjects().DeleteMapObject(object);
    Frames(1);
}

// A defeated enemy's rewards event throws its money from where it stands in the battle frame;
// the scripts' no-drops bit and the character's no-drop byte each keep it from throwing anything.
TEST_F(BattleFrames, TheRewardsEventOfADefeatedEnemyThrowsItsMoneyUnlessDropsAreOff) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    vesk::CBtlCharaDataTable* table = vesk::GetBtlCharaDataTable();
    vesk::CDropItemManager* drops = vesk::GetDropItemManager();
    ASSERT_TRUE(battle != nullptr && table != nullptr && drops != nullptr);
    vesk::MAP_OBJECT_DESC info;
    info.name = "frames_paying_enemy";
    const uint32_t object = world->GetMapObjects().CreateMapObject(info);
    ASSERT_NE(object, 0u);
    const uint32_t handle = battle->AddEnemyChara(object, 0);
    vesk::BtlCharaWork* enemy = battle->GetChara(handle);
    ASSERT_NE(enemy, nullptr);
    constexpr uint16_t kSlot = 253;
    enemy->dataHandle = kSlot;
    vesk::BtlCharaData& data = table->m_slots[kSlot];
    data = vesk::BtlCharaData{};
    data.handle = vesk::SlotHandle{kSlot};
    data.paramHash = varo::ConstCrc32("para_enemy_slime");  // the sample enemy of the loaded tables
    data.dropReward = 37;
    const auto moneyDrops = [&] {
        int32_t count = 0;
        for (const vesk::DROP_ITEM_OBJECT& drop : drops->GetDrops())
            if (drop.kind == vesk::DROP_KIND_MONEY && drop.itemId == 37) ++count;
        return count;
    };
    drops->ClearAll(false);
    struct Case {
        uint32_t scriptFlags;
        uint8_t noDrop;
        uint8_t scriptDisabled;  // the battle script's item-drop switch
        int32_t thrown;
    };
    const Case cases[] = {{vesk::kScriptFlagNoDrops, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    for (const Case& c : cases) {
        vesk::GetScriptFlagWord() = c.scriptFlags;
        enemy->noDrop = c.noDrop;
        enemy->disableItemDrop = c.scriptDisabled;
        ASSERT_TRUE(vesk::PostBtlEventDefeat(*battle, handle));
        Frames(1);
        EXPECT_EQ(battle->m_eventList.GetCount(), 0u);  // done with in its frame either way
        EXPECT_EQ(moneyDrops(), c.thrown) << c.scriptFlags << " " << int(c.noDrop) << " " << int(c.scriptDisabled);
    }
    vesk::GetScriptFlagWord() = 0;
    // The party's money bonus (its status's bonus value) doubles the reward as the enemy falls.
    drops->ClearAll(false);
    int32_t& moneyBonus = vesk::GetGameDataContainer()->partyStatus.work.partyBonus[vesk::kPartyBonusMoney];
    const int32_t keptBonus = moneyBonus;
    moneyBonus = 100;
    ASSERT_TRUE(vesk::PostBtlEventDefeat(*battle, handle));
    Frames(1);
    moneyBonus = keptBonus;
    int32_t doubled = 0;
    for (const vesk::DROP_ITEM_OBJECT& drop : drops->GetDrops())
        if (drop.kind == vesk::DROP_KIND_MONEY && drop.itemId == 74) ++doubled;
    EXPECT_EQ(doubled, 1);
    drops->ClearAll(false);
    table->m_slots[kSlot] = vesk::BtlCharaData{};
    battle->DeleteChara(handle);
    world->GetMapObjects().DeleteMapObject(object);
    Frames(1);
}

// A slime spawned by the enemy generator takes its side and steal state from the drop record of
// the loaded character parameters, and its rewards event in the battle frame throws by that
// record: its own equipment table gives a chest and nothing else, a disabled record nothing, and
// the sample record (no tables) its money.
TEST_F(BattleFrames, ADefeatedSlimeThrowsWhatItsDropRecordSays) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    vesk::EnemyGenerateManager* generator = vesk::GetEnemyGenerateManager();
    vesk::CDropItemManager* drops = vesk::GetDropItemManager();
    vesk::GameDataRoot* root = vesk::GetGameDataRoot();
    ASSERT_TRUE(battle != nullptr && generator != nullptr && drops != nullptr && root != nullptr);
    auto* params = root->GetTable<vesk::GDSCharaParam>(vesk::GameDataSlot::CharaParam);
    const vesk::CHARA_PARAM_INFO* slime = params != nullptr ? params->FindById(varo::ConstCrc32("para_enemy_slime")) : nullptr;
    ASSERT_NE(slime, nullptr);
    ASSERT_NE(slime->dropRecord, nullptr);  // read from the sample data
    auto& record = const_cast<vesk::EnemyDropRecord&>(*slime->dropRecord);
    const vesk::EnemyDropRecord sample = record;
    auto* tables = root->GetTable<vesk::GDSItemTableConfig>(vesk::GameDataSlot::CommonItemTableConfig);
    ASSERT_NE(tables, nullptr);
    vesk::ItemTableRow sword{3002, 1, 10, 0, nullptr};
    vesk::ItemTableRecord equip{"frames_slime_equip"_h, 0, 1, &sword};
    const varo::test::ItemTableLoan loan(*tables, &sword, 1, &equip, 1);

    vesk::GENERATE_GROUP_INFO* group = generator->AddGenerateGroup("frames_slime_group"_h, vesk::kGenerateGroupField);
    ASSERT_NE(group, nullptr);
    vesk::GENERATE_CHARA_INFO* slot = generator->AddGenerateChara("frames_slime"_h, group->id);
    ASSERT_NE(slot, nullptr);
    slot->charaParamId = slime->paramId;
    slot->level = 5;
    const uint32_t object = generator->SpawnChara("frames_slime"_h);
    ASSERT_NE(object, 0u);
    generator->MarkCharaSpawned("frames_slime"_h, object);
    const uint32_t handle = generator->FindChara("frames_slime"_h)->battleChara;
    vesk::BtlCharaWork* enemy = battle->GetChara(handle);
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(enemy->sideFlags, uint32_t{vesk::kBtlSideStandard});  // rank 0
    EXPECT_EQ(enemy->stolenFrom, 1);  // no steal tables: nothing to steal
    const vesk::BtlCharaData* data = vesk::GetBtlCharaDataTable()->GetBtlCharaData(enemy->dataHandle);
    ASSERT_NE(data, nullptr);
    const uint32_t money = data->dropReward;
    ASSERT_GT(money, 0u);

    const auto count = [&](int32_t kind, uint32_t itemId) {
        int32_t n = 0;
        for (const vesk::DROP_ITEM_OBJECT& drop : drops->GetDrops())
            if (drop.kind == kind && drop.itemId == itemId) ++n;
        return n;
    };
    struct Case {
        uint32_t equipTable;
        uint8_t disabled;
        int32_t chests, money;
    };
    const Case cases[] = {{"frames_slime_equip"_h, 0, 1, 0}, {"frames_slime_equip"_h, 1, 0, 0}, {0, 0, 0, 1}};
    uint32_t& treasureRate = vesk::GetGameSystemGlobalParam().treasureDropRate;
    const uint32_t savedRate = treasureRate;
    treasureRate = 0;  // no chance drop from the map's table
    for (const Case& c : cases) {
        drops->ClearAll(false);
        record.equipTable = c.equipTable;
        record.disabled = c.disabled;
        ASSERT_TRUE(vesk::PostBtlEventDefeat(*battle, handle));
        Frames(1);
        EXPECT_EQ(count(vesk::DROP_KIND_TREASURE, 3002), c.chests) << c.equipTable << " " << int(c.disabled);
        EXPECT_EQ(count(vesk::DROP_KIND_MONEY, money), c.money) << c.equipTable << " " << int(c.disabled);
    }
    record = sample;
    treasureRate = savedRate;
    drops->ClearAll(false);
    ASSERT_TRUE(generator->RemoveChara("frames_slime"_h));
    generator->Reset();
    Frames(1);
}

// An enemy whose death sequence has run in the battle frame reports its death: the delayed
// trigger's timer runs on the battle timers and is gone once it has fired.
TEST_F(BattleFrames, AnEnemysDeathInTheBattleFrameStartsItsDelayedTrigger) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(battle, nullptr);
    vesk::MAP_OBJECT_DESC info;
    info.name = "frames_reported_enemy";
    const uint32_t object = world->GetMapObjects().CreateMapObject(info);
    ASSERT_NE(object, 0u);
    const uint32_t handle = battle->AddEnemyChara(object, 0);
    vesk::BtlCharaWork* enemy = battle->GetChara(handle);
    ASSERT_NE(enemy, nullptr);
    const vesk::TimerList& timers = battle->GetTimers();
    const uint32_t before = timers.CountById("EnemyDeadDelayTriggerTimer"_h);
    enemy->dying = 1;
    world->GetMapObjects().FindMapObjectByHandle(object)->battle.deathState = 1;  // its body's death moved on
    for (int i = 0; i < 5 && enemy->deathHandled == 0; ++i) Frames(1);
    ASSERT_EQ(enemy->deathHandled, 1);
    EXPECT_EQ(timers.CountById("EnemyDeadDelayTriggerTimer"_h), before + 1);
    for (int i = 0; i < 600 && timers.CountById("EnemyDeadDelayTriggerTimer"_h) > before; ++i) Frames(1);
    EXPECT_EQ(timers.CountById("EnemyDeadDelayTriggerTimer"_h), before);
    battle->DeleteChara(handle);
    world->GetMapObjects().DeleteMapObject(object);
    Frames(1);
}

// A hit whose command steals (chance 100, thief and target at one level: a sure hit) and adds
// a status ("frames_poison": status 8, chance 100) runs through the battle frame like any other:
// the item of the target's steal table goes into the inventory, the status lands on the target,
// and the hit takes no HP. A second steal finds the target already stolen from.
vesk::StatusEffectHook FramesStealSteffLookup(uint32_t id) {
    switch (id) {
    case 2001: return vesk::FindBattleSteffHandler("BtlStEffStealItem"_h);
    case 2002: return vesk::FindBattleSteffHandler("BtlStEffAddStatus"_h);
    default: return nullptr;
    }
}

const vesk::AddStatusRecord* FindFramesPoison(uint32_t id) {
    static vesk::AddStatusParam row = [] {
        vesk::AddStatusParam r;
        std::memset(static_cast<void*>(&r), 0, sizeof(r));
        r.value1 = 8;
        r.value2 = vesk::kAddStatusStackSeparate;
        r.value4 = 30.0f;
        return r;
    }();
    static const vesk::AddStatusRecord record{"frames_poison"_h, 0, &row, 1};
    return id == record.id ? &record : nullptr;
}

TEST_F(BattleFrames, AStealingHitInTheBattleFrameTakesAnItemAndLandsItsStatus) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CBtlCharaDataTable* table = vesk::GetBtlCharaDataTable();
    vesk::BtlAddStatusTable* statuses = vesk::GetBtlAddStatusTable();
    vesk::GameDataRoot* root = vesk::GetGameDataRoot();
    ASSERT_NE(table, nullptr);
    ASSERT_NE(statuses, nullptr);
    ASSERT_NE(root, nullptr);
    auto* drops = root->GetTable<vesk::GDSItemTableConfig>(vesk::GameDataSlot::CommonItemTableConfig);
    ASSERT_NE(drops, nullptr);
    vesk::ItemTableRow herb{1001, 1, 10, 0, nullptr};
    vesk::ItemTableRecord stealTable{"frames_steal"_h, 0, 1, &herb};
    const varo::test::ItemTableLoan loan(*drops, &herb, 1, &stealTable, 1);
    statuses->SetSource({&FindFramesPoison, nullptr});

    auto battle = std::make_unique<vesk::CBattleManager>();
    ASSERT_TRUE(battle->CreateLists(7));
    vesk::CBattleManager* previous = vesk::SetBattleManager(battle.get());
    const vesk::BtlSteffLookupFn previousLookup = vesk::SetBtlSteffLookup(&FramesStealSteffLookup);
    const auto addFighter = [&](uint16_t slot, uint32_t side) {
        const uint32_t handle = battle->AddEnemyChara(0, 0);
        vesk::BtlCharaWork* work = battle->GetChara(handle);
        work->sideFlags = side;
        work->dataHandle = slot;
        vesk::BtlCharaData& data = table->m_slots[slot];
        data = vesk::BtlCharaData{};
        data.handle = vesk::SlotHandle{slot};
        data.maxHp = 1000;
        data.curHp = 1000;
        return handle;
    };
    const uint32_t thief = addFighter(250, vesk::kBtlSideParty);
    const uint32_t target = addFighter(251, vesk::kBtlSideStandard);
    battle->GetChara(target)->stealTables[0] = "frames_steal"_h;
    table->m_slots[251].addStatusSlot = statuses->AllocChara(251);
    ASSERT_NE(table->m_slots[251].addStatusSlot, 0u);
    vesk::BtlCmdSteffRecord entries[2] = {};
    entries[0].steffId = 2001;
    entries[0].params[0].i = 100;
    entries[0].paramCount = 1;
    entries[0].byteValue = 3;
    entries[1].steffId = 2002;
    entries[1].params[0].i = static_cast<int32_t>("frames_poison"_h);
    entries[1].params[1].i = 100;
    entries[1].paramCount = 2;
    entries[1].byteValue = 3;
    vesk::BTL_HIT_INFO hit;
    hit.hitParam.steffs = entries;
    hit.hitParam.steffCount = 2;
    hit.attacker = thief;
    hit.targetId = target;
    hit.targetKind = vesk::kHitTargetChara;
    const uint32_t herbsBefore = vesk::GetItemCountResolved(1001, false, false, false);
    ASSERT_TRUE(battle->m_hitManager.RegisterBtlHit(hit));
    Frames(3);
    EXPECT_EQ(vesk::GetItemCountResolved(1001, false, false, false), herbsBefore + 1);
    EXPECT_EQ(battle->GetChara(thief)->lastStolenItem, 1001u);
    EXPECT_EQ(battle->GetChara(thief)->stealCount, 1u);
    EXPECT_EQ(battle->GetChara(target)->stolenFrom, 1);
    EXPECT_EQ(table->m_slots[251].curHp, 1000u);
    EXPECT_TRUE(statuses->HasStatus(table->m_slots[251].addStatusSlot, 8));
    // Stolen from once: the next steal draws nothing.
    ASSERT_TRUE(battle->m_hitManager.RegisterBtlHit(hit));
    Frames(3);
    EXPECT_EQ(vesk::GetItemCountResolved(1001, false, false, false), herbsBefore + 1);
    EXPECT_EQ(battle->GetChara(thief)->stealCount, 1u);

    statuses->ClearCharaByHandle(table->m_slots[251].addStatusSlot);
    statuses->SetSource({});
    table->m_slots[250] = vesk::BtlCharaData{};
    table->m_slots[251] = vesk::BtlCharaData{};
    vesk::SetBtlSteffLookup(previousLookup);
    vesk::SetBattleManager(previous);
}

// With no room for the item the steal leaves the target unmarked, so once the bag has room the
// same target can still be stolen from.
TEST_F(BattleFrames, AStealIntoAFullBagLeavesTheTargetToBeStolenFromLater) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CBtlCharaDataTable* table = vesk::GetBtlCharaDataTable();
    vesk::GameDataRoot* root = vesk::GetGameDataRoot();
    ASSERT_NE(table, nullptr);
    ASSERT_NE(root, nullptr);
    auto* drops = root->GetTable<vesk::GDSItemTableConfig>(vesk::GameDataSlot::CommonItemTableConfig);
    ASSERT_NE(drops, nullptr);
    vesk::ItemTableRow herb{1001, 1, 10, 0, nullptr};
    vesk::ItemTableRecord stealTable{"frames_steal"_h, 0, 1, &herb};
    const varo::test::ItemTableLoan loan(*drops, &herb, 1, &stealTable, 1);
    const uint32_t herbsBefore = vesk::GetItemCountResolved(1001, false, false, false);
    const uint32_t space = vesk::GetItemFreeSpaceOf(1001);
    ASSERT_GT(space, 0u);
    vesk::AddItemToInventory(1001, space, nullptr);
    ASSERT_FALSE(vesk::CanAddItemToInventory(1001, 1)) << space << " " << vesk::GetItemCountResolved(1001, false, false, false);

    auto battle = std::make_unique<vesk::CBattleManager>();
    vesk::CBattleManager* previous = vesk::SetBattleManager(battle.get());
    const auto addFighter = [&](uint16_t slot, uint32_t side) {
        const uint32_t handle = battle->AddEnemyChara(0, 0);
        vesk::BtlCharaWork* work = battle->GetChara(handle);
        work->sideFlags = side;
        work->dataHandle = slot;
        vesk::BtlCharaData& data = table->m_slots[slot];
        data = vesk::BtlCharaData{};
        data.handle = vesk::SlotHandle{slot};
        data.maxHp = 1000;
        data.curHp = 1000;
        return handle;
    };
    vesk::BtlCharaWork* thief = battle->GetChara(addFighter(250, vesk::kBtlSideParty));
    vesk::BtlCharaWork* target = battle->GetChara(addFighter(251, vesk::kBtlSideStandard));
    target->stealTables[0] = "frames_steal"_h;
    vesk::BTL_DAMAGE_RESULT full;
    full.stealTried = 1;
    full.stealHit = 1;
    uint32_t item = 0;
    EXPECT_EQ(vesk::ApplyBtlSteal(full, thief, *target, &item), vesk::BtlStealOutcome::BagFull);
    EXPECT_EQ(item, 1001u);
    EXPECT_EQ(target->stolenFrom, 0);
    EXPECT_EQ(thief->stealCount, 0u);
    ASSERT_TRUE(vesk::DeleteItem(1001, 1));
    vesk::BTL_DAMAGE_RESULT room;
    room.stealTried = 1;
    room.stealHit = 1;
    EXPECT_EQ(vesk::ApplyBtlSteal(room, thief, *target), vesk::BtlStealOutcome::Stolen);
    EXPECT_EQ(target->stolenFrom, 1);
    // The herbs this test added go again, so the bag is as it was.
    const uint32_t herbsNow = vesk::GetItemCountResolved(1001, false, false, false);
    if (herbsNow > herbsBefore) vesk::DeleteItem(1001, herbsNow - herbsBefore);

    table->m_slots[250] = vesk::BtlCharaData{};
    table->m_slots[251] = vesk::BtlCharaData{};
    vesk::SetBattleManager(previous);
}

// The collision sets of the part test's enemy: no body, a head at its place and an arm beside it.
uint32_t FramesPartSets(const vesk::MapObject& object, uint32_t setId, vesk::BTL_CHARA_COL_SHAPE* out, uint32_t capacity) {
    using varo::operator""_h;
    if (capacity == 0 || (setId != "frames_head"_h && setId != "frames_arm"_h)) return 0;
    out[0] = vesk::BTL_CHARA_COL_SHAPE{};
    out[0].transform.m[0][3] = object.position.x + (setId == "frames_arm"_h ? 0.5f : 0.0f);
    out[0].transform.m[1][3] = object.position.y;
    out[0].transform.m[2][3] = object.position.z;
    out[0].kind = vesk::kColSphere;
    out[0].params[0] = 0.5f;
    return 1;
}

// A part of higher priority keeps the live hit range of a swing that also touches a lower part of
// the same enemy: the executed hit goes to the higher part.
TEST_F(BattleFrames, ASwingTouchingTwoPartsStrikesThePartOfHigherPriority) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    vesk::EnemyGenerateManager* generator = vesk::GetEnemyGenerateManager();
    vesk::CBtlCharaDataTable* table = vesk::GetBtlCharaDataTable();
    ASSERT_NE(battle, nullptr);
    // Objects and hits from before would carry blocks of their finished stack: none are kept.
    vesk::ClearCmdObjs(*battle, false);
    battle->m_hitManager.Clear();
    ASSERT_NE(generator, nullptr);
    ASSERT_NE(table, nullptr);
    vesk::GENERATE_GROUP_INFO* group = generator->AddGenerateGroup("frames_part_group"_h, vesk::kGenerateGroupField);
    ASSERT_NE(group, nullptr);
    vesk::GENERATE_CHARA_INFO* slot = generator->AddGenerateChara("frames_part_foe"_h, group->id);
    ASSERT_NE(slot, nullptr);
    slot->charaParamId = "para_test_hero"_h;
    slot->position[0] = 40.0f;
    const uint32_t object = generator->SpawnChara("frames_part_foe"_h);
    ASSERT_NE(object, 0u);
    generator->MarkCharaSpawned("frames_part_foe"_h, object);
    const uint32_t enemy = generator->FindChara("frames_part_foe"_h)->battleChara;
    ASSERT_NE(battle->GetChara(enemy), nullptr);
    Frames(1);
    battle->GetChara(enemy)->dataHandle = 251;
    table->m_slots[251] = vesk::BtlCharaData{};
    table->m_slots[251].handle = vesk::SlotHandle{251};
    table->m_slots[251].maxHp = 1000;
    table->m_slots[251].curHp = 1000;

    // Two parts whose collision sets stand at the enemy: the head ranks above the arm.
    vesk::CBattleCharaPartData* head = battle->m_partDataList.Add(enemy);
    vesk::CBattleCharaPartData* arm = battle->m_partDataList.Add(enemy);
    ASSERT_NE(head, nullptr);
    ASSERT_NE(arm, nullptr);
    vesk::CBattleCharaPartData* parts[2] = {head, arm};
    const uint32_t ids[2] = {"frames_head"_h, "frames_arm"_h};
    const uint8_t priorities[2] = {5, 1};
    for (int i = 0; i < 2; ++i) {
        parts[i]->partId = ids[i];
        parts[i]->targetPriority = priorities[i];
        parts[i]->alwaysActive = 1;
        parts[i]->partFlags = vesk::kBtlPartHitsArePartHits;
        parts[i]->hp = parts[i]->maxHp = 800;
    }
    const vesk::BtlCharaColSetFn source = vesk::SetBtlCharaColSetSource(&FramesPartSets);
    const vesk::MapObject* foe = vesk::GetScnGameWorld()->GetMapObjects().FindMapObjectByHandle(object);
    ASSERT_NE(foe, nullptr);
    vesk::RegisterBtlCharaPartCollision(*battle, *battle->GetChara(enemy), *foe);
    ASSERT_NE(head->colKey, 0u);
    ASSERT_NE(arm->colKey, 0u);
    Frames(1);

    const vesk::BtlSteffLookupFn previousLookup = vesk::SetBtlSteffLookup(&FramesTestSteffLookup);
    vesk::GetBattleGlobalParam().damageRandomPercent = 0;
    const uint32_t attacker = battle->AddEnemyChara(0, 0);
    ASSERT_NE(attacker, 0u);
    battle->GetChara(attacker)->sideFlags = vesk::kBtlSideParty;
    battle->GetChara(attacker)->dataHandle = 250;
    table->m_slots[250] = vesk::BtlCharaData{};
    table->m_slots[250].handle = vesk::SlotHandle{250};
    table->m_slots[250].maxHp = 1000;
    table->m_slots[250].curHp = 1000;
    const vesk::BtlCmdSteffRecord entry = DamageSteffOnEnemies();
    vesk::BTL_HIT_PROPERTY once;
    once.maxHits = 1;
    vesk::BTL_CMD_OBJ_REQ request;
    vesk::InitBtlCmdObjReq(request);
    vesk::InitBtlHitParam(request.hitParam);  // the request clears the block; this swing fills only part of it
    request.key = "framesPartSwing"_h;
    request.owner = attacker;
    request.mask = vesk::kCmdObjMaskPartySide;
    request.active = 1;
    request.hitParam.property = &once;
    request.hitParam.steffs = &entry;
    request.hitParam.steffCount = 1;
    request.hitParam.physPower = 10;
    request.hitParam.level = 1;
    request.shapes[0].x = foe->position.x + 0.25f;
    request.shapes[0].y = foe->position.y;
    request.shapes[0].z = foe->position.z;
    request.shapes[0].kind = vesk::kColSphere;
    request.shapes[0].size[0] = 1.0f;
    request.shapeCount = 1;
    ASSERT_NE(vesk::SpawnBtlCmdObj(*battle, request), nullptr);
    for (int i = 0; i < 10 && head->hp == 800 && arm->hp == 800; ++i) Frames(1);
    EXPECT_LT(head->hp, 800);
    EXPECT_EQ(arm->hp, 800);
    EXPECT_EQ(table->m_slots[251].curHp, 1000u);  // part hits spare the body
    vesk::SetBtlCharaColSetSource(source);

    vesk::ClearCmdObjs(*battle, false);
    battle->m_hitManager.Clear();
    battle->DeleteChara(attacker);
    ASSERT_TRUE(generator->RemoveChara("frames_part_foe"_h));
    EXPECT_EQ(battle->m_partDataList.First(enemy), nullptr);
    table->m_slots[250] = vesk::BtlCharaData{};
    table->m_slots[251] = vesk::BtlCharaData{};
    vesk::SetBattleGlobalParamDefaults();
    vesk::SetBtlSteffLookup(previousLookup);
    generator->Reset();
}


// A blow that lands on a battle character in the battle frames flashes its model's status visual
// ("default_hit_effect" on an enemy). The status and effect tables get the three flash records for
// the test only; the sample character is built with its status component.
TEST_F(BattleFrames, ABlowOnAnEnemyFlashesItsModelsStatusVisualInTheBattleFrame) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::GameDataRoot* root = vesk::GetGameDataRoot();
    ASSERT_NE(root, nullptr);
    auto* statusTable = root->GetTable<vesk::GDSEffectStatusConfig>(vesk::GameDataSlot::EffectStatusConfig);
    auto* effectTable = root->GetTable<vesk::GDSEffectConfig>(vesk::GameDataSlot::EffectConfig);
    ASSERT_TRUE(statusTable != nullptr && effectTable != nullptr);
    if (statusTable->IsLoaded() || effectTable->IsLoaded()) GTEST_SKIP() << "the sample data brings its own effect tables";
    vesk::EffectColorAnimRecord track{};
    track.id = 7;
    track.curve.inPlace = 1;
    track.curve.count = 1;
    track.curve.inPlaceColors[0][0] = 1.0f;
    std::vector<vesk::EffStatusRecord> flashes;
    for (const char* name : {"default_hit_effect", "default_hit_effect_party01", "default_hit_effect_party02"}) {
        vesk::EffStatusRecord& r = flashes.emplace_back();
        r = vesk::EffStatusRecord{};
        r.name = name;
        r.nameHash = CalcNameHash(name);
        for (int32_t& id : r.values2to6) id = 7;
        r.value7 = 0.3f;
        r.values10to16[1] = r.values10to16[2] = 1.0f;
        r.values17to19[1] = 1;  // plays once
    }
    std::sort(flashes.begin(), flashes.end(),
              [](const vesk::EffStatusRecord& a, const vesk::EffStatusRecord& b) { return a.nameHash < b.nameHash; });
    effectTable->m_colorAnims.Init(&track, 1);
    effectTable->MarkLoaded(nullptr, 0);
    statusTable->m_statuses.Init(flashes.data(), static_cast<uint32_t>(flashes.size()));
    statusTable->MarkLoaded(nullptr, 0);
    struct Restore {
        vesk::GDSEffectStatusConfig* statuses;
        vesk::GDSEffectConfig* effects;
        ~Restore() {
            statuses->m_statuses.Reset();
            statuses->ClearLoaded();
            effects->m_colorAnims.Reset();
            effects->ClearLoaded();
        }
    } restore{statusTable, effectTable};

    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_TRUE(world != nullptr && battle != nullptr);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    const uint32_t handle = RequestSampleCharacter(objects, "flash_foe");
    vesk::MapObject* foe = objects.FindMapObjectByHandle(handle);
    ASSERT_NE(foe, nullptr);
    foe->buildFlags[1] |= vesk::kBuildBStatusEffect;
    foe->position = TVector3(40.0f, 30.0f, 40.0f);
    for (int i = 0; i < 600 && foe->loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
    ASSERT_EQ(foe->loadState, vesk::kMapObjectLoadReady);
    CObject* model = vesk::GetModelObject(foe->model);
    ASSERT_NE(model, nullptr);
    const vesk::CStatusEffComponent* status = vesk::FindOrAddStatusEffComponent(model, false);
    ASSERT_NE(status, nullptr);

    vesk::CBtlCharaDataTable* table = vesk::GetBtlCharaDataTable();
    const vesk::BtlSteffLookupFn previousLookup = vesk::SetBtlSteffLookup(&FramesTestSteffLookup);
    vesk::GetBattleGlobalParam().damageRandomPercent = 0;
    const uint32_t attacker = battle->AddEnemyChara(0, 0);
    const uint32_t target = battle->AddEnemyChara(handle, 0);
    ASSERT_TRUE(attacker != 0 && target != 0);
    battle->GetChara(attacker)->sideFlags = vesk::kBtlSideParty;
    battle->GetChara(attacker)->dataHandle = 250;
    battle->GetChara(target)->sideFlags = vesk::kBtlSideStandard;
    battle->GetChara(target)->dataHandle = 251;
    ResetDuelSlots(*table);
    const vesk::BtlCmdSteffRecord entry = DamageSteffOnEnemies();
    vesk::BTL_HIT_INFO hit;
    hit.hitParam.steffs = &entry;
    hit.hitParam.steffCount = 1;
    hit.hitParam.physPower = 1;
    hit.hitParam.level = 1;
    hit.attacker = attacker;
    hit.targetId = target;
    hit.targetKind = vesk::kHitTargetChara;
    ASSERT_TRUE(battle->m_hitManager.RegisterBtlHit(hit));
    Frames(3);
    EXPECT_LT(table->m_slots[251].curHp, 1000u);
    const vesk::STATUS_EFF_PARAM* shown = status->GetList(0).FindByKey("default_hit_effect"_h);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->startFlag, 1);  // it ends by itself
    EXPECT_EQ(status->GetList(0).FindByKey("default_hit_effect_party01"_h), nullptr);
    for (int i = 0; i < 60 && status->GetList(0).GetCount() != 0; ++i) Frames(1);
    EXPECT_EQ(status->GetList(0).GetCount(), 0);

    battle->DeleteChara(attacker);
    battle->DeleteChara(target);
    table->m_slots[250] = vesk::BtlCharaData{};
    table->m_slots[251] = vesk::BtlCharaData{};
    vesk::SetBattleGlobalParamDefaults();
    vesk::SetBtlSteffLookup(previousLookup);
    objects.DeleteMapObject(handle);
    Frames(1);
}

// A blow of a command with a command-effect record shows the record's hit phase in the battle
// frame, and no default spark when the record does not ask for one.
TEST_F(BattleFrames, ABlowShowsItsCommandsOwnHitEffectFromItsRecord) {
    ASSERT_NE(EnterField(), nullptr);
    test::OwnerCmdEffectRecord record("frames_spark_cmd"_h, vesk::kCmdEffHitPhase, "frames_own_spark"_h);
    test::CmdEffectDefineLoan loan(&record.define, 1);
    ASSERT_TRUE(loan.IsLent());
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_TRUE(world != nullptr && battle != nullptr);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    const uint32_t handle = RequestSampleCharacter(objects, "spark_foe");
    vesk::MapObject* foe = objects.FindMapObjectByHandle(handle);
    ASSERT_NE(foe, nullptr);
    foe->position = TVector3(40.0f, 30.0f, 40.0f);
    for (int i = 0; i < 600 && foe->loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
    ASSERT_EQ(foe->loadState, vesk::kMapObjectLoadReady);

    vesk::CBtlCharaDataTable* table = vesk::GetBtlCharaDataTable();
    const vesk::BtlSteffLookupFn previousLookup = vesk::SetBtlSteffLookup(&FramesTestSteffLookup);
    vesk::GetBattleGlobalParam().damageRandomPercent = 0;
    const uint32_t attacker = battle->AddEnemyChara(0, 0);
    const uint32_t target = battle->AddEnemyChara(handle, 0);
    ASSERT_TRUE(attacker != 0 && target != 0);
    battle->GetChara(attacker)->sideFlags = vesk::kBtlSideParty;
    battle->GetChara(attacker)->dataHandle = 250;
    battle->GetChara(target)->sideFlags = vesk::kBtlSideStandard;
    battle->GetChara(target)->dataHandle = 251;
    ResetDuelSlots(*table);
    const vesk::BtlCmdSteffRecord entry = DamageSteffOnEnemies();
    vesk::BTL_HIT_INFO hit;
    hit.hitParam.steffs = &entry;
    hit.hitParam.steffCount = 1;
    hit.hitParam.physPower = 1;
    hit.hitParam.level = 1;
    hit.attacker = attacker;
    hit.targetId = target;
    hit.targetKind = vesk::kHitTargetChara;
    hit.cmdId = "frames_spark_cmd"_h;
    vesk::GetBtlEffectLog() = vesk::BTL_EFFECT_LOG{};
    ASSERT_TRUE(battle->m_hitManager.RegisterBtlHit(hit));
    Frames(3);
    EXPECT_LT(table->m_slots[251].curHp, 1000u);
    EXPECT_TRUE(vesk::BtlEffectLogHas("frames_own_spark"_h));
    EXPECT_FALSE(vesk::BtlEffectLogHas("default_hit"_h));
    EXPECT_FALSE(vesk::BtlEffectLogHas("no_define_hit"_h));

    battle->DeleteChara(attacker);
    battle->DeleteChara(target);
    table->m_slots[250] = vesk::BtlCharaData{};
    table->m_slots[251] = vesk::BtlCharaData{};
    vesk::SetBattleGlobalParamDefaults();
    vesk::SetBtlSteffLookup(previousLookup);
    objects.DeleteMapObject(handle);
    Frames(1);
}

}  // namespace
}  // namespace varo
