// The ship and airship records: construction, reset, and their presence, placement and boarding.
#include "game/world/party/ride_records.h"

#include <cstdio>

#include "engine/effect/effect_manager.h"
#include "engine/file/preload_manager.h"
#include "engine/foundation/hash.h"
#include "game/save/flags/flag_queries.h"
#include "game/system/seam.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/world_scene_state.h"

namespace vesk {

using varo::operator""_h;

namespace ride_records_detail {

// Keeps the ship and airship records in step with their map objects and with the global ride flag.
// Releasing a vehicle, once its story flag allows it, creates or deletes the object and marks the
// record present. Placement writes both the live object and the record, so an object built later
// stands where the record says. Boarding goes through one shared function, while the airship's
// landing moves through guarded states that also adjust the ride control when the caller passes
// one.
constexpr uint32_t kShipRelease = "ship_release"_h;
constexpr uint32_t kShipJumpRelease = "ship_jump_release"_h;
constexpr uint32_t kAirshipRelease = "airship_release"_h;

// A new vehicle object stands at its record's placement, without build option bit 25 (creation
// flag r3, which the vehicles' flag bytes set).
void PlaceRideObject(MapObject& object, const RideInfo& ride) {
    object.position = ride.position;
    object.rotation = varo::TVector3(ride.rotation.x, ride.rotation.y, ride.rotation.z);
    object.scale = ride.scale;
    object.buildOpt &= ~(1u << 25);
}

bool IsFlagSet(uint32_t hash) {
    return GetGlobalBitFlag(&hash);
}

constexpr uint32_t kRideFlag = "ship_airship_ride_flg"_h;

// The airship's flight effects (its engines' glow and trail and their landing forms).
constexpr uint32_t kAirshipEffects[4] = {"ee14500"_h, "ee14510"_h, "ee14100"_h, "ee14110"_h};

}  // namespace ride_records_detail

using ride_records_detail::kShipRelease;
using ride_records_detail::kShipJumpRelease;
using ride_records_detail::IsFlagSet;
using ride_records_detail::kAirshipRelease;

// The pose is set to its defaults here and not in Reset, so resetting a record later leaves
// position, rotation and scale as they were.
RideInfo::RideInfo() {
    ResetTransform();
    ClearPlacementWords();
    RideInfo::ClearRideState();
}

// Forgets the handle without deleting the map object behind it. A vehicle that still stands on the
// map has to be deleted first, because the delete functions find it through this handle.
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
    // The resting state is 1, not 0, so a cleared record is not all zeros.
    state = 1;
    vectorA = varo::TVector3();
    vectorB = varo::TVector3();
    vectorC = varo::TVector3();
}

// The ship is asked first and wins if both records say aboard. The result points into the
// manager's own record and is null when neither vehicle is ridden.
const RideInfo* FindPlayerRide(CMapObjectManager& manager) {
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
    jumpRelease = 0;
    ClearRideState();
    ClearPlacementWords();
    ClearRideState();
}

void ShipInfo::ClearRideState() {
    RideInfo::ClearRideState();
    berthPosition = varo::TVector3();
    berthYaw = 0.0f;
    berthValue = 0.0f;
    landingKnown = 0;
}

AirShipInfo::AirShipInfo() {
    AirShipInfo::Reset();
}

// The effectsLoaded byte is left alone, so effects built before a reset can still be released
// after it.
void AirShipInfo::Reset() {
    ClearRideState();
    ClearPlacementWords();
    ClearRideState();
    keep = 0;
    groundedWithParty = 0;
}

void AirShipInfo::ClearRideState() {
    RideInfo::ClearRideState();
    view = 0;
    landingValues[0] = landingValues[1] = 0;
    landing[0] = landing[1] = 0;
    landed = 0;
}

uint32_t RideEntryPointHash(uint32_t entry) {
    char name[16];
    // At least two digits: 7 gives "e07", 12 gives "e12" and 123 gives "e123". The largest 32-bit
    // value needs 12 bytes with its terminator, so the buffer holds every entry number.
    std::snprintf(name, sizeof name, "e%02u", entry);
    return varo::CalcNameHash(name);
}

bool CreateShip(CMapObjectManager& manager) {
    ShipInfo* ship = manager.GetShip();
    if (ship == nullptr) return false;
    // The handle is looked up rather than compared with 0, so a stale one leads to a new object. A
    // ship that still exists is kept with the model it was built with, even if the jump flag has
    // changed since.
    if (manager.FindMapObjectByHandle(ship->objectHandle) != nullptr) return true;
    const bool jump = IsFlagSet(kShipJumpRelease);
    MAP_OBJECT_DESC desc;
    desc.name = "ship";
    desc.modelHash = jump ? "ob03011"_h : "ob03010"_h;
    desc.kind = kMapObjectKindShip;  // moved by its ride controller
    desc.values[0] = 3.0f;
    desc.flags0 = 0x3C;
    desc.flags1 = 0x22;
    desc.group = kPlacedObjectGroup;
    ship->objectHandle = manager.CreateMapObject(desc);
    ship->jumpRelease = jump ? 1 : 0;
    // The new handle is looked up again because creation can fail. The caller then gets false, and
    // no pose is applied.
    MapObject* object = manager.FindMapObjectByHandle(ship->objectHandle);
    if (object == nullptr) return false;
    ride_records_detail::PlaceRideObject(*object, *ship);
    manager.UnloadMapObject(ship->objectHandle);
    return true;
}

void DeleteShipObject(CMapObjectManager& manager) {
    ShipInfo* ship = manager.GetShip();
    if (ship == nullptr || ship->objectHandle == 0) return;
    manager.DeleteMapObject(ship->objectHandle);
    // Zeroing the handle makes a second call return early and lets CreateShip build a fresh
    // object.
    ship->objectHandle = 0;
}

// Without the release flag nothing happens at all, so a call with `present` false does not remove
// a ship either.
void SetShipReleased(CMapObjectManager& manager, bool present) {
    if (!IsFlagSet(kShipRelease)) return;
    ShipInfo* ship = manager.GetShip();
    if (ship == nullptr) return;
    if (!present) DeleteShipObject(manager);
    const bool jump = IsFlagSet(kShipJumpRelease);
    varo::PreLoadManager& preload = varo::GetPreLoadManager();
    // Swaps the preloaded model to match the jump flag: with it set, the 1030 model is added and
    // the 1020 one removed, otherwise the reverse. This also runs when the ship is being taken
    // away, but is skipped while the object list does not exist.
    if (preload.GetObjectList().IsCreated()) {
        preload.AddObject(jump ? "mdl_v00001030"_h : "mdl_v00001020"_h);
        preload.RemoveObject(jump ? "mdl_v00001020"_h : "mdl_v00001030"_h);
    }
    ship->changed = 1;
    ship->present = present ? 1 : 0;
    // `present` is already stored by now and stays 1 if creation fails, so it does not prove that
    // an object exists.
    if (!present || !CreateShip(manager)) return;
    // Hidden until the ride code shows it.
    if (MapObject* object = manager.FindMapObjectByHandle(ship->objectHandle)) object->flags0 &= ~kMapObjectVisible;
}

void SetShipPosition(CMapObjectManager& manager, const varo::TVector3& position, const float* yaw) {
    ShipInfo* ship = manager.GetShip();
    if (ship == nullptr) return;
    MapObject* object = manager.FindMapObjectByHandle(ship->objectHandle);
    // The yaw comes from the caller, else from the live object, else from the record. With a null
    // `yaw` and an object turned to 1.2, the ship moves and 1.2 is kept.
    const float newYaw = yaw != nullptr ? *yaw : (object != nullptr ? object->rotation.y : ship->GetYaw());
    if (object != nullptr) {
        object->placedPosition = position;
        object->placedYaw = newYaw;
        object->placed = 1;
        // The controller receives the caller's own pointer, not newYaw, so it can still tell that
        // no yaw was given.
        if (const IShipCtrlWarp* controller = Seam<IShipCtrlWarp>::Get()) controller->Warp(*object, ship->objectHandle, yaw);
    }
    ship->position = position;
    // Pitch and roll are dropped to 0. The fourth component carries a marker rather than an angle,
    // and PlaceRideObject copies just the first three to an object.
    ship->rotation = varo::TVector4(0.0f, newYaw, 0.0f, RideInfo::kYawOnlyMarker);
}

bool CreateAirShip(CMapObjectManager& manager) {
    AirShipInfo* airShip = manager.GetAirShip();
    if (airShip == nullptr) return false;
    // Any nonzero handle counts as created, without the lookup the ship does. DeleteAirShipObject
    // therefore has to zero it before another airship can be built.
    if (airShip->objectHandle != 0) return true;
    MAP_OBJECT_DESC desc;
    desc.name = "AirShip";
    desc.modelHash = "ob03000"_h;
    desc.kind = kMapObjectKindAirship;
    desc.values[0] = 3.0f;
    desc.flags0 = 0x0C;
    desc.flags1 = 0x22;
    desc.group = kPlacedObjectGroup;
    desc.scaleHint = 0.0f;
    airShip->objectHandle = manager.CreateMapObject(desc);
    MapObject* object = manager.FindMapObjectByHandle(airShip->objectHandle);
    if (object == nullptr) return false;
    ride_records_detail::PlaceRideObject(*object, *airShip);
    object->flags0 &= ~kMapObjectVisible;  // shown by the boarding
    manager.UnloadMapObject(airShip->objectHandle);
    return true;
}

bool SetRideAboard(RideInfo& ride, bool aboard) {
    if (ride.present == 0) return false;
    // Clearing happens just on the step from ashore to aboard, so boarding again during a ride
    // keeps its state. It also zeroes `aboard`, which is why the new value is written afterwards.
    if (aboard && ride.aboard == 0) ride.ClearRideState();
    ride.aboard = aboard ? 1 : 0;
    // Both vehicles share this one flag, so the last call decides it: leaving either one writes 0.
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
    if (present) {
        CreateAirShip(manager);
        // The effects are requested whether or not the object could be created, since they depend
        // on the record and the effect controller alone.
        PreloadAirShipEffects(manager);
    } else {
        ReleaseAirShipEffects(manager);
    }
}

void DeleteAirShipObject(CMapObjectManager& manager) {
    AirShipInfo* airShip = manager.GetAirShip();
    if (airShip == nullptr || airShip->objectHandle == 0) return;
    // A stale handle has nothing left to release; the record forgets it all the same.
    manager.DeleteMapObject(airShip->objectHandle);
    airShip->objectHandle = 0;
}

void SetShipVisible(CMapObjectManager& manager, bool on) {
    ShipInfo* ship = manager.GetShip();
    if (ship == nullptr || ship->present == 0) return;
    if (MapObject* object = manager.FindMapObjectByHandle(ship->objectHandle)) {
        // Changes the visible bit and keeps the other flags. The choice is not stored in the
        // record, so without a live object it is lost.
        object->flags0 = static_cast<uint8_t>(on ? object->flags0 | kMapObjectVisible : object->flags0 & ~kMapObjectVisible);
    }
}

bool SetShipBoarded(CMapObjectManager& manager, bool on) {
    ShipInfo* ship = manager.GetShip();
    return ship != nullptr && SetRideAboard(*ship, on);
}

void SetAirShipPlace(CMapObjectManager& manager, const varo::TVector3& position, const float* yaw) {
    AirShipInfo* airShip = manager.GetAirShip();
    if (airShip == nullptr) return;
    MapObject* object = manager.FindMapObjectByHandle(airShip->objectHandle);
    // Same order as for the ship: the caller's yaw, the object's, the record's. Unlike the ship's
    // placement, no ride controller is told to warp.
    const float newYaw = yaw != nullptr ? *yaw : (object != nullptr ? object->rotation.y : airShip->GetYaw());
    if (object != nullptr) {
        object->placedPosition = position;
        object->placedYaw = newYaw;
        object->placed = 1;
    }
    airShip->position = position;
    airShip->rotation = varo::TVector4(0.0f, newYaw, 0.0f, RideInfo::kYawOnlyMarker);
}

void StoreAirShipPlace(CMapObjectManager& manager) {
    AirShipInfo* airShip = manager.GetAirShip();
    const MapObject* object = airShip != nullptr ? manager.FindMapObjectByHandle(airShip->objectHandle) : nullptr;
    // Covers a missing record as well as a missing object; in the second case the record keeps its
    // last stored place.
    if (object == nullptr) return;
    airShip->position = object->position;
    airShip->rotation = varo::TVector4(object->rotation.x, object->rotation.y, object->rotation.z, RideInfo::kYawOnlyMarker);
    airShip->scale = object->scale;
    // The record now matches the object, so the moved mark is spent.
    airShip->moved = 0;
}

bool SetAirShipLandingMode(CMapObjectManager& manager, bool on, AIRSHIP_RIDE_CONTROL* control) {
    AirShipInfo* airShip = manager.GetAirShip();
    if (airShip == nullptr || airShip->present == 0) return false;
    // Landing mode can be switched only between these two states. From any other the call is
    // refused before the control is touched, so state and control do not drift apart.
    if (airShip->state != kAirShipLandAboard && airShip->state != kAirShipLandMode) return false;
    airShip->state = on ? kAirShipLandMode : kAirShipLandAboard;
    if (control != nullptr) {
        control->flags = static_cast<uint8_t>(on ? control->flags | kAirshipControlLandingMode
                                                 : control->flags & ~kAirshipControlLandingMode);
        control->mode = on ? 2 : 0;
        control->speedFactors[0] = on ? 0.6f : 1.0f;
        control->speedFactors[1] = on ? 1.5f : 1.0f;
    }
    // Switching the mode off again does not clear this byte; AirShipInfo::Reset does.
    if (on) airShip->groundedWithParty = 1;
    return true;
}

bool SetAirShipLandingRequest(CMapObjectManager& manager, bool on, AIRSHIP_RIDE_CONTROL* control) {
    AirShipInfo* airShip = manager.GetAirShip();
    const ShipInfo* ship = manager.GetShip();
    // The airship cannot be called to land while the ship is ridden. A missing ship record counts
    // as not ridden.
    if (airShip == nullptr || airShip->present == 0 || (ship != nullptr && ship->aboard != 0)) return false;
    airShip->landingRequest = on ? 1 : 0;
    // Switching the request on enters the state from which SetAirShipLandingMode accepts the next
    // step.
    airShip->state = on ? kAirShipLandAboard : kAirShipLandLeaving;
    // Only the mode is put back here. The landing flag and speed factors stay until landing mode
    // is switched off or ResetAirShipLanding runs.
    if (!on && control != nullptr) control->mode = 0;
    return true;
}

bool AdvanceAirShipLanding(CMapObjectManager& manager) {
    AirShipInfo* airShip = manager.GetAirShip();
    // Descent follows landing mode alone, so the path is request, landing mode, descent. Once
    // descending, a second call returns false, and so does SetAirShipLandingMode.
    if (airShip == nullptr || airShip->state != kAirShipLandMode) return false;
    airShip->state = kAirShipLandDescent;
    return true;
}

// Works from any state and undoes what landing mode did to the control. The record's state is
// reset even when no control is passed.
void ResetAirShipLanding(CMapObjectManager& manager, AIRSHIP_RIDE_CONTROL* control) {
    AirShipInfo* airShip = manager.GetAirShip();
    if (airShip == nullptr) return;
    airShip->state = kAirShipLandNone;
    if (control == nullptr) return;
    control->flags = static_cast<uint8_t>(control->flags & ~kAirshipControlLandingMode);
    control->mode = 0;
    control->speedFactors[0] = 1.0f;
    control->speedFactors[1] = 1.0f;
}

void PreloadAirShipEffects(CMapObjectManager& manager) {
    AirShipInfo* airShip = manager.GetAirShip();
    varo::IEffectController* effects = varo::GetEffectController();
    // The loaded byte pairs each build with one release. Without an effect controller it stays 0,
    // so a call made too early can simply be repeated later.
    if (airShip == nullptr || airShip->effectsLoaded != 0 || effects == nullptr) return;
    for (uint32_t id : ride_records_detail::kAirshipEffects) effects->PreBuildById(id);
    airShip->effectsLoaded = 1;
}

void ReleaseAirShipEffects(CMapObjectManager& manager) {
    AirShipInfo* airShip = manager.GetAirShip();
    varo::IEffectController* effects = varo::GetEffectController();
    if (airShip == nullptr || airShip->effectsLoaded == 0 || effects == nullptr) return;
    for (uint32_t id : ride_records_detail::kAirshipEffects) effects->ReleaseEffectResource(id);
    airShip->effectsLoaded = 0;
}

void SetShipDestination(CMapObjectManager& manager, const varo::TVector3& position, float yaw, const float* surface,
                        uint32_t entryHash) {
    ShipInfo* ship = manager.GetShip();
    if (ship == nullptr) return;
    ship->berthPosition = position;
    ship->berthYaw = yaw;
    // A null `surface` keeps the value from the previous destination.
    if (surface != nullptr) ship->berthValue = *surface;
    ship->savedPlace[1] = entryHash;
}

void SetShipValueByte(CMapObjectManager& manager, uint8_t value) {
    if (ShipInfo* ship = manager.GetShip()) ship->pending = value;
}

void SetShipSpareByte(CMapObjectManager& manager, uint8_t value) {
    // This is the same byte that ClearRideState puts back to 1, so a value set here is lost when
    // the ship is next boarded.
    if (ShipInfo* ship = manager.GetShip()) ship->state = value;
}

void SetAirShipVector(CMapObjectManager& manager, const varo::TVector3& vector) {
    if (AirShipInfo* airShip = manager.GetAirShip()) airShip->LandingPosition() = vector;
}

void SetAirShipEndPoint(CMapObjectManager& manager, uint8_t keep, const varo::TVector3& first,
                        const varo::TVector3& second, uint32_t value, uint32_t entryHash,
                        AIRSHIP_RIDE_CONTROL* control) {
    AirShipInfo* airShip = manager.GetAirShip();
    if (airShip == nullptr) return;
    airShip->keep = keep;
    airShip->LandingPosition() = first;
    airShip->LandingVector() = second;
    // The two words are stored in the reverse of the parameter order: the entry hash first, then
    // the value.
    airShip->landing[0] = entryHash;
    airShip->landing[1] = value;
    if (control != nullptr) {
        // The control gets its own copy of the second vector, so later changes to the record do
        // not reach it.
        control->target[0] = second.x;
        control->target[1] = second.y;
        control->target[2] = second.z;
    }
}

bool SetAirShipView(CMapObjectManager& manager, uint8_t view) {
    AirShipInfo* airShip = manager.GetAirShip();
    const ShipInfo* ship = manager.GetShip();
    // Refused while the ship is ridden, but the airship itself need not be present.
    if (airShip == nullptr || (ship != nullptr && ship->aboard != 0)) return false;
    airShip->view = view;
    return true;
}

bool SetAirShipLandingValues(CMapObjectManager& manager, uint32_t first, uint32_t second) {
    AirShipInfo* airShip = manager.GetAirShip();
    // The values are taken only during landing mode, and ClearRideState zeroes them again.
    if (airShip == nullptr || airShip->present == 0 || airShip->state != kAirShipLandMode) return false;
    airShip->landingValues[0] = first;
    airShip->landingValues[1] = second;
    return true;
}

void SetAirShipMoved(CMapObjectManager& manager, bool moved) {
    if (AirShipInfo* airShip = manager.GetAirShip()) airShip->moved = moved ? 1 : 0;
}

void UpdateRideRecordPlaces(CMapObjectManager& manager, bool airshipRidden) {
    if (!manager.IsCreated()) return;
    // The ship's record is kept by the one-place step, which also places the ship ashore.
    const AirShipInfo* airShip = manager.GetAirShip();
    // While the airship is ridden its object moves by itself, so the record has to follow it. At
    // other times the record is left as the place to restore.
    if (airShip != nullptr && airShip->present != 0 && (airShip->aboard != 0 || airshipRidden)) StoreAirShipPlace(manager);
}

void UpdateShipAndAirShip(CMapObjectManager& manager, bool leaderPresent) {
    AirShipInfo* airShip = manager.IsCreated() ? manager.GetAirShip() : nullptr;
    if (airShip == nullptr) return;
    const uint8_t keep = airShip->keep;
    // `keep` reads 0 while this step runs and is restored at the end only for a present airship.
    // With `keep` 1, an absent airship ends at 0 and a present one at 1.
    airShip->keep = 0;
    if (airShip->present == 0) return;
    if (manager.FindMapObjectByHandle(airShip->objectHandle) != nullptr && airShip->state == kAirShipLandMode &&
        leaderPresent) {
        airShip->groundedWithParty = 1;
    }
    airShip->keep = keep;
}

uint8_t GetRideFlag() {
    return GetGlobalByteFlag(&ride_records_detail::kRideFlag);
}

// The value says that a vehicle is ridden but not which one; FindPlayerRide answers that from the
// records.
void SetRideFlag(uint8_t value) {
    SetGlobalByteFlag(&ride_records_detail::kRideFlag, value);
}

}  // namespace vesk
