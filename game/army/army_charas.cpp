// The army characters' easy-action block and its frame step (see army_charas.h).
#include "game/army/army_charas.h"

#include "game/army/army_battle_manager.h"
#include "game/army/army_units.h"
#include "game/chara/easy_action_player.h"
#include "game/world/map_object.h"
#include "game/world/map_object_manager.h"
#include "game/world/map_object_model.h"

namespace vesk {

namespace army_charas_detail {

// Looks the figure up by handle on each call, so a figure that has gone gives null and not an old
// pointer. Handle 0 means the character has none.
const MapObject* ArmyCharaObject(const ARMY_BTL_CHARA& chara) {
    CMapObjectManager* objects = chara.objHandle != 0 ? GetMapObjectManager() : nullptr;
    return objects != nullptr ? objects->FindMapObjectByHandle(chara.objHandle) : nullptr;
}

}  // namespace army_charas_detail

ARMY_BTL_CHARA* GetArmyUnitChara(CArmyBattleData& data, const ARMY_BTL_SOLDIER& soldier) {
    return soldier.chara != 0 ? FindArmyChara(data, soldier.chara) : nullptr;
}

// Gives the zero vector when there is no figure, which a caller cannot tell from a figure standing
// at the origin.
varo::TVector3 GetArmyCharaPos(const ARMY_BTL_CHARA& chara) {
    const MapObject* object = army_charas_detail::ArmyCharaObject(chara);
    return object != nullptr ? object->position : varo::TVector3();
}

float GetArmyCharaYaw(const ARMY_BTL_CHARA& chara) {
    const MapObject* object = army_charas_detail::ArmyCharaObject(chara);
    return object != nullptr ? object->rotation.y : 0.0f;
}

bool InitArmyCharaTable(CArmyBattleData& data) {
    // Cleared before the list is set up, so ReleaseAllArmyCharas does its work even after a failed
    // start.
    data.charasReleased = 0;
    return data.charaActions.InitEaActDataList(kArmyCharaAreaId, kArmyCharaActDataCapacity, kArmyCharaSlots);
}

// Empties the slot behind the reference, handle included; a caller that still needs the handle
// must copy it first.
void ReleaseArmyChara(CArmyBattleData& data, ARMY_BTL_CHARA& chara) {
    CMapObjectManager* objects = GetMapObjectManager();
    if (MapObject* object = objects != nullptr && chara.objHandle != 0 ? objects->FindMapObjectByHandle(chara.objHandle)
                                                                       : nullptr) {
        // The model goes first, while the object still refers to it.
        ReleaseMapObjectModel(*object);
        ResetMapObject(*object);
    }
    if (chara.actionPlayer != 0) data.charaActions.StopPlayer(chara.actionPlayer);
    chara = ARMY_BTL_CHARA{};
}

// A second call does nothing until InitArmyCharaTable has run again. The characters stop their own
// players before the shared action list is cleared, since StopPlayer works on that list.
void ReleaseAllArmyCharas(CArmyBattleData& data) {
    if (data.charasReleased != 0) return;
    for (ARMY_BTL_CHARA& chara : data.charas) {
        if (chara.handle != 0) ReleaseArmyChara(data, chara);
    }
    data.charaActions.ClearEaActDataList();
    data.charasReleased = 1;
}

ARMY_BTL_CHARA* FindArmyChara(CArmyBattleData& data, uint32_t handle) {
    return ResolveArmySlot(data.charas, kArmyCharaSlots, handle);
}

uint32_t PlayArmyCharaAction(CArmyBattleData& data, uint32_t* outInstance, uint32_t chara,
                             const ARMY_CHARA_ACTION& action) {
    // Zeroed up front, so an unknown character or one without a player leaves 0 here as well as in
    // the return value.
    if (outInstance != nullptr) *outInstance = 0;
    const ARMY_BTL_CHARA* record = FindArmyChara(data, chara);
    EA_ACT_PLAYER* player = record != nullptr ? data.charaActions.FindPlayer(record->actionPlayer) : nullptr;
    if (player == nullptr) return 0;
    EaActRequest request;
    request.setName = action.actionId;
    request.blendTime = action.blend;
    request.tag = action.flag;
    request.interrupt = 1;
    const uint32_t instance = GetEaActParams(player, request);
    if (outInstance != nullptr) *outInstance = instance;
    return instance;
}

// Runs over the empty slots too; their flag is 0 already.
void ClearArmyCharaFrameFlags(CArmyBattleData& data) {
    for (ARMY_BTL_CHARA& chara : data.charas) chara.frameFlag = 0;
}

void UpdateArmyCharas(CArmyBattleData& data, float dt) {
    data.charaActions.UpdatePlayers(dt);
}

}  // namespace vesk
