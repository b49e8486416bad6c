// Form detection of configuration images and the entry step.
#include <gtest/gtest.h>

#include "engine/config/config.h"
#include "tests/engine/config/cfg_test_util.h"
#include "tests/support/peek/engine/config/cfg_reader_peek.h"
#include "tools/cfgwriter/writer.h"

namespace varo {
namespace {

using cfgtest::ExactImage;

// Builds two entries, one with mixed value types and one with no values, and optionally a two-key
// second section and a footer. The four combinations cover the accepted layouts.
std::vector<uint8_t> Sample(bool footer, bool keys) {
    cfgw::Writer w;
    w.Entry("MEM_INFO").Int(8).Str("TEMPORARY").Float(1.5f);
    w.Entry("EMPTY");
    if (keys) w.Key(0x1234, "key text").Key(0x99, "other");
    w.Footer(footer);
    return w.Build();
}

// One image and the form the reader must report for it. An image that is not binary must report
// neither a second section nor a footer.
struct FormCase {
    const char* name;
    std::vector<uint8_t> image;
    bool binary;
    bool second;
    bool footer;
};

TEST(CfgFormat, DetectsEveryLayout) {
    // Exactly S bytes whose last 16 happen to look like a footer: still plain binary.
    cfgw::Writer lookalike;
    // The first entry starts at byte 16 and its values at byte 24, so the last two integers lie at
    // bytes 32 and 36. With S = 48 those are S - 16 and S - 12, just where a footer keeps its
    // marks.
    lookalike.Entry("T").Int(0).Int(0).Int(0x62327401).Int(0xFE);  // marks land at S - 16
    const std::vector<uint8_t> lookalikeImage = lookalike.Build();
    std::vector<uint8_t> badFooter = Sample(true, false);
    badFooter[badFooter.size() - 12] = 0xFD;  // the 0xFE mark
    std::vector<uint8_t> oneTooMany = Sample(false, false);
    oneTooMany.push_back(0);

    cfgw::Writer keyed;
    keyed.Entry("A").Int(1);
    keyed.Key(1, "x");
    cfgw::Knobs wrongSection;
    wrongSection.secondSectionSize = 0x40;
    cfgw::Writer plain;
    plain.Entry("MEM_INFO").Int(8).Str("TEMPORARY");
    // Offset + size wraps 32 bits to exactly the image size; in 64 bits it is far outside.
    cfgw::Knobs wrapping;
    // 0xFFFFFFF0 + 0x10 is exactly 2^32, so a 32-bit sum would be left with just the image size
    // and pass a bounds check.
    wrapping.stringTableOffset = 0xFFFFFFF0u;
    wrapping.stringTableSize = 0x10u + static_cast<uint32_t>(plain.Build().size());

    const FormCase cases[] = {
        {"15 bytes", std::vector<uint8_t>(15, 0), false, false, false},
        {"main only", Sample(false, false), true, false, false},
        {"main and footer", Sample(true, false), true, false, true},
        {"main and second", Sample(false, true), true, true, false},
        {"main, second and footer", Sample(true, true), true, true, true},
        {"footer lookalike at S", lookalikeImage, true, false, false},
        {"S + 16 without footer marks", badFooter, false, false, false},
        {"one byte too many", oneTooMany, false, false, false},
        {"second section size disagrees", keyed.Build(wrongSection), false, false, false},
        {"wrapping string table", plain.Build(wrapping), false, false, false},
        {"text", std::vector<uint8_t>{'T', 'A', 'G', ' ', '1', ';'}, false, false, false},
    };
    for (const FormCase& c : cases) {
        SCOPED_TRACE(c.name);
        ExactImage img(c.image);
        CfgBinReader r;
        // Opening succeeds for every row, text and malformed images included. A caller has to ask
        // IsBinary for the form and cannot take it from the result of Open.
        EXPECT_TRUE(r.Open(img.data(), img.size));
        EXPECT_EQ(r.IsBinary(), c.binary);
        EXPECT_EQ(varo::CfgBinReaderPeek::HasSecondSection(r), c.second);
        EXPECT_EQ(varo::CfgBinReaderPeek::HasFooter(r), c.footer);
    }
}

TEST(CfgFormat, SecondSectionIsRecognisedAndSkipped) {
    ExactImage img(Sample(true, true));
    CfgBinReader r;
    r.Open(img.data(), img.size);
    ASSERT_NE(r.GetSecondHeader(), nullptr);
    EXPECT_EQ(r.GetSecondHeader()->keyCount, 2u);
    EXPECT_EQ(r.GetSecondHeader()->sectionSize % 16, 0u);
    ASSERT_NE(varo::CfgBinReaderPeek::GetFooter(r), nullptr);
    // The footer is the last 16 bytes of the image, behind the second section.
    EXPECT_EQ(varo::CfgBinReaderPeek::GetFooter(r), img.data() + img.size - 16);
    uint32_t n = 0;
    while (r.ReadNext(false)) ++n;
    // Only MEM_INFO and EMPTY count. Walking on into the second section would raise the number.
    EXPECT_EQ(n, 2u);
}

// The step from one entry to the next follows from the value count alone.
TEST(CfgEntryStep, NextEntryFollowsTheValueCount) {
    // The value offset is 8 for up to 12 values and grows by 4 for each further 16 begun; the step
    // adds 4 bytes per value. For 29 values that is 8 + 2 * 4 = 16, and 16 + 29 * 4 = 132. The
    // rows sit on both sides of the limits at 12 and 28.
    const struct {
        uint32_t n;
        uint32_t step;
        uint32_t valueOffset;
    } cases[] = {{0, 8, 8},    {1, 12, 8},    {4, 24, 8},    {5, 28, 8},     {12, 56, 8},
                 {13, 64, 12}, {28, 124, 12}, {29, 132, 16}, {255, 1092, 72}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        cfgw::Writer w;
        auto& e = w.Entry("STEP");
        // Starting at 100 keeps the first value distinct from an index or a zero byte when it is
        // read back below.
        for (uint32_t i = 0; i < c.n; ++i) e.Int(static_cast<int32_t>(i + 100));
        w.Entry("NEXT").Int(7);
        ExactImage img(w.Build());
        CfgBinReader r;
        r.Open(img.data(), img.size);
        ASSERT_TRUE(r.IsBinary());
        EXPECT_EQ(r.NextEntry(), nullptr);  // no current entry yet
        const uint8_t* first = r.ReadNext(false);
        ASSERT_EQ(first, img.data() + 16);
        ASSERT_NE(r.NextEntry(), nullptr);
        // NextEntry only looks ahead: calling it repeatedly leaves the current entry in place, and
        // ReadNext does the advancing.
        EXPECT_EQ(r.NextEntry() - first, static_cast<ptrdiff_t>(c.step));
        EXPECT_EQ(CfgEntryValueOffset(c.n), c.valueOffset);
        // An entry without values ends at its value offset, so a read there would hit the
        // following entry.
        if (c.n > 0) {
            EXPECT_EQ(LoadLe32(first + c.valueOffset), 100u);
        }
        EXPECT_EQ(r.ReadNext(false), first + c.step);
        EXPECT_EQ(r.NextEntry(), nullptr);  // nothing lies after the last entry
    }
}

}  // namespace
}  // namespace varo
