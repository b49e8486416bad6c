// Characters by handle over the character status part of the game-data container.
#include "game/save/access/chara_status_queries.h"

#include <cmath>
#include <cstddef>

#include "engine/foundation/float_convert.h"
#include "game/data/game_system_global_param.h"
#include "game/data/chara/chara_tables.h"
#include "game/save/game_data_container.h"
#include "game/data/record_lookups.h"
#include "game/save/items/inventory_status.h"
#include "game/save/items/item_status.h"
#include "game/save/party/party_battle_data.h"
#include "game/save/play_notices.h"

namespace vesk {
namespace chara_status_queries_detail {

// Resolves a character handle in the status part of the game-data container, then reads or changes
// what it finds. Status() and Entry() do the lookup; a null from either means there is no
// character, so setters do nothing and queries return their neutral value. Parameter queries go on
// from the entry to the parameter record and from there to its battle parameters or base record.
// Creation stores the level before the stats are rebuilt, because the rebuild takes its level from
// the entry. AddCharaExp goes through AddCharaExpWithCost, supplying the standard cost function
// and level cap.
CGDDCharaStatus* Status() {
    GameDataTableSet* data = GetGameDataContainer();
    return data != nullptr ? &data->charaStatus : nullptr;
}

// The setters below write through this pointer, so it has to point at the stored entry and not at
// a copy.
VS_CHARA_STATUS_P* Entry(CharaHandle handle) {
    CGDDCharaStatus* status = Status();
    return status != nullptr ? status->GetCharaStatus(handle) : nullptr;
}

constexpr float kPerLevel = 0.010204081f;  // 1/98 in single precision

// Level 1 gives `low` exactly, since the factor is 0. With low 100, high 198 and level 50 the
// result is 98 / 98 * 49 + 100 = 149. Fractions are dropped, not rounded.
int32_t Interpolate(int32_t low, int32_t high, uint8_t level) {
    const float a = static_cast<float>(low);
    const float b = static_cast<float>(high);
    return varo::TruncToI32((b - a) * kPerLevel * static_cast<float>(level - 1) + a);
}

// The battle parameters of a parameter record; the 72nd value of that record is the first of
// its extension values 14 to 16.
static_assert(offsetof(BattleParamRecord, extValues3) == 71 * sizeof(int32_t));

const BattleParamRecord* BattleParams(uint32_t paramId) {
    const CHARA_PARAM_INFO* param = GetCharaParam(paramId);
    return param != nullptr ? param->battleParams : nullptr;
}

}  // namespace chara_status_queries_detail

using chara_status_queries_detail::Entry;

const CharaListEntry* GetCharaStatus(CharaHandle handle) {
    CGDDCharaStatus* status = chara_status_queries_detail::Status();
    return status != nullptr ? status->GetCharaStatusEntryOfHandle(handle) : nullptr;
}

// Two lookups can fail here, the handle and then the parameter id; both end in null, so callers
// can't tell which one was missing.
const CHARA_PARAM_INFO* GetCharaStatusParam(CharaHandle handle) {
    const VS_CHARA_STATUS_P* entry = Entry(handle);
    return entry != nullptr ? GetCharaParam(entry->param_id_crc.value) : nullptr;
}

const CHARA_BASE_INFO* GetCharaBaseOfStatus(CharaHandle handle) {
    const CHARA_PARAM_INFO* param = GetCharaStatusParam(handle);
    return param != nullptr ? GetCharaBase(param->charaBaseId) : nullptr;
}

// The column test keeps the index inside the four slots. An empty slot and a bad column both read
// as 0.
uint32_t GetCharaStatusColumn(CharaHandle handle, uint8_t column) {
    const VS_CHARA_STATUS_P* entry = Entry(handle);
    return entry != nullptr && column < 4 ? entry->skill_id_list[column].value : 0;
}

uint32_t GetCharaDodivSlot(CharaHandle handle, uint8_t column) {
    const VS_CHARA_STATUS_P* entry = Entry(handle);
    return entry != nullptr && column < 4 ? entry->dodiv_02_id_list[column].value : 0;
}

// Stores the id as given, without asking whether the skill is learnt or already sits in another
// slot; such tests belong to the caller.
void SetCharaSkillSlot(CharaHandle handle, uint32_t skillId, uint8_t column) {
    VS_CHARA_STATUS_P* entry = Entry(handle);
    if (entry != nullptr && column < 4) entry->skill_id_list[column] = varo::hash32(skillId);
}

void SetCharaDodivSlot(CharaHandle handle, uint32_t techniqueId, uint8_t column) {
    VS_CHARA_STATUS_P* entry = Entry(handle);
    if (entry != nullptr && column < 4) entry->dodiv_02_id_list[column] = varo::hash32(techniqueId);
}

void SetCharaDodivStyle(CharaHandle handle, uint32_t styleId) {
    if (VS_CHARA_STATUS_P* entry = Entry(handle)) entry->dodiv_id = varo::hash32(styleId);
}

uint32_t GetCharaStoredValue(CharaHandle handle) {
    const VS_CHARA_STATUS_P* entry = Entry(handle);
    return entry != nullptr ? entry->nowCookId : 0;
}

void SetCharaStoredValue(CharaHandle handle, uint32_t value) {
    if (VS_CHARA_STATUS_P* entry = Entry(handle)) entry->nowCookId = value;
}

void ClearCharaStoredValue(CharaHandle handle) {
    SetCharaStoredValue(handle, 0);
}

// False also covers a container that does not exist, not just a counter at its limit.
bool IncCharaStatusCounter(CharaHandle handle) {
    CGDDCharaStatus* status = chara_status_queries_detail::Status();
    return status != nullptr && status->IncCharaFunyaNum(handle);
}

bool DecCharaStatusCounter(CharaHandle handle) {
    CGDDCharaStatus* status = chara_status_queries_detail::Status();
    return status != nullptr && status->DecCharaFunyaNum(handle);
}

// Index 71 counted from 0 is the 72nd value, which the static_assert above ties to extValues3[0].
// If the record layout shifts, the build stops instead of this reading another value.
uint32_t GetCharaParamValue71(uint32_t paramId) {
    const BattleParamRecord* params = chara_status_queries_detail::BattleParams(paramId);
    return params != nullptr ? static_cast<uint32_t>(params->extValues3[0]) : 0;
}

CharaHandle CreateCharaStatus(uint32_t kind, uint32_t paramId, uint8_t level) {
    CGDDCharaStatus* status = chara_status_queries_detail::Status();
    // The kind is tested before AddChara so that an unknown list is never asked for a slot.
    if (status == nullptr || kind >= kCharaKindCount) return CharaHandle{};
    const CharaHandle handle = status->AddChara(kind, paramId);
    if (!handle) return handle;
    // The level must be written before RecomputeCharaStats, which reads nowLv back from the entry.
    // The recompute's result is ignored: without parameter data the character still exists and its
    // handle is returned.
    status->GetCharaStatus(handle)->nowLv = level;
    RecomputeCharaStats(handle);
    return handle;
}

void FreeCharaStatus(CharaHandle handle) {
    if (CGDDCharaStatus* status = chara_status_queries_detail::Status()) status->ReleaseChara(handle);
}

bool RecomputeCharaStats(CharaHandle handle) {
    CGDDCharaStatus* status = chara_status_queries_detail::Status();
    const VS_CHARA_STATUS_P* entry = status != nullptr ? status->GetCharaStatus(handle) : nullptr;
    // A non-null entry implies a non-null status, because the entry was looked up through it.
    return entry != nullptr && status->InitCharaLevel(handle, static_cast<uint8_t>(entry->nowLv));
}

uint32_t GetCharaExpToNextLevel(const uint32_t& paramId, uint8_t level) {
    // Level 1 is the starting level and costs nothing. A 0 for a missing parameter record tells
    // the experience code that the level can't be given.
    if (level <= 1 || GetCharaParam(paramId) == nullptr) return 0;
    const CGameSystemGlobalParam& p = GetGameSystemGlobalParam();
    const float n = static_cast<float>(level - 1);
    // With parameters 2, 10 and 5, level 4 gives n = 3 and 9 + 30 + 5 = 44.
    const float need = std::pow(n, p.expNext_param1) + n * p.expNext_param2 + p.expNext_param3;
    return varo::TruncToU32(need);
}

bool AddCharaExpWithCost(CharaHandle handle, uint32_t amount, CharaLevelCostFn cost, uint32_t levelCap) {
    CGDDCharaStatus* status = chara_status_queries_detail::Status();
    return status != nullptr && status->AddCharaExp(handle, amount, cost, levelCap);
}

bool AddCharaExp(const CharaHandle& handle, uint32_t amount) {
    // A call that adds experience without reaching a new level stops here, so no message is queued
    // for it.
    if (!AddCharaExpWithCost(handle, amount, &GetCharaExpToNextLevel, kCharaLevelCap)) return false;
    // The entry is read after the experience was added, so the message carries the final level. A
    // gain from level 5 to 8 queues one message with 8, not three.
    if (const VS_CHARA_STATUS_P* entry = Entry(handle))
        PushPlayInfoMessage(kInfoMessageLevelUp, entry->param_id_crc.value, entry->nowLv & 0xFFu);
    return true;
}

void GetCharaParamsAtLevel(int32_t (&out)[kCharaStatCount], uint8_t level, const uint32_t& paramId) {
    const BattleParamRecord* params = chara_status_queries_detail::BattleParams(paramId);
    for (uint32_t i = 0; i < kCharaStatCount; ++i) {
        // The null test sits inside the loop so that all outputs are written, as zeros, even
        // without battle parameters.
        out[i] = params != nullptr
                     ? chara_status_queries_detail::Interpolate(params->level1[i], params->level99[i], level)
                     : 0;
    }
}

void InterpolateByLevel4(int32_t (&out)[4], uint8_t level, const int32_t* table) {
    for (uint32_t i = 0; i < 4; ++i) {
        // Entry i pairs with entry 4 + i: out[1] runs from table[1] at level 1 to table[5] at
        // level 99.
        out[i] = table != nullptr ? chara_status_queries_detail::Interpolate(table[i], table[4 + i], level) : 0;
    }
}

float GetCharaWeaponRate(CharaHandle handle, int8_t column) {
    GameDataTableSet* container = GetGameDataContainer();
    const VS_CHARA_STATUS_P* status = container != nullptr ? container->charaStatus.GetCharaStatus(handle) : nullptr;
    // The upper bound is tested here, before the column is used as an index; negative columns pass
    // on purpose and select the equipped weapon. A non-null status also proves that the container
    // exists.
    if (column >= 3 || status == nullptr) return 1.0f;
    const ItemHandle item = column < 0 ? status->equip_hadle[0] : status->wepon_slotHdl_main[column];
    const VS_INVINFO_EQUIPMENT_P* piece = container->inventoryStatus.GetEquipmentRecordOfHandle(item);
    return piece != nullptr ? GetItemStatusPowerPercent(piece->status) : 1.0f;
}

void SetCharaWeaponSetPair(CharaHandle handle, uint32_t set, ItemHandle h1, uint8_t p1, ItemHandle h2, uint8_t p2) {
    GameDataTableSet* container = GetGameDataContainer();
    if (container == nullptr || set > 1 || p1 > 2 || p2 > 2) return;
    CGDDCharaStatus& charas = container->charaStatus;
    // Both positions are emptied before either weapon is registered. Clearing p2 after registering
    // h1 would remove h1 again if p1 and p2 were the same. An empty handle leaves its position
    // cleared.
    charas.UnequipCharaWeaponSet(handle, set, static_cast<int8_t>(p1), true);
    charas.UnequipCharaWeaponSet(handle, set, static_cast<int8_t>(p2), true);
    if (h1) charas.EquipCharaWeaponSet(handle, h1, set, static_cast<int8_t>(p1));
    if (h2) charas.EquipCharaWeaponSet(handle, h2, set, static_cast<int8_t>(p2));
}


void StorePartyBattleValues() {
    if (const IPartyBattleData* battle = GetPartyBattleData()) battle->StorePartyBattleValues();
}

}  // namespace vesk
