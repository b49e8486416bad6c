// Script-driven actions of CCharaAction: an action whose motion name keys a script record of the
// set runs a Lua function of the character's action script every frame. The function fills the
// part's result block (through the action commands), which moves and turns the character. Every
// call is protected: a script that is not loaded, a missing function or an error marks the part
// script-failed, which ends the action at its next end test.
#include <cmath>
#include <cstdio>
#include <cstring>

#include <lua.hpp>

#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/foundation/seq/script_value.h"
#include "engine/object/object.h"
#include "engine/script/lua_script.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/action/chara_action.h"
#include "game/chara/chara_param.h"
#include "game/system/script_command_sets.h"

namespace vesk {

namespace action_script_detail {

constexpr float kScriptTurnGoalEpsilon = 1e-6f;

// Runs inside lua_pcall: a registration that raises an error unwinds only this function and the
// plain registration calls below it, none of which holds an object with a destructor.
int ScriptRegisterCommandsBody(lua_State* L) {
    RegisterScriptCommands(L, ScriptCommandSet::kGeneral);
    RegisterScriptCommands(L, ScriptCommandSet::kCamera);
    RegisterScriptCommands(L, ScriptCommandSet::kAction);
    RegisterScriptCommands(L, ScriptCommandSet::kBattle);
    RegisterScriptCommands(L, ScriptCommandSet::kEffect);
    return 0;
}

// The requests the function's action commands left during the call, moved into the part's result
// block (the block is what the step reads) and taken: each call asks afresh.
void TakeScriptRequests(CCharaAction::ScriptRequests& q, ActionPart::ScriptResult& r) {
    if (q.move != 0) {
        r.moveDir = q.moveDir;
        r.moveSpeed = q.moveSpeed;
    }
    if (q.moveTargetRequest != 0) {
        r.goal = q.moveTarget;
        r.goalMode = 1;
    }
    if (q.moveRotRequest != 0) r.rotationGoal = q.moveRot;
    if (q.turnRateRequest != 0) {
        r.rotMotTurn = 1;
        r.turnRatio = q.turnRate;
    }
    if (q.jumpRequest != 0) {
        r.jump = 1;
        r.jumpHeight = q.jumpHeight;
        r.jumpValue = q.jumpValue;
    }
    if (q.flyHeightRequest != 0) {
        r.fly = 1;
        r.flyHeight = q.flyHeight;
    }
    r.motMoveY |= q.motMoveY;
    r.addMotionMove |= q.addMotionMove;
    r.interpForceMove |= q.interpForceMove;
    r.forceMoveSpeed |= q.forceMoveSpeed[0];
    r.forceRotationSpeed |= q.forceMoveSpeed[1];
    r.visible |= q.visible;
    // The warp, the move Y, the collision switch and the two end and update switches are not
    // part of the block; they stay for their own readers.
    q.move = 0;
    q.moveDir = varo::TVector3();
    q.moveSpeed = 0.0f;
    q.moveSpeedOption = 0;
    q.moveTargetRequest = 0;
    q.moveRotRequest = 0;
    q.turnRateRequest = 0;
    q.jumpRequest = 0;
    q.flyHeightRequest = 0;
    q.motMoveY = 0;
    q.addMotionMove = 0;
    q.interpForceMove = 0;
    q.forceMoveSpeed[0] = q.forceMoveSpeed[1] = 0;
    q.visible = 0;
}

}  // namespace action_script_detail

using namespace action_script_detail;

void CCharaAction::SetActionScript(varo::CLuaScript* script, bool ready) {
    m_pScript = script;
    m_scriptReady = ready ? 1 : 0;
    m_scriptBound = 0;
}

bool CCharaAction::BindActionScript() {
    if (m_pScript == nullptr || m_scriptBound != 0) return true;
    lua_State* L = m_pScript->GetState();
    if (m_scriptReady == 0 || L == nullptr) return false;
    // A registration the script refuses (its globals table raising an error, or no memory) leaves
    // the script without those commands; it does not hold the character's update up.
    const int top = lua_gettop(L);
    lua_pushcfunction(L, &ScriptRegisterCommandsBody);
    lua_pcall(L, 0, 0, 0);
    lua_settop(L, top);
    varo::CObject* owner = GetObject();
    varo::SetLuaGlobalValue(L, "g_obj_hdl", varo::ScriptValue::Unsigned(owner != nullptr ? owner->GetSearchHandle() : 0));
    varo::SetLuaGlobalValue(L, "g_obj_name_crc",
                            varo::ScriptValue::Unsigned(owner != nullptr && owner->GetName() != nullptr
                                                            ? varo::CalcNameHash(owner->GetName())
                                                            : 0));
    m_scriptBound = 1;
    return true;
}

bool CCharaAction::IsScriptFunction(const char* name) const {
    if (m_pScript == nullptr || name == nullptr || name[0] == '\0') return false;
    return m_pScript->IsFunction(name);
}

bool CCharaAction::RunScriptAction(ActionPart& part) {
    const CScriptAction* script = part.scriptAction;
    if (script == nullptr || script->string == nullptr || !IsScriptFunction(script->string)) return false;
    lua_State* L = m_pScript->GetState();
    const uint32_t count = script->argCount < CScriptAction::kArgCapacity ? script->argCount : CScriptAction::kArgCapacity;
    for (uint32_t i = 0; i < count; ++i) {
        char name[24];
        std::snprintf(name, sizeof name, "g_ext_param_%02u", i);
        const CScriptAction::Arg& arg = script->args[i];
        if (arg.type == 1) {
            float value = 0.0f;
            std::memcpy(&value, &arg.value, sizeof value);
            varo::SetLuaGlobalValue(L, name, varo::ScriptValue::Float(value));
        } else {
            varo::SetLuaGlobalValue(L, name, varo::ScriptValue::Int(static_cast<int32_t>(arg.value)));
        }
    }
    // The call holds no registry reference past its return, so there is none of an earlier call
    // to release here. An error inside the function answers false with the stack as it was.
    return m_pScript->Call(script->string, nullptr, 0, nullptr, 0);
}

void CCharaAction::ScriptActionStep(float dt) {
    ActionPart& part = m_current;
    ActionPart::ScriptResult& r = part.scriptResult;
    // 1. The call.
    r = ActionPart::ScriptResult{};
    if (!RunScriptAction(part)) {
        part.scriptFailed = 1;
        return;
    }
    TakeScriptRequests(m_scriptRequests, r);
    // 2. Goal and speed.
    m_moveGoal = r.goal;
    m_MoveSpeed = r.moveSpeed;
    varo::TVector3 rotationGoal = r.rotationGoal;
    if (r.goalMode != 0) {
        // 3. Head for the goal.
        const varo::TVector3 to = varo::SubVec3(r.goal, m_frame.position);
        const varo::TVector3 flat(to.x, 0.0f, to.z);
        m_MoveDir = varo::LengthVec3(to) > 0.0f ? varo::NormalizeVec3(to) : varo::TVector3();
        rotationGoal = m_frame.rotation;
        if (varo::LengthVec3(flat) > kScriptTurnGoalEpsilon) rotationGoal.y = std::atan2(flat.x, flat.z);
        part.turningToGoal = 1;
    } else {
        // 4. The block's own direction.
        m_MoveDir = r.moveDir;
    }
    const float speed = part.rotationSpeed >= 0.0f ? part.rotationSpeed : m_frame.rotationSpeed;
    m_CurrentRot = RotateTowards(rotationGoal, speed, dt);
    m_MoveLevel = m_MoveSpeed > 0.0f ? 1 : 0;
    // 5. Flags into the part and the component.
    part.visible |= r.visible;
    part.rotMotTurn |= r.rotMotTurn;
    if (r.rotMotTurn != 0) part.turnRatio = r.turnRatio;
    part.motMoveY = r.motMoveY;
    if (r.jump != 0) {
        m_wantJump = 1;
        m_jumpHeight = r.jumpHeight;
        part.jumpValue = r.jumpValue;
    }
    if (r.fly != 0 && m_pActParam != nullptr) {
        m_pActParam->m_fpMode = varo::CalcNameHash("FLY_MODE");
        m_pActParam->m_flyHeight = r.flyHeight;
    }
    TakeDriversHoldTime(part, m_pActParam, false);
    part.noMotionMove = r.noMotionMove;
    part.addMotionMove = r.addMotionMove;
    part.interpForceMove = r.interpForceMove;
    part.forceMoveSpeed = r.forceMoveSpeed;
    part.forceRotationSpeed = r.forceRotationSpeed;
}

}  // namespace vesk
