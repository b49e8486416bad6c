// Light types of the configuration module: what a tag table and a tag reader are made of.
// Other modules' headers include only this file; the reader and cursor live in their own headers.
// A tag table is an array of rows closed by a row whose hash is 0, with a 16-bit row count and a
// sorted flag beside it: set by the compiler for the program's tables (tag_rows.h), 0 for a table
// built at run time until its first use counts and sorts it.
#pragma once

#include <cstdint>

namespace varo {

class CfgBinReader;
class CParamCursor;
class CParamValues;

// A tag reader takes the entry's cursor and answers 1 when it took the entry, 0 when it refused.
// The walk does not look at the answer.
using TagReaderFn = int32_t (*)(CParamCursor& cursor);

// A reader of the values kind: it takes the entry's values by value (CParamValues), which keeps
// a walk from building a cursor in memory for every entry. Same answer as a TagReaderFn.
using TagValuesReaderFn = int32_t (*)(CParamValues values);
// How a walk calls a row of the values kind: the entry's fields in registers; the values are
// made from them inside (ReadEntryValues), so they live in registers through the reader's reads.
using TagEntryValuesFn = int32_t (*)(CfgBinReader* reader, const uint8_t* types, const uint8_t* values,
                                     uint32_t count);

// A row of the values kind: its reader as a walk calls it, the same reader as a binary image's
// walk calls it (the strings known to be the image's table), and the same reader reached through
// a cursor (ReadValuesThroughCursor), for everything that calls a row's reader with a cursor.
struct TagValuesBinding {
    TagReaderFn throughCursor;
    TagEntryValuesFn entry;
    TagEntryValuesFn binaryEntry;
};

// Called for an entry whose tag has no row; the answer is not looked at.
using DefaultTagReaderFn = int32_t (*)(uint32_t tagHash, CParamCursor& cursor);

// A row states its kind: `values` is set for a reader of the values kind (written
// {"TAG"_h, ByValues<&Read>}), and then `reader` is that reader through a cursor; a reader of
// the cursor kind ({"TAG"_h, &Read}) has `values` null. Every row with a reader has `reader`.
// `binaryValues` is `values` for a binary image only (the binary walk calls it).
struct TagDispatchRow {
    uint32_t hash = 0;  // name hash of the tag; 0 closes the table
    TagReaderFn reader = nullptr;
    TagEntryValuesFn values = nullptr;
    TagEntryValuesFn binaryValues = nullptr;

    constexpr TagDispatchRow() = default;
    constexpr TagDispatchRow(uint32_t tagHash, TagReaderFn cursorReader) : hash(tagHash), reader(cursorReader) {}
    constexpr TagDispatchRow(uint32_t tagHash, decltype(nullptr)) : hash(tagHash) {}
    constexpr TagDispatchRow(uint32_t tagHash, TagValuesBinding binding)
        : hash(tagHash), reader(binding.throughCursor), values(binding.entry), binaryValues(binding.binaryEntry) {}
};

// One file type's tag table: the rows with their process-wide count and sorted flag.
struct TagDispatchTable {
    TagDispatchRow* rows;
    uint16_t count;
    uint8_t sorted;
};

// What a reader sees of one entry. Values are 32-bit little-endian words, read by memcpy.
struct CfgEntryView {
    CfgBinReader* reader;
    const uint8_t* types;  // 2 bits per value, four values per byte
    const uint8_t* values;  // count words
    uint32_t count;
    void* userData;
};

// The user data every loader hands its readers: the object being filled, the memory area that
// object's memory comes from, and loader flags. Install with CfgBinReader::SetLoadContext; a
// reader reaches it with CParamCursor::GetLoadContext (null when the loader gave plain user data).
struct CfgLoadContext {
    void* object;
    uint8_t allocatorId;
    uint8_t reserved[3];
    uint32_t flags;
};

}  // namespace varo
