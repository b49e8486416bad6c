// Named typed values: a ParamValue with a name hash and a group number, kept in fixed-capacity
// lists keyed by the name hash. Scripts and game code leave values for each other by name in such
// lists; a group number lets an owner remove all of its values at once.
#pragma once

#include <cstdint>

#include "engine/foundation/list_data.h"
#include "engine/object/param_value.h"

namespace vesk {

struct PROPERTY_VALUE {
    uint32_t m_nameHash = 0;
    int32_t m_group = 0;
    varo::ParamValue m_value;  // none, count 1

    static constexpr auto kListKey = &PROPERTY_VALUE::m_nameHash;
};
static_assert(sizeof(PROPERTY_VALUE) == 24);

using PropertyValueList = varo::CListData<PROPERTY_VALUE, unsigned int, varo::CListDataMemory<1>,
                                          varo::CListDataRefIF<PROPERTY_VALUE, unsigned int, 1>>;

// Appends a copy; null when the list is full.
inline varo::ListNode* AddPropertyValue(PropertyValueList& list, const PROPERTY_VALUE& value) {
    return list.CopyInsert(value);
}
// The first element with the name hash, or null.
inline PROPERTY_VALUE* FindPropertyValue(const PropertyValueList& list, uint32_t nameHash) {
    return list.GetElement(list.FindNodeByKey(nameHash, false));
}
// Removes the first element with the name hash; false when absent.
inline bool RemovePropertyValue(PropertyValueList& list, uint32_t nameHash) {
    return list.RemoveByKey(nameHash);
}
// Replaces the value of the first element with the name hash in place; false when absent.
inline bool ReplacePropertyValue(PropertyValueList& list, uint32_t nameHash, const varo::ParamValue& value) {
    PROPERTY_VALUE* element = FindPropertyValue(list, nameHash);
    if (element == nullptr) return false;
    element->m_value = value;
    return true;
}
// Removes every element of the group, walking from the head; the others keep their order.
uint32_t RemovePropertyValueGroup(PropertyValueList& list, int32_t group);

}  // namespace vesk
