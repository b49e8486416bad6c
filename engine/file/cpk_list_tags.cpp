// The tag table of the archive list "cpk_list.cfg.bin".
// Rows are in binding order with hashes computed by the compiler, so every table is ready before
// any code runs. A reader that its table class does not provide yet is a pending reader: it
// accepts the entry and reports it, and the table class later gives it its body in place.
#include "engine/file/cpk_list_tags.h"

#include <array>
#include <cstdint>
#include <iterator>

#include "engine/config/tag_catalogue.h"
#include "engine/config/tag_rows.h"
#include "engine/file/file_access.h"
#include "engine/foundation/hash.h"

namespace varo {

// ---- cpk_list.cfg.bin ----
// The readers live with the archive list (engine/file/file_access.h).

namespace {

constinit std::array g_cpkListRows = SortTagRows(std::to_array<TagDispatchRow>({
    {"CPK_ITEM_BEGIN"_h, &ReadCpkList_CPK_ITEM_BEGIN},
    {"CPK_ITEM"_h, &ReadCpkList_CPK_ITEM},
    {0, nullptr},
}));
constinit TagDispatchTable g_cpkListTable = MakeSortedTagTable(g_cpkListRows);
const char* const kCpkListTagNames[] = {
    "CPK_ITEM_BEGIN",
    "CPK_ITEM",
};
static_assert(std::size(kCpkListTagNames) + 1 == std::size(g_cpkListRows));
TagCatalogueEntry g_cpkListCatalogue{"cpk_list.cfg.bin", &g_cpkListTable, kCpkListTagNames,
                                     static_cast<uint16_t>(std::size(kCpkListTagNames))};
const TagCatalogueRegistrar kCpkListRegistrar(g_cpkListCatalogue);

}  // namespace

TagDispatchTable& GetCpkListTagTable() {
    return g_cpkListTable;
}

}  // namespace varo
