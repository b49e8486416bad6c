// A party mover: one member's jump from one point to another (onto or off a ship or the airship),
// with a start delay and a fade of the member's alpha, played as a jump-to record: the move-point
// list flies the member along a ballistic line whose apex stands at least the order's jump height
// above the start (and at least the rise to the target), and the member's alpha fades to the
// order's end alpha. A mover without an order, or whose object has gone, is idle. Main thread only.
#pragma once

#include <cstdint>

#include "game/chara/movement/chara_walk_to.h"

namespace vesk {

class CScnGameWorld;

struct MoveOrder {
    uint32_t objectHandle = 0;
    float from[3] = {};
    float to[3] = {};
    float jumpHeight = 0.0f;
    float startDelay = 0.0f;
    float endAlpha = 1.0f;
    float fadeDelay = 0.0f;
    float fadeTime = -1.0f;  // -1: the jump's whole duration
    uint8_t fadeOn = 0;
};

class CPartyMover {
public:
    // Starts the order's record; an order whose object is not live leaves the mover idle.
    void Start(const MoveOrder& order);
    void Clear();
    // One step of the record; the mover is idle once the jump is done and the fade has ended.
    void Advance(CScnGameWorld& world, float dt);
    bool IsIdle() const { return m_walk.IsIdle(); }
    const MoveOrder& GetOrder() const { return m_order; }
    const CharaWalkTo& GetRecord() const { return m_walk; }

private:
    MoveOrder m_order;
    CharaWalkTo m_walk;
};

}  // namespace vesk
