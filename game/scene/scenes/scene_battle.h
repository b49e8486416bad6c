// CSceneBattle: one action battle on a battle map. The field's battle state creates it as
// "SceneBattle" after the map jump and waits until it has removed itself. Its machine has eight
// states: 1 Init (the encounter placed and the camera intro), 2 Main (the running battle), 3 Menu
// and 4 Event (a menu or an event scene over the battle), 5 EndEvent (the victory), 6 EscapeEvent
// (the escape), 7 End (the closing fade; the scene removes itself) and 8 GameOver (the choice
// replaces the scenes). The scene owns the resources of "GameDataBattle" while it runs. The
// states' code: scene_battle_init.cpp (1), scene_battle.cpp (the scene, 2 to 4),
// scene_battle_end.cpp (5 to 7), scene_battle_game_over.cpp (8). Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "game/scene/event_environment.h"
#include "game/scene/game_over_sequence.h"
#include "game/scene/scene.h"
#include "game/scene/state_machine.h"

namespace vesk {

class CSceneBattle;
class CScnGameWorld;

enum BattleSceneState : uint8_t {
    kBattleInit = 1,
    kBattleMain = 2,
    kBattleMenu = 3,
    kBattleEvent = 4,
    kBattleEndEvent = 5,
    kBattleEscapeEvent = 6,
    kBattleEnd = 7,
    kBattleGameOver = 8,
};

// How a battle ended.
enum BattleResult : uint8_t {
    kBattleNotEnded = 0,
    kBattleWon = 1,
    kBattleDefeated = 2,
    kBattleEscaped = 3,
};

class CBtlStateMachine final : public IStateMachine<CSceneBattle> {
public:
    State* MakeState(uint8_t number) override;
};

class CSceneBattle final : public CGameScene {
public:
    void OnStart() override;
    void OnEnd() override;
    bool IsReady() override;
    void UpdatePhase2(float dt) override;

    CBtlStateMachine m_machine;
    uint8_t m_result = kBattleNotEnded;
    uint8_t m_resultSecond = 0;
    uint8_t m_itemMenuLocked = 0;  // the common limit "battle_item_menu" forbids menus
    uint8_t m_mainStarted = 0;  // the main state's once-per-battle start has run
};

namespace battlescene {
using Context = StateStepContext<CSceneBattle>;
using State = ISceneState<CSceneBattle>;

class InitState final : public State {
public:
    void Enter(Context& c) override;
    bool Update(Context& c) override;
    // The enemy panels learn that the battle's opening runs (a boss battle's show nothing).
    void Leave(Context&) override;

private:
    bool UpdateCamera(Context& c);
    // The field party in the encounter's formation around the battle's centre.
    void PlaceParty(CScnGameWorld& world, uint32_t encounter, float w);

    uint8_t m_step = 0;
    uint8_t m_cameraStep = 0;  // 255: done
    float m_timer = 0.0f;
    varo::TVector3 m_battleCentre;
    varo::TVector3 m_playerStart;
    varo::TVector3 m_facing;
    float m_facingW = 0.0f;
    float m_battleYaw = 0.0f;
    float m_savedCameraDistance = 0.0f;
    float m_savedCameraPitch = 0.0f;
};

class MainState final : public State {
public:
    void Enter(Context& c) override;
    bool Update(Context& c) override;
    void Leave(Context& c) override;
};

class MenuState final : public State {
public:
    void Enter(Context& c) override;
    bool Update(Context& c) override;
    void Leave(Context& c) override;

private:
    SceneRef m_menuScene;
};

class EventState final : public State {
public:
    void Enter(Context& c) override;
    bool Update(Context& c) override;
    void Leave(Context& c) override;

private:
    SceneRef m_eventScene;
    uint8_t m_step = 0;
    EventEnvironment m_env;
};

class EndEventState final : public State {
public:
    void Enter(Context& c) override;
    bool Update(Context& c) override;
    void Leave(Context& c) override;

private:
    void StartVictory(Context& c);
    void GrantSpecialReward();

    float m_timer = 0.0f;
    uint8_t m_step = 0;
};

class EscapeEventState final : public State {
public:
    void Enter(Context& c) override;
    bool Update(Context& c) override;
    void Leave(Context& c) override;

private:
    float m_timer = 0.0f;
    uint8_t m_cameraStep = 0;
    float m_runTime = 0.0f;
    float m_totalTime = 0.0f;
    uint8_t m_captionShown = 0;
    uint8_t m_statusCleared = 0;
};

class EndState final : public State {
public:
    void Enter(Context& c) override;
    bool Update(Context& c) override;
    void Leave(Context&) override {}

private:
    uint8_t m_removed = 0;
};

class GameOverState final : public State {
public:
    void Enter(Context& c) override;
    bool Update(Context& c) override;
    void Leave(Context&) override {}

    const GameOverSequence& GetSequence() const { return m_sequence; }

private:
    GameOverSequence m_sequence;
};

// The battle's centre from the encounter point's translation (null or the zero vector: a random
// direction of 32 from `random`, 0..31), pushed out to `distance` when closer; the yaw w of the
// centre's direction is returned in `yaw`.
varo::TVector3 ChooseBattleCentre(const varo::TVector3* point, float distance, uint32_t random, float& yaw);
// The translation of the encounter point: the node `pointName` (the map jump's entry point) of
// the world's active map object, read through the matrix cache. False without the map object,
// the cache or a point name, and when the cache does not know the map object.
bool FindEncounterPoint(const CScnGameWorld& world, uint32_t pointName, varo::TVector3& out);
// The members the formation is chosen for: the party order's present, enabled members that are
// not guests of kind 2 or 3.
uint8_t CountFormationMembers();
// The four "PartyLayout" ids of the encounter's formation row for `members` members (the
// encounter's party placement, else the default placement; without such a row the default
// placement's row of 3). False, all ids 0, without a row.
bool ChooseFormationRow(uint32_t encounter, uint8_t members, uint32_t (&layouts)[4]);

}  // namespace battlescene

}  // namespace vesk
