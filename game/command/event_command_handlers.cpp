// Handlers of the event commands. One whose subsystem is not built yet answers "finished" (0),
// so the runner passes over it; the event system completes it here in place, or moves its
// definition to its own file and deletes the line here.
#include "game/command/event_command_handlers.h"

namespace vesk::cmd_event {

// Neither parameter has a name, so nothing here can read the record or the context. The answer is
// the same for a null pointer, on a first or a later call, and whether or not the event is being
// skipped. The handlers below have the same shape. Code that starts using the context has to name
// the parameter and settle what a null track means, as the window commands do by testing the track
// before SetHold.
uint8_t CMND_EV_WAIT_FRAME(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
// Whatever arguments the record carries, the result does not depend on them: a record with none
// and a record with a large number both finish on the first call. No elapsed time is taken from
// the track either, in contrast to CMND_EV_WAIT_CHARA_ACT_FREE, which compares GetRawCommandTime
// with its limit.
uint8_t CMND_EV_WAIT_TIME(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_SET_VIRTUAL_VIEWPORT_MODE(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_SET_CHARA_CONTROL(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_ENABLE_SKIP_FIXREF(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_LOAD_EFFECT(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_UNLOAD_EFFECT(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_PLAY_EFFECT(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_PLAY_MOVE_EFFECT(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_STOP_FP_EFFCT(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_SET_DRAW_MAP_EFFECT(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_SET_DRAW_POINT_EFFECT(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_SET_DRAW_CHASE_EFFECT(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_REGIST_STATUS_EFFECT(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_ERASE_STATUS_EFFECT(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_REGIST_STATUS_EFFECT_EX(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_SET_WATER_WET_EFFECT(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_SET_PROJ_EFF_LSPSM(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_REGIST_EVENT_EFFECT(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_PLAY_EVENT_EFFECT(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_CHANGE_EVENT_EFFECT_STATE(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_DELETE_EVENT_EFFECT(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_CREATE_MAP(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_POS_CREATE_MAP(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_SET_ACTMAP_VISIBLE(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_HIDE_MAP_INSTANCES_OBJ(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_RESET_MAP_INSTANCES_MTX(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_SET_MAP_LOD_ENABLE(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_SET_MAP_CLIP_ENABLE(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_SET_DRAW_MAP_SKY(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_LOAD_LIGHT(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_UPDATE_LIGHT_PARAM(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_UPDATE_LIGHT_FOR_TALK(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_SETUP_EDIT_LIGHT(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_SET_EDIT_DOF_PARAM(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_RESET_EDIT_LIGHT(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_SET_LIGHT_CHARA_HDL(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_TALK_RUN(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_LIVE_TALK_RUN(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_WINDOW_RUN(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_WIN_ATTR(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_VIEW_WINDOW_INFO(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_VIEW_WINDOW_INFO_DIRECT(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_VIEW_WINDOW_INFO_SELECT(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_VIEW_QUEST_STATE_WIN(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_RUN_CAPTION(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
// Finishing at once needs no change to the track's hold, because none was set. A handler that
// answers with a wait has more to keep in step: the window commands set the hold before they
// return kEventResultWait and clear it on the way out through FinishWindow, since a hold left set
// would keep the track's clock stopped after the command is over.
uint8_t CMND_EV_WAIT_LOAD_CAPTION(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_PLAY_ANIME_CAPTION(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_WAIT_END_CAPTION(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_ONE_PICTURE_LOAD(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_ONE_PICTURE_LOAD_WAIT(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_ONE_PICTURE_RUN(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_ONE_PICTURE_SET_FRAME_ANIME(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_ONE_PICTURE_SET_SCROLL_SCALE(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_ONE_PICTURE_PLAY_ACTION(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_ONE_PICTURE_PLAY_CROSSFADE(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_ONE_PICTURE_PLAY_SHAKE(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_ONE_PICTURE_PLAY_FADE(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_ONE_PICTURE_FADE_WAIT(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_ONE_PICTURE_STOP_FRAME_ANIME(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_ONE_PICTURE_FILTER_LOAD(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_ONE_PICTURE_FILTER_SET(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_CUT_START(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_CUT_SET(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_CUT_INFO(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_WAIT_BUILD(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_ONEPLACE_OBJ_VIEW_OFF(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_DELETE_NPC_MODEL(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
// No tag is recorded in the context or anywhere else, so running this twice, or with the same tag
// as another record, leaves the same state as not running it.
uint8_t CMND_EV_SET_JUMP_TAG(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
// The jump shows up neither in the result nor in the context: the caller gets the same finished
// value as from a command that does not branch, and the track's position is not touched here.
uint8_t CMND_EV_JUMP_TO_TAG(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
// No selection is looked up, so each possible choice gives the same result. The yes/no window
// question takes a different path: it reads the window's result byte and passes the choice on as
// the "sel_0" or "sel_1" of a queued trigger, not as a jump.
uint8_t CMND_EV_JUMP_TO_TAG_TALK_SEL(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_JUMP_TO_TAG_KINGDOM_LV(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_RUN_EVENT_TUTORIAL(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_NPC_TALK_RUN(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_TALK_END_ACT_COMD(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_PARTY_TALK_RUN(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_EXTRA_TALK_RUN(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_OPEN_TBOX(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_OPEN_FUNYA_TUNNEL(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_RUN_SCRIPT(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_RUN_MAP_GIMMICK(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_REGIST_FUNYA_GIMMICK(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_PLAY_FUNYA_GIMMICK(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_BTL_RESET_FOOTING_MANAGER(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_ARMY_GIMMIC_RUN(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_ARMY_UNIT_DRAW_SET(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_KINGDOM_LEVELUP_TELOP_PLAY(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_ASSIGN_CHARA(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
// No map object and no event object entry is made by this call. That matters to the commands that
// start with ResolveEventChara: they answer kEventResultRefused and change nothing when the
// character does not resolve, so whether they act depends on the character having been made by
// some other route.
uint8_t CMND_EV_CREATE_CHARA(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_DELETE_CHARA(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_LOAD_MOTION(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_DELETE_MOTION(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_SET_MOTION(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
// The argument order of this command is shared with CMND_EV_SET_NEXT_MOTION_DETAIL, which takes
// the character from the first argument and the track from the fifth, with track 0 when fewer than
// five are given. The reservation keeps a pointer to the record, not a copy of its values, so a
// change of order has to be made for both commands together.
uint8_t CMND_EV_SET_MOTION_DETAIL(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_SET_NEXT_MOTION_DETAIL(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_STOP_MOTION(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_SET_FACIAL_MOTION(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_RESET_FACIAL_MOTION(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_SET_CHARA_ACT_ENABLE(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_WAIT_CHARA_ACT_FREE(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_SET_ENABLE(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_ATTACH_CHARA(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_DETACH_CHARA(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_SET_CULLING(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_SET_MESH_VISIBLE(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_SET_MESH_MAPOBJ_VISIBLE(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_SET_GROUND(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_SET_SHADOW_VISIBLE(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_SET_CHARA_CAMERA_FADE(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_FADE_BLOCK_POINT_LIGHT(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_SET_CHARA_FADE(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_SET_CHARA_EFF_FADE(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_SET_LOOKAT(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_WALK_ONLY_SET(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_SET_ENABLE_IK(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_SET_BEHAVIOR_MOVE(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
// The result does not depend on whether a character is still moving. CMND_EV_WAIT_CHARA_ACT_FREE
// shows the pattern of a wait that does: it works out one busy flag, passes that flag to SetHold
// and returns wait or done from it, so the hold and the answer cannot disagree, and its time limit
// ends the wait even if the character stays busy.
uint8_t CMND_EV_WAIT_BEHAVIOR_MOVE(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_SET_TALK_MOTION(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_RESET_TALK_MOTION(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_SET_EYE_ROT_OFS(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_SET_DRAW_WEAPON(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_SET_ENABLE_OMNIDIC_SHADOW(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_SET_CHR_ALWAYS_EFFECT(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_DISABLE_RAGDOLL_IMMEDIATELY(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_CHANGE_UPDATE_CHARA_WIND(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_ADD_SYNC_TALKER(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_RESET_SYNC_TALKER(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_SET_POSRY(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_SET_SCALE(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_MOVE_POS(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_MOVE_ROTY(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
// The event player's moves are not consulted. A move queued through AddEventMove, such as an eye
// turned over 2 seconds by CMND_EV_SET_EYE_ROT_OFS, can therefore still be under way when this has
// already answered finished.
uint8_t CMND_EV_WAIT_MOVE_OBJ(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_RESET_CLOTH(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_SET_CLOTH_SCALE(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_SET_DYNAMIC_ANIME_COMP(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_SET_LOD_LEVEL(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_LOAD_CAMERA_ANIME(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_SET_CAMERA_ANIME(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_SET_CAMERA_ANIME_SCALE(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_SET_CAMERA_POS(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_SET_CAMERA_REF(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_SET_CAMERA_FOV(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_SET_CAMERA_ROLL(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_SET_CAMERA_NEAR(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_SET_CAMERA_FAR(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_SET_CAMERA_CORRECT(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_SET_CAMERA_GROUND_CORRECT(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_RESET_CAMERA_MOVE(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_ENABLE_POS_CAMERA(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_DISABLE_POS_CAMERA(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_SET_POS_CAMERA_DEFAULT(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_SET_POS_CAMERA_SPEED(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_AUTO_POS_CAMERA_DEF(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_SET_POS_CAMERA_ROT_RANGE_X(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_SET_POS_CAMERA_ROT_RANGE_Y(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_ENABLE_CAMERA_CHASE(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_SET_LOCK_CHASE_CAMERA(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_SET_CAMERA_SHAKE(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_CMR_PRESET_SET_ID(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_CMR_PRESET_SET_ANIM(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_CMR_PRESET_SET_CHARA(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_LOAD_MOVIE(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_PLAY_MOVIE(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
// The answer is the same before a movie has started, while one plays and after it has ended, so a
// command placed after this one cannot take the finished result as a sign that playback is over.
uint8_t CMND_EV_WAIT_END_MOVIE(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_SET_MOVIE_MODEL_STATUS(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_PLAY_SOUND(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_WAIT_PLAY_SOUND(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_SOUND_UPDATE(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_SET_DISABLE_SOUND_OBJ_STEP(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_SCREEN_FADE(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
// No fade state is read, so the result says nothing about how far a fade has come. The same goes
// for the other fade waits below, which makes the order of a fade and its wait irrelevant to what
// they return.
uint8_t CMND_EV_WAIT_SCREEN_FADE(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_SCREEN_EV_FADE(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_WAIT_SCREEN_EV_FADE(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_EFFECT_FADE(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_WAIT_EFFECT_FADE(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_SET_CAPTURE_SCREEN(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_RESTORE_CAPTURE_SCREEN(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_CAPTURE_SCREEN_FADE(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}
uint8_t CMND_EV_WAIT_CAPTURE_SCREEN_FADE(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return varo::kEventCommandFinished;
}

}  // namespace vesk::cmd_event
