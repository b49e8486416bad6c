// The tag tables of the property data sets and of the property file list.
// Each table is constant data bound at compile time, listed once in the tag catalogue, counted
// and sorted in place by its first load and never changed otherwise.
#pragma once

#include "engine/config/cfg_types.h"

namespace varo {

// property data sets
TagDispatchTable& GetPropertyDataSetTagTable();
// common/property/property_file_list.cfg.bin
TagDispatchTable& GetPropertyFileListTagTable();

}  // namespace varo
