// The always-on effect component's conditions: raised during a frame, taken as the applied ones by
// the component's update and cleared there, so a condition lasts only while it is raised each frame.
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
    // A row's bits outside the 128 status bits or the 64 flag bits never hold.
    effects->RaiseCondition(5);
    effects->RaiseHold(6);
    EXPECT_TRUE(effects->IsStateActive(5, 6));
    EXPECT_FALSE(effects->IsStateActive(5, 70));
    EXPECT_FALSE(effects->IsStateActive(5, -2));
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
}

}  // namespace
}  // namespace vesk
