// The funya unit records and their shared generation counter.
#include "game/funya/funya_units.h"

#include "game/funya/funya_object_world.h"

#include <initializer_list>

namespace vesk {
namespace funya_units_detail {
FUNYA_UNIT g_units[kFunyaUnitCount];
// Raised before each use, so the first handle carries generation 1. ClearFunyaUnits leaves it
// alone, which keeps handles from before a clear from matching units allocated soon after it.
uint16_t g_generation = 0;
}  // namespace funya_units_detail

FUNYA_UNIT* GetFunyaUnitRecord(uint32_t index) {
    return index < kFunyaUnitCount ? &funya_units_detail::g_units[index] : nullptr;
}

FUNYA_UNIT* GetFunyaUnit(uint32_t unitHandle) {
    if (unitHandle == 0) return nullptr;
    // Handle 0x00030068 names index 104, the last record; 0x00030069 gives 105 and so null.
    FUNYA_UNIT* unit = GetFunyaUnitRecord(unitHandle & 0xFFFFu);
    return unit != nullptr && unit->unitHandle == unitHandle ? unit : nullptr;
}

bool IsFunyaSquadMember(const FUNYA_UNIT& unit, uint32_t key) {
    return key != 0 && unit.unitHandle != 0 && unit.memberHandle == key;
}

FUNYA_UNIT* AllocFunyaUnitRecord() {
    using namespace funya_units_detail;
    // The lowest free index is taken first, so a freed record can be reused at once and only the
    // generation tells its old and new unit apart. A full table leaves the counter unchanged.
    for (uint32_t index = 0; index < kFunyaUnitCount; ++index) {
        if (g_units[index].unitHandle != 0) continue;
        g_generation = NextFunyaGeneration(g_generation);
        // The reset must come before the handle is set, because it zeroes unitHandle too.
        ResetFunyaUnit(g_units[index]);
        g_units[index].unitHandle = MakeFunyaHandle(g_generation, index);
        return &g_units[index];
    }
    return nullptr;
}

// Drops worldObject without releasing it, so a caller that owns that record must release it first,
// as ClearFunyaUnits does.
void ResetFunyaUnit(FUNYA_UNIT& unit) {
    unit = FUNYA_UNIT{};
}

namespace funya_units_detail {
void RunFunyaTimerDown(float& timer, float dt) {
    // No clamp at 0: 0.01 less a dt of 0.03 rests at -0.02, so test for at or below 0, not for
    // equality.
    if (timer > 0.0f) timer -= dt;
}
}  // namespace funya_units_detail

void TickFunyaUnitTimers(FUNYA_UNIT& unit, float dt) {
    using funya_units_detail::RunFunyaTimerDown;
    if (unit.leaving != 0) {
        RunFunyaTimerDown(unit.motionTime, dt);
        return;
    }
    for (float* timer : {&unit.supportCooldown, &unit.orderCooldown, &unit.mimicCooldown, &unit.passiveSupportCooldown,
                         &unit.autoSupportCooldown})
        RunFunyaTimerDown(*timer, dt);
    if (unit.present == 0) return;
    RunFunyaTimerDown(unit.blinkTimer, dt);
    RunFunyaTimerDown(unit.refreshCooldown, dt);
}

void StepFunyaSupportBlink(FUNYA_UNIT& unit) {
    constexpr float kBlinkOffTime = 1.0f;
    // A fresh record's timer is 0, so the first step sets the flag at once. Each flip assigns the
    // full time, dropping any overshoot.
    if (unit.blinkTimer > 0.0f) return;
    if (unit.blinkFlag != 0) {
        unit.blinkFlag = 0;
        unit.blinkTimer = kBlinkOffTime;
    } else {
        unit.blinkFlag = 1;
        unit.blinkTimer = unit.blinkInterval;
    }
}

void ResetFunyaUnitBattle(FUNYA_UNIT& unit) {
    unit.battleMode = 0;
    unit.engagedChara = 0;
    // The same -1 that a fresh record starts with.
    unit.battleTimers[0] = unit.battleTimers[1] = -1.0f;
    unit.pendingCmdHandle = 0;
    unit.battleCounter = 0;
    unit.blows[0] = unit.blows[1] = 0;
}

void ClearFunyaUnits() {
    // A leader's object-world record goes with it, or the world's slots would run out over scenes.
    const IFunyaObjectWorld* world = GetFunyaObjectWorld();
    for (FUNYA_UNIT& unit : funya_units_detail::g_units) {
        if (world != nullptr && unit.unitHandle != 0 && unit.worldObject != 0) world->ReleaseObject(unit.worldObject);
        ResetFunyaUnit(unit);
    }
}

uint16_t GetFunyaUnitGeneration() {
    return funya_units_detail::g_generation;
}

// Setting 0xFFFF makes the next allocation use generation 1.
void SetFunyaUnitGeneration(uint16_t generation) {
    funya_units_detail::g_generation = generation;
}

bool IsFunyaUnitUsable(const FUNYA_UNIT_REF& unit) {
    if (unit.reference == 0) return false;
    const FUNYA_UNIT* record = GetFunyaUnitRecord(unit.reference & 0xFFFFu);
    if (record == nullptr || record->unitHandle != unit.reference) return false;
    // A living unit still fails once its place changes: a key of 0x00020003 no longer matches
    // after it moves to member 2, 0x00020002.
    return unit.key != 0 && IsFunyaSquadMember(*record, unit.key);
}

}  // namespace vesk
