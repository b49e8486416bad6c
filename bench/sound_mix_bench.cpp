// Mixing one frame (1/60 s at 48 kHz) of 128 playing voices of decoded stereo waves in the
// headless mixer, against a plain multiply-add loop over the same number of samples. The
// target: within 1.5 times.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "platform/audio/audio.h"
#include "tools/assetwriter/sound_writer.h"

namespace {

namespace aw = varo::assetwriter;
constexpr uint32_t kVoices = 128;
constexpr uint32_t kWaves = 8;
// One step is 48000 / 60 = 800 stereo frames, which makes 1600 floats with both channels counted.
constexpr uint32_t kFrameSamples = 800 * 2;

// Set-up shared by both benchmarks. The constructor returns at the first step that fails and
// leaves ok false, so ok must be tested before waves is indexed.
struct Voices {
    std::vector<std::vector<float>> waves;  // the encoder's input, for the plain loop
    plat::audio::CueSheet* sheet = nullptr;
    bool ok = false;

    Voices() {
        using namespace plat::audio;
        if (!Start({kVoices, 0, 1, 1})) return;
        SetStepSeconds(1.0f / 60.0f);
        const std::vector<uint8_t> project = aw::WriteSoundProject({{1, "se"}}, {"BUS2"});
        if (!RegisterProject(project.data(), project.size())) return;
        std::vector<aw::SoundCueSpec> cues;
        std::vector<std::vector<uint8_t>> streams;
        for (uint32_t w = 0; w < kWaves; ++w) {
            waves.push_back(aw::MakeTone(2, 48000, 0.5f, 220.0f + 55.0f * w, 0.01f));
            streams.push_back(aw::EncodeVorbis(waves.back(), 2, 48000));
            // Ids start at 1: wave w is reached through cue w + 1, which the player loop below
            // relies on.
            cues.push_back({w + 1, "loop", {0}, 0.0f, 360, 360, 0, 0, 0, w});
        }
        const std::vector<uint8_t> sheetBytes = aw::WriteCueSheet(cues, {"main"});
        sheet = LoadCueSheet(sheetBytes.data(), sheetBytes.size());
        const std::vector<uint8_t> bank = aw::WriteWaveBank(streams);
        if (sheet == nullptr || !AttachWaveData(sheet, 0, bank.data(), bank.size())) return;
        for (uint32_t v = 0; v < kVoices; ++v) {
            const PlayerId player = CreatePlayer();
            SetPlayerCue(player, sheet, v % kWaves + 1);
            // Volumes climb from 0.5 to 0.881 at voice 127. The plain loop repeats this formula
            // and the choice of wave, so change them together.
            SetPlayerVolume(player, 0.5f + 0.003f * v);
            if (StartPlayer(player) <= 0) return;
        }
        ExecuteMain();
        ExecuteMain();
        ok = true;
    }
};

// Built on the first call and kept until exit, so repeated runs of a benchmark reuse the same
// voices and the encoding stays out of the timed loops.
Voices& GetVoices() {
    static Voices voices;
    return voices;
}

void BM_MixFrame128Voices(benchmark::State& state) {
    Voices& v = GetVoices();
    if (!v.ok) {
        state.SkipWithError("voices not started");
        return;
    }
    for (auto _ : state) {
        plat::audio::ExecuteMain();
        uint32_t frames = 0;
        benchmark::DoNotOptimize(plat::audio::GetMixBuffer(&frames));
    }
}
BENCHMARK(BM_MixFrame128Voices);

// The same samples multiplied and added into one buffer, voice by voice, in runs up to each
// wave's end.
void BM_PlainMultiplyAdd128(benchmark::State& state) {
    Voices& v = GetVoices();
    if (!v.ok) {
        state.SkipWithError("voices not started");
        return;
    }
    std::vector<float> out(kFrameSamples);
    // Positions count floats and outlive the iteration, so each voice resumes where its last frame
    // ended.
    std::vector<size_t> cursor(kVoices, 0);
    for (auto _ : state) {
        std::fill(out.begin(), out.end(), 0.0f);
        for (uint32_t voice = 0; voice < kVoices; ++voice) {
            const std::vector<float>& wave = v.waves[voice % kWaves];
            const float gain = 0.5f + 0.003f * voice;
            size_t at = cursor[voice];
            for (uint32_t k = 0; k < kFrameSamples;) {
                // A run stops at the frame's end or the wave's end, whichever is nearer. With a
                // wave of 5000 floats and the cursor at 4800, the first run is 200, the cursor
                // wraps to 0 and a second run of 1400 fills the frame.
                const size_t run = std::min<size_t>(kFrameSamples - k, wave.size() - at);
                for (size_t i = 0; i < run; ++i) out[k + i] += gain * wave[at + i];
                k += static_cast<uint32_t>(run);
                at += run;
                // Without this wrap the next run would be 0 and k would stop advancing; for the
                // same reason a wave must not be empty.
                if (at == wave.size()) at = 0;
            }
            cursor[voice] = at;
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainMultiplyAdd128);

}  // namespace
