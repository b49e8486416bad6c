// The field battle over the program's frames, on a field resting in free movement: the battle
// manager and its frame, hits, damage, statuses, steals, spawns, summons and the battle areas.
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
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/foundation/seq_context.h"
#include "engine/input/input_device_set.h"
#include "engine/light/light_data.h"
#include "engine/menu/resource_group.h"
#include "engine/input/pad.h"
#include "engine/object/object.h"
#include "engine/object/component_lookup.h"
#include "engine/object/object_inline.h"
#include "engine/object/param_value.h"
#include "engine/object/search_list.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/render/occlusion.h"
#include "game/battle/battle_chara_data.h"
#include "game/battle/battle_cmd_obj.h"
#include "game/battle/battle_manager.h"
#include "game/input/pad_vibration.h"
#include "game/battle/battle_pickup_camera.h"
#include "game/battle/battle_player_orders.h"
#include "game/battle/btl_add_status_table.h"
#include "game/battle/btl_ai_config_list.h"
#include "game/battle/btl_ai_move.h"
#include "game/battle/btl_ai_records.h"
#include "game/battle/btl_chara_setup.h"
#include "game/battle/btl_chara_slots.h"
#include "game/battle/btl_cmd_queries.h"
#include "game/battle/btl_damage.h"
#include "game/battle/btl_trigger.h"
#include "game/data/battle_trigger.h"
#include "game/battle/btl_events.h"
#include "game/battle/btl_fp_modes.h"
#include "game/battle/btl_services.h"
#include "game/battle/btl_services_miasma.h"
#include "game/battle/btl_spawn_on_hit.h"
#include "game/battle/btl_status_effects.h"
#include "game/battle/btl_steal.h"
#include "game/battle/btl_summons.h"
#include "game/battle/cmd_obj_contact.h"
#include "game/battle/command_hooks.h"
#include "game/battle/drop_items.h"
#include "game/battle/btl_ai_routines.h"
#include "game/battle/btl_cmd_list.h"
#include "game/battle/enemy_generate_manager.h"
#include "game/collision/col_info.h"
#include "game/command/seq_command_handlers.h"
#include "game/command/seq_command_tables.h"
#include "game/data/battle_ai_table.h"
#include "game/data/battle_add_status.h"
#include "game/data/battle_cmd.h"
#include "game/data/battle_cmd_expansion.h"
#include "game/data/battle_global_param.h"
#include "game/data/cmd_eff_config.h"
#include "game/data/effect_define_config.h"
#include "game/data/effect_status_config.h"
#include "game/data/eff_chr_always_config.h"
#include "game/data/event_condition.h"
#include "game/data/game_data_root.h"
#include "game/data/item_config.h"
#include "game/data/game_system_global_param.h"
#include "game/data/chara_tables.h"
#include "game/data/footing_config.h"
#include "game/data/map_config.h"
#include "game/effect/chr_always_eff.h"
#include "game/effect/status_eff_component.h"
#include "game/chara/map_object_build.h"
#include "game/model/model_controller.h"
#include "game/effect/put_ground_component.h"
#include "game/event/condition_services.h"
#include "game/event/event_controller.h"
#include "game/field/field_party_setup.h"
#include "game/field/world_camera.h"
#include "game/field/world_hud.h"
#include "game/map/compass_guides.h"
#include "game/map/map_object_properties.h"
#include "game/map/random_dungeon_state.h"
#include "game/menu/announce_log.h"
#include "game/menu/battle_hud_menus.h"
#include "game/menu/field_hud_menus.h"
#include "game/menu/menu_access.h"
#include "game/object/property_values.h"
#include "game/save/access/item_grants.h"
#include "game/save/access/item_queries.h"
#include "game/save/access/play_counters.h"
#include "game/save/game_data_container.h"
#include "game/save/party_status.h"
#include "game/save/play_data.h"
#include "game/scene/field_hand_over_states.h"
#include "game/scene/field_steps.h"
#include "game/scene/scene_battle.h"
#include "game/scene/scene_manager.h"
#include "game/scene/scene_rpg.h"
#include "game/sound/game_sound_manager.h"
#include "game/system/game_system_registry.h"
#include "game/timer/timer_list.h"
#include "game/world/field_party.h"
#include "game/world/game_world.h"
#include "game/world/map_entry_table.h"
#include "game/world/map_object.h"
#include "game/world/map_queries.h"
#include "game/world/map_object_lists.h"
#include "game/world/map_object_manager.h"
#include "game/world/player_control.h"
#include "game/world/scene_state_trg.h"
#include "tests/support/always_effect_recorder.h"
#include "tests/support/condition_assembler.h"
#include "tests/support/hero_ai_settings.h"
#include "tests/support/item_table_loan.h"
#include "tests/support/program_fixture.h"
#include "tests/support/road_trace_capture.h"

namespace varo {
namespace {

using varo::operator""_h;

class BattleFrames : public test::ProgramFrames {
protected:
    BattleFrames() : ProgramFrames(test::ProgramRest::kField) {}
};

using test::AlwaysEffectRecorder;

// The damage entry the hit tests land: status effect 1000 at full rate on the attacker's enemies.
vesk::BtlCmdSteffRecord DamageSteffOnEnemies() {
    vesk::BtlCmdSteffRecord entry{};
    entry.steffId = 1000;
    entry.params[1].f = 1.0f;
    entry.params[1].type = 2;
    entry.byteValue = 3;  // enemies of the attacker
    return entry;
}

// Battle data slots 250 (attacker) and 251 (target), fresh with 1,000 of 1,000 HP.
void ResetDuelSlots(vesk::CBtlCharaDataTable& table) {
    for (uint16_t s : {uint16_t(250), uint16_t(251)}) {
        table.m_slots[s] = vesk::BtlCharaData{};
        table.m_slots[s].number = s;
        table.m_slots[s].maxHp = 1000;
        table.m_slots[s].curHp = 1000;
    }
}

// The field step raises an object flag pulse's condition bit on the object's always-on effects
// every frame while the pulse runs: the effect of the row on that bit starts with the pulse and
// is cut once nobody raises the bit any more.
TEST_F(BattleFrames, AnObjectFlagPulseStartsAndEndsTheAlwaysOnEffectOfItsRow) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    CObject* chara = CreateObjectInArea<CObject>(19, "frames_glowing_chara", nullptr, 0);
    ASSERT_NE(chara, nullptr);
    vesk::CChrAlwaysEffComponent* effects = vesk::AddChrAlwaysEffComponent(chara);
    ASSERT_NE(effects, nullptr);
    vesk::CmdEffPosKindItem item{};
    item.anchorKind = 6;  // on the object
    vesk::CmdEffPosKindDef position{};
    position.items.m_pRecords = &item;
    position.items.m_count = 1;
    vesk::EffChrAlwaysEntry row{};
    row.posKind = &position;
    row.slot = 2;  // the pulse's condition bit
    row.value10 = -1;
    row.value3 = 1;
    row.effectId = 0x4401;
    row.value17 = -1.0f;
    vesk::EffChrAlwaysDefine set{};
    set.entries.Init(&row, 1);
    {
        AlwaysEffectRecorder recorder;
        ASSERT_TRUE(effects->Setup(&set, nullptr));
        Frames(2);
        EXPECT_TRUE(recorder.played.empty());
        vesk::CObjectFlagPulseTable& pulses = world->GetObjectFlagPulses();
        const uint32_t pulse = pulses.Add("frames_glowing_chara"_h);
        ASSERT_NE(pulse, 0u);
        ASSERT_TRUE(pulses.Start(pulse));
        Frames(2);
        ASSERT_EQ(recorder.played, std::vector<uint32_t>{0x4401u});
        EXPECT_EQ(effects->GetEffectCount(), 1u);
        int frames = 0;
        while (pulses.Find(pulse)->bit != 255 && frames < 120) {
            Frames(1);
            ++frames;
        }
        Frames(2);
        EXPECT_EQ(effects->GetEffectCount(), 0u);
        EXPECT_EQ(recorder.played.size(), 1u);
        EXPECT_EQ(recorder.cut, std::vector<uint32_t>{recorder.handles[0]});
        pulses.Remove(pulse);
        CObject::Delete(chara);
        Frames(1);
    }
    Frames(1);
    EXPECT_EQ(FindObjectByNameHash("frames_glowing_chara"_h), nullptr);
}

// The field's battle step runs the published battle manager's frame: a command object with a
// short life goes within the frames, its shapes with it, while one kept for ever stays.
TEST_F(BattleFrames, TheFieldsBattleStepUpdatesTheBattleCommandObjects) {
    ASSERT_NE(EnterField(), nullptr);
    auto battle = std::make_unique<vesk::CBattleManager>();
    ASSERT_TRUE(battle->CreateLists(7));
    vesk::CBattleManager* previous = vesk::SetBattleManager(battle.get());
    vesk::BTL_CMD_OBJ_REQ request;
    vesk::InitBtlCmdObjReq(request);
    request.key = "short"_h;
    request.life = 0.05f;
    request.active = 1;
    request.shapes[0].kind = vesk::kColSphere;
    request.shapes[0].size[0] = 1.0f;
    request.shapeCount = 1;
    const vesk::BTL_CMD_OBJ* brief = vesk::SpawnBtlCmdObj(*battle, request);
    ASSERT_NE(brief, nullptr);
    const uint32_t shapes = brief->hitColKey;
    request.key = "kept"_h;
    request.life = -1.0f;
    vesk::BTL_CMD_OBJ* kept = vesk::SpawnBtlCmdObj(*battle, request);
    const uint32_t before = battle->fieldUpdates;
    Frames(10);
    EXPECT_GT(battle->fieldUpdates, before);
    EXPECT_EQ(vesk::FindCmdObjByKey(*battle, "short"_h), nullptr);
    EXPECT_FALSE(battle->m_colList.IsValidHandle(shapes));
    EXPECT_EQ(vesk::FindCmdObjByKey(*battle, "kept"_h), kept);
    EXPECT_GT(kept->activeTime, 0.0f);
    vesk::SetBattleManager(previous);
}

// A timed status put on a character in free movement: the program's added-status table (made
// with the game systems) counts it down with the field's frames and ends it, its status bit
// with it. The sample data has no status table, so the test hands the table one record.
const vesk::AddStatusRecord* FindFramesTestStatus(uint32_t id) {
    static vesk::AddStatusParam row = [] {
        vesk::AddStatusParam r;
        std::memset(static_cast<void*>(&r), 0, sizeof(r));
        r.value1 = 12;  // status id
        r.value2 = vesk::kAddStatusStackSeparate;
        r.value3 = 1;  // timed
        r.value4 = 0.5f;  // seconds
        r.value5 = 10.0f;
        r.value6 = 100.0f;
        return r;
    }();
    static const vesk::AddStatusRecord record{4711, 0, &row, 1};
    return id == record.id ? &record : nullptr;
}

TEST_F(BattleFrames, FreeMovementEndsATimedStatusThroughTheFrames) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::BtlAddStatusTable* statuses = vesk::GetBtlAddStatusTable();
    ASSERT_NE(statuses, nullptr);
    ASSERT_TRUE(statuses->IsTimerListCreated());
    ChangeFieldState(*field, vesk::kFieldStateMoveMain);
    Frames(1);
    statuses->SetSource({&FindFramesTestStatus, nullptr});
    const uint32_t chara = statuses->AllocChara(0);
    ASSERT_NE(chara, 0u);
    vesk::BTL_ADD_STATUS_REQ request;
    request.addStatusId = 4711;
    ASSERT_TRUE(statuses->AddStatus(chara, request, true));
    EXPECT_TRUE(statuses->HasStatus(chara, 12));
    int frames = 0;
    while (statuses->HasStatusEntry(chara, 4711) && frames < 300) {
        Frames(1);
        ++frames;
    }
    EXPECT_FALSE(statuses->HasStatusEntry(chara, 4711));
    EXPECT_FALSE(statuses->HasStatus(chara, 12));
    EXPECT_GE(frames, 25);  // about half a second of 1/60 s frames
    EXPECT_LE(frames, 40);
    statuses->ClearCharaByHandle(chara);
    statuses->SetSource({});
    SettleField(*field);
}

// The battle manager is one of the game systems: the program makes it at start-up with its
// battle timers, and the field's battle step runs its frame every field frame. Entering a battle
// area through the frames makes a field battle (told by the play state, not by the manager): a
// battle timer set meanwhile ends through the battle frames, and leaving the area clears the
// battle's command objects while the manager stays. The field scene's end resets it (its
// records deleted) and the teardown releases it.
int32_t CountBattleTimerEnd(uint32_t*, uintptr_t user) {
    ++*reinterpret_cast<int32_t*>(user);
    return vesk::kTimerEndRemove;
}

TEST_F(BattleFrames, TheBattleManagerComesWithTheGameSystemsAndItsFrameRunsTheFieldBattle) {
    EXPECT_TRUE(vesk::IsGameSystemCreated(12));
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(battle, nullptr);
    EXPECT_TRUE(battle->GetTimers().IsCreated());
    EXPECT_TRUE(battle->GetTimers().IsUpdateEnabled());
    EXPECT_EQ(battle->GetTimers().GetCapacity(), vesk::GetBattleGlobalParam().timeEventMaxNum);
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    ASSERT_EQ(vesk::GetBattleManager(), battle);
    uint32_t updates = battle->fieldUpdates;
    Frames(2);
    EXPECT_GT(battle->fieldUpdates, updates);  // outside a battle too
    EXPECT_FALSE(vesk::IsFieldBattleRunning());

    ASSERT_EQ(field->GetMachine().GetCurrentNumber(), vesk::kFieldStateMoveMain);
    vesk::EnemyGenerateManager* generator = vesk::GetEnemyGenerateManager();
    ASSERT_NE(generator, nullptr);
    vesk::GENERATE_GROUP_INFO* fight = generator->AddGenerateGroup("frames_battle"_h, vesk::kGenerateGroupField);
    ASSERT_NE(fight, nullptr);
    fight->alive = 1;
    fight->quota = 1;
    ASSERT_TRUE(generator->SetGroupActive(fight->id, true));
    Frames(2);
    const vesk::PartyBattleStatus& status = vesk::GetGameDataContainer()->partyStatus.work.battle;
    ASSERT_EQ(status.encounterId, static_cast<uint32_t>("frames_battle"_h));
    EXPECT_TRUE(vesk::IsFieldBattleRunning());

    int32_t ends = 0;
    vesk::TIMER_PARAM param;
    param.handle.id = "PickUpCameraTimer"_h;
    param.duration = 0.05f;
    param.endCallback = &CountBattleTimerEnd;
    param.userData = reinterpret_cast<uintptr_t>(&ends);
    const vesk::TimerHandle timer = battle->GetTimers().Set(param, false);
    ASSERT_TRUE(battle->GetTimers().Start(timer));
    vesk::BTL_CMD_OBJ_REQ request;
    vesk::InitBtlCmdObjReq(request);
    request.key = "frames_battle_obj"_h;
    request.life = -1.0f;
    ASSERT_NE(vesk::SpawnBtlCmdObj(*battle, request), nullptr);
    updates = battle->fieldUpdates;
    Frames(10);
    EXPECT_GE(battle->fieldUpdates, updates + 10);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(battle->GetTimers().FindFirst("PickUpCameraTimer"_h), nullptr);
    EXPECT_NE(vesk::FindCmdObjByKey(*battle, "frames_battle_obj"_h), nullptr);

    ASSERT_TRUE(generator->SetGroupActive("frames_battle"_h, false));
    Frames(2);
    EXPECT_EQ(status.encounterId, 0u);
    EXPECT_FALSE(vesk::IsFieldBattleRunning());
    EXPECT_EQ(vesk::FindCmdObjByKey(*battle, "frames_battle_obj"_h), nullptr);
    EXPECT_EQ(vesk::GetBattleManager(), battle);
    generator->Reset();

    // The field scene's end resets the game systems: no battle record is left behind.
    LeaveField();
    EXPECT_EQ(vesk::GetBattleManager(), battle);
    for (const vesk::BtlCharaWork& chara : battle->m_charas) EXPECT_EQ(chara.inUse, 0u);
    EXPECT_EQ(battle->m_partyCount + battle->m_enemyCount, 0u);
}

// A pad vibration a battle command asks for is mixed by the main scene's frame into the first pad
// array's motors, which stop once its time has run out; one still running when the field ends is
// dropped with it.
TEST_F(BattleFrames, TheMainSceneMixesThePadVibrationsOfTheFieldsBattleCommands) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::PadVibrationRequests& table = vesk::GetPadVibrationRequests();
    const bool wasOff = table.IsOff();
    table.SetOffSwitch(false);
    table.ClearAll();
    const vesk::SlotHandle first = table.Add({0.12f, 0.3f, 0.35f, 0});
    ASSERT_TRUE(first);
    Frames(1);
    EXPECT_TRUE(table.IsVibrating());
    const varo::CPadArray* pads = varo::GetFirstPadArray();
    const varo::CPad* pad = pads != nullptr ? pads->GetPad(0) : nullptr;
    const float* motors = pad != nullptr ? pad->GetVibration() : nullptr;
    if (motors != nullptr) EXPECT_FLOAT_EQ(motors[0], 0.3f);
    EXPECT_TRUE(RunUntil([&] { return table.Find(first) == nullptr; }, "the vibration's end", 60));
    Frames(1);
    EXPECT_FALSE(table.IsVibrating());
    if (motors != nullptr) EXPECT_EQ(motors[0], 0.0f);
    const vesk::SlotHandle lasting = table.Add({5.0f, 0.3f, 0.35f, 0});
    ASSERT_TRUE(lasting);
    Frames(1);
    LeaveField();
    EXPECT_EQ(table.Find(lasting), nullptr);
    table.SetOffSwitch(wasOff);
}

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
    const vesk::DROP_ITEM_OBJECT* drop = drops->FindDrop(drops->GetSerialCounter() - 1);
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
    const vesk::DROP_ITEM_OBJECT* drop = drops->FindDrop(drops->GetSerialCounter() - 1);
    ASSERT_NE(drop, nullptr);
    EXPECT_FLOAT_EQ(drop->lifetime, vesk::GetBattleGlobalParam().niceBallLifeTime);
    EXPECT_FLOAT_EQ(drop->position.y, 0.5f);

    const uint32_t serial = drops->GetSerialCounter();
    b[0] = ParamValue::UInt(0);  // nothing for a wall hit
    b[1] = ParamValue::UInt("frames_other_item"_h);
    lists[2] = ParamValue::Int(1);
    ASSERT_TRUE(vesk::FindCmdCallback("CB_ChangeOutMotoinOrCreate"_h)(bullet, args, 3));
    EXPECT_EQ(drops->GetSerialCounter(), serial);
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
    const vesk::DROP_ITEM_OBJECT* drop = drops->FindDrop(drops->GetSerialCounter() - 1);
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
    const vesk::DROP_ITEM_OBJECT* fromShape = drops->FindDrop(drops->GetSerialCounter() - 1);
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
        data.number = slot;
        data.maxHp = 1000;
        data.curHp = 1000;
        return handle;
    };
    const uint32_t attacker = addFighter(250, vesk::kBtlSideParty);
    const uint32_t target = addFighter(251, vesk::kBtlSideStandard);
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
    EXPECT_TRUE(hp == 1000u - 299u || hp == 1000u - 448u) << hp;
    EXPECT_EQ(battle->GetChara(target)->lastAttacker, attacker);
    Frames(2);  // the hit executed once
    EXPECT_EQ(table->m_slots[251].curHp, hp);
    table->m_slots[250] = vesk::BtlCharaData{};
    table->m_slots[251] = vesk::BtlCharaData{};
    vesk::SetBattleGlobalParamDefaults();
    vesk::SetBtlSteffLookup(previousLookup);
    vesk::SetBattleManager(previous);
}

// A field enemy built by the field's build step takes a map actor as its model is made, and the
// minimap step marks it by that actor on the floor the minimap shows (by its battle character's
// rank); deleting the enemy frees its actor.
TEST_F(BattleFrames, ABuiltFieldEnemyGetsAMapActorAndItsMinimapMarker) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    const uint32_t handle = RequestSampleCharacter(objects, "frames_marked_foe");
    vesk::MapObject* foe = objects.FindMapObjectByHandle(handle);
    ASSERT_NE(foe, nullptr);
    foe->kind = 0x80;  // a field enemy
    foe->position = TVector3(45.0f, 0.0f, -45.0f);
    EXPECT_EQ(foe->actorId, -1);
    for (int i = 0; i < 600 && foe->loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
    ASSERT_EQ(foe->loadState, vesk::kMapObjectLoadReady);
    const int32_t actorIndex = foe->actorId;
    ASSERT_GE(actorIndex, 0);
    ASSERT_LT(static_cast<uint32_t>(actorIndex), vesk::kMapActorCount);
    const vesk::MapActorEntry& actor = world->GetMapTables().actors[actorIndex];
    ASSERT_TRUE(actor.IsUsed());
    EXPECT_EQ(actor.flags & 0x7u, 0x5u);  // map membership and light, no floor probe
    EXPECT_FLOAT_EQ(actor.position[0], 45.0f);

    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(battle, nullptr);
    const uint32_t chara = battle->AddEnemyChara(handle, 0);
    ASSERT_NE(chara, 0u);
    battle->GetChara(chara)->sideFlags |= vesk::kBtlSideMidRank;
    const bool wasOpen = vesk::GetFieldMinimap() != nullptr;
    if (!wasOpen) vesk::SetRpgInfoWindowOpen(true);
    Frames(1);
    vesk::MinimapMarkTable* minimap = vesk::GetFieldMinimap();
    ASSERT_NE(minimap, nullptr);
    auto markerOf = [&]() -> const vesk::MINIMAP_MARK* {
        for (const vesk::MINIMAP_MARK& mark : minimap->marks) {
            if (mark.used != 0 && mark.objectHandle == handle) return &mark;
        }
        return nullptr;
    };
    const uint32_t area = minimap->area;
    minimap->area = static_cast<uint32_t>(actor.result.floor + 1);  // another floor: no marker
    Frames(1);
    EXPECT_EQ(markerOf(), nullptr);
    minimap->area = static_cast<uint32_t>(actor.result.floor);
    Frames(1);
    const vesk::MINIMAP_MARK* marker = markerOf();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->iconHash, "mm_boss_m"_h);
    minimap->area = area;
    if (!wasOpen) vesk::SetRpgInfoWindowOpen(false);

    ASSERT_TRUE(battle->DeleteChara(chara));
    objects.DeleteMapObject(handle);
    EXPECT_FALSE(world->GetMapTables().actors[actorIndex].IsUsed());
    Frames(1);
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
        data.number = slot;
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
    const uint32_t attacker = addFighter(250, vesk::kBtlSideParty, 1000);
    const uint32_t boss = addFighter(251, vesk::kBtlSideBoss, 100);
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
    const uint32_t last = addFighter(252, vesk::kBtlSideStandard, 100);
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
    data.number = kSlot;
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
        int32_t thrown;
    };
    const Case cases[] = {{vesk::kScriptFlagNoDrops, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (const Case& c : cases) {
        vesk::GetScriptFlagWord() = c.scriptFlags;
        enemy->noDrop = c.noDrop;
        ASSERT_TRUE(vesk::PostBtlEventDefeat(*battle, handle));
        Frames(1);
        EXPECT_EQ(battle->m_eventList.GetCount(), 0u);  // done with in its frame either way
        EXPECT_EQ(moneyDrops(), c.thrown) << c.scriptFlags << " " << int(c.noDrop);
    }
    vesk::GetScriptFlagWord() = 0;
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
    for (int i = 0; i < 5 && enemy->deathHandled == 0; ++i) Frames(1);
    ASSERT_EQ(enemy->deathHandled, 1);
    EXPECT_EQ(timers.CountById("EnemyDeadDelayTriggerTimer"_h), before + 1);
    for (int i = 0; i < 600 && timers.CountById("EnemyDeadDelayTriggerTimer"_h) > before; ++i) Frames(1);
    EXPECT_EQ(timers.CountById("EnemyDeadDelayTriggerTimer"_h), before);
    battle->DeleteChara(handle);
    world->GetMapObjects().DeleteMapObject(object);
    Frames(1);
}

// The battle frame rebuilds the target table every frame: the controlled party member is named,
// an engaged enemy near it is listed and is its nearest target, the enemy spots the member
// and aims at it from its hate, which decays while both live and is 0 once the member is down.
TEST_F(BattleFrames, TheBattleFrameUpdatesHateAndTheTargetsOfTheControlledCharacter) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(battle, nullptr);
    vesk::CGDDPartyStatus& party = vesk::GetGameDataContainer()->partyStatus;
    const vesk::CharaHandle hero = JoinTestHero();
    ASSERT_TRUE(hero);
    party.FindPartyMember(hero)->isLeader = true;
    party.FindPartyMember(hero)->isMain = true;
    vesk::SetupFieldParty(*world, false);
    vesk::BtlCharaWork* player = battle->FindCharaBySide(vesk::kBtlSideControlled);
    ASSERT_NE(player, nullptr);
    const vesk::MapObject* leader = world->GetMapObjects().FindMapObjectByHandle(player->objectHandle);
    ASSERT_NE(leader, nullptr);

    vesk::MAP_OBJECT_DESC info;
    info.name = "frames_target_enemy";
    const uint32_t object = world->GetMapObjects().CreateMapObject(info);
    world->GetMapObjects().FindMapObjectByHandle(object)->position =
        TVector3(leader->position.x, leader->position.y, leader->position.z + 3.0f);
    const uint32_t enemyHandle = battle->AddEnemyChara(object, 0);
    vesk::BtlCharaWork* enemy = battle->GetChara(enemyHandle);
    ASSERT_NE(enemy, nullptr);
    enemy->active = 1;
    const uint32_t playerSlot = player->inUse & 0xFFFFu;

    Frames(2);
    EXPECT_EQ(battle->m_targetManager.controlled, player);
    EXPECT_EQ(battle->m_targetManager.GetNearestTargetId(), enemyHandle);
    EXPECT_EQ(battle->GetCurrentTargetId(), 0u);  // nothing is current until the player locks
    EXPECT_EQ(battle->GetNearestTargetType(), vesk::kBtlTargetChara);
    EXPECT_EQ(enemy->engaged, 1);
    EXPECT_EQ(enemy->target.handle, player->inUse);
    EXPECT_EQ(enemy->nearestOpponent, player->inUse);
    const float spotted = enemy->hate[playerSlot];
    EXPECT_GT(spotted, 1.0f);
    Frames(10);
    EXPECT_LT(enemy->hate[playerSlot], spotted);
    EXPECT_GE(enemy->hate[playerSlot], 1.0f);

    player->dead = 1;
    Frames(1);
    EXPECT_EQ(enemy->hate[playerSlot], 0.0f);
    EXPECT_EQ(enemy->target.kind, 0);
    player->dead = 0;
    battle->DeleteChara(enemyHandle);
    Frames(1);
    EXPECT_EQ(battle->GetCurrentTargetId(), 0u);
    world->GetMapObjects().DeleteMapObject(object);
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
        data.number = slot;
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
        data.number = slot;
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

// An enemy the field's generator builds gets its battle body in the battle collision list at its
// set-up (owner and first user word its handle, the enemy group); a command object of the party
// touching it in the battle frames lowers its HP, and removing the enemy removes its body. A
// character whose body set is not there yet is set up by a later frame.
uint32_t FramesNoBodySet(const vesk::MapObject&, uint32_t, vesk::BTL_CHARA_COL_SHAPE*, uint32_t) { return 0; }

TEST_F(BattleFrames, AnEnemyTheGeneratorBuildsIsStruckThroughItsRegisteredBody) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(battle, nullptr);
    ASSERT_TRUE(battle->m_colList.IsCreated());
    vesk::CBtlCharaDataTable* table = vesk::GetBtlCharaDataTable();
    vesk::EnemyGenerateManager* generator = vesk::GetEnemyGenerateManager();
    ASSERT_NE(table, nullptr);
    ASSERT_NE(generator, nullptr);
    vesk::GENERATE_GROUP_INFO* group = generator->AddGenerateGroup("frames_col_group"_h, vesk::kGenerateGroupField);
    ASSERT_NE(group, nullptr);
    vesk::GENERATE_CHARA_INFO* slot = generator->AddGenerateChara("frames_col_foe"_h, group->id);
    ASSERT_NE(slot, nullptr);
    slot->position[0] = 1.0f;
    const vesk::BtlCharaColSetFn source = vesk::SetBtlCharaColSetSource(&FramesNoBodySet);
    const uint32_t object = generator->SpawnChara("frames_col_foe"_h);
    ASSERT_NE(object, 0u);
    generator->MarkCharaSpawned("frames_col_foe"_h, object);
    const uint32_t enemy = generator->FindChara("frames_col_foe"_h)->battleChara;
    ASSERT_NE(battle->GetChara(enemy), nullptr);
    EXPECT_EQ(battle->GetChara(enemy)->bodyColKey, 0u);  // no body set yet
    Frames(1);
    EXPECT_EQ(battle->GetChara(enemy)->bodyColKey, 0u);
    vesk::SetBtlCharaColSetSource(source);
    Frames(1);  // the shape pass sets it up now
    const uint32_t key = battle->GetChara(enemy)->bodyColKey;
    ASSERT_NE(key, 0u);
    const vesk::COL_INFO* body = battle->m_colList.FindEntry(key);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->ownerId, enemy);
    EXPECT_EQ(body->userWords[0], enemy);
    EXPECT_EQ(body->positionSource, vesk::kBtlColCharaBody);
    EXPECT_EQ(body->group, vesk::kBtlColGroupEnemy);
    EXPECT_EQ(body->secondId, 0u);
    EXPECT_FLOAT_EQ(body->transform.m[0][3], 1.0f);
    uint32_t partyBodies = 0;
    for (const vesk::BtlCharaWork& chara : battle->m_charas) {
        if (chara.inUse == 0 || (chara.sideFlags & vesk::kBtlSidePartyMask) == 0 || chara.objectHandle == 0) continue;
        EXPECT_NE(chara.bodyColKey, 0u);
        const vesk::COL_INFO* member = battle->m_colList.FindEntry(chara.bodyColKey);
        ASSERT_NE(member, nullptr);
        EXPECT_EQ(member->group, vesk::GetBtlCharaColGroup(chara.sideFlags));
        ++partyBodies;
    }
    EXPECT_GT(partyBodies, 0u);  // the field's party fights with bodies too

    const vesk::BtlSteffLookupFn previousLookup = vesk::SetBtlSteffLookup(&FramesTestSteffLookup);
    vesk::GetBattleGlobalParam().damageRandomPercent = 0;
    const uint32_t attacker = battle->AddEnemyChara(0, 0);
    ASSERT_NE(attacker, 0u);
    battle->GetChara(attacker)->sideFlags = vesk::kBtlSideParty;
    battle->GetChara(attacker)->dataHandle = 250;
    battle->GetChara(enemy)->dataHandle = 251;
    ResetDuelSlots(*table);
    const vesk::BtlCmdSteffRecord entry = DamageSteffOnEnemies();
    vesk::BTL_HIT_PROPERTY once;
    once.maxHits = 1;
    vesk::BTL_CMD_OBJ_REQ request;
    vesk::InitBtlCmdObjReq(request);
    request.key = "framesColSwing"_h;
    request.owner = attacker;
    request.mask = vesk::kCmdObjMaskPartySide;
    request.active = 1;
    request.hitParam.property = &once;
    request.hitParam.steffs = &entry;
    request.hitParam.steffCount = 1;
    request.hitParam.physPower = 10;
    request.hitParam.level = 1;
    request.shapes[0].x = 1.5f;
    request.shapes[0].kind = vesk::kColSphere;
    request.shapes[0].size[0] = 1.0f;
    request.shapeCount = 1;
    vesk::BTL_CMD_OBJ* swing = vesk::SpawnBtlCmdObj(*battle, request);
    ASSERT_NE(swing, nullptr);
    Frames(10);
    EXPECT_LT(table->m_slots[251].curHp, 1000u);
    EXPECT_EQ(battle->GetChara(enemy)->lastAttacker, attacker);

    // The swing points at this test's hit property: it goes before the test returns.
    if (vesk::BTL_CMD_OBJ* left = vesk::FindCmdObjByKey(*battle, "framesColSwing"_h)) vesk::DeleteCmdObj(*battle, left);
    ASSERT_TRUE(generator->RemoveChara("frames_col_foe"_h));
    EXPECT_EQ(battle->GetChara(enemy), nullptr);
    EXPECT_EQ(battle->m_colList.FindEntry(key), nullptr);
    battle->DeleteChara(attacker);
    table->m_slots[250] = vesk::BtlCharaData{};
    table->m_slots[251] = vesk::BtlCharaData{};
    vesk::SetBattleGlobalParamDefaults();
    vesk::SetBtlSteffLookup(previousLookup);
    generator->Reset();
}

// An enemy the generator spawns during the frames gets its battle data from its parameter row at
// set-up; a command object's hit lowers the HP of that slot, and the slot goes with the enemy.
TEST_F(BattleFrames, AnEnemySpawnedInTheFramesFightsThroughItsOwnBattleData) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    vesk::CBtlCharaDataTable* table = vesk::GetBtlCharaDataTable();
    vesk::EnemyGenerateManager* generator = vesk::GetEnemyGenerateManager();
    ASSERT_NE(battle, nullptr);
    ASSERT_NE(table, nullptr);
    ASSERT_NE(generator, nullptr);
    vesk::GENERATE_GROUP_INFO* group = generator->AddGenerateGroup("frames_data_group"_h, vesk::kGenerateGroupField);
    ASSERT_NE(group, nullptr);
    vesk::GENERATE_CHARA_INFO* slot = generator->AddGenerateChara("frames_data_foe"_h, group->id);
    ASSERT_NE(slot, nullptr);
    // Away from the party and its command objects.
    slot->position[0] = 30.0f;
    slot->charaParamId = "para_test_hero"_h;  // the sample data's one battle parameter row
    slot->level = 1;
    const uint32_t object = generator->SpawnChara("frames_data_foe"_h);
    ASSERT_NE(object, 0u);
    generator->MarkCharaSpawned("frames_data_foe"_h, object);
    const uint32_t enemy = generator->FindChara("frames_data_foe"_h)->battleChara;
    ASSERT_NE(battle->GetChara(enemy), nullptr);
    const uint16_t dataId = battle->GetChara(enemy)->dataHandle;
    const vesk::BtlCharaData* data = table->GetBtlCharaData(dataId);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->maxHp, 120u);
    EXPECT_EQ(data->curHp, 120u);
    // Its set-up gave its AI the parameter's second word (the sample hero's base record).
    vesk::BtlAiChara* ai = vesk::GetBtlAiManager().GetRecord(enemy);
    ASSERT_NE(ai, nullptr);
    EXPECT_EQ(ai->paramWord, 101u);
    EXPECT_EQ(battle->GetChara(enemy)->aiHandle, ai->handle);
    // The battle frame runs its think cycle: the avoid recast timer runs down.
    ai->avoidTimer = 1.0f;
    Frames(2);  // the shape pass keeps its body
    EXPECT_LT(ai->avoidTimer, 1.0f);

    const vesk::BtlSteffLookupFn previousLookup = vesk::SetBtlSteffLookup(&FramesTestSteffLookup);
    vesk::GetBattleGlobalParam().damageRandomPercent = 0;
    const uint32_t attacker = battle->AddEnemyChara(0, 0);
    ASSERT_NE(attacker, 0u);
    battle->GetChara(attacker)->sideFlags = vesk::kBtlSideParty;
    battle->GetChara(attacker)->dataHandle = 250;
    table->m_slots[250] = vesk::BtlCharaData{};
    table->m_slots[250].number = 250;
    table->m_slots[250].maxHp = 1000;
    table->m_slots[250].curHp = 1000;
    const vesk::BtlCmdSteffRecord entry = DamageSteffOnEnemies();
    vesk::BTL_HIT_PROPERTY once;
    once.maxHits = 1;
    vesk::BTL_CMD_OBJ_REQ request;
    vesk::InitBtlCmdObjReq(request);
    request.key = "framesDataSwing"_h;
    request.owner = attacker;
    request.mask = vesk::kCmdObjMaskPartySide;
    request.active = 1;
    request.hitParam.property = &once;
    request.hitParam.steffs = &entry;
    request.hitParam.steffCount = 1;
    request.hitParam.physPower = 10;
    request.hitParam.level = 1;
    request.shapes[0].x = 30.5f;
    request.shapes[0].kind = vesk::kColSphere;
    request.shapes[0].size[0] = 1.0f;
    request.shapeCount = 1;
    ASSERT_NE(vesk::SpawnBtlCmdObj(*battle, request), nullptr);
    Frames(10);
    EXPECT_LT(data->curHp, 120u);
    battle->DeleteCmdObjs("framesDataSwing"_h);

    ASSERT_TRUE(generator->RemoveChara("frames_data_foe"_h));
    EXPECT_EQ(battle->GetChara(enemy), nullptr);
    EXPECT_EQ(table->GetBtlCharaData(dataId), nullptr);  // its slot went with it
    EXPECT_EQ(vesk::GetBtlAiManager().GetRecord(enemy), nullptr);
    battle->DeleteChara(attacker);
    table->m_slots[250] = vesk::BtlCharaData{};
    vesk::SetBattleGlobalParamDefaults();
    vesk::SetBtlSteffLookup(previousLookup);
    generator->Reset();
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
    slot->position[0] = 40.0f;
    const uint32_t object = generator->SpawnChara("frames_part_foe"_h);
    ASSERT_NE(object, 0u);
    generator->MarkCharaSpawned("frames_part_foe"_h, object);
    const uint32_t enemy = generator->FindChara("frames_part_foe"_h)->battleChara;
    ASSERT_NE(battle->GetChara(enemy), nullptr);
    Frames(1);
    battle->GetChara(enemy)->dataHandle = 251;
    table->m_slots[251] = vesk::BtlCharaData{};
    table->m_slots[251].number = 251;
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
    table->m_slots[250].number = 250;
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

// A hit of the battle frames whose effect entries name a spawn entry makes the struck enemy's
// spawns through the field's generator: new slots of its group, each with its battle character,
// around it, and the spawner's child count grows.
const vesk::BTL_SPAWN_ENTRY* FramesSpawnEntry(uint32_t id) {
    static const vesk::BTL_SPAWN_ENTRY entry = [] {
        vesk::BTL_SPAWN_ENTRY e;
        e.id = 77;
        e.count = {2, 2};
        e.level = {1, 0};
        e.placeKind = 2;
        return e;
    }();
    return id == entry.id ? &entry : nullptr;
}

vesk::StatusEffectHook FramesSpawnSteffLookup(uint32_t id) {
    if (id == 1000) return vesk::FindStatusEffectHook("BtlStEffHpDamage"_h);
    if (id == 1001) return vesk::FindStatusEffectHook("BtlStEffSpawn"_h);
    return nullptr;
}

TEST_F(BattleFrames, AnExecutedHitWhoseDataAsksForItSpawnsCharactersThroughTheGenerator) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    vesk::CBtlCharaDataTable* table = vesk::GetBtlCharaDataTable();
    vesk::EnemyGenerateManager* generator = vesk::GetEnemyGenerateManager();
    ASSERT_NE(battle, nullptr);
    ASSERT_NE(table, nullptr);
    ASSERT_NE(generator, nullptr);
    ASSERT_NE(generator->AddGenerateGroup("frames_spawn_group"_h, vesk::kGenerateGroupField), nullptr);
    vesk::GENERATE_CHARA_INFO* slot = generator->AddGenerateChara("frames_spawner"_h, "frames_spawn_group"_h);
    ASSERT_NE(slot, nullptr);
    slot->position[0] = 1.0f;
    const uint32_t object = generator->SpawnChara("frames_spawner"_h);
    ASSERT_NE(object, 0u);
    generator->MarkCharaSpawned("frames_spawner"_h, object);
    const uint32_t enemy = generator->FindChara("frames_spawner"_h)->battleChara;
    ASSERT_NE(battle->GetChara(enemy), nullptr);
    Frames(1);  // its body joins the collision list

    const vesk::BtlSpawnTableSource previousSource = vesk::SetBtlSpawnTableSource({&FramesSpawnEntry, nullptr, nullptr});
    const vesk::BtlSteffLookupFn previousLookup = vesk::SetBtlSteffLookup(&FramesSpawnSteffLookup);
    vesk::GetBattleGlobalParam().damageRandomPercent = 0;
    const uint32_t attacker = battle->AddEnemyChara(0, 0);
    ASSERT_NE(attacker, 0u);
    battle->GetChara(attacker)->sideFlags = vesk::kBtlSideParty;
    battle->GetChara(attacker)->dataHandle = 250;
    battle->GetChara(enemy)->dataHandle = 251;
    ResetDuelSlots(*table);
    for (uint16_t s : {uint16_t(250), uint16_t(251)}) table->m_slots[s].level = 12;
    vesk::BtlCmdSteffRecord entries[2] = {DamageSteffOnEnemies(), {}};
    entries[1].steffId = 1001;
    entries[1].params[0].i = 77;
    entries[1].paramCount = 1;
    entries[1].byteValue = 3;  // on the other side
    vesk::BTL_HIT_PROPERTY once;
    once.maxHits = 1;
    vesk::BTL_CMD_OBJ_REQ request;
    vesk::InitBtlCmdObjReq(request);
    request.key = "framesSpawnSwing"_h;
    request.owner = attacker;
    request.mask = vesk::kCmdObjMaskPartySide;
    request.active = 1;
    request.hitParam.property = &once;
    request.hitParam.steffs = entries;
    request.hitParam.steffCount = 2;
    request.hitParam.physPower = 10;
    request.hitParam.level = 1;
    request.shapes[0].x = 1.5f;
    request.shapes[0].kind = vesk::kColSphere;
    request.shapes[0].size[0] = 1.0f;
    request.shapeCount = 1;
    ASSERT_NE(vesk::SpawnBtlCmdObj(*battle, request), nullptr);
    Frames(10);
    EXPECT_LT(table->m_slots[251].curHp, 1000u);
    const vesk::GENERATE_CHARA_INFO* spawner = generator->FindChara("frames_spawner"_h);
    ASSERT_NE(spawner, nullptr);
    EXPECT_EQ(spawner->spawnChildren, 2);
    std::vector<uint32_t> children;
    for (uint32_t i = 0; i < generator->GetGenerateCharaCount(); ++i) {
        const vesk::GENERATE_CHARA_INFO& child = generator->GetGenerateChara(i);
        if (child.spawnParent != "frames_spawner"_h) continue;
        children.push_back(child.id);
        EXPECT_EQ(child.groupId, "frames_spawn_group"_h);
        EXPECT_EQ(child.level, 12);
        EXPECT_NE(battle->GetChara(child.battleChara), nullptr);
        const float d = std::hypot(child.position[0] - 1.0f, child.position[2]);
        EXPECT_GE(d, 1.5f - 1e-3f);
        EXPECT_LE(d, 3.0f + 1e-3f);
    }
    EXPECT_EQ(children.size(), 2u);

    vesk::SetBtlSteffLookup(previousLookup);
    vesk::SetBtlSpawnTableSource(previousSource);
    vesk::DeleteCmdObj(*battle, vesk::FindCmdObjByKey(*battle, "framesSpawnSwing"_h));
    for (uint32_t id : children) generator->RemoveChara(id);
    generator->RemoveChara("frames_spawner"_h);
    battle->DeleteChara(attacker);
    table->m_slots[250] = vesk::BtlCharaData{};
    table->m_slots[251] = vesk::BtlCharaData{};
    vesk::SetBattleGlobalParamDefaults();
    generator->Reset();
}

// When the leader's battle character falls, the player step tries the automatic change to the
// next member; with no member able to take over the member-lost request is set and the leader
// stays the controlled member.
TEST_F(BattleFrames, AFallenLeaderWithNoMemberToTakeOverSetsTheMemberLostRequest) {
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
    leader = vesk::FindControlledMember(*world);
    ASSERT_NE(leader, nullptr);
    const uint32_t leaderHandle = leader->handle;
    uint32_t added = 0;
    vesk::BtlCharaWork* chara = battle->FindCharaByObject(leaderHandle);
    if (chara == nullptr) {
        added = battle->AddEnemyChara(leaderHandle, 0);
        chara = battle->GetChara(added);
    }
    ASSERT_NE(chara, nullptr);
    const uint32_t charaHandle = chara->inUse;
    vesk::FieldPlayerCtrl& control = world->GetPlayerCtrl();
    control.memberLostRequest = 0;
    Frames(2);
    EXPECT_EQ(control.memberLostRequest, 0);  // standing: nothing to do
    chara->dead = 1;
    Frames(2);
    const vesk::MapObject* now = vesk::FindControlledMember(*world);
    ASSERT_NE(now, nullptr);
    if (now->handle == leaderHandle) {
        EXPECT_EQ(control.memberLostRequest, 1);
    } else {
        // Another member stood near enough: the change itself took place.
        EXPECT_EQ(control.memberLostRequest, 0);
    }

    if (vesk::BtlCharaWork* own = battle->GetChara(charaHandle)) own->dead = 0;
    control.memberLostRequest = 0;
    if (added != 0) battle->DeleteChara(added);
    LeaveTestHero(hero);
    world->GetSceneState().shipRiding = shipRiding;
    Frames(1);
}

// The battle frames' character upkeep rebuilds the state bits from the current FP mode: bits set
// on a character without a mode set are gone after the next frame.
TEST_F(BattleFrames, TheBattleUpkeepRebuildsACharactersStateBitsFromItsFpModeEachFrame) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(battle, nullptr);
    const uint32_t chara = battle->AddEnemyChara(0, 0);
    ASSERT_NE(chara, 0u);
    vesk::SetBtlCharaStateBits(*battle->GetChara(chara), vesk::kBtlStateBitA | vesk::kBtlStateBitC);
    EXPECT_TRUE(vesk::TestBtlCharaStateBits(*battle->GetChara(chara), vesk::kBtlStateBitC));
    Frames(1);
    ASSERT_NE(battle->GetChara(chara), nullptr);
    EXPECT_EQ(battle->GetChara(chara)->stateBits, 0u);
    battle->DeleteChara(chara);
    Frames(1);
}

// A guest summoned while the battle frames run stands as a temporary character until its summon
// timer, counted down by the battle frames, ends and erases it.
TEST_F(BattleFrames, ATemporarySummonMadeInTheBattleFramesIsErasedWhenItsTimerEnds) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(battle, nullptr);
    Frames(2);
    const uint32_t summoner = battle->AddEnemyChara(0, 0);
    ASSERT_NE(summoner, 0u);
    auto place = std::make_unique<vesk::MapObject>();
    place->position = {4.0f, 0.0f, 6.0f};
    vesk::SummonInfoRecord record{};
    const varo::ParamValue values[2] = {varo::ParamValue::Int(0x1234), varo::ParamValue::Float(0.5f)};
    vesk::BtlTempSummonFn guest = vesk::FindTempSummonRoutine("guest_spawn"_h);
    ASSERT_NE(guest, nullptr);
    ASSERT_TRUE(guest(&record, battle->GetChara(summoner), place.get(), values, 2, 0, 1));
    const vesk::BtlCharaWork* summon = battle->FindCharaByParam(0x1234);
    ASSERT_NE(summon, nullptr);
    const uint32_t handle = summon->inUse;
    EXPECT_EQ(summon->sideFlags, vesk::kBtlSideTemp);
    Frames(1);
    EXPECT_NE(battle->GetChara(handle), nullptr);  // its half second has not run out
    int frames = 0;
    while (battle->GetChara(handle) != nullptr && frames < 600) {
        Frames(1);
        ++frames;
    }
    EXPECT_EQ(battle->GetChara(handle), nullptr);
    EXPECT_EQ(battle->GetTimers().FindFirst("SummonTemporaryTimer"_h), nullptr);
    battle->DeleteChara(summoner);
    Frames(1);
}

bool g_framesMiasmaNext = false;

bool FramesMiasmaNextCheck(vesk::BtlCharaWork&, const void*, const void*, const varo::ParamValue*, uint32_t) {
    return g_framesMiasmaNext;
}

// A miasma enemy's phase machine runs in the battle frames: its first phase exposes one part of
// its group, and once the transition's condition holds the next phase exposes the other group.
TEST_F(BattleFrames, AMiasmaEnemysPhaseChangesOverTheBattleFrames) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(battle, nullptr);
    static const vesk::BTL_MIASMA_PHASE_FUNC funcs[] = {{&FramesMiasmaNextCheck, nullptr, 0}};
    static const vesk::BTL_MIASMA_PHASE_NEXT nexts[] = {{2, 0, 1}};
    static const vesk::BTL_MIASMA_PHASE_DATA phases[] = {
        {1, 1, 1, 5.0f, 0.0f, 0.0f, 0, 1},
        {2, 2, 1, 5.0f, 0.0f, 0.0f, 0, 0},
    };
    static const vesk::BTL_MIASMA_PHASE_INFO infos[] = {{0x4321, 0, 2}};
    static const vesk::BTL_MIASMA_PHASE_TABLE table{phases, 2, nexts, 1, funcs, 1, infos, 1};
    const vesk::BTL_MIASMA_PHASE_TABLE* previous = vesk::SetBtlMiasmaPhaseTable(&table);
    g_framesMiasmaNext = false;
    const uint32_t enemy = battle->AddEnemyChara(0, 0);
    ASSERT_NE(enemy, 0u);
    battle->GetChara(enemy)->charaId = 0x4321;
    battle->GetChara(enemy)->active = 1;
    vesk::CBattleCharaPartData* first = battle->m_partDataList.Add(enemy);
    vesk::CBattleCharaPartData* second = battle->m_partDataList.Add(enemy);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    first->phaseGroup = 1;
    second->phaseGroup = 2;
    ASSERT_TRUE(vesk::BindCharaBattleRecord(*battle, enemy));
    Frames(2);
    EXPECT_EQ(battle->GetChara(enemy)->miasmaPhase, 0);
    EXPECT_NE(first->stickyMeshOn, 0);
    EXPECT_EQ(second->stickyMeshOn, 0);
    g_framesMiasmaNext = true;
    Frames(2);
    EXPECT_EQ(battle->GetChara(enemy)->miasmaPhase, 1);
    EXPECT_EQ(first->stickyMeshOn, 0);
    EXPECT_NE(second->stickyMeshOn, 0);
    battle->DeleteChara(enemy);
    vesk::SetBtlMiasmaPhaseTable(previous);
    Frames(1);
}

// The battle frames rebuild the target table and pick by it: two engaged enemies ahead of the
// controlled member are registered every frame, the nearer is the nearest and, centred before
// the camera, the one in front; the player's decision locks it and the frames keep the lock by
// its identity; the multi-lock command given every frame marks the second enemy after 0.2 s.
TEST_F(BattleFrames, TheBattleFramesRegisterTheTargetsAndTheLockAndMultiLockFollowThem) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(battle, nullptr);
    vesk::CGDDPartyStatus& party = vesk::GetGameDataContainer()->partyStatus;
    const vesk::CharaHandle hero = JoinTestHero();
    ASSERT_TRUE(hero);
    party.FindPartyMember(hero)->isLeader = true;
    party.FindPartyMember(hero)->isMain = true;
    vesk::SetupFieldParty(*world, false);
    vesk::BtlCharaWork* player = battle->FindCharaBySide(vesk::kBtlSideControlled);
    ASSERT_NE(player, nullptr);
    vesk::MapObject* leader = world->GetMapObjects().FindMapObjectByHandle(player->objectHandle);
    ASSERT_NE(leader, nullptr);

    // Both enemies stand ahead of the leader along the camera's look, the second farther on and
    // to one side.
    varo::CCamera* camera = varo::GetCurrentCamera() != nullptr ? varo::GetCurrentCamera() : varo::GetCamera(0);
    TVector3 look(0.0f, 0.0f, 1.0f);
    if (camera != nullptr) {
        look = varo::SubVec3(camera->GetRef(), camera->GetEye());
        look.y = 0.0f;
        if (varo::LengthVec3(look) > 1e-3f) look = varo::ScaleVec3(look, 1.0f / varo::LengthVec3(look));
        else look = TVector3(0.0f, 0.0f, 1.0f);
    }
    const TVector3 side(-look.z, 0.0f, look.x);
    // The held camera stands behind and well above the leader, looking along `look`, so its rays
    // to the enemies pass over the leader's body whatever the field camera was doing.
    const TVector3 heldEye = varo::AddVec3(varo::SubVec3(leader->position, varo::ScaleVec3(look, 4.0f)), TVector3(0.0f, 6.0f, 0.0f));
    const TVector3 heldRef = varo::AddVec3(leader->position, varo::ScaleVec3(look, 3.0f));
    uint32_t enemies[2] = {};
    uint32_t objects[2] = {};
    for (uint32_t i = 0; i < 2; ++i) {
        vesk::MAP_OBJECT_DESC info;
        info.name = i == 0 ? "frames_lock_near" : "frames_lock_far";
        objects[i] = world->GetMapObjects().CreateMapObject(info);
        const float ahead = i == 0 ? 3.0f : 6.0f;
        const float across = i == 0 ? 0.0f : 2.5f;  // clear of the leader's body as the camera sees it
        world->GetMapObjects().FindMapObjectByHandle(objects[i])->position =
            varo::AddVec3(leader->position, varo::AddVec3(varo::ScaleVec3(look, ahead), varo::ScaleVec3(side, across)));
        enemies[i] = battle->AddEnemyChara(objects[i], 0);
        ASSERT_NE(battle->GetChara(enemies[i]), nullptr);
        battle->GetChara(enemies[i])->active = 1;
    }

    // The field camera swings round the leader while it settles (how far depends on where the
    // cases before left it); the picks look through a camera held where it stood when the
    // enemies were placed.
    varo::CCamera held("frames_lock_camera");
    held.SetEye(heldEye);
    held.SetRef(heldRef);
    Frames(2);
    vesk::CBattleTargetManager& targets = battle->m_targetManager;
    {
        varo::CCamera* frameCamera = varo::SetCurrentCamera(&held);
        targets.Update(0.0f);
        varo::SetCurrentCamera(frameCamera);
    }
    EXPECT_EQ(targets.controlled, player);
    EXPECT_GE(targets.GetCount(), 2);
    EXPECT_EQ(targets.GetNearestTargetId(), enemies[0]);
    EXPECT_EQ(targets.GetFrontTargetId(), enemies[0]);
    EXPECT_EQ(battle->GetCurrentTargetId(), 0u);

    ASSERT_TRUE(vesk::SearchBattleTarget(*battle, vesk::kBtlSearchDecide));
    EXPECT_EQ(player->target.handle, enemies[0]);
    Frames(3);
    EXPECT_EQ(player->target.handle, enemies[0]);
    EXPECT_EQ(battle->GetCurrentTargetId(), enemies[0]);
    ASSERT_NE(battle->GetCurrentTargetPos(), nullptr);

    // The frames and the command look through the held camera too.
    uint32_t rows = 0;
    vesk::BTL_MULTI_LOCK_ROW marked[vesk::CBattleTargetManager::kMultiLockRows];
    for (int i = 0; i < 60 && rows < 2; ++i) {
        varo::CCamera* frameCamera = varo::SetCurrentCamera(&held);
        Frames(1);
        varo::SetCurrentCamera(&held);
        targets.SetMultiLockLimit(4);
        EXPECT_TRUE(targets.SearchBattleTarget(vesk::kBtlTargetMultiLockMark));
        varo::SetCurrentCamera(frameCamera);
        rows = targets.ExportMultiLock(marked, vesk::CBattleTargetManager::kMultiLockRows);
    }
    ASSERT_EQ(rows, 2u);
    EXPECT_EQ(marked[0].id, enemies[0]);
    EXPECT_EQ(marked[1].id, enemies[1]);
    EXPECT_EQ(marked[1].kind, 1u);
    // A frame without the command leaves the limit at 0, and the update after it forgets the list.
    Frames(2);
    targets.SetMultiLockLimit(4);
    EXPECT_EQ(targets.GetMultiLockCount(), 0u);

    for (uint32_t i = 0; i < 2; ++i) {
        battle->DeleteChara(enemies[i]);
        world->GetMapObjects().DeleteMapObject(objects[i]);
    }
    Frames(2);
    EXPECT_EQ(battle->GetCurrentTargetId(), 0u);
    EXPECT_EQ(player->target.kind, 0);
}

// A summon record naming "guest_spawn" runs the bound routine in the battle frames: the guest
// stands with its own map object, stats and battle data, and when its timer ends both it and its
// map object go.
TEST_F(BattleFrames, ANamedSummonRecordBringsAGuestWithItsMapObjectUntilItsTimerEnds) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(battle, nullptr);
    Frames(2);
    const uint32_t summoner = battle->AddEnemyChara(0, 0);
    ASSERT_NE(summoner, 0u);
    auto place = std::make_unique<vesk::MapObject>();
    place->position = {4.0f, 0.0f, 6.0f};
    vesk::SummonInfoRecord record{};
    record.hook = vesk::FindSummonHook("guest_spawn"_h);
    record.hookParamCount = 2;
    record.hookParams[0].i = static_cast<int32_t>("para_test_hero"_h);
    record.hookParams[0].type = 1;
    record.hookParams[1].f = 0.5f;
    record.hookParams[1].type = 2;
    ASSERT_TRUE(vesk::RunSummonInfo(record, battle->GetChara(summoner), place.get(), 0, 1));
    const vesk::BtlCharaWork* summon = nullptr;
    for (const vesk::BtlCharaWork& c : battle->m_charas) {
        if (c.inUse != 0 && c.sideFlags == vesk::kBtlSideTemp) summon = &c;
    }
    ASSERT_NE(summon, nullptr);
    const uint32_t handle = summon->inUse;
    EXPECT_EQ(summon->charaId, "para_test_hero"_h);
    EXPECT_NE(summon->dataHandle, 0u);
    vesk::CMapObjectManager& objects = vesk::GetScnGameWorld()->GetMapObjects();
    const uint32_t objectHandle = summon->objectHandle;
    const vesk::MapObject* body = objects.FindMapObjectByHandle(objectHandle);
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->position.x, 4.0f);
    EXPECT_FLOAT_EQ(body->position.z, 6.0f);
    int frames = 0;
    while (battle->GetChara(handle) != nullptr && frames < 600) {
        Frames(1);
        ++frames;
    }
    EXPECT_GT(frames, 0);
    EXPECT_EQ(battle->GetChara(handle), nullptr);
    EXPECT_EQ(objects.FindMapObjectByHandle(objectHandle), nullptr);
    battle->DeleteChara(summoner);
    Frames(1);
}

vesk::StatusEffectHook FramesItemSteffLookup(uint32_t id) {
    return id == 1 ? vesk::FindStatusEffectHook("BtlStEffHpHealFixVal"_h) : nullptr;
}

// An item used from the menu on a party member standing in the running battle heals it by its
// command's fixed amount times its heal rate, and the battle frames after it keep the HP.
TEST_F(BattleFrames, AnItemUsedInTheBattleFramesHealsAPartyMember) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(battle, nullptr);
    vesk::CBtlCharaDataTable* table = vesk::GetBtlCharaDataTable();
    ASSERT_NE(table, nullptr);
    auto* commands = vesk::GetGameDataRoot()->GetTable<vesk::GDSBattleCmd>(vesk::GameDataSlot::BattleCmd);
    ASSERT_NE(commands, nullptr);
    if (commands->IsLoaded()) GTEST_SKIP() << "the sample data has its own battle commands";
    constexpr uint32_t kHerb = 0x5151;
    vesk::BtlCmdRecord herb{};
    herb.cmdId = static_cast<int32_t>(kHerb);
    herb.firstSteffIndex = 0;
    herb.steffCount = 1;
    vesk::BtlCmdSteffRecord heal{};
    heal.steffId = 1;
    heal.params[1].i = 200;
    heal.params[1].type = 0;
    heal.paramCount = 2;
    heal.byteValue = 1;  // the chosen character
    uint16_t index[1] = {};
    commands->m_commands.Init(&herb, 1);
    commands->m_commands.AttachBlock(index, 1);
    commands->m_commands.SortIndexBlock();
    commands->m_steffs.Init(&heal, 1);
    commands->MarkLoaded(nullptr, 0);
    const vesk::BtlSteffLookupFn previousLookup = vesk::SetBtlSteffLookup(&FramesItemSteffLookup);
    Frames(2);
    const uint32_t member = battle->AddEnemyChara(0, 0);
    ASSERT_NE(member, 0u);
    battle->GetChara(member)->sideFlags = vesk::kBtlSideParty;
    battle->GetChara(member)->dataHandle = 250;
    vesk::BtlCharaData& data = table->m_slots[250];
    data = vesk::BtlCharaData{};
    data.number = 250;
    data.maxHp = 1000;
    data.curHp = 300;
    data.totals.healRate = 1.5f;
    Frames(1);
    EXPECT_TRUE(vesk::UseItemOnChara(1, kHerb, member, 250));
    EXPECT_EQ(data.curHp, 600u);
    EXPECT_EQ(battle->itemUsed, 1);
    Frames(3);
    EXPECT_EQ(data.curHp, 600u);
    battle->DeleteChara(member);
    data = vesk::BtlCharaData{};
    vesk::SetBtlSteffLookup(previousLookup);
    commands->ClearLists();
    commands->ClearLoaded();
    Frames(1);
}

// A battle lost over the program's field: the game-over request takes the battle into its game
// over, which stops the music and plays "bg2008" (unless an event music was set meanwhile),
// darkens the captured picture, opens the game-over caption over the battle, and at the title
// choice replaces the scenes with the title.
TEST_F(BattleFrames, ALostBattlesGameOverPlaysItsMusicUnlessAnEventMusicIsSetAndEndsAtTheTitle) {
    constexpr uint32_t kEncounter = 0x5EC8;
    for (const bool eventMusic : {false, true}) {
        LeaveField();
        vesk::CSceneRpg* field = EnterField();
        ASSERT_NE(field, nullptr);
        vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
        ChangeFieldState(*field, vesk::kFieldStateMoveMain);
        Frames(2);
        vesk::EnemyGenerateManager& enemies = vesk::GetEnemyGenerateManagerInstance();
        const float centre[3] = {};
        ASSERT_TRUE(enemies.PlaceEncounter(kEncounter, 0.0f, centre));
        enemies.FindEncounter(kEncounter)->quota = 1;  // the battle is not won by itself
        data->partyStatus.work.battle.encounterId = kEncounter;
        test::RoadTraceCapture road;
        ChangeFieldState(*field, vesk::kFieldStateBattle);
        auto battleState = [] {
            const auto* battle = static_cast<const vesk::CSceneBattle*>(vesk::FindScene("SceneBattle"_h));
            return battle != nullptr ? battle->m_machine.GetCurrentNumber() : uint8_t{0};
        };
        for (int i = 0; i < 600 && battleState() != vesk::kBattleMain; ++i) Frames(1);
        ASSERT_EQ(battleState(), vesk::kBattleMain) << eventMusic;
        ASSERT_TRUE(vesk::GetScnStateTrg().RequestGameOver(0));
        for (int i = 0; i < 10 && battleState() != vesk::kBattleGameOver; ++i) Frames(1);
        ASSERT_EQ(battleState(), vesk::kBattleGameOver) << eventMusic;
        EXPECT_EQ(road.Lines({"battle"}), (std::vector<std::string>{"battle begins", "battle ends lost"}));
        const auto* battle = static_cast<const vesk::CSceneBattle*>(vesk::FindScene("SceneBattle"_h));
        const auto* state = dynamic_cast<const vesk::battlescene::GameOverState*>(battle->m_machine.GetState());
        ASSERT_NE(state, nullptr);
        auto step = [state] { return state->GetSequence().GetStep(); };
        for (int i = 0; i < 900 && step() < 1; ++i) Frames(1);
        ASSERT_EQ(step(), 1) << eventMusic;
        EXPECT_EQ(data->playRun.eventMusic, 0u);  // cleared with the music's stop
        if (eventMusic) data->playRun.eventMusic = "frames_event_music"_h;
        for (int i = 0; i < 900 && step() < 2; ++i) Frames(1);
        ASSERT_EQ(step(), 2) << eventMusic;
        const vesk::CGameSoundManager* sound = vesk::GetGameSoundManager();
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(sound->GetBgmCue() == "bg2008"_h, !eventMusic) << eventMusic;
        for (int i = 0; i < 900 && step() != 3; ++i) Frames(1);
        ASSERT_EQ(step(), 3) << eventMusic;
        // The sample menu's caption opens through its open-layer event: shown a few frames on.
        for (int i = 0; i < 60 && !vesk::IsMenuLayerShown("gameover_menu"_h, "gameover_menu_cap"_h); ++i) Frames(1);
        EXPECT_TRUE(vesk::IsMenuLayerShown("gameover_menu"_h, "gameover_menu_cap"_h));
        ASSERT_TRUE(vesk::PropertyValues::Put("GameOverExecuteType"_h, 0, ParamValue::Int(vesk::kGameOverTitle)));
        Frames(2);
        vesk::SetMenuLayerOpen("gameover_menu"_h, "gameover_menu_cap"_h, 0, false);
        for (int i = 0; i < 900 && vesk::FindScene("SceneTitle"_h) == nullptr; ++i) Frames(1);
        EXPECT_NE(vesk::FindScene("SceneTitle"_h), nullptr) << eventMusic;
        data->playRun.eventMusic = 0;
        data->partyStatus.work.battle.encounterId = 0;
        enemies.DropGroup(kEncounter);
        LeaveField();
    }
}

// A field battle area over the program's frames: walking in sets the sound manager's battle mark
// and frames the world's battle-area camera on the area; walking out ends the battle manager's
// encounter, starts its phase 120 and lets the camera go; a won area does the same, runs the
// battle manager's victory step for it and cancels the command an enemy still had waiting.
TEST_F(BattleFrames, ABattleAreaMarksTheSoundFramesItsCameraAndEndsInPhase120) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::EnemyGenerateManager* generator = vesk::GetEnemyGenerateManager();
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    vesk::CGameSoundManager* sound = vesk::GetGameSoundManager();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(generator, nullptr);
    ASSERT_NE(battle, nullptr);
    ASSERT_NE(sound, nullptr);
    if (field->GetMachine().GetCurrentNumber() != vesk::kFieldStateMoveMain) SettleField(*field);
    ASSERT_EQ(field->GetMachine().GetCurrentNumber(), vesk::kFieldStateMoveMain);
    sound->ResetMapState();
    battle->phase = 0;
    battle->encounterEnded = 0;
    battle->victoryArea = 0;
    const vesk::WORLD_BATTLE_AREA_CAMERA& camera = world->GetCameraValues().battleArea;
    world->GetCameraValues().battleArea = vesk::WORLD_BATTLE_AREA_CAMERA{};
    const uint32_t leader = MakeLeader(*world, TVector3(0.0f, 0.0f, 0.0f));
    ASSERT_NE(leader, 0u);
    vesk::GENERATE_GROUP_INFO* fight = generator->AddGenerateGroup("area_marks"_h, vesk::kGenerateGroupField);
    ASSERT_NE(fight, nullptr);
    fight->alive = 1;
    fight->quota = 1;
    fight->areaB.kind = vesk::AreaShape::kCylinder;
    fight->areaB.x = 2.0f;
    fight->areaB.z = 3.0f;
    fight->areaB.a = 5.0f;
    const auto inArea = [] { return vesk::GetGameDataContainer()->partyStatus.work.battle.encounterId != 0; };
    const auto enter = [&] {
        EXPECT_TRUE(generator->SetGroupActive("area_marks"_h, true));
        for (int i = 0; i < 4 && !inArea(); ++i) Frames(1);
    };

    enter();
    ASSERT_TRUE(inArea());
    EXPECT_TRUE(sound->HasBattleMark());
    EXPECT_EQ(camera.active, 1);
    EXPECT_FLOAT_EQ(camera.centre[0], 2.0f);
    EXPECT_FLOAT_EQ(camera.centre[2], 3.0f);
    EXPECT_FLOAT_EQ(camera.radius, 5.5f);  // the area's radius and its half-unit margin
    EXPECT_EQ(battle->phase, 0u);
    EXPECT_EQ(battle->encounterEnded, 0);

    ASSERT_TRUE(generator->SetGroupActive("area_marks"_h, false));
    for (int i = 0; i < 4 && inArea(); ++i) Frames(1);
    ASSERT_FALSE(inArea());
    EXPECT_EQ(battle->phase, vesk::CBattleManager::kFieldBattleEndPhase);
    EXPECT_EQ(battle->encounterEnded, 1);
    EXPECT_EQ(battle->victoryArea, 0u);  // left, not won
    EXPECT_EQ(camera.active, 0);
    EXPECT_FLOAT_EQ(camera.radius, 0.0f);

    battle->phase = 0;
    battle->encounterEnded = 0;
    enter();
    ASSERT_TRUE(inArea());
    EXPECT_EQ(camera.active, 1);
    const uint32_t enemy = battle->AddEnemyChara(0, 0);
    ASSERT_NE(enemy, 0u);
    vesk::BtlCharaWork* waiting = battle->GetChara(enemy);
    waiting->reservedRequest.actor = enemy;
    waiting->reservedRequest.cmdId = "area_marks_roar"_h;
    waiting->reservedPending = 1;
    fight->defeated = 1;  // the quota is met with no enemy left standing
    for (int i = 0; i < 4 && inArea(); ++i) Frames(1);
    ASSERT_FALSE(inArea());
    EXPECT_EQ(battle->phase, vesk::CBattleManager::kFieldBattleEndPhase);
    EXPECT_EQ(battle->encounterEnded, 1);
    EXPECT_EQ(battle->victoryArea, static_cast<uint32_t>("area_marks"_h));
    EXPECT_EQ(camera.active, 0);
    ASSERT_EQ(battle->GetChara(enemy), waiting);
    EXPECT_EQ(waiting->reservedPending, 0);
    EXPECT_EQ(waiting->reservedRequest.cmdId, 0u);
    EXPECT_EQ(vesk::FindRunningBtlCmd(*battle, enemy), nullptr);  // cancelled, nothing started

    battle->DeleteChara(enemy);
    generator->FreeGenerateGroup("area_marks"_h);
    DropLeader(*world, leader);
    sound->ResetMapState();
    vesk::ClearAllInfoQueues(*world);
    for (int i = 0; i < 600 && vesk::IsMenuScreenOpen("caption_menu"_h); ++i) Frames(1);
}

// An event of the program's frames that finds the field's battle area gone while the play status
// still holds it without a result drops it: the battle manager's encounter ends and its phase 120
// starts.
TEST_F(BattleFrames, AnEventDroppingAStaleBattleAreaEndsTheEncounterInPhase120) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(battle, nullptr);
    vesk::CRpgStateMachine& machine = field->GetMachine();
    vesk::GetScnStateTrg().ResetSceneRequests();
    ChangeFieldState(*field, vesk::kFieldStateMoveMain);
    ASSERT_EQ(vesk::GetEnemyGenerateManagerInstance().battleArea, 0);
    vesk::PartyBattleStatus& status = vesk::GetGameDataContainer()->partyStatus.work.battle;
    status.encounterId = "stale_area"_h;
    status.result = 0;
    battle->phase = 0;
    battle->encounterEnded = 0;
    vesk::GetScnStateTrg().RequestEvent("ev_sample"_h);
    ChangeFieldState(*field, vesk::kFieldStateEvent);
    for (int i = 0; i < 10 && vesk::FindScene("SceneEvent"_h) == nullptr; ++i) Frames(1);
    for (int i = 0; i < 20 && status.encounterId != 0; ++i) Frames(1);
    EXPECT_EQ(status.encounterId, 0u);
    EXPECT_EQ(battle->encounterEnded, 1);
    EXPECT_EQ(battle->phase, vesk::CBattleManager::kFieldBattleEndPhase);

    vesk::GetEventController().End();
    for (int i = 0; i < 600 && machine.GetCurrentNumber() == vesk::kFieldStateEvent; ++i) Frames(1);
    EXPECT_NE(machine.GetCurrentNumber(), vesk::kFieldStateEvent);
    status.encounterId = 0;
    vesk::GetScnStateTrg().ResetSceneRequests();
    SettleField(*field);
}

// A won battle area in the program's frames runs the battle manager's end, clear, stop and
// result steps, stops the area's battle at 0.7 (entering started it at 1.0), clears the play
// status's result and the enemy generate manager's area.
TEST_F(BattleFrames, AWonBattleAreaRunsTheBattlesEndStepsAndStopsItsAreaBattle) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::EnemyGenerateManager* generator = vesk::GetEnemyGenerateManager();
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(generator, nullptr);
    ASSERT_NE(battle, nullptr);
    if (field->GetMachine().GetCurrentNumber() != vesk::kFieldStateMoveMain) SettleField(*field);
    ASSERT_EQ(field->GetMachine().GetCurrentNumber(), vesk::kFieldStateMoveMain);
    battle->areaBattleFactor = 0.0f;
    const uint32_t leader = MakeLeader(*world, TVector3(0.0f, 0.0f, 0.0f));
    ASSERT_NE(leader, 0u);
    vesk::GENERATE_GROUP_INFO* fight = generator->AddGenerateGroup("area_steps"_h, vesk::kGenerateGroupField);
    ASSERT_NE(fight, nullptr);
    fight->alive = 1;
    fight->quota = 1;
    fight->areaB.kind = vesk::AreaShape::kCylinder;
    fight->areaB.x = 4.0f;
    fight->areaB.a = 6.0f;
    vesk::PartyBattleStatus& status = vesk::GetGameDataContainer()->partyStatus.work.battle;
    ASSERT_TRUE(generator->SetGroupActive("area_steps"_h, true));
    for (int i = 0; i < 4 && status.encounterId == 0; ++i) Frames(1);
    ASSERT_NE(status.encounterId, 0u);
    EXPECT_FLOAT_EQ(battle->areaBattleFactor, 1.0f);
    EXPECT_GT(battle->areaRadius, 0.0f);
    EXPECT_FLOAT_EQ(battle->areaCentre[0], 4.0f);
    EXPECT_EQ(generator->battleArea, 1);

    const uint32_t enemy = battle->AddEnemyChara(0, 0);
    ASSERT_NE(enemy, 0u);
    const uint32_t index = static_cast<uint32_t>(battle->GetChara(enemy) - battle->m_charas);
    battle->actionRunning[index] = 1;
    battle->standRequests[index] = 0;
    vesk::StartPickUpCameraTimer(*battle, "area_steps_boss"_h);
    Frames(1);
    ASSERT_EQ(battle->GetTimers().CountById("PickUpCameraTimer"_h), 1u);  // the area still runs
    status.result = 7;
    fight->defeated = 1;  // the quota is met with no enemy left standing
    for (int i = 0; i < 4 && status.encounterId != 0; ++i) Frames(1);
    ASSERT_EQ(status.encounterId, 0u);
    EXPECT_EQ(status.result, 0u);
    EXPECT_FLOAT_EQ(battle->areaBattleFactor, 0.7f);
    EXPECT_FLOAT_EQ(battle->areaRadius, 0.0f);
    EXPECT_EQ(generator->battleArea, 0);
    EXPECT_EQ(battle->standRequests[index], 1);  // the end step's stand request
    EXPECT_EQ(battle->GetTimers().CountById("PickUpCameraTimer"_h), 0u);  // the close-up stopped

    battle->actionRunning[index] = 0;
    battle->standRequests[index] = 0;
    battle->DeleteChara(enemy);
    generator->FreeGenerateGroup("area_steps"_h);
    DropLeader(*world, leader);
    vesk::ClearAllInfoQueues(*world);
    for (int i = 0; i < 600 && vesk::IsMenuScreenOpen("caption_menu"_h); ++i) Frames(1);
}

// A row's condition text, as a table holds it, evaluated by the program.
bool ConditionTextHolds(const vesk::test::CondBytes& code, int units) {
    std::string text = vesk::test::CondText(vesk::test::CondCode(units, code));
    const vesk::ConditionBuffer* condition = vesk::ReadRecordCondition(text.data(), text.data() + text.size() + 1, "test");
    return vesk::EvaluateCondition(condition);
}

// A battle chains the battle command table in front of the main one: a sequence bound against
// that chain reaches the battle's commands and, through it, the main table's. While the battle
// runs, the battle's answers reach the predicates: a party character's HP rate and the hits.
TEST_F(BattleFrames, ABattleChainsTheBattleCommandsInFrontOfTheMainOnes) {
    constexpr uint32_t kEncounter = 0xC074;
    LeaveField();
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    ChangeFieldState(*field, vesk::kFieldStateMoveMain);
    Frames(2);
    vesk::EnemyGenerateManager& enemies = vesk::GetEnemyGenerateManagerInstance();
    const float centre[3] = {};
    ASSERT_TRUE(enemies.PlaceEncounter(kEncounter, 0.0f, centre));
    enemies.FindEncounter(kEncounter)->quota = 1;
    data->partyStatus.work.battle.encounterId = kEncounter;
    ChangeFieldState(*field, vesk::kFieldStateBattle);
    auto battleState = [] {
        const auto* battle = static_cast<const vesk::CSceneBattle*>(vesk::FindScene("SceneBattle"_h));
        return battle != nullptr ? battle->m_machine.GetCurrentNumber() : uint8_t{0};
    };
    for (int i = 0; i < 600 && battleState() != vesk::kBattleMain; ++i) Frames(1);
    ASSERT_EQ(battleState(), vesk::kBattleMain);

    const SequenceCommandLink* battleChain = &vesk::GetBattleSeqCommands();
    EXPECT_EQ(battleChain->next, &vesk::GetMainSeqCommands());
    EXPECT_EQ(SequenceCommandLink::Find(battleChain, 30160), &vesk::seq_cmd::IsCharaModelLoadingCmd);
    EXPECT_EQ(SequenceCommandLink::Find(battleChain, 30001), nullptr);  // in its range, no entry
    EXPECT_EQ(SequenceCommandLink::Find(battleChain, 10500), &vesk::seq_cmd::SetGlobalBitFlag);  // via main
    EXPECT_EQ(SequenceCommandLink::Find(&SequenceCommandLinkRoot, 30160), nullptr);

    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(battle, nullptr);
    const vesk::BtlCharaWork* member = nullptr;
    for (uint32_t i = 0; i < vesk::kBtlCharaCount && member == nullptr; ++i) {
        const vesk::BtlCharaWork* chara = battle->GetCharaByIndex(i);
        if (chara != nullptr && chara->charaId != 0) member = chara;
    }
    ASSERT_NE(member, nullptr);
    const auto id = static_cast<int32_t>(member->charaId);
    // Any HP rate is at most 100 percent; no character has the id 1.
    EXPECT_TRUE(ConditionTextHolds(vesk::test::CondCallInts("CompareHpRate", {id, 100, 0}), 2));
    EXPECT_FALSE(ConditionTextHolds(vesk::test::CondCallInts("CompareHpRate", {1, 100, 0}), 2));
    battle->playerHitCount = 3;
    EXPECT_TRUE(ConditionTextHolds(vesk::test::CondCallInts("ComparePartyHitCount", {}), 2));
    battle->playerHitCount = 0;
    EXPECT_FALSE(ConditionTextHolds(vesk::test::CondCallInts("ComparePartyHitCount", {}), 2));

    enemies.FindEncounter(kEncounter)->quota = 0;  // met: the victory
    vesk::CRpgStateMachine& machine = field->GetMachine();
    for (int i = 0; i < 2400 && machine.GetCurrentNumber() != vesk::kFieldStateMoveMain; ++i) Frames(1);
    EXPECT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMoveMain);
    EXPECT_EQ(vesk::FindScene("SceneBattle"_h), nullptr);
    data->partyStatus.work.battle.encounterId = 0;
    enemies.DropGroup(kEncounter);
    vesk::GetScnStateTrg().ResetSceneRequests();
    SettleField(*field);
}

// A running battle scene steps the battle manager's frame once a program frame: the field's
// battle step and the scene's main state both ask for it, and with the field's steps stopped the
// scene alone runs it. The frame's footing pass drops a footing marked for deletion.
TEST_F(BattleFrames, TheBattleSceneRunsTheBattleFrameOnceAProgramFrame) {
    constexpr uint32_t kEncounter = 0xB0F7;
    LeaveField();
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    ChangeFieldState(*field, vesk::kFieldStateMoveMain);
    Frames(2);
    vesk::EnemyGenerateManager& enemies = vesk::GetEnemyGenerateManagerInstance();
    const float centre[3] = {};
    ASSERT_TRUE(enemies.PlaceEncounter(kEncounter, 0.0f, centre));
    enemies.FindEncounter(kEncounter)->quota = 1;
    data->partyStatus.work.battle.encounterId = kEncounter;
    test::RoadTraceCapture road;
    ChangeFieldState(*field, vesk::kFieldStateBattle);
    auto battleState = [] {
        const auto* scene = static_cast<const vesk::CSceneBattle*>(vesk::FindScene("SceneBattle"_h));
        return scene != nullptr ? scene->m_machine.GetCurrentNumber() : uint8_t{0};
    };
    for (int i = 0; i < 600 && battleState() != vesk::kBattleMain; ++i) Frames(1);
    ASSERT_EQ(battleState(), vesk::kBattleMain);
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(battle, nullptr);
    // The running battle gives the player the controlled member (free movement took it away).
    Frames(1);
    EXPECT_EQ(vesk::GetScnGameWorld()->GetPlayerCtrl().enabled, 1);

    vesk::CFootingManager::SETTING_FOOTING_INFO footing;
    footing.id = varo::hash32{"frames_footing"_h};
    footing.deleteRequest = 1;
    vesk::CFootingManager::List& footings = battle->GetFootingManager().GetFootings();
    ASSERT_NE(footings.CopyInsert(footing), nullptr);
    uint32_t passes = battle->fieldUpdates;
    const float clock = battle->battleTime;
    Frames(5);
    EXPECT_EQ(battle->fieldUpdates, passes + 5);
    EXPECT_NEAR(battle->battleTime, clock + 5.0f / 60.0f, 1e-4f);
    EXPECT_EQ(battle->GetFootingManager().Find("frames_footing"_h), nullptr);

    vesk::SetFieldStepsActive(false, true);
    passes = battle->fieldUpdates;
    Frames(3);
    vesk::SetFieldStepsActive(true, true);
    EXPECT_EQ(battle->fieldUpdates, passes + 3);

    enemies.FindEncounter(kEncounter)->quota = 0;  // met: the victory
    vesk::CRpgStateMachine& machine = field->GetMachine();
    for (int i = 0; i < 2400 && machine.GetCurrentNumber() != vesk::kFieldStateMoveMain; ++i) Frames(1);
    EXPECT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMoveMain);
    // The road trace: the battle begun and won inside its scene, between the field's states.
    const std::vector<std::string> trace = {
        "field state 9 (Battle)", "scene SceneBattle begins", "battle begins",
        "battle ends won",        "scene SceneBattle ends",
    };
    const std::vector<std::string>& lines = road.Lines({"field state 9", "scene SceneBattle", "battle"});
    EXPECT_EQ(lines, trace);
    data->partyStatus.work.battle.encounterId = 0;
    enemies.DropGroup(kEncounter);
    vesk::GetScnStateTrg().ResetSceneRequests();
    SettleField(*field);
}

// The battle frame's escape gauge over the program's frames: a field battle whose encounter
// area the controlled character stands outside fills the gauge at once and allows the escape;
// inside the group's range (and with no encounter area) the gauge drains by the frame time.
TEST_F(BattleFrames, StandingOutsideTheEncounterAreaFillsTheEscapeGaugeInTheBattleFrame) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    vesk::EnemyGenerateManager* generator = vesk::GetEnemyGenerateManager();
    ASSERT_NE(battle, nullptr);
    ASSERT_NE(generator, nullptr);
    vesk::GENERATE_GROUP_INFO* fight = generator->AddGenerateGroup("frames_escape"_h, vesk::kGenerateGroupField);
    ASSERT_NE(fight, nullptr);
    fight->alive = 1;
    fight->quota = 1;
    vesk::AreaShape far{};
    far.kind = vesk::AreaShape::kCylinder;
    far.x = far.z = 5000.0f;
    far.a = 1.0f;
    fight->areaB = fight->areaC = far;
    ASSERT_TRUE(generator->SetGroupActive(fight->id, true));
    Frames(2);
    const float full = vesk::GetBattleGlobalParam().encountEscapeCount;
    EXPECT_EQ(battle->lastRangeState, 3);
    EXPECT_EQ(battle->escapeAllowed, 1);
    EXPECT_EQ(battle->gaugeEscaping, 1);
    EXPECT_FLOAT_EQ(battle->escapeGauge, full);

    fight->areaB.a = fight->areaC.a = 0.0f;  // no range and no encounter area: inside
    Frames(3);
    EXPECT_EQ(battle->lastRangeState, 2);
    EXPECT_EQ(battle->gaugeEscaping, 0);
    EXPECT_NEAR(battle->escapeGauge, full - 3.0f / 60.0f, 1e-4f);

    ASSERT_TRUE(generator->SetGroupActive("frames_escape"_h, false));
    Frames(2);
    generator->Reset();
    battle->ResetBattleEscape();
}

// A movement definition of the steered approach runs in the battle frame's think cycle: the
// spawned enemy's move unit keeps it current and walks toward its target while its time runs.
TEST_F(BattleFrames, TheBattleFramesThinkCycleRunsAnApproachTowardTheTarget) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    vesk::EnemyGenerateManager* generator = vesk::GetEnemyGenerateManager();
    ASSERT_NE(battle, nullptr);
    ASSERT_NE(generator, nullptr);
    vesk::GDSBattleAI* common = vesk::GetGameDataRoot()->GetTable<vesk::GDSBattleAI>(vesk::GameDataSlot::BattleAI);
    ASSERT_NE(common, nullptr);
    ASSERT_FALSE(common->IsLoaded());  // the sample data has no common AI table
    vesk::BattleAiMoveDef approach{};
    approach.id = "frames_move_approach"_h;
    approach.value2 = 1;
    approach.params[0] = ParamValue::Float(1.0f);
    approach.params[1] = ParamValue::Float(3.0f);
    common->m_moveDefs.Init(&approach, 1);
    common->MarkLoaded(nullptr, 0);

    vesk::GENERATE_GROUP_INFO* group = generator->AddGenerateGroup("frames_walk_group"_h, vesk::kGenerateGroupField);
    ASSERT_NE(group, nullptr);
    vesk::GENERATE_CHARA_INFO* slot = generator->AddGenerateChara("frames_walk_foe"_h, group->id);
    ASSERT_NE(slot, nullptr);
    slot->position[0] = 30.0f;
    slot->charaParamId = "para_test_hero"_h;
    slot->level = 1;
    const uint32_t object = generator->SpawnChara("frames_walk_foe"_h);
    ASSERT_NE(object, 0u);
    generator->MarkCharaSpawned("frames_walk_foe"_h, object);
    const uint32_t walker = generator->FindChara("frames_walk_foe"_h)->battleChara;
    vesk::BtlAiChara* ai = vesk::GetBtlAiManager().GetRecord(walker);
    ASSERT_NE(ai, nullptr);
    ASSERT_TRUE(generator->SetGroupActive(group->id, true));  // its AI thinks once engaged

    vesk::MAP_OBJECT_DESC info;
    info.name = "frames_walk_target";
    const uint32_t targetObject = world->GetMapObjects().CreateMapObject(info);
    world->GetMapObjects().FindMapObjectByHandle(targetObject)->position = TVector3(30.0f, 0.0f, 20.0f);
    const uint32_t target = battle->AddEnemyChara(targetObject, 0);
    ASSERT_NE(target, 0u);
    battle->GetChara(target)->sideFlags = vesk::kBtlSideParty;

    vesk::BtlAiMoveTarget aim;
    aim.handle = target;
    aim.kind = 1;
    ai->move.RequestMove(approach.id, aim);
    Frames(3);
    EXPECT_EQ(ai->move.current.id, approach.id);
    EXPECT_EQ(ai->move.running, 1u);
    // Its time: 3.0 x [0.5, 1.5), counted down by the frames.
    EXPECT_GT(ai->move.moveTimer, 1.0f);
    EXPECT_LT(ai->move.moveTimer, 4.5f);
    EXPECT_NEAR(ai->move.moveDir.x, 0.0f, 0.05f);
    EXPECT_GT(ai->move.moveDir.z, 0.0f);

    ai->move.RequestMove(0, vesk::BtlAiMoveTarget{});
    ASSERT_TRUE(generator->RemoveChara("frames_walk_foe"_h));
    battle->DeleteChara(target);
    world->GetMapObjects().DeleteMapObject(targetObject);
    common->m_moveDefs.Init(nullptr, 0);
    common->ClearLoaded();
    generator->Reset();
}

// A command whose record carries an attack distance sends the enemy's approach first: over the
// program's frames the battle manager's own issue callback makes the command held in the command
// list, the enemy's think cycle holds it while the approach move (here a timed wait named by the
// record) runs, then hands it back to the list as a request.
TEST_F(BattleFrames, ACommandWithAnAttackDistanceIsHeldThroughTheApproachAndThenRequested) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    vesk::EnemyGenerateManager* generator = vesk::GetEnemyGenerateManager();
    ASSERT_NE(battle, nullptr);
    ASSERT_NE(generator, nullptr);
    vesk::GameDataRoot* root = vesk::GetGameDataRoot();
    vesk::GDSBattleAI* common = root->GetTable<vesk::GDSBattleAI>(vesk::GameDataSlot::BattleAI);
    const vesk::GDSBattleCmd* table = root->GetTable<vesk::GDSBattleCmd>(vesk::GameDataSlot::BattleCmd);
    ASSERT_NE(common, nullptr);
    ASSERT_NE(table, nullptr);
    ASSERT_FALSE(common->IsLoaded());
    // The sample slime's bump, given a reach of 3 and the wait as its approach for this test.
    auto* bump = const_cast<vesk::BtlCmdRecord*>(table->FindBattleCmdRecord("slime_bump"_h));
    ASSERT_NE(bump, nullptr);
    ASSERT_EQ(bump->attackDistance, -1.0f);  // as the sample data has it
    const vesk::BtlCmdRecord kept = *bump;
    bump->attackDistance = 3.0f;
    bump->approachMoveId = static_cast<int32_t>("frames_move_wait"_h.value);
    vesk::BattleAiMoveDef wait{};
    wait.id = "frames_move_wait"_h;
    wait.value2 = vesk::AI_MOVE_WAIT;
    wait.params[0] = ParamValue::Float(1.0f);  // 0.5 to 1.5 s
    common->m_moveDefs.Init(&wait, 1);
    common->MarkLoaded(nullptr, 0);

    vesk::GENERATE_GROUP_INFO* group = generator->AddGenerateGroup("frames_reach_group"_h, vesk::kGenerateGroupField);
    ASSERT_NE(group, nullptr);
    group->alive = 1;  // a battle not yet won: the field keeps its lists
    group->quota = 1;
    vesk::GENERATE_CHARA_INFO* slot = generator->AddGenerateChara("frames_reach_foe"_h, group->id);
    ASSERT_NE(slot, nullptr);
    slot->position[0] = 30.0f;
    slot->charaParamId = "para_test_hero"_h;
    slot->level = 1;
    const uint32_t object = generator->SpawnChara("frames_reach_foe"_h);
    ASSERT_NE(object, 0u);
    generator->MarkCharaSpawned("frames_reach_foe"_h, object);
    const uint32_t foe = generator->FindChara("frames_reach_foe"_h)->battleChara;
    vesk::BtlAiChara* ai = vesk::GetBtlAiManager().GetRecord(foe);
    ASSERT_NE(ai, nullptr);
    ASSERT_TRUE(generator->SetGroupActive(group->id, true));

    vesk::MAP_OBJECT_DESC info;
    info.name = "frames_reach_target";
    const uint32_t targetObject = world->GetMapObjects().CreateMapObject(info);
    world->GetMapObjects().FindMapObjectByHandle(targetObject)->position = TVector3(30.0f, 0.0f, 8.0f);
    const uint32_t target = battle->AddEnemyChara(targetObject, 0);
    ASSERT_NE(target, 0u);
    battle->GetChara(target)->sideFlags = vesk::kBtlSideParty;

    vesk::BtlAiActionRequest request;
    request.action.id = "slime_bump"_h;
    request.action.kind = 1;
    request.action.targetHandle = target;
    request.action.targetKind = vesk::kBtlAiTargetChara;
    request.forced = 1;
    ASSERT_TRUE(ai->ReserveAction(request));
    uint32_t held = 0;
    for (int i = 0; i < 30 && held == 0; ++i) {
        Frames(1);
        held = battle->GetChara(foe)->heldCmd;
    }
    ASSERT_NE(held, 0u);
    ASSERT_NE(battle->GetCmdInfo(held), nullptr);
    EXPECT_EQ(battle->GetCmdInfo(held)->cmdId, "slime_bump"_h.value);
    EXPECT_EQ(battle->GetCmdInfo(held)->state, vesk::kBtlCmdHeld);
    Frames(2);
    EXPECT_EQ(ai->move.current.id, wait.id);  // the approach the record names
    ASSERT_NE(battle->GetCmdInfo(held), nullptr);
    EXPECT_EQ(battle->GetCmdInfo(held)->state, vesk::kBtlCmdHeld);
    int frames = 2;
    while (battle->GetChara(foe)->heldCmd != 0 && frames < 150) {
        Frames(1);
        ++frames;
    }
    EXPECT_GT(frames, 25);  // at least half a second of the wait at 1/60 s
    EXPECT_EQ(battle->GetChara(foe)->heldCmd, 0u);
    // Released to the command list as a request (whether the list can start it at once is the
    // list's own rule), and the approach is over.
    const vesk::BTL_CMD_INFO* started = battle->GetCmdInfo(held);
    ASSERT_NE(started, nullptr);
    EXPECT_NE(started->state, vesk::kBtlCmdHeld);
    EXPECT_EQ(ai->move.approachRequest, 0);

    *bump = kept;
    ASSERT_TRUE(generator->SetGroupActive(group->id, false));
    Frames(2);
    ASSERT_TRUE(generator->RemoveChara("frames_reach_foe"_h));
    battle->DeleteChara(target);
    world->GetMapObjects().DeleteMapObject(targetObject);
    common->m_moveDefs.Init(nullptr, 0);
    common->ClearLoaded();
    generator->Reset();
    battle->ResetBattleEscape();
}

// An enemy whose parameters name an AI of its own is set up with that AI's settings: the frames
// read its file into a table of the configuration list, the enemy's AI record finds the table
// through its handle once it is read (the common table until then), and the enemy's removal gives
// the last reference back.
TEST_F(BattleFrames, ASpawnedEnemyReadsItsOwnAiSettingsAndItsRemovalGivesThemBack) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::BtlAiConfigList* list = vesk::GetBtlAiConfigList();
    vesk::EnemyGenerateManager* generator = vesk::GetEnemyGenerateManager();
    ASSERT_NE(list, nullptr);
    ASSERT_NE(generator, nullptr);
    test::HeroAiSettingsScope settings(77);
    ASSERT_TRUE(settings.IsReady());
    const uint32_t key = settings.GetKey();
    ASSERT_FALSE(list->Contains(key));

    vesk::GENERATE_GROUP_INFO* group = generator->AddGenerateGroup("frames_ai_group"_h, vesk::kGenerateGroupField);
    ASSERT_NE(group, nullptr);
    vesk::GENERATE_CHARA_INFO* slot = generator->AddGenerateChara("frames_ai_foe"_h, group->id);
    ASSERT_NE(slot, nullptr);
    slot->position[0] = 30.0f;
    slot->charaParamId = "para_test_hero"_h;
    slot->level = 1;
    const uint32_t object = generator->SpawnChara("frames_ai_foe"_h);
    ASSERT_NE(object, 0u);
    generator->MarkCharaSpawned("frames_ai_foe"_h, object);
    const uint32_t enemy = generator->FindChara("frames_ai_foe"_h)->battleChara;
    vesk::BtlAiChara* ai = vesk::GetBtlAiManager().GetRecord(enemy);
    ASSERT_NE(ai, nullptr);
    const vesk::VS_BTL_AI_DATA* entry = list->Find(key);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->refCount, 1);
    EXPECT_EQ(ai->aiConfigKey, key);
    EXPECT_EQ(list->Get(ai->configHandle), entry);
    EXPECT_EQ(ai->GetConfig(), nullptr);  // still being read: the common table answers
    for (int i = 0; i < 60 && !list->IsAllLoaded(); ++i) Frames(1);
    ASSERT_TRUE(list->IsAllLoaded());
    ASSERT_EQ(ai->GetConfig(), entry->table);
    EXPECT_NE(ai->GetConfig()->FindAiPhase(77), nullptr);

    ASSERT_TRUE(generator->RemoveChara("frames_ai_foe"_h));
    EXPECT_FALSE(list->Contains(key));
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

}  // namespace
}  // namespace varo
