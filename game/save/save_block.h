// Play-data parts and their save blocks. Every part of the player's state derives from
// CGDDSerialize and saves itself as one framed block: magic, version and type word, payload
// length, payload, trailer. The payload is either the raw record or a self-describing list of
// items named by hash (the part's field table drives it), so fields can be added, removed or
// resized between versions. A load checks every size and nesting level against the bytes present
// before it writes anything: a refused block leaves the part exactly as it was.
#pragma once

#include <cstdint>

#include "engine/object/property/property.h"

namespace vesk {

// A part's field table is the property descriptor table of its class.
using SaveFieldTable = varo::PropertyDescTable;

inline constexpr uint16_t kSaveBlockMagic = 0xFFEE;
inline constexpr uint16_t kSaveBlockTrailer = 0xEFFF;
inline constexpr uint32_t kSaveBlockHeaderSize = 8;
inline constexpr uint32_t kSaveBlockOverhead = 12;  // header + trailer
inline constexpr uint32_t kSaveItemHeaderSize = 8;
// Deepest nesting of records and arrays a payload may have; our parts use at most four levels.
inline constexpr uint32_t kSaveMaxNesting = 16;

enum class SaveItemKind : uint8_t {
    Field = 0,  // value = byte length, the bytes follow
    RecordBegin = 1,  // the nested record's items follow, closed by RecordEnd
    RecordEnd = 2,
    ArrayBegin = 3,  // value = element count; each element's items are closed by ElementEnd
    ElementEnd = 4,
};

// The header fields of one block, as read from its first 8 bytes.
struct SaveBlockHeader {
    uint16_t magic = 0;
    uint16_t versionAndType = 0;
    uint32_t length = 0;

    uint32_t GetVersion() const { return versionAndType >> 12; }
    uint32_t GetTypeId() const { return versionAndType & 0xFFFu; }
};

// Reads the header at `source` (at least 8 bytes there).
SaveBlockHeader ReadSaveBlockHeader(const void* source);
uint16_t MakeVersionAndType(uint32_t version, uint32_t typeId);

class CGDDSerialize {
public:
    CGDDSerialize() = default;
    CGDDSerialize(const CGDDSerialize&) = default;
    CGDDSerialize& operator=(const CGDDSerialize&) = default;
    virtual ~CGDDSerialize() = default;

    // 0: no type, a block of any type is accepted.
    virtual uint32_t GetTypeId() const { return 0; }
    virtual const SaveFieldTable* GetFieldTable() const { return nullptr; }
    // Writes the part as one block; `written` is L + 12 on success, 0 on failure.
    virtual bool Save(void* destination, uint32_t capacity, uint32_t& written);
    // Reads one block into the part; `used` is L + 12 on success, 0 on failure. A refused block
    // (short, bad magic, wrong type, length past the bytes present, bad trailer, a payload whose
    // items run past it or nest too deep) changes nothing.
    virtual bool Load(const void* source, uint32_t available, uint32_t& used);
    // Only the low 4 bits are stored.
    virtual uint32_t GetVersion() const { return 0; }
    virtual uint32_t GetSaveSize() const { return GetDataSize(); }
    // The field-table payload when the part has a table, else the raw record.
    virtual bool SavePayload(void* destination, uint32_t capacity, uint32_t& written);
    // The field-table reader for version 1 with a table, else CopyIn. False (and nothing
    // changed) when a field-table payload is malformed.
    virtual bool LoadPayload(const void* source, uint32_t length, uint32_t version, uint32_t& used);
    virtual uint32_t GetDataSize() const { return 0; }
    virtual bool CopyOut(void* destination, uint32_t capacity, uint32_t& written);
    // Copies min(GetDataSize, length) bytes; the rest of the record keeps its contents.
    virtual bool CopyIn(const void* source, uint32_t length, uint32_t& read);
    virtual void* GetData() { return nullptr; }
};

// The items of every entry of `table` (base entries first) for `object`. `written` counts the
// bytes written so far, also on failure.
bool WriteFieldTable(const SaveFieldTable* table, const void* object, void* destination, uint32_t capacity,
                     uint32_t& written);
// The items of one entry: a Field, a nested record or an array of records.
bool WriteField(const varo::PropertyDesc* entry, const void* object, void* destination, uint32_t capacity,
                uint32_t& written);
// Reads items into `object` until `length` is used up or a RecordEnd/ElementEnd is met; with no
// table (or no object) everything is skipped. Unknown names and kinds are skipped, surplus array
// elements too. False when an item header or a stored value runs past `length`, when records
// nest deeper than kSaveMaxNesting, or when a nested record or element is not closed before
// the end; `used` then holds how far the reader got.
bool ReadFieldTable(const SaveFieldTable* table, void* object, const void* source, uint32_t length,
                    uint32_t& used);
// The same walk with nothing written: true when ReadFieldTable would succeed on these bytes.
bool CheckFieldTablePayload(const void* source, uint32_t length);

}  // namespace vesk
