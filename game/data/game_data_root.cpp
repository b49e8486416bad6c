// The global root reference.
#include "game/data/game_data_root.h"

namespace vesk {
namespace {
GameDataRoot* g_pGameDataRoot = nullptr;
}  // namespace

GameDataRoot* GetGameDataRoot() {
    return g_pGameDataRoot;
}

GameDataRoot* SetGameDataRoot(GameDataRoot* root) {
    GameDataRoot* previous = g_pGameDataRoot;
    g_pGameDataRoot = root;
    return previous;
}

}  // namespace vesk
