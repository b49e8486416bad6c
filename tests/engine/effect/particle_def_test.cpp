// Particle set definitions read into a particle set resource from configuration-writer images:
// framing, the info readers' value rules, curves inline and allocated, and bad files (refused
// node counts, blocks past the records, out-of-range values, truncated images), with every block
// of the resource's area given back on release.
#include "engine/effect/particle_def.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/effect/res_particle_set.h"
#include "engine/foundation/hash.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace varo {
namespace {

// Each case writes a small configuration image, hands it to one reusable set as a finished load,
// and then inspects the node records and curves parsed from it. Between load and release the set
// owns the image, the node array and the longer curves, all drawn from a counting allocator, so a
// leak or a wrong free shows up as a number. Cases that load more than once release the set first.
// The curve cases at the end skip the parser: they fill curves directly and compare their
// evaluation with a separate reference or with hand-computed values.
constexpr uint8_t kPtlArea = 24;

// Member order matters: the allocator and its area table are declared before the set, so they are
// destroyed after it and still exist for whatever the set does while being destroyed.
class ParticleDefTest : public ::testing::Test {
protected:
    // Loads the image as the file loader would: a copy in the area, owned by the resource.
    CResParticleSet& Load(const cfgw::Writer& w, const cfgw::Knobs& knobs = {}) {
        const std::vector<uint8_t> image = w.Build(knobs);
        // The copy must come from the same area that is passed to OnLoaded, because the set gives
        // the block back there on release.
        void* copy = AllocateFromAllocator(image.size(), kPtlArea);
        std::copy(image.begin(), image.end(), static_cast<uint8_t*>(copy));
        set.OnLoaded(kPtlArea, copy, "common/effect/a/b.ptlb", static_cast<uint32_t>(image.size()));
        return set;
    }
    void TearDown() override {
        // Some tests have already released the set, so this is often a second release; it must
        // free nothing again, or the bad-free count below would rise.
        set.Release();
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
        EXPECT_EQ(alloc.BadFrees(), 0u);
    }
    test::TestAllocator alloc;
    test::AllocatorTableScope scope{&alloc, {kPtlArea}};
    CResParticleSet set;
};

// A single-node file: no node list, one block holding `info`.
cfgw::Writer OneNode(void (*info)(cfgw::Writer&)) {
    // The body is a plain function pointer, so the lambdas passed in cannot capture; tests that
    // need loop variables or locals write their framing by hand.
    cfgw::Writer w;
    w.Entry("PARTICLE_INFO_BGN");
    info(w);
    w.Entry("PARTICLE_INFO_END");
    return w;
}

// Names and blocks are matched by position: the first block gets "fire", the second "smoke". The
// second block gives only two emitter values, which shows that a short entry is accepted and does
// not inherit from the block before it.
TEST_F(ParticleDefTest, ANodeListNamesItsNodesAndEachBlockFillsTheNextRecord) {
    cfgw::Writer w;
    w.Entry("PARTICLE_NODE_INFO_BGN").Int(2);
    w.Entry("PARTICLE_NODE_INFO").Str("fire");
    w.Entry("PARTICLE_NODE_INFO").Str("smoke");
    w.Entry("PARTICLE_NODE_INFO_END");
    w.Entry("PARTICLE_INFO_BGN");
    w.Entry("EMITTER_INFO").Float(0.5f).Int(1).Float(0.25f).Float(1.0f).Float(0.0f).Int(0).Int(64).Int(1).Float(30.0f);
    w.Entry("PARTICLE_INFO_END");
    w.Entry("PARTICLE_INFO_BGN");
    w.Entry("EMITTER_INFO").Float(0.5f).Int(0);
    w.Entry("PARTICLE_INFO_END");
    Load(w);
    ASSERT_TRUE(set.IsLoaded());
    ASSERT_EQ(set.GetCompletedNodeCount(), 2u);
    const PTL_NODE_DATA& fire = *set.GetNode(0);
    EXPECT_EQ(fire.nameHash, "fire"_h);
    // The file says 0.5 with the loop value 1, so the duration is raised to 1.0; the second node
    // has the same 0.5 with loop value 0 and keeps it.
    EXPECT_EQ(fire.emitDuration, 1.0f);  // looping windows last at least a second
    EXPECT_EQ(fire.emitDelay, 0.25f);
    EXPECT_TRUE(fire.emitStopFlag);
    EXPECT_EQ(fire.maxParticles, 64);
    EXPECT_EQ(fire.emitMode, 1);
    EXPECT_EQ(fire.emitRate, 30.0f);
    const PTL_NODE_DATA& smoke = *set.GetNode(1);
    EXPECT_EQ(smoke.nameHash, "smoke"_h);
    EXPECT_EQ(smoke.emitDuration, 0.5f);
    EXPECT_EQ(smoke.emitRate, 10.0f);  // values the entry does not give keep their initial value
    EXPECT_EQ(set.GetNode(2), nullptr);
}

TEST_F(ParticleDefTest, AFileWithoutANodeListIsOneUnnamedNodeWithItsInitialValues) {
    Load(OneNode([](cfgw::Writer& w) { w.Entry("SHAPE_INFO").Int(2); }));
    ASSERT_EQ(set.GetCompletedNodeCount(), 1u);
    const PTL_NODE_DATA& n = *set.GetNode(0);
    EXPECT_EQ(n.nameHash, 0u);
    EXPECT_EQ(n.shapeType, 2);
    // Angles are converted to radians only when they are read from the file; the entry stops after
    // the shape type, so this initial 25 passes through unconverted.
    EXPECT_EQ(n.shapeAngle, 25.0f);  // kept as the initial value stands
    EXPECT_EQ(n.material.priority, 25);
    EXPECT_TRUE(n.scaleFlag);
    // No keys were given for these curves, so evaluation returns each curve's constant whatever
    // the time.
    EXPECT_EQ(EvaluateFloatCurve(n.emitRateCurve, 0.3f), 1.0f);
    EXPECT_EQ(EvaluateFloatCurve(n.alphaCurve, 0.3f), 0.0f);
    EXPECT_EQ(EvaluateVectorCurve(n.colorCurve, 0.3f).y, 1.0f);
}

TEST_F(ParticleDefTest, InfoReadersConvertAnglesTakeAbsoluteRadiiAndBuildMasksAndAddressModes) {
    Load(OneNode([](cfgw::Writer& w) {
        w.Entry("SHAPE_INFO").Int(1).Float(-2.0f).Float(90.0f);
        // The values 0 and 2 are bit positions: 1 + 4 gives 0x0005.
        w.Entry("VERTEX_INFO").Int(0).Int(2).Int(20);
        w.Entry("ROTATION_INFO").Int(0).Float(180.0f).Float(0.0f).Float(-90.0f);
        // The four integers after the shader name are U and V address modes for two slots. They
        // show the mapping from file values: 0 becomes 1, 3 becomes 5, 4 stays 4, and the unknown
        // 9 falls back to 1.
        w.Entry("MATERIAL_INFO").Str("").Str("tex_a").Int(0).Int(0).Int(0).Int(0).Int(0).Int(0).Int(1).Int(3).Int(40).Str(
            "shader").Int(0).Int(3).Int(4).Int(9);
        // The direction (0, 3, 4) has length 5 and is stored normalised as (0, 0.6, 0.8). The last
        // two values are the ends of a range, of which the size is kept: 2.0 - 0.5 = 1.5.
        w.Entry("WIND_INFO").Int(1).Float(2.0f).Float(0.0f).Float(3.0f).Float(4.0f).Int(1).Float(0.5f).Float(2.0f);
        w.Entry("MODEL_INFO").Int(0).Float(2.0f).Float(3.0f).Int(1).Float(1.0f).Float(2.0f).Float(3.0f).Float(90.0f);
    }));
    const PTL_NODE_DATA& n = *set.GetNode(0);
    EXPECT_EQ(n.shapeRadius, 2.0f);
    EXPECT_FLOAT_EQ(n.shapeAngle, 1.5707963f);
    EXPECT_EQ(n.vertexMask, 0x0005);  // bit 20 falls outside 16 bits
    EXPECT_FALSE(n.rotationEnable);
    EXPECT_FLOAT_EQ(n.rotationA.x, 3.1415926f);
    EXPECT_FLOAT_EQ(n.rotationA.z, -1.5707963f);
    const EFF_MATERIAL& m = n.material;
    EXPECT_EQ(m.slots[0].nameHash, "tex_a"_h);
    EXPECT_EQ(m.slots[1].nameHash, 0u);
    EXPECT_FALSE(m.cullFaceEnable);
    EXPECT_TRUE(m.depthTestEnable);
    EXPECT_EQ(m.blendPreset, 3);
    EXPECT_EQ(m.priority, 40);
    EXPECT_EQ(m.shaderHash, "shader"_h);
    EXPECT_EQ(m.addressU[0], 1);
    EXPECT_EQ(m.addressV[0], 5);  // 3 -> mirror once
    EXPECT_EQ(m.addressU[1], 4);
    EXPECT_EQ(m.addressV[1], 1);  // not a file value: wrap
    EXPECT_TRUE(n.windActive);
    EXPECT_FLOAT_EQ(n.windDirection.y, 0.6f);
    EXPECT_FLOAT_EQ(n.windDirection.z, 0.8f);
    EXPECT_FLOAT_EQ(n.windRangeSize, 1.5f);
    EXPECT_EQ(n.modelIntParam, 1);
    EXPECT_FLOAT_EQ(n.offsetRotation.x, 1.5707963f);
}

TEST_F(ParticleDefTest, ColourAlphaAndRangeCurvesShareTheirKeyTimes) {
    // n = 2 alpha keys, m = 1 colour key, the alpha range flag with its second alpha list, then the
    // colour range flag with its second colour list.
    Load(OneNode([](cfgw::Writer& w) {
        w.Entry("COLOR_INFO")
            .Int(2).Float(0.0f).Float(1.0f).Float(0.0f).Float(2.0f)  // alpha values, times
            .Int(1).Float(0.5f).Float(0.25f).Float(0.125f).Float(0.0f)  // r, g, b, time
            .Int(1).Float(0.2f).Float(0.4f)  // alpha range, second alpha values
            .Int(1).Float(1.0f).Float(0.0f).Float(0.5f);  // colour range, second r, g, b
    }));
    const PTL_NODE_DATA& n = *set.GetNode(0);
    EXPECT_EQ(n.alphaKeyCount, 2u);
    // Alpha runs from 0 at time 0 to 1 at time 2, so time 1 lies halfway.
    EXPECT_FLOAT_EQ(EvaluateFloatCurve(n.alphaCurve, 1.0f), 0.5f);
    EXPECT_EQ(n.colorKeyCount, 1u);
    // A single key holds its value at every time, even long after its own time 0.
    EXPECT_EQ(EvaluateVectorCurve(n.colorCurve, 5.0f).z, 0.125f);
    EXPECT_TRUE(n.alphaRange);
    // The second alpha list has no times of its own. With the first list's times 0 and 2, time 1
    // is halfway between 0.2 and 0.4; a reader expecting new times would misread the rest of the
    // entry.
    EXPECT_FLOAT_EQ(EvaluateFloatCurve(n.alphaCurveB, 1.0f), 0.3f);
    EXPECT_TRUE(n.colorRange);
    EXPECT_EQ(EvaluateVectorCurve(n.colorCurveB, 0.0f).z, 0.5f);
}

// The entry ends right after a colour key count of 0, so the missing range flags must read as off.
TEST_F(ParticleDefTest, AlphaOnlyColourEntriesBuildTheAlphaCurveAlone) {
    Load(OneNode([](cfgw::Writer& w) {
        w.Entry("COLOR_INFO").Int(2).Float(0.2f).Float(0.4f).Float(0.0f).Float(1.0f).Int(0);
    }));
    const PTL_NODE_DATA& n = *set.GetNode(0);
    EXPECT_EQ(n.alphaCurve.count, 2u);
    EXPECT_EQ(n.colorCurve.count, 0u);
    EXPECT_FALSE(n.alphaRange);
}

TEST_F(ParticleDefTest, UvCellsAreStoredOnlyWithTheTrailingFlagsAndAThirdLayerIsIgnored) {
    Load(OneNode([](cfgw::Writer& w) {
        // n = 0: d = 6 -> uvParam, uvMode, columns, rows, cellParam, flag B, flag C
        w.Entry("UV_INFO").Float(1.0f).Float(1.0f).Int(0).Float(0.0f).Float(0.0f).Int(0).Float(2.0f).Int(3).Int(4).Int(
            2).Int(1).Int(1).Int(1);
        w.Entry("UV_INFO").Float(1.0f).Float(1.0f).Int(0).Float(0.0f).Float(0.0f).Int(0).Float(2.0f).Int(1).Int(4).Int(2);
        w.Entry("UV_INFO").Float(9.0f).Float(9.0f);
    }));
    const PTL_NODE_DATA& n = *set.GetNode(0);
    EXPECT_EQ(n.uvLayerCount, 2);
    const PTL_UV_LAYER& a = n.uvLayers[0];
    // Cell size is the reciprocal of the grid: 4 columns and 2 rows give 0.25 by 0.5, and 4 x 2 =
    // 8 cells.
    EXPECT_EQ(a.cellSize.x, 0.25f);
    EXPECT_EQ(a.cellSize.y, 0.5f);
    EXPECT_EQ(a.columns, 4);
    EXPECT_EQ(a.cellCount, 8);
    EXPECT_TRUE(a.uvFlagB);
    EXPECT_TRUE(a.uvFlagC);
    EXPECT_TRUE(n.uvMode3Present);
    const PTL_UV_LAYER& b = n.uvLayers[1];
    EXPECT_EQ(b.uvMode, 1);
    EXPECT_EQ(b.columns, 0);  // no trailing flags: the cells are dropped
    EXPECT_EQ(b.cellCount, 0);
    // The third entry carries a scale of 9, so a 1 here proves that it did not overwrite the last
    // layer.
    EXPECT_EQ(b.uvScale.x, 1.0f);
}

TEST_F(ParticleDefTest, MotionNamesOfOnlyZeroClearTheListAndCountsPastEightAreCut) {
    Load(OneNode([](cfgw::Writer& w) {
        // Ten pairs are announced but none follow; the reader must stop at the end of the entry.
        w.Entry("MOTION_INFO").Int(2).Str("0").Str("0").Int(10);  // the pairs run out at once
    }));
    EXPECT_EQ(set.GetNode(0)->motionNameCount, 0u);
    set.Release();

    cfgw::Writer w;
    w.Entry("PARTICLE_INFO_BGN");
    auto& e = w.Entry("MOTION_INFO").Int(1).Str("run").Int(10);
    // The values equal their index, so the last kept pair must hold 7, and the pairs named "late"
    // and the one before it are dropped.
    for (int i = 0; i < 10; ++i) e.Str(i == 9 ? "late" : "walk").Float(static_cast<float>(i));
    w.Entry("PARTICLE_INFO_END");
    Load(w);
    const PTL_NODE_DATA& n = *set.GetNode(0);
    EXPECT_EQ(n.motionNameCount, 1u);
    EXPECT_EQ(n.motionNames[0], "run"_h);
    EXPECT_EQ(n.motionPairCount, 8u);
    EXPECT_EQ(n.motionPairs[7].value, 7.0f);
}

TEST_F(ParticleDefTest, CustomShaderRecordsAreSortedAndOutOfRangeOnesRefused) {
    Load(OneNode([](cfgw::Writer& w) {
        w.Entry("CUSTOM_SHADER_INFO")
            .Int(3)
            .Str("zz").Int(1).Int(2).Int(3)
            .Str("aa").Int(2).Int(8).Int(0)  // vector 8 is past the node's constants
            .Str("bb").Int(3).Int(7).Int(0);
        w.Entry("SHADER_INFO").Float(1.0f).Float(2.0f).Float(3.0f).Float(4.0f).Float(5.0f);
    }));
    const PTL_NODE_DATA& n = *set.GetNode(0);
    ASSERT_EQ(n.customShaderParamCount, 2u);
    // Records are ordered by name hash, not by name, so the expected positions are worked out from
    // the hashes. The refused "aa" leaves no gap, and vector 7 is the highest index accepted here.
    const bool zzFirst = "zz"_h < "bb"_h;
    EXPECT_EQ(n.customShaderParams[zzFirst ? 0 : 1].boneHash, "zz"_h);
    EXPECT_EQ(n.customShaderParams[zzFirst ? 1 : 0].vectorIndex, 7u);
    // Constants fill four-component vectors in turn, so the fifth value starts the second vector.
    EXPECT_EQ(n.shaderConstants[1][0], 5.0f);
}

// A refused count still ends in a loaded set, only with no completed nodes, so code waiting for
// the load is not held up by a bad file.
TEST_F(ParticleDefTest, BadFramingNeverWritesPastTheRecords) {
    struct Case {
        const char* what;
        int32_t declared;
        int blocks;
        uint32_t completed;
    } cases[] = {
        {"negative count", -1, 1, 0}, {"huge count", 1 << 30, 1, 0}, {"zero count", 0, 2, 0}, {"extra blocks", 1, 3, 1},
    };
    for (const Case& c : cases) {
        cfgw::Writer w;
        w.Entry("PARTICLE_NODE_INFO_BGN").Int(c.declared);
        w.Entry("PARTICLE_NODE_INFO").Str("only");
        w.Entry("PARTICLE_NODE_INFO_END");
        for (int b = 0; b < c.blocks; ++b) {
            w.Entry("PARTICLE_INFO_BGN");
            w.Entry("SPEED_INFO").Int(1).Float(static_cast<float>(b + 1));
            w.Entry("PARTICLE_INFO_END");
        }
        Load(w);
        EXPECT_TRUE(set.IsLoaded()) << c.what;
        EXPECT_EQ(set.GetCompletedNodeCount(), c.completed) << c.what;
        // Blocks carry speeds 1, 2 and 3; a speed of 1 shows that the surplus blocks did not
        // overwrite the only record.
        if (c.completed != 0) EXPECT_EQ(set.GetNode(0)->speed, 1.0f) << c.what;
        set.Release();
        EXPECT_EQ(alloc.LiveBlocks(), 0u) << c.what;
    }
}

TEST_F(ParticleDefTest, TruncatedImagesAndFailedAllocationsLeaveALoadedSetAndNothingBehind) {
    cfgw::Writer w;
    w.Entry("PARTICLE_NODE_INFO_BGN").Int(1);
    w.Entry("PARTICLE_NODE_INFO").Str("n");
    w.Entry("PARTICLE_NODE_INFO_END");
    w.Entry("PARTICLE_INFO_BGN");
    // Twelve keys are one more than a curve can hold inline, which forces the separate allocation
    // that the last part of this test makes fail.
    auto& speed = w.Entry("SPEED_INFO").Int(0).Float(1.0f).Float(2.0f).Int(12);
    for (int i = 0; i < 24; ++i) speed.Float(static_cast<float>(i));
    w.Entry("PARTICLE_INFO_END");
    const size_t full = w.Build().size();
    // The cuts fall near the end, in the middle and close to the start. How many nodes survive is
    // deliberately left open; only the loaded state and the absence of leaks are required.
    for (size_t cut : {full - 3, full / 2, size_t{20}, size_t{3}}) {
        cfgw::Knobs knobs;
        knobs.truncateAt = cut;
        Load(w, knobs);
        EXPECT_TRUE(set.IsLoaded()) << cut;
        set.Release();
        EXPECT_EQ(alloc.LiveBlocks(), 0u) << cut;
    }
    // The image and the node array are granted; the 12-key curve is not and keeps its constant.
    Load(w);
    // This baseline shows that the curve does load when memory is granted, so the zero count
    // further down can only come from the refused allocation.
    EXPECT_EQ(set.GetNode(0)->speedCurve.count, 12u);
    set.Release();
    alloc.FailAfter(2);
    Load(w);
    ASSERT_EQ(set.GetCompletedNodeCount(), 1u);
    EXPECT_EQ(set.GetNode(0)->speedCurve.count, 0u);
    EXPECT_EQ(EvaluateFloatCurve(set.GetNode(0)->speedCurve, 3.0f), 1.0f);
    alloc.SetFailing(false);
}

TEST_F(ParticleDefTest, ACompletionWithoutAnImageIsLoadedWithNoNodes) {
    // The release in TearDown then runs on a set that never received an image or a node array.
    set.OnLoaded(kPtlArea, nullptr, "common/effect/a/b.ptlb", 0);
    EXPECT_TRUE(set.IsLoaded());
    EXPECT_EQ(set.GetCompletedNodeCount(), 0u);
}

TEST_F(ParticleDefTest, AnImageThatIsNotOwnedIsLeftToItsOwner) {
    const std::vector<uint8_t> image = OneNode([](cfgw::Writer& w) { w.Entry("SPEED_INFO").Int(0); }).Build();
    std::vector<uint8_t> copy = image;
    // The bytes belong to a vector, not to the area. The ownership bit travels in the area
    // argument, and without it release would hand this pointer to the area's allocator.
    set.OnLoaded(kPtlArea | kResNotOwnedBit, copy.data(), "x.ptlb", static_cast<uint32_t>(copy.size()));
    EXPECT_EQ(set.GetCompletedNodeCount(), 1u);
    set.Release();
    // Equality with the untouched original shows that neither parsing nor release wrote into the
    // borrowed image.
    EXPECT_EQ(copy, image);
}

// ---- curves ----

// Key times 0, 1, 2, ... (with a repeated time at 2) and values 10 x index; the reference is
// std::upper_bound over the times.
float ReferenceEvaluate(const std::vector<float>& v, const std::vector<float>& t, float x) {
    // Finds the first key strictly later than x, so at a repeated time the later key wins: at time
    // 2 the result is key 3's value 35, not key 2's 20, while 1.75 still blends keys 1 and 2 to
    // 17.5.
    const size_t i = static_cast<size_t>(std::upper_bound(t.begin(), t.end(), x) - t.begin());
    if (i == 0) return v.front();
    // Reached at the last key's time as well as after it.
    if (i == t.size()) return v.back();
    const float span = t[i] - t[i - 1];
    const float f = span > 0.0f ? (x - t[i - 1]) / span : 0.0f;
    return v[i - 1] + (v[i] - v[i - 1]) * f;
}

TEST(ParticleCurve, EvaluationMatchesAnIndependentReferenceAtFourElevenAndSixtyFourKeys) {
    test::TestAllocator alloc;
    test::AllocatorTableScope scope{&alloc, {kPtlArea}};
    // 11 and 12 sit on either side of the inline limit, so both storage forms go through the same
    // comparison.
    for (uint32_t n : {4u, 11u, 12u, 64u}) {
        std::vector<float> v(n);
        std::vector<float> t(n);
        for (uint32_t i = 0; i < n; ++i) {
            v[i] = 10.0f * static_cast<float>(i) + (i % 3 == 0 ? 5.0f : 0.0f);
            t[i] = static_cast<float>(i < 3 ? i : i - 1);  // keys 2 and 3 share a time
        }
        FloatCurve c;
        c.Set(v.data(), t.data(), n, kPtlArea);
        EXPECT_EQ(c.isInline, n <= 11 ? 1 : 0) << n;
        // One block holds both arrays: 12 values and 12 times of 4 bytes each make 96.
        if (n == 12) EXPECT_EQ(alloc.LastRequestSize(), 96u);
        // The sweep starts before the first key and ends past the last. Steps of 0.25 over spans
        // of one, with whole-number values, are exact in float, so the results can be compared for
        // equality without a tolerance.
        for (float x = -1.0f; x < static_cast<float>(n) + 1.0f; x += 0.25f)
            EXPECT_EQ(EvaluateFloatCurve(c, x), ReferenceEvaluate(v, t, x)) << n << " at " << x;
        c.Release();
    }
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

TEST(ParticleCurve, TwoKeysClampAtTheEndsAndACopiedInlineCurveStandsAlone) {
    const float v[] = {2.0f, 4.0f};
    const float t[] = {0.0f, 1.0f};
    FloatCurve c;
    // Area 0 is enough and no allocator is set up, because two keys stay inside the curve.
    c.Set(v, t, 2, 0);
    EXPECT_EQ(EvaluateFloatCurve(c, -1.0f), 2.0f);
    EXPECT_EQ(EvaluateFloatCurve(c, 0.5f), 3.0f);
    EXPECT_EQ(EvaluateFloatCurve(c, 2.0f), 4.0f);
    // If the copy still pointed into the original's storage, the swapped arrays set next would
    // make it return 0 at 0.5 instead of 3.
    FloatCurve copy = c;
    c.Set(t, v, 2, 0);  // the original changes; the copy keeps its own keys
    EXPECT_EQ(EvaluateFloatCurve(copy, 0.5f), 3.0f);
}

}  // namespace
}  // namespace varo
