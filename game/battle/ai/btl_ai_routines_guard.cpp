// The guard-or-evade routine.
#include "game/battle/ai/btl_ai_routines_guard.h"

#include <cmath>

#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/model/model_object.h"
#include "engine/object/object.h"
#include "engine/physics/ray_query.h"
#include "game/battle/battle_manager.h"
#include "game/battle/ai/btl_ai_move.h"
#include "game/battle/ai/btl_ai_records.h"
#include "game/battle/ai/btl_ai_routines_step.h"
#include "game/battle/commands/btl_cmd_list.h"
#include "game/battle/commands/btl_cmd_queries.h"
#include "game/chara/action/chara_ctrl_action.h"
#include "game/data/battle/battle_global_param.h"
#include "game/world/behavior_geometry.h"
#include "game/world/objects/map_object.h"

namespace vesk {

namespace btl_ai_routines_guard_detail {

using varo::operator""_h;

// Turns a character to its target and reserves a guard, or reserves an evasive step when the mode
// is not 1. Each call works out the target's angle from the facing afresh: the guard path sends
// turn requests and stays running until that angle is small, while the step path decides and
// finishes within one call. The party side's step direction comes from ray probes, first for walls
// and then for ground.
constexpr float kDeg = 0.017453292f;
constexpr float kGuardTurnThreshold = 0.08726646f;  // 5 degrees
constexpr uint32_t kEvadeProbeFilter = 0x101;
// The evade directions from the facing, in the order they are tried.
constexpr float kEvadeAngles[8] = {0.0f, 45.0f * kDeg, -45.0f * kDeg, 90.0f * kDeg,
                                   -90.0f * kDeg, 135.0f * kDeg, -135.0f * kDeg, 180.0f * kDeg};

// A length of zero or less counts as no hit, and the two uses read that differently: a zero step
// distance makes the way clear, a zero character height makes the ground missing.
bool EvadeRayHits(const varo::TVector3& origin, const varo::TVector3& direction, float length) {
    if (!(length > 0.0f)) return false;
    const uint32_t words[4] = {kEvadeProbeFilter, 0, 0, 0};
    varo::RAY_QUERY_INFO query;
    varo::InitRaycastQuery(query, varo::TVector4(origin.x, origin.y, origin.z, 1.0f),
                           varo::TVector4(direction.x, direction.y, direction.z, 0.0f), length, words,
                           varo::kRayOutDistance, 0.0f);
    varo::RAY_HIT_RESULT result;
    varo::InitHitResult(result);
    return varo::RaycastAny(query, result);
}

// The angle from the facing of the first free direction; 0 when every one is walled off or
// without ground.
float ChooseEvadeAngle(const MapObject& object, float rel) {
    const float facing = object.GetYaw();
    const float halfHeight = object.charaSize.height * 0.5f;
    const float distance = GetBattleGlobalParam().avoidMoveDistance;
    const varo::TVector3 origin(object.position.x, object.position.y + halfHeight, object.position.z);
    for (float r : kEvadeAngles) {
        // Plain bounds: for the backward direction they never enclose a value, so it is always tried.
        const float lo = varo::WrapAnglePi(r - 45.0f * kDeg);
        const float hi = varo::WrapAnglePi(r + 45.0f * kDeg);
        // Strict bounds let a direction exactly 45 degrees from the target through. With the
        // target straight ahead (rel 0) the 0 entry spans -45 to 45 and is skipped, while the 45
        // entry spans 0 to 90 and is the first to be probed.
        if (lo < rel && rel < hi) continue;
        const varo::TVector3 dir = FacingDirection(facing + r);
        if (EvadeRayHits(origin, dir, distance)) continue;
        const varo::TVector3 end(origin.x + dir.x * distance, origin.y, origin.z + dir.z * distance);
        // The ray starts half the height above the object's position and is one height long, so it
        // ends half a height below it: for a height of 2 it runs from +1 to -1. A deeper drop
        // counts as no ground and the next direction is tried.
        if (EvadeRayHits(end, varo::TVector3(0.0f, -1.0f, 0.0f), object.charaSize.height)) return r;
    }
    return 0.0f;
}

}  // namespace btl_ai_routines_guard_detail

using namespace btl_ai_routines_guard_detail;

int32_t AiMoveGuardOrEvade(BtlAiRoutineContext* context, varo::ParamValue* parameters) {
    CBattleManager* battle = GetBattleManager();
    BtlCharaWork* chara = battle != nullptr ? battle->GetChara(context->charaHandle) : nullptr;
    MapObject* object = GetBtlCharaMapObject(chara);
    if (object == nullptr || object->charaSize.valid == 0) return kAiMoveFailed;
    const BtlAiMove& move = *context->move;
    const int32_t mode = GetAiMoveParamInt(parameters, 0);

    const MapObject* goal = FindAiMoveTargetObject(move, *chara);
    // Without a target the angle is 0, so mode 1 reserves the guard at once, and the probes treat
    // straight ahead as the target's side.
    const float rel =
        goal != nullptr ? varo::WrapAnglePi(AngleOf(Sub3(goal->position, object->position)) - object->GetYaw()) : 0.0f;
    const bool party = IsAiMovePartySide(*chara);

    if (mode == 1) {
        if (goal != nullptr && (rel >= kGuardTurnThreshold || rel <= -kGuardTurnThreshold)) {
            varo::CObject* model = GetBtlCmdOwnerModel(*chara);
            CCharaCtrlAction* control = model != nullptr ? FindCharaCtrlAction(model) : nullptr;
            if (control == nullptr) return kAiMoveFailed;
            CtrlActMoveRequest turn;
            turn.yawOffset = rel;
            turn.speedScale = 1.0f;
            if (MayRequestAiMove(model)) control->AddMove(turn);
            // The answer is running even when the request was held back, so the next call measures
            // the angle again and retries.
            return kAiMoveRunning;
        }
        BtlAiChara* record = GetBtlAiManager().GetRecord(chara->inUse);
        if (record != nullptr) {
            BtlAiActionRequest guard;
            guard.action.id = party ? "normal_guard"_h : "enemy_guard"_h;
            guard.action.kind = 1;  // a battle command
            guard.action.slotIndex = -1;
            record->ReserveAction(guard);
        }
        return kAiMoveFinished;
    }

    if (party) {
        ReserveBtlAiStep(move, *chara, "avoid_step_front"_h, ChooseEvadeAngle(*object, rel), true);
    } else {
        ReserveBtlAiStep(move, *chara, "common_back_step"_h, 0.0f, false);
    }
    return kAiMoveFinished;
}

}  // namespace vesk
