// The heads-up display's rebuild: nothing without the info window, the enemy quest lists kept
// only on maps of kind 4, tracked NPCs (at most 12) keep their icons and unclaimed ones go.
#include "game/field/hud/field_hud.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/hash.h"
#include "engine/foundation/seq/seq_context.h"
#include "game/battle/enemies/enemy_generate.h"
#include "game/command/sequence/seq_command_handlers.h"
#include "game/data/maps/map_config.h"
#include "game/data/events/phase_config.h"
#include "game/world/map/layout_records.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_tables.h"
#include "game/menu/hud/field_hud_menus.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "game/menu/windows/talk_icon_menu.h"
#include "game/world/game_world.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

class FieldHudTest : public ::testing::Test {
protected:
    void SetUp() override {
        MAP_DATA_INFO map{};
        map.mapId = 40;
        map.kind = 4;
        maps.push_back(map);
        index.resize(1);
        GDSMapConfig& table = *data.Root().GetTable<GDSMapConfig>(GameDataSlot::MapConfig);
        table.m_maps.Init(maps.data(), 1);
        table.m_maps.AttachBlock(index.data(), 1);
        table.m_maps.SortIndexBlock();
        table.MarkLoaded(nullptr, 0);
        ASSERT_TRUE(CreateMenuController(7, 7, 8, 8));
        ASSERT_TRUE(OpenMenuScreen("talk_icon"_h, 0));
        GetTalkIconMenu()->Clear();
        ASSERT_TRUE(GetTalkIconMenu()->SetMarkerIcon(7, kIconKindStory, 1.0f));
        ASSERT_TRUE(GetTalkIconMenu()->SetMarkerIcon(9, kIconKindStory, 1.0f));
        GetEnemyGenerateState() = EnemyGenerateState{};
        AddEnemyQuestTarget(0x55);
    }
    void TearDown() override {
        SetRpgInfoWindowOpen(false);
        if (CTalkIconCtrl* talk = GetTalkIconMenu()) talk->Clear();
        DestroyMenuController();
        GetEnemyGenerateState() = EnemyGenerateState{};
        data.Root().GetTable<GDSMapConfig>(GameDataSlot::MapConfig)->m_maps.Clear();
    }

    test::PlayDataRootFixture data;
    std::vector<MAP_DATA_INFO> maps;
    std::vector<uint16_t> index;
    CScnGameWorld world;
};

TEST_F(FieldHudTest, WithoutTheInfoWindowNothingChanges) {
    UpdateFieldHud(world, 0, false);
    EXPECT_NE(GetTalkIconMenu()->FindIcon(7, kIconKindStory), nullptr);
    EXPECT_NE(GetTalkIconMenu()->FindIcon(9, kIconKindStory), nullptr);
    EXPECT_EQ(GetEnemyGenerateState().questTargetCount, 1u);
    EXPECT_EQ(MarkRpgInfoWindowDirty(), nullptr);
}

TEST_F(FieldHudTest, TrackedNpcsKeepTheirIconsAndTheEnemyListsFollowTheMapKind) {
    SetRpgInfoWindowOpen(true);
    GetFieldMinimap()->marks[3].used = 1;
    GetFieldMinimap()->count = 1;
    data.Data().playData.m_Permanent.m_map_id = varo::hash32(40);  // kind 4
    HudTrackedNpcs tracked;
    EXPECT_TRUE(tracked.Track(100, 7, kIconKindStory));
    EXPECT_TRUE(tracked.Track(100, 7, kIconKindSubQuest));  // the later kind wins
    for (uint32_t i = 1; i < kTrackedNpcCapacity; ++i) EXPECT_TRUE(tracked.Track(200 + i, 0, kIconKindStory));
    EXPECT_FALSE(tracked.Track(999, 12, kIconKindStory));  // a thirteenth
    UpdateFieldHud(world, 0, false, &tracked);
    EXPECT_EQ(GetFieldMinimap()->count, 0u);
    const TalkIconRequest* kept = GetTalkIconMenu()->FindIcon(7, kIconKindStory);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->iconClass, kIconKindSubQuest);
    EXPECT_EQ(GetTalkIconMenu()->FindIcon(9, kIconKindStory), nullptr);  // icon 9 was not claimed
    EXPECT_EQ(GetTalkIconMenu()->CountIcons(), 1u);
    EXPECT_EQ(GetEnemyGenerateState().questTargetCount, 1u);  // kept on a map of kind 4
    EXPECT_EQ(GetEnemyGenerateState().questFlag, 1);

    data.Data().playData.m_Permanent.m_map_id = varo::hash32(41);
    UpdateFieldHud(world, 0, false);
    EXPECT_EQ(GetEnemyGenerateState().questTargetCount, 0u);
    EXPECT_EQ(GetEnemyGenerateState().questFlag, 0);
    ASSERT_NE(MarkRpgInfoWindowDirty(), nullptr);
    EXPECT_EQ(GetRpgInfoWindowState()->refresh, 1);
    EXPECT_TRUE(SetTalkIcon(4, varo::TVector3(1.0f, 2.0f, 3.0f), 0x77, 1, 1.0f));
    const TalkIconRequest* placed = GetTalkIconMenu()->FindIcon(0x77, 4);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->position[1], 2.0f);
    EXPECT_EQ(placed->showMode, 1u);
}

// The script's minimap refresh rebuilds the marks of the field world's open minimap.
TEST_F(FieldHudTest, TheScriptsMinimapRefreshRebuildsTheMarks) {
    CScnGameWorld* previous = SetScnGameWorld(&world);
    SetRpgInfoWindowOpen(true);
    GetFieldMinimap()->marks[3].used = 1;
    GetFieldMinimap()->count = 1;
    varo::ExprContext frame;
    varo::ExprValue result{};
    EXPECT_EQ(seq_cmd::RefreshMinimapCmd(&result, frame, nullptr, 0), seq_cmd::kSeqCommandDone);
    EXPECT_EQ(result.ToInt(), 1);
    EXPECT_EQ(GetFieldMinimap()->count, 0u);
    SetScnGameWorld(previous);
}

// The story phase's objective places name the targets the update marks: a registered location
// takes the mark first; a treasure box a place names gets its mark and its marker icon; a target
// the field does not find goes to the enemy generator's quest targets. Each mark carries the
// story's icon and arrow and the prepared second byte.
TEST_F(FieldHudTest, TheStoryPhasesPlacesAreMarkedWhereTheFieldFindsThem) {
    SetRpgInfoWindowOpen(true);
    data.Data().playData.m_Permanent.m_map_id = varo::hash32(41);  // not kind 4: the lists restart
    MapObjectTables* tables = world.GetMapObjects().GetTables();
    ASSERT_NE(tables, nullptr);
    FuncPointInfo& location = tables->funcPoints[1].records[3];
    location.id = 0x100;
    location.position = varo::TVector3(4.0f, 0.0f, 6.0f);
    TBoxInfo& box = tables->tboxes.records[10];
    box.id = 0x200;
    box.position = varo::TVector3(-2.0f, 1.0f, 3.0f);
    PHASE_PURPOSE_POS places[3] = {};
    places[0].placeId = 0x200;  // a box: placed after the locations
    places[1].placeId = 0x100;
    places[2].placeId = 0x300;  // nowhere on the map
    PHASE_DATA phase{};
    phase.major = 1;
    phase.minor = 2;
    phase.placeCount = 3;
    GDSPhaseConfig& phases = *data.Root().GetTable<GDSPhaseConfig>(GameDataSlot::PhaseConfig);
    phases.m_phases.Init(&phase, 1);
    phases.m_places.Init(places, 3);
    phases.MarkLoaded(nullptr, 0);
    data.Data().phaseStatus.SetCurrentPhaseNumber(10002);

    UpdateFieldHud(world, 0, false);
    const MinimapMarkTable& minimap = *GetFieldMinimap();
    ASSERT_EQ(minimap.count, 2u);
    const ARMY_MAP_MARK& first = minimap.marks[0];
    EXPECT_EQ(first.targetId, 0x100u);  // the location went in first
    EXPECT_EQ(first.position.x, 4.0f);
    EXPECT_EQ(first.iconHash, "mm_quest_main"_h);
    EXPECT_EQ(first.arrowHash, "mm_quest_main_arrow"_h);
    EXPECT_EQ(first.second, 1);
    const ARMY_MAP_MARK& second = minimap.marks[1];
    EXPECT_EQ(second.targetId, 0x200u);
    EXPECT_EQ(second.position.y, 1.0f);
    EXPECT_EQ(second.order, 1u);
    const TalkIconRequest* marker = GetTalkIconMenu()->FindIcon(0x200, kIconKindStory);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->position[1], 1.5f);
    const EnemyGenerateState& enemies = GetEnemyGenerateState();
    ASSERT_EQ(enemies.questTargetCount, 1u);
    EXPECT_EQ(enemies.questTargets[0], 0x300u);

    // The next rebuild places the same marks again, not a second copy; a place whose phase is
    // not the current one marks nothing.
    UpdateFieldHud(world, 0, false);
    EXPECT_EQ(GetFieldMinimap()->count, 2u);
    EXPECT_NE(GetTalkIconMenu()->FindIcon(0x200, kIconKindStory), nullptr);  // kept, not removed
    data.Data().phaseStatus.SetCurrentPhaseNumber(10003);
    UpdateFieldHud(world, 0, false);
    EXPECT_EQ(GetFieldMinimap()->count, 0u);
    phases.m_phases.Clear();
    phases.m_places.Clear();
    phases.ClearLoaded();
}

}  // namespace
}  // namespace vesk
