// Property descriptor tables: per class, one static table naming the members a class adds (name,
// value type, offset, size, count source, copy routines), chained to the base class's table.
// Indices are global along the chain (the root class's entries first). Tables are built once
// under thread-safe one-time initialisation and are read-only afterwards; lookups compare hashes,
// through a sorted hash index where the table has one. A reader that runs every frame resolves its
// property once (ResolvedProperty) and reads the member directly after that.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "engine/foundation/hash.h"
#include "engine/object/property/param_value.h"
#include "engine/object/type_desc.h"

namespace varo {

struct PropertyDesc;

// Copy-out reads the member into `dest`; copy-in writes it from `source`. `length` 0 stands for
// the rest of the member from `offset`; the standard routines never pass the member's end.
using PropertyCopyOutFn = bool (*)(const PropertyDesc* desc, const void* object, void* dest, uint32_t length,
                                   uint32_t offset);
using PropertyCopyInFn = bool (*)(const PropertyDesc* desc, void* object, const void* source, uint32_t length,
                                  uint32_t offset);

bool CopyFieldOut(const PropertyDesc* desc, const void* object, void* dest, uint32_t length, uint32_t offset);
bool CopyFieldIn(const PropertyDesc* desc, void* object, const void* source, uint32_t length,
                 uint32_t offset);
// The member holds radians; outside it is seen in degrees (each 32-bit float converted).
bool CopyDegreesOut(const PropertyDesc* desc, const void* object, void* dest, uint32_t length,
                    uint32_t offset);
bool CopyDegreesIn(const PropertyDesc* desc, void* object, const void* source, uint32_t length,
                   uint32_t offset);

struct PropertyDesc {
    const char* m_name = nullptr;
    const TypeDesc* m_type = nullptr;
    uint32_t m_nameHash = 0;
    uint32_t m_offset = 0;
    uint32_t m_size = 0;
    uint32_t m_countSourceHash = 0;  // name of the property holding the element count; 0: none
    const PropertyDesc* m_pCountSource = nullptr;  // resolved when the table is built
    PropertyCopyOutFn m_copyOut = nullptr;
    PropertyCopyInFn m_copyIn = nullptr;  // null: read-only
    // Set when the table is built: a 4-byte member of plain bytes with no count source, which a
    // single number may be stored into directly (see SetFirstPropertyValue).
    uint8_t m_storeKind = 0;

    bool IsReadOnly() const { return m_copyIn == nullptr; }
    // The count source's value (its first 32-bit word) when it resolved, else the type's count.
    uint32_t GetCount(const void* object) const;
    // Address of one element, or null: an index past the count, or a null pointer member.
    void* GetElementPtr(void* object, uint32_t index) const;
    // Writes `value` into element `index` (and the following elements for several values, never
    // past the member's last element), converting between integers and floats. False when the
    // member is read-only, the index is out of range or the value does not fit the member.
    bool SetValue(void* object, const ParamValue& value, uint32_t index) const;
};

// Fills one entry; the name hash comes from the name (0 for null or empty).
void InitPropEntry(PropertyDesc* entry, const char* name, const TypeDesc* type, uint32_t offset,
                   uint32_t size, PropertyCopyOutFn copyOut, PropertyCopyInFn copyIn,
                   uint32_t countSourceHash);

// One slot of a table's hash index: an open-addressed table of the own entries by name hash
// (linear probing from the hash's low bits, a power-of-two number of slots, at least four times the
// entries). Entries go in in entry order, so of equal hashes the first entry is found first.
struct PropertyHashSlot {
    uint32_t nameHash = 0;
    uint32_t entryPlusOne = 0;  // 0: an empty slot
};
// The slots an index of `count` entries takes.
constexpr uint32_t PropertyIndexSlots(size_t count) {
    uint32_t slots = 8;
    while (slots < 4 * count) slots *= 2;
    return slots;
}

struct PropertyDescTable {
    uint32_t m_count = 0;
    const PropertyDesc* m_entries = nullptr;
    const PropertyDescTable* m_base = nullptr;
    const PropertyHashSlot* m_index = nullptr;  // null: the entries are walked
    uint32_t m_indexMask = 0;  // slots - 1

    // Sets the header and resolves every entry's count source (own entries, then the base chain).
    // With `index` (PropertyIndexSlots(count) slots) lookups probe it instead of walking.
    static PropertyDescTable* Init(PropertyDescTable* table, PropertyDesc* entries, uint32_t count,
                                   const PropertyDescTable* base, PropertyHashSlot* index = nullptr);

    // Own entries first (first match wins), then the base chain; `outIndex` gets the global index.
    const PropertyDesc* Find(uint32_t nameHash, uint32_t* outIndex = nullptr) const {
        if (outIndex != nullptr) return FindWithIndex(nameHash, outIndex);
        for (const PropertyDescTable* t = this; t != nullptr; t = t->m_base) {
            if (const PropertyDesc* desc = t->FindOwn(nameHash)) return desc;
        }
        return nullptr;
    }
    // The first own entry of the name; null when the table's own entries lack it.
    const PropertyDesc* FindOwn(uint32_t nameHash) const {
        if (m_index != nullptr) {
            for (uint32_t s = nameHash & m_indexMask;; s = (s + 1) & m_indexMask) {
                const PropertyHashSlot& slot = m_index[s];
                if (slot.entryPlusOne == 0) return nullptr;
                if (slot.nameHash == nameHash) return &m_entries[slot.entryPlusOne - 1];
            }
        }
        for (uint32_t i = 0; i < m_count; ++i) {
            if (m_entries[i].m_nameHash == nameHash) return &m_entries[i];
        }
        return nullptr;
    }
    const PropertyDesc* FindWithIndex(uint32_t nameHash, uint32_t* outIndex) const;
    const PropertyDesc* GetAt(uint32_t globalIndex) const;
    uint32_t CountAll() const;

    // Set element 0 by name: false when absent, read-only or refused.
    bool SetValueByHash(uint32_t nameHash, void* object, const ParamValue& value) const;
    // Raw bytes through the member's copy-in at byte offset 0.
    bool SetRawByHash(uint32_t nameHash, void* object, const void* source, uint32_t length) const;
    // Raw bytes through the member's copy-out at byte offset 0 (length 0: the whole member).
    bool GetRawByHash(uint32_t nameHash, const void* object, void* dest, uint32_t length) const;

    // Applies stored values in order to `object` (see ApplyPropertyValues).
    void ApplyValues(void* object, PropertyValueRecord* records, uint32_t count) const;
};

// The member's bytes through its copy-out at offset 0 (length 0: the whole member). A member of
// plain bytes (the standard copy-out) is copied here, in place, with what that routine would copy.
inline bool ReadPropertyBytes(const PropertyDesc* desc, const void* object, void* dest, uint32_t length) {
    if (desc->m_copyOut == &CopyFieldOut) {
        const uint8_t* member = static_cast<const uint8_t*>(object) + desc->m_offset;
        if (length != 0 && length <= desc->m_size) {
            __builtin_memcpy(dest, member, length);  // a constant length copies inline
        } else {
            __builtin_memcpy(dest, member, desc->m_size);
        }
        return true;
    }
    return desc->m_copyOut != nullptr && desc->m_copyOut(desc, object, dest, length, 0);
}

// The kinds of m_storeKind.
enum PropertyStoreKind : uint8_t {
    kStoreGeneral = 0,  // through SetValue
    kStoreWord = 1,  // a 32-bit integer (not a bool)
    kStoreFloat = 2,  // a 32-bit float
};

// Element 0 of the member set from `value`, as SetValue(object, value, 0) sets it; a single
// number into a plain numeric member is converted and stored without SetValue's general path.
bool SetFirstPropertyValueGeneral(const PropertyDesc* desc, void* object, const ParamValue& value);
inline bool SetFirstPropertyValue(const PropertyDesc* desc, void* object, const ParamValue& value) {
    if (desc->m_storeKind != kStoreGeneral && value.m_count < 2) {
        uint8_t* member = static_cast<uint8_t*>(object) + desc->m_offset;
        const auto bits = static_cast<uint32_t>(value.m_data);
        if (value.m_type == kParamInt || value.m_type == kParamUInt) {
            if (desc->m_storeKind == kStoreWord) {
                __builtin_memcpy(member, &bits, 4);
            } else {
                const float f = static_cast<float>(static_cast<int32_t>(bits));
                __builtin_memcpy(member, &f, 4);
            }
            return true;
        }
        if (value.m_type == kParamFloat && desc->m_storeKind == kStoreFloat) {
            __builtin_memcpy(member, &bits, 4);
            return true;
        }
    }
    return SetFirstPropertyValueGeneral(desc, object, value);
}

// Forced inline: clang emitted it out of line, and the call with the value passed through memory
// cost a third of a write by hash; inlined, a caller's constant name hash and value kind fold into
// the probe and the store.
[[gnu::always_inline]] inline bool PropertyDescTable::SetValueByHash(uint32_t nameHash, void* object,
                                                                    const ParamValue& value) const {
    const PropertyDesc* desc = Find(nameHash);
    return desc != nullptr && desc->m_copyIn != nullptr && SetFirstPropertyValue(desc, object, value);
}

inline bool PropertyDescTable::GetRawByHash(uint32_t nameHash, const void* object, void* dest,
                                            uint32_t length) const {
    const PropertyDesc* desc = Find(nameHash);
    return desc != nullptr && ReadPropertyBytes(desc, object, dest, length);
}

// A property resolved once by name hash and kept: while the object's table is the one it was
// resolved against, a read or write goes straight to the descriptor (a member of plain bytes is
// copied in place, without the copy routine's call); another table (the object's class changed)
// resolves it again. One instance per reader and thread: resolving writes the cache. An instance
// resolved when made, against a table that never changes (a per-frame reader's function-local
// static), is only read afterwards, so threads may share it.
class ResolvedProperty {
public:
    constexpr explicit ResolvedProperty(uint32_t nameHash) : m_nameHash(nameHash) {}
    ResolvedProperty(uint32_t nameHash, const PropertyDescTable* table) : m_nameHash(nameHash) {
        Resolve(table);
    }

    uint32_t GetNameHash() const { return m_nameHash; }
    // The descriptor in `table` (null when the table lacks it or is null). Always inline: a call
    // would take the instance's address, and a reader's instance kept in registers then goes to
    // memory around its every read.
    [[gnu::always_inline]] const PropertyDesc* Resolve(const PropertyDescTable* table) {
        if (table != m_pTable) {
            m_pTable = table;
            m_pDesc = table != nullptr ? table->Find(m_nameHash) : nullptr;
            const bool plain = m_pDesc != nullptr && m_pDesc->m_copyOut == &CopyFieldOut;
            m_offset = plain ? m_pDesc->m_offset : 0;
            m_plainSize = plain ? m_pDesc->m_size : 0;
            const uintptr_t address = reinterpret_cast<uintptr_t>(table);
            m_wordTable[0] = m_plainSize >= 1 ? address : kNoTable;
            m_wordTable[1] = m_plainSize >= 2 ? address : kNoTable;
            m_wordTable[2] = m_plainSize >= 4 ? address : kNoTable;
            m_wordTable[3] = m_plainSize >= 8 ? address : kNoTable;
        }
        return m_pDesc;
    }
    // As PropertyDescTable::GetRawByHash: the member's bytes (at most `length`; 0: the whole
    // member) into `dest`; false when the table lacks the property or it cannot be read.
    bool Read(const PropertyDescTable* table, const void* object, void* dest, uint32_t length) {
        if (__builtin_expect(table == m_pTable && length - 1 < m_plainSize, 1)) {  // plain, 1..size bytes
            __builtin_memcpy(dest, static_cast<const uint8_t*>(object) + m_offset, length);
            return true;
        }
        const PropertyDesc* desc = Resolve(table);
        return desc != nullptr && ReadPropertyBytes(desc, object, dest, length);
    }
    // The member's first sizeof(T) bytes as a T, or `fallback` when the table lacks the property
    // or it cannot give that many bytes.
    template <class T>
    [[gnu::always_inline]] T ReadValue(const PropertyDescTable* table, const void* object, T fallback) {
        if constexpr (std::has_single_bit(sizeof(T)) && sizeof(T) <= 8) {
            // A value of 1, 2, 4 or 8 bytes: one compare against the table kept for that size, so
            // the read is a compare, a branch and the load (two tests cost a reader in a loop twice
            // the time).
            constexpr uint32_t k = std::countr_zero(sizeof(T));
            if (__builtin_expect(reinterpret_cast<uintptr_t>(table) == m_wordTable[k], 1)) {
                T value;
                __builtin_memcpy(&value, static_cast<const uint8_t*>(object) + m_offset, sizeof(T));
                return value;
            }
        } else if (__builtin_expect(table == m_pTable, 1)) {
            // Two nested tests: written as one `&&` condition, the size test was computed ahead of
            // the table test and the cached fields were loaded again on every read.
            if (__builtin_expect(sizeof(T) <= m_plainSize, 1)) {
                T value;
                __builtin_memcpy(&value, static_cast<const uint8_t*>(object) + m_offset, sizeof(T));
                return value;
            }
        }
        const PropertyDesc* desc = Resolve(table);
        if (desc == nullptr || desc->m_size < sizeof(T)) return fallback;
        T value = fallback;
        return ReadPropertyBytes(desc, object, &value, sizeof(T)) ? value : fallback;
    }
    // As PropertyDescTable::SetRawByHash, through the member's copy-in.
    bool Write(const PropertyDescTable* table, void* object, const void* source, uint32_t length) {
        const PropertyDesc* desc = Resolve(table);
        return desc != nullptr && desc->m_copyIn != nullptr && desc->m_copyIn(desc, object, source, length, 0);
    }

private:
    static constexpr uint32_t kWordSizes = 4;  // values of 1, 2, 4 and 8 bytes
    static constexpr uintptr_t kNoTable = 1;  // no table's address, nor null's
    uint32_t m_nameHash = 0;
    uint32_t m_plainSize = 0;  // the member's size when it is plain bytes, else 0
    uintptr_t m_offset = 0;  // pointer-wide: the read adds it to the object's address as it is
    // For each value size 1 << k: the resolved table's address when a read of that many bytes is a
    // plain copy from the member, else kNoTable (no table, null included, matches it).
    uintptr_t m_wordTable[kWordSizes] = {kNoTable, kNoTable, kNoTable, kNoTable};
    const PropertyDescTable* m_pTable = nullptr;
    const PropertyDesc* m_pDesc = nullptr;
};

// Applies `count` records to `object` described by `table`: each record finds its descriptor by
// its index hint (repaired in place when stale) or its name hash; a record with descendants
// applies the next records to the object its member points to, with that object's table. A record
// the table lacks is skipped with its whole group; failed values are ignored.
void ApplyPropertyValues(const PropertyDescTable* table, void* object, PropertyValueRecord* records,
                         uint32_t count);

template <class T>
PropertyDesc MakePropEntry(const char* name, uint32_t offset, uint32_t size, PropertyCopyOutFn copyOut,
                           PropertyCopyInFn copyIn, uint32_t countSourceHash = 0, int32_t lowerBound = 0,
                           uint32_t upperBound = 0) {
    PropertyDesc entry;
    InitPropEntry(&entry, name, GetTypeDesc<T>(lowerBound, upperBound), offset, size, copyOut, copyIn,
                  countSourceHash);
    return entry;
}

// A plain record type that is the element of a "Param" array declares
//     static constexpr bool kPropertyRecord = true;
//     static const PropertyDescTable* PropertyTable();
// and its pointer becomes a class-typed value whose nested table is the record's table.
template <class R>
requires(R::kPropertyRecord) struct TypeDescTraits<R*> {
    static const PropertyDescTable* Nested(void*, const TypeDesc*) { return R::PropertyTable(); }
    static constexpr TypeDescInfo kInfo = {&Nested, static_cast<uint16_t>(sizeof(R)), 1, 0,
                                           0,       kTypePointer | kTypeClass};
};

// The same records held in place, alone or as a fixed array (saved records nest this way). A
// single record larger than the 16-bit element size stores size 0: only element 0 is ever
// addressed. Array elements are addressed by element size, so an array's record must fit it.
template <class R>
requires(R::kPropertyRecord) struct TypeDescTraits<R> {
    static const PropertyDescTable* Nested(void*, const TypeDesc*) { return R::PropertyTable(); }
    static constexpr TypeDescInfo kInfo = {
        &Nested, static_cast<uint16_t>(sizeof(R) <= 0xFFFF ? sizeof(R) : 0), 1, 0, 0, kTypeClass};
};
template <class R, size_t N>
requires(R::kPropertyRecord&& N <= 0xFFFF) struct TypeDescTraits<R[N]> {
    static_assert(sizeof(R) <= 0xFFFF, "array elements are addressed by a 16-bit element size");
    static const PropertyDescTable* Nested(void*, const TypeDesc*) { return R::PropertyTable(); }
    static constexpr TypeDescInfo kInfo = {
        &Nested, static_cast<uint16_t>(sizeof(R)), static_cast<uint16_t>(N), 0, 0, kTypeClass | kTypeArray};
};

// Opaque values (handles, handle collections, packed bit grids): a type that declares
//     static constexpr bool kPropertyPlainValue = true;
// is one plain value of its size, copied as bytes; inline arrays of them are N such elements.
template <class V>
requires(V::kPropertyPlainValue) struct TypeDescTraits<V> {
    static constexpr TypeDescInfo kInfo = {
        nullptr, static_cast<uint16_t>(sizeof(V) <= 0xFFFF ? sizeof(V) : 0), 1, 0, 0, 0};
};
template <class V, size_t N>
requires(V::kPropertyPlainValue&& N <= 0xFFFF) struct TypeDescTraits<V[N]> {
    static constexpr TypeDescInfo kInfo = {
        nullptr,   static_cast<uint16_t>(sizeof(V) <= 0xFFFF ? sizeof(V) : 0), static_cast<uint16_t>(N), 0, 0,
        kTypeArray};
};

}  // namespace varo

// Declares a class's table inside the class: a static builder and the virtual getter.
//     class CFoo : public CProperty { VARO_PROPERTY_TABLE_DECLARE(); ... };
#define VARO_PROPERTY_TABLE_DECLARE()                              \
    static const ::varo::PropertyDescTable* PropertyTable();       \
    const ::varo::PropertyDescTable* GetPropertyTable() override { \
        return PropertyTable();                                    \
    }

// Defines the table beside the class, one line per member (base: the base table or nullptr); the
// clang-format guards keep the lines as written:
//     // clang-format off
//     VARO_PROPERTY_TABLE(CFoo, CProperty::PropertyTable()){
//         VARO_PROP(m_speed),                    // read and write
//         VARO_PROP_RO(m_pOwner),                // read-only
//         VARO_PROP_NAMED(m_rot, "rot", varo::CopyDegreesOut, varo::CopyDegreesIn),
//         VARO_PROP_COUNTED(m_pParams, "m_paramsNum"),
//     } VARO_PROPERTY_TABLE_END;
//     // clang-format on
// The entries are filled on the first call, then the base table is built and the count sources
// resolved, each under one-time initialisation. Members may be private. The offsets are taken with
// offsetof on classes with virtual functions (single inheritance, no virtual bases), which the
// compiler supports; every class of a chain starts at the same address as its bases.
#define VARO_PROPERTY_TABLE(Class, baseTable)                                \
    const ::varo::PropertyDescTable* Class::PropertyTable() {                \
        using VaroPropClass = Class;                                         \
        const ::varo::PropertyDescTable* (*const varoBaseTable)() = [] {     \
            return static_cast<const ::varo::PropertyDescTable*>(baseTable); \
        };                                                                   \
        _Pragma("GCC diagnostic push");                                      \
        _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"");            \
        static ::varo::PropertyDesc s_entries[] =
#define VARO_PROPERTY_TABLE_END                                                              \
    ;                                                                                        \
    _Pragma("GCC diagnostic pop");                                                           \
    static ::varo::PropertyDescTable s_table;                                                \
    static ::varo::PropertyHashSlot s_index[::varo::PropertyIndexSlots(std::size(s_entries))]; \
    static const ::varo::PropertyDescTable* const s_built = ::varo::PropertyDescTable::Init( \
        &s_table, s_entries, static_cast<uint32_t>(std::size(s_entries)), varoBaseTable(),   \
        s_index);                                                                            \
    return s_built;                                                                          \
    }

#define VARO_PROP_FULL(member, name, copyOut, copyIn, countSourceHash, lower, upper)                   \
    ::varo::MakePropEntry<decltype(VaroPropClass::member)>(                                            \
        name, static_cast<uint32_t>(offsetof(VaroPropClass, member)),                                  \
        static_cast<uint32_t>(sizeof(VaroPropClass::member)), copyOut, copyIn, countSourceHash, lower, \
        upper)
#define VARO_PROP(member) VARO_PROP_FULL(member, #member, ::varo::CopyFieldOut, ::varo::CopyFieldIn, 0, 0, 0)
#define VARO_PROP_RO(member) VARO_PROP_FULL(member, #member, ::varo::CopyFieldOut, nullptr, 0, 0, 0)
#define VARO_PROP_NAMED(member, name, copyOut, copyIn) VARO_PROP_FULL(member, name, copyOut, copyIn, 0, 0, 0)
#define VARO_PROP_COUNTED(member, countName)                                   \
    VARO_PROP_FULL(member, #member, ::varo::CopyFieldOut, ::varo::CopyFieldIn, \
                   ::varo::ConstCrc32(countName), 0, 0)
