// The map gimmick commands over the gimmicks' minimap icons. Outside the field (no gimmick list)
// they change nothing and give the script true.
#include "game/command/lua_command_args.h"
#include "game/command/gimmick/lua_command_gimmick_handlers.h"
#include "game/map/gimmicks/map_gimmick_manager.h"

namespace vesk::cmd_gimmick {

bool GimSetMinimapIcon(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 5) return false;
    if (!GetMapGimmickManager().icons.IsCreated()) return true;
    MAP_GIMMICK_ICON icon;
    icon.id = GetLuaHashArg(context, 0);
    icon.gimmickId = GetLuaHashArg(context, 1);
    icon.iconType = GetLuaHashArg(context, 2);
    icon.locator = GetLuaHashArg(context, 3);
    icon.layer = static_cast<uint8_t>(context->GetInt(4));
    icon.waitAnimation = argc > 5 ? static_cast<uint32_t>(context->GetInt(5)) : 0;
    icon.fixedBase = argc > 11 && context->GetBool(11) ? 1 : 0;
    float vector[4] = {};
    if (argc >= 9) {
        for (int32_t i = 0; i < 3; ++i) vector[i] = context->GetFloat(6 + i);
    }
    if (argc >= 10) vector[3] = context->GetFloat(9);
    // Into the base (which an icon already listed keeps) or into the offset.
    float* into = argc > 10 && context->GetBool(10) ? icon.position : icon.offset;
    for (int i = 0; i < 4; ++i) into[i] = vector[i];
    SetMapGimmickIcon(icon);
    return true;
}

bool GimHideMinimapIcon(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    HideMapGimmickIcon(GetLuaHashArg(context, 0));
    return true;
}

bool GimDelMinimapIcon(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    RemoveMapGimmickIcon(GetLuaHashArg(context, 0));
    return true;
}

}  // namespace vesk::cmd_gimmick
