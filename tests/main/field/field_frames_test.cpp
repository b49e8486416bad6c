// The field scene over the program's frames, on a field resting in free movement: its steps and
// state machine, its end, NPCs, drops, the generator and the builder (hand-overs, events and the
// game over are in field_states_frames_test.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <cstdio>

#include "engine/app/frame_loop.h"
#include "engine/camera/camera.h"
#include "engine/camera/camera_list.h"
#include "engine/file/file_access.h"
#include "engine/file/file_load_manager.h"
#include "engine/file/preload_manager.h"
#include "engine/file/res_list.h"
#include "engine/file/res_load_manager.h"
#include "engine/file/res_request.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/input/input_ctrl_list.h"
#include "engine/light/light_manager.h"
#include "engine/menu/menu_input.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_object.h"
#include "engine/model/anime/simple_animation.h"
#include "engine/model/model_object.h"
#include "engine/model/model_requests.h"
#include "engine/object/class_registry.h"
#include "engine/object/component_type.h"
#include "engine/object/map_controller.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "engine/object/object_inline.h"
#include "engine/physics/navi_mesh.h"
#include "engine/physics/physics_step.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/pipeline/screen_effect.h"
#include "engine/render/occlusion.h"
#include "engine/runtime/frame_clock.h"
#include "engine/runtime/job_hand_off_stats.h"
#include "game/app/main_component.h"
#include "game/army/army_battle_manager.h"
#include "game/battle/battle_manager.h"
#include "game/battle/bullets/cmd_eff_instance.h"
#include "game/battle/enemies/drop_items.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/camera/camera_ctrl_battle.h"
#include "game/camera/camera_ctrl_table.h"
#include "game/camera/field_cameras.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/chara_param.h"
#include "game/chara/mapobject/map_object_build.h"
#include "game/chara/movement/move_points.h"
#include "game/data/battle/act_cfg.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/events/trigger_config.h"
#include "game/data/game_data_root.h"
#include "game/data/loaded_table.h"
#include "game/data/maps/map_config.h"
#include "game/event/event_controller.h"
#include "game/event/world_events.h"
#include "game/field/behavior/behavior_world.h"
#include "game/field/hold_flags.h"
#include "game/field/hud/world_hud.h"
#include "game/field/npc/npc_controller.h"
#include "game/field/party/field_party_dress.h"
#include "game/field/party/field_party_setup.h"
#include "game/field/ship_boarding.h"
#include "game/field/target_objects.h"
#include "game/field/world_camera.h"
#include "game/light/light_globals.h"
#include "game/map/arrangement/map_instance_overrides.h"
#include "game/map/arrangement/map_object_properties.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "game/map/gimmicks/map_door_controller.h"
#include "game/map/gimmicks/map_gimmick_ref.h"
#include "game/map/map_wind_manager.h"
#include "game/map/world_services.h"
#include "game/menu/battle/battle_popups.h"
#include "game/menu/hud/field_hud_menus.h"
#include "game/menu/kingdom/kingdom_menus.h"
#include "game/menu/kingdom/menu_kingdom.h"
#include "game/menu/lua_menu_object.h"
#include "game/menu/menu_access.h"
#include "game/menu/windows/menu_popup.h"
#include "game/menu/windows/notice_manager.h"
#include "game/menu/windows/talk_icon_menu.h"
#include "game/model/model_controller.h"
#include "game/object/property_values.h"
#include "game/save/access/chara_appearance.h"
#include "game/save/access/chara_file_names.h"
#include "game/save/access/play_counters.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/game_data_container.h"
#include "game/save/game_save_control.h"
#include "game/save/items/inventory_status.h"
#include "game/save/kingdom/kingdom_status.h"
#include "game/save/npc_state_lists.h"
#include "game/save/party/party_status.h"
#include "game/save/phase_status.h"
#include "game/save/play_data.h"
#include "game/save/play_state.h"
#include "game/save/system_save_data.h"
#include "game/scene/field/field_hand_over_states.h"
#include "game/scene/field/field_steps.h"
#include "game/scene/hand_over_common.h"
#include "game/scene/scene_creators.h"
#include "game/scene/scene_manager.h"
#include "game/scene/scenes/scene_airship.h"
#include "game/scene/scenes/scene_battle.h"
#include "game/scene/scenes/scene_rpg.h"
#include "game/scene/scenes/scene_ship_switching.h"
#include "game/sound/game_sound_manager.h"
#include "game/system/game_system_registry.h"
#include "game/world/game_world.h"
#include "game/world/info_queue.h"
#include "game/world/map/check_areas.h"
#include "game/world/map/layout_records.h"
#include "game/world/map/map_queries.h"
#include "game/world/navi/navi_mesh_manager.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_lists.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_tables.h"
#include "game/world/objects/rpg_target_manager.h"
#include "game/world/party/field_party.h"
#include "game/world/party/party_followers.h"
#include "game/world/party/player_control.h"
#include "game/world/scene_state_trg.h"
#include "platform/input/input_devices.h"
#include "tests/game/event/seq_command_harness.h"
#include "tests/main/event_play_on.h"
#include "tests/main/field/field_frames.h"
#include "tests/support/peek/game/field/npc/npc_controller_peek.h"
#include "tests/support/peek/game/map/arrangement/map_instance_overrides_peek.h"
#include "tests/support/peek/game/scene/scenes/scene_rpg_peek.h"
#include "tests/support/peek/game/world/game_world_peek.h"
#include "tests/support/peek/game/world/map/check_areas_peek.h"
#include "tests/support/peek/game/world/trigger_scripts_peek.h"
#include "tests/support/program_fixture.h"
#include "tools/assetwriter/navi_mesh_writer.h"

namespace varo {
namespace {

using varo::operator""_h;
using test::FieldFrames;

// Two route points on the ground, (x0, z0) then (x1, z1).
void TwoRoutePoints(vesk::NpcRoutePoint (&points)[2], float x0, float z0, float x1, float z1) {
    points[0].x = x0;
    points[0].z = z0;
    points[1].x = x1;
    points[1].z = z1;
}

// A villager of sample character 102 placed on the booted field from its route points, with the
// field's NPC step switched on while it stands there; Remove gives both back.
struct SampleVillager {
    vesk::CCharaNpcController& npcs;
    vesk::CMapObjectManager& objects;
    vesk::NpcPlacement placement{};
    CComponentType& step = vesk::GetFieldStepTypes()[4];
    uint32_t mask = step.GetPhaseMask();
    const vesk::CNpcData* npc = nullptr;

    bool Place(uint32_t id, vesk::NpcRoutePoint* points, uint32_t count) {
        placement.npcId = id;
        placement.characterId = 102;
        placement.record.points = points;
        placement.record.pointCount = count;
        if (!npcs.CreateNpcFromPlacement(placement)) return false;
        npc = npcs.FindNpcData(id);
        step.SetActivePhaseMask(step.GetRegisteredPhaseMask());
        return npc != nullptr;
    }
    vesk::MapObject* Character() const { return objects.FindMapObjectByHandle(npc->mapObjectHandle); }
    bool Built() const { return Character() != nullptr && Character()->loadState == vesk::kMapObjectLoadReady; }
    void Remove() {
        step.SetActivePhaseMask(mask);
        npcs.RemoveNpc(placement.npcId);
    }
};

// A request on the program's path-search queue: the field's frames hand it to a search worker and
// take the finished search back, with no call other than the frames'.
TEST_F(FieldFrames, APathSearchRequestCompletesThroughTheFrames) {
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

// Free movement in the booted field: each frame the target step picks the monument in front of
// the controlled member and shows its talk icon; the act key on the field's control acts on it,
// which fires the sample data's common monument trigger (and so counts the monument's use).
TEST_F(FieldFrames, FreeMovementPicksTheTargetInFrontShowsItsIconAndActsOnIt) {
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

    ChangeFieldState(*field, vesk::kFieldStateMoveMain);
    Frames(2);
    vesk::CRpgTargetManager& targets = world->GetTargetManager();
    ASSERT_NE(targets.GetCurrentTarget(), nullptr);
    EXPECT_EQ(targets.GetCurrentTarget()->GetTargetKind(), vesk::kTargetKindMonu);
    ASSERT_NE(vesk::GetTalkIconMenu(), nullptr);
    EXPECT_NE(vesk::GetTalkIconMenu()->FindIcon(555, vesk::kTalkIconAtPlayer), nullptr);
    EXPECT_EQ(data->playData.m_Permanent.m_MonuCnt, 0);
    PressKey(0x0D);
    EXPECT_EQ(data->playData.m_Permanent.m_MonuCnt, 1);
    // The lock key (L) locks the control: the act key then does nothing, the icon still shows.
    PressKey(0x4C);
    EXPECT_EQ(vesk::GetPlayerControl().lock, 1);
    PressKey(0x0D);
    EXPECT_EQ(data->playData.m_Permanent.m_MonuCnt, 1);
    EXPECT_NE(vesk::GetTalkIconMenu()->FindIcon(555, vesk::kTalkIconAtPlayer), nullptr);
    PressKey(0x4C);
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
    const vesk::CheckAreaEnteredSet& entered = vesk::CheckAreaTrackerPeek::GetEntered(world->GetCheckAreas());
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

// The field scene over the program's frames: started by a new game, it names itself the current
// field scene, switches its 24 frame steps on in their numbered order, builds its first state and
// changes state at the next frame when a request is filed; hiding stops only the main steps.
TEST_F(FieldFrames, TheFieldSceneRunsItsStepsAndItsStateMachine) {
    ASSERT_NE(EnterField(), nullptr);
    // A visit of its own: the resting field has long left its first state.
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
    ASSERT_EQ(vesk::SceneRpgPeek::GetSteps(*field), steps);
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
    EXPECT_FALSE(vesk::ScnGameWorldPeek::IsFieldActive(*world));
    Frames(2);
    field->SetHidden(false);
    for (uint32_t i = 0; i < vesk::kFieldStepCount; ++i) {
        EXPECT_EQ(steps[i].GetPhaseMask(), steps[i].GetRegisteredPhaseMask()) << steps[i].GetName();
    }
    EXPECT_TRUE(vesk::ScnGameWorldPeek::IsFieldActive(*world));
}

// Each field frame steps the physics once, posted to a worker or run on the frame thread by what
// the hand-off floor and the recent steps say; only posted steps count as the frame thread's
// hand-off (the post with its wake, and the wait).
TEST_F(FieldFrames, EachFieldFrameStepsThePhysicsHereOrPosted) {
    ASSERT_NE(EnterField(), nullptr);
    const uint32_t minNsBefore = varo::CComponentType::GetTypeJobMinTime();
    struct Row {
        uint32_t minNs;
        bool here;
    };
    for (const Row row : {Row{0, false}, Row{1000000000u, true}}) {
        SCOPED_TRACE(row.here ? "here" : "posted");
        varo::CComponentType::SetTypeJobMinTime(row.minNs);
        const uint32_t hereBefore = varo::GetPhysicsStepsRunHere();
        const uint32_t postedBefore = varo::GetPhysicsStepsPosted();
        varo::JobHandOffStats stats;
        varo::SetThreadJobHandOffStats(&stats);
        Frames(5);
        varo::SetThreadJobHandOffStats(nullptr);
        EXPECT_EQ(varo::GetPhysicsStepsRunHere() - hereBefore, row.here ? 5u : 0u);
        EXPECT_EQ(varo::GetPhysicsStepsPosted() - postedBefore, row.here ? 0u : 5u);
        if (!row.here) {
            EXPECT_GE(stats.posts, 5u);
            EXPECT_GE(stats.waits, 5u);
        }
    }
    varo::CComponentType::SetTypeJobMinTime(minNsBefore);
}

// One frame of the field: in each phase the field scene's own work comes first (the scene
// manager's type sorts before the steps), then that phase's steps by their numbers. Hidden, only
// the building and updating steps and the last three run; shown again, all of them.
TEST_F(FieldFrames, TheFieldsFrameRunsItsWorkInStepOrder) {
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

// Popups over points of the field on their layouts: a spot's map name and a speech balloon, each
// on the 2D menu screen where the camera sees its point, with its words on its text node. Off
// while the popup screen's setting names no layouts for them (see popup_menu_setting.cfg.txt).
TEST_F(FieldFrames, DISABLED_TheMapNameAndBalloonPopupsStandWhereTheCameraSeesTheirPointsWithTheirWords) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    const vesk::MapObject* leader = vesk::FindControlledMember(*world);
    ASSERT_NE(leader, nullptr);
    vesk::BattlePopupRequest request;
    request.displayTime = -1.0f;
    request.position = varo::TVector3(leader->position.x, leader->position.y + 2.0f, leader->position.z);
    request.extraId = varo::CalcNameHash("map_name_sample_map");
    const vesk::SlotHandle mapName = vesk::AddBattlePopup(vesk::kPopupMapName, request);
    request.extraId = varo::CalcNameHash("SYS_YES");  // a balloon's line by its text id
    const vesk::SlotHandle balloon = vesk::AddBattlePopup(vesk::kPopupBalloon, request);
    ASSERT_TRUE(mapName);
    ASSERT_TRUE(balloon);
    vesk::BattlePopupTable& popups = vesk::GetBattlePopupTable();
    struct Case {
        vesk::SlotHandle handle;
        uint32_t node;
        const char* words;
    };
    const Case cases[] = {{mapName, "_text_mapname"_h, "Green Fields"}, {balloon, 0, "Yes"}};
    for (const Case& c : cases) {
        const auto layer = [&]() -> varo::CMenuLayerObject* {
            const vesk::BattlePopup* popup = vesk::FindBattlePopup(popups, c.handle);
            vesk::CMenuPopup* screen = vesk::GetMenuPopup();
            return popup != nullptr && screen != nullptr
                       ? screen->FindPopupLayer(popup->layerHash, popup->layerInstance, popup->popupId)
                       : nullptr;
        };
        for (int i = 0; i < 30 && (layer() == nullptr || vesk::FindBattlePopup(popups, c.handle)->state !=
                                                             vesk::kPopupStateShown);
             ++i)
            Frames(1);
        const vesk::BattlePopup* popup = vesk::FindBattlePopup(popups, c.handle);
        ASSERT_NE(popup, nullptr);
        ASSERT_EQ(popup->state, vesk::kPopupStateShown);
        const varo::CMenuLayerObject* copy = layer();
        ASSERT_NE(copy, nullptr);
        ASSERT_NE(copy->GetModelObject(), nullptr) << "the layout was read";
        const uint32_t node = c.node != 0 ? c.node
                              : popup->animation == 4 ? "_text_200_btl07_00_01"_h
                                                      : "_text_200_btl07_00_02"_h;
        const varo::MENU_LAYER_TEXT* entry = varo::FindMenuLayerText(*copy, node);
        const varo::CMenuTextObject* text = entry != nullptr ? varo::GetMenuText(entry->text) : nullptr;
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(std::string(text->text != nullptr ? text->text : ""), c.words);
        const varo::CCamera* camera = varo::GetCurrentCamera();
        ASSERT_NE(camera, nullptr);
        const varo::CVector2 seen =
            varo::ProjectToScreen(popup->position, 1920.0f, 1080.0f, camera->GetView(), camera->GetProjectionMatrix());
        // Within a few pixels: a camera still settling moves on after the popups' step.
        const varo::TVector3& at = copy->GetModelObject()->GetLocalPos();
        EXPECT_NEAR(at.x, seen.x, 8.0f);
        EXPECT_NEAR(at.y, -seen.y, 8.0f);
        EXPECT_GT(copy->GetModelObject()->GetLocalScale().x, 0.0f);
    }
    vesk::DismissBattlePopup(mapName);
    vesk::DismissBattlePopup(balloon);
    for (int i = 0; i < 30 && (vesk::FindBattlePopup(popups, mapName) != nullptr ||
                               vesk::FindBattlePopup(popups, balloon) != nullptr);
         ++i)
        Frames(1);
    EXPECT_EQ(vesk::FindBattlePopup(popups, mapName), nullptr);
    EXPECT_EQ(vesk::FindBattlePopup(popups, balloon), nullptr);
}

// The field's popup, minimap and notice steps and the main scene's notice and model-callback
// steps, each frame: a popup filed on the field ends at its first step (the sample has no popup
// screen) and waits while the field is hidden; an NPC's character gets its minimap marker; the
// notices follow option byte 11 and run down while enabled; a model's callback runs every frame.
TEST_F(FieldFrames, TheFieldsPopupMinimapAndNoticeStepsRunEachFrame) {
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

    uint32_t handle = 0;
    vesk::CNpcData* npc = AddFieldNpc("frames_minimap_npc", &handle);
    ASSERT_NE(npc, nullptr);
    const bool wasOpen = vesk::GetFieldMinimap() != nullptr;
    if (!wasOpen) vesk::SetRpgInfoWindowOpen(true);
    Frames(1);
    vesk::MinimapMarkTable* minimap = vesk::GetFieldMinimap();
    ASSERT_NE(minimap, nullptr);
    const vesk::ARMY_MAP_MARK* marker = nullptr;
    for (const vesk::ARMY_MAP_MARK& mark : minimap->marks) {
        if (mark.used != 0 && mark.objectHandle == handle) marker = &mark;
    }
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->iconHash, "mm_npc"_h);
    if (!wasOpen) vesk::SetRpgInfoWindowOpen(false);
    RemoveFieldNpc(npc, handle);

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

// What the steps and the field's light pass drive each frame: the battle frame (not while an army
// battle runs), the player's body in the behaviour world, the map winds' gusts and the light
// manager's removals.
TEST_F(FieldFrames, TheFieldsStepsDriveTheirManagersEachFrame) {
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

// The field's end gives back what its start took: its input controls, the camera controllers,
// the player's body, the action sets, and the map it showed (released once, with the map's
// object).
TEST_F(FieldFrames, TheFieldsEndGivesBackWhatItsStartTook) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    for (uint32_t control : {"RPG_CTRL"_h.value, "PLAYER_CTRL"_h.value}) {
        ASSERT_NE(GetInputCtrlList().Find(control), nullptr) << control;
        EXPECT_TRUE(GetInputCtrlList().Find(control)->IsEnabled());
    }
    EXPECT_EQ(vesk::GetPlayerControl().input, GetInputCtrlList().Find("PLAYER_CTRL"_h));
    for (uint32_t n = 0; n < 7; ++n) EXPECT_NE(vesk::FindCameraCtrl(n), nullptr) << n;
    const vesk::CActCfg* base = field->GetActionConfig(vesk::CSceneRpg::kActionBase);
    ASSERT_NE(base, nullptr);
    EXPECT_TRUE(base->IsLoaded());  // the sample base action set
    EXPECT_GE(base->GetRefCount(), 1u);  // the field's own, and one for each character holding it
    EXPECT_NE(base->FindBasicAct(1, nullptr), nullptr);  // STAND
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
    for (uint32_t n = 0; n < 7; ++n) EXPECT_EQ(vesk::FindCameraCtrl(n), nullptr) << n;
    EXPECT_EQ(vesk::GetBehaviorWorld()->FindEntity(body), nullptr);
    EXPECT_EQ(world->GetPlayerBehavior(), 0u);
    const vesk::CActCfg* kept = TResListRegistry<vesk::CActCfg>::GetGlobalList().FindByHash("base_act.cfg.bin"_h);
    EXPECT_TRUE(kept == nullptr || kept->GetRefCount() == 0);
    Frames(2);
}

// The field takes the menus' input control at its start (and the title after it its own); hidden, its
// party is not displayed (the character step keeps running and applies the record's bits), shown
// again it is; its end empties the collision shape list it filled.
TEST_F(FieldFrames, TheFieldHoldsTheMenuControlHidesItsPartyAndEmptiesItsShapesAtTheEnd) {
    // A field of its own start (a new game), with the party the new game gives it.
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
    if (CObject* model = vesk::GetModelObject(leader->model)) { EXPECT_FALSE(model->HasFlag(kObjectDisplay)); }
    field->SetHidden(false);
    Frames(2);
    EXPECT_EQ(leader->applyFlags & shownBits, shownBits);
    if (CObject* model = vesk::GetModelObject(leader->model)) { EXPECT_TRUE(model->HasFlag(kObjectDisplay)); }

    // A shape a map piece listed while the field ran.
    ASSERT_TRUE(vesk::RegisterColShape(vesk::GetColShapeList(), "pf_shape"_h, "pf_shape.pxcol"));
    LeaveField();
    ASSERT_EQ(vesk::CurrentFieldScene(), nullptr);
    EXPECT_EQ(vesk::GetColShapeList().FindByKey("pf_shape"_h), nullptr);
    // The title the end went to takes the menus' control again for its own menus.
    EXPECT_NE(GetInputCtrlList().Find(CMenuInput::kMenuCtrlKey), nullptr);
}

// The party of a new game's field is shown from its creation, as its creation bytes say, without
// the field being hidden and shown again first: the leader's model is displayed, animated and
// handed to the frame's model list, so the hero is drawn.
TEST_F(FieldFrames, TheLeaderOfANewGamesFieldIsShownAndDrawn) {
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    const vesk::MapObject* leader = world->GetMapObjects().FindMapObjectByHandle(world->GetPartyHandle(0));
    ASSERT_NE(leader, nullptr);
    const uint32_t shownBits = kObjectEnable2 | kObjectDisplay;
    EXPECT_EQ(leader->applyFlags & shownBits, shownBits);
    CObject* object = vesk::GetModelObject(leader->model);
    ASSERT_NE(object, nullptr);
    Frames(2);
    EXPECT_TRUE(object->HasFlag(kObjectDisplay));
    EXPECT_TRUE(object->HasFlag(kObjectEnable2));
    const gmdCObjModel* model = GetObjectModel(object);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->m_drawn, 1u);
}

// The behaviour world is one of the world services; the field's behaviour step ticks it every
// frame it runs: commands are dispatched and a walker's steering output is written. The step is
// switched on here as a field scene's start switches it on.
TEST_F(FieldFrames, TheFieldsBehaviourStepTicksTheBehaviourWorld) {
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
    // Away from the player's body (where an earlier test left the leader), so no neighbour
    // pushes it.
    body->position = body->previousPosition = TVector3(500.0f, 0.0f, 500.0f);
    steer->wantedDirection = TVector3(1, 0, 0);
    ASSERT_NE(world->AddCommand(99), nullptr);
    Frames(1);
    EXPECT_EQ(world->GetCommandCount(), 0u);
    EXPECT_FLOAT_EQ(steer->speedFactor, 1.0f);
    EXPECT_NEAR(body->push.x, 1.0f, 1e-5f);
    world->DestroyEntity(walker);
    step.SetActivePhaseMask(mask);
}

// The field's door step over the program's frames: a door listed on the running field stands
// closed behind its closed mesh, opens in the frames after it is asked to (the frame that starts
// the opening, the one that ends it, as it has no motion) with its open mesh in place of the
// closed one, closes the same way, and leaves the list once its object is gone.
TEST_F(FieldFrames, TheFieldsDoorStepRunsTheMapsDoors) {
    ASSERT_NE(EnterField(), nullptr);
    ASSERT_STREQ(vesk::GetFieldStepTypes()[0].GetName(), "CSceneRpg010::Door");
    ASSERT_NE(vesk::GetFieldStepTypes()[0].GetPhaseMask(), 0u);
    auto* object = CreateObjectInArea<CModelObject>(19, "pf_door", nullptr, 0);
    ASSERT_NE(object, nullptr);
    auto* door = dynamic_cast<vesk::CMapDoor*>(CreateRegisteredObject(object, 19, "CMapDoor"_h));
    ASSERT_NE(door, nullptr);
    door->m_distanceOpen = 2.0f;
    door->m_colCloseMeshName = "pf_door_shut"_h;
    door->m_colOpenMeshName = "pf_door_wide"_h;
    door->m_colRevOpenMeshName = 0;
    // Whether the door's mesh stands (-1: never switched).
    auto mesh = [](uint32_t name) {
        for (const vesk::COL_DATA& c : vesk::GetMapInstanceOverrides().GetCollisions()) {
            if (c.key == "pf_door"_h && c.value == name) return static_cast<int>(c.enable);
        }
        return -1;
    };
    vesk::MAP_DOOR_INFO* listed = vesk::AddMapDoor(*object, *door);
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(mesh("pf_door_shut"_h), 1);
    EXPECT_EQ(mesh("pf_door_wide"_h), 0);
    vesk::RequestMapDoorOpen("pf_door"_h, false);
    Frames(2);
    ASSERT_NE(vesk::FindMapDoor("pf_door"_h), nullptr);
    EXPECT_EQ(vesk::FindMapDoor("pf_door"_h)->state, vesk::kMapDoorOpen);
    EXPECT_EQ(mesh("pf_door_shut"_h), 0);
    EXPECT_EQ(mesh("pf_door_wide"_h), 1);
    vesk::CloseMapDoor("pf_door"_h, false);
    Frames(1);
    EXPECT_EQ(vesk::FindMapDoor("pf_door"_h)->state, vesk::kMapDoorClosed);
    EXPECT_EQ(mesh("pf_door_shut"_h), 1);
    EXPECT_EQ(mesh("pf_door_wide"_h), 0);
    CObject::Delete(object);
    Frames(2);
    EXPECT_EQ(vesk::FindMapDoor("pf_door"_h), nullptr);
    // The door's entries go (the object they named is gone).
    for (const uint32_t name : {"pf_door_shut"_h, "pf_door_wide"_h}) {
        const uint32_t at = vesk::GetMapInstanceOverrides().SetCollisionOverride("pf_door"_h, name, true);
        if (at != 0) vesk::GetMapInstanceOverrides().Remove(at, name, false);
    }
    EXPECT_EQ(mesh("pf_door_shut"_h), -1);
}

// The field world over the program's life: the start-up's game systems made it and installed it
// as the one world; the field scene's start enables its two trigger runners (the quest runner for
// every quest) and makes its timers; the field's end (here a restart) resets what belonged to the
// visit and disables the runners, and the next field's start enables them again on the same world.
TEST_F(FieldFrames, TheFieldWorldLivesForTheRunAndTheFieldsEndResetsItsVisit) {
    ASSERT_TRUE(vesk::IsGameSystemCreated(vesk::kGameSystemFieldWorld));
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(field->m_ready);
    EXPECT_TRUE(world->GetGeneralTriggerRunner().IsEnabled());
    EXPECT_EQ(vesk::TriggerScriptRunnerPeek::GetStepCapacity(world->GetGeneralTriggerRunner()), 8u);
    EXPECT_TRUE(world->GetQuestTriggerRunner().IsEnabled());
    EXPECT_EQ(vesk::TriggerScriptRunnerPeek::GetStepCapacity(world->GetQuestTriggerRunner()), 280u);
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
    EXPECT_EQ(vesk::TriggerScriptRunnerPeek::GetRingCount(world->GetGeneralTriggerRunner()),
              0u);  // the old visit's entry is gone
    EXPECT_TRUE(world->GetGeneralTriggerRunner().IsEnabled());
    EXPECT_TRUE(world->GetTimers().IsCreated());
}

// A second entry of the map the field stands on builds beside the first (an event's cut or a
// kingdom view makes one) and goes without touching the field's own.
TEST_F(FieldFrames, ASecondEntryOfTheFieldsMapBuildsBesideTheFirst) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    IMapController* maps = GetMapController();
    ASSERT_NE(maps, nullptr);
    const uint32_t current = maps->GetCurrentMap();
    ASSERT_NE(current, maps->GetInvalidMapIndex());
    CObject* fieldMap = maps->GetMapObject(current);
    ASSERT_NE(fieldMap, nullptr);

    MapCreateInfo info;
    info.name = "SecondSampleMap";
    info.dataId = "sample_map"_h;
    uint32_t index = maps->GetInvalidMapIndex();
    ASSERT_TRUE(maps->CreateMap(19, &index, info));
    ASSERT_NE(index, current);
    for (int i = 0; i < 600 && maps->IsMapLoading(index); ++i) Frames(1);
    EXPECT_FALSE(maps->IsMapLoading(index));
    EXPECT_NE(maps->GetMapObject(index), nullptr);
    EXPECT_EQ(maps->GetMapObject(current), fieldMap);

    EXPECT_TRUE(maps->ReleaseMap(index));
    Frames(2);
    EXPECT_EQ(maps->GetCurrentMap(), current);
    EXPECT_EQ(maps->GetMapObject(current), fieldMap);
}

// The move-point list comes with the game systems and the field's move-point step runs it: an
// object sent to a point walks there and is let go.
TEST_F(FieldFrames, TheFieldsMovePointStepWalksAnObjectToItsPoint) {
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
TEST_F(FieldFrames, TheFieldsDropStepPicksUpADropBesideTheLeader) {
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

// The field's generator step runs the published enemy generate manager each frame: a symbol
// slot made ready near the controlled member is booked as spawned, its field object appears
// within 80 of its group's centre, and it fades out and is taken away once the member is beyond
// 90. An engaged field battle group is free movement's battle area while it stays engaged.
TEST_F(FieldFrames, TheFieldsGeneratorStepRunsTheEnemySlotsEachFrame) {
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
    // The area's captions would take many more frames to end by themselves: they go with the
    // test.
    vesk::ClearAllInfoQueues(*world);
}

// The field's NPC step runs the NPC controller each frame: a villager placed on a two-point
// route near the controlled member comes into range (its character is asked to be built), walks
// towards its next point and has the character told so. A second load of one NPC id before the
// first completes leaves one pending load; a file that is not there makes no NPC.
TEST_F(FieldFrames, TheFieldsNpcStepRunsTheNpcsEachFrame) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CCharaNpcController* npcs = vesk::GetNpcController();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(npcs, nullptr);
    const uint32_t leader = MakeLeader(*world, TVector3(0.0f, 0.0f, 0.0f));
    ASSERT_NE(leader, 0u);
    vesk::NpcRoutePoint points[2];
    TwoRoutePoints(points, 0.0f, 2.0f, 4.0f, 2.0f);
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
    EXPECT_EQ(vesk::CharaNpcControllerPeek::GetLoads(*npcs).GetCount(), 1u);
    for (int i = 0; i < 120 && npcs->IsLoading(); ++i) Frames(1);
    EXPECT_FALSE(npcs->IsLoading());
    EXPECT_EQ(npcs->FindNpcData(0x77), nullptr);

    // The map's set-up asks for the file of each NPC the sample tables place (the three of the
    // village group's cell); the field waits until they are done (here: not there).
    npcs->SetupMapNpcs(false);
    EXPECT_TRUE(npcs->IsNpcReloadPending());
    ASSERT_EQ(vesk::CharaNpcControllerPeek::GetLoads(*npcs).GetCount(), 3u);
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
    DropLeader(*world, leader);
}

// The field's build step builds the characters asked for: a villager of the sample character
// 102 comes into range and its model (its character's model record) is set up where the NPC
// stands, taking the record's flags once built. A record whose model file is not there, and one
// whose file names no model kind, end failed with one report each and stay so.
TEST_F(FieldFrames, TheFieldsBuildStepBuildsRequestedCharactersAndFailsBadOnes) {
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

// Every model the sample tables name has its file, and the field's character step builds each
// one the way a road asks for it: the model of every character of the character table, the
// sample weapon's and the treasure boxes', each asked for as a field object by its model file,
// ends ready with a mesh on its model (skinned, for the generated ones) and no bad-data report;
// the sample map's generated ground is there.
TEST_F(FieldFrames, EveryModelTheSampleTablesNameLoadsFromItsFile) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    const auto* bases = vesk::LoadedGameTable<vesk::GDSCharaBase>(vesk::GameDataSlot::CharaBase);
    ASSERT_NE(bases, nullptr);
    std::vector<uint32_t> ids = {"ob00020"_h, "ob00021"_h, "ob00022"_h, 5001};
    for (uint32_t i = 0; i < bases->m_records.GetCount(); ++i) ids.push_back(bases->m_records.At(i)->partIds[0]);
    std::vector<std::string> files;
    for (const uint32_t id : ids) {
        char path[256];
        ASSERT_TRUE(vesk::BuildCharaModelFileName(path, sizeof path, id)) << std::hex << id;
        EXPECT_TRUE(varo::FileExists(path)) << path;
        if (std::find(files.begin(), files.end(), path) == files.end()) files.emplace_back(path);
    }
    EXPECT_GE(files.size(), 20u);  // nearly every character its own
    EXPECT_TRUE(varo::FileExists("#/map/sample_map/model/sample_ground.q7md"));

    vesk::CMapObjectManager& objects = world->GetMapObjects();
    const uint32_t reports = varo::GetBadDataReportCount();
    std::vector<uint32_t> handles;
    for (const std::string& file : files) {
        vesk::MAP_OBJECT_DESC desc;
        const std::string name = "model_check_" + std::to_string(handles.size());
        desc.name = name.c_str();
        vesk::MapObject* object = objects.FindMapObjectByHandle(objects.CreateMapObject(desc));
        ASSERT_NE(object, nullptr);
        std::snprintf(object->modelFile, sizeof object->modelFile, "%s", file.c_str());
        object->loadState = vesk::kMapObjectLoadRequested;
        handles.push_back(object->handle);
    }
    auto settled = [&] {
        for (const uint32_t handle : handles) {
            const vesk::MapObject* object = objects.FindMapObjectByHandle(handle);
            if (object != nullptr && objects.IsMapObjectLoadingByHandle(handle)) return false;
        }
        return true;
    };
    EXPECT_TRUE(RunUntil(settled, "every sample model built"));
    for (size_t i = 0; i < handles.size(); ++i) {
        const vesk::MapObject* object = objects.FindMapObjectByHandle(handles[i]);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->loadState, vesk::kMapObjectLoadReady) << files[i];
        const varo::gmdCObjModel* model = varo::GetObjectModel(vesk::GetModelObject(object->model));
        ASSERT_NE(model, nullptr) << files[i];
        const varo::MESH_GEOMETRY* mesh = model->GetPartGeometry(0);
        ASSERT_NE(mesh, nullptr) << files[i];
        EXPECT_GT(mesh->primitiveCount, 0u) << files[i];
        // The generated ones are skinned (the sample figure's quad is not).
        if (files[i].rfind("#/chr/sample/", 0) != 0) EXPECT_GT(mesh->paletteSize, 0u) << files[i];
    }
    EXPECT_EQ(varo::GetBadDataReportCount(), reports);
    for (const uint32_t handle : handles) objects.DeleteMapObject(handle);
    Frames(2);
}

// An NPC the field's NPC step walks moves on the field: a built villager on a two-point route
// goes along it: its step's walk reaches the action parameters and its model and record move
// towards the second point.
TEST_F(FieldFrames, AnNpcTheNpcStepWalksMovesOnTheField) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CCharaNpcController* npcs = vesk::GetNpcController();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(npcs, nullptr);
    const uint32_t leader = MakeLeader(*world, TVector3(0.0f, 0.0f, 0.0f));
    ASSERT_NE(leader, 0u);
    vesk::NpcRoutePoint points[2];
    TwoRoutePoints(points, 1.0f, 2.0f, 6.0f, 2.0f);
    SampleVillager villager{*npcs, world->GetMapObjects()};
    ASSERT_TRUE(villager.Place("npc_frames_walker"_h, points, 2));
    for (int i = 0; i < 600 && !villager.Built(); ++i) Frames(1);
    ASSERT_TRUE(villager.Built());
    vesk::MapObject* character = villager.Character();
    const CObject* model = vesk::GetModelObject(character->model);
    ASSERT_NE(model, nullptr);
    // Built, it gives its size (its parameters' width and height) and how tall it stands.
    ASSERT_NE(character->components.param, nullptr);
    EXPECT_EQ(character->charaSize.valid, 1);
    EXPECT_EQ(character->charaSize.radius, character->components.param->m_width);
    EXPECT_EQ(character->charaSize.height, character->components.param->m_height);
    EXPECT_EQ(character->drive.tallness, (character->headBone & 0x80000000u) != 0 ? character->headBoneOffset.y * character->scale.y : 0.0f);
    // The NPC's creation shows it and turns its movement and body on.
    EXPECT_EQ(character->applyFlags & 0x7u, 0x7u);
    EXPECT_NE(character->buildFlags[3] & vesk::kBuildDMoveEnabled, 0);
    EXPECT_NE(character->buildFlags[3] & vesk::kBuildDCollisionEnabled, 0);
    const float startX = model->GetLocalPos().x;
    Frames(30);
    EXPECT_EQ(character->drive.moving, 1);
    ASSERT_NE(character->components.actParam, nullptr);
    EXPECT_EQ(character->components.actParam->m_moveState, vesk::kCharaMoveWalk);
    EXPECT_GT(model->GetLocalPos().x, startX + 0.05f);
    EXPECT_NEAR(character->position.x, model->GetLocalPos().x, 1e-4f);
    EXPECT_NEAR(model->GetLocalPos().z, 2.0f, 0.05f);

    villager.Remove();
    DropLeader(*world, leader);
    Frames(2);
}

// The minimap step each frame: an army flag whose record is bound to a live field object gets
// its marker, and the floor-switch byte is taken afresh (no area shown: closed).
TEST_F(FieldFrames, TheMinimapStepMarksArmyFlagsAndRefreshesTheFloorSwitch) {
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
    flag.missionId = 1;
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
    const vesk::ARMY_MAP_MARK* marker = nullptr;
    for (const vesk::ARMY_MAP_MARK& mark : minimap->marks) {
        if (mark.used != 0 && mark.objectHandle == handle) marker = &mark;
    }
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->iconHash, "mm_army_flag"_h);
    minimap->area = area;
    if (!wasOpen) vesk::SetRpgInfoWindowOpen(false);
    flag = vesk::ArmyMissionFlagInfo{};
    objects.DeleteMapObject(handle);
}

// The NPC step rebuilds an NPC character whose appearance parts the game status no longer gives
// (as after a costume change): the built villager of sample character 102 is unloaded and built
// again with the status's parts while the field waits on the reload; an unchanged one is left.
TEST_F(FieldFrames, TheNpcStepRebuildsACharacterWhoseAppearanceChanged) {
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
    SampleVillager villager{*npcs, objects};
    ASSERT_TRUE(villager.Place("npc_frames_reload"_h, &point, 1));
    auto character = [&] { return villager.Character(); };
    auto built = [&] { return villager.Built(); };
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

    villager.Remove();
    objects.DeleteMapObject(leader);
    world->GetFieldPartySlot(0).objectHandle = previousLeader;
    Frames(2);
}

// The NPC frame of the booted field asks whether the player rides a "waterFlow" gimmick: the
// leader's record bound to the object whose gimmick reference names that type, found through the
// program's object registry by its name hash.
TEST_F(FieldFrames, TheNpcFrameSeesTheLeaderHeldByAWaterFlowGimmick) {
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

// A field that starts again finds no announcement left from its last visit: the scene's readiness
// empties the announce log and forgets its pending entry before the field's frames show it.
TEST_F(FieldFrames, AFieldStartsWithAnEmptyAnnounceLog) {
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

// The program's field, once ready, has opened its start menus and hands the collision overrides
// a completion that marks the controlled member's collision ready; hiding it behind a scene
// takes away its draw groups, its character-display bits and its drawn byte, and showing it gives
// every one back with the steps' phases as they were registered.
TEST_F(FieldFrames, TheReadyFieldHandsOverItsLeadersCollisionAndHidingSwitchesItsDrawBytes) {
    LeaveField();  // a field of its own, led by the program's own leader
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    EXPECT_TRUE(vesk::IsMenuScreenOpen("cursor_menu"_h));
    EXPECT_TRUE(vesk::IsMenuScreenOpen("rpg_info_window"_h));  // created at start by its table row
    auto applied = vesk::MapInstanceOverridesPeek::GetAppliedCallback(vesk::GetMapInstanceOverrides());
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
        EXPECT_EQ(vesk::SceneRpgPeek::GetSteps(*field)[i].GetPhaseMask(),
                  vesk::SceneRpgPeek::GetSteps(*field)[i].GetRegisteredPhaseMask())
            << i;
    Frames(2);
    // The light step puts the pipeline's light probe where the player stands.
    const vesk::MapObject* player = world->GetMapObjects().FindMapObjectByHandle(world->GetPlayerHandle());
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(pipeline->m_lightProbePosition.x, player->position.x);
    EXPECT_EQ(pipeline->m_lightProbePosition.z, player->position.z);
}

// The field's end over the program's frames: its message slots are empty, what it wrote into the
// battle manager is forgotten and the pipeline's field bytes are back with both restart bytes set.
TEST_F(FieldFrames, TheFieldsEndClearsItsMessageSlotsBattleStateAndPipelineBytes) {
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

// The path searches are stepped by the field's own step: a queued search waits while the field
// is hidden behind another scene (its step is off) and is taken once the field shows again.
TEST_F(FieldFrames, PathSearchesAreSteppedByTheFieldsStepOnly) {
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

// Free movement's map entry in the program's frames starts the battle manager's encounter anew
// only when the world asks for it, and takes the world's mark.
TEST_F(FieldFrames, FreeMovementsMapEntryResetsTheEncounterOnlyWhenTheWorldAsks) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(battle, nullptr);
    vesk::GetScnStateTrg().ResetSceneRequests();
    const auto enterFreeMovement = [&] {
        ChangeFieldState(*field, vesk::kFieldStateInit);
        ChangeFieldState(*field, vesk::kFieldStateMoveMain);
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

// The field scene's end in the program's frames clears the game sound manager's field byte and
// sets the two global scene-changed bytes.
TEST_F(FieldFrames, TheFieldScenesEndClearsTheSoundsFieldByteAndSetsTheSceneChangedBytes) {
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

// Free movement's frame over the program's frames: on a kingdom map the kingdom status is brought
// up to the kingdom time each frame, and free movement's end clears the guide layer's state; a
// lock of the player control lets go as soon as the player's own control reports a move; a
// pending encounter filed clears bit 1 of the player's status byte and leaves its other bits.
TEST_F(FieldFrames, FreeMovementTicksTheKingdomLetsALockGoOnAMoveAndClearsTheEncounterBit) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CRpgStateMachine& machine = field->GetMachine();
    ASSERT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMoveMain);

    // The kingdom's clock: with the kingdom not yet open each update only takes the kingdom time
    // as its last seen clock, so a clock marked ahead of it shows whether an update ran.
    vesk::CGDDKingdomStatus* kingdom = vesk::GetKingdomStatus();
    ASSERT_NE(kingdom, nullptr);
    constexpr uint32_t openAll = "flg_kg_function_open_all"_h;
    ASSERT_FALSE(vesk::GetGlobalBitFlag(&openAll));
    auto* map = const_cast<vesk::MAP_DATA_INFO*>(vesk::FindMapConfigData(world->GetWorldMapId()));
    ASSERT_NE(map, nullptr);
    const auto keptKind = map->kind;
    const uint32_t keptClock = kingdom->m_kgClock;
    constexpr uint32_t kMarked = 0xFFFFFFF0u;
    kingdom->m_kgClock = kMarked;
    Frames(2);
    EXPECT_EQ(kingdom->m_kgClock, kMarked);  // not ticked off the kingdom's map
    map->kind = vesk::kMapKindKingdom;
    ASSERT_EQ(vesk::GetMapKind(world->GetWorldMapId()), vesk::kMapKindKingdom);
    Frames(1);
    EXPECT_EQ(kingdom->m_kgClock, vesk::GetKingdomClock());
    EXPECT_LE(kingdom->m_kgClock, vesk::kPlayTimeMax);
    // The guide's state word starts over when free movement ends.
    varo::CMenuLayerObject* guide = nullptr;
    if (varo::CMenuObject* info = GetMenuObject("rpg_info_window"_h)) guide = info->FindLayerObject("kingdom_guide"_h, 0);
    if (guide != nullptr) guide->m_ownerState = 7;
    map->kind = keptKind;
    ChangeFieldState(*field, vesk::kFieldStateMoveMain);
    if (guide != nullptr) EXPECT_EQ(guide->m_ownerState, 0);
    kingdom->m_kgClock = keptClock;

    // The lock and the move.
    const uint32_t leader = MakeLeader(*world, TVector3(0.0f, 0.0f, 0.0f));
    ASSERT_NE(leader, 0u);
    ASSERT_NE(vesk::GetPlayerControl().input, nullptr);
    vesk::PlayerControl& control = vesk::GetPlayerControl();
    Frames(1);
    PressKey(0x4C);  // L: locked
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

// The field scene's end clears the global in-field-battle byte the field cameras' battle switch
// raised.
TEST_F(FieldFrames, TheFieldScenesEndClearsTheInFieldBattleByte) {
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
// clock on. The sample map's record runs the party step, so its battle map is kept preloaded,
// and the preload reads the battle map's model.
TEST_F(FieldFrames, FreeMovementStepsTheEncounterGaugeAndTheStoryClock) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    vesk::GetScnStateTrg().ResetSceneRequests();
    vesk::ReleaseBattleMapPreload(*world);
    world->GetBattleMapRecheckTimer() = -1.0f;
    vesk::CRpgStateMachine& machine = field->GetMachine();
    ChangeFieldState(*field, vesk::kFieldStateMoveMain);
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
    EXPECT_EQ(world->GetPreloadedBattleMap(), static_cast<uint32_t>("b01"_h));
    const PRE_LOAD_MNG_DATA* preload = GetPreLoadManager().Find("b01"_h, vesk::kPreloadBattleMapCategory);
    ASSERT_NE(preload, nullptr);
    EXPECT_EQ(preload->modelIds[0], static_cast<uint32_t>("b01"_h));
    for (int i = 0; i < 600 && GetPreLoadManager().IsLoading(vesk::kPreloadBattleMapCategory); ++i) Frames(1);
    EXPECT_FALSE(GetPreLoadManager().IsLoading(vesk::kPreloadBattleMapCategory));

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


// Free movement's targets: an NPC's icon comes from its current talk record, the talk's icon byte
// and the record's new byte as its keep byte; an always-shown icon type is placed over the NPC.
TEST_F(FieldFrames, FreeMovementGivesAnNpcTargetTheIconOfItsTalkRecord) {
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
    if (!iconMenuWasOpen) { ASSERT_TRUE(vesk::OpenMenuScreen("talk_icon"_h, 0)); }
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


// A drop item's model is made in the character objects' area (the drop models' description
// word): its object is given back with the drop, so the area holds no more blocks afterwards.
TEST_F(FieldFrames, ADropItemsModelObjectLivesInTheCharacterObjectsAreaAndGoesWithTheDrop) {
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

}  // namespace
}  // namespace varo
