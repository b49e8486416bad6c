// The message table over the program's resource message queue.
#include "engine/menu/message_table.h"

#include "engine/app/system_config.h"
#include "engine/effect/res_message_queue.h"
#include "engine/foundation/hash.h"

namespace varo {

// Creates, clears and hands out the one queue that GetResMessageQueue returns, keeping no state of
// its own. A nonzero capacity marks the queue as made, so a repeated creation succeeds without
// changing its slot count.
bool CreateMessageTable(uint32_t configuredSlots) {
    // 65537 slots, for example, become 1.
    const uint32_t slots = configuredSlots & 0xFFFFu;
    ResMessageQueue& table = GetResMessageQueue();
    if (slots == 0 || table.GetCapacity() != 0) return true;
    return table.Create(slots, ResMessageQueue::kDefaultArea);
}

bool CreateMessageTableFromConfig() {
    using varo::operator""_h;
    return CreateMessageTable(
        static_cast<uint32_t>(GetSystemConfigValue("RES_MESSAGE_NUM"_h, kMessageTableDefaultSlots)));
}

void ClearMessageTable() {
    GetResMessageQueue().Destroy();
}

ResMessageQueue& GetMessageTable() {
    return GetResMessageQueue();
}

}  // namespace varo
