// Gimmick argument readers: one global read (stack left as it was) or one argument read each.
#include "game/command/lua_command_args.h"

#include <lua.hpp>

#include "engine/foundation/hash.h"
#include "engine/object/search_list.h"
#include "game/world/objects/map_object_manager.h"

namespace vesk {

// Turns the arguments of a gimmick command into objects and hashes. The two object readers take a
// handle from the argument, or through ReadLuaHandleGlobal when the call is too short, and then
// look it up in the given table or in the engine's object search. GetLuaHashArg stands alone. Each
// function checks the context and its Lua state first and reports failure by value: 0xFFFF, null
// or 0.
uint32_t ReadLuaHandleGlobal(const varo::LuaCommandContext* context, const char* name) {
    constexpr uint32_t kNoHandle = 0xFFFF;
    if (context == nullptr || context->L == nullptr || name == nullptr) return kNoHandle;
    const void* pointer = context->GetGlobalPointer(name);
    if (pointer == nullptr) return kNoHandle;
    return *static_cast<const uint32_t*>(pointer);
}

MapObject* GetLuaCharaHandleArg(const varo::LuaCommandContext* context, uint32_t argc, CMapObjectManager& table,
                                int32_t position) {
    if (context == nullptr || context->L == nullptr || position < 0) return nullptr;
    // Strictly greater, because positions start at 0: with argc 1, position 0 is read and position
    // 1 falls back on the global. Negative positions have already returned, so the cast cannot
    // turn -1 into a huge number.
    const uint32_t handle = argc > static_cast<uint32_t>(position) ? context->GetNumber(position)
                                                                   : ReadLuaHandleGlobal(context, "thisCharaHdl");
    return table.FindMapObjectByHandle(handle);
}

varo::CObject* GetLuaObjectHandleArg(const varo::LuaCommandContext* context, uint32_t argc, int32_t position) {
    if (context == nullptr || context->L == nullptr || position < 0) return nullptr;
    const uint32_t handle = argc > static_cast<uint32_t>(position) ? context->GetNumber(position)
                                                                   : ReadLuaHandleGlobal(context, "thisObjHdl");
    varo::IObjectSearch* search = varo::GetObjectSearch();
    // Only 0 is stopped here. The 0xFFFF that stands for a missing global goes on to the search
    // like any other handle.
    return search != nullptr && handle != 0 ? search->Get(handle) : nullptr;
}

uint32_t GetLuaHashArg(const varo::LuaCommandContext* context, int32_t position) {
    if (context == nullptr || context->L == nullptr) return 0;
    // The number test comes first because Lua's own lua_isstring also accepts numbers, and a hash
    // given as a number must not be hashed again as digits.
    if (context->IsNumber(position)) return context->GetNumber(position);
    if (context->IsString(position)) return varo::CalcNameHash(context->GetString(position));
    return 0;
}

}  // namespace vesk
