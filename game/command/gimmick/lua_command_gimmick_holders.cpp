// The map gimmick commands over a gimmick object's two holders: the object holder's 32 numbered
// slots (its own object only; the numbers are read without a count check, a missing one reading
// 0) and the effect holder that keeps an effect from fading. A missing object or holder changes
// nothing and gives the script true.
#include "engine/object/component_lookup.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "game/command/lua_command_args.h"
#include "game/command/gimmick/lua_command_gimmick_handlers.h"
#include "game/map/arrangement/map_object_properties.h"

namespace vesk::cmd_gimmick {
namespace gimmick_holder_commands_detail {

using varo::operator""_h;

varo::CObject* HolderSearchObject(uint32_t handle) {
    varo::IObjectSearch* search = varo::GetObjectSearch();
    return search != nullptr && handle != 0 ? search->Get(handle) : nullptr;
}

// The running gimmick's own object's holder.
CMapGimmickObjHolder* OwnObjHolder(const varo::LuaCommandContext* context) {
    return varo::FindComponent<CMapGimmickObjHolder>(HolderSearchObject(ReadLuaHandleGlobal(context, "thisObjHdl")));
}

}  // namespace gimmick_holder_commands_detail

using namespace gimmick_holder_commands_detail;

bool GimCreateObjHolder(varo::LuaCommandContext* context, uint32_t) {
    varo::CObject* object = HolderSearchObject(ReadLuaHandleGlobal(context, "thisObjHdl"));
    if (object == nullptr) return true;
    // An existing holder is cleared rather than a second one added.
    auto* holder = varo::FindComponent<CMapGimmickObjHolder>(object);
    if (holder == nullptr) {
        holder = dynamic_cast<CMapGimmickObjHolder*>(
            varo::CreateRegisteredObject(object, object->GetMemHandle(), "CMapGimmickObjHolder"_h));
    }
    if (holder != nullptr) holder->Clear();
    return true;
}

bool GimAddObjHolder(varo::LuaCommandContext* context, uint32_t) {
    if (CMapGimmickObjHolder* holder = OwnObjHolder(context))
        holder->Add(context->GetNumber(0), context->GetNumber(1), context->GetNumber(2));
    return true;
}

bool GimRemoveObjHolder(varo::LuaCommandContext* context, uint32_t) {
    if (CMapGimmickObjHolder* holder = OwnObjHolder(context)) holder->Remove(context->GetNumber(0));
    return true;
}

bool GimGetObjFromObjHolder(varo::LuaCommandContext* context, uint32_t) {
    const CMapGimmickObjHolder* holder = OwnObjHolder(context);
    if (holder == nullptr) return true;
    const CMapGimmickObjHolder::Slot slot = holder->Get(context->GetNumber(0));
    return context->PushUnsigned(slot.handle) && context->PushUnsigned(slot.value);
}

bool GimHoldEffectEver(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 2) return false;
    varo::CObject* object = HolderSearchObject(context->GetNumber(1));
    if (object != nullptr) HoldGimmickEffect(*object, static_cast<uint32_t>(context->GetInt64(0)));
    return true;
}

bool GimUnholdEffect(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 2) return false;
    auto* holder = varo::FindComponent<CMapGimmickEffectProperty>(HolderSearchObject(context->GetNumber(1)));
    if (holder != nullptr) holder->ReleaseHeldEffect(argc > 2 && context->GetBool(2));
    return true;
}

}  // namespace vesk::cmd_gimmick
