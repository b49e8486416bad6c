// The program's own start-up and frames, run in this process on the sample data the build
// compiled, exactly as the program runs them (registration, the game's start-up steps, AppInit,
// the engine's frame services, RunFrame). The tests act only where a player or the platform
// would (keys and pads on the virtual input layer, a game system's input control, a file load
// request) and look only at what the rest of the program can see.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>
#include <cctype>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <set>
#include "game/data/menu_tables.h"
#include "game/data/phase_config.h"
#include "game/field/field_hud.h"
#include "game/save/play_state.h"
#include "game/world/rpg_target_manager.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizer runtime's count of the bytes currently allocated.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

#include "engine/app/app_init.h"
#include "game/battle/btl_frame_passes.h"
#include "game/effect/status_eff_visuals.h"
#include "game/menu/battle_hud_menus.h"
#include "engine/app/app_main.h"
#include "engine/app/app_term.h"
#include "engine/app/frame_loop.h"
#include "engine/app/frame_services_engine.h"
#include "engine/app/screen_settings.h"
#include "engine/camera/camera.h"
#include "engine/effect/effect_manager.h"
#include "engine/runtime/frame_clock.h"
#include "engine/camera/camera_list.h"
#include "engine/config/tag_dispatch.h"
#include "engine/file/file_load_manager.h"
#include "engine/file/preload_manager.h"
#include "engine/file/res_list.h"
#include "engine/file/res_load_manager.h"
#include "engine/foundation/allocator.h"
#include "engine/foundation/bad_data.h"
#include "engine/object/class_registry.h"
#include "engine/object/global_param.h"
#include "engine/object/object_inline.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/foundation/registration.h"
#include "engine/input/input_ctrl_list.h"
#include "engine/input/keyboard.h"
#include "engine/input/res_input_ctrl.h"
#include "engine/model/animation.h"
#include "engine/model/dynamic_anime_component.h"
#include "engine/model/model_component.h"
#include "engine/model/model_requests.h"
#include "engine/model/look_at.h"
#include "engine/model/model_setup.h"
#include "engine/model/simple_animation.h"
#include "engine/model/skinning_types.h"
#include "engine/model/res_anime.h"
#include "engine/model/res_mesh.h"
#include "engine/model/res_skeleton.h"
#include "engine/model/share_anime_list.h"
#include "engine/movie/active_video_decoder.h"
#include "engine/sound/sound_manager.h"
#include "platform/os/message_queue.h"
#include "engine/movie/cri_sofdec_decoder.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "engine/physbody/physics_cloth.h"
#include "engine/physbody/physics_cloth_component.h"
#include "engine/physics/res_apex.h"
#include "engine/physics/physx_manager.h"
#include "engine/physics/physx_scene_ops.h"
#include "engine/file/res_request.h"
#include "engine/model/model_object.h"
#include "engine/object/object_inline.h"
#include "engine/foundation/path_text.h"
#include "platform/physics/clothing.h"
#include "engine/light/light_data.h"
#include "engine/light/light_frame_services.h"
#include "engine/pipeline/frame_uniform.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/pipeline/screen_effect.h"
#include "engine/pipeline/screen_fade.h"
#include "engine/render/compute_shader.h"
#include "engine/render/device_unit.h"
#include "engine/render/gpu_timer.h"
#include "engine/render/occlusion.h"
#include "engine/render/res_texture.h"
#include "engine/runtime/system_config.h"
#include "game/battle/btl_add_status_table.h"
#include "game/battle/btl_ai_config_list.h"
#include "game/app/main_component.h"
#include "game/app/startup_wiring.h"
#include "game/chara/chara_move_nanim.h"
#include "game/chara/chara_move_settings.h"
#include "game/chara/move_points.h"
#include "game/save/access/chara_appearance.h"
#include "game/data/flag_config.h"
#include "game/save/game_data_container.h"
#include "game/data/item_config.h"
#include "game/data/npc_talk_config.h"
#include "game/data/record_lookups.h"
#include "game/camera/camera_ctrl_battle.h"
#include "game/camera/camera_ctrl_chase.h"
#include "game/camera/camera_ctrl_interpolate.h"
#include "game/camera/camera_ctrl_menu.h"
#include "game/camera/field_cameras.h"
#include "game/world/field_party.h"
#include "game/world/game_world.h"
#include "game/funya/funya_manager.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/party_status.h"
#include "game/map/map_wind_manager.h"
#include "game/map/map_controller.h"
#include "game/world/map_config_set.h"
#include "game/map/map_records.h"
#include "engine/file/res_object.h"
#include "game/map/map_object_properties.h"
#include "game/map/map_gimmick_ref.h"
#include "game/data/map_config.h"
#include "game/data/map_wind_config.h"
#include "engine/object/map_controller.h"
#include "engine/object/object_flags.h"
#include "engine/menu/font_utility.h"
#include "engine/menu/menu_input.h"
#include "engine/menu/menu_render.h"
#include "engine/menu/menu_text_component.h"
#include "engine/menu/system_font.h"
#include "game/world/map_object_lists.h"
#include "game/data/event_data_config.h"
#include "game/world/navi_mesh_manager.h"
#include "game/menu/battle_popups.h"
#include "game/menu/field_hud_menus.h"
#include "game/menu/notice_manager.h"
#include "game/model/model_controller.h"
#include "engine/physics/navi_mesh.h"
#include "tools/assetwriter/anime_writer.h"
#include "tools/assetwriter/navi_mesh_writer.h"
#include "tools/texpack/texture_pack_writer.h"
#include <memory>
#include "engine/runtime/job_manager.h"
#include "platform/gfx/gfx.h"
#include "platform/input/input_devices.h"
#include <array>
#include <cstring>
#include "tests/support/error_capture.h"
#include "game/data/oneplace_config.h"
#include "game/data/zaduzorav_quest_config.h"
#include "game/data/menu_kb_gaiji_config.h"
#include "engine/save/steam_utility.h"
#include "game/save/game_save_control.h"
#include "game/save/flag_queries.h"
#include "game/field/world_hud.h"
#include "game/world/info_queue.h"
#include "game/save/system_save_data.h"
#include "game/menu/save_load_menu.h"
#include "game/system/game_system_registry.h"
#include "game/save/play_controller.h"
#include "game/save/save_request_manager.h"
#include "platform/store/store.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_data.h"
#include "game/menu/menu_access.h"
#include "game/menu/lua_menu_object.h"
#include "game/scene/hand_over_common.h"
#include "engine/script/obj_lua.h"
#include "game/menu/menu_controller.h"
#include "game/menu/menu_random_dungeon.h"
#include "game/object/property_values.h"
#include "game/scene/field_model_preloads.h"
#include "game/scene/scene_creators.h"
#include "game/scene/scene_manager.h"
#include "game/world/scene_state_trg.h"
#include "game/scene/scene_title.h"
#include "game/save/achievement_manager.h"
#include "engine/save/user_achievement_controller.h"
#include "engine/file/res_message_queue.h"
#include "engine/model/res_sh_mesh.h"
#include "game/map/map_annotate_param.h"
#include "engine/light/light_manager.h"
#include "game/map/map_arrangement.h"
#include "game/world/map_entry_table.h"
#include "game/menu/kingdom_menus.h"
#include "game/map/map_layout_registry.h"
#include "game/map/map_light_data.h"
#include "engine/object/component_type.h"
#include "game/field/behavior_world.h"
#include "game/chara/easy_action_manager.h"
#include "game/chara/easy_action_player.h"
#include "game/chara/easy_route.h"
#include "game/field/npc_controller.h"
#include "game/event/event_talk.h"
#include "game/world/game_world.h"
#include "game/scene/field_steps.h"
#include "game/battle/drop_items.h"
#include "game/save/access/play_counters.h"
#include "game/world/map_object.h"
#include "game/field/map_data.h"
#include "game/map/map_door_controller.h"
#include "game/map/map_gimmick_manager.h"
#include "game/world/map_object_manager.h"
#include "game/world/map_object_tables.h"
#include "game/world/layout_records.h"
#include "game/scene/scene_rpg.h"
#include "game/scene/field_camera.h"
#include "game/world/map_object_position.h"
#include "game/chara/action_configs.h"
#include "game/chara/chara_act_param.h"
#include "game/menu/main/main_menu.h"
#include "game/menu/main_menu_screen.h"
#include "game/scene/scene_menu.h"
#include "game/menu/menu_controller.h"
#include "game/save/control_input_state.h"
#include "game/chara/chara_collision.h"
#include "game/chara/chara_param.h"
#include "game/chara/chara_walk_to.h"
#include "game/chara/chara_col_callbacks.h"
#include "game/data/act_cfg.h"
#include "game/battle/battle_cmd_obj.h"
#include "game/battle/battle_manager.h"
#include "game/battle/enemy_generate_manager.h"
#include "game/data/trigger_config.h"
#include "game/field/target_objects.h"
#include "game/menu/talk_icon_menu.h"
#include "engine/menu/resource_group.h"
#include "game/field/fix_data.h"
#include "game/menu/menu_icon_manager.h"
#include "game/scene/scene_main.h"
#include "game/scene/scene_creators.h"
#include "game/sound/game_sound_manager.h"
#include "game/camera/camera_ctrl_offset.h"
#include "engine/file/res_data_registry.h"
#include "engine/file/res_raw_data.h"
#include "game/map/gimmick_effects.h"
#include "engine/script/common_module_lua.h"
#include "engine/menu/menu_object.h"
#include "game/menu/menu_eula_view.h"
#include "engine/script/res_script_kinds.h"
#include "engine/script/sequence_runner.h"
#include "game/save/access/party_phase_operations.h"
#include "game/data/chara_tables.h"
#include "game/data/data_groups.h"
#include "game/army/army_battle_manager.h"
#include "game/data/army_mission_enemy.h"
#include "game/data/army_mission_info.h"
#include "game/scene/scene_army_battle.h"
#include "game/data/easy_action.h"
#include "game/event/event_controller.h"
#include "game/scene/field_hand_over_states.h"
#include "game/chara/move_points.h"
#include "game/world/party_followers.h"
#include "game/world/player_control.h"
#include "game/world/field_party.h"
#include "game/field/hold_flags.h"
#include "game/scene/scene_airship.h"
#include "game/scene/scene_battle.h"
#include "game/save/inventory_status.h"
#include "game/save/item_status.h"
#include "game/scene/scene_ship_switching.h"
#include "game/world/ride_records.h"
#include "game/camera/rail_camera.h"
#include "engine/pipeline/post_effect_global_param.h"
#include "game/data/random_dungeon_env_config.h"
#include "game/map/random_dungeon_state.h"
#include "game/map/tbox_sp_effect.h"
#include "game/effect/game_effect_manager.h"
#include "game/save/access/item_queries.h"
#include "game/chara/ride_chara_ctrl.h"
#include "game/field/ship_boarding.h"
#include <algorithm>
#include "tools/cfgwriter/writer.h"
#include "game/chara/chara_action.h"
#include "game/chara/chara_action_state.h"
#include "game/chara/chara_ctrl_action.h"
#include "game/data/battle_global_param.h"
#include "game/map/compass_guides.h"
#include "game/chara/map_object_collision.h"
#include "game/battle/battle_pickup_camera.h"
#include "game/battle/cmd_obj_contact.h"
#include "game/battle/battle_chara_data.h"
#include "game/battle/btl_damage.h"
#include "engine/model/shake_component.h"
#include "engine/menu/menu_cursor.h"
#include "engine/app/time_scale_fade.h"
#include "game/camera/camera_ctrl_shake.h"
#include "game/camera/camera_ctrl_super_saiyan.h"
#include "game/chara/chara_mot_event.h"
#include "game/world/map_queries.h"
#include "game/save/phase_status.h"
#include "game/map/world_services.h"
#include "game/battle/btl_events.h"
#include "game/battle/btl_status_effects.h"
#include "game/battle/btl_steal.h"
#include "game/save/access/item_grants.h"
#include "game/data/battle_add_status.h"
#include "game/chara/attach_interp_component.h"
#include "game/chara/map_object_attach.h"
#include "game/battle/btl_chara_setup.h"
#include "game/battle/btl_ai_records.h"
#include "game/battle/btl_spawn_on_hit.h"
#include "game/battle/cmd_obj_model.h"
#include "game/data/battle_cmd_obj.h"
#include "engine/menu/menu_anime.h"
#include "engine/menu/menu_ref_model_text.h"
#include "game/menu/menu_text_resolve.h"
#include "game/battle/cmd_bullet.h"
#include "game/collision/col_collection.h"
#include "game/collision/col_info.h"
#include "engine/object/search_list.h"
#include "game/battle/battle_cmd_eff_param.h"
#include "game/data/cmd_eff_config.h"
#include "game/battle/btl_fp_modes.h"
#include "engine/object/property_class_data.h"
#include "engine/object/property_file.h"
#include "engine/object/res_property.h"
#include "game/battle/attach_player_component.h"
#include "game/battle/btl_services_miasma.h"
#include "game/battle/btl_summons.h"
#include "game/data/battle_cmd_expansion.h"
#include "game/battle/cmd_eff_instance.h"
#include "game/battle/cmd_eff_place.h"
#include "game/data/battle_config.h"
#include "game/battle/battle_player_orders.h"
#include "game/menu/caption_menu.h"
#include "game/menu/menu_loading_screen.h"
#include "game/field/chara_mot_event_handlers.h"
#include "game/battle/btl_services.h"
#include "game/data/battle_cmd.h"
#include "game/data/map_area_path_config.h"
#include "game/save/area_path_state.h"
#include "game/save/access/quest_queries.h"
#include "game/data/quest_config.h"
#include "game/world/map_zones.h"
#include "game/world/field_env_effects.h"
#include "game/world/map_layout_set.h"
#include "game/data/map_env_data_config.h"
#include "game/world/check_areas.h"
#include "game/data/func_point_config.h"
#include "game/map/map_instance_overrides.h"
#include "engine/effect/effect_obj_component.h"
#include "game/world/body_collision.h"
#include "game/event/world_events.h"
#include "game/map/light_anime_list.h"
#include <lua.hpp>
#include "game/battle/battle_named_hooks.h"
#include "game/battle/status_effect_hooks.h"
#include "game/command/lua_command_general.h"
#include "game/event/event_play_record.h"
#include "game/field/field_party_dress.h"
#include "game/field/field_party_setup.h"
#include "game/field/player_control.h"
#include "game/light/light_anime_ctrl.h"
#include "game/data/random_dungeon_orb_mission_config.h"
#include "game/save/labyrinth_state_table.h"
#include "game/save/orb_mission_state.h"
#include "game/save/npc_state_lists.h"
#include "game/battle/btl_queued_value.h"
#include "game/data/game_system_global_param.h"
#include "game/field/world_minimap.h"
#include "game/command/seq_command_handlers.h"
#include "game/command/seq_command_tables.h"
#include "game/light/light_globals.h"
#include "game/map/map_refresh.h"
#include "engine/physbody/bone_offset_manager.h"
#include "game/physics/bone_offset_property.h"
#include "game/map/map_light_list.h"
#include "game/field/world_camera.h"
#include "game/map/tbox_open.h"
#include "engine/object/custom_param.h"
#include "game/chara/chara_fade_component.h"
#include "game/chara/map_object_build.h"
#include "game/effect/chr_always_eff.h"
#include "game/command/lua_command_gimmick.h"
#include "engine/effect/particle_set.h"
#include "game/battle/cmd_obj_hited_property.h"
#include "game/chara/army_hit_cmd_obj.h"
#include "game/chara/chara_copy_pose.h"
#include "game/chara/rope_component.h"

namespace varo {
namespace {

using varo::operator""_h;

// Bytes the process holds on its heap right now.
size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

// The engine's frame services, as the program installs them.
CEngineFrameServices g_services;
std::string g_dataRoot;
bool g_started = false;
// The store's save folder for the run: the title writes the system data it finds missing.
std::unique_ptr<test::TempFolder> g_storeFolder;

class ProgramFrames : public testing::Test {
protected:
    static void SetUpTestSuite() {
        g_dataRoot = test::BuildRootPath() + "/data";
        ASSERT_EQ(RunStartupRegistration().status, StartupStatus::kOk);
        SetSystemConfigDataRoot(g_dataRoot.c_str());
        g_storeFolder = std::make_unique<test::TempFolder>();
        plat::store::StoreSetting store = plat::store::GetStoreSetting();
        store.saveFolder = g_storeFolder->Join("remote");
        plat::store::SetStoreSetting(store);
        SetAppGameHooks(vesk::GameStartupHooks());
        g_started = AppInit();
        ASSERT_TRUE(g_started);
        SetFrameServices(&g_services);
    }
    static void TearDownTestSuite() {
        if (!g_started) return;
        // A quit from the field leaves models and a map loaded: the teardown deletes each once.
        LeaveModelAndMapLoaded();
        // Whatever the last frame kicked is finished before the teardown.
        FinishAndPresentFrame(false);
        AppTerm();
        // The teardown destroyed the field world with the other game systems.
        EXPECT_EQ(vesk::GetScnGameWorld(), nullptr);
        EXPECT_FALSE(vesk::IsGameSystemCreated(vesk::kGameSystemFieldWorld));
        EXPECT_EQ(vesk::GetBattleManager(), nullptr);  // released with them
        EXPECT_EQ(RelatedAreasOf(15)[1], 0);  // the memory areas' hook went with them
        SetFrameServices(nullptr);
        plat::input::ResetInputDevices();
        g_storeFolder.reset();
    }
    // The keys tests press reach the input layer: the menus take none of them unless a test asks
    // (a title menu up meanwhile would otherwise take them).
    void SetUp() override {
        ASSERT_TRUE(g_started);
        vesk::SetMenuInputLock(true);
    }
    void TearDown() override { vesk::SetMenuInputLock(false); }
    static void LeaveModelAndMapLoaded() {
        vesk::CModelController* models = vesk::GetModelController();
        IMapController* maps = GetMapController();
        vesk::GameDataRoot* root = vesk::GetGameDataRoot();
        if (models == nullptr || maps == nullptr || root == nullptr) return;
        vesk::MDL_CREATE_INFO info;
        info.name = "prop_left_at_exit";
        info.path = "#/chr/sample/sample.q7sk";
        info.loadKind = 1;
        info.memoryArea = 16;
        EXPECT_NE(models->AddModel(info), nullptr);
        auto mapTable = [root] { return root->GetTable<vesk::GDSMapConfig>(vesk::GameDataSlot::MapConfig); };
        for (int i = 0; i < 600 && (mapTable() == nullptr || !mapTable()->IsLoaded()); ++i) RunFrame(kFirstFrameTime);
        MapCreateInfo map;
        map.name = "MapLeftAtExit";
        map.dataId = "sample_map"_h;
        uint32_t index = kInvalidMapIndex;
        EXPECT_TRUE(maps->CreateMap(19, &index, map));
        for (int i = 0; i < 600 && maps->IsAnyMapLoading(); ++i) RunFrame(kFirstFrameTime);
        EXPECT_NE(maps->GetMapObject(index), nullptr);
    }
    static void Frames(uint32_t count) {
        for (uint32_t i = 0; i < count; ++i) ASSERT_TRUE(RunFrame(kFirstFrameTime));
    }
};

// The start-up's memory areas come with their families: a model made in the character objects'
// area takes its resources from the character resources' area.
TEST_F(ProgramFrames, TheStartUpInstallsTheAreaFamilies) {
    const uint8_t* chara = RelatedAreasOf(15);
    EXPECT_EQ(chara[0], 15);
    EXPECT_EQ(chara[1], 16);
    EXPECT_EQ(chara[2], 17);
    EXPECT_EQ(RelatedAreasOf(20)[0], 19);  // map resources belong to the map objects' family
}

// Every configuration file read after the start-up finds the fallback table and the default
// reader.
TEST_F(ProgramFrames, TheStartUpPublishesTheConfigurationReadersGlobals) {
    EXPECT_EQ(GetGlobalTagTable().count, 1u);
    EXPECT_EQ(GetProcessDefaultTagReader(), &DefaultTagReaderNoop);
}

TEST_F(ProgramFrames, TheStartUpLeavesTheDrawContextsRecordingInParallel) {
    EXPECT_TRUE(GetParallelRecording());
}

TEST_F(ProgramFrames, TheDeviceFrameCounterAdvancesOncePerFrame) {
    const uint32_t before = GetFrameCounter();
    Frames(5);
    EXPECT_EQ(GetFrameCounter(), before + 5);
}

// A mapping a game system would have: "CMD_ENTER" on the Return key being pressed.
void MakeEnterMapping(CResInputCtrl* mapping, uint8_t bit) {
    INPUT_CMD_INFO command{};
    command.actionHash = "CMD_ENTER"_h;
    command.actionBit = bit;
    command.flags = INPUT_CMD_HAS_KEYBOARD;
    command.keyPressed.Set(kKeyReturn);
    ASSERT_TRUE(mapping->SetData({"TEST_MAP"_h, 0x1, 10, 1, &command}));
}

TEST_F(ProgramFrames, AKeyPressReachesTheInputControlList) {
    static CResInputCtrl mapping;
    MakeEnterMapping(&mapping, 3);
    CInputCtrlList& list = GetInputCtrlList();
    ASSERT_TRUE(list.IsCreated());
    CInputCtrl* control = list.Insert(CInputCtrlList::kTimerAllocatorId, "TEST_CTRL"_h, &mapping);
    ASSERT_NE(control, nullptr);
    control->SetEnabled(true);

    Frames(1);
    EXPECT_FALSE(control->IsActionOn("CMD_ENTER"_h));
    plat::input::SetKeyDown(0x0D, true);
    Frames(1);
    EXPECT_TRUE(control->IsActionOn("CMD_ENTER"_h));
    Frames(1);  // still held: pressed only in the first frame
    EXPECT_FALSE(control->IsActionOn("CMD_ENTER"_h));
    plat::input::SetKeyDown(0x0D, false);
    Frames(1);
    list.Remove("TEST_CTRL"_h);
    EXPECT_EQ(mapping.GetRefCount(), 0u);
    mapping.Release();  // its block goes back while the memory areas exist
}

// The sample input configuration's menu control, made at start-up, driven by a scripted input
// file replayed into the input layer frame by frame as the headless program replays one.
TEST_F(ProgramFrames, AScriptedInputFileReachesTheSampleMenuControlsNamedActions) {
    CResInputCtrl* menuMap = TResListRegistry<CResInputCtrl>::GetGlobalList().FindByHash("MAIN_MENU"_h);
    ASSERT_NE(menuMap, nullptr);
    ASSERT_TRUE(menuMap->IsLoaded());
    CInputCtrl* menu = GetInputCtrlList().Insert(CInputCtrlList::kTimerAllocatorId, "SCRIPT_MENU"_h, menuMap);
    ASSERT_NE(menu, nullptr);
    menu->SetEnabled(true);
    plat::input::ScriptedInput script;
    std::string error;
    ASSERT_TRUE(script.Parse("2 key RETURN down\n3 key RETURN up\n4 key DOWN down\n6 key DOWN up\n", &error))
        << error;
    std::vector<uint32_t> enter, down;
    for (uint32_t frame = 1; frame <= 7; ++frame) {
        script.ApplyUpTo(frame);
        Frames(1);
        if (menu->IsActionOn("CMD_ENTER"_h)) enter.push_back(frame);
        if (menu->IsActionOn("CMD_DOWN"_h)) down.push_back(frame);
    }
    EXPECT_TRUE(script.IsFinished());
    EXPECT_EQ(enter, std::vector<uint32_t>{2});  // pressed: one frame
    EXPECT_EQ(down, std::vector<uint32_t>{4});  // repeats only after its delay
    EXPECT_TRUE(GetInputCtrlList().Remove("SCRIPT_MENU"_h));
}

bool KeepBuffer(uint32_t requestId, void* buffer, uint32_t, void*) {
    if (buffer != nullptr) FreeToAllocator(buffer, CResLoadManager::GetFiles().GetAllocator(requestId) & kAreaIdMask);
    return true;
}

// A resource whose load ran to its end: its record is released by the next frame start.
TEST_F(ProgramFrames, AFinishedLoadRequestIsSweptByTheFrame) {
    static CResInputCtrl resource;
    CResLoadManager* loads = CResLoadManager::GetCurrent();
    ASSERT_NE(loads, nullptr);
    resource.SetNameHash("test/finished_load"_h);
    resource.AddRef();  // the requester's own reference
    const uint32_t entry = loads->Add(&resource, 0);
    ASSERT_NE(entry, 0u);
    ASSERT_NE(loads->Load(entry, "common/system/vsk_config.cfg.bin", &KeepBuffer, 0, 0), 0u);
    EXPECT_EQ(resource.GetRefCount(), 2u);
    for (int i = 0; i < 600 && loads->Find("test/finished_load"_h) != nullptr; ++i) Frames(1);
    EXPECT_EQ(loads->Find("test/finished_load"_h), nullptr);
    EXPECT_EQ(resource.GetRefCount(), 1u);  // the record's reference went with it
    resource.DecRef();
}

// The start-up's data groups load the sample flag file through its readers: each group's flags
// land in the list its selector names.
TEST_F(ProgramFrames, TheSampleFlagsAreReadAtStartUp) {
    for (int i = 0; i < 600 && (vesk::GetFlagConfig() == nullptr || !vesk::GetFlagConfig()->IsLoaded()); ++i) Frames(1);
    const vesk::GDSFlagConfig* flags = vesk::GetFlagConfig();
    ASSERT_NE(flags, nullptr);
    ASSERT_TRUE(flags->IsLoaded());
    const uint32_t seen = "FLAG_OPENING_SEEN"_h;
    const uint32_t tutorial = "FLAG_TUTORIAL_DONE"_h;
    const uint32_t chapter = "FLAG_CHAPTER"_h;
    ASSERT_NE(flags->FindFlagInList(0, &tutorial), nullptr);
    EXPECT_EQ(flags->FindFlagInList(0, &tutorial)->index, 1);
    EXPECT_NE(flags->FindFlagInList(0, &seen), nullptr);
    EXPECT_NE(flags->FindFlagInList(6, &chapter), nullptr);
    EXPECT_EQ(flags->FindFlagInList(0, &chapter), nullptr);
}

// The start-up's data groups load the sample villagers and their talks through their readers:
// the NPC and preset lookups, the group's cell, the base talk by phase and the talk's line run.
TEST_F(ProgramFrames, TheSampleNpcTablesAreReadAtStartUp) {
    vesk::GameDataRoot* root = vesk::GetGameDataRoot();
    ASSERT_NE(root, nullptr);
    const auto* talk = static_cast<const vesk::GDSNpcTalkConfig*>(root->GetSlot(vesk::GameDataSlot::NpcTalkConfig));
    for (int i = 0; i < 600 && (talk == nullptr || !talk->IsLoaded()); ++i) {
        Frames(1);
        talk = static_cast<const vesk::GDSNpcTalkConfig*>(root->GetSlot(vesk::GameDataSlot::NpcTalkConfig));
    }
    ASSERT_NE(talk, nullptr);
    ASSERT_TRUE(talk->IsLoaded());
    const auto* npcs = static_cast<const vesk::GDSNpcConfig*>(root->GetSlot(vesk::GameDataSlot::NpcConfig));
    const auto* base = static_cast<const vesk::GDSNpcBaseTalkConfig*>(root->GetSlot(vesk::GameDataSlot::NpcBaseTalkConfig));
    ASSERT_TRUE(npcs != nullptr && npcs->IsLoaded());
    ASSERT_TRUE(base != nullptr && base->IsLoaded());

    const vesk::NpcBaseRecord* guide = npcs->FindNpcBase("NPC_GUIDE"_h);
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->charaId, "CHARA_GUIDE"_h);
    EXPECT_EQ(guide->iconName, "mm_guide"_h);
    const vesk::NpcAppearRecord* look = npcs->GetPresetAppear(npcs->FindNpcPreset("NPC_SHOPKEEPER"_h), 0);
    ASSERT_NE(look, nullptr);
    EXPECT_STREQ(look->name, "shopkeeper_body");
    const vesk::NpcGroupRecord* village = npcs->FindNpcGroup("GROUP_VILLAGE"_h);
    ASSERT_NE(village, nullptr);
    ASSERT_EQ(village->cellCount, 1);
    EXPECT_EQ(village->cells[0].npcCount, 2);

    const vesk::BaseTalkConfigRecord* later = base->FindBaseTalkConfig(base->FindBaseTalkInfo(1), 20005);
    ASSERT_NE(vesk::GDSNpcBaseTalkConfig::PickBaseTalk(later), nullptr);
    EXPECT_EQ(vesk::GDSNpcBaseTalkConfig::PickBaseTalk(later)->textId, "TALK_BYE"_h);

    const vesk::TalkInfo* info = talk->FindTalkInfo("TALK_GUIDE"_h);
    ASSERT_NE(info, nullptr);
    const vesk::TalkLine* first = talk->GetTalkLine(info, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->lineIdCount, 2);
    EXPECT_EQ(first->firstLineId[1].textId, "TALK_BYE"_h);
    uint32_t index = 0;
    EXPECT_EQ(talk->FindNextTalkLine(info, 0, 1, &index), talk->GetTalkLine(info, 2));
}

// The start-up's data groups load the sample items through their readers: each kind's record is
// found through the id index with the values of its entry.
TEST_F(ProgramFrames, TheSampleItemsAreReadAtStartUp) {
    vesk::GameDataRoot* root = vesk::GetGameDataRoot();
    ASSERT_NE(root, nullptr);
    const auto* items = static_cast<const vesk::GDSItemConfig*>(root->GetSlot(vesk::GameDataSlot::ItemConfig));
    for (int i = 0; i < 600 && (items == nullptr || !items->IsLoaded()); ++i) {
        Frames(1);
        items = static_cast<const vesk::GDSItemConfig*>(root->GetSlot(vesk::GameDataSlot::ItemConfig));
    }
    ASSERT_NE(items, nullptr);
    ASSERT_TRUE(items->IsLoaded());
    const vesk::ItemConsumeRecord* herb = items->FindConsumeItem(1001);
    ASSERT_NE(herb, nullptr);
    EXPECT_EQ(herb->header.stackMax, 99);
    EXPECT_STREQ(herb->header.string, "herb");
    const vesk::ItemEquipmentRecord* sword = items->FindEquipmentItem(3001, false);
    ASSERT_NE(sword, nullptr);
    EXPECT_EQ(sword->header.category, 63);
    EXPECT_EQ(sword->stats[7], 10);
    EXPECT_EQ(sword->stats[6], 5);
    EXPECT_EQ(items->FindItem(2001), nullptr);
}

// A cloth on a drawn model object of the running program: the component's own frame update makes
// the cloth once its resource and the model are ready and hands it its values, the physics
// frame's step start updates it (bones bound, changes applied), the cape's material names the
// sample mesh's primitive it replaces, and from the frame after its buffers were made the model
// pass draws the cloth in that primitive's place. Deleting the object releases it.
TEST_F(ProgramFrames, AClothedModelDrawsItsClothThroughTheFrames) {
    constexpr uint8_t kCharaRes = 16, kCharaResGpu = 17;
    CResSkeleton* skeleton = RequestSkeletonLoad(kCharaRes, "#/chr/sample/sample.q7sk");
    CResMesh* mesh = RequestMeshLoad(kCharaRes, kCharaResGpu, "#/chr/sample/sample.q7md", skeleton, nullptr);
    ASSERT_NE(skeleton, nullptr);
    ASSERT_NE(mesh, nullptr);
    skeleton->AddRef();
    mesh->AddRef();
    for (int i = 0; i < 600 && !(skeleton->IsLoaded() && mesh->HasGpuData()); ++i) Frames(1);
    ASSERT_TRUE(mesh->HasGpuData());

    CModelObject* figure = CreateObjectInArea<CModelObject>(7, "cloth_figure", nullptr, 0);
    ASSERT_NE(figure, nullptr);
    gmdCObjModel& model = figure->GetModel();
    ASSERT_TRUE(model.Create(kCharaRes, kCharaResGpu, 1, skeleton, nullptr, 1, nullptr));
    ASSERT_TRUE(model.SetMesh(0, mesh));
    auto* drawn = dynamic_cast<gmdCObjModelComponent*>(CreateRegisteredObject(figure, 0, "gmdCObjModelComponent"_h));
    ASSERT_NE(drawn, nullptr);
    for (int i = 0; i < 600 && !drawn->IsSetupDone(); ++i) Frames(1);
    ASSERT_TRUE(drawn->IsSetupDone());
    ASSERT_TRUE(model.ResetPose(0));

    // A cape over the sample quad's material, hung on its hip and spine (made now: a resource
    // nobody holds yet is swept by the frames).
    plat::physics::ClothingAssetData cape;
    cape.bones = {{"hip", 0}, {"spine", 1}};
    plat::physics::ClothingSubmesh sub;
    sub.material = "body";
    sub.vertices.resize(3);
    for (int i = 0; i < 3; ++i) {
        sub.vertices[i].position = {float(i == 1) * 0.5f, 0.0f, float(i == 2) * 0.5f};
        sub.vertices[i].normal = {0, 0, 1};
        sub.vertices[i].bones[0] = 1;
        sub.vertices[i].weights[0] = 1.0f;
    }
    sub.indices = {0, 1, 2};
    cape.submeshes.push_back(sub);
    const std::vector<uint8_t> file =
        plat::physics::WriteClothingAssetFile({{plat::physics::kClothingAssetTypeName, cape}});
    CResApex* apex = GetOrCreateResource<CResApex>(CalcNameHash("frames_cape.apb"), nullptr);
    ASSERT_NE(apex, nullptr);
    void* block = AllocateFromAllocator(file.size(), kCharaRes);
    ASSERT_NE(block, nullptr);
    std::memcpy(block, file.data(), file.size());
    ASSERT_TRUE(apex->SetData(kCharaRes, block, static_cast<uint32_t>(file.size())));

    auto* component = dynamic_cast<CPhysicsClothComponent*>(
        CreateRegisteredObject(figure, figure->GetMemHandle(), "CPhysicsClothComponent"_h));
    ASSERT_NE(component, nullptr);
    component->SetClothResource("#/chr/sample/frames_cape.apb");
    EXPECT_EQ(apex->GetRefCount(), 1u);

    Frames(4);
    ASSERT_NE(component->GetPart(0), nullptr);
    ASSERT_EQ(component->GetPart(0)->state, CLOTH_PART_ACTIVE);
    const ClothHandle handle = component->GetPart(0)->handles[0];
    CPhysicsCloth* cloth = GetCloth(handle);
    ASSERT_NE(cloth, nullptr);
    EXPECT_EQ(cloth->m_modelReady, 1);
    EXPECT_EQ(cloth->m_bonesBound, 1);
    EXPECT_EQ(cloth->m_primitiveMatched, 1);  // the quad's primitive, by its material "body"
    EXPECT_EQ(cloth->m_primitiveIndex, 0u);
    EXPECT_EQ(cloth->m_buffersCreated, 1);
    EXPECT_NE(cloth->m_programIndex, 0);
    EXPECT_EQ(cloth->m_drawRegistered, 1);
    cloth->m_changeFlags = 0;
    float wind[3] = {0.0f, 0.0f, 1.0f};
    figure->SendEvent("SetWind"_h, wind, 1);
    Frames(3);
    GetCurrentDeviceUnit()->WaitFrame();
    EXPECT_EQ(cloth->m_wind.z, 1.0f);  // the component's frame update handed the wind on
    EXPECT_EQ(cloth->m_changeFlags & CLOTH_DIRTY_WIND, 0u);  // and the physics frame used it
    EXPECT_EQ(model.m_drawn, 1u);
    // Drawn in the primitive's place in every frame since it registered: a draw worker that
    // reaches the cloth before the frame's buffers are filled waits for the fill.
    const uint32_t draws = cloth->m_drawCount;
    EXPECT_GT(draws, 0u);
    Frames(2);
    GetCurrentDeviceUnit()->WaitFrame();
    EXPECT_EQ(cloth->m_drawCount, draws + 2);

    CObject::Delete(figure);
    Frames(1);
    EXPECT_EQ(GetCloth(handle), nullptr);
    EXPECT_EQ(apex->GetRefCount(), 0u);
    mesh->DecRef();
    skeleton->DecRef();
    Frames(1);
}

// The start-up makes the navigation manager's path-search queue: three search workers with their
// jobs, 512 request slots, and handles for requests once a mesh is registered.
TEST_F(ProgramFrames, TheStartUpMakesThePathSearchQueue) {
    vesk::NaviPathSearchQueue& queue = vesk::GetNaviMeshManager().GetQueue();
    ASSERT_TRUE(queue.IsCreated());
    EXPECT_EQ(queue.GetSlotCount(), 512u);
    ASSERT_EQ(queue.GetWorkerCount(), 3u);
    EXPECT_STREQ(GetJobManager().GetJobName(queue.GetWorker(2)->jobId), "navi_astar[2]");
    EXPECT_EQ(vesk::GetNaviMeshManager().GetAgentHeight(), 2.0f);
    EXPECT_EQ(vesk::GetNaviMeshManager().CreateNaviRequest(), 0u);  // no mesh registered
    EXPECT_TRUE(queue.IsWorkerIdle());
}

vesk::CSceneRpg* EnterField();

// A request on the program's path-search queue: the field's frames hand it to a search worker and
// take the finished search back, with no call other than the frames'.
TEST_F(ProgramFrames, APathSearchRequestCompletesThroughTheFrames) {
    ASSERT_NE(EnterField(), nullptr);  // the field's step runs the queue
    vesk::CMapNaviMeshManager& navi = vesk::GetNaviMeshManager();
    vesk::NaviPathSearchQueue& queue = navi.GetQueue();
    ASSERT_TRUE(queue.IsCreated());
    const std::vector<uint8_t> bytes = ::assetwriter::WriteNaviMesh(::assetwriter::MakeNaviGrid(4, 1, 1.0f, {0, 0, 0}, false, false));
    void* block = AllocateFromAllocator(bytes.size(), 20, ALLOC_ALIGN{16, 0});
    ASSERT_NE(block, nullptr);
    std::memcpy(block, bytes.data(), bytes.size());
    auto resource = std::make_unique<CResNaviMesh>(1);
    ASSERT_TRUE(resource->SetData(20, block, static_cast<uint32_t>(bytes.size())));
    auto holder = std::make_unique<CMapMeshNavi>();
    holder->SetResource(resource.get());
    const uint32_t slot = navi.RegisterNaviMesh(holder.get());
    ASSERT_NE(navi.GetMesh(slot), nullptr);
    const uint16_t generation = navi.GetMesh(slot)->generation;

    const uint32_t handle = queue.Request();
    vesk::NAVI_PATH_REQUEST* request = queue.Find(handle);
    ASSERT_NE(request, nullptr);
    const NAVI_MESH_NODE* goal = navi.GetNode(vesk::NAVI_MESH_NODE_HDL{3, static_cast<uint16_t>(slot), generation});
    ASSERT_NE(goal, nullptr);
    request->start = vesk::NAVI_MESH_NODE_HDL{0, static_cast<uint16_t>(slot), generation};
    request->goal = vesk::NAVI_MESH_NODE_HDL{};
    request->targetPosition = TVector4{goal->centre[0], goal->centre[1], goal->centre[2], 1.0f};
    request->searchRadius = 1.0f;
    vesk::NaviPathSearchQueue::Queue(*request);
    vesk::NAVI_PATH_REQUEST& slotRecord = *queue.GetSlot(vesk::NaviRequestHandle::Slot(handle));
    for (int i = 0; i < 600 && slotRecord.state.load() != vesk::kNaviRequestFinished; ++i) Frames(1);
    ASSERT_EQ(slotRecord.state.load(), vesk::kNaviRequestFinished);
    EXPECT_EQ(slotRecord.pathCount, 4u);
    EXPECT_EQ(slotRecord.path[3].node, 3u);
    EXPECT_FLOAT_EQ(slotRecord.routeCost, 3.0f);

    EXPECT_TRUE(queue.Release(handle));
    navi.UnregisterNaviMesh(slot);
    holder.reset();
    resource.reset();
    Frames(1);
}

// A dynamic animation on the sample figure: the frames load the setting file, the component's
// phase-0x4 update sets its plan up and then steps it every frame, and the ribbon's tip sinks
// under gravity while the arm bone it hangs on turns with it.
TEST_F(ProgramFrames, ADynamicAnimationSwingsTheSampleRibbonThroughTheFrames) {
    constexpr uint8_t kCharaRes = 16, kCharaResGpu = 17;
    CResSkeleton* skeleton = RequestSkeletonLoad(kCharaRes, "#/chr/sample/sample.q7sk");
    CResMesh* mesh = RequestMeshLoad(kCharaRes, kCharaResGpu, "#/chr/sample/sample.q7md", skeleton, nullptr);
    ASSERT_NE(skeleton, nullptr);
    ASSERT_NE(mesh, nullptr);
    skeleton->AddRef();
    mesh->AddRef();
    for (int i = 0; i < 600 && !(skeleton->IsLoaded() && mesh->HasGpuData()); ++i) Frames(1);
    ASSERT_TRUE(skeleton->IsLoaded());

    CModelObject* figure = CreateObjectInArea<CModelObject>(7, "ribbon_figure", nullptr, 0);
    ASSERT_NE(figure, nullptr);
    gmdCObjModel& model = figure->GetModel();
    model.SetSkeleton(skeleton);
    model.ResetPose();
    ASSERT_TRUE(model.SetMesh(0, mesh));
    auto* dyna = dynamic_cast<CDynamicAnimeComponent*>(
        CreateRegisteredObject(figure, figure->GetMemHandle(), "CDynamicAnimeComponent"_h));
    ASSERT_NE(dyna, nullptr);
    dyna->LoadFile("#/chr/sample/sample_arm.cfg.bin");
    ASSERT_NE(dyna->GetInstance(0), nullptr);
    for (int i = 0; i < 600 && dyna->GetInstance(0)->state == kDynamicAnimeWaiting; ++i) Frames(1);
    ASSERT_EQ(dyna->GetInstance(0)->state, kDynamicAnimeRunning);
    const ClothPlan& plan = dyna->GetInstance(0)->plan;
    ASSERT_EQ(plan.m_vertexCount, 3u);
    const float restY = plan.m_pRestPositions[2].y;
    const uint16_t arm = model.FindBoneIndex("arm_l"_h);
    ASSERT_LT(arm, model.GetBoneCount());
    const TVector4 bind = skeleton->GetBindPose(arm).rotation;

    Frames(30);
    EXPECT_LT(plan.m_pPositions[2].y, restY - 0.05f);
    const TVector4 now = model.GetLocalPose()[arm].rotation;
    const float dot = now.x * bind.x + now.y * bind.y + now.z * bind.z + now.w * bind.w;
    EXPECT_LT(std::fabs(dot), 0.9999f);  // turned away from the bind pose

    CObject::Delete(figure);
    Frames(1);
    mesh->DecRef();
    skeleton->DecRef();
    Frames(1);
}

// The game world's model controller: a model added by name loads its skeleton, mesh and motions
// through requests the frames run, plays a motion by handle, and a release request deletes it.
TEST_F(ProgramFrames, TheModelControllersRequestsRunThroughTheFrames) {
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();  // made by the start-up's game systems
    ASSERT_NE(world, nullptr);
    vesk::CModelController* models = vesk::GetModelController();
    ASSERT_EQ(models, &world->GetModelController());
    // A field an earlier test left may still be building its characters' models: the frames run
    // until the controller has stayed idle for a second, so the requests seen are this test's.
    for (int i = 0, idle = 0; i < 600 && idle < 30; ++i) {
        Frames(1);
        idle = models->IsPending() ? 0 : idle + 1;
    }
    ASSERT_FALSE(models->IsPending());
    vesk::MDL_CREATE_INFO info;
    info.name = "frames_prop";
    info.path = "#/chr/sample/sample.q7sk";
    info.loadKind = 1;
    info.memoryArea = 16;  // the character areas: objects 15, resources 16, GPU data 17
    const vesk::MDL_HANDLE handle = *models->AddModel(info);
    ASSERT_NE(handle.index, -1);
    EXPECT_TRUE(models->IsPending());
    Frames(1);
    // Its own request has run (the field an earlier test left may queue models of its own).
    EXPECT_FALSE(models->HasQueuedRequest(handle, vesk::kMdlRequestAddModel));
    CObject* object = models->GetModelObject(handle);
    ASSERT_NE(object, nullptr);
    EXPECT_NE(FindModelComponent(object), nullptr);
    gmdCObjModel* model = GetObjectModel(object);
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->GetSkeleton(), nullptr);

    ASSERT_TRUE(models->LoadMesh(handle, "#/chr/sample/sample.q7md", 0, 1));
    for (int i = 0; i < 600 && (models->IsPending() || models->IsModelLoading(handle)); ++i) Frames(1);
    EXPECT_FALSE(models->IsModelLoading(handle));
    EXPECT_TRUE(model->GetSkeleton()->IsLoaded());
    ASSERT_NE(model->GetPart(0)->m_pMesh, nullptr);
    const uint32_t meshHash = model->GetPart(0)->m_pMesh->GetNameHash();
    EXPECT_TRUE(models->IsMeshLoaded(handle, meshHash));

    // The sample motions through a request; then a motion started and asked about by handle.
    EXPECT_EQ(models->PlayAnime(handle, "step"_h, 0, 0.2f, 0, 0), 0u);  // no animation component yet
    ASSERT_TRUE(models->LoadAnime(handle, "#/chr/sample/sample.q7mt", 0));
    Frames(1);
    for (int i = 0; i < 600 && models->IsAnimeLoading(handle); ++i) Frames(1);
    const uint32_t play = models->PlayAnime(handle, "step"_h, 0, 0.2f, 0, 0);
    ASSERT_NE(play, 0u);
    vesk::MDL_PLAY_STATE state;
    EXPECT_TRUE(models->GetPlayState(&state, handle, play));
    EXPECT_EQ(state.motionHash, "step"_h);
    Frames(5);
    ASSERT_TRUE(models->GetMotionState(&state, handle, 0));
    EXPECT_EQ(state.playHandle, play);
    EXPECT_GT(state.progress, 0.0f);
    EXPECT_TRUE(models->RewindAnime(handle));
    ASSERT_TRUE(models->GetPlayState(&state, handle, play));
    EXPECT_EQ(state.progress, 0.0f);
    EXPECT_FALSE(models->GetPlayState(&state, handle, play + 0x10000));  // another serial

    // A camera motion file goes to the object's own list (slot 4); removing it by selector 5.
    ASSERT_TRUE(models->LoadAnime(handle, "#/chr/sample/sample_cam.q7cm", 0));
    Frames(1);
    auto* animation = dynamic_cast<gmdCAnimation*>(object->FindProperty("gmdCAnimation"_h));
    ASSERT_NE(animation, nullptr);
    gmdCShareObjAnimeList* own = animation->GetAnimeList(gmdCAnimation::kOwnSlot);
    ASSERT_NE(own, nullptr);
    constexpr uint32_t kCamHash = "#/chr/sample/sample_cam.q7cm"_h;
    EXPECT_NE(own->FindElement(kCamHash), nullptr);
    ASSERT_TRUE(models->RemoveAnime(handle, 5, kCamHash));
    Frames(1);
    EXPECT_EQ(own->FindElement(kCamHash), nullptr);

    ASSERT_TRUE(models->ReleaseMesh(handle, meshHash));  // the controller's own reference
    ASSERT_TRUE(models->ReleaseModel(handle));
    Frames(1);
    EXPECT_EQ(models->GetModelObject(handle), nullptr);
    Frames(2);
}

// A map root made through the world's model controller takes its light probes from a request;
// a call waiting on the probe file is settled by the frames (the file is missing, so the call is
// dropped once its load has failed).
TEST_F(ProgramFrames, LightProbesAndTheCallsWaitingOnThemRunThroughTheFrames) {
    ASSERT_NE(vesk::GetScnGameWorld(), nullptr);
    vesk::CModelController* models = vesk::GetModelController();
    ASSERT_NE(models, nullptr);
    vesk::MDL_CREATE_INFO info;
    info.name = "frames_map_root";
    info.memoryArea = 16;
    const vesk::MDL_HANDLE handle = *models->AddModel(info);
    ASSERT_NE(handle.index, -1);
    CObject* root = models->GetModelObject(handle);
    ASSERT_NE(root, nullptr);
    auto* annotation = dynamic_cast<vesk::CMapAnnotateParam*>(CreateRegisteredObject(root, 16, "CMapAnnotateParam"_h));
    ASSERT_NE(annotation, nullptr);
    ASSERT_TRUE(models->LoadShMesh(handle, "#/map/frames_missing.shm"));
    Frames(1);
    CResShMesh* probes = annotation->GetShMesh();
    ASSERT_NE(probes, nullptr);

    int calls = 0;
    static int* s_calls = nullptr;
    s_calls = &calls;
    RES_MESSAGE_REQUEST request;
    request.callback = [](CResBase*, const ParamValue*, uint32_t) { ++*s_calls; };
    request.resource = probes;
    const uint32_t used = GetResMessageQueue().GetUsedCount();
    ASSERT_NE(GetResMessageQueue().Post(request), 0u);
    EXPECT_EQ(GetResMessageQueue().GetUsedCount(), used + 1);
    for (int i = 0; i < 600 && GetResMessageQueue().GetUsedCount() != used; ++i) Frames(1);
    EXPECT_EQ(GetResMessageQueue().GetUsedCount(), used);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(probes->IsLoaded());

    ASSERT_TRUE(models->ReleaseModel(handle));
    Frames(2);
}

// The sample figure requested as the model set-up does: the frames' load step completes the
// skeleton, the motions and the mesh (with its companion block), and the mesh binds its bones.
TEST_F(ProgramFrames, TheSampleFigureLoadsThroughTheFrames) {
    constexpr uint8_t kCharaRes = 16, kCharaResGpu = 17;
    CResSkeleton* skeleton = RequestSkeletonLoad(kCharaRes, "#/chr/sample/sample.q7sk");
    CResAnime* anime = RequestAnimeLoad(kCharaRes, "#/chr/sample/sample.q7mt", false);
    CResMesh* mesh = RequestMeshLoad(kCharaRes, kCharaResGpu, "#/chr/sample/sample.q7md", skeleton, nullptr);
    ASSERT_NE(skeleton, nullptr);
    ASSERT_NE(anime, nullptr);
    ASSERT_NE(mesh, nullptr);
    for (CResBase* r : {static_cast<CResBase*>(skeleton), static_cast<CResBase*>(anime), static_cast<CResBase*>(mesh)})
        r->AddRef();
    EXPECT_EQ(RequestSkeletonLoad(kCharaRes, "#/chr/sample/sample.q7sk"), skeleton);  // the same, not queued again
    for (int i = 0; i < 600 && !(skeleton->IsLoaded() && anime->IsLoaded() && mesh->HasGpuData()); ++i) Frames(1);
    EXPECT_TRUE(skeleton->IsLoaded());
    ASSERT_TRUE(anime->IsLoaded());
    EXPECT_EQ(anime->GetKind(), CResAnime::kKindMotion);
    EXPECT_GT(anime->GetMotionCount(), 0u);
    EXPECT_TRUE(mesh->IsLoaded());
    EXPECT_TRUE(mesh->HasGpuData());
    EXPECT_NE(mesh->GetVertexBuffer(), nullptr);
    EXPECT_EQ(mesh->BindSkeleton(nullptr), mesh->GetBoneCount());
    EXPECT_TRUE(mesh->IsSkeletonBound());
    for (CResBase* r : {static_cast<CResBase*>(mesh), static_cast<CResBase*>(anime), static_cast<CResBase*>(skeleton)})
        r->DecRef();
    Frames(2);
}

// The sample figure's object file: the model object made from it waits for the file with its
// load listener, the frames set it up through the "gmdCObject" handler the start-up installed,
// and the model component announces the set-up once the skeleton and mesh have loaded.
TEST_F(ProgramFrames, AModelObjectFromItsObjectFileIsSetUpByTheFrames) {
    constexpr uint8_t kCharaRes = 16, kCharaResGpu = 17;
    CObject* figure = CreateModelObjectFromFile(kCharaRes, kCharaRes, kCharaResGpu, "sample_obj",
                                                "#/chr/sample/sample_obj.cfg.bin", nullptr, 0);
    ASSERT_NE(figure, nullptr);
    gmdCObjModelComponent* component = nullptr;
    for (int i = 0; i < 600 && (component == nullptr || !component->IsSetupDone()); ++i) {
        Frames(1);
        component = FindModelComponent(figure);
    }
    ASSERT_NE(component, nullptr);
    EXPECT_TRUE(component->IsSetupDone());
    gmdCObjModel* model = GetObjectModel(figure);
    ASSERT_NE(model, nullptr);
    EXPECT_NE(model->GetBoneCount(), 0u);
    EXPECT_EQ(model->m_lodLevelCount, 0u);  // "LodNum" 1
    EXPECT_TRUE(model->IsSlotBuilt(0));
    // A look-at on the figure: the frames' phase 0x4 initialises it and it flags the model.
    auto* lookAt = dynamic_cast<gmdCLookAtComponent*>(CreateRegisteredObject(figure, 0, "gmdCLookAtComponent"_h));
    ASSERT_NE(lookAt, nullptr);
    Frames(3);
    EXPECT_TRUE(lookAt->IsInitialised());
    EXPECT_EQ(component->m_lookAt, 1u);
    // The last frame's draw holds the figure: deleting it waits for that draw to finish.
    CDeviceUnit* unit = GetDeviceUnitInstance();
    ASSERT_NE(unit, nullptr);
    EXPECT_TRUE(unit->IsFrameSubmitted());
    CObject::Delete(figure);
    EXPECT_FALSE(unit->IsFrameSubmitted());
    Frames(2);
}

// The game systems' start-up leaves the map wind list made and empty.
TEST_F(ProgramFrames, TheStartUpMakesTheMapWindList) {
    vesk::CMapWindManager::WindList& winds = vesk::CMapWindManager::GetList();
    ASSERT_TRUE(winds.IsCreated());
    EXPECT_EQ(winds.GetCapacity(), vesk::CMapWindManager::kCapacity);
}

// Counts the render events its object receives (sent from the draw workers).
class RenderEventCounter final : public CProperty {
public:
    RenderEventCounter() { m_receivesMessages = 1; }
    bool OnMessage(uint32_t hash, void* argument, int32_t, const void*) override {
        if (hash == "gmdCObjectOnRender"_h && argument != nullptr) events.fetch_add(1);
        return false;
    }
    std::atomic<uint32_t> events{0};
};

void CountCallbackDraw(void* user, CDrawContext&) {
    static_cast<std::atomic<uint32_t>*>(user)->fetch_add(1);
}

// The sample figure as a model object: the frames load its skeleton and mesh, the component's
// poll builds the slot and announces the set-up, the model pass turns the slot's rings, and the
// default model list draws it with the render event, a slot's draw callback in place of its mesh.
TEST_F(ProgramFrames, TheSampleFigureModelIsSetUpAndDrawnByTheFrames) {
    constexpr uint8_t kCharaRes = 16, kCharaResGpu = 17;
    CResSkeleton* skeleton = RequestSkeletonLoad(kCharaRes, "#/chr/sample/sample.q7sk");
    CResMesh* mesh = RequestMeshLoad(kCharaRes, kCharaResGpu, "#/chr/sample/sample.q7md", skeleton, nullptr);
    ASSERT_NE(skeleton, nullptr);
    ASSERT_NE(mesh, nullptr);
    CModelObject* figure = CreateObjectInArea<CModelObject>(kCharaRes, "sample_figure", nullptr, 0);
    ASSERT_NE(figure, nullptr);
    gmdCObjModel& model = figure->GetModel();
    ASSERT_TRUE(model.Create(kCharaRes, kCharaResGpu, 1, skeleton, nullptr, 1, nullptr));
    EXPECT_TRUE(model.SetMesh(0, mesh));  // not loaded yet: the slot is missing
    auto* component = dynamic_cast<gmdCObjModelComponent*>(
        CreateRegisteredObject(figure, 0, "gmdCObjModelComponent"_h));
    ASSERT_NE(component, nullptr);
    auto* counter = new (AllocateFromAllocator(sizeof(RenderEventCounter), kCharaRes, ALLOC_ALIGN{16, 0}))
        RenderEventCounter();
    counter->SetMemHandle(kCharaRes);
    figure->PushProperty(counter);

    for (int i = 0; i < 600 && !component->IsSetupDone(); ++i) Frames(1);
    ASSERT_TRUE(component->IsSetupDone());
    EXPECT_NE(model.GetBoneCount(), 0u);
    EXPECT_TRUE(model.IsSlotBuilt(0));
    EXPECT_EQ(model.m_missingMask, 0u);
    EXPECT_FALSE(model.IsBusy());
    ASSERT_TRUE(model.ResetPose(0));

    // The pre-update turns every primitive's ring of bone blocks once per frame.
    MESH_PART_INFO* part = model.GetPart(0);
    ASSERT_NE(part->m_pGpu, nullptr);
    const CUniformBlock* ring = nullptr;
    uint32_t primitive = 0;
    for (; primitive < part->m_pGpu->primitiveCount && ring == nullptr; ++primitive)
        ring = part->m_pGpu->primitives[primitive].bones.current;
    Frames(1);
    if (ring != nullptr) EXPECT_NE(part->m_pGpu->primitives[primitive - 1].bones.current, ring);

    std::atomic<uint32_t> callbackDraws{0};
    part->m_drawCallbacks[0] = {&CountCallbackDraw, &callbackDraws, 0};
    part->m_drawCallbackCount = 1;
    Frames(3);
    GetCurrentDeviceUnit()->WaitFrame();
    EXPECT_TRUE(component->IsDrawable());
    EXPECT_EQ(model.m_drawn, 1u);
    EXPECT_GT(counter->events.load(), 0u);
    EXPECT_GT(callbackDraws.load(), 0u);  // primitive 0 went to the callback
    EXPECT_GT(GetModelRenderStats().models, 0u);
    part->m_drawCallbackCount = 0;

    CObject::Delete(figure);
    Frames(2);
}

// The sample figure plays the sample "step" motion: the animation component registered on the
// figure is advanced by the frames' animation phase, its job samples the motion into the pose on
// the animation batch's workers, and the bone matrices of phase 0x4 follow the hip forward.
TEST_F(ProgramFrames, TheSampleFigurePlaysASampleMotionThroughTheFrames) {
    constexpr uint8_t kCharaRes = 16, kCharaResGpu = 17;
    CResSkeleton* skeleton = RequestSkeletonLoad(kCharaRes, "#/chr/sample/sample.q7sk");
    CResAnime* anime = RequestAnimeLoad(kCharaRes, "#/chr/sample/sample.q7mt", false);
    CResMesh* mesh = RequestMeshLoad(kCharaRes, kCharaResGpu, "#/chr/sample/sample.q7md", skeleton, nullptr);
    ASSERT_NE(skeleton, nullptr);
    ASSERT_NE(anime, nullptr);
    ASSERT_NE(mesh, nullptr);
    for (CResBase* r : {static_cast<CResBase*>(skeleton), static_cast<CResBase*>(anime), static_cast<CResBase*>(mesh)})
        r->AddRef();
    for (int i = 0; i < 600 && !(skeleton->IsLoaded() && anime->IsLoaded() && mesh->HasGpuData()); ++i) Frames(1);
    ASSERT_TRUE(anime->IsLoaded());

    CModelObject* figure = CreateObjectInArea<CModelObject>(kCharaRes, "anime_figure", nullptr, 0);
    ASSERT_NE(figure, nullptr);
    gmdCObjModel& model = figure->GetModel();
    ASSERT_TRUE(model.Create(kCharaRes, kCharaResGpu, 1, skeleton, nullptr, 1, nullptr));
    ASSERT_TRUE(model.SetMesh(0, mesh));
    ASSERT_NE(CreateRegisteredObject(figure, 0, "gmdCObjModelComponent"_h), nullptr);
    gmdCAnimation* animation = FindAnimation(figure, true);
    ASSERT_NE(animation, nullptr);
    ASSERT_TRUE(animation->RegisterAnimeResource(0, anime, 0, anime->GetNameHash()));
    uint32_t entry = 0;
    ASSERT_NE(animation->PlayAnime(&entry, "step"_h, 0, 0, 0, 0), 0u);

    const uint16_t hip = model.FindBoneIndex("hip"_h);
    ASSERT_LT(hip, model.GetBoneCount());
    Frames(2);
    ASSERT_TRUE(model.IsPoseReady());
    const float early = model.GetLocalPose()[hip].translation.z;
    Frames(8);
    const float later = model.GetLocalPose()[hip].translation.z;
    EXPECT_GT(early, 0.0f);
    EXPECT_GT(later, early);
    EXPECT_LE(later, 0.5f);  // the step's end
    EXPECT_NEAR(model.GetBoneMatrices()[hip].m[2][3], later, 1e-4f);
    EXPECT_FALSE(animation->RanInline());  // sampled on the animation batch

    CObject::Delete(figure);
    Frames(1);
    for (CResBase* r : {static_cast<CResBase*>(mesh), static_cast<CResBase*>(anime), static_cast<CResBase*>(skeleton)})
        r->DecRef();
    Frames(2);
}

// The figure made from its object file: the set-up hands its motions to the object's animation
// component, whose player the simple animations read, and the frames play the "step" motion.
TEST_F(ProgramFrames, AModelFromItsObjectFilePlaysItsMotionThroughTheFrames) {
    constexpr uint8_t kCharaRes = 16, kCharaResGpu = 17;
    CObject* figure = CreateModelObjectFromFile(kCharaRes, kCharaRes, kCharaResGpu, "sample_obj",
                                                "#/chr/sample/sample_obj.cfg.bin", nullptr, 0);
    ASSERT_NE(figure, nullptr);
    gmdCAnimation* animation = nullptr;
    for (int i = 0; i < 600 && (animation == nullptr || animation->IsLoading()); ++i) {
        Frames(1);
        animation = FindAnimation(figure);
    }
    ASSERT_NE(animation, nullptr);
    ASSERT_TRUE(animation->IsReady());
    uint32_t entry = 0;
    ASSERT_NE(animation->PlayAnime(&entry, "step"_h, 0, 0, 0, 0), 0u);
    EXPECT_TRUE(GetSimpleAnimationPlayer().IsReady(figure));
    EXPECT_EQ(GetSimpleAnimationPlayer().FindEntry(figure, entry), animation->GetPlayer()->GetEntry(entry));
    EXPECT_NE(GetSimpleAnimationPlayer().FindEntry(figure, entry), nullptr);

    gmdCObjModel* model = GetObjectModel(figure);
    ASSERT_NE(model, nullptr);
    const uint16_t hip = model->FindBoneIndex("hip"_h);
    ASSERT_LT(hip, model->GetBoneCount());
    Frames(2);
    ASSERT_TRUE(model->IsPoseReady());
    const float early = model->GetLocalPose()[hip].translation.z;
    Frames(8);
    const float later = model->GetLocalPose()[hip].translation.z;
    EXPECT_GT(early, 0.0f);
    EXPECT_GT(later, early);
    CObject::Delete(figure);
    Frames(2);
}

TEST_F(ProgramFrames, AControllerUnpluggedForTheCountdownRaisesTheWarning) {
    test::ErrorCapture errors;
    plat::input::XInputSlot pad;
    pad.connected = true;
    plat::input::SetXInputSlot(0, pad);
    Frames(2);
    pad.connected = false;
    plat::input::SetXInputSlot(0, pad);
    // The countdown runs 10 frames after the last frame the pad was seen; the frame after that
    // shows the warning.
    Frames(vesk::CMainComponent::kControllerGraceFrames);
    EXPECT_FALSE(errors.Saw("ErrorCode_Env_ControllerDisconnect"_h, false));
    Frames(1);
    EXPECT_TRUE(errors.Saw("ErrorCode_Env_ControllerDisconnect"_h, false));
    Frames(20);
    EXPECT_EQ(errors.Errors().size(), 1u);  // once
}

// Alt+Enter asks for the other screen mode; the next frame applies it and the Enter press does
// not reach the input controls.
TEST_F(ProgramFrames, AltEnterTogglesTheScreenModeAndTakesTheEnterPress) {
    if (!IsFullScreenAvailable()) GTEST_SKIP() << "the display offers no full-screen mode";
    static CResInputCtrl mapping;
    MakeEnterMapping(&mapping, 0);
    CInputCtrl* control = GetInputCtrlList().Insert(CInputCtrlList::kTimerAllocatorId, "ALT_CTRL"_h, &mapping);
    ASSERT_NE(control, nullptr);
    control->SetEnabled(true);
    const uint8_t before = GetScreenState().currentMode;
    plat::input::SetKeyDown(0xA4, true);  // left alt
    plat::input::SetKeyDown(0x0D, true);
    Frames(1);
    EXPECT_FALSE(control->IsActionOn("CMD_ENTER"_h));
    plat::input::SetKeyDown(0x0D, false);
    plat::input::SetKeyDown(0xA4, false);
    Frames(2);
    const uint8_t after = GetScreenState().currentMode;
    EXPECT_NE(after, before);
    EXPECT_EQ(after == 2, before != 2);
    GetInputCtrlList().Remove("ALT_CTRL"_h);
    mapping.Release();
    plat::input::SetKeyDown(0xA4, true);  // and back, for the tests that follow
    plat::input::SetKeyDown(0x0D, true);
    Frames(1);
    plat::input::SetKeyDown(0x0D, false);
    plat::input::SetKeyDown(0xA4, false);
    Frames(2);
    EXPECT_EQ(GetScreenState().currentMode, before);
}

// The GPU timer marks each frame's begin on the worker that records the frame: the begin node
// reaches the unit's own list, not the occluder pass flipped last before it.
TEST_F(ProgramFrames, TheGpuTimerMarksEveryFrame) {
    GPU_TIMER* timer = GetFrameGpuTimer();
    ASSERT_NE(timer, nullptr);
    CDeviceUnit* unit = GetCurrentDeviceUnit();
    ASSERT_NE(unit, nullptr);
    Frames(1);
    unit->WaitFrame();  // the frame's recordings are done
    const uint32_t before = timer->beginIndex;
    Frames(1);
    unit->WaitFrame();
    EXPECT_EQ(timer->beginIndex, (before + 1) % kGpuTimerRingSize);
    EXPECT_EQ(GetOccluderPasses().ready, 1u);  // the passes have their geometry
}

// A predication object whose release was asked for stays readable through the next frame's
// sweep and is gone after the one after.
TEST_F(ProgramFrames, TheFrameSweepsReleasedPredicationObjects) {
    OcclusionQueryPool& list = GetPredicationList();
    const OcclusionHandle handle = list.Create(0x51CE, 0, 1);
    ASSERT_NE(handle.value, 0u);
    ASSERT_TRUE(list.RequestRelease(handle));
    Frames(1);
    EXPECT_NE(list.Get(handle), nullptr);
    Frames(1);
    EXPECT_EQ(list.Get(handle), nullptr);
}

// A black fade started by a scene runs on the main scene's frame, by the frame's time (once the
// main scene has finished its boot wait and is stepped).
TEST_F(ProgramFrames, TheMainSceneAdvancesTheFades) {
    for (int i = 0; i < 600; ++i) {
        const vesk::CScene* main = vesk::FindScene("SceneMain"_h);
        if (main != nullptr && main->m_ready != 0) break;
        Frames(1);
    }
    FADE_SLOT_SET* fades = GetFadeSlotSet();
    ASSERT_NE(fades, nullptr);
    // The slot the title's own fades leave alone.
    static constexpr float kClear[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    static constexpr float kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    StartFade(fades, kFadeSlotOnDraw, kClear, kBlack, 10 * kFirstFrameTime, true);
    Frames(5);
    const float half = GetFadeAlpha(fades, kFadeSlotOnDraw);
    EXPECT_GT(half, 0.2f);
    EXPECT_LT(half, 0.8f);
    Frames(6);
    EXPECT_FLOAT_EQ(GetFadeAlpha(fades, kFadeSlotOnDraw), 1.0f);
    ClearFadeSlot(fades, kFadeSlotOnDraw);
}

// Each frame the pipeline's active light data fills its own blocks, and the frame uniform holds its
// fog rows after the pipeline's part: what the scene passes read.
TEST_F(ProgramFrames, TheFramesUploadTheActiveLightDataAndItsFogRows) {
    CRenderPipeline& pipeline = GetRenderPipeline();
    CLightData* light = pipeline.m_lightData;
    ASSERT_NE(light, nullptr);
    ASSERT_TRUE(light->HasUniformBlocks());
    Frames(1);
    const CUniformBlock* before = light->m_mapLightBlocks.current;
    Frames(1);
    const CUniformBlock* mapLight = light->m_mapLightBlocks.current;
    EXPECT_NE(mapLight, before);  // written again, into the other block
    ASSERT_NE(mapLight->GetDeviceBuffer(), nullptr);
    EXPECT_EQ(std::memcmp(mapLight->GetDeviceBuffer()->GetBytes(), &light->m_params.mapLight,
                          offsetof(MAP_LIGHT_PARAM, shadowMatrices)),
              0);
    const CUniformBlock* frame = pipeline.m_frameUniforms.current;
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->GetDeviceBuffer(), nullptr);
    float fog[kLightFogRowFloats];
    BuildFogRows(light, fog);
    EXPECT_EQ(std::memcmp(frame->GetDeviceBuffer()->GetBytes() + kFrameUniformPipelineBytes, fog, sizeof(fog)), 0);
}

// The window losing the focus pauses the movies and every sound; getting it back resumes them.
TEST_F(ProgramFrames, LosingTheFocusPausesMoviesAndSoundsUntilItComesBack) {
    auto* decoder = static_cast<CCriSofdecDecoder*>(GetActiveVideoDecoder());
    ASSERT_NE(decoder, nullptr);
    const MovieHandle movie = decoder->Play({16, 16, 60.0, 600});
    CSoundManager& sound = GetSoundManager();
    const SoundObjectHandle object = sound.AddPlayObject(0x51, 0, 0);
    ASSERT_FALSE(object.IsNone());
    Frames(2);
    ASSERT_TRUE(IsVideoPlaying(movie));
    auto paused = [&] {
        const CSoundManager::PlayObject* played = sound.FindPlayObject(object.value);
        return played != nullptr && played->paused != 0;
    };
    // In a window: an exclusive full screen gives itself up (minimised) once it loses the focus.
    ScreenState& screen = GetScreenState();
    const uint8_t mode = screen.currentMode;
    if (mode == 2) {
        screen.requestedMode = 0;
        screen.requestedIndex = screen.windowIndex;
        Frames(2);
    }
    ASSERT_NE(screen.currentMode, 2);
    plat::os::WindowState window = plat::os::GetWindowState();
    ASSERT_TRUE(window.foreground);
    window.foreground = false;
    plat::os::SetWindowState(window);
    Frames(1);
    EXPECT_EQ(GetVideoState(movie), kVideoPaused);
    for (int i = 0; i < 200 && !paused(); ++i) Frames(1);  // the sound thread takes the request
    EXPECT_TRUE(paused());
    window.foreground = true;
    plat::os::SetWindowState(window);
    Frames(1);
    EXPECT_TRUE(IsVideoPlaying(movie));
    for (int i = 0; i < 200 && paused(); ++i) Frames(1);
    EXPECT_FALSE(paused());
    ReleaseVideo(movie);
    if (mode == 2) {
        screen.requestedMode = 2;
        screen.requestedIndex = screen.fullScreenIndex;
        Frames(2);
    }
}

// A movie started on the engine's decoder plays from the video utility's frame step on.
TEST_F(ProgramFrames, TheVideoUtilityAdvancesMovies) {
    auto* decoder = static_cast<CCriSofdecDecoder*>(GetActiveVideoDecoder());
    ASSERT_NE(decoder, nullptr);
    const MovieHandle movie = decoder->Play({16, 16, 60.0, 30});
    EXPECT_FALSE(IsVideoPlaying(movie));  // preparing until the decoder's next update
    Frames(2);
    EXPECT_TRUE(IsVideoPlaying(movie));
    const float early = GetVideoProgress(movie);
    Frames(10);
    EXPECT_GT(GetVideoProgress(movie), early);
    Frames(30);
    EXPECT_TRUE(IsVideoEnded(movie));
    ReleaseVideo(movie);
}

// The compute shaders the start-up asked for arrive in the frames that follow.
TEST_F(ProgramFrames, TheStartUpComputeShadersLoad) {
    const CComputeShaderManager* shaders = GetComputeShaderManager();
    ASSERT_NE(shaders, nullptr);
    for (int i = 0; i < 600 && shaders->IsLoading(); ++i) Frames(1);
    EXPECT_FALSE(shaders->IsLoading());
    for (uint32_t i = 0; i < shaders->GetCount(); ++i) {
        ASSERT_NE(shaders->GetEntry(i), nullptr);
        EXPECT_TRUE(shaders->GetEntry(i)->IsLoaded()) << i;
    }
}

// Thousands of frames: after a warm-up the heap does not grow with the frame count.
// A field an earlier test started goes back to a title, so that its camera controllers leave
// camera 0 to the test.
void LeaveField() {
    for (int i = 0; i < 600 && vesk::FindScene("SceneRpg"_h) != nullptr; ++i) {
        if (!vesk::HasPendingSceneRequests()) vesk::ReturnToTitleScene();
        if (!RunFrame(kFirstFrameTime)) return;
    }
}

TEST_F(ProgramFrames, TheStartUpMakesFourCamerasAndTheFramesRunTheirControllers) {
    LeaveField();
    ASSERT_EQ(GetCameraCount(), 4u);
    EXPECT_STREQ(GetCamera(0)->GetName(), "Main Camera");
    EXPECT_STREQ(GetCamera(3)->GetName(), "Camera4");
    EXPECT_EQ(GetCurrentCamera(), GetCamera(0));
    EXPECT_TRUE(IsCameraActive(0));

    // A chase camera made by class name, as the field scene makes it, follows over the frames.
    auto* chase = dynamic_cast<vesk::CCameraCtrlChase*>(AddMainCameraComponent("CCameraCtrlChase"_h));
    ASSERT_NE(chase, nullptr);
    EXPECT_EQ(FindCameraComponent("CCameraCtrlChase"_h), chase);
    vesk::CHASE_FOLLOW_SET set;
    set.position = TVector4(3.0f, 0.0f, 0.0f, 0.0f);
    chase->ApplyFollowSet(set);
    Frames(120);
    const TVector3& ref = GetCamera(0)->GetRef();
    EXPECT_NEAR(ref.x, 3.0f, 0.05f);
    EXPECT_NEAR(ref.y, 1.95f, 0.05f);
    EXPECT_NEAR(GetCamera(0)->GetSavedState().ref.x, ref.x, 0.05f);  // the type's hook ran
    GetCamera(0)->RemoveProperty(chase);
    EXPECT_EQ(FindCameraComponent("CCameraCtrlChase"_h), nullptr);
}

// The field's controllers made by class name on camera 0 in the field's order, the battle switch
// over the frames, the commands' numbering, and their removal.
TEST_F(ProgramFrames, TheFieldCamerasRunAndTheBattleCameraTakesOverForABattle) {
    LeaveField();
    ASSERT_TRUE(vesk::FieldCamerasStart());
    auto* chase = dynamic_cast<vesk::CCameraCtrlChase*>(vesk::FindCameraCtrlByNumber(0));
    auto* battle = dynamic_cast<vesk::CCameraCtrlBattle*>(vesk::FindCameraCtrlByNumber(1));
    auto* interp = dynamic_cast<vesk::CCameraCtrlInterPolate*>(vesk::FindCameraCtrlByNumber(2));
    ASSERT_NE(chase, nullptr);
    ASSERT_NE(battle, nullptr);
    ASSERT_NE(interp, nullptr);
    for (uint32_t n : {3u, 4u, 5u, 6u}) EXPECT_NE(vesk::FindCameraCtrlByNumber(n), nullptr) << n;
    EXPECT_EQ(vesk::FindCameraCtrlByNumber(7), nullptr);  // the event camera comes with events
    EXPECT_EQ(chase->GetPriority(), 100);  // "CAMERA_CTRL_BASE" of the sample configuration
    EXPECT_TRUE(chase->GetEnable());
    EXPECT_FALSE(battle->GetEnable());

    vesk::CHASE_FOLLOW_SET set;
    set.position = TVector4(0.0f, 0.0f, 0.0f, 0.0f);
    chase->ApplyFollowSet(set);
    Frames(30);
    vesk::FieldCamerasSetBattle(true);
    EXPECT_FALSE(chase->GetEnable());
    EXPECT_TRUE(battle->IsResetPending());
    vesk::CAMERA_CYLINDER player, foe;
    player.radius = 0.5f, player.height = 1.5f, player.valid = true;
    foe.position = TVector3(0.0f, 0.0f, -6.0f), foe.radius = 0.5f, foe.height = 1.5f, foe.valid = true;
    battle->SetPlayer(player);
    battle->SetTarget(foe);
    Frames(60);
    EXPECT_FALSE(battle->IsResetPending());
    // Player and foe both in front of the camera.
    EXPECT_FLOAT_EQ(battle->GetTargetPos().z, -6.0f);
    const TVector3 eye = GetCamera(0)->GetEye();
    const TVector3 view = SubVec3(GetCamera(0)->GetRef(), eye);
    EXPECT_GT(DotVec3(view, SubVec3(TVector3(0.0f, 0.75f, -6.0f), eye)), 0.0f);
    EXPECT_GT(DotVec3(view, SubVec3(TVector3(0.0f, 0.75f, 0.0f), eye)), 0.0f);
    vesk::FieldCamerasSetBattle(false);
    EXPECT_TRUE(chase->GetEnable());
    EXPECT_FALSE(battle->GetEnable());
    Frames(10);
    ASSERT_NE(AddMainCameraComponent("CCameraCtrlKingdom"_h), nullptr);  // left by the kingdom menu
    vesk::FieldCamerasEnd();
    EXPECT_EQ(FindCameraComponent("CCameraCtrlKingdom"_h), nullptr);
    for (uint32_t n = 0; n < 9; ++n) EXPECT_EQ(vesk::FindCameraCtrlByNumber(n), nullptr) << n;
}

// The menu camera over the sample menu camera data the start-up loaded: a perspective shot, a
// second (orthographic) shot, and the camera as it was before the first once it ends.
TEST_F(ProgramFrames, TheMenuCameraShowsTheSampleShotsAndGivesTheCameraBack) {
    LeaveField();
    CCamera* camera = GetCamera(0);
    ASSERT_NE(camera, nullptr);
    Frames(1);
    const TVector3 eye = camera->GetEye(), ref = camera->GetRef();
    const float fov = camera->GetFov(), nearZ = camera->GetNear(), farZ = camera->GetFar();
    const float aspect = camera->GetAspect();
    const SCREEN_STRETCH stretch = camera->GetScreenStretch();

    ASSERT_TRUE(vesk::SetMenuCamera("chara_status"_h));
    Frames(2);
    EXPECT_FLOAT_EQ(camera->GetEye().y, 1.2f);
    EXPECT_FLOAT_EQ(camera->GetEye().z, 3.5f);
    EXPECT_FLOAT_EQ(camera->GetRef().y, 1.0f);
    EXPECT_NEAR(camera->GetFov(), 30.0f * kPi / 180.0f, 1e-6f);
    EXPECT_FLOAT_EQ(camera->GetFar(), 100.0f);
    EXPECT_TRUE(camera->IsPerspective());
    EXPECT_EQ(camera->GetScreenStretch(), kScreenStretchNarrow);

    ASSERT_TRUE(vesk::SetMenuCamera("world_map"_h));  // a second shot before the end
    Frames(2);
    EXPECT_FLOAT_EQ(camera->GetEye().y, 50.0f);
    EXPECT_FALSE(camera->IsPerspective());
    EXPECT_FALSE(vesk::SetMenuCamera("no_such_camera"_h));

    ASSERT_TRUE(vesk::EndMenuCamera());
    EXPECT_EQ(FindCameraComponent("CCameraCtrlMenu"_h), nullptr);
    EXPECT_FLOAT_EQ(camera->GetEye().x, eye.x);
    EXPECT_FLOAT_EQ(camera->GetEye().y, eye.y);
    EXPECT_FLOAT_EQ(camera->GetEye().z, eye.z);
    EXPECT_FLOAT_EQ(camera->GetRef().z, ref.z);
    EXPECT_FLOAT_EQ(camera->GetFov(), fov);
    EXPECT_FLOAT_EQ(camera->GetNear(), nearZ);
    EXPECT_FLOAT_EQ(camera->GetFar(), farZ);
    EXPECT_FLOAT_EQ(camera->GetAspect(), aspect);
    EXPECT_TRUE(camera->IsPerspective());
    EXPECT_EQ(camera->GetScreenStretch(), stretch);
    EXPECT_FALSE(vesk::EndMenuCamera());
    Frames(1);
}

// The start-up's data groups read the sample one-place objects and Zaduzorav orders: the
// signpost's icon and attached effect, the gate's effect, the minimap mark's run and the order
// with its data and reward.
TEST_F(ProgramFrames, TheSampleOneplaceObjectsAndOrdersAreReadAtStartUp) {
    vesk::GameDataRoot* root = vesk::GetGameDataRoot();
    ASSERT_NE(root, nullptr);
    auto oneplace = [root] {
        return static_cast<const vesk::GDSOneplaceConfig*>(root->GetSlot(vesk::GameDataSlot::OneplaceConfig));
    };
    auto orders = [root] {
        return static_cast<const vesk::GDSZaduzoravQuestConfig*>(
            root->GetSlot(vesk::GameDataSlot::ZaduzoravQuestConfig));
    };
    for (int i = 0; i < 600 && (oneplace() == nullptr || !oneplace()->IsLoaded() || orders() == nullptr ||
                                !orders()->IsLoaded());
         ++i)
        Frames(1);
    const vesk::GDSOneplaceConfig* objects = oneplace();
    ASSERT_TRUE(objects != nullptr && objects->IsLoaded());
    const vesk::OneplaceFuncRecord* signpost = objects->FindFuncPoint("FP_SIGNPOST"_h);
    ASSERT_NE(signpost, nullptr);
    EXPECT_EQ(signpost->iconKind, 5);
    EXPECT_EQ(signpost->position[2], -4.0f);
    ASSERT_NE(signpost->effect, nullptr);
    EXPECT_EQ(signpost->effect->effectNameHash, "eff_sparkle"_h);
    EXPECT_EQ(objects->FindFuncPoint("FP_WELL"_h)->iconKind, 0);
    ASSERT_NE(objects->FindCollision("COL_GATE"_h), nullptr);
    EXPECT_EQ(objects->FindCollision("COL_GATE"_h)->effect->effectNameHash, "eff_gate_glow"_h);
    EXPECT_EQ(objects->FindTreasureBox("TBOX_VILLAGE"_h)->value5, "ITEM_POTION"_h);
    uint32_t marks = 0;
    ASSERT_NE(objects->GetMinimapData(objects->FindMinimapInfo(1), &marks), nullptr);
    EXPECT_EQ(marks, 1u);

    const vesk::GDSZaduzoravQuestConfig* quests = orders();
    ASSERT_TRUE(quests != nullptr && quests->IsLoaded());
    const vesk::ZaduzoravOrderRecord* order = quests->FindZaduzoravQuestRecord(1);
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->textId, 10u);
    ASSERT_NE(quests->GetOrderData(order->dataRefs[0]), nullptr);
    EXPECT_EQ(quests->GetOrderData(order->dataRefs[0])->value1, 100u);
    EXPECT_EQ(quests->GetOrderReward(order->rewardRefs[0])->value1, 500u);
    EXPECT_EQ(quests->FindConsumeItem(100)->value2, 3);
    EXPECT_TRUE(quests->NoQuestAddConditionHolds());
}

// The start-up loads the sample keyboard glyph file into the process-wide table, which keeps its
// strings once the file's bytes are gone.
TEST_F(ProgramFrames, TheStartUpLoadsTheKeyboardGlyphTable) {
    const vesk::GDSMenuKbGaijiConfig& glyphs = vesk::GetMenuKbGaijiConfig();
    ASSERT_TRUE(glyphs.IsLoaded());
    EXPECT_STREQ(glyphs.GetKeyGlyph(0, 1), "[Enter]");
    EXPECT_STREQ(glyphs.GetKeyGlyph(1, 0), "[Space]");
    EXPECT_STREQ(glyphs.GetKeyGlyph(1, 2), "[Esc]");
}

// The menu icon manager comes with the menu controller and lends the menu engine its group
// table; once the main scene is ready its resident data is held and nothing of it still loads.
TEST_F(ProgramFrames, TheStartUpMakesTheMenuIconManagerAndTheMainSceneHoldsTheResidentData) {
    const vesk::CMenuIconManager* icons = vesk::GetMenuIconManager();
    ASSERT_NE(icons, nullptr);
    EXPECT_EQ(varo::GetResourceGroupRef(), &icons->m_groups);
    const vesk::CScene* main = nullptr;
    for (int i = 0; i < 600; ++i) {
        main = vesk::FindScene("SceneMain"_h);
        if (main != nullptr && main->m_ready) break;
        Frames(1);
    }
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(main->m_ready);
    EXPECT_TRUE(vesk::IsFixDataHeld());
    EXPECT_FALSE(vesk::IsListedIconGroupLoading());
}

// The store platform layer starts with the program; each frame runs its pump, which delivers
// the stats and carries out a requested stats store.
TEST_F(ProgramFrames, TheFramesRunTheStorePlatformStep) {
    ASSERT_TRUE(IsPlatformInitialised());
    EXPECT_EQ(GetPlatformGameLanguage(), 1);  // the sample setting's "english"
    test::TempFolder folder;
    const plat::store::StoreSetting kept = plat::store::GetStoreSetting();
    plat::store::StoreSetting setting = kept;
    setting.saveFolder = folder.Join("remote");
    plat::store::SetStoreSetting(setting);
    const uint32_t runs = plat::store::GetStoreCallbackRuns();
    Frames(3);
    EXPECT_EQ(plat::store::GetStoreCallbackRuns(), runs + 3);
    EXPECT_NE(GetSteamUtility().m_statsUser, 0u);
    // A store an earlier test made (a save's closing file) may have started the 3-second interval
    // between stores: this test measures one store, not that interval.
    GetSteamUtility().m_storeCooldown = 0.0f;
    const uint32_t stores = plat::store::GetStatsStoreCount();
    GetSteamUtility().m_storeCooldown = 0.0f;  // a save earlier in the run may have just stored
    RequestStatsStore();
    Frames(2);
    EXPECT_EQ(plat::store::GetStatsStoreCount(), stores + 1);
    plat::store::SetStoreSetting(kept);
}

// The start-up makes the save request manager over the store's remote storage; the frames run
// a save and a load of a slot through the platform's pump.
TEST_F(ProgramFrames, TheFramesRunASaveAndALoadThroughTheStore) {
    ASSERT_TRUE(vesk::CSaveRequestManager::IsCreated());
    test::TempFolder folder;
    const plat::store::StoreSetting kept = plat::store::GetStoreSetting();
    plat::store::StoreSetting setting = kept;
    setting.saveFolder = folder.Join("remote");
    plat::store::SetStoreSetting(setting);
    const std::string bytes = "a game in slot 3";
    vesk::SAVE_WRITE_PARAM write;
    write.slotNumber = 3;
    write.data = bytes.data();
    write.size = static_cast<uint32_t>(bytes.size());
    const uint32_t save = vesk::CSaveRequestManager::RequestSave(write, true);
    ASSERT_NE(save, 0u);
    EXPECT_TRUE(CanEndNow() == false);  // a quit waits for the save
    for (int i = 0; i < 20 && vesk::CSaveRequestManager::GetRequestState(save) == vesk::kSaveRequestRunning; ++i) Frames(1);
    EXPECT_EQ(vesk::CSaveRequestManager::GetRequestState(save), vesk::kSaveRequestSucceeded);
    vesk::CSaveRequestManager::ReleaseRequest(save);
    vesk::SAVE_READ_PARAM read;
    read.slotNumber = 3;
    const uint32_t load = vesk::CSaveRequestManager::RequestLoad(read, true);
    for (int i = 0; i < 20 && vesk::CSaveRequestManager::GetRequestState(load) == vesk::kSaveRequestRunning; ++i) Frames(1);
    const void* data = nullptr;
    uint32_t size = 0;
    ASSERT_TRUE(vesk::CSaveRequestManager::GetLoadedData(load, data, size));
    EXPECT_EQ(std::string(static_cast<const char*>(data), size), bytes);
    vesk::CSaveRequestManager::ReleaseRequest(load);
    EXPECT_TRUE(CanEndNow());
    plat::store::SetStoreSetting(kept);
}

// The installation's options, saved and read back through the frames, set the application's
// display settings the renderer reads.
TEST_F(ProgramFrames, ALoadedSystemFileSetsTheDisplaySettings) {
    vesk::GameSaveControl& control = vesk::GetGameSaveControl();
    for (int i = 0; i < 20 && vesk::IsAnySaveSlotBusy(control); ++i) Frames(1);
    test::TempFolder folder;
    const plat::store::StoreSetting kept = plat::store::GetStoreSetting();
    plat::store::StoreSetting setting = kept;
    setting.saveFolder = folder.Join("remote");
    plat::store::SetStoreSetting(setting);
    vesk::CSystemSaveData& system = vesk::GetGameDataContainer()->systemSaveData;
    const vesk::CSystemSaveData before = system;
    const AppDisplaySettings display = GetAppDisplaySettings();
    system.m_TextureQuality = 0;
    system.m_ShadowQuality = 2;
    ASSERT_TRUE(vesk::SaveSystemData(control));
    for (int i = 0; i < 20 && vesk::IsAnySaveSlotBusy(control); ++i) Frames(1);
    SetAppDisplaySettings({2, 0});
    system.m_TextureQuality = 1;
    ASSERT_TRUE(vesk::RequestLoadSystemData(control, false));
    for (int i = 0; i < 20 && vesk::IsAnySaveSlotBusy(control); ++i) Frames(1);
    EXPECT_EQ(system.m_TextureQuality, 0);
    EXPECT_EQ(GetAppDisplaySettings().textureQuality, 0);
    EXPECT_EQ(GetAppDisplaySettings().shadowSetting, 2);
    system = before;
    SetAppDisplaySettings(display);
    plat::store::SetStoreSetting(kept);
}

// The start-up asks for the system data; a whole game saved through the frames loads back
// into the live game's parts.
TEST_F(ProgramFrames, AWholeSaveIsLoadedIntoTheLiveGame) {
    ASSERT_TRUE(vesk::IsGameSystemCreated(vesk::kGameSystemGameDataRoot));
    ASSERT_TRUE(vesk::IsGameSystemCreated(vesk::kGameSystemSaveControl));
    vesk::GameSaveControl& control = vesk::GetGameSaveControl();
    ASSERT_NE(control.snapshot, nullptr);
    for (int i = 0; i < 20 && vesk::IsAnySaveSlotBusy(control); ++i) Frames(1);
    EXPECT_FALSE(vesk::IsAnySaveSlotBusy(control));  // the start-up's system requests are done
    test::TempFolder folder;
    const plat::store::StoreSetting kept = plat::store::GetStoreSetting();
    plat::store::StoreSetting setting = kept;
    setting.saveFolder = folder.Join("remote");
    plat::store::SetStoreSetting(setting);
    vesk::GameDataTableSet& game = *vesk::GetGameDataContainer();
    const int32_t money = game.playData.m_Permanent.money;
    game.playData.m_Permanent.money = 4321;
    game.flagStatus.SetIntFlag(5, 77);
    ASSERT_TRUE(vesk::SaveGame(control, 6, 0, false, nullptr));
    for (int i = 0; i < 20 && vesk::IsAnySaveSlotBusy(control); ++i) Frames(1);
    EXPECT_GT(plat::store::RemoteSize("USERDATA06/data.bin"), 0);
    game.playData.m_Permanent.money = 1;
    game.flagStatus.SetIntFlag(5, 0);
    // The scenes stay as they are: the field restart a load asks for is counted here instead.
    struct : vesk::ISaveSceneHost {
        void RestartFieldSceneFromLoadedGame() override { ++restarts; }
        int restarts = 0;
    } host;
    vesk::ISaveSceneHost* const programHost = vesk::GetSaveSceneHost();
    EXPECT_NE(programHost, nullptr);  // the start-up's: a load restarts the field scene
    vesk::SetSaveSceneHost(&host);
    ASSERT_TRUE(vesk::LoadSaveSlot(6));  // as the title loads a slot
    for (int i = 0; i < 20 && !vesk::HasLoadedGame(control); ++i) Frames(1);
    vesk::SetSaveSceneHost(programHost);
    EXPECT_EQ(host.restarts, 1);
    EXPECT_TRUE(vesk::IsPlayControllerBusy());  // the loaded game waits for the field
    ASSERT_TRUE(vesk::ApplyLoadedSave(control));
    EXPECT_FALSE(vesk::IsPlayControllerBusy());
    EXPECT_EQ(game.playData.m_Permanent.money, 4321);
    EXPECT_EQ(game.flagStatus.GetIntFlag(5), 77);
    EXPECT_EQ(game.playRun.phaseUpdateMode, vesk::PlayRunState::kPhaseAfterLoad);
    game.playData.m_Permanent.money = money;
    game.flagStatus.SetIntFlag(5, 0);
    // No field start took the loaded game up: the next field starts a new one.
    game.playRun = vesk::PlayRunState{};
    plat::store::SetStoreSetting(kept);
}

// The save menu over the program's frames, driven by a scripted input file on the input layer
// through the sample menu control: down one row, decide, and the game is saved into slot 1.
class MenuHostStub final : public vesk::ISaveLoadMenuHost {
public:
    bool IsMenuOpen(const char* name) override { return std::string(name) == "system_menu"; }
    void CloseMenu(const char* name) override { closed.push_back(name); }
    void SuspendField() override {}
    void ResumeField() override {}
    void OpenWindow(const vesk::SaveLoadWindow& window) override {
        windows.push_back(window.text);
        answer = window.replaceable ? -1 : 0;  // every question answered "yes" at once
    }
    void CloseWindow() override {}
    int32_t GetWindowAnswer() override { return answer; }
    bool IsFadeBlack() override { return false; }
    bool IsFadeDone() override { return true; }
    void FadeIn(float) override {}
    void FadeOut(float) override {}
    void PlaySound(const char*) override {}
    void SetLoadSlotValue(int32_t) override {}
    void RedrawItems() override {}
    std::vector<std::string> closed, windows;
    int32_t answer = -1;
};

TEST_F(ProgramFrames, TheSaveMenuFollowsAScriptedInputFile) {
    test::TempFolder folder;
    const plat::store::StoreSetting kept = plat::store::GetStoreSetting();
    plat::store::StoreSetting setting = kept;
    setting.saveFolder = folder.Join("remote");
    plat::store::SetStoreSetting(setting);
    CResInputCtrl* menuMap = TResListRegistry<CResInputCtrl>::GetGlobalList().FindByHash("MAIN_MENU"_h);
    ASSERT_NE(menuMap, nullptr);
    CInputCtrl* input = GetInputCtrlList().Insert(CInputCtrlList::kTimerAllocatorId, "SAVE_MENU"_h, menuMap);
    ASSERT_NE(input, nullptr);
    input->SetEnabled(true);
    MenuHostStub host;
    vesk::CMenuSaveLoadListView view(host, vesk::GetGameSaveControl(), input);
    ASSERT_TRUE(view.Setup({false, 0, 0}));
    for (int i = 0; i < 100 && view.GetScreenState() != 5; ++i) {
        Frames(1);
        view.Update(kFirstFrameTime);
    }
    ASSERT_EQ(view.GetScreenState(), 5);
    plat::input::ScriptedInput script;
    std::string error;
    ASSERT_TRUE(script.Parse("2 key DOWN down\n3 key DOWN up\n5 key RETURN down\n6 key RETURN up\n", &error)) << error;
    for (uint32_t frame = 1; frame <= 200 && host.windows.back() != "sysmes_save_window_msg_02"; ++frame) {
        script.ApplyUpTo(frame);
        Frames(1);
        view.Update(kFirstFrameTime);
    }
    EXPECT_TRUE(script.IsFinished());
    EXPECT_EQ(view.GetCursor(), 1);
    EXPECT_EQ(host.windows.back(), "sysmes_save_window_msg_02");
    EXPECT_GT(plat::store::RemoteSize("USERDATA01/data.bin"), 0);
    view.Detach();
    EXPECT_TRUE(GetInputCtrlList().Remove("SAVE_MENU"_h));
    plat::store::SetStoreSetting(kept);
}

// Runs the frames until a title waits at its menu; a field started by an earlier test is ended
// for a new title first. The first title's patch notes page is closed as the player would.
const vesk::CSceneTitle* RunToTitleMenu() {
    for (int i = 0; i < 3000; ++i) {
        const auto* title = static_cast<const vesk::CSceneTitle*>(vesk::FindScene("SceneTitle"_h));
        if (title != nullptr && title->m_machine.GetCurrentNumber() == vesk::kTitleMain) return title;
        if (title == nullptr && vesk::FindScene("SceneRpg"_h) != nullptr && !vesk::HasPendingSceneRequests())
            vesk::ReturnToTitleScene();
        if (title != nullptr && title->m_machine.GetCurrentNumber() == vesk::kTitleShowReleaseNotes)
            vesk::CloseMenuScreen("general_window"_h);
        if (!RunFrame(kFirstFrameTime)) return nullptr;
    }
    return nullptr;
}

// The start-up made the main scene; the frames work off its start, wait for its data and then
// start the title on top of it, and both are stepped from then on.
TEST_F(ProgramFrames, TheBootRunsThroughTheMainSceneIntoTheTitle) {
    vesk::CSceneManager* scenes = vesk::GetSceneManager();
    ASSERT_NE(scenes, nullptr);
    for (int i = 0; i < 600 && vesk::FindScene("SceneTitle"_h) == nullptr; ++i) {
        // A field an earlier test started goes back to a title.
        if (vesk::FindScene("SceneRpg"_h) != nullptr && !vesk::HasPendingSceneRequests()) vesk::ReturnToTitleScene();
        Frames(1);
    }
    Frames(1);
    const vesk::CScene* main = vesk::FindScene("SceneMain"_h);
    const vesk::CScene* title = vesk::FindScene("SceneTitle"_h);
    ASSERT_NE(main, nullptr);
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(main->m_ready && main->m_active);
    EXPECT_TRUE(title->m_started && title->m_ready);
    EXPECT_EQ(title->m_pParent, main);
    EXPECT_EQ(scenes->m_current.nameHash, "SceneTitle"_h);
    // The main scene waited for the common script modules and the sound banks it asked for.
    const CCommonModuleLua* modules = GetCommonModuleLua();
    ASSERT_NE(modules, nullptr);
    ASSERT_EQ(modules->GetModuleCount(), 1u);
    EXPECT_TRUE(modules->GetModule(0)->IsLoaded());
    const vesk::CGameSoundManager* sound = vesk::GetGameSoundManager();
    ASSERT_NE(sound, nullptr);
    for (const char* bank : vesk::kBootSoundBanks) EXPECT_TRUE(sound->IsSoundBankLoaded(bank)) << bank;
    // The resident menu of the menu table runs before the title starts.
    const varo::CMenuObject* resident = varo::GetMenuObject("rpg_info_window"_h);
    ASSERT_NE(resident, nullptr);
    EXPECT_TRUE(resident->IsRunning());

    // The first title's start-up states (save check, logos, the notice that closes itself, the
    // patch notes, closed by the decide key) end at the title menu; a new game chosen there with
    // the keys ends the title and starts the field on the main scene.
    vesk::SetMenuInputLock(false);
    auto press = [](uint32_t key) {
        plat::input::SetKeyDown(key, true);
        Frames(1);
        plat::input::SetKeyDown(key, false);
        Frames(1);
    };
    const auto* machine = &static_cast<const vesk::CSceneTitle*>(title)->m_machine;
    for (int i = 0; i < 3000 && machine->GetCurrentNumber() != vesk::kTitleMain; ++i) {
        if (machine->GetCurrentNumber() == vesk::kTitleShowReleaseNotes) {
            const varo::CMenuObject* notes = varo::GetMenuObject("general_window"_h);
            if (notes != nullptr && notes->CanAcceptCommand()) press(0x0D);
        }
        Frames(1);
    }
    ASSERT_EQ(machine->GetCurrentNumber(), vesk::kTitleMain);
    // The start-up's system requests (the main scene's read, the title's check and any rewrite)
    // are all done, none left failed.
    EXPECT_FALSE(vesk::IsPlayControllerBusy());
    EXPECT_EQ(vesk::GetPlayController().error, 0);
    const auto* scene = static_cast<const vesk::CSceneTitle*>(title);
    const varo::CMenuObject* window = varo::GetMenuObject(scene->m_menuWindowId);
    ASSERT_NE(window, nullptr);
    for (int i = 0; i < 600 && !window->CanAcceptFocus(); ++i) Frames(1);
    const varo::CMenuLayerObject* items = window->FindLayerInstance(scene->m_menuLayout, 0);
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->m_cursor, 0u);
    press(0x28);  // down: the second item
    EXPECT_EQ(items->m_cursor, 1u);
    press(0x26);  // up: back on the new game
    EXPECT_EQ(items->m_cursor, 0u);
    press(0x26);  // up again: a fresh press wraps to the last item, and down comes back
    EXPECT_EQ(items->m_cursor, static_cast<uint32_t>(items->m_focusCount - 1));
    press(0x28);
    EXPECT_EQ(items->m_cursor, 0u);
    press(0x0D);  // the title menu's script takes the new game; the title fades out and ends
    for (int i = 0; i < 600 && vesk::FindScene("SceneRpg"_h) == nullptr; ++i) Frames(1);
    Frames(1);
    EXPECT_EQ(vesk::FindScene("SceneTitle"_h), nullptr);
    ASSERT_NE(vesk::FindScene("SceneRpg"_h), nullptr);
    EXPECT_EQ(vesk::FindScene("SceneRpg"_h)->m_pParent, main);
}

// The field's states over the program's frames: each frame's state, each state once, until free
// movement or a hand-over state (at most `limit` frames); the character builder's part, building
// the party's field objects, is done by hand every frame.
std::vector<uint8_t> RunFieldStates(vesk::CSceneRpg& field, int limit = 600) {
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CRpgStateMachine& machine = field.GetMachine();
    std::vector<uint8_t> seen{machine.GetCurrentNumber()};
    for (int i = 0; i < limit; ++i) {
        for (const vesk::PartyMemberWork& work : vesk::GetGameDataContainer()->partyStatus.work.members) {
            vesk::MapObject* object = world->GetMapObjects().FindMapObjectByHandle(work.words[vesk::kMemberObjectHandle]);
            if (object != nullptr && object->loadState != vesk::kMapObjectLoadReady) object->loadState = vesk::kMapObjectLoadReady;
        }
        if (!RunFrame(kFirstFrameTime)) break;
        const uint8_t state = machine.GetCurrentNumber();
        if (state != seen.back()) seen.push_back(state);
        // A new game's first phase asks for the jump to its map: free movement with a request
        // waiting goes on into the jump.
        if (state == vesk::kFieldStateMoveMain && !vesk::GetScnStateTrg().IsSceneChangePending()) break;
    }
    return seen;
}

// Free movement in the booted field: each frame the target step picks the monument in front of
// the controlled member and shows its talk icon; the act key on the field's control acts on it,
// which fires the sample data's common monument trigger (and so counts the monument's use).
// The field scene the program runs: when none runs yet, the boot is taken through the title into
// a new game. Null when it does not come.
vesk::CSceneRpg* EnterField() {
    auto frames = [](int count) {
        for (int i = 0; i < count; ++i) {
            if (!RunFrame(kFirstFrameTime)) return false;
        }
        return true;
    };
    if (vesk::FindScene("SceneRpg"_h) == nullptr) {
        for (int i = 0; i < 600 && vesk::FindScene("SceneTitle"_h) == nullptr; ++i) frames(1);
        frames(1);
        auto* title = static_cast<vesk::CSceneTitle*>(vesk::FindScene("SceneTitle"_h));
        if (title == nullptr) return nullptr;
        for (int i = 0; i < 3000 && title->m_machine.GetCurrentNumber() != vesk::kTitleMain; ++i) {
            if (title->m_machine.GetCurrentNumber() == vesk::kTitleShowReleaseNotes) {
                vesk::CloseMenuScreen("general_window"_h);
            }
            frames(1);
        }
        if (!vesk::PropertyValues::Put("TitleNextState"_h, 0, ParamValue::Int(vesk::kTitleGameStart))) return nullptr;
        for (int i = 0; i < 600 && vesk::FindScene("SceneRpg"_h) == nullptr; ++i) frames(1);
    }
    // The field is ready once its start-up loads are in; its first state is built in the frame
    // after.
    for (int i = 0; i < 600 && vesk::FindScene("SceneRpg"_h) != nullptr && !vesk::FindScene("SceneRpg"_h)->m_ready; ++i)
        frames(1);
    frames(1);
    auto* field = static_cast<vesk::CSceneRpg*>(vesk::FindScene("SceneRpg"_h));
    // A field that has just started runs its start into free movement first.
    if (field != nullptr) RunFieldStates(*field);
    return field;
}

// The field's control ("RPG_CTRL" of the sample input file), which the field's start put in place
// enabled; null without it.
CInputCtrl* FieldControl() {
    CInputCtrl* control = GetInputCtrlList().Find("RPG_CTRL"_h);
    return control != nullptr && control->IsEnabled() ? control : nullptr;
}

// The field started again and run until it rests in free movement, as the next test finds it.
void SettleField(vesk::CSceneRpg& field) {
    vesk::FieldStateContext context = vesk::CRpgStateMachine::MakeStepContext(&field, nullptr, 0.0f);
    context.nextState = vesk::kFieldStateInit;
    field.GetMachine().Change(context);
    RunFieldStates(field);
}

TEST_F(ProgramFrames, FreeMovementPicksTheTargetInFrontShowsItsIconAndActsOnIt) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::GameDataRoot* root = vesk::GetGameDataRoot();
    ASSERT_NE(root, nullptr);
    const auto* triggers = root->GetTable<vesk::GDSTriggerConfig>(vesk::GameDataSlot::CommonTriggerConfig);
    ASSERT_NE(triggers, nullptr);
    ASSERT_TRUE(triggers->IsLoaded());
    // The program's own world, which the game systems made at start-up.
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    ASSERT_TRUE(world->GetGeneralTriggerRunner().IsEnabled());
    vesk::MAP_OBJECT_DESC info;
    info.name = "party_leader";
    const uint32_t leader = world->GetMapObjects().CreateMapObject(info);
    world->GetFieldPartySlot(0).objectHandle = leader;
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    data->playData.m_controlledCharaIndex = 0;
    data->playData.m_Permanent.m_MonuCnt = 0;
    ASSERT_NE(world->GetMapObjects().GetTables(), nullptr);
    vesk::MonuInfo& monument = world->GetMapObjects().GetTables()->monuments.records[0];
    monument.objectHandle = 1;
    monument.id = 555;
    monument.position = TVector3(0.0f, 0.0f, 1.0f);
    ASSERT_TRUE(vesk::OpenMenuScreen("talk_icon"_h, 0));
    ASSERT_NE(FieldControl(), nullptr);

    vesk::CRpgStateMachine& machine = field->GetMachine();
    vesk::FieldStateContext context = vesk::CRpgStateMachine::MakeStepContext(field, nullptr, 0.0f);
    context.nextState = vesk::kFieldStateMoveMain;
    machine.Change(context);
    Frames(2);
    vesk::CRpgTargetManager& targets = world->GetTargetManager();
    ASSERT_NE(targets.GetCurrentTarget(), nullptr);
    EXPECT_EQ(targets.GetCurrentTarget()->GetTargetKind(), vesk::kTargetKindMonu);
    ASSERT_NE(vesk::GetTalkIconMenu(), nullptr);
    EXPECT_NE(vesk::GetTalkIconMenu()->FindIcon(555, vesk::kTalkIconAtPlayer), nullptr);
    EXPECT_EQ(data->playData.m_Permanent.m_MonuCnt, 0);
    plat::input::SetKeyDown(0x0D, true);
    Frames(1);
    plat::input::SetKeyDown(0x0D, false);
    Frames(1);
    EXPECT_EQ(data->playData.m_Permanent.m_MonuCnt, 1);
    // The lock key (L) locks the control: the act key then does nothing, the icon still shows.
    auto press = [](uint8_t key) {
        plat::input::SetKeyDown(key, true);
        Frames(1);
        plat::input::SetKeyDown(key, false);
        Frames(1);
    };
    press(0x4C);
    EXPECT_EQ(vesk::GetPlayerControl().lock, 1);
    press(0x0D);
    EXPECT_EQ(data->playData.m_Permanent.m_MonuCnt, 1);
    EXPECT_NE(vesk::GetTalkIconMenu()->FindIcon(555, vesk::kTalkIconAtPlayer), nullptr);
    press(0x4C);
    EXPECT_EQ(vesk::GetPlayerControl().lock, 0);
    // Facing away, nothing is current.
    vesk::MapObject& body = *world->GetMapObjects().FindMapObjectByHandle(leader);
    body.rotation.y = 3.14159265f;
    Frames(1);
    // (A party member following behind may be in front now; the monument is not.)
    EXPECT_TRUE(targets.GetCurrentTarget() == nullptr ||
                targets.GetCurrentTarget()->GetTargetKind() != vesk::kTargetKindMonu);
    // A surface the leader touches is entered; once no longer touched it lingers half a second
    // in the one-place step and is then let go.
    body.charaSize.valid = 1;
    body.contacts.count = 1;
    body.contacts.ids[0] = 77;
    Frames(2);
    const vesk::CheckAreaEnteredSet& entered = world->GetCheckAreas().GetEntered();
    EXPECT_EQ(entered.count, 1u);
    EXPECT_EQ(entered.slots[0].id, 77u);
    body.contacts.count = 0;
    int frames = 0;
    while (entered.count != 0 && frames < 300) {
        Frames(1);
        ++frames;
    }
    EXPECT_EQ(entered.count, 0u);
    EXPECT_GE(frames, 20);  // about 0.5 s of 1/60 s frames

    vesk::CloseMenuScreen("talk_icon"_h);
    world->GetMapObjects().DeleteMapObject(leader);
    world->GetFieldPartySlot(0) = vesk::FieldPartySlot{};
    monument = vesk::MonuInfo{};
    SettleField(*field);
}

// The title's agreement state opens the agreement menu: its layer asks for the layout model the
// menu data names, the frames set the model up, the layer builds its parts from it (a text per
// text node, the agree button's area from the collision setting) and opens, and the agreement
// view on the model learns its layer and sets itself up on it, with its lines from the menu's
// text file. Closing the menu ends the state with the agreement recorded.
TEST_F(ProgramFrames, TheTitleAgreementMenuLoadsItsLayoutAndSetsUpItsView) {
    const vesk::CSceneTitle* title = RunToTitleMenu();
    ASSERT_NE(title, nullptr);
    // A screen that ends while its text file is still on its way ends that load, so nothing is
    // delivered into it once it has gone (it ends before its layers ask for their layout model).
    vesk::CMenuController* menus = vesk::GetMenuController();
    CResLoadManager* loads = CResLoadManager::GetCurrent();
    ASSERT_NE(menus, nullptr);
    ASSERT_NE(loads, nullptr);
    ASSERT_TRUE(menus->OpenScreen("end_user_license_menu"_h, 0));
    EXPECT_NE(loads->Find("end_user_license_menu"_h), nullptr);  // asked for with the screen
    ASSERT_TRUE(menus->CloseScreen("end_user_license_menu"_h));
    EXPECT_EQ(loads->Find("end_user_license_menu"_h), nullptr);
    Frames(5);  // the closed screen's object goes; a stray delivery would reach freed memory
    EXPECT_EQ(menus->GetMenuText("end_user_license_menu"_h, "main_text_en"_h, 0), nullptr);
    ASSERT_EQ(RunToTitleMenu(), title);

    ASSERT_TRUE(vesk::PropertyValues::Put("TitleNextState"_h, 0, ParamValue::Int(vesk::kTitleEndUserLicense)));
    for (int i = 0; i < 300 && title->m_machine.GetCurrentNumber() != vesk::kTitleEndUserLicense; ++i) Frames(1);
    ASSERT_EQ(title->m_machine.GetCurrentNumber(), vesk::kTitleEndUserLicense);
    CMenuLayerObject* layer = nullptr;
    vesk::CMenuEulaView* view = nullptr;
    for (int i = 0; i < 600 && (view == nullptr || view->m_isSetup != 1 || !layer->IsOpened()); ++i) {
        Frames(1);
        CMenuObject* menu = GetMenuObject("end_user_license_menu"_h);
        layer = menu != nullptr ? menu->FindLayerObject("end_user_license"_h, 0) : nullptr;
        CObject* model = layer != nullptr ? layer->GetModelObject() : nullptr;
        view = model != nullptr ? static_cast<vesk::CMenuEulaView*>(model->FindProperty("CMenuEulaView"_h)) : nullptr;
    }
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->m_isSetup, 1);
    EXPECT_FALSE(layer->IsLoading());
    EXPECT_FALSE(layer->IsSetupPending());
    EXPECT_TRUE(layer->IsOpened());
    EXPECT_TRUE(layer->IsShown());
    EXPECT_TRUE(layer->IsDrawn());
    EXPECT_EQ(view->m_menuObjName, "end_user_license_menu"_h);
    EXPECT_EQ(view->m_menuLayerName, "end_user_license"_h);
    EXPECT_EQ(view->FindLayer(), layer);
    EXPECT_EQ(view->m_fScissorRectW, 640.0f);  // the scissor area node's extent
    EXPECT_EQ(view->m_fScissorRectH, 400.0f);
    // Two text nodes, sorted by name hash; the message text is the view's template.
    ASSERT_EQ(layer->m_textCount, 2u);
    EXPECT_LT(layer->m_texts[0].nameHash, layer->m_texts[1].nameHash);
    const MENU_LAYER_TEXT* message = FindMenuLayerText(*layer, "_text_mess"_h);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(FindMenuText(*layer, "_text_mess"_h, 0), message->text);
    const CMenuTextObject* text = GetMenuText(message->text);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->boxHeight, 400.0f);
    EXPECT_EQ(text->style.fontId, "inventory_category_font"_h);  // the model has no text setting
    ASSERT_EQ(layer->m_areaCount, 1u);
    EXPECT_EQ(layer->m_areas[0].nameHash, "_col_agree"_h);
    EXPECT_EQ(layer->m_areas[0].focusPos, 0);
    EXPECT_EQ(layer->m_areas[0].priority, 1);
    EXPECT_EQ(layer->m_areas[0].isCommand, 1);

    // The agreement's lines come from the menu's text file in the current language, read with the
    // screen: the entries joined, one line per "\n" pair, a line running on across entries.
    IMenuController* controller = GetCurrentMenuController();
    ASSERT_NE(controller, nullptr);
    const char* first = controller->GetMenuText("end_user_license_menu"_h, "main_text_en"_h, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first, "By choosing Agree you accept ");
    EXPECT_EQ(controller->GetMenuText("end_user_license_menu"_h, "main_text_en"_h, 7), nullptr);
    EXPECT_EQ(controller->GetMenuText("title_menu_win"_h, "main_text_en"_h, 0), nullptr);
    ASSERT_EQ(view->GetLineCount(), 6u);
    const vesk::EULA_LINE& line = view->GetLines()[2];
    EXPECT_EQ(std::string(view->GetText() + line.offset, line.length),
              "By choosing Agree you accept these sample terms.");
    const CMenuTextObject* shown = GetMenuText(line.text);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(std::string(shown->text, shown->textLength), "By choosing Agree you accept these sample terms.");
    EXPECT_EQ(shown->style.fontId, text->style.fontId);  // the template's settings

    vesk::CloseMenuScreen("end_user_license_menu"_h);
    for (int i = 0; i < 300 && title->m_machine.GetCurrentNumber() == vesk::kTitleEndUserLicense; ++i) Frames(1);
    EXPECT_EQ(title->m_machine.GetCurrentNumber(), vesk::kTitleSaveMessage);
    EXPECT_EQ(title->m_agreementAccepted, 1);
    EXPECT_EQ(GetMenuObject("end_user_license_menu"_h), nullptr);
    EXPECT_EQ(controller->GetMenuText("end_user_license_menu"_h, "main_text_en"_h, 1), nullptr);
    EXPECT_NE(RunToTitleMenu(), nullptr);
}

// A save chosen in the title's load menu is read through the store; the title then ends and the
// field starts on the main scene, with the loaded game waiting for it.
TEST_F(ProgramFrames, ASaveLoadedFromTheTitleStartsTheField) {
    const vesk::CSceneTitle* title = RunToTitleMenu();
    ASSERT_NE(title, nullptr);
    vesk::GameSaveControl& control = vesk::GetGameSaveControl();
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    ASSERT_NE(data, nullptr);
    data->playData.m_Permanent.m_MonuCnt = 42;  // what the save carries
    ASSERT_TRUE(vesk::SaveGame(control, 7, 0, false, nullptr));
    for (int i = 0; i < 20 && vesk::IsAnySaveSlotBusy(control); ++i) Frames(1);
    ASSERT_GT(plat::store::RemoteSize("USERDATA07/data.bin"), 0);
    data->playData.m_Permanent.m_MonuCnt = 0;
    ASSERT_TRUE(vesk::PropertyValues::Put("TitleNextState"_h, 0, ParamValue::Int(vesk::kTitleLoadMenu)));
    for (int i = 0; i < 300 && title->m_machine.GetCurrentNumber() != vesk::kTitleLoadMenu; ++i) Frames(1);
    ASSERT_EQ(title->m_machine.GetCurrentNumber(), vesk::kTitleLoadMenu);
    // The load menu's script names the slot and closes its menu.
    ASSERT_TRUE(vesk::PropertyValues::Put("SaveLoadMenu_LoadSlot"_h, 0, ParamValue::Int(7)));
    vesk::CloseMenuScreen("save_load_menu"_h);
    for (int i = 0; i < 300 && vesk::FindScene("SceneRpg"_h) == nullptr; ++i) Frames(1);
    Frames(1);
    EXPECT_EQ(vesk::FindScene("SceneTitle"_h), nullptr);
    const vesk::CScene* field = vesk::FindScene("SceneRpg"_h);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->m_pParent, vesk::FindScene("SceneMain"_h));
    // The loaded game waits in the save flow until the field is ready: the field takes it up
    // then, freeing the slot.
    for (int i = 0; i < 600 && !field->m_ready; ++i) Frames(1);
    EXPECT_TRUE(field->m_ready);
    EXPECT_FALSE(vesk::HasLoadedGame(control));
    EXPECT_EQ(data->playData.m_Permanent.m_MonuCnt, 42);
    vesk::GetGameDataContainer()->playRun = vesk::PlayRunState{};
    // Back to a title at its menu, as the other tests find the program.
    EXPECT_NE(RunToTitleMenu(), nullptr);
}

// The field's map key in free movement: a short press opens the map on its release; held past the
// main menu screen's threshold it opens at once (the teleport map once that is released), and the
// release that follows opens nothing; the menu key opens the main menu's top page.
TEST_F(ProgramFrames, TheMapKeyOpensTheMapOnItsReleaseOrAtOnceWhenHeld) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnStateTrg& trigger = vesk::GetScnStateTrg();
    trigger.ResetSceneRequests();
    vesk::CRpgStateMachine& machine = field->GetMachine();
    vesk::FieldStateContext context = vesk::CRpgStateMachine::MakeStepContext(field, nullptr, 0.0f);
    context.nextState = vesk::kFieldStateMoveMain;
    machine.Change(context);
    Frames(3);
    ASSERT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMoveMain);
    ASSERT_EQ(trigger.m_menu.state, vesk::kRequestNone);
    constexpr uint8_t kMapKey = 0x4D;
    // Each request is taken back before the next frame would serve it with the menu state.
    auto take = [&trigger] {
        const vesk::MenuRequest request = trigger.m_menu;
        trigger.m_menu = vesk::MenuRequest{};
        return request;
    };

    plat::input::SetKeyDown(kMapKey, true);
    Frames(3);
    EXPECT_EQ(trigger.m_menu.state, vesk::kRequestNone);
    plat::input::SetKeyDown(kMapKey, false);
    Frames(1);
    vesk::MenuRequest request = take();
    EXPECT_EQ(request.state, vesk::kRequestWaiting);
    EXPECT_EQ(request.words[0], "main_menu"_h);
    EXPECT_EQ(request.words[1], "map_main"_h);
    EXPECT_EQ(request.words[2], "map_title"_h);
    EXPECT_EQ(request.words[4], 1u);
    EXPECT_EQ(request.option, 1);

    const uint32_t released = "teleport_map_release"_h;
    vesk::SetGlobalBitFlag(&released, 1);
    plat::input::SetKeyDown(kMapKey, true);
    int frames = 0;
    while (trigger.m_menu.state == vesk::kRequestNone && frames < 120) {
        Frames(1);
        ++frames;
    }
    request = take();
    EXPECT_GE(frames, 25);  // about 0.5 s of 1/60 s frames
    EXPECT_LE(frames, 40);
    EXPECT_EQ(request.words[1], "map_telespot"_h);
    plat::input::SetKeyDown(kMapKey, false);
    Frames(2);
    EXPECT_EQ(trigger.m_menu.state, vesk::kRequestNone);

    plat::input::SetKeyDown(0x49, true);
    Frames(1);
    plat::input::SetKeyDown(0x49, false);
    request = take();
    EXPECT_EQ(request.words[0], "main_menu"_h);
    EXPECT_EQ(request.words[1], "main_top"_h);
    EXPECT_EQ(request.words[2], "main_bg"_h);
    EXPECT_EQ(request.words[6], 1u);

    vesk::SetGlobalBitFlag(&released, 0);
    context.nextState = vesk::kFieldStateInit;
    machine.Change(context);
    Frames(1);
}

// The map entry of free movement autosaves when it is asked for, once; an autosave that fails is
// told once on the general window after it has ended.
TEST_F(ProgramFrames, FreeMovementsMapEntryAutosavesOnceAndTellsAFailedSave) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::GameSaveControl& save = vesk::GetGameSaveControl();
    vesk::GetScnStateTrg().ResetSceneRequests();
    plat::store::RemoteDelete("AUTOSAVE/data.bin");
    vesk::CRpgStateMachine& machine = field->GetMachine();
    vesk::FieldStateContext context = vesk::CRpgStateMachine::MakeStepContext(field, nullptr, 0.0f);
    auto enterFreeMovement = [&] {
        context.nextState = vesk::kFieldStateInit;
        machine.Change(context);
        context.nextState = vesk::kFieldStateMoveMain;
        machine.Change(context);
    };
    auto finishSave = [&save] {
        for (int i = 0; i < 120 && vesk::IsAnySaveSlotBusy(save); ++i) Frames(1);
    };
    world->GetSceneState().autosaveMark = 1;
    enterFreeMovement();
    EXPECT_TRUE(vesk::IsAutoSaveInFlight(save));
    EXPECT_EQ(world->GetSceneState().autosaveMark, 0);
    finishSave();
    EXPECT_GT(plat::store::RemoteSize("AUTOSAVE/data.bin"), 0);
    vesk::InfoQueue& general = world->GetInfoQueue(vesk::kInfoQueueGeneralWindow);
    Frames(2);
    EXPECT_EQ(vesk::GetWaitingInfoMessageCount(general), 0u);
    EXPECT_FALSE(vesk::IsGeneralWindowBusy(*world));
    // Nothing asked: no save.
    enterFreeMovement();
    EXPECT_FALSE(vesk::IsAnySaveSlotBusy(save));

    plat::store::RemoteFaults faults;
    faults.failCompletions = 100;
    plat::store::SetRemoteFaults(faults);
    world->GetSceneState().autosaveMark = 1;
    enterFreeMovement();
    ASSERT_TRUE(vesk::IsAutoSaveInFlight(save));
    finishSave();
    plat::store::SetRemoteFaults(plat::store::RemoteFaults{});
    EXPECT_NE(save.lastFailure, 0);
    Frames(2);
    EXPECT_TRUE(vesk::IsGeneralWindowBusy(*world) || vesk::GetWaitingInfoMessageCount(general) == 1u);
    vesk::ClearAllInfoQueues(*world);
    vesk::ClearLastSaveFailure(save);
    Frames(2);
    EXPECT_FALSE(vesk::IsGeneralWindowBusy(*world));  // told once

    context.nextState = vesk::kFieldStateInit;
    machine.Change(context);
    Frames(1);
}

// A random dungeon floor in the program's field: free movement grows the danger gauge with the
// frames and the compass key switches the compass; the event state flies the special box's orbs,
// counting the floor's momodama down.
TEST_F(ProgramFrames, AFloorGrowsItsGaugeTakesTheCompassKeyAndFliesTheOrbsInTheEventState) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    auto* env = vesk::GetGameDataRoot()->GetTable<vesk::GDSRandomDungeonEnvConfig>(
        vesk::GameDataSlot::RandomDungeonEnvConfig);
    ASSERT_FALSE(env->IsLoaded());  // the sample data has no dungeon tables: one second per percent
    env->m_valueSlots[0] = 1.0f;
    env->MarkLoaded(nullptr, 0);
    const float entry[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    ASSERT_TRUE(vesk::EnterRandomDungeon("town"_h, entry));
    vesk::RandomDungeonFloor* floor = vesk::GetRandomDungeonFloor();
    ASSERT_NE(floor, nullptr);
    vesk::GetRandomDungeonState().dungeonId = "rd_sample"_h;
    floor->floorNumber = 2;
    floor->lastFloor = 9;
    ASSERT_NE(FieldControl(), nullptr);

    vesk::CRpgStateMachine& machine = field->GetMachine();
    vesk::FieldStateContext context = vesk::CRpgStateMachine::MakeStepContext(field, nullptr, 0.0f);
    context.nextState = vesk::kFieldStateMoveMain;
    machine.Change(context);
    ASSERT_TRUE(vesk::OpenRandomDungeonMenu());
    Frames(30);
    EXPECT_GT(floor->dangerGauge, 0.2f);  // about half a second of frames
    EXPECT_LT(floor->dangerGauge, 1.0f);
    EXPECT_EQ(floor->compassOn, 0);
    // The floor's step hands its values to the heads-up screen the menu controller made.
    const vesk::CMenuRandomDungeon* hud = vesk::GetRandomDungeonMenu();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->GetValues().floor.value, 2);
    EXPECT_EQ(hud->GetValues().dangerLevel.value, floor->dangerLevel);
    EXPECT_EQ(hud->GetValues().gaugeTenths.value, static_cast<int16_t>(std::floor(floor->dangerGauge * 10.0f)));
    plat::input::SetKeyDown(0x43, true);
    Frames(1);
    plat::input::SetKeyDown(0x43, false);
    Frames(1);
    EXPECT_EQ(floor->compassOn, 1);

    vesk::TBoxTable& boxes = world->GetMapObjects().GetTables()->tboxes;
    const uint32_t savedCount = boxes.count;
    if (boxes.count == 0) boxes.count = 1;
    vesk::TBoxInfo& box = boxes.At(0);
    const vesk::TBoxInfo saved = box;
    box.id = "orb_box"_h;
    floor->momodama = 50;
    floor->tboxEffect.Init();
    const uint32_t id = vesk::RunAllOrbTBoxEvent("orb_box"_h);
    ASSERT_NE(id, 0u);
    context.nextState = vesk::kFieldStateEvent;
    machine.Change(context);
    Frames(20);
    ASSERT_NE(floor->tboxEffect.GetEffect(id), nullptr);
    EXPECT_GT(floor->tboxEffect.GetEffect(id)->elapsed, 0.0f);  // the event state leaves when no event runs
    EXPECT_LT(floor->momodama, 50);

    vesk::StopAllOrbTBoxEvent(id);
    box = saved;
    boxes.count = savedCount;
    vesk::CloseMenuScreen(vesk::kRandomDungeonMenuName);
    vesk::InitRandomDungeonManager();
    env->m_valueSlots[0] = 0.0f;
    env->ClearLoaded();
    SettleField(*field);
}

// A phase update that is due counts as a pending scene change even without a request.
// A screen effect whose uniform values change every frame: each draw context starts its own
// uniform block pool anew every frame, so the pool serves it from the same few buffers and the
// heap stays flat.
TEST_F(ProgramFrames, AScreenEffectChangingEveryFrameReusesItsUniformBlocks) {
    ASSERT_NE(EnterField(), nullptr);
    CScreenEffectController* effects = GetScreenEffectController();
    ASSERT_NE(effects, nullptr);
    RequestEffectCapture(effects);
    StartSnnEffect(effects, 3600.0f, 1.0f, 1.0f, 8, 8, 0);
    Frames(100);
    const size_t warm = HeapInUse();
    Frames(1000);
    const size_t later = HeapInUse();
    EXPECT_LT(later, warm + 64 * 1024) << "grew by " << (later - warm) << " bytes over 1000 frames";
    ResetScreenEffects(effects);
    Frames(1);
}

TEST_F(ProgramFrames, ADuePhaseUpdateIsAPendingSceneChange) {
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    ASSERT_NE(data, nullptr);
    vesk::CScnStateTrg& trigger = vesk::GetScnStateTrg();
    const uint32_t next = data->phaseStatus.GetNextPhaseNumber();
    data->phaseStatus.SetNextPhaseNumber(data->phaseStatus.GetCurrentPhaseNumber());
    EXPECT_FALSE(trigger.IsSceneChangePending());
    data->phaseStatus.SetNextPhaseNumber(data->phaseStatus.GetCurrentPhaseNumber() + 10000);
    EXPECT_TRUE(trigger.IsSceneChangePending());
    data->phaseStatus.SetNextPhaseNumber(next);
}

TEST_F(ProgramFrames, HeapUseStaysFlatOverThousandsOfFrames) {
    Frames(300);
    const size_t warm = HeapInUse();
    Frames(3000);
    const size_t later = HeapInUse();
    EXPECT_LT(later, warm + 64 * 1024) << "grew by " << (later - warm) << " bytes over 3000 frames";
}

// The sample map loaded as the field scene loads a map: the start-up installed the map
// controllers; an "ActiveScnMap" entry for the sample map's id on the map area is stepped by the
// frames from the map table's record to a built map whose object is the record's model, loaded.
TEST_F(ProgramFrames, TheSampleMapLoadsThroughTheFrames) {
    // A field an earlier test started holds the sample map its new game jumped to; its end
    // releases it, so that the map made here is the only one.
    LeaveField();
    IMapController* maps = GetMapController();
    ASSERT_NE(maps, nullptr);
    ASSERT_NE(GetMapActorController(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::MapTables& tables = world->GetMapTables();
    const uint32_t worldMap = tables.activeMap;
    // The field makes maps once the start-up's data groups have loaded the map table.
    vesk::GameDataRoot* root = vesk::GetGameDataRoot();
    ASSERT_NE(root, nullptr);
    auto mapTable = [root] { return root->GetTable<vesk::GDSMapConfig>(vesk::GameDataSlot::MapConfig); };
    for (int i = 0; i < 600 && (mapTable() == nullptr || !mapTable()->IsLoaded()); ++i) Frames(1);
    ASSERT_NE(mapTable(), nullptr);
    auto windTable = [root] { return root->GetTable<vesk::GDSWindConfig>(vesk::GameDataSlot::WindDataConfig); };
    for (int i = 0; i < 600 && (windTable() == nullptr || !windTable()->IsLoaded()); ++i) Frames(1);
    MapCreateInfo info;
    info.name = "ActiveScnMap";
    info.dataId = "sample_map"_h;
    uint32_t index = kInvalidMapIndex;
    ASSERT_TRUE(maps->CreateMap(19, &index, info));
    tables.activeMap = index;
    maps->SetCurrentMap(index);
    for (int i = 0; i < 600 && maps->IsMapLoading(index); ++i) Frames(1);
    const vesk::MapEntry& entry = tables.entries[index];
    EXPECT_EQ(entry.state, vesk::kMapStateCreated);
    EXPECT_EQ(entry.kind, vesk::kMapKindArranged);
    EXPECT_EQ(entry.ready, 1u);
    CObject* object = maps->GetMapObject(index);
    ASSERT_NE(object, nullptr);
    EXPECT_STREQ(object->GetName(), "ActiveScnMap");
    gmdCObjModel* model = GetObjectModel(object);
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->GetSkeleton(), nullptr);
    EXPECT_TRUE(model->GetSkeleton()->IsLoaded());
    // The map's winds joined the wind list as it was shown (key = the setting's index).
    const vesk::CMapWindManager::SETTING_WIND_INFO* wind = vesk::CMapWindManager::FindWind(0);
    ASSERT_NE(wind, nullptr);
    EXPECT_EQ(wind->kind, 1u);
    EXPECT_EQ(wind->flags, 3u);
    EXPECT_FLOAT_EQ(wind->strength, 2.0f);
    EXPECT_FLOAT_EQ(wind->gustAmplitude, 0.25f);
    EXPECT_FLOAT_EQ(wind->direction[0], 1.0f);
    EXPECT_FLOAT_EQ(wind->position[2], 2.0f);
    EXPECT_FLOAT_EQ(wind->rangeMeasure, 4.0f);
    EXPECT_LT(wind->life, 0.0f);

    // The map is cut into blocks: its arrangement read the node tree, registered the global and
    // the first block's light under the map's id and read the blocks' floors from their files.
    vesk::CMapArrangementParam* arrangement = vesk::FindArrangementParam(object);
    ASSERT_NE(arrangement, nullptr);
    ASSERT_TRUE(arrangement->IsReady());
    EXPECT_EQ(entry.handler, arrangement);
    EXPECT_FLOAT_EQ(arrangement->m_radiusToBuild, 30.0f);  // from the object file
    ASSERT_EQ(arrangement->GetBlockCount(), 2u);
    EXPECT_EQ(arrangement->GetShapeCount(), 2u);
    vesk::ArrangementBlock* near = arrangement->FindBlock("bk00_sample_map"_h);
    vesk::ArrangementBlock* far = arrangement->FindBlock("bk01_sample_map"_h);
    ASSERT_NE(near, nullptr);
    ASSERT_NE(far, nullptr);
    EXPECT_EQ(near->floor, 2);
    EXPECT_EQ(far->floor, 3);
    CLightManager* lights = GetLightManager();
    ASSERT_NE(lights, nullptr);
    const uint16_t global = arrangement->GetGlobalLight().slot;
    ASSERT_NE(global, 0xFFFF);
    EXPECT_TRUE(lights->IsPersistent(global));
    EXPECT_EQ(lights->GetLightKey(global), static_cast<int32_t>("sample_map"_h));
    ASSERT_NE(near->light.slot, 0xFFFF);
    EXPECT_EQ(far->light.slot, 0xFFFF);
    // Its layout data is the current map's, registered under the map's id; the hide points go
    // to it with its first block's id.
    ASSERT_NE(arrangement->GetLayoutSet(), nullptr);
    EXPECT_EQ(vesk::GetCurrentMapLayoutData(), arrangement->GetLayoutSet());
    EXPECT_EQ(vesk::FindMapLayoutSet("sample_map"_h), arrangement->GetLayoutSet());
    EXPECT_TRUE(vesk::SendMapHidePointsForMap(index));

    // The field's frame message with the player at the origin loads the near block (a box
    // shape around it) and leaves the far one (a cylinder 200 units away); the block map then
    // builds its model as a child map, lit by the block's own light.
    auto actorController = GetMapActorController();
    int32_t actor = -1;
    ASSERT_TRUE(actorController->AddActor(&actor, 0x1));
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    actorController->SetActorPosition(actor, origin, nullptr);
    const varo::TVector3 reference(0.0f, 0.0f, 0.0f);
    vesk::SendFieldFrameMapMessage(&reference, reference, nullptr);
    ASSERT_NE(near->slot, kInvalidMapIndex);
    EXPECT_EQ(far->slot, kInvalidMapIndex);
    for (int i = 0; i < 600 && maps->IsAnyMapLoading(); ++i) Frames(1);
    CObject* blockObject = maps->GetMapObject(near->slot);
    ASSERT_NE(blockObject, nullptr);
    vesk::CMapBlockParam* block = vesk::FindOrAddComponent<vesk::CMapBlockParam>(blockObject, false);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetFloorNumber(), 2);
    ASSERT_EQ(block->GetChildCount(), 1u);
    const uint32_t child = block->GetChild(0)->slot;
    ASSERT_NE(child, kInvalidMapIndex);
    EXPECT_EQ(tables.entries[child].state, vesk::kMapStateCreated);
    // The child's annotation root completed its set-up; the sample map places no gimmick or door,
    // so the managers' lists (made at start-up) stay empty.
    vesk::CMapAnnotateParam* rock = vesk::FindAnnotateParam(maps->GetMapObject(child));
    ASSERT_NE(rock, nullptr);
    EXPECT_TRUE(rock->IsComplete());
    EXPECT_EQ(rock->GetGimmickId(), 0u);
    // The block culls its child, which has no instances: its model took occlusion slots.
    const varo::gmdCObjModel* rockModel = varo::GetObjectModel(rock->GetModelObject());
    ASSERT_NE(rockModel, nullptr);
    EXPECT_EQ(rock->GetInstanceCount(), 0u);
    EXPECT_NE(rockModel->m_predication[0], 0u);
    EXPECT_NE(rockModel->m_predication[1], 0u);
    EXPECT_TRUE(vesk::GetMapGimmickManager().gimmicks.IsCreated());
    EXPECT_TRUE(vesk::GetMapDoorManager().doors.IsCreated());
    EXPECT_EQ(vesk::GetMapGimmickManager().gimmicks.GetCount(), 0u);
    EXPECT_EQ(vesk::GetMapDoorManager().doors.GetCount(), 0u);
    vesk::CMapLightData* blockLight = vesk::FindMapLightData(blockObject);
    ASSERT_NE(blockLight, nullptr);
    EXPECT_EQ(blockLight->GetLightSlot(), near->light.slot);
    EXPECT_TRUE(block->m_is_enable_map_lighting);

    // The actor standing there is in the near block, on its floor.
    vesk::SendFieldFrameMapMessage(&reference, reference, nullptr);
    const MapActorResult* placed = actorController->GetActorData(actor);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->mapId, static_cast<uint32_t>("bk00_sample_map"_h));
    EXPECT_EQ(placed->floor, 2);
    EXPECT_EQ(placed->blockEntry, near);

    // The player walks away: the near block is unloaded with its child map.
    const varo::TVector3 away(500.0f, 0.0f, 0.0f);
    const uint32_t blockSlot = near->slot;
    vesk::SendFieldFrameMapMessage(&away, away, nullptr);
    EXPECT_EQ(near->slot, kInvalidMapIndex);
    Frames(2);
    EXPECT_FALSE(tables.entries[child].IsUsed() && tables.entries[child].parent == blockSlot);
    actorController->RemoveActor(actor);

    ASSERT_TRUE(maps->ReleaseMap(index));
    maps->SetCurrentMap(kInvalidMapIndex);
    tables.activeMap = worldMap;
    EXPECT_FALSE(tables.entries[index].IsUsed());
    Frames(2);
}

// The sample map's configuration set through the frames: the configurations with a
// "DataNamedPath" template are requested (the collision-mesh flags under the map name), the one
// whose file exists loads, the missing one ends its wait empty, and the rest are absent.
TEST_F(ProgramFrames, TheSampleMapConfigurationSetLoadsThroughTheFrames) {
    auto set = std::make_unique<vesk::MapConfigSet>();
    vesk::LoadMapConfigSet(*set, 19, "common/map/sample_map/", "sample_map");
    EXPECT_STREQ(set->folderName, "sample_map");
    EXPECT_EQ(set->nameHash, static_cast<uint32_t>("sample_map"_h));
    EXPECT_EQ(set->requested[vesk::kMapConfigColMeshFlag], 1u);
    EXPECT_EQ(set->requested[vesk::kMapConfigValid], 1u);
    EXPECT_EQ(set->requested[vesk::kMapConfigPlacement], 0u);  // no template: absent
    EXPECT_TRUE(vesk::IsMapConfigSetLoading(*set));
    for (int i = 0; i < 600 && vesk::IsMapConfigSetLoading(*set); ++i) Frames(1);
    EXPECT_FALSE(vesk::IsMapConfigSetLoading(*set));
    ASSERT_TRUE(set->colMeshFlag.IsLoaded());
    EXPECT_NE(set->colMeshFlag.FindColMeshFlag("gate_col"_h), nullptr);
    EXPECT_FALSE(set->valid.IsLoaded());  // no such file: loaded empty, never waited on
    vesk::ReleaseMapConfigSet(*set);
    EXPECT_FALSE(set->colMeshFlag.IsLoaded());
    EXPECT_STREQ(set->folderName, "");
    Frames(1);

    // A set let go while its files are on their way: the loads end with it, nothing arrives late.
    auto early = std::make_unique<vesk::MapConfigSet>();
    vesk::LoadMapConfigSet(*early, 19, "common/map/sample_map/", "sample_map");
    EXPECT_TRUE(vesk::IsMapConfigSetLoading(*early));
    early.reset();
    Frames(5);
    auto again = std::make_unique<vesk::MapConfigSet>();
    vesk::LoadMapConfigSet(*again, 19, "common/map/sample_map/", "sample_map");
    for (int i = 0; i < 600 && vesk::IsMapConfigSetLoading(*again); ++i) Frames(1);
    EXPECT_TRUE(again->colMeshFlag.IsLoaded());
    again.reset();
    Frames(1);
}

// The map object classes are made by name through the program's class registry, with their
// defaults, and the fading lights join their live list when made.
TEST_F(ProgramFrames, TheMapObjectClassesAreMadeByName) {
    CObject* holder = CreateObjectInArea<CObject>(19, "map_object_holder", nullptr, 0);
    ASSERT_NE(holder, nullptr);
    const uint32_t lights = vesk::CFadeMapPointLight::GetNodeCount();
    for (uint32_t hash : {"CMapDoor"_h, "CFadeMapPointLight"_h, "CMapGimmick"_h, "CMapGimmickRef"_h,
                          "CCharaAccelVec"_h, "CMapGimmickFloatObj"_h})
        EXPECT_NE(CreateRegisteredObject(holder, 19, hash), nullptr) << hash;
    auto* door = dynamic_cast<vesk::CMapDoor*>(holder->FindProperty("CMapDoor"_h));
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->m_animeOpenNameCrc, static_cast<uint32_t>("start"_h));
    EXPECT_EQ(vesk::CFadeMapPointLight::GetNodeCount(), lights + 1);
    CObject::Delete(holder);
    EXPECT_EQ(vesk::CFadeMapPointLight::GetNodeCount(), lights);
    Frames(1);
}

// A menu text made by its class name on an object runs in the program's frames: its show step
// follows the frame time, the menu render list draws it into its font entry each frame, and
// deleting the object gives the entry back.
TEST_F(ProgramFrames, AMenuTextShowsItsStringThroughTheFramesAndTheMenuRenderList) {
    ASSERT_NE(GetCurrentMenuRender(), nullptr);
    ASSERT_NE(GetSystemFont(0), nullptr);
    CObject* holder = CreateObjectInArea<CObject>(7, "menu_text_holder", nullptr, 0);
    ASSERT_NE(holder, nullptr);
    auto* text = dynamic_cast<CMenuText*>(CreateRegisteredObject(holder, holder->GetMemHandle(), "CMenuText"_h));
    ASSERT_NE(text, nullptr);
    text->SetFontId(GetSystemFont(0)->GetFontId());
    ASSERT_NE(text->GetFont(), nullptr);
    text->SetString("a text shown one character at a time");
    const uint32_t handle = text->GetStringHandle();
    ASSERT_NE(handle, 0u);
    text->m_cntShowString = 0;
    Frames(3);
    EXPECT_GT(text->m_cntShowString, 0);
    EXPECT_LT(text->m_cntShowString, text->m_numShowString);
    const CSystemFont::DATA* entry = FindFontString(handle);
    ASSERT_NE(entry, nullptr);
    EXPECT_GE(entry->drawCount, 2u);
    EXPECT_EQ(entry->showCount, text->m_cntShowString);
    CObject::Delete(holder);
    FlushPendingDeletes();
    EXPECT_EQ(FindFontString(handle), nullptr);
}

// The movement classes come from the program's start-up: both components are made by name (the
// path component waiting disabled), the U-turn set answers the one record, and a path set up and
// started is carried along by the frames' phase 0x1.
TEST_F(ProgramFrames, ThePathComponentCarriesItsObjectThroughTheFrames) {
    const varo::GlobalParamRegistration* uturn = varo::FindGlobalParam("CCharaCalcMoveParam"_h);
    ASSERT_NE(uturn, nullptr);
    EXPECT_EQ(uturn->m_getInstance(), &vesk::GetCharaCalcMoveParam());
    CObject* holder = CreateObjectInArea<CObject>(19, "path_walker", nullptr, 0);
    ASSERT_NE(holder, nullptr);
    EXPECT_NE(dynamic_cast<vesk::CCharaMoveCtrl*>(CreateRegisteredObject(holder, 19, "CCharaMoveCtrl"_h)), nullptr);
    auto* path = dynamic_cast<vesk::CCharaMoveNAnimComp*>(CreateRegisteredObject(holder, 19, "CCharaMoveNAnimComp"_h));
    ASSERT_NE(path, nullptr);
    EXPECT_FALSE(path->GetEnable());
    varo::assetwriter::AnimeSpec spec;
    spec.targets = {"rail"};
    spec.motions = {{.name = "path", .start = 0, .end = 10,
                     .tracks = {{"rail", {{.kind = 14, .components = 3, .times = {0, 10}, .keys = {{0, 0, 0}, {0, 0, 6}}}}}}}};
    std::vector<uint8_t> bytes = varo::assetwriter::WriteAnime(spec).Emit(false);
    CResAnime anime;
    ASSERT_TRUE(anime.Setup(kAreaNotOwned, bytes.data(), static_cast<uint32_t>(bytes.size())));
    path->Setup(vesk::CharaMoveNAnimSetup{&anime, "path"_h, "rail"_h, nullptr, nullptr, 2.0f});
    path->StartFromNearest();
    for (int i = 0; i < 120 && path->GetEnable(); ++i) Frames(1);
    EXPECT_FALSE(path->GetEnable());  // the path's end finished it
    EXPECT_FLOAT_EQ(path->GetProgress(), 1.0f);
    EXPECT_GT(holder->GetLocalPos().z, 3.0f);
    CObject::Delete(holder);
    Frames(1);
}

// The field scene over the program's frames: started by a new game, it names itself the current
// field scene, switches its 24 frame steps on in their numbered order, builds its first state and
// changes state at the next frame when a request is filed; hiding stops only the main steps.
TEST_F(ProgramFrames, TheFieldSceneRunsItsStepsAndItsStateMachine) {
    ASSERT_NE(EnterField(), nullptr);
    // A visit of its own: one that other tests ran frames on has left its first state.
    ASSERT_TRUE(vesk::RestartFieldScene(true));
    Frames(1);
    for (int i = 0; i < 600 && (vesk::CurrentFieldScene() == nullptr || !vesk::CurrentFieldScene()->m_ready); ++i)
        Frames(1);
    vesk::CSceneRpg* field = vesk::CurrentFieldScene();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(vesk::CurrentFieldScene(), field);
    EXPECT_TRUE(field->m_ready);

    // The steps lie in the engine's type list in the order of their numbers, all switched on.
    varo::CComponentType* steps = vesk::GetFieldStepTypes();
    ASSERT_EQ(field->GetSteps(), steps);
    uint32_t next = 0;
    for (varo::CComponentType* t = varo::GetFirstComponentType(); t != nullptr;
         t = static_cast<varo::CComponentType*>(t->GetNext())) {
        if (next < vesk::kFieldStepCount && t == &steps[next]) ++next;
    }
    EXPECT_EQ(next, vesk::kFieldStepCount);
    for (uint32_t i = 0; i < vesk::kFieldStepCount; ++i) {
        EXPECT_EQ(steps[i].GetPhaseMask(), i < 22 ? 0x2u : 0x4u) << steps[i].GetName();
    }

    // The new game's start runs into free movement. The head of the request queue is emptied
    // before the state's step each frame, so only requests filed by the states and the field's
    // own work in that frame act: one filed between frames is dropped.
    vesk::CRpgStateMachine& machine = field->GetMachine();
    auto resting = [&machine] {
        return machine.GetCurrentNumber() == vesk::kFieldStateMoveMain && !vesk::GetScnStateTrg().IsSceneChangePending();
    };
    for (int i = 0; i < 600 && !resting(); ++i) Frames(1);  // past the first phase's map jump
    ASSERT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMoveMain);
    EXPECT_NE(machine.GetState(), nullptr);
    // The request queue lives in the field world the start-up made.
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(vesk::PushFieldStateRequest(*world, vesk::kFieldRequestMenu), nullptr);
    Frames(1);
    EXPECT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMoveMain);
    EXPECT_EQ(world->GetStateRequests()[0].state, 0);

    // Hidden, only steps 14 to 17 and 22 to 24 run; shown again, every step runs as registered.
    field->SetHidden(true);
    for (uint32_t i = 0; i < vesk::kFieldStepCount; ++i) {
        const bool keeps = !vesk::IsFieldStepHideable(i + 1);
        EXPECT_EQ(steps[i].GetPhaseMask() != 0, keeps) << steps[i].GetName();
    }
    EXPECT_FALSE(world->IsFieldActive());
    Frames(2);
    field->SetHidden(false);
    for (uint32_t i = 0; i < vesk::kFieldStepCount; ++i) {
        EXPECT_EQ(steps[i].GetPhaseMask(), steps[i].GetRegisteredPhaseMask()) << steps[i].GetName();
    }
    EXPECT_TRUE(world->IsFieldActive());
}

// One frame of the field: in each phase the field scene's own work comes first (the scene
// manager's type sorts before the steps), then that phase's steps by their numbers. Hidden, only
// the building and updating steps and the last three run; shown again, all of them.
TEST_F(ProgramFrames, TheFieldsFrameRunsItsWorkInStepOrder) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::FieldFrameJournal journal;
    vesk::FieldFrameJournal* previous = vesk::SetFieldFrameJournal(&journal);
    auto frameMarks = [&journal] {
        journal.count = 0;
        journal.dropped = 0;
        Frames(1);
        return std::vector<uint8_t>(journal.marks, journal.marks + journal.count);
    };
    std::vector<uint8_t> all = {vesk::kFieldMarkPhase1, vesk::kFieldMarkPhase2};
    for (uint8_t n = 1; n <= 22; ++n) all.push_back(n);
    for (uint8_t mark : {uint8_t{vesk::kFieldMarkPhase4}, uint8_t{23}, uint8_t{24}, uint8_t{vesk::kFieldMarkPhase8}})
        all.push_back(mark);
    EXPECT_EQ(frameMarks(), all);
    field->SetHidden(true);
    const std::vector<uint8_t> hidden = {vesk::kFieldMarkPhase1, vesk::kFieldMarkPhase2, 14, 15, 16, 17, 22,
                                         vesk::kFieldMarkPhase4, 23, 24, vesk::kFieldMarkPhase8};
    EXPECT_EQ(frameMarks(), hidden);
    field->SetHidden(false);
    EXPECT_EQ(frameMarks(), all);
    EXPECT_EQ(journal.dropped, 0u);
    vesk::SetFieldFrameJournal(previous);
}

// The field's popup, minimap and notice steps and the main scene's notice and model-callback
// steps, each frame: a popup filed on the field ends at its first step (the sample has no popup
// screen) and waits while the field is hidden; an NPC's character gets its minimap marker; the
// notices follow option byte 11 and run down while enabled; a model's callback runs every frame.
TEST_F(ProgramFrames, TheFieldsPopupMinimapAndNoticeStepsRunEachFrame) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);

    vesk::BattlePopupTable& popups = vesk::GetBattlePopupTable();
    EXPECT_EQ(popups.running, 1u);  // the game systems reset it
    vesk::BattlePopupRequest request;
    request.displayTime = 1.0f;
    field->SetHidden(true);
    EXPECT_EQ(popups.running, 0u);  // paused with the field
    const vesk::SlotHandle popup = vesk::AddBattlePopup(vesk::kPopupNice, request);
    ASSERT_TRUE(popup);
    Frames(1);
    EXPECT_NE(vesk::FindBattlePopup(popups, popup), nullptr);
    field->SetHidden(false);
    EXPECT_EQ(popups.running, 1u);
    Frames(1);
    EXPECT_EQ(vesk::FindBattlePopup(popups, popup), nullptr);

    vesk::CCharaNpcController* npcs = vesk::GetNpcController();
    ASSERT_NE(npcs, nullptr);
    vesk::MAP_OBJECT_DESC body;
    body.name = "frames_minimap_npc";
    const uint32_t handle = world->GetMapObjects().CreateMapObject(body);
    ASSERT_NE(handle, 0u);
    vesk::NpcCreateInfo info;
    info.npcId = "frames_minimap_npc"_h;
    info.source.mode = vesk::kNpcSourcePlacement;
    vesk::CNpcData* npc = npcs->AddNpcData(info);
    ASSERT_NE(npc, nullptr);
    npc->mapObjectHandle = handle;
    const bool wasOpen = vesk::GetFieldMinimap() != nullptr;
    if (!wasOpen) vesk::SetRpgInfoWindowOpen(true);
    Frames(1);
    vesk::MinimapMarkTable* minimap = vesk::GetFieldMinimap();
    ASSERT_NE(minimap, nullptr);
    const vesk::MINIMAP_MARK* marker = nullptr;
    for (const vesk::MINIMAP_MARK& mark : minimap->marks) {
        if (mark.used != 0 && mark.objectHandle == handle) marker = &mark;
    }
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->iconHash, "mm_npc"_h);
    if (!wasOpen) vesk::SetRpgInfoWindowOpen(false);
    npc->mapObjectHandle = 0;
    npcs->ReleaseNpc(*npc);
    world->GetMapObjects().DeleteMapObject(handle);

    vesk::CNoticeManager* notices = vesk::GetNoticeManager();
    vesk::CSystemSaveData* options = vesk::GetSystemSaveDataPart();
    ASSERT_NE(notices, nullptr);
    ASSERT_NE(options, nullptr);
    const uint8_t saved = options->m_CursorSpeed;
    options->m_CursorSpeed = 5;
    Frames(1);
    EXPECT_EQ(notices->m_enable, 0u);
    ASSERT_GE(notices->PostNotice(77, 3, 0.001f), 0);
    Frames(1);
    EXPECT_NE(notices->FindNotice(77), nullptr);  // disabled: it waits
    options->m_CursorSpeed = 0;
    Frames(2);
    EXPECT_EQ(notices->m_enable, 1u);
    EXPECT_EQ(notices->FindNotice(77), nullptr);
    options->m_CursorSpeed = saved;
    Frames(1);

    vesk::CModelController* models = vesk::GetModelController();
    ASSERT_NE(models, nullptr);
    vesk::MDL_CREATE_INFO prop;
    prop.name = "frames_callback_prop";
    prop.memoryArea = 16;
    const vesk::MDL_HANDLE model = *models->AddModel(prop);
    ASSERT_NE(model.index, -1);
    int calls = 0;
    ASSERT_TRUE(models->AddModelCallback(model, [](CObject*, void* user) { return ++*static_cast<int*>(user) < 3; },
                                         &calls));
    Frames(5);
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(models->ReleaseModel(model));
    Frames(1);
}

// The party's first slot and controlled index as the field had them before MakeLeader took
// them; DropLeader puts them back, so the field's own leader serves the tests that follow.
struct LeaderSlotKeep {
    vesk::FieldPartySlot slot;
    uint8_t controlled = 255;
    bool kept = false;
};
LeaderSlotKeep g_leaderSlotKeep;

// The leader of the sample tests: a field object as the controlled member of the party.
uint32_t MakeLeader(vesk::CScnGameWorld& world, const TVector3& position) {
    vesk::MAP_OBJECT_DESC info;
    info.name = "party_leader";
    const uint32_t leader = world.GetMapObjects().CreateMapObject(info);
    if (leader == 0) return 0;
    if (!g_leaderSlotKeep.kept) {
        g_leaderSlotKeep.slot = world.GetFieldPartySlot(0);
        g_leaderSlotKeep.controlled = vesk::GetGameDataContainer()->playData.m_controlledCharaIndex;
        g_leaderSlotKeep.kept = true;
    }
    world.GetFieldPartySlot(0).objectHandle = leader;
    vesk::GetGameDataContainer()->playData.m_controlledCharaIndex = 0;
    world.GetMapObjects().FindMapObjectByHandle(leader)->position = position;
    return leader;
}

// A shown field object asking for the sample character's model: the character step builds it.
uint32_t RequestSampleCharacter(vesk::CMapObjectManager& objects, const char* name) {
    vesk::MAP_OBJECT_DESC desc;
    desc.name = name;
    desc.flags = kObjectEnabled | kObjectEnable2 | kObjectDisplay;
    vesk::MapObject* object = objects.FindMapObjectByHandle(objects.CreateMapObject(desc));
    if (object == nullptr) return 0;
    std::snprintf(object->modelFile, sizeof object->modelFile, "%s", "#/chr/sample/sample.q7sk");
    object->loadState = vesk::kMapObjectLoadRequested;
    return object->handle;
}

void DropLeader(vesk::CScnGameWorld& world, uint32_t leader) {
    world.GetMapObjects().DeleteMapObject(leader);
    world.GetFieldPartySlot(0) = g_leaderSlotKeep.kept ? g_leaderSlotKeep.slot : vesk::FieldPartySlot{};
    if (g_leaderSlotKeep.kept) vesk::GetGameDataContainer()->playData.m_controlledCharaIndex = g_leaderSlotKeep.controlled;
    g_leaderSlotKeep = LeaderSlotKeep{};
}

// What the steps and the field's light pass drive each frame: the battle frame (not while an army
// battle runs), the player's body in the behaviour world, the map winds' gusts and the light
// manager's removals.
TEST_F(ProgramFrames, TheFieldsStepsDriveTheirManagersEachFrame) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);

    auto battle = std::make_unique<vesk::CBattleManager>();
    vesk::CBattleManager* before = vesk::SetBattleManager(battle.get());
    Frames(2);
    EXPECT_EQ(battle->fieldUpdates, 2u);
    ASSERT_TRUE(vesk::CreateArmyBattleData());
    Frames(1);
    EXPECT_EQ(battle->fieldUpdates, 2u);
    vesk::ReleaseArmyBattleData();
    vesk::SetBattleManager(before);

    // The field's readiness gave the player a body; the player step keeps it on the leader.
    vesk::CBehaviorWorld* behavior = vesk::GetBehaviorWorld();
    ASSERT_NE(behavior, nullptr);
    vesk::BEHAVIOR_BODY* body = behavior->FindBody(world->GetPlayerBehavior());
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->player, 1u);
    const uint32_t leader = MakeLeader(*world, TVector3(4.0f, 0.5f, -2.0f));
    ASSERT_NE(leader, 0u);
    Frames(1);
    EXPECT_FLOAT_EQ(body->position.x, 4.0f);
    EXPECT_FLOAT_EQ(body->position.z, -2.0f);
    EXPECT_FLOAT_EQ(body->yieldWeight, 0.0f);
    DropLeader(*world, leader);

    vesk::CMapWindManager::WIND_SETTING gust;
    gust.strength = 4.0f;
    ASSERT_TRUE(vesk::CMapWindManager::AddWind(gust, 900, TVector3(), 0.0f, 0.1f));
    Frames(1);
    const vesk::CMapWindManager::SETTING_WIND_INFO* wind = vesk::CMapWindManager::FindWind(900);
    ASSERT_NE(wind, nullptr);
    EXPECT_GT(wind->age, 0.0f);
    Frames(10);
    EXPECT_EQ(vesk::CMapWindManager::FindWind(900), nullptr);

    CLightManager* lights = GetLightManager();
    ASSERT_NE(lights, nullptr);
    const LightIndex light = lights->AddLight(77, CLightObject());
    ASSERT_TRUE(lights->IsUsed(light));
    lights->GetLight(light)->m_removeRequest = 1;
    Frames(1);
    EXPECT_FALSE(lights->IsUsed(light));
}

// The map frame over the field's sample map: the leader walking from the near block into the far
// one takes the far block's zone (the previous kept, the block point lights released and made
// again); with the lights following the leader the sky snaps to its next switch. A rail on the
// leader's block runs the rail camera unless it is switched off. The sky stands under the camera.
TEST_F(ProgramFrames, TheMapFrameTakesTheZoneOfTheLeadersBlockAndPutsTheSkyUnderTheCamera) {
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
    EXPECT_TRUE(zones.blockLights.IsApplied());

    zones.lightFollow = 1;
    EXPECT_FALSE(zones.sky.IsSnapRequested());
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
    EXPECT_TRUE(zones.sky.IsSnapRequested());
    EXPECT_TRUE(zones.blockLights.IsApplied());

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

// The one-place step over the program's frames: a placed ship shows while the leader is near it
// and hides once the leader is far away.
TEST_F(ProgramFrames, TheOnePlaceStepShowsThePlacedShipNearTheLeader) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::MapObjectTables* tables = world->GetMapObjects().GetTables();
    ASSERT_NE(tables, nullptr);
    const uint32_t leader = MakeLeader(*world, TVector3(300.0f, 0.0f, 300.0f));
    ASSERT_NE(leader, 0u);
    vesk::MAP_OBJECT_DESC desc;
    desc.name = "frames_ship";
    const uint32_t hull = world->GetMapObjects().CreateMapObject(desc);
    ASSERT_NE(hull, 0u);
    vesk::ShipInfo& ship = tables->ship;
    const vesk::ShipInfo saved = ship;
    ship.objectHandle = hull;
    ship.position = TVector3(320.0f, 0.0f, 300.0f);
    ship.present = 1;
    vesk::MapObject* object = world->GetMapObjects().FindMapObjectByHandle(hull);
    object->position = ship.position;  // the record follows its object
    object->flags0 &= static_cast<uint8_t>(~vesk::kMapObjectVisible);
    Frames(1);
    EXPECT_NE(object->flags0 & vesk::kMapObjectVisible, 0);
    world->GetMapObjects().FindMapObjectByHandle(leader)->position = TVector3(400.0f, 0.0f, 300.0f);
    Frames(1);
    EXPECT_EQ(object->flags0 & vesk::kMapObjectVisible, 0);
    ship = saved;
    world->GetMapObjects().DeleteMapObject(hull);
    DropLeader(*world, leader);
    Frames(1);
}

// The field camera: the chase camera follows the player; a battle with a camera target hands the
// camera to the battle camera, which frames the target; with the battle-camera switch off, or a
// target whose battle character has gone, the chase camera has it again.
TEST_F(ProgramFrames, TheFieldCameraHandsTheCameraToTheBattleCameraForABattleFocus) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    auto* chase = dynamic_cast<vesk::CCameraCtrlChase*>(FindCameraComponent("CCameraCtrlChase"_h));
    auto* battleCamera = dynamic_cast<vesk::CCameraCtrlBattle*>(FindCameraComponent("CCameraCtrlBattle"_h));
    ASSERT_NE(chase, nullptr);  // made by the field's start
    ASSERT_NE(battleCamera, nullptr);
    EXPECT_TRUE(chase->GetEnable());
    EXPECT_FALSE(battleCamera->GetEnable());
    const uint32_t leader = MakeLeader(*world, TVector3(0.0f, 0.0f, 0.0f));
    ASSERT_NE(leader, 0u);
    vesk::MAP_OBJECT_DESC foeInfo;
    foeInfo.name = "camera_foe";
    const uint32_t foe = world->GetMapObjects().CreateMapObject(foeInfo);
    ASSERT_NE(foe, 0u);
    world->GetMapObjects().FindMapObjectByHandle(foe)->position = TVector3(0.0f, 0.0f, -6.0f);
    Frames(2);
    EXPECT_NEAR(chase->GetChaseRef().x, 0.0f, 0.5f);

    auto battle = std::make_unique<vesk::CBattleManager>();
    constexpr uint32_t kFoeChara = (1u << 16) | 3u;
    battle->m_charas[3].inUse = kFoeChara;
    battle->m_charas[3].objectHandle = foe;
    battle->m_cameraTargets[0].id = 9;
    battle->m_cameraTargets[0].chara = kFoeChara;
    battle->m_cameraTargets[0].mode = 0;
    battle->m_cameraTargetId = 9;
    vesk::CBattleManager* before = vesk::SetBattleManager(battle.get());
    Frames(1);
    EXPECT_TRUE(battleCamera->GetEnable());
    EXPECT_FALSE(chase->GetEnable());
    Frames(30);
    EXPECT_NEAR(battleCamera->GetTargetPos().z, -6.0f, 0.01f);

    vesk::SetBattleCameraSwitch(0);
    Frames(1);
    EXPECT_TRUE(chase->GetEnable());
    EXPECT_FALSE(battleCamera->GetEnable());
    vesk::SetBattleCameraSwitch(1);
    Frames(1);
    EXPECT_TRUE(battleCamera->GetEnable());
    battle->m_charas[3].inUse = (2u << 16) | 3u;  // another character in the slot
    Frames(1);
    EXPECT_TRUE(chase->GetEnable());
    EXPECT_FALSE(battleCamera->GetEnable());

    vesk::SetBattleManager(before);
    world->GetMapObjects().DeleteMapObject(foe);
    DropLeader(*world, leader);
    Frames(1);
}

// A field group's encounter chooses the battle camera class once and frames the battle's
// secondary target without an area; a gimmick holding the camera freezes the choice; the chase
// camera takes the world's camera offset, or in override mode 2 the override point less the
// player.
TEST_F(ProgramFrames, TheFieldCameraFramesAnEncountersSecondaryTargetAndHoldsForAGimmick) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::EnemyGenerateManager* generator = vesk::GetEnemyGenerateManager();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(generator, nullptr);
    auto* chase = dynamic_cast<vesk::CCameraCtrlChase*>(FindCameraComponent("CCameraCtrlChase"_h));
    auto* battleCamera = dynamic_cast<vesk::CCameraCtrlBattle*>(FindCameraComponent("CCameraCtrlBattle"_h));
    ASSERT_NE(chase, nullptr);
    ASSERT_NE(battleCamera, nullptr);
    const uint32_t leader = MakeLeader(*world, TVector3(0.0f, 0.0f, 0.0f));
    ASSERT_NE(leader, 0u);
    vesk::MAP_OBJECT_DESC foeInfo;
    foeInfo.name = "second_foe";
    const uint32_t foe = world->GetMapObjects().CreateMapObject(foeInfo);
    ASSERT_NE(foe, 0u);
    world->GetMapObjects().FindMapObjectByHandle(foe)->position = TVector3(0.0f, 0.0f, -6.0f);

    auto battle = std::make_unique<vesk::CBattleManager>();
    constexpr uint32_t kFoeChara = (1u << 16) | 5u;
    battle->m_charas[5].inUse = kFoeChara;
    battle->m_charas[5].objectHandle = foe;
    battle->m_cameraTargets[1].id = 12;
    battle->m_cameraTargets[1].chara = kFoeChara;
    battle->m_cameraTargets[1].mode = 0;
    battle->secondaryTargetId = 12;  // no current target, no area
    vesk::CBattleManager* before = vesk::SetBattleManager(battle.get());
    Frames(1);
    EXPECT_TRUE(chase->GetEnable());

    vesk::GENERATE_GROUP_INFO* fight = generator->AddGenerateGroup("camera_fight"_h, vesk::kGenerateGroupField);
    ASSERT_NE(fight, nullptr);
    fight->alive = 1;
    fight->quota = 1;
    ASSERT_TRUE(generator->SetGroupActive("camera_fight"_h, true));
    Frames(2);
    const vesk::WORLD_CAMERA_VALUES& values = world->GetCameraValues();
    EXPECT_EQ(values.lastEncounter, static_cast<uint32_t>("camera_fight"_h));
    EXPECT_EQ(values.battleCameraClass, static_cast<uint32_t>("CCameraCtrlBattle"_h));
    EXPECT_TRUE(battleCamera->GetEnable());
    EXPECT_FALSE(chase->GetEnable());

    // Override mode 1 frames the override target with the override player in the leader's place.
    vesk::MAP_OBJECT_DESC standInfo;
    standInfo.name = "camera_stand";
    const uint32_t stand = world->GetMapObjects().CreateMapObject(standInfo);
    ASSERT_NE(stand, 0u);
    world->GetMapObjects().FindMapObjectByHandle(stand)->position = TVector3(7.0f, 0.0f, 7.0f);
    battle->cameraOverrideMode = 1;
    battle->cameraOverrideTarget = kFoeChara;
    battle->cameraOverridePlayer = stand;
    Frames(1);
    EXPECT_FLOAT_EQ(battleCamera->GetPlayer().position.x, 7.0f);
    battle->cameraOverridePlayer = 0;
    Frames(1);
    EXPECT_NEAR(battleCamera->GetPlayer().position.x, 0.0f, 0.5f);
    battle->cameraOverrideMode = 0;
    world->GetMapObjects().DeleteMapObject(stand);

    // The gimmick's camera holds the battle camera although its focus has gone.
    vesk::GetMapGimmickManager().gimmickCameraOn = 1;
    battle->secondaryTargetId = 0;
    Frames(2);
    EXPECT_TRUE(battleCamera->GetEnable());
    vesk::GetMapGimmickManager().gimmickCameraOn = 0;
    Frames(1);
    EXPECT_TRUE(chase->GetEnable());
    EXPECT_FALSE(battleCamera->GetEnable());

    world->GetCameraValues().offset[0] = 1.0f;
    world->GetCameraValues().offset[2] = 2.0f;
    Frames(1);
    EXPECT_FLOAT_EQ(chase->GetFieldExtras().offset.x, 1.0f);
    EXPECT_FLOAT_EQ(chase->GetFieldExtras().offset.z, 2.0f);
    EXPECT_EQ(chase->GetFieldExtras().fixedYawSet, 0u);  // not the kingdom map
    battle->cameraOverrideMode = 2;
    battle->cameraOverrideOffset[0] = 5.0f;
    battle->cameraOverrideOffset[2] = -4.0f;
    const TVector3 at = world->GetMapObjects().FindMapObjectByHandle(leader)->position;
    Frames(1);
    EXPECT_NEAR(chase->GetFieldExtras().offset.x, 5.0f - at.x, 1e-3f);
    EXPECT_NEAR(chase->GetFieldExtras().offset.z, -4.0f - at.z, 1e-3f);

    world->GetCameraValues().offset[0] = 0.0f;
    world->GetCameraValues().offset[2] = 0.0f;
    ASSERT_TRUE(generator->SetGroupActive("camera_fight"_h, false));
    generator->FreeGenerateGroup("camera_fight"_h);
    vesk::SetBattleManager(before);
    world->GetMapObjects().DeleteMapObject(foe);
    DropLeader(*world, leader);
    Frames(1);
    // Entering the encounter's area and clearing it showed battle captions. They end by
    // themselves only over many frames; one left shown in the running field would hold a later
    // battle's victory (which waits for the caption), so the test ends them now.
    vesk::ClearAllInfoQueues(*world);
    EXPECT_FALSE(vesk::IsMenuScreenOpen("caption_menu"_h));
}

// A walking character built by the field's build step stands in the physics world on its body:
// its spawn snap puts it on the floor under it, gravity holds it there frame after frame, and the
// positions the record asks for become moves that the floor carries and a wall stops, with the
// record taking back where the body came to stand.
TEST_F(ProgramFrames, AWalkingCharacterStandsOnTheFloorThroughItsCollisionBody) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    PhysXManager* physics = GetPhysXManager();
    ASSERT_NE(physics, nullptr);
    using namespace plat::physics;
    const TVector3 spot(40.0f, 30.0f, 40.0f);  // away from the sample map's other characters
    Material* material = CreatePhysXMaterial(0.5f, 0.5f, 0.0f);
    ASSERT_NE(material, nullptr);
    RigidActor* pieces[2] = {RigidStatic::Create(Pose{{spot.x, spot.y - 0.5f, spot.z}}),
                             RigidStatic::Create(Pose{{spot.x + 3.5f, spot.y + 2.0f, spot.z}})};
    const Geometry shapes[2] = {Geometry::Box({6.0f, 0.5f, 6.0f}), Geometry::Box({0.5f, 2.0f, 6.0f})};
    for (int i = 0; i < 2; ++i) {
        Shape* shape = pieces[i]->CreateShape(shapes[i], *material, 0x0B);
        ASSERT_NE(shape, nullptr);
        shape->SetQueryFilterData(FilterData{0x1});
        ASSERT_TRUE(AddActorToScene(*pieces[i]));
    }
    material->Release();

    vesk::CMapObjectManager& objects = world->GetMapObjects();
    const uint32_t handle = RequestSampleCharacter(objects, "body_walker");
    vesk::MapObject* walker = objects.FindMapObjectByHandle(handle);
    ASSERT_NE(walker, nullptr);
    walker->kind = 11;  // a walking character: party members and field enemies
    walker->flags1 |= vesk::kMapObjectCollision;
    walker->createByte = 0x0C;  // snap at the spawn, gravity
    walker->position = TVector3(spot.x, spot.y + 0.8f, spot.z);
    for (int i = 0; i < 600 && walker->loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
    ASSERT_EQ(walker->loadState, vesk::kMapObjectLoadReady);
    CObject* model = vesk::GetModelObject(walker->model);
    ASSERT_NE(model, nullptr);
    ASSERT_NE(vesk::FindCharaParam(model), nullptr);
    EXPECT_NE(model->FindProperty("CCharaAlphaState"_h, false), nullptr);
    vesk::CCharaCollision* body = vesk::FindCharaCollision(model);
    ASSERT_NE(body, nullptr);
    ASSERT_NE(body->GetController(), nullptr);
    EXPECT_EQ(body->GetMaskWord(), vesk::kCharaColMaskDefault);
    Frames(30);
    EXPECT_EQ(body->GetCharaColState(), vesk::kCharaColStateGrounded);
    EXPECT_NEAR(walker->position.y, spot.y, 0.05f);
    EXPECT_NEAR(model->GetLocalPos().y, spot.y, 0.05f);

    // Walking towards the wall (its face at x + 3): carried over the floor, stopped at the wall by
    // its radius.
    for (int i = 0; i < 120; ++i) {
        walker->position.x += 4.0f * kFirstFrameTime;
        Frames(1);
    }
    EXPECT_TRUE(body->IsSideHit());
    Frames(2);  // the last step asked for is resolved too
    // The body is as wide as its character parameters say (their default for this character).
    const float stop = spot.x + 3.0f - body->m_radius;
    EXPECT_EQ(body->m_radius, vesk::FindCharaParam(model)->m_width);
    EXPECT_GT(walker->position.x, stop - 0.2f);
    EXPECT_LT(walker->position.x, stop + 0.01f);
    EXPECT_NEAR(walker->position.y, spot.y, 0.05f);
    EXPECT_EQ(body->GetCharaColState(), vesk::kCharaColStateGrounded);

    // A scripted jump lets the body's moves pass wall shapes and gives the plain filter back.
    vesk::ApplyCharaWallSkipFilter(*walker, true);
    EXPECT_EQ(body->GetRecord().filterCallback, &vesk::GetSkipColWallCallback());
    vesk::ApplyCharaWallSkipFilter(*walker, false);
    EXPECT_EQ(body->GetRecord().filterCallback, nullptr);

    objects.DeleteMapObject(handle);
    Frames(1);
    for (RigidActor* piece : pieces) {
        RemoveActorFromScene(*piece);
        piece->Release();
    }
}

// A focus character that hangs on another's bone is framed at that bone, sized by half its model's
// box; a point target on a character with a model is the point, then the body beside it.
TEST_F(ProgramFrames, TheBattleFocusFramesTheBoneAFocusCharacterHangsAt) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    auto requested = [&](const char* name) { return RequestSampleCharacter(objects, name); };
    const uint32_t rider = requested("focus_rider");
    const uint32_t held = requested("focus_held");
    ASSERT_NE(rider, 0u);
    ASSERT_NE(held, 0u);
    ASSERT_TRUE(objects.AttachMapObject(held, rider, "c_hand_r"_h));
    vesk::MapObject& body = *objects.FindMapObjectByHandle(rider);
    vesk::MapObject& item = *objects.FindMapObjectByHandle(held);
    for (int i = 0; i < 600 && (body.loadState != vesk::kMapObjectLoadReady || item.loadState != vesk::kMapObjectLoadReady); ++i)
        Frames(1);
    Frames(1);
    ASSERT_EQ(item.loadState, vesk::kMapObjectLoadReady);
    body.placed = 1;  // the rider stands away from the origin, so its bone does too
    body.placedPosition = TVector3(4.0f, 0.0f, 9.0f);
    Frames(2);
    CObject* bodyModel = vesk::GetModelObject(body.model);
    auto* itemModel = dynamic_cast<CModelObject*>(vesk::GetModelObject(item.model));
    ASSERT_NE(bodyModel, nullptr);
    ASSERT_NE(itemModel, nullptr);
    uint32_t cell = 0;
    const TMatrix34* hand = bodyModel->GetNodeWorldMatrix(&cell, "c_hand_r"_h);
    ASSERT_NE(hand, nullptr);
    ASSERT_NE(hand->m[2][3], item.position.z);  // the bone is not the record's own place

    auto battle = std::make_unique<vesk::CBattleManager>();
    constexpr uint32_t kHeld = (1u << 16) | 2u;
    constexpr uint32_t kRider = (1u << 16) | 6u;
    battle->m_charas[2].inUse = kHeld;
    battle->m_charas[2].objectHandle = held;
    battle->m_charas[6].inUse = kRider;
    battle->m_charas[6].objectHandle = rider;
    battle->m_cameraTargets[0].id = 4;
    battle->m_cameraTargets[0].chara = kHeld;
    battle->m_cameraTargets[0].mode = 0;
    battle->m_cameraTargetId = 4;
    vesk::CBattleManager* before = vesk::SetBattleManager(battle.get());
    vesk::FIELD_FOCUS_POINT points[3];
    ASSERT_EQ(vesk::CollectBattleFocusPoints(*world, 0.0f, points), item.charaSize.valid != 0 ? 2u : 1u);
    EXPECT_FLOAT_EQ(points[0].position.x, hand->m[0][3]);
    EXPECT_FLOAT_EQ(points[0].position.y, hand->m[1][3]);
    EXPECT_FLOAT_EQ(points[0].position.z, hand->m[2][3]);
    const gmdCObjModel& shape = itemModel->GetModel();
    if (shape.m_boxMax.y > shape.m_boxMin.y) {
        EXPECT_FLOAT_EQ(points[0].height, (shape.m_boxMax.y - shape.m_boxMin.y) * 0.5f);
    }

    // The rider hangs on nothing: a point target frames the point, then its body when it has a size.
    body.charaSize.valid = 1;
    body.charaSize.radius = 0.7f;
    body.charaSize.height = 1.8f;
    battle->m_cameraTargets[0].chara = kRider;
    battle->m_cameraTargets[0].mode = 1;
    battle->m_cameraTargets[0].position[0] = body.position.x + 3.0f;
    battle->m_cameraTargets[0].position[2] = body.position.z;
    ASSERT_EQ(vesk::CollectBattleFocusPoints(*world, 0.0f, points), 2u);
    EXPECT_FLOAT_EQ(points[0].position.x, body.position.x + 3.0f);
    EXPECT_FLOAT_EQ(points[1].width, 0.7f);
    EXPECT_FLOAT_EQ(points[1].height, 1.8f);

    vesk::SetBattleManager(before);
    objects.DeleteMapObject(held);
    objects.DeleteMapObject(rider);
    Frames(2);
}

// A character's cloth and secondary motion both take the wind of its light at its place; an
// object with neither is left alone.
TEST_F(ProgramFrames, ACharactersClothAndSwayTakeTheWindOfItsLight) {
    CLightData light;
    light.m_params.fog.windInfo1.repeateWidth = 1000.0f;
    light.m_params.fog.windInfo1.speedMin = 2.0f;
    CObject* figure = CreateObjectInArea<CObject>(7, "wind_figure", nullptr, 0);
    ASSERT_NE(figure, nullptr);
    vesk::PassCharacterWind(*figure, &light);  // nothing to take it
    auto* cloth = dynamic_cast<CPhysicsClothComponent*>(
        CreateRegisteredObject(figure, figure->GetMemHandle(), "CPhysicsClothComponent"_h));
    auto* sway = dynamic_cast<CDynamicAnimeComponent*>(
        CreateRegisteredObject(figure, figure->GetMemHandle(), "CDynamicAnimeComponent"_h));
    ASSERT_NE(cloth, nullptr);
    ASSERT_NE(sway, nullptr);
    vesk::PassCharacterWind(*figure, &light);
    const TVector3 wind = SampleWindAt(&light, TVector3(0.0f, 0.0f, 0.0f));
    ASSERT_GE(wind.z, 2.0f);
    EXPECT_FLOAT_EQ(cloth->m_wind_velocity.z, wind.z);
    EXPECT_FLOAT_EQ(sway->m_wind_velocity.z, wind.z);
    EXPECT_EQ(sway->m_wind_velocity.x, 0.0f);
    CObject::Delete(figure);
    FlushPendingDeletes();
}

// The world map "w01" is a torus: the leader one half unit past its east edge comes back at its
// west edge, and the camera moves with it; on another map nothing wraps.
TEST_F(ProgramFrames, TheWorldMapWrapsTheLeaderAndTheCameraAtItsEdge) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::MapTables& tables = world->GetMapTables();
    const uint32_t shown = tables.activeMap;
    uint32_t slot = 0;
    while (slot < vesk::kMapEntryCount && tables.entries[slot].IsUsed()) ++slot;
    ASSERT_LT(slot, vesk::kMapEntryCount);
    const uint32_t leader = MakeLeader(*world, TVector3(1710.5f, 3.0f, 20.0f));
    ASSERT_NE(leader, 0u);
    vesk::MapObject& body = *world->GetMapObjects().FindMapObjectByHandle(leader);

    for (const uint32_t mapId : {"s81"_h.value, "w01"_h.value}) {
        tables.entries[slot].dataId = mapId;
        tables.activeMap = slot;
        body.position = TVector3(1710.5f, 3.0f, 20.0f);
        const TVector3 eye = GetCamera(0)->GetEye();
        vesk::CSceneRpg::WrapWorldMapPosition();
        if (mapId != "w01"_h) {
            EXPECT_FLOAT_EQ(body.position.x, 1710.5f);
            EXPECT_FALSE(world->GetCameraFlags().warped);
            continue;
        }
        EXPECT_FLOAT_EQ(body.position.x, -1089.5f);
        EXPECT_FLOAT_EQ(body.position.y, 3.0f);
        EXPECT_FLOAT_EQ(body.position.z, 20.0f);
        ASSERT_TRUE(world->GetCameraFlags().warped);
        EXPECT_FLOAT_EQ(world->GetCameraFlags().warpEye.x, eye.x - 2800.0f);
        EXPECT_FLOAT_EQ(world->GetCameraFlags().warpEye.z, eye.z);
        EXPECT_NEAR(GetCamera(0)->GetEye().x, eye.x - 2800.0f, 0.01f);
        // The frames go on from there: the next wrap test sees the leader inside the slack.
        Frames(1);
        EXPECT_FALSE(world->GetCameraFlags().warped);
        EXPECT_FLOAT_EQ(body.position.x, -1089.5f);
    }
    tables.entries[slot].dataId = 0;
    tables.activeMap = shown;
    DropLeader(*world, leader);
    Frames(1);
}

// The field's end gives back what its start took: its input controls, the camera controllers,
// the player's body, the action sets, and the map it showed (released once, with the map's
// object).
TEST_F(ProgramFrames, TheFieldsEndGivesBackWhatItsStartTook) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    for (uint32_t control : {"RPG_CTRL"_h.value, "PLAYER_CTRL"_h.value}) {
        ASSERT_NE(GetInputCtrlList().Find(control), nullptr) << control;
        EXPECT_TRUE(GetInputCtrlList().Find(control)->IsEnabled());
    }
    EXPECT_EQ(vesk::GetPlayerControl().input, GetInputCtrlList().Find("PLAYER_CTRL"_h));
    for (uint32_t n = 0; n < 7; ++n) EXPECT_NE(vesk::FindCameraCtrlByNumber(n), nullptr) << n;
    const vesk::CActCfg* base = field->GetActionConfig(vesk::CSceneRpg::kActionBase);
    ASSERT_NE(base, nullptr);
    EXPECT_TRUE(base->IsLoaded());  // the sample base action set
    EXPECT_GE(base->GetRefCount(), 1u);  // the field's own, and one for each character holding it
    EXPECT_NE(base->FindAction(1), nullptr);  // STAND
    const uint32_t body = world->GetPlayerBehavior();
    ASSERT_NE(vesk::GetBehaviorWorld()->FindEntity(body), nullptr);

    vesk::GameDataRoot* root = vesk::GetGameDataRoot();
    auto mapTable = [root] { return root->GetTable<vesk::GDSMapConfig>(vesk::GameDataSlot::MapConfig); };
    for (int i = 0; i < 600 && (mapTable() == nullptr || !mapTable()->IsLoaded()); ++i) Frames(1);
    // The map the new game's jump made, else one made here.
    uint32_t index = world->GetWorldMapIndex();
    if (index == kInvalidMapIndex || !world->GetMapTables().entries[index].IsUsed()) {
        MapCreateInfo info;
        info.name = "ActiveScnMap";
        info.dataId = "sample_map"_h;
        ASSERT_TRUE(GetMapController()->CreateMap(19, &index, info));
        world->RequestWorldMap(index);
    }
    for (int i = 0; i < 600 && GetMapController()->IsMapLoading(index); ++i) Frames(1);
    ASSERT_NE(GetMapController()->GetMapObject(index), nullptr);

    LeaveField();
    EXPECT_EQ(vesk::CurrentFieldScene(), nullptr);
    EXPECT_FALSE(world->GetMapTables().entries[index].IsUsed());
    EXPECT_EQ(GetMapController()->GetMapObject(index), nullptr);
    EXPECT_EQ(world->GetMapTables().activeMap, kInvalidMapIndex);
    for (uint32_t control : {"RPG_CTRL"_h.value, "PLAYER_CTRL"_h.value}) EXPECT_EQ(GetInputCtrlList().Find(control), nullptr);
    EXPECT_EQ(vesk::GetPlayerControl().input, nullptr);
    for (uint32_t n = 0; n < 7; ++n) EXPECT_EQ(vesk::FindCameraCtrlByNumber(n), nullptr) << n;
    EXPECT_EQ(vesk::GetBehaviorWorld()->FindEntity(body), nullptr);
    EXPECT_EQ(world->GetPlayerBehavior(), 0u);
    const vesk::CActCfg* kept = TResListRegistry<vesk::CActCfg>::GetGlobalList().FindByHash("common/action/base_act.cfg.bin"_h);
    EXPECT_TRUE(kept == nullptr || kept->GetRefCount() == 0);
    Frames(2);
}

// The field takes the menus' input control at its start (and the title after it its own); hidden, its
// party is not displayed (the character step keeps running and applies the record's bits), shown
// again it is; its end empties the collision shape list it filled.
TEST_F(ProgramFrames, TheFieldHoldsTheMenuControlHidesItsPartyAndEmptiesItsShapesAtTheEnd) {
    // A field of its own start: a field an earlier case left running may have no party.
    LeaveField();
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(GetInputCtrlList().Find(CMenuInput::kMenuCtrlKey), nullptr);
    EXPECT_TRUE(GetInputCtrlList().Find(CMenuInput::kMenuCtrlKey)->IsEnabled());

    vesk::MapObject* leader = world->GetMapObjects().FindMapObjectByHandle(world->GetPartyHandle(0));
    ASSERT_NE(leader, nullptr);
    const uint32_t shownBits = kObjectEnable2 | kObjectDisplay;
    field->SetHidden(true);
    Frames(2);
    EXPECT_EQ(leader->applyFlags & shownBits, 0u);
    if (CObject* model = vesk::GetModelObject(leader->model)) EXPECT_FALSE(model->HasFlag(kObjectDisplay));
    field->SetHidden(false);
    Frames(2);
    EXPECT_EQ(leader->applyFlags & shownBits, shownBits);
    if (CObject* model = vesk::GetModelObject(leader->model)) EXPECT_TRUE(model->HasFlag(kObjectDisplay));

    // A shape a map piece listed while the field ran.
    ASSERT_TRUE(vesk::RegisterColShape(vesk::GetColShapeList(), "pf_shape"_h, "pf_shape.pxcol"));
    LeaveField();
    ASSERT_EQ(vesk::CurrentFieldScene(), nullptr);
    EXPECT_EQ(vesk::GetColShapeList().FindByKey("pf_shape"_h), nullptr);
    // The title the end went to takes the menus' control again for its own menus.
    EXPECT_NE(GetInputCtrlList().Find(CMenuInput::kMenuCtrlKey), nullptr);
}

// The behaviour world is one of the world services; the field's behaviour step ticks it every
// frame it runs: commands are dispatched and a walker's steering output is written. The step is
// switched on here as a field scene's start switches it on.
TEST_F(ProgramFrames, TheFieldsBehaviourStepTicksTheBehaviourWorld) {
    EXPECT_TRUE(vesk::IsGameSystemCreated(19));
    vesk::CBehaviorWorld* world = vesk::GetBehaviorWorld();
    ASSERT_NE(world, nullptr);
    varo::CComponentType& step = vesk::GetFieldStepTypes()[5];
    ASSERT_STREQ(step.GetName(), "CSceneRpg050::Behavior");
    const uint32_t mask = step.GetPhaseMask();
    step.SetActivePhaseMask(step.GetRegisteredPhaseMask());
    const uint32_t walker = world->AddWorldObject(1);
    ASSERT_NE(walker, 0u);
    vesk::BEHAVIOR_BODY* body = world->GetOrAdd<vesk::BEHAVIOR_BODY>(walker, vesk::kBehaviorBody);
    vesk::BEHAVIOR_STEER* steer = world->GetOrAdd<vesk::BEHAVIOR_STEER>(walker, vesk::kBehaviorSteer);
    ASSERT_NE(body, nullptr);
    ASSERT_NE(steer, nullptr);
    steer->wantedDirection = TVector3(1, 0, 0);
    ASSERT_NE(world->AddCommand(99), nullptr);
    Frames(1);
    EXPECT_EQ(world->GetCommandCount(), 0u);
    EXPECT_FLOAT_EQ(steer->speedFactor, 1.0f);
    EXPECT_NEAR(body->push.x, 1.0f, 1e-5f);
    world->DestroyEntity(walker);
    step.SetActivePhaseMask(mask);
}

// The field's door step over the program's frames: a door listed on the running field opens in
// the frames after it is asked to (the frame that starts the opening, the one that ends it, as it
// has no motion), closes the same way, and leaves the list once its object is gone.
TEST_F(ProgramFrames, TheFieldsDoorStepRunsTheMapsDoors) {
    ASSERT_NE(EnterField(), nullptr);
    ASSERT_STREQ(vesk::GetFieldStepTypes()[0].GetName(), "CSceneRpg010::Door");
    ASSERT_NE(vesk::GetFieldStepTypes()[0].GetPhaseMask(), 0u);
    auto* object = CreateObjectInArea<CModelObject>(19, "pf_door", nullptr, 0);
    ASSERT_NE(object, nullptr);
    auto* door = dynamic_cast<vesk::CMapDoor*>(CreateRegisteredObject(object, 19, "CMapDoor"_h));
    ASSERT_NE(door, nullptr);
    door->m_distanceOpen = 2.0f;
    vesk::MAP_DOOR_INFO* listed = vesk::SetupMapDoor(vesk::GetMapDoorManager().doors, *object, *door);
    ASSERT_NE(listed, nullptr);
    vesk::RequestMapDoorOpen("pf_door"_h, false);
    Frames(2);
    ASSERT_NE(vesk::FindMapDoor("pf_door"_h), nullptr);
    EXPECT_EQ(vesk::FindMapDoor("pf_door"_h)->state, vesk::kMapDoorOpen);
    vesk::CloseMapDoor("pf_door"_h, false);
    Frames(1);
    EXPECT_EQ(vesk::FindMapDoor("pf_door"_h)->state, vesk::kMapDoorClosed);
    CObject::Delete(object);
    Frames(2);
    EXPECT_EQ(vesk::FindMapDoor("pf_door"_h), nullptr);
}

// The main scene's resident data reads the common NPC file once through the file loader; its
// first action type becomes the default action type of every NPC.
TEST_F(ProgramFrames, TheBootReadsTheCommonNpcFile) {
    EXPECT_TRUE(vesk::IsGameSystemCreated(9));
    for (int i = 0; i < 600 && vesk::FindScene("SceneTitle"_h) == nullptr; ++i) Frames(1);
    vesk::CCharaNpcController* npcs = vesk::GetNpcController();
    ASSERT_NE(npcs, nullptr);
    EXPECT_TRUE(npcs->IsTemplateLoaded());
    EXPECT_FALSE(npcs->IsLoading());
    EXPECT_EQ(npcs->GetTemplate().actTypeCount, 2u);
    EXPECT_EQ(npcs->GetTemplate().createRange[0], 30.0f);
    EXPECT_EQ(npcs->GetDefaultActType().id, static_cast<uint32_t>("villager"_h));
    EXPECT_EQ(npcs->GetDefaultActType().motions[3], static_cast<uint32_t>("tlk1"_h));
    EXPECT_FALSE(npcs->LoadCommonNpcFile());  // read once
}

// The funya manager comes with the game systems and stays for the run. The funya easy-action
// file the field registers at its start loads through the frames, and each visit registers it;
// the field's funya step takes the manager's requests each frame.
TEST_F(ProgramFrames, TheFunyaManagerComesWithTheGameSystemsAndItsActionFileLoadsForEachVisit) {
    EXPECT_TRUE(vesk::IsGameSystemCreated(vesk::kGameSystemFunyaUnits));
    vesk::CFunyaManager* funya = vesk::GetFunyaManager();
    ASSERT_NE(funya, nullptr);
    ASSERT_NE(EnterField(), nullptr);
    for (int visit = 0; visit < 2; ++visit) {
        // The field's start has registered the file.
        const uint32_t id = funya->GetCharaManager().GetActDataId();
        ASSERT_EQ(id, static_cast<uint32_t>("funyaCommonAct"_h)) << visit;
        EXPECT_FALSE(funya->LoadFunyaActData());  // once per visit
        for (int i = 0; i < 600 && funya->IsFunyaActDataLoading(); ++i) Frames(1);
        EXPECT_FALSE(funya->IsFunyaActDataLoading());
        const vesk::EA_ACT_DATA* entry = funya->GetCharaManager().GetEaSet().FindEaActData(id);
        ASSERT_NE(entry, nullptr);
        ASSERT_NE(entry->data, nullptr);
        EXPECT_TRUE(entry->data->IsLoaded());
        EXPECT_EQ(entry->data->types.GetCount(), 2u);
        // The field's funya step takes the manager's requests every frame.
        ASSERT_TRUE(funya->QueueFunyaSceneRequest(1, 0));
        ASSERT_EQ(funya->GetRequests().GetCount(), 1u);
        Frames(1);
        EXPECT_EQ(funya->GetRequests().GetCount(), 0u);

        ASSERT_TRUE(vesk::RestartFieldScene(true));
        Frames(1);
        for (int i = 0; i < 600 && (vesk::CurrentFieldScene() == nullptr || !vesk::CurrentFieldScene()->m_ready); ++i)
            Frames(1);
        EXPECT_EQ(vesk::GetFunyaManager(), funya);
    }
}

// Easy-action data is shared by the base name of its file: two ids (one path in another folder)
// reach one resource, which the frames load; a player then plays a set of it. A route file loads
// the same way and its follower walks it.
TEST_F(ProgramFrames, EasyActionAndRouteFilesLoadThroughTheFrames) {
    vesk::EaActManager actions;
    ASSERT_TRUE(actions.InitEaActDataList(36, 4, 2));
    ASSERT_EQ(actions.RegisterEaActData(1, "common/action/funya/act_funya.cfg.bin"), 1u);
    ASSERT_EQ(actions.RegisterEaActData(2, "elsewhere/act_funya.cfg.bin"), 2u);
    vesk::RES_EA_ACT_DATA* data = actions.FindEaActData(1)->data;
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(actions.FindEaActData(2)->data, data);
    for (int i = 0; i < 600 && actions.IsAnyEaActDataPending(); ++i) Frames(1);
    ASSERT_FALSE(actions.IsAnyEaActDataPending());
    ASSERT_TRUE(data->IsLoaded());
    EXPECT_EQ(data->types.GetCount(), 2u);
    EXPECT_EQ(vesk::FindEaActSet(data, "greet"_h)->loopTime, 2.0f);

    vesk::EaActStartDesc desc;
    desc.dataId = 2;
    vesk::EA_ACT_PLAYER* player = actions.FindPlayer(actions.FindOrAddEaActData(desc));
    ASSERT_NE(player, nullptr);
    vesk::EaActRequest jump;
    jump.setName = "jump"_h;
    const uint32_t serial = vesk::GetEaActParams(player, jump);
    ASSERT_NE(serial, 0u);
    EXPECT_EQ(player->queue[0].info.nameHash, static_cast<uint32_t>("greet"_h));  // the link
    vesk::UpdateEaActPlayer(player, 0.1f);
    vesk::UpdateEaActPlayer(player, 0.1f);
    EXPECT_EQ(player->priority[0].typeId, static_cast<uint32_t>("move"_h));  // the set's change type
    EXPECT_TRUE(vesk::IsEaActSetPlaying(player, "greet"_h));
    EXPECT_TRUE(vesk::IsEaActPlaying(player, serial));
    actions.ClearEaActDataList();

    vesk::EaRouteManager routes;
    ASSERT_TRUE(routes.InitEaRouteManager({2, 2, 0.0f}));
    const uint32_t follower = routes.StartEaRoute(5, "common/action/route/sample_patrol.cfg.bin");
    ASSERT_NE(follower, 0u);
    for (int i = 0; i < 600 && routes.IsAnyEaRoutePending(); ++i) Frames(1);
    vesk::EaRouteStep step;
    ASSERT_TRUE(routes.AdvanceEaRoute(follower, TVector3(0, 0, 0), &step));
    EXPECT_EQ(step.target.x, 4.0f);
    EXPECT_FALSE(routes.AdvanceEaRoute(follower, TVector3(4, 0, 0), &step));  // the gate is locked
    EXPECT_TRUE(routes.UnlockEaRoutePoints(1));
    ASSERT_TRUE(routes.AdvanceEaRoute(follower, TVector3(4, 0, 0), &step));
    EXPECT_EQ(step.target.z, 4.0f);
    routes.TermEaRouteManager();
    Frames(2);
}

// A model object bound to the sample object file, as an arranged map makes a block's object: it
// keeps a reference on the resource and is set up once the file has loaded; without a resource
// nothing is made.
TEST_F(ProgramFrames, ABoundModelObjectIsSetUpFromItsObjectFile) {
    CResObject* resource = RequestObjectLoad(16, "#/chr/sample/sample_obj.cfg.bin", false);
    ASSERT_NE(resource, nullptr);
    CObject* object = vesk::CreateBoundModelObject(15, "bound_sample", resource, nullptr);
    ASSERT_NE(object, nullptr);
    EXPECT_GE(resource->GetRefCount(), 1u);
    for (int i = 0; i < 600 && !object->HasFlag(kObjectResSetUp); ++i) Frames(1);
    EXPECT_TRUE(object->HasFlag(kObjectResSetUp));
    EXPECT_EQ(vesk::CreateBoundModelObject(15, "unbound", nullptr, nullptr), nullptr);
    CObject::Delete(object);
    Frames(2);
}

// The start-up publishes the store's achievement controller and the world services make the
// achievement requests; without trophy rows in the data the achievements never start, and their
// first refresh waits in the queue through the frames.
TEST_F(ProgramFrames, TheAchievementRequestsComeWithTheWorldServices) {
    EXPECT_NE(GetAchievementController(), nullptr);
    EXPECT_TRUE(vesk::IsGameSystemCreated(39));
    Frames(2);
    const vesk::CAchievementManager& achievements = vesk::GetAchievementManager();
    if (!achievements.IsInitialized()) {
        ASSERT_NE(achievements.GetQueueHead(), nullptr);
        EXPECT_EQ(achievements.GetQueueHead()->kind, vesk::CAchievementManager::kRequestRefresh);
    }
}

// The preload lists over the program's life: the start-up's game systems make both (the object
// list on area 36 for 128 objects); a preloaded model is a hidden object of the world's model
// controller in the character areas, active in the frame it was made and switched off once the
// frames have loaded it; the last release gives its memory back; a field's end (here a restart)
// empties both lists and its objects go with the frames.
TEST_F(ProgramFrames, ThePreloadListsComeWithTheWorldServicesAndTheirModelsComeAndGo) {
    ASSERT_TRUE(vesk::IsGameSystemCreated(vesk::kGameSystemPreLoadObjects));
    ASSERT_TRUE(vesk::IsGameSystemCreated(vesk::kGameSystemPreLoadRequests));
    // The battle AI configuration list comes with them; the sample party's hero names no AI file.
    ASSERT_NE(vesk::GetBtlAiConfigList(), nullptr);
    EXPECT_EQ(vesk::GetBtlAiConfigList()->GetCount(), 0u);
    PreLoadManager& preloads = GetPreLoadManager();
    ASSERT_TRUE(preloads.GetObjectList().IsCreated());
    EXPECT_EQ(preloads.GetObjectList().GetCapacity(), 128u);
    ASSERT_TRUE(preloads.GetRequestList().IsCreated());
    vesk::CModelController* models = vesk::GetModelController();
    ASSERT_NE(models, nullptr);
    IAllocator* charaObjects = GetAllocator(15);
    ASSERT_NE(charaObjects, nullptr);
    LeaveField();  // no field an earlier test left builds characters in these areas meanwhile
    Frames(2);
    const uint32_t blocksBefore = charaObjects->GetBlockCount();

    constexpr uint32_t kModel = 0x5EED;
    ASSERT_TRUE(preloads.PreloadObject(kModel, "#/chr/sample/sample.q7sk", kPreLoadKindModel));
    const PRE_LOAD_DATA* entry = preloads.FindObject(kModel);
    ASSERT_NE(entry, nullptr);
    const vesk::MDL_HANDLE handle{entry->objectHandle, entry->objectHandleCheck};
    CObject* object = models->GetModelObject(handle);
    ASSERT_NE(object, nullptr);
    EXPECT_STREQ(object->GetName(), "preload_obj_24301");
    EXPECT_EQ(object->GetFlags() & (kObjectEnable2 | kObjectDisplay), 0);  // hidden
    EXPECT_GT(charaObjects->GetBlockCount(), blocksBefore);
    Frames(1);
    EXPECT_TRUE(object->HasFlag(kObjectEnabled));  // the frame it was made in
    for (int i = 0; i < 600 && object->HasFlag(kObjectEnabled); ++i) Frames(1);
    EXPECT_FALSE(object->HasFlag(kObjectEnabled));
    EXPECT_FALSE(models->IsModelLoading(handle));
    ASSERT_NE(GetObjectModel(object), nullptr);
    EXPECT_TRUE(GetObjectModel(object)->GetSkeleton()->IsLoaded());

    // Shared by two users; the second release destroys it and its memory goes back.
    ASSERT_TRUE(preloads.PreloadObject(kModel, "#/chr/sample/sample.q7sk", kPreLoadKindModel));
    preloads.ReleaseObject(kModel);
    EXPECT_EQ(models->GetModelObject(handle), object);
    preloads.ReleaseObject(kModel);
    EXPECT_EQ(preloads.FindObject(kModel), nullptr);
    EXPECT_EQ(models->GetModelObject(handle), nullptr);
    Frames(3);
    EXPECT_EQ(charaObjects->GetBlockCount(), blocksBefore);

    // A field's end empties both lists; the destruction of an object no request holds is queued
    // and runs with the frames.
    ASSERT_NE(EnterField(), nullptr);
    ASSERT_TRUE(preloads.PreloadObject(kModel, "#/chr/sample/sample.q7sk", kPreLoadKindModel));
    const PRE_LOAD_DATA* again = preloads.FindObject(kModel);
    ASSERT_NE(again, nullptr);
    const vesk::MDL_HANDLE second{again->objectHandle, again->objectHandleCheck};
    // Beside the field's own preloads (models the sample data does not have: requests alone).
    EXPECT_EQ(preloads.GetRequestCount(7), vesk::kFieldModelPreloadCount);
    ASSERT_TRUE(preloads.AddObject("mdl_frames_missing"_h));  // no such model: a request alone
    EXPECT_EQ(preloads.GetRequestCount(7), vesk::kFieldModelPreloadCount + 1);
    ASSERT_TRUE(vesk::RestartFieldScene(true));
    Frames(1);
    for (int i = 0; i < 600 && (vesk::CurrentFieldScene() == nullptr || !vesk::CurrentFieldScene()->m_ready); ++i)
        Frames(1);
    // The new field's start has asked for its own models again; nothing else is left.
    EXPECT_EQ(preloads.GetObjectList().GetCount(), 0u);
    EXPECT_EQ(preloads.GetRequestList().GetCount(), vesk::kFieldModelPreloadCount);
    EXPECT_EQ(preloads.GetRequestCount(7), vesk::kFieldModelPreloadCount);
    EXPECT_EQ(preloads.Find("mdl_frames_missing"_h, 7), nullptr);
    EXPECT_EQ(models->GetModelObject(second), nullptr);

    // A model the world still holds at exit: the teardown deletes it once, before the root's
    // release (otherwise the world's end deleted an object the root had already freed).
    vesk::MDL_CREATE_INFO info;
    info.name = "frames_kept_to_exit";
    info.path = "#/chr/sample/sample.q7sk";
    info.loadKind = 1;
    info.memoryArea = 15;
    ASSERT_NE(models->AddModel(info)->index, -1);
    Frames(2);
}

// The field world over the program's life: the start-up's game systems made it and installed it
// as the one world; the field scene's start enables its two trigger runners (the quest runner for
// every quest) and makes its timers; the field's end (here a restart) resets what belonged to the
// visit and disables the runners, and the next field's start enables them again on the same world.
TEST_F(ProgramFrames, TheFieldWorldLivesForTheRunAndTheFieldsEndResetsItsVisit) {
    ASSERT_TRUE(vesk::IsGameSystemCreated(vesk::kGameSystemFieldWorld));
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(field->m_ready);
    EXPECT_TRUE(world->GetGeneralTriggerRunner().IsEnabled());
    EXPECT_EQ(world->GetGeneralTriggerRunner().GetStepCapacity(), 8u);
    EXPECT_TRUE(world->GetQuestTriggerRunner().IsEnabled());
    EXPECT_EQ(world->GetQuestTriggerRunner().GetStepCapacity(), 280u);
    EXPECT_TRUE(world->GetTimers().IsCreated());
    EXPECT_EQ(world->GetTimers().GetCapacity(), 16u);

    // What this visit leaves behind.
    world->GetBattleReturn().mapId = "w01"_h;
    world->SetPreloadedBattleMap("b01"_h);
    world->GetPartySlots()[0].objectHandle = 0x10002;
    world->GetCameraValues().controllerHash = 0;
    ASSERT_TRUE(world->GetGeneralTriggerRunner().EnqueueTriggerScript({"RunCmd_Common1"_h, 1, 0, 11, 0}));

    ASSERT_TRUE(vesk::RestartFieldScene(true));
    Frames(1);
    for (int i = 0; i < 600 && (vesk::CurrentFieldScene() == nullptr || !vesk::CurrentFieldScene()->m_ready); ++i)
        Frames(1);
    ASSERT_NE(vesk::CurrentFieldScene(), nullptr);
    EXPECT_EQ(vesk::GetScnGameWorld(), world);
    EXPECT_EQ(world->GetBattleReturn().mapId, 0u);
    EXPECT_EQ(world->GetPreloadedBattleMap(), 0u);
    EXPECT_EQ(world->GetPartySlots()[0].objectHandle, 0u);
    EXPECT_EQ(world->GetCameraValues().controllerHash, static_cast<uint32_t>("CCameraCtrlBattle"_h));
    EXPECT_EQ(world->GetGeneralTriggerRunner().GetRingCount(), 0u);  // the old visit's entry is gone
    EXPECT_TRUE(world->GetGeneralTriggerRunner().IsEnabled());
    EXPECT_TRUE(world->GetTimers().IsCreated());
}

// Each hand-over from the booted field to a scene over it, and back: the field stands in free
// movement, a request takes it to the hand-over state, the scene runs on the sample data until it
// has removed itself (the test acts only where a player or a later subsystem would: closing a
// menu, ending an event, ending the army's mission), and the field resumes free movement. While
// the party rides the airship the resume goes to airship flight instead, which the world's request
// for a landing at once ends into free movement.
TEST_F(ProgramFrames, EachHandOverFromTheFieldResumesTheStateItLeft) {
    // A field of its own start: what an earlier case left in a running field (an encounter, a
    // battle manager swapped in and back) must not decide how its battle ends.
    LeaveField();
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CRpgStateMachine& machine = field->GetMachine();
    vesk::CScnStateTrg& trigger = vesk::GetScnStateTrg();
    auto changeTo = [&](uint8_t state) {
        vesk::FieldStateContext context = vesk::CRpgStateMachine::MakeStepContext(field, nullptr, 0.0f);
        context.nextState = state;
        machine.Change(context);
    };
    // Frames while `waiting` holds (at most `limit`); false when it still holds.
    auto runWhile = [&](auto waiting, int limit) {
        for (int i = 0; i < limit && waiting(); ++i) {
            if (!RunFrame(kFirstFrameTime)) return false;
        }
        return !waiting();
    };
    auto resumed = [&] { return machine.GetCurrentNumber() == vesk::kFieldStateMoveMain; };
    // What the field hands over and must find again: the player's hold on control, the hold bits
    // of captions and the world menu, the field scene shown and stepped, the menus and the NPCs
    // as the field had them, the drop items and the controlled member shown.
    struct FieldAsLeft {
        uint8_t lock = 0;
        uint32_t holds = 0;
        uint8_t fieldActive = 0;
        uint8_t npcsHidden = 0;
        uint8_t kingdomView = 0;
        uint8_t dropsHidden = 0;
        float playerAlpha = 1.0f;
        uint8_t playerHidden = 0;
        uint8_t menuSuspended[3] = {};
        uint8_t menuVisible[3] = {};
        bool operator==(const FieldAsLeft&) const = default;
    };
    auto fieldAsLeft = [&] {
        FieldAsLeft f;
        f.lock = vesk::GetPlayerControl().lock;
        f.holds = vesk::GetGlobalHoldFlags() & (vesk::kHoldEventCaption | vesk::kHoldWorldMenu);
        f.fieldActive = field->m_active;
        if (const vesk::CCharaNpcController* npcs = vesk::GetNpcController()) {
            f.npcsHidden = npcs->hiddenMark;
            f.kingdomView = npcs->IsFocusOverrideOn() ? 1 : 0;
        }
        if (const vesk::CDropItemManager* drops = vesk::GetDropItemManager()) f.dropsHidden = drops->IsHidden() ? 1 : 0;
        if (const vesk::MapObject* player = vesk::FindControlledMember(*world)) {
            f.playerAlpha = player->fade.targetAlpha;
            f.playerHidden = player->modelHidden;
        }
        const uint32_t menus[3] = {"rpg_info_window"_h, "player_status_menu"_h, "announce_log"_h};
        for (int i = 0; i < 3; ++i) {
            if (const varo::CMenuObject* menu = varo::GetMenuObject(menus[i])) {
                f.menuSuspended[i] = menu->m_suspended;
                f.menuVisible[i] = menu->m_visible;
            }
        }
        return f;
    };
    struct HandOver {
        const char* name;
        uint8_t state;
        void (*prepare)(vesk::CScnStateTrg&);
        // What the player or a later subsystem does once the scene runs.
        void (*act)();
        uint32_t scene;
    };
    const HandOver handOvers[] = {
        {"event", vesk::kFieldStateEvent, [](vesk::CScnStateTrg& t) { t.RequestEvent("ev_sample"_h); },
         [] { vesk::GetEventController().End(); }, "SceneEvent"_h},
        {"menu", vesk::kFieldStateMenu,
         [](vesk::CScnStateTrg& t) {
             vesk::MenuRequest request;
             request.words[0] = "item_menu"_h;
             t.RequestMenuScene(request);
         },
         [] { vesk::CloseMenuScreen("item_menu"_h); }, "SceneMenu"_h},
        {"kingdom", vesk::kFieldStateKingdom, [](vesk::CScnStateTrg&) {},
         [] {
             vesk::SetMenuLayerOpen("kingdom_menu"_h, "kingdom_menu_text"_h, 0, true);
             for (int i = 0; i < 5; ++i) RunFrame(kFirstFrameTime);
             vesk::CloseMenuScreen("kingdom_menu"_h);
         },
         "SceneKingdom"_h},
        {"battle", vesk::kFieldStateBattle, [](vesk::CScnStateTrg&) {}, [] {}, "SceneBattle"_h},
        {"army battle", vesk::kFieldStateArmyBattle, [](vesk::CScnStateTrg&) {},
         [] {
             if (vesk::CArmyBattleData* data = vesk::GetArmyBattleManager().m_pData) data->currentState = 0;
         },
         "SceneArmyBattle"_h},
        {"ship switching", vesk::kFieldStateShipSwitching, [](vesk::CScnStateTrg&) {}, [] {},
         "CSceneShipSwitching"_h},
        {"airship", vesk::kFieldStateAirShip, [](vesk::CScnStateTrg&) {},
         [] { vesk::GetScnGameWorld()->SetAirshipRequest(2); }, "CSceneAirShip"_h},
    };
    for (const HandOver& h : handOvers) {
        changeTo(vesk::kFieldStateMoveMain);
        Frames(2);
        const FieldAsLeft before = fieldAsLeft();
        h.prepare(trigger);
        changeTo(h.state);
        ASSERT_TRUE(runWhile([&] { return vesk::FindScene(h.scene) == nullptr; }, 10)) << h.name;
        EXPECT_EQ(machine.GetCurrentNumber(), h.state) << h.name;
        Frames(10);
        h.act();
        EXPECT_TRUE(runWhile([&] { return !resumed(); }, 600)) << h.name;
        Frames(2);
        EXPECT_EQ(vesk::FindScene(h.scene), nullptr) << h.name;
        EXPECT_EQ(vesk::FindScene("SceneRpg"_h), field) << h.name;
        EXPECT_TRUE(resumed()) << h.name;
        FieldAsLeft after = fieldAsLeft();
        if (h.state == vesk::kFieldStateShipSwitching) {
            // Boarding fades the party out with their jumps (the ship carries them unseen); the
            // member is shown again for the hand-overs that follow.
            EXPECT_FLOAT_EQ(after.playerAlpha, 0.0f);
            after.playerAlpha = before.playerAlpha;
            if (vesk::MapObject* player = vesk::FindControlledMember(*world)) vesk::FadeMapObject(*player, 1.0f, 0.0f);
        }
        EXPECT_TRUE(after == before) << h.name;
        trigger.ResetSceneRequests();
    }
    // A menu closed while the party rides the airship resumes airship flight.
    world->SetAirshipRiding(true);
    changeTo(vesk::kFieldStateMoveMain);
    vesk::MenuRequest request;
    request.words[0] = "item_menu"_h;
    ASSERT_TRUE(trigger.RequestMenuScene(request));
    changeTo(vesk::kFieldStateMenu);
    Frames(10);
    vesk::CloseMenuScreen("item_menu"_h);
    EXPECT_TRUE(runWhile([&] { return machine.GetCurrentNumber() == vesk::kFieldStateMenu; }, 60));
    EXPECT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateAirShip);
    Frames(5);
    world->SetAirshipRequest(2);
    EXPECT_TRUE(runWhile([&] { return !resumed(); }, 60));
    EXPECT_FALSE(world->IsAirshipRiding());
    Frames(2);
    EXPECT_EQ(vesk::FindScene("CSceneAirShip"_h), nullptr);

    trigger.ResetSceneRequests();
    SettleField(*field);
}

// A hero in the party's line-up (not marked as its leader) with its run-time entry: the one the
// first chapter's phase commands joined when the story's new game ran, else one joined here.
// The story's hero leaves the line-up (taking its field object) and joins it again, so that the
// field makes and places its object anew as for one joined here.
bool g_testHeroJoinedHere = false;

vesk::CharaHandle JoinTestHero() {
    vesk::CGDDPartyStatus& party = vesk::GetGameDataContainer()->partyStatus;
    g_testHeroJoinedHere = false;
    const vesk::CharaHandle story = party.FindRosterCharaById("para_test_hero"_h);
    if (story && party.FindPartyMember(story) != nullptr) {
        party.RemovePartyMember(story);
        vesk::SetupFieldParty(*vesk::GetScnGameWorld(), false);
        return party.AddPartyMember(story, vesk::kPartyCharaRegular) ? story : vesk::CharaHandle{};
    }
    const vesk::CharaHandle hero = vesk::CreateCharaStatus(0, "para_test_hero"_h, 1);
    if (!hero || !party.AddPartyMember(hero, vesk::kPartyCharaRegular) || !party.m_Collection.Add(hero)) return {};
    g_testHeroJoinedHere = true;
    return hero;
}

void LeaveTestHero(vesk::CharaHandle hero) {
    if (!g_testHeroJoinedHere) return;
    g_testHeroJoinedHere = false;
    vesk::CGDDPartyStatus& party = vesk::GetGameDataContainer()->partyStatus;
    party.RemovePartyMember(hero);
    party.m_Collection.Remove(hero, -1);
    vesk::SetupFieldParty(*vesk::GetScnGameWorld(), false);
    vesk::FreeCharaStatus(hero);
}

// The event hand-over of the booted field sets the party up again when the event ends: a new
// leader gets its field object ("party_%08x") and leads from slot 0; once it leaves the line-up
// the next set-up takes the object away.
TEST_F(ProgramFrames, TheEventHandOverSetsThePartyUpForTheField) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CGDDPartyStatus& party = vesk::GetGameDataContainer()->partyStatus;
    const vesk::CharaHandle hero = JoinTestHero();
    ASSERT_TRUE(hero);
    const bool storyHero = !g_testHeroJoinedHere;
    party.FindPartyMember(hero)->isLeader = true;
    world->SetPartyRebuilt(false);

    vesk::CRpgStateMachine& machine = field->GetMachine();
    auto changeTo = [&](uint8_t state) {
        vesk::FieldStateContext context = vesk::CRpgStateMachine::MakeStepContext(field, nullptr, 0.0f);
        context.nextState = state;
        machine.Change(context);
    };
    changeTo(vesk::kFieldStateMoveMain);
    vesk::GetScnStateTrg().RequestEvent("ev_sample"_h);
    changeTo(vesk::kFieldStateEvent);
    for (int i = 0; i < 10 && vesk::FindScene("SceneEvent"_h) == nullptr; ++i) Frames(1);
    Frames(10);
    vesk::GetEventController().End();
    // The event state waits for the party's objects, which the field's build step builds.
    for (int i = 0; i < 600 && machine.GetCurrentNumber() != vesk::kFieldStateMoveMain; ++i) Frames(1);
    EXPECT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMoveMain);
    EXPECT_TRUE(world->IsPartyRebuilt());
    const vesk::PartyMemberWork* work = party.FindMemberWork(hero);
    ASSERT_NE(work, nullptr);
    const vesk::MapObject* body = world->GetMapObjects().FindMapObjectByHandle(work->words[vesk::kMemberObjectHandle]);
    ASSERT_NE(body, nullptr);
    char name[32];
    std::snprintf(name, sizeof name, "party_%08x", hero.value);
    EXPECT_STREQ(body->name, name);
    EXPECT_EQ(world->GetFieldPartySlot(0).objectHandle, body->handle);
    EXPECT_EQ(world->GetPlayerHandle(), body->handle);
    // The hero's model (its character's model record: the sample figure's object file) is built
    // and stands where the record does.
    EXPECT_EQ(body->loadState, vesk::kMapObjectLoadReady);
    const CObject* model = vesk::GetModelObject(body->model);
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(model->HasFlag(kObjectResSetUp));
    EXPECT_EQ(model->GetLocalPos().x, body->position.x);
    EXPECT_EQ(model->GetLocalPos().z, body->position.z);
    EXPECT_EQ(model->GetLocalRot().y, body->GetYaw());

    // The hero leaves: the next set-up removes its object and its entry.
    const uint32_t handle = body->handle;
    party.RemovePartyMember(hero);
    party.m_Collection.Remove(hero, -1);
    vesk::SetupFieldParty(*world, false);
    EXPECT_EQ(world->GetMapObjects().FindMapObjectByHandle(handle), nullptr);
    EXPECT_EQ(party.FindMemberWork(hero), nullptr);
    if (storyHero) {  // the story's hero comes back for the tests that follow
        party.AddPartyMember(hero, vesk::kPartyCharaRegular);
        party.m_Collection.Add(hero);
        party.FindPartyMember(hero)->isLeader = true;
    }
    g_testHeroJoinedHere = false;
    vesk::GetScnStateTrg().ResetSceneRequests();
    // The field is left in its first state, as the other tests find it.
    changeTo(vesk::kFieldStateInit);
}

// The battle hand-over of the booted field: the battle's intro switches the party's members to
// battle mode (the leader's face turns serious) and, while the play data asks for it, starts the
// front members' weapons at their start charge; then the battle runs its main state.
TEST_F(ProgramFrames, TheBattleIntroPutsThePartyInBattleModeAndStartsTheWeaponCharges) {
    // A field of its own start: a case before may leave the party half changed.
    LeaveField();
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    vesk::CRpgStateMachine& machine = field->GetMachine();
    auto changeTo = [&](uint8_t state) {
        vesk::FieldStateContext context = vesk::CRpgStateMachine::MakeStepContext(field, nullptr, 0.0f);
        context.nextState = state;
        machine.Change(context);
    };
    changeTo(vesk::kFieldStateMoveMain);
    Frames(2);
    const vesk::CharaHandle leader = data->partyStatus.m_Collection.handles[0];
    ASSERT_TRUE(leader);
    const vesk::PartyMemberWork* work = data->partyStatus.FindMemberWork(leader);
    ASSERT_NE(work, nullptr);
    const uint32_t body = work->words[vesk::kMemberObjectHandle];
    ASSERT_NE(world->GetMapObjects().FindMapObjectByHandle(body), nullptr);
    // The leader holds the sample sword, its charge spent.
    const vesk::ItemHandle sword = data->inventoryStatus.AddItem(3001, 1, nullptr);
    ASSERT_TRUE(sword);
    ASSERT_TRUE(data->charaStatus.EquipCharaWeaponSet(leader, sword, 0, 0));
    vesk::ITEM_STATUS& charge = data->inventoryStatus.GetEquipmentRecordOfHandle(sword)->status;
    charge.powerRate[0] = 100;
    charge.powerRate[4] = 40;
    charge.powerVal = 0.0f;
    data->playRun.weaponGaugeReset = 1;
    EXPECT_NE(world->GetMapObjects().FindMapObjectByHandle(body)->facial.expression, "SERIOUS"_h);

    changeTo(vesk::kFieldStateBattle);
    auto battleState = [] {
        const auto* battle = static_cast<const vesk::CSceneBattle*>(vesk::FindScene("SceneBattle"_h));
        return battle != nullptr ? battle->m_machine.GetCurrentNumber() : 0;
    };
    for (int i = 0; i < 600 && battleState() != vesk::kBattleMain; ++i) Frames(1);
    EXPECT_EQ(battleState(), vesk::kBattleMain);
    const vesk::MapObject* object = world->GetMapObjects().FindMapObjectByHandle(body);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->facial.expression, "SERIOUS"_h);
    EXPECT_FLOAT_EQ(charge.powerVal, 40.0f);

    for (int i = 0; i < 600 && machine.GetCurrentNumber() != vesk::kFieldStateMoveMain; ++i) Frames(1);
    EXPECT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMoveMain);
    data->playRun.weaponGaugeReset = 0;
    data->charaStatus.UnequipCharaColumn(leader, 0, 0);
    data->inventoryStatus.RemoveItem(sword, 1);
    vesk::SetPartyBattleMode(*world, false, true, 0, 0);
    vesk::GetScnStateTrg().ResetSceneRequests();
    SettleField(*field);
}

// The field's party step keeps the followers with their leader: two members joined beside the
// hero stand behind it in the party slots, and while the leader walks on for ten seconds they
// walk after it, each staying behind it within reach and apart from the other.
TEST_F(ProgramFrames, TheFieldsPartyStepKeepsTheFollowersBehindAWalkingLeader) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    ASSERT_TRUE(world->GetFieldParty().IsEnabled());
    vesk::CGDDPartyStatus& party = vesk::GetGameDataContainer()->partyStatus;
    const vesk::CharaHandle hero = JoinTestHero();
    ASSERT_TRUE(hero);
    party.FindPartyMember(hero)->isLeader = true;
    party.FindPartyMember(hero)->isMain = true;
    vesk::CharaHandle friends[2];
    for (vesk::CharaHandle& member : friends) {
        member = vesk::CreateCharaStatus(0, "para_test_hero"_h, 1);
        ASSERT_TRUE(member);
        ASSERT_TRUE(party.AddPartyMember(member, vesk::kPartyCharaRegular));
        ASSERT_TRUE(party.m_Collection.Add(member));
        party.FindPartyMember(member)->isMain = true;
    }
    // The party walks (a ship ride other tests left would hold it), and this map shows the leader
    // alone: the two walk it as plain field objects of their entries.
    const uint8_t shipRiding = world->GetSceneState().shipRiding;
    world->GetSceneState().shipRiding = 0;
    vesk::SetupFieldParty(*world, false);
    uint32_t friendObjects[2] = {};
    for (uint32_t i = 0; i < 2; ++i) {
        vesk::MAP_OBJECT_DESC info;
        info.name = i == 0 ? "party_follower_a" : "party_follower_b";
        friendObjects[i] = world->GetMapObjects().CreateMapObject(info);
        vesk::PartyMemberWork* work = party.FindMemberWork(friends[i]);
        ASSERT_NE(work, nullptr);
        work->words[vesk::kMemberObjectHandle] = friendObjects[i];
    }
    vesk::MapObject* hero0 = world->GetMapObjects().FindMapObjectByHandle(party.FindMemberWork(hero)->words[vesk::kMemberObjectHandle]);
    ASSERT_NE(hero0, nullptr);
    for (uint32_t i = 0; i < 2; ++i) {
        world->GetMapObjects().FindMapObjectByHandle(friendObjects[i])->position =
            vesk::PlaceFollowerOffset(hero0->position, hero0->GetYaw(), i + 1);
    }
    vesk::SelectFieldPartyMembers(*world);
    auto objectOf = [&](vesk::CharaHandle member) -> vesk::MapObject* {
        const vesk::PartyMemberWork* work = party.FindMemberWork(member);
        return work != nullptr ? world->GetMapObjects().FindMapObjectByHandle(work->words[vesk::kMemberObjectHandle])
                               : nullptr;
    };
    vesk::MapObject* leader = vesk::FindControlledMember(*world);
    ASSERT_NE(leader, nullptr);
    ASSERT_EQ(leader, objectOf(hero));
    ASSERT_NE(objectOf(friends[0]), nullptr);
    ASSERT_NE(objectOf(friends[1]), nullptr);
    for (int i = 0; i < 600 && leader->loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
    ASSERT_EQ(leader->loadState, vesk::kMapObjectLoadReady);
    Frames(30);
    EXPECT_EQ(world->GetFieldParty().memberCount, 3u);

    const TVector3 start = leader->position;
    leader->rotation.y = 0.0f;
    for (int i = 0; i < 600; ++i) {
        leader->position.z += 3.0f * kFirstFrameTime;
        Frames(1);
    }
    EXPECT_EQ(world->GetFieldParty().leaderMode, vesk::kLeaderWalking);
    const TVector3 at = leader->position;
    for (vesk::CharaHandle member : friends) {
        const vesk::MapObject* follower = objectOf(member);
        EXPECT_LT(follower->position.z, at.z);
        EXPECT_GT(follower->position.z, start.z + 20.0f);
        EXPECT_LT(std::hypot(follower->position.x - at.x, follower->position.z - at.z), 7.0f);
        EXPECT_EQ(follower->drive.lookAtTarget, leader->handle);
    }
    const TVector3 a = objectOf(friends[0])->position;
    const TVector3 b = objectOf(friends[1])->position;
    EXPECT_GT(std::hypot(a.x - b.x, a.z - b.z), 0.5f);

    leader->position = start;
    for (vesk::CharaHandle member : friends) {
        party.RemovePartyMember(member);
        party.m_Collection.Remove(member, -1);
    }
    vesk::SetupFieldParty(*world, false);
    for (vesk::CharaHandle member : friends) vesk::FreeCharaStatus(member);
    for (uint32_t object : friendObjects) world->GetMapObjects().DeleteMapObject(object);
    LeaveTestHero(hero);
    world->GetSceneState().shipRiding = shipRiding;
    Frames(1);
}

// The move-point list comes with the game systems and the field's move-point step runs it: an
// object sent to a point walks there and is let go.
TEST_F(ProgramFrames, TheFieldsMovePointStepWalksAnObjectToItsPoint) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CharaMoveRequestList* list = vesk::GetMovePointList();
    ASSERT_NE(list, nullptr);
    vesk::MAP_OBJECT_DESC info;
    info.name = "move_point_walker";
    const uint32_t walker = world->GetMapObjects().CreateMapObject(info);
    ASSERT_NE(walker, 0u);
    vesk::MapObject* object = world->GetMapObjects().FindMapObjectByHandle(walker);
    object->position = TVector3(0.0f, 0.0f, 0.0f);
    vesk::CharaMoveRequest request;
    request.key = walker;
    request.handle = walker;
    request.target = TVector3(2.0f, 0.0f, 1.0f);
    request.speed = 2.0f;
    request.walkMode = 1;
    const uint32_t index = list->Add(request);
    ASSERT_NE(index, 0u);
    Frames(2);
    EXPECT_FALSE(list->IsObjectFree(walker));
    EXPECT_EQ(object->drive.moving, 1u);
    for (int i = 0; i < 120 && !list->IsDone(index); ++i) Frames(1);
    EXPECT_TRUE(list->IsDone(index));
    EXPECT_NEAR(object->position.x, 2.0f, 0.1f);
    EXPECT_NEAR(object->position.z, 1.0f, 0.1f);
    EXPECT_EQ(object->drive.moving, 0u);
    world->GetMapObjects().DeleteMapObject(walker);
}

// The game-system set-up makes the drop items and the field's drop step runs them every frame: a
// money drop beside the party leader becomes pick-up-able, flies into the leader and is granted.
TEST_F(ProgramFrames, TheFieldsDropStepPicksUpADropBesideTheLeader) {
    EXPECT_TRUE(vesk::IsGameSystemCreated(24));
    vesk::CDropItemManager* drops = vesk::GetDropItemManager();
    ASSERT_NE(drops, nullptr);
    ASSERT_NE(EnterField(), nullptr);
    ASSERT_NE(vesk::CurrentFieldScene(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::MAP_OBJECT_DESC hero;
    hero.name = "drop_test_hero";
    const uint32_t leader = world->GetMapObjects().CreateMapObject(hero);
    ASSERT_NE(leader, 0u);
    const uint32_t previousLeader = world->GetPartyHandle(0);
    world->SetPartyHandle(0, leader);
    // The drop lies where it was thrown: no ground to land on in this scene.
    drops->SetParticlesInScene(false);
    const int32_t money = vesk::GetMoney();
    vesk::DROP_ITEM_SPAWN_INFO request;
    request.kind = vesk::DROP_KIND_MONEY;
    request.itemId = 7;
    request.position = TVector3(1.0f, 0.0f, 0.0f);
    ASSERT_TRUE(drops->SpawnDropItem(request));
    for (int i = 0; i < 600 && drops->GetDrops().GetCount() != 0; ++i) Frames(1);
    EXPECT_EQ(drops->GetDrops().GetCount(), 0u);
    EXPECT_EQ(vesk::GetMoney(), money + 7);
    drops->SetParticlesInScene(true);
    world->SetPartyHandle(0, previousLeader);
    world->GetMapObjects().DeleteMapObject(leader);
}

// The field's gimmick step runs the map's gimmicks each frame: a lever listed on the map starts
// its "Init" at the map's condition refresh; asked to act, it runs "Action" over three frames while
// the field waits on it, then "End", and is done; removed, it gives its script slot back in the
// next frame. The field's end clears the gimmicks and their scripts.
TEST_F(ProgramFrames, TheFieldsGimmickStepRunsAGimmicksActionThroughItsScript) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::MapGimmickManager& gimmicks = vesk::GetMapGimmickManager();
    const uint32_t id = "sample_lever_gimmick"_h;
    ASSERT_NE(vesk::AddMapGimmick(id, 0, "sample_lever"), 0u);
    vesk::RefreshMapObjectConditions(*world);
    const uint32_t slot = vesk::FindMapGimmick(id)->scriptSlot;
    vesk::GimmickScriptSlot* script = vesk::GetGimmickScriptSlot(gimmicks.scripts, slot);
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->ownerId, id);
    for (int i = 0; i < 600 && script->runState != vesk::kGimmickScriptFinished; ++i) Frames(1);  // the file loads
    EXPECT_EQ(script->script.GetGlobal("inits").value.f, 1.0f);

    vesk::SetMapGimmickState(id, vesk::kGimmickActionRequested);
    uint32_t busyFrames = 0;
    for (int i = 0; i < 600 && vesk::GetMapGimmickState(id) != vesk::kGimmickDone; ++i) {
        Frames(1);
        if (gimmicks.activated != 0) ++busyFrames;
    }
    ASSERT_EQ(vesk::GetMapGimmickState(id), vesk::kGimmickDone);
    EXPECT_EQ(busyFrames, 6u);  // named, three frames of "Action", "End" named, "End" run
    EXPECT_EQ(vesk::FindMapGimmick(id)->scriptSlot, slot);  // one slot from function to function
    EXPECT_EQ(script->script.GetGlobal("frames").value.f, 3.0f);
    EXPECT_EQ(script->script.GetGlobal("pulled").value.i, 1);
    Frames(1);
    EXPECT_EQ(gimmicks.activated, 0);
    const uint32_t active = gimmicks.scripts.activeCount;
    EXPECT_TRUE(vesk::RemoveMapGimmick(id));
    Frames(1);
    EXPECT_EQ(gimmicks.scripts.activeCount, active - 1);
    EXPECT_EQ(script->inUse, 0u);

    // Leaving the map clears its gimmicks; entering the next runs its init script (the sample map
    // has none, so the entry is not held), and a gimmick listed after that starts "Init" at once.
    ASSERT_NE(vesk::AddMapGimmick(id, 0, "sample_lever"), 0u);
    vesk::CSceneRpg* field = vesk::CurrentFieldScene();
    ASSERT_NE(field, nullptr);
    vesk::MapJumpRequest request;
    vesk::ClearMapJumpRequest(&request);
    request.destinationMap = "sample_map"_h;
    request.hasPosition = 1;
    vesk::GetScnStateTrg().ResetSceneRequests();
    vesk::GetScnStateTrg().RequestMapJump(request, true);
    vesk::FieldStateContext context = vesk::CRpgStateMachine::MakeStepContext(field, nullptr, 0.0f);
    context.nextState = vesk::kFieldStatePreMapJump;
    field->GetMachine().Change(context);
    const std::vector<uint8_t> states = RunFieldStates(*field);
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.back(), vesk::kFieldStateMoveMain);
    EXPECT_EQ(vesk::FindMapGimmick(id), nullptr);
    EXPECT_EQ(gimmicks.initStarted, 1u);
    ASSERT_NE(vesk::AddMapGimmick(id, 0, "sample_lever"), 0u);
    script = vesk::GetGimmickScriptSlot(gimmicks.scripts, vesk::FindMapGimmick(id)->scriptSlot);
    ASSERT_NE(script, nullptr);
    for (int i = 0; i < 600 && script->runState != vesk::kGimmickScriptFinished; ++i) Frames(1);
    EXPECT_EQ(script->script.GetGlobal("inits").value.f, 1.0f);

    LeaveField();
    EXPECT_EQ(vesk::FindMapGimmick(id), nullptr);
    EXPECT_EQ(gimmicks.scripts.activeCount, 0u);
    EXPECT_EQ(gimmicks.initStarted, 0u);
}

// The field's generator step runs the published enemy generate manager each frame: a symbol
// slot made ready near the controlled member is booked as spawned, its field object appears
// within 80 of its group's centre, and it fades out and is taken away once the member is beyond
// 90. An engaged field battle group is free movement's battle area while it stays engaged.
TEST_F(ProgramFrames, TheFieldsGeneratorStepRunsTheEnemySlotsEachFrame) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::EnemyGenerateManager* generator = vesk::GetEnemyGenerateManager();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(generator, nullptr);
    vesk::MAP_OBJECT_DESC info;
    info.name = "generator_test_leader";
    const uint32_t leader = world->GetMapObjects().CreateMapObject(info);
    const uint32_t previousLeader = world->GetFieldPartySlot(0).objectHandle;
    world->GetFieldPartySlot(0).objectHandle = leader;
    vesk::GetGameDataContainer()->playData.m_controlledCharaIndex = 0;
    vesk::GENERATE_GROUP_INFO* group = generator->AddGenerateGroup("frames_symbols"_h, vesk::kGenerateGroupSymbol);
    ASSERT_NE(group, nullptr);
    group->appearByDistance = 1;
    group->maxAlive = 1;
    group->areaB.kind = vesk::AreaShape::kCylinder;
    group->areaB.x = 40.0f;
    vesk::GENERATE_CHARA_INFO* slot = generator->AddGenerateChara("frames_symbol"_h, group->id);
    ASSERT_NE(slot, nullptr);
    slot->state = vesk::kGenerateReady;
    slot->position[0] = 40.0f;
    const uint8_t enabled = generator->generationEnabled;
    generator->generationEnabled = 1;
    varo::CComponentType& step = vesk::GetFieldStepTypes()[9];
    ASSERT_STREQ(step.GetName(), "CSceneRpg090::Generator");
    const uint32_t mask = step.GetPhaseMask();
    step.SetActivePhaseMask(step.GetRegisteredPhaseMask());
    Frames(2);
    slot = generator->FindChara("frames_symbol"_h);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->state, vesk::kGenerateSpawned);
    const vesk::MapObject* symbol = world->GetMapObjects().FindMapObjectByHandle(slot->fieldObject);
    ASSERT_NE(symbol, nullptr);
    EXPECT_EQ(std::strncmp(symbol->name, "en_", 3), 0);
    EXPECT_FLOAT_EQ(symbol->position.x, 40.0f);
    EXPECT_EQ(generator->FindEncounter("frames_symbols"_h)->alive, 1);

    const uint32_t handle = slot->fieldObject;
    world->GetMapObjects().FindMapObjectByHandle(leader)->position.x = -60.0f;
    for (int i = 0; i < 120 && world->GetMapObjects().FindMapObjectByHandle(handle) != nullptr; ++i) Frames(1);
    EXPECT_EQ(world->GetMapObjects().FindMapObjectByHandle(handle), nullptr);
    EXPECT_EQ(generator->FindChara("frames_symbol"_h)->fieldObject, 0u);

    // Free movement takes the engaged group as its battle area and lets it go when the group
    // rests again.
    ASSERT_EQ(field->GetMachine().GetCurrentNumber(), vesk::kFieldStateMoveMain);
    vesk::GENERATE_GROUP_INFO* fight = generator->AddGenerateGroup("frames_fight"_h, vesk::kGenerateGroupField);
    ASSERT_NE(fight, nullptr);
    fight->alive = 1;
    fight->quota = 1;
    vesk::PartyBattleStatus& battle = vesk::GetGameDataContainer()->partyStatus.work.battle;
    ASSERT_TRUE(generator->SetGroupActive(fight->id, true));
    Frames(2);
    EXPECT_EQ(battle.encounterId, static_cast<uint32_t>("frames_fight"_h));
    ASSERT_TRUE(generator->SetGroupActive("frames_fight"_h, false));
    Frames(2);
    EXPECT_EQ(battle.encounterId, 0u);

    step.SetActivePhaseMask(mask);
    generator->Reset();
    generator->generationEnabled = enabled;
    world->GetFieldPartySlot(0).objectHandle = previousLeader;
    world->GetMapObjects().DeleteMapObject(leader);
    // The area's captions would take many more frames to end by themselves: the next test must
    // not find them waiting.
    vesk::ClearAllInfoQueues(*world);
}

// The field's NPC step runs the NPC controller each frame: a villager placed on a two-point
// route near the controlled member comes into range (its character is asked to be built), walks
// towards its next point and has the character told so. A second load of one NPC id before the
// first completes leaves one pending load; a file that is not there makes no NPC.
TEST_F(ProgramFrames, TheFieldsNpcStepRunsTheNpcsEachFrame) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CCharaNpcController* npcs = vesk::GetNpcController();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(npcs, nullptr);
    vesk::MAP_OBJECT_DESC info;
    info.name = "npc_test_leader";
    const uint32_t leader = world->GetMapObjects().CreateMapObject(info);
    world->GetFieldPartySlot(0).objectHandle = leader;
    vesk::GetGameDataContainer()->playData.m_controlledCharaIndex = 0;
    vesk::NpcRoutePoint points[2];
    points[0].z = 2.0f;
    points[1].x = 4.0f;
    points[1].z = 2.0f;
    vesk::NpcPlacement placement;
    placement.npcId = "npc_frames_villager"_h;
    placement.record.points = points;
    placement.record.pointCount = 2;
    ASSERT_TRUE(npcs->CreateNpcFromPlacement(placement));
    const vesk::CNpcData* npc = npcs->FindNpcData(placement.npcId);
    ASSERT_NE(npc, nullptr);
    varo::CComponentType& step = vesk::GetFieldStepTypes()[4];
    ASSERT_STREQ(step.GetName(), "CSceneRpg040::NpcCtrl");
    const uint32_t mask = step.GetPhaseMask();
    step.SetActivePhaseMask(step.GetRegisteredPhaseMask());
    const uint32_t reports = varo::GetBadDataReportCount();
    Frames(3);
    const vesk::MapObject* character = world->GetMapObjects().FindMapObjectByHandle(npc->mapObjectHandle);
    ASSERT_NE(character, nullptr);
    EXPECT_NE(npc->rangeMarks & vesk::kNpcAppeared, 0);
    // Asked to be built now it is in range; the builder finds no model for a villager without a
    // character and says so once.
    EXPECT_EQ(character->loadState, vesk::kMapObjectLoadFailed);
    EXPECT_EQ(varo::GetBadDataReportCount(), reports + 1);
    EXPECT_EQ(npc->CurrentKind(), vesk::kNpcKindRoute);
    EXPECT_EQ(character->drive.moving, 1);
    EXPECT_GT(character->drive.moveVector.x, 0.0f);  // towards the second point
    step.SetActivePhaseMask(mask);
    npcs->RemoveNpc(placement.npcId);
    EXPECT_EQ(world->GetMapObjects().FindMapObjectByHandle(npc->mapObjectHandle), nullptr);

    ASSERT_TRUE(npcs->RequestNpcFileLoad("common/res/map/none/missing.cfg.bin", 0x77, 0, 1, 0, false));
    ASSERT_TRUE(npcs->RequestNpcFileLoad("common/res/map/none/missing.cfg.bin", 0x77, 0, 1, 0, false));
    EXPECT_EQ(npcs->GetLoads().GetCount(), 1u);
    for (int i = 0; i < 120 && npcs->IsLoading(); ++i) Frames(1);
    EXPECT_FALSE(npcs->IsLoading());
    EXPECT_EQ(npcs->FindNpcData(0x77), nullptr);

    // The map's set-up asks for the file of each NPC the sample tables place (both of the
    // village group's cell); the field waits until they are done (here: not there).
    npcs->SetupMapNpcs(false);
    EXPECT_TRUE(npcs->IsNpcReloadPending());
    ASSERT_EQ(npcs->GetLoads().GetCount(), 2u);
    const vesk::FIL_LOAD_HDL* guide = npcs->FindFileLoadHandle("NPC_GUIDE"_h);
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->characterId, static_cast<uint32_t>("CHARA_GUIDE"_h));
    const char* path = varo::CResLoadManager::GetFiles().GetPath(guide->requestId);
    ASSERT_NE(path, nullptr);
    EXPECT_NE(std::strstr(path, "guide_body.cfg.bin"), nullptr) << path;
    step.SetActivePhaseMask(step.GetRegisteredPhaseMask());
    for (int i = 0; i < 120 && npcs->IsNpcReloadPending(); ++i) Frames(1);
    step.SetActivePhaseMask(mask);
    EXPECT_FALSE(npcs->IsLoading());
    EXPECT_FALSE(npcs->IsNpcReloadPending());
    world->GetMapObjects().DeleteMapObject(leader);
}

// The field's build step builds the characters asked for: a villager of the sample character
// 102 comes into range and its model (its character's model record) is set up where the NPC
// stands, taking the record's flags once built. A record whose model file is not there, and one
// whose file names no model kind, end failed with one report each and stay so.
TEST_F(ProgramFrames, TheFieldsBuildStepBuildsRequestedCharactersAndFailsBadOnes) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CCharaNpcController* npcs = vesk::GetNpcController();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(npcs, nullptr);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    vesk::MAP_OBJECT_DESC info;
    info.name = "build_test_leader";
    const uint32_t leader = objects.CreateMapObject(info);
    const uint32_t previousLeader = world->GetFieldPartySlot(0).objectHandle;
    world->GetFieldPartySlot(0).objectHandle = leader;
    vesk::GetGameDataContainer()->playData.m_controlledCharaIndex = 0;
    vesk::NpcRoutePoint point;
    point.x = 1.5f;
    point.z = 2.0f;
    vesk::NpcPlacement placement;
    placement.npcId = "npc_frames_built"_h;
    placement.characterId = 102;
    placement.record.points = &point;
    placement.record.pointCount = 1;
    ASSERT_TRUE(npcs->CreateNpcFromPlacement(placement));
    const vesk::CNpcData* npc = npcs->FindNpcData(placement.npcId);
    ASSERT_NE(npc, nullptr);

    auto badRecord = [&](const char* name, const char* file) {
        vesk::MAP_OBJECT_DESC desc;
        desc.name = name;
        vesk::MapObject* object = objects.FindMapObjectByHandle(objects.CreateMapObject(desc));
        if (object == nullptr) return uint32_t{0};
        std::snprintf(object->modelFile, sizeof object->modelFile, "%s", file);
        object->loadState = vesk::kMapObjectLoadRequested;
        return object->handle;
    };
    const uint32_t missing = badRecord("build_test_missing", "#/chr/sample/build_missing.objb");
    const uint32_t unloadable = badRecord("build_test_text", "#/chr/sample/sample_arm.cfg.bin");
    ASSERT_NE(missing, 0u);
    ASSERT_NE(unloadable, 0u);

    varo::CComponentType& npcStep = vesk::GetFieldStepTypes()[4];
    const uint32_t mask = npcStep.GetPhaseMask();
    npcStep.SetActivePhaseMask(npcStep.GetRegisteredPhaseMask());
    const uint32_t reports = varo::GetBadDataReportCount();
    auto built = [&] {
        const vesk::MapObject* character = objects.FindMapObjectByHandle(npc->mapObjectHandle);
        return character != nullptr && character->loadState == vesk::kMapObjectLoadReady;
    };
    for (int i = 0; i < 600 && !built(); ++i) Frames(1);
    Frames(5);
    npcStep.SetActivePhaseMask(mask);
    const vesk::MapObject* character = objects.FindMapObjectByHandle(npc->mapObjectHandle);
    ASSERT_NE(character, nullptr);
    EXPECT_EQ(character->loadState, vesk::kMapObjectLoadReady);
    EXPECT_EQ(character->resolvedModelId, 102u);
    const CObject* model = vesk::GetModelObject(character->model);
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(model->HasFlag(kObjectResSetUp));
    EXPECT_EQ(model->GetLocalPos().x, 1.5f);
    EXPECT_EQ(model->GetLocalPos().z, 2.0f);
    EXPECT_EQ(model->GetFlags() & 0x7u, character->applyFlags & 0x7u);

    for (uint32_t handle : {missing, unloadable}) {
        const vesk::MapObject* object = objects.FindMapObjectByHandle(handle);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->loadState, vesk::kMapObjectLoadFailed) << object->name;
        EXPECT_FALSE(object->HasModel()) << object->name;
    }
    EXPECT_EQ(varo::GetBadDataReportCount(), reports + 2);

    npcs->RemoveNpc(placement.npcId);
    objects.DeleteMapObject(missing);
    objects.DeleteMapObject(unloadable);
    objects.DeleteMapObject(leader);
    world->GetFieldPartySlot(0).objectHandle = previousLeader;
    Frames(2);
}

// The character step over the field's frames: a party member asked to fade plays the fade on
// its model's alpha frame by frame and is no longer drawn once it has faded out; a weapon asked
// to hang on the member hangs on the member's model once both are built, and follows its alpha.
TEST_F(ProgramFrames, TheFieldsCharacterStepPlaysAMembersFadeAndHangsItsWeapon) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    auto requested = [&](const char* name) { return RequestSampleCharacter(objects, name); };
    const uint32_t member = requested("chara_step_member");
    const uint32_t weapon = requested("chara_step_weapon");
    ASSERT_NE(member, 0u);
    ASSERT_NE(weapon, 0u);
    const uint32_t previousMember = world->GetFieldPartySlot(0).objectHandle;
    world->GetFieldPartySlot(0).objectHandle = member;
    ASSERT_TRUE(objects.AttachMapObject(weapon, member, "c_hand_r"_h));
    vesk::MapObject& body = *objects.FindMapObjectByHandle(member);
    vesk::MapObject& held = *objects.FindMapObjectByHandle(weapon);
    for (int i = 0; i < 600 && (body.loadState != vesk::kMapObjectLoadReady || held.loadState != vesk::kMapObjectLoadReady); ++i)
        Frames(1);
    Frames(1);
    ASSERT_EQ(body.loadState, vesk::kMapObjectLoadReady);
    ASSERT_EQ(held.loadState, vesk::kMapObjectLoadReady);
    CObject* bodyModel = vesk::GetModelObject(body.model);
    CObject* heldModel = vesk::GetModelObject(held.model);
    ASSERT_NE(bodyModel, nullptr);
    ASSERT_NE(heldModel, nullptr);
    EXPECT_EQ(held.attachPending, 0);
    EXPECT_EQ(heldModel->GetAttachTargetCrc(), body.model.serial);
    EXPECT_EQ(static_cast<uint32_t>(heldModel->GetAttachNameCrc()), "c_hand_r"_h);
    EXPECT_TRUE(bodyModel->HasFlag(kObjectDisplay));
    EXPECT_EQ(body.fade.alpha, 1.0f);

    vesk::FadeMapObject(body, 0.0f, 0.5f);
    std::vector<float> alphas;
    for (int i = 0; i < 60 && body.fade.alpha > 0.0f; ++i) {
        Frames(1);
        alphas.push_back(body.fade.alpha);
    }
    ASSERT_GE(alphas.size(), 10u);  // played over the frames, not at once
    for (size_t i = 1; i < alphas.size(); ++i) EXPECT_LE(alphas[i], alphas[i - 1]) << i;
    EXPECT_GT(alphas[alphas.size() / 2], 0.0f);
    EXPECT_EQ(alphas.back(), 0.0f);
    EXPECT_EQ(body.fade.time, 0.0f);
    Frames(2);
    EXPECT_FALSE(bodyModel->HasFlag(kObjectDisplay));  // faded out: not drawn
    EXPECT_TRUE(bodyModel->HasFlag(kObjectEnabled));
    EXPECT_EQ(held.fade.alpha, 0.0f);  // the weapon went with its member
    EXPECT_FALSE(heldModel->HasFlag(kObjectDisplay));

    vesk::FadeMapObject(body, 1.0f, 0.0f);
    Frames(2);
    EXPECT_EQ(body.fade.alpha, 1.0f);
    EXPECT_TRUE(bodyModel->HasFlag(kObjectDisplay));
    EXPECT_EQ(held.fade.alpha, 1.0f);

    world->GetFieldPartySlot(0).objectHandle = previousMember;
    objects.DeleteMapObject(weapon);
    objects.DeleteMapObject(member);
    Frames(2);
}

// The first chapter's phase data as a change of phase loads it: the group "GameDataPhase" and the
// chapter's phase sequence by its named path, with the chapter tag. The sequence's "PhCmd_1_0",
// bound through the main command table, joins the hero to the party and files the map jump to
// the sample map.
TEST_F(ProgramFrames, TheFirstChaptersPhaseCommandsJoinTheHeroAndJumpToTheSampleMap) {
    constexpr uint32_t kHero = "para_test_hero"_h;
    vesk::GameDataRoot* root = vesk::GetGameDataRoot();
    ASSERT_NE(root, nullptr);
    auto params = [root] { return root->GetTable<vesk::GDSCharaParam>(vesk::GameDataSlot::CharaParam); };
    for (int i = 0; i < 600 && (params() == nullptr || !params()->IsLoaded()); ++i) Frames(1);
    vesk::TextTagArgs tags;
    vesk::InitTextTagArgs(tags);
    tags.Add("CHAPTER"_h, "01");
    ASSERT_TRUE(vesk::RequestGameDataPhase(&tags));
    vrqCSequence_Res* phase = nullptr;
    ASSERT_TRUE(vesk::LoadNamedScript(&phase, "PhaseConfigSequence"_h, &tags));
    ASSERT_NE(phase, nullptr);
    for (int i = 0; i < 600 && (vesk::IsGameDataPhaseLoading() || !phase->IsLoaded()); ++i) Frames(1);
    ASSERT_TRUE(phase->IsLoaded());
    const auto* triggers = root->GetTable<vesk::GDSTriggerConfig>(vesk::GameDataSlot::PhaseTriggerConfig);
    ASSERT_NE(triggers, nullptr);
    EXPECT_NE(triggers->FindTriggerRow(60, 0, 0), nullptr);

    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    ASSERT_NE(data, nullptr);
    // The story's own join (when a new game ran before) is taken back to see this one.
    const bool storyHero = static_cast<bool>(data->partyStatus.FindRosterCharaById(kHero));
    if (storyHero) vesk::RemovePartyMemberAndChara(data->partyStatus.FindRosterCharaById(kHero), true);
    ASSERT_FALSE(data->charaStatus.HasCharaOfParam(0, kHero));
    const vesk::MapJumpRequest keptJump = vesk::GetScnStateTrg().m_mapJump;
    vesk::ClearMapJumpRequest(&vesk::GetScnStateTrg().m_mapJump);
    vrqCSequence_Obj sequence;
    ASSERT_TRUE(sequence.Init(2));
    ASSERT_TRUE(sequence.AddResource(phase->GetNameHash()));
    ASSERT_TRUE(sequence.Start("PhCmd_1_0"_h));
    EXPECT_FALSE(sequence.Run());  // to its end within the frame
    const vesk::MapJumpRequest& jump = vesk::GetScnStateTrg().m_mapJump;
    EXPECT_EQ(jump.state, vesk::kRequestWaiting);
    EXPECT_EQ(jump.destinationMap, "sample_map"_h);
    EXPECT_EQ(jump.hasPosition, 1);
    EXPECT_TRUE(data->charaStatus.HasCharaOfParam(0, kHero));
    const vesk::CharaHandle hero = data->partyStatus.FindRosterCharaById(kHero);
    EXPECT_TRUE(hero);
    EXPECT_NE(data->partyStatus.FindPartyMember(hero), nullptr);

    sequence.Clear();
    if (!storyHero) vesk::RemovePartyMemberAndChara(hero, true);
    vesk::GetScnStateTrg().m_mapJump = keptJump;
    ReleaseSequenceResource(&phase);
    vesk::ReleaseGameDataPhase();
    Frames(2);
}

// The used map entries named "ActiveScnMap" and the one of them that shows `mapId`.
uint32_t CountActiveScnMaps(uint32_t mapId, uint32_t* index) {
    const vesk::MapTables& tables = vesk::GetScnGameWorld()->GetMapTables();
    uint32_t count = 0;
    for (uint32_t i = 0; i < vesk::kMapEntryCount; ++i) {
        const vesk::MapEntry& entry = tables.entries[i];
        if (!entry.IsUsed() || std::strcmp(entry.name, "ActiveScnMap") != 0) continue;
        ++count;
        if (entry.dataId == mapId && index != nullptr) *index = i;
    }
    return count;
}

// A new game in the booted field: the start goes through the phase update into free movement
// and on, by the first phase's map jump, onto the sample map; the line-up the phase asks for
// gives the hero who joined the lead and a field object.
TEST_F(ProgramFrames, ANewGameRunsThePhaseUpdateAndTheJoinedHeroLeads) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    data->playRun = vesk::PlayRunState{};
    vesk::GetScnStateTrg().ResetSceneRequests();
    const vesk::CharaHandle hero = JoinTestHero();
    ASSERT_TRUE(hero);
    vesk::FieldStateContext context = vesk::CRpgStateMachine::MakeStepContext(field, nullptr, 0.0f);
    context.nextState = vesk::kFieldStateInit;
    field->GetMachine().Change(context);
    // The first phase's commands join the hero (already in the party: no second one) and ask
    // for the jump to the sample map, which free movement takes on.
    const std::vector<uint8_t> expected{vesk::kFieldStateInit,       vesk::kFieldStatePhaseUpdate,
                                        vesk::kFieldStateMoveMain,   vesk::kFieldStatePreMapJump,
                                        vesk::kFieldStateMapJump,    vesk::kFieldStateMapInit,
                                        vesk::kFieldStateMoveMain};
    EXPECT_EQ(RunFieldStates(*field), expected);
    EXPECT_EQ(data->phaseStatus.GetCurrentPhaseNumber(), 10000u);
    EXPECT_EQ(data->playRun.newGame, 1);
    const vesk::PARTY_CHARA_INFO_P* member = data->partyStatus.FindPartyMember(hero);
    ASSERT_NE(member, nullptr);
    EXPECT_TRUE(member->isLeader);
    const vesk::PartyMemberWork* work = data->partyStatus.FindMemberWork(hero);
    ASSERT_NE(work, nullptr);
    const vesk::MapObject* body = world->GetMapObjects().FindMapObjectByHandle(work->words[vesk::kMemberObjectHandle]);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(world->GetFieldPartySlot(0).objectHandle, body->handle);
    LeaveTestHero(hero);
}

// A map jump of the booted field to the sample map: the pre-jump, the map jump that makes it the
// active map "ActiveScnMap" and builds it, the map's set-up, then free movement. The field's end
// releases the map it made, so that the next field's jump makes the only one.
TEST_F(ProgramFrames, AMapJumpBuildsTheActiveMapAndTheFieldsEndReleasesIt) {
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

// A map jump through the frames: the sound manager is marked as changing maps from the old map's
// leave until the new map is active, a field battle's volume does not outlive the map, the
// navigation takes the destination's cost factor (0.5 for the sample map, kind 0) and a turned
// camera starts without the offset that was running or the resources kept for a battle map.
TEST_F(ProgramFrames, AMapJumpMarksTheSoundChangeDropsTheBattleVolumeAndTheRunningOffset) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::GetGameDataContainer()->playRun = vesk::PlayRunState{};
    vesk::CGameSoundManager* sound = vesk::GetGameSoundManager();
    ASSERT_NE(sound, nullptr);
    auto* offset = dynamic_cast<vesk::CCameraCtrlOffset*>(vesk::FindCameraCtrlByNumber(4));
    ASSERT_NE(offset, nullptr);
    vesk::CAMERA_OFFSET_RECORD shot;
    shot.target = 3.0f;
    shot.holdTime = 1000.0f;
    ASSERT_TRUE(offset->Play(shot, 0));
    const float centre[3] = {0.0f, 0.0f, 0.0f};
    ASSERT_TRUE(vesk::RegisterBattleAreaEffect(centre, 6.0f));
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
    vesk::FieldStateContext context = vesk::CRpgStateMachine::MakeStepContext(field, nullptr, 0.0f);
    context.nextState = vesk::kFieldStatePreMapJump;
    field->GetMachine().Change(context);
    EXPECT_TRUE(sound->IsMapChanging());
    bool markedWhileBuilding = false;
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    for (int i = 0; i < 600 && field->GetMachine().GetCurrentNumber() != vesk::kFieldStateMoveMain; ++i) {
        for (const vesk::PartyMemberWork& work : vesk::GetGameDataContainer()->partyStatus.work.members) {
            vesk::MapObject* object = world->GetMapObjects().FindMapObjectByHandle(work.words[vesk::kMemberObjectHandle]);
            if (object != nullptr) object->loadState = vesk::kMapObjectLoadReady;
        }
        if (field->GetMachine().GetCurrentNumber() == vesk::kFieldStateMapJump) markedWhileBuilding = sound->IsMapChanging();
        if (field->GetMachine().GetCurrentNumber() == vesk::kFieldStateMapInit) {
            EXPECT_FALSE(sound->IsMapChanging());
        }
        ASSERT_TRUE(RunFrame(kFirstFrameTime));
    }
    ASSERT_EQ(field->GetMachine().GetCurrentNumber(), vesk::kFieldStateMoveMain);
    EXPECT_TRUE(markedWhileBuilding);
    EXPECT_FALSE(sound->IsMapChanging());
    EXPECT_EQ(vesk::FindGimmickEffect("battle_area"_h), nullptr);
    EXPECT_FLOAT_EQ(vesk::GetNaviMeshManager().GetCostFactor(), 0.5f);
    EXPECT_FALSE(offset->IsPlaying());
    EXPECT_EQ(kept.GetRefCount(), 0u);
    varo::CSaveRes::RemoveGroup("MapJumpToBattleMap"_h);
    vesk::GetScnStateTrg().ResetSceneRequests();
}

// A loaded game whose save breaks the rules (a level above the cap) comes back within them: the
// field's start brings it up to date and jumps to the saved map (4, 5, 2, then free movement);
// the phase update free movement asks for then advances it without its commands.
TEST_F(ProgramFrames, ALoadedGameComesBackWithinTheRulesAtItsSavedPlace) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    vesk::GameSaveControl& control = vesk::GetGameSaveControl();
    for (int i = 0; i < 20 && vesk::IsAnySaveSlotBusy(control); ++i) Frames(1);
    test::TempFolder folder;
    const plat::store::StoreSetting kept = plat::store::GetStoreSetting();
    plat::store::StoreSetting setting = kept;
    setting.saveFolder = folder.Join("remote");
    plat::store::SetStoreSetting(setting);
    const vesk::CharaHandle hero = JoinTestHero();
    ASSERT_TRUE(hero);
    data->partyStatus.FindPartyMember(hero)->isLeader = true;
    data->charaStatus.GetCharaStatus(hero)->nowLv = 150;
    const vesk::ItemHandle sword = vesk::AddItemToInventory(3001, 1, nullptr);
    ASSERT_NE(data->inventoryStatus.GetEquipmentRecordOfHandle(sword), nullptr);
    data->inventoryStatus.GetEquipmentRecordOfHandle(sword)->status.quality[0] = 40;
    data->playData.m_Permanent.m_map_id = hash32("sample_map"_h);
    data->playData.m_Permanent.m_pos[0] = 2.0f;
    data->phaseStatus.SetCurrentPhaseNumber(10000);
    data->phaseStatus.SetNextPhaseNumber(10000);
    ASSERT_TRUE(vesk::SaveGame(control, 9, 0, false, nullptr));
    for (int i = 0; i < 20 && vesk::IsAnySaveSlotBusy(control); ++i) Frames(1);
    data->charaStatus.GetCharaStatus(hero)->nowLv = 1;
    // The load as the title makes it; the restart it asks for is counted, the loaded game then
    // taken up by the running field's start.
    struct : vesk::ISaveSceneHost {
        void RestartFieldSceneFromLoadedGame() override { ++restarts; }
        int restarts = 0;
    } host;
    vesk::ISaveSceneHost* const programHost = vesk::GetSaveSceneHost();
    vesk::SetSaveSceneHost(&host);
    ASSERT_TRUE(vesk::LoadSaveSlot(9));
    for (int i = 0; i < 20 && !vesk::HasLoadedGame(control); ++i) Frames(1);
    vesk::SetSaveSceneHost(programHost);
    ASSERT_TRUE(vesk::ApplyLoadedSave(control));
    EXPECT_EQ(data->charaStatus.GetCharaStatus(hero)->nowLv & 0xFFu, 150u);
    ASSERT_NE(data->inventoryStatus.GetEquipmentRecordOfHandle(sword), nullptr);
    EXPECT_EQ(data->inventoryStatus.GetEquipmentRecordOfHandle(sword)->status.quality[0], 40u);
    vesk::GetScnStateTrg().ResetSceneRequests();
    vesk::FieldStateContext context = vesk::CRpgStateMachine::MakeStepContext(field, nullptr, 0.0f);
    context.nextState = vesk::kFieldStateInit;
    field->GetMachine().Change(context);
    const std::vector<uint8_t> expected{vesk::kFieldStateInit, vesk::kFieldStatePreMapJump, vesk::kFieldStateMapJump,
                                        vesk::kFieldStateMapInit, vesk::kFieldStateMoveMain};
    EXPECT_EQ(RunFieldStates(*field), expected);
    EXPECT_EQ(data->charaStatus.GetCharaStatus(hero)->nowLv & 0xFFu, 120u);
    ASSERT_NE(data->inventoryStatus.GetEquipmentRecordOfHandle(sword), nullptr);
    EXPECT_EQ(data->inventoryStatus.GetEquipmentRecordOfHandle(sword)->status.quality[0], 35u);
    // The hero leads and stands where the game was saved.
    const vesk::MapObject* leader = vesk::FindControlledMember(*vesk::GetScnGameWorld());
    ASSERT_NE(leader, nullptr);
    EXPECT_EQ(leader->handle, data->partyStatus.FindMemberWork(hero)->words[vesk::kMemberObjectHandle]);
    EXPECT_FLOAT_EQ(leader->placedPosition.x, 2.0f);
    uint32_t index = kInvalidMapIndex;
    EXPECT_EQ(CountActiveScnMaps("sample_map"_h, &index), 1u);
    EXPECT_EQ(vesk::GetScnGameWorld()->GetWorldMapIndex(), index);
    EXPECT_EQ(data->playRun.phaseUpdateMode, vesk::PlayRunState::kPhaseAfterLoad);

    context.nextState = vesk::kFieldStatePhaseUpdate;
    field->GetMachine().Change(context);
    const std::vector<uint8_t> update{vesk::kFieldStatePhaseUpdate, vesk::kFieldStateMoveMain};
    EXPECT_EQ(RunFieldStates(*field), update);
    EXPECT_EQ(data->playRun.phaseUpdateMode, vesk::PlayRunState::kPhaseAdvance);
    EXPECT_EQ(data->playRun.phaseUpdateRequested, 0);
    EXPECT_EQ(data->phaseStatus.GetCurrentPhaseNumber(), 10000u);

    LeaveTestHero(hero);
    data->inventoryStatus.RemoveItem(sword, 1);
    vesk::GetScnStateTrg().ResetSceneRequests();
    plat::store::SetStoreSetting(kept);
    data->playRun = vesk::PlayRunState{};
    // Back at the title, the map's model released by the frames that follow.
    ASSERT_NE(RunToTitleMenu(), nullptr);
}

// Leaving the ship through the field's own ship switch: free movement takes the world's ship
// request to the switch scene, whose start leaves the ship; the party is walked from the ship's
// place (the deck point) to the disembark point, which without a known landing is the ship's own
// place, and the ride flag goes back to on foot.
TEST_F(ProgramFrames, TheShipSwitchSetsThePartyDownAtTheShip) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CRpgStateMachine& machine = field->GetMachine();
    ASSERT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMoveMain);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    vesk::ShipInfo* ship = objects.GetShip();
    ASSERT_NE(ship, nullptr);
    vesk::MAP_OBJECT_DESC desc;
    desc.name = "frames_ship";
    ship->objectHandle = objects.CreateMapObject(desc);
    ASSERT_NE(ship->objectHandle, 0u);
    // The ship's record follows its field object each frame: the object is where the ship lies.
    vesk::MapObject* shipObject = objects.FindMapObjectByHandle(ship->objectHandle);
    ASSERT_NE(shipObject, nullptr);
    shipObject->position = varo::TVector3(12.0f, 0.0f, -4.0f);
    shipObject->rotation.y = 0.75f;
    ship->position = shipObject->position;
    ship->rotation.y = 0.75f;
    ship->present = 1;
    ship->aboard = 1;
    world->GetSceneState().shipRiding = 1;
    world->SetShipRequest(2);
    bool switched = false;
    bool flown = false;  // the leader's jump ran in the field's move-point list
    vesk::CharaMoveRequestList* movePoints = vesk::GetMovePointList();
    ASSERT_NE(movePoints, nullptr);
    // A live member in slot 0 (one of the test's own when the field has none there).
    const uint32_t keptLeader = world->GetPartyHandle(0);
    uint32_t ownMember = 0;
    if (objects.FindMapObjectByHandle(keptLeader) == nullptr) {
        vesk::MAP_OBJECT_DESC memberDesc;
        memberDesc.name = "frames_member";
        ownMember = objects.CreateMapObject(memberDesc);
        ASSERT_NE(ownMember, 0u);
        world->SetPartyHandle(0, ownMember);
    }
    for (int i = 0; i < 600; ++i) {
        ASSERT_TRUE(RunFrame(kFirstFrameTime));
        switched = switched || vesk::FindScene("CSceneShipSwitching"_h) != nullptr;
        // The field may rebuild its party on the way: the member in slot 0 as it stands.
        const uint32_t leader = world->GetPartyHandle(0);
        flown = flown || (leader != 0 && !movePoints->IsObjectFree(leader));
        if (switched && vesk::FindScene("CSceneShipSwitching"_h) == nullptr) break;
    }
    ASSERT_TRUE(switched);
    EXPECT_TRUE(flown);
    EXPECT_TRUE(movePoints->IsObjectFree(world->GetPartyHandle(0)));
    if (ownMember != 0) {
        if (world->GetPartyHandle(0) == ownMember) world->SetPartyHandle(0, keptLeader);
        objects.DeleteMapObject(ownMember);
    }
    EXPECT_EQ(vesk::FindScene("CSceneShipSwitching"_h), nullptr);
    const vesk::WORLD_SCENE_STATE& bytes = world->GetSceneState();
    EXPECT_EQ(bytes.shipRiding, 0);
    EXPECT_EQ(ship->aboard, 0);
    EXPECT_FLOAT_EQ(bytes.shipDeckPoint[0], 12.0f);
    EXPECT_FLOAT_EQ(bytes.disembarkPoint[0], 12.0f);
    EXPECT_FLOAT_EQ(bytes.disembarkPoint[2], -4.0f);
    EXPECT_FLOAT_EQ(bytes.disembarkYaw, 0.75f);
    EXPECT_FLOAT_EQ(ship->berthPosition.x, 12.0f);
    EXPECT_FLOAT_EQ(vesk::GetGameDataContainer()->playData.m_Permanent.m_pos[0], 12.0f);  // the ship's place saved
    objects.DeleteMapObject(ship->objectHandle);
    ship->Reset();
}

// The minimap step each frame: an army flag whose record is bound to a live field object gets
// its marker, and the floor-switch byte is taken afresh (no area shown: closed).
TEST_F(ProgramFrames, TheMinimapStepMarksArmyFlagsAndRefreshesTheFloorSwitch) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    vesk::MAP_OBJECT_DESC desc;
    desc.name = "frames_army_flag";
    const uint32_t handle = objects.CreateMapObject(desc);
    ASSERT_NE(handle, 0u);
    ASSERT_NE(objects.GetTables(), nullptr);
    const vesk::ARMY_MISSION_FLAG_DATA data{"frames_flag"_h};
    vesk::ArmyMissionFlagInfo& flag = objects.GetTables()->armyFlags.records[31];
    flag.data = &data;
    flag.placed = 1;
    flag.objectHandle = handle;
    const bool wasOpen = vesk::GetFieldMinimap() != nullptr;
    if (!wasOpen) vesk::SetRpgInfoWindowOpen(true);
    vesk::MinimapMarkTable* minimap = vesk::GetFieldMinimap();
    ASSERT_NE(minimap, nullptr);
    const uint32_t area = minimap->area;
    minimap->area = 0;
    minimap->floorSwitch = 1;
    Frames(1);
    EXPECT_EQ(minimap->floorSwitch, 0u);
    const vesk::MINIMAP_MARK* marker = nullptr;
    for (const vesk::MINIMAP_MARK& mark : minimap->marks) {
        if (mark.used != 0 && mark.objectHandle == handle) marker = &mark;
    }
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->iconHash, "mm_army_flag"_h);
    minimap->area = area;
    if (!wasOpen) vesk::SetRpgInfoWindowOpen(false);
    flag = vesk::ArmyMissionFlagInfo{};
    objects.DeleteMapObject(handle);
}

// The field's battle step runs the published battle manager's frame: a command object with a
// short life goes within the frames, its shapes with it, while one kept for ever stays.
TEST_F(ProgramFrames, TheFieldsBattleStepUpdatesTheBattleCommandObjects) {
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

TEST_F(ProgramFrames, FreeMovementEndsATimedStatusThroughTheFrames) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::BtlAddStatusTable* statuses = vesk::GetBtlAddStatusTable();
    ASSERT_NE(statuses, nullptr);
    ASSERT_TRUE(statuses->IsTimerListCreated());
    vesk::CRpgStateMachine& machine = field->GetMachine();
    vesk::FieldStateContext context = vesk::CRpgStateMachine::MakeStepContext(field, nullptr, 0.0f);
    context.nextState = vesk::kFieldStateMoveMain;
    machine.Change(context);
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

// The party's characters are built with their action parameters, and the frames fill them: a
// follower made as a character with actions carries its walk after the leader as its move
// request (direction, speed, facing, state) and its look at the leader's head, and the leader's
// parameters look at the point the player's target gives and stop looking without one.
TEST_F(ProgramFrames, TheFramesWriteThePartysMoveAndLookRequestsIntoTheirActionParameters) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CGDDPartyStatus& party = vesk::GetGameDataContainer()->partyStatus;
    const vesk::CharaHandle hero = JoinTestHero();
    ASSERT_TRUE(hero);
    party.FindPartyMember(hero)->isLeader = true;
    party.FindPartyMember(hero)->isMain = true;
    const vesk::CharaHandle friendHandle = vesk::CreateCharaStatus(0, "para_test_hero"_h, 1);
    ASSERT_TRUE(friendHandle);
    ASSERT_TRUE(party.AddPartyMember(friendHandle, vesk::kPartyCharaRegular));
    ASSERT_TRUE(party.m_Collection.Add(friendHandle));
    party.FindPartyMember(friendHandle)->isMain = true;
    const uint8_t shipRiding = world->GetSceneState().shipRiding;
    world->GetSceneState().shipRiding = 0;
    vesk::SetupFieldParty(*world, false);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    vesk::MapObject* leader = objects.FindMapObjectByHandle(party.FindMemberWork(hero)->words[vesk::kMemberObjectHandle]);
    ASSERT_NE(leader, nullptr);
    EXPECT_NE(leader->buildFlags[0] & 0x02, 0);  // the party's members are characters with actions
    EXPECT_NE(vesk::GetControlInputState(), nullptr);  // made with the game data
    // The friend walks as a character with actions of the leader's model.
    vesk::MAP_OBJECT_DESC info;
    info.name = "party_acting_friend";
    info.modelHash = leader->modelId;
    info.flags = 0x7;
    info.flags0 = 0x02;
    const uint32_t friendObject = objects.CreateMapObject(info);
    vesk::MapObject* follower = objects.FindMapObjectByHandle(friendObject);
    ASSERT_NE(follower, nullptr);
    follower->position = vesk::PlaceFollowerOffset(leader->position, leader->GetYaw(), 1);
    follower->loadState = vesk::kMapObjectLoadRequested;
    party.FindMemberWork(friendHandle)->words[vesk::kMemberObjectHandle] = friendObject;
    vesk::SelectFieldPartyMembers(*world);
    ASSERT_EQ(vesk::FindControlledMember(*world), leader);
    for (int i = 0; i < 600 && (leader->loadState != vesk::kMapObjectLoadReady ||
                                follower->loadState != vesk::kMapObjectLoadReady); ++i) {
        Frames(1);
    }
    ASSERT_EQ(leader->loadState, vesk::kMapObjectLoadReady);
    ASSERT_EQ(follower->loadState, vesk::kMapObjectLoadReady);
    vesk::CCharaActParam* leaderParam = vesk::FindMapObjectActParam(*leader);
    vesk::CCharaActParam* followerParam = vesk::FindMapObjectActParam(*follower);
    ASSERT_NE(leaderParam, nullptr);
    ASSERT_NE(followerParam, nullptr);
    EXPECT_EQ(leaderParam->m_firstSwitch, 1);  // the party's kind has bit 0
    EXPECT_NE(vesk::GetModelObject(leader->model)->FindProperty("CCharaCtrlAction"_h), nullptr);
    EXPECT_EQ(vesk::GetModelObject(follower->model)->FindProperty("CCharaCtrlAction"_h), nullptr);

    leader->rotation.y = 0.0f;
    const float followerStart = follower->position.z;
    int walking = 0;
    for (int i = 0; i < 300; ++i) {
        leader->position.z += 3.0f * kFirstFrameTime;
        Frames(1);
        if (followerParam->m_moveState < vesk::kCharaMoveWalk) continue;
        ++walking;
        // The request is the order of the frame: a unit direction, its speed and the facing along it.
        EXPECT_NEAR(varo::LengthVec3(followerParam->m_moveDir), 1.0f, 1e-4f);
        EXPECT_GT(followerParam->m_moveSpeed, 0.0f);
        EXPECT_NEAR(followerParam->m_moveRot.y, std::atan2(followerParam->m_moveDir.x, followerParam->m_moveDir.z), 1e-5f);
    }
    EXPECT_GT(walking, 100);
    EXPECT_GT(followerParam->m_moveDir.z, 0.5f);  // after the leader, along +z
    EXPECT_EQ(followerParam->m_lookAtRequest, 1);
    EXPECT_EQ(followerParam->m_lookAtTarget, leader->handle);
    EXPECT_EQ(followerParam->m_lookAtPart, "c_head"_h);
    EXPECT_GT(follower->position.z, followerStart + 8.0f);  // the stand-in still moves it

    // The player's look-at reaches the leader's parameters; without a target it stops.
    vesk::SetLeaderLookAt(*world, TVector3(1.0f, 2.0f, 3.0f), 0.5f);
    EXPECT_EQ(leaderParam->m_lookAtRequest, 1);
    EXPECT_EQ(leaderParam->m_lookAtPosFlag, 1);
    EXPECT_FLOAT_EQ(leaderParam->m_lookAtPos.z, 3.0f);
    // The player step's own look-at of the frame (the current target's point, or none).
    Frames(1);
    const vesk::PlayerControl& control = vesk::GetPlayerControl();
    ASSERT_EQ(control.lookAtSet, 1);
    EXPECT_EQ(leaderParam->m_lookAtRequest, control.lookAtWeight > 0.0f ? 1 : 0);
    EXPECT_EQ(leaderParam->m_lookAtPos.x, control.lookAtWeight > 0.0f ? control.lookAt.x : 0.0f);
    vesk::SetLeaderLookAt(*world, TVector3(1.0f, 2.0f, 3.0f), 0.0f);
    EXPECT_EQ(leaderParam->m_lookAtRequest, 0);
    EXPECT_EQ(leaderParam->m_lookAtPosFlag, 0);

    party.RemovePartyMember(friendHandle);
    party.m_Collection.Remove(friendHandle, -1);
    vesk::SetupFieldParty(*world, false);
    vesk::FreeCharaStatus(friendHandle);
    objects.DeleteMapObject(friendObject);
    LeaveTestHero(hero);
    world->GetSceneState().shipRiding = shipRiding;
    Frames(1);
}

// The NPC step rebuilds an NPC character whose appearance parts the game status no longer gives
// (as after a costume change): the built villager of sample character 102 is unloaded and built
// again with the status's parts while the field waits on the reload; an unchanged one is left.
TEST_F(ProgramFrames, TheNpcStepRebuildsACharacterWhoseAppearanceChanged) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CCharaNpcController* npcs = vesk::GetNpcController();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(npcs, nullptr);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    vesk::MAP_OBJECT_DESC info;
    info.name = "reload_test_leader";
    const uint32_t leader = objects.CreateMapObject(info);
    const uint32_t previousLeader = world->GetFieldPartySlot(0).objectHandle;
    world->GetFieldPartySlot(0).objectHandle = leader;
    vesk::GetGameDataContainer()->playData.m_controlledCharaIndex = 0;
    vesk::NpcRoutePoint point;
    point.x = 1.0f;
    point.z = 2.0f;
    vesk::NpcPlacement placement;
    placement.npcId = "npc_frames_reload"_h;
    placement.characterId = 102;
    placement.record.points = &point;
    placement.record.pointCount = 1;
    ASSERT_TRUE(npcs->CreateNpcFromPlacement(placement));
    const vesk::CNpcData* npc = npcs->FindNpcData(placement.npcId);
    ASSERT_NE(npc, nullptr);
    varo::CComponentType& npcStep = vesk::GetFieldStepTypes()[4];
    const uint32_t mask = npcStep.GetPhaseMask();
    npcStep.SetActivePhaseMask(npcStep.GetRegisteredPhaseMask());
    auto character = [&] { return objects.FindMapObjectByHandle(npc->mapObjectHandle); };
    auto built = [&] { return character() != nullptr && character()->loadState == vesk::kMapObjectLoadReady; };
    for (int i = 0; i < 600 && (!built() || npcs->IsNpcReloadPending()); ++i) Frames(1);
    ASSERT_TRUE(built());
    for (int i = 0; i < 3; ++i) {  // the status still gives the parts it was built with
        Frames(1);
        EXPECT_TRUE(built());
        EXPECT_FALSE(npcs->IsNpcReloadPending());
    }

    uint32_t parts[4] = {};
    vesk::GetCharaLookParts(parts, 102);
    character()->drive.lookParts[0] = parts[0] + 1;  // built with a part the status no longer gives
    Frames(1);
    EXPECT_NE(character()->loadState, vesk::kMapObjectLoadReady);
    EXPECT_EQ(character()->drive.lookParts[0], parts[0]);
    EXPECT_TRUE(npcs->IsNpcReloadPending());
    for (int i = 0; i < 600 && (!built() || npcs->IsNpcReloadPending()); ++i) Frames(1);
    EXPECT_TRUE(built());
    EXPECT_FALSE(npcs->IsNpcReloadPending());
    npcStep.SetActivePhaseMask(mask);

    npcs->RemoveNpc(placement.npcId);
    objects.DeleteMapObject(leader);
    world->GetFieldPartySlot(0).objectHandle = previousLeader;
    Frames(2);
}

// The menu key in free movement opens the main menu on its top page through the menu scene; the
// cancel on its command list closes it in steps, and at the step the menu scene waits for
// the field comes back, the screen closes and free movement resumes.
TEST_F(ProgramFrames, TheMenuKeyOpensTheMainMenuAndItsCloseStepsBringTheFieldBack) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnStateTrg& trigger = vesk::GetScnStateTrg();
    trigger.ResetSceneRequests();
    vesk::CRpgStateMachine& machine = field->GetMachine();
    vesk::FieldStateContext context = vesk::CRpgStateMachine::MakeStepContext(field, nullptr, 0.0f);
    context.nextState = vesk::kFieldStateMoveMain;
    machine.Change(context);
    Frames(3);
    ASSERT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMoveMain);
    vesk::CGameSoundManager* sound = vesk::GetGameSoundManager();
    ASSERT_NE(sound, nullptr);

    plat::input::SetKeyDown(0x49, true);  // I: the main menu
    Frames(1);
    plat::input::SetKeyDown(0x49, false);
    vesk::CMainMenu* menu = nullptr;
    for (int i = 0; i < 120 && (menu == nullptr || !menu->IsCtrlTakingInput("main_cmd"_h)); ++i) {
        Frames(1);
        menu = vesk::FindMainMenu();
    }
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMenu);
    EXPECT_TRUE(menu->IsRunning());
    EXPECT_EQ(menu->GetCurrentGroupHash(), "main_top"_h);
    EXPECT_TRUE(vesk::IsMenuLayerShown(vesk::kMainMenuName, "main_bg"_h));
    const auto* scene = static_cast<const vesk::CSceneMenu*>(vesk::FindScene("SceneMenu"_h));
    ASSERT_NE(scene, nullptr);
    for (int i = 0; i < 30 && scene->m_machine.GetCurrentNumber() != 2; ++i) Frames(1);
    ASSERT_EQ(scene->m_machine.GetCurrentNumber(), 2);
    EXPECT_EQ(scene->m_restored, 0);

    const uint32_t playsBefore = sound->GetPlayCount();
    // Cancel on the command list, as the menu input turns it into a record.
    ASSERT_TRUE(vesk::GetMenuController()->QueueCommand(vesk::kMainMenuName, "main_cmd"_h, "CMD_BACK"_h));
    Frames(1);
    EXPECT_TRUE(menu->IsClosing());
    EXPECT_NE(sound->GetPlayCount(), playsBefore);
    // The field comes back at the scene's step, while the screen still closes.
    bool restoredWhileOpen = false;
    for (int i = 0; i < 20 && vesk::GetMainMenuScreen().closingStep != 0; ++i) {
        Frames(1);
        if (scene->m_restored != 0 && vesk::IsMenuScreenOpen(vesk::kMainMenuName)) restoredWhileOpen = true;
    }
    EXPECT_TRUE(restoredWhileOpen);
    EXPECT_EQ(vesk::GetMainMenuScreen().closingStep, 0);
    int frames = 0;
    while (machine.GetCurrentNumber() == vesk::kFieldStateMenu && frames < 120) {
        Frames(1);
        ++frames;
    }
    EXPECT_FALSE(vesk::IsMenuScreenOpen(vesk::kMainMenuName));
    EXPECT_EQ(vesk::FindScene("SceneMenu"_h), nullptr);
    EXPECT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMoveMain);
    trigger.ResetSceneRequests();
    SettleField(*field);
}

// The field's vehicles: the builder gives a ship-kind and an airship-kind character their ride
// controllers, and the frames move each vehicle by its controller (record and model together);
// the airship's controller follows the airship scene's ride record and reports its speed there.
TEST_F(ProgramFrames, TheShipAndTheAirshipMoveUnderTheirRideControllersThroughTheFrames) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    const uint32_t hull = RequestSampleCharacter(objects, "frames_ride_ship");
    const uint32_t balloon = RequestSampleCharacter(objects, "frames_ride_airship");
    vesk::MapObject* ship = objects.FindMapObjectByHandle(hull);
    vesk::MapObject* air = objects.FindMapObjectByHandle(balloon);
    ASSERT_NE(ship, nullptr);
    ASSERT_NE(air, nullptr);
    ship->modelFlags = vesk::kMapObjectKindShip;
    air->modelFlags = vesk::kMapObjectKindAirship;
    air->position = TVector3(0.0f, 20.0f, 0.0f);
    for (int i = 0; i < 600 && (ship->loadState != vesk::kMapObjectLoadReady || air->loadState != vesk::kMapObjectLoadReady); ++i)
        Frames(1);
    ASSERT_EQ(ship->loadState, vesk::kMapObjectLoadReady);
    ASSERT_EQ(air->loadState, vesk::kMapObjectLoadReady);
    auto* shipCtrl = dynamic_cast<vesk::CRideCharaShipCtrl*>(vesk::FindMapObjectRideCtrl(*ship));
    auto* airCtrl = dynamic_cast<vesk::CRideCharaAirShipCtrl*>(vesk::FindMapObjectRideCtrl(*air));
    ASSERT_NE(shipCtrl, nullptr);
    ASSERT_NE(airCtrl, nullptr);
    EXPECT_TRUE(shipCtrl->GetEnable());
    EXPECT_EQ(shipCtrl->GetRiderHandle(), hull);
    EXPECT_EQ(airCtrl->GetRiderHandle(), balloon);

    vesk::AirShipInfo& record = objects.GetTables()->airShip;
    const uint32_t savedAirship = record.objectHandle;
    const vesk::AIRSHIP_RIDE_CONTROL savedRide = world->GetSceneState().airshipRide;
    record.objectHandle = balloon;  // the field's airship
    vesk::AIRSHIP_RIDE_CONTROL& ride = world->GetSceneState().airshipRide;
    ride = vesk::AIRSHIP_RIDE_CONTROL{};

    shipCtrl->m_speed_max = 8.0f;
    shipCtrl->m_accel_up = 16.0f;
    shipCtrl->m_rot_speed = 2.0f;
    airCtrl->m_speed_max = 10.0f;
    airCtrl->m_accel_up = 20.0f;
    airCtrl->m_rot_speed = 2.0f;
    // Both steered through their records, as a scene steers any character.
    ship->drive.moving = 1;
    ship->drive.moveVector = TVector3(0.0f, 0.0f, 1.0f);
    air->drive.moving = 1;
    air->drive.moveVector = TVector3(0.0f, 0.0f, 1.0f);
    const TVector3 shipStart = ship->position;
    const TVector3 airStart = air->position;
    Frames(60);
    EXPECT_GT(ship->position.z, shipStart.z + 2.0f);
    EXPECT_NEAR(vesk::GetModelObject(ship->model)->GetLocalPos().z, ship->position.z, 1e-4f);
    EXPECT_NE(shipCtrl->m_act, vesk::CRideCharaShipCtrl::kActStand);
    EXPECT_GT(air->position.z, airStart.z + 1.0f);
    EXPECT_EQ(ride.present, 1u);
    EXPECT_GT(ride.speed, 0.0f);
    EXPECT_FLOAT_EQ(ride.maxSpeed, 10.0f);

    // Boarding starts the ship's ride from a standstill where it lies.
    vesk::ShipInfo& shipRecord = objects.GetTables()->ship;
    const vesk::ShipInfo savedShip = shipRecord;
    shipRecord.objectHandle = hull;
    shipRecord.present = 1;
    ship->drive.moving = 0;
    ASSERT_GT(shipCtrl->GetSpeed(), 0.0f);
    ASSERT_TRUE(vesk::SetShipAboard(*world, true, false));
    EXPECT_EQ(shipCtrl->GetSpeed(), 0.0f);
    EXPECT_EQ(shipCtrl->m_movedLatch, 0u);
    shipRecord = savedShip;
    vesk::SetRideFlag(vesk::kRideOnFoot);

    // Not following the player: the airship holds its place.
    ride.follow = 0;
    Frames(2);
    const TVector3 held = air->position;
    Frames(10);
    EXPECT_NEAR(air->position.z, held.z, 1e-3f);

    ship->drive.moving = 0;
    air->drive.moving = 0;
    record.objectHandle = savedAirship;
    ride = savedRide;
    objects.DeleteMapObject(hull);
    objects.DeleteMapObject(balloon);
    Frames(1);
}

// While the party sails under the player's control, a ship on a tilted surface drifts down it;
// on a surface tilted by less than a degree it stays where it is.
TEST_F(ProgramFrames, ARiddenShipDriftsDownASlopeButNotOnANearlyFlatSurface) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(GetPhysXManager(), nullptr);
    using namespace plat::physics;
    Material* material = CreatePhysXMaterial(0.5f, 0.5f, 0.0f);
    ASSERT_NE(material, nullptr);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    const float tilts[2] = {10.0f, 0.5f};  // degrees about z: the surfaces fall toward -x
    RigidActor* slopes[2] = {};
    vesk::MapObject* ships[2] = {};
    for (int i = 0; i < 2; ++i) {
        const TVector3 spot(-200.0f, 30.0f, -200.0f + 60.0f * static_cast<float>(i));
        const float half = tilts[i] * 0.017453292f * 0.5f;
        slopes[i] = RigidStatic::Create(Pose{{spot.x, spot.y - 0.5f, spot.z}, Quat(0.0f, 0.0f, std::sin(half), std::cos(half))});
        Shape* shape = slopes[i]->CreateShape(Geometry::Box({10.0f, 0.5f, 10.0f}), *material, 0x0B);
        ASSERT_NE(shape, nullptr);
        shape->SetQueryFilterData(FilterData{0x1});
        ASSERT_TRUE(AddActorToScene(*slopes[i]));
        ships[i] = objects.FindMapObjectByHandle(RequestSampleCharacter(objects, i == 0 ? "frames_ship_steep" : "frames_ship_flat"));
        ASSERT_NE(ships[i], nullptr);
        ships[i]->modelFlags = vesk::kMapObjectKindShip;
        ships[i]->position = spot;
    }
    material->Release();
    for (int i = 0; i < 600 && (ships[0]->loadState != vesk::kMapObjectLoadReady || ships[1]->loadState != vesk::kMapObjectLoadReady); ++i)
        Frames(1);
    ASSERT_EQ(ships[0]->loadState, vesk::kMapObjectLoadReady);
    ASSERT_EQ(ships[1]->loadState, vesk::kMapObjectLoadReady);
    const uint8_t savedRiding = world->GetSceneState().shipRiding;
    const uint8_t savedLock = vesk::GetPlayerControl().lock;
    world->GetSceneState().shipRiding = 1;
    vesk::GetPlayerControl().lock = 0;
    TVector3 start[2];
    for (int i = 0; i < 2; ++i) {
        auto* ctrl = dynamic_cast<vesk::CRideCharaShipCtrl*>(vesk::FindMapObjectRideCtrl(*ships[i]));
        ASSERT_NE(ctrl, nullptr);
        ctrl->m_speed_max = 8.0f;
        start[i] = ships[i]->position;
    }
    Frames(60);
    EXPECT_LT(ships[0]->position.x, start[0].x - 0.3f);  // down the slope
    EXPECT_NEAR(ships[0]->position.z, start[0].z, 1e-3f);
    EXPECT_NEAR(ships[1]->position.x, start[1].x, 1e-4f);
    EXPECT_NEAR(ships[1]->position.z, start[1].z, 1e-4f);

    world->GetSceneState().shipRiding = savedRiding;
    vesk::GetPlayerControl().lock = savedLock;
    for (int i = 0; i < 2; ++i) {
        objects.DeleteMapObject(ships[i]->handle);
    }
    Frames(1);
    for (RigidActor* slope : slopes) {
        RemoveActorFromScene(*slope);
        slope->Release();
    }
}

// A character built with actions by the field plays its action set's motions through the frames:
// standing plays the standing action's looped motion on the main track; a motion the field
// record asks for plays once through the action component, the record learns when it has ended,
// and the character stands again.
TEST_F(ProgramFrames, AFieldCharacterWithActionsPlaysItsActionsMotionsThroughTheFrames) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    const uint32_t handle = RequestSampleCharacter(objects, "action_player");
    ASSERT_NE(handle, 0u);
    vesk::MapObject& chara = *objects.FindMapObjectByHandle(handle);
    chara.buildFlags[0] |= 0x02;  // a character with actions
    chara.modelFile[0] = '\0';
    chara.modelId = 102;  // the sample figure with its motions
    for (int i = 0; i < 600 && chara.loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
    ASSERT_EQ(chara.loadState, vesk::kMapObjectLoadReady);
    CObject* model = vesk::GetModelObject(chara.model);
    ASSERT_NE(model, nullptr);
    vesk::CCharaAction* action = vesk::FindCharaAction(model);
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(action->GetEnable());
    ASSERT_NE(action->GetActCfg(), nullptr);
    EXPECT_EQ(action->GetActCfg()->GetNameHash(), "common/action/base_act.cfg.bin"_h);

    gmdCAnimation* animation = FindAnimation(model);
    ASSERT_NE(animation, nullptr);
    auto mainEntry = [&]() -> const PLAY_MANAGE_INFO* {
        gmdCObjPlayAnime* player = animation->GetPlayer();
        return player != nullptr && action->GetMainMotionHandle() != 0 ? player->GetEntry(action->GetMainMotionHandle())
                                                                       : nullptr;
    };
    for (int i = 0; i < 120 && action->GetCurrentPart().actionId == 0; ++i) Frames(1);
    EXPECT_TRUE(action->IsMotionsDetected());
    EXPECT_EQ(action->GetCurrentPart().actionId, vesk::kActIdStand);
    ASSERT_NE(mainEntry(), nullptr);
    EXPECT_EQ(mainEntry()->m_motionHash, "idle"_h);
    EXPECT_EQ(mainEntry()->m_track, 0);
    EXPECT_EQ(mainEntry()->m_playFlags & vesk::kActPlayOnce, 0u);  // the standing action loops
    EXPECT_TRUE(action->IsMotionStarted());
    const float frameBefore = mainEntry()->m_frame;
    Frames(3);
    ASSERT_NE(mainEntry(), nullptr);
    EXPECT_NE(mainEntry()->m_frame, frameBefore);  // played by the frames
    EXPECT_EQ(vesk::FindCharaActParam(model)->m_currentActId, vesk::kActIdStand);

    // The record's motion request: played once as a named action.
    chara.drive.motionHash = "wave"_h;
    chara.drive.motionModeFlag = 1;
    chara.drive.motionPending = 1;
    Frames(2);
    EXPECT_EQ(chara.drive.motionPending, 0);
    EXPECT_EQ(chara.drive.currentMotion, "wave"_h);
    EXPECT_EQ(chara.drive.motionDone, 0);
    EXPECT_EQ(action->GetCurrentPart().category, vesk::kActCategoryNamed);
    ASSERT_NE(mainEntry(), nullptr);
    EXPECT_EQ(mainEntry()->m_motionHash, "wave"_h);
    EXPECT_NE(mainEntry()->m_playFlags & vesk::kActPlayOnce, 0u);
    const uint32_t serial = action->m_recordSerial;
    EXPECT_EQ(action->QueryActionState(serial, true), 2);
    chara.drive.motionPending = 1;  // asked again while it plays: it plays on
    Frames(1);
    EXPECT_EQ(chara.drive.motionPending, 0);
    EXPECT_EQ(action->m_recordSerial, serial);
    EXPECT_EQ(action->QueryActionState(serial + 1, true), 1);  // never handed out: pending
    for (int i = 0; i < 240 && chara.drive.motionDone == 0; ++i) Frames(1);
    EXPECT_EQ(chara.drive.motionDone, 1);  // the wave (one second) has played out
    Frames(2);
    EXPECT_EQ(action->GetCurrentPart().actionId, vesk::kActIdStand);
    ASSERT_NE(mainEntry(), nullptr);
    EXPECT_EQ(mainEntry()->m_motionHash, "idle"_h);
    EXPECT_EQ(action->QueryActionState(serial, true), 3);

    // A request without a motion ends an explicit motion early.
    chara.drive.motionHash = "wave"_h;
    chara.drive.motionPending = 1;
    Frames(2);
    ASSERT_EQ(action->GetCurrentPart().category, vesk::kActCategoryNamed);
    chara.drive.motionHash = 0;
    chara.drive.motionPending = 1;
    Frames(2);
    EXPECT_EQ(chara.drive.motionPending, 0);
    EXPECT_EQ(action->GetCurrentPart().actionId, vesk::kActIdStand);

    // The field's reset stops what plays; the character stands again from its next frames.
    vesk::ResetCharaActionState(chara);
    EXPECT_EQ(action->GetCurrentPart().actionId, 0);
    Frames(2);
    EXPECT_EQ(action->GetCurrentPart().actionId, vesk::kActIdStand);

    // The townspeople's set: its own walk, the standing action from its base set.
    ASSERT_TRUE(action->AcquireActCfg("common/action/npc_act.cfg.bin"_h));
    ASSERT_NE(action->GetReadyActCfg(), nullptr);
    ASSERT_NE(action->FindActionData(vesk::kActIdWalk), nullptr);
    EXPECT_FLOAT_EQ(action->FindActionData(vesk::kActIdWalk)->moveSpeed, 1.2f);
    ASSERT_NE(action->FindActionData(vesk::kActIdStand), nullptr);
    EXPECT_EQ(action->FindActionData(vesk::kActIdStand)->motions[0].nameHash, "idle"_h);
    EXPECT_EQ(action->FindActionData(vesk::kActIdRun), nullptr);
    EXPECT_FALSE(action->AcquireActCfg("common/action/no_such_act.cfg.bin"_h));  // the set held stays
    EXPECT_EQ(action->GetActCfg()->GetNameHash(), "common/action/npc_act.cfg.bin"_h);

    objects.DeleteMapObject(handle);
    Frames(2);
}

// A sequence over the frames: its first step loops the wave until the motion has wrapped three
// times (not at its first wrap), then the second step plays the step
// motion once, and with no step left the action ends and the character stands again.
TEST_F(ProgramFrames, AFieldCharactersSequenceStepEndsOnItsMotionsThirdWrap) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    const uint32_t handle = RequestSampleCharacter(objects, "sequence_player");
    ASSERT_NE(handle, 0u);
    vesk::MapObject& chara = *objects.FindMapObjectByHandle(handle);
    chara.buildFlags[0] |= 0x02;
    chara.modelFile[0] = '\0';
    chara.modelId = 102;
    for (int i = 0; i < 600 && chara.loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
    ASSERT_EQ(chara.loadState, vesk::kMapObjectLoadReady);
    CObject* model = vesk::GetModelObject(chara.model);
    vesk::CCharaAction* action = vesk::FindCharaAction(model);
    ASSERT_NE(action, nullptr);

    cfgw::Writer w;
    w.Entry("ACT_LIST_BEGIN").Int(3);
    w.Entry("SET_ACT_BEGIN").Str("STAND");
    w.Entry("MOT_NAME").Str("idle");
    w.Entry("IS_LOOP").Int(1);
    w.Entry("SET_ACT_END");
    w.Entry("SET_ACT_BEGIN").Str("WAVE_LOOP");
    w.Entry("MOT_NAME").Str("wave");
    w.Entry("IS_LOOP").Int(1);
    w.Entry("SET_ACT_END");
    w.Entry("SET_ACT_BEGIN").Str("STEP_ONCE");
    w.Entry("MOT_NAME").Str("step");
    w.Entry("SET_ACT_END");
    w.Entry("ACT_LIST_END");
    w.Entry("ACT_SEQ_LIST_BEGIN").Int(1);
    w.Entry("ACT_SEQ_BEGIN").Int(static_cast<int32_t>("WAVE_THREE"_h));
    w.Entry("PLAY_ACT").Int(static_cast<int32_t>("WAVE_LOOP"_h)).Float(0.0f).Int(3).Float(0.0f);
    w.Entry("PLAY_ACT").Int(static_cast<int32_t>("STEP_ONCE"_h)).Float(0.0f).Int(0).Float(0.0f);
    w.Entry("ACT_SEQ_END");
    w.Entry("ACT_SEQ_LIST_END");
    const std::vector<uint8_t> image = w.Build();
    auto set = std::make_unique<vesk::CActCfg>("frames_sequence_act"_h);
    set->SetAreaId(vesk::CSceneRpg::kActionAreaId);
    ASSERT_TRUE(vesk::LoadActCfg(set.get(), 0, image.data(), static_cast<uint32_t>(image.size())));
    set->m_loaded = 1;
    ASSERT_TRUE(action->SetActCfg(set.get()));
    for (int i = 0; i < 120 && action->GetCurrentPart().actionId != vesk::kActIdStand; ++i) Frames(1);
    ASSERT_EQ(action->GetCurrentPart().actionId, vesk::kActIdStand);

    const uint32_t serial = action->RequestNamedAction("WAVE_THREE"_h, false, false);
    Frames(1);
    const vesk::ActionPart& part = action->GetCurrentPart();
    ASSERT_EQ(part.mode, vesk::kActModeSequence);
    EXPECT_EQ(part.stepIndex, 0);
    EXPECT_EQ(part.playingMotion, "wave"_h);
    gmdCObjPlayAnime* player = FindAnimation(model)->GetPlayer();
    ASSERT_NE(player, nullptr);
    const PLAY_MANAGE_INFO* wave = player->GetEntry(action->GetMainMotionHandle());
    ASSERT_NE(wave, nullptr);
    const uint8_t startLoops = wave->m_loopCount;
    int frames = 0;
    std::vector<uint8_t> wrapsAtStep;
    while (frames < 600 && part.stepIndex == 0 && action->GetCurrentPart().serial == serial) {
        Frames(1);
        ++frames;
        const PLAY_MANAGE_INFO* entry = player->GetEntry(action->GetMainMotionHandle());
        if (entry != nullptr && entry->m_motionHash == "wave"_h) wrapsAtStep.push_back(static_cast<uint8_t>(entry->m_loopCount - startLoops));
    }
    EXPECT_EQ(part.stepIndex, 1);  // the second step took over
    EXPECT_EQ(action->QueryActionState(serial, false), 2);
    ASSERT_FALSE(wrapsAtStep.empty());
    // It ended as the action saw the third wrap: not before, and at most one frame after (the
    // animation may advance after the action within a frame).
    EXPECT_GE(wrapsAtStep.back(), 2);
    EXPECT_LE(std::count(wrapsAtStep.begin(), wrapsAtStep.end(), uint8_t{3}), 1);
    EXPECT_EQ(std::count(wrapsAtStep.begin(), wrapsAtStep.end(), uint8_t{4}), 0);
    EXPECT_GE(frames, 150);  // about three seconds of a one-second motion
    EXPECT_EQ(part.playingMotion, "step"_h);
    for (int i = 0; i < 240 && action->GetCurrentPart().actionId != vesk::kActIdStand; ++i) Frames(1);
    EXPECT_EQ(action->GetCurrentPart().actionId, vesk::kActIdStand);
    EXPECT_EQ(action->QueryActionState(serial, true), 3);

    objects.DeleteMapObject(handle);
    Frames(2);
    EXPECT_EQ(set->GetRefCount(), 0u);  // the character gave its reference back
    set->Release();
}

// A move key held through the program's input layer reaches the player's control: the field's
// sample of "PLAYER_CTRL" sees the front key on, and the player step gives the controlled member
// its move (a forward move on its record, a move request in its action parameters) through the
// frames; let go, the member stops after its short hold.
TEST_F(ProgramFrames, AHeldMoveKeyGivesTheLeaderAMoveRequestThroughThePlayerStep) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CGDDPartyStatus& party = vesk::GetGameDataContainer()->partyStatus;
    const vesk::CharaHandle hero = JoinTestHero();
    ASSERT_TRUE(hero);
    party.FindPartyMember(hero)->isLeader = true;
    party.FindPartyMember(hero)->isMain = true;
    const uint8_t shipRiding = world->GetSceneState().shipRiding;
    world->GetSceneState().shipRiding = 0;
    vesk::SetupFieldParty(*world, false);
    vesk::SelectFieldPartyMembers(*world);
    vesk::MapObject* leader = vesk::FindControlledMember(*world);
    ASSERT_NE(leader, nullptr);
    for (int i = 0; i < 600 && leader->loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
    ASSERT_EQ(leader->loadState, vesk::kMapObjectLoadReady);
    vesk::SetFieldPartyDisplay(*world, true);  // shown and animated, as the field shows its party
    vesk::CCharaActParam* param = vesk::FindMapObjectActParam(*leader);
    ASSERT_NE(param, nullptr);
    ASSERT_EQ(field->GetMachine().GetCurrentNumber(), vesk::kFieldStateMoveMain);
    vesk::LockPlayerControl(false);
    Frames(2);
    const vesk::FieldPlayerCtrl& control = world->GetPlayerCtrl();
    EXPECT_EQ(control.enabled, 1);
    EXPECT_EQ(leader->drive.moving, 0);

    plat::input::SetKeyDown('W', true);
    int moved = 0;
    varo::TVector3 asked;  // the move the step asked for in the frame before
    for (int i = 0; i < 20; ++i) {
        Frames(1);
        EXPECT_TRUE(vesk::GetPlayerInputState().IsOn(vesk::kCmdMoveFront));
        if (leader->drive.moving == 0) continue;
        // The control action hands the frame's request to the parameters in the next frame.
        if (moved++ > 0) {
            EXPECT_GE(param->m_moveState, vesk::kCharaMoveWalk);
            EXPECT_NEAR(varo::LengthVec3(param->m_moveDir), 1.0f, 1e-4f);
            EXPECT_NEAR(param->m_moveDir.x, asked.x / varo::LengthVec3(asked), 1e-5f);
            EXPECT_NEAR(param->m_moveRot.y, std::atan2(param->m_moveDir.x, param->m_moveDir.z), 1e-5f);
        }
        EXPECT_EQ(leader->drive.moveBits, 4);  // forward
        // A full push. The camera swinging to the settings of the block the member's map actor
        // stands in turns the push with it, and a turning push is blended: its length is the
        // larger of the blend and the turn's cosine, a little under 1 while the camera swings.
        const float length = varo::LengthVec3(leader->drive.moveVector);
        EXPECT_GT(length, 0.85f);
        EXPECT_LE(length, 1.0f + 1e-5f);
        EXPECT_EQ(leader->drive.moveVector.y, 0.0f);
        asked = leader->drive.moveVector;
    }
    EXPECT_EQ(moved, 20);
    plat::input::SetKeyDown('W', false);
    Frames(12);  // past the 0.1 s the last direction is held
    EXPECT_FALSE(vesk::GetPlayerInputState().IsOn(vesk::kCmdMoveFront));
    EXPECT_EQ(leader->drive.moving, 0);
    EXPECT_EQ(control.moving, 0);

    // The jump key: a pressed jump in the member's control action queue, then, held, a jump of
    // the held power; each frame's requests are handed to the action parameters the next frame.
    auto* action = dynamic_cast<vesk::CCharaCtrlAction*>(vesk::GetModelObject(leader->model)->FindProperty("CCharaCtrlAction"_h));
    ASSERT_NE(action, nullptr);
    auto queuedJump = [&](uint8_t pressed) {
        const vesk::CCharaCtrlAction::BtlAiReqList& queue = action->GetRequests();
        for (const vesk::CtrlActRequest& entry : queue.entries) {
            vesk::CtrlActJumpRequest jump;
            std::memcpy(&jump, entry.payload, sizeof jump);
            if (entry.kind == vesk::kCtrlActJump && jump.pressed == pressed) return true;
        }
        return false;
    };
    plat::input::SetKeyDown(' ', true);
    Frames(1);
    EXPECT_TRUE(queuedJump(1));
    Frames(1);
    EXPECT_FALSE(queuedJump(1));  // handed over
    EXPECT_TRUE(queuedJump(0));   // held
    plat::input::SetKeyDown(' ', false);
    Frames(2);
    EXPECT_FALSE(queuedJump(0));

    LeaveTestHero(hero);
    world->GetSceneState().shipRiding = shipRiding;
    Frames(1);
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

TEST_F(ProgramFrames, TheBattleManagerComesWithTheGameSystemsAndItsFrameRunsTheFieldBattle) {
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

// The chain of a follower's walk through its character's components: its order becomes a move
// request of its control action, the action's frame turns the request into the action parameters,
// the movement component moves the wanted position at the request's speed and the collision body
// resolves it, and the record follows the body; a move-point walk of such a character goes the
// same way at its own speed.
TEST_F(ProgramFrames, AFollowersOrderMovesItThroughItsControlActionMovementAndBody) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CGDDPartyStatus& party = vesk::GetGameDataContainer()->partyStatus;
    const vesk::CharaHandle hero = JoinTestHero();
    ASSERT_TRUE(hero);
    party.FindPartyMember(hero)->isLeader = true;
    party.FindPartyMember(hero)->isMain = true;
    const vesk::CharaHandle friendHandle = vesk::CreateCharaStatus(0, "para_test_hero"_h, 1);
    ASSERT_TRUE(friendHandle);
    ASSERT_TRUE(party.AddPartyMember(friendHandle, vesk::kPartyCharaRegular));
    ASSERT_TRUE(party.m_Collection.Add(friendHandle));
    party.FindPartyMember(friendHandle)->isMain = true;
    const uint8_t shipRiding = world->GetSceneState().shipRiding;
    world->GetSceneState().shipRiding = 0;
    vesk::SetupFieldParty(*world, false);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    vesk::MapObject* leader = objects.FindMapObjectByHandle(party.FindMemberWork(hero)->words[vesk::kMemberObjectHandle]);
    ASSERT_NE(leader, nullptr);
    EXPECT_NE(leader->buildFlags[3] & 0x10, 0);  // the party's members are built with a running movement
    // The friend: a walking character (a body) with its control action and a running movement.
    vesk::MAP_OBJECT_DESC info;
    info.name = "party_moving_friend";
    info.modelHash = leader->modelId;
    info.flags = 0x7;
    info.kind = 11;
    info.flags0 = 0x03;
    info.flags1 = leader->flags1;
    info.buildFlagsD = 0x10;
    const uint32_t friendObject = objects.CreateMapObject(info);
    vesk::MapObject* follower = objects.FindMapObjectByHandle(friendObject);
    ASSERT_NE(follower, nullptr);
    follower->position = vesk::PlaceFollowerOffset(leader->position, leader->GetYaw(), 1);
    follower->loadState = vesk::kMapObjectLoadRequested;
    party.FindMemberWork(friendHandle)->words[vesk::kMemberObjectHandle] = friendObject;
    vesk::SelectFieldPartyMembers(*world);
    for (int i = 0; i < 600 && (leader->loadState != vesk::kMapObjectLoadReady ||
                                follower->loadState != vesk::kMapObjectLoadReady); ++i) {
        Frames(1);
    }
    ASSERT_EQ(follower->loadState, vesk::kMapObjectLoadReady);
    vesk::CCharaCtrlAction* requests = vesk::FindMapObjectMoveRequests(*follower);
    ASSERT_NE(requests, nullptr);
    varo::CObject* model = vesk::GetModelObject(follower->model);
    auto* movement = dynamic_cast<vesk::CCharaMoveCtrl*>(model->FindProperty("CCharaMoveCtrl"_h, false));
    ASSERT_NE(movement, nullptr);
    vesk::CCharaCollision* body = vesk::FindMapObjectBody(*follower);
    ASSERT_NE(body, nullptr);
    vesk::CCharaActParam* param = vesk::FindMapObjectActParam(*follower);
    ASSERT_NE(param, nullptr);
    Frames(5);

    leader->rotation.y = 0.0f;
    const float followerStart = follower->position.z;
    int moving = 0;
    for (int i = 0; i < 300; ++i) {
        leader->position.z += 3.0f * kFirstFrameTime;
        Frames(1);
        // The frame's order waits in the queue; the next frame's dispatch empties it.
        EXPECT_LE(requests->GetRequestCount(), 1u);
        if (param->m_moveState < vesk::kCharaMoveWalk) continue;
        ++moving;
        EXPECT_FLOAT_EQ(param->m_moveSpeed, vesk::GetCtrlStandInMoveSpeed(param->m_moveState));
        // The body resolved the wanted position and the record took it.
        EXPECT_NEAR(model->GetLocalPos().z, follower->position.z, 1e-3f);
    }
    EXPECT_GT(moving, 100);
    EXPECT_GT(movement->GetCurrentSpeed(), 0.0f);
    EXPECT_GT(follower->position.z, followerStart + 8.0f);
    EXPECT_LT(follower->position.z, leader->position.z);  // behind its leader

    // A move-point walk of such a character (outside the party) takes the same road: requests
    // carried out by the movement at the walk's speed.
    info.name = "move_point_mover";
    const uint32_t walkerObject = objects.CreateMapObject(info);
    vesk::MapObject* walker = objects.FindMapObjectByHandle(walkerObject);
    ASSERT_NE(walker, nullptr);
    walker->position = varo::AddVec3(leader->position, TVector3(3.0f, 0.0f, 0.0f));
    walker->loadState = vesk::kMapObjectLoadRequested;
    for (int i = 0; i < 600 && vesk::FindMapObjectMoveRequests(*walker) == nullptr; ++i) Frames(1);
    ASSERT_NE(vesk::FindMapObjectMoveRequests(*walker), nullptr);
    vesk::CCharaActParam* walkerParam = vesk::FindMapObjectActParam(*walker);
    ASSERT_NE(walkerParam, nullptr);
    Frames(3);
    vesk::CharaMoveRequestList* list = vesk::GetMovePointList();
    ASSERT_NE(list, nullptr);
    vesk::CharaMoveRequest walk;
    walk.key = walk.handle = walkerObject;
    walk.target = varo::AddVec3(walker->position, TVector3(2.0f, 0.0f, 0.0f));
    walk.speed = 2.0f;
    walk.walkMode = 1;
    const uint32_t index = list->Add(walk);
    ASSERT_NE(index, 0u);
    int walked = 0;
    for (int i = 0; i < 240 && !list->IsDone(index); ++i) {
        Frames(1);
        if (walkerParam->m_moveState < vesk::kCharaMoveWalk) continue;
        ++walked;
        EXPECT_NEAR(walkerParam->m_moveSpeed * walkerParam->m_moveSpeedRate, 2.0f, 1e-3f);
    }
    EXPECT_TRUE(list->IsDone(index));
    EXPECT_GT(walked, 30);
    EXPECT_NEAR(walker->position.x, walk.target.x, 0.1f);
    EXPECT_NEAR(vesk::GetModelObject(walker->model)->GetLocalPos().x, walker->position.x, 0.1f);
    objects.DeleteMapObject(walkerObject);

    party.RemovePartyMember(friendHandle);
    party.m_Collection.Remove(friendHandle, -1);
    vesk::SetupFieldParty(*world, false);
    vesk::FreeCharaStatus(friendHandle);
    objects.DeleteMapObject(friendObject);
    LeaveTestHero(hero);
    world->GetSceneState().shipRiding = shipRiding;
    Frames(1);
}

// A character's move request in its record reaches its control action's queue in the field's
// character step; its movement then walks it, not the record's own step.
TEST_F(ProgramFrames, AMoveRequestOfTheRecordWalksTheCharacterThroughItsControlActionAndMovement) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    const vesk::CharaHandle hero = JoinTestHero();
    ASSERT_TRUE(hero);
    vesk::CGDDPartyStatus& party = vesk::GetGameDataContainer()->partyStatus;
    party.FindPartyMember(hero)->isLeader = true;
    party.FindPartyMember(hero)->isMain = true;
    const uint8_t shipRiding = world->GetSceneState().shipRiding;
    world->GetSceneState().shipRiding = 0;
    vesk::SetupFieldParty(*world, false);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    vesk::MapObject* leader = objects.FindMapObjectByHandle(party.FindMemberWork(hero)->words[vesk::kMemberObjectHandle]);
    ASSERT_NE(leader, nullptr);
    vesk::MAP_OBJECT_DESC info;
    info.name = "record_move_walker";
    info.modelHash = leader->modelId;
    info.flags = 0x7;
    info.kind = 11;
    info.flags0 = 0x03;
    info.flags1 = leader->flags1;
    info.buildFlagsD = 0x10;
    const uint32_t walkerObject = objects.CreateMapObject(info);
    vesk::MapObject* walker = objects.FindMapObjectByHandle(walkerObject);
    ASSERT_NE(walker, nullptr);
    walker->position = varo::AddVec3(leader->position, TVector3(3.0f, 0.0f, 0.0f));
    walker->loadState = vesk::kMapObjectLoadRequested;
    for (int i = 0; i < 600 && vesk::FindMapObjectMoveRequests(*walker) == nullptr; ++i) Frames(1);
    vesk::CCharaCtrlAction* requests = vesk::FindMapObjectMoveRequests(*walker);
    ASSERT_NE(requests, nullptr);
    vesk::CCharaActParam* param = vesk::FindMapObjectActParam(*walker);
    ASSERT_NE(param, nullptr);
    Frames(3);
    EXPECT_LT(param->m_moveState, vesk::kCharaMoveWalk);  // nobody asks it to move

    const float start = walker->position.z;
    int walking = 0;
    for (int i = 0; i < 60; ++i) {
        walker->moveDelta = TVector3(0.0f, 0.0f, 1.0f);
        walker->moveRequest = 1;
        Frames(1);
        EXPECT_EQ(walker->moveRequest, 0);
        EXPECT_LE(requests->GetRequestCount(), 1u);
        if (param->m_moveState >= vesk::kCharaMoveWalk) ++walking;
    }
    EXPECT_GT(walking, 30);
    EXPECT_GT(param->m_moveDir.z, 0.9f);
    EXPECT_GT(walker->position.z, start + 0.5f);
    EXPECT_NEAR(vesk::GetModelObject(walker->model)->GetLocalPos().z, walker->position.z, 1e-3f);

    objects.DeleteMapObject(walkerObject);
    LeaveTestHero(hero);
    world->GetSceneState().shipRiding = shipRiding;
    Frames(1);
}

// The battle's delayed shots run on its timers through the program's frames: a defeat shot's
// timer fires after its delay and slows the field world, one cancelled before it is due never
// does. A pick-up falls where a battle character's field object stands, only of the two kinds
// the battle drops that way.
TEST_F(ProgramFrames, TheBattleTimersPlayTheDefeatSlowMotionAndDropsFallAtABattleCharacter) {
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

// Hands every effect request to the running controller, except the main menu's background
// effect, whose requests it keeps (the sample data has no such effect to play).
class MainMenuBgEffectRecorder final : public IEffectController {
public:
    explicit MainMenuBgEffectRecorder(IEffectController* real) : m_real(real) {}
    void Clear() override { m_real->Clear(); }
    void UpdateResources(float t) override { m_real->UpdateResources(t); }
    void Update(float t) override { m_real->Update(t); }
    void PostUpdate() override { m_real->PostUpdate(); }
    void PreDraw() override { m_real->PreDraw(); }
    CResEffectBase* PreBuild(const EFFECT_PREBUILD_KEY& key) override { return m_real->PreBuild(key); }
    CEffectObjComponent* CreateEffect(const EFFECT_PLAY_PARAM& request) override {
        if (request.effectId != "ee99000"_h) return m_real->CreateEffect(request);
        ++requests;
        last = request;
        return nullptr;
    }
    CResEffectBase* FindEffectResource(uint32_t id) override { return m_real->FindEffectResource(id); }
    CObject* GetEffectObject(uint32_t handle) override { return m_real->GetEffectObject(handle); }
    CEffectObjComponent* GetEffectComponent(uint32_t handle) override { return m_real->GetEffectComponent(handle); }
    bool PreBuildGroup(uint32_t group) override { return m_real->PreBuildGroup(group); }
    CResEffectBase* PreBuildById(uint32_t id) override { return m_real->PreBuildById(id); }
    void ReleaseEffectResource(uint32_t id) override { m_real->ReleaseEffectResource(id); }
    void ReleaseAllEffectResources() override { m_real->ReleaseAllEffectResources(); }
    void ReleaseEffectGroup(uint32_t group) override { m_real->ReleaseEffectGroup(group); }
    void SetFadeOut(uint32_t handle, float seconds) override { m_real->SetFadeOut(handle, seconds); }
    void SetFlagsByTag(uint32_t flags, bool set, uint32_t mask) override { m_real->SetFlagsByTag(flags, set, mask); }
    bool QueryLoadState(uint32_t kind, uint32_t id) override { return m_real->QueryLoadState(kind, id); }
    void DeleteByTag(uint32_t mask) override { m_real->DeleteByTag(mask); }
    void SendEventByTag(uint32_t mask, uint32_t event, void* argument, int32_t count) override {
        m_real->SendEventByTag(mask, event, argument, count);
    }

    uint32_t requests = 0;
    EFFECT_PLAY_PARAM last;

private:
    IEffectController* m_real;
};

// The main menu's top page shows the main party in 3D: the page's script registers the members
// as menu characters when the background opens, the frames create each one's field object after
// the deferral, hang the main weapon's model on its hand, place it at the script's position and
// turn it toward the camera; the menu's close releases every one of those objects.
TEST_F(ProgramFrames, TheMainMenuShowsThePartysMenuCharactersWithTheirWeaponsAndReleasesThemAtTheClose) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    vesk::CScnStateTrg& trigger = vesk::GetScnStateTrg();
    trigger.ResetSceneRequests();
    vesk::CRpgStateMachine& machine = field->GetMachine();
    vesk::FieldStateContext context = vesk::CRpgStateMachine::MakeStepContext(field, nullptr, 0.0f);
    context.nextState = vesk::kFieldStateMoveMain;
    machine.Change(context);
    Frames(3);
    ASSERT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMoveMain);
    const vesk::CharaHandle leader = data->partyStatus.m_Collection.handles[0];
    ASSERT_TRUE(leader);
    const vesk::ItemHandle sword = data->inventoryStatus.AddItem(3001, 1, nullptr);
    ASSERT_TRUE(sword);
    ASSERT_TRUE(data->charaStatus.EquipCharaWeaponSet(leader, sword, 0, 0));
    MainMenuBgEffectRecorder effects(GetEffectController());
    struct RestoreEffects {
        IEffectController* previous;
        ~RestoreEffects() { SetEffectController(previous); }
    } restoreEffects{SetEffectController(&effects)};

    plat::input::SetKeyDown(0x49, true);  // I: the main menu
    Frames(1);
    plat::input::SetKeyDown(0x49, false);
    vesk::CMainMenu* menu = nullptr;
    for (int i = 0; i < 120 && (menu == nullptr || !menu->IsCtrlTakingInput("main_cmd"_h)); ++i) {
        Frames(1);
        menu = vesk::FindMainMenu();
    }
    ASSERT_NE(menu, nullptr);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    const vesk::MAIN_MENU_CHARA_INFO& chara = menu->GetMenuChara(0);
    ASSERT_EQ(chara.used, 1);
    EXPECT_EQ(chara.tag, "main_top"_h);
    EXPECT_EQ(chara.charaHandle, leader.value);
    auto loaded = [&objects](uint32_t handle) {
        const vesk::MapObject* object = objects.FindMapObjectByHandle(handle);
        return object != nullptr && object->loadState == vesk::kMapObjectLoadReady;
    };
    for (int i = 0; i < 600 && !(loaded(chara.modelHandle) && loaded(chara.weaponHandles[0])); ++i) Frames(1);
    ASSERT_TRUE(loaded(chara.modelHandle));
    ASSERT_TRUE(loaded(chara.weaponHandles[0]));
    Frames(3);  // the draw wait counts from the frame its weapon is there
    const uint32_t body = chara.modelHandle;
    const uint32_t weapon = chara.weaponHandles[0];
    const vesk::MapObject* model = objects.FindMapObjectByHandle(body);
    EXPECT_STREQ(model->name, "main_menu_chara_0");
    EXPECT_FLOAT_EQ(model->position.x, -1.2f);
    EXPECT_EQ(chara.mainWeaponShown, 1);
    EXPECT_EQ(chara.firstMotionPlayed, 1);
    const varo::CCamera* camera = varo::GetCamera(0);
    ASSERT_NE(camera, nullptr);
    const TVector3 eye = camera->GetEye();
    EXPECT_NEAR(chara.yawOffset, std::atan2(eye.x + 1.2f, eye.z), 1e-4f);
    EXPECT_NE(model->applyFlags & varo::kObjectDisplay, 0u);  // its draw wait has run out
    const vesk::MapObject* held = objects.FindMapObjectByHandle(weapon);
    char name[32];
    std::snprintf(name, sizeof name, "menu_wp_%08x_w0", leader.value);
    EXPECT_STREQ(held->name, name);
    EXPECT_NE(std::string(held->modelFile).find("sample_chara.objb"), std::string::npos);
    EXPECT_EQ(held->attachParent, body);
    EXPECT_EQ(held->attachBone, "r_wph1"_h);
    // The background effect is asked for at the origin, its +Z turned toward the menu camera
    // (asked again each frame while it does not play).
    EXPECT_GT(effects.requests, 1u);
    EXPECT_EQ(effects.last.flagA, 9);
    EXPECT_EQ(effects.last.position.x, 0.0f);
    const TVector4 q = effects.last.rotation;
    const TVector3 forward(2.0f * (q.x * q.z + q.w * q.y), 2.0f * (q.y * q.z - q.w * q.x),
                           1.0f - 2.0f * (q.x * q.x + q.y * q.y));
    const float eyeLength = std::sqrt(eye.x * eye.x + eye.y * eye.y + eye.z * eye.z);
    EXPECT_NEAR(forward.x, eye.x / eyeLength, 1e-4f);
    EXPECT_NEAR(forward.y, eye.y / eyeLength, 1e-4f);
    EXPECT_NEAR(forward.z, eye.z / eyeLength, 1e-4f);

    ASSERT_TRUE(vesk::GetMenuController()->QueueCommand(vesk::kMainMenuName, "main_cmd"_h, "CMD_BACK"_h));
    for (int i = 0; i < 120 && machine.GetCurrentNumber() == vesk::kFieldStateMenu; ++i) Frames(1);
    EXPECT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMoveMain);
    EXPECT_EQ(objects.FindMapObjectByHandle(body), nullptr);
    EXPECT_EQ(objects.FindMapObjectByHandle(weapon), nullptr);
    data->charaStatus.UnequipCharaColumn(leader, 0, 0);
    data->inventoryStatus.RemoveItem(sword, 1);
    trigger.ResetSceneRequests();
    SettleField(*field);
}

// The menu characters' frames on real models: a deferred record is made in the first frame after
// 0.1 s, the right stick turns a model by a fixed step whatever its deflection and the turn wraps
// past a full circle, a fade-out takes three frames before the record is released, and a second
// weapon asked for replaces the main weapon's object.
TEST_F(ProgramFrames, TheMainMenuCharactersFramesCreateTurnFadeAndSwapWeapons) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    vesk::GetScnStateTrg().ResetSceneRequests();
    vesk::CRpgStateMachine& machine = field->GetMachine();
    vesk::FieldStateContext context = vesk::CRpgStateMachine::MakeStepContext(field, nullptr, 0.0f);
    context.nextState = vesk::kFieldStateMoveMain;
    machine.Change(context);
    Frames(3);
    const vesk::CharaHandle leader = data->partyStatus.m_Collection.handles[0];
    ASSERT_TRUE(leader);
    const vesk::ItemHandle sword = data->inventoryStatus.AddItem(3001, 1, nullptr);
    ASSERT_TRUE(data->charaStatus.EquipCharaWeaponSet(leader, sword, 0, 0));
    plat::input::SetKeyDown(0x49, true);  // I: the main menu
    Frames(1);
    plat::input::SetKeyDown(0x49, false);
    vesk::CMainMenu* menu = nullptr;
    for (int i = 0; i < 120 && (menu == nullptr || !menu->IsCtrlTakingInput("main_cmd"_h)); ++i) {
        Frames(1);
        menu = vesk::FindMainMenu();
    }
    ASSERT_NE(menu, nullptr);
    menu->UnregisterAllMenuCharas(true);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    auto loaded = [&objects](uint32_t handle) {
        const vesk::MapObject* object = objects.FindMapObjectByHandle(handle);
        return object != nullptr && object->loadState == vesk::kMapObjectLoadReady;
    };

    vesk::MAIN_MENU_CHARA_INFO* chara = menu->RegisterMenuChara(0x77, 101, 0x400, true);
    ASSERT_EQ(chara, &menu->GetMenuChara(0));
    float waitBefore = 0.0f;
    for (int i = 0; i < 30 && chara->creationPending != 0; ++i) {
        waitBefore = chara->creationWait;
        Frames(1);
    }
    ASSERT_EQ(chara->creationPending, 0);
    EXPECT_LE(waitBefore, 0.1f);
    EXPECT_GT(waitBefore + varo::GetFrameTime(), 0.1f);
    for (int i = 0; i < 600 && !loaded(chara->modelHandle); ++i) Frames(1);
    ASSERT_TRUE(loaded(chara->modelHandle));
    Frames(3);

    chara->stickTurning = 1;
    vesk::MENU_CHARA_FRAME frame;
    struct Turn {
        float stick;
        float startYaw;
        float yaw;
    };
    const Turn turns[] = {{0.5f, 0.0f, 0.04f}, {1.0f, 0.04f, 0.08f}, {-0.3f, 0.08f, 0.04f},
                          {0.0f, 0.04f, 0.04f}, {1.0f, 6.2731855f, 0.0f}};  // past 2 pi: 0
    for (const Turn& t : turns) {
        chara->yawOffset = t.startYaw;
        frame.stickX = t.stick;
        menu->UpdateMenuCharas(frame);
        EXPECT_NEAR(chara->yawOffset, t.yaw, 1e-5f) << t.stick << " from " << t.startYaw;
    }
    const vesk::MapObject* body = objects.FindMapObjectByHandle(chara->modelHandle);
    EXPECT_FLOAT_EQ(body->rotation.y, chara->baseRotation.y + chara->yawOffset);
    chara->stickTurning = 0;

    const uint32_t bodyHandle = chara->modelHandle;
    menu->UnregisterMenuCharaTag(0x77, false);
    for (float alpha : {0.6f, 0.2f}) {
        Frames(1);
        EXPECT_NEAR(chara->alpha, alpha, 1e-5f);
        EXPECT_EQ(chara->used, 1);
    }
    Frames(1);
    EXPECT_EQ(chara->used, 0);
    EXPECT_EQ(objects.FindMapObjectByHandle(bodyHandle), nullptr);

    vesk::MAIN_MENU_CHARA_INFO* member = menu->RegisterMenuCharaByHandle(0x78, leader.value, 0x400, false);
    ASSERT_NE(member, nullptr);
    member->mainWeaponRequested = 1;
    for (int i = 0; i < 600 && !loaded(member->weaponHandles[0]); ++i) Frames(1);
    ASSERT_TRUE(loaded(member->weaponHandles[0]));
    const uint32_t mainWeapon = member->weaponHandles[0];
    // The same weapon asked for again keeps its object.
    EXPECT_TRUE(menu->AttachMenuCharaWeapon(*member, 0));
    EXPECT_EQ(member->weaponHandles[0], mainWeapon);
    member->secondWeaponRequested = 1;
    Frames(1);
    EXPECT_EQ(objects.FindMapObjectByHandle(mainWeapon), nullptr);
    EXPECT_EQ(member->weaponHandles[0], 0u);
    EXPECT_EQ(member->mainWeaponShown, 0);
    EXPECT_EQ(member->secondWeaponShown, 1);
    EXPECT_EQ(member->weaponHandles[1], 0u);  // the sword has no second weapon model

    menu->UnregisterAllMenuCharas(true);
    ASSERT_TRUE(vesk::GetMenuController()->QueueCommand(vesk::kMainMenuName, "main_cmd"_h, "CMD_BACK"_h));
    for (int i = 0; i < 120 && machine.GetCurrentNumber() == vesk::kFieldStateMenu; ++i) Frames(1);
    EXPECT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMoveMain);
    data->charaStatus.UnequipCharaColumn(leader, 0, 0);
    data->inventoryStatus.RemoveItem(sword, 1);
    vesk::GetScnStateTrg().ResetSceneRequests();
    SettleField(*field);
}

// A command object's shape touching a battle character's body in the battle collision list: the
// field's battle frames turn the contact into a hit range, the range into an executed hit, and
// hand that hit to the manager's on-hit callback, once for a property that allows one hit.
struct FramesHitLog {
    static inline std::vector<vesk::BTL_HIT_INFO_EXE> hits;
    static void OnHit(vesk::BTL_HIT_INFO_EXE hit, vesk::CBattleManager*) { hits.push_back(hit); }
};

TEST_F(ProgramFrames, ACommandObjectTouchingABattleCharacterDeliversAHitThroughTheBattleFrames) {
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

// An executed hit on the hit list of the battle manager reaches the hit application in the
// field's battle frame: the enemy's HP falls by the damage the formula gives (power 10 against
// no defence at the same level: 10 x 30 - 0.65 = 299, or 448 when the 1-in-101 critical roll hits).
vesk::StatusEffectHook FramesTestSteffLookup(uint32_t id) {
    return id == 1000 ? vesk::FindStatusEffectHook("BtlStEffHpDamage"_h) : nullptr;
}

TEST_F(ProgramFrames, AnExecutedHitInTheBattleFrameLowersTheTargetsHpByItsDamage) {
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
        data.hp = 1000;
        return handle;
    };
    const uint32_t attacker = addFighter(250, vesk::kBtlSideParty);
    const uint32_t target = addFighter(251, vesk::kBtlSideStandard);
    vesk::BtlCmdSteffRecord entry{};
    entry.steffId = 1000;
    entry.params[1].f = 1.0f;
    entry.params[1].type = 2;
    entry.byteValue = 3;  // enemies of the attacker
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
    const uint32_t hp = table->m_slots[251].hp;
    EXPECT_TRUE(hp == 1000u - 299u || hp == 1000u - 448u) << hp;
    EXPECT_EQ(battle->GetChara(target)->lastAttacker, attacker);
    Frames(2);  // the hit executed once
    EXPECT_EQ(table->m_slots[251].hp, hp);
    table->m_slots[250] = vesk::BtlCharaData{};
    table->m_slots[251] = vesk::BtlCharaData{};
    vesk::SetBattleGlobalParamDefaults();
    vesk::SetBtlSteffLookup(previousLookup);
    vesk::SetBattleManager(previous);
}

// The title's load screen makes its list view on its list layer, with one item layer copy per
// row of its window; the menus' own input control moves the cursor through the frames (the window
// follows it), and deciding on a saved row asks through the general window. No window script
// gives the question a layer to be shown in, so it is answered "no": nothing is loaded and the
// list takes input again.
TEST_F(ProgramFrames, TheLoadScreensListScrollsWithTheMenuInputAndReadsItsConfirm) {
    const vesk::CSceneTitle* title = RunToTitleMenu();
    ASSERT_NE(title, nullptr);
    test::TempFolder folder;
    const plat::store::StoreSetting kept = plat::store::GetStoreSetting();
    plat::store::StoreSetting setting = kept;
    setting.saveFolder = folder.Join("remote");
    plat::store::SetStoreSetting(setting);
    vesk::GameSaveControl& control = vesk::GetGameSaveControl();
    ASSERT_TRUE(vesk::SaveGame(control, 5, 0, false, nullptr));
    for (int i = 0; i < 20 && vesk::IsAnySaveSlotBusy(control); ++i) Frames(1);
    ASSERT_GT(plat::store::RemoteSize("USERDATA05/data.bin"), 0);

    vesk::GetSaveLoadScreenState().loadMode = 1;
    ASSERT_TRUE(vesk::PropertyValues::Put("TitleNextState"_h, 0, ParamValue::Int(vesk::kTitleLoadMenu)));
    vesk::CMenuSaveLoad* screen = nullptr;
    for (int i = 0; i < 300 && (screen == nullptr || screen->GetOwnListView().GetScreenState() != 5); ++i) {
        Frames(1);
        screen = vesk::GetSaveLoadScreen();
    }
    ASSERT_NE(screen, nullptr);
    vesk::CMenuSaveLoadListView& view = screen->GetOwnListView();
    ASSERT_EQ(view.GetScreenState(), 5);
    EXPECT_EQ(screen->GetListView(), &view);
    EXPECT_TRUE(view.IsSetUp());
    EXPECT_EQ(view.GetScroll().itemCount, 33);  // the autosave row and 32 user slots
    for (uint32_t slot = 0; slot < vesk::CMenuSaveLoad::kVisibleRows; ++slot) {
        const CMenuLayerObject* item = screen->FindLayerInstance(vesk::CMenuSaveLoad::kItemLayer, slot);
        ASSERT_NE(item, nullptr) << slot;
        EXPECT_EQ(item->m_visible, 1) << slot;  // a row in every slot
    }
    view.SetSelectIndex(0);  // from the top of the list

    plat::input::ScriptedInput script;
    std::string error;
    std::string lines;
    for (uint32_t press = 0; press < 6; ++press) {
        lines += std::to_string(2 + press * 3) + " key DOWN down\n" + std::to_string(3 + press * 3) + " key DOWN up\n";
    }
    lines += "22 key RETURN down\n23 key RETURN up\n";
    ASSERT_TRUE(script.Parse(lines, &error)) << error;
    const uint32_t windowsBefore = screen->GetHost().GetWindowCount();
    for (uint32_t frame = 1; frame <= 21; ++frame) {
        script.ApplyUpTo(frame);
        Frames(1);
    }
    EXPECT_EQ(view.GetCursor(), 6);  // the row of slot 5
    EXPECT_EQ(view.GetFirstShownRow(), 2);  // the window of five rows followed the cursor
    EXPECT_EQ(view.GetScroll().cursorSlot, 1);
    for (uint32_t frame = 22; frame <= 60 && screen->GetHost().GetWindowCount() == windowsBefore; ++frame) {
        script.ApplyUpTo(frame);
        Frames(1);
    }
    script.ApplyUpTo(23);  // the key let go
    EXPECT_TRUE(script.IsFinished());
    ASSERT_EQ(screen->GetHost().GetWindowCount(), windowsBefore + 1);
    EXPECT_STREQ(screen->GetHost().GetLastWindow().text, "sysmes_save_window_msg_04");
    EXPECT_TRUE(screen->GetHost().GetLastWindow().yesNo);
    for (int i = 0; i < 10 && view.GetScreenState() != 5; ++i) Frames(1);
    EXPECT_EQ(view.GetScreenState(), 5);
    EXPECT_TRUE(view.IsInputEnabled());
    EXPECT_EQ(vesk::PropertyValues::Get("SaveLoadMenu_LoadSlot"_h), nullptr);
    EXPECT_FALSE(vesk::IsMenuScreenOpen("general_window_ctrl"_h));

    // Back closes the screen; the title goes on.
    screen->OnBack("save_load_list"_h);
    for (int i = 0; i < 120 && vesk::GetSaveLoadScreen() != nullptr; ++i) Frames(1);
    EXPECT_EQ(vesk::GetSaveLoadScreen(), nullptr);
    vesk::GetSaveLoadScreenState() = {};
    plat::store::SetStoreSetting(kept);
    EXPECT_NE(RunToTitleMenu(), nullptr);
}

// A field character with actions decides its action from its control action's requests every
// frame: standing it plays the set's STAND, a move request makes it WALK (the walk motion, the
// set's walk speed, turning towards the move at its turn speed), and without requests it stands
// again. A command request plays its named motion once; move requests do not cut it short, and
// the character walks when it is over.
TEST_F(ProgramFrames, AFieldCharactersRequestsDecideAndChangeItsActionThroughTheFrames) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    const uint8_t shipRiding = world->GetSceneState().shipRiding;
    world->GetSceneState().shipRiding = 0;
    const vesk::CharaHandle hero = JoinTestHero();
    ASSERT_TRUE(hero);
    vesk::CGDDPartyStatus& party = vesk::GetGameDataContainer()->partyStatus;
    party.FindPartyMember(hero)->isLeader = true;
    party.FindPartyMember(hero)->isMain = true;
    vesk::SetupFieldParty(*world, false);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    vesk::MapObject* leader = objects.FindMapObjectByHandle(party.FindMemberWork(hero)->words[vesk::kMemberObjectHandle]);
    ASSERT_NE(leader, nullptr);
    vesk::MAP_OBJECT_DESC info;
    info.name = "decide_walker";
    info.modelHash = 102;  // the sample figure: idle, wave and step
    info.flags = 0x7;
    info.kind = 11;
    info.flags0 = 0x03;
    info.flags1 = leader->flags1;
    info.buildFlagsD = 0x10;
    const uint32_t walkerObject = objects.CreateMapObject(info);
    vesk::MapObject* walker = objects.FindMapObjectByHandle(walkerObject);
    ASSERT_NE(walker, nullptr);
    walker->modelFile[0] = '\0';
    walker->modelId = 102;
    walker->position = varo::AddVec3(leader->position, TVector3(3.0f, 0.0f, 0.0f));
    walker->loadState = vesk::kMapObjectLoadRequested;
    for (int i = 0; i < 600 && vesk::FindMapObjectMoveRequests(*walker) == nullptr; ++i) Frames(1);
    vesk::CCharaCtrlAction* requests = vesk::FindMapObjectMoveRequests(*walker);
    ASSERT_NE(requests, nullptr);
    CObject* model = vesk::GetModelObject(walker->model);
    ASSERT_NE(model, nullptr);
    vesk::CCharaAction* action = vesk::FindCharaAction(model);
    ASSERT_NE(action, nullptr);
    for (int i = 0; i < 120 && action->GetCurrentPart().actionId == 0; ++i) Frames(1);
    auto mainMotion = [&]() -> uint32_t {
        gmdCAnimation* animation = FindAnimation(model);
        gmdCObjPlayAnime* player = animation != nullptr ? animation->GetPlayer() : nullptr;
        const PLAY_MANAGE_INFO* entry =
            player != nullptr && action->GetMainMotionHandle() != 0 ? player->GetEntry(action->GetMainMotionHandle()) : nullptr;
        return entry != nullptr ? entry->m_motionHash : 0;
    };
    auto move = [&](const TVector3& delta, int frames) {
        for (int i = 0; i < frames; ++i) {
            walker->moveDelta = delta;
            walker->moveRequest = 1;
            Frames(1);
        }
    };
    Frames(3);
    EXPECT_EQ(action->GetCurrentPart().actionId, vesk::kActIdStand);
    EXPECT_EQ(mainMotion(), "idle"_h);
    const float yaw0 = model->GetLocalRot().y;

    // Along +x: the walk is decided and played, and the facing turns towards the move.
    const float start = walker->position.x;
    move(TVector3(1.0f, 0.0f, 0.0f), 3);  // the control action hands the request over the next frame
    EXPECT_EQ(action->GetCurrentPart().actionId, vesk::kActIdWalk);  // a run, walked: the set has no RUN
    EXPECT_EQ(mainMotion(), "step"_h);
    const float turning = model->GetLocalRot().y;
    move(TVector3(1.0f, 0.0f, 0.0f), 40);
    EXPECT_EQ(action->GetCurrentPart().actionId, vesk::kActIdWalk);
    const float facing = model->GetLocalRot().y;
    EXPECT_NEAR(varo::WrapAnglePi(facing - 1.5707963f), 0.0f, 0.05f);
    if (std::fabs(varo::WrapAnglePi(yaw0 - 1.5707963f)) > 0.5f)
        EXPECT_GT(std::fabs(varo::WrapAnglePi(turning - 1.5707963f)), 0.05f);  // turned over frames, not at once
    EXPECT_NEAR(action->GetCurrentPart().moveSpeed, 2.0f, 1e-5f);  // the set's WALK speed
    EXPECT_GT(walker->position.x, start + 0.5f);
    const uint32_t walkSerial = action->GetCurrentPart().serial;
    move(TVector3(1.0f, 0.0f, 0.0f), 3);
    EXPECT_EQ(action->GetCurrentPart().serial, walkSerial);  // the same request does not restart it
    EXPECT_NEAR(walker->rotation.y, facing, 1e-4f);  // the record keeps the facing the action reached

    // No more requests: it stands.
    Frames(8);
    EXPECT_EQ(action->GetCurrentPart().actionId, vesk::kActIdStand);
    EXPECT_EQ(mainMotion(), "idle"_h);
    EXPECT_EQ(action->GetPreviousPart().actionId, vesk::kActIdWalk);
    const float stopped = walker->position.x;
    Frames(5);
    EXPECT_NEAR(walker->position.x, stopped, 0.05f);

    // A command request plays its motion once; moves asked meanwhile wait for its end.
    vesk::CtrlActCommandRequest command;
    command.actionId = "wave"_h;
    command.commandId = 1;
    requests->RequestCommand(command);
    Frames(3);
    EXPECT_EQ(action->GetCurrentPart().actionId, vesk::kActIdFree);
    EXPECT_EQ(action->GetCurrentPart().requestedName, "wave"_h);
    EXPECT_EQ(mainMotion(), "wave"_h);
    const uint32_t serial = action->GetCurrentPart().serial;
    EXPECT_EQ(action->QueryActionState(serial, true), 2);
    move(TVector3(0.0f, 0.0f, 1.0f), 5);
    EXPECT_EQ(action->GetCurrentPart().serial, serial);
    EXPECT_EQ(mainMotion(), "wave"_h);
    // A request of its own serial does replace it.
    const uint32_t second = action->RequestNamedAction("step"_h, true, false);
    Frames(1);
    EXPECT_EQ(action->GetCurrentPart().serial, second);
    EXPECT_EQ(mainMotion(), "step"_h);
    EXPECT_EQ(action->QueryActionState(serial, true), 3);
    int frames = 0;
    while (frames < 120 && action->GetCurrentPart().actionId != vesk::kActIdWalk) {
        move(TVector3(0.0f, 0.0f, 1.0f), 1);
        ++frames;
    }
    EXPECT_EQ(action->GetCurrentPart().actionId, vesk::kActIdWalk);
    EXPECT_GT(frames, 10);  // the step (two thirds of a second) played out first
    EXPECT_EQ(action->QueryActionState(second, true), 3);

    // A hit queued by the battle side is taken in the next frame: the character shakes; the set
    // has no DAMAGE, so the action it plays stays.
    auto* shake = dynamic_cast<CShakeComponent*>(model->FindProperty("CShakeComponent"_h, true));
    ASSERT_NE(shake, nullptr);
    vesk::HitReactionRequest hit;
    hit.reactionKind = 1;
    hit.damageLevel = 2;
    const uint32_t playing = action->GetCurrentPart().serial;
    EXPECT_TRUE(action->AddHitReaction(hit));
    move(TVector3(0.0f, 0.0f, 1.0f), 1);
    EXPECT_EQ(action->GetHitReactionCount(), 0u);
    EXPECT_GT(shake->GetRemainingTime(), 0.0f);
    EXPECT_EQ(action->GetCurrentPart().serial, playing);

    // A standing character asked once to face a quarter turn away turns there over frames (the
    // set has no turn actions: it walks while it turns) and stands again, without moving.
    for (int i = 0; i < 30 && action->GetCurrentPart().actionId != vesk::kActIdStand; ++i) Frames(1);
    ASSERT_EQ(action->GetCurrentPart().actionId, vesk::kActIdStand);
    const float from = model->GetLocalRot().y;
    const TVector3 at = walker->position;
    vesk::CtrlActMoveRequest face;
    face.yawOffset = 1.5707963f;
    requests->AddMove(face);
    Frames(3);
    EXPECT_TRUE(action->GetCurrentPart().actionId == vesk::kActIdWalk || action->IsTurning());
    Frames(40);
    EXPECT_NEAR(varo::WrapAnglePi(model->GetLocalRot().y - (from + 1.5707963f)), 0.0f, 0.06f);
    EXPECT_EQ(action->GetCurrentPart().actionId, vesk::kActIdStand);
    EXPECT_NEAR(varo::LengthVec3(varo::SubVec3(walker->position, at)), 0.0f, 0.05f);

    objects.DeleteMapObject(walkerObject);
    LeaveTestHero(hero);
    world->GetSceneState().shipRiding = shipRiding;
    Frames(1);
}

TEST_F(ProgramFrames, TheAgreementLayerIsQueuedForTheMenuRendererAndItsCursorBlinks) {
    ASSERT_NE(RunToTitleMenu(), nullptr);
    vesk::CMenuController* menus = vesk::GetMenuController();
    ASSERT_NE(menus, nullptr);
    ASSERT_TRUE(menus->OpenScreen("end_user_license_menu"_h, 0));
    CMenuLayerObject* layer = nullptr;
    CMenuCursorCtrl* cursor = nullptr;
    for (int i = 0; i < 600 && (cursor == nullptr || !cursor->m_isSetupEnd || !layer->IsOpened()); ++i) {
        Frames(1);
        CMenuObject* menu = GetMenuObject("end_user_license_menu"_h);
        layer = menu != nullptr ? menu->FindLayerObject("end_user_license"_h, 0) : nullptr;
        CObject* model = layer != nullptr ? layer->GetModelObject() : nullptr;
        cursor = model != nullptr ? static_cast<CMenuCursorCtrl*>(model->FindProperty("CMenuCursorCtrl"_h)) : nullptr;
    }
    ASSERT_NE(cursor, nullptr);
    ASSERT_TRUE(cursor->m_isSetupEnd);
    ASSERT_TRUE(layer->IsOpened());
    EXPECT_EQ(cursor->m_menuObjName, "end_user_license_menu"_h);  // learnt from the layer's set-up
    EXPECT_EQ(cursor->m_layerName, "end_user_license"_h);
    EXPECT_EQ(cursor->GetCopyCount(), 1u);

    // The layout leaves the scene's draw: its render component queues it for the menu renderer.
    CObject* model = layer->GetModelObject();
    const auto* render = static_cast<CMenuRenderComponent*>(model->FindProperty("CMenuRenderComponent"_h));
    ASSERT_NE(render, nullptr);
    EXPECT_EQ(render->GetRequest().m_pModel, model);
    EXPECT_EQ(render->GetRequest().m_pass, 2u);
    EXPECT_EQ(render->GetRequest().m_sortValue, 20u);
    const gmdCObjModelComponent* component = FindModelComponent(model);
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->m_joinRenderList, 0);

    // While the agreement waits for input the cursor's frame blinks: its alpha moves between
    // the lowest blink value and 1 from frame to frame.
    MESH_PART_INFO* part = layer->m_pModel->GetPart(0);
    ASSERT_NE(part, nullptr);
    ASSERT_NE(part->m_pMaterialParams, nullptr);
    const TVector4& colour = part->m_pMaterialParams[size_t{cursor->m_matIdx} * kMaterialParamVectors];
    Frames(20);  // past the fade-in the opening started
    std::vector<float> alphas;
    for (int i = 0; i < 20; ++i) {
        Frames(1);
        alphas.push_back(colour.w);
    }
    EXPECT_FLOAT_EQ(colour.y, 0.8f);  // the cursor colour
    float lowest = 1.0f, highest = 0.0f;
    for (float a : alphas) lowest = std::fmin(lowest, a), highest = std::fmax(highest, a);
    EXPECT_GE(lowest, 0.5f);
    EXPECT_LE(highest, 1.0f);
    EXPECT_GT(highest - lowest, 0.05f);
    EXPECT_TRUE(layer->m_pModel->IsMeshVisible(0, "body"_h));

    ASSERT_TRUE(menus->CloseScreen("end_user_license_menu"_h));
    for (int i = 0; i < 300 && GetMenuObject("end_user_license_menu"_h) != nullptr; ++i) Frames(1);
    EXPECT_EQ(GetMenuObject("end_user_license_menu"_h), nullptr);
}

// The sample figure's wave carries motion events: played through the frames, its keys reach the
// character's motion-event property, which writes the action parameters over the key's range
// and shakes the camera.
TEST_F(ProgramFrames, AFieldCharactersMotionEventsWriteItsActionParametersThroughTheFrames) {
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
TEST_F(ProgramFrames, MotionEventsDriveTheTimeScaleAndTheCharactersBattleCharacter) {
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
    ParamValue saiyan[13] = {ParamValue::Int(1),   ParamValue::Int(0),     ParamValue::Int(0),
                             ParamValue::Int(0),   ParamValue::Int(0),     ParamValue::Float(1.0f),
                             ParamValue::Float(3.0f), ParamValue::Float(30.0f), ParamValue::Float(10.0f),
                             ParamValue::Float(45.0f), ParamValue::Float(0.0f), ParamValue::Float(0.5f),
                             ParamValue::Int(1)};
    ParamValue saiyanArgs[4] = {ParamValue::Values(saiyan, 12), ParamValue::UInt("attack"_h),
                                ParamValue::Array32(kParamFloat, timing, 5), ParamValue::UInt(1)};
    EXPECT_FALSE(events->SendEvent("OnEventCamaraSuperSaiyan"_h, saiyanArgs, 4));  // 12: too few
    saiyanArgs[0] = ParamValue::Values(saiyan, 13);
    ASSERT_TRUE(events->SendEvent("OnEventCamaraSuperSaiyan"_h, saiyanArgs, 4));
    EXPECT_TRUE(shot->IsRunning());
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

// A field enemy built by the field's build step takes a map actor as its model is made, and the
// minimap step marks it by that actor on the floor the minimap shows (by its battle character's
// rank); deleting the enemy frees its actor.
TEST_F(ProgramFrames, ABuiltFieldEnemyGetsAMapActorAndItsMinimapMarker) {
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

// On a map where battles run the player step hands its frame to the battle control: the support
// order held (the sample's controls give it no key of its own, so it is bound to the jump key's
// bit as a key configuration would) fills the battle manager's support gauge by the frame time
// and notes the leader's battle character as the one filling it; released, the gauge stays.
TEST_F(ProgramFrames, TheSupportOrderHeldOnABattleMapFillsTheGaugeThroughThePlayerStep) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(battle, nullptr);
    vesk::CGDDPartyStatus& party = vesk::GetGameDataContainer()->partyStatus;
    const vesk::CharaHandle hero = JoinTestHero();
    ASSERT_TRUE(hero);
    party.FindPartyMember(hero)->isLeader = true;
    party.FindPartyMember(hero)->isMain = true;
    const uint8_t shipRiding = world->GetSceneState().shipRiding;
    world->GetSceneState().shipRiding = 0;
    vesk::SetupFieldParty(*world, false);
    vesk::SelectFieldPartyMembers(*world);
    vesk::MapObject* leader = vesk::FindControlledMember(*world);
    ASSERT_NE(leader, nullptr);
    for (int i = 0; i < 600 && leader->loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
    ASSERT_EQ(leader->loadState, vesk::kMapObjectLoadReady);
    ASSERT_EQ(field->GetMachine().GetCurrentNumber(), vesk::kFieldStateMoveMain);
    vesk::LockPlayerControl(false);
    Frames(2);

    // The field's map read as a battle map (kind 2) while the case runs.
    vesk::CPhaseStatus& phase = vesk::GetGameDataContainer()->phaseStatus;
    const vesk::VisitedMap savedMap = phase.m_currentMap;
    const vesk::VisitedMap savedPrevious = phase.m_previousMap;
    // The previous map's record is read first: an earlier jump may have left this map there.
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

// A hit that takes an enemy's last HP in the field's battle frame runs the defeat: a boss is
// counted, its rewards event is posted and carried out by the next frame's event pass, and it
// gets the slowed pick-up shot and the defeat pulse; the battle's last standard enemy, with the
// end camera allowed and of kind 2, leaves a slow-motion timer on the manager's timer list that
// slows the world when it fires.
TEST_F(ProgramFrames, AHitThatDefeatsAnEnemyRunsItsDefeatAndDeathCameraInTheBattleFrame) {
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
        data.hp = hp;
        return handle;
    };
    vesk::BtlCmdSteffRecord entry{};
    entry.steffId = 1000;
    entry.params[1].f = 1.0f;
    entry.params[1].type = 2;
    entry.byteValue = 3;  // enemies of the attacker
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
    EXPECT_EQ(table->m_slots[251].hp, 0u);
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
TEST_F(ProgramFrames, TheLifeCyclePassFadesAndHandsBackADyingEnemyInTheBattleFrame) {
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

// The title's load menu loads whatever mode the screen was last left in: a field save before it
// (save mode, a save mode and a shown map) gives way to the load list of 33 rows.
TEST_F(ProgramFrames, TheTitlesLoadMenuOpensInLoadModeAfterASaveScreen) {
    const vesk::CSceneTitle* title = RunToTitleMenu();
    ASSERT_NE(title, nullptr);
    vesk::GetSaveLoadScreenState() = {.loadMode = 0, .saveMode = 2, .shownMapId = 77};
    ASSERT_TRUE(vesk::PropertyValues::Put("TitleNextState"_h, 0, ParamValue::Int(vesk::kTitleLoadMenu)));
    vesk::CMenuSaveLoad* screen = nullptr;
    for (int i = 0; i < 300 && (screen == nullptr || screen->GetOwnListView().GetScreenState() != 5); ++i) {
        Frames(1);
        screen = vesk::GetSaveLoadScreen();
    }
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(vesk::GetSaveLoadScreenState().loadMode, 1);
    EXPECT_EQ(screen->GetOwnListView().GetScreenState(), 5);
    EXPECT_EQ(screen->GetOwnListView().GetScroll().itemCount, 33);  // the autosave row first

    screen->OnBack("save_load_list"_h);
    for (int i = 0; i < 120 && vesk::GetSaveLoadScreen() != nullptr; ++i) Frames(1);
    EXPECT_EQ(vesk::GetSaveLoadScreen(), nullptr);
    vesk::GetSaveLoadScreenState() = {};
    EXPECT_NE(RunToTitleMenu(), nullptr);
}

// The battle frame rebuilds the target table every frame: the controlled party member is named,
// an engaged enemy near it is listed and is its nearest target, the enemy spots the member
// and aims at it from its hate, which decays while both live and is 0 once the member is down.
TEST_F(ProgramFrames, TheBattleFrameUpdatesHateAndTheTargetsOfTheControlledCharacter) {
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

TEST_F(ProgramFrames, AStealingHitInTheBattleFrameTakesAnItemAndLandsItsStatus) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CBtlCharaDataTable* table = vesk::GetBtlCharaDataTable();
    vesk::BtlAddStatusTable* statuses = vesk::GetBtlAddStatusTable();
    vesk::GameDataRoot* root = vesk::GetGameDataRoot();
    ASSERT_NE(table, nullptr);
    ASSERT_NE(statuses, nullptr);
    ASSERT_NE(root, nullptr);
    auto* drops = root->GetTable<vesk::GDSItemTableConfig>(vesk::GameDataSlot::CommonItemTableConfig);
    ASSERT_NE(drops, nullptr);
    ASSERT_FALSE(drops->IsLoaded());  // the sample data has no drop tables of its own
    vesk::ItemTableRow herb{1001, 1, 10, 0, nullptr};
    vesk::ItemTableRecord stealTable{"frames_steal"_h, 0, 1, &herb};
    drops->m_rows.Init(&herb, 1);
    drops->m_tables.Init(&stealTable, 1);
    drops->MarkLoaded(nullptr, 0);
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
        data.hp = 1000;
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
    EXPECT_EQ(table->m_slots[251].hp, 1000u);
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
    drops->ClearLists();
    drops->ClearLoaded();
}

// With no room for the item the steal leaves the target unmarked, so once the bag has room the
// same target can still be stolen from.
TEST_F(ProgramFrames, AStealIntoAFullBagLeavesTheTargetToBeStolenFromLater) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CBtlCharaDataTable* table = vesk::GetBtlCharaDataTable();
    vesk::GameDataRoot* root = vesk::GetGameDataRoot();
    ASSERT_NE(table, nullptr);
    ASSERT_NE(root, nullptr);
    auto* drops = root->GetTable<vesk::GDSItemTableConfig>(vesk::GameDataSlot::CommonItemTableConfig);
    ASSERT_NE(drops, nullptr);
    ASSERT_FALSE(drops->IsLoaded());
    vesk::ItemTableRow herb{1001, 1, 10, 0, nullptr};
    vesk::ItemTableRecord stealTable{"frames_steal"_h, 0, 1, &herb};
    drops->m_rows.Init(&herb, 1);
    drops->m_tables.Init(&stealTable, 1);
    drops->MarkLoaded(nullptr, 0);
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
        data.hp = 1000;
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
    drops->ClearLists();
    drops->ClearLoaded();
}

TEST_F(ProgramFrames, AWalkingFieldCharacterTurnsThroughItsActionsDirectionSamples) {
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
    vesk::MapObject* leader = objects.FindMapObjectByHandle(party.FindMemberWork(hero)->words[vesk::kMemberObjectHandle]);
    ASSERT_NE(leader, nullptr);
    vesk::MAP_OBJECT_DESC info;
    info.name = "sample_turner";
    info.modelHash = 102;
    info.flags = 0x7;
    info.kind = 11;
    info.flags0 = 0x03;
    info.flags1 = leader->flags1;
    info.buildFlagsD = 0x10;
    vesk::MapObject* walker = objects.FindMapObjectByHandle(objects.CreateMapObject(info));
    ASSERT_NE(walker, nullptr);
    walker->modelFile[0] = '\0';
    walker->modelId = 102;
    walker->position = varo::AddVec3(leader->position, TVector3(-3.0f, 0.0f, 0.0f));
    walker->loadState = vesk::kMapObjectLoadRequested;
    for (int i = 0; i < 600 && vesk::FindMapObjectMoveRequests(*walker) == nullptr; ++i) Frames(1);
    ASSERT_NE(vesk::FindMapObjectMoveRequests(*walker), nullptr);
    CObject* model = vesk::GetModelObject(walker->model);
    ASSERT_NE(model, nullptr);
    vesk::CCharaAction* action = vesk::FindCharaAction(model);
    ASSERT_NE(action, nullptr);
    for (int i = 0; i < 120 && action->GetCurrentPart().actionId == 0; ++i) Frames(1);
    Frames(3);
    const vesk::DirectionSamples& samples = action->GetDirectionSamples();
    auto move = [&](const TVector3& delta, int frames) {
        for (int i = 0; i < frames; ++i) {
            walker->moveDelta = delta;
            walker->moveRequest = 1;
            Frames(1);
        }
    };
    // Walking along +x the samples fill and the facing settles on the move.
    move(TVector3(1.0f, 0.0f, 0.0f), 45);
    ASSERT_EQ(action->GetCurrentPart().actionId, vesk::kActIdWalk);
    EXPECT_NE(samples.GetCurrentIndex(), vesk::DirectionSamples::kNoIndex);
    EXPECT_EQ(samples.GetLastValid().kind, 1);
    EXPECT_NEAR(samples.GetLastValid().yaw, 1.5707963f, 0.05f);
    EXPECT_NEAR(varo::WrapAnglePi(model->GetLocalRot().y - 1.5707963f), 0.0f, 0.05f);
    // Reversed: the samples hold the new way instead of sweeping to it, and the facing follows.
    float longestHold = 0.0f;
    float heldYaw = 0.0f;
    for (int i = 0; i < 40; ++i) {
        move(TVector3(-1.0f, 0.0f, 0.0f), 1);
        if (samples.GetHoldTimer() > longestHold) {
            longestHold = samples.GetHoldTimer();
            heldYaw = samples.GetHeldYaw();
        }
    }
    EXPECT_GT(longestHold, 0.0f);
    EXPECT_NEAR(std::fabs(heldYaw), 1.5707963f, 0.05f);
    EXPECT_NEAR(varo::WrapAnglePi(model->GetLocalRot().y + 1.5707963f), 0.0f, 0.05f);
}

TEST_F(ProgramFrames, AnAttachedFieldCharacterGetsItsTrailFromTheBuilderAndFollowsItsNode) {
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
    const uint32_t leaderHandle = party.FindMemberWork(hero)->words[vesk::kMemberObjectHandle];
    vesk::MapObject* leader = objects.FindMapObjectByHandle(leaderHandle);
    ASSERT_NE(leader, nullptr);
    for (int i = 0; i < 300 && vesk::GetModelObject(leader->model) == nullptr; ++i) Frames(1);
    CObject* leaderModel = vesk::GetModelObject(leader->model);
    ASSERT_NE(leaderModel, nullptr);
    vesk::MAP_OBJECT_DESC info;
    info.name = "trail_rider";
    info.modelHash = 102;
    info.flags = 0x7;
    info.kind = 11;
    info.flags0 = 0x03;
    info.flags1 = static_cast<uint8_t>(leader->flags1 | vesk::kMapObjectBuildBAttachInterp);
    info.buildFlagsD = 0x10;
    const uint32_t riderHandle = objects.CreateMapObject(info);
    vesk::MapObject* rider = objects.FindMapObjectByHandle(riderHandle);
    ASSERT_NE(rider, nullptr);
    rider->modelFile[0] = '\0';
    rider->modelId = 102;
    rider->position = varo::AddVec3(leader->position, TVector3(0.0f, 0.0f, 2.0f));
    rider->attachKind = vesk::kMapObjectAttachToObject;
    rider->attachParent = leaderHandle;
    rider->attachBone = 0;
    rider->loadState = vesk::kMapObjectLoadRequested;
    vesk::CAttachInterpComponent* trail = nullptr;
    for (int i = 0; i < 600 && (trail == nullptr || trail->GetTargetObject() == 0); ++i) {
        Frames(1);
        trail = vesk::FindAttachInterpComponent(vesk::GetModelObject(rider->model));
    }
    ASSERT_NE(trail, nullptr);
    EXPECT_EQ(rider->attachPending, 0);
    EXPECT_EQ(trail->GetTargetObject(), varo::CalcNameHash(leaderModel->GetName()));
    EXPECT_NE(vesk::CAttachInterpComponent::StaticComponentType()->GetPhaseMask() & 0x4u, 0u);
    // The trail runs in the frames: the followed place keeps to the node as the leader moves.
    trail->SetInterpRate(1.0f);
    trail->SetNowMaxRange(100.0f);
    leaderModel->SetLocalPos(varo::AddVec3(leaderModel->GetLocalPos(), TVector3(1.0f, 0.0f, 0.0f)));
    Frames(3);
    const varo::TMatrix34& node = leaderModel->GetWorldMatrix();
    EXPECT_NEAR(trail->GetFollowedPosition().x, node.m[0][3], 0.05f);
    EXPECT_NEAR(trail->GetFollowedPosition().z, node.m[2][3], 0.05f);
    EXPECT_NEAR(varo::LengthVec3(vesk::GetModelObject(rider->model)->GetLocalPos()), 0.0f, 0.05f);
    // The rider goes with the test: left by the leader it would stand in later tests' views.
    EXPECT_TRUE(objects.DeleteMapObject(riderHandle));
    Frames(1);
}

// An enemy the field's generator builds gets its battle body in the battle collision list at its
// set-up (owner and first user word its handle, the enemy group); a command object of the party
// touching it in the battle frames lowers its HP, and removing the enemy removes its body. A
// character whose body set is not there yet is set up by a later frame.
uint32_t FramesNoBodySet(const vesk::MapObject&, uint32_t, vesk::BTL_CHARA_COL_SHAPE*, uint32_t) { return 0; }

TEST_F(ProgramFrames, AnEnemyTheGeneratorBuildsIsStruckThroughItsRegisteredBody) {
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
    for (uint16_t s : {uint16_t(250), uint16_t(251)}) {
        table->m_slots[s] = vesk::BtlCharaData{};
        table->m_slots[s].number = s;
        table->m_slots[s].maxHp = 1000;
        table->m_slots[s].hp = 1000;
    }
    vesk::BtlCmdSteffRecord entry{};
    entry.steffId = 1000;
    entry.params[1].f = 1.0f;
    entry.params[1].type = 2;
    entry.byteValue = 3;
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
    EXPECT_LT(table->m_slots[251].hp, 1000u);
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

// The battle frame's heads-up pass: the bridge opened by its request brings the battle screens
// and their layers up over the frames; the party panels' layout mode puts the battle's AI party
// member on a panel, and a hit the frame executes on that member moves the panel's HP gauge. The
// same frames run the full-force pass, which lights a member's fully charged weapon object.
TEST_F(ProgramFrames, TheBattleFramesHeadsUpBridgeShowsAHitOnTheAssignedPartyPanel) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(battle, nullptr);
    vesk::CBtlCharaDataTable* table = vesk::GetBtlCharaDataTable();
    ASSERT_NE(table, nullptr);
    vesk::BTL_HUD_BRIDGE& bridge = battle->m_hudBridge;
    vesk::RequestBattleHud(bridge, 0, 1);
    for (int i = 0; i < 120 && bridge.state != vesk::BTL_HUD_BRIDGE::kShown; ++i) Frames(1);
    ASSERT_EQ(bridge.state, vesk::BTL_HUD_BRIDGE::kShown);
    ASSERT_NE(vesk::GetBattleMenu(), nullptr);
    ASSERT_NE(vesk::GetPlayerStatusMenu(), nullptr);
    EXPECT_TRUE(vesk::GetPlayerStatusMenu()->IsBattleStatusOpened());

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
        data.hp = 1000;
        return handle;
    };
    const uint32_t member = addFighter(250, vesk::kBtlSideParty);
    const uint32_t foe = addFighter(251, vesk::kBtlSideStandard);
    ASSERT_TRUE(vesk::SetPlayerStatusMode(1));
    const vesk::CMenuPlayerStatus::PANEL* panel = vesk::GetPlayerStatusMenu()->FindPanel(member);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(vesk::GetBattleMenu()->pallets[0].layout, 1u);
    EXPECT_EQ(panel->hp.changes, 0u);

    vesk::BtlCmdSteffRecord entry{};
    entry.steffId = 1000;
    entry.params[1].f = 1.0f;
    entry.params[1].type = 2;
    entry.byteValue = 3;  // enemies of the attacker
    vesk::BTL_HIT_INFO hit;
    hit.hitParam.steffs = &entry;
    hit.hitParam.steffCount = 1;
    hit.hitParam.physPower = 10;
    hit.hitParam.level = 1;
    hit.attacker = foe;
    hit.targetId = member;
    hit.targetKind = vesk::kHitTargetChara;
    ASSERT_TRUE(battle->m_hitManager.RegisterBtlHit(hit));
    Frames(3);
    const uint32_t hp = table->m_slots[250].hp;
    ASSERT_LT(hp, 1000u);
    EXPECT_EQ(panel->hp.changes, 1u);
    EXPECT_FLOAT_EQ(panel->hp.before, 1.0f);
    EXPECT_FLOAT_EQ(panel->hp.after, static_cast<float>(hp) / 1000.0f);

    // Closing: the bridge takes the party panels' layers down again.
    vesk::RequestBattleHud(bridge, 1, 0);
    for (int i = 0; i < 120 && bridge.state != vesk::BTL_HUD_BRIDGE::kClosed; ++i) Frames(1);
    EXPECT_EQ(bridge.state, vesk::BTL_HUD_BRIDGE::kClosed);

    battle->DeleteChara(member);
    battle->DeleteChara(foe);
    table->m_slots[250] = vesk::BtlCharaData{};
    table->m_slots[251] = vesk::BtlCharaData{};
    vesk::SetBattleGlobalParamDefaults();
    vesk::SetBtlSteffLookup(previousLookup);
}

// An enemy the generator spawns during the frames gets its battle data from its parameter row at
// set-up; a command object's hit lowers the HP of that slot, and the slot goes with the enemy.
TEST_F(ProgramFrames, AnEnemySpawnedInTheFramesFightsThroughItsOwnBattleData) {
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
    // Away from where other tests leave their command objects.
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
    EXPECT_EQ(data->hp, 120u);
    // Its set-up gave its AI the parameter's second word (the sample hero's base record).
    const vesk::BtlAiChara* ai = vesk::GetBtlAiTable().GetRecord(enemy);
    ASSERT_NE(ai, nullptr);
    EXPECT_EQ(ai->paramWord, 101u);
    Frames(2);  // the shape pass keeps its body

    const vesk::BtlSteffLookupFn previousLookup = vesk::SetBtlSteffLookup(&FramesTestSteffLookup);
    vesk::GetBattleGlobalParam().damageRandomPercent = 0;
    const uint32_t attacker = battle->AddEnemyChara(0, 0);
    ASSERT_NE(attacker, 0u);
    battle->GetChara(attacker)->sideFlags = vesk::kBtlSideParty;
    battle->GetChara(attacker)->dataHandle = 250;
    table->m_slots[250] = vesk::BtlCharaData{};
    table->m_slots[250].number = 250;
    table->m_slots[250].maxHp = 1000;
    table->m_slots[250].hp = 1000;
    vesk::BtlCmdSteffRecord entry{};
    entry.steffId = 1000;
    entry.params[1].f = 1.0f;
    entry.params[1].type = 2;
    entry.byteValue = 3;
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
    EXPECT_LT(data->hp, 120u);
    battle->DeleteCmdObjs("framesDataSwing"_h);

    ASSERT_TRUE(generator->RemoveChara("frames_data_foe"_h));
    EXPECT_EQ(battle->GetChara(enemy), nullptr);
    EXPECT_EQ(table->GetBtlCharaData(dataId), nullptr);  // its slot went with it
    EXPECT_EQ(vesk::GetBtlAiTable().GetRecord(enemy), nullptr);
    battle->DeleteChara(attacker);
    table->m_slots[250] = vesk::BtlCharaData{};
    vesk::SetBattleGlobalParamDefaults();
    vesk::SetBtlSteffLookup(previousLookup);
    generator->Reset();
}

// The character upkeep of the battle frame runs a party member's skill cooldown and dodiv
// recharge down frame by frame.
TEST_F(ProgramFrames, APartyMembersCooldownRunsOutOverTheBattleFrames) {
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
TEST_F(ProgramFrames, AnEnemySwingOnTheMaidsCounterStanceStartsTheAvoidCounterInTheBattleFrame) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::EnemyGenerateManager* generator = vesk::GetEnemyGenerateManager();
    ASSERT_NE(battle, nullptr);
    // Objects and hits an earlier test left would carry blocks of its finished stack.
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

    for (int i = 0; i < 1200 && battle->IsAvoidCounterActive(*maid); ++i) Frames(1);
    EXPECT_FALSE(battle->IsAvoidCounterActive(*maid));
    EXPECT_EQ(maid->immune, 0);
    EXPECT_FLOAT_EQ(battle->avoidCounter.cameraSpeed, 1.0f);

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
TEST_F(ProgramFrames, ASwingTouchingTwoPartsStrikesThePartOfHigherPriority) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    vesk::EnemyGenerateManager* generator = vesk::GetEnemyGenerateManager();
    vesk::CBtlCharaDataTable* table = vesk::GetBtlCharaDataTable();
    ASSERT_NE(battle, nullptr);
    // Objects and hits an earlier test left would carry blocks of its finished stack.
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
    table->m_slots[251].hp = 1000;

    // Two parts whose collision sets stand at the enemy: the head ranks above the arm.
    vesk::CBattleCharaPartData* head = battle->m_partList.Add(enemy);
    vesk::CBattleCharaPartData* arm = battle->m_partList.Add(enemy);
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
    table->m_slots[250].hp = 1000;
    vesk::BtlCmdSteffRecord entry{};
    entry.steffId = 1000;
    entry.params[1].f = 1.0f;
    entry.params[1].type = 2;
    entry.byteValue = 3;
    vesk::BTL_HIT_PROPERTY once;
    once.maxHits = 1;
    vesk::BTL_CMD_OBJ_REQ request;
    vesk::InitBtlCmdObjReq(request);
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
    EXPECT_EQ(table->m_slots[251].hp, 1000u);  // part hits spare the body
    vesk::SetBtlCharaColSetSource(source);

    vesk::ClearCmdObjs(*battle, false);
    battle->m_hitManager.Clear();
    battle->DeleteChara(attacker);
    ASSERT_TRUE(generator->RemoveChara("frames_part_foe"_h));
    EXPECT_EQ(battle->m_partList.First(enemy), nullptr);
    table->m_slots[250] = vesk::BtlCharaData{};
    table->m_slots[251] = vesk::BtlCharaData{};
    vesk::SetBattleGlobalParamDefaults();
    vesk::SetBtlSteffLookup(previousLookup);
    generator->Reset();
}

// A command requested for the controlled character during the battle frames starts in the
// frame's command pass, makes its end object at the main target (an immediate hit whose damage
// the frame's hit pass applies) and ends; its record and object are gone afterwards.
TEST_F(ProgramFrames, ABattleCommandRequestedInTheBattleFramesStartsStrikesItsTargetAndEnds) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(battle, nullptr);
    vesk::CBtlCharaDataTable* table = vesk::GetBtlCharaDataTable();
    ASSERT_NE(table, nullptr);
    vesk::CGDDPartyStatus& party = vesk::GetGameDataContainer()->partyStatus;
    const vesk::CharaHandle hero = JoinTestHero();
    ASSERT_TRUE(hero);
    party.FindPartyMember(hero)->isLeader = true;
    party.FindPartyMember(hero)->isMain = true;
    const uint8_t shipRiding = world->GetSceneState().shipRiding;
    world->GetSceneState().shipRiding = 0;
    vesk::SetupFieldParty(*world, false);
    vesk::SelectFieldPartyMembers(*world);
    vesk::MapObject* leader = vesk::FindControlledMember(*world);
    ASSERT_NE(leader, nullptr);
    for (int i = 0; i < 600 && leader->loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
    ASSERT_EQ(leader->loadState, vesk::kMapObjectLoadReady);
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
    data.number = 251;
    data.maxHp = data.hp = 1000;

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
    for (int i = 0; i < 30 && (battle->GetCmdInfo(handle) != nullptr || table->m_slots[251].hp == 1000u); ++i) Frames(1);
    EXPECT_EQ(battle->GetCmdInfo(handle), nullptr);
    EXPECT_EQ(vesk::GetCmdObj(*battle, objectHandle), nullptr);
    EXPECT_LT(table->m_slots[251].hp, 1000u);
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
TEST_F(ProgramFrames, ThePlayersAvoidOrderOnABattleMapRunsAsABattleCommandUntilItEnds) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(battle, nullptr);
    vesk::CGDDPartyStatus& party = vesk::GetGameDataContainer()->partyStatus;
    const vesk::CharaHandle hero = JoinTestHero();
    ASSERT_TRUE(hero);
    party.FindPartyMember(hero)->isLeader = true;
    party.FindPartyMember(hero)->isMain = true;
    const uint8_t shipRiding = world->GetSceneState().shipRiding;
    world->GetSceneState().shipRiding = 0;
    vesk::SetupFieldParty(*world, false);
    vesk::SelectFieldPartyMembers(*world);
    vesk::MapObject* leader = vesk::FindControlledMember(*world);
    ASSERT_NE(leader, nullptr);
    for (int i = 0; i < 600 && leader->loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
    ASSERT_EQ(leader->loadState, vesk::kMapObjectLoadReady);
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

TEST_F(ProgramFrames, AnExecutedHitWhoseDataAsksForItSpawnsCharactersThroughTheGenerator) {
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
    for (uint16_t s : {uint16_t(250), uint16_t(251)}) {
        table->m_slots[s] = vesk::BtlCharaData{};
        table->m_slots[s].number = s;
        table->m_slots[s].maxHp = 1000;
        table->m_slots[s].hp = 1000;
        table->m_slots[s].level = 12;
    }
    vesk::BtlCmdSteffRecord entries[2] = {};
    entries[0].steffId = 1000;
    entries[0].params[1].f = 1.0f;
    entries[0].params[1].type = 2;
    entries[0].byteValue = 3;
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
    EXPECT_LT(table->m_slots[251].hp, 1000u);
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

TEST_F(ProgramFrames, AModelCommandObjectRunsItsScriptInTheBattleFramesAndGoesWithItsObject) {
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

    // Ground fitting: where nothing lies below the placement the model keeps it, turned by the
    // yaw alone (the orientation's offset is not used).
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
        EXPECT_NEAR(g_framesModelBuilt.position[1], m.m[1][3], 1e-3f);
        EXPECT_NEAR(g_framesModelBuilt.position[2], m.m[2][3] + 2.0f * std::cos(yaw), 1e-3f);
        EXPECT_NEAR(g_framesModelBuilt.rotation[1], yaw, 1e-4f);
        EXPECT_FLOAT_EQ(g_framesModelBuilt.rotation[3], varo::CObject::kEulerMarker);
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
// The title's load screen over saves in slots 3, 0, 1 and 2: the cursor opens on the row of the
// slot saved last with the window on it, every item of the window has its loading icon, the icon
// of a saved row turns while that row is read and stops once it is, and moving the cursor past
// the window's edge moves the window.
TEST_F(ProgramFrames, TheLoadScreensItemsTurnTheirLoadingIconsWhileTheirRowsAreRead) {
    ASSERT_NE(RunToTitleMenu(), nullptr);
    test::TempFolder folder;
    const plat::store::StoreSetting kept = plat::store::GetStoreSetting();
    plat::store::StoreSetting setting = kept;
    setting.saveFolder = folder.Join("remote");
    plat::store::SetStoreSetting(setting);
    vesk::GameSaveControl& control = vesk::GetGameSaveControl();
    for (const int32_t slot : {3, 0, 1, 2}) {
        ASSERT_TRUE(vesk::SaveGame(control, slot, 0, false, nullptr)) << slot;
        for (int i = 0; i < 20 && vesk::IsAnySaveSlotBusy(control); ++i) Frames(1);
    }

    vesk::GetSaveLoadScreenState().loadMode = 1;
    ASSERT_TRUE(vesk::PropertyValues::Put("TitleNextState"_h, 0, ParamValue::Int(vesk::kTitleLoadMenu)));
    vesk::CMenuSaveLoad* screen = nullptr;
    float turned = 0.0f;  // the largest angle an icon reached while its row was read
    for (int i = 0; i < 300 && (screen == nullptr || screen->GetOwnListView().GetScreenState() != 5); ++i) {
        Frames(1);
        screen = vesk::GetSaveLoadScreen();
        if (screen == nullptr) continue;
        for (uint32_t slot = 0; slot < vesk::CMenuSaveLoad::kVisibleRows; ++slot) {
            const vesk::SaveProgressIcon* icon = screen->GetOwnListView().GetProgressIcon(slot);
            if (icon != nullptr && icon->shown != 0 && icon->angle > turned) turned = icon->angle;
        }
    }
    ASSERT_NE(screen, nullptr);
    vesk::CMenuSaveLoadListView& view = screen->GetOwnListView();
    ASSERT_EQ(view.GetScreenState(), 5);
    EXPECT_EQ(view.GetProgressIconCount(), static_cast<uint32_t>(vesk::CMenuSaveLoad::kVisibleRows));
    for (uint32_t slot = 0; slot < vesk::CMenuSaveLoad::kVisibleRows; ++slot) {
        const vesk::SaveProgressIcon* icon = view.GetProgressIcon(slot);
        ASSERT_NE(icon, nullptr) << slot;
        EXPECT_EQ(icon->instance, slot);
        EXPECT_EQ(icon->posNode, "_pos_here_ic00"_h);
    }
    EXPECT_GT(turned, 0.0f);
    // Every row of the window is read now: no icon turns, and a frame leaves their angles.
    for (int i = 0; i < 60 && view.IsLoadingIconShown(4); ++i) Frames(1);
    float angles[vesk::CMenuSaveLoad::kVisibleRows];
    for (uint32_t slot = 0; slot < vesk::CMenuSaveLoad::kVisibleRows; ++slot) {
        EXPECT_EQ(view.GetProgressIcon(slot)->shown, 0) << slot;
        angles[slot] = view.GetProgressIcon(slot)->angle;
    }
    Frames(2);
    for (uint32_t slot = 0; slot < vesk::CMenuSaveLoad::kVisibleRows; ++slot)
        EXPECT_FLOAT_EQ(view.GetProgressIcon(slot)->angle, angles[slot]) << slot;

    // The window follows the cursor down past its last row.
    const int32_t first = view.GetFirstShownRow();
    view.SetSelectIndex(first + vesk::CMenuSaveLoad::kVisibleRows - 1);
    view.MoveCursor(1);
    Frames(1);
    EXPECT_EQ(view.GetFirstShownRow(), first + 1);

    screen->OnBack("save_load_list"_h);
    for (int i = 0; i < 120 && vesk::GetSaveLoadScreen() != nullptr; ++i) Frames(1);
    EXPECT_EQ(vesk::GetSaveLoadScreen(), nullptr);
    vesk::GetSaveLoadScreenState() = {};
    plat::store::SetStoreSetting(kept);
    EXPECT_NE(RunToTitleMenu(), nullptr);
}

// The field's save point opens the save screen over the field: 32 rows, an icon per item of the
// window (none turning: no slot holds a save), the items clipped to the list's window, the cursor
// scrolling the window, and back closes the screen and the field goes on.
TEST_F(ProgramFrames, TheFieldsSaveScreenShowsItsListAndScrolls) {
    ASSERT_NE(EnterField(), nullptr);
    test::TempFolder folder;
    const plat::store::StoreSetting kept = plat::store::GetStoreSetting();
    plat::store::StoreSetting setting = kept;
    setting.saveFolder = folder.Join("remote");
    plat::store::SetStoreSetting(setting);
    ASSERT_TRUE(vesk::OpenSaveLoadScreen(false, 0, 0));
    vesk::CMenuSaveLoad* screen = vesk::GetSaveLoadScreen();
    ASSERT_NE(screen, nullptr);
    // The list's window as its menu data gives it: the items are clipped to it.
    ASSERT_FALSE(screen->GetOwnListView().IsSetUp());
    screen->GetOwnListView().m_scissorRect = {40.4f, 120.0f, 600.0f, 400.6f};
    for (int i = 0; i < 300 && screen->GetOwnListView().GetScreenState() != 5; ++i) {
        Frames(1);
        screen = vesk::GetSaveLoadScreen();
        ASSERT_NE(screen, nullptr);
    }
    vesk::CMenuSaveLoadListView& view = screen->GetOwnListView();
    ASSERT_EQ(view.GetScreenState(), 5);
    EXPECT_EQ(view.GetScroll().itemCount, 32);  // user slots only
    EXPECT_TRUE(view.IsScissorActive());
    for (uint32_t slot = 0; slot < vesk::CMenuSaveLoad::kVisibleRows; ++slot) {
        const CMenuLayerObject* item = screen->FindLayerInstance(vesk::CMenuSaveLoad::kItemLayer, slot);
        ASSERT_NE(item, nullptr) << slot;
        EXPECT_EQ(item->m_clip.enabled, 1) << slot;
        EXPECT_FLOAT_EQ(item->m_clip.x, 40.0f) << slot;
        EXPECT_FLOAT_EQ(item->m_clip.h, 401.0f) << slot;
    }
    EXPECT_EQ(view.GetProgressIconCount(), static_cast<uint32_t>(vesk::CMenuSaveLoad::kVisibleRows));
    for (uint32_t slot = 0; slot < vesk::CMenuSaveLoad::kVisibleRows; ++slot) {
        ASSERT_NE(view.GetProgressIcon(slot), nullptr) << slot;
        EXPECT_EQ(view.GetProgressIcon(slot)->shown, 0) << slot;
    }
    view.SetSelectIndex(0);
    for (int i = 0; i < 6; ++i) {
        view.MoveCursor(1);
        Frames(1);
    }
    EXPECT_EQ(view.GetCursor(), 6);
    EXPECT_EQ(view.GetFirstShownRow(), 2);
    const CMenuLayerObject* item = screen->FindLayerInstance(vesk::CMenuSaveLoad::kItemLayer, 1);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->m_visible, 1);  // slot 1 shows row 6 now

    screen->OnBack("save_load_list"_h);
    for (int i = 0; i < 120 && vesk::GetSaveLoadScreen() != nullptr; ++i) Frames(1);
    EXPECT_EQ(vesk::GetSaveLoadScreen(), nullptr);
    Frames(2);
    EXPECT_NE(vesk::FindScene("SceneRpg"_h), nullptr);
    plat::store::SetStoreSetting(kept);
}

// The agreement layer's model carries the menu animation: the layer's open plays the open motion
// of its animation 0 and, once that has ended, the idle motion follows on the same entry; the
// close plays the close motion and the layer closes when it has ended. The layer's title text
// node shows the text of its id from the menu's text file, set through the screen's text callback.
TEST_F(ProgramFrames, TheAgreementLayerOpensThroughItsMenuAnimationAndResolvesItsTitleText) {
    const vesk::CSceneTitle* title = RunToTitleMenu();
    ASSERT_NE(title, nullptr);
    ASSERT_TRUE(vesk::PropertyValues::Put("TitleNextState"_h, 0, ParamValue::Int(vesk::kTitleEndUserLicense)));
    CMenuLayerObject* layer = nullptr;
    CMenuAnimation* animation = nullptr;
    for (int i = 0; i < 600 && (layer == nullptr || !layer->IsOpened()); ++i) {
        Frames(1);
        CMenuObject* menu = GetMenuObject("end_user_license_menu"_h);
        layer = menu != nullptr ? menu->FindLayerObject("end_user_license"_h, 0) : nullptr;
        animation = layer != nullptr ? layer->GetMenuAnimation() : nullptr;
    }
    ASSERT_NE(layer, nullptr);
    ASSERT_TRUE(layer->IsOpened());
    ASSERT_NE(animation, nullptr);
    ASSERT_NE(animation->GetAnimation(), nullptr);
    gmdCObjPlayAnime* player = animation->GetAnimation()->GetPlayer();
    ASSERT_NE(player, nullptr);
    const PLAY_MANAGE_INFO* entry = player->FindEntryOn(0, 0);
    ASSERT_NE(entry, nullptr);  // the open motion was started by the track
    Frames(2);
    EXPECT_EQ(entry->m_motionHash, "loop"_h);  // chained by the menu animation's frame
    EXPECT_TRUE(animation->IsEnd(0, 0, 0));

    // The title text was resolved from the menu's own text file when the layer built it.
    const MENU_LAYER_TEXT* titleText = FindMenuLayerText(*layer, "_text_title"_h);
    ASSERT_NE(titleText, nullptr);
    const CMenuTextObject* text = GetMenuText(titleText->text);
    ASSERT_NE(text, nullptr);
    ASSERT_NE(text->text, nullptr);
    EXPECT_EQ(std::string(text->text, text->textLength), "<Cap>Sample Agreement</Cap>");  // capitalised
    EXPECT_GE(vesk::CountResolvedMenuTexts(), 1u);

    // A close request on the layer plays its close motion through the frames' track steps.
    layer->RequestClose(0);
    bool closing = false;
    for (int i = 0; i < 60 && !layer->IsClosed(); ++i) {
        Frames(1);
        CMenuAnimation* menuAnimation = layer->GetMenuAnimation();
        gmdCAnimation* model = menuAnimation != nullptr ? menuAnimation->GetAnimation() : nullptr;
        const PLAY_MANAGE_INFO* close = model != nullptr ? model->GetPlayer()->FindEntryOn(0, 0) : nullptr;
        if (layer->m_tracks[0].state == MENU_LAYER_TRACK::kPlayingOut && close != nullptr &&
            close->m_motionHash == "out"_h)
            closing = true;
    }
    EXPECT_TRUE(closing);  // the close played the close motion
    EXPECT_TRUE(layer->IsClosed());
    vesk::CloseMenuScreen("end_user_license_menu"_h);
    for (int i = 0; i < 300 && title->m_machine.GetCurrentNumber() == vesk::kTitleEndUserLicense; ++i) Frames(1);
    EXPECT_EQ(GetMenuObject("end_user_license_menu"_h), nullptr);
    EXPECT_EQ(vesk::CountResolvedMenuTexts(), 0u);  // the layer's texts went with it
}

// The agreement layout's model-placed text is drawn by the menu render list each frame and
// takes its placement from the layout's first text part there: its draw area becomes the part's
// box, its screen position the part's point through the model.
TEST_F(ProgramFrames, TheAgreementLayoutsModelPlacedTextTakesItsPartsBoxWhenDrawn) {
    const vesk::CSceneTitle* title = RunToTitleMenu();
    ASSERT_NE(title, nullptr);
    ASSERT_TRUE(vesk::PropertyValues::Put("TitleNextState"_h, 0, ParamValue::Int(vesk::kTitleEndUserLicense)));
    CMenuLayerObject* layer = nullptr;
    for (int i = 0; i < 600 && (layer == nullptr || !layer->IsOpened()); ++i) {
        Frames(1);
        CMenuObject* menu = GetMenuObject("end_user_license_menu"_h);
        layer = menu != nullptr ? menu->FindLayerObject("end_user_license"_h, 0) : nullptr;
    }
    ASSERT_NE(layer, nullptr);
    ASSERT_TRUE(layer->IsOpened());
    CObject* model = layer->GetModelObject();
    ASSERT_NE(model, nullptr);
    auto* text = static_cast<CRefModelMenuText*>(static_cast<CComponent*>(model->FindProperty("CRefModelMenuText"_h)));
    ASSERT_NE(text, nullptr);
    MENU_LAYOUT_TEXT_PART part;
    ASSERT_TRUE(GetMenuLayoutTextPart(model, 0, &part));
    text->SetFontId(GetSystemFont(0)->GetFontId());
    ASSERT_NE(text->GetFont(), nullptr);
    text->SetString("Placed");
    ASSERT_TRUE(text->IsDrawable());
    EXPECT_EQ(text->m_placedWidth, 0.0f);  // not drawn yet
    Frames(2);
    EXPECT_EQ(text->m_placedWidth, part.boxWidth);
    EXPECT_EQ(text->m_drawAreaHeight, part.boxHeight);
    const TMatrix34& world = model->GetWorldMatrix();
    EXPECT_FLOAT_EQ(text->m_position[0], world.m[0][0] * part.position[0] + world.m[0][1] * part.position[1] +
                                             world.m[0][2] * part.position[2] + world.m[0][3]);
    vesk::CloseMenuScreen("end_user_license_menu"_h);
    for (int i = 0; i < 300 && title->m_machine.GetCurrentNumber() == vesk::kTitleEndUserLicense; ++i) Frames(1);
    EXPECT_EQ(GetMenuObject("end_user_license_menu"_h), nullptr);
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
TEST_F(ProgramFrames, TheAttackAndWeaponChangeKeysOnABattleMapDriveThePlayersBattleCharacter) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(battle, nullptr);
    vesk::CGDDPartyStatus& party = vesk::GetGameDataContainer()->partyStatus;
    const vesk::CharaHandle hero = JoinTestHero();
    ASSERT_TRUE(hero);
    party.FindPartyMember(hero)->isLeader = true;
    party.FindPartyMember(hero)->isMain = true;
    const uint8_t shipRiding = world->GetSceneState().shipRiding;
    world->GetSceneState().shipRiding = 0;
    vesk::SetupFieldParty(*world, false);
    vesk::SelectFieldPartyMembers(*world);
    vesk::MapObject* leader = vesk::FindControlledMember(*world);
    ASSERT_NE(leader, nullptr);
    for (int i = 0; i < 600 && leader->loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
    ASSERT_EQ(leader->loadState, vesk::kMapObjectLoadReady);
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
    // The chase camera catches up with a leader an earlier test left elsewhere: the foe must be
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
    bindToSpace(kChangeWeaponMain);
    vesk::SetPlayerWeaponMode(vesk::kWeaponModeManual);
    ASSERT_EQ(data->charaStatus.GetCharaEquipSlotIndex(hero, 0), 0u);
    tap();
    EXPECT_EQ(data->charaStatus.GetCharaEquipSlotIndex(hero, 0), 1u);
    EXPECT_EQ(vesk::GetPlayerWeaponSlot(), 1);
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

// When the leader's battle character falls, the player step tries the automatic change to the
// next member; with no member able to take over the member-lost request is set and the leader
// stays the controlled member.
TEST_F(ProgramFrames, AFallenLeaderWithNoMemberToTakeOverSetsTheMemberLostRequest) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(battle, nullptr);
    vesk::CGDDPartyStatus& party = vesk::GetGameDataContainer()->partyStatus;
    const vesk::CharaHandle hero = JoinTestHero();
    ASSERT_TRUE(hero);
    party.FindPartyMember(hero)->isLeader = true;
    party.FindPartyMember(hero)->isMain = true;
    const uint8_t shipRiding = world->GetSceneState().shipRiding;
    world->GetSceneState().shipRiding = 0;
    vesk::SetupFieldParty(*world, false);
    vesk::SelectFieldPartyMembers(*world);
    vesk::MapObject* leader = vesk::FindControlledMember(*world);
    ASSERT_NE(leader, nullptr);
    for (int i = 0; i < 600 && leader->loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
    ASSERT_EQ(leader->loadState, vesk::kMapObjectLoadReady);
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
        // An earlier case left another member near enough: the change itself took place.
        EXPECT_EQ(control.memberLostRequest, 0);
    }

    if (vesk::BtlCharaWork* own = battle->GetChara(charaHandle)) own->dead = 0;
    control.memberLostRequest = 0;
    if (added != 0) battle->DeleteChara(added);
    LeaveTestHero(hero);
    world->GetSceneState().shipRiding = shipRiding;
    Frames(1);
}

// Behind a running attack of the player's character a held avoid key gives one avoid request
// that waits to start under the chain rules while the attack's combo keeps its avoid cancel
// shut; once the combo opens it the avoid starts over the attack, which is marked to end and
// goes at the next battle frame. The leader plays an attack step of its own action set so the
// attack stays running over the frames.
TEST_F(ProgramFrames, AHeldAvoidBehindARunningAttackCutsInOnceTheCombosAvoidCancelOpens) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(battle, nullptr);
    vesk::CGDDPartyStatus& party = vesk::GetGameDataContainer()->partyStatus;
    const vesk::CharaHandle hero = JoinTestHero();
    ASSERT_TRUE(hero);
    party.FindPartyMember(hero)->isLeader = true;
    party.FindPartyMember(hero)->isMain = true;
    const uint8_t shipRiding = world->GetSceneState().shipRiding;
    world->GetSceneState().shipRiding = 0;
    vesk::SetupFieldParty(*world, false);
    vesk::SelectFieldPartyMembers(*world);
    vesk::MapObject* leader = vesk::FindControlledMember(*world);
    ASSERT_NE(leader, nullptr);
    for (int i = 0; i < 600 && leader->loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
    ASSERT_EQ(leader->loadState, vesk::kMapObjectLoadReady);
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
    vesk::CActCfg* savedSet = action->GetActCfg();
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

private:
    IEffectController* m_real;
};

// Puts the previous effect controller back however the test leaves.
struct EffectControllerScope {
    explicit EffectControllerScope(IEffectController* controller) : previous(SetEffectController(controller)) {}
    ~EffectControllerScope() { SetEffectController(previous); }
    IEffectController* previous;
};

// A running command whose effect definition names a shot bullet fires it in the battle frames:
// the bullet's effect object starts at the shooter, carries the command's hit parameters, flies
// along the shooter's facing by its speed each frame, and goes once its lifetime is out.
TEST_F(ProgramFrames, ACommandsShotBulletFliesInTheBattleFramesAndGoesAtTheEndOfItsLifetime) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(battle, nullptr);
    vesk::CGDDPartyStatus& party = vesk::GetGameDataContainer()->partyStatus;
    const vesk::CharaHandle hero = JoinTestHero();
    ASSERT_TRUE(hero);
    party.FindPartyMember(hero)->isLeader = true;
    party.FindPartyMember(hero)->isMain = true;
    const uint8_t shipRiding = world->GetSceneState().shipRiding;
    world->GetSceneState().shipRiding = 0;
    vesk::SetupFieldParty(*world, false);
    vesk::SelectFieldPartyMembers(*world);
    vesk::MapObject* leader = vesk::FindControlledMember(*world);
    ASSERT_NE(leader, nullptr);
    for (int i = 0; i < 600 && leader->loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
    ASSERT_EQ(leader->loadState, vesk::kMapObjectLoadReady);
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
    if (const vesk::BTL_CMD_INFO* now = battle->GetCmdInfo(handle)) EXPECT_EQ(now->bulletObj, bulletObj);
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
TEST_F(ProgramFrames, ACommandsBulletStrikesATargetThroughItsHitObjectAndGoes) {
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
        data.number = slot;
        data.maxHp = data.hp = 1000;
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
    for (int i = 0; i < 30 && table->m_slots[251].hp == 1000u; ++i) Frames(1);
    const uint32_t hp = table->m_slots[251].hp;
    EXPECT_TRUE(hp == 1000u - 299u || hp == 1000u - 448u) << hp;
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

// A palette skill used in the battle frames: the request door lets it through, its costed start
// restarts the skill slot's cool-down, a second use is refused while the character upkeep counts
// the cool-down down, and once it has run out the skill is accepted again.
TEST_F(ProgramFrames, ASkillUsedInTheBattleFramesStartsItsCooldownAndIsRefusedUntilItEnds) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(battle, nullptr);
    vesk::CBtlCharaDataTable* table = vesk::GetBtlCharaDataTable();
    ASSERT_NE(table, nullptr);
    vesk::CGDDPartyStatus& party = vesk::GetGameDataContainer()->partyStatus;
    const vesk::CharaHandle hero = JoinTestHero();
    ASSERT_TRUE(hero);
    party.FindPartyMember(hero)->isLeader = true;
    party.FindPartyMember(hero)->isMain = true;
    const uint8_t shipRiding = world->GetSceneState().shipRiding;
    world->GetSceneState().shipRiding = 0;
    vesk::SetupFieldParty(*world, false);
    vesk::SelectFieldPartyMembers(*world);
    vesk::MapObject* leader = vesk::FindControlledMember(*world);
    ASSERT_NE(leader, nullptr);
    for (int i = 0; i < 600 && leader->loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
    ASSERT_EQ(leader->loadState, vesk::kMapObjectLoadReady);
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
        table->m_slots[250].number = 250;
        table->m_slots[250].maxHp = table->m_slots[250].hp = 100;
        battle->GetChara(user)->dataHandle = 250;
    }
    vesk::BtlCharaData& data = *table->GetBtlCharaData(dataId);
    const vesk::BTL_SKILL_SLOT savedSlot = data.skill[1];
    const vesk::BTL_SKILL_STATE savedState = data.skillState[1];
    const uint32_t savedMaxMp = data.maxMp;
    const float savedMp = data.mp;
    data.skill[1] = vesk::BTL_SKILL_SLOT{};
    data.skill[1].cmdId = "frames_skill"_h;
    data.skill[1].cooldown = 0.5f;
    data.skillState[1] = vesk::BTL_SKILL_STATE{};
    data.maxMp = 100;
    data.mp = 100.0f;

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
    data.mp = savedMp;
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

// The battle frames' character upkeep rebuilds the state bits from the current FP mode: bits set
// on a character without a mode set are gone after the next frame.
TEST_F(ProgramFrames, TheBattleUpkeepRebuildsACharactersStateBitsFromItsFpModeEachFrame) {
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

TEST_F(ProgramFrames, ATurretNamingTheAttachPlayerComponentHoversAndTurnsTowardTheAimInTheFrames) {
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
    info.kind = 11;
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
    EXPECT_EQ(component->HasSwitchedCamera(), 1);
    EXPECT_EQ(chase->GetResProperty(), &g_framesTurretCameraSet);
    EXPECT_EQ(vesk::FindAttachPlayerComponent(model), component);
    vesk::GetModelController()->PlayAnime(turret->model, "idle"_h, 0, 0.0f, 0, 0);
    const TVector3 start = model->GetLocalPos();
    Frames(40);
    EXPECT_GE(component->GetFrameCounter(), 30u);
    EXPECT_EQ(component->IsReady(), 1);
    EXPECT_FLOAT_EQ(component->GetStartDelay(), 0.0f);
    EXPECT_GT(varo::LengthVec3(varo::SubVec3(model->GetLocalPos(), start)), 0.01f);
    if (vesk::CCharaActParam* param = vesk::FindCharaActParam(model)) EXPECT_EQ(param->m_offGroundRequest, 1);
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

// A guest summoned while the battle frames run stands as a temporary character until its summon
// timer, counted down by the battle frames, ends and erases it.
TEST_F(ProgramFrames, ATemporarySummonMadeInTheBattleFramesIsErasedWhenItsTimerEnds) {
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
TEST_F(ProgramFrames, AMiasmaEnemysPhaseChangesOverTheBattleFrames) {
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
    vesk::CBattleCharaPartData* first = battle->m_partList.Add(enemy);
    vesk::CBattleCharaPartData* second = battle->m_partList.Add(enemy);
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

// Records the play requests of one effect id and hands every other request on.
class CmdPhaseEffectRecorder final : public IEffectController {
public:
    CmdPhaseEffectRecorder(IEffectController* real, uint32_t effectId) : m_real(real), m_effectId(effectId) {}
    void Clear() override { m_real->Clear(); }
    void UpdateResources(float t) override { m_real->UpdateResources(t); }
    void Update(float t) override { m_real->Update(t); }
    void PostUpdate() override { m_real->PostUpdate(); }
    void PreDraw() override { m_real->PreDraw(); }
    CResEffectBase* PreBuild(const EFFECT_PREBUILD_KEY& key) override { return m_real->PreBuild(key); }
    CEffectObjComponent* CreateEffect(const EFFECT_PLAY_PARAM& request) override {
        if (request.effectId != m_effectId) return m_real->CreateEffect(request);
        ++requests;
        last = request;
        return nullptr;
    }
    CResEffectBase* FindEffectResource(uint32_t id) override { return m_real->FindEffectResource(id); }
    CObject* GetEffectObject(uint32_t handle) override { return m_real->GetEffectObject(handle); }
    CEffectObjComponent* GetEffectComponent(uint32_t handle) override { return m_real->GetEffectComponent(handle); }
    bool PreBuildGroup(uint32_t group) override { return m_real->PreBuildGroup(group); }
    CResEffectBase* PreBuildById(uint32_t id) override { return m_real->PreBuildById(id); }
    void ReleaseEffectResource(uint32_t id) override { m_real->ReleaseEffectResource(id); }
    void ReleaseAllEffectResources() override { m_real->ReleaseAllEffectResources(); }
    void ReleaseEffectGroup(uint32_t group) override { m_real->ReleaseEffectGroup(group); }
    void SetFadeOut(uint32_t handle, float seconds) override { m_real->SetFadeOut(handle, seconds); }
    void SetFlagsByTag(uint32_t flags, bool set, uint32_t mask) override { m_real->SetFlagsByTag(flags, set, mask); }
    bool QueryLoadState(uint32_t kind, uint32_t id) override { return m_real->QueryLoadState(kind, id); }
    void DeleteByTag(uint32_t mask) override { m_real->DeleteByTag(mask); }
    void SendEventByTag(uint32_t mask, uint32_t event, void* argument, int32_t count) override {
        m_real->SendEventByTag(mask, event, argument, count);
    }

    uint32_t requests = 0;
    EFFECT_PLAY_PARAM last;

private:
    IEffectController* m_real;
    uint32_t m_effectId;
};

// A command effect event queued in the battle frames plays phase 6 of its definition from the
// character: the frame's event pass places the phase's effect above the character's object, as
// its position definition says, and asks the effect controller to play it.
TEST_F(ProgramFrames, ACommandEffectEventInTheBattleFramesPlaysItsPhaseEffectAtTheCharacter) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(battle, nullptr);
    vesk::CGDDPartyStatus& party = vesk::GetGameDataContainer()->partyStatus;
    const vesk::CharaHandle hero = JoinTestHero();
    ASSERT_TRUE(hero);
    party.FindPartyMember(hero)->isLeader = true;
    party.FindPartyMember(hero)->isMain = true;
    const uint8_t shipRiding = world->GetSceneState().shipRiding;
    world->GetSceneState().shipRiding = 0;
    vesk::SetupFieldParty(*world, false);
    vesk::SelectFieldPartyMembers(*world);
    vesk::MapObject* leader = vesk::FindControlledMember(*world);
    ASSERT_NE(leader, nullptr);
    for (int i = 0; i < 600 && leader->loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
    ASSERT_EQ(leader->loadState, vesk::kMapObjectLoadReady);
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
    vesk::CmdEffPosKindItem item{};
    item.anchorKind = vesk::kCmdEffPosObject;
    item.offset[1] = 1.5f;
    vesk::CmdEffPosKindDef kind{};
    kind.items.Init(&item, 1);
    vesk::CmdEffPosDef place{};
    place.posKind = &kind;
    place.values5to8[0] = 1;  // on the owner
    vesk::CmdEffDefineInfo define{};
    define.id = "frames_cmd_fx"_h;
    define.phases[6].pos = &place;
    define.phases[6].value2 = static_cast<int32_t>("frames_cmd_fx_eff"_h);
    auto* table = vesk::GetGameDataRoot()->GetTable<vesk::GDSCmdEffConfig>(vesk::GameDataSlot::CmdEffConfig);
    ASSERT_NE(table, nullptr);
    const bool wasLoaded = table->IsLoaded();
    TRecordList<vesk::CmdEffDefineInfo> kept;
    MoveRecordList(kept, table->m_effectDefines);
    TRecordList<vesk::CmdEffDefineInfo> mine;
    mine.Init(&define, 1);
    MoveRecordList(table->m_effectDefines, mine);
    if (!wasLoaded) table->MarkLoaded(nullptr, 0);

    CmdPhaseEffectRecorder effects(GetEffectController(), "frames_cmd_fx_eff"_h);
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

    MoveRecordList(table->m_effectDefines, kept);
    if (!wasLoaded) table->ClearLoaded();
    if (added != 0) battle->DeleteChara(added);
    LeaveTestHero(hero);
    world->GetSceneState().shipRiding = shipRiding;
    Frames(1);
}

// The battle's set-up gives the command effect instances their table of 256, and the frames'
// instance pass steps them: a charge instance whose last effect was let go is freed in the next
// frame, while one with nothing let go stays.
TEST_F(ProgramFrames, TheFramesStepTheCommandEffectInstancesAndFreeFinishedOnes) {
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

// The battle frames rebuild the target table and pick by it: two engaged enemies ahead of the
// controlled member are registered every frame, the nearer is the nearest and, centred before
// the camera, the one in front; the player's decision locks it and the frames keep the lock by
// its identity; the multi-lock command given every frame marks the second enemy after 0.2 s.
TEST_F(ProgramFrames, TheBattleFramesRegisterTheTargetsAndTheLockAndMultiLockFollowThem) {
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

// Entering a battle area and clearing it shows their captions through the world's caption queue
// on the caption screen, which times each one and closes itself over the frames: the queue is
// free again without anyone clearing it.
TEST_F(ProgramFrames, ABattleAreasCaptionsShowOnTheCaptionScreenAndEndByThemselves) {
    LeaveField();  // a field of its own: no caption or battle area of an earlier test in the way
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::EnemyGenerateManager* generator = vesk::GetEnemyGenerateManager();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(generator, nullptr);
    const uint32_t leader = MakeLeader(*world, TVector3(0.0f, 0.0f, 0.0f));
    ASSERT_NE(leader, 0u);
    vesk::InfoQueue& captions = world->GetInfoQueue(vesk::kInfoQueueCaption);
    const auto settled = [&] {
        return !vesk::IsMenuScreenOpen("caption_menu"_h) && !vesk::IsInfoMessageShowing(captions) &&
               vesk::GetWaitingInfoMessageCount(captions) == 0;
    };

    for (int i = 0; i < 600 && !settled(); ++i) Frames(1);
    ASSERT_TRUE(settled());

    vesk::GENERATE_GROUP_INFO* fight = generator->AddGenerateGroup("caption_fight"_h, vesk::kGenerateGroupField);
    ASSERT_NE(fight, nullptr);
    fight->alive = 1;
    fight->quota = 1;
    ASSERT_TRUE(generator->SetGroupActive("caption_fight"_h, true));
    bool shown = false;
    for (int i = 0; i < 4 && !shown; ++i) {
        Frames(1);
        shown = vesk::GetCaptionMenu() != nullptr;
    }
    ASSERT_TRUE(shown);
    for (int i = 0; i < 600 && !settled(); ++i) Frames(1);
    EXPECT_TRUE(settled());

    ASSERT_TRUE(generator->SetGroupActive("caption_fight"_h, false));
    Frames(2);
    for (int i = 0; i < 600 && !settled(); ++i) Frames(1);
    EXPECT_TRUE(settled());
    generator->FreeGenerateGroup("caption_fight"_h);
    DropLeader(*world, leader);
    Frames(1);
}

// Counts the effect requests and hands each to the running controller.
class MotEventEffectCounter final : public IEffectController {
public:
    explicit MotEventEffectCounter(IEffectController* real) : m_real(real) {}
    void Clear() override { m_real->Clear(); }
    void UpdateResources(float t) override { m_real->UpdateResources(t); }
    void Update(float t) override { m_real->Update(t); }
    void PostUpdate() override { m_real->PostUpdate(); }
    void PreDraw() override { m_real->PreDraw(); }
    CResEffectBase* PreBuild(const EFFECT_PREBUILD_KEY& key) override { return m_real->PreBuild(key); }
    CEffectObjComponent* CreateEffect(const EFFECT_PLAY_PARAM& request) override {
        ++requests;
        last = request;
        CEffectObjComponent* made = m_real->CreateEffect(request);
        lastObject = made != nullptr && made->GetObject() != nullptr ? made->GetObject()->GetSearchHandle() : 0;
        if (lastObject != 0) made_.push_back(lastObject);
        return made;
    }
    CResEffectBase* FindEffectResource(uint32_t id) override { return m_real->FindEffectResource(id); }
    CObject* GetEffectObject(uint32_t handle) override { return m_real->GetEffectObject(handle); }
    CEffectObjComponent* GetEffectComponent(uint32_t handle) override { return m_real->GetEffectComponent(handle); }
    bool PreBuildGroup(uint32_t group) override { return m_real->PreBuildGroup(group); }
    CResEffectBase* PreBuildById(uint32_t id) override { return m_real->PreBuildById(id); }
    void ReleaseEffectResource(uint32_t id) override { m_real->ReleaseEffectResource(id); }
    void ReleaseAllEffectResources() override { m_real->ReleaseAllEffectResources(); }
    void ReleaseEffectGroup(uint32_t group) override { m_real->ReleaseEffectGroup(group); }
    void SetFadeOut(uint32_t handle, float seconds) override { m_real->SetFadeOut(handle, seconds); }
    void SetFlagsByTag(uint32_t flags, bool set, uint32_t mask) override { m_real->SetFlagsByTag(flags, set, mask); }
    bool QueryLoadState(uint32_t kind, uint32_t id) override { return m_real->QueryLoadState(kind, id); }
    void DeleteByTag(uint32_t mask) override { m_real->DeleteByTag(mask); }
    void SendEventByTag(uint32_t mask, uint32_t event, void* argument, int32_t count) override {
        m_real->SendEventByTag(mask, event, argument, count);
    }

    uint32_t requests = 0;
    EFFECT_PLAY_PARAM last;
    uint32_t lastObject = 0;  // search handle of the last effect made
    std::vector<uint32_t> made_;  // every effect made, for the clean-up

private:
    IEffectController* m_real;
};

// A field character's effect event plays its effect through the program's effect manager: the
// effect follows the character's bone as the follow codes say and takes the key's offset,
// rotation and scale; the same key crossed on the next frames plays nothing new while the effect
// lives, and a key of another motion plays a second one.
TEST_F(ProgramFrames, AFieldCharactersEffectEventPlaysItsEffectOncePerKeyThroughTheFrames) {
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
    MotEventEffectCounter counter(GetEffectController());
    struct Restore {
        IEffectController* real;
        MotEventEffectCounter& counter;
        uint32_t effectId;
        ~Restore() {
            SetEffectController(real);
            vesk::ClearMotEventEffectRecords();
            // The effects and their resource go, so later tests find the world as it was.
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
TEST_F(ProgramFrames, PartEventsChangeABattleCharactersPartsAndShowABreakOnce) {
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
    vesk::CBattleCharaPartData* part = battle->m_partList.Add(battleChara);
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

    // Mode 1 heals only a broken part; healed, it may show its next break.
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
        vesk::CBattleCharaPartData* shard = battle->m_partList.Add(battleChara);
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
TEST_F(ProgramFrames, AFunyaEventOfACommandsMotionPostsItsRequestForTheFunyaFrameStep) {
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
    ASSERT_TRUE(events->SendEvent("OnEventDeleteAbsorbFunya"_h, args, 4));
    ASSERT_EQ(queue.GetCount(), 1u);
    Frames(1);  // the Funya step takes it
    EXPECT_EQ(queue.GetCount(), 0u);

    command = vesk::BTL_CMD_INFO{};
    param->m_battleCmdHandle = 0;
    EXPECT_TRUE(battle->DeleteChara(battleChara));
    Frames(1);
}

// The weapon mesh event sent to a party member's field character reaches the weapon object its
// party entry holds for the weapon of the slot the selector names; the other slot's weapon, or a
// member without one, is left alone.
TEST_F(ProgramFrames, TheWeaponMeshEventOfAMemberSetsAMeshOfItsEquippedWeaponObject) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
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
    vesk::PartyMemberWork* member = nullptr;
    for (vesk::PartyMemberWork& work : data->partyStatus.work.members) {
        if (member == nullptr && work.handle) member = &work;
    }
    ASSERT_NE(member, nullptr);
    const vesk::ItemHandle sword = data->inventoryStatus.AddItem(3001, 1, nullptr);
    ASSERT_TRUE(sword);
    ASSERT_TRUE(data->charaStatus.EquipCharaWeaponSet(member->handle, sword, 0, 0));
    const uint32_t savedObject = member->words[vesk::kMemberObjectHandle];
    const vesk::PartyMemberWork::Pair saved = member->pairs[5];
    struct RestoreMember {
        vesk::PartyMemberWork* member;
        uint32_t object;
        vesk::PartyMemberWork::Pair pair;
        ~RestoreMember() {
            member->words[vesk::kMemberObjectHandle] = object;
            member->pairs[5] = pair;
        }
    } restore{member, savedObject, saved};
    member->words[vesk::kMemberObjectHandle] = bodyHandle;
    member->pairs[5] = vesk::PartyMemberWork::Pair{weaponHandle, vesk::CharaHandle{sword.value}};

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

// A summon record naming "guest_spawn" runs the bound routine in the battle frames: the guest
// stands with its own map object, stats and battle data, and when its timer ends both it and its
// map object go.
TEST_F(ProgramFrames, ANamedSummonRecordBringsAGuestWithItsMapObjectUntilItsTimerEnds) {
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

namespace vesk_item_use_frames {
vesk::StatusEffectHook FramesItemSteffLookup(uint32_t id) {
    return id == 1 ? vesk::FindStatusEffectHook("BtlStEffHpHealFixVal"_h) : nullptr;
}
}  // namespace vesk_item_use_frames

// An item used from the menu on a party member standing in the running battle heals it by its
// command's fixed amount times its heal rate, and the battle frames after it keep the HP.
TEST_F(ProgramFrames, AnItemUsedInTheBattleFramesHealsAPartyMember) {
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
    const vesk::BtlSteffLookupFn previousLookup = vesk::SetBtlSteffLookup(&vesk_item_use_frames::FramesItemSteffLookup);
    Frames(2);
    const uint32_t member = battle->AddEnemyChara(0, 0);
    ASSERT_NE(member, 0u);
    battle->GetChara(member)->sideFlags = vesk::kBtlSideParty;
    battle->GetChara(member)->dataHandle = 250;
    vesk::BtlCharaData& data = table->m_slots[250];
    data = vesk::BtlCharaData{};
    data.number = 250;
    data.maxHp = 1000;
    data.hp = 300;
    data.totals.healRate = 1.5f;
    Frames(1);
    EXPECT_TRUE(vesk::UseItemOnChara(1, kHerb, member, 250));
    EXPECT_EQ(data.hp, 600u);
    EXPECT_EQ(battle->itemUsed, 1);
    Frames(3);
    EXPECT_EQ(data.hp, 600u);
    battle->DeleteChara(member);
    data = vesk::BtlCharaData{};
    vesk::SetBtlSteffLookup(previousLookup);
    commands->ClearLists();
    commands->ClearLoaded();
    Frames(1);
}

// The command-effect events of a field character reach its battle character's running command
// through the live battle manager: refused without a command, played with one, a keyword-chosen
// effect of another command passed over, and an effect start needing a known effect.
TEST_F(ProgramFrames, AFieldCharactersCommandEffectEventsReachItsRunningCommand) {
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
    vesk::BTL_CMD_INFO& command = battle->m_cmds[6];
    ASSERT_EQ(command.handle, 0u);
    command = vesk::BTL_CMD_INFO{};
    command.handle = 0x00090006u;
    command.cmdId = "cmd_test"_h;
    command.owner = battleChara;
    command.phase = 4;
    param->m_battleCmdHandle = command.handle;
    for (const uint32_t event : {"OnEventPlayCmdEffect"_h, "OnEventPlayCmdBulletEffect"_h}) {
        EXPECT_TRUE(events->SendEvent(event, effectArgs, 4));
    }
    EXPECT_FALSE(events->SendEvent("OnEventPlayCmdEffectOffsetRot"_h, effectArgs, 4));  // no rotation
    EXPECT_TRUE(events->SendEvent("OnEventPlayCmdEffectBulletByCmdId"_h, choiceArgs, 4));
    EXPECT_FALSE(events->SendEvent("OnEventPlayCmdEffExecution"_h, choiceArgs, 4));  // unknown effect
    EXPECT_FALSE(events->SendEvent("OnEventPlayCmdObjModel"_h, effectArgs, 4));  // the command has no models
    Frames(1);
    EXPECT_NE(battle->GetChara(battleChara), nullptr);

    command = vesk::BTL_CMD_INFO{};
    param->m_battleCmdHandle = 0;
    ParamValue none[1] = {ParamValue::Int(0)};
    ParamValue deleteArgs[4] = {ParamValue::Values(none, 1), ParamValue::UInt("attack"_h),
                                ParamValue::Array32(kParamFloat, timing, 5), ParamValue::UInt(1)};
    EXPECT_TRUE(events->SendEvent("OnEventDeleteBattleChara"_h, deleteArgs, 4));
    EXPECT_FALSE(events->SendEvent("OnEventPlayCmdEffect"_h, effectArgs, 4));
    Frames(1);
}

// The field's map set-up gives the walkers the new map's interest points: one left from before
// is gone once the field has set its map up again (the sample map lists none).
TEST_F(ProgramFrames, TheFieldsMapSetUpRebuildsTheWalkersInterestPoints) {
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
TEST_F(ProgramFrames, AMapSetUpRebuildsTheWalkersAreaCountsAndRouteStorage) {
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

    vesk::MapJumpRequest request;
    vesk::ClearMapJumpRequest(&request);
    request.destinationMap = "sample_map"_h;
    request.hasPosition = 1;
    vesk::GetScnStateTrg().ResetSceneRequests();
    vesk::GetScnStateTrg().RequestMapJump(request, true);
    vesk::FieldStateContext context = vesk::CRpgStateMachine::MakeStepContext(field, nullptr, 0.0f);
    context.nextState = vesk::kFieldStatePreMapJump;
    field->GetMachine().Change(context);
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
TEST_F(ProgramFrames, AMapSetUpStartsTheStoryQuestsAndRanksTheMainOne) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    data->playRun = vesk::PlayRunState{};
    auto* quests = vesk::GetGameDataRoot()->GetTable<vesk::GDSQuestConfig>(vesk::GameDataSlot::QuestConfig);
    ASSERT_NE(quests, nullptr);
    ASSERT_EQ(quests->m_quests.GetCount(), 0u);  // the sample data has none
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

    vesk::MapJumpRequest request;
    vesk::ClearMapJumpRequest(&request);
    request.destinationMap = "sample_map"_h;
    request.hasPosition = 1;
    vesk::GetScnStateTrg().ResetSceneRequests();
    vesk::GetScnStateTrg().RequestMapJump(request, true);
    vesk::FieldStateContext context = vesk::CRpgStateMachine::MakeStepContext(field, nullptr, 0.0f);
    context.nextState = vesk::kFieldStatePreMapJump;
    field->GetMachine().Change(context);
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
    quests->m_quests.Reset();
    if (!wasLoaded) vesk::GetGameDataRoot()->GetSlot(vesk::GameDataSlot::QuestConfig)->ClearLoaded();
    vesk::GetScnStateTrg().ResetSceneRequests();
}

// The zone the player walks into chooses the environment record of the field's first effect
// player; the field's frames then advance its timed effects, until the player leaves every zone.
TEST_F(ProgramFrames, AZonesEnvironmentEffectsRunWithTheFieldsFrames) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::MapLayoutSet* shown = world->GetSecondaryMapData();  // the sample map has no layout data
    auto layout = std::make_unique<vesk::MapLayoutSet>();
    vesk::MapEnvEntry row{};
    row.value3 = 0.5f;  // fade-out time; no effect set
    vesk::MapPointEffRangePoint point{};
    vesk::MapPointEffRange range{};
    range.points = &point;
    range.pointCount = 1;
    vesk::MapPointEffEntry timed{};
    timed.value1 = static_cast<int32_t>("ee_env_test"_h);
    timed.value3 = 1000.0f;  // never reached here
    timed.range = &range;
    vesk::MapPointEffRecord points{};
    points.entries = {&timed, 1, 0};
    row.pointEffectId = 1;
    row.pointEffect = &points;
    layout->env[0][0].row = &row;
    layout->env[0][0].id = "zone_env_test"_h;
    layout->envCount[0] = 1;
    world->SetWorldMapData(layout.get());
    ASSERT_EQ(world->GetSecondaryMapData(), layout.get());

    vesk::FieldEnvEffects& player = world->GetEnvEffects(0);
    const uint32_t previousZone = world->GetFieldMap().zoneKey;
    vesk::SetZoneKey(*world, "zone_env_test"_h);
    EXPECT_EQ(player.GetIndex(), 0);
    ASSERT_EQ(player.GetTimerCount(), 1u);
    Frames(3);
    const vesk::FieldEnvTimer* timer = player.GetTimer(0);
    ASSERT_NE(timer, nullptr);
    EXPECT_GT(timer->elapsed, 0.0f);
    vesk::SetZoneKey(*world, 0);
    EXPECT_EQ(player.GetIndex(), -1);
    EXPECT_EQ(player.GetTimerCount(), 0u);
    world->SetWorldMapData(shown);
    if (previousZone != 0) vesk::SetZoneKey(*world, previousZone);
    Frames(1);
}

// A link area of the second function-point list that the leader stands in: each frame free
// movement walks the check areas, the stay finds no trigger row and uses the link, whose walk
// record sends the named character to its point; the move-point step then walks it there. The
// stay asks again every frame, but the walk under way is not queued twice.
TEST_F(ProgramFrames, StandingInALinkAreaWalksTheLinksCharacterThroughTheFrames) {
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

    vesk::FieldStateContext context = vesk::CRpgStateMachine::MakeStepContext(field, nullptr, 0.0f);
    context.nextState = vesk::kFieldStateMoveMain;
    field->GetMachine().Change(context);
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

// The ride records over the program's frames: while the party is aboard the airship its record
// follows the airship's object, so the place saved on leaving is where it flew to; with nobody
// aboard the record keeps its place.
TEST_F(ProgramFrames, TheAirshipsRecordFollowsItsObjectWhileThePartyIsAboard) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::MapObjectTables* tables = world->GetMapObjects().GetTables();
    ASSERT_NE(tables, nullptr);
    vesk::MAP_OBJECT_DESC desc;
    desc.name = "frames_ride_record";
    const uint32_t hull = world->GetMapObjects().CreateMapObject(desc);
    ASSERT_NE(hull, 0u);
    vesk::AirShipInfo& airship = tables->airShip;
    const vesk::AirShipInfo saved = airship;
    airship.objectHandle = hull;
    airship.position = TVector3(50.0f, 0.0f, 0.0f);
    airship.present = 1;
    world->SetAirshipRiding(true);  // as the airship scene flies it
    vesk::MapObject* object = world->GetMapObjects().FindMapObjectByHandle(hull);
    object->position = TVector3(60.0f, 8.0f, 4.0f);
    object->rotation.y = 0.5f;
    Frames(1);
    EXPECT_FLOAT_EQ(airship.position.x, 60.0f);
    EXPECT_FLOAT_EQ(airship.position.y, 8.0f);
    EXPECT_FLOAT_EQ(airship.GetYaw(), 0.5f);
    world->SetAirshipRiding(false);
    object->position = TVector3(90.0f, 0.0f, 4.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(airship.position.x, 60.0f);
    airship = saved;
    world->GetMapObjects().DeleteMapObject(hull);
    Frames(1);
}

// The start-up makes the instance override lists and the hide points; a route request made in the
// field completes through the field's frames; a map jump then drops the overrides of the map it
// leaves, every registered navigation mesh and every request.
TEST_F(ProgramFrames, AMapJumpDropsTheMapsOverridesMeshesAndRouteRequests) {
    vesk::MapInstanceOverrides& overrides = vesk::GetMapInstanceOverrides();
    ASSERT_TRUE(overrides.GetCollisions().IsCreated());
    ASSERT_TRUE(overrides.GetMeshes().IsCreated());
    ASSERT_NE(vesk::GetMapHidePoints().GetPoints(), nullptr);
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
    vesk::FieldStateContext context = vesk::CRpgStateMachine::MakeStepContext(field, nullptr, 0.0f);
    context.nextState = vesk::kFieldStatePreMapJump;
    field->GetMachine().Change(context);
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
TEST_F(ProgramFrames, TheSampleMapsConditionalEntriesSetTheirOverrides) {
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

// The program installs the model operations of effects when it starts the effect manager: the
// current stage's motion of an effect plays on the effect object's animation, and a motion its
// motion table lacks is refused.
TEST_F(ProgramFrames, TheEffectManagerStartUpLetsEffectStagesPlayTheirMotions) {
    const EFFECT_MODEL_OPS& ops = GetEffectModelOps();
    ASSERT_NE(ops.playMotion, nullptr);
    ASSERT_NE(ops.hasAnimation, nullptr);
    constexpr uint8_t kCharaRes = 16, kCharaResGpu = 17;
    CObject* figure = CreateModelObjectFromFile(kCharaRes, kCharaRes, kCharaResGpu, "effect_stage_figure",
                                                "#/chr/sample/sample_obj.cfg.bin", nullptr, 0);
    ASSERT_NE(figure, nullptr);
    auto* effect =
        dynamic_cast<CEffectObjComponent*>(CreateRegisteredObject(figure, kCharaRes, "CEffectObjComponent"_h));
    ASSERT_NE(effect, nullptr);
    effect->SetStage(0, "step"_h, 0);
    effect->SetStage(1, "no_such_motion"_h, 1);
    effect->SetCurrentStage(0);
    gmdCAnimation* animation = nullptr;
    for (int i = 0; i < 600 && (animation == nullptr || animation->IsLoading()); ++i) {
        Frames(1);
        animation = FindAnimation(figure);
    }
    ASSERT_NE(animation, nullptr);
    ASSERT_TRUE(ops.hasAnimation(figure));
    const uint32_t handle = PlayAnimeOnObject(effect);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(effect->GetPlayHandle(), handle);
    const PLAY_MANAGE_INFO* entry = animation->GetPlayer()->GetEntry(handle);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->m_motionHash, "step"_h);
    effect->SetCurrentStage(1);
    EXPECT_EQ(PlayAnimeOnObject(effect), 0u);
    CObject::Delete(figure);
    Frames(2);
}

// The field's funya step runs the funya characters' frame, which steps every easy-action player
// in use: a player taken on the loaded funya action data is asked about its motion each frame.
int32_t CountEaActQueries(vesk::EaActPlayDesc*, vesk::EaActQueryState*, void* user, void*) {
    ++*static_cast<int*>(user);
    return 1;
}

TEST_F(ProgramFrames, TheFieldsFunyaStepRunsTheFunyaEasyActionPlayers) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CFunyaManager* funya = vesk::GetFunyaManager();
    ASSERT_NE(funya, nullptr);
    vesk::CFunyaCharaManager& charas = funya->GetCharaManager();
    for (int i = 0; i < 600 && funya->IsFunyaActDataLoading(); ++i) Frames(1);
    ASSERT_FALSE(funya->IsFunyaActDataLoading());
    int queries = 0;
    vesk::EaActStartDesc desc;
    desc.dataId = charas.GetActDataId();
    desc.userData = &queries;
    desc.query = &CountEaActQueries;
    const uint32_t handle = charas.GetEaSet().FindOrAddEaActData(desc);
    ASSERT_NE(handle, 0u);
    const uint8_t phase = charas.GetFramePhase();
    Frames(3);
    EXPECT_EQ(queries, 3);
    EXPECT_EQ(charas.GetFramePhase(), static_cast<uint8_t>((phase + 3) & 3));
    charas.GetEaSet().StopPlayer(handle);
    Frames(1);
    EXPECT_EQ(queries, 3);  // a stopped player is not stepped
}

// The program installs the field's answers to the body collision objects: a body on a built
// character that overlaps another body is pushed out of it by the frames' collision step, and
// the push moves the character's map object; a body without a map object stays where it is.
TEST_F(ProgramFrames, ABodyCollisionPushMovesItsCharacterOutOfAnotherBody) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    const uint32_t handle = RequestSampleCharacter(world->GetMapObjects(), "body_push_walker");
    ASSERT_NE(handle, 0u);
    vesk::MapObject* object = world->GetMapObjects().FindMapObjectByHandle(handle);
    for (int i = 0; i < 600 && object->loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
    ASSERT_EQ(object->loadState, vesk::kMapObjectLoadReady);
    Frames(2);
    const TVector3 start = object->position;

    vesk::CBodyColTable& bodies = world->GetBodyCollisions();
    vesk::BODY_COL_DESC mover;
    mover.mapObjectId = handle;
    mover.group = 0x1;
    mover.hitMask = 0x2;
    mover.shapeType = vesk::kColSphere;
    mover.radiusFactor = 0.5f;
    mover.params[0] = 0.5f;
    mover.position = start;
    mover.enabled = 1;
    const uint32_t moving = bodies.Register(mover);
    ASSERT_NE(moving, 0u);
    vesk::BODY_COL_DESC post = mover;
    post.mapObjectId = 0;
    post.group = 0x2;
    post.hitMask = 0;
    post.position = TVector3(start.x + 0.3f, start.y, start.z);
    const uint32_t standing = bodies.Register(post);
    ASSERT_NE(standing, 0u);
    Frames(1);
    EXPECT_LT(object->position.x, start.x);  // away from the post, along -x
    EXPECT_NEAR(object->position.z, start.z, 1e-4f);
    EXPECT_EQ(vesk::GetBodyColPush().lastCollider, bodies.Get(standing));
    bodies.Remove(moving);
    bodies.Remove(standing);
    world->GetMapObjects().DeleteMapObject(handle);
    Frames(1);
}

// The field's frame picks the earliest queued request of the world's event request queue and
// starts it once; a later request waits while the current one still names its slot.
TEST_F(ProgramFrames, TheFieldFramePicksAndStartsTheEarliestEventRequest) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::EventRequestQueue& queue = world->GetEventRequests();
    queue.Clear();
    // Kind 2 starts nothing, so the frames go on undisturbed.
    const uint32_t first = vesk::QueueTalkRequest(0x5101, 2, 0);
    const uint32_t second = vesk::QueueTalkRequest(0x5102, 2, 0);
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    Frames(1);
    EXPECT_EQ(queue.current, first);
    ASSERT_NE(queue.Find(first), nullptr);
    EXPECT_EQ(queue.Find(first)->state, vesk::kEventRequestStarted);
    ASSERT_NE(queue.Find(second), nullptr);
    EXPECT_EQ(queue.Find(second)->state, vesk::kEventRequestQueued);
    Frames(1);
    EXPECT_EQ(queue.current, first);  // still its slot's: the second waits
    queue.RemoveCurrent();
    Frames(1);
    EXPECT_EQ(queue.current, second);
    EXPECT_EQ(queue.Find(second)->state, vesk::kEventRequestStarted);
    queue.Clear();
    Frames(1);
}

// An airship visit of the booted field: the chase camera carries the airship mark from the
// state's entry until the field has resumed free movement, and the enemies around the party are
// allowed again once the airship scene has gone.
TEST_F(ProgramFrames, AnAirshipVisitMarksTheChaseCameraUntilFreeMovementResumes) {
    LeaveField();
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CCameraCtrlChase* chase = vesk::FindChaseCamera();
    ASSERT_NE(chase, nullptr);
    vesk::CRpgStateMachine& machine = field->GetMachine();
    auto changeTo = [&](uint8_t state) {
        vesk::FieldStateContext context = vesk::CRpgStateMachine::MakeStepContext(field, nullptr, 0.0f);
        context.nextState = state;
        machine.Change(context);
    };
    changeTo(vesk::kFieldStateMoveMain);
    Frames(2);
    EXPECT_FALSE(chase->IsAirshipMarked());
    changeTo(vesk::kFieldStateAirShip);
    EXPECT_TRUE(chase->IsAirshipMarked());
    Frames(10);
    EXPECT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateAirShip);
    EXPECT_TRUE(chase->IsAirshipMarked());
    world->SetAirshipRequest(2);
    for (int i = 0; i < 600 && machine.GetCurrentNumber() != vesk::kFieldStateMoveMain; ++i) {
        if (!RunFrame(kFirstFrameTime)) break;
    }
    EXPECT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMoveMain);
    EXPECT_FALSE(chase->IsAirshipMarked());
    EXPECT_EQ(vesk::GetEnemyGenerateManagerInstance().keepSpawned, 1);
    Frames(2);
    EXPECT_EQ(vesk::FindScene("CSceneAirShip"_h), nullptr);
    vesk::GetScnStateTrg().ResetSceneRequests();
    SettleField(*field);
}

// The program's start-up makes the character navigation list and the light animation list with
// the other game systems; they stay for its frames.
TEST_F(ProgramFrames, TheNavigationAndLightAnimationListsComeWithTheGameSystems) {
    EXPECT_TRUE(vesk::IsGameSystemCreated(28));
    EXPECT_TRUE(vesk::IsGameSystemCreated(30));
    vesk::LightAnimeList* lights = vesk::GetLightAnimeList();
    ASSERT_NE(lights, nullptr);
    EXPECT_EQ(lights->GetAreaId(), vesk::LightAnimeList::kAreaId);
    Frames(2);
    EXPECT_EQ(vesk::GetLightAnimeList(), lights);
}

// A dungeon script's escape in the program's field: the command files the jump back to where the
// party entered from, free movement takes it into the map jump, and leaving the labyrinth for a
// field map ends the dungeon.
TEST_F(ProgramFrames, ADungeonScriptsEscapeJumpsBackToTheEntryMapAndEndsTheDungeon) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    const float entry[4] = {1.0f, 0.0f, 2.0f, 0.0f};
    ASSERT_TRUE(vesk::EnterRandomDungeon("sample_map"_h, entry));
    vesk::GetRandomDungeonState().dungeonId = "rd_sample"_h;
    vesk::GetScnStateTrg().ResetSceneRequests();
    lua_State* L = luaL_newstate();
    ASSERT_NE(L, nullptr);
    vesk::funcLuaCommand(L);
    const std::string code = "return funcLuaCommand(" + std::to_string(CalcNameHash("CMND_RD_ESCAPE")) + ")";
    ASSERT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
    EXPECT_TRUE(lua_toboolean(L, -1));
    lua_close(L);
    EXPECT_EQ(vesk::GetScnStateTrg().m_mapJump.destinationMap, static_cast<uint32_t>("sample_map"_h));

    vesk::FieldStateContext context = vesk::CRpgStateMachine::MakeStepContext(field, nullptr, 0.0f);
    context.nextState = vesk::kFieldStateMoveMain;
    field->GetMachine().Change(context);
    const std::vector<uint8_t> states = RunFieldStates(*field);
    EXPECT_NE(std::find(states.begin(), states.end(), vesk::kFieldStateMapJump), states.end());
    EXPECT_EQ(states.back(), vesk::kFieldStateMoveMain);
    EXPECT_EQ(vesk::GetRandomDungeonFloor(), nullptr);  // a field map ends the dungeon
    EXPECT_EQ(vesk::GetScnStateTrg().m_mapJump.state, vesk::kRequestNone);
}

// The army battle over the booted field: once its fight runs, each of the program's frames runs
// the army AI jobs, which move a group along its easy route from the group's position, and steps
// the army characters' easy-action players; the mission's end takes the route list with it.
TEST_F(ProgramFrames, TheArmyBattlesFramesMoveAGroupAlongItsRoute) {
    LeaveField();
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);

    vesk::FieldStateContext context = vesk::CRpgStateMachine::MakeStepContext(field, nullptr, 0.0f);
    context.nextState = vesk::kFieldStateArmyBattle;
    field->GetMachine().Change(context);
    for (int i = 0; i < 30 && vesk::FindScene("SceneArmyBattle"_h) == nullptr; ++i) ASSERT_TRUE(RunFrame(kFirstFrameTime));
    Frames(10);
    vesk::CArmyBattleData* data = vesk::GetArmyBattleManager().m_pData;
    ASSERT_NE(data, nullptr);
    // What the mission's set-up and briefing would do: a group on a route, the fight started.
    cfgw::Writer w;
    w.Entry("ROUTE_TYPE").Int(0);
    w.Entry("POINT_MAX").Int(2);
    w.Entry("POINT").Float(0.0f).Float(0.0f).Float(0.0f);
    w.Entry("POINT").Float(0.0f).Float(0.0f).Float(8.0f);
    const std::vector<uint8_t> image = w.Build();
    vesk::RES_EASY_ROUTE_DATA route;
    ASSERT_TRUE(vesk::ReadEasyRouteData(&route.route, image.data(), static_cast<uint32_t>(image.size()), 36));
    vesk::EaRouteRegistry& registry = data->routes.GetRegistry();
    vesk::EASY_ROUTE_DATA* entry = registry.GetElement(registry.InsertKey("frames_path"_h));
    ASSERT_NE(entry, nullptr);
    entry->data = &route;
    route.AddRef();
    ASSERT_NE(vesk::AddArmyGroup(*data, "frames_group"_h, TVector3(), 0.0f), 0u);
    ASSERT_TRUE(vesk::SetArmyGroupRoute(*data, "frames_group"_h, "frames_path"_h));
    data->currentState = vesk::kArmyStateMain;
    Frames(2);
    EXPECT_EQ(data->ai.enabled, 1);
    vesk::ARMY_BTL_GROUP* group = vesk::FindArmyGroupById(*data, "frames_group"_h);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->movePoint.z, 8.0f);  // point 0 reached at once: on to point 1
    group->position = TVector3(0.0f, 0.0f, 8.0f);
    Frames(1);
    EXPECT_EQ(group->movePoint.z, 0.0f);  // a loop: back to point 0

    data->currentState = vesk::kArmyStateNone;  // the mission ends
    for (int i = 0; i < 600 && field->GetMachine().GetCurrentNumber() != vesk::kFieldStateMoveMain; ++i)
        ASSERT_TRUE(RunFrame(kFirstFrameTime));
    EXPECT_EQ(field->GetMachine().GetCurrentNumber(), vesk::kFieldStateMoveMain);
    EXPECT_EQ(vesk::GetArmyBattleManager().m_pData, nullptr);  // its route list went with it
    route.Release();
}

// The NPC frame of the booted field asks whether the player rides a "waterFlow" gimmick: the
// leader's record bound to the object whose gimmick reference names that type, found through the
// program's object registry by its name hash.
TEST_F(ProgramFrames, TheNpcFrameSeesTheLeaderHeldByAWaterFlowGimmick) {
    LeaveField();
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CCharaNpcController* npcs = vesk::GetNpcController();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(npcs, nullptr);
    vesk::MapObject* leader = vesk::FindControlledMember(*world);
    ASSERT_NE(leader, nullptr);
    CObject* raft = CreateObjectInArea<CObject>(19, "frames_water_raft", nullptr, 0);
    ASSERT_NE(raft, nullptr);
    auto* ref = dynamic_cast<vesk::CMapGimmickRef*>(CreateRegisteredObject(raft, 19, "CMapGimmickRef"_h));
    ASSERT_NE(ref, nullptr);
    std::memcpy(ref->m_typeName, "waterFlow", sizeof ref->m_typeName);
    EXPECT_EQ(FindObjectByNameHash("frames_water_raft"_h), raft);
    EXPECT_FALSE(npcs->MakeUpdateContext(kFirstFrameTime).focusOnWaterFlow);
    vesk::BindMapObjectToGimmick(*leader, "frames_water_raft"_h);
    EXPECT_TRUE(npcs->MakeUpdateContext(kFirstFrameTime).focusOnWaterFlow);
    Frames(2);  // the NPC frames run with it
    vesk::ReleaseMapObjectGimmick(*leader);
    EXPECT_FALSE(npcs->MakeUpdateContext(kFirstFrameTime).focusOnWaterFlow);
    CObject::Delete(raft);
    EXPECT_EQ(FindObjectByNameHash("frames_water_raft"_h), nullptr);
}

// The program's start-up makes the subsystems' world services through the registry, in their
// order, and the map lists it made are the ones the field uses.
TEST_F(ProgramFrames, TheStartUpMakesTheSubsystemServicesThroughTheRegistry) {
    for (const uint16_t n : {2, 3, 10, 11, 18, 21, 22, 23, 25, 26, 27, 32, 40, 41, 42, 43})
        EXPECT_TRUE(vesk::IsGameSystemCreated(n)) << n;
    EXPECT_NE(vesk::GetEventPlayRecord(), nullptr);
    EXPECT_TRUE(vesk::GetPlBlockList().IsCreated());
    EXPECT_TRUE(vesk::GetColShapeList().IsCreated());
    Frames(2);
    EXPECT_TRUE(vesk::IsGameSystemCreated(21));
}

// The field's free movement steps the light animations each frame: an entry whose controller
// went is gone after the field's frames.
TEST_F(ProgramFrames, TheFieldsFreeMovementStepsTheLightAnimations) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::LightAnimeList* lights = vesk::GetLightAnimeList();
    ASSERT_NE(lights, nullptr);
    vesk::LightAnimeCtrl ctrl;
    ctrl.Init();
    const uint32_t entry = lights->AddLoop(&ctrl, 77);
    ASSERT_NE(entry, 0u);
    lights->Get(entry)->controller = nullptr;
    Frames(3);
    EXPECT_EQ(lights->Get(entry), nullptr);
}

// A battle of the labyrinth fought through the program's frames: entering the battle area hands
// the battle the value a script queued and draws the floor's orb missions before the party takes
// up battle mode, and leaving it reports the missions the field watches (a battle never marked 2
// and always marked 3, no palette command used) with their orbs.
TEST_F(ProgramFrames, ALabyrinthBattleDrawsItsOrbMissionsAndLeavingItReportsThem) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::OrbMissionState& orbs = vesk::GetOrbMissionState();
    const vesk::OrbMissionState kept = orbs;
    // Missions 0, 4 and 1 (groups 1, 2 and 3) are the only ones to draw; rank 3 earns 6 orbs.
    auto* table = vesk::GetGameDataRoot()->GetTable<vesk::GDSRandomDungeonOrbMission>(
        vesk::GameDataSlot::RandomDungeonOrbMissionConfig);
    ASSERT_FALSE(table->IsLoaded());  // the sample data has no dungeon tables
    std::vector<vesk::RandomDungeonOrbMissionRecord> missions(vesk::OrbMissionState::kMissions);
    for (uint32_t i = 0; i < missions.size(); ++i) {
        const uint8_t group = i == 4 ? 2 : i == 1 ? 3 : 1;
        const uint8_t drawable = i <= 1 || i == 4 ? 1 : 0;
        missions[i] = {orbs.nameHashes[i], 0, {group, drawable, 0, 3, 3, 1, 0}};
    }
    std::vector<vesk::RandomDungeonOrbMissionRate> rates = {{{3, 6, 8}}};
    table->m_missions.Init(missions.data(), static_cast<uint32_t>(missions.size()));
    table->m_rates.Init(rates.data(), 1);
    table->MarkLoaded(nullptr, 0);
    const float entry[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    ASSERT_TRUE(vesk::EnterRandomDungeon("town"_h, entry));
    vesk::GetRandomDungeonState().dungeonId = vesk::kLabyrinthDungeonId;
    vesk::GetRandomDungeonFloor()->floorNumber = 12;
    vesk::LabyrinthStateTable& labyrinth = vesk::GetLabyrinthStateTable();
    const vesk::LabyrinthStateTable keptLabyrinth = labyrinth;
    labyrinth.Refresh();
    labyrinth.Finish();  // the floor's build set up its entries (no gimmick marks)

    vesk::CRpgStateMachine& machine = field->GetMachine();
    vesk::FieldStateContext context = vesk::CRpgStateMachine::MakeStepContext(field, nullptr, 0.0f);
    context.nextState = vesk::kFieldStateMoveMain;
    machine.Change(context);
    Frames(1);
    ASSERT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMoveMain);
    vesk::EnemyGenerateManager* generator = vesk::GetEnemyGenerateManager();
    ASSERT_NE(generator, nullptr);
    vesk::GENERATE_GROUP_INFO* fight = generator->AddGenerateGroup("frames_orb_battle"_h, vesk::kGenerateGroupField);
    ASSERT_NE(fight, nullptr);
    fight->alive = 1;
    fight->quota = 1;
    vesk::AddQueuedBattleValue(4);  // a script's value for the coming battle
    ASSERT_TRUE(generator->SetGroupActive(fight->id, true));
    Frames(2);
    const vesk::PartyBattleStatus& status = vesk::GetGameDataContainer()->partyStatus.work.battle;
    ASSERT_EQ(status.encounterId, static_cast<uint32_t>("frames_orb_battle"_h));
    EXPECT_EQ(vesk::GetBattleManager()->queuedBattleValue, 4);
    EXPECT_EQ(vesk::GetGameDataContainer()->battleOutcome.queuedBattleValue, 0);
    ASSERT_TRUE(vesk::HasOrbMissionSlots(orbs));
    EXPECT_EQ(orbs.slots[0].missionId, orbs.nameHashes[0]);
    EXPECT_EQ(orbs.slots[1].missionId, orbs.nameHashes[4]);
    EXPECT_EQ(orbs.slots[2].missionId, orbs.nameHashes[1]);
    EXPECT_EQ(orbs.slots[0].fulfilled, 0);
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(battle, nullptr);
    EXPECT_EQ(battle->orbMarks.running, 1);

    ASSERT_TRUE(generator->SetGroupActive("frames_orb_battle"_h, false));
    Frames(2);
    EXPECT_EQ(status.encounterId, 0u);
    EXPECT_EQ(battle->orbMarks.running, 0);
    EXPECT_EQ(vesk::GetOrbMissionSlotFulfilled(orbs, 0), 1);
    EXPECT_EQ(vesk::GetOrbMissionSlotFulfilled(orbs, 1), 1);
    EXPECT_EQ(vesk::GetOrbMissionSlotFulfilled(orbs, 2), 1);  // no palette command was used
    EXPECT_EQ(vesk::GetOrbMissionSlotOrbs(orbs, 0), 6u);

    generator->Reset();
    vesk::InitRandomDungeonManager();
    labyrinth = keptLabyrinth;
    table->ClearLists();
    table->ClearLoaded();
    orbs = kept;
    SettleField(*field);
}

// A map set-up through the frames computes the villagers' current talks afresh: the talk list,
// released before, holds an entry for every villager of the talk table again.
TEST_F(ProgramFrames, AMapSetUpComputesTheVillagersCurrentTalks) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    const auto* talks = vesk::GetGameDataRoot()->GetTable<vesk::GDSNpcTalkConfig>(vesk::GameDataSlot::NpcTalkConfig);
    ASSERT_TRUE(talks != nullptr && talks->IsLoaded());
    ASSERT_GT(talks->m_infos.GetCount(), 0u);
    vesk::ReleaseNpcStateLists(data->npcLists);
    data->playRun = vesk::PlayRunState{};

    vesk::MapJumpRequest request;
    vesk::ClearMapJumpRequest(&request);
    request.destinationMap = "sample_map"_h;
    request.hasPosition = 1;
    vesk::GetScnStateTrg().ResetSceneRequests();
    vesk::GetScnStateTrg().RequestMapJump(request, true);
    vesk::FieldStateContext context = vesk::CRpgStateMachine::MakeStepContext(field, nullptr, 0.0f);
    context.nextState = vesk::kFieldStatePreMapJump;
    field->GetMachine().Change(context);
    const std::vector<uint8_t> seen = RunFieldStates(*field);
    EXPECT_NE(std::find(seen.begin(), seen.end(), vesk::kFieldStateMapInit), seen.end());
    ASSERT_TRUE(data->npcLists.talks.IsCreated());
    for (uint32_t i = 0; i < talks->m_infos.GetCount(); ++i) {
        const uint32_t npc = talks->m_infos.At(static_cast<int32_t>(i))->infoId;
        EXPECT_NE(vesk::FindCurrentNpcTalk(data->npcLists, npc), nullptr) << npc;
    }
    vesk::GetScnStateTrg().ResetSceneRequests();
}

// A map jump made while the ride flag says the party is on the ship puts the ship's record at the
// arrival place and asks for the ship to be boarded again; the map's vehicle objects go with the
// map.
TEST_F(ProgramFrames, AMapJumpOnTheShipPutsTheShipAtTheArrivalAndSavesItsPlace) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::MapObjectTables* tables = world->GetMapObjects().GetTables();
    ASSERT_NE(tables, nullptr);
    vesk::MAP_OBJECT_DESC desc;
    desc.name = "frames_jump_hull";
    const uint32_t hull = world->GetMapObjects().CreateMapObject(desc);
    ASSERT_NE(hull, 0u);
    tables->ship.objectHandle = hull;
    const uint32_t rideFlag = "ship_airship_ride_flg"_h;
    vesk::SetGlobalByteFlag(&rideFlag, 1);
    ASSERT_EQ(vesk::GetGlobalByteFlag(&rideFlag), 1);

    vesk::MapJumpRequest request;
    vesk::ClearMapJumpRequest(&request);
    request.destinationMap = "sample_map"_h;
    request.hasPosition = 1;
    request.position[0] = 7.0f;
    request.position[1] = 0.0f;
    request.position[2] = 3.0f;
    request.yaw = 0.5f;
    vesk::GetScnStateTrg().ResetSceneRequests();
    vesk::GetScnStateTrg().RequestMapJump(request, true);
    vesk::FieldStateContext context = vesk::CRpgStateMachine::MakeStepContext(field, nullptr, 0.0f);
    context.nextState = vesk::kFieldStatePreMapJump;
    field->GetMachine().Change(context);
    RunFieldStates(*field);

    EXPECT_FLOAT_EQ(tables->ship.position.x, 7.0f);
    EXPECT_FLOAT_EQ(tables->ship.position.z, 3.0f);
    EXPECT_FLOAT_EQ(tables->ship.GetYaw(), 0.5f);
    EXPECT_EQ(world->GetShipRequest(), 1);
    EXPECT_EQ(world->GetMapObjects().FindMapObjectByHandle(hull), nullptr);

    vesk::SetGlobalByteFlag(&rideFlag, 0);
    world->SetShipRequest(0);
    tables->ship.ResetTransform();
    vesk::GetScnStateTrg().ResetSceneRequests();
}

// While the airship flies slowly over the field, the field's frames probe the spot ahead of it
// and the world takes the answer: the probe point follows the airship.
TEST_F(ProgramFrames, TheFieldsFramesHandTheLandingProbeToTheWorld) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(varo::GetCamera(0), nullptr);
    vesk::MapObjectTables* tables = world->GetMapObjects().GetTables();
    ASSERT_NE(tables, nullptr);
    vesk::AirShipInfo& airship = tables->airShip;
    const vesk::AirShipInfo kept = airship;
    airship.present = 1;
    airship.state = 2;  // slow flight: the landing is tested
    airship.position = TVector3(100.0f, 40.0f, -20.0f);
    airship.rotation.y = 0.0f;
    Frames(1);
    const vesk::CGameSystemGlobalParam& param = vesk::GetGameSystemGlobalParam();
    const vesk::WORLD_SCENE_STATE& bytes = world->GetSceneState();
    EXPECT_FLOAT_EQ(bytes.landingProbePoint[0], 100.0f);
    EXPECT_FLOAT_EQ(bytes.landingProbePoint[1], 40.0f + param.airShipEffectOfsY);
    EXPECT_FLOAT_EQ(bytes.landingProbePoint[2], -20.0f + param.airShipEffectOfsXZ);
    EXPECT_EQ(bytes.landable, 0) << "nothing to land on out there";
    airship = kept;
    world->GetSceneState().landable = 0;
    Frames(1);
}

// A map jump gives the info window's minimap the destination: the map is taken, its picture
// asked for (the sample map has none), and the jump goes on once nothing is being read.
TEST_F(ProgramFrames, AMapJumpGivesTheMinimapItsMap) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::MinimapMarkTable* minimap = vesk::GetFieldMinimap();
    ASSERT_NE(minimap, nullptr) << "the info window is open in the field";
    minimap->mapId = 0;
    vesk::MapJumpRequest request;
    vesk::ClearMapJumpRequest(&request);
    request.destinationMap = "sample_map"_h;
    request.hasPosition = 1;
    vesk::GetScnStateTrg().ResetSceneRequests();
    vesk::GetScnStateTrg().RequestMapJump(request, true);
    vesk::FieldStateContext context = vesk::CRpgStateMachine::MakeStepContext(field, nullptr, 0.0f);
    context.nextState = vesk::kFieldStatePreMapJump;
    field->GetMachine().Change(context);
    const std::vector<uint8_t> seen = RunFieldStates(*field);
    EXPECT_NE(std::find(seen.begin(), seen.end(), vesk::kFieldStateMapInit), seen.end());
    EXPECT_EQ(minimap->mapId, static_cast<uint32_t>("sample_map"_h));
    EXPECT_FALSE(vesk::IsMinimapBusy());
    EXPECT_NE(vesk::GetMinimapState(), vesk::kMinimapLoading);
    vesk::GetScnStateTrg().ResetSceneRequests();
}

// A field that starts again finds no announcement left from its last visit: the scene's readiness
// empties the announce log and forgets its pending entry before the field's frames show it.
TEST_F(ProgramFrames, AFieldStartsWithAnEmptyAnnounceLog) {
    LeaveField();
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    const uint32_t args[4] = {"sysmes_announce_log_ktech_complete"_h, 0, 0, 0};
    ASSERT_NE(vesk::PushWorldInfoMessage(*world, 0, args, 0), 0u);  // a text message
    ASSERT_NE(vesk::GetWaitingInfoMessageCount(world->GetInfoQueue(vesk::kInfoQueueAnnounceLog)), 0u);
    world->SetPendingAnnounce(0x1234);  // an entry of the emptied log is forgotten with it
    ASSERT_NE(EnterField(), nullptr);
    EXPECT_EQ(vesk::GetWaitingInfoMessageCount(world->GetInfoQueue(vesk::kInfoQueueAnnounceLog)), 0u);
    EXPECT_EQ(world->GetPendingAnnounce(), 0u);
}

// A piece of the field's map whose instance placement was marked changed writes it again with
// the field's next frame: the frame's effect update reaches the pieces' annotation roots through
// the arrangement and its blocks.
TEST_F(ProgramFrames, AMapPiecesChangedPlacementIsWrittenAgainInTheFieldsNextFrame) {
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
TEST_F(ProgramFrames, ACompassGuidesParticlesFadeInWithTheSquareOfItsAlpha) {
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
    vesk::FieldStateContext context = vesk::CRpgStateMachine::MakeStepContext(field, nullptr, 0.0f);
    context.nextState = vesk::kFieldStateMoveMain;
    field->GetMachine().Change(context);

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
    for (int i = 0; i < 30 && effect->GetParticleAlpha() < 0.0f; ++i) Frames(1);
    const float alpha = effect->GetAlpha();
    EXPECT_GT(alpha, 0.0f);  // a long frame may reach the end of the fade at once
    EXPECT_FLOAT_EQ(effect->GetParticleAlpha(), alpha * alpha);

    floor->baseGuide = vesk::GuideEffectSlot{};
    CObject::Delete(node);
    vesk::InitRandomDungeonManager();
    SettleField(*field);
}

}  // namespace
}  // namespace varo

namespace varo {
namespace {

// The program's dungeon init state, on leaving for the floor, lays the floor happening's Funya
// buff on the squads: the world keeps the buff and the funya manager takes it as its map
// passive set.
TEST_F(ProgramFrames, TheDungeonInitStateLaysTheHappeningsFunyaBuffOnTheSquads) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CFunyaManager* funya = vesk::GetFunyaManager();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(funya, nullptr);
    auto* env = vesk::GetGameDataRoot()->GetTable<vesk::GDSRandomDungeonEnvConfig>(
        vesk::GameDataSlot::RandomDungeonEnvConfig);
    ASSERT_FALSE(env->IsLoaded());  // the sample data has no dungeon tables
    const vesk::RandomDungeonTopicSlot savedSlot = env->m_topicSlots[3];
    env->m_topicSlots[3].hashes[3] = "rd_buff"_h;
    env->MarkLoaded(nullptr, 0);
    const float entry[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    ASSERT_TRUE(vesk::EnterRandomDungeon("sample_map"_h, entry));
    vesk::GetRandomDungeonState().dungeonId = "rd_sample"_h;
    vesk::GetRandomDungeonFloor()->happening = 3;

    vesk::FieldStateContext context = vesk::CRpgStateMachine::MakeStepContext(field, nullptr, 0.0f);
    context.nextState = vesk::kFieldStateRandomDungeonInit;
    field->GetMachine().Change(context);
    const std::vector<uint8_t> states = RunFieldStates(*field);
    EXPECT_EQ(states.front(), vesk::kFieldStateRandomDungeonInit);
    EXPECT_NE(states.back(), vesk::kFieldStateRandomDungeonInit);
    EXPECT_EQ(world->GetFunyaBuff(), static_cast<uint32_t>("rd_buff"_h));
    EXPECT_EQ(funya->GetMapPassiveSetId(), static_cast<uint32_t>("rd_buff"_h));

    vesk::InitRandomDungeonManager();
    world->SetFunyaBuff(0);
    vesk::ApplyFunyaBuffs();
    EXPECT_EQ(funya->GetMapPassiveSetId(), 0u);
    env->m_topicSlots[3] = savedSlot;
    env->ClearLoaded();
    vesk::CloseMenuScreen(vesk::kRandomDungeonMenuName);
    vesk::GetScnStateTrg().ResetSceneRequests();
    SettleField(*field);
}

// A dungeon script opens a treasure box in the program's field: the box's item is granted and
// told, the box is opened and counted, and a locked box stays closed.
TEST_F(ProgramFrames, ADungeonScriptOpensATreasureBoxAndALockedOneStaysClosed) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    auto* config = vesk::GetGameDataRoot()->GetTable<vesk::GDSOneplaceConfig>(vesk::GameDataSlot::OneplaceConfig);
    ASSERT_TRUE(config->IsLoaded());
    ASSERT_GT(config->m_boxes.GetCount(), 0u);
    const uint32_t boxId = config->m_boxes.Data()[0].id;
    vesk::TBoxTable& boxes = world->GetMapObjects().GetTables()->tboxes;
    const auto savedBoxes = std::make_unique<vesk::TBoxTable>(boxes);
    // The box the map placed under that id, else a free record.
    vesk::TBoxInfo* placed = vesk::FindTBox(boxId);
    vesk::TBoxInfo& box = placed != nullptr ? *placed : boxes.At(boxes.count < 1020 ? boxes.count : 1000);
    box = vesk::TBoxInfo{};
    box.id = boxId;
    box.boxType = 2;
    vesk::CGDDPlayData& play = vesk::GetGameDataContainer()->playData;
    const uint16_t openedBefore = play.m_Permanent.m_GetTBox;

    lua_State* L = luaL_newstate();
    ASSERT_NE(L, nullptr);
    vesk::funcLuaCommand(L);
    auto open = [&](bool taken) {
        const std::string code = "return funcLuaCommand(" + std::to_string(CalcNameHash("CMND_RD_OPEN_TBOX")) + ", " +
                                 std::to_string(boxId) + (taken ? ", true)" : ")");
        EXPECT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
        EXPECT_TRUE(lua_toboolean(L, -1));
        lua_settop(L, 0);
    };
    open(false);
    Frames(2);
    EXPECT_EQ(box.opened, 0);  // locked
    box.boxType = 1;
    open(true);  // the contents were taken by the box's own script
    Frames(2);
    EXPECT_EQ(box.opened, 1);
    EXPECT_EQ(play.m_Permanent.m_GetTBox, std::min<uint16_t>(openedBefore + 1, 9999));
    lua_close(L);

    boxes = *savedBoxes;
    play.m_Permanent.m_GetTBox = openedBefore;
}

}  // namespace
}  // namespace varo

namespace varo {
namespace {

// The program's main sequence command table carries the random dungeon's commands: a sequence's
// momodama and danger commands, found by their numbers, act on the floor the program holds.
TEST_F(ProgramFrames, TheMainSequenceTableRunsTheDungeonsMomodamaAndDangerCommands) {
    ASSERT_NE(EnterField(), nullptr);
    const float entry[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    ASSERT_TRUE(vesk::EnterRandomDungeon("sample_map"_h, entry));
    vesk::RandomDungeonFloor* floor = vesk::GetRandomDungeonFloor();
    ASSERT_NE(floor, nullptr);
    auto run = [&](int32_t id, int32_t argument) {
        const SequenceCommandFn command =
            vesk::FindSeqCommand(id, vesk::GetMainSeqCommandEntries(), vesk::kMainSeqCommandCount, nullptr);
        EXPECT_NE(command, nullptr) << id;
        ExprContext frame{};
        ExprValue arg{};
        arg.SetInt(argument);
        ExprValue result{};
        EXPECT_EQ(command != nullptr ? command(&result, frame, &arg, 1) : 0, vesk::seq_cmd::kSeqCommandDone) << id;
        return result.ToFloat();
    };
    run(10484, 5000);
    EXPECT_EQ(floor->momodama, 999);
    run(10486, 120);
    EXPECT_FLOAT_EQ(floor->dangerGauge, 100.0f);
    run(10485, 3);
    EXPECT_EQ(floor->dangerLevel, 3);
    EXPECT_FLOAT_EQ(run(10490, 0), 1.0f);
    Frames(2);
    vesk::InitRandomDungeonManager();
}

// The program's field, once ready, has opened its start menus and hands the collision overrides
// a completion that marks the controlled member's collision ready; hiding it behind a scene
// takes away its draw groups, its character-display bits and its drawn byte, and showing it gives
// every one back with the steps' phases as they were registered.
TEST_F(ProgramFrames, TheReadyFieldHandsOverItsLeadersCollisionAndHidingSwitchesItsDrawBytes) {
    LeaveField();  // a field of its own, led by the program's own leader
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    EXPECT_TRUE(vesk::IsMenuScreenOpen("cursor_menu"_h));
    EXPECT_TRUE(vesk::IsMenuScreenOpen("rpg_info_window"_h));  // created at start by its table row
    auto applied = vesk::GetMapInstanceOverrides().GetAppliedCallback();
    ASSERT_NE(applied, nullptr);
    vesk::MapObject* leader = vesk::FindControlledMember(*world);
    ASSERT_NE(leader, nullptr);
    leader->charaSize.valid = 1;
    leader->contacts.ready[0] = 0;
    leader->contacts.ready[1] = 0;
    applied();
    EXPECT_EQ(leader->contacts.ready[0], 1);
    EXPECT_EQ(leader->contacts.ready[1], 0);

    CRenderPipeline* pipeline = vesk::FindMainComponent()->m_pPipeline;
    ASSERT_NE(pipeline, nullptr);
    EXPECT_EQ(pipeline->m_mapReady, 1);  // the map jump that brought the field in left it set
    vesk::CModelController& models = world->GetModelController();
    field->SetHidden(true);
    EXPECT_EQ(pipeline->m_fieldDrawn, 0);
    EXPECT_FALSE(models.IsDrawGroupShown(1));
    EXPECT_FALSE(models.IsDrawGroupShown(4));
    EXPECT_EQ(world->CharaDisplayFlags() & 3, 0);
    Frames(2);
    field->SetHidden(false);
    EXPECT_EQ(pipeline->m_fieldDrawn, 1);
    EXPECT_TRUE(models.IsDrawGroupShown(1));
    EXPECT_TRUE(models.IsDrawGroupShown(4));
    EXPECT_EQ(world->CharaDisplayFlags() & 3, 3);
    for (uint32_t i = 0; i < vesk::kFieldStepCount; ++i)
        EXPECT_EQ(field->GetSteps()[i].GetPhaseMask(), field->GetSteps()[i].GetRegisteredPhaseMask()) << i;
    Frames(2);
    // The light step puts the pipeline's light probe where the player stands.
    const vesk::MapObject* player = world->GetMapObjects().FindMapObjectByHandle(world->GetPlayerHandle());
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(pipeline->m_lightProbePosition.x, player->position.x);
    EXPECT_EQ(pipeline->m_lightProbePosition.z, player->position.z);
}

// The field's end over the program's frames: its message slots are empty, what it wrote into the
// battle manager is forgotten and the pipeline's field bytes are back with both restart bytes set.
TEST_F(ProgramFrames, TheFieldsEndClearsItsMessageSlotsBattleStateAndPipelineBytes) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(battle, nullptr);
    CRenderPipeline* pipeline = vesk::FindMainComponent()->m_pPipeline;
    ASSERT_NE(pipeline, nullptr);
    world->SetMessageSlot(3, 11);
    battle->fieldWord = 5;
    battle->cmdHold[0] = 0;
    battle->mapChange[0] = 1;
    pipeline->m_fieldFade[0] = 1;
    pipeline->m_restart[0] = pipeline->m_restart[1] = 0;
    vesk::GetFieldLightGlobals().flags.lightsDirty = 1;
    vesk::GetFieldLightGlobals().tables[2][3] = 9;
    LeaveField();
    ASSERT_EQ(vesk::FindScene("SceneRpg"_h), nullptr);
    EXPECT_EQ(world->GetMessageSlot(3), 0u);
    EXPECT_EQ(battle->fieldWord, 0u);
    EXPECT_EQ(battle->cmdHold[0], 1);
    EXPECT_EQ(battle->mapChange[0], 0);
    EXPECT_EQ(pipeline->m_fieldFade[0], 0);
    EXPECT_EQ(pipeline->m_restart[0], 1);
    EXPECT_EQ(pipeline->m_restart[1], 1);
    EXPECT_EQ(vesk::GetFieldLightGlobals().flags.lightsDirty, 0);
    EXPECT_EQ(vesk::GetFieldLightGlobals().tables[2][3], 0u);
}

// A battle area's footings go with its battle: leaving the area over the field's frames deletes
// every footing the battle manager holds, with its effect object.
TEST_F(ProgramFrames, LeavingABattleAreaInTheFieldsFramesDeletesItsFootings) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::EnemyGenerateManager* generator = vesk::GetEnemyGenerateManager();
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(generator, nullptr);
    ASSERT_NE(battle, nullptr);
    const uint32_t leader = MakeLeader(*world, TVector3(0.0f, 0.0f, 0.0f));
    ASSERT_NE(leader, 0u);
    vesk::GENERATE_GROUP_INFO* fight = generator->AddGenerateGroup("footing_fight"_h, vesk::kGenerateGroupField);
    ASSERT_NE(fight, nullptr);
    fight->alive = 1;
    fight->quota = 1;
    ASSERT_TRUE(generator->SetGroupActive("footing_fight"_h, true));
    const auto inArea = [] { return vesk::GetGameDataContainer()->partyStatus.work.battle.encounterId != 0; };
    for (int i = 0; i < 4 && !inArea(); ++i) Frames(1);
    ASSERT_TRUE(inArea());
    CObject* effect = CreateObjectInArea<CObject>(7, "footing_effect", nullptr, 0);
    ASSERT_NE(effect, nullptr);
    vesk::CFootingManager::SETTING_FOOTING_INFO footing;
    footing.nameHash = HashName("area_rock");
    footing.objectHandle = effect->GetSearchHandle();
    ASSERT_NE(battle->GetFootingManager().GetFootings().CopyInsert(footing), nullptr);
    battle->GetFootingManager().level = 1;

    ASSERT_TRUE(generator->SetGroupActive("footing_fight"_h, false));
    for (int i = 0; i < 4 && inArea(); ++i) Frames(1);
    EXPECT_FALSE(inArea());
    EXPECT_EQ(battle->GetFootingManager().GetFootings().GetCount(), 0u);
    EXPECT_EQ(battle->GetFootingManager().level, 0);
    EXPECT_EQ(FindObjectBySearchHandle(footing.objectHandle), nullptr);  // deleted with the frames
    generator->FreeGenerateGroup("footing_fight"_h);
    DropLeader(*world, leader);
    for (int i = 0; i < 600 && vesk::IsMenuScreenOpen("caption_menu"_h); ++i) Frames(1);
}

// The path searches are stepped by the field's own step: a queued search waits while the field
// is hidden behind another scene (its step is off) and is taken once the field shows again.
TEST_F(ProgramFrames, PathSearchesAreSteppedByTheFieldsStepOnly) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::NaviPathSearchQueue& queue = vesk::GetNaviMeshManager().GetQueue();
    ASSERT_TRUE(queue.IsCreated());
    const uint32_t handle = queue.Request();
    ASSERT_NE(handle, 0u);
    auto* request = queue.Find(handle);
    ASSERT_NE(request, nullptr);
    field->SetHidden(true);
    vesk::NaviPathSearchQueue::Queue(*request);
    Frames(3);
    EXPECT_EQ(request->state.load(), vesk::kNaviRequestQueued);
    field->SetHidden(false);
    for (int i = 0; i < 10 && request->state.load() != vesk::kNaviRequestFinished; ++i) Frames(1);
    EXPECT_EQ(request->state.load(), vesk::kNaviRequestFinished);  // no start node: finished at once
    EXPECT_TRUE(queue.Release(handle));
}

// The program's chase camera while the party flies: the airship scene hands it back with the
// pitch of the world's camera record (here a script's override), then the flight lands and the
// field resumes free movement.
TEST_F(ProgramFrames, TheAirshipHandsTheChaseCameraBackWithTheWorldsCameraPitch) {
    LeaveField();
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CCameraCtrlChase* chase = vesk::FindChaseCamera();
    ASSERT_NE(chase, nullptr);
    vesk::FieldStateContext context = vesk::CRpgStateMachine::MakeStepContext(field, nullptr, 0.0f);
    context.nextState = vesk::kFieldStateAirShip;
    field->GetMachine().Change(context);
    for (int i = 0; i < 10 && vesk::FindScene("CSceneAirShip"_h) == nullptr; ++i) Frames(1);
    auto* airship = static_cast<vesk::CSceneAirShip*>(vesk::FindScene("CSceneAirShip"_h));
    ASSERT_NE(airship, nullptr);
    Frames(5);
    vesk::WORLD_CAMERA_VALUES& values = world->GetCameraValues();
    values.override.angles[0] = 12.0f;
    values.override.angles[1] = -20.0f;
    values.override.angles[2] = 40.0f;
    values.overrideSet = 1;
    airship->RestoreChaseCamera();
    EXPECT_NEAR(chase->GetRotBaseX(), 12.0f * 0.017453292f, 1e-6f);
    EXPECT_NEAR(chase->GetRotMinX(), -20.0f * 0.017453292f, 1e-6f);
    EXPECT_NEAR(chase->GetRotMaxX(), 40.0f * 0.017453292f, 1e-6f);
    EXPECT_EQ(chase->GetInterpRate(), chase->GetInterpRateBase());
    world->SetAirshipRequest(2);
    for (int i = 0; i < 60 && field->GetMachine().GetCurrentNumber() != vesk::kFieldStateMoveMain; ++i) Frames(1);
    EXPECT_EQ(field->GetMachine().GetCurrentNumber(), vesk::kFieldStateMoveMain);
    Frames(2);
    EXPECT_EQ(vesk::FindScene("CSceneAirShip"_h), nullptr);
    vesk::GetScnStateTrg().ResetSceneRequests();
    SettleField(*field);
}

// The program's start-up installs the map refresh services: the function-point refresh of a
// script reaches the field world's effect points, collision points and trigger areas.
TEST_F(ProgramFrames, TheMapRefreshCommandsReachTheFieldsEffectPoints) {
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

// The game over over the program's field: once the darkened picture is captured the caption
// opens, the field goes behind it (hidden, its effects of tag 1 stopped where they stand) and the
// title choice replaces the scenes.
TEST_F(ProgramFrames, TheGameOverHidesTheFieldWithItsEffectsAndItsTitleChoiceEndsIt) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    CObject* scene = GetCurrentObject();
    ASSERT_NE(scene, nullptr);
    CObject* effect = CreateObjectInArea<CObject>(23, "game_over_probe", nullptr, 0);
    ASSERT_NE(effect, nullptr);
    effect->SetTag(1);
    CObject* other = CreateObjectInArea<CObject>(23, "game_over_keeper", nullptr, 0);
    ASSERT_NE(other, nullptr);
    other->SetTag(8);
    ASSERT_EQ(scene->FindChild(CalcNameHash("game_over_probe")), effect);
    vesk::GetScnStateTrg().RequestGameOver(0);
    vesk::FieldStateContext context = vesk::CRpgStateMachine::MakeStepContext(field, nullptr, 0.0f);
    context.nextState = vesk::kFieldStateGameOver;
    field->GetMachine().Change(context);
    auto step = [&] {
        const auto* state = dynamic_cast<const vesk::GameOverState*>(field->GetMachine().GetState());
        return state != nullptr ? state->GetSequence().GetStep() : uint8_t{255};
    };
    for (int i = 0; i < 900 && step() != 3; ++i) Frames(1);
    ASSERT_EQ(step(), 3);
    Frames(1);
    EXPECT_EQ(scene->FindChild(CalcNameHash("game_over_probe")), effect);
    EXPECT_FALSE(effect->HasFlag(kObjectEnabled));
    EXPECT_EQ(scene->FindChild(CalcNameHash("game_over_keeper")), other);
    EXPECT_TRUE(other->HasFlag(kObjectEnabled));
    EXPECT_TRUE(vesk::IsMenuLayerShown("gameover_menu"_h, "gameover_menu_cap"_h));
    effect->RequestDelete();
    other->RequestDelete();
    ASSERT_TRUE(vesk::PropertyValues::Put("GameOverExecuteType"_h, 0, ParamValue::Int(vesk::kGameOverTitle)));
    Frames(2);
    vesk::SetMenuLayerOpen("gameover_menu"_h, "gameover_menu_cap"_h, 0, false);
    for (int i = 0; i < 900 && vesk::FindScene("SceneTitle"_h) == nullptr; ++i) Frames(1);
    EXPECT_NE(vesk::FindScene("SceneTitle"_h), nullptr);
    LeaveField();
}

// On the program's field map a map-light entry finds the light data of its record through the
// map's light list and the light manager.
TEST_F(ProgramFrames, AMapLightAnimationFindsItsLightOnTheFieldMap) {
    ASSERT_NE(EnterField(), nullptr);
    const uint32_t count = vesk::GetMapLightCount();
    ASSERT_GT(count, 0u);
    vesk::LightAnimeList* lights = vesk::GetLightAnimeList();
    ASSERT_NE(lights, nullptr);
    vesk::LightAnimeCtrl ctrl;
    ctrl.Init();
    // Key 0 is record 1 with several records, else record 0.
    const uint32_t entry = lights->Add(&ctrl, 0, true);
    ASSERT_NE(entry, 0u);
    Frames(2);
    EXPECT_NE(lights->Get(entry)->target, nullptr) << count << " map lights";
    lights->Remove(entry);
}

// In the program the bone offset manager's phase-0x4 update is a job of its type on the job
// workers, and the frames run it.
TEST_F(ProgramFrames, TheBoneOffsetUpdateRunsAsATypeJob) {
    varo::CComponentType* type = vesk::GetBoneOffsetManagerType();
    EXPECT_TRUE(type->HasTypeJob());
    EXPECT_NE(type->GetJobPhaseMask() & varo::kPhase04, 0u);
    Frames(3);
    EXPECT_TRUE(varo::GetBoneOffsetManager().IsCreated());
}

// The airship's slow flight tells the chase camera at once what it follows (the controlled
// member), without waiting for the frame's camera step; a camera still holding a set it has not
// taken is left alone.
TEST_F(ProgramFrames, SlowFlightTellsTheChaseCameraAtOnceWhatItFollows) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CCameraCtrlChase* chase = vesk::FindChaseCamera();
    ASSERT_NE(chase, nullptr);
    const vesk::MapObject* member = vesk::FindControlledMember(*world);
    ASSERT_NE(member, nullptr);
    vesk::MapObjectTables* tables = world->GetMapObjects().GetTables();
    ASSERT_NE(tables, nullptr);
    const vesk::AirShipInfo keptAirship = tables->airShip;
    const vesk::WORLD_SCENE_STATE keptBytes = world->GetSceneState();
    tables->airShip.present = 1;
    tables->airShip.state = 1;  // aboard
    vesk::CHASE_FOLLOW_SET away;
    away.position = TVector4(999.0f, 0.0f, 999.0f, 1.0f);
    chase->ApplyFollowSet(away);
    ASSERT_TRUE(vesk::SetAirshipSlowFlight(*world, true));
    EXPECT_FLOAT_EQ(chase->GetFollowedPosition().x, member->position.x);
    EXPECT_FLOAT_EQ(chase->GetFollowedPosition().z, member->position.z);
    EXPECT_FLOAT_EQ(chase->GetFollowedYaw(), member->GetYaw());

    chase->ApplyFollowSet(away);
    chase->RaiseApplyCounter();
    EXPECT_FALSE(vesk::RefreshCameraFollow(*world));
    EXPECT_FLOAT_EQ(chase->GetFollowedPosition().x, 999.0f);
    tables->airShip = keptAirship;
    world->GetSceneState() = keptBytes;
    chase->ApplyFollowSet(away);  // the frames' camera step follows the member again
    Frames(2);
}

// Records the effect controller's tag deletions and hands every call to the running controller.
class TagDeleteRecorder final : public IEffectController {
public:
    explicit TagDeleteRecorder(IEffectController* real) : m_real(real) {}
    void Clear() override { m_real->Clear(); }
    void UpdateResources(float t) override { m_real->UpdateResources(t); }
    void Update(float t) override { m_real->Update(t); }
    void PostUpdate() override { m_real->PostUpdate(); }
    void PreDraw() override { m_real->PreDraw(); }
    CResEffectBase* PreBuild(const EFFECT_PREBUILD_KEY& key) override { return m_real->PreBuild(key); }
    CEffectObjComponent* CreateEffect(const EFFECT_PLAY_PARAM& request) override { return m_real->CreateEffect(request); }
    CResEffectBase* FindEffectResource(uint32_t id) override { return m_real->FindEffectResource(id); }
    CObject* GetEffectObject(uint32_t handle) override { return m_real->GetEffectObject(handle); }
    CEffectObjComponent* GetEffectComponent(uint32_t handle) override { return m_real->GetEffectComponent(handle); }
    bool PreBuildGroup(uint32_t group) override { return m_real->PreBuildGroup(group); }
    CResEffectBase* PreBuildById(uint32_t id) override { return m_real->PreBuildById(id); }
    void ReleaseEffectResource(uint32_t id) override { m_real->ReleaseEffectResource(id); }
    void ReleaseAllEffectResources() override { m_real->ReleaseAllEffectResources(); }
    void ReleaseEffectGroup(uint32_t group) override { m_real->ReleaseEffectGroup(group); }
    void SetFadeOut(uint32_t handle, float seconds) override { m_real->SetFadeOut(handle, seconds); }
    void SetFlagsByTag(uint32_t flags, bool set, uint32_t mask) override { m_real->SetFlagsByTag(flags, set, mask); }
    bool QueryLoadState(uint32_t kind, uint32_t id) override { return m_real->QueryLoadState(kind, id); }
    void DeleteByTag(uint32_t mask) override {
        masks.push_back(mask);
        m_real->DeleteByTag(mask);
    }
    void SendEventByTag(uint32_t mask, uint32_t event, void* argument, int32_t count) override {
        m_real->SendEventByTag(mask, event, argument, count);
    }
    std::vector<uint32_t> masks;

private:
    IEffectController* m_real;
};

// The field's end over the program's frames ends the field's effects (category 1) with it.
TEST_F(ProgramFrames, TheFieldsEndEndsTheFieldsEffects) {
    ASSERT_NE(EnterField(), nullptr);
    TagDeleteRecorder recorder(GetEffectController());
    {
        EffectControllerScope scope(&recorder);
        LeaveField();
    }
    ASSERT_EQ(vesk::FindScene("SceneRpg"_h), nullptr);
    EXPECT_NE(std::find(recorder.masks.begin(), recorder.masks.end(), 1u), recorder.masks.end());
}

// A script in the program's field asks for the villagers' talks again: every villager of the
// sample talk table has its current talk once the command has run.
TEST_F(ProgramFrames, AScriptsTalkUpdateRecomputesTheVillagersCurrentTalks) {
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

// An object the last frame's draw may still read (a render event walks the links of every drawn
// model's object and of the root) loses a link only once that draw has finished, whatever the link.
TEST_F(ProgramFrames, DestroyingAnyObjectLinkWaitsForTheDrawInFlight) {
    CObject* holder = CreateObjectInArea<CObject>(7, "link_fence_holder", nullptr, 0);
    ASSERT_NE(holder, nullptr);
    ASSERT_NE(CreateRegisteredObject(holder, 0, "gmdCLookAtComponent"_h), nullptr);
    Frames(2);
    CDeviceUnit* unit = GetDeviceUnitInstance();
    ASSERT_NE(unit, nullptr);
    ASSERT_TRUE(unit->IsFrameSubmitted());
    CObject::Delete(holder);
    EXPECT_FALSE(unit->IsFrameSubmitted());
    Frames(2);
}

// An army battle over the program's field: once the mission is set up the army's own player
// character leads field party slot 0 and is the object the field looks at; when the mission is
// over the field has its leader back in slot 0, looks at it again and resumes free movement.
TEST_F(ProgramFrames, TheArmysPlayerLeadsTheMissionAndTheFieldGetsItsLeaderBack) {
    LeaveField();
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CRpgStateMachine& machine = field->GetMachine();
    vesk::FieldStateContext context = vesk::CRpgStateMachine::MakeStepContext(field, nullptr, 0.0f);
    context.nextState = vesk::kFieldStateMoveMain;
    machine.Change(context);
    Frames(2);
    const uint32_t leader = world->GetPartyHandle(0);
    ASSERT_NE(world->GetMapObjects().FindMapObjectByHandle(leader), nullptr);
    ASSERT_EQ(world->GetPlayerHandle(), leader);
    vesk::MAP_OBJECT_DESC info;
    info.name = "frames_army_player";
    const uint32_t armyPlayer = world->GetMapObjects().CreateMapObject(info);
    ASSERT_NE(armyPlayer, 0u);

    context.nextState = vesk::kFieldStateArmyBattle;
    machine.Change(context);
    for (int i = 0; i < 30 && vesk::GetArmyBattleManager().m_pData == nullptr; ++i) ASSERT_TRUE(RunFrame(kFirstFrameTime));
    vesk::CArmyBattleData* data = vesk::GetArmyBattleManager().m_pData;
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->hudCreated, 0);  // still setting the mission up
    data->playerObjectHandle = armyPlayer;
    auto sceneState = [] {
        const auto* scene = static_cast<const vesk::CSceneArmyBattle*>(vesk::FindScene("SceneArmyBattle"_h));
        return scene != nullptr ? scene->m_machine.GetCurrentNumber() : uint8_t{0};
    };
    for (int i = 0; i < 60 && sceneState() != vesk::kArmySceneMain; ++i) Frames(1);
    ASSERT_EQ(sceneState(), vesk::kArmySceneMain);
    EXPECT_EQ(world->GetPartyHandle(0), armyPlayer);
    EXPECT_EQ(world->GetPlayerHandle(), armyPlayer);
    EXPECT_EQ(world->GetSceneState().savedPartySlot.objectHandle, leader);
    Frames(5);
    EXPECT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateArmyBattle);

    data->currentState = vesk::kArmyStateNone;  // the mission ends
    for (int i = 0; i < 600 && machine.GetCurrentNumber() != vesk::kFieldStateMoveMain; ++i) Frames(1);
    EXPECT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMoveMain);
    EXPECT_EQ(vesk::FindScene("SceneArmyBattle"_h), nullptr);
    EXPECT_EQ(vesk::GetArmyBattleManager().m_pData, nullptr);
    EXPECT_EQ(world->GetPartyHandle(0), leader);
    EXPECT_EQ(world->GetPlayerHandle(), leader);
    world->GetMapObjects().DeleteMapObject(armyPlayer);
    vesk::GetScnStateTrg().ResetSceneRequests();
    SettleField(*field);
}

// A battle over the program's field, held in its main state by an encounter whose quota is not
// met: while the battle's menus are locked the field control's menu keys ("I" the main menu,
// escape the system menu) file nothing; unlocked, "I" files the main menu and the battle waits
// in its menu state with its battle time standing still; once the quota is met the victory ends
// the battle and the field resumes free movement.
TEST_F(ProgramFrames, TheBattlesMenuKeysFileNothingWhileItsMenusAreLocked) {
    LeaveField();
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    vesk::CRpgStateMachine& machine = field->GetMachine();
    vesk::CScnStateTrg& trigger = vesk::GetScnStateTrg();
    vesk::FieldStateContext context = vesk::CRpgStateMachine::MakeStepContext(field, nullptr, 0.0f);
    context.nextState = vesk::kFieldStateMoveMain;
    machine.Change(context);
    Frames(2);
    vesk::EnemyGenerateManager& enemies = vesk::GetEnemyGenerateManagerInstance();
    constexpr uint32_t kEncounter = 0x5EC7;
    const float centre[3] = {};
    ASSERT_TRUE(enemies.PlaceEncounter(kEncounter, 0.0f, centre));
    enemies.FindEncounter(kEncounter)->quota = 1;
    data->partyStatus.work.battle.encounterId = kEncounter;
    context.nextState = vesk::kFieldStateBattle;
    machine.Change(context);
    auto battleState = [] {
        const auto* battle = static_cast<const vesk::CSceneBattle*>(vesk::FindScene("SceneBattle"_h));
        return battle != nullptr ? battle->m_machine.GetCurrentNumber() : uint8_t{0};
    };
    for (int i = 0; i < 600 && battleState() != vesk::kBattleMain; ++i) Frames(1);
    ASSERT_EQ(battleState(), vesk::kBattleMain);
    auto* battle = static_cast<vesk::CSceneBattle*>(vesk::FindScene("SceneBattle"_h));
    auto press = [](uint32_t key) {
        plat::input::SetKeyDown(key, true);
        Frames(1);
        plat::input::SetKeyDown(key, false);
        Frames(1);
    };
    battle->m_itemMenuLocked = 1;
    for (const uint32_t key : {0x49u, 0x1Bu}) {
        press(key);
        EXPECT_NE(trigger.m_menu.state, vesk::kRequestWaiting) << key;
        EXPECT_EQ(battleState(), vesk::kBattleMain) << key;
    }
    const float running = data->playData.m_Permanent.m_BattleTime;
    Frames(2);
    EXPECT_GT(data->playData.m_Permanent.m_BattleTime, running);  // the main state runs the battle

    battle->m_itemMenuLocked = 0;
    press(0x49);
    EXPECT_EQ(trigger.m_menu.words[0], static_cast<uint32_t>("main_menu"_h));
    EXPECT_EQ(battleState(), vesk::kBattleMenu);
    const float inMenu = data->playData.m_Permanent.m_BattleTime;
    Frames(5);
    EXPECT_FLOAT_EQ(data->playData.m_Permanent.m_BattleTime, inMenu);
    vesk::CloseMenuScreen("main_menu"_h);
    for (int i = 0; i < 120 && battleState() != vesk::kBattleMain; ++i) Frames(1);
    EXPECT_EQ(battleState(), vesk::kBattleMain);

    enemies.FindEncounter(kEncounter)->quota = 0;  // met: the victory
    for (int i = 0; i < 2400 && machine.GetCurrentNumber() != vesk::kFieldStateMoveMain; ++i) Frames(1);
    EXPECT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMoveMain);
    EXPECT_EQ(vesk::FindScene("SceneBattle"_h), nullptr);
    EXPECT_EQ(data->partyStatus.work.battle.encounterId, 0u);
    trigger.ResetSceneRequests();
    SettleField(*field);
}

// A battle lost over the program's field: the game-over request takes the battle into its game
// over, which stops the music and plays "bg2008" (unless an event music was set meanwhile),
// darkens the captured picture, opens the game-over caption over the battle, and at the title
// choice replaces the scenes with the title.
TEST_F(ProgramFrames, ALostBattlesGameOverPlaysItsMusicUnlessAnEventMusicIsSetAndEndsAtTheTitle) {
    constexpr uint32_t kEncounter = 0x5EC8;
    for (const bool eventMusic : {false, true}) {
        LeaveField();
        vesk::CSceneRpg* field = EnterField();
        ASSERT_NE(field, nullptr);
        vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
        vesk::CRpgStateMachine& machine = field->GetMachine();
        vesk::FieldStateContext context = vesk::CRpgStateMachine::MakeStepContext(field, nullptr, 0.0f);
        context.nextState = vesk::kFieldStateMoveMain;
        machine.Change(context);
        Frames(2);
        vesk::EnemyGenerateManager& enemies = vesk::GetEnemyGenerateManagerInstance();
        const float centre[3] = {};
        ASSERT_TRUE(enemies.PlaceEncounter(kEncounter, 0.0f, centre));
        enemies.FindEncounter(kEncounter)->quota = 1;  // the battle is not won by itself
        data->partyStatus.work.battle.encounterId = kEncounter;
        context.nextState = vesk::kFieldStateBattle;
        machine.Change(context);
        auto battleState = [] {
            const auto* battle = static_cast<const vesk::CSceneBattle*>(vesk::FindScene("SceneBattle"_h));
            return battle != nullptr ? battle->m_machine.GetCurrentNumber() : uint8_t{0};
        };
        for (int i = 0; i < 600 && battleState() != vesk::kBattleMain; ++i) Frames(1);
        ASSERT_EQ(battleState(), vesk::kBattleMain) << eventMusic;
        ASSERT_TRUE(vesk::GetScnStateTrg().RequestGameOver(0));
        for (int i = 0; i < 10 && battleState() != vesk::kBattleGameOver; ++i) Frames(1);
        ASSERT_EQ(battleState(), vesk::kBattleGameOver) << eventMusic;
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
        EXPECT_TRUE(vesk::IsMenuLayerShown("gameover_menu"_h, "gameover_menu_cap"_h));
        ASSERT_TRUE(vesk::PropertyValues::Put("GameOverExecuteType"_h, 0, ParamValue::Int(vesk::kGameOverTitle)));
        Frames(2);
        vesk::SetMenuLayerOpen("gameover_menu"_h, "gameover_menu_cap"_h, 0, false);
        for (int i = 0; i < 900 && vesk::FindScene("SceneTitle"_h) == nullptr; ++i) Frames(1);
        EXPECT_NE(vesk::FindScene("SceneTitle"_h), nullptr) << eventMusic;
        data->playRun.eventMusic = 0;
        data->partyStatus.work.battle.encounterId = 0;
        enemies.ReleaseEncounter(kEncounter);
        LeaveField();
    }
}

// The program's start-up makes every world service of the creation list whose owner registers it
// (all but the message text tag data, 17, and the map structure data, 33, which no owner holds).
TEST_F(ProgramFrames, TheStartUpMakesEveryRegisteredWorldService) {
    for (uint16_t n = 1; n <= vesk::kGameSystemCount; ++n) {
        if (n == 17 || n == 33) continue;
        EXPECT_TRUE(vesk::IsGameSystemCreated(n)) << n;
    }
    Frames(1);
    EXPECT_TRUE(vesk::IsGameSystemCreated(vesk::kGameSystemOrbMission));
}

// One looping light animation of 60 frames at 30 frames per second that writes nothing, so the
// map's lights stay as the sample data made them.
class FlightLightSource final : public vesk::ILightAnimeSource {
public:
    bool IsLoaded() const override { return true; }
    uint32_t GetAnimeCount() const override { return 1; }
    vesk::LIGHT_ANIME_CLIP GetClip(uint32_t) const override { return {0, 60, 30}; }
    const uint32_t* GetAnimeHashes() const override { return &m_hash; }
    uint32_t Evaluate(uint32_t, float, vesk::LIGHT_ANIME_VALUE*, uint32_t) const override { return 0; }

private:
    uint32_t m_hash = "flight_glow"_h;
};

// Airship flight keeps free movement's duties over the program's frames: the light animations
// step with its frames, and the menu key files the main menu at its top page over "main_bg" as
// free movement files it; the menu over the flight gives the field back to the flight, which
// lands into free movement.
TEST_F(ProgramFrames, AirshipFlightStepsTheLightAnimationsAndOpensTheMainMenuAtItsTopPage) {
    LeaveField();
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CRpgStateMachine& machine = field->GetMachine();
    vesk::CScnStateTrg& trigger = vesk::GetScnStateTrg();
    trigger.ResetSceneRequests();
    auto changeTo = [&](uint8_t state) {
        vesk::FieldStateContext context = vesk::CRpgStateMachine::MakeStepContext(field, nullptr, 0.0f);
        context.nextState = state;
        machine.Change(context);
    };
    auto hudReady = [&] {
        if (machine.GetCurrentNumber() != vesk::kFieldStateAirShip || machine.GetState() == nullptr) return false;
        return static_cast<const vesk::AirShipState*>(machine.GetState())->IsHudReady() != 0;
    };
    changeTo(vesk::kFieldStateMoveMain);
    Frames(2);
    world->SetAirshipRiding(true);
    changeTo(vesk::kFieldStateAirShip);
    for (int i = 0; i < 60 && !hudReady(); ++i) Frames(1);
    ASSERT_TRUE(hudReady());
    Frames(2);  // past the version trigger of an older save

    vesk::LightAnimeList* lights = vesk::GetLightAnimeList();
    ASSERT_NE(lights, nullptr);
    FlightLightSource source;
    vesk::LightAnimeCtrl glow;
    glow.Init();
    ASSERT_TRUE(glow.SetResource(&source));
    const uint32_t entry = lights->AddAllMapLights(&glow, 0x7E57);
    ASSERT_NE(entry, 0u);
    EXPECT_TRUE(lights->Play(entry, "flight_glow"_h));
    Frames(6);
    EXPECT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateAirShip);
    EXPECT_GT(glow.GetFrame(), 0.0f);
    lights->Remove(entry);

    plat::input::SetKeyDown(0x49, true);  // I: the main menu
    Frames(1);
    plat::input::SetKeyDown(0x49, false);
    for (int i = 0; i < 30 && machine.GetCurrentNumber() != vesk::kFieldStateMenu; ++i) Frames(1);
    ASSERT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMenu);
    const vesk::MenuRequest& request = trigger.m_menu;
    EXPECT_EQ(request.words[0], "main_menu"_h);
    EXPECT_EQ(request.words[1], "main_top"_h);
    EXPECT_EQ(request.words[2], "main_bg"_h);
    EXPECT_EQ(request.words[4], 1u);
    EXPECT_EQ(request.words[6], 1u);
    EXPECT_EQ(request.option, 1);
    vesk::CMainMenu* menu = nullptr;
    for (int i = 0; i < 120 && (menu == nullptr || !menu->IsCtrlTakingInput("main_cmd"_h)); ++i) {
        Frames(1);
        menu = vesk::FindMainMenu();
    }
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetCurrentGroupHash(), "main_top"_h);
    ASSERT_TRUE(vesk::GetMenuController()->QueueCommand(vesk::kMainMenuName, "main_cmd"_h, "CMD_BACK"_h));
    for (int i = 0; i < 180 && machine.GetCurrentNumber() == vesk::kFieldStateMenu; ++i) Frames(1);
    EXPECT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateAirShip);
    EXPECT_FALSE(vesk::IsMenuScreenOpen(vesk::kMainMenuName));

    world->SetAirshipRequest(2);
    for (int i = 0; i < 60 && machine.GetCurrentNumber() != vesk::kFieldStateMoveMain; ++i) Frames(1);
    EXPECT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMoveMain);
    EXPECT_FALSE(world->IsAirshipRiding());
    Frames(2);
    EXPECT_EQ(vesk::FindScene("CSceneAirShip"_h), nullptr);
    trigger.ResetSceneRequests();
    SettleField(*field);
}

// A save load chosen in the program's main menu for a slot that holds no save: once the menu
// scene has gone the field waits in the menu state while the load runs, its failure is told once
// on the general window ("systems_error_load_msg" under "systems_error_load_title", kind 14) and
// the field resumes free movement.
TEST_F(ProgramFrames, AMainMenuLoadOfAnEmptySlotIsToldOnceAndTheFieldResumes) {
    LeaveField();
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CRpgStateMachine& machine = field->GetMachine();
    vesk::CScnStateTrg& trigger = vesk::GetScnStateTrg();
    trigger.ResetSceneRequests();
    vesk::ClearPlayControllerError();
    vesk::FieldStateContext context = vesk::CRpgStateMachine::MakeStepContext(field, nullptr, 0.0f);
    context.nextState = vesk::kFieldStateMoveMain;
    machine.Change(context);
    Frames(3);
    plat::input::SetKeyDown(0x49, true);  // I: the main menu
    Frames(1);
    plat::input::SetKeyDown(0x49, false);
    vesk::CMainMenu* menu = nullptr;
    for (int i = 0; i < 120 && (menu == nullptr || !menu->IsCtrlTakingInput("main_cmd"_h)); ++i) {
        Frames(1);
        menu = vesk::FindMainMenu();
    }
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMenu);
    // The load screen's choice: user slot 31, which no case saves.
    ASSERT_TRUE(vesk::PropertyValues::Put("SaveLoadMenu_LoadSlot"_h, 0, ParamValue::Int(31)));
    ASSERT_TRUE(vesk::GetMenuController()->QueueCommand(vesk::kMainMenuName, "main_cmd"_h, "CMD_BACK"_h));
    vesk::InfoQueue& general = world->GetInfoQueue(vesk::kInfoQueueGeneralWindow);
    auto toldErrors = [&] {
        uint32_t told = 0;
        auto isLoadError = [](const vesk::INFO_QUEUE_ENTRY& e) {
            const auto* message = static_cast<const vesk::GENERAL_WIN_MESSAGE*>(e.data);
            return e.kind == 14 && message != nullptr && message->values[0] == "systems_error_load_msg"_h &&
                   message->values[1] == "systems_error_load_title"_h;
        };
        for (const vesk::INFO_QUEUE_ENTRY* e = general.pending; e != nullptr; e = e->next) told += isLoadError(*e) ? 1 : 0;
        if (general.shown.data != nullptr && isLoadError(general.shown)) ++told;
        return told;
    };
    bool waitedAfterTheMenu = false;
    for (int i = 0; i < 600 && machine.GetCurrentNumber() == vesk::kFieldStateMenu; ++i) {
        Frames(1);
        if (machine.GetCurrentNumber() == vesk::kFieldStateMenu && vesk::FindScene("SceneMenu"_h) == nullptr)
            waitedAfterTheMenu = true;
    }
    EXPECT_TRUE(waitedAfterTheMenu);
    EXPECT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMoveMain);
    EXPECT_EQ(vesk::PropertyValues::Get("SaveLoadMenu_LoadSlot"_h), nullptr);
    EXPECT_EQ(vesk::GetPlayController().error, 0);  // taken by the menu state
    EXPECT_EQ(toldErrors(), 1u);
    Frames(3);
    EXPECT_LE(toldErrors(), 1u);
    EXPECT_EQ(vesk::FindScene("SceneRpg"_h), field);
    vesk::ClearInfoQueue(general);
    trigger.ResetSceneRequests();
    SettleField(*field);
}

// The install wait over the program's field: entered from free movement it opens "install_menu"
// over the suspended field menus, asks the menu's layer script for "GetTrigger" until it answers
// a choice it knows, fades out and, going on, returns to free movement with the field's menus as
// they were and the screen faded back in.
TEST_F(ProgramFrames, TheInstallWaitOverTheFieldGoesBackToFreeMovementWithItsMenus) {
    LeaveField();
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CRpgStateMachine& machine = field->GetMachine();
    vesk::GetScnStateTrg().ResetSceneRequests();
    auto changeTo = [&](uint8_t state) {
        vesk::FieldStateContext context = vesk::CRpgStateMachine::MakeStepContext(field, nullptr, 0.0f);
        context.nextState = state;
        machine.Change(context);
    };
    changeTo(vesk::kFieldStateMoveMain);
    Frames(3);
    const uint32_t menus[3] = {"rpg_info_window"_h, "player_status_menu"_h, "announce_log"_h};
    auto suspendedMenus = [&] {
        std::array<uint8_t, 3> out{};
        for (int i = 0; i < 3; ++i) {
            if (const CMenuObject* menu = GetMenuObject(menus[i])) out[i] = menu->m_suspended;
        }
        return out;
    };
    const std::array<uint8_t, 3> before = suspendedMenus();

    // The menu's layer script: "GetTrigger" answers `trigger`.
    static constexpr const char kScript[] = "trigger = 0\nfunction GetTrigger() return trigger end\n";
    TResList<CResLua>* scripts = TResListRegistry<CResLua>::GetCurrentList();
    ASSERT_NE(scripts, nullptr);
    CResLua* chunk = scripts->AddWithKey(CalcNameHash("install_frames.lua"));
    ASSERT_NE(chunk, nullptr);
    const uint32_t size = static_cast<uint32_t>(sizeof kScript - 1);
    void* bytes = AllocateFromAllocator(size, vesk::CLuaMenuObject::kScriptResourceArea);
    ASSERT_NE(bytes, nullptr);
    std::memcpy(bytes, kScript, size);
    ASSERT_TRUE(chunk->SetData(vesk::CLuaMenuObject::kScriptResourceArea, bytes, size));
    chunk->SetLoadDone();

    changeTo(vesk::kFieldStateInstall);
    EXPECT_TRUE(vesk::IsMenuScreenOpen("install_menu"_h));
    vesk::CLuaMenuObject* screen = vesk::GetMenuController()->FindScreen("install_menu"_h);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->StartLayerScript("install_frames.lua", vesk::CLuaMenuObject::kScriptStateArea,
                                         vesk::CLuaMenuObject::kScriptResourceArea));
    EXPECT_TRUE(vesk::SetMenuLayerOpen("install_menu"_h, "install_menu"_h, 0, true));
    Frames(5);
    EXPECT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateInstall);  // no choice yet
    EXPECT_TRUE(screen->GetLayerScript().SetGlobal("trigger", vesk::CLuaMenuObject::Integer(1)));
    for (int i = 0; i < 120 && machine.GetCurrentNumber() == vesk::kFieldStateInstall; ++i) Frames(1);
    EXPECT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMoveMain);
    for (int i = 0; i < 60 && vesk::IsMenuScreenOpen("install_menu"_h); ++i) Frames(1);
    EXPECT_FALSE(vesk::IsMenuScreenOpen("install_menu"_h));
    for (int i = 0; i < 120 && !(vesk::IsScreenFadeDone() && !vesk::IsScreenFadedOut()); ++i) Frames(1);
    EXPECT_FALSE(vesk::IsScreenFadedOut());
    EXPECT_EQ(suspendedMenus(), before);
    EXPECT_EQ(vesk::FindScene("SceneRpg"_h), field);
    scripts->RemoveByHash(CalcNameHash("install_frames.lua"));
    vesk::GetScnStateTrg().ResetSceneRequests();
    SettleField(*field);
}

// A gimmick reference steps with the booted field's gimmicks: the leader it acts for is held by the
// "waterFlow" gimmick from its first step, which the NPC frame sees through the program's object
// registry, until its functions have run; attached to start in its action it lets go at once, and
// finalizing it gives the character back.
TEST_F(ProgramFrames, AGimmickReferenceHoldsTheLeaderThroughTheFieldsGimmickStep) {
    LeaveField();
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CCharaNpcController* npcs = vesk::GetNpcController();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(npcs, nullptr);
    vesk::MapObject* leader = vesk::FindControlledMember(*world);
    ASSERT_NE(leader, nullptr);
    vesk::ReleaseMapObjectGimmick(*leader);
    constexpr uint32_t kRaft = "frames_water_raft_gimmick"_h;
    ASSERT_NE(vesk::AddMapGimmick(kRaft, 0, "waterFlow"), 0u);
    CObject* rider = CreateObjectInArea<CObject>(19, "frames_water_rider", nullptr, 0);
    ASSERT_NE(rider, nullptr);
    vesk::MapGimmickManager& manager = vesk::GetMapGimmickManager();
    vesk::AttachMapGimmickRefById(manager, leader->handle, rider, kRaft, false);
    vesk::CMapGimmickRef* ref = vesk::FindMapGimmickRef(rider);
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(ref->m_executing, 1);
    EXPECT_EQ(leader->gimmickHeld, 0);  // the attachment alone binds nothing
    Frames(1);
    EXPECT_EQ(leader->gimmickHeld, 1);
    EXPECT_EQ(leader->gimmickNameHash, "frames_water_rider"_h);
    EXPECT_TRUE(npcs->MakeUpdateContext(kFirstFrameTime).focusOnWaterFlow);
    // The type has no script here: each function ends at once and the next follows a frame later.
    for (int i = 0; i < 8 && ref->m_executing != 0; ++i) Frames(1);
    EXPECT_EQ(ref->m_executing, 0);
    EXPECT_EQ(ref->m_state, vesk::CMapGimmickRef::kStateEnd);
    EXPECT_EQ(leader->gimmickHeld, 0);
    EXPECT_FALSE(npcs->MakeUpdateContext(kFirstFrameTime).focusOnWaterFlow);

    vesk::AttachMapGimmickRefById(manager, leader->handle, rider, kRaft, true);
    Frames(1);
    EXPECT_EQ(ref->m_executing, 0);
    EXPECT_EQ(leader->gimmickHeld, 0);

    // A built character held by the gimmick is given back at once when the references are
    // finalized.
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    const uint32_t built = RequestSampleCharacter(objects, "frames_gimmick_rider");
    vesk::MapObject* character = objects.FindMapObjectByHandle(built);
    ASSERT_NE(character, nullptr);
    for (int i = 0; i < 600 && character->loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
    ASSERT_EQ(character->loadState, vesk::kMapObjectLoadReady);
    CObject* body = vesk::FindMapObjectCharaObject(*character);
    ASSERT_NE(body, nullptr);
    vesk::AttachMapGimmickRefById(manager, built, body, kRaft, false);
    vesk::CMapGimmickRef* bodyRef = vesk::FindMapGimmickRef(body);
    ASSERT_NE(bodyRef, nullptr);
    Frames(1);
    EXPECT_TRUE(vesk::IsMapObjectOnGimmickType(*character, "waterFlow"));
    vesk::FinalizeAllGimmickRefs();  // as the map's reset does when the map is left
    EXPECT_EQ(bodyRef->m_executing, 0);
    EXPECT_EQ(character->gimmickHeld, 0);
    EXPECT_FALSE(vesk::IsMapObjectOnGimmickType(*character, "waterFlow"));
    Frames(1);
    EXPECT_EQ(character->gimmickHeld, 0);
    body->RemoveProperty(bodyRef);
    objects.DeleteMapObject(built);

    CObject::Delete(rider);
    EXPECT_TRUE(vesk::RemoveMapGimmick(kRaft));
    Frames(1);
    EXPECT_EQ(FindObjectByNameHash("frames_water_rider"_h), nullptr);
}

// The booted field's frames drive the world's object flag pulses: a started pulse raises its bit
// on its object's always-on effects every frame until its time runs out, and a pulse not started
// raises nothing.
TEST_F(ProgramFrames, AnObjectFlagPulseRaisesItsBitOnTheObjectsAlwaysOnEffectsForItsTime) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    CObject* chara = CreateObjectInArea<CObject>(19, "frames_pulsed_chara", nullptr, 0);
    ASSERT_NE(chara, nullptr);
    vesk::CChrAlwaysEffComponent* effects = vesk::AddChrAlwaysEffComponent(chara);
    ASSERT_NE(effects, nullptr);
    EXPECT_EQ(vesk::FindChrAlwaysEffComponent(chara), effects);
    vesk::CObjectFlagPulseTable& pulses = world->GetObjectFlagPulses();
    const uint32_t pulse = pulses.Add("frames_pulsed_chara"_h);
    ASSERT_NE(pulse, 0u);
    Frames(2);
    EXPECT_FALSE(effects->IsConditionApplied(2));
    ASSERT_TRUE(pulses.Start(pulse));
    Frames(2);  // raised by the field's step, taken by the component's own update
    EXPECT_TRUE(effects->IsConditionApplied(2));
    // 0.4 s and a fraction of a second more.
    int frames = 0;
    while (pulses.Find(pulse)->bit != 255 && frames < 120) {
        Frames(1);
        ++frames;
    }
    EXPECT_GT(frames, 2);
    EXPECT_EQ(pulses.Find(pulse)->bit, 255);
    Frames(2);  // nobody raises it any more
    EXPECT_FALSE(effects->IsConditionApplied(2));
    pulses.Remove(pulse);
    CObject::Delete(chara);
    Frames(1);
    EXPECT_EQ(FindObjectByNameHash("frames_pulsed_chara"_h), nullptr);
}

// The map gimmick script commands of a gimmick reference on the booted field: a script attaches a
// built character to a listed gimmick by id, passes it integer arguments (up to the first that is
// not a number) and reads them back, sees it executing and held through the frames, then resets it.
TEST_F(ProgramFrames, GimmickScriptCommandsAttachACharacterToAGimmickAndGiveItBack) {
    LeaveField();
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    const uint32_t built = RequestSampleCharacter(objects, "frames_lift_rider");
    vesk::MapObject* character = objects.FindMapObjectByHandle(built);
    ASSERT_NE(character, nullptr);
    for (int i = 0; i < 600 && character->loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
    ASSERT_EQ(character->loadState, vesk::kMapObjectLoadReady);
    CObject* body = vesk::FindMapObjectCharaObject(*character);
    ASSERT_NE(body, nullptr);
    ASSERT_NE(body->GetSearchHandle(), 0u);
    vesk::ReleaseMapObjectGimmick(*character);
    constexpr uint32_t kLift = "frames_lift_gimmick"_h;
    ASSERT_NE(vesk::AddMapGimmick(kLift, 0, "lift"), 0u);

    lua_State* L = luaL_newstate();
    ASSERT_NE(L, nullptr);
    vesk::funcLuaMapGimmickCommand(L);
    auto run = [L](const std::string& script) {
        const std::string code = "local G = funcLuaMapGimmickCommand\n" + script;
        const int status = luaL_dostring(L, code.c_str());
        EXPECT_EQ(status, 0) << lua_tostring(L, -1);
        return status == 0;
    };
    auto hash = [](const char* name) { return std::to_string(CalcNameHash(name)); };
    const std::string chara = std::to_string(character->handle);
    const std::string object = std::to_string(body->GetSearchHandle());
    ASSERT_TRUE(run("return G(" + hash("GimGetIsCharaExeGimmick") + ", " + chara + ")"));
    EXPECT_FALSE(lua_toboolean(L, -1));  // no reference yet: false
    ASSERT_TRUE(run("return G(" + hash("GimSetCharaActRef") + ", " + chara + ", false, " + std::to_string(kLift) + ")"));
    EXPECT_TRUE(lua_toboolean(L, -1));
    vesk::CMapGimmickRef* ref = vesk::FindMapGimmickRef(body);
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(ref->m_executing, 1);
    EXPECT_EQ(ref->m_charaHdl, character->handle);
    EXPECT_TRUE(vesk::IsGimmickRefType(*ref, "lift"));
    ASSERT_TRUE(run("return G(" + hash("GimGetIsCharaExeGimmick") + ", " + chara + ")"));
    EXPECT_TRUE(lua_toboolean(L, -1));
    // A second attachment while the first runs leaves it as it is.
    ASSERT_TRUE(run("return G(" + hash("GimSetCharaActRef") + ", " + chara + ", true, " + std::to_string(kLift) + ")"));
    EXPECT_TRUE(lua_toboolean(L, -1));
    EXPECT_EQ(ref->m_state, vesk::CMapGimmickRef::kStateNone);
    // Far above the map nothing is below.
    ASSERT_TRUE(run("return G(" + hash("GimGetFloorIsGimmick") + ", 0, 50000, 0)"));
    EXPECT_FALSE(lua_toboolean(L, -1));
    ASSERT_TRUE(run("G(" + hash("GimSetCharaArgsUInt") + ", " + chara + ", 7, 9, 'x', 4)\nreturn G(" +
                    hash("GimGetCharaArgsUInt") + ", 1, " + object + "), G(" + hash("GimGetCharaArgsUInt") + ", 2, " +
                    object + ")"));
    EXPECT_EQ(lua_tointeger(L, -2), 9);
    EXPECT_EQ(lua_tointeger(L, -1), 0);  // stopped at the text: never stored
    EXPECT_EQ(ref->m_args[2].type, vesk::CMapGimmickRef::kArgNone);
    ASSERT_TRUE(run("return G(" + hash("GimSetCharaArgsUInt") + ", " + chara + ")"));
    EXPECT_FALSE(lua_toboolean(L, -1));  // too few arguments

    Frames(1);
    EXPECT_EQ(character->gimmickHeld, 1);
    EXPECT_EQ(character->gimmickNameHash, body->GetNameCrc());
    ASSERT_TRUE(run("return G(" + hash("GimResetCharaAllState") + ", " + object + ")"));
    EXPECT_EQ(ref->m_executing, 0);
    EXPECT_EQ(character->gimmickHeld, 0);
    EXPECT_EQ(ref->m_args[0].value, 0u);
    lua_close(L);

    body->RemoveProperty(ref);
    EXPECT_EQ(vesk::FindMapGimmickRef(body), nullptr);
    EXPECT_TRUE(vesk::RemoveMapGimmick(kLift));
    objects.DeleteMapObject(built);
    Frames(1);
}

// A field battle area won in the program's frames lets its footings go with it: the footing
// gimmick list is emptied and each footing's object deleted.
TEST_F(ProgramFrames, ClearingABattleAreaInTheFieldsFramesReleasesItsFootings) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::EnemyGenerateManager* generator = vesk::GetEnemyGenerateManager();
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(generator, nullptr);
    ASSERT_NE(battle, nullptr);
    const uint32_t leader = MakeLeader(*world, TVector3(0.0f, 0.0f, 0.0f));
    ASSERT_NE(leader, 0u);
    vesk::GENERATE_GROUP_INFO* fight = generator->AddGenerateGroup("footing_won"_h, vesk::kGenerateGroupField);
    ASSERT_NE(fight, nullptr);
    fight->alive = 1;
    fight->quota = 1;
    ASSERT_TRUE(generator->SetGroupActive("footing_won"_h, true));
    const auto inArea = [] { return vesk::GetGameDataContainer()->partyStatus.work.battle.encounterId != 0; };
    for (int i = 0; i < 4 && !inArea(); ++i) Frames(1);
    ASSERT_TRUE(inArea());
    CObject* effect = CreateObjectInArea<CObject>(7, "footing_effect", nullptr, 0);
    ASSERT_NE(effect, nullptr);
    vesk::CFootingManager::SETTING_FOOTING_INFO footing;
    footing.nameHash = HashName("won_rock");
    footing.objectHandle = effect->GetSearchHandle();
    ASSERT_NE(battle->GetFootingManager().GetFootings().CopyInsert(footing), nullptr);

    fight->defeated = 1;  // the quota is met with no enemy left standing
    for (int i = 0; i < 4 && inArea(); ++i) Frames(1);
    EXPECT_FALSE(inArea());
    EXPECT_EQ(battle->GetFootingManager().GetFootings().GetCount(), 0u);
    EXPECT_EQ(FindObjectBySearchHandle(footing.objectHandle), nullptr);
    generator->FreeGenerateGroup("footing_won"_h);
    DropLeader(*world, leader);
    for (int i = 0; i < 600 && vesk::IsMenuScreenOpen("caption_menu"_h); ++i) Frames(1);
}

// The program's dungeon init state shows the floor just entered and its danger on the dungeon's
// heads-up as it hands the field back: the heads-up it opened held neither before.
TEST_F(ProgramFrames, TheDungeonInitStatesEndShowsTheFloorAndItsDangerOnTheHeadsUp) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    const float entry[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    ASSERT_TRUE(vesk::EnterRandomDungeon("sample_map"_h, entry));
    vesk::GetRandomDungeonState().dungeonId = "rd_sample"_h;
    vesk::RandomDungeonFloor* floor = vesk::GetRandomDungeonFloor();
    ASSERT_NE(floor, nullptr);
    floor->floorNumber = 4;
    floor->dangerLevel = 3;

    vesk::CRpgStateMachine& machine = field->GetMachine();
    vesk::FieldStateContext context = vesk::CRpgStateMachine::MakeStepContext(field, nullptr, 0.0f);
    context.nextState = vesk::kFieldStateRandomDungeonInit;
    machine.Change(context);
    uint8_t floorShownBefore = 0;
    for (int i = 0; i < 600 && machine.GetCurrentNumber() == vesk::kFieldStateRandomDungeonInit; ++i) {
        for (const vesk::PartyMemberWork& work : vesk::GetGameDataContainer()->partyStatus.work.members) {
            vesk::MapObject* object = world->GetMapObjects().FindMapObjectByHandle(work.words[vesk::kMemberObjectHandle]);
            if (object != nullptr) object->loadState = vesk::kMapObjectLoadReady;
        }
        if (const vesk::CMenuRandomDungeon* menu = vesk::GetRandomDungeonMenu())
            floorShownBefore = std::max(floorShownBefore, menu->GetValues().floor.value);
        ASSERT_TRUE(RunFrame(kFirstFrameTime));
    }
    ASSERT_NE(machine.GetCurrentNumber(), vesk::kFieldStateRandomDungeonInit);
    const vesk::CMenuRandomDungeon* menu = vesk::GetRandomDungeonMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(floorShownBefore, 0);
    EXPECT_EQ(menu->GetValues().floor.value, 4);
    EXPECT_EQ(menu->GetValues().dangerLevel.value, 3);

    vesk::InitRandomDungeonManager();
    vesk::CloseMenuScreen(vesk::kRandomDungeonMenuName);
    vesk::GetScnStateTrg().ResetSceneRequests();
    SettleField(*field);
}

// A map jump in the program's frames that ends with an event waiting whose environment plays
// without the map's music and ambient sound fades both out (0.5 s) as the map is entered.
TEST_F(ProgramFrames, AnEventWaitingAtAMapJumpsEndFadesTheMapsMusicAndAmbientOut) {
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
    sound->PlayBgm("frames_map_music"_h, 0.0f, true);
    sound->PlayAmbient("frames_map_ambient"_h, 0.0f, true);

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
    EXPECT_EQ(sound->GetBgmCue(), static_cast<uint32_t>("frames_map_music"_h));
    for (int i = 0; i < 600 && machine.GetCurrentNumber() == vesk::kFieldStateMapJump; ++i) Frames(1);
    EXPECT_NE(machine.GetCurrentNumber(), vesk::kFieldStateMapJump);
    EXPECT_EQ(sound->GetBgmCue(), 0u);
    EXPECT_FLOAT_EQ(sound->GetBgmStopFade(), 0.5f);
    EXPECT_EQ(sound->GetAmbientCue(), 0u);
    EXPECT_FLOAT_EQ(sound->GetAmbientStopFade(), 0.5f);

    trigger.m_event = vesk::EventRequest{};  // the event itself is not run here
    RunFieldStates(*field);
}

// A return to a dungeon floor (its entry mark set, no entry block of its own) in the program's
// frames: the floor's start leaves the dungeon's heads-up to free movement's map-entry set-up,
// which opens it and clears the deferred mark; the entry fields are zeroed, the mark kept until
// then.
TEST_F(ProgramFrames, AReturnToADungeonFloorLeavesItsHeadsUpToFreeMovementsSetUp) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CloseMenuScreen(vesk::kRandomDungeonMenuName);
    Frames(1);
    ASSERT_FALSE(vesk::IsMenuScreenOpen(vesk::kRandomDungeonMenuName));
    const float entry[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    ASSERT_TRUE(vesk::EnterRandomDungeon("sample_map"_h, entry));
    vesk::RandomDungeonManager& dungeon = vesk::GetRandomDungeonState();
    dungeon.dungeonId = "rd_sample"_h;
    dungeon.entry.mark = 1;

    vesk::CRpgStateMachine& machine = field->GetMachine();
    vesk::FieldStateContext context = vesk::CRpgStateMachine::MakeStepContext(field, nullptr, 0.0f);
    context.nextState = vesk::kFieldStateRandomDungeonInit;
    machine.Change(context);
    EXPECT_EQ(dungeon.deferredHud, 1);
    bool openedByTheFloorsStart = false;
    for (int i = 0; i < 600 && machine.GetCurrentNumber() == vesk::kFieldStateRandomDungeonInit; ++i) {
        for (const vesk::PartyMemberWork& work : vesk::GetGameDataContainer()->partyStatus.work.members) {
            vesk::MapObject* object = world->GetMapObjects().FindMapObjectByHandle(work.words[vesk::kMemberObjectHandle]);
            if (object != nullptr) object->loadState = vesk::kMapObjectLoadReady;
        }
        openedByTheFloorsStart = openedByTheFloorsStart || vesk::IsMenuScreenOpen(vesk::kRandomDungeonMenuName);
        ASSERT_TRUE(RunFrame(kFirstFrameTime));
    }
    ASSERT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMoveMain);
    Frames(2);  // a set-up deferred to the first free frame has run by now
    EXPECT_FALSE(openedByTheFloorsStart);
    EXPECT_TRUE(vesk::IsMenuScreenOpen(vesk::kRandomDungeonMenuName));
    EXPECT_EQ(dungeon.deferredHud, 0);
    EXPECT_EQ(dungeon.entry.mark, 0);
    EXPECT_EQ(world->GetSceneState().dungeonArrival, 0);  // taken by the set-up on the floor

    vesk::InitRandomDungeonManager();
    vesk::CloseMenuScreen(vesk::kRandomDungeonMenuName);
    vesk::GetScnStateTrg().ResetSceneRequests();
    SettleField(*field);
}

// A map jump in the program's frames ends the battle command effects still running on the map
// it leaves: an instance that would have stayed is gone once the destination is built.
TEST_F(ProgramFrames, AMapJumpEndsTheCommandEffectsStillRunning) {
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
TEST_F(ProgramFrames, AMapsSetUpStartsTheWindListAgainFromTheMapsWinds) {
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

// The player step's look-at over the program's frames: the leader looks at the current target's
// point with half a weight; with nothing current the look is given up (weight 0). The player's
// body in the behaviour world takes layer 2 while the world's layer-select byte is set, layer 1
// otherwise.
TEST_F(ProgramFrames, ThePlayerStepLooksAtTheCurrentTargetAndPutsThePlayersBodyOnItsLayer) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(world->GetMapObjects().GetTables(), nullptr);
    ASSERT_EQ(field->GetMachine().GetCurrentNumber(), vesk::kFieldStateMoveMain);
    const uint32_t leader = MakeLeader(*world, TVector3(0.0f, 0.0f, 0.0f));
    ASSERT_NE(leader, 0u);
    vesk::MapObject& body = *world->GetMapObjects().FindMapObjectByHandle(leader);
    body.rotation.y = 0.0f;
    vesk::MonuInfo& monument = world->GetMapObjects().GetTables()->monuments.records[0];
    const uint32_t savedHandle = monument.objectHandle;
    const uint32_t savedId = monument.id;
    const TVector3 savedPosition = monument.position;
    monument.objectHandle = 1;
    monument.id = 556;
    monument.position = TVector3(0.0f, 0.0f, 1.0f);
    Frames(2);
    vesk::CRpgTargetManager& targets = world->GetTargetManager();
    ASSERT_NE(targets.GetCurrentTarget(), nullptr);
    ASSERT_EQ(targets.GetCurrentTarget()->GetTargetKind(), vesk::kTargetKindMonu);
    const vesk::PlayerControl& control = vesk::GetPlayerControl();
    EXPECT_EQ(control.lookAtSet, 1);
    EXPECT_FLOAT_EQ(control.lookAtWeight, 0.5f);
    EXPECT_FLOAT_EQ(control.lookAt.z, 1.0f);
    EXPECT_EQ(body.drive.lookAtMode, vesk::kCharaLookAtPoint);
    EXPECT_FLOAT_EQ(body.drive.lookAtPoint.z, 1.0f);

    // Facing away the monument is not current; without a point to look at the look is given up.
    // (A follower behind may be current now, and is looked at as any target.)
    body.rotation.y = 3.14159265f;
    Frames(2);
    const vesk::CTargetProxy* current = targets.GetCurrentTarget();
    ASSERT_TRUE(current == nullptr || current->GetTargetKind() != vesk::kTargetKindMonu);
    const TVector3* point = current != nullptr ? current->GetTargetRootPosition() : nullptr;
    EXPECT_FLOAT_EQ(control.lookAtWeight, point != nullptr ? 0.5f : 0.0f);
    EXPECT_EQ(body.drive.lookAtMode, point != nullptr ? vesk::kCharaLookAtPoint : vesk::kCharaLookAtNone);

    vesk::BEHAVIOR_BODY* player = vesk::GetBehaviorWorld()->FindBody(world->GetPlayerBehavior());
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->layerBits, 1);
    world->GetSceneState().layerSelect = 1;
    Frames(1);
    EXPECT_EQ(player->layerBits, 2);
    world->GetSceneState().layerSelect = 0;
    Frames(1);
    EXPECT_EQ(player->layerBits, 1);

    monument.objectHandle = savedHandle;
    monument.id = savedId;
    monument.position = savedPosition;
    DropLeader(*world, leader);
    Frames(1);
}

// The field's pre-draw pass finalises every registered light data against the main camera before
// the light manager's update (a light's wind window is derived from its size only with a camera),
// all but the pipeline's active light data, which the pipeline finalises and uploads itself; the
// field's end marks the lights whose owners have gone for removal.
TEST_F(ProgramFrames, TheFieldsPreDrawPassFinalisesItsLightsAndItsEndMarksOwnerlessOnes) {
    ASSERT_NE(EnterField(), nullptr);
    CLightManager* lights = GetLightManager();
    ASSERT_NE(lights, nullptr);
    ASSERT_NE(GetCamera(0), nullptr);
    CLightData light;
    light.m_params.power_velocity_size_pow.x = 4.0f;
    light.m_params.power_velocity_size_pow.y = 2.0f;
    light.m_params.mapLight.powerVelocityWindow = TVector4(0.0f, 0.0f, 0.0f, 0.0f);
    LIGHT_ADD_DESC desc;
    desc.owner = &light;
    desc.typeHash = CLightData::GetLightDataTypeHash();
    const LightIndex index = lights->AddLight(desc, 1);
    ASSERT_TRUE(lights->IsUsed(index));
    Frames(1);
    EXPECT_FLOAT_EQ(light.m_params.mapLight.powerVelocityWindow.x, 0.25f);
    EXPECT_FLOAT_EQ(light.m_params.mapLight.powerVelocityWindow.y, 0.5f);
    // The pipeline's active light data, bound to a slot as a map may bind it, is left to the
    // pipeline: what it uploaded is what it holds after the frame.
    CLightData* active = vesk::FindMainComponent()->m_pPipeline->m_lightData;
    ASSERT_NE(active, nullptr);
    LIGHT_ADD_DESC activeDesc;
    activeDesc.owner = active;
    activeDesc.typeHash = CLightData::GetLightDataTypeHash();
    const LightIndex bound = lights->AddLight(activeDesc, 1);
    ASSERT_TRUE(lights->IsUsed(bound));
    Frames(1);
    const CUniformBlock* uploaded = active->m_mapLightBlocks.current;
    ASSERT_TRUE(uploaded != nullptr && uploaded->GetDeviceBuffer() != nullptr);
    EXPECT_EQ(std::memcmp(uploaded->GetDeviceBuffer()->GetBytes(), &active->m_params.mapLight,
                          offsetof(MAP_LIGHT_PARAM, shadowMatrices)),
              0);
    lights->RemoveLight(bound);
    lights->RemoveLight(index);
    Frames(1);
    EXPECT_FALSE(lights->IsUsed(index));

    // A light left without its owner is marked at the field's end (and emptied by the next
    // update of the light manager).
    const LightIndex orphan = lights->AddLight(78, CLightObject());
    ASSERT_TRUE(lights->IsUsed(orphan));
    Frames(1);
    ASSERT_TRUE(lights->IsUsed(orphan));  // nothing lets it go while the field runs
    LeaveField();
    ASSERT_EQ(vesk::FindScene("SceneRpg"_h), nullptr);
    EXPECT_TRUE(!lights->IsUsed(orphan) || lights->GetLight(orphan)->m_removeRequest == 1);
}

// The player walking into another area light over the program's frames: the pipeline's vignette
// becomes the texture the new light names in the packs of the place it lights (the sample map's
// near block, through its rock's model), and the pipeline is told the light changed; a light
// naming none leaves the pipeline without a vignette.
TEST_F(ProgramFrames, AnAreaLightChangeTakesTheVignetteTheLightNamesFromThePlacesPacks) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    IMapController* maps = GetMapController();
    IMapActorController* actors = GetMapActorController();
    ASSERT_NE(maps, nullptr);
    ASSERT_NE(actors, nullptr);
    CRenderPipeline* pipeline = vesk::FindMainComponent()->m_pPipeline;
    ASSERT_NE(pipeline, nullptr);
    vesk::CMapArrangementParam* arrangement =
        vesk::FindArrangementParam(maps->GetMapObject(world->GetWorldMapIndex()));
    ASSERT_NE(arrangement, nullptr);
    vesk::ArrangementBlock* near = arrangement->FindBlock("bk00_sample_map"_h);
    ASSERT_NE(near, nullptr);
    const uint32_t leader = MakeLeader(*world, TVector3(0.0f, 0.0f, 0.0f));
    ASSERT_NE(leader, 0u);
    const uint32_t keptPlayer = world->GetPlayerHandle();
    world->SetPlayerHandle(leader);  // the light step lights the player's place
    // The near block and its rock are built around the leader.
    gmdCObjModel* rockModel = nullptr;
    for (int i = 0; i < 600 && rockModel == nullptr; ++i) {
        Frames(1);
        CObject* blockObject = near->slot != kInvalidMapIndex ? maps->GetMapObject(near->slot) : nullptr;
        vesk::CMapBlockParam* block = blockObject != nullptr
                                          ? vesk::FindOrAddComponent<vesk::CMapBlockParam>(blockObject, false)
                                          : nullptr;
        const vesk::BlockChild* child = block != nullptr ? block->GetChild(0) : nullptr;
        CObject* childObject =
            child != nullptr && child->slot != kInvalidMapIndex ? maps->GetMapObject(child->slot) : nullptr;
        vesk::CMapAnnotateParam* rock =
            childObject != nullptr ? vesk::FindAnnotateParam(childObject) : nullptr;
        if (rock != nullptr && rock->IsComplete()) rockModel = GetObjectModel(rock->GetModelObject());
    }
    ASSERT_NE(rockModel, nullptr);
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    MapActorResult area;
    ASSERT_TRUE(actors->CalcActorAtPoint(&area, origin, 7));
    ASSERT_NE(area.activeMap, nullptr);
    CLightData* light = GetLightData(area.lightSlot);
    ASSERT_NE(light, nullptr);

    test::TexPackWriter writer;
    writer.AddImage("vig_other", 4, 4).AddImage("vig_dark", 4, 4);
    const std::vector<uint8_t> image = writer.Build();
    constexpr uint8_t kPackArea = vesk::FieldEffectTextures::kAreaId;
    void* bytes = AllocateFromAllocator(image.size(), kPackArea, {16, 0});
    ASSERT_NE(bytes, nullptr);
    std::memcpy(bytes, image.data(), image.size());
    CResTexture pack;
    ASSERT_TRUE(pack.Setup(kPackArea, bytes, static_cast<uint32_t>(image.size())));
    CResTexture* const kept = rockModel->GetTexture();
    rockModel->SetTexture(&pack);
    // Nothing keeps the test's pack past the test, whatever stops it.
    struct PackRelease {
        gmdCObjModel* model;
        CResTexture* kept;
        CRenderPipeline* pipeline;
        ~PackRelease() {
            model->SetTexture(kept);
            pipeline->SetPack(CRenderPipeline::kPackVignetteRequest, nullptr);
            pipeline->SetPack(CRenderPipeline::kPackVignette, nullptr);
        }
    } release{rockModel, kept, pipeline};
    const uint32_t dark = pack.FindTextureIndex(CalcNameHash("vig_dark"));
    ASSERT_LT(dark, pack.GetTextureCount());

    // The light is taken again as new, now naming the dark vignette.
    const hash32 keptName = light->m_params.mapVignetteTexNameCRC;
    light->m_params.mapVignetteTexNameCRC = hash32(CalcNameHash("vig_dark"));
    world->GetCameraValues().lastLight = kLightIndexNone;
    pipeline->m_lightChanged = 0;
    Frames(1);
    EXPECT_EQ(world->GetCameraValues().lastLight, area.lightSlot);
    EXPECT_EQ(pipeline->GetPack(CRenderPipeline::kPackVignetteRequest), &pack);
    EXPECT_EQ(pipeline->GetTextureIndex(CRenderPipeline::kTexVignette), dark);
    EXPECT_EQ(pipeline->m_lightChanged, 1);
    // Unchanged, the next frame leaves it as it is.
    pipeline->m_lightChanged = 0;
    Frames(1);
    EXPECT_EQ(pipeline->m_lightChanged, 0);
    EXPECT_EQ(pipeline->GetPack(CRenderPipeline::kPackVignetteRequest), &pack);

    // A light naming no vignette: none.
    light->m_params.mapVignetteTexNameCRC = hash32(0u);
    world->GetCameraValues().lastLight = kLightIndexNone;
    Frames(2);
    EXPECT_EQ(pipeline->GetPack(CRenderPipeline::kPackVignetteRequest), nullptr);
    EXPECT_EQ(pipeline->m_lightChanged, 1);

    light->m_params.mapVignetteTexNameCRC = keptName;
    rockModel->SetTexture(kept);
    EXPECT_EQ(pack.GetRefCount(), 0u);
    world->SetPlayerHandle(keptPlayer);
    DropLeader(*world, leader);
    Frames(1);
}

// The map frame message goes out from the field's second state on, not in its first: with the
// machine standing at the start-up the leader 200 units away leaves the sample map's far block
// unbuilt; standing at the map set-up the same leader has it built.
TEST_F(ProgramFrames, TheMapFrameMessageGoesOutFromTheFieldsSecondState) {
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

// The world's time-scale fade runs on the program's frames: its delay is counted down first, and
// the part of the frame the delay did not use moves the fade on, so the scale starts to change in
// the frame the delay runs out and then reaches its target.
TEST_F(ProgramFrames, TheFramesCountTheWorldsFadeDelayDownAndPassTheRestOn) {
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    TimeScaleFade& fade = world->GetTimeScaleFade();
    ASSERT_EQ(GetTimeScaleFadeRecord(), &fade);
    SetTimeScaleFade(&fade, 0.5f, 1.0f, 20.0f * kFirstFrameTime, 1.5f * kFirstFrameTime, 0);
    Frames(1);
    EXPECT_FLOAT_EQ(GetTimeScale(), 0.5f);  // half a frame of delay left
    EXPECT_GT(fade.delay, 0.0f);
    Frames(1);
    EXPECT_NEAR(GetTimeScale(), 0.5125f, 1e-4f);  // half a frame into the twenty-frame fade
    Frames(25);
    EXPECT_FLOAT_EQ(GetTimeScale(), 1.0f);
    world->ResetTimeScaleFade();
}

// An event played over a black screen in the program's frames: the battle command effects still
// running end once the event scene is ready, and when the event hands back to free movement the
// pipeline's two restart bytes are set, so the field's picture starts afresh.
TEST_F(ProgramFrames, AnEventOverABlackScreenEndsCommandEffectsAndRestartsThePicture) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    CRenderPipeline* pipeline = vesk::FindMainComponent()->m_pPipeline;
    ASSERT_NE(pipeline, nullptr);
    const uint32_t effects[3] = {0, 0, 0};
    const uint32_t handle = vesk::StartCmdEffectInstanceKind3(vesk::CMD_EFF_INSTANCE_START{}, effects, 0);
    ASSERT_NE(handle, 0u);
    vesk::SetScreenFadeAtOnce(true);

    vesk::CRpgStateMachine& machine = field->GetMachine();
    auto changeTo = [&](uint8_t state) {
        vesk::FieldStateContext context = vesk::CRpgStateMachine::MakeStepContext(field, nullptr, 0.0f);
        context.nextState = state;
        machine.Change(context);
    };
    changeTo(vesk::kFieldStateMoveMain);
    vesk::GetScnStateTrg().RequestEvent("ev_sample"_h);
    changeTo(vesk::kFieldStateEvent);
    // The screen is held black over every frame (the field's own fades would clear it).
    auto blackFrame = [&] {
        vesk::SetScreenFadeAtOnce(true);
        Frames(1);
    };
    for (int i = 0; i < 10 && vesk::FindScene("SceneEvent"_h) == nullptr; ++i) blackFrame();
    for (int i = 0; i < 10; ++i) blackFrame();
    ASSERT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateEvent);
    EXPECT_EQ(vesk::FindCmdEffectInstance(handle), nullptr);
    pipeline->m_restart[0] = pipeline->m_restart[1] = 0;
    vesk::GetEventController().End();
    for (int i = 0; i < 600 && machine.GetCurrentNumber() == vesk::kFieldStateEvent; ++i) blackFrame();
    EXPECT_NE(machine.GetCurrentNumber(), vesk::kFieldStateEvent);
    EXPECT_EQ(pipeline->m_restart[0], 1);
    EXPECT_EQ(pipeline->m_restart[1], 1);

    pipeline->m_restart[0] = pipeline->m_restart[1] = 0;
    vesk::SetScreenFadeAtOnce(false);
    vesk::GetScnStateTrg().ResetSceneRequests();
    RunFieldStates(*field);
}

// The program's dungeon init state lets go of a chase camera hold left by the way in as it hands
// the field back (as a battle's end on the floor leaves one), so the camera follows the party on
// the new floor.
TEST_F(ProgramFrames, TheDungeonInitStatesEndLetsTheChaseCamerasHoldGo) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CCameraCtrlChase* chase = vesk::FindChaseCamera();
    ASSERT_NE(chase, nullptr);
    const float entry[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    ASSERT_TRUE(vesk::EnterRandomDungeon("sample_map"_h, entry));
    vesk::GetRandomDungeonState().dungeonId = "rd_sample"_h;

    vesk::CRpgStateMachine& machine = field->GetMachine();
    vesk::FieldStateContext context = vesk::CRpgStateMachine::MakeStepContext(field, nullptr, 0.0f);
    context.nextState = vesk::kFieldStateRandomDungeonInit;
    machine.Change(context);
    bool heldWhileEntering = false;
    for (int i = 0; i < 600 && machine.GetCurrentNumber() == vesk::kFieldStateRandomDungeonInit; ++i) {
        for (const vesk::PartyMemberWork& work : vesk::GetGameDataContainer()->partyStatus.work.members) {
            vesk::MapObject* object = world->GetMapObjects().FindMapObjectByHandle(work.words[vesk::kMemberObjectHandle]);
            if (object != nullptr) object->loadState = vesk::kMapObjectLoadReady;
        }
        chase->SetLockMove(true);  // the way in keeps asking for the hold, up to the last frame
        ASSERT_TRUE(RunFrame(kFirstFrameTime));
        heldWhileEntering = heldWhileEntering || chase->GetLockMove();
    }
    ASSERT_NE(machine.GetCurrentNumber(), vesk::kFieldStateRandomDungeonInit);
    EXPECT_TRUE(heldWhileEntering);
    EXPECT_FALSE(chase->GetLockMove());
    EXPECT_FALSE(chase->IsHolding());

    chase->SetLockMove(false);
    vesk::InitRandomDungeonManager();
    vesk::CloseMenuScreen(vesk::kRandomDungeonMenuName);
    vesk::GetScnStateTrg().ResetSceneRequests();
    SettleField(*field);
}

// A field battle area over the program's frames: walking in sets the sound manager's battle mark
// and frames the world's battle-area camera on the area; walking out ends the battle manager's
// encounter, starts its phase 120 and lets the camera go; a won area does the same, runs the
// battle manager's victory step for it and cancels the command an enemy still had waiting.
TEST_F(ProgramFrames, ABattleAreaMarksTheSoundFramesItsCameraAndEndsInPhase120) {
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

// Free movement's map entry in the program's frames starts the battle manager's encounter anew
// only when the world asks for it, and takes the world's mark.
TEST_F(ProgramFrames, FreeMovementsMapEntryResetsTheEncounterOnlyWhenTheWorldAsks) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(battle, nullptr);
    vesk::GetScnStateTrg().ResetSceneRequests();
    vesk::CRpgStateMachine& machine = field->GetMachine();
    vesk::FieldStateContext context = vesk::CRpgStateMachine::MakeStepContext(field, nullptr, 0.0f);
    const auto enterFreeMovement = [&] {
        context.nextState = vesk::kFieldStateInit;
        machine.Change(context);
        context.nextState = vesk::kFieldStateMoveMain;
        machine.Change(context);
        Frames(2);  // a set-up deferred to the first free frame has run by now
    };
    uint8_t& mark = world->GetSceneState().encounterResetMark;
    battle->encounterEnded = 1;
    mark = 0;
    enterFreeMovement();
    EXPECT_EQ(battle->encounterEnded, 1);

    mark = 1;
    enterFreeMovement();
    EXPECT_EQ(mark, 0);
    EXPECT_EQ(battle->encounterEnded, 0);
    SettleField(*field);
}

// A map jump through the program's frames puts the sound manager's map state back (its battle
// mark clear) as the destination is made active, ends the battle manager's encounter as the old
// map is left, and once the destination is built marks every command slot of the party's battle
// characters; an enemy's slots are left alone.
TEST_F(ProgramFrames, AMapJumpResetsTheSoundsMapStateEndsTheEncounterAndMarksThePartysCommandSlots) {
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

    vesk::MapJumpRequest request;
    vesk::ClearMapJumpRequest(&request);
    request.destinationMap = "sample_map"_h;
    request.hasPosition = 1;
    vesk::GetScnStateTrg().ResetSceneRequests();
    ASSERT_TRUE(vesk::GetScnStateTrg().RequestMapJump(request, true));
    vesk::FieldStateContext context = vesk::CRpgStateMachine::MakeStepContext(field, nullptr, 0.0f);
    context.nextState = vesk::kFieldStatePreMapJump;
    field->GetMachine().Change(context);
    EXPECT_TRUE(sound->HasBattleMark());  // the old map still stands
    bool markClearWhileBuilding = false;
    bool slotsMarkedBeforeBuilt = false;
    for (int i = 0; i < 600 && field->GetMachine().GetCurrentNumber() != vesk::kFieldStateMoveMain; ++i) {
        for (const vesk::PartyMemberWork& work : vesk::GetGameDataContainer()->partyStatus.work.members) {
            vesk::MapObject* object = world->GetMapObjects().FindMapObjectByHandle(work.words[vesk::kMemberObjectHandle]);
            if (object != nullptr) object->loadState = vesk::kMapObjectLoadReady;
        }
        if (field->GetMachine().GetCurrentNumber() == vesk::kFieldStateMapJump) {
            markClearWhileBuilding = !sound->HasBattleMark();
            if (vesk::GetScnStateTrg().m_mapJump.state != vesk::kRequestDone)
                slotsMarkedBeforeBuilt = slotsMarkedBeforeBuilt || battle->GetChara(member)->cmdSlotMarks[0] != 0;
        }
        ASSERT_TRUE(RunFrame(kFirstFrameTime));
    }
    ASSERT_EQ(field->GetMachine().GetCurrentNumber(), vesk::kFieldStateMoveMain);
    EXPECT_TRUE(markClearWhileBuilding);
    EXPECT_FALSE(sound->HasBattleMark());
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

// The field scene's end in the program's frames clears the game sound manager's field byte and
// sets the two global scene-changed bytes.
TEST_F(ProgramFrames, TheFieldScenesEndClearsTheSoundsFieldByteAndSetsTheSceneChangedBytes) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CGameSoundManager* sound = vesk::GetGameSoundManager();
    ASSERT_NE(sound, nullptr);
    sound->fieldByte = 1;
    uint8_t(&changed)[2] = vesk::GetSceneChangedBytes();
    changed[0] = changed[1] = 0;
    Frames(1);
    EXPECT_EQ(sound->fieldByte, 1);  // the running field leaves both alone
    EXPECT_EQ(changed[0], 0);

    LeaveField();
    ASSERT_EQ(vesk::FindScene("SceneRpg"_h), nullptr);
    EXPECT_EQ(sound->fieldByte, 0);
    EXPECT_EQ(changed[0], 1);
    EXPECT_EQ(changed[1], 1);
    changed[0] = changed[1] = 0;
    EXPECT_NE(EnterField(), nullptr);
}

// An event of the program's frames that finds the field's battle area gone while the play status
// still holds it without a result drops it: the battle manager's encounter ends and its phase 120
// starts.
TEST_F(ProgramFrames, AnEventDroppingAStaleBattleAreaEndsTheEncounterInPhase120) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(battle, nullptr);
    vesk::CRpgStateMachine& machine = field->GetMachine();
    const auto changeTo = [&](uint8_t state) {
        vesk::FieldStateContext context = vesk::CRpgStateMachine::MakeStepContext(field, nullptr, 0.0f);
        context.nextState = state;
        machine.Change(context);
    };
    vesk::GetScnStateTrg().ResetSceneRequests();
    changeTo(vesk::kFieldStateMoveMain);
    ASSERT_EQ(vesk::GetEnemyGenerateManagerInstance().battleArea, 0);
    vesk::PartyBattleStatus& status = vesk::GetGameDataContainer()->partyStatus.work.battle;
    status.encounterId = "stale_area"_h;
    status.result = 0;
    battle->phase = 0;
    battle->encounterEnded = 0;
    vesk::GetScnStateTrg().RequestEvent("ev_sample"_h);
    changeTo(vesk::kFieldStateEvent);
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

// The map frame steps the block point lights the zone switch applied: their time runs on with the
// field's frames, stands at 0 once they are released and starts again from 0 when they are
// applied again.
TEST_F(ProgramFrames, TheMapFrameStepsTheAppliedBlockPointLights) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::BlockLightSet& lights = world->GetFieldMap().blockLights;
    const bool wasApplied = lights.IsApplied();
    vesk::RefreshBlockLightSet(*world);
    ASSERT_TRUE(lights.IsApplied());
    EXPECT_FLOAT_EQ(lights.GetTime(), 0.0f);
    Frames(3);
    const float lit = lights.GetTime();
    EXPECT_NEAR(lit, 3.0f * kFirstFrameTime * GetTimeScale(), 1e-4f);
    Frames(3);
    EXPECT_NEAR(lights.GetTime(), 2.0f * lit, 1e-4f);
    lights.Reset();
    Frames(2);
    EXPECT_FALSE(lights.IsApplied());
    EXPECT_FLOAT_EQ(lights.GetTime(), 0.0f);
    vesk::RefreshBlockLightSet(*world);
    EXPECT_FLOAT_EQ(lights.GetTime(), 0.0f);
    if (!wasApplied) lights.Reset();
    Frames(1);
}

// The field's light step lights the player with the light of the map block it stands in; a player
// whose first flag word carries both 0x10 and 0x100000 is lit by the light the map place gives at
// its feet instead, unless the block's flag bit 1 lets the block's light hold for it too.
TEST_F(ProgramFrames, ThePlayersLightIsItsBlocksUnlessItsFlagsAskForThePlacesLight) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    IMapController* maps = GetMapController();
    IMapActorController* actors = GetMapActorController();
    CLightManager* lights = GetLightManager();
    ASSERT_NE(maps, nullptr);
    ASSERT_NE(actors, nullptr);
    ASSERT_NE(lights, nullptr);
    vesk::CMapArrangementParam* arrangement =
        vesk::FindArrangementParam(maps->GetMapObject(world->GetWorldMapIndex()));
    ASSERT_NE(arrangement, nullptr);
    vesk::ArrangementBlock* near = arrangement->FindBlock("bk00_sample_map"_h);
    ASSERT_NE(near, nullptr);
    const uint32_t leader = MakeLeader(*world, TVector3(0.0f, 0.0f, 0.0f));
    ASSERT_NE(leader, 0u);
    const uint32_t keptPlayer = world->GetPlayerHandle();
    world->SetPlayerHandle(leader);
    vesk::MapObject& player = *world->GetMapObjects().FindMapObjectByHandle(leader);
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    MapActorResult area;
    for (int i = 0; i < 600; ++i) {
        if (actors->CalcActorAtPoint(&area, origin, vesk::kActorMembership) && area.blockEntry == near) break;
        Frames(1);
    }
    ASSERT_EQ(area.blockEntry, near);

    // The block's light and a second light that the first one's tag hands the map place over to,
    // so that the block's light and the place's light differ.
    const uint16_t keptSlot = near->light.slot;
    const uint8_t keptFlags = near->flags;
    ASSERT_TRUE(actors->CalcActorAtPoint(&area, origin, 7));
    const uint16_t own = area.lightSlot;
    ASSERT_TRUE(lights->IsUsed(own));
    uint16_t other = kLightIndexNone;
    for (uint16_t i = 0; i < CLightManager::kCapacity && other == kLightIndexNone; ++i) {
        if (i != own && lights->IsUsed(i)) other = i;
    }
    ASSERT_NE(other, kLightIndexNone);
    const uint16_t keptTag = lights->GetLightTag(own);
    near->light.slot = own;
    lights->SetLightTag(own, other);
    ASSERT_TRUE(actors->CalcActorAtPoint(&area, origin, 7));
    const uint16_t place = area.lightSlot;
    ASSERT_NE(place, own);

    struct Case {
        uint32_t playerFlags;
        uint8_t blockFlags;
        uint16_t expected;
    };
    const Case cases[] = {
        {0u, 0u, own},
        {0x100010u, 0u, place},
        {0x10u, 0u, own},  // both bits, not one
        {0x100000u, 0u, own},
        {0x100010u, vesk::kBlockLightForEveryone, own},
    };
    const uint32_t keptWord = player.flagWords[0];
    for (const Case& c : cases) {
        player.flagWords[0] = c.playerFlags;
        near->flags = c.blockFlags;
        EXPECT_EQ(vesk::GetCurrentLightIndex(*world), c.expected) << std::hex << c.playerFlags << " " << int(c.blockFlags);
    }
    player.flagWords[0] = keptWord;
    near->flags = keptFlags;
    near->light.slot = keptSlot;
    lights->SetLightTag(own, keptTag);
    world->SetPlayerHandle(keptPlayer);
    DropLeader(*world, leader);
    Frames(1);
}

// The player step writes the player's body in the behaviour world only while the player's entity
// is active: an entity made inactive keeps its body where it was until it is active again.
TEST_F(ProgramFrames, ThePlayerStepLeavesTheBodyOfAnInactivePlayerEntityWhereItWas) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CBehaviorWorld* behavior = vesk::GetBehaviorWorld();
    ASSERT_NE(behavior, nullptr);
    vesk::BEHAVIOR_ENTITY* entity = behavior->FindEntity(world->GetPlayerBehavior());
    ASSERT_NE(entity, nullptr);
    EXPECT_NE(entity->flags & vesk::kBehaviorEntityActive, 0u);  // active from its creation
    vesk::BEHAVIOR_BODY* body = behavior->FindBody(world->GetPlayerBehavior());
    ASSERT_NE(body, nullptr);
    const uint32_t leader = MakeLeader(*world, TVector3(3.0f, 0.0f, 4.0f));
    ASSERT_NE(leader, 0u);
    vesk::MapObject& object = *world->GetMapObjects().FindMapObjectByHandle(leader);
    Frames(1);
    EXPECT_FLOAT_EQ(body->position.x, object.position.x);
    EXPECT_FLOAT_EQ(body->position.z, object.position.z);
    const TVector3 before = body->position;

    entity->flags &= ~vesk::kBehaviorEntityActive;
    object.position = TVector3(6.0f, 0.0f, 8.0f);
    Frames(2);
    EXPECT_FLOAT_EQ(body->position.x, before.x);
    EXPECT_FLOAT_EQ(body->position.z, before.z);
    entity->flags |= vesk::kBehaviorEntityActive;
    Frames(1);
    EXPECT_FLOAT_EQ(body->position.x, object.position.x);
    EXPECT_FLOAT_EQ(body->position.z, object.position.z);
    DropLeader(*world, leader);
    Frames(1);
}

// A dungeon floor's way in over the program's frames: the dungeon init state reports the floor
// number to the dungeon as it ends and marks the party's squads started; free movement's map-entry
// set-up then runs the floor's arrival step once, telling it whether that set-up opened the
// deferred heads-up (a return to the floor with the entry mark) or the init state did. Free
// movement's end tells the floor whether the field goes on: not with an event asked for.
TEST_F(ProgramFrames, ADungeonFloorsWayInReportsItsNumberAndRunsItsArrivalOnce) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CRpgStateMachine& machine = field->GetMachine();
    auto changeTo = [&](uint8_t state) {
        vesk::FieldStateContext context = vesk::CRpgStateMachine::MakeStepContext(field, nullptr, 0.0f);
        context.nextState = state;
        machine.Change(context);
    };
    for (const bool deferred : {false, true}) {
        SCOPED_TRACE(deferred ? "entry mark set" : "entry mark clear");
        const float entry[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        ASSERT_TRUE(vesk::EnterRandomDungeon("sample_map"_h, entry));
        vesk::RandomDungeonManager& dungeon = vesk::GetRandomDungeonState();
        dungeon.dungeonId = "rd_sample"_h;
        dungeon.reportedFloor = 0;
        dungeon.entry.mark = deferred ? 1 : 0;
        vesk::RandomDungeonFloor* floor = vesk::GetRandomDungeonFloor();
        ASSERT_NE(floor, nullptr);
        changeTo(vesk::kFieldStateRandomDungeonInit);
        for (int i = 0; i < 600 && machine.GetCurrentNumber() == vesk::kFieldStateRandomDungeonInit; ++i) {
            for (const vesk::PartyMemberWork& work : vesk::GetGameDataContainer()->partyStatus.work.members) {
                vesk::MapObject* object = world->GetMapObjects().FindMapObjectByHandle(work.words[vesk::kMemberObjectHandle]);
                if (object != nullptr) object->loadState = vesk::kMapObjectLoadReady;
            }
            ASSERT_TRUE(RunFrame(kFirstFrameTime));
        }
        ASSERT_NE(machine.GetCurrentNumber(), vesk::kFieldStateRandomDungeonInit);
        EXPECT_EQ(dungeon.reportedFloor, vesk::GetRandomDungeonFloorNumber());
        EXPECT_GE(dungeon.reportedFloor, 1);
        if (vesk::CFunyaManager* funya = vesk::GetFunyaManager()) {
            for (uint32_t slot = 1; slot <= vesk::kFunyaSquadCount; ++slot) {
                const vesk::FUNYA_SQUAD* squad = funya->GetSquad(slot);
                if (squad != nullptr && squad->slot != 0) EXPECT_EQ(squad->started, 1) << slot;
            }
        }
        for (int i = 0; i < 300 && floor->arrivals == 0; ++i) Frames(1);
        EXPECT_EQ(floor->arrivals, 1u);
        EXPECT_EQ(floor->arrivalHudHandled, deferred ? 1 : 0);
        EXPECT_EQ(world->GetSceneState().dungeonArrival, 0);
        Frames(3);
        EXPECT_EQ(floor->arrivals, 1u);  // once per way in

        ASSERT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMoveMain);
        changeTo(vesk::kFieldStateMoveMain);  // free movement ends with nothing asked for
        EXPECT_EQ(floor->fieldContinues, 1);
        vesk::GetScnStateTrg().RequestEvent("ev_sample"_h);
        changeTo(vesk::kFieldStateMoveMain);
        EXPECT_EQ(floor->fieldContinues, 0);
        vesk::GetScnStateTrg().ResetSceneRequests();

        if (vesk::CCameraCtrlChase* chase = vesk::FindChaseCamera()) chase->SetLockMove(false);
        vesk::InitRandomDungeonManager();
        vesk::CloseMenuScreen(vesk::kRandomDungeonMenuName);
        SettleField(*field);
    }
}

// Free movement's frame over the program's frames: on a kingdom map the kingdom heads-up takes a
// step each frame and free movement's end refreshes it; a lock of the player control lets go as
// soon as the player's own control reports a move; a pending encounter filed clears bit 1 of the
// player's status byte and leaves its other bits.
TEST_F(ProgramFrames, FreeMovementStepsTheKingdomGuideLetsALockGoOnAMoveAndClearsTheEncounterBit) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CRpgStateMachine& machine = field->GetMachine();
    ASSERT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMoveMain);
    auto changeTo = [&](uint8_t state) {
        vesk::FieldStateContext context = vesk::CRpgStateMachine::MakeStepContext(field, nullptr, 0.0f);
        context.nextState = state;
        machine.Change(context);
    };

    // The kingdom guide.
    auto* map = const_cast<vesk::MAP_DATA_INFO*>(vesk::FindMapConfigData(world->GetWorldMapId()));
    ASSERT_NE(map, nullptr);
    const auto keptKind = map->kind;
    Frames(1);
    const uint32_t elsewhere = vesk::GetKingdomGuideSteps();
    Frames(2);
    EXPECT_EQ(vesk::GetKingdomGuideSteps(), elsewhere);  // not stepped off the kingdom's map
    map->kind = vesk::kMapKindKingdom;
    ASSERT_EQ(vesk::GetMapKind(world->GetWorldMapId()), vesk::kMapKindKingdom);
    Frames(3);
    EXPECT_EQ(vesk::GetKingdomGuideSteps(), elsewhere + 3);
    map->kind = keptKind;
    changeTo(vesk::kFieldStateMoveMain);
    EXPECT_EQ(vesk::GetKingdomGuideSteps(), 0u);

    // The lock and the move.
    const uint32_t leader = MakeLeader(*world, TVector3(0.0f, 0.0f, 0.0f));
    ASSERT_NE(leader, 0u);
    ASSERT_NE(vesk::GetPlayerControl().input, nullptr);
    vesk::PlayerControl& control = vesk::GetPlayerControl();
    auto press = [](uint8_t key) {
        plat::input::SetKeyDown(key, true);
        Frames(1);
        plat::input::SetKeyDown(key, false);
        Frames(1);
    };
    Frames(1);
    press(0x4C);  // L: locked
    ASSERT_EQ(control.lock, 1);
    Frames(3);
    EXPECT_EQ(control.lock, 1);  // stays without a move
    plat::input::SetKeyDown(0x57, true);  // W: the player's forward move
    Frames(2);
    plat::input::SetKeyDown(0x57, false);
    Frames(1);
    EXPECT_EQ(control.lock, 0);
    EXPECT_EQ(control.justLocked, 0);

    // The encounter.
    vesk::MapObject& player = *world->GetMapObjects().FindMapObjectByHandle(leader);
    player.status = 0x3;
    world->GetPendingEncounter().groupId = "frames_encounter_group"_h;
    Frames(1);
    EXPECT_EQ(world->GetPendingEncounter().groupId, 0u);
    EXPECT_EQ(player.status, 0x1);
    vesk::GetScnStateTrg().ResetSceneRequests();
    DropLeader(*world, leader);
    SettleField(*field);
}

// With a party leader that walks on a character controller, the player step gives the player's
// body the controller's foot offset (the controller keeps the leader's position on its foot).
TEST_F(ProgramFrames, ThePlayerStepGivesThePlayersBodyTheLeadersControllerFootOffset) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CGDDPartyStatus& party = vesk::GetGameDataContainer()->partyStatus;
    const vesk::CharaHandle hero = JoinTestHero();
    ASSERT_TRUE(hero);
    party.FindPartyMember(hero)->isLeader = true;
    party.FindPartyMember(hero)->isMain = true;
    const uint8_t shipRiding = world->GetSceneState().shipRiding;
    world->GetSceneState().shipRiding = 0;
    vesk::SetupFieldParty(*world, false);
    vesk::MapObject* leader =
        world->GetMapObjects().FindMapObjectByHandle(party.FindMemberWork(hero)->words[vesk::kMemberObjectHandle]);
    ASSERT_NE(leader, nullptr);
    vesk::SelectFieldPartyMembers(*world);
    for (int i = 0; i < 600 && vesk::FindMapObjectBody(*leader) == nullptr; ++i) Frames(1);
    const vesk::CCharaCollision* controller = vesk::FindMapObjectBody(*leader);
    ASSERT_NE(controller, nullptr);
    ASSERT_EQ(vesk::FindControlledMember(*world), leader);
    vesk::BEHAVIOR_BODY* body = vesk::GetBehaviorWorld()->FindBody(world->GetPlayerBehavior());
    ASSERT_NE(body, nullptr);
    body->footOffset = 0.7f;
    Frames(1);
    EXPECT_FLOAT_EQ(body->footOffset, controller->GetFootOffset());
    EXPECT_FLOAT_EQ(body->footOffset, 0.0f);
    EXPECT_FLOAT_EQ(body->position.x, leader->position.x);
    EXPECT_FLOAT_EQ(body->position.z, leader->position.z);
    LeaveTestHero(hero);
    world->GetSceneState().shipRiding = shipRiding;
    Frames(1);
}

// The program's event state takes the world's pending talk record and the field party (its
// members stop following until the event gives them back at its end), hides the contents of the
// field's info window, and marks every one of the world's event effects for removal as it leaves.
TEST_F(ProgramFrames, TheEventStateTakesTheTalkRecordAndThePartyHidesTheInfoWindowAndMarksTheEventEffects) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CRpgStateMachine& machine = field->GetMachine();
    auto changeTo = [&](uint8_t state) {
        vesk::FieldStateContext context = vesk::CRpgStateMachine::MakeStepContext(field, nullptr, 0.0f);
        context.nextState = state;
        machine.Change(context);
    };
    changeTo(vesk::kFieldStateMoveMain);
    Frames(2);
    vesk::FieldParty& party = world->GetFieldParty();
    auto partyMembers = [&party] {
        uint32_t count = 0;
        for (const vesk::FieldPartyMember& member : party.members) count += member.objectHandle != 0 ? 1 : 0;
        return count;
    };
    ASSERT_GT(partyMembers(), 0u);
    CMenuObject* info = GetMenuObject("rpg_info_window"_h);
    ASSERT_NE(info, nullptr);
    CMenuLayerObject* parts[2] = {info->FindLayerObject("main_cmd_minimap"_h, 0),
                                  info->FindLayerObject("main_cmd_quest"_h, 0)};
    for (CMenuLayerObject* part : parts) {
        ASSERT_NE(part, nullptr);
        part->m_visible = 1;
    }
    vesk::WORLD_SCENE_STATE& scene = world->GetSceneState();
    scene.pendingTalk = 0x10003;
    for (vesk::WORLD_EVENT_EFFECT& effect : scene.eventEffects) effect = vesk::WORLD_EVENT_EFFECT{};

    vesk::GetScnStateTrg().RequestEvent("ev_sample"_h);
    changeTo(vesk::kFieldStateEvent);
    EXPECT_FALSE(world->HasPendingTalk());
    for (CMenuLayerObject* part : parts) EXPECT_EQ(part->m_visible, 0);
    for (int i = 0; i < 10 && vesk::FindScene("SceneEvent"_h) == nullptr; ++i) Frames(1);
    Frames(10);
    ASSERT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateEvent);
    // An event of no environment record (kind 0, the party's mode not kept) takes the party.
    for (const vesk::FieldPartyMember& member : party.members) {
        if (member.objectHandle != 0) EXPECT_EQ(member.heldByEvent, 1);
    }
    for (const vesk::WORLD_EVENT_EFFECT& effect : scene.eventEffects) EXPECT_EQ(effect.removeMark, 0);

    vesk::GetEventController().End();
    for (int i = 0; i < 600 && machine.GetCurrentNumber() == vesk::kFieldStateEvent; ++i) Frames(1);
    ASSERT_NE(machine.GetCurrentNumber(), vesk::kFieldStateEvent);
    for (const vesk::WORLD_EVENT_EFFECT& effect : scene.eventEffects) EXPECT_EQ(effect.removeMark, 1);
    for (const vesk::FieldPartyMember& member : party.members) EXPECT_EQ(member.heldByEvent, 0);

    for (vesk::WORLD_EVENT_EFFECT& effect : scene.eventEffects) effect = vesk::WORLD_EVENT_EFFECT{};
    for (CMenuLayerObject* part : parts) part->m_visible = 1;
    vesk::GetScnStateTrg().ResetSceneRequests();
    SettleField(*field);
}

// The field's phase-0x2 frame updates the event lights when the world's event-light request is
// set; the update takes the request, so one request is served once.
TEST_F(ProgramFrames, TheFieldFrameServesTheWorldsEventLightRequestOnce) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    Frames(1);
    EXPECT_EQ(world->GetSceneState().eventLightRequest, 0);
    world->GetSceneState().eventLightRequest = 1;
    Frames(1);
    EXPECT_EQ(world->GetSceneState().eventLightRequest, 0);
    SettleField(*field);
}

// Hiding the field clears display bits 1 and 2 of the NPCs' field objects (the records the
// models are made from, for NPCs whose model is not made), as many as the field's 24 NPC slots,
// and showing it sets them again. In the event state the drop items keep their pause through the
// hide unless the current event entry is a battle event (kind 4).
TEST_F(ProgramFrames, HidingTheFieldHidesItsNpcSlotsAndAnEventKeepsTheDropItemsPauseUnlessABattleEvent) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CCharaNpcController* npcs = vesk::GetNpcController();
    ASSERT_NE(npcs, nullptr);
    vesk::NpcDataList& list = npcs->GetNpcs();
    const uint32_t before = list.GetCount();
    constexpr uint32_t kDisplayBits = kObjectEnable2 | kObjectDisplay;
    // The NPCs the map placed come first; these follow them up to one past the slots.
    std::vector<uint32_t> ids;
    std::vector<uint32_t> handles;
    for (uint32_t i = before; i <= vesk::kFieldNpcDisplaySlots; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "hidden_npc_%02u", i);
        vesk::MAP_OBJECT_DESC desc;
        desc.name = name;
        const uint32_t handle = world->GetMapObjects().CreateMapObject(desc);
        ASSERT_NE(handle, 0u);
        world->GetMapObjects().FindMapObjectByHandle(handle)->applyFlags = 0x7;
        const uint32_t id = varo::CalcNameHash(name);
        ASSERT_NE(list.InsertKey(id), nullptr);
        list.FindByKey(id)->mapObjectHandle = handle;
        ids.push_back(id);
        handles.push_back(handle);
    }
    ASSERT_FALSE(handles.empty());
    auto bitsOf = [&](uint32_t handle) {
        return world->GetMapObjects().FindMapObjectByHandle(handle)->applyFlags & kDisplayBits;
    };
    field->SetHidden(true);
    for (size_t i = 0; i + 1 < handles.size(); ++i) EXPECT_EQ(bitsOf(handles[i]), 0u) << i;
    EXPECT_EQ(bitsOf(handles.back()), kDisplayBits);  // the 25th NPC has no slot
    field->SetHidden(false);
    for (uint32_t handle : handles) EXPECT_EQ(bitsOf(handle), kDisplayBits);
    for (size_t i = 0; i < ids.size(); ++i) {
        list.RemoveByKey(ids[i]);
        world->GetMapObjects().DeleteMapObject(handles[i]);
    }

    vesk::CDropItemManager* drops = vesk::GetDropItemManager();
    ASSERT_NE(drops, nullptr);
    vesk::CRpgStateMachine& machine = field->GetMachine();
    vesk::FieldStateContext context = vesk::CRpgStateMachine::MakeStepContext(field, nullptr, 0.0f);
    vesk::GetScnStateTrg().RequestEvent("ev_sample"_h);
    context.nextState = vesk::kFieldStateEvent;
    machine.Change(context);
    for (int i = 0; i < 10 && vesk::FindScene("SceneEvent"_h) == nullptr; ++i) Frames(1);
    Frames(2);
    ASSERT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateEvent);
    vesk::CEventController& events = vesk::GetEventController();
    ASSERT_NE(events.GetCurrentEntry(), nullptr);
    for (const uint8_t kind : {uint8_t{0}, uint8_t{4}}) {
        vesk::EVENT_START_RECORD record;
        record.eventId = "ev_sample"_h;
        record.areaId = 35;
        record.kind = kind;
        ASSERT_TRUE(events.Start(record));
        drops->SetPaused(false);
        field->SetHidden(true);
        EXPECT_EQ(drops->IsPaused(), kind == 4) << int(kind);
        drops->SetPaused(true);
        field->SetHidden(false);
        EXPECT_EQ(drops->IsPaused(), kind != 4) << int(kind);
    }
    events.End();
    EXPECT_EQ(events.GetCurrentEntry(), nullptr);
    for (int i = 0; i < 600 && machine.GetCurrentNumber() == vesk::kFieldStateEvent; ++i) Frames(1);
    drops->SetPaused(false);
    vesk::GetScnStateTrg().ResetSceneRequests();
    SettleField(*field);
}

// The field's end resets the menu controller's caches: what the menu cache opened is closed and
// its entries go.
TEST_F(ProgramFrames, TheFieldsEndResetsTheMenuCaches) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CMenuController* menus = vesk::GetMenuController();
    ASSERT_NE(menus, nullptr);
    constexpr uint32_t kCached = "cached_test_menu"_h;
    ASSERT_TRUE(menus->OpenScreen(kCached, 0));
    CMenuCache& cache = menus->GetMenuCache();
    CMenuCache::MENU_CACHE_DATA* entry = cache.AddEntry(kCached);
    ASSERT_NE(entry, nullptr);
    entry->owner = "main_menu"_h;
    entry->first = {kCached, 0};
    LeaveField();
    ASSERT_EQ(vesk::FindScene("SceneRpg"_h), nullptr);
    EXPECT_EQ(cache.GetCount(), 0u);
    EXPECT_FALSE(menus->IsScreenOpen(kCached));
}

// The army battle's set-up over the booted field: the program's frames run the mission's loads,
// so its troop's model is preloaded and its path is registered with the battle's route list
// before the fight starts; the mission's end lets the preload go with the data block.
TEST_F(ProgramFrames, TheArmyBattlesSetUpPreloadsItsTroopsAndRegistersItsPaths) {
    LeaveField();
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::GameDataRoot* root = vesk::GetGameDataRoot();
    ASSERT_NE(root, nullptr);
    auto* missions = root->GetTable<vesk::GDSArmyBattleMissionInfo>(vesk::GameDataSlot::ArmyBattleMissionConfig);
    auto* enemies = root->GetTable<vesk::GDSArmyBattleMissionEnemyInfo>(vesk::GameDataSlot::ArmyBattleMissionEnemyConfig);
    ASSERT_NE(missions, nullptr);
    ASSERT_NE(enemies, nullptr);
    if (missions->IsLoaded() || enemies->IsLoaded()) GTEST_SKIP() << "the sample data brings its own army tables";
    vesk::ArmyBattleMissionRecord mission[1] = {};
    mission[0].v1 = "frames_mission"_h;
    mission[0].number = 42;
    missions->m_missions.Init(mission, 1);
    missions->MarkLoaded(nullptr, 0);
    vesk::ArmyGenerateGroup variants[1] = {};
    variants[0].troopId = 7;
    variants[0].pathName = "frames_army_path";
    vesk::ArmyGenerateRecord generate[1] = {};
    generate[0].id = 1;
    generate[0].groups = variants;
    generate[0].groupCount = 1;
    vesk::ArmyGroupRecord troops[1] = {};
    troops[0].id = 7;
    troops[0].modelId = "frames_troop_model"_h;
    enemies->m_generates.Init(generate, 1);
    enemies->m_groups.Init(troops, 1);
    enemies->MarkLoaded(nullptr, 0);
    const uint32_t requestsBefore = GetPreLoadManager().GetRequestCount(5);

    vesk::GetArmyBattleManager().m_missionId = "frames_mission"_h;
    vesk::FieldStateContext context = vesk::CRpgStateMachine::MakeStepContext(field, nullptr, 0.0f);
    context.nextState = vesk::kFieldStateArmyBattle;
    field->GetMachine().Change(context);
    for (int i = 0; i < 30 && vesk::FindScene("SceneArmyBattle"_h) == nullptr; ++i) ASSERT_TRUE(RunFrame(kFirstFrameTime));
    const auto* scene = static_cast<const vesk::CSceneArmyBattle*>(vesk::FindScene("SceneArmyBattle"_h));
    ASSERT_NE(scene, nullptr);
    for (int i = 0; i < 120 && scene->m_machine.GetCurrentNumber() != vesk::kArmySceneMain; ++i)
        ASSERT_TRUE(RunFrame(kFirstFrameTime));
    ASSERT_EQ(scene->m_machine.GetCurrentNumber(), vesk::kArmySceneMain);
    vesk::CArmyBattleData* data = vesk::GetArmyBattleManager().m_pData;
    ASSERT_NE(data, nullptr);
    EXPECT_NE(GetPreLoadManager().Find("frames_troop_model"_h, 5), nullptr);
    EXPECT_EQ(GetPreLoadManager().GetRequestCount(5), requestsBefore + 1);
    EXPECT_NE(data->routes.GetRegistry().FindByKey(CalcNameHash("frames_army_path")), nullptr);

    data->currentState = vesk::kArmyStateNone;  // the mission ends
    for (int i = 0; i < 600 && field->GetMachine().GetCurrentNumber() != vesk::kFieldStateMoveMain; ++i)
        ASSERT_TRUE(RunFrame(kFirstFrameTime));
    EXPECT_EQ(field->GetMachine().GetCurrentNumber(), vesk::kFieldStateMoveMain);
    EXPECT_EQ(vesk::GetArmyBattleManager().m_pData, nullptr);
    EXPECT_EQ(GetPreLoadManager().Find("frames_troop_model"_h, 5), nullptr);
    EXPECT_EQ(GetPreLoadManager().GetRequestCount(5), requestsBefore);
    missions->m_missions.Clear();
    enemies->m_generates.Clear();
    enemies->m_groups.Clear();
    vesk::GetArmyBattleManager().m_missionId = 0;
}

// A map jump starts the field's rail camera again when it has lost its key frame list, and the
// new map's set-up asks for the camera's reset behind the leader.
TEST_F(ProgramFrames, AMapJumpStartsTheRailCameraItLacksAndAsksForACameraReset) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::GetGameDataContainer()->playRun = vesk::PlayRunState{};
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CRailCamera& rail = vesk::GetFieldRailCamera();
    ASSERT_TRUE(rail.IsStarted());  // the field's start made it
    rail.Release();
    world->GetCameraValues().cameraReset = 0;
    vesk::MapJumpRequest request;
    vesk::ClearMapJumpRequest(&request);
    request.destinationMap = "sample_map"_h;
    request.hasPosition = 1;
    vesk::GetScnStateTrg().ResetSceneRequests();
    vesk::GetScnStateTrg().RequestMapJump(request, true);
    vesk::FieldStateContext context = vesk::CRpgStateMachine::MakeStepContext(field, nullptr, 0.0f);
    context.nextState = vesk::kFieldStatePreMapJump;
    field->GetMachine().Change(context);
    const std::vector<uint8_t> expected{vesk::kFieldStatePreMapJump, vesk::kFieldStateMapJump,
                                        vesk::kFieldStateMapInit, vesk::kFieldStateMoveMain};
    EXPECT_EQ(RunFieldStates(*field), expected);
    EXPECT_TRUE(rail.IsStarted());
    EXPECT_EQ(world->GetCameraValues().cameraReset, 1);
    world->GetCameraValues().cameraReset = 0;
    vesk::GetScnStateTrg().ResetSceneRequests();
}

// The field camera's frame: the battle manager's camera targets are brought up to date (an entry
// whose battle character has gone is freed); a camera event pending in the render settings keeps
// the controllers as they are; aboard a vehicle the chase camera follows the rider moved by the
// vehicle's camera offset, with the leader's look target and ground contact, and is given nothing
// while the battle holds it.
TEST_F(ProgramFrames, TheFieldCameraTakesTheBattlesTargetsTheRenderSettingsAndTheRide) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    auto* chase = dynamic_cast<vesk::CCameraCtrlChase*>(FindCameraComponent("CCameraCtrlChase"_h));
    auto* battleCamera = dynamic_cast<vesk::CCameraCtrlBattle*>(FindCameraComponent("CCameraCtrlBattle"_h));
    ASSERT_NE(chase, nullptr);
    ASSERT_NE(battleCamera, nullptr);
    const uint32_t leader = MakeLeader(*world, TVector3(2.0f, 0.0f, 3.0f));
    ASSERT_NE(leader, 0u);
    vesk::MAP_OBJECT_DESC foeInfo;
    foeInfo.name = "refresh_foe";
    const uint32_t foe = world->GetMapObjects().CreateMapObject(foeInfo);
    ASSERT_NE(foe, 0u);
    world->GetMapObjects().FindMapObjectByHandle(foe)->position = TVector3(2.0f, 0.0f, -3.0f);
    auto battle = std::make_unique<vesk::CBattleManager>();
    vesk::CBattleManager* before = vesk::SetBattleManager(battle.get());
    Frames(2);
    ASSERT_TRUE(chase->GetEnable());

    constexpr uint32_t kFoeChara = (1u << 16) | 3u;
    battle->m_charas[3].inUse = kFoeChara;
    battle->m_charas[3].objectHandle = foe;
    battle->m_cameraTargets[0].id = 9;
    battle->m_cameraTargets[0].chara = kFoeChara;
    battle->m_cameraTargets[0].mode = 0;
    battle->m_cameraTargets[1].id = 10;
    battle->m_cameraTargets[1].chara = (1u << 16) | 4u;  // slot 4 holds no character
    battle->m_cameraTargetId = 9;
    CPostEffectGlobalParam& settings = GetPostEffectGlobalParam();
    settings.cameraEventPending = 1;
    Frames(2);
    EXPECT_EQ(battle->m_cameraTargets[1].id, 0u);
    EXPECT_EQ(battle->m_cameraTargets[0].id, 9u);
    EXPECT_TRUE(chase->GetEnable());
    EXPECT_FALSE(battleCamera->GetEnable());
    settings.cameraEventPending = 0;
    Frames(1);
    EXPECT_TRUE(battleCamera->GetEnable());
    EXPECT_FALSE(chase->GetEnable());
    battle->m_cameraTargets[0] = vesk::BTL_CAMERA_TARGET{};
    battle->m_cameraTargetId = 0;
    Frames(1);
    ASSERT_TRUE(chase->GetEnable());

    vesk::ShipInfo* ship = world->GetMapObjects().GetShip();
    ASSERT_NE(ship, nullptr);
    const vesk::ShipInfo saved = *ship;
    ship->aboard = 1;
    ship->cameraOffset = TVector3(0.0f, 0.0f, 4.0f);
    vesk::MapObject* body = world->GetMapObjects().FindMapObjectByHandle(leader);
    body->drive.movementState = 2;
    body->drive.lookPosition = TVector3(5.0f, 1.0f, 5.0f);
    body->drive.groundContact = TVector3(2.0f, 0.0f, 3.0f);
    body->drive.groundContactSet = 1;
    Frames(1);
    EXPECT_FLOAT_EQ(chase->GetFollowedPosition().x, 2.0f);
    EXPECT_FLOAT_EQ(chase->GetFollowedPosition().z, 7.0f);
    EXPECT_EQ(chase->GetFieldExtras().lookTargetSet, 1u);
    EXPECT_FLOAT_EQ(chase->GetFieldExtras().lookTarget.x, 5.0f);
    EXPECT_EQ(chase->GetFieldExtras().groundContactSet, 1u);
    EXPECT_FLOAT_EQ(chase->GetFieldExtras().groundContact.z, 3.0f);
    *ship = saved;
    body->drive.movementState = 0;
    body->drive.groundContactSet = 0;

    battle->chaseCameraHold = 1;
    body->position = TVector3(8.0f, 0.0f, 3.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(chase->GetFollowedPosition().x, 2.0f);  // given nothing
    battle->chaseCameraHold = 0;
    Frames(1);
    EXPECT_FLOAT_EQ(chase->GetFollowedPosition().x, 8.0f);
    EXPECT_FLOAT_EQ(chase->GetFollowedPosition().z, 3.0f);
    EXPECT_EQ(chase->GetFieldExtras().lookTargetSet, 0u);

    vesk::SetBattleManager(before);
    world->GetMapObjects().DeleteMapObject(foe);
    DropLeader(*world, leader);
    Frames(1);
}

// A point target on a character that carries a placed object frames the point, the body beside it
// and, third, the carried object's place sized by half the character's model; without the carried
// object the frame has the first two.
TEST_F(ProgramFrames, TheBattleFocusFramesThePlacedObjectAFocusCharacterCarries) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    const uint32_t bearer = RequestSampleCharacter(objects, "focus_bearer");
    const uint32_t crate = RequestSampleCharacter(objects, "focus_crate");
    ASSERT_NE(bearer, 0u);
    ASSERT_NE(crate, 0u);
    vesk::MapObject& body = *objects.FindMapObjectByHandle(bearer);
    vesk::MapObject& load = *objects.FindMapObjectByHandle(crate);
    for (int i = 0; i < 600 && (body.loadState != vesk::kMapObjectLoadReady || load.loadState != vesk::kMapObjectLoadReady); ++i)
        Frames(1);
    ASSERT_EQ(load.loadState, vesk::kMapObjectLoadReady);
    load.placed = 1;
    load.placedPosition = TVector3(-3.0f, 0.0f, 5.0f);
    Frames(2);
    const TVector3* crateAt = vesk::GetMapObjectPosition(load);
    ASSERT_NE(crateAt, nullptr);
    body.charaSize.valid = 1;
    body.charaSize.radius = 0.7f;
    body.charaSize.height = 1.8f;
    body.carriedObject = crate;

    auto battle = std::make_unique<vesk::CBattleManager>();
    constexpr uint32_t kBearer = (1u << 16) | 6u;
    battle->m_charas[6].inUse = kBearer;
    battle->m_charas[6].objectHandle = bearer;
    battle->m_cameraTargets[0].id = 4;
    battle->m_cameraTargets[0].chara = kBearer;
    battle->m_cameraTargets[0].mode = 1;
    battle->m_cameraTargets[0].position[0] = body.position.x + 3.0f;
    battle->m_cameraTargets[0].position[2] = body.position.z;
    battle->m_cameraTargetId = 4;
    vesk::CBattleManager* before = vesk::SetBattleManager(battle.get());
    vesk::FIELD_FOCUS_POINT points[3];
    ASSERT_EQ(vesk::CollectBattleFocusPoints(*world, 0.0f, points), 3u);
    EXPECT_FLOAT_EQ(points[0].position.x, body.position.x + 3.0f);
    EXPECT_FLOAT_EQ(points[1].width, 0.7f);
    EXPECT_FLOAT_EQ(points[2].position.x, crateAt->x);
    EXPECT_FLOAT_EQ(points[2].position.z, crateAt->z);
    EXPECT_FLOAT_EQ(points[2].width, points[0].width);  // both sized by the bearer's model
    body.carriedObject = 0;
    EXPECT_EQ(vesk::CollectBattleFocusPoints(*world, 0.0f, points), 2u);

    vesk::SetBattleManager(before);
    objects.DeleteMapObject(crate);
    objects.DeleteMapObject(bearer);
    Frames(2);
}

// The field world's step drives the sky every frame (a hide asked for is carried out by the next
// frame), and a map jump from one map to the next hides every sky at once: each fade ends at 0
// with no duration and no sky is current.
TEST_F(ProgramFrames, TheWorldStepDrivesTheSkyAndAMapJumpHidesEverySky) {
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
    for (uint32_t i = 0; i < vesk::CSkySphere::kSlotCount; ++i) {
        EXPECT_EQ(sky.GetBlend(i).active, 1) << i;
        EXPECT_EQ(sky.GetBlend(i).duration, 0.0f) << i;
        EXPECT_EQ(sky.GetBlend(i).target, 0.0f) << i;
    }
    EXPECT_GE(sky.GetCurrentSlot(), vesk::CSkySphere::kNoSlot);
    EXPECT_EQ(sky.GetState(), vesk::CSkySphere::kIdle);

    vesk::GetScnStateTrg().ResetSceneRequests();
    ASSERT_NE(RunToTitleMenu(), nullptr);
}

// Sky models through the field's frames: a sky asked for waits for its model, then fades in under
// the camera over the frames; a second sky cross-faded with it keeps the weights adding up to 1;
// the models go when the sky lets them go. The sample data has no sky path template, so the
// request is made with one of our own (its path names no model file, so the load request ends at
// once; the test gives each model the component a finished load gives it).
TEST_F(ProgramFrames, TheFieldFramesCrossFadeSkyModelsUnderTheCamera) {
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
}

// A won battle area in the program's frames runs the battle manager's end, clear, stop and
// result steps, stops the area's battle at 0.7 (entering started it at 1.0), clears the play
// status's result and the enemy generate manager's area.
TEST_F(ProgramFrames, AWonBattleAreaRunsTheBattlesEndStepsAndStopsItsAreaBattle) {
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

// The field scene's end clears the global in-field-battle byte the field cameras' battle switch
// raised.
TEST_F(ProgramFrames, TheFieldScenesEndClearsTheInFieldBattleByte) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::FieldCamerasSetBattle(true);
    EXPECT_EQ(vesk::GetInFieldBattleByte(), 1);
    LeaveField();
    ASSERT_EQ(vesk::FindScene("SceneRpg"_h), nullptr);
    EXPECT_EQ(vesk::GetInFieldBattleByte(), 0);
    EXPECT_NE(EnterField(), nullptr);
}

// Free movement's frames in the program: each free frame steps the world's encounter gauge with
// the frame time (forced off while the party is aboard a ship) and runs the play data's story
// clock on. The sample map's record asks for no party step, so its battle map is not kept
// preloaded.
TEST_F(ProgramFrames, FreeMovementStepsTheEncounterGaugeAndTheStoryClock) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    vesk::GetScnStateTrg().ResetSceneRequests();
    vesk::ReleaseBattleMapPreload(*world);
    world->GetBattleMapRecheckTimer() = -1.0f;
    vesk::CRpgStateMachine& machine = field->GetMachine();
    vesk::FieldStateContext context = vesk::CRpgStateMachine::MakeStepContext(field, nullptr, 0.0f);
    context.nextState = vesk::kFieldStateMoveMain;
    machine.Change(context);
    Frames(3);
    ASSERT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMoveMain);

    vesk::WORLD_ENCOUNTER_GAUGE& gauge = world->GetEncounterGauge();
    vesk::CGDDPhaseStatus& story = data->phaseStatus;
    const float storyOverride = story.m_timeOverride;
    story.m_timeOverride = vesk::kGameTimeNone;
    const float time = story.m_Parmanent.m_EnvInfo.m_game_time;
    gauge.delay = 1.0f;
    gauge.off = 1;
    Frames(3);
    EXPECT_EQ(gauge.off, 0);
    EXPECT_LT(gauge.delay, 1.0f);
    EXPECT_GT(gauge.delay, 0.0f);
    EXPECT_GT(story.m_Parmanent.m_EnvInfo.m_game_time, time);
    EXPECT_NEAR(story.m_Parmanent.m_EnvInfo.m_game_time - time, 1.0f - gauge.delay, 1e-4f);
    EXPECT_EQ(world->GetPreloadedBattleMap(), 0u);

    world->GetSceneState().shipRiding = 1;
    Frames(1);
    EXPECT_EQ(gauge.off, 1);
    world->GetSceneState().shipRiding = 0;
    Frames(1);
    EXPECT_EQ(gauge.off, 0);

    gauge.Reset();
    story.m_Parmanent.m_EnvInfo.m_game_time = time;
    story.m_timeOverride = storyOverride;
    SettleField(*field);
}

// Free movement's map-entry set-up in the program: on a map whose record runs the party step the
// party step is taken with a time past any re-check, so the map's battle map is preloaded at
// once, and a quest notice the play data holds is delivered on the "quest_notice" menu, whose
// close fires trigger 62 with the notice and so takes it.
TEST_F(ProgramFrames, TheMapEntrySetUpRunsThePartyStepAtOnceAndDeliversTheQuestNotice) {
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
    vesk::FieldStateContext context = vesk::CRpgStateMachine::MakeStepContext(field, nullptr, 0.0f);
    context.nextState = vesk::kFieldStateMoveMain;
    machine.Change(context);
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

// The effect manager's wait list in the program's field: free movement's end, a map jump's end
// and a phase update's end each empty it, so nothing registered before one of them is waited on
// after it; the pre-jump between them keeps it.
TEST_F(ProgramFrames, FreeMovementAMapJumpAndAPhaseUpdateEachEmptyTheEffectWaitListAsTheyEnd) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CRpgStateMachine& machine = field->GetMachine();
    vesk::CScnStateTrg& trigger = vesk::GetScnStateTrg();
    trigger.ResetSceneRequests();
    vesk::CEffectManager& effects = vesk::GetEffectManager();
    auto waiting = [&effects] { return effects.GetWaitPlayList().GetCount(); };
    effects.ClearWaitPlay();
    ASSERT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMoveMain);
    effects.RegisterWaitPlay(0x7FFF0001u);
    ASSERT_EQ(waiting(), 1);

    vesk::MapJumpRequest request;
    vesk::ClearMapJumpRequest(&request);
    request.destinationMap = world->GetWorldMapId();
    request.parameters.jumpKind = 1;  // within the map
    ASSERT_TRUE(trigger.RequestMapJump(request, true));
    for (int i = 0; i < 600 && machine.GetCurrentNumber() != vesk::kFieldStatePreMapJump; ++i) Frames(1);
    ASSERT_EQ(machine.GetCurrentNumber(), vesk::kFieldStatePreMapJump);
    EXPECT_EQ(waiting(), 0);
    effects.RegisterWaitPlay(0x7FFF0002u);
    for (int i = 0; i < 600 && machine.GetCurrentNumber() != vesk::kFieldStateMapJump; ++i) Frames(1);
    ASSERT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMapJump);
    EXPECT_EQ(waiting(), 1);
    for (int i = 0; i < 600 && machine.GetCurrentNumber() == vesk::kFieldStateMapJump; ++i) Frames(1);
    EXPECT_NE(machine.GetCurrentNumber(), vesk::kFieldStateMapJump);
    EXPECT_EQ(waiting(), 0);
    RunFieldStates(*field);
    ASSERT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMoveMain);

    // A phase update without the phase's commands (no autosave is marked by it).
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    ASSERT_NE(data, nullptr);
    data->playRun.phaseUpdateMode = vesk::PlayRunState::kPhaseWithoutCommands;
    vesk::FieldStateContext context = vesk::CRpgStateMachine::MakeStepContext(field, nullptr, 0.0f);
    context.nextState = vesk::kFieldStatePhaseUpdate;
    machine.Change(context);
    ASSERT_EQ(machine.GetCurrentNumber(), vesk::kFieldStatePhaseUpdate);
    effects.RegisterWaitPlay(0x7FFF0003u);
    const std::vector<uint8_t> update{vesk::kFieldStatePhaseUpdate, vesk::kFieldStateMoveMain};
    EXPECT_EQ(RunFieldStates(*field), update);
    EXPECT_EQ(waiting(), 0);
    effects.ClearWaitPlay();
    trigger.ResetSceneRequests();
    SettleField(*field);
}

// The player object's effect step in the program's frames: every normal frame of free movement
// (no target in front to end it early) and of the airship flight, where the player has free
// control, steps the controlled member's record once.
TEST_F(ProgramFrames, FreeMovementAndTheAirshipFlightStepThePlayersEffectsInTheirFreeFrames) {
    LeaveField();
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CRpgStateMachine& machine = field->GetMachine();
    vesk::CScnStateTrg& trigger = vesk::GetScnStateTrg();
    trigger.ResetSceneRequests();
    auto changeTo = [&](uint8_t state) {
        vesk::FieldStateContext context = vesk::CRpgStateMachine::MakeStepContext(field, nullptr, 0.0f);
        context.nextState = state;
        machine.Change(context);
    };
    changeTo(vesk::kFieldStateMoveMain);
    Frames(2);
    world->SetTargetHold(0, true);  // the monument in front would end the frames before the step
    Frames(1);
    vesk::MapObject* player = vesk::FindControlledMember(*world);
    ASSERT_NE(player, nullptr);
    ASSERT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMoveMain);
    uint32_t before = player->effectSteps;
    Frames(3);
    EXPECT_EQ(player->effectSteps, before + 3);
    world->SetTargetHold(0, false);

    auto hudReady = [&] {
        if (machine.GetCurrentNumber() != vesk::kFieldStateAirShip || machine.GetState() == nullptr) return false;
        return static_cast<const vesk::AirShipState*>(machine.GetState())->IsHudReady() != 0;
    };
    world->SetAirshipRiding(true);
    changeTo(vesk::kFieldStateAirShip);
    for (int i = 0; i < 60 && !hudReady(); ++i) Frames(1);
    ASSERT_TRUE(hudReady());
    Frames(2);  // past the version trigger of an older save
    ASSERT_EQ(world->GetSceneState().freeControl, 1);
    before = player->effectSteps;
    Frames(3);
    EXPECT_EQ(player->effectSteps, before + 3);

    world->SetAirshipRequest(2);
    for (int i = 0; i < 60 && machine.GetCurrentNumber() != vesk::kFieldStateMoveMain; ++i) Frames(1);
    EXPECT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMoveMain);
    Frames(2);
    trigger.ResetSceneRequests();
    SettleField(*field);
}

// Records the effects the one-place step holds and plays, handing every call on.
class OnePlaceHoldRecorder final : public IEffectController {
public:
    explicit OnePlaceHoldRecorder(IEffectController* real) : m_real(real) {}
    void Clear() override { m_real->Clear(); }
    void UpdateResources(float t) override { m_real->UpdateResources(t); }
    void Update(float t) override { m_real->Update(t); }
    void PostUpdate() override { m_real->PostUpdate(); }
    void PreDraw() override { m_real->PreDraw(); }
    CResEffectBase* PreBuild(const EFFECT_PREBUILD_KEY& key) override { return m_real->PreBuild(key); }
    CEffectObjComponent* CreateEffect(const EFFECT_PLAY_PARAM& request) override {
        played.push_back(request.effectId);
        return m_real->CreateEffect(request);
    }
    CResEffectBase* FindEffectResource(uint32_t id) override { return m_real->FindEffectResource(id); }
    CObject* GetEffectObject(uint32_t handle) override { return m_real->GetEffectObject(handle); }
    CEffectObjComponent* GetEffectComponent(uint32_t handle) override { return m_real->GetEffectComponent(handle); }
    bool PreBuildGroup(uint32_t group) override { return m_real->PreBuildGroup(group); }
    CResEffectBase* PreBuildById(uint32_t id) override { return m_real->PreBuildById(id); }
    void ReleaseEffectResource(uint32_t id) override { m_real->ReleaseEffectResource(id); }
    void ReleaseAllEffectResources() override { m_real->ReleaseAllEffectResources(); }
    void ReleaseEffectGroup(uint32_t group) override { m_real->ReleaseEffectGroup(group); }
    void SetFadeOut(uint32_t handle, float seconds) override {
        held.push_back(handle);
        m_real->SetFadeOut(handle, seconds);
    }
    void SetFlagsByTag(uint32_t flags, bool set, uint32_t mask) override { m_real->SetFlagsByTag(flags, set, mask); }
    bool QueryLoadState(uint32_t kind, uint32_t id) override { return m_real->QueryLoadState(kind, id); }
    void DeleteByTag(uint32_t mask) override { m_real->DeleteByTag(mask); }
    void SendEventByTag(uint32_t mask, uint32_t event, void* argument, int32_t count) override {
        m_real->SendEventByTag(mask, event, argument, count);
    }
    bool Held(uint32_t handle) const { return std::find(held.begin(), held.end(), handle) != held.end(); }
    std::vector<uint32_t> played;
    std::vector<uint32_t> held;

private:
    IEffectController* m_real;
};

// The field's one-place step in the program's frames holds the funya jizo statues' effects: an
// unopened statue's glow, not an opened one's, and a statue whose event runs asks for its event
// effect "ee03110".
TEST_F(ProgramFrames, TheOnePlaceStepHoldsTheStatuesGlowAndPlaysTheEventEffectOfARunningEvent) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::MapObjectTables* tables = world->GetMapObjects().GetTables();
    ASSERT_NE(tables, nullptr);
    constexpr uint32_t kClosedGlow = 0x7E570001u;
    constexpr uint32_t kOpenedGlow = 0x7E570002u;
    const vesk::FunyaJizoInfo kept[3] = {tables->funyaJizos.At(29), tables->funyaJizos.At(30),
                                         tables->funyaJizos.At(31)};
    tables->funyaJizos.At(29).effectHandle = kClosedGlow;
    tables->funyaJizos.At(29).conditionMet = 0;
    tables->funyaJizos.At(30).effectHandle = kOpenedGlow;
    tables->funyaJizos.At(30).conditionMet = 1;
    tables->funyaJizos.At(31).byteA = 1;  // its event runs
    tables->funyaJizos.At(31).eventEffectHandle = 0;
    OnePlaceHoldRecorder recorder(GetEffectController());
    {
        EffectControllerScope scope(&recorder);
        Frames(2);
    }
    EXPECT_TRUE(recorder.Held(kClosedGlow));
    EXPECT_FALSE(recorder.Held(kOpenedGlow));
    EXPECT_NE(std::find(recorder.played.begin(), recorder.played.end(), static_cast<uint32_t>("ee03110"_h)),
              recorder.played.end());
    for (uint32_t i = 0; i < 3; ++i) tables->funyaJizos.At(29 + i) = kept[i];
    Frames(1);
}

// The field's one-place step in the program's frames runs a treasure box's reserved motion once its
// delay has run out, and, as time passes, marks the released airship standing in landing mode with
// the party on the field as grounded with the party.
TEST_F(ProgramFrames, TheOnePlaceStepRunsABoxsReservedMotionAndGroundsTheLandingAirship) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(vesk::FindControlledMember(*world), nullptr);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    vesk::MapObjectTables* tables = objects.GetTables();
    ASSERT_NE(tables, nullptr);
    vesk::MAP_OBJECT_DESC desc;
    desc.name = "frames_tbox_motion";
    const uint32_t target = objects.CreateMapObject(desc);
    desc.name = "frames_landing_airship";
    const uint32_t hull = objects.CreateMapObject(desc);
    ASSERT_NE(target, 0u);
    ASSERT_NE(hull, 0u);
    vesk::TBoxInfo& box = tables->tboxes.At(1023);
    const vesk::TBoxInfo keptBox = box;
    box.motionTimer = 0.001f;  // runs out within the first frame
    box.motionTarget = target;
    box.motionHash = "frames_open"_h;
    vesk::AirShipInfo& airShip = tables->airShip;
    const vesk::AirShipInfo keptAirShip = airShip;
    airShip.objectHandle = hull;
    airShip.present = 1;
    airShip.state = 2;
    airShip.groundedWithParty = 0;

    Frames(2);
    vesk::MapObject* object = objects.FindMapObjectByHandle(target);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->drive.motionHash, static_cast<uint32_t>("frames_open"_h));
    EXPECT_LE(box.motionTimer, 0.0f);
    EXPECT_EQ(airShip.groundedWithParty, 1);

    box = keptBox;
    airShip = keptAirShip;
    objects.DeleteMapObject(target);
    objects.DeleteMapObject(hull);
    Frames(1);
}


// A map jump in the program's frames: leaving the map lets go of what the world held for it (the
// talk to come, the realtime hint and the leaf book's notice), and making the destination active
// marks the camera for its reset and puts the rail camera's blend back to off. Its leaving closes
// a talk whose window a menu hid and marks the NPC controller for the map change.
TEST_F(ProgramFrames, AMapJumpLetsThePendingRecordsGoAndResetsTheCameraAndTheRailBlend) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::GetGameDataContainer()->playRun = vesk::PlayRunState{};
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CRpgStateMachine& machine = field->GetMachine();
    world->GetSceneState().pendingTalk = 0x7A1C0001u;
    vesk::ShowRealtimeTutorial(*world, "frames_hint"_h);
    world->SetPendingLeafbookNotice(2);
    world->GetCameraValues().cameraReset = 0;
    vesk::CRailCamera& rail = vesk::GetFieldRailCamera();
    rail.RequestRestart();
    vesk::EventTalk& talk = vesk::GetEventTalk();
    talk = vesk::EventTalk{};
    ASSERT_TRUE(talk.Request(0x7A1C0002u, 0, 1));
    talk.hidden = 1;  // a menu hid its window
    vesk::CCharaNpcController* npcs = vesk::GetNpcController();
    ASSERT_NE(npcs, nullptr);
    npcs->mapChangeMark = 0;

    vesk::MapJumpRequest request;
    vesk::ClearMapJumpRequest(&request);
    request.destinationMap = "sample_map"_h;
    request.hasPosition = 1;
    vesk::GetScnStateTrg().ResetSceneRequests();
    ASSERT_TRUE(vesk::GetScnStateTrg().RequestMapJump(request, true));
    vesk::FieldStateContext context = vesk::CRpgStateMachine::MakeStepContext(field, nullptr, 0.0f);
    context.nextState = vesk::kFieldStatePreMapJump;
    machine.Change(context);
    ASSERT_EQ(machine.GetCurrentNumber(), vesk::kFieldStatePreMapJump);
    EXPECT_FALSE(world->HasPendingTalk());
    EXPECT_EQ(vesk::GetShownRealtimeHint(*world), 0u);
    EXPECT_FALSE(vesk::HasLeafbookNotice(*world));
    EXPECT_EQ(world->GetCameraValues().cameraReset, 0);  // not before the destination is made
    EXPECT_TRUE(rail.IsRestartPending());

    for (int i = 0; i < 600 && machine.GetCurrentNumber() == vesk::kFieldStatePreMapJump; ++i) Frames(1);
    ASSERT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMapJump);
    EXPECT_EQ(world->GetCameraValues().cameraReset, 1);
    EXPECT_FALSE(rail.IsRestartPending());
    EXPECT_FLOAT_EQ(rail.GetBlend(), 0.0f);
    EXPECT_EQ(rail.GetSetting(), nullptr);
    EXPECT_FALSE(talk.IsRunning());
    EXPECT_EQ(npcs->mapChangeMark, 1);

    const std::vector<uint8_t> rest = RunFieldStates(*field);
    EXPECT_EQ(rest.back(), vesk::kFieldStateMoveMain);
    world->GetCameraValues().cameraReset = 0;
    npcs->mapChangeMark = 0;
    talk = vesk::EventTalk{};
    vesk::GetScnStateTrg().ResetSceneRequests();
}

// The one-place step runs the funya gimmick objects' update each frame: a record's effect is
// held while the party has a leader, and an expired record is freed with its map effect point.
TEST_F(ProgramFrames, TheOnePlaceStepHoldsACroversEffectAndFreesItOnceExpired) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::MapObjectTables* tables = world->GetMapObjects().GetTables();
    ASSERT_NE(tables, nullptr);
    const uint32_t leader = MakeLeader(*world, TVector3(300.0f, 0.0f, 300.0f));
    ASSERT_NE(leader, 0u);
    constexpr uint32_t kCroverEffect = 0x7E570C01u;
    const vesk::FunyaGimmickObjInfo savedRecord = tables->funyaGimmicks.At(47);
    vesk::FuncPointInfo& point = tables->funcPoints[0].At(255);
    const vesk::FuncPointInfo savedPoint = point;
    vesk::FunyaGimmickObjInfo& record = tables->funyaGimmicks.At(47);
    record = vesk::FunyaGimmickObjInfo{};
    record.id = 0x7C0u;
    record.effectHandle = kCroverEffect;
    point.id = 0x7C1u;
    point.link = &record;
    OnePlaceHoldRecorder recorder(GetEffectController());
    {
        EffectControllerScope scope(&recorder);
        Frames(1);
        EXPECT_TRUE(recorder.Held(kCroverEffect));
        EXPECT_EQ(record.id, 0x7C0u);
        record.expired = 1;
        Frames(1);
    }
    EXPECT_EQ(record.id, 0u);
    EXPECT_EQ(point.id, 0u);
    EXPECT_EQ(point.link, nullptr);
    tables->funyaGimmicks.At(47) = savedRecord;
    point = savedPoint;
    DropLeader(*world, leader);
    Frames(1);
}

// The one-place step in the program's frames starts the sound of a sound area the leader stands
// in, stops it once the leader walks out of its reach, and opens the pop-up of a pop-up point
// whose area holds the leader.
TEST_F(ProgramFrames, TheOnePlaceStepPlaysSoundAreasAndOpensPopUpPointsAroundTheLeader) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::MapObjectTables* tables = world->GetMapObjects().GetTables();
    ASSERT_NE(tables, nullptr);
    vesk::CGameSoundManager* sound = vesk::GetGameSoundManager();
    ASSERT_NE(sound, nullptr);
    const uint32_t leader = MakeLeader(*world, TVector3(-300.0f, 0.0f, 300.0f));
    ASSERT_NE(leader, 0u);
    vesk::SoundAreaInfo& area = tables->soundAreas.At(vesk::SoundAreaTable::kCapacity - 1);
    const vesk::SoundAreaInfo savedArea = area;
    const vesk::SoundAreaPoint point{TVector3(-300.0f, 0.0f, 305.0f)};
    area = vesk::SoundAreaInfo{};
    area.id = "frames_sound_area"_h;
    area.cueId = "frames_sound_cue"_h;
    area.points = &point;
    area.pointCount = 1;
    area.maxDistance = 10.0f;  // reach 15 around the point
    vesk::PopUpInfo& popUp = tables->popUps.At(vesk::PopUpTable::kCapacity - 1);
    const vesk::PopUpInfo savedPopUp = popUp;
    popUp = vesk::PopUpInfo{};
    popUp.id = "frames_pop_up"_h;
    popUp.shape.kind = vesk::AreaShape::kCylinder;
    popUp.shape.x = -300.0f;
    popUp.shape.z = 300.0f;
    popUp.shape.a = 3.0f;  // radius 3, unbounded height
    popUp.popUpId = 5;
    const uint32_t plays = sound->GetPlayCount();
    Frames(1);
    EXPECT_NE(area.playHandle, 0u);
    EXPECT_GT(sound->GetPlayCount(), plays);
    EXPECT_EQ(sound->GetLastPointsPlay().soundId, static_cast<uint32_t>("frames_sound_cue"_h));
    EXPECT_EQ(popUp.shown, 1);
    EXPECT_NE(popUp.popUpHandle, 0u);

    world->GetMapObjects().FindMapObjectByHandle(leader)->position = TVector3(-300.0f, 0.0f, 330.0f);
    const uint32_t stops = sound->GetStopCount();
    Frames(1);
    EXPECT_EQ(area.playHandle, 0u);
    EXPECT_GT(sound->GetStopCount(), stops);
    EXPECT_EQ(popUp.shown, 0);

    area = savedArea;
    popUp = savedPopUp;
    DropLeader(*world, leader);
    Frames(1);
}


// The map left: its leave hides the field party's members, shows the loading screen with its
// caption allowed and lets the map's point-light fades go; the built map gives the trigger runner
// its NPC safe-area group, and the arrival's placement shows the members again.
TEST_F(ProgramFrames, AMapJumpHidesThePartyShowsTheLoadingScreenAndGivesTheRunnerTheNpcGroup) {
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
    if (!loadingWasOpen) ASSERT_TRUE(vesk::OpenMenuScreen(vesk::kLoadingMenuName, 1));
    vesk::CMenuLoading* loading = vesk::GetLoadingMenu();
    ASSERT_NE(loading, nullptr);
    vesk::SetLoadingMenuFlag(false);
    vesk::SetMenuVisible(vesk::kLoadingMenuName, false);
    vesk::CTriggerScriptRunner& runner = world->GetGeneralTriggerRunner();
    runner.SetNpcGroup(0x1234);

    vesk::MapJumpRequest request;
    vesk::ClearMapJumpRequest(&request);
    request.destinationMap = "sample_map"_h;
    request.hasPosition = 1;
    vesk::GetScnStateTrg().ResetSceneRequests();
    ASSERT_TRUE(vesk::GetScnStateTrg().RequestMapJump(request, true));
    vesk::FieldStateContext context = vesk::CRpgStateMachine::MakeStepContext(field, nullptr, 0.0f);
    context.nextState = vesk::kFieldStatePreMapJump;
    machine.Change(context);
    ASSERT_EQ(machine.GetCurrentNumber(), vesk::kFieldStatePreMapJump);
    EXPECT_EQ(member->modelHidden, 0);  // not before the map is left
    EXPECT_FALSE(loading->IsCaptionAllowed());

    for (int i = 0; i < 600 && machine.GetCurrentNumber() == vesk::kFieldStatePreMapJump; ++i) Frames(1);
    ASSERT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMapJump);
    member = world->GetMapObjects().FindMapObjectByHandle(memberHandle);
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(member->modelHidden, 1);
    EXPECT_TRUE(loading->IsCaptionAllowed());
    EXPECT_EQ(loading->m_visible, 1);
    EXPECT_EQ(runner.GetNpcGroup(), 0x1234);  // not before the map is built

    const std::vector<uint8_t> rest = RunFieldStates(*field);
    EXPECT_EQ(rest.back(), vesk::kFieldStateMoveMain);
    vesk::CCharaNpcController* npcs = vesk::GetNpcController();
    ASSERT_NE(npcs, nullptr);
    EXPECT_EQ(runner.GetNpcGroup(), npcs->GetSafeAreaGroup());
    EXPECT_EQ(loading->m_visible, 0);  // the map jump's leave hid it again
    for (uint32_t slot = 0; slot < vesk::kFieldPartySlotCount; ++slot) {
        if (const vesk::MapObject* shown =
                world->GetMapObjects().FindMapObjectByHandle(world->GetFieldPartySlot(slot).objectHandle))
            EXPECT_EQ(shown->modelHidden, 0) << slot;
    }
    if (!loadingWasOpen) vesk::CloseMenuScreen(vesk::kLoadingMenuName);
    vesk::GetScnStateTrg().ResetSceneRequests();
}

// ---- wire72: class registry, map entries, field targets, quest marks and menu scripts ----

// The class names the tree defines as property or component classes: a "class" or "struct"
// opening a base list that leads (directly or through another such class) to CProperty,
// CComponent or their creator templates, in the engine's and the game's sources.
std::set<std::string> Wire72PropertyClassNames(const std::string& root) {
    std::map<std::string, std::string> bases;
    for (const char* top : {"engine", "game"}) {
        std::error_code error;
        for (const auto& file : std::filesystem::recursive_directory_iterator(root + "/" + top, error)) {
            const std::string path = file.path().string();
            if (path.size() < 2 || (path.compare(path.size() - 2, 2, ".h") != 0 && path.rfind(".cpp") != path.size() - 4))
                continue;
            std::ifstream in(path);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            for (const char* keyword : {"class ", "struct "}) {
                for (size_t at = text.find(keyword); at != std::string::npos; at = text.find(keyword, at + 1)) {
                    size_t p = at + std::strlen(keyword);
                    size_t end = p;
                    while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_')) ++end;
                    if (end == p) continue;
                    const std::string name = text.substr(p, end - p);
                    const size_t open = text.find_first_of("{;(", end);
                    if (open == std::string::npos || text[open] != '{') continue;
                    const std::string head = text.substr(end, open - end);
                    const size_t colon = head.find(':');
                    if (colon != std::string::npos) bases[name] += " " + head.substr(colon + 1);
                }
            }
        }
    }
    const std::set<std::string> roots{"CProperty", "CComponent", "TComponent", "TAddPropertyCreator"};
    std::set<std::string> found;
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [name, list] : bases) {
            if (found.count(name) != 0) continue;
            std::string word;
            for (const char c : list + " ") {
                if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
                    word += c;
                    continue;
                }
                if (!word.empty() && word != name && (roots.count(word) != 0 || found.count(word) != 0)) {
                    found.insert(name);
                    grew = true;
                    break;
                }
                word.clear();
            }
        }
    }
    return found;
}

// After the program's start-up every registered class that the tree builds as a property or
// component class can be created by name: none of them still has the creator that answers null.
// Classes the tree does not build yet keep it.
TEST_F(ProgramFrames, EveryRegisteredClassTheTreeBuildsHasItsCreatorAfterStartUp) {
    const std::set<std::string> built = Wire72PropertyClassNames(test::TestDataDir() + "/../..");
    ASSERT_GT(built.size(), 100u);  // the scan found the tree's classes
    std::vector<std::string> pending;
    uint32_t stillPending = 0;
    for (ClassRegistration* r = GetClassRegistrations(); r != nullptr; r = r->m_pNext) {
        if (!IsClassCreatorPending(r) || r->m_pName == nullptr) continue;
        ++stillPending;
        if (built.count(r->m_pName) != 0) pending.push_back(r->m_pName);
    }
    std::string names;
    for (const std::string& name : pending) names += " " + name;
    EXPECT_TRUE(pending.empty()) << "built but not creatable by name:" << names;
    EXPECT_GT(stillPending, 0u);  // the classes not built yet keep their placeholder
    // Data that names one of them builds it.
    for (const uint32_t hash : {"CSkySphere"_h, "CMapDoor"_h, "CMapGimmick"_h, "CMenuAnimation"_h}) {
        ClassRegistration* r = FindClassRegistration(hash);
        ASSERT_NE(r, nullptr);
        EXPECT_FALSE(IsClassCreatorPending(r)) << r->m_pName;
    }
}

// A map entry whose model went away elsewhere leaves the 1,024-entry table through the frames
// (and is never read through its dead object), while an entry made kept stays until it is released.
TEST_F(ProgramFrames, AMapEntryWhoseModelWentAwayLeavesTheTableThroughTheFrames) {
    IMapController* maps = GetMapController();
    vesk::CModelController* models = vesk::GetModelController();
    ASSERT_NE(maps, nullptr);
    ASSERT_NE(models, nullptr);
    vesk::MapTables* tables = vesk::GetMapTables();
    ASSERT_NE(tables, nullptr);
    vesk::GameDataRoot* root = vesk::GetGameDataRoot();
    ASSERT_NE(root, nullptr);
    auto mapTable = [root] { return root->GetTable<vesk::GDSMapConfig>(vesk::GameDataSlot::MapConfig); };
    for (int i = 0; i < 600 && (mapTable() == nullptr || !mapTable()->IsLoaded()); ++i) Frames(1);
    MapCreateInfo info;
    info.name = "Wire72Orphan";
    info.dataId = "sample_map"_h;
    uint32_t orphan = kInvalidMapIndex;
    ASSERT_TRUE(maps->CreateMap(19, &orphan, info));
    info.name = "Wire72Kept";
    uint32_t kept = kInvalidMapIndex;
    ASSERT_TRUE(maps->CreateMapKept(19, &kept, info));
    for (int i = 0; i < 600 && (maps->IsMapLoading(orphan) || maps->IsMapLoading(kept)); ++i) Frames(1);
    ASSERT_NE(maps->GetMapObject(orphan), nullptr);
    ASSERT_NE(maps->GetMapObject(kept), nullptr);
    const uint32_t orphanName = "Wire72Orphan"_h;
    const uint32_t keptName = "Wire72Kept"_h;
    ASSERT_EQ(maps->FindMapByName(&orphanName), orphan);

    // Their models go as another owner would let them go: the entries still name them.
    EXPECT_TRUE(models->ReleaseModel(tables->entries[orphan].model));
    EXPECT_TRUE(models->ReleaseModel(tables->entries[kept].model));
    Frames(2);
    EXPECT_EQ(maps->FindMapByName(&orphanName), kInvalidMapIndex);
    EXPECT_FALSE(tables->entries[orphan].IsUsed() && tables->entries[orphan].nameHash == orphanName);
    ASSERT_EQ(maps->FindMapByName(&keptName), kept);
    EXPECT_EQ(maps->GetMapObject(kept), nullptr);  // its object went with the model
    EXPECT_TRUE(maps->ReleaseMap(kept));
    Frames(1);
    EXPECT_EQ(maps->FindMapByName(&keptName), kInvalidMapIndex);
}

// Free movement's targets: an NPC's icon comes from its current talk record, the talk's icon byte
// and the record's new byte as its keep byte; an always-shown icon type is placed over the NPC.
TEST_F(ProgramFrames, FreeMovementGivesAnNpcTargetTheIconOfItsTalkRecord) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    ASSERT_NE(data, nullptr);
    Frames(2);
    vesk::CRpgTargetManager& targets = world->GetTargetManager();
    auto findNpc = [&]() -> const vesk::CTargetObjectNPC* {
        for (int16_t i = 0; i < targets.GetCount(); ++i) {
            if (targets.GetEntry(i).GetTargetKind() == vesk::kTargetKindNpc)
                return static_cast<const vesk::CTargetObjectNPC*>(targets.GetEntry(i).GetTarget());
        }
        return nullptr;
    };
    const vesk::CTargetObjectNPC* npc = findNpc();
    ASSERT_NE(npc, nullptr);
    const uint32_t npcId = npc->npcId;
    // The test's talk record takes a list of its own; afterwards the list is computed again as the
    // field computes it.
    vesk::PlayStateList<vesk::CURRENT_NPC_TALK>& talks = data->npcLists.talks;
    const bool iconMenuWasOpen = vesk::IsMenuScreenOpen("talk_icon"_h);
    struct Restore {
        std::function<void()> undo;
        ~Restore() { undo(); }
    } restore{[&] {
        talks.Release();
        vesk::UpdateCurrentNpcTalks(data->npcLists);
        if (!iconMenuWasOpen) vesk::CloseMenuScreen("talk_icon"_h);
    }};
    if (!iconMenuWasOpen) ASSERT_TRUE(vesk::OpenMenuScreen("talk_icon"_h, 0));
    talks.Release();
    ASSERT_TRUE(vesk::SetupNpcListCapacity(talks, 4));
    static vesk::TalkLine line{};
    line.kind = 1;
    line.value2 = 9;  // an always-shown icon
    vesk::CURRENT_NPC_TALK* record = talks.GetElement(talks.InsertKey(npcId));
    ASSERT_NE(record, nullptr);
    record->talk = &line;
    record->isNew = 1;
    Frames(1);
    npc = findNpc();
    ASSERT_NE(npc, nullptr);
    EXPECT_EQ(npc->npcId, npcId);
    EXPECT_EQ(npc->iconType, 9);
    EXPECT_EQ(npc->keepIconType, 1);
    ASSERT_NE(vesk::GetTalkIconMenu(), nullptr);
    const vesk::TalkIconRequest* icon = vesk::GetTalkIconMenu()->FindIcon(npcId, vesk::kTalkIconAtCharacter);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->iconType, 9);

    talks.RemoveByKey(npcId);
    Frames(1);
    npc = findNpc();
    ASSERT_NE(npc, nullptr);
    EXPECT_EQ(npc->keepIconType, 0);
    EXPECT_EQ(npc->iconType, vesk::kTalkIconTypeDefault);
}

// The field's heads-up rebuild on entering free movement marks the story phase's objective place
// on the minimap where the field finds its target (here a treasure box of the map), with the
// story's icon and arrow and a marker icon over the box.
TEST_F(ProgramFrames, EnteringFreeMovementMarksTheStoryPhasesPlaceOnTheMinimap) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    vesk::GameDataRoot* root = vesk::GetGameDataRoot();
    ASSERT_NE(data, nullptr);
    ASSERT_NE(root, nullptr);
    auto* phases = root->GetTable<vesk::GDSPhaseConfig>(vesk::GameDataSlot::PhaseConfig);
    ASSERT_NE(phases, nullptr);
    auto* phase = const_cast<vesk::PHASE_DATA*>(phases->FindPhaseByNumber(data->phaseStatus.GetCurrentPhaseNumber()));
    ASSERT_NE(phase, nullptr);
    vesk::MapObjectTables* tables = world->GetMapObjects().GetTables();
    ASSERT_NE(tables, nullptr);
    constexpr uint32_t kTarget = 0x7E5A0125u;
    vesk::TBoxInfo& box = tables->tboxes.At(1021);
    const vesk::TBoxInfo keptBox = box;
    box.id = kTarget;
    box.position = TVector3(12.0f, 1.0f, -4.0f);
    vesk::PHASE_PURPOSE_POS place{};
    place.placeId = static_cast<int32_t>(kTarget);
    vesk::PHASE_PURPOSE_POS* keptPlaces = phases->m_places.Data();
    const uint32_t keptPlaceCount = phases->m_places.GetCount();
    const vesk::PHASE_DATA keptPhase = *phase;
    // The table and the box are given back whatever the checks find.
    struct Restore {
        std::function<void()> undo;
        ~Restore() { undo(); }
    } restore{[&] {
        phases->m_places.Set(keptPlaces, keptPlaceCount);
        *phase = keptPhase;
        box = keptBox;
    }};
    phases->m_places.Set(&place, 1);
    phase->firstPlace = 0;
    phase->placeCount = 1;
    const bool windowWasOpen = vesk::IsMenuScreenOpen("rpg_info_window"_h);
    if (!windowWasOpen) ASSERT_TRUE(vesk::OpenMenuScreen("rpg_info_window"_h, 0));
    const bool iconMenuWasOpen = vesk::IsMenuScreenOpen("talk_icon"_h);
    if (!iconMenuWasOpen) ASSERT_TRUE(vesk::OpenMenuScreen("talk_icon"_h, 0));
    for (int i = 0; i < 60 && vesk::GetFieldMinimap() == nullptr; ++i) Frames(1);
    ASSERT_NE(vesk::GetFieldMinimap(), nullptr);
    auto findMark = [&]() -> const vesk::MINIMAP_MARK* {
        const vesk::MinimapMarkTable* minimap = vesk::GetFieldMinimap();
        if (minimap == nullptr) return nullptr;
        for (const vesk::MINIMAP_MARK& mark : minimap->marks) {
            if (mark.used != 0 && mark.targetId == kTarget) return &mark;
        }
        return nullptr;
    };
    ASSERT_EQ(findMark(), nullptr);
    vesk::CRpgStateMachine& machine = field->GetMachine();
    vesk::FieldStateContext context = vesk::CRpgStateMachine::MakeStepContext(field, nullptr, 0.0f);
    context.nextState = vesk::kFieldStateMoveMain;
    machine.Change(context);
    Frames(2);
    const vesk::MINIMAP_MARK* mark = findMark();
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->iconHash, static_cast<uint32_t>("mm_quest_main"_h));
    EXPECT_EQ(mark->arrowHash, static_cast<uint32_t>("mm_quest_main_arrow"_h));
    EXPECT_FLOAT_EQ(mark->position.x, 12.0f);
    ASSERT_NE(vesk::GetTalkIconMenu(), nullptr);
    EXPECT_NE(vesk::GetTalkIconMenu()->FindIcon(kTarget, vesk::kIconKindStory), nullptr);

    restore.undo();
    machine.Change(context);
    Frames(2);
    EXPECT_EQ(findMark(), nullptr);
    if (!windowWasOpen) vesk::CloseMenuScreen("rpg_info_window"_h);
    if (!iconMenuWasOpen) vesk::CloseMenuScreen("talk_icon"_h);
    Frames(1);
}

// A menu with the script flag gets its own script from the menu table's script folder when the
// screen is made: the save and load screen, made again once the table is there, runs it.
TEST_F(ProgramFrames, TheSaveAndLoadScreenRunsItsOwnMenuScript) {
    LeaveField();
    vesk::CMenuController* controller = vesk::GetMenuController();
    ASSERT_NE(controller, nullptr);
    vesk::GameDataRoot* root = vesk::GetGameDataRoot();
    ASSERT_NE(root, nullptr);
    auto menus = [root] { return root->GetTable<vesk::GDSMenuCreateConfig>(vesk::GameDataSlot::MenuCreateConfig); };
    for (int i = 0; i < 600 && (menus() == nullptr || !menus()->IsLoaded()); ++i) Frames(1);
    ASSERT_TRUE(menus() != nullptr && menus()->IsLoaded());
    // The start-up may have made the screen before the table was read: it is made afresh.
    const bool wasOpen = vesk::IsMenuScreenOpen("save_load_menu"_h);
    if (wasOpen) vesk::CloseMenuScreen("save_load_menu"_h);
    Frames(2);
    ASSERT_TRUE(vesk::OpenMenuScreen("save_load_menu"_h, 0));
    auto marked = [&] {
        vesk::CLuaMenuObject* screen = controller->FindScreen("save_load_menu"_h);
        if (screen == nullptr || !screen->HasLayerScript()) return false;
        return screen->GetLayerScript().GetGlobal("save_load_menu_script").type != kScriptNone;
    };
    for (int i = 0; i < 120 && !marked(); ++i) Frames(1);
    EXPECT_TRUE(marked());
    vesk::CloseMenuScreen("save_load_menu"_h);
    Frames(2);
    if (wasOpen) EXPECT_TRUE(vesk::OpenMenuScreen("save_load_menu"_h, 0));
    Frames(1);
}

// ---- hazards72: loads that can no longer finish, and drop models' memory ----

// Stands in for one memory area and refuses blocks of one size; everything else goes to the area.
class RefusingOneSize final : public IAllocator {
public:
    RefusingOneSize(IAllocator* area, uint64_t refusedSize) : m_area(area), m_refusedSize(refusedSize) {}
    void* Allocate(ALLOC_REQUEST& request) override {
        if (request.size == m_refusedSize) return nullptr;
        return m_area->Allocate(request);
    }
    uint32_t Free(void* pointer) override { return m_area->Free(pointer); }
    void* BeginGroup(ALLOC_REQUEST& request) override { return m_area->BeginGroup(request); }
    bool BeginGroupOn(void* pointer, ALLOC_REQUEST& request) override { return m_area->BeginGroupOn(pointer, request); }
    uint32_t EndGroup() override { return m_area->EndGroup(); }
    bool SupportsGroups() const override { return m_area->SupportsGroups(); }
    bool Contains(const void* pointer) const override { return m_area->Contains(pointer); }
    const char* GetName() const override { return m_area->GetName(); }
    uint32_t GetId() const override { return m_area->GetId(); }
    uintptr_t GetBase() const override { return m_area->GetBase(); }
    uint32_t GetSize() const override { return m_area->GetSize(); }
    uint32_t GetUsedSize() const override { return m_area->GetUsedSize(); }
    uint32_t GetBlockCount() const override { return m_area->GetBlockCount(); }
    uint32_t GetLargestFree(uint32_t alignment) const override { return m_area->GetLargestFree(alignment); }
    uint32_t GetReserved1() const override { return m_area->GetReserved1(); }
    uint32_t GetReserved2() const override { return m_area->GetReserved2(); }

private:
    IAllocator* m_area;
    uint64_t m_refusedSize;
};

// Puts an area's allocator back when the test ends, whatever way it ends.
struct AreaSwap {
    AreaSwap(uint8_t id, IAllocator* replacement) : id(id), saved(AllocatorTable.entries[id]) {
        AllocatorTable.entries[id] = replacement;
    }
    ~AreaSwap() { AllocatorTable.entries[id] = saved; }
    uint8_t id;
    IAllocator* saved;
};

// An army battle whose data block memory area 36 refuses can never load: the scene reports it
// once and ends, and the field that waits for it comes back to free movement.
TEST_F(ProgramFrames, AnArmyBattleWhoseBlockIsRefusedEndsAtOnceAndTheFieldGoesOn) {
    LeaveField();
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    ASSERT_NE(AllocatorTable.entries[36], nullptr);
    const uint32_t reports = GetBadDataReportCount();
    {
        RefusingOneSize refusing(AllocatorTable.entries[36], sizeof(vesk::CArmyBattleData));
        AreaSwap swap(36, &refusing);
        vesk::FieldStateContext context = vesk::CRpgStateMachine::MakeStepContext(field, nullptr, 0.0f);
        context.nextState = vesk::kFieldStateArmyBattle;
        field->GetMachine().Change(context);
        bool sceneSeen = false;
        for (int i = 0; i < 600 && field->GetMachine().GetCurrentNumber() != vesk::kFieldStateMoveMain; ++i) {
            ASSERT_TRUE(RunFrame(kFirstFrameTime));
            sceneSeen = sceneSeen || vesk::FindScene("SceneArmyBattle"_h) != nullptr;
        }
        EXPECT_TRUE(sceneSeen);
    }
    EXPECT_EQ(field->GetMachine().GetCurrentNumber(), vesk::kFieldStateMoveMain);
    EXPECT_EQ(vesk::FindScene("SceneArmyBattle"_h), nullptr);
    EXPECT_EQ(vesk::GetArmyBattleManager().m_pData, nullptr);
    EXPECT_EQ(GetBadDataReportCount(), reports + 1);
    vesk::GetScnStateTrg().ResetSceneRequests();
    SettleField(*field);
}

// A drop item's model is made in the character objects' area (the drop models' description
// word): its object is given back with the drop, so the area holds no more blocks afterwards.
TEST_F(ProgramFrames, ADropItemsModelObjectLivesInTheCharacterObjectsAreaAndGoesWithTheDrop) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CDropItemManager* drops = vesk::GetDropItemManager();
    vesk::CModelController* models = vesk::GetModelController();
    ASSERT_NE(drops, nullptr);
    ASSERT_NE(models, nullptr);
    drops->SetParticlesInScene(false);
    Frames(2);
    const IAllocator* area = GetAllocator(vesk::CDropItemManager::kModelArea);
    ASSERT_NE(area, nullptr);
    const uint32_t blocks = area->GetBlockCount();
    vesk::DROP_ITEM_SPAWN_INFO request;
    request.kind = vesk::DROP_KIND_MONEY;
    request.itemId = 3;
    request.position = TVector3(40.0f, 0.0f, 40.0f);  // away from the party: nobody picks it up
    ASSERT_TRUE(drops->SpawnDropItem(request));
    const vesk::DROP_ITEM_OBJECT* drop = nullptr;
    for (const vesk::DROP_ITEM_OBJECT& lying : drops->GetDrops()) {
        if (lying.kind == vesk::DROP_KIND_MONEY && lying.itemId == 3) drop = &lying;
    }
    ASSERT_NE(drop, nullptr);
    const vesk::MDL_HANDLE model = drop->model;
    Frames(2);
    const CObject* object = models->GetModelObject(model);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetMemHandle() & kAreaIdMask, vesk::CDropItemManager::kModelArea);
    drops->ClearAll(false);
    Frames(3);
    EXPECT_EQ(models->GetModelObject(model), nullptr);
    EXPECT_EQ(area->GetBlockCount(), blocks);
    drops->SetParticlesInScene(true);
}

// A model whose texture file is missing: the texture's load ends as failed, the model stops
// reporting that it loads and its mesh goes on untextured.
TEST_F(ProgramFrames, AModelWhoseTextureIsMissingEndsItsLoadAndShowsItsMesh) {
    vesk::CModelController* models = vesk::GetModelController();
    ASSERT_NE(models, nullptr);
    vesk::MDL_CREATE_INFO info;
    info.name = "frames_untextured";
    info.path = "#/chr/sample/sample.q7sk";
    info.loadKind = 1;
    info.memoryArea = 16;
    const vesk::MDL_HANDLE handle = *models->AddModel(info);
    ASSERT_NE(handle.index, -1);
    Frames(1);
    ASSERT_TRUE(models->LoadTexture(handle, "#/chr/sample/frames_missing.q7tx"));
    ASSERT_TRUE(models->LoadMesh(handle, "#/chr/sample/sample.q7md", 0, 1));
    int frames = 0;
    for (; frames < 600 && (models->IsPending() || models->IsModelLoading(handle)); ++frames) Frames(1);
    EXPECT_LT(frames, 600) << "the model still reports loading";
    gmdCObjModel* model = GetObjectModel(models->GetModelObject(handle));
    ASSERT_NE(model, nullptr);
    EXPECT_FALSE(model->IsBusy());
    ASSERT_NE(model->GetPart(0)->m_pMesh, nullptr);
    EXPECT_TRUE(model->GetPart(0)->m_pMesh->IsLoaded());
    ASSERT_TRUE(models->ReleaseMesh(handle, model->GetPart(0)->m_pMesh->GetNameHash()));
    ASSERT_TRUE(models->ReleaseModel(handle));
    Frames(3);
}

// ---- hazards72: a map jump there and back leaks nothing ----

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
TEST_F(ProgramFrames, AMapJumpThereAndBackGivesBackEverythingItTook) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    auto jump = [field] {
        vesk::MapJumpRequest request;
        vesk::ClearMapJumpRequest(&request);
        request.destinationMap = "sample_map"_h;
        request.hasPosition = 1;
        vesk::GetScnStateTrg().ResetSceneRequests();
        vesk::GetScnStateTrg().RequestMapJump(request, true);
        vesk::FieldStateContext context = vesk::CRpgStateMachine::MakeStepContext(field, nullptr, 0.0f);
        context.nextState = vesk::kFieldStatePreMapJump;
        field->GetMachine().Change(context);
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

// ---- chara75a: field characters ----

// A character the field's build step makes gets its fade handle, parameters, always-on effects
// and their request slot, its custom parameter set and its head point; the character update shows
// it once built, the light step's pre-update has the record follow its model, and deleting the
// record gives every registration back.
TEST_F(ProgramFrames, AFieldCharacterIsBuiltShownFollowedAndReleasedByTheFieldsFrames) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    const uint32_t handle = RequestSampleCharacter(objects, "chara75a_built");
    vesk::MapObject* object = objects.FindMapObjectByHandle(handle);
    ASSERT_NE(object, nullptr);
    object->position = TVector3(44.0f, 20.0f, 44.0f);  // away from the sample map's characters
    object->buildFlags[1] = vesk::kBuildBAlwaysEffectSlot;
    for (int i = 0; i < 600 && object->loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
    ASSERT_EQ(object->loadState, vesk::kMapObjectLoadReady);
    CObject* model = vesk::GetModelObject(object->model);
    ASSERT_NE(model, nullptr);
    Frames(2);
    EXPECT_TRUE(model->HasFlag(kObjectEnabled));
    EXPECT_TRUE(model->HasFlag(kObjectDisplay));
    EXPECT_EQ(object->components.fade, vesk::FindCharaFadeComponent(model));
    EXPECT_NE(object->components.fade, nullptr);
    EXPECT_EQ(object->components.param, vesk::FindCharaParam(model));
    EXPECT_NE(vesk::FindChrAlwaysEffComponent(model), nullptr);
    EXPECT_NE(model->FindProperty("CCharaMotEvent"_h, false), nullptr);
    const uint32_t slot = object->effectFlagEntry;
    ASSERT_NE(slot, 0u);
    EXPECT_NE(world->GetObjectFlagPulses().Find(slot), nullptr);
    EXPECT_NE(object->customParamSet, 0u);
    TVector3 head;
    ASSERT_TRUE(vesk::GetMapObjectHeadPosition(*object, &head));
    EXPECT_GT(head.y, 20.0f);

    // The model moved by itself: the record takes its place at the light step.
    model->SetLocalPos(TVector3(45.5f, 20.0f, 44.0f));
    Frames(1);
    EXPECT_FLOAT_EQ(object->position.x, 45.5f);

    const uint32_t set = object->customParamSet;
    ASSERT_TRUE(objects.DeleteMapObject(handle));
    EXPECT_EQ(world->GetObjectFlagPulses().Find(slot), nullptr);
    if (varo::ICustomParamCtrl* params = varo::GetCustomParamCtrl()) EXPECT_EQ(params->GetSetName(set), nullptr);
    Frames(2);
}

// ---- chara75b: character components made by name ----

// The small character and command components are made by class name on an object of the running
// program, a rope takes its settings from stored values, they go through the frames' phase walks
// with their object, and deleting the object takes every one of them (no live instance is left).
TEST_F(ProgramFrames, TheSmallCharacterComponentsLiveAndDieWithTheirObjectInTheFrames) {
    const char* const classes[] = {"CRopeComponent", "CArmyHitCmdObj", "CCharaCopyPoseComp",
                                   "CBattleCmdObjHitedProperty", "CParticleSetComponent",
                                   "IParticleMonitoringComponent"};
    int32_t liveBefore[std::size(classes)];
    for (size_t i = 0; i < std::size(classes); ++i) {
        ClassRegistration* r = FindClassRegistration(CalcNameHash(classes[i]));
        ASSERT_NE(r, nullptr) << classes[i];
        ASSERT_FALSE(IsClassCreatorPending(r)) << classes[i];
        liveBefore[i] = r->m_liveCount;
    }
    CModelObject* figure = CreateObjectInArea<CModelObject>(7, "roped_figure", nullptr, 0);
    ASSERT_NE(figure, nullptr);
    for (const char* name : classes) ASSERT_NE(CreateRegisteredObject(figure, 0, CalcNameHash(name)), nullptr) << name;
    vesk::CRopeComponent* rope = vesk::FindRopeComponent(figure);
    ASSERT_NE(rope, nullptr);
    PropertyValueRecord records[3];
    records[0].m_nameHash = "SetupInfoNum"_h;
    records[0].m_value = ParamValue::Int(2);
    records[1].m_nameHash = "m_keyInfoNum"_h;
    records[1].m_value = ParamValue::Int(9);
    records[2].m_nameHash = "m_globalWeight"_h;
    records[2].m_value = ParamValue::Float(0.5f);
    ApplyPropertyValues(rope->GetPropertyTable(), rope, records, 3);
    EXPECT_EQ(rope->GetKeyInfoNum(), 2u);
    EXPECT_FLOAT_EQ(rope->GetGlobalWeight(), 0.5f);
    EXPECT_EQ(vesk::FindOrAddArmyHitCmdObj(figure), vesk::FindArmyHitCmdObj(figure));
    EXPECT_TRUE(vesk::FindCharaCopyPoseComp(figure)->IsInTypeList());
    Frames(3);
    EXPECT_EQ(rope->GetKeyInfoNum(), 2u);
    CObject::Delete(figure);
    Frames(1);
    for (size_t i = 0; i < std::size(classes); ++i) {
        EXPECT_EQ(FindClassRegistration(CalcNameHash(classes[i]))->m_liveCount, liveBefore[i]) << classes[i];
    }
}

}  // namespace
}  // namespace varo
