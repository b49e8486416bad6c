// The added-status table: one record per character with battle data (256), each holding up to 16
// status entries put on it by "BattleAddStatus" records, plus the timer list that times them.
// A record handle is generation << 16 | index and an entry handle serial | the record handle's
// high half << 16; a handle that the slot does not store is stale and every operation on it does
// nothing. The status set, power sums and flags A-C of a record are derived from its live entries
// and rebuilt by every Update. Fixed storage: nothing allocates after Init. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "game/data/battle/battle_add_status.h"
#include "game/timer/timer_list.h"

namespace vesk {

inline constexpr uint32_t kAddStatusCharaCount = 256;
inline constexpr uint32_t kAddStatusEntryCount = 16;
inline constexpr int32_t kAddStatusIdCount = 75;  // status ids 0-74
inline constexpr uint32_t kAddStatusTimerCapacity = 4096;
inline constexpr uint8_t kAddStatusTimerArea = 7;
// The bind: the status a struggling player works loose from and a releasing hit ends.
inline constexpr int32_t kBindStatusId = 29;

// Group flags of a "BattleAddStatus" record as the table reads them.
enum AddStatusGroupFlag : uint32_t {
    kAddStatusGroupFlagA = 0x1,
    kAddStatusGroupFlagB = 0x2,
    kAddStatusGroupStrongStart = 0x4,  // the start request's strong flag
    kAddStatusGroupStartRequest = 0x8,
    kAddStatusGroupEndRequest = 0x10,
    kAddStatusGroupPersist = 0x80,  // saved with the character's battle data
    kAddStatusGroupRemovable = 0x100,  // taken by the listed and removable removals
    kAddStatusGroupEndUntested = 0x200,  // the end request skips its state tests
    kAddStatusGroupEncounterOnly = 0x400,
    kAddStatusGroupFlagC = 0x800,
};
inline constexpr uint32_t kAddStatusDerivedFlags = kAddStatusGroupFlagA | kAddStatusGroupFlagB | kAddStatusGroupFlagC;

// Stack modes of a parameter row.
enum AddStatusStackMode : uint8_t {
    kAddStatusStackRefuse = 0,
    kAddStatusStackSeparate = 1,
    kAddStatusStackRefresh = 2,
    kAddStatusStackAccumulate = 3,
    kAddStatusStackPerGiver = 4,
};

// What a caller passes to add a status. Overrides apply when above 0, the multiplier when not 1.
struct BTL_ADD_STATUS_REQ {
    uint32_t addStatusId = 0;
    uint32_t giver = 0;  // battle-character handle of who gives it, 0 none
    uint16_t extraId = 0;  // the second identity of stack mode 4 when there is no giver
    float powerOverride = 0.0f;
    float durationOverride = 0.0f;
    float durationMultiplier = 1.0f;
};

// One status on a character; free while its handle is 0.
struct BTL_ADD_STATUS_ENTRY {
    uint32_t handle = 0;
    uint32_t addStatusId = 0;
    int32_t statusId = -1;
    const AddStatusRecord* group = nullptr;
    const AddStatusParam* param = nullptr;
    uint32_t giver = 0;
    uint16_t extraId = 0;
    float power = 0.0f;
    float duration = 0.0f;
    float tickCountdown = 0.0f;
    TimerHandle timer = kInvalidTimerHandle;
    uint8_t stackMode = 0;
    uint8_t touched = 0;
    uint8_t ending = 0;
    uint8_t isNew = 0;
    uint8_t firstOfId = 0;
    uint8_t firstOfRequest = 0;
    uint8_t noImmediateTick = 0;
    uint32_t visualId = 0;
    uint32_t visualHandle = 0xFFFFFFFFu;
    uint32_t startEffectId = 0;
    uint32_t cmdObjId = 0;  // command objects spawned for the entry by its hooks
};

// The statuses of one character; free while its handle is 0.
struct BTL_ADD_STATUS_CHARA {
    uint32_t handle = 0;
    uint32_t charaDataHandle = 0;  // the handle of its battle character data
    uint32_t battleHandle = 0;  // its battle-character slot, 0 outside battle
    BTL_ADD_STATUS_ENTRY entries[kAddStatusEntryCount];
    float powerSums[kAddStatusIdCount] = {};
    varo::Bits128 statusSet;
    uint8_t flagA = 0;
    uint8_t flagB = 0;
    uint8_t flagC = 0;
    // The level a motion key's battle hit off must not exceed to take effect ("OnEventBattleHitOff"
    // with a threshold): 0 lets only keys of threshold 0 or less through.
    int32_t hitOffThreshold = 0;
};

// Where the table reads "BattleAddStatus" records; the game data root's table unless a test
// installs its own.
struct AddStatusSource {
    const AddStatusRecord* (*findStatus)(uint32_t addStatusId) = nullptr;
    const AddStatusDisplayRecord* (*findDisplay)(uint32_t statusId) = nullptr;
};

class BtlAddStatusTable {
public:
    // Every record cleared; the timer list made (4096 timers, memory area 7) when it is not yet.
    void Init();
    // Every record cleared and the timer list released.
    void Term();
    void ClearAll();
    bool IsTimerListCreated() const { return m_timers.IsCreated(); }
    TimerList& GetTimers() { return m_timers; }

    // The lowest free record, bound to the battle character data handle; 0 when all are in use.
    uint32_t AllocChara(uint32_t charaDataHandle);
    // The record freed: timers ended without callbacks, entries reset, no hook runs.
    void ClearChara(BTL_ADD_STATUS_CHARA& record);
    void ClearCharaByHandle(uint32_t handle);
    BTL_ADD_STATUS_CHARA* GetChara(uint32_t handle);
    const BTL_ADD_STATUS_CHARA* GetChara(uint32_t handle) const;
    void SetBattleHandle(uint32_t handle, uint32_t battleHandle);
    void ClearBattleHandle(uint32_t handle);

    // Adds every status row of the request's record; true when an entry was created or returned.
    // With applyNow the derived data takes the new entries at once.
    bool AddStatus(uint32_t handle, const BTL_ADD_STATUS_REQ& request, bool applyNow);
    BTL_ADD_STATUS_ENTRY* AddEntry(BTL_ADD_STATUS_CHARA& record, const BTL_ADD_STATUS_REQ& request,
                                   const AddStatusRecord& group, const AddStatusParam& row);

    // Removals mark entries ending (the next Update releases them); with recompute the derived
    // data is rebuilt at once.
    bool RemoveStatusId(BTL_ADD_STATUS_CHARA& record, int32_t statusId, bool recompute);
    bool RemoveStatusIdByHandle(uint32_t handle, int32_t statusId, bool recompute);
    bool RemoveStatusByKey(BTL_ADD_STATUS_CHARA& record, uint32_t addStatusId, bool recompute);
    bool RemoveStatusByKeyByHandle(uint32_t handle, uint32_t addStatusId, bool recompute);
    bool RemoveStatusGroup(uint32_t handle, uint32_t addStatusId, bool recompute);
    // Marks every used entry ending; with release frees them at once.
    bool RemoveAll(uint32_t handle, bool release);
    // Frees at once every removable entry of the listed status ids (a field event begins).
    void RemoveListedStatuses(uint32_t handle);
    // Marks ending and releases every removable entry (the next Update frees them).
    void EndRemovableStatuses(uint32_t handle);
    void MarkEntryEnding(BTL_ADD_STATUS_CHARA& record, const BTL_ADD_STATUS_ENTRY& byHandle);
    void MarkEntryEndingByHandle(uint32_t handle, const BTL_ADD_STATUS_ENTRY& byHandle);
    void ShortenStatusTimers(BTL_ADD_STATUS_CHARA& record, float seconds, const varo::Bits128& mask);
    // A struggle against the bind: every timed bind entry of the record has `amount` seconds
    // less to run (its end, callback included, comes with the timers). True when the character
    // is bound; an amount that is not above 0 changes nothing.
    bool StruggleBind(uint32_t handle, float amount);

    // Queries (a stale handle: false, 0 or an empty set).
    bool HasStatus(uint32_t handle, int32_t statusId) const;
    static bool HasStatusId(const BTL_ADD_STATUS_CHARA& record, int32_t statusId);
    bool HasStatusEntry(uint32_t handle, uint32_t addStatusId) const;
    static bool HasActiveEntryOfKey(const BTL_ADD_STATUS_CHARA& record, uint32_t addStatusId);
    bool HasAnyStatusOf(uint32_t handle, uint32_t addStatusId) const;
    bool HasStatusMask(uint32_t handle, const varo::Bits128& mask) const;
    static bool HasStatusMask(const BTL_ADD_STATUS_CHARA& record, const varo::Bits128& mask);
    varo::Bits128 GetStatusSet(uint32_t handle) const;
    float GetStatusPowerSum(uint32_t handle, int32_t statusId) const;
    float GetStatusPower(uint32_t handle, int32_t statusId, uint32_t giver, uint16_t extraId) const;
    uint8_t GetFlagByte(uint32_t handle) const;
    uint8_t GetFlagB(uint32_t handle) const;
    uint8_t GetFlagC(uint32_t handle) const;
    static bool IsListedStatusId(int32_t statusId);

    // Once a frame: the timers, then every record's entries (ending ones released, live ones
    // ticked and started) and its derived data rebuilt.
    void Update(float dt);
    // The end callback of an entry's duration timer.
    static int32_t OnStatusTimerEnd(uint32_t* args, uintptr_t userData);

    // The record source (tests); the game data root's table when null functions are given.
    void SetSource(const AddStatusSource& source) { m_source = source; }
    const AddStatusRecord* FindRecord(uint32_t addStatusId) const;
    const AddStatusDisplayRecord* FindDisplay(uint32_t statusId) const;

    BTL_ADD_STATUS_CHARA m_records[kAddStatusCharaCount];

private:
    void ReleaseEntry(uint32_t battleHandle, BTL_ADD_STATUS_ENTRY& entry);
    void FreeEntry(BTL_ADD_STATUS_ENTRY& entry);
    void StartTouched(BTL_ADD_STATUS_CHARA& record, BTL_ADD_STATUS_ENTRY& entry);
    void RebuildDerived(BTL_ADD_STATUS_CHARA& record, bool includeEnding);
    static void ClearDerived(BTL_ADD_STATUS_CHARA& record);
    static void TakeIntoDerived(BTL_ADD_STATUS_CHARA& record, const BTL_ADD_STATUS_ENTRY& entry, bool live);

    TimerList m_timers;
    AddStatusSource m_source;
};

// The published table, or null while the game systems hold none.
BtlAddStatusTable* GetBtlAddStatusTable();
// Publishes a table (null: none) and returns the previous one. For the service and tests.
BtlAddStatusTable* SetBtlAddStatusTable(BtlAddStatusTable* table);

// The status-effect step of a frame: the published table's Update.
void UpdateStatusEffects(float dt);
// Ends the removable statuses of the battle character's add-status record (through its battle
// character data); false when the handle resolves to no record.
bool EndRemovableStatusEffects(uint32_t battleCharaHandle);
// The same for the listed statuses (RemoveListedStatuses), as a field event begins.
bool RemoveListedStatusEffects(uint32_t battleCharaHandle);

}  // namespace vesk
