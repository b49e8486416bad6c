// The back-away routines.
#include "game/battle/ai/btl_ai_routines_backaway.h"

#include <cmath>

#include "engine/foundation/math.h"
#include "engine/physics/ray_query.h"
#include "engine/runtime/random_channels.h"
#include "game/battle/battle_manager.h"
#include "game/battle/ai/btl_ai_move.h"
#include "game/battle/ai/btl_ai_routines_step.h"
#include "game/battle/commands/btl_cmd_list.h"
#include "game/battle/commands/btl_cmd_queries.h"
#include "game/chara/action/chara_ctrl_action.h"
#include "game/world/behavior_geometry.h"
#include "game/world/objects/map_object.h"

namespace vesk {

namespace btl_ai_routines_backaway_detail {

// Moves a character away from its target, one move request per call, until a distance, a random
// time or an obstacle ends the run. Both entry points share one body, and a switch picks the way
// back: steered, or straight away from the target with a ray test behind. The first call draws the
// time and stores it in the move state; later calls compare against that stored time, which is
// counted down outside this code. The checks that end the run come before the request, so a
// finishing call sends no movement from here.
constexpr float kBackAwayDistance = 12.0f;
constexpr float kBackAwayTime = 2.5f;
constexpr float kBackAwayFacing = 0.7853982f;  // 45 degrees
constexpr float kBackAwayPace = 0.3f;
constexpr float kBackStepAfter = 1.0f;  // seconds of a close target before the closing back step
constexpr float kBackRoom = 0.5f;
constexpr uint32_t kBackProbeFilter = 0x101;
constexpr uint8_t kStyleBackingAway = 8;

// The origin goes in with w 1 as a point and the direction with w 0 as a vector. The direction
// must be of unit length for the length to be in world units.
bool BackRayHits(const varo::TVector3& origin, const varo::TVector3& direction, float length) {
    const uint32_t words[4] = {kBackProbeFilter, 0, 0, 0};
    varo::RAY_QUERY_INFO query;
    varo::InitRaycastQuery(query, varo::TVector4(origin.x, origin.y, origin.z, 1.0f),
                           varo::TVector4(direction.x, direction.y, direction.z, 0.0f), length, words,
                           varo::kRayOutDistance, 0.0f);
    varo::RAY_HIT_RESULT result;
    varo::InitHitResult(result);
    return varo::RaycastAny(query, result);
}

}  // namespace btl_ai_routines_backaway_detail

using namespace btl_ai_routines_backaway_detail;

int32_t AiMoveBackAway(BtlAiRoutineContext* context, varo::ParamValue* parameters, bool withStep) {
    CBattleManager* battle = GetBattleManager();
    BtlCharaWork* chara = battle != nullptr ? battle->GetChara(context->charaHandle) : nullptr;
    MapObject* object = GetBtlCharaMapObject(chara);
    if (object == nullptr) return kAiMoveFailed;
    varo::CObject* model = GetBtlCmdOwnerModel(*chara);
    CCharaCtrlAction* control = model != nullptr ? FindCharaCtrlAction(model) : nullptr;
    if (control == nullptr) return kAiMoveFailed;
    BtlAiMove& move = *context->move;
    BtlCharaWork* targetChara = nullptr;
    const MapObject* target = FindAiMoveTargetObject(move, *chara, &targetChara);
    if (target == nullptr) return kAiMoveFailed;
    const varo::TVector3 targetPoint = AiMoveTargetPoint(move, *target, targetChara);

    // Without a valid size the character counts as 0.5 wide in radius and 1.0 high, so the later
    // tests still have usable numbers.
    const bool capsule = object->charaSize.valid != 0;
    const float radius = capsule ? object->charaSize.radius : 0.5f;
    const float height = capsule ? object->charaSize.height : 1.0f;
    // Points from the target to the character, so following d means moving away. Height is
    // dropped, and a target straight above or below counts as distance 0.
    const varo::TVector3 d = Horizontal(Sub3(object->position, targetPoint));
    const float dist2 = d.x * d.x + d.z * d.z;

    if (context->started != 0) {
        varo::IRand* random = varo::GetRandomChannel(0);
        // Without a random channel r is 0.5 and the run lasts exactly the base time; with one, a
        // base of 2.5 gives 1.25 up to 3.75 seconds.
        const float r = random != nullptr ? random->RandFloat() : 0.5f;
        move.moveTimer = GetAiMoveParamFloatOr(parameters, 1, kBackAwayTime) * (r + 0.5f);
        // Kept beside the running timer so that their difference gives the elapsed time for the
        // back step test.
        move.timerStart = move.moveTimer;
        move.ReleasePath();
    }
    if (move.moveTimer < 0.0f) return kAiMoveFinished;
    const float end = GetAiMoveParamFloatOr(parameters, 0, kBackAwayDistance);
    // Compares squares to save the root: with the default of 12 the run ends once dist2 exceeds
    // 144.
    if (dist2 > end * end) return kAiMoveFinished;

    varo::TVector3 wanted;
    if (withStep) {
        const float close = radius + kBackRoom;
        // The second is counted from the start of the run, not from when the target came close. A
        // radius of 0.5 makes close 1.0. Characters without a valid size skip the step.
        if (capsule && move.timerStart - move.moveTimer > kBackStepAfter && dist2 <= close * close) {
            AiMoveBackStep(context, parameters);
            return kAiMoveFinished;
        }
        const float toward = AngleOf(Sub3(targetPoint, object->position));
        // The difference must be wrapped before the comparison: angles of 3.0 and -3.0 differ by
        // 6.0, yet are only about 0.28 apart across the seam.
        if (std::fabs(varo::WrapAnglePi(toward - object->GetYaw())) > kBackAwayFacing) return kAiMoveFinished;
        // At distance 0 there is no direction to probe, so the ray is left out. Otherwise it
        // starts at half height and reaches 0.5 beyond the character's radius.
        if (dist2 > 0.0f) {
            const varo::TVector3 origin(object->position.x, object->position.y + height * 0.5f, object->position.z);
            if (BackRayHits(origin, UnitXZ(d), radius + kBackRoom)) return kAiMoveFinished;
        }
        wanted = d;
    } else {
        // The reach test is left out when the reference is the target itself, since the distance
        // checks above already deal with that one.
        if (move.reachRef != nullptr && move.reachRef != targetChara &&
            move.IsInReach(object->position, radius, d, move.reachRef, 0, 1.0f))
            return kAiMoveFinished;
        const varo::TVector3 u = UnitXZ(d);
        // The goal is set from the current position, so it stays the end distance ahead: 4 units
        // from the target with an end of 12, it lies 16 from the target.
        move.Steer(object->handle, Add3(object->position, Scale3(u, end)), u, move.steerReset != 0,
                   IsAiMovePartySide(*chara), true);
        wanted = move.steerDir;
    }
    const bool leaderArea = (chara->sideFlags & 0x0Fu) != 0;
    if (move.LeavesHome(object->position, wanted, radius, leaderArea)) return kAiMoveFinished;

    // The step form renews its direction on each call; the walk form keeps the one stored on the
    // first call.
    if (context->started != 0 || withStep) {
        move.moveDir = UnitOrZero3(Horizontal(wanted));
        // The pace is carried in the length of moveDir, so speedScale stays 1. A followed path
        // keeps the full length.
        if (move.followingPath == 0) move.moveDir = Scale3(move.moveDir, kBackAwayPace);
    }
    CtrlActMoveRequest request;
    request.x = move.moveDir.x;
    request.y = move.moveDir.y;
    request.z = move.moveDir.z;
    request.speedScale = 1.0f;
    request.targetHandle = target->handle;
    request.options[0] = kStyleBackingAway;
    request.options[3] = withStep ? 1 : 0;
    // When no move may be requested the routine still reports running, so the wait uses up the
    // run's time.
    if (MayRequestAiMove(model)) control->AddMove(request);
    return kAiMoveRunning;
}

int32_t AiMoveBackAwayWalk(BtlAiRoutineContext* context, varo::ParamValue* parameters) {
    return AiMoveBackAway(context, parameters, false);
}

int32_t AiMoveBackAwayStep(BtlAiRoutineContext* context, varo::ParamValue* parameters) {
    return AiMoveBackAway(context, parameters, true);
}

}  // namespace vesk
