// One NPC's behaviour step: the step record read from the NPC's field character, the handlers of
// the behaviour kinds that choose a target, a yaw and an action slot, the timers, the move, and
// the motion request written back to the character. The record is built afresh each step and
// nothing is allocated. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "game/field/npc/npc_data.h"

namespace vesk {

class CCharaNpcController;
struct NpcUpdateContext;
struct MapObject;

// What a step asks of the character's motion.
struct NpcMotionRequest {
    uint32_t motionHash = 0;
    float blendTime = -1.0f;  // -1: unchanged
    uint8_t restart = 0;
    uint8_t modeFlag = 0;  // played once by the action player
    uint8_t explicitMotion = 0;  // the hash is requested (else the movement code plays the slot)
    uint8_t lookAtMode = 0;  // 0 none, 1 an object and a bone, 2 a position
    uint32_t lookAtTarget = 0;  // an id of the field object table
    uint32_t lookAtBone = 0;
    varo::TVector3 lookAtPosition;
    uint32_t facial = 0;
    uint8_t facialSet = 0;
};

struct NpcStepInfo {
    // ---- read from the character (or the record when it has none) ----
    varo::TVector3 position;
    float yaw = 0.0f;
    float headYaw = 0.0f;
    uint32_t motionHash = 0;
    float radius = 0.0f;
    float height = 0.0f;
    float groundOffset = 0.0f;
    float extents[2] = {-1.0f, -1.0f};
    float tallness = 0.0f;
    uint8_t motionDone = 0;
    uint8_t shown = 0;
    uint8_t ready = 0;  // built and no resource loading
    uint8_t movementState = 0;
    // ---- preset from the NPC, changed by the handlers ----
    varo::TVector3 target;
    float targetYaw = 0.0f;
    float dt = 0.0f;
    float speed = 0.0f;
    float requestedSpeed = 0.0f;
    uint32_t kind = 0;
    uint8_t slot = 0;
    uint32_t lookTarget = 0;
    uint8_t turn = 0;
    uint8_t returned = 0;
    uint8_t movement = 0;
    float turnLimit = -1.0f;  // pi while a handler forces a turn
    CNpcData* npc = nullptr;
    CCharaNpcController* controller = nullptr;
    uint8_t kindChanged = 0;
    const NpcUpdateContext* context = nullptr;
    MapObject* character = nullptr;
    NpcMotionRequest motion;
};

using NpcKindHandler = uint32_t (*)(NpcStepInfo& info);

// A behaviour kind's handler is the field handler table's row of that kind (game/field/
// field_handlers.h), called with the step record; kinds 0 and 4 and unknown kinds get the
// table's default, which keeps the kind.

// The handlers (npc_route.cpp for kind 1, npc_kinds.cpp and npc_guided.cpp for the others).
uint32_t RunNpcRouteWalk(NpcStepInfo& info);
uint32_t RunNpcFace(NpcStepInfo& info);
uint32_t RunNpcStand(NpcStepInfo& info);
uint32_t RunNpcWander(NpcStepInfo& info);
uint32_t RunNpcGuided(NpcStepInfo& info);
uint32_t RunNpcScriptedMove(NpcStepInfo& info);

// The whole step of one loaded NPC.
void StepNpc(CCharaNpcController& controller, CNpcData& npc, const NpcUpdateContext& context);

// Angles.
inline constexpr float kNpcDegree = 0.017453292f;
float NpcHeading(const varo::TVector3& from, const varo::TVector3& to);
float NpcAngleDifference(float a, float b);  // |wrap(a - b)|

}  // namespace vesk
