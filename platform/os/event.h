// plat::os events: auto-reset or manual-reset events on the C++ standard library, reached by
// handle (slot and generation; -1 is none, a stale handle is refused). A name is kept only for
// diagnostics. Tests can make creation fail. It cannot share an event with another process or
// wait on several events at once.
#pragma once

#include <cstdint>

namespace plat::os {

struct EventHandle {
    int32_t value = -1;  // -1: none
    bool IsNone() const { return value == -1; }
    friend bool operator==(const EventHandle&, const EventHandle&) = default;
};

inline constexpr uint32_t kMaxEvents = 256;

// A new event, not signalled unless `initiallySet`; none when the table is full or creation is
// made to fail.
EventHandle CreateEvent(const char* name, bool manualReset, bool initiallySet);
// False for none and stale handles.
bool SetEvent(EventHandle event);
bool ResetEvent(EventHandle event);
// Blocks until the event is signalled; an auto-reset event is then cleared, so one signal
// releases one wait. False at once for none and stale handles.
bool WaitEvent(EventHandle event);
// True when signalled (consuming it for an auto-reset event), without blocking.
bool TryWaitEvent(EventHandle event);
bool CloseEvent(EventHandle event);
// The name given at creation, or null.
const char* GetEventName(EventHandle event);
uint32_t GetOpenEventCount();

// Test hook: while set, CreateEvent answers none.
void SetEventCreateFailure(bool fail);

}  // namespace plat::os
