// The event request queue's slot operations.
#include "game/world/event_request_queue.h"

#include "game/system/slot_handle.h"

namespace vesk {

// Only live requests count: orders 3 and 7 give 8, and an empty queue starts again at 1.
uint8_t EventRequestQueue::NextOrder() const {
    uint8_t highest = 0;
    for (const EVENT_REQUEST& r : requests) {
        if (r.handle != 0 && r.order > highest) highest = r.order;
    }
    return static_cast<uint8_t>(highest + 1);
}

// The lowest free slot is reused, so slot position says nothing about age; the order value records
// which request came first. Returns 0 when every slot is taken.
uint32_t EventRequestQueue::Add(uint32_t id, uint8_t kind, uint8_t state, uint32_t argument) {
    for (uint32_t slot = 0; slot < kSlotCount; ++slot) {
        EVENT_REQUEST& r = requests[slot];
        if (r.handle != 0) continue;
        const uint8_t order = NextOrder();
        generation = NextEventRequestGeneration(generation);
        r.handle = SlotHandle::Make(static_cast<uint16_t>(slot), generation).value;
        r.id = id;
        r.kind = kind;
        r.state = state;
        r.order = order;
        r.argument = argument;
        ++count;
        return r.handle;
    }
    return 0;
}

EVENT_REQUEST* EventRequestQueue::Find(uint32_t handle) {
    const uint32_t slot = handle & 0xFFFFu;
    // The test for 0 is needed because a free slot 0 holds handle 0 and would otherwise match.
    if (handle == 0 || slot >= kSlotCount || requests[slot].handle != handle) return nullptr;
    return &requests[slot];
}

// May remove the current request too. The current handle then no longer resolves, and the next
// SelectCurrent picks another.
void EventRequestQueue::RemoveKind(uint8_t kind) {
    for (EVENT_REQUEST& r : requests) {
        if (r.handle == 0 || r.kind != kind) continue;
        r = EVENT_REQUEST{};
        if (count != 0) --count;
    }
}

bool EventRequestQueue::SelectCurrent() {
    // A current request that is still live stays selected with its state untouched, so calling
    // this repeatedly does not switch requests.
    if (Find(current) != nullptr) return true;
    EVENT_REQUEST* best = nullptr;
    for (EVENT_REQUEST& r : requests) {
        if (r.handle == 0) continue;
        // The strict comparison lets the lower slot win between equal orders.
        if (best == nullptr || r.order < best->order) best = &r;
    }
    current = best != nullptr ? best->handle : 0;
    if (best != nullptr) best->state = kEventRequestPicked;
    return best != nullptr;
}

void EventRequestQueue::RemoveCurrent() {
    for (EVENT_REQUEST& r : requests) {
        // Continued requests go together with the current one, even when the current handle no
        // longer resolves. The test for 0 comes first so that free slots don't match a current
        // handle of 0.
        if (r.handle == 0 || (r.handle != current && r.state != kEventRequestContinued)) continue;
        r = EVENT_REQUEST{};
        if (count != 0) --count;
    }
    current = 0;
}

void EventRequestQueue::MarkStarted() {
    EVENT_REQUEST* r = Find(current);
    // A request still in the queued state, or a current handle that no longer resolves, is left as
    // it is.
    if (r != nullptr && r->state > kEventRequestQueued) r->state = kEventRequestStarted;
}

// Add advances the generation once per request, so stepping it n times from the current one names
// the request added n places later. With n = 2 that is the second one added after it, and it is
// returned only if it is live and in the continued state.
const EVENT_REQUEST* EventRequestQueue::FindContinuation(uint32_t n) const {
    const EVENT_REQUEST* now = const_cast<EventRequestQueue*>(this)->Find(current);
    if (now == nullptr) return nullptr;
    uint16_t wanted = static_cast<uint16_t>(now->handle >> 16);
    for (uint32_t i = 0; i < n; ++i) wanted = NextEventRequestGeneration(wanted);
    for (const EVENT_REQUEST& r : requests) {
        if (r.handle != 0 && r.state == kEventRequestContinued && static_cast<uint16_t>(r.handle >> 16) == wanted) return &r;
    }
    return nullptr;
}

bool EventRequestQueue::HasContinuation() const {
    for (const EVENT_REQUEST& r : requests) {
        if (r.handle != 0 && r.state == kEventRequestContinued) return true;
    }
    return false;
}

// The generation counter is kept, so handles given out before the clear don't match the next
// requests placed in the same slots.
void EventRequestQueue::Clear() {
    for (EVENT_REQUEST& r : requests) r = EVENT_REQUEST{};
    count = 0;
    current = 0;
}

}  // namespace vesk
