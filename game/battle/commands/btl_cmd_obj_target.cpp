// Command object targets: built in the target registry's pool, following their model object.
#include "game/battle/commands/btl_cmd_obj_target.h"

#include <cmath>
#include <cstring>

#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "game/battle/commands/battle_cmd_obj.h"
#include "game/battle/battle_manager.h"
#include "game/battle/commands/cmd_obj_model.h"
#include "game/collision/col_info.h"
#include "game/world/objects/target_manager.h"

namespace vesk {

namespace btl_cmd_obj_target_detail {

constexpr uint32_t kCmdObjTargetProtectedAttr = 0x20000;  // such objects are never targets

// The target keeps a search handle instead of a pointer and looks the model up on each call, so a
// model that has since gone gives null here: no position, a yaw of 0 and a failed height check.
varo::CObject* CmdObjTargetModel(uint32_t handle) {
    return handle != 0 ? varo::FindObjectBySearchHandle(handle) : nullptr;
}

}  // namespace btl_cmd_obj_target_detail

// The returned pointer aims at this target's own m_position, which the next call overwrites. Copy
// the point if it has to outlive that.
const varo::TVector3* CTargetObjectBtlCmdObj::GetTargetPosition() const {
    varo::CObject* model = btl_cmd_obj_target_detail::CmdObjTargetModel(objectHandle);
    if (model == nullptr) return nullptr;
    const varo::TMatrix34& m = model->GetWorldMatrix();
    m_position = varo::TVector3(m.m[0][3], m.m[1][3], m.m[2][3]);
    return &m_position;
}

float CTargetObjectBtlCmdObj::GetTargetYaw() const {
    varo::CObject* model = btl_cmd_obj_target_detail::CmdObjTargetModel(objectHandle);
    if (model == nullptr) return 0.0f;
    const varo::TMatrix34& m = model->GetWorldMatrix();
    // Both terms come from the matrix's third column: a forward axis of (0, 0, 1) gives 0 and (1,
    // 0, 0) gives +pi/2.
    return std::atan2(m.m[0][2], m.m[2][2]);  // the heading of the model's forward axis
}

float CTargetObjectBtlCmdObj::GetTargetRange() const {
    return size > 0.0f ? size * 0.5f + 1.5f : kTargetDefaultRange;
}

// Measured against the model's live height, not the stored cursor point. A difference of exactly 2
// fails.
bool CTargetObjectBtlCmdObj::CheckTargetHeight(const varo::TVector3& playerPosition) const {
    const varo::TVector3* at = GetTargetPosition();
    return at != nullptr && std::fabs(playerPosition.y - at->y) < 2.0f;
}

varo::TVector3* CTargetObjectBtlCmdObj::GetAimPoint(varo::TVector3* out) const {
    if (out != nullptr) *out = cursorPosition;
    return out;
}

uint32_t* CTargetObjectBtlCmdObj::GetTargetSubId(uint32_t* out) const {
    if (out != nullptr) *out = subId;
    return out;
}

uint32_t AddCmdObjTarget(CTargetManager& targets, const CTargetObjectBtlCmdObj& prototype) {
    return targets.Register(prototype);
}

// A result of 0 covers both a template that `inRange` turned down and a registry with no room, so
// callers can't tell the two apart.
uint32_t AddCmdObjTargetIfInRange(CTargetManager& targets, const CTargetObjectBtlCmdObj& prototype,
                                  BtlCmdObjTargetTest inRange) {
    if (inRange != nullptr && !inRange(targets, prototype)) return 0;
    return AddCmdObjTarget(targets, prototype);
}

bool RegisterCmdObjTargets(CBattleManager& manager, CTargetManager& targets, BtlCmdObjTargetTest inRange) {
    bool any = false;
    for (BTL_CMD_OBJ* o = manager.m_cmdObjList.First(); o != nullptr; o = manager.m_cmdObjList.Next(o)) {
        if (o->deleted != 0 || (o->cmdFlags & btl_cmd_obj_target_detail::kCmdObjTargetProtectedAttr) != 0) continue;
        // A running model command object is aimed at through its first guard part once built.
        if (o->modelObj.mapObject != 0) {
            if (o->modelObj.state > kCmdObjModelBuild && o->modelObj.guardShapeKey != 0) {
                CmdObjModel model(manager, *o);
                // The `|=` does not short-circuit, so later objects still register after the first
                // success.
                any |= model.RegisterAsTarget(targets, inRange) && o->modelObj.targetId != 0;
            }
            // Ends the turn for model objects whether or not they registered, so they don't also
            // register through the plain guard shape below.
            continue;
        }
        if (o->guardColKey == 0 || o->guardShapeCount == 0 || o->guardWindow == 0) continue;
        const COL_INFO* guard = manager.m_colList.IsCreated() ? manager.m_colList.FindEntry(o->guardColKey) : nullptr;
        if (guard == nullptr) continue;
        CTargetObjectBtlCmdObj prototype;
        prototype.objectHandle = o->model;
        prototype.subId = o->guardSetId;
        // This point is a copy taken now, while GetTargetPosition follows the model.
        prototype.cursorPosition =
            varo::TVector3(guard->transform.m[0][3], guard->transform.m[1][3], guard->transform.m[2][3]);
        // Doubled here because GetTargetRange halves it again: a parameter of 3 gives size 6 and
        // range 4.5. Zero or less stores -1, which selects the default range.
        prototype.size = guard->params[0] > 0.0f ? guard->params[0] * 2.0f : -1.0f;
        prototype.enabled = 1;
        any |= AddCmdObjTargetIfInRange(targets, prototype, inRange) != 0;
    }
    return any;
}

}  // namespace vesk
