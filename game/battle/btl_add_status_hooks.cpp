// The added-status hook tables, expanded from the hook list and sorted by unsigned name hash at
// compile time, and the hooks built so far. Hooks act on the published added-status table, the
// battle character data and, in battle, the battle manager's slots; a stale owner record or
// battle handle makes a hook do nothing.
#include "game/battle/btl_add_status_hooks.h"

#include <array>
#include <cmath>

#include "engine/foundation/float_convert.h"
#include "engine/foundation/hash.h"
#include "engine/object/dispatch_sort.h"
#include "game/battle/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/btl_add_status_table.h"

namespace vesk {
namespace add_status_hooks_detail {

using varo::DispatchKeyOrder;
template <class Fn>
using Row = varo::DispatchRow<Fn>;

// The hook list is included once per table with two of the three macros empty, so each table picks
// up only its own lines. The name in a line is both the text hashed and the function bound, so
// renaming a function also changes the hash it is found by.
constexpr auto kStartHooks = varo::MakeSortedDispatchRows<DispatchKeyOrder::kUnsigned>(
    std::array<Row<AddStatusStartHook>, kAddStatusStartHookCount>{{
#define START_HOOK(name, state) {varo::ConstCrc32(#name), add_status_hook::name},
#define END_HOOK(name, state)
#define DEAL_HOOK(name, state)
#include "game/battle/btl_add_status_hooks.def"
#undef START_HOOK
#undef END_HOOK
#undef DEAL_HOOK
    }});
constexpr auto kEndHooks = varo::MakeSortedDispatchRows<DispatchKeyOrder::kUnsigned>(
    std::array<Row<AddStatusEndHook>, kAddStatusEndHookCount>{{
#define START_HOOK(name, state)
#define END_HOOK(name, state) {varo::ConstCrc32(#name), add_status_hook::name},
#define DEAL_HOOK(name, state)
#include "game/battle/btl_add_status_hooks.def"
#undef START_HOOK
#undef END_HOOK
#undef DEAL_HOOK
    }});
constexpr auto kDealHooks = varo::MakeSortedDispatchRows<DispatchKeyOrder::kUnsigned>(
    std::array<Row<AddStatusDealHook>, kAddStatusDealHookCount>{{
#define START_HOOK(name, state)
#define END_HOOK(name, state)
#define DEAL_HOOK(name, state) {varo::ConstCrc32(#name), add_status_hook::name},
#include "game/battle/btl_add_status_hooks.def"
#undef START_HOOK
#undef END_HOOK
#undef DEAL_HOOK
    }});

// Every list line filled its table's rows (an empty row would have key 0 and sort first).
static_assert(kStartHooks[0].key != 0 && kEndHooks[0].key != 0 && kDealHooks[0].key != 0);

template <class Fn, size_t N>
Fn FindAddStHookRow(const std::array<Row<Fn>, N>& rows, uint32_t nameHash) {
    // Hash 0 stands for no hook and is turned away before the search; an unknown hash also gives
    // null.
    if (nameHash == 0) return nullptr;
    const Row<Fn>* row = varo::FindDispatchRow<DispatchKeyOrder::kUnsigned>(rows.data(), N, nameHash);
    return row != nullptr ? row->handler : nullptr;
}

// Hooks call this first and give up on null, which covers both an unpublished table and an owner
// with no record.
BTL_ADD_STATUS_CHARA* AddStOwnerRecord(uint32_t owner) {
    BtlAddStatusTable* table = GetBtlAddStatusTable();
    return table != nullptr ? table->GetChara(owner) : nullptr;
}

// The battle character data of a battle-character handle (in use in the running battle).
BtlCharaData* AddStDataOfBattleChara(uint32_t battleHandle) {
    CBattleManager* battle = GetBattleManager();
    // The way goes from battle handle to slot to the slot's data handle. Outside a battle there is
    // no slot, so the answer is null.
    const BtlCharaWork* slot = battle != nullptr && battleHandle != 0 ? battle->GetChara(battleHandle) : nullptr;
    CBtlCharaDataTable* data = GetBtlCharaDataTable();
    return slot != nullptr && data != nullptr ? data->GetBtlCharaData(slot->dataHandle) : nullptr;
}

// Empties the MP of the status's giver, not of the character carrying it. A giver that is not in
// the running battle is passed over silently.
void AddStResetGiverMp(const BTL_ADD_STATUS_ENTRY& entry) {
    if (BtlCharaData* giver = AddStDataOfBattleChara(entry.giver)) giver->mp = 0.0f;
}

// Slip damage outside battle: a percent of the maximum HP, never taking the last point, and
// nothing for a non-positive amount.
void DealFieldSlipDamage(const BTL_ADD_STATUS_CHARA& record, const BTL_ADD_STATUS_ENTRY& entry) {
    CBtlCharaDataTable* table = GetBtlCharaDataTable();
    // Outside battle there is no slot to go through, so the record's own data handle is used.
    BtlCharaData* data = table != nullptr ? table->GetBtlCharaData(record.charaDataHandle) : nullptr;
    // Besides sparing the last point, this keeps `hp - 1` below from wrapping round at 0 HP.
    if (data == nullptr || data->hp <= 1) return;
    // A maximum of 250 with power 5 gives 12.5, floored to 12. With 50 and power 1 the result is
    // 0.5, floored to 0, and no damage is dealt.
    const float amount = std::floor(static_cast<float>(data->maxHp) * entry.power * 0.01f);
    // Written as a negation so that a NaN amount is refused too.
    if (!(amount > 0.0f)) return;
    const uint32_t most = data->hp - 1;
    // The limit is applied while the amount is still a float, so an oversized value is never
    // converted. With 8 HP left, an amount of 12 is cut to 7 and leaves 1.
    const uint32_t damage = amount >= static_cast<float>(most) ? most : varo::TruncToU32(amount);
    data->hp -= damage;
}

}  // namespace add_status_hooks_detail

AddStatusStartHook FindStatusStartHook(uint32_t nameHash) {
    return add_status_hooks_detail::FindAddStHookRow(add_status_hooks_detail::kStartHooks, nameHash);
}
AddStatusEndHook FindStatusEndHook(uint32_t nameHash) {
    return add_status_hooks_detail::FindAddStHookRow(add_status_hooks_detail::kEndHooks, nameHash);
}
AddStatusDealHook FindStatusDealHook(uint32_t nameHash) {
    return add_status_hooks_detail::FindAddStHookRow(add_status_hooks_detail::kDealHooks, nameHash);
}

namespace add_status_hook {
using add_status_hooks_detail::AddStOwnerRecord;

// ---- Start hooks

bool MpReset(uint32_t owner, BTL_ADD_STATUS_ENTRY& entry, const AddStatusHookArgs&) {
    // The owner's record serves only as a check that the owner still exists; the effect falls on
    // the giver.
    if (AddStOwnerRecord(owner) == nullptr) return false;
    add_status_hooks_detail::AddStResetGiverMp(entry);
    return true;
}

bool CheckDelStatus(uint32_t owner, BTL_ADD_STATUS_ENTRY&, const AddStatusHookArgs& args) {
    BTL_ADD_STATUS_CHARA* record = AddStOwnerRecord(owner);
    if (record == nullptr) return false;
    // Each non-zero argument is a status key to remove if active. Finding none is still a success,
    // so false only means that the owner has no record.
    for (const varo::ParamValue& arg : args) {
        const uint32_t id = static_cast<uint32_t>(arg.GetInt());
        if (id != 0 && BtlAddStatusTable::HasActiveEntryOfKey(*record, id))
            GetBtlAddStatusTable()->RemoveStatusByKey(*record, id, true);
    }
    return true;
}

bool ReplacementStatus(uint32_t owner, BTL_ADD_STATUS_ENTRY& entry, const AddStatusHookArgs& args) {
    BTL_ADD_STATUS_CHARA* record = AddStOwnerRecord(owner);
    const uint32_t replacement = static_cast<uint32_t>(args[0].GetInt());
    // The swap happens only if the replacement status is already active on the owner; otherwise
    // the entry's status stays in place.
    if (record == nullptr || replacement == 0 || !BtlAddStatusTable::HasActiveEntryOfKey(*record, replacement))
        return false;
    BtlAddStatusTable& table = *GetBtlAddStatusTable();
    // The entry's own status goes first, and `entry` is not read after this call, since it may be
    // the very entry being removed. The replacement is then requested with the owner as its giver,
    // and the result is that of AddStatus.
    table.RemoveStatusByKey(*record, entry.addStatusId, true);
    BTL_ADD_STATUS_REQ request;
    request.addStatusId = replacement;
    request.giver = record->battleHandle;
    return table.AddStatus(owner, request, false);
}

bool StartAddStatus(uint32_t owner, BTL_ADD_STATUS_ENTRY&, const AddStatusHookArgs& args) {
    BTL_ADD_STATUS_CHARA* record = AddStOwnerRecord(owner);
    if (record == nullptr) return false;
    for (const varo::ParamValue& arg : args) {
        // A fresh request for each argument keeps anything from carrying over to the next. Results
        // of the single additions are ignored: the hook succeeds once the owner has a record.
        BTL_ADD_STATUS_REQ request;
        request.addStatusId = static_cast<uint32_t>(arg.GetInt());
        request.giver = record->battleHandle;
        if (request.addStatusId != 0) GetBtlAddStatusTable()->AddStatus(owner, request, false);
    }
    return true;
}

bool StartBindAddStatus(uint32_t owner, BTL_ADD_STATUS_ENTRY&, const AddStatusHookArgs&) {
    constexpr int32_t kBoundStatus = 29;
    BTL_ADD_STATUS_CHARA* record = AddStOwnerRecord(owner);
    if (record == nullptr) return false;
    // Matched by status id, not by the added-status key that the other hooks use, so the removal
    // does not depend on which key brought the status in.
    if (BtlAddStatusTable::HasStatusId(*record, kBoundStatus))
        GetBtlAddStatusTable()->RemoveStatusId(*record, kBoundStatus, false);
    return true;
}

// ---- End hooks

bool DelSlipDamageCmdObj(uint32_t owner, BTL_ADD_STATUS_ENTRY& entry, bool, const AddStatusHookArgs&) {
    if (AddStOwnerRecord(owner) == nullptr) return false;
    entry.cmdObjId = 0;
    return true;
}

bool DelSlipDamageCmdObjandMpReset(uint32_t owner, BTL_ADD_STATUS_ENTRY& entry, bool timedOut,
                                   const AddStatusHookArgs& args) {
    // The plain hook runs first and its failure ends this one, so a stale owner record leaves the
    // giver's MP alone as well.
    if (!DelSlipDamageCmdObj(owner, entry, timedOut, args)) return false;
    add_status_hooks_detail::AddStResetGiverMp(entry);
    return true;
}

// Resets the giver's MP but leaves the entry's `cmdObjId` as it is. The unnamed flag means that a
// timeout and an early removal are handled alike.
bool DelMpReset(uint32_t owner, BTL_ADD_STATUS_ENTRY& entry, bool, const AddStatusHookArgs&) {
    if (AddStOwnerRecord(owner) == nullptr) return false;
    add_status_hooks_detail::AddStResetGiverMp(entry);
    return true;
}

// ---- Deal hooks (the in-battle hits go through the battle's hit list, not built yet)

bool DealSlipDamage(uint32_t owner, BTL_ADD_STATUS_ENTRY& entry, const AddStatusHookArgs&) {
    const BTL_ADD_STATUS_CHARA* record = AddStOwnerRecord(owner);
    // A non-zero battle handle marks an owner in battle: the hook answers false and no HP changes.
    if (record == nullptr || record->battleHandle != 0) return false;
    add_status_hooks_detail::DealFieldSlipDamage(*record, entry);
    // True means the hook handled the tick, even if the amount came to nothing or the owner was
    // down to the last point.
    return true;
}

// Poison deals the same damage as the plain slip hook; the separate function gives its name a
// table row of its own.
bool DealPoisonSlipDamage(uint32_t owner, BTL_ADD_STATUS_ENTRY& entry, const AddStatusHookArgs& args) {
    return DealSlipDamage(owner, entry, args);
}

}  // namespace add_status_hook

}  // namespace vesk
