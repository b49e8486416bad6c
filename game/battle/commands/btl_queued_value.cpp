// The queued battle value's way from the scripts to the battle manager.
#include "game/battle/commands/btl_queued_value.h"

#include "game/battle/battle_manager.h"
#include "game/save/game_data_container.h"

namespace vesk {

void AddQueuedBattleValue(int32_t value) {
    GameDataTableSet* data = GetGameDataContainer();
    if (data == nullptr) return;
    CBattleManager* battle = GetBattleManager();
    // A field battle runs while the play state holds its battle group.
    if (battle != nullptr && data->partyStatus.work.battle.encounterId != 0) {
        battle->queuedBattleValue += value;
    } else {
        data->battleOutcome.queuedBattleValue += value;
    }
}

void HandQueuedBattleValue(CBattleManager& manager) {
    GameDataTableSet* data = GetGameDataContainer();
    if (data != nullptr) manager.queuedBattleValue = data->battleOutcome.TakeQueuedBattleValue();
}

}  // namespace vesk
