// A party mover: one member's jump from one point to another (onto or off a ship or the airship),
// played on the member's field object with a start delay and a fade of the member's alpha. The
// jump takes kJumpTime seconds along a parabola whose middle stands the order's jump height above
// the start (at least the rise to the target). A mover without an order, or whose object has gone, is
// idle. Main thread only.
#pragma once

#include <cstdint>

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
    static constexpr float kJumpTime = 0.6f;

    void Start(const MoveOrder& order);
    void Clear();
    // Moves the object one step; the jump ends (the mover idle) at the target.
    void Advance(CScnGameWorld& world, float dt);
    bool IsIdle() const { return m_active == 0; }
    const MoveOrder& GetOrder() const { return m_order; }
    // The member's alpha as the fade stands (1 before it starts).
    float GetAlpha() const { return m_alpha; }

private:
    MoveOrder m_order;
    float m_time = 0.0f;
    float m_alpha = 1.0f;
    float m_startAlpha = 1.0f;
    uint8_t m_active = 0;
};

}  // namespace vesk
