// Motion sampling against values computed here: the segment search, every decoder, every curve
// kind in its four modes, the weighting of several motions and masks, Euler tracks, layers, the
// root, single-track and camera samplers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/foundation/math.h"
#include "engine/model/anime/motion_sampling.h"
#include "tests/engine/model/asset_test_support.h"
#include "tests/support/test_allocator.h"
#include "tools/assetwriter/anime_writer.h"

namespace varo::test {
namespace {

using assetwriter::AnimeCurve;
using assetwriter::AnimeMotion;
using assetwriter::AnimeSpec;

// An animation written and loaded for one test.
struct Anime {
    explicit Anime(const AnimeSpec& spec) : bytes(assetwriter::WriteAnime(spec).Emit(false)) {
        // EXPECT rather than ASSERT, because GoogleTest's fatal assertions cannot be used in a
        // constructor. A failed Setup is therefore reported while the test carries on with this
        // object.
        EXPECT_TRUE(anime.Setup(kAreaNotOwned, bytes.data(), static_cast<uint32_t>(bytes.size())));
    }
    // Declared before anime on purpose: members are built in this order and destroyed in reverse,
    // so the byte image exists before Setup gets its pointer and outlives the resource that was
    // given it.
    std::vector<uint8_t> bytes;
    CResAnime anime;
};

// Wraps one motion in a spec, where it gets index 0, the number the samplers are given. The
// position of a name in targets is the position its bone has in SAMPLE_PARAMS::map, so {"a", "b"}
// goes with a map of two entries.
AnimeSpec OneMotion(AnimeMotion motion, std::vector<std::string> targets = {}) {
    AnimeSpec spec;
    spec.targets = std::move(targets);
    spec.motions = {std::move(motion)};
    return spec;
}

// The hint may only speed up the search, never change its result, so each frame is looked up under
// good, misleading, out-of-range and NaN hints and has to give the same segment.
TEST(KeySegmentTest, FindsTheSegmentFromAnyHint) {
    const uint16_t times[] = {0, 10, 20, 40};
    struct Case {
        float frame;
        uint16_t index;
        float fraction;
    };
    // Inside the keys the fraction is the way to the next key: 39 lies in 20 to 40, so (39 - 20) /
    // 20 = 0.95. A frame exactly on a key starts that key's segment with fraction 0. Frames before
    // the first key give index 0, frames at or after the last give index 3 with fraction 0, so no
    // key past the end is needed, and a NaN frame ends at the first key.
    const Case cases[] = {{-1, 0, 0}, {0, 0, 0}, {5, 0, 0.5f}, {10, 1, 0}, {15, 1, 0.5f},
                          {39, 2, 0.95f}, {40, 3, 0}, {50, 3, 0}, {std::nanf(""), 0, 0}};
    for (const float hint : {0.0f, 0.3f, 0.5f, 1.0f, 7.0f, -3.0f, std::nanf("")}) {
        for (const Case& c : cases) {
            KEY_SEGMENT segment;
            FindKeySegment(&segment, times, 4, c.frame, hint);
            EXPECT_EQ(segment.index, c.index) << c.frame << " hint " << hint;
            EXPECT_FLOAT_EQ(segment.fraction, c.fraction) << c.frame << " hint " << hint;
        }
    }
    const uint16_t two[] = {4, 8};
    KEY_SEGMENT segment;
    // Keys that do not start at 0: (7 - 4) / (8 - 4) = 0.75.
    FindKeySegment(&segment, two, 2, 7.0f, 0.0f);
    EXPECT_EQ(segment.index, 0);
    EXPECT_FLOAT_EQ(segment.fraction, 0.75f);
}

TEST(KeyDecodeTest, EveryDecoderWithItsScale) {
    struct Case {
        uint8_t encoding, width;
        double raw;
        double expected;  // with scale 2
    };
    // Encoding 1 yields the stored number and ignores the scale, so -5 stays -5. Encoding 2
    // divides by the unsigned maximum (255 or 65535) and encoding 3 by the signed one (127 or
    // 32767), then both multiply by the scale: 51 / 255 * 2 = 0.4. At width 4 the key is a float
    // and is taken as it is in all three encodings.
    const Case cases[] = {
        {1, 1, -5, -5},           {1, 2, -300, -300},           {1, 4, 1.25, 1.25},
        {2, 1, 255, 2.0},         {2, 1, 51, 51.0 / 255 * 2},   {2, 2, 65535, 2.0},
        {2, 2, 1000, 1000.0 / 65535 * 2},                         {2, 4, 7.5, 7.5},
        {3, 1, -127, -2.0},       {3, 1, 64, 64.0 / 127 * 2},   {3, 2, 32767, 2.0},
        {3, 2, -1000, -1000.0 / 32767 * 2},                       {3, 4, -0.5, -0.5},
    };
    for (const Case& c : cases) {
        AnimeCurve curve{.kind = 10, .encoding = c.encoding, .width = c.width, .components = 2, .scaleIndex = 1,
                         .times = {0, 10}, .keys = {{c.raw, c.raw}, {0, 0}}};
        AnimeSpec spec = OneMotion({.name = "m", .end = 10, .tracks = {{"b", {curve}}}});
        // DecodeKey takes the scale as an argument and not from the curve, so the calls below pass
        // 2.0f to match scales[1], the entry that scaleIndex 1 selects.
        spec.scales = {1.0f, 2.0f};
        Anime a(spec);
        const ANIME_CURVE& stored = a.anime.GetCurve(0);
        // Filled with 9 so that a component the decoder fails to clear shows up as 9 instead of
        // passing as 0.
        float out[4] = {9, 9, 9, 9};
        DecodeKey(out, KEY_SEGMENT{}, a.anime.GetKeyData(stored), stored, 2.0f);
        EXPECT_NEAR(out[0], c.expected, 1e-6) << int(c.encoding) << "/" << int(c.width) << " " << c.raw;
        EXPECT_NEAR(out[1], c.expected, 1e-6);
        EXPECT_EQ(out[2], 0.0f);  // beyond the components
        // Halfway to a second key of code 0: both keys decode alike, one stride apart.
        DecodeKey(out, KEY_SEGMENT{0, 0.5f}, a.anime.GetKeyData(stored), stored, 2.0f);
        // The second key is 0 in every encoding, so half way gives half the first key's value: raw
        // 51 at width 1 goes from 0.4 to 0.2. A wrong key stride would read other bytes for the
        // second key.
        EXPECT_NEAR(out[0], c.expected / 2, 1e-6) << int(c.encoding) << "/" << int(c.width) << " " << c.raw;
        EXPECT_NEAR(out[1], c.expected / 2, 1e-6);
    }
}

TEST(KeyDecodeTest, InterpolatesOrHoldsAndSlerpsRotations) {
    const float s = std::sqrt(0.5f);
    AnimeCurve lerp{.kind = 14, .width = 4, .components = 3, .times = {0, 10}, .keys = {{0, 10, 20}, {10, 30, 60}}};
    AnimeCurve step = lerp;
    // Copied from lerp with its keys, so the flag is the only difference between the two curves
    // and any difference in the result comes from it.
    step.interpolate = 0;
    AnimeCurve quat{.kind = 9, .width = 4, .components = 4, .times = {0, 10}, .keys = {{0, 0, 0, 1}, {0, s, 0, s}}};
    Anime a(OneMotion({.name = "m", .end = 10, .tracks = {{"b", {lerp, step, quat}}}}));
    // A quarter, not a half, because half way a normalised lerp and a slerp of two quaternions
    // agree. At a quarter the lerp would give y of about 0.187, the slerp sin(pi / 16), about
    // 0.195. The vector curve gives 0 + 10 * 0.25 = 2.5 and 20 + 40 * 0.25 = 30.
    const KEY_SEGMENT quarter{0, 0.25f};
    float out[4];
    DecodeKey(out, quarter, a.anime.GetKeyData(a.anime.GetCurve(0)), a.anime.GetCurve(0), 1.0f);
    EXPECT_FLOAT_EQ(out[0], 2.5f);
    EXPECT_FLOAT_EQ(out[2], 30.0f);
    DecodeKey(out, quarter, a.anime.GetKeyData(a.anime.GetCurve(1)), a.anime.GetCurve(1), 1.0f);
    EXPECT_FLOAT_EQ(out[0], 0.0f);  // held
    DecodeKey(out, quarter, a.anime.GetKeyData(a.anime.GetCurve(2)), a.anime.GetCurve(2), 1.0f);
    // A quarter of the way through a 90 degree turn about Y.
    EXPECT_NEAR(out[1], std::sin(0.25 * M_PI / 4), 1e-6);
    EXPECT_NEAR(out[3], std::cos(0.25 * M_PI / 4), 1e-6);
}

// A pose with distinct known values.
BONE_POSE Start() {
    // The rotation keeps its default, which the vector test relies on when it checks that w is
    // still 1 after each curve.
    BONE_POSE p;
    p.scale = TVector4(2, 3, 4, 0);
    p.translation = TVector4(1, 2, 3, 0);
    return p;
}

// Kinds 1 to 3 drive scale x, y and z, kind 5 the whole scale, kinds 10 to 12 translation x, y and
// z, and kind 14 the whole translation. Kinds 0, 4 and 13 must leave the pose as it was.
TEST(CurveApplyTest, VectorKindsInEveryMode) {
    // value v = (6, 8, 10) (one component: 6), weight 0.5.
    struct Case {
        uint8_t kind;
        uint8_t components;
        bool additive, mirror;
        TVector4 scale;
        TVector4 translation;
    };
    // Normal curves lerp by the weight: scale x goes 2 + (6 - 2) * 0.5 = 4. Additive translation
    // adds value times weight, 1 + 6 * 0.5 = 4, while additive scale multiplies by one plus that
    // product, 3 * (1 + 6 * 0.5) = 12. Mirroring negates the translation's x value before
    // blending, 1 + (-6 - 1) * 0.5 = -2.5, and changes neither scale nor the other axes. With one
    // component, kinds 5 and 14 use the 6 on all three axes.
    const Case cases[] = {
        {1, 1, false, false, {4, 3, 4, 0}, {1, 2, 3, 0}},     {2, 1, true, false, {2, 12, 4, 0}, {1, 2, 3, 0}},
        {3, 1, false, true, {2, 3, 5, 0}, {1, 2, 3, 0}},      {5, 3, false, false, {4, 5.5f, 7, 0}, {1, 2, 3, 0}},
        {5, 1, true, false, {8, 12, 16, 0}, {1, 2, 3, 0}},    {5, 3, true, true, {8, 15, 24, 0}, {1, 2, 3, 0}},
        {10, 1, false, false, {2, 3, 4, 0}, {3.5f, 2, 3, 0}}, {10, 1, false, true, {2, 3, 4, 0}, {-2.5f, 2, 3, 0}},
        {10, 1, true, true, {2, 3, 4, 0}, {-2, 2, 3, 0}},     {11, 1, true, true, {2, 3, 4, 0}, {1, 5, 3, 0}},
        {12, 1, false, true, {2, 3, 4, 0}, {1, 2, 4.5f, 0}},  {14, 3, false, false, {2, 3, 4, 0}, {3.5f, 5, 6.5f, 0}},
        {14, 3, false, true, {2, 3, 4, 0}, {-2.5f, 5, 6.5f, 0}}, {14, 1, true, false, {2, 3, 4, 0}, {4, 5, 6, 0}},
        {14, 1, true, true, {2, 3, 4, 0}, {-2, 5, 6, 0}},     {0, 3, false, false, {2, 3, 4, 0}, {1, 2, 3, 0}},
        {4, 3, true, false, {2, 3, 4, 0}, {1, 2, 3, 0}},      {13, 3, false, true, {2, 3, 4, 0}, {1, 2, 3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << int(c.kind) << " n " << int(c.components) << " add "
                                          << c.additive << " mirror " << c.mirror);
        BONE_POSE pose = Start();
        CURVE_VALUE value;
        value.value[0] = 6;
        // Filled even when components is 1, so that code reading past the component count takes 8
        // or 10 and misses the expected numbers.
        value.value[1] = 8;
        value.value[2] = 10;
        value.weight = 0.5f;
        value.components = c.components;
        ApplyCurve(pose, c.kind, c.additive, c.mirror, value);
        for (int i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ((&pose.scale.x)[i], (&c.scale.x)[i]) << "scale " << i;
            EXPECT_FLOAT_EQ((&pose.translation.x)[i], (&c.translation.x)[i]) << "translation " << i;
        }
        EXPECT_EQ(pose.rotation.w, 1.0f);
    }
}

// Unit quaternion for a turn of angle radians about one axis, 0 for x, 1 for y and 2 for z. The
// angle is halved: axis 1 with pi / 6 gives y = sin(pi / 12), about 0.259, and w of about 0.966.
TVector4 AxisQuat(int axis, double angle) {
    TVector4 q(0, 0, 0, static_cast<float>(std::cos(angle / 2)));
    (&q.x)[axis] = static_cast<float>(std::sin(angle / 2));
    return q;
}

// The sign comes from the dot product: a result of (0, -0.707, 0, -0.707) against (0, 0.707, 0,
// 0.707) has dot -1, is flipped and passes. Without this a correct rotation could fail merely for
// being the other of its two forms.
void ExpectQuat(const TVector4& got, const TVector4& want) {
    // q and -q are the same rotation.
    const float sign = got.x * want.x + got.y * want.y + got.z * want.z + got.w * want.w < 0 ? -1.0f : 1.0f;
    EXPECT_NEAR(got.x * sign, want.x, 1e-6);
    EXPECT_NEAR(got.y * sign, want.y, 1e-6);
    EXPECT_NEAR(got.z * sign, want.z, 1e-6);
    EXPECT_NEAR(got.w * sign, want.w, 1e-6);
}

TEST(CurveApplyTest, RotationKinds) {
    const TVector4 start = AxisQuat(2, 0.4);
    const TVector4 v = AxisQuat(1, 0.6);
    // Returns the curve value along with the rotation, because ApplyCurve also writes to it: Euler
    // kinds leave the old rotation in saved and set rotationPending for a later blend.
    auto apply = [&](uint8_t kind, bool additive, bool mirror, float weight, float angle = 0.0f) {
        BONE_POSE pose;
        pose.rotation = start;
        CURVE_VALUE value;
        if (kind == 9) {
            std::memcpy(value.value, &v.x, 16);
        } else {
            value.value[0] = angle;
        }
        value.weight = weight;
        value.components = kind == 9 ? 4 : 1;
        ApplyCurve(pose, kind, additive, mirror, value);
        return std::make_pair(pose.rotation, value);
    };
    ExpectQuat(apply(9, false, false, 1.0f).first, v);
    ExpectQuat(apply(9, false, true, 1.0f).first, AxisQuat(1, -0.6));
    ExpectQuat(apply(9, false, false, 0.5f).first, SlerpQuat(start, v, 0.5f));
    // Order matters here: the curve's quaternion is the left factor and the pose's the right one.
    // With a weight below 1 the full product is made first and the pose is then slerped toward it,
    // as the next check shows with a mirrored value at 0.25.
    ExpectQuat(apply(9, true, false, 1.0f).first, QuatMultiply(v, start));
    ExpectQuat(apply(9, true, true, 0.25f).first, SlerpQuat(start, QuatMultiply(AxisQuat(1, -0.6), start), 0.25f));
    // Euler kinds: the first step saves the rotation and replaces it; mirrored y and z negate.
    auto [rx, vx] = apply(6, false, true, 0.5f, 0.3f);
    // The weight of 0.5 has no effect at this stage: the pose holds the full 0.3 turn about x.
    // Whoever applies the curves blends once at the end, using the saved rotation.
    ExpectQuat(rx, AxisQuat(0, 0.3));
    ExpectQuat(vx.saved, start);
    EXPECT_EQ(vx.rotationPending, 1);
    ExpectQuat(apply(7, false, true, 1.0f, 0.3f).first, AxisQuat(1, -0.3));
    ExpectQuat(apply(8, true, false, 1.0f, 0.3f).first, AxisQuat(2, 0.3));
    // A side effect of this rule is that a normal Euler curve at exactly 0 does not pull the bone
    // back to no rotation; the bone keeps what it had and no blend is pending.
    auto [r0, v0] = apply(7, false, false, 1.0f, 0.0f);
    ExpectQuat(r0, start);  // angle 0 does nothing
    EXPECT_EQ(v0.rotationPending, 0);
}

TEST(CurveApplyTest, EulerTransformsLerpAngles) {
    CURVE_VALUE value;
    value.value[0] = 2.0f;
    value.weight = 0.25f;
    EULER_SRT pose;
    pose.rotation = TVector4(1, 1, 1, 0);
    ApplyCurveEuler(pose, 6, false, true, value);
    // Angles are blended as plain numbers, 1 + (-2 - 1) * 0.25 = 0.25, with no quaternion and no
    // saved rotation. The additive flag, set here, makes no difference to an angle, but it does to
    // the translation below: 0 + 2 * 0.25 = 0.5.
    ApplyCurveEuler(pose, 7, true, true, value);
    EXPECT_FLOAT_EQ(pose.rotation.x, 1.25f);
    EXPECT_FLOAT_EQ(pose.rotation.y, 0.25f);  // toward -2 in every mode
    ApplyCurveEuler(pose, 9, false, false, value);  // no operation
    ApplyCurveEuler(pose, 10, true, false, value);
    EXPECT_FLOAT_EQ(pose.translation.x, 0.5f);
}

// A motion over bones "a" (map 0) and "b" (map 1) moving "a" along x from 0 to 8 over frames
// 10-18 (keys at 10 and 18), and a constant curve on "b".
AnimeSpec Slide(float xStart, float xEnd, uint8_t flags = 0, const char* mask = "") {
    // The two keys are 8 frames apart, so with 0 and 8 the value of x equals frame minus 10.
    // Passing the same number twice makes x constant, which lets a test check the blending without
    // caring about the frame.
    AnimeCurve x{.kind = 10, .times = {10, 18}, .keys = {{xStart}, {xEnd}}};
    AnimeCurve y{.kind = 11, .times = {0}, .keys = {{7}}};
    AnimeSpec spec = OneMotion({.name = "slide", .start = 10, .end = 18, .flags = flags, .mask = mask,
                                .tracks = {{"a", {x}}, {"b", {y}}}},
                               {"a", "b"});
    // Mask weights follow the order of targets: 0 for "a" and 1 for "b". A motion uses them when
    // its mask field names "onlyB".
    spec.masks = {{"onlyB", {0.0f, 1.0f}}};
    return spec;
}

TEST(SampleMotionTest, ClampsTheFrameToTheMotion) {
    Anime a(Slide(0, 8));
    const uint16_t map[] = {0, 1};
    struct Case {
        float frame, x;
    };
    for (const Case c : {Case{2, 0}, Case{10, 0}, Case{12, 2}, Case{18, 8}, Case{30, 8}}) {
        BONE_POSE pose[2];
        // Zeroed for every case, because SampleMotion adds to these weights and blends by them; a
        // leftover 1 would make the next sample count only half.
        float weights[2] = {};
        SAMPLE_PARAMS params;
        params.map = map;
        params.frame = c.frame;
        SampleMotion(a.anime, pose, weights, 2, params);
        EXPECT_FLOAT_EQ(pose[0].translation.x, c.x) << c.frame;
        EXPECT_FLOAT_EQ(pose[1].translation.y, 7.0f);
        EXPECT_EQ(weights[0], 1.0f);
    }
}

TEST(SampleMotionTest, NormalMotionsAverageByWeight) {
    Anime left(Slide(0, 0)), right(Slide(8, 8));
    const uint16_t map[] = {0, 1};
    for (const float second : {1.0f, 3.0f}) {
        BONE_POSE pose[2];
        float weights[2] = {};
        SAMPLE_PARAMS params;
        params.map = map;
        params.frame = 14;
        SampleMotion(left.anime, pose, weights, 2, params);
        params.weight = second;
        SampleMotion(right.anime, pose, weights, 2, params);
        // The weights array carries the running total from one call to the next, and a new motion
        // enters with its own weight over the new total. The left motion leaves 0 at weight 1, so
        // 3 for the right one gives 0 + 8 * 3 / 4 = 6 and a total of 4.
        EXPECT_FLOAT_EQ(pose[0].translation.x, 8.0f * second / (1.0f + second));
        EXPECT_FLOAT_EQ(weights[0], 1.0f + second);
    }
    // A weight-0 contribution onto an unsampled bone changes nothing (and makes no NaN).
    BONE_POSE pose[2];
    float weights[2] = {};
    SAMPLE_PARAMS params;
    params.map = map;
    // Here the share would be 0 divided by 0, so this case has to be caught before the division or
    // the NaN would stay in the pose.
    params.weight = 0.0f;
    SampleMotion(right.anime, pose, weights, 2, params);
    EXPECT_EQ(pose[0].translation.x, 0.0f);
}

// The steps share one params object, so each sets again what an earlier one changed: the map
// before max mode, and maxMode and the weight before the additive motion.
TEST(SampleMotionTest, MasksMapsMaxModeAndAdditive) {
    Anime masked(Slide(8, 8, 0, "onlyB"));
    const uint16_t map[] = {0, 1};
    BONE_POSE pose[2];
    pose[0].translation.x = 5.0f;
    float weights[2] = {};
    SAMPLE_PARAMS params;
    params.map = map;
    params.weight = 0.5f;
    SampleMotion(masked.anime, pose, weights, 2, params);
    EXPECT_EQ(pose[0].translation.x, 5.0f);  // mask weight 0: bone and weight untouched
    EXPECT_EQ(weights[0], 0.0f);
    EXPECT_EQ(weights[1], 0.5f);
    // Unmapped targets are skipped.
    const uint16_t unmapped[] = {0xFFFF, 2};
    BONE_POSE other[2];
    float w2[2] = {};
    params.map = unmapped;
    SampleMotion(masked.anime, other, w2, 2, params);
    EXPECT_EQ(other[1].translation.y, 0.0f);
    // Max mode keeps the larger weight and blends with the given one.
    Anime plain(Slide(8, 8));
    BONE_POSE maxPose[2];
    // In max mode the total becomes the larger of 0.75 and 0.5, and the blend uses the motion's
    // own 0.5, giving 8 * 0.5 = 4. The averaging mode would use 0.5 / 1.25 and give 3.2.
    float maxWeights[2] = {0.75f, 0.0f};
    params.map = map;
    params.maxMode = 1;
    SampleMotion(plain.anime, maxPose, maxWeights, 2, params);
    EXPECT_EQ(maxWeights[0], 0.75f);
    EXPECT_FLOAT_EQ(maxPose[0].translation.x, 4.0f);
    // Additive motions add on top.
    Anime added(Slide(2, 2, 1));
    BONE_POSE addPose[2];
    addPose[0].translation.x = 1.0f;
    float addWeights[2] = {};
    params.maxMode = 0;
    params.weight = 0.5f;
    SampleMotion(added.anime, addPose, addWeights, 2, params);
    // The starting 1 is kept in full and the curve adds 2 * 0.5. The bone's weight still records
    // the 0.5.
    EXPECT_FLOAT_EQ(addPose[0].translation.x, 2.0f);
    EXPECT_EQ(addWeights[0], 0.5f);
}

// Mirroring changes values but does not swap bones: the x of 3 on "a" comes out as -3 on the same
// bone. Turns about y reverse for a quaternion curve and an Euler curve alike.
TEST(SampleMotionTest, MirroredRotationAndTranslation) {
    const TVector4 q = AxisQuat(1, M_PI / 6);  // +30 degrees about y
    AnimeCurve rot{.kind = 9, .width = 4, .components = 4, .times = {0}, .keys = {{q.x, q.y, q.z, q.w}}};
    AnimeCurve x{.kind = 10, .times = {0}, .keys = {{3}}};
    AnimeCurve euler{.kind = 7, .times = {0}, .keys = {{M_PI / 6}}};
    Anime a(OneMotion({.name = "m", .end = 10, .tracks = {{"a", {rot, x}}, {"b", {euler}}}}, {"a", "b"}));
    const uint16_t map[] = {0, 1};
    BONE_POSE pose[2];
    float weights[2] = {};
    SAMPLE_PARAMS params;
    params.map = map;
    params.mirror = 1;
    SampleMotion(a.anime, pose, weights, 2, params);
    ExpectQuat(pose[0].rotation, AxisQuat(1, -M_PI / 6));
    EXPECT_FLOAT_EQ(pose[0].translation.x, -3.0f);
    ExpectQuat(pose[1].rotation, AxisQuat(1, -M_PI / 6));
}

TEST(SampleMotionTest, EulerTracksBlendWithTheSavedRotationOnce) {
    // Angles x 0.4 and z 0.2 on one track, sampled at weight 1 over a bone that already holds a
    // full-weight rotation, so the track enters with blend weight 1/2.
    AnimeCurve ax{.kind = 6, .times = {0}, .keys = {{0.4}}};
    AnimeCurve az{.kind = 8, .times = {0}, .keys = {{0.2}}};
    Anime a(OneMotion({.name = "m", .end = 10, .tracks = {{"a", {ax, az}}}}, {"a"}));
    const uint16_t map[] = {0};
    BONE_POSE pose[1];
    const TVector4 before = AxisQuat(1, 1.0);
    pose[0].rotation = before;
    float weights[1] = {1.0f};
    SAMPLE_PARAMS params;
    params.map = map;
    SampleMotion(a.anime, pose, weights, 1, params);
    // The angles multiply in curve order, x on the left and z on the right. Both go into one
    // rotation before the single blend; blending after each angle would mix the old rotation in
    // twice and end elsewhere.
    const TVector4 euler = QuatMultiply(AxisQuat(0, 0.4), AxisQuat(2, 0.2));
    ExpectQuat(pose[0].rotation, SlerpQuat(before, euler, 0.5f));
    // Additive at weight 1/2: the saved rotation times the Euler rotation, half way.
    AnimeSpec spec = OneMotion({.name = "m", .end = 10, .flags = 1, .tracks = {{"a", {ax, az}}}}, {"a"});
    Anime additive(spec);
    pose[0].rotation = before;
    // The weights are not reset, so the bone still has the total of 2 from the first sample. The
    // expected blend is nevertheless 0.5 itself, since an additive motion is not divided by the
    // total.
    params.weight = 0.5f;
    SampleMotion(additive.anime, pose, weights, 1, params);
    // For Euler tracks the saved rotation is the left factor, the reverse of kind 9, where the
    // curve's quaternion is on the left.
    ExpectQuat(pose[0].rotation, SlerpQuat(before, QuatMultiply(before, euler), 0.5f));
    // Additive at weight 1 keeps the Euler rotation alone (the blend step is skipped).
    pose[0].rotation = before;
    params.weight = 1.0f;
    SampleMotion(additive.anime, pose, weights, 1, params);
    ExpectQuat(pose[0].rotation, euler);
}

// A motion whose curves are decoded in more than one batch: every bone gets exactly what its
// track alone gives (rotations between keys, Euler steps onto them, translations keyed alike or
// apart, frames on and between keys), tracks that map to no bone are skipped wherever they fall,
// and nothing else is touched.
TEST(SampleMotionTest, ManyTracksGiveEachBoneWhatItsTrackGivesAlone) {
    // With two curves on each track and a third on 21 of them, the motion has 321 curves.
    constexpr uint16_t kTracks = 150;
    AnimeMotion motion{.name = "crowd", .start = 0, .end = 60, .rate = 30};
    for (uint16_t b = 0; b < kTracks; ++b) {
        AnimeCurve rot{.kind = 9, .encoding = 3, .width = 2, .components = 4};
        AnimeCurve pos{.kind = 14, .encoding = 3, .width = 2, .components = 3};
        // Most curves share their key times; some tracks' translations are keyed apart (one
        // key moved, or every key), so a segment found for one curve does not fit the next.
        for (uint16_t k = 0; k < 7; ++k) {
            // The phase shifts with the track number, so neighbouring tracks hold different values
            // and a result written to the wrong bone is noticed.
            const double a = 0.3 * (k + b);
            rot.times.push_back(static_cast<uint16_t>(10 * k));
            // Every third track from 1 moves all keys but the last by 3 (3, 13, 23, 33, 43, 53,
            // 60), every third from 2 moves just its key at 20 to 24, and the rest match the
            // rotation's times. The last key stays at 60, so the times keep rising and end with
            // the motion.
            const uint16_t moved = b % 3 == 1 ? 3 : (b % 3 == 2 && k == 2 ? 4 : 0);
            pos.times.push_back(static_cast<uint16_t>(k == 6 ? 60 : 10 * k + moved));
            // A turn about the unit axis (0.6, 0, 0.8), with each part scaled to the signed 16-bit
            // range. The quaternion has length 1 before it is packed.
            rot.keys.push_back({std::sin(a) * 0.6 * 32767, 0.0, std::sin(a) * 0.8 * 32767, std::cos(a) * 32767});
            pos.keys.push_back({std::sin(a) * 30000, std::cos(a) * 30000, 1000.0 * (k % 3)});
        }
        std::vector<AnimeCurve> curves = {rot, pos};
        // Placed after the quaternion curve, so the Euler step replaces a rotation that this same
        // track has just written, not the default one.
        if (b % 7 == 3) curves.push_back({.kind = 7, .times = {0, 60}, .keys = {{0.5}, {-0.5}}});
        motion.tracks.push_back({"bone" + std::to_string(b), curves});
    }
    Anime a(OneMotion(motion));
    std::vector<uint16_t> map(kTracks);
    // Leaves out tracks 5, 16, 27 and so on. As 11 shares no factor with 3 or 7, the gaps meet
    // every kind of translation timing, and tracks with and without the Euler curve.
    for (uint16_t b = 0; b < kTracks; ++b) map[b] = b % 11 == 5 ? 0xFFFF : b;
    for (const float frame : {0.0f, 3.0f, 13.7f, 20.0f, 23.5f, 45.25f, 59.9f, 60.0f}) {
        std::vector<BONE_POSE> pose(kTracks);
        std::vector<float> weights(kTracks, 0.0f);
        SAMPLE_PARAMS params;
        params.map = map.data();
        params.frame = frame;
        SampleMotion(a.anime, pose.data(), weights.data(), kTracks, params);
        for (uint16_t b = 0; b < kTracks; ++b) {
            // For a track with no bone this stays a default pose, so the comparison below also
            // proves that the bone was not written.
            BONE_POSE alone;
            if (map[b] != 0xFFFF) SampleSingleTrack(a.anime, &alone, 0, b, frame);
            const float* got = &pose[b].scale.x;
            const float* want = &alone.scale.x;
            // Breaks the build if the pose gains or loses a field, because the loop below walks
            // exactly twelve floats starting at scale.x.
            static_assert(sizeof(BONE_POSE) == 3 * sizeof(TVector4));
            // Exact equality is fair: weight 1 on a total of 0 enters with a share of 1, so no
            // rounding from an average comes in.
            for (int i = 0; i < 12; ++i) EXPECT_EQ(got[i], want[i]) << "bone " << b << " field " << i << " at " << frame;
            EXPECT_EQ(weights[b], map[b] != 0xFFFF ? 1.0f : 0.0f) << b;
        }
    }
}

// Keys decoded to float at load give every sampled pose and weight the bits the packed keys give:
// every encoding and width, one to four components, rotations, scales, translations, Euler
// steps, held and interpolated keys, single keys and shared key bytes, in normal, weighted,
// additive, mirrored and max-mode sampling.
TEST(SampleMotionTest, KeysDecodedAtLoadGiveTheBitsOfThePackedKeys) {
    struct Shape {
        uint8_t kind, components;
    };
    const Shape shapes[] = {{9, 4}, {14, 3}, {5, 3}, {10, 1}, {2, 1}, {8, 1}, {12, 2}, {6, 1}};
    // The largest code of each encoding at widths 1 and 2 (floats at width 4).
    auto code = [](uint8_t encoding, uint8_t width, double unit) {
        // Turns a unit value from -1 to 1 into a raw key. Encoding 2 is unsigned, so -1, 0 and 1
        // become 0, 127 and 254 at width 1; the other encodings give -127, 0 and 127.
        if (width == 4) return unit * 3.5;
        const double top = width == 1 ? 127 : 32767;
        return encoding == 2 ? (unit * 0.5 + 0.5) * 2 * top : unit * top;
    };
    AnimeSpec spec;
    // A factor of 1 could hide a missing multiplication, so 0.37, which has no exact float,
    // exposes a different rounding, and -2.5 a lost sign.
    spec.scales = {1.0f, 0.37f, -2.5f};
    for (const uint8_t additive : {uint8_t{0}, uint8_t{1}}) {
        AnimeMotion motion{.name = additive ? "add" : "base", .start = 0, .end = 20, .flags = additive, .rate = 30};
        // Restarts for each motion, so both have the same 72 tracks in the same order. The single
        // map and track count used below depend on that.
        uint32_t n = 0;
        for (const uint8_t encoding : {uint8_t{1}, uint8_t{2}, uint8_t{3}}) {
            for (const uint8_t width : {uint8_t{1}, uint8_t{2}, uint8_t{4}}) {
                for (const Shape& shape : shapes) {
                    AnimeCurve curve{.kind = shape.kind, .encoding = encoding, .interpolate = uint8_t(n % 5 != 2),
                                     .width = width, .components = shape.components,
                                     .scaleIndex = uint8_t(n % 3)};
                    // There are eight shapes, a multiple of 4, so the key count depends on a
                    // shape's place in the list: the fourth and eighth always get one key, the
                    // second and sixth two, the others six. Adding or removing a shape changes
                    // this pairing.
                    const uint16_t keys = n % 4 == 3 ? 1 : (n % 4 == 1 ? 2 : 6);
                    for (uint16_t k = 0; k < keys; ++k) {
                        // Two keys sit at 3 and 17, inside the motion's 0 to 20, so some sampled
                        // frames fall before the first key and after the last. Six keys run from 0
                        // to 20 in steps of 4.
                        curve.times.push_back(keys == 2 ? uint16_t(3 + 14 * k) : uint16_t(4 * k));
                        std::vector<double> key;
                        for (uint8_t c = 0; c < shape.components; ++c) {
                            const double v = code(encoding, width, std::sin(0.7 * (n + 1) + 1.3 * k + 2.1 * c));
                            key.push_back(width == 4 ? v : std::round(v));
                        }
                        curve.keys.push_back(key);
                    }
                    std::vector<AnimeCurve> curves = {curve};
                    if (n % 6 == 4) {  // a second curve reading the first one's keys (linked below)
                        AnimeCurve shared = curve;
                        shared.kind = shape.components == 4 ? 9 : 11;
                        curves.push_back(shared);
                    }
                    motion.tracks.push_back({"t" + std::to_string(n), curves});
                    ++n;
                }
            }
        }
        spec.motions.push_back(motion);
    }
    // Curves are numbered in file order: motion by motion, track by track.
    int curveAt = 0;
    for (AnimeMotion& motion : spec.motions) {
        for (auto& track : motion.tracks) {
            for (size_t c = 0; c < track.curves.size(); ++c, ++curveAt) {
                // The link is a file-wide curve number, which is why it is set only after every
                // motion is complete and why curveAt runs on across motions. The curve just before
                // is the first one of the same track.
                if (c == 1) track.curves[c].shareKeysWith = curveAt - 1;
            }
        }
    }
    const uint16_t tracks = static_cast<uint16_t>(spec.motions[0].tracks.size());
    Anime packed(spec);
    Anime decoded(spec);
    TestAllocator alloc;
    AllocatorTableScope scope(&alloc, {5});
    ASSERT_TRUE(decoded.anime.DecodeKeysToFloat(5));
    // Shows that the two objects really take different paths; if both had packed keys the
    // comparison would prove nothing.
    ASSERT_TRUE(decoded.anime.HasFloatKeys());
    ASSERT_FALSE(packed.anime.HasFloatKeys());
    std::vector<uint16_t> map(tracks);
    for (uint16_t t = 0; t < tracks; ++t) map[t] = t % 13 == 7 ? 0xFFFF : t;
    struct Mode {
        uint16_t motion;
        float weight, preWeight;
        uint8_t maxMode, mirror;
    };
    // Fields are motion, weight, weight already on the bone, max mode and mirror. In the second
    // row the motion enters with 0.6 / (0.3 + 0.6), two thirds; the fourth repeats a partly
    // weighted bone in max mode; the last two use the additive motion.
    const Mode modes[] = {{0, 1, 0, 0, 0}, {0, 0.6f, 0.3f, 0, 0}, {0, 1, 0, 0, 1},
                          {0, 0.4f, 0.7f, 1, 0}, {1, 0.5f, 1, 0, 0}, {1, 1, 1, 0, 1}};
    for (const Mode& mode : modes) {
        for (const float frame : {0.0f, 0.5f, 3.3f, 7.0f, 12.75f, 17.0f, 19.99f, 20.0f, 25.0f}) {
            SCOPED_TRACE(::testing::Message() << "motion " << mode.motion << " weight " << mode.weight << " max "
                                              << int(mode.maxMode) << " mirror " << int(mode.mirror) << " at " << frame);
            std::vector<BONE_POSE> poses[2];
            std::vector<float> weights[2];
            const Anime* animes[2] = {&packed, &decoded};
            for (int i = 0; i < 2; ++i) {
                // Starts from a pose with content, so partial weights blend with real numbers and
                // unmapped bones have something to lose.
                poses[i].assign(tracks, Start());
                weights[i].assign(tracks, mode.preWeight);
                SAMPLE_PARAMS params;
                params.map = map.data();
                params.motion = mode.motion;
                params.frame = frame;
                params.weight = mode.weight;
                params.maxMode = mode.maxMode;
                params.mirror = mode.mirror;
                SampleMotion(animes[i]->anime, poses[i].data(), weights[i].data(), tracks, params);
            }
            for (uint16_t t = 0; t < tracks; ++t) {
                // Compares bytes because == is too lenient for this promise: it takes 0 and -0 as
                // equal. It would also fail two identical NaNs.
                EXPECT_EQ(std::memcmp(&poses[0][t], &poses[1][t], sizeof(BONE_POSE)), 0) << "track " << t;
                EXPECT_EQ(std::memcmp(&weights[0][t], &weights[1][t], sizeof(float)), 0) << "track " << t;
            }
        }
    }
    // Must come before the end of the test. The allocator was declared after this object and is
    // destroyed first, so the float keys have to go back while it still exists, which also lets
    // the block count be checked.
    decoded.anime.Release();
    EXPECT_FALSE(decoded.anime.HasFloatKeys());
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

TEST(ApplyBoneLayersTest, SeedsTheWeightsOfEachLayer) {
    Anime base(Slide(0, 0)), top(Slide(8, 8));
    const uint16_t map[] = {0, 1};
    ANIME_LAYER_INFO records[2];
    records[0].anime = &base.anime;
    records[0].maps = map;
    records[0].frame = 14;
    // Copies the maps and the frame, so the two records differ just in animation, layer and
    // weight.
    records[1] = records[0];
    records[1].anime = &top.anime;
    records[1].layer = 1;
    records[1].weight = 0.25f;
    BONE_POSE pose[2];
    float weights[2] = {};
    EXPECT_EQ(ApplyBoneLayers(records, 2, 4, pose, weights, 2), 2u);
    // Before the upper layer is sampled the bone's weight is set to 1 - 0.25, so the averaging
    // gives 0.25 / (0.75 + 0.25) and the layer's weight is its exact share. With the lower layer's
    // 1 left in place the result would be 8 * 0.25 / 1.25 = 1.6.
    EXPECT_FLOAT_EQ(pose[0].translation.x, 2.0f);  // 0 blended toward 8 by 0.25
    EXPECT_FLOAT_EQ(weights[0], 1.0f);  // 0.75 seed + 0.25
    // The limit stops after the lower layer; a first record at the limit samples nothing.
    BONE_POSE limited[2];
    float limitedWeights[2] = {};
    // The limit is exclusive: layer 0 is below 1 and is applied, layer 1 is not. The return value
    // is the number of records used, so a caller can go on from there with the next ones.
    EXPECT_EQ(ApplyBoneLayers(records, 2, 1, limited, limitedWeights, 2), 1u);
    EXPECT_EQ(limited[0].translation.x, 0.0f);
    EXPECT_EQ(ApplyBoneLayers(records + 1, 1, 1, limited, limitedWeights, 2), 0u);
    EXPECT_EQ(ApplyBoneLayers(records, 0, 4, limited, limitedWeights, 2), 0u);
}

TEST(SingleTrackSamplersTest, RootSingleAndCamera) {
    AnimeCurve ax{.kind = 6, .times = {0, 10}, .keys = {{0}, {1}}};
    AnimeCurve ty{.kind = 11, .times = {0, 10}, .keys = {{0}, {10}}};
    AnimeCurve s3{.kind = 5, .width = 4, .components = 3, .times = {0}, .keys = {{2, 3, 4}}};
    Anime a(OneMotion({.name = "m", .end = 10, .tracks = {{"root", {ax, ty}}, {"arm", {s3, ax}}}}));
    EULER_SRT root;
    // The root sampler keeps rotations as angles, so halfway from 0 to 1 reads 0.5 directly. The
    // single-track sampler used below for the arm turns the same curve into a quaternion.
    SampleRootTrack(a.anime, &root, 0, 5.0f);
    EXPECT_FLOAT_EQ(root.rotation.x, 0.5f);
    EXPECT_FLOAT_EQ(root.translation.y, 5.0f);
    BONE_POSE arm;
    SampleSingleTrack(a.anime, &arm, 0, 1, 5.0f);
    EXPECT_EQ(arm.scale.z, 4.0f);
    ExpectQuat(arm.rotation, AxisQuat(0, 0.5));
    BONE_POSE untouched;
    // An index past the end must leave the pose as it came. Track 2 and motion 1 are each the
    // first number that does not exist.
    SampleSingleTrack(a.anime, &untouched, 0, 2, 5.0f);  // no such track
    SampleSingleTrack(a.anime, &untouched, 1, 0, 5.0f);  // no such motion
    EXPECT_EQ(untouched.translation.y, 0.0f);

    AnimeSpec camera;
    camera.tag = "Q7CM";
    AnimeCurve pos{.kind = 25, .width = 4, .components = 3, .times = {0, 10}, .keys = {{0, 0, 0}, {10, 20, 30}}};
    // One component fills all three axes of the reference point. It has to stand before refY in
    // the track: curves apply in order, so y ends at -1 while x keeps the 4.
    AnimeCurve refAll{.kind = 29, .times = {0}, .keys = {{4}}};
    AnimeCurve refY{.kind = 27, .times = {0}, .keys = {{-1}}};
    AnimeCurve roll{.kind = 30, .times = {0}, .keys = {{0.5}}};
    AnimeCurve fov{.kind = 31, .times = {0, 10}, .keys = {{40}, {60}}};
    // The field of view sits on a second track, so the sampler has to go through all tracks of the
    // motion and not just the first. At frame 2.5 it is 40 + 20 * 0.25 = 45.
    camera.motions = {{.name = "cam", .end = 10, .tracks = {{"camera", {pos, refAll, refY, roll}}, {"lens", {fov}}}}};
    Anime c(camera);
    CAMERA_SAMPLE sample;
    SampleCameraMotion(c.anime, &sample, 0, 2.5f);
    EXPECT_FLOAT_EQ(sample.position.x, 2.5f);
    EXPECT_FLOAT_EQ(sample.position.z, 7.5f);
    EXPECT_EQ(sample.reference.x, 4.0f);
    EXPECT_EQ(sample.reference.y, -1.0f);
    EXPECT_EQ(sample.roll, 0.5f);
    EXPECT_FLOAT_EQ(sample.fov, 45.0f);
}

}  // namespace
}  // namespace varo::test
