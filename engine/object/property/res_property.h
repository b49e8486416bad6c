// Resource properties: the stored default values of one property class, its own and (for a class
// with a base) merged with its base classes' values. This is the part objects read when they take
// their values; the resource property manager builds and owns them. A resource property owns its
// value tables (records, their arrays and their texts, all in its own memory area) and keeps no
// pointer into the class record it was made from.
#pragma once

#include <cstdint>

#include "engine/object/property/param_value.h"

namespace varo {

struct ClassRegistration;
struct PropertyClassInfo;

class CResProperty {
public:
    CResProperty() = default;
    ~CResProperty() { ClearValues(); }
    CResProperty(const CResProperty&) = delete;
    CResProperty& operator=(const CResProperty&) = delete;

    // The list ApplyResProperty uses: the merged values when there are any, else the own values.
    ParamValueTable& GetAppliedValues() { return m_mergedValues.m_count != 0 ? m_mergedValues : m_ownValues; }
    const ParamValueTable& GetAppliedValues() const {
        return m_mergedValues.m_count != 0 ? m_mergedValues : m_ownValues;
    }

    // Fills a new resource property from a class record (own values copied into area
    // `allocatorId`) over `base` (null for none), binds it to its class registration and, when the
    // record gives a pool size and the class's pool has none yet, creates that pool in the area.
    // With a base, the merged values are built. False when memory ran out (tables left empty).
    bool Setup(uint8_t allocatorId, const PropertyClassInfo& record, CResProperty* base);
    // Rebuilds the merged values from the base's list and the own values (nothing without base).
    bool BuildMergedValues(uint8_t allocatorId);
    // Bytes held by the value tables: the own values and the merged values, each with its
    // records, array buffers and string pool (the merged list is a full table of its own).
    uint64_t GetByteSize() const { return m_ownValues.GetByteSize() + m_mergedValues.GetByteSize(); }
    // Frees both value tables.
    void ClearValues() {
        m_ownValues.Clear();
        m_mergedValues.Clear();
    }

    uint32_t m_classHash = 0;
    int32_t m_priority = 0;
    ClassRegistration* m_pRegistration = nullptr;
    CResProperty* m_pBase = nullptr;
    ParamValueTable m_ownValues;
    ParamValueTable m_mergedValues;
    uint8_t m_explicitNoBase = 0;
};

}  // namespace varo
