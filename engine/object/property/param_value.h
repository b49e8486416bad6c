// Typed parameter values: the one small variant of the object system (a number, a text, a pointer
// or an array of such values, tagged with a type code and an element count), and the table of
// stored values a property class keeps. A ParamValue is a plain 16-byte record copied by value;
// only a ParamValueTable owns what its values point to (its texts live in its string pool when it
// has one, else in the text pool of the file it was read from).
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
    // An index at or past the count reads as 0, and so does a text or a pointer (its word is an
    // address, never a number).
    int32_t GetInt(uint32_t index = 0) const;
    int64_t GetInt64(uint32_t index = 0) const;  // integer bits zero-extended; floats as GetInt
    float GetFloat(uint32_t index = 0) const;

    static uint64_t FromPointer(const void* p) {
        return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p));
    }
};
static_assert(sizeof(ParamValue) == 16);

// The 32-bit number handed to a property copy-in: the first 4 of `length` bytes, or, when
// `length` is 0, the value record itself (`source` is a ParamValue), read as a number only when
// it holds one. A text or a pointer is never a count: its first word is an address. False when
// there is no number.
bool ReadCopyInNumber(const void* source, uint32_t length, uint32_t* out);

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

// Bytes of one element of an array value (count above 1) of `type`: 4 for the 32-bit numbers
// (types 0-2), 16 for every other type (type 5 holds ParamValue records).
uint32_t GetParamElementBytes(uint32_t type);

// One step of a value's path: a record's name hash and element index.
struct ParamPathStep {
    uint32_t m_nameHash = 0;
    uint32_t m_elementIndex = 0;
};

// The record of `count` records whose path is `path` (`length` steps, from the record itself up
// through its parent links to its top-level record), or null. Works on any array of records.
const PropertyValueRecord* FindParamPath(const PropertyValueRecord* records, uint32_t count,
                                         const ParamPathStep* path, uint32_t length);

// The stored values of a property class. Arrays, arrays of values and pointer buffers of its
// records belong to the table's memory area, and so does its string pool when it has one (the
// texts its values name; a table read from a file keeps its texts in the file's text pool).
struct ParamValueTable {
    uint8_t m_allocatorId = 0;  // bit 7: not owned, nothing is freed
    PropertyValueRecord* m_pRecords = nullptr;
    uint32_t m_count = 0;
    void* m_pIndex = nullptr;  // released with the records
    char* m_pStringPool = nullptr;  // released with the records
    uint32_t m_stringPoolSize = 0;

    // Frees every owned value buffer, the records, the index and the string pool; pointers, count
    // and pool size become 0.
    void Clear();
    // Deep copy into memory of area `allocatorId` (16-byte aligned records, zeroed, then filled):
    // arrays get buffers of their own, texts (single values and the text elements of arrays of
    // values) go to a new string pool in record order; opaque pointers and arrays nested below
    // the first level become null. `out` is cleared first. False (out left empty) when memory
    // ran out or `out` is this table.
    bool Copy(uint8_t allocatorId, ParamValueTable* out) const;
    // The first record with the name hash and, unless `elementIndex` is -1, that element index.
    const PropertyValueRecord* Find(uint32_t nameHash, int32_t elementIndex = -1) const;
    const PropertyValueRecord* FindPath(const ParamPathStep* path, uint32_t length) const {
        return FindParamPath(m_pRecords, m_pRecords != nullptr ? m_count : 0, path, length);
    }
    const PropertyValueRecord* GetEntry(uint32_t index) const {
        return (m_pRecords != nullptr && index < m_count) ? &m_pRecords[index] : nullptr;
    }
    // The records, the element bytes of every array value and the string pool.
    uint64_t GetByteSize() const;

    // Building blocks of table copies (shared with the resource properties' tables).
    // Bytes of text a value names: its own text, or the text elements of an array of values.
    static uint32_t GetValueTextBytes(const ParamValue& value);
    // Copies one value into memory of area `allocatorId` as Copy does; texts are written at
    // *textCursor, which advances. False when a buffer could not be had (out's data is then 0).
    static bool CopyValue(ParamValue* out, const ParamValue& in, uint8_t allocatorId, char** textCursor);
};

// A plain array of records without a string pool. The records are copies: what their values
// point to belongs to the table they came from, and only the array is freed.
struct ParamValueBlock {
    uint8_t m_allocatorId = 0;  // bit 7: not owned, nothing is freed
    PropertyValueRecord* m_pEntries = nullptr;
    uint32_t m_count = 0;

    // Clears the block, then allocates `count` records (16-byte aligned) in area `allocatorId`,
    // zeroes and copies them. False (block empty) when memory ran out.
    bool Create(uint8_t allocatorId, const PropertyValueRecord* entries, uint32_t count);
    // Frees the records (not when bit 7 of the id is set); count 0.
    void Clear();
};

}  // namespace varo
