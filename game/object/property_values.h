// The global property values (the engine's global property list, made at start-up): scripts,
// sequence commands, events, predicates and menus leave small typed values for each other under a
// name hash (a talk window's text id, an item handed over for a quest). Each value carries a
// group so an owner can remove all of its values. A name occurs at most once: storing it again
// removes the old value and appends the new one at the tail. (Kept both, a reader would go on
// finding the older value until someone removed it: the talk and selection commands store their
// text and trigger ids under fixed names each time and must read the latest, so a store replaces.) The list keeps insertion order
// (oldest first) and, when full, makes room by dropping its oldest value, so a store never fails
// for want of room. Main thread only.
#pragma once

#include <cstdint>

#include "game/object/property_value.h"

namespace vesk {

// A typed value read as an integer: a float truncated, an array's first element (nested arrays
// followed down), 0 for an empty array or a value of no number.
int32_t ParamValueAsInt(const varo::ParamValue& value);

// Puts a value in: the element of a held key takes the new value and group and becomes the newest
// (what removing it and appending the new one would leave); a new key is appended at the tail
// and, when the list is full, the oldest element is dropped and the append tried again. True when
// the value is stored (false without a list or when the value's arrays find no memory; nothing
// changes then).
bool SetGlobalPropertyValue(const PROPERTY_VALUE& element);

class PropertyValues {
public:
    static constexpr uint8_t kAreaId = varo::GlobalPropertyList::kAreaId;
    static constexpr uint32_t kDefaultCapacity = 64;

    // Builds the list on memory area 7 (a previous list is released once the new one exists).
    // When that fails the global list stays as it was. False on failure.
    static bool Create(uint32_t capacity);
    // Destroys every element and frees the list.
    static void Release();

    // The element with the name hash; null when none (or no list).
    static PROPERTY_VALUE* Get(uint32_t nameHash);
    // Removes the element with the name hash; false when there is none.
    static bool Remove(uint32_t nameHash);
    // Removes every element of the group; the number removed.
    static uint32_t RemoveGroup(uint32_t group);
    // SetGlobalPropertyValue of {name hash, group, value}.
    static bool Put(uint32_t nameHash, uint32_t group, const varo::ParamValue& value);

    // Readers by name: the stored value converted as any typed value (the first element of an
    // array); `fallback` when the name is not stored.
    static int32_t GetInt(uint32_t nameHash, int32_t fallback = 0);
    static float GetFloat(uint32_t nameHash, float fallback = 0.0f);

    // The list, or null before it is made.
    static PropertyValueList* GetList();
};

}  // namespace vesk
