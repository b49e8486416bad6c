// Characters by handle over the character status part of the game-data container.
#include "game/data/access/chara_status_queries.h"

#include <cmath>
#include <cstddef>

#include "engine/foundation/float_convert.h"
#include "game/field/game_system_global_param.h"
#include "game/data/chara_tables.h"
#include "game/data/game_data_root.h"
#include "game/data/record_lookups.h"
#include "game/field/game_world.h"

namespace vesk {
namespace chara_status_queries_detail {

// Reaches live characters by handle and reads or changes their status entry, from skill slots to
// level, HP and MP. Status() finds the status part in the game-data container and Entry() one
// character in it; either may be null, and then queries give an empty result and setters do
// nothing. Experience runs from AddCharaExp through AddCharaExpWithCost, which raises the level,
// to RecomputeCharaStats, which builds the stats from the parameter record with Interpolate. The
// level has to be stored before RecomputeCharaStats runs, as it is read back from the entry.
CGDDCharaStatus* Status() {
    GameDataTableSet* data = GetGameDataContainer();
    return data != nullptr ? &data->charaStatus : nullptr;
}

VS_CHARA_STATUS_P* Entry(CharaHandle handle) {
    CGDDCharaStatus* status = Status();
    return status != nullptr ? status->GetCharaStatus(handle) : nullptr;
}

constexpr float kPerLevel = 0.010204081f;  // 1/98 in single precision

// Straight line from the level 1 value to the level 99 value, cut toward zero. With low 100, high
// 200 and level 10 it is 100 * 0.0102 * 9 + 100 = 109.18, so 109. The level is not clamped: level
// 0 gives a factor of -1 and lands below `low` (98 here).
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
    return status != nullptr ? status->GetCharaStatusEntry(handle) : nullptr;
}

const CHARA_PARAM_INFO* GetCharaStatusParam(CharaHandle handle) {
    const VS_CHARA_STATUS_P* entry = Entry(handle);
    return entry != nullptr ? GetCharaParam(entry->param_id_crc.value) : nullptr;
}

const CHARA_BASE_INFO* GetCharaBaseOfStatus(CharaHandle handle) {
    const CHARA_PARAM_INFO* param = GetCharaStatusParam(handle);
    return param != nullptr ? GetCharaBase(param->charaBaseId) : nullptr;
}

uint32_t GetCharaStatusColumn(CharaHandle handle, uint8_t column) {
    const VS_CHARA_STATUS_P* entry = Entry(handle);
    return entry != nullptr && column < 4 ? entry->skill_id_list[column].value : 0;
}

uint32_t GetCharaDodivSlot(CharaHandle handle, uint8_t column) {
    const VS_CHARA_STATUS_P* entry = Entry(handle);
    return entry != nullptr && column < 4 ? entry->dodiv_02_id_list[column].value : 0;
}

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

bool IncCharaStatusCounter(CharaHandle handle) {
    CGDDCharaStatus* status = chara_status_queries_detail::Status();
    return status != nullptr && status->IncCharaFunyaNum(handle);
}

bool DecCharaStatusCounter(CharaHandle handle) {
    CGDDCharaStatus* status = chara_status_queries_detail::Status();
    return status != nullptr && status->DecCharaFunyaNum(handle);
}

uint32_t GetCharaParamValue71(uint32_t paramId) {
    const BattleParamRecord* params = chara_status_queries_detail::BattleParams(paramId);
    // Index 71 counted from 0. The signed value is only reinterpreted, so a stored -1 comes out as
    // 4294967295.
    return params != nullptr ? static_cast<uint32_t>(params->extValues3[0]) : 0;
}

CharaHandle CreateCharaStatus(uint32_t kind, uint32_t paramId, uint8_t level) {
    CGDDCharaStatus* status = chara_status_queries_detail::Status();
    if (status == nullptr || kind >= kCharaKindCount) return CharaHandle{};
    const CharaHandle handle = status->AddChara(kind, paramId);
    if (!handle) return handle;
    // AddChara just returned this handle, so the entry is used without a null test. The result of
    // the recompute is ignored: the character is kept even when no stats could be built.
    status->GetCharaStatus(handle)->nowLv = level;
    RecomputeCharaStats(handle);
    return handle;
}

void FreeCharaStatus(CharaHandle handle) {
    if (CGDDCharaStatus* status = chara_status_queries_detail::Status()) status->ReleaseChara(handle);
}

// Refills the first stat block and sums all blocks for HP and MP, so the other blocks must be up
// to date before the call. The totals go straight into nowHp and nowMp, which brings a wounded
// character back to full. On false nothing was written.
bool RecomputeCharaStats(CharaHandle handle) {
    const CharaListEntry* slot = GetCharaStatus(handle);
    if (slot == nullptr || slot->work == nullptr) return false;
    VS_CHARA_STATUS_P& entry = *slot->status;
    const uint32_t paramId = entry.param_id_crc.value;
    if (paramId == 0 || !GetCharaParamAndBase(paramId, nullptr, nullptr)) return false;
    CharaWork& work = *slot->work;
    GetCharaParamsAtLevel(work.stats[0], static_cast<uint8_t>(entry.nowLv), paramId);
    // Summed in 64 bits, then held between 1 and INT32_MAX: blocks of 300, 40 and -10 give 330, a
    // total of -5 becomes 1.
    int64_t hp = 0;
    int64_t mp = 0;
    for (const auto& block : work.stats) {
        hp += block[0];
        mp += block[1];
    }
    entry.nowHp = static_cast<uint32_t>(hp < 1 ? 1 : (hp > INT32_MAX ? INT32_MAX : hp));
    entry.nowMp = static_cast<uint32_t>(mp < 1 ? 1 : (mp > INT32_MAX ? INT32_MAX : mp));
    return true;
}

// `level` is the level to be reached, not the present one. With parameters 2, 10 and 5, reaching
// level 4 takes 3^2 + 3 * 10 + 5 = 44. Level 1 and unknown ids give 0, which AddCharaExpWithCost
// takes as no level to gain.
uint32_t GetCharaExpToNextLevel(const uint32_t& paramId, uint8_t level) {
    if (level <= 1 || GetCharaParam(paramId) == nullptr) return 0;
    const CGameSystemGlobalParam& p = GetGameSystemGlobalParam();
    const float n = static_cast<float>(level - 1);
    const float need = std::pow(n, p.expNext_param1) + n * p.expNext_param2 + p.expNext_param3;
    return varo::TruncToU32(need);
}

// Pays for levels one at a time. At level 5 with 30 stored, a gain of 100 and costs of 50, 60 and
// 70, it pays 50 and 60 and stops at level 7 with 20 left. False means only that the level did not
// rise: the gain may still have been stored.
bool AddCharaExpWithCost(CharaHandle handle, uint32_t amount, CharaLevelCostFn cost, uint32_t levelCap) {
    VS_CHARA_STATUS_P* entry = Entry(handle);
    if (entry == nullptr || cost == nullptr) return false;
    const uint32_t paramId = entry->param_id_crc.value;
    const uint32_t before = entry->nowLv & 0xFFu;
    // Without its parameter record every level would need 0 experience; nothing is raised then.
    if (before >= levelCap || GetCharaParam(paramId) == nullptr) return false;
    uint32_t level = before;
    // Experience is gathered in 64 bits so no amount wraps it.
    uint64_t exp = uint64_t{entry->nowExp} + amount;
    while (level < levelCap) {
        const uint32_t need = cost(paramId, static_cast<uint8_t>(level + 1));
        // A level that costs nothing comes from missing data: it is not given away.
        if (need == 0 || exp < need) break;
        exp -= need;
        ++level;
        // At the cap the remainder is dropped, so no experience waits behind the last level.
        if (level == levelCap) exp = 0;
    }
    entry->nowExp = static_cast<uint32_t>(exp > UINT32_MAX ? UINT32_MAX : exp);
    if (level == before) return false;
    entry->nowLv = level;
    RecomputeCharaStats(handle);
    return true;
}

bool AddCharaExp(const CharaHandle& handle, uint32_t amount) {
    if (!AddCharaExpWithCost(handle, amount, &GetCharaExpToNextLevel, kCharaLevelCap)) return false;
    // Reached only after a level gain; several levels gained at once give one message with the
    // final level.
    if (const VS_CHARA_STATUS_P* entry = Entry(handle))
        PushWorldInfoMessage(kInfoMessageLevelUp, entry->param_id_crc.value, entry->nowLv & 0xFFu);
    return true;
}

void GetCharaParamsAtLevel(int32_t (&out)[kCharaStatCount], uint8_t level, const uint32_t& paramId) {
    const BattleParamRecord* params = chara_status_queries_detail::BattleParams(paramId);
    for (uint32_t i = 0; i < kCharaStatCount; ++i) {
        out[i] = params != nullptr
                     ? chara_status_queries_detail::Interpolate(params->level1[i], params->level99[i], level)
                     : 0;
    }
}

void InterpolateByLevel4(int32_t (&out)[4], uint8_t level, const int32_t* table) {
    for (uint32_t i = 0; i < 4; ++i) {
        // The table holds eight values, 0 to 3 for level 1 and 4 to 7 for level 99, so entry i
        // pairs with 4 + i.
        out[i] = table != nullptr ? chara_status_queries_detail::Interpolate(table[i], table[4 + i], level) : 0;
    }
}

}  // namespace vesk
