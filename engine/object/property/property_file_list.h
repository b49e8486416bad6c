// The property file list ("common/property/property_file_list.cfg.bin"): the property data files
// that start-up loads into the property manager, each with a replace flag and an asynchronous
// flag, in file order. Reading the list copies every path, hands the entries to the installed
// property file loader and frees everything again before it returns.
#pragma once

#include <cstdint>

#include "engine/object/property/property_class_data.h"

namespace varo {

class CParamCursor;

// The start-up's property file loader (loads each listed file and registers its classes; see
// LoadPropertyClassFiles). Null until the shell installs it; without one the list is only read.
using PropertyFilesLoaderFn = void (*)(const PropertyFileEntry* entries, uint32_t count);
PropertyFilesLoaderFn SetPropertyFilesLoader(PropertyFilesLoaderFn loader);

// Reads the list from its bytes (either form) and calls the loader with the paths. True when at
// least one path was listed; false (no loader call) otherwise. Scratch memory: area 8.
bool LoadPropertyFileList(const void* bytes, uint32_t size);

// Readers of the list's tag table (their load context is the list being read).
int32_t ReadPropertyFileList_PATH_BGN(CParamCursor& cursor);
int32_t ReadPropertyFileList_PATH_END(CParamCursor& cursor);
int32_t ReadPropertyFileList_PATH(CParamCursor& cursor);
int32_t ReadPropertyFileList_ASYNC_LOAD(CParamCursor& cursor);

}  // namespace varo
