// The global property values over the engine's list: the one store rule and the readers.
#include "game/object/property_values.h"

namespace vesk {

bool SetGlobalPropertyValue(const PROPERTY_VALUE& element) {
    PropertyValueList* list = varo::GetGlobalPropertyList();
    if (list == nullptr) return false;
    // A held key: its element takes the new value and becomes the newest, as a removal and an
    // append would leave it, with its key-index entry in place. A value whose arrays find no
    // memory changes nothing.
    switch (list->ReplaceKey(element)) {
        case PropertyValueList::ReplaceResult::kReplaced: return true;
        case PropertyValueList::ReplaceResult::kNoMemory: return false;
        case PropertyValueList::ReplaceResult::kNotHeld: break;
    }
    if (list->Add(element) != nullptr) return true;
    // Full: room is made by age, not by use.
    if (!list->IsFull() || !list->RemoveOldest()) return false;
    return list->Add(element) != nullptr;
}

bool PropertyValues::Create(uint32_t capacity) {
    return varo::CreateGlobalPropertyList(capacity);
}

void PropertyValues::Release() {
    varo::ReleaseGlobalPropertyList();
}

PropertyValueList* PropertyValues::GetList() {
    return varo::GetGlobalPropertyList();
}

PROPERTY_VALUE* PropertyValues::Get(uint32_t nameHash) {
    PropertyValueList* list = GetList();
    return list != nullptr ? list->Get(nameHash) : nullptr;
}

bool PropertyValues::Remove(uint32_t nameHash) {
    PropertyValueList* list = GetList();
    return list != nullptr && list->RemoveKey(nameHash);
}

uint32_t PropertyValues::RemoveGroup(uint32_t group) {
    PropertyValueList* list = GetList();
    return list != nullptr ? list->RemoveGroup(group) : 0;
}

bool PropertyValues::Put(uint32_t nameHash, uint32_t group, const varo::ParamValue& value) {
    PROPERTY_VALUE element;
    element.m_nameHash = nameHash;
    element.m_group = group;
    element.m_value = value;
    return SetGlobalPropertyValue(element);
}

namespace property_values_detail {
// The value a reader converts: an array of values is read through its first element (a single
// nested value too, whose field is a pointer, not a number). Nesting is bounded.
const varo::ParamValue& FirstScalar(const varo::ParamValue& value) {
    const varo::ParamValue* v = &value;
    for (int depth = 0; depth < 8 && v->m_type == varo::kParamArray && v->m_data != 0 && v->m_count != 0;
         ++depth)
        v = v->GetValues();
    return *v;
}
}  // namespace property_values_detail

int32_t ParamValueAsInt(const varo::ParamValue& value) {
    const varo::ParamValue& scalar = property_values_detail::FirstScalar(value);
    return scalar.m_type == varo::kParamArray ? 0 : scalar.GetInt(0);
}

int32_t PropertyValues::GetInt(uint32_t nameHash, int32_t fallback) {
    const PROPERTY_VALUE* element = Get(nameHash);
    return element != nullptr ? ParamValueAsInt(element->m_value) : fallback;
}

float PropertyValues::GetFloat(uint32_t nameHash, float fallback) {
    const PROPERTY_VALUE* element = Get(nameHash);
    if (element == nullptr) return fallback;
    const varo::ParamValue& value = property_values_detail::FirstScalar(element->m_value);
    return value.m_type == varo::kParamArray ? 0.0f : value.GetFloat(0);
}

}  // namespace vesk
