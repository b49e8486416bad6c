// The gimmick effect list: a name is stored once (registering it again replaces the entry and asks
// for its collisions again), name 0 and a new name on a full list are refused without losing what
// is stored, and removing an entry keeps the others findable.
#include <gtest/gtest.h>

#include "game/map/gimmick_effects.h"

namespace vesk {
namespace {

GIMMICK_EFFECT_ENTRY Effect(uint32_t name, float x) {
    GIMMICK_EFFECT_ENTRY entry;
    entry.name = name;
    entry.centre[0] = x;
    entry.enabled = 1;
    return entry;
}

class GimmickEffectsTest : public ::testing::Test {
protected:
    void SetUp() override { ClearGimmickEffects(); }
    void TearDown() override { ClearGimmickEffects(); }
};

TEST_F(GimmickEffectsTest, ANameIsStoredOnceAndReplacingItAsksForItsCollisionsAgain) {
    ASSERT_TRUE(RegisterGimmickEffect(Effect(10, 1.0f)));
    ASSERT_TRUE(RegisterGimmickEffect(Effect(20, 2.0f)));
    EXPECT_EQ(SyncGimmickCollisions(), 2u);
    EXPECT_EQ(SyncGimmickCollisions(), 0u);

    ASSERT_TRUE(RegisterGimmickEffect(Effect(10, 5.0f)));
    EXPECT_EQ(GetGimmickEffectList().count, 2u);
    EXPECT_FLOAT_EQ(FindGimmickEffect(10)->centre[0], 5.0f);
    EXPECT_EQ(FindGimmickEffect(10)->collisionsCreated, 0);
    EXPECT_EQ(FindGimmickEffect(20)->collisionsCreated, 1);
    EXPECT_EQ(SyncGimmickCollisions(), 1u);

    EXPECT_TRUE(UnregisterGimmickEffect(10));
    EXPECT_FALSE(UnregisterGimmickEffect(10));
    EXPECT_EQ(FindGimmickEffect(10), nullptr);
    ASSERT_NE(FindGimmickEffect(20), nullptr);
    EXPECT_FLOAT_EQ(FindGimmickEffect(20)->centre[0], 2.0f);
}

TEST_F(GimmickEffectsTest, NameZeroAndANewNameOnAFullListAreRefusedAndNothingStoredIsLost) {
    EXPECT_FALSE(RegisterGimmickEffect(Effect(0, 1.0f)));
    EXPECT_EQ(FindGimmickEffect(0), nullptr);
    for (uint32_t i = 1; i <= GimmickEffectList::kCapacity; ++i) ASSERT_TRUE(RegisterGimmickEffect(Effect(i, 0.0f)));
    EXPECT_FALSE(RegisterGimmickEffect(Effect(1000, 0.0f)));
    EXPECT_EQ(GetGimmickEffectList().count, GimmickEffectList::kCapacity);
    EXPECT_TRUE(RegisterGimmickEffect(Effect(GimmickEffectList::kCapacity, 9.0f)));  // a stored name still replaces
    EXPECT_FLOAT_EQ(FindGimmickEffect(GimmickEffectList::kCapacity)->centre[0], 9.0f);
    for (uint32_t i = 1; i <= GimmickEffectList::kCapacity; ++i) EXPECT_NE(FindGimmickEffect(i), nullptr) << i;
    // The battle area is refused as well, and says so.
    const float centre[3] = {0.0f, 0.0f, 0.0f};
    EXPECT_FALSE(RegisterBattleAreaEffect(centre, 4.0f));
}

}  // namespace
}  // namespace vesk
