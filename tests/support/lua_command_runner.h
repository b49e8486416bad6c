// Runs one command of a Lua command category the way a script does ("return funcLuaXCommand(hash,
// ...)") and gives back what the script receives as one line of text: booleans as true/false,
// whole numbers in decimal, other numbers with %g, strings in quotes, light user data as "ud", nil as
// "nil", separated by spaces. Lets a test read several results at once.
#pragma once

#include <lua.hpp>

#include <initializer_list>
#include <string>

namespace vesk::test {

class LuaCommandRunner {
public:
    using Registrar = void (*)(lua_State*);
    LuaCommandRunner(Registrar registrar, const char* global);
    ~LuaCommandRunner();
    LuaCommandRunner(const LuaCommandRunner&) = delete;
    LuaCommandRunner& operator=(const LuaCommandRunner&) = delete;

    // `args` is Lua text after the hash, e.g. ", 3, true". A script error is a test failure.
    std::string Run(const char* command, const std::string& args = "");
    // The first result as a light user data (null when it is not one), from the last Run.
    void* FirstPointer() const { return m_firstPointer; }
    // Sets (or clears, with a negative id) the script global "menuObj" to a screen's menu id.
    void SetMenuObj(long long menuId);
    // Sets a script global to a light user data (for handing back what a command gave).
    void SetGlobalPointer(const char* name, void* pointer);
    lua_State* State() const { return m_L; }

private:
    lua_State* m_L = nullptr;
    std::string m_global;
    void* m_firstPointer = nullptr;
};

// ", a, b, c" of the values given.
std::string LuaArgs(std::initializer_list<long long> values);

}  // namespace vesk::test
