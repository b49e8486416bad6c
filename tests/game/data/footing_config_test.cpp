// Footings: definition lists by name hash, configurations given their footing lists in order, the
// footing values with their optional groups, skipped command triples and defaults, and links made
// at load time.
#include "game/data/maps/footing_config.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/hash.h"
#include "tests/support/condition_text.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

using varo::operator""_h;
// The loader and the allocator scope must use the same area, or the blocks of a load would not be
// counted by the test allocator.
constexpr uint8_t kFootingArea = 12;

class FootingConfigTest : public ::testing::Test {
protected:
    // The layouts, effects and commands that footings refer to by name hash. Both tests write them
    // before any footing entry.
    static void Definitions(cfgw::Writer& w) {
        // Written with lay_b first, and the test expects this list to end up marked sorted, unlike
        // the effect list, which also has a closing entry but stays unsorted.
        w.Entry("FOOTING_LAYOUT_DATA_LIST_BEG").Int(2);
        w.Entry("FOOTING_LAYOUT_DATA").Hash("lay_b").Float(1).Float(2).Float(3).Float(4);
        w.Entry("FOOTING_LAYOUT_DATA").Hash("lay_a").Float(5).Float(6).Float(7).Float(8);
        w.Entry("FOOTING_LAYOUT_DATA_LIST_END");
        w.Entry("FOOTING_EFFECT_DATA_LIST_BEG").Int(1);
        w.Entry("FOOTING_EFFECT_DATA").Hash("eff").Hash("eff2").Float(1).Float(2).Float(3);
        w.Entry("FOOTING_EFFECT_DATA_LIST_END");
        w.Entry("FOOTING_COMMAND_DATA_LIST_BEG").Int(2);
        // The 260 is narrowed to a byte, 260 - 256 = 4. The last value is a switch that only 1
        // turns on, so 2 reads back as 0.
        w.Entry("FOOTING_COMMAND_DATA").Hash("cmd1").Hash("x").Int(1).Int(260).Float(1).Float(2).Float(3).Int(1).Int(2);
        // Leaves out the last two values; the short record is still accepted and can be linked.
        w.Entry("FOOTING_COMMAND_DATA").Hash("cmd2").Hash("y").Int(2).Int(4).Float(0).Float(0).Float(0);
        w.Entry("FOOTING_COMMAND_DATA_LIST_END");
    }
    bool Load(const cfgw::Writer& w) {
        image = w.Build();
        return GDSFootingConfig::GetLoadCallback()(kFootingArea, &table, image.data(),
                                                   static_cast<uint32_t>(image.size()));
    }
    // The order of these members matters: they are destroyed from the last to the first, so the
    // table goes before the image, the scope and the allocator.
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kFootingArea}};
    std::vector<uint8_t> image;
    GDSFootingConfig table;
};

// Footing lists carry no configuration name. The first accepted opening belongs to cfg_one and the
// second to cfg_two, so their order in the file decides the owner.
TEST_F(FootingConfigTest, ConfigurationsFootingsAndLinks) {
    cfgw::Writer w;
    Definitions(w);
    w.Entry("FOOTING_CFG_DATA_LIST_BEG").Int(2);
    w.Entry("FOOTING_CFG_DATA").Hash("cfg_one");
    w.Entry("FOOTING_CFG_DATA").Hash("cfg_two");
    w.Entry("FOOTING_CFG_DATA_LIST_END");
    w.Entry("FOOTING_CFG_DATA_INFO_LIST_BEG").Int(2);
    // Exactly five values: layout and effect linked, every optional value at its default.
    w.Entry("FOOTING_CFG_DATA_INFO").Hash("eff").Hash("lay_a").Float(0.5f).Float(1.5f).Str(test::ConditionTextPushing(1));
    // All 24 values.
    w.Entry("FOOTING_CFG_DATA_INFO").Hash("none").Hash("lay_b").Float(0).Float(0).Str("")
        .Int(6).Float(7).Hash("cmd2").Int(265).Float(10).Float(11)
        .Int(12).Float(13).Hash("cmd1").Int(15).Int(16).Float(17)
        .Int(18).Int(19).Float(20).Float(21).Int(22).Int(23).Int(1);
    w.Entry("FOOTING_CFG_DATA_INFO").Hash("eff");  // past the count: refused
    w.Entry("FOOTING_CFG_DATA_INFO_LIST_BEG").Int(65537);  // low 16 bits: 1
    // Value 8 is 0: values 9-11 are skipped, value 12 read from position 12; 17 values.
    w.Entry("FOOTING_CFG_DATA_INFO").Hash("eff").Hash("lay_b").Float(0).Float(0).Str("")
        .Int(6).Float(7).Int(0).Int(99).Float(99).Float(99).Int(12).Float(13).Int(0).Int(99).Int(99).Float(99);
    w.Entry("FOOTING_CFG_DATA_INFO_LIST_BEG").Int(1);  // a third list for two configurations: refused
    w.Entry("FOOTING_CFG_DATA_INFO").Hash("eff");
    // Refused records and openings are skipped, they do not make the load fail.
    ASSERT_TRUE(Load(w));

    EXPECT_TRUE(table.m_layouts.IsSorted());
    EXPECT_FALSE(table.m_effects.IsSorted());
    const FootingConfigRecord* one = table.FindFooting("cfg_one"_h);
    const FootingConfigRecord* two = table.FindFooting("cfg_two"_h);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    // The surplus record did not get into the first list, and 65537 announced just one footing for
    // the second.
    ASSERT_EQ(one->footingCount, 2u);
    ASSERT_EQ(two->footingCount, 1u);

    const FootingEntry* plain = GDSFootingConfig::GetFootingEntry(one, 0);
    EXPECT_EQ(plain->layout->name, "lay_a"_h);
    // The fifth value of the lay_a entry, which shows that the link leads to the right record and
    // not merely to the first one written.
    EXPECT_FLOAT_EQ(plain->layout->value5, 8.0f);
    EXPECT_EQ(plain->effect->second, "eff2"_h);
    EXPECT_EQ(plain->firstCommand, nullptr);
    EXPECT_EQ(plain->secondCommand, nullptr);
    EXPECT_FLOAT_EQ(plain->values3To4[1], 1.5f);
    EXPECT_TRUE(EvaluateCondition(plain->condition));
    // Defaults for values the file leaves out: 255 for the small numbers, -1 for the floats and 0
    // for the switch.
    EXPECT_EQ(plain->values18To19[0], 255);
    EXPECT_EQ(plain->values18To19[1], 255);
    EXPECT_FLOAT_EQ(plain->values20To21[0], -1.0f);
    EXPECT_FLOAT_EQ(plain->values20To21[1], -1.0f);
    EXPECT_EQ(plain->value22, 255);
    EXPECT_EQ(plain->value23, 255);
    EXPECT_EQ(plain->switch24, 0);

    const FootingEntry* full = GDSFootingConfig::GetFootingEntry(one, 1);
    // No effect is called "none", so the link is null, but the footing itself is kept with its
    // other values.
    EXPECT_EQ(full->effect, nullptr);
    EXPECT_EQ(full->layout->name, "lay_b"_h);
    EXPECT_EQ(full->value6, 6);
    EXPECT_EQ(full->firstCommand->name, "cmd2"_h);
    // 265 narrowed to a byte is 9.
    EXPECT_EQ(full->value9, 9);
    // The two floats are stored in reverse: the file gives 10 and then 11, and 11 lands in element
    // 0.
    EXPECT_FLOAT_EQ(full->firstCommandFloats[0], 11.0f);
    EXPECT_FLOAT_EQ(full->firstCommandFloats[1], 10.0f);
    EXPECT_EQ(full->value12, 12);
    EXPECT_EQ(full->secondCommand->name, "cmd1"_h);
    EXPECT_EQ(full->secondCommand->value4, 4);
    EXPECT_EQ(full->secondCommand->switch9, 0);  // 2 is not 1
    EXPECT_EQ(full->value15, 15);
    EXPECT_EQ(full->value16, 16);
    EXPECT_FLOAT_EQ(full->value17, 17.0f);
    EXPECT_EQ(full->values18To19[1], 19);
    EXPECT_FLOAT_EQ(full->values20To21[0], 20.0f);
    EXPECT_EQ(full->value23, 23);
    EXPECT_EQ(full->switch24, 1);
    // An index equal to the footing count gives null.
    EXPECT_EQ(GDSFootingConfig::GetFootingEntry(one, 2), nullptr);

    // A command value of 0 means no command, and the three values after it are passed over without
    // being stored. The 99s in the file must therefore appear nowhere, while values 12 and 13 are
    // still read from their usual positions.
    const FootingEntry* skipped = GDSFootingConfig::GetFootingEntry(two, 0);
    EXPECT_EQ(skipped->firstCommand, nullptr);
    EXPECT_EQ(skipped->value9, 0);
    EXPECT_EQ(skipped->value12, 12);
    EXPECT_FLOAT_EQ(skipped->value13, 13.0f);
    EXPECT_EQ(skipped->value15, 0);
    EXPECT_EQ(skipped->values18To19[0], 255);  // values 15-17 skipped: nothing left for 18

    table.Release();
    EXPECT_EQ(table.FindFooting("cfg_one"_h), nullptr);
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

TEST_F(FootingConfigTest, RefusedOpeningsKeepListsAndTruncatedFilesDoNoHarm) {
    cfgw::Writer w;
    Definitions(w);
    w.Entry("FOOTING_COMMAND_DATA_LIST_BEG").Int(65536);  // narrowed to 0: refused, the list stays
    w.Entry("FOOTING_CFG_DATA_INFO_LIST_BEG").Int(1);  // no configuration: refused
    w.Entry("FOOTING_CFG_DATA_INFO").Hash("eff");
    ASSERT_TRUE(Load(w));
    // The refused opening neither emptied nor replaced the two commands read earlier.
    EXPECT_EQ(table.m_commands.GetCount(), 2u);
    EXPECT_EQ(table.m_configs.GetCount(), 0u);
    // Gives back the whole file's blocks first, so the final count of live blocks concerns the cut
    // loads too and is not upset by this table.
    table.Release();

    const std::vector<uint8_t> whole = image;
    // Cuts at 1, 12, 23 bytes and so on, so the ends fall at many different points within the
    // entries.
    for (size_t size = 1; size < whole.size(); size += 11) {
        GDSFootingConfig cut;
        std::vector<uint8_t> part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
        // The result is ignored on purpose: a cut file may load or fail, and either way the
        // release must return every block.
        GDSFootingConfig::GetLoadCallback()(kFootingArea, &cut, part.data(),
                                            static_cast<uint32_t>(part.size()));
        cut.Release();
    }
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

}  // namespace
}  // namespace vesk
