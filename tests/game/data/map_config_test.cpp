// The map file: map records found through the index block that the list end sorts by map id (the
// records stay in file order), an area that cannot place the index block, block memory
// definitions with their nested size lists, and the loading-picture table.
#include "game/data/map_config.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/allocator_frame.h"
#include "engine/foundation/managed_heap.h"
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

}  // namespace
}  // namespace vesk
