// The army battle manager: one object for the whole run that names the current army battle
// mission and, while a battle runs in the field, holds that battle's data block (null between
// battles). This start of it keeps what the field world reads: the mission id and the block's
// result code, which is written once per battle (only while it is 0). Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

// The data block of a running army battle.
struct CArmyBattleData {
    // 0 running, 1 all player units down, 2 failed, 3 other, 4 cleared.
    uint8_t m_result = 0;

    // Records the result unless one is recorded already; false then.
    bool SetResult(uint8_t result) {
        if (m_result != 0) return false;
        m_result = result;
        return true;
    }
};

class CArmyBattleManager {
public:
    uint32_t m_missionId = 0;  // the current mission's id (a name hash); 0 none
    CArmyBattleData* m_pData = nullptr;  // the running battle's block; null between battles

    bool IsBattleRunning() const { return m_pData != nullptr; }
    // Whether the current mission is the giant battle "mi9600".
    bool IsArmyMission9600() const;
};

CArmyBattleManager& GetArmyBattleManager();

}  // namespace vesk
