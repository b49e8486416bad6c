// The scripted jump-to: a scene state brings a field character to a point by itself (onto or off
// the ship or the airship). The record waits its start delay, hands a ride jump to the move-point
// list, applies its end value (the character's alpha) after its end delay, and ends once the jump
// is done and the character's alpha stands at its target. A record whose character has gone resets
// itself. Also the steering that turns a velocity around an obstacle. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace vesk {

class CScnGameWorld;
struct MapObject;

enum CharaWalkToState : uint8_t {
    kCharaWalkToIdle = 0,
    kCharaWalkToWaiting = 1,
    kCharaWalkToMovingWithEnd = 2,
    kCharaWalkToMoving = 3,
};

struct CharaWalkToDesc {
    uint32_t handle = 0;
    varo::TVector3 start;
    varo::TVector3 target;
    float minApex = 0.0f;
    float startDelay = 0.0f;
    float endValue = 0.0f;
    float endDelay = 0.0f;
    float endTime = -1.0f;  // -1: over the whole move
    uint8_t hasEnd = 0;
};

struct CharaWalkTo {
    uint32_t handle = 0;
    varo::TVector3 startPos;
    varo::TVector3 targetPos;
    float minApex = 0.0f;
    float startDelay = 0.0f;
    float endValue = 0.0f;
    float endDelay = 0.0f;
    float endTime = -1.0f;
    uint8_t hasEnd = 0;
    uint32_t moveEntry = 0;  // 1-based index in the move-point list; 0: none
    uint8_t state = kCharaWalkToIdle;
    float elapsed = 0.0f;
    float duration = 0.0f;

    static void Reset(CharaWalkTo& record);
    static void FillDesc(CharaWalkToDesc& desc, uint32_t handle, const varo::TVector3& start,
                         const varo::TVector3& target, float minApex, float startDelay);

    // False when there is no field world or the handle names no live field object.
    bool Start(CScnGameWorld* world, const CharaWalkToDesc& desc);
    bool Start(const CharaWalkToDesc& desc);
    void SetEnd(float value, float delay);
    void Update(CScnGameWorld* world, float dt);
    void Update(float dt);
    bool IsIdle() const { return state == kCharaWalkToIdle; }
};

// Where a character's controller takes the query filter that lets its moves pass through wall
// shapes (`skipWalls`), or the plain movement filter back. The character's collision body owns
// the controller; while a character has none this changes nothing.
void ApplyCharaWallSkipFilter(MapObject& object, bool skipWalls);

// The reach margin AvoidObstacle adds around every obstacle (1.0 unless changed).
float& AvoidObstacleMargin();

// Steers `velocity` of a body of `radius` at `pos` around an obstacle of `obstacleSize` at
// `obstaclePos`. False when there is no velocity or the obstacle is out of reach (within
// `heightLimit` of height too, when that is not 0). `outDir` gets the unit direction from the
// obstacle. Without `out` the answer is whether both stand at one point; with it, `out` gets the
// steered velocity (zero: stop, unless `noStop`) and the answer is whether the body is inside
// the radius (or stopped).
bool AvoidObstacle(const varo::TVector3& pos, float radius, const varo::TVector3& velocity,
                   const varo::TVector3& obstaclePos, float obstacleSize, varo::TVector3* out,
                   varo::TVector3* outDir, float heightLimit, bool noStop);

}  // namespace vesk
