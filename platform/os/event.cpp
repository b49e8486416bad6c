// Event table: each slot owns its state while open; closing a slot raises its generation, so an
// old handle never reaches the next event created there. A wait keeps the slot's state alive
// through a shared pointer, so closing during a wait cannot free it under the waiter.
#include "platform/os/event.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

namespace plat::os {
namespace event_detail {

// Implements waitable events as a fixed table of slots addressed by integer handles. Locking has
// two levels: g_tableMutex guards the slots, their generations and the open count, while the mutex
// inside a state guards its set flag. Set, reset and wait calls go through Lookup, which copies
// the shared pointer under the table lock and then lets the lock go, so a blocked waiter does not
// hold up the table.
struct EventState {
    std::mutex mutex;
    std::condition_variable signalled;
    bool set = false;
    // Written only in CreateEvent before the state enters the table, so SetEvent may read it
    // without the state's mutex.
    bool manualReset = false;
    std::string name;
};

struct EventSlot {
    std::shared_ptr<EventState> state;
    uint16_t generation = 0;
};

std::mutex g_tableMutex;
EventSlot g_slots[kMaxEvents];
uint32_t g_openCount = 0;
bool g_failCreate = false;

// Slot 5 in generation 2 becomes 0x00020005; a slot is below 256, so it cannot run into the
// generation's bits.
constexpr int32_t MakeHandleValue(uint32_t slot, uint16_t generation) {
    return static_cast<int32_t>((uint32_t{generation} << 16) | slot);
}

std::shared_ptr<EventState> Lookup(EventHandle event) {
    if (event.value < 0) return nullptr;
    const uint32_t slot = static_cast<uint32_t>(event.value) & 0xFFFFu;
    const uint16_t generation = static_cast<uint16_t>(static_cast<uint32_t>(event.value) >> 16);
    if (slot >= kMaxEvents) return nullptr;
    std::lock_guard<std::mutex> lock(g_tableMutex);
    // A closed slot fails here because its generation has moved on. A slot that was never opened
    // passes with generation 0 but yields its null state.
    if (g_slots[slot].generation != generation) return nullptr;
    return g_slots[slot].state;
}

}  // namespace event_detail

EventHandle CreateEvent(const char* name, bool manualReset, bool initiallySet) {
    using namespace event_detail;
    std::lock_guard<std::mutex> lock(g_tableMutex);
    if (g_failCreate) return {};
    for (uint32_t slot = 0; slot < kMaxEvents; ++slot) {
        if (g_slots[slot].state != nullptr) continue;
        auto state = std::make_shared<EventState>();
        state->manualReset = manualReset;
        state->set = initiallySet;
        state->name = name != nullptr ? name : "";
        g_slots[slot].state = std::move(state);
        ++g_openCount;
        // Generations stay below 0x8000 so a handle value is never negative.
        return EventHandle{MakeHandleValue(slot, g_slots[slot].generation)};
    }
    return {};
}

bool SetEvent(EventHandle event) {
    const auto state = event_detail::Lookup(event);
    if (state == nullptr) return false;
    {
        // The flag must change under the mutex, or a waiter that has just found it false and is
        // about to sleep would miss the notify.
        std::lock_guard<std::mutex> lock(state->mutex);
        state->set = true;
    }
    if (state->manualReset) {
        state->signalled.notify_all();
    } else {
        // Waking one waiter is enough, as it clears the flag for the others. With nobody waiting
        // the flag stays set and the next wait returns at once; two sets before a wait count as
        // one.
        state->signalled.notify_one();
    }
    return true;
}

bool ResetEvent(EventHandle event) {
    const auto state = event_detail::Lookup(event);
    if (state == nullptr) return false;
    std::lock_guard<std::mutex> lock(state->mutex);
    state->set = false;
    return true;
}

bool WaitEvent(EventHandle event) {
    const auto state = event_detail::Lookup(event);
    if (state == nullptr) return false;
    std::unique_lock<std::mutex> lock(state->mutex);
    // The predicate sends the thread back to sleep after a spurious wakeup, or when another wait
    // has already consumed the signal.
    state->signalled.wait(lock, [&] { return state->set; });
    if (!state->manualReset) state->set = false;
    return true;
}

bool TryWaitEvent(EventHandle event) {
    const auto state = event_detail::Lookup(event);
    if (state == nullptr) return false;
    std::lock_guard<std::mutex> lock(state->mutex);
    if (!state->set) return false;
    if (!state->manualReset) state->set = false;
    return true;
}

bool CloseEvent(EventHandle event) {
    using namespace event_detail;
    if (event.value < 0) return false;
    const uint32_t slot = static_cast<uint32_t>(event.value) & 0xFFFFu;
    const uint16_t generation = static_cast<uint16_t>(static_cast<uint32_t>(event.value) >> 16);
    // The handle is decoded here instead of through Lookup because Lookup takes this same
    // non-recursive mutex, and the check and the reset must be one locked step.
    std::lock_guard<std::mutex> lock(g_tableMutex);
    if (slot >= kMaxEvents || g_slots[slot].state == nullptr || g_slots[slot].generation != generation)
        return false;
    g_slots[slot].state.reset();
    g_slots[slot].generation = static_cast<uint16_t>((g_slots[slot].generation + 1) & 0x7FFFu);
    --g_openCount;
    return true;
}

const char* GetEventName(EventHandle event) {
    const auto state = event_detail::Lookup(event);
    return state != nullptr ? state->name.c_str() : nullptr;  // kept while the event is open
}

uint32_t GetOpenEventCount() {
    std::lock_guard<std::mutex> lock(event_detail::g_tableMutex);
    return event_detail::g_openCount;
}

void SetEventCreateFailure(bool fail) {
    std::lock_guard<std::mutex> lock(event_detail::g_tableMutex);
    event_detail::g_failCreate = fail;
}

}  // namespace plat::os
