#include "engine/movie/active_video_decoder.h"

#include <gtest/gtest.h>

#include "engine/movie/cri_sofdec_decoder.h"
#include "platform/movie/video_decoder.h"

namespace varo {
namespace {

class ActiveVideoDecoderTest : public ::testing::Test {
protected:
    void TearDown() override { ClearActiveVideoDecoder(); }
};

TEST_F(ActiveVideoDecoderTest, WithoutADecoderTheForwardersAnswerNeutrally) {
    ClearActiveVideoDecoder();
    const MovieHandle movie{0x10001};
    EXPECT_EQ(GetVideoProgress(movie), -1.0f);
    EXPECT_TRUE(IsVideoReady(movie));
    EXPECT_TRUE(IsVideoPlaying(movie));
    EXPECT_EQ(GetVideoTiming(movie), -1.0f);
    EXPECT_TRUE(UpdateAllVideos(FrameContext{0.016f}));
    EXPECT_EQ(GetVideoState(movie), 0);
    EXPECT_TRUE(IsVideoEnded(movie));
    VideoFrameInfo info;
    EXPECT_FALSE(GetVideoFrameInfo(movie, &info));
    ReleaseVideo(movie);
    PauseVideo(movie);
    ResumeVideo(movie);
    PauseAllVideos();
    ResumeAllVideos();
}

TEST_F(ActiveVideoDecoderTest, TheEngineDecoderPlaysAMovieOnTheFrameTimeStep) {
    InstallActiveVideoDecoder();
    auto* decoder = dynamic_cast<CCriSofdecDecoder*>(GetActiveVideoDecoder());
    ASSERT_NE(decoder, nullptr);
    const MovieHandle movie = decoder->Play({4, 2, 4.0, 4});  // one second
    ASSERT_TRUE(movie);
    EXPECT_EQ(GetVideoState(movie), kVideoPreparing);
    EXPECT_FALSE(IsVideoReady(movie));
    EXPECT_EQ(GetVideoProgress(movie), -1.0f);
    EXPECT_TRUE(UpdateAllVideos({0.5f}));  // the first update starts it at time 0
    EXPECT_TRUE(IsVideoPlaying(movie));
    EXPECT_EQ(GetVideoProgress(movie), 0.25f);
    UpdateAllVideos({0.5f});
    EXPECT_EQ(GetVideoTiming(movie), 500.0f);
    EXPECT_EQ(GetVideoProgress(movie), 0.75f);
    VideoFrameInfo info;
    ASSERT_TRUE(GetVideoFrameInfo(movie, &info));
    EXPECT_EQ(info.frameIndex, 2u);
    EXPECT_EQ(info.size, 4u * 2u * 4u);
    EXPECT_EQ(info.pixels[5], plat::movie::VideoDecoder::PatternByte(2, 1, 0, 1));
    PauseAllVideos();
    UpdateAllVideos({10.0f});
    EXPECT_EQ(GetVideoState(movie), kVideoPaused);
    EXPECT_TRUE(IsVideoReady(movie));
    ResumeAllVideos();
    EXPECT_FALSE(IsVideoEnded(movie));
    UpdateAllVideos({0.5f});
    EXPECT_TRUE(IsVideoEnded(movie));
    EXPECT_EQ(GetVideoProgress(movie), -1.0f);
    ReleaseVideo(movie);
    // A released handle names no movie, even when its slot plays the next one.
    const MovieHandle next = decoder->Play({4, 2, 4.0, 4});
    EXPECT_NE(next, movie);
    EXPECT_EQ(GetVideoTiming(movie), -1.0f);
    EXPECT_EQ(GetVideoState(movie), kVideoNone);
    EXPECT_TRUE(IsVideoEnded(movie));
    EXPECT_EQ(GetVideoState(next), kVideoPreparing);
    ReleaseVideo(next);
    EXPECT_EQ(decoder->GetMovieCount(), 0u);
}

TEST_F(ActiveVideoDecoderTest, EngineDecoderSlotsAreBounded) {
    CCriSofdecDecoder decoder;
    for (int i = 0; i < CCriSofdecDecoder::kMaxMovies; ++i) ASSERT_TRUE(decoder.Play({1, 1, 30.0, 1}));
    EXPECT_FALSE(decoder.Play({1, 1, 30.0, 1}));
    EXPECT_EQ(decoder.GetTiming(MovieHandle{0}), -1.0f);
    EXPECT_EQ(decoder.GetTiming(MovieHandle{0x1FFFF}), -1.0f);  // slot beyond the table
    CCriSofdecDecoder fresh;
    EXPECT_FALSE(fresh.Play({0, 1, 30.0, 1}));  // unusable stream
}

}  // namespace
}  // namespace varo
