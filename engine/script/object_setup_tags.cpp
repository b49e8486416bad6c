// The tag table of the object set-up files (read through the load callback that start-up
// installs).
// Rows are in binding order with hashes computed by the compiler, so every table is ready before
// any code runs. A reader that its table class does not provide yet is a pending reader: it
// accepts the entry and reports it, and the table class later gives it its body in place.
#include "engine/script/object_setup_tags.h"

#include <array>
#include <cstdint>
#include <iterator>

#include "engine/config/tag_catalogue.h"
#include "engine/config/tag_rows.h"
#include "engine/foundation/hash.h"
#include "engine/script/object_setup_file.h"

namespace varo {

// ---- object set-up files (readers in engine/script/object_setup_file.cpp) ----

namespace {

constinit std::array g_objectSetupRows = SortTagRows(std::to_array<TagDispatchRow>({
    {"OBJ_BGN"_h, &ReadObjectSetup_OBJ_BGN},
    {"OBJ_END"_h, &ReadObjectSetup_OBJ_END},
    {"SETUP_BGN"_h, &ReadObjectSetup_SETUP_BGN},
    {"SETUP_END"_h, &ReadObjectSetup_SETUP_END},
    {"SETUP_PARAM"_h, &ReadObjectSetup_SETUP_PARAM},
    {"SETUP_PROP_BGN"_h, &ReadObjectSetup_SETUP_PROP_BGN},
    {"SETUP_PROP_END"_h, &ReadObjectSetup_SETUP_PROP_END},
    {"SETUP_PROP_PARAM"_h, &ReadObjectSetup_SETUP_PROP_PARAM},
    {"PROP_INFO_BGN"_h, &ReadObjectSetup_PROP_INFO_BGN},
    {"PROP_INFO_END"_h, &ReadObjectSetup_PROP_INFO_END},
    {"PROP_BIND_PARAM"_h, &ReadObjectSetup_PROP_PARAM},
    {"PROP_PARAM"_h, &ReadObjectSetup_PROP_PARAM},
    {"PROP_PARAM_BGN"_h, &ReadObjectSetup_PROP_PARAM_BGN},
    {"PROP_PARAM_END"_h, &ReadObjectSetup_PROP_PARAM_END},
    {0, nullptr},
}));
constinit TagDispatchTable g_objectSetupTable = MakeSortedTagTable(g_objectSetupRows);
const char* const kObjectSetupTagNames[] = {
    "OBJ_BGN",         "OBJ_END",        "SETUP_BGN",        "SETUP_END",      "SETUP_PARAM",
    "SETUP_PROP_BGN",  "SETUP_PROP_END", "SETUP_PROP_PARAM", "PROP_INFO_BGN",  "PROP_INFO_END",
    "PROP_BIND_PARAM", "PROP_PARAM",     "PROP_PARAM_BGN",   "PROP_PARAM_END",
};
static_assert(std::size(kObjectSetupTagNames) + 1 == std::size(g_objectSetupRows));
TagCatalogueEntry g_objectSetupCatalogue{"object set-up files", &g_objectSetupTable, kObjectSetupTagNames,
                                         static_cast<uint16_t>(std::size(kObjectSetupTagNames))};
const TagCatalogueRegistrar kObjectSetupRegistrar(g_objectSetupCatalogue);

}  // namespace

TagDispatchTable& GetObjectSetupTagTable() {
    return g_objectSetupTable;
}

}  // namespace varo
