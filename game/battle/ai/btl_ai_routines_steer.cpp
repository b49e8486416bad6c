// The shared steering pieces of the walking routines.
#include "game/battle/ai/btl_ai_routines_steer.h"

#include <cmath>
#include <cstring>

#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/object/object.h"
#include "engine/physics/ray_query.h"
#include "engine/runtime/random_channels.h"
#include "game/battle/commands/battle_cmd_obj.h"
#include "game/battle/battle_manager.h"
#include "game/battle/ai/btl_ai_move.h"
#include "game/battle/ai/btl_ai_records.h"
#include "game/battle/ai/btl_ai_routines_step.h"
#include "game/battle/commands/btl_cmd_list.h"
#include "game/battle/commands/btl_cmd_queries.h"
#include "game/chara/action/chara_ctrl_action.h"
#include "game/collision/col_info.h"
#include "game/world/behavior_geometry.h"
#include "game/world/objects/map_object.h"

namespace vesk {

namespace btl_ai_routines_steer_detail {

using varo::operator""_h;

// Gives the walking routines their shared handling of things in the way: opposing command objects,
// a point to avoid, walls and getting stuck. RunAiObstacleSteps is the entry that ties it
// together; it asks AvoidObstacle for a way round, then decides between turning, ending, an avoid
// step and a wall slide. What was decided stays in BtlAiMove (deflected, blocked, avoidSide,
// stuckMode, slideSide), so a choice made on one call binds the next. Movement leaves through
// SendAiMoveVector and SendAiTurn, both behind the same request guard, while avoid steps are
// reserved on the character's AI record.
constexpr uint32_t kSteerProbeFilter = 0x101;
constexpr float kSteerDefaultRadius = 0.5f;
constexpr float kSteerDefaultHalfHeight = 0.5f;
constexpr float kSteerProbeReach = 3.0f;
constexpr float kSteerObstacleMargin = 1.0f;
constexpr float kSteerOwnerCone = 1.3962634f;  // 80 degrees
constexpr float kSteerQuarterTurn = 0.7853982f;  // 45 degrees
constexpr float kSteerRightAngle = 1.5707964f;
constexpr float kSteerAvoidPointCone = 0.5f;  // cos 60 degrees
constexpr float kSteerTurnLimit = 0.08726646f;  // 5 degrees
// The wall ahead is sought with a low ray and the room to either side with higher, longer ones.
constexpr float kSlideRise = 0.4f;
constexpr float kSlideReach = 3.0f;
constexpr float kSlideSideRise = 2.0f;
constexpr float kSlideSideReach = 10.0f;
constexpr float kSlideSideAngle = 1.7453294f;  // 100 degrees
constexpr uint8_t kAiMoveStyleWalk = 1;

// Objects without a valid size get a default, so reach sums and probe lengths never collapse to
// zero for lack of one.
float RadiusOf(const MapObject& object) {
    return object.charaSize.valid != 0 ? object.charaSize.radius : kSteerDefaultRadius;
}
float HalfHeightOf(const MapObject& object) {
    return object.charaSize.valid != 0 ? object.charaSize.height * 0.5f : kSteerDefaultHalfHeight;
}

// One battle command "avoid_step_front" at `angle` from the facing, without a target.
void ReserveAvoidStepAt(const BtlCharaWork& chara, float angle) {
    BtlAiChara* record = GetBtlAiManager().GetRecord(chara.inUse);
    if (record == nullptr) return;
    BtlAiActionRequest request;
    request.action.id = "avoid_step_front"_h;
    request.action.kind = 1;
    // The float's bits are copied as they are, so whoever reads the parameter has to take it back
    // as a float and not convert it as a number.
    std::memcpy(&request.action.param, &angle, sizeof angle);
    request.action.slotIndex = -1;
    request.action.keepRates = 1;
    request.action.noReplacement = 1;
    request.action.force = 0;
    record->ReserveAction(request);
}

// The nearest point of the segment [a, a + d] (d not unit) to p, horizontally.
varo::TVector3 NearestOnSegmentXZ(const varo::TVector3& a, const varo::TVector3& d, const varo::TVector3& p) {
    const float len2 = d.x * d.x + d.z * d.z;
    float t = len2 > 0.0f ? ((p.x - a.x) * d.x + (p.z - a.z) * d.z) / len2 : 0.0f;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return varo::TVector3(a.x + d.x * t, a.y, a.z + d.z * t);
}

}  // namespace btl_ai_routines_steer_detail

using namespace btl_ai_routines_steer_detail;

// Length and height are kept. Turning (0, 0, 1) by 90 degrees gives (1, 0, 0), so positive angles
// go from +z toward +x.
varo::TVector3 TurnAiMoveVector(const varo::TVector3& v, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return varo::TVector3(v.x * c + v.z * s, v.y, v.z * c - v.x * s);
}

bool ProbeAiSteerRay(const varo::TVector3& origin, const varo::TVector3& direction, float length,
                     AiSteerHit* hit) {
    // Written as a negated comparison so that a length that is not a number is refused along with
    // zero and negative ones.
    if (!(length > 0.0f)) return false;
    const uint32_t words[4] = {kSteerProbeFilter, 0, 0, 0};
    varo::RAY_QUERY_INFO query;
    varo::InitRaycastQuery(query, varo::TVector4(origin.x, origin.y, origin.z, 1.0f),
                           varo::TVector4(direction.x, direction.y, direction.z, 0.0f), length, words,
                           varo::kRayOutDistance | varo::kRayOutNormal, 0.0f);
    varo::RAY_HIT_RESULT result;
    varo::InitHitResult(result);
    if (!varo::RaycastAny(query, result)) return false;
    // The hit may be null when only yes or no matters. On a miss it is left untouched, so its
    // values must not be read then.
    if (hit != nullptr) {
        hit->distance = result.distance;
        hit->normal = varo::TVector3(result.normal.x, result.normal.y, result.normal.z);
    }
    return true;
}

bool IsAiMoveSpecialChara(const BtlCharaWork& chara) {
    return chara.charaId == "para_cp00011"_h || chara.charaId == "para_cp00011b"_h;
}

// The model is written even when the result is null, so the returned control is what has to be
// tested.
CCharaCtrlAction* FindAiMoveControl(const BtlCharaWork& chara, varo::CObject** model) {
    varo::CObject* found = GetBtlCmdOwnerModel(chara);
    if (model != nullptr) *model = found;
    return found != nullptr ? FindCharaCtrlAction(found) : nullptr;
}

// Callers are not told when the guard refuses the request.
void SendAiMoveVector(varo::CObject* model, CCharaCtrlAction& control, const varo::TVector3& vector,
                      uint32_t lookAt) {
    CtrlActMoveRequest request;
    request.x = vector.x;
    request.y = vector.y;
    request.z = vector.z;
    request.speedScale = 1.0f;
    request.targetHandle = lookAt;
    request.options[1] = kAiMoveStyleWalk;
    if (MayRequestAiMove(model)) control.AddMove(request);
}

// No movement vector is set, so the request carries the turn alone.
void SendAiTurn(varo::CObject* model, CCharaCtrlAction& control, float angle, uint32_t lookAt,
                uint8_t style1) {
    CtrlActMoveRequest turn;
    turn.yawOffset = angle;
    turn.speedScale = 1.0f;
    turn.targetHandle = lookAt;
    turn.options[1] = style1;
    if (MayRequestAiMove(model)) control.AddMove(turn);
}

bool FindCmdObjObstacle(CBattleManager& manager, const BtlCharaWork& chara, const varo::TVector3& position,
                        const varo::TVector3& direction, BtlCmdObjObstacle* out) {
    const MapObject* own = GetBtlCharaMapObject(&chara);
    const float radius = own != nullptr ? RadiusOf(*own) : kSteerDefaultRadius;
    const bool partySide = (chara.sideFlags & kBtlSidePartyMask) != 0;
    // The direction is flattened and rescaled, so its length and slope have no effect on how far
    // ahead is searched.
    const varo::TVector3 way = Scale3(UnitXZ(direction), radius + kSteerProbeReach);
    bool found = false;
    float nearest = 0.0f;
    for (BTL_CMD_OBJ* o = manager.m_cmdObjList.First(); o != nullptr; o = manager.m_cmdObjList.Next(o)) {
        if (o->active == 0 || o->ending != 0) continue;
        const BtlCharaWork* owner = o->owner != 0 ? manager.GetChara(o->owner) : nullptr;
        const bool ownerParty = owner != nullptr && (owner->sideFlags & kBtlSidePartyMask) != 0;
        // An object whose owner can't be found is passed over, as its side can't be told; so are
        // those of the character's own side.
        if (owner == nullptr || ownerParty == partySide) continue;
        const COL_INFO* shape = o->hitColKey != 0 ? manager.m_colList.FindEntry(o->hitColKey) : nullptr;
        if (shape == nullptr) continue;
        // Every volume is taken by the radius of its first shape about its centre, on the ground.
        const varo::TVector3 centre(shape->transform.m[0][3], position.y, shape->transform.m[2][3]);
        // A shape of radius 2.0 and a character of 0.5 give a reach of 3.5, measured from the
        // nearest point of the path to the centre.
        const float reach = shape->params[0] + radius + kSteerObstacleMargin;
        const varo::TVector3 closest = NearestOnSegmentXZ(position, way, centre);
        const float d2 = DistSqXZ(closest, centre);
        if (d2 > reach * reach) continue;
        const float fromOwn = DistSqXZ(position, centre);
        // Several volumes may touch the path; the one whose centre is nearest to the character
        // wins, not the one nearest to the path. On a tie the earlier one in the list stays.
        if (found && fromOwn >= nearest) continue;
        found = true;
        nearest = fromOwn;
        if (out != nullptr) {
            // Points from the centre to the path, which is the shorter way out. Walking along +z
            // from the origin past a centre at x 1, z 2, the closest point is (0, 2) and the
            // escape is (-1, 0).
            out->escape = Horizontal(Sub3(closest, centre));
            out->owner = o->owner;
        }
    }
    return found;
}

// Returns true when the way has to change. That covers the blocked case too, in which no direction
// is written, so blocked must be looked at before the answer is walked.
bool BtlAiMove::AvoidObstacle(const MapObject& object, const BtlCharaWork& chara,
                              const varo::TVector3& direction, float sideIn, varo::TVector3* out) {
    const varo::TVector3 u = UnitOrZero3(direction);
    bool result = false;
    CBattleManager* battle = GetBattleManager();
    BtlCmdObjObstacle obstacle;
    if (battle != nullptr && FindCmdObjObstacle(*battle, chara, object.position, u, &obstacle)) {
        // A way through the volume's centre has no side to leave it by.
        if (obstacle.escape.x * obstacle.escape.x + obstacle.escape.z * obstacle.escape.z < 1e-8f) {
            blocked = 1;
            return true;
        }
        varo::TVector3 a = UnitXZ(obstacle.escape);
        const MapObject* ownerObject = GetBtlCharaMapObject(battle->GetChara(obstacle.owner));
        if (ownerObject != nullptr) {
            // When the escape would lead within 80 degrees of the object's owner, it is turned 45
            // degrees further round, always to the same side.
            const float toOwner = AngleOf(Sub3(ownerObject->position, object.position));
            if (std::fabs(varo::WrapAnglePi(toOwner - AngleOf(a))) < kSteerOwnerCone)
                a = UnitXZ(TurnAiMoveVector(a, kSteerQuarterTurn));
        }
        const varo::TVector3 origin(object.position.x, object.position.y + HalfHeightOf(object),
                                    object.position.z);
        AiSteerHit hit;
        if (ProbeAiSteerRay(origin, a, RadiusOf(object) + kSteerProbeReach, &hit)) {
            const varo::TVector3& n = hit.normal;
            // The side is picked once and kept, so the character does not swing back and forth as
            // the wall normal changes. With a = (0, 0, 1) and a normal of (0.6, 0, -0.8) the test
            // gives 0.6 and side -1; the normal turned by -90 degrees is (0.8, 0, 0.6), which runs
            // along the wall and still forward.
            if (avoidSide == 0.0f) avoidSide = a.z * n.x - n.z * a.x > 0.0f ? -1.0f : 1.0f;
            a = UnitXZ(TurnAiMoveVector(n, avoidSide * kSteerRightAngle));
        }
        if (out != nullptr) *out = a;
        result = true;
    }
    // A way that leads within 60 degrees of the character's avoid point turns square to it, to
    // the given side (right when none), whatever the obstacle gave.
    if (chara.avoidPointActive != 0) {
        const varo::TVector3 point(chara.avoidPoint[0], chara.avoidPoint[1], chara.avoidPoint[2]);
        const varo::TVector3 w = UnitXZ(Sub3(point, object.position));
        // The test uses the direction that was asked for, not the escape found above, and its
        // result replaces that escape.
        if (Dot3(u, w) >= kSteerAvoidPointCone) {
            if (out != nullptr)
                *out = UnitXZ(TurnAiMoveVector(w, (sideIn != 0.0f ? sideIn : 1.0f) * kSteerRightAngle));
            return true;
        }
    }
    return result;
}

bool AddTurnToObjectRequest(const BtlCharaWork& chara, const MapObject* object, const MapObject* goal,
                            bool partySide) {
    if (object == nullptr || goal == nullptr || !partySide) return false;
    // Wrapping keeps the turn short: a bearing of -170 degrees against a yaw of 170 gives 20
    // degrees rather than -340.
    const float a = varo::WrapAnglePi(AngleOf(Sub3(goal->position, object->position)) - object->GetYaw());
    if (std::fabs(a) < kSteerTurnLimit) return false;
    varo::CObject* model = nullptr;
    CCharaCtrlAction* control = FindAiMoveControl(chara, &model);
    if (control == nullptr) return false;
    SendAiTurn(model, *control, a, goal->handle, 0);
    return true;
}

void ReserveAvoidStepToward(const BtlCharaWork& chara, const MapObject& object,
                            const varo::TVector3& direction) {
    if (GetBattleManager() == nullptr) return;
    ReserveAvoidStepAt(chara, varo::WrapAnglePi(AngleOf(direction) - object.GetYaw()));
}

void ReserveUnstickStep(const BtlCharaWork& chara, const MapObject& object, const varo::TVector3& direction) {
    if ((chara.sideFlags & kBtlSideParty) == 0 || object.charaSize.valid == 0) return;
    const varo::TVector3 u = UnitXZ(direction);
    const float f = AngleOf(u);
    varo::IRand* random = varo::GetRandomChannel(0);
    // Without a random channel the -90 degree side is tried first.
    const bool first = random != nullptr && random->Rand(2) == 1;
    const varo::TVector3 origin(object.position.x, object.position.y + HalfHeightOf(object),
                                object.position.z);
    const float reach = RadiusOf(object) + kSteerProbeReach;
    float heading = varo::WrapAnglePi(f + (first ? kSteerRightAngle : -kSteerRightAngle));
    if (ProbeAiSteerRay(origin, FacingDirection(heading), reach, nullptr)) {
        heading = varo::WrapAnglePi(f + (first ? -kSteerRightAngle : kSteerRightAngle));
        // The way straight back is the last resort and is not probed itself.
        if (ProbeAiSteerRay(origin, FacingDirection(heading), reach, nullptr))
            heading = AngleOf(Scale3(u, -1.0f));
    }
    ReserveAvoidStepAt(chara, varo::WrapAnglePi(heading - object.GetYaw()));
}

int32_t BtlAiMove::SlideAlongWall(const BtlCharaWork& chara, const MapObject& object,
                                  const MapObject* target) {
    if ((chara.sideFlags & kBtlSideParty) == 0 || target == nullptr) return kAiMoveFailed;
    varo::CObject* model = nullptr;
    CCharaCtrlAction* control = FindAiMoveControl(chara, &model);
    if (control == nullptr) return kAiMoveFailed;
    // On the same ground position there is no direction to the target, so this has to end before
    // one is formed.
    if (DistSqXZ(object.position, target->position) == 0.0f) return kAiMoveFinished;
    const varo::TVector3 u = UnitXZ(Sub3(target->position, object.position));
    AiSteerHit wall;
    const varo::TVector3 low(object.position.x, object.position.y + kSlideRise, object.position.z);
    // The slide lasts only while a wall stands within 3.0 toward the target, or until the timer
    // drops below zero.
    if (!ProbeAiSteerRay(low, u, kSlideReach, &wall) || moveTimer < 0.0f) return kAiMoveFinished;
    if (slideSide == 0.0f) {
        const varo::TVector3 high(object.position.x, object.position.y + kSlideSideRise, object.position.z);
        AiSteerHit hit;
        // A ray that meets nothing counts as the full 10.0, so open sides compare as equal to each
        // other and better than any nearer hit.
        const float plus = ProbeAiSteerRay(high, TurnAiMoveVector(u, kSlideSideAngle), kSlideSideReach, &hit)
                               ? hit.distance
                               : kSlideSideReach;
        const float minus =
            ProbeAiSteerRay(high, TurnAiMoveVector(u, -kSlideSideAngle), kSlideSideReach, &hit)
                ? hit.distance
                : kSlideSideReach;
        // The sign looks reversed because it is applied to the wall normal, which faces the
        // character. Heading +z into a wall with normal -z, more room on the plus side (+x) gives
        // -1, and the normal turned by -90 degrees points to +x. The side is then kept, so the
        // slide does not reverse halfway.
        slideSide = plus >= minus ? -1.0f : 1.0f;
    }
    const varo::TVector3 slide = UnitXZ(TurnAiMoveVector(wall.normal, slideSide * kSteerRightAngle));
    SendAiMoveVector(model, *control, slide, target->handle);
    return kAiMoveRunning;
}

// The side of a curve's first call: toward the target when it lies 5 degrees or more off the
// facing, else drawn; then the bent start that keeps nearer to the home circle's centre.
float ChooseAiCurveSide(const BtlAiMove& move, const varo::TVector3& own, const varo::TVector3& u, float rel,
                        float bend) {
    float side = 1.0f;
    if (std::fabs(rel) >= kSteerTurnLimit) {
        // A target at a greater heading than the facing gives -1, which puts the bent start on the
        // side the character already faces; the path then curls round to the target.
        if (rel > 0.0f) side = -1.0f;
    } else {
        varo::IRand* random = varo::GetRandomChannel(0);
        if (random != nullptr && random->Rand(2) == 0) side = -1.0f;
    }
    const varo::TVector3 a = Add3(own, TurnAiMoveVector(u, bend * side));
    const varo::TVector3 b = Add3(own, TurnAiMoveVector(u, -bend * side));
    // This has the last word over the facing and the draw. From the origin with u = (0, 1), a bend
    // of 90 degrees and side 1, the starts are (1, 0) and (-1, 0); a home centre at (-5, 0) gives
    // 36 against 16, so the side flips. Equal distances leave it alone.
    if (DistSqXZ(a, move.homeCentre) > DistSqXZ(b, move.homeCentre)) side = -side;
    return side;
}

// The steps run in a fixed order, and the first that settles the call returns its result.
// Deflection and stuck state are set here but not cleared, so they carry over to later calls of
// the same move.
int32_t RunAiObstacleSteps(const AiObstacleSteps& steps, varo::TVector3* direction, bool* deflectedNow) {
    BtlAiMove& move = *steps.move;
    *deflectedNow = false;
    varo::TVector3 out;
    // While deflected, testing the old deflection rather than the wanted direction tells whether
    // the way actually being walked still needs avoiding.
    const varo::TVector3 way = steps.fromDeflection && move.deflected != 0 ? move.deflectDir : *direction;
    if (move.AvoidObstacle(*steps.object, *steps.chara, way, steps.side, &out)) {
        *direction = out;
        move.deflected = 1;
        move.deflectDir = out;
        *deflectedNow = true;
    }
    // Comes straight after the avoidance because a blocked character has no usable direction. It
    // keeps running while it still has to turn toward the goal and ends once it faces it or can't
    // turn.
    if (move.blocked != 0)
        return AddTurnToObjectRequest(*steps.chara, steps.object, steps.goal, steps.partySide)
                   ? kAiMoveRunning
                   : kAiMoveFinished;
    // An earlier call deflected and this one found nothing to avoid, so the detour is over and the
    // routine ends instead of resuming its old path.
    if (!*deflectedNow && move.deflected != 0) {
        if (steps.partySide && !steps.exempt)
            ReserveAvoidStepToward(*steps.chara, *steps.object, move.deflectDir);
        return kAiMoveFinished;
    }
    // The stuck test stands last, so it is not run for exempt or non-party characters, nor once
    // the slide has begun.
    if (steps.stuckHandling && (steps.chara->sideFlags & kBtlSideParty) != 0 && !steps.exempt &&
        move.stuckMode == 0 && move.IsStuck(*steps.object, steps.actionState, steps.dt)) {
        // Being stuck for the first time reserves one avoid step and ends the routine. If the flag
        // is already set, the character goes over to sliding within the same call.
        if (move.unstickTried == 0) {
            ReserveUnstickStep(*steps.chara, *steps.object, *direction);
            move.unstickTried = 1;
            return kAiMoveFinished;
        }
        move.stuckMode = 1;
    }
    // Once set, the slide decides the result of every call that gets this far, so -1 is no longer
    // returned.
    if (move.stuckMode != 0) return move.SlideAlongWall(*steps.chara, *steps.object, steps.goal);
    return -1;
}

}  // namespace vesk
