// Pack images ("Q7PK", either byte order), as the pack resource takes a loaded file: every
// entry is found by bisection and by the linear search and read through its address, and the
// pack is released.
#include <cstring>

#include "engine/file/res_pack.h"
#include "engine/foundation/memory/allocator.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/support/fuzz_env.h"

namespace fuzz_pack {

namespace {
constexpr uint8_t kPackArea = 14;
}

VARO_FUZZ_TARGET(pack) {
    using namespace varo;
    fuzz::SetUpEnvironment();
    if (size == 0) return 0;
    const uint64_t before = fuzz::LiveBlocks();
    {
        void* file = AllocateFromAllocator(size, kPackArea, {16, 0});
        if (file == nullptr) __builtin_trap();
        std::memcpy(file, data, size);
        CResPack pack;
        if (pack.Setup(kPackArea, file, static_cast<uint32_t>(size))) {
            const uint32_t count = pack.GetEntryCount();
            const uint32_t* hashes = pack.GetHashTable();
            for (uint32_t i = 0; i < count; ++i) {
                const uint8_t* entry = pack.GetEntry(i);
                if (entry == nullptr) __builtin_trap();
                uint32_t stored = 0;
                std::memcpy(&stored, entry, 4);  // every entry starts with its name hash
                // A sorted index the file got wrong may make a bisection miss, never read outside.
                if (hashes != nullptr && pack.FindEntry(hashes[i]) > count) __builtin_trap();
                if (pack.FindEntryLinear(stored) > count) __builtin_trap();
            }
            (void)pack.FindEntry(0xFFFFFFFFu);
            (void)pack.GetDataSize();
        } else {
            FreeToAllocator(file, kPackArea);
        }
        pack.Release();
    }
    fuzz::ExpectLiveBlocks(before, "pack");
    return 0;
}

}  // namespace fuzz_pack
