// The action commands that steer a character from its script: move, turn, jump, fly and warp
// requests, collision and visibility, first-person modes, the map area, hit registration, down
// state, free actions and summon places. They only write requests and values; the action takes
// them on its next update. Argument 1 is the engine handle of the character object, except for
// the map byte flag.
#include <cmath>
#include <numbers>

#include "engine/foundation/hash.h"
#include "engine/object/component_lookup.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/action/chara_action.h"
#include "game/command/general/lua_command_action_handlers.h"
#include "game/data/battle/act_cfg.h"
#include "game/save/flags/flag_queries.h"

namespace vesk::cmd_action {
namespace action_request_detail {

using varo::operator""_h;

varo::CObject* ActionRequestObject(const varo::LuaCommandContext* context) {
    varo::IObjectSearch* search = varo::GetObjectSearch();
    const uint32_t handle = context->GetNumber(0);
    return search != nullptr && handle != 0 ? search->Get(handle) : nullptr;
}

// Hands a possibly null object straight to the lookup; callers test the action they get back.
CCharaAction* ActionRequestAction(const varo::LuaCommandContext* context) {
    return varo::FindComponent<CCharaAction>(ActionRequestObject(context));
}

// Commands that go through here write to the character's parameters directly, with no request flag
// in the action's script requests.
CCharaActParam* ActionRequestParam(const varo::LuaCommandContext* context) {
    return FindCharaActParam(ActionRequestObject(context));
}

// The requests of a character whose object or action is missing are dropped: the script still
// gets true, so it never stalls on a character that left.
template <typename Write>
bool WriteActionRequest(const varo::LuaCommandContext* context, uint32_t argumentCount, uint32_t needed,
                        Write write) {
    // The count is tested before anything is looked up, so a short call changes nothing. Passing 0
    // for both counts, as some commands below do, switches the test off.
    if (argumentCount < needed) return false;
    // The writer runs at once on the action's own request block, so a later command overwrites the
    // value of an earlier one that was not yet taken.
    if (CCharaAction* action = ActionRequestAction(context)) write(action->m_scriptRequests, *context);
    return true;
}

// Reads three consecutive arguments from a zero-based index: first = 1 takes the script's
// arguments 2, 3 and 4, just after the handle.
varo::TVector3 ActionVectorArg(const varo::LuaCommandContext& c, int32_t first) {
    return {c.GetFloat(first), c.GetFloat(first + 1), c.GetFloat(first + 2)};
}

}  // namespace action_request_detail

using namespace action_request_detail;
using Requests = CCharaAction::ScriptRequests;
using Context = varo::LuaCommandContext;

// ---- movement and posture ----

bool CMND_ACT_SET_MOVE_DIR(Context* context, uint32_t argumentCount) {
    // The minimum of 4 is the handle plus three components. The value is stored together with the
    // shared move flag, which several movement commands below also raise.
    return WriteActionRequest(context, argumentCount, 4, [](Requests& r, const Context& c) {
        r.moveDir = ActionVectorArg(c, 1);
        r.move = 1;
    });
}

bool CMND_ACT_SET_MOVE_SPEED(Context* context, uint32_t argumentCount) {
    return WriteActionRequest(context, argumentCount, 2, [argumentCount](Requests& r, const Context& c) {
        r.moveSpeed = c.GetFloat(1);
        r.move = 1;
        // With only two arguments the option keeps whatever an earlier call stored; it is not
        // reset to a default.
        if (argumentCount >= 3) r.moveSpeedOption = c.GetBool(2) ? 1 : 0;
    });
}

bool CMND_ACT_SET_MOVE_TRG_POS(Context* context, uint32_t argumentCount) {
    // The target has a request flag of its own, so setting it does not raise the general move
    // flag.
    return WriteActionRequest(context, argumentCount, 4, [](Requests& r, const Context& c) {
        r.moveTarget = ActionVectorArg(c, 1);
        r.moveTargetRequest = 1;
    });
}

bool CMND_ACT_SET_MOVE_ROT(Context* context, uint32_t argumentCount) {
    // The handle and four components make 5. The fourth is kept in a separate field because the
    // vector holds three.
    return WriteActionRequest(context, argumentCount, 5, [](Requests& r, const Context& c) {
        r.moveRot = ActionVectorArg(c, 1);
        r.moveRotW = c.GetFloat(4);
        r.moveRotRequest = 1;
    });
}

// The angle wrapped into [-pi, pi] by whole turns, as quarter turns.
float ActionTurnRate(float radians) {
    // The remainder picks the nearest whole turn, so 3 pi / 2 becomes -pi / 2, and dropping the
    // sign gives 1.0. Half a turn gives 2.0, the largest result; the direction of the turn is
    // lost. The work is done in double to keep the wrap precise for large angles.
    const double wrapped = std::remainder(static_cast<double>(radians), 2.0 * std::numbers::pi);
    return static_cast<float>(std::fabs(wrapped) * 2.0 / std::numbers::pi);
}

bool CMND_ACT_SET_MOT_ROT_TURN_RATE(Context* context, uint32_t argumentCount) {
    return WriteActionRequest(context, argumentCount, 2, [](Requests& r, const Context& c) {
        const float angle = c.GetFloat(1);
        // An infinite or NaN angle would come out of the remainder as NaN and reach the action, so
        // it is stored as 0. The request is still raised.
        r.turnRate = std::isfinite(angle) ? ActionTurnRate(angle) : 0.0f;
        r.turnRateRequest = 1;
    });
}

bool CMND_ACT_SET_FORCE_MOVE_SPEED(Context* context, uint32_t argumentCount) {
    return WriteActionRequest(context, argumentCount, 2, [](Requests& r, const Context& c) {
        r.forceMoveSpeed[0] = c.GetBool(1) ? 1 : 0;
        r.forceMoveSpeed[1] = c.GetBool(2) ? 1 : 0;
        r.move = 1;
    });
}

bool CMND_ACT_SET_INTERP_FORCE_MOVE(Context* context, uint32_t argumentCount) {
    // The flag is stored as 0 or 1, and the move flag is raised even when the script turns the
    // option off, so the change is requested either way.
    return WriteActionRequest(context, argumentCount, 2, [](Requests& r, const Context& c) {
        r.interpForceMove = c.GetBool(1) ? 1 : 0;
        r.move = 1;
    });
}

bool CMND_ACT_SET_ADD_MOTION_MOVE(Context* context, uint32_t argumentCount) {
    return WriteActionRequest(context, argumentCount, 2, [](Requests& r, const Context& c) {
        r.addMotionMove = c.GetBool(1) ? 1 : 0;
        r.move = 1;
    });
}

bool CMND_ACT_SET_MOVE_MOT_Y(Context* context, uint32_t argumentCount) {
    return WriteActionRequest(context, argumentCount, 2, [](Requests& r, const Context& c) {
        r.motMoveY = c.GetBool(1) ? 1 : 0;
        r.move = 1;
    });
}

bool CMND_ACT_SET_MOT_MOVE_Y(Context* context, uint32_t argumentCount) {
    // Writes the same field as the command above but leaves the move flag alone: the value changes
    // without asking for a move.
    return WriteActionRequest(context, argumentCount, 2,
                              [](Requests& r, const Context& c) { r.motMoveY = c.GetBool(1) ? 1 : 0; });
}

bool CMND_ACT_SET_MOVE_Y(Context* context, uint32_t) {
    // Accepts any argument count and raises no flag; only the value is stored.
    return WriteActionRequest(context, 0, 0, [](Requests& r, const Context& c) { r.moveY = c.GetFloat(1); });
}

bool CMND_ACT_SET_JUMP(Context* context, uint32_t argumentCount) {
    return WriteActionRequest(context, argumentCount, 2, [argumentCount](Requests& r, const Context& c) {
        r.jumpHeight = c.GetFloat(1);
        // The second jump value is optional and falls back to 1.0, not to the value of an earlier
        // jump.
        r.jumpValue = argumentCount >= 3 ? c.GetFloat(2) : 1.0f;
        r.jumpRequest = 1;
    });
}

bool CMND_ACT_SET_FLY_HEIGHT(Context* context, uint32_t) {
    // Stores the height as a request with its flag, unlike the direct variant below, which writes
    // the character's parameter at once.
    return WriteActionRequest(context, 0, 0, [](Requests& r, const Context& c) {
        r.flyHeight = c.GetFloat(1);
        r.flyHeightRequest = 1;
    });
}

bool CMND_ACT_SET_FLY_HEIGHT_DIRECT(Context* context, uint32_t) {
    // Bypasses the request block. A character without parameters is ignored and the script still
    // gets true.
    if (CCharaActParam* param = ActionRequestParam(context)) param->m_flyHeight = context->GetFloat(1);
    return true;
}

bool CMND_ACT_SET_COL_OFF(Context* context, uint32_t argumentCount) {
    return WriteActionRequest(context, argumentCount, 2,
                              [](Requests& r, const Context& c) { r.collisionOff = c.GetBool(1) ? 1 : 0; });
}

bool CMND_ACT_SET_VISIBLE(Context* context, uint32_t) {
    return WriteActionRequest(context, 0, 0, [](Requests& r, const Context&) { r.visible = 1; });
}

bool CMND_SET_ACT_CHANGE_UPDATE_FUNE(Context* context, uint32_t argumentCount) {
    return WriteActionRequest(context, argumentCount, 1, [](Requests& r, const Context&) { r.changeUpdate = 1; });
}

// ---- other requests ----

bool CMND_ACT_SET_WARP(Context* context, uint32_t argumentCount) {
    // Does not use the shared request writer, because here a missing action must be reported as
    // false instead of being dropped with true.
    if (argumentCount < 1) return false;
    CCharaAction* action = ActionRequestAction(context);
    if (action == nullptr) return false;
    Requests& r = action->m_scriptRequests;
    r.warp = {context->GetFloat(1), context->GetFloat(2), context->GetFloat(3), context->GetFloat(4)};
    r.warpRequest = 1;
    // The option is on unless the script turns it off: five arguments give 1, and six with a false
    // last one give 0.
    r.warpOption = argumentCount >= 6 ? (context->GetBool(5) ? 1 : 0) : 1;
    return true;
}

bool CMND_ACT_GET_NUM_ROT(Context* context, uint32_t) {
    CCharaAction* action = ActionRequestAction(context);
    // With no action the command returns true but pushes none of the three angles.
    if (action == nullptr) return true;
    context->PushFloat(action->m_CurrentRot.x);
    context->PushFloat(action->m_CurrentRot.y);
    return context->PushFloat(action->m_CurrentRot.z);
}

bool CMND_ACT_SET_FP_MODE(Context* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    CCharaActParam* param = ActionRequestParam(context);
    if (param == nullptr) return true;
    const uint32_t mode = context->GetNumber(1);
    // Two arguments mean set; a third one that is false asks to leave the mode.
    const bool set = argumentCount >= 3 ? context->GetBool(2) : true;
    if (set) param->m_fpMode = mode;
    else if (param->m_fpMode == mode) param->m_fpMode = 0;
    return true;
}

bool CMND_ACT_GET_FP_MODE(Context* context, uint32_t) {
    CCharaActParam* param = ActionRequestParam(context);
    if (param == nullptr) return context->PushBool(false);
    context->PushBool(true);
    return context->PushUnsigned(param->m_fpMode);
}

bool CMND_ACT_SET_FORCE_FP_MODE(Context* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    CCharaAction* action = ActionRequestAction(context);
    if (action == nullptr) return context->PushBool(false);
    // The forced mode lives in the action, apart from the mode in the parameters, so the getter
    // above does not report it.
    action->m_forcedFpMode = context->GetNumber(1);
    return context->PushBool(true);
}

bool CMND_ACT_SET_NOW_MAP_AREA(Context* context, uint32_t argumentCount) {
    if (argumentCount < 3) return false;
    CCharaActParam* param = ActionRequestParam(context);
    if (param == nullptr) return false;
    // The script counts areas from 1; 0 wraps to 255, "no area".
    param->m_mapArea[0] = static_cast<uint8_t>(context->GetNumber(1) - 1u);
    param->m_mapArea[1] = static_cast<uint8_t>(context->GetNumber(2) - 1u);
    return true;
}

bool CMND_ACT_GET_NOW_MAP_AREA(Context* context, uint32_t) {
    CCharaActParam* param = ActionRequestParam(context);
    if (param == nullptr) return false;
    // Areas are returned as stored, counted from 0: an area set as 1 reads back as 0, and "no
    // area" as 255.
    context->PushInt(param->m_mapArea[0]);
    return context->PushInt(param->m_mapArea[1]);
}

bool CMND_ACT_GET_MAP_TEMP_BYTE_FLAG(Context* context, uint32_t) {
    // Index 0 is the flag's number here, not a character handle. It is copied to a local because
    // the query takes it by address.
    const uint32_t flag = context->GetNumber(0);
    return context->PushInt(GetTempMapByteFlag(&flag));
}

bool CMND_ACT_CHECK_CONDITION(Context* context, uint32_t) {
    CCharaAction* action = ActionRequestAction(context);
    if (action == nullptr) return false;
    // The script passes name hashes. Only this pair of condition and flag is answered; any other
    // pair gives false, whatever value argument 4 expects.
    if (context->GetNumber(1) != "FLAG"_h || context->GetNumber(2) != "REGIST_HIT"_h) return context->PushBool(false);
    // The condition's flag is 2 once the frame saw a hit registered.
    const bool registered = action->FrameState().condition.flags[kActFlagRegistHit] == 2;
    // Compares against the state the script expects, so expecting false while no hit was
    // registered answers true.
    return context->PushBool(registered == context->GetBool(3));
}

bool CMND_SET_REG_HIT(Context* context, uint32_t) {
    CCharaActParam* param = ActionRequestParam(context);
    if (param == nullptr) return false;
    param->m_registerHit = 1;
    return true;
}

bool CMND_GET_IS_DOWN(Context* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const CCharaActParam* param = ActionRequestParam(context);
    // A character without parameters counts as not down, so a script waiting for it to rise can go
    // on.
    return context->PushBool(param != nullptr && param->m_downFlag != 0);
}

// Returns a bool and, when the character can be read, the time left on the ground. A character
// that is not down gives true and 0, which differs from the single false for a missing one.
bool CMND_GET_REST_DOWN_TIME(Context* context, uint32_t) {
    varo::CObject* object = ActionRequestObject(context);
    CCharaAction* action = varo::FindComponent<CCharaAction>(object);
    const CCharaActParam* param = FindCharaActParam(object);
    if (action == nullptr || param == nullptr) return context->PushBool(false);
    context->PushBool(true);
    if (param->m_downFlag == 0) return context->PushFloat(0.0f);
    // The time spent down is the down action's own time.
    const float rate = param->m_downTimeRate;
    // The rate can only shorten the time; 1 or more leaves it as it is. With a down time of 3.0, a
    // rate of 0.5 and 1.0 already spent, the total is 1.5 and the rest 0.5.
    const float total = rate >= 1.0f ? action->m_downTime : action->m_downTime * rate;
    const float rest = total - action->GetCurrentPart().actionTime;
    // The action may run past the total, so a negative rest is reported as 0.
    return context->PushFloat(rest > 0.0f ? rest : 0.0f);
}

bool CMND_PLAY_FREE_ACTION(Context* context, uint32_t argumentCount) {
    if (argumentCount < 1) return context->PushBool(false);
    CCharaActParam* param = ActionRequestParam(context);
    if (param == nullptr) return false;
    // Looping is the default; only an explicit false in argument 3 makes the action play once.
    const bool loop = argumentCount >= 3 ? context->GetBool(2) : true;
    CCharaActParam::FreeActionRequest& request = param->m_freeAction;
    // The whole request is reset before it is filled, so nothing from an earlier one survives, and
    // a request still waiting is replaced.
    request = {};
    request.request = 1;
    request.actionMode = CCharaActParam::kFreeActionMode;
    request.actionId = context->GetNumber(1);
    request.value = argumentCount >= 4 ? context->GetFloat(3) : 0.0f;
    request.flags = loop ? 0u : CCharaActParam::kFreeActionOnce;
    return true;
}

bool CMND_GET_SUMMON_CHARA_IDX(Context* context, uint32_t) {
    // Both summon getters only read the parameters, and with none they return false without
    // pushing a number, so the script cannot take a missing character for index or count 0.
    const CCharaActParam* param = ActionRequestParam(context);
    if (param == nullptr) return false;
    return context->PushInt(param->m_summonIndex);
}

bool CMND_GET_SUMMON_CHARA_NUM(Context* context, uint32_t) {
    const CCharaActParam* param = ActionRequestParam(context);
    if (param == nullptr) return false;
    return context->PushInt(param->m_summonCount);
}

bool CMND_SET_SCRIPT_END_IS_ACT_END(Context* context, uint32_t) {
    varo::CObject* object = ActionRequestObject(context);
    // A missing object is accepted with true, as there is no action left to end, while an object
    // without the action component gives false. The flag is only ever raised here; this command
    // cannot take it back.
    if (object == nullptr) return true;
    auto* action = varo::FindComponent<CCharaAction>(object);
    if (action == nullptr) return false;
    action->m_scriptRequests.scriptEndIsActionEnd = 1;
    return true;
}

}  // namespace vesk::cmd_action
