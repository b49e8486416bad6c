// The ship and airship ride controllers: their settings and type, the eased angle and the
// airship's forward probe, and the frames of a ship and an airship on a model object.
#include "game/chara/movement/ride_chara_ctrl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/model/model.h"
#include "engine/model/model_object.h"
#include "engine/object/component_type.h"
#include "engine/physics/ray_query.h"
#include "tests/engine/physics/object_physics_fixture.h"
#include "tests/support/peek/game/chara/movement/ride_chara_ctrl_peek.h"
#include "tools/assetwriter/skeleton_writer.h"

namespace vesk {
namespace {

using varo::operator""_h;
using varo::TVector3;

// Accelerations in the tests below are picked for this step: 60 changes the speed by 1 a frame,
// 600 by 10.
constexpr float kRideDt = 1.0f / 60.0f;

// Checks a component's property table entry by entry: the count, the names in table order, the
// base table it chains to, and the defaults as a freshly built T holds them. The pairs must
// therefore be listed in table order. An ASSERT that fails here leaves only this helper; the
// calling test goes on.
template <class T>
void ExpectTable(const std::vector<std::pair<std::string, float>>& expected) {
    const varo::PropertyDescTable* table = T::PropertyTable();
    ASSERT_EQ(table->m_count, expected.size());
    EXPECT_EQ(table->m_base, varo::CComponent::PropertyTable());
    T ctrl;
    // Names are compared by index, which pins the order, while values are fetched by hash, which
    // also proves that the lookup finds each entry.
    for (uint32_t i = 0; i < table->m_count; ++i) {
        const varo::PropertyDesc& d = table->m_entries[i];
        EXPECT_EQ(d.m_name, expected[i].first);
        // The size picks the read: entries as wide as a float are compared as floats, the others
        // are read as one byte that must be 0. For those the number in the expected pair is not
        // looked at.
        if (d.m_size == sizeof(float)) {
            // No expected default is -1, so a lookup that reports success without writing the
            // value still fails the comparison. The 0xFF below does the same for bytes.
            float value = -1.0f;
            ASSERT_TRUE(table->GetRawByHash(d.m_nameHash, &ctrl, &value, sizeof value));
            EXPECT_FLOAT_EQ(value, expected[i].second) << d.m_name;
        } else {
            uint8_t value = 0xFF;
            ASSERT_TRUE(table->GetRawByHash(d.m_nameHash, &ctrl, &value, sizeof value));
            EXPECT_EQ(value, 0u) << d.m_name;
        }
    }
}

TEST(RideCharaCtrlSettings, ShipAndAirshipTablesKeepTheirOrderAndDefaultsAndShareOneType) {
    // A failed registration ends the test here, before the tables and class lookups below are
    // read.
    ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
    ExpectTable<CRideCharaShipCtrl>({{"m_accel_up", 0}, {"m_accel_down", 0}, {"m_is_break_enable", 0}, {"m_act", 0},
                                     {"m_accel_brake", 0}, {"m_speed_max", 0}, {"m_rot_speed", 0},
                                     {"m_wheel_rot_speed_rate", 1}, {"m_rot_z_max", 0}, {"m_rot_z_intp_time", 0},
                                     {"m_speed_rate", 0}, {"m_speed_moved_rate", 0}, {"m_high_speed_threthold", 0.7f},
                                     {"m_splay_effect_scale_max", 3}, {"m_speed_rate_delay", 0},
                                     {"m_speed_moved_rate_delay", 0}, {"m_state", 0}, {"m_jump_dist", 0}});
    ExpectTable<CRideCharaAirShipCtrl>(
        {{"m_accel_up", 0}, {"m_accel_down", 0}, {"m_is_break_enable", 0}, {"m_is_pitch_ctrl", 0}, {"m_is_dash", 0},
         {"m_act", 0}, {"m_accel_brake", 0}, {"m_accel_back", 0}, {"m_speed_max", 0}, {"m_dash_speed_max", 0},
         {"m_back_speed_max", 0}, {"m_rot_speed", 0}, {"m_wheel_rot_speed_rate", 1}, {"m_rot_z_max", 0},
         {"m_rot_z_intp_time", 0}, {"m_speed_rate", 0}, {"m_speed_moved", 0}, {"m_high_speed_threthold", 0.7f},
         {"m_angle_rate_up", 1}, {"m_angle_rate_down", 1}, {"m_propeller_speed_rate_min", 0.1f},
         {"m_propeller_speed_rate_max", 1.3f}, {"m_tension_len_min", 0.8f}, {"m_tension_len_max", 5.2f},
         {"m_tension_curve", 2}, {"m_tension_intp_rate", 0.96f}, {"m_height_limit", 100}});

    CRideCharaShipCtrl ship;
    CRideCharaAirShipCtrl air;
    // Two separate classes answer with the same type object, and its name is the base's. Code that
    // looks a ride controller up by type therefore can't tell ship from airship by it.
    EXPECT_EQ(ship.GetComponentType(), air.GetComponentType());
    EXPECT_STREQ(air.GetComponentType()->GetName(), "CRideCharaCtrlBase");
    // The mask names the same three phases that the fixture's Frame() runs by hand.
    EXPECT_EQ(air.GetComponentType()->GetPhaseMask(), varo::kPhase01 | varo::kPhase02 | varo::kPhase04);
    // Before the vehicle's resource settings come in.
    EXPECT_EQ(air.GetSpeedMax(), 0.0f);
    EXPECT_FALSE(air.IsDash());
    EXPECT_FLOAT_EQ(vesk::RideCharaCtrlBasePeek::GetSpeedFactor(air), 1.0f);
    // The base's ride operations, which neither vehicle changes unless it has its own.
    CRideCharaCtrlBase base;
    // The segment points toward -z. Base and airship accept it; the ship is left out because its
    // answer depends on speed, input flags and state, as the jump test below shows.
    const TVector3 a(0.0f, 0.0f, 0.0f), b(0.0f, 0.0f, -5.0f);
    EXPECT_TRUE(base.AcceptsDirection(a, b));
    EXPECT_TRUE(air.AcceptsDirection(a, b));
    EXPECT_FALSE(base.IsStateActive());
    EXPECT_FALSE(air.IsStateActive());
    EXPECT_FALSE(ship.IsStateActive());
    for (const CRideCharaCtrlBase* c : {static_cast<const CRideCharaCtrlBase*>(&base),
                                        static_cast<const CRideCharaCtrlBase*>(&air)}) {
        const varo::TVector4 v = c->GetMotionVector();  // the airship's is 0 while it is not active
        EXPECT_EQ(v.x, 0.0f);
        EXPECT_EQ(v.y, 0.0f);
        EXPECT_EQ(v.z, 0.0f);
        EXPECT_EQ(v.w, 0.0f);
    }
    base.ResetMotion();
    EXPECT_EQ(base.GetSpeedMax(), 0.0f);
    for (uint32_t hash : {"CRideCharaShipCtrl"_h, "CRideCharaAirShipCtrl"_h}) {
        varo::ClassRegistration* reg = varo::FindClassRegistration(hash);
        ASSERT_NE(reg, nullptr);
        // Both names need a usable creator, since the fixture's Make() builds the controllers by
        // name hash.
        EXPECT_FALSE(varo::IsClassCreatorPending(reg));
    }
}

// The arguments are start angle, target angle, duration and elapsed time. Half way through, the
// ease-out gives 1 - 0.5 * 0.5 = 0.75; 0.75 * 65535 = 49151.25 is cut to 49151 before dividing
// back.
TEST(RideCharaCtrlSettings, EaseAngleQuantisesTheEaseOutAndWrapsBothEnds) {
    struct Case {
        float a, b, d, t, expected;
    };
    const Case cases[] = {
        {0.0f, 1.0f, 0.0f, 5.0f, 1.0f},  // no duration: the target at once
        {0.0f, 7.0f, 0.0f, 0.0f, 7.0f - 6.2831853f},  // ... wrapped
        {0.0f, 1.0f, 2.0f, 1.0f, 49151.0f / 65535.0f},  // half way: 0.75 quantised down
        {0.0f, 1.0f, 2.0f, 3.0f, 1.0f},  // past the duration
        {0.0f, 1.0f, -1.0f, 0.0f, 1.0f},  // a negative duration ends at once
        {3.0f, -3.0f, 0.0f, 0.0f, -3.0f},  // through the turn, not back across 0
        {4.0f, 0.0f, 1.0f, 0.0f, 4.0f - 6.2831853f},  // factor 0: the wrapped start
    };
    // The tolerance has to stay this tight: an unquantised 0.75 differs from 49151/65535 by about
    // 3.8e-6, so a looser bound would no longer notice the quantising.
    for (const Case& c : cases) EXPECT_NEAR(EaseAngle(c.a, c.b, c.d, c.t), c.expected, 2e-6f) << c.a << " " << c.b;
    // A new value above the held one is taken at once; a lower one lets the held value decay by
    // the factor. Here 0.8 beats 0.5, and 1.0 falls to 1.0 * 0.9 = 0.9 although the input is 0.
    EXPECT_FLOAT_EQ(PeakHold(0.8f, 0.5f, 0.9f), 0.8f);
    EXPECT_FLOAT_EQ(PeakHold(0.0f, 1.0f, 0.9f), 0.9f);
}

// Gives each test a two-bone model to hang a controller on, and drives the controller's phases by
// hand, so a test can act between two phases.
class RideCharaCtrlTest : public varo::test::ObjectPhysicsFixture {
protected:
    void SetUp() override {
        ObjectPhysicsFixture::SetUp();
        varo::assetwriter::SkeletonBone root;
        root.name = "root";
        varo::assetwriter::SkeletonBone gbl;
        gbl.name = "c_gbl";
        // The index of the root in the list passed to MakeModel, so the order of that list
        // matters. The turn test reads this child bone's rotation.
        gbl.parent = 0;
        model = MakeModel("vehicle", {root, gbl});
        // A fatal failure in SetUp keeps the test body from running, so the tests use the model
        // without checking it.
        ASSERT_NE(model, nullptr);
    }
    template <class T>
    T* Make(const char* name) {
        // The cast gives null when the created object is not a T, hence the ASSERT_NE after each
        // call. The tests don't delete the result.
        return dynamic_cast<T*>(varo::CreateRegisteredObject(model, 7, varo::CalcNameHash(name)));
    }
    // One frame of the controller's three phases; the steering is set between the first two.
    void Frame(CRideCharaCtrlBase& ctrl, const TVector3& input, bool brake = false, uint32_t flags = 0) {
        // The times go in before the first phase. A test that needs something between the phases,
        // such as a warp or a jump segment, spells this sequence out itself.
        ctrl.SetTimes(kRideDt, 1.0f);
        ctrl.UpdatePhase01();
        ctrl.SetInput(input, brake, false, flags);
        ctrl.UpdatePhase02();
        ctrl.UpdatePhase04();
    }
    varo::CModelObject* model = nullptr;
};

TEST_F(RideCharaCtrlTest, TheShipSpeedsUpAlongItsHeadingAndPicksItsMotionByTheThreshold) {
    CRideCharaShipCtrl* ship = Make<CRideCharaShipCtrl>("CRideCharaShipCtrl");
    ASSERT_NE(ship, nullptr);
    ship->m_speed_max = 10.0f;
    ship->m_accel_up = 60.0f;
    ship->m_accel_down = 60.0f;
    // At the threshold exactly the ship walks; above it it runs.
    struct Case {
        float input;
        uint8_t act;
    };
    // The order of the cases matters: each starts from the speed the last one left, and ending on
    // 0 leaves the ship at rest for the one-frame check below. At 1 a frame the longest change, 10
    // down to 0, takes 10 of the 30 frames.
    for (const Case c : {Case{0.7f, CRideCharaShipCtrl::kActWalk}, Case{1.0f, CRideCharaShipCtrl::kActRun},
                         Case{0.0f, CRideCharaShipCtrl::kActStand}}) {
        for (int i = 0; i < 30; ++i) Frame(*ship, TVector3(0.0f, 0.0f, c.input));
        EXPECT_FLOAT_EQ(ship->GetSpeed(), c.input * 10.0f);
        EXPECT_EQ(ship->m_act, c.act) << c.input;
    }
    EXPECT_GT(model->GetLocalPos().z, 3.0f);
    EXPECT_NEAR(model->GetLocalPos().x, 0.0f, 1e-5f);
    EXPECT_EQ(model->GetLocalPos().y, 0.0f);  // the height is the body's
    // One frame from standing: the step is the mean of the old and the new speed.
    const float z = model->GetLocalPos().z;
    // The speed goes from 0 to 1 in this frame, so the ship covers 0.5 / 60, and the rate is 1 of
    // 10, or 0.1.
    Frame(*ship, TVector3(0.0f, 0.0f, 1.0f));
    EXPECT_NEAR(model->GetLocalPos().z - z, 0.5f * 1.0f * kRideDt, 1e-5f);
    EXPECT_NEAR(ship->m_speed_rate, 0.1f, 1e-5f);
    EXPECT_FLOAT_EQ(ship->m_speed_rate_delay, ship->m_speed_rate);  // a rise is taken at once
}

TEST_F(RideCharaCtrlTest, TheShipTurnsAtItsTurnSpeedAndRollsTheRootNodeIntoTheTurn) {
    CRideCharaShipCtrl* ship = Make<CRideCharaShipCtrl>("CRideCharaShipCtrl");
    ASSERT_NE(ship, nullptr);
    ship->m_speed_max = 10.0f;
    // Full speed is reached in a single frame, so the roll below is not scaled down by a partial
    // speed.
    ship->m_accel_up = 600.0f;
    ship->m_rot_speed = 1.0f;
    ship->m_rot_z_max = 0.3f;
    // With no interpolation time the whole tilt is due in the very frame of the turn.
    ship->m_rot_z_intp_time = 0.0f;
    for (int i = 0; i < 2; ++i) Frame(*ship, TVector3(0.0f, 0.0f, 1.0f));
    Frame(*ship, TVector3(1.0f, 0.0f, 0.0f));
    // The input asks for +x, a quarter turn from +z, but 1 radian a second allows 1/60 radian in
    // this frame.
    EXPECT_NEAR(model->GetLocalRot().y, kRideDt, 1e-5f);  // one frame's turn, not the whole quarter
    const varo::gmdCObjModel& m = model->GetModel();
    const uint16_t bone = m.FindBoneIndex("c_gbl"_h);
    // Guards the pose lookup below against an index outside the bones.
    ASSERT_LT(bone, m.GetBoneCount());
    // Full turn rate at full speed: the whole tilt, leaning away from the turn.
    EXPECT_NEAR(ship->m_roll, -0.3f, 1e-4f);
    const varo::TVector4& q = model->GetModel().GetLocalPose()[bone].rotation;
    // A rotation about z by the roll r has sin(r / 2) as its quaternion z, so -0.3 gives
    // sin(-0.15).
    EXPECT_NEAR(q.z, std::sin(-0.15f), 1e-4f);
}

TEST_F(RideCharaCtrlTest, BrakingNeedsTheBrakeSwitchAndAShipWithoutSettingsStaysFinite) {
    CRideCharaShipCtrl* ship = Make<CRideCharaShipCtrl>("CRideCharaShipCtrl");
    ASSERT_NE(ship, nullptr);
    // The defaults: every divisor is 0. The ship neither moves nor turns into NaN.
    for (int i = 0; i < 3; ++i) Frame(*ship, TVector3(1.0f, 0.0f, 1.0f));
    EXPECT_EQ(model->GetLocalPos().x, 0.0f);
    EXPECT_TRUE(std::isfinite(model->GetLocalRot().y));
    EXPECT_EQ(ship->m_speed_rate, 0.0f);
    EXPECT_EQ(ship->m_roll, 0.0f);

    ship->m_speed_max = 10.0f;
    ship->m_accel_up = 600.0f;
    ship->m_accel_brake = 60.0f;
    for (int i = 0; i < 2; ++i) Frame(*ship, TVector3(0.0f, 0.0f, 1.0f));
    ASSERT_FLOAT_EQ(ship->GetSpeed(), 10.0f);
    // The brake is requested, but m_is_break_enable is still at its default of false.
    Frame(*ship, TVector3(0.0f, 0.0f, 1.0f), true);
    EXPECT_FLOAT_EQ(ship->GetSpeed(), 10.0f);  // no brake switch: no effect
    ship->m_is_break_enable = true;
    Frame(*ship, TVector3(0.0f, 0.0f, 1.0f), true);
    // The stick is still fully forward, yet the speed drops by 60 / 60 = 1: a working brake wins
    // over the acceleration.
    EXPECT_FLOAT_EQ(ship->GetSpeed(), 9.0f);
}

TEST_F(RideCharaCtrlTest, SlideWarpMovesTheStoredPositionsSoTheMovedRateStaysNearZero) {
    CRideCharaShipCtrl* ship = Make<CRideCharaShipCtrl>("CRideCharaShipCtrl");
    ASSERT_NE(ship, nullptr);
    ship->m_speed_max = 10.0f;
    TVector3 slide(100.0f, 0.0f, -50.0f);
    // No acceleration or input is set, so the slide is the only movement. It is about 112 units in
    // one frame, far beyond the top speed of 10 a second, and the moved rate is 1 unless the event
    // tells the controller to shift its stored positions too.
    for (bool warp : {true, false}) {
        ship->SetTimes(kRideDt, 1.0f);
        ship->UpdatePhase01();
        ship->UpdatePhase02();
        // The slide has to fall between phase 02 and phase 04, so that the rate left by phase 04
        // includes it.
        model->SetLocalPos(varo::AddVec3(model->GetLocalPos(), slide));
        if (warp) { EXPECT_TRUE(model->SendEvent("SlideWarp"_h, &slide, 1)); }
        ship->UpdatePhase04();
        EXPECT_FLOAT_EQ(ship->m_speed_moved_rate, warp ? 0.0f : 1.0f);
    }
}

TEST_F(RideCharaCtrlTest, AJumpSegmentSteersTheShipOverItAndEnds) {
    CRideCharaShipCtrl* ship = Make<CRideCharaShipCtrl>("CRideCharaShipCtrl");
    ASSERT_NE(ship, nullptr);
    ship->m_speed_max = 10.0f;
    ship->m_accel_up = 600.0f;
    ship->m_accel_down = 600.0f;
    // 100 / 60 is about 1.67 radians a frame, more than a quarter turn. If the player's sideways
    // input got through during the jump, the ship would leave x = 0 at once.
    ship->m_rot_speed = 100.0f;
    const TVector3 start(0.0f, 0.0f, 1.0f), end(0.0f, 0.0f, 3.0f);
    // One frame brings the ship to full speed, above the 0.6 it needs, and moves it only to about
    // z = 0.08, so the segment from 1 to 3 still lies ahead.
    Frame(*ship, TVector3(0.0f, 0.0f, 1.0f), false, kRideInputJumpAllowed);
    // Needs the jump bit, a free state, 0.6 of the top speed and a segment ahead.
    EXPECT_TRUE(ship->AcceptsDirection(start, end));
    EXPECT_FALSE(ship->AcceptsDirection(end, start));
    // Still at full speed; only the jump bit is gone, and that alone turns the answer to no.
    Frame(*ship, TVector3(0.0f, 0.0f, 1.0f));
    EXPECT_FALSE(ship->AcceptsDirection(start, end));
    // A segment without length is refused, as it gives no direction.
    EXPECT_FALSE(ship->SetJumpSegment(start, start));

    std::vector<uint8_t> states;
    // Runs until the ship is free again. The i < 2 part keeps a free state in the opening frames
    // from ending the loop early, and 60 frames bound it if the jump never finishes.
    for (int i = 0; i < 60 && (states.empty() || states.back() != CRideCharaShipCtrl::kStateFree || i < 2); ++i) {
        ship->SetTimes(kRideDt, 1.0f);
        ship->UpdatePhase01();
        if (i == 0) { ASSERT_TRUE(ship->SetJumpSegment(start, end)); }
        // The player steers sideways: the segment has the ship.
        ship->SetInput(TVector3(1.0f, 0.0f, 0.0f), false, false, 0);
        ship->UpdatePhase02();
        ship->UpdatePhase04();
        // Only changes are stored, so the list shows the order of the states however many frames
        // each one lasts.
        if (states.empty() || states.back() != ship->m_state) states.push_back(ship->m_state);
        if (ship->m_state == CRideCharaShipCtrl::kStateOnSegment) {
            EXPECT_EQ(ship->m_act, CRideCharaShipCtrl::kActJump);
            EXPECT_TRUE(ship->IsStateActive());
        }
        if (ship->m_state != CRideCharaShipCtrl::kStateFree) { EXPECT_NEAR(model->GetLocalPos().x, 0.0f, 1e-4f); }
        // Leaving may begin only once the end of the segment, z = 3, has been reached.
        if (ship->m_state == CRideCharaShipCtrl::kStateLeaving) { EXPECT_GE(model->GetLocalPos().z, 3.0f); }
    }
    EXPECT_EQ(states, (std::vector<uint8_t>{1, 2, 3, 0}));
    EXPECT_GT(model->GetLocalPos().x, 0.0f);  // free again: the player's steering counts
    EXPECT_EQ(ship->m_jump_dist, 0.0f);
}

TEST_F(RideCharaCtrlTest, TheAirshipProbeTellsGroundAheadFromAWall) {
    using plat::physics::Geometry;
    using plat::physics::Pose;
    // Half extents: the floor's top lies at y = 0 and the wall's near face at x = 10.
    AddStatic(Geometry::Box({50.0f, 0.5f, 50.0f}), Pose({0.0f, -0.5f, 0.0f}), {0x1000});
    AddStatic(Geometry::Box({0.5f, 50.0f, 50.0f}), Pose({10.5f, 0.0f, 0.0f}), {0x1000});
    varo::RAY_HIT_RESULT hit;
    // After the start point come pitch, positive for nose down, and yaw, where 0 looks along +z.
    // From height 10 at 0.5 radians the ray meets the floor about 18 units ahead, well within its
    // 50.
    EXPECT_TRUE(AirshipSurfaceProbe(TVector3(-20.0f, 10.0f, 0.0f), 0.5f, 0.0f, &hit));  // nose down onto the floor
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    // A quarter turn looks along +x into the wall. The result is false for a wall as well as for
    // no hit at all, but the wall still fills in the hit, as the normal check shows.
    EXPECT_FALSE(AirshipSurfaceProbe(TVector3(0.0f, 10.0f, 0.0f), 0.0f, 1.5707964f, &hit));  // the wall
    EXPECT_NEAR(std::fabs(hit.normal.x), 1.0f, 1e-4f);
    EXPECT_FALSE(AirshipSurfaceProbe(TVector3(0.0f, 10.0f, 0.0f), -0.5f, 0.0f, &hit));  // open sky
}

TEST_F(RideCharaCtrlTest, TheAirshipFliesTowardItsInputAndTowsTheBodyUnderTheHeightLimit) {
    CRideCharaAirShipCtrl* air = Make<CRideCharaAirShipCtrl>("CRideCharaAirShipCtrl");
    ASSERT_NE(air, nullptr);
    air->m_speed_max = 20.0f;
    // 40 / 60 is about 0.67 a frame, so top speed takes 30 of the 120 frames.
    air->m_accel_up = 40.0f;
    air->m_accel_down = 40.0f;
    air->m_rot_speed = 2.0f;
    air->m_height_limit = 5.0f;
    // Starts above the height limit of 5, so the check after the run also proves that the airship
    // is brought down to it.
    model->SetLocalPos(TVector3(0.0f, 8.0f, 0.0f));
    for (int i = 0; i < 120; ++i) Frame(*air, TVector3(0.0f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(air->GetSpeed(), 20.0f);
    EXPECT_FLOAT_EQ(air->m_speed_rate, 1.0f);
    EXPECT_EQ(air->m_act, CRideCharaAirShipCtrl::kActRun);
    EXPECT_GT(model->GetLocalPos().z, 15.0f);
    EXPECT_LE(model->GetLocalPos().y, 5.0f);
    EXPECT_GT(air->GetMotionVector().z, 0.0f);  // the flight point leads the body
    EXPECT_TRUE(std::isfinite(model->GetLocalRot().y));
    // Turning toward +x at its turn speed.
    Frame(*air, TVector3(1.0f, 0.0f, 0.0f));
    // This is the heading aimed for, which takes the input's full quarter turn at once, not the
    // angle the body has reached.
    EXPECT_NEAR(air->m_targetYaw, 1.5707964f, 1e-5f);
    // Holding the follow point keeps the body where it is.
    const TVector3 held = model->GetLocalPos();
    // The input stays fully forward, so only the hold flag can keep the body in place.
    for (int i = 0; i < 3; ++i) Frame(*air, TVector3(0.0f, 0.0f, 1.0f), false, kRideInputHold);
    EXPECT_NEAR(model->GetLocalPos().x, held.x, 1e-4f);
    EXPECT_NEAR(model->GetLocalPos().z, held.z, 1e-4f);
    // The ride reset clears the speed and starts the tracked positions from the body.
    air->ResetRide();
    // Read before another frame runs: the reset itself must clear the speed and the lead of the
    // flight point.
    EXPECT_EQ(air->GetSpeed(), 0.0f);
    EXPECT_EQ(air->GetMotionVector().z, 0.0f);
    // Builds up speed again, about 6.7, so that the restart below has something to clear.
    for (int i = 0; i < 10; ++i) Frame(*air, TVector3(0.0f, 0.0f, 1.0f));
    // A restart stands it still where it is.
    air->ResetMotion();
    // Slowing down alone would take off only about 0.67 in this frame, so a speed of 0 must come
    // from the reset.
    Frame(*air, TVector3());
    EXPECT_EQ(air->GetSpeed(), 0.0f);
}

TEST_F(RideCharaCtrlTest, TheAirshipFlightPassesOverRisingGroundAndBelowTheHeightLimit) {
    using plat::physics::Geometry;
    using plat::physics::Pose;
    using plat::physics::Quat;
    // Ground rising 20 degrees toward +z, its surface at height 0 where z is 30.
    const float slope = std::tan(20.0f * 0.017453292f);
    // Quaternions take half the angle. Turning by -20 degrees about x lifts the +z end of the box.
    const float half = -10.0f * 0.017453292f;
    // The centre is lowered by the half thickness measured vertically, 0.5 / cos(20 degrees),
    // about 0.53. That puts the tilted top face at height 0 at z = 30, which the surface formula
    // in the loop relies on.
    AddStatic(Geometry::Box({50.0f, 0.5f, 60.0f}), Pose({0.0f, -0.5f / std::cos(2.0f * half), 30.0f}, Quat(std::sin(half), 0.0f, 0.0f, std::cos(half))),
              {0x1000});
    CRideCharaAirShipCtrl* air = Make<CRideCharaAirShipCtrl>("CRideCharaAirShipCtrl");
    ASSERT_NE(air, nullptr);
    air->m_speed_max = 10.0f;
    air->m_accel_up = 100.0f;
    air->m_height_limit = 8.0f;
    model->SetLocalPos(TVector3(0.0f, 2.0f, 0.0f));
    for (int i = 0; i < 300; ++i) {
        Frame(*air, TVector3(0.0f, 0.0f, 1.0f));
        const float surface = (air->m_flightPos.z - 30.0f) * slope;
        // The slope climbs about 0.364 per unit and passes the limit of 8 near z = 52. Beyond that
        // the limit wins over the ground, so the clearance is checked only below it; 0.05 is the
        // slack allowed.
        if (surface < air->m_height_limit) { ASSERT_GE(air->m_flightPos.y, surface - 0.05f) << i; }
        ASSERT_LE(model->GetLocalPos().y, 8.0f);
    }
    EXPECT_GT(air->m_flightPos.z, 40.0f);  // it flew on up the slope
    // Past z = 40 the ground is higher than 3.6, so a body still at its starting height of 2 would
    // be inside the slope.
    EXPECT_GT(model->GetLocalPos().y, 2.0f);
}

TEST_F(RideCharaCtrlTest, AnAirshipWithoutSettingsNeverWritesNaN) {
    CRideCharaAirShipCtrl* air = Make<CRideCharaAirShipCtrl>("CRideCharaAirShipCtrl");
    ASSERT_NE(air, nullptr);
    // Several frames, because a NaN written once into the position or a stored factor would carry
    // over into the next frame.
    for (int i = 0; i < 5; ++i) Frame(*air, TVector3(1.0f, 0.0f, 1.0f));
    const TVector3 p = model->GetLocalPos();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_TRUE(std::isfinite(air->m_highSpeedFactor));
    // With a top speed of 0 the rate has to come out as exactly 0, not as the result of 0 / 0.
    EXPECT_EQ(air->m_speed_rate, 0.0f);
}

}  // namespace
}  // namespace vesk
