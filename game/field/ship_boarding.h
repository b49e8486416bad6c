// Ship and airship boarding: the ride flag "ship_airship_ride_flg" (0 on foot, 1 ship, 2 airship),
// the party's side of boarding and leaving, and the casts that set the party down: beside the
// ship (forward, back and down from its landing ray) and, for the airship, on the ground one unit
// ahead of the member (sphere casts down, a ray ahead to keep clear of walls). A cast that hits
// nothing keeps the point as it stood. The ride records and the party's field objects are the
// map-object manager's; without a present vehicle boarding answers false. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "game/world/party/ride_records.h"

namespace vesk {

class CScnGameWorld;

// One cast's answer.
struct BOARDING_HIT {
    float distance = 0.0f;
    float point[3] = {};
    float value = 0.0f;  // the hit surface's float
    uint32_t exitNumber = 0;  // the hit surface's exit number
};

// The casts the boarding makes: a ray (radius 0 or less) or a sphere sweep. True on a hit.
class IBoardingCasts {
public:
    virtual ~IBoardingCasts() = default;
    virtual bool Cast(const float (&origin)[3], const float (&direction)[3], float length, float radius,
                      BOARDING_HIT* hit) = 0;
};
// The casts through the physics scene query (the field's ground and wall groups).
IBoardingCasts& GetPhysicsBoardingCasts();
// The casts the boarding operations use: the physics ones unless others are installed (null
// puts the physics ones back). Answers the ones installed before.
IBoardingCasts* SetBoardingCasts(IBoardingCasts* casts);

struct DISEMBARK_POINT {
    float position[3] = {};
    float yaw = 0.0f;  // faces from the ship to the point
    float value = 0.0f;
    uint32_t exitId = 0;  // name hash of "e%02u" with the exit number
};

// The place the ship's party steps off: the ship's own place, refined along the landing ray when
// the landing is known and the party keeps no position.
DISEMBARK_POINT ComputeShipDisembarkPoint(const float (&shipPosition)[3], float shipYaw, bool landingKnown,
                                          bool holdPosition, const float (&rayOrigin)[3],
                                          const float (&rayDirection)[3], float radius, IBoardingCasts& casts);
// The airship's place: on the ground one unit ahead of `start` along `yaw`, moved back when a
// wall stands closer than a unit; `start` unchanged when the first cast finds no ground.
void ComputeAirshipPlacement(const float (&start)[3], float yaw, float radius, float halfHeight,
                             IBoardingCasts& casts, float (&out)[3]);

// (The ride flag and its values are the world's ride records': ride_records.h.)

// The ship: false (nothing changes) while no ship is present. Both ways the ship's place is the
// deck point of the world's scene bytes. Boarding takes the collision from the party's objects
// and makes the ship's place the disembark point. Leaving saves the ship's place as the field
// position, closes the ship's hint, refills the slots and sets the disembark point along the
// ship's landing ray (unless the positions are held); the party's objects become visible
// without collision and, unless held, are placed at the ship facing the disembark point. The
// disembark point goes to the ship's record and the scene bytes.
bool SetShipAboard(CScnGameWorld& world, bool aboard, bool holdPosition);
// Boarding hides the party's objects, gives the ship its collision and visibility, refills the
// slots and notes the boarding (NoteShipBoarded); leaving puts the controlled member at the
// disembark point (unless held) and gives every member its collision back, its fade stopped and
// a display request {1, 1, 0}. Then the minimap scale (the ship's while aboard) and the map's
// condition refresh.
bool SetShipRideDisplay(CScnGameWorld& world, bool aboard, bool holdPosition);
bool BoardShip(CScnGameWorld& world, bool aboard);
// The airship: false while none is present or the ship is ridden. Its record takes aboard and
// the state (1 aboard, 4 leaving), the ride flag 2 or 0. Boarding sets the airship's object down
// on the ground one unit ahead of the controlled member (the pending jump's place without one),
// facing the camera's way (the member's without a camera), shown with a display request of
// zeros; leaving takes its move request and collision.
bool SetAirshipAboard(CScnGameWorld& world, bool aboard);
// Boarding hides the party's objects; both ways the slots are refilled; leaving places them at
// the landing point with the airship's yaw, without collision. True.
bool SetAirshipPartyDisplay(CScnGameWorld& world, bool aboard);
// Boarding asks for the achievements of category 5 still locked; leaving shows the party (fades
// stopped, display requests {1, 1, 0}) and hides the airship with its collision on. Then the
// map's condition refresh. True.
bool SetAirshipRideDisplay(CScnGameWorld& world, bool aboard, bool holdPosition);
// The three above for leaving, stopping at the first that fails.
bool LeaveAirship(CScnGameWorld& world);
// The airship request byte: set or cleared, but left alone while the ship is ridden.
void SetAirshipRequest(CScnGameWorld& world, uint8_t value);
void ClearAirshipRequest(CScnGameWorld& world);

// A map jump takes the party off a present ship (as BoardShip(false), positions held); without
// a ship, when asked, the ship's record is put at the saved field position. Then the map's placed
// objects and both vehicles' objects are released (the ride records reset, their places kept).
// True when the ship was left.
bool LeaveShipOnMapJump(CScnGameWorld& world, bool placePlayer);
// The live ship object's ride controller reset, its move request and collision cleared; false
// without one.
bool ResetShipObject(CScnGameWorld& world);
// The ship's record put at the place, and the ship's place saved as the field position. Without
// a yaw the ship keeps its own (its live object's, else its record's).
void PlacePlayerAndSaveShipPosition(CScnGameWorld& world, const varo::TVector3& position, const float* yaw);
// The ship's pending byte (free movement reads and clears it).
void SetShipPending(CScnGameWorld& world, uint8_t value);
// A present airship being ridden is left first; then its presence follows `present` (only with
// "airship_release" set). False before the object table exists.
bool ReleaseAirship(CScnGameWorld& world, bool present);
// The airship's flight: aboard (1) and slow flight (2) switch while it is ridden, with the
// landing mode and the slow speed factors; slow flight starts the landing (3); the landing
// words are taken only in slow flight. False when the airship is not in a state that allows it.
bool SetAirshipSlowFlight(CScnGameWorld& world, bool slow);
bool StartAirshipLanding(CScnGameWorld& world);
bool SetAirshipLandingPoint(CScnGameWorld& world, uint32_t entryHash, uint32_t word);
void SetAirshipLanded(CScnGameWorld& world);
bool IsAirshipLanded(CScnGameWorld& world);
// The frame's ride record step (nothing for a zero frame time): the airship's record follows its
// object while the party is aboard, and while a present airship has not landed the chase camera
// is told at once what it follows.
void UpdateRideRecords(CScnGameWorld& world, float frameTime);
// The landing probe's answer taken by the world: the landable byte and the probe point always;
// for a spot that can be landed on also the landing point and the landing words (the ground's
// entry point "e%02u" and its area id, taken only in slow flight). True when the words were taken.
bool TakeAirshipLandingProbe(CScnGameWorld& world);

// The airship ride's steps as the airship scene plays them: the start sets the ride flag (2
// boarding, 0 landing); the end has the party aboard (boarding) or back on the ground; the finish
// leaves the world riding the airship (boarding) or on foot. Each answers true.
bool StartAirshipRide(CScnGameWorld& world, bool boarding);
bool EndAirshipRide(CScnGameWorld& world, bool boarding);
bool FinishAirshipRide(CScnGameWorld& world, bool boarding, bool final);
// The ship switch: the world's aboard byte set as the switch starts (the ship's ride display
// too while a ship is present) and again once the party has jumped.
bool SetShipRiding(CScnGameWorld& world, bool boarding);
void FinishShipSwitch(CScnGameWorld& world, bool boarding);

// What boarding the ship shows besides the party: the achievements of category 4 still locked,
// the realtime hint "rt_tutorial_ship" (priority 10) and trigger kind 111.
void NoteShipBoarded(CScnGameWorld& world);
// The achievements of a category that are still locked, requested.
void RequestCategoryAchievements(uint16_t category);

}  // namespace vesk
