// The map gimmick commands over a gimmick object's named custom parameters. The object is the
// optional argument after the others, else the running gimmick's own object; outside the field
// (no gimmick list) they change nothing and give the script true.
#include <cstring>

#include "engine/object/property/custom_param.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "game/command/lua_command_args.h"
#include "game/command/gimmick/lua_command_gimmick_handlers.h"
#include "game/map/gimmicks/map_gimmick_manager.h"

namespace vesk::cmd_gimmick {
namespace gimmick_param_commands_detail {

// Every caller passes its count of required arguments as position, so `argc > position` means the
// optional handle was given: with position 2, three arguments make argument 2 the handle. An
// explicit handle of 0 gives null and does not fall back to the own object.
varo::CObject* ParamCommandObject(const varo::LuaCommandContext* context, uint32_t argc, uint32_t position) {
    const uint32_t handle = argc > position ? context->GetNumber(static_cast<int32_t>(position))
                                            : ReadLuaHandleGlobal(context, "thisObjHdl");
    varo::IObjectSearch* search = varo::GetObjectSearch();
    return search != nullptr && handle != 0 ? search->Get(handle) : nullptr;
}

bool InField() {
    return GetMapGimmickManager().gimmicks.IsCreated();
}

}  // namespace gimmick_param_commands_detail

using namespace gimmick_param_commands_detail;

// Pushes one result per element, so the script receives as many values as the parameter holds.
// False is kept for a missing name; every later exit gives true.
bool GimGetCustomParam(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    varo::CObject* object = ParamCommandObject(context, argc, 1);
    if (object == nullptr || !InField()) return true;
    const varo::ICustomParamCtrl::ParamData* param = FindGimmickCustomParamByHash(object, GetLuaHashArg(context, 0));
    if (param == nullptr || param->m_pValue == nullptr) return true;
    uint32_t count = param->GetElementCount();
    // A value kept in its own storage has room for four elements.
    if (param->m_pValue == &param->m_value && count > 4) count = 4;
    const auto* words = reinterpret_cast<const uint32_t*>(param->m_pValue);
    for (uint32_t i = 0; i < count; ++i) {
        bool pushed = false;
        // The bits of m_desc from 24 up choose how each word is read: 0x02000000 gives 2, a float.
        switch (param->m_desc >> 24) {
            case 0: {
                int32_t value = 0;
                std::memcpy(&value, &words[i], sizeof value);
                pushed = context->PushInt(value);
                break;
            }
            case 1:
                pushed = context->PushUnsigned(words[i]);
                break;
            case 2: {
                float value = 0.0f;
                // Copies the bits instead of converting the number: the word 0x3F800000 becomes
                // 1.0, where a cast would give 1065353216.
                std::memcpy(&value, &words[i], sizeof value);
                pushed = context->PushFloat(value);
                break;
            }
            default:
                return true;
        }
        // Values pushed before a failed push stay as results.
        if (!pushed) return true;
    }
    return true;
}

bool GimSetCustomParamFloat(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 2) return false;
    // The name goes on as text here, while GimGetCustomParam looks its parameter up by hash.
    SetGimmickCustomParamFloat(ParamCommandObject(context, argc, 2), context->GetString(0), context->GetFloat(1));
    return true;
}

bool GimSetCustomParamUInt(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 2) return false;
    // Read as 64 bits and then narrowed, so values above the signed 32-bit range arrive whole:
    // 4294967295 stays 4294967295.
    SetGimmickCustomParamUInt(ParamCommandObject(context, argc, 2), context->GetString(0),
                              static_cast<uint32_t>(context->GetInt64(1)));
    return true;
}

bool GimSetCustomParamInt(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 2) return false;
    SetGimmickCustomParamInt(ParamCommandObject(context, argc, 2), context->GetString(0), context->GetInt(1));
    return true;
}

}  // namespace vesk::cmd_gimmick
