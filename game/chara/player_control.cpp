// The player control record (see player_control.h).
#include "game/chara/player_control.h"

#include "game/chara/chara_act_param.h"
#include "game/field/field_party.h"
#include "game/field/map_object.h"

namespace vesk {

namespace {
PlayerControl g_playerControl;
}  // namespace

PlayerControl& GetPlayerControl() {
    return g_playerControl;
}

// Clears justLocked even when locking, so that mark is left set only by a toggle that locks.
void LockPlayerControl(bool lock) {
    g_playerControl.lock = lock ? 1 : 0;
    g_playerControl.justLocked = 0;
}

void TogglePlayerControlLock() {
    g_playerControl.lock = g_playerControl.lock != 0 ? 0 : 1;
    // Copies the new lock state: 1 after a toggle that locked, 0 after one that unlocked.
    g_playerControl.justLocked = g_playerControl.lock;
}

void SetPlayerInputControl(varo::CInputCtrl* control) {
    g_playerControl.input = control;
}

void SetLeaderLookAt(CScnGameWorld& world, const varo::TVector3& point, float weight) {
    // Without a controlled member the leader's part is skipped, but the request is still recorded
    // below.
    if (MapObject* leader = FindControlledMember(world)) {
        leader->drive.lookAtMode = kCharaLookAtPoint;
        leader->drive.lookAtPoint = point;
        // The leader's action parameters look while there is a weight to look with.
        if (CCharaActParam* param = FindMapObjectActParam(*leader))
            WriteCharaLookAt(*param, weight > 0.0f ? kCharaLookAtPoint : kCharaLookAtNone, 0, 0, point);
    }
    // The record takes point and weight as given, and lookAtSet becomes 1 even for a weight of 0.
    g_playerControl.lookAt = point;
    g_playerControl.lookAtWeight = weight;
    g_playerControl.lookAtSet = 1;
}

}  // namespace vesk
