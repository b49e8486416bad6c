// Map tables: containment of boxes and cylinders on their boundaries, turned boxes, layout
// lookups with the shape fallback, folder and name copies bounded by capacity, caption choice
// and labyrinth object counts.
#include "game/data/map_config.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/data/flag_queries.h"

namespace vesk {
namespace {

const uint8_t kNeverBytes[] = {0xFF, 0, 0, 0};
const ConditionBuffer* Never() {
    return reinterpret_cast<const ConditionBuffer*>(kNeverBytes);
}

AreaShape Shape(uint8_t kind, float a, float b, float c, float yaw = 0.0f) {
    AreaShape shape{};
    shape.kind = kind;
    shape.a = a;
    shape.b = b;
    shape.c = c;
    shape.yaw = yaw;
    return shape;
}

TEST(AreaShapeTest, BoundariesOfBoxesAndCylinders) {
    const varo::TVector3 origin(0.0f, 0.0f, 0.0f);
    struct Case {
        AreaShape shape;
        varo::TVector3 point;
        float margin;
        bool inside;
    } cases[] = {
        {Shape(2, 2.0f, 1.0f, 3.0f), {2.0f, 0.0f, 0.0f}, 0.0f, true},  // on the face
        {Shape(2, 2.0f, 1.0f, 3.0f), {2.5f, 0.0f, 0.0f}, 0.5f, true},  // on the widened face
        {Shape(2, 2.0f, 1.0f, 3.0f), {2.1f, 0.0f, 0.0f}, 0.0f, false},
        {Shape(2, 2.0f, 1.0f, 3.0f), {0.0f, 1.5f, 0.0f}, 0.0f, false},  // above
        {Shape(2, 2.0f, 1.0f, 3.0f), {0.0f, 0.0f, 2.9f}, 0.0f, true},
        {Shape(1, 2.0f, 1.0f, 0.0f), {2.0f, 0.0f, 0.0f}, 0.0f, false},  // on the wall
        {Shape(1, 2.0f, 1.0f, 0.0f), {1.9f, 0.0f, 0.0f}, 0.0f, true},
        {Shape(1, 2.0f, 1.0f, 0.0f), {0.0f, 1.0f, 0.0f}, 0.0f, false},  // at the height limit
        {Shape(1, 2.0f, 0.0f, 0.0f), {0.0f, 500.0f, 0.0f}, 0.0f, true},  // unbounded height
        {Shape(3, 2.0f, 1.0f, 3.0f), {0.0f, 0.0f, 0.0f}, 0.0f, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AreaShape::Contains(c.shape, origin, c.shape.yaw, c.point, c.margin), c.inside)
            << int(c.shape.kind) << " " << c.point.x << "," << c.point.y << "," << c.point.z;
    }
    // A box turned a quarter: its long side (c) lies along x.
    AreaShape turned = Shape(2, 1.0f, 1.0f, 3.0f, 1.5707964f);
    turned.x = 10.0f;
    EXPECT_TRUE(AreaShape::ContainsPoint(turned, varo::TVector3(12.5f, 0.0f, 0.0f), 0.0f));
    EXPECT_FALSE(AreaShape::ContainsPoint(turned, varo::TVector3(10.0f, 0.0f, 2.5f), 0.0f));
}

TEST(LayoutConfigTest, GroupsFirstThenShapes) {
    LayoutBaseRecord bases[1] = {{5}};
    AreaShape shapes[1] = {Shape(1, 1.0f, 0.0f, 0.0f)};
    shapes[0].id = 6;
    GDSLayoutConfig table;
    GDSLayoutConfig::Lists lists;
    lists.bases.Init(bases, 1);
    lists.shapes.Init(shapes, 1);
    table.AdoptLoadedLists(lists);
    ASSERT_TRUE(table.IsLoaded());
    uint8_t flag = 0;
    const AreaShape* shape = nullptr;
    EXPECT_EQ(table.FindLayoutOrFlag(5, &flag, &shape), &bases[0]);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(table.FindLayoutOrFlag(6, &flag, &shape), nullptr);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(shape, &shapes[0]);
    EXPECT_EQ(table.FindLayoutOrFlag(0, nullptr, &shape), nullptr);
    EXPECT_EQ(shape, nullptr);
    table.Release();
    EXPECT_EQ(table.FindShape(6), nullptr);
}

TEST(MapConfigTest, FolderAndNameCopiesStayInTheirBuffers) {
    char out[8];
    struct Folder {
        const char* path;
        uint32_t capacity;
        bool ok;
        const char* text;
    } folders[] = {{"data/map/m01/", 8, true, "m01"}, {"data\\map\\m02\\\\", 8, true, "m02"}, {"m03", 8, true, "m03"},
                   {"//", 8, false, ""}, {"", 8, false, ""}, {"a/longname", 8, false, ""}, {"a/seven77", 8, true, "seven77"}};
    for (const Folder& f : folders) {
        const MapDataRecord record{1, f.path, nullptr, nullptr};
        EXPECT_EQ(GDSMapConfig::GetMapFolderName(&record, out, f.capacity), f.ok) << f.path;
        EXPECT_STREQ(out, f.text) << f.path;
    }
    MapDataRecord record{1, nullptr, "map", "_suffix"};
    ASSERT_TRUE(GDSMapConfig::BuildMapName(&record, out, sizeof(out)));
    EXPECT_STREQ(out, "map_suf");
    record.name = "mapname";
    EXPECT_FALSE(GDSMapConfig::BuildMapName(&record, out, 7));
    EXPECT_FALSE(GDSMapConfig::BuildMapName(&record, out, 0));
    record.suffix = nullptr;
    ASSERT_TRUE(GDSMapConfig::BuildMapName(&record, out, sizeof(out)));
    EXPECT_STREQ(out, "mapname");
}

TEST(MapCaptionTest, FirstEntryFittingTheSelectorAndCondition) {
    MapCaptionRecord captions[1] = {{3, 0, 4}};
    MapCaptionEntry entries[4] = {{0, 1, 7, Never(), 10}, {0, 1, 7, nullptr, 11}, {0, 0, 0, nullptr, 12},
                                  {0, 1, 8, nullptr, 13}};
    TRecordList<MapCaptionRecord> stagedCaptions;
    stagedCaptions.Init(captions, 1);
    TRecordList<MapCaptionEntry> stagedEntries;
    stagedEntries.Init(entries, 4);
    GDSMapCaptionConfig table;
    table.AdoptLoadedLists(stagedCaptions, stagedEntries, nullptr);
    table.MarkLoaded(&ReleaseListOwningTable, 0);
    EXPECT_EQ(table.FindCaption(3, 7)->textId, 11u);
    EXPECT_EQ(table.FindCaption(3, 8)->textId, 13u);
    EXPECT_EQ(table.FindCaption(3, 0)->textId, 12u);
    EXPECT_EQ(table.FindCaption(3, 9), nullptr);
    EXPECT_EQ(table.FindCaption(0, 7), nullptr);
    table.Release();
}

TEST(PlacementNumTest, KindsAndClampedRows) {
    ObjectNumGroup groups[1] = {{4, 1, 5}};  // runs past the rows
    ObjectNumRow rows[3] = {{0, {1, 1}}, {10, {2, 2}}, {20, {3, 3}}};
    GDSRandomDungeonPlacementNumConfig table;
    table.m_groups[8].Init(groups, 1);
    table.m_rows[8].Init(rows, 3);
    table.MarkLoaded(&ReleaseMemoryTable, 0);
    EXPECT_EQ(table.FindObjectNumRow(4, 8, 5), &rows[1]);  // clamped below the first threshold
    EXPECT_EQ(table.FindObjectNumRow(4, 8, 25), &rows[2]);
    EXPECT_EQ(table.FindObjectNumRow(4, 9, 25), nullptr);
    EXPECT_EQ(table.FindObjectNumRow(0, 8, 25), nullptr);
    EXPECT_EQ(table.FindObjectNumGroup(4, 100), nullptr);
    table.Release();
}

}  // namespace
}  // namespace vesk
