// The map screen's icons and travel: marker masks by group, the icon drawer's cap, the draw
// range, arrows turned half a turn, the unexplored-area cells with their clamps, the teleport
// cursor's priority and geometric moves, pointer picks through the letterbox, and map jumps that
// are checked before anything changes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_icon_draw.h"
#include "engine/menu/menu_object.h"
#include "engine/pipeline/screen_fade.h"
#include "engine/render/screen_layout.h"
#include "game/data/menus/menu_tables.h"
#include "game/data/events/phase_config.h"
#include "game/menu/hud/field_hud_menus.h"
#include "game/menu/map/menu_map.h"
#include "game/menu/map/menu_map_ctrl.h"
#include "game/menu/map/menu_map_list_view.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/play_data.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/party/ride_records.h"
#include "game/world/scene_state_trg.h"
#include "tests/support/condition_text.h"
#include "tests/support/play_data_root.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

using varo::operator""_h;

struct MapTravelEntry {
    const char* group;
    int32_t kind;
    int32_t spot;
    const char* icon;
    float x, y;
    bool holds;
    const char* mapKey;
};

int32_t MapTravelHash(const char* name) {
    return static_cast<int32_t>(varo::CalcNameHash(name));
}

// Image and screen both 1920 x 1080, so an entry's screen point is (x, -y).
class MenuMapTravelTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::vector<MapTravelEntry> entries = {
            {"g_a", 0, 11, "mm_telespot", 500, 500, true, "s01"},
            {"g_b", 0, 12, "mm_telespot", 800, 500, true, "k02"},
            {"g_c", 0, 13, "mm_telespot", 500, 700, true, "k03"},
            {"g_d", 0, 19, "mm_telespot", 600, 500, false, "k04"},
            {"g_e", 0, 14, "mm_telespot", 500, 300, true, "m07"},
            {"g_e", 1, 15, "mm_telespot", 0, 0, true, "m07"},
            {"g_x", 0, 0, "mm_unknown", 1500, 900, true, "m05"},
        };
        cfgw::Writer w;
        w.Entry("MAP_LIST_INFO_CFG_LIST_BEG").Int(static_cast<int32_t>(entries.size() + 4));
        for (const MapTravelEntry& e : entries) {
            w.Entry("MAP_LIST_INFO_CFG").Int(0).Int(e.kind).Int(e.spot).Int(MapTravelHash(e.icon)).Float(e.x)
                .Float(e.y).Str(e.holds ? "" : test::ConditionTextPushing(0)).Int(MapTravelHash(e.mapKey)).Int(0);
        }
        // The exit of g_x: to "m06" at (1, 2, 3) facing 90 degrees, teleport spot 77.
        w.Entry("MAP_LIST_INFO_CFG").Int(0).Int(3).Int(0).Int(0).Float(0).Float(0).Str("").Int(0).Int(0).Float(0)
            .Float(0).Int(MapTravelHash("m06")).Int(0).Float(1).Float(2).Float(3).Float(90).Int(0).Int(77);
        // g_y: an exit whose condition fails.
        w.Entry("MAP_LIST_INFO_CFG").Int(0).Int(3).Int(0).Int(0).Float(0).Float(0).Str(test::ConditionTextPushing(0))
            .Int(0).Int(0).Float(0).Float(0).Int(MapTravelHash("m06")).Int(0).Float(1).Float(2).Float(3).Float(90)
            .Int(0).Int(77);
        // g_s: a group drawn without an icon whose exit to "m09" arrives by ship.
        w.Entry("MAP_LIST_INFO_CFG").Int(0).Int(2).Int(0).Int(0).Float(0).Float(0).Str("").Int(MapTravelHash("m08"))
            .Int(0);
        w.Entry("MAP_LIST_INFO_CFG").Int(0).Int(3).Int(0).Int(0).Float(0).Float(0).Str("").Int(0).Int(0).Float(0)
            .Float(0).Int(MapTravelHash("m09")).Int(0).Float(4).Float(5).Float(6).Float(0).Int(1).Int(78);
        w.Entry("MAP_LIST_INFO_CFG_LIST_END");
        const struct {
            const char* name;
            int32_t first, count;
        } groups[] = {{"g_a", 0, 1}, {"g_b", 1, 1}, {"g_c", 2, 1}, {"g_d", 3, 1},
                      {"g_e", 4, 2}, {"g_x", 6, 2}, {"g_y", 8, 1}, {"g_s", 9, 2}};
        w.Entry("MAP_LIST_INFO_REF_LIST_BEG").Int(8);
        for (const auto& g : groups) {
            w.Entry("MAP_LIST_INFO_REF").Hash(g.name);
            w.Entry("MAP_LIST_INFO_REF_REF_CFG").Int(g.first).Int(g.count);
        }
        w.Entry("MAP_LIST_INFO_REF_LIST_END");
        // Moving left from g_b prefers g_e (a failing g_d first).
        w.Entry("MAP_TELESPOT_MOVE_PRIO_LIST_BEG").Int(2);
        w.Entry("MAP_TELESPOT_MOVE_PRIO").Hash("g_d");
        w.Entry("MAP_TELESPOT_MOVE_PRIO").Hash("g_e");
        w.Entry("MAP_TELESPOT_MOVE_PRIO_LIST_END");
        w.Entry("MAP_TELESPOT_MOVE_DIR_LIST_BEG").Int(3);
        for (int32_t d = 0; d < 3; ++d) {
            w.Entry("MAP_TELESPOT_MOVE_DIR").Int(d);
            w.Entry("MAP_TELESPOT_MOVE_DIR_REF_PRIO").Int(0).Int(d == 2 ? 2 : 0);
        }
        w.Entry("MAP_TELESPOT_MOVE_DIR_LIST_END");
        w.Entry("MAP_TELESPOT_MOVE_INFO_LIST_BEG").Int(1);
        w.Entry("MAP_TELESPOT_MOVE_INFO").Hash("g_b");
        w.Entry("MAP_TELESPOT_MOVE_INFO_REF_DIR").Int(0).Int(3);
        w.Entry("MAP_TELESPOT_MOVE_INFO_LIST_END");
        m_image = w.Build();
        ASSERT_TRUE(GDSMenuMapConfig::GetLoadCallback()(12, &m_table, m_image.data(),
                                                        static_cast<uint32_t>(m_image.size())));
        cfgw::Writer t;
        t.Entry("MENU_MINIMAP_ICON_LIST_BEG").Int(4);
        for (const char* icon : {"mm_telespot", "mm_player", "mm_quest_main_arrow", "mm_quest_main"}) {
            t.Entry("MENU_MINIMAP_ICON").Int(MapTravelHash(icon)).Int(MapTravelHash("tex")).Int(0).Int(0).Int(0)
                .Int(0).Str("").Float(20).Float(20).Int(0).Int(7);
        }
        t.Entry("MENU_MINIMAP_ICON_LIST_END");
        m_typesImage = t.Build();
        ASSERT_TRUE(GDSMinimapTypeConfig::GetLoadCallback()(12, &m_types, m_typesImage.data(),
                                                            static_cast<uint32_t>(m_typesImage.size())));
        m_map.SetMapTable(&m_table);
        m_map.SetIconTypes(&m_types);
        m_map.SetGroup("map_telespot"_h);
        m_map.m_imageW = m_map.m_screenW = 1920.0f;
        m_map.m_imageH = m_map.m_screenH = 1080.0f;
        m_map.EvaluateEntryConditions();
    }
    void TearDown() override {
        m_table.Release();
        m_types.Release();
        GetScnStateTrg().ResetSceneRequests();
        varo::SetFadeSlotSet(nullptr);
    }
    void Select(const char* group, uint32_t entry) {
        m_map.m_selectedGroup = varo::CalcNameHash(group);
        m_map.m_selectedEntry = static_cast<int32_t>(entry);
    }

    varo::test::TestAllocator m_alloc;
    varo::test::AllocatorTableScope m_scope{&m_alloc, {12}};
    std::vector<uint8_t> m_image, m_typesImage;
    GDSMenuMapConfig m_table;
    GDSMinimapTypeConfig m_types;
    CMenuMap m_map;
};

TEST(MenuMapMarkersTest, GroupsChooseTheirSources) {
    EXPECT_EQ(CMenuMap::MarkerMaskOfGroup("map_main"_h, false), 0x97);
    EXPECT_EQ(CMenuMap::MarkerMaskOfGroup("map_list_for_current"_h, true), 0x9F);
    EXPECT_EQ(CMenuMap::MarkerMaskOfGroup("map_list"_h, true), 0x20);
    EXPECT_EQ(CMenuMap::MarkerMaskOfGroup("army_briefing_top"_h, false), 0x48);
    EXPECT_EQ(CMenuMap::MarkerMaskOfGroup("other"_h, true), 0);
}

TEST_F(MenuMapTravelTest, TeleportMapDrawsPassingEntriesUpToTheDrawerCap) {
    varo::CMenuIconDraw drawer;
    // a, b, c and e's first entry; d fails its condition, g_x's icon type is unknown.
    EXPECT_EQ(m_map.CollectMarkers(drawer), 4u);
    const varo::IconDrawEntry& a = drawer.GetIcon(0);
    EXPECT_FLOAT_EQ(a.x, 500.0f - 960.0f);
    EXPECT_FLOAT_EQ(a.y, -(500.0f - 540.0f));
    EXPECT_FLOAT_EQ(a.width, 20.0f);
    EXPECT_EQ(a.priority, 7);
    // A full drawer drops the rest of the frame.
    drawer.ClearIcons();
    for (uint32_t i = 0; i < varo::CMenuIconDraw::kIconCapacity - 2; ++i) drawer.AddIcon(varo::IconDrawEntry{});
    EXPECT_EQ(m_map.CollectMarkers(drawer), 2u);
    EXPECT_EQ(drawer.AddIcon(varo::IconDrawEntry{}), varo::CMenuIconDraw::kIconCapacity);
}

// The teleport map marks the story phase's objective places after its entries: a place with an
// image position there, one naming a map at that map's icon, pulsing with the info window's
// markers; a place naming no map has no mark.
TEST_F(MenuMapTravelTest, TeleportMapMarksTheStoryPhasesPlaces) {
    test::PlayDataRootFixture root;
    PHASE_PURPOSE_POS places[3] = {};
    places[0].hasMapPosition = 1;
    places[0].mapX = 500.0f;
    places[0].mapY = 300.0f;
    places[1].value8 = MapTravelHash("k02");  // g_b's map, its icon at (800, 500)
    places[2].value8 = 0;
    PHASE_DATA phase{};
    phase.major = 1;
    phase.minor = 2;
    phase.placeCount = 3;
    GDSPhaseConfig& phases = *root.Root().GetTable<GDSPhaseConfig>(GameDataSlot::PhaseConfig);
    phases.m_phases.Init(&phase, 1);
    phases.m_places.Init(places, 3);
    phases.MarkLoaded(nullptr, 0);
    root.Data().phaseStatus.SetCurrentPhaseNumber(10002);
    m_map.m_markerPulse = 1.25f;
    varo::CMenuIconDraw drawer;
    EXPECT_EQ(m_map.CollectMarkers(drawer), 4u + 2u);  // the four passing entries, then the places
    const varo::IconDrawEntry& own = drawer.GetIcon(4);
    EXPECT_EQ(own.textureEntry, static_cast<uint32_t>(MapTravelHash("tex")));
    EXPECT_FLOAT_EQ(own.x, 500.0f - 960.0f);
    EXPECT_FLOAT_EQ(own.y, -(300.0f - 540.0f));
    EXPECT_FLOAT_EQ(own.scale, 1.25f);
    const varo::IconDrawEntry& atMap = drawer.GetIcon(5);
    EXPECT_FLOAT_EQ(atMap.x, 800.0f - 960.0f);
    EXPECT_FLOAT_EQ(atMap.y, -(500.0f - 540.0f));
    phases.m_places.Clear();
    phases.m_phases.Clear();
}

TEST_F(MenuMapTravelTest, HudMarkersKeepToTheDrawRangeAndArrowsTurnHalfATurn) {
    SetRpgInfoWindowOpen(true);
    MinimapMarkTable* minimap = GetFieldMinimap();
    ASSERT_NE(minimap, nullptr);
    minimap->marks[0].used = 1;
    minimap->marks[0].iconHash = "mm_quest_main_arrow"_h;
    minimap->marks[0].position = varo::TVector4(0.0f, 0.0f, 0.0f, 0.5f);
    minimap->marks[1].used = 1;
    minimap->marks[1].iconHash = "mm_quest_main_arrow"_h;
    minimap->marks[1].position = varo::TVector4(100000.0f, 0.0f, 0.0f, 0.0f);
    m_map.SetGroup("map_main"_h);
    m_map.UpdateAspect();
    varo::CMenuIconDraw drawer;
    EXPECT_EQ(m_map.CollectMarkers(drawer), 1u);
    EXPECT_NEAR(drawer.GetIcon(0).angle, 0.5f + 3.14159265f, 1e-5f);
    // Within the outside margin an icon just off screen is still drawn.
    EXPECT_FALSE(m_map.IsInsideDrawRange(1000.0f, 0.0f));
    m_map.m_mapDrawOutsideRangeX = 50.0f;
    EXPECT_TRUE(m_map.IsInsideDrawRange(1000.0f, 0.0f));
    EXPECT_FALSE(m_map.IsInsideDrawRange(1011.0f, 0.0f));
    SetRpgInfoWindowOpen(false);
}

TEST(MenuMapMarkersTest, UnexploredCellsClampAndRejectFloorZeroAndEmptyExtent) {
    test::PlayDataRootFixture root;
    CMenuMap map;
    map.m_shownMap = "d01"_h;
    map.m_shownFloor = 1;
    map.m_textureW = map.m_textureH = 2048.0f;  // the map covers (-1024, -1024) to (1024, 1024)
    const uint32_t d01 = "d01"_h;
    EXPECT_FALSE(map.IsMapCellRevealed(-1000.0f, -1000.0f));
    root.Data().mapMenuHideMask.SetHideMaskBit(&d01, 0, 0, 0);
    EXPECT_TRUE(map.IsMapCellRevealed(-1000.0f, -1000.0f));
    EXPECT_TRUE(map.IsMapCellRevealed(-9000.0f, -9000.0f));  // far outside: the first cell
    EXPECT_FALSE(map.IsMapCellRevealed(9000.0f, 9000.0f));
    root.Data().mapMenuHideMask.SetHideMaskBit(&d01, 0, 63, 63);
    EXPECT_TRUE(map.IsMapCellRevealed(9000.0f, 9000.0f));  // far outside: the last cell
    map.m_shownFloor = 0;
    EXPECT_FALSE(map.IsMapCellRevealed(-1000.0f, -1000.0f));
    map.m_shownFloor = 1;
    map.m_mapScale = 0.0f;
    EXPECT_FALSE(map.IsMapCellRevealed(-1000.0f, -1000.0f));
}

// The teleport cursor starts on the spot of the story's stage: below the tent phase on "s01",
// from it on "k02", and from the castle phase (that phase included) on "k03".
TEST_F(MenuMapTravelTest, TheTeleportCursorStartsOnTheSpotOfTheStoryPhase) {
    m_map.m_telespotMapCursorChangePhaseTent = 20000;
    m_map.m_telespotMapCursorChangePhaseCastle = 30000;
    struct Case {
        uint32_t phase;
        const char* group;
    };
    for (const Case c : {Case{0, "g_a"}, Case{19999, "g_a"}, Case{20000, "g_b"}, Case{29999, "g_b"}, Case{30000, "g_c"},
                         Case{50000, "g_c"}}) {
        m_map.PlaceTeleSpotCursor(c.phase);
        EXPECT_EQ(m_map.m_selectedGroup, varo::CalcNameHash(c.group)) << c.phase;
    }
}

TEST_F(MenuMapTravelTest, CursorMovesPreferAlignedIconsAndThePriorityTable) {
    struct Case {
        const char* from;
        uint32_t fromEntry;
        uint32_t direction;
        const char* to;
        uint32_t spot;
        bool list;
    };
    const Case cases[] = {
        {"g_a", 0, 0, "g_c", 13, false},  // right: the icon exactly below wins over one further right
        {"g_a", 0, 1, "g_e", 0, true},  // up: the only one above; several entries list
        {"g_a", 0, 3, "g_b", 12, false},  // down: the icon exactly to the right
        {"g_b", 1, 2, "g_e", 0, true},  // left from g_b: the priority table skips failing g_d
        {"g_b", 1, 0, "g_x", 0, true},  // right: the nearest along the axis (with its exit: two entries)
    };
    for (const Case& c : cases) {
        Select(c.from, c.fromEntry);
        EXPECT_TRUE(m_map.MoveTeleSpotCursor(c.direction)) << c.from << " " << c.direction;
        EXPECT_EQ(m_map.m_selectedGroup, varo::CalcNameHash(c.to)) << c.from << " " << c.direction;
        EXPECT_EQ(m_map.m_teleSpotId, c.spot);
        EXPECT_EQ(m_map.m_canOpenList, c.list);
        EXPECT_EQ(m_map.m_canOpenMessage, !c.list);
    }
    // Nothing further right: the cursor stays.
    Select("g_x", 6);
    EXPECT_FALSE(m_map.MoveTeleSpotCursor(0));
    EXPECT_EQ(m_map.m_selectedGroup, "g_x"_h);
    m_map.m_mapJumpRunning = true;
    Select("g_a", 0);
    EXPECT_FALSE(m_map.MoveTeleSpotCursor(0));
}

TEST_F(MenuMapTravelTest, PointerPicksTheNearestIconThroughTheLetterbox) {
    float x = 0.0f, y = 0.0f;
    MapWindowToLayout(505.0f, 558.0f, 1920.0f, 1200.0f, 1920.0f, 1080.0f, &x, &y);
    EXPECT_FLOAT_EQ(x, 505.0f);
    EXPECT_FLOAT_EQ(y, 498.0f);
    MapWindowToLayout(1010.0f, 996.0f, 3840.0f, 2160.0f, 1920.0f, 1080.0f, &x, &y);
    EXPECT_FLOAT_EQ(x, 505.0f);
    EXPECT_FLOAT_EQ(y, 498.0f);
    // The map lays out on the target's logical screen when it has one; the pointer comes in the
    // target's pixels. A target without a logical size is its own screen.
    varo::ScreenLayoutTarget target;
    target.width = 1920;
    target.height = 1200;
    target.referenceWidth = 1920;
    target.referenceHeight = 1080;
    float w = 0.0f, h = 0.0f;
    MapScreenSize(target, &w, &h);
    EXPECT_FLOAT_EQ(w, 1920.0f);
    EXPECT_FLOAT_EQ(h, 1080.0f);
    MapPointerToLayout(target, 505.0f, 558.0f, &x, &y);
    EXPECT_FLOAT_EQ(y, 498.0f);
    target.referenceWidth = target.referenceHeight = 0;
    MapScreenSize(target, &w, &h);
    EXPECT_FLOAT_EQ(h, 1200.0f);
    MapPointerToLayout(target, 505.0f, 558.0f, &x, &y);
    EXPECT_FLOAT_EQ(y, 558.0f);
    MapScreenSize(varo::ScreenLayoutTarget{}, &w, &h);  // no size: the last screen stays
    EXPECT_FLOAT_EQ(h, 1200.0f);
    MapWindowToLayout(1010.0f, 996.0f, 3840.0f, 2160.0f, 1920.0f, 1080.0f, &x, &y);
    EXPECT_TRUE(m_map.PickIconAt(x, y));
    EXPECT_EQ(m_map.m_selectedGroup, "g_a"_h);
    EXPECT_EQ(m_map.m_teleSpotId, 11u);
    EXPECT_TRUE(m_map.m_iconUnderPointer);
    EXPECT_FALSE(m_map.PickIconAt(1000.0f, 1000.0f));
    EXPECT_FALSE(m_map.m_iconUnderPointer);
    EXPECT_EQ(m_map.m_selectedGroup, "g_a"_h);
    // The map input picks only when the pointer moved.
    CMenuMapCtrl ctrl;
    MapPointerReading reading;
    reading.mouseX = 800.0f;
    reading.mouseY = 500.0f;
    ctrl.UpdatePointer(m_map, reading, 1.0f / 60.0f);
    EXPECT_EQ(m_map.m_selectedGroup, "g_a"_h);
    reading.pointerMoved = true;
    ctrl.UpdatePointer(m_map, reading, 1.0f / 60.0f);
    EXPECT_EQ(m_map.m_selectedGroup, "g_b"_h);
}

TEST_F(MenuMapTravelTest, ExitJumpIsCheckedFirstThenFadesAndCloses) {
    varo::FADE_SLOT_SET fade;
    varo::InitFadeSlots(&fade);
    varo::SetFadeSlotSet(&fade);
    m_map.SetGroup("map_list"_h);
    Select("g_x", 6);
    // A busy request refuses the jump and leaves everything as it was.
    MapJumpRequest& request = GetScnStateTrg().m_mapJump;
    request.state = kRequestRunning;
    EXPECT_FALSE(m_map.ExecuteMapJump(true, false));
    EXPECT_FALSE(m_map.m_mapJumpRunning);
    EXPECT_EQ(request.destinationMap, 0u);
    // A teleport without a spot record is refused as well; an unconfirmed choice does nothing.
    request.state = kRequestNone;
    EXPECT_FALSE(m_map.ExecuteMapJump(true, true));
    EXPECT_FALSE(m_map.ExecuteMapJump(false, false));
    EXPECT_EQ(request.state, kRequestNone);
    // Listed over the current map, an exit of another map is refused.
    m_map.SetGroup("map_list_for_current"_h);
    m_map.m_shownMap = "m01"_h;
    EXPECT_FALSE(m_map.ExecuteMapJump(true, false));
    m_map.SetGroup("map_list"_h);
    ASSERT_TRUE(m_map.ExecuteMapJump(true, false));
    EXPECT_EQ(request.state, kRequestWaiting);
    EXPECT_EQ(request.destinationMap, "m06"_h);
    EXPECT_EQ(request.hasPosition, 1);
    EXPECT_FLOAT_EQ(request.position[2], 3.0f);
    EXPECT_FLOAT_EQ(request.yaw, 90.0f * 0.017453292f);
    EXPECT_EQ(request.teleSpotId, 77u);
    EXPECT_TRUE(m_map.m_mapJumpRunning);
    EXPECT_FALSE(m_map.ExecuteMapJump(true, false));  // input is ignored until the screen closes
    m_map.StepMapJumpClose();
    EXPECT_TRUE(m_map.m_mapJumpRunning);  // the fade has not reached black yet
    varo::UpdateFadeSlots(&fade, 0.6f);
    m_map.StepMapJumpClose();
    EXPECT_FALSE(m_map.m_mapJumpRunning);
    EXPECT_EQ(m_map.m_mapState, CMenuMap::kStateIdle);
}

// A filed jump counts in the play data (the count stops at its cap) and an exit by ship marks
// the ride aboard for the jump's leaving step; any other exit leaves the ride as it is.
TEST_F(MenuMapTravelTest, AJumpCountsInThePlayDataAndAnExitByShipArrivesAboard) {
    test::PlayDataRootFixture root;
    root.SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalByte, {{"ship_airship_ride_flg", 3}});
    varo::FADE_SLOT_SET fade;
    varo::InitFadeSlots(&fade);
    varo::SetFadeSlotSet(&fade);
    uint32_t& jumps = root.Data().playData.m_Permanent.m_teleportNum;
    jumps = kLifetimeMax - 1;
    MapJumpRequest& request = GetScnStateTrg().m_mapJump;
    m_map.SetGroup("map_list"_h);
    Select("g_x", 6);
    ASSERT_TRUE(m_map.ExecuteMapJump(true, false));
    EXPECT_EQ(jumps, kLifetimeMax);
    EXPECT_EQ(GetRideFlag(), kRideOnFoot);
    m_map.m_mapJumpRunning = false;
    request.state = kRequestDone;
    Select("g_s", 9);
    ASSERT_TRUE(m_map.ExecuteMapJump(true, false));
    EXPECT_EQ(request.destinationMap, "m09"_h);
    EXPECT_FLOAT_EQ(request.position[0], 4.0f);
    EXPECT_EQ(request.teleSpotId, 0u) << "an exit by ship takes no teleport spot";
    EXPECT_EQ(GetRideFlag(), kRideShip);
    EXPECT_EQ(jumps, kLifetimeMax);
}

// A jump leaves behind the field object that travels with the party beyond its slots: it is
// deleted, the world's note of it cleared and the field party picked anew; a jump without one
// deletes nothing.
TEST_F(MenuMapTravelTest, AJumpRemovesTheWorldsExtraPartyObject) {
    test::PlayDataRootFixture root;
    varo::FADE_SLOT_SET fade;
    varo::InitFadeSlots(&fade);
    varo::SetFadeSlotSet(&fade);
    CScnGameWorld world;
    SetScnGameWorld(&world);
    const auto add = [&world](const char* name) {
        MAP_OBJECT_DESC info;
        info.name = name;
        return world.GetMapObjects().CreateMapObject(info);
    };
    const uint32_t member = add("member");
    const uint32_t extra = add("extra");
    ASSERT_NE(extra, 0u);
    world.SetExtraPartyObject(extra);
    m_map.SetGroup("map_list"_h);
    Select("g_x", 6);
    ASSERT_TRUE(m_map.ExecuteMapJump(true, false));
    EXPECT_EQ(world.GetMapObjects().FindMapObjectByHandle(extra), nullptr);
    EXPECT_EQ(world.GetExtraPartyObject(), 0u);
    EXPECT_NE(world.GetMapObjects().FindMapObjectByHandle(member), nullptr);
    // The next jump has none to remove.
    m_map.m_mapJumpRunning = false;
    GetScnStateTrg().m_mapJump.state = kRequestDone;
    ASSERT_TRUE(m_map.ExecuteMapJump(true, false));
    EXPECT_NE(world.GetMapObjects().FindMapObjectByHandle(member), nullptr);
    SetScnGameWorld(nullptr);
}

TEST_F(MenuMapTravelTest, ListShowsTheGroupsSpotsAndExitsAndYesStartsTheJump) {
    CMenuMapListView list;
    list.m_listDisabled = false;  // as the map screen's list layer sets it up
    list.SetMap(&m_map);
    Select("g_e", 4);
    EXPECT_EQ(list.BuildItems(), 1u);  // the spot; the kind-0 entry is the title
    Select("g_x", 6);
    ASSERT_EQ(list.BuildItems(), 1u);  // the exit
    EXPECT_EQ(list.ItemNameTextId(0), "telespot_name_front"_h);
    m_map.SetGroup("map_list"_h);
    EXPECT_TRUE(list.DecideItem(0));
    EXPECT_EQ(list.m_lastWindowText, "map_window_msg_07"_h);
    EXPECT_EQ(list.m_decidedKind, 0);
    list.OnWindowResult(1);  // "no"
    EXPECT_EQ(GetScnStateTrg().m_mapJump.state, kRequestNone);
    list.OnWindowResult(0);
    EXPECT_EQ(GetScnStateTrg().m_mapJump.destinationMap, "m06"_h);
    EXPECT_FALSE(list.DecideItem(0));  // the jump runs: nothing more is decided
    list.m_listDisabled = true;
    EXPECT_EQ(list.BuildItems(), 0u);
    EXPECT_EQ(list.GetTabCount(), 1);
}

// An exit whose condition fails is listed as "unknown" and deciding it asks nothing; a spot
// without its record cannot be filled; the list follows the map's group for the exit's name.
TEST_F(MenuMapTravelTest, InvalidEntriesShowUnknownAndDecideNothing) {
    CMenuMapListView list;
    list.m_listDisabled = false;  // as the map screen's list layer sets it up
    list.SetMap(&m_map);
    m_map.SetGroup("map_list_for_current"_h);
    Select("g_y", 8);
    list.Refresh();
    EXPECT_TRUE(list.m_forCurrentMap);
    ASSERT_EQ(list.GetItemCount(), 1);
    EXPECT_EQ(list.ItemEntryIndex(0), 8);
    EXPECT_EQ(list.ItemEntryIndex(1), -1);
    EXPECT_FALSE(list.IsItemValid(0));
    EXPECT_EQ(list.ItemNameTextId(0), "unknown"_h);
    EXPECT_FALSE(list.DecideItem(0));
    EXPECT_EQ(list.m_lastWindowText, 0u);
    varo::CMenuLayerObject item;
    EXPECT_TRUE(list.FillItem(item, 0, true));  // a row without a layout is filled with nothing
    EXPECT_FALSE(list.FillItem(item, 1, true));
    Select("g_x", 6);
    m_map.SetGroup("map_list"_h);
    list.Refresh();
    EXPECT_FALSE(list.m_forCurrentMap);
    EXPECT_EQ(list.ItemNameTextId(0), "telespot_name_front"_h);
    EXPECT_TRUE(list.SelectTab(2));
    EXPECT_EQ(list.m_tab, 2);
    Select("g_e", 4);
    list.Refresh();
    ASSERT_EQ(list.GetItemCount(), 1);
    EXPECT_FALSE(list.FillItem(item, 0, true)) << "spot 15 has no record";
    // Without a screen no script prohibits anything.
    EXPECT_FALSE(list.IsSpecialProhibit(4));
}

TEST(MenuMapListPlaceTest, ListOpensBesideTheCursorInsideTheScreen) {
    CMenuMap map;
    map.m_listOffsetTop = 100.0f;
    map.m_listOffsetBtm = 50.0f;
    map.m_listForMapMainOffsetX = 30.0f;
    map.m_listForMapMainOffsetY = 40.0f;
    struct Case {
        float cursorX, cursorY, x, y;
    };
    const Case cases[] = {
        {500.0f, -300.0f, 532.0f, -300.0f},  // right of the cursor, at its height
        {1700.0f, -300.0f, 1268.0f, -300.0f},  // near the right edge: left of the cursor
        {-40.0f, -50.0f, 0.0f, -100.0f},  // starting off screen on the left: at 0; under the top margin
        {500.0f, -1000.0f, 532.0f, -630.0f},  // held above the bottom margin
    };
    for (const Case& c : cases) {
        float x = 0.0f, y = 0.0f;
        PlaceMapList(false, c.cursorX, c.cursorY, 400.0f, 400.0f, 1920.0f, 1080.0f, map, &x, &y);
        EXPECT_FLOAT_EQ(x, c.x) << c.cursorX;
        EXPECT_FLOAT_EQ(y, c.y) << c.cursorY;
    }
    float x = 0.0f, y = 0.0f;
    PlaceMapList(true, 0.0f, 0.0f, 400.0f, 400.0f, 1920.0f, 1080.0f, map, &x, &y);
    EXPECT_FLOAT_EQ(x, 30.0f);
    EXPECT_FLOAT_EQ(y, -40.0f);
}

}  // namespace
}  // namespace vesk

namespace vesk {
namespace {

// The map keys' function command needs a screen with a control layer that takes input.
TEST(MenuMapCtrlFunctionTest, FunctionCommandNeedsAScreenControlLayer) {
    EXPECT_FALSE(SendMapFunctionCommand(nullptr, varo::CalcNameHash("open_telespot_map")));
    varo::CMenuObject screen;
    screen.Reset(varo::CalcNameHash("map_menu"));
    EXPECT_FALSE(SendMapFunctionCommand(&screen, varo::CalcNameHash("open_telespot_map")));
}

}  // namespace
}  // namespace vesk
