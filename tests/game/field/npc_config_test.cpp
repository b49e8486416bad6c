// NPC files read into records, in the binary and the text form: defaults and what the common
// record gives, action types and their chain to the default action type, route points, names in
// the string block, the tag rules, and the refusals of repeated declarations and bad counts.
#include "game/field/npc/npc_config.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/foundation/hash.h"
#include "tests/engine/config/cfg_test_util.h"
#include "tests/game/field/npc_test_files.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Holds a common record and an NPC record that a test fills from files built in memory. Both
// allocate through the test allocator, which lets each test end with a leak check and lets some
// tests make allocation fail.
class NpcConfigTest : public ::testing::Test {
protected:
    // Both records give their buffers back before the count is taken, so an array or string block
    // that loading lost track of fails the test that lost it.
    void TearDown() override {
        ReleaseNpcDataBuffers(&common);
        ReleaseNpcDataBuffers(&record);
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }
    // Reads the file into `target` in the given form, with the default set (made from the
    // common record for the NPC's own file) as the running template.
    void Read(const cfgw::Writer& w, bool binary, CNpcData* target) {
        // The buffers of an earlier read go back first, while the record still holds them; only
        // then are its fields reset. This lets one test read several files into the same record.
        ReleaseNpcDataBuffers(target);
        // ReadWithCommon sets the template link before calling here, so it is carried across the
        // reset.
        const CNpcData* templateRecord = target->templateRecord;
        ResetNpcData(target);
        target->templateRecord = templateRecord;
        // The common file is read over the built-in default type (null). The NPC's own file gets
        // the default built from the common record, so that record must already be filled.
        const NpcActType running = NpcDefaultActType(target == &record ? &common : nullptr);
        const varo::cfgtest::ExactImage image =
            binary ? varo::cfgtest::ExactImage(w.Build()) : varo::cfgtest::ExactImage(*w.BuildText());
        NpcLoadSource source;
        source.image = image.data();
        source.size = image.size;
        // A fatal assertion leaves only this helper: the calling test goes on, and the loaded bit
        // below is not set.
        ASSERT_TRUE(LoadNpcData(target, source, &running));
        if (target == &common) common.stateByte |= kNpcLoaded;
    }
    // The common file, then the NPC's on top of it.
    void ReadWithCommon(const cfgw::Writer& commonFile, const cfgw::Writer& npcFile, bool binary) {
        // The common record has to be read and linked before the NPC file, whose defaults and
        // action type lookup depend on it.
        Read(commonFile, binary, &common);
        record.templateRecord = &common;
        Read(npcFile, binary, &record);
    }

    // Declared ahead of the scope and the records so that it is destroyed after them.
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc};
    CNpcData common;
    CNpcData record;
};

using test::CommonNpcFile;

TEST_F(NpcConfigTest, TheCommonRecordGivesItsRangesAndActionTypes) {
    // Both file forms must give the same record, so every expectation runs once for each.
    for (const bool binary : {true, false}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        cfgw::Writer npc;
        npc.Entry("SET_ACT_TYPE").Str("shop");  // defined only in the common file
        npc.Entry("MOVE_SPEED").Float(0.8f);
        ReadWithCommon(CommonNpcFile(), npc, binary);
        EXPECT_FLOAT_EQ(common.nearHalfAngle, 0.7853982f);  // 45 degrees
        EXPECT_FLOAT_EQ(record.nearDistance, 3.0f);
        EXPECT_FLOAT_EQ(record.nearHeight, 4.0f);
        EXPECT_FLOAT_EQ(record.farRange, -1.0f);  // not taken from the common record
        EXPECT_EQ(record.hearingMode, 7);
        EXPECT_EQ(record.actType, "shop"_h);
        EXPECT_EQ(record.actTypeIndex, 1);  // in the common record's array
        EXPECT_FLOAT_EQ(record.moveSpeed[0], 0.8f);
        EXPECT_FLOAT_EQ(record.moveSpeed[1], 1.0f);  // the missing second value keeps its default

        // The slot chain: shop's own slot 3, its base's slot 1, the default's slot 4; the common
        // file's first type overrides the default's slot 1.
        const NpcActType defaults = NpcDefaultActType(&common);
        EXPECT_EQ(GetSlotMotion(record, 3, defaults), "bow"_h);
        EXPECT_EQ(GetSlotMotion(record, 1, defaults), "stroll"_h);
        EXPECT_EQ(GetSlotMotion(record, 4, defaults), "run"_h);
        EXPECT_EQ(defaults.motions[1], "stroll"_h);
        // Without a common record, slot 1 holds the built-in walk; the stroll above therefore
        // comes from the common file.
        EXPECT_EQ(NpcDefaultActType(nullptr).motions[1], "walk"_h);
        record.actType = "none"_h;  // not found: the default answers
        EXPECT_EQ(GetSlotMotion(record, 5, defaults), "idol"_h);
    }
}

// With no ACT_TYPE_NUM entry, the first ACT_TYPE_BEGIN makes room for a single type. As no
// SET_ACT_TYPE follows, that type also becomes the current one.
TEST_F(NpcConfigTest, ActionTypesWithoutACountHoldOne) {
    cfgw::Writer w;
    w.Entry("ACT_TYPE_BEGIN").Str("first");
    w.Entry("ACT_TYPE").Int(0).Str("stand");
    w.Entry("ACT_TYPE").Int(12).Str("ignored");
    w.Entry("ACT_TYPE_END");
    w.Entry("ACT_TYPE_BEGIN").Str("second");  // no room: dropped, with its actions
    w.Entry("ACT_TYPE").Int(0).Str("other");
    w.Entry("ACT_TYPE_END");
    w.Entry("SET_EDIT_PARTS").Int(5).Str("hat");
    // Slot 4 takes its value, while the entry for slot 5 must not spill into another slot: 0 to 3
    // have to stay 0.
    w.Entry("SET_EDIT_PARTS").Int(4).Str("cape");
    Read(w, true, &record);
    ASSERT_EQ(record.actTypeCount, 1u);
    EXPECT_EQ(record.actTypes[0].id, "first"_h);
    EXPECT_STREQ(record.actTypes[0].name, "first");
    EXPECT_EQ(record.actTypes[0].motions[0], "stand"_h);
    EXPECT_EQ(record.actType, "first"_h);
    EXPECT_EQ(record.editParts[4], "cape"_h);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(record.editParts[i], 0u);
}

TEST_F(NpcConfigTest, RoutePointsAndTheirTags) {
    cfgw::Writer w;
    w.Entry("ADD_PT_RANGE").Float(3.0f);  // no point yet: refused
    w.Entry("POINT").Float(1).Float(2).Float(3);
    w.Entry("ADD_PT_RANGE").Float(0.05f);
    w.Entry("POINT").Float(4).Float(5);  // too few values
    Read(w, true, &record);
    ASSERT_EQ(record.pointCount, 1u);
    const NpcRoutePoint& p = record.points[0];
    // The file asked for 0.05; smaller radii are raised to 0.1.
    EXPECT_FLOAT_EQ(p.radius, 0.1f);
    EXPECT_EQ(p.flags, 0u);
    EXPECT_EQ(p.yaw, 0.0f);
    // One point: the NPC stands there (base kind 3) and starts in it.
    EXPECT_EQ(record.BaseKind(), 3u);
    EXPECT_EQ(record.CurrentKind(), 3u);
    EXPECT_EQ(record.position.z, 3.0f);
    EXPECT_EQ(record.stand.arrived, 1);
    EXPECT_EQ(record.stand.lookTargetSet, 1);

    cfgw::Writer two;
    // Room for two points, so the third POINT below is dropped and the count stays 2.
    two.Entry("POINT_MAX").Int(2);
    two.Entry("POINT").Float(0).Float(0).Float(0).Float(90);
    two.Entry("ADD_PT_ATTR").Int(4).Int(8);
    two.Entry("POINT").Float(1).Float(0).Float(0);
    two.Entry("POINT").Float(2).Float(0).Float(0);  // full
    two.Entry("AI_TYPE").Str("guard");
    Read(two, false, &record);
    ASSERT_EQ(record.pointCount, 2u);
    // ADD_PT_ATTR joins its values, 4 | 8 = 0xC. The remaining bit 1 comes with the fourth POINT
    // value, the yaw; the point of the first file had no yaw and kept flags 0.
    EXPECT_EQ(record.points[0].flags, 0xDu);
    // The 90 degrees of the first point, in radians. The NPC takes its starting yaw from that
    // point while pointIndex already stands at 1.
    EXPECT_FLOAT_EQ(record.yaw, 1.5707963f);
    EXPECT_EQ(record.pointIndex, 1);
    EXPECT_EQ(record.CurrentKind(), 6u);  // an AI type starts in kind 6
    EXPECT_NE(record.aiGuide, nullptr);
    EXPECT_EQ((record.flags & 0x40u), 0x40u);
}

TEST_F(NpcConfigTest, NamesGoToTheStringBlockWhileTheyFit) {
    cfgw::Writer w;
    // Five names are offered but a record keeps four motions; the fifth is dropped and takes no
    // room in the string block.
    for (const char* name : {"m0", "m1", "m2", "m3", "m4"}) w.Entry("LOAD_MOTION").Str(name);
    w.Entry("CHR_ATTACH").Str("lamp").Str("hand_r").Float(0.0f);  // 3 values: no offset
    Read(w, true, &record);
    EXPECT_EQ(record.motionCount, 4);
    EXPECT_STREQ(record.StringAt(record.motionOffsets[3]), "m3");
    EXPECT_STREQ(record.StringAt(record.attachNameOffset), "lamp");
    EXPECT_EQ(record.attachModelHash, "hand_r"_h);
    // Four motion names of two characters plus terminator make 12 bytes, and "lamp" with its
    // terminator 5, so 17 in all. "hand_r" is kept as a hash and adds nothing. An offset equal to
    // the used size lies past the last name and reads as null.
    EXPECT_EQ(record.stringBlockSize, 4u * 3u + 5u);
    EXPECT_EQ(record.StringAt(record.stringBlockSize), nullptr);

    // 1021 bytes used: a name of 3 would end exactly at the end and is refused; of 2 it fits.
    cfgw::Writer full;
    full.Entry("LOAD_MOTION").Str(std::string(1020, 'a'));
    full.Entry("LOAD_MOTION").Str("bcd");
    // A refused name does not end the loading: this shorter one still goes in and takes motion
    // index 1. With terminators, "bcd" would bring the used size to 1025, "ef" brings it to 1024.
    full.Entry("LOAD_MOTION").Str("ef");
    Read(full, true, &record);
    EXPECT_EQ(record.motionCount, 2);
    EXPECT_STREQ(record.StringAt(record.motionOffsets[1]), "ef");
}

TEST_F(NpcConfigTest, FlagsLookAtAndRanges) {
    struct Case {
        int32_t mask;
        int32_t on;
        uint32_t expected;
    };
    // Naming bit 0x100000 clears 0x4000 as well, whether the bit is switched on or off. Bit 0x8
    // has no such side effect, so the third case keeps 0x4000 as the defaults have it.
    for (const Case& c : {Case{0x100000, 1, (kNpcDefaultFlags | 0x100000u) & ~0x4000u},
                          Case{0x100000, 0, kNpcDefaultFlags & ~0x4000u & ~0x100000u}, Case{0x8, 1, kNpcDefaultFlags | 8}}) {
        cfgw::Writer w;
        w.Entry("SET_FLAG").Int(c.mask).Int(c.on);
        w.Entry("SET_FLAG").Int(0x1);  // one value: refused
        Read(w, true, &record);
        // Bit 0x40 is masked out on both sides, so it cannot decide the comparison.
        EXPECT_EQ(record.flags & ~0x40u, c.expected & ~0x40u) << c.mask << " " << c.on;
    }
    cfgw::Writer look;
    // The values decide the meaning: two strings are stored as hashes and leave lookAtGiven at 0,
    // three floats are a position and set it.
    look.Entry("SET_LOOK_AT").Str("target").Str("bone");
    look.Entry("SET_LOOK_AT").Float(1).Float(2).Float(3).Float(4);  // four: nothing
    look.Entry("NEAR_RANGE").Float(3.0f).Float(45.0f);
    look.Entry("SET_COL_HIT_SKIP");
    look.Entry("SET_OUTER_ACT_MOT").Str("wave").Int(1);
    Read(look, true, &record);
    EXPECT_EQ(record.lookAtHashes[0], "target"_h);
    EXPECT_EQ(record.lookAtHashes[1], "bone"_h);
    EXPECT_EQ(record.lookAtGiven, 0);
    EXPECT_FLOAT_EQ(record.nearDistance, 3.0f);
    EXPECT_FLOAT_EQ(record.nearHalfAngle, 0.7853982f);
    EXPECT_EQ(record.flags2, 0x5u);
    cfgw::Writer position;
    position.Entry("SET_LOOK_AT").Float(1).Float(2).Float(3);
    // Read resets the record first, so the hashes of the previous file are gone and
    // lookAtHashes[0] is 0 again.
    Read(position, true, &record);
    EXPECT_EQ(record.lookAtGiven, 1);
    EXPECT_EQ(record.lookAtPosition.y, 2.0f);
    EXPECT_EQ(record.lookAtHashes[0], 0u);
}

TEST_F(NpcConfigTest, RepeatedDeclarationsAndBadCountsAreRefused) {
    cfgw::Writer w;
    // A refused count does not use up the declaration: -3 is skipped, 2 is taken, and 5 comes too
    // late. POINT_MAX behaves alike: 0 and 100000 are skipped, 3 is taken, 4 is refused.
    w.Entry("ACT_TYPE_NUM").Int(-3);
    w.Entry("ACT_TYPE_NUM").Int(2);
    w.Entry("ACT_TYPE_NUM").Int(5);  // a second array would leak the first
    w.Entry("POINT_MAX").Int(0);
    w.Entry("POINT_MAX").Int(100000);
    w.Entry("POINT_MAX").Int(3);
    w.Entry("POINT_MAX").Int(4);
    w.Entry("AI_TYPE").Str("a");
    w.Entry("AI_TYPE").Str("b");
    // The whole list belongs in one entry. The later entry with "z" does not extend it, so the
    // count stays 2.
    w.Entry("USE_ACT_TYPE").Str("x").Str("y");
    w.Entry("USE_ACT_TYPE").Str("z");
    Read(w, true, &record);
    EXPECT_EQ(record.actTypeCapacity, 2u);
    EXPECT_EQ(record.pointCapacity, 3u);
    EXPECT_EQ(record.aiType, "a"_h);
    ASSERT_EQ(record.usableCount, 2u);
    EXPECT_EQ(record.usable[1], "y"_h);
    // A file cut anywhere leaves nothing behind.
    const std::vector<uint8_t> image = CommonNpcFile().Build();
    for (size_t cut : {image.size() - 3, image.size() / 2, size_t{16}}) {
        ReleaseNpcDataBuffers(&record);
        ResetNpcData(&record);
        NpcLoadSource source;
        source.image = image.data();
        source.size = static_cast<uint32_t>(cut);
        // A shortened image still answers true; the leak check in TearDown covers what the last
        // cut allocated.
        EXPECT_TRUE(LoadNpcData(&record, source, nullptr));
    }
}

TEST_F(NpcConfigTest, ArraysThatCannotBeHadStayEmptyWithoutRoom) {
    cfgw::Writer w;
    w.Entry("ACT_TYPE_NUM").Int(2);
    w.Entry("ACT_TYPE_BEGIN").Str("a");
    w.Entry("ACT_TYPE").Int(0).Str("m");
    w.Entry("ACT_TYPE_END");
    w.Entry("POINT").Float(1).Float(2).Float(3);
    w.Entry("USE_ACT_TYPE").Str("a");
    const std::vector<uint8_t> image = w.Build();
    NpcLoadSource source;
    source.image = image.data();
    source.size = static_cast<uint32_t>(image.size());
    // Every allocation fails during the load. The arrays stay null with capacity and count at 0,
    // so the entries that would fill them are dropped, and the load still succeeds.
    alloc.SetFailing(true);
    EXPECT_TRUE(LoadNpcData(&record, source, nullptr));  // no names: no text buffer is needed
    alloc.SetFailing(false);
    EXPECT_EQ(record.actTypes, nullptr);
    EXPECT_EQ(record.actTypeCapacity, 0u);
    EXPECT_EQ(record.actTypeCount, 0u);
    EXPECT_EQ(record.GetRoutePointCount(), 0u);
    EXPECT_EQ(record.pointCapacity, 0u);
    EXPECT_EQ(record.usableCount, 0u);
}

// A motion name needs the string block, and unlike a missing array, a missing string block makes
// the whole load answer false.
TEST_F(NpcConfigTest, AFailedStringBlockFailsTheBuild) {
    cfgw::Writer w;
    w.Entry("LOAD_MOTION").Str("m0");
    const std::vector<uint8_t> image = w.Build();
    NpcLoadSource source;
    source.image = image.data();
    source.size = static_cast<uint32_t>(image.size());
    alloc.SetFailing(true);
    EXPECT_FALSE(LoadNpcData(&record, source, nullptr));
    alloc.SetFailing(false);
}

TEST_F(NpcConfigTest, TheFirstKindFollowsThePointsTheAiTypeAndTheBaseKind) {
    struct Case {
        const char* what;
        int32_t points;
        const char* aiType;
        int32_t baseKind;
        uint32_t expectedBase;
        uint32_t expectedKind;
    };
    // A baseKind of -1 writes no BASE_STATE entry, which leaves the 1 set before loading. A single
    // point forces base kind 3 even over BASE_STATE 1. Base kind 5 or an AI type starts the NPC in
    // kind 6 without changing the base kind.
    for (const Case& c : {Case{"no point", 0, nullptr, -1, 1, 1}, Case{"two points", 2, nullptr, -1, 1, 1},
                          Case{"one point stands", 1, nullptr, 1, 3, 3}, Case{"a wanderer is guided", 2, nullptr, 5, 5, 6},
                          Case{"an AI type whatever its base", 2, "guard", 3, 3, 6}}) {
        cfgw::Writer w;
        if (c.points > 1) w.Entry("POINT_MAX").Int(c.points);
        for (int32_t p = 0; p < c.points; ++p) w.Entry("POINT").Float(p).Float(0).Float(4);
        if (c.aiType != nullptr) w.Entry("AI_TYPE").Str(c.aiType);
        if (c.baseKind >= 0) w.Entry("BASE_STATE").Int(c.baseKind);
        ReleaseNpcDataBuffers(&record);
        ResetNpcData(&record);
        record.SetBaseKind(1);
        record.position = varo::TVector3(7.0f, 0.0f, 7.0f);  // where the caller creates it
        const varo::cfgtest::ExactImage image(w.Build());
        NpcLoadSource source;
        source.image = image.data();
        source.size = image.size;
        ASSERT_TRUE(LoadNpcData(&record, source, nullptr)) << c.what;
        EXPECT_EQ(record.BaseKind(), c.expectedBase) << c.what;
        EXPECT_EQ(record.CurrentKind(), c.expectedKind) << c.what;
        // With no points the position given before loading stays (z 7); otherwise the NPC is moved
        // to a route point, all of which have z 4.
        EXPECT_FLOAT_EQ(record.position.z, c.points == 0 ? 7.0f : 4.0f) << c.what;
        EXPECT_NE(record.flags & kNpcBindMotions, 0u) << c.what;
        EXPECT_NE(record.stateByte & kNpcKindChanged, 0) << c.what;
    }
}

// Loads from a placement record instead of a file image; source.mode selects this path. The radius
// minimum applies here too: 0 becomes 0.1, while 3 stays.
TEST_F(NpcConfigTest, APlacementGivesItsValuesAndRaisesSmallRadii) {
    NpcRoutePoint points[2];
    points[0].x = 2.0f;
    points[0].radius = 0.0f;
    points[0].flags = kNpcPointHasYaw;
    points[0].yaw = 0.5f;
    points[1].radius = 3.0f;
    NpcPlacementRecord placement;
    placement.nearDistance = 4.0f;
    placement.hearing[0] = 6.0f;
    placement.moveSpeed[1] = 2.5f;
    placement.placementBytes[2] = 9;
    placement.points = points;
    placement.pointCount = 2;
    NpcLoadSource source;
    source.mode = kNpcSourcePlacement;
    source.placement = &placement;
    ASSERT_TRUE(LoadNpcData(&record, source, nullptr));
    EXPECT_FLOAT_EQ(record.nearDistance, 4.0f);
    EXPECT_FLOAT_EQ(record.hearing[0], 6.0f);
    EXPECT_FLOAT_EQ(record.moveSpeed[1], 2.5f);
    EXPECT_EQ(record.placementBytes[2], 9);
    ASSERT_EQ(record.GetRoutePointCount(), 2u);
    EXPECT_FLOAT_EQ(record.GetRoutePoint(0)->radius, 0.1f);
    EXPECT_FLOAT_EQ(record.GetRoutePoint(1)->radius, 3.0f);
    EXPECT_EQ(record.GetLastRoutePointIndex(), 1);
    EXPECT_FLOAT_EQ(record.position.x, 2.0f);
    // The placement's yaw is taken over as it stands, 0.5, whereas the fourth value of a POINT
    // entry is in degrees and gets converted.
    EXPECT_FLOAT_EQ(record.yaw, 0.5f);
}

}  // namespace
}  // namespace vesk
