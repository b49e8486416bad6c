// The field battle over the program's frames, on a field resting in free movement: the battle
// manager and its frame, statuses, items, the game over, the battle areas and the battle scene
// (hits and their rewards are in battle_hits_frames_test.cpp, spawns, summons and the AI in
// battle_spawn_ai_frames_test.cpp).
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
#include "engine/foundation/seq/seq_context.h"
#include "engine/input/input_device_set.h"
#include "engine/input/pad.h"
#include "engine/light/light_data.h"
#include "engine/menu/menu_layer_parts.h"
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
#include "game/battle/enemies/btl_steal.h"
#include "game/battle/enemies/btl_summons.h"
#include "game/battle/enemies/drop_items.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/battle/fighters/btl_chara_setup.h"
#include "game/battle/fighters/btl_chara_slots.h"
#include "game/battle/fighters/btl_status_effects.h"
#include "game/battle/hits/btl_damage.h"
#include "game/battle/hits/btl_fp_modes.h"
#include "game/battle/hits/btl_spawn_on_hit.h"
#include "game/chara/action/chara_action.h"
#include "game/chara/mapobject/map_object_build.h"
#include "game/collision/col_info.h"
#include "game/command/sequence/seq_command_handlers.h"
#include "game/command/sequence/seq_command_tables.h"
#include "game/data/battle/battle_add_status.h"
#include "game/data/battle/battle_ai_table.h"
#include "game/data/battle/battle_cmd.h"
#include "game/data/battle/battle_cmd_expansion.h"
#include "game/data/battle/battle_global_param.h"
#include "game/data/battle/battle_trigger.h"
#include "game/data/battle/cmd_eff_config.h"
#include "game/data/chara/chara_face_tables.h"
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
#include "game/world/body_collision.h"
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
#include "tests/support/condition_assembler.h"
#include "tests/support/hero_ai_settings.h"
#include "tests/support/item_table_loan.h"
#include "tests/support/pad_vibration_peek.h"
#include "tests/support/peek/game/sound/game_sound_manager_peek.h"
#include "tests/support/program_fixture.h"
#include "tests/support/road_trace_capture.h"

namespace varo {
namespace {

using varo::operator""_h;
using test::AlwaysEffectRecorder;
using test::BattleFrames;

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
    EXPECT_TRUE(vesk::PadVibrationPeek::IsVibrating(table));
    const varo::CPadArray* pads = varo::GetFirstPadArray();
    const varo::CPad* pad = pads != nullptr ? pads->GetPad(0) : nullptr;
    const float* motors = pad != nullptr ? pad->GetVibration() : nullptr;
    if (motors != nullptr) EXPECT_FLOAT_EQ(motors[0], 0.3f);
    EXPECT_TRUE(RunUntil([&] { return table.Find(first) == nullptr; }, "the vibration's end", 60));
    Frames(1);
    EXPECT_FALSE(vesk::PadVibrationPeek::IsVibrating(table));
    if (motors != nullptr) EXPECT_EQ(motors[0], 0.0f);
    const vesk::SlotHandle lasting = table.Add({5.0f, 0.3f, 0.35f, 0});
    ASSERT_TRUE(lasting);
    Frames(1);
    LeaveField();
    EXPECT_EQ(table.Find(lasting), nullptr);
    table.SetOffSwitch(wasOff);
}

// The battle frames' character upkeep rebuilds the state bits from the current FP mode: bits set
// on a character without a mode set are gone after the next frame (for a character standing on a
// field object, whose battle block the upkeep keeps in step).
TEST_F(BattleFrames, TheBattleUpkeepRebuildsACharactersStateBitsFromItsFpModeEachFrame) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(battle, nullptr);
    const uint32_t object = MakeFieldObject("frames_state_bits");
    ASSERT_NE(object, 0u);
    const uint32_t chara = battle->AddEnemyChara(object, 0);
    ASSERT_NE(chara, 0u);
    vesk::SetBtlCharaStateBits(*battle->GetChara(chara), vesk::kBtlStateBitA | vesk::kBtlStateBitC);
    EXPECT_TRUE(vesk::TestBtlCharaStateBits(*battle->GetChara(chara), vesk::kBtlStateBitC));
    Frames(1);
    ASSERT_NE(battle->GetChara(chara), nullptr);
    EXPECT_EQ(battle->GetChara(chara)->stateBits, 0u);
    battle->DeleteChara(chara);
    vesk::GetScnGameWorld()->GetMapObjects().DeleteMapObject(object);
    Frames(1);
}

// The sample ogre's parameter shows its MP in three segments: its field object's battle block
// takes the count when the ogre joins, and each battle frame writes its MP into the gauge.
TEST_F(BattleFrames, TheOgresObjectShowsItsMpInTheSegmentsItsParameterGives) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_TRUE(world != nullptr && battle != nullptr);
    const uint32_t object = MakeFieldObject("frames_gauge_ogre");
    vesk::BTL_ENEMY_CHARA_REQUEST request;
    request.objectHandle = object;
    request.paramId = "para_enemy_ogre"_h;
    const uint32_t handle = battle->AddEnemyChara(request);
    ASSERT_NE(battle->GetChara(handle), nullptr);
    vesk::BtlCharaData* data = vesk::GetBtlCharaDataOf(*battle->GetChara(handle));
    ASSERT_NE(data, nullptr);
    const vesk::MapObject& body = *world->GetMapObjects().FindMapObjectByHandle(object);
    EXPECT_EQ(body.battle.gaugeSegments, 3u);
    data->maxMp = 90;
    data->curMp = 60.0f;
    Frames(1);
    EXPECT_FLOAT_EQ(body.battle.gaugeValue, 2.0f);  // the second segment, full
    data->curMp = 0.0f;
    Frames(1);
    EXPECT_FLOAT_EQ(body.battle.gaugeValue, 0.0f);
    battle->DeleteChara(handle);
    world->GetMapObjects().DeleteMapObject(object);
    Frames(1);
}

// A mode row that names an always-on effect bit raises it on the character's model whenever the
// mode is applied; the default row and bit 0 name none.
TEST_F(BattleFrames, AnFpModeRaisesTheAlwaysOnEffectBitItsRowNamesOnTheCharactersModel) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_TRUE(battle != nullptr && world != nullptr);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    const uint32_t objectHandle = RequestSampleCharacter(objects, "fp_mode_foe");
    vesk::MapObject* object = objects.FindMapObjectByHandle(objectHandle);
    ASSERT_NE(object, nullptr);
    for (int i = 0; i < 600 && object->loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
    ASSERT_EQ(object->loadState, vesk::kMapObjectLoadReady);
    vesk::CChrAlwaysEffComponent* glow = vesk::FindChrAlwaysEffComponent(vesk::GetModelObject(object->model));
    ASSERT_NE(glow, nullptr);
    const uint32_t handle = battle->AddEnemyChara(objectHandle, 0);
    vesk::BtlCharaWork* foe = battle->GetChara(handle);
    ASSERT_NE(foe, nullptr);
    vesk::FpModeData rows[3] = {};
    rows[0].value7 = 20;  // the default row: its bit is not applied
    rows[1].value1 = static_cast<int32_t>("FLY_MODE"_h);
    rows[1].value7 = 12;
    rows[2].value1 = static_cast<int32_t>("SPARK_LESS"_h);  // no bit
    foe->fpModeCount = 3;
    vesk::ChangeFpModeOverRows(*battle, *foe, rows, 3, "FLY_MODE"_h);
    EXPECT_TRUE(glow->IsHoldRaised(12));
    Frames(1);
    EXPECT_TRUE(glow->IsHoldApplied(12));
    EXPECT_FALSE(glow->IsHoldRaised(12));  // taken for the frame
    vesk::ChangeFpModeOverRows(*battle, *foe, rows, 3, "SPARK_LESS"_h);
    vesk::ChangeFpModeOverRows(*battle, *foe, rows, 3, 0);
    EXPECT_FALSE(glow->IsHoldRaised(12));
    EXPECT_FALSE(glow->IsHoldRaised(20));
    EXPECT_FALSE(glow->IsHoldRaised(0));
    battle->DeleteChara(handle);
    objects.DeleteMapObject(objectHandle);
    Frames(1);
}

// A command of the controlled member turns into its override while the member's action player is
// in a battle command's action: the action's id picks the row ("all" first), and outside a battle
// action, or without a running command, nothing overrides. The member's AI issues the override in
// place of its step command.
TEST_F(BattleFrames, TheLeadersCommandTakesTheOverrideRowOfItsBattleActionsState) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    vesk::GameDataRoot* root = vesk::GetGameDataRoot();
    ASSERT_TRUE(world != nullptr && battle != nullptr && root != nullptr);
    vesk::GDSBattleCmd* cmds = root->GetTable<vesk::GDSBattleCmd>(vesk::GameDataSlot::BattleCmd);
    ASSERT_TRUE(cmds != nullptr && cmds->IsLoaded());
    vesk::CharaHandle hero;
    uint8_t shipRiding = 0;
    ASSERT_NE(LeadWithTestHero(&hero, &shipRiding), nullptr);
    Frames(2);
    vesk::MapObject* leader = vesk::FindControlledMember(*world);
    ASSERT_NE(leader, nullptr);
    vesk::BtlCharaWork* chara = battle->FindCharaByObject(leader->handle);
    ASSERT_NE(chara, nullptr);
    vesk::CCharaAction* action = vesk::FindCharaAction(vesk::GetModelObject(leader->model));
    ASSERT_NE(action, nullptr);

    // Override rows put in front of the loaded table's (the sample has none).
    vesk::BtlComboInfo own[2] = {}, all[1] = {};
    own[0].resultId = static_cast<int32_t>("skill_strike"_h), own[0].matchValue = 7;
    own[1].resultId = 0, own[1].matchValue = 8;  // the command itself
    all[0].resultId = static_cast<int32_t>("skill_strike_plus"_h), all[0].matchValue = 9;
    vesk::BtlComboRecord rows[2] = {{static_cast<int32_t>("normal_attack"_h), 2, own},
                                    {static_cast<int32_t>("all"_h), 1, all}};
    vesk::BtlComboRecord* savedRecords = cmds->m_combos.m_pRecords;
    const uint32_t savedCount = cmds->m_combos.m_count;
    const uint8_t savedSorted = cmds->m_combos.m_sorted;
    cmds->m_combos.Init(rows, 2);

    vesk::BtlCmdRequest request;
    vesk::InitBtlCmdRequest(request);
    request.actor = chara->inUse;
    request.cmdId = "normal_attack"_h;
    const uint32_t cmd = battle->m_cmdList.AddCmd(request);
    ASSERT_NE(cmd, 0u);
    const uint32_t lastCmd = chara->lastCmd;
    vesk::ActionPart& part = action->CurrentPart();
    const uint8_t category = part.category, actionId = part.actionId;
    const uint32_t attack = "normal_attack"_h;
    EXPECT_EQ(vesk::ResolveCmdOverride(*chara, leader, attack), 0u) << "no running command";
    chara->lastCmd = cmd;
    part.category = vesk::kActCategoryMove;
    part.actionId = 7;
    EXPECT_EQ(vesk::ResolveCmdOverride(*chara, leader, attack), 0u) << "not a battle action";
    part.category = vesk::kActCategoryBattle;
    EXPECT_EQ(vesk::ResolveCmdOverride(*chara, leader, attack), "skill_strike"_h);

    // The member's AI asks the same rows for the command of its command step: the override goes
    // out once, and the action then asks no more; without a row a busy member issues nothing.
    vesk::BtlAiChara* ai = battle->m_aiTable.GetRecord(chara->inUse);
    ASSERT_NE(ai, nullptr);
    static std::vector<uint32_t> issued;
    issued.clear();
    const vesk::BtlAiIssueCmdFn savedIssue = ai->issueCmd;
    const uint32_t savedLastCommand = ai->lastCommand, savedLastStep = ai->lastStepId;
    ai->issueCmd = [](const vesk::BtlAiCmdRequestBlock* block) -> uint32_t {
        issued.push_back(block->cmdId);
        return 1;
    };
    auto stepOf = [&](bool noReplacement) {
        ai->ResetThink();
        vesk::BtlAiAction step;
        step.id = attack;
        step.kind = 1;
        step.noReplacement = noReplacement ? 1 : 0;
        ai->think.current = step;
    };
    stepOf(false);
    EXPECT_EQ(ai->ExecuteStep(false, false), 1);
    stepOf(true);
    EXPECT_EQ(ai->ExecuteStep(false, false), 1);
    part.actionId = 3;
    stepOf(false);
    EXPECT_EQ(ai->ExecuteStep(true, false), 1);  // busy, nothing to replace it: held
    EXPECT_EQ(issued, (std::vector<uint32_t>{"skill_strike"_h, attack}));
    ai->ResetThink();
    ai->issueCmd = savedIssue;
    ai->lastCommand = savedLastCommand, ai->lastStepId = savedLastStep;
    part.actionId = 7;

    part.actionId = 8;
    EXPECT_EQ(vesk::ResolveCmdOverride(*chara, leader, attack), attack);
    part.actionId = 9;
    EXPECT_EQ(vesk::ResolveCmdOverride(*chara, leader, attack), "skill_strike_plus"_h);
    EXPECT_EQ(vesk::ResolveCmdOverride(*chara, leader, "ogre_smash"_h), "skill_strike_plus"_h);
    part.actionId = 3;
    EXPECT_EQ(vesk::ResolveCmdOverride(*chara, leader, attack), 0u);

    part.category = category, part.actionId = actionId;
    chara->lastCmd = lastCmd;
    battle->m_cmdList.DeleteCmd(cmd);
    cmds->m_combos.Init(savedRecords, savedCount);
    cmds->m_combos.m_sorted = savedSorted;
    LeaveTestHero(hero);
    world->GetSceneState().shipRiding = shipRiding;
    Frames(1);
}

// The battle code switches a body of the field world's body collision table by its handle; a
// handle the table no longer holds changes nothing.
TEST_F(BattleFrames, AFieldBodysEnabledByteIsSetByItsHandleWhileItIsCurrent) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CBodyColTable& bodies = world->GetBodyCollisions();
    vesk::BODY_COL_DESC desc;
    desc.shapeType = 1;
    desc.params[0] = 0.5f;
    const uint32_t handle = bodies.Register(desc);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(bodies.Get(handle)->enabled, 0);
    vesk::SetFieldEntryByte(handle, 1);
    EXPECT_EQ(bodies.Get(handle)->enabled, 1);
    bodies.Remove(handle);
    vesk::SetFieldEntryByte(handle, 0);  // stale: nothing to set
    const uint32_t next = bodies.Register(desc);  // may take the freed record with a new handle
    ASSERT_NE(next, 0u);
    vesk::SetFieldEntryByte(handle, 1);
    EXPECT_EQ(bodies.Get(next)->enabled, 0);
    bodies.Remove(next);
}

// An item used from the menu on a party member standing in the running battle heals it by its
// command's fixed amount times its heal rate, and the battle frames after it keep the HP: the
// sample potion (command 1002, status effect 1002) heals 30.
TEST_F(BattleFrames, AnItemUsedInTheBattleFramesHealsAPartyMember) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(battle, nullptr);
    vesk::CBtlCharaDataTable* table = vesk::GetBtlCharaDataTable();
    ASSERT_NE(table, nullptr);
    auto* commands = vesk::GetGameDataRoot()->GetTable<vesk::GDSBattleCmd>(vesk::GameDataSlot::BattleCmd);
    ASSERT_NE(commands, nullptr);
    ASSERT_TRUE(commands->IsLoaded());
    constexpr uint32_t kPotion = 1002;
    ASSERT_NE(commands->FindBattleCmdRecord(kPotion), nullptr);
    Frames(2);
    const uint32_t member = test::AddPartyFighterOnSlot250(*battle, *table, 0, 300);
    ASSERT_NE(member, 0u);
    vesk::BtlCharaData& data = table->m_slots[250];
    data.totals.healRate = 1.5f;
    Frames(1);
    battle->itemUsed = 0;
    EXPECT_TRUE(vesk::UseItemOnChara(1, kPotion, member, 250));
    EXPECT_EQ(data.curHp, 345u);
    EXPECT_EQ(battle->itemUsed, 1);
    Frames(3);
    EXPECT_EQ(data.curHp, 345u);
    battle->DeleteChara(member);
    data = vesk::BtlCharaData{};
    Frames(1);
}

// The loaded ogre's smash releases the lock of an enemy that runs it: in the battle frames its
// lock state 2 moves on to 3, and without a command it stays.
TEST_F(BattleFrames, AnEnemyRunningTheOgresSmashHasItsLockReleased) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(battle, nullptr);
    Frames(2);
    const uint32_t enemy = battle->AddEnemyChara(0, 0);
    ASSERT_NE(enemy, 0u);
    vesk::BtlCharaWork* chara = battle->GetChara(enemy);
    chara->sideFlags = vesk::kBtlSideStandard;
    chara->lockState = 2;
    Frames(1);
    EXPECT_EQ(chara->lockState, 2u) << "no command runs";
    vesk::BtlCmdRequest request;
    vesk::InitBtlCmdRequest(request);
    request.actor = enemy;
    request.cmdId = "ogre_smash"_h;
    const uint32_t cmd = battle->m_cmdList.AddCmd(request);
    ASSERT_NE(cmd, 0u);
    const vesk::BTL_CMD_INFO* info = battle->GetCmdInfo(cmd);
    ASSERT_TRUE(info != nullptr && info->effectEntry != nullptr);
    EXPECT_EQ(info->effectEntry->flags & (vesk::kBtlCmdBaseLockRelease | vesk::kBtlCmdBaseFunyaSeal),
              vesk::kBtlCmdBaseLockRelease | vesk::kBtlCmdBaseFunyaSeal);
    Frames(1);
    EXPECT_EQ(chara->lockState, 3u);
    battle->m_cmdList.DeleteCmd(cmd);
    battle->DeleteChara(enemy);
    Frames(1);
}

// A fighter's field object carries the battle's block while the fighter lives: the battle frames
// write who fights in it and take the requests left in it once (the one-frame requests onto the
// fighter, the delete mark making it movable again, a restore keeping the position it stands at).
TEST_F(BattleFrames, AFightersObjectCarriesTheBattleBlockWhoseRequestsTheFramesTake) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_TRUE(battle != nullptr && world != nullptr);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    const uint32_t objectHandle = RequestSampleCharacter(objects, "block_foe");
    vesk::MapObject* object = objects.FindMapObjectByHandle(objectHandle);
    ASSERT_NE(object, nullptr);
    for (int i = 0; i < 600 && object->loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
    ASSERT_EQ(object->loadState, vesk::kMapObjectLoadReady);
    EXPECT_EQ(object->battle.present, 0);
    const uint32_t handle = battle->AddEnemyChara(objectHandle, 0);
    vesk::BtlCharaWork* foe = battle->GetChara(handle);
    ASSERT_NE(foe, nullptr);
    EXPECT_EQ(object->battle.present, 1);
    foe->charaId = "para_block_foe"_h;
    foe->colMovable = 0;
    object->battle.saveRequest = 1;
    Frames(1);
    EXPECT_EQ(object->battle.saveRequest, 1) << "the sample's body has no action: its requests wait";
    vesk::CCharaAction action;
    object->components.action = &action;
    object->battle.frameRequests[0] = 1;
    object->battle.deleteMark = 1;
    object->battle.restoreRequest = 1;
    Frames(1);
    EXPECT_EQ(object->battle.paramId, "para_block_foe"_h);
    EXPECT_EQ(foe->frameRequests[0], 1);
    EXPECT_EQ(foe->colMovable, 1);
    EXPECT_NE(object->flags1 & vesk::kMapObjectCollision, 0);
    EXPECT_EQ(object->battle.savedPosition.x, object->position.x);
    EXPECT_EQ(object->flags1 & vesk::kMapObjectContact, 0) << "the restore is the later wish";
    EXPECT_EQ(object->battle.frameRequests[0] | object->battle.deleteMark | object->battle.restoreRequest, 0);
    Frames(1);
    EXPECT_EQ(foe->frameRequests[0], 0);
    object->components.action = nullptr;
    battle->DeleteChara(handle);
    EXPECT_EQ(object->battle.present, 0);
    objects.DeleteMapObject(objectHandle);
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
        // The menu's band carries its title, and the one choice its name on its panel under it.
        const auto shown = [](uint32_t layer, uint32_t node) {
            const varo::CMenuLayerObject* copy = vesk::FindMenuLayerObject("gameover_menu"_h, layer, 0);
            const varo::MENU_LAYER_TEXT* entry = copy != nullptr ? varo::FindMenuLayerText(*copy, node) : nullptr;
            const varo::CMenuTextObject* text = entry != nullptr ? varo::GetMenuText(entry->text) : nullptr;
            return std::string(text != nullptr && text->text != nullptr ? text->text : "");
        };
        EXPECT_EQ(shown("gameover_menu"_h, "_text_title"_h), "Game Over");
        EXPECT_EQ(shown("gameover_menu_cap"_h, "_text_cmd"_h), "Back to Title");
        if (const varo::CMenuLayerObject* choice = vesk::FindMenuLayerObject("gameover_menu"_h, "gameover_menu_cap"_h, 0)) {
            ASSERT_NE(choice->GetModelObject(), nullptr);
            EXPECT_FLOAT_EQ(choice->GetModelObject()->GetLocalPos().y, -600.0f);  // under the band (rows 380 to 540)
        }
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
    EXPECT_TRUE(vesk::GameSoundManagerPeek::HasBattleMark(*sound));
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

    // An enemy in the middle of an attack action when the fight ends.
    vesk::MAP_OBJECT_DESC body;
    body.name = "area_steps_attacker";
    const uint32_t enemyObject = world->GetMapObjects().CreateMapObject(body);
    vesk::MapObject* enemyBody = world->GetMapObjects().FindMapObjectByHandle(enemyObject);
    ASSERT_NE(enemyBody, nullptr);
    vesk::CCharaAction enemyAction;
    enemyAction.CurrentPart().category = vesk::kActCategoryBattle;
    enemyBody->components.action = &enemyAction;
    const uint32_t enemy = battle->AddEnemyChara(enemyObject, 0);
    ASSERT_NE(enemy, 0u);
    const uint32_t index = static_cast<uint32_t>(battle->GetChara(enemy) - battle->m_charas);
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
    EXPECT_EQ(enemyAction.GetIncoming().category, vesk::kActCategoryNamed);
    EXPECT_EQ(enemyAction.GetIncoming().name, static_cast<uint32_t>(vesk::kActIdIdle));
    EXPECT_EQ(battle->GetTimers().CountById("PickUpCameraTimer"_h), 0u);  // the close-up stopped

    battle->standRequests[index] = 0;
    battle->DeleteChara(enemy);
    enemyBody->components.action = nullptr;
    world->GetMapObjects().DeleteMapObject(enemyObject);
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

}  // namespace
}  // namespace varo
