// CSceneKingdom: kingdom mode over the field. The field's kingdom state creates it as
// "SceneKingdom" and waits until it has removed itself. States: 1 Init (the kingdom screen
// "kingdom_menu" made and waited for; trigger 140), 2 Main (the kingdom's clock and menus; an
// event request or the closed screen ends it), 3 End (the player, the NPC layout and the chase
// camera restored; trigger 141; the scene removes itself), 4 Tutorial (a menu requested from the
// kingdom screen runs in its own menu scene). Main thread only.
#pragma once

#include <cstdint>

#include "game/scene/scene.h"
#include "game/scene/state_machine.h"

namespace vesk {

class CSceneKingdom;

class CKingdomStateMachine final : public IStateMachine<CSceneKingdom> {
public:
    State* MakeState(uint8_t number) override;
};

enum KingdomSceneState : uint8_t {
    kKingdomInit = 1,
    kKingdomMain = 2,
    kKingdomEnd = 3,
    kKingdomTutorial = 4,
};

class CSceneKingdom final : public CGameScene {
public:
    void OnStart() override;
    void UpdatePhase2(float dt) override;

    uint32_t m_menuId = 0;  // "kingdom_menu"
    uint32_t m_textLayerId = 0;  // "kingdom_menu_text": its opening marks the screen as up
    uint8_t m_relayoutNpcs = 0;
    uint8_t m_relayoutSecond = 0;
    uint8_t m_endStep = 0;
    CKingdomStateMachine m_machine;
};

}  // namespace vesk
