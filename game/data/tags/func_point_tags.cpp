// The tag table of the map function-point parameter table.
// Rows are in binding order with hashes computed by the compiler, so every table is ready before
// any code runs. A reader that its table class does not provide yet is a pending reader: it
// accepts the entry and reports it, and the table class later gives it its body in place.
#include "game/data/tags/func_point_tags.h"

#include <array>
#include <cstdint>
#include <iterator>

#include "engine/config/tag_catalogue.h"
#include "engine/config/tag_rows.h"
#include "engine/foundation/hash.h"

namespace vesk {

using varo::operator""_h;

// ---- vesk::GDSFuncPointConfig ----

VARO_PENDING_TAG_READER(ReadFuncPointConfig_ARRAY_BGN, "vesk::GDSFuncPointConfig", "ARRAY_BGN")
VARO_PENDING_TAG_READER(ReadFuncPointConfig_ARRAY_END, "vesk::GDSFuncPointConfig", "ARRAY_END")
VARO_PENDING_TAG_READER(ReadFuncPointConfig_PARAM_BGN, "vesk::GDSFuncPointConfig", "PARAM_BGN")
VARO_PENDING_TAG_READER(ReadFuncPointConfig_PARAM, "vesk::GDSFuncPointConfig", "PARAM")
VARO_PENDING_TAG_READER(ReadFuncPointConfig_PARAM_END, "vesk::GDSFuncPointConfig", "PARAM_END")

namespace {

constinit std::array g_funcPointConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"ARRAY_BGN"_h, &ReadFuncPointConfig_ARRAY_BGN},
    {"ARRAY_END"_h, &ReadFuncPointConfig_ARRAY_END},
    {"PARAM_BGN"_h, &ReadFuncPointConfig_PARAM_BGN},
    {"PARAM"_h, &ReadFuncPointConfig_PARAM},
    {"PARAM_END"_h, &ReadFuncPointConfig_PARAM_END},
    {0, nullptr},
}));
constinit varo::TagDispatchTable g_funcPointConfigTable = varo::MakeSortedTagTable(g_funcPointConfigRows);
const char* const kFuncPointConfigTagNames[] = {
    "ARRAY_BGN", "ARRAY_END", "PARAM_BGN", "PARAM", "PARAM_END",
};
static_assert(std::size(kFuncPointConfigTagNames) + 1 == std::size(g_funcPointConfigRows));
varo::TagCatalogueEntry g_funcPointConfigCatalogue{
    "vesk::GDSFuncPointConfig", &g_funcPointConfigTable, kFuncPointConfigTagNames,
    static_cast<uint16_t>(std::size(kFuncPointConfigTagNames))};
const varo::TagCatalogueRegistrar kFuncPointConfigRegistrar(g_funcPointConfigCatalogue);

}  // namespace

varo::TagDispatchTable& GetFuncPointConfigTagTable() {
    return g_funcPointConfigTable;
}

}  // namespace vesk
