// One message queue of the behaviour world: a fixed array of records kept with free runs. A
// used record stores how many free records follow it, the queue keeps its first used index (the
// capacity when empty) and its lowest free index; a walk jumps from each used record over its
// run, so it visits used records only. Main thread only.
#pragma once

#include <cstdint>

#include "game/world/behavior_types.h"

namespace vesk {

class CBehaviorMessageQueue {
public:
    // A zeroed array of `capacity` records from the area; false when it cannot be had.
    bool Create(uint8_t areaId, uint32_t capacity);
    void Release();
    // Empty again; old records are not wiped.
    void Reset();

    // The record at the lowest free index with its id set, or null when the queue is full. The
    // caller fills target, sender and time to live.
    BEHAVIOR_MESSAGE* Post(uint32_t id);

    // Visits every used record in index order. `visit` answers true to free the record.
    template <class Visit>
    void Walk(Visit&& visit) {
        uint32_t previous = kNone;
        uint32_t i = m_firstUsed;
        while (i < m_capacity) {
            BEHAVIOR_MESSAGE& record = m_records[i];
            const uint64_t next = uint64_t{i} + record.freeRun + 1u;
            if (visit(record)) {
                FreeAt(i, previous);
            } else {
                previous = i;
            }
            i = next < m_capacity ? static_cast<uint32_t>(next) : m_capacity;
        }
    }

    // Time to live: a record above 0 is lowered, a record found at 0 is freed.
    void Age();

    uint32_t GetCapacity() const { return m_capacity; }
    uint32_t GetLowestFree() const { return m_lowestFree; }
    const BEHAVIOR_MESSAGE* GetRecord(uint32_t i) const { return i < m_capacity ? &m_records[i] : nullptr; }
    bool IsCreated() const { return m_records != nullptr; }

private:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;
    void FreeAt(uint32_t i, uint32_t previous);
    uint32_t ScanLowestFree() const;

    BEHAVIOR_MESSAGE* m_records = nullptr;
    uint32_t m_capacity = 0;
    uint32_t m_lowestFree = 0;
    uint32_t m_firstUsed = 0;
    uint8_t m_areaId = 0;
    friend struct BehaviorMessageQueuePeek;  // read accessors only tests use
};

}  // namespace vesk
