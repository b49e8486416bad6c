// Checks of the sound a run wrote (see sound_checks.h).
#include "tests/runs/sound_checks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/audio/audio.h"

namespace varo::test {
namespace {

// Whole, in one read: the files are tens of megabytes.
std::vector<char> ReadSoundFileBytes(const std::string& path) {
    // A file that is missing, empty or cannot be sought gives an empty vector, so callers cannot
    // tell these cases apart.
    std::vector<char> bytes;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return bytes;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long size = std::ftell(file);
        if (size > 0 && std::fseek(file, 0, SEEK_SET) == 0) {
            bytes.resize(static_cast<size_t>(size));
            // The second resize cuts the buffer to what fread delivered, so a short read leaves no
            // zero padding at the end.
            bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
        }
    }
    std::fclose(file);
    return bytes;
}

// Copied with memcpy because `at` need not be aligned for a uint32_t. The value is taken in the
// host's byte order, and the caller must have checked that four bytes lie at `at`.
uint32_t SoundFileU32At(const std::vector<char>& bytes, size_t at) {
    uint32_t v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

}  // namespace

std::vector<int16_t> ReadWavSamples(const std::string& path, uint32_t* channels, uint32_t* rate, uint64_t* frames) {
    const std::vector<char> bytes = ReadSoundFileBytes(path);
    *channels = *rate = 0;
    *frames = 0;
    // The size test comes first, as it guards every header read below. Only the plain 44-byte
    // header passes: a chunk between the format and "data" moves the tag away from byte 36, and
    // the file is refused.
    if (bytes.size() < 44 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVEfmt ", 8) != 0 ||
        std::memcmp(bytes.data() + 36, "data", 4) != 0)
        return {};
    uint16_t channelCount = 0, bits = 0;
    std::memcpy(&channelCount, bytes.data() + 22, 2);
    std::memcpy(&bits, bytes.data() + 34, 2);
    // The outputs are still zero on this return. Refusing zero channels also protects the division
    // below.
    if (bits != 16 || channelCount == 0) return {};
    *channels = channelCount;
    *rate = SoundFileU32At(bytes, 24);
    // The frame count comes from the header but the samples from the file's real length, so the
    // two can disagree. With stereo and a data size of 400, `frames` is 100, while a file cut to
    // 244 bytes returns only 100 samples, or 50 frames.
    const uint32_t data = SoundFileU32At(bytes, 40);
    *frames = data / (2u * channelCount);
    std::vector<int16_t> samples((bytes.size() - 44) / 2);
    std::memcpy(samples.data(), bytes.data() + 44, samples.size() * 2);
    return samples;
}

std::vector<float> ReadFloatStream(const std::string& path) {
    const std::vector<char> bytes = ReadSoundFileBytes(path);
    // Rounds down: a file of 10 bytes gives two floats and its last two bytes are dropped.
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
}

std::string SoxInfo(const std::string& path, const char* flag) {
    const std::string command = std::string("sox --i ") + flag + " '" + path + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return {};
    std::string out;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    // The exit status is known only here, so text already read is thrown away when the command
    // fails.
    if (pclose(pipe) != 0) return {};
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

std::vector<float> RenderCueAlone(const std::string& sheetPath, const std::string& cue, uint32_t frames) {
    namespace audio = plat::audio;
    if (!audio::Start({4, 0, 0, 0})) return {};
    std::string awb = sheetPath;
    // Swaps the last four characters, so the path must end in a dot and a three-letter extension.
    awb.replace(awb.size() - 4, 4, ".awb");
    audio::CueSheet* sheet = audio::LoadCueSheetFile(sheetPath.c_str(), awb.c_str());
    std::vector<float> out;
    uint32_t id = 0;
    // The search runs on after a match, so the last cue of that name wins. An `id` left at 0 means
    // none was found.
    for (uint32_t i = 0; sheet != nullptr && i < audio::GetCueCount(sheet); ++i) {
        audio::CueInfo info{};
        if (audio::GetCueInfoByIndex(sheet, i, &info) && cue == info.name) id = info.id;
    }
    const audio::PlayerId player = id != 0 ? audio::CreatePlayer() : 0;
    if (player != 0) {
        audio::SetStepSeconds(1.0f / 60.0f);
        audio::SetPlayerCue(player, sheet, id);
        audio::StartPlayer(player);
        audio::ExecuteMain();  // its preparing step
        audio::ExecuteMain();  // the step it begins to play in, mixing nothing yet
        // Whole steps are appended, so the last may overshoot; the resize after the loop trims it.
        // If steps gave 800 frames, a request for 1000 would gather 1600.
        while (out.size() < size_t{frames} * audio::kOutputChannels) {
            audio::ExecuteMain();
            uint32_t got = 0;
            const float* mix = audio::GetMixBuffer(&got);
            out.insert(out.end(), mix, mix + got * audio::kOutputChannels);
        }
        out.resize(size_t{frames} * audio::kOutputChannels);
    }
    audio::ReleaseCueSheet(sheet);
    audio::End();
    return out;
}

// Tries every start at which the whole wave fits in the stream, and returns -1 if there is none.
// The cost is the wave's length times the number of starts.
int64_t BestMatchFrame(const std::vector<float>& stream, const std::vector<float>& wave, int64_t from, int64_t to) {
    const int64_t length = static_cast<int64_t>(wave.size() / 2);
    const int64_t streamFrames = static_cast<int64_t>(stream.size() / 2);
    double waveEnergy = 0.0;
    for (int64_t i = 0; i < length; ++i) waveEnergy += double{wave[2 * i]} * wave[2 * i];
    int64_t best = -1;
    // Below the lowest possible score of -1, so even a silent window is taken over no result.
    double bestScore = -2.0;
    const float* w = wave.data();
    for (int64_t lag = std::max<int64_t>(from, 0); lag < to && lag + length <= streamFrames; ++lag) {
        double dot = 0.0, energy = 0.0;
        const float* x = stream.data() + 2 * lag;
        for (int64_t i = 0; i < length; ++i) {
            dot += double{x[2 * i]} * w[2 * i];
            energy += double{x[2 * i]} * x[2 * i];
        }
        // Dividing by both energies makes the score independent of volume: left samples 1, 2
        // against 2, 4 give 10 / sqrt(20 * 5) = 1. Silence on either side would divide by zero, so
        // it scores -1.
        const double score = energy > 0.0 && waveEnergy > 0.0 ? dot / std::sqrt(energy * waveEnergy) : -1.0;
        // Strictly greater, so the earliest of equal matches is kept.
        if (score > bestScore) {
            bestScore = score;
            best = lag;
        }
    }
    return best;
}

// An empty vector gives 0.
float PeakOf(const std::vector<float>& samples) {
    float peak = 0.0f;
    for (float v : samples) peak = std::max(peak, std::fabs(v));
    return peak;
}

}  // namespace varo::test
