// A character's level, experience, stat layers, HP and MP and enhancement values.
#include <algorithm>

#include "game/data/army/army_config.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/record_lookups.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/access/passive_effects.h"
#include "game/save/party/chara_status.h"

namespace vesk {
namespace chara_levels_detail {

// Indexed by character kind. ClampLoadedCharaLevels reads the entries of kinds 0, 1 and 3 only.
constexpr uint32_t kLevelCaps[kCharaKindCount] = {120, 10, 0, 99, 0};

}  // namespace chara_levels_detail

// Sets a starting level and fills HP and MP. The parameter check comes before any write, so a
// character without parameters stays as it was. The refill must follow the recalculation, whose
// layers give the maximum.
bool CGDDCharaStatus::InitCharaLevel(CharaHandle handle, uint8_t level) {
    const CharaListEntry* entry = GetCharaStatusEntryOfHandle(handle);
    if (entry == nullptr || entry->work == nullptr) return false;
    const uint32_t paramId = entry->status->param_id_crc.value;
    if (paramId == 0 || !GetCharaParamAndBase(paramId, nullptr, nullptr)) return false;
    entry->status->nowLv = level;
    RecalcCharaBaseStatus(handle);
    RefillCharaHpMp(handle);
    return true;
}

// Experience towards the next level is dropped. HP and MP are not refilled, unlike in
// InitCharaLevel. Setting the same level returns false and keeps the experience.
bool CGDDCharaStatus::SetCharaLevel(CharaHandle handle, uint8_t level) {
    VS_CHARA_STATUS_P* status = GetCharaStatus(handle);
    if (status == nullptr || (status->nowLv & 0xFFu) == level) return false;
    status->nowExp = 0;
    status->nowLv = level;
    RecalcCharaBaseStatus(handle);
    return true;
}

// Spends experience level by level, with `need` giving the cost of reaching each next level. From
// level 5 with 250 in hand and costs of 100, 120 and 150, the character reaches level 7 and keeps
// 30. False means no level was gained, though the experience may still have been stored.
bool CGDDCharaStatus::AddCharaExp(CharaHandle handle, uint32_t amount, ExpFunction need, uint32_t cap) {
    VS_CHARA_STATUS_P* status = GetCharaStatus(handle);
    if (status == nullptr || need == nullptr) return false;
    // A cap of 0 means 255, the highest level that fits the byte passed to `need`.
    const uint32_t limit = cap == 0 ? 255u : std::min<uint32_t>(cap, 255);
    const uint32_t before = status->nowLv & 0xFFu;
    const uint32_t paramId = status->param_id_crc.value;
    if (before >= limit || GetCharaParam(paramId) == nullptr) return false;
    uint64_t have = uint64_t{status->nowExp} + amount;  // gathered in 64 bits: no amount wraps it
    uint32_t level = before;
    for (uint32_t next = before + 1;; ++next) {
        const uint32_t cost = need(paramId, static_cast<uint8_t>(next));
        // A cost of 0 marks the end of the levels. Without this test a free level would be granted
        // on every pass up to the limit.
        if (cost == 0 || cost > have) break;
        level = next;
        if (next >= limit) {
            level = limit;
            // Reaching the limit discards what is left, so no experience piles up at the highest
            // level.
            have = 0;
            break;
        }
        have -= cost;
    }
    status->nowExp = static_cast<uint32_t>(std::min<uint64_t>(have, UINT32_MAX));
    if (level == before) return false;
    status->nowLv = level;
    RecalcCharaBaseStatus(handle);
    return true;
}

// Lowers levels above the cap of their kind: a kind 1 character at level 12 goes to 10 with no
// experience. Kind 3 is lowered only when its parameters have an army battle part.
void CGDDCharaStatus::ClampLoadedCharaLevels() {
    for (uint32_t kind : {0u, 1u, 3u}) {
        const uint32_t cap = chara_levels_detail::kLevelCaps[kind];
        const CharaList& list = m_lists[kind];
        for (uint32_t i = 0; i < list.entryCount; ++i) {
            VS_CHARA_STATUS_P* status = list.entries[i].status;
            if (status == nullptr || !status->handle || (status->nowLv & 0xFFu) <= cap) continue;
            if (kind == 3) {
                const CHARA_PARAM_INFO* param = GetCharaParam(status->param_id_crc.value);
                if (param == nullptr || param->armyBattleParams == nullptr) continue;
            }
            // The recalculation works by handle, so the handle must lead back to this very entry.
            // Otherwise another character's layers would be rebuilt.
            if (GetCharaStatus(status->handle) != status) continue;
            status->nowExp = 0;
            status->nowLv = cap;
            RecalcCharaBaseStatus(status->handle);
        }
    }
}

// Rebuilds layers 0, 1 and 3 from the level, the enhancement values and the level skills. Layer 2
// belongs to RecalcCharaEquipStatus, and current HP and MP are not changed here.
void CGDDCharaStatus::RecalcCharaBaseStatus(CharaHandle handle) {
    const CharaListEntry* entry = GetCharaStatusEntryOfHandle(handle);
    if (entry == nullptr || entry->work == nullptr) return;
    const auto level = static_cast<uint8_t>(entry->status->nowLv & 0xFFu);
    const uint32_t paramId = entry->status->param_id_crc.value;
    GetCharaParamsAtLevel(entry->work->stats[0], level, paramId);
    RecalcCharaEnhance(handle);
    const CHARA_PARAM_INFO* param = paramId != 0 ? GetCharaParam(paramId) : nullptr;
    if (param == nullptr) return;
    // The per-level table (funya creatures): ten entries for levels 1-10; level 0 keeps the limit.
    if (param->funyaParams != nullptr && level >= 1) entry->work->perLevelLimit = param->funyaParams->GetPerLevel(level);
    UpdateCharaSetIndexes(handle);
    // Level skills: the unlocked ones fill the four slots in order and add their stat effects.
    if (param->battleParams == nullptr) return;
    CharaWork& work = *entry->work;
    // Cleared first because the bonuses are added up: a second recalculation would otherwise count
    // each skill twice.
    for (int32_t& v : work.stats[3]) v = 0;
    for (uint32_t& skill : work.levelSkills) skill = 0;
    uint32_t next = 0;
    for (const BattleLevelUnlock& unlock : param->battleParams->unlocks) {
        if (unlock.id == 0 || unlock.level > entry->status->nowLv) continue;
        work.levelSkills[next++] = static_cast<uint32_t>(unlock.id);
        AddSkillStatBonus(work.stats[3], static_cast<uint32_t>(unlock.id));
    }
}

// The first value gives 5 HP per point, the other five count one to one. They go to stats 2 to 6,
// skipping stat 1, MP: values {3, 2, ...} give 15 in stat 0 and 2 in stat 2.
void CGDDCharaStatus::RecalcCharaEnhance(CharaHandle handle) {
    const CharaListEntry* entry = GetCharaStatusEntryOfHandle(handle);
    if (entry == nullptr || entry->work == nullptr) return;
    int32_t* layer = entry->work->stats[1];
    const uint8_t* values = entry->status->enhanceVal;
    layer[0] = int32_t{values[0]} * 5;
    for (uint32_t i = 1; i < 6; ++i) layer[i + 1] = values[i];
}

void CGDDCharaStatus::RecalcCharaListStatus(uint32_t kind) {
    if (kind >= kCharaKindCount) return;
    const CharaList& list = m_lists[kind];
    for (uint32_t i = 0; i < list.entryCount; ++i) {
        const VS_CHARA_STATUS_P* status = list.entries[i].status;
        if (status == nullptr || !status->handle || GetCharaStatus(status->handle) != status) continue;
        const CharaHandle handle = status->handle;
        RecalcCharaBaseStatus(handle);
        // `keep` is set so that rebuilding the equipment layer does not add its bonus to HP and MP
        // that may already include it. The setters below pass the current values back, which only
        // applies the cap.
        RecalcCharaEquipStatus(handle, true);
        SetCharaHp(handle, status->nowHp);
        SetCharaMp(handle, status->nowMp);
    }
}

void CGDDCharaStatus::RefillCharaHpMp(CharaHandle handle) {
    const CharaListEntry* entry = GetCharaStatusEntryOfHandle(handle);
    if (entry == nullptr || entry->work == nullptr) return;
    entry->status->nowHp = static_cast<uint32_t>(GetCharaStatTotal(*entry->work, 0));
    entry->status->nowMp = static_cast<uint32_t>(GetCharaStatTotal(*entry->work, 1));
}

// Caps at the maximum but not from below, so 0 is stored as given.
void CGDDCharaStatus::SetCharaHp(CharaHandle handle, uint32_t value) {
    const CharaListEntry* entry = GetCharaStatusEntryOfHandle(handle);
    if (entry == nullptr || entry->work == nullptr) return;
    entry->status->nowHp = std::min(value, static_cast<uint32_t>(GetCharaStatTotal(*entry->work, 0)));
}

void CGDDCharaStatus::SetCharaMp(CharaHandle handle, uint32_t value) {
    const CharaListEntry* entry = GetCharaStatusEntryOfHandle(handle);
    if (entry == nullptr || entry->work == nullptr) return;
    entry->status->nowMp = std::min(value, static_cast<uint32_t>(GetCharaStatTotal(*entry->work, 1)));
}

bool CGDDCharaStatus::AddCharaEnhance(CharaHandle handle, uint32_t index) {
    VS_CHARA_STATUS_P* status = GetCharaStatus(handle);
    // Stopping at 255 keeps the byte from wrapping to 0. A successful step raises the stat layer
    // only, not current HP.
    if (status == nullptr || index >= 6 || status->enhanceVal[index] >= 255) return false;
    ++status->enhanceVal[index];
    RecalcCharaEnhance(handle);
    return true;
}

}  // namespace vesk
