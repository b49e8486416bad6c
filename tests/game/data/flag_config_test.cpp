// The flag file read into the 32 flag lists: selectors, both record kinds, the close that sorts
// the selected list, slots that received nothing left alone, and selectors out of range.
#include "game/data/flag_config.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/hash.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {
using varo::operator""_h;

constexpr uint8_t kFlagArea = 12;

class FlagConfigTest : public ::testing::Test {
protected:
    bool Load(const cfgw::Writer& w) {
        image = w.Build();
        return GDSFlagConfig::GetLoadCallback()(kFlagArea, &table, image.data(),
                                                static_cast<uint32_t>(image.size()));
    }
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kFlagArea}};
    std::vector<uint8_t> image;
    GDSFlagConfig table;
};

TEST_F(FlagConfigTest, GroupsFillTheSelectedListsAndSortThem) {
    cfgw::Writer w;
    w.Entry("FLAG_INFO").Int(6);
    w.Entry("FLAG_INFO_PARAM_LIST_BEG").Int(2);
    w.Entry("FLAG_INFO_PARAM").Int(5).Int(1000);
    w.Entry("FLAG_INFO_PARAM").Int(3).Int(200);
    w.Entry("FLAG_INFO_PARAM_LIST_END");
    w.Entry("FLAG_TBOX_INFO").Int(1);
    w.Entry("FLAG_TBOX_INFO_PARAM_LIST_BEG").Int(1);
    w.Entry("FLAG_TBOX_INFO_PARAM").Int(7).Int(9).Int(4242);
    w.Entry("FLAG_TBOX_INFO_PARAM_LIST_END");
    w.Entry("FLAG_MAP_DOOR_INFO").Int(40);  // no such list: the selector stays at 1
    w.Entry("FLAG_MAP_DOOR_INFO_PARAM_LIST_BEG").Int(1);
    w.Entry("FLAG_MAP_DOOR_INFO_PARAM").Int(70000).Hash("DOOR");
    w.Entry("FLAG_SKILL_LEARN_INFO").Int(3);
    w.Entry("FLAG_SKILL_LEARN_INFO_PARAM_LIST_BEG").Int(0);  // an empty list is not moved
    ASSERT_TRUE(Load(w));

    const TRecordList<FLAG_INFO_PARAM>& six = table.m_lists[6];
    ASSERT_EQ(six.GetCount(), 2u);
    EXPECT_TRUE(six.IsSorted());
    EXPECT_EQ(six.m_pRecords[0].nameHash, 200u);
    EXPECT_EQ(six.m_pRecords[0].index, 3);
    EXPECT_EQ(six.m_pRecords[1].nameHash, 1000u);
    // The door group replaced list 1 (its selector was refused), and 70000 kept its low 16 bits.
    const uint32_t door = "DOOR"_h;
    const FLAG_INFO_PARAM* record = table.FindFlagInList(1, &door);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->index, 4464);
    const uint32_t box = 4242;
    EXPECT_EQ(table.FindFlagInList(1, &box), nullptr);
    EXPECT_EQ(table.m_lists[3].GetCount(), 0u);
    EXPECT_EQ(alloc.LiveBlocks(), 2u);  // the replaced list was given back
    table.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
    EXPECT_EQ(table.FindFlagInList(6, &door), nullptr);
}

TEST_F(FlagConfigTest, TreasureBoxRecordsKeepTheirCount) {
    cfgw::Writer w;
    w.Entry("FLAG_TBOX_INFO").Int(1);
    w.Entry("FLAG_TBOX_INFO_PARAM_LIST_BEG").Int(1);
    w.Entry("FLAG_TBOX_INFO_PARAM").Int(7).Int(9).Int(4242);
    w.Entry("FLAG_TBOX_INFO_PARAM").Int(1).Int(1).Int(1);  // past the count: refused
    ASSERT_TRUE(Load(w));
    const uint32_t box = 4242;
    const FLAG_INFO_PARAM* record = table.FindFlagInList(1, &box);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->index, 7);
    EXPECT_EQ(record->count, 9);
    EXPECT_FALSE(table.m_lists[1].IsSorted());  // no close came
}

}  // namespace
}  // namespace vesk
