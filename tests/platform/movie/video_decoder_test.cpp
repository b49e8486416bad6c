// The movie kit: header checks, the player's statuses on the main step, frames due by the timer,
// the frame pattern copied with a row pitch, the sound track through the mixer.
#include "platform/movie/video_decoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "tests/support/temp_folder.h"
#include "platform/audio/audio.h"
#include "tests/support/movie_player_peek.h"
#include "tools/assetwriter/movie_writer.h"
#include "tools/assetwriter/sound_writer.h"

namespace plat::movie {
namespace {

TEST(MovieKit, BadHeadersAreRefused) {
    namespace aw = varo::assetwriter;
    MovieHeader header;
    const std::vector<uint8_t> good = aw::WriteMovie({});
    ASSERT_TRUE(ReadMovieHeader(good.data(), good.size(), &header));
    EXPECT_EQ(header.frameRate, 30000u);
    EXPECT_FALSE(ReadMovieHeader(good.data(), good.size() - 1, &header));
    const aw::MovieSpec bad[] = {{0, 4}, {4, 0}, {4097, 4}, {4, 4, 0}, {4, 4, 30000, 0}};
    for (const aw::MovieSpec& spec : bad) {
        const std::vector<uint8_t> bytes = aw::WriteMovie(spec);
        EXPECT_FALSE(ReadMovieHeader(bytes.data(), bytes.size(), &header)) << spec.width << "x" << spec.height;
    }
    std::vector<uint8_t> magic = good;
    magic[0] = 'X';
    EXPECT_FALSE(ReadMovieHeader(magic.data(), magic.size(), &header));
}

TEST(MovieKit, APlayerPreparesPlaysItsFramesOnTimeAndEnds) {
    varo::test::TempFolder files;
    ASSERT_TRUE(files.Write("m.usm", varo::assetwriter::WriteMovie({6, 4, 30000, 2})));
    ASSERT_TRUE(Initialize());
    Player* player = CreatePlayer();
    ASSERT_NE(player, nullptr);
    player->SetManualTimer(1, 60);
    player->SetFile(files.Join("m.usm").c_str());
    player->Start();
    const PlayerStatus expected[] = {kStatusWaitPrepare, kStatusPrepare, kStatusReady, kStatusPlaying};
    for (PlayerStatus status : expected) {
        ExecuteMain();
        EXPECT_EQ(player->GetStatus(), status);
    }
    FrameInfo frame;
    ASSERT_TRUE(player->ReferNextFrame(&frame));
    EXPECT_TRUE(player->IsFrameOnTime(frame));  // frame 0 at time 0
    std::vector<uint8_t> luma(8 * 4, 0), cb(4 * 2, 0);
    const PlaneBuffer planes[4] = {{luma.data(), 32, 8}, {cb.data(), 8, 4}, {}, {}};
    player->CopyFrame(frame, planes);
    EXPECT_EQ(luma[8 * 3 + 5], LumaByte(0, 3));
    EXPECT_EQ(luma[8 * 3 + 6], 0);  // past the row's width: the pitch's padding is left alone
    EXPECT_EQ(cb[4 + 2], kCbByte);
    EXPECT_EQ(cb[4 + 3], 0);  // chroma is 3 wide
    player->DiscardFrame();
    ASSERT_TRUE(player->ReferNextFrame(&frame));
    EXPECT_FALSE(player->IsFrameOnTime(frame));  // frame 1 is due at 1/30 s
    player->AdvanceManualTimer();
    EXPECT_FALSE(player->IsFrameOnTime(frame));
    player->AdvanceManualTimer();
    EXPECT_TRUE(player->IsFrameOnTime(frame));
    player->DiscardFrame();
    EXPECT_EQ(player->GetHeldFrameCount(), 0u);
    ExecuteMain();
    EXPECT_EQ(player->GetStatus(), kStatusPlayEnd);
    Finalize();
    EXPECT_EQ(CreatePlayer(), nullptr);
}

// A movie's sound track is a voice of the mixer from the moment the movie plays: paused and
// resumed with it, at its volume, gone when it stops. A track cut short makes the file bad; one
// the mixer cannot decode leaves the movie playing silent.
TEST(MovieKit, TheSoundTrackPlaysThroughTheMixerWithTheMovie) {
    namespace aw = varo::assetwriter;
    varo::test::TempFolder files;
    aw::MovieSpec spec{16, 16, 60000, 60};
    spec.sound = aw::EncodeVorbis(aw::MakeTone(1, 48000, 1.0f, 440.0f, 0.5f), 1, 48000);
    ASSERT_TRUE(files.Write("sound.usm", aw::WriteMovie(spec)));
    std::vector<uint8_t> cut = aw::WriteMovie(spec);
    cut.resize(cut.size() - 10);
    ASSERT_TRUE(files.Write("cut.usm", cut));
    aw::MovieSpec garbled = spec;
    garbled.sound.assign(64, 0x5A);
    ASSERT_TRUE(files.Write("garbled.usm", aw::WriteMovie(garbled)));

    ASSERT_TRUE(audio::Start({}));
    ASSERT_TRUE(Initialize());
    auto loudness = [] {
        audio::ExecuteMain();
        uint32_t frames = 0;
        const float* mix = audio::GetMixBuffer(&frames);
        float peak = 0.0f;
        for (uint32_t i = 0; mix != nullptr && i < frames * audio::kOutputChannels; ++i) peak = std::max(peak, std::fabs(mix[i]));
        return peak;
    };
    auto play = [&files](const char* name) {
        Player* player = CreatePlayer();
        player->SetManualTimer(1, 60);
        player->SetFile(files.Join(name).c_str());
        player->Start();
        for (int i = 0; i < 4; ++i) ExecuteMain();
        return player;
    };
    Player* player = play("sound.usm");
    ASSERT_EQ(player->GetStatus(), kStatusPlaying);
    const uint32_t voice = MoviePlayerPeek::GetSoundVoice(*player);
    ASSERT_NE(voice, 0u);
    audio::ExecuteMain();  // the voice prepares
    audio::ExecuteMain();  // and begins
    EXPECT_NEAR(loudness(), 0.5f, 0.02f);
    player->SetVolume(0.5f);
    EXPECT_NEAR(loudness(), 0.25f, 0.02f);
    player->Pause(true);
    EXPECT_EQ(loudness(), 0.0f);
    player->Pause(false);
    EXPECT_GT(loudness(), 0.0f);
    player->Stop();
    EXPECT_EQ(MoviePlayerPeek::GetSoundVoice(*player), 0u);
    EXPECT_EQ(audio::GetPlayerState(voice), audio::kPlayerStop);
    EXPECT_EQ(loudness(), 0.0f);

    EXPECT_EQ(play("cut.usm")->GetStatus(), kStatusError);
    Player* silent = play("garbled.usm");
    EXPECT_EQ(silent->GetStatus(), kStatusPlaying);
    EXPECT_EQ(MoviePlayerPeek::GetSoundVoice(*silent), 0u);
    Finalize();
    audio::End();
}

}  // namespace
}  // namespace plat::movie
