/*
 * Places the army battle's collision sensors and turns their contacts into targets, engagement and
 * detours. The update functions shape a sensor, move it and switch it on or off; the hit callbacks
 * pass contacts through one shared wrapper to a handler for that kind of sensor. The handlers
 * communicate through the battle data: a unit's sensor chooses the unit's target, and its
 * soldiers' sensors compare what they touch with that target to mark the unit as engaged. Contacts
 * are ignored while the battle is paused. Soldier and unit geometry is rebuilt only when marked
 * dirty, whereas placement is renewed by every completed update.
 */
#include "game/army/army_sensors.h"

#include <cmath>

#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/physics/ray_query.h"
#include "game/army/army_battle_manager.h"
#include "game/army/commands/army_cmds.h"
#include "game/army/commands/army_gimmicks.h"
#include "game/army/army_global_param.h"
#include "game/army/army_groups.h"
#include "game/army/commands/army_hit_collisions.h"
#include "game/army/units/army_charas.h"
#include "game/data/army/army_cmd_data.h"
#include "game/data/game_data_root.h"
#include "game/army/units/army_units.h"
#include "game/collision/col_info.h"

namespace vesk {
namespace {

// PickArmyUnitTarget compares targets by bearing for these types and by distance for the ranged
// ones. A type in neither list finds no candidate better, so it holds on to a standing target
// unless the wall rule replaces it.
bool IsArmyMeleeUnitType(uint8_t type) {
    return type == kArmyUnitSword || type == kArmyUnitSpear || type == kArmyUnitHammer || type == kArmyUnitShield;
}

bool IsArmyRangedUnitType(uint8_t type) {
    return type == kArmyUnitArcher || type == kArmyUnitRifle || type == kArmyUnitWand;
}

// A fallen unit can still be found by its handle, so finding it is not enough; `dead` has to be
// tested as well.
ARMY_BTL_UNIT* ResolveStandingArmyUnit(CArmyBattleData& data, uint32_t handle) {
    ARMY_BTL_UNIT* unit = GetArmyUnit(data, handle);
    return unit != nullptr && unit->dead == 0 ? unit : nullptr;
}

// The soldier of `handle` while it and its unit stand; null otherwise.
ARMY_BTL_SOLDIER* ResolveStandingArmySoldier(CArmyBattleData& data, uint32_t handle) {
    ARMY_BTL_SOLDIER* soldier = GetArmySoldier(data, handle);
    if (soldier == nullptr || ResolveStandingArmyUnit(data, soldier->unit) == nullptr) return nullptr;
    return soldier;
}

// A soldier whose unit or group cannot be found counts as not special.
bool IsArmySoldierSpecial(CArmyBattleData& data, const ARMY_BTL_SOLDIER& soldier) {
    const ARMY_BTL_UNIT* unit = GetArmyUnit(data, soldier.unit);
    const ARMY_BTL_GROUP* group = unit != nullptr ? GetArmyTroop(data, unit->group) : nullptr;
    return group != nullptr && (group->side & kArmyGroupSpecial) != 0;
}

// Where a target or candidate stands: a unit at its AI position, anything else at its field
// object's.
bool FindArmySensorActorPlace(CArmyBattleData& data, const ARMY_CMD_ACTOR_REF& ref, varo::TVector3* position) {
    if (ref.kind == kArmyActorUnit) {
        const ARMY_BTL_UNIT* unit = GetArmyUnit(data, ref.handle);
        if (unit == nullptr) return false;
        *position = unit->position;
        return true;
    }
    if (ref.kind == kArmyActorGimmick) {
        const ARMY_BTL_GIMMICK* g = GetArmyGimmick(data.gimmicks, ref.handle);
        if (g == nullptr) return false;
        *position = g->position;
        return true;
    }
    return GetArmyActorPlace(data, ref, position, nullptr);
}

// An inactive gimmick still counts as standing; only destruction ends it as a target. The empty
// kind gives false, so a unit without a target takes the first candidate it is allowed.
bool IsArmySensorTargetStanding(CArmyBattleData& data, const ARMY_CMD_ACTOR_REF& ref) {
    switch (ref.kind) {
        case kArmyActorUnit:
            return ResolveStandingArmyUnit(data, ref.handle) != nullptr;
        case kArmyActorSoldier:
            return ResolveStandingArmySoldier(data, ref.handle) != nullptr;
        case kArmyActorGimmick: {
            const ARMY_BTL_GIMMICK* g = GetArmyGimmick(data.gimmicks, ref.handle);
            return g != nullptr && g->destroyed == 0;
        }
        default:
            return false;
    }
}

// Yaw 0 faces +z, hence x before z in the arctangent; height plays no part. Wrapping the
// difference keeps it small across the half turn: a bearing of -170 degrees against a yaw of 170
// gives 20, not 340. Angles are in radians.
float ArmyBearingOffFacing(const ARMY_BTL_UNIT& unit, const varo::TVector3& to) {
    const float bearing = std::atan2(to.x - unit.position.x, to.z - unit.position.z);
    return std::fabs(varo::WrapAnglePi(bearing - unit.yaw));
}

// Left squared because it is only compared with another squared distance, which gives the same
// order without a square root.
float ArmySquaredDistance(const varo::TVector3& a, const varo::TVector3& b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

using ArmySensorHandler = void (*)(CArmyBattleData&, ArmyContactEntry&, const ArmyContactEntry&);

// The handler works on translated copies of the two entries, so setting `done` on its own copy is
// how it reports back; the wrapper passes that on to the collision entry as `stop`.
void RunArmySensorHit(ArmySensorHandler handler, COL_INFO* entry, COL_INFO* other) {
    CArmyBattleData* data = GetArmyBattleManager().m_pData;
    if (data == nullptr || entry == nullptr || other == nullptr) return;
    // The sensor's own entry names its group, unit or soldier directly, whatever its kind bits.
    ArmyContactEntry own;
    own.owner = entry->ownerId;
    own.kindMask = entry->group;
    handler(*data, own, ArmyContactEntryOf(*data, *other));
    if (own.done != 0) entry->stop = 1;
}

}  // namespace

ArmyContactEntry ArmyContactEntryOf(CArmyBattleData& data, const COL_INFO& entry) {
    ArmyContactEntry out;
    out.owner = entry.ownerId;
    out.kindMask = entry.group;
    out.flags = entry.flags[0];
    out.partIndex = static_cast<uint8_t>(entry.userWords[0] & 0xFFu);
    // A gimmick's collision entry carries its map object's id, while the handlers look gimmicks up
    // by handle, so the owner is translated. Without a match it stays 0, the handle of an unused
    // record.
    if ((entry.group & kArmyColOwnerGimmick) != 0) {
        out.owner = 0;
        for (const ARMY_BTL_GIMMICK& g : data.gimmicks.records)
            if (g.handle != 0 && g.mapObject == entry.ownerId) out.owner = g.handle;
    }
    return out;
}

// The four callbacks differ only in their handler. The hit result goes unused because the handlers
// need to know who touched, not where.
void ArmyGroupSensorHit(COL_INFO* entry, COL_INFO* other, COL_HIT_RESULT*) {
    RunArmySensorHit(&OnArmyGroupSensorContact, entry, other);
}

void ArmyUnitSensorHit(COL_INFO* entry, COL_INFO* other, COL_HIT_RESULT*) {
    RunArmySensorHit(&OnArmyUnitSensorContact, entry, other);
}

void ArmySoldierSensorHit(COL_INFO* entry, COL_INFO* other, COL_HIT_RESULT*) {
    RunArmySensorHit(&OnArmySoldierSensorContact, entry, other);
}

void ArmyUnitAreaHit(COL_INFO* entry, COL_INFO* other, COL_HIT_RESULT*) {
    RunArmySensorHit(&OnArmyUnitAreaContact, entry, other);
}

// Works in three steps: what the candidate stands for, whether an order allows it, and whether it
// beats the target held. A return at any step leaves the current target as it is.
void PickArmyUnitTarget(CArmyBattleData& data, ARMY_BTL_UNIT& unit, uint32_t candidateHandle, uint8_t candidateKind,
                        bool isPart, uint32_t partIndex) {
    if (unit.dead != 0 || unit.targetAnyEnemy != 0) return;
    const ARMY_BTL_GROUP* group = GetArmyTroop(data, unit.group);
    if (group != nullptr && group->avoiding != 0) return;

    // The candidate as the unit would take it, and where it stands.
    ARMY_CMD_ACTOR_REF candidate{candidateHandle, 0, candidateKind, 8};
    varo::TVector3 place;
    bool wall = false;
    if (candidateKind == kArmyActorSoldier) {
        ARMY_BTL_SOLDIER* soldier = GetArmySoldier(data, candidateHandle);
        if (soldier == nullptr) return;
        // An ordinary soldier stands for its whole unit, so the unit becomes the candidate,
        // measured at the unit's position. Soldiers of a special group and independent ones are
        // targeted themselves.
        if (!IsArmySoldierSpecial(data, *soldier) && soldier->independent == 0) {
            const ARMY_BTL_UNIT* owner = GetArmyUnit(data, soldier->unit);
            if (owner == nullptr) return;
            candidate = ARMY_CMD_ACTOR_REF{owner->handle, 0, kArmyActorUnit, 8};
            place = owner->position;
        } else if (!GetArmyActorPlace(data, candidate, &place, nullptr)) {
            return;
        }
    } else if (candidateKind == kArmyActorGimmick) {
        const ARMY_BTL_GIMMICK* g = GetArmyGimmick(data.gimmicks, candidateHandle);
        if (g == nullptr || g->destroyed != 0 || g->active == 0) return;
        place = g->position;
        wall = g->kind == kArmyGimmickWall;
    } else {
        // A contact that is neither soldier nor gimmick arrives with the empty kind and ends here,
        // before any timer is touched.
        return;
    }

    const CArmyBattleGlobalParam& params = GetArmyBattleGlobalParam();
    // Restarted before the order and the comparison are looked at, so a valid candidate that is
    // then turned down restarts it too.
    unit.targetResetTimer = params.targetResetInterval;

    // An order names one soldier or one gimmick; nothing else is taken while it stands.
    if (group != nullptr && group->targetSource == 1) {
        // Compares the soldier or gimmick that was touched, not `candidate`, which may by now name
        // the soldier's unit. An order naming a soldier would otherwise never match an ordinary
        // one.
        if (group->target.kind != candidateKind || group->target.handle != candidateHandle) return;
    }

    // A standing wall target gives way to anything but a wall at once, and a wall never displaces
    // anything else; otherwise the candidate must be better than what the unit holds.
    varo::TVector3 current;
    // A target that has fallen or vanished skips the whole comparison, and the candidate is taken
    // whatever its bearing or distance.
    if (IsArmySensorTargetStanding(data, unit.target)) {
        const bool currentWall = unit.targetIsWall != 0;
        if (wall && !currentWall) return;
        // Wall against wall and non-wall against non-wall are compared on merit. The remaining
        // case, a non-wall against a held wall, passes straight through and is taken.
        if (wall == currentWall && FindArmySensorActorPlace(data, unit.target, &current)) {
            bool better = false;
            if (IsArmyMeleeUnitType(unit.type)) {
                // With the held target 40 degrees off the unit's facing, a candidate at 15 degrees
                // wins. The comparison is strict, so equals leave the target alone and the unit
                // does not flip between two.
                better = ArmyBearingOffFacing(unit, place) < ArmyBearingOffFacing(unit, current);
            } else if (IsArmyRangedUnitType(unit.type)) {
                better = ArmySquaredDistance(unit.position, place) < ArmySquaredDistance(unit.position, current);
            }
            if (!better) return;
        }
    }

    // Uses what is left of the old change timer, so it must come before that timer is set again
    // below: an interval of 2 with 0.5 left gives 2.5.
    unit.sneakTimer = params.sneakCheckInterval + unit.targetChangeTimer;
    // Read before the assignment, which overwrites it with the candidate's 8, the value for no
    // particular part.
    const uint32_t keptPart = unit.target.part;
    unit.target = candidate;
    unit.target.part = isPart && partIndex < 8 ? partIndex : keptPart;
    unit.targetIsWall = wall ? 1 : 0;
    unit.targetChangeTimer = wall ? params.wallTargetChangeInterval : params.targetChangeInterval;
}

// Decides whether a contact may reopen the choice of target at all; PickArmyUnitTarget then does
// the choosing.
void OnArmyUnitSensorContact(CArmyBattleData& data, ArmyContactEntry& own, const ArmyContactEntry& other) {
    if (data.m_paused != 0) return;
    ARMY_BTL_UNIT* unit = GetArmyUnit(data, own.owner);
    if (unit == nullptr) return;
    uint8_t kind = kArmyActorNone;
    bool wall = false;
    if ((other.kindMask & kArmyColOwnerSoldier) != 0) {
        kind = kArmyActorSoldier;
    } else if ((other.kindMask & kArmyColOwnerGimmick) != 0) {
        const ARMY_BTL_GIMMICK* g = GetArmyGimmick(data.gimmicks, other.owner);
        if (g == nullptr || g->active == 0) return;
        kind = kArmyActorGimmick;
        wall = g->kind == kArmyGimmickWall;
    }
    const bool isPart = kind == kArmyActorSoldier && (other.flags & kArmyColEntryPart) != 0;

    // Any contact that gets this far restarts the timer, even when the change timer below still
    // holds the choice back.
    unit->targetResetTimer = GetArmyBattleGlobalParam().targetResetInterval;
    // A wall goes through even while the change timer runs; PickArmyUnitTarget then turns it down
    // if the unit holds a standing target that is not a wall.
    if (unit->targetChangeTimer <= 0.0f || unit->targetTimerExpired != 0 || wall) {
        PickArmyUnitTarget(data, *unit, other.owner, kind, isPart, other.partIndex);
        // Tests for a target held after the pick, whether it was just taken or kept from before.
        if (unit->target.kind != kArmyActorNone) {
            CArmyBattleManager& manager = GetArmyBattleManager();
            ++manager.m_unitTargetsTaken;
            for (uint32_t k = 0; k < kArmyPlayerUnits; ++k) {
                // One bit per player slot: slot 2 sets the value 4.
                if (data.m_playerUnit[k] == unit->handle) manager.m_playerUnitsTargeting |= static_cast<uint8_t>(1u << k);
            }
        }
    } else {
        // The change timer is still running, so the contact is reported as dealt with and the
        // target stays.
        own.done = 1;
    }
}

// Checks a soldier's contact against the target its unit chose. Any contact marks the soldier, but
// only one with that target makes the unit engaged.
void OnArmySoldierSensorContact(CArmyBattleData& data, ArmyContactEntry& own, const ArmyContactEntry& other) {
    if (data.m_paused != 0) return;
    ARMY_BTL_SOLDIER* soldier = GetArmySoldier(data, own.owner);
    if (soldier == nullptr) return;
    ARMY_BTL_UNIT* unit = ResolveStandingArmyUnit(data, soldier->unit);
    if (unit == nullptr) return;
    const ARMY_BTL_GROUP* group = GetArmyTroop(data, unit->group);
    if (group != nullptr && group->tacticStandStill != 0) return;

    bool match = false;
    const ARMY_CMD_ACTOR_REF& target = unit->target;
    if ((other.kindMask & kArmyColOwnerSoldier) != 0) {
        if (target.kind == kArmyActorUnit) {
            const ARMY_BTL_SOLDIER* touched = ResolveStandingArmySoldier(data, other.owner);
            // With a unit as target, touching any of its standing soldiers is enough.
            match = touched != nullptr && touched->unit == target.handle;
        } else if (target.kind == kArmyActorSoldier && target.handle == other.owner) {
            const bool partEntry = (other.flags & kArmyColEntryPart) != 0;
            // A part of 8 or more means the soldier as a whole. With part 3 as the target only a
            // contact with part 3 counts, and one with the body or another part does not.
            match = target.part >= 8 || (partEntry && other.partIndex == target.part);
        }
    } else if ((other.kindMask & kArmyColOwnerGimmick) != 0 && target.kind == kArmyActorGimmick) {
        const ARMY_BTL_GIMMICK* touched = GetArmyGimmick(data.gimmicks, other.owner);
        match = touched != nullptr && touched->handle == target.handle && touched->active != 0;
    }

    // Set before the match is looked at, so touching something other than the target still counts
    // as contact.
    soldier->contact = 1;
    if (match) {
        unit->engaged = 1;
        own.done = 1;
    }
    // Does not depend on the match: a command that moves the soldier at a fixed speed is told of
    // whatever it ran into.
    if (soldier->fixedSpeedMove != 0 && soldier->runningCmd != 0) soldier->cmdContact = 1;
}

// Marks enemy units touched by a player unit's area. The result is written to the enemy, one flag
// per area index, so several areas can hold the same enemy at once.
void OnArmyUnitAreaContact(CArmyBattleData& data, ArmyContactEntry& own, const ArmyContactEntry& other) {
    if (data.m_paused != 0) return;
    const ARMY_BTL_UNIT* unit = ResolveStandingArmyUnit(data, own.owner);
    if (unit == nullptr || (unit->sideFlags & kArmySidePlayer) == 0) return;
    const ARMY_BTL_GROUP* group = GetArmyTroop(data, unit->group);
    if (group != nullptr && group->avoiding != 0) return;
    if ((other.kindMask & kArmyColOwnerSoldier) == 0) return;
    const ARMY_BTL_SOLDIER* touched = GetArmySoldier(data, other.owner);
    // A soldier without a figure in the battle does not count as inside the area.
    if (touched == nullptr || FindArmyChara(data, touched->chara) == nullptr) return;
    ARMY_BTL_UNIT* enemy = GetArmyUnit(data, touched->unit);
    if (enemy == nullptr || (enemy->sideFlags & kArmySideEnemy) == 0) return;
    // Only indices 0 to 3 are written; a unit with any other area index marks nothing.
    if (unit->areaIndex < 4) enemy->areaContact[unit->areaIndex] = 1;
}

// Turns a gimmick in a group's way into a block, and measures the face the group has to steer
// along.
void OnArmyGroupSensorContact(CArmyBattleData& data, ArmyContactEntry& own, const ArmyContactEntry& other) {
    if (data.m_paused != 0 || (other.kindMask & kArmyColOwnerGimmick) == 0) return;
    ARMY_BTL_GROUP* group = GetArmyTroop(data, own.owner);
    const ARMY_BTL_GIMMICK* g = GetArmyGimmick(data.gimmicks, other.owner);
    if (group == nullptr || g == nullptr) return;
    const bool blocksSide = ((group->side & kArmySidePlayer) != 0 && (g->side & kArmyGimmickSideAlly) != 0) ||
                            ((group->side & kArmySideEnemy) != 0 && (g->side & kArmyGimmickSideEnemy) != 0);
    // An active gimmick stops only groups of the side it is flagged for; one that is not active
    // stops a group of either side.
    if (g->active != 0 && !blocksSide) return;

    // The detour steers along the obstacle's face, so the normal is measured once, when the
    // group starts steering round it.
    if (group->avoiding == 0) {
        const varo::TVector3 d(g->position.x - group->position.x, g->position.y - group->position.y,
                               g->position.z - group->position.z);
        const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        // A group standing exactly on the gimmick's position has no direction to cast in, and
        // dividing by the length would fail. The old normal then stays, but the group is still
        // blocked.
        if (length > 0.0f) {
            static constexpr uint32_t kArmyGroupSensorRayFilter[4] = {kArmyGroupSensorRayGroup, 0, 0, 0};
            varo::RAY_QUERY_INFO query;
            // Cast from the group towards the gimmick's position and 0.1 beyond it, so that a face
            // lying right at that position is still reached.
            varo::InitRaycastQuery(query, varo::TVector4(group->position.x, group->position.y, group->position.z, 1.0f),
                                   varo::TVector4(d.x / length, d.y / length, d.z / length, 0.0f), length + 0.1f,
                                   kArmyGroupSensorRayFilter, varo::kRayOutNormal, 0.0f);
            varo::RAY_HIT_RESULT hit;
            varo::ClearHitResult(hit);
            if (varo::RaycastQuery(query, &hit, 1) != 0) {
                // Only x and z are kept, as the detour runs over the ground. When the ray hits
                // nothing, the earlier normal stays.
                group->obstacleNormal[0] = hit.normal.x;
                group->obstacleNormal[1] = hit.normal.z;
            }
        }
    }
    group->blocked = 1;
    own.done = 1;
}

namespace {

// A shape of the army lists placed at `centre` + `offset` turned by the shape's yaw: cylinders
// and sectors stand lowered by half their height (their base is their centre), a sector turned
// back by half its angle so that it opens around `yaw`. The command areas count only the fan
// (kind 5) as a sector; the attack sensors the ring sector (kind 6) too.
ARMY_HIT_SHAPE PlaceArmySensorShape(const ArmyAreaShape& shape, bool ringIsSector, const varo::TVector3& centre,
                                    const varo::TVector3& offset, float yaw, bool enabled) {
    const bool sector = shape.kind == kColCircle2 || (ringIsSector && shape.kind == kColTorus);
    const bool lowered = shape.kind == kColCircle || sector;
    // A sector of 60 degrees around a yaw of 90 starts at 60 and ends at 120. `params[1]` is the
    // sector's angle in radians here.
    const float turned = varo::WrapAnglePi(sector ? yaw - 0.5f * shape.params[1] : yaw);
    ARMY_HIT_SHAPE s;
    s.transform = ArmyColYawMatrix(turned);
    const float c = std::cos(turned), sn = std::sin(turned);
    // Turns the offset with the same angle as the shape: at a quarter turn an offset of 2 along z
    // lands 2 along x. For a sector that angle already includes the half turned back.
    s.position = varo::TVector3(centre.x + c * offset.x + sn * offset.z,
                                centre.y + offset.y - (lowered ? 0.5f * shape.params[2] : 0.0f),
                                centre.z - sn * offset.x + c * offset.z);
    s.flags[0] = 1;
    s.flags[1] = enabled ? 1 : 0;
    return s;
}

}  // namespace

// Order matters: the command's shape is chosen, the geometry is rebuilt if dirty, and only then is
// the enabling decided, since it depends on the dirty flag having been cleared.
void UpdateArmySoldierSensor(CArmyBattleData& data, ARMY_BTL_SOLDIER& soldier, const ARMY_BTL_GROUP& group,
                             const ARMY_BTL_UNIT& unit, bool attackCheck) {
    using varo::operator""_h;
    const ARMY_BTL_CHARA* chara = FindArmyChara(data, soldier.chara);
    if (chara == nullptr || soldier.bodyKeys.lists == 0) return;
    // A special group's soldier can change its command's shape at each start, so the geometry is
    // rebuilt for every requested one.
    if ((group.side & kArmyGroupSpecial) != 0 && soldier.choice.cmdStartRequested != 0) soldier.sensorDirty = 1;

    // The second hit shape when it has a kind, else the first; its offset goes with it.
    const ArmyCmdRecord* def = soldier.choice.cmdDef;
    ArmyAreaShape shape{};
    varo::TVector3 offset;
    if (def != nullptr) {
        const bool second = def->values.areaB.kind != 0;
        shape = second ? def->values.areaB : def->values.areaA;
        offset = second ? ArmyCmdDef::Offset2(*def) : ArmyCmdDef::Offset(*def);
    }
    // Without a shape the soldier stays dirty. That keeps `free` below false and leaves the
    // rebuild waiting for a command that has a shape.
    if (soldier.sensorDirty != 0 && shape.kind != 0) {
        COL_SHAPE_KIND geometry{};
        geometry.kind = shape.kind;
        for (uint32_t k = 0; k < 4; ++k) geometry.params[k] = shape.params[k];
        // Only the second extent of a box is reduced, so 2.0 becomes 1.4; other shapes keep their
        // size.
        if (shape.kind == kColBox) geometry.params[1] *= 0.7f;
        SetArmyColGeometry(data, soldier.bodyKeys, geometry);
        soldier.sensorDirty = 0;
    }

    // A soldier with a target of its own aims its sensor the way its figure faces (at that
    // target); any other the way its unit faces.
    const float yaw = soldier.hasTarget != 0 ? GetArmyCharaYaw(*chara) : unit.yaw;
    // The sensor looks for something to attack only while the soldier is at liberty: asked to
    // check, not relocating, on a route mode and with no command running.
    const bool free = attackCheck && group.relocating == 0 && soldier.runningCmd == 0 && group.routeMode != 0 &&
                      soldier.sensorDirty == 0;
    // The named command keeps the sensor on even while it runs, but a paused or stopped battle
    // switches it off as well.
    const bool enabled = data.m_battleRunning != 0 && data.m_paused == 0 &&
                         (free || soldier.choice.cmdId == "cmd_ce00100_atk03_01"_h);
    // Submitted even when disabled, so that the switched-off flag reaches the collision entry
    // instead of the last enabled state staying in force.
    const ARMY_HIT_SHAPE placed = PlaceArmySensorShape(shape, true, GetArmyCharaPos(*chara), offset, yaw, enabled);
    SetArmyColShape(data, soldier.bodyKeys, &placed, 1);
}

// Unlike a soldier's sensor, this one depends on the unit's type and the group's formation, and it
// sits on the unit's position without an offset.
void UpdateArmyUnitSensor(CArmyBattleData& data, ARMY_BTL_UNIT& unit, const ARMY_BTL_GROUP& group) {
    if (unit.bodyKeys.lists == 0) return;
    if (group.formation != group.prevFormation) unit.sensorDirty = 1;

    // The type's record scales only the five formations it has factors for; the shape is looked
    // up every pass because its angle and height also place it.
    ArmyAreaShape shape{};
    if (group.formation <= 4) {
        GameDataRoot* root = GetGameDataRoot();
        const auto* cmds = root != nullptr ? root->GetTable<GDSArmyBattleCmdData>(GameDataSlot::ArmyBattleCmdConfig)
                                           : nullptr;
        // A failed lookup puts the shape back to empty, whatever may already have been written
        // into it.
        if (cmds != nullptr && !cmds->GetUnitTypeCmdShape(unit.type, group.formation, &shape.kind, shape.params))
            shape = ArmyAreaShape{};
    }
    // Rebuilt even from an empty shape, so changing to a formation without a record removes the
    // old geometry instead of leaving it active.
    if (unit.sensorDirty != 0) {
        COL_SHAPE_KIND geometry{};
        geometry.kind = shape.kind;
        for (uint32_t k = 0; k < 4; ++k) geometry.params[k] = shape.params[k];
        SetArmyColGeometry(data, unit.bodyKeys, geometry);
        unit.sensorDirty = 0;
    }

    const bool enabled = group.relocating == 0 && group.routeMode != 0 && unit.dead == 0 && unit.sensorDirty == 0 &&
                         unit.excludedThisFrame == 0 && data.m_battleRunning != 0 && data.m_paused == 0;
    const ARMY_HIT_SHAPE placed = PlaceArmySensorShape(shape, false, unit.position, varo::TVector3(), unit.yaw, enabled);
    SetArmyColShape(data, unit.bodyKeys, &placed, 1);
}

// The sensor faces the group's way of travel, so it meets what lies ahead and not what lies beside
// or behind.
void UpdateArmyGroupSensor(CArmyBattleData& data, const ARMY_BTL_GROUP& group) {
    if (group.sensorShape.lists == 0) return;
    ARMY_HIT_SHAPE s;
    // A group that has as good as arrived submits the shape switched off, so it is not blocked by
    // a gimmick it merely stands beside.
    s.flags[1] = 0;
    const float dx = group.movePoint.x - group.position.x;
    const float dz = group.movePoint.z - group.position.z;
    // The squared distance is compared with the threshold as it stands: a value of 0.25 stops the
    // sensor within 0.5 of the move point.
    if (dx * dx + dz * dz >= GetArmyBattleGlobalParam().ARMY_CHARA_STOP_THRESHOLD) {
        s.transform = ArmyColYawMatrix(std::atan2(dx, dz));
        s.position = group.position;
        s.flags[1] = 1;
    }
    SetArmyColShape(data, group.sensorShape, &s, 1);
}

// The area follows the figure of the player group's leading soldier, not the unit that owns it;
// without that figure the last placement stays.
void UpdateArmyPlayerUnitArea(CArmyBattleData& data, const ARMY_BTL_UNIT& unit, const ARMY_BTL_GROUP& playerGroup) {
    if (unit.areaShape.lists == 0 || unit.areaConfig == nullptr) return;
    const ARMY_BTL_SOLDIER* leader = GetArmySoldier(data, playerGroup.leaderSoldier);
    const ARMY_BTL_CHARA* chara = leader != nullptr ? FindArmyChara(data, leader->chara) : nullptr;
    if (chara == nullptr) return;
    // The yaw is held while the battle is paused, so turning the leader then does not swing the
    // area round. The position is still read afresh.
    if (data.m_paused == 0) data.pausedLeaderYaw = GetArmyCharaYaw(*chara);
    // Enabled even during a pause; OnArmyUnitAreaContact drops the contacts made in that time.
    const ARMY_HIT_SHAPE placed = PlaceArmySensorShape(unit.areaConfig->values.areaA, false, GetArmyCharaPos(*chara),
                                                       varo::TVector3(), data.pausedLeaderYaw, true);
    SetArmyColShape(data, unit.areaShape, &placed, 1);
}

}  // namespace vesk
