/*
 * Feeds the system configuration parser with binary images built by cfgw::Writer and with plain
 * text, then reads the outcome back through the value, fixed slot and memory area getters. Both
 * forms go through the same call, which gets only a pointer and a size. The parsed state is global
 * and a successful parse is final until ResetSystemConfig, so a test that needs a second input to
 * take effect must reset in between.
 */
#include "engine/app/system_config.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/foundation/hash.h"
#include "engine/foundation/system_config_names.h"
#include "tests/support/test_data.h"
#include "tools/cfgwriter/writer.h"

namespace varo {
namespace {

// Resets on both sides of a test: before it, so that an earlier parse cannot make this one a
// no-op, and after it, so that no values reach other tests in the same process.
class SystemConfigTest : public testing::Test {
protected:
    void SetUp() override { ResetSystemConfig(); }
    void TearDown() override { ResetSystemConfig(); }

    static bool Parse(const std::vector<uint8_t>& image) {
        return ParseSystemConfig(image.data(), static_cast<uint32_t>(image.size()));
    }
    // size() leaves out the terminating zero, so the parser has to end at the given length.
    static bool ParseText(const std::string& text) {
        return ParseSystemConfig(text.data(), static_cast<uint32_t>(text.size()));
    }
};

TEST_F(SystemConfigTest, CanonicalConfigurationInBothForms) {
    const std::string text = test::CanonicalSystemConfigText();
    const std::vector<uint8_t> image = test::CanonicalSystemConfigImage();
    ASSERT_FALSE(text.empty());
    ASSERT_FALSE(image.empty());
    for (bool binary : {true, false}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        // Without this the text pass would be ignored as a second parse, and would succeed on the
        // values left by the binary pass.
        ResetSystemConfig();
        ASSERT_TRUE(binary ? Parse(image) : ParseText(text));
        // The default passed in differs from the expected value, so a key that was not found
        // cannot pass for one that was: a miss would give 7 here.
        EXPECT_EQ(GetSystemConfigValue("JOB_MAX"_h, 7), 1024);
        EXPECT_EQ(GetSystemConfigValue("MEM_POOL_NUM"_h, 0), 4096);
        EXPECT_EQ(GetSystemConfigValue("NOT_A_KEY"_h, 77), 77);
        EXPECT_EQ(FindSystemConfigEntry("NOT_A_KEY"_h), nullptr);
        // Fixed capacity keys go to their slots, not to the list.
        EXPECT_EQ(GetSystemConfigFixedValues()[kCapFontMaxNum], 64);
        EXPECT_EQ(GetSystemConfigFixedValues()[kCapCameraCtrlBase], 100);
        EXPECT_EQ(GetSystemConfigFixedCount(), 2u);
        EXPECT_EQ(FindSystemConfigEntry("FONT_MAX_NUM"_h), nullptr);

        const MemoryAreaDefinitions& defs = GetMemoryAreaDefinitions();
        ASSERT_NE(defs.defs, nullptr);
        EXPECT_EQ(defs.count, kAreaCount);
        const MEMORY_AREA_DEF& temporary = defs.defs[kAreaTemporary];
        EXPECT_STREQ(temporary.name, "TEMPORARY");
        EXPECT_EQ(temporary.size, 16u * 1048576u);
        EXPECT_EQ(temporary.alignment, 16u);
        EXPECT_EQ(temporary.kind, 0);
        EXPECT_EQ(temporary.attribute, 0);
        EXPECT_EQ(defs.defs[4].size, 1048576u + 512u * 1024u);  // 1 MiB + 512 KiB
        EXPECT_EQ(defs.defs[3].kind, 1);  // DB
        EXPECT_EQ(defs.defs[11].alias, 6);  // NPTOOLKIT aliases SYSTEM_WORK
        EXPECT_EQ(defs.defs[12].kind, 4);  // HEAP_AND_POOL
    }
}

TEST_F(SystemConfigTest, MemInfoRecordsDefineAreasByPositionAndSkipUnknownAreas) {
    cfgw::Writer w;
    w.Entry("MEM_DEF_LIST_BEG");
    w.Entry("MEM_INFO")
        .Str("second")
        .Str("TEMPORARY")
        .Int(0)
        .Int(0)
        .Int(1)
        .Int(0)
        .Int(16)
        .Str("GPU|NEO")
        .Str("DB")
        .Str("NONE");
    // An unknown area name uses up no position: the record after this one becomes area 1, not area
    // 2, and the count ends at 2 for three records.
    w.Entry("MEM_INFO")
        .Str("skipped")
        .Str("NO_SUCH_AREA")
        .Int(0)
        .Int(0)
        .Int(1)
        .Int(0)
        .Int(16)
        .Str("CPU")
        .Str("NORMAL")
        .Str("NONE");
    // The area can also be given as a hash. The fourth number counts KiB, so 64 becomes 65536
    // bytes, and the three "ODD" words each take their own fallback.
    w.Entry("MEM_INFO")
        .Str("first?")
        .Hash("DEVICE")
        .Int(0)
        .Int(0)
        .Int(0)
        .Int(64)
        .Int(0)
        .Str("ODD")
        .Str("ODD")
        .Str("ODD");
    w.Entry("MEM_DEF_LIST_END");
    ASSERT_TRUE(Parse(w.Build()));
    const MemoryAreaDefinitions& defs = GetMemoryAreaDefinitions();
    ASSERT_EQ(defs.count, 2u);
    EXPECT_STREQ(defs.defs[0].name, "second");  // the first accepted record is area 0
    EXPECT_EQ(defs.defs[0].kind, 1);
    EXPECT_EQ(defs.defs[0].attribute, 0);
    EXPECT_STREQ(defs.defs[1].name, "first?");
    EXPECT_EQ(defs.defs[1].size, 64u * 1024u);
    EXPECT_EQ(defs.defs[1].attribute, -1);  // unknown attribute kept as -1
    EXPECT_EQ(defs.defs[1].kind, 0);  // unknown kind: NORMAL
    EXPECT_EQ(defs.defs[1].alias, 0);  // unknown alias: none
    // The slot after the last accepted record stays blank.
    EXPECT_EQ(defs.defs[2].name, nullptr);
}

TEST_F(SystemConfigTest, BoundsAndRepeats) {
    cfgw::Writer w;
    // The number is the capacity of the list: with 2, A and B are stored, and asking for C gives
    // back the caller's default of -5.
    w.Entry("VSK_DEF_LIST_BEG").Int(2);
    w.Entry("VSK_INFO").Str("A").Int(1);
    w.Entry("VSK_INFO").Str("B").Int(2);
    w.Entry("VSK_INFO").Str("C").Int(3);  // list full: dropped
    w.Entry("MEM_DEF_LIST_BEG");
    // If the first list survived the second start, this record would still be area 0 and the name
    // check on defs[0] would see "leaked?" instead of "NONE".
    w.Entry("MEM_INFO").Str("leaked?").Str("NONE").Int(0).Int(0).Int(0).Int(0).Int(0).Str("").Str("").Str("");
    w.Entry("MEM_DEF_LIST_BEG");  // a repeated list start replaces the first list
    // Two records more than there are areas. The modulo keeps the index inside kAreaNames, so the
    // extra two repeat the first names; the count stops at kAreaCount and the overflow flag is
    // set.
    for (uint32_t i = 0; i < kAreaCount + 2; ++i) {
        w.Entry("MEM_INFO")
            .Str(kAreaNames[i % kAreaCount])
            .Str(kAreaNames[i % kAreaCount])
            .Int(0)
            .Int(0)
            .Int(1)
            .Int(0)
            .Int(0)
            .Str("CPU")
            .Str("NORMAL")
            .Str("NONE");
    }
    ASSERT_TRUE(Parse(w.Build()));
    EXPECT_EQ(GetSystemConfigValue("A"_h, 0), 1);
    EXPECT_EQ(GetSystemConfigValue("B"_h, 0), 2);
    EXPECT_EQ(GetSystemConfigValue("C"_h, -5), -5);
    const MemoryAreaDefinitions& defs = GetMemoryAreaDefinitions();
    EXPECT_EQ(defs.count, kAreaCount);
    EXPECT_TRUE(defs.overflow);
    EXPECT_STREQ(defs.defs[0].name, "NONE");
    // Parsed once: a second parse changes nothing and answers true.
    cfgw::Writer other;
    other.Entry("VSK_INFO").Str("A").Int(9);
    EXPECT_TRUE(Parse(other.Build()));
    EXPECT_EQ(GetSystemConfigValue("A"_h, 0), 1);
}

TEST_F(SystemConfigTest, RefusedInput) {
    // A null pointer is refused even with a size, and a valid pointer is refused with size 0.
    EXPECT_FALSE(ParseSystemConfig(nullptr, 10));
    const char text[] = "VSK_DEF_LIST_BEG 4;";
    EXPECT_FALSE(ParseSystemConfig(text, 0));
    // "VSK_DEF_LIST_BEG" takes exactly one value; "VSK_INFO" without a list is dropped.
    EXPECT_TRUE(ParseText("VSK_DEF_LIST_BEG 4, 5; VSK_INFO \"K\", 3;"));
    EXPECT_EQ(GetSystemConfigValue("K"_h, -1), -1);
    // A truncated binary image reads what lies inside it and nothing past it.
    cfgw::Writer w;
    w.Entry("VSK_DEF_LIST_BEG").Int(4);
    w.Entry("VSK_INFO").Str("K").Int(3);
    cfgw::Knobs knobs;
    // The image now claims 40 entries although only two were written.
    knobs.entryCount = 40;
    // The text above was accepted, so without a reset this image would be ignored and K would stay
    // unknown.
    ResetSystemConfig();
    // Each temporary vector lives until the end of the full expression, so the pointer stays valid
    // during the call. The size comes from a second build with the same knobs and must match the
    // first.
    ParseSystemConfig(w.Build(knobs).data(), static_cast<uint32_t>(w.Build(knobs).size()));
    EXPECT_EQ(GetSystemConfigValue("K"_h, -1), 3);
}

}  // namespace
}  // namespace varo
