// The field states that hand the game to a scene over the field and take it back: event (7),
// menu (8), battle (9), army battle (10), ship switching (13), airship flight (14), kingdom
// (15), game over (16) and install (17). Each creates its scene from its Enter (or finds the one
// that runs), waits for it and resumes the field into free movement, or airship flight while
// the party rides the airship. A scene that could not be made leaves an empty reference, which
// reads as a scene that has already gone. Each state's code is in its own field_state_*.cpp.
// Main thread only.
#pragma once

#include <cstdint>

#include "game/scene/event_environment.h"
#include "game/scene/field/field_state_machine.h"
#include "game/scene/field/field_state_move_main.h"
#include "game/scene/game_over_sequence.h"
#include "game/scene/scene.h"

namespace vesk {

// 7: a story event from the field, in the event scene.
class EventState final : public IFieldState {
public:
    void Enter(FieldStateContext& context) override;
    bool Update(FieldStateContext& context) override;
    void Leave(FieldStateContext& context) override;

private:
    void LoadEnvironment(uint32_t eventId);
    void SetUpMusic();
    void SuspendMenus();

    SceneRef m_eventScene;
    EventEnvironment m_env;
    int32_t m_highestEventIndex = 0;
    uint8_t m_step = 0;
    uint8_t m_cameraFollowsPlayer = 0;
    uint8_t m_battleEvent = 0;
    uint8_t m_npcsHidden = 0;
    uint8_t m_enemiesPending = 0;
    uint8_t m_hiddenOnce = 0;
    uint8_t m_partyHanded = 0;  // the event took the field party
};

// 8: a menu scene over the paused field, and an inner menu scene requested from inside it.
class MenuState final : public IFieldState {
public:
    void Enter(FieldStateContext& context) override;
    bool Update(FieldStateContext& context) override;
    void Leave(FieldStateContext& context) override;

private:
    SceneRef m_menuScene;
    SceneRef m_innerScene;
    uint8_t m_areaTestDone = 0;
    uint8_t m_keepAreaTest = 0;
    uint8_t m_loadPending = 0;
};

// 9: the battle scene after the jump to a battle map; its end files the return jump.
class BattleState final : public IFieldState {
public:
    void Enter(FieldStateContext& context) override;
    bool Update(FieldStateContext& context) override;
    void Leave(FieldStateContext& context) override;

private:
    SceneRef m_battleScene;
};

// 10: the army battle scene after the jump to an army battle map.
class ArmyBattleState final : public IFieldState {
public:
    void Enter(FieldStateContext& context) override;
    bool Update(FieldStateContext& context) override;
    void Leave(FieldStateContext& context) override;

private:
    SceneRef m_armyScene;
    uint8_t m_finished = 0;
};

// 13: the ship switching scene while the party boards or leaves the ship.
class ShipSwitchingState final : public IFieldState {
public:
    void Enter(FieldStateContext& context) override;
    bool Update(FieldStateContext& context) override;
    void Leave(FieldStateContext& context) override;

private:
    SceneRef m_shipScene;
};

// 14: free movement while the party flies the airship: the airship scene runs beside the field
// and this state keeps the field's per-frame duties, forwards the airship keys to the scene and
// removes it once it has landed.
class AirShipState final : public IFieldState {
public:
    void Enter(FieldStateContext& context) override;
    bool Update(FieldStateContext& context) override;
    void Leave(FieldStateContext& context) override;

private:
    // What it shares with free movement (the heads-up flags carry its fade-in time).
    uint8_t m_setupDone = 0;
    FREE_MOVE_HUD_FLAGS m_hud;
    uint8_t m_hasLastPosition = 0;
    float m_lastPosition[3] = {};
    SceneRef m_airshipScene;
    uint8_t m_hudReady = 0;
    uint8_t m_startTriggerSent = 0;
    uint8_t m_versionTriggerPending = 0;

public:
    friend struct AirShipStatePeek;  // read accessors only tests use
};

// 15: the kingdom scene while the field waits.
class KingdomState final : public IFieldState {
public:
    void Enter(FieldStateContext& context) override;
    bool Update(FieldStateContext& context) override;
    void Leave(FieldStateContext& context) override;

private:
    SceneRef m_kingdomScene;
};

// 16: a lost game: the game-over sequence over the field.
class GameOverState final : public IFieldState {
public:
    void Enter(FieldStateContext& context) override;
    bool Update(FieldStateContext& context) override;
    void Leave(FieldStateContext&) override {}

    const GameOverSequence& GetSequence() const { return m_sequence; }

private:
    GameOverSequence m_sequence;
};

// 17: the game held while data still installs: "install_menu" lets the player wait and go on,
// or return to the title.
class InstallState final : public IFieldState {
public:
    void Enter(FieldStateContext& context) override;
    bool Update(FieldStateContext& context) override;
    void Leave(FieldStateContext& context) override;

private:
    uint8_t m_choice = 0;  // 1 the title, 2 go on
    uint8_t m_phase = 1;  // 1 opening, 0 asking, 2 fading, 3 done
};

}  // namespace vesk
