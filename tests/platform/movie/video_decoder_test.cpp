// The movie kit: header checks, the player's statuses on the main step, frames due by the timer,
// the frame pattern copied with a row pitch.
#include "platform/movie/video_decoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tools/assetwriter/movie_writer.h"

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

}  // namespace
}  // namespace plat::movie
