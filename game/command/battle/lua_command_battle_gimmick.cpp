// The battle command that starts a map gimmick from a battle: "startGimmick" with the gimmick id,
// a value and the object that asks. For an area point the value is given and the object's facing
// picks one of five sectors, which a boss moving between places takes as its current area.
#include "engine/foundation/hash.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "game/battle/enemies/enemy_special_components.h"
#include "game/command/battle/lua_command_battle_handlers.h"
#include "game/map/gimmicks/map_gimmick_manager.h"

namespace vesk::cmd_battle {

using varo::operator""_h;

bool CMND_PLAY_MAP_GIMMIC_START(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    varo::IObjectSearch* search = varo::GetObjectSearch();
    const uint32_t handle = context->GetNumber(1);
    varo::CObject* object = search != nullptr && handle != 0 ? search->Get(handle) : nullptr;
    if (object == nullptr) return false;
    uint32_t values[3] = {context->GetNumber(0), 0, handle};
    if (argumentCount > 2 && context->GetNumber(2) == "AREA_POINT"_h) {
        values[1] = argumentCount > 3 ? static_cast<uint32_t>(context->GetInt(3)) : 0;
        TakeBalemodeenAreaPoint(object, values[1] == 0);
    }
    SendGimmickMessage("startGimmick"_h, values, 3);
    return true;
}

}  // namespace vesk::cmd_battle
