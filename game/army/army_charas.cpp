// The army characters' easy-action block and its frame step (see army_charas.h).
#include "game/army/army_charas.h"

#include "game/army/army_battle_manager.h"

namespace vesk {

bool InitArmyCharaTable(CArmyBattleData& data) {
    data.charasReleased = 0;
    return data.charaActions.InitEaActDataList(kArmyCharaAreaId, kArmyCharaActDataCapacity, kArmyCharaSlots);
}

void ReleaseAllArmyCharas(CArmyBattleData& data) {
    if (data.charasReleased != 0) return;
    data.charaActions.ClearEaActDataList();
    data.charasReleased = 1;
}

void UpdateArmyCharas(CArmyBattleData& data, float dt) {
    data.charaActions.UpdatePlayers(dt);
}

}  // namespace vesk
