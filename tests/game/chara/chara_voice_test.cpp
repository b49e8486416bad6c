// The voice component on a character with a facial component and a real animation component:
// the line's lip-sync path and cue, the start held while the data loads, lip-sync sampled into the
// facial lip layer at the frame's unclamped step, the end of the data, "StopVoice", a second
// prepared line stopping the first one's paused play, and the sound requests for known plays.
#include "game/chara/chara_voice.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/file/res_list.h"
#include "engine/foundation/hash.h"
#include "engine/model/anime/res_lip_sync.h"
#include "engine/model/model_requests.h"
#include "engine/runtime/frame_clock.h"
#include "engine/runtime/thread_utility.h"
#include "engine/sound/sound_manager.h"
#include "engine/sound/sound_request.h"
#include "game/chara/look/chara_facial.h"
#include "game/sound/game_sound_manager.h"
#include "tests/engine/object/custom_param_fixture.h"
#include "tests/support/chara_voice_peek.h"
#include "tests/support/peek/game/chara/look/chara_facial_peek.h"
#include "tests/support/peek/game/sound/game_sound_manager_peek.h"
#include "tests/support/sound_stub.h"
#include "tools/assetwriter/small_writers.h"

namespace vesk {
namespace {

using namespace varo;
using varo::test::CustomParamTest;

// 1/32 s: exact in binary, so play times add up exactly.
constexpr float kVoiceStep = 1.0f / 32.0f;

class CharaVoiceTest : public CustomParamTest {
protected:
    void SetUp() override {
        CustomParamTest::SetUp();
        ASSERT_TRUE(TResListRegistry<CResLipSync>::CreateResourceList(kResListAreaId, 4));
        ASSERT_NE(MakeObject("scene"), nullptr);
        m_chara = MakeModel("chara");
        ASSERT_NE(m_chara, nullptr);
        m_face = dynamic_cast<CCharaFacial*>(CreateRegisteredObject(m_chara, 0, "CCharaFacial"_h));
        m_voice = dynamic_cast<CCharaVoice*>(CreateRegisteredObject(m_chara, 0, "CCharaVoice"_h));
        ASSERT_NE(m_voice, nullptr);
    }
    void TearDown() override {
        if (CObject* root = GetRootObject()) CObject::Delete(root);
        FlushPendingDeletes();
        TResListRegistry<CResLipSync>::ReleaseList();
        if (GetGameSoundManagerInstance().IsStarted()) {
            GetGameSoundManagerInstance().Stop();
            TermThreadSystem();
        }
        CustomParamTest::TearDown();
    }
    // The lip-sync resource a line's name leads to, filled with `spec`.
    CResLipSync* LipData(const char* name, const assetwriter::LipSyncSpec& spec) {
        const std::string path = std::string("common/sound/") + CCharaVoice::VoiceFolder() + "/" + name + ".p3lip";
        CResLipSync* lip = RequestLipSyncLoad(kLipSyncDataArea, path.c_str());
        if (lip == nullptr) return nullptr;
        m_images.push_back(assetwriter::WriteLipSync(spec).Emit(false, -1));
        EXPECT_TRUE(lip->SetData(kAreaNotOwned, m_images.back().data(), static_cast<uint32_t>(m_images.back().size())));
        return lip;
    }
    static void Frames(int count, float step = kVoiceStep) {
        for (int i = 0; i < count; ++i) RunFrame(step);
    }
    // The sound thread starts only while the thread system runs. The engine sound manager then runs
    // over the stub controller, whose one bank holds every cue.
    void StartSound() {
        ASSERT_TRUE(InitThreadSystem());
        ASSERT_TRUE(GetGameSoundManagerInstance().Start(GAME_SOUND_INIT{4, 4, 1, 4, 4, 2}));
        SOUND_MANAGER_INIT init;
        init.allocatorId = kAreaConstant;
        init.playObjects = 8;
        init.requests = 16;
        init.banks = 2;
        SOUND_BANK_REQUEST bank;
        bank.name = "stub";
        ASSERT_TRUE(GetSoundManager().Init(init, &m_controller));
        ASSERT_NE(GetSoundManager().LoadBank(bank), 0u);
    }
    varo::test::StubSoundController m_controller;
    uint32_t LipMotion(uint32_t index) const { return m_face->GetLipMotion(index); }

    CModelObject* m_chara = nullptr;
    CCharaFacial* m_face = nullptr;
    CCharaVoice* m_voice = nullptr;
    std::vector<std::vector<uint8_t>> m_images;
};

TEST_F(CharaVoiceTest, RegistersWithTheFacialComponentAndItsDefaults) {
    EXPECT_EQ(vesk::CharaVoicePeek::GetFacial(*m_voice), m_face);
    EXPECT_EQ(m_voice->m_fLipWeightScale, 1.5f);
    EXPECT_FALSE(m_voice->m_bEnableVoice);
    EXPECT_FALSE(m_voice->m_bPlayLipSync);
    EXPECT_EQ(FindCharaVoice(m_chara), m_voice);
    // Nothing plays: "StopVoice" answers true and changes nothing; other names are not ours.
    EXPECT_TRUE(m_chara->SendEvent("StopVoice"_h));
    EXPECT_EQ(m_voice->GetPlayHandle(), 0u);
    EXPECT_FALSE(m_voice->OnMessage("StopVoices"_h, nullptr, 0, nullptr));
}

TEST_F(CharaVoiceTest, ALineSamplesItsLipSyncIntoTheMouth) {
    assetwriter::LipSyncSpec spec;
    spec.duration = 3.0f;
    // Shape 1 at 0.5 s, shape 3 at 1.0 s, shape 3 again at 2.0 s, then the closing key.
    spec.keys = {{0.5f, 1, 32767}, {1.0f, 3, 16384}, {2.0f, 3, 16384}, {2.5f, 0, 0}};
    CResLipSync* lip = LipData("v001", spec);
    ASSERT_NE(lip, nullptr);
    const uint32_t refs = lip->GetRefCount();
    ASSERT_TRUE(m_voice->PrepareVoice("v001"));
    EXPECT_EQ(vesk::CharaVoicePeek::GetPreparedLipSync(*m_voice), lip);
    EXPECT_EQ(lip->GetRefCount(), refs + 1);
    EXPECT_EQ(m_voice->m_voiceId[1], "v001"_h);
    EXPECT_TRUE(vesk::CharaVoicePeek::IsStartPending(*m_voice));

    // The first frame starts the line (its data is there) and samples 1/32 s in: before the first
    // key, shape 0 with weight 0.
    Frames(1);
    EXPECT_FALSE(vesk::CharaVoicePeek::IsStartPending(*m_voice));
    EXPECT_EQ(vesk::CharaVoicePeek::GetLipSync(*m_voice), lip);
    EXPECT_EQ(m_voice->m_voiceId[0], "v001"_h);
    EXPECT_EQ(m_voice->m_playTime, kVoiceStep);
    EXPECT_TRUE(m_voice->m_bPlayLipSync);
    EXPECT_EQ(vesk::CharaFacialPeek::GetLipLayer(*m_face).current[0].motion, LipMotion(2));
    EXPECT_EQ(vesk::CharaFacialPeek::GetLipLayer(*m_face).current[0].weight, 0.0f);

    // At 0.75 s: halfway from shape 1 (full) to shape 3 (half): both shapes, scaled by 1.5.
    Frames(23);
    ASSERT_EQ(m_voice->m_playTime, 0.75f);
    const float w = (0.5f * 1.0f + 0.5f * 16384.0f / 32767.0f) * 1.5f;
    EXPECT_EQ(vesk::CharaFacialPeek::GetLipLayer(*m_face).current[0].motion, LipMotion(5));
    EXPECT_NEAR(vesk::CharaFacialPeek::GetLipLayer(*m_face).current[0].weight, 0.5f * w, 1e-5f);
    EXPECT_EQ(vesk::CharaFacialPeek::GetLipLayer(*m_face).current[1].motion, LipMotion(3));
    EXPECT_NEAR(vesk::CharaFacialPeek::GetLipLayer(*m_face).current[1].weight, 0.5f * w, 1e-5f);

    // At 1.5 s, between two keys of shape 3: only that shape.
    Frames(24);
    ASSERT_EQ(m_voice->m_playTime, 1.5f);
    EXPECT_EQ(vesk::CharaFacialPeek::GetLipLayer(*m_face).current[0].motion, LipMotion(5));
    EXPECT_NEAR(vesk::CharaFacialPeek::GetLipLayer(*m_face).current[0].weight, 16384.0f / 32767.0f * 1.5f,
                1e-5f);

    // The play time follows the frame's step before its 1/15 s clamp.
    RunFrame(0.25f);
    EXPECT_EQ(m_voice->m_playTime, 1.75f);

    // Past the data's end with no voice playing: the data goes and the mouth closes.
    Frames(40);
    EXPECT_EQ(vesk::CharaVoicePeek::GetLipSync(*m_voice), nullptr);
    EXPECT_FALSE(m_voice->m_bPlayLipSync);
    EXPECT_EQ(lip->GetRefCount(), refs);
}

TEST_F(CharaVoiceTest, TheStartWaitsWhileTheDataLoads) {
    CResLipSync* lip = LipData("v002", assetwriter::LipSyncSpec{1.0f, {{0.2f, 1, 100}, {0.8f, 0, 0}}});
    ASSERT_NE(lip, nullptr);
    lip->SetLoadHandle(9);  // still loading
    ASSERT_TRUE(m_voice->PrepareVoice("v002"));
    Frames(3);
    EXPECT_TRUE(vesk::CharaVoicePeek::IsStartPending(*m_voice));
    EXPECT_EQ(vesk::CharaVoicePeek::GetLipSync(*m_voice), nullptr);
    EXPECT_EQ(vesk::CharaVoicePeek::GetPreparedLipSync(*m_voice), lip);
    // The start-when-ready operation also waits.
    EXPECT_TRUE(m_voice->StartVoiceWhenReady());
    EXPECT_TRUE(vesk::CharaVoicePeek::IsStartPending(*m_voice));
    lip->SetLoadHandle(0);
    Frames(1);
    EXPECT_FALSE(vesk::CharaVoicePeek::IsStartPending(*m_voice));
    EXPECT_EQ(vesk::CharaVoicePeek::GetLipSync(*m_voice), lip);
    // Without a prepared line there is nothing to start.
    EXPECT_FALSE(m_voice->StartVoiceWhenReady());
}

TEST_F(CharaVoiceTest, AMissingFileOrAnEmptyNamePlaysWithAClosedMouth) {
    // No file arrived for the line: the empty data has no duration.
    ASSERT_TRUE(m_voice->PrepareVoice("v404"));
    ASSERT_NE(vesk::CharaVoicePeek::GetPreparedLipSync(*m_voice), nullptr);
    EXPECT_FALSE(vesk::CharaVoicePeek::GetPreparedLipSync(*m_voice)->IsLoaded());
    Frames(1);
    EXPECT_EQ(vesk::CharaVoicePeek::GetLipSync(*m_voice), nullptr);
    EXPECT_FALSE(m_voice->m_bPlayLipSync);
    // An empty name has no cue, but its path is still asked for and the start still waits for it.
    ASSERT_TRUE(m_voice->PrepareVoice(""));
    EXPECT_EQ(m_voice->m_voiceId[1], 0u);
    EXPECT_TRUE(vesk::CharaVoicePeek::IsStartPending(*m_voice));
    EXPECT_EQ(m_voice->GetPreparedPlayHandle(), 0u);
    ASSERT_NE(vesk::CharaVoicePeek::GetPreparedLipSync(*m_voice), nullptr);
    EXPECT_FALSE(m_voice->StartVoice());  // no cue, no play
}

TEST_F(CharaVoiceTest, StopVoiceEndsTheLineAndItsMouth) {
    ASSERT_NE(LipData("v003", assetwriter::LipSyncSpec{2.0f, {{0.1f, 2, 32767}, {1.9f, 2, 32767}}}), nullptr);
    ASSERT_TRUE(m_voice->PrepareVoice("v003"));
    Frames(8);
    ASSERT_TRUE(m_voice->m_bPlayLipSync);
    EXPECT_TRUE(m_chara->SendEvent("StopVoice"_h));
    EXPECT_FALSE(m_voice->m_bPlayLipSync);
    EXPECT_EQ(vesk::CharaVoicePeek::GetLipSync(*m_voice), nullptr);
    EXPECT_EQ(vesk::CharaFacialPeek::GetLipLayer(*m_face).current[0].weight, 0.0f);
    // The mouth stays closed on the next frames.
    Frames(2);
    EXPECT_FALSE(m_voice->m_bPlayLipSync);
}

TEST_F(CharaVoiceTest, ASecondPreparedLineStopsTheFirstOnesPausedPlay) {
    StartSound();
    CGameSoundManager& sound = GetGameSoundManagerInstance();
    ASSERT_TRUE(m_voice->PrepareVoice("v010"));
    const uint32_t first = m_voice->GetPreparedPlayHandle();
    ASSERT_NE(first, 0u);
    EXPECT_EQ(vesk::GameSoundManagerPeek::GetLastPlay(sound).soundId, "v010"_h);
    EXPECT_EQ(vesk::GameSoundManagerPeek::GetLastPlay(sound).params.volume, 1.0f);
    EXPECT_EQ(vesk::GameSoundManagerPeek::GetLastPlay(sound).params.pitch, 1.0f);
    EXPECT_EQ(GetGameSoundCue(first), static_cast<uint32_t>("v010"_h));
    const uint32_t stops = vesk::GameSoundManagerPeek::GetStopCount(sound);
    ASSERT_TRUE(m_voice->PrepareVoice("v011"));
    EXPECT_EQ(vesk::GameSoundManagerPeek::GetStopCount(sound), stops + 1);
    EXPECT_EQ(vesk::GameSoundManagerPeek::GetLastStopped(sound), first);
    EXPECT_FALSE(IsGameSoundValid(first) && !GetSoundManager().FindPlayObject(first)->cancelled);
    EXPECT_NE(m_voice->GetPreparedPlayHandle(), first);
    EXPECT_EQ(m_voice->m_voiceId[1], "v011"_h);
    // Taking the object apart stops what it still holds.
    const uint32_t prepared = m_voice->GetPreparedPlayHandle();
    CObject::Delete(m_chara);
    m_chara = nullptr;
    EXPECT_EQ(vesk::GameSoundManagerPeek::GetLastStopped(sound), prepared);
}

TEST_F(CharaVoiceTest, SoundRequestsGoOnlyToPlaysTheSoundManagerKnows) {
    StartSound();
    CSoundManager& manager = GetSoundManager();
    const uint32_t handle = manager.Play("v020"_h, 1);  // requested: known until the next update
    ASSERT_NE(handle, 0u);
    const uint32_t queued = manager.GetQueuedCount();
    SOUND_POINT point{};
    point.position = TVector4(1.0f, 2.0f, 3.0f, 0.0f);
    PauseGameSound(handle);
    ResumeGameSound(handle);
    SetGameSoundPoint(handle, point);
    EXPECT_EQ(manager.GetQueuedCount(), queued + 3);
    PauseGameSound(handle + 100);
    ResumeGameSound(0);
    EXPECT_EQ(manager.GetQueuedCount(), queued + 3);
    EXPECT_EQ(PlayGameVoice(0), 0u);
}

}  // namespace
}  // namespace vesk
