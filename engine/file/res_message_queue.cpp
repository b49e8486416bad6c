// Process walks a snapshot of the used ids taken before any callback runs, so callbacks may Post
// and Cancel freely: each snapshot id is checked against its slot before it is handled.
#include "engine/file/res_message_queue.h"

#include <cstring>
#include <new>

#include "engine/file/res_base.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/runtime/system_config.h"

namespace varo {

// Holds callbacks in a fixed array of slots until their resource reaches the state they wait for.
// Post either calls at once or fills a free slot, Process fires or drops the entries that are due,
// and Find accepts an id only if its slot still holds that whole id. Cancelled, failed and fired
// entries all leave through Remove, which also refreshes the mode-1 group counts that Process
// compares with reference counts. Until Create has succeeded the capacity is 0, so Post finds no
// slot.
bool ResMessageQueue::Create(uint32_t capacity, uint8_t areaId) {
    if (m_entries != nullptr) return false;
    if (capacity > kResMessageMaxCapacity) capacity = kResMessageMaxCapacity;
    if (capacity == 0) return false;
    // One block holds both arrays, the entries first and the snapshot ids behind them, which is
    // why Destroy frees only m_entries.
    const uint64_t bytes = uint64_t{capacity} * (sizeof(RES_MESSAGE) + sizeof(uint32_t));
    void* memory =
        AllocateFromAllocator(bytes, static_cast<uint8_t>(areaId & 0x7F), {alignof(RES_MESSAGE), 0});
    if (memory == nullptr) return false;
    std::memset(memory, 0, bytes);
    m_entries = static_cast<RES_MESSAGE*>(memory);
    for (uint32_t i = 0; i < capacity; ++i) ::new (&m_entries[i]) RES_MESSAGE{};
    m_snapshot = reinterpret_cast<uint32_t*>(m_entries + capacity);
    m_capacity = static_cast<uint16_t>(capacity);
    // Kept with bit 7, which the allocation above masks off, because Destroy reads that bit to
    // decide whether to free.
    m_areaId = areaId;
    m_used = 0;
    m_hint = 0;
    m_recount = false;
    return true;
}

// Waiting callbacks are dropped without being called. m_serial runs on, so a queue created again
// does not start by repeating old ids.
void ResMessageQueue::Destroy() {
    if (m_entries == nullptr) return;
    for (uint32_t i = 0; i < m_capacity; ++i) {
        RES_MESSAGE& entry = m_entries[i];
        if (entry.id != 0 && entry.resource != nullptr) entry.resource->DecRef();
        entry.~RES_MESSAGE();
    }
    if ((m_areaId & 0x80) == 0) FreeToAllocator(m_entries, m_areaId);
    m_entries = nullptr;
    m_snapshot = nullptr;
    m_capacity = 0;
    m_used = 0;
    m_hint = 0;
    m_recount = false;
}

uint32_t ResMessageQueue::Post(const RES_MESSAGE_REQUEST& request) {
    if (request.resource == nullptr || request.callback == nullptr) return 0;
    CResBase* resource = request.resource;
    const uint32_t count =
        request.arguments == nullptr
            ? 0
            : (request.argumentCount < kResMessageArgMax ? request.argumentCount : kResMessageArgMax);
    // Taken before anything else, so the resource stays counted while a direct callback runs; both
    // early returns below give it back.
    resource->AddRef();
    if (request.mode == 0 && resource->IsLoaded()) {
        request.callback(resource, request.arguments, count);
        resource->DecRef();
        return 0;
    }
    int32_t slot = -1;
    // The search starts at the slot filled last and wraps round: with m_hint 3 and capacity 5 it
    // tests 3, 4, 0, 1, 2.
    for (uint32_t i = m_hint; i < m_capacity && slot < 0; ++i)
        if (m_entries[i].id == 0) slot = static_cast<int32_t>(i);
    for (uint32_t i = 0; i < m_hint && slot < 0; ++i)
        if (m_entries[i].id == 0) slot = static_cast<int32_t>(i);
    if (slot < 0) {
        resource->DecRef();
        return 0;
    }
    m_hint = static_cast<uint16_t>(slot);
    // Serial 0 is skipped: slot 0 with serial 0 would make id 0, the mark of a free slot.
    if (++m_serial == 0) m_serial = 1;
    RES_MESSAGE& entry = m_entries[slot];
    entry = RES_MESSAGE{};
    // Serial 2 in slot 5 gives 0x00020005; the next entry in that slot gets another serial, so
    // Find rejects the old id.
    entry.id = (uint32_t{m_serial} << 16) | static_cast<uint32_t>(slot);
    entry.mode = request.mode;
    entry.callback = request.callback;
    entry.resource = resource;
    for (uint32_t i = 0; i < count; ++i) entry.arguments[i] = request.arguments[i];
    entry.argumentCount = count;
    ++m_used;
    if (request.mode == 1) m_recount = true;
    return entry.id;
}

const RES_MESSAGE* ResMessageQueue::Find(uint32_t id) const {
    const uint32_t slot = id & 0xFFFFu;
    if (id == 0 || slot >= m_capacity || m_entries[slot].id != id) return nullptr;
    return &m_entries[slot];
}

void ResMessageQueue::Cancel(uint32_t id) {
    const RES_MESSAGE* entry = Find(id);
    if (entry != nullptr) Remove(m_entries[id & 0xFFFFu]);
}

void ResMessageQueue::Remove(RES_MESSAGE& entry) {
    if (entry.resource != nullptr) entry.resource->DecRef();
    entry = RES_MESSAGE{};
    if (m_used != 0) --m_used;
    // Counts must follow at once, as Process may test the next entry straight away. With three
    // mode-1 entries and one outside holder the reference count is 4; removing one leaves 3, and
    // an old group count of 3 would fire despite the holder, while the new count of 2 does not.
    m_recount = true;
    Recount();
}

void ResMessageQueue::Recount() {
    if (m_used == 0 || !m_recount) return;
    m_recount = false;
    for (uint32_t i = 0; i < m_capacity; ++i) m_entries[i].groupCount = 0;
    for (uint32_t i = 0; i < m_capacity; ++i) {
        RES_MESSAGE& entry = m_entries[i];
        if (entry.id == 0 || entry.mode != 1) continue;
        uint16_t group = 0;
        for (uint32_t j = 0; j < m_capacity; ++j) {
            const RES_MESSAGE& other = m_entries[j];
            if (other.id != 0 && other.mode == 1 && other.resource == entry.resource) ++group;
        }
        entry.groupCount = group;
    }
}

void ResMessageQueue::Process() {
    if (m_used == 0) return;
    Recount();
    uint32_t taken = 0;
    for (uint32_t i = 0; i < m_capacity && taken < m_used; ++i)
        if (m_entries[i].id != 0) m_snapshot[taken++] = m_entries[i].id;
    for (uint32_t n = 0; n < taken; ++n) {
        const uint32_t id = m_snapshot[n];
        if (Find(id) == nullptr) continue;  // cancelled or fired by an earlier callback
        RES_MESSAGE& entry = m_entries[id & 0xFFFFu];
        CResBase* resource = entry.resource;
        // A resource neither loading nor loaded has nothing to wait for, so its entry goes without
        // a call, whatever its mode.
        if (!resource->IsLoadPending() && !resource->IsLoaded()) {
            Remove(entry);
            continue;
        }
        bool fire = false;
        // Mode 1 fires when its group accounts for every reference. A mode-0 entry's reference is
        // not in the group, so it holds mode 1 back like an outside holder.
        if (entry.mode == 1)
            fire = entry.groupCount >= resource->GetRefCount();
        else if (entry.mode == 0)
            fire = resource->IsLoaded();
        if (!fire) continue;
        // A copy for the call: the callback may cancel this entry or post into other slots.
        const RES_MESSAGE call = entry;
        call.callback(call.resource, call.arguments, call.argumentCount);
        // If the callback cancelled this entry, its id is gone; removing the slot regardless would
        // hit an empty entry or one newly posted there.
        if (Find(id) != nullptr) Remove(m_entries[id & 0xFFFFu]);
    }
}

ResMessageQueue& GetResMessageQueue() {
    static ResMessageQueue queue;
    return queue;
}

bool CreateResMessageQueue(uint32_t configuredSlots) {
    const uint32_t slots = configuredSlots & 0xFFFFu;
    ResMessageQueue& queue = GetResMessageQueue();
    if (slots == 0 || queue.GetCapacity() != 0) return true;
    return queue.Create(slots, ResMessageQueue::kDefaultArea);
}

// A stored -1 turns into 0xFFFFFFFF, and the 16-bit mask makes that 65535 slots.
bool CreateResMessageQueueFromConfig() {
    using varo::operator""_h;
    // A negative stored value keeps its low 16 bits like any other.
    return CreateResMessageQueue(static_cast<uint32_t>(
        GetSystemConfigValue("RES_MESSAGE_NUM"_h, static_cast<int32_t>(kResMessageDefaultCapacity))));
}

}  // namespace varo
