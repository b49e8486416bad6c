// Handlers of the "funcLuaMenuCommand" commands (first half of the declaration order). A handler whose
// subsystem is not built yet answers false (the script receives false); the subsystem completes it here in
// place, or moves its definition to its own file and deletes the line here. The declaration in the header is
// the contract.
#include "game/command/lua_command_menu_handlers.h"

#include "game/command/lua_command_kingdom.h"

namespace vesk::cmd_menu {

// Both parameters are unnamed because the body reads neither the context nor the argument count,
// so every call, even one without arguments, gives the same answer and leaves the script's state
// alone. A body that needs them can name them without affecting the declaration in the header.
// Changing their types would instead define an overload and leave the declared function without a
// body.
bool CMND_OPEN_MENU_OBJECT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_CLOSE_MENU_OBJECT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BUILD_MENU_OBJECT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_DELETE_MENU_OBJECT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// A script cannot tell this false from a real "no". It takes its "menu is absent" branch even
// straight after CMND_OPEN_MENU_OBJECT or CMND_BUILD_MENU_OBJECT, since those calls record nothing
// that could be looked up here.
bool CMND_IS_EXIST_MENU_OBJECT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_IS_OPEN_MENU_OBJECT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_RESERVE_MENU_OBJECT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// False stands where a script may expect a value. In Lua only false and nil fail a condition, so
// "if group then" skips its branch here, while a returned 0 would enter it.
bool CMND_GET_NEXT_MENU_GROUP(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// This is not the opposite of CMND_IS_CHECK_MENU_OPEN_ENABLE: both answer false at the same
// moment, so neither result can be worked out by negating the other.
bool CMND_IS_CHECK_MENU_DISABLE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_IS_CHECK_MENU_OPEN_ENABLE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_IS_CHECK_CHARA_CTRL_ENABLE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_CHECK_MENU_REPEAT_INPUT_CMD(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_CLEAR_HISTORY(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// Keeps no suspend flag or count, so repeated calls do not add up and CMND_RESUME_MENU_OBJECT has
// nothing to undo, whichever of the two is called first.
bool CMND_SUSPEND_MENU_OBJECT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_RESUME_MENU_OBJECT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_INPUT_ENABLE_MENU_OBJECT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// Stores no lock, so there is also nothing that a later frame would have to release.
bool CMND_SET_INPUT_LOCK_ONE_FRAME(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_IS_RUNNING_MENU_OBJECT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_CLEAR_MENU_GROUP_HISTORY(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// The result is a boolean and not a string. Lua raises an error when a boolean is concatenated, so
// a script has to test the result before building text from it.
bool CMND_GET_MENU_OBJECT_NAME_NOW(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_NOW_DODIV_VIEW_DODIV_ID(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_NOW_DODIV_FOCUS(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// False is not index 0: in Lua "false == 0" is itself false, so a comparison with the first index
// does not match by accident.
bool CMND_GET_DODIV_INDEX(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_NOW_DODIV_VIEW_DODIV02_ID(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_UPDATE_DODIV_SKILL_INFO(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_UPDATE_DODIV_INFO_DATA(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// A script has to test this before using it as a count, because "false > 0" raises an error in Lua
// instead of comparing as zero.
bool CMND_GET_DODIV_LEARN_NUM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_CREATE_LAYER(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_OPEN_LAYER(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// The layer list is not read from the context, so an empty list, a long one and a missing one all
// end the same way, with no layer opened part of the way through.
bool CMND_OPEN_LAYER_ARRAY(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_ACTIVE_LAYER(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_DEACTIVE_LAYER(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// The answer does not depend on earlier CMND_OPEN_LAYER or CMND_CLOSE_LAYER calls. A script loop
// that waits for true does not end through this result, while one that waits for the layer to be
// closed ends at its first test.
bool CMND_IS_OPEN_LAYER(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_CLOSE_LAYER(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_CLOSE_LAYER_ARRAY(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_IS_EXIST_LAYER(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// False here does not mean the layer is ready: CMND_IS_EXIST_LAYER answers false as well. A wait
// written as "while loading" passes at once, so a script that needs the layer has to ask for its
// existence too.
bool CMND_IS_LOADING_LAYER(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_LAYER_SUSPEND_ENABLE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_IS_LAYER_SUSPEND(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_ON_CHANGE_LAYER_GROUP(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_ENABLE_CTRL_FOCUS(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_IS_CTRL_FOCUS_ACTIVE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_CHANGE_CTRL_FOCUS(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_LAYER_DRAW_ENABLE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// The coordinates are not fetched or converted, so the layer keeps its position whatever numbers
// the script passes.
bool CMND_SET_LAYER_LOCAL_POS(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_LAYER_LOCAL_POS_OFFSET(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_LAYER_LOCAL_ROT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_LAYER_LOCAL_SCALE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_LAYER_INDEX_LOCAL_SCALE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_LAYER_VISIBLE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_LAYER_VISIBLE_ARRAY(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// Stays false whatever CMND_SET_LAYER_VISIBLE was given, so a script that toggles with "not
// visible" asks for visible on every call.
bool CMND_IS_LAYER_VISIBLE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_LAYER_SET_NUM_FOCUS(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// Differs from CMND_LAYER_LIST_GET_DATA_NUM, which pushes the number 0 for a layer without a list
// view. That 0 passes a Lua condition and can be used in arithmetic; this false does neither.
bool CMND_LAYER_GET_NUM_FOCUS(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_UPDATE_POSE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// No result slots are reserved, unlike in CMND_GET_PACKAGE_REGION, which calls ReserveResults(2)
// before pushing its two values. A Lua assignment to several names puts the single false in the
// first and fills the others with nil.
bool CMND_GET_MESH_POSE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_MESH_LOCAL_POSE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_MESH_LOCAL_POSE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_ATTACH_POSE_LOCATOR(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_ATTACH_LOCAL_POSE_LOCATOR(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_LAYER_CHANGE_DRAW_TYPE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// CMND_LAYER_CHANGE_DRAW_TYPE saves no earlier draw type, so there is nothing to put back, and
// calling this without a preceding change makes no difference.
bool CMND_LAYER_RESTORE_DRAW_TYPE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_LAYER_CHANGE_DRAW_TYPE_ALL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_LAYER_RESTORE_DRAW_TYPE_ALL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_LAYER_BONE_SET_LOCAL_POS(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_LAYER_BONE_ADD_LOCAL_POS(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_LAYER_BONE_GET_LOCAL_POS(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_LAYER_BONE_SET_LOCAL_SCALE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_LAYER_SET_MATERIAL_COLOR(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_LAYER_GET_IDX_NUM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_LAYER_ENABLE_GLOBAL_STEP_SCALE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_IS_LAYER_STEP_ENABLE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_LAYER_ATTACH_LOCATOR_TRACE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_LAYER_ATTACH_LOCATOR_TRACE_ALL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_ENABLE_ATTACH_LOCATOR_PARENT_DRAW(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// The list commands do not depend on this one. CMND_LAYER_LIST_SET_USE_INDEX moves the cursor of
// any layer it finds that has a list view, without asking whether the list was enabled here.
bool CMND_MENU_LIST_VIEW_SET_ENABLE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_CTRL_ANIME(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_PLAY_ANIME(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_PLAY_ANIME_TYPE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SKIP_ANIME(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_END_ANIME(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_STOP_ANIME(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// A script that loops until this turns true does not leave the loop through it, because no
// playback is looked at. The opposite question, CMND_MENU_RATE_IS_PLAY_ANIME, also answers false,
// and a loop on that one ends at its first test.
bool CMND_IS_END_ANIME(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_ANIME_STATE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_OBJSTATE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_PLAY_ORBUP_EFFECT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_PLAY_CSR_ANIME(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_IS_PLAY_CSR_ANIME(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_CSR_DRAW_ENABLE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_CSR_DRAW_ALL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_CSR_FADE_LOCK(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_CSR_PLAY_CSR_ANIME_LOCK(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_SWP_CSR_FOCUS_IDX(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_CSR_COLOR_SWP(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_LAYER_MOVE_FOCUS(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_CSR_OTHER_LAYER_PARAM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MENU_RATE_PLAY_ANIME(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MENU_RATE_STOP_ANIME(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MENU_RATE_SET_ANIME_FRAME_LERP(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MENU_RATE_SET_ANIME_FRAME_LERP_FROM_PARAM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MENU_RATE_UPDATE_ANIME_FRAME(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MENU_RATE_UPDATE_ANIME_FRAME_FROM_PARAM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MENU_RATE_IS_PLAY_ANIME(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MENU_RATE_ANIM_GET_FRAME_ITEMS(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MENU_RESIZE_TEXT_AREA(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_START_COUNTUP_ANIME(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_START_COUNTUP_ALLTIME(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_START_COUNTUP_ALLTIME_DEFAULT_FONT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// Answers false even directly after CMND_START_COUNTUP_ANIME, so "wait while counting" passes in
// the same call and the step after it runs without a pause.
bool CMND_START_COUNTUP_IS_COUNTING(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_START_COUNTUP_STOP_COUNTING(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// The text argument is not read from the context, so no string is kept here and the layer's text
// stays as it was.
bool CMND_SET_MENU_TEXT_STRING(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_MENU_SYSTEM_TEXT_STRING(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_MENU_SYSTEM_NOUN_STRING(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_MENU_TEXT_FROM_TEXTRES(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_MENU_NOUN_SELECT_TEXTTYPE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_MENU_TEXT_SELECT_TEXTTYPE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_MENU_TEXT_BINDPARAM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// Does not return what CMND_SET_MENU_TEXT_BINDPARAM was given. The two share no storage, so a
// script that needs the value again has to keep its own copy.
bool CMND_GET_MENU_TEXT_BINDPARAM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_MENU_TEXT_FONTSTYLE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_MENU_TEXT_RECT_INFO(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_MENU_TEXT_RECT_SIZE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_MENU_TEXT_START_STRING(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_MENU_TEXT_VISIBLE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SEARCH_BONE_SET_TEXT_VISIBLE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_TEXT_HIDE_COLOR_RATE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MENU_RESOLVE_TEXT_LINE_OC(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_MENU_TEXT_PRIORITY(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// Gives false and not a line count, so layout arithmetic such as "lines * height" raises an error
// in Lua unless the result is tested first.
bool CMND_GET_MENU_TEXT_LINE_NUM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_MENU_TEXT_DEPTH_ENABLE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_MESH_VISIBLE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_IS_MESH_VISIBLE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SEARCH_BONE_SET_MESH_VISIBLE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_UNLOAD_TEXTURE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// False is not a reference count of 0, so it says nothing about whether a texture may be unloaded.
// CMND_UNLOAD_TEXTURE changes no count either.
bool CMND_GET_REFCOUNT_TEXTURE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// Has to be read together with CMND_IS_ENABLE_TEXTURE. Both are false at once, so "no longer
// loading" does not imply that the texture can be used.
bool CMND_IS_LOADING_TEXTURE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_IS_ENABLE_TEXTURE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SWAP_TEXTURE_SPECIFIC_TARGET(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SWAP_TEXTURE_USE_ICON_UTIL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_UPDATE_CHARA_ICON(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_LAYER_SET_FOCUS(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_LAYER_GET_FOCUS(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_LAYER_UPDATE_FOCUS(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_LAYER_SET_FOCUS_CTRL_GROUP(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_LAYER_GET_FOCUS_ID(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_MENU_CAMERA(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MENU_NAMING_SETTING_INIT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// Collects no entry. CMND_MENU_NAMING_SETTING_INIT, this command and CMND_MENU_NAMING_SETTING_SORT
// pass nothing to one another, so their order has no effect.
bool CMND_MENU_NAMING_SETTING_ADDDATA(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MENU_NAMING_SETTING_SORT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MENU_REGISTER_ICON_SWAP_ITEM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MENU_REGISTER_ICON_SWAP_CHARAFACE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MENU_REGISTER_ICON_SWAP_SIMPLE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MOTION_SOUND_IS_PLAYING(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_LIGHT_SET_MENU_LIGHT_FROM_LIGHT_DATA(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MENU_INVENTORY_SELECT_OPEN(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_WEVENT_LOAD_FACE_TEXTURE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_MAINMENU_CAN_OPEN(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_NOW_EQUIP_VIEW_INVENTORY_HDL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_NOW_INVENTORY_LIST_ITEM_NUM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_NOW_SKILL_VIEW_SKILL_ID(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_SELECT_MEMBER_IDX(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// Independent of CMND_SET_SELECT_MEMBER_IDX, which stores no index. A script that uses the result
// as a table key looks up the key false, which is a different key from 0 and from 1.
bool CMND_GET_SELECT_MEMBER_IDX(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_SELECT_EQUIP_SLOT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_SELECT_EQUIP_SLOT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SEND_CHARA_HDL_TO_SKILL_VIEW(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_SKILL_VIEW_TYPE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_UPDATE_DODIV_NAME(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_UPDATE_DODIV_LIST_NAME(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_RECEPTION_GET_NOW_NPCINFO(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_RECEPTION_CHANGE_ENABLE_CHARA_AUTO_LIP(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_RECEPTION_SET_CHOICE_TYPE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// Does not touch the reception screen's m_choiceDecided or m_choiceIdx.
// CMND_RECEPTION_GET_CHOICE_INDEX answers an index once the first is set and the second is 0 or
// more, so this call does not make a choice readable there.
bool CMND_RECEPTION_CHOICE_DECIDE_NOTIFY(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_RECEPTION_GET_CHOICE_INDEX(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_RECEPTION_END_NOTIFY(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_RECEPTION_SET_SUBMENU_TYPE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_RECEPTION_SET_CANCEL_CURSOR_IDX(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_RECEPTION_GET_CANCEL_CURSOR_IDX(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_RECEPTION_SET_CHOICE_OPEN(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_RECEPTION_GET_CHOICE_EXIST(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// Does not look up the reception screen, so unlike the state commands of that screen it answers
// the same whether or not "general_reception_menu" exists.
bool CMND_RECEPTION_CHARA_SET_ACTION(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_RECEPTION_CHARA_SET_ACTION_FROM_TEXT_ID(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_RECEPTION_ZADUZORAV_SET_CHOICE_NEWICON(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_RECEPTION_ZADUZORAV_CHECK_ENTER_SUBMENU(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_CURRENT_QUEST_IDX_TYPE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_QUEST_DETAIL_INFO(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_QUEST_SCOUT_INFO(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_CURRENT_QUEST_PHASE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_QUEST_LIST_TYPE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_QUEST_SLOT_TYPE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_QUEST_ZADUZORAV_MENU_TYPE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_PURPOSE_TEXT_ZADUZORAV_QUEST(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_QUEST_ORDER_ASSIGN_GUIDE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_QUEST_SCOUT_CHARA_HAVE_ARMY_UNIT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_CHECK_NAVI_QUEST_IS_TIMER_QUEST(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_TIMER_QUEST_TIME_STRING(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_CHECK_EXEC_ZADUZORAV_LIST_EMPTY_WIN(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// Reads no reservation and clears none, so asking repeatedly does not use anything up.
bool CMND_IS_RESERVE_QUEST_CAPTION_UPDATE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_QUEST_TIMER_START(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_QUEST_NOTICE_ID_TYPE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SHOP_BUILD_DATA(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SHOP_BUILD_TSUBA_SHOP_DATA(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SHOP_DELETE_DATA(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_CURRENT_SHOP_INFO(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// A script reads this as a refusal to trade and cannot tell it from any other cause, because no
// reason is pushed with it.
bool CMND_SHOP_CAN_SHOPPING(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_SHOP_NAME(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SHOP_INN_PROC(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_SHOP_INN_FADE_INFO(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_TALKWIN_CHOICE_DECIDE_NOTIFY(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// Checks no index, so a negative one, one past the end and a valid one are all answered as not
// valid.
bool CMND_TALKWIN_CHOICE_INDEX_IS_VALID(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_TALKWIN_IS_HAVE_CHOICE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_TALKWIN_GET_CANCEL_CURSOR_IDX(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_TALKWIN_GET_CHOICE_NUM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_TALKWIN_SET_CHOICE_OPEN(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// Does not reflect CMND_TALKWIN_SET_CHOICE_OPEN, which keeps no flag, so a script sees the choices
// as closed even right after opening them.
bool CMND_TALKWIN_GET_CHOICE_OPEN(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_TALKWIN_CLEAR_SELTAG(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_TALKWIN_IS_HAVE_SELTAG(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// A script that waits here for true does not get past the wait through this result.
// CMND_TALKWIN_IS_HAVE_SELTAG also answers false, so a script that asks that first and waits only
// when it is true skips the wait.
bool CMND_TALKWIN_IS_SELTAG_SETUP_END(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// False reads the same as "the boss is still alive". No boss is looked up, so a missing boss and a
// defeated one give this answer too.
bool CMND_GET_BOSS_IS_DEAD(varo::LuaCommandContext*, uint32_t) {
    return false;
}

}  // namespace vesk::cmd_menu
