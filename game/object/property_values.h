// The global table of named property values: scripts, sequence commands, menus and game code
// leave small typed values for each other under a name hash (a talk window's text id, an item
// handed over for a quest). Each value carries a group so an owner can remove all of its values.
// The table has a fixed capacity, keeps insertion order (oldest first) and, when full, makes room
// by dropping its oldest entry; a name stored twice keeps both, and lookups find the older.
#pragma once

#include <cstdint>

#include "game/object/property_value.h"

namespace vesk {

// A typed value read as an integer: a float truncated, an array's first element (nested arrays
// followed down), 0 for an empty array or a value of no number.
int32_t ParamValueAsInt(const varo::ParamValue& value);

class PropertyValues {
public:
    static constexpr uint8_t kAreaId = 7;
    static constexpr uint32_t kDefaultCapacity = 64;

    // Builds the table on memory area 7 (any previous table is released first). When that fails
    // the global table stays as it was. False on failure.
    static bool Create(uint32_t capacity);
    // Create with "PROPERTY_VALUE_NUM" from the system configuration (default 64).
    static bool CreateFromSystemConfig();
    // Destroys every element and frees the table (also run when the process ends).
    static void Release();

    // The first element, from the oldest, with the name hash; null when none (or no table).
    static PROPERTY_VALUE* Get(uint32_t nameHash);
    // Removes the first element with the name hash; false when there is none.
    static bool Remove(uint32_t nameHash);
    // Removes every element of the group; the number removed.
    static uint32_t RemoveGroup(uint32_t group);
    // Appends a copy at the tail; a full table loses its oldest element first. True when stored.
    static bool Put(const PROPERTY_VALUE& element);
    static bool Put(uint32_t nameHash, uint32_t group, const varo::ParamValue& value);

    // Readers by name: the stored value converted as any typed value (the first element of an
    // array); `fallback` when the name is not stored.
    static int32_t GetInt(uint32_t nameHash, int32_t fallback = 0);
    static float GetFloat(uint32_t nameHash, float fallback = 0.0f);

    // The table, or null before Create.
    static PropertyValueList* GetList();
};

}  // namespace vesk
