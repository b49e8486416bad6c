// Popups the battle heads-up shows over characters: a kind at a character's bone with an offset
// (kinds 6, 8 and 9 are the marks of guided NPCs). Requests wait in a fixed queue of 32 until the
// heads-up takes them; a full queue drops the request. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

struct BATTLE_POPUP_REQUEST {
    uint32_t kind = 0;
    uint32_t objectHandle = 0;  // the field character
    uint32_t boneHash = 0;
    float offset = 0.0f;
};

inline constexpr uint32_t kBattlePopupQueueSize = 32;

// False when the queue is full.
bool AddBattlePopup(uint32_t kind, uint32_t objectHandle, uint32_t boneHash, float offset);
uint32_t GetPendingBattlePopupCount();
// The pending request at `index` (oldest first), or null.
const BATTLE_POPUP_REQUEST* GetPendingBattlePopup(uint32_t index);
void ClearPendingBattlePopups();

}  // namespace vesk
