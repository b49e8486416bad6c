// The map's sound areas and sound regions against the map's event data: an area per sound object
// whose first holding variant names its cue, with its points from the group run of its id and
// its distances and angles from its cone; a region per sound range with its shapes, bounds and
// map sound record. Passes keep what is unchanged, drop what a condition now hides, make what it
// shows and stop at a full array; the region query answers the smaller of two that hold a point.
#include "game/map/map_effect_points.h"
#include "game/map/map_sound_regions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "game/data/maps/map_sound_config.h"
#include "game/world/map/map_config_set.h"
#include "game/world/objects/map_object_tables.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

const ConditionBuffer kNeverHolds{0xFF, 0, 0, {0}};

LayoutPoint NamedPoint(uint32_t id, float x, float y, float z, float yaw, float second) {
    return LayoutPoint{second, id, 0, x, y, z, yaw};
}

AreaShape Cylinder(uint32_t id, float x, float z, float radius, float halfHeight) {
    AreaShape shape{NamedPoint(id, x, 0.0f, z, 0.0f, 0.0f), radius, halfHeight, 0.0f};
    shape.kind = AreaShape::kCylinder;
    return shape;
}

AreaShape Box(uint32_t id, float x, float z, float halfWidth, float halfHeight, float halfDepth) {
    AreaShape shape{NamedPoint(id, x, 0.0f, z, 0.0f, 0.0f), halfWidth, halfHeight, halfDepth};
    shape.kind = AreaShape::kBox;
    return shape;
}

class MapSoundAreasTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Area 0x10: points 0x101 (a point), 0x102 (a shape), 0x103 (nowhere); two variants.
        // Area 0x20: no group run, no cone. Area 0x30: every variant fails.
        m_points = {NamedPoint(0x101, 1.0f, 2.0f, 3.0f, 0.5f, 0.25f)};
        m_areaShapes = {Cylinder(0x102, 4.0f, 6.0f, 1.0f, 1.0f)};
        m_areaNames = {{0x101}, {0x102}, {0x103}};
        m_areaRuns = {{0x10, 0, 3}};
        m_cones = {{0x10, 2.0f, 8.0f, 0.5f, 1.0f}};
        m_variants10 = {{0xC1, nullptr}, {0xC2, nullptr}};
        m_variants20 = {{0xC3, nullptr}};
        m_variants30 = {{0xC4, &kNeverHolds}};
        m_objects = {{0x10, 2, m_variants10.data()}, {0x20, 1, m_variants20.data()}, {0x30, 1, m_variants30.data()}};
        InstallAreas();

        // Region 0x40: a big box; 0x50: a small cylinder inside it; 0x60: three shape names of
        // which the middle one is missing; 0x70: a run of no shapes; 0x80: no run at all.
        m_regionShapes = {Box(0x401, 0.0f, 0.0f, 10.0f, 2.0f, 10.0f), Cylinder(0x501, 2.0f, 2.0f, 1.0f, 2.0f),
                          Cylinder(0x601, 30.0f, 0.0f, 1.0f, 1.0f), Cylinder(0x603, 36.0f, 6.0f, 1.0f, 1.0f)};
        m_regionNames = {{0x401}, {0x501}, {0x601}, {0x602}, {0x603}};
        m_regionRuns = {{0x40, 0, 1}, {0x50, 1, 1}, {0x60, 2, 3}, {0x70, 5, 0}};
        m_ranges = {{0x40, 0x900, nullptr}, {0x50, 0, nullptr}, {0x60, 0x999, nullptr}, {0x70, 0, nullptr},
                    {0x80, 0, nullptr}};
        InstallRegions();
        m_music = {{0x900, 0, nullptr}};
        GDSMapSoundConfig& sounds = *m_data.Root().GetTable<GDSMapSoundConfig>(GameDataSlot::MapSoundConfig);
        sounds.m_sounds[GDSMapSoundConfig::kMapBgm].Init(m_music.data(), 1);
        sounds.MarkLoaded(nullptr, 0);
    }
    void TearDown() override {
        m_source->soundObj.ClearLists();
        m_source->soundObjLayout.ClearLists();
        m_source->envSoundRange.ClearLists();
        m_source->envSoundRangeLayout.ClearLists();
        m_data.Root().GetTable<GDSMapSoundConfig>(GameDataSlot::MapSoundConfig)->ClearLists();
    }
    void InstallAreas() {
        m_source->soundObj.m_objects.Init(m_objects.data(), static_cast<uint32_t>(m_objects.size()));
        m_source->soundObj.MarkLoaded(nullptr, 0);
        GDSLayoutConfig& layout = m_source->soundObjLayout;
        layout.m_points.Init(m_points.data(), static_cast<uint32_t>(m_points.size()));
        layout.m_shapes.Init(m_areaShapes.data(), static_cast<uint32_t>(m_areaShapes.size()));
        layout.m_groupPoints.Init(m_areaNames.data(), static_cast<uint32_t>(m_areaNames.size()));
        layout.m_groupInfos.Init(m_areaRuns.data(), static_cast<uint32_t>(m_areaRuns.size()));
        layout.m_cones.Init(m_cones.data(), static_cast<uint32_t>(m_cones.size()));
        layout.MarkLoaded(nullptr, 0);
    }
    void InstallRegions() {
        m_source->envSoundRange.m_ranges.Init(m_ranges.data(), static_cast<uint32_t>(m_ranges.size()));
        m_source->envSoundRange.MarkLoaded(nullptr, 0);
        GDSLayoutConfig& layout = m_source->envSoundRangeLayout;
        layout.m_shapes.Init(m_regionShapes.data(), static_cast<uint32_t>(m_regionShapes.size()));
        layout.m_groupPoints.Init(m_regionNames.data(), static_cast<uint32_t>(m_regionNames.size()));
        layout.m_groupInfos.Init(m_regionRuns.data(), static_cast<uint32_t>(m_regionRuns.size()));
        layout.MarkLoaded(nullptr, 0);
    }
    const SoundAreaInfo* Area(uint32_t id) const {
        for (const SoundAreaInfo& area : tables->soundAreas.records) {
            if (area.id == id) return &area;
        }
        return nullptr;
    }
    const SoundRegionInfo* Region(uint32_t id) const {
        for (const SoundRegionInfo& region : tables->soundRegions.records) {
            if (region.id == id) return &region;
        }
        return nullptr;
    }

    test::PlayDataRootFixture m_data;
    std::unique_ptr<MapConfigSet> m_source = std::make_unique<MapConfigSet>();
    std::vector<LayoutPoint> m_points;
    std::vector<AreaShape> m_areaShapes;
    std::vector<LayoutGroupPoint> m_areaNames;
    std::vector<LayoutGroupInfo> m_areaRuns;
    std::vector<LayoutCone> m_cones;
    std::vector<SoundObjEntry> m_variants10, m_variants20, m_variants30;
    std::vector<SoundObjRecord> m_objects;
    std::vector<AreaShape> m_regionShapes;
    std::vector<LayoutGroupPoint> m_regionNames;
    std::vector<LayoutGroupInfo> m_regionRuns;
    std::vector<EnvSoundRangeRecord> m_ranges;
    std::vector<MapSoundRecord> m_music;
    std::unique_ptr<MapObjectTables> tables = std::make_unique<MapObjectTables>();
};

TEST_F(MapSoundAreasTest, AnAreaTakesItsFirstHoldingVariantsCueItsRunsPointsAndItsCone) {
    SyncSoundAreasFrom(*tables, *m_source);
    const SoundAreaInfo* area = Area(0x10);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->cueId, 0xC1u);
    ASSERT_EQ(area->pointCount, 3u);
    EXPECT_FLOAT_EQ(area->points[0].position.z, 3.0f);
    EXPECT_FLOAT_EQ(area->points[0].angleB, 0.5f);  // the yaw
    EXPECT_FLOAT_EQ(area->points[0].angleA, 0.25f);  // the second angle
    EXPECT_FLOAT_EQ(area->points[1].position.x, 4.0f);  // found among the shapes
    EXPECT_FLOAT_EQ(area->points[2].position.x, 0.0f);  // a name the layout lacks
    EXPECT_FLOAT_EQ(area->reachSq, -1.0f);
    EXPECT_FLOAT_EQ(area->minDistance, 2.0f);
    EXPECT_FLOAT_EQ(area->maxDistance, 8.0f);
    EXPECT_FLOAT_EQ(area->innerAngle, 0.5f);
    EXPECT_FLOAT_EQ(area->outerAngle, 1.0f);
    // Without a run: one zero point; without a cone nothing is given.
    const SoundAreaInfo* bare = Area(0x20);
    ASSERT_NE(bare, nullptr);
    ASSERT_EQ(bare->pointCount, 1u);
    EXPECT_FLOAT_EQ(bare->points[0].position.z, 0.0f);
    EXPECT_FLOAT_EQ(bare->maxDistance, SoundAreaInfo::kNotGiven);
    EXPECT_EQ(Area(0x30), nullptr);  // no variant holds
    EXPECT_EQ(tables->soundAreas.count, 2u);
}

TEST_F(MapSoundAreasTest, ConditionsDropAndMakeAreasAndAnUnchangedOneKeepsItsPoints) {
    SyncSoundAreasFrom(*tables, *m_source);
    const SoundAreaPoint* points = Area(0x10)->points;
    SyncSoundAreasFrom(*tables, *m_source);
    EXPECT_EQ(Area(0x10)->points, points);

    // The first variant failing: the area plays the second's cue from a new start.
    tables->soundAreas.records[0].playHandle = 7;
    m_variants10[0].condition = &kNeverHolds;
    SyncSoundAreasFrom(*tables, *m_source);
    ASSERT_NE(Area(0x10), nullptr);
    EXPECT_EQ(Area(0x10)->cueId, 0xC2u);
    EXPECT_EQ(Area(0x10)->playHandle, 0u);
    // Every variant failing drops it; a variant holding again makes it.
    m_variants20[0].condition = &kNeverHolds;
    m_variants30[0].condition = nullptr;
    SyncSoundAreasFrom(*tables, *m_source);
    EXPECT_EQ(Area(0x20), nullptr);
    ASSERT_NE(Area(0x30), nullptr);
    EXPECT_EQ(Area(0x30)->cueId, 0xC4u);
    // A record that went drops its area.
    m_objects.resize(1);
    InstallAreas();
    SyncSoundAreasFrom(*tables, *m_source);
    EXPECT_EQ(Area(0x30), nullptr);
    EXPECT_NE(Area(0x10), nullptr);
}

TEST_F(MapSoundAreasTest, AFullArrayEndsTheAreaPass) {
    // Every slot holds the unchanged area 0x20 but one: the first new record takes it, the next
    // finds none.
    for (SoundAreaInfo& area : tables->soundAreas.records) {
        area.id = 0x20;
        area.cueId = 0xC3;
    }
    tables->soundAreas.records[5] = SoundAreaInfo{};
    m_objects.push_back({0x31, 1, m_variants20.data()});
    InstallAreas();
    SyncSoundAreasFrom(*tables, *m_source);
    EXPECT_EQ(tables->soundAreas.records[5].id, 0x10u);
    EXPECT_EQ(Area(0x31), nullptr);
    EXPECT_EQ(tables->soundAreas.records[6].id, 0x20u);
    EXPECT_EQ(tables->soundAreas.count, SoundAreaTable::kCapacity);
}

TEST_F(MapSoundAreasTest, RegionsTakeTheirShapesBoundsAndMapSoundRecord) {
    SyncSoundRegionsFrom(*tables, *m_source);
    const SoundRegionInfo* big = Region(0x40);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->sound, &m_music[0]);
    EXPECT_FLOAT_EQ(big->size, 2.0f * 10.0f * 10.0f);
    const float bigReach = std::sqrt(200.0f) + 5.0f;
    EXPECT_NEAR(big->reachSq, bigReach * bigReach, 1e-3f);
    EXPECT_EQ(Region(0x50)->sound, nullptr);  // map sound id 0
    EXPECT_NEAR(Region(0x50)->size, 2.0f * 3.14159265f, 1e-5f);

    // The missing middle shape adds nothing but counts in the divisor: two thirds of the sum.
    const SoundRegionInfo* gap = Region(0x60);
    ASSERT_NE(gap, nullptr);
    EXPECT_EQ(gap->sound, nullptr);  // no such map sound record
    ASSERT_EQ(gap->shapeCount, 3u);
    EXPECT_EQ(gap->shapes[1], nullptr);
    EXPECT_FLOAT_EQ(gap->centre.x, (30.0f + 36.0f) / 3.0f);
    EXPECT_FLOAT_EQ(gap->centre.z, 6.0f / 3.0f);
    // A run of no shapes: reach -1, squared 1, centre at the origin; it holds no point.
    const SoundRegionInfo* empty = Region(0x70);
    ASSERT_NE(empty, nullptr);
    EXPECT_FLOAT_EQ(empty->reachSq, 1.0f);
    EXPECT_FALSE(std::isnan(empty->centre.x));
    ASSERT_NE(Region(0x80), nullptr);  // no run: a region with no shapes at all
    EXPECT_EQ(Region(0x80)->shapeCount, 0u);

    // The smaller of two nested regions wins; the larger holds alone where the smaller does not.
    EXPECT_EQ(FindMapSoundAreaAt(*tables, varo::TVector3(2.0f, 0.0f, 2.5f)), Region(0x50));
    EXPECT_EQ(FindMapSoundAreaAt(*tables, varo::TVector3(-5.0f, 0.0f, -5.0f)), big);
    EXPECT_EQ(FindMapSoundAreaAt(*tables, varo::TVector3(-5.0f, 5.0f, -5.0f)), nullptr);  // above the box
    EXPECT_EQ(FindMapSoundAreaAt(*tables, varo::TVector3(36.0f, 0.0f, 6.5f)), gap);
    EXPECT_EQ(FindMapSoundAreaAt(*tables, varo::TVector3(0.0f, 0.0f, 0.0f)), big);  // not the shapeless ones
    // Inside the reach of a region but in none of its shapes: none.
    EXPECT_EQ(FindMapSoundAreaAt(*tables, varo::TVector3(33.0f, 0.0f, 3.0f)), nullptr);
}

TEST_F(MapSoundAreasTest, RegionConditionsDropAndMakeRegionsAndAFullArrayStopsThePass) {
    SyncSoundRegionsFrom(*tables, *m_source);
    const AreaShape** shapes = Region(0x40)->shapes;
    m_ranges[1].condition = &kNeverHolds;
    SyncSoundRegionsFrom(*tables, *m_source);
    EXPECT_EQ(Region(0x50), nullptr);
    EXPECT_EQ(Region(0x40)->shapes, shapes);  // unchanged: kept as it was
    EXPECT_EQ(FindMapSoundAreaAt(*tables, varo::TVector3(2.0f, 0.0f, 2.5f)), Region(0x40));
    m_ranges[1].condition = nullptr;
    SyncSoundRegionsFrom(*tables, *m_source);
    EXPECT_NE(Region(0x50), nullptr);

    auto full = std::make_unique<MapObjectTables>();
    for (uint32_t i = 0; i < SoundRegionTable::kCapacity; ++i) full->soundRegions.records[i].id = 0x40;
    full->soundRegions.records[3].id = 0;
    std::swap(tables, full);
    SyncSoundRegionsFrom(*tables, *m_source);
    EXPECT_EQ(tables->soundRegions.records[3].id, 0x50u);
    EXPECT_EQ(Region(0x60), nullptr);
}

}  // namespace
}  // namespace vesk
