// Value-type descriptors of the property tables: one TypeDesc per value type, built on first use
// under thread-safe one-time initialisation and never freed. GetTypeDesc<T> is open: a value type
// joins by specialising TypeDescTraits<T> (see the end of this file and the pointer-to-property
// traits in object_link.h); a type without traits does not compile as a property.
#pragma once

#include <cstdint>
#include <type_traits>

#include "engine/foundation/hash.h"

namespace varo {

class CObject;
class CResProperty;
struct PropertyDescTable;
struct TypeDesc;
// Math value types (engine/foundation/math_types.h); their traits need no definition.
struct CVector2;
struct TVector3;
struct TVector4;
struct TMatrix34;

// Given the address of a class-typed value, the property table of that value (null for none).
using NestedTableFn = const PropertyDescTable* (*)(void* value, const TypeDesc* type);

enum TypeDescFlag : uint8_t {
    kTypePointer = 0x01,  // the member holds a pointer to the value(s)
    kTypeClass = 0x02,  // an object with a property table of its own; not a number
    kTypeSigned = 0x04,
    kTypeFloat = 0x08,
    kTypeArray = 0x10,  // several elements inline or behind the pointer
    kTypeBoolOrHash = 0x20,  // the truth value and the name hash (no reader looks at it)
};

struct TypeDesc {
    const void* m_typeId = nullptr;  // unique per value type
    NestedTableFn m_nestedTable = nullptr;
    uint16_t m_elementSize = 0;  // class types: the object size (0 when not known here)
    uint16_t m_elementCount = 0;  // 0 and 1 both mean one element
    int32_t m_lowerBound = 0;  // equal bounds: no range
    uint32_t m_upperBound = 0;
    uint8_t m_flags = 0;

    bool Has(uint8_t flag) const { return (m_flags & flag) != 0; }
    uint32_t GetElementCount() const { return m_elementCount > 1 ? m_elementCount : 1; }
    bool IsBool() const { return Has(kTypeBoolOrHash) && m_elementSize == 1; }

    // Value editing (tools): refuses class types and pointer types that are arrays or have no
    // element count; index 0 is always accepted, others must be below the element count.
    bool IsSteppable(uint32_t index) const;
    // Adds delta to element `index` of the value at `value` (floats of 4 or 8 bytes directly,
    // integers the delta rounded half away from zero), then brings it into the bounds when they
    // differ: floats into [lower, upper], integers into [lower, upper - 1], clamped or wrapped.
    bool StepValue(void* value, float delta, uint32_t index, bool clamp) const;
};

// What a value type's descriptor holds. Specialise TypeDescTraits<T> with a `kInfo` of this type;
// `kBoundsFromFirstUse` lets the first GetTypeDesc<T>(lower, upper) call fix the bounds.
struct TypeDescInfo {
    NestedTableFn nestedTable;
    uint16_t elementSize;
    uint16_t elementCount;
    int32_t lowerBound;
    uint32_t upperBound;
    uint8_t flags;
};

template <class T>
struct TypeDescTraits;  // no traits: not a property value type

namespace type_desc_detail {
template <class T>
struct TypeTag {
    static constexpr char id = 0;
};
template <class T>
constexpr uint8_t ScalarFlags() {
    if constexpr (std::is_same_v<T, bool>) {
        return kTypeBoolOrHash;
    } else if constexpr (std::is_floating_point_v<T>) {
        return kTypeSigned | kTypeFloat;
    } else {
        return std::is_signed_v<T> ? kTypeSigned : 0;
    }
}
template <class T>
struct HasFirstUseBounds : std::false_type {};
template <class T>
requires(TypeDescTraits<T>::kBoundsFromFirstUse) struct HasFirstUseBounds<T> : std::true_type {
};
}  // namespace type_desc_detail

// The descriptor of T. For types whose traits take their bounds from the first use, the bounds
// given on the very first call hold for every member of that type.
template <class T>
const TypeDesc* GetTypeDesc(int32_t lowerBound = 0, uint32_t upperBound = 0) {
    static const TypeDesc desc = [&] {
        constexpr TypeDescInfo info = TypeDescTraits<T>::kInfo;
        TypeDesc d;
        d.m_typeId = &type_desc_detail::TypeTag<T>::id;
        d.m_nestedTable = info.nestedTable;
        d.m_elementSize = info.elementSize;
        d.m_elementCount = info.elementCount;
        d.m_lowerBound = info.lowerBound;
        d.m_upperBound = info.upperBound;
        d.m_flags = info.flags;
        if constexpr (type_desc_detail::HasFirstUseBounds<T>::value) {
            d.m_lowerBound = lowerBound;
            d.m_upperBound = upperBound;
        }
        return d;
    }();
    return &desc;
}

// Numbers: bool, characters, integers, float, double.
template <class T>
requires(std::is_arithmetic_v<T>) struct TypeDescTraits<T> {
    static constexpr TypeDescInfo kInfo = {
        nullptr, sizeof(T), 1, 0, std::is_same_v<T, bool> ? 2u : 0u, type_desc_detail::ScalarFlags<T>()};
    // Unsigned short and float members carry the bounds of their type's first use.
    static constexpr bool kBoundsFromFirstUse = std::is_same_v<T, unsigned short> || std::is_same_v<T, float>;
};

// Enumerations read and write as their underlying integer.
template <class T>
requires(std::is_enum_v<T>) struct TypeDescTraits<T> {
    using U = std::underlying_type_t<T>;
    static constexpr TypeDescInfo kInfo = {nullptr, sizeof(U), 1, 0, 0, type_desc_detail::ScalarFlags<U>()};
};

// Inline arrays of numbers (char[32] name buffers, unsigned int[2], float[3], ...).
template <class T, size_t N>
requires(std::is_arithmetic_v<T>&& N <= 0xFFFF) struct TypeDescTraits<T[N]> {
    static constexpr TypeDescInfo kInfo = {
        nullptr, sizeof(T), static_cast<uint16_t>(N),
        0,       0,         static_cast<uint8_t>(type_desc_detail::ScalarFlags<T>() | kTypeArray)};
};

// Numbers behind a pointer: contiguous elements, as many as the member's count source says (one
// when it has none).
template <class T>
requires(std::is_arithmetic_v<T>) struct TypeDescTraits<T*> {
    static constexpr TypeDescInfo kInfo = {
        nullptr, sizeof(T), 1, 0, 0, static_cast<uint8_t>(type_desc_detail::ScalarFlags<T>() | kTypePointer)};
};

// Names held as a pointer to their text.
template <>
struct TypeDescTraits<char*> {
    static constexpr TypeDescInfo kInfo = {nullptr, 1, 1, 0, 0, kTypePointer | kTypeSigned};
};
template <>
struct TypeDescTraits<const char*> : TypeDescTraits<char*> {};

// Name hashes, single and in arrays.
template <>
struct TypeDescTraits<hash32> {
    static constexpr TypeDescInfo kInfo = {nullptr, 4, 1, 0, 2, kTypeBoolOrHash};
};
template <size_t N>
struct TypeDescTraits<hash32[N]> {
    static constexpr TypeDescInfo kInfo = {nullptr, 4, static_cast<uint16_t>(N),
                                           0,       0, kTypeBoolOrHash | kTypeArray};
};

// Float vectors and matrices: N floats.
template <uint16_t N>
struct FloatArrayTraits {
    static constexpr TypeDescInfo kInfo = {nullptr, 4, N, 0, 0, kTypeSigned | kTypeFloat | kTypeArray};
};
template <>
struct TypeDescTraits<CVector2> : FloatArrayTraits<2> {};
template <>
struct TypeDescTraits<TVector3> : FloatArrayTraits<3> {};
template <>
struct TypeDescTraits<TVector4> : FloatArrayTraits<4> {};
template <>
struct TypeDescTraits<TMatrix34> : FloatArrayTraits<12> {};

// Objects: the nested table is the object's own GetPropertyTable, reached through the getter the
// object module installs (SetObjectNestedTableGetter); the object size is not known here.
const PropertyDescTable* GetObjectNestedTable(void* object, const TypeDesc* type);
// Installs the object module's getter and returns the previous one (null: objects have no table).
NestedTableFn SetObjectNestedTableGetter(NestedTableFn getter);
template <>
struct TypeDescTraits<CObject*> {
    static constexpr TypeDescInfo kInfo = {&GetObjectNestedTable, 0, 1, 0, 0, kTypePointer | kTypeClass};
};
// Resource properties are class-typed but have no table.
template <>
struct TypeDescTraits<CResProperty*> {
    static constexpr TypeDescInfo kInfo = {nullptr, 0, 1, 0, 0, kTypePointer | kTypeClass};
};

}  // namespace varo
