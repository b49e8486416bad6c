// Hard-mode level scaling and the army's kingdom research queries (see army_progress.h).
#include "game/army/army_progress.h"

#include "engine/foundation/hash.h"
#include "game/army/army_battle_manager.h"
#include "game/data/loaded_table.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/access/kingdom_research.h"
#include "game/save/game_data_container.h"

namespace vesk {
using varo::operator""_h;

namespace {
// Scales levels for hard mode, averages the saved party's level and answers what kingdom research
// gives the army. GetArmyMissionLevel takes the party level stored in the battle block, not a
// fresh average, and hands it with the mission's figures to CalcArmyScaledLevel. The research
// queries all go through IsArmyResearchDone. This cap bounds both the scaled level and the party
// average.
constexpr uint32_t kArmyMaxLevel = 99;
}  // namespace

uint8_t CalcArmyScaledLevel(uint8_t base, uint8_t partyLevel, uint8_t recommendedLevel, uint8_t bonus) {
    // Summed in 32 bits so that large bytes can't wrap before the cap. Base 40, party 55,
    // recommended 50 and bonus 3 give 48.
    uint32_t level = base;
    // A party below the recommended level adds nothing; without the test the negative difference
    // would turn into a huge unsigned number.
    if (partyLevel > recommendedLevel) level += static_cast<uint32_t>(partyLevel - recommendedLevel);
    level += bonus;
    if (level == 0) return 1;
    return static_cast<uint8_t>(level > kArmyMaxLevel ? kArmyMaxLevel : level);
}

const ArmyBattleMissionRecord* GetArmyCurrentMission() {
    const uint32_t id = GetArmyBattleManager().m_missionId;
    if (id == 0) return nullptr;
    const auto* missions = LoadedGameTable<GDSArmyBattleMissionInfo>(GameDataSlot::ArmyBattleMissionConfig);
    return missions != nullptr ? missions->FindArmyBattleMissionRecord(id) : nullptr;
}

uint8_t GetArmyMissionLevel(uint8_t level) {
    const CArmyBattleData* data = GetArmyBattleManager().m_pData;
    const ArmyBattleMissionRecord* mission = data != nullptr ? GetArmyCurrentMission() : nullptr;
    // The mission is looked up only when there is a battle block, so this null test also covers
    // the read of the hard-mode flag.
    if (mission == nullptr || data->m_hardMode == 0) return level;
    return CalcArmyScaledLevel(level, data->m_partyLevel, ArmyMissionRecommendedLevel(*mission),
                               ArmyMissionHardModeBonus(*mission));
}

uint8_t CalcArmyPartyLevel() {
    const GameDataTableSet* container = GetGameDataContainer();
    uint32_t sum = 0;
    uint32_t count = 0;
    if (container != nullptr) {
        const auto& members = container->partyStatus.m_InfoPermanent.partyArmyList.m_buffer;
        for (uint8_t slot = 0; slot < 4; ++slot) {
            for (const PARTY_ARMY_INFO_P& member : members) {
                if (member.mainNo != slot) continue;
                // GetCharaStatus checks the handle's kind, index and the entry's own handle.
                if (const CharaListEntry* entry = GetCharaStatus(member.charaHdl);
                    entry != nullptr && entry->status != nullptr) {
                    sum += entry->status->nowLv & 0xFFu;
                    ++count;
                }
                // The first entry for a slot decides it: if its character doesn't resolve, the
                // slot is left out of the mean and no later entry is tried.
                break;
            }
        }
    }
    // One member needs no division and none must not divide by 0. Levels 40, 41 and 44 sum to 125
    // and give 41.
    if (count >= 2) sum /= count;
    if (sum == 0) return 1;
    return static_cast<uint8_t>(sum > kArmyMaxLevel ? kArmyMaxLevel : sum);
}

bool IsArmyResearchDone(uint32_t textIdHash, float* value) {
    // Zeroed first, so a caller that ignores the result still reads 0 on failure.
    if (value != nullptr) *value = 0.0f;
    if (textIdHash == 0 || !IsTechnologyResearched(textIdHash)) return false;
    if (value != nullptr) *value = static_cast<float>(GetResearchedValue(textIdHash));
    return true;
}

float GetArmyGaugeRateResearchBonus() {
    float sum = 0.0f;
    for (const uint32_t entry : {"ktech1102_01"_h, "ktech1102_02"_h}) {
        float value = 0.0f;
        if (IsArmyResearchDone(entry, &value)) sum += value;
    }
    return sum;
}

uint32_t GetArmyGaugeStockResearchLevel() {
    // The higher entry is asked first and is enough alone: the result is 2 even if the lower one
    // isn't researched.
    if (IsArmyResearchDone("ktech1105_02"_h)) return 2;
    return IsArmyResearchDone("ktech1105_01"_h) ? 1u : 0u;
}

uint32_t GetArmyTacticsResearchLevel() {
    // Same order as for the gauge stock: the higher entry decides before the lower is looked at.
    if (IsArmyResearchDone("ktech1101_02"_h)) return 2;
    return IsArmyResearchDone("ktech1101_01"_h) ? 1u : 0u;
}

}  // namespace vesk
