// The always-on effect component's conditions: raised during a frame, taken as the applied ones by
// the component's update and cleared there, so a condition lasts only while it is raised each frame;
// and the scripts' hold table that raises a flag bit on a character for a while.
#include "game/effect/chr_always_eff.h"

#include <gtest/gtest.h>

#include "engine/foundation/registration.h"
#include "tests/engine/object/object_fixture.h"

namespace vesk {
namespace {

class ChrAlwaysEffTest : public varo::test::ObjectSystemTest {
protected:
    void SetUp() override {
        ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
        ObjectSystemTest::SetUp();
    }
};

TEST_F(ChrAlwaysEffTest, ConditionsLastOnlyWhileTheyAreRaisedEachFrame) {
    varo::CObject* chara = Make("always_eff_chara");
    ASSERT_NE(chara, nullptr);
    EXPECT_EQ(FindChrAlwaysEffComponent(chara), nullptr);
    CChrAlwaysEffComponent* effects = AddChrAlwaysEffComponent(chara);
    ASSERT_NE(effects, nullptr);
    EXPECT_EQ(FindChrAlwaysEffComponent(chara), effects);
    EXPECT_EQ(FindChrAlwaysEffComponent(nullptr), nullptr);

    for (uint32_t bit : {2u, 64u, 127u, 128u, 400u}) effects->RaiseCondition(bit);
    effects->RaiseHold(70);  // modulo 64: bit 6
    EXPECT_TRUE(effects->IsConditionRaised(64));
    EXPECT_FALSE(effects->IsConditionApplied(64));
    effects->UpdatePhase02();
    for (uint32_t bit : {2u, 64u, 127u}) {
        EXPECT_TRUE(effects->IsConditionApplied(bit)) << bit;
        EXPECT_FALSE(effects->IsConditionRaised(bit)) << bit;
    }
    EXPECT_FALSE(effects->IsConditionApplied(128));  // no such condition
    EXPECT_FALSE(effects->IsConditionApplied(0));
    EXPECT_TRUE(effects->IsHoldApplied(6));
    // A row's state outside the 128 status bits never holds; its tag is taken modulo 64.
    effects->RaiseCondition(5);
    effects->RaiseHold(6);
    EXPECT_TRUE(effects->IsStateActive(5, 6));
    EXPECT_TRUE(effects->IsStateActive(5, 70));
    EXPECT_FALSE(effects->IsStateActive(5, 71));
    EXPECT_FALSE(effects->IsStateActive(5, -2));  // bit 62
    EXPECT_FALSE(effects->IsStateActive(128, -1));
    EXPECT_FALSE(effects->IsStateActive(5 + 128, 6));
    effects->UpdatePhase02();
    // The next frame raises only bit 2: the others are gone.
    effects->RaiseCondition(2);
    effects->UpdatePhase02();
    EXPECT_TRUE(effects->IsConditionApplied(2));
    EXPECT_FALSE(effects->IsConditionApplied(64));
    EXPECT_FALSE(effects->IsHoldApplied(6));
    effects->UpdatePhase02();
    EXPECT_FALSE(effects->IsConditionApplied(2));
    // A script's flag bit of 64 or more raises nothing (not bit 6 by wrapping).
    effects->SetFlagBit(70);
    EXPECT_FALSE(effects->IsHoldRaised(6));
    effects->SetFlagBit(6);
    EXPECT_TRUE(effects->IsHoldRaised(6));
}

TEST_F(ChrAlwaysEffTest, TheHoldTableRaisesATimedBitOnItsCharacterAndKnowsOnlyLiveHandles) {
    ClearHoldTable();
    varo::CObject* chara = Make("hold_chara");
    CChrAlwaysEffComponent* effects = AddChrAlwaysEffComponent(chara);
    ASSERT_NE(effects, nullptr);
    const uint32_t hold = AddHold(chara->GetSearchHandle());
    ASSERT_NE(hold, 0u);
    ASSERT_NE(FindHold(hold), nullptr);
    EXPECT_EQ(FindHold(hold)->bit, 255u);
    // A timed hold of 2 s: bit 2 for 2 s of 0.1 s frames, then nothing.
    StartTimedHold(hold, 2.0f);
    int raised = 0;
    for (int i = 0; i < 30; ++i) {
        UpdateHoldTable(0.1f);
        effects->UpdatePhase02();
        if (effects->IsHoldApplied(2)) ++raised;
    }
    EXPECT_NEAR(raised, 20, 1);
    EXPECT_EQ(FindHold(hold)->bit, 255u);
    // Of two holds starting together, the second waits a frame.
    varo::CObject* other = Make("hold_other");
    CChrAlwaysEffComponent* otherEffects = AddChrAlwaysEffComponent(other);
    const uint32_t second = AddHold(other->GetSearchHandle());
    StartTimedHold(hold, 1.0f);
    StartTimedHold(second, 1.0f);
    UpdateHoldTable(0.1f);
    effects->UpdatePhase02();
    otherEffects->UpdatePhase02();
    EXPECT_TRUE(effects->IsHoldApplied(2));
    EXPECT_FALSE(otherEffects->IsHoldApplied(2));
    UpdateHoldTable(0.1f);
    otherEffects->UpdatePhase02();
    EXPECT_TRUE(otherEffects->IsHoldApplied(2));
    ClearHoldBit(second);
    UpdateHoldTable(0.1f);
    otherEffects->UpdatePhase02();
    EXPECT_FALSE(otherEffects->IsHoldApplied(2));
    // A freed handle is stale, also once its slot is taken again.
    FreeHold(hold);
    EXPECT_EQ(FindHold(hold), nullptr);
    const uint32_t again = AddHold(chara->GetSearchHandle());
    EXPECT_EQ(again & 0xFFFFu, hold & 0xFFFFu);
    EXPECT_NE(again, hold);
    EXPECT_EQ(FindHold(hold), nullptr);
    // 128 entries: the 129th is refused.
    ClearHoldTable();
    for (uint32_t i = 0; i < kChrAlwaysEffHoldCapacity; ++i) EXPECT_NE(AddHold(1), 0u);
    EXPECT_EQ(AddHold(1), 0u);
    ClearHoldTable();
}

TEST(ChrAlwaysEffSetTest, AddUniqueRefusesZeroRepeatsAndAFullSet) {
    uint32_t values[128] = {};
    uint16_t count = 0;
    EXPECT_FALSE(AddUnique(values, &count, 0));
    EXPECT_TRUE(AddUnique(values, &count, 7));
    EXPECT_FALSE(AddUnique(values, &count, 7));
    for (uint32_t v = 100; count < 128; ++v) ASSERT_TRUE(AddUnique(values, &count, v));
    EXPECT_FALSE(AddUnique(values, &count, 9999));
    EXPECT_EQ(count, 128);
}

}  // namespace
}  // namespace vesk
