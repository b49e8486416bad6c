// The army characters' easy-action block and its frame step (see army_charas.h).
#include "game/army/army_charas.h"

#include "game/army/army_battle_manager.h"
#include "game/army/army_units.h"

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

ARMY_BTL_CHARA* FindArmyChara(CArmyBattleData& data, uint32_t handle) {
    return ResolveArmySlot(data.charas, kArmyCharaSlots, handle);
}

void ClearArmyCharaFrameFlags(CArmyBattleData& data) {
    for (ARMY_BTL_CHARA& chara : data.charas) chara.frameFlag = 0;
}

void UpdateArmyCharas(CArmyBattleData& data, float dt) {
    data.charaActions.UpdatePlayers(dt);
}

}  // namespace vesk
