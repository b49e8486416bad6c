// The added-status table: adding under each row's stack mode, the per-frame update, removals,
// queries and the table's world-service record (made with the game systems, its records cleared
// between field scenes, released at the end).
#include "game/battle/fighters/btl_add_status_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/object/object.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/fighters/btl_add_status_hooks.h"
#include "game/battle/fighters/btl_chara_parts.h"
#include "game/battle/commands/btl_cmd_list.h"
#include "game/battle/btl_hud_bridge.h"
#include "game/battle/fighters/btl_passives.h"
#include "game/battle/bullets/cmd_effect_seq.h"
#include "game/effect/chr_always_eff.h"
#include "game/data/chara/chara_tables.h"
#include "game/save/access/kingdom_research.h"
#include "game/save/game_data_container.h"
#include "game/data/record_lookups.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/trigger_scripts.h"
#include "game/model/model_controller.h"
#include "game/system/game_system_registry.h"

namespace vesk {
namespace btl_add_status_detail {

// Passed to QueueTriggerCommand with the character's parameter id and the added status's id once
// an add has made or renewed at least one entry on a character in battle.
constexpr uint8_t kAddStatusTrigger = 182;
constexpr uint32_t kAddStInfoMessage = 5;
// A start hook may add statuses whose own start hooks add more; a loop in data stops here.
constexpr uint32_t kAddStatusNestingLimit = 8;
// RemoveListedStatuses goes by this list. IsListedStatusId tests its own shorter set (9, 10, 5, 0
// and 56), so an id added here does not reach that query.
constexpr int32_t kAddStListedIds[] = {8, 9, 10, 5, 1, 0, 56, 6, 38, 2, 36, 61};
// These three index the hook calls of a parameter row: functions[0] starts, functions[1] ends and
// functions[2] deals. The order has to match the layout of the row data.
constexpr uint32_t kAddStStartCall = 0;
constexpr uint32_t kAddStEndCall = 1;
constexpr uint32_t kAddStDealCall = 2;
// A row whose value3 equals this gets a timer in StartTouched. A row with another value3 runs
// without one and lasts until something removes it.
constexpr uint8_t kAddStTimedDuration = 1;
constexpr int32_t kAddStResearchedStatus = 32;

// Both counters belong to the program and not to one table, so two tables draw their record
// generations and entry serials from the same run of numbers.
uint16_t g_addStEntrySerial = 0;
uint16_t g_addStGeneration = 0;
// Depth of AddStatus calls now running. AddStatus raises it after its early returns and lowers it
// right after its row loop; a new return between the two would use up a level for good.
uint32_t g_addStNesting = 0;
BtlAddStatusTable* g_addStPublished = nullptr;
// The table whose timers are being updated: the timer end callback acts on it.
BtlAddStatusTable* g_addStTimerOwner = nullptr;

// Zero is skipped on wrap-around, 65535 being followed by 1, because a zero handle marks a free
// record or entry.
uint16_t NextAddStCounter(uint16_t& counter) {
    ++counter;
    if (counter == 0) ++counter;
    return counter;
}

// Has to pass before a status id is used as a shift count or an array index: AddStatusBit and the
// power sums do no range check of their own.
bool IsAddStatusBit(int32_t statusId) {
    return statusId >= 0 && statusId < kAddStatusIdCount;
}

// Ids 0 to 63 fall in word 0 and higher ones in word 1: id 56 is bit 56 of word 0, and id 64 is
// bit 0 of word 1.
varo::Bits128 AddStatusBit(int32_t statusId) {
    varo::Bits128 bit;
    bit.word[statusId >> 6] = uint64_t{1} << (statusId & 63);
    return bit;
}

// An entry is in one of three states: free (handle 0), live (handle set, ending 0) or ending
// (handle and ending both set). An ending entry still occupies its place until Update or a direct
// release frees it, so loops choose between this test and the live one with care.
bool IsAddStEntryUsed(const BTL_ADD_STATUS_ENTRY& entry) {
    return entry.handle != 0;
}
bool IsAddStEntryLive(const BTL_ADD_STATUS_ENTRY& entry) {
    return entry.handle != 0 && entry.ending == 0;
}
// An entry without a group record counts as removable; otherwise the group's flag decides.
bool IsAddStEntryRemovable(const BTL_ADD_STATUS_ENTRY& entry) {
    return entry.group == nullptr || (entry.group->flags & kAddStatusGroupRemovable) != 0;
}
// AddEntry treats zero and negative numbers as belonging to no exclusive group.
int8_t AddStGroupNumber(const AddStatusParam& row) {
    return static_cast<int8_t>(row.last);
}

// A miasma status ending on a character in battle: the boss gauge is redrawn, without its part
// for statuses 42 and 59 (the panel itself shows only bosses and mid-rank enemies).
void EndAddStBossGauge(const BtlCharaWork* slot, int32_t statusId) {
    if (slot == nullptr || (statusId != 42 && statusId != 59 && statusId != 64)) return;
    RequestBossPanelRefresh(slot->inUse);
    if (statusId != 64) SetBossPanelPart(slot->inUse, nullptr);
}

// The battle slot of a record's battle handle, or null outside battle.
BtlCharaWork* AddStBattleSlot(const BTL_ADD_STATUS_CHARA& record) {
    CBattleManager* battle = GetBattleManager();
    return battle != nullptr && record.battleHandle != 0 ? battle->GetChara(record.battleHandle) : nullptr;
}
const BtlCharaData* AddStSlotData(const BtlCharaWork* slot) {
    const CBtlCharaDataTable* data = GetBtlCharaDataTable();
    return slot != nullptr && data != nullptr ? data->GetBtlCharaData(slot->dataHandle) : nullptr;
}
uint32_t AddStSlotParamId(const BtlCharaWork* slot) {
    const BtlCharaData* data = AddStSlotData(slot);
    return data != nullptr ? data->paramHash : 0;
}
// The character code of a record's character: the base record of its battle data's parameter.
uint32_t AddStCharaCode(const BTL_ADD_STATUS_CHARA& record) {
    const CBtlCharaDataTable* table = GetBtlCharaDataTable();
    const BtlCharaData* data = table != nullptr ? table->GetBtlCharaData(record.charaDataHandle) : nullptr;
    const CHARA_PARAM_INFO* param = data != nullptr && data->paramHash != 0 ? GetCharaParam(data->paramHash) : nullptr;
    return param != nullptr ? param->charaBaseId : 0;
}

// The model object of a battle character's field object, or null.
varo::CObject* AddStSlotModel(const BtlCharaWork* slot) {
    return slot != nullptr ? GetBtlCmdOwnerModel(*slot) : nullptr;
}

// Statuses 10 and 56 change the model's step scale while they last: their end puts it back.
void ResetAddStStepScale(const BtlCharaWork* slot, int32_t statusId) {
    // The scale goes back to 1.0 whatever it was before the status, and also when the other of the
    // two statuses is still held.
    if (statusId != 10 && statusId != 56) return;
    if (varo::CObject* model = AddStSlotModel(slot)) model->SetStepScale(1.0f);
}

// Without game data this gives 0, which AddEntry reads as being in no encounter, so encounter-only
// groups are then refused.
uint32_t AddStEnemyGroup() {
    const GameDataTableSet* data = GetGameDataContainer();
    return data != nullptr ? data->partyStatus.work.battle.encounterId : 0;
}

void RunAddStEndHook(uint32_t owner, BTL_ADD_STATUS_ENTRY& entry, bool timedOut) {
    // A missing parameter row or an unknown hook name is no error: the status simply ends without
    // a hook.
    if (entry.param == nullptr) return;
    const BTL_ADD_STATUS_HOOK& call = entry.param->functions[kAddStEndCall];
    if (AddStatusEndHook hook = FindStatusEndHook(call.nameHash)) hook(owner, entry, timedOut, call.params);
}

const AddStatusRecord* FindAddStDataRecord(uint32_t id) {
    const GameDataRoot* root = GetGameDataRoot();
    const GDSBattleAddStatus* table = root != nullptr ? root->GetTable<GDSBattleAddStatus>(GameDataSlot::BattleAddStatus) : nullptr;
    return table != nullptr ? table->FindBattleAddStatusRecord(id) : nullptr;
}
const AddStatusDisplayRecord* FindAddStDataDisplay(uint32_t id) {
    const GameDataRoot* root = GetGameDataRoot();
    const GDSBattleAddStatus* table = root != nullptr ? root->GetTable<GDSBattleAddStatus>(GameDataSlot::BattleAddStatus) : nullptr;
    return table != nullptr ? table->FindAddStatusDisplay(id) : nullptr;
}

// The derived data of one record gathered from its entries: the sums per status id (in entry
// order, as the sums have always been added), the set and the three flags. The gathered set says
// which sums are valid, so nothing is cleared first; storing clears only the sums of the record's
// old set (a sum is only ever non-zero for an id in the set) and never walks all 75.
struct AddStDerived {
    // Left uninitialised on purpose; Take zeroes a sum the first time its id appears. Reading an
    // id that is not in the set gives garbage.
    float sums[kAddStatusIdCount];  // valid for the ids in `set` only
    varo::Bits128 set;
    uint8_t flagA = 0, flagB = 0, flagC = 0;

    template <class Fn>
    static void ForEachId(const varo::Bits128& ids, Fn fn) {
        for (uint32_t w = 0; w < 2; ++w) {
            // The expression bits &= bits - 1 clears the lowest set bit, so the loop runs once per
            // held status and in rising order. A word of binary 101000 gives 3 and then 5; in word
            // 1 the same bits give 67 and 69.
            for (uint64_t bits = ids.word[w]; bits != 0; bits &= bits - 1) {
                const uint32_t id = w * 64 + static_cast<uint32_t>(__builtin_ctzll(bits));
                if (id < static_cast<uint32_t>(kAddStatusIdCount)) fn(id);
            }
        }
    }
    // Flags are taken from any entry passed in, but the set and the sums from live ones only, so
    // an ending entry can keep its flags in force without still adding power. Two live entries of
    // status 5 with powers 10 and 5 give one set bit and a sum of 15.
    void Take(const BTL_ADD_STATUS_ENTRY& entry, bool live) {
        const uint32_t flags = entry.group != nullptr ? entry.group->flags : 0u;
        flagA |= (flags & kAddStatusGroupFlagA) != 0 ? 1 : 0;
        flagB |= (flags & kAddStatusGroupFlagB) != 0 ? 1 : 0;
        flagC |= (flags & kAddStatusGroupFlagC) != 0 ? 1 : 0;
        if (!live || !IsAddStatusBit(entry.statusId)) return;
        uint64_t& word = set.word[entry.statusId >> 6];
        const uint64_t bit = uint64_t{1} << (entry.statusId & 63);
        if ((word & bit) == 0) {
            word |= bit;
            sums[entry.statusId] = 0.0f;
        }
        sums[entry.statusId] += entry.power;
    }
    // True when the set or a sum changed.
    bool StoreInto(BTL_ADD_STATUS_CHARA& record) const {
        record.flagA = flagA;
        record.flagB = flagB;
        record.flagC = flagC;
        bool changed = set.word[0] != record.statusSet.word[0] || set.word[1] != record.statusSet.word[1];
        // Sums are compared only when the two sets are equal, which makes every id looked at here
        // valid on both sides.
        if (!changed) ForEachId(set, [&](uint32_t id) { changed = changed || record.powerSums[id] != sums[id]; });
        if (!changed) return false;
        // The old ids are zeroed before the new sums go in and before statusSet is replaced. Done
        // later, this would wipe the sums of ids held both before and after, or miss the ids that
        // were dropped.
        ForEachId(record.statusSet, [&](uint32_t id) { record.powerSums[id] = 0.0f; });
        ForEachId(set, [&](uint32_t id) { record.powerSums[id] = sums[id]; });
        record.statusSet = set;
        return true;
    }
};

// ---- The world service

BtlAddStatusTable g_addStTable;

bool MakeAddStTable() {
    g_addStTable.Init();
    if (!g_addStTable.IsTimerListCreated()) return false;  // no memory for its timers: absent
    // Published only once the timer list exists, so code that finds a table can count on timed
    // statuses ending.
    g_addStPublished = &g_addStTable;
    return true;
}
void ResetAddStTable() {
    // Clears whichever table is published, which SetBtlAddStatusTable may have changed from the
    // one made here.
    if (g_addStPublished != nullptr) g_addStPublished->ClearAll();
}
void ReleaseAddStTable() {
    g_addStTable.Term();
    // A table put in place through SetBtlAddStatusTable stays published; only a pointer to the
    // table just released is dropped.
    if (g_addStPublished == &g_addStTable) g_addStPublished = nullptr;
}
const GAME_SYSTEM_HOOKS kAddStatusHooks{14, "battle status and hit data", &MakeAddStTable, &ResetAddStTable, &ReleaseAddStTable};
const CGameSystemRegistrar g_addStRegistrar(kAddStatusHooks);

}  // namespace btl_add_status_detail

using namespace btl_add_status_detail;

// ---- Table and records

void BtlAddStatusTable::Init() {
    // Can be called again: the records are emptied each time, but the timer list is created only
    // if it is not there yet. When creation fails the method returns quietly, and the caller
    // learns of it through IsTimerListCreated.
    ClearAll();
    if (!m_timers.IsCreated() && !m_timers.Create(kAddStatusTimerArea, kAddStatusTimerCapacity)) return;
    m_timers.SetUpdateEnabled(true);
}

void BtlAddStatusTable::Term() {
    // The records go first, because freeing an entry ends its timer in the list that is released
    // next.
    ClearAll();
    m_timers.Release();
}

void BtlAddStatusTable::ClearAll() {
    for (BTL_ADD_STATUS_CHARA& record : m_records) ClearChara(record);
}

// Takes the lowest free record and returns its handle, or 0 when all are in use. The handle holds
// a generation in the upper 16 bits and the index in the lower 16: generation 3 at index 2 is
// 0x00030002. The generation is never 0, so even index 0 gives a non-zero handle.
uint32_t BtlAddStatusTable::AllocChara(uint32_t charaDataHandle) {
    for (uint32_t index = 0; index < kAddStatusCharaCount; ++index) {
        BTL_ADD_STATUS_CHARA& record = m_records[index];
        if (record.handle != 0) continue;
        ClearChara(record);
        record.handle = static_cast<uint32_t>(NextAddStCounter(g_addStGeneration)) << 16 | index;
        record.charaDataHandle = charaDataHandle;
        return record.handle;
    }
    return 0;
}

// Empties the record at once: no end hook runs, the model's step scale is not put back and the
// status layer is not recalculated. Clearing the handle makes every copy of it held elsewhere
// stale.
void BtlAddStatusTable::ClearChara(BTL_ADD_STATUS_CHARA& record) {
    for (BTL_ADD_STATUS_ENTRY& entry : record.entries) FreeEntry(entry);
    record.handle = 0;
    record.charaDataHandle = 0;
    record.battleHandle = 0;
    ClearDerived(record);
}

void BtlAddStatusTable::ClearCharaByHandle(uint32_t handle) {
    if (BTL_ADD_STATUS_CHARA* record = GetChara(handle)) ClearChara(*record);
}

// The whole handle is compared, not just the index, so a handle from an earlier use of the same
// record finds nothing. If 0x00030002 is freed and its place is next given out as 0x00040002, the
// old value returns null.
BTL_ADD_STATUS_CHARA* BtlAddStatusTable::GetChara(uint32_t handle) {
    const uint32_t index = handle & 0xFFFFu;
    if (handle == 0 || index >= kAddStatusCharaCount || m_records[index].handle != handle) return nullptr;
    return &m_records[index];
}
const BTL_ADD_STATUS_CHARA* BtlAddStatusTable::GetChara(uint32_t handle) const {
    // The cast only reuses the lookup above, which changes nothing; the result is const again for
    // the caller.
    return const_cast<BtlAddStatusTable*>(this)->GetChara(handle);
}

void BtlAddStatusTable::SetBattleHandle(uint32_t handle, uint32_t battleHandle) {
    if (BTL_ADD_STATUS_CHARA* record = GetChara(handle)) record->battleHandle = battleHandle;
}
void BtlAddStatusTable::ClearBattleHandle(uint32_t handle) {
    SetBattleHandle(handle, 0);
}

// A lookup function set in m_source replaces the game data completely: when it finds nothing, the
// data tables are not tried after it. Id 0 is refused before either is asked.
const AddStatusRecord* BtlAddStatusTable::FindRecord(uint32_t addStatusId) const {
    if (addStatusId == 0) return nullptr;
    return m_source.findStatus != nullptr ? m_source.findStatus(addStatusId) : FindAddStDataRecord(addStatusId);
}

const AddStatusDisplayRecord* BtlAddStatusTable::FindDisplay(uint32_t statusId) const {
    return m_source.findDisplay != nullptr ? m_source.findDisplay(statusId) : FindAddStDataDisplay(statusId);
}

// ---- Entries and derived data

void BtlAddStatusTable::FreeEntry(BTL_ADD_STATUS_ENTRY& entry) {
    // The timer has to end before the entry is reset, since the reset loses its handle and the
    // timer would run on with nobody to stop it. No end hook runs here; callers that want one run
    // it first.
    if (entry.timer != kInvalidTimerHandle) m_timers.End(entry.timer, false);
    entry = BTL_ADD_STATUS_ENTRY{};
}

void BtlAddStatusTable::ClearDerived(BTL_ADD_STATUS_CHARA& record) {
    record.flagA = record.flagB = record.flagC = 0;
    record.statusSet = varo::Bits128{};
    for (float& sum : record.powerSums) sum = 0.0f;
}

// Adds one entry on top of the stored values, so a new status shows up in queries at once, before
// the next Update. Calling it twice for one entry counts its power twice until RebuildDerived
// runs. It leaves the status layer alone.
void BtlAddStatusTable::TakeIntoDerived(BTL_ADD_STATUS_CHARA& record, const BTL_ADD_STATUS_ENTRY& entry, bool live) {
    const uint32_t flags = entry.group != nullptr ? entry.group->flags : 0u;
    if (flags & kAddStatusGroupFlagA) record.flagA = 1;
    if (flags & kAddStatusGroupFlagB) record.flagB = 1;
    if (flags & kAddStatusGroupFlagC) record.flagC = 1;
    if (!live || !IsAddStatusBit(entry.statusId)) return;
    const varo::Bits128 bit = AddStatusBit(entry.statusId);
    record.statusSet.word[0] |= bit.word[0];
    record.statusSet.word[1] |= bit.word[1];
    record.powerSums[entry.statusId] += entry.power;
}

// Works everything out again from the entries, which also removes whatever was added on top in
// between. With flagsOfEnding set, entries waiting to be freed keep their group flags in force;
// Update passes false, so by then such flags are gone.
void BtlAddStatusTable::RebuildDerived(BTL_ADD_STATUS_CHARA& record, bool flagsOfEnding) {
    AddStDerived derived;
    for (const BTL_ADD_STATUS_ENTRY& entry : record.entries) {
        if (IsAddStEntryLive(entry)) {
            derived.Take(entry, true);
        } else if (flagsOfEnding && IsAddStEntryUsed(entry)) {
            derived.Take(entry, false);
        }
    }
    // The character's status layer follows a change of the set or the sums.
    if (derived.StoreInto(record)) RecalcBtlCharaStatusLayer(record.charaDataHandle);
}

// Ends the effects of an entry without freeing it. The caller either frees it afterwards, as
// RemoveAll does, or leaves it marked as ending for Update, as EndRemovableStatuses does. The
// status id must still be in the entry when this is called.
void BtlAddStatusTable::ReleaseEntry(uint32_t battleHandle, BTL_ADD_STATUS_ENTRY& entry) {
    // Outside battle the hook gets no owner and so does nothing.
    CBattleManager* battle = GetBattleManager();
    const BtlCharaWork* slot = battle != nullptr && battleHandle != 0 ? battle->GetChara(battleHandle) : nullptr;
    const BtlCharaData* data = AddStSlotData(slot);
    RunAddStEndHook(data != nullptr ? data->addStatusSlot : 0, entry, false);
    ResetAddStStepScale(slot, entry.statusId);
    entry.visualHandle = 0xFFFFFFFFu;
    if (entry.timer != kInvalidTimerHandle) m_timers.End(entry.timer, false);
    // With the handle cleared, a later FreeEntry does not end the same timer a second time.
    entry.timer = kInvalidTimerHandle;
}

// ---- Adding

bool BtlAddStatusTable::AddStatus(uint32_t handle, const BTL_ADD_STATUS_REQ& request, bool applyNow) {
    BTL_ADD_STATUS_CHARA* record = GetChara(handle);
    const AddStatusRecord* group = record != nullptr ? FindRecord(request.addStatusId) : nullptr;
    if (group == nullptr || group->params == nullptr || group->paramCount == 0) return false;
    // Start hooks come back here through their own adds. At depth 8 the add is refused, which ends
    // a circle of statuses that add each other.
    if (g_addStNesting >= kAddStatusNestingLimit) return false;
    ++g_addStNesting;
    bool any = false;
    for (uint32_t i = 0; i < group->paramCount; ++i) {
        const AddStatusParam& row = group->params[i];
        BTL_ADD_STATUS_ENTRY* entry = AddEntry(*record, request, *group, row);
        if (entry == nullptr) continue;
        entry->touched = 1;
        // Marks the entry of the first row that took effect, which need not be row 0: if row 0 is
        // refused, the entry of row 1 carries the mark.
        if (!any) entry->firstOfRequest = 1;
        any = true;
        // The start hook runs for renewed entries as well as new ones, and after AddEntry has
        // filled in the entry, so it can read or change power and duration before StartTouched
        // sets the timer.
        const BTL_ADD_STATUS_HOOK& call = row.functions[kAddStStartCall];
        if (AddStatusStartHook hook = FindStatusStartHook(call.nameHash)) hook(handle, *entry, call.params);
    }
    --g_addStNesting;
    if (!any) return false;
    if (BtlCharaWork* slot = AddStBattleSlot(*record)) {
        if (CScnGameWorld* world = GetScnGameWorld())
            QueueTriggerCommand(*world, kAddStatusTrigger, AddStSlotParamId(slot), request.addStatusId);
    }
    // Applied now, the derived data is rebuilt from the entries, so that an entry just made (whose
    // power AddEntry already counted) is counted once.
    if (applyNow) {
        RebuildDerived(*record, true);
        RecalcBtlCharaStatusLayer(record->charaDataHandle);  // the new entries were counted already
    }
    return true;
}

// Looks for a live entry of the same added status and status id first and lets its stack mode
// decide; failing that, it fills the first free entry. Null means this row has no effect: id out
// of range, no positive duration for a timed row, encounter required, add refused, exclusive group
// taken or no room.
BTL_ADD_STATUS_ENTRY* BtlAddStatusTable::AddEntry(BTL_ADD_STATUS_CHARA& record, const BTL_ADD_STATUS_REQ& request,
                                                  const AddStatusRecord& group, const AddStatusParam& row) {
    const int32_t statusId = static_cast<int32_t>(row.value1);
    if (!IsAddStatusBit(statusId)) return nullptr;
    // Written as !(x > 0) so that a NaN duration is refused along with zero and negative ones. A
    // positive override in the request is enough even if the row itself has none.
    if (row.value3 == kAddStTimedDuration && !(row.value4 > 0.0f) && !(request.durationOverride > 0.0f)) return nullptr;
    if ((group.flags & kAddStatusGroupEncounterOnly) != 0 && AddStEnemyGroup() == 0) return nullptr;

    const int8_t groupNumber = AddStGroupNumber(row);
    BTL_ADD_STATUS_ENTRY* free = nullptr;
    bool groupHeldByOther = false;
    for (BTL_ADD_STATUS_ENTRY& entry : record.entries) {
        if (!IsAddStEntryUsed(entry)) {
            // The search goes on after a free place is found, because a matching entry further
            // along must still be renewed and not doubled.
            if (free == nullptr && entry.ending == 0) free = &entry;
            continue;
        }
        // Two different statuses with the same positive group number exclude each other. With
        // status 9 held in group 2, a new status 10 of group 2 is refused. An ending entry still
        // blocks until it is freed, while renewing a matching entry is not affected.
        if (groupNumber > 0 && entry.param != nullptr && AddStGroupNumber(*entry.param) == groupNumber &&
            entry.statusId != statusId)
            groupHeldByOther = true;
        if (entry.ending != 0 || entry.addStatusId != request.addStatusId || entry.statusId != statusId) continue;
        // The mode is the one stored when the entry was made, not the one in the row being added.
        switch (entry.stackMode) {
            case kAddStatusStackRefuse:
                return nullptr;
            case kAddStatusStackRefresh:
                entry.giver = request.giver;
                // Without an override the entry keeps its duration, and the request's multiplier
                // is not applied either. The timer is still restarted, since AddStatus marks the
                // entry as touched.
                if (request.durationOverride > 0.0f) {
                    entry.duration = request.durationOverride;
                    if (request.durationMultiplier != 1.0f) entry.duration *= request.durationMultiplier;
                }
                return &entry;
            case kAddStatusStackAccumulate:
                // Power 5 with a row value of 5 becomes 10. The stored sum for the status does not
                // follow here; it catches up when the derived data is next rebuilt, by applyNow or
                // by Update.
                entry.power += request.powerOverride > 0.0f ? request.powerOverride : row.value5;
                entry.giver = request.giver;
                return &entry;
            case kAddStatusStackPerGiver:
                // The same giver renews its own entry, and requests without a giver are matched by
                // a non-zero extraId. Other givers go on to an entry of their own: givers 7 and 9
                // hold two entries, and their powers add up in the status sum.
                if ((request.giver != 0 && request.giver == entry.giver) ||
                    (request.giver == 0 && request.extraId != 0 && request.extraId == entry.extraId))
                    return &entry;
                break;
            default:
                break;
        }
    }
    if (free == nullptr || groupHeldByOther) return nullptr;

    BTL_ADD_STATUS_ENTRY& entry = *free;
    entry = BTL_ADD_STATUS_ENTRY{};
    // The serial in the low half is never 0, so the handle cannot look like a free entry. The high
    // half repeats the generation of the record.
    entry.handle = NextAddStCounter(g_addStEntrySerial) | (record.handle & 0xFFFF0000u);
    entry.addStatusId = request.addStatusId;
    entry.statusId = statusId;
    entry.stackMode = row.value2;
    entry.power = request.powerOverride > 0.0f ? request.powerOverride : row.value5;
    entry.duration = request.durationOverride > 0.0f ? request.durationOverride : row.value4;
    // The multiplier is applied to the chosen duration before the research bonus is added, so the
    // bonus is not scaled: 600 times 2 plus a bonus of 90 gives 1290, not 1380.
    if (request.durationMultiplier != 1.0f) entry.duration *= request.durationMultiplier;
    // The kingdom's two researched techniques lengthen status 32 by their values.
    if (statusId == kAddStResearchedStatus) {
        entry.duration += static_cast<float>(GetResearchedValue(varo::ConstCrc32("ktech3701_01")) +
                                             GetResearchedValue(varo::ConstCrc32("ktech3701_02")));
    }
    entry.isNew = 1;
    entry.giver = request.giver;
    entry.extraId = request.extraId;
    // Group and row are kept as pointers and read for as long as the entry lasts, so the data
    // records must outlive it.
    entry.group = &group;
    entry.param = &row;
    entry.visualId = row.value8;
    entry.startEffectId = row.value9;
    entry.noImmediateTick = row.flag10;
    entry.tickCountdown = row.value6;
    // Has to be asked before TakeIntoDerived on the next line, which sets the bit being tested;
    // the other way round no entry would ever be the first of its id.
    entry.firstOfId = HasStatusId(record, statusId) ? 0 : 1;
    TakeIntoDerived(record, entry, true);
    return &entry;
}

// ---- The frame

void BtlAddStatusTable::StartTouched(BTL_ADD_STATUS_CHARA& record, BTL_ADD_STATUS_ENTRY& entry) {
    const BtlCharaWork* slot = AddStBattleSlot(record);
    if (entry.param != nullptr && entry.param->value3 == kAddStTimedDuration && entry.duration > 0.0f) {
        float remembered = 0.0f;
        // A running timer means the status was applied again, so its remaining time is remembered
        // before it is taken down. The deal countdown is then left as it is, so that re-applying a
        // status does not bring its next tick forward.
        if (const TIMER_INFO* running = m_timers.Get(entry.timer)) {
            remembered = running->remaining;
            m_timers.Stop(entry.timer);
            m_timers.End(entry.timer, false);
        } else if (entry.noImmediateTick == 0 && entry.tickCountdown > 0.0f) {
            entry.tickCountdown = 0.0f;  // the first deal tick comes with the next update
        }
        char name[24];
        // The longest name is 7 characters, 10 digits and the terminator, 18 in all, which fits
        // the buffer. Using the entry's handle keeps the timer ids of different entries apart.
        std::snprintf(name, sizeof(name), "add_st_%u", entry.handle);
        TIMER_PARAM timer;
        timer.handle.id = varo::CalcNameHash(name);
        // Applying a status again never shortens it: a duration of 3 with 6 seconds left runs for
        // 6, and a duration of 10 with 4 left runs for 10.
        timer.duration = entry.duration > remembered ? entry.duration : remembered;
        timer.endCallback = &BtlAddStatusTable::OnStatusTimerEnd;
        // OnStatusTimerEnd finds the entry again from these numbers and not from a pointer,
        // because the place may have been freed and reused by then. The order of the arguments is
        // shared with it.
        timer.args[0] = record.handle;
        timer.args[1] = record.battleHandle;
        timer.args[2] = entry.handle;
        timer.args[3] = static_cast<uint32_t>(&entry - record.entries);
        entry.timer = m_timers.Set(timer, false);
        m_timers.Start(entry.timer);
    }
    // A new status shows its start effect on a live battle character.
    if (entry.isNew != 0 && entry.startEffectId != 0 && slot != nullptr && slot->dead == 0 && slot->dying == 0)
        StartCmdEffectOfChara(entry.startEffectId, *slot, 0);
    // The miasma statuses redraw a boss's gauge with its "miasma" part; status 64 (the ghost
    // wall) first raises the part whole again.
    if (entry.statusId == 42 || entry.statusId == 59 || entry.statusId == 64) {
        CBattleManager* battle = GetBattleManager();
        CBattleCharaPartData* miasma =
            battle != nullptr && slot != nullptr ? battle->FindCharaPartData(slot->inUse, varo::ConstCrc32("miasma")) : nullptr;
        if (miasma != nullptr && entry.statusId == 64) {
            miasma->hp = miasma->maxHp;
            miasma->broken = 0;
        }
        if (miasma != nullptr && miasma->maxHp > 0) {
            RequestBossPanelRefresh(slot->inUse);
            SetBossPanelPart(slot->inUse, miasma);
        }
        // The local slot pointer is const, so the slot is looked up once more to write to it.
        if (entry.statusId == 64 && slot != nullptr) AddStBattleSlot(record)->miasmaRefresh = 1;
    }
    // Character "ce22001" lets go of its hold statuses when it takes status 10 or 56.
    if ((entry.statusId == 10 || entry.statusId == 56) && AddStCharaCode(record) == varo::ConstCrc32("ce22001")) {
        for (int32_t held : {15, 19, 24, 25, 26, 27, 28}) RemoveStatusId(record, held, true);
    }
    // Only the first entry of an id on a party member gives a message; further stacks and renewals
    // stay quiet, as do statuses whose display record has no value4.
    if (entry.firstOfId != 0 && slot != nullptr && (slot->sideFlags & kBtlSideParty) != 0) {
        const AddStatusDisplayRecord* display =
            m_source.findDisplay != nullptr ? m_source.findDisplay(static_cast<uint32_t>(entry.statusId))
                                            : FindAddStDataDisplay(static_cast<uint32_t>(entry.statusId));
        if (display != nullptr && display->value4 != 0)
            PushWorldInfoMessage(kAddStInfoMessage, AddStSlotParamId(slot), static_cast<uint32_t>(entry.statusId));
    }
}

// Timers run first, so a status that times out is marked by OnStatusTimerEnd and then ended and
// freed by the entry loop in the same frame. For a live entry the deal tick comes before the start
// work, which means a status added since the last frame may tick before its start effect shows.
void BtlAddStatusTable::Update(float dt) {
    if (m_timers.IsCreated() && m_timers.IsUpdateEnabled()) {
        // The timer callback is static and finds its table through this variable. The old value is
        // put back so that an update of one table inside another's leaves the outer one working.
        BtlAddStatusTable* previous = g_addStTimerOwner;
        g_addStTimerOwner = this;
        m_timers.UpdateTimers(dt);
        g_addStTimerOwner = previous;
    }
    for (BTL_ADD_STATUS_CHARA& record : m_records) {
        if (record.handle == 0) continue;
        bool started = false;
        bool hooked = false;  // a hook or start work ran and may have changed other entries
        AddStDerived derived;
        for (BTL_ADD_STATUS_ENTRY& entry : record.entries) {
            if (!IsAddStEntryUsed(entry)) continue;
            if (entry.ending != 0) {
                // Entries marked by a removal get their end hook here. One that timed out has
                // already had it from OnStatusTimerEnd with timedOut true and gets it again with
                // false, so an end hook may run twice for the same entry.
                RunAddStEndHook(record.handle, entry, false);
                ResetAddStStepScale(AddStBattleSlot(record), entry.statusId);
                EndAddStBossGauge(AddStBattleSlot(record), entry.statusId);
                FreeEntry(entry);
                hooked = true;
                continue;
            }
            entry.tickCountdown -= dt;
            // An interval that is not positive ticks every frame. The countdown restarts from the
            // full interval and drops the overshoot: with interval 1.0 and frames of 0.4 it
            // reaches -0.2 on the third frame, ticks at 1.2 seconds and starts again at 1.0.
            if (!(entry.tickCountdown > 0.0f) && entry.param != nullptr) {
                const BTL_ADD_STATUS_HOOK& call = entry.param->functions[kAddStDealCall];
                if (AddStatusDealHook hook = FindStatusDealHook(call.nameHash)) {
                    hook(record.handle, entry, call.params);
                    hooked = true;
                }
                entry.tickCountdown = entry.param->value6;
            }
            if (entry.touched != 0 && IsAddStEntryUsed(entry)) {
                StartTouched(record, entry);
                entry.touched = entry.isNew = entry.firstOfId = 0;
                started = true;
                hooked = true;
            }
            // Tested after the hooks, so an entry that its own hook has just marked as ending is
            // not counted.
            if (IsAddStEntryLive(entry)) derived.Take(entry, true);
        }
        // Hooks and start work may remove entries of the record: then the derived data is taken
        // afresh from what is left.
        if (hooked) {
            RebuildDerived(record, false);
        } else if (derived.StoreInto(record)) {
            RecalcBtlCharaStatusLayer(record.charaDataHandle);
        }
        // AddEntry already counted a new entry in the stored values, so the comparison above may
        // see no change. The layer is therefore recalculated whenever start work ran.
        if (started) RecalcBtlCharaStatusLayer(record.charaDataHandle);
        // The character's always-on effects see the statuses it holds this frame.
        if (record.battleHandle != 0) {
            if (CChrAlwaysEffComponent* effects = FindChrAlwaysEffComponent(AddStSlotModel(AddStBattleSlot(record))))
                AddStDerived::ForEachId(record.statusSet, [effects](uint32_t id) { effects->RaiseCondition(id); });
        }
    }
}

int32_t BtlAddStatusTable::OnStatusTimerEnd(uint32_t* args, uintptr_t) {
    BtlAddStatusTable* table = g_addStTimerOwner;
    BTL_ADD_STATUS_CHARA* record = table != nullptr && args != nullptr ? table->GetChara(args[0]) : nullptr;
    if (record == nullptr || args[3] >= kAddStatusEntryCount) return kTimerEndRemove;
    BTL_ADD_STATUS_ENTRY& entry = record->entries[args[3]];
    // The place may hold a different entry by now; a handle that does not match means the timer
    // belongs to one that is gone, and nothing is ended.
    if (entry.handle != args[2]) return kTimerEndRemove;
    RunAddStEndHook(record->handle, entry, true);
    table->MarkEntryEnding(*record, entry);
    return kTimerEndRemove;
}

// ---- Removing

bool BtlAddStatusTable::RemoveStatusId(BTL_ADD_STATUS_CHARA& record, int32_t statusId, bool recompute) {
    constexpr int32_t kMealStatus = 32;
    bool found = false;
    for (BTL_ADD_STATUS_ENTRY& entry : record.entries) {
        if (!IsAddStEntryUsed(entry) || entry.statusId != statusId) continue;
        found = true;
        if (recompute && statusId == kMealStatus) {
            FreeEntry(entry);
        } else {
            entry.ending = 1;
        }
    }
    if (recompute) RebuildDerived(record, true);
    return found;
}

bool BtlAddStatusTable::RemoveStatusIdByHandle(uint32_t handle, int32_t statusId, bool recompute) {
    BTL_ADD_STATUS_CHARA* record = GetChara(handle);
    return record != nullptr && RemoveStatusId(*record, statusId, recompute);
}

// Matches the added status an entry came from and not its status id, so the same status id given
// by another added status stays.
bool BtlAddStatusTable::RemoveStatusByKey(BTL_ADD_STATUS_CHARA& record, uint32_t addStatusId, bool recompute) {
    constexpr int32_t kMealStatus = 32;
    bool found = false;
    for (BTL_ADD_STATUS_ENTRY& entry : record.entries) {
        if (!IsAddStEntryUsed(entry) || entry.addStatusId != addStatusId) continue;
        found = true;
        if (recompute && entry.statusId == kMealStatus) {
            FreeEntry(entry);
        } else {
            entry.ending = 1;
        }
    }
    if (recompute) RebuildDerived(record, true);
    return found;
}

bool BtlAddStatusTable::RemoveStatusByKeyByHandle(uint32_t handle, uint32_t addStatusId, bool recompute) {
    BTL_ADD_STATUS_CHARA* record = GetChara(handle);
    return record != nullptr && RemoveStatusByKey(*record, addStatusId, recompute);
}

bool BtlAddStatusTable::RemoveStatusGroup(uint32_t handle, uint32_t addStatusId, bool recompute) {
    BTL_ADD_STATUS_CHARA* record = GetChara(handle);
    const AddStatusRecord* group = record != nullptr ? FindRecord(addStatusId) : nullptr;
    if (group == nullptr || group->params == nullptr) return false;
    bool found = false;
    for (uint32_t i = 0; i < group->paramCount; ++i) {
        // Goes by the status ids of the group's rows, so entries of those ids end even when
        // another added status put them there. RemoveStatusByKey is the narrower choice.
        if (RemoveStatusId(*record, static_cast<int32_t>(group->params[i].value1), recompute)) found = true;
    }
    return found;
}

// With release the entries end now: their end hooks run, they are freed and the layer is
// recalculated. Without it they are only marked, and the stored set and sums stay as they are
// until the next Update.
bool BtlAddStatusTable::RemoveAll(uint32_t handle, bool release) {
    BTL_ADD_STATUS_CHARA* record = GetChara(handle);
    if (record == nullptr) return false;
    bool found = false;
    for (BTL_ADD_STATUS_ENTRY& entry : record->entries) {
        if (!IsAddStEntryUsed(entry)) continue;
        found = true;
        entry.ending = 1;
        if (release) {
            ReleaseEntry(record->battleHandle, entry);
            FreeEntry(entry);
        }
    }
    if (release) {
        ClearDerived(*record);
        RecalcBtlCharaStatusLayer(record->charaDataHandle);
    }
    return found;
}

bool BtlAddStatusTable::IsListedStatusId(int32_t statusId) {
    return statusId == 9 || statusId == 10 || statusId == 5 || statusId == 0 || statusId == 56;
}

void BtlAddStatusTable::RemoveListedStatuses(uint32_t handle) {
    BTL_ADD_STATUS_CHARA* record = GetChara(handle);
    if (record == nullptr) return;
    for (BTL_ADD_STATUS_ENTRY& entry : record->entries) {
        if (!IsAddStEntryUsed(entry) || !IsAddStEntryRemovable(entry)) continue;
        bool listed = false;
        for (int32_t id : kAddStListedIds) listed = listed || id == entry.statusId;
        if (!listed) continue;
        // The end hook and the step scale need the entry's data, so this comes before the entry is
        // freed. RemoveStatusId then marks other entries of the same id, which end in a later turn
        // of this loop or in the next Update.
        ReleaseEntry(record->battleHandle, entry);
        RemoveStatusId(*record, entry.statusId, true);
        FreeEntry(entry);
    }
    RebuildDerived(*record, true);
}

void BtlAddStatusTable::EndRemovableStatuses(uint32_t handle) {
    BTL_ADD_STATUS_CHARA* record = GetChara(handle);
    if (record == nullptr) return;
    for (BTL_ADD_STATUS_ENTRY& entry : record->entries) {
        if (!IsAddStEntryUsed(entry) || !IsAddStEntryRemovable(entry)) continue;
        // The entry is not freed here. It keeps its place and the stored sums until the next
        // Update, which runs the end hook once more and then frees it.
        entry.ending = 1;
        ReleaseEntry(record->battleHandle, entry);
    }
}

// The entry is looked for by its handle, so the caller may pass a copy. The end hook is not run
// here; that is left to Update or, for a timeout, done by the caller beforehand.
void BtlAddStatusTable::MarkEntryEnding(BTL_ADD_STATUS_CHARA& record, const BTL_ADD_STATUS_ENTRY& byHandle) {
    const uint32_t wanted = byHandle.handle;
    if (wanted == 0) return;
    for (BTL_ADD_STATUS_ENTRY& entry : record.entries) {
        if (entry.handle != wanted) continue;
        // A timer still running would time out an entry that has already ended.
        if (entry.timer != kInvalidTimerHandle) m_timers.End(entry.timer, false);
        entry.timer = kInvalidTimerHandle;
        entry.ending = 1;
    }
}

void BtlAddStatusTable::MarkEntryEndingByHandle(uint32_t handle, const BTL_ADD_STATUS_ENTRY& byHandle) {
    if (BTL_ADD_STATUS_CHARA* record = GetChara(handle)) MarkEntryEnding(*record, byHandle);
}

// Changes only the running timer: 6 seconds left minus 1.5 leaves 4.5. The entry's own duration
// stays, so applying the status again can bring back the full time. Entries without a timer are
// not touched.
void BtlAddStatusTable::ShortenStatusTimers(BTL_ADD_STATUS_CHARA& record, float seconds, const varo::Bits128& mask) {
    for (BTL_ADD_STATUS_ENTRY& entry : record.entries) {
        if (!IsAddStatusBit(entry.statusId) || !varo::Bits128Any(varo::Bits128And(AddStatusBit(entry.statusId), mask)))
            continue;
        if (const TIMER_INFO* timer = m_timers.Get(entry.timer)) m_timers.SetRemaining(entry.timer, timer->remaining - seconds);
    }
}

// The result says whether the bind is held, not whether it was shortened: a zero, negative or
// non-finite amount returns true and changes nothing.
bool BtlAddStatusTable::StruggleBind(uint32_t handle, float amount) {
    BTL_ADD_STATUS_CHARA* record = GetChara(handle);
    if (record == nullptr || !HasStatusId(*record, kBindStatusId)) return false;
    if (amount > 0.0f && std::isfinite(amount)) ShortenStatusTimers(*record, amount, AddStatusBit(kBindStatusId));
    return true;
}

// ---- Queries

bool BtlAddStatusTable::HasStatusId(const BTL_ADD_STATUS_CHARA& record, int32_t statusId) {
    return IsAddStatusBit(statusId) && varo::Bits128Any(varo::Bits128And(record.statusSet, AddStatusBit(statusId)));
}

bool BtlAddStatusTable::HasStatus(uint32_t handle, int32_t statusId) const {
    const BTL_ADD_STATUS_CHARA* record = GetChara(handle);
    return record != nullptr && HasStatusId(*record, statusId);
}

bool BtlAddStatusTable::HasActiveEntryOfKey(const BTL_ADD_STATUS_CHARA& record, uint32_t addStatusId) {
    for (const BTL_ADD_STATUS_ENTRY& entry : record.entries) {
        if (IsAddStEntryLive(entry) && entry.addStatusId == addStatusId) return true;
    }
    return false;
}

bool BtlAddStatusTable::HasStatusEntry(uint32_t handle, uint32_t addStatusId) const {
    const BTL_ADD_STATUS_CHARA* record = GetChara(handle);
    return record != nullptr && HasActiveEntryOfKey(*record, addStatusId);
}

bool BtlAddStatusTable::HasAnyStatusOf(uint32_t handle, uint32_t addStatusId) const {
    const BTL_ADD_STATUS_CHARA* record = GetChara(handle);
    const AddStatusRecord* group = record != nullptr ? FindRecord(addStatusId) : nullptr;
    if (group == nullptr || group->params == nullptr) return false;
    for (uint32_t i = 0; i < group->paramCount; ++i) {
        if (HasStatusId(*record, static_cast<int32_t>(group->params[i].value1))) return true;
    }
    return false;
}

bool BtlAddStatusTable::HasStatusMask(const BTL_ADD_STATUS_CHARA& record, const varo::Bits128& mask) {
    return varo::Bits128Any(varo::Bits128And(record.statusSet, mask));
}

bool BtlAddStatusTable::HasStatusMask(uint32_t handle, const varo::Bits128& mask) const {
    const BTL_ADD_STATUS_CHARA* record = GetChara(handle);
    return record != nullptr && HasStatusMask(*record, mask);
}

varo::Bits128 BtlAddStatusTable::GetStatusSet(uint32_t handle) const {
    const BTL_ADD_STATUS_CHARA* record = GetChara(handle);
    return record != nullptr ? record->statusSet : varo::Bits128{};
}

float BtlAddStatusTable::GetStatusPowerSum(uint32_t handle, int32_t statusId) const {
    const BTL_ADD_STATUS_CHARA* record = GetChara(handle);
    return record != nullptr && IsAddStatusBit(statusId) ? record->powerSums[statusId] : 0.0f;
}

float BtlAddStatusTable::GetStatusPower(uint32_t handle, int32_t statusId, uint32_t giver, uint16_t extraId) const {
    const BTL_ADD_STATUS_CHARA* record = GetChara(handle);
    if (record == nullptr || !IsAddStatusBit(statusId)) return 0.0f;
    // Giver 0 asks for the total of all givers, which is already stored.
    if (giver == 0) return record->powerSums[statusId];
    float sum = 0.0f;
    for (const BTL_ADD_STATUS_ENTRY& entry : record->entries) {
        if (!IsAddStEntryLive(entry) || entry.statusId != statusId) continue;
        // An entry without a giver can still match through its extraId. For giver 7 and extraId 3,
        // entries of giver 7 with power 10, of no giver with extraId 3 and power 5, and of giver 9
        // with power 20 give 15.
        const bool byExtra = entry.giver == 0 && extraId != 0 && entry.extraId == extraId;
        if (entry.giver == giver || byExtra) sum += entry.power;
    }
    return sum;
}

uint8_t BtlAddStatusTable::GetFlagByte(uint32_t handle) const {
    const BTL_ADD_STATUS_CHARA* record = GetChara(handle);
    return record != nullptr ? record->flagA : 0;
}
uint8_t BtlAddStatusTable::GetFlagB(uint32_t handle) const {
    const BTL_ADD_STATUS_CHARA* record = GetChara(handle);
    return record != nullptr ? record->flagB : 0;
}
uint8_t BtlAddStatusTable::GetFlagC(uint32_t handle) const {
    const BTL_ADD_STATUS_CHARA* record = GetChara(handle);
    return record != nullptr ? record->flagC : 0;
}

// ---- The published table

BtlAddStatusTable* GetBtlAddStatusTable() {
    return g_addStPublished;
}

// Returns the table that was published before so that the caller can put it back. The new table is
// neither initialised nor owned here, and null leaves the game without one.
BtlAddStatusTable* SetBtlAddStatusTable(BtlAddStatusTable* table) {
    BtlAddStatusTable* previous = g_addStPublished;
    g_addStPublished = table;
    return previous;
}

void UpdateStatusEffects(float dt) {
    if (g_addStPublished != nullptr) g_addStPublished->Update(dt);
}

namespace btl_add_status_detail {
// The published table's record of a battle character's data, or 0.
uint32_t AddStRecordOfBattleChara(uint32_t battleCharaHandle) {
    CBattleManager* battle = GetBattleManager();
    const BtlCharaWork* slot = battle != nullptr && battleCharaHandle != 0 ? battle->GetChara(battleCharaHandle) : nullptr;
    const BtlCharaData* data = AddStSlotData(slot);
    // The data may still hold the handle of a record that has since been cleared; GetChara weeds
    // that out. A result other than 0 also proves that a table is published, which the two callers
    // below rely on.
    if (g_addStPublished == nullptr || data == nullptr || g_addStPublished->GetChara(data->addStatusSlot) == nullptr)
        return 0;
    return data->addStatusSlot;
}
}  // namespace btl_add_status_detail

bool EndRemovableStatusEffects(uint32_t battleCharaHandle) {
    const uint32_t record = AddStRecordOfBattleChara(battleCharaHandle);
    if (record != 0) g_addStPublished->EndRemovableStatuses(record);
    // True means the character has a record, even if it held no status that could be ended.
    return record != 0;
}

bool RemoveListedStatusEffects(uint32_t battleCharaHandle) {
    const uint32_t record = AddStRecordOfBattleChara(battleCharaHandle);
    if (record != 0) g_addStPublished->RemoveListedStatuses(record);
    return record != 0;
}

}  // namespace vesk
