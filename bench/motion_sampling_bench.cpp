// Motion sampling speed: one 60-bone motion (a 16-bit rotation and a 16-bit translation curve
// per bone, 31 keys over 60 frames) sampled into a pose, reported as bones per second, against a
// plain linear-interpolation loop over the same key bytes (no segment search, no slerp, no
// weighting). Divide items_per_second by 10^6 for bones per microsecond. A second motion with the
// translation curves alone shows how much of the difference is the rotations' spherical blend.
// The keys are decoded to float once at load, as a loaded resource has them; a third row samples
// the packed keys themselves.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/foundation/memory/allocator.h"
#include "engine/model/anime/motion_sampling.h"
#include "bench/support/heap_count.h"
#include "tools/assetwriter/anime_writer.h"

namespace {

constexpr uint16_t kBones = 60;
constexpr uint16_t kKeys = 31;

struct Rig {
    explicit Rig(bool rotations, bool floatKeys = true) {
        varo::assetwriter::AnimeSpec spec;
        varo::assetwriter::AnimeMotion motion{.name = "bench", .start = 0, .end = 60, .rate = 30};
        for (uint16_t b = 0; b < kBones; ++b) {
            varo::assetwriter::AnimeCurve rot{.kind = 9, .encoding = 3, .width = 2, .components = 4};
            varo::assetwriter::AnimeCurve pos{.kind = 14, .encoding = 3, .width = 2, .components = 3};
            for (uint16_t k = 0; k < kKeys; ++k) {
                const double a = 0.05 * (k + b);
                rot.times.push_back(static_cast<uint16_t>(2 * k));
                pos.times.push_back(static_cast<uint16_t>(2 * k));
                rot.keys.push_back({0.0, std::sin(a) * 32767, 0.0, std::cos(a) * 32767});
                pos.keys.push_back({std::sin(a) * 30000, std::cos(a) * 30000, 1000.0 * (k % 3)});
            }
            if (rotations) {
                motion.tracks.push_back({"bone" + std::to_string(b), {rot, pos}});
            } else {
                motion.tracks.push_back({"bone" + std::to_string(b), {pos}});
            }
        }
        spec.motions = {motion};
        bytes = varo::assetwriter::WriteAnime(spec).Emit(false);
        anime.Setup(varo::kAreaNotOwned, bytes.data(), static_cast<uint32_t>(bytes.size()));
        if (floatKeys) {
            varo::bench::InstallCountingAllocators();
            anime.DecodeKeysToFloat(varo::kAreaConstant);
        }
        for (uint16_t b = 0; b < kBones; ++b) map[b] = b;
    }
    std::vector<uint8_t> bytes;
    varo::CResAnime anime;
    uint16_t map[kBones];
};

Rig& GetRig(bool rotations = true) {
    static Rig full(true);
    static Rig translations(false);
    return rotations ? full : translations;
}

Rig& GetPackedRig() {
    static Rig packed(true, false);
    return packed;
}

void SampleFrames(benchmark::State& state, Rig& rig) {
    varo::BONE_POSE pose[kBones];
    float weights[kBones];
    float frame = 0.0f;
    for (auto _ : state) {
        for (float& w : weights) w = 0.0f;
        varo::SAMPLE_PARAMS params;
        params.map = rig.map;
        params.frame = frame;
        varo::SampleMotion(rig.anime, pose, weights, kBones, params);
        benchmark::DoNotOptimize(pose);
        frame += 0.37f;
        if (frame > 60.0f) frame -= 60.0f;
    }
    state.SetItemsProcessed(state.iterations() * kBones);
}

void BM_SampleMotion(benchmark::State& state) {
    SampleFrames(state, GetRig(state.range(0) != 0));
}
BENCHMARK(BM_SampleMotion)->ArgName("rotations")->Arg(1)->Arg(0);

void BM_SampleMotionPackedKeys(benchmark::State& state) {
    SampleFrames(state, GetPackedRig());
}
BENCHMARK(BM_SampleMotionPackedKeys);

// The same keys read and lerped component by component: the key index from the frame directly.
void BM_PlainLerpLoop(benchmark::State& state) {
    Rig& rig = GetRig();
    const varo::CResAnime& anime = rig.anime;
    const varo::ANIME_MOTION& motion = anime.GetMotion(0);
    float out[kBones][8];
    float frame = 0.0f;
    for (auto _ : state) {
        const float at = frame * 0.5f;
        const uint32_t k = at >= kKeys - 1 ? kKeys - 2 : static_cast<uint32_t>(at);
        const float t = at - static_cast<float>(k);
        for (uint16_t b = 0; b < kBones; ++b) {
            const varo::ANIME_TRACK& track = anime.GetTrack(motion.FirstTrack() + b);
            for (uint32_t c = 0; c < 2; ++c) {
                const varo::ANIME_CURVE& curve = anime.GetCurve(track.FirstCurve() + c);
                const uint8_t* key = anime.GetKeyData(curve) + k * curve.stride;
                for (uint32_t i = 0; i < curve.components; ++i) {
                    int16_t a, n;
                    std::memcpy(&a, key + 2 * i, 2);
                    std::memcpy(&n, key + curve.stride + 2 * i, 2);
                    const float fa = a * 0.00003051851f, fn = n * 0.00003051851f;
                    out[b][4 * c + i] = fa + (fn - fa) * t;
                }
            }
        }
        benchmark::DoNotOptimize(out);
        frame += 0.37f;
        if (frame > 60.0f) frame -= 60.0f;
    }
    state.SetItemsProcessed(state.iterations() * kBones);
}
BENCHMARK(BM_PlainLerpLoop);

}  // namespace
