// The static lists and manager objects that exist before the main code, empty and inert, and the
// capacities the shell gives the lists later (from the system configuration, else the default).
// Every object is named by a start-up record. Objects whose classes are not written yet are
// registered by name as pending: their class's own code constructs them when it arrives, in
// the record's place in the pass. Objects that already exist are static objects of their own
// units (publishing them never allocates) or are built on first use. Capacities are clamped to what a list
// can hold (65535).
#pragma once

#include <cstdint>

namespace varo {

class CMutualExclusive;

// A list sized by the shell: {list name, configuration key, default capacity}.
struct StaticListCapacityRow {
    const char* list;
    uint32_t keyHash;
    uint32_t defaultCapacity;
};

inline constexpr uint32_t kResourceListCapacityCount = 27;
// The resource lists (created in memory area 7) and the other sized lists and pools.
const StaticListCapacityRow* GetStaticListCapacityRows(uint32_t* count);
// The default of keyHash's row, or 0 when no list is sized by that key.
uint32_t GetStaticListDefaultCapacity(uint32_t keyHash);
// The capacity the shell gives the list sized by keyHash: the configuration's value, else the
// default; negative values give 0 and values above 65535 give 65535.
uint32_t GetStaticListCapacity(uint32_t keyHash);

// One static object of the start-up inventory.
enum class StaticObjectState : uint8_t {
    kBuilt,  // constructed by its start-up record
    kPending,  // named only; its class's code constructs it
    kStatic,  // a static object of its class's own unit, inert until the start-up publishes it
    kFirstUse,  // built on first use (once, safe when several threads ask), destroyed at exit
};
struct StaticObjectEntry {
    const char* name;
    StaticObjectState state;
};
const StaticObjectEntry* GetStaticObjectInventory(uint32_t* count);

// The shared lock objects built at start-up: one CMutualExclusive (its section created) and one
// standard mutex. Null before the start-up record ran.
CMutualExclusive* GetStartupCriticalSection();

// The start-up record's work and its exit step (tests call them directly).
void ConstructStaticObjects();
void DestroyStaticObjects();

}  // namespace varo
