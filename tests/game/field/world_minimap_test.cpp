// The minimap step: one marker per NPC character while the info window's minimap is open, kept
// from frame to frame, new ones numbered by the minimap's serial, a full table dropping them, a
// character hidden from the minimap left out.
#include "game/field/hud/world_minimap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/army/army_battle_manager.h"
#include "game/data/army/army_mission_info.h"
#include "game/data/data_groups.h"
#include "game/menu/hud/field_hud_menus.h"
#include "game/save/flags/flag_queries.h"
#include "game/world/map/layout_records.h"
#include "game/world/map/map_config_set.h"
#include "game/world/map/map_layout_set.h"
#include "tests/game/field/field_world_fixture.h"
#include "tests/support/condition_text.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

using varo::operator""_h;

class WorldMinimapTest : public test::FieldWorldFixture {
protected:
    uint32_t AddNpcWithBody(uint32_t id) {
        const uint32_t body = AddObject("npc", varo::TVector3(1.0f, 0.0f, 0.0f));
        EXPECT_NE(AddNpcRecord(id, 0, 0, body), nullptr);
        return body;
    }
    const ARMY_MAP_MARK* MarkOf(uint32_t handle) {
        for (const ARMY_MAP_MARK& mark : GetFieldMinimap()->marks) {
            if (mark.used != 0 && mark.objectHandle == handle) return &mark;
        }
        return nullptr;
    }
};

TEST_F(WorldMinimapTest, EveryNpcCharacterKeepsOneMarkerWhileTheMinimapIsOpen) {
    const uint32_t first = AddNpcWithBody(1);
    const uint32_t second = AddNpcWithBody(2);
    ASSERT_NE(AddNpcRecord(3, 0, 0, 0), nullptr);  // no character yet: no marker
    EXPECT_EQ(UpdateMinimapMarkers(*world), 0u);  // the window is not open
    SetRpgInfoWindowOpen(true);
    ASSERT_NE(GetFieldMinimap(), nullptr);
    EXPECT_EQ(UpdateMinimapMarkers(*world), 2u);
    const ARMY_MAP_MARK* mark = MarkOf(first);
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->iconHash, "mm_npc"_h);
    EXPECT_EQ(mark->second, 1u);
    ASSERT_NE(MarkOf(second), nullptr);
    EXPECT_NE(MarkOf(second)->order, mark->order);

    EXPECT_EQ(UpdateMinimapMarkers(*world), 0u);  // kept as they are
    EXPECT_EQ(GetFieldMinimap()->count, 2u);
    GetFieldMinimap()->Clear();
    UpdateWorldMinimap(0.016f);  // the field step refills them with later serials
    EXPECT_GT(MarkOf(first)->order, 2u);

    // A character a script hid from the minimap gets no marker.
    GetFieldMinimap()->Clear();
    world->GetMapObjects().FindMapObjectByHandle(second)->mapFlags |= kMapObjectMinimapHidden;
    EXPECT_EQ(UpdateMinimapMarkers(*world), 1u);
    EXPECT_EQ(MarkOf(second), nullptr);
    SetRpgInfoWindowOpen(false);
}

// New markers take the free entries first to last, among markers kept in the entries between;
// an object already marked anywhere keeps its one marker; past the last free entry they drop.
TEST_F(WorldMinimapTest, NewMarkersTakeTheFreeEntriesInOrderAroundTheKeptOnes) {
    SetRpgInfoWindowOpen(true);
    MinimapMarkTable& table = *GetFieldMinimap();
    for (uint32_t i = 0; i < MinimapMarkTable::kCapacity; ++i) {
        table.marks[i].used = 1;
        table.marks[i].objectHandle = 0x70000000u + i;
    }
    std::vector<uint32_t> bodies;
    for (uint32_t id = 1; id <= 5; ++id) bodies.push_back(AddNpcWithBody(id));
    table.marks[100].objectHandle = bodies[0];  // already marked
    for (uint32_t free : {3u, 200u, 255u}) table.marks[free] = ARMY_MAP_MARK{};
    EXPECT_EQ(UpdateMinimapMarkers(*world), 3u);
    EXPECT_EQ(MarkOf(bodies[0]), &table.marks[100]);
    EXPECT_EQ(MarkOf(bodies[1]), &table.marks[3]);
    EXPECT_EQ(MarkOf(bodies[2]), &table.marks[200]);
    EXPECT_EQ(MarkOf(bodies[3]), &table.marks[255]);
    EXPECT_EQ(MarkOf(bodies[4]), nullptr);
    table.Clear();
    SetRpgInfoWindowOpen(false);
}

TEST_F(WorldMinimapTest, AFullMarkerTableDropsTheNewMarker) {
    SetRpgInfoWindowOpen(true);
    for (ARMY_MAP_MARK& mark : GetFieldMinimap()->marks) mark.used = 1;
    const uint32_t body = AddNpcWithBody(1);
    EXPECT_EQ(UpdateMinimapMarkers(*world), 0u);
    EXPECT_EQ(MarkOf(body), nullptr);
    SetRpgInfoWindowOpen(false);
}

// The floor switch of the shown area: an overwrite record of another floor whose condition holds
// opens it; the shown floor, a failing condition, a record without one, positions past the list,
// area 0 and a map without data never do.
TEST_F(WorldMinimapTest, TheFloorSwitchOpensForAnotherFloorWhoseConditionHolds) {
    const std::string holds = test::ConditionTextPushing(1);
    const std::string never = test::ConditionTextPushing(0);
    cfgw::Writer w;
    w.Entry("MAP_MINIMAP_OVERWRITE_INFO_LIST_BEG").Int(5);
    w.Entry("MAP_MINIMAP_OVERWRITE_INFO").Int(1).Str(holds);  // area 3, the shown floor
    w.Entry("MAP_MINIMAP_OVERWRITE_INFO").Int(2).Str(never);
    w.Entry("MAP_MINIMAP_OVERWRITE_INFO").Int(2).Str("");  // no condition: never counts
    w.Entry("MAP_MINIMAP_OVERWRITE_INFO").Int(4).Str(holds);  // area 5
    w.Entry("MAP_MINIMAP_OVERWRITE_INFO").Int(7).Str(holds);  // no group takes it
    w.Entry("MAP_MINIMAP_OVERWRITE_INFO_LIST_END");
    w.Entry("MAP_MINIMAP_OVERWRITE_REF_LIST_BEG").Int(3);
    w.Entry("MAP_MINIMAP_OVERWRITE_REF").Int(3);
    w.Entry("MAP_MINIMAP_OVERWRITE_REF_REF_INFO").Int(0).Int(3);
    w.Entry("MAP_MINIMAP_OVERWRITE_REF").Int(5);
    w.Entry("MAP_MINIMAP_OVERWRITE_REF_REF_INFO").Int(3).Int(1);
    w.Entry("MAP_MINIMAP_OVERWRITE_REF").Int(6);
    w.Entry("MAP_MINIMAP_OVERWRITE_REF_REF_INFO").Int(4).Int(9);  // runs past the list
    w.Entry("MAP_MINIMAP_OVERWRITE_REF_LIST_END");
    std::vector<uint8_t> image = w.Build({});
    MapConfigSet config;
    ASSERT_TRUE(GDSMapMinimap::GetLoadCallback()(14, &config.minimap, image.data(), static_cast<uint32_t>(image.size())));
    MapLayoutSet layout;
    layout.config = &config;
    SetWorldMap("m01"_h, 1);
    world->SetWorldMapData(&layout);
    SetRpgInfoWindowOpen(true);
    MinimapMarkTable& minimap = *GetFieldMinimap();

    struct Case {
        uint32_t area;
        int32_t floor;
        uint8_t expected;
    };
    const Case cases[] = {
        {3, 1, 0},      // the only holding record is the shown floor
        {3, 2, 1},      // floor 1 holds and is another floor
        {0x103, 2, 1},  // only the low byte names the area
        {5, 1, 1},
        {5, 4, 0},
        {6, 1, 1},      // the record inside the list counts, the rest is skipped
        {0x100, 1, 0},  // area 0
        {9, 1, 0},      // no group
    };
    for (const Case& c : cases) {
        minimap.area = c.area;
        minimap.floor = c.floor;
        minimap.floorSwitch = 1 - c.expected;
        UpdateWorldMinimap(0.016f);
        EXPECT_EQ(minimap.floorSwitch, c.expected) << c.area << " " << c.floor;
    }
    world->GetMapTables().activeMap = varo::kInvalidMapIndex;  // no map data: closed
    minimap.area = 3;
    minimap.floor = 2;
    RefreshMinimapFloorSwitch(*world);
    EXPECT_EQ(minimap.floorSwitch, 0u);
    world->SetWorldMapData(nullptr);
    SetRpgInfoWindowOpen(false);
}

// Army flags: a flag record bound to a live field object gives "mm_army_flag", or the cleared
// icon once the mission its flag offers is among the cleared ones; a record whose object is gone
// or that is not placed gives none, and a marker already there keeps its icon.
TEST_F(WorldMinimapTest, ArmyFlagsTakeTheirIconFromTheirMission) {
    const ARMY_MISSION_FLAG_DATA open{"flag_a"_h};
    const ARMY_MISSION_FLAG_DATA done{"flag_b"_h};
    const uint32_t openBody = AddObject("flag_a", varo::TVector3(2.0f, 0.0f, 0.0f));
    const uint32_t doneBody = AddObject("flag_b", varo::TVector3(3.0f, 0.0f, 0.0f));
    auto bind = [&](uint32_t i, const ARMY_MISSION_FLAG_DATA* data, uint32_t handle, uint32_t mission) {
        ArmyMissionFlagInfo& flag = Tables().armyFlags.records[i];
        flag.data = data;
        flag.objectHandle = handle;
        flag.missionId = mission;
    };
    bind(0, &open, openBody, 1);
    bind(1, &done, doneBody, 1);
    bind(2, &open, doneBody + 0x10000u, 1);  // a stale handle
    bind(3, &done, openBody, 0);  // not placed
    CGDDArmyMissionFlagStatus& status = root.Data().armyMissionFlagStatus;
    ASSERT_TRUE(status.AddArmyMissionPop({varo::hash32("flag_a"_h), varo::hash32("mi0100"_h)}));
    ASSERT_TRUE(status.AddArmyMissionPop({varo::hash32("flag_b"_h), varo::hash32("mi0200"_h)}));
    auto* missions = GetGameDataRoot()->GetTable<GDSArmyBattleMissionInfo>(GameDataSlot::ArmyBattleMissionConfig);
    ASSERT_NE(missions, nullptr);
    ArmyBattleMissionRecord missionRecords[2] = {};
    missionRecords[0].v1 = "mi0100"_h;
    missionRecords[0].number = 100;
    missionRecords[1].v1 = "mi0200"_h;
    missionRecords[1].number = 200;
    missions->m_missions.Init(missionRecords, 2);
    missions->MarkLoaded(nullptr, 0);
    root.SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalBit, {{"clear_ab_mi0100", 3}, {"clear_ab_mi0200", 4}});
    SetArmyMissionCleared("mi0200"_h);
    SetRpgInfoWindowOpen(true);
    EXPECT_EQ(UpdateMinimapMarkers(*world), 2u);
    ASSERT_NE(MarkOf(openBody), nullptr);
    EXPECT_EQ(MarkOf(openBody)->iconHash, "mm_army_flag"_h);
    ASSERT_NE(MarkOf(doneBody), nullptr);
    EXPECT_EQ(MarkOf(doneBody)->iconHash, "mm_army_flag_clear"_h);

    SetArmyMissionCleared("mi0100"_h);
    EXPECT_EQ(UpdateMinimapMarkers(*world), 0u);
    EXPECT_EQ(MarkOf(openBody)->iconHash, "mm_army_flag"_h);  // not refreshed
    SetRpgInfoWindowOpen(false);
    status.ResetArmyMissionFlagStatus();
    for (const char* flag : {"clear_ab_mi0100", "clear_ab_mi0200"}) {
        const uint32_t hash = varo::CalcNameHash(flag);
        SetGlobalBitFlag(&hash, 0);
    }
    root.Unload(GameDataSlot::FlagConfig);
    missions->m_missions.Clear();
    for (uint32_t i = 0; i < 4; ++i) bind(i, nullptr, 0, 0);
}

// The minimap's map: without the window nothing is shown or busy; a map without a record keeps the
// map and the window's area and floor but has no picture; map 0 shows nothing.
TEST_F(WorldMinimapTest, TheMinimapTakesItsMapWithTheShownAreaAndFloor) {
    SetMinimapMap("no_record_map"_h);
    EXPECT_EQ(GetMinimapState(), kMinimapNoMap);
    EXPECT_FALSE(IsMinimapBusy());
    SetRpgInfoWindowOpen(true);
    GetFieldMinimap()->area = 4;
    GetFieldMinimap()->floor = 2;
    SetMinimapMap("no_record_map"_h);
    EXPECT_EQ(GetFieldMinimap()->mapId, "no_record_map"_h);
    EXPECT_EQ(GetFieldMinimap()->area, 4u);
    EXPECT_EQ(GetFieldMinimap()->floor, 2);
    EXPECT_EQ(GetMinimapState(), kMinimapNoPicture);
    EXPECT_FALSE(IsMinimapBusy());
    SetMinimapMap(0);
    EXPECT_EQ(GetMinimapState(), kMinimapNoMap);
    SetRpgInfoWindowOpen(false);
}

}  // namespace
}  // namespace vesk
