// Target references to objects and their collision parts (see cmd_target_part.h). Companion
// creatures and army units are above the battle: their field objects come through the seams
// that already answer for them.
#include "game/battle/hits/cmd_target_part.h"

#include <utility>

#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "game/battle/commands/battle_cmd_obj.h"
#include "game/battle/battle_manager.h"
#include "game/battle/hits/btl_hit_param.h"
#include "game/battle/bullets/cmd_eff_place.h"
#include "game/battle/commands/cmd_obj_model.h"
#include "game/collision/col_collection.h"
#include "game/system/seam.h"
#include "game/world/map/layout_records.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_tables.h"
#include "game/world/game_world.h"

namespace vesk {

namespace cmd_target_part_detail {

// The first of the map's hitable objects with the id; null for 0, none or no map.
const HitableObjInfo* FindCmdTargetHitable(uint32_t id) {
    CScnGameWorld* world = GetScnGameWorld();
    const MapObjectTables* tables = world != nullptr ? std::as_const(world->GetMapObjects()).GetTables() : nullptr;
    // An id of 0 is refused before the scan, because it would otherwise match the first record
    // whose own id is 0.
    if (tables == nullptr || id == 0) return nullptr;
    for (uint32_t i = 0; i < HitableObjTable::kCapacity; ++i) {
        if (tables->hitables.records[i].id == id) return &tables->hitables.records[i];
    }
    return nullptr;
}

}  // namespace cmd_target_part_detail

// Each kind turns its handle into an engine object by its own route, often in two steps: a battle
// character handle gives a BtlCharaWork, whose objectHandle then gives the object. Every step that
// finds nothing ends in null, so callers need one null check whatever the kind.
varo::CObject* FindCmdTargetObject(const BTL_CMD_TARGET& target) {
    // A handle of 0 means no target for every kind, so no lookup below is asked about it.
    if (target.handle == 0) return nullptr;
    // The battle may be null here. The kinds that need it test it themselves, so map objects,
    // hitables and engine objects still resolve outside a battle.
    CBattleManager* battle = GetBattleManager();
    switch (target.kind) {
        case kCmdTargetBattleChara: {
            const BtlCharaWork* chara = battle != nullptr ? battle->GetChara(target.handle) : nullptr;
            return chara != nullptr ? GetMapObjectEngineObject(chara->objectHandle) : nullptr;
        }
        case kCmdTargetFunyaUnit: {
            const IFunyaSquadLeaders* funya = Seam<IFunyaSquadLeaders>::Get();
            uint32_t mapObject = 0;
            // The unit's map object comes back through the out parameter, which counts only when
            // the call returns true.
            if (funya == nullptr || !funya->GetUnitObject(target.handle, mapObject)) return nullptr;
            return GetMapObjectEngineObject(mapObject);
        }
        case kCmdTargetMapObject: return GetMapObjectEngineObject(target.handle);
        case kCmdTargetHitable: {
            const HitableObjInfo* hitable = cmd_target_part_detail::FindCmdTargetHitable(target.handle);
            // The reference holds the prop's id, not an object handle; the object looked up is the
            // one in the record's intactHandle.
            return hitable != nullptr ? GetMapObjectEngineObject(hitable->intactHandle) : nullptr;
        }
        case kCmdTargetEngineObject: return varo::FindObjectBySearchHandle(target.handle);
        case kCmdTargetCmdObj: {
            const BTL_CMD_OBJ* object = battle != nullptr ? FindCmdObjByKey(*battle, target.handle) : nullptr;
            // A command object can be live without a model, in which case its model handle is 0
            // and the reference names no engine object.
            return object != nullptr && object->model != 0 ? varo::FindObjectBySearchHandle(object->model) : nullptr;
        }
        default: return nullptr;
    }
}

namespace cmd_target_part_detail {

// The collection of the object the reference's owner names (FindCmdTargetObject), or null.
const CColCollection* HitShapesOf(const CMD_HIT_SHAPE_REF& ref) {
    // The lookup reads only the handle and kind; the shape hash just fills its place in the target
    // and is used later, on the collection.
    varo::CObject* object = FindCmdTargetObject(BTL_CMD_TARGET{ref.owner, ref.shapeHash, ref.kind, 0});
    return object != nullptr ? FindColCollection(object) : nullptr;
}

// Shared body of the resolvers that leave the name search to the collection. The kind test has to
// stay: HitShapesOf follows ref.kind, so without it a resolver would answer for another kind's
// owner.
int32_t HitShapeIndex(const CMD_HIT_SHAPE_REF& ref, uint32_t kind) {
    if (ref.kind != kind) return -1;
    const CColCollection* shapes = HitShapesOf(ref);
    return shapes != nullptr ? shapes->FindColSetIndex(ref.shapeHash) : -1;
}

// The search of the kinds that look in place: the first set of that name, none for a name of 0.
int32_t HitShapeIndexInPlace(const CMD_HIT_SHAPE_REF& ref, uint32_t kind) {
    if (ref.kind != kind || ref.shapeHash == 0) return -1;
    const CColCollection* shapes = HitShapesOf(ref);
    if (shapes == nullptr) return -1;
    // The stored group count is capped at kColGroupMax, so the walk over m_aColGroup ends there
    // even if the count is larger.
    const uint32_t count = shapes->m_ColGroupNum < kColGroupMax ? shapes->m_ColGroupNum : kColGroupMax;
    for (uint32_t g = 0; g < count; ++g) {
        if (shapes->m_aColGroup[g].groupNameCrc == ref.shapeHash) return static_cast<int32_t>(g);
    }
    return -1;
}

}  // namespace cmd_target_part_detail

int32_t ResolveBattleCharaHitShape(const CMD_HIT_SHAPE_REF& ref) {
    return cmd_target_part_detail::HitShapeIndex(ref, kCmdTargetBattleChara);
}
int32_t ResolveFunyaUnitHitShape(const CMD_HIT_SHAPE_REF& ref) {
    return cmd_target_part_detail::HitShapeIndex(ref, kCmdTargetFunyaUnit);
}
int32_t ResolveMapObjectHitShape(const CMD_HIT_SHAPE_REF& ref) {
    return cmd_target_part_detail::HitShapeIndexInPlace(ref, kCmdTargetMapObject);
}
int32_t ResolveHitableObjectHitShape(const CMD_HIT_SHAPE_REF& ref) {
    return cmd_target_part_detail::HitShapeIndex(ref, kCmdTargetHitable);
}
int32_t ResolveEngineObjectHitShape(const CMD_HIT_SHAPE_REF& ref) {
    return cmd_target_part_detail::HitShapeIndexInPlace(ref, kCmdTargetEngineObject);
}
int32_t ResolveCmdObjHitShape(const CMD_HIT_SHAPE_REF& ref) {
    return cmd_target_part_detail::HitShapeIndex(ref, kCmdTargetCmdObj);
}

// The table is indexed by the CmdTargetKind value, so its order must follow the enum: kind 3 gives
// ResolveMapObjectHitShape, while kind 0 hits the null entry and kind 7 fails the range test. A
// new kind needs an entry, a larger array and a larger bound together.
CmdHitShapeResolver GetCmdHitShapeResolver(uint32_t kind) {
    static const CmdHitShapeResolver kResolvers[7] = {
        nullptr,
        ResolveBattleCharaHitShape,
        ResolveFunyaUnitHitShape,
        ResolveMapObjectHitShape,
        ResolveHitableObjectHitShape,
        ResolveEngineObjectHitShape,
        ResolveCmdObjHitShape,
    };
    return kind < 7 ? kResolvers[kind] : nullptr;
}

int32_t FindCmdHitShapeIndex(const CMD_HIT_SHAPE_REF& ref) {
    const CmdHitShapeResolver resolver = GetCmdHitShapeResolver(ref.kind);
    return resolver != nullptr ? resolver(ref) : -1;
}

// The target's sub field is the part name hash. The result goes to outIndex even when it is -1, so
// a caller's old value never survives the call.
int32_t ResolveTargetPartIndex(const BTL_CMD_TARGET& target, int32_t* outIndex) {
    const int32_t index = FindCmdHitShapeIndex(CMD_HIT_SHAPE_REF{target.handle, target.sub, target.kind});
    if (outIndex != nullptr) *outIndex = index;
    return index;
}

// The character id is only a gate. Once some live character has it, the index comes from the
// character that target.handle names, which need not be the same one.
int32_t FindBattleCharaPartIndex(int32_t* outIndex, uint32_t charaId, const BTL_CMD_TARGET& target) {
    int32_t index = -1;
    const CBattleManager* battle = GetBattleManager();
    bool present = false;
    for (uint32_t i = 0; battle != nullptr && i < kBtlCharaCount && !present; ++i) {
        // A slot with inUse 0 is passed over even if its charaId matches, so a character that has
        // left its slot does not open the gate.
        present = battle->m_charas[i].inUse != 0 && battle->m_charas[i].charaId == charaId;
    }
    if (present && target.kind == kCmdTargetBattleChara) index = ResolveTargetPartIndex(target);
    if (outIndex != nullptr) *outIndex = index;
    return index;
}

uint32_t GetBattleCharaMapHandle(uint32_t* outHandle, uint32_t btlCharaHandle) {
    CBattleManager* battle = GetBattleManager();
    const BtlCharaWork* chara = battle != nullptr ? battle->GetChara(btlCharaHandle) : nullptr;
    // A stale handle gives 0, which is also written to outHandle, so the out value is set on every
    // path.
    const uint32_t handle = chara != nullptr ? chara->objectHandle : 0;
    if (outHandle != nullptr) *outHandle = handle;
    return handle;
}

}  // namespace vesk
