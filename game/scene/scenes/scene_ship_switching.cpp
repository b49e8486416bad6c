// The ship switching scene (see scene_ship_switching.h).
#include "game/scene/scenes/scene_ship_switching.h"

#include <algorithm>

#include "game/chara/movement/chara_walk_to.h"
#include "game/chara/movement/move_points.h"
#include "game/data/game_system_global_param.h"
#include "game/field/ship_boarding.h"
#include "game/menu/hud/field_menus.h"
#include "game/scene/scene_manager.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"

namespace vesk {

namespace {

void CopyPoint(float (&out)[3], const float (&in)[3]) {
    for (int i = 0; i < 3; ++i) out[i] = in[i];
}
}  // namespace

// The direction is fixed here, once, because the first update passes it to SetShipRiding, which
// sets the state it was read from. A party on foot (shipRiding 0) gets m_boarding 1. Without a
// world only the phase is set.
void CSceneShipSwitching::OnStart() {
    m_phase = kShipSwitchStart;
    if (const CScnGameWorld* world = GetScnGameWorld()) {
        m_timer = 0.0f;
        m_boarding = world->GetSceneState().shipRiding == 0 ? 1 : 0;
    }
}

void CSceneShipSwitching::UpdatePhase2(float dt) {
    CScnGameWorld* world = GetScnGameWorld();
    // The jumps are the move-point list's to fly: nothing runs without it.
    if (world == nullptr || GetMovePointList() == nullptr) return;
    m_timer += dt;
    const WORLD_SCENE_STATE& bytes = world->GetSceneState();
    if (m_phase == kShipSwitchStart) {
        TraceSceneState("CSceneShipSwitching", m_phase);
        SetShipRiding(*world, m_boarding != 0);
        m_timer = 0.0f;
        const uint32_t controlled = GetControlledPartySlot(*world);
        // One index serves as party slot and as mover number. A slot with no map object is passed
        // over, so its mover gets no order.
        for (uint32_t i = 0; i < kMoverCount; ++i) {
            const uint32_t handle = world->GetPartyHandle(i);
            const MapObject* object = world->GetMapObjects().FindMapObjectByHandle(handle);
            if (object == nullptr) continue;
            MoveOrder order;
            order.objectHandle = handle;
            order.jumpHeight = 1.0f;
            order.fadeOn = 1;
            if (m_boarding != 0) {
                order.from[0] = object->position.x;
                order.from[1] = object->position.y;
                order.from[2] = object->position.z;
                CopyPoint(order.to, bytes.shipDeckPoint);
                order.endAlpha = 0.0f;
                // Members leave one after another and fade on the same schedule: slots 0 to 3
                // start after 0, 0.2, 0.4 and 0.6 seconds.
                order.startDelay = order.fadeDelay = static_cast<float>(i) * kBoardingDelay;
            } else {
                CopyPoint(order.from, bytes.shipDeckPoint);
                CopyPoint(order.to, bytes.disembarkPoint);
                // The controlled member lands on the disembark point itself. The others are given
                // places around it, and one for whom no place is found keeps that point as its
                // target.
                if (i != controlled) {
                    const varo::TVector3 origin(bytes.disembarkPoint[0], bytes.disembarkPoint[1], bytes.disembarkPoint[2]);
                    varo::TVector3 place = origin;
                    if (PlacePartyMember(*world, place, origin, bytes.disembarkYaw, i, kPartyMemberSpacing)) {
                        order.to[0] = place.x;
                        order.to[1] = place.y;
                        order.to[2] = place.z;
                    }
                }
                order.endAlpha = 1.0f;
            }
            m_movers[i].Start(order);
        }
        m_phase = kShipSwitchMoving;
        return;
    }
    if (m_phase != kShipSwitchMoving) return;
    float f = std::min(m_timer, kSwitchTime);
    // Boarding runs f from 0 to 1, leaving the ship from 1 to 0. With a ship scale of 2, after
    // 0.25 seconds boarding shows 2 * 0.25 + 0.75 = 1.25, disembarking 1.75.
    if (m_boarding == 0) f = 1.0f - f;
    SetFieldMinimapScale(GetGameSystemGlobalParam().shipMiniMapScale * f + (1.0f - f));
    bool idle = true;
    for (CPartyMover& mover : m_movers) {
        // Advance stands outside the idle test, so a busy mover does not keep the later ones from
        // moving.
        mover.Advance(*world, dt);
        idle = idle && mover.IsIdle();
    }
    // The second alone is not enough: the last boarder starts at 0.6 and may still be in the air.
    if (m_timer < kSwitchTime || !idle) return;
    for (CPartyMover& mover : m_movers) mover.Clear();
    // The jumps let the members pass through walls; their controllers get the plain filter back.
    for (uint32_t i = 0; i < kMoverCount; ++i) {
        if (MapObject* object = world->GetMapObjects().FindMapObjectByHandle(world->GetPartyHandle(i))) {
            ApplyCharaWallSkipFilter(*object, false);
        }
    }
    // This comes before phase 3, since the field's state removes the scene once it sees that
    // phase.
    FinishShipSwitch(*world, m_boarding != 0);
    m_phase = kShipSwitchFinished;
    TraceSceneState("CSceneShipSwitching", m_phase);
}

}  // namespace vesk
