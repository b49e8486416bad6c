// The archive list ("cpk_list.cfg.bin"), either form, as the file system start-up reads it: the
// kept rows are read back (names, archives, sizes) for each region code, and the list freed.
#include <cstring>

#include "engine/file/file_access.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/support/fuzz_env.h"

namespace fuzz_cpk_list {

VARO_FUZZ_TARGET(cpk_list) {
    using namespace varo;
    fuzz::SetUpEnvironment();
    const uint64_t before = fuzz::LiveBlocks();
    SetCpkRegionCode(size != 0 ? data[size - 1] & 3 : 0);
    if (ParseCpkList(data, static_cast<uint32_t>(size))) {
        const CPK_FILE_ENTRY* rows = GetCpkList();
        const int32_t count = GetCpkListCount();
        if (count < 0 || (count > 0 && rows == nullptr)) __builtin_trap();
        for (int32_t i = 0; i < count; ++i) {
            if (rows[i].name != nullptr) (void)std::strlen(rows[i].name);
            if (rows[i].archive != nullptr) (void)std::strlen(rows[i].archive);
            if (i > 0 && rows[i - 1].nameCrc > rows[i].nameCrc) __builtin_trap();  // kept sorted
        }
    }
    FreeCpkList();
    SetCpkRegionCode(0);
    fuzz::ExpectLiveBlocks(before, "archive list");
    return 0;
}

}  // namespace fuzz_cpk_list
