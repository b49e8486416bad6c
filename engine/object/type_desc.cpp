// Value stepping of type descriptors and the object module's nested-table hook. Stepping writes
// only inside the addressed element and never follows a null pointer.
#include "engine/object/type_desc.h"

#include <atomic>
#include <cmath>
#include <cstring>

namespace varo {
namespace type_desc_detail {

std::atomic<NestedTableFn> g_objectNestedTable{nullptr};

// Brings v into [lower, upper] (clamp) or wraps it by whole multiples of the range.
double BringIntoRange(double v, double lower, double upper, bool clamp) {
    if (v >= lower && v <= upper) return v;
    if (clamp) return v < lower ? lower : upper;
    const double range = upper - lower;
    double wrapped = std::fmod(v - lower, range);
    if (wrapped < 0) wrapped += range;
    return lower + wrapped;
}

}  // namespace type_desc_detail

const PropertyDescTable* GetObjectNestedTable(void* object, const TypeDesc* type) {
    const NestedTableFn getter = type_desc_detail::g_objectNestedTable.load(std::memory_order_acquire);
    return (getter != nullptr && object != nullptr) ? getter(object, type) : nullptr;
}

NestedTableFn SetObjectNestedTableGetter(NestedTableFn getter) {
    return type_desc_detail::g_objectNestedTable.exchange(getter, std::memory_order_acq_rel);
}

bool TypeDesc::IsSteppable(uint32_t index) const {
    if (Has(kTypeClass)) return false;
    if (Has(kTypePointer) && (Has(kTypeArray) || m_elementCount == 0)) return false;
    return index == 0 || index < m_elementCount;
}

bool TypeDesc::StepValue(void* value, float delta, uint32_t index, bool clamp) const {
    if (value == nullptr || !IsSteppable(index)) return false;
    uint8_t* element = static_cast<uint8_t*>(value);
    if (Has(kTypePointer)) {
        std::memcpy(&element, value, sizeof element);
        if (element == nullptr) return false;
    }
    element += size_t{index} * m_elementSize;
    const bool ranged = static_cast<int64_t>(m_lowerBound) != static_cast<int64_t>(m_upperBound);
    const double lower = m_lowerBound;
    const double upper = m_upperBound;

    if (Has(kTypeFloat)) {
        if (m_elementSize == 4) {
            float f;
            std::memcpy(&f, element, 4);
            double v = static_cast<double>(f + delta);
            if (ranged) v = type_desc_detail::BringIntoRange(v, lower, upper, clamp);
            f = static_cast<float>(v);
            std::memcpy(element, &f, 4);
            return true;
        }
        if (m_elementSize == 8) {
            double d;
            std::memcpy(&d, element, 8);
            d += delta;
            if (ranged) d = type_desc_detail::BringIntoRange(d, lower, upper, clamp);
            std::memcpy(element, &d, 8);
            return true;
        }
        return false;
    }

    int64_t v = 0;
    const bool isSigned = Has(kTypeSigned);
    switch (m_elementSize) {
        case 1:
            v = isSigned ? int64_t{*reinterpret_cast<int8_t*>(element)} : int64_t{*element};
            break;
        case 2: {
            uint16_t u;
            std::memcpy(&u, element, 2);
            v = isSigned ? int64_t{static_cast<int16_t>(u)} : int64_t{u};
            break;
        }
        case 4: {
            uint32_t u;
            std::memcpy(&u, element, 4);
            v = isSigned ? int64_t{static_cast<int32_t>(u)} : int64_t{u};
            break;
        }
        default:
            return false;
    }
    const double rounded = std::round(static_cast<double>(delta));  // half away from zero
    v += static_cast<int64_t>(rounded);
    if (ranged) {
        const int64_t lo = m_lowerBound;
        const int64_t hi = static_cast<int64_t>(m_upperBound) - 1;  // integers stay below upper
        if (hi >= lo && (v < lo || v > hi)) {
            if (clamp) {
                v = v < lo ? lo : hi;
            } else {
                const int64_t range = hi - lo + 1;
                int64_t offset = (v - lo) % range;
                if (offset < 0) offset += range;
                v = lo + offset;
            }
        }
    }
    if (IsBool()) v = v != 0;
    const uint32_t bits = static_cast<uint32_t>(v);
    std::memcpy(element, &bits, m_elementSize);  // little-endian: the low bytes
    return true;
}

}  // namespace varo
