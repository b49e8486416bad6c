// Handlers of the "funcLuaKingdomCommand" commands. A handler whose subsystem is not built yet answers false
// (the script receives false); the subsystem completes it here in place, or moves its definition
// to its own file and deletes the line here. The declaration in the header is the contract.
#include "game/command/lua_command_kingdom_handlers.h"

namespace vesk::cmd_kingdom {

// Neither parameter has a name, so the body can't read an argument or push a value. The answer is
// the same for a call with no arguments and a call with too many. The types still have to match
// the header exactly: with `int` in place of `uint32_t`, C++ would take this as a separate
// overload and leave the declared handler without a definition.
bool CMND_KG_SET_DESC_TEXT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_GET_KINGDOM_NAME(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// The script gets the boolean false here, not the number 0. The two behave differently in Lua: `if
// v then` skips its block for false but enters it for 0, and `v + 1` raises an error for false.
bool CMND_KG_GET_KINGDOM_POWER(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_GET_MINISTY_RANK(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_GET_BUILDING_NUM_INFO(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_GET_BUILDING_NUM_FUNC(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// In Lua, `false == 0` is itself false, because values of different types are never equal. A
// script that tests this count against 0 therefore takes the "not zero" path.
bool CMND_KG_GET_PEOPLE_NUM_INFO(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_GET_PEOPLE_NUM_TYPE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_GET_PEOPLE_NUM_FUNC(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// This and the other point stock queries below share no state. Each answers by itself, so they can
// be called in any order.
bool CMND_KG_GET_KINGDOM_POINT_STOCK(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_GET_KINGDOM_POINT_STOCK_PER_SEC(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_GET_KINGDOM_POINT_STOCK_LEVEL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_GET_KINGDOM_POINT_STOCK_NEXT_LEVEL_POINT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_GET_KINGDOM_POINT_STOCK_MAX(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// For a yes/no question, false is also an ordinary answer, so a script can't tell "no level-up"
// from "no answer" by the result alone.
bool CMND_KG_GET_KINGDOM_POINT_IS_LEVELUP(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_GET_MATERIAL_STOCK(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_GET_BUILDING_INFO(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_GET_BUILDING_WORKER_NUM_INFO(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_GET_BUILDING_WORKER_INFO(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// The result is false rather than a handle of 0, so a script has to test it with `if h then` and
// not with `h ~= 0`, which is true for false.
bool CMND_KG_GET_BUILDING_WORKER_HANDLE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// The handle passed in is not stored anywhere. CMND_KG_GET_BUILDING_WORKER_HANDLE gives the same
// answer before and after this call.
bool CMND_KG_SET_BUILDING_WORKER_HANDLE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_GET_BUILDING_WORKER_OPEN_COND_STR(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_GET_BUILDING_HANDLE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// Every id gives the same result, 0 included, so the answer says nothing about whether the id
// names a building.
bool CMND_KG_BUILDING_ID_TO_HANDLE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_SET_SELECT_BUILDING_WORKER_HANDLE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// No worker is removed and nothing is recorded, so repeated calls have no added effect.
bool CMND_KG_REMOVE_BUILDING_WORKER_HANDLE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_GET_BUILDING_WORKER_RECOMMEND_AGGREGATE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_GET_BUILDING_WORKER_INFO_RECOMMEND(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_GET_DEV_POWER_RECOMMEND(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_CLEAR_BUILDING_FINISH_DEVELOP_NOW(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// A script that divides this count by the one from CMND_KG_GET_ABILITY_ALL_NUM_FUNC would do
// arithmetic on two booleans, which Lua rejects with an error. It has to test both results first.
bool CMND_KG_GET_ABILITY_DONE_NUM_FUNC(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_GET_ABILITY_ALL_NUM_FUNC(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_GET_ABILITY_DEVELOP_BOOST_PARAM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_GET_ABILITY_DEVELOP_TIME(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_GET_SHOP_MATERIAL_LEVEL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_GET_SHOP_DRAG_LEVEL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_GET_SHOP_DISCOUNT_LEVEL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_GET_BREAK_SPELL_LEVEL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_GET_CONVERT_PRESET_TEXT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// The three "has new" questions, for people, buildings and abilities, each return a constant. A
// true answer to one implies nothing about the others, and asking does not clear any mark.
bool CMND_KG_HAS_NEW_PEOPLE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_HAS_NEW_BUILDING(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_HAS_NEW_ABILITY(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// The false result is the only effect: no reservation is written for a later step to pick up.
bool CMND_KG_RESERVE_LEVELUP_BUILDING(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_RESERVE_LEVELUP_CHARACTER(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// Start, boost, reserve-finish and stop keep no common record of a running development. None
// depends on an earlier call to another, and a script should take false as "nothing was started".
bool CMND_KG_START_DEVELOPMENT_ABILITY(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_BOOST_DEVELOPMENT_ABILITY(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_RESERVE_FINISH_DEVELOPMENT_ABILITY(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_STOP_DEVELOPMENT_ABILITY(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_RESERVE_SET_JUMP_PLAYER_POS(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_IS_BUILDING_JUMP_PLAYER_POS(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_LEVELUP_KG_STOCK(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_IS_ENABLE_LEVELUP_CHARA(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// Updating the list leaves nothing behind for CMND_KG_PEOPLE_LIST_GET_HANDLE to read, so the order
// of the two calls doesn't change either result.
bool CMND_KG_PEOPLE_LIST_UPDATE_AGG(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_PEOPLE_LIST_GET_HANDLE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_PEOPLE_LIST_SET_SKILL_ID(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_GET_PEOPLE_INFO(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_PEOPLE_LIST_GET_ALL_DEVPOWER(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_PEOPLE_LIST_UPDATE_RANKUP_ICON(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_ABILITY_LIST_GET_ABILITY_ID(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_GET_ABILITY_INFO(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// The layer is left as it was, so whatever it showed before the call stays on screen.
bool CMND_KG_UPDATE_ABILITY_INFO_LAYER(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_ABILITY_LIST_UPDATE_LAYER(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_GET_DEV_PER(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_GET_DLC_DEV_STATUS(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_SET_ABILITY_ID_TO_RECIPE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_GET_SELECT_ITEM_PARAM_ID(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_GET_MATERIAL_NUM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// Since no argument is read, a request to pause and a request to resume would have the same
// outcome.
bool CMND_KG_MUSIC_PAUSE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_MUSIC_DELETE_FUNYA(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_DEV_CHECK_ENOUGH_REQ_MAT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_DEV_CONSUME_REQ_MAT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_DEV_MATERIAL_LIST_UPDATE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_DEV_EQUIP_MATERIAL_VALUE_UPDATE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_DEV_EQUIP_MATERIAL_SELECT_UPDATE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_DEV_COOK_VALUE_UPDATE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// Nothing is created and nothing is taken from the inventory, so a script may repeat the call
// without using up materials.
bool CMND_KG_DEV_COOK_EXECUTE_CREATE_COOK_ITEM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_DEV_COOK_IS_KG_COOK_MODE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_DEV_MAGIC_GET_CHARA_IDX_BY_ADD_ORDER(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_DEV_MAGIC_HIDE_MENU_CHARA(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_DEV_DODIV_GET_CHARA_IDX_BY_ADD_ORDER(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_DEV_DODIV_HIDE_MENU_CHARA(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_FUNYA_DEV_GET_SELECT_ITEM_PARAM_ID(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_FUNYA_GROW_GET_SELECT_FUNYA_PARAM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// The category is not kept, so CMND_KG_FUNYA_GROW_GET_SELECT_FUNYA_PARAM does not reflect it.
bool CMND_KG_FUNYA_GROW_SET_SELECT_FUNYA_FAVO_CATEGORY(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_FUNYA_GROW_GET_SELECT_ITEM_PARAM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_FUNYA_GROW_PLAY_MOTION(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_FUNYA_GROW_RESERVE_UPDATE_LIST(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// Deciding an item changes neither the item count nor any experience value. The prediction and
// no-selection handlers below are independent of it.
bool CMND_KG_FUNYA_GROW_DECIDE_ITEM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_FUNYA_GROW_GET_ITEM_COEFFICIENT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_FUNYA_GROW_UPDATE_EXP_LAYER_PREDICTION_ADD_EXP(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_FUNYA_GROW_UPDATE_EXP_LAYER_NO_ITEM_SELECT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_EQUIP_DEV_GET_ITEM_INFO(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// A Lua loop such as `for i = 0, n - 1` fails on the subtraction when n is false, before its first
// pass. With a real 0, the loop would simply run no times.
bool CMND_KG_EQUIP_DEV_GET_LIST_NUM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_EQUIP_DEV_GET_GOLD_DISCOUNT_WEAPON(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_EQUIP_DEV_GET_GOLD_DISCOUNT_ARMOR(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_EQUIP_DEV_GET_GOLD_DISCOUNT_MAGIC(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_EQUIP_DEV_GET_GOLD_DISCOUNT_FUNYA(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_EQUIP_DEV_GET_GRADE_UP_WEAPON(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_EQUIP_DEV_GET_GRADE_UP_ARMOR(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_EQUIP_DEV_GET_EXP_UP_FUNYA(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_EQUIP_DEV_UPDATE_LIST(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_EQUIP_DEV_UPDATE_INFO(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// No item is made and no cost is taken. CMND_KG_EQUIP_DEV_GET_DEV_ITEM_HDL doesn't depend on this
// call having come first.
bool CMND_KG_EQUIP_DEV_MAKE_ITEM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_EQUIP_DEV_GET_DEV_ITEM_HDL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// The handle is dropped when the call returns, so the getter above can't hand it back.
bool CMND_KG_EQUIP_DEV_SET_DEV_ITEM_HDL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_EQUIP_DEV_CHANGE_PAGE_COMPARE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_GET_SELECTING_BUILDING_HDL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_SHOW_BUILDING_JUMP_WINDOW(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_TELOP_IS_EXIST(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_MENU_CHARA_SET_ACTION(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// False reads as "return not enabled", so a script that asks first keeps the way back closed.
bool CMND_KG_IS_ENABLE_RETURN_KINGDOM_ROOM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KG_RESERVE_END_KINGDOM_MODE(varo::LuaCommandContext*, uint32_t) {
    return false;
}

}  // namespace vesk::cmd_kingdom
