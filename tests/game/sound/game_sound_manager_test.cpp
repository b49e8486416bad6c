// The game sound manager's bank list (resident banks, references, voice variants), the group
// volumes with their option levels, and the music's cue and update byte.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/foundation/hash.h"
#include "game/sound/game_sound_manager.h"

namespace vesk {
namespace {

using varo::operator""_h;

TEST(GameSoundManager, BanksAreHeldByReferenceAndResidentOnesAreNotListed) {
    CGameSoundManager sound;
    EXPECT_TRUE(sound.LoadSoundBank("#/sound/eb05000"));
    EXPECT_EQ(sound.GetBankCount(), 0u);
    EXPECT_TRUE(sound.IsSoundBankLoaded("#/sound/eb05000"));
    EXPECT_TRUE(sound.LoadSoundBank("#/sound/bgm"));
    EXPECT_TRUE(sound.LoadSoundBank("#/sound/bgm"));
    EXPECT_EQ(sound.GetBankCount(), 1u);
    EXPECT_FALSE(sound.IsSoundBankLoading());
    EXPECT_TRUE(sound.UnloadSoundBank("#/sound/bgm"));
    EXPECT_TRUE(sound.IsSoundBankLoaded("#/sound/bgm"));  // one reference left
    EXPECT_TRUE(sound.UnloadSoundBank("#/sound/bgm"));
    EXPECT_FALSE(sound.IsSoundBankLoaded("#/sound/bgm"));
    EXPECT_FALSE(sound.UnloadSoundBank("#/sound/bgm"));
    EXPECT_FALSE(sound.LoadSoundBank(""));
    for (uint32_t i = 0; i < CGameSoundManager::kBankCapacity; ++i) {
        char path[32];
        std::snprintf(path, sizeof path, "#/sound/b%02u", i);
        EXPECT_TRUE(sound.LoadSoundBank(path));
    }
    EXPECT_FALSE(sound.LoadSoundBank("#/sound/one_too_many"));  // the list is full
    EXPECT_TRUE(sound.IsSoundBankLoaded("#/sound/b00"));
}

TEST(GameSoundManager, AVoiceBankFollowsTheVoiceLanguage) {
    CGameSoundManager sound;
    ASSERT_TRUE(sound.LoadSoundBank("#/sound/voice_<VLG>"));
    ASSERT_TRUE(sound.LoadSoundBank("#/sound/effect"));
    EXPECT_FALSE(sound.CheckVoiceBanks("ja"));  // already in the current language
    EXPECT_TRUE(sound.CheckVoiceBanks("en"));
    EXPECT_TRUE(sound.IsSoundBankLoaded("#/sound/voice_<VLG>"));  // now the English variant
    EXPECT_EQ(sound.GetBankCount(), 2u);
    EXPECT_FALSE(sound.CheckVoiceBanks("en"));
}

TEST(GameSoundManager, GroupVolumesAndTheMusic) {
    CGameSoundManager sound;
    EXPECT_EQ(sound.GetGroupVolume("grp_BG"_h), 1.0f);
    ApplySoundVolumeOptions(sound, 8, 0, 10);
    EXPECT_FLOAT_EQ(sound.GetGroupVolume("grp_BG"_h), 0.8f);
    EXPECT_EQ(sound.GetGroupVolume("grp_SE"_h), 0.0f);
    EXPECT_EQ(sound.GetGroupVolume("grp_VC"_h), 1.0f);
    EXPECT_EQ(GetBgmVolumeLevel(), 10u);  // no manager running
    sound.PlayBgm("bg0001"_h, 0.0f, false);
    EXPECT_EQ(sound.GetBgmCue(), "bg0001"_h);
    sound.StopBgm(4.0f);
    EXPECT_EQ(sound.GetBgmCue(), 0u);
    EXPECT_EQ(sound.GetBgmStopFade(), 4.0f);
    EXPECT_EQ(sound.TakeBgmUpdate(), 0);
    sound.RequestBgmUpdate();
    EXPECT_EQ(sound.TakeBgmUpdate(), 1);
    EXPECT_EQ(sound.TakeBgmUpdate(), 0);
}

}  // namespace
}  // namespace vesk
