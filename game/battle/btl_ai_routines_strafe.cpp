// The strafe routine.
#include "game/battle/btl_ai_routines_strafe.h"

#include <cmath>

#include "engine/foundation/math.h"
#include "engine/runtime/random_channels.h"
#include "game/battle/battle_manager.h"
#include "game/battle/btl_ai_move.h"
#include "game/battle/btl_ai_routines_step.h"
#include "game/battle/btl_cmd_list.h"
#include "game/battle/btl_cmd_queries.h"
#include "game/chara/chara_ctrl_action.h"
#include "game/world/behavior_geometry.h"
#include "game/world/map_object.h"

namespace vesk {

namespace btl_ai_routines_strafe_detail {

// Walks a character sideways past its target along a straight line. The first call draws the run
// time and fixes the side and direction in the move unit, and that call and the later ones request
// the same movement. The run ends when the timer goes below zero or the character gets behind the
// target, which is tested on every call that finds its character, control component and target.
constexpr float kStrafeTime = 2.5f;
constexpr float kStrafeBehind = 2.6179938f;  // 150 degrees
constexpr float kStrafeTurn = 1.5707964f;
constexpr float kStrafePace = 0.3f;

}  // namespace btl_ai_routines_strafe_detail

int32_t AiMoveStrafe(BtlAiRoutineContext* context, varo::ParamValue* parameters) {
    using namespace btl_ai_routines_strafe_detail;
    CBattleManager* battle = GetBattleManager();
    BtlCharaWork* chara = battle != nullptr ? battle->GetChara(context->charaHandle) : nullptr;
    MapObject* object = GetBtlCharaMapObject(chara);
    if (object == nullptr) return kAiMoveFailed;
    varo::CObject* model = GetBtlCmdOwnerModel(*chara);
    CCharaCtrlAction* control = model != nullptr ? FindCharaCtrlAction(model) : nullptr;
    if (control == nullptr) return kAiMoveFailed;
    BtlAiMove& move = *context->move;
    const MapObject* target = FindAiMoveTargetObject(move, *chara);
    if (target == nullptr) return kAiMoveFailed;

    // The bearing from the target, measured from its front: 0 is ahead of it, and beyond 150
    // degrees either way counts as behind.
    const float behind = varo::WrapAnglePi(AngleOf(Sub3(object->position, target->position)) - target->GetYaw());
    if (std::fabs(behind) > kStrafeBehind) return kAiMoveFinished;
    if (context->started != 0) {
        varo::IRand* random = varo::GetRandomChannel(0);
        const float r = random != nullptr ? random->RandFloat() : 0.5f;
        // The default time comes out between 1.25 and 3.75 seconds, or exactly 2.5 without a
        // random channel.
        move.moveTimer = GetAiMoveParamFloatOr(parameters, 0, kStrafeTime) * (r + 0.5f);
        // The side is chosen so that the walk leads away from the target's front. A bearing of
        // exactly 0 takes the positive side.
        move.side = behind > 0.0f ? -1.0f : 1.0f;
        const float turn = move.side * kStrafeTurn;
        const varo::TVector3 u = Scale3(UnitXZ(Sub3(target->position, object->position)), kStrafePace);
        // Fixed for the whole run: the character walks one straight line in world space.
        move.moveDir = varo::TVector3(u.x * std::cos(turn) + u.z * std::sin(turn), 0.0f,
                                      u.z * std::cos(turn) - u.x * std::sin(turn));
    }
    if (move.moveTimer < 0.0f) return kAiMoveFinished;
    CtrlActMoveRequest request;
    request.x = move.moveDir.x;
    request.y = move.moveDir.y;
    request.z = move.moveDir.z;
    request.speedScale = 1.0f;
    request.targetHandle = target->handle;
    request.options[0] = move.side > 0.0f ? 2 : 1;  // the sideways walk of that side
    request.options[2] = 1;
    if (MayRequestAiMove(model)) control->AddMove(request);
    return kAiMoveRunning;
}

}  // namespace vesk
