// The army unit's step (see army_unit_ai.h).
#include "game/army/ai/army_unit_ai.h"

#include <cmath>

#include "engine/foundation/math.h"
#include "engine/physics/ray_query.h"
#include "game/army/army_actor_services.h"
#include "game/army/ai/army_ai_jobs.h"
#include "game/army/army_battle_manager.h"
#include "game/army/commands/army_cmds.h"
#include "game/army/army_global_param.h"
#include "game/army/army_groups.h"
#include "game/army/army_sensors.h"
#include "game/army/units/army_unit_services.h"

namespace vesk {

namespace army_unit_ai_detail {

// Works out, once a step, where a member unit should stand and which way it should look.
// ThinkArmyUnit drives the rest: it settles the unit's target first, then asks for the formation
// place, then the facing, and last shifts the place for pushes and walls. The order matters,
// because the facing reads the target chosen just before it and the wall check must see the point
// after the pushes. Other units' positions come from the snapshot when there is one, otherwise
// from the live tables. Angles are yaws in radians, and helpers that find nothing leave the
// caller's default facing as it was.
constexpr float kArmyUnitPi = 3.14159265f;
constexpr float kArmyUnitDegree = kArmyUnitPi / 180.0f;
// The scene collision the wall check casts against (the static geometry).
constexpr uint32_t kArmyUnitWallRayFilter[4] = {kArmyGroupSensorRayGroup, 0, 0, 0};

// Yaw 0 looks along +z and grows toward +x, so a target straight along +x gives a quarter turn.
// The sine for x and cosine for z used for places below rely on this same convention.
float ArmyUnitBearing(const varo::TVector3& from, const varo::TVector3& to) {
    return std::atan2(to.x - from.x, to.z - from.z);
}

// Where a target of the unit stands, when it still stands: units as the snapshot saw them.
bool ArmyUnitAiTargetPlace(CArmyBattleData& data, const ArmyAiSnapshot* snapshot, const ARMY_CMD_ACTOR_REF& ref,
                           varo::TVector3* position) {
    // Units are answered from the snapshot alone; a unit missing there is not looked up again in
    // the live table.
    if (ref.kind == kArmyActorUnit && snapshot != nullptr) {
        const uint32_t slot = ArmySlotHandle{ref.handle}.Slot();
        if (ref.handle == 0 || slot >= kArmyUnitSlots) return false;
        const ArmyAiUnitView& view = snapshot->units[slot];
        // The slot may hold another unit by now, so the whole handle has to match and not just the
        // slot part.
        if (view.handle != ref.handle || view.dead != 0) return false;
        *position = view.position;
        return true;
    }
    // Reached for soldiers and gimmicks, and for units when there is no snapshot. These are read
    // live.
    if (ref.kind == kArmyActorNone || ref.handle == 0 || !IsArmyActorAlive(data, ref)) return false;
    return GetArmyActorPos(data, ref, position, false);
}

// A unit that fights any enemy takes the first standing unit of the other side, in slot order,
// and is at once in contact with it.
void TakeFirstOpposingArmyUnit(CArmyBattleData& data, const ArmyAiSnapshot* snapshot, ARMY_BTL_UNIT& unit) {
    const uint32_t opposing = OppositeArmySideFlags(static_cast<uint8_t>(unit.sideFlags));
    // The search stops at the first match, so distance plays no part. If no unit qualifies, the
    // target, timer and engaged flag stay untouched.
    for (uint32_t slot = 0; slot < kArmyUnitSlots; ++slot) {
        const ARMY_BTL_UNIT& other = data.unitTable.units[slot];
        const uint32_t handle = snapshot != nullptr ? snapshot->units[slot].handle : other.handle;
        const bool dead = snapshot != nullptr ? snapshot->units[slot].dead != 0 : other.dead != 0;
        const uint32_t side = snapshot != nullptr ? snapshot->units[slot].sideFlags : other.sideFlags;
        if (handle == 0 || dead || (side & opposing) == 0) continue;
        unit.target.handle = handle;
        unit.target.objHandle = 0;
        unit.target.kind = kArmyActorUnit;
        unit.targetResetTimer = GetArmyBattleGlobalParam().targetResetInterval;
        unit.engaged = 1;
        for (uint32_t soldierHandle : unit.soldiers) {
            if (ARMY_BTL_SOLDIER* soldier = GetArmySoldier(data, soldierHandle)) soldier->contact = 1;
        }
        return;
    }
}

// The unit's place in its member order: for the player's group the standing members sorted by
// their order key (a unit moves ahead only of larger keys), else its member slot.
uint32_t ArmyUnitMemberPlace(CArmyBattleData& data, const ARMY_BTL_UNIT& unit, const ARMY_BTL_GROUP& group,
                             uint32_t memberIndex) {
    // Only player groups are ordered by key. The result feeds the circle angle, so two standing
    // members must not get the same place.
    if ((group.side & kArmyGroupPlayer) == 0) return memberIndex;
    const uint32_t slots = group.kind == 2 ? 4u : 1u;
    uint32_t place = 0;
    // Keys 2, 1, 2, 0 in slots 0 to 3 give places 2, 1, 3, 0: the two units with key 2 keep their
    // slot order, and the flag turns false once the loop passes the unit itself.
    bool before = true;  // members of an equal key in earlier slots stay ahead
    for (uint32_t k = 0; k < slots; ++k) {
        const ARMY_BTL_UNIT* other = GetArmyUnit(data, group.members[k]);
        if (other == nullptr || other->dead != 0) continue;
        if (other == &unit) {
            before = false;
            continue;
        }
        if (other->playerOrder < unit.playerOrder || (before && other->playerOrder == unit.playerOrder)) ++place;
    }
    return place;
}

// The unit's target place for the facing: its own target, else a sibling's for two seconds.
bool ArmyUnitFacing(CArmyBattleData& data, ARMY_BTL_UNIT& unit, const ARMY_BTL_GROUP& group,
                    const ArmyAiSnapshot* snapshot, float* facing) {
    varo::TVector3 at;
    // A unit with a target of its own never falls through to a sibling's. If that target no longer
    // stands, the result is false and the group's facing is kept.
    if (unit.target.kind != kArmyActorNone) {
        if (!ArmyUnitAiTargetPlace(data, snapshot, unit.target, &at)) return false;
        *facing = ArmyUnitBearing(unit.position, at);
        return true;
    }
    if (unit.watchTarget.handle != 0 && unit.watchTimer > 0.0f) {
        if (!ArmyUnitAiTargetPlace(data, snapshot, unit.watchTarget, &at)) return false;
        *facing = ArmyUnitBearing(unit.position, at);
        return true;
    }
    const uint32_t slots = group.kind == 2 ? 4u : 1u;
    const ARMY_BTL_UNIT* nearest = nullptr;
    varo::TVector3 nearestAt;
    float best = 0.0f;
    for (uint32_t k = 0; k < slots; ++k) {
        const ARMY_BTL_UNIT* other = GetArmyUnit(data, group.members[k]);
        // Only standing siblings that have a target count. The closest target to this unit wins,
        // and on equal distance the earlier slot does.
        if (other == nullptr || other == &unit || other->dead != 0 || other->target.kind == kArmyActorNone) continue;
        if (!ArmyUnitAiTargetPlace(data, snapshot, other->target, &at)) continue;
        const float dx = at.x - unit.position.x, dy = at.y - unit.position.y, dz = at.z - unit.position.z;
        const float d = dx * dx + dy * dy + dz * dz;
        if (nearest != nullptr && d >= best) continue;
        nearest = other;
        nearestAt = at;
        best = d;
    }
    // A target exactly on the unit's own position has no bearing, so it counts as none.
    if (nearest == nullptr || best <= 0.0f) return false;
    unit.watchTimer = 2.0f;
    // Only a unit target is remembered. For a soldier or gimmick the stored handle is 0, so the
    // sibling's target is faced in this step and the search runs again in the next.
    unit.watchTarget = nearest->target.kind == kArmyActorUnit ? nearest->target : ARMY_CMD_ACTOR_REF{};
    unit.watchTarget.kind = kArmyActorUnit;
    *facing = ArmyUnitBearing(unit.position, nearestAt);
    return true;
}

}  // namespace army_unit_ai_detail

using namespace army_unit_ai_detail;

// With the change timer at 0, a unit that fights any enemy may pick a new target in the same step.
// The watched sibling target is not touched.
void ClearArmyUnitTarget(ARMY_BTL_UNIT& unit) {
    unit.target = ARMY_CMD_ACTOR_REF{};
    unit.targetIsWall = 0;
    unit.partIndex = 8;
    unit.targetChangeTimer = unit.targetResetTimer = unit.sneakTimer = 0.0f;
    unit.engaged = 0;
}

// The place is held as an angle and a distance from the reference point, starting on the ring and
// facing outward. A formation then overrides what it needs, and whatever it leaves alone keeps the
// ring value. The height is always the reference's.
void PlaceArmyUnitInFormation(CArmyBattleData& data, const ARMY_BTL_UNIT& unit, const ARMY_BTL_GROUP& group,
                              const varo::TVector3& reference, float circle, varo::TVector3* place, float* facing) {
    const CArmyBattleGlobalParam& tuning = GetArmyBattleGlobalParam();
    const uint32_t n = group.livingUnits;
    const float base = group.formationChangeYaw + group.formationYaw;
    // Each soldier step widens the ring by a tenth of the variable distance.
    const float ring = static_cast<float>(unit.soldierSteps) * tuning.ARMY_BTL_UNIT_DISTANCE_VARIABLE * 0.1f +
                       tuning.ARMY_BTL_UNIT_DISTANCE_BASE;
    const ARMY_BTL_UNIT* front = GetArmyUnit(data, group.frontUnit);
    float angle = circle;
    float distance = ring;
    float face = circle;
    if (front == nullptr || front->dead != 0 || n < 2 || group.formation == 0) {
        if (group.turnWithCamera != 0) distance *= 1.15f;
    } else {
        // The unit's place counted round the ring from the front unit.
        uint32_t h = 0;
        // With three units, a front unit of order 2 and this unit of order 0, k = 1 gives (2 + 1)
        // % 3 = 0, so h is 1. The front unit itself skips the loop and keeps 0, as does a unit
        // whose order matches no step.
        for (uint32_t k = 1; k <= 3 && unit.orderIndex != front->orderIndex; ++k) {
            if ((front->orderIndex + k) % n == unit.orderIndex) {
                h = k;
                break;
            }
        }
        // Takes the slot's angle and facing in degrees relative to the formation yaw, and the
        // distance in world units.
        auto fromBase = [&](float a, float d, float f) {
            angle = base + a * kArmyUnitDegree;
            distance = d;
            face = base + f * kArmyUnitDegree;
        };
        switch (group.formation) {
            // A wedge with the front unit at or near the tip. With three units and base 0, h = 1
            // stands at about x 2.65, z 3.0 while the front unit stands at z 4.3. Except at the
            // tip, the units turn slightly inward.
            case 1:
                if (n == 2) {
                    if (h == 0) fromBase(-30.0f, 3.0f, 20.0f);
                    if (h == 1) fromBase(30.0f, 3.0f, -20.0f);
                } else if (n == 3) {
                    if (h == 0) fromBase(0.0f, 4.3f, 0.0f);
                    if (h == 1) fromBase(41.5f, 4.0f, -10.0f);
                    if (h == 2) fromBase(-41.5f, 4.0f, 10.0f);
                } else {
                    if (h == 0) fromBase(-17.8f, 4.3f, 0.0f);
                    if (h == 1) fromBase(17.8f, 4.3f, 0.0f);
                    if (h == 2) fromBase(68.5f, 2.8f, -10.0f);
                    if (h == 3) fromBase(-68.5f, 2.8f, 10.0f);
                }
                break;
            case 2:
                // Only the radius changes, so the units stay spread on the circle by member place
                // and look outward.
                distance = n < 4 ? 2.1f : 2.5f;
                break;
            case 3:
                if (n == 2) {
                    // Two units keep their circle angles, which lie half a turn apart, so they
                    // stand back to back.
                    distance = 3.3f;
                } else if (h == 0) {
                    fromBase(-27.5f, 3.3f, -13.0f);
                } else if (h == 1) {
                    fromBase(27.5f, 3.3f, 13.0f);
                } else if (n == 3) {
                    fromBase(180.0f, 3.3f, 180.0f);
                } else if (h == 2) {
                    // The rear pair is the front pair turned by half a circle, so h = 2 stands
                    // diagonally opposite h = 0 and looks backward.
                    fromBase(-27.5f + 180.0f, 3.3f, -13.0f + 180.0f);
                } else {
                    fromBase(27.5f + 180.0f, 3.3f, 13.0f + 180.0f);
                }
                break;
            case 4: {
                // A line abreast 2.5 ahead of the reference point.
                float side = 0.0f;
                if (n == 3) {
                    side = h == 1 ? 3.6f : h == 2 ? -3.6f : 0.0f;
                } else {
                    // Slots are 3.6 apart and centred for two or four units; two units use just
                    // the first pair. With base 0, h = 1 stands at x 1.8, z 2.5. The index is in
                    // range because h never exceeds 3.
                    static constexpr float kArmyLineAbreast[4] = {-1.8f, 1.8f, 5.4f, -5.4f};
                    side = kArmyLineAbreast[h];
                }
                const float across = base + 0.5f * kArmyUnitPi;
                *place = varo::TVector3(reference.x + 2.5f * std::sin(base) + side * std::sin(across), reference.y,
                                        reference.z + 2.5f * std::cos(base) + side * std::cos(across));
                *facing = varo::WrapAnglePi(base);
                // The line is not expressed as angle and distance, so it must leave before the
                // shared conversion below overwrites it.
                return;
            }
            default:
                break;
        }
    }
    angle = varo::WrapAnglePi(angle);
    *place = varo::TVector3(reference.x + distance * std::sin(angle), reference.y,
                            reference.z + distance * std::cos(angle));
    *facing = varo::WrapAnglePi(face);
}

// Expects the group's step to have set the move point, yaw and formation values already, since
// they are read here and not changed.
void ThinkArmyUnit(CArmyBattleData& data, ARMY_BTL_UNIT& unit, const ARMY_BTL_GROUP& group, uint32_t memberIndex,
                   const ArmyAiSnapshot* snapshot) {
    const bool special = (group.side & kArmyGroupSpecial) != 0;
    // While the group turns with the camera the target is dropped in every step. This comes before
    // the timer checks so that they see the zeroed timers.
    if (group.turnWithCamera != 0) ClearArmyUnitTarget(unit);
    unit.targetTimerExpired = unit.targetChangeTimer <= 0.0f ? 1 : 0;
    if (unit.targetAnyEnemy != 0 && unit.targetChangeTimer <= 0.0f) TakeFirstOpposingArmyUnit(data, snapshot, unit);
    // Forgets a command that has finished or whose slot is free. The low 16 bits of the handle are
    // its slot.
    if (unit.unitCommand != 0) {
        const uint8_t state = GetArmyCmdState(data.cmdPool, unit.unitCommand);
        if ((unit.unitCommand & 0xFFFFu) >= kArmyCmdSlots || state == kArmyCmdFree || state == kArmyCmdFinish)
            unit.unitCommand = 0;
    }
    if (!special) {
        UpdateArmyUnitSensor(data, unit, group);
    } else if (unit.target.kind == kArmyActorNone) {
        // A special figure fights what its group chose.
        unit.target = group.target;
        if (unit.target.kind != kArmyActorNone) unit.targetResetTimer = GetArmyBattleGlobalParam().targetResetInterval;
    }

    const uint32_t place = ArmyUnitMemberPlace(data, unit, group, memberIndex);
    // Shares the full circle among the living units: place 1 of 4 with formation yaw 0 gives a
    // quarter turn. An empty group would divide by zero, so it takes the formation yaw alone.
    const float circle = group.livingUnits != 0
                             ? varo::WrapAnglePi(group.formationYaw + 2.0f * kArmyUnitPi * static_cast<float>(place) /
                                                                            static_cast<float>(group.livingUnits))
                             : varo::WrapAnglePi(group.formationYaw);
    const bool warped = group.warpedThisPass != 0;
    // On a warp pass the place is built round the group's destination, because its current
    // position is the one it is leaving.
    const varo::TVector3 reference = warped ? group.movePoint : group.position;
    const float referenceYaw = warped ? group.moveYaw : group.yaw;
    if (warped) unit.warpedFromGroup = 1;

    // A group of another kind than 2 sends its unit to the move point itself.
    varo::TVector3 point = group.movePoint;
    float facing = group.moveYaw;
    if (group.kind == 2) PlaceArmyUnitInFormation(data, unit, group, reference, circle, &point, &facing);
    // Stored before the pushes and the wall check, so it holds the plain formation offset and can
    // differ from the final point.
    unit.formationOffset = varo::TVector3(point.x - reference.x, point.y - reference.y, point.z - reference.z);
    // A special figure, or any unit on a warp pass, keeps the formation's facing instead of
    // turning to a target.
    if (!special && !warped) ArmyUnitFacing(data, unit, group, snapshot, &facing);
    unit.moveYaw = facing;

    // Pushes ahead: a player unit of a moving group leads its place, and a leader whose advance
    // bytes are both set takes its unit further on.
    if ((unit.sideFlags & 0x01u) != 0 && !warped && group.mode == 1 && group.unitRequest[0] == 0) {
        // This push follows the group's yaw while the leader's push follows the unit's own facing,
        // so a unit that qualifies for both gets the two added.
        point.x += 2.0f * std::sin(referenceYaw);
        point.z += 2.0f * std::cos(referenceYaw);
    }
    const ARMY_BTL_SOLDIER* leader = GetArmySoldier(data, unit.soldiers[0]);
    if (leader != nullptr && leader->advance[0] != 0 && leader->advance[1] != 0 && !warped) {
        point.x += 5.0f * std::sin(facing);
        point.z += 5.0f * std::cos(facing);
    }

    // A wall between the group and the place pulls the place back to it.
    if (group.kind == 2) {
        // The ray starts 2 above the reference but ends at the unraised point, so it slopes down:
        // a point 4 ahead at equal height gives a length of about 4.47.
        const varo::TVector3 from(reference.x, reference.y + 2.0f, reference.z);
        const float dx = point.x - from.x, dy = point.y - from.y, dz = point.z - from.z;
        const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
        // The direction is divided by the length, so a zero length has to be skipped.
        if (length > 0.0f) {
            varo::RAY_QUERY_INFO query;
            varo::InitRaycastQuery(query, varo::TVector4(from.x, from.y, from.z, 1.0f),
                                   varo::TVector4(dx / length, dy / length, dz / length, 0.0f), length,
                                   kArmyUnitWallRayFilter, varo::kRayOutPosition | varo::kRayOutNormal, 0.0f);
            varo::RAY_HIT_RESULT hit;
            varo::ClearHitResult(hit);
            if (varo::RaycastQuery(query, &hit, 1) != 0) {
                // Stands half a unit off the surface along its normal. The height is left as it
                // was.
                point.x = hit.position.x + 0.5f * hit.normal.x;
                point.z = hit.position.z + 0.5f * hit.normal.z;
            }
        }
    }
    // Written last so that readers get the point after pushes and wall correction.
    unit.formationPoint = unit.movePoint = point;
    unit.moveYaw = facing;
    unit.excludedThisFrame = 0;
}

}  // namespace vesk
