// The battle scene's game over (8): the game-over sequence over the lost battle. It is entered
// when the game-over request is filed while the battle runs and never names a successor: every
// choice replaces the scenes. See scene_battle.h and game_over_sequence.h.
#include "game/scene/scenes/scene_battle.h"
#include "game/scene/scene_manager.h"
#include "game/system/run_trace.h"

namespace vesk {
namespace battlescene {

void GameOverState::Enter(Context&) {
    TraceSceneState("SceneBattle", kBattleGameOver);
    TraceRoad("battle ends lost");
    m_sequence.Enter();
}

bool GameOverState::Update(Context& c) {
    m_sequence.Update(c.deltaTime);
    return false;
}

}  // namespace battlescene
}  // namespace vesk
