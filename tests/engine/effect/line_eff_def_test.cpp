// Line effect definitions read into the line-effect resource: the per-line settings, colour and
// alpha key lists (short ones leave the curve), UV scroll modes, flag bits, and settings outside
// the declared lines dropped, with every block given back on release.
#include "engine/effect/line_eff_def.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/effect/res_effect_kinds.h"
#include "engine/foundation/hash.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace varo {
namespace {

constexpr uint8_t kLineArea = 24;

class LineEffDefTest : public ::testing::Test {
protected:
    // The image is copied into a block from the line area because the resource gives that block
    // back on release; the vector's own memory could not be handed over. A failed load is only
    // recorded with EXPECT, since ASSERT needs a function returning void.
    CResLineEff& Load(const cfgw::Writer& w) {
        const std::vector<uint8_t> image = w.Build();
        void* copy = AllocateFromAllocator(image.size(), kLineArea);
        std::copy(image.begin(), image.end(), static_cast<uint8_t*>(copy));
        EXPECT_TRUE(res.OnLoaded(kLineArea, copy, nullptr, static_cast<uint32_t>(image.size())));
        return res;
    }
    // Release has to come before the count, as the resource still holds its blocks until then.
    void TearDown() override {
        res.Release();
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }
    // Declaration order matters: members are destroyed in reverse, so the resource goes first,
    // then the allocator table scope, then the allocator both depend on.
    test::TestAllocator alloc;
    test::AllocatorTableScope scope{&alloc, {kLineArea}};
    CResLineEff res;
};

TEST_F(LineEffDefTest, EachBlockFillsItsLine) {
    cfgw::Writer w;
    w.Entry("LINE_EFF_NODE_NUM").Int(2);
    w.Entry("LINE_EFF_INFO_BGN");
    w.Entry("LOCUS_START_WIDE").Float(3.0f);
    w.Entry("LOCUS_END_WIDE").Float(0.5f);
    w.Entry("LOCUS_ATTACH_ROCATER").Str("hand_r");
    w.Entry("LOCUS_VANISH_STOP_MODE").Int(1);
    w.Entry("LOCUS_VANISH_GENERATION").Int(1);
    // The later 0 has to win over the 1 before it: the flags are expected to hold
    // kLineVanishStopMode alone.
    w.Entry("LOCUS_VANISH_GENERATION").Int(0);
    // Values are grouped by channel, then times: red 1, 0; green 0.5, 0.5; blue 0, 1; times 0, 1.
    // Two keys thus need 2 * 3 + 2 = 8 floats, and time 0.25 gives red 0.75 and blue 0.25.
    w.Entry("COLOR_ANIME").Int(2).Float(1.0f).Float(0.0f).Float(0.5f).Float(0.5f).Float(0.0f).Float(1.0f).Float(0.0f).Float(
        1.0f);
    w.Entry("COLOR").Int(0);
    w.Entry("ALPHA").Int(2).Float(1.0f).Float(0.0f).Float(0.0f);  // one time short: left as it was
    w.Entry("UV1_SCROLL").Float(0.0f).Float(0.25f);
    w.Entry("UV2_SCROLL").Float(0.0f).Float(0.0f);
    w.Entry("MATERIAL_TEXTURE2").Str("fx/line.dds").Str("line");
    w.Entry("MATERIAL_PRIORITY").Int(70000);
    w.Entry("LINE_EFF_INFO_END");
    w.Entry("LINE_EFF_INFO_BGN");
    w.Entry("COLOR_ANIME").Int(2).Float(1.0f).Float(0.0f).Float(0.5f).Float(0.5f).Float(0.0f).Float(1.0f).Float(0.0f);
    w.Entry("LINE_EFF_INFO_END");
    Load(w);
    ASSERT_EQ(res.GetRecordCount(), 2u);
    const LINE_EFF_DATA& a = res.GetRecords()[0];
    EXPECT_TRUE(a.defined);
    EXPECT_EQ(a.widthDelta, 2.5f);
    EXPECT_EQ(a.attachLocatorHash, "hand_r"_h);
    EXPECT_EQ(a.flags, kLineVanishStopMode);
    EXPECT_EQ(a.colorAnimeCurve.count, 2u);
    EXPECT_FLOAT_EQ(EvaluateVectorCurve(a.colorAnimeCurve, 0.25f).x, 0.75f);  // red 1 -> 0, blue 0 -> 1
    EXPECT_FLOAT_EQ(EvaluateVectorCurve(a.colorAnimeCurve, 0.25f).z, 0.25f);
    EXPECT_EQ(a.colorCurve.count, 0u);
    EXPECT_EQ(EvaluateVectorCurve(a.colorCurve, 0.0f).y, 1.0f);
    // The declared key count is kept even though the short list built no curve; the empty curve
    // then evaluates to 1.
    EXPECT_EQ(a.alphaKeyCount, 2u);
    EXPECT_EQ(a.alphaCurve.count, 0u);
    EXPECT_EQ(EvaluateFloatCurve(a.alphaCurve, 0.0f), 1.0f);
    EXPECT_EQ(a.uv[0].scrollMode, 2);
    EXPECT_EQ(a.uv[1].scrollMode, 0);
    EXPECT_STREQ(a.material.slots[1].fileName, "fx/line.dds");
    EXPECT_EQ(a.material.slots[1].nameHash, "line"_h);
    // The priority is cut to 16 bits, not clamped: 70000 - 65536 = 4464.
    EXPECT_EQ(a.material.priority, static_cast<uint16_t>(70000));
    const LINE_EFF_DATA& b = res.GetRecords()[1];
    EXPECT_EQ(b.widthDelta, 0.0f);
    EXPECT_EQ(b.colorAnimeCurve.count, 0u);  // 7 values for 2 keys
}

TEST_F(LineEffDefTest, SettingsOutsideTheDeclaredLinesAreDropped) {
    // A negative count acts like zero. With one declared line, only the first of three blocks is
    // stored.
    for (int32_t declared : {0, -4, 1}) {
        cfgw::Writer w;
        w.Entry("LOCUS_START_WIDE").Float(9.0f);  // before the count
        w.Entry("LINE_EFF_NODE_NUM").Int(declared);
        for (int block = 0; block < 3; ++block) {
            w.Entry("LINE_EFF_INFO_BGN");
            w.Entry("LOCUS_START_WIDE").Float(static_cast<float>(block + 2));
            w.Entry("LINE_EFF_INFO_END");
        }
        Load(w);
        EXPECT_EQ(res.GetRecordCount(), declared == 1 ? 1u : 0u) << declared;
        // Block 0 writes 2; a 9 would come from the entry before the count, a 3 or 4 from a
        // surplus block.
        if (declared == 1) EXPECT_EQ(res.GetRecords()[0].startWidth, 2.0f);
        // The same resource is loaded again on the next pass, so it is emptied here; TearDown
        // releases it once more, so a repeated Release must be harmless.
        res.Release();
        EXPECT_EQ(alloc.LiveBlocks(), 0u) << declared;
    }
}

}  // namespace
}  // namespace varo
