// Kind 6: an NPC steered by the parts of its object-world entry (NPCs with an AI type and the
// wanderers of base kind 5). The entry's steering part gives the way and the speed, its home
// part the pursuit state and the marks above the head, its route ring is kept filled from the
// NPC's route points. NPCs with an AI record that are not of base kind 5 turn smoothly.
#include <cmath>

#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "game/data/battle/ai_type_config.h"
#include "game/field/behavior/behavior_world.h"
#include "game/field/npc/npc_controller.h"
#include "game/field/npc/npc_internal.h"
#include "game/field/npc/npc_motion.h"
#include "game/field/npc/npc_route.h"
#include "game/field/npc/npc_step.h"
#include "game/menu/battle/battle_popups.h"
#include "game/world/behavior_geometry.h"
#include "game/world/map/map_queries.h"

namespace vesk {

using varo::operator""_h;

namespace npc_guided_detail {

constexpr int32_t kPopupReplan = kPopupDoubleAlert;
constexpr int32_t kPopupReturn = kPopupQuestion;

uint32_t AiKindOf(const CNpcData& npc) {
    const GDSAiTypeConfig* table = NpcGameTable<GDSAiTypeConfig>(GameDataSlot::AiTypeConfig);
    const AI_AI_INFO* ai = npc.aiType != 0 && table != nullptr ? table->m_infos.At(static_cast<int32_t>(npc.aiType - 1)) : nullptr;
    return ai != nullptr ? static_cast<uint32_t>(ai->value2) : 0;
}

// The marks above a wanderer's head and its guide flags, from its home part's state.
void ShowHomeMarks(NpcStepInfo& info, BEHAVIOR_HOME& home) {
    CNpcData& npc = *info.npc;
    if (home.state == kHomePursuitRequested && home.pauseTimer <= 0.0f) {
        if (IsMapKindOf367(CurrentNpcMapId())) {
            AddBattlePopup(kPopupAlert, MakeBonePopupRequest(npc.mapObjectHandle, "c_head"_h, 0.3f));
            home.pauseTimer = 0.3f;
        } else {
            home.state = kHomeReady;
            home.pursuitDisabled = 1;
        }
    }
    if (home.returning != 0) {
        AddBattlePopup(kPopupReturn, MakeBonePopupRequest(npc.mapObjectHandle, "c_head"_h, 0.3f));
        home.returning = 0;
    }
    if (home.state == kHomeSettling && home.crowdReplan != 0) {
        AddBattlePopup(kPopupReplan, MakeBonePopupRequest(npc.mapObjectHandle, "c_head"_h, 0.3f));
        home.crowdReplan = 0;
    }
    if (home.state == kHomePursuing) npc.flags2 |= kNpcMotionPending;
    if (home.state >= kHomePursuitRequested) {
        npc.flags2 |= kNpcGuideActive;
    } else {
        npc.flags2 &= ~kNpcGuideActive;
    }
}

// Turning on the spot towards a heading.
void TurnTo(NpcStepInfo& info, float heading, bool smoothing) {
    info.target = info.position;
    info.targetYaw = heading;
    info.turn = 1;
    info.turnLimit = varo::kPi;
    if (smoothing) info.slot = kNpcSlotTurn;
}

// Keeps two route points queued in the ring; the route's end turns back, restarts or stops.
void RefillRouteRing(NpcStepInfo& info, BEHAVIOR_ROUTE& route) {
    CNpcData& npc = *info.npc;
    if (npc.GetRoutePointCount() < 2 || route.count >= 2) return;
    uint16_t next = StepNpcRouteIndex(npc, npc.routeIndex);
    bool jump = false;
    if (next == npc.routeIndex) {
        if (npc.routeType == 2) {
            npc.flags ^= kNpcBackwards;
            next = StepNpcRouteIndex(npc, npc.routeIndex);
        } else if (npc.routeType == 3) {
            next = 0;
            jump = true;
        } else if (npc.routeType == 0) {
            next = 0;
        } else {
            return;
        }
    }
    const NpcRoutePoint* point = npc.GetRoutePoint(next);
    if (point == nullptr || !PushNpcRoutePoint(route, *point, jump)) return;
    npc.routeIndex = next;
    RestoreNpcActType(*info.controller, npc);
}

// Where a smoothly turning NPC looks without a look target: 10 ahead along its way, the slope
// kept within +-0.6, a little below eye level; eased quickly while it stands, slowly while it walks.
void EaseGuideLookAt(const NpcStepInfo& info, CNpcData& npc, const varo::TVector3& direction, bool moving) {
    const float slope = std::fmax(-0.6f, std::fmin(direction.y, 0.6f));
    const varo::TVector3 ahead(info.position.x + direction.x * 10.0f,
                               info.position.y + info.height + slope * 10.0f - 0.2f,
                               info.position.z + direction.z * 10.0f);
    const float keep = moving ? 0.98f : 0.7f;
    npc.guideLookAt = Add3(Scale3(npc.guideLookAt, keep), Scale3(ahead, 1.0f - keep));
}

}  // namespace npc_guided_detail

using namespace npc_guided_detail;

uint32_t RunNpcGuided(NpcStepInfo& info) {
    CNpcData& npc = *info.npc;
    CBehaviorWorld* world = GetBehaviorWorld();
    BEHAVIOR_BODY* body = world != nullptr ? world->FindBody(npc.behaviorHandle) : nullptr;
    if (body == nullptr) return kNpcKindGuided;
    const uint32_t handle = npc.behaviorHandle;
    // Driven this frame: the resume instruction (byte 0) keeps its walking routine going.
    if (BEHAVIOR_COMMAND* resume = world->AddCommand(kBehaviorCommandResume)) resume->handle = handle;
    const bool baseWander = npc.BaseKind() == kNpcKindWander;
    const bool smoothing = npc.aiType != 0 && !baseWander;
    BEHAVIOR_HOME* home = world->FindHome(handle);
    BEHAVIOR_STEER* steer = world->FindSteer(handle);
    if (baseWander && home != nullptr) ShowHomeMarks(info, *home);
    const varo::TVector3 facing = FacingDirection(info.yaw);
    varo::TVector3 way = facing;
    bool moving = false;
    if (steer != nullptr) {
        const varo::TVector3 desired = home != nullptr ? steer->wantedDirection : body->moveDirection;
        varo::TVector3 direction = desired;
        if (smoothing) {
            const float d = std::pow(0.95f, info.dt * 60.0024f);
            direction = Add3(Scale3(desired, 1.0f - d), Scale3(varo::TVector3(facing.x, desired.y, facing.z), d));
        }
        info.requestedSpeed = steer->speedFactor;
        const bool hold = home != nullptr && home->state == kHomePursuitPause;
        if (baseWander && home != nullptr && home->state == kHomeSettling) {
            const float heading = NpcHeading(info.position, info.context->focusPosition);
            if (NpcAngleDifference(heading, info.yaw) > 35.0f * kNpcDegree) TurnTo(info, heading, smoothing);
        }
        way = direction;
        moving = steer->moveFlag != 0 && !hold;
        if (steer->moveFlag != 0 && !hold) {
            steer->stuckTime = IsBodyStanding(*body) ? steer->stuckTime + info.dt : 0.0f;
            info.target = Add3(info.position, direction);
            info.slot = steer->run != 0 ? kNpcSlotRun : kNpcSlotWalk;
            if ((npc.npcType & kNpcTypeGuidedSpeed) != 0)
                info.requestedSpeed = steer->run != 0 ? npc.moveSpeed[1] : npc.moveSpeed[0] * 2.0f;
            info.targetYaw = AngleOf(direction);
            info.turn = 1;
            if (DotXZ(desired, facing) < 0.0f || npc.actionSlot == kNpcSlotStand) TurnTo(info, AngleOf(desired), smoothing);
        }
        if (steer->turnFlag != 0) {
            info.targetYaw = AngleOf(steer->wantedDirection);
            info.turn = 1;
            info.turnLimit = varo::kPi;
            if (smoothing) info.slot = kNpcSlotTurn;
        }
    }
    if (smoothing && info.lookTarget == 0) EaseGuideLookAt(info, npc, way, moving);
    npc.lookAtActive = smoothing ? 1 : 0;
    if (BEHAVIOR_WATCH* watch = world->FindWatch(handle)) {
        if (watch->band == kWatchFree) info.slot = kNpcSlotTalk;
        if (watch->watched != 0) {
            info.lookTarget = info.context->focusId;
            for (const CNpcData& other : info.controller->GetNpcs()) {
                if (other.behaviorHandle == watch->watched) info.lookTarget = other.npcId;
            }
            npc.lookAtActive = 0;
        }
    }
    const uint32_t aiKind = AiKindOf(npc);
    if (BEHAVIOR_ROUTE* route = world->FindRoute(handle)) {
        if (aiKind == kNpcAiKindWalk || aiKind == kNpcAiKindGuide || npc.guide.routeIndex >= 0) RefillRouteRing(info, *route);
    }
    return kNpcKindGuided;
}

}  // namespace vesk
