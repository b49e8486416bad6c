// The army mission flags: a refresh draws one flag of a group of two, two of a group of three or
// more and places a fixed flag without a draw; the flags then stand as named map objects at their
// layouts and stay between refreshes; a mission resting for its cool-down keeps its flag away
// until the cool-down has fully run; an unknown mission stops the draw with a report; bad pairs
// get no slot.
#include "game/map/army_mission_flags.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/runtime/random_channels.h"
#include "game/data/army/army_config.h"
#include "game/data/army/army_mission_info.h"
#include "game/data/maps/map_config.h"
#include "game/world/game_world.h"
#include "game/world/map/layout_records.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_tables.h"
#include "tests/support/play_data_root.h"

namespace vesk::test {
namespace {

constexpr uint32_t kFlagPlayTime = 100000;

ArmyMissionFlagRecord FlagRow(uint32_t id, uint32_t layout, uint16_t first, uint16_t count, uint8_t group,
                              uint8_t type = 0) {
    ArmyMissionFlagRecord r{};
    r.id = id;
    r.secondHash = layout;
    r.firstMission = first;
    r.missionCount = count;
    r.group = group;
    r.secondByte = type;
    return r;
}

class ArmyMissionFlagsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
        SetScnGameWorld(&world);
        tables = world.GetMapObjects().GetTables();
        ASSERT_NE(tables, nullptr);
        varo::SeedRandomChannels(7);
        // Group 1: two flags; group 2: three; group 3: one fixed flag. Every flag has its own
        // mission and its own layout point (layout id = flag id + 0x100).
        flags = {FlagRow(0x11, 0x111, 0, 1, 1), FlagRow(0x12, 0x112, 1, 1, 1),
                 FlagRow(0x21, 0x121, 2, 1, 2), FlagRow(0x22, 0x122, 3, 1, 2),
                 FlagRow(0x23, 0x123, 4, 1, 2), FlagRow(0x1234, 0x1334, 5, 1, 3, 1)};
        for (uint32_t i = 0; i < 6; ++i) {
            missionEntries.push_back({0xA00u + i, nullptr});
            ArmyBattleMissionRecord mission{};
            mission.v1 = 0xA00u + i;
            missions.push_back(mission);
            points.push_back(LayoutPoint{0.0f, flags[i].id + 0x100u, 0, float(i), 0.0f, 3.0f, 0.25f});
        }
        GDSArmyMissionFlag& table = FlagTable();
        table.m_flags.Init(flags.data(), static_cast<uint32_t>(flags.size()));
        table.m_flags.SortOnce();
        for (uint32_t i = 0; i + 1 < flags.size(); ++i) {
            if (flags[i + 1].group == flags[i].group) flags[i].next = &flags[i + 1];
        }
        table.m_missions.Init(missionEntries.data(), static_cast<uint32_t>(missionEntries.size()));
        table.m_common1 = 60;  // refresh interval, minutes
        table.m_common2 = 60;  // cool-down, minutes
        table.m_largestGroup = 3;
        table.m_largestMissionCount = 1;
        table.MarkLoaded(nullptr, 0);
        auto& info = *data.Root().GetTable<GDSArmyBattleMissionInfo>(GameDataSlot::ArmyBattleMissionConfig);
        info.m_missions.Init(missions.data(), static_cast<uint32_t>(missions.size()));
        info.m_missions.SortOnce();
        info.MarkLoaded(nullptr, 0);
        GDSLayoutConfig& layouts = *data.Root().GetTable<GDSLayoutConfig>(GameDataSlot::LayoutConfig);
        layouts.m_points.Init(points.data(), static_cast<uint32_t>(points.size()));
        layouts.m_points.SortOnce();
        layouts.MarkLoaded(nullptr, 0);
        data.Data().playData.m_Permanent.m_play_time = kFlagPlayTime;
        data.Data().playData.StartPlayClock();
    }
    void TearDown() override {
        FlagTable().ClearLists();
        data.Root().GetTable<GDSArmyBattleMissionInfo>(GameDataSlot::ArmyBattleMissionConfig)->ClearLists();
        data.Root().GetTable<GDSLayoutConfig>(GameDataSlot::LayoutConfig)->ClearLists();
        world.GetMapObjects().Reset();
        SetScnGameWorld(nullptr);
    }
    GDSArmyMissionFlag& FlagTable() {
        return *data.Root().GetTable<GDSArmyMissionFlag>(GameDataSlot::ArmyMissionFlagConfig);
    }
    CGDDArmyMissionFlagStatus& Status() { return data.Data().armyMissionFlagStatus; }
    uint32_t PairsOf(std::initializer_list<uint32_t> ids) {
        uint32_t n = 0;
        for (const auto& pair : Status().m_Permanent.pop_flags) {
            if (std::find(ids.begin(), ids.end(), pair.flagId.value) != ids.end()) ++n;
        }
        return n;
    }

    PlayDataRootFixture data;
    CScnGameWorld world;
    MapObjectTables* tables = nullptr;
    std::vector<ArmyMissionFlagRecord> flags;
    std::vector<ArmyMissionRecord> missionEntries;
    std::vector<ArmyBattleMissionRecord> missions;
    std::vector<LayoutPoint> points;
};

TEST_F(ArmyMissionFlagsTest, ARefreshDrawsByGroupSizeAndTheFlagsStandAtTheirLayouts) {
    CMapObjectManager& objects = world.GetMapObjects();
    // Never drawn before: the first set-up that may refresh does.
    SetupArmyMissionFlags(objects, *tables, true, false);
    EXPECT_EQ(Status().m_Permanent.lotteryFlagTiming, kFlagPlayTime);
    EXPECT_EQ(PairsOf({0x11, 0x12}), 1u);
    EXPECT_EQ(PairsOf({0x21, 0x22, 0x23}), 2u);
    EXPECT_EQ(PairsOf({0x1234}), 1u);

    ArmyMissionFlagInfo* fixed = FindArmyMissionFlag(*tables, 0x1234);
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->missionId, 0xA05u);
    const MapObject* banner = objects.FindMapObjectByHandle(fixed->objectHandle);
    ASSERT_NE(banner, nullptr);
    EXPECT_STREQ(banner->name, "army_flag_    1234");
    EXPECT_EQ(banner->kind, 0x4000000u);
    EXPECT_EQ(banner->group, kPlacedObjectGroup);
    EXPECT_EQ(banner->attribute, 2);
    EXPECT_EQ(banner->loadState, kMapObjectLoadNone);  // the range update asks for the model
    EXPECT_EQ(banner->position.x, 5.0f);
    EXPECT_EQ(banner->rotation.y, 0.25f);
    EXPECT_EQ(banner->rotation.x, 0.0f);
    uint32_t standing = 0;
    for (const ArmyMissionFlagInfo& slot : tables->armyFlags.records) standing += slot.objectHandle != 0 ? 1 : 0;
    EXPECT_EQ(standing, 4u);

    // Not due yet: the same flags stay with the same objects.
    const uint32_t handle = fixed->objectHandle;
    SetupArmyMissionFlags(objects, *tables, true, false);
    EXPECT_EQ(FindArmyMissionFlag(*tables, 0x1234)->objectHandle, handle);
    EXPECT_EQ(PairsOf({0x11, 0x12, 0x21, 0x22, 0x23, 0x1234}), 4u);
    // A forced refresh draws again whatever the time; the counts by group hold.
    Status().m_Permanent.lotteryFlagTiming = kFlagPlayTime;
    SetupArmyMissionFlags(objects, *tables, false, true);
    EXPECT_EQ(PairsOf({0x11, 0x12}), 1u);
    EXPECT_EQ(PairsOf({0x21, 0x22, 0x23}), 2u);
}

TEST_F(ArmyMissionFlagsTest, AMissionRestsForTheWholeCoolDown) {
    CMapObjectManager& objects = world.GetMapObjects();
    Status().m_Permanent.lotteryFlagTiming = kFlagPlayTime;  // drawn just now: no refresh
    Status().AddArmyMissionPop({varo::hash32(0x21u), varo::hash32(0xA02u)});
    Status().AddArmyIntervalMission({varo::hash32(0xA02u), kFlagPlayTime - 59 * 60});
    SetupArmyMissionFlags(objects, *tables, true, false);
    EXPECT_EQ(FindArmyMissionFlag(*tables, 0x21), nullptr);
    EXPECT_NE(Status().FindArmyIntervalMission(0xA02u), nullptr);
    // The fixed flag follows its first open mission between refreshes.
    ASSERT_NE(FindArmyMissionFlag(*tables, 0x1234), nullptr);

    Status().FindArmyIntervalMission(0xA02u)->clearTiming = kFlagPlayTime - 60 * 60;
    SetupArmyMissionFlags(objects, *tables, true, false);
    EXPECT_EQ(Status().FindArmyIntervalMission(0xA02u), nullptr);
    ArmyMissionFlagInfo* slot = FindArmyMissionFlag(*tables, 0x21);
    ASSERT_NE(slot, nullptr);
    EXPECT_NE(objects.FindMapObjectByHandle(slot->objectHandle), nullptr);
}

// A flag whose mission entry names no mission stops the draw where it is, with a report: the
// groups drawn before it keep their flags, the later ones get none.
TEST_F(ArmyMissionFlagsTest, AnUnknownMissionStopsTheDrawAndIsReported) {
    missionEntries[2].nameHash = 0xBAD;  // group 2's first flag
    const uint32_t reports = varo::GetBadDataReportCount();
    ChooseArmyMissionFlags();
    EXPECT_EQ(varo::GetBadDataReportCount(), reports + 1);
    EXPECT_EQ(PairsOf({0x11, 0x12}), 1u);
    EXPECT_EQ(PairsOf({0x21, 0x22, 0x23, 0x1234}), 0u);
}

TEST_F(ArmyMissionFlagsTest, OnlyKnownFlagsWithKnownMissionsTakeASlot) {
    const struct {
        uint32_t flag;
        uint32_t mission;
        bool taken;
    } cases[] = {{0, 0xA00, false}, {0x99, 0xA00, false}, {0x11, 0, false}, {0x11, 0xBAD, false}, {0x11, 0xA00, true}};
    for (const auto& c : cases) {
        uint8_t placed = 0;
        ArmyMissionFlagInfo* slot = AddOrUpdateArmyMissionFlag(*tables, c.flag, c.mission, &placed);
        EXPECT_EQ(slot != nullptr, c.taken) << c.flag << " " << c.mission;
        EXPECT_EQ(placed, c.taken ? 1 : 0);
    }
    // The same flag again updates its slot.
    EXPECT_EQ(AddOrUpdateArmyMissionFlag(*tables, 0x11, 0xA01), FindArmyMissionFlag(*tables, 0x11));
    EXPECT_EQ(FindArmyMissionFlag(*tables, 0x11)->missionId, 0xA01u);
    EXPECT_EQ(FindArmyMissionFlag(*tables, 0), nullptr);
}

}  // namespace
}  // namespace vesk::test
