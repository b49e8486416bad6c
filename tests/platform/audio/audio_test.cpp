// The headless mixer's start and end: the description kept, repeats harmless, failure injected.
#include "platform/audio/audio.h"

#include <gtest/gtest.h>

namespace plat::audio {
namespace {

TEST(Audio, StartKeepsTheDescriptionAndEndForgetsIt) {
    const uint32_t starts = GetStartCount();
    const uint32_t ends = GetEndCount();
    ASSERT_TRUE(Start({64, 0, 8, 8}));
    EXPECT_TRUE(Start({1, 1, 1, 1}));  // already started: the first description stays
    EXPECT_EQ(GetMixerDesc().voiceCount, 64u);
    EXPECT_EQ(GetStartCount(), starts + 1);
    End();
    End();
    EXPECT_FALSE(IsStarted());
    EXPECT_EQ(GetMixerDesc().voiceCount, 0u);
    EXPECT_EQ(GetEndCount(), ends + 1);
}

TEST(Audio, AnInjectedFailureStartsNothing) {
    SetStartFailure(true);
    EXPECT_FALSE(Start({64, 0, 8, 8}));
    EXPECT_FALSE(IsStarted());
    SetStartFailure(false);
    EXPECT_TRUE(Start({64, 0, 8, 8}));
    End();
}

}  // namespace
}  // namespace plat::audio
