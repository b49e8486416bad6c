// Handlers of the "funcLuaBattleCommand" commands. A handler whose subsystem is not built yet answers false
// (the script receives false); the subsystem completes it here in place, or moves its definition
// to its own file and deletes the line here. The declaration in the header is the contract.
#include "game/command/lua_command_battle_handlers.h"

namespace vesk::cmd_battle {

// Gives the battle commands defined here one constant answer, false, without looking at the
// battle, the context or the arguments. Nothing is pushed or stored, so no call affects a later
// one and no order is needed. The result is the same with or without a running battle and for any
// argument count. Scripts therefore get a boolean even from commands named for a handle, a number
// or a position, and Lua treats that differently from 0 or nil.
bool CMND_BTL_REGIST_CMD_GENERAL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BTL_REGIST_CMD_HIT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BTL_REGIST_CMD_OBJ(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BTL_REGIST_CMD_OBJ_BY_CMD_OBJ_MODEL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BTL_AI_CMD_SET(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// Nothing is cancelled, and the answer does not depend on whether a command is running.
bool CMND_CANCEL_BTL_CMD(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_BTL_CMD_INFO(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_BTL_CMD_INFO_BY_PLAY_CMD_HDL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_BTL_CMD_INFO_FUNYA_SUPPORT_TYPE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// Using the answer as a table key raises no error: t[false] is a valid read that gives nil unless
// something was stored there, so a mistake shows up later than the call.
bool CMND_GET_GENERATE_ID(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// The answer equals no number, so comparing it with an invalid handle value such as 0xFFFF does
// not catch it. Testing its truth does.
bool CMND_GET_PARENT_BTL_HDL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// Equality tests stay quiet: false == 3 is simply false, so a chain of type checks in a script
// falls through to its else.
bool CMND_GET_BTL_CHARA_TYPE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_ADD_CMD_INFO(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BTL_GET_OBJ_NAME_CRC(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BTL_GET_FUNYA_LEADER_OBJ_NAME_CRC(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_BATTLE_MODE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SEARCH_BTL_HDL_FROM_SCN_CHARA(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_BTL_DATA_COL_FLG(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// This name and the next differ only in SCN and BTL. Their signatures are the same, so the
// compiler accepts either one in place of the other.
bool CMND_GET_PARTY_ACTIVE_SCN_CHARA_HDL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_PARTY_ACTIVE_BTL_CHARA_HDL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// In a script, if not followed by this call enters its branch each time.
bool CMND_IS_ACTIVE_PARTY_DEATH(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_FP_MODE_BY_BATTLE_CHARA_HDL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_CHECK_BTL_CHARA_ADD_STATUS(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BTL_CHARA_SET_ADD_STATUS(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BTL_CHARA_DEL_ADD_STATUS(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_BTL_CHARA_PARAM_ID(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_BTL_AI_CMD_INFO(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_BTL_MOVE_AI_CMD_INFO(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_BTL_AI_FORCE_PHASE_SELECT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_SCN_CHARA_HDL_BY_BTL_HDL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_PLAY_CMD_HDL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SEARCH_CMD_ID_BY_PLAY_CMD_HDL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// Here false stands both for a no and for no answer at all, for instance with an argument that
// names no character.
bool CMND_CHECK_BTL_CHARA_DEATH(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// Shares no value with the getter below. After a script passes true here, the getter still answers
// false.
bool CMND_SET_CAMERA_TARGET_ALWAYS(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_CAMERA_TARGET_ALWAYS(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_BATTLE_TERRITORY(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// The spelling HITED has to match the declaration letter for letter. Inside this reopened
// namespace a different spelling would compile as a new function, and the declared one would be
// missed only when linking.
bool CMND_BTL_CMD_OBJ_HITED(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BTL_CMD_OBJ_HITED_TIMING(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BTL_CMD_OBJ_ENABLE_HIT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// A script that unpacks the result into several variables, as in x, y, z = f(), gets false in the
// first and nil in the other two.
bool CMND_GET_BTL_CMD_OBJ_HIT_POS(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_BTL_CMD_OBJ_HIT_CMD_ID(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_BTL_CMD_OBJ_HIT_CMD_TYPE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BTL_CMD_OBJ_CHECK_HIT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BTL_CMD_OBJ_CMD_ID(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BTL_CMD_OBJ_TARGET(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BTL_CMD_OBJ_MODEL_SET_COL_ENABLE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BTL_PLAY_CMD_OBJ(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_AVOID_AREA(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// Reading a field of the answer, such as pos.x, raises a Lua error, because a boolean cannot be
// indexed.
bool CMND_GET_GENERATE_INIT_POS(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// No monster appears, so a script must not take the end of this call as a sign that one exists.
bool CMND_GENERATE_SUMMON_MONSTER(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_POP_MONSTER_CHARA_HDL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GENERATOR_SET_SUMMON_CMD_OUT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_EMERGENCE_SUMMON(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// Adding the answer to a running total raises a Lua error, and comparing it with 0 by == gives
// false, so a test for no monsters fails too.
bool CMND_GET_NUM_SUMMON_MONSTER(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_NO_TARGET_BY_GENERATE_ID(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_NO_HP_BAR_DISP_BY_GENERATE_ID(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_EXEC_CMD_TO_SELECT_PARAM_CHARA(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_IS_ENABLE_EXEC_CMD_OBJ_MODEL_PARAM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// This call and the two after it pass nothing between them: no position or rotation is kept here
// for a later turn.
bool CMND_CALC_FUNYA_CANON_TARGET_POS(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_CALC_FUNYA_CANON_ROTATE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_FUNYA_CANON_TURN_TO_TARGET(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_NO_DAMAGE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// Not the same command as CMND_BTL_SET_NO_DEATH_NO_USE_GEN_ID, which writes cannotDie of the
// character named by argument 0. This one leaves that byte alone.
bool CMND_BTL_SET_NO_DEATH(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// Does not touch noDisappear; the command whose name adds NO_USE_GEN_ID is the one that writes it.
bool CMND_BTL_SET_NO_DISAPPER_DEATH(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BTL_SET_NO_DEATH_MOTION(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// Leaves untargetable as it is, in contrast to CMND_BTL_SET_NO_TARGET_NO_USE_GEN_ID.
bool CMND_BTL_SET_NO_TARGET(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_PLAY_MAP_GIMMIC_START(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BTL_LOAD_CHARA_LIGHT_ANIME(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BTL_UNLOAD_CHARA_LIGHT_ANIME(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// The name starts with CMND_STE, so a search for CMND_SET does not find it. Keep the spelling in
// step with the declaration.
bool CMND_STE_BTL_CHARA_SUB_CAMERA_TRG_NULL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BTL_SET_ATK_NO_POPUP(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BTL_SET_ATK_NO_DAMAGE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BTL_SET_NO_LARGE_REACTION(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BTL_SET_NO_HP_BAR(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BTL_SET_DISP_HP_BAR_ONLY(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BTL_SET_NO_DEAD_NPC_ATTACK(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BTL_SET_POPUP_HIT_POS_FLAG(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BTL_SET_COL_SKIP_TYPE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BTL_SET_DISABLE_ITEM_DROP(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BTL_SET_INVALID_BAD_STATUS(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BTL_GET_BTL_HDL_BY_CHARA_TYPE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BTL_GET_FUNYA_NUM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BTL_REQUEST_SUPPORT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BTL_GET_FUNYA_SKILL_ID(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BTL_SET_FUNYA_SKILL_USE_NUM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BTL_SET_DEATH_SUMMON_FUNYA(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BTL_SET_PLAY_HIT_EFF_ON_NO_DAMAGE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BTL_GET_HP(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// How a mistake shows depends on the operator: rate == 0 is quietly false, while rate < 0.5 stops
// the script with a Lua error.
bool CMND_BTL_GET_HP_RATE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BTL_GET_PARTS_HP(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BTL_GET_PARTS_IS_BREAK(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// Joining the answer to text with .. raises a Lua error, as Lua converts numbers but not booleans.
// Through tostring it becomes the word false.
bool CMND_BTL_GET_PARTS_HIT_COL_NAME(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BTL_SET_COL_POS(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BTL_SET_TARGET_ENABLE_RANGE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BTL_GET_ENABLE_COMPONENT_NUM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// No character is looked up or changed, so characters that were alive before the call are alive
// after it.
bool CMND_EXEC_DEATH_TO_SELECT_PARAM_CHARA(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BTL_SET_FORCE_FIND_ACT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BTL_SET_ACT_NO_REACTION(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BTL_SET_ESCAPE_RUN_CMD(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BTL_SET_NO_DEATH_NO_USE_GEN_ID(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BTL_SET_NO_DISAPPER_DEATH_NO_USE_GEN_ID(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// Does not go through SetCharaByte as the death and disappearing commands with the same ending do,
// so no byte of the character changes.
bool CMND_BTL_SET_NO_DEATH_MOTION_NO_USE_GEN_ID(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BTL_SET_NO_TARGET_NO_USE_GEN_ID(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BTL_SET_NO_FIND_ACT_NO_USE_GEN_ID(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_BTL_GLOBAL_PARAM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_BTL_GLOBAL_PARAM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// Passing the answer straight on to another command still counts as an argument in Lua. A reader
// that falls back on a global only when the argument is absent would then not fall back.
bool CMND_GET_TARGET_SCN_CHARA_HDL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_DECIDE_RAND_TARGET_POS_DESINATED_DIR(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_NOW_TARGET_PARTS_POS(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_STATUS_EFFECT_HOLD(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// Independent of the two steal commands below: it answers false before and after either of them.
bool CMND_GET_STEAL_SUCCESS(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_RESET_STEAL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_STEAL_FAIL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_CALC_TAIL_OFFSET_POS(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_FOOTING_CMD_PLAY(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_CHECK_RIDEON_FOOTING(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// Keeps no record of a footing, so the delete and reset commands below have nothing to match.
// Calling them first, twice or not at all gives the same result.
bool CMND_CREATE_PRESET_FOOTING(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_DELETE_PRESET_FOOTING(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_DELETE_ALL_FOOTING(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_RESET_ALL_FOOTING(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BTL_SET_FUNYA_TARGET(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// The argument count is not tested, so a call with too few arguments raises no Lua error and gets
// the same false as a full one.
bool CMND_IMPACTCALL_SET_POS_NO_TARGET(varo::LuaCommandContext*, uint32_t) {
    return false;
}

}  // namespace vesk::cmd_battle
