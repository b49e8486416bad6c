// The tag table of the common script module list (the file the main scene requests as
// "LuaResCommon").
// Rows are in binding order with hashes computed by the compiler, so every table is ready before
// any code runs. A reader that its table class does not provide yet is a pending reader: it
// accepts the entry and reports it, and the table class later gives it its body in place.
#include "game/data/tags/script_module_tags.h"

#include <array>
#include <cstdint>
#include <iterator>

#include "engine/config/tag_catalogue.h"
#include "engine/config/tag_rows.h"
#include "engine/foundation/hash.h"
#include "engine/script/common_module_lua.h"

namespace vesk {

using varo::operator""_h;

// ---- common script module list ----

int32_t ReadCommonModuleList_LUA_COMMON_MODULE_LIST_BEG(varo::CParamCursor& cursor) {
    return varo::ReadCommonModuleListBegin(cursor);
}
int32_t ReadCommonModuleList_LUA_COMMON_MODULE(varo::CParamCursor& cursor) {
    return varo::ReadCommonModule(cursor);
}
int32_t ReadCommonModuleList_LUA_COMMON_MODULE_LIST_END(varo::CParamCursor& cursor) {
    return varo::ReadCommonModuleListEnd(cursor);
}

namespace {

constinit std::array g_commonModuleListRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"LUA_COMMON_MODULE_LIST_BEG"_h, &ReadCommonModuleList_LUA_COMMON_MODULE_LIST_BEG},
    {"LUA_COMMON_MODULE"_h, &ReadCommonModuleList_LUA_COMMON_MODULE},
    {"LUA_COMMON_MODULE_LIST_END"_h, &ReadCommonModuleList_LUA_COMMON_MODULE_LIST_END},
    {0, nullptr},
}));
constinit varo::TagDispatchTable g_commonModuleListTable = varo::MakeSortedTagTable(g_commonModuleListRows);
const char* const kCommonModuleListTagNames[] = {
    "LUA_COMMON_MODULE_LIST_BEG",
    "LUA_COMMON_MODULE",
    "LUA_COMMON_MODULE_LIST_END",
};
static_assert(std::size(kCommonModuleListTagNames) + 1 == std::size(g_commonModuleListRows));
varo::TagCatalogueEntry g_commonModuleListCatalogue{
    "common script module list", &g_commonModuleListTable, kCommonModuleListTagNames,
    static_cast<uint16_t>(std::size(kCommonModuleListTagNames))};
const varo::TagCatalogueRegistrar kCommonModuleListRegistrar(g_commonModuleListCatalogue);

}  // namespace

varo::TagDispatchTable& GetCommonModuleListTagTable() {
    return g_commonModuleListTable;
}

}  // namespace vesk
