// The resource message queue: callbacks that wait for a resource. Mode 0 fires once the resource
// is loaded, mode 1 once only the queue's own entries still reference it. Every entry holds one
// reference to its resource from Post until it fires, is cancelled or its resource fails. An id
// is (serial << 16) | slot and is never 0 (0 marks a free slot). Main thread only.
#pragma once

#include <cstdint>

#include "engine/object/property/param_value.h"

namespace varo {

class CResBase;

inline constexpr uint32_t kResMessageArgMax = 4;
inline constexpr uint32_t kResMessageDefaultCapacity = 1280;  // "RES_MESSAGE_NUM" when absent
inline constexpr uint32_t kResMessageMaxCapacity = 0xFFFF;  // slots are 16-bit

using ResMessageCallback = void (*)(CResBase* resource, const ParamValue* arguments, uint32_t argumentCount);

struct RES_MESSAGE {
    ResMessageCallback callback = nullptr;
    CResBase* resource = nullptr;
    ParamValue arguments[kResMessageArgMax];
    uint32_t argumentCount = 0;
    uint16_t groupCount = 0;  // mode 1: used mode-1 entries on the same resource, itself included
    uint32_t id = 0;  // 0: free slot
    uint8_t mode = 0;  // 0 when loaded, 1 when only the queue holds it, others never
};

struct RES_MESSAGE_REQUEST {
    ResMessageCallback callback = nullptr;
    CResBase* resource = nullptr;
    const ParamValue* arguments = nullptr;
    uint32_t argumentCount = 0;
    uint8_t mode = 0;
};

class ResMessageQueue {
public:
    static constexpr uint8_t kDefaultArea = 7;

    ResMessageQueue() = default;
    ~ResMessageQueue() { Destroy(); }
    ResMessageQueue(const ResMessageQueue&) = delete;
    ResMessageQueue& operator=(const ResMessageQueue&) = delete;

    // capacity entries (at most 65535) from area `areaId`; false when the allocation fails or the
    // queue already has entries (it is then left as it was).
    bool Create(uint32_t capacity, uint8_t areaId = kDefaultArea);
    // Drops every entry's reference, frees the array (unless bit 7 of the area is set), clears.
    void Destroy();
    // The entry's id, or 0 when nothing was queued (a mode-0 request on a loaded resource has
    // then already been called; a full queue or a request without callback or resource is lost).
    uint32_t Post(const RES_MESSAGE_REQUEST& request);
    // Once per frame: fires or drops entries in slot order. Entries posted by callbacks wait for
    // the next call; entries cancelled by callbacks are skipped.
    void Process();
    // Drops the entry of `id` (stale or unknown ids do nothing).
    void Cancel(uint32_t id);

    uint32_t GetCapacity() const { return m_capacity; }
    uint32_t GetUsedCount() const { return m_used; }
    // The entry of an id, or null when the id is not live.
    const RES_MESSAGE* Find(uint32_t id) const;
    uint16_t GetSerial() const { return m_serial; }
    void SetSerial(uint16_t serial) { m_serial = serial; }  // tests

private:
    void Remove(RES_MESSAGE& entry);
    void Recount();

    RES_MESSAGE* m_entries = nullptr;
    uint32_t* m_snapshot = nullptr;  // ids of the used entries at the start of Process
    uint16_t m_capacity = 0;
    uint16_t m_used = 0;
    uint16_t m_hint = 0;
    uint16_t m_serial = 0;
    bool m_recount = false;
    uint8_t m_areaId = kDefaultArea;
};

// The program's queue.
ResMessageQueue& GetResMessageQueue();
// Start-up: the program's queue with the low 16 bits of `configuredSlots` entries from area 7 (so
// 65536 makes no queue). True with nothing created when those bits are 0 or the queue already
// exists; false only when a queue was wanted and could not be made.
bool CreateResMessageQueue(uint32_t configuredSlots);
// The same with "RES_MESSAGE_NUM" from the system configuration (1280 when absent).
bool CreateResMessageQueueFromConfig();

}  // namespace varo
