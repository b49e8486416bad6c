// CSceneEvent: one story event played on top of the field or a battle. The creating state sets
// m_startAllowed and waits for m_loaded, then for the scene to remove itself. States: 1 loading
// (until the start is allowed and the event is no longer preparing), 2 playing (back to 1 with
// the chained mark when the script asks for the next event of a chain), 3 ending (the scene
// removes itself). Main thread only.
#pragma once

#include <cstdint>

#include "game/scene/scene.h"
#include "game/scene/state_machine.h"

namespace vesk {

class CSceneEvent;

class CEventStateMachine final : public IStateMachine<CSceneEvent> {
public:
    State* MakeState(uint8_t number) override;
};

class CSceneEvent final : public CGameScene {
public:
    void OnStart() override;
    void OnEnd() override;
    void UpdatePhase2(float dt) override;

    uint8_t m_loaded = 0;
    uint8_t m_startAllowed = 0;
    uint8_t m_chained = 0;
    CEventStateMachine m_machine;
};

}  // namespace vesk
