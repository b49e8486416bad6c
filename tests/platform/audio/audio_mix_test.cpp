// Decoding our wave banks and mixing the playing voices into the step's buffers: volumes,
// sends, pause, start-time seeks, loops, resampling, channel limits, corrupt banks and the WAV
// output.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "tools/assetwriter/sound_writer.h"

namespace plat::audio {
namespace {

namespace aw = varo::assetwriter;

float Peak(const float* samples, uint32_t frames) {
    float peak = 0.0f;
    for (uint32_t i = 0; i < frames * kOutputChannels; ++i) peak = std::max(peak, std::fabs(samples[i]));
    return peak;
}

// A started mixer with one category ("se") and the bus "BUS2", and a cue sheet whose cues play
// the waves of one bank: wave 0 a 0.5 s mono tone at 48 kHz, wave 1 a 0.1 s stereo one, wave 2
// a 0.5 s mono tone at 24 kHz.
class AudioMix : public ::testing::Test {
protected:
    static constexpr float kAmplitude = 0.5f;

    void SetUp() override {
        ASSERT_TRUE(Start({16, 0, 1, 1}));
        SetStepSeconds(1.0f / 60.0f);
        const std::vector<uint8_t> project = aw::WriteSoundProject({{1, "se"}}, {"BUS2"});
        ASSERT_TRUE(RegisterProject(project.data(), project.size()));
        std::vector<aw::SoundCueSpec> cues(5);
        cues[0] = {10, "tone", {0}, 2.0f, 360, 360, 0, 0, 0, 0};
        cues[1] = {11, "loop", {0}, 0.0f, 360, 360, 0, 0, 0, 1};
        cues[2] = {12, "short", {0}, 2.0f, 360, 360, 0, 0, 0, 1};
        cues[3] = {13, "slow", {0}, 2.0f, 360, 360, 0, 0, 0, 2};
        cues[4] = {14, "placed", {0}, 2.0f, 360, 360, 10.0f, 30.0f, 0, 0};
        const std::vector<uint8_t> sheet = aw::WriteCueSheet(cues, {"main"});
        m_sheet = LoadCueSheet(sheet.data(), sheet.size());
        ASSERT_NE(m_sheet, nullptr);
        m_bank = aw::WriteWaveBank({aw::EncodeVorbis(aw::MakeTone(1, 48000, 0.5f, 440.0f, kAmplitude), 1, 48000),
                                    aw::EncodeVorbis(aw::MakeTone(2, 48000, 0.1f, 440.0f, kAmplitude), 2, 48000),
                                    aw::EncodeVorbis(aw::MakeTone(1, 24000, 0.5f, 440.0f, kAmplitude), 1, 24000)});
        ASSERT_TRUE(AttachWaveData(m_sheet, 0, m_bank.data(), m_bank.size()));
        const float origin[3] = {}, front[3] = {0, 0, 1}, up[3] = {0, 1, 0};
        SetListener(origin, front, up);
    }
    void TearDown() override {
        ReleaseCueSheet(m_sheet);
        End();
    }

    // A player of `cue` past its preparing step, mixing from the next step on.
    PlayerId Play(uint32_t cue, float volume = 1.0f, uint32_t startMs = 0) {
        const PlayerId player = CreatePlayer();
        SetPlayerCue(player, m_sheet, cue);
        SetPlayerStartTime(player, startMs);
        SetPlayerVolume(player, volume);
        EXPECT_GT(StartPlayer(player), 0);
        ExecuteMain();
        ExecuteMain();
        EXPECT_EQ(GetPlayerState(player), kPlayerPlaying);
        return player;
    }
    std::vector<float> Step() {
        ExecuteMain();
        uint32_t frames = 0;
        const float* mix = GetMixBuffer(&frames);
        return mix != nullptr ? std::vector<float>(mix, mix + frames * kOutputChannels) : std::vector<float>{};
    }

    CueSheet* m_sheet = nullptr;
    std::vector<uint8_t> m_bank;
};

TEST_F(AudioMix, TheBankDecodesEveryWaveWithItsLayout) {
    ASSERT_EQ(GetWaveCount(m_sheet, 0), 3u);
    WaveInfo info{};
    ASSERT_TRUE(GetWaveInfo(m_sheet, 0, 0, &info));
    EXPECT_EQ(info.channels, 1u);
    EXPECT_EQ(info.rate, 48000u);
    EXPECT_EQ(info.frames, 24000u);  // the stream keeps its exact length
    ASSERT_TRUE(GetWaveInfo(m_sheet, 0, 2, &info));
    EXPECT_EQ(info.rate, 24000u);
    EXPECT_FALSE(GetWaveInfo(m_sheet, 0, 3, &info));
}

TEST_F(AudioMix, VolumesCategoriesAndDistanceScaleTheMix) {
    const PlayerId player = Play(10, 0.5f);
    std::vector<float> mix = Step();
    ASSERT_EQ(mix.size(), 800u * kOutputChannels);  // 1/60 s at 48 kHz
    EXPECT_NEAR(Peak(mix.data(), 800), 0.5f * kAmplitude, 0.02f);
    ASSERT_TRUE(SetCategoryVolume("se", 0.5f));
    EXPECT_NEAR(Peak(Step().data(), 800), 0.25f * kAmplitude, 0.02f);
    SetCategoryVolume("se", 1.0f);
    DestroyPlayer(player);

    const PlayerId placed = Play(14);
    SetSourceEnabled(placed, true);
    const float halfway[3] = {20.0f, 0.0f, 0.0f};
    SetSourcePosition(placed, halfway);
    SetSourceDistance(placed, 10.0f, 30.0f);
    EXPECT_NEAR(Peak(Step().data(), 800), 0.5f * kAmplitude, 0.02f);
    const float far[3] = {40.0f, 0.0f, 0.0f};
    SetSourcePosition(placed, far);
    EXPECT_EQ(Peak(Step().data(), 800), 0.0f);
}

// A placed source is louder in the ear on its side of the listener, whichever way the listener
// faces; one not placed, or straight ahead, is alike in both.
TEST_F(AudioMix, APlacedSourceIsPannedToItsSideOfTheListener) {
    auto channelPeaks = [this](float* left, float* right) {
        const std::vector<float> mix = Step();
        *left = *right = 0.0f;
        for (size_t f = 0; f + 1 < mix.size(); f += 2) {
            *left = std::max(*left, std::fabs(mix[f]));
            *right = std::max(*right, std::fabs(mix[f + 1]));
        }
    };
    const PlayerId placed = Play(14);
    SetSourceEnabled(placed, true);
    SetSourceDistance(placed, 100.0f, 200.0f);  // no distance attenuation here
    const float up[3] = {0, 1, 0}, origin[3] = {}, ahead[3] = {0, 0, 1}, behind[3] = {0, 0, -1};
    const float east[3] = {20.0f, 0.0f, 0.0f}, north[3] = {0.0f, 0.0f, 20.0f};
    const struct {
        const float* position;
        const float* front;
        float left, right;  // x the tone's amplitude
    } cases[] = {
        {east, ahead, 0.2f, 1.0f},  // to the right of a listener facing +z
        {east, behind, 1.0f, 0.2f},  // turned round: to the left
        {north, ahead, 1.0f, 1.0f},  // straight ahead
    };
    for (const auto& c : cases) {
        SetSourcePosition(placed, *reinterpret_cast<const float(*)[3]>(c.position));
        SetListener(origin, *reinterpret_cast<const float(*)[3]>(c.front), up);
        float left = 0.0f, right = 0.0f;
        channelPeaks(&left, &right);
        EXPECT_NEAR(left, c.left * kAmplitude, 0.02f);
        EXPECT_NEAR(right, c.right * kAmplitude, 0.02f);
    }
}

// A source facing a way with a cone is heard in full within half its inside angle, at the
// outside level beyond half its outside angle and in between by the angle; without a facing, an
// outside angle or with an inside angle of a full turn it has no cone.
TEST_F(AudioMix, ASourceWithAConeIsQuieterOffItsAxis) {
    const PlayerId placed = Play(14);
    SetSourceEnabled(placed, true);
    SetSourceDistance(placed, 100.0f, 200.0f);
    const float origin[3] = {}, front[3] = {0, 0, 1}, up[3] = {0, 1, 0};
    SetListener(origin, front, up);
    const float source[3] = {0.0f, 0.0f, -10.0f};  // behind the listener: both ears alike
    SetSourcePosition(placed, source);
    const float toListener[3] = {0, 0, 1}, away[3] = {0, 0, -1}, side[3] = {1, 0, 0}, none[3] = {};
    const struct {
        const float* facing;
        float inside, outside, level;
        float gain;  // x the tone's amplitude
    } cases[] = {
        {toListener, 60.0f, 120.0f, 0.25f, 1.0f},  // on the axis
        {away, 60.0f, 120.0f, 0.25f, 0.25f},  // facing away: the outside level
        {side, 60.0f, 240.0f, 0.25f, 0.5f},  // 90 degrees off: two thirds of the way from 30 to 120
        {side, 0.0f, 0.0f, 0.25f, 1.0f},  // no outside angle: no cone
        {away, 360.0f, 360.0f, 0.0f, 1.0f},  // a full turn inside
        {none, 60.0f, 120.0f, 0.0f, 1.0f},  // no facing
    };
    for (const auto& c : cases) {
        SetSourceOrientation(placed, *reinterpret_cast<const float(*)[3]>(c.facing));
        SetSourceCone(placed, c.inside, c.outside, c.level);
        EXPECT_NEAR(Peak(Step().data(), 800), c.gain * kAmplitude, 0.02f) << c.inside << " " << c.outside;
        PlayerRecord record{};
        ASSERT_TRUE(GetPlayerRecord(placed, &record));
        EXPECT_NEAR(record.cone, c.gain, 1e-3f);
    }
}

TEST_F(AudioMix, SendsGoToTheirBusAndPauseSilencesTheVoice) {
    const PlayerId player = Play(10);
    SetPlayerBusSend(player, "BUS2", 0.25f);
    const std::vector<float> dry = Step();
    uint32_t frames = 0;
    const float* bus = GetBusMixBuffer("BUS2", &frames);
    ASSERT_NE(bus, nullptr);
    ASSERT_EQ(frames * kOutputChannels, dry.size());
    for (size_t k = 0; k < dry.size(); k += 97) EXPECT_FLOAT_EQ(bus[k], dry[k] * 0.25f);
    EXPECT_EQ(GetBusMixBuffer("BUS9", &frames), nullptr);

    PausePlayer(player, true);
    EXPECT_EQ(Peak(Step().data(), 800), 0.0f);
    PausePlayer(player, false);
    EXPECT_GT(Peak(Step().data(), 800), 0.1f);
    StopPlayer(player);
    EXPECT_EQ(Peak(Step().data(), 800), 0.0f);
}

TEST_F(AudioMix, AStartTimeSeeksToTheExactSample) {
    // 100 ms is six steps of 800 frames: the seeked voice's first buffer is the seventh of one
    // played from the start.
    const PlayerId first = Play(10);
    std::vector<float> seventh;
    for (int i = 0; i < 7; ++i) seventh = Step();
    DestroyPlayer(first);
    Play(10, 1.0f, 100);
    EXPECT_EQ(Step(), seventh);
}

TEST_F(AudioMix, ALoopingCueWrapsAndAnotherGoesSilentAtItsWavesEnd) {
    const PlayerId loop = Play(11);
    for (int i = 0; i < 9; ++i) Step();  // 0.15 s: past the 0.1 s wave
    EXPECT_GT(Peak(Step().data(), 800), 0.1f);
    DestroyPlayer(loop);
    Play(12);
    for (int i = 0; i < 9; ++i) Step();
    EXPECT_EQ(Peak(Step().data(), 800), 0.0f);
}

TEST_F(AudioMix, AnotherRateIsResampledToTheOutputRate) {
    Play(13);
    const std::vector<float> mix = Step();
    EXPECT_NEAR(Peak(mix.data(), 800), kAmplitude, 0.03f);
    // 440 Hz stays 440 Hz: about 7.3 cycles, 14 or 15 sign changes in 1/60 s.
    int changes = 0;
    for (size_t f = 1; f < 800; ++f) changes += (mix[f * 2] < 0.0f) != (mix[(f - 1) * 2] < 0.0f);
    EXPECT_GE(changes, 14);
    EXPECT_LE(changes, 15);
}

TEST_F(AudioMix, BadBanksAreRefusedAndLeaveTheSlotAlone) {
    const std::vector<uint8_t> tooMany = aw::EncodeVorbis(aw::MakeTone(7, 48000, 0.05f, 440.0f, 0.5f), 7, 48000);
    std::vector<std::vector<uint8_t>> cases;
    cases.push_back(aw::WriteWaveBank({tooMany}));  // more channels than the mixer takes
    cases.push_back(aw::WriteWaveBank({{1, 2, 3, 4, 5, 6, 7, 8}}));  // not a Vorbis stream
    std::vector<uint8_t> cut = m_bank;
    cut.resize(cut.size() - 100);  // the last stream runs past the file
    cases.push_back(cut);
    std::vector<uint8_t> count = m_bank;
    count[8] = 0xFF;  // a wave count past the file
    cases.push_back(count);
    std::vector<uint8_t> version = m_bank;
    version[4] = 9;
    cases.push_back(version);
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_FALSE(AttachWaveData(m_sheet, 0, cases[i].data(), cases[i].size())) << i;
        EXPECT_EQ(GetWaveCount(m_sheet, 0), 3u) << i;
    }
    const std::string other = "AWB";
    EXPECT_TRUE(AttachWaveData(m_sheet, 0, other.data(), other.size()));  // not our format: no waves
    EXPECT_EQ(GetWaveCount(m_sheet, 0), 0u);
    EXPECT_FALSE(AttachWaveData(m_sheet, 1, m_bank.data(), m_bank.size()));  // no such slot
}

TEST_F(AudioMix, AVersionOneSheetStillLoadsWithSilentCues) {
    const std::vector<uint8_t> old = aw::WriteCueSheet({{10, "tone", {0}, 2.0f}}, {"main"}, 1);
    CueSheet* sheet = LoadCueSheet(old.data(), old.size());
    ASSERT_NE(sheet, nullptr);
    CueInfo info{};
    ASSERT_TRUE(GetCueInfoById(sheet, 10, &info));
    EXPECT_EQ(info.waveSlot, kNoWave);
    ReleaseCueSheet(sheet);
}

TEST(AudioWavOutput, TheMixGoesToTheNamedFile) {
    // One file per process: the plain and the shuffled runs of this program go side by side.
    const std::string path = ::testing::TempDir() + "audio_mix_output_" + std::to_string(::getpid()) + ".wav";
    ::setenv("VARO_AUDIO_WAV", path.c_str(), 1);
    ASSERT_TRUE(Start({4, 0, 1, 1}));
    ::unsetenv("VARO_AUDIO_WAV");
    SetStepSeconds(1.0f / 60.0f);
    const std::vector<uint8_t> project = aw::WriteSoundProject({{1, "se"}}, {});
    ASSERT_TRUE(RegisterProject(project.data(), project.size()));
    const std::vector<uint8_t> sheetBytes = aw::WriteCueSheet({{10, "tone", {0}, 2.0f, 360, 360, 0, 0, 0, 0}}, {"m"});
    CueSheet* sheet = LoadCueSheet(sheetBytes.data(), sheetBytes.size());
    const std::vector<uint8_t> bank =
        aw::WriteWaveBank({aw::EncodeVorbis(aw::MakeTone(1, 48000, 0.2f, 440.0f, 0.5f), 1, 48000)});
    ASSERT_TRUE(AttachWaveData(sheet, 0, bank.data(), bank.size()));
    const PlayerId player = CreatePlayer();
    SetPlayerCue(player, sheet, 10);
    StartPlayer(player);
    for (int i = 0; i < 6; ++i) ExecuteMain();
    ReleaseCueSheet(sheet);
    End();

    std::ifstream in(path, std::ios::binary);
    const std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(file.size(), 44u + 6u * 800u * 4u);
    EXPECT_EQ(std::string(file.data(), 4), "RIFF");
    EXPECT_EQ(std::string(file.data() + 8, 8), "WAVEfmt ");
    uint32_t dataBytes = 0;
    std::memcpy(&dataBytes, file.data() + 40, 4);
    EXPECT_EQ(dataBytes, 6u * 800u * 4u);
    int16_t loudest = 0;
    for (size_t at = 44; at + 1 < file.size(); at += 2) {
        int16_t v = 0;
        std::memcpy(&v, file.data() + at, 2);
        loudest = std::max<int16_t>(loudest, static_cast<int16_t>(std::abs(v)));
    }
    EXPECT_GT(loudest, 10000);  // two steps of preparing, then four of the 0.5 tone
    std::remove(path.c_str());
}

}  // namespace
}  // namespace plat::audio
