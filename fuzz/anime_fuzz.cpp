// Animation assets, as their resources take a loaded file and the model code samples them: an
// animation image (any of the six kinds, either byte order, any version) is checked and taken;
// every motion is found by its name and sampled whole into a small skeleton's poses (plain,
// mirrored, additive weights), by root track, by single tracks and as a camera, at frames inside,
// at and past its ends; masks and targets are looked up; a reference-loop source is advanced over
// it. The reference animation ("Q7RA") is checked and taken too. Both give their bytes back.
#include <cmath>
#include <cstring>

#include "engine/file/res_ref_anime.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/model/anime/motion_sampling.h"
#include "engine/model/anime/ref_loop_anime.h"
#include "engine/model/anime/res_anime.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/support/fuzz_env.h"

namespace fuzz_anime {

namespace {

using namespace varo;

constexpr uint8_t kAnimeArea = 16;  // CHARA_RES
constexpr uint16_t kBones = 8;

void* Loaded(const uint8_t* data, size_t size) {
    void* bytes = AllocateFromAllocator(size, kAnimeArea, {16, 0});
    if (bytes == nullptr) __builtin_trap();
    std::memcpy(bytes, data, size);
    return bytes;
}

void SampleEverything(const CResAnime& anime) {
    const uint16_t targets = anime.GetTargetCount();
    uint16_t map[256];
    for (uint16_t t = 0; t < 256; ++t) map[t] = t < targets ? static_cast<uint16_t>(t % (kBones + 1)) : 0xFFFF;
    for (uint16_t m = 0; m < anime.GetMotionCount() && m < 16; ++m) {
        const ANIME_MOTION& motion = anime.GetMotion(m);
        if (const char* name = anime.GetMotionName(m)) (void)std::strlen(name);
        // A motion order the file got wrong may make the bisection miss, never read outside.
        if (anime.FindMotion(anime.GetMotionNameHash(m)) > anime.GetMotionCount()) __builtin_trap();
        const float frames[] = {float(motion.startFrame), float(motion.endFrame) * 0.5f, float(motion.endFrame),
                                float(motion.endFrame) + 7.5f, -3.0f};
        for (const float f : frames) {
            float position = 0.0f;
            const float frame = anime.FramePosition(m, anime.WrapFrame(m, f, true), &position);
            BONE_POSE pose[kBones];
            float weights[kBones] = {};
            SAMPLE_PARAMS params;
            params.map = targets <= 256 ? map : nullptr;
            params.motion = m;
            params.frame = frame;
            params.mirror = static_cast<uint8_t>(m & 1);
            params.maxMode = static_cast<uint8_t>((m >> 1) & 1);
            if (params.map != nullptr) SampleMotion(anime, pose, weights, kBones, params);
            EULER_SRT root;
            SampleRootTrack(anime, &root, m, frame);
            for (uint16_t track = 0; track < motion.trackCount && track < 8; ++track) {
                BONE_POSE one;
                SampleSingleTrack(anime, &one, m, track, frame);
            }
            CAMERA_SAMPLE camera;
            SampleCameraMotion(anime, &camera, m, frame);
        }
        CReferenceLoopAnime::SourceState state;
        CReferenceLoopAnime::AdvanceRequest request;
        request.anime = &anime;
        request.motion = m;
        request.deltaTime = 0.25f;
        for (int step = 0; step < 3; ++step) AdvanceRefLoopFrame(&state, request);
    }
    for (uint16_t k = 0; k < anime.GetMaskCount(); ++k) (void)anime.GetMaskRow(k)[targets != 0 ? targets - 1 : 0];
    (void)anime.FindMask(0x12345678u);
    (void)anime.FindTarget(0x12345678u);
}

}  // namespace

VARO_FUZZ_TARGET(anime) {
    fuzz::SetUpEnvironment();
    if (size == 0) return 0;
    const uint64_t before = fuzz::LiveBlocks();
    {
        CResAnime anime;
        void* bytes = Loaded(data, size);
        bool givenBack = false;
        if (anime.Setup(kAnimeArea, bytes, static_cast<uint32_t>(size), &givenBack)) {
            SampleEverything(anime);
        } else if (!givenBack) {
            FreeToAllocator(bytes, kAnimeArea);  // refused bytes stay the caller's (a later version goes back)
        }
        anime.Release();

        CResRefAnime reference;
        bytes = Loaded(data, size);
        if (reference.Setup(kAnimeArea, bytes, static_cast<uint32_t>(size))) {
            if (reference.GetFileSize() != size) __builtin_trap();
            (void)reference.GetDataSize();
        } else {
            FreeToAllocator(bytes, kAnimeArea);
        }
        reference.Release();
    }
    fuzz::ExpectLiveBlocks(before, "animation assets");
    return 0;
}

}  // namespace fuzz_anime
