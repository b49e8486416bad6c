// The heads-up display's rebuild: nothing without the info window, the enemy quest lists kept
// only on maps of kind 4, tracked NPCs (at most 12) keep their icons and unclaimed ones go.
#include "game/field/field_hud.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/hash.h"
#include "engine/foundation/seq_context.h"
#include "game/battle/enemy_generate.h"
#include "game/command/seq_command_handlers.h"
#include "game/data/map_config.h"
#include "game/menu/field_hud_menus.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "game/menu/talk_icon_menu.h"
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

}  // namespace
}  // namespace vesk
