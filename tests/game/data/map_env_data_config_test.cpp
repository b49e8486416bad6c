// The environment data file: entries ordered through their index block, entry values with their
// expected and optional parts, ranges and point effects with their nested arrays, the sort of
// every list after the walk and the links it resolves (null for ids without a record).
#include "game/data/maps/map_env_data_config.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/memory/allocator_frame.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/memory/managed_heap.h"
#include "game/data/sort_index_stack.h"
#include "tests/support/condition_text.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {
using varo::operator""_h;
using ManagedHeap = varo::TAllocator<varo::CManagedHeapMemoryBase, varo::CNoLock, varo::CMemNoDebug, 1>;

constexpr uint8_t kMapEnvDataArea = 12;

template <class Alloc>
class MapEnvDataTest : public ::testing::Test {
protected:
    void SetUp() override { InitSortIndexRecords(); }
    bool Load(const cfgw::Writer& w) {
        image = w.Build();
        return GDSMapEnvDataConfig::GetLoadCallback()(kMapEnvDataArea, &table, image.data(),
                                                       static_cast<uint32_t>(image.size()));
    }
    Alloc alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kMapEnvDataArea}};
    std::vector<uint8_t> image;
    GDSMapEnvDataConfig table;
};
using GroupedEnvData = MapEnvDataTest<ManagedHeap>;
using HeapEnvData = MapEnvDataTest<varo::test::TestAllocator>;

// An environment entry: values 1-9, then `extra` of the optional values 10-13.
void AddEnvEntry(cfgw::Writer& w, int32_t order, int32_t pointEffect, const char* name, int extra,
                 const char* fadeLight = "fade_a") {
    auto& e = w.Entry("MAP_ENV_INFO_DATA").Int(order).Int(2).Float(3.5f).Int(4).Int(5).Int(6).Int(pointEffect)
                  .Str(test::ConditionTextPushing(1)).Str(name);
    if (extra > 0) e.Float(10.5f);
    if (extra > 1) e.Str("eleven");
    if (extra > 2) e.Int(12);
    if (extra > 3) e.Str(fadeLight);
}

cfgw::Writer EnvFile() {
    cfgw::Writer w;
    w.Entry("MAP_ENV_INFO_DATA_LIST_BEG").Int(1).Int(1);  // no info yet: refused
    w.Entry("MAP_ENV_INFO_LIST_BEG").Int(2);
    w.Entry("MAP_ENV_INFO").Int(2);
    w.Entry("MAP_ENV_INFO").Int(1);
    w.Entry("MAP_ENV_INFO_DATA_LIST_BEG").Int(4).Int(1);
    AddEnvEntry(w, 30, 7, "third", 4);
    AddEnvEntry(w, 10, 9, "first", 3);  // no fading light id: 0
    AddEnvEntry(w, 20, 7, "second", 4, "fade_none");
    w.Entry("__SORT_INDEX").Int(1);
    w.Entry("__SORT_INDEX").Int(2);
    w.Entry("__SORT_INDEX").Int(0);
    w.Entry("__SORT_INDEX").Int(3);  // the entry never read
    AddEnvEntry(w, 40, 7, "past", 4);  // fills the fourth place
    AddEnvEntry(w, 50, 7, "beyond", 4);  // past the array: refused
    w.Entry("MAP_ENV_INFO_DATA_LIST_END");
    w.Entry("MAP_ENV_INFO_LIST_END");
    w.Entry("POINT_EFF_RANGE_INFO_LIST_BEG").Int(2);
    w.Entry("POINT_EFF_RANGE_INFO").Int(6);
    w.Entry("POINT_EFF_RANGE_INFO_DATA_LIST_BEG").Int(2);
    w.Entry("POINT_EFF_RANGE_INFO_DATA").Float(1).Float(2);  // third and fourth 0
    w.Entry("POINT_EFF_RANGE_INFO_DATA").Float(5).Float(6).Float(7).Float(8);
    w.Entry("POINT_EFF_RANGE_INFO").Int(3);
    w.Entry("POINT_EFF_INFO_LIST_BEG").Int(2);
    w.Entry("POINT_EFF_INFO").Int(9);
    w.Entry("POINT_EFF_INFO_DATA_LIST_BEG").Int(0);  // no entries
    w.Entry("POINT_EFF_INFO_DATA").Int(1);
    w.Entry("POINT_EFF_INFO").Int(7);
    w.Entry("POINT_EFF_INFO_DATA_LIST_BEG").Int(2);
    w.Entry("POINT_EFF_INFO_DATA").Int(11).Int(6).Float(0.5f);  // three values
    w.Entry("POINT_EFF_INFO_DATA").Int(12).Int(4).Float(0).Float(2).Float(3).Float(4).Float(5).Float(9);
    w.Entry("MAP_FADE_POINT_LIGHT_INFO_LIST_BEG").Int(2);
    w.Entry("MAP_FADE_POINT_LIGHT_INFO").Str("fade_a").Str("second").Float(1).Float(2).Float(3);
    w.Entry("MAP_FADE_POINT_LIGHT_INFO").Int(0);  // a fading light of id 0
    return w;
}

TEST_F(GroupedEnvData, EntriesRangesEffectsAndLinks) {
    ASSERT_TRUE(Load(EnvFile()));
    // Every list sorted by id after the walk.
    EXPECT_EQ(table.m_envInfos.Data()[0].id, 1);
    EXPECT_EQ(table.m_pointEffects.Data()[0].id, 7);
    EXPECT_EQ(table.m_ranges.Data()[0].id, 3);
    EXPECT_EQ(table.m_fadeLights.Data()[0].id, 0u);

    const MapEnvInfo* info = table.FindMapEnvInfoRecord(1);
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->entryCount, 4);
    ASSERT_NE(info->index, nullptr);
    EXPECT_EQ(info->index[0], 1u);
    EXPECT_EQ(info->index[2], 0u);
    EXPECT_STREQ(GDSMapEnvDataConfig::GetEnvEntryInOrder(info, 0)->name, "first");
    EXPECT_STREQ(GDSMapEnvDataConfig::GetEnvEntryInOrder(info, 2)->name, "third");
    EXPECT_EQ(GDSMapEnvDataConfig::GetEnvEntryInOrder(info, 4), nullptr);
    const MapEnvEntry* second = GDSMapEnvDataConfig::FindEnvEntry(info, 20);
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(second->name, "second");
    EXPECT_EQ(GDSMapEnvDataConfig::FindEnvEntry(info, 25), nullptr);
    EXPECT_EQ(GDSMapEnvDataConfig::FindEnvEntry(table.FindMapEnvInfoRecord(2), 10), nullptr);

    const MapEnvEntry* third = &info->entries[0];
    EXPECT_EQ(third->value2, 2);
    EXPECT_FLOAT_EQ(third->value3, 3.5f);
    EXPECT_EQ(third->value6, 6);
    EXPECT_TRUE(EvaluateCondition(third->condition));
    EXPECT_FLOAT_EQ(third->value10, 10.5f);
    EXPECT_EQ(third->value11, "eleven"_h);
    EXPECT_EQ(third->value12, 12);
    EXPECT_EQ(third->fadeLightId, "fade_a"_h);
    // Links: point effect 7, the fading light; an id without a record links nothing.
    EXPECT_EQ(third->pointEffect, table.FindPointEffRecord(7));
    EXPECT_EQ(third->fadeLight, table.FindFadePointLightRecord("fade_a"_h));
    const MapEnvEntry* first = &info->entries[1];
    EXPECT_EQ(first->fadeLightId, 0u);
    EXPECT_EQ(first->fadeLight, table.FindFadePointLightRecord(0));  // the record of id 0
    EXPECT_NE(first->fadeLight, nullptr);
    EXPECT_EQ(first->pointEffect, table.FindPointEffRecord(9));
    EXPECT_EQ(second->fadeLight, nullptr);

    const MapPointEffRange* six = table.FindPointEffRangeRecord(6);
    ASSERT_EQ(six->pointCount, 2);
    EXPECT_FLOAT_EQ(six->points[0].values[1], 2.0f);
    EXPECT_FLOAT_EQ(six->points[0].values[3], 0.0f);
    EXPECT_FLOAT_EQ(six->points[1].values[3], 8.0f);
    EXPECT_EQ(table.FindPointEffRangeRecord(3)->points, nullptr);

    const MapPointEffRecord* seven = table.FindPointEffRecord(7);
    ASSERT_EQ(seven->entries.count, 2u);
    const MapPointEffEntry& e0 = seven->entries.records[0];
    EXPECT_FLOAT_EQ(e0.value3, 0.5f);
    for (float v : e0.first) EXPECT_FLOAT_EQ(v, 1.0f);
    for (float v : e0.second) EXPECT_FLOAT_EQ(v, 0.0f);
    EXPECT_EQ(e0.range, six);
    const MapPointEffEntry& e1 = seven->entries.records[1];
    EXPECT_FLOAT_EQ(e1.first[0], 2.0f);
    EXPECT_FLOAT_EQ(e1.first[3], 5.0f);
    EXPECT_FLOAT_EQ(e1.second[0], 9.0f);
    EXPECT_FLOAT_EQ(e1.second[1], 0.0f);  // past the entry: 0
    EXPECT_EQ(e1.range, nullptr);  // range 4 has no record
    EXPECT_EQ(table.FindPointEffRecord(9)->entries.count, 0u);

    const MapFadePointLight* fade = table.FindFadePointLightRecord("fade_a"_h);
    EXPECT_EQ(fade->secondName, "second"_h);
    EXPECT_FLOAT_EQ(fade->values[2], 3.0f);

    table.Release();
    EXPECT_EQ(alloc.GetBlockCount(), 0u);
    EXPECT_EQ(table.FindMapEnvInfoRecord(1), nullptr);
}

TEST_F(HeapEnvData, NoIndexBlockWithoutPlacementAndShortEntries) {
    cfgw::Writer w;
    w.Entry("MAP_ENV_INFO_LIST_BEG").Int(1);
    w.Entry("MAP_ENV_INFO").Int(0);
    w.Entry("MAP_ENV_INFO_DATA_LIST_BEG").Int(2).Int(1);
    w.Entry("MAP_ENV_INFO_DATA").Int(5).Int(6).Float(1).Int(0).Int(0).Int(0).Int(99);  // ends before value 8
    w.Entry("__SORT_INDEX").Int(0);  // no receiver: ignored
    ASSERT_TRUE(Load(w));
    const MapEnvInfo* info = table.FindMapEnvInfoRecord(0);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->index, nullptr);  // this area cannot place it behind the entries
    EXPECT_EQ(GDSMapEnvDataConfig::FindEnvEntry(info, 5), nullptr);
    // The short entry keeps what it read; the tenth value keeps its default.
    EXPECT_EQ(info->entries[0].pointEffectId, 99);
    EXPECT_FLOAT_EQ(info->entries[0].value10, -1.0f);
    EXPECT_EQ(info->entries[0].name, nullptr);
    EXPECT_EQ(info->entries[0].pointEffect, nullptr);
    table.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

// A list opened again gives back the arrays its old records hold (the entries with their index
// block, a range's points, a point effect's entries), whether it is reopened with records or
// empty: its old records go, and nothing else knows those arrays.
TEST_F(HeapEnvData, ListOpenedAgainGivesBackItsRecordsArrays) {
    for (const int32_t reopened : {1, 0}) {
        cfgw::Writer w;
        w.Entry("MAP_ENV_INFO_LIST_BEG").Int(1);
        w.Entry("MAP_ENV_INFO").Int(1);
        w.Entry("MAP_ENV_INFO_DATA_LIST_BEG").Int(1).Int(1);
        AddEnvEntry(w, 10, 7, "first", 0);
        w.Entry("__SORT_INDEX").Int(0);
        w.Entry("POINT_EFF_RANGE_INFO_LIST_BEG").Int(1);
        w.Entry("POINT_EFF_RANGE_INFO").Int(6);
        w.Entry("POINT_EFF_RANGE_INFO_DATA_LIST_BEG").Int(1);
        w.Entry("POINT_EFF_RANGE_INFO_DATA").Float(1).Float(2).Float(3).Float(4);
        w.Entry("POINT_EFF_INFO_LIST_BEG").Int(1);
        w.Entry("POINT_EFF_INFO").Int(7);
        w.Entry("POINT_EFF_INFO_DATA_LIST_BEG").Int(1);
        w.Entry("POINT_EFF_INFO_DATA").Int(1).Int(6).Float(0.5f);
        for (const char* list : {"MAP_ENV_INFO_LIST_BEG", "POINT_EFF_RANGE_INFO_LIST_BEG", "POINT_EFF_INFO_LIST_BEG"})
            w.Entry(list).Int(reopened);
        ASSERT_TRUE(Load(w)) << reopened;
        table.Release();
        EXPECT_EQ(alloc.LiveBlocks(), 0u) << "reopened with " << reopened;
    }
}

}  // namespace
}  // namespace vesk
