// Archives of our own format, as the file system layer mounts one: the header is checked
// against the file's size, the directory and names read and checked; then every entry is
// looked up by its name and its data range read from the image.
#include <cstring>
#include <string>

#include "fuzz/fuzz_target.h"
#include "fuzz/support/fuzz_env.h"
#include "platform/fs/archive_format.h"

namespace fuzz_archive {

VARO_FUZZ_TARGET(archive) {
    using namespace plat::fs;
    varo::fuzz::SetUpEnvironment();
    ArchiveDirectory directory;
    if (directory.LoadImage(data, size) != ArchiveError::kNone) {
        if (directory.GetEntry(0) != nullptr) __builtin_trap();  // a refused archive holds nothing
        return 0;
    }
    uint64_t sum = 0;
    for (uint32_t i = 0; i < directory.GetCount(); ++i) {
        const ArchiveEntry* entry = directory.GetEntry(i);
        if (entry == nullptr) __builtin_trap();
        const std::string name(directory.GetName(*entry));
        if (directory.Find(name) != entry) __builtin_trap();  // names are unique
        if (entry->dataOffset > size || entry->size > size - entry->dataOffset) __builtin_trap();
        for (uint64_t b = 0; b < entry->size; b += 64) sum += data[entry->dataOffset + b];
    }
    (void)directory.Find("missing/name");
    return static_cast<int>(sum & 0);
}

}  // namespace fuzz_archive
