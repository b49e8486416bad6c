// The game's script command categories as the lower modules' script states get them
// (IScriptCommandSets, game/system/script_command_sets.h).
#include "game/command/general/lua_command_action.h"
#include "game/command/battle/lua_command_battle.h"
#include "game/command/camera/lua_command_camera.h"
#include "game/command/camera/lua_command_effect.h"
#include "game/command/general/lua_command_general.h"
#include "game/command/gimmick/lua_command_gimmick.h"
#include "game/command/kingdom/lua_command_kingdom.h"
#include "game/command/mainmenu/lua_command_main_menu.h"
#include "game/command/map/lua_command_map_door.h"
#include "game/command/menu/lua_command_menu.h"
#include "game/command/mainmenu/lua_command_menu_tutorial.h"
#include "game/system/script_command_sets.h"
#include "game/system/seam.h"

namespace vesk {
namespace script_command_sets_detail {

// Gives a script state its commands one category at a time, so that the caller needs only the
// interface and not the registration functions. The class holds no data and Register just forwards
// the Lua state, so one constant instance serves any number of states. That instance is handed to
// a SeamLink during static initialisation.
class CScriptCommandSets final : public IScriptCommandSets {
public:
    void Register(lua_State* L, ScriptCommandSet set) const override {
        // Categories are independent: a state that needs both kGeneral and kMenu takes two calls.
        // There is no default case, so a value outside the listed ones registers nothing.
        switch (set) {
            case ScriptCommandSet::kGeneral: funcLuaCommand(L); break;
            case ScriptCommandSet::kAction: funcLuaActionCommand(L); break;
            case ScriptCommandSet::kEffect: funcLuaEffectCommand(L); break;
            case ScriptCommandSet::kBattle: funcLuaBattleCommand(L); break;
            case ScriptCommandSet::kCamera: funcLuaCameraCommand(L); break;
            case ScriptCommandSet::kMapDoor: funcLuaMapDoorCommand(L); break;
            case ScriptCommandSet::kMapGimmick: funcLuaMapGimmickCommand(L); break;
            case ScriptCommandSet::kMenu: funcLuaMenuCommand(L); break;
            case ScriptCommandSet::kMainMenu: funcLuaMainMenuCommand(L); break;
            case ScriptCommandSet::kKingdom: funcLuaKingdomCommand(L); break;
            case ScriptCommandSet::kMenuTutorial: funcLuaMenuTutorialCommand(L); break;
        }
    }
};

// Must stay ahead of the link that refers to it: objects of one source file are constructed in
// order and destroyed in reverse, so this one outlives the link.
const CScriptCommandSets g_scriptCommandSets;
const SeamLink<IScriptCommandSets> g_scriptCommandSetsLink(g_scriptCommandSets);

}  // namespace script_command_sets_detail
}  // namespace vesk
