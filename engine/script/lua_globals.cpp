// The seven common globals. Each records the stack top, does its work (which may push values),
// pushes its boolean result when it pushed nothing, and returns the values above the recorded
// top. INCLUDE runs the module under a protected call, so a failing module hands back its message
// and the caller's state stays usable.
#include "engine/script/lua_globals.h"

#include <lua.hpp>

#include <cstdio>
#include <cstring>

#include "engine/foundation/hash.h"
#include "engine/script/common_module_lua.h"
#include "engine/script/lua_script.h"
#include "engine/script/res_script_kinds.h"

namespace varo {

namespace lua_globals_detail {

// The reflected IEEE 802.3 table, built by the compiler.
constexpr uint32_t MakeCrcEntry(uint32_t n) {
    uint32_t c = n;
    for (int32_t k = 0; k < 8; ++k) c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    return c;
}
struct CrcTable {
    uint32_t entries[256];
};
constexpr CrcTable MakeCrcTable() {
    CrcTable table{};
    for (uint32_t n = 0; n < 256; ++n) table.entries[n] = MakeCrcEntry(n);
    return table;
}
constexpr CrcTable kBaseCrcTable = MakeCrcTable();

uint32_t BaseCrc32(const char* text) {
    uint32_t crc = 0xFFFFFFFFu;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
        crc = kBaseCrcTable.entries[(crc ^ *p) & 0xFFu] ^ (crc >> 8);
    }
    return ~crc;
}

int32_t FinishGlobal(lua_State* L, int32_t top, bool result) {
    if (lua_gettop(L) == top) lua_pushboolean(L, result ? 1 : 0);
    return lua_gettop(L) - top;
}

struct GlobalRow {
    const char* name;
    lua_CFunction function;
};
constexpr GlobalRow kCommonGlobals[] = {
    {"INCLUDE", &LuaGlobalInclude}, {"CRC32", &LuaGlobalCrc32},    {"BASE_CRC32", &LuaGlobalBaseCrc32},
    {"PRINT", &LuaGlobalIgnore},    {"WARNING", &LuaGlobalIgnore}, {"ASSERT", &LuaGlobalIgnore},
    {"print", &LuaGlobalIgnore},
};

int RegisterGlobalsBody(lua_State* L) {
    for (const GlobalRow& row : kCommonGlobals) {
        lua_pushcclosure(L, row.function, 0);
        lua_setglobal(L, row.name);
    }
    return 0;
}

}  // namespace lua_globals_detail

using namespace lua_globals_detail;

void RegisterCommonGlobals(lua_State* L) {
    if (L == nullptr) return;
    const int32_t top = lua_gettop(L);
    // Protected: setting globals allocates and may run a script's metamethods.
    lua_pushcfunction(L, &RegisterGlobalsBody);
    lua_pcall(L, 0, 0, 0);
    lua_settop(L, top);
}

int LuaGlobalInclude(lua_State* L) {
    const int32_t top = lua_gettop(L);
    const char* fileName = lua_tolstring(L, 1, nullptr);
    CCommonModuleLua* owner = GetCommonModuleLua();
    if (owner == nullptr || fileName == nullptr) return FinishGlobal(L, top, false);
    CResLua* chunk = LoadResource(owner->GetAreaId() & 0x7F, fileName, 1);
    owner->HoldIncluded(chunk);
    if (chunk == nullptr || !chunk->IsLoaded()) return FinishGlobal(L, top, false);
    char chunkName[16];
    std::snprintf(chunkName, sizeof(chunkName), "=%08X", chunk->GetNameHash());
    // On failure the message stays on the stack and is the result.
    if (LoadLuaSourceChunk(L, chunk->GetData(), chunk->GetDataSize(), chunkName) == LUA_OK) {
        lua_pcall(L, 0, 0, 0);
    }
    return FinishGlobal(L, top, true);
}

int LuaGlobalCrc32(lua_State* L) {
    const int32_t top = lua_gettop(L);
    const char* text = lua_tolstring(L, 1, nullptr);
    if (text == nullptr) {
        lua_pushinteger(L, 0);
    } else {
        lua_pushunsigned(L, CalcNameHash(text));
    }
    return FinishGlobal(L, top, true);
}

int LuaGlobalBaseCrc32(lua_State* L) {
    const int32_t top = lua_gettop(L);
    const char* text = lua_tolstring(L, 1, nullptr);
    if (text == nullptr) {
        lua_pushinteger(L, 0);
    } else {
        lua_pushunsigned(L, BaseCrc32(text));
    }
    return FinishGlobal(L, top, true);
}

int LuaGlobalIgnore(lua_State* L) {
    return FinishGlobal(L, lua_gettop(L), true);
}

}  // namespace varo
