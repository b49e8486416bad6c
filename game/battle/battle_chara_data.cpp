// The battle character data table and its world-service record.
#include "game/battle/battle_chara_data.h"

#include <algorithm>
#include <iterator>

#include "engine/foundation/float_convert.h"
#include "game/battle/btl_add_status_table.h"
#include "game/data/access/chara_status_queries.h"
#include "game/data/game_data_root.h"
#include "game/save/game_system_registry.h"
#include "game/save/inventory_status.h"
#include "game/save/item_status.h"

namespace vesk {
namespace battle_chara_data_detail {

CBtlCharaDataTable g_table;
// The getter hands out this pointer, so it is null before the table is made and after it is
// released.
CBtlCharaDataTable* g_published = nullptr;

// The status entry a slot mirrors, with its work record; null when it does not resolve.
const CharaListEntry* EntryOf(const BtlCharaData& data) {
    const CharaListEntry* entry = GetCharaStatus(data.chara);
    return entry != nullptr && entry->work != nullptr ? entry : nullptr;
}

bool TableMade() {
    g_table.Clear();
    g_published = &g_table;
    return true;
}
// Clears whichever table is published, which SetBtlCharaDataTable may have changed, while the
// release below clears the built-in one.
void ClearTable() {
    if (g_published != nullptr) g_published->Clear();
}
void ReleaseTable() {
    g_table.Clear();
    g_published = nullptr;
}
// The added-status record a slot owns is freed with the slot.
void FreeAddStatusSlot(const BtlCharaData& data) {
    // A slot value of 0 means that no record was allocated.
    if (data.addStatusSlot == 0) return;
    if (BtlAddStatusTable* statuses = GetBtlAddStatusTable()) statuses->ClearCharaByHandle(data.addStatusSlot);
}

// The statuses a character keeps between battles go back onto its new record: each saved
// {add-status id, power, time} as power and duration overrides, not applied at once.
void RestoreSavedStatuses(const BtlCharaData& data, const VS_CHARA_STATUS_P& status) {
    BtlAddStatusTable* statuses = GetBtlAddStatusTable();
    if (statuses == nullptr || statuses->GetChara(data.addStatusSlot) == nullptr) return;
    for (const BTL_PARAM_ADD_STATUS& saved : status.addStatus) {
        // Empty places are skipped, not taken as the end, so a gap in the saved list loses nothing
        // behind it.
        if (saved.statusId == 0) continue;
        BTL_ADD_STATUS_REQ request;
        request.addStatusId = saved.statusId;
        request.powerOverride = saved.val;
        request.durationOverride = saved.time;
        statuses->AddStatus(data.addStatusSlot, request, false);
    }
}

// The character's saved-status list rebuilt from its live statuses that persist (in entry order,
// the time left on a timer or else the duration); the meal goes when no meal status is kept.
void SaveStatuses(const BtlCharaData& data, VS_CHARA_STATUS_P& status) {
    constexpr int32_t kMealStatus = 32;
    BtlAddStatusTable* statuses = GetBtlAddStatusTable();
    const BTL_ADD_STATUS_CHARA* record = statuses != nullptr ? statuses->GetChara(data.addStatusSlot) : nullptr;
    // Without a live record the saved list and the meal stay as they were, instead of being wiped.
    if (record == nullptr) return;
    uint32_t count = 0;
    bool meal = false;
    for (const BTL_ADD_STATUS_ENTRY& entry : record->entries) {
        // Entries already ending are left out, so a status that is running out does not come back
        // in the next battle.
        if (entry.handle == 0 || entry.ending != 0 || entry.group == nullptr) continue;
        // Once the saved array is full, further persistent statuses are dropped.
        if ((entry.group->flags & kAddStatusGroupPersist) == 0 || count >= std::size(status.addStatus)) continue;
        const TIMER_INFO* timer = statuses->GetTimers().Get(entry.timer);
        status.addStatus[count++] = BTL_PARAM_ADD_STATUS{entry.addStatusId, entry.power,
                                                         timer != nullptr ? timer->remaining : entry.duration};
        // Reached only for entries that were stored, so a meal status that found no room also
        // counts as not kept.
        meal = meal || entry.statusId == kMealStatus;
    }
    // The remaining places are reset so that statuses from an earlier save are not restored again.
    for (uint32_t i = count; i < std::size(status.addStatus); ++i) status.addStatus[i] = BTL_PARAM_ADD_STATUS{};
    if (!meal) status.nowCookId = 0;
}

const GAME_SYSTEM_HOOKS kBattleCharaData{13, "battle character data", &TableMade, &ClearTable, &ReleaseTable};
const CGameSystemRegistrar g_registrar(kBattleCharaData);

}  // namespace battle_chara_data_detail

void CBtlCharaDataTable::Clear() {
    for (BtlCharaData& slot : m_slots) {
        // The record must be freed first, because the assignment below wipes the only handle the
        // slot holds to it.
        if (slot.number != 0) battle_chara_data_detail::FreeAddStatusSlot(slot);
        slot = BtlCharaData{};
    }
}

// A slot is in use when its number equals its own index. Slot 0 is never handed out, which lets 0
// stand for "none" in ids.
BtlCharaData* CBtlCharaDataTable::GetBtlCharaData(uint32_t id) {
    if (id == 0 || id >= kSlotCount || m_slots[id].number != id) return nullptr;
    return &m_slots[id];
}
const BtlCharaData* CBtlCharaDataTable::GetBtlCharaData(uint32_t id) const {
    return const_cast<CBtlCharaDataTable*>(this)->GetBtlCharaData(id);
}

// An invalid id or character is refused before anything changes, so the old binding survives.
// Rebinding a used slot frees its status record without writing its values back.
bool CBtlCharaDataTable::BindBtlCharaData(uint32_t id, CharaHandle chara) {
    if (id == 0 || id >= kSlotCount || GetCharaStatus(chara) == nullptr) return false;
    if (m_slots[id].number == id) battle_chara_data_detail::FreeAddStatusSlot(m_slots[id]);
    m_slots[id] = BtlCharaData{};
    // The number and character must be set before the calls below, since EntryOf resolves the
    // character and SetupBtlCharaData finds the slot by its number.
    m_slots[id].number = static_cast<uint16_t>(id);
    m_slots[id].chara = chara;
    if (BtlAddStatusTable* statuses = GetBtlAddStatusTable()) m_slots[id].addStatusSlot = statuses->AllocChara(id);
    // Saved statuses can only go back once the slot has its new status record, so this follows the
    // allocation.
    if (const CharaListEntry* entry = battle_chara_data_detail::EntryOf(m_slots[id]))
        battle_chara_data_detail::RestoreSavedStatuses(m_slots[id], *entry->status);
    SetupBtlCharaData(id);
    return true;
}

// Takes the lowest free id. A result of 0 covers both a full table and a character that could not
// be bound.
uint32_t CBtlCharaDataTable::CreateBtlCharaData(CharaHandle chara) {
    for (uint32_t id = 1; id < kSlotCount; ++id) {
        if (m_slots[id].number == 0) return BindBtlCharaData(id, chara) ? id : 0;
    }
    return 0;
}

// Nothing is written back here; call WriteBackBtlCharaData first if the HP, MP and statuses are to
// be kept.
void CBtlCharaDataTable::ReleaseBtlCharaData(uint32_t id) {
    BtlCharaData* data = GetBtlCharaData(id);
    if (data == nullptr) return;
    battle_chara_data_detail::FreeAddStatusSlot(*data);
    *data = BtlCharaData{};
}

void CBtlCharaDataTable::RefreshBtlCharaData(uint32_t id) {
    // The order matters: setup reloads HP and MP from the status entry, so without writing back
    // first the battle values would be lost. With 80 HP and a maximum that rose from 100 to 120,
    // the slot ends at 80 of 120.
    WriteBackBtlCharaData(id);
    SetupBtlCharaData(id);
}

void CBtlCharaDataTable::WriteBackBtlCharaData(uint32_t id) {
    const BtlCharaData* data = GetBtlCharaData(id);
    const CharaListEntry* entry = data != nullptr ? battle_chara_data_detail::EntryOf(*data) : nullptr;
    if (entry == nullptr) return;
    entry->status->nowHp = data->hp;
    // The slot keeps MP as a fraction but the status entry holds whole points: 12.7 is stored as
    // 12, and a negative value as 0. A refresh therefore drops the fraction.
    entry->status->nowMp = data->mp > 0.0f ? varo::TruncToU32(data->mp) : 0u;
    battle_chara_data_detail::SaveStatuses(*data, *entry->status);
}

void CBtlCharaDataTable::SetupBtlCharaData(uint32_t id) {
    BtlCharaData* data = GetBtlCharaData(id);
    const CharaListEntry* entry = data != nullptr ? battle_chara_data_detail::EntryOf(*data) : nullptr;
    if (entry == nullptr) return;
    data->maxHp = static_cast<uint32_t>(GetCharaStatTotal(*entry->work, 0));
    data->maxMp = static_cast<uint32_t>(GetCharaStatTotal(*entry->work, 1));
    // Current values are capped by the new maximum: 150 stored HP against a maximum of 120 loads
    // as 120. The status entry itself is not changed.
    data->hp = entry->status->nowHp < data->maxHp ? entry->status->nowHp : data->maxHp;
    data->mp = static_cast<float>(entry->status->nowMp < data->maxMp ? entry->status->nowMp : data->maxMp);
    data->paramHash = entry->status->param_id_crc.value;
    // Only the low byte fits the slot, so levels above 255 would wrap.
    data->level = static_cast<uint8_t>(entry->status->nowLv & 0xFFu);
    for (uint32_t stat = 0; stat < kBtlStatCount; ++stat) data->stats[stat] = GetCharaStatTotal(*entry->work, stat);
    RecalcBtlCharaPassives(id);
}

void CBtlCharaDataTable::RecalcBtlCharaPassives(uint32_t id) {
    BtlCharaData* data = GetBtlCharaData(id);
    const CharaListEntry* entry = data != nullptr ? battle_chara_data_detail::EntryOf(*data) : nullptr;
    if (entry == nullptr) return;
    // Reset before the sums are built, because the effects are added on top and repeated calls
    // would otherwise pile up. It also leaves zero sums when there is no data container.
    data->passives = PassiveStatSums{};
    const GameDataTableSet* container = GetGameDataContainer();
    if (container == nullptr) return;
    for (const ItemHandle item : entry->status->equip_hadle) {
        const VS_INVINFO_EQUIPMENT_P* piece = container->inventoryStatus.GetEquipmentRecordOfHandle(item);
        // Equipment handles that find no record, such as those of empty places, add nothing.
        if (piece == nullptr) continue;
        uint32_t passives[3];
        const uint32_t count = GetItemActivePassives(piece->status, passives);
        for (uint32_t i = 0; i < count; ++i) ApplyPassiveSkillEffects(data->passives, passives[i]);
    }
}

// The experience goes to the character behind the slot. This method does not reload the slot's
// level and stats; SetupBtlCharaData does that.
bool CBtlCharaDataTable::AddBtlCharaExp(uint32_t id, uint32_t amount) {
    const BtlCharaData* data = GetBtlCharaData(id);
    return data != nullptr && AddCharaExp(data->chara, amount);
}

namespace {

// The callers add in 64 bits and narrow here, so a sum out of range stops at the 32-bit limit
// instead of changing sign.
int32_t ClampBtlStatSum(int64_t value) {
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

}  // namespace

int32_t CalcBtlCharaStatScaled(const BtlCharaData& data, uint32_t stat) {
    if (stat < 2 || stat > 6) return 0;
    // The product of a 32-bit sum and two percent rates can pass 2^63 only for absurd data:
    // the rates are clamped to +-2^20 first so it never does.
    const int64_t sum = int64_t{data.stats[stat]} + data.passiveAdd[stat];
    const int64_t rate = std::clamp<int64_t>(data.passiveRate[stat], -(1 << 20), 1 << 20);
    const int64_t status = std::clamp<int64_t>(data.statusLayer[stat], -(1 << 20), 1 << 20);
    // Both rates are percentages with 100 as neutral, and the single division comes last so that
    // rounding happens once. A sum of 15 with both rates at 110 gives 181500 / 10000 = 18, where
    // dividing after each rate would give 17.
    return ClampBtlStatSum(sum * rate * status / 10000);
}

// Here the passive rate is added as points, not multiplied as in CalcBtlCharaStatScaled: 5 + 10 +
// 20 gives 35.
int32_t CalcBtlCharaStat8(const BtlCharaData& data) {
    return ClampBtlStatSum(int64_t{data.stats[8]} + data.passiveAdd[8] + data.passiveRate[8]);
}

int32_t CalcBtlCharaStat9Plus(const BtlCharaData& data, int32_t extra) {
    return ClampBtlStatSum(int64_t{data.stats[9]} + data.passiveAdd[9] + data.passiveRate[9] + data.statusLayer[9] + extra);
}

int32_t CalcBtlCharaStat10WithBonus(const BtlCharaData& data, int32_t bonus) {
    return ClampBtlStatSum(int64_t{data.stats[10]} + data.passiveAdd[10] + data.passiveRate[10] + data.statusLayer[10] +
                           bonus);
}

int32_t CalcBtlCharaElementResist(const BtlCharaData& data, uint32_t element) {
    if (element >= 6) return 0;
    // Elements 0 to 5 map to stats 11 to 16, and the ailment categories follow directly at 17, so
    // the two ranges must stay in step with the stat layout.
    const uint32_t i = 11 + element;
    const int32_t sum = ClampBtlStatSum(int64_t{data.stats[i]} + data.passiveAdd[i] + data.passiveRate[i] + data.statusLayer[i]);
    // The cap is on the upper side only; a negative resistance passes through.
    return sum < 100 ? sum : 100;
}

int32_t GetAilmentResist(const BtlCharaData& data, uint32_t category) {
    if (category > 7) return 0;
    // Categories 0 to 7 map to stats 17 to 24.
    const uint32_t i = 17 + category;
    const int32_t sum = ClampBtlStatSum(int64_t{data.stats[i]} + data.passiveAdd[i] + data.passiveRate[i] + data.statusLayer[i]);
    return sum < 100 ? sum : 100;
}

CBtlCharaDataTable* GetBtlCharaDataTable() {
    return battle_chara_data_detail::g_published;
}

// Returns the table that was published so the caller can put it back. Neither table is cleared or
// freed, and null is accepted and unpublishes the table.
CBtlCharaDataTable* SetBtlCharaDataTable(CBtlCharaDataTable* table) {
    CBtlCharaDataTable* previous = battle_chara_data_detail::g_published;
    battle_chara_data_detail::g_published = table;
    return previous;
}

}  // namespace vesk
