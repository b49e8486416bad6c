// The property file list, either form, as start-up reads it: the loader it hands the entries to
// reads every path and flag; everything the read made is freed before it returns.
#include <cstring>

#include "engine/object/property/property_file_list.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/support/fuzz_env.h"

namespace fuzz_property_file_list {

namespace {

void ReadEntries(const varo::PropertyFileEntry* entries, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        if (entries[i].path != nullptr) (void)std::strlen(entries[i].path);
    }
}

}  // namespace

VARO_FUZZ_TARGET(property_file_list) {
    using namespace varo;
    fuzz::SetUpEnvironment();
    static const bool installed = (SetPropertyFilesLoader(&ReadEntries), true);
    (void)installed;
    const uint64_t before = fuzz::LiveBlocks();
    LoadPropertyFileList(data, static_cast<uint32_t>(size));
    fuzz::ExpectLiveBlocks(before, "property file list");
    return 0;
}

}  // namespace fuzz_property_file_list
