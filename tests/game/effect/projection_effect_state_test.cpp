// The footprint list: a full list drops new footprints, ageing removes only the leading expired
// entries, a lifetime of 0 keeps none, and the fade rises to 1 at the fade point and falls to 0 at
// both ends of a footprint's life, with fade points of 0 and 1 kept inside.
#include "game/effect/projection_effect_state.h"

#include <gtest/gtest.h>

#include "tests/support/test_allocator.h"

namespace vesk {
namespace {

class FootprintListTest : public testing::Test {
protected:
    void TearDown() override { state.Release(); }
    static FOOTPRINT_ENTRY Footprint(float age, uint32_t texture) {
        FOOTPRINT_ENTRY entry;
        entry.age = age;
        entry.textureIndex = texture;
        return entry;
    }
    varo::test::TestAllocator memory{"FOOTPRINTS"};
    varo::test::AllocatorTableScope area{&memory, {ProjectionEffectState::kFootprintArea}};
    ProjectionEffectState state;
};

TEST_F(FootprintListTest, AgeingDropsOnlyLeadingExpiredEntriesAndAFullListDropsNewOnes) {
    ASSERT_TRUE(state.Init(3));
    EXPECT_TRUE(state.AddEntry(Footprint(0.2f, 1)));
    EXPECT_TRUE(state.AddEntry(Footprint(2.0f, 2)));  // older, behind a younger one
    EXPECT_TRUE(state.AddEntry(Footprint(0.0f, 3)));
    EXPECT_FALSE(state.AddEntry(Footprint(0.0f, 4)));
    state.AgeFootprints(0.6f, 1.0f);
    ASSERT_EQ(state.GetCount(), 3u);  // the first is not expired yet: the one behind it waits
    state.AgeFootprints(0.3f, 1.0f);
    ASSERT_EQ(state.GetCount(), 1u);
    EXPECT_EQ(state.GetEntries()[0].textureIndex, 3u);
    EXPECT_NEAR(state.GetEntries()[0].age, 0.9f, 1e-5f);
    EXPECT_TRUE(state.AddEntry(Footprint(0.0f, 5)));
    EXPECT_EQ(state.GetEntries()[1].textureIndex, 5u);
    state.AgeFootprints(0.1f, 0.0f);  // no lifetime: nothing is kept
    EXPECT_EQ(state.GetCount(), 0u);
}

TEST_F(FootprintListTest, TheFadePeaksAtTheFadePointAndEndsAtZero) {
    struct Case {
        float age, fadePoint, fade;
    };
    for (const Case c : {Case{0.25f, 0.25f, 1.0f}, Case{0.0f, 0.25f, 0.0f}, Case{1.0f, 0.25f, 0.0f},
                         Case{0.625f, 0.25f, 0.75f}, Case{1e-4f, 0.0f, 1.0f}, Case{0.5f, 1.0f, 0.75f},
                         Case{2.0f, 0.25f, 0.0f}}) {
        SCOPED_TRACE(testing::Message() << c.age << " at " << c.fadePoint);
        EXPECT_NEAR(FootprintFade(c.age, 1.0f, c.fadePoint), c.fade, 1e-3f);
    }
    EXPECT_EQ(FootprintFade(0.5f, 0.0f, 0.5f), 0.0f);
}

}  // namespace
}  // namespace vesk
