// The battle's hit manager: the hit ranges of touching volumes, the executed hits waiting for
// delivery and the history of delivered range hits, three keyed lists of fixed capacity, and the
// per-frame pass that turns ranges into executed hits and hands each executed hit to the hit
// application (m_onHit). A full range or executed list refuses; the history drops its oldest.
#pragma once

#include <cstdint>

#include "engine/foundation/list_data.h"
#include "game/battle/hits/btl_hit_info.h"

namespace vesk {

struct BattleHitRecord;

class BtlHitManager {
public:
    using ExeList = varo::CListData<BTL_HIT_INFO_EXE, UNIQUE_HIT_HDL, varo::CListDataMemory<1>,
                                    varo::CListDataDataIF<BTL_HIT_INFO_EXE, UNIQUE_HIT_HDL, 1>>;
    using RangeList = varo::CListData<BTL_HIT_INFO_RANGE, UNIQUE_HIT_HDL, varo::CListDataMemory<1>,
                                      varo::CListDataDataIF<BTL_HIT_INFO_RANGE, UNIQUE_HIT_HDL, 1>>;
    using HistoryList = varo::CListData<BTL_HIT_RANGE_HISTORY, UNIQUE_HIT_HDL, varo::CListDataMemory<0>,
                                        varo::CListDataDataIF<BTL_HIT_RANGE_HISTORY, UNIQUE_HIT_HDL, 1>>;

    static constexpr uint8_t kAreaId = 7;
    static constexpr uint32_t kExeCapacity = 256;
    static constexpr uint32_t kRangeCapacity = 256;
    static constexpr uint32_t kHistoryCapacity = 1024;
    static constexpr uint32_t kExecutedMax = 256;

    BtlHitManager() = default;
    ~BtlHitManager() { Term(); }
    BtlHitManager(const BtlHitManager&) = delete;
    BtlHitManager& operator=(const BtlHitManager&) = delete;

    // Builds the three lists (256, 256, 1024, keyed, memory area 7) when they are not built and
    // sets the serial to 0; `context` is the battle manager the targets are looked up in and
    // m_onHit is called with. False when a list has no memory (it then refuses every entry).
    bool Init(CBattleManager* context);
    // Empties the three lists (the executed records of this frame stay until the next update).
    void Clear();
    // Gives the lists' memory back.
    void Term();

    // A contact becomes a range (or keeps one alive); false for a record with neither attacker
    // nor target, a command object that took its targets, or a full range list.
    bool RegisterBtlHitRange(const BTL_HIT_INFO& hit);
    // A hit for execution, past the ranges; false for a refused target, a repeated serial or a
    // full list.
    bool RegisterBtlHit(const BTL_HIT_INFO& hit);
    // Every history entry of a command object's name key (the object was deleted).
    void RemoveCmdEntriesByKey(uint32_t attackerKey);
    // The history entries of {attacker, target, attacker key}.
    uint32_t CountHitHistory(uint32_t attacker, const BTL_CMD_TARGET& target, uint32_t attackerKey) const;
    // The frame's pass: ranges age and register their hits, executed hits are delivered.
    void Update(float dt);

    ExeList m_exeList;
    RangeList m_rangeList;
    HistoryList m_historyList;
    BTL_HIT_INFO_EXE m_executed[kExecutedMax];
    uint32_t m_executedCount = 0;
    BtlOnHitFn m_onHit = nullptr;  // null: executed hits are counted but applied by nobody
    CBattleManager* m_onHitContext = nullptr;
    uint64_t m_serial = 0;  // the next executed hit's; 0 becomes 1 before use

private:
    uint32_t CountKey(const UNIQUE_HIT_HDL& key) const;
    uint32_t RemoveKey(const UNIQUE_HIT_HDL& key);
    void AddHistory(const UNIQUE_HIT_HDL& key);
    bool AcceptsTargetedHit(const BTL_HIT_INFO& hit) const;
};

// The block's property: its base record with the hit setting's overrides applied in order. True
// only when the block has a hit setting (the base values are written either way; no base record
// gives zeros).
bool ResolveHitProperty(const BtlHitParam& block, BTL_HIT_PROPERTY& out);
// One override of a hit setting applied to a property (kinds 1-9; others change nothing).
void ApplyHitPropertyOverride(BTL_HIT_PROPERTY& property, uint8_t kind, const BtlCmdParam& value);
// The "BattleHit" record of an id; null when absent or the table is not loaded.
const BattleHitRecord* FindBattleHitRecord(uint32_t id);
// The property a "BattleHit" record gives: its values in the property's field order (the share
// rate only comes from an override).
BTL_HIT_PROPERTY MakeBtlHitProperty(const BattleHitRecord& record);

}  // namespace vesk
