// Boarding and leaving the ship with a real party: what boarding takes from the party's objects,
// where leaving sets the party down (the disembark point found along the ship's landing ray, the
// ship's record and the scene bytes holding it), what held positions keep, and the display side
// that puts the controlled member at the point and gives everyone back collision and display;
// the airship set down ahead of the member and the party set down at its landing point.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>

#include "engine/camera/camera_list.h"
#include "engine/foundation/hash.h"
#include "game/field/ship_boarding.h"
#include "game/field/hud/world_hud.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_tables.h"
#include "game/world/party/ride_records.h"
#include "tests/game/field/field_party_fixture.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Answers the casts in order; a cast past the script misses.
class QueuedCasts final : public IBoardingCasts {
public:
    bool Cast(const float (&)[3], const float (&)[3], float, float, BOARDING_HIT* hit) override {
        ++asked;
        if (answers.empty()) return false;
        const BOARDING_HIT next = answers.front();
        answers.pop_front();
        if (next.distance < 0.0f) return false;
        *hit = next;
        return true;
    }
    std::deque<BOARDING_HIT> answers;  // a negative distance is a miss
    int asked = 0;
};

class ShipLeavingTest : public test::FieldPartyFixture {
protected:
    void SetUp() override {
        FieldPartyFixture::SetUp();
        m_previousCasts = SetBoardingCasts(&casts);
        leader = AddMember(0, kPartyCharaRegular, true, true);
        follower = AddMember(1, kPartyCharaRegular, true, false);
        for (uint32_t i = 0; i < 2; ++i) {
            PartyMemberWork& work = Party().work.members[i];
            work = PartyMemberWork{};
            work.handle = i == 0 ? leader : follower;
            work.words[kMemberObjectHandle] = AddObject(i == 0 ? "leader" : "follower", varo::TVector3(1.0f + i, 0.0f, 0.0f));
            Object(work.words[kMemberObjectHandle]).flags1 = kMapObjectCollision;
        }
        SelectFieldPartyMembers(*world);
        ShipInfo& ship = Ship();
        ship.objectHandle = AddObject("ship", varo::TVector3(10.0f, 0.0f, 0.0f));
        ship.position = varo::TVector3(10.0f, 0.0f, 0.0f);
        ship.rotation.y = 0.5f;
        ship.present = 1;
    }
    void TearDown() override {
        SetBoardingCasts(m_previousCasts);
        FieldPartyFixture::TearDown();
    }
    ShipInfo& Ship() { return Tables().ship; }
    MapObject& Member(CharaHandle member) { return Object(ObjectOf(member)); }

    QueuedCasts casts;
    CharaHandle leader;
    CharaHandle follower;
    IBoardingCasts* m_previousCasts = nullptr;
};

TEST_F(ShipLeavingTest, LeavingSetsThePartyDownAlongTheLandingRay) {
    ASSERT_TRUE(SetShipAboard(*world, true, false));
    EXPECT_EQ(Member(leader).flags1 & kMapObjectCollision, 0);
    EXPECT_EQ(Member(follower).flags1 & kMapObjectCollision, 0);
    EXPECT_FLOAT_EQ(Ship().berthPosition.x, 10.0f);  // until it leaves, the ship's own place
    EXPECT_FLOAT_EQ(Ship().berthYaw, 0.5f);
    EXPECT_FLOAT_EQ(world->GetSceneState().shipDeckPoint[0], 10.0f);

    // The ride found the shore: a ray from (13, 1, 4) along +x; the cast ahead misses, the ground
    // lies one unit below the first guess, exit 3.
    Ship().landingKnown = 1;
    Ship().LandingRayOrigin() = varo::TVector3(13.0f, 1.0f, 4.0f);
    Ship().LandingRayDirection() = varo::TVector3(1.0f, 0.0f, 0.0f);
    BOARDING_HIT miss;
    miss.distance = -1.0f;
    BOARDING_HIT ground;
    ground.distance = 1.0f;
    ground.value = 0.25f;
    ground.exitNumber = 3;
    casts.answers = {miss, ground};
    world->GetTutorialQueue().GetCurrent() = TutorialQueue::Slot{{}, "rt_tutorial_ship"_h, kTutorialRealtimeHint};
    ASSERT_TRUE(SetShipAboard(*world, false, false));

    const float yaw = std::atan2(2.9f, 4.0f);
    EXPECT_NEAR(Ship().berthPosition.x, 12.9f, 1e-5f);
    EXPECT_NEAR(Ship().berthPosition.y, 0.0f, 1e-5f);
    EXPECT_NEAR(Ship().berthYaw, yaw, 1e-5f);
    EXPECT_FLOAT_EQ(Ship().berthValue, 0.25f);
    EXPECT_EQ(Ship().savedPlace[1], "e03"_h);
    EXPECT_NEAR(world->GetSceneState().disembarkPoint[0], 12.9f, 1e-5f);
    EXPECT_NEAR(world->GetSceneState().disembarkYaw, yaw, 1e-5f);
    EXPECT_EQ(GetShownRealtimeHint(*world), 0u);
    EXPECT_FLOAT_EQ(root.Data().playData.m_Permanent.m_pos[0], 10.0f);  // the ship's place saved
    EXPECT_FLOAT_EQ(root.Data().playData.m_Permanent.m_pos[3], 0.5f);
    for (CharaHandle member : {leader, follower}) {
        const MapObject& object = Member(member);
        EXPECT_NE(object.flags0 & kMapObjectVisible, 0);
        EXPECT_EQ(object.flags1 & kMapObjectCollision, 0);
        ASSERT_EQ(object.placed, 1);
        EXPECT_FLOAT_EQ(object.placedPosition.x, 10.0f);  // at the ship, facing the shore
        EXPECT_NEAR(object.placedYaw, yaw, 1e-5f);
    }

    ASSERT_TRUE(SetShipRideDisplay(*world, false, false));
    EXPECT_NEAR(Member(leader).placedPosition.x, 12.9f, 1e-5f);  // the controlled member steps off
    EXPECT_FLOAT_EQ(Member(follower).placedPosition.x, 10.0f);
    for (CharaHandle member : {leader, follower}) {
        const MapObject& object = Member(member);
        EXPECT_NE(object.flags1 & kMapObjectCollision, 0);
        EXPECT_EQ(object.displayRequestSet, 1);
        EXPECT_FLOAT_EQ(object.displayRequest[0], 1.0f);
        EXPECT_FLOAT_EQ(object.displayRequest[2], 0.0f);
    }
}

// Held positions: no cast is made and nobody is moved; only the bits and display change.
TEST_F(ShipLeavingTest, LeavingWithHeldPositionsMovesNobody) {
    ASSERT_TRUE(SetShipAboard(*world, true, false));
    Ship().landingKnown = 1;
    ASSERT_TRUE(SetShipAboard(*world, false, true));
    ASSERT_TRUE(SetShipRideDisplay(*world, false, true));
    EXPECT_EQ(casts.asked, 0);
    EXPECT_FLOAT_EQ(Ship().berthPosition.x, 10.0f);
    for (CharaHandle member : {leader, follower}) {
        const MapObject& object = Member(member);
        EXPECT_EQ(object.placed, 0);
        EXPECT_NE(object.flags0 & kMapObjectVisible, 0);
        EXPECT_NE(object.flags1 & kMapObjectCollision, 0);
        EXPECT_EQ(object.displayRequestSet, 1);
    }
    EXPECT_FLOAT_EQ(Member(follower).position.x, 2.0f);
}

// A map jump with the ship present leaves it as BoardShip(false) does: positions held, the
// request byte cleared and its place saved; then the vehicle's object goes with the map while its
// record keeps the place. Without a ship the record is put at the saved field position when asked.
TEST_F(ShipLeavingTest, AMapJumpLeavesTheShipAndWithoutOneRestoresTheSavedPlace) {
    ASSERT_TRUE(BoardShip(*world, true));
    EXPECT_EQ(world->GetShipRequest(), 1);
    const uint32_t vessel = Ship().objectHandle;
    Ship().position = varo::TVector3(20.0f, 0.0f, 5.0f);
    Ship().rotation.y = 1.0f;
    ASSERT_TRUE(LeaveShipOnMapJump(*world, true));
    EXPECT_EQ(world->GetShipRequest(), 0);
    EXPECT_EQ(Ship().aboard, 0);
    EXPECT_EQ(Ship().objectHandle, 0u);
    EXPECT_EQ(Ship().present, 0);
    EXPECT_EQ(world->GetMapObjects().FindMapObjectByHandle(vessel), nullptr);
    EXPECT_NE(world->GetMapObjects().FindMapObjectByHandle(ObjectOf(leader)), nullptr) << "the party stays";
    EXPECT_FLOAT_EQ(Ship().position.x, 20.0f);
    EXPECT_EQ(casts.asked, 0);
    EXPECT_FLOAT_EQ(root.Data().playData.m_Permanent.m_pos[0], 20.0f);
    EXPECT_FLOAT_EQ(root.Data().playData.m_Permanent.m_pos[3], 1.0f);

    float* saved = root.Data().playData.m_Permanent.m_pos;
    saved[0] = 4.0f;
    saved[3] = 0.25f;
    EXPECT_FALSE(LeaveShipOnMapJump(*world, false));
    EXPECT_FLOAT_EQ(Ship().position.x, 20.0f);
    EXPECT_FALSE(LeaveShipOnMapJump(*world, true));
    EXPECT_FLOAT_EQ(Ship().position.x, 4.0f);
    EXPECT_FLOAT_EQ(Ship().GetYaw(), 0.25f);

    // The arrival on the ship: its record takes the place, which becomes the saved field position.
    const float yaw = 2.0f;
    PlacePlayerAndSaveShipPosition(*world, varo::TVector3(-3.0f, 1.0f, 9.0f), &yaw);
    EXPECT_FLOAT_EQ(Ship().position.z, 9.0f);
    EXPECT_FLOAT_EQ(saved[0], -3.0f);
    EXPECT_FLOAT_EQ(saved[2], 9.0f);
    EXPECT_FLOAT_EQ(saved[3], 2.0f);
    // Without a yaw the ship keeps the one it has.
    PlacePlayerAndSaveShipPosition(*world, varo::TVector3(1.0f, 1.0f, 1.0f), nullptr);
    EXPECT_FLOAT_EQ(saved[0], 1.0f);
    EXPECT_FLOAT_EQ(saved[3], 2.0f);
}

// Boarding's display side hides the party, gives the ship its collision and puts the ship in the
// first slot.
TEST_F(ShipLeavingTest, BoardingHidesThePartyAndTheShipTakesTheFirstSlot) {
    ASSERT_TRUE(SetShipAboard(*world, true, false));
    ASSERT_TRUE(SetShipRideDisplay(*world, true, false));
    EXPECT_EQ(Member(leader).flags0 & kMapObjectVisible, 0);
    EXPECT_EQ(Member(follower).flags0 & kMapObjectVisible, 0);
    EXPECT_NE(Object(Ship().objectHandle).flags1 & kMapObjectCollision, 0);
    EXPECT_EQ(world->GetFieldPartySlot(0).objectHandle, Ship().objectHandle);
    Ship().present = 0;
    EXPECT_FALSE(SetShipRideDisplay(*world, false, false));
}

// The called airship comes down one unit ahead of the controlled member; leaving sets the party
// down at the landing point, shows it and hides the airship.
TEST_F(ShipLeavingTest, TheAirshipLandsAheadOfTheMemberAndLeavingSetsThePartyDown) {
    ASSERT_EQ(varo::GetCamera(0), nullptr);  // the member's own facing counts
    Ship().present = 0;
    AirShipInfo& airship = Tables().airShip;
    airship.objectHandle = AddObject("AirShip", varo::TVector3(50.0f, 0.0f, 50.0f));
    airship.present = 1;
    BOARDING_HIT ground;
    ground.distance = 998.0f;
    ground.point[1] = 2.0f;
    casts.answers = {ground};  // then nothing ahead
    ASSERT_TRUE(SetAirshipAboard(*world, true));
    const MapObject& vessel = Object(airship.objectHandle);
    EXPECT_FLOAT_EQ(vessel.position.x, 1.0f);  // the leader stands at (1, 0, 0) facing +z
    EXPECT_FLOAT_EQ(vessel.position.y, 2.0f);
    EXPECT_FLOAT_EQ(vessel.position.z, 1.0f);
    EXPECT_EQ(vessel.placed, 1);
    EXPECT_NE(vessel.flags0 & kMapObjectVisible, 0);
    EXPECT_EQ(vessel.displayRequestSet, 1);
    EXPECT_FLOAT_EQ(vessel.displayRequest[0], 0.0f);
    EXPECT_EQ(airship.state, 1);
    EXPECT_TRUE(world->IsAirshipRiding());

    // Flight: the landing starts from slow flight only and cannot turn back; the landing words
    // are taken only in slow flight.
    WORLD_SCENE_STATE& bytes = world->GetSceneState();
    EXPECT_FALSE(StartAirshipLanding(*world));
    EXPECT_FALSE(SetAirshipLandingPoint(*world, 5, 6));
    ASSERT_TRUE(SetAirshipSlowFlight(*world, true));
    EXPECT_EQ(airship.state, 2);
    EXPECT_EQ(bytes.landingState, kAirshipLandingView);
    EXPECT_FLOAT_EQ(bytes.airshipRide.speedFactors[0], 0.6f);
    bytes.landingProbePoint[1] = 30.0f;
    bytes.landingPoint[1] = 2.0f;
    EXPECT_TRUE(SetAirshipLandingPoint(*world, 5, 6));
    EXPECT_EQ(bytes.landingWords[0], 5u);
    // The record's end point: the probed spot, the ground under it (also the control's target).
    EXPECT_EQ(airship.landing[0], 5u);
    EXPECT_EQ(airship.landing[1], 6u);
    EXPECT_FLOAT_EQ(airship.LandingPosition().y, 30.0f);
    EXPECT_FLOAT_EQ(airship.LandingVector().y, 2.0f);
    EXPECT_FLOAT_EQ(bytes.airshipRide.target[1], 2.0f);
    ASSERT_TRUE(StartAirshipLanding(*world));
    EXPECT_EQ(airship.state, 3);
    EXPECT_EQ(bytes.landingState, kAirshipDescending);
    EXPECT_FALSE(SetAirshipSlowFlight(*world, false));
    SetAirshipLanded(*world);
    EXPECT_TRUE(IsAirshipLanded(*world));

    bytes.landingPoint[0] = 7.0f;
    bytes.airshipYaw = 1.25f;
    ASSERT_TRUE(LeaveAirship(*world));
    EXPECT_EQ(airship.state, kAirShipLandNone) << "leaving resets the landing";
    EXPECT_FALSE(IsAirshipLanded(*world));
    EXPECT_EQ(airship.landing[0], 0u);
    EXPECT_FALSE(world->IsAirshipRiding());
    for (CharaHandle member : {leader, follower}) {
        const MapObject& object = Member(member);
        EXPECT_FLOAT_EQ(object.placedPosition.x, 7.0f);
        EXPECT_FLOAT_EQ(object.placedYaw, 1.25f);
        EXPECT_NE(object.flags0 & kMapObjectVisible, 0);
        EXPECT_FLOAT_EQ(object.displayRequest[0], 1.0f);
    }
    EXPECT_EQ(vessel.flags0 & kMapObjectVisible, 0);
    EXPECT_NE(vessel.flags1 & kMapObjectCollision, 0);
}

// The landing probe's answer reaches the world: the landable byte and the probe point always,
// the landing point with it, and the landing words (the ground's entry point and area) only in
// slow flight; a spot that cannot be landed on keeps the last landing point and words.
TEST_F(ShipLeavingTest, TheWorldTakesTheLandingProbeAndItsWordsOnlyInSlowFlight) {
    AirShipInfo& airship = Tables().airShip;
    airship.present = 1;
    airship.state = 1;  // aboard, not yet slow
    AIRSHIP_LANDING_PROBE probe;
    probe.valid = 1;
    probe.ground = varo::TVector3(3.0f, 1.0f, 4.0f);
    probe.probe = varo::TVector3(3.0f, 9.0f, 4.0f);
    probe.shape.attributeWords[0] = 7;
    probe.shape.areaId = 42;
    world->GetMapObjects().SetLandingProbe(probe);
    WORLD_SCENE_STATE& bytes = world->GetSceneState();
    EXPECT_FALSE(TakeAirshipLandingProbe(*world));
    EXPECT_EQ(bytes.landable, 1);
    EXPECT_FLOAT_EQ(bytes.landingProbePoint[1], 9.0f);
    EXPECT_FLOAT_EQ(bytes.landingPoint[0], 3.0f);
    EXPECT_EQ(bytes.landingWords[0], 0u);

    ASSERT_TRUE(SetAirshipSlowFlight(*world, true));
    EXPECT_TRUE(TakeAirshipLandingProbe(*world));
    EXPECT_EQ(bytes.landingWords[0], "e07"_h);
    EXPECT_EQ(bytes.landingWords[1], 42u);
    EXPECT_EQ(airship.landing[0], "e07"_h);

    probe.valid = 0;
    probe.ground = varo::TVector3(-5.0f, 0.0f, 0.0f);
    world->GetMapObjects().SetLandingProbe(probe);
    EXPECT_FALSE(TakeAirshipLandingProbe(*world));
    EXPECT_EQ(bytes.landable, 0);
    EXPECT_FLOAT_EQ(bytes.landingPoint[0], 3.0f);
    EXPECT_EQ(bytes.landingWords[0], "e07"_h);
}

}  // namespace
}  // namespace vesk
