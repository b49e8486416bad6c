// CSceneShipSwitching: the party boards the ship or gets off it. The field's ship switching state
// creates it as "CSceneShipSwitching", waits until its phase is 3 and then removes it. The
// direction is decided at the start: on foot the party boards, aboard it disembarks. No state
// machine: phase 1 gives each present member a jump order, phase 2 plays the jumps and scales
// the minimap over one second, phase 3 is the end. Main thread only.
#pragma once

#include <cstdint>

#include "game/chara/movement/party_mover.h"
#include "game/scene/scene.h"

namespace vesk {

enum ShipSwitchPhase : uint8_t {
    kShipSwitchStart = 1,
    kShipSwitchMoving = 2,
    kShipSwitchFinished = 3,
};

class CSceneShipSwitching final : public CGameScene {
public:
    static constexpr uint32_t kMoverCount = 4;
    static constexpr float kSwitchTime = 1.0f;
    static constexpr float kBoardingDelay = 0.2f;  // between two members boarding

    void OnStart() override;
    void UpdatePhase2(float dt) override;

    uint8_t m_phase = kShipSwitchStart;
    uint8_t m_boarding = 0;
    float m_timer = 0.0f;
    CPartyMover m_movers[kMoverCount];
};

}  // namespace vesk
