// The player control record (see player_control.h).
#include "game/chara/player_control.h"

namespace vesk {

namespace {
PlayerControl g_playerControl;
}  // namespace

PlayerControl& GetPlayerControl() {
    return g_playerControl;
}

void LockPlayerControl(bool lock) {
    g_playerControl.lock = lock ? 1 : 0;
    g_playerControl.justLocked = 0;
}

void TogglePlayerControlLock() {
    g_playerControl.lock = g_playerControl.lock != 0 ? 0 : 1;
    g_playerControl.justLocked = g_playerControl.lock;
}

}  // namespace vesk
