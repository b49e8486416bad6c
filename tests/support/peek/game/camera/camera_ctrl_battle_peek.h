// Readers of what game/camera/camera_ctrl_battle.h holds, for tests (the program has no use for them).
#pragma once

#include "game/camera/camera_ctrl_battle.h"

namespace vesk {

struct CameraCtrlBattlePeek {
    static float GetMaxLength(const CCameraCtrlBattle& o) { return o.m_fMaxLength; }
    static float GetRefOffsetY(const CCameraCtrlBattle& o) { return o.m_fRefOffsetY; }
    static float GetRefPointRate(const CCameraCtrlBattle& o) { return o.m_fRefPointRate; }
    static float GetRefPointMaxLength(const CCameraCtrlBattle& o) { return o.m_fRefPointMaxLength; }
    static float GetInterpRateOverride(const CCameraCtrlBattle& o) { return o.m_interpOverride; }
    // The word of the battle's camera event this camera runs under (0: none); the victory's start
    // zeroes it together with the battle manager's camera event.
    static uint32_t GetEventWord(const CCameraCtrlBattle& o) { return o.m_eventWord; }
    static const varo::TVector3& GetCharaPos(const CCameraCtrlBattle& o) { return o.m_vCharaPos; }
    static const CAMERA_CYLINDER& GetMerged(const CCameraCtrlBattle& o) { return o.m_merged; }
    static float GetMinLength(const CCameraCtrlBattle& o) { return o.m_fMinLength; }
    static bool IsResetPending(const CCameraCtrlBattle& o) { return o.m_bIsReset; }
    static bool IsPlaceAtOnce(const CCameraCtrlBattle& o) { return o.m_placeAtOnce; }
};

}  // namespace vesk
