// Hit volumes attached to objects: a command object spawned from an avoid-area record and bound
// to an effect or model object that carries a command effect parameter, following it by the
// record's offset and yaw, or, without an enabled record, shaped as the object's own collision.
// The parameter keeps the volumes in 32 slots.
#include <cmath>
#include <numbers>

#include "engine/foundation/math.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "game/battle/commands/battle_cmd_eff_param.h"
#include "game/battle/commands/battle_cmd_obj.h"
#include "game/battle/battle_manager.h"
#include "game/collision/col_collection.h"
#include "game/data/battle/battle_cmd_expansion.h"
#include "game/data/loaded_table.h"

namespace vesk {
namespace cmd_obj_attach_detail {

// The lowest slot without a live volume; -1 when all 32 hold one.
int32_t FreeAttachedSlot(CBattleManager& battle, CBattleCmdEffParam& param) {
    for (uint32_t i = 0; i < CBattleCmdEffParam::kAttachedCount; ++i) {
        const uint32_t handle = param.m_attached[i].handle;
        if (handle == 0 || battle.m_cmdObjList.Get(handle) == nullptr) return static_cast<int32_t>(i);
    }
    return -1;
}

float WrapAttachYaw(float yaw) {
    const double wrapped = std::remainder(static_cast<double>(yaw), 2.0 * std::numbers::pi);
    return static_cast<float>(wrapped);
}

}  // namespace cmd_obj_attach_detail

using namespace cmd_obj_attach_detail;

uint32_t AttachCmdObjToObject(uint32_t objectHandle, uint32_t expansionId, bool usePosition,
                              const varo::TVector3& position) {
    CBattleManager* battle = GetBattleManager();
    varo::CObject* object = battle != nullptr ? varo::FindObjectBySearchHandle(objectHandle) : nullptr;
    auto* param = object != nullptr ? dynamic_cast<CBattleCmdEffParam*>(object->FindProperty(
                                          varo::CalcNameHash("CBattleCmdEffParam"), false))
                                    : nullptr;
    if (param == nullptr) return 0;
    const GDSBattleCmdExpansion* table = LoadedGameTable<GDSBattleCmdExpansion>(GameDataSlot::BattleCmdExpansion);
    const AvoidAreaRecord* record =
        table != nullptr && expansionId != 0 ? table->FindAvoidArea(expansionId) : nullptr;
    // A record whose first flag is set is switched off.
    if (record != nullptr && record->flag11) record = nullptr;
    // Without an enabled record the volume takes the shape of the object's own collision: the
    // collection's first part, its kind and its four shape values, with no offset.
    const COL_PART_INFO* ownShape = nullptr;
    if (record == nullptr) {
        const CColCollection* collection = FindColCollection(object);
        if (collection == nullptr || collection->m_ColPartNum == 0 || collection->m_ColPartInfo[0].shapeType == 0)
            return 0;
        ownShape = &collection->m_ColPartInfo[0];
    }
    const int32_t slot = FreeAttachedSlot(*battle, *param);
    if (slot < 0) return 0;

    BTL_CMD_OBJ_REQ request;
    InitBtlCmdObjReq(request);
    request.key = MakeCmdObjKey("cmdObj_%u_%u", objectHandle, static_cast<uint32_t>(slot));
    request.cmdId = param->m_cmdId;
    request.cmdHandle = param->m_cmdHandle;
    request.owner = param->m_owner;
    request.target = param->m_target;
    request.funyaSquad = param->m_funyaSquad;
    request.hitParam = param->m_hitParam;
    const BtlCharaWork* owner = battle->GetChara(param->m_owner);
    request.sideFlags = owner != nullptr ? owner->sideFlags : 0u;
    const bool sided = (request.sideFlags & 0xFu) != 0;
    const bool reverse = record != nullptr && record->flag12;
    if (!reverse) {
        request.mask = sided ? kCmdObjMaskPartySide : kCmdObjMaskEnemySide;
        request.requestFlagA = 1;
    } else {
        request.mask = sided || param->m_funyaSquad != 0 ? kCmdObjMaskEnemySide : kCmdObjMaskPartySide;
        request.requestFlagB = 1;
    }
    BTL_CMD_OBJ_SHAPE& shape = request.shapes[0];
    request.shapeCount = 1;
    request.singleShape = 1;
    float ox = 0.0f, oy = 0.0f, oz = 0.0f, yawOffset = 0.0f;
    if (ownShape != nullptr) {
        shape.kind = ownShape->shapeType;
        for (uint32_t i = 0; i < 4; ++i) shape.size[i] = ownShape->params[i];
    } else {
        if (record->value4 == 2) {
            shape.kind = 3;
            shape.size[0] = record->values5to7[0];
            shape.size[1] = 3.0f;
            shape.size[2] = record->values5to7[1];
        } else {
            shape.kind = 1;
            shape.size[0] = record->values5to7[0];
        }
        ox = record->values8to10[0], oy = record->values8to10[1], oz = record->values8to10[2];
        yawOffset = record->values5to7[2] * 0.017453292f;
    }
    const varo::TMatrix34& world = object->GetWorldMatrix();
    const varo::TVector3 base = usePosition ? position : varo::GetMatrixTranslation(world);
    const float yaw = object->m_yaw;
    const float c = std::cos(yaw), s = std::sin(yaw);
    shape.x = base.x + (ox * c + oz * s);
    shape.y = base.y + oy;
    shape.z = base.z - (ox * s - oz * c);
    shape.rotation = WrapAttachYaw(yaw + yawOffset);
    request.offsetX = ox;
    request.offsetY = oy;
    request.offsetZ = oz;
    request.offsetYaw = yawOffset;
    request.model = objectHandle;
    request.hasModel = 1;
    request.follows = 1;
    request.active = 1;
    const BTL_CMD_OBJ* spawned = SpawnBtlCmdObj(*battle, request);
    if (spawned == nullptr) return 0;
    param->m_attached[slot].handle = spawned->handle;
    param->m_attached[slot].attached = 1;
    param->m_attached[slot].spare = 0;
    return spawned->handle;
}

}  // namespace vesk
