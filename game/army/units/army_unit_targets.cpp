// The units' target upkeep and sneak-attack search (see army_unit_targets.h).
#include "game/army/units/army_unit_targets.h"

#include <cassert>
#include <cmath>

#include "game/army/army_actor_services.h"
#include "game/army/ai/army_ai_jobs.h"
#include "game/army/army_battle_manager.h"
#include "game/army/army_global_param.h"

namespace vesk {

namespace {

// Clearing `sneakTimer` along with the target matters: UpdateUnitTargets treats a running lock
// without a gimmick target as live, so a leftover lock would hold off the search for a unit that
// has no target. `lastTarget` and `targetResetTimer` are left alone.
void DropArmyUnitTarget(ARMY_BTL_UNIT& unit) {
    unit.target = ARMY_CMD_ACTOR_REF{};
    unit.targetChangeTimer = 0.0f;
    unit.sneakTimer = 0.0f;
    unit.targetCheck = 0;
}

// Stops at exactly 0 instead of passing below it: 0.01 left with a `dt` of 0.016 gives 0. A timer
// already at 0 stays there, so callers can run this every frame and test `> 0.0f`.
void CountDown(float& timer, float dt) {
    if (timer > 0.0f) timer = timer > dt ? timer - dt : 0.0f;
}

bool HasArmyTarget(const ARMY_BTL_UNIT& unit) {
    return unit.target.kind != kArmyActorNone && unit.target.handle != 0;
}

// The sides a unit looks for in its sneak-attack search.
uint32_t OpposingSides(const ARMY_BTL_UNIT& unit) {
    // The enemy bit is tested first, so a unit holding both bits looks for the player's side, as
    // does one holding neither.
    if ((unit.sideFlags & kArmySideEnemy) != 0) return kArmySidePlayer;
    if ((unit.sideFlags & kArmySidePlayer) != 0) return kArmySideEnemy;
    return kArmySidePlayer;
}

// The nearest opposing soldier within the sneak-attack range, through the nearest opposing unit
// in range; 0 for none.
uint32_t FindArmySneakTarget(CArmyBattleData& data, const ARMY_BTL_UNIT& unit) {
    const CArmyBattleGlobalParam& tuning = GetArmyBattleGlobalParam();
    const float lengthSq = tuning.sneakAtkTargetLength * tuning.sneakAtkTargetLength;
    // The tuning height is the full band, so half of it counts each way: a height of 4 accepts
    // differences of less than 2 up or down.
    const float tolerance = tuning.sneakAtkTargetHeight * 0.5f;
    const uint32_t opposing = OpposingSides(unit);
    const ARMY_BTL_UNIT* nearest = nullptr;
    // Starting at the squared range makes one comparison do both jobs, range limit and nearest so
    // far. A unit exactly at the range is left out.
    float best = lengthSq;
    for (const ARMY_BTL_UNIT& other : data.unitTable.units) {
        if (other.handle == 0 || other.dead != 0 || other.idle != 0 || (other.sideFlags & opposing) == 0) continue;
        if (!(std::fabs(other.position.y - unit.position.y) < tolerance)) continue;
        // Units are compared on the ground plane only, since the height band has already been
        // applied; the soldier pass below measures in three dimensions.
        const float dx = other.position.x - unit.position.x;
        const float dz = other.position.z - unit.position.z;
        const float distSq = dx * dx + dz * dz;
        if (distSq < best) {
            best = distSq;
            nearest = &other;
        }
    }
    if (nearest == nullptr) return 0;
    uint32_t found = 0;
    // The range starts over for the soldiers, still measured from the searching unit. Only the
    // nearest unit's soldiers are tried, so the result is 0 when none of them passes, even if
    // another unit is in range.
    best = lengthSq;
    for (const uint32_t handle : nearest->soldiers) {
        const ARMY_BTL_SOLDIER* soldier = GetArmySoldier(data, handle);
        if (soldier == nullptr) continue;
        varo::TVector3 place;
        if (!GetArmyActorPlace(data, ARMY_CMD_ACTOR_REF{handle, 0, kArmyActorSoldier, 8}, &place, nullptr)) continue;
        if (!(std::fabs(place.y - unit.position.y) < tolerance)) continue;
        const float dx = place.x - unit.position.x;
        const float dy = place.y - unit.position.y;
        const float dz = place.z - unit.position.z;
        const float distSq = dx * dx + dy * dy + dz * dz;
        if (distSq < best) {
            best = distSq;
            found = handle;
        }
    }
    return found;
}

// A cannon or an oar is worth aiming at from behind; other gimmicks are not.
bool IsSneakGimmickKind(uint8_t kind) {
    return kind == kArmyGimmickCannon || kind == kArmyGimmickOar;
}

// The nearest opposing cannon or oar of the battle's objectives that has appeared, within the
// sneak-attack range; 0 for none.
uint32_t FindArmySneakGimmick(CArmyBattleData& data, const ARMY_BTL_UNIT& unit, uint32_t opposing) {
    const CArmyBattleGlobalParam& tuning = GetArmyBattleGlobalParam();
    float best = tuning.sneakAtkTargetLength * tuning.sneakAtkTargetLength;
    uint32_t found = 0;
    const ARMY_BTL_GIMMICK_AREA& area = data.gimmicks;
    for (uint32_t i = 0; i < area.highWater && i < kArmyGimmickSlots; ++i) {
        const ARMY_BTL_GIMMICK& gimmick = area.records[i];
        if (gimmick.handle == 0 || gimmick.objective == 0 || gimmick.appearTriggerDone == 0) continue;
        if ((gimmick.side & opposing) == 0 || !IsSneakGimmickKind(gimmick.kind)) continue;
        // Height counts in this distance, and there is no separate height band as in the soldier
        // search.
        const float dx = gimmick.position.x - unit.position.x;
        const float dy = gimmick.position.y - unit.position.y;
        const float dz = gimmick.position.z - unit.position.z;
        const float distSq = dx * dx + dy * dy + dz * dz;
        if (distSq < best) {
            best = distSq;
            found = gimmick.handle;
        }
    }
    return found;
}

}  // namespace

bool IsArmyTargetValid(CArmyBattleData& data, const ARMY_CMD_ACTOR_REF& target) {
    return IsArmyActorAlive(data, target);
}

void UpdateUnitTargets(CArmyBattleData& data, float dt) {
    assert(data.ai.jobsRunning == 0 && "the army tables change only while no AI job runs");
    // The routes the groups, units and soldiers asked for this frame.
    ApplyArmyRouteRequests(data);
    const float resetInterval = GetArmyBattleGlobalParam().targetResetInterval;
    for (ARMY_BTL_UNIT& unit : data.unitTable.units) {
        if (unit.handle == 0 || unit.dead != 0) continue;
        const ARMY_BTL_TROOP* troop = GetArmyTroop(data, unit.group);
        if (troop == nullptr) continue;
        // A target that is gone must be dropped before the last target is refreshed below, or it
        // would be remembered again with a full keep time.
        if (HasArmyTarget(unit) && !IsArmyTargetValid(data, unit.target)) DropArmyUnitTarget(unit);
        if (unit.lastTarget.kind != kArmyActorNone && !IsArmyTargetValid(data, unit.lastTarget)) {
            unit.lastTarget = ARMY_CMD_ACTOR_REF{};
            unit.lastTargetKeep = 0.0f;
        }
        CountDown(unit.lastTargetKeep, dt);
        // Refilled after the countdown, so the keep time stands at the full 2.0 while a target is
        // held and starts running down only once it is gone.
        if (HasArmyTarget(unit)) {
            unit.lastTargetKeep = kArmyLastTargetKeepTime;
            unit.lastTarget = unit.target;
        }
        // The troop's `holdTimers` freezes this timer alone; the reset, sneak and watch timers
        // keep running.
        if (troop->holdTimers == 0) CountDown(unit.targetChangeTimer, dt);
        CountDown(unit.targetResetTimer, dt);
        // Refilled after the countdown and before the expiry test, so a unit with `keepReset` does
        // not lose its target to the reset time.
        if (unit.keepReset != 0) unit.targetResetTimer = resetInterval;
        if (!(unit.targetResetTimer > 0.0f) && HasArmyTarget(unit)) DropArmyUnitTarget(unit);
        CountDown(unit.sneakTimer, dt);
        CountDown(unit.watchTimer, dt);
        // Idle units have their targets checked and timers run down, but they neither search nor
        // have `canEngage` worked out.
        if (unit.idle != 0) continue;
        // Holding a target is not enough to stop a search: once the change timer has run out, a
        // nearer pick may replace it.
        bool live = HasArmyTarget(unit) && unit.targetChangeTimer > 0.0f && unit.searchBlocked == 0;
        // While the lock runs the target stands, unless it is a gimmick still there that is no
        // cannon or oar.
        if (unit.sneakTimer > 0.0f) {
            const ARMY_BTL_GIMMICK* gimmick =
                unit.target.kind == kArmyActorGimmick ? GetArmyGimmick(data.gimmicks, unit.target.handle) : nullptr;
            if (gimmick == nullptr || IsSneakGimmickKind(gimmick->kind)) live = true;
        }
        if (troop->moveState != 1 && troop->inBattle != 0 && unit.searchBlocked == 0 && !live) {
            if (const uint32_t soldier = FindArmySneakTarget(data, unit)) {
                // Only the target and its reset time are set here. The change timer is not
                // started, so by itself this pick does not stop the next frame's search.
                unit.target = ARMY_CMD_ACTOR_REF{soldier, 0, kArmyActorSoldier, 8};
                unit.targetResetTimer = resetInterval;
                continue;
            }
            if (const uint32_t gimmick = FindArmySneakGimmick(data, unit, OpposingSides(unit))) {
                unit.target = ARMY_CMD_ACTOR_REF{gimmick, 0, kArmyActorGimmick, 8};
                unit.targetResetTimer = resetInterval;
            }
        }
        // The whole chain of tests chooses between 1 and 0. The result is 0 only when `engageOff`
        // is set, the unit has a target and its troop's `engage` is 0.
        unit.canEngage = unit.engageOff == 0 || !HasArmyTarget(unit) || troop->engage != 0 ? 1 : 0;
    }
}

}  // namespace vesk
