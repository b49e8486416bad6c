// The animation resource: both byte orders (shared key bytes converted once), version upgrades,
// the lookups, frame wrap and position, and the checks that refuse damaged images untouched.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/model/anime/res_anime.h"
#include "tests/engine/model/asset_test_support.h"
#include "tools/assetwriter/anime_writer.h"

namespace varo::test {
namespace {

using assetwriter::AnimeCurve;
using assetwriter::AnimeSpec;

using AnimeTest = AssetTest;

// Three motions over targets "hip", "leg", "arm"; curves of every width and encoding; curve 3
// shares curve 1's key times and key bytes; two masks.
AnimeSpec Sample(uint16_t version = 104, uint8_t shift = 1) {
    // Tests refer to the curves by their place in track order: bytes 0, shorts 1, floats 2, shared
    // 3, unsignedShorts 4. Adding or moving a curve shifts these numbers, as well as the
    // shareKeysWith index and the offsets used by the damage cases.
    AnimeSpec spec;
    spec.version = version;
    spec.shift = shift;
    spec.scales = {1.0f, 2.5f};
    // Scale index 1 selects 2.5 from the scale table, so a stored -127 decodes to -2.5 and 127 to
    // 2.5.
    const AnimeCurve bytes{.kind = 10, .encoding = 3, .width = 1, .components = 3, .scaleIndex = 1,
                           .times = {0, 5, 9}, .keys = {{-127, 0, 127}, {1, 2, 3}, {4, 5, 6}}};
    const AnimeCurve shorts{.kind = 9, .encoding = 3, .width = 2, .components = 4,
                            .times = {0, 9}, .keys = {{0, 0, 0, 32767}, {0, 23170, 0, 23170}}};
    const AnimeCurve floats{.kind = 11, .width = 4, .times = {2, 4, 6, 8}, .keys = {{1.5}, {-2.5}, {3}, {1e6}}};
    // No times or keys are given here, since both come from curve 1; the curve must keep the same
    // width and component count for the shared bytes to read the same.
    AnimeCurve shared{.kind = 9, .encoding = 3, .width = 2, .components = 4};
    shared.shareKeysWith = 1;
    const AnimeCurve unsignedShorts{.kind = 5, .encoding = 2, .interpolate = 0, .width = 2, .components = 3,
                                    .times = {0}, .keys = {{65535, 0, 32768}}};
    // The motions cover different paths: "walk" has a mask and two tracks, "idle" starts at a
    // frame other than 0 and has flag 1 for additive, and "empty" has no tracks and a range of
    // zero length.
    spec.motions = {
        {.name = "walk", .start = 0, .end = 9, .flags = 0, .rate = 30, .mask = "upper",
         .tracks = {{"hip", {bytes, shorts}}, {"leg", {floats}}}},
        {.name = "idle", .start = 10, .end = 40, .flags = 1, .rate = 24, .tracks = {{"arm", {shared, unsignedShorts}}}},
        {.name = "empty", .start = 0, .end = 0},
    };
    // A mask row has one weight for each of the three targets.
    spec.masks = {{"upper", {0.0f, 0.5f, 1.0f}}, {"lower", {1.0f, 1.0f, 0.0f}}};
    return spec;
}

TEST_F(AnimeTest, ReadsTheSameInBothByteOrdersWithSharedKeysConvertedOnce) {
    for (const uint8_t shift : {uint8_t{0}, uint8_t{1}, uint8_t{2}}) {
        const auto image = assetwriter::WriteAnime(Sample(104, shift));
        // The image in this machine's order serves as the expected result after loading, and its
        // size holds for both orders.
        const auto native = image.Emit(false);
        for (const bool swap : kBothOrders) {
            SCOPED_TRACE(::testing::Message() << "shift " << int(shift) << (swap ? " other order" : ""));
            CResAnime anime;
            void* data = Loaded(image.Emit(swap));
            ASSERT_TRUE(anime.Setup(kArea, data, static_cast<uint32_t>(native.size())));
            // Every byte now reads as written in this machine's order.
            EXPECT_EQ(std::memcmp(data, native.data(), native.size()), 0);
            EXPECT_EQ(anime.GetKind(), CResAnime::kKindMotion);
            EXPECT_EQ(anime.GetMotionCount(), 3u);
            EXPECT_EQ(anime.GetTargetCount(), 3u);
            EXPECT_EQ(anime.GetMaskCount(), 2u);
            EXPECT_EQ(anime.FindMotion("idle"_h), 1u);
            // A motion or target that is not found gives the count, here 3, as its index, while a
            // missing mask gives 0xFFFF. Callers have to compare with the matching value.
            EXPECT_EQ(anime.FindMotion("run"_h), 3u);
            EXPECT_STREQ(anime.GetMotionName(2), "empty");
            EXPECT_EQ(anime.FindTarget("arm"_h), 2u);
            EXPECT_EQ(anime.FindTarget("tail"_h), 3u);
            // The mask's index is looked up rather than assumed, so the test does not depend on
            // the order in which the masks are stored.
            const uint16_t upper = anime.FindMask("upper"_h);
            ASSERT_LT(upper, 2u);
            EXPECT_EQ(anime.FindMask("none"_h), 0xFFFF);
            EXPECT_EQ(anime.GetMaskRow(upper)[1], 0.5f);
            EXPECT_EQ(anime.GetMotion(0).maskIndex, upper);
            EXPECT_EQ(anime.GetMotion(1).frameRate, 24u);
            EXPECT_TRUE(anime.GetMotion(1).IsAdditive());
            // The shared curve reads the same keys as the curve it shares.
            const ANIME_CURVE& own = anime.GetCurve(1);
            const ANIME_CURVE& shared = anime.GetCurve(3);
            EXPECT_EQ(shared.keyDataOffset, own.keyDataOffset);
            // Each key has four 16-bit components, 8 bytes in all, so byte 10 is the second
            // component of the second key: 23170. Had the shared bytes been swapped twice, this
            // would read wrongly in the other order.
            EXPECT_EQ(LoadU16(anime.GetKeyData(shared) + 10), 23170u);
            EXPECT_EQ(anime.GetKeyTimes(anime.GetCurve(2))[3], 8u);
            EXPECT_EQ(anime.GetScaleTable()[1], 2.5f);
            // The block belongs to the resource by now, so `data` must not be read after this
            // call.
            anime.Release();
            EXPECT_FALSE(anime.IsLoaded());
            EXPECT_EQ(anime.GetKind(), CResAnime::kKindNone);
        }
    }
}

TEST_F(AnimeTest, KindFollowsTheTag) {
    const std::pair<const char*, uint32_t> tags[] = {{"Q7MT", 1}, {"Q7MA", 2}, {"Q7TP", 3},
                                                     {"Q7CM", 4}, {"Q7VS", 5}, {"Q7LA", 6}};
    for (const auto& [tag, kind] : tags) {
        AnimeSpec spec = Sample();
        spec.tag = tag;
        auto bytes = assetwriter::WriteAnime(spec).Emit(false);
        CResAnime anime;
        // The image stays with the caller in this mode and is read in place, so `bytes` is
        // declared before the resource and outlives it.
        ASSERT_TRUE(anime.Setup(kAreaNotOwned, bytes.data(), static_cast<uint32_t>(bytes.size())));
        EXPECT_EQ(anime.GetKind(), kind) << tag;
        // The header word is the tag's four characters loaded as one 32-bit value.
        EXPECT_EQ(anime.GetHeaderWord(), LoadU32(reinterpret_cast<const uint8_t*>(tag)));
    }
}

// The tag is not compared by the loader: an image with any other tag loads and reads as any
// animation does, with kind 0.
TEST_F(AnimeTest, AnUnknownTagLoadsWithKindZero) {
    for (const char* tag : {"Q7SK", "ABCD"}) {
        for (const bool swap : kBothOrders) {
            SCOPED_TRACE(std::string(tag) + (swap ? " (other order)" : ""));
            AnimeSpec spec = Sample();
            spec.tag = tag;
            auto bytes = assetwriter::WriteAnime(spec).Emit(swap);
            CResAnime anime;
            ASSERT_TRUE(anime.Setup(kAreaNotOwned, bytes.data(), static_cast<uint32_t>(bytes.size())));
            EXPECT_EQ(anime.GetKind(), CResAnime::kKindNone);
            EXPECT_EQ(anime.GetMotionCount(), 3u);
            EXPECT_EQ(anime.FindMotion("idle"_h), 1u);
            anime.Release();
            // Kind 0 is also what a released resource reports, so the kind cannot tell an unknown
            // tag from nothing loaded; IsLoaded can.
            EXPECT_EQ(anime.GetKind(), CResAnime::kKindNone);
        }
    }
}

// A version above 104 is refused; the block goes back to its area when the area owns it
// (ids 1..127) and stays with the caller for id 0 and ids with bit 7 set.
TEST_F(AnimeTest, ALaterVersionIsRefusedAndAnOwnedBlockGivenBack) {
    struct Case {
        uint8_t area;
        bool freed;
    };
    const Case cases[] = {{kArea, true}, {static_cast<uint8_t>(kArea | kAreaNotOwned), false}, {0, false}};
    for (const bool swap : kBothOrders) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "area " << int{c.area} << (swap ? " (other order)" : ""));
            AnimeSpec spec = Sample();
            spec.version = 105;
            const auto bytes = assetwriter::WriteAnime(spec).Emit(swap);
            void* block = Loaded(bytes);
            CResAnime anime;
            // Starts as the opposite of the expected result, so the check below passes only if
            // Setup writes the flag in the refusing case too.
            bool givenBack = !c.freed;
            const uint32_t reports = GetBadDataReportCount();
            EXPECT_FALSE(anime.Setup(c.area, block, static_cast<uint32_t>(bytes.size()), &givenBack));
            EXPECT_EQ(GetBadDataReportCount(), reports + 1);
            EXPECT_EQ(givenBack, c.freed);
            EXPECT_FALSE(anime.IsLoaded());
            EXPECT_EQ(anime.GetAllocatorId(), 0u);
            // An owned block is gone after the refusal and must not be read or freed again;
            // otherwise it is still live, and the test compares it with the original bytes and
            // frees it itself.
            EXPECT_EQ(m_alloc.LiveBlocks(), c.freed ? 0u : 1u);
            EXPECT_EQ(m_alloc.BadFrees(), 0u);
            if (!c.freed) {
                EXPECT_EQ(std::memcmp(block, bytes.data(), bytes.size()), 0);  // untouched
                Free(block);
            }
        }
    }
}

TEST_F(AnimeTest, EmptyResourceAndEmptyFile) {
    CResAnime anime;
    EXPECT_FALSE(anime.IsLoaded());
    // Without an image the getters still answer, as if from an empty 64-byte header with the
    // motion tag, so callers need no null check before asking for counts.
    EXPECT_EQ(anime.GetDataSize(), 64u);
    EXPECT_EQ(anime.GetHeaderWord(), kTagQ7MT);
    EXPECT_EQ(anime.GetMotionCount(), 0u);
    // Index 0 means "not found" here because the count is 0 as well; taken alone it would look
    // like the first motion.
    EXPECT_EQ(anime.FindMotion("walk"_h), 0u);
    EXPECT_EQ(anime.FindMask("upper"_h), 0xFFFF);
    for (const bool swap : kBothOrders) {
        auto bytes = assetwriter::WriteAnime(AnimeSpec{}).Emit(swap);
        CResAnime none;
        ASSERT_TRUE(none.Setup(kAreaNotOwned, bytes.data(), static_cast<uint32_t>(bytes.size())));
        EXPECT_EQ(none.GetMotionCount(), 0u);
        EXPECT_EQ(none.FindMotion("walk"_h), 0u);
    }
}

TEST_F(AnimeTest, OlderVersionsAreUpgradedInPlace) {
    struct Case {
        uint16_t version;
        uint8_t expectedRate;
    };
    // Sample asks for rate 30 in each version, yet a version 101 file reads 60 after the upgrade;
    // from 102 on the written rate is kept.
    for (const Case c : {Case{101, 60}, Case{102, 30}, Case{103, 30}}) {
        for (const bool swap : kBothOrders) {
            SCOPED_TRACE(::testing::Message() << c.version << (swap ? " other order" : ""));
            auto bytes = assetwriter::WriteAnime(Sample(c.version)).Emit(swap);
            // The same content written as version 104 needs no upgrade and gives the values that
            // the upgraded curves must match.
            auto current = assetwriter::WriteAnime(Sample(104)).Emit(false);
            CResAnime anime, reference;
            ASSERT_TRUE(anime.Setup(kAreaNotOwned, bytes.data(), static_cast<uint32_t>(bytes.size())));
            ASSERT_TRUE(reference.Setup(kAreaNotOwned, current.data(), static_cast<uint32_t>(current.size())));
            EXPECT_EQ(anime.GetMotion(0).frameRate, c.expectedRate);
            // All five curves are compared, since the fields that locate the key times and key
            // bytes must come out of the upgrade the same for each width and for the shared curve.
            for (uint32_t i = 0; i < 5; ++i) {
                EXPECT_EQ(anime.GetCurve(i).firstKeyTime, reference.GetCurve(i).firstKeyTime) << i;
                EXPECT_EQ(anime.GetCurve(i).keyCount, reference.GetCurve(i).keyCount) << i;
                EXPECT_EQ(anime.GetCurve(i).keyDataOffset, reference.GetCurve(i).keyDataOffset) << i;
            }
        }
    }
}

TEST_F(AnimeTest, FrameWrapAndPosition) {
    auto bytes = assetwriter::WriteAnime(Sample()).Emit(false);
    CResAnime anime;
    ASSERT_TRUE(anime.Setup(kAreaNotOwned, bytes.data(), static_cast<uint32_t>(bytes.size())));
    // Motion 1 runs from 10 to 40.
    EXPECT_EQ(anime.WrapFrame(1, 45.0f, true), 15.0f);
    // The motion is 30 frames long, so 75 - 30 = 45 is still past the end frame 40. A caller that
    // steps by more than one length cannot rely on a result within the motion.
    EXPECT_EQ(anime.WrapFrame(1, 75.0f, true), 45.0f);  // one wrap only
    EXPECT_EQ(anime.WrapFrame(1, 45.0f, false), 40.0f);
    // The end frame counts as inside the motion and does not wrap to the start.
    EXPECT_EQ(anime.WrapFrame(1, 40.0f, true), 40.0f);
    float position = -1.0f;
    // Frames outside the motion are clamped to its ends, and the position runs from 0 at the start
    // to 1 at the end: 17.5 gives (17.5 - 10) / 30 = 0.25.
    EXPECT_EQ(anime.FramePosition(1, 5.0f, &position), 10.0f);
    EXPECT_EQ(position, 0.0f);
    EXPECT_EQ(anime.FramePosition(1, 50.0f, &position), 40.0f);
    EXPECT_EQ(position, 1.0f);
    EXPECT_EQ(anime.FramePosition(1, 17.5f, &position), 17.5f);
    EXPECT_EQ(position, 0.25f);
    // A frame that is not a number compares false with both ends, so plain clamping could let it
    // through; the result must be the start frame with position 0.
    EXPECT_EQ(anime.FramePosition(1, std::nanf(""), &position), 10.0f);
    EXPECT_EQ(position, 0.0f);
    // The length is 0 here, so the position cannot come from dividing by it; the returned frame is
    // the start.
    EXPECT_EQ(anime.FramePosition(2, 3.0f, &position), 0.0f);  // start = end
}

TEST_F(AnimeTest, ReleaseFreesOwnedImages) {
    const auto bytes = assetwriter::WriteAnime(Sample()).Emit(true);
    CResAnime anime;
    // Loading from the other byte order converts the block in place, and Release must still give
    // back that block together with the decoded keys.
    ASSERT_TRUE(anime.Setup(kArea, Loaded(bytes), static_cast<uint32_t>(bytes.size())));
    anime.Release();
    EXPECT_EQ(m_alloc.LiveBlocks(), 0u);
}

// Keys decoded to float: an image set up from an owning area gets them there, one in nobody's
// area only when asked; once per load, never from area 0 or an area that refuses the block (the
// packed keys serve then); Release gives the block back.
TEST_F(AnimeTest, KeysAreDecodedToFloatOnceIntoAnAreaAndGivenBackOnRelease) {
    const auto bytes = assetwriter::WriteAnime(Sample()).Emit(false);
    CResAnime owned;
    ASSERT_TRUE(owned.Setup(kArea, Loaded(bytes), static_cast<uint32_t>(bytes.size())));
    EXPECT_TRUE(owned.HasFloatKeys());
    EXPECT_EQ(m_alloc.LiveBlocks(), 2u);  // the image and the decoded keys
    // False means that this call decoded nothing, not that there are no float keys; HasFloatKeys
    // answers that.
    EXPECT_FALSE(owned.DecodeKeysToFloat(kArea));  // already decoded
    // Curve 0 holds three keys of three signed bytes at scale 2.5.
    const float* keys = owned.GetFloatKeys(0);
    ASSERT_NE(keys, nullptr);
    EXPECT_FLOAT_EQ(keys[0], -2.5f);
    EXPECT_FLOAT_EQ(keys[2], 2.5f);
    // Decoded keys lie one after another, three floats each, so index 8 is the third component of
    // the third key: 6 / 127 x 2.5, about 0.118.
    EXPECT_FLOAT_EQ(keys[8], 6.0f / 127 * 2.5f);
    owned.Release();
    EXPECT_FALSE(owned.HasFloatKeys());
    EXPECT_EQ(owned.GetFloatKeys(0), nullptr);
    EXPECT_EQ(m_alloc.LiveBlocks(), 0u);

    // Setup takes writable memory, so it works on a copy of the constant image. The copy stays the
    // test's own, and Release frees just the decoded keys.
    std::vector<uint8_t> copy = bytes;
    CResAnime borrowed;
    EXPECT_FALSE(borrowed.DecodeKeysToFloat(kArea));  // nothing loaded
    ASSERT_TRUE(borrowed.Setup(kAreaNotOwned, copy.data(), static_cast<uint32_t>(copy.size())));
    EXPECT_FALSE(borrowed.HasFloatKeys());
    EXPECT_FALSE(borrowed.DecodeKeysToFloat(0));
    // A refused allocation leaves the resource loaded and without float keys, and the same call
    // succeeds once the area has memory again.
    m_alloc.SetFailing(true);
    EXPECT_FALSE(borrowed.DecodeKeysToFloat(kArea));
    EXPECT_FALSE(borrowed.HasFloatKeys());
    m_alloc.SetFailing(false);
    EXPECT_TRUE(borrowed.DecodeKeysToFloat(kArea));
    EXPECT_TRUE(borrowed.HasFloatKeys());
    borrowed.Release();
    EXPECT_EQ(m_alloc.LiveBlocks(), 0u);
}

// One way of breaking a valid image. `apply` gets the bytes, the offsets at which the writer
// placed its tables, and whether the image is in the other byte order, so that multi-byte values
// are stored as the loader will read them.
struct Damage {
    const char* what;
    std::function<void(std::vector<uint8_t>&, const assetwriter::AnimeLayout&, bool)> apply;
};

TEST_F(AnimeTest, RefusesDamagedImagesUntouched) {
    assetwriter::AnimeLayout layout;
    const auto image = assetwriter::WriteAnime(Sample(104, 1), &layout);
    // Start of the first curve record. The cases below change its encoding at byte 1, width at 3,
    // component count at 4, scale index at 6, key time offset at 8, key byte offset at 12 and key
    // count at 16.
    const size_t curve0 = layout.curves;
    // Each case makes one change to an image that otherwise loads, so a refusal can be traced to a
    // single check. Single-byte edits do not need the byte order.
    const Damage cases[] = {
        {"one byte short", [](auto& b, auto&, bool) { b.pop_back(); }},
        {"too many motions", [](auto& b, auto&, bool s) { PutU16(b, 0x20, 0x4000, s); }},
        {"track count past the table",
         [](auto& b, auto& l, bool s) { PutU16(b, l.dataStart + 6, 0x7000, s); }},
        {"first track high byte", [](auto& b, auto& l, bool) { b[l.dataStart + 10] = 0x40; }},
        {"track target past the targets", [](auto& b, auto& l, bool s) { PutU16(b, l.tracks, 3, s); }},
        {"curve count past the table",
         [](auto& b, auto& l, bool) {
             b[l.tracks + 4] = 250;
             b[l.tracks + 5] = 0x20;
         }},
        {"encoding 0", [curve0](auto& b, auto&, bool) { b[curve0 + 1] = 0; }},
        {"width 0", [curve0](auto& b, auto&, bool) { b[curve0 + 3] = 0; }},
        {"five components", [curve0](auto& b, auto&, bool) { b[curve0 + 4] = 5; }},
        {"key bytes past the end", [curve0](auto& b, auto&, bool s) { PutU32(b, curve0 + 12, 0x10000, s); }},
        {"key times past the end", [curve0](auto& b, auto&, bool s) { PutU32(b, curve0 + 8, 0x10000, s); }},
        {"key count past the key times",
         [curve0](auto& b, auto&, bool s) { PutU16(b, curve0 + 16, 0xFFFF, s); }},
        {"scale index past the file", [curve0](auto& b, auto&, bool) { b[curve0 + 6] = 255; }},
        {"motion order entry", [](auto& b, auto& l, bool s) { PutU16(b, l.order, 7, s); }},
        {"name offset past the end", [](auto& b, auto& l, bool s) { PutU16(b, l.names, 0xFFF0, s); }},
        {"unterminated name",
         [](auto& b, auto& l, bool s) {
             // Name offsets count from the start of the name table, so this one points at the last
             // byte of the file. With that byte set to 'x', no terminator follows before the end.
             PutU16(b, l.names, static_cast<uint16_t>(b.size() - 1 - l.names), s);
             b.back() = 'x';
         }},
        {"mask table past the end", [](auto& b, auto&, bool s) { PutU16(b, 0x38, 0xFFF0, s); }},
        {"shift 200", [](auto& b, auto&, bool) { b[0x36] = 200; }},
    };
    for (const bool swap : kBothOrders) {
        for (const Damage& damage : cases) {
            SCOPED_TRACE(std::string(damage.what) + (swap ? " (other order)" : ""));
            auto bytes = image.Emit(swap);
            damage.apply(bytes, layout, swap);
            // Copied after the damage, so the comparison shows what Setup did. For the other byte
            // order it proves that the checks run before any conversion: a refusal halfway through
            // would leave some bytes swapped.
            const std::vector<uint8_t> before = bytes;
            CResAnime anime;
            const uint32_t reports = GetBadDataReportCount();
            EXPECT_FALSE(anime.Setup(kArea, bytes.data(), static_cast<uint32_t>(bytes.size())));
            EXPECT_EQ(GetBadDataReportCount(), reports + 1);  // each refusal is reported once
            EXPECT_FALSE(anime.IsLoaded());
            EXPECT_EQ(bytes, before);
        }
    }
}

TEST_F(AnimeTest, KeyBytesSharedAtTwoWidthsAreRefusedOnlyWhenTheyMustBeConverted) {
    // Curve 3 reads curve 1's 16-bit key bytes as floats: readable as it stands, but converting it
    // from the other order would turn the same bytes twice.
    assetwriter::AnimeLayout layout;
    const auto image = assetwriter::WriteAnime(Sample(), &layout);
    for (const bool swap : kBothOrders) {
        auto bytes = image.Emit(swap);
        // Curve records are 20 bytes long, so curve 3 begins 60 bytes into the table.
        const size_t curve3 = layout.curves + 3 * 20;
        bytes[curve3 + 3] = 4;  // width
        bytes[curve3 + 4] = 1;  // components
        bytes[curve3 + 5] = 4;  // stride
        CResAnime anime;
        // Setup must succeed in this machine's order, where the bytes are left alone, and fail in
        // the other, where the 2-byte and 4-byte swaps of the same keys would spoil each other.
        EXPECT_EQ(anime.Setup(kAreaNotOwned, bytes.data(), static_cast<uint32_t>(bytes.size())), !swap);
    }
}

TEST_F(AnimeTest, TablesSharingBytesAreRefusedOnlyWhenTheImageIsRewritten) {
    // The target hashes laid over the name hashes: readable as they stand, but converting the
    // order or upgrading in place would rewrite the shared bytes twice or under a checked table.
    struct Case {
        uint16_t version;
        bool swap;
        bool accepted;
    };
    // The same overlap passes for a current file in this machine's order, which is read as it
    // stands. It is refused when the byte order has to be converted, and also for version 103 in
    // this machine's order, because the upgrade writes to the image.
    for (const Case c : {Case{104, false, true}, Case{104, true, false}, Case{103, false, false}}) {
        SCOPED_TRACE(::testing::Message() << c.version << (c.swap ? " other order" : ""));
        auto bytes = assetwriter::WriteAnime(Sample(c.version)).Emit(c.swap);
        // Copies one 2-byte table offset over the other. Both are already stored in the image's
        // own order, so the raw copy is right for either.
        std::memcpy(bytes.data() + 0x2C, bytes.data() + 0x2A, 2);
        const std::vector<uint8_t> before = bytes;
        CResAnime anime;
        EXPECT_EQ(anime.Setup(kAreaNotOwned, bytes.data(), static_cast<uint32_t>(bytes.size())), c.accepted);
        // The bytes are compared for the refused cases, which must fail before the first write to
        // the image.
        if (!c.accepted) { EXPECT_EQ(bytes, before); }
    }
}

}  // namespace
}  // namespace varo::test
