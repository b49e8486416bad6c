// The ship and airship records: construction, reset, and their presence, placement and boarding.
#include "game/world/ride_records.h"

#include <cstdio>

#include "engine/file/preload_manager.h"
#include "engine/foundation/hash.h"
#include "game/save/flag_queries.h"
#include "game/world/map_object.h"
#include "game/world/map_object_manager.h"

namespace vesk {

using varo::operator""_h;

namespace ride_records_detail {

// Keeps the records of the ship and the airship in step with their map objects. The release
// functions set a vehicle's presence and make or delete its object; the record holds the object's
// handle, which is looked up again before the object is used. Placement lives in the record, so a
// vehicle can be made again where it stood. Boarding clears the ride state through a virtual call,
// and the per-frame steps then copy the airship's flown place back and mark its landing.
constexpr uint32_t kShipRelease = "ship_release"_h;
constexpr uint32_t kShipJumpRelease = "ship_jump_release"_h;
constexpr uint32_t kAirshipRelease = "airship_release"_h;

// The record follows its live object while the party is aboard.
void FollowRideObject(CMapObjectManager& manager, RideInfo* ride, bool ridden) {
    // The ridden argument stands in for the aboard byte only; a vehicle that is not present is
    // still skipped.
    if (ride == nullptr || ride->present == 0 || (ride->aboard == 0 && !ridden)) return;
    const MapObject* object = manager.FindMapObjectByHandle(ride->objectHandle);
    if (object == nullptr) return;
    ride->position = object->position;
    // Only the yaw is kept, so any pitch or roll of the object is dropped. The fourth word is a
    // marker, not an angle.
    ride->rotation = varo::TVector4(0.0f, object->rotation.y, 0.0f, RideInfo::kYawOnlyMarker);
}

bool IsFlagSet(uint32_t hash) {
    return GetGlobalBitFlag(&hash);
}

constexpr uint32_t kRideFlag = "ship_airship_ride_flg"_h;

}  // namespace ride_records_detail

using ride_records_detail::kShipRelease;
using ride_records_detail::kShipJumpRelease;
using ride_records_detail::IsFlagSet;
using ride_records_detail::kAirshipRelease;

RideInfo::RideInfo() {
    ResetTransform();
    ClearPlacementWords();
    // Virtual calls do not reach a derived class from here, as its part is not built yet; the
    // ship's and airship's constructors run their own Reset afterwards.
    RideInfo::ClearRideState();
}

void RideInfo::ClearPlacementWords() {
    objectHandle = 0;
    objectWord = 0;
    present = 0;
    savedPlace[0] = savedPlace[1] = 0;
}

void RideInfo::Reset() {
    ClearPlacementWords();
    ClearRideState();
}

void RideInfo::ClearRideState() {
    aboard = 0;
    changed = 0;
    state = 1;
    vectorA = varo::TVector3();
    vectorB = varo::TVector3();
    vectorC = varo::TVector3();
}

const RideInfo* FindPlayerRide(CMapObjectManager& manager) {
    // The ship wins should both bytes be set. Presence is not tested.
    if (const ShipInfo* ship = manager.GetShip(); ship != nullptr && ship->aboard != 0) return ship;
    if (const AirShipInfo* air = manager.GetAirShip(); air != nullptr && air->aboard != 0) return air;
    return nullptr;
}

void RideInfo::ResetTransform() {
    position = varo::TVector3();
    rotation = varo::TVector4();
    scale = varo::TVector3(1.0f, 1.0f, 1.0f);
}

ShipInfo::ShipInfo() {
    ShipInfo::Reset();
}

void ShipInfo::Reset() {
    // Cleared by a reset but not by ClearRideState, so boarding keeps the form that CreateShip
    // noted.
    jumpRelease = 0;
    ClearRideState();
    ClearPlacementWords();
    ClearRideState();
}

// Also runs when the player boards, through SetRideAboard, so a disembark point stored before
// boarding is lost; store it afterwards.
void ShipInfo::ClearRideState() {
    RideInfo::ClearRideState();
    berthPosition = varo::TVector3();
    berthYaw = 0.0f;
    berthValue = 0.0f;
    landingKnown = 0;
}

AirShipInfo::AirShipInfo() {
    byteB = 0;
    AirShipInfo::Reset();
}

void AirShipInfo::Reset() {
    ClearRideState();
    ClearPlacementWords();
    ClearRideState();
    // These two are left out of ClearRideState, so they outlast a boarding and go only with a
    // reset.
    keep = 0;
    groundedWithParty = 0;
}

void AirShipInfo::ClearRideState() {
    RideInfo::ClearRideState();
    halfA = 0;
    longA = 0;
    halfB = 0;
    byteA = 0;
    landing[0] = landing[1] = 0;
    landed = 0;
}

uint32_t RideEntryPointHash(uint32_t entry) {
    char name[16];
    // Two digits are a minimum: 7 gives "e07" and 123 gives "e123". The longest 32-bit number
    // needs 12 bytes with its letter and end mark, so 16 are enough.
    std::snprintf(name, sizeof name, "e%02u", entry);
    return varo::CalcNameHash(name);
}

bool CreateShip(CMapObjectManager& manager) {
    ShipInfo* ship = manager.GetShip();
    if (ship == nullptr) return false;
    // A live object is kept with the model it has; the form flag is read only when a new object is
    // made. A stale handle falls through and is replaced.
    if (manager.FindMapObjectByHandle(ship->objectHandle) != nullptr) return true;
    const bool jump = IsFlagSet(kShipJumpRelease);
    MAP_OBJECT_DESC desc;
    desc.name = "ship";
    desc.modelHash = jump ? "ob03011"_h : "ob03010"_h;
    desc.modelFlags = kMapObjectKindShip;  // moved by its ride controller
    desc.group = kPlacedObjectGroup;
    ship->objectHandle = manager.CreateMapObject(desc);
    ship->jumpRelease = jump ? 1 : 0;
    MapObject* object = manager.FindMapObjectByHandle(ship->objectHandle);
    if (object == nullptr) return false;
    object->position = ship->position;
    // The record's fourth rotation word is the marker, so just the three angles go to the object.
    object->rotation = varo::TVector3(ship->rotation.x, ship->rotation.y, ship->rotation.z);
    object->scale = ship->scale;
    return true;
}

void DeleteShipObject(CMapObjectManager& manager) {
    ShipInfo* ship = manager.GetShip();
    if (ship == nullptr || ship->objectHandle == 0) return;
    manager.DeleteMapObject(ship->objectHandle);
    // The present byte stays as it was: it tells whether the vehicle is on the map, not whether
    // its object exists.
    ship->objectHandle = 0;
}

void SetShipReleased(CMapObjectManager& manager, bool present) {
    if (!IsFlagSet(kShipRelease)) return;
    ShipInfo* ship = manager.GetShip();
    if (ship == nullptr) return;
    if (!present) DeleteShipObject(manager);
    const bool jump = IsFlagSet(kShipJumpRelease);
    varo::PreLoadManager& preload = varo::GetPreLoadManager();
    // The list is changed only once it has been created. The current form's model is added and the
    // other form's removed, whether the ship is being switched on or off.
    if (preload.GetObjectList().IsCreated()) {
        preload.AddObject(jump ? "mdl_v00001030"_h : "mdl_v00001020"_h);
        preload.RemoveObject(jump ? "mdl_v00001020"_h : "mdl_v00001030"_h);
    }
    ship->changed = 1;
    ship->present = present ? 1 : 0;
    if (!present || !CreateShip(manager)) return;
    if (MapObject* object = manager.FindMapObjectByHandle(ship->objectHandle)) object->applyFlags &= ~1u;
}

void SetShipPosition(CMapObjectManager& manager, const varo::TVector3& position, const float* yaw) {
    ShipInfo* ship = manager.GetShip();
    if (ship == nullptr) return;
    MapObject* object = manager.FindMapObjectByHandle(ship->objectHandle);
    // The yaw is taken from the argument, then the live object, then the record. With none given,
    // an object at 1.5 and a record at 0.5, the result is 1.5.
    const float newYaw = yaw != nullptr ? *yaw : (object != nullptr ? object->rotation.y : ship->GetYaw());
    // The record is written even without an object, so a later CreateShip puts the ship here.
    ship->position = position;
    ship->rotation = varo::TVector4(0.0f, newYaw, 0.0f, RideInfo::kYawOnlyMarker);
    if (object != nullptr) {
        object->position = position;
        object->rotation = varo::TVector3(0.0f, newYaw, 0.0f);
    }
}

bool CreateAirShip(CMapObjectManager& manager) {
    AirShipInfo* airShip = manager.GetAirShip();
    if (airShip == nullptr) return false;
    if (airShip->objectHandle != 0) return true;
    MAP_OBJECT_DESC desc;
    desc.name = "AirShip";
    desc.modelHash = "ob03000"_h;
    desc.modelFlags = kMapObjectKindAirship;
    desc.group = kPlacedObjectGroup;
    airShip->objectHandle = manager.CreateMapObject(desc);
    MapObject* object = manager.FindMapObjectByHandle(airShip->objectHandle);
    if (object == nullptr) return false;
    object->position = airShip->position;
    return true;
}

bool SetRideAboard(RideInfo& ride, bool aboard) {
    if (ride.present == 0) return false;
    // This must come before the write below, because ClearRideState sets aboard to 0. Boarding
    // again while aboard skips it and keeps the state.
    if (aboard && ride.aboard == 0) ride.ClearRideState();
    ride.aboard = aboard ? 1 : 0;
    SetRideFlag(ride.aboard);
    return true;
}

void SetAirShipReleased(CMapObjectManager& manager, bool present) {
    if (!IsFlagSet(kAirshipRelease)) return;
    AirShipInfo* airShip = manager.GetAirShip();
    if (airShip == nullptr) return;
    if (!present) DeleteAirShipObject(manager);
    airShip->changed = 1;
    airShip->present = present ? 1 : 0;
    // The result is not used, so present can be 1 with no object behind it; the per-frame steps
    // look the object up for that reason.
    if (present) CreateAirShip(manager);
}

void DeleteAirShipObject(CMapObjectManager& manager) {
    AirShipInfo* airShip = manager.GetAirShip();
    if (airShip == nullptr || airShip->objectHandle == 0) return;
    // A stale handle has nothing left to release; the record forgets it all the same.
    manager.DeleteMapObject(airShip->objectHandle);
    airShip->objectHandle = 0;
}

// Takes back only the landing progress. Unlike ClearRideState, it leaves the aboard byte and the
// vectors alone.
void ResetAirshipFlight(AirShipInfo& airShip) {
    airShip.state = 1;
    airShip.landed = 0;
    airShip.landing[0] = airShip.landing[1] = 0;
}

void UpdateRideRecordPlaces(CMapObjectManager& manager, bool airshipRidden) {
    if (!manager.IsCreated()) return;
    // The ship's record is kept by the one-place step, which also places the ship ashore.
    ride_records_detail::FollowRideObject(manager, manager.GetAirShip(), airshipRidden);
}

void UpdateShipAndAirShip(CMapObjectManager& manager, bool leaderPresent) {
    constexpr uint8_t kLandingMode = 2;  // the landing state of an airship in landing mode
    AirShipInfo* airShip = manager.IsCreated() ? manager.GetAirShip() : nullptr;
    if (airShip == nullptr) return;
    const uint8_t keep = airShip->keep;
    // Cleared before the presence test and put back at the end: a keep of 1 stays 1 while the
    // airship is present and becomes 0 when it is not.
    airShip->keep = 0;
    if (airShip->present == 0) return;
    if (manager.FindMapObjectByHandle(airShip->objectHandle) != nullptr && airShip->state == kLandingMode &&
        leaderPresent) {
        // Set here but never cleared here; in this file AirShipInfo::Reset clears it.
        airShip->groundedWithParty = 1;
    }
    airShip->keep = keep;
}

uint8_t GetRideFlag() {
    return GetGlobalByteFlag(&ride_records_detail::kRideFlag);
}

void SetRideFlag(uint8_t value) {
    SetGlobalByteFlag(&ride_records_detail::kRideFlag, value);
}

}  // namespace vesk
