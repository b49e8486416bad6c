// The command tables a gimmick script slot's state gets (IGimmickScriptCommands,
// game/world/gimmick_script_pool.h): the general commands and the map gimmick commands.
#include "game/command/lua_command_general.h"
#include "game/command/lua_command_gimmick.h"
#include "game/map/gimmick_script_pool.h"
#include "game/system/seam.h"

namespace vesk {
namespace gimmick_script_commands_detail {

class CGimmickScriptCommands final : public IGimmickScriptCommands {
public:
    void Register(lua_State* L) const override {
        funcLuaCommand(L);
        funcLuaMapGimmickCommand(L);
    }
};

const CGimmickScriptCommands g_gimmickScriptCommands;
const SeamLink<IGimmickScriptCommands> g_gimmickScriptCommandsLink(g_gimmickScriptCommands);

}  // namespace gimmick_script_commands_detail
}  // namespace vesk
