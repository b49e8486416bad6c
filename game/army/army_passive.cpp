// The army's passive skill values (see army_passive.h).
#include "game/army/army_passive.h"

#include "game/army/army_battle_manager.h"
#include "game/data/army/army_passive_skill.h"
#include "game/data/game_data_root.h"

namespace vesk {

namespace {

// Reads the passive record a unit carries and, for a troop or the player's slots, folds several
// units' values into the caller's float. GetArmyPassiveValue looks the key up in the skill table
// only to learn its scope; the value itself comes from the record attached to the unit. The troop
// and player questions start from whatever the caller left in the float, so it must be set first,
// as GetArmyPassiveValue and GetTroopPassive do.
const ArmyPassiveSkillRecord* ArmyPassiveRecordOf(uint32_t key) {
    GameDataRoot* root = GetGameDataRoot();
    const auto* table =
        root != nullptr ? root->GetTable<GDSArmyBattlePassiveSkillInfo>(GameDataSlot::ArmyBattlePassiveSkillConfig)
                        : nullptr;
    return table != nullptr && key != 0 ? table->FindArmyBattlePassiveSkillRecord(key) : nullptr;
}

// The unit's own record of skill `key` when the unit takes part; else null.
const ArmyPassiveSkillRecord* ArmyPassiveTakingPart(CArmyBattleData& data, uint32_t handle, uint32_t key,
                                                    bool includeDefeated) {
    const ARMY_BTL_UNIT* unit = GetArmyUnit(data, handle);
    // A defeated unit still resolves by its handle, so the dead flag is what keeps it out.
    if (unit == nullptr || (unit->dead != 0 && !includeDefeated)) return nullptr;
    return unit->passive != nullptr && unit->passive->id == key ? unit->passive : nullptr;
}

// The result depends on what the float holds on entry. From 10 with values 5 and 20, mode 0 gives
// 35, mode 1 gives 1000 and mode 2 gives 20; another mode leaves 10.
void CombineArmyPassive(const ArmyPassiveSkillRecord& record, uint32_t column, float* out) {
    const float value = record.Value(column);
    switch (record.CombineMode()) {
        case 0: *out += value; break;
        case 1: *out *= value; break;
        case 2:
            if (value > *out) *out = value;
            break;
        default: break;
    }
}

}  // namespace

bool GetArmyOwnPassiveValue(CArmyBattleData& data, float* out, uint32_t unit, uint32_t key, uint32_t column,
                            bool includeDefeated) {
    const ArmyPassiveSkillRecord* record = ArmyPassiveTakingPart(data, unit, key, includeDefeated);
    // Value columns run from 0 to 2. On false the float keeps what the caller had in it.
    if (record == nullptr || column >= 3) return false;
    *out = record->Value(column);
    return true;
}

bool GetArmyTroopPassiveValue(CArmyBattleData& data, float* out, uint32_t troop, uint32_t key, uint32_t column,
                              bool includeDefeated) {
    const ARMY_BTL_TROOP* record = GetArmyTroop(data, troop);
    if (record == nullptr || column >= 3) return false;
    bool found = false;
    // Every member slot is tried; one that yields no unit or another skill is passed over.
    for (const uint32_t member : record->members) {
        if (const ArmyPassiveSkillRecord* skill = ArmyPassiveTakingPart(data, member, key, includeDefeated)) {
            CombineArmyPassive(*skill, column, out);
            found = true;
        }
    }
    return found;
}

bool GetArmyPlayerPassiveValue(CArmyBattleData& data, float* out, uint32_t key, uint32_t column, bool includeDefeated) {
    if (column >= 3) return false;
    bool found = false;
    // Goes by the player's unit slots, not the member list of group slot 0.
    for (const uint32_t unit : data.m_playerUnit) {
        if (const ArmyPassiveSkillRecord* skill = ArmyPassiveTakingPart(data, unit, key, includeDefeated)) {
            CombineArmyPassive(*skill, column, out);
            found = true;
        }
    }
    return found;
}

bool GetArmyPassiveValue(CArmyBattleData& data, float* out, uint32_t unit, uint32_t key, uint32_t column,
                         bool includeDefeated) {
    const ArmyPassiveSkillRecord* record = ArmyPassiveRecordOf(key);
    if (record == nullptr) return false;
    // Decided before the float is cleared, so a true answer here still carries the caller's own
    // number.
    if (record->Scope() >= 2) return true;
    if (record->Scope() == 0) {
        *out = 0.0f;
        return GetArmyOwnPassiveValue(data, out, unit, key, column, includeDefeated);
    }
    // For side scope the asking unit only has to exist: it may be defeated or lack the skill,
    // since those tests apply to the units being combined.
    const ARMY_BTL_UNIT* own = GetArmyUnit(data, unit);
    if (own == nullptr) return false;
    *out = 0.0f;
    if ((own->sideFlags & kArmySidePlayer) != 0) return GetArmyPlayerPassiveValue(data, out, key, column, includeDefeated);
    return GetArmyTroopPassiveValue(data, out, own->group, key, column, includeDefeated);
}

// The found result is dropped, so no carrier and a total of 0 both read as 0.
float GetTroopPassive(CArmyBattleData& data, uint32_t troop, uint32_t key) {
    float value = 0.0f;
    GetArmyTroopPassiveValue(data, &value, troop, key, 0, false);
    return value;
}

float GetPlayerTroopPassive(CArmyBattleData& data, uint32_t key) {
    return GetTroopPassive(data, data.groups[0].handle, key);
}

}  // namespace vesk
