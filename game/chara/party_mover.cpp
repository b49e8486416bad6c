// The party mover's jump (see party_mover.h).
#include "game/chara/party_mover.h"

#include <algorithm>

#include "game/field/game_world.h"
#include "game/field/map_object.h"

namespace vesk {

// An order with object handle 0 resets clock and alpha but leaves the mover idle.
void CPartyMover::Start(const MoveOrder& order) {
    m_order = order;
    m_time = 0.0f;
    m_alpha = m_startAlpha = 1.0f;
    m_active = order.objectHandle != 0 ? 1 : 0;
}

void CPartyMover::Clear() {
    *this = CPartyMover{};
}

void CPartyMover::Advance(CScnGameWorld& world, float dt) {
    if (m_active == 0) return;
    MapObject* object = world.GetMapObjects().FindMapObjectByHandle(m_order.objectHandle);
    if (object == nullptr) {
        m_active = 0;
        return;
    }
    m_time += dt;
    // The clock counts from Start, so t stays 0 through the delay and the object is held at the
    // start point.
    const float t = std::clamp((m_time - m_order.startDelay) / kJumpTime, 0.0f, 1.0f);
    const float rise = m_order.to[1] - m_order.from[1];
    // With rise 1 and jump height 2 the apex is 2: at t = 0.5 the arc adds 4 * 1.5 * 0.25 = 1.5 to
    // the line's 0.5. A drop without jump height has apex 0 and runs straight.
    const float apex = std::max(m_order.jumpHeight, rise);
    // y = from + rise t + arc: the jump's middle stands `apex` above the start.
    const float arc = apex > 0.0f ? 4.0f * (apex - 0.5f * rise) * t * (1.0f - t) : 0.0f;
    object->position.x = m_order.from[0] + (m_order.to[0] - m_order.from[0]) * t;
    object->position.y = m_order.from[1] + rise * t + arc;
    object->position.z = m_order.from[2] + (m_order.to[2] - m_order.from[2]) * t;
    if (m_order.fadeOn != 0) {
        // A zero or negative fade time takes the jump's duration, which also keeps the division
        // below off zero.
        const float fadeTime = m_order.fadeTime > 0.0f ? m_order.fadeTime : kJumpTime;
        const float f = std::clamp((m_time - m_order.fadeDelay) / fadeTime, 0.0f, 1.0f);
        m_alpha = m_startAlpha + (m_order.endAlpha - m_startAlpha) * f;
    }
    if (t >= 1.0f) m_active = 0;
}

}  // namespace vesk
