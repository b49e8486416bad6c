// Simple animation setting files (either form) as their resource takes them (`CResSimpleAnime::
// Setup` over a copy in the model area, as the loader hands it over), then read as the playback
// reads them: each animation found by its name, its channels and their keys by row, every key
// interpolated along its channel by each code. Everything is given back.
#include <cstring>

#include "engine/foundation/memory/allocator.h"
#include "engine/model/anime/simple_animation.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/support/fuzz_env.h"

namespace fuzz_simple_anime {

namespace {

constexpr uint8_t kModelArea = 16;
volatile float g_sink = 0.0f;

}  // namespace

VARO_FUZZ_TARGET(simple_anime) {
    using namespace varo;
    fuzz::SetUpEnvironment();
    const uint64_t before = fuzz::LiveBlocks();
    {
        void* block = AllocateFromAllocator(size != 0 ? size : 1, kModelArea);
        if (block == nullptr) return 0;
        if (size != 0) std::memcpy(block, data, size);
        CResSimpleAnime resource(0x55);
        if (!resource.Setup(kModelArea, block, static_cast<uint32_t>(size))) {
            FreeToAllocator(block, kModelArea);  // refused bytes stay the loader's
        } else {
            const SIMPLE_ANIME_TABLES& tables = resource.GetTables();
            float seen = 0.0f;
            for (uint32_t a = 0; a < tables.animeCount; ++a) {
                const SIMPLE_ANIME_INFO& anime = tables.animes[a];
                // A row the file puts after the list's end lands behind the sort: a lookup may
                // miss it, which is no fault of memory.
                if (resource.FindAnime(anime.nameHash) != nullptr) seen += 1.0f;
                for (uint32_t c = 0; c < anime.channelCount && c < 256; ++c) {
                    const SIMPLE_ANIME_CFG_INFO* channel = resource.GetChannel(uint32_t{anime.firstChannel} + c);
                    if (channel == nullptr) break;
                    float from = 0.0f;
                    for (uint32_t k = 0; k < channel->keyCount && k < 256; ++k) {
                        const SIMPLE_FRAME_INFO* key = resource.GetFrame(uint32_t{channel->firstKey} + k);
                        if (key == nullptr) break;
                        const float t = channel->length != 0 ? float(key->duration) / float(channel->length) : 0.0f;
                        seen += InterpolateSimpleAnime(key->interpolation, t, from, key->value);
                        from = key->value;
                    }
                }
            }
            g_sink = g_sink + seen;
            resource.Release();
        }
    }
    fuzz::ExpectLiveBlocks(before, "simple animations");
    return 0;
}

}  // namespace fuzz_simple_anime
