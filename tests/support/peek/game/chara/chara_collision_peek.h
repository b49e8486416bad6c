// Readers of what game/chara/chara_collision.h holds, for tests (the program has no use for them).
#pragma once

#include "game/chara/chara_collision.h"

namespace vesk {

struct CharaCollisionPeek {
    static float GetGravityScale(const CCharaCollision& o) { return o.m_gravityScale; }
    // A warp to a position asked for and not yet carried out, and where to.
    static bool IsWarpRequested(const CCharaCollision& o) { return o.m_warpRequest != 0; }
    static const varo::TVector3& GetWarpPosition(const CCharaCollision& o) { return o.m_warpPosition; }
    static bool IsWarpKeepingState(const CCharaCollision& o) { return o.m_warpKeepState != 0; }
    static uint32_t GetSurfaceValue(const CCharaCollision& o) { return o.m_surfaceValue; }
    static uint8_t GetKindByte(const CCharaCollision& o) { return o.m_kindByte; }
    static uint8_t GetAreaByte(const CCharaCollision& o) { return o.m_areaByte; }
    // A body in the air with gravity's speed built up, as the controller's move leaves it.
    static void SetAirborne(CCharaCollision& o, float fallSpeed) {
        o.m_charaColState = kCharaColStateAirborne;
        o.m_fallSpeed = fallSpeed;
    }
    static float GetProbeExtraLength(const CCharaCollision& o) { return o.m_probeExtraLength; }
    static float GetGroundNormalMin(const CCharaCollision& o) { return o.m_groundNormalMin; }
    static bool IsGravityEnabled(const CCharaCollision& o) { return o.m_gravityEnabled != 0; }
    static float GetLiftTarget(const CCharaCollision& o) { return o.m_liftTarget; }
    static float GetLiftFrames(const CCharaCollision& o) { return o.m_liftFrames; }
    static float GetSlideSurfaceTime(const CCharaCollision& o) { return o.m_slideSurfaceTime; }
    static const CCharaColHitReport& GetHitReport(const CCharaCollision& o) { return o.m_hitReport; }
    static const CharaPlatformTracker& GetPlatformTracker(const CCharaCollision& o) { return o.m_platform; }
};

}  // namespace vesk
