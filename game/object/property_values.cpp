// The global named-value table: one static list, made current by Create, released by the teardown.
#include "game/object/property_values.h"

#include "engine/foundation/hash.h"
#include "engine/object/static_objects.h"

namespace vesk {

using varo::operator""_h;

namespace property_values_detail {

// Two lists, so that a new table is built beside the current one and a failed build leaves the
// current table in place.
PropertyValueList g_propertyValueTables[2];
PropertyValueList* g_propertyValues = nullptr;

// No release at process exit: the teardown releases the table while its memory area still
// exists, and a fatal exit must not free into areas that are already gone.

}  // namespace property_values_detail

bool PropertyValues::Create(uint32_t capacity) {
    using namespace property_values_detail;
    PropertyValueList* fresh =
        g_propertyValues == &g_propertyValueTables[0] ? &g_propertyValueTables[1] : &g_propertyValueTables[0];
    fresh->Release();
    if (capacity == 0 || !fresh->Create(kAreaId, capacity, false)) return false;
    if (g_propertyValues != nullptr) g_propertyValues->Release();
    g_propertyValues = fresh;
    return true;
}

bool PropertyValues::CreateFromSystemConfig() {
    return Create(varo::GetStaticListCapacity("PROPERTY_VALUE_NUM"_h));
}

void PropertyValues::Release() {
    using namespace property_values_detail;
    for (PropertyValueList& list : g_propertyValueTables) list.Release();
    g_propertyValues = nullptr;
}

PropertyValueList* PropertyValues::GetList() {
    return property_values_detail::g_propertyValues;
}

PROPERTY_VALUE* PropertyValues::Get(uint32_t nameHash) {
    PropertyValueList* list = GetList();
    return list != nullptr ? FindPropertyValue(*list, nameHash) : nullptr;
}

bool PropertyValues::Remove(uint32_t nameHash) {
    PropertyValueList* list = GetList();
    return list != nullptr && RemovePropertyValue(*list, nameHash);
}

uint32_t PropertyValues::RemoveGroup(uint32_t group) {
    PropertyValueList* list = GetList();
    return list != nullptr ? RemovePropertyValueGroup(*list, static_cast<int32_t>(group)) : 0;
}

bool PropertyValues::Put(const PROPERTY_VALUE& element) {
    PropertyValueList* list = GetList();
    if (list == nullptr) return false;
    if (list->CopyInsert(element) != nullptr) return true;
    // Full: room is made by age, not by use.
    if (!list->Remove(list->GetHeadNode())) return false;
    return list->CopyInsert(element) != nullptr;
}

bool PropertyValues::Put(uint32_t nameHash, uint32_t group, const varo::ParamValue& value) {
    PROPERTY_VALUE element;
    element.m_nameHash = nameHash;
    element.m_group = static_cast<int32_t>(group);
    element.m_value = value;
    return Put(element);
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
