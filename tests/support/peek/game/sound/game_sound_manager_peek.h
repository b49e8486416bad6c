// Readers of what game/sound/game_sound_manager.h holds, for tests (the program has no use for them).
#pragma once

#include "game/sound/game_sound_manager.h"

namespace vesk {

// Static accessors that take a const manager, so a test can look at its state without changing it.
// References returned here point into the manager: they show later changes and must not outlive
// it, while numbers and flags are copies taken at the call.
struct GameSoundManagerPeek {
    // An index at or past kRecordedPoints reads entry 0, so a loop that runs too far sees the
    // first point again and gets no error.
    static const varo::SOUND_POINT& GetLastPoint(const CGameSoundManager& o, uint32_t i) {
        return o.m_lastPoints[i < CGameSoundManager::kRecordedPoints ? i : 0];
    }
    static const GAME_SOUND_INIT& GetInit(const CGameSoundManager& o) { return o.m_init; }
    static const GAME_SOUND_PLAY& GetLastPlay(const CGameSoundManager& o) { return o.m_lastPlay; }
    static uint32_t GetStopCount(const CGameSoundManager& o) { return o.m_stopCount; }
    static uint32_t GetLastStopped(const CGameSoundManager& o) { return o.m_lastStopped; }
    static uint32_t GetBattleBankId(const CGameSoundManager& o) { return o.m_battleBankId; }
    static uint32_t GetObjectBankId(const CGameSoundManager& o) { return o.m_objectBankId; }
    static bool IsBgmUpdateRequested(const CGameSoundManager& o) { return o.m_refreshPending != 0; }
    static bool IsSlowModeOn(const CGameSoundManager& o) { return o.m_slowMode != 0; }
    static float GetSlowModeVolume(const CGameSoundManager& o) { return o.m_slowModeVolume; }
    static bool IsMapChanging(const CGameSoundManager& o) { return o.m_mapChange != 0; }
    static bool HasBattleMark(const CGameSoundManager& o) { return o.m_battleMark != 0; }
};

}  // namespace vesk
