// The game-over sequence the field's game-over state and the battle's game-over state both run:
// the heads-up suspended after a wait, the music stopped and "bg2008" played, the picture
// captured behind a blur and darkened, the game-over menu's caption opened over it, and the
// player's choice ("GameOverExecuteType" in the property values) carried out: 0 retry from the
// continue snapshot (the title when there is none), 1 the title, 2 a save load (the kept slot,
// else the autosave); a failed load is told and ends at the title. An unknown choice counts as
// the title, so the sequence never waits for a load that was not started. It never ends by
// itself: every choice replaces the scenes. Main thread only.
#pragma once

#include <cstdint>

#include "game/scene/scene.h"

namespace vesk {

enum GameOverChoice : int32_t {
    kGameOverNoChoice = -1,
    kGameOverRetry = 0,
    kGameOverTitle = 1,
    kGameOverLoad = 2,
};

class GameOverSequence {
public:
    // The stale choice removed, the game-over request running, the player locked and the
    // game-over menu scene created.
    void Enter();
    void Update(float dt);

    uint8_t GetStep() const { return m_step; }
    const SceneRef& GetMenuScene() const { return m_menuScene; }

private:
    SceneRef m_menuScene;
    uint8_t m_step = 0;
    int32_t m_choice = kGameOverNoChoice;
    float m_elapsed = 0.0f;
    float m_waitTime = 0.0f;
    friend struct GameOverSequencePeek;  // read accessors only tests use
};

// The eight start parameters of the game-over menu scene.
void MakeGameOverMenuParams(SceneParam (&params)[kSceneParamCount]);
// The field behind the game-over menu: "SceneRpg" hidden and its root object inactive, its
// effects (tag 1) stopped (their objects' enabled flag cleared), the funya objects and battle
// command objects hidden, the effect lock set.
void HideFieldForGameOver();

}  // namespace vesk
