// The movement of one follower: the state decision, the state's handler choosing a goal and a
// speed class, the formation slot, lost and blocked members, keeping apart, and the orders of the
// frame. The orders go to the character's drive record; a character with a control action and a
// running movement component gets them as move requests, which its movement carries out. Any
// other follower is moved here by its order (kStandInRunSpeed), so it never stands still while its
// leader walks away.
#include <cmath>

#include "engine/camera/camera.h"
#include "engine/camera/camera_list.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/physics/ray_query.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/action/chara_ctrl_action.h"
#include "game/chara/look/chara_fade_component.h"
#include "game/chara/movement/follower_movement.h"
#include "game/map/gimmicks/map_gimmick_ref.h"
#include "game/map/arrangement/map_object_properties.h"
#include "game/model/model_controller.h"
#include "game/save/party/party_status.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/map/map_queries.h"
#include "game/world/navi/navi_mesh_manager.h"
#include "game/world/navi/navi_types.h"
#include "game/world/party/party_followers.h"
#include "game/world/navi/party_navi_list.h"

namespace vesk {

using varo::operator""_h;

namespace follower_movement_detail {

constexpr float kFollowerBehindAngle = 1.8849558f;  // 108 degrees
// The two heading errors, 7.2 and 3.6 degrees, at which UpdateFollow counts its heading timer at
// full and at half rate.
constexpr float kFollowerHeadingWide = 0.12566371f;
constexpr float kFollowerHeadingNarrow = 0.06283186f;
constexpr float kFollowerQuarterTurn = 0.7853982f;
constexpr float kFollowerOneDegree = 0.017453292f;
constexpr float kFollowerReverseTurn = 2.1991148f;
constexpr float kFollowerTurnRate = 8.377581f;  // radians a second of a turn-only order
constexpr float kFollowerWaitTime = 0.3f;  // an idle member's delay before it falls in again
// The lost limits are squared, to compare with FollowerFlatDistSq: 20 and 50 units.
constexpr float kFollowerLostFarSq = 400.0f;
constexpr float kFollowerLostVeryFarSq = 2500.0f;
constexpr float kFollowerApartLimit = 1.5f;
constexpr uint32_t kFollowerRayFilter = 0x101;
constexpr uint32_t kFollowerTalkStance = "立ち1会話1L"_h;
constexpr uint32_t kFollowerHeadBone = "c_head"_h;
constexpr uint32_t kFollowerTeleportFade = "Teleport_In"_h;

// Squared distance on the ground plane. Height is left out, so a member straight above or below
// the leader counts as near, and limits compared with it must be squares.
float FollowerFlatDistSq(const varo::TVector3& a, const varo::TVector3& b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return dx * dx + dz * dz;
}

varo::TVector3 FollowerFlat(const varo::TVector3& v) { return varo::TVector3(v.x, 0.0f, v.z); }

// A zero vector stays zero instead of being divided by its length; callers read a zero direction
// as no direction.
varo::TVector3 FollowerFlatDir(const varo::TVector3& v) {
    const varo::TVector3 flat = FollowerFlat(v);
    return varo::LengthVec3(flat) > 0.0f ? varo::NormalizeVec3(flat) : varo::TVector3();
}

varo::TVector3 FollowerForward(float yaw) { return varo::TVector3(std::sin(yaw), 0.0f, std::cos(yaw)); }

// The inverse of FollowerForward: yaw 0 looks along +z and a quarter turn along +x.
float FollowerYawOf(const varo::TVector3& dir) { return std::atan2(dir.x, dir.z); }

// A vector without length gives 0, the same as no difference, so a member that has no direction
// yet shows no heading error. The cosine is clamped because rounding just past 1 would make acos
// return NaN.
float FollowerAngleBetween(const varo::TVector3& a, const varo::TVector3& b) {
    const float la = varo::LengthVec3(a);
    const float lb = varo::LengthVec3(b);
    if (!(la > 0.0f) || !(lb > 0.0f)) return 0.0f;
    float c = varo::DotVec3(a, b) / (la * lb);
    c = c > 1.0f ? 1.0f : (c < -1.0f ? -1.0f : c);
    return std::acos(c);
}

// The first hit of a ray shorter than `length` (distance and normal), or false.
bool FollowerRayHit(const varo::TVector3& from, const varo::TVector3& dir, float length, varo::RAY_HIT_RESULT* out) {
    // The negated test also turns away a NaN length.
    if (!(length > 0.0f)) return false;
    const uint32_t filter[4] = {kFollowerRayFilter, 0, 0, 0};
    varo::RAY_QUERY_INFO ray;
    varo::InitRaycastQuery(ray, varo::TVector4(from.x, from.y, from.z, 1.0f), varo::TVector4(dir.x, dir.y, dir.z, 0.0f),
                           length, filter, varo::kRayOutDistance | varo::kRayOutNormal, 0.0f);
    varo::InitHitResult(*out);
    return varo::RaycastAny(ray, *out) && out->distance < length;
}

bool FollowerRayBlocked(const varo::TVector3& from, const varo::TVector3& dir, float length) {
    varo::RAY_HIT_RESULT hit;
    return FollowerRayHit(from, dir, length, &hit);
}

// The record faces along its move, or turns towards a turn-only order's yaw at the turn rate.
void TurnFollowerRecord(MapObject& object, const FieldPartyMember& member, const varo::TVector3& move, bool moving,
                        float dt) {
    if (moving) {
        object.rotation.y = FollowerYawOf(move);
    } else if (member.turnOnly != 0) {
        const float error = varo::WrapAnglePi(member.facingYaw - object.GetYaw());
        // At 1/60 s the step is 8 degrees. An error within the step is taken whole, so the record
        // lands on the yaw instead of swinging past it.
        const float step = kFollowerTurnRate * dt;
        object.rotation.y = varo::WrapAnglePi(object.GetYaw() + (std::fabs(error) <= step ? error : std::copysign(step, error)));
    }
}

bool IsPartyLoadState(int64_t state) { return state >= 1 && state <= 3; }

// The object and every part and extra resource of it are out of their load states 1 to 3.
bool IsFollowerFullyLoaded(const MapObject& object) {
    if (IsPartyLoadState(object.loadState)) return false;
    for (const MAP_OBJECT_PART_SLOT& part : object.parts.records) {
        if (IsPartyLoadState(part.LoadState())) return false;
    }
    for (const MAP_OBJECT_RES_SLOT& res : object.resources.records) {
        if (IsPartyLoadState(res.LoadState())) return false;
    }
    return true;
}

}  // namespace follower_movement_detail

using namespace follower_movement_detail;

// Decides what one member wants this frame; SendMemberOrders carries it out later. The order
// counts: the state picks the handler, the handler sets goal, speed class and direction,
// FollowPath may bend that direction to a waypoint, and KeepApart comes last because it may stop
// the member whatever was chosen before.
void FieldParty::UpdateMember(CScnGameWorld& world, FieldPartyMember& member, float dt) {
    MapObject* object = world.GetMapObjects().FindMapObjectByHandle(member.objectHandle);
    if (object == nullptr) return;
    DecideState(world, member, *object, dt);
    if (member.followerRecord != 0) {
        // The record number is 1-based with 0 for none, and the modulo wraps a number above
        // kMembers back into range.
        FollowerRecord& record = world.GetFollowers().followers[(member.followerRecord - 1) % kMembers];
        record.objectHandle = member.objectHandle;
        record.memberId = member.memberId;
        record.present = 1;
    }

    // The slot is taken again once the leader has stood for a while.
    if (leaderMode == kLeaderStill || member.stayPut != 0) {
        member.slotTimer -= dt;
        if (member.slotTimer <= 0.0f) {
            float best = 0.0f;
            // With no slot chosen yet the first one is taken whatever its distance, so the
            // starting value of best has no effect. A party with a memberCount of 1 leaves the
            // member without a nearest slot.
            member.nearestSlot = kFollowerNoSlot;
            for (uint32_t slot = 0; slot + 1 < memberCount && slot < 3; ++slot) {
                member.slotDistances[slot] = FollowerFlatDistSq(object->position, FormationPoint(slot, 1.0f));
                if (member.nearestSlot == kFollowerNoSlot || member.slotDistances[slot] < best) {
                    best = member.slotDistances[slot];
                    member.nearestSlot = static_cast<uint8_t>(slot);
                }
            }
            member.slotTimer = Random01() * 1.2f;
        }
    } else {
        // While the leader moves the timer is refilled on each frame, so the search above starts
        // only after the leader has stood for the whole random wait. Drawing the wait for each
        // member also spreads the searches over different frames.
        member.slotTimer = Random01() * 1.2f;
    }
    // A member without a slot asks for a new formation on each update until it has one; meanwhile
    // the handlers place it by slot 0.
    if (member.formationSlot == kFollowerNoSlot) {
        FieldPartyRequest reform;
        reform.kind = kPartyRequestReform;
        AddRequest(reform);
    }
    if (leaderMode == kLeaderStill && member.state == kFollowerFollow && member.stayFormation == 0 &&
        member.moveClass != kFollowerStand && varo::DotVec3(FollowerFlat(member.moveDir), FollowerFlat(varo::SubVec3(leaderPos, object->position))) < 0.0f) {
        // The leader has stopped and the direction last sent leads away from it: the member goes
        // idle now instead of walking on until the stand timer in DecideState runs out.
        member.state = kFollowerIdle;
        member.stateChanged = 1;
        member.moveClass = kFollowerStand;
        member.wantedDir = varo::TVector3();
        member.wanderSpot = object->position;
        member.lookTimer = (Random01() + 1.0f) * 2.0f;
    }

    RunStateHandler(world, member, *object, dt);
    FollowPath(member, *object);
    CheckLost(world, member, *object);
    // A jump that is pressed or held raises no further obstacle check.
    if (member.jumpState == 0) CheckObstacle(member, *object);
    KeepApart(world, member, *object, dt);
}

// Copies the party record's run values into the character's action parameters. A rate of 0, below
// 0, infinite or NaN becomes 1.0; without an object or its parameters nothing is written.
void FieldParty::TakeRunValues(CScnGameWorld& world, const FieldPartyMember& member, const PartyMemberWork& record) {
    const MapObject* object = world.GetMapObjects().FindMapObjectByHandle(member.objectHandle);
    CCharaActParam* param = object != nullptr ? FindMapObjectActParam(*object) : nullptr;
    if (param == nullptr) return;
    // A record that gives no speed (all party records start cleared) leaves the normal rate.
    param->m_moveBlock.baseSpeedRate = record.runSpeed > 0.0f && std::isfinite(record.runSpeed) ? record.runSpeed : 1.0f;
    param->m_moveBlock.run = record.run;
}

void FieldParty::SetFollowFlags(CScnGameWorld& world, const FieldPartyMember& member) {
    const MapObject* object = world.GetMapObjects().FindMapObjectByHandle(member.objectHandle);
    CMapGimmickRef* ref = object != nullptr ? FindMapGimmickRef(GetModelObject(object->model)) : nullptr;
    if (ref == nullptr) return;
    ref->m_follow[0] = 1;
    ref->m_follow[1] = 1;
}

// The first condition that holds wins: talk, escort, the way out of either, stayPut, wait,
// formation keeping, and last the timers that move a member between following and idle. Moving a
// branch changes which order beats which.
void FieldParty::DecideState(CScnGameWorld& world, FieldPartyMember& member, MapObject& object, float dt) {
    const uint8_t before = member.state;
    const bool kind3Map = GetMapKind(world.GetWorldMapId()) == 3;
    if (member.talk != 0) {
        member.state = kFollowerTalk;
    } else if (member.escortMode != 0) {
        member.state = kFollowerEscort;
    } else if (member.state == kFollowerEscort || member.state == kFollowerTalk) {
        // Out of an escort or a talk the member stands where it is until it falls in again.
        member.state = kFollowerIdle;
        // UpdateWaitOrEscort counts in this timer too. Left as it is, up to a second of that count
        // would cut short the 0.3 s delay before the member falls in again.
        member.idleTimer = 0.0f;
        member.talkMotion = 0;
        member.wanderSpot = object.position;
    } else if (member.stayPut != 0) {
        member.state = kFollowerFollow;
    } else if (member.wait != 0) {
        member.state = kFollowerWait;
    } else if (kind3Map || member.stayFormation != 0) {
        member.state = kFollowerFollow;
        // Both flags stay set after this, so later frames end at the stayPut branch above, which
        // comes before wait.
        member.stayFormation = 1;
        member.stayPut = 1;
    } else if (member.state != kFollowerFollow) {
        // A member left behind falls in again once the leader moves on, or when it is beside or
        // ahead of the leader and out of reach.
        const varo::TVector3 toMember = FollowerFlat(varo::SubVec3(object.position, leaderPos));
        const bool leaderMoving = leaderMode == kLeaderWalking || leaderMode == kLeaderRunning;
        // A member at the leader's exact spot gives an angle of 0 and counts as beside it, but
        // then it is not far, so it stays idle while the leader stands.
        const bool beside = FollowerAngleBetween(FollowerForward(leaderYaw), toMember) < kFollowerBehindAngle;
        const bool far = FollowerFlatDistSq(object.position, leaderPos) > member.followNear * member.followNear;
        if (leaderMoving || (beside && far)) {
            // The condition has to hold without a break for more than 0.3 s; one frame without it
            // starts the count again.
            member.idleTimer += dt;
            if (member.idleTimer > kFollowerWaitTime) {
                member.state = kFollowerFollow;
                member.hasGoal = 0;
                member.idleTimer = 0.0f;
            }
        } else {
            member.idleTimer = 0.0f;
        }
    } else if (member.moveClass == kFollowerStand && member.warpPending == 0 && member.jumpState == 0) {
        // A following member that stands for more than 0.6 s goes idle. A pending warp or a jump
        // keeps it following, since it stands then for another reason. The place it stands on
        // becomes the centre of its wandering.
        member.standTimer += dt;
        if (member.standTimer > 0.6f) {
            member.state = kFollowerIdle;
            member.standTimer = 0.0f;
            member.wanderSpot = object.position;
            member.lookTimer = (Random01() + 1.0f) * 2.0f;
        }
    } else {
        member.standTimer = 0.0f;
    }
    // SendMemberOrders clears this flag; until then it makes the next order take the wanted
    // direction at once instead of blending.
    if (member.state != before) member.stateChanged = 1;
}

void FieldParty::RunStateHandler(CScnGameWorld& world, FieldPartyMember& member, MapObject& object, float dt) {
    // A turn-only order lasts one frame, so a handler must ask for it again for as long as the
    // member should turn.
    member.turnOnly = 0;
    switch (member.state) {
    case kFollowerFollow:
        UpdateFollow(world, member, object, dt);
        break;
    case kFollowerIdle:
        UpdateIdle(member, object, dt);
        break;
    case kFollowerWait:
    case kFollowerEscort:
        UpdateWaitOrEscort(member, object, dt);
        break;
    default:
        UpdateTalk(world, member, object);
        break;
    }
}

// Chooses goal, speed class and direction in up to three passes: walk along with a moving leader
// or head for the slot, pick a speed by distance if none was set, and for a member that keeps
// formation replace speed and direction by the stricter rules at the end.
void FieldParty::UpdateFollow(CScnGameWorld& world, FieldPartyMember& member, MapObject& object, float dt) {
    // The factor draws the formation in to 0.6 of its size for members that keep it, and scales
    // the squared distance limits below with it.
    const float k = member.stayFormation != 0 ? 0.6f : 1.0f;
    const float far2 = member.followFar * member.followFar;
    const float near2 = member.followNear * member.followNear;
    const float r2 = FollowerFlatDistSq(leaderPos, object.position);
    const varo::TVector3 toMember = FollowerFlat(varo::SubVec3(object.position, leaderPos));
    const bool leaderMoving = leaderMode == kLeaderWalking || leaderMode == kLeaderRunning;
    const varo::TVector3 forward = FollowerForward(leaderYaw);
    const varo::TVector3 motion = FollowerFlatDir(leaderDelta);
    // A leader that stands, or whose last step has no length, gives no motion, so its facing takes
    // the place.
    const varo::TVector3 motionDir = leaderMoving && varo::LengthVec3(motion) > 0.0f ? motion : forward;
    // Ahead means beyond followFar and in front by both the leader's motion and its facing; a
    // leader that walks one way and looks another does not count the member as ahead on one of
    // them alone.
    const bool ahead = r2 > far2 && varo::DotVec3(toMember, motionDir) > 0.0f && varo::DotVec3(toMember, forward) > 0.0f;
    const uint32_t slot = member.formationSlot < 3 ? member.formationSlot : 0;
    const varo::TVector3 formation = FormationPoint(slot, k);
    // 0 stands for not chosen yet and is filled in by distance below.
    uint8_t speed = 0;
    member.backingOff = 0;

    // The slot still lies in front of the member along the motion, so walking the leader's way
    // brings the member closer to it.
    const bool behindSlot = varo::DotVec3(FollowerFlat(varo::SubVec3(formation, object.position)), motionDir) > 0.0f;
    if (!ahead && leaderMoving && r2 <= far2 && behindSlot) {
        // Falls in behind the leader's motion: the member walks the way the leader goes.
        varo::TVector3 along = motionDir;
        // Compares the direction last sent with the leader's. A steady error above 7.2 degrees
        // reaches the 0.6 s limit in 0.6 s, one between 3.6 and 7.2 degrees in 1.2 s, and a
        // smaller one clears the count.
        const float error = FollowerAngleBetween(member.moveDir, along);
        if (error > kFollowerHeadingWide) {
            member.headingTimer += dt;
        } else if (error > kFollowerHeadingNarrow) {
            member.headingTimer += dt * 0.5f;
        } else {
            member.headingTimer = 0.0f;
        }
        if (member.headingTimer > 0.6f) {
            // A small random offset on both axes breaks up a heading that has stayed off for that
            // long.
            along = FollowerFlatDir(varo::TVector3(along.x + Random01() * 0.4f - 0.2f, 0.0f, along.z + Random01() * 0.4f - 0.2f));
            member.headingTimer = 0.0f;
        }
        // Towards the slot as well, so that the member closes up on it while walking.
        const varo::TVector3 toSlot = FollowerFlat(varo::SubVec3(formation, object.position));
        // The motion has length 1 and the slot adds a quarter of its offset. A slot 4 units to the
        // side turns the member 45 degrees, one 0.4 units to the side about 6 degrees, so the pull
        // fades as the member closes up.
        member.wantedDir = FollowerFlatDir(varo::AddVec3(along, varo::ScaleVec3(toSlot, 0.25f)));
        member.goal = formation;
        member.hasGoal = 1;
        if (leaderMode == kLeaderRunning || r2 >= 1.5f * far2) {
            speed = kFollowerRun;
        } else {
            // Behind a walking leader the member runs for the first half second to catch up and
            // then walks. Leaving this branch for the slot branch clears the timer, so the run
            // comes again next time.
            member.runTimer += dt;
            speed = member.runTimer <= 0.5f ? kFollowerRun : kFollowerWalk;
        }
    } else {
        member.runTimer = 0.0f;
        member.goal = formation;
        member.hasGoal = 1;
        if (ahead && FollowerFlatDistSq(object.position, formation) <= 1.21f * k) {
            // Too close in front: step back beyond the slot.
            member.goal = varo::AddVec3(formation, FollowerFlat(varo::SubVec3(formation, object.position)));
            speed = kFollowerWalk;
            // Marks the step back for a member that keeps formation, so that the formation rules
            // below leave its walk alone.
            member.backingOff = member.stayFormation;
        } else if (ahead && !(r2 > (member.stayFormation != 0 ? 0.25f : 4.0f))) {
            // In front but within 2 units of the leader, or 0.5 when keeping formation, the member
            // has no goal. Keeping formation, it turns on the spot if the leader is more than 45
            // degrees off its facing.
            member.hasGoal = 0;
            const varo::TVector3 toLeader = FollowerFlat(varo::SubVec3(leaderPos, object.position));
            if (member.stayFormation != 0 && std::fabs(varo::WrapAnglePi(FollowerYawOf(toLeader) - object.GetYaw())) > kFollowerQuarterTurn) {
                member.turnOnly = 1;
                member.facingYaw = FollowerYawOf(toLeader);
            }
        }
    }
    if (speed == 0) {
        // Without a goal the distance is 0, which brings the speed class down: a run becomes a
        // walk, and a walk becomes a stand on the next frame.
        const float g2 = member.hasGoal != 0 ? FollowerFlatDistSq(member.goal, object.position) : 0.0f;
        const bool kind3Map = GetMapKind(world.GetWorldMapId()) == 3;
        // The limits depend on the class of the last frame, so that the member does not flicker
        // between two. With a followFar of 4 a walk turns into a run when the squared distance
        // passes 24, about 4.9 units, while a run falls back to a walk inside followNear. A walk
        // ends within 0.2 units of the goal.
        if (member.moveClass == kFollowerWalk) {
            speed = g2 > (kind3Map ? 0.1f : 1.5f) * far2 ? kFollowerRun : (g2 < 0.04f ? kFollowerStand : kFollowerWalk);
        } else if (member.moveClass == kFollowerRun) {
            speed = g2 < (kind3Map ? 0.3f * near2 : near2) ? kFollowerWalk : kFollowerRun;
        } else {
            speed = g2 > 0.04f ? kFollowerWalk : kFollowerStand;
        }
        member.wantedDir = speed == kFollowerStand ? varo::TVector3() : FollowerFlatDir(varo::SubVec3(member.goal, object.position));
    }
    if (member.stayFormation != 0) {
        // Keeping the formation: stand while close, walk or run back to the slot otherwise.
        const varo::TVector3 recent(frameRing[0].x - frameRing[2].x, 0.0f, frameRing[0].z - frameRing[2].z);
        // The leader counts as fast when the newest ring position lies about 0.17 units or more
        // from the one two entries back. The count is tested because that older entry holds
        // nothing useful before three have been written.
        const bool leaderFast = frameCount > 2 && varo::LengthVec3(recent) >= 3.2f / 19.0f;
        const float g2 = member.hasGoal != 0 ? FollowerFlatDistSq(member.goal, object.position) : 0.0f;
        // Close to the leader the member stands until it is about 0.93 units off its slot (0.864
        // squared, with k at 0.6). From there it walks, or runs if the leader is fast and at least
        // followNear away. A step back under way is left as chosen.
        if (r2 <= 0.6f * far2) {
            if (member.backingOff == 0) {
                if (g2 > 1.44f * k) {
                    speed = r2 >= near2 && leaderFast ? kFollowerRun : kFollowerWalk;
                } else {
                    speed = kFollowerStand;
                }
            }
        } else {
            speed = r2 > far2 || leaderFast ? kFollowerRun : kFollowerWalk;
        }
        // Worked out again because the speed may have changed since the direction was set above.
        member.wantedDir = speed == kFollowerStand || member.hasGoal == 0 ? varo::TVector3()
                                                                          : FollowerFlatDir(varo::SubVec3(member.goal, object.position));
        // Has to come after the distance rules, which may have picked a walk or run for a member
        // with no goal.
        if (member.hasGoal == 0) speed = kFollowerStand;
    }
    // The next frame's speed limits start from this class, or from the stand that KeepApart may
    // put in its place.
    member.moveClass = speed;
}

void FieldParty::UpdateIdle(FieldPartyMember& member, MapObject& object, float dt) {
    const varo::TVector3 toLeader = FollowerFlat(varo::SubVec3(leaderPos, object.position));
    // The member turns to the leader during the last second of the count. A count of 3 s is thus 2
    // s of standing and 1 s of turning.
    member.lookTimer -= dt;
    if (member.lookTimer > 0.0f && member.lookTimer <= 1.0f && varo::LengthVec3(toLeader) > 0.0f) {
        member.turnOnly = 1;
        member.facingYaw = FollowerYawOf(toLeader);
    } else if (member.lookTimer <= 0.0f && std::fabs(varo::WrapAnglePi(FollowerYawOf(toLeader) - object.GetYaw())) > 0.1f) {
        // The count starts over only if the member is still more than 0.1 radians off. One that
        // faces the leader lets the timer run on below zero, and it starts again once the leader
        // has moved round.
        member.lookTimer = (Random01() + 1.0f) * 2.0f;
    }
    // The chance is used as a switch: any value above 0 lets the member wander, and the random
    // timers below set how often and for how long.
    if (member.wanderChance > 0.0f) {
        member.wanderTimer -= dt;
        if (member.wanderTimer <= 0.0f) {
            member.wanderTimer = 15.0f + Random01() * 30.0f;
            member.wanderWalk = 1.0f + Random01() * 2.0f;
            // Within about 1.4 units of its spot the member may set off in any direction; farther
            // out it has to head back, which keeps the wandering round that spot.
            if (FollowerFlatDistSq(object.position, member.wanderSpot) <= 2.0f) {
                const float yaw = Random01() * 6.2831853f;
                member.wanderDir = FollowerForward(yaw);
            } else {
                const varo::TVector3 back = FollowerFlatDir(varo::SubVec3(member.wanderSpot, object.position));
                const float spread = Random01() * 2.4f - 1.2f;
                // Adds a sideways part of up to 1.2 times the way back, for Random01() between 0
                // and 1. That turns the walk by at most about 50 degrees, so it still leads
                // towards the spot.
                member.wanderDir = FollowerFlatDir(varo::TVector3(back.x + back.z * spread, 0.0f, back.z - back.x * spread));
            }
        }
    }
    if (member.wanderWalk > 0.0f) {
        member.wanderWalk -= dt;
        member.moveClass = kFollowerWalk;
        member.wantedDir = member.wanderDir;
        // A walking member faces along its move, so a turn towards the leader asked for above is
        // dropped.
        member.turnOnly = 0;
    } else {
        member.moveClass = kFollowerStand;
        member.wantedDir = varo::TVector3();
    }
}

void FieldParty::UpdateWaitOrEscort(FieldPartyMember& member, MapObject& object, float dt) {
    // Squared: a waiting member lets the leader get 2 units away before it walks up, an escorting
    // one 5 units.
    const float outer = member.state == kFollowerWait ? 4.0f : 25.0f;
    const float r2 = FollowerFlatDistSq(leaderPos, object.position);
    if (r2 > outer) {
        const uint32_t slot = member.formationSlot < 3 ? member.formationSlot : 0;
        member.goal = FormationPoint(slot, 1.0f);
        member.hasGoal = 1;
        member.moveClass = kFollowerWalk;
        member.wantedDir = FollowerFlatDir(varo::SubVec3(member.goal, object.position));
        // Ends a turn under way, so that on arrival the facing is judged afresh.
        member.faceTimer = 0.0f;
        return;
    }
    member.moveClass = kFollowerStand;
    member.wantedDir = varo::TVector3();
    const varo::TVector3 toLeader = FollowerFlat(varo::SubVec3(leaderPos, object.position));
    const float error = std::fabs(varo::WrapAnglePi(FollowerYawOf(toLeader) - object.GetYaw()));
    // A turn lasts at most 2 s and ends early within one degree of the leader.
    if (member.faceTimer > 0.0f) {
        member.faceTimer -= dt;
        member.turnOnly = 1;
        member.facingYaw = FollowerYawOf(toLeader);
        if (error < kFollowerOneDegree) member.faceTimer = 0.0f;
    } else {
        // With no turn under way, an error above 45 degrees starts one at once. A smaller one
        // waits until a second has been counted, so the member does not follow each small step of
        // the leader.
        member.idleTimer += dt;
        if (error > kFollowerQuarterTurn || member.idleTimer > 1.0f) {
            member.faceTimer = 2.0f;
            member.idleTimer = 0.0f;
        }
    }
}

void FieldParty::UpdateTalk(CScnGameWorld& world, FieldPartyMember& member, MapObject& object) {
    member.moveClass = kFollowerStand;
    member.wantedDir = varo::TVector3();
    const MapObject* partner = world.GetMapObjects().FindMapObjectByHandle(member.talkPartner);
    // A partner that no longer exists is replaced by the leader's place.
    const varo::TVector3 at = partner != nullptr ? partner->position : leaderPos;
    const varo::TVector3 toPartner = FollowerFlat(varo::SubVec3(at, object.position));
    // Standing on the same point gives no direction to face, so neither the turn nor the stance is
    // asked for.
    if (!(varo::LengthVec3(toPartner) > 0.0f)) return;
    const float error = std::fabs(varo::WrapAnglePi(FollowerYawOf(toPartner) - object.GetYaw()));
    if (error >= kFollowerOneDegree) {
        member.turnOnly = 1;
        member.facingYaw = FollowerYawOf(toPartner);
        return;
    }
    // The stance is asked for once, after the member has turned to within a degree. DecideState
    // clears the remembered motion when both talk and escort are over, so the next talk asks
    // again.
    if (member.talkMotion != kFollowerTalkStance) {
        member.talkMotion = kFollowerTalkStance;
        object.drive.motionHash = kFollowerTalkStance;
        object.drive.motionPending = 1;
    }
}

void FieldParty::CheckLost(CScnGameWorld&, FieldPartyMember& member, MapObject& object) {
    const float r2 = FollowerFlatDistSq(leaderPos, object.position);
    if (!(r2 > kFollowerLostFarSq)) {
        // Back within 20 units both marks are cleared, which allows a new warp request later.
        member.lostQueued = 0;
        member.warped = 0;
        return;
    }
    // Beyond 50 units the member is lost whatever the camera sees. Between 20 and 50 it is lost
    // only when out of sight, behind the camera or hidden by a shape; without a camera the
    // distance alone decides.
    bool lost = r2 > kFollowerLostVeryFarSq;
    if (const varo::CCamera* camera = varo::GetCamera(0); camera != nullptr && !lost) {
        const varo::TVector3 eye = camera->GetEye();
        const varo::TVector3 view = varo::SubVec3(camera->GetRef(), eye);
        const varo::TVector3 toMember = varo::SubVec3(object.position, eye);
        if (varo::DotVec3(view, toMember) < 0.0f) {
            lost = true;
        } else {
            // The ray stops 4 units short of the member, so shapes right beside it do not count as
            // hiding it. A member closer to the eye than that is taken as seen.
            const float length = varo::LengthVec3(toMember) - 4.0f;
            lost = length > 0.0f && FollowerRayBlocked(eye, varo::NormalizeVec3(toMember), length);
        }
    }
    if (!lost || member.lostQueued != 0) return;
    // The route starts from where the member is now, which the warp along the trail makes useless.
    GetPartyNaviList().Remove(member.objectHandle);
    FieldPartyRequest request;
    request.kind = kPartyRequestWarpAlongTrail;
    request.member = member.objectHandle;
    // The mark is set only if the request was taken, so a refused one is tried again next frame.
    if (AddRequest(request)) member.lostQueued = 1;
}

// Lets a route steer the member while a shape blocks the straight way to its goal. It changes the
// wanted direction alone; goal and speed class stay with the state handler.
void FieldParty::FollowPath(FieldPartyMember& member, MapObject& object) {
    const uint32_t handle = member.objectHandle;
    PartyNaviList& list = GetPartyNaviList();
    // Ends steering by route and forgets the progress made. The huge best distance makes the next
    // measured one count as progress.
    auto drop = [&] {
        list.SetInUse(handle, false);
        member.pathBest = 1.0e30f;
        member.pathStuck = 0;
    };
    if (member.hasGoal == 0 || member.moveClass == kFollowerStand) {
        drop();
        return;
    }
    CMapNaviMeshManager& mesh = GetNaviMeshManager();
    const varo::TVector3 ahead = varo::AddVec3(object.position, varo::ScaleVec3(member.moveDir, 5.0f));
    // Straight steering is kept when the member, its goal and the point 5 units along its last
    // direction are all off the mesh; one of them on it is enough to go on.
    if (!mesh.IsPosOnAnyNaviNode(object.position) && !mesh.IsPosOnAnyNaviNode(member.goal) && !mesh.IsPosOnAnyNaviNode(ahead)) {
        drop();
        return;
    }
    // While a route steers the member its goal is left alone; setting it each frame would change
    // the route under way along with the moving slot.
    if (!list.GetInUse(handle)) list.SetGoal(handle, member.goal);
    const varo::TVector3 toGoal = FollowerFlat(varo::SubVec3(member.goal, object.position));
    const float goalDistance = varo::LengthVec3(toGoal);
    const varo::TVector3 from(object.position.x, object.position.y + 0.5f, object.position.z);
    // The ray reaches twice as far as the goal: with the goal 3 units away, a shape 5 units away
    // still counts as blocking.
    const bool blocked = goalDistance > 0.0f && FollowerRayBlocked(from, varo::ScaleVec3(toGoal, 1.0f / goalDistance), goalDistance * 2.0f);
    // A member that is blocked now needs its route sooner than one with a clear way.
    if (blocked && list.GetRoute(handle) != 0) list.Prioritise(handle);
    const NAVI_PATH_REQUEST* route = list.IsRouteReady(handle) ? mesh.GetNaviRequest(list.GetRoute(handle)) : nullptr;
    if (!blocked || route == nullptr) {
        drop();
        return;
    }
    NAVI_PATH_REQUEST& request = *mesh.GetNaviRequest(list.GetRoute(handle));
    // Checked against the array's size as well as the request's own count, so a larger count
    // cannot lead past the last waypoint.
    while (request.currentWaypoint < request.waypointCount && request.currentWaypoint < kNaviRouteWaypoints) {
        const varo::TVector4& p = request.waypoints[request.currentWaypoint].position;
        const varo::TVector3 point(p.x, p.y, p.z);
        const float d2 = FollowerFlatDistSq(point, object.position);
        const float dy = point.y - object.position.y;
        // A waypoint more than 12 units away or 2 units higher or lower no longer fits where the
        // member is, so the route is given up.
        if (d2 > 144.0f || std::fabs(dy) > 2.0f) break;
        if (d2 < 0.36f && dy > -2.0f) {  // passed
            // Within 0.6 units the waypoint is done and the loop looks at the next one in the same
            // frame. Progress is measured per waypoint, so it starts afresh.
            ++request.currentWaypoint;
            member.pathBest = 1.0e30f;
            member.pathStuck = 0;
            continue;
        }
        if (d2 < member.pathBest) {
            member.pathBest = d2;
            // The third frame in a row without a new shortest distance gives the route up. A
            // single frame of progress clears the count.
            member.pathStuck = 0;
        } else if (++member.pathStuck > 2) {
            break;
        }
        list.SetInUse(handle, true);
        member.wantedDir = FollowerFlatDir(varo::SubVec3(point, object.position));
        return;
    }
    drop();
}

// Looks for something low enough to jump with three rays: one forward at 0.5 units, one down to
// the ground ahead and one forward at 1.5 units. It changes nothing on the member itself and just
// queues a stuck check.
void FieldParty::CheckObstacle(FieldPartyMember& member, MapObject& object) {
    if (member.moveClass == kFollowerStand) return;
    const varo::TVector3 facing = FollowerForward(object.GetYaw());
    const varo::TVector3 low(object.position.x, object.position.y + 0.5f, object.position.z);
    varo::RAY_HIT_RESULT first;
    if (!FollowerRayHit(low, facing, 3.0f, &first)) return;
    // Aimed at the ground 2 units ahead: a hit no farther on a surface of at most 45 degrees is a
    // slope to walk up, not an obstacle.
    const varo::TVector3 toGround = varo::NormalizeVec3(varo::TVector3(facing.x * 2.0f, -0.5f, facing.z * 2.0f));
    varo::RAY_HIT_RESULT second;
    // On level ground the downward ray lands about 2.06 units away. A wall at 2.5 units is
    // therefore not reported yet, while one at 1.5 is: the downward ray meets that wall at about
    // 1.55, farther than the first hit.
    if (FollowerRayHit(low, toGround, 3.0f, &second) && second.distance <= first.distance &&
        std::acos(std::fmin(1.0f, std::fabs(second.normal.y))) <= kFollowerQuarterTurn) {
        return;
    }
    const varo::TVector3 high(object.position.x, object.position.y + 1.5f, object.position.z);
    // Blocked at 1.5 units as well, the obstacle is too tall to be jumped.
    if (FollowerRayBlocked(high, facing, 3.0f)) return;
    // A low obstacle: the member may have to jump it.
    FieldPartyRequest request;
    request.kind = kPartyRequestCheckStuck;
    request.member = member.objectHandle;
    AddRequest(request);
}

// Adds up a push away from close members and checks whether the way ahead runs into one. The push
// is kept apart from the wanted direction, so it bends the order sent without changing where the
// member wants to go.
void FieldParty::KeepApart(CScnGameWorld& world, FieldPartyMember& member, MapObject& object, float dt) {
    member.push = varo::TVector3();
    const varo::TVector3 facing = FollowerForward(object.GetYaw());
    const float ownRadius = object.charaSize.valid != 0 ? object.charaSize.radius : 0.5f;
    // Taken before the loop, so a waiting member that gives way below does not alter the direction
    // tested against the remaining members.
    const varo::TVector3 dir = FollowerFlatDir(member.wantedDir);
    const float probe = member.moveClass == kFollowerWalk ? 1.0f : 1.5f;
    bool stop = false;
    bool sidestep = false;
    for (const FieldPartyMember& other : members) {
        if (&other == &member || other.objectHandle == 0) continue;
        const MapObject* body = world.GetMapObjects().FindMapObjectByHandle(other.objectHandle);
        if (body == nullptr) continue;
        const varo::TVector3 away = FollowerFlat(varo::SubVec3(object.position, body->position));
        const float d = varo::LengthVec3(away);
        // Two members on the same point have no direction to part in and get no push from each
        // other.
        if (d > 0.0f && d < kFollowerApartLimit) {
            // Grows from 0 at 1.5 units towards 0.5 at contact: at 0.75 units it is 0.25. Dividing
            // by the distance turns the offset into a unit direction, and SendMemberOrders halves
            // the sum once more.
            const float strength = (kFollowerApartLimit - d) / kFollowerApartLimit * 0.1f * 5.0f;
            member.push = varo::AddVec3(member.push, varo::ScaleVec3(away, strength / d));
        }
        // Two waiting members too close: the one behind gives way.
        if (member.state == kFollowerWait && other.state == kFollowerWait && d < 2.0f &&
            varo::DotVec3(facing, varo::ScaleVec3(away, -1.0f)) > 0.0f && d > 0.0f) {
            // Of the two, the one that faces the other walks directly away from it.
            member.moveClass = kFollowerWalk;
            member.wantedDir = varo::ScaleVec3(away, 1.0f / d);
        }
        // The way ahead runs into another member.
        if (member.moveClass == kFollowerStand || !(varo::LengthVec3(dir) > 0.0f)) continue;
        const varo::TVector3 rel = FollowerFlat(varo::SubVec3(body->position, object.position));
        // Clamps the other member's place onto the stretch ahead. One that is behind gives 0 and
        // is skipped further down.
        float along = varo::DotVec3(rel, dir);
        along = along < 0.0f ? 0.0f : (along > probe ? probe : along);
        const varo::TVector3 nearest = varo::ScaleVec3(dir, along);
        const float otherRadius = body->charaSize.valid != 0 ? body->charaSize.radius : 0.5f;
        // With both radii at the default of 0.5 the way counts as blocked when the other comes
        // within 1.1 units of it.
        if (varo::LengthVec3(varo::SubVec3(rel, nearest)) > ownRadius + otherRadius + 0.1f || !(along > 0.0f)) continue;
        // The leader, or a member that does not follow, is not expected to move out of the way, so
        // the member stops. Another follower is walked round. A single stop beats any number of
        // sidesteps.
        if (other.isLeader != 0 || other.state != kFollowerFollow) {
            stop = true;
        } else {
            sidestep = true;
        }
    }
    if (stop) {
        member.moveClass = kFollowerStand;
        member.wantedDir = varo::TVector3();
    } else if (sidestep && member.sideTimer <= 0.0f) {
        // Sideways, to the side the goal does not lie on.
        varo::TVector3 side(dir.z, 0.0f, -dir.x);
        if (member.hasGoal != 0 && varo::DotVec3(side, FollowerFlat(varo::SubVec3(member.goal, object.position))) > 0.0f) {
            side = varo::ScaleVec3(side, -1.0f);
        }
        member.sidePush = varo::ScaleVec3(side, 0.5f);
        // No new side is picked while this timer runs, so the member does not swing between left
        // and right from frame to frame.
        member.sideTimer = 1.2f;
    }
    if (member.sideTimer > 0.0f) {
        member.sideTimer -= dt;
        // The sidestep goes on for its full 1.2 s even if the way clears earlier.
        member.push = varo::AddVec3(member.push, member.sidePush);
        if (member.sideTimer <= 0.0f) member.sidePush = varo::TVector3();
    }
}

// Turns the member's decision into this frame's orders: jump first, then the smoothed direction,
// the drive record, and last one of three ways to move the character. Update calls it after the
// requests have run.
void FieldParty::SendMemberOrders(CScnGameWorld& world, FieldPartyMember& member, float dt) {
    MapObject* object = world.GetMapObjects().FindMapObjectByHandle(member.objectHandle);
    if (object == nullptr) return;
    MAP_OBJECT_DRIVE& drive = object->drive;
    CCharaCtrlAction* requests = FindMapObjectMoveRequests(*object);
    // A jump starts pressed, then is held once with the power its hold time gives.
    if (member.jumpState == 2) {
        member.jumpHold = std::fmin(member.jumpHold + dt, 0.15f);
        // The hold counts as a share of 0.15 s: one frame of 1/60 s gives about 0.11 of jumpScale,
        // and a frame of 0.15 s or longer gives all of it.
        member.jumpPower = member.jumpHold * 6.6666665f * member.jumpScale;
        if (requests != nullptr) requests->RequestJump(false, member.jumpPower, 0.0f);
        member.jumpState = 0;
    } else if (member.jumpState == 1) {
        member.jumpHold = 0.0f;
        if (requests != nullptr) requests->RequestJump(true, 0.0f, 0.0f);
        member.jumpState = 2;
    }

    // The direction sent changes by a blend every half second; a reversal, a start from standing
    // or a new speed class takes the new one at once.
    const bool forced = !(varo::LengthVec3(member.moveDir) > 0.0f) || member.stateChanged != 0;
    member.dirTimer -= dt;
    if (member.dirTimer <= 0.0f || forced) {
        member.dirTimer = 0.5f;
        if (!(varo::LengthVec3(member.wantedDir) > 0.0f)) {
            member.moveDir = varo::TVector3();
        } else if (forced || FollowerAngleBetween(member.moveDir, member.wantedDir) >= kFollowerReverseTurn) {
            member.moveDir = member.wantedDir;
        } else {
            // Each blend moves the direction a little: a wanted direction 90 degrees off turns it
            // by about 6 degrees every half second, which keeps small changes of goal from showing
            // as jitter.
            member.moveDir = FollowerFlatDir(varo::AddVec3(varo::ScaleVec3(member.moveDir, 0.9f), varo::ScaleVec3(member.wantedDir, 0.1f)));
        }
    }
    member.stateChanged = 0;
    // Stops the member in this frame even if the half-second timer is still running. The cleared
    // direction also makes the next start take its new direction at once.
    if (member.moveClass == kFollowerStand) member.moveDir = varo::TVector3();

    // A walk is sent as half the length of a run.
    varo::TVector3 move = varo::ScaleVec3(member.moveDir, member.moveClass == kFollowerWalk ? 0.5f : 1.0f);
    // Keeping apart bends a move; it does not start one.
    if (member.moveClass != kFollowerStand) move = varo::AddVec3(move, varo::ScaleVec3(member.push, 0.5f));
    const bool moving = varo::LengthVec3(move) > 0.0f;
    drive.moving = moving ? 1 : 0;
    drive.moveVector = move;
    drive.moveMode = member.moveClass == kFollowerRun ? 3 : 2;
    drive.turning = member.turnOnly;
    // A moving member faces its move, push included; a standing one faces the yaw it was told to
    // turn to, or stays as it is.
    drive.yaw = moving ? FollowerYawOf(move) : (member.turnOnly != 0 ? member.facingYaw : object->GetYaw());
    // The member looks at the leader's head.
    drive.lookAtMode = kCharaLookAtObject;
    drive.lookAtTarget = leaderHandle;
    drive.lookAtBone = kFollowerHeadBone;

    // A character with its control action and movement gets the order as a move request; the
    // movement carries it out and the body resolves it. The others keep the stand-in below.
    if (requests != nullptr) {
        CtrlActMoveRequest request;
        request.x = move.x;
        request.y = move.y;
        request.z = move.z;
        request.speedScale = 1.0f;
        request.targetHandle = member.lookTarget;
        request.options[0] = member.moveClass;
        request.options[1] = 1;
        requests->AddMove(request);
        if (CCharaActParam* param = FindMapObjectActParam(*object))
            WriteCharaLookAt(*param, drive.lookAtMode, drive.lookAtTarget, drive.lookAtBone, drive.lookAtPoint);
        // Only the facing is set on the record here; the position is left to the movement that
        // receives the request.
        TurnFollowerRecord(*object, member, move, moving, dt);
        return;
    }
    // The order is the frame's move request: the character update hands it to the action
    // parameters of a character with actions (which stands still on a frame without one); the
    // parameters of one without take it directly.
    if (CCharaActParam* param = FindMapObjectActParam(*object)) {
        const bool turnInPlace = !moving && member.turnOnly != 0;
        // The fields on the object are used when the action component works with these same
        // parameters. Otherwise the request is written into the parameters directly.
        if (object->components.action != nullptr && object->components.actParam == param) {
            object->moveRequest = 1;
            object->moveDelta = move;
            object->moveIsAbsolute = 0;
            object->moveActionState = static_cast<uint8_t>(member.moveClass);
            object->moveSpeedRate = 1.0f;
            // Makes a turn on the spot use the target yaw, as there is no move to take a facing
            // from.
            object->moveKeepFacing = turnInPlace ? 1 : 0;
            object->moveTargetYaw = member.facingYaw;
        } else {
            const float facing = turnInPlace ? member.facingYaw : object->GetYaw();
            WriteCharaMoveRequest(*param, object->position, facing, move, static_cast<uint8_t>(member.moveClass), 1.0f);
        }
        WriteCharaLookAt(*param, drive.lookAtMode, drive.lookAtTarget, drive.lookAtBone, drive.lookAtPoint);
    }
    // The stand-in for the character movement (objects without a control action and a running
    // movement component): the order moves the object.
    if (moving) object->position = varo::AddVec3(object->position, varo::ScaleVec3(move, kStandInRunSpeed * dt));
    TurnFollowerRecord(*object, member, move, moving, dt);
    // The model takes the record's place and facing at the character update; the transform sync
    // reads the model back into the record, so a move kept in the record alone would be undone.
    object->applyPosition = 1;
}

void FieldParty::TeleportIn(CScnGameWorld& world, FieldPartyMember& member) {
    MapObject* object = world.GetMapObjects().FindMapObjectByHandle(member.objectHandle);
    if (object == nullptr) return;
    member.warpPending = 0;
    MAP_OBJECT_DRIVE& drive = object->drive;
    drive.warp = 1;
    drive.warpPosition = member.warpPosition;
    drive.warpYaw = member.warpYaw;
    // Clears the order of an earlier frame, so that the member does not walk on from the place it
    // is warped to.
    drive.moveVector = varo::TVector3();
    drive.moving = 0;
    object->moveRequest = 0;
    // The character controller places the object at once; the member fades in where it lands,
    // with its model's own fade-in when it names one.
    object->position = member.warpPosition;
    object->rotation.y = member.warpYaw;
    varo::CObject* model = GetModelObject(object->model);
    CCharaFadeComponent* fade = FindCharaFadeComponent(model);
    // The plain fade is the fallback for a model with no fade component or one that does not take
    // the named fade-in.
    if (fade == nullptr || !fade->FadeIn(kFollowerTeleportFade, 0.0f)) FadeMapObject(*object, 1.0f, 0.3f);
    // A gimmick that held the member lets it go where it lands.
    if (CMapGimmickRef* ref = FindMapGimmickRef(model)) FinalizeGimmickRef(*ref);
    StopMember(member);
}

// Runs in fixed steps: leader values, member list, routes, decisions for all members, queued
// requests, orders. Decisions come before any order, so that each member judges the others by
// where they stood before this frame's orders moved anyone.
void FieldParty::Update(CScnGameWorld& world, float dt) {
    const uint32_t slot = GetControlledPartySlot(world);
    const uint32_t leader = slot < kFieldPartySlotCount ? world.GetPartyHandle(slot) : 0;
    // The flag is meant for RefreshMembers and is cleared right after it, so a change of leader is
    // seen in one refresh.
    if (leader != leaderHandle) leaderChanged = 1;
    leaderHandle = leader;
    CMapObjectManager& objects = world.GetMapObjects();
    // If the leader has no object, the last known place and yaw stay in use.
    if (const MapObject* object = objects.FindMapObjectByHandle(leader)) {
        leaderPos = object->position;
        leaderYaw = object->GetYaw();
        UpdateLeaderRings(object->position, dt);
    }
    RefreshMembers(world);
    leaderChanged = 0;

    const WORLD_SCENE_STATE& scene = world.GetSceneState();
    // Leader and member list are kept current during a ride, but timers, routes and orders stand
    // still until it ends.
    if (scene.shipRiding != 0 || world.IsAirshipRiding()) return;
    // A member in attack mode is fought with by the battle, which moves it; the follow orders
    // would pull it back to the leader's side every frame.
    auto movable = [&](const FieldPartyMember& member, const MapObject* object) {
        // Used for both loops below, so a member held by an event, still loading or in attack mode
        // neither decides nor receives orders.
        if (object == nullptr || member.isLeader != 0 || member.heldByEvent != 0 || scene.mapObjectHold != 0 ||
            !IsFollowerFullyLoaded(*object))
            return false;
        const CCharaActParam* param = FindMapObjectActParam(*object);
        return param == nullptr || !param->m_isAttackMode;
    };
    // The routes advance once a frame, before the members move.
    GetPartyNaviList().Update(world);
    for (FieldPartyMember& member : members) {
        if (member.objectHandle == 0) continue;
        if (movable(member, objects.FindMapObjectByHandle(member.objectHandle))) UpdateMember(world, member, dt);
    }
    // Requests queued by the decisions above are handled in the same frame, before any orders go
    // out.
    RunRequests(world);
    for (FieldPartyMember& member : members) {
        MapObject* object = objects.FindMapObjectByHandle(member.objectHandle);
        if (object == nullptr) continue;
        // A member waiting for its warp gets no orders. In the frame the timer runs out it is
        // placed by TeleportIn, and the orders start again on the next one.
        if (member.warpTimer > 0.0f) {
            member.warpTimer -= dt;
            if (member.warpTimer <= 0.0f) {
                member.warpTimer = 0.0f;
                member.warpPending = 1;
                object->drive.lookAtMode = kCharaLookAtNone;
                if (movable(member, object)) TeleportIn(world, member);
                continue;
            }
        }
        if (member.warpTimer <= 0.0f && movable(member, object)) SendMemberOrders(world, member, dt);
    }
}

void UpdatePartyFollowers(float dt) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return;
    FieldParty& party = world->GetFieldParty();
    if (party.IsEnabled()) party.Update(*world, dt);
}

}  // namespace vesk
