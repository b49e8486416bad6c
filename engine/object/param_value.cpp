// Readers of typed values and the release of stored-value tables. The readers never read past an
// array: an index at or past a value's count, or a null array, reads as 0.
#include "engine/object/param_value.h"

#include "engine/foundation/allocator.h"
#include "engine/foundation/float_convert.h"

namespace varo {
namespace param_value_detail {

// The 32 bits of element `index` and the type of the value that holds it; false when absent.
bool FindElement(const ParamValue* v, uint32_t index, uint32_t* bits, uint32_t* type) {
    for (;;) {
        if (index == 0 && v->m_count < 2) {
            *bits = static_cast<uint32_t>(v->m_data);
            *type = v->m_type;
            return true;
        }
        if (index >= v->m_count || v->m_data == 0) return false;
        if (v->m_type != kParamArray) {
            std::memcpy(bits, static_cast<const uint8_t*>(v->GetPointer()) + size_t{index} * 4, 4);
            *type = v->m_type;
            return true;
        }
        v = static_cast<const ParamValue*>(v->GetPointer()) + index;
        index = 0;
    }
}

float BitsToFloat(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

}  // namespace param_value_detail

int32_t ParamValue::GetInt(uint32_t index) const {
    uint32_t bits = 0, type = 0;
    if (!param_value_detail::FindElement(this, index, &bits, &type)) return 0;
    if (type == kParamFloat) return TruncToI32(param_value_detail::BitsToFloat(bits));
    return static_cast<int32_t>(bits);
}

int64_t ParamValue::GetInt64(uint32_t index) const {
    uint32_t bits = 0, type = 0;
    if (!param_value_detail::FindElement(this, index, &bits, &type)) return 0;
    if (type == kParamFloat) {
        // Truncation toward zero in 64 bits; NaN and values out of range give INT64_MIN.
        const float f = param_value_detail::BitsToFloat(bits);
        if (f > -9.2233720e18f && f < 9.2233720e18f) return static_cast<int64_t>(f);
        return INT64_MIN;
    }
    return static_cast<int64_t>(bits);
}

float ParamValue::GetFloat(uint32_t index) const {
    uint32_t bits = 0, type = 0;
    if (!param_value_detail::FindElement(this, index, &bits, &type)) return 0.0f;
    if (type == kParamFloat) return param_value_detail::BitsToFloat(bits);
    return static_cast<float>(static_cast<int32_t>(bits));
}

void ParamValueTable::Clear() {
    const bool owned = (m_allocatorId & kAreaNotOwned) == 0;
    for (uint32_t i = 0; i < m_count && m_pRecords != nullptr; ++i) {
        ParamValue& value = m_pRecords[i].m_value;
        if (!value.HoldsPointer()) continue;
        if (owned && value.m_data != 0) FreeToAllocator(value.GetPointer(), m_allocatorId);
        value.m_data = 0;
    }
    if (owned) {
        if (m_pRecords != nullptr) FreeToAllocator(m_pRecords, m_allocatorId);
        if (m_pIndex != nullptr) FreeToAllocator(m_pIndex, m_allocatorId);
    }
    m_pRecords = nullptr;
    m_pIndex = nullptr;
    m_count = 0;
}

}  // namespace varo
