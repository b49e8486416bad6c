// The script command categories through the installed answer (see script_command_sets.h).
#include "game/system/script_command_sets.h"

#include "game/system/seam.h"

namespace vesk {

void RegisterScriptCommands(lua_State* L, ScriptCommandSet set) {
    if (const IScriptCommandSets* sets = Seam<IScriptCommandSets>::Get()) sets->Register(L, set);
}

}  // namespace vesk
