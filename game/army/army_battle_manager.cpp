// The process's army battle manager.
#include "game/army/army_battle_manager.h"

#include "engine/foundation/hash.h"

namespace vesk {
using varo::operator""_h;

bool CArmyBattleManager::IsArmyMission9600() const {
    return m_missionId == "mi9600"_h;
}

CArmyBattleManager& GetArmyBattleManager() {
    static CArmyBattleManager manager;
    return manager;
}

}  // namespace vesk
