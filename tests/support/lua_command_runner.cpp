/*
 * Builds a one-line Lua chunk around a command's name hash, executes it on a private state and
 * turns whatever is left on the stack into text. The registrar given at construction supplies the
 * functions that chunk calls. Globals set between runs stay in the state, so later commands see
 * them.
 */
#include "tests/support/lua_command_runner.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>

#include "engine/foundation/hash.h"

namespace vesk::test {

// luaL_newstate opens no standard libraries, so scripts see just what the registrar adds.
LuaCommandRunner::LuaCommandRunner(Registrar registrar, const char* global) : m_L(luaL_newstate()), m_global(global) {
    registrar(m_L);
}

LuaCommandRunner::~LuaCommandRunner() {
    lua_close(m_L);
}

std::string LuaCommandRunner::Run(const char* command, const std::string& args) {
    const std::string code =
        "return " + m_global + "(" + std::to_string(varo::CalcNameHash(command)) + args + ")";
    // The stack must be empty here, since every slot after the call is read as a result.
    lua_settop(m_L, 0);
    m_firstPointer = nullptr;
    if (luaL_dostring(m_L, code.c_str()) != 0) {
        ADD_FAILURE() << command << ": " << lua_tostring(m_L, -1);
        return "error";
    }
    std::string out;
    for (int i = 1; i <= lua_gettop(m_L); ++i) {
        if (!out.empty()) out += ' ';
        switch (lua_type(m_L, i)) {
        case LUA_TBOOLEAN: out += lua_toboolean(m_L, i) ? "true" : "false"; break;
        case LUA_TNUMBER:
            // A value that survives the round trip through long long prints without a fraction:
            // 3.0 gives "3", 0.5 gives "0.5".
            if (const double v = lua_tonumber(m_L, i); v == static_cast<double>(static_cast<long long>(v))) {
                out += std::to_string(static_cast<long long>(v));
            } else {
                char text[32];
                std::snprintf(text, sizeof text, "%g", lua_tonumber(m_L, i));
                out += text;
            }
            break;
        case LUA_TSTRING: out += std::string("'") + lua_tostring(m_L, i) + "'"; break;
        case LUA_TLIGHTUSERDATA:
            if (i == 1) m_firstPointer = lua_touserdata(m_L, i);
            out += "ud";
            break;
        case LUA_TNIL: out += "nil"; break;
        default: out += "other"; break;
        }
    }
    lua_settop(m_L, 0);
    return out;
}

// Id 0 counts as a menu and is stored as a number.
void LuaCommandRunner::SetMenuObj(long long menuId) {
    if (menuId < 0) {
        lua_pushnil(m_L);
    } else {
        lua_pushinteger(m_L, menuId);
    }
    lua_setglobal(m_L, "menuObj");
}

void LuaCommandRunner::SetGlobalPointer(const char* name, void* pointer) {
    lua_pushlightuserdata(m_L, pointer);
    lua_setglobal(m_L, name);
}

// The leading comma continues the call after the hash: {3, 4} gives ", 3, 4", and an empty list
// gives "".
std::string LuaArgs(std::initializer_list<long long> values) {
    std::string out;
    for (long long v : values) out += ", " + std::to_string(v);
    return out;
}

}  // namespace vesk::test
