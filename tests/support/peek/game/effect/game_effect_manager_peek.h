// Readers of what game/effect/game_effect_manager.h holds, for tests (the program has no use for them).
#pragma once

#include "game/effect/game_effect_manager.h"

namespace vesk {

struct EffectManagerPeek {
    static const varo::CLoadEffList& GetLoadList(const CEffectManager& o) { return o.m_loadList; }
    static const CEffectManager::WaitPlayList& GetWaitPlayList(const CEffectManager& o) {
        return o.m_waitPlayList;
    }
    static uint32_t GetMenuPauseMask(const CEffectManager& o) { return o.m_menuPauseMask; }
    static const uint32_t* GetMenuPauseState(const CEffectManager& o) { return o.m_menuPauseState; }
    static bool IsMenuPaused(const CEffectManager& o) { return o.m_menuPaused != 0; }
};

}  // namespace vesk
