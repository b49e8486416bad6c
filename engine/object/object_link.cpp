// The link and property base classes and the root property table.
#include "engine/object/object_link.h"

#include "engine/object/property/res_property.h"

namespace varo {

bool CObjectLink::OnQuery(const uint32_t*, void*, int32_t) {
    return false;
}

bool CObjectLink::OnMessage(uint32_t hash, void* argument, int32_t count, const void*) {
    // The other seven words start as zero. OnQuery does not get the values pointer, so a class
    // that needs it overrides OnMessage.
    uint32_t block[8] = {hash};
    return OnQuery(block, argument, count);
}

// clang-format off
VARO_PROPERTY_TABLE(CProperty, nullptr){
    VARO_PROP_RO(m_pObject),
    VARO_PROP_RO(m_pTypeName),
    VARO_PROP_RO(m_memHdl),
    VARO_PROP_RO(m_pResProperty),
} VARO_PROPERTY_TABLE_END;
// clang-format on

void CProperty::ApplyResProperty(CResProperty* resProperty) {
    // The virtual call picks the derived class's table; without a table the call changes nothing.
    const PropertyDescTable* table = GetPropertyTable();
    if (table == nullptr) return;
    // Stored before the null test, so null forgets the old resource property and writes no values.
    m_pResProperty = resProperty;
    if (resProperty == nullptr) return;
    ParamValueTable& values = resProperty->GetAppliedValues();
    ApplyPropertyValues(table, this, values.m_pRecords, values.m_count);
}

}  // namespace varo
