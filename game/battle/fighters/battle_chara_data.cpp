// The battle character data table and its world-service record.
#include "game/battle/fighters/battle_chara_data.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/effect/effect_manager.h"
#include "engine/foundation/float_convert.h"
#include "engine/foundation/hash.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/battle/fighters/btl_passives.h"
#include "game/battle/bullets/cmd_eff_resources.h"
#include "game/save/access/chara_skills.h"
#include "game/save/access/chara_status_queries.h"
#include "game/data/loaded_table.h"
#include "game/save/access/party_bonuses.h"
#include "game/data/battle/battle_cmd.h"
#include "game/data/battle/battle_config.h"
#include "game/data/chara/chara_skill_learn.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/game_system_global_param.h"
#include "game/save/game_data_container.h"
#include "game/data/record_lookups.h"
#include "game/save/items/inventory_status.h"
#include "game/save/items/item_status.h"
#include "game/system/game_system_registry.h"

namespace vesk {

// A result of 0 stands for no command: the id is 0, the table is not loaded or the technique is
// unknown. The slot setups take it as an empty slot.
uint32_t TechnicCommandOf(uint32_t skillId) {
    const GDSBattleTechnic* technics = LoadedGameTable<GDSBattleTechnic>(GameDataSlot::BattleTechnic);
    const TechnicRecord* technic = technics != nullptr && skillId != 0 ? technics->FindBattleTechnicRecord(skillId) : nullptr;
    return technic != nullptr ? technic->secondKey : 0u;
}

namespace battle_chara_data_detail {

CBtlCharaDataTable g_table;
// Readers reach the table through this pointer, not through g_table, so it is null until the table
// is made and again once it is released.
CBtlCharaDataTable* g_published = nullptr;

// The status entry a slot mirrors, with its work record; null when it does not resolve.
const CharaListEntry* EntryOf(const BtlCharaData& data) {
    const CharaListEntry* entry = GetCharaStatus(data.statusHandle);
    return entry != nullptr && entry->work != nullptr ? entry : nullptr;
}

bool TableMade() {
    g_table.Clear();
    g_published = &g_table;
    return true;
}
// Goes through the published pointer, so a table put in place with SetBtlCharaDataTable is the one
// emptied.
void ClearTable() {
    if (g_published != nullptr) g_published->Clear();
}
void ReleaseTable() {
    // The records are cleared before the pointer is dropped, so what they hold is given back while
    // the table can still be found.
    g_table.Clear();
    g_published = nullptr;
}
// The added-status record a slot owns is freed with the slot.
void FreeAddStatusSlot(const BtlCharaData& data) {
    if (data.addStatusSlot == 0) return;
    BtlAddStatusTable* statuses = GetBtlAddStatusTable();
    BTL_ADD_STATUS_CHARA* record = statuses != nullptr ? statuses->GetChara(data.addStatusSlot) : nullptr;
    // Only a record still bound to this slot: another slot's may have taken its place.
    if (record != nullptr && record->charaDataHandle == data.handle.value) statuses->ClearChara(*record);
}

// The statuses a character keeps between battles go back onto its new record: each saved
// {add-status id, power, time} as power and duration overrides, not applied at once.
void RestoreSavedStatuses(const BtlCharaData& data, const VS_CHARA_STATUS_P& status) {
    BtlAddStatusTable* statuses = GetBtlAddStatusTable();
    // The slot must already own an added-status record, which is why OpenSlot runs before the
    // restore.
    if (statuses == nullptr || statuses->GetChara(data.addStatusSlot) == nullptr) return;
    for (const BTL_PARAM_ADD_STATUS& saved : status.addStatus) {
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
    // Without a live record the saved list stays as it was; it is not emptied.
    if (record == nullptr) return;
    uint32_t count = 0;
    bool meal = false;
    for (const BTL_ADD_STATUS_ENTRY& entry : record->entries) {
        if (entry.handle == 0 || entry.ending != 0 || entry.group == nullptr) continue;
        // Once the saved list is full, further persisting statuses are dropped. Those dropped do
        // not count for the meal either, since the meal test below is reached only by saved ones.
        if ((entry.group->flags & kAddStatusGroupPersist) == 0 || count >= std::size(status.addStatus)) continue;
        const TIMER_INFO* timer = statuses->GetTimers().Get(entry.timer);
        status.addStatus[count++] = BTL_PARAM_ADD_STATUS{entry.addStatusId, entry.power,
                                                         timer != nullptr ? timer->remaining : entry.duration};
        meal = meal || entry.statusId == kMealStatus;
    }
    // The rest of the list is blanked, so a status that has ended since the last save is not
    // restored again.
    for (uint32_t i = count; i < std::size(status.addStatus); ++i) status.addStatus[i] = BTL_PARAM_ADD_STATUS{};
    if (!meal) status.nowCookId = 0;
}

// One record shared by the slots created with the bonus flag. They only point at it, so a change
// here reaches all of them at once.
BTL_BONUS_RECORD g_partyBonusRecord;

// The battle parameter row of a parameter id: its battle list record, null without one.
const BattleParamRecord* BattleRowOf(uint32_t paramId) {
    const CHARA_PARAM_INFO* param = paramId != 0 ? GetCharaParam(paramId) : nullptr;
    return param != nullptr ? param->battleParams : nullptr;
}

// The attribute flags of a parameter row: the monster type bits of its enemy record (0 without).
int32_t AttrFlagsOf(uint32_t paramId) {
    const CHARA_PARAM_INFO* param = paramId != 0 ? GetCharaParam(paramId) : nullptr;
    return param != nullptr && param->enemyParams != nullptr ? static_cast<int32_t>(param->enemyParams->monsterTypeFlags) : 0;
}

// What a defeated enemy of the parameter row gives at `level`: experience from its experience
// factor (value 10) and the money of its drop from its drop value (value 11); both 0 without the
// enemy record or with a factor of 0.
void SetEnemyRewards(BtlCharaData& data) {
    // Both rewards are cleared first, so a slot set up again cannot keep the values of an earlier
    // row.
    data.expReward = 0;
    data.dropReward = 0;
    const CHARA_PARAM_INFO* param = data.paramHash != 0 ? GetCharaParam(data.paramHash) : nullptr;
    const EnemyParamRecord* enemy = param != nullptr ? param->enemyParams : nullptr;
    if (enemy == nullptr) return;
    const CGameSystemGlobalParam& tuning = GetGameSystemGlobalParam();
    const auto level = static_cast<float>(data.level);
    if (enemy->value10 != 0) {
        // Level 10 with a factor of 50, a power of 2, a second parameter of 10 and a third of 5
        // gives (100 + 100) * 50 * 0.002 + 5 = 25. A negative result is raised to 0 before it
        // becomes unsigned.
        const float exp = (std::pow(level, tuning.expAdd_param1) + level * tuning.expAdd_param2) *
                              static_cast<float>(enemy->value10) * 0.002f +
                          tuning.expAdd_param3;
        data.expReward = static_cast<uint32_t>(std::max(varo::TruncToI32(exp), 0));
    }
    if (enemy->value11 > 0) {
        // A drop value of 5 at level 20 gives 5 * 30 * 0.1 = 15.
        const float drop = static_cast<float>(enemy->value11) * (level + 10.0f) * 0.1f;
        data.dropReward = static_cast<uint32_t>(std::max(varo::TruncToI32(drop), 0));
    }
}

// A command and the float of its base record that times its slot (cooldown or recharge).
const BtlCmdRecord* SlotCommandOf(uint32_t cmdId, float& time) {
    // Cleared first, so a command without a base record leaves its slot with a time of 0 instead
    // of an old one.
    time = 0.0f;
    const GDSBattleCmd* commands = LoadedGameTable<GDSBattleCmd>(GameDataSlot::BattleCmd);
    const BtlCmdRecord* command = commands != nullptr && cmdId != 0 ? commands->FindBattleCmdRecord(cmdId) : nullptr;
    const BtlCmdBaseRecord* base = command != nullptr ? commands->GetBase(*command) : nullptr;
    if (base != nullptr) time = base->value12;
    return command;
}


// Rebuilds the four skill slots from the status. The running states are copied out first because
// the loop clears each slot before it knows what goes in.
void SetupSkillSlots(BtlCharaData& data, const VS_CHARA_STATUS_P& status) {
    BTL_SKILL_STATE saved[kBtlSkillSlotCount];
    std::copy(std::begin(data.skillState), std::end(data.skillState), saved);
    for (uint32_t s = 0; s < kBtlSkillSlotCount; ++s) {
        data.skill[s] = BTL_SKILL_SLOT{};
        data.skillState[s] = BTL_SKILL_STATE{};
        const uint32_t skillId = status.skill_id_list[s].value;
        const uint32_t cmdId = TechnicCommandOf(skillId);
        if (cmdId == 0) continue;
        BTL_SKILL_SLOT& slot = data.skill[s];
        slot.cmdId = cmdId;
        slot.skillId = skillId;
        slot.level = GetCharaDodivLevel(data.statusHandle, skillId);
        slot.cmd = SlotCommandOf(cmdId, slot.cooldown);
        data.skillState[s].cmdId = cmdId;
        data.skillState[s].skillId = skillId;
        // The old state is matched by command and not by slot, so a technique moved from slot 0 to
        // slot 2 takes its remaining cooldown with it.
        for (const BTL_SKILL_STATE& old : saved) {
            if (old.cmdId == cmdId) data.skillState[s] = old;  // a running cooldown survives
        }
    }
}

// A dodiv command's charges: 1, and the bonus count of each building technique the character has
// learnt for that command (the technique's linked id names the command).
uint8_t DodivMaxCharges(CharaHandle chara, uint32_t cmdId) {
    using varo::operator""_h;
    static constexpr uint32_t kChargeTechniques[] = {"bld_011"_h, "bld_013"_h, "bld_021"_h,
                                                     "bld_023"_h, "bld_031"_h, "bld_033"_h};
    int32_t charges = 1;
    for (const uint32_t technique : kChargeTechniques) {
        // A technique the character does not have, or one linked to another command, adds nothing.
        // Two matching ones with a bonus of 1 each give 3 charges.
        const DodivLearnCfgRecord* cfg = GetContentSkillOfChara(chara, technique, false);
        if (cfg == nullptr || static_cast<uint32_t>(cfg->values4[1]) != cmdId) continue;
        charges += varo::TruncToI32(cfg->floats[0]);
    }
    // The sum is clamped because it is stored in one byte; 300 would otherwise wrap to 44.
    return static_cast<uint8_t>(std::clamp<int32_t>(charges, 0, 255));
}

// Rebuilds the dodiv slots like the skill slots, but the charges must also follow a changed
// maximum. A new command starts with full charges, and so does any command when `fresh` is set.
void SetupDodivSlots(BtlCharaData& data, const VS_CHARA_STATUS_P& status, bool fresh) {
    uint8_t savedMax[kBtlSkillSlotCount];
    BTL_SKILL_STATE saved[kBtlSkillSlotCount];
    for (uint32_t s = 0; s < kBtlSkillSlotCount; ++s) {
        savedMax[s] = data.dodiv[s].maxCharges;
        saved[s] = data.dodivState[s];
    }
    for (uint32_t s = 0; s < kBtlSkillSlotCount; ++s) {
        data.dodiv[s] = BTL_DODIV_SLOT{};
        data.dodivState[s] = BTL_SKILL_STATE{};
        const uint32_t skillId = status.dodiv_02_id_list[s].value;
        const uint32_t cmdId = TechnicCommandOf(skillId);
        if (cmdId == 0) continue;
        BTL_DODIV_SLOT& slot = data.dodiv[s];
        slot.cmdId = cmdId;
        slot.skillId = skillId;
        slot.valid = 1;
        slot.cmd = SlotCommandOf(cmdId, slot.interval);
        slot.maxCharges = DodivMaxCharges(data.statusHandle, cmdId);
        BTL_SKILL_STATE& state = data.dodivState[s];
        state = BTL_SKILL_STATE{0.0f, cmdId, skillId, slot.maxCharges};
        if (fresh) continue;
        for (uint32_t o = 0; o < kBtlSkillSlotCount; ++o) {
            // Free saved slots hold command 0 and cannot match, because an empty command was
            // skipped above. The first match is taken and ends the search.
            if (saved[o].cmdId != cmdId) continue;
            state = saved[o];
            if (savedMax[o] != slot.maxCharges) {
                // The charges move by as much as the maximum does. With 2 of 3 charges and a new
                // maximum of 4 the character has 3; with 1 of 3 and a new maximum of 1 the sum is
                // -1 and becomes 0.
                const int32_t charges = int32_t{saved[o].charges} + slot.maxCharges - savedMax[o];
                state.charges = static_cast<uint8_t>(std::clamp<int32_t>(charges, 0, slot.maxCharges));
                // Full charges need no timer. Short of full, a running timer goes on, and a
                // stopped one starts with the whole interval.
                if (state.charges >= slot.maxCharges) {
                    state.timer = 0.0f;
                } else if (state.timer <= 0.0f) {
                    state.timer = slot.interval;
                }
            }
            break;
        }
    }
}

// The AI tuning block reset; the passive flag tuning-off clears byte 7.
void SetupAiTuning(BtlCharaData& data) {
    data.aiTuning = BTL_AI_TUNING{};
    // Reads the passive totals, so it has to run after SetupPassives.
    if (data.totals.aiTuningOff != 0) data.aiTuning.bytes[7] = 0;
}

// The weapon records of the two first equipment slots from their pieces' stat calculation.
void SetupWeaponRecords(BtlCharaData& data, const VS_CHARA_STATUS_P& status) {
    const GameDataTableSet* container = GetGameDataContainer();
    for (uint32_t k = 0; k < 2; ++k) {
        // The record is blanked before the checks, so taking a weapon off, or a piece whose
        // calculation fails, leaves no old attack or ailment behind.
        data.weapon[k] = BTL_WEAPON_INFO{};
        const VS_INVINFO_EQUIPMENT_P* piece =
            container != nullptr && status.equip_hadle[k] ? container->inventoryStatus.GetEquipmentRecordOfHandle(status.equip_hadle[k])
                                                          : nullptr;
        if (piece == nullptr) continue;
        int32_t block[kBtlStatCount] = {};
        ITEM_ATTACK_ATTRIBUTE attribute;
        if (!CalcItemStatBlock(piece->status, block, &attribute)) continue;
        data.weapon[k].attack = block[2];
        data.weapon[k].second = block[3];
        data.weapon[k].element = attribute.element;
        data.weapon[k].secondCode = attribute.stateSlot;
        data.weapon[k].ailmentChance = attribute.stateValue;
    }
}

// The passive list and its sums, then the status layer.
void SetupPassives(CBtlCharaDataTable& table, uint32_t id) {
    // The order matters: the sums need the finished list, and the status layer comes last. All
    // three are redone from the start, so this can run again on a slot that is already set up.
    BtlCharaData* found = table.GetBtlCharaData(id);
    if (found == nullptr) return;
    BtlCharaData& data = *found;
    BuildPassiveList(data);
    ResumBtlPassives(data);
    RecalcBtlCharaStatusLayer(table, id);
}

// Gives the three table functions to the game system registry, which the static registrar below
// enters during static initialization.
const GAME_SYSTEM_HOOKS kBattleCharaData{13, "battle character data", &TableMade, &ClearTable, &ReleaseTable};
const CGameSystemRegistrar g_registrar(kBattleCharaData);

}  // namespace battle_chara_data_detail

void ResetBtlCharaDataRecord(BtlCharaData& data) { data = BtlCharaData{}; }

// A maximum of 0 counts as full, which also avoids the division by zero.
float GetBtlCharaDataRatio(const BtlCharaData& data) {
    return data.maxHp != 0 ? static_cast<float>(data.curHp) / static_cast<float>(data.maxHp) : 1.0f;
}

void CBtlCharaDataTable::Clear() {
    for (BtlCharaData& slot : m_slots) {
        // What a slot holds is given back before its record is reset, because the reset wipes the
        // list and the added-status handle needed to do so.
        ReleaseEffectResourceList(slot.resList);
        if (slot.handle) battle_chara_data_detail::FreeAddStatusSlot(slot);
        ResetBtlCharaDataRecord(slot);
    }
}

// The whole handle is compared, not just its index. A handle kept from an earlier record has
// another generation, so it finds nothing once the slot is reused. Callers throughout the table
// rely on this null for empty, out-of-range and outdated handles.
BtlCharaData* CBtlCharaDataTable::GetBtlCharaData(uint32_t handle) {
    const SlotHandle named{handle};
    if (!named || named.Slot() >= kSlotCount || m_slots[named.Slot()].handle != named) return nullptr;
    return &m_slots[named.Slot()];
}
const BtlCharaData* CBtlCharaDataTable::GetBtlCharaData(uint32_t handle) const {
    // The lookup itself writes nothing, so both versions can share it.
    return const_cast<CBtlCharaDataTable*>(this)->GetBtlCharaData(handle);
}

namespace battle_chara_data_detail {

// A slot emptied for a new record under `handle`: what the slot held released, the defaults
// written, the handle stored and an added-status record of its own taken.
void OpenSlot(BtlCharaData& slot, SlotHandle handle) {
    // An old added-status record is freed before a new one is taken, since the reset in between
    // forgets its handle. The new handle is stored first because the new record is bound to it.
    if (slot.handle) FreeAddStatusSlot(slot);
    ReleaseEffectResourceList(slot.resList);
    ResetBtlCharaDataRecord(slot);
    slot.handle = handle;
    if (BtlAddStatusTable* statuses = GetBtlAddStatusTable()) slot.addStatusSlot = statuses->AllocChara(handle.value);
}

}  // namespace battle_chara_data_detail

bool CBtlCharaDataTable::BindBtlCharaData(uint32_t handle, CharaHandle chara) {
    const SlotHandle named{handle};
    // The status is checked before the slot is touched, so a failed bind leaves the slot's present
    // record as it was.
    if (!named || named.Slot() >= kSlotCount || GetCharaStatus(chara) == nullptr) return false;
    BtlCharaData& slot = m_slots[named.Slot()];
    // Order: the slot is opened, then the status handle is stored because EntryOf resolves through
    // it, and the saved statuses are put back before the setup recalculates the status layer.
    battle_chara_data_detail::OpenSlot(slot, named);
    slot.statusHandle = chara;
    if (const CharaListEntry* entry = battle_chara_data_detail::EntryOf(slot))
        battle_chara_data_detail::RestoreSavedStatuses(slot, *entry->status);
    SetupBtlCharaData(handle);
    return true;
}

// An empty status handle is refused here. In AllocBtlCharaData it would mean a record made from a
// parameter row instead.
uint32_t CBtlCharaDataTable::CreateBtlCharaData(CharaHandle chara) {
    BTL_CHARA_CREATE_INFO info;
    info.status = chara;
    return chara ? AllocBtlCharaData(info) : 0u;
}

// Takes the first free slot and fills it either from a saved character status or, without one,
// from a parameter id and a level. Returns 0 when the table is full or the bind fails.
uint32_t CBtlCharaDataTable::AllocBtlCharaData(const BTL_CHARA_CREATE_INFO& info) {
    uint32_t index = 0;
    while (index < kSlotCount && m_slots[index].handle) ++index;
    if (index >= kSlotCount) return 0;
    // The generation is shared by all slots and moves on with each allocation, so a slot used
    // twice in a row gets a different handle the second time.
    m_generation = NextSlotGeneration(m_generation);
    const SlotHandle handle = SlotHandle::Make(static_cast<uint16_t>(index), m_generation);
    BtlCharaData& slot = m_slots[index];
    if (info.status) {
        // The new handle is passed before the slot carries it: the bind works by slot index and
        // stores the handle itself.
        if (!BindBtlCharaData(handle.value, info.status)) {
            // Nothing of the failed record stays: its added-status record goes, the slot is free.
            if (slot.handle == handle) battle_chara_data_detail::FreeAddStatusSlot(slot);
            ResetBtlCharaDataRecord(slot);
            return 0;
        }
    } else {
        battle_chara_data_detail::OpenSlot(slot, handle);
        slot.paramHash = info.paramId;
        slot.level = info.level;
        SetupBtlCharaDataFromParam(handle.value);
    }
    // Set after both ways of filling the slot, because opening it resets the record and would lose
    // the pointer.
    if (info.useBonus != 0) slot.bonusRecord = &battle_chara_data_detail::g_partyBonusRecord;
    // What its skill and dodiv commands play is loaded once, while the record lives.
    ReloadEffectResourceList(slot);
    return handle.value;
}

// The way for a character without a saved status: stats come from the row alone, HP and MP start
// full, and skill and dodiv slots are not filled.
bool CBtlCharaDataTable::SetupBtlCharaDataFromParam(uint32_t id) {
    BtlCharaData* data = GetBtlCharaData(id);
    if (data == nullptr) return false;
    const BattleParamRecord* row = battle_chara_data_detail::BattleRowOf(data->paramHash);
    for (uint32_t i = 0; i < kBtlStatCount; ++i) {
        if (row == nullptr) {
            data->stats[i] = 0;
            continue;
        }
        // The value runs in a straight line from level 1 to level 99 and is cut to a whole number.
        // A row of 100 and 200 at level 40 gives 100 + 100 * 39 / 98 = 139.8, stored as 139.
        // Without a row each stat is 0.
        const float lo = static_cast<float>(row->level1[i]);
        const float hi = static_cast<float>(row->level99[i]);
        data->stats[i] = varo::TruncToI32((hi - lo) * (1.0f / 98.0f) * static_cast<float>(int32_t{data->level} - 1) + lo);
    }
    // A negative stat would turn into a huge unsigned maximum, so it becomes 0.
    data->maxHp = data->stats[0] > 0 ? static_cast<uint32_t>(data->stats[0]) : 0u;
    data->maxMp = data->stats[1] > 0 ? static_cast<uint32_t>(data->stats[1]) : 0u;
    data->curHp = data->maxHp;
    data->curMp = static_cast<float>(data->maxMp);
    data->attrFlags = battle_chara_data_detail::AttrFlagsOf(data->paramHash);
    // An enemy is set up from its row alone; its row says what defeating it gives.
    battle_chara_data_detail::SetEnemyRewards(*data);
    // Last, so that the passives are built over finished stats and filled HP and MP.
    battle_chara_data_detail::SetupPassives(*this, id);
    return true;
}

// An outdated handle does nothing, so releasing the same record twice is harmless.
void CBtlCharaDataTable::ReleaseBtlCharaData(uint32_t id) {
    BtlCharaData* data = GetBtlCharaData(id);
    if (data == nullptr) return;
    ReleaseEffectResourceList(data->resList);  // released with the slot
    battle_chara_data_detail::FreeAddStatusSlot(*data);
    ResetBtlCharaDataRecord(*data);
}

// The setup reads HP, MP and statuses from the saved status. Without the write-back first,
// everything lost or gained since the last one would be undone.
void CBtlCharaDataTable::RefreshBtlCharaData(uint32_t id) {
    WriteBackBtlCharaData(id);
    SetupBtlCharaData(id);
}

// Copies the live HP, MP and persisting statuses into the saved status. A record without a
// resolvable status writes nothing.
void CBtlCharaDataTable::WriteBackBtlCharaData(uint32_t id) {
    const BtlCharaData* data = GetBtlCharaData(id);
    const CharaListEntry* entry = data != nullptr ? battle_chara_data_detail::EntryOf(*data) : nullptr;
    if (entry == nullptr) return;
    // Each within the status's own maximum (its layers' sum, at least 1).
    entry->status->nowHp = std::min(data->curHp, static_cast<uint32_t>(GetCharaStatTotal(*entry->work, 0)));
    // The saved MP is a whole number, so a fraction is dropped: 12.7 is saved as 12, and a refresh
    // then continues from 12.
    entry->status->nowMp = std::min(data->curMp > 0.0f ? varo::TruncToU32(data->curMp) : 0u,
                                    static_cast<uint32_t>(GetCharaStatTotal(*entry->work, 1)));
    battle_chara_data_detail::SaveStatuses(*data, *entry->status);
}

// Fills the record from the saved status. The steps depend on each other: the maxima bound HP and
// MP, the level and id feed the experience lookup, and the passive totals feed the AI tuning and
// the party shares.
void CBtlCharaDataTable::SetupBtlCharaData(uint32_t id) {
    BtlCharaData* data = GetBtlCharaData(id);
    const CharaListEntry* entry = data != nullptr ? battle_chara_data_detail::EntryOf(*data) : nullptr;
    if (entry == nullptr) return;
    data->maxHp = static_cast<uint32_t>(GetCharaStatTotal(*entry->work, 0));
    data->maxMp = static_cast<uint32_t>(GetCharaStatTotal(*entry->work, 1));
    // Equipment or level may have changed since the save, so saved values above the new maximum
    // are cut to it.
    data->curHp = entry->status->nowHp < data->maxHp ? entry->status->nowHp : data->maxHp;
    data->curMp = static_cast<float>(entry->status->nowMp < data->maxMp ? entry->status->nowMp : data->maxMp);
    data->paramHash = entry->status->param_id_crc.value;
    // Only the low byte of the level is kept. The lookup of the next level below stops at 254
    // because 255 + 1 would wrap to 0 in that byte.
    data->level = static_cast<uint8_t>(entry->status->nowLv & 0xFFu);
    data->curExp = entry->status->nowExp;
    for (uint32_t stat = 0; stat < kBtlStatCount; ++stat) data->stats[stat] = GetCharaStatTotal(*entry->work, stat);
    // Experience to the next level: the status's own rule for the level after this one, so the
    // gauge and the real level-up agree; what the character gives when defeated.
    data->nextExp = data->level >= 1 && data->level <= 254
                        ? GetCharaExpToNextLevel(data->paramHash, static_cast<uint8_t>(data->level + 1))
                        : 0u;
    // A character set up from a saved status gives no rewards; only the setup from a parameter row
    // fills these two.
    data->expReward = 0;
    data->dropReward = 0;
    data->attrFlags = battle_chara_data_detail::AttrFlagsOf(data->paramHash);
    // Skills learnt by now are announced (and fill empty skill slots) before the slots are read.
    NotifyLearntSkills(data->statusHandle);
    battle_chara_data_detail::SetupSkillSlots(*data, *entry->status);
    // Charges and timers are carried over. In a slot just opened the saved states are blank, so
    // nothing matches and the charges start full.
    battle_chara_data_detail::SetupDodivSlots(*data, *entry->status, false);
    battle_chara_data_detail::SetupPassives(*this, id);
    battle_chara_data_detail::SetupAiTuning(*data);
    battle_chara_data_detail::SetupWeaponRecords(*data, *entry->status);
    // The member's part in the party-wide bonuses comes from its support passives.
    for (uint32_t i = 0; i < 4; ++i) data->partyBonus[i] = data->totals.partySupport[i];
    data->expBonus = data->totals.partySupport[4];
    // Runs once this member's new shares are stored, so the party sums are not built from its old
    // ones.
    ComputePartyBonuses();
}

// Renews only the passive rates, without rebuilding the passive list or the stats.
void CBtlCharaDataTable::RecalcBtlCharaPassives(uint32_t id) {
    if (BtlCharaData* data = GetBtlCharaData(id)) RecalcBtlCharaPassiveRates(*data);
}

// Adds the experience to the saved status and renews the battle record only on a level-up. The
// result tells whether there was one.
bool CBtlCharaDataTable::AddBtlCharaExp(uint32_t id, uint32_t amount) {
    BtlCharaData* data = GetBtlCharaData(id);
    if (data == nullptr || GetCharaStatus(data->statusHandle) == nullptr) return false;
    const bool levelled = AddCharaExp(data->statusHandle, amount);
    if (levelled) {
        // The new level's stats, and a level-up restores the character.
        WriteBackBtlCharaData(id);
        SetupBtlCharaData(id);
        FillHp(id);
        FillMp(id);
    }
    // Done with or without a level-up, since the gained experience changes the gauge in both
    // cases.
    if (const CharaListEntry* entry = battle_chara_data_detail::EntryOf(*data)) data->curExp = entry->status->nowExp;
    return levelled;
}

// Unlike a level-up through experience, this does not fill HP and MP: they are written back, then
// read again within the new maxima.
bool CBtlCharaDataTable::SetBtlCharaLevel(uint32_t id, uint8_t level) {
    BtlCharaData* data = GetBtlCharaData(id);
    GameDataTableSet* container = GetGameDataContainer();
    if (data == nullptr || container == nullptr || GetCharaStatus(data->statusHandle) == nullptr) return false;
    const bool changed = container->charaStatus.SetCharaLevel(data->statusHandle, level);
    if (changed) {
        WriteBackBtlCharaData(id);
        SetupBtlCharaData(id);
    }
    if (const CharaListEntry* entry = battle_chara_data_detail::EntryOf(*data)) data->curExp = entry->status->nowExp;
    return changed;
}

void CBtlCharaDataTable::ApplyStatEnhance(uint32_t id, uint32_t which) {
    BtlCharaData* data = GetBtlCharaData(id);
    GameDataTableSet* container = GetGameDataContainer();
    // The enhancement is made on the saved status first, and a refused one leaves the battle
    // record alone.
    if (data == nullptr || container == nullptr || !container->charaStatus.AddCharaEnhance(data->statusHandle, which)) return;
    const CharaListEntry* entry = battle_chara_data_detail::EntryOf(*data);
    if (entry == nullptr) return;
    // Only the maximum HP and stats 2-6 follow an enhancement.
    data->maxHp = static_cast<uint32_t>(GetCharaStatTotal(*entry->work, 0));
    data->stats[0] = GetCharaStatTotal(*entry->work, 0);
    for (const uint32_t stat : {2u, 3u, 5u, 4u, 6u}) data->stats[stat] = GetCharaStatTotal(*entry->work, stat);
}

namespace {

// The skill and dodiv slots answer for slots 0-3 only.
bool IsSkillSlot(uint32_t slot) { return slot < kBtlSkillSlotCount; }

}  // namespace

// HP writes in the table's recovery and damage methods end here, so the upper limit and the
// passive update cannot be skipped by them.
void CBtlCharaDataTable::SetBtlCharaHp(uint32_t id, uint32_t hp) {
    BtlCharaData* data = GetBtlCharaData(id);
    if (data == nullptr) return;
    const uint32_t value = std::min(hp, data->maxHp);
    // An unchanged value returns early and saves the recalculation.
    if (value == data->curHp) return;
    data->curHp = value;
    RecalcBtlCharaPassiveRates(*data);  // conditional passives read HP and MP
}

void CBtlCharaDataTable::SetMp(uint32_t id, float mp) {
    BtlCharaData* data = GetBtlCharaData(id);
    if (data == nullptr) return;
    // Never below 0: a lowering larger than what is left empties the MP.
    const float value = std::max(std::min(mp, static_cast<float>(data->maxMp)), 0.0f);
    if (value == data->curMp) return;
    data->curMp = value;
    RecalcBtlCharaPassiveRates(*data);
}

// The rate is used only when neither flag is set, and a scaled heal is at least 1. The result is
// the amount after the rate, not what was really added: healing 50 with only 10 missing still
// returns 50.
uint32_t CBtlCharaDataTable::AddHp(uint32_t id, uint32_t amount, bool noRate, bool fixed) {
    const BtlCharaData* data = GetBtlCharaData(id);
    if (data == nullptr || amount == 0) return 0;
    if (!noRate && !fixed) amount = std::max(varo::TruncToU32(static_cast<float>(amount) * data->totals.healRate), 1u);
    // The sum is made in 64 bits so that a huge heal cannot wrap around to a small HP value. The
    // maximum is applied in SetBtlCharaHp.
    SetBtlCharaHp(id, static_cast<uint32_t>(std::min<uint64_t>(uint64_t{data->curHp} + amount, UINT32_MAX)));
    return amount;
}

// A negative amount lowers the MP, with SetMp stopping it at 0. As with AddHp, the result is the
// scaled amount and may be more than was added.
float CBtlCharaDataTable::AddBtlCharaMp(uint32_t id, float amount, bool noRate) {
    const BtlCharaData* data = GetBtlCharaData(id);
    if (data == nullptr || amount == 0.0f) return 0.0f;
    if (!noRate) amount *= data->totals.mpGainRate;
    SetMp(id, data->curMp + amount);
    return amount;
}

void CBtlCharaDataTable::RecoverMp(uint32_t id, float amount, uint32_t kind) {
    const BtlCharaData* data = GetBtlCharaData(id);
    if (data == nullptr || amount == 0.0f) return;
    // Kinds 2 to 4 and 5 to 7 each have their own rate, and other kinds have none. The general
    // gain rate comes on top in AddBtlCharaMp: 10 with a kind rate of 1.5 and a gain rate of 1.2
    // recovers 18.
    if (kind >= 2 && kind <= 4) amount *= data->totals.mpRecoverRate[0];
    if (kind >= 5 && kind <= 7) amount *= data->totals.mpRecoverRate[1];
    AddBtlCharaMp(id, amount, false);
}

void CBtlCharaDataTable::DamageHp(uint32_t id, uint32_t amount, bool noMpGain) {
    const BtlCharaData* data = GetBtlCharaData(id);
    if (data == nullptr || amount == 0 || (GetBattleFlagWord() & kBattleFlagNoDamage) != 0) return;
    // The gain is a fixed number of points for the hit, whatever the damage, and is given even
    // when the hit takes the last HP.
    if (!noMpGain && data->totals.mpOnDamage != 0) AddBtlCharaMp(id, static_cast<float>(data->totals.mpOnDamage), false);
    // The damage is cut to the HP left because the values are unsigned: 30 - 50 would wrap to a
    // huge number instead of reaching 0.
    SetBtlCharaHp(id, data->curHp - std::min(data->curHp, amount));
}

// The same battle flag that stops damage also makes MP costs free. ConsumeMpAlways is the way
// round that flag.
void CBtlCharaDataTable::ConsumeMp(uint32_t id, float cost) {
    if ((GetBattleFlagWord() & kBattleFlagNoDamage) != 0) return;
    ConsumeMpAlways(id, cost);
}

void CBtlCharaDataTable::ConsumeMpAlways(uint32_t id, float cost) {
    const BtlCharaData* data = GetBtlCharaData(id);
    if (data == nullptr || cost == 0.0f) return;
    // Short of the cost, the whole part goes and a fraction below 1 stays.
    const float taken = data->curMp >= cost ? cost : std::floor(data->curMp);
    SetMp(id, data->curMp - taken);
}

// Goes through SetBtlCharaHp, so conditional passives are renewed when the fill changes something.
void CBtlCharaDataTable::FillHp(uint32_t id) {
    if (const BtlCharaData* data = GetBtlCharaData(id)) SetBtlCharaHp(id, data->maxHp);
}

void CBtlCharaDataTable::FillMp(uint32_t id) {
    if (const BtlCharaData* data = GetBtlCharaData(id)) SetMp(id, static_cast<float>(data->maxMp));
}

void ClearBtlCharaNoticeFlag(CBtlCharaDataTable& table, const uint32_t* handle) {
    if (handle == nullptr) return;
    // The handle is resolved again here, so a record released in the meantime is left alone.
    if (BtlCharaData* data = table.GetBtlCharaData(*handle)) data->notice = 0;
}

// Skill slots only count down to 0. Dodiv slots regain charges one after the other, each taking
// its slot's interval.
void CBtlCharaDataTable::UpdateSkillTimers(uint32_t id, float dt) {
    BtlCharaData* data = GetBtlCharaData(id);
    if (data == nullptr) return;
    for (uint32_t s = 0; s < kBtlSkillSlotCount; ++s) {
        if (data->skill[s].cmdId == 0) continue;
        BTL_SKILL_STATE& state = data->skillState[s];
        state.timer = state.timer > dt ? state.timer - dt : 0.0f;
    }
    for (uint32_t s = 0; s < kBtlSkillSlotCount; ++s) {
        const BTL_DODIV_SLOT& slot = data->dodiv[s];
        if (slot.cmdId == 0) continue;
        BTL_SKILL_STATE& state = data->dodivState[s];
        // A slot that lacks charges but has no timer starts one here and already counts this
        // frame: an interval of 10 and a step of 0.5 leave 9.5.
        if (state.timer <= 0.0f && state.charges < slot.maxCharges) state.timer = slot.interval;
        if (state.timer <= 0.0f) continue;
        const float before = state.timer;
        state.timer -= dt;
        if (state.timer > 0.0f) continue;
        ++state.charges;
        // The overshoot is carried into the next charge; a result at or below 0 restarts at the
        // full interval next frame, so at most one charge comes per frame.
        state.timer = state.charges < slot.maxCharges ? slot.interval + (before - dt) : 0.0f;
    }
    data->dodivAuxTimer = data->dodivAuxTimer > dt ? data->dodivAuxTimer - dt : 0.0f;
}

void CBtlCharaDataTable::StartSkillCooldown(uint32_t id, uint32_t slot) {
    BtlCharaData* data = GetBtlCharaData(id);
    // The whole cooldown is written even when one is still running, so a second start begins again
    // from the full time.
    if (data != nullptr && IsSkillSlot(slot)) data->skillState[slot].timer = data->skill[slot].cooldown;
}

float CBtlCharaDataTable::GetSkillCooldown(uint32_t id, uint32_t slot) const {
    const BtlCharaData* data = GetBtlCharaData(id);
    // A bad handle or slot answers -1, which a real timer does not reach since it stops at 0;
    // callers can tell it from a finished cooldown.
    return data != nullptr && IsSkillSlot(slot) ? data->skillState[slot].timer : -1.0f;
}

float CBtlCharaDataTable::GetDodivTimer(uint32_t id, uint32_t slot) const {
    const BtlCharaData* data = GetBtlCharaData(id);
    return data != nullptr && IsSkillSlot(slot) ? data->dodivState[slot].timer : -1.0f;
}

uint32_t CBtlCharaDataTable::GetDodivCharges(uint32_t id, uint32_t slot) const {
    const BtlCharaData* data = GetBtlCharaData(id);
    // Here a bad handle or slot looks the same as a slot without charges, so a caller asking
    // whether the command can be used gets a no.
    return data != nullptr && IsSkillSlot(slot) ? data->dodivState[slot].charges : 0u;
}

void CBtlCharaDataTable::UseDodivCharge(uint32_t id, uint32_t slot) {
    BtlCharaData* data = GetBtlCharaData(id);
    if (data == nullptr || !IsSkillSlot(slot) || data->dodivState[slot].charges == 0) return;
    BTL_SKILL_STATE& state = data->dodivState[slot];
    --state.charges;
    // A recharge already running goes on. Restarting it would make a second use throw away the
    // progress made since the first.
    if (state.timer <= 0.0f) state.timer = data->dodiv[slot].interval;
}

void CBtlCharaDataTable::ResetDodivCharges(uint32_t id, uint32_t slot) {
    BtlCharaData* data = GetBtlCharaData(id);
    if (data == nullptr || !IsSkillSlot(slot)) return;
    data->dodivState[slot].charges = 0;
    // The timer starts whole, so the first charge comes back after a full interval whatever was
    // left before.
    data->dodivState[slot].timer = data->dodiv[slot].interval;
}

void CBtlCharaDataTable::FillDodivCharges(uint32_t id, uint32_t slot) {
    BtlCharaData* data = GetBtlCharaData(id);
    if (data != nullptr && IsSkillSlot(slot)) data->dodivState[slot].charges = data->dodiv[slot].maxCharges;
}

void CBtlCharaDataTable::SetDodivCharges(uint32_t id, uint32_t slot, uint32_t n) {
    BtlCharaData* data = GetBtlCharaData(id);
    if (data == nullptr || !IsSkillSlot(slot)) return;
    // The limit is applied before the value is narrowed to a byte, so a large request gives the
    // maximum and not a wrapped number.
    data->dodivState[slot].charges = static_cast<uint8_t>(std::min<uint32_t>(n, data->dodiv[slot].maxCharges));
}

// The pointer leads into the table. A later setup rewrites the slot and a release blanks it, so
// look it up again instead of keeping it.
const BTL_SKILL_SLOT* CBtlCharaDataTable::GetSkillSlot(uint32_t id, uint32_t slot) const {
    const BtlCharaData* data = GetBtlCharaData(id);
    return data != nullptr && IsSkillSlot(slot) ? &data->skill[slot] : nullptr;
}

const BTL_DODIV_SLOT* CBtlCharaDataTable::GetDodivSlot(uint32_t id, uint32_t slot) const {
    const BtlCharaData* data = GetBtlCharaData(id);
    return data != nullptr && IsSkillSlot(slot) ? &data->dodiv[slot] : nullptr;
}

int32_t CBtlCharaDataTable::ScaleByBonusRate(uint32_t id, int32_t value) const {
    const BtlCharaData* data = GetBtlCharaData(id);
    if (data == nullptr) return 0;
    // The rate is in percent: 80 with a rate of 25 gives 100. A fraction is cut, and a bad handle
    // gives 0 instead of the unscaled value.
    return varo::TruncToI32(static_cast<float>(value) * (1.0f + data->totals.bonusRate / 100.0f));
}

uint32_t CBtlCharaDataTable::GetAddStatusSlot(uint32_t id) const {
    const BtlCharaData* data = GetBtlCharaData(id);
    return data != nullptr ? data->addStatusSlot : 0u;
}

const BTL_AI_TUNING* CBtlCharaDataTable::GetAiTuning(uint32_t id) const {
    const BtlCharaData* data = GetBtlCharaData(id);
    return data != nullptr ? &data->aiTuning : nullptr;
}

const BTL_RESOURCE_LIST* CBtlCharaDataTable::GetResourceList(uint32_t id) const {
    const BtlCharaData* data = GetBtlCharaData(id);
    return data != nullptr ? &data->resList : nullptr;
}

// Adds one effect to the record's list and loads it. An effect already listed counts as success
// without a second load; false means a bad handle, an id of 0 or a full list.
bool CBtlCharaDataTable::AddBtlCharaResource(uint32_t id, uint32_t effectId) {
    BtlCharaData* data = GetBtlCharaData(id);
    if (data == nullptr || effectId == 0) return false;
    BTL_RESOURCE_LIST& list = data->resList;
    for (uint32_t i = 0; i < list.count; ++i) {
        if (list.ids[i] == effectId) return true;
    }
    // The id is listed before the load, because the list is what the release works from: an effect
    // loaded without an entry would not be given back with the slot.
    if (!AddUniqueEffectId(list, effectId)) return false;  // full
    varo::LoadEffectResource(effectId);
    return true;
}

uint32_t BattleFlagWord = 0;
uint32_t ScriptFlagWord = 0;
// Returned by reference, so callers both test and change the flags through it. The damage and MP
// cost methods read this word on each call, so a change takes effect at once.
uint32_t& GetBattleFlagWord() { return BattleFlagWord; }
uint32_t& GetScriptFlagWord() { return ScriptFlagWord; }
BTL_BONUS_RECORD& GetBtlPartyBonusRecord() { return battle_chara_data_detail::g_partyBonusRecord; }

namespace {

// The stat sums are made in 64 bits and cut to the 32-bit range here, so extreme values stop at
// the limit instead of changing sign.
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
    // Both rates are percentages with 100 as no change, hence the division by 10000. A sum of 200
    // with 110 and 120 gives 264. Dividing once at the end loses less than rounding after each
    // rate.
    return ClampBtlStatSum(sum * rate * status / 10000);
}

int32_t CalcBtlCharaStat8(const BtlCharaData& data) {
    // For this stat the passive rate is added as points, not multiplied, and the status layer is
    // not counted.
    return ClampBtlStatSum(int64_t{data.stats[8]} + data.passiveAdd[8] + data.passiveRate[8]);
}

// A purely additive stat: the caller's extra goes into the sum before the clamp, so it cannot
// overflow the result.
int32_t CalcBtlCharaStat9Plus(const BtlCharaData& data, int32_t extra) {
    return ClampBtlStatSum(int64_t{data.stats[9]} + data.passiveAdd[9] + data.passiveRate[9] + data.statusLayer[9] + extra);
}

int32_t CalcBtlCharaStat10WithBonus(const BtlCharaData& data, int32_t bonus) {
    return ClampBtlStatSum(int64_t{data.stats[10]} + data.passiveAdd[10] + data.passiveRate[10] + data.statusLayer[10] +
                           bonus);
}

int32_t CalcBtlCharaElementResist(const BtlCharaData& data, uint32_t element) {
    if (element >= 6) return 0;
    // The six elements lie at stats 11 to 16.
    const uint32_t i = 11 + element;
    // Element 0 gets no party bonus, nor does a record created without the bonus flag.
    const int64_t bonus = data.bonusRecord != nullptr && element >= 1 ? data.bonusRecord->elementResist[element] : 0;
    const int32_t sum =
        ClampBtlStatSum(int64_t{data.stats[i]} + data.passiveAdd[i] + data.passiveRate[i] + data.statusLayer[i] + bonus);
    // A resistance stops at 100 but has no lower limit here, so a negative one reaches the caller
    // as it is.
    return sum < 100 ? sum : 100;
}

int32_t GetAilmentResist(const BtlCharaData& data, uint32_t category) {
    if (category > 7) return 0;
    // The eight ailment categories lie at stats 17 to 24. Unlike the elements, category 0 takes
    // the party bonus too.
    const uint32_t i = 17 + category;
    const int64_t bonus = data.bonusRecord != nullptr ? data.bonusRecord->ailmentResist[category] : 0;
    const int32_t sum =
        ClampBtlStatSum(int64_t{data.stats[i]} + data.passiveAdd[i] + data.passiveRate[i] + data.statusLayer[i] + bonus);
    return sum < 100 ? sum : 100;
}

// One entry for all stats, choosing the rule by range: 0 and 1 as stored, 2 to 6 scaled by
// percent, 7 and 8 without the status layer, 9 and 10 with it, then the elements and the ailments
// with their cap. Stat 13 becomes element 2, and stat 20 becomes ailment category 3.
int32_t GetEffectiveStat(const BtlCharaData& data, uint32_t stat) {
    if (stat >= kBtlStatCount) return 0;
    if (stat <= 1) return data.stats[stat];
    if (stat <= 6) return CalcBtlCharaStatScaled(data, stat);
    if (stat <= 8) return ClampBtlStatSum(int64_t{data.stats[stat]} + data.passiveAdd[stat] + data.passiveRate[stat]);
    if (stat <= 10) {
        return ClampBtlStatSum(int64_t{data.stats[stat]} + data.passiveAdd[stat] + data.passiveRate[stat] +
                               data.statusLayer[stat]);
    }
    if (stat <= 16) return CalcBtlCharaElementResist(data, stat - 11);
    return GetAilmentResist(data, stat - 17);
}

CBtlCharaDataTable* GetBtlCharaDataTable() {
    return battle_chara_data_detail::g_published;
}

// Replaces the published table and returns the one before, so a caller can put it back. Neither
// table is cleared, and null is accepted and unpublishes it.
CBtlCharaDataTable* SetBtlCharaDataTable(CBtlCharaDataTable* table) {
    CBtlCharaDataTable* previous = battle_chara_data_detail::g_published;
    battle_chara_data_detail::g_published = table;
    return previous;
}

}  // namespace vesk

namespace vesk {

// The values come from the first weapon record only. On a handle that finds nothing the output is
// not written, so the result must be checked before it is read.
bool GetBtlCharaHitValues(const CBtlCharaDataTable& table, BTL_CHARA_HIT_VALUES& out, uint32_t, uint32_t dataHandle) {
    const BtlCharaData* data = table.GetBtlCharaData(dataHandle);
    if (data == nullptr) return false;
    out.rate = data->weapon[0].rate;
    out.element = data->weapon[0].element;
    return true;
}

}  // namespace vesk
