// Resource properties: the stored default values of one property class, its own and (for a class
// with a base) merged with its base classes' values. This is the part objects read when they take
// their values; the resource property manager builds and owns them.
#pragma once

#include <cstdint>

#include "engine/object/param_value.h"

namespace varo {

struct ClassRegistration;

class CResProperty {
public:
    CResProperty() = default;
    CResProperty(const CResProperty&) = delete;
    CResProperty& operator=(const CResProperty&) = delete;

    // The list ApplyResProperty uses: the merged values when there are any, else the own values.
    ParamValueTable& GetAppliedValues() { return m_mergedValues.m_count != 0 ? m_mergedValues : m_ownValues; }

    uint32_t m_classHash = 0;
    int32_t m_priority = 0;
    ClassRegistration* m_pRegistration = nullptr;
    CResProperty* m_pBase = nullptr;
    ParamValueTable m_ownValues;
    ParamValueTable m_mergedValues;
    uint8_t m_explicitNoBase = 0;
};

}  // namespace varo
