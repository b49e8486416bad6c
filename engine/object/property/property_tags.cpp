// The tag tables of the property data sets and of the property file list.
// Rows are in binding order with hashes computed by the compiler, so every table is ready before
// any code runs. A reader that its table class does not provide yet is a pending reader: it
// accepts the entry and reports it, and the table class later gives it its body in place.
#include "engine/object/property/property_tags.h"

#include <array>
#include <cstdint>
#include <iterator>

#include "engine/config/tag_catalogue.h"
#include "engine/config/tag_rows.h"
#include "engine/foundation/hash.h"
#include "engine/object/property/property_file_list.h"

namespace varo {

// ---- property data sets ----

VARO_PENDING_TAG_READER(ReadPropertyDataSet_PROP_INFO_BGN, "property data sets", "PROP_INFO_BGN")
VARO_PENDING_TAG_READER(ReadPropertyDataSet_PROP_INFO_END, "property data sets", "PROP_INFO_END")
VARO_PENDING_TAG_READER(ReadPropertyDataSet_INFO_PARAM_BGN, "property data sets", "INFO_PARAM_BGN")
VARO_PENDING_TAG_READER(ReadPropertyDataSet_INFO_PARAM_END, "property data sets", "INFO_PARAM_END")
VARO_PENDING_TAG_READER(ReadPropertyDataSet_INFO_PARAM, "property data sets", "INFO_PARAM")
VARO_PENDING_TAG_READER(ReadPropertyDataSet_PROP_PARAM, "property data sets", "PROP_PARAM")
VARO_PENDING_TAG_READER(ReadPropertyDataSet_PROP_PARAM_BGN, "property data sets", "PROP_PARAM_BGN")
VARO_PENDING_TAG_READER(ReadPropertyDataSet_PROP_PARAM_END, "property data sets", "PROP_PARAM_END")

namespace {

constinit std::array g_propertyDataSetRows = SortTagRows(std::to_array<TagDispatchRow>({
    {"PROP_INFO_BGN"_h, &ReadPropertyDataSet_PROP_INFO_BGN},
    {"PROP_INFO_END"_h, &ReadPropertyDataSet_PROP_INFO_END},
    {"INFO_PARAM_BGN"_h, &ReadPropertyDataSet_INFO_PARAM_BGN},
    {"INFO_PARAM_END"_h, &ReadPropertyDataSet_INFO_PARAM_END},
    {"INFO_PARAM"_h, &ReadPropertyDataSet_INFO_PARAM},
    {"PROP_PARAM"_h, &ReadPropertyDataSet_PROP_PARAM},
    {"PROP_PARAM_BGN"_h, &ReadPropertyDataSet_PROP_PARAM_BGN},
    {"PROP_PARAM_END"_h, &ReadPropertyDataSet_PROP_PARAM_END},
    {0, nullptr},
}));
constinit TagDispatchTable g_propertyDataSetTable = MakeSortedTagTable(g_propertyDataSetRows);
const char* const kPropertyDataSetTagNames[] = {
    "PROP_INFO_BGN", "PROP_INFO_END", "INFO_PARAM_BGN", "INFO_PARAM_END",
    "INFO_PARAM",    "PROP_PARAM",    "PROP_PARAM_BGN", "PROP_PARAM_END",
};
static_assert(std::size(kPropertyDataSetTagNames) + 1 == std::size(g_propertyDataSetRows));
TagCatalogueEntry g_propertyDataSetCatalogue{"property data sets", &g_propertyDataSetTable,
                                             kPropertyDataSetTagNames,
                                             static_cast<uint16_t>(std::size(kPropertyDataSetTagNames))};
const TagCatalogueRegistrar kPropertyDataSetRegistrar(g_propertyDataSetCatalogue);

}  // namespace

TagDispatchTable& GetPropertyDataSetTagTable() {
    return g_propertyDataSetTable;
}

// ---- common/property/property_file_list.cfg.bin (readers in engine/object/property/property_file_list.cpp) ----

namespace {

constinit std::array g_propertyFileListRows = SortTagRows(std::to_array<TagDispatchRow>({
    {"PATH_BGN"_h, &ReadPropertyFileList_PATH_BGN},
    {"PATH_END"_h, &ReadPropertyFileList_PATH_END},
    {"PATH"_h, &ReadPropertyFileList_PATH},
    {"ASYNC_LOAD"_h, &ReadPropertyFileList_ASYNC_LOAD},
    {0, nullptr},
}));
constinit TagDispatchTable g_propertyFileListTable = MakeSortedTagTable(g_propertyFileListRows);
const char* const kPropertyFileListTagNames[] = {
    "PATH_BGN",
    "PATH_END",
    "PATH",
    "ASYNC_LOAD",
};
static_assert(std::size(kPropertyFileListTagNames) + 1 == std::size(g_propertyFileListRows));
TagCatalogueEntry g_propertyFileListCatalogue{"common/property/property_file_list.cfg.bin",
                                              &g_propertyFileListTable, kPropertyFileListTagNames,
                                              static_cast<uint16_t>(std::size(kPropertyFileListTagNames))};
const TagCatalogueRegistrar kPropertyFileListRegistrar(g_propertyFileListCatalogue);

}  // namespace

TagDispatchTable& GetPropertyFileListTagTable() {
    return g_propertyFileListTable;
}

}  // namespace varo
