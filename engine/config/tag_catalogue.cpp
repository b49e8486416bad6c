/*
 * Keeps one process-wide list of tag tables, threaded through the entries' own next fields.
 * Registrars push at the head, so lookups walk from the newest entry and answer the later of two
 * that match. Pending readers share one replaceable hook and answer 1 with or without it.
 */
#include "engine/config/tag_catalogue.h"

#include <cstring>

namespace varo {
namespace {
// Null is a constant initialiser, in place before any registrar's constructor runs, so entries
// linked from other source files are kept.
TagCatalogueEntry* g_firstTagCatalogueEntry = nullptr;
PendingTagHook g_pendingTagHook = nullptr;
}  // namespace

TagCatalogueRegistrar::TagCatalogueRegistrar(TagCatalogueEntry& entry) {
    entry.next = g_firstTagCatalogueEntry;
    g_firstTagCatalogueEntry = &entry;
}

const TagCatalogueEntry* FirstTagCatalogueEntry() {
    return g_firstTagCatalogueEntry;
}

const TagCatalogueEntry* FindTagCatalogueEntry(const char* name) {
    for (const TagCatalogueEntry* e = g_firstTagCatalogueEntry; e != nullptr; e = e->next) {
        if (std::strcmp(e->name, name) == 0) return e;
    }
    return nullptr;
}

const char* FindTagCatalogueName(const TagDispatchRow* rows) {
    if (rows == nullptr) return nullptr;
    for (const TagCatalogueEntry* e = g_firstTagCatalogueEntry; e != nullptr; e = e->next) {
        if (e->table != nullptr && e->table->rows == rows) return e->name;
    }
    return nullptr;
}

PendingTagHook SetPendingTagHook(PendingTagHook hook) {
    PendingTagHook previous = g_pendingTagHook;
    g_pendingTagHook = hook;
    return previous;
}

int32_t ReportPendingTag(const char* table, uint32_t tagHash, CParamCursor& cursor) {
    if (g_pendingTagHook != nullptr) g_pendingTagHook(table, tagHash, cursor);
    return 1;
}

}  // namespace varo
