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

// A tag reader takes the entry's cursor and answers 1 when it took the entry, 0 when it refused.
// The walk does not look at the answer.
using TagReaderFn = int32_t (*)(CParamCursor& cursor);

// Called for an entry whose tag has no row; the answer is not looked at.
using DefaultTagReaderFn = int32_t (*)(uint32_t tagHash, CParamCursor& cursor);

struct TagDispatchRow {
    uint32_t hash;  // name hash of the tag; 0 closes the table
    TagReaderFn reader;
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
