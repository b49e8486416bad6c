// Target references to objects and their collision parts (see cmd_target_part.h). Companion
// creatures and army units are above the battle: their field objects come through the seams
// that already answer for them.
#include "game/battle/cmd_target_part.h"

#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "game/battle/battle_cmd_obj.h"
#include "game/battle/battle_manager.h"
#include "game/battle/btl_hit_param.h"
#include "game/battle/cmd_eff_place.h"
#include "game/battle/cmd_obj_model.h"
#include "game/collision/col_collection.h"
#include "game/system/seam.h"
#include "game/world/army_battle_view.h"

namespace vesk {

// Each kind ends in one of two lookups. Battle characters, creature units, map objects and army
// units come down to a map object handle, while engine objects and command objects come down to a
// search handle.
varo::CObject* FindCmdTargetObject(const BTL_CMD_TARGET& target) {
    if (target.handle == 0) return nullptr;
    // The manager may be null here. The kinds that don't need a battle must still resolve, so only
    // the two that use it test it.
    CBattleManager* battle = GetBattleManager();
    switch (target.kind) {
        case kCmdTargetBattleChara: {
            const BtlCharaWork* chara = battle != nullptr ? battle->GetChara(target.handle) : nullptr;
            return chara != nullptr ? GetMapObjectEngineObject(chara->objectHandle) : nullptr;
        }
        case kCmdTargetFunyaUnit: {
            const IFunyaSquadLeaders* funya = Seam<IFunyaSquadLeaders>::Get();
            uint32_t mapObject = 0;
            // A creature module that isn't there and a unit it can't find end alike, and mapObject
            // is read only after the call has succeeded.
            if (funya == nullptr || !funya->GetUnitObject(target.handle, mapObject)) return nullptr;
            return GetMapObjectEngineObject(mapObject);
        }
        case kCmdTargetMapObject: return GetMapObjectEngineObject(target.handle);
        case kCmdTargetArmyUnit: {
            const IArmyBattleView* army = Seam<IArmyBattleView>::Get();
            return army != nullptr ? GetMapObjectEngineObject(army->GetUnitObject(target.handle)) : nullptr;
        }
        case kCmdTargetEngineObject: return varo::FindObjectBySearchHandle(target.handle);
        case kCmdTargetCmdObj: {
            // Several command objects can share a key; the one that answers is the first in list
            // order.
            const BTL_CMD_OBJ* object = battle != nullptr ? FindCmdObjByKey(*battle, target.handle) : nullptr;
            return object != nullptr && object->model != 0 ? varo::FindObjectBySearchHandle(object->model) : nullptr;
        }
        default: return nullptr;
    }
}

int32_t ResolveTargetPartIndex(const BTL_CMD_TARGET& target, int32_t* outIndex) {
    int32_t index = -1;
    // Without a part hash the object isn't looked up at all.
    if (target.sub != 0) {
        varo::CObject* object = FindCmdTargetObject(target);
        const CColCollection* collection = object != nullptr ? FindColCollection(object) : nullptr;
        if (collection != nullptr) index = collection->FindColSetIndex(target.sub);
    }
    // Written on every path, so that a caller's earlier value never survives a failed lookup.
    if (outIndex != nullptr) *outIndex = index;
    return index;
}

// charaId is only a gate: it has to be on the field, but it is not compared with the character the
// target names. The part is looked up on the target's own object.
int32_t FindBattleCharaPartIndex(int32_t* outIndex, uint32_t charaId, const BTL_CMD_TARGET& target) {
    int32_t index = -1;
    const CBattleManager* battle = GetBattleManager();
    bool present = false;
    // A null battle makes no pass, which leaves present false and the index at -1.
    for (uint32_t i = 0; battle != nullptr && i < kBtlCharaCount && !present; ++i) {
        present = battle->m_charas[i].inUse != 0 && battle->m_charas[i].charaId == charaId;
    }
    if (present && target.kind == kCmdTargetBattleChara) index = ResolveTargetPartIndex(target);
    if (outIndex != nullptr) *outIndex = index;
    return index;
}

// The handle comes from the character's work entry and is not checked against the map object
// itself.
uint32_t GetBattleCharaMapHandle(uint32_t* outHandle, uint32_t btlCharaHandle) {
    CBattleManager* battle = GetBattleManager();
    const BtlCharaWork* chara = battle != nullptr ? battle->GetChara(btlCharaHandle) : nullptr;
    const uint32_t handle = chara != nullptr ? chara->objectHandle : 0;
    if (outHandle != nullptr) *outHandle = handle;
    return handle;
}

}  // namespace vesk
