// The sort-index receiver stack: a configuration record reader that wants a precomputed sort
// order pushes a receiver (a caller-owned buffer of 16-bit indices and how many it expects); each
// "__SORT_INDEX" entry, found through the reader's global fallback table in any file, goes to the
// receiver on top, which is popped once full. Each loading thread has its own stack of at most 8.
// Invariant: a receiver never outlives the file parse that pushed it; a parse that ends with
// receivers still waiting pops them and reports the shortfall.
#pragma once

#include <cstdint>

namespace varo {

class CParamCursor;

// What the stack holds. The game's index buffer managers implement it.
class ISortIndexReceiver {
public:
    // Takes one entry; true once every expected index has been received.
    virtual bool Receive(CParamCursor& cursor) = 0;
    // Indices still expected (reported when a parse ends before they came).
    virtual uint32_t GetMissing() const = 0;

protected:
    ~ISortIndexReceiver() = default;
};

class SortIndex {
public:
    static constexpr uint32_t kCapacity = 8;

    // Start-up, before any configuration file is read: sorts and publishes the reader's global
    // fallback table, makes the accept-everything reader the default entry callback, routes the
    // "__SORT_INDEX" row to OnEntry, lends the table loader the stack (so every load pops what it
    // pushed) and empties the calling thread's stack.
    static void Reset();
    // Withdraws what Reset installed (teardown and tests) and empties the stack.
    static void Shutdown();

    // Pushes a receiver; false (nothing pushed) for null or a full stack.
    static bool PushReceiver(ISortIndexReceiver* receiver);
    // Hands the entry to the top receiver and pops it when it reports full. False when the
    // stack is empty (the entry is still accepted by the reader).
    static bool OnEntry(CParamCursor& cursor);

    // Receivers waiting on the calling thread, and the top one (null when none).
    static uint32_t GetDepth();
    static ISortIndexReceiver* GetTop();
    // Pops receivers down to `depth` (end of a parse); each popped receiver that still expected
    // indices is reported on stderr and counted.
    static void PopTo(uint32_t depth);
    // Receivers abandoned unfilled on the calling thread since the last Reset.
    static uint32_t GetShortfallCount();
};

}  // namespace varo
