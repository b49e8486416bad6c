// The map gimmick commands over funya acts: a group of funya added around a point, played,
// asked about and removed through the map gimmick manager's funya controller. Scripts hold an act
// as its list position + 1 (0: none).
#include <algorithm>
#include <cstdio>

#include "engine/foundation/hash.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "game/command/lua_command_args.h"
#include "game/command/gimmick/lua_command_gimmick_handlers.h"
#include "game/map/gimmicks/map_gimmick_manager.h"

namespace vesk::cmd_gimmick {

namespace gimmick_funya_act_detail {

CMapGimmickFunyaController* FunyaController() {
    CMapGimmickFunyaController& controller = GetMapGimmickManager().funya;
    return controller.GetActions().IsCreated() ? &controller : nullptr;
}

// The act position of a handle argument; kCapacity (no act) for handle 0.
uint32_t ActPosition(const varo::LuaCommandContext* context) {
    const uint32_t handle = context->GetNumber(0);
    return handle != 0 ? handle - 1 : CMapGimmickFunyaController::kCapacity;
}

// The name hash of the running gimmick's own object; 0 without one.
uint32_t OwnObjectName(const varo::LuaCommandContext* context) {
    const uint32_t handle = ReadLuaHandleGlobal(context, "thisObjHdl");
    varo::IObjectSearch* search = varo::GetObjectSearch();
    const varo::CObject* object = search != nullptr && handle != 0 && handle != 0xFFFF ? search->Get(handle) : nullptr;
    return object != nullptr ? object->GetNameCrc().value : 0;
}

}  // namespace gimmick_funya_act_detail

using namespace gimmick_funya_act_detail;

// (funya character, count, target x, y, z, height above the target or an offset x, y, z, minimum
// and maximum distance, height jitter, delay step, absorb effect, end effect[, act name]).
bool GimAddFunyaAction(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 12) return false;
    CMapGimmickFunyaController* controller = FunyaController();
    if (controller == nullptr) return context->PushInt(0);
    CMapGimmickFunyaController::MAP_GIM_FUNYA_INFO action;
    action.charaId = GetLuaHashArg(context, 0);
    // The act has room for ten funya; more are not placed.
    const int32_t count = context->GetInt(1);
    action.count = static_cast<uint16_t>(std::clamp<int32_t>(count, 0, CMapGimmickFunyaController::kFunyaCapacity));
    action.target = varo::TVector4(context->GetFloat(2), context->GetFloat(3), context->GetFloat(4), 0.0f);
    int32_t w = 6;
    if (argc < 14) {
        action.origin = varo::TVector4(action.target.x, action.target.y + context->GetFloat(5), action.target.z, 0.0f);
    } else {
        action.origin = varo::TVector4(action.target.x + context->GetFloat(5), action.target.y + context->GetFloat(6),
                                       action.target.z + context->GetFloat(7), 0.0f);
        w = 8;
    }
    action.minDistance = context->GetFloat(w);
    action.maxDistance = context->GetFloat(w + 1);
    action.heightJitter = context->GetFloat(w + 2);
    action.delayStep = context->GetFloat(w + 3);
    action.absorbEffectId = GetLuaHashArg(context, w + 4);
    action.endEffectId = GetLuaHashArg(context, w + 5);
    if (argc > static_cast<uint32_t>(w + 6)) {
        action.id = GetLuaHashArg(context, w + 6);
    } else if (const uint32_t own = OwnObjectName(context)) {
        action.id = own;
    } else {
        char name[32];
        std::snprintf(name, sizeof name, "gimFunyaAct_%u", action.charaId);
        action.id = varo::HashName(name).value;
    }
    return context->PushInt(static_cast<int32_t>(controller->AddFunyaAction(action)));
}

bool GimPlayFunyaAction(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    CMapGimmickFunyaController* controller = FunyaController();
    if (controller == nullptr) return context->PushInt(0);
    controller->PlayFunyaAction(ActPosition(context));
    return true;
}

bool GimIsPlayingFunyaAction(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    const CMapGimmickFunyaController* controller = FunyaController();
    return context->PushBool(controller != nullptr && controller->IsFunyaActionPlaying(ActPosition(context)));
}

bool GimIsFirstFunyaEnd(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    const CMapGimmickFunyaController* controller = FunyaController();
    return context->PushBool(controller != nullptr && controller->IsFirstFunyaEnded(ActPosition(context)));
}

bool GimStopFunyaAction(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    if (CMapGimmickFunyaController* controller = FunyaController()) controller->RemoveFunyaAction(ActPosition(context));
    return true;
}

}  // namespace vesk::cmd_gimmick
