// The free-run message queue. The lowest free index is always the lowest free record: 0 while
// records lie free before the first used one, else the record right after the first used record
// whose run is not empty. So a post at n > 0 always extends a used record n - 1 into its run.
#include "game/field/behavior/behavior_messages.h"

#include "engine/foundation/memory/allocator.h"

namespace vesk {

bool CBehaviorMessageQueue::Create(uint8_t areaId, uint32_t capacity) {
    Release();
    if (capacity == 0) return false;
    void* block = varo::AllocateZeroedFromAllocator(uint64_t{capacity} * sizeof(BEHAVIOR_MESSAGE), areaId, {16});
    if (block == nullptr) return false;
    m_records = static_cast<BEHAVIOR_MESSAGE*>(block);
    m_capacity = capacity;
    m_areaId = areaId;
    Reset();
    return true;
}

void CBehaviorMessageQueue::Release() {
    if (m_records != nullptr) varo::FreeToAllocator(m_records, m_areaId);
    m_records = nullptr;
    m_capacity = 0;
    m_lowestFree = 0;
    m_firstUsed = 0;
}

void CBehaviorMessageQueue::Reset() {
    m_lowestFree = 0;
    m_firstUsed = m_capacity;
    for (uint32_t i = 0; i < m_capacity; ++i) m_records[i].id = 0;
}

uint32_t CBehaviorMessageQueue::ScanLowestFree() const {
    if (m_firstUsed > 0) return 0;
    uint32_t i = m_firstUsed;
    while (i < m_capacity) {
        const uint32_t run = m_records[i].freeRun;
        if (run != 0) return i + 1;
        ++i;
    }
    return m_capacity;
}

BEHAVIOR_MESSAGE* CBehaviorMessageQueue::Post(uint32_t id) {
    if (m_records == nullptr || id == 0) return nullptr;
    const uint32_t n = m_lowestFree;
    if (n >= m_capacity) return nullptr;
    BEHAVIOR_MESSAGE& record = m_records[n];
    if (n < m_firstUsed) {
        // Only n == 0 lies before the first used record (n is the lowest free one).
        record.freeRun = m_firstUsed - n - 1;
        m_firstUsed = n;
    } else {
        BEHAVIOR_MESSAGE& previous = m_records[n - 1];
        record.freeRun = previous.freeRun - 1;
        previous.freeRun = 0;
    }
    record.id = id;
    record.target = 0;
    record.sender = 0;
    record.payload[0] = record.payload[1] = 0;
    record.timeToLive = 0;
    m_lowestFree = ScanLowestFree();
    return &record;
}

void CBehaviorMessageQueue::FreeAt(uint32_t i, uint32_t previous) {
    BEHAVIOR_MESSAGE& record = m_records[i];
    if (previous == kNone) {
        m_firstUsed = i + record.freeRun + 1;
        if (m_firstUsed > m_capacity) m_firstUsed = m_capacity;
    } else {
        m_records[previous].freeRun += record.freeRun + 1;
    }
    if (i < m_lowestFree) m_lowestFree = i;
    record.id = 0;
}

void CBehaviorMessageQueue::Age() {
    Walk([](BEHAVIOR_MESSAGE& record) {
        if (record.timeToLive > 0) {
            --record.timeToLive;
            return false;
        }
        return true;
    });
}

}  // namespace vesk
