// The mixer's outputs (see audio_output_internal.h). The WAV file is written straight to its
// descriptor, and its header's two lengths are brought up to date after every step, so the file
// is a whole WAV file at any moment, whichever way the process ends. The device is SDL's: only its
// audio subsystem is taken (the window layer brings up video and events itself); it opens once
// the ring holds a cushion of mixed frames, so the first buffer it plays is the first step's, and
// its thread only copies from the ring. The frame side waits (1 ms sleeps, at most kMaxWaitMs a
// step) while kMaxQueuedFrames are queued: a run faster than the device is paced by it, and one
// whose device stalls still moves on.
//
// SDL's disk driver writes the stream to a file instead of playing it; nobody listens in real
// time, so its thread waits for the frames the ring does not hold yet (1 ms sleeps, at most
// kFileWaitMs a buffer) instead of filling in silence, and the frame side waits as long for room:
// its file is then the mix frame for frame however fast or slow the run, which is what a test of
// the device's stream compares. Every other driver's thread never waits.
#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/audio_output_internal.h"
#include "platform/audio/audio_ring_internal.h"
#include "platform/os/process.h"

namespace plat::audio {
namespace output_detail {
namespace {

// ---- The WAV file ----------------------------------------------------------------------------

constexpr uint32_t kWavHeaderBytes = 44;
constexpr uint64_t kWavMaxDataBytes = 0xFFFFFFFFull - 36;
int g_wavFd = -1;
uint64_t g_wavFrames = 0;
std::vector<int16_t> g_pcm;  // kept for its capacity

void PutU32(uint8_t* at, uint32_t v) {
    at[0] = uint8_t(v);
    at[1] = uint8_t(v >> 8);
    at[2] = uint8_t(v >> 16);
    at[3] = uint8_t(v >> 24);
}

void PutU16(uint8_t* at, uint16_t v) {
    at[0] = uint8_t(v);
    at[1] = uint8_t(v >> 8);
}

uint32_t WavDataBytes(uint64_t frames) {
    return static_cast<uint32_t>(std::min<uint64_t>(frames * kOutputChannels * 2, kWavMaxDataBytes));
}

bool WriteAt(int fd, const void* data, size_t size, off_t at) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, bytes, size, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<size_t>(n);
        at += n;
    }
    return true;
}

// Rewrites the RIFF and data lengths for the frames written so far.
void UpdateWavLengths() {
    const uint32_t data = WavDataBytes(g_wavFrames);
    uint8_t length[4];
    PutU32(length, 36 + data);
    WriteAt(g_wavFd, length, 4, 4);
    PutU32(length, data);
    WriteAt(g_wavFd, length, 4, 40);
}

void OpenWav() {
    const char* path = std::getenv("VARO_AUDIO_WAV");
    if (path == nullptr || *path == '\0') return;
    g_wavFd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    g_wavFrames = 0;
    if (g_wavFd < 0) {
        std::fprintf(stderr, "audio: cannot write the WAV file %s: %s\n", path, std::strerror(errno));
        return;
    }
    uint8_t header[kWavHeaderBytes];
    std::memcpy(header, "RIFF", 4);
    PutU32(header + 4, 36);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    PutU32(header + 16, 16);
    PutU16(header + 20, 1);  // PCM
    PutU16(header + 22, kOutputChannels);
    PutU32(header + 24, kOutputRate);
    PutU32(header + 28, kOutputRate * kOutputChannels * 2);
    PutU16(header + 32, kOutputChannels * 2);
    PutU16(header + 34, 16);
    std::memcpy(header + 36, "data", 4);
    PutU32(header + 40, 0);
    WriteAt(g_wavFd, header, sizeof header, 0);
}

void WriteWav(const float* samples, uint32_t frames) {
    if (g_wavFd < 0) return;
    // A file at the format's 4 GB limit takes no more (about six hours of the mix).
    const uint64_t room = (kWavMaxDataBytes - WavDataBytes(g_wavFrames)) / (kOutputChannels * 2);
    frames = static_cast<uint32_t>(std::min<uint64_t>(frames, room));
    if (frames == 0) return;
    g_pcm.resize(size_t{frames} * kOutputChannels);
    for (size_t k = 0; k < g_pcm.size(); ++k) g_pcm[k] = static_cast<int16_t>(std::lrint(samples[k] * 32767.0f));
    const off_t at = static_cast<off_t>(kWavHeaderBytes + uint64_t{WavDataBytes(g_wavFrames)});
    if (!WriteAt(g_wavFd, g_pcm.data(), g_pcm.size() * sizeof(int16_t), at)) return;
    g_wavFrames += frames;
    UpdateWavLengths();
}

void CloseWav() {
    if (g_wavFd < 0) return;
    UpdateWavLengths();
    ::close(g_wavFd);
    g_wavFd = -1;
}

// ---- The device ------------------------------------------------------------------------------

// The device's buffer (about 10.7 ms), the cushion it opens and primes again with (about 50 ms,
// three frames of 1/60 s), and how long the frame side waits a step for room.
constexpr uint16_t kDeviceFrames = 512;
constexpr uint32_t kPrimeFrames = 2400;
constexpr uint32_t kMaxWaitMs = 250;
// The most the frame side queues ahead of the device (100 ms): a frame loop a little faster than
// the device's clock would otherwise fill the whole ring, and every sound would come that late.
constexpr uint32_t kMaxQueuedFrames = 4800;
constexpr uint32_t kFileWaitMs = 5000;  // longer than any frame of a loaded machine
// How long the end waits for the device to play what it holds: the whole ring and a margin.
constexpr uint32_t kDrainMs = OutputRing::kFrames * 1000 / kOutputRate + 250;

struct Device {
    bool asked = false;  // SetDeviceOutput
    bool subsystem = false;  // the audio subsystem is ours to quit
    bool failed = false;  // the open failed this start: no second try
    SDL_AudioDeviceID id = 0;
    bool writesFile = false;  // the disk driver: its thread waits for frames
    OutputRing ring{kPrimeFrames};
    // Written by the device's thread only.
    std::atomic<uint32_t> underruns{0};
    std::atomic<uint64_t> silentFrames{0};
    // The frame side's.
    uint64_t framesMixed = 0;
    uint32_t waits = 0;
    uint64_t droppedFrames = 0;
    char driver[32] = {};
    uint64_t playedAtClose = 0;
};
Device g_device;

void SDLCALL FillDeviceBuffer(void*, Uint8* stream, int bytes) {
    const uint32_t frames = static_cast<uint32_t>(bytes) / (sizeof(float) * kOutputChannels);
    if (g_device.writesFile) {
        for (uint32_t ms = 0; ms < kFileWaitMs && g_device.ring.Queued() < frames && !g_device.ring.IsEnding(); ++ms)
            SDL_Delay(1);
    }
    const uint32_t silent = g_device.ring.Read(reinterpret_cast<float*>(stream), frames);
    if (g_device.ring.LastReadRanShort()) {
        g_device.underruns.fetch_add(1, std::memory_order_relaxed);
        g_device.silentFrames.fetch_add(silent, std::memory_order_relaxed);
    }
}

void BeginDevice() {
    Device& d = g_device;
    d.ring.Reset();
    d.underruns.store(0, std::memory_order_relaxed);
    d.silentFrames.store(0, std::memory_order_relaxed);
    d.framesMixed = 0;
    d.waits = 0;
    d.droppedFrames = 0;
    d.playedAtClose = 0;
    d.driver[0] = '\0';
    d.failed = false;
    if (!d.asked) return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "audio: no audio device (%s): the sound is mixed but not played\n", SDL_GetError());
        d.failed = true;
        return;
    }
    d.subsystem = true;
    const char* driver = SDL_GetCurrentAudioDriver();
    std::snprintf(d.driver, sizeof d.driver, "%s", driver != nullptr ? driver : "");
    d.writesFile = std::strcmp(d.driver, "disk") == 0;
}

bool OpenDevice() {
    Device& d = g_device;
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(kOutputRate);
    want.format = AUDIO_F32SYS;
    want.channels = static_cast<Uint8>(kOutputChannels);
    want.samples = kDeviceFrames;
    want.callback = &FillDeviceBuffer;
    SDL_AudioSpec have{};
    // No changes allowed: where the device's own format differs, SDL converts our stream to it.
    d.id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (d.id == 0) {
        std::fprintf(stderr, "audio: the audio device of driver %s does not open (%s): the sound is mixed but not "
                             "played\n", d.driver, SDL_GetError());
        // No device after all: the counts say so, as when no driver starts.
        d.failed = true;
        d.driver[0] = '\0';
        d.framesMixed = 0;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        d.subsystem = false;
        return false;
    }
    SDL_PauseAudioDevice(d.id, 0);
    return true;
}

void PushToDevice(const float* samples, uint32_t frames) {
    Device& d = g_device;
    if (!d.subsystem || d.failed) return;
    d.framesMixed += frames;
    uint32_t waitedMs = 0;
    while (frames > 0) {
        const uint64_t queued = d.ring.Queued();
        const uint32_t room = queued < kMaxQueuedFrames ? kMaxQueuedFrames - static_cast<uint32_t>(queued) : 0u;
        const uint32_t taken = d.ring.Write(samples, std::min(frames, room));
        samples += size_t{taken} * kOutputChannels;
        frames -= taken;
        if (d.id == 0 && (d.ring.Queued() >= kPrimeFrames || frames > 0) && !OpenDevice()) return;
        if (frames == 0) break;
        // A file's stream is worth every frame: its thread is only ever briefly away.
        if (waitedMs >= (d.writesFile ? kFileWaitMs : kMaxWaitMs)) {
            d.droppedFrames += frames;
            break;
        }
        if (waitedMs == 0) ++d.waits;
        SDL_Delay(1);
        ++waitedMs;
    }
}

void CloseDevice() {
    Device& d = g_device;
    if (d.id == 0 && d.subsystem && !d.failed && d.ring.Queued() > 0) OpenDevice();  // a run shorter than the cushion
    if (d.id != 0) {
        d.ring.MarkEnding();
        for (uint32_t ms = 0; ms < kDrainMs && d.ring.Queued() > 0; ++ms) SDL_Delay(1);
        // The device's thread ends inside the close; its last buffer is then written.
        SDL_CloseAudioDevice(d.id);
        d.id = 0;
    }
    d.playedAtClose = d.ring.Played();
    if (d.subsystem) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        d.subsystem = false;
    }
}

}  // namespace

void OpenOutputs() {
    OpenWav();
    BeginDevice();
    // A normal end is a quick exit, which runs no destructor: the outputs are finished there.
    if (g_wavFd >= 0 || g_device.subsystem) plat::os::AddExitFinisher(&CloseOutputs);
}

void WriteOutputs(const float* samples, uint32_t frames) {
    WriteWav(samples, frames);
    PushToDevice(samples, frames);
}

void CloseOutputs() {
    CloseWav();
    CloseDevice();
}

bool IsAnyOutputOpen() {
    return g_wavFd >= 0 || (g_device.subsystem && !g_device.failed);
}

}  // namespace output_detail

void SetDeviceOutput(bool on) {
    output_detail::g_device.asked = on;
}

bool IsDeviceOutputSet() {
    return output_detail::g_device.asked;
}

bool IsDeviceAskedForByEnvironment() {
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    return driver != nullptr && driver[0] != '\0';
}

OutputStats GetOutputStats() {
    const output_detail::Device& d = output_detail::g_device;
    OutputStats stats;
    stats.deviceOpen = d.id != 0;
    std::snprintf(stats.driver, sizeof stats.driver, "%s", d.driver);
    stats.framesMixed = d.framesMixed;
    stats.framesPlayed = d.id != 0 ? d.ring.Played() : d.playedAtClose;
    stats.underruns = d.underruns.load(std::memory_order_relaxed);
    stats.silentFrames = d.silentFrames.load(std::memory_order_relaxed);
    stats.waits = d.waits;
    stats.droppedFrames = d.droppedFrames;
    return stats;
}

}  // namespace plat::audio
