// Maps of the field over the program's frames, on a field resting in free movement: map jumps,
// map set-ups, blocks and zones, the sky, sound areas and the map's talks and quests (placed
// objects are in map_placed_objects_frames_test.cpp, gimmick scripts have their own file).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <lua.hpp>

#include "engine/app/frame_loop.h"
#include "engine/camera/camera.h"
#include "engine/camera/camera_list.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/file/res_data_registry.h"
#include "engine/file/res_raw_data.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/input/input_ctrl_list.h"
#include "engine/light/light_data.h"
#include "engine/light/point_light.h"
#include "engine/light/point_light_ctrl_chr.h"
#include "engine/menu/text/menu_text_component.h"
#include "engine/model/anime/animation.h"
#include "engine/model/anime/look_at.h"
#include "engine/model/anime/play_anime.h"
#include "engine/model/model_component.h"
#include "engine/object/class_registry.h"
#include "engine/object/component_lookup.h"
#include "engine/object/map_controller.h"
#include "engine/object/object.h"
#include "engine/object/object_inline.h"
#include "engine/object/property/custom_param.h"
#include "engine/object/property/property_class_data.h"
#include "engine/object/property/property_file.h"
#include "engine/object/search_list.h"
#include "engine/physics/navi_mesh.h"
#include "engine/physics/physx_manager.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/pipeline/screen_effect.h"
#include "engine/render/occlusion.h"
#include "engine/runtime/frame_clock.h"
#include "game/app/main_component.h"
#include "game/battle/ai/btl_ai_config_list.h"
#include "game/battle/battle_manager.h"
#include "game/battle/bullets/cmd_eff_instance.h"
#include "game/battle/enemies/drop_items.h"
#include "game/camera/camera_ctrl_offset.h"
#include "game/camera/camera_ctrl_shake.h"
#include "game/camera/camera_ctrl_table.h"
#include "game/camera/field_cameras.h"
#include "game/chara/movement/move_points.h"
#include "game/command/battle/lua_command_battle.h"
#include "game/command/general/lua_command_general.h"
#include "game/command/gimmick/lua_command_gimmick.h"
#include "game/data/battle/encount_config.h"
#include "game/data/events/event_data_config.h"
#include "game/data/events/npc_talk_config.h"
#include "game/data/events/phase_config.h"
#include "game/data/game_data_root.h"
#include "game/data/items/item_config.h"
#include "game/data/items/quest_config.h"
#include "game/data/maps/func_point_config.h"
#include "game/data/maps/map_area_path_config.h"
#include "game/data/loaded_table.h"
#include "game/data/maps/map_config.h"
#include "game/effect/game_effect_manager.h"
#include "game/event/event_command.h"
#include "game/event/event_command_protocol.h"
#include "game/event/event_controller.h"
#include "game/field/behavior/behavior_world.h"
#include "game/field/hud/field_hud.h"
#include "game/field/hud/world_minimap.h"
#include "game/field/map_data.h"
#include "game/field/npc/npc_controller.h"
#include "game/field/world_camera.h"
#include "game/map/arrangement/map_annotate_param.h"
#include "game/map/arrangement/map_arrangement.h"
#include "game/map/arrangement/map_instance_overrides.h"
#include "game/map/arrangement/map_layout_registry.h"
#include "game/map/arrangement/map_object_properties.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "game/map/gimmicks/gimmick_effects.h"
#include "game/map/gimmicks/map_gimmick_manager.h"
#include "game/map/gimmicks/map_gimmick_ref.h"
#include "game/map/gimmicks/tbox_open.h"
#include "game/map/gimmicks/tbox_setup.h"
#include "game/map/lights/map_point_light_fade.h"
#include "game/map/map_controller.h"
#include "game/map/map_effect_points.h"
#include "game/map/map_refresh.h"
#include "game/map/map_sound_regions.h"
#include "game/map/map_wind_manager.h"
#include "game/map/world_services.h"
#include "game/menu/hud/field_hud_menus.h"
#include "game/menu/kingdom/kingdom_presentations.h"
#include "game/menu/menu_access.h"
#include "game/menu/windows/menu_loading_screen.h"
#include "game/menu/windows/talk_icon_menu.h"
#include "game/model/model_controller.h"
#include "game/save/access/item_grants.h"
#include "game/save/access/item_queries.h"
#include "game/save/access/quest_queries.h"
#include "game/save/area_path_state.h"
#include "game/save/game_data_container.h"
#include "game/save/npc_state_lists.h"
#include "game/save/party/party_status.h"
#include "game/save/play_state.h"
#include "game/scene/field/field_state_machine.h"
#include "game/scene/scene_manager.h"
#include "game/scene/scenes/scene_rpg.h"
#include "game/scene/view_mode_table.h"
#include "game/sound/game_sound_manager.h"
#include "game/world/game_world.h"
#include "game/world/info_queue.h"
#include "game/world/map/check_areas.h"
#include "game/world/map/layout_records.h"
#include "game/world/map/map_col_meshes.h"
#include "game/world/map/map_entry_table.h"
#include "game/world/map/map_queries.h"
#include "game/world/map/map_zones.h"
#include "game/world/navi/navi_mesh_manager.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_tables.h"
#include "game/world/party/field_party.h"
#include "game/world/scene_state_trg.h"
#include "platform/physics/physics_query.h"
#include "platform/physics/physics_scene.h"
#include "tests/main/event_play_on.h"
#include "tests/main/map/map_frames.h"
#include "tests/support/hero_ai_settings.h"
#include "tests/support/item_table_loan.h"
#include "tests/support/peek/engine/effect/effect_obj_component_peek.h"
#include "tests/support/peek/engine/file/res_data_peek.h"
#include "tests/support/peek/game/battle/ai/btl_ai_config_list_peek.h"
#include "tests/support/peek/game/battle/enemies/drop_items_peek.h"
#include "tests/support/peek/game/light/sky_sphere_peek.h"
#include "tests/support/peek/game/map/arrangement/map_instance_overrides_peek.h"
#include "tests/support/peek/game/menu/windows/menu_loading_screen_peek.h"
#include "tests/support/peek/game/sound/game_sound_manager_peek.h"
#include "tests/support/peek/game/world/map/block_light_set_peek.h"
#include "tests/support/peek/game/world/navi/navi_mesh_manager_peek.h"
#include "tests/support/peek/game/world/trigger_scripts_peek.h"
#include "tests/support/program_fixture.h"
#include "tools/assetwriter/navi_mesh_writer.h"
#include "tools/cfgwriter/writer.h"

namespace varo {
namespace {

using varo::operator""_h;
using test::MapFrames;

// The map frame over the field's sample map: the leader walking from the near block into the far
// one takes the far block's zone (the previous kept, the block point lights released and made
// again); with the lights following the leader the sky snaps to its next switch. A rail on the
// leader's block runs the rail camera unless it is switched off. The sky stands under the camera.
TEST_F(MapFrames, TheMapFrameTakesTheZoneOfTheLeadersBlockAndPutsTheSkyUnderTheCamera) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    IMapController* maps = GetMapController();
    ASSERT_NE(maps, nullptr);
    vesk::CMapArrangementParam* arrangement =
        vesk::FindArrangementParam(maps->GetMapObject(world->GetWorldMapIndex()));
    ASSERT_NE(arrangement, nullptr);
    vesk::ArrangementBlock* near = arrangement->FindBlock("bk00_sample_map"_h);
    vesk::ArrangementBlock* far = arrangement->FindBlock("bk01_sample_map"_h);
    ASSERT_NE(near, nullptr);
    ASSERT_NE(far, nullptr);
    // The sample blocks carry no zone of their own.
    near->zoneKey = "zone_near"_h;
    far->zoneKey = "zone_far"_h;
    vesk::FieldMapState& zones = world->GetFieldMap();
    // Out of every zone (as after a map change), the next map frame takes the leader's block
    // afresh.
    vesk::SetZoneKey(*world, 0);
    EXPECT_EQ(zones.lightBlock, vesk::FieldMapState::kNoLightBlock);
    const uint32_t leader = MakeLeader(*world, TVector3(0.0f, 0.0f, 0.0f));
    ASSERT_NE(leader, 0u);
    for (int i = 0; i < 120 && zones.zoneKey != near->zoneKey; ++i) Frames(1);
    EXPECT_EQ(zones.zoneKey, near->zoneKey);
    EXPECT_EQ(zones.lightBlock, near->index);
    EXPECT_TRUE(vesk::BlockLightSetPeek::IsApplied(zones.blockLights));

    zones.lightFollow = 1;
    EXPECT_FALSE(vesk::SkySpherePeek::IsSnapRequested(zones.sky));
    world->GetMapObjects().FindMapObjectByHandle(leader)->position = TVector3(200.0f, 0.0f, 0.0f);
    for (int i = 0; i < 300 && zones.zoneKey != far->zoneKey; ++i) Frames(1);
    EXPECT_EQ(zones.zoneKey, far->zoneKey);
    EXPECT_EQ(zones.previousZoneKey, near->zoneKey);
    EXPECT_EQ(zones.lightBlock, far->index);
    // The field's map build step made the far block's map.
    ASSERT_NE(far->slot, kInvalidMapIndex);
    for (int i = 0; i < 300 && maps->IsMapLoading(far->slot); ++i) Frames(1);
    EXPECT_EQ(world->GetMapTables().entries[far->slot].state, vesk::kMapStateCreated);
    EXPECT_EQ(zones.lightFollow, 0u);  // the switch spent it
    // The switch asked the sky to snap: the request waits for a sky switch to snap, or a switch
    // spent it (the zone's change asks for the sample map's sky again, which then stands shown).
    if (!vesk::SkySpherePeek::IsSnapRequested(zones.sky)) {
        EXPECT_EQ(zones.sky.GetState(), vesk::CSkySphere::kIdle);
        bool shown = false;
        for (uint32_t i = 0; i < vesk::CSkySphere::kSlotCount; ++i) shown = shown || zones.sky.GetWeight(i) == 1.0f;
        EXPECT_TRUE(shown);
    }
    EXPECT_TRUE(vesk::BlockLightSetPeek::IsApplied(zones.blockLights));

    // A rail on the leader's block: with the rail camera switched off a restart request waits;
    // switched on, the rail camera runs on the block and takes the request.
    vesk::WORLD_CAMERA_FLAGS& cameraFlags = world->GetCameraFlags();
    far->railCode = 0x10;
    cameraFlags.railOff = true;
    cameraFlags.railRestart = true;
    Frames(1);
    EXPECT_TRUE(cameraFlags.railRestart);
    cameraFlags.railOff = false;
    Frames(1);
    EXPECT_FALSE(cameraFlags.railRestart);
    far->railCode = 0;

    // Once the camera has caught up with the leader, the sky stands under it on the ground.
    Frames(60);
    const CCamera* camera = GetCamera(0);
    ASSERT_NE(camera, nullptr);
    const TVector3 eye = camera->GetEye();
    Frames(1);
    EXPECT_NEAR(zones.sky.GetPosition().x, eye.x, 0.05f);
    EXPECT_NEAR(zones.sky.GetPosition().z, eye.z, 0.05f);
    EXPECT_FLOAT_EQ(zones.sky.GetPosition().y, 0.0f);
    EXPECT_GT(zones.sky.GetPosition().x, 100.0f);

    DropLeader(*world, leader);
    near->zoneKey = 0;
    far->zoneKey = 0;
    vesk::SetZoneKey(*world, 0);
    zones.sky.Clear();
    Frames(1);
}

// The sample map's first block brings its ground with its model: once the field is up, a ray
// down over the block meets a floor at height 0, and a money drop thrown far from the party falls
// onto it and comes to rest there (its particle leaves the physics), instead of falling for ever.
TEST_F(MapFrames, TheSampleMapsGroundHoldsWhatFallsOnIt) {
    ASSERT_NE(EnterField(), nullptr);
    plat::physics::Scene* scene = GetPhysXManagerRecord().scene;
    ASSERT_NE(scene, nullptr);
    plat::physics::QueryBuffer hits;
    const plat::physics::Vec3 down{0.0f, -1.0f, 0.0f};
    for (int i = 0; i < 120 && !scene->Raycast({25.0f, 5.0f, -15.0f}, down, 10.0f, hits); ++i) Frames(1);
    ASSERT_TRUE(scene->Raycast({25.0f, 5.0f, -15.0f}, down, 10.0f, hits));
    EXPECT_NEAR(hits.block.position.y, 0.0f, 1e-4f);
    vesk::CDropItemManager* drops = vesk::GetDropItemManager();
    ASSERT_NE(drops, nullptr);
    vesk::DROP_ITEM_SPAWN_INFO request;
    request.kind = vesk::DROP_KIND_MONEY;
    request.itemId = 3;
    request.position = TVector3(25.0f, 3.0f, -15.0f);
    ASSERT_TRUE(drops->SpawnDropItem(request));
    const vesk::DROP_ITEM_OBJECT* drop =
        drops->FindDrop(vesk::DropItemManagerPeek::GetSerialCounter(*drops) - 1);
    ASSERT_NE(drop, nullptr);
    for (int i = 0; i < 600 && drop->particle >= 0; ++i) Frames(1);
    EXPECT_EQ(drop->particle, -1);
    EXPECT_NEAR(drop->position.y, 0.0f, 0.05f);
    drops->ClearAll(false);
}

// The sample map's light, once its fade from the start-up light has run (a tenth of a second): a
// warm sun below full white, a lower and cooler ambient, a small character ambient and the tone
// map on. With the stored defaults (ambient and sun both 1, the character ambient 1, no tone
// map) every lit face reads white.
TEST_F(MapFrames, TheSampleMapsLightShadesWithoutSaturating) {
    ASSERT_NE(EnterField(), nullptr);
    Frames(12);
    const CLightData* light = GetRenderPipeline().m_lightData;
    ASSERT_NE(light, nullptr);
    const auto& map = light->m_params.mapLight;
    EXPECT_LT(map.mapAmbient.x + map.lightColor.x, 1.3f);
    EXPECT_LT(map.mapAmbient.z + map.lightColor.z, 1.3f);
    EXPECT_GT(map.lightColor.x, map.lightColor.z) << "a warm sun";
    EXPECT_LT(map.mapAmbient.x, map.mapAmbient.z) << "a cool ambient";
    EXPECT_LT(light->m_params.chara.charaAmbient.x, 0.2f);
    EXPECT_EQ(light->m_params.tonemapEnable, 1.0f);
    EXPECT_EQ(light->m_params.tonemapEnableChara, 1.0f);
}

// A map jump of the booted field to the sample map: the pre-jump, the map jump that makes it the
// active map "ActiveScnMap" and builds it, the map's set-up, then free movement. The field's end
// releases the map it made, so that the next field's jump makes the only one.
TEST_F(MapFrames, AMapJumpBuildsTheActiveMapAndTheFieldsEndReleasesIt) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::GetGameDataContainer()->playRun = vesk::PlayRunState{};
    auto jump = [](vesk::CSceneRpg& scene) {
        vesk::MapJumpRequest request;
        vesk::ClearMapJumpRequest(&request);
        request.destinationMap = "sample_map"_h;
        request.hasPosition = 1;
        vesk::GetScnStateTrg().ResetSceneRequests();
        vesk::GetScnStateTrg().RequestMapJump(request, true);
        vesk::FieldStateContext context = vesk::CRpgStateMachine::MakeStepContext(&scene, nullptr, 0.0f);
        context.nextState = vesk::kFieldStatePreMapJump;
        scene.GetMachine().Change(context);
        return RunFieldStates(scene);
    };
    const std::vector<uint8_t> expected{vesk::kFieldStatePreMapJump, vesk::kFieldStateMapJump,
                                        vesk::kFieldStateMapInit, vesk::kFieldStateMoveMain};
    EXPECT_EQ(jump(*field), expected);
    uint32_t index = kInvalidMapIndex;
    EXPECT_EQ(CountActiveScnMaps("sample_map"_h, &index), 1u);
    ASSERT_NE(index, kInvalidMapIndex);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    EXPECT_EQ(world->GetWorldMapIndex(), index);
    EXPECT_EQ(world->GetMapTables().entries[index].state, vesk::kMapStateCreated);
    // Done, and taken by free movement's entry.
    EXPECT_EQ(vesk::GetScnStateTrg().m_mapJump.state, vesk::kRequestNone);
    EXPECT_FALSE(world->GetMapChange().mapChanging);
    EXPECT_FALSE(vesk::IsGlobalEffectLocked());

    ASSERT_NE(RunToTitleMenu(), nullptr);
    EXPECT_EQ(CountActiveScnMaps("sample_map"_h, nullptr), 0u);
    vesk::CSceneRpg* next = EnterField();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(jump(*next), expected);
    EXPECT_EQ(CountActiveScnMaps("sample_map"_h, nullptr), 1u);
    vesk::GetScnStateTrg().ResetSceneRequests();
    // Back at the title, the map's model released by the frames that follow.
    ASSERT_NE(RunToTitleMenu(), nullptr);
}

// A map jump asks for the AI settings of the party and of every enemy the map's placements can
// bring and waits for them: the map holds one reference to each name for its stay, however many
// jumps and characters share it, and the field's end empties the list.
TEST_F(MapFrames, AMapJumpHoldsThePartysAndEnemiesAiSettingsOnceForTheMapsStay) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::BtlAiConfigList* list = vesk::GetBtlAiConfigList();
    ASSERT_NE(list, nullptr);
    test::HeroAiSettingsScope settings(78);
    ASSERT_TRUE(settings.IsReady());
    // A common placement whose one entry names an encounter of the sample hero. The sample data's
    // own common placements (the sample encounters, whose enemies bring the ogre's AI settings
    // and the small foes') stand aside while the test's record is in, and come back after.
    vesk::GameDataRoot* root = vesk::GetGameDataRoot();
    auto* encounts = root->GetTable<vesk::GDSEncountConfig>(vesk::GameDataSlot::EncountConfigCommon);
    auto* placements = root->GetTable<vesk::GDSEnemyPlacementConfig>(vesk::GameDataSlot::EnemyPlacementConfigCommon);
    ASSERT_FALSE(encounts->IsLoaded());
    const bool sampleLoaded = placements->IsLoaded();
    vesk::EnemyPlacementRecord* const sampleRecords = placements->m_configs.Data();
    const uint32_t sampleCount = placements->m_configs.GetCount();
    const uint8_t sampleSorted = placements->m_configs.m_sorted;
    const varo::ResDataReleaseFn sampleRelease = varo::ResDataPeek::GetReleaseCallback(*placements);
    const uint32_t sampleSize = placements->GetDataSize();
    vesk::EncountMember hero[1] = {{static_cast<int32_t>("para_test_hero"_h), 1, 1, 0}};
    vesk::EncountRecord encount[1] = {{hero, 4242, 0, 9, 1, 0, 0, 0, 0}};
    vesk::EnemyPlacementParam entry[1] = {{1, 4242, 0, nullptr}};
    vesk::EnemyPlacementRecord placement[1] = {};
    placement[0].id = 4243;
    placement[0].count = 1;
    placement[0].params = entry;
    placement[0].value9 = 9;
    encounts->m_encounts.Init(encount, 1);
    placements->m_configs.Init(placement, 1);
    encounts->MarkLoaded(nullptr, 0);
    placements->MarkLoaded(nullptr, 0);
    auto clear = [=] {
        encounts->m_encounts.Init(nullptr, 0);
        placements->m_configs.Init(sampleRecords, sampleCount);
        placements->m_configs.m_sorted = sampleSorted;
        encounts->ClearLoaded();
        placements->ClearLoaded();
        if (sampleLoaded) placements->MarkLoaded(sampleRelease, sampleSize);
    };
    // The tables name the test's records: cleared however the test ends.
    struct Cleared {
        decltype(clear)& run;
        ~Cleared() { run(); }
    } cleared{clear};
    ASSERT_TRUE(StartSampleMapJump(*field));
    RunFieldStates(*field);
    EXPECT_EQ(vesk::BtlAiConfigListPeek::GetMapAiNameCount(*list), 1u);
    const vesk::VS_BTL_AI_DATA* held = list->Find(settings.GetKey());
    ASSERT_NE(held, nullptr);
    ASSERT_NE(held->table, nullptr);
    EXPECT_TRUE(held->table->IsLoaded());  // the jump waited for it
    EXPECT_NE(held->table->FindAiPhase(78), nullptr);
    // The hero is the placement's enemy and in the party as well: one reference for the stay.
    uint32_t enemies[4] = {};
    ASSERT_EQ(vesk::CollectMapEnemyParamIds(enemies, 4), 1u);
    EXPECT_EQ(enemies[0], "para_test_hero"_h);
    EXPECT_EQ(held->refCount, 1);

    // The next map brings the sample's own enemies, the ogre's settings and the slime's and the
    // bat's (one file, one name for both) the names they add; the party's hero keeps its name,
    // and jumps pile up no references.
    clear();
    ASSERT_TRUE(StartSampleMapJump(*field));
    RunFieldStates(*field);
    EXPECT_EQ(vesk::BtlAiConfigListPeek::GetMapAiNameCount(*list), 3u);
    EXPECT_TRUE(list->Contains("ogre"_h));
    EXPECT_TRUE(list->Contains("small_foes"_h));
    ASSERT_TRUE(list->Contains(settings.GetKey()));
    EXPECT_EQ(list->Find(settings.GetKey())->refCount, 1);
    vesk::GetScnStateTrg().ResetSceneRequests();
    ASSERT_NE(RunToTitleMenu(), nullptr);
    EXPECT_FALSE(list->Contains(settings.GetKey()));  // the field's end empties the list
}

// A map jump through the frames: the sound manager is marked as changing maps from the old map's
// leave until the new map is active, a field battle's volume (a body in the physics scene) does
// not outlive the map, the
// navigation takes the destination's cost factor (0.5 for the sample map, kind 0) and a turned
// camera starts without the offset that was running or the resources kept for a battle map.
TEST_F(MapFrames, AMapJumpMarksTheSoundChangeDropsTheBattleVolumeAndTheRunningOffset) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::GetGameDataContainer()->playRun = vesk::PlayRunState{};
    vesk::CGameSoundManager* sound = vesk::GetGameSoundManager();
    ASSERT_NE(sound, nullptr);
    auto* offset = dynamic_cast<vesk::CCameraCtrlOffset*>(vesk::FindCameraCtrl(4));
    ASSERT_NE(offset, nullptr);
    vesk::CAMERA_OFFSET_RECORD shot;
    shot.target = 3.0f;
    shot.holdTime = 1000.0f;
    ASSERT_TRUE(offset->Play(shot, 0));
    const float centre[3] = {0.0f, 0.0f, 0.0f};
    ASSERT_TRUE(vesk::RegisterBattleAreaEffect(centre, 6.0f));
    const vesk::ONEPLACE_COL_INFO* volume = vesk::FindGimmickEffect("battle_area"_h);
    ASSERT_NE(volume, nullptr);
    EXPECT_NE(volume->collisionId, 0u);
    EXPECT_EQ(volume->setUp, 1u) << "the battle area's body is in the physics scene";
    vesk::GetNaviMeshManager().SetCostFactor(1.0f);
    // A resource the map kept for a battle map.
    struct Kept : varo::CResRawData {};
    Kept kept;
    ASSERT_TRUE(varo::CSaveRes::Add(&kept, "MapJumpToBattleMap"_h));

    vesk::MapJumpRequest request;
    vesk::ClearMapJumpRequest(&request);
    request.destinationMap = "sample_map"_h;
    request.hasPosition = 1;
    request.parameters.cameraTurn = 1;
    vesk::GetScnStateTrg().ResetSceneRequests();
    vesk::GetScnStateTrg().RequestMapJump(request, true);
    ChangeFieldState(*field, vesk::kFieldStatePreMapJump);
    EXPECT_TRUE(vesk::GameSoundManagerPeek::IsMapChanging(*sound));
    bool markedWhileBuilding = false;
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    for (int i = 0; i < 600 && field->GetMachine().GetCurrentNumber() != vesk::kFieldStateMoveMain; ++i) {
        for (const vesk::PartyMemberWork& work : vesk::GetGameDataContainer()->partyStatus.work.members) {
            vesk::MapObject* object = world->GetMapObjects().FindMapObjectByHandle(work.words[vesk::kMemberObjectHandle]);
            if (object != nullptr) object->loadState = vesk::kMapObjectLoadReady;
        }
        if (field->GetMachine().GetCurrentNumber() == vesk::kFieldStateMapJump)
            markedWhileBuilding = vesk::GameSoundManagerPeek::IsMapChanging(*sound);
        if (field->GetMachine().GetCurrentNumber() == vesk::kFieldStateMapInit) {
            EXPECT_FALSE(vesk::GameSoundManagerPeek::IsMapChanging(*sound));
        }
        ASSERT_TRUE(RunFrame(kFirstFrameTime));
    }
    ASSERT_EQ(field->GetMachine().GetCurrentNumber(), vesk::kFieldStateMoveMain);
    EXPECT_TRUE(markedWhileBuilding);
    EXPECT_FALSE(vesk::GameSoundManagerPeek::IsMapChanging(*sound));
    EXPECT_EQ(vesk::FindGimmickEffect("battle_area"_h), nullptr);
    EXPECT_FLOAT_EQ(vesk::MapNaviMeshManagerPeek::GetCostFactor(vesk::GetNaviMeshManager()), 0.5f);
    EXPECT_FALSE(offset->IsPlaying());
    EXPECT_EQ(kept.GetRefCount(), 0u);
    varo::CSaveRes::RemoveGroup("MapJumpToBattleMap"_h);
    vesk::GetScnStateTrg().ResetSceneRequests();
}

// The field's map set-up gives the walkers the new map's interest points: one left from before
// is gone once the field has set its map up again (the sample map lists none).
TEST_F(MapFrames, TheFieldsMapSetUpRebuildsTheWalkersInterestPoints) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CBehaviorWorld* behavior = vesk::GetBehaviorWorld();
    ASSERT_NE(behavior, nullptr);
    vesk::CInterestObject* stale = behavior->GetInterests().AddInterestObject(0xABCDu);
    ASSERT_NE(stale, nullptr);
    SettleField(*field);
    EXPECT_EQ(behavior->GetInterests().FindInterestObject(0xABCDu), nullptr);
}

// Each map the field sets up rebuilds the walkers' area counts and route storage from the area
// path table: one count entry per area, its start counter at 3 and no walker in it, and a node
// state per path.
TEST_F(MapFrames, AMapSetUpRebuildsTheWalkersAreaCountsAndRouteStorage) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    data->playRun = vesk::PlayRunState{};
    auto* paths = vesk::GetGameDataRoot()->GetTable<vesk::GDSMapAreaPathConfig>(vesk::GameDataSlot::MapAreaPathConfig);
    ASSERT_NE(paths, nullptr);
    ASSERT_FALSE(paths->IsLoaded());
    vesk::MapAreaPathArea areas[2] = {{0xA0, 0x10}, {0xA1, 0x11}};
    vesk::MapAreaPathCircle circle{};
    circle.id = 0x1000;
    circle.areaIds[0] = 0xA0;
    circle.areaIds[1] = 0xA1;
    paths->m_areas.Init(areas, 2);
    paths->m_circles.Init(&circle, 1);
    paths->MarkLoaded(nullptr, 0);
    vesk::FreeRouteSearch(data->areaPath);
    vesk::ReleaseAreaOccupancy(data->areaPath);

    StartSampleMapJump(*field);
    const std::vector<uint8_t> seen = RunFieldStates(*field);
    EXPECT_NE(std::find(seen.begin(), seen.end(), vesk::kFieldStateMapInit), seen.end());
    EXPECT_EQ(data->areaPath.occupancyCount, 2u);
    const vesk::AreaOccupancy* b = vesk::FindAreaOccupancy(data->areaPath, 0xA1);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->startCounter, 3u);
    EXPECT_EQ(b->walkers, 0u);
    EXPECT_EQ(data->areaPath.nodeCount, 1u);

    vesk::FreeRouteSearch(data->areaPath);
    vesk::ReleaseAreaOccupancy(data->areaPath);
    paths->m_areas.Reset();
    paths->m_circles.Reset();
    vesk::GetGameDataRoot()->GetSlot(vesk::GameDataSlot::MapAreaPathConfig)->ClearLoaded();
    vesk::GetScnStateTrg().ResetSceneRequests();
}

// The quest pass of a map's set-up starts the story quests whose start holds and shows the one of
// the highest priority as the main quest.
TEST_F(MapFrames, AMapSetUpStartsTheStoryQuestsAndRanksTheMainOne) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    data->playRun = vesk::PlayRunState{};
    auto* quests = vesk::GetGameDataRoot()->GetTable<vesk::GDSQuestConfig>(vesk::GameDataSlot::QuestConfig);
    ASSERT_NE(quests, nullptr);
    // The sample quests stand aside for the test's two and come back at its end.
    vesk::QuestDataRecord* const sampleQuests = quests->m_quests.Data();
    const uint32_t sampleQuestCount = quests->m_quests.GetCount();
    const bool wasLoaded = quests->IsLoaded();
    vesk::QuestDataRecord records[2] = {};
    records[0].questId = "main_low"_h;
    records[0].kind = 5;
    records[0].number = 0;
    records[0].value3 = 4;
    records[1].questId = "main_high"_h;
    records[1].kind = 5;
    records[1].number = 1;
    records[1].value3 = 9;
    quests->m_quests.Init(records, 2);
    if (!wasLoaded) quests->MarkLoaded(nullptr, 0);

    StartSampleMapJump(*field);
    RunFieldStates(*field);
    EXPECT_EQ(vesk::GetQuestState(5, 0), 1);
    EXPECT_EQ(vesk::GetQuestState(5, 1), 1);
    EXPECT_EQ(data->questStatus.m_storyQuestId, "main_high"_h);
    EXPECT_EQ(data->questStatus.m_storyOpened, 1);

    for (uint32_t number : {0u, 1u}) {
        vesk::SetQuestState(5, number, 0);
        vesk::SetQuestValue(5, number, 0);
    }
    data->questStatus.m_storyQuestId = 0;
    data->questStatus.m_storyOpened = 0;
    quests->m_quests.Init(sampleQuests, sampleQuestCount);
    if (!wasLoaded) vesk::GetGameDataRoot()->GetSlot(vesk::GameDataSlot::QuestConfig)->ClearLoaded();
    vesk::GetScnStateTrg().ResetSceneRequests();
}

// A link area of the second function-point list that the leader stands in: each frame free
// movement walks the check areas, the stay finds no trigger row and uses the link, whose walk
// record sends the named character to its point; the move-point step then walks it there. The
// stay asks again every frame, but the walk under way is not queued twice.
TEST_F(MapFrames, StandingInALinkAreaWalksTheLinksCharacterThroughTheFrames) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::MapObjectTables* tables = world->GetMapObjects().GetTables();
    ASSERT_NE(tables, nullptr);
    vesk::GameDataRoot* root = vesk::GetGameDataRoot();
    ASSERT_NE(root, nullptr);
    auto* points = root->GetTable<vesk::GDSFuncPointConfig>(vesk::GameDataSlot::MapFuncPointConfig);
    ASSERT_NE(points, nullptr);
    vesk::CharaMoveRequestList* moves = vesk::GetMovePointList();
    ASSERT_NE(moves, nullptr);

    const uint32_t leader = MakeLeader(*world, TVector3(50.0f, 0.0f, 50.0f));
    ASSERT_NE(leader, 0u);
    vesk::MAP_OBJECT_DESC desc;
    desc.name = "frames_link_walker";
    const uint32_t walker = world->GetMapObjects().CreateMapObject(desc);
    ASSERT_NE(walker, 0u);
    world->GetMapObjects().FindMapObjectByHandle(walker)->position = TVector3(40.0f, 0.0f, 40.0f);

    vesk::FuncPointInfo& area = tables->funcPoints[1].records[0];
    const vesk::FuncPointInfo savedArea = area;
    area = vesk::FuncPointInfo{};
    area.id = "frames_link"_h;
    area.position = TVector3(50.0f, 0.0f, 50.0f);
    area.shape.kind = vesk::AreaShape::kCylinder;
    area.shape.a = 2.0f;
    area.shape.b = 2.0f;
    vesk::MovePointInfo walk{};
    walk.name_crc = hash32("frames_link"_h);
    walk.charaName = "frames_link_walker";
    walk.toPos = TVector3(42.0f, 0.0f, 40.0f);
    walk.fSpeed = 4.0f;
    // The sample's own walk records step aside for the frame's one.
    vesk::MovePointInfo* savedRecords = points->m_movePoints.m_pRecords;
    const uint32_t savedCount = points->m_movePoints.m_count;
    uint16_t* savedIndex = points->m_movePoints.m_pIndex;
    const uint8_t savedSorted = points->m_movePoints.m_sorted;
    const bool wasLoaded = points->IsLoaded();
    points->m_movePoints.m_pRecords = &walk;
    points->m_movePoints.m_count = 1;
    points->m_movePoints.m_pIndex = nullptr;
    points->m_movePoints.m_sorted = 1;
    if (!wasLoaded) points->MarkLoaded(nullptr, 0);
    vesk::CollectTriggerAreas(*world, false);  // what the map's set-up does

    ChangeFieldState(*field, vesk::kFieldStateMoveMain);
    Frames(2);
    EXPECT_FALSE(moves->IsObjectFree(walker));
    uint32_t walks = 0;
    for (uint32_t i = 1; i <= vesk::CharaMoveRequestList::kCapacity; ++i) {
        const vesk::CharaMoveRequest* request = moves->Get(i);
        if (request != nullptr && request->handle == walker) ++walks;
    }
    EXPECT_EQ(walks, 1u);
    const vesk::MapObject* object = world->GetMapObjects().FindMapObjectByHandle(walker);
    for (int i = 0; i < 120 && std::fabs(object->position.x - 42.0f) > 0.1f; ++i) Frames(1);
    EXPECT_NEAR(object->position.x, 42.0f, 0.1f);
    EXPECT_NEAR(object->position.z, 40.0f, 0.1f);

    moves->Cancel(walker);
    area = savedArea;
    vesk::CollectTriggerAreas(*world, false);
    points->m_movePoints.m_pRecords = savedRecords;
    points->m_movePoints.m_count = savedCount;
    points->m_movePoints.m_pIndex = savedIndex;
    points->m_movePoints.m_sorted = savedSorted;
    if (!wasLoaded) points->ClearLoaded();
    world->GetMapObjects().DeleteMapObject(walker);
    DropLeader(*world, leader);
    SettleField(*field);
}

// The start-up makes the instance override lists and the hide points; a route request made in the
// field completes through the field's frames; a map jump then drops the overrides of the map it
// leaves, every registered navigation mesh and every request.
TEST_F(MapFrames, AMapJumpDropsTheMapsOverridesMeshesAndRouteRequests) {
    vesk::MapInstanceOverrides& overrides = vesk::GetMapInstanceOverrides();
    ASSERT_TRUE(overrides.GetCollisions().IsCreated());
    ASSERT_TRUE(overrides.GetMeshes().IsCreated());
    ASSERT_NE(vesk::MapHidePointsPeek::GetPoints(vesk::GetMapHidePoints()), nullptr);
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);

    EXPECT_NE(vesk::SetMapCollisionOverride("left_gate"_h, 7, false), 0u);
    EXPECT_NE(vesk::SetMapMeshOverride("left_gate"_h, "door_mesh"_h, false), 0u);
    EXPECT_EQ(vesk::SetMapInstanceOverride("left_gate"_h, 7, true, "wall"_h), 0u);

    vesk::CMapNaviMeshManager& navi = vesk::GetNaviMeshManager();
    const std::vector<uint8_t> bytes =
        ::assetwriter::WriteNaviMesh(::assetwriter::MakeNaviGrid(4, 1, 1.0f, {0, 0, 0}, false, false));
    void* block = AllocateFromAllocator(bytes.size(), 20, ALLOC_ALIGN{16, 0});
    ASSERT_NE(block, nullptr);
    std::memcpy(block, bytes.data(), bytes.size());
    auto resource = std::make_unique<CResNaviMesh>(1);
    ASSERT_TRUE(resource->SetData(20, block, static_cast<uint32_t>(bytes.size())));
    auto holder = std::make_unique<CMapMeshNavi>();
    holder->SetResource(resource.get());
    const uint16_t slot = navi.RegisterNaviMesh(holder.get());
    ASSERT_NE(navi.GetMesh(slot), nullptr);
    const uint16_t generation = navi.GetMesh(slot)->generation;
    const uint32_t handle = navi.CreateNaviRequest();
    vesk::NaviRouteRequest* request = navi.GetNaviRequest(handle);
    ASSERT_NE(request, nullptr);
    const NAVI_MESH_NODE* goal = navi.GetNode(vesk::NAVI_MESH_NODE_HDL{3, slot, generation});
    ASSERT_NE(goal, nullptr);
    request->start = vesk::NAVI_MESH_NODE_HDL{0, slot, generation};
    request->targetPosition = TVector4{goal->centre[0], goal->centre[1], goal->centre[2], 1.0f};
    request->searchRadius = 1.0f;
    vesk::NaviPathSearchQueue::Queue(*request);
    for (int i = 0; i < 600 && request->state.load() != vesk::kNaviRequestFinished; ++i) Frames(1);
    ASSERT_EQ(request->state.load(), vesk::kNaviRequestFinished);
    EXPECT_EQ(request->pathCount, 4u);

    vesk::MapJumpRequest jump;
    vesk::ClearMapJumpRequest(&jump);
    jump.destinationMap = "sample_map"_h;
    jump.hasPosition = 1;
    vesk::GetScnStateTrg().ResetSceneRequests();
    vesk::GetScnStateTrg().RequestMapJump(jump, true);
    ChangeFieldState(*field, vesk::kFieldStatePreMapJump);
    const std::vector<uint8_t> states = RunFieldStates(*field);
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.back(), vesk::kFieldStateMoveMain);
    EXPECT_EQ(overrides.GetCollisions().GetCount(), 0u);
    EXPECT_EQ(overrides.GetMeshes().GetCount(), 0u);
    EXPECT_EQ(navi.GetNaviRequest(handle), nullptr);
    EXPECT_EQ(navi.GetNode(vesk::NAVI_MESH_NODE_HDL{0, slot, generation}), nullptr);
    vesk::GetScnStateTrg().ResetSceneRequests();
    ASSERT_NE(RunToTitleMenu(), nullptr);
    holder.reset();
    resource.reset();
}

// The current map's conditional instance entries on the sample map: the gate's collision row has
// no condition, so it holds and asks for the gate's collision on.
TEST_F(MapFrames, TheSampleMapsConditionalEntriesSetTheirOverrides) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::ClearMapInstanceOverrideLists();
    vesk::ApplyConditionalMapInstances();
    const vesk::COL_DATA* gate = vesk::GetMapInstanceOverrides().GetCollisions().FindByKey("gate"_h);
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->value, static_cast<uint32_t>("gate_col"_h));
    EXPECT_EQ(gate->enable, 1u);
    EXPECT_TRUE(vesk::ApplyAllMapInstanceOverrides());  // no actor of that name: it stays pending
    EXPECT_EQ(vesk::GetMapInstanceOverrides().GetCollisions().FindByKey("gate"_h)->pending, 1u);
    vesk::ClearMapInstanceOverrideLists();
    ASSERT_NE(RunToTitleMenu(), nullptr);
}

// A map set-up through the frames computes the villagers' current talks afresh: the talk list,
// released before, holds an entry for every villager of the talk table again.
TEST_F(MapFrames, AMapSetUpComputesTheVillagersCurrentTalks) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    const auto* talks = vesk::GetGameDataRoot()->GetTable<vesk::GDSNpcTalkConfig>(vesk::GameDataSlot::NpcTalkConfig);
    ASSERT_TRUE(talks != nullptr && talks->IsLoaded());
    ASSERT_GT(talks->m_infos.GetCount(), 0u);
    vesk::ReleaseNpcStateLists(data->npcLists);
    data->playRun = vesk::PlayRunState{};

    StartSampleMapJump(*field);
    const std::vector<uint8_t> seen = RunFieldStates(*field);
    EXPECT_NE(std::find(seen.begin(), seen.end(), vesk::kFieldStateMapInit), seen.end());
    ASSERT_TRUE(data->npcLists.talks.IsCreated());
    for (uint32_t i = 0; i < talks->m_infos.GetCount(); ++i) {
        const uint32_t npc = talks->m_infos.At(static_cast<int32_t>(i))->infoId;
        EXPECT_NE(vesk::FindCurrentNpcTalk(data->npcLists, npc), nullptr) << npc;
    }
    vesk::GetScnStateTrg().ResetSceneRequests();
}

// A map jump gives the info window's minimap the destination: the map is taken, its picture
// asked for (the sample map has none), and the jump goes on once nothing is being read.
TEST_F(MapFrames, AMapJumpGivesTheMinimapItsMap) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::MinimapMarkTable* minimap = vesk::GetFieldMinimap();
    ASSERT_NE(minimap, nullptr) << "the info window is open in the field";
    minimap->mapId = 0;
    StartSampleMapJump(*field);
    const std::vector<uint8_t> seen = RunFieldStates(*field);
    EXPECT_NE(std::find(seen.begin(), seen.end(), vesk::kFieldStateMapInit), seen.end());
    EXPECT_EQ(minimap->mapId, static_cast<uint32_t>("sample_map"_h));
    EXPECT_FALSE(vesk::IsMinimapBusy());
    EXPECT_NE(vesk::GetMinimapState(), vesk::kMinimapLoading);
    vesk::GetScnStateTrg().ResetSceneRequests();
}

// A map jump gives the world the new map's layout data once the map is set up (the readers of
// the world's map data see the map they stand on); releasing the map takes it back.
TEST_F(MapFrames, AMapJumpGivesTheWorldTheMapsLayoutDataAndTheReleaseTakesItBack) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    StartSampleMapJump(*field);
    RunFieldStates(*field);
    vesk::MapLayoutSet* layout = vesk::GetCurrentMapLayoutData();
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(world->GetSecondaryMapData(), layout);
    EXPECT_EQ(vesk::FindMapLayoutSet("sample_map"_h), layout);
    vesk::GetScnStateTrg().ResetSceneRequests();
    ASSERT_NE(RunToTitleMenu(), nullptr);
    EXPECT_EQ(world->GetSecondaryMapData(), nullptr);
    EXPECT_EQ(world->GetWorldMapId(), 0u);
}

// A piece of the field's map whose instance placement was marked changed writes it again with
// the field's next frame: the frame's effect update reaches the pieces' annotation roots through
// the arrangement and its blocks.
TEST_F(MapFrames, AMapPiecesChangedPlacementIsWrittenAgainInTheFieldsNextFrame) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    IMapController* maps = GetMapController();
    ASSERT_NE(maps, nullptr);
    vesk::CMapAnnotateParam* piece = nullptr;
    for (int frame = 0; frame < 600 && piece == nullptr; ++frame) {
        for (uint32_t i = 0; i < vesk::kMapEntryCount && piece == nullptr; ++i) {
            vesk::CMapAnnotateParam* root = vesk::FindAnnotateParam(maps->GetMapObject(i));
            if (root != nullptr && root->IsComplete()) piece = root;
        }
        if (piece == nullptr) Frames(1);
    }
    ASSERT_NE(piece, nullptr);
    piece->MarkPlacementChanged();
    Frames(1);
    EXPECT_FALSE(piece->IsPlacementChanged());
}

// A compass guide fading in over a dungeon floor's frames gives its particles, through the
// program's particle controller, the square of the alpha its effect takes.
TEST_F(MapFrames, ACompassGuidesParticlesFadeInWithTheSquareOfItsAlpha) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    SettleField(*field);  // in free movement, whatever the test before left
    const float entry[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    ASSERT_TRUE(vesk::EnterRandomDungeon("town"_h, entry));
    vesk::RandomDungeonFloor* floor = vesk::GetRandomDungeonFloor();
    ASSERT_NE(floor, nullptr);
    vesk::GetRandomDungeonState().dungeonId = "rd_sample"_h;
    floor->floorNumber = 2;
    floor->lastFloor = 9;
    ChangeFieldState(*field, vesk::kFieldStateMoveMain);

    CObject* node = CreateObjectInArea<CObject>(16, "guide_fx", nullptr, 0);
    ASSERT_NE(node, nullptr);
    ASSERT_NE(node->GetSearchHandle(), 0u);
    auto* effect = dynamic_cast<CEffectObjComponent*>(CreateRegisteredObject(node, 16, "CEffectObjComponent"_h));
    ASSERT_NE(effect, nullptr);
    floor->compassOn = 1;
    floor->baseGuide = vesk::GuideEffectSlot{};
    floor->baseGuide.active = 1;
    floor->baseGuide.effectHandle = node->GetSearchHandle();
    effect->SetParticleAlpha(-1.0f);  // so that the frames' write shows
    for (int i = 0; i < 30 && varo::EffectObjComponentPeek::GetParticleAlpha(*effect) < 0.0f; ++i) Frames(1);
    const float alpha = effect->GetAlpha();
    EXPECT_GT(alpha, 0.0f);  // a long frame may reach the end of the fade at once
    EXPECT_FLOAT_EQ(varo::EffectObjComponentPeek::GetParticleAlpha(*effect), alpha * alpha);

    floor->baseGuide = vesk::GuideEffectSlot{};
    CObject::Delete(node);
    vesk::InitRandomDungeonManager();
    SettleField(*field);
}

// The program's start-up installs the map refresh services: the function-point refresh of a
// script reaches the field world's effect points, collision points and trigger areas.
TEST_F(MapFrames, TheMapRefreshCommandsReachTheFieldsEffectPoints) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    const vesk::MapRefreshServices installed = vesk::SetMapRefreshServices(vesk::MapRefreshServices{});
    vesk::SetMapRefreshServices(installed);
    EXPECT_NE(installed.refreshMapEffectSlots, nullptr);
    EXPECT_NE(installed.collectTriggerAreas, nullptr);
    EXPECT_NE(installed.setupMapObjects, nullptr);
    EXPECT_TRUE(vesk::RunMapRefresh(vesk::kMapRefreshFuncPoint));
    EXPECT_TRUE(vesk::RunMapRefresh(vesk::kMapRefreshOnePlace));
    Frames(2);
    EXPECT_EQ(vesk::FindScene("SceneRpg"_h), field);
}

// A script in the program's field asks for the villagers' talks again: every villager of the
// sample talk table has its current talk once the command has run.
TEST_F(MapFrames, AScriptsTalkUpdateRecomputesTheVillagersCurrentTalks) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    const auto* talks = vesk::GetGameDataRoot()->GetTable<vesk::GDSNpcTalkConfig>(vesk::GameDataSlot::NpcTalkConfig);
    ASSERT_TRUE(talks != nullptr && talks->IsLoaded());
    ASSERT_GT(talks->m_infos.GetCount(), 0u);
    vesk::ReleaseNpcStateLists(data->npcLists);
    lua_State* L = luaL_newstate();
    ASSERT_NE(L, nullptr);
    vesk::funcLuaCommand(L);
    const std::string code = "return funcLuaCommand(" + std::to_string(CalcNameHash("CMND_UPDATE_NPC_TALK")) + ")";
    ASSERT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
    EXPECT_TRUE(lua_toboolean(L, -1));
    lua_close(L);
    for (uint32_t i = 0; i < talks->m_infos.GetCount(); ++i) {
        const uint32_t npc = talks->m_infos.At(static_cast<int32_t>(i))->infoId;
        EXPECT_NE(vesk::FindCurrentNpcTalk(data->npcLists, npc), nullptr) << npc;
    }
    Frames(2);
    EXPECT_TRUE(data->npcLists.talks.IsCreated());
}

// The field's point-light fade step over the program's frames: a block listed with its lights
// fades them to the target rate (no time: in the next frame); once its object is gone, its fade
// leaves the list in the frame after.
TEST_F(MapFrames, TheFieldsFadeStepDimsABlocksLightsAndDropsTheFadeOfAGoneBlock) {
    ASSERT_NE(EnterField(), nullptr);
    PointLightPool* pool = GetPointLightPool();
    ASSERT_NE(pool, nullptr);
    CObject* block = CreateObjectInArea<CObject>(19, "frames_fade_block", nullptr, 0);
    ASSERT_NE(block, nullptr);
    auto* fade = dynamic_cast<vesk::CFadeMapPointLight*>(CreateRegisteredObject(block, 19, "CFadeMapPointLight"_h));
    ASSERT_NE(fade, nullptr);
    POINT_LIGHT_DESC desc;
    desc.radius = 6.0f;
    desc.intensity = 2.0f;
    const POINT_LIGHT_HDL light = pool->Alloc(desc);
    ASSERT_NE(pool->Get(light), nullptr);
    const vesk::CFadeMapPointLight::FadeLight lights[1] = {{desc.radius, desc.intensity, light.value}};
    fade->SetLights(lights, 1, 1.0f);
    const uint32_t key = block->GetSearchHandle();
    ASSERT_NE(vesk::AddPLBlock(key), 0u);
    ASSERT_TRUE(vesk::StartPLBlockFade(key, 0.5f, 0.0f));
    Frames(1);
    EXPECT_FLOAT_EQ(pool->Get(light)->radius, 3.0f);
    EXPECT_FLOAT_EQ(pool->Get(light)->intensity, 1.0f);
    EXPECT_EQ(vesk::GetPlBlockList().FindByKey(key)->active, 0u);

    ASSERT_TRUE(vesk::StartPLBlockFade(key, 1.0f, 5.0f));
    CObject::Delete(block);
    Frames(2);
    EXPECT_EQ(vesk::GetPlBlockList().FindByKey(key), nullptr);
    pool->Free(light);
}

// A map jump in the program's frames that ends with an event waiting whose environment plays
// without the map's music and ambient sound fades both out (0.5 s) as the map is entered.
TEST_F(MapFrames, AnEventWaitingAtAMapJumpsEndFadesTheMapsMusicAndAmbientOut) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CGameSoundManager* sound = vesk::GetGameSoundManager();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(sound, nullptr);
    auto* table = vesk::GetGameDataRoot()->GetTable<vesk::GDSEventEnvConfig>(vesk::GameDataSlot::EventEnvConfigArmyBattle);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->m_events.GetCount(), 0u);  // the sample data has no army-battle events
    vesk::EventEnvRecord quiet{};
    quiet.eventId = static_cast<int32_t>("frames_quiet_event"_h);
    quiet.switch5 = 1;  // the map's music stops
    quiet.switch6to9[0] = 1;  // and its ambient sound
    // The table lets the record go however the test ends.
    struct TableScope {
        TableScope(vesk::GDSEventEnvConfig* t, vesk::EventEnvRecord* record) : table(t), wasLoaded(t->IsLoaded()) {
            table->m_events.Init(record, 1);
            table->MarkLoaded(nullptr, 0);
        }
        ~TableScope() {
            table->m_events.Reset();
            if (!wasLoaded) table->ClearLoaded();
            vesk::GetScnStateTrg().m_event = vesk::EventRequest{};
        }
        vesk::GDSEventEnvConfig* table;
        bool wasLoaded;
    } scope(table, &quiet);
    sound->PlayBgm(nullptr, "bg_sample_2"_h, nullptr, nullptr, true);
    sound->PlayAmbient(nullptr, "sr_sample"_h, nullptr, nullptr);
    const uint32_t music = sound->GetBgmHandle();
    const uint32_t ambient = sound->GetAmbientHandle();
    ASSERT_NE(music, 0u);
    ASSERT_NE(ambient, 0u);

    vesk::CScnStateTrg& trigger = vesk::GetScnStateTrg();
    vesk::MapJumpRequest request;
    vesk::ClearMapJumpRequest(&request);
    request.destinationMap = world->GetWorldMapId();
    request.parameters.jumpKind = 1;  // within the map
    ASSERT_TRUE(trigger.RequestMapJump(request, true));
    vesk::CRpgStateMachine& machine = field->GetMachine();
    for (int i = 0; i < 600 && machine.GetCurrentNumber() != vesk::kFieldStateMapJump; ++i) Frames(1);
    ASSERT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMapJump);
    ASSERT_TRUE(trigger.RequestEvent("frames_quiet_event"_h));
    EXPECT_EQ(sound->GetBgmCue(), static_cast<uint32_t>("bg_sample_2"_h));
    for (int i = 0; i < 600 && machine.GetCurrentNumber() == vesk::kFieldStateMapJump; ++i) Frames(1);
    EXPECT_NE(machine.GetCurrentNumber(), vesk::kFieldStateMapJump);
    EXPECT_EQ(sound->GetBgmCue(), 0u);
    EXPECT_EQ(sound->GetAmbientCue(), 0u);
    EXPECT_NE(sound->GetBgmHandle(), music);
    EXPECT_NE(sound->GetAmbientHandle(), ambient);
    Frames(40);  // the half-second fades run out
    EXPECT_FALSE(vesk::IsGameSoundValid(music));
    EXPECT_FALSE(vesk::IsGameSoundValid(ambient));

    trigger.m_event = vesk::EventRequest{};  // the event itself is not run here
    RunFieldStates(*field);
}

// A map jump in the program's frames ends the battle command effects still running on the map
// it leaves: an instance that would have stayed is gone once the destination is built.
TEST_F(MapFrames, AMapJumpEndsTheCommandEffectsStillRunning) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    const uint32_t effects[3] = {0, 0, 0};
    const uint32_t handle = vesk::StartCmdEffectInstanceKind3(vesk::CMD_EFF_INSTANCE_START{}, effects, 0);
    ASSERT_NE(handle, 0u);
    Frames(1);
    ASSERT_NE(vesk::FindCmdEffectInstance(handle), nullptr);  // nothing let go: it stays

    vesk::MapJumpRequest request;
    vesk::ClearMapJumpRequest(&request);
    request.destinationMap = world->GetWorldMapId();
    request.parameters.jumpKind = 1;  // within the map
    ASSERT_TRUE(vesk::GetScnStateTrg().RequestMapJump(request, true));
    vesk::CRpgStateMachine& machine = field->GetMachine();
    for (int i = 0; i < 600 && machine.GetCurrentNumber() != vesk::kFieldStateMapJump; ++i) Frames(1);
    ASSERT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMapJump);
    EXPECT_NE(vesk::FindCmdEffectInstance(handle), nullptr);
    for (int i = 0; i < 600 && machine.GetCurrentNumber() == vesk::kFieldStateMapJump; ++i) Frames(1);
    EXPECT_NE(machine.GetCurrentNumber(), vesk::kFieldStateMapJump);
    EXPECT_EQ(vesk::FindCmdEffectInstance(handle), nullptr);
    RunFieldStates(*field);
}

// A map's set-up in the program's frames starts the wind list again from the map's own winds: a
// source left from before is gone and the map's wind is back as its record gives it.
TEST_F(MapFrames, AMapsSetUpStartsTheWindListAgainFromTheMapsWinds) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CMapWindManager::SETTING_WIND_INFO* own = vesk::CMapWindManager::FindWind(0);
    ASSERT_NE(own, nullptr);  // the sample map's one wind
    const float strength = own->strength;
    own->strength = strength + 7.0f;
    vesk::CMapWindManager::WIND_SETTING stray;
    stray.strength = 1.0f;
    ASSERT_TRUE(vesk::CMapWindManager::AddWind(stray, 5, TVector3(0.0f, 0.0f, 0.0f), 0.0f, -1.0f));

    vesk::MapJumpRequest request;
    vesk::ClearMapJumpRequest(&request);
    request.destinationMap = world->GetWorldMapId();
    request.parameters.jumpKind = 1;  // within the map: it is not built again, only set up
    ASSERT_TRUE(vesk::GetScnStateTrg().RequestMapJump(request, true));
    vesk::CRpgStateMachine& machine = field->GetMachine();
    for (int i = 0; i < 600 && machine.GetCurrentNumber() != vesk::kFieldStateMapInit; ++i) Frames(1);
    ASSERT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMapInit);
    EXPECT_EQ(vesk::CMapWindManager::FindWind(5), nullptr);
    ASSERT_NE(vesk::CMapWindManager::FindWind(0), nullptr);
    EXPECT_FLOAT_EQ(vesk::CMapWindManager::FindWind(0)->strength, strength);
    EXPECT_EQ(vesk::CMapWindManager::GetList().GetCount(), 1u);
    RunFieldStates(*field);
}

// The character lights' switch: the field's start allows them and asks the first of them to show
// its level again; each map's set-up then allows them unless the map is of kind 3, 6 or 7.
TEST_F(MapFrames, TheFieldsStartAllowsCharacterLightsAndEachMapsSetUpFollowsItsKind) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    const uint32_t mapId = world->GetWorldMapId();
    ASSERT_FALSE(vesk::IsMapKindOf367(mapId));
    const vesk::MapObject* leader = vesk::FindControlledMember(*world);
    varo::CObject* model = leader != nullptr && leader->HasModel() ? vesk::GetModelObject(leader->model) : nullptr;
    auto* own = model != nullptr ? dynamic_cast<varo::CPointLightCtrlChr*>(model->FindProperty("CPointLightCtrlChr"_h, false))
                                 : nullptr;
    ASSERT_NE(own, nullptr);  // the party's characters carry their own light
    varo::CHARA_POINT_LIGHT_SWITCH* lights = varo::GetCharaPointLightSwitch();
    lights->allowed = 0;
    lights->restoreRequest = 0;
    own->SetLevel(0.0f);
    vesk::CRpgStateMachine& machine = field->GetMachine();
    ChangeFieldState(*field, vesk::kFieldStateInit);
    Frames(1);
    EXPECT_EQ(lights->allowed, 1);
    // The leader's light took the restore request: it shows its full level at once instead of
    // fading in from dark over a third of a second.
    EXPECT_EQ(lights->restoreRequest, 0);
    EXPECT_GE(own->GetLevel(), own->m_colorRate.w);
    RunFieldStates(*field);

    // The same map set up again as a map of kind 3: its characters' lights go dark.
    const auto* maps = vesk::LoadedGameTable<vesk::GDSMapConfig>(vesk::GameDataSlot::MapConfig);
    auto* record = maps != nullptr ? const_cast<vesk::MAP_DATA_INFO*>(maps->FindMapRecord(mapId)) : nullptr;
    ASSERT_NE(record, nullptr);
    const uint8_t kind = record->kind;
    record->kind = 3;
    vesk::MapJumpRequest request;
    vesk::ClearMapJumpRequest(&request);
    request.destinationMap = mapId;
    request.parameters.jumpKind = 1;  // within the map: it is not built again, only set up
    ASSERT_TRUE(vesk::GetScnStateTrg().RequestMapJump(request, true));
    for (int i = 0; i < 600 && machine.GetCurrentNumber() != vesk::kFieldStateMapInit; ++i) Frames(1);
    record->kind = kind;
    ASSERT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMapInit);
    EXPECT_EQ(lights->allowed, 0);
    lights->allowed = 1;
    lights->restoreRequest = 0;
    RunFieldStates(*field);
}

// The map frame message goes out from the field's second state on, not in its first: with the
// machine standing at the start-up the leader 200 units away leaves the sample map's far block
// unbuilt; standing at the map set-up the same leader has it built.
TEST_F(MapFrames, TheMapFrameMessageGoesOutFromTheFieldsSecondState) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    IMapController* maps = GetMapController();
    ASSERT_NE(maps, nullptr);
    vesk::CMapArrangementParam* arrangement =
        vesk::FindArrangementParam(maps->GetMapObject(world->GetWorldMapIndex()));
    ASSERT_NE(arrangement, nullptr);
    vesk::ArrangementBlock* far = arrangement->FindBlock("bk01_sample_map"_h);
    ASSERT_NE(far, nullptr);
    const uint32_t leader = MakeLeader(*world, TVector3(0.0f, 0.0f, 0.0f));
    ASSERT_NE(leader, 0u);
    vesk::MapObject& body = *world->GetMapObjects().FindMapObjectByHandle(leader);
    for (int i = 0; i < 300 && far->slot != kInvalidMapIndex; ++i) Frames(1);
    ASSERT_EQ(far->slot, kInvalidMapIndex);  // let go while the leader stands at the origin

    vesk::CRpgStateMachine& machine = field->GetMachine();
    const uint8_t kept = machine.GetCurrentNumber();
    machine.SetCurrentNumber(vesk::kFieldStateInit);
    body.position = TVector3(200.0f, 0.0f, 0.0f);
    Frames(30);
    EXPECT_EQ(far->slot, kInvalidMapIndex);
    machine.SetCurrentNumber(vesk::kFieldStateMapInit);
    for (int i = 0; i < 300 && far->slot == kInvalidMapIndex; ++i) {
        body.position = TVector3(200.0f, 0.0f, 0.0f);
        Frames(1);
    }
    EXPECT_NE(far->slot, kInvalidMapIndex);
    machine.SetCurrentNumber(kept);
    DropLeader(*world, leader);
    Frames(2);
}

// A map jump through the program's frames puts the sound manager's map state back (its battle
// mark clear) as the destination is made active, ends the battle manager's encounter as the old
// map is left, and once the destination is built marks every command slot of the party's battle
// characters; an enemy's slots are left alone.
TEST_F(MapFrames, AMapJumpResetsTheSoundsMapStateEndsTheEncounterAndMarksThePartysCommandSlots) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    vesk::CGameSoundManager* sound = vesk::GetGameSoundManager();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(battle, nullptr);
    ASSERT_NE(sound, nullptr);
    const uint32_t member = battle->AddEnemyChara(0, 0);
    const uint32_t enemy = battle->AddEnemyChara(0, 0);
    ASSERT_NE(member, 0u);
    ASSERT_NE(enemy, 0u);
    battle->GetChara(member)->sideFlags = vesk::kBtlSideParty;
    sound->SetBattleMark();
    battle->encounterEnded = 0;

    ASSERT_TRUE(StartSampleMapJump(*field));
    EXPECT_TRUE(vesk::GameSoundManagerPeek::HasBattleMark(*sound));  // the old map still stands
    bool markClearWhileBuilding = false;
    bool slotsMarkedBeforeBuilt = false;
    for (int i = 0; i < 600 && field->GetMachine().GetCurrentNumber() != vesk::kFieldStateMoveMain; ++i) {
        for (const vesk::PartyMemberWork& work : vesk::GetGameDataContainer()->partyStatus.work.members) {
            vesk::MapObject* object = world->GetMapObjects().FindMapObjectByHandle(work.words[vesk::kMemberObjectHandle]);
            if (object != nullptr) object->loadState = vesk::kMapObjectLoadReady;
        }
        if (field->GetMachine().GetCurrentNumber() == vesk::kFieldStateMapJump) {
            markClearWhileBuilding = !vesk::GameSoundManagerPeek::HasBattleMark(*sound);
            if (vesk::GetScnStateTrg().m_mapJump.state != vesk::kRequestDone)
                slotsMarkedBeforeBuilt = slotsMarkedBeforeBuilt || battle->GetChara(member)->cmdSlotMarks[0] != 0;
        }
        ASSERT_TRUE(RunFrame(kFirstFrameTime));
    }
    ASSERT_EQ(field->GetMachine().GetCurrentNumber(), vesk::kFieldStateMoveMain);
    EXPECT_TRUE(markClearWhileBuilding);
    EXPECT_FALSE(vesk::GameSoundManagerPeek::HasBattleMark(*sound));
    EXPECT_EQ(battle->encounterEnded, 1);
    EXPECT_FALSE(slotsMarkedBeforeBuilt);
    ASSERT_NE(battle->GetChara(member), nullptr);
    ASSERT_NE(battle->GetChara(enemy), nullptr);
    for (uint32_t i = 0; i < vesk::BtlCharaWork::kCmdSlotCount; ++i) {
        EXPECT_EQ(battle->GetChara(member)->cmdSlotMarks[i], 1) << i;
        EXPECT_EQ(battle->GetChara(enemy)->cmdSlotMarks[i], 0) << i;
    }

    battle->GetChara(member)->sideFlags = vesk::kBtlSideStandard;
    battle->DeleteChara(member);
    battle->DeleteChara(enemy);
    vesk::GetScnStateTrg().ResetSceneRequests();
}

// The field world's step drives the sky every frame (a hide asked for is carried out by the next
// frame), and a map jump from one map to the next hides every sky at once: each fade ends at 0
// with no duration and no sky is current.
TEST_F(MapFrames, TheWorldStepDrivesTheSkyAndAMapJumpHidesEverySky) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::GetGameDataContainer()->playRun = vesk::PlayRunState{};
    auto jump = [](vesk::CSceneRpg& scene) {
        vesk::MapJumpRequest request;
        vesk::ClearMapJumpRequest(&request);
        request.destinationMap = "sample_map"_h;
        request.hasPosition = 1;
        vesk::GetScnStateTrg().ResetSceneRequests();
        vesk::GetScnStateTrg().RequestMapJump(request, true);
        vesk::FieldStateContext context = vesk::CRpgStateMachine::MakeStepContext(&scene, nullptr, 0.0f);
        context.nextState = vesk::kFieldStatePreMapJump;
        scene.GetMachine().Change(context);
        return RunFieldStates(scene);
    };
    const std::vector<uint8_t> expected{vesk::kFieldStatePreMapJump, vesk::kFieldStateMapJump,
                                        vesk::kFieldStateMapInit, vesk::kFieldStateMoveMain};
    ASSERT_EQ(jump(*field), expected);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CSkySphere& sky = world->GetFieldMap().sky;
    EXPECT_EQ(sky.GetAllocatorId(), vesk::CScnGameWorld::kSkyAllocator);

    sky.HideAll();
    EXPECT_EQ(sky.GetState(), vesk::CSkySphere::kSwitchRequested);
    Frames(1);
    EXPECT_EQ(sky.GetState(), vesk::CSkySphere::kIdle);

    // A sky set to fade in on slot 0, then the jump to the next map.
    sky.StartBlend(1.0f, 0);
    EXPECT_EQ(sky.GetBlend(0).target, 1.0f);
    EXPECT_EQ(sky.GetCurrentSlot(), 0u);
    ASSERT_EQ(jump(*field), expected);
    // Every sky was hidden at once; the next map then asked for its own sky (the sample map's
    // default), which alone fades in again while the others stay at 0.
    const uint32_t current = sky.GetCurrentSlot();
    ASSERT_LT(current, vesk::CSkySphere::kSlotCount);
    ASSERT_NE(sky.GetSlot(current).object, nullptr);
    EXPECT_EQ(sky.GetSlot(current).object->GetNameCrc(), "sky_sample"_h);
    EXPECT_EQ(sky.GetBlend(current).target, 1.0f);
    for (uint32_t i = 0; i < vesk::CSkySphere::kSlotCount; ++i) {
        if (i == current) continue;
        EXPECT_EQ(sky.GetBlend(i).active, 1) << i;
        EXPECT_EQ(sky.GetBlend(i).duration, 0.0f) << i;
        EXPECT_EQ(sky.GetBlend(i).target, 0.0f) << i;
        EXPECT_EQ(sky.GetWeight(i), 0.0f) << i;
    }

    vesk::GetScnStateTrg().ResetSceneRequests();
    ASSERT_NE(RunToTitleMenu(), nullptr);
}

// The sample map's own sky: entering the field, the map asks for its default sky (the
// arrangement's, as no zone names one), whose model loads from the sample data through the
// "MapSkyModel" path, fades in to weight 1 under the camera, and hands the active light's sky
// colour to its sky parameter block.
TEST_F(MapFrames, TheSampleMapShowsItsDefaultSkyFromTheSampleData) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CSkySphere& sky = world->GetFieldMap().sky;
    auto shown = [&]() -> const vesk::SKY_MODEL_SLOT* {
        for (uint32_t i = 0; i < vesk::CSkySphere::kSlotCount; ++i) {
            const vesk::SKY_MODEL_SLOT& slot = sky.GetSlot(i);
            if (slot.object != nullptr && slot.object->GetNameCrc() == "sky_sample"_h &&
                sky.GetWeight(i) == 1.0f && sky.GetState() == vesk::CSkySphere::kIdle)
                return &slot;
        }
        return nullptr;
    };
    for (int i = 0; i < 600 && shown() == nullptr; ++i) Frames(1);
    const vesk::SKY_MODEL_SLOT* slot = shown();
    ASSERT_NE(slot, nullptr);
    EXPECT_NE(slot->component, nullptr);
    Frames(1);
    EXPECT_FLOAT_EQ(slot->object->GetLocalPos().x, sky.GetPosition().x);
    EXPECT_FLOAT_EQ(slot->object->GetLocalPos().z, sky.GetPosition().z);
    auto* param = dynamic_cast<vesk::CSkyParam*>(slot->object->FindProperty("CSkyParam"_h));
    ASSERT_NE(param, nullptr);
    const CLightData* active = vesk::FindMainComponent()->m_pPipeline->m_lightData;
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(param->m_skyAmbient.x, active->m_params.fog.skyColor.x);
    EXPECT_EQ(param->m_skyAmbient.w, active->m_params.fog.skyColor.w);
}

// Sky models through the field's frames: a sky asked for waits for its model, then fades in under
// the camera over the frames; a second sky cross-faded with it keeps the weights adding up to 1;
// the models go when the sky lets them go. The requests are made with a sky path template of our
// own (its path names no model file, so the load request ends at once; the test gives each model
// the component a finished load gives it).
TEST_F(MapFrames, TheFieldFramesCrossFadeSkyModelsUnderTheCamera) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CModelController& models = world->GetModelController();
    vesk::CSkySphere& sky = world->GetFieldMap().sky;
    sky.HideAll();
    Frames(2);
    CResPropertyManager paths;
    ASSERT_TRUE(paths.Init(GetAllocator(7)));
    cfgw::Writer w;
    w.Entry("PROP_INFO_BGN").Str("DataNamedPath").Str("");
    w.Entry("INFO_PARAM_BGN");
    w.Entry("INFO_PARAM_END");
    w.Entry("PROP_PARAM").Str("MapSkyModel").Str("sky/<SKY_NAME>.none");
    w.Entry("PROP_INFO_END");
    const std::vector<uint8_t> image = w.Build();
    auto load = [](void* user, const char*, PropertyDataSet* out) {
        const auto* bytes = static_cast<const std::vector<uint8_t>*>(user);
        return out->Load(7, bytes->data(), static_cast<uint32_t>(bytes->size()));
    };
    const PropertyFileEntry entry{"sky_paths", 0, 0};
    ASSERT_EQ(LoadPropertyClassFiles(&paths, &entry, 1, load, const_cast<std::vector<uint8_t>*>(&image)), 1);
    auto ask = [&](const char* name, float fade) {
        CResPropertyManager* program = SetCurrentResPropertyManager(&paths);
        const bool taken = sky.SetSkyModel(name, fade);
        SetCurrentResPropertyManager(program);
        return taken;
    };
    auto slotOf = [&](const char* name) {
        for (uint32_t i = 0; i < vesk::CSkySphere::kSlotCount; ++i)
            if (sky.GetSlot(i).handle.serial == CalcNameHash(name)) return i;
        return vesk::CSkySphere::kNoSlot;
    };
    auto finishLoad = [&](uint32_t slot) {
        CObject* object = models.GetModelObject(sky.GetSlot(slot).handle);
        ASSERT_NE(object, nullptr);
        ASSERT_NE(CreateRegisteredObject(object, object->GetMemHandle(), "gmdCObjModelComponent"_h), nullptr);
    };

    ASSERT_TRUE(ask("pf_sky_day", 0.5f));
    const uint32_t day = slotOf("pf_sky_day");
    ASSERT_LT(day, vesk::CSkySphere::kSlotCount);
    Frames(3);  // the request ran, the model has no component yet: the sky waits
    EXPECT_EQ(sky.GetState(), vesk::CSkySphere::kSwitchRequested);
    finishLoad(day);
    Frames(3);
    EXPECT_EQ(sky.GetState(), vesk::CSkySphere::kFading);
    EXPECT_GT(sky.GetWeight(day), 0.0f);
    EXPECT_LT(sky.GetWeight(day), 1.0f);
    Frames(40);
    EXPECT_EQ(sky.GetState(), vesk::CSkySphere::kIdle);
    EXPECT_FLOAT_EQ(sky.GetWeight(day), 1.0f);
    const TVector3& at = sky.GetSlot(day).object->GetLocalPos();
    EXPECT_FLOAT_EQ(at.x, sky.GetPosition().x);
    EXPECT_FLOAT_EQ(at.y, 0.0f);
    EXPECT_FLOAT_EQ(at.z, sky.GetPosition().z);

    ASSERT_TRUE(ask("pf_sky_night", 0.5f));
    const uint32_t night = slotOf("pf_sky_night");
    ASSERT_LT(night, vesk::CSkySphere::kSlotCount);
    Frames(1);
    finishLoad(night);
    bool between = false;
    for (int i = 0; i < 40 && sky.GetState() != vesk::CSkySphere::kIdle; ++i) {
        Frames(1);
        EXPECT_NEAR(sky.GetWeight(day) + sky.GetWeight(night), 1.0f, 1e-5f);
        between = between || (sky.GetWeight(night) > 0.1f && sky.GetWeight(night) < 0.9f);
    }
    EXPECT_TRUE(between);
    EXPECT_EQ(sky.GetState(), vesk::CSkySphere::kIdle);
    EXPECT_FLOAT_EQ(sky.GetWeight(night), 1.0f);
    EXPECT_FLOAT_EQ(sky.GetWeight(day), 0.0f);

    const vesk::MDL_HANDLE dayHandle = sky.GetSlot(day).handle;
    sky.ReleaseModels();
    Frames(2);
    EXPECT_FALSE(models.IsValid(dayHandle));
    EXPECT_EQ(models.GetModels().Find(CalcNameHash("pf_sky_night")), nullptr);
    sky.HideAll();
    Frames(1);
    paths.Release();
    // The field stays for the next test: give the map back the sky this test took from it.
    vesk::FadeBlockPointLights(*world, true);
    for (int i = 0; i < 600 && sky.GetState() != vesk::CSkySphere::kIdle; ++i) Frames(1);
}

// Free movement's map-entry set-up in the program: on a map whose record runs the party step the
// party step is taken with a time past any re-check, so the map's battle map is preloaded at
// once, and a quest notice the play data holds is delivered on the "quest_notice" menu, whose
// close fires trigger 62 with the notice and so takes it.
TEST_F(MapFrames, TheMapEntrySetUpRunsThePartyStepAtOnceAndDeliversTheQuestNotice) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    vesk::CScnStateTrg& trigger = vesk::GetScnStateTrg();
    trigger.ResetSceneRequests();
    // The test gives the sample map's record the party step for its run.
    auto* map = const_cast<vesk::MAP_DATA_INFO*>(vesk::FindMapConfigData(world->GetWorldMapId()));
    ASSERT_NE(map, nullptr);
    const int32_t flags = map->flags;
    map->flags = flags | 0x1;
    const uint32_t leader = MakeLeader(*world, TVector3(0.0f, 0.0f, 0.0f));
    ASSERT_NE(leader, 0u);
    vesk::ReleaseBattleMapPreload(*world);
    world->GetBattleMapRecheckTimer() = 2.5f;  // the free frames' own step would wait for this
    data->playRun.pendingQuestNotice = 4321;

    vesk::CRpgStateMachine& machine = field->GetMachine();
    ChangeFieldState(*field, vesk::kFieldStateMoveMain);
    for (int i = 0; i < 10 && world->GetPreloadedBattleMap() == 0; ++i) Frames(1);
    EXPECT_NE(world->GetPreloadedBattleMap(), 0u);
    EXPECT_GT(world->GetBattleMapRecheckTimer(), 2.5f);  // set afresh by the step
    bool menuSeen = machine.GetCurrentNumber() == vesk::kFieldStateMenu;
    EXPECT_TRUE(menuSeen || (trigger.m_menu.words[0] == "quest_notice"_h && trigger.m_menu.state != vesk::kRequestNone));
    // The player closes the notice once it shows.
    bool noticeShown = false;
    for (int i = 0; i < 600 && data->playRun.pendingQuestNotice != 0; ++i) {
        Frames(1);
        menuSeen = menuSeen || machine.GetCurrentNumber() == vesk::kFieldStateMenu;
        if (vesk::IsMenuScreenOpen("quest_notice"_h)) {
            noticeShown = true;
            vesk::CloseMenuScreen("quest_notice"_h);
        }
    }
    EXPECT_TRUE(menuSeen);
    EXPECT_TRUE(noticeShown);
    EXPECT_EQ(data->playRun.pendingQuestNotice, 0u);
    for (int i = 0; i < 300 && machine.GetCurrentNumber() != vesk::kFieldStateMoveMain; ++i) Frames(1);
    EXPECT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMoveMain);

    map->flags = flags;
    vesk::ReleaseBattleMapPreload(*world);
    world->GetBattleMapRecheckTimer() = -1.0f;
    DropLeader(*world, leader);
    vesk::CloseMenuScreen("quest_notice"_h);
    trigger.ResetSceneRequests();
    SettleField(*field);
}

// The map left: its leave hides the field party's members, shows the loading screen with its
// caption allowed and lets the map's point-light fades go; the built map gives the trigger runner
// its NPC safe-area group, and the arrival's placement shows the members again.
TEST_F(MapFrames, AMapJumpHidesThePartyShowsTheLoadingScreenAndGivesTheRunnerTheNpcGroup) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CRpgStateMachine& machine = field->GetMachine();
    vesk::MapObject* member = nullptr;
    for (uint32_t slot = 0; slot < vesk::kFieldPartySlotCount && member == nullptr; ++slot)
        member = world->GetMapObjects().FindMapObjectByHandle(world->GetFieldPartySlot(slot).objectHandle);
    ASSERT_NE(member, nullptr);
    const uint32_t memberHandle = member->handle;
    member->modelHidden = 0;
    const bool loadingWasOpen = vesk::IsMenuScreenOpen(vesk::kLoadingMenuName);
    if (!loadingWasOpen) { ASSERT_TRUE(vesk::OpenMenuScreen(vesk::kLoadingMenuName, 1)); }
    vesk::CMenuLoading* loading = vesk::GetLoadingMenu();
    ASSERT_NE(loading, nullptr);
    vesk::SetLoadingMenuFlag(false);
    vesk::SetMenuVisible(vesk::kLoadingMenuName, false);
    vesk::CTriggerScriptRunner& runner = world->GetGeneralTriggerRunner();
    runner.SetNpcGroup(0x1234);

    ASSERT_TRUE(StartSampleMapJump(*field));
    ASSERT_EQ(machine.GetCurrentNumber(), vesk::kFieldStatePreMapJump);
    EXPECT_EQ(member->modelHidden, 0);  // not before the map is left
    EXPECT_FALSE(vesk::MenuLoadingPeek::IsCaptionAllowed(*loading));

    for (int i = 0; i < 600 && machine.GetCurrentNumber() == vesk::kFieldStatePreMapJump; ++i) Frames(1);
    ASSERT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMapJump);
    member = world->GetMapObjects().FindMapObjectByHandle(memberHandle);
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(member->modelHidden, 1);
    EXPECT_TRUE(vesk::MenuLoadingPeek::IsCaptionAllowed(*loading));
    EXPECT_EQ(loading->m_visible, 1);
    EXPECT_EQ(vesk::TriggerScriptRunnerPeek::GetNpcGroup(runner), 0x1234);  // not before the map is built

    const std::vector<uint8_t> rest = RunFieldStates(*field);
    EXPECT_EQ(rest.back(), vesk::kFieldStateMoveMain);
    vesk::CCharaNpcController* npcs = vesk::GetNpcController();
    ASSERT_NE(npcs, nullptr);
    EXPECT_EQ(vesk::TriggerScriptRunnerPeek::GetNpcGroup(runner), npcs->GetSafeAreaGroup());
    EXPECT_EQ(loading->m_visible, 0);  // the map jump's leave hid it again
    for (uint32_t slot = 0; slot < vesk::kFieldPartySlotCount; ++slot) {
        if (const vesk::MapObject* shown =
                world->GetMapObjects().FindMapObjectByHandle(world->GetFieldPartySlot(slot).objectHandle)) {
            EXPECT_EQ(shown->modelHidden, 0) << slot;
        }
    }
    if (!loadingWasOpen) vesk::CloseMenuScreen(vesk::kLoadingMenuName);
    vesk::GetScnStateTrg().ResetSceneRequests();
}


// The world's timers count down once a frame in free movement: the free movement's own timer
// step counts them and the one-place step, which runs every frame, does not count them again.
TEST_F(MapFrames, AWorldTimerCountsDownOnceAFrameInFreeMovement) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::TimerList& timers = world->GetTimers();
    ASSERT_TRUE(timers.IsCreated());
    ASSERT_TRUE(timers.IsUpdateEnabled());
    vesk::TIMER_PARAM param;
    param.handle.id = "map_frames_countdown"_h;
    param.duration = 10.0f;
    const vesk::TimerHandle timer = timers.Set(param, false);
    ASSERT_TRUE(timers.Start(timer));
    Frames(60);
    const vesk::TIMER_INFO* info = timers.Get(timer);
    ASSERT_NE(info, nullptr);
    EXPECT_NEAR(info->remaining, 9.0f, 0.05f);
    timers.End(timer, false);
    Frames(1);
    EXPECT_EQ(timers.FindFirst("map_frames_countdown"_h), nullptr);
}


// The blocks each memory area holds (aliases counted once, at their lowest id; one-frame areas,
// double buffers handed out again every frame, are not counted).
std::vector<uint32_t> AreaBlockCounts() {
    std::vector<uint32_t> counts(kAreaCount, 0);
    for (uint32_t id = 1; id < kAreaCount; ++id) {
        const IAllocator* allocator = GetAllocator(static_cast<uint8_t>(id));
        if (allocator == nullptr || (allocator->GetSize() != 0xFFFFFFFFu && !allocator->SupportsGroups())) continue;
        bool alias = false;
        for (uint32_t lower = 0; lower < id && !alias; ++lower) alias = GetAllocator(static_cast<uint8_t>(lower)) == allocator;
        if (!alias) counts[id] = allocator->GetBlockCount();
    }
    return counts;
}

// Leaving the sample map and coming back to it, again and again: once the first round trip has
// made what the map keeps, every later one gives back all it takes (the areas' blocks and the
// heap stay where they were), so nothing a left map used stays behind unreferenced or held.
TEST_F(MapFrames, AMapJumpThereAndBackGivesBackEverythingItTook) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    auto jump = [field] {
        StartSampleMapJump(*field);
        const std::vector<uint8_t> states = RunFieldStates(*field);
        Frames(120);  // releases asked for on leaving are swept by now
        return states.back() == vesk::kFieldStateMoveMain;
    };
    ASSERT_TRUE(jump());
    ASSERT_TRUE(jump());
    const std::vector<uint32_t> before = AreaBlockCounts();
    const size_t heapBefore = HeapInUse();
    ASSERT_TRUE(jump());
    ASSERT_TRUE(jump());
    const std::vector<uint32_t> after = AreaBlockCounts();
    const size_t heapAfter = HeapInUse();
    for (uint32_t id = 1; id < kAreaCount; ++id) {
        EXPECT_LE(after[id], before[id]) << "memory area " << id << " (" << kAreaNames[id] << ") grew from "
                                         << before[id] << " to " << after[id] << " blocks over two round trips";
    }
    EXPECT_LE(heapAfter, heapBefore + 16 * 1024) << "the heap grew from " << heapBefore << " to " << heapAfter;
    vesk::GetScnStateTrg().ResetSceneRequests();
}

// A sound area in range of the leader plays its cue once and keeps that one sound alive over the
// frames (it is not started again); the leader gone out of its reach stops it.
TEST_F(MapFrames, ASoundAreaKeepsItsOneSoundWhileTheLeaderIsNearAndStopsItFarAway) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::MapObjectTables* tables = world->GetMapObjects().GetTables();
    ASSERT_NE(tables, nullptr);
    static const vesk::SoundAreaPoint kSource{TVector3(-100.0f, 0.0f, -100.0f), 0.0f, 0.0f};
    // The last slot: the map's own areas take the first ones.
    vesk::SoundAreaInfo& area = tables->soundAreas.records[vesk::SoundAreaTable::kCapacity - 1];
    ASSERT_EQ(area.id, 0u);
    area.id = "frames_test_area"_h;
    area.cueId = "bg_sample"_h;
    area.points = &kSource;
    area.pointCount = 1;
    area.maxDistance = 10.0f;  // the reach: 10 + 5 around the one point
    const uint32_t leader = MakeLeader(*world, TVector3(-100.0f, 0.0f, -92.0f));
    ASSERT_NE(leader, 0u);
    Frames(1);
    const uint32_t sound = area.playHandle;
    ASSERT_NE(sound, 0u);
    Frames(10);
    EXPECT_EQ(area.playHandle, sound);
    EXPECT_TRUE(vesk::IsSoundPlaying(sound));

    world->GetMapObjects().FindMapObjectByHandle(leader)->position = TVector3(-100.0f, 0.0f, -120.0f);
    Frames(1);
    EXPECT_EQ(area.playHandle, 0u);
    Frames(2);
    EXPECT_FALSE(vesk::IsSoundPlaying(sound));
    DropLeader(*world, leader);
    area = vesk::SoundAreaInfo{};
    SettleField(*field);
}

// The sample map's own sound area and sound region, made by the map set-up from the map's sound
// object and sound range files: the area's sound starts on the program's frames once the leader
// is within its reach half-way to the innkeeper, and the region there is found with the map's
// music record; with the leader back at the entry point the sound stops and no region holds it.
TEST_F(MapFrames, TheSampleMapsSoundAreaPlaysNearTheLeaderAndItsRegionIsFoundUnderIt) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::MapObjectTables* tables = world->GetMapObjects().GetTables();
    ASSERT_NE(tables, nullptr);
    const vesk::SoundAreaInfo* area = nullptr;
    for (const vesk::SoundAreaInfo& a : tables->soundAreas.records) {
        if (a.id == "spring_sound"_h) area = &a;
    }
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->cueId, "ob_sample"_h);
    ASSERT_EQ(area->pointCount, 1u);
    EXPECT_FLOAT_EQ(area->points[0].position.z, 10.0f);
    EXPECT_FLOAT_EQ(area->maxDistance, 3.0f);
    EXPECT_EQ(tables->soundRegions.records[0].id, "spring_region"_h);

    const uint32_t leader = MakeLeader(*world, TVector3(0.0f, 0.0f, 0.0f));
    ASSERT_NE(leader, 0u);
    Frames(2);
    EXPECT_EQ(area->playHandle, 0u);  // 10 from its point: beyond 3 + 5
    EXPECT_EQ(vesk::FindMapSoundArea(), nullptr);

    world->GetMapObjects().FindMapObjectByHandle(leader)->position = TVector3(0.5f, 0.0f, 9.0f);
    Frames(2);
    const uint32_t sound = area->playHandle;
    ASSERT_NE(sound, 0u);
    EXPECT_EQ(vesk::GetGameSoundCue(sound), "ob_sample"_h);
    EXPECT_TRUE(vesk::IsSoundPlaying(sound));
    const vesk::SoundRegionInfo* region = vesk::FindMapSoundArea();
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->id, "spring_region"_h);
    const vesk::MapSoundRecord* music = vesk::GetMapSoundAreaRecord();
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(static_cast<uint32_t>(music->id), static_cast<uint32_t>("spring_music"_h));
    vesk::CGameSoundManager* sounds = vesk::GetGameSoundManager();
    ASSERT_NE(sounds, nullptr);
    EXPECT_EQ(sounds->GetAreaMusicCue(nullptr), static_cast<uint32_t>("bg2001"_h));  // the region's music

    world->GetMapObjects().FindMapObjectByHandle(leader)->position = TVector3(0.0f, 0.0f, 0.0f);
    Frames(3);
    EXPECT_EQ(area->playHandle, 0u);
    EXPECT_FALSE(vesk::IsSoundPlaying(sound));
    EXPECT_EQ(vesk::FindMapSoundArea(), nullptr);
    EXPECT_EQ(sounds->GetAreaMusicCue(nullptr), static_cast<uint32_t>("bg_sample"_h));  // the map's again
    DropLeader(*world, leader);
    SettleField(*field);
}

// While an event plays, the sound areas come from the event's own map when it has one: an entry
// named as the event's map ("EvMap_OnSetup") whose map is not among the loaded layout data leaves
// no source (the pass makes nothing), one whose map is loaded gives that map's data; without
// such an entry the field map's data stays the source. The region query hears from the map
// object the event names as its listener. What the event hides of the one-place objects, and
// its listener, last until the event ends.
TEST_F(MapFrames, WhileAnEventPlaysTheSoundAreasComeFromTheEventsOwnMap) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::MapObjectTables* tables = world->GetMapObjects().GetTables();
    ASSERT_NE(tables, nullptr);
    const vesk::MapConfigSet* fieldData = vesk::GetCurrentEventMapData();
    ASSERT_NE(fieldData, nullptr);
    ChangeFieldState(*field, vesk::kFieldStateMoveMain);
    Frames(2);
    vesk::GetScnStateTrg().RequestEvent("ev_sample"_h);
    ChangeFieldState(*field, vesk::kFieldStateEvent);
    ASSERT_TRUE(vesk::test::KeepEventPlaying(Frames));
    ASSERT_TRUE(vesk::GetEventController().IsEventRunning());
    EXPECT_EQ(vesk::FindSoundAreaSource(), fieldData);

    vesk::MapTables& maps = world->GetMapTables();
    uint32_t free = 0;
    while (free < vesk::kMapEntryCount && maps.entries[free].IsUsed()) ++free;
    ASSERT_LT(free, vesk::kMapEntryCount);
    vesk::MapEntry& eventMap = maps.entries[free];
    std::snprintf(eventMap.name, sizeof eventMap.name, "%s", "EvMap_OnSetup");
    eventMap.nameHash = "EvMap_OnSetup"_h;
    eventMap.dataId = "frames_no_such_map"_h;
    EXPECT_EQ(vesk::FindSoundAreaSource(), nullptr);
    for (vesk::SoundAreaInfo& area : tables->soundAreas.records) vesk::FreeSoundAreaPoints(area);
    vesk::SyncEventMapObjects(*tables);
    EXPECT_EQ(tables->soundAreas.records[0].id, 0u);
    eventMap.dataId = world->GetWorldMapId();  // a loaded map: its data
    EXPECT_EQ(vesk::FindSoundAreaSource(), fieldData);
    vesk::SyncEventMapObjects(*tables);
    EXPECT_EQ(tables->soundAreas.records[0].id, "spring_sound"_h);
    eventMap.Reset();

    // The event names the map object it hears the place from: the region under that object is
    // found; once the object has gone, none is.
    vesk::MAP_OBJECT_DESC desc;
    desc.name = "frames_listener";
    const uint32_t listener = world->GetMapObjects().CreateMapObject(desc);
    ASSERT_NE(listener, 0u);
    world->GetMapObjects().FindMapObjectByHandle(listener)->position = TVector3(0.5f, 0.0f, 9.0f);
    world->SetEventListenerObject(listener);
    const vesk::SoundRegionInfo* heard = vesk::FindMapSoundArea();
    ASSERT_NE(heard, nullptr);
    EXPECT_EQ(heard->id, "spring_region"_h);
    world->GetMapObjects().DeleteMapObject(listener);
    EXPECT_EQ(vesk::FindMapSoundArea(), nullptr);

    // The event hides the one-place objects; that and its listener last until it ends.
    const vesk::EventCommand viewOff = vesk::EventCommand::Make("CMND_EV_ONEPLACE_OBJ_VIEW_OFF"_h, 0.0f);
    EXPECT_EQ(vesk::DispatchEventCommands(viewOff, nullptr, 0), vesk::kEventResultDone);
    const vesk::VIEW_MASK_WORD& view = world->GetSceneState().viewMask[1];
    EXPECT_EQ(view.mask & vesk::kViewMaskOnePlaceOff, vesk::kViewMaskOnePlaceOff);
    Frames(2);
    EXPECT_EQ(view.mask & vesk::kViewMaskOnePlaceOff, vesk::kViewMaskOnePlaceOff);
    EXPECT_EQ(world->GetEventListenerObject(), listener);

    vesk::GetEventController().End();
    vesk::CRpgStateMachine& machine = field->GetMachine();
    for (int i = 0; i < 600 && machine.GetCurrentNumber() == vesk::kFieldStateEvent; ++i) Frames(1);
    EXPECT_NE(machine.GetCurrentNumber(), vesk::kFieldStateEvent);
    EXPECT_EQ(view.mask & vesk::kViewMaskOnePlaceOff, 0u);
    EXPECT_EQ(view.changed, 1);
    EXPECT_EQ(world->GetEventListenerObject(), 0u);
    vesk::GetScnStateTrg().ResetSceneRequests();
    SettleField(*field);
}

}  // namespace
}  // namespace varo
