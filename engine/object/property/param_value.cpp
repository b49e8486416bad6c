// Readers of typed values; release, deep copy and look-ups of stored-value tables. The readers
// never read past an array (an index at or past a value's count, or a null array, reads as 0), and
// path look-ups never follow a link out of the table.
#include "engine/object/property/param_value.h"

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/float_convert.h"

namespace varo {
namespace param_value_detail {

// Whether a value's elements are numbers: a text's or a pointer's word is an address.
bool HoldsNumbers(const ParamValue* v) {
    return v->m_type != kParamText && v->m_type != kParamPointer;
}

// The 32 bits of element `index` and the type of the value that holds it; false when absent or
// when the element is a text or a pointer (no number: its bits would be where it lies).
bool FindElement(const ParamValue* v, uint32_t index, uint32_t* bits, uint32_t* type) {
    // Each pass either answers or steps into one record of an array of values. For index 2 of an
    // array whose third record is itself an Array32 of 7 and 8, the walk moves to that record,
    // restarts at index 0 and gives 7; nested elements are not counted into the outer index.
    for (;;) {
        if (!HoldsNumbers(v)) return false;
        if (index == 0 && v->m_count < 2) {
            *bits = static_cast<uint32_t>(v->m_data);
            *type = v->m_type;
            return true;
        }
        if (index >= v->m_count || v->m_data == 0) return false;
        if (v->m_type != kParamArray) {
            // Number arrays are packed 4 bytes apart, so index 3 is read at byte 12.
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

// The two forms treat floats differently. Raw bytes are taken as they are, so the four bytes of
// 2.0f give 0x40000000, while a ParamValue holding 2.0f is converted and gives 2. On failure *out
// is not written.
bool ReadCopyInNumber(const void* source, uint32_t length, uint32_t* out) {
    if (source == nullptr || out == nullptr) return false;
    if (length != 0) {
        if (length < 4) return false;
        std::memcpy(out, source, 4);
        return true;
    }
    const auto* value = static_cast<const ParamValue*>(source);
    // Checked here because GetInt answers 0 for a text or a pointer, which the caller could not
    // tell from a real count of 0.
    if (value->m_type != kParamInt && value->m_type != kParamUInt && value->m_type != kParamFloat) return false;
    *out = static_cast<uint32_t>(value->GetInt(0));
    return true;
}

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
        // The limit rounds to 2^63 as a float, so whatever passes fits the cast, whose result
        // would otherwise be undefined. NaN fails both comparisons and takes the return below.
        if (f > -9.2233720e18f && f < 9.2233720e18f) return static_cast<int64_t>(f);
        return INT64_MIN;
    }
    // Not sign-extended: a stored Int of -1 reads as 4294967295 here but as -1 through GetInt.
    return static_cast<int64_t>(bits);
}

float ParamValue::GetFloat(uint32_t index) const {
    uint32_t bits = 0, type = 0;
    if (!param_value_detail::FindElement(this, index, &bits, &type)) return 0.0f;
    if (type == kParamFloat) return param_value_detail::BitsToFloat(bits);
    // Unsigned values take the signed route too, so a UInt of 0xFFFFFFFF reads as -1.0.
    return static_cast<float>(static_cast<int32_t>(bits));
}

uint32_t GetParamElementBytes(uint32_t type) {
    return type <= kParamFloat ? 4u : 16u;
}

// Tries each record that matches the first step, then climbs its parent links and compares one
// step per level. With record 0 = A at top level and record 1 = B with link -1, the path {B, A}
// starts at record 1, climbs to 0, finds link 0 with both steps used and returns record 1. The
// path {B} alone finds nothing, since B is not top-level.
const PropertyValueRecord* FindParamPath(const PropertyValueRecord* records, uint32_t count,
                                         const ParamPathStep* path, uint32_t length) {
    if (records == nullptr || path == nullptr || length == 0) return nullptr;
    for (uint32_t head = 0; head < count; ++head) {
        const PropertyValueRecord* e = &records[head];
        if (e->m_nameHash != path[0].m_nameHash || e->m_elementIndex != path[0].m_elementIndex) continue;
        // Follow the links; the path bounds the walk, so a looping link cannot hang it.
        int64_t current = head;
        for (uint32_t k = 1;; ++k) {
            const int16_t link = records[current].m_parentLink;
            if (link == 0) {
                // Reaching the top counts only when the whole path is used up; a longer path names
                // a deeper record.
                if (k == length) return e;
                break;
            }
            // The steps are used up but the record still has a parent, so it lies deeper than the
            // path says.
            if (k == length) break;
            current += link;
            // A damaged link can point before or past the array; the signed 64-bit position makes
            // both cases visible before the record is read.
            if (current < 0 || current >= int64_t{count}) break;
            const PropertyValueRecord& next = records[current];
            if (next.m_nameHash != path[k].m_nameHash || next.m_elementIndex != path[k].m_elementIndex) break;
        }
    }
    return nullptr;
}

// The value buffers are found through the records, so the records are freed only after the loop.
// The allocator id stays as it was.
void ParamValueTable::Clear() {
    const bool owned = (m_allocatorId & kAreaNotOwned) == 0;
    for (uint32_t i = 0; i < m_count && m_pRecords != nullptr; ++i) {
        ParamValue& value = m_pRecords[i].m_value;
        // A single text is passed over because it lies in the string pool or in a file's text
        // pool; freeing it by itself would hand the allocator an address inside a larger block.
        if (!value.HoldsPointer()) continue;
        if (owned && value.m_data != 0) FreeToAllocator(value.GetPointer(), m_allocatorId);
        value.m_data = 0;
    }
    if (owned) {
        if (m_pRecords != nullptr) FreeToAllocator(m_pRecords, m_allocatorId);
        if (m_pIndex != nullptr) FreeToAllocator(m_pIndex, m_allocatorId);
        if (m_pStringPool != nullptr) FreeToAllocator(m_pStringPool, m_allocatorId);
    }
    m_pRecords = nullptr;
    m_pIndex = nullptr;
    m_pStringPool = nullptr;
    m_stringPoolSize = 0;
    m_count = 0;
}

// Must count the same texts that CopyValue copies, since Copy sizes the pool from this sum. An
// array of "ab", 5 and "xyz" needs 3 + 4 = 7 bytes, terminators included.
uint32_t ParamValueTable::GetValueTextBytes(const ParamValue& value) {
    auto textBytes = [](const char* text) {
        return text != nullptr ? static_cast<uint32_t>(std::strlen(text)) + 1 : 0u;
    };
    if (value.m_type == kParamText && value.m_count <= 1) return textBytes(value.GetText());
    if (value.m_type != kParamArray || value.m_data == 0) return 0;
    uint32_t bytes = 0;
    const ParamValue* elements = value.GetValues();
    for (uint32_t i = 0; i < value.m_count; ++i) {
        if (elements[i].m_type == kParamText && elements[i].m_count <= 1)
            bytes += textBytes(elements[i].GetText());
    }
    return bytes;
}

namespace param_value_detail {

// Does not check the space left: the pool must have been sized with GetValueTextBytes beforehand.
// A null text stays null and takes no room, while an empty one takes its terminator byte.
char* CopyTableText(const char* text, char** cursor) {
    if (text == nullptr || cursor == nullptr || *cursor == nullptr) return nullptr;
    const size_t n = std::strlen(text) + 1;
    char* out = *cursor;
    std::memcpy(out, text, n);
    *cursor += n;
    return out;
}

}  // namespace param_value_detail

bool ParamValueTable::CopyValue(ParamValue* out, const ParamValue& in, uint8_t allocatorId,
                                char** textCursor) {
    using param_value_detail::CopyTableText;
    *out = in;
    if (in.m_type == kParamText && in.m_count <= 1) {
        out->SetPointer(CopyTableText(in.GetText(), textCursor));
        return true;
    }
    if (in.m_type == kParamPointer && in.m_count <= 1) {
        out->m_data = 0;  // a table cannot own an opaque object
        return true;
    }
    if (!in.HoldsPointer()) return true;
    // Dropped before anything can fail; otherwise `out` would still name the source's buffer, and
    // clearing the new table would free it.
    out->m_data = 0;
    if (in.m_data == 0 || in.m_count == 0) return true;
    const bool values = in.m_type == kParamArray;
    const uint64_t bytes = uint64_t{in.m_count} * GetParamElementBytes(in.m_type);
    void* buffer = AllocateFromAllocator(bytes, allocatorId, {16, 0});
    if (buffer == nullptr) return false;
    // The elements arrive with the source's pointers still in them; the loop below replaces each
    // text with its pool copy and nulls the other pointers.
    std::memcpy(buffer, in.GetPointer(), bytes);
    out->SetPointer(buffer);
    if (values) {
        ParamValue* elements = static_cast<ParamValue*>(buffer);
        for (uint32_t i = 0; i < in.m_count; ++i) {
            if (elements[i].m_type == kParamText && elements[i].m_count <= 1) {
                elements[i].SetPointer(CopyTableText(elements[i].GetText(), textCursor));
            } else if (elements[i].HoldsPointer()) {
                elements[i].m_data = 0;  // one level of arrays is all a table owns
            }
        }
    }
    return true;
}

bool ParamValueTable::Copy(uint8_t allocatorId, ParamValueTable* out) const {
    // Clearing `out` would destroy the source if both were the same table.
    if (out == nullptr || out == this) return false;
    out->Clear();
    out->m_allocatorId = allocatorId;
    if (m_count == 0 || m_pRecords == nullptr) return true;
    uint64_t textBytes = 0;
    // Measured over all records first, because the pool is one block that cannot grow once texts
    // point into it.
    for (uint32_t i = 0; i < m_count; ++i) textBytes += GetValueTextBytes(m_pRecords[i].m_value);
    const uint64_t recordBytes = uint64_t{m_count} * sizeof(PropertyValueRecord);
    auto* records =
        static_cast<PropertyValueRecord*>(AllocateFromAllocator(recordBytes, allocatorId, {16, 0}));
    char* pool = nullptr;
    if (textBytes > 0) pool = static_cast<char*>(AllocateFromAllocator(textBytes, allocatorId, {16, 0}));
    // The pool size is kept in 32 bits, so a larger total is refused like a failed allocation, and
    // whichever block was obtained is given back.
    if (records == nullptr || textBytes > 0xFFFFFFFFu || (textBytes > 0 && pool == nullptr)) {
        if (records != nullptr) FreeToAllocator(records, allocatorId);
        if (pool != nullptr) FreeToAllocator(pool, allocatorId);
        return false;
    }
    // Zeroed records have type 0 and count 0, which HoldsPointer rejects, so after a failure
    // halfway Clear passes over those not yet filled.
    std::memset(static_cast<void*>(records), 0, recordBytes);
    // `out` takes both blocks before the values are copied, so that one Clear on failure releases
    // them along with the buffers already made.
    out->m_pRecords = records;
    out->m_count = m_count;
    out->m_pStringPool = pool;
    out->m_stringPoolSize = static_cast<uint32_t>(textBytes);
    char* cursor = pool;
    bool ok = true;
    for (uint32_t i = 0; i < m_count && ok; ++i) {
        const PropertyValueRecord& from = m_pRecords[i];
        PropertyValueRecord& to = records[i];
        to.m_nameHash = from.m_nameHash;
        to.m_indexHint = from.m_indexHint;
        to.m_descendantCount = from.m_descendantCount;
        to.m_parentLink = from.m_parentLink;
        to.m_childCount = from.m_childCount;
        to.m_elementIndex = from.m_elementIndex;
        if (!CopyValue(&to.m_value, from.m_value, allocatorId, &cursor)) {
            to.m_value = ParamValue{};
            ok = false;
        }
    }
    if (!ok) out->Clear();
    return ok;
}

// Any negative element index matches every element; otherwise it must be equal. The scan is linear
// and the earliest record wins.
const PropertyValueRecord* ParamValueTable::Find(uint32_t nameHash, int32_t elementIndex) const {
    for (uint32_t i = 0; i < m_count && m_pRecords != nullptr; ++i) {
        const PropertyValueRecord& r = m_pRecords[i];
        if (r.m_nameHash == nameHash && (elementIndex < 0 || r.m_elementIndex == elementIndex)) return &r;
    }
    return nullptr;
}

// Single texts count only through the pool size, and the index is left out. Two records, an Int
// and an Array32 of three floats, with no pool give 2 * 32 + 3 * 4 = 76.
uint64_t ParamValueTable::GetByteSize() const {
    uint64_t bytes = m_stringPoolSize;
    for (uint32_t i = 0; i < m_count && m_pRecords != nullptr; ++i) {
        const ParamValue& v = m_pRecords[i].m_value;
        bytes += sizeof(PropertyValueRecord);
        if (v.m_count > 1) {
            bytes += uint64_t{v.m_count} * GetParamElementBytes(v.m_type);
        } else if (v.m_type == kParamArray && v.m_data != 0) {
            bytes += sizeof(ParamValue);
        }
    }
    return bytes;
}

bool ParamValueBlock::Create(uint8_t allocatorId, const PropertyValueRecord* entries, uint32_t count) {
    // Must run before the new id is stored, since the old array goes back to the area it came
    // from. `entries` must therefore not point into this block's own array.
    Clear();
    m_allocatorId = allocatorId;
    // An empty request succeeds with an empty block; a null source with a count above 0 is a
    // failure.
    if (count == 0 || entries == nullptr) return count == 0;
    const uint64_t bytes = uint64_t{count} * sizeof(PropertyValueRecord);
    auto* out = static_cast<PropertyValueRecord*>(AllocateFromAllocator(bytes, allocatorId, {16, 0}));
    if (out == nullptr) return false;
    std::memcpy(static_cast<void*>(out), entries, bytes);
    m_pEntries = out;
    m_count = count;
    return true;
}

// Frees the array alone and never looks at the values, whose pointers are shared with the source
// table.
void ParamValueBlock::Clear() {
    if (m_pEntries != nullptr && (m_allocatorId & kAreaNotOwned) == 0)
        FreeToAllocator(m_pEntries, m_allocatorId);
    m_pEntries = nullptr;
    m_count = 0;
}

}  // namespace varo
