// Handlers of the "funcLuaCommand" commands (first half of the declaration order). A handler whose subsystem
// is not built yet answers false (the script receives false); the subsystem completes it here in place, or
// moves its definition to its own file and deletes the line here. The declaration in the header is the
// contract.
#include "game/command/lua_command_general_handlers.h"

namespace vesk::cmd_general {

// Supplies handlers that answer false at once for a long run of general commands. None of them
// reads the context, pushes a value or keeps state, so a call leaves the game as it was and gives
// the same answer for any argument count, zero included. There are no calls between them and no
// required order, so one can be completed without touching its neighbours. Commands that work as a
// pair or a group are still best completed together, because scripts combine their answers.
bool CMND_RUN_TRIGGER(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_LOOP_GET_SKIP(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// A script that asks for a value gets the boolean false, not nil. In Lua both fail a plain if
// test, but false == nil is itself false, so a script that checks for nil takes false for a found
// value.
bool CMND_PROP_VALUE_GET(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_PROP_VALUE_DELETE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// Keeps nothing, so CMND_BINDPARAM_GET answers false both before and after a set. If only one of
// the two is completed, a script sees either writes that vanish or reads of values nobody stored.
bool CMND_BINDPARAM_SET(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BINDPARAM_GET(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SND_BGM_UPDATE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SND_BGM_CLOSE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_TEXT_GET(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_TEXT_GET_LABYLINTH_ONLY(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_RANK_NUM_GET_LABYLINTH_ONLY(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_UPDATE_ORB_MISSION_RANK_NUM_TEX(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_MISSION_CLEAR(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// The answer reads as a plain "no". A script that branches on it takes its "none" path whatever
// the player has.
bool CMND_HAVE_ANY_ORBMISSION(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_MISSION_CLEAR_ORB_NUM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_CHECK_ORB_UP_FINISH(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SYSTEM_TEXT_GET(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SYSTEM_NOUN_GET(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_KINGDOM_NOUN_GET(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_IS_TEXT_AVAILABLE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_TALKER_NAME_ID(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_TALKER_CHARA_NAME(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// False is both the failure answer and a natural answer to the question. A query that really looks
// something up pushes its result with PushBool and returns whether the push worked, which keeps
// the two meanings apart.
bool CMND_IS_EXIST_MENU(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_ACTIV_MENU(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_NOW_PHASE_INFO(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_PURPOSE_TEXT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_IS_NOW_PURPOSE_MAIN(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// This command and the next two are spelled PURPUSE, while CMND_GET_PURPOSE_TEXT and
// CMND_IS_NOW_PURPOSE_MAIN above use PURPOSE. Search for both spellings when changing the group,
// and keep each name as it is declared, because scripts call commands by exact name.
bool CMND_IS_NOW_PURPUSE_ZADUZORAV(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_IS_CLEAR_NOW_PURPUSE_ZADUZORAV_PROGRESS(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_IS_NOW_PURPUSE_CAPTION_UPDATE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_RESERVE_QUEST_CAPTION(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_MOTION_FACIAL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_MOTION_FACIAL_TO_EV_SYNC_CHARA(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_CHARA_INFO(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_TEXT_CONVERT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// Lua does not turn false into 0. A script that multiplies a speed by this result stops with an
// error instead of standing still.
bool CMND_GET_STEPTIME(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GAMEDATA_NOUN_TYPE_CONVERT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_NOUN_INFO_CONVERT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SAVE_LOAD_CONFIRM_TEXT_CONVERT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MAKE_NOUN_TEXT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// The number to format is not read, so 0, a negative number and a missing argument all give the
// same false.
bool CMND_MAKE_NUM_TEXT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_ITEM_PARAM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_ITEM_PARAM_BY_HANDLE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// A valid handle and a stale one get the same answer, since the handle is not looked up. A script
// that checks here before using an item skips the item.
bool CMND_IS_ENABLE_INVENTORY_HANDLE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_UNIQUE_ITEM_PARAM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_QUEST_NAME(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// Spelled PROGGRESS here and in the next command, whereas
// CMND_IS_CLEAR_NOW_PURPUSE_ZADUZORAV_PROGRESS above has a single G.
bool CMND_GET_QUEST_PURPOSE_PROGGRESS_NUM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_QUEST_PURPOSE_PROGGRESS_ITEM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_ZADUZORAV_QUEST_NAME(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_ITEM_SIMBOL_TEXTURE_NAME(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_BATTLE_ADD_STATUS_PARAM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// Belongs with CMND_PROP_VALUE_GET and CMND_PROP_VALUE_DELETE near the top of the file. The group
// is split because the definitions follow declaration order, so a change to how properties are
// kept has to cover both places.
bool CMND_PROP_VALUE_REGIST(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_PROP_VALUE_DELETE_ATTR(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_PROP_VALUE_SET(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BINDINSTANCE_PARAM_SET(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BINDINSTANCE_PARAM_GET(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_DODIV(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_UPDATE_LEAF_BOOK(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SYSTEM_SAVE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SYSTEM_LOAD(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SYSTEM_IS_LOAD_PLAYDATA(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SYSTEM_IS_SAVE_WORKING(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SYSTEM_IS_SAVE_ENABLE_AT_MAINMENU(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// A script that tests for "not in battle" passes that test on every call, during a battle as well.
// The two map queries below behave the same way.
bool CMND_IS_BATTLE_MODE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_IS_CURRENT_BATTLE_MAP(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_IS_CURRENT_ARMY_MAP(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SYSTEM_BACK_TITLE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SYSTEM_CONTINUE_SAVE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SYSTEM_AUTO_SAVE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SYSTEM_AUTO_SAVE_RESERVE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SYSTEM_DATA_SAVE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SYSTEM_IS_CONTINUE_SAVE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SYSTEM_IS_RUNNING_GAMEDATA_BACKUP(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// The answer equals no number: in Lua false == 0 is false, so a script that compares the
// difficulty with 0, 1, 2 in turn matches none of them and reaches its final else.
bool CMND_GET_GAME_DIFFICULTY(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_CHECK_TROPHY(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_STEP_TIME_SCALE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// From here through CMND_CALC_VEC_QUAT the vector, random and rotation commands compute nothing
// and do not look at their inputs, so a zero-length vector needs no special case yet. Code that
// divides by a length has to add that check.
bool CMND_VEC_LENGTH(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_NORMALIZE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_CALC_DOT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_CALC_CROSS(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_VEC_LERP(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// No generator is advanced, so calling this or its two variants does not shift any random sequence
// used elsewhere.
bool CMND_RANDOM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_RANDOM_INT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_RANDOM_CIRCLE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_VEC_ROT_Y(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// A script that takes four results, as in local x, y, z, w, gets false in x and nil in the other
// three, because Lua fills missing results with nil.
bool CMND_GET_QUAT_ZXY(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_QUAT_VEC(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_QUAT_FACE_DIR(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MUL_QUAT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_ROT_VEC_TO_QUAT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_ANGLE_LIMIT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_CALC_ROTATE_TO_VEC(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_CALC_VECTOR_ANGLE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_CALC_VEC_QUAT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// The get and set commands for local position, rotation and scale do not resolve the handle, so a
// handle to a deleted object is not followed here. A body that follows it has to deal with a
// failed lookup before touching the object.
bool CMND_GET_OBJ_LOCAL_POS_FROM_HDL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_OBJ_LOCAL_POS_FROM_HDL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_OBJ_LOCAL_ROTATE_FROM_HDL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_OBJ_LOCAL_ROTATE_FROM_HDL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_OBJ_LOCAL_SCALE_FROM_HDL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_OBJ_LOCAL_SCALE_FROM_HDL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_BONE_TRANS(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_BONE_QUAT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_BONE_ROT_ZXY(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_BONE_SCALE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// No link is made, so CMND_DETTACH_MTX has nothing to undo and the two can be called in any order
// or number.
bool CMND_ATTACH_MTX(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_ATTACH_TYPE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_DETTACH_MTX(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// The object stays alive, and handles to it held elsewhere are unaffected by the call.
bool CMND_DELETE_OBJ(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_OBJ_NAME_CRC(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_REGIST_BONE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_BONE_OFFSET_TRANS(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_BONE_OFFSET_ROT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_OBJ_MESH_VISIBLE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SEARCH_SCN_CHARA_BY_OBJ_NAME(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SCN_CHARA_DRAW(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SCN_CHARA_WARP(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_SCN_CHARA_COL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_SCN_CHARA_COL_COLLECTION(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// The answer never changes, so a script loop that waits for true does not end by itself. Compare
// CMND_SND_IS_PLAYING below, where a loop waiting for false ends at its first check.
bool CMND_SCN_CHARA_IS_BUILD(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_OBJ_HDL_FROM_SCN_CHARA_HDL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_SELECT_PARTY_CHARA_HDL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_SCN_CHARA_POS(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_SCN_CHARA_ROT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_SCN_CHARA_LOOK_AT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_PLAY_MOTION_TO_CTRL_CHARA(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// The script gets false where it would keep a character handle. Passing that on to the other
// commands in this file does no harm, since none of them reads its arguments.
bool CMND_CREATE_SCN_CHARA(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SCN_CHARA_SET_MOTION(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SCN_CHARA_DELETE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SCN_PLAY_FACAIL_MOTION(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_SCN_CHARA_HDL_FROM_CTRL_CHARA(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BTL_CMD_OBJ_PLAY_MOTION(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BTL_CMD_OBJ_PLAY_EFFECT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_CHARA_HDL_FROM_SCN_CHARA_HDL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SCN_SET_LOOK_AT_SCN(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// Spelled FORWORD. The definition has to match the declared name letter for letter; a corrected
// spelling here alone would define a different function and leave the declared one without a body.
bool CMND_SCN_CHARA_GET_FORWORD_VECTOR(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SCN_CHARA_GET_UPPER_VECTOR(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SCN_CHARA_GET_RIGHT_VECTOR(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_SCN_CHARA_SCL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_CTRL_CHARA_POS(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_SCN_CHARA_HIGHT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_OBJ_LOCAL_SCL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// No switch is touched, so control stays as it was before the call. A script that turns movement
// off and later on again sees no change at either step.
bool CMND_SET_CHARA_MOVE_CTRL_ENABLE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_PLAYER_CTRL_ENABLE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_GRAVITY_ENABLE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_SCN_CHARA_LOAD_STATE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_CAMERA_FADE_OFFSET(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_SCN_CHARA_DRAW_MINIMAP(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SCN_SET_CHARA_ROT_Y_TO_POS(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SCN_GET_CHARA_ROT_Y_TO_POS(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_CHARA_GRAVITY_RATE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_ACT_MAP_HDL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_ACT_MAP_ID(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_ACT_MAP_BONE_POS(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_ACT_MAP_BONE_ROT_Y(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_LAYOUT_POSR(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// Using this result as the limit of a numeric for loop raises a Lua error, because the limit must
// be a number. It does not act as an empty loop.
bool CMND_GET_LAYOUT_POS_NUM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_LAYOUT_POSR_USE_IDX(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_LAYOUT_START_IDX(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_EXECUTE_MAP_GIMMICK(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_IS_CURRENT_FIELD_MAP(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_RAYCAST_HIT_POS(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_IS_HIT_CHECK_SPHERE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// Loads take no reference, so a load without an unload leaks nothing, and an extra unload releases
// nothing that other code still uses.
bool CMND_LOAD_EFFECT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_UNLOAD_EFFECT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_RUN_EFFECT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_RUN_HEAL_EFFECT_TO_ALL_PARTY(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_CHANGE_CMD_EFF_DEF_INFO(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_REGIST_HIT_INFO_EXEC(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SND_PLAY(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SND_PLAY_VOICE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SND_PLAY_ENABLE_LIFE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SND_PLAY_ENABLE_FADE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// Gives false right after CMND_SND_PLAY too, which matches that command starting no sound. If
// playback is completed first, this query has to follow, or scripts that wait for a sound to
// finish will go on while it still plays.
bool CMND_SND_IS_PLAYING(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SND_STOP(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SND_PAUSE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SND_RESUME(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SND_HOLD(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_LANGUAGE_CODE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_REGION_CODE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_RESOLVE_NUMBER_TEXT_DECIMAL_COMMA(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BRIGHT_FADE_BLACK(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BRIGHT_FADE_WHITE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// Scripts can start a fade and then wait until this turns false, which it is on the first check.
// That agrees with the two fade commands above only as long as they start nothing.
bool CMND_BRIGHT_IS_FADE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_DRAW_LETTER_BOX_ENABLE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// Does not reflect what was passed to CMND_SET_DRAW_LETTER_BOX_ENABLE: the answer is false even
// straight after enabling.
bool CMND_IS_DRAW_LETTER_BOX_ENABLE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_RESERVE_EVENT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// Stays false after CMND_RESERVE_EVENT, so a script cannot use it to learn whether its event was
// accepted.
bool CMND_IS_RUN_EVENT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_REGISTER_EV_TALKER(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_EV_TALKER_MOT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_EV_VOICE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_EV_FACIAL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_NPC_MOT_TALK(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// Start and stop are unlinked: stopping without an earlier CMND_SET_NPC_MOT_TALK is no special
// case and gives the same false.
bool CMND_STOP_NPC_MOT_TALK(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_OUTER_ACTION(varo::LuaCommandContext*, uint32_t) {
    return false;
}

}  // namespace vesk::cmd_general
