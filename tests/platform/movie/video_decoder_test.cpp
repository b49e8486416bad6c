#include "platform/movie/video_decoder.h"

#include <gtest/gtest.h>

#include <vector>

namespace plat::movie {
namespace {

TEST(MovieDecoderTest, RefusesUnusableStreams) {
    VideoDecoder decoder;
    const StreamInfo bad[] = {{0, 4, 30, 10}, {4, 0, 30, 10}, {4, 4, 0, 10}, {4, 4, -1, 10}, {4, 4, 30, 0}};
    for (const StreamInfo& info : bad) EXPECT_FALSE(decoder.Open(info));
    EXPECT_FALSE(decoder.IsOpen());
    uint8_t byte = 0;
    EXPECT_FALSE(decoder.DecodeFrame(0, &byte, 1));
}

TEST(MovieDecoderTest, FramesFollowTheClockAtTheStreamRate) {
    VideoDecoder decoder;
    ASSERT_TRUE(decoder.Open({2, 2, 10.0, 5}));  // half a second
    EXPECT_EQ(decoder.GetFramesShown(), 1u);
    EXPECT_EQ(decoder.GetFrameIndex(), 0u);
    decoder.Advance(0.25);
    EXPECT_EQ(decoder.GetFrameIndex(), 2u);
    decoder.Advance(-1.0);  // ignored
    EXPECT_FALSE(decoder.IsFinished());
    decoder.Advance(0.25);
    EXPECT_TRUE(decoder.IsFinished());
    EXPECT_EQ(decoder.GetFrameIndex(), 4u);  // the last frame stays
    EXPECT_EQ(decoder.GetFramesShown(), 5u);
}

TEST(MovieDecoderTest, FramePixelsAreThePatternOfTheFrameNumber) {
    VideoDecoder decoder;
    ASSERT_TRUE(decoder.Open({3, 2, 30.0, 300}));
    std::vector<uint8_t> a(decoder.GetFrameSize()), b(decoder.GetFrameSize());
    ASSERT_EQ(a.size(), 3u * 2u * 4u);
    ASSERT_TRUE(decoder.DecodeFrame(7, a.data(), a.size()));
    ASSERT_TRUE(decoder.DecodeFrame(8, b.data(), b.size()));
    EXPECT_NE(a, b);
    EXPECT_EQ(a[(1 * 3 + 2) * 4 + 1], VideoDecoder::PatternByte(7, 2, 1, 1));
    EXPECT_EQ(a[3], 0xFF);  // opaque alpha
    EXPECT_FALSE(decoder.DecodeFrame(300, a.data(), a.size()));
    EXPECT_FALSE(decoder.DecodeFrame(0, a.data(), a.size() - 1));
}

}  // namespace
}  // namespace plat::movie
