// The save-block codec. Writing works in place on the caller's buffer in one pass; reading walks
// the item list once to prove that every header, stored length and nesting level fits the
// payload, and only then walks it again writing fields, so a malformed payload changes nothing.
#include "game/save/save_block.h"

#include <algorithm>
#include <cstring>

namespace vesk {
namespace save_block_detail {

// The block format is little-endian whatever the host, so values are stored byte by byte, low byte
// first: 0xFFEE becomes EE FF. Writing single bytes also lets `at` be unaligned, which happens
// after a field of odd length.
void PutU16(uint8_t* at, uint16_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

void PutU32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint16_t GetU16(const uint8_t* at) {
    return static_cast<uint16_t>(at[0] | at[1] << 8);
}

// Each byte is widened to uint32_t before its shift; as a plain int, a top byte of 0x80 or more
// would be shifted into the sign bit.
uint32_t GetU32(const uint8_t* at) {
    return uint32_t{at[0]} | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16 | uint32_t{at[3]} << 24;
}

// The second word holds the kind in its top byte and the value in the low 24 bits: a Field of 20
// bytes gives 0x00000014, an ArrayBegin of 5 elements 0x03000005. The mask keeps a large value
// from changing the kind.
void PutItemHeader(uint8_t* at, uint32_t nameHash, SaveItemKind kind, uint32_t value) {
    PutU32(at, nameHash);
    PutU32(at + 4, uint32_t{static_cast<uint8_t>(kind)} << 24 | (value & 0xFFFFFFu));
}

void PutBlockHeader(uint8_t* at, uint16_t versionAndType, uint32_t length) {
    PutU16(at, kSaveBlockMagic);
    PutU16(at + 2, versionAndType);
    PutU32(at + 4, length);
}

// Element 0 of a nested entry inside `object`, or null when there is none.
uint8_t* FirstElement(const varo::PropertyDesc* entry, const void* object) {
    // The cast drops const because GetElementPtr takes a mutable pointer. The writing functions
    // read through the result and must not store through it.
    if (object == nullptr) return nullptr;
    return static_cast<uint8_t*>(entry->GetElementPtr(const_cast<void*>(object), 0));
}

// Element i of an array entry, only inside the member's own bytes.
uint8_t* ElementAt(const varo::PropertyDesc* entry, const void* object, uint32_t index) {
    // Elements are found by stride from element 0. With 12-byte elements in a 60-byte member,
    // index 4 ends at 60 and is accepted, while index 5 would end at 72 and gives null. The 64-bit
    // product cannot wrap for a large index.
    uint8_t* first = FirstElement(entry, object);
    const uint32_t size = entry->m_type->m_elementSize;
    if (first == nullptr || size == 0) return nullptr;
    if ((uint64_t{index} + 1) * size > entry->m_size) return nullptr;
    return first + size_t{index} * size;
}

// The caller must know that the type has a nested-table function; a null element is the one case
// handled here. The function receives the element itself, so the element has to exist before its
// table can be asked for.
const SaveFieldTable* NestedTableOf(const varo::PropertyDesc* entry, void* element) {
    if (element == nullptr) return nullptr;
    return entry->m_type->m_nestedTable(element, entry->m_type);
}

// The reader. `table` and `object` may be null (skip everything). Depth 0 is the payload's top
// level, which may simply run out; a nested record or element must meet its closing item.
bool ReadItems(const SaveFieldTable* table, void* object, const uint8_t* source, uint32_t length,
               uint32_t& used, uint32_t depth) {
    used = 0;
    while (used < length) {
        // Comparing what is left, rather than used + 8 with length, cannot overflow, because used
        // < length holds here.
        if (length - used < kSaveItemHeaderSize) return false;
        const uint32_t nameHash = GetU32(source + used);
        const uint32_t word = GetU32(source + used + 4);
        used += kSaveItemHeaderSize;
        const uint32_t kind = word >> 24;
        const uint32_t value = word & 0xFFFFFFu;
        // An item without an entry is still walked in full. How many bytes are consumed, and
        // whether the walk fails, does not depend on `entry`, which is why a pass without a table
        // can vouch for a later pass with one.
        const varo::PropertyDesc* entry =
            (table != nullptr && object != nullptr) ? table->Find(nameHash) : nullptr;

        switch (static_cast<SaveItemKind>(kind)) {
            case SaveItemKind::Field: {
                if (value > length - used) return false;
                if (entry != nullptr && entry->m_copyIn != nullptr) {
                    // A resized member takes the bytes both sides have: 8 stored bytes for a
                    // 4-byte member copy 4, and 2 stored bytes for it leave its last 2 bytes as
                    // they were.
                    const uint32_t n = std::min(entry->m_size, value);
                    // A copy-in of length 0 means "the whole member": copy nothing instead.
                    if (n > 0) entry->m_copyIn(entry, object, source + used, n, 0);
                }
                // Advance by the stored length, not by the number of bytes copied, or the next
                // header would be read from the middle of this value.
                used += value;
                break;
            }
            case SaveItemKind::RecordBegin: {
                // Checked before recursing, so the call depth is bounded by the limit and not by
                // the payload: a record opened at depth 15 is accepted, one opened at depth 16 is
                // refused.
                if (depth + 1 > kSaveMaxNesting) return false;
                uint8_t* element = nullptr;
                const SaveFieldTable* nested = nullptr;
                if (entry != nullptr && entry->m_type->m_nestedTable != nullptr) {
                    element = FirstElement(entry, object);
                    nested = NestedTableOf(entry, element);
                }
                uint32_t sub = 0;
                // The nested call consumes its own closing item, so `sub` includes that header and
                // the walk resumes just behind it. On failure it is added as well, to report how
                // far the reader got.
                if (!ReadItems(nested, element, source + used, length - used, sub, depth + 1)) {
                    used += sub;
                    return false;
                }
                used += sub;
                break;
            }
            case SaveItemKind::ArrayBegin: {
                if (depth + 1 > kSaveMaxNesting) return false;
                // Stays 0 when the name is unknown or the member is no longer an array of records;
                // the stored elements are then all walked and none is written.
                uint32_t available = 0;
                if (entry != nullptr && entry->m_type->m_nestedTable != nullptr &&
                    entry->m_type->m_elementCount >= 2) {
                    available = entry->m_type->m_elementCount;
                }
                // The stored count drives the loop, not the member's. With 6 stored and room for
                // 4, elements 4 and 5 are walked with a null object; with 2 stored, the member's
                // last two keep their contents. A huge count cannot spin, since each element must
                // use up at least one header.
                for (uint32_t i = 0; i < value; ++i) {
                    // Every element ends with its closing item, so an empty remainder is a cut.
                    if (used >= length) return false;
                    uint8_t* element = i < available ? ElementAt(entry, object, i) : nullptr;
                    const SaveFieldTable* nested =
                        element != nullptr ? NestedTableOf(entry, element) : nullptr;
                    uint32_t sub = 0;
                    if (!ReadItems(nested, element, source + used, length - used, sub, depth + 1)) {
                        used += sub;
                        return false;
                    }
                    used += sub;
                }
                break;
            }
            case SaveItemKind::RecordEnd:
            case SaveItemKind::ElementEnd:
                // Either closing kind ends the current level; its name hash and value are not
                // compared with the opening item.
                return true;
            default:
                break;  // unknown kind: the header alone is skipped
        }
    }
    // Only the top level may end by running out of bytes.
    return depth == 0;
}

}  // namespace save_block_detail

// Nothing is validated here. Load compares the length, magic and type before it relies on them.
SaveBlockHeader ReadSaveBlockHeader(const void* source) {
    const uint8_t* at = static_cast<const uint8_t*>(source);
    SaveBlockHeader header;
    header.magic = save_block_detail::GetU16(at);
    header.versionAndType = save_block_detail::GetU16(at + 2);
    header.length = save_block_detail::GetU32(at + 4);
    return header;
}

// Version 1 with type 0x023 gives 0x1023. Higher bits are cut off, so version 17 would be stored
// as 1 and a type above 0xFFF would lose its top.
uint16_t MakeVersionAndType(uint32_t version, uint32_t typeId) {
    return static_cast<uint16_t>((version & 0xFu) << 12 | (typeId & 0xFFFu));
}

// The header goes out first with the size from GetSaveSize, then the payload, then the trailer.
// After a failure the buffer may already hold part of a block, so callers must go by the result
// and `written`, not by the contents.
bool CGDDSerialize::Save(void* destination, uint32_t capacity, uint32_t& written) {
    written = 0;
    if (destination == nullptr) return false;
    uint8_t* out = static_cast<uint8_t*>(destination);
    const uint32_t size = GetSaveSize();
    const uint16_t versionAndType = MakeVersionAndType(GetVersion(), GetTypeId());
    // Summed in 64 bits, because a size near the 32-bit limit plus 12 would wrap and pass the
    // test.
    if (uint64_t{capacity} < uint64_t{size} + kSaveBlockOverhead) return false;
    save_block_detail::PutBlockHeader(out, versionAndType, size);
    uint32_t n = 0;
    if (!SavePayload(out + kSaveBlockHeaderSize, capacity - kSaveBlockHeaderSize, n)) return false;
    // The real payload length can differ from the announced one: with the default GetSaveSize, a
    // single 4-byte member announces 4 but its item takes 12. The room for the trailer is then
    // tested again and the header rewritten, since Load finds the trailer through that length.
    if (n != size) {
        if (uint64_t{capacity} < uint64_t{n} + kSaveBlockOverhead) return false;
        save_block_detail::PutBlockHeader(out, versionAndType, n);
    }
    save_block_detail::PutU16(out + kSaveBlockHeaderSize + n, kSaveBlockTrailer);
    save_block_detail::PutU16(out + kSaveBlockHeaderSize + n + 2, versionAndType);
    written = n + kSaveBlockOverhead;
    return true;
}

bool CGDDSerialize::Load(const void* source, uint32_t available, uint32_t& used) {
    used = 0;
    if (source == nullptr || available < kSaveBlockHeaderSize) return false;
    const uint8_t* in = static_cast<const uint8_t*>(source);
    const SaveBlockHeader header = ReadSaveBlockHeader(in);
    // This has to come before the trailer is read, because header.length decides where that read
    // lands.
    if (uint64_t{available} < uint64_t{header.length} + kSaveBlockOverhead) return false;
    if (header.magic != kSaveBlockMagic) return false;
    if (GetTypeId() != 0 && GetTypeId() != header.GetTypeId()) return false;
    // The trailer is tested before the payload is read, so a block cut short or overwritten at
    // its end is refused with the part untouched.
    if (save_block_detail::GetU16(in + kSaveBlockHeaderSize + header.length) != kSaveBlockTrailer)
        return false;
    uint32_t payloadUsed = 0;
    if (!LoadPayload(in + kSaveBlockHeaderSize, header.length, header.GetVersion(), payloadUsed))
        return false;
    // Taken from the header, not from payloadUsed, so the next block is found even when the part
    // consumed less than the stored payload, as CopyIn does for a record that has shrunk.
    used = header.length + kSaveBlockOverhead;
    return true;
}

bool CGDDSerialize::SavePayload(void* destination, uint32_t capacity, uint32_t& written) {
    written = 0;
    if (const SaveFieldTable* table = GetFieldTable()) {
        return WriteFieldTable(table, this, destination, capacity, written);
    }
    return CopyOut(destination, capacity, written);
}

// SavePayload writes items whenever there is a table, whatever the version, so a part with a table
// must report version 1 for its own blocks to be read back as items.
bool CGDDSerialize::LoadPayload(const void* source, uint32_t length, uint32_t version, uint32_t& used) {
    used = 0;
    const SaveFieldTable* table = GetFieldTable();
    if (version == 1 && table != nullptr) {
        // ReadItems writes members as it goes and cannot undo them, hence the complete dry walk
        // first.
        if (!CheckFieldTablePayload(source, length)) return false;
        return ReadFieldTable(table, this, source, length, used);
    }
    return CopyIn(source, length, used);
}

// Copies the whole record or nothing. A part that keeps the default GetData fails here and in
// CopyIn, because its data pointer is null.
bool CGDDSerialize::CopyOut(void* destination, uint32_t capacity, uint32_t& written) {
    written = 0;
    const uint32_t n = GetDataSize();
    const void* data = GetData();
    if (destination == nullptr || n > capacity || data == nullptr) return false;
    std::memcpy(destination, data, n);
    written = n;
    return true;
}

bool CGDDSerialize::CopyIn(const void* source, uint32_t length, uint32_t& read) {
    read = 0;
    const uint32_t n = std::min(GetDataSize(), length);
    void* data = GetData();
    if (source == nullptr || data == nullptr) return false;
    std::memcpy(data, source, n);
    read = n;
    return true;
}

bool WriteFieldTable(const SaveFieldTable* table, const void* object, void* destination, uint32_t capacity,
                     uint32_t& written) {
    written = 0;
    // No table means no items, and that counts as success: a nested record without a table is
    // saved as a bare begin and end pair of 16 bytes.
    if (table == nullptr) return true;
    uint8_t* out = static_cast<uint8_t*>(destination);
    const uint32_t count = table->CountAll();
    for (uint32_t i = 0; i < count; ++i) {
        const varo::PropertyDesc* entry = table->GetAt(i);
        if (entry == nullptr) return false;
        uint32_t n = 0;
        if (!WriteField(entry, object, out + written, capacity - written, n)) {
            // WriteField sets its count just before it succeeds, so after a failure `written`
            // covers the completed entries and not the one that failed.
            written += n;
            return false;
        }
        written += n;
    }
    return true;
}

bool WriteField(const varo::PropertyDesc* entry, const void* object, void* destination, uint32_t capacity,
                uint32_t& written) {
    written = 0;
    uint8_t* out = static_cast<uint8_t*>(destination);
    const varo::TypeDesc* type = entry->m_type;

    if (type->m_nestedTable == nullptr) {
        if (uint64_t{capacity} < uint64_t{entry->m_size} + kSaveItemHeaderSize) return false;
        if (entry->m_size > 0xFFFFFFu) return false;  // does not fit the item's 24-bit length
        save_block_detail::PutItemHeader(out, entry->m_nameHash, SaveItemKind::Field, entry->m_size);
        // An empty member is stored as a header alone, and the reader likewise copies nothing for
        // it.
        if (entry->m_size > 0 &&
            !entry->m_copyOut(entry, object, out + kSaveItemHeaderSize, entry->m_size, 0)) {
            return false;
        }
        written = entry->m_size + kSaveItemHeaderSize;
        return true;
    }

    if (type->m_elementCount <= 1) {
        // Both headers are reserved up front and the nested items get the capacity less 16, so the
        // closing item needs no test of its own.
        if (capacity < 2 * kSaveItemHeaderSize) return false;
        uint8_t* element = save_block_detail::FirstElement(entry, object);
        const SaveFieldTable* nested = save_block_detail::NestedTableOf(entry, element);
        save_block_detail::PutItemHeader(out, entry->m_nameHash, SaveItemKind::RecordBegin, 0);
        uint32_t m = 0;
        if (!WriteFieldTable(nested, element, out + kSaveItemHeaderSize, capacity - 2 * kSaveItemHeaderSize,
                             m)) {
            return false;
        }
        save_block_detail::PutItemHeader(out + kSaveItemHeaderSize + m, entry->m_nameHash,
                                         SaveItemKind::RecordEnd, 0);
        written = m + 2 * kSaveItemHeaderSize;
        return true;
    }

    // An array is one opening header, then each element's items with a closing header: three
    // elements of one 4-byte field take 8 + 3 * (12 + 8) = 68 bytes.
    const uint32_t count = type->m_elementCount;
    if (capacity < kSaveItemHeaderSize) return false;
    save_block_detail::PutItemHeader(out, entry->m_nameHash, SaveItemKind::ArrayBegin, count);
    uint32_t at = kSaveItemHeaderSize;
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t* element = save_block_detail::ElementAt(entry, object, i);
        // An element count that does not fit the member's size fails the write instead of reading
        // past the member.
        if (element == nullptr) return false;
        uint32_t m = 0;
        if (!WriteFieldTable(save_block_detail::NestedTableOf(entry, element), element, out + at,
                             capacity - at, m))
            return false;
        at += m;
        if (capacity - at < kSaveItemHeaderSize) return false;
        save_block_detail::PutItemHeader(out + at, entry->m_nameHash, SaveItemKind::ElementEnd, count);
        at += kSaveItemHeaderSize;
    }
    written = at;
    return true;
}

bool ReadFieldTable(const SaveFieldTable* table, void* object, const void* source, uint32_t length,
                    uint32_t& used) {
    used = 0;
    // A null source is acceptable for an empty payload and for nothing else.
    if (source == nullptr) return length == 0;
    return save_block_detail::ReadItems(table, object, static_cast<const uint8_t*>(source), length, used, 0);
}

bool CheckFieldTablePayload(const void* source, uint32_t length) {
    uint32_t used = 0;
    return ReadFieldTable(nullptr, nullptr, source, length, used);
}

}  // namespace vesk
