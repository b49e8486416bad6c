// The army group's step (see army_group_ai.h).
#include "game/army/ai/army_group_ai.h"

#include <cmath>

#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/physics/ray_query.h"
#include "game/army/army_actor_services.h"
#include "game/army/ai/army_ai_choice.h"
#include "game/army/ai/army_ai_jobs.h"
#include "game/army/army_battle_manager.h"
#include "game/army/units/army_charas.h"
#include "game/army/commands/army_gimmicks.h"
#include "game/army/army_global_param.h"
#include "game/army/army_groups.h"
#include "game/army/army_sensors.h"
#include "game/army/army_statuses.h"
#include "game/data/army/army_ai_data.h"

namespace vesk {

namespace army_group_ai_detail {

using varo::operator""_h;

constexpr float kArmyGroupPi = 3.14159265f;
constexpr float kArmyGroupSidestepYaw = 0.17453292f;  // 10 degrees

bool IsSpecialArmyGroup(const ARMY_BTL_GROUP& group) {
    return (group.side & kArmyGroupSpecial) != 0;
}

// Kind 2 groups have four member slots and other kinds use only the first. A slot in range can
// still hold a unit that fell, so callers test what the handle resolves to.
uint32_t ArmyGroupMemberSlots(const ARMY_BTL_GROUP& group) {
    return group.kind == 2 ? 4u : 1u;
}

// Null both when the handle resolves to no record and when the unit is marked dead, so one test
// covers both cases.
ARMY_BTL_UNIT* StandingArmyUnit(CArmyBattleData& data, uint32_t handle) {
    ARMY_BTL_UNIT* unit = GetArmyUnit(data, handle);
    return unit != nullptr && unit->dead == 0 ? unit : nullptr;
}

// Yaw 0 points along +Z and +X lies at a quarter turn: (1, 0) gives pi/2 and (0, -1) gives pi. The
// steps below rebuild a direction as (sin yaw, cos yaw), which matches this argument order. A zero
// vector gives 0.
float ArmyBearing(float x, float z) {
    return std::atan2(x, z);
}

// A unit of another group as the snapshot saw it (its record itself without a snapshot).
bool ArmyGroupAiUnitPlace(CArmyBattleData& data, const ArmyAiSnapshot* snapshot, uint32_t handle,
                          varo::TVector3* position) {
    // With a snapshot the live record is not read, because the job that owns the unit may be
    // writing it during the same frame.
    if (snapshot != nullptr) {
        const uint32_t slot = ArmySlotHandle{handle}.Slot();
        // Handle 0 has to be refused here: the view of an empty slot also holds handle 0 and would
        // match below. The slot is checked against the table size before it is used as an index.
        if (handle == 0 || slot >= kArmyUnitSlots) return false;
        const ArmyAiUnitView& view = snapshot->units[slot];
        // Comparing the whole handle, not just the slot, rejects a view that belongs to a
        // different unit in the same slot.
        if (view.handle != handle || view.dead != 0) return false;
        *position = view.position;
        return true;
    }
    const ARMY_BTL_UNIT* unit = StandingArmyUnit(data, handle);
    if (unit == nullptr) return false;
    *position = unit->position;
    return true;
}

// Where a target stands, when it still stands.
bool ArmyGroupTargetPlace(CArmyBattleData& data, const ArmyAiSnapshot* snapshot, const ARMY_CMD_ACTOR_REF& ref,
                          varo::TVector3* position) {
    // Unit targets go through the snapshot. Soldiers and gimmicks are looked up through the actor
    // services, after a check that they are still alive. On false the position must not be used.
    if (ref.kind == kArmyActorUnit) return ArmyGroupAiUnitPlace(data, snapshot, ref.handle, position);
    if (ref.kind == kArmyActorNone || !IsArmyActorAlive(data, ref)) return false;
    return GetArmyActorPos(data, ref, position, false);
}

// The group a unit or soldier target belongs to; 0 for other targets.
uint32_t ArmyGroupOfTarget(CArmyBattleData& data, const ARMY_CMD_ACTOR_REF& ref) {
    // A dead unit still yields its group while its record resolves, since the dead flag is not
    // tested here.
    if (ref.kind == kArmyActorUnit) {
        const ARMY_BTL_UNIT* unit = GetArmyUnit(data, ref.handle);
        return unit != nullptr ? unit->group : 0;
    }
    if (ref.kind == kArmyActorSoldier) {
        const ARMY_BTL_SOLDIER* soldier = GetArmySoldier(data, ref.handle);
        return soldier != nullptr ? soldier->group : 0;
    }
    return 0;
}

// Another group's position as the snapshot saw it.
bool ArmyGroupAiGroupPlace(CArmyBattleData& data, const ArmyAiSnapshot* snapshot, uint32_t handle,
                           varo::TVector3* position) {
    // Returns false for a group the snapshot did not record, even if its live record exists, so
    // the answer does not depend on what other jobs have done so far.
    if (snapshot != nullptr) {
        const ArmyAiGroupView* view = FindArmyAiGroupView(*snapshot, handle);
        if (view == nullptr) return false;
        *position = view->position;
        return true;
    }
    const ARMY_BTL_GROUP* group = GetArmyTroop(data, handle);
    if (group == nullptr) return false;
    *position = group->position;
    return true;
}

// Which way a heading points, and the cross product of it with a direction: above 0 when the
// direction lies to the heading's right, where the formation turns right.
float ArmyHeadingCross(float yaw, float dx, float dz) {
    // At yaw 0, which faces +Z, a direction of (-1, 0) gives +1 and so counts as right. This
    // agrees with FinishArmyGroupPass, where a right turn lowers the formation yaw, and yaw falls
    // towards -X.
    return std::sin(yaw) * dz - std::cos(yaw) * dx;
}

// A moving mode's timer: on entry `longest` / speed, kept within [1.5, longest] (a group that
// does not move gets the longest), and the mode's phase from the start; then it runs down.
void StepArmyGroupModeTimer(ARMY_BTL_GROUP& group, float dt, float longest) {
    // modeEntered is set for the single pass in which ThinkArmyGroup changes the mode, so the
    // timer is loaded once and dt is not taken off in that pass.
    if (group.modeEntered == 0) {
        group.modeTimer -= dt;
        return;
    }
    // With longest 10, speed 4 gives 2.5 seconds, speed 20 gives 0.5 and is raised to 1.5, and
    // speed 0.5 gives 20 and is cut to 10. Speed 0 takes the other branch, which avoids the
    // division.
    const float timer = group.speed > 0.0f ? longest / group.speed : longest;
    group.modeTimer = std::fmin(std::fmax(timer, 1.5f), longest);
    group.modePhase = 0;
}

// Ends a moving mode on the spot. The nextMode of 0 is what makes ThinkArmyGroup start the hold
// time on the next pass, and dropping `avoiding` lets a later approach pick a fresh detour.
void StopArmyGroup(ARMY_BTL_GROUP& group) {
    group.movePoint = group.position;
    group.nextMode = 0;
    group.turnRight = 0;
    group.turnLeft = 0;
    group.avoiding = 0;
}

ARMY_BTL_SOLDIER* ArmyFirstMemberLeader(CArmyBattleData& data, const ARMY_BTL_GROUP& group) {
    const ARMY_BTL_UNIT* first = GetArmyUnit(data, group.members[0]);
    return first != nullptr ? GetArmySoldier(data, first->soldiers[0]) : nullptr;
}

// ThinkArmyGroup and ArmyGroupApproach use this to keep such a group approaching whatever its mode
// timer says.
bool ArmyGroupCarriedAtFixedSpeed(CArmyBattleData& data, const ARMY_BTL_GROUP& group) {
    if (!IsSpecialArmyGroup(group)) return false;
    const ARMY_BTL_SOLDIER* leader = ArmyFirstMemberLeader(data, group);
    return leader != nullptr && leader->fixedSpeedMove != 0;
}

// The start of every pass: last pass's marks cleared and the member units' requests gathered.
void BeginArmyGroupPass(CArmyBattleData& data, ARMY_BTL_GROUP& group, const ArmyAiSnapshot* snapshot) {
    group.routeEvents = 0;
    // Copied now because ThinkArmyGroup clears the request at the end of the same pass. This copy
    // is what remains to show that the pass was a warp.
    group.warpedThisPass = group.warpRequest[0];
    group.followingRoute = 0;
    // This is still the tactic of an earlier pass, as the new one is picked later in
    // ThinkArmyGroup.
    const bool standStill = group.currentTactic != nullptr && group.currentTactic->flag8 != 0;
    if (group.routeMode == 0 || standStill) {
        varo::TVector3 unused;
        // `rushing` still holds last pass's value here, so this test must come before the flag is
        // reset below. A rushing group keeps its target while that target stands, and any other
        // group in this branch loses it and has to find one again.
        if (group.rushing == 0 || !ArmyGroupTargetPlace(data, snapshot, group.target, &unused))
            group.target = ARMY_CMD_ACTOR_REF{};
    }
    group.targetSource = 0;
    group.unitHasTarget = 0;
    for (uint8_t& request : group.unitRequest) request = 0;
    group.rushBlind = 0;
    group.rushing = 0;
    // Rushing is worked out anew each pass from the first member's status, and a relocation, a
    // hold or a warp suppresses it for that pass.
    if (group.rushSkillAllowed != 0 && group.relocating == 0 && group.holdPosition == 0 && group.warpRequest[0] == 0) {
        const ARMY_BTL_UNIT* first = StandingArmyUnit(data, group.members[0]);
        if (first != nullptr && HasActiveStatusId(data.statuses, first->statusRecord, "skill_rush_01"_h))
            group.rushing = 1;
    }
    const uint32_t slots = ArmyGroupMemberSlots(group);
    for (uint32_t k = 0; k < slots; ++k) {
        const ARMY_BTL_UNIT* unit = StandingArmyUnit(data, group.members[k]);
        if (unit == nullptr) continue;
        // Flags of the standing members are merged with OR, so one unit asking is enough for the
        // group. The loop stops early once nothing more can be raised.
        group.unitHasTarget |= unit->target.kind != kArmyActorNone ? 1 : 0;
        for (uint32_t i = 0; i < 3; ++i) group.unitRequest[i] |= unit->passRequests[i];
        if (group.unitHasTarget != 0 && group.unitRequest[0] != 0 && group.unitRequest[1] != 0 &&
            group.unitRequest[2] != 0)
            break;
    }
}

// The player steers this group: only the command's formation, turn and move are taken.
void ThinkArmyPlayerGroup(CArmyBattleData& data, ARMY_BTL_GROUP& group, const ARMY_PLAYER_CMD& cmd) {
    const uint8_t formation = cmd.bytes[3];
    group.formationChangePending = 0;
    // The comparison needs the old formation, which is why the new one is stored only near the end
    // of the function.
    if (formation != group.formation) {
        // The member straight ahead leads the new formation.
        uint32_t front = 0;
        float best = 0.0f;
        for (uint32_t k = 0; k < 4; ++k) {
            const ARMY_BTL_UNIT* unit = StandingArmyUnit(data, group.members[k]);
            if (unit == nullptr) continue;
            const float bearing = ArmyBearing(unit->position.x - group.position.x, unit->position.z - group.position.z);
            // The difference is wrapped before its size is taken: a bearing of 3.1 against a yaw
            // of -3.1 is about 0.08 apart, not 6.2. On a tie the lower member slot stays in front.
            const float diff = std::fabs(varo::WrapAnglePi(bearing - group.yaw));
            if (front == 0 || diff < best) {
                front = unit->handle;
                best = diff;
            }
        }
        group.frontUnit = front;
        group.formationChanged = 1;
        group.formationChangePending = 1;
        group.formationChangeYaw = group.yaw;
    }
    // Later tests override earlier ones: standing is 0, turning with the camera is 3, and a move
    // command makes it 1 even while turning, though the turn still changes the formation yaw.
    group.mode = 0;
    group.turnWithCamera = cmd.bytes[1];
    if (group.turnWithCamera != 0) {
        group.mode = 3;
        group.formationYaw = varo::WrapAnglePi(group.formationYaw + data.player.m_turnInput);
    }
    if (cmd.bytes[0] != 0) group.mode = 1;
    // Comes after the camera turn, so a change to a formation other than 0 or 2 starts from yaw 0
    // and discards the turn just added.
    if (group.formationChangePending != 0 && formation != 0 && formation != 2) group.formationYaw = 0.0f;
    group.formation = formation;
    group.movePoint = group.position;
}

// A follow order: the gimmick of that id while it stands, else the leader of the group of that id.
void FollowArmyOrder(CArmyBattleData& data, ARMY_BTL_GROUP& group, const ArmyAiSnapshot* snapshot) {
    // Set before anything is found, so a group under a follow order does not go on to pick a rush
    // or route target, even when the lookup below comes to nothing.
    group.targetSource = 1;
    for (uint32_t i = 0; i < data.gimmicks.highWater && i < kArmyGimmickSlots; ++i) {
        const ARMY_BTL_GIMMICK& g = data.gimmicks.records[i];
        if (g.handle == 0 || g.id != group.followId) continue;
        // A destroyed gimmick does not end the order: the break leads to the group search below,
        // which looks for the same id among the groups.
        if (g.destroyed == 0) {
            group.target = ARMY_CMD_ACTOR_REF{g.handle, 0, kArmyActorGimmick, 8};
            return;
        }
        break;
    }
    for (uint32_t slot = 0; slot < data.groupHighWater && slot < kArmyGroupSlots; ++slot) {
        const ARMY_BTL_GROUP& other = data.groups[slot];
        if (other.handle == 0 || other.groupId != group.followId) continue;
        // A group the snapshot does not hold ends the search and leaves the target as
        // BeginArmyGroupPass left it.
        if (snapshot != nullptr && FindArmyAiGroupView(*snapshot, other.handle) == nullptr) return;
        uint32_t leader = 0;
        // A kind 2 group has a leader soldier of its own. For other kinds the first soldier of the
        // first unit stands in, and a leader handle of 0 leaves the target unchanged.
        if (other.kind == 2) {
            leader = other.leaderSoldier;
        } else if (const ARMY_BTL_UNIT* first = GetArmyUnit(data, other.members[0])) {
            leader = first->soldiers[0];
        }
        if (leader != 0) group.target = ARMY_CMD_ACTOR_REF{leader, 0, kArmyActorSoldier, 8};
        return;
    }
}

// The opposing mask of a unit's side flags.
uint32_t ArmyUnitOpposingMask(uint32_t flags) {
    // The enemy bit is tested first, so flags with both bits oppose the player side, as do flags
    // with neither.
    if ((flags & kArmySideEnemy) != 0) return kArmySidePlayer;
    if ((flags & kArmySidePlayer) != 0) return kArmySideEnemy;
    return kArmySidePlayer;
}

// A rushing group whose target fell: the unit or siege gimmick of the other side in reach most
// nearly ahead (any unit before any gimmick), else, aimed by the player's group, a point far
// ahead of it.
void PickArmyRushTarget(CArmyBattleData& data, ARMY_BTL_GROUP& group, const ARMY_BTL_UNIT& first,
                        const ArmyAiSnapshot* snapshot) {
    const CArmyBattleGlobalParam& tuning = GetArmyBattleGlobalParam();
    const ARMY_BTL_GROUP& playerGroup = data.groups[0];
    // An aimed rush is judged from the player's group, its position and heading, and an unaimed
    // one from the rushing unit itself. Range, height and angle are all measured from that same
    // eye.
    const bool aimed = group.aimFromPlayerGroup != 0;
    const varo::TVector3 eye = aimed ? playerGroup.position : first.position;
    const float facing = aimed ? playerGroup.yaw : first.yaw;
    const uint32_t mask = ArmyUnitOpposingMask(first.sideFlags);
    // Kept squared so that candidates can be compared without a square root. The height difference
    // counts towards the distance as well.
    const float reach = tuning.rushTargetDistance * tuning.rushTargetDistance;
    // The tuning angle is in degrees and is the limit to each side of the facing, so 30 becomes
    // about 0.52 radians and accepts a span of 60 degrees.
    const float cone = tuning.rushTargetAngle * kArmyGroupPi / 180.0f;
    // How far off the facing a candidate at `at` lies; negative when it does not qualify.
    auto offFacing = [&](const varo::TVector3& at) {
        const float dx = at.x - eye.x, dy = at.y - eye.y, dz = at.z - eye.z;
        // Candidates must also lie within half the tuned height above or below the eye. The result
        // -1 can stand for a refusal because a real angle is never negative.
        if (std::fabs(dy) >= 0.5f * tuning.sneakAtkTargetHeight || dx * dx + dy * dy + dz * dz > reach) return -1.0f;
        const float diff = std::fabs(varo::WrapAnglePi(ArmyBearing(dx, dz) - facing));
        // The cone limits aimed rushes only. Without aim a candidate behind the unit still
        // qualifies and merely ranks last, with a difference close to pi.
        return aimed && diff > cone ? -1.0f : diff;
    };
    const ARMY_BTL_UNIT* bestUnit = nullptr;
    varo::TVector3 bestUnitPos;
    float bestUnitDiff = 0.0f;
    for (uint32_t slot = 0; slot < kArmyUnitSlots; ++slot) {
        const ARMY_BTL_UNIT& unit = data.unitTable.units[slot];
        varo::TVector3 at;
        if (unit.handle == 0 || (unit.sideFlags & mask) == 0 || !ArmyGroupAiUnitPlace(data, snapshot, unit.handle, &at))
            continue;
        const float diff = offFacing(at);
        // The smallest angle wins, not the smallest distance. Equal angles keep the earlier slot,
        // which makes the choice repeatable.
        if (diff < 0.0f || (bestUnit != nullptr && diff >= bestUnitDiff)) continue;
        bestUnit = &unit;
        bestUnitPos = at;
        bestUnitDiff = diff;
    }
    const ARMY_BTL_GIMMICK* bestGimmick = nullptr;
    float bestGimmickDiff = 0.0f;
    // The test on bestUnit in the loop condition skips the gimmicks entirely once a unit
    // qualified, even if a gimmick lies closer to the facing.
    for (uint32_t i = 0; i < data.gimmicks.highWater && i < kArmyGimmickSlots && bestUnit == nullptr; ++i) {
        const ARMY_BTL_GIMMICK& g = data.gimmicks.records[i];
        if (g.handle == 0 || g.active == 0 || g.destroyed != 0 || (g.side & mask) == 0 || (g.kind != 3 && g.kind != 5))
            continue;
        const float diff = offFacing(g.position);
        if (diff < 0.0f || (bestGimmick != nullptr && diff >= bestGimmickDiff)) continue;
        bestGimmick = &g;
        bestGimmickDiff = diff;
    }
    if (bestUnit != nullptr) {
        group.rushPoint = bestUnitPos;
        // The target is the unit's first soldier rather than the unit, so later passes look it up
        // as a soldier. Source 2 keeps ThinkArmyGroup from replacing it with a route target.
        group.target = ARMY_CMD_ACTOR_REF{bestUnit->soldiers[0], 0, kArmyActorSoldier, 8};
        group.targetSource = 2;
    } else if (bestGimmick != nullptr) {
        group.rushPoint = bestGimmick->position;
        group.target = ARMY_CMD_ACTOR_REF{bestGimmick->handle, 0, kArmyActorGimmick, 8};
        group.targetSource = 2;
    } else {
        // aimFromPlayerGroup lasts a single pass, so the aimed direction is saved as a point that
        // later blind passes can still head for. With the player's group at yaw 0 the point lies
        // 5000 further along +Z.
        if (aimed) {
            group.rushPoint = varo::TVector3(playerGroup.position.x + 5000.0f * std::sin(playerGroup.yaw),
                                             playerGroup.position.y,
                                             playerGroup.position.z + 5000.0f * std::cos(playerGroup.yaw));
            group.rushFarPoint = 1;
        }
        // targetSource stays 0 here. This flag is what sends mode 0 to ArmyGroupBlindRush instead
        // of ArmyGroupIdle.
        group.rushBlind = 1;
    }
}

// Mode 0 while rushing with nothing to rush at: straight on, stopping and turning away at a wall.
void ArmyGroupBlindRush(ARMY_BTL_GROUP& group) {
    float heading = group.yaw;
    varo::TVector3 aim;
    if (group.rushFarPoint != 0) {
        aim = group.rushPoint;
        heading = ArmyBearing(aim.x - group.position.x, aim.z - group.position.z);
    }
    // Without a far point, or when slow, the aim is a point ahead at the group's speed but at
    // least 3 away, so the wall test keeps a useful length even when the group hardly moves.
    if (group.rushFarPoint == 0 || group.speed < 3.0f) {
        const float reach = group.speed < 3.0f ? 3.0f : group.speed;
        aim = varo::TVector3(group.position.x + reach * std::sin(heading), group.position.y,
                             group.position.z + reach * std::cos(heading));
    }
    const float dx = aim.x - group.position.x, dy = aim.y - group.position.y, dz = aim.z - group.position.z;
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    bool hit = false;
    // A group standing exactly on its aim has no direction to cast along. It skips the ray and,
    // through the zero scale below, stays where it is.
    if (length > 0.0f) {
        static constexpr uint32_t kArmyRushRayFilter[4] = {kArmyGroupSensorRayGroup, 0, 0, 0};
        varo::RAY_QUERY_INFO query;
        varo::InitRaycastQuery(query, varo::TVector4(group.position.x, group.position.y + 10.0f, group.position.z, 1.0f),
                               varo::TVector4(dx / length, dy / length, dz / length, 0.0f), length,
                               kArmyRushRayFilter, varo::kRayOutNormal, 0.0f);
        varo::RAY_HIT_RESULT result;
        varo::ClearHitResult(result);
        hit = varo::RaycastQuery(query, &result, 1) != 0;
    }
    // At a wall the group stops and is asked to turn a quarter to the right, from yaw 0 to -pi/2.
    // Dropping the far point matters: otherwise the next pass would head straight back to the same
    // wall.
    if (hit) {
        group.movePoint = group.position;
        group.moveYaw = varo::WrapAnglePi(group.yaw - 0.5f * kArmyGroupPi);
        group.rushFarPoint = 0;
        return;
    }
    // The aim gives only the direction, and the step is as long as the speed. With speed 1 the aim
    // is 3 away, the scale is 1/3 and the move point lies 1 ahead.
    const float scale = length > 0.0f ? group.speed / length : 0.0f;
    group.movePoint = varo::TVector3(group.position.x + dx * scale, group.position.y + dy * scale,
                                     group.position.z + dz * scale);
    group.moveYaw = varo::WrapAnglePi(heading);
}

// Idle: a relocation is walked first; otherwise the group keeps to its route or home, or, with a
// target of its own, faces it.
void ArmyGroupIdle(CArmyBattleData& data, ARMY_BTL_GROUP& group, const ArmyAiSnapshot* snapshot) {
    // A hold freezes the walk but not the clock: FinishArmyGroupPass goes on running the
    // relocation timer down, so a group held long enough takes its present place as home.
    if (group.relocating != 0 || group.relocatingForSummon != 0) {
        group.nextMode = 0;
        group.movePoint = group.holdPosition != 0 ? group.position : group.relocationPoint;
        group.moveYaw = group.holdPosition != 0
                            ? group.yaw
                            : ArmyBearing(group.relocationPoint.x - group.position.x,
                                          group.relocationPoint.z - group.position.z);
        return;
    }
    if (group.holdPosition != 0) {
        group.movePoint = group.position;
        group.moveYaw = group.yaw;
        return;
    }
    // Standing still is the default. The route step or the facing below changes it where it
    // applies, and a target that no longer stands leaves the yaw as it is.
    group.nextMode = 0;
    group.movePoint = group.position;
    group.moveYaw = group.yaw;
    ARMY_BTL_CHARA* leaderChara = nullptr;
    if (IsSpecialArmyGroup(group) && group.livingUnits > 0) {
        if (const ARMY_BTL_SOLDIER* leader = ArmyFirstMemberLeader(data, group))
            leaderChara = FindArmyChara(data, leader->chara);
    }
    const bool standStill = group.currentTactic != nullptr && group.currentTactic->flag8 != 0;
    // A stand-still tactic sends the group here even when it has a target. A group in route mode 0
    // comes here unless a follow order or a rush supplied its target.
    if ((group.routeMode == 0 && group.targetSource == 0) || standStill) {
        // Its route, or home without one.
        StepArmyGroupRoute(data, group);
        if (group.routeId == 0 && leaderChara != nullptr && leaderChara->dataFlag2 != 0) group.warpSoldiersHome = 1;
        return;
    }
    varo::TVector3 at;
    if (ArmyGroupTargetPlace(data, snapshot, group.target, &at))
        group.moveYaw = ArmyBearing(at.x - group.position.x, at.z - group.position.z);
    if (leaderChara != nullptr && leaderChara->dataFlag2 != 0) leaderChara->warpDone = 0;
}

// After the mode: the formation's turn, the leader's motion request, the relocation's end and
// the moving sensor.
void FinishArmyGroupPass(CArmyBattleData& data, ARMY_BTL_GROUP& group, float dt) {
    // Right lowers the yaw and left raises it. If both flags were set, right would win.
    if (group.turnRight != 0 || group.turnLeft != 0)
        group.formationYaw =
            varo::WrapAnglePi(group.formationYaw + (group.turnRight != 0 ? -group.turnStep : group.turnStep));
    // Cleared after the mode has run, because ArmyGroupApproach reads it to begin a detour. It
    // must also stay ahead of the sensor update at the end, so that the clear does not wipe a new
    // result.
    group.blocked = 0;
    // Overrides whatever point the mode chose, so this group is always steered to its home. It has
    // to come before the leader's request, which is built from the move point.
    if (group.leaderCharaId == "cb00000"_h) group.movePoint = group.homePoint;

    if (group.kind == 2) {
        ARMY_BTL_SOLDIER* leader = GetArmySoldier(data, group.leaderSoldier);
        ARMY_BTL_CHARA* chara = leader != nullptr ? FindArmyChara(data, leader->chara) : nullptr;
        // A leader that is falling, leaving or gone takes no more steering.
        const bool gone = chara == nullptr || chara->leaving != 0 || chara->finished != 0 ||
                          chara->actionState == kArmyCharaBlownAway || chara->motionKind == kArmyMotionLeave;
        if (!gone) {
            // A pending warp turns the same request into a placement instead of a walk.
            const uint32_t kind = leader->warpRequest[0] != 0 ? kArmyMotionPlace : kArmyMotionMove;
            // A request already waiting with a higher kind is left alone, while one of equal or
            // lower kind is replaced by this newer one.
            if (chara->request.kind <= kind) {
                const varo::TVector3 at = GetArmyCharaPos(*chara);
                ARMY_CHARA_MOTION_REQUEST request;
                // The offset runs from the leader character's own position, not from the group's,
                // so any gap between the two is closed by the move.
                request.vector[0] = group.movePoint.x - at.x;
                request.vector[1] = group.movePoint.y - at.y;
                request.vector[2] = group.movePoint.z - at.z;
                request.yaw = group.moveYaw;
                request.targetSpeed = group.speed;
                request.flags[0] = 1;
                request.kind = kind;
                SetArmyCharaMotionRequest(*chara, request);
            }
            leader->warpRequest[0] = 0;
        }
    }

    if (group.relocating != 0 || group.relocatingForSummon != 0) {
        group.relocationTimer -= dt;
        const float dx = group.position.x - group.relocationPoint.x;
        const float dy = group.position.y - group.relocationPoint.y;
        const float dz = group.position.z - group.relocationPoint.z;
        // The distance is squared, so arrival means coming within about 0.32 of the point, height
        // included.
        if (dx * dx + dy * dy + dz * dz < 0.1f) {
            group.relocating = 0;
            group.relocatingForSummon = 0;
        } else if (group.relocationTimer <= 0.0f) {
            // Out of time: it stays where it is, and that is its home now.
            group.relocating = 0;
            group.relocatingForSummon = 0;
            group.homePoint = group.position;
        }
        // Reached on arrival or timeout for a summon relocation. A build order takes precedence
        // when both orders are set, and nothing is pushed once the unit is building or summoning.
        if (group.relocatingForSummon == 0 && (group.buildOrder != 0 || group.summonOrder != 0)) {
            const ARMY_BTL_UNIT* first = GetArmyUnit(data, group.members[0]);
            if (first != nullptr && first->building == 0 && first->summoning == 0) {
                const uint32_t action = group.buildOrder != 0 ? "建築中"_h : "召喚中"_h;
                for (const uint32_t handle : first->soldiers) {
                    if (const ARMY_BTL_SOLDIER* soldier = GetArmySoldier(data, handle))
                        PushArmyCharaAction(data, soldier->chara, action);
                }
            }
        }
    }
    // Comes last, when the mode and the home override have settled the move point. The next
    // approach pass acts on what the sensor met.
    UpdateArmyGroupSensor(data, group);
}

// Whether another group is after the same target as this one.
bool ArmyGroupSharesTarget(const ARMY_CMD_ACTOR_REF& theirs, const ARMY_CMD_ACTOR_REF& ours) {
    if (theirs.kind == kArmyActorUnit) return theirs.handle == ours.handle;
    // A soldier target has to match in its part too, unless the other group's part is above 7,
    // which matches whichever part this group is after.
    if (theirs.kind == kArmyActorSoldier) return theirs.handle == ours.handle && (theirs.part > 7 || theirs.part == ours.part);
    return true;
}

}  // namespace army_group_ai_detail

using namespace army_group_ai_detail;

void MarkArmyUnitSoldiersWarp(CArmyBattleData& data, const ARMY_BTL_UNIT& unit) {
    for (const uint32_t handle : unit.soldiers) {
        ARMY_BTL_SOLDIER* soldier = GetArmySoldier(data, handle);
        // Soldiers without an army character are skipped, so no warp request is left waiting on
        // them.
        if (soldier == nullptr || FindArmyChara(data, soldier->chara) == nullptr) continue;
        soldier->warpRequest[0] = 1;
        soldier->warpRequest[1] = 1;
    }
}

// Gives the group its new place as a move point and yaw and marks its soldiers to be placed. The
// group's position itself is not written here.
void ApplyArmyGroupWarp(CArmyBattleData& data, ARMY_BTL_GROUP& group) {
    const bool player = (group.side & kArmyGroupPlayer) != 0;
    // BeginArmyGroupPass has already cleared the events of this pass, so the bit raised here
    // outlasts the pass.
    if (group.routeHandle != 0) group.routeEvents |= 1;
    group.movePoint = group.warpPoint;
    group.moveYaw = group.formationChangeYaw = group.warpYaw;
    group.turnRight = 0;
    group.turnLeft = 0;
    // Camera input gathered before the warp would otherwise still turn the formation away from the
    // warp yaw.
    if (player) data.player.m_turnInput = 0.0f;
    group.formationYaw = group.warpYaw;
    // With exactly two living units the formation is turned a quarter from the warp yaw, in
    // opposite senses for the two sides: at warp yaw 0 the player's group gets pi/2 and any other
    // group -pi/2.
    if (group.livingUnits == 2)
        group.formationYaw = varo::WrapAnglePi(group.warpYaw + (player ? 0.5f : -0.5f) * kArmyGroupPi);
    group.mode = 0;
    group.turnWithCamera = 0;
    // Goes through all four slots whatever the group's kind, including units marked dead whose
    // record still resolves.
    for (uint32_t k = 0; k < 4; ++k) {
        if (const ARMY_BTL_UNIT* unit = GetArmyUnit(data, group.members[k])) MarkArmyUnitSoldiersWarp(data, *unit);
    }
}

// The first entry whose condition holds wins, so the order of the list is its priority. The result
// points into the AI table, which must therefore outlive the group's currentTactic. Null means
// that nothing applied.
const ArmyAiData* PickArmyGroupTactic(CArmyBattleData& data, const ARMY_BTL_GROUP& group,
                                      const ArmyAiSnapshot* snapshot) {
    const ArmyAiRecord* list = group.aiRecord;
    if (list == nullptr || list->data == nullptr) return nullptr;
    for (uint32_t i = 0; i < list->dataCount; ++i) {
        if (CheckArmyAiCondition(data, list->data[i].value1, group, snapshot)) return &list->data[i];
    }
    return nullptr;
}

uint32_t PickArmyLeadUnit(CArmyBattleData& data, const ARMY_BTL_GROUP& group, const ArmyAiSnapshot* snapshot) {
    const ArmyAiData* tactic = group.currentTactic;
    // A kind 1 group with one living unit has nothing to choose between and goes straight to the
    // first standing member.
    if (tactic != nullptr && (group.kind != 1 || group.livingUnits > 1)) {
        varo::TVector3 at;
        // Needs group.target to be settled already, since both the facing fallback and the type
        // comparison depend on it.
        const bool known = ArmyGroupTargetPlace(data, snapshot, group.target, &at);
        const float bearing = known ? ArmyBearing(at.x - group.position.x, at.z - group.position.z) : 0.0f;
        const ARMY_BTL_UNIT* targetUnit =
            group.target.kind == kArmyActorUnit ? GetArmyUnit(data, group.target.handle) : nullptr;
        const uint8_t codes[3] = {tactic->value3, tactic->value4, tactic->value5};
        uint32_t facing = 0;
        float bestDiff = 0.0f;
        // Codes form the outer loop, so a member matching the first code beats one in an earlier
        // slot that matches only the second. Within a code the lowest slot wins.
        for (const uint8_t code : codes) {
            for (uint32_t k = 0; k < 4; ++k) {
                const ARMY_BTL_UNIT* unit = StandingArmyUnit(data, group.members[k]);
                if (unit == nullptr) continue;
                const float percent = unit->maxHp > 0.0f ? unit->hp * 100.0f / unit->maxHp : 0.0f;
                // A unit exactly at the threshold is passed over: with value6 at 50, 50 of 100 HP
                // fails and 51 passes. A maximum of 0 counts as 0 percent and fails as well.
                if (percent <= static_cast<float>(tactic->value6)) continue;
                bool match;
                switch (code) {
                    // Works only against a unit target. When the group is after a soldier or a
                    // gimmick, no member matches this code and the next one is tried.
                    case 1: match = targetUnit != nullptr && GetArmyTypeRelation(unit->type, targetUnit->type) > 0; break;
                    case 2: match = unit->type >= kArmyUnitSword && unit->type <= kArmyUnitHammer; break;
                    case 3: match = IsArmyRangedType(unit->type); break;
                    case 4: match = unit->type == kArmyUnitShield; break;
                    default: match = unit->type == code; break;
                }
                if (match) return unit->handle;
                if (!known) continue;
                const float diff = std::fabs(varo::WrapAnglePi(unit->yaw - bearing));
                // While looking for a match, the member whose yaw is closest to the target's
                // bearing is remembered. It leads if none of the three codes matches.
                if (facing == 0 || diff < bestDiff) {
                    facing = unit->handle;
                    bestDiff = diff;
                }
            }
        }
        if (facing != 0) return facing;
    }
    // The last resort ignores the HP threshold, so a group whose members are all weak still gets a
    // lead unit. 0 means that no member stands.
    for (uint32_t k = 0; k < 4; ++k) {
        if (const ARMY_BTL_UNIT* unit = StandingArmyUnit(data, group.members[k])) return unit->handle;
    }
    return 0;
}

void PickArmyRouteTarget(CArmyBattleData& data, const ARMY_BTL_GROUP& group, const ArmyAiSnapshot* snapshot,
                         ARMY_CMD_ACTOR_REF* out) {
    *out = ARMY_CMD_ACTOR_REF{};
    const bool special = IsSpecialArmyGroup(group);
    const bool ownRoute = (group.side & 0x02) != 0 && group.routeId != 0;
    // An ordinary group adopts its lead unit's target while that target stands. Special groups,
    // and groups with side bit 0x02 and a route, do so only with keepUnitTarget set and otherwise
    // search for themselves.
    if ((!special && !ownRoute) || group.keepUnitTarget != 0) {
        const ARMY_BTL_UNIT* lead = StandingArmyUnit(data, group.leadUnit);
        varo::TVector3 unused;
        if (lead != nullptr && lead->target.kind != kArmyActorNone &&
            ArmyGroupTargetPlace(data, snapshot, lead->target, &unused)) {
            *out = lead->target;
            return;
        }
    }

    // The nearest standing unit of the other side.
    const bool playerSide = (group.side & kArmySidePlayer) != 0;
    // Negative means nothing found yet. The same value carries over to the gimmick search, so a
    // gimmick also has to be nearer than the best unit.
    float best = -1.0f;
    for (uint32_t slot = 0; slot < data.groupHighWater && slot < kArmyGroupSlots; ++slot) {
        const ARMY_BTL_GROUP& other = data.groups[slot];
        if (other.handle == 0 || ((other.side & kArmySidePlayer) != 0) == playerSide) continue;
        if (snapshot != nullptr && FindArmyAiGroupView(*snapshot, other.handle) == nullptr) continue;
        // A special group is represented by its first member alone.
        const uint32_t slots = IsSpecialArmyGroup(other) ? 1u : ArmyGroupMemberSlots(other);
        for (uint32_t k = 0; k < slots; ++k) {
            varo::TVector3 at;
            if (!ArmyGroupAiUnitPlace(data, snapshot, other.members[k], &at)) continue;
            const float dx = at.x - group.position.x, dy = at.y - group.position.y, dz = at.z - group.position.z;
            const float d = dx * dx + dy * dy + dz * dz;
            if (best >= 0.0f && d >= best) continue;
            best = d;
            *out = ARMY_CMD_ACTOR_REF{other.members[k], 0, kArmyActorUnit, 8};
        }
    }

    // A nearer gimmick of the other side, never of a lower priority than the best one so far.
    uint8_t minimum = !special && !ownRoute ? 0 : GetGimmickTargetPriority(1);
    const uint32_t opposing = playerSide ? kArmySideEnemy : kArmySidePlayer;
    for (uint32_t i = 0; i < data.gimmicks.highWater && i < kArmyGimmickSlots; ++i) {
        const ARMY_BTL_GIMMICK& g = data.gimmicks.records[i];
        if (g.handle == 0 || g.destroyed != 0 || g.active == 0 || (g.side & opposing) == 0) continue;
        const float dx = g.position.x - group.position.x, dy = g.position.y - group.position.y,
                    dz = g.position.z - group.position.z;
        const float d = dx * dx + dy * dy + dz * dz;
        const uint8_t priority = GetGimmickTargetPriority(g.kind);
        // Both tests must pass, and the limit rises with each gimmick taken. After one of priority
        // 3 at squared distance 100, one of priority 2 at 64 is refused although it is nearer, and
        // one of priority 4 at 144 is refused for being farther.
        if ((best >= 0.0f && d >= best) || priority < minimum) continue;
        best = d;
        minimum = priority;
        *out = ARMY_CMD_ACTOR_REF{g.handle, 0, kArmyActorGimmick, 8};
    }
}

void ArmyGroupApproach(CArmyBattleData& data, float dt, ARMY_BTL_GROUP& group, const ArmyAiSnapshot* snapshot) {
    // Finishing is the default: a path that returns early ends the mode, and it goes on only where
    // nextMode is set to 1 again.
    group.nextMode = 0;
    const bool special = IsSpecialArmyGroup(group);
    const ARMY_BTL_UNIT* lead = StandingArmyUnit(data, group.leadUnit);
    varo::TVector3 at;
    if (lead == nullptr || !ArmyGroupTargetPlace(data, snapshot, group.target, &at)) {
        StopArmyGroup(group);
        return;
    }
    const uint32_t targetGroup = ArmyGroupOfTarget(data, group.target);
    if (group.rushing != 0 && group.target.kind == kArmyActorUnit) {
        const ARMY_BTL_UNIT* target = GetArmyUnit(data, group.target.handle);
        // The height difference is removed for this target, so the rush runs level with the lead
        // unit.
        if (target != nullptr && target->leaderCharaId == "cb00000"_h) at.y = lead->position.y;
    }
    // Must run before modePhase is read below, because entering the mode resets the phase left by
    // an earlier one.
    StepArmyGroupModeTimer(group, dt, 10.0f);
    // Measured from the lead unit, not the group's centre. Adding this vector to the group's
    // position later brings the lead unit, rather than the centre, onto the target.
    const float vx = at.x - lead->position.x, vy = at.y - lead->position.y, vz = at.z - lead->position.z;

    // An obstacle the moving sensor met: steer along its face, on the side of the target.
    if (group.avoiding == 0 && group.blocked != 0) {
        const float nx = group.obstacleNormal[0], nz = group.obstacleNormal[1];
        // The sign picks the way along the wall that leads towards the target. With normal (0, -1)
        // and v = (1, 5) the sum is -1, so a quarter is taken off the bearing pi, leaving pi/2,
        // which is +X, the side the target is on. The yaw is then kept until the approach stops.
        const float side = nx * -vz - nz * -vx >= 0.0f ? 0.5f * kArmyGroupPi : -0.5f * kArmyGroupPi;
        group.detourYaw = varo::WrapAnglePi(ArmyBearing(nx, nz) + side);
        group.avoiding = 1;
    }

    // A friendly group after the same target in the way.
    enum { kStraight, kSidestep } move = kStraight;
    varo::TVector3 friendPos;
    if (group.avoiding == 0 && !special && GetArmyTroop(data, targetGroup) != nullptr) {
        const float reach = GetArmyBattleGlobalParam().ARMY_BTL_UNIT_DISTANCE_BASE * 2.5f;
        const float lineSq = vx * vx + vz * vz;
        // The condition on lineSq guards the division below when the lead unit already stands on
        // the target.
        for (uint32_t slot = 0; slot < data.groupHighWater && slot < kArmyGroupSlots && lineSq > 0.0f; ++slot) {
            const ARMY_BTL_GROUP& other = data.groups[slot];
            if (other.handle == 0 || other.handle == group.handle || other.handle == targetGroup ||
                IsSpecialArmyGroup(other))
                continue;
            const ArmyAiGroupView* view = snapshot != nullptr ? FindArmyAiGroupView(*snapshot, other.handle) : nullptr;
            if (snapshot != nullptr && view == nullptr) continue;
            const ARMY_CMD_ACTOR_REF& theirs = view != nullptr ? view->target : other.target;
            if (!ArmyGroupSharesTarget(theirs, group.target)) continue;
            const varo::TVector3 p = view != nullptr ? view->position : other.position;
            const float px = p.x - lead->position.x, pz = p.z - lead->position.z;
            // t is how far along the line to the target the other group lies, as a fraction. With
            // v = (0, 20) and the group at (2, 5) from the lead unit, t is 100 / 400 = 0.25, the
            // offset from the line is 2 and the distance along it is 5. Outside 0 to 1 it is
            // behind the lead unit or beyond the target.
            const float t = (px * vx + pz * vz) / lineSq;
            if (t <= 0.0f || t >= 1.0f) continue;
            const float ox = px - t * vx, oz = pz - t * vz;
            if (ox * ox + oz * oz > reach * reach) continue;
            friendPos = p;
            const float along = t * std::sqrt(lineSq);
            // A group more than 10 ahead is only noted as phase 1 and the approach goes on. Once
            // it is within 10, this group ends the mode and waits. If it was that close from the
            // start, phase 0 leads straight to the sidestep, and phase 2 keeps sidestepping while
            // a group is in the way.
            if (group.modePhase > 1) {
                move = kSidestep;
            } else if (along > 10.0f) {
                group.modePhase = 1;
            } else if (group.modePhase == 1) {
                group.nextMode = 0;
                group.turnRight = 0;
                group.turnLeft = 0;
                return;
            } else {
                move = kSidestep;
            }
            // The first slot found in the way decides, even if a later one is nearer.
            break;
        }
    }

    if (group.avoiding != 0) {
        const float step = group.speed + 0.7f;
        group.movePoint = varo::TVector3(group.position.x + std::sin(group.detourYaw) * step, group.position.y,
                                         group.position.z + std::cos(group.detourYaw) * step);
    } else if (move == kSidestep) {
        group.modePhase = 2;
        // Zero means that no side has been chosen. Keeping the angle for the following passes
        // stops the group from swinging between left and right as the positions shift.
        if (group.detourYaw == 0.0f) {
            const float h = at.x - friendPos.x, l = at.z - friendPos.z;
            // Picks the side away from the friend. With the lead unit at the origin, the target at
            // (0, 20) and the friend at (2, 5), the sum is -2 * -20 = 40, so the angle is +10
            // degrees. The step below then comes out as about (-1, 0.09), away from the friend's x
            // of 2.
            group.detourYaw = h * -vz + vx * l >= 0.0f ? kArmyGroupSidestepYaw : -kArmyGroupSidestepYaw;
        }
        // -v turned by the detour, plus v: a step to the side of the line.
        const float c = std::cos(group.detourYaw), s = std::sin(group.detourYaw);
        float dx = -vx * c + -vz * s + vx;
        float dz = vx * s + -vz * c + vz;
        const float length = std::sqrt(dx * dx + dz * dz);
        if (length > 0.0f) {
            dx /= length;
            dz /= length;
        }
        const float step = group.speed + 0.7f;
        group.movePoint = varo::TVector3(group.position.x + dx * step, group.position.y, group.position.z + dz * step);
        group.moveYaw = ArmyBearing(dx, dz);
    } else {
        if (group.kind == 2) {
            const float tx = at.x - group.position.x, tz = at.z - group.position.z;
            // A formation of several units is turned only when its lead unit is more than 0.3
            // radians, about 17 degrees, off the target, which leaves small errors alone.
            if (std::fabs(varo::WrapAnglePi(lead->yaw - ArmyBearing(tx, tz))) > 0.3f) {
                const bool right = ArmyHeadingCross(lead->yaw, tx, tz) > 0.0f;
                group.turnRight = right ? 1 : 0;
                group.turnLeft = right ? 0 : 1;
            }
        }
        group.movePoint = varo::TVector3(group.position.x + vx, group.position.y + vy, group.position.z + vz);
        group.moveYaw = ArmyBearing(vx, vz);
    }

    // A request from a member unit always counts as contact. The lead unit's own engaged flag is
    // enough only for ranged leads, gimmick targets, groups of kind 2 and special units.
    const bool engaged =
        group.unitRequest[0] != 0 ||
        ((IsArmyRangedType(lead->type) || group.target.kind == kArmyActorGimmick || (group.kind & 0x2) != 0 ||
          (lead->sideFlags & kArmyGroupSpecial) != 0) &&
         lead->engaged != 0);
    if (engaged) group.detourYaw = 0.0f;
    // Rushing and fixed-speed groups ignore the timer and stop only on contact. The others give up
    // when it runs out, and the stop below then replaces the move point computed above.
    if ((group.rushing != 0 || ArmyGroupCarriedAtFixedSpeed(data, group) || group.modeTimer > 0.0f) && !engaged) {
        group.nextMode = 1;
        return;
    }
    StopArmyGroup(group);
}

void ArmyGroupKeepAway(CArmyBattleData& data, float dt, ARMY_BTL_GROUP& group, const ArmyAiSnapshot* snapshot) {
    group.nextMode = 0;
    const ARMY_BTL_UNIT* lead = StandingArmyUnit(data, group.leadUnit);
    varo::TVector3 from;
    // Moves away from the centre of the target's group. A target that belongs to no group, such as
    // a gimmick, ends the mode at once.
    if (lead == nullptr || !ArmyGroupAiGroupPlace(data, snapshot, ArmyGroupOfTarget(data, group.target), &from)) return;
    StepArmyGroupModeTimer(group, dt, 5.0f);
    float dx = group.position.x - from.x, dz = group.position.z - from.z;
    const float s = dx * dx + dz * dz;
    // When both centres coincide there is no direction away, so the offsets stay 0 and the group
    // does not move in this pass.
    if (s > 0.0f) {
        const float length = std::sqrt(s);
        dx /= length;
        dz /= length;
    }
    group.movePoint = varo::TVector3(group.position.x + dx * group.speed, group.position.y,
                                     group.position.z + dz * group.speed);
    group.moveYaw = ArmyBearing(dx, dz);
    // Squared distances: a ranged lead backs off until 15 away, any other lead until 10 away or
    // until the member units stop raising request 0.
    const bool far = IsArmyRangedType(lead->type) ? s >= 225.0f : (s >= 100.0f || group.unitRequest[0] == 0);
    if (far || group.modeTimer <= 0.0f) return;
    group.nextMode = 2;
}

void ArmyGroupFaceTarget(CArmyBattleData& data, float dt, ARMY_BTL_GROUP& group, const ArmyAiSnapshot* snapshot) {
    group.nextMode = 0;
    const ARMY_BTL_UNIT* lead = StandingArmyUnit(data, group.leadUnit);
    varo::TVector3 at;
    if (lead == nullptr || !ArmyGroupTargetPlace(data, snapshot, group.target, &at)) return;
    // The bearing and the turning side are fixed on entry and not updated, so a target that moves
    // afterwards is not followed until the mode is entered again. The turn may take 3 seconds.
    if (group.modeEntered != 0) {
        const float tx = at.x - group.position.x, tz = at.z - group.position.z;
        group.moveYaw = ArmyBearing(tx, tz);
        group.movePoint = group.position;
        const bool right = ArmyHeadingCross(lead->yaw, tx, tz) > 0.0f;
        group.turnRight = right ? 1 : 0;
        group.turnLeft = right ? 0 : 1;
        group.modePhase = 0;
        group.modeTimer = 3.0f;
    } else {
        group.modeTimer -= dt;
        if (group.modeTimer <= 0.0f) group.modePhase = 2;
    }
    group.nextMode = 3;
    if (group.modePhase == 1) {
        if (group.modeTimer <= 0.0f) group.modePhase = 2;
    } else if (group.modePhase == 2) {
        // The turn is over: approach next, or finish if a member unit already raises request 0.
        group.nextMode = group.unitRequest[0] != 0 ? 0 : 1;
        if (group.nextMode == 1 && IsArmyRangedType(lead->type)) {
            const ARMY_BTL_SOLDIER* leader = GetArmySoldier(data, lead->soldiers[0]);
            // Measured from where the unit step put the lead unit this pass.
            const float dx = at.x - lead->movePoint.x, dz = at.z - lead->movePoint.z;
            // A ranged lead whose first soldier has an attack command goes to keeping away instead
            // when the target is within 7.5, as 56.25 is 7.5 squared.
            if (leader != nullptr && leader->attackCmd != 0 && dx * dx + dz * dz <= 56.25f) group.nextMode = 2;
        }
        group.turnRight = 0;
        group.turnLeft = 0;
        group.modePhase = 0;
    } else if (std::fabs(varo::WrapAnglePi(lead->yaw - group.moveYaw)) <= 0.1f) {
        group.modePhase = 2;
        group.modeTimer = 1.0f;
    }
}

void ThinkArmyGroup(CArmyBattleData& data, ARMY_BTL_GROUP& group, float dt, const ARMY_PLAYER_CMD& playerCmd,
                    const ArmyAiSnapshot* snapshot) {
    BeginArmyGroupPass(data, group, snapshot);
    // A warp comes before everything else, for the player's group too, so neither the command nor
    // the AI acts in the same pass.
    if (group.warpRequest[0] != 0) {
        ApplyArmyGroupWarp(data, group);
    } else if ((group.side & kArmyGroupPlayer) != 0) {
        ThinkArmyPlayerGroup(data, group, playerCmd);
    } else {
        group.modeEntered = 0;
        // Held at 0 from below, which is why the exact comparison with 0 further down is reliable.
        group.holdTimer = std::fmax(group.holdTimer - dt, 0.0f);
        // A mode that ended last pass shows as nextMode 0 while `mode` still holds it. The rest
        // before the next choice starts here: the tactic's value2, or 1.5 seconds without a
        // tactic.
        if (group.nextMode == 0 && group.mode != 0)
            group.holdTimer = group.currentTactic != nullptr ? group.currentTactic->value2 : 1.5f;
        if (group.followId != 0) FollowArmyOrder(data, group, snapshot);
        if (group.targetSource == 0 && group.rushing != 0) {
            if (const ARMY_BTL_UNIT* first = StandingArmyUnit(data, group.members[0])) {
                varo::TVector3 unused;
                if (ArmyGroupTargetPlace(data, snapshot, group.target, &unused)) {
                    group.targetSource = 2;
                } else {
                    PickArmyRushTarget(data, group, *first, snapshot);
                }
                // The far point survives only while the rush stays blind, so a later blind rush
                // does not head for an old point.
                if (group.rushBlind == 0) group.rushFarPoint = 0;
            }
        }
        if (group.targetSource != 0) {
            // A target from a follow order or a rush is handed down to the first unit, replacing
            // its own. An order that found nothing hands down an empty target.
            if (ARMY_BTL_UNIT* first = StandingArmyUnit(data, group.members[0])) first->target = group.target;
        }
        uint8_t mode = group.mode;
        bool choose = true;
        if (group.targetSource == 0) {
            // Without route mode and without an outside target only the tactic is refreshed, and
            // the mode stays as it was.
            if (group.routeMode == 0) {
                group.currentTactic = PickArmyGroupTactic(data, group, snapshot);
                choose = false;
            } else {
                PickArmyRouteTarget(data, group, snapshot, &group.target);
            }
        }
        if (choose) {
            // nextMode is the previous pass's wish to go on, or to change to another mode. A
            // fixed-speed group counts as approaching even after its mode ended.
            const uint8_t busy = group.nextMode != 0 ? group.nextMode : (ArmyGroupCarriedAtFixedSpeed(data, group) ? 1 : 0);
            if (group.holdTimer == 0.0f && busy == 0 && group.relocating == 0 && group.relocatingForSummon == 0 &&
                group.holdPosition == 0) {
                // The order matters: picking the lead unit reads the tactic just stored, as well
                // as the target settled above.
                group.currentTactic = PickArmyGroupTactic(data, group, snapshot);
                group.leadUnit = PickArmyLeadUnit(data, group, snapshot);
                const ArmyAiData* tactic = group.currentTactic;
                if (tactic == nullptr) {
                    mode = 1;
                } else if (tactic->flag8 != 0) {
                    // The tests go from strongest to weakest: stand still, then back off if
                    // request 0 is raised and flag7 allows it, then advance. A kind 2 group turns
                    // to face the target before it approaches.
                    mode = 0;
                } else if (tactic->flag7 == 0 && group.unitRequest[0] != 0) {
                    mode = 2;
                } else {
                    mode = group.kind == 2 ? 3 : 1;
                }
            } else {
                // Standing still is the starting point for a mode that goes on, so a mode that
                // returns before setting a move point leaves the group in place.
                group.movePoint = group.position;
                group.moveYaw = group.yaw;
                mode = busy;
            }
        }
        group.tacticStandStill = group.currentTactic != nullptr && group.currentTactic->flag8 != 0 ? 1 : 0;
        if (mode != group.mode) {
            group.mode = mode;
            // Raised only in the pass where the mode changes to something other than 0. The modes
            // load their timers and phases on it, so choosing the same mode again does not restart
            // them.
            group.modeEntered = mode != 0 ? 1 : 0;
        }
        group.warpSoldiersHome = 0;
        switch (group.mode) {
            case 1: ArmyGroupApproach(data, dt, group, snapshot); break;
            case 2: ArmyGroupKeepAway(data, dt, group, snapshot); break;
            case 3: ArmyGroupFaceTarget(data, dt, group, snapshot); break;
            default:
                if (group.rushBlind != 0) {
                    ArmyGroupBlindRush(group);
                } else {
                    ArmyGroupIdle(data, group, snapshot);
                }
                break;
        }
        FinishArmyGroupPass(data, group, dt);
    }
    // These requests last one pass and are dropped after any of the three branches, so whoever
    // wants a longer hold has to ask for it again each pass.
    group.holdPosition = 0;
    group.warpRequest[0] = 0;
    group.warpRequest[1] = 0;
    group.aimFromPlayerGroup = 0;
}

}  // namespace vesk
