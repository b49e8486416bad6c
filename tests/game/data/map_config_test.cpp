// The map file: map records found through the index block that the list end sorts by map id (the
// records stay in file order), an area that cannot place the index block, block memory
// definitions with their nested size lists, and the loading-picture table. The map tables:
// containment of boxes and cylinders on their boundaries, turned boxes, layout lookups with the
// shape fallback, folder and name copies bounded by capacity, and labyrinth object counts.
#include "game/data/maps/map_config.h"
#include "game/data/maps/map_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/foundation/memory/allocator_frame.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/memory/managed_heap.h"
#include "game/save/flags/flag_queries.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

using ManagedHeap = varo::TAllocator<varo::CManagedHeapMemoryBase, varo::CNoLock, varo::CMemNoDebug, 1>;
using varo::operator""_h;
constexpr uint8_t kMapArea = 12;

void AddMap(cfgw::Writer& w, int32_t id, const char* code, float direction = 0.0f,
            std::vector<float> pictures = {}) {
    auto& e = w.Entry("MAP_DATA_INFO").Int(id).Str(code).Str("map/base/").Str("obj.objbin").Int(258).Int(5).Int(0);
    for (float v : {1.0f, 2.0f, 3.0f, direction, 0.1f, 100.0f, 60.0f, 0.0f, 1.0f, 2.0f, 3.0f, 4.0f}) e.Float(v);
    for (float v : pictures) e.Float(v);
}

cfgw::Writer MapFile() {
    cfgw::Writer w;
    w.Entry("MAP_DATA_INFO_LIST_BEG").Int(3).Int(1);
    AddMap(w, 30, "c30", 90.0f, {2.0f, 8.0f, 16.0f, -32.0f});
    AddMap(w, 10, "a10", 0.0f, {0.0f, -1.0f});  // scales of 0 or below count as 1
    AddMap(w, 20, "b20");
    w.Entry("MAP_DATA_INFO_LIST_END");
    w.Entry("MAP_BLOCK_MEM_DEF_INFO_DATA_LIST_BEG").Int(1);  // no block yet: refused
    w.Entry("MAP_BLOCK_MEM_DEF_INFO_LIST_BEG").Int(2);
    w.Entry("MAP_BLOCK_MEM_DEF_INFO").Int(5);
    w.Entry("MAP_BLOCK_MEM_DEF_INFO_DATA_LIST_BEG").Int(2);
    w.Entry("MAP_BLOCK_MEM_DEF_INFO_DATA").Int(9).Int(3).Int(512);
    w.Entry("MAP_BLOCK_MEM_DEF_INFO_DATA").Int(7).Int(1).Int(1);
    w.Entry("MAP_BLOCK_MEM_DEF_INFO_DATA").Int(8).Int(1).Int(1);  // past the nested count
    w.Entry("MAP_BLOCK_MEM_DEF_INFO_DATA_LIST_END");
    w.Entry("MAP_BLOCK_MEM_DEF_INFO").Int(258);
    w.Entry("MAP_BLOCK_MEM_DEF_INFO_LIST_END");
    return w;
}

template <class Alloc>
class MapConfigTest : public ::testing::Test {
protected:
    bool Load(const cfgw::Writer& w) {
        image = w.Build();
        return GDSMapConfig::GetLoadCallback()(kMapArea, &table, image.data(),
                                               static_cast<uint32_t>(image.size()));
    }
    Alloc alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kMapArea}};
    std::vector<uint8_t> image;
    GDSMapConfig table;
};

using GroupedMapConfig = MapConfigTest<ManagedHeap>;
using HeapMapConfig = MapConfigTest<varo::test::TestAllocator>;

TEST_F(GroupedMapConfig, MapsThroughTheIndexAndBlockDefinitions) {
    ASSERT_TRUE(Load(MapFile()));
    EXPECT_EQ(table.m_maps.m_pRecords[0].mapId, 30u);  // file order kept
    EXPECT_FALSE(table.m_maps.IsSorted());
    ASSERT_NE(table.m_maps.GetIndex(), nullptr);
    EXPECT_EQ(table.m_maps.GetIndex()[0], 1);
    EXPECT_EQ(table.m_maps.GetIndex()[1], 2);
    EXPECT_EQ(table.m_maps.GetIndex()[2], 0);
    const MAP_DATA_INFO* map = table.FindMap(20);
    ASSERT_EQ(map, &table.m_maps.m_pRecords[2]);
    EXPECT_STREQ(map->code, "b20");
    EXPECT_STREQ(map->objectFile, "obj.objbin");
    EXPECT_EQ(map->kind, 2);  // 258 keeps its low 8 bits
    EXPECT_FLOAT_EQ(map->initialPosition[2], 3.0f);
    EXPECT_FLOAT_EQ(map->camera[2], 60.0f);
    EXPECT_FLOAT_EQ(table.FindMap(30)->initialDirection, 90.0f * 0.017453292f);
    // The pictures' values; a record that ends before them keeps scale 1 at origin 0.
    struct Pictures { uint32_t id; float minimap, map, x, z; };
    for (const Pictures& c : {Pictures{30, 2.0f, 8.0f, 16.0f, -32.0f}, Pictures{10, 1.0f, 1.0f, 0.0f, 0.0f},
                              Pictures{20, 1.0f, 1.0f, 0.0f, 0.0f}}) {
        const MAP_DATA_INFO* m = table.FindMap(c.id);
        ASSERT_NE(m, nullptr);
        EXPECT_FLOAT_EQ(m->minimapScale, c.minimap) << c.id;
        EXPECT_FLOAT_EQ(m->mapScale, c.map) << c.id;
        EXPECT_FLOAT_EQ(m->originX, c.x) << c.id;
        EXPECT_FLOAT_EQ(m->originZ, c.z) << c.id;
    }
    EXPECT_EQ(table.FindMap(15), nullptr);
    EXPECT_EQ(table.FindMap(0), nullptr);

    const MAP_BLOCK_MEM_DEF_INFO* block = table.FindBlockMemDef(5);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->sizeCount, 2);
    EXPECT_EQ(GDSMapConfig::FindBlockMemSize(block, 9)->byteSize, 3670016u);
    EXPECT_EQ(GDSMapConfig::FindBlockMemSize(block, 7)->byteSize, 1049600u);
    EXPECT_EQ(block->sizes[0].id, 7u);  // sorted by id at its list end
    EXPECT_EQ(GDSMapConfig::FindBlockMemSize(block, 8), nullptr);
    EXPECT_NE(table.FindBlockMemDef(2), nullptr);
    EXPECT_TRUE(table.m_blocks.IsSorted());
    table.Release();
    EXPECT_EQ(alloc.GetBlockCount(), 0u);
    EXPECT_EQ(table.FindMap(20), nullptr);
}

// A file cut short after a block definition's nested size list: the failed load gives back the
// lists, the string copy and the size list under the block record.
TEST_F(HeapMapConfig, AFailedLoadGivesBackTheNestedSizeLists) {
    cfgw::Writer w;
    w.Entry("MAP_DATA_INFO_LIST_BEG").Int(1).Int(1);
    AddMap(w, 10, "a10");
    w.Entry("MAP_DATA_INFO_LIST_END");
    w.Entry("MAP_BLOCK_MEM_DEF_INFO_LIST_BEG").Int(2);
    w.Entry("MAP_BLOCK_MEM_DEF_INFO").Int(5);
    w.Entry("MAP_BLOCK_MEM_DEF_INFO_DATA_LIST_BEG").Int(2);
    w.Entry("MAP_BLOCK_MEM_DEF_INFO_DATA").Int(9).Int(3).Int(512);
    w.Entry("MAP_BLOCK_MEM_DEF_INFO_DATA").Int(7).Int(1).Int(1);
    w.Entry("MAP_BLOCK_MEM_DEF_INFO_DATA_LIST_END");
    w.Entry("MAP_BLOCK_MEM_DEF_INFO").Int(6);
    std::vector<uint8_t> cut = w.Build();
    cut.resize(cut.size() - 8);  // the walk fails after the size list was taken
    EXPECT_FALSE(GDSMapConfig::GetLoadCallback()(kMapArea, &table, cut.data(), static_cast<uint32_t>(cut.size())));
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
    EXPECT_FALSE(table.IsLoaded());
    EXPECT_EQ(table.FindBlockMemDef(5), nullptr);
    EXPECT_EQ(table.m_blocks.GetCount(), 0u);
    // The table takes a good file afterwards.
    ASSERT_TRUE(Load(MapFile()));
    EXPECT_NE(table.FindBlockMemDef(5), nullptr);
    table.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

// An area that cannot place the index block behind the records: the maps are read, but every
// lookup answers null, and the list end writes nothing.
TEST_F(HeapMapConfig, NoIndexBlockMeansNoMap) {
    ASSERT_TRUE(Load(MapFile()));
    EXPECT_EQ(table.m_maps.GetCount(), 3u);
    EXPECT_EQ(table.m_maps.GetIndex(), nullptr);
    EXPECT_EQ(table.FindMap(20), nullptr);
    table.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

TEST_F(GroupedMapConfig, LoadingPicturesKeepFileOrder) {
    cfgw::Writer w;
    w.Entry("MJ_LOADING_PICT_DATA").Int(1).Str("early");  // before the list: dropped
    w.Entry("MJ_LOADING_PICT_DATA_LIST_BEG").Int(2);
    w.Entry("MJ_LOADING_PICT_DATA").Int(7).Str("seven");
    w.Entry("MJ_LOADING_PICT_DATA").Int(3).Int(4);
    w.Entry("MJ_LOADING_PICT_DATA").Int(9).Str("past the count");
    GDSMapJumpLoadingPictConfig pictures;
    const std::vector<uint8_t> bytes = w.Build();
    ASSERT_TRUE(GDSMapJumpLoadingPictConfig::GetLoadCallback()(
        kMapArea, &pictures, const_cast<uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size())));
    ASSERT_TRUE(pictures.IsLoaded());
    EXPECT_FALSE(pictures.m_pictures.IsSorted());
    EXPECT_STREQ(pictures.FindPicture(7)->name, "seven");
    EXPECT_EQ(pictures.FindPicture(3), &pictures.m_pictures.m_pRecords[1]);
    EXPECT_EQ(pictures.FindPicture(3)->name, nullptr);
    EXPECT_EQ(pictures.FindPicture(9), nullptr);
    pictures.Release();
    EXPECT_FALSE(pictures.IsLoaded());
    EXPECT_EQ(alloc.GetBlockCount(), 0u);
}

// Map pre-load infos: 16-bit counts (65536 refused), paths kept with their info through the sort,
// paths past the array or before any info refused, everything given back at release.
TEST_F(GroupedMapConfig, PreLoadInfosKeepTheirPathsThroughTheSort) {
    cfgw::Writer w;
    w.Entry("MAP_PRE_LOAD_INFO_PATH_LIST_BEG").Int(1);  // no info yet: refused
    w.Entry("MAP_PRE_LOAD_INFO_LIST_BEG").Int(65536);  // low 16 bits 0: refused
    w.Entry("MAP_PRE_LOAD_INFO_LIST_BEG").Int(2);
    w.Entry("MAP_PRE_LOAD_INFO").Str("m20");
    w.Entry("MAP_PRE_LOAD_INFO_PATH_LIST_BEG").Int(2);
    w.Entry("MAP_PRE_LOAD_INFO_PATH").Str("map/m20/a.bin");
    w.Entry("MAP_PRE_LOAD_INFO_PATH").Str("map/m20/b.bin");
    w.Entry("MAP_PRE_LOAD_INFO_PATH").Str("map/m20/c.bin");  // past the array: refused
    w.Entry("MAP_PRE_LOAD_INFO").Int(3);
    w.Entry("MAP_PRE_LOAD_INFO_PATH_LIST_BEG").Int(0);  // refused
    w.Entry("MAP_PRE_LOAD_INFO_LIST_END");
    w.Entry("MAP_PRE_LOAD_INFO_PATH_LIST_BEG").Int(1);  // after the sort: no info remembered
    GDSMapPreLoadConfig preload;
    const std::vector<uint8_t> bytes = w.Build();
    ASSERT_TRUE(GDSMapPreLoadConfig::GetLoadCallback()(kMapArea, &preload, const_cast<uint8_t*>(bytes.data()),
                                                       static_cast<uint32_t>(bytes.size())));
    ASSERT_EQ(preload.m_preloads.GetCount(), 2u);
    EXPECT_TRUE(preload.m_preloads.IsSorted());
    EXPECT_EQ(preload.m_preloads.m_pRecords[0].id, 3u);
    EXPECT_EQ(preload.FindPreLoad(3)->paths, nullptr);
    const MapPreLoadRecord* info = preload.FindPreLoad("m20"_h);
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->pathCount, 2);
    EXPECT_STREQ(info->paths[0], "map/m20/a.bin");
    EXPECT_STREQ(info->paths[1], "map/m20/b.bin");
    preload.Release();
    EXPECT_EQ(preload.FindPreLoad("m20"_h), nullptr);
    EXPECT_EQ(alloc.GetBlockCount(), 0u);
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

class LayoutFileTest : public ::testing::Test {
protected:
    bool Load(const cfgw::Writer& w, const cfgw::Knobs& knobs = {}) {
        image = w.Build(knobs);
        return GDSLayoutConfig::GetLoadCallback()(kMapArea, &table, image.data(),
                                                  static_cast<uint32_t>(image.size()));
    }
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kMapArea}};
    std::vector<uint8_t> image;
    GDSLayoutConfig table;
};

// Seven entries, two placements, the second a shape: two point records (the second unfilled)
// and a shape capacity of 7 - 4 - 2 = 1.
TEST_F(LayoutFileTest, ShapeCapacityComesFromTheEntryCount) {
    cfgw::Writer w;
    w.Entry("LAYOUT_BASE_LIST_BEG").Int(2);
    w.Entry("LAYOUT_BASE").Str("a");
    w.Entry("LAYOUT_BASE_POINT").Float(1).Float(2).Float(3).Float(90);
    w.Entry("LAYOUT_BASE").Str("b");
    w.Entry("LAYOUT_BASE_SHAPE").Int(0x102).Float(4).Float(5).Float(6);
    w.Entry("LAYOUT_BASE_POINT").Float(7).Float(8).Float(9).Float(0).Float(180);
    w.Entry("LAYOUT_BASE_LIST_END");
    ASSERT_TRUE(Load(w));
    ASSERT_EQ(table.m_points.GetCount(), 2u);
    ASSERT_EQ(table.m_shapes.GetCount(), 1u);
    EXPECT_TRUE(table.m_points.IsSorted());
    EXPECT_EQ(table.m_points.m_pRecords[0].id, 0u);  // the unfilled record sorts first
    const LayoutPoint* a = table.FindLayoutRecord("a"_h);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->kind, 0);
    EXPECT_FLOAT_EQ(a->z, 3.0f);
    EXPECT_EQ(a->yaw, 90.0f * 0.017453292f);
    EXPECT_EQ(a->secondAngle, 0.0f);
    EXPECT_EQ(table.FindLayoutRecord(0), nullptr);  // hash 0 is never found

    uint8_t flag = 0;
    EXPECT_EQ(table.FindLayoutOrFlag("a"_h, &flag), a);
    EXPECT_EQ(flag, 0);
    const LayoutPoint* b = table.FindLayoutOrFlag("b"_h, &flag);
    EXPECT_EQ(flag, 1);
    ASSERT_EQ(b, table.FindLayoutPosRecord("b"_h));
    const AreaShape* shape = table.FindLayoutPosRecord("b"_h);
    EXPECT_EQ(shape->kind, 2);
    EXPECT_FLOAT_EQ(shape->x, 7.0f);
    EXPECT_FLOAT_EQ(shape->c, 6.0f);
    EXPECT_FLOAT_EQ(shape->secondAngle, 3.1415927f);
    EXPECT_EQ(table.FindLayoutOrFlag(0, nullptr), nullptr);

    table.Release();
    EXPECT_EQ(table.FindLayoutRecord("a"_h), nullptr);
    EXPECT_EQ(alloc.GetBlockCount(), 0u);
}

TEST_F(LayoutFileTest, GroupsConesAndRefusals) {
    cfgw::Writer w;
    w.Entry("LAYOUT_BASE_POINT").Float(1).Float(1).Float(1).Float(0);  // no list: refused
    w.Entry("LAYOUT_BASE_LIST_BEG").Int(1);
    w.Entry("LAYOUT_BASE").Int(5);
    w.Entry("LAYOUT_BASE_SHAPE").Int(1).Float(1).Float(1).Float(1);
    w.Entry("LAYOUT_BASE_POINT").Float(1).Float(1).Float(1).Float(0);
    // Shape mode lasts until the next placement: this goes to a second shape of the same name.
    w.Entry("LAYOUT_BASE_POINT").Float(2).Float(2).Float(2).Float(0);
    w.Entry("LAYOUT_BASE_LIST_END");
    w.Entry("GROUP_POINT_LIST_BEG").Int(3);
    w.Entry("GROUP_POINT").Int(9);
    w.Entry("GROUP_POINT").Int(2);
    w.Entry("GROUP_POINT").Str("a");
    w.Entry("GROUP_POINT_LIST_END");  // file order stays
    w.Entry("GROUP_INFO_LIST_END");  // no list yet: refused
    w.Entry("GROUP_INFO_LIST_BEG").Int(2);
    w.Entry("GROUP_INFO").Int(70);
    w.Entry("GROUP_INFO").Int(60);  // overwrites the first's hash
    w.Entry("GROUP_INFO_REF_POINT").Int(1).Int(5);
    w.Entry("GROUP_INFO").Str("g");
    w.Entry("GROUP_INFO_REF_POINT").Int(0).Int(1);
    w.Entry("GROUP_INFO_LIST_END");
    w.Entry("LAYOUT_BASE_CONE_LIST_BEG").Int(0);  // refused
    w.Entry("LAYOUT_BASE_CONE_LIST_BEG").Int(2);
    w.Entry("LAYOUT_BASE_CONE").Int(8).Float(1).Float(90).Float(2).Float(45);
    w.Entry("LAYOUT_BASE_CONE").Int(4).Float(3).Float(0).Float(4).Float(0);
    w.Entry("LAYOUT_BASE_CONE_LIST_END");
    ASSERT_TRUE(Load(w));
    EXPECT_EQ(table.m_points.m_pRecords[0].id, 0u);  // the placement went to the shapes
    EXPECT_EQ(table.FindLayoutPosRecord(5)->x, 2.0f);  // equal keys: the later one sorts first
    EXPECT_FALSE(table.m_groupPoints.IsSorted());
    EXPECT_EQ(table.m_groupPoints.m_pRecords[0].id, 9u);
    EXPECT_EQ(table.FindLayoutDataRecord(70), nullptr);
    const LayoutGroupInfo* group = table.FindLayoutDataRecord(60);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(table.GetGroupPoint(group, 0)->id, 2u);
    EXPECT_EQ(table.GetGroupPoint(group, 1)->id, "a"_h);
    EXPECT_EQ(table.GetGroupPoint(group, 2), nullptr);  // past the list
    EXPECT_EQ(table.GetGroupPoint(group, 5), nullptr);  // past the run
    EXPECT_EQ(table.FindLayoutDataRecord("g"_h)->count, 1u);
    EXPECT_TRUE(table.m_cones.IsSorted());
    const LayoutCone* cone = table.FindCone(8);
    ASSERT_NE(cone, nullptr);
    EXPECT_EQ(cone->length2, 2.0f);
    EXPECT_EQ(cone->angle1, 90.0f * 0.017453292f);
    EXPECT_EQ(table.m_cones.m_pRecords[0].id, 4u);
    table.Release();

    // A header that claims more entries than the file holds cannot make the shape list larger
    // than the file could fill; a truncated file leaves nothing behind.
    cfgw::Knobs knobs;
    knobs.entryCount = 0x7FFFFFF0u;
    Load(w, knobs);
    EXPECT_LE(uint64_t{table.m_shapes.GetCount()} * sizeof(AreaShape), uint64_t{image.size()} * 10);
    table.Release();
    cfgw::Knobs cut;
    cut.truncateAt = image.size() / 2;
    Load(w, cut);
    table.Release();
    EXPECT_EQ(alloc.GetBlockCount(), 0u);
}

TEST(MapNameTest, FolderAndNameCopiesStayInTheirBuffers) {
    char out[8];
    struct Folder {
        const char* path;
        uint32_t capacity;
        bool ok;
        const char* text;
    } folders[] = {{"data/map/m01/", 8, true, "m01"}, {"data\\map\\m02\\\\", 8, true, "m02"}, {"m03", 8, true, "m03"},
                   {"//", 8, false, ""}, {"", 8, false, ""}, {"a/longname", 8, false, ""}, {"a/seven77", 8, true, "seven77"}};
    for (const Folder& f : folders) {
        MAP_DATA_INFO record{};
        record.basePath = f.path;
        EXPECT_EQ(GDSMapConfig::GetMapFolderName(&record, out, f.capacity), f.ok) << f.path;
        EXPECT_STREQ(out, f.text) << f.path;
    }
    MAP_DATA_INFO record{};
    record.code = "map";
    record.objectFile = "_suffix";
    ASSERT_TRUE(GDSMapConfig::BuildMapName(&record, out, sizeof(out)));
    EXPECT_STREQ(out, "map_suf");
    record.code = "mapname";
    EXPECT_FALSE(GDSMapConfig::BuildMapName(&record, out, 7));
    EXPECT_FALSE(GDSMapConfig::BuildMapName(&record, out, 0));
    record.objectFile = nullptr;
    ASSERT_TRUE(GDSMapConfig::BuildMapName(&record, out, sizeof(out)));
    EXPECT_STREQ(out, "mapname");
}

// The stem the event lights name a map's lights by: up to ".objbin" (a dot before it stays), else
// up to the last extension; a stem of 16 bytes or more does not fit the 16-byte buffer and gives
// no stem, as does an empty one.
TEST(MapNameTest, TheFileStemStopsAtTheObjectExtensionAndStaysInItsBuffer) {
    struct Stem {
        const char* file;
        bool ok;
        const char* text;
    } stems[] = {{"m01.objbin", true, "m01"},
                 {"#/map/m02/m02.v2.objbin", true, "m02.v2"},
                 {"sample_map.objb", true, "sample_map"},
                 {"m03", true, "m03"},
                 {"fifteen_chars_x.objbin", true, "fifteen_chars_x"},
                 {"sixteen_chars_xx.objbin", false, ""},
                 {".objbin", false, ""},
                 {"dir/.objb", false, ""}};
    for (const Stem& c : stems) {
        char out[16] = "junk";
        MAP_DATA_INFO record{};
        record.objectFile = c.file;
        EXPECT_EQ(GDSMapConfig::GetMapFileStem(&record, out, sizeof out), c.ok) << c.file;
        EXPECT_STREQ(out, c.text) << c.file;
    }
    char out[16] = "junk";
    EXPECT_FALSE(GDSMapConfig::GetMapFileStem(nullptr, out, sizeof out));
    EXPECT_STREQ(out, "");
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
