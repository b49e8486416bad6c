// Ride records: the field's one ship and one airship, held by the map-object manager for the
// whole run. A record keeps the vehicle's field object, its placement, whether it is on the
// current map, whether the player is aboard and where it was left. Resetting a record never
// touches its placement; only ResetTransform does. No virtual destructor: the records are members
// of the manager.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace vesk {

// The kind bits of the vehicles (MapObject::kind): the builder gives each its ride controller.
inline constexpr uint32_t kMapObjectKindShip = 0x200000;
inline constexpr uint32_t kMapObjectKindAirship = 0x400000;

// The ride flag ("ship_airship_ride_flg", a global byte flag): how the player travels.
inline constexpr uint8_t kRideOnFoot = 0;
inline constexpr uint8_t kRideShip = 1;
inline constexpr uint8_t kRideAirship = 2;
uint8_t GetRideFlag();
void SetRideFlag(uint8_t value);

class CMapObjectManager;
struct MapObject;

// The vehicle objects' controller (their ride controller, which moves the model object itself):
// its warp puts the model where the record's pending placement asks (`placed`, `placedPosition`,
// `placedYaw`), with the given yaw or else the pending one; nothing for a record without one.
class IShipCtrlWarp {
public:
    virtual void Warp(MapObject& object, uint32_t handle, const float* yaw) const = 0;

protected:
    ~IShipCtrlWarp() = default;
};

class RideInfo {
public:
    static constexpr float kYawOnlyMarker = 10.0f;

    RideInfo();
    RideInfo(const RideInfo&) = default;
    RideInfo& operator=(const RideInfo&) = default;

    // Object handle (both words), present and saved place cleared, then the ride state.
    virtual void Reset();
    // Aboard and changed 0, the state byte 1, the three vectors 0.
    virtual void ClearRideState();
    // Position and rotation 0, scale 1; nothing else.
    void ResetTransform();
    // The yaw of the placement (the second rotation word).
    float GetYaw() const { return rotation.y; }

    uint32_t objectHandle = 0;
    uint32_t objectWord = 0;
    varo::TVector3 position;
    varo::TVector4 rotation;  // (0, yaw, 0, marker)
    varo::TVector3 scale;
    uint8_t present = 0;
    uint8_t aboard = 0;
    uint8_t changed = 0;
    uint8_t state = 1;
    varo::TVector3 vectorA;
    varo::TVector3 vectorB;
    varo::TVector3 vectorC;
    uint32_t savedPlace[2] = {};  // map word, name hash of the entry point "e%02u"
    // The offset the cameras add to the rider's place while the player is aboard (zero: none);
    // a setting of the vehicle, which no reset touches.
    varo::TVector3 cameraOffset;

protected:
    void ClearPlacementWords();
    ~RideInfo() = default;
};

class ShipInfo final : public RideInfo {
public:
    ShipInfo();
    void Reset() override;
    void ClearRideState() override;

    // The ray along which the party looks for the shore when it leaves (vectors A and B).
    varo::TVector3& LandingRayOrigin() { return vectorA; }
    varo::TVector3& LandingRayDirection() { return vectorB; }
    varo::TVector3 berthPosition;  // the disembark point
    float berthYaw = 0.0f;
    float berthValue = 0.0f;  // the surface float the disembark point's ground gave
    uint8_t landingKnown = 0;  // a place to leave the ship is known
    uint8_t jumpRelease = 0;  // the ship's second form ("ob03011")
    uint8_t pending = 0;  // set by the field's ship operations, read and cleared by free movement
};

class AirShipInfo final : public RideInfo {
public:
    AirShipInfo();
    void Reset() override;
    void ClearRideState() override;
    // The landing position and the second landing vector.
    varo::TVector3& LandingPosition() { return vectorA; }
    varo::TVector3& LandingVector() { return vectorB; }

    // The view the airship is flown in (only written while the ship is not boarded).
    uint8_t view = 0;
    // Two values of the landing mode (only written while released and in landing mode).
    uint32_t landingValues[2] = {};
    uint32_t landing[2] = {};  // name hash of the landing entry point "e%02u", a landing word
    uint8_t landed = 0;  // the last landing has set the airship down
    // Kept across the frame check while the airship is released; cleared by it otherwise.
    uint8_t keep = 0;
    // The airship stands in landing mode with the party on the field.
    uint8_t groundedWithParty = 0;
    // The last boarding (1) or leaving (0) request (SetAirShipLandingRequest).
    uint8_t landingRequest = 0;
    // The airship's object was moved since its place was last stored.
    uint8_t moved = 0;
    // The airship's four flight effects are preloaded (kept across resets: the effects are
    // resources of the run, not of the map).
    uint8_t effectsLoaded = 0;
};

// The airship's landing state (the record's `state`): a boarding request (1), landing mode (2),
// the descent (3), a leaving request (4); 0 after ResetAirShipLanding.
inline constexpr uint8_t kAirShipLandNone = 0;
inline constexpr uint8_t kAirShipLandAboard = 1;
inline constexpr uint8_t kAirShipLandMode = 2;
inline constexpr uint8_t kAirShipLandDescent = 3;
inline constexpr uint8_t kAirShipLandLeaving = 4;

struct AIRSHIP_RIDE_CONTROL;

// The ride record the player is aboard (the ship, else the airship), or null.
const RideInfo* FindPlayerRide(CMapObjectManager& manager);

// Name hash of the entry point "e%02u" (two-digit entry number).
uint32_t RideEntryPointHash(uint32_t entry);

// ---- The ship's and the airship's life on a map (the map-object manager's records) ----

// Makes the ship's object ("ship", model "ob03011" in its second form, else "ob03010") at the
// record's placement when the record holds no live one; false when no object could be made.
bool CreateShip(CMapObjectManager& manager);
// The ship's object released and its handle cleared; nothing when the record holds none.
void DeleteShipObject(CMapObjectManager& manager);
// Switches the ship's presence; nothing unless the game flag "ship_release" is set. Off releases
// the ship's object; then the preload list swaps the ship's models by its form; on, the ship's
// object is made when it has none and shown (bit 0 of its flags to apply cleared).
void SetShipReleased(CMapObjectManager& manager, bool present);
// The ship's placement: the record takes the position and (0, yaw, 0) with the given yaw, or
// without one the live object's yaw, else its own. A live object gets the placement as its
// pending request and its controller warps its model there at once; the object's own position
// follows when its update takes the request.
void SetShipPosition(CMapObjectManager& manager, const varo::TVector3& position, const float* yaw);
// Makes the airship's object ("AirShip", model "ob03000") at the record's position when the
// record has none; false when no object could be made.
bool CreateAirShip(CMapObjectManager& manager);
// Boarding and leaving: only while present. Boarding clears the ride state first; the game flag
// "ship_airship_ride_flg" follows the aboard byte. False when the vehicle is not present.
bool SetRideAboard(RideInfo& ride, bool aboard);
// Switches the airship's presence; nothing unless the game flag "airship_release" is set. Off
// releases the airship's object, on makes it when it has none.
void SetAirShipReleased(CMapObjectManager& manager, bool present);
// The airship's object released and its handle cleared (the field menu does this before it
// rebuilds the party); nothing when the record holds none.
void DeleteAirShipObject(CMapObjectManager& manager);
// The ship's object shown or hidden (its visible bit); only while the ship is released and its
// object live.
void SetShipVisible(CMapObjectManager& manager, bool on);
// The boarded byte; false while the ship is not released. Boarding a ship not yet boarded clears
// its ride state first.
bool SetShipBoarded(CMapObjectManager& manager, bool on);
// The airship's placement: the record takes the position and (0, yaw, 0), the yaw given or else
// the live object's, else the record's own; a live object is asked to move there (its pending
// placement).
void SetAirShipPlace(CMapObjectManager& manager, const varo::TVector3& position, const float* yaw);
// The live airship object's position, rotation and scale copied into the record, the moved byte
// cleared; nothing without an object.
void StoreAirShipPlace(CMapObjectManager& manager);
// Landing mode on (state 2) or off (state 1): only from state 1 or 2 of a released airship, else
// false and nothing changes. The ride control `control` (the world's, which stands for the
// airship's controller whether or not its object is built; null: none) takes the landing-mode
// flag, mode 2 or 0 and the speed factors 0.6/1.5 or 1/1; on also marks the airship grounded
// with the party.
bool SetAirShipLandingMode(CMapObjectManager& manager, bool on, AIRSHIP_RIDE_CONTROL* control);
// A boarding (state 1) or leaving (state 4) request of a released airship while the ship is not
// boarded, else false; leaving sets the control's mode to 0.
bool SetAirShipLandingRequest(CMapObjectManager& manager, bool on, AIRSHIP_RIDE_CONTROL* control);
// Landing mode to the descent (state 2 to 3); false from any other state.
bool AdvanceAirShipLanding(CMapObjectManager& manager);
// Landing state 0; the control loses the landing-mode flag, its mode and its speed factors.
void ResetAirShipLanding(CMapObjectManager& manager, AIRSHIP_RIDE_CONTROL* control);
// The airship's four flight effects preloaded once, and released once.
void PreloadAirShipEffects(CMapObjectManager& manager);
void ReleaseAirShipEffects(CMapObjectManager& manager);

// ---- The records' small setters: each writes its fields and nothing else ----

// The ship's destination: the disembark point, its yaw, the surface value (`surface`, when
// given) and the name hash of its entry point (0: none).
void SetShipDestination(CMapObjectManager& manager, const varo::TVector3& position, float yaw, const float* surface,
                        uint32_t entryHash);
// The ship's value byte (`pending`) and its spare byte (`state`, 1 after the ride state is
// cleared).
void SetShipValueByte(CMapObjectManager& manager, uint8_t value);
void SetShipSpareByte(CMapObjectManager& manager, uint8_t value);
// The airship's first vector (its landing position).
void SetAirShipVector(CMapObjectManager& manager, const varo::TVector3& vector);
// The airship's end point: the keep byte, both vectors, the landing word and the entry point's
// name hash; the second vector (the ground it sets down on) is also the ride control's target.
void SetAirShipEndPoint(CMapObjectManager& manager, uint8_t keep, const varo::TVector3& first,
                        const varo::TVector3& second, uint32_t value, uint32_t entryHash,
                        AIRSHIP_RIDE_CONTROL* control);
// The airship's view byte; false (nothing written) while the ship is boarded.
bool SetAirShipView(CMapObjectManager& manager, uint8_t view);
// The airship's two landing values; false (nothing written) unless it is released and in
// landing mode.
bool SetAirShipLandingValues(CMapObjectManager& manager, uint32_t first, uint32_t second);
// The airship's moved byte (its object moved since its place was last stored).
void SetAirShipMoved(CMapObjectManager& manager, bool moved);

// The per-frame step of the records: the airship, while the party is aboard (its record's byte,
// or `airshipRidden`: the airship scene flies on the world's riding byte), keeps its record on the
// place its object has flown to, so leaving it (or saving) finds it where it is.
void UpdateRideRecordPlaces(CMapObjectManager& manager, bool airshipRidden);
// The one-place step's vehicle check on frames in which time passes: a released airship whose
// object stands in landing mode while the party leader is on the field is marked grounded with
// the party. The airship's keep byte survives the check only while the airship is released.
void UpdateShipAndAirShip(CMapObjectManager& manager, bool leaderPresent);

}  // namespace vesk
