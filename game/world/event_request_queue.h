// The field's event request queue: eight requests for cutscene events and talks, each named by a
// handle generation << 16 | slot (the generation advances per request over 1..0xFFFE and then
// starts at 1 again, so a handle is never 0 and never has generation 0xFFFF). The field picks
// one current request at a time, the one queued earliest (lowest order), and starts it; a
// request leaves the queue when its event or talk ends. A free slot has handle 0. Main thread
// only.
// The generation skips 0xFFFF as well as 0, although a 16-bit wrap would only need to skip 0:
// taken as a signed 16-bit number 0xFFFF is -1, the "none" of the event side, so no handed-out
// handle can read as none; continuations are found as the current generation + n with this same
// wrap, so one rule both makes and finds them.
#pragma once

#include <cstdint>

namespace vesk {

enum EventRequestState : uint8_t {
    kEventRequestFree = 0,
    kEventRequestQueued = 1,
    kEventRequestPicked = 2,
    kEventRequestStarted = 3,
    kEventRequestContinued = 5,  // queued behind the first request of a batch
};

// Request kinds: 1, 3 and 4 start an event; 5 a talk the game started, 6 a random or secondary
// talk; the others start nothing.
inline constexpr uint8_t kEventRequestTalk = 5;
inline constexpr uint8_t kEventRequestSecondaryTalk = 6;

struct EVENT_REQUEST {
    uint32_t handle = 0;
    uint32_t id = 0;  // the event or talk id
    uint8_t kind = 0;
    uint8_t state = kEventRequestFree;
    uint8_t order = 0;
    uint32_t argument = 0;
};

// The generation after `generation`: 1..0xFFFE, then 1 again.
constexpr uint16_t NextEventRequestGeneration(uint16_t generation) {
    return generation >= 0xFFFEu ? uint16_t{1} : static_cast<uint16_t>(generation + 1u);
}

struct EventRequestQueue {
    static constexpr uint32_t kSlotCount = 8;

    EVENT_REQUEST requests[kSlotCount];
    uint32_t count = 0;
    uint32_t current = 0;  // the current request's handle; 0 none
    uint16_t generation = 0;

    // One more than the highest order among the queued requests.
    uint8_t NextOrder() const;
    // Takes the first free slot: its handle from the next generation, or 0 when all are taken.
    uint32_t Add(uint32_t id, uint8_t kind, uint8_t state, uint32_t argument);
    // The request the handle names, or null (0, a slot past the queue, a stale handle).
    EVENT_REQUEST* Find(uint32_t handle);
    EVENT_REQUEST* GetCurrent() { return Find(current); }
    // Frees every request of the kind.
    void RemoveKind(uint8_t kind);
    // Keeps a current request that is still queued; otherwise the queued request with the lowest
    // order becomes current (picked). False when none is current afterwards.
    bool SelectCurrent();
    // The current request goes to started (3) when it was picked or later.
    void MarkStarted();
    // The continuation (state 5) whose generation is n after the current request's, or null.
    const EVENT_REQUEST* FindContinuation(uint32_t n) const;
    bool HasContinuation() const;
    // Frees the current request and every continued one; no request is current afterwards.
    void RemoveCurrent();
    // Every request freed; the generation goes on, so old handles stay stale.
    void Clear();
};

}  // namespace vesk
