// The disenchant costs: 16-bit list counts, openings without a block refused with the list kept,
// records cleared before their values and rates narrowed to 16 bits.
#include "game/data/kingdom/disenchant_config.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

// The allocator scope and the loader call get the same area number, so the blocks the table asks
// for come from alloc and show up in LiveBlocks.
constexpr uint8_t kDisenchantArea = 12;

TEST(DisenchantConfigTest, CostsAndRatesWithRefusedOpenings) {
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kDisenchantArea}};
    cfgw::Writer w;
    w.Entry("DISENCHANT_COST_BASE_LIST_BEG").Int(2);
    // 259 is 0x103 and is read back as 3, because value1 keeps just the low 8 bits. The cost keeps
    // its sign, so -1500 comes back unchanged.
    w.Entry("DISENCHANT_COST_BASE").Int(259).Int(-1500);
    w.Entry("DISENCHANT_COST_BASE").Int(2).Int(800);
    w.Entry("DISENCHANT_COST_BASE").Int(3).Int(900);  // past the count: refused
    w.Entry("DISENCHANT_COST_BASE_LIST_BEG").Int(0);  // refused: the list read before stays
    w.Entry("DISENCHANT_COST_BASE_LIST_BEG").Int(65536);  // narrowed to 0: refused as well
    w.Entry("DISENCHANT_COST_RATE_LIST_BEG").Int(1);
    // 70000 does not fit in 16 bits: 70000 - 65536 = 4464, the rate expected below.
    w.Entry("DISENCHANT_COST_RATE").Int(4).Int(70000);
    w.Entry("DISENCHANT_COST_RATE").Int(5).Int(1);
    const std::vector<uint8_t> image = w.Build();
    GDSDisenchantConfig table;
    ASSERT_TRUE(GDSDisenchantConfig::GetLoadCallback()(
        kDisenchantArea, &table, const_cast<uint8_t*>(image.data()), static_cast<uint32_t>(image.size())));
    ASSERT_EQ(table.m_bases.GetCount(), 2u);
    EXPECT_EQ(table.GetCostBase(0)->value1, 3);
    EXPECT_EQ(table.GetCostBase(0)->cost, -1500);
    EXPECT_EQ(table.GetCostBase(1)->cost, 800);
    EXPECT_EQ(table.GetCostBase(2), nullptr);
    ASSERT_EQ(table.m_rates.GetCount(), 1u);
    EXPECT_EQ(table.GetCostRate(0)->rate, 4464);
    EXPECT_EQ(table.GetCostRate(0)->value1, 4);
    // Release has to come before the block count is read, since table itself lives to the end of
    // the test. A lookup after it must give null and not a stale record.
    table.Release();
    EXPECT_EQ(table.GetCostBase(0), nullptr);
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

TEST(DisenchantConfigTest, TextFormIsReadAndTruncatedImagesDoNoHarm) {
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kDisenchantArea}};
    cfgw::Writer w;
    w.Entry("DISENCHANT_COST_RATE_LIST_BEG").Int(2);
    w.Entry("DISENCHANT_COST_RATE").Int(1).Int(300);
    w.Entry("DISENCHANT_COST_RATE").Int(2).Int(400);
    const std::optional<std::string> form = w.BuildText();
    ASSERT_TRUE(form.has_value());
    const std::vector<uint8_t> text(form->begin(), form->end());
    // Each round cuts nine bytes off the end. The last step takes whatever is left, because size
    // is unsigned: taking 9 from 4 would wrap to a huge value instead of ending the loop.
    for (size_t size = text.size(); size > 0; size -= size > 9 ? 9 : size) {
        GDSDisenchantConfig table;
        // An exact copy of the prefix, so a read past the cut leaves the vector instead of landing
        // in the rest of the text.
        std::vector<uint8_t> part(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(size));
        GDSDisenchantConfig::GetLoadCallback()(kDisenchantArea, &table, part.data(),
                                               static_cast<uint32_t>(part.size()));
        // Only the uncut text has a fixed outcome. For shorter ones the loader's result is
        // ignored, and what counts is that Release gives back whatever was allocated.
        if (size == text.size()) {
            ASSERT_NE(table.GetCostRate(1), nullptr);
            EXPECT_EQ(table.GetCostRate(1)->rate, 400);
        }
        table.Release();
    }
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

}  // namespace
}  // namespace vesk
