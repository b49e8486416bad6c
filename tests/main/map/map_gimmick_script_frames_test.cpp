// Gimmick scripts over the program's frames, on a field resting in free movement: the field's
// gimmick step, timers, effects, meshes, animations, references, holders, attachments and funya acts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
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
#include "engine/light/point_light.h"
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
#include "engine/pipeline/screen_effect.h"
#include "engine/render/occlusion.h"
#include "engine/runtime/frame_clock.h"
#include "game/battle/ai/btl_ai_config_list.h"
#include "game/battle/battle_manager.h"
#include "game/battle/bullets/cmd_eff_instance.h"
#include "game/camera/camera_ctrl_offset.h"
#include "game/camera/camera_ctrl_shake.h"
#include "game/camera/camera_ctrl_table.h"
#include "game/camera/field_cameras.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/mapobject/map_object_build.h"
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
#include "game/data/maps/map_config.h"
#include "game/data/maps/map_point_light_config.h"
#include "game/effect/game_effect_manager.h"
#include "game/event/event_command.h"
#include "game/event/event_command_protocol.h"
#include "game/field/behavior/behavior_world.h"
#include "game/field/hud/field_hud.h"
#include "game/field/hud/world_minimap.h"
#include "game/field/map_data.h"
#include "game/field/npc/npc_controller.h"
#include "game/field/world_camera.h"
#include "game/map/arrangement/map_annotate_param.h"
#include "game/map/arrangement/map_arrangement.h"
#include "game/map/arrangement/map_instance_overrides.h"
#include "game/map/arrangement/map_object_properties.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "game/map/gimmicks/gimmick_effects.h"
#include "game/map/gimmicks/map_gimmick_manager.h"
#include "game/map/gimmicks/map_gimmick_ref.h"
#include "game/map/gimmicks/tbox_open.h"
#include "game/map/gimmicks/tbox_setup.h"
#include "game/map/lights/map_point_light_fade.h"
#include "game/map/map_controller.h"
#include "game/map/map_refresh.h"
#include "game/map/map_wind_manager.h"
#include "game/map/world_services.h"
#include "game/menu/hud/field_hud_menus.h"
#include "game/menu/menu_access.h"
#include "game/menu/windows/menu_loading_screen.h"
#include "game/menu/windows/rpg_info_window.h"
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
#include "game/world/map/map_config_set.h"
#include "game/world/map/map_entry_table.h"
#include "game/world/map/map_queries.h"
#include "game/world/map/map_zones.h"
#include "game/world/navi/navi_mesh_manager.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_tables.h"
#include "game/world/party/field_party.h"
#include "game/world/scene_state_trg.h"
#include "platform/physics/physics_scene.h"
#include "tests/support/hero_ai_settings.h"
#include "tests/support/peek/game/effect/game_effect_manager_peek.h"
#include "tests/support/peek/game/sound/game_sound_manager_peek.h"
#include "tests/support/program_fixture.h"
#include "tools/assetwriter/navi_mesh_writer.h"
#include "tools/cfgwriter/writer.h"

namespace varo {
namespace {

using varo::operator""_h;

class MapGimmickScriptFrames : public test::ProgramFrames {
protected:
    MapGimmickScriptFrames() : ProgramFrames(test::ProgramRest::kField) {}
};

// The field's gimmick step runs the map's gimmicks each frame: a lever listed on the map starts
// its "Init" at the map's condition refresh; asked to act, it runs "Action" over three frames while
// the field waits on it, then "End", and is done; removed, it gives its script slot back in the
// next frame. The field's end clears the gimmicks and their scripts.
TEST_F(MapGimmickScriptFrames, TheFieldsGimmickStepRunsAGimmicksActionThroughItsScript) {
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
    StartSampleMapJump(*field);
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

// A gimmick's script counts down through the field's timers: the sample countdown gimmick's
// "Action" starts a timer of its own, sees it running, and waits over the frames until the world's
// timer step ends it (its end queues the gimmick timer trigger); its "Init" read the gimmick's own
// id. The script's commands go by the CRC-32 of their names.
TEST_F(MapGimmickScriptFrames, AGimmickScriptCountsDownThroughTheFieldsTimers) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(CalcNameHash("GimSetTimer"), 3951897210u);
    const uint32_t id = "sample_timer_gimmick"_h;
    ASSERT_NE(vesk::AddMapGimmick(id, 0, "sample_timer"), 0u);
    vesk::RefreshMapObjectConditions(*world);
    vesk::GimmickScriptSlot* script =
        vesk::GetGimmickScriptSlot(vesk::GetMapGimmickManager().scripts, vesk::FindMapGimmick(id)->scriptSlot);
    ASSERT_NE(script, nullptr);
    for (int i = 0; i < 600 && script->runState != vesk::kGimmickScriptFinished; ++i) Frames(1);
    EXPECT_EQ(script->script.GetGlobal("owner").value.u, id);

    // The countdown shows in the field info window's purpose line under its base text while it
    // runs; the gimmick's end takes it off and the window shows its own line again.
    vesk::RPG_INFO_WINDOW_DATA* window = vesk::GetRpgInfoWindowData();
    ASSERT_NE(window, nullptr);
    const std::string before = window->progressLine;
    const vesk::MapGimmickManager& manager = vesk::GetMapGimmickManager();
    bool shown = false;
    vesk::SetMapGimmickState(id, vesk::kGimmickActionRequested);
    for (int i = 0; i < 600 && vesk::GetMapGimmickState(id) != vesk::kGimmickDone; ++i) {
        Frames(1);
        if (manager.infoTimer.id == "sample_countdown"_h) {
            EXPECT_EQ(manager.captionTextId, "gim_sample_countdown"_h);
            const std::string line = window->progressLine;
            shown = shown || line.rfind("Beat the clock\nCountdown 00:0", 0) == 0;
        }
    }
    ASSERT_EQ(vesk::GetMapGimmickState(id), vesk::kGimmickDone);
    EXPECT_TRUE(shown);
    EXPECT_EQ(manager.infoTimer.id, 0u);
    EXPECT_EQ(manager.infoText, nullptr);
    EXPECT_EQ(std::string(window->progressLine).find("Countdown"), std::string::npos);
    EXPECT_EQ(window->progressLine, before);
    EXPECT_EQ(script->script.GetGlobal("timerId").value.u, "sample_countdown"_h);
    EXPECT_EQ(script->script.GetGlobal("started").value.i, 1);
    EXPECT_EQ(script->script.GetGlobal("length").value.f, 13.0f);
    const float waited = script->script.GetGlobal("waited").value.f;
    EXPECT_GT(waited, 0.0f);
    EXPECT_LT(waited, 120.0f);  // the countdown ended; the script did not give up on it
    EXPECT_EQ(script->script.GetGlobal("left").value.f, 0.0f);  // gone: no timer of the id
    EXPECT_EQ(script->script.GetGlobal("stopped").value.i, 1);
    EXPECT_EQ(world->GetTimers().FindFirst("sample_countdown"_h), nullptr);
    EXPECT_TRUE(vesk::RemoveMapGimmick(id));
    Frames(1);

    // A countdown still shown when the map is left goes with the map's gimmicks, its text too.
    lua_State* L = luaL_newstate();
    ASSERT_NE(L, nullptr);
    vesk::funcLuaMapGimmickCommand(L);
    const std::string set = "return funcLuaMapGimmickCommand(" + std::to_string(CalcNameHash("GimSetTimer")) +
                            ", 30.0, 'leave_countdown', 'gim_sample_countdown')";
    ASSERT_EQ(luaL_dostring(L, set.c_str()), 0) << lua_tostring(L, -1);
    EXPECT_EQ(manager.infoTimer.id, "leave_countdown"_h);
    Frames(1);
    EXPECT_NE(manager.infoText, nullptr);
    vesk::CSceneRpg* field = vesk::CurrentFieldScene();
    ASSERT_NE(field, nullptr);
    StartSampleMapJump(*field);
    ASSERT_FALSE(RunFieldStates(*field).empty());
    EXPECT_EQ(manager.infoTimer.id, 0u);
    EXPECT_EQ(manager.infoTimerList, nullptr);
    EXPECT_EQ(manager.infoText, nullptr);
    // The countdown itself is the world's: it is taken off again.
    const std::string drop =
        "funcLuaMapGimmickCommand(" + std::to_string(CalcNameHash("GimDeleteTimer")) + ", 'leave_countdown')";
    EXPECT_EQ(luaL_dostring(L, drop.c_str()), 0) << lua_tostring(L, -1);
    lua_close(L);
    Frames(1);
    EXPECT_EQ(vesk::GetScnGameWorld()->GetTimers().FindFirst("leave_countdown"_h), nullptr);
}

// The effect commands over an effect object of the field: its handle, its stage, the wait list
// the field states wait on, and its deletion.
TEST_F(MapGimmickScriptFrames, GimmickEffectCommandsSteerAnEffectAndRegisterItsWait) {
    ASSERT_NE(EnterField(), nullptr);
    CObject* node = CreateObjectInArea<CObject>(16, "frames_gimmick_fx", nullptr, 0);
    ASSERT_NE(node, nullptr);
    auto* effect = dynamic_cast<CEffectObjComponent*>(CreateRegisteredObject(node, 16, "CEffectObjComponent"_h));
    ASSERT_NE(effect, nullptr);
    const uint32_t handle = node->GetSearchHandle();
    lua_State* L = luaL_newstate();
    ASSERT_NE(L, nullptr);
    vesk::funcLuaMapGimmickCommand(L);
    auto call = [L](const char* command, const std::string& args) {
        const std::string code =
            "return funcLuaMapGimmickCommand(" + std::to_string(CalcNameHash(command)) + args + ")";
        lua_settop(L, 0);
        EXPECT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
        return lua_gettop(L) > 0 ? lua_tonumber(L, 1) : -1.0;
    };
    const std::string h = ", " + std::to_string(handle);
    EXPECT_EQ(call("GimGetEffectObjHdl", h), static_cast<double>(handle));
    call("GimChangeEffectState", h + ", 1");
    EXPECT_EQ(effect->GetCurrentStage(), 1u);
    call("GimChangeEffectState", h + ", 3");  // no such stage: kept
    EXPECT_EQ(effect->GetCurrentStage(), 1u);
    call("GimChangeEffectMotName", h + ", 'fx_in', 0, 'fx_out'");
    EXPECT_EQ(effect->GetStage(0).motionHash, "fx_in"_h);
    EXPECT_EQ(effect->GetStage(2).motionHash, "fx_out"_h);
    vesk::CEffectManager& effects = vesk::GetEffectManager();
    const uint32_t waiting = vesk::EffectManagerPeek::GetWaitPlayList(effects).GetCount();
    call("GimRegistWaitPlayEff", h);
    EXPECT_EQ(vesk::EffectManagerPeek::GetWaitPlayList(effects).GetCount(), waiting + 1);
    EXPECT_TRUE(effects.IsWaitPlayBusy());  // its model is not ready yet
    call("GimDeleteEffect", h);
    Frames(1);
    EXPECT_EQ(FindObjectBySearchHandle(handle), nullptr);
    EXPECT_FALSE(effects.IsWaitPlayBusy());  // a gone effect leaves the list
    call("GimGetEffectObjHdl", h);
    EXPECT_TRUE(lua_gettop(L) == 1 && lua_isboolean(L, 1));  // true alone: no effect

    // A sound at a point, and one given too few numbers to place it.
    vesk::CGameSoundManager* sounds = vesk::GetGameSoundManager();
    ASSERT_NE(sounds, nullptr);
    const uint32_t plays = sounds->GetPlayCount();
    call("GimPlaySE", ", 'frames_chime', 1, 2, 3");
    ASSERT_EQ(sounds->GetPlayCount(), plays + 1);
    EXPECT_EQ(vesk::GameSoundManagerPeek::GetLastPlay(*sounds).soundId, "frames_chime"_h);
    EXPECT_EQ(vesk::GameSoundManagerPeek::GetLastPlay(*sounds).params.pointCount, 1u);
    EXPECT_EQ(vesk::GameSoundManagerPeek::GetLastPoint(*sounds, 0).position.z, 3.0f);
    call("GimPlaySE", ", 'frames_chime', 1, 2");
    EXPECT_EQ(vesk::GameSoundManagerPeek::GetLastPlay(*sounds).params.pointCount, 0u);
    lua_close(L);
    effects.ClearWaitPlay();
}

// A gimmick object's script switches its meshes and collision in the map's override lists (one
// entry per instance, applied with the update command), marks its gimmick as a target, and asks
// for and drops its action through the gimmick manager.
TEST_F(MapGimmickScriptFrames, GimmickScriptsSwitchMeshesAndStepTheirGimmick) {
    ASSERT_NE(EnterField(), nullptr);
    CObject* gimmick = CreateObjectInArea<CObject>(19, "frames_switch_gimmick", nullptr, 0);
    ASSERT_NE(gimmick, nullptr);
    const uint32_t id = gimmick->GetNameCrc();
    ASSERT_NE(vesk::AddMapGimmick(id, gimmick->GetSearchHandle(), "sample_lever"), 0u);
    lua_State* L = luaL_newstate();
    ASSERT_NE(L, nullptr);
    vesk::funcLuaMapGimmickCommand(L);
    auto run = [L](const char* command, const std::string& args) {
        const std::string code =
            "return funcLuaMapGimmickCommand(" + std::to_string(CalcNameHash(command)) + args + ")";
        lua_settop(L, 0);
        EXPECT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
    };
    const std::string object = ", " + std::to_string(gimmick->GetSearchHandle());
    vesk::MapInstanceOverrides& overrides = vesk::GetMapInstanceOverrides();
    const uint32_t meshes = overrides.GetMeshes().GetCount();
    run("GimSetMeshFlag", ", 'switch_mesh', false, false" + object);
    run("GimSetMeshFlag", ", 'switch_mesh', false, false" + object);
    EXPECT_EQ(overrides.GetMeshes().GetCount(), meshes + 1);  // one entry for the instance
    const vesk::VISIBLE_DATA* entry = overrides.GetMeshes().FindByKey(id);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->visible, 0u);
    EXPECT_EQ(entry->pending, 1u);
    const uint32_t collisions = overrides.GetCollisions().GetCount();
    run("GimSetColFlag", ", 'switch_col', false, false" + object);
    EXPECT_EQ(overrides.GetCollisions().GetCount(), collisions + 1);
    run("GimSetMeshFlag", ", 'switch_mesh'");  // short: nothing switched
    EXPECT_FALSE(lua_toboolean(L, 1));

    run("GimSetIsTarget", ", true" + object);
    EXPECT_EQ(vesk::FindMapGimmick(id)->targetEnabled, 1u);
    run("GimPlayScript", ", " + std::to_string(id));
    EXPECT_EQ(vesk::GetMapGimmickState(id), vesk::kGimmickCheckRequested);
    run("GimEndGimmickAct", object);
    EXPECT_EQ(vesk::GetMapGimmickState(id), 0u);
    run("GimStartGimmickAct", ", 'frames_switch_gimmick'");  // a name without "by id": refused
    EXPECT_FALSE(lua_toboolean(L, 1));
    run("GimStartGimmickAct", ", 'frames_switch_gimmick', true");
    EXPECT_EQ(vesk::GetMapGimmickState(id), vesk::kGimmickActionRequested);
    run("GimEndGimmickAct", object);
    run("GimGetTouchedObjHdl", object);
    EXPECT_EQ(lua_tointeger(L, 1), 0);

    // A function point of the map's second list by its id; id 0 finds none of the free points.
    vesk::MapObjectTables* tables = vesk::GetScnGameWorld()->GetMapObjects().GetTables();
    ASSERT_NE(tables, nullptr);
    vesk::FuncPointInfo& point = tables->funcPoints[1].records[3];
    const vesk::FuncPointInfo savedPoint = point;
    point.id = "frames_switch_point"_h;
    point.position = TVector3(7.0f, 1.5f, -3.0f);
    run("GimGetFuncPointPos", ", 'frames_switch_point'");
    ASSERT_EQ(lua_gettop(L), 3);
    EXPECT_EQ(lua_tonumber(L, 1), 7.0);
    EXPECT_EQ(lua_tonumber(L, 3), -3.0);
    run("GimGetFuncPointPos", ", 0");
    EXPECT_EQ(lua_tonumber(L, 1), 0.0);
    point = savedPoint;
    run("GimUpdateFuncPoint", "");
    EXPECT_TRUE(lua_toboolean(L, 1));
    // The map's sound areas and regions made again from the map's sound files after a script
    // changed flags: the sample map's one area and one region are back.
    for (vesk::SoundAreaInfo& area : tables->soundAreas.records) vesk::FreeSoundAreaPoints(area);
    for (vesk::SoundRegionInfo& region : tables->soundRegions.records) vesk::FreeSoundRegionShapes(region);
    run("GimUpdateSoundObject", "");
    EXPECT_TRUE(lua_toboolean(L, 1));
    EXPECT_EQ(tables->soundAreas.records[0].id, "spring_sound"_h);
    EXPECT_EQ(tables->soundRegions.records[0].id, "spring_region"_h);
    run("GimIsExecuteMapJump", "");
    EXPECT_FALSE(lua_toboolean(L, 1));  // free movement: no jump running
    // The field's input control is found; nothing is pressed in the frames.
    ASSERT_NE(GetInputCtrlList().Find("RPG_CTRL"_h), nullptr);
    run("GimCheckInputInfo", ", 'RPG_CTRL', 'frames_no_action'");
    EXPECT_TRUE(lua_isboolean(L, 1) && !lua_toboolean(L, 1));
    // A tutorial hint asked for and withdrawn.
    run("GimSetTutorialWindow", ", 'frames_hint'");
    EXPECT_NE(lua_tointeger(L, 1), 0);
    run("GimGetTutorialId", "");
    EXPECT_EQ(static_cast<uint32_t>(lua_tointeger(L, 1)), "frames_hint"_h);
    run("GimSetTutorialWindow", ", 0");
    EXPECT_EQ(lua_tointeger(L, 1), 0);
    EXPECT_EQ(vesk::GetScnGameWorld()->GetTutorialQueue().GetPendingHead(), nullptr);
    // A notice for the announce log waits in its queue as a five-second text.
    vesk::InfoQueue& announce = vesk::GetScnGameWorld()->GetInfoQueue(vesk::kInfoQueueAnnounceLog);
    const uint32_t waiting = vesk::GetWaitingInfoMessageCount(announce);
    run("GimAnnounceLog", ", 'frames_notice'");
    ASSERT_EQ(vesk::GetWaitingInfoMessageCount(announce), waiting + 1);
    const vesk::INFO_QUEUE_ENTRY* notice = announce.pending;
    while (notice->next != nullptr) notice = notice->next;
    const auto* text = static_cast<const vesk::ANNOUNCE_LOG_MESSAGE*>(notice->data);
    EXPECT_EQ(notice->kind, 0u);
    EXPECT_EQ(text->values[0], "frames_notice"_h);
    EXPECT_EQ(text->time, 5.0f);
    if (waiting == 0) vesk::ClearInfoQueue(announce);

    // A field character's own switches; one not built yet has no ground under it.
    vesk::CMapObjectManager& objects = vesk::GetScnGameWorld()->GetMapObjects();
    vesk::MAP_OBJECT_DESC desc;
    desc.name = "frames_switch_chara";
    const uint32_t handle = objects.CreateMapObject(desc);
    ASSERT_NE(handle, 0u);
    vesk::MapObject* chara = objects.FindMapObjectByHandle(handle);
    ASSERT_NE(chara, nullptr);
    chara->rotation.y = 1.25f;
    const std::string c = ", " + std::to_string(handle);
    run("GimGetCharaRot", c);
    EXPECT_FLOAT_EQ(static_cast<float>(lua_tonumber(L, 1)), 1.25f);
    run("GimSetCharaCollision", ", false" + c);
    EXPECT_EQ(chara->buildOpt & (1u << 25), 0u);
    run("GimSetCharaCollision", ", true" + c);
    EXPECT_NE(chara->buildOpt & (1u << 25), 0u);
    run("GimSetCharaLookAt", ", true" + c);
    EXPECT_EQ(chara->lookAtEnabled, 1u);
    run("GimSetEnableCharaIK", ", true" + c);
    EXPECT_EQ(chara->buildOptEx & 1u, 1u);
    run("GimGetIsCharaOnGround", c);
    EXPECT_FALSE(lua_toboolean(L, 1));
    run("GimGetIsZozoz", c);
    EXPECT_FALSE(lua_toboolean(L, 1));
    // A placement asked for; an empty coordinate reads 0 and the heading is one radian.
    run("GimWarpScnCharaPos", ", nil, 4, 5" + c);
    EXPECT_EQ(chara->drive.warp, 1u);
    EXPECT_EQ(chara->drive.warpPosition.x, 0.0f);
    EXPECT_EQ(chara->drive.warpPosition.z, 5.0f);
    EXPECT_EQ(chara->drive.warpYaw, 1.0f);
    chara->drive.warp = 0;
    objects.DeleteMapObject(handle);
    run("GimSetCharaCollision", ", true" + c);  // gone: the handle reaches nothing
    EXPECT_FALSE(lua_toboolean(L, 1));
    lua_close(L);

    overrides.ClearLists();
    EXPECT_TRUE(vesk::RemoveMapGimmick(id));
    CObject::Delete(gimmick);
    Frames(1);
}

// The animation commands over a gimmick object's own animation: a motion started by name gives a
// play handle that the loop, frame-rate and progress commands reach; a handle of another serial
// reaches nothing.
TEST_F(MapGimmickScriptFrames, GimmickAnimationCommandsSteerThePlayEntryTheyStarted) {
    ASSERT_NE(EnterField(), nullptr);
    CObject* node = CreateObjectInArea<CObject>(16, "frames_anim_gimmick", nullptr, 0);
    ASSERT_NE(node, nullptr);
    auto* animation = dynamic_cast<gmdCAnimation*>(CreateRegisteredObject(node, 16, "gmdCAnimation"_h));
    ASSERT_NE(animation, nullptr);
    ASSERT_NE(animation->GetPlayer(), nullptr);
    lua_State* L = luaL_newstate();
    ASSERT_NE(L, nullptr);
    vesk::funcLuaMapGimmickCommand(L);
    auto run = [L](const char* command, const std::string& args) {
        const std::string code =
            "return funcLuaMapGimmickCommand(" + std::to_string(CalcNameHash(command)) + args + ")";
        lua_settop(L, 0);
        EXPECT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
    };
    const std::string object = ", " + std::to_string(node->GetSearchHandle());
    run("GimPlayObjAnimation", ", 'frames_swing', 0" + object);
    const uint32_t handle = static_cast<uint32_t>(lua_tointeger(L, 1));
    PLAY_MANAGE_INFO* entry = animation->GetPlayer()->GetEntry(handle);
    ASSERT_NE(entry, nullptr);
    const std::string h = ", " + std::to_string(handle);
    run("GimSetObjAnimLoop", h + ", false" + object);
    EXPECT_NE(entry->m_playFlags & 0x10u, 0u);  // plays once
    run("GimSetObjAnimLoop", h + ", true" + object);
    EXPECT_EQ(entry->m_playFlags & 0x10u, 0u);
    run("GimSetObjAnimStepFrameRate", h + ", 30" + object);
    run("GimGetObjAnimStepFrameRate", h + object);
    EXPECT_EQ(lua_tonumber(L, 1), 30.0);
    entry->m_startFrame = 10;
    entry->m_endFrame = 30;
    run("GimSetPlayAnimRate", h + ", 0.25" + object);
    EXPECT_FLOAT_EQ(entry->m_frame, 15.0f);
    run("GimGetPlayAnimRate", h + object);
    EXPECT_FLOAT_EQ(static_cast<float>(lua_tonumber(L, 1)), 0.25f);
    run("GimIsPlayingObjAnimation", h + object);
    EXPECT_TRUE(lua_toboolean(L, 1));
    const std::string stale = ", " + std::to_string(handle + 0x10000u);
    run("GimGetObjAnimStepFrameRate", stale + object);
    EXPECT_TRUE(lua_gettop(L) == 1 && lua_isboolean(L, 1));  // true alone
    lua_close(L);
    CObject::Delete(node);
    Frames(1);
}

// A gimmick reference steps with the booted field's gimmicks: the leader it acts for is held by the
// "waterFlow" gimmick from its first step, which the NPC frame sees through the program's object
// registry, until its functions have run; attached to start in its action it lets go at once, and
// finalizing it gives the character back.
TEST_F(MapGimmickScriptFrames, AGimmickReferenceHoldsTheLeaderThroughTheFieldsGimmickStep) {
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

// The map gimmick script commands of a gimmick reference on the booted field: a script attaches a
// built character to a listed gimmick by id, passes it integer arguments (up to the first that is
// not a number) and reads them back, sees it executing and held through the frames, then resets it.
TEST_F(MapGimmickScriptFrames, GimmickScriptCommandsAttachACharacterToAGimmickAndGiveItBack) {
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

// The map gimmick commands of a gimmick's holders, named values and icons on the booted field: the
// gimmick's own object keeps handles in its numbered slots (an occupied slot and an index past 31
// are left alone), keeps typed named values (a value keeps its first type), is started from a
// battle with its message values, holds an effect
// object and lets it go (deleting it), and places a minimap icon at its locator plus the icon's
// offset in the gimmick step of the next frame; hidden, then removed. The object's release takes
// its named values with it.
TEST_F(MapGimmickScriptFrames, GimmickScriptCommandsFillTheObjectsHoldersAndPlaceItsIcon) {
    ASSERT_NE(EnterField(), nullptr);
    CObject* gimmick = CreateObjectInArea<CObject>(19, "frames_holder_gimmick", nullptr, 0);
    CObject* effect = CreateObjectInArea<CObject>(19, "frames_held_effect", nullptr, 0);
    ASSERT_NE(gimmick, nullptr);
    ASSERT_NE(effect, nullptr);
    gimmick->SetLocalPos(TVector3(4.0f, 1.0f, -2.0f));
    uint32_t own = gimmick->GetSearchHandle();
    const uint32_t effectHandle = effect->GetSearchHandle();
    ASSERT_NE(own, 0u);
    ASSERT_NE(effectHandle, 0u);
    const uint32_t id = gimmick->GetNameCrc();
    ASSERT_NE(vesk::AddMapGimmick(id, own, "frames_holder"), 0u);

    lua_State* L = luaL_newstate();
    ASSERT_NE(L, nullptr);
    vesk::funcLuaMapGimmickCommand(L);
    lua_pushlightuserdata(L, &own);
    lua_setglobal(L, "thisObjHdl");
    auto run = [L](const std::string& script) {
        const std::string code = "local G = funcLuaMapGimmickCommand\n" + script;
        const int status = luaL_dostring(L, code.c_str());
        EXPECT_EQ(status, 0) << lua_tostring(L, -1);
        return status == 0;
    };
    auto hash = [](const char* name) { return std::to_string(CalcNameHash(name)); };
    ASSERT_TRUE(run("G(" + hash("GimCreateObjHolder") + ")\nG(" + hash("GimAddObjHolder") + ", 3, 77, 7)\nG(" +
                    hash("GimAddObjHolder") + ", 3, 88, 9)\nG(" + hash("GimAddObjHolder") + ", 32, 5, 5)\nreturn G(" +
                    hash("GimGetObjFromObjHolder") + ", 3)"));
    EXPECT_EQ(lua_tointeger(L, -2), 77);
    EXPECT_EQ(lua_tointeger(L, -1), 7);
    ASSERT_TRUE(run("G(" + hash("GimRemoveObjHolder") + ", 3)\nlocal h, v = G(" + hash("GimGetObjFromObjHolder") +
                    ", 3)\nlocal fh, fv = G(" + hash("GimGetObjFromObjHolder") + ", 32)\nreturn h, v, fh, fv"));
    EXPECT_EQ(lua_tointeger(L, -4), 0);
    EXPECT_EQ(lua_tointeger(L, -3), 7);
    EXPECT_EQ(lua_tointeger(L, -2), 0);
    EXPECT_EQ(lua_tointeger(L, -1), 0);

    // Named values: a new one takes the setter's type; one of another type keeps its value.
    ASSERT_TRUE(run("G(" + hash("GimSetCustomParamFloat") + ", 'speed', 2.5)\nG(" + hash("GimSetCustomParamInt") +
                    ", 'speed', 3)\nG(" + hash("GimSetCustomParamUInt") + ", 'count', 7)\nG(" +
                    hash("GimSetCustomParamUInt") + ", 'count', 9)\nreturn G(" + hash("GimGetCustomParam") + ", " +
                    hash("speed") + "), G(" + hash("GimGetCustomParam") + ", " + hash("count") + ")"));
    EXPECT_DOUBLE_EQ(lua_tonumber(L, -2), 2.5);
    EXPECT_EQ(lua_tointeger(L, -1), 9);
    ASSERT_NE(gimmick->FindProperty("CMapGimmick"_h), nullptr);  // made by the first value

    // A battle starts the gimmick: it asks for its check, with the two further values as its
    // message arguments.
    vesk::funcLuaBattleCommand(L);
    ASSERT_TRUE(run("return funcLuaBattleCommand(" + hash("CMND_PLAY_MAP_GIMMIC_START") + ", " + std::to_string(id) +
                    ", " + std::to_string(own) + ")"));
    EXPECT_TRUE(lua_toboolean(L, -1));
    EXPECT_EQ(vesk::GetMapGimmickState(id), vesk::kGimmickCheckRequested);
    ASSERT_TRUE(run("return G(" + hash("GimGetCustomParam") + ", " + hash("MessageArgs") + ")"));
    EXPECT_EQ(lua_tointeger(L, -2), 0);
    EXPECT_EQ(lua_tointeger(L, -1), static_cast<lua_Integer>(own));
    ASSERT_TRUE(run("return funcLuaBattleCommand(" + hash("CMND_PLAY_MAP_GIMMIC_START") + ", " + std::to_string(id) + ")"));
    EXPECT_FALSE(lua_toboolean(L, -1));  // no object: refused

    // A slide pushes until it is braked; a float drops the object and eases it back over the
    // frames' component updates.
    ASSERT_TRUE(run("G(" + hash("GimSlideObj") + ", 0, 0, 0, 2.0)\nG(" + hash("GimStopSlideObj") + ", 0.5)\nG(" +
                    hash("GimSetGimmickFloat") + ")"));
    auto* accel = FindComponent<vesk::CCharaAccelVec>(gimmick);
    ASSERT_NE(accel, nullptr);
    EXPECT_FALSE(accel->m_isUpdate);  // a zero push only sets the limit
    EXPECT_FLOAT_EQ(accel->m_maxSpeed, 2.0f);
    EXPECT_EQ(accel->m_braking, 1u);
    EXPECT_FLOAT_EQ(accel->m_brakeFactor, 0.5f);
    auto* floating = FindComponent<vesk::CMapGimmickFloatObj>(gimmick);
    ASSERT_NE(floating, nullptr);
    EXPECT_EQ(floating->m_active, 1u);
    EXPECT_FLOAT_EQ(floating->m_initPos.y, 1.0f);
    Frames(1);
    EXPECT_NE(floating->m_stage, 0u);
    EXPECT_LE(gimmick->GetLocalPos().y, 1.0f);
    floating->m_active = 0;

    const std::string owner = std::to_string(own);
    ASSERT_TRUE(run("return G(" + hash("GimHoldEffectEver") + ", " + std::to_string(effectHandle) + ", " + owner + ")"));
    auto* held = FindComponent<vesk::CMapGimmickEffectProperty>(gimmick);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->m_effectHandle, effectHandle);
    EXPECT_TRUE(held->m_hold);
    Frames(1);
    EXPECT_EQ(FindObjectBySearchHandle(effectHandle), effect);  // held, not ended
    ASSERT_TRUE(run("return G(" + hash("GimUnholdEffect") + ", 0, " + owner + ", true)"));
    EXPECT_EQ(held->m_effectHandle, 0u);
    Frames(2);
    EXPECT_EQ(FindObjectBySearchHandle(effectHandle), nullptr);

    ASSERT_TRUE(run("return G(" + hash("GimSetMinimapIcon") + ", " + hash("frames_icon") + ", " + std::to_string(id) +
                    ", " + hash("icon_lever") + ", 0, 2, 0, 1, 2, 3, 0.5)"));
    const vesk::MAP_GIMMICK_ICON* icon = vesk::GetMapGimmickManager().icons.FindByKey("frames_icon"_h);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->computed, 0u);
    EXPECT_EQ(icon->shown, 1u);
    EXPECT_EQ(icon->layer, 2u);
    Frames(1);
    uint32_t cell = 0;
    const TMatrix34* at = gimmick->GetNodeWorldMatrix(&cell, 0);
    ASSERT_NE(at, nullptr);
    EXPECT_EQ(icon->computed, 1u);
    EXPECT_FLOAT_EQ(icon->position[0], at->m[0][3] + 1.0f);
    EXPECT_FLOAT_EQ(icon->position[1], at->m[1][3] + 2.0f);
    EXPECT_FLOAT_EQ(icon->position[2], at->m[2][3] + 3.0f);
    EXPECT_FLOAT_EQ(icon->position[3], 0.5f);
    ASSERT_TRUE(run("return G(" + hash("GimHideMinimapIcon") + ", " + hash("frames_icon") + ")"));
    EXPECT_EQ(icon->shown, 0u);
    ASSERT_TRUE(run("return G(" + hash("GimDelMinimapIcon") + ", " + hash("frames_icon") + ")"));
    EXPECT_EQ(vesk::GetMapGimmickManager().icons.FindByKey("frames_icon"_h), nullptr);
    lua_close(L);

    EXPECT_TRUE(vesk::RemoveMapGimmick(id));
    CObject::Delete(gimmick);
    Frames(1);
    // The object's parameter set went with it.
    ASSERT_NE(GetCustomParamCtrl(), nullptr);
    EXPECT_EQ(GetCustomParamCtrl()->FindSet("frames_holder_gimmick"_h), 0u);
}

// A funya act over the field's gimmick step: added by the gimmick commands (a fourth act is
// refused), its five funya are made as map objects, placed on five different fifths of the circle
// around the origin when played, started a delay step apart, and their flights end the act; a
// replay flies again from the start, and stopping the act takes its funya away.
TEST_F(MapGimmickScriptFrames, AFunyaActPlacesItsFunyaAndFliesTheirEffectsInTheGimmickStep) {
    ASSERT_NE(EnterField(), nullptr);
    lua_State* L = luaL_newstate();
    ASSERT_NE(L, nullptr);
    vesk::funcLuaMapGimmickCommand(L);
    auto run = [L](const std::string& script) {
        const int status = luaL_dostring(L, ("local G = funcLuaMapGimmickCommand\n" + script).c_str());
        EXPECT_EQ(status, 0) << lua_tostring(L, -1);
        return status == 0;
    };
    auto hash = [](const char* name) { return std::to_string(CalcNameHash(name)); };
    // Target (0, 0, 0), origin 1.0 above it, distances 1-2, jitter 0, delay step 0.2.
    const std::string add = "G(" + hash("GimAddFunyaAction") + ", 'np_funya', 5, 0, 0, 0, 1.0, 1.0, 2.0, 0.0, 0.2, 0, 0, ";
    ASSERT_TRUE(run("return " + add + "'act_a'), " + add + "'act_b'), " + add + "'act_c'), " + add + "'act_d')"));
    EXPECT_EQ(lua_tointeger(L, -4), 1);
    EXPECT_NE(lua_tointeger(L, -3), 0);
    EXPECT_NE(lua_tointeger(L, -2), 0);
    EXPECT_EQ(lua_tointeger(L, -1), 0);  // three at once
    const std::string b = std::to_string(lua_tointeger(L, -3));
    const std::string c = std::to_string(lua_tointeger(L, -2));
    ASSERT_TRUE(run("G(" + hash("GimStopFunyaAction") + ", " + b + ")\nG(" + hash("GimStopFunyaAction") + ", " + c +
                    ")\nreturn G(" + hash("GimIsPlayingFunyaAction") + ", 0), G(" + hash("GimIsPlayingFunyaAction") +
                    ", " + b + ")"));
    EXPECT_FALSE(lua_toboolean(L, -2));
    EXPECT_FALSE(lua_toboolean(L, -1));  // a stopped act
    vesk::CMapGimmickFunyaController& controller = vesk::GetMapGimmickManager().funya;
    EXPECT_EQ(controller.GetActions().GetCount(), 1u);
    vesk::CMapGimmickFunyaController::MAP_GIM_FUNYA_INFO* act = controller.FindAction(0);
    ASSERT_NE(act, nullptr);
    EXPECT_EQ(act->id, "act_a"_h);
    EXPECT_FLOAT_EQ(act->origin.y, 1.0f);
    for (int i = 0; i < 120 && act->created == 0; ++i) Frames(1);
    ASSERT_EQ(act->created, 1);
    vesk::CMapObjectManager* objects = vesk::GetMapObjectManager();
    ASSERT_NE(objects, nullptr);
    for (uint32_t i = 0; i < 5; ++i) ASSERT_NE(objects->FindMapObjectByHandle(act->funya[i].objectHandle), nullptr);

    ASSERT_TRUE(run("G(" + hash("GimPlayFunyaAction") + ", 1)"));
    Frames(1);
    float delays[5];
    bool sector[5] = {};
    const float base = std::atan2(act->funya[0].place.x, act->funya[0].place.z);
    for (uint32_t i = 0; i < 5; ++i) {
        const TVector3& p = act->funya[i].place;
        delays[i] = act->funya[i].startDelay;
        const float r = std::sqrt(p.x * p.x + p.z * p.z);
        EXPECT_GE(r, 1.0f - 1e-4f);
        EXPECT_LE(r, 2.0f + 1e-4f);
        EXPECT_FLOAT_EQ(p.y, 1.0f);
        const float turn = std::remainder(std::atan2(p.x, p.z) - base, 6.2831855f);
        const int fifth = (static_cast<int>(std::lround(turn / 1.2566371f)) + 5) % 5;
        EXPECT_NEAR(turn, std::lround(turn / 1.2566371f) * 1.2566371f, 1e-3f);
        sector[fifth] = true;
    }
    for (bool taken : sector) EXPECT_TRUE(taken);
    std::sort(delays, delays + 5);
    for (uint32_t i = 1; i < 5; ++i) EXPECT_NEAR(delays[i] - delays[i - 1], 0.2f, 1e-4f);

    for (int i = 0; i < 600 && controller.IsFunyaActionPlaying(0); ++i) Frames(1);
    EXPECT_FALSE(controller.IsFunyaActionPlaying(0));
    ASSERT_TRUE(run("return G(" + hash("GimIsFirstFunyaEnd") + ", 1)"));
    EXPECT_TRUE(lua_toboolean(L, -1));
    for (const auto& funya : act->funya) {
        if (funya.objectHandle != 0) EXPECT_EQ(funya.state, vesk::CMapGimmickFunyaController::kFunyaDone);
    }
    // Each warped in once with its warp motion over 16 frames.
    vesk::MapObject* warped = objects->FindMapObjectByHandle(act->funya[0].objectHandle);
    ASSERT_NE(warped, nullptr);
    EXPECT_EQ(warped->motions.GetEntries()[0].halves[0].motion, "ワープ1戻"_h);
    EXPECT_EQ(warped->motions.GetEntries()[0].halves[0].mode, 16);

    // Played again, a flight starts from its beginning.
    controller.PlayFunyaAction(0);
    const vesk::CMapGimmickFunyaController::FUNYA* flying = nullptr;
    for (int i = 0; i < 300 && flying == nullptr; ++i) {
        Frames(1);
        for (const auto& funya : act->funya) {
            if (funya.state == vesk::CMapGimmickFunyaController::kFunyaFlying) flying = &funya;
        }
    }
    ASSERT_NE(flying, nullptr);
    EXPECT_LT(flying->progress, 1.0f);

    const uint32_t first = act->funya[0].objectHandle;
    ASSERT_TRUE(run("G(" + hash("GimStopFunyaAction") + ", 1)"));
    EXPECT_EQ(controller.GetActions().GetCount(), 0u);
    EXPECT_EQ(objects->FindMapObjectByHandle(first), nullptr);

    // Leaving the map removes the acts and stops the main camera's shake.
    ASSERT_TRUE(run("return " + add + "'act_e')"));
    EXPECT_NE(lua_tointeger(L, -1), 0);
    lua_close(L);
    auto* shake = dynamic_cast<vesk::CCameraCtrlShake*>(vesk::FindCameraCtrl(5));
    ASSERT_NE(shake, nullptr);
    const vesk::SHAKE_WAVE wave{0.5f, 0.25f, 0};
    ASSERT_TRUE(shake->Start(30.0f, wave, wave));
    vesk::CSceneRpg* field = vesk::CurrentFieldScene();
    ASSERT_NE(field, nullptr);
    StartSampleMapJump(*field);
    const std::vector<uint8_t> states = RunFieldStates(*field);
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(controller.GetActions().GetCount(), 0u);
    EXPECT_FALSE(shake->IsPlaying());

    // An event puts ten small funya on a layout point of the map: they gather 2 ahead of the
    // point and 2 above it and fly into the point; its effects are named by text or number.
    vesk::EventCommand regist = vesk::EventCommand::Make("CMND_EV_REGIST_FUNYA_GIMMICK"_h, 0.0f);
    for (const ParamValue& value : {ParamValue::Text("frames_funya_obj"), ParamValue::Text("np_funya"),
                                    ParamValue::Text("tbox_spot"), ParamValue::Text("frames_absorb"),
                                    ParamValue::Int(0x77), ParamValue::Float(0.0f)}) {
        regist.Add(value);
    }
    EXPECT_EQ(vesk::DispatchEventCommands(regist, nullptr, 0), vesk::kEventResultDone);
    ASSERT_EQ(controller.GetActions().GetCount(), 1u);
    act = &*controller.GetActions().begin();
    ASSERT_NE(act, nullptr);
    EXPECT_EQ(act->id, "tbox_spot"_h);
    EXPECT_FLOAT_EQ(act->target.x, 100.0f);
    EXPECT_FLOAT_EQ(act->target.z, 80.0f);
    EXPECT_FLOAT_EQ(act->origin.y, 2.0f);
    EXPECT_FLOAT_EQ(act->origin.z, 82.0f);
    EXPECT_FLOAT_EQ(act->heightJitter, 0.6f);
    EXPECT_EQ(act->count, 10u);
    EXPECT_EQ(act->absorbEffectId, "frames_absorb"_h);
    EXPECT_EQ(act->endEffectId, 0x77u);
    controller.ResetFunyaActions();
}

// A gimmick throws a built sample character across the booted field: its jump waits on the
// field's move-point list, which carries it out over the next frames and gives the character's
// action parameters back; a held move speed stays on the character until then. The gimmick also
// reads the alpha of one of the map's point lights.
TEST_F(MapGimmickScriptFrames, AGimmicksJumpCrossesTheFieldThroughTheMovePointStep) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    const uint32_t built = RequestSampleCharacter(objects, "frames_jump_thrown");
    vesk::MapObject* character = objects.FindMapObjectByHandle(built);
    ASSERT_NE(character, nullptr);
    character->buildFlags[0] |= vesk::kBuildAWithActions;
    for (int i = 0; i < 600 && character->loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
    ASSERT_EQ(character->loadState, vesk::kMapObjectLoadReady);
    ASSERT_NE(character->components.actParam, nullptr);
    vesk::CharaMoveRequestList* list = vesk::GetMovePointList();
    ASSERT_NE(list, nullptr);
    const uint32_t queued = list->GetCount();

    lua_State* L = luaL_newstate();
    ASSERT_NE(L, nullptr);
    vesk::funcLuaMapGimmickCommand(L);
    uint32_t own = built;
    lua_pushlightuserdata(L, &own);
    lua_setglobal(L, "thisCharaHdl");
    auto run = [L](const std::string& script) {
        const std::string code = "local G = funcLuaMapGimmickCommand\n" + script;
        const int status = luaL_dostring(L, code.c_str());
        EXPECT_EQ(status, 0) << lua_tostring(L, -1);
        return status == 0;
    };
    auto hash = [](const char* name) { return std::to_string(CalcNameHash(name)); };
    const TVector3 from = character->position;
    ASSERT_TRUE(run("G(" + hash("GimSetForceMoveSpeed") + ", 2.5)\nreturn G(" + hash("GimJumpVec") +
                    ", 3, 0, 0, 1)"));
    EXPECT_TRUE(lua_toboolean(L, -1));
    EXPECT_EQ(character->components.actParam->m_forcedMoveSpeed, 2.5f);
    EXPECT_EQ(list->GetCount(), queued + 1);
    for (int i = 0; i < 600 && list->GetCount() != queued; ++i) Frames(1);
    EXPECT_EQ(list->GetCount(), queued);
    EXPECT_NEAR(character->position.x, from.x + 3.0f, 0.05f);
    EXPECT_EQ(character->components.actParam->m_forcedMoveSpeed, -1.0f);

    // The sample map's point lights: a light of a block's run, named by the hashes.
    IMapController* maps = GetMapController();
    vesk::CMapArrangementParam* arrangement =
        maps != nullptr ? vesk::FindArrangementParam(maps->GetMapObject(maps->GetCurrentMap())) : nullptr;
    const vesk::GDSMapPointlightConfig* lights =
        arrangement != nullptr && arrangement->GetConfigSet() != nullptr ? &arrangement->GetConfigSet()->pointlight
                                                                        : nullptr;
    const vesk::MapPointLightBlock* set = nullptr;
    if (lights != nullptr && lights->IsLoaded()) {
        for (uint32_t i = 0; i < lights->m_blocks.GetCount() && set == nullptr; ++i)
            if (lights->GetBlockLightCount(lights->m_blocks.At(i)) != 0) set = lights->m_blocks.At(i);
    }
    if (set != nullptr) {
        const vesk::MapPointLightRecord* light = lights->GetBlockLight(set, lights->GetBlockLightCount(set) - 1);
        ASSERT_TRUE(run("return G(" + hash("GimGetPointLightColor") + ", " + std::to_string(set->nameHash) + ", " +
                        std::to_string(CalcNameHash(light->name)) + ")"));
        EXPECT_FLOAT_EQ(static_cast<float>(lua_tonumber(L, -1)), light->second[3]);
    }
    ASSERT_TRUE(run("return G(" + hash("GimGetPointLightColor") + ", 'frames_no_light_set', 'lamp')"));
    EXPECT_TRUE(lua_isboolean(L, -1));  // no such set: nothing pushed
    lua_close(L);
    objects.DeleteMapObject(built);
    Frames(1);
}

}  // namespace
}  // namespace varo
