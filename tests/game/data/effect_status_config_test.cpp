// The status effect file: definitions keyed by the hash of their name (0 for a name alone),
// values read up to the first missing one, icons sorted by id, and empty entries ignored.
#include "game/data/effects/effect_status_config.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/hash.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Builds an effect status file in memory, hands it to the table's load callback and reads the
// records back through the lookups. The file mixes full, short and empty entries, so the checks
// show what a record holds when values are missing. One allocator stands behind area 12, the
// number also passed to the callback, which lets the last checks count the blocks still held after
// the release.
constexpr uint8_t kEffectStatusArea = 12;

TEST(EffectStatusConfigTest, StatusesAndIcons) {
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kEffectStatusArea}};
    cfgw::Writer w;
    w.Entry("EFF_STATUS_DEF_INFO_LIST_BEG").Int(3);
    auto& full = w.Entry("EFF_STATUS_DEF_INFO").Str("poison").Int(2).Int(3).Int(4).Int(5).Int(6).Float(7).Str("tint")
                     .Int(9);
    for (int v = 10; v <= 16; ++v) full.Float(static_cast<float>(v));
    // 273 is 256 + 17 and is read back as 17, so the part above 8 bits is dropped.
    full.Int(273).Int(18).Int(19).Int(20);
    w.Entry("EFF_STATUS_DEF_INFO").Str("alone");  // one value: hash 0
    w.Entry("EFF_STATUS_DEF_INFO").CountByte(0);  // no values: taken, nothing read
    // The list announces 3 records while four entries follow. This one is still found, so the
    // empty entry above it uses up no place.
    w.Entry("EFF_STATUS_DEF_INFO").Str("sleep").Int(1);
    w.Entry("EFF_STATUS_DEF_INFO_LIST_END");
    w.Entry("EFF_ICON_DEF_INFO_LIST_BEG").Int(2);
    w.Entry("EFF_ICON_DEF_INFO").Int(8).Int(2).Int(3).Int(4).Int(261).Int(6).Float(7.5f);
    w.Entry("EFF_ICON_DEF_INFO").Int(3).Int(1);
    w.Entry("EFF_ICON_DEF_INFO_LIST_END");
    std::vector<uint8_t> image = w.Build();
    GDSEffectStatusConfig table;
    ASSERT_TRUE(GDSEffectStatusConfig::GetLoadCallback()(kEffectStatusArea, &table, image.data(),
                                                          static_cast<uint32_t>(image.size())));
    const EffStatusRecord* poison = table.FindStatus("poison"_h);
    ASSERT_NE(poison, nullptr);
    EXPECT_STREQ(poison->name, "poison");
    // The index is the value's number less 2, so index 4 is the sixth value of the entry.
    EXPECT_EQ(poison->values2to6[4], 6);
    EXPECT_FLOAT_EQ(poison->value7, 7.0f);
    EXPECT_STREQ(poison->secondName, "tint");
    EXPECT_EQ(poison->value9, 9);
    EXPECT_FLOAT_EQ(poison->values10to16[6], 16.0f);
    EXPECT_EQ(poison->values17to19[0], 17u);
    EXPECT_EQ(poison->value20, 20);
    const EffStatusRecord* alone = table.FindStatus(0);
    ASSERT_NE(alone, nullptr);
    EXPECT_STREQ(alone->name, "alone");
    EXPECT_EQ(table.FindStatus("sleep"_h)->values2to6[0], 1);
    EXPECT_EQ(table.m_statuses.GetCount(), 3u);
    EXPECT_TRUE(table.m_icons.IsSorted());
    // The file gives icon 8 before icon 3; sorting by id turns them round.
    EXPECT_EQ(table.m_icons.Data()[0].id, 3);
    const EffIconRecord* icon = table.FindIcon(8);
    EXPECT_EQ(icon->values2to4[2], 4);
    // Written as 261, which is 256 + 5.
    EXPECT_EQ(icon->value5, 5u);
    EXPECT_EQ(icon->value6, 6u);
    EXPECT_FLOAT_EQ(icon->value7, 7.5f);
    // The lookups come before this call, because the records go with the table; afterwards a
    // lookup answers null.
    table.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
    EXPECT_EQ(table.FindIcon(8), nullptr);
}

}  // namespace
}  // namespace vesk
