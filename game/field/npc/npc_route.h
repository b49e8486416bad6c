// NPC route following: choosing the next route point for each route type, the arrival test, and
// the curved path (at most 16 nodes, sampled 32 times per segment) with its look-ahead steering
// point. Every index produced stays within [0, last index]; the path is a fixed record built
// afresh each frame.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "game/field/npc/npc_data.h"

namespace vesk {

inline constexpr uint32_t kNpcPathNodes = 16;
inline constexpr uint32_t kNpcPathSamples = 32;
inline constexpr float kNpcLookAhead = 0.5f;
inline constexpr uint8_t kNpcPathFlat = 0x1;
inline constexpr uint8_t kNpcPathNodeYaws = 0x2;

struct NpcPath {
    varo::TVector3 position;  // the NPC's, kept apart from the nodes
    varo::TVector3 nodes[kNpcPathNodes];
    float yaws[kNpcPathNodes] = {};
    float lookAhead = kNpcLookAhead;
    uint8_t count = 0;
    uint8_t samples = kNpcPathSamples;
    uint8_t current = 0;  // the current route point's node
    uint8_t flags = 0;
};

struct NpcSteering {
    varo::TVector3 target;
    varo::TVector3 samples[kNpcPathSamples];
    float yaw = 0.0f;
    float t = 0.0f;
    uint8_t sampleCount = 0;
    uint8_t yawValid = 0;
};

inline varo::TVector3 NpcPointPosition(const NpcRoutePoint& point) {
    return varo::TVector3(point.x, point.y, point.z);
}

// The point after `index` on the NPC's route (type, direction); the index itself with fewer than
// two points or at an end that does not wrap.
uint16_t StepNpcRouteIndex(const CNpcData& npc, uint16_t index);
// Whether an NPC at `position` moving with `velocity` over dt has reached the circle.
bool HasNpcArrived(const varo::TVector3& position, const varo::TVector3& velocity, float dt,
                   const varo::TVector3& centre, float radius);
// The path through the route from point `current` (the point before it in the direction of
// travel first).
void BuildNpcPath(const CNpcData& npc, const varo::TVector3& position, float yaw, uint16_t current, NpcPath& path);
// The steering point along the path from the current node; false when there is none.
bool SteerNpcPath(const NpcPath& path, NpcSteering& out);

}  // namespace vesk
