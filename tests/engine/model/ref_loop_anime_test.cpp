/*
 * Checks three parts of the loop reference apart from any model: the sized parameter list of a
 * target, the stepping of a source's frame, and the copying of sampled values into a target. A
 * source state moves its frame on and samples a motion into its transform; a parameter points at
 * such a transform and picks one component to read and one to write. The parameter list belongs to
 * the config and comes from the area named by the config's allocatorId, so the tests that size it
 * end with ReleaseRefParams while the allocator scope still stands. The last test drives the same
 * list through the property table by name hash.
 */
#include "engine/model/anime/ref_loop_anime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/foundation/euler.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/object/property/param_value.h"
#include "engine/object/property/property.h"
#include "tests/support/test_allocator.h"
#include "tools/assetwriter/anime_writer.h"

namespace varo {
namespace {
using Config = CReferenceLoopAnime::REF_CONFIG;
using Param = Config::PARAM;

TEST(RefParamNumTest, SizesTheListReleasesARepeatAndKeepsCountZeroOnFailure) {
    test::TestAllocator alloc;
    test::AllocatorTableScope scope(&alloc, {20});
    Config config;
    config.allocatorId = 20 | 0x80;  // only the low 7 bits select the area
    uint32_t n = 3;
    EXPECT_TRUE(CopyInRefParamNum(nullptr, &config, &n, 4, 0));
    ASSERT_NE(config.REF_PARAM, nullptr);
    EXPECT_EQ(config.paramListNum, 3u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(config.REF_PARAM) % 16, 0u);
    // The last entry stands for the array: entries start out cleared, so one that has not been
    // filled in has no source and target type 0.
    EXPECT_EQ(config.REF_PARAM[2].source, nullptr);
    EXPECT_EQ(config.REF_PARAM[2].TRG_TYPE, 0u);
    n = 5;  // a repeat takes a new array and gives the old one back
    CopyInRefParamNum(nullptr, &config, &n, 4, 0);
    EXPECT_EQ(config.paramListNum, 5u);
    EXPECT_EQ(alloc.LiveBlocks(), 1u);
    alloc.SetFailing(true);
    n = 7;
    // The copy-in returns true even when the allocation fails. The failure shows in the list
    // itself: the old five entries are given back, the pointer is null and the count is 0, so a
    // loop over the count touches nothing.
    EXPECT_TRUE(CopyInRefParamNum(nullptr, &config, &n, 4, 0));
    EXPECT_EQ(config.paramListNum, 0u);
    EXPECT_EQ(config.REF_PARAM, nullptr);
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
    alloc.SetFailing(false);
    n = 0;
    // Taken after the failed attempt, so the comparison below sees just the call with count 0.
    const uint32_t calls = alloc.AllocCalls();
    CopyInRefParamNum(nullptr, &config, &n, 4, 0);
    EXPECT_EQ(config.paramListNum, 0u);
    EXPECT_EQ(alloc.AllocCalls(), calls);  // count 0 takes no memory
    ReleaseRefParams(&config);
}

// Motion 0: rate 30, frames 0-60, one track whose translation x follows the frame (keys 0 at 0
// and 60 at 60). Motion 1: rate 30, frames 0-0.
std::vector<uint8_t> MakeAnimeImage() {
    assetwriter::AnimeSpec spec;
    assetwriter::AnimeCurve x{.kind = 10, .times = {0, 60}, .keys = {{0.0}, {60.0}}};
    // Both motions carry the same curve; "still" ends at frame 0, so sampling it gives the key at
    // 0 whatever frame the state has reached.
    spec.motions = {{.name = "loop", .start = 0, .end = 60, .rate = 30, .tracks = {{"src", {x}}}},
                    {.name = "still", .start = 0, .end = 0, .rate = 30, .tracks = {{"src", {x}}}}};
    return assetwriter::WriteAnime(spec).Emit(false);
}

TEST(RefLoopFrameTest, AdvancesFoldsBackToTheEndFrameAndSamplesThere) {
    std::vector<uint8_t> image = MakeAnimeImage();
    CResAnime anime;
    ASSERT_TRUE(anime.Setup(kAreaNotOwned, image.data(), static_cast<uint32_t>(image.size())));
    struct Case {
        uint16_t motion;
        float start;
        float delta;
        float expected;
        float sampledX;
    };
    // A delta of 0.5 at rate 30 is 15 frames: 50 + 15 = 65, less the end frame 60 gives 5, while
    // 45 + 15 = 60 is not past the end and stays. The huge step is 30000 frames, exactly 500 times
    // 60, and lands on 60 rather than 0, in line with the second case.
    const Case cases[] = {
        {0, 50.0f, 0.5f, 5.0f, 5.0f},  // 65 folds to 5
        {0, 45.0f, 0.5f, 60.0f, 60.0f},  // exactly the end frame stays
        {1, 50.0f, 0.5f, 65.0f, 0.0f},  // end frame 0: no folding; sampled at the motion's end
        {0, 0.0f, 1000.0f, 60.0f, 60.0f},  // a huge step folds without a long loop
    };
    for (const Case& c : cases) {
        CReferenceLoopAnime::SourceState state;
        state.frame = c.start;
        AdvanceRefLoopFrame(&state, {&anime, c.motion, 0, c.delta, 1.0f});
        EXPECT_EQ(state.frame, c.expected) << c.start;
        EXPECT_FLOAT_EQ(state.transform.translation.x, c.sampledX);
    }
    CReferenceLoopAnime::SourceState state;
    // Frame 12 and x 99 disagree on purpose: sampling at frame 12 would give x = 12, so an
    // unchanged 99 shows that neither call samples. The image holds motions 0 and 1, which makes 2
    // the first index out of range.
    state.frame = 12.0f;
    state.transform.translation.x = 99.0f;
    AdvanceRefLoopFrame(&state, {&anime, 0, 0, 0.0f, 1.0f});  // delta 0
    AdvanceRefLoopFrame(&state, {&anime, 2, 0, 0.5f, 1.0f});  // no such motion
    EXPECT_EQ(state.frame, 12.0f);
    EXPECT_EQ(state.transform.translation.x, 99.0f);
}

TEST(RefParamApplyTest, BoneTargetsCopyComponentsAndRebuildTheRotation) {
    AnimeTransform source;
    source.translation = TVector4(1.0f, 2.0f, 3.0f, 0.0f);
    source.scale = TVector4(4.0f, 5.0f, 6.0f, 0.0f);
    AnimeTransform angleSource;
    angleSource.translation.x = 90.0f;
    Param params[3];
    params[0].source = &source, params[0].SRC_TYPE = kRefTranslateY, params[0].TRG_TYPE = kRefScaleZ;
    // The source gives an angle in degrees, carried in a translation component; the expected
    // rotation below converts it with pi / 180.
    params[1].source = &angleSource, params[1].SRC_TYPE = kRefTranslateX, params[1].TRG_TYPE = kRefRotateY;
    params[2].source = &source, params[2].SRC_TYPE = kRefScaleX,
    params[2].TRG_TYPE = kRefTexOffsetU;  // ignored
    AnimeTransform bone;
    bone.translation = TVector4(7.0f, 8.0f, 9.0f, 0.0f);
    // The same transform is passed as input and output, so components that no parameter targets,
    // such as translation x = 7, must come through unchanged.
    ApplyRefParamsToBoneTransform(&bone, bone, params, 3);
    EXPECT_EQ(bone.scale.z, 2.0f);
    EXPECT_EQ(bone.scale.x, 1.0f);
    EXPECT_EQ(bone.translation.x, 7.0f);
    const TVector4 expected = MakeQuatFromEulerXYZ(0.0f, 90.0f * 0.017453292f, 0.0f);
    EXPECT_FLOAT_EQ(bone.rotation.y, expected.y);
    EXPECT_FLOAT_EQ(bone.rotation.w, expected.w);
    EXPECT_NEAR(MatrixToEuler(bone.rotation).y, 1.5707963f, 1e-5f);
}

TEST(RefParamApplyTest, TextureTargetsWriteTheirEntryAndOtherSourcesGiveZero) {
    AnimeTransform source;
    source.translation.z = 0.25f;
    Param params[4];
    params[0].source = &source, params[0].SRC_TYPE = kRefTranslateZ, params[0].TRG_TYPE = kRefTexOffsetV;
    params[0].texTransformEntry = 1;
    // A source type outside the readable components does not skip the parameter: it writes 0 over
    // the default scale of 1. Both 0 and 12 are tried here.
    params[1].source = &source, params[1].SRC_TYPE = 0, params[1].TRG_TYPE = kRefTexScaleU;
    params[1].texTransformEntry = 1;
    params[2].source = &source, params[2].SRC_TYPE = 12, params[2].TRG_TYPE = kRefTexScaleV;
    params[2].texTransformEntry = 0;
    params[3].source = &source, params[3].SRC_TYPE = kRefTranslateZ, params[3].TRG_TYPE = kRefTexRotate;
    params[3].texTransformEntry = 2;  // past the entries: skipped
    TexTransform entries[2];
    ApplyRefParamsToTexTransforms(entries, 2, params, 4);
    EXPECT_EQ(entries[1].offsetV, 0.25f);
    EXPECT_EQ(entries[1].scaleU, 0.0f);
    EXPECT_EQ(entries[0].scaleV, 0.0f);
    // The default 1 is still here, so the zero written to this entry's scaleV reached that field
    // alone.
    EXPECT_EQ(entries[0].scaleU, 1.0f);
}

}  // namespace
}  // namespace varo

namespace varo {
namespace {

// A target's properties by name: "REF_PARAM_NUM" sizes the list through its copy-in, the rest
// are plain values, and the parameters of the list have their own table.
TEST(RefConfigProperties, WrittenByNameThroughTheTable) {
    using Config = CReferenceLoopAnime::REF_CONFIG;
    test::TestAllocator alloc;
    test::AllocatorTableScope scope(&alloc, {20});
    Config config;
    config.allocatorId = 20;
    const PropertyDescTable* table = Config::PropertyTable();
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->SetValueByHash("TRG_MODEL_BONE_CRC"_h, &config, ParamValue::UInt(0x1234u)));
    EXPECT_EQ(config.TRG_MODEL_BONE_CRC, 0x1234u);
    // Setting this property runs the copy-in, so the array exists as soon as the call returns and
    // its entries can be filled in next.
    EXPECT_TRUE(table->SetValueByHash("REF_PARAM_NUM"_h, &config, ParamValue::UInt(2)));
    ASSERT_NE(config.REF_PARAM, nullptr);
    EXPECT_EQ(config.paramListNum, 2u);
    EXPECT_TRUE(table->SetValueByHash("REF_PARAM_NUM"_h, &config, ParamValue::UInt(4)));  // replaces
    EXPECT_EQ(config.paramListNum, 4u);
    EXPECT_EQ(alloc.LiveBlocks(), 1u);
    const PropertyDescTable* params = Config::PARAM::PropertyTable();
    // Index 3 is valid because the list was resized to four entries just above; pointers taken
    // into the earlier two-entry array would no longer hold.
    EXPECT_TRUE(params->SetValueByHash("TRG_TYPE"_h, &config.REF_PARAM[3], ParamValue::UInt(12)));
    EXPECT_EQ(config.REF_PARAM[3].TRG_TYPE, 12u);
    EXPECT_FALSE(table->SetValueByHash("NO_SUCH_PROPERTY"_h, &config, ParamValue::UInt(1)));
    // The count is read, never written: a stored value cannot count past the array.
    EXPECT_FALSE(table->SetValueByHash("paramListNum"_h, &config, ParamValue::UInt(8)));
    EXPECT_EQ(config.paramListNum, 4u);
    uint32_t count = 0;
    EXPECT_TRUE(table->GetRawByHash("paramListNum"_h, &config, &count, 4));
    EXPECT_EQ(count, 4u);
    ReleaseRefParams(&config);
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

}  // namespace
}  // namespace varo
