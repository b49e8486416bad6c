// The map gimmick commands that drive an object's two motion components: a slide pushed by an
// acceleration and braked to a stop, and a float. The object is the optional argument after the
// others, else the running gimmick's own object; a missing object or component changes nothing
// and gives the script true (the float command answers false).
#include "engine/object/class_registry.h"
#include "engine/object/component_lookup.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "game/command/lua_command_args.h"
#include "game/command/gimmick/lua_command_gimmick_handlers.h"
#include "game/map/arrangement/map_object_properties.h"

namespace vesk::cmd_gimmick {
namespace gimmick_motion_commands_detail {

using varo::operator""_h;

varo::CObject* MotionCommandObject(const varo::LuaCommandContext* context, uint32_t argc, uint32_t position) {
    const uint32_t handle = argc > position ? context->GetNumber(static_cast<int32_t>(position))
                                            : ReadLuaHandleGlobal(context, "thisObjHdl");
    varo::IObjectSearch* search = varo::GetObjectSearch();
    return search != nullptr && handle != 0 ? search->Get(handle) : nullptr;
}

template <class T>
T* FindOrCreateMotionComponent(varo::CObject* object, uint32_t classHash) {
    if (object == nullptr) return nullptr;
    if (T* found = varo::FindComponent<T>(object)) return found;
    return dynamic_cast<T*>(varo::CreateRegisteredObject(object, object->GetMemHandle(), classHash));
}

}  // namespace gimmick_motion_commands_detail

using namespace gimmick_motion_commands_detail;

bool GimSlideObj(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 4) return false;
    auto* accel = FindOrCreateMotionComponent<CCharaAccelVec>(MotionCommandObject(context, argc, 4), "CCharaAccelVec"_h);
    if (accel == nullptr) return true;
    accel->m_maxSpeed = context->GetFloat(3);
    // A zero vector changes only the speed limit of a slide in progress.
    SetCharaAccel(*accel, varo::TVector3(context->GetFloat(0), context->GetFloat(1), context->GetFloat(2)));
    return true;
}

bool GimStopSlideObj(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    auto* accel = varo::FindComponent<CCharaAccelVec>(MotionCommandObject(context, argc, 1));
    if (accel == nullptr) return true;
    accel->m_accelerating = 0;
    accel->m_braking = 1;
    accel->m_brakeFactor = context->GetFloat(0);
    return true;
}

bool GimSetGimmickFloat(varo::LuaCommandContext* context, uint32_t argc) {
    varo::CObject* object = MotionCommandObject(context, argc, 0);
    auto* floating = FindOrCreateMotionComponent<CMapGimmickFloatObj>(object, "CMapGimmickFloatObj"_h);
    if (floating == nullptr) return false;
    floating->m_initPos = object->GetLocalPos();
    floating->m_active = 1;
    floating->m_maxDelta = argc > 1 ? context->GetFloat(1) : 0.0f;
    return true;
}

}  // namespace vesk::cmd_gimmick
