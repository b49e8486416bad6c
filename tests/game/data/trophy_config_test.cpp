// Trophies: keys given as numbers or names, the loader's sort after the walk, and a second list
// opening that keeps the running index.
#include "game/data/items/trophy_config.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/hash.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Both tests write entries, build them into a binary image, pass it to the static load callback
// and then read the list directly and through FindTrophy. The callback gets area 12, the one the
// scope ties to the test allocator, so blocks the table takes there are counted. Release comes
// before the final count, because the table is still in scope at that point.
TEST(TrophyConfigTest, KeysSortedAfterTheWalk) {
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {12}};
    cfgw::Writer w;
    w.Entry("TROPHY_GAME_CONFIG_INFO_LIST_BEG").Int(3);
    // 65539 is 0x10003 and only the low 16 bits are kept, so value3 reads 3, while -2 keeps its
    // sign in value2.
    w.Entry("TROPHY_GAME_CONFIG_INFO").Int(1234).Int(-2).Int(65539).Int(7).Int(50).Int(0).Int(1).Str("first");
    // The text key is looked up by its hash below. The seventh value, -1, leaves flagged at 0, and
    // without an eighth value name stays null.
    w.Entry("TROPHY_GAME_CONFIG_INFO").Str("trophy_name").Int(2).Int(3).Int(4).Int(5).Int(6).Int(-1);  // seven values
    w.Entry("TROPHY_GAME_CONFIG_INFO").Str("").Int(0).Int(0).Int(0).Int(0).Int(0).Int(0);
    w.Entry("TROPHY_GAME_CONFIG_INFO").Int(9);  // past the count
    const std::vector<uint8_t> image = w.Build();
    GDSTrophyConfig table;
    ASSERT_TRUE(GDSTrophyConfig::GetLoadCallback()(12, &table, const_cast<uint8_t*>(image.data()),
                                                   static_cast<uint32_t>(image.size())));
    ASSERT_TRUE(table.m_infos.IsSorted());
    EXPECT_EQ(table.m_infos.Data()[0].trophyId, 0u);  // the empty name sorts first
    const TrophyGameConfigInfo* numbered = table.FindTrophy(1234);
    ASSERT_NE(numbered, nullptr);
    EXPECT_EQ(numbered->value2, -2);
    EXPECT_EQ(numbered->value3, 3);
    EXPECT_EQ(numbered->kind, 7);
    EXPECT_EQ(numbered->firstThreshold, 50);
    EXPECT_EQ(numbered->flagged, 1);
    EXPECT_STREQ(numbered->name, "first");
    const TrophyGameConfigInfo* named = table.FindTrophy("trophy_name"_h);
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->name, nullptr);
    EXPECT_EQ(named->flagged, 0);
    EXPECT_EQ(table.FindTrophy(9), nullptr);
    table.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

TEST(TrophyConfigTest, ASecondOpeningContinuesFromTheRunningIndex) {
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {12}};
    cfgw::Writer w;
    w.Entry("TROPHY_GAME_CONFIG_INFO_LIST_BEG").Int(2);
    w.Entry("TROPHY_GAME_CONFIG_INFO").Int(10);
    w.Entry("TROPHY_GAME_CONFIG_INFO").Int(20);
    // 10 and 20 went to positions 0 and 1 of the first list. This opening brings a new list of
    // three, but 30 still goes to position 2 and 40 would need position 3.
    w.Entry("TROPHY_GAME_CONFIG_INFO_LIST_BEG").Int(3);
    w.Entry("TROPHY_GAME_CONFIG_INFO").Int(30);  // fills record 2
    w.Entry("TROPHY_GAME_CONFIG_INFO").Int(40);  // past the count
    const std::vector<uint8_t> image = w.Build();
    GDSTrophyConfig table;
    ASSERT_TRUE(GDSTrophyConfig::GetLoadCallback()(12, &table, const_cast<uint8_t*>(image.data()),
                                                   static_cast<uint32_t>(image.size())));
    ASSERT_EQ(table.m_infos.GetCount(), 3u);
    // Nothing wrote records 0 and 1 of the new list, which is why 10 can no longer be found.
    EXPECT_EQ(table.m_infos.Data()[0].trophyId, 0u);
    EXPECT_EQ(table.m_infos.Data()[1].trophyId, 0u);
    EXPECT_EQ(table.m_infos.Data()[2].trophyId, 30u);
    EXPECT_EQ(table.FindTrophy(10), nullptr);
    table.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

}  // namespace
}  // namespace vesk
