// The play data's notices to the field world (see play_notices.h).
#include "game/save/play_notices.h"

#include "game/system/seam.h"

namespace vesk {

// Forwards play-data notices through the seam, fetching its pointer anew on each call and testing
// it for null, so nothing here caches it.
const IPlayNotices* GetPlayNotices() {
    return Seam<IPlayNotices>::Get();
}

uint32_t PushPlayInfoMessage(uint32_t kind, uint32_t arg0, uint32_t arg1) {
    const IPlayNotices* notices = GetPlayNotices();
    // A 0 can mean either no installed answer or a refused message; callers cannot tell which.
    return notices != nullptr ? notices->PushInfoMessage(kind, arg0, arg1) : 0;
}

void QueuePlayTrigger(uint8_t kind, uint32_t id, uint32_t argument) {
    if (const IPlayNotices* notices = GetPlayNotices()) notices->QueueTriggerCommand(kind, id, argument);
}

void MarkPlayQuestListChanged() {
    if (const IPlayNotices* notices = GetPlayNotices()) notices->MarkQuestListChanged();
}

}  // namespace vesk
