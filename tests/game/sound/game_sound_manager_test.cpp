// The game sound manager over the engine's sound manager and the headless mixer: bank counts,
// aliases, refused and missing paths, a full list; the play record's translation, the faded-out
// screen, fade-ins, cancel-before-start, the listener and volume levels; the music's hold,
// override, resume point and the ambient send level.
#include "game/sound/game_sound_manager.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/registration.h"
#include "engine/object/object.h"
#include "engine/pipeline/screen_fade.h"
#include "engine/sound/cri_sound_controller.h"
#include "engine/sound/sound_manager.h"
#include "game/battle/battle_manager.h"
#include "game/battle/btl_services.h"
#include "game/data/chara/chara_model_tables.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/effects/effect_config.h"
#include "game/data/game_data_root.h"
#include "game/data/game_system_global_param.h"
#include "game/data/text_queries.h"
#include "game/effect/game_effect_manager.h"
#include "game/map/world_services.h"
#include "game/save/access/sound_queries.h"
#include "game/sound/motion_sound_component.h"
#include "game/system/seam.h"
#include "platform/audio/audio.h"
#include "platform/fs/fs.h"
#include "tests/engine/file/file_test_fixture.h"
#include "tests/support/peek/engine/sound/sound_manager_peek.h"
#include "tests/support/peek/game/sound/game_sound_manager_peek.h"
#include "tools/assetwriter/sound_writer.h"

namespace vesk {
namespace {

using varo::operator""_h;

// A cue sheet of silent cues (ids 1, 2, ...) without waves.
std::vector<uint8_t> SheetOf(const std::vector<std::string>& names) {
    std::vector<varo::assetwriter::SoundCueSpec> cues;
    for (const std::string& name : names) {
        varo::assetwriter::SoundCueSpec cue;
        cue.id = static_cast<uint32_t>(cues.size() + 1);
        cue.name = name;
        cue.categories = {0};
        cues.push_back(cue);
    }
    return varo::assetwriter::WriteCueSheet(cues, {"main"});
}

class GameSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(files.folder.Write("data/dx11/sound/vsk.acf", varo::assetwriter::WriteSoundProject({{1, "grp_BG"}, {2, "grp_SE"}, {3, "grp_VC"}}, {"BUS2"})));
        for (const char* bank : {"bgm", "se", "battle", "ob", "chara/c001_500", "ja/partvoice", "en/partvoice", "ja/event_stream_voice",
                                 "en/event_stream_voice"}) {
            const std::string base = std::string("data/dx11/sound/") + bank;
            const std::string name = std::string(bank).substr(std::string(bank).find('/') + 1);
            ASSERT_TRUE(files.folder.Write(base + ".acb", SheetOf({name + "_a", name + "_b"})));
            ASSERT_TRUE(files.folder.Write(base + ".awb", std::string("AWB")));
        }
        files.Start(0);  // reads run inside the file server's step: a frame finishes them
        ASSERT_TRUE(sound.Start(GAME_SOUND_INIT{128, 16, 0, 8, 4, 2}));
    }
    void TearDown() override {
        sound.Stop();
        files.Stop();
    }
    // A frame of the file server and of the engine sound manager, then the sweep.
    void Frame(int count = 1) {
        for (int i = 0; i < count; ++i) {
            plat::fs::ExecuteServer();
            varo::GetSoundManager().Update(1.0f / 60.0f);
            sound.SweepSoundBanks();
        }
    }
    bool Load(const char* path, uint32_t alias = 0) {
        const bool loaded = sound.LoadSoundBank(path, alias);
        for (int i = 0; i < 20 && sound.IsAnySoundBankLoading(); ++i) Frame();
        return loaded;
    }
    varo::CSoundManager& Engine() { return varo::GetSoundManager(); }

    varo::test::FileLayerFixture files;
    // The file areas, the constant area the sound lists come from and the one-frame area of the
    // character bank paths.
    varo::test::AllocatorTableScope areas{&files.alloc, {varo::kAreaOneFrame, 5, 6, 20, varo::kAreaConstant}};
    CGameSoundManager& sound = GetGameSoundManagerInstance();
};

TEST_F(GameSoundTest, BanksAreCountedListedByAliasAndRefusedPathsLoadNothing) {
    EXPECT_FALSE(sound.LoadSoundBank("#/sound/es00000"));  // one of the six refused paths
    EXPECT_FALSE(sound.LoadSoundBank("#/sound/missing"));  // no such file
    EXPECT_FALSE(sound.LoadSoundBank(""));
    EXPECT_FALSE(sound.HasSoundBank("#/sound/es00000"));
    EXPECT_FALSE(Engine().HasBank("#/sound/es00000"_h));
    EXPECT_FALSE(Engine().HasBank("#/sound/missing"_h));

    ASSERT_TRUE(Load("#/sound/bgm"));
    ASSERT_TRUE(Load("#/sound/bgm"));
    EXPECT_EQ(Engine().GetBankReferences("#/sound/bgm"_h), 1u);  // one engine reference for the entry
    EXPECT_TRUE(sound.UnloadSoundBankByName("#/sound/bgm"));
    EXPECT_TRUE(sound.HasSoundBank("#/sound/bgm"));  // one reference left
    EXPECT_TRUE(sound.UnloadSoundBankByName("#/sound/bgm"));
    EXPECT_FALSE(sound.HasSoundBank("#/sound/bgm"));
    EXPECT_FALSE(Engine().HasBank("#/sound/bgm"_h));

    // Under an alias: unloading under the path hash finds nothing (and answers true).
    ASSERT_TRUE(Load("#/sound/se", 77));
    EXPECT_TRUE(sound.HasSoundBank(77));
    EXPECT_TRUE(sound.UnloadSoundBank("#/sound/se"_h, false));
    EXPECT_TRUE(sound.HasSoundBank(77));
    EXPECT_FALSE(sound.UnloadSoundBank(0, false));
    EXPECT_TRUE(sound.UnloadSoundBank(77, true));
    EXPECT_FALSE(sound.HasSoundBank(77));
}

// A full game list takes no entry and gives the engine reference it took back.
TEST_F(GameSoundTest, AFullListRefusesTheBankAndGivesItsEngineReferenceBack) {
    for (uint32_t alias = 1; alias <= CGameSoundManager::kBankCapacity; ++alias) ASSERT_TRUE(Load("#/sound/se", alias));
    EXPECT_EQ(Engine().GetBankReferences("#/sound/se"_h), CGameSoundManager::kBankCapacity);
    EXPECT_FALSE(sound.LoadSoundBank("#/sound/se", 999));
    EXPECT_FALSE(sound.HasSoundBank(999));
    EXPECT_EQ(Engine().GetBankReferences("#/sound/se"_h), CGameSoundManager::kBankCapacity);
    EXPECT_TRUE(sound.LoadSoundBank("#/sound/se", 5));  // a listed alias still counts up
}

TEST_F(GameSoundTest, AForcedUnloadOfALoadingBankWaitsForTheSweep) {
    ASSERT_TRUE(sound.LoadSoundBank("#/sound/bgm"));
    ASSERT_TRUE(sound.IsSoundBankLoading("#/sound/bgm"));
    EXPECT_TRUE(sound.UnloadSoundBank("#/sound/bgm"_h, true));
    EXPECT_TRUE(sound.HasSoundBank("#/sound/bgm"));  // the engine still reads it
    Frame(20);
    EXPECT_FALSE(Engine().HasBank("#/sound/bgm"_h));
    EXPECT_FALSE(sound.HasSoundBank("#/sound/bgm"));
}

TEST_F(GameSoundTest, TheBattleBankLoadsOnceAndTheObjectBankReloads) {
    sound.LoadBattleSoundBank();
    sound.LoadBattleSoundBank();
    Frame(20);
    EXPECT_EQ(vesk::GameSoundManagerPeek::GetBattleBankId(sound), "#/sound/battle"_h);
    EXPECT_EQ(Engine().GetBankReferences("#/sound/battle"_h), 1u);
    sound.ReloadObjectSoundBank();
    sound.ReloadObjectSoundBank();  // the previous reference goes first
    Frame(20);
    EXPECT_EQ(vesk::GameSoundManagerPeek::GetObjectBankId(sound), "#/sound/ob"_h);
    EXPECT_TRUE(Engine().HasBank("#/sound/ob"_h));  // the second load took its own engine reference
    EXPECT_EQ(Engine().GetBankReferences("#/sound/ob"_h), 1u);
    EXPECT_TRUE(sound.UnloadBattleSoundBank());
    EXPECT_EQ(vesk::GameSoundManagerPeek::GetBattleBankId(sound), 0u);
    EXPECT_FALSE(sound.HasSoundBank("#/sound/battle"));
}

// The teardown gives back one reference of each bank and drops a music refresh still asked for.
TEST_F(GameSoundTest, TheTeardownReleasesTheObjectAndBattleBanksAndDropsAPendingRefresh) {
    sound.LoadBattleSoundBank();
    sound.ReloadObjectSoundBank();
    Frame(20);
    sound.RequestBgmUpdate();
    sound.ReleaseObjectAndBattleSoundBanks();
    EXPECT_FALSE(vesk::GameSoundManagerPeek::IsBgmUpdateRequested(sound));
    EXPECT_EQ(vesk::GameSoundManagerPeek::GetBattleBankId(sound), 0u);
    EXPECT_EQ(vesk::GameSoundManagerPeek::GetObjectBankId(sound), 0u);
    Frame(2);
    EXPECT_FALSE(sound.HasSoundBank("#/sound/battle"));
    EXPECT_FALSE(sound.HasSoundBank("#/sound/ob"));
    sound.ReleaseObjectAndBattleSoundBanks();  // nothing held: nothing happens
    EXPECT_EQ(vesk::GameSoundManagerPeek::GetObjectBankId(sound), 0u);
}

TEST_F(GameSoundTest, APlayTranslatesItsRecordAndHonoursTheFadedOutScreen) {
    ASSERT_TRUE(Load("#/sound/se"));
    uint32_t out = 99;
    const uint32_t plain = PlayGameSoundCue(&sound, &out, "se_a"_h, nullptr);
    ASSERT_NE(plain, 0u);
    EXPECT_EQ(out, plain);
    EXPECT_EQ(GetGameSoundCue(plain), static_cast<uint32_t>("se_a"_h));
    const varo::CSoundManager::PlayObject* play = Engine().FindPlayObject(plain);
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->group, 0u);
    EXPECT_FLOAT_EQ(play->volume, 1.0f);
    EXPECT_EQ(PlayGameSoundCue(&sound, &out, "nowhere"_h, nullptr), 0u);  // no bank has the cue
    EXPECT_EQ(out, 0u);
    EXPECT_NE(PlayGameSoundCue(nullptr, nullptr, "se_a"_h, nullptr), 0u);  // any bank holding the cue

    // A fade-in posts a volume request to silence, then one to the volume.
    const uint32_t queued = Engine().GetQueuedCount();
    GAME_SOUND_PARAM faded;
    faded.volume = 0.5f;
    faded.fadeInTime = 2.0f;
    const uint32_t rising = PlayGameSound(&sound, nullptr, "se_b"_h, "#/sound/se"_h, &faded);
    ASSERT_NE(rising, 0u);
    EXPECT_EQ(Engine().GetQueuedCount(), queued + 3);
    // Stopped in the frame it was asked for: cancelled, never played.
    StopGameSound(rising, 0.5f);
    Frame();
    EXPECT_FALSE(IsGameSoundValid(rising));
    EXPECT_TRUE(IsSoundPlaying(plain));

    // With the screen fully faded out only a play that asks to play then is heard.
    varo::FADE_SLOT_SET* previous = varo::GetFadeSlotSet();
    varo::FADE_SLOT_SET black{};
    varo::InitFadeSlots(&black);
    varo::StartBlackFade(&black, 1.0f, 1.0f, 0.0f);
    varo::UpdateFadeSlots(&black, 0.1f);
    ASSERT_TRUE(varo::IsFadeOutComplete(&black));
    varo::SetFadeSlotSet(&black);
    EXPECT_EQ(PlayGameSoundCue(&sound, nullptr, "se_a"_h, nullptr), 0u);
    GAME_SOUND_PARAM always;
    always.playWhileFadedOut = 1;
    EXPECT_NE(PlayGameSoundCue(&sound, nullptr, "se_a"_h, &always), 0u);
    varo::SetFadeSlotSet(previous);
    StopAllGameSounds();
    Frame(2);
    EXPECT_FALSE(IsGameSoundValid(plain));
}

TEST_F(GameSoundTest, VolumeLevelsAndTheListener) {
    SetBgmVolumeLevel(7);
    EXPECT_EQ(GetBgmVolumeLevel(), 7u);
    ApplySoundVolumeOptions(10, 3, 0);
    EXPECT_EQ(GetBgmVolumeLevel(), 10u);
    EXPECT_FLOAT_EQ(Engine().GetAcfCategoryVolume("grp_SE"), 0.3f);
    EXPECT_FLOAT_EQ(Engine().GetAcfCategoryVolume("grp_VC"), 0.0f);
    SetAllGroupsSendLevel(0.25f);
    EXPECT_FLOAT_EQ(Engine().GetGroupSendBase(4), 0.25f);
    // The listener halfway at 0.5, at b from 1 on.
    const float a[3] = {0.0f, 0.0f, 0.0f};
    const float b[3] = {4.0f, 0.0f, 2.0f};
    const float front[3] = {0.0f, 0.0f, 1.0f};
    const uint32_t queued = Engine().GetQueuedCount();
    SetSoundListener(a, b, front, 0.5f);
    SetSoundListener(a, b, front, 1.5f);
    EXPECT_EQ(Engine().GetQueuedCount(), queued + 2);
}

// The battle's held sound (the avoid counter's) pauses and resumes; without one nothing changes.
TEST_F(GameSoundTest, TheBattlesHeldSoundPausesAndResumes) {
    ASSERT_TRUE(Load("#/sound/se"));
    const uint32_t handle = PlayGameSoundInBank(&sound, nullptr, "se_a"_h, "#/sound/se"_h, nullptr);
    ASSERT_NE(handle, 0u);
    Frame();
    CBattleManager battle;
    PauseBattleSound(battle);  // holds none
    Frame();
    EXPECT_FALSE(IsGameSoundPaused(handle));
    battle.avoidCounter.sound = handle;
    PauseBattleSound(battle);
    Frame();
    EXPECT_TRUE(IsGameSoundPaused(handle));
    ResumeBattleSound(battle);
    Frame();
    EXPECT_FALSE(IsGameSoundPaused(handle));
}

// The slow mode lowers every sound but the ones played to keep their volume, those playing and
// those started while it is on, and off gives each its own volume back; Term switches it off.
TEST_F(GameSoundTest, TheSlowModeLowersEveryOtherSoundAndOffRestoresThem) {
    ASSERT_TRUE(Load("#/sound/se"));
    const auto mixed = [&](uint32_t handle) {
        plat::audio::PlayerRecord record{};
        const varo::CSoundManager::PlayObject* play = Engine().FindPlayObject(handle);
        if (play != nullptr && play->voice != nullptr) plat::audio::GetPlayerRecord(play->voice->player, &record);
        return record.volume;
    };
    GAME_SOUND_PARAM own;
    own.keepSlowModeVolume = 1;
    const uint32_t normal = PlayGameSoundCue(&sound, nullptr, "se_a"_h, nullptr);
    const uint32_t counter = PlayGameSoundCue(&sound, nullptr, "se_b"_h, &own);
    Frame();
    const float full = mixed(normal);
    ASSERT_GT(full, 0.0f);
    ASSERT_FLOAT_EQ(mixed(counter), full);

    sound.SetSlowMode(true, 0.25f);
    EXPECT_TRUE(vesk::GameSoundManagerPeek::IsSlowModeOn(sound));
    EXPECT_FLOAT_EQ(vesk::GameSoundManagerPeek::GetSlowModeVolume(sound), 0.25f);
    const uint32_t later = PlayGameSoundCue(&sound, nullptr, "se_a"_h, nullptr);
    Frame();
    EXPECT_FLOAT_EQ(mixed(normal), full * 0.25f);
    EXPECT_FLOAT_EQ(mixed(later), full * 0.25f);  // started while on
    EXPECT_FLOAT_EQ(mixed(counter), full);
    EXPECT_FLOAT_EQ(GetGameSoundVolume(normal), 1.0f);  // its own volume is kept

    sound.SetSlowMode(false, 0.25f);
    Frame();
    EXPECT_FALSE(vesk::GameSoundManagerPeek::IsSlowModeOn(sound));
    EXPECT_FLOAT_EQ(mixed(normal), full);
    EXPECT_FLOAT_EQ(mixed(later), full);
    EXPECT_FLOAT_EQ(mixed(counter), full);

    // Out of range and not-a-number volumes: clamped, and no lowering at all.
    sound.SetSlowMode(true, 2.0f);
    EXPECT_FLOAT_EQ(varo::SoundManagerPeek::GetDuckVolume(Engine()), 1.0f);
    sound.SetSlowMode(true, -1.0f);
    EXPECT_FLOAT_EQ(varo::SoundManagerPeek::GetDuckVolume(Engine()), 0.0f);
    sound.SetSlowMode(true, std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(varo::SoundManagerPeek::GetDuckVolume(Engine()), 1.0f);
    sound.SetSlowMode(true, 0.5f);
    sound.Term();
    EXPECT_FALSE(vesk::GameSoundManagerPeek::IsSlowModeOn(sound));
    EXPECT_FLOAT_EQ(varo::SoundManagerPeek::GetDuckVolume(Engine()), 1.0f);
}

// One sound's send level, path and 3D settings, the pause of every sound, one group's send
// level and the master level; stale handles change nothing.
TEST_F(GameSoundTest, OneSoundsSettingsAllSoundsPauseAndTheMasterLevel) {
    ASSERT_TRUE(Load("#/sound/se"));
    varo::SOUND_POINT point{};
    point.position = {3.0f, 0.0f, 0.0f, 0.0f};
    GAME_SOUND_PARAM at;
    at.points = &point;
    at.pointCount = 1;
    at.distanceFlag = 1;
    at.minDistance = 1.0f;
    at.maxDistance = 10.0f;
    at.coneFlag = 1;
    at.coneInside = 30.0f;
    at.coneOutside = 90.0f;
    const uint32_t handle = PlayGameSoundInBank(&sound, nullptr, "se_a"_h, "#/sound/se"_h, &at);
    ASSERT_NE(handle, 0u);
    Frame();
    const varo::CSoundManager::PlayObject* play = Engine().FindPlayObject(handle);
    ASSERT_NE(play, nullptr);
    ASSERT_NE(play->voice, nullptr);
    // Each setter changes only its own pair.
    SetGameSoundDistance(handle, 2.0f, 30.0f);
    EXPECT_FLOAT_EQ(play->voice->settings.minDistance, 2.0f);
    EXPECT_FLOAT_EQ(play->voice->settings.maxDistance, 30.0f);
    EXPECT_FLOAT_EQ(play->voice->settings.coneInside, 30.0f);
    SetGameSoundCone(handle, 45.0f, 120.0f);
    EXPECT_FLOAT_EQ(play->voice->settings.coneInside, 45.0f);
    EXPECT_FLOAT_EQ(play->voice->settings.coneOutside, 120.0f);
    EXPECT_FLOAT_EQ(play->voice->settings.maxDistance, 30.0f);
    const varo::SOUND_POINT path[2] = {point, point};
    const uint32_t queued = Engine().GetQueuedCount();
    SetGameSoundPoints(handle, path, 2);  // at once
    EXPECT_EQ(play->voice->pointCount, 2u);
    SetGameSoundSendLevel(handle, 0.5f);
    SetGameSoundSendLevel(0x7FFF0001u, 0.5f);  // queued unchecked: the engine drops it
    EXPECT_EQ(Engine().GetQueuedCount(), queued + 2);
    Frame();
    EXPECT_FLOAT_EQ(play->sendLevel, 0.5f);

    EXPECT_FALSE(IsGameSoundPaused(handle));
    PauseAllGameSounds();
    Frame();
    EXPECT_TRUE(IsGameSoundPaused(handle));
    ResumeAllGameSounds();
    Frame();
    EXPECT_FALSE(IsGameSoundPaused(handle));
    EXPECT_FALSE(IsGameSoundPaused(0));

    SetGroupSendLevel(2, 0.4f);
    EXPECT_FLOAT_EQ(Engine().GetGroupSendBase(2), 0.4f);
    EXPECT_FLOAT_EQ(Engine().GetGroupSendBase(1), 0.0f);
    SetMasterVolumeLevel(7);
    EXPECT_EQ(GetMasterVolumeLevel(), 7u);
    SetMasterVolumeLevel(10);
    ApplySoundVolumeOptions(2, 3, 4);
    EXPECT_EQ(GetSeVolumeLevel(), 3u);
    EXPECT_EQ(GetVoiceVolumeLevel(), 4u);
    StopAllGameSounds();
    Frame();
}

// The area asks for no music: the area music plays while no music does.
TEST_F(GameSoundTest, AreaMusicIsPlayingWhileNoMusicPlaysWithoutAreaMusic) {
    ASSERT_TRUE(Load("#/sound/bgm"));
    EXPECT_TRUE(sound.IsAreaMusicPlaying());
    sound.PlayBgm(nullptr, "bgm_a"_h, nullptr, nullptr, false);
    EXPECT_FALSE(sound.IsAreaMusicPlaying());
    sound.StopBgm(0.0f);
    EXPECT_TRUE(sound.IsAreaMusicPlaying());
    // The object bank given back on its own.
    sound.ReloadObjectSoundBank();
    Frame(20);
    EXPECT_TRUE(sound.UnloadObjectSoundBank());
    EXPECT_EQ(vesk::GameSoundManagerPeek::GetObjectBankId(sound), 0u);
    Frame(2);
    EXPECT_FALSE(sound.HasSoundBank("#/sound/ob"));
}

TEST_F(GameSoundTest, ExplicitMusicHoldsAndTheOverrideWins) {
    ASSERT_TRUE(Load("#/sound/bgm"));
    uint32_t first = 0;
    sound.PlayBgm(&first, "bgm_a"_h, nullptr, nullptr, false);
    ASSERT_NE(first, 0u);
    EXPECT_EQ(sound.m_bgmHold, 1);
    Frame();
    uint32_t again = 0;
    sound.PlayBgm(&again, "bgm_a"_h, nullptr, nullptr, false);
    EXPECT_EQ(again, first);  // same cue, not forced: kept
    sound.PlayBgm(&again, "bgm_a"_h, nullptr, nullptr, true);
    EXPECT_NE(again, first);  // forced: restarted
    // No area music here: an update that clears the hold stops it.
    sound.UpdateBgm(false, false);
    EXPECT_EQ(sound.GetBgmHandle(), again);
    sound.UpdateBgm(true, false);
    EXPECT_EQ(sound.GetBgmHandle(), 0u);
    // An override id without a record plays the id itself as the cue.
    sound.m_bgmOverrideId = "bgm_b"_h;
    uint32_t refused = 5;
    sound.PlayBgm(&refused, "bgm_a"_h, nullptr, nullptr, true);
    EXPECT_EQ(refused, 0u);
    sound.UpdateBgm(true, false);
    EXPECT_EQ(GetGameSoundCue(sound.GetBgmHandle()), static_cast<uint32_t>("bgm_b"_h));
    const uint32_t held = sound.GetBgmHandle();
    sound.UpdateBgm(false, false);
    EXPECT_EQ(sound.GetBgmHandle(), held);  // the same cue again changes nothing
    sound.m_bgmOverrideId = 0;
}

TEST_F(GameSoundTest, RefreshTakesTheHoldFromThePendingFlag) {
    ASSERT_TRUE(Load("#/sound/bgm"));
    sound.PlayBgm(nullptr, "bgm_a"_h, nullptr, nullptr, false);
    sound.RefreshAreaSound();
    EXPECT_NE(sound.GetBgmHandle(), 0u);  // held
    sound.RequestBgmUpdate();
    sound.RefreshAreaSound();
    EXPECT_EQ(sound.GetBgmHandle(), 0u);  // hold cleared, no area music
    EXPECT_EQ(sound.m_bgmHold, 0);
}

// The ambient sound: the override id plays as the cue in the ambient group with a fade-in; the
// same cue again changes nothing; a hold keeps it until an update clears the hold, and without
// a cue the sound stops.
TEST_F(GameSoundTest, TheAmbientSoundFollowsTheOverrideAndItsHold) {
    ASSERT_TRUE(Load("#/sound/se"));
    sound.m_ambientOverrideId = "se_a"_h;
    const uint32_t queued = Engine().GetQueuedCount();
    sound.UpdateAmbient(false, false);
    const uint32_t ambient = sound.GetAmbientHandle();
    ASSERT_NE(ambient, 0u);
    EXPECT_EQ(GetGameSoundCue(ambient), static_cast<uint32_t>("se_a"_h));
    EXPECT_EQ(Engine().FindPlayObject(ambient)->group, CGameSoundManager::kAmbientGroup);
    EXPECT_EQ(Engine().GetQueuedCount(), queued + 3);  // the play and its fade-in
    sound.UpdateAmbient(false, false);
    EXPECT_EQ(sound.GetAmbientHandle(), ambient);

    uint32_t held = 0;
    sound.PlayAmbient(&held, "se_b"_h, nullptr, nullptr);  // refused while the override is set
    EXPECT_EQ(held, 0u);
    sound.m_ambientOverrideId = 0;
    sound.PlayAmbient(&held, "se_b"_h, nullptr, nullptr);
    ASSERT_NE(held, 0u);
    sound.UpdateAmbient(false, false);
    EXPECT_EQ(sound.GetAmbientHandle(), held);  // held: no cue here, yet it plays on
    sound.UpdateAmbient(true, false);
    EXPECT_EQ(sound.GetAmbientHandle(), 0u);
    EXPECT_EQ(sound.GetAmbientCue(), 0u);
}

// The place's ambient sound fades by the global parameters' tuning value, both the sound that
// goes and the one that comes; the area music counts as playing only while it plays, not when no
// bank held its cue.
TEST_F(GameSoundTest, TheAmbientFadeFollowsItsTuningAndAreaMusicMustPlay) {
    ASSERT_TRUE(Load("#/sound/se"));
    float& fade = GetGameSystemGlobalParam().surFadeTime;
    const float kept = fade;
    fade = 0.5f;
    sound.m_ambientOverrideId = "se_a"_h;
    sound.UpdateAmbient(false, false);
    const uint32_t first = sound.GetAmbientHandle();
    ASSERT_NE(first, 0u);
    Frame();  // started, so a stop fades it instead of cancelling it
    sound.m_ambientOverrideId = "se_b"_h;
    sound.UpdateAmbient(false, false);
    Frame(15);  // a quarter of a second: still fading
    EXPECT_TRUE(IsGameSoundValid(first));
    Frame(25);  // two thirds of a second: faded out and gone
    EXPECT_FALSE(IsGameSoundValid(first));
    sound.m_ambientOverrideId = 0;
    sound.UpdateAmbient(true, false);
    fade = kept;

    sound.m_bgmOverrideId = "nowhere"_h;  // no bank has this cue
    sound.UpdateBgm(true, false);
    EXPECT_EQ(sound.GetBgmHandle(), 0u);
    EXPECT_FALSE(sound.IsAreaMusicPlaying());
    sound.m_bgmOverrideId = 0;
    sound.UpdateBgm(true, false);
}

// The banks of the current voice language are loaded once; the other language's go first.
TEST_F(GameSoundTest, TheVoiceBanksFollowTheVoiceLanguage) {
    const std::string current = GetVoiceLanguageCode();
    const std::string other = current == "ja" ? "en" : "ja";
    ASSERT_TRUE(Load(("#/sound/" + other + "/partvoice").c_str()));
    EXPECT_TRUE(ReloadVoiceBanks());
    EXPECT_FALSE(sound.HasSoundBank(("#/sound/" + other + "/partvoice").c_str()));
    EXPECT_TRUE(sound.HasSoundBank(("#/sound/" + current + "/partvoice").c_str()));
    EXPECT_TRUE(sound.HasSoundBank(("#/sound/" + current + "/event_stream_voice").c_str()));
    EXPECT_FALSE(ReloadVoiceBanks());
}

}  // namespace
}  // namespace vesk

namespace vesk {
namespace {

// An effect's motion sound record: its pre-build loads the record's bank (counted per pre-build) and
// a created effect's object plays the record's sounds; an effect without a record does neither.
TEST_F(GameSoundTest, AnEffectsMotionSoundRecordLoadsItsBankAndBindsItsObject) {
    auto root = std::make_unique<GameDataRoot>();
    GDSMotionSoundConfig table;
    root->m_slots[static_cast<uint32_t>(GameDataSlot::EffectMotionSEConfig)] = &table;
    SetGameDataRoot(root.get());
    std::vector<MotionSoundModel> models{{"#/sound/", "se", 0x46, 0, nullptr, 0},
                                         {"#/sound/", "", 0x47, 0, nullptr, 0}};  // no bank named
    table.m_models.Init(models.data(), 2);
    table.m_models.SortOnce();
    table.MarkLoaded(nullptr, 0);
    const IEffectSoundLinks* links = Seam<IEffectSoundLinks>::Get();
    ASSERT_NE(links, nullptr);

    links->LoadEffectSoundBank(0x99);  // no record
    links->LoadEffectSoundBank(0x47);
    EXPECT_FALSE(sound.HasSoundBank("#/sound/se"));
    links->LoadEffectSoundBank(0x46);
    links->LoadEffectSoundBank(0x46);
    for (int i = 0; i < 20 && sound.IsAnySoundBankLoading(); ++i) Frame();
    EXPECT_TRUE(sound.HasSoundBank("#/sound/se"));
    EXPECT_TRUE(sound.UnloadSoundBankByName("#/sound/se"));
    EXPECT_TRUE(sound.HasSoundBank("#/sound/se"));  // the second pre-build's reference
    EXPECT_TRUE(sound.UnloadSoundBankByName("#/sound/se"));
    for (int i = 0; i < 20 && Engine().HasBank("#/sound/se"_h); ++i) Frame();
    EXPECT_FALSE(sound.HasSoundBank("#/sound/se"));
    EXPECT_FALSE(Engine().HasBank("#/sound/se"_h));

    ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
    ASSERT_TRUE(varo::InitObjectSystem(16, 16, 16));
    varo::CObject* effect = varo::CreateObjectInArea<varo::CObject>(5, "effect", nullptr, 0);
    ASSERT_NE(effect, nullptr);
    links->BindEffectMotionSounds(effect, 0x99, 5);
    EXPECT_EQ(FindMotionSoundComponent(effect), nullptr);
    EXPECT_FALSE(links->StopObjectSounds(effect, 0.4f));
    links->BindEffectMotionSounds(effect, 0x46, 5);
    CMotionSoundComponent* component = FindMotionSoundComponent(effect);
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->GetSoundSet(), &models[0]);
    EXPECT_TRUE(links->StopObjectSounds(effect, 0.4f));
    varo::CObject::Delete(effect);
    varo::FlushPendingDeletes();
    varo::TermObjectSystem();
    varo::ResetObjectRoots();
    SetGameDataRoot(nullptr);
    table.m_models.Clear();
    table.ClearLoaded();
}

// An event character's voice bank: the set's path with the voice language tag expanded, held by
// the component under the expanded path's hash and read before the component stops loading;
// a component without a set, or a set without a name, holds nothing.
TEST_F(GameSoundTest, TheVoiceEventBankExpandsTheVoiceLanguageAndIsHeldByTheComponent) {
    EXPECT_FALSE(LoadVoiceEventBank(nullptr));
    ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
    ASSERT_TRUE(varo::InitObjectSystem(16, 16, 16));
    varo::CObject* chara = varo::CreateObjectInArea<varo::CObject>(5, "chara", nullptr, 0);
    ASSERT_NE(chara, nullptr);
    CMotionSoundComponent* component = FindOrAddMotionSoundComponent(chara, 5);
    ASSERT_NE(component, nullptr);
    EXPECT_FALSE(LoadVoiceEventBank(component));  // no set
    MotionSoundModel unnamed{"#/sound/<VLG>/", nullptr, 0x50, 0, nullptr, 0};
    component->BindSoundSet(&unnamed, nullptr);
    EXPECT_FALSE(LoadVoiceEventBank(component));
    MotionSoundModel voice{"#/sound/<VLG>/", "partvoice", 0x51, 0, nullptr, 0};
    component->BindSoundSet(&voice, nullptr);
    const std::string path = std::string("#/sound/") + GetVoiceLanguageCode() + "/partvoice";
    ASSERT_TRUE(LoadVoiceEventBank(component));
    EXPECT_TRUE(component->HoldsSoundBank(varo::CalcNameHash(path.c_str())));
    EXPECT_TRUE(component->IsSoundBankLoading());
    for (int i = 0; i < 20 && component->IsSoundBankLoading(); ++i) Frame();
    EXPECT_FALSE(component->IsSoundBankLoading());
    EXPECT_TRUE(sound.HasSoundBank(path.c_str()));
    varo::CObject::Delete(chara);  // its detach gives the bank back
    varo::FlushPendingDeletes();
    Frame(2);
    EXPECT_FALSE(sound.HasSoundBank(path.c_str()));
    varo::TermObjectSystem();
    varo::ResetObjectRoots();
}

// A character's bank is named by its motion set's file (folders and extension dropped) under the
// character motion-sound table's sound folder, and listed under the character id: a folder with
// or without its closing slash names the same bank; no folder, no motion set or id 0 load nothing.
TEST_F(GameSoundTest, ACharactersBankIsNamedByItsMotionSetUnderTheSoundFolder) {
    auto root = std::make_unique<GameDataRoot>();
    GDSCharaBase bases;
    GDSCharaMotion motions;
    GDSMotionSoundConfig charaSounds;
    root->m_slots[static_cast<uint32_t>(GameDataSlot::CharaBase)] = &bases;
    root->m_slots[static_cast<uint32_t>(GameDataSlot::CharaMotion)] = &motions;
    root->m_slots[static_cast<uint32_t>(GameDataSlot::CharaMotionSEConfig)] = &charaSounds;
    SetGameDataRoot(root.get());
    std::vector<CHARA_BASE_INFO> baseRows(1);
    baseRows[0].charaId = "hero"_h;
    baseRows[0].partIds[0] = static_cast<int32_t>("m1"_h);
    bases.m_records.Init(baseRows.data(), 1);
    bases.m_records.SortOnce();
    bases.MarkLoaded(nullptr, 0);
    std::vector<CharaMotionRecord> motionRows{{"m1"_h, {"chara/<TYPE>/c001_<TYPE>.mot", nullptr, nullptr}}};
    motions.m_motions.Init(motionRows.data(), 1);
    motions.m_motions.SortOnce();
    motions.m_pBasePath = "#/motion/";
    motions.MarkLoaded(nullptr, 0);

    const uint32_t hero = "hero"_h;
    EXPECT_FALSE(sound.LoadCharaSoundBank(hero, 0));  // the motion-sound table is not loaded: no folder
    charaSounds.MarkLoaded(nullptr, 0);
    charaSounds.m_pBasePath = "#/sound/chara";
    EXPECT_FALSE(sound.LoadCharaSoundBank(0, 0));
    EXPECT_FALSE(sound.LoadCharaSoundBank("nobody"_h, 0));
    EXPECT_FALSE(sound.LoadCharaSoundBank(hero, 2));  // no motion set in that part
    ASSERT_TRUE(sound.LoadCharaSoundBank(hero, 0));
    EXPECT_TRUE(sound.HasSoundBank(hero));
    EXPECT_EQ(sound.GetEngineBankId(hero), static_cast<uint32_t>("#/sound/chara/c001_500"_h));
    charaSounds.m_pBasePath = "#/sound/chara/";
    ASSERT_TRUE(sound.LoadCharaSoundBank(hero, 0));  // the same bank, one more reference
    for (int i = 0; i < 20 && sound.IsSoundBankLoading(hero); ++i) Frame();
    EXPECT_FALSE(sound.IsSoundBankLoading(hero));
    EXPECT_TRUE(sound.UnloadSoundBank(hero, false));
    EXPECT_TRUE(sound.HasSoundBank(hero));
    EXPECT_TRUE(sound.UnloadSoundBank(hero, false));
    Frame(2);
    EXPECT_FALSE(sound.HasSoundBank(hero));
    EXPECT_FALSE(Engine().HasBank("#/sound/chara/c001_500"_h));

    SetGameDataRoot(nullptr);
    charaSounds.ClearLoaded();
    motions.m_motions.Clear();
    motions.ClearLoaded();
    bases.m_records.Clear();
    bases.ClearLoaded();
}

}  // namespace
}  // namespace vesk
