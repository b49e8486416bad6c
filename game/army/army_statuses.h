// The army units' timed statuses: attack and defence up or down, speed changes, poison striking at
// intervals, a state that keeps a unit from falling, a confusion that turns an enemy troop to the
// other side, a rush. A status is added by naming an added-status record; each of its parameters
// becomes an entry of the unit's status record, which stacks, refreshes or refuses by the
// parameter's stack mode, runs on a named countdown of the table's timer list, calls its interval
// hook, and is summed every frame into per-kind totals that the rest of the battle reads.
// Main thread, with the AI jobs joined; the AI jobs only read the totals and flags.
#pragma once

#include <cstdint>

#include "game/timer/timer_list.h"

namespace vesk {

struct CArmyBattleData;
struct ArmyAddStatusRecord;
struct ArmyAddStatusParam;

inline constexpr uint32_t kArmyStatusSlots = 172;
inline constexpr uint32_t kArmyStatusEntries = 16;
inline constexpr uint32_t kArmyStatusKinds = 18;
inline constexpr uint32_t kArmyStatusTimerCount = 2752;

// Status kinds with a fixed meaning.
inline constexpr int32_t kArmyStatusAttackUp = 0;
inline constexpr int32_t kArmyStatusDefenceUp = 1;
inline constexpr int32_t kArmyStatusAttackDown = 2;
inline constexpr int32_t kArmyStatusDefenceDown = 3;
inline constexpr int32_t kArmyStatusSpeed = 9;
inline constexpr int32_t kArmyStatusConfusion = 15;  // an enemy troop fights for the other side
inline constexpr int32_t kArmyStatusCannotFall = 16;

// An added-status parameter's fields by their place in the record: #1 the kind, #5 the value, #6
// the interval, #4 the time, #3 the timed flag, #2 the stack mode, #7 the interval hook.
// The added-status record's hooks and flags: #5 the end hook, #6 the interval hook, #3 and #2 the
// flags A and B.

// A status entry's handle: the entry serial in the low 16 bits and its record's generation above
// (the other way round from a slot handle).
struct ArmyStatusEntryHandle {
    uint32_t value = 0;
    static ArmyStatusEntryHandle Make(uint16_t generation, uint16_t serial) {
        return ArmyStatusEntryHandle{(static_cast<uint32_t>(generation) << 16) | serial};
    }
    uint16_t Generation() const { return static_cast<uint16_t>(value >> 16); }
};

struct ARMY_BTL_STATUS_ENTRY {
    uint32_t handle = 0;
    uint32_t statusId = 0;
    int32_t kind = -1;  // -1 empty
    const ArmyAddStatusRecord* record = nullptr;
    const ArmyAddStatusParam* param = nullptr;
    uint32_t source = 0;  // the unit that applied it
    float value = 0.0f;
    float time = 0.0f;
    TimerHandle timer = kInvalidTimerHandle;
    uint8_t stackMode = 0;
    uint8_t ended = 0;
    uint8_t isNew = 0;
    uint8_t startPending = 0;
    uint8_t firstOfRequest = 0;
    uint8_t resumed = 0;
    uint32_t intervalHook = 0;
    uint8_t ticksDone = 0;
    uint8_t tickTotal = 0;
};

struct ARMY_BTL_UNIT_STATUS {
    uint32_t handle = 0;
    uint32_t owner = 0;  // the unit
    ARMY_BTL_STATUS_ENTRY entries[kArmyStatusEntries];
    float totals[kArmyStatusKinds] = {};
    uint32_t kindMask[4] = {};
    uint32_t effects[10] = {};
    int32_t effectKind = -1;
    uint8_t flagA = 0;
    uint8_t flagB = 0;
    uint8_t paused = 0;
};

struct ArmyStatusTable {
    ARMY_BTL_UNIT_STATUS records[kArmyStatusSlots];
    TimerList timers;
    uint8_t timersCreated = 0;
    uint8_t timersActive = 0;
    uint16_t generation = 0;
    uint16_t entrySerial = 0;
};

// What AddUnitStatus is asked: the added-status record's id, the unit applying it, and a value
// and a time that replace the parameter's when above 0.
struct ARMY_UNIT_STATUS_REQUEST {
    uint32_t statusId = 0;
    uint32_t source = 0;
    float value = 0.0f;
    float time = 0.0f;
};

// Battle start: every record cleared, the timer list made (area 36) once; battle end: cleared and
// the list given back.
void InitArmyStatusTable(ArmyStatusTable& table);
void ResetArmyStatusTable(ArmyStatusTable& table);

// A record for the unit in the first free slot; its handle, 0 when all 172 are used.
uint32_t CreateUnitStatus(ArmyStatusTable& table, uint32_t owner);
ARMY_BTL_UNIT_STATUS* GetUnitStatus(ArmyStatusTable& table, uint32_t handle);
// Every entry's timer ended without its end call, the record cleared, its effect kind -1.
void ClearUnitStatus(ArmyStatusTable& table, ARMY_BTL_UNIT_STATUS& record);
// The entries emptied the same way, the record kept.
void RemoveAllStatusEntries(ArmyStatusTable& table, uint32_t handle);

// Each parameter of the added-status record becomes an entry (or refreshes one); true when one did.
bool AddUnitStatus(ArmyStatusTable& table, uint32_t handle, const ARMY_UNIT_STATUS_REQUEST& request);
bool HasUnitStatusKind(ArmyStatusTable& table, uint32_t handle, int32_t kind);
bool HasActiveStatusId(ArmyStatusTable& table, uint32_t handle, uint32_t statusId);
// The total of the kind over the record's running entries (0 without a record or for a kind out
// of range); with a source, the value of that source's entries only.
float GetStatusTotal(ArmyStatusTable& table, uint32_t handle, int32_t kind);
float GetStatusValue(ArmyStatusTable& table, uint32_t handle, int32_t kind, uint32_t source);
// The unit's value of the status of that id: the sum over the record's running entries of it
// (0 without a record or entry).
float GetArmyUnitStatusValue(ArmyStatusTable& table, uint32_t handle, uint32_t statusId);
// The class of an added status: the kind of its record's first parameter; -1 for an unknown id
// or a record without parameters.
int32_t GetArmyAddStatusClass(uint32_t statusId);
bool GetUnitStatusFlagA(ArmyStatusTable& table, uint32_t handle);
bool GetUnitStatusFlagB(ArmyStatusTable& table, uint32_t handle);
// Ends every entry of the id, or the one entry of the handle (its timer forgotten); wound up by
// the next update.
void EndStatusById(ArmyStatusTable& table, uint32_t handle, uint32_t statusId);
void EndStatusEntryByHandle(ArmyStatusTable& table, uint32_t handle, uint32_t entry);
// Stops (pause) or restarts every entry's timer once for each change of the paused byte.
void PauseUnitStatusTimers(ArmyStatusTable& table, uint32_t handle, bool pause);

// The frame: with the block's status run switch (`run.skillTable`) and a frame time, the timers advance (interval and end calls
// inside), and each record not paused and whose owner stands is rebuilt from its entries: ended
// entries wound up (end hook, a confused troop given its side back), new ones started on their
// timers (an enemy troop confused), running ones summed into the totals, flags and kind mask.
void UpdateArmyStatuses(CArmyBattleData& data, float dt);

// How many interval ticks a status of that time and interval strikes: time / interval, at most
// 255; 0 for an interval that is not above 0.
uint8_t ArmyStatusTickTotal(float time, float interval);

}  // namespace vesk
