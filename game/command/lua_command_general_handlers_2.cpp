// Handlers of the "funcLuaCommand" commands (second half of the declaration order). A handler whose subsystem
// is not built yet answers false (the script receives false); the subsystem completes it here in place, or
// moves its definition to its own file and deletes the line here. The declaration in the header is the
// contract.
#include "game/command/lua_command_general_handlers.h"

namespace vesk::cmd_general {

// The parameters have no names because the body reads neither: the result is the same whatever
// context and number are passed, a null context included. A body that uses them has to name them
// here. The types must stay as they are, because a different parameter list would define a
// separate overload and leave the declared function without a definition.
bool CMND_SET_NPC_POP_ALERT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// The false is the whole answer: nothing is written through the context, so no handle travels back
// by another route. A script has to test the result before passing it on as a handle.
bool CMND_GET_CHARA_EQUIP_HDL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SWITCH_EQUIP_WEAPON(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// In Lua the number 0 counts as true and false does not, so "if idx then" tells a real index 0
// from this answer. A comparison with nil does not, because false and nil are different values.
bool CMND_GET_MAIN_EQUIP_ITEM_IDX(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_EQUIP_ITEM_IDX(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_EQUIP_ITEM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_CHANGE_WEAPON_TYPE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_WEAPON_EQUIP_TYPE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// No skill data is touched here, so the call can be repeated or paired with CMND_REMOVE_SKILL in
// either order without changing the outcome.
bool CMND_SET_SKILL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_REMOVE_SKILL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_PARTY_SKILL_ID(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_PARTY_PASSIVE_ID_ATTR_CHARA(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// The call returns at once and changes no party member; the same holds for the MP and status
// variants below. A script that relies on the recovery has to look at the result rather than
// assume the values are full.
bool CMND_RECOVERY_ALL_PARTY_HP(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_RECOVERY_ALL_PARTY_MP(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_RECOVERY_ALL_PARTY_STATUS(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_ADD_STATUS(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_DEL_ADD_STATUS(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_CHARA_ADD_EXP(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// A script that expects several values or a table here gets a plain boolean. Indexing false raises
// an error in Lua, so the result has to be tested before a field is read from it.
bool CMND_GET_CHARA_INFO_BY_HANDLE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_FUNYA_CHARA_HDL_FROM_PARAM_ID(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_RECAST_DECAY(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_UPDATE_PASSIVESKILL_INFO(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// Push and run share no stack in this file: nothing is queued here, and the run, check and
// combined push-and-run handlers below do not depend on an earlier push.
bool CMND_PUSH_INFO_WIN_STACK(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_RUN_INFO_WIN_STACK(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// False reads as "not closed", whether or not a window was ever pushed. A script loop that waits
// for true does not end on this answer.
bool CMND_CHECK_CLOSED_INFO_WIN_STACK(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_PUSH_RUN_INFO_WIN_STACK(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_TALK_WIN_TALK_RUN(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// This and CMND_TALK_WIN_TALK_IS_CLOSED both answer false, so neither is the negation of the
// other. Not opened must not be taken to mean closed, and a script that needs one of the two
// states has to ask for that one.
bool CMND_TALK_WIN_TALK_IS_OPENED(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_TALK_WIN_TALK_IS_CLOSED(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_TALK_WIN_SUBTITLE_RUN(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// As with the talk window, the opened and closed answers for the subtitle window are independent
// constants: asking both gives false and false.
bool CMND_TALK_WIN_SUBTITLE_IS_OPENED(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_TALK_WIN_SUBTITLE_IS_CLOSED(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_TALK_WIN_WEVENT_RUN(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// The three window families (TALK, SUBTITLE, WEVENT) have separate functions with no common
// helper, so a change made to one does not reach the other two.
bool CMND_TALK_WIN_WEVENT_IS_OPENED(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_TALK_WIN_WEVENT_IS_CLOSED(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// No text is stored, so nothing carries over from this call to a later CMND_TALK_WIN_TALK_RUN. The
// same is true of the noun variant and of the subtitle and WEVENT pairs that follow.
bool CMND_TALK_WIN_TALK_ADD_CONVERT_TEXT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_TALK_WIN_TALK_ADD_CONVERT_TEXT_NOUN(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_TALK_WIN_SUBTITLE_ADD_CONVERT_TEXT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_TALK_WIN_SUBTITLE_ADD_CONVERT_TEXT_NOUN(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_TALK_WIN_WEVENT_ADD_CONVERT_TEXT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_TALK_WIN_WEVENT_ADD_CONVERT_TEXT_NOUN(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_TALK_WIN_TALK_IS_SELECTED(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// False is not an index: a script that compares the result with 0 or 1 finds no match and falls
// through to its last branch. CMND_TALK_WIN_TALK_IS_SELECTED also answers false, so a script that
// checks it first does not get as far as using this value.
bool CMND_TALK_WIN_TALK_GET_SELECTED_IDX(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// The spelling ANNOUCEMENT is part of the function's identity. Correcting it here alone would
// define a new function and leave the declared one without a body, which shows up at link time
// rather than when this file compiles.
bool CMND_RUN_ANNOUCEMENT_LOG(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_RUN_ANNOUCEMENT_LOG_TYPE_NONE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_RUN_ANNOUCEMENT_LOG_TYPE_TELE_SPOT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_RUN_POPUP_ITEM_GET(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_CURRENT_TRIGGER_INFO(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_CURRENT_QUEST_TRIGGER_INFO(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_WORLD_MDL_POS_R_FROM_ID(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_TELE_SPOT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_TELE_SPOT_PARAM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_FUNYA_JIZO(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_FUNYA_JIZO_PARAM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_IS_OPEN_FUNYA_JIZO(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_FUNYA_JIZO_EVENT_RUNNING(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_ADD_PARTY_FUNYA(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// CARAM has to match the declaration letter for letter, like the other unusual spellings in this
// file, such as FACAIL, GURDIAN, DEUGEON, CURENT and WANING. A rename has to cover the declaration
// and any use of the name together.
bool CMND_GET_CHARA_ID_FROM_CARAM_PARAM_ID(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_PARAM_ID_FROM_CHARA_HANDLE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_PARAM_ID_FROM_KINGDOM_CHARA_HANDLE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_FUNYA_PLAY_FACAIL_MOTION(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_FUNYA_PLAY_FACAIL_MOTION_AUTO(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SCN_CHARA_ENABLE_ALL_PARTY_AND_FUNYA(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_PLAYER_CHARA_SET_LOOK_AT_SCN(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_PLAYER_CHARA_RESET_LOOK_AT_RESERVE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_FIELD_MAGIC_NAME(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_BTLID_MIASMA_PARAMID(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_MIASMA_REWARDID_BY_PARAMID(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_MONSTER_TYPE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_ADD_ITEM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_ADD_ITEM_ONLY(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// This predicate and CMND_ADD_ITEM agree: a script that asks first is told no, and one that adds
// directly also gets false. If one of them starts to answer true, the other has to follow the same
// rule, or the check no longer predicts the result of the add.
bool CMND_IS_POSSIBLE_ADD_ITEM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_ADD_ITEM_OPTION(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_ADD_MONEY(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_MIASMA_TOTAL_REWARD(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_IS_RUN_INFO_WINDOW(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_IS_TBOX_TYPE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_TBOX_INFO(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_TBOX_INFO(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_TBOX(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_TBOX_RESERVE_POPUP(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_TBOX_RESERVE_ANNOUNCE_LOG(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_TBOX_RESERVE_MOTION(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_IS_FIELD_MAGIC_VALID(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_RANDOM_DUNGEON_ENTRANCE_INFO(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_RANDOM_DUNGEON_HANDOVER_ITEM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_FUNYA_TEAM_ID_BY_SCN_CHARA_HDL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// The inventory is not counted; the answer is a constant. A script reads it as "not over the
// limit" and takes its normal path.
bool CMND_CHECK_IS_OVER_INVENTORY_MAX(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_EXE_THROW_MENU_TO_OVER_ITEM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_CURRENT_REQUEST_INFO(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_REQUEST_GENERAL_ID(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_REQUEST_RESULT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_RESET_REQUEST_RESULT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_REQUEST_SELECT_ITEM_TABLE_INFO(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_REQUEST_SELECT_ITEM_TABLE_DATA(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_HAND_OVER_QUEST_PURPOSE_ITEM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_QUEST_PURPOSE_ITEM_TEXT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_UPDATE_NPC_TALK(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_GURDIAN_BATTLE_INFO(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_RESET_GURDIAN_BATTLE_INFO(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_UPDATE_GURDIAN_BATTLE_COUNT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_RD_OPEN_TBOX(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_RD_REQUEST_ADD_DANGER_GAUGE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_RD_RESET_DANGER_GAUGE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_RD_START(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_RD_ESCAPE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_RD_MOVE_NEXT_FLOOR(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_RD_SET_USED_RAND_DEUGEON_OBJ(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_RD_GET_OPOBJ_PARAM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_RD_IS_ENABLE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_RD_IS_USED_RAND_DEUGEON_OBJ(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_RD_GET_ENTRANCE_PARAM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_RD_GET_RARE_DANGER_PARAM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// No random number is drawn and no generator state advances. The script gets a boolean, so using
// the result directly as a number in arithmetic raises an error in Lua.
bool CMND_RD_RANDOM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_RD_GET_MOMODAMA_VALUE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_RD_ADD_MOMODAMA_VALUE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_RD_ADD_DANGER_LEVEL_VALUE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// False does not stand for an empty gauge: in Lua, false == 0 is not true, and ordering a boolean
// against a number raises an error.
bool CMND_RD_GET_DANGER_GAUGE_FLOAT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_RD_GET_CURE_STATUE_USE_COUNT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_RD_ADD_CURE_STATUE_USE_COUNT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_RD_GET_CURE_STATUE_USE_COUNT_MOMODAMA_NUM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_RD_GET_CURRENT_DUNGEON_ID(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_RD_GET_MOMODAMA_BANK_INFO(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_RD_RESET_MOMODAMA_BANK_INFO(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_RD_SET_MOMODAMA_BANK_STATE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_RD_CLEAR(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_RD_IS_NEXT_FLOOR_LAST(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_RD_ALL_ORB_TBOX_EV_RUN(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// Here false ends a wait instead of prolonging it: a loop that runs while the event is playing
// stops at its first check. That is the opposite of the IS_CLOSED handlers, where a wait for true
// goes on.
bool CMND_RD_ALL_ORB_TBOX_EV_IS_PLAYING(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_RD_ALL_ORB_TBOX_EV_STOP(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_RD_GET_FLOOR_NUM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_RD_IS_LABYRINTH(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_KINGDOM_CHARA_INFO(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_BUILDING_NAME(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_IS_ENABLE_KINGDOM_ABILITY(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_KINGDOM_LEVEL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_CURENT_ARMY_MISSION_FLAG_INFO(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_RESERVE_ARMY_BATTLE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_DELETE_ITEM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_DELETE_ITEM_EQUIP(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// False is not a count of zero. A test such as "num >= 1" raises an error on a boolean in Lua, so
// the result has to be checked before it is compared.
bool CMND_GET_ITEM_NUM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// Read as a yes or no, this says the item is not held, whatever the inventory contains.
bool CMND_IS_HAVE_ITEM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_INV_EQUIP_INFO(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_EQUIP_ITEM_LEVELUP(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_EQUIP_ITEM_RELEASE_SKILL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_EQUIP_ITEM_GET_LEVEL_MAX(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_RESET_KEY_ASSIGN(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_CHANGE_KEY_ASSIGN(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// Nothing is allocated or registered, so CMND_RELEASE_INPUT_CTRL has nothing to undo, and an
// unmatched create or release leaves no trace.
bool CMND_CREATE_INPUT_CTRL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_RELEASE_INPUT_CTRL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_KEY_ASSIGN_SYSTEM_DATA_SAFE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_UPDATE_CTRL_FLAG(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// The value does not depend on CMND_SET_CTRL_FLAG or CMND_UPDATE_CTRL_FLAG: setting a flag and
// then reading it back gives false.
bool CMND_GET_CTRL_FLAG(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_CTRL_FLAG(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_EVENT_CAMERA_ENABLE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_EVENT_CAMERA_SET_POS(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_EVENT_CAMERA_SET_REF(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_EVENT_CAMERA_MOVE_POS(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_COMMAND_TIMER_SET(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// No flag storage exists in this file. Setting a bit and then calling CMND_GET_GLOBAL_BIT_FLAG
// gives false, the same answer as without the set; the temp and temp map families behave alike.
bool CMND_SET_GLOBAL_BIT_FLAG(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_TEMP_BIT_FLAG(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_TEMP_BYTE_FLAG(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_GLOBAL_BIT_FLAG(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_TEMP_BIT_FLAG(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_TEMP_BYTE_FLAG(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_GLOBAL_BYTE_FLAG(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// For the bit getters false can pass for a cleared bit, but a byte getter is expected to yield a
// number. A script that tests "value == 0" does not match false and takes its non-zero branch.
bool CMND_GET_GLOBAL_BYTE_FLAG(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_TEMP_MAP_BIT_FLAG(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_TEMP_MAP_BYTE_FLAG(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_TEMP_MAP_BIT_FLAG(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_TEMP_MAP_BYTE_FLAG(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_GLOBAL_ARMY_BATTLE_FLAG(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_GLOBAL_ARMY_BATTLE_FLAG(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_START_TUTORIAL_REALTIME(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_START_TUTORIAL_WINDOW(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_RUN_TUTORIAL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// The answer is the same before and after CMND_RUN_TUTORIAL, so a loop that waits while a tutorial
// runs ends at its first check.
bool CMND_IS_RUN_TUTORIAL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_END_TUTORIAL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_INVENTORY_SELECT_OPEN(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// False reads as "selection not done". It does not tell a pending selection from one that was
// never opened.
bool CMND_GET_INVENTORY_SELECT_DONE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GENERAL_WINDOW_OPEN(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GENERAL_WINDOW_OPEN_APPEND(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GENERAL_NUM_SELECT_WINDOW_OPEN(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GENERAL_NUM_SELECT_WINDOW_OPEN_APPEND(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GENERAL_NUM_SELECT_WINDOW_OPEN_APPEND_BG_AND_MOVE_BTN_POS_Y(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GENERAL_WINDOW_CLOSE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GENERAL_WINDOW_SET_POS_LOCATOR(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// No window result is held between calls, so neither opening nor closing a window changes what is
// returned. False also differs from a result of 0 in Lua.
bool CMND_GET_GENERAL_WINDOW_RESULT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_END_WINDOW_OPEN(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_INSTALL_INFO(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_PRINT_WANING(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_DEBUG_RENDER_PRIM_LINE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_DEBUG_RENDER_PRIM_SPHERE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// The answer ignores which id is asked about, so a script takes its "not enabled" path for any id.
bool CMND_IS_DLC_ID_ENABLE(varo::LuaCommandContext*, uint32_t) {
    return false;
}

}  // namespace vesk::cmd_general
