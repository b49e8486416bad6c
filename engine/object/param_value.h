// Typed parameter values: the one small variant of the object system (a number, a text, a pointer
// or an array of such values, tagged with a type code and an element count), and the table of
// stored values a property class keeps. A ParamValue is a plain 16-byte record copied by value;
// only a ParamValueTable owns what its values point to (texts excepted: they live in text pools).
#pragma once

#include <cstdint>
#include <cstring>

namespace varo {

enum ParamType : uint32_t {
    kParamInt = 0,  // signed 32-bit (booleans as 0/1)
    kParamUInt = 1,  // unsigned 32-bit (name hashes, ids)
    kParamFloat = 2,
    kParamText = 3,  // pointer to a zero-terminated text
    kParamPointer = 4,  // opaque pointer to an object or buffer
    kParamArray = 5,  // pointer to m_count ParamValue records
    kParamNone = 6,
};

struct ParamValue {
    uint64_t m_data = 0;  // the value (count <= 1) or a pointer to the elements
    uint32_t m_type = kParamNone;
    uint32_t m_count = 1;

    // Makers for values handed around for a call; they own nothing.
    static ParamValue Int(int32_t v) { return {static_cast<uint32_t>(v), kParamInt, 1}; }
    static ParamValue UInt(uint32_t v) { return {v, kParamUInt, 1}; }
    static ParamValue Float(float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        return {bits, kParamFloat, 1};
    }
    static ParamValue Text(const char* text) { return {FromPointer(text), kParamText, 1}; }
    static ParamValue Pointer(const void* p) { return {FromPointer(p), kParamPointer, 1}; }
    // `count` 4-byte elements of type kParamInt, kParamUInt or kParamFloat.
    static ParamValue Array32(uint32_t type, const void* elements, uint32_t count) {
        return {FromPointer(elements), type, count};
    }
    static ParamValue Values(const ParamValue* values, uint32_t count) {
        return {FromPointer(values), kParamArray, count};
    }

    void* GetPointer() const { return reinterpret_cast<void*>(static_cast<uintptr_t>(m_data)); }
    const char* GetText() const {
        return m_type == kParamText ? static_cast<const char*>(GetPointer()) : nullptr;
    }
    const ParamValue* GetValues() const {
        return m_type == kParamArray ? static_cast<const ParamValue*>(GetPointer()) : nullptr;
    }
    void SetPointer(const void* p) { m_data = FromPointer(p); }
    // True when m_data points at an array (or at a buffer) rather than holding the value.
    bool HoldsPointer() const { return m_count > 1 || m_type == kParamArray || m_type == kParamPointer; }

    // Element `index`, walking into arrays of values (element i of a type-5 value is the first
    // element of its i-th record). Floats read as integers truncate toward zero (NaN and out of
    // range give INT32_MIN); other elements read as floats convert as signed 32-bit integers.
    // An index at or past the count reads as 0.
    int32_t GetInt(uint32_t index = 0) const;
    int64_t GetInt64(uint32_t index = 0) const;  // integer bits zero-extended; floats as GetInt
    float GetFloat(uint32_t index = 0) const;

    static uint64_t FromPointer(const void* p) {
        return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p));
    }
};
static_assert(sizeof(ParamValue) == 16);

// A stored value: one record of a property class's value list, as the property data files make it
// and CProperty::ApplyResProperty applies it.
struct PropertyValueRecord {
    uint32_t m_nameHash = 0;
    uint32_t m_indexHint = 0;  // global index in the class chain; repaired when stale
    ParamValue m_value;
    uint16_t m_descendantCount = 0;  // following records that belong to the object this one names
    int16_t m_parentLink = 0;  // minus the distance back to the record opening the group; 0 at top
    uint16_t m_childCount = 0;  // direct members of the group this record opens
    uint16_t m_elementIndex = 0;  // element of an array member the value goes to
};
static_assert(sizeof(PropertyValueRecord) == 32);

// The stored values of a property class. Arrays, arrays of values and pointer buffers of its
// records belong to the table's memory area.
struct ParamValueTable {
    uint8_t m_allocatorId = 0;  // bit 7: not owned, nothing is freed
    PropertyValueRecord* m_pRecords = nullptr;
    uint32_t m_count = 0;
    void* m_pIndex = nullptr;  // released with the records

    // Frees every owned value buffer, the records and the index; pointers and count become 0.
    void Clear();
};

}  // namespace varo
