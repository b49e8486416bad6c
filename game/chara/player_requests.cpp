// The player control's orders to its character (see player_requests.h).
#include "game/chara/player_requests.h"

#include <cstring>

#include "engine/object/object.h"
#include "game/chara/chara_act_param.h"
#include "game/chara/chara_ctrl_action.h"
#include "game/data/access/map_queries.h"
#include "game/field/game_world.h"

namespace vesk {

// Turns the player control's orders into what the character reads: a move goes straight into the
// owner's action parameters, while a jump is packed into bytes and posted to the control action.
// Both find the parameters through the action's owner and return false without them.
bool AddCtrlActMoveRequest(CCharaCtrlAction& action, const CtrlActMoveRecord& record) {
    varo::CObject* owner = action.GetObject();
    CCharaActParam* param = owner != nullptr ? FindCharaActParam(owner) : nullptr;
    if (param == nullptr || !owner->IsActiveInHierarchy()) return false;
    // A scale of 0, below 0 or NaN counts as 1.
    const float speed = record.speedScale > 0.0f ? record.speedScale : 1.0f;
    const uint8_t state = varo::LengthVec3(record.move) >= param->m_walkStartDuration ? kCharaMoveRun : kCharaMoveWalk;
    WriteCharaMoveRequest(*param, owner->GetLocalPos(), owner->GetLocalRot().y + record.yawOffset, record.move, state,
                          speed);
    return true;
}

// With heights 10 and 4, t 0.5 and kind 1, the pair shrinks to 7 and 2.8 and the power is 4.9;
// kind 2 keeps the pair and gives 7. A non-zero power skips all of this, the 0.7 included.
float CtrlActJumpPower(float high, float low, float highW, float lowW, uint8_t mapKind, float t, float power) {
    if (mapKind == 3 || mapKind == 6 || mapKind == 7) {
        high = highW;
        low = lowW;
    } else if (mapKind != 2 && mapKind != 4 && mapKind != 8) {
        high *= 0.7f;
        low *= 0.7f;
    }
    return power != 0.0f ? power : (high - low) * t + low;
}

bool RequestCtrlActJump(CCharaCtrlAction& action, bool pressed, float t, float power) {
    varo::CObject* owner = action.GetObject();
    const CCharaActParam* param = owner != nullptr ? FindCharaActParam(owner) : nullptr;
    if (param == nullptr) return false;
    const CScnGameWorld* world = GetScnGameWorld();
    // Without a world the kind is 0, which takes the 0.7 heights.
    const uint8_t kind = world != nullptr ? GetMapKind(world->GetWorldMapId()) : 0;
    const float value = CtrlActJumpPower(param->m_jumpHeightTune, param->m_jumpHeightRow, param->m_jumpHeightW,
                                         param->m_jumpHeightRowW, kind, t, power);
    // The jump payload: the power, then the pressed byte.
    uint8_t argument[8] = {};
    std::memcpy(argument, &value, sizeof value);
    argument[4] = pressed ? 1 : 0;
    return action.PostCommand3(argument);
}

}  // namespace vesk
