// CSceneMenu: one full menu screen over a paused field, battle or kingdom screen. Its creators
// pass the menu's id and options as seven start parameters (each taken only when its type is 2):
// 0 menu id, 1 first screen, 2 backdrop (1: the 3D menu backdrop with the menu camera), 3 wait
// layer, 4 HUD mode, 5 back action, 6 flags. States: 1 set-up and creation (or cancellation),
// 2 running until the player closes the menu, 3 a tutorial over the menu, 4 restore and remove
// itself. While it runs the heads-up menus are treated as its HUD mode asks, and the global light
// data it found is put back when it ends. A wait layer must be up before the menu counts as open
// and its closing closes the scene; the back action works as "CMD_BACK" on the first screen.
// What the backdrop changed is restored once, by whichever comes first: the main menu's own
// closing step or the end. Main thread only.
#pragma once

#include <cstdint>

#include "engine/light/light_data.h"
#include "game/scene/scene.h"
#include "game/scene/state_machine.h"

namespace vesk {

class CSceneMenu;

class CMenuStateMachine final : public IStateMachine<CSceneMenu> {
public:
    State* MakeState(uint8_t number) override;
};

class CSceneMenu final : public CGameScene {
public:
    void OnStart() override;
    void OnEnd() override;
    void UpdatePhase2(float dt) override;
    // Undoes the backdrop (once) and whatever the menu changed.
    void RestoreAfterMenu();
    // The seven parameters into the members.
    void ReadParams();

    CMenuStateMachine m_machine;
    int32_t m_hudMode = 1;
    uint32_t m_menuId = 0;
    uint32_t m_screenId = 0;
    uint32_t m_waitLayer = 0;
    uint32_t m_backAction = 0;
    uint32_t m_flags = 0;
    uint8_t m_backdrop = 0;
    uint8_t m_done = 0;
    uint8_t m_fieldMarkSet = 0;
    uint8_t m_restoreNeeded = 0;
    // Set while this scene holds the field paused (a menu inside another finds it paused already
    // and leaves the resume to the outer one).
    uint8_t m_fieldPaused = 0;
    uint8_t m_refreshMap = 0;
    uint8_t m_restored = 0;
    uint8_t m_noFadeIn = 0;
    // The global light data as the scene found it, put back when the menu closes; and the
    // world's current area light with its fade progress, put back while the slot still holds
    // that light (so a fade the menu interrupted goes on from where it was).
    varo::CLightData m_light;
    uint8_t m_lightSaved = 0;
    int16_t m_savedLightSlot = -1;
    uint32_t m_savedLightId = 0;
    float m_savedLightValues[2] = {};
};

}  // namespace vesk
