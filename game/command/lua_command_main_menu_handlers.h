// The handlers of the "funcLuaMainMenuCommand" commands, one per command and named after it; the subsystem of
// main menu and field menus serves them. A handler tests its argument count first and answers
// false when arguments or its target are missing; values it pushes are what the script receives.
#pragma once

#include <cstdint>

#include "engine/script/command_table.h"

namespace vesk::cmd_main_menu {

// All handlers here have one signature, so a single function pointer type can hold any of them, as
// the map door command table does with its own. A definition with other parameter types, or
// outside this namespace, would be a different function and leave the declaration without a body.
bool CMND_GET_SELECT_CHARA_HDL(varo::LuaCommandContext* context, uint32_t argumentCount);
// `argumentCount` is unsigned, so `argumentCount - 1` wraps to 4294967295 when there are no
// arguments. Compare with `argumentCount < 1` instead of subtracting.
bool CMND_SET_SELECT_SKILL_SLOT(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_GET_SELECT_SKILL_SLOT(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_SET_SELECT_HEAD_TYPE_IDX(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_GET_SELECT_HEAD_TYPE_IDX(varo::LuaCommandContext* context, uint32_t argumentCount);
// Arguments are numbered from 0, as the kingdom handlers show: reading argument 0 needs a count of
// at least 1, and reading argument 2 needs at least 3.
bool CMND_GET_SELECT_CHARA_INVENTORY_HDL(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_SET_SELECT_INVENTORY_HDL(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_SET_DIFF_INVENTORY_HDL(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_GET_SELECT_INVENTORY_EQUIP_SLOT(varo::LuaCommandContext* context, uint32_t argumentCount);
// From here many names have no CMND_ prefix. The command is named after the function, so the
// prefix must not be added for uniformity: scripts would then ask for a name that no longer
// exists.
bool UPDATE_CHARA_STATUS_INFO(varo::LuaCommandContext* context, uint32_t argumentCount);
bool UPDATE_FUNYA_STATUS_INFO(varo::LuaCommandContext* context, uint32_t argumentCount);
bool UPDATE_CHARA_ICON(varo::LuaCommandContext* context, uint32_t argumentCount);
bool UPDATE_CHARA_STATUS_EQUIP_PARAM(varo::LuaCommandContext* context, uint32_t argumentCount);
bool UPDATE_MEMBER_SKILL_ITEM(varo::LuaCommandContext* context, uint32_t argumentCount);
bool UPDATE_MEMBER_PASSIVE(varo::LuaCommandContext* context, uint32_t argumentCount);
bool UPDATE_MEMBER_PASSIVE_ITEM(varo::LuaCommandContext* context, uint32_t argumentCount);
bool UPDATE_MEMBER_EQUIP_ITEM(varo::LuaCommandContext* context, uint32_t argumentCount);
bool UPDATE_MEMBER_EQUIP_INFO_WIN(varo::LuaCommandContext* context, uint32_t argumentCount);
bool UPDATE_EQUIP_VIEW_DIFF_INFO(varo::LuaCommandContext* context, uint32_t argumentCount);
bool UPDATE_ARMY_PARTY_INFO(varo::LuaCommandContext* context, uint32_t argumentCount);
bool UPDATE_ARMY_TOTAL_INFO(varo::LuaCommandContext* context, uint32_t argumentCount);
// The bool returned is the handler's own success or failure, not the index. A value meant for the
// script has to be pushed through the context.
bool GET_NOW_ARMY_SOLDIER_LIST_INFO_IDX(varo::LuaCommandContext* context, uint32_t argumentCount);
bool REGIST_MENU_CHARA_PARTY(varo::LuaCommandContext* context, uint32_t argumentCount);
bool REGIST_MENU_CHARA_FUNYA(varo::LuaCommandContext* context, uint32_t argumentCount);
bool REGIST_MENU_CHARA(varo::LuaCommandContext* context, uint32_t argumentCount);
bool SET_MENU_CHARA_INFO(varo::LuaCommandContext* context, uint32_t argumentCount);
bool DELETE_MENU_CHARA_WEAPON(varo::LuaCommandContext* context, uint32_t argumentCount);
// The _EX form is a separate command and not a C++ overload of PLAY_MENU_CHARA_MOTION. Commands
// are found by name, so two variants need two names.
bool PLAY_MENU_CHARA_MOTION_EX(varo::LuaCommandContext* context, uint32_t argumentCount);
bool PLAY_MENU_CHARA_MOTION(varo::LuaCommandContext* context, uint32_t argumentCount);
bool IS_MENU_CHARA_EXIST_ANIME(varo::LuaCommandContext* context, uint32_t argumentCount);
bool IS_MENU_CHARA_PLAY_ANIME(varo::LuaCommandContext* context, uint32_t argumentCount);
bool UNREGIST_MENU_CHARA_ALL(varo::LuaCommandContext* context, uint32_t argumentCount);
// This differs from the command above by one word in its name, and both have the same type, so the
// compiler would not notice if they were swapped in a table.
bool UNREGIST_MENU_CHARA_TAG_ALL(varo::LuaCommandContext* context, uint32_t argumentCount);
bool SETUP_EQUIP_MENU_PRIMITIVE(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CHANGE_SELECT_CHARA_COSTUME_NEXT(varo::LuaCommandContext* context, uint32_t argumentCount);
bool IS_CHECK_SELECT_CHARA_NEXT_COSTUME(varo::LuaCommandContext* context, uint32_t argumentCount);
bool UPDATE_STRATEGY_COST_ANIM(varo::LuaCommandContext* context, uint32_t argumentCount);
bool SET_MAIN_BACK_ENABLE(varo::LuaCommandContext* context, uint32_t argumentCount);
bool OPEN_SORTWIN_AUTO_WEAPON_CHANGE_TYPE(varo::LuaCommandContext* context, uint32_t argumentCount);
bool AUTO_EQUIP_CHARA(varo::LuaCommandContext* context, uint32_t argumentCount);
bool UPDATE_MEMBER_DODIV_ITEM(varo::LuaCommandContext* context, uint32_t argumentCount);
// The setter and getter are declared as ordinary functions with no shared type between them. Any
// slot they have in common must live outside this header.
bool CMND_SET_SELECT_DODIV_SLOT(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_GET_SELECT_DODIV_SLOT(varo::LuaCommandContext* context, uint32_t argumentCount);

}  // namespace vesk::cmd_main_menu
