// The catalogue of every tag table: each table is listed once, with its name and its tag names in
// the order the table binds them, so that tools and tests can check every table against the
// files it loads. Listing only links a constant record; nothing is sorted or allocated.
//
// Readers whose table class does not exist yet are "pending": each is a named function of its
// table that accepts the entry (answers 1) and reports it through the pending-tag hook, so that
// the owning table's issue can fill the function in without touching the rows.
#pragma once

#include <cstdint>

#include "engine/config/cfg_types.h"
#include "engine/foundation/hash.h"

namespace varo {

struct TagCatalogueEntry {
    const char* name;  // the file name or table class the table serves
    TagDispatchTable* table;  // rows (closed by a zero row), count and sorted flag
    const char* const* tagNames;  // binding order
    uint16_t tagCount;  // rows without the zero row
    const TagCatalogueEntry* next = nullptr;
};

// Links an entry into the catalogue (before main; constant records only).
struct TagCatalogueRegistrar {
    explicit TagCatalogueRegistrar(TagCatalogueEntry& entry);
};
const TagCatalogueEntry* FirstTagCatalogueEntry();
const TagCatalogueEntry* FindTagCatalogueEntry(const char* name);
// The name of the entry whose table has these rows, or null (reports of bad data name files so).
const char* FindTagCatalogueName(const TagDispatchRow* rows);

// Pending readers report (table name, tag hash) here; null by default.
using PendingTagHook = void (*)(const char* table, uint32_t tagHash, CParamCursor& cursor);
PendingTagHook SetPendingTagHook(PendingTagHook hook);
int32_t ReportPendingTag(const char* table, uint32_t tagHash, CParamCursor& cursor);

}  // namespace varo

// Defines the pending reader `function` of table `tableName` for the tag "TAG".
#define VARO_PENDING_TAG_READER(function, tableName, TAG)            \
    int32_t function(::varo::CParamCursor& cursor) {                 \
        using ::varo::operator""_h;                                  \
        return ::varo::ReportPendingTag(tableName, TAG##_h, cursor); \
    }
