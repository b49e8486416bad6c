// The game's script command categories: the command tables a script state gets ("funcLuaCommand"
// and the others). The command module defines them above every module whose scripts use them
// (action scripts, effects, battle objects, doors, gimmicks, menus), so it answers this seam
// (game/system/seam.h); without an answer a state gets no commands.
#pragma once

#include <cstdint>

struct lua_State;

namespace vesk {

enum class ScriptCommandSet : uint8_t {
    kGeneral,  // "funcLuaCommand"
    kAction,  // "funcLuaActionCommand"
    kEffect,  // "funcLuaEffectCommand"
    kBattle,  // "funcLuaBattleCommand"
    kCamera,  // "funcLuaCameraCommand"
    kMapDoor,  // "funcLuaMapDoorCommand"
    kMapGimmick,  // "funcLuaMapGimmickCommand"
    kMenu,  // "funcLuaMenuCommand"
    kMainMenu,  // "funcLuaMainMenuCommand"
    kKingdom,  // "funcLuaKingdomCommand"
    kMenuTutorial,  // "funcLuaMenuTutorialCommand"
};

class IScriptCommandSets {
public:
    // Sets the category's global in the state.
    virtual void Register(lua_State* L, ScriptCommandSet set) const = 0;

protected:
    ~IScriptCommandSets() = default;
};

// One category into the state through the installed answer (nothing without one).
void RegisterScriptCommands(lua_State* L, ScriptCommandSet set);

}  // namespace vesk
