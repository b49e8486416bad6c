// The event camera preset file: presets and animation presets filled through their moving record
// with their nested points and steps, angles in radians, text copies, offset definitions whose
// key tracks are inline up to 11 keys and in one block above, and work arrays given back.
#include "game/data/events/event_camera_preset_config.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/hash.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Fills the event camera table from a written file and checks its presets, animation presets and
// offset tracks, then tests the track functions on their own. In the file, points, steps and keys
// follow the record they belong to, so the order of the writer's entries is part of what is
// tested. Offset keys pass through work arrays before they become a track, and one counting
// allocator serves both the work area and the table's area, so a block left in either shows up in
// the live count.
constexpr uint8_t kEventCameraPresetArea = 12;

// Holds the table together with the image it was loaded from, so the bytes outlast the load for as
// long as the test reads records.
class EventCameraPresetTest : public ::testing::Test {
protected:
    bool Load(const cfgw::Writer& w) {
        image = w.Build();
        return GDSEventCameraPresetConfig::GetLoadCallback()(kEventCameraPresetArea, &table, image.data(),
                                                              static_cast<uint32_t>(image.size()));
    }
    // One allocator behind the table's area and the work area: every block is counted.
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc,
                                          {kEventCameraPresetArea, GDSEventCameraPresetConfig::kWorkArea}};
    std::vector<uint8_t> image;
    GDSEventCameraPresetConfig table;
};

// Writes one complete definition with its key list opened and closed. Key k has the time 0.5 * k
// and the value k, k + 0.25, -k: key 10 is at time 5 with 10, 10.25, -10.
void AddOffset(cfgw::Writer& w, int32_t id, int keys) {
    w.Entry("EVENT_OFFSET_ANIM_DEF_PARAM").Int(id);
    w.Entry("EVENT_OFFSET_ANIM_DEF_PARAM_DATA_LIST_BEG").Int(keys);
    for (int k = 0; k < keys; ++k) {
        w.Entry("EVENT_OFFSET_ANIM_DEF_PARAM_DATA").Float(0.5f * k).Float(k).Float(k + 0.25f).Float(-k);
    }
    w.Entry("EVENT_OFFSET_ANIM_DEF_PARAM_DATA_LIST_END");
}

TEST_F(EventCameraPresetTest, PresetsAnimationsAndOffsets) {
    cfgw::Writer w;
    w.Entry("EVENT_CAM_PRESET_CONFIG_LIST_BEG").Int(2).Int(1);
    w.Entry("EVENT_CAM_PRESET_CONFIG").Str("cam_a").Float(1).Float(2).Float(3).Float(90).Float(6).Float(90).Float(8)
        .Str("focus");
    w.Entry("EVENT_CAM_PRESET_CONFIG_PARAM_LIST_BEG").Int(2);
    w.Entry("EVENT_CAM_PRESET_CONFIG_PARAM").Float(1).Float(1).Float(1).Float(180);
    w.Entry("EVENT_CAM_PRESET_CONFIG_PARAM").Float(2).Float(2).Float(2).Float(0);
    w.Entry("EVENT_CAM_PRESET_CONFIG_PARAM").Float(3).Float(3).Float(3).Float(0);  // past the count
    w.Entry("EVENT_CAM_PRESET_CONFIG_PARAM_LIST_END");
    w.Entry("EVENT_CAM_PRESET_CONFIG").Str("cam_b").Float(0).Float(0).Float(0).Float(0).Float(0).Float(0).Float(0)
        .Str("");
    w.Entry("EVENT_CAM_PRESET_CONFIG_PARAM_LIST_BEG").Int(0);
    w.Entry("EVENT_CAM_PRESET_CONFIG_PARAM_LIST_END");
    // The list announces two presets, so this third one has no record to go into.
    w.Entry("EVENT_CAM_PRESET_CONFIG").Str("cam_c");  // past the list: refused
    w.Entry("EVENT_CAM_PRESET_CONFIG_LIST_END");
    w.Entry("EVENT_CAM_PRESET_ANIM_CONFIG_LIST_BEG").Int(1).Int(1);
    w.Entry("EVENT_CAM_PRESET_ANIM_CONFIG").Str("anim_a");
    w.Entry("EVENT_CAM_PRESET_ANIM_CONFIG_PARAM_LIST_BEG").Int(1);
    // 259 is 256 + 3 and is read back as 3.
    w.Entry("EVENT_CAM_PRESET_ANIM_CONFIG_PARAM").Float(0.5f).Float(1.5f).Int(259).Int(4).Str("step_name");
    w.Entry("EVENT_CAM_PRESET_ANIM_CONFIG_PARAM_LIST_END");
    w.Entry("EVENT_OFFSET_ANIM_DEF_PARAM_LIST_BEG").Int(3).Int(1);
    // The two definitions lie on either side of the inline limit: 11 keys still fit into the track
    // itself, 12 need a block.
    AddOffset(w, 11, 11);
    AddOffset(w, 12, 12);
    w.Entry("EVENT_OFFSET_ANIM_DEF_PARAM").Int(13);
    w.Entry("EVENT_OFFSET_ANIM_DEF_PARAM_DATA_LIST_BEG").Int(2);  // never closed
    w.Entry("EVENT_OFFSET_ANIM_DEF_PARAM_DATA").Float(0).Float(1).Float(2).Float(3);
    ASSERT_TRUE(Load(w));

    const EventCameraPreset* a = table.FindEventCameraPresetRecord("cam_a"_h);
    ASSERT_NE(a, nullptr);
    EXPECT_FLOAT_EQ(a->position[2], 3.0f);
    // Both angles are written as 90 degrees. The first is stored with its sign turned, as -pi/2,
    // and the second as +pi/2.
    EXPECT_NEAR(a->angle1, -1.5707964f, 1e-6f);
    EXPECT_FLOAT_EQ(a->value6, 6.0f);
    EXPECT_NEAR(a->angle2, 1.5707964f, 1e-6f);
    EXPECT_FLOAT_EQ(a->value8, 8.0f);
    EXPECT_STREQ(a->text, "focus");
    ASSERT_EQ(a->pointCount, 2u);
    // A point's angle is converted from degrees without a change of sign: 180 becomes pi.
    EXPECT_NEAR(a->points[0].angle, 3.1415927f, 1e-6f);
    EXPECT_FLOAT_EQ(a->points[1].position[0], 2.0f);
    const EventCameraPreset* b = table.FindEventCameraPresetRecord("cam_b"_h);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->text, nullptr);
    EXPECT_EQ(b->points, nullptr);
    EXPECT_EQ(table.FindEventCameraPresetRecord("cam_c"_h), nullptr);
    EXPECT_NE(table.m_presets.GetIndex(), nullptr);

    const EventCameraAnimPreset* anim = table.FindPresetAnim("anim_a"_h);
    ASSERT_NE(anim, nullptr);
    ASSERT_EQ(anim->stepCount, 1u);
    EXPECT_FLOAT_EQ(anim->steps[0].value2, 1.5f);
    EXPECT_EQ(anim->steps[0].value3, 3u);
    EXPECT_EQ(anim->steps[0].value4, 4u);
    // The step keeps the hash of its name, so compare it with a hash and not with text.
    EXPECT_EQ(anim->steps[0].nameHash, "step_name"_h);

    const EventOffsetAnimDef* inlined = table.FindOffsetAnim(11);
    ASSERT_NE(inlined, nullptr);
    EXPECT_EQ(inlined->track.inlineFlag, 1u);
    EXPECT_EQ(inlined->track.keyCount, 11u);
    // The accessors serve inline and block tracks alike, so readers need not look at the inline
    // flag first.
    EXPECT_FLOAT_EQ(inlined->track.GetTimes()[10], 5.0f);
    EXPECT_FLOAT_EQ(inlined->track.GetKeys()[10][1], 10.25f);
    EXPECT_EQ(inlined->keyTimes, nullptr);  // work arrays given back
    const EventOffsetAnimDef* block = table.FindOffsetAnim(12);
    EXPECT_EQ(block->track.inlineFlag, 0u);
    ASSERT_NE(block->track.keys, nullptr);
    // One block: the 12 keys, then the 12 times.
    EXPECT_EQ(static_cast<const void*>(block->track.times), static_cast<const void*>(block->track.keys + 12));
    EXPECT_FLOAT_EQ(block->track.GetTimes()[11], 5.5f);
    EXPECT_FLOAT_EQ(block->track.GetKeys()[11][2], -11.0f);
    // Keys have four components, but an entry gives a time and three numbers; the fourth component
    // is set to 0.
    EXPECT_EQ(block->track.GetKeys()[11][3], 0.0f);
    // The table's blocks and the one track block; the work arrays (of the definition left open
    // too) went back.
    const uint32_t withTrack = alloc.LiveBlocks();
    // Lookups return const records, hence the cast. The count falls by exactly one because keys
    // and times share a block; giving the times back separately would be wrong.
    ReleaseVectorKeyTrack(&const_cast<EventOffsetAnimDef*>(block)->track);
    EXPECT_EQ(alloc.LiveBlocks(), withTrack - 1);

    // The track of definition 12 is already released, so the table has to give back the rest
    // without freeing that block again.
    table.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
    EXPECT_EQ(table.FindOffsetAnim(11), nullptr);
}

TEST_F(EventCameraPresetTest, NestedEntriesWithoutTheirListAreRefused) {
    cfgw::Writer w;
    w.Entry("EVENT_CAM_PRESET_CONFIG").Str("early");  // no list
    // No preset was stored before this, so there is no record that could take the points.
    w.Entry("EVENT_CAM_PRESET_CONFIG_PARAM_LIST_BEG").Int(1);
    w.Entry("EVENT_OFFSET_ANIM_DEF_PARAM_DATA").Float(0).Float(0).Float(0).Float(0);
    w.Entry("EVENT_OFFSET_ANIM_DEF_PARAM_LIST_BEG").Int(1).Int(1);
    w.Entry("EVENT_OFFSET_ANIM_DEF_PARAM").Int(5);
    w.Entry("EVENT_OFFSET_ANIM_DEF_PARAM_DATA").Float(0).Float(0).Float(0).Float(0);  // no arrays
    w.Entry("EVENT_OFFSET_ANIM_DEF_PARAM_DATA_LIST_END");  // an empty track
    // Refused entries don't make the load fail; the callback still returns true, so callers can't
    // detect them by its result.
    ASSERT_TRUE(Load(w));
    const EventOffsetAnimDef* def = table.FindOffsetAnim(5);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->track.keyCount, 0u);
    EXPECT_EQ(table.m_presets.GetCount(), 0u);
    table.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

TEST(VectorKeyTrackTest, InlineUpToElevenKeysAndOneBlockAbove) {
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kEventCameraPresetArea}};
    // Twelve keys, one more than fits inline. Component 0 carries the key's index, so a key read
    // from the wrong place would show.
    float values[12][4] = {};
    float times[12] = {};
    for (int i = 0; i < 12; ++i) {
        values[i][0] = static_cast<float>(i);
        times[i] = static_cast<float>(i) * 0.1f;
    }
    // Starts out zeroed, so the track holds no pointer before it is first built.
    VectorKeyTrack track{};
    BuildVectorKeyTrack(&track, kEventCameraPresetArea, values, times, 12);
    ASSERT_EQ(track.keyCount, 12u);
    EXPECT_EQ(alloc.LiveBlocks(), 1u);
    EXPECT_FLOAT_EQ(track.GetKeys()[11][0], 11.0f);
    ReleaseVectorKeyTrack(&track);
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
    // The same 12 keys now need a block that can't be had. The build has no result to check, so a
    // caller learns of the failure from the key count of 0.
    alloc.SetFailing(true);
    BuildVectorKeyTrack(&track, kEventCameraPresetArea, values, times, 12);
    EXPECT_EQ(track.keyCount, 0u);  // a failed block leaves the track empty
    EXPECT_EQ(track.GetKeys(), nullptr);
    alloc.SetFailing(false);
    // Passing 11 uses the first eleven entries of the same arrays. They go into the track itself,
    // so no block is taken and the test needs no release at its end.
    BuildVectorKeyTrack(&track, kEventCameraPresetArea, values, times, 11);
    EXPECT_EQ(track.inlineFlag, 1u);
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

}  // namespace
}  // namespace vesk
