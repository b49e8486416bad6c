// The battle trigger table: triggers of battle event kinds 0 to 12, each naming a run of checks
// and a run of calls (named functions of the battle commands with up to four typed arguments).
// Triggers are kept ordered by kind while they are read; the close builds the table of each
// kind's range and orders each range so that triggers with more checks come first.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data.h"
#include "engine/object/property/param_value.h"
#include "game/data/battle/battle_record_hooks.h"
#include "game/data/config_table.h"

namespace vesk {

inline constexpr uint32_t kBtlTriggerArgSlots = 4;
inline constexpr uint32_t kBtlTriggerKinds = 13;

// "TRIGGER_CHECK". Unset arguments are all zero; set ones hold an integer (type 0) or a float
// (type 2) with count 1.
struct BtlTriggerCheck {
    varo::ParamValue args[kBtlTriggerArgSlots];
    BtlTriggerCheckFn check;
    uint8_t argCount;
};
// "TRIGGER_CALL": its kind bit (0 for a call of kind 0, which is never skipped).
struct BtlTriggerCall {
    varo::ParamValue args[kBtlTriggerArgSlots];
    BtlTriggerCallFn handler;
    uint64_t kindMask;
    uint8_t argCount;
};
// "TRIGGER_DATA".
struct BtlTriggerData {
    int32_t value1;
    uint32_t kind;
    int32_t firstCheck;
    uint32_t checkCount;
    int32_t firstCall;
    uint32_t callCount;
    // No key: every trigger's key is 0, so a lookup by id finds nothing (triggers are reached
    // by kind through their runs).
    static uint64_t GetKey(const BtlTriggerData&) { return 0; }
};
// The triggers of one kind: positions first to first + count - 1.
struct BtlTriggerRange {
    int32_t first;
    int32_t count;
};

class GDSBattleTrigger final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSBattleTrigger";

    ~GDSBattleTrigger() override {
        Release();
        ClearLists();
    }
    void ClearLists() override;
    // The range of a kind; {0, 0} for kind 13 and above or while not loaded.
    BtlTriggerRange GetKindRange(uint32_t kind) const;
    const BtlTriggerData* GetTrigger(int32_t position) const { return IsLoaded() ? m_triggers.At(position) : nullptr; }
    // The lookup by id of "TRIGGER_DATA": the records carry no key, so it finds nothing.
    const BtlTriggerData* FindTriggerData(uint32_t id) const { return FindTableRecord(*this, m_triggers, id); }
    // Check or call n of a trigger's run; null outside the run or the list.
    const BtlTriggerCheck* GetCheck(const BtlTriggerData& trigger, uint32_t n) const;
    const BtlTriggerCall* GetCall(const BtlTriggerData& trigger, uint32_t n) const;

    // Moves the record at `index` toward the front while the one before it has a greater kind;
    // the final index (0 for an index below 1).
    static int32_t InsertTriggerByKind(BtlTriggerData* records, int32_t index);
    // Orders records first to end - 1 by descending check count, then descending call count,
    // exchanging only neighbours strictly out of order.
    static void SortTriggerRange(BtlTriggerData* records, int32_t first, int32_t end);

    static varo::ResDataLoadFn GetLoadCallback();

    template <class F>
    void ForEachList(F f) {
        f(m_triggers);
        f(m_checks);
        f(m_calls);
    }

    TRecordList<BtlTriggerData> m_triggers;
    TRecordList<BtlTriggerCheck> m_checks;
    TRecordList<BtlTriggerCall> m_calls;
    BtlTriggerRange m_kinds[kBtlTriggerKinds] = {};
    const char* m_pStringTable = nullptr;
};

bool LoadBattleTrigger(GDSBattleTrigger* table, uint8_t areaId, const void* data, uint32_t size);

}  // namespace vesk
