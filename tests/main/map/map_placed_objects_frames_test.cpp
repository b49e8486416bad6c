// Objects a map places, over the program's frames, on a field resting in free movement: the story
// place and the sample monument, active volumes, boxes and item spots with their one-place step,
// and the range pass's props and flags.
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
#include "game/battle/hits/btl_hit_apply.h"
#include "game/battle/hits/btl_hit_info.h"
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
#include "tests/support/peek/game/menu/windows/rpg_info_window_peek.h"
#include "tests/support/program_fixture.h"
#include "tools/assetwriter/navi_mesh_writer.h"
#include "tools/cfgwriter/writer.h"

namespace varo {
namespace {

using varo::operator""_h;
using test::MapFrames;

// Points the story's current phase at one place (the target id) with the info window and the
// marker icon menu open, for the tests of the quest marks; everything is given back at the end.
class StoryPlaceTarget {
    static void Frames(uint32_t count) { test::ProgramFrames::Frames(count); }

public:
    explicit StoryPlaceTarget(uint32_t target) : m_target(target) {
        vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
        vesk::GameDataRoot* root = vesk::GetGameDataRoot();
        if (data == nullptr || root == nullptr) return;
        m_phases = root->GetTable<vesk::GDSPhaseConfig>(vesk::GameDataSlot::PhaseConfig);
        if (m_phases == nullptr) return;
        m_phase = const_cast<vesk::PHASE_DATA*>(m_phases->FindPhaseByNumber(data->phaseStatus.GetCurrentPhaseNumber()));
        if (m_phase == nullptr) return;
        m_keptPlaces = m_phases->m_places.Data();
        m_keptPlaceCount = m_phases->m_places.GetCount();
        m_keptPhase = *m_phase;
        m_place.placeId = static_cast<int32_t>(target);
        m_phases->m_places.Set(&m_place, 1);
        m_phase->firstPlace = 0;
        m_phase->placeCount = 1;
        m_windowWasOpen = vesk::IsMenuScreenOpen("rpg_info_window"_h);
        if (!m_windowWasOpen && !vesk::OpenMenuScreen("rpg_info_window"_h, 0)) return;
        m_iconMenuWasOpen = vesk::IsMenuScreenOpen("talk_icon"_h);
        if (!m_iconMenuWasOpen && !vesk::OpenMenuScreen("talk_icon"_h, 0)) return;
        for (int i = 0; i < 60 && vesk::GetFieldMinimap() == nullptr; ++i) Frames(1);
        m_ready = vesk::GetFieldMinimap() != nullptr;
    }
    ~StoryPlaceTarget() {
        GiveBackPhase();
        if (!m_windowWasOpen) vesk::CloseMenuScreen("rpg_info_window"_h);
        if (!m_iconMenuWasOpen) vesk::CloseMenuScreen("talk_icon"_h);
        Frames(1);
    }
    bool IsReady() const { return m_ready; }
    void GiveBackPhase() {
        if (m_phase == nullptr) return;
        m_phases->m_places.Set(m_keptPlaces, m_keptPlaceCount);
        *m_phase = m_keptPhase;
        m_phase = nullptr;
    }
    const vesk::ARMY_MAP_MARK* FindMark() const {
        const vesk::MinimapMarkTable* minimap = vesk::GetFieldMinimap();
        if (minimap == nullptr) return nullptr;
        for (const vesk::ARMY_MAP_MARK& mark : minimap->marks) {
            if (mark.used != 0 && mark.targetId == m_target) return &mark;
        }
        return nullptr;
    }
    // Enters free movement again, as a map arrival does: the heads-up update marks the phase.
    static void EnterFreeMovement(vesk::CSceneRpg& field) {
        vesk::FieldStateContext context = vesk::CRpgStateMachine::MakeStepContext(&field, nullptr, 0.0f);
        context.nextState = vesk::kFieldStateMoveMain;
        field.GetMachine().Change(context);
        Frames(2);
    }

private:
    uint32_t m_target = 0;
    vesk::GDSPhaseConfig* m_phases = nullptr;
    vesk::PHASE_DATA* m_phase = nullptr;
    vesk::PHASE_DATA m_keptPhase{};
    vesk::PHASE_PURPOSE_POS m_place{};
    vesk::PHASE_PURPOSE_POS* m_keptPlaces = nullptr;
    uint32_t m_keptPlaceCount = 0;
    bool m_windowWasOpen = true;
    bool m_iconMenuWasOpen = true;
    bool m_ready = false;
};

// The field's heads-up rebuild on entering free movement marks the story phase's objective place
// on the minimap where the field finds its target (here a treasure box of the map), with the
// story's icon and arrow and a marker icon over the box.
TEST_F(MapFrames, EnteringFreeMovementMarksTheStoryPhasesPlaceOnTheMinimap) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::MapObjectTables* tables = world->GetMapObjects().GetTables();
    ASSERT_NE(tables, nullptr);
    constexpr uint32_t kTarget = 0x7E5A0125u;
    vesk::TBoxInfo& box = tables->tboxes.At(1021);
    const vesk::TBoxInfo keptBox = box;
    box.id = kTarget;
    box.position = TVector3(12.0f, 1.0f, -4.0f);
    // The box is given back whatever the checks find.
    struct Restore {
        std::function<void()> undo;
        ~Restore() { undo(); }
    } restore{[&] { box = keptBox; }};
    StoryPlaceTarget story(kTarget);
    ASSERT_TRUE(story.IsReady());
    ASSERT_EQ(story.FindMark(), nullptr);
    StoryPlaceTarget::EnterFreeMovement(*field);
    const vesk::ARMY_MAP_MARK* mark = story.FindMark();
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->iconHash, static_cast<uint32_t>("mm_quest_main"_h));
    EXPECT_EQ(mark->arrowHash, static_cast<uint32_t>("mm_quest_main_arrow"_h));
    EXPECT_FLOAT_EQ(mark->position.x, 12.0f);
    ASSERT_NE(vesk::GetTalkIconMenu(), nullptr);
    EXPECT_NE(vesk::GetTalkIconMenu()->FindIcon(kTarget, vesk::kIconKindStory), nullptr);

    story.GiveBackPhase();
    restore.undo();
    StoryPlaceTarget::EnterFreeMovement(*field);
    EXPECT_EQ(story.FindMark(), nullptr);
}


// The field's map set-up places the sample map's monument once its layout group is known: a
// "monu_%08x" object at the group's place asks for its model, stands in its motion and waits to
// glow, and a quest's mark finds it; the group unknown again, the next set-up keeps the placed
// monument.
TEST_F(MapFrames, TheMapSetUpPlacesTheSampleMonumentAtItsLayoutGroup) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::MapObjectTables* tables = world->GetMapObjects().GetTables();
    ASSERT_NE(tables, nullptr);
    auto* layouts = vesk::GetGameDataRoot()->GetTable<vesk::GDSLayoutConfig>(vesk::GameDataSlot::LayoutConfig);
    ASSERT_NE(layouts, nullptr);
    ASSERT_FALSE(layouts->IsLoaded());  // the sample data has no general layout table
    vesk::LayoutPoint statue{0.0f, "statue"_h, 0, 4.0f, 0.0f, -3.0f, 1.5f};
    layouts->m_points.Init(&statue, 1);
    layouts->MarkLoaded(nullptr, 0);

    EXPECT_TRUE(vesk::RunMapRefresh(vesk::kMapRefreshOnePlace));
    Frames(2);
    vesk::MonuInfo& monument = tables->monuments.records[0];
    EXPECT_EQ(monument.id, "MONU_STATUE"_h);
    EXPECT_EQ(monument.position.x, 4.0f);
    EXPECT_EQ(monument.yaw, 1.5f);
    vesk::MapObject* object = world->GetMapObjects().FindMapObjectByHandle(monument.objectHandle);
    ASSERT_NE(object, nullptr);
    char name[vesk::MapObject::kNameSize];
    std::snprintf(name, sizeof name, "monu_%08x", static_cast<unsigned>("MONU_STATUE"_h));
    EXPECT_STREQ(object->name, name);
    EXPECT_EQ(object->position.z, -3.0f);
    EXPECT_EQ(object->motions.GetEntries()[0].halves[0].motion, "状態普通1L"_h);
    EXPECT_EQ(object->buildCallbackData, &monument);
    {
        // A story phase pointing at the monument marks its object on the minimap, with the
        // story's marker icon over it.
        StoryPlaceTarget story("MONU_STATUE"_h);
        ASSERT_TRUE(story.IsReady());
        StoryPlaceTarget::EnterFreeMovement(*field);
        const vesk::ARMY_MAP_MARK* mark = story.FindMark();
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(mark->objectHandle, monument.objectHandle);
        ASSERT_NE(vesk::GetTalkIconMenu(), nullptr);
        const vesk::TalkIconRequest* icon = vesk::GetTalkIconMenu()->FindIcon("MONU_STATUE"_h, vesk::kIconKindStory);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->anchor, monument.objectHandle);
        story.GiveBackPhase();
        StoryPlaceTarget::EnterFreeMovement(*field);
    }

    layouts->ClearLists();
    layouts->ClearLoaded();
    const uint32_t handle = monument.objectHandle;
    EXPECT_TRUE(vesk::RunMapRefresh(vesk::kMapRefreshOnePlace));
    EXPECT_EQ(monument.objectHandle, handle);
    world->GetMapObjects().DeleteMapObject(handle);
    monument = vesk::MonuInfo{};
    SettleField(*field);
}



// A one-place volume switched on gets its static body in the program's physics scene at the next
// refresh of the map's points, and leaves the scene when it is switched off and when its body is
// detached.
TEST_F(MapFrames, ARefreshOfTheMapsPointsPutsAnActiveVolumesBodyIntoThePhysicsScene) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    plat::physics::Scene* scene = GetPhysXManagerRecord().scene;
    ASSERT_NE(scene, nullptr);
    vesk::OneplaceColList& volumes = vesk::GetOneplaceColList();
    ASSERT_TRUE(volumes.IsCreated());
    const uint32_t before = scene->GetNbActors(plat::physics::kActorStatic);
    vesk::ONEPLACE_COL_INFO record;
    record.id = "frames_test_volume"_h;
    record.position[0] = 40.0f;
    record.size[0] = record.size[1] = record.size[2] = 1.0f;
    record.word = vesk::kColShapeBox;
    record.updateRequest = 1;
    ASSERT_NE(vesk::AddOnePlaceCollision(volumes, record), nullptr);

    EXPECT_TRUE(vesk::RunMapRefresh(vesk::kMapRefreshFuncPoint));
    Frames(1);
    const vesk::ONEPLACE_COL_INFO* volume = volumes.FindByKey(record.id);
    ASSERT_NE(volume, nullptr);
    EXPECT_NE(volume->collisionId, 0u);
    EXPECT_EQ(scene->GetNbActors(plat::physics::kActorStatic), before + 1);
    record.updateRequest = 0;
    vesk::AddOnePlaceCollision(volumes, record);
    EXPECT_TRUE(vesk::RunMapRefresh(vesk::kMapRefreshFuncPoint));
    EXPECT_EQ(scene->GetNbActors(plat::physics::kActorStatic), before);

    vesk::DetachOnePlaceCollisionMesh(*volumes.FindByKey(record.id), vesk::GetMapColMeshList());
    EXPECT_EQ(vesk::GetMapColMeshList().FindByKey(record.id), nullptr);
    EXPECT_TRUE(volumes.RemoveByKey(record.id));
    EXPECT_EQ(scene->GetNbActors(plat::physics::kActorStatic), before);
    SettleField(*field);
}


// The sample map's box and item spot, as the field's map set-up placed them.
vesk::TBoxInfo* SampleBox(vesk::CScnGameWorld& world, uint32_t id) {
    vesk::MapObjectTables* tables = world.GetMapObjects().GetTables();
    if (tables == nullptr) return nullptr;
    for (vesk::TBoxInfo& box : tables->tboxes.records) {
        if (box.id == id) return &box;
    }
    return nullptr;
}

// A building's construction, once its animation and effect are over, sets the map's event
// objects and placed objects up again: a box taken off the map meanwhile stands again.
TEST_F(MapFrames, AFinishedConstructionSetsTheMapsPlacedObjectsUpAgain) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::TBoxInfo* box = SampleBox(*world, "TBOX_VILLAGE"_h);
    ASSERT_NE(box, nullptr);
    vesk::ReleaseTBox(world->GetMapObjects(), *box);
    ASSERT_EQ(SampleBox(*world, "TBOX_VILLAGE"_h), nullptr);
    vesk::KingdomPresentation presentation;
    vesk::StartKingdomPresentation(presentation, vesk::kKingdomSubConstruction, 0);
    presentation.subStep = 30;  // the build animation ended and its effect is gone
    EXPECT_TRUE(vesk::StepKingdomPresentation(presentation, 1.0f / 30.0f));
    EXPECT_EQ(presentation.subStep, 40);
    vesk::TBoxInfo* again = SampleBox(*world, "TBOX_VILLAGE"_h);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(world->GetMapObjects().FindMapObjectByHandle(again->objectHandle), nullptr);
}

// Entering the sample map places the sample labyrinth entrance at its layout point: a numbered
// "rd_ent_door" object with the plain door model of a map of kind 0, asking for its model and
// standing in its motion; the slot keeps the labyrinth word, the layout id and the entrance
// number, and a later set-up keeps the door it placed.
TEST_F(MapFrames, EnteringTheSampleMapPlacesItsLabyrinthEntranceDoor) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::MapObjectTables* tables = world->GetMapObjects().GetTables();
    ASSERT_NE(tables, nullptr);
    ASSERT_EQ(world->GetWorldMapId(), "sample_map"_h);
    const vesk::RandomDungeonEntInfo& slot = tables->dungeonEntrances.At(0);
    ASSERT_EQ(slot.id, "RD_SAMPLE_ENTRANCE"_h);
    EXPECT_EQ(tables->dungeonEntrances.At(1).id, 0u);
    EXPECT_EQ(slot.position.z, -150.0f);
    EXPECT_NEAR(slot.yaw, 1.5707964f, 1e-5f);
    EXPECT_EQ(slot.word, "rd_sample_labyrinth"_h);
    EXPECT_EQ(slot.words[0], "rd_sample_door"_h);
    EXPECT_EQ(slot.words[1], 1u);
    EXPECT_EQ(slot.shape.kind, vesk::AreaShape::kBox);
    vesk::MapObject* door = world->GetMapObjects().FindMapObjectByHandle(slot.objectHandle);
    ASSERT_NE(door, nullptr);
    char name[vesk::MapObject::kNameSize];
    std::snprintf(name, sizeof name, "rd_ent_door_%08x_0", static_cast<unsigned>("RD_SAMPLE_ENTRANCE"_h));
    EXPECT_STREQ(door->name, name);
    EXPECT_EQ(door->modelId, "ob00050"_h);
    EXPECT_NE(door->loadState, vesk::kMapObjectLoadNone);
    EXPECT_EQ(door->position.z, -150.0f);
    EXPECT_EQ(door->motions.GetEntries()[0].halves[0].motion, "立ち1L"_h);
    for (int i = 0; i < 600 && door->loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
    EXPECT_EQ(door->loadState, vesk::kMapObjectLoadReady);

    const uint32_t handle = slot.objectHandle;
    EXPECT_TRUE(vesk::RunMapRefresh(vesk::kMapRefreshOnePlace));
    EXPECT_EQ(tables->dungeonEntrances.At(0).objectHandle, handle);
    EXPECT_EQ(tables->dungeonEntrances.At(1).id, 0u);
    SettleField(*field);
}

// The field's map set-up places the sample map's treasure box and item spot at their layout
// groups: the box gets a "tbox_%08x" object left unbuilt (it is far from the entry point) standing
// closed; the spot gets no object. Placed again with a drop list for their lottery, both hold the
// herb it draws; a set-up with both placed keeps them as they are.
TEST_F(MapFrames, TheMapSetUpPlacesTheSampleBoxAndItemSpotWithTheirDrawnItem) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::TBoxInfo* box = SampleBox(*world, "TBOX_VILLAGE"_h);
    vesk::TBoxInfo* spot = SampleBox(*world, "TBOX_SPOT"_h);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(spot, nullptr);
    EXPECT_EQ(box->position.x, 120.0f);
    EXPECT_EQ(box->boxType, 1);
    EXPECT_EQ(box->opened, 0);
    vesk::MapObject* object = world->GetMapObjects().FindMapObjectByHandle(box->objectHandle);
    ASSERT_NE(object, nullptr);
    char name[vesk::MapObject::kNameSize];
    std::snprintf(name, sizeof name, "tbox_%08x", static_cast<unsigned>("TBOX_VILLAGE"_h));
    EXPECT_STREQ(object->name, name);
    EXPECT_EQ(object->loadState, vesk::kMapObjectLoadNone);
    EXPECT_EQ(object->motions.GetEntries()[0].halves[0].motion, "立ち1L"_h);
    EXPECT_EQ(object->buildCallbackData, box);
    EXPECT_EQ(spot->boxType, 4);
    EXPECT_EQ(spot->objectHandle, 0u);
    // The spot knows the map piece it stands on, whose object decides whether its sparkle draws.
    EXPECT_EQ(spot->mapId, world->GetWorldMapId());
    EXPECT_NE(spot->areaId, 0u);
    const uint32_t handle = box->objectHandle;
    EXPECT_TRUE(vesk::RunMapRefresh(vesk::kMapRefreshOnePlace));
    EXPECT_EQ(box->objectHandle, handle);

    auto* drops = vesk::GetGameDataRoot()->GetTable<vesk::GDSItemTableConfig>(vesk::GameDataSlot::CommonItemTableConfig);
    ASSERT_NE(drops, nullptr);
    vesk::ItemTableRow herb{1001, 1, 100, 0, nullptr};
    vesk::ItemTableRecord potion{"ITEM_POTION"_h, 0, 1, &herb};
    std::optional<test::ItemTableLoan> loan(std::in_place, *drops, &herb, 1, &potion, 1);
    auto placeBoth = [&] {
        vesk::ReleaseTBox(world->GetMapObjects(), *SampleBox(*world, "TBOX_VILLAGE"_h));
        vesk::ReleaseTBox(world->GetMapObjects(), *SampleBox(*world, "TBOX_SPOT"_h));
        EXPECT_TRUE(vesk::RunMapRefresh(vesk::kMapRefreshOnePlace));
    };
    placeBoth();
    for (uint32_t id : {"TBOX_VILLAGE"_h.value, "TBOX_SPOT"_h.value}) {
        const vesk::TBoxInfo* placed = SampleBox(*world, id);
        ASSERT_NE(placed, nullptr);
        EXPECT_EQ(placed->itemId, 1001u);
        EXPECT_EQ(placed->itemCount, 1u);
    }
    loan.reset();
    placeBoth();
}

// The one-place step builds the sample box once the leader comes within 45 units and releases it
// only beyond 55: a leader walking back and forth inside the band changes nothing. While a menu
// takes the view the box is released however near the leader stands.
TEST_F(MapFrames, TheOnePlaceStepBuildsTheSampleBoxNearAndReleasesItOnlyBeyondTheBand) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::TBoxInfo* box = SampleBox(*world, "TBOX_VILLAGE"_h);
    ASSERT_NE(box, nullptr);
    vesk::MapObject* object = world->GetMapObjects().FindMapObjectByHandle(box->objectHandle);
    ASSERT_NE(object, nullptr);
    const uint32_t leader = MakeLeader(*world, TVector3(60.0f, 0.0f, 0.0f));
    ASSERT_NE(leader, 0u);
    vesk::MapObject* walker = world->GetMapObjects().FindMapObjectByHandle(leader);
    ASSERT_NE(walker, nullptr);
    // Each step: where the leader stands (its distance to the box) and the box's state after it.
    struct Step {
        float x;
        int32_t state;
    };
    // The model asked for near is marked built, as the character builder would.
    const Step steps[] = {{70.0f, vesk::kMapObjectLoadNone},     {80.0f, vesk::kMapObjectLoadRequested},
                          {70.0f, vesk::kMapObjectLoadReady},    {66.0f, vesk::kMapObjectLoadReady},
                          {64.0f, vesk::kMapObjectLoadNone},     {66.0f, vesk::kMapObjectLoadNone},
                          {70.0f, vesk::kMapObjectLoadNone},     {76.0f, vesk::kMapObjectLoadRequested}};
    for (const Step& step : steps) {
        walker->position = TVector3(step.x, 0.0f, 0.0f);
        Frames(1);
        EXPECT_EQ(object->loadState, step.state) << "leader at " << step.x;
        if (object->loadState == vesk::kMapObjectLoadRequested) object->loadState = vesk::kMapObjectLoadReady;
    }
    // A screen taking the view over the field releases the built box even with the leader near.
    vesk::SetViewMode(vesk::kViewModeMenu, true, 0);
    Frames(1);
    EXPECT_EQ(object->loadState, vesk::kMapObjectLoadNone);
    vesk::SetViewMode(vesk::kViewModeMenu, false, 0);
    Frames(1);
    EXPECT_EQ(object->loadState, vesk::kMapObjectLoadRequested);
    DropLeader(*world, leader);
    Frames(1);
    EXPECT_EQ(object->loadState, vesk::kMapObjectLoadNone);
    SettleField(*field);
}

// The leader walking onto the sample map's item spot picks it up in free movement: while the
// inventory has no room for its herb the spot stays closed; with room the herb goes into the
// inventory, the spot is opened and counted and the map's bit of the spot is set. Standing on it
// on gives nothing more.
TEST_F(MapFrames, WalkingOntoTheSampleItemSpotGrantsItsHerbAndOpensIt) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::TBoxInfo* spot = SampleBox(*world, "TBOX_SPOT"_h);
    ASSERT_NE(spot, nullptr);
    spot->itemId = 1001;  // a herb, as a drop list would draw
    spot->itemCount = 1;
    vesk::CGDDPlayData& play = vesk::GetGameDataContainer()->playData;
    const uint32_t picked = play.m_Permanent.m_GetKiraKira;
    const uint32_t herbs = vesk::GetItemCountResolved(1001, false, true, false);
    const uint32_t mapId = world->GetWorldMapId();
    ASSERT_FALSE(vesk::GetMapTBoxFlag(mapId, 2));  // the file's flag number 3

    // With no room for another herb the spot stays as it is, told once.
    uint32_t filled = 0;
    while (vesk::CanAddItemToInventory(1001, 1) && filled < 1000) {
        vesk::ResolveItemGrant(1001, 1, nullptr);
        ++filled;
    }
    ASSERT_FALSE(vesk::CanAddItemToInventory(1001, 1));
    const uint32_t leader = MakeLeader(*world, TVector3(100.5f, 0.0f, 80.5f));
    ASSERT_NE(leader, 0u);
    Frames(2);
    EXPECT_EQ(spot->opened, 0);
    EXPECT_EQ(play.m_Permanent.m_GetKiraKira, picked);
    EXPECT_FALSE(vesk::GetMapTBoxFlag(mapId, 2));
    if (filled != 0) EXPECT_TRUE(vesk::DeleteItem(1001, filled));

    // The pick puts one notice on the announce log: kind 14 with the herb and its count. The
    // grant's own item notice goes to the field info window's item line, not to the log, where
    // kind 1 would say the inventory could not take the herb.
    vesk::InfoQueue& log = world->GetInfoQueue(vesk::kInfoQueueAnnounceLog);
    vesk::ClearInfoQueue(log);
    vesk::CMenuRpgInfo* window = vesk::GetRpgInfoMenu();
    if (window != nullptr) window->TakeItemLine();
    vesk::PickUpItemSpots(*world);
    ASSERT_EQ(vesk::GetWaitingInfoMessageCount(log), 1u);
    const vesk::INFO_QUEUE_ENTRY* notice = log.pending;
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->kind, 14u);
    const auto* values = static_cast<const vesk::ANNOUNCE_LOG_MESSAGE*>(notice->data)->values;
    EXPECT_EQ(values[0], 1001u);
    EXPECT_EQ(values[1], 1u);
    if (window != nullptr) {
        EXPECT_EQ(vesk::MenuRpgInfoPeek::GetItemLine(*window).noticeClass, vesk::kInfoMessageItems);
        EXPECT_EQ(vesk::MenuRpgInfoPeek::GetItemLine(*window).itemId, 1001u);
    }
    Frames(2);
    EXPECT_EQ(spot->opened, 1);
    EXPECT_EQ(vesk::GetItemCountResolved(1001, false, true, false), herbs + 1);
    EXPECT_EQ(play.m_Permanent.m_GetKiraKira, picked + 1);
    EXPECT_TRUE(vesk::GetMapTBoxFlag(mapId, 2));
    Frames(2);
    EXPECT_EQ(vesk::GetItemCountResolved(1001, false, true, false), herbs + 1);

    DropLeader(*world, leader);
    EXPECT_TRUE(vesk::DeleteItem(1001, 1));
    vesk::SetMapTBoxFlag(mapId, 2, false);
    play.m_Permanent.m_GetKiraKira = picked;
    *spot = vesk::TBoxInfo{};
    EXPECT_TRUE(vesk::RunMapRefresh(vesk::kMapRefreshOnePlace));  // the spot placed as it was
    SettleField(*field);
}

// A sample box opened with its repop byte comes back opened at the next set-up of the map, its
// repop bit then cleared, and closed at the set-up after that.
TEST_F(MapFrames, AnOpenedSampleBoxWithRepopComesBackOpenedOnceThenClosed) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::TBoxInfo* box = SampleBox(*world, "TBOX_VILLAGE"_h);
    ASSERT_NE(box, nullptr);
    const uint32_t mapId = world->GetWorldMapId();
    vesk::CGDDPlayData& play = vesk::GetGameDataContainer()->playData;
    const uint16_t opened = play.m_Permanent.m_GetTBox;
    vesk::OpenTreasureBox("TBOX_VILLAGE"_h);
    EXPECT_EQ(box->opened, 1);
    EXPECT_EQ(play.m_Permanent.m_GetTBox, opened + 1);
    EXPECT_TRUE(vesk::GetMapTBoxFlag(mapId, 1));  // the file's flag number 2
    EXPECT_TRUE(vesk::GetMapRepopTBoxFlag(mapId, 1));

    auto placeAgain = [&]() -> vesk::TBoxInfo* {
        vesk::ReleaseTBox(world->GetMapObjects(), *box);
        EXPECT_TRUE(vesk::RunMapRefresh(vesk::kMapRefreshOnePlace));
        return SampleBox(*world, "TBOX_VILLAGE"_h);
    };
    box = placeAgain();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->opened, 1);
    vesk::MapObject* object = world->GetMapObjects().FindMapObjectByHandle(box->objectHandle);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->motions.GetEntries()[0].halves[0].motion, "立ち2L"_h);
    EXPECT_FALSE(vesk::GetMapTBoxFlag(mapId, 1));
    EXPECT_FALSE(vesk::GetMapRepopTBoxFlag(mapId, 1));
    box = placeAgain();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->opened, 0);
    play.m_Permanent.m_GetTBox = opened;
    SettleField(*field);
}

// Remembers the effects the one-place step asks for (it makes none).
class OnePlaceEffectAsks final : public IEffectController {
public:
    CEffectObjComponent* CreateEffect(const EFFECT_PLAY_PARAM& request) override {
        asked.push_back(request.effectId);
        return nullptr;
    }
    std::vector<uint32_t> asked;
};

// A breakable prop near the leader is registered in the battle collision list (one shape owned by
// its id) and taken out again once the leader is beyond the band; an army mission flag standing
// with its object asks for its open-mission banner near the leader, one without its object never.
TEST_F(MapFrames, TheRangePassRegistersANearPropsCollisionAndShowsAStandingFlagsBanner) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(battle, nullptr);
    ASSERT_TRUE(battle->m_colList.IsCreated());
    vesk::MapObjectTables* tables = world->GetMapObjects().GetTables();
    ASSERT_NE(tables, nullptr);
    vesk::HitableObjInfo& prop = tables->hitables.records[0];
    ASSERT_EQ(prop.id, 0u);
    prop.id = "frames_test_pot"_h;
    prop.position = TVector3(-150.0f, 0.0f, 150.0f);
    static const vesk::ARMY_MISSION_FLAG_DATA kFlagRecord{"frames_test_flag"_h};
    vesk::ArmyMissionFlagInfo& bare = tables->armyFlags.records[0];
    vesk::ArmyMissionFlagInfo& standing = tables->armyFlags.records[1];
    for (vesk::ArmyMissionFlagInfo* flag : {&bare, &standing}) {
        ASSERT_EQ(flag->data, nullptr);
        flag->data = &kFlagRecord;
        flag->missionId = "frames_test_mission"_h;
        flag->flagPosition = TVector3(-150.0f, 0.0f, 160.0f);
    }
    vesk::MAP_OBJECT_DESC desc;
    desc.name = "frames_test_banner";
    standing.objectHandle = world->GetMapObjects().CreateMapObject(desc);
    ASSERT_NE(standing.objectHandle, 0u);
    OnePlaceEffectAsks effects;
    test::EffectControllerScope scope(&effects);

    const uint32_t leader = MakeLeader(*world, TVector3(-150.0f, 0.0f, 152.0f));
    ASSERT_NE(leader, 0u);
    Frames(1);
    ASSERT_NE(prop.collisionId, 0u);
    const vesk::COL_INFO* entry = battle->m_colList.FindEntry(static_cast<uint32_t>(prop.collisionId));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->ownerId, "frames_test_pot"_h);
    // The flag's banner: asked for once a frame while it cannot be made; only the flag with its object.
    EXPECT_EQ(std::count(effects.asked.begin(), effects.asked.end(), static_cast<uint32_t>("ea01600"_h)), 1);

    const uint64_t registered = prop.collisionId;
    world->GetMapObjects().FindMapObjectByHandle(leader)->position = TVector3(-150.0f, 0.0f, 100.0f);  // 50 away
    Frames(1);
    EXPECT_EQ(prop.collisionId, registered);
    world->GetMapObjects().FindMapObjectByHandle(leader)->position = TVector3(-150.0f, 0.0f, 60.0f);
    Frames(1);
    EXPECT_EQ(prop.collisionId, 0u);
    EXPECT_EQ(battle->m_colList.FindEntry(static_cast<uint32_t>(registered)), nullptr);

    // Near again, a battle hit on the prop's shape breaks a prop of one stage: its collision
    // goes and its money is thrown where it stood.
    world->GetMapObjects().FindMapObjectByHandle(leader)->position = TVector3(-150.0f, 0.0f, 152.0f);
    Frames(1);
    ASSERT_NE(prop.collisionId, 0u);
    const uint64_t again = prop.collisionId;
    prop.stages[0] = vesk::HitableObjInfo::Stage{vesk::HitableObjInfo::kBreakStage, 1};
    prop.stageCount = 1;
    prop.money = 1;
    prop.rewardCount = 50;
    vesk::CDropItemManager* drops = vesk::GetDropItemManager();
    ASSERT_NE(drops, nullptr);
    const int32_t moneyBefore = drops->GetDropCountOfKind(vesk::DROP_KIND_MONEY);
    vesk::BTL_HIT_INFO_EXE hit{};
    hit.targetKind = vesk::kHitTargetHitable;
    hit.targetId = prop.id;
    hit.contactPoint[0] = -150.0f;
    hit.contactPoint[2] = 150.0f;
    vesk::ApplyBtlHitEvent(hit, battle);
    EXPECT_EQ(prop.broken, 1);
    EXPECT_EQ(prop.hitCount, 1);
    EXPECT_EQ(prop.collisionId, 0u);
    EXPECT_EQ(battle->m_colList.FindEntry(static_cast<uint32_t>(again)), nullptr);
    EXPECT_EQ(drops->GetDropCountOfKind(vesk::DROP_KIND_MONEY), moneyBefore + 1);
    if (moneyBefore == 0) drops->ClearAll(true);

    DropLeader(*world, leader);
    world->GetMapObjects().DeleteMapObject(standing.objectHandle);
    prop = vesk::HitableObjInfo{};
    bare = vesk::ArmyMissionFlagInfo{};
    standing = vesk::ArmyMissionFlagInfo{};
    SettleField(*field);
}

}  // namespace
}  // namespace varo
