// Animation assets, as their resources take a loaded file: the animation's motion table is read
// for every motion and a reference-loop source is advanced over it (frame rates and end frames
// from the file, speeds and times from the input's last bytes); the reference animation ("Q7RA",
// either byte order) is checked and taken. Both give their bytes back on release.
#include <cstring>

#include "engine/file/res_ref_anime.h"
#include "engine/foundation/allocator.h"
#include "engine/model/ref_loop_anime.h"
#include "engine/model/res_anime.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/support/fuzz_env.h"

namespace {

using namespace varo;

constexpr uint8_t kAnimeArea = 16;  // CHARA_RES

void* Loaded(const uint8_t* data, size_t size) {
    void* bytes = AllocateFromAllocator(size, kAnimeArea, {16, 0});
    if (bytes == nullptr) __builtin_trap();
    std::memcpy(bytes, data, size);
    return bytes;
}

}  // namespace

VARO_FUZZ_TARGET(anime) {
    fuzz::SetUpEnvironment();
    if (size == 0) return 0;
    const uint64_t before = fuzz::LiveBlocks();
    float tail[2] = {0.5f, 1.0f};
    if (size >= 8) std::memcpy(tail, data + size - 8, 8);
    {
        CResAnime anime;
        void* bytes = Loaded(data, size);
        if (!anime.Setup(kAnimeArea, bytes, static_cast<uint32_t>(size))) FreeToAllocator(bytes, kAnimeArea);
        const uint32_t motions = anime.IsLoaded() ? anime.GetMotionCount() : 0;
        CReferenceLoopAnime::SourceState state;
        for (uint32_t m = 0; m < motions && m < 64; ++m) {
            CReferenceLoopAnime::AdvanceRequest request;
            request.anime = &anime;
            request.motion = static_cast<uint16_t>(m);
            request.deltaTime = tail[0];
            request.speed = tail[1];
            for (int step = 0; step < 4; ++step) AdvanceRefLoopFrame(&state, request);
        }
        anime.Release();

        CResRefAnime reference;
        bytes = Loaded(data, size);
        if (reference.Setup(kAnimeArea, bytes, static_cast<uint32_t>(size))) {
            if (reference.GetFileSize() != size) __builtin_trap();
            (void)reference.GetHeaderWord();
            (void)reference.GetDataSize();
        } else {
            FreeToAllocator(bytes, kAnimeArea);
        }
        reference.Release();
    }
    fuzz::ExpectLiveBlocks(before, "animation assets");
    return 0;
}
