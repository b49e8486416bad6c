// Readers of what game/camera/camera_ctrl_chase.h holds, for tests (the program has no use for them).
#pragma once

#include "game/camera/camera_ctrl_chase.h"

namespace vesk {

// Hands tests the chase camera's follow state, flags and battle reference point straight from a
// const camera, with no update or calculation on the way.
struct CameraCtrlChasePeek {
    static float GetFollowedYaw(const CCameraCtrlChase& o) { return o.m_followedYaw; }
    // A reference into the camera, not a snapshot: copy the vector before an update to compare old
    // with new, and don't keep it past the camera's life.
    static const varo::TVector3& GetChaseRef(const CCameraCtrlChase& o) { return o.m_chaseRef; }
    static float GetInterpRateBase(const CCameraCtrlChase& o) { return o.m_fInterpRateBase; }
    static bool IsHolding(const CCameraCtrlChase& o) { return o.m_holding; }
    static bool GetLockMove(const CCameraCtrlChase& o) { return o.m_bLockMove; }
    static bool IsAirshipMarked(const CCameraCtrlChase& o) { return o.m_airshipMark; }
    static bool IsResyncPending(const CCameraCtrlChase& o) { return o.m_resyncPending; }
    static uint32_t GetChaseFlags(const CCameraCtrlChase& o) { return o.m_chaseFlags; }
    static bool HasBattleRefTarget(const CCameraCtrlChase& o) { return o.m_battleRefTargetSet; }
    // Doesn't consult m_battleRefTargetSet, so pair it with HasBattleRefTarget to know whether a
    // target is set.
    static const varo::TVector3& GetBattleRefTarget(const CCameraCtrlChase& o) { return o.m_battleRefTarget; }
};

}  // namespace vesk
