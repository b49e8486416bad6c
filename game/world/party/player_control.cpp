// The run's one player control record and its lock and input, and the attack table every
// character starts with (see player_control.h). The control's steps are the field's.
#include "game/world/party/player_control.h"

#include "engine/foundation/hash.h"
#include "engine/input/input_ctrl.h"

namespace vesk {

using varo::operator""_h;

namespace {
// Holds the run's single player control record in file-local storage, which code elsewhere reaches
// through GetPlayerControl. The lock functions write the lock and just-locked bytes as a pair.
// Breaking the lock depends on the input pointer stored by SetPlayerInputControl, so that pointer
// has to be handed over first and still be alive when it is polled.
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
    // Copies the new lock value: from 0 both bytes become 1, and the next toggle makes both 0.
    g_playerControl.justLocked = g_playerControl.lock;
}

bool ReleaseBrokenPlayerLock() {
    // A null input control counts as no movement, so the lock then stays on.
    if (g_playerControl.lock == 0 || !IsMovementInput(g_playerControl.input)) return false;
    g_playerControl.lock = 0;
    g_playerControl.justLocked = 0;
    return true;
}

bool IsMovementInput(const varo::CInputCtrl* control) {
    if (control == nullptr) return false;
    static constexpr uint32_t kMoves[] = {"CMD_MOVE_X"_h,    "CMD_MOVE_Y"_h,    "CMD_MOVE_FRONT"_h,
                                          "CMD_MOVE_BACK"_h, "CMD_MOVE_LEFT"_h, "CMD_MOVE_RIGHT"_h};
    for (uint32_t move : kMoves) {
        if (control->IsActionOn(move)) return true;
    }
    return false;
}

void SetPlayerInputControl(varo::CInputCtrl* control) {
    g_playerControl.input = control;
}

PlayerAttackTable GetDefaultPlayerAttackTable() {
    PlayerAttackTable table;
    table.attack = "normal_attack"_h;
    table.hard = "hard_attack"_h;
    table.ranged = "sub_attack"_h;
    table.turnAway = "turn_attack"_h;
    return table;
}

}  // namespace vesk
