// Handlers of the "funcLuaMainMenuCommand" commands. A handler whose subsystem is not built yet answers false
// (the script receives false); the subsystem completes it here in place, or moves its definition
// to its own file and deletes the line here. The declaration in the header is the contract.
#include "game/command/lua_command_main_menu_handlers.h"

namespace vesk::cmd_main_menu {

// As both parameters are unnamed, no selection is looked up. The script gets false, which in Lua
// is neither nil nor 0, so `h == nil` doesn't catch it but `not h` does.
bool CMND_GET_SELECT_CHARA_HDL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// The slot isn't remembered, so CMND_GET_SELECT_SKILL_SLOT answers the same whether or not this
// ran first.
bool CMND_SET_SELECT_SKILL_SLOT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_SELECT_SKILL_SLOT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_SELECT_HEAD_TYPE_IDX(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_SELECT_HEAD_TYPE_IDX(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_SELECT_CHARA_INVENTORY_HDL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_SELECT_INVENTORY_HDL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// The comparison handle is not kept either, and UPDATE_EQUIP_VIEW_DIFF_INFO below does not rely on
// it.
bool CMND_SET_DIFF_INVENTORY_HDL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_SELECT_INVENTORY_EQUIP_SLOT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// The update handlers from here on write to no layer or icon, so they can run in any order and any
// number of times.
bool UPDATE_CHARA_STATUS_INFO(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool UPDATE_FUNYA_STATUS_INFO(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool UPDATE_CHARA_ICON(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool UPDATE_CHARA_STATUS_EQUIP_PARAM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool UPDATE_MEMBER_SKILL_ITEM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool UPDATE_MEMBER_PASSIVE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool UPDATE_MEMBER_PASSIVE_ITEM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool UPDATE_MEMBER_EQUIP_ITEM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool UPDATE_MEMBER_EQUIP_INFO_WIN(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool UPDATE_EQUIP_VIEW_DIFF_INFO(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool UPDATE_ARMY_PARTY_INFO(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool UPDATE_ARMY_TOTAL_INFO(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// An index of 0 would be a usable position, while false is not: using it in Lua arithmetic raises
// an error. The result has to be tested before it is used as an index.
bool GET_NOW_ARMY_SOLDIER_LIST_INFO_IDX(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool REGIST_MENU_CHARA_PARTY(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool REGIST_MENU_CHARA_FUNYA(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// No character is registered, so the unregister handlers below have nothing to undo and don't need
// to be paired with this call.
bool REGIST_MENU_CHARA(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool SET_MENU_CHARA_INFO(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool DELETE_MENU_CHARA_WEAPON(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool PLAY_MENU_CHARA_MOTION_EX(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool PLAY_MENU_CHARA_MOTION(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool IS_MENU_CHARA_EXIST_ANIME(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// A script that waits until the motion ends stops waiting at once, because the answer is false
// from the first call. One that waits for the motion to begin would never get past its loop.
bool IS_MENU_CHARA_PLAY_ANIME(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool UNREGIST_MENU_CHARA_ALL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool UNREGIST_MENU_CHARA_TAG_ALL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool SETUP_EQUIP_MENU_PRIMITIVE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CHANGE_SELECT_CHARA_COSTUME_NEXT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// False means "no next costume" to a script that asks before calling
// CHANGE_SELECT_CHARA_COSTUME_NEXT, so it will not go on to that call.
bool IS_CHECK_SELECT_CHARA_NEXT_COSTUME(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool UPDATE_STRATEGY_COST_ANIM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool SET_MAIN_BACK_ENABLE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool OPEN_SORTWIN_AUTO_WEAPON_CHANGE_TYPE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// No equipment is changed, and the false result doesn't say which character was meant.
bool AUTO_EQUIP_CHARA(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool UPDATE_MEMBER_DODIV_ITEM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// The dodiv slot has its own setter and getter, separate from the skill slot pair above, and the
// two pairs share no state.
bool CMND_SET_SELECT_DODIV_SLOT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_SELECT_DODIV_SLOT(varo::LuaCommandContext*, uint32_t) {
    return false;
}

}  // namespace vesk::cmd_main_menu
