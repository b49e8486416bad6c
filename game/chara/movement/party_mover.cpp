// The party mover's order as a jump-to record (see party_mover.h).
#include "game/chara/movement/party_mover.h"

#include "game/world/game_world.h"

namespace vesk {

// Turns a move order into a CharaWalkToDesc and plays it through one CharaWalkTo record that
// Advance steps; the copy of the order stays readable through GetOrder even when the start fails.
void CPartyMover::Start(const MoveOrder& order) {
    m_order = order;
    CharaWalkToDesc desc;
    CharaWalkTo::FillDesc(desc, order.objectHandle, varo::TVector3(order.from[0], order.from[1], order.from[2]),
                          varo::TVector3(order.to[0], order.to[1], order.to[2]), order.jumpHeight, order.startDelay);
    desc.endValue = order.endAlpha;
    desc.endDelay = order.fadeDelay;
    desc.endTime = order.fadeTime;
    desc.hasEnd = order.fadeOn;
    // A refused start resets the record, so nothing of an earlier order goes on playing.
    if (!m_walk.Start(desc)) CharaWalkTo::Reset(m_walk);
}

void CPartyMover::Clear() {
    m_order = MoveOrder{};
    CharaWalkTo::Reset(m_walk);
}

void CPartyMover::Advance(CScnGameWorld& world, float dt) {
    m_walk.Update(&world, dt);
}

}  // namespace vesk
