// The global property list: the one process-wide store of named values (PROPERTY_VALUE) that
// scripts, sequences, events and game code hand to each other under name hashes. It is made
// once at start-up in memory area 7 and kept for the run; it is not saved. Its elements keep
// insertion order (the head of the used chain is the oldest), a sorted key index makes lookups
// bisect, and an element owns the element array of its value (a value of several numbers, or an
// array of values): the array is copied in when the element is stored and given back to area 7
// when the element leaves. Texts and pointers inside a value stay borrowed. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/list_data.h"
#include "engine/object/property/param_value.h"

namespace varo {

// One named value: the key, a group that can be removed at once, and the value (type 0 signed,
// 1 unsigned, 2 float; 5 an array of values; with count 1 the number is held in place).
struct PROPERTY_VALUE {
    uint32_t m_nameHash = 0;
    uint32_t m_group = 0;
    ParamValue m_value;  // none, count 1

    static constexpr auto kListKey = &PROPERTY_VALUE::m_nameHash;
};
static_assert(sizeof(PROPERTY_VALUE) == 24);

// Whether a stored value's data field points at elements the list owns: several numbers, or an
// array of values (never a text or a pointer).
inline bool HoldsPropertyElements(const ParamValue& value) {
    if (value.m_type == kParamArray) return value.m_data != 0 && value.m_count != 0;
    return value.m_count > 1 && value.m_type <= kParamFloat && value.m_data != 0;
}
// Gives back the element arrays a stored value owns (nested arrays of values too) and leaves the
// value as none.
void ReleasePropertyValueElements(ParamValue& value);
// A copy of `source` whose element arrays are new blocks of area 7; false (out none) when memory
// runs out. Nesting deeper than 8 levels is cut off (the deeper values read as none).
bool CopyPropertyValueElements(ParamValue& out, const ParamValue& source);

// The element policy: a default element when a slot is taken, its arrays given back when it leaves.
template <class T, class Key = uint32_t, int N = 1>
struct CListDataPropertyValueIF : list_if_detail::MemberKey<T, Key> {
    static void Construct(T* element) { ::new (static_cast<void*>(element)) T(); }
    static void Destroy(T* element) { ReleasePropertyValueElements(element->m_value); }
};

class GlobalPropertyList
    : public CListData<PROPERTY_VALUE, unsigned int, CListDataMemory<1>,
                       CListDataPropertyValueIF<PROPERTY_VALUE, unsigned int, 1>> {
private:
    // The slot of the key's element (the first of equal keys), or kListNone.
    uint16_t FindSlot(uint32_t key) const;

    // Where each name was last found, by eight bits of its hash: a name stored or read again (the
    // scripts touch the same few names every frame) is checked at that slot before any bisection.
    // An entry is a guess only, taken when the slot is in the key index and holds the first
    // element of the name; a stale or colliding entry costs one failed check.
    static constexpr uint32_t kSlotGuessBits = 8;
    mutable uint16_t m_slotGuess[1u << kSlotGuessBits] = {};

public:
    static constexpr uint8_t kAreaId = 7;

    // The element of the key (the first stored when a caller appended it twice), or null: a
    // bisection of the key index.
    PROPERTY_VALUE* Get(uint32_t key) const;
    // Appends a copy at the tail (its arrays copied); null when the list is full or the copy fails.
    PROPERTY_VALUE* Add(const PROPERTY_VALUE& element);
    // Gives the element a new value (its old arrays given back first); false for null or no memory.
    bool SetValue(PROPERTY_VALUE* element, const ParamValue& value);
    // Removes the element of the key; false when there is none.
    bool RemoveKey(uint32_t key) { return RemoveByKey(key); }
    // The element of element's key takes its value and group (the old arrays given back, the new
    // ones copied) and becomes the newest. Nothing changes when the key is not held, or when the
    // copy finds no memory.
    enum class ReplaceResult : uint8_t { kNotHeld, kReplaced, kNoMemory };
    ReplaceResult ReplaceKey(const PROPERTY_VALUE& element);
    // Removes the oldest element; false when the list is empty.
    bool RemoveOldest() { return Remove(GetHeadNode()); }
    // Removes every element of the group, the others keeping their order; the number removed.
    uint32_t RemoveGroup(uint32_t group);
};

// The element operations under the names game code uses.
inline ListNode* AddPropertyValue(GlobalPropertyList& list, const PROPERTY_VALUE& value) {
    PROPERTY_VALUE* added = list.Add(value);
    return added != nullptr ? list.GetNode(added) : nullptr;
}
inline PROPERTY_VALUE* FindPropertyValue(const GlobalPropertyList& list, uint32_t nameHash) {
    return list.Get(nameHash);
}
inline bool RemovePropertyValue(GlobalPropertyList& list, uint32_t nameHash) {
    return list.RemoveKey(nameHash);
}
// Replaces the value of the element of the key in place; false when absent.
inline bool ReplacePropertyValue(GlobalPropertyList& list, uint32_t nameHash, const ParamValue& value) {
    return list.SetValue(list.Get(nameHash), value);
}
inline uint32_t RemovePropertyValueGroup(GlobalPropertyList& list, uint32_t group) {
    return list.RemoveGroup(group);
}

// Makes the global list with `capacity` elements in area 7 (a list already made is replaced only
// when the new one could be made). False, the current list kept, on failure or capacity 0.
bool CreateGlobalPropertyList(uint32_t capacity);
// The start-up form: the capacity from the system configuration's "PROPERTY_VALUE_NUM" (64).
bool CreateGlobalPropertyListFromConfig();
// Gives back every element and the list (teardown); safe twice.
void ReleaseGlobalPropertyList();
// The list, or null before it is made.
GlobalPropertyList* GetGlobalPropertyList();

}  // namespace varo
