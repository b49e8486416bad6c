// Loads of tables whose record readers are still to come, and the shared release steps.
#include "game/data/config_table.h"

#include <cstdio>

#include "engine/config/cfg_reader.h"
#include "engine/config/tag_catalogue.h"
#include "engine/foundation/memory/allocator.h"
#include "game/data/sort_index_stack.h"

namespace vesk {
namespace config_table_detail {

// Count of the latest walk. A load refused by the first checks leaves the previous number
// standing.
uint32_t g_unreadEntries = 0;

void CountPendingTag(const char*, uint32_t, varo::CParamCursor&) {
    ++g_unreadEntries;
}

}  // namespace config_table_detail

bool LoadTableWithoutReaders(const char* className, varo::CResData* table, uint8_t areaId, const void* data,
                             uint32_t size, varo::ResDataReleaseFn release) {
    using namespace config_table_detail;
    if (!CanLoadTable(table, areaId, data, size) || table->IsLoaded()) return false;
    g_unreadEntries = 0;
    const varo::TagCatalogueEntry* entry = className != nullptr ? varo::FindTagCatalogueEntry(className) : nullptr;
    // A class without a catalogue entry or tag table is not walked; its table still loads empty
    // and reports 0 entries.
    if (entry != nullptr && entry->table != nullptr) {
        varo::CfgBinReader reader;
        reader.SetTagTable(*entry->table);
        reader.Open(data, size);
        // The depth is taken before the walk so that fillers still on the stack afterwards are
        // popped, while those of an outer load stay.
        const uint32_t depth = GetSortIndexDepth();
        const varo::PendingTagHook previous = varo::SetPendingTagHook(&CountPendingTag);
        reader.Walk();
        // The earlier hook goes back at once, so tags of other walks are not counted here.
        varo::SetPendingTagHook(previous);
        PopSortIndexFillersTo(depth);
    }
    std::fprintf(stderr, "game data: %s has no record readers yet; table %08x loaded empty (%u entries unread)\n",
                 className != nullptr ? className : "(unnamed)", table->GetNameHash(), g_unreadEntries);
    table->ClearLists();
    table->SetAllocatorId(areaId);
    // Marked loaded last, when the lists are empty and the area is set.
    table->MarkLoaded(release, 0);
    return true;
}

uint32_t GetLastUnreadEntryCount() {
    return config_table_detail::g_unreadEntries;
}

void ReleaseListOwningTable(uint8_t, varo::CResData* table) {
    if (table == nullptr) return;
    // With the loaded state gone first, FindTableRecord already answers null while the lists are
    // cleared.
    table->ClearLoaded();
    table->ClearLists();
}

void FreeTableBlock(void* block, uint8_t areaId) {
    // The not-owned flag shares the byte with the area number, so the mask leaves only the
    // allocator's id.
    if (block != nullptr && (areaId & varo::kAreaNotOwned) == 0) varo::FreeToAllocator(block, areaId & varo::kAreaIdMask);
}

}  // namespace vesk
