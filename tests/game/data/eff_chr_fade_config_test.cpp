// The character fade file: parameter sets and fade definitions read up to their first missing
// value, weapon fades with at most two values, entries without values taken and ignored, and
// every list sorted by id after the walk.
#include "game/data/effects/eff_chr_fade_config.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

// The area id ties the fixture together: the scope maps it to the test allocator, and Load hands
// the same id to the callback. A test writes entries, loads the built bytes into the table, checks
// the records through the find functions and raw lists, then releases the table and expects no
// live blocks.
constexpr uint8_t kEffChrFadeArea = 12;

class EffChrFadeTest : public ::testing::Test {
protected:
    bool Load(const cfgw::Writer& w) {
        // Kept in the fixture rather than in a local, so the bytes outlive the call and last as
        // long as the table.
        image = w.Build();
        return GDSEffChrFade::GetLoadCallback()(kEffChrFadeArea, &table, image.data(),
                                                static_cast<uint32_t>(image.size()));
    }
    // Declared first and so destroyed last: the scope holds its address.
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kEffChrFadeArea}};
    std::vector<uint8_t> image;
    GDSEffChrFade table;
};

TEST_F(EffChrFadeTest, ParameterSetsFadesAndWeaponFades) {
    cfgw::Writer w;
    // Three records are announced but only two entries carry an id, so one record keeps id 0 and
    // sorts ahead of 4 and 9.
    w.Entry("EFF_FADE_PARAM_DEF_INFO_LIST_BEG").Int(3);
    // Apart from the id, the name and the last flag, the numbers follow their position in the
    // entry, so a field filled from the wrong position fails its check.
    auto& full = w.Entry("EFF_FADE_PARAM_DEF_INFO").Int(9).Float(2).Float(3).Float(4).Float(5).Float(6).Str("glow");
    // 268 is 256 + 12; the check for 12 below shows that only the low eight bits are kept.
    full.Int(8).Int(9).Int(10).Int(11).Int(268);
    for (int v = 13; v <= 35; ++v) full.Float(static_cast<float>(v));
    full.Int(36).Int(1);
    w.Entry("EFF_FADE_PARAM_DEF_INFO").Int(4).Float(2.5f);  // ends after value 2
    w.Entry("EFF_FADE_PARAM_DEF_INFO").CountByte(0);  // no values: taken, nothing read
    w.Entry("EFF_FADE_PARAM_DEF_INFO_LIST_END");
    w.Entry("EFF_FADE_DEF_PARAM_LIST_BEG").Int(2);
    // The second value, 258, is 256 + 2 and reads back as 2.
    w.Entry("EFF_FADE_DEF_PARAM").Int(7).Int(258).Int(3).Float(4).Float(5).Int(6).Float(7).Int(8).Int(9).Int(10);
    w.Entry("EFF_FADE_DEF_PARAM").Int(2).Int(1);
    w.Entry("EFF_FADE_DEF_PARAM_LIST_END");
    w.Entry("EFF_WEP_FADE_DEF_PARAM_LIST_BEG").Int(1);
    w.Entry("EFF_WEP_FADE_DEF_PARAM").Int(5);
    w.Entry("EFF_WEP_FADE_DEF_PARAM_DATA_LIST_BEG");
    w.Entry("EFF_WEP_FADE_DEF_PARAM_DATA").Int(11);
    w.Entry("EFF_WEP_FADE_DEF_PARAM_DATA").Int(12);
    w.Entry("EFF_WEP_FADE_DEF_PARAM_DATA").Int(13);  // a third value: refused
    w.Entry("EFF_WEP_FADE_DEF_PARAM_DATA_LIST_END");
    w.Entry("EFF_WEP_FADE_DEF_PARAM_LIST_END");
    ASSERT_TRUE(Load(w));

    EXPECT_TRUE(table.m_params.IsSorted());
    EXPECT_EQ(table.m_params.Data()[0].id, 0u);  // the record no entry filled
    const EffFadeParamRecord* glow = table.FindEffChrFadeRecord(9);
    ASSERT_NE(glow, nullptr);
    EXPECT_STREQ(glow->name, "glow");
    EXPECT_FLOAT_EQ(glow->values3to6[3], 6.0f);
    EXPECT_EQ(glow->values8to11[3], 11);
    EXPECT_EQ(glow->value12, 12u);
    EXPECT_FLOAT_EQ(glow->values13to17[0], 13.0f);
    EXPECT_FLOAT_EQ(glow->values22to23[1], 23.0f);
    EXPECT_FLOAT_EQ(glow->values24to35[11], 35.0f);
    EXPECT_EQ(glow->value36, 36u);
    EXPECT_EQ(glow->flag, 1u);
    const EffFadeParamRecord* four = table.FindEffChrFadeRecord(4);
    EXPECT_FLOAT_EQ(four->value2, 2.5f);
    EXPECT_EQ(four->name, nullptr);

    // File order is 7 then 2, so id 2 in front proves the sort.
    EXPECT_EQ(table.m_fades.Data()[0].id, 2u);
    const EffFadeDefRecord* seven = table.FindFadeDef(7);
    EXPECT_EQ(seven->value2, 2u);
    EXPECT_FLOAT_EQ(seven->value7, 7.0f);
    EXPECT_EQ(seven->fadeParamId, 9u);
    EXPECT_EQ(seven->value10, 10u);
    EXPECT_EQ(table.FindFadeDef(2)->value2, 1u);

    const EffWeaponFadeRecord* weapon = table.FindWeaponFade(5);
    ASSERT_NE(weapon, nullptr);
    EXPECT_EQ(weapon->valueCount, 2);
    EXPECT_EQ(weapon->values[1], 12);
    table.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
    // A released table answers with null instead of a record from the old load.
    EXPECT_EQ(table.FindFadeDef(7), nullptr);
}

}  // namespace
}  // namespace vesk
