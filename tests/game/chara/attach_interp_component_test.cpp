// The attach target of the attachment interpolation component over the object system's matrix
// cache: the followed place and rotation start on the node, optional values only when positive,
// the current range and rate reset to the bases, a missing object and a handle of another object.
#include "game/chara/attach_interp_component.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "tests/engine/object/object_fixture.h"
#include "tests/support/peek/game/chara/attach_interp_component_peek.h"

namespace vesk {
namespace {

using namespace varo;

class AttachTargetTest : public varo::test::ObjectSystemTest {
protected:
    void SetUp() override {
        ObjectSystemTest::SetUp();
        CObject* root = Make("root");
        m_boat = Make("boat", root);
        m_boat->SetLocalPos(TVector3(1.0f, 2.0f, 3.0f));
        m_boat->SetLocalRotXYZ(TVector3(0.0f, 0.5f, 0.0f));
        m_boat->GetWorldMatrix();
        CObject* cart = Make("cart", root);
        cart->GetWorldMatrix();
    }
    CObject* m_boat = nullptr;
};

TEST_F(AttachTargetTest, TheFollowedPlaceStartsOnTheNodeAndTheCurrentValuesResetToTheBases) {
    CAttachInterpComponent c;
    EXPECT_EQ(CAttachInterpComponent::PropertyTable()->m_count, 4u);
    ATTACH_TARGET_INFO info{"boat"_h, 0, 4.0f, 0.0f};  // a range only
    ASSERT_TRUE(CAttachInterpComponent::SetAttachTarget(&c, info));
    EXPECT_NE(c.GetTargetHandle(), 0u);  // the found entry stays in the component
    EXPECT_FLOAT_EQ(c.GetFollowedPosition().x, 1.0f);
    EXPECT_FLOAT_EQ(c.GetFollowedPosition().z, 3.0f);
    EXPECT_NEAR(std::fabs(vesk::AttachInterpComponentPeek::GetFollowedRotation(c).y), std::sin(0.25f), 1e-5f);
    EXPECT_NEAR(vesk::AttachInterpComponentPeek::GetFollowedRotation(c).w, std::cos(0.25f), 1e-5f);
    EXPECT_FLOAT_EQ(vesk::AttachInterpComponentPeek::GetBaseMaxRange(c), 4.0f);
    EXPECT_FLOAT_EQ(c.GetBaseInterpRate(), 0.0f);
    EXPECT_FLOAT_EQ(vesk::AttachInterpComponentPeek::GetNowMaxRange(c), 4.0f);

    // The field scene's record (both values 0) undoes changes to the current values.
    c.SetNowMaxRange(9.0f);
    c.SetInterpRate(0.7f);
    ASSERT_TRUE(CAttachInterpComponent::SetAttachTarget(&c, ATTACH_TARGET_INFO{"boat"_h, 0, 0.0f, NAN}));
    EXPECT_FLOAT_EQ(vesk::AttachInterpComponentPeek::GetNowMaxRange(c), 4.0f);
    EXPECT_FLOAT_EQ(c.GetInterpRate(), 0.0f);
    EXPECT_EQ(vesk::AttachInterpComponentPeek::GetTargetObject(c), "boat"_h);
}

TEST_F(AttachTargetTest, AMissingObjectOrAForeignHandleGivesTheOriginAndIdentity) {
    CAttachInterpComponent c;
    ASSERT_TRUE(CAttachInterpComponent::SetAttachTarget(&c, ATTACH_TARGET_INFO{"ghost"_h, "c_head"_h, 2.0f, 0.5f}));
    EXPECT_FLOAT_EQ(c.GetFollowedPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(vesk::AttachInterpComponentPeek::GetFollowedRotation(c).w, 1.0f);
    EXPECT_EQ(vesk::AttachInterpComponentPeek::GetTargetNode(c), "c_head"_h);
    EXPECT_FLOAT_EQ(c.GetInterpRate(), 0.5f);

    // A handle found for the cart, asked for the boat: origin and identity, the handle cleared,
    // so the next lookup uses the new names.
    ASSERT_TRUE(CAttachInterpComponent::SetAttachTarget(&c, ATTACH_TARGET_INFO{"cart"_h, 0, 0.0f, 0.0f}));
    ASSERT_NE(c.GetTargetHandle(), 0u);
    ASSERT_TRUE(CAttachInterpComponent::SetAttachTarget(&c, ATTACH_TARGET_INFO{"boat"_h, 0, 0.0f, 0.0f}));
    EXPECT_FLOAT_EQ(c.GetFollowedPosition().x, 0.0f);
    EXPECT_EQ(c.GetTargetHandle() & 0xFFFFu, 0u);
    ASSERT_TRUE(CAttachInterpComponent::SetAttachTarget(&c, ATTACH_TARGET_INFO{"boat"_h, 0, 0.0f, 0.0f}));
    EXPECT_FLOAT_EQ(c.GetFollowedPosition().x, 1.0f);
}

TEST_F(AttachTargetTest, AttachTakesTheSameArgumentsOneByOne) {
    CAttachInterpComponent c;
    ASSERT_TRUE(CAttachInterpComponent::Attach(&c, "boat"_h, 0, 3.0f, 0.25f));
    EXPECT_EQ(vesk::AttachInterpComponentPeek::GetTargetObject(c), "boat"_h);
    EXPECT_FLOAT_EQ(c.GetFollowedPosition().z, 3.0f);
    EXPECT_FLOAT_EQ(vesk::AttachInterpComponentPeek::GetNowMaxRange(c), 3.0f);
    EXPECT_FLOAT_EQ(c.GetInterpRate(), 0.25f);
    c.SetInterpRate(0.9f);
    ASSERT_TRUE(CAttachInterpComponent::Attach(&c, "boat"_h, 0, -1.0f, 0.0f));  // the bases stay
    EXPECT_FLOAT_EQ(vesk::AttachInterpComponentPeek::GetBaseMaxRange(c), 3.0f);
    EXPECT_FLOAT_EQ(c.GetInterpRate(), 0.25f);
    EXPECT_TRUE(CAttachInterpComponent::Attach(nullptr, "boat"_h, 0, 1.0f, 1.0f));
}

}  // namespace
}  // namespace vesk

namespace vesk {
namespace {

TEST(AttachInterpStepTest, TheTrailIsFrameRateIndependentAndBoundedByTheRange) {
    using varo::TVector3;
    using varo::TVector4;
    const TVector4 none(0.0f, 0.0f, 0.0f, 1.0f);
    const TVector4 halfTurn(0.0f, 1.0f, 0.0f, 0.0f);  // 180 degrees about y
    const struct {
        const char* what;
        float rate, range, dt;
        float startX;  // the node sits at the origin
        float expectedX;
        float expectedRotW;  // w of the rotation after the step from none toward the half turn
    } cases[] = {
        {"rate 1 sits on the node", 1.0f, 100.0f, 1.0f / 60.0f, 10.0f, 0.0f, 0.0f},
        {"rate 0 never moves", 0.0f, 100.0f, 1.0f / 60.0f, 10.0f, 10.0f, 1.0f},
        {"rate 0.1 at 30 frames a second: 1 - 0.9^2", 0.1f, 100.0f, 1.0f / 30.0f, 10.0f, 10.0f * 0.81f,
         std::cos(0.19f * 3.14159265f / 2.0f)},
        {"further than the range: pulled onto its sphere", 0.0f, 2.0f, 1.0f / 60.0f, 10.0f, 2.0f, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TVector3 p(c.startX, 0.0f, 0.0f);
        TVector4 r = none;
        StepAttachInterp(&p, &r, TVector3(), halfTurn, c.rate, c.range, c.dt);
        EXPECT_NEAR(p.x, c.expectedX, 1e-4f);
        EXPECT_NEAR(std::fabs(r.w), c.expectedRotW, 1e-4f);
    }
}

}  // namespace
}  // namespace vesk
