// Handlers of the "funcLuaMenuCommand" commands (second half of the declaration order). A handler whose
// subsystem is not built yet answers false (the script receives false); the subsystem completes it here in
// place, or moves its definition to its own file and deletes the line here. The declaration in the header is
// the contract.
#include "game/command/lua_command_menu_handlers.h"

#include "game/command/lua_command_kingdom.h"

namespace vesk::cmd_menu {

// Answers menu commands for Lua scripts: every handler takes the script's context and an argument
// count and reports through a bool. All but the last leave both parameters unnamed, read no
// argument, push no value and change no state, so their answer is false whatever the script passes
// and however often it asks. The last, CMND_ADD_KINGDOM_COMMAND, does work: it hands the context's
// Lua state to funcLuaKingdomCommand and answers true. The handlers share no variables and never
// call one another, so nothing here depends on the order in which a script issues them.
bool CMND_LAYER_LIST_SEND_EVENT(varo::LuaCommandContext*, uint32_t) {
    // No Push call on the context comes before this return, so the bool is the whole answer. A
    // handler with values to give pushes them first, as CMND_GET_QUEST_NOTICE_ID_TYPE does with
    // the quest id and then the kind.
    return false;
}
bool CMND_LAYER_LIST_SET_INDEX(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_LAYER_LIST_DECIDE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_LAYER_LIST_SEND_FOCUSIDX_TO_SLOT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_LAYER_LIST_SEND_IDX_TO_SLOT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_LAYER_LIST_UPDATE_FORCE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// The answer is the boolean false, not the number 0, and Lua treats the two differently: 0 counts
// as true in a condition, while false does not. A script testing "if n then" takes the else branch
// here, whereas a real count of 0 would take the first branch. Arithmetic on false, such as n - 1,
// raises a Lua error.
bool CMND_LAYER_LIST_GET_DATA_NUM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_LAYER_LIST_SET_USE_INDEX(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_UPDATE_FOCUS_INVENTORY(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// For an index query, false stays distinct from every number, including 0 and -1. A script that
// compares the result with -1 to detect "not found" does not match it, since in Lua false == -1 is
// simply false.
bool CMND_SEARCH_GET_TARGET_INVHDL_LIST_IDX(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_SKILL_LEARN_NUM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_UPDATE_MAINMENU_ITEM_TEXT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_UPDATE_MAINMENU_ITEM_TEXT_SYS(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_UPDATE_MAINMENU_ITEM_TEXT_STR(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_UPDATE_MAINMENU_CTRL_TEXT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_UPDATE_MAINMENU_CTRL_TEXT_COMPONENT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MAINMENU_SET_UPDATE_PARTY_ON_CLOSE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// For a yes/no query, false is also an ordinary "no", so the script cannot tell from the value
// alone which of the two it received.
bool CMND_MAINMENU_IS_SAVEDATA_LOAD_ON_CLOSE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// The argument count is not looked at, so a call with no arguments and a call with ten give the
// same result. A handler that reads arguments tests the count before its first GetNumber, as
// PresetQuestList does with argumentCount < 4.
bool CMND_MENU_CTRL_TEXT_REGISTER(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MENU_CTRL_TEXT_REGISTER_CMD(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MENU_CTRL_TEXT_REPLACE_INDEX(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MENU_CTRL_TEXT_REPLACE_CMD_INDEX(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MENU_CTRL_TEXT_SET_INPUTCMD_TEXT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MENU_CTRL_TEXT_REFRESH(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MENU_CTRL_TEXT_REGISTER_INFO(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MENU_CTRL_TEXT_REGISTER_INFO_TEXT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MENU_CTRL_TEXT_REGISTER_ADD_INFO(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MENU_CTRL_TEXT_SET_TEXTMODE_FIX(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MENU_CTRL_TEXT_SETUP_OUTER(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_RPG_INFO_WINDOW_GET_INFO(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// This belongs to vesk::cmd_menu and so to the "funcLuaMenuCommand" set. The handlers in
// vesk::cmd_menu_tutorial share the CMND_MENU_TUTORIAL_ prefix but are separate functions in
// another command set, so a change here does not reach them.
bool CMND_MENU_TUTORIAL_GET_TITLE_ID(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MENU_TUTORIAL_GET_MESSAGE_ID(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MENU_TUTORIAL_OPEN_WINDOW(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_EVENT_ONE_PICTURE_LOAD_TEXTURE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MAP_CAN_OPEN_TELEPORT_MESSAGE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MAP_CAN_OPEN_TELESPOT_LIST(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MAP_GET_TELESPOT_ID(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// The id argument is not read or kept, so a following CMND_MAP_GET_TELESPOT_ID answers false
// whatever was passed here. The two have no common variable; code that gives one of them state has
// to give the other access to the same state.
bool CMND_MAP_SET_TELESPOT_ID(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MAP_GET_TELESPOT_PROHIBIT_FLAG(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MAP_CALLBACK_GENERAL_WINDOW_YN(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MAP_GET_CURRENT_DISPLAY_IDX(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MAP_OPEN_CURRENT_MAP(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MAP_OPEN_TELESPOT_MAP(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MAP_OPEN_MAP_LIST(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MAP_CHANGE_FLOOR(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MAP_SWITCH_CURRENT_MAP(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MAP_TELESPOT_SET_CURSOR_NEAREST_ICON(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MAP_GET_CURRENT_MAP_FLOOR_NUM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MAP_CALC_POS_INTERP_VALUE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MAP_GET_CHANGE_MOVE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MAP_GET_CHANGE_SCALE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// A script that loops while this answers true leaves the loop at its first check, because the
// answer is false from the first call.
bool CMND_MAP_IS_STATE_RUNNING(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MAP_ARMY_BRIEFING_SET_ARMY_TYPE_ICON_VIEW(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MAP_ARMY_BRIEFING_GET_ARMY_TYPE_ICON_VIEW(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MAP_ARMY_BRIEFING_SET_MOVE_AMOUNT_FROM_POS(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MAP_IS_MAPJUMP_NOW(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MAP_EXEC_ANALOG_INPUT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MAP_GET_MAPJUMP_AVAILABLE_LIST_INFO(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_ARMY_MENU_VALUE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SEND_DEFAULT_MAIN_SLOT_ARMY_VIEW(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_ARMY_MAIN_SOLDIER(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_REMOVE_ARMY_SOLDIER(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_IS_ENABLE_MAIN_SOLDIER(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_ARMY_GET_ENABLE_PLAYER_GROUP_NUM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_ARMY_SET_START_MISSION(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_ARMY_REFLECT_BRIEFING_SETTING(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// A text query also answers with a boolean. In Lua, joining false to a string with the .. operator
// raises an error, so a script has to test the result before building text from it.
bool CMND_ARMY_GET_MISSION_NAME(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_ARMY_GET_MISSION_ID(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_ARMY_GET_MISSION_RECMD_LV(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_ARMY_GET_MISSION_WIN_COND_TEXTID(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_ARMY_GET_MISSION_WIN_COND_CHARA_ID(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_ARMY_GET_MISSION_WIN_COND_TIME(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_ARMY_GET_MISSION_LOSE_COND_TEXTID(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_ARMY_GET_MISSION_LOSE_COND_CHARA_ID(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// The spelling of the name has to match the declaration in the header. A definition under a
// different spelling would compile as a new function and leave the declared one without a body,
// which shows up as a link error wherever it is referenced.
bool CMND_ARMY_GET_MISSION_IS_DASABLE_HARD_MODE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_ARMY_GET_MISSION_NO(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_ARMY_GET_MISSION_IS_CLEAR(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_ARMY_GET_ENEMY_WAR_PORTENTIAL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_ARMY_GET_MILLITARY_FORCE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_ARMY_GET_MILLITARY_FORCE_ENHANCE_COST(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_ARMY_GET_ENHANCE_COST(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_ARMY_GET_ENHANCE_LV(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_ARMY_SET_ENHANCE_LV(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_ARMY_IS_HARD_MODE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// The three KG handlers from here to CMND_ARMY_BRIEFING_PAYOFF_KG keep no running total between
// them: adding and then reading gives false, not the sum of the amounts passed.
bool CMND_ARMY_BRIEFING_GET_USED_KG(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_ARMY_BRIEFING_ADD_USED_KG(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_ARMY_BRIEFING_PAYOFF_KG(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_ARMY_SET_BRIEFING_END(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_ARMY_MISSION_CLEAR_SET(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_IS_VISIBLE_WEAPON_CHANGE_MSG(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_RESTART_BGM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_STRATEGY_SELECTED_IDX(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_UPDATE_PARTY_FUNYA_INFO(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_DRAW_PRIORITY(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_DRAW_PRIORITY(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_DRAW_PRIORITY_WITH_TEXT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_STRATEGY_CHANGE_ASSIST(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// The polarity matters here: false on an "is over" query reads as "within the cost", so a script
// that blocks only on true goes ahead. On a "can" query such as CMND_CAN_CHANGE_SWAP_PARTY_CHARA
// the same value reads as a refusal.
bool CMND_STRATEGY_IS_OVER_FUNYA_COST(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_CHARA_ID_USE_PARTY_IDX_FUNYA(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_UPDATE_FUNYA_INFO_LAYER_CHARA(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_UPDATE_FUNYA_INFO_LAYER_PARAM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_CLEAR_FUNYA_INFO_LAYER(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_STRATEGY_GET_SELECT_FUNYA_ID(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_STRATEGY_SET_FUNYA_SOROTTA_INFO(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_STRATEGY_SET_FUNYA_INFO_PAGE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_PLAY_DATA_MENU_UPDATE_PLAY_TIME(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// False reads as "nothing changed", so a script that asks this before applying or confirming
// options takes its no-change path.
bool CMND_OPTION_IS_CHANGE_DATA(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_OPTION_IS_CHANGE_SCREEN_CONFIG(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_OPTION_UPDATE_SCREEN_CONFIG(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_OPTION_UPDATE_SCREEN_SYSTEM_DATA(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_OPTION_MODIFY_CURRENT_SCREEN_CONFIG(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_OPTION_UPDATE_SYSTEM_DATA(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_OPTION_RESTORE_KEY_MAPPING_SYSTEM_DATA(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_UPDATE_KINGDOM_CHART_INFO(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_OPEN_KINGDOM_TELOP(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_IS_RUNNING_KINGDOM_TELOP(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_UPDATE_MONEY_LAYER_TEXT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_LABO_TOP_IDX(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// The answer does not depend on an earlier CMND_SET_LABO_TOP_IDX. A caller using the result as an
// index has to allow for a boolean: indexing a Lua table with false raises no error but normally
// yields nil.
bool CMND_GET_LABO_TOP_IDX(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_MAGIC_DEV_CHARA_IDX(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_CLOSE_LABO_TELOP_LAYER(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_DODIV_DEV_CHARA_IDX(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_DODIV_DEV_RESET_SKILLTREE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_DODIV_DEV_RESET_PARAM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_DODIV_DEV_UESD_POINT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_OPEN_DODIV_DEV_DODIV_POINT_GET(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_DECIDE_GAMEOVER_EXECUTE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_DECIDE_TITLE_MENU(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_CHANGE_DIFFICULTY_TITLE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BTL_EQZ_SET_PICK(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BTL_EQZ_SET_PICK_USABLE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// Asking again after CMND_BTL_EQZ_SET_PICK_USABLE gives the same false, since that setter records
// nothing for this query to find.
bool CMND_BTL_EQZ_IS_PICK_USABLE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BTL_EQZ_GET_PICK(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BTL_EQZ_GET_PICK_LIMIT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BTL_EQZ_GET_PICK_MAX(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BTL_EQZ_ENABLE_GROUP_LEVELUP(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BTL_EQZ_GET_LEVELUP_GROUP_PARAM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BTL_EQZ_LEVELUP_GROUP(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BTL_EQZ_GET_LEVEL_GROUP(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BTL_EQZ_GET_REMAIN_POINT_GROUP(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BTL_EQZ_EXTEND_GROUP_LEVEL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BTL_EQZ_GET_ALL_RESET_KG(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BTL_EQZ_RESET_ALL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BTL_EQZ_GET_REMAIN_BATTLE_POINT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BTL_EQZ_GET_USE_BATTLE_POINT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BTL_EQZ_GET_PICK_PARAM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BTL_EQZ_GET_PICK_PARAM_MAX(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_OPEN_HIDE_BG(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_CLOSE_HIDE_BG(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// The answer is the same before and after CMND_OPEN_HIDE_BG, so a script that waits for it to
// become true does not get past the wait, while one that waits for it to become false continues at
// once.
bool CMND_IS_OPEN_HIDE_BG(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_OPEN_HIDE_BG_BEHIND_MODEL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_CLOSE_HIDE_BG_BEHIND_MODEL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_RESTORE_DRAW_TYPE_HIDE_BG(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_APP_VERSION_TEXT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_SYSTEM_VERSION_TEXT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_EULA_MENU_SET_ENABLE_SLIDE_TEXT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_EULA_MENU_TEXT_UPDATE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_REPLACE_CAP_AUTO(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_PACKAGE_REGION(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_START_MATERIAL_ALPHA_FADE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// With false from the first check, a script that starts a fade and waits while this holds goes
// straight on to its next step.
bool CMND_IS_MATERIAL_ALPHA_FADE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_RESET_MATERIAL_ALPHA_FADE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_TEXT_SCROLL_STATE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_TEXT_SCROLL_STATE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_PLAY_TEXT_SCROLL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_STOP_TEXT_SCROLL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_RESET_TEXT_SCROLL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_SYSTEM_MENU_ITEM_NUM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_IS_STARTUP_SCENE_SYSTEM_MENU(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_PLATFORM_SYSTEM_TEXT_ID(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// False is not the same as having 0 money: comparing it with a price, as in money < 100, raises a
// Lua error because a boolean and a number have no order.
bool CMND_GET_MONEY(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_KINGDOM_POINT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_ADD_KINGDOM_POINT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_ZADUZORAV_POINT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_MAIN_PARTY_NUM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_PARTY_NUM_EXCEPT_GUEST(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_FUNYA_PARTY_NUM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_FUNYA_NUM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SEARCH_PARTY_CHARA_IDX(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_CHARA_HDL_USE_PARTY_IDX(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_CHARA_PARAM_USE_PARTY_IDX(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_CHARA_ID_USE_PARTY_IDX(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SWAP_PARTY_CHARA(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// Scripts that ask this before CMND_SWAP_PARTY_CHARA see a refusal and skip the swap. The swap
// handler does not repeat the question itself; each answers independently.
bool CMND_CAN_CHANGE_SWAP_PARTY_CHARA(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_UPDATE_PARTY(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_NOW_INFO_STACK(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_SKILL_NAME(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_SKILL_LEVEL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_EVENT_SKIP(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// The enable and visible queries are answered separately, and neither looks at the other or at
// CMND_EVENT_SKIP.
bool CMND_IS_EVENT_SKIP_ENABLE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_IS_EVENT_SKIP_VISIBLE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SEARCH_EQUIP_CHARA(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_EQUIP_ITEM_USE_MENU_CHECK(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_AGGREGATE_GET_CATEGORY_ITEM_NUM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_CHECK_HAVE_CURSED_ITEM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_REFRECTION_PROB_PARAM_LENGTH(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_HIDE_MAINMENU_MENU_CHARA(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_MENU_TEXT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_MENU_NOUN(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_REMOVE_EQUIP_ITEM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_UPDATE_BUTTON_GUIDE_TEXT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_UPDATE_BUTTON_GUIDE_TEXT_ACTIVE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_UPDATE_BUTTON_GUIDE_TEXT_KB(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_MENUTYPE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// A script that branches on this takes its non-pad branch on every call, whichever device the
// player is using.
bool CMND_IS_MENU_INPUT_PAD(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_MENU_COLLISION_HIT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_MENU_COLLISION_HIT_ALL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_MENU_COLLISION_FOCUS_SETTING(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_MENU_COLLISION_SET_DECIDE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_MENU_COLLISION_SET_FUNCTION(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_MOUSE_INPUT_LEFT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_SEND_LAYER_INFO_MOUSE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_ON_CHANGE_FOCUS_MOUSE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_MENU_FOCUS_DEACTIVE_EVENT_ENABLE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_MENU_FOCUS_DEACTIVE_EVENT_TARGET(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_MENU_FOCUS_DEACTIVE_EVENT_TYPE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_MENU_FOCUS_DEACTIVE_ACTION_TYPE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// The context is named because its Lua state is read here without a null check, so the caller must
// pass a valid one. The argument count stays unnamed: the command needs no arguments, and extra
// ones are ignored rather than rejected.
bool CMND_ADD_KINGDOM_COMMAND(varo::LuaCommandContext* context, uint32_t) {
    // Gives the calling script the kingdom commands; no other script state changes.
    funcLuaKingdomCommand(context->L);
    // True is returned unconditionally once the call comes back, and nothing funcLuaKingdomCommand
    // might report is consulted. True therefore means the call was made, and it is what separates
    // this command from the false of the handlers above.
    return true;
}

}  // namespace vesk::cmd_menu
