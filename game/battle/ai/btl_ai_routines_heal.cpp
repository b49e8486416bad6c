// The healing-area routines.
#include "game/battle/ai/btl_ai_routines_heal.h"

#include <cmath>
#include <cstring>

#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/runtime/random_channels.h"
#include "game/battle/commands/battle_cmd_obj.h"
#include "game/battle/battle_manager.h"
#include "game/battle/ai/btl_ai_move.h"
#include "game/battle/ai/btl_ai_records.h"
#include "game/battle/ai/btl_ai_routines_steer.h"
#include "game/battle/ai/btl_ai_routines_step.h"
#include "game/battle/fighters/btl_chara_slots.h"
#include "game/battle/commands/btl_cmd_list.h"
#include "game/battle/commands/btl_cmd_queries.h"
#include "game/chara/action/chara_ctrl_action.h"
#include "game/world/behavior_geometry.h"
#include "game/world/objects/map_object.h"

namespace vesk {

namespace btl_ai_routines_heal_detail {

using varo::operator""_h;

// Walks a character into a command object's area, then turns it on the spot toward its target; the
// guard variant ends by reserving a guard. Both entry points share one function and differ only in
// time limit, area kind and guard flag. The move record carries the run between calls: the started
// call sets the timer, the depth factor and the lost-area clock, and later calls keep the chosen
// area's owner and read the sign of side to tell walking (+1) from standing inside (-1).
constexpr float kAreaLostLimit = 0.3f;
constexpr float kAreaFactorMin = 0.3f;
constexpr float kAreaFactorMax = 0.85f;
constexpr float kAreaFaceLimit = 0.0349066f;  // 2 degrees
constexpr float kAreaDodge = 0.7853982f;  // 45 degrees
constexpr float kAreaReachMargin = 1.0f;
constexpr uint32_t kAreaSideBits = 0x0F;

// Both entry points fill the fields by position, so a change of their order changes the meaning of
// those calls.
struct AreaRun {
    float runTime;
    uint32_t areaKind;
    bool guard;
};

int32_t RunIntoArea(BtlAiRoutineContext* context, const AreaRun& run) {
    CBattleManager* battle = GetBattleManager();
    BtlCharaWork* chara = battle != nullptr ? battle->GetChara(context->charaHandle) : nullptr;
    MapObject* object = GetBtlCharaMapObject(chara);
    if (object == nullptr || context->move == nullptr) return kAiMoveFailed;
    varo::CObject* model = nullptr;
    CCharaCtrlAction* control = FindAiMoveControl(*chara, &model);
    if (control == nullptr) return kAiMoveFailed;
    BtlAiMove& move = *context->move;
    const float radius = object->charaSize.valid != 0 ? object->charaSize.radius : 0.5f;
    BtlCharaWork* targetChara = nullptr;
    const MapObject* target = FindAiMoveTargetObject(move, *chara, &targetChara);
    const varo::TVector3 targetPosition =
        target != nullptr ? AiMoveTargetPoint(move, *target, targetChara) : varo::TVector3();
    const varo::TVector3 position = object->position;
    const bool partySide = IsAiMovePartySide(*chara);

    if (context->started != 0) {
        move.ReleasePath();
        move.moveTimer = run.runTime;
        move.areaId = 0;
        move.side = 1.0f;
        move.areaLostTime = 0.0f;
        varo::IRand* random = varo::GetRandomChannel(3);
        const float factor = random != nullptr ? random->RandFloat() : 0.5f;
        // The draw is clamped, not scaled: 0.1 becomes 0.3, 0.95 becomes 0.85 and 0.5 stays. With
        // an area size of 10 and a factor of 0.5 the character walks until it is less than 5 from
        // the centre.
        move.areaFactor =
            factor < kAreaFactorMin ? kAreaFactorMin : (factor > kAreaFactorMax ? kAreaFactorMax : factor);
    }
    // Tested on each call, so a guard run also ends when the HP fills up on the way.
    if (run.guard && GetBtlCharaHpRate(*chara) >= 1.0f) return kAiMoveFinished;

    bool stop = false;
    CMD_OBJ_AREA area;
    if (!FindCmdObjArea(*battle, partySide, move.areaId, area, run.areaKind)) {
        // A short gap is bridged: moveDir and side keep their last values, so the character goes
        // on as before. With 0.125 s per call the third miss in a row gives 0.375 and ends the
        // run.
        move.areaLostTime += context->dt;
        if (move.areaLostTime > kAreaLostLimit) return kAiMoveFinished;
    } else {
        move.areaLostTime = 0.0f;
        if (move.areaId == 0) move.areaId = area.owner;
        const varo::TVector3 c =
            Horizontal(Sub3(varo::TVector3(area.position[0], area.position[1], area.position[2]), position));
        const float dist = std::sqrt(LengthSq3(c));
        if (dist >= area.size[0] * move.areaFactor) {
            move.moveDir = UnitOrZero3(c);
            move.side = 1.0f;
            const MapObject* reference = GetBtlCharaMapObject(move.reachRef);
            if (reference != nullptr &&
                move.IsInReach(position, radius, move.moveDir, move.reachRef, 0, kAreaReachMargin)) {
                const float facing = object->GetYaw();
                const varo::TVector3 d = Sub3(reference->position, position);
                // The offset to the reference, projected on the axis at right angles to the
                // facing. At facing 0 this is d.x alone, so a reference at (2, 0, 1) gives 2 and
                // the direction is turned by -45 degrees.
                const float across = d.x * std::cos(facing) - d.z * std::sin(facing);
                move.moveDir = TurnAiMoveVector(move.moveDir, across > 0.0f ? -kAreaDodge : kAreaDodge);
            }
            varo::TVector3 out;
            if (move.AvoidObstacle(*object, *chara, move.moveDir, 0.0f, &out)) {
                if (move.blocked != 0) {
                    move.moveDir = varo::TVector3();
                    // This sends the call to the turning branch below although side is still +1,
                    // and it also bars the finish there: a blocked character faces its target and
                    // tries to walk again on the next call.
                    stop = true;
                } else {
                    move.moveDir = out;
                }
            }
            const varo::TVector3 goal(area.position[0], area.position[1], area.position[2]);
            move.Steer(object->handle, goal, move.moveDir, move.steerReset != 0, partySide, true);
            if (move.followingPath != 0) move.moveDir = move.steerDir;
            // Tested last because the dodge, the obstacle answer and the path may each have
            // replaced the direction.
            if (move.LeavesHome(position, move.moveDir, radius, (chara->sideFlags & kAreaSideBits) != 0))
                return kAiMoveFinished;
        } else {
            move.moveDir = varo::TVector3();
            move.side = -1.0f;
        }
    }

    const uint32_t lookAt = target != nullptr ? target->handle : 0u;
    if (move.side >= 0.0f && !stop) {
        // The timer is read only on this walking branch, so time spent turning inside the area
        // does not end the run.
        if (move.moveTimer < 0.0f) return kAiMoveFinished;
        SendAiMoveVector(model, *control, move.moveDir, lookAt);
        return kAiMoveRunning;
    }
    // With no target there is nothing to face: the character waits without a request until another
    // condition ends the run.
    if (target == nullptr) return kAiMoveRunning;
    const float a = varo::WrapAnglePi(AngleOf(Sub3(targetPosition, position)) - object->GetYaw());
    if ((chara->sideFlags & kBtlSideParty) != 0 && std::fabs(a) < kAreaFaceLimit && !stop) {
        if (!run.guard) return kAiMoveFinished;
        if (BtlAiChara* record = GetBtlAiManager().GetRecord(chara->inUse)) {
            BtlAiActionRequest request;
            request.action.id = "normal_guard"_h;
            request.action.kind = 1;
            if (targetChara != nullptr) {
                request.action.targetHandle = targetChara->inUse;
                request.action.targetKind = 1;
            }
            std::memcpy(&request.action.param, &a, sizeof a);
            request.action.slotIndex = -1;
            request.action.keepRates = 1;
            request.action.noReplacement = 1;
            request.action.holdAction = 1;
            record->ReserveAction(request);
        }
        return kAiMoveFinished;
    }
    // Characters without the party bit come here even when they already face the target, so they
    // keep turning with it while the area lasts.
    SendAiTurn(model, *control, a, lookAt, 0);
    return kAiMoveRunning;
}

}  // namespace btl_ai_routines_heal_detail

int32_t AiMoveEnterArea(BtlAiRoutineContext* context, varo::ParamValue*) {
    using namespace btl_ai_routines_heal_detail;
    return RunIntoArea(context, AreaRun{10.0f, 1, false});
}

int32_t AiMoveGuardInArea(BtlAiRoutineContext* context, varo::ParamValue*) {
    using namespace btl_ai_routines_heal_detail;
    return RunIntoArea(context, AreaRun{5.0f, 0, true});
}

}  // namespace vesk
