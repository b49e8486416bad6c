// Where the mix goes: the ring between the frame side and the device (order across its wrap, a
// full ring, running short and priming again, the end), the mix played through SDL's disk driver
// frame for frame, and the WAV file whole after every step.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/audio_ring_internal.h"
#include "tools/assetwriter/sound_writer.h"

namespace plat::audio {
namespace {

namespace aw = varo::assetwriter;
using output_detail::OutputRing;

// Frames whose left and right samples carry their own number, from `first` on.
std::vector<float> NumberedFrames(uint32_t first, uint32_t count) {
    std::vector<float> out;
    for (uint32_t i = 0; i < count; ++i) {
        out.push_back(static_cast<float>(first + i));
        out.push_back(-static_cast<float>(first + i));
    }
    return out;
}

TEST(AudioOutputRing, FramesComeOutInOrderAcrossTheWrapAndAFullRingTakesNoMore) {
    OutputRing ring(0);
    std::vector<float> out(2 * 1000);
    uint32_t next = 0;
    uint32_t played = 0;
    // Steps of 800 in, buffers of 1000 out: the positions go round the ring several times.
    for (int round = 0; round < 40; ++round) {
        const std::vector<float> step = NumberedFrames(next, 800);
        ASSERT_EQ(ring.Write(step.data(), 800), 800u);
        next += 800;
        while (ring.Queued() >= 1000) {
            ASSERT_EQ(ring.Read(out.data(), 1000), 0u);
            for (uint32_t f = 0; f < 1000; ++f, ++played) {
                ASSERT_EQ(out[2 * f], static_cast<float>(played));
                ASSERT_EQ(out[2 * f + 1], -static_cast<float>(played));
            }
        }
    }
    const std::vector<float> big = NumberedFrames(next, OutputRing::kFrames);
    const uint32_t room = OutputRing::kFrames - static_cast<uint32_t>(ring.Queued());
    EXPECT_EQ(ring.Write(big.data(), OutputRing::kFrames), room);
    EXPECT_EQ(ring.Write(big.data(), 1), 0u);
}

// Priming holds the device back (silence, no underrun) until the cushion is there; a buffer that
// finds too few frames plays them, then silence, and counts once; the device then primes again
// before it plays on; at the end what is left plays without a cushion and counts nothing.
TEST(AudioOutputRing, RunningShortCountsOnceAndPrimesAgain) {
    OutputRing ring(300);
    std::vector<float> out(2 * 100);
    const std::vector<float> frames = NumberedFrames(1, 1000);
    struct Step {
        uint32_t write;  // frames written before the read
        uint32_t silent;  // silent frames of the read of 100
        bool ranShort;
        float first;  // its first frame's left sample
    } steps[] = {
        {200, 100, false, 0.0f},  // 200 < 300: priming
        {100, 0, false, 1.0f},  // 300 there: plays
        {0, 0, false, 101.0f},
        {0, 0, false, 201.0f},
        {50, 50, true, 301.0f},  // 50 there: they play, then silence
        {250, 100, false, 0.0f},  // 250 < 300: priming again, not another underrun
        {50, 0, false, 351.0f},
    };
    uint32_t written = 0;
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(ring.Write(frames.data() + 2 * written, steps[i].write), steps[i].write);
        written += steps[i].write;
        EXPECT_EQ(ring.Read(out.data(), 100), steps[i].silent);
        EXPECT_EQ(ring.LastReadRanShort(), steps[i].ranShort);
        EXPECT_EQ(out[0], steps[i].first);
    }
    // 250 left at the end: two whole buffers, then the last 50 and silence.
    ASSERT_EQ(ring.Write(frames.data() + 2 * written, 50), 50u);
    ring.MarkEnding();
    for (const float first : {451.0f, 551.0f}) {
        EXPECT_EQ(ring.Read(out.data(), 100), 0u);
        EXPECT_EQ(out[0], first);
    }
    EXPECT_EQ(ring.Read(out.data(), 100), 50u);
    EXPECT_EQ(out[0], 651.0f);
    EXPECT_FALSE(ring.LastReadRanShort());
    EXPECT_EQ(ring.Queued(), 0u);
}

// A started mixer with one category and a cue playing a 0.5 s tone, for the output tests.
struct TonePlayer {
    explicit TonePlayer(float seconds) {
        const std::vector<uint8_t> project = aw::WriteSoundProject({{1, "se"}}, {});
        EXPECT_TRUE(RegisterProject(project.data(), project.size()));
        const std::vector<uint8_t> bytes = aw::WriteCueSheet({{10, "tone", {0}, seconds, 360, 360, 0, 0, 0, 0}}, {"m"});
        sheet = LoadCueSheet(bytes.data(), bytes.size());
        const std::vector<uint8_t> bank =
            aw::WriteWaveBank({aw::EncodeVorbis(aw::MakeTone(1, 48000, 0.5f, 440.0f, 0.5f), 1, 48000)});
        EXPECT_TRUE(AttachWaveData(sheet, 0, bank.data(), bank.size()));
        player = CreatePlayer();
        SetPlayerCue(player, sheet, 10);
        EXPECT_GT(StartPlayer(player), 0);
    }
    ~TonePlayer() { ReleaseCueSheet(sheet); }
    CueSheet* sheet = nullptr;
    PlayerId player = 0;
};

std::vector<char> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The device gets the mix of every step, in order and whole: the disk driver's file holds them
// sample for sample, after at most the one buffer of silence SDL writes as the device starts.
TEST(AudioOutputDevice, TheDiskDriverPlaysEveryStepsMixInOrder) {
    const std::string path = ::testing::TempDir() + "audio_device_" + std::to_string(::getpid()) + ".raw";
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
    ::setenv("SDL_DISKAUDIODELAY", "2", 1);  // a device about five times as fast as real time
    EXPECT_TRUE(IsDeviceAskedForByEnvironment());
    SetDeviceOutput(true);
    ASSERT_TRUE(Start({4, 0, 1, 0}));
    SetDeviceOutput(false);
    std::vector<float> expected;
    {
        SetStepSeconds(1.0f / 60.0f);
        TonePlayer tone(2.0f);
        for (int i = 0; i < 60; ++i) {
            ExecuteMain();
            uint32_t frames = 0;
            const float* mix = GetMixBuffer(&frames);
            expected.insert(expected.end(), mix, mix + frames * kOutputChannels);
        }
        End();
    }
    ::unsetenv("SDL_AUDIODRIVER");
    ::unsetenv("SDL_DISKAUDIOFILE");
    ::unsetenv("SDL_DISKAUDIODELAY");
    const OutputStats stats = GetOutputStats();
    EXPECT_FALSE(stats.deviceOpen);
    EXPECT_STREQ(stats.driver, "disk");
    EXPECT_EQ(stats.framesMixed, 60u * 800u);
    EXPECT_EQ(stats.framesPlayed, 60u * 800u);
    EXPECT_EQ(stats.droppedFrames, 0u);

    const std::vector<char> bytes = ReadFile(path);
    std::remove(path.c_str());
    std::vector<float> played(bytes.size() / sizeof(float));
    std::memcpy(played.data(), bytes.data(), played.size() * sizeof(float));
    auto firstSound = [](const std::vector<float>& v) {
        size_t k = 0;
        while (k < v.size() && v[k] == 0.0f) ++k;
        return k;
    };
    const size_t expectedAt = firstSound(expected);
    const size_t playedAt = firstSound(played);
    ASSERT_LT(expectedAt, expected.size());  // the tone sounds after its preparing step
    ASSERT_GE(playedAt, expectedAt);
    const size_t lead = playedAt - expectedAt;
    EXPECT_EQ(lead % kOutputChannels, 0u);
    EXPECT_LE(lead, 512u * kOutputChannels);
    ASSERT_GE(played.size(), lead + expected.size());
    for (size_t k = 0; k < expected.size(); ++k) ASSERT_EQ(played[lead + k], expected[k]) << k;
}

// A device that cannot be had (no such driver) leaves the mixer as it was: it starts, mixes and
// ends, and the counts say there is no device.
TEST(AudioOutputDevice, ADeviceThatCannotOpenLeavesTheMixerWorking) {
    ::setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    SetDeviceOutput(true);
    ASSERT_TRUE(Start({4, 0, 1, 0}));
    SetDeviceOutput(false);
    ::unsetenv("SDL_AUDIODRIVER");
    {
        TonePlayer tone(2.0f);
        for (int i = 0; i < 4; ++i) ExecuteMain();
        uint32_t frames = 0;
        ASSERT_NE(GetMixBuffer(&frames), nullptr);
        EXPECT_EQ(frames, 800u);
        End();
    }
    const OutputStats stats = GetOutputStats();
    EXPECT_FALSE(stats.deviceOpen);
    EXPECT_STREQ(stats.driver, "");
    EXPECT_EQ(stats.framesMixed, 0u);
}

// The WAV file's header holds the length written so far after every step, so a process that
// ends without finishing it (a quick exit, a kill) still leaves a whole file.
TEST(AudioOutputWav, TheHeaderHoldsTheLengthAfterEveryStep) {
    const std::string path = ::testing::TempDir() + "audio_wav_steps_" + std::to_string(::getpid()) + ".wav";
    ::setenv("VARO_AUDIO_WAV", path.c_str(), 1);
    ASSERT_TRUE(Start({4, 0, 1, 0}));
    ::unsetenv("VARO_AUDIO_WAV");
    SetStepSeconds(1.0f / 60.0f);
    {
        TonePlayer tone(2.0f);
        for (uint32_t step = 1; step <= 3; ++step) {
            ExecuteMain();
            const std::vector<char> file = ReadFile(path);
            ASSERT_EQ(file.size(), 44u + step * 800u * 4u);
            uint32_t riff = 0, data = 0;
            std::memcpy(&riff, file.data() + 4, 4);
            std::memcpy(&data, file.data() + 40, 4);
            EXPECT_EQ(data, step * 800u * 4u);
            EXPECT_EQ(riff, 36u + data);
        }
    }
    End();
    EXPECT_EQ(ReadFile(path).size(), 44u + 3u * 800u * 4u);
    std::remove(path.c_str());
}

}  // namespace
}  // namespace plat::audio
