// The map file: map records found through the index block that the list end sorts by map id (the
// records stay in file order), an area that cannot place the index block, block memory
// definitions with their nested size lists, and the loading-picture table. The map tables:
// containment of boxes and cylinders on their boundaries, turned boxes, layout lookups with the
// shape fallback, folder and name copies bounded by capacity, caption choice and labyrinth object
// counts.
#include "game/data/map_config.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/foundation/allocator_frame.h"
#include "engine/foundation/managed_heap.h"
#include "game/data/flag_queries.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

using ManagedHeap = varo::TAllocator<varo::CManagedHeapMemoryBase, varo::CNoLock, varo::CMemNoDebug, 1>;
constexpr uint8_t kArea = 12;

void AddMap(cfgw::Writer& w, int32_t id, const char* code, float direction = 0.0f) {
    auto& e = w.Entry("MAP_DATA_INFO").Int(id).Str(code).Str("map/base/").Str("obj.objbin").Int(258).Int(5).Int(0);
    for (float v : {1.0f, 2.0f, 3.0f, direction, 0.1f, 100.0f, 60.0f, 0.0f, 1.0f, 2.0f, 3.0f, 4.0f}) e.Float(v);
}

cfgw::Writer MapFile() {
    cfgw::Writer w;
    w.Entry("MAP_DATA_INFO_LIST_BEG").Int(3).Int(1);
    AddMap(w, 30, "c30", 90.0f);
    AddMap(w, 10, "a10");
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
        return GDSMapConfig::GetLoadCallback()(kArea, &table, image.data(), static_cast<uint32_t>(image.size()));
    }
    Alloc alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kArea}};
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
    ASSERT_TRUE(GDSMapJumpLoadingPictConfig::GetLoadCallback()(kArea, &pictures, const_cast<uint8_t*>(bytes.data()),
                                                               static_cast<uint32_t>(bytes.size())));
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
