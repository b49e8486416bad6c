// The queue of popup requests over characters.
#include "game/menu/battle_popups.h"

namespace vesk {

namespace battle_popups_detail {

// Keeps popup requests in one array that fills from index 0: adding appends at count, reading
// takes an index below count, and clearing resets count, so requests leave all together and not
// one by one.
struct PopupQueue {
    BATTLE_POPUP_REQUEST requests[kBattlePopupQueueSize];
    uint32_t count = 0;
};

PopupQueue& Queue() {
    static PopupQueue queue;
    return queue;
}

}  // namespace battle_popups_detail

using battle_popups_detail::Queue;

bool AddBattlePopup(uint32_t kind, uint32_t objectHandle, uint32_t boneHash, float offset) {
    auto& queue = Queue();
    if (queue.count >= kBattlePopupQueueSize) return false;
    queue.requests[queue.count++] = BATTLE_POPUP_REQUEST{kind, objectHandle, boneHash, offset};
    return true;
}

uint32_t GetPendingBattlePopupCount() {
    return Queue().count;
}

// The pointer refers to the queue's own slot, so it is good only until a clear: adds made after
// that overwrite the slots from index 0.
const BATTLE_POPUP_REQUEST* GetPendingBattlePopup(uint32_t index) {
    return index < Queue().count ? &Queue().requests[index] : nullptr;
}

void ClearPendingBattlePopups() {
    Queue().count = 0;
}

}  // namespace vesk
