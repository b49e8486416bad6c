// The trigger, texture, fade and sound sequence commands: triggers fired with their defaults and
// the running trigger read back, texture references kept and released per sequence (a release
// never takes a reference the sequence did not keep), file-name keys, the slot 0 fade and its
// queries, the camera cut marker, sounds placed or plain and silent on a black screen, and the
// field's two running sounds closed.
#include <gtest/gtest.h>

#include "engine/file/res_list.h"
#include "engine/foundation/hash.h"
#include "engine/pipeline/screen_fade.h"
#include "engine/render/res_texture.h"
#include "engine/runtime/frame_clock.h"
#include "engine/runtime/thread_utility.h"
#include "engine/script/res_script_kinds.h"
#include "game/camera/scene_display.h"
#include "game/command/sequence/seq_command_tables.h"
#include "game/command/sequence/seq_commands_trigger_sound.h"
#include "game/sound/game_sound_manager.h"
#include "tests/game/event/seq_command_harness.h"
#include "tests/game/field/field_world_fixture.h"
#include "tests/support/peek/game/sound/game_sound_manager_peek.h"

namespace vesk {
namespace {

using test::SeqFloat;
using test::SeqInt;
using test::SeqRef;
using test::SeqText;
using test::SeqUInt;
using varo::operator""_h;
namespace sc = seq_cmd;

class SeqTriggerCommandsTest : public test::FieldWorldFixture {
protected:
    test::SeqCommandHarness seq;
};

TEST_F(SeqTriggerCommandsTest, ATriggerFiresWithItsDefaultsAndTheRunningOneIsReadBack) {
    AcceptTriggers({42});
    EXPECT_EQ(seq.Run(sc::RunTriggerCmd, {SeqInt(42)}), 1);  // only a kind: (42, 0, 0)
    EXPECT_EQ(seq.Run(sc::RunTriggerCmd, {SeqInt(43), SeqInt(1), SeqInt(2)}), 0);  // no row takes 43
    EXPECT_FALSE(seq.Empty());
    EXPECT_EQ(seq.Call(sc::RunTriggerCmd, {}), sc::kSeqCommandNotHandled);

    // Three references receive id, argument and kind of the running trigger (none runs: zeros).
    for (int i = 0; i < 3; ++i) seq.Local(i)->SetInt(9);
    const int32_t l0 = test::SeqCommandHarness::kLocal0;
    EXPECT_EQ(seq.Run(sc::GetCurrentTriggerInfoCmd, {SeqRef(l0), SeqRef(l0 + 1), SeqRef(l0 + 2)}), 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(seq.Local(i)->m_kind, varo::kExprUnsigned);
        EXPECT_EQ(seq.Local(i)->ToUnsigned(), 0u);
    }
    EXPECT_EQ(seq.Run(sc::GetCurrentQuestTriggerInfoCmd, {SeqRef(l0), SeqRef(l0 + 1), SeqRef(l0 + 2)}), 1);
    EXPECT_EQ(seq.Call(sc::GetCurrentQuestTriggerInfoCmd, {SeqRef(l0), SeqRef(l0 + 1)}), sc::kSeqCommandNotHandled);

    // Without the world: the trigger commands refuse, the talk end action gives 0.
    SetScnGameWorld(nullptr);
    EXPECT_EQ(seq.Call(sc::RunTriggerCmd, {SeqInt(42)}), sc::kSeqCommandNotHandled);
    EXPECT_EQ(seq.Call(sc::GetCurrentTriggerInfoCmd, {SeqRef(l0), SeqRef(l0 + 1), SeqRef(l0 + 2)}),
              sc::kSeqCommandNotHandled);
    EXPECT_EQ(seq.Run(sc::RunTalkEndActionCmd, {SeqText("npc")}), 0);
    EXPECT_FALSE(seq.Empty());
    SetScnGameWorld(world.get());
    // A talk id with no current talk: 0.
    EXPECT_EQ(seq.Run(sc::RunTalkEndActionCmd, {SeqText("npc"), SeqInt(-1)}), 0);
}

class SeqTextureFadeSoundTest : public ::testing::Test, public test::PlayDataRootFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(varo::TResListRegistry<varo::CResTexture>::CreateResourceList(7, 4));
        previousList = varo::TResListRegistry<varo::CResTexture>::SetCurrentList(
            &varo::TResListRegistry<varo::CResTexture>::GetGlobalList());
        varo::InitFadeSlots(&fades);
        previousFades = varo::GetFadeSlotSet();
        varo::SetFadeSlotSet(&fades);
        ResetSeqKeptTextures();
        SetCameraCutMarker(false);  // an event's end (in another test) leaves the camera cut
    }
    void TearDown() override {
        ResetSeqKeptTextures();
        varo::SetFadeSlotSet(previousFades);
        varo::TResListRegistry<varo::CResTexture>::SetCurrentList(previousList);
        varo::TResListRegistry<varo::CResTexture>::ReleaseList();
        SetCameraCutMarker(false);
        varo::ResetFrameClock();
    }
    varo::CResTexture* Texture(uint32_t key) {
        return varo::TResListRegistry<varo::CResTexture>::GetGlobalList().FindByHash(key);
    }

    test::SeqCommandHarness seq;
    varo::FADE_SLOT_SET fades{};
    varo::FADE_SLOT_SET* previousFades = nullptr;
    varo::TResList<varo::CResTexture>* previousList = nullptr;
};

// Releasing a sequence resource forgets the references its program kept, so a program loaded
// later at the same address starts with none; other programs keep theirs.
TEST_F(SeqTextureFadeSoundTest, ReleasingAProgramForgetsItsKeptTextures) {
    SetupMainSeqCommands();
    varo::vrqCSequence_Res resource;
    const void* program = &resource.GetProgram();
    EXPECT_TRUE(AddSeqKeptTexture(program, "a.q7tx"_h));
    EXPECT_TRUE(AddSeqKeptTexture(program, "a.q7tx"_h));
    EXPECT_TRUE(AddSeqKeptTexture(program, "b.q7tx"_h));
    EXPECT_TRUE(AddSeqKeptTexture(&seq, "a.q7tx"_h));
    resource.Release();
    EXPECT_EQ(GetSeqKeptTextureCount(program, "a.q7tx"_h), 0u);
    EXPECT_EQ(GetSeqKeptTextureCount(program, "b.q7tx"_h), 0u);
    EXPECT_EQ(GetSeqKeptTextureCount(&seq, "a.q7tx"_h), 1u);
    // The freed entries serve again: the whole table fills.
    for (uint32_t i = 1; i < kSeqKeptTextureCapacity; ++i) EXPECT_TRUE(AddSeqKeptTexture(program, i)) << i;
    EXPECT_FALSE(AddSeqKeptTexture(program, kSeqKeptTextureCapacity));
    ResetSeqCommandTables();
    // Without the tables set up nothing is forgotten on release.
    resource.Release();
    EXPECT_EQ(GetSeqKeptTextureCount(program, 1), 1u);
}

TEST_F(SeqTextureFadeSoundTest, TextureReferencesAreKeptAndGivenBackPerSequence) {
    EXPECT_EQ(seq.Run(sc::LoadTextureCmd, {SeqText("event/pict/a.q7tx"), SeqInt(1)}), 1);
    varo::CResTexture* texture = Texture("a.q7tx"_h);  // keyed by its file name alone
    ASSERT_NE(texture, nullptr);
    const uint32_t base = texture->GetRefCount();
    EXPECT_EQ(seq.Run(sc::LoadTextureCmd, {SeqText("other\\a.q7tx"), SeqInt(1)}), 1);
    EXPECT_EQ(texture->GetRefCount(), base + 1);
    EXPECT_EQ(seq.Run(sc::LoadTextureCmd, {SeqText("a.q7tx")}), 1);  // no keep: no reference
    EXPECT_EQ(texture->GetRefCount(), base + 1);
    texture->AddRef();  // another user's reference

    EXPECT_EQ(seq.Run(sc::ReleaseTextureCmd, {SeqText("x/y/a.q7tx")}), 1);
    EXPECT_EQ(texture->GetRefCount(), base + 1);
    // Releasing more than this sequence kept leaves the other user's reference alone.
    EXPECT_EQ(seq.Run(sc::ReleaseTextureCmd, {SeqText("a.q7tx")}), 1);
    EXPECT_EQ(seq.Run(sc::ReleaseTextureCmd, {SeqText("a.q7tx")}), 1);
    EXPECT_EQ(texture->GetRefCount(), base);
    // Another sequence releases nothing it never kept.
    EXPECT_TRUE(AddSeqKeptTexture(&seq, "a.q7tx"_h));
    texture->AddRef();
    test::SeqCommandHarness other;
    EXPECT_EQ(other.Run(sc::ReleaseTextureCmd, {SeqText("a.q7tx")}), 1);
    EXPECT_EQ(texture->GetRefCount(), base + 1);
    EXPECT_EQ(GetSeqKeptTextureCount(&seq, "a.q7tx"_h), 1u);

    // A path of two characters is a name as a whole, even with a separator.
    EXPECT_EQ(seq.Run(sc::LoadTextureCmd, {SeqText("/b")}), 1);
    EXPECT_NE(Texture("/b"_h), nullptr);
    // Not loaded yet, never requested, or no text: 0, 0, refused.
    EXPECT_EQ(seq.Run(sc::IsTextureLoadedCmd, {SeqText("dir/a.q7tx")}), 0);
    EXPECT_EQ(seq.Run(sc::IsTextureLoadedCmd, {SeqText("never.q7tx")}), 0);
    EXPECT_FALSE(seq.Empty());
    for (varo::SequenceCommandFn command : {sc::LoadTextureCmd, sc::ReleaseTextureCmd, sc::IsTextureLoadedCmd}) {
        EXPECT_EQ(seq.Call(command, {}), sc::kSeqCommandNotHandled);
        EXPECT_EQ(seq.Call(command, {SeqInt(3)}), sc::kSeqCommandNotHandled);
    }
}

TEST_F(SeqTextureFadeSoundTest, TheSlotZeroFadeRunsForItsTimeAndTheCameraCutIsMarked) {
    EXPECT_EQ(seq.Run(sc::FadeBlackCmd, {SeqFloat(1.0f), SeqFloat(0.5f)}), 1);
    EXPECT_EQ(seq.Run(sc::IsFadeRunningCmd, {}), 1);
    varo::UpdateFadeSlots(&fades, 0.25f);
    EXPECT_EQ(seq.Run(sc::IsFadeRunningCmd, {}), 1);
    EXPECT_EQ(seq.Run(sc::IsFadeOutDoneCmd, {}), 0);
    varo::UpdateFadeSlots(&fades, 0.25f);
    EXPECT_EQ(seq.Run(sc::IsFadeRunningCmd, {}), 0);
    EXPECT_EQ(seq.Run(sc::IsFadeOutDoneCmd, {}), 1);
    // From the black alpha reached, back to clear through white's alpha (0: not white).
    EXPECT_EQ(seq.Run(sc::FadeWhiteCmd, {SeqFloat(0.0f), SeqFloat(0.0f)}), 1);
    EXPECT_EQ(seq.Call(sc::FadeBlackCmd, {SeqFloat(1.0f)}), sc::kSeqCommandNotHandled);
    varo::SetFadeSlotSet(nullptr);
    EXPECT_EQ(seq.Call(sc::IsFadeRunningCmd, {}), sc::kSeqCommandNotHandled);
    EXPECT_EQ(seq.Call(sc::IsFadeOutDoneCmd, {}), sc::kSeqCommandNotHandled);
    EXPECT_EQ(seq.Call(sc::FadeWhiteCmd, {SeqFloat(1.0f), SeqFloat(1.0f)}), sc::kSeqCommandNotHandled);
    varo::SetFadeSlotSet(&fades);

    // The scaled frame time.
    varo::SetFrameTime(0.02f);
    varo::SetGlobalTimeScale(0.5f);
    seq.Call(sc::GetFrameTimeCmd, {});
    EXPECT_EQ(seq.result.m_kind, varo::kExprFloat);
    EXPECT_FLOAT_EQ(seq.result.ToFloat(), 0.01f);

    // The recalculation marks a cut by default, not with the flag false.
    EXPECT_EQ(seq.Run(sc::RecalcCameraCmd, {SeqInt(0)}), 1);
    EXPECT_FALSE(IsCameraCutMarked());
    EXPECT_EQ(seq.Run(sc::RecalcCameraCmd, {}), 1);
    EXPECT_TRUE(IsCameraCutMarked());
}

TEST_F(SeqTextureFadeSoundTest, SoundsPlayPlainOrPlacedAndTheFieldSoundsClose) {
    ASSERT_TRUE(varo::InitThreadSystem());
    CGameSoundManager& sound = GetGameSoundManagerInstance();
    ASSERT_TRUE(sound.Start(GAME_SOUND_INIT{4, 4, 1, 4, 4, 2}));
    seq.Call(sc::PlaySoundCmd, {SeqText("se_a")});
    EXPECT_EQ(seq.result.m_kind, varo::kExprUnsigned);
    EXPECT_EQ(seq.result.ToUnsigned(), 0u);  // no bank holds the cue
    EXPECT_EQ(vesk::GameSoundManagerPeek::GetLastPlay(sound).soundId, "se_a"_h);
    EXPECT_EQ(vesk::GameSoundManagerPeek::GetLastPlay(sound).params.pointCount, 0u);
    seq.Call(sc::PlaySoundCmd, {SeqText("se_b"), SeqFloat(1.0f), SeqFloat(2.0f)});
    EXPECT_EQ(vesk::GameSoundManagerPeek::GetLastPlay(sound).soundId, "se_b"_h);
    EXPECT_EQ(vesk::GameSoundManagerPeek::GetLastPlay(sound).params.pointCount, 1u);
    EXPECT_FLOAT_EQ(vesk::GameSoundManagerPeek::GetLastPoint(sound, 0).position.y, 2.0f);
    EXPECT_FLOAT_EQ(vesk::GameSoundManagerPeek::GetLastPoint(sound, 0).position.z, 0.0f);  // absent: 0
    EXPECT_EQ(seq.Call(sc::PlaySoundCmd, {}), sc::kSeqCommandNotHandled);
    // A black screen hears nothing, plain or placed.
    varo::StartBlackFade(&fades, 1.0f, 1.0f, 0.0f);
    const uint32_t plays = sound.GetPlayCount();
    EXPECT_EQ(seq.Run(sc::PlaySoundCmd, {SeqText("se_a")}), 0);
    EXPECT_FALSE(seq.Empty());
    EXPECT_EQ(seq.Run(sc::PlaySoundCmd, {SeqText("se_a"), SeqFloat(1.0f), SeqFloat(1.0f), SeqFloat(1.0f)}), 0);
    EXPECT_EQ(sound.GetPlayCount(), plays);

    // Handle 0 holds nothing; an unknown handle changes nothing and answers 1.
    EXPECT_EQ(seq.Run(sc::HoldSoundCmd, {SeqInt(0), SeqFloat(2.0f)}), 0);
    EXPECT_FALSE(seq.Empty());
    EXPECT_EQ(seq.Run(sc::HoldSoundCmd, {SeqUInt(0x12345u)}), 1);

    sound.m_fieldSounds[0] = 11;
    sound.m_fieldSounds[1] = 12;
    EXPECT_EQ(seq.Run(sc::CloseBgmCmd, {SeqFloat(0.5f)}), 1);
    EXPECT_EQ(vesk::GameSoundManagerPeek::GetLastStopped(sound), 11u);
    EXPECT_EQ(sound.m_fieldSounds[0], 0u);
    EXPECT_EQ(sound.m_fieldSoundStopped[0], 1);
    EXPECT_EQ(sound.m_fieldSounds[1], 12u);
    EXPECT_EQ(seq.Run(sc::CloseSecondSoundCmd, {}), 1);
    EXPECT_EQ(vesk::GameSoundManagerPeek::GetLastStopped(sound), 12u);
    EXPECT_EQ(sound.m_fieldSoundStopped[1], 1);
    sound.m_bgmHold = 1;
    EXPECT_EQ(seq.Run(sc::UpdateBgmCmd, {}), 1);
    EXPECT_EQ(sound.m_bgmHold, 0);  // the update let the place choose the music again
    sound.m_fieldSounds[0] = sound.m_fieldSounds[1] = 0;
    sound.m_fieldSoundStopped[0] = sound.m_fieldSoundStopped[1] = 0;
    sound.Stop();
    varo::TermThreadSystem();
}

}  // namespace
}  // namespace vesk
