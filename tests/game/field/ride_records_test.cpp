// Ride records: resets keep the placement, the ride state comes back with state byte 1, and the
// ship's presence, placement and boarding follow the game flags.
#include "game/world/party/ride_records.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/effect/effect_manager.h"
#include "engine/foundation/hash.h"
#include "game/save/flags/flag_queries.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_tables.h"
#include "game/world/world_scene_state.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;
using varo::TVector3;

TEST(RideRecordsTest, ResetKeepsThePlacementAndClearsTheRideState) {
    ShipInfo ship;
    EXPECT_EQ(ship.state, 1);
    EXPECT_EQ(ship.scale.y, 1.0f);
    ship.position = TVector3(1.0f, 2.0f, 3.0f);
    ship.rotation = varo::TVector4(0.0f, 0.7f, 0.0f, 10.0f);
    ship.objectHandle = 9;
    ship.present = 1;
    ship.aboard = 1;
    ship.changed = 1;
    ship.state = 0;
    ship.vectorC = TVector3(5.0f, 5.0f, 5.0f);
    ship.savedPlace[1] = 0x99;
    ship.jumpRelease = 1;
    ship.berthYaw = 2.0f;
    ship.Reset();
    EXPECT_EQ(ship.objectHandle, 0u);
    EXPECT_EQ(ship.present, 0);
    EXPECT_EQ(ship.aboard, 0);
    EXPECT_EQ(ship.changed, 0);
    EXPECT_EQ(ship.state, 1);
    EXPECT_EQ(ship.vectorC.x, 0.0f);
    EXPECT_EQ(ship.savedPlace[1], 0u);
    EXPECT_EQ(ship.jumpRelease, 0);
    EXPECT_EQ(ship.berthYaw, 0.0f);
    EXPECT_EQ(ship.position.z, 3.0f);
    EXPECT_EQ(ship.GetYaw(), 0.7f);
    ship.ResetTransform();
    EXPECT_EQ(ship.position.z, 0.0f);
    EXPECT_EQ(ship.rotation.w, 0.0f);
    EXPECT_EQ(ship.scale.x, 1.0f);

    AirShipInfo airShip;
    airShip.landing[0] = RideEntryPointHash(3);
    airShip.effectsLoaded = 1;
    airShip.view = 2;
    airShip.LandingPosition() = TVector3(7.0f, 0.0f, 0.0f);
    airShip.ClearRideState();
    EXPECT_EQ(airShip.landing[0], 0u);
    EXPECT_EQ(airShip.view, 0);
    EXPECT_EQ(airShip.effectsLoaded, 1);  // not one of the ride-state fields
    EXPECT_EQ(airShip.LandingPosition().x, 0.0f);
    EXPECT_EQ(RideEntryPointHash(3), "e03"_h);
}

class ShipTest : public ::testing::Test {
protected:
    void SetUp() override {
        data.SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalBit,
                      {{"ship_release", 1}, {"ship_jump_release", 2}});
        data.SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalByte, {{"ship_airship_ride_flg", 3}});
    }
    void SetBit(const char* name, bool on) {
        const uint32_t hash = varo::CalcNameHash(name);
        SetGlobalBitFlag(&hash, on ? 1 : 0);
    }
    uint8_t RideFlag() {
        const uint32_t hash = "ship_airship_ride_flg"_h;
        return GetGlobalByteFlag(&hash);
    }
    test::PlayDataRootFixture data;
    CMapObjectManager manager;
};

TEST_F(ShipTest, PresenceNeedsTheReleaseFlagAndMakesTheObjectOfTheShipsForm) {
    ShipInfo& ship = *manager.GetShip();
    ship.position = TVector3(4.0f, 0.0f, 2.0f);
    SetShipReleased(manager, true);
    EXPECT_EQ(ship.present, 0);  // "ship_release" not set
    EXPECT_EQ(ship.objectHandle, 0u);

    SetBit("ship_release", true);
    SetBit("ship_jump_release", true);
    SetShipReleased(manager, true);
    EXPECT_EQ(ship.present, 1);
    EXPECT_EQ(ship.changed, 1);
    EXPECT_EQ(ship.jumpRelease, 1);
    MapObject* object = manager.FindMapObjectByHandle(ship.objectHandle);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->nameHash, "ship"_h);
    EXPECT_EQ(object->modelId, "ob03011"_h);
    EXPECT_EQ(object->position.x, 4.0f);
    EXPECT_EQ(object->group, kPlacedObjectGroup);
    // Its model is asked for at once; it stands hidden (the ride code shows it), of the ship kind
    // and without build option bit 25.
    EXPECT_EQ(object->loadState, kMapObjectLoadRequested);
    EXPECT_EQ(object->flags0 & kMapObjectVisible, 0);
    EXPECT_NE(object->kind & kMapObjectKindShip, 0u);
    EXPECT_EQ(object->buildOpt & (1u << 25), 0u);
    const uint32_t made = ship.objectHandle;
    EXPECT_TRUE(CreateShip(manager));  // one object only
    EXPECT_EQ(ship.objectHandle, made);

    const float yaw = 1.25f;
    SetShipPosition(manager, TVector3(8.0f, 1.0f, 9.0f), &yaw);
    EXPECT_EQ(ship.position.x, 8.0f);
    EXPECT_EQ(ship.GetYaw(), 1.25f);
    EXPECT_EQ(ship.rotation.x, 0.0f);
    // The object is asked to move there; its update takes the request.
    EXPECT_EQ(object->placed, 1u);
    EXPECT_EQ(object->placedPosition.z, 9.0f);
    EXPECT_EQ(object->placedYaw, 1.25f);
    object->rotation.y = 0.5f;
    SetShipPosition(manager, TVector3(), nullptr);  // keeps the live object's yaw
    EXPECT_EQ(ship.GetYaw(), 0.5f);
    EXPECT_EQ(object->placedYaw, 0.5f);

    const uint32_t handle = ship.objectHandle;
    SetShipReleased(manager, false);
    EXPECT_EQ(ship.present, 0);
    EXPECT_EQ(ship.objectHandle, 0u);
    EXPECT_EQ(manager.FindMapObjectByHandle(handle), nullptr);
    // Made again and deleted on its own; deleting nothing does nothing.
    ASSERT_TRUE(CreateShip(manager));
    EXPECT_NE(ship.objectHandle, handle);
    DeleteShipObject(manager);
    EXPECT_EQ(ship.objectHandle, 0u);
    DeleteShipObject(manager);
    // Without an object the record keeps its own yaw.
    SetShipPosition(manager, TVector3(2.0f, 0.0f, 2.0f), nullptr);
    EXPECT_EQ(ship.position.x, 2.0f);
    EXPECT_EQ(ship.GetYaw(), 0.5f);
}

TEST_F(ShipTest, BoardingOnlyWhilePresentAndTheRideFlagFollows) {
    ShipInfo& ship = *manager.GetShip();
    EXPECT_FALSE(SetRideAboard(ship, true));
    ship.present = 1;
    ship.vectorA = TVector3(1.0f, 1.0f, 1.0f);
    ship.state = 0;
    EXPECT_TRUE(SetRideAboard(ship, true));
    EXPECT_EQ(ship.aboard, 1);
    EXPECT_EQ(ship.state, 1);  // boarding cleared the ride state first
    EXPECT_EQ(ship.vectorA.x, 0.0f);
    EXPECT_EQ(RideFlag(), 1);
    EXPECT_TRUE(SetRideAboard(ship, false));
    EXPECT_EQ(RideFlag(), 0);

    AirShipInfo& airShip = *manager.GetAirShip();
    airShip.position = TVector3(0.0f, 50.0f, 0.0f);
    EXPECT_TRUE(CreateAirShip(manager));
    const MapObject* object = manager.FindMapObjectByHandle(airShip.objectHandle);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->modelId, "ob03000"_h);
    EXPECT_EQ(object->position.y, 50.0f);
    const uint32_t handle = airShip.objectHandle;
    EXPECT_TRUE(CreateAirShip(manager));
    EXPECT_EQ(airShip.objectHandle, handle);
}

// The airship's landing states: a request (1 boarding, 4 leaving) needs the airship released and
// the ship not boarded; landing mode switches only between 1 and 2 and sets the ride control;
// the descent comes only from landing mode; the reset leaves state 0 and a plain control.
TEST_F(ShipTest, AirshipLandingStatesMoveOnlyAlongTheirSteps) {
    AirShipInfo& airShip = *manager.GetAirShip();
    ShipInfo& ship = *manager.GetShip();
    AIRSHIP_RIDE_CONTROL control;
    EXPECT_FALSE(SetAirShipLandingRequest(manager, true, &control));  // not released
    ASSERT_TRUE(CreateAirShip(manager));
    airShip.present = 1;
    ship.aboard = 1;
    EXPECT_FALSE(SetAirShipLandingRequest(manager, true, &control));
    ship.aboard = 0;
    ASSERT_TRUE(SetAirShipLandingRequest(manager, true, &control));
    EXPECT_EQ(airShip.state, kAirShipLandAboard);
    EXPECT_EQ(airShip.landingRequest, 1);

    ASSERT_TRUE(SetAirShipLandingMode(manager, true, &control));
    EXPECT_EQ(airShip.state, kAirShipLandMode);
    EXPECT_NE(control.flags & kAirshipControlLandingMode, 0);
    EXPECT_EQ(control.mode, 2);
    EXPECT_FLOAT_EQ(control.speedFactors[0], 0.6f);
    EXPECT_FLOAT_EQ(control.speedFactors[1], 1.5f);
    EXPECT_EQ(airShip.groundedWithParty, 1);
    ASSERT_TRUE(SetAirShipLandingMode(manager, false, &control));
    EXPECT_EQ(airShip.state, kAirShipLandAboard);
    EXPECT_EQ(control.flags & kAirshipControlLandingMode, 0);
    EXPECT_FLOAT_EQ(control.speedFactors[1], 1.0f);
    EXPECT_FALSE(AdvanceAirShipLanding(manager));
    ASSERT_TRUE(SetAirShipLandingMode(manager, true, &control));
    ASSERT_TRUE(AdvanceAirShipLanding(manager));
    EXPECT_EQ(airShip.state, kAirShipLandDescent);
    for (bool on : {true, false}) EXPECT_FALSE(SetAirShipLandingMode(manager, on, &control)) << "from the descent";
    EXPECT_EQ(control.mode, 2);  // nothing changed

    ASSERT_TRUE(SetAirShipLandingRequest(manager, false, &control));
    EXPECT_EQ(airShip.state, kAirShipLandLeaving);
    EXPECT_EQ(control.mode, 0);
    EXPECT_FALSE(SetAirShipLandingMode(manager, true, &control));
    control.flags = kAirshipControlLandingMode;
    control.speedFactors[0] = 0.6f;
    ResetAirShipLanding(manager, &control);
    EXPECT_EQ(airShip.state, kAirShipLandNone);
    EXPECT_EQ(control.flags, 0);
    EXPECT_FLOAT_EQ(control.speedFactors[0], 1.0f);
}

class RecordedEffects final : public varo::IEffectController {
public:
    varo::CResEffectBase* PreBuildById(uint32_t id) override {
        built.push_back(id);
        return nullptr;
    }
    void ReleaseEffectResource(uint32_t id) override { released.push_back(id); }
    std::vector<uint32_t> built, released;
};

// The airship's place: given, or the object's own yaw; the object takes a pending placement and
// storing copies the object back. The ship shows only while released. Releasing the airship
// preloads its four flight effects once; withdrawing it releases them once.
TEST_F(ShipTest, AirshipPlaceEffectsAndShipVisibility) {
    AirShipInfo& airShip = *manager.GetAirShip();
    ASSERT_TRUE(CreateAirShip(manager));
    MapObject& object = *manager.FindMapObjectByHandle(airShip.objectHandle);
    object.rotation.y = 0.5f;
    SetAirShipPlace(manager, TVector3(1.0f, 2.0f, 3.0f), nullptr);
    EXPECT_EQ(object.placed, 1);
    EXPECT_FLOAT_EQ(object.placedPosition.z, 3.0f);
    EXPECT_FLOAT_EQ(object.placedYaw, 0.5f);
    EXPECT_FLOAT_EQ(airShip.position.y, 2.0f);
    EXPECT_FLOAT_EQ(airShip.GetYaw(), 0.5f);
    const float yaw = 1.25f;
    SetAirShipPlace(manager, TVector3(1.0f, 2.0f, 3.0f), &yaw);
    EXPECT_FLOAT_EQ(airShip.GetYaw(), 1.25f);
    object.position = TVector3(9.0f, 8.0f, 7.0f);
    object.scale = TVector3(2.0f, 2.0f, 2.0f);
    airShip.moved = 1;
    StoreAirShipPlace(manager);
    EXPECT_FLOAT_EQ(airShip.position.x, 9.0f);
    EXPECT_FLOAT_EQ(airShip.scale.y, 2.0f);
    EXPECT_EQ(airShip.moved, 0);

    ShipInfo& ship = *manager.GetShip();
    ASSERT_TRUE(CreateShip(manager));
    MapObject& vessel = *manager.FindMapObjectByHandle(ship.objectHandle);
    SetShipVisible(manager, true);
    EXPECT_EQ(vessel.flags0 & kMapObjectVisible, 0);  // not released
    ship.present = 1;
    SetShipVisible(manager, true);
    EXPECT_NE(vessel.flags0 & kMapObjectVisible, 0);
    SetShipVisible(manager, false);
    EXPECT_EQ(vessel.flags0 & kMapObjectVisible, 0);

    RecordedEffects effects;
    varo::IEffectController* previous = varo::SetEffectController(&effects);
    data.SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalBit, {{"airship_release", 4}});
    SetBit("airship_release", true);
    SetAirShipReleased(manager, true);
    SetAirShipReleased(manager, true);
    EXPECT_EQ(effects.built, (std::vector<uint32_t>{"ee14500"_h, "ee14510"_h, "ee14100"_h, "ee14110"_h}));
    SetAirShipReleased(manager, false);
    SetAirShipReleased(manager, false);
    EXPECT_EQ(effects.released, effects.built);
    varo::SetEffectController(previous);
}

// The guarded small setters: the airship's view waits while the ship is boarded, its landing
// values need a released airship in landing mode; the plain ones write their fields.
TEST_F(ShipTest, SmallSettersWriteTheirFieldsOnlyWhenTheirStateAllows) {
    AirShipInfo& airShip = *manager.GetAirShip();
    ShipInfo& ship = *manager.GetShip();
    ship.aboard = 1;
    EXPECT_FALSE(SetAirShipView(manager, 3));
    EXPECT_EQ(airShip.view, 0);
    ship.aboard = 0;
    EXPECT_TRUE(SetAirShipView(manager, 3));
    EXPECT_EQ(airShip.view, 3);

    struct Case {
        uint8_t present;
        uint8_t state;
        bool written;
    };
    for (const Case& c : {Case{0, kAirShipLandMode, false}, Case{1, kAirShipLandAboard, false},
                          Case{1, kAirShipLandDescent, false}, Case{1, kAirShipLandMode, true}}) {
        airShip.present = c.present;
        airShip.state = c.state;
        airShip.landingValues[0] = airShip.landingValues[1] = 0;
        EXPECT_EQ(SetAirShipLandingValues(manager, 7, 8), c.written) << int(c.present) << " " << int(c.state);
        EXPECT_EQ(airShip.landingValues[1], c.written ? 8u : 0u);
    }

    SetAirShipMoved(manager, true);
    EXPECT_EQ(airShip.moved, 1);
    SetAirShipVector(manager, TVector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(airShip.LandingPosition().z, 3.0f);
    const float surface = 0.25f;
    SetShipDestination(manager, TVector3(4.0f, 0.0f, 5.0f), 1.5f, &surface, RideEntryPointHash(2));
    EXPECT_EQ(ship.berthPosition.z, 5.0f);
    EXPECT_EQ(ship.berthYaw, 1.5f);
    EXPECT_EQ(ship.berthValue, 0.25f);
    EXPECT_EQ(ship.savedPlace[1], "e02"_h);
    SetShipValueByte(manager, 1);
    SetShipSpareByte(manager, 0);
    EXPECT_EQ(ship.pending, 1);
    EXPECT_EQ(ship.state, 0);
    ship.ClearRideState();
    EXPECT_EQ(ship.state, 1);  // the spare byte is 1 after the ride state is cleared
}

}  // namespace
}  // namespace vesk
