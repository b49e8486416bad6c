// Ship and airship boarding (see ship_boarding.h).
#include "game/field/ship_boarding.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/camera/camera.h"
#include "engine/camera/camera_list.h"
#include "engine/foundation/hash.h"
#include "engine/physics/ray_query.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/game_data_container.h"
#include "game/data/items/trophy_config.h"
#include "game/chara/mapobject/map_object_fade.h"
#include "game/chara/movement/ride_chara_ctrl.h"
#include "game/world/party/field_party.h"
#include "game/data/game_system_global_param.h"
#include "game/world/game_world.h"
#include "game/field/map_data.h"
#include "game/world/objects/map_object.h"
#include "game/world/party/ride_records.h"
#include "game/world/trigger_scripts.h"
#include "game/field/world_camera.h"
#include "game/field/hud/world_hud.h"
#include "game/world/objects/world_objects.h"
#include "game/world/objects/map_object_manager.h"
#include "game/menu/hud/field_menus.h"
#include "game/world/scene_state_trg.h"
#include "game/save/achievement_manager.h"
#include "game/save/play_data.h"
#include "game/sound/game_sound_manager.h"

namespace vesk {
using varo::operator""_h;

namespace ship_boarding_detail {
// Moves the party on and off the ship and the airship, and steers the airship's landing. A ship
// switch has two halves: SetShipAboard changes the ride record and stores the berth, then
// SetShipRideDisplay shows or hides the members and puts the controlled one at that berth, so the
// order matters. The airship has the same split in three steps, which LeaveAirship runs in a row.
// The ride records, the ride flag and the world's scene state are shared by all of this and have
// to agree. Ground and wall lookups go through a replaceable cast interface, which keeps the two
// placement computations independent of the physics.
constexpr uint32_t kShipHint = "rt_tutorial_ship"_h;
constexpr int32_t kShipHintPriority = 10;
constexpr uint16_t kShipAchievements = 4;
constexpr uint16_t kAirshipAchievements = 5;
constexpr uint32_t kGroundGroups = 0x0101;
constexpr float kDown[3] = {0.0f, -1.0f, 0.0f};
constexpr uint8_t kAirshipStateSlowFlight = kAirShipLandMode;
constexpr uint32_t kFastShipTechnology = "enable_ktech2102_01"_h;

// Null both before the map-object manager is created and when it has no airship, so callers need a
// single test.
AirShipInfo* FindAirshipRecord(CScnGameWorld& world) {
    CMapObjectManager& objects = world.GetMapObjects();
    return objects.IsCreated() ? objects.GetAirShip() : nullptr;
}

class PhysicsCasts final : public IBoardingCasts {
public:
    // The hit is written only when true is returned; callers must not read it after a miss.
    bool Cast(const float (&origin)[3], const float (&direction)[3], float length, float radius,
              BOARDING_HIT* hit) override {
        const uint32_t words[4] = {kGroundGroups, 0, 0, 0};
        varo::RAY_QUERY_INFO query;
        // The origin has a fourth component of 1 as a point, the direction 0 as a pure direction.
        varo::InitRaycastQuery(query, varo::TVector4(origin[0], origin[1], origin[2], 1.0f),
                               varo::TVector4(direction[0], direction[1], direction[2], 0.0f), length, words,
                               varo::kRayOutDistance | varo::kRayOutPosition | varo::kRayOutShapeWords,
                               radius > 0.0f ? radius : 0.0f);
        // A radius of zero or less is cast as a plain ray, so a caller can ask for a thin line by
        // passing 0.
        if (radius <= 0.0f) query.sweep = 0;
        varo::RAY_HIT_RESULT result;
        varo::RAY_HIT_SHAPE_INFO shape;
        varo::InitHitResult(result);
        // Attached before the query, since the shape words asked for in the flags are read from it
        // afterwards.
        result.shapeInfo = &shape;
        if (varo::RaycastQuery(query, &result, 1) == 0) return false;
        hit->distance = result.distance;
        hit->point[0] = result.position.x;
        hit->point[1] = result.position.y;
        hit->point[2] = result.position.z;
        hit->value = shape.attributeValues[0];
        hit->exitNumber = shape.attributeWords[0];
        return true;
    }
};

// Exit 7 gives the hash of "e07", exit 0 that of "e00" and exit 123 that of "e123". Even the
// largest 32-bit number needs 12 bytes with its terminator, so the buffer holds them all.
uint32_t ExitId(uint32_t exitNumber) {
    char name[16];
    std::snprintf(name, sizeof name, "e%02u", exitNumber);
    return varo::CalcNameHash(name);
}

bool IsShipRidden() {
    return GetRideFlag() == kRideShip;
}

// Null selects the physics casts. The pointer is borrowed: whoever sets it must keep the object
// alive while it is set.
IBoardingCasts* g_boardingCasts = nullptr;

IBoardingCasts& GetBoardingCasts();

void SetShipObjectCollision(MapObject& object, bool on) {
    object.flags1 = static_cast<uint8_t>(on ? object.flags1 | kMapObjectCollision : object.flags1 & ~kMapObjectCollision);
}

void SetShipObjectVisible(MapObject& object, bool on) {
    object.flags0 = static_cast<uint8_t>(on ? object.flags0 | kMapObjectVisible : object.flags0 & ~kMapObjectVisible);
}

// The ship's own place, facing its way, as the point to leave it by (float 0, exit 0).
DISEMBARK_POINT DisembarkAtShip(const ShipInfo& ship) {
    DISEMBARK_POINT point;
    point.position[0] = ship.position.x;
    point.position[1] = ship.position.y;
    point.position[2] = ship.position.z;
    point.yaw = ship.GetYaw();
    point.exitId = ExitId(0);
    return point;
}

// The disembark point kept by the ship's record (its saved place names the exit) and by the
// world's scene bytes, where the ship switch walks the party to.
void SetShipBerth(CScnGameWorld& world, const DISEMBARK_POINT& point) {
    SetShipDestination(world.GetMapObjects(), varo::TVector3(point.position[0], point.position[1], point.position[2]),
                       point.yaw, &point.value, point.exitId);
    WORLD_SCENE_STATE& bytes = world.GetSceneState();
    std::memcpy(bytes.disembarkPoint, point.position, sizeof point.position);
    bytes.disembarkYaw = point.yaw;
}

// The member's own position is not changed here; the place is left in the placement fields and
// marked as waiting by `placed`.
void PlaceShipMember(MapObject& member, const float (&place)[3], float yaw) {
    member.placedPosition = varo::TVector3(place[0], place[1], place[2]);
    member.placedYaw = yaw;
    member.placed = 1;
}
}  // namespace ship_boarding_detail

using namespace ship_boarding_detail;

IBoardingCasts& GetPhysicsBoardingCasts() {
    static PhysicsCasts casts;
    return casts;
}

// Returns the former pointer so that the caller can put it back. Passing null goes back to the
// physics casts.
IBoardingCasts* SetBoardingCasts(IBoardingCasts* casts) {
    IBoardingCasts* previous = g_boardingCasts;
    g_boardingCasts = casts;
    return previous;
}

IBoardingCasts& ship_boarding_detail::GetBoardingCasts() {
    return g_boardingCasts != nullptr ? *g_boardingCasts : GetPhysicsBoardingCasts();
}

// Looks for a standing place on the shore ahead of the ship. Take a landing ray from (0, 1, 5)
// along +z. The forward cast starts at (0, 2.5, 4); if it touches at z 4.6 and nothing lies
// behind, the point moves back 1.5 to z 3.1. With an obstacle 1.0 behind, it moves back 0.5 to z
// 4.1, the middle of the gap. The downward cast then lowers it to the ground.
DISEMBARK_POINT ComputeShipDisembarkPoint(const float (&shipPosition)[3], float shipYaw, bool landingKnown,
                                          bool holdPosition, const float (&rayOrigin)[3],
                                          const float (&rayDirection)[3], float radius, IBoardingCasts& casts) {
    DISEMBARK_POINT out;
    std::memcpy(out.position, shipPosition, sizeof out.position);
    out.yaw = shipYaw;
    out.exitId = ExitId(0);
    // With no known landing, or with the party held in place, the answer is the ship's own place
    // and yaw with exit 0, and no cast is made.
    if (!landingKnown || holdPosition) return out;
    const float* d = rayDirection;
    // The first guess lies just short of the landing ray's origin.
    float point[3] = {rayOrigin[0] - 0.1f * d[0], rayOrigin[1] - 0.1f * d[1], rayOrigin[2] - 0.1f * d[2]};
    // Starts one direction length behind the ray's origin and 1.5 higher, so the cast covers the
    // stretch leading up to the origin from above its level.
    const float from[3] = {rayOrigin[0] - d[0], rayOrigin[1] - d[1] + 1.5f, rayOrigin[2] - d[2]};
    BOARDING_HIT forward;
    if (casts.Cast(from, rayDirection, 1.0f, radius, &forward)) {
        const float back[3] = {-d[0], -d[1], -d[2]};
        BOARDING_HIT behind;
        // Half the free gap keeps the point clear of both surfaces; with nothing found behind, the
        // full 1.5 is used.
        const float step = casts.Cast(forward.point, back, 1.5f, radius, &behind) ? behind.distance * 0.5f : 1.5f;
        for (int i = 0; i < 3; ++i) point[i] = forward.point[i] - d[i] * step;
    }
    BOARDING_HIT ground;
    // When no ground lies within 10 units the point keeps its height and the exit stays 0.
    if (casts.Cast(point, kDown, 10.0f, radius, &ground)) {
        point[1] -= ground.distance;
        out.value = ground.value;
        out.exitId = ExitId(ground.exitNumber);
    }
    std::memcpy(out.position, point, sizeof point);
    // The party faces from the ship towards the landing point. x goes first because a yaw of 0
    // looks along +z: a point straight along +x gives a quarter turn.
    out.yaw = std::atan2(point[0] - shipPosition[0], point[2] - shipPosition[2]);
    return out;
}

// Finds a place up to one unit ahead of the start, on the ground and clear of a wall. With radius
// 0.5 and a wall 0.7 ahead, c is 1 - 0.7 + 0.5 = 0.8, so the place ends 0.2 ahead of the start,
// which is one radius short of the wall.
void ComputeAirshipPlacement(const float (&start)[3], float yaw, float radius, float halfHeight,
                             IBoardingCasts& casts, float (&out)[3]) {
    // Both arrays are passed by reference, so sizeof covers all three floats. This copy is the
    // answer when no ground is found.
    std::memcpy(out, start, sizeof out);
    const float f[3] = {std::sin(yaw), 0.0f, std::cos(yaw)};
    float a[3] = {start[0] + f[0], start[1], start[2] + f[2]};
    BOARDING_HIT hit;
    const float above[3] = {a[0], a[1] + 1000.0f, a[2]};
    // Dropped from 1000 above the start's height, so ground higher than the start is found as well
    // as ground level with it.
    if (!casts.Cast(above, kDown, 1000.0f, radius, &hit)) return;
    const float y0 = hit.point[1];
    out[0] = a[0];
    // Already a complete answer: the function returns with it when no wall stands ahead.
    out[1] = y0;
    out[2] = a[2];
    const float eye[3] = {start[0], y0 + halfHeight, start[2]};
    BOARDING_HIT wall;
    // A thin ray, so the distance is measured to the wall itself and the radius is added once, by
    // the next line.
    if (!casts.Cast(eye, f, 1.0f, 0.0f, &wall)) return;
    const float c = std::fmax(0.0f, 1.0f - wall.distance + radius);
    // Steps over index 1: only x and z move back, and the height is measured again below.
    for (int i = 0; i < 3; i += 2) a[i] -= f[i] * c;
    // This second drop starts at twice the half height above the first ground, not from far above,
    // so a roof over the new place higher than that is not taken for the ground.
    const float high[3] = {a[0], y0 + 2.0f * halfHeight, a[2]};
    BOARDING_HIT ground;
    out[0] = a[0];
    out[2] = a[2];
    out[1] = casts.Cast(high, kDown, 1000.0f, radius, &ground) ? ground.point[1] : y0 + halfHeight;
}

// Requests all trophies of the category, not just the first match. Without a loaded trophy table
// nothing is requested.
void RequestCategoryAchievements(uint16_t category) {
    GameDataRoot* root = GetGameDataRoot();
    const auto* trophies = root != nullptr ? root->GetTable<GDSTrophyConfig>(GameDataSlot::TrophyConfig) : nullptr;
    if (trophies == nullptr || !trophies->IsLoaded()) return;
    CAchievementManager& achievements = GetAchievementManager();
    for (uint32_t i = 0; i < trophies->m_infos.GetCount(); ++i) {
        const TrophyGameConfigInfo* trophy = trophies->m_infos.At(static_cast<int32_t>(i));
        if (trophy == nullptr || trophy->kind != category) continue;
        if (achievements.GetAchievementState(trophy->trophyId) != 2) achievements.RequestAchievementUnlock(trophy->trophyId);
    }
}

void NoteShipBoarded(CScnGameWorld& world) {
    RequestCategoryAchievements(kShipAchievements);
    // SetShipAboard closes this same hint when the party leaves the ship while it is still shown.
    world.GetTutorialQueue().Push(kShipHint, kTutorialRealtimeHint, kShipHintPriority);
    QueueTriggerCommand(world, kTriggerKindShipBoarded, 0, 0);
}

// The first half of a ship switch. False means there is no ship record or the record refused the
// change, and in both cases the party, the berth and the saved place are untouched.
bool SetShipAboard(CScnGameWorld& world, bool aboard, bool holdPosition) {
    // The ship's record starts its ride, stores aboard and sets the ride flag (0 or 1).
    CMapObjectManager& objects = world.GetMapObjects();
    ShipInfo* ship = objects.IsCreated() ? objects.GetShip() : nullptr;
    if (ship == nullptr || !SetShipBoarded(objects, aboard)) return false;
    GetGameSoundManagerInstance().SetRefresh();
    WORLD_SCENE_STATE& bytes = world.GetSceneState();
    const float shipPlace[3] = {ship->position.x, ship->position.y, ship->position.z};
    // The party jumps on and off at the ship's own place.
    std::memcpy(bytes.shipDeckPoint, shipPlace, sizeof shipPlace);
    if (aboard) {
        for (uint32_t i = 0; i < CScnGameWorld::kPartySlotCount; ++i) {
            // The members' collision stays off for the whole ride; SetShipRideDisplay turns it on
            // again when they leave.
            if (MapObject* member = objects.FindMapObjectByHandle(world.GetPartyHandle(i))) SetShipObjectCollision(*member, false);
        }
        // While aboard, the berth is the ship's own place, so a valid one is on record before a
        // landing has been worked out.
        SetShipBerth(world, DisembarkAtShip(*ship));
        // The ride starts from a standstill where the ship lies.
        if (const MapObject* vessel = objects.FindMapObjectByHandle(ship->objectHandle)) {
            if (CRideCharaCtrlBase* ride = FindMapObjectRideCtrl(*vessel)) {
                ride->ResetRide();
                ride->ResetMotion();
                ride->SetSpeedFactor(GetGlobalBitFlag(&kFastShipTechnology)
                                         ? GetGameSystemGlobalParam().shipSpeedScaleFast
                                         : 1.0f);
            }
        }
        return true;
    }
    if (GameDataTableSet* data = GetGameDataContainer()) {
        // Four floats: x, y, z and yaw. LeaveShipOnMapJump reads them back in this order, so the
        // two places must change together.
        float* saved = data->playData.m_Permanent.m_pos;
        std::memcpy(saved, shipPlace, sizeof shipPlace);
        saved[3] = ship->GetYaw();
    }
    // Compared first, so that a hint on another subject stays on screen.
    if (GetShownRealtimeHint(world) == kShipHint) CloseShownRealtimeHint(world);
    ResetShipObject(world);
    SelectFieldPartyMembers(world);
    // Looked up after the party selection, which can change who is there to be found. Without a
    // valid size a radius of 0.5 is used for the casts.
    const MapObject* leader = FindControlledMember(world);
    const float radius = leader != nullptr && leader->charaSize.valid != 0 ? leader->charaSize.radius : 0.5f;
    const float origin[3] = {ship->LandingRayOrigin().x, ship->LandingRayOrigin().y, ship->LandingRayOrigin().z};
    const float direction[3] = {ship->LandingRayDirection().x, ship->LandingRayDirection().y,
                                ship->LandingRayDirection().z};
    const DISEMBARK_POINT point = ComputeShipDisembarkPoint(shipPlace, ship->GetYaw(), ship->landingKnown != 0,
                                                            holdPosition, origin, direction, radius,
                                                            GetBoardingCasts());
    // Replaces the berth set on boarding. SetShipRideDisplay reads it from the record, so it must
    // be stored before that call.
    SetShipBerth(world, point);
    for (uint32_t i = 0; i < CScnGameWorld::kPartySlotCount; ++i) {
        MapObject* member = objects.FindMapObjectByHandle(world.GetPartyHandle(i));
        if (member == nullptr) continue;
        SetShipObjectVisible(*member, true);
        // The members begin leaving at the ship's place, facing the landing point, and have no
        // collision until the display half has run.
        SetShipObjectCollision(*member, false);
        // With the position held the members are left where they stand, and just their visibility
        // and collision change.
        if (!holdPosition) PlaceShipMember(*member, shipPlace, point.yaw);
    }
    return true;
}

// The second half of a ship switch. Boarding hides the members and gives the vessel collision;
// leaving gives the members collision and full display again. It reads the berth that
// SetShipAboard stored.
bool SetShipRideDisplay(CScnGameWorld& world, bool aboard, bool holdPosition) {
    if (!IsShipPresent()) return false;
    CMapObjectManager& objects = world.GetMapObjects();
    ShipInfo* ship = objects.IsCreated() ? objects.GetShip() : nullptr;
    if (ship == nullptr) return false;
    if (aboard) {
        for (uint32_t i = 0; i < CScnGameWorld::kPartySlotCount; ++i) {
            if (MapObject* member = objects.FindMapObjectByHandle(world.GetPartyHandle(i))) SetShipObjectVisible(*member, false);
        }
        if (MapObject* vessel = objects.FindMapObjectByHandle(ship->objectHandle)) SetShipObjectCollision(*vessel, true);
        SetShipVisible(objects, true);
        SelectFieldPartyMembers(world);
        NoteShipBoarded(world);
    } else {
        const uint32_t controlled = GetControlledPartyHandle(world);
        const float berth[3] = {ship->berthPosition.x, ship->berthPosition.y, ship->berthPosition.z};
        for (uint32_t i = 0; i < CScnGameWorld::kPartySlotCount; ++i) {
            const uint32_t handle = world.GetPartyHandle(i);
            MapObject* member = objects.FindMapObjectByHandle(handle);
            if (member == nullptr) continue;
            // Only the controlled member is set on the berth; the others keep the place
            // SetShipAboard gave them.
            if (handle == controlled && !holdPosition) {
                PlaceShipMember(*member, berth, ship->berthYaw);
                // A move left over from before would otherwise be added to the new place.
                member->moveRequest = 0;
                member->moveDelta = varo::TVector3();
            }
            SetShipObjectCollision(*member, true);
            // A fade still running would go on changing the member's display against the request
            // made below, so it is ended first.
            StopMapObjectFade(*member);
            member->fade.time = 0.0f;
            member->displayRequest[0] = 1.0f;
            member->displayRequest[1] = 1.0f;
            member->displayRequest[2] = 0.0f;
            member->displayRequestSet = 1;
        }
    }
    SetFieldMinimapScale(aboard ? GetGameSystemGlobalParam().shipMiniMapScale : 1.0f);
    // Done after the flags and placements, so the conditions are judged on the finished switch.
    RefreshMapObjectConditions(world);
    return true;
}

// Switches at once, without a walk: both halves hold the position, so on leaving the berth is the
// ship's own place and no member is moved. If the first half fails the second is not run, but the
// world's request byte has been written by then.
bool BoardShip(CScnGameWorld& world, bool aboard) {
    world.SetShipRequest(aboard ? 1 : 0);
    return SetShipAboard(world, aboard, true) && SetShipRideDisplay(world, aboard, true);
}

// The first of the airship's three steps. It refuses while the ship is ridden, so the party is not
// on both vehicles at once.
bool SetAirshipAboard(CScnGameWorld& world, bool aboard) {
    CMapObjectManager& objects = world.GetMapObjects();
    AirShipInfo* airship = objects.IsCreated() ? objects.GetAirShip() : nullptr;
    if (IsShipRidden() || airship == nullptr || !IsAirshipPresent()) return false;
    // Asked before anything is written here: if the record refuses, the ride flag and the riding
    // byte keep their values.
    if (!SetAirShipLandingRequest(objects, aboard, &world.GetSceneState().airshipRide)) return false;
    airship->aboard = aboard ? 1 : 0;
    GetGameSoundManagerInstance().SetRefresh();
    SetRideFlag(aboard ? kRideAirship : kRideOnFoot);
    world.SetAirshipRiding(aboard);
    MapObject* vessel = objects.FindMapObjectByHandle(airship->objectHandle);
    // Without an object the switch still counts as done, as the record and the flags have been
    // changed; only the placement is left out.
    if (vessel == nullptr) return true;
    if (!aboard) {
        vessel->moveRequest = 0;
        // The collision comes back in SetAirshipRideDisplay, which hides the vessel in the same
        // step.
        SetShipObjectCollision(*vessel, false);
        return true;
    }
    // From the controlled member, or where the pending jump puts the party when it has no object.
    const MapObject* member = FindControlledMember(world);
    float start[3];
    float yaw = 0.0f;
    if (member != nullptr) {
        start[0] = member->position.x;
        start[1] = member->position.y;
        start[2] = member->position.z;
        yaw = member->GetYaw();
    } else {
        std::memcpy(start, GetScnStateTrg().m_mapJump.position, sizeof start);
    }
    if (const varo::CCamera* camera = varo::GetCamera(0)) {
        const varo::TVector3& eye = camera->GetEye();
        const varo::TVector3& ref = camera->GetRef();
        // The camera's heading replaces the member's, so the airship sets off the way the player
        // is looking. A camera looking straight up or down has no heading, and the earlier yaw is
        // kept. Eye (0, 5, 0) and target (10, 0, 0) give a quarter turn.
        if (ref.x != eye.x || ref.z != eye.z) yaw = std::atan2(ref.x - eye.x, ref.z - eye.z);
    }
    // An object without a valid size is placed as if it had radius 0.5 and height 2.
    const bool sized = vessel->charaSize.valid != 0;
    const float radius = sized ? vessel->charaSize.radius : 0.5f;
    const float halfHeight = sized ? vessel->charaSize.height * 0.5f : 1.0f;
    float place[3];
    ComputeAirshipPlacement(start, yaw, radius, halfHeight, GetBoardingCasts(), place);
    vessel->position = varo::TVector3(place[0], place[1], place[2]);
    vessel->rotation.y = yaw;
    // The record is given the same place as the object; otherwise the two would disagree about
    // where the airship is.
    SetAirShipPlace(objects, vessel->position, &yaw);
    SetShipObjectVisible(*vessel, true);
    vessel->displayRequest[0] = vessel->displayRequest[1] = vessel->displayRequest[2] = 0.0f;
    vessel->displayRequestSet = 1;
    if (CRideCharaCtrlBase* ride = FindMapObjectRideCtrl(*vessel)) ride->ResetMotion();  // flies on from its new place
    return true;
}

// The airship's second step. Boarding hides the members; leaving places them at the landing point
// kept in the scene state, turned to the airship's yaw.
bool SetAirshipPartyDisplay(CScnGameWorld& world, bool aboard) {
    CMapObjectManager& objects = world.GetMapObjects();
    if (aboard) {
        for (uint32_t i = 0; i < CScnGameWorld::kPartySlotCount; ++i) {
            if (MapObject* member = objects.FindMapObjectByHandle(world.GetPartyHandle(i))) SetShipObjectVisible(*member, false);
        }
    }
    // Runs before the members are placed, so the handles read below are the ones the selection has
    // left in the slots.
    SelectFieldPartyMembers(world);
    if (!aboard) {
        const WORLD_SCENE_STATE& bytes = world.GetSceneState();
        for (uint32_t i = 0; i < CScnGameWorld::kPartySlotCount; ++i) {
            MapObject* member = objects.FindMapObjectByHandle(world.GetPartyHandle(i));
            if (member == nullptr) continue;
            PlaceShipMember(*member, bytes.landingPoint, bytes.airshipYaw);
            SetShipObjectCollision(*member, false);
        }
    }
    return true;
}

// The airship's last step. Boarding requests the airship trophies; leaving shows the members,
// hides the vessel and clears the landing.
bool SetAirshipRideDisplay(CScnGameWorld& world, bool aboard, bool) {
    CMapObjectManager& objects = world.GetMapObjects();
    if (aboard) {
        RequestCategoryAchievements(kAirshipAchievements);
    } else {
        for (uint32_t i = 0; i < CScnGameWorld::kPartySlotCount; ++i) {
            MapObject* member = objects.FindMapObjectByHandle(world.GetPartyHandle(i));
            if (member == nullptr) continue;
            SetShipObjectVisible(*member, true);
            StopMapObjectFade(*member);
            member->fade.time = 0.0f;
            member->displayRequest[0] = 1.0f;
            member->displayRequest[1] = 1.0f;
            member->displayRequest[2] = 0.0f;
            member->displayRequestSet = 1;
        }
        AirShipInfo* airship = objects.IsCreated() ? objects.GetAirShip() : nullptr;
        if (MapObject* vessel = airship != nullptr ? objects.FindMapObjectByHandle(airship->objectHandle) : nullptr) {
            SetShipObjectCollision(*vessel, true);
            SetShipObjectVisible(*vessel, false);
        }
        ResetAirShipLanding(objects, &world.GetSceneState().airshipRide);
        if (airship != nullptr) {
            // Cleared for the next flight. If it stayed set, IsAirshipLanded would answer true and
            // UpdateRideRecords would no longer refresh the camera.
            airship->landed = 0;
            airship->landing[0] = airship->landing[1] = 0;
        }
    }
    RefreshMapObjectConditions(world);
    return true;
}

// The steps run in order and stop at the first that fails, so a refusal by SetAirshipAboard leaves
// the party's display as it was.
bool LeaveAirship(CScnGameWorld& world) {
    return SetAirshipAboard(world, false) && SetAirshipPartyDisplay(world, false) &&
           SetAirshipRideDisplay(world, false, false);
}

void SetAirshipRequest(CScnGameWorld& world, uint8_t value) {
    // While the ship is ridden the request byte keeps its value, whatever is asked.
    if (IsShipRidden()) return;
    world.SetAirshipRequest(value);
}

// The airship object is in its riding state while the party is aboard.
static void MarkAirshipRiding(CScnGameWorld& world, bool boarding) {
    // The world's riding byte is set even when the airship object is missing. The object is found
    // by the scene state's handle, not through the ride record.
    world.SetAirshipRiding(boarding);
    MapObject* airship = world.GetMapObjects().FindMapObjectByHandle(world.GetSceneState().airshipObject);
    if (airship == nullptr) return;
    if (boarding) airship->stateWord |= kMapObjectStateRiding;
    else airship->stateWord &= ~kMapObjectStateRiding;
}

// Changes the ride flag alone; the riding byte and the object's state follow in EndAirshipRide or
// FinishAirshipRide.
bool StartAirshipRide(CScnGameWorld&, bool boarding) {
    SetRideFlag(boarding ? kRideAirship : kRideOnFoot);
    return true;
}

bool EndAirshipRide(CScnGameWorld& world, bool boarding) {
    MarkAirshipRiding(world, boarding);
    return true;
}

// Writes the ride flag only on leaving. For boarding StartAirshipRide has that task.
bool FinishAirshipRide(CScnGameWorld& world, bool boarding, bool) {
    MarkAirshipRiding(world, boarding);
    if (!boarding) SetRideFlag(kRideOnFoot);
    return true;
}

// Runs the first half of the ship switch with the position free, so on leaving the landing point
// is worked out by casts. The result is true even when SetShipAboard refused.
bool SetShipRiding(CScnGameWorld& world, bool boarding) {
    world.GetSceneState().shipRiding = boarding ? 1 : 0;
    SetShipAboard(world, boarding, false);
    return true;
}

void FinishShipSwitch(CScnGameWorld& world, bool boarding) {
    world.GetSceneState().shipRiding = boarding ? 1 : 0;
}

// ---- Leaving on a map jump, the ship's object and the airship's flight

bool LeaveShipOnMapJump(CScnGameWorld& world, bool placePlayer) {
    CMapObjectManager& objects = world.GetMapObjects();
    bool left = false;
    // Leaving looks up the members and the vessel by handle, so it has to come before the release
    // of the map objects below.
    if (IsShipPresent()) {
        left = BoardShip(world, false);
    } else if (placePlayer && objects.IsCreated()) {
        // With no ship on this map its record is set from the saved place, in the order
        // SetShipAboard wrote it.
        if (GameDataTableSet* data = GetGameDataContainer()) {
            const float* saved = data->playData.m_Permanent.m_pos;
            const float yaw = saved[3];
            SetShipPosition(objects, varo::TVector3(saved[0], saved[1], saved[2]), &yaw);
        }
    }
    // The vehicles' objects and the placed objects belong to the map being left.
    objects.ReleaseAllMapObjects();
    return left;
}

// Stops the vessel and takes its collision away; boarding gives the collision back in
// SetShipRideDisplay. False means the ship has no object on this map.
bool ResetShipObject(CScnGameWorld& world) {
    CMapObjectManager& objects = world.GetMapObjects();
    ShipInfo* ship = objects.IsCreated() ? objects.GetShip() : nullptr;
    MapObject* vessel = ship != nullptr ? objects.FindMapObjectByHandle(ship->objectHandle) : nullptr;
    if (vessel == nullptr) return false;
    if (CRideCharaCtrlBase* ride = FindMapObjectRideCtrl(*vessel)) ride->ResetRide();
    vessel->moveRequest = 0;
    SetShipObjectCollision(*vessel, false);
    return true;
}

// Sets the ship's record and copies the result to the save data; no player object is touched here.
void PlacePlayerAndSaveShipPosition(CScnGameWorld& world, const varo::TVector3& position, const float* yaw) {
    CMapObjectManager& objects = world.GetMapObjects();
    if (!objects.IsCreated()) return;
    SetShipPosition(objects, position, yaw);
    const ShipInfo* ship = objects.GetShip();
    GameDataTableSet* data = GetGameDataContainer();
    if (ship == nullptr || data == nullptr) return;
    float* saved = data->playData.m_Permanent.m_pos;
    // Saved from the record and not from the arguments, so with a null yaw the heading the record
    // holds is what gets stored.
    saved[0] = ship->position.x;
    saved[1] = ship->position.y;
    saved[2] = ship->position.z;
    saved[3] = ship->GetYaw();
}

void SetShipPending(CScnGameWorld& world, uint8_t value) {
    CMapObjectManager& objects = world.GetMapObjects();
    if (objects.IsCreated()) SetShipValueByte(objects, value);
}

bool ReleaseAirship(CScnGameWorld& world, bool present) {
    // The party leaves first, because SetAirshipAboard refuses once the airship is no longer
    // present.
    if (IsAirshipPresent() && world.IsAirshipRiding()) LeaveAirship(world);
    CMapObjectManager& objects = world.GetMapObjects();
    if (!objects.IsCreated()) return false;
    SetAirShipReleased(objects, present);
    return true;
}

bool SetAirshipSlowFlight(CScnGameWorld& world, bool slow) {
    // The record's aboard byte is the boarding operations'; the airship scene flies on the
    // world's riding byte, so only the flight state is asked here.
    WORLD_SCENE_STATE& bytes = world.GetSceneState();
    // A refused change of mode leaves the landing state as it was, so the scene and the record
    // stay in step.
    if (!SetAirShipLandingMode(world.GetMapObjects(), slow, &bytes.airshipRide)) return false;
    bytes.landingState = slow ? kAirshipLandingView : kAirshipFlying;
    if (slow) RefreshCameraFollow(world);
    return true;
}

// Follows the slow flight. The landed byte is cleared as the descent starts, and SetAirshipLanded
// raises it again.
bool StartAirshipLanding(CScnGameWorld& world) {
    AirShipInfo* airship = FindAirshipRecord(world);
    if (airship == nullptr || !AdvanceAirShipLanding(world.GetMapObjects())) return false;
    airship->landed = 0;
    world.GetSceneState().landingState = kAirshipDescending;
    return true;
}

// Accepted only in the slow flight state. It takes both points from the scene state, so they must
// be filled in first, as TakeAirshipLandingProbe does; the entry and the word are kept there too.
bool SetAirshipLandingPoint(CScnGameWorld& world, uint32_t entryHash, uint32_t word) {
    AirShipInfo* airship = FindAirshipRecord(world);
    if (airship == nullptr || airship->state != kAirshipStateSlowFlight) return false;
    WORLD_SCENE_STATE& bytes = world.GetSceneState();
    // The end point: the spot probed ahead and the ground under it, where the airship sets down.
    const varo::TVector3 probe(bytes.landingProbePoint[0], bytes.landingProbePoint[1], bytes.landingProbePoint[2]);
    const varo::TVector3 ground(bytes.landingPoint[0], bytes.landingPoint[1], bytes.landingPoint[2]);
    SetAirShipEndPoint(world.GetMapObjects(), airship->keep, probe, ground, word, entryHash, &bytes.airshipRide);
    bytes.landingWords[0] = entryHash;
    bytes.landingWords[1] = word;
    return true;
}

void SetAirshipLanded(CScnGameWorld& world) {
    if (AirShipInfo* airship = FindAirshipRecord(world)) airship->landed = 1;
}

bool IsAirshipLanded(CScnGameWorld& world) {
    const AirShipInfo* airship = FindAirshipRecord(world);
    return airship != nullptr && airship->landed != 0;
}

void ClearAirshipRequest(CScnGameWorld& world) {
    SetAirshipRequest(world, 0);
}

void UpdateRideRecords(CScnGameWorld& world, float frameTime) {
    // A frame with no time in it moves nothing, so the records and the camera are left alone.
    if (frameTime == 0.0f) return;
    UpdateRideRecordPlaces(world.GetMapObjects(), world.IsAirshipRiding());
    // A flying airship moves under the camera before the camera step runs: it is told at once.
    const AirShipInfo* airship = FindAirshipRecord(world);
    if (airship != nullptr && airship->present != 0 && airship->landed == 0) RefreshCameraFollow(world);
}

// Copies the newest landing probe into the scene state and, when it is valid, makes it the end
// point.
bool TakeAirshipLandingProbe(CScnGameWorld& world) {
    CMapObjectManager& objects = world.GetMapObjects();
    if (!objects.IsCreated()) return false;
    const AIRSHIP_LANDING_PROBE& probe = objects.GetLandingProbe();
    WORLD_SCENE_STATE& bytes = world.GetSceneState();
    bytes.landable = probe.valid;
    bytes.landingProbePoint[0] = probe.probe.x;
    bytes.landingProbePoint[1] = probe.probe.y;
    bytes.landingProbePoint[2] = probe.probe.z;
    // By now the landable byte and the probed point are up to date even for a failed probe, while
    // the landing point keeps the last valid ground.
    if (probe.valid == 0) return false;
    bytes.landingPoint[0] = probe.ground.x;
    bytes.landingPoint[1] = probe.ground.y;
    bytes.landingPoint[2] = probe.ground.z;
    // The ground's surface names the entry point the landing triggers use, as the ship's shore does.
    return SetAirshipLandingPoint(world, ExitId(probe.shape.attributeWords[0]), probe.shape.areaId);
}

}  // namespace vesk
