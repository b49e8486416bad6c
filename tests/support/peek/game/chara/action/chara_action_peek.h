// Readers of what game/chara/action/chara_action.h holds, for tests (the program has no use for them).
#pragma once

#include "game/chara/action/chara_action.h"

namespace vesk {

struct CharaActionPeek {
    static CActCfg* GetActCfg(const CCharaAction& o) { return o.m_pActCfg; }
    static uint32_t GetHitReactionCount(const CCharaAction& o) { return o.m_hitReactionCount; }
    static float GetLean(const CCharaAction& o) { return o.m_lean; }
    static const CCharaAction::KnockBack& GetKnockBack(const CCharaAction& o) { return o.m_knockBack; }
    static float GetTurnGoal(const CCharaAction& o) { return o.m_turnGoal; }
    // The directions the controller asked for, sampled each frame the action moves.
    static const DirectionSamples& GetDirectionSamples(const CCharaAction& o) { return o.m_directionSamples; }
    // ---- state ----
    static const ActionPart& GetRequestPart(const CCharaAction& o) { return o.m_request; }
    static const ActionPart& GetPreviousPart(const CCharaAction& o) { return o.m_previous; }
    static uint32_t GetSecondMotionHandle(const CCharaAction& o) { return o.m_secondMotion; }
    static bool IsMotionStarted(const CCharaAction& o) { return o.m_motionStarted != 0; }
    // The battle command weapons: the party weapon objects a command's motions play on (engine
    // search handles, 0 none), the weapon kind the last command took up, whether a command drew
    // the weapon and how many commands in a row have since, and whether the weapon plays its bow
    // draw motions.
    static uint8_t GetBattleWeaponKind(const CCharaAction& o) { return o.m_battleWeaponKind; }
    static uint8_t GetCommandValueByte(const CCharaAction& o) { return o.m_cmdValueByte; }
    static bool IsWeaponDrawn(const CCharaAction& o) { return o.m_weaponDrawn != 0; }
    static bool AreBowMotionsOn(const CCharaAction& o) { return o.m_bowMotions != 0; }
    static bool IsMotionsDetected(const CCharaAction& o) { return o.m_motionsDetected != 0; }
};

}  // namespace vesk
