// Descriptor tables, the standard copy routines and value setting. Every write stays inside the
// member it names: copy routines clamp to the member's size, element indices are checked against
// the element count and the member's capacity, and pointer members need a known count.
#include "engine/object/property/property.h"

#include <algorithm>
#include <cstring>

namespace varo {
namespace property_detail {

// The two factors are float roundings of inverse values, so an angle written in degrees and read
// back may differ in its last bits.
constexpr float kRadToDeg = 57.29578f;
constexpr float kDegToRad = 0.017453292f;
// Bounds the recursion of ApplyRecords. The outermost records run at depth 0; at depth 64 plain
// values are still set, but a record with descendants is stepped over.
constexpr uint32_t kMaxNestingDepth = 64;

// Bytes a copy of `length` at `offset` may move inside the member; false when offset is past it.
bool ClampSpan(const PropertyDesc* desc, uint32_t length, uint32_t offset, uint32_t* bytes) {
    // Testing before the subtraction keeps `rest` from wrapping. An offset equal to the size
    // passes with 0 bytes, so such a copy succeeds and moves nothing. With size 12 and offset 8,
    // lengths 0 and 16 both give 4 bytes, and length 2 gives 2.
    if (offset > desc->m_size) return false;
    const uint32_t rest = desc->m_size - offset;
    *bytes = (length == 0 || length > rest) ? rest : length;
    return true;
}

// Checks no bounds: the offset must already have been clamped or compared with the member's size.
uint8_t* MemberAt(void* object, const PropertyDesc* desc, uint32_t offset) {
    return static_cast<uint8_t*>(object) + desc->m_offset + offset;
}

// Element `j` of `value` converted to one element of the member's type, written to `out`.
void ConvertElement(const ParamValue& value, uint32_t j, const TypeDesc* type, uint8_t* out) {
    const uint16_t size = type->m_elementSize;
    if (type->Has(kTypeFloat)) {
        const float f = value.GetFloat(j);
        if (size == 8) {
            // The value arrives as a float, so a double member gets no more than float precision.
            const double d = f;
            std::memcpy(out, &d, 8);
        } else {
            std::memcpy(out, &f, 4);
        }
        return;
    }
    int64_t v = size == 8 ? value.GetInt64(j) : value.GetInt(j);
    // Reduced to 0 or 1 before the low bytes are taken: 256 would otherwise store a zero byte in a
    // one-byte bool and read as false.
    if (type->IsBool()) v = v != 0;
    std::memcpy(out, &v, size);  // little-endian: the low bytes
}

// A text into an inline character array: a bounded copy that always ends with a terminator.
bool CopyTextIntoArray(const PropertyDesc* desc, void* object, const char* text, uint32_t offset) {
    // Unlike ClampSpan, an offset equal to the size is refused, because the terminator needs at
    // least one byte.
    if (offset >= desc->m_size) return false;
    const uint32_t room = desc->m_size - offset;
    if (text == nullptr) text = "";
    // The scan stops after `room` characters, so a long text is not read past what could fit. A
    // result equal to `room` means no terminator was found within that space.
    const size_t length = strnlen(text, room);
    // The extra byte is the text's own terminator: three characters with room for 8 copy 4 bytes,
    // and the remaining 4 keep their old contents.
    if (length < room) return desc->m_copyIn(desc, object, text, static_cast<uint32_t>(length + 1), offset);
    const char zero = 0;
    // Truncation takes two writes: the text first, then a zero in the last byte. With room 1 the
    // first length is 0, which the standard copy-in takes as the rest of the member; that one byte
    // is then overwritten by the zero, so the order matters.
    return desc->m_copyIn(desc, object, text, room - 1, offset) &&
           desc->m_copyIn(desc, object, &zero, 1, offset + room - 1);
}

// Element 0 of a plain numeric member (no count source, no pointer, class or array type, copied by
// the standard copy-in) from a single 32-bit number: the conversions SetValue makes, written in
// place. False, with nothing written, for every other member or value; SetValue takes those.
bool StoreSingleNumber(const PropertyDesc* desc, void* object, const ParamValue& value) {
    if (value.m_count >= 2 || value.m_type > kParamFloat) return false;
    const TypeDesc* type = desc->m_type;
    const uint32_t size = type->m_elementSize;
    // Comparing the routine's address keeps members with a converting copy-in, such as
    // CopyDegreesIn, off this path, where their conversion would be skipped. A read-only member
    // fails the same test because its copy-in is null.
    if (desc->m_copyIn != &CopyFieldIn || desc->m_pCountSource != nullptr || size == 0 || size > 8 ||
        size > desc->m_size || type->Has(kTypePointer | kTypeClass)) {
        return false;
    }
    uint8_t* out = MemberAt(object, desc, 0);
    const auto bits = static_cast<uint32_t>(value.m_data);
    const bool isFloat = value.m_type == kParamFloat;
    if (type->Has(kTypeFloat)) {
        float f;
        if (isFloat) {
            std::memcpy(&f, &bits, 4);
        } else {
            f = static_cast<float>(static_cast<int32_t>(bits));
        }
        if (size == 8) {
            const double d = f;
            std::memcpy(out, &d, 8);
        } else {
            std::memcpy(out, &f, 4);
        }
        return true;
    }
    int64_t v;
    if (isFloat) {
        v = size == 8 ? value.GetInt64(0) : value.GetInt(0);
    } else {
        v = size == 8 ? static_cast<int64_t>(bits) : static_cast<int64_t>(static_cast<int32_t>(bits));
    }
    if (type->IsBool()) v = v != 0;
    std::memcpy(out, &v, size);  // little-endian: the low bytes
    return true;
}

// Whether a single number may go straight into the member (see SetFirstPropertyValue): a 4-byte
// non-bool scalar or first array element copied by the standard copy-in, with no count source.
uint8_t StoreKindOf(const PropertyDesc& entry) {
    // Tests the count source's hash rather than the resolved pointer, since Init calls this before
    // resolving it; a counted member stays general even if its source is never found. Read-only
    // entries also end up general, so SetValue gets to refuse them.
    const TypeDesc* type = entry.m_type;
    if (type == nullptr || entry.m_copyIn != &CopyFieldIn || entry.m_countSourceHash != 0 ||
        type->m_elementSize != 4 || entry.m_size < 4 || type->Has(kTypePointer | kTypeClass) || type->IsBool()) {
        return kStoreGeneral;
    }
    return type->Has(kTypeFloat) ? kStoreFloat : kStoreWord;
}

// The records are a tree laid out flat, each parent directly before its descendants. If A has 2
// descendants in the sequence A, B, C, D, then B and C are applied inside A's object and the loop
// goes on with D.
void ApplyRecords(const PropertyDescTable* table, void* object, PropertyValueRecord* records, uint32_t count,
                  uint32_t depth) {
    uint32_t k = 0;
    while (k < count) {
        PropertyValueRecord& r = records[k];
        // Limits a group to the records that are left, so an oversized descendant count cannot
        // carry the recursion past the array. The loop condition keeps the subtraction from
        // wrapping.
        const uint32_t group = std::min<uint32_t>(r.m_descendantCount, count - k - 1);
        const PropertyDesc* desc = table->GetAt(r.m_indexHint);
        // The hint is only a shortcut: the hash decides. An index that is out of range or now
        // names another property falls back to the search.
        if (desc == nullptr || desc->m_nameHash != r.m_nameHash) {
            uint32_t index = 0;
            desc = table->Find(r.m_nameHash, &index);
            // Writes into the caller's array, so the next application finds the property at once.
            // The records must therefore be writable and not applied from two threads at the same
            // time.
            if (desc != nullptr) r.m_indexHint = index;
        }
        if (desc != nullptr && group > 0) {
            // For a pointer member this is the object pointed to, for an in-place record the
            // address inside `object`. The parent record's own value is not used when it has
            // descendants.
            void* element = desc->GetElementPtr(object, r.m_elementIndex);
            const TypeDesc* type = desc->m_type;
            if (element != nullptr && type->m_nestedTable != nullptr && depth < kMaxNestingDepth) {
                if (const PropertyDescTable* nested = type->m_nestedTable(element, type)) {
                    ApplyRecords(nested, element, records + k + 1, group, depth + 1);
                }
            }
        } else if (desc != nullptr) {
            // The result is dropped so that one refused value does not stop the records after it.
            desc->SetValue(object, r.m_value, r.m_elementIndex);
        }
        // A record the class lacks is stepped over with its whole group.
        k += 1 + group;
    }
}

}  // namespace property_detail

bool CopyFieldOut(const PropertyDesc* desc, const void* object, void* dest, uint32_t length,
                  uint32_t offset) {
    uint32_t bytes = 0;
    if (!property_detail::ClampSpan(desc, length, offset, &bytes)) return false;
    // The const_cast only lets MemberAt serve both directions; the object is just read here.
    std::memcpy(dest, property_detail::MemberAt(const_cast<void*>(object), desc, offset), bytes);
    return true;
}

bool CopyFieldIn(const PropertyDesc* desc, void* object, const void* source, uint32_t length,
                 uint32_t offset) {
    uint32_t bytes = 0;
    if (!property_detail::ClampSpan(desc, length, offset, &bytes)) return false;
    // memmove, because the source may overlap the member, for instance when it lies in the same
    // object.
    std::memmove(property_detail::MemberAt(object, desc, offset), source, bytes);
    return true;
}

bool CopyDegreesOut(const PropertyDesc* desc, const void* object, void* dest, uint32_t length,
                    uint32_t offset) {
    uint32_t bytes = 0;
    if (!property_detail::ClampSpan(desc, length, offset, &bytes)) return false;
    const uint8_t* from = property_detail::MemberAt(const_cast<void*>(object), desc, offset);
    // Converts whole floats only: with 6 bytes to copy, the first 4 are converted and the last 2
    // are left alone. Going through memcpy puts no alignment demand on either buffer.
    for (uint32_t i = 0; i + 4 <= bytes; i += 4) {
        float f;
        std::memcpy(&f, from + i, 4);
        f *= property_detail::kRadToDeg;
        std::memcpy(static_cast<uint8_t*>(dest) + i, &f, 4);
    }
    return true;
}

// The inverse of CopyDegreesOut, with the same whole-float rule: 180 from the source is stored as
// about 3.14159.
bool CopyDegreesIn(const PropertyDesc* desc, void* object, const void* source, uint32_t length,
                   uint32_t offset) {
    uint32_t bytes = 0;
    if (!property_detail::ClampSpan(desc, length, offset, &bytes)) return false;
    uint8_t* to = property_detail::MemberAt(object, desc, offset);
    for (uint32_t i = 0; i + 4 <= bytes; i += 4) {
        float f;
        std::memcpy(&f, static_cast<const uint8_t*>(source) + i, 4);
        f *= property_detail::kDegToRad;
        std::memcpy(to + i, &f, 4);
    }
    return true;
}

// Leaves the entry incomplete: the count source and the store kind are settled by
// PropertyDescTable::Init, once all entries are in place. The name and type pointers are kept, not
// copied, so they must outlive the entry.
void InitPropEntry(PropertyDesc* entry, const char* name, const TypeDesc* type, uint32_t offset,
                   uint32_t size, PropertyCopyOutFn copyOut, PropertyCopyInFn copyIn,
                   uint32_t countSourceHash) {
    entry->m_name = name;
    entry->m_type = type;
    entry->m_nameHash = CalcNameHash(name);  // 0 for null and ""
    entry->m_offset = offset;
    entry->m_size = size;
    entry->m_countSourceHash = countSourceHash;
    entry->m_pCountSource = nullptr;
    entry->m_copyOut = copyOut;
    entry->m_copyIn = copyIn;
}

uint32_t PropertyDesc::GetCount(const void* object) const {
    if (m_pCountSource != nullptr && m_pCountSource->m_copyOut != nullptr) {
        // Starting from zero matters twice: a 2-byte count fills only the low half, and a failed
        // copy leaves a count of 0. A negative 32-bit count comes back as a very large number, so
        // in-place members are also bounded by their size.
        uint32_t word = 0;
        m_pCountSource->m_copyOut(m_pCountSource, object, &word, 4, 0);
        return word;
    }
    return m_type->GetElementCount();
}

void* PropertyDesc::GetElementPtr(void* object, uint32_t index) const {
    const TypeDesc* type = m_type;
    if (m_copyOut == nullptr) return nullptr;
    if (type->Has(kTypePointer)) {
        if (index >= GetCount(object)) return nullptr;
        // A single pointer has one slot, and `index` selects an element behind it; in an array of
        // pointers, `index` selects the slot itself. Index 3 of 16-byte elements is thus 48 bytes
        // past the pointer in the first case, and the pointer stored at byte 24 in the second.
        const uint32_t at = type->Has(kTypeArray) ? index * 8 : 0;  // an array of pointers: pointer i
        if (uint64_t{at} + 8 > m_size) return nullptr;
        uint8_t* pointer = nullptr;
        // The copy's result needs no test: if it fails, `pointer` is still null and null is
        // returned.
        m_copyOut(this, object, &pointer, 8, at);
        if (pointer == nullptr || type->Has(kTypeArray)) return pointer;
        return pointer + size_t{index} * type->m_elementSize;
    }
    // Element 0 of an in-place member skips the count check, so its address is available even when
    // the count is 0 or the element size is stored as 0.
    if (index != 0) {
        if (index >= GetCount(object)) return nullptr;
        // The element's end must lie inside the member: with 12 bytes of 4-byte elements, index 2
        // ends at 12 and passes, while index 3 ends at 16 and gives null.
        if ((uint64_t{index} + 1) * type->m_elementSize > m_size) return nullptr;
    }
    return property_detail::MemberAt(object, this, index * type->m_elementSize);
}

bool PropertyDesc::SetValue(void* object, const ParamValue& value, uint32_t index) const {
    if (m_copyIn == nullptr) return false;
    const TypeDesc* type = m_type;
    const bool isPointer = type->Has(kTypePointer);
    const uint32_t size = type->m_elementSize;
    // Element count: pointer members only ever take as many as their count says.
    uint64_t n = GetCount(object);
    // A count source may claim more than the member can hold: a count of 10 on a 32-byte member of
    // 4-byte elements becomes 8. The minimum of 1 keeps element 0 addressable when the size
    // divides to 0.
    if (!isPointer && size != 0) n = std::min<uint64_t>(n, std::max<uint32_t>(m_size / size, 1));
    // Also refuses index 0 when the count is 0, and guarantees that `n - index` below is at least
    // 1.
    if (index >= n) return false;
    const uint32_t offset = index * size;

    // Text, pointer and empty values are handled as one value whatever their m_count says.
    const bool single = value.m_count < 2 || value.m_type == kParamText || value.m_type == kParamPointer ||
                        value.m_type == kParamNone;
    if (single && (value.m_type == kParamText || value.m_type == kParamPointer)) {
        if (value.m_type == kParamText && !isPointer && size == 1 && !type->IsBool()) {
            return property_detail::CopyTextIntoArray(this, object, value.GetText(), offset);
        }
        // A counted pointer holds the object's own array of `count` elements: a text or pointer
        // value put in its place would leave the count describing memory the value's is not.
        if (isPointer && !type->Has(kTypeArray) && m_pCountSource != nullptr) return false;
        // The value record itself goes to the copy-in, which takes the pointer-sized slot.
        if (offset > m_size || m_size - offset > sizeof(ParamValue)) return false;
        // Length 0 asks for the rest of the member, read from the start of `value`. The size test
        // before it keeps that read within the ParamValue.
        return m_copyIn(this, object, &value, 0, offset);
    }
    // Class members are set through their nested table, not by a number. A size of 0 would divide
    // by zero below, and ConvertElement produces at most 8 bytes.
    if (type->Has(kTypeClass) || size == 0 || size > 8) return false;

    uint8_t buffer[256];
    // Long arrays are converted in batches that fit the stack buffer: 64 elements of 4 bytes or 32
    // of 8 bytes.
    const uint32_t perChunk = sizeof buffer / size;
    uint64_t wanted = single ? 1 : value.m_count;
    // Surplus values are dropped without failing the call: 5 values written at index 6 of 8
    // elements store 2.
    const uint32_t count = static_cast<uint32_t>(std::min<uint64_t>(wanted, n - index));
    bool ok = true;
    for (uint32_t first = 0; first < count; first += perChunk) {
        const uint32_t chunk = std::min(perChunk, count - first);
        for (uint32_t j = 0; j < chunk; ++j) {
            property_detail::ConvertElement(value, first + j, type, buffer + size_t{j} * size);
        }
        if (!isPointer) {
            // The copy stands before `&& ok` so that later chunks are still written after one
            // fails; the result is false if any chunk failed.
            ok = m_copyIn(this, object, buffer, chunk * size, offset + first * size) && ok;
        } else if (!type->Has(kTypeArray)) {
            // The elements lie contiguously behind the pointer, so one address serves the whole
            // chunk; the clamp to `n` keeps its end within the count. The copy-in is bypassed
            // because it would write the pointer slot, not the array behind it.
            uint8_t* to = static_cast<uint8_t*>(GetElementPtr(object, index + first));
            if (to == nullptr) return false;
            std::memcpy(to, buffer, size_t{chunk} * size);
        } else {
            for (uint32_t j = 0; j < chunk; ++j) {  // an array of pointers: one element each
                uint8_t* to = static_cast<uint8_t*>(GetElementPtr(object, index + first + j));
                // Elements stored before the null pointer keep their new values, so false here
                // does not mean the object is unchanged.
                if (to == nullptr) return false;
                std::memcpy(to, buffer + size_t{j} * size, size);
            }
        }
    }
    return ok;
}

// The table keeps `entries`, `base` and `index` by address, so all three must outlive it. The base
// must be built first, because its Find is used to resolve count sources.
PropertyDescTable* PropertyDescTable::Init(PropertyDescTable* table, PropertyDesc* entries, uint32_t count,
                                           const PropertyDescTable* base, PropertyHashSlot* index) {
    table->m_count = count;
    table->m_entries = entries;
    table->m_base = base;
    table->m_index = nullptr;
    table->m_indexMask = 0;
    if (index != nullptr) {
        // The slot count is a power of two, so `slots - 1` works as a mask: 5 entries take 32
        // slots. At most a quarter are filled, so each probe for an absent name reaches an empty
        // slot and ends.
        const uint32_t slots = PropertyIndexSlots(count);
        for (uint32_t s = 0; s < slots; ++s) index[s] = PropertyHashSlot{};
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t hash = entries[i].m_nameHash;
            // With 32 slots, hash 42 starts at slot 10; if that is taken, the entry moves to 11
            // and so on, wrapping at the end. FindOwn must probe in the same order.
            uint32_t s = hash & (slots - 1);
            while (index[s].entryPlusOne != 0) s = (s + 1) & (slots - 1);
            index[s] = {hash, i + 1};
        }
        table->m_index = index;
        table->m_indexMask = slots - 1;
    }
    for (uint32_t i = 0; i < count; ++i) {
        PropertyDesc& entry = entries[i];
        entry.m_storeKind = property_detail::StoreKindOf(entry);
        if (entry.m_countSourceHash == 0) continue;
        const PropertyDesc* source = nullptr;
        // Searches forward from the first entry, so a count may be declared after the member that
        // uses it, and own entries hide base entries of the same name.
        for (uint32_t j = 0; j < count && source == nullptr; ++j) {
            if (entries[j].m_nameHash == entry.m_countSourceHash) source = &entries[j];
        }
        if (source == nullptr && base != nullptr) source = base->Find(entry.m_countSourceHash);
        // Stays null when no table of the chain has the name; GetCount then falls back to the
        // type's own element count.
        entry.m_pCountSource = source;
    }
    return table;
}

// The global index is the entry's place in its own table plus all entries of the tables below it:
// place 2 in a class whose base has 5 entries is 7. When nothing is found, `outIndex` is left
// untouched.
const PropertyDesc* PropertyDescTable::FindWithIndex(uint32_t nameHash, uint32_t* outIndex) const {
    for (const PropertyDescTable* t = this; t != nullptr; t = t->m_base) {
        const PropertyDesc* desc = t->FindOwn(nameHash);
        if (desc == nullptr) continue;
        if (outIndex != nullptr) {
            *outIndex = static_cast<uint32_t>(desc - t->m_entries) + (t->m_base != nullptr ? t->m_base->CountAll() : 0);
        }
        return desc;
    }
    return nullptr;
}

uint32_t PropertyDescTable::CountAll() const {
    uint32_t total = 0;
    for (const PropertyDescTable* t = this; t != nullptr; t = t->m_base) total += t->m_count;
    return total;
}

// Walks from the highest indices down. With 5 base and 3 derived entries, the derived table covers
// 5 to 7, so index 6 is its entry 1; index 2 moves on to the base. Anything from 8 up returns null
// in the first pass, which lets ApplyRecords pass an unchecked hint.
const PropertyDesc* PropertyDescTable::GetAt(uint32_t globalIndex) const {
    uint32_t end = CountAll();
    for (const PropertyDescTable* t = this; t != nullptr; t = t->m_base) {
        const uint32_t first = end - t->m_count;  // the base chain holds the lower indices
        if (globalIndex >= end) return nullptr;
        if (globalIndex >= first) return &t->m_entries[globalIndex - first];
        end = first;
    }
    return nullptr;
}

// Trying the short path first is harmless, since it writes nothing when it returns false and
// SetValue then starts from an unchanged member.
bool SetFirstPropertyValueGeneral(const PropertyDesc* desc, void* object, const ParamValue& value) {
    return property_detail::StoreSingleNumber(desc, object, value) || desc->SetValue(object, value, 0);
}

// No conversion by value type takes place, so the source must already have the layout the copy-in
// expects. With the standard routines, length 0 reads as many source bytes as the member has.
bool PropertyDescTable::SetRawByHash(uint32_t nameHash, void* object, const void* source,
                                     uint32_t length) const {
    const PropertyDesc* desc = Find(nameHash);
    return desc != nullptr && desc->m_copyIn != nullptr && desc->m_copyIn(desc, object, source, length, 0);
}

void PropertyDescTable::ApplyValues(void* object, PropertyValueRecord* records, uint32_t count) const {
    ApplyPropertyValues(this, object, records, count);
}

void ApplyPropertyValues(const PropertyDescTable* table, void* object, PropertyValueRecord* records,
                         uint32_t count) {
    // Checked once here; ApplyRecords recurses only with a table and an element it has found to be
    // non-null.
    if (table == nullptr || object == nullptr || records == nullptr) return;
    property_detail::ApplyRecords(table, object, records, count, 0);
}

}  // namespace varo
