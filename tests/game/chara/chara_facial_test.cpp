// The facial component on a real animation component and a motion set of facial motions, through
// the engine's frames: the default face at registration, cross-fades between emotions (a repeated
// emotion, a target still fading out, a fade of 0), the mode table and its misses, the emotion rate,
// the intensity that follows the mouth, emotions of a body motion's event, blinks and closed eyes,
// the talking mouth and the character update's emotion requests.
#include "game/chara/look/chara_facial.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/model/anime/animation.h"
#include "engine/model/anime/anime_context.h"
#include "engine/model/anime/play_anime.h"
#include "engine/model/anime/res_anime.h"
#include "engine/model/anime/share_anime_list.h"
#include "engine/object/property/param_value.h"
#include "engine/object/shared_job_queues.h"
#include "tests/engine/object/custom_param_fixture.h"
#include "tests/support/peek/game/chara/look/chara_facial_peek.h"
#include "tools/assetwriter/anime_writer.h"

namespace vesk {
namespace {

using namespace varo;
using varo::test::AllocatorTableScope;
using varo::test::CustomParamTest;

constexpr float kStep = 1.0f / 30.0f;

class CharaFacialTest : public CustomParamTest {
protected:
    void SetUp() override {
        CustomParamTest::SetUp();
        ASSERT_NE(MakeObject("scene"), nullptr);
        ASSERT_TRUE(CreatePlayAnimeLists(kArea, 8, 64));
        const uint32_t caps[4] = {16, 16, 16, 16};
        ASSERT_TRUE(GetShareObjAnimeListManager().Init(kArea, 16, caps, 16, 16));
        CreateAnimationContext(nullptr, &GetPlayAnimeLists().players, &GetShareObjAnimeListManager().GetLists());
        SetAnimationJobPostsEnabled(false);

        // Long motions of the built-in facial names, each holding the head at its own height.
        assetwriter::AnimeSpec spec;
        spec.targets = {"root", "arm", "head"};
        const char* names[] = {"普通1L", "喜1L", "怒1L", "哀1L", "楽1L", "ウインク1L", "目閉1L", "会話普通1L", "あ", "い"};
        double height = 1.0;
        for (const char* name : names) {
            assetwriter::AnimeCurve curve;
            curve.kind = 11;
            curve.times = {0, 3000};
            curve.keys = {{height}, {height}};
            spec.motions.push_back(assetwriter::AnimeMotion{
                .name = name, .start = 0, .end = 3000, .rate = 30, .tracks = {{"head", {curve}}}});
            height += 1.0;
        }
        // A body motion that ends after ten frames.
        assetwriter::AnimeCurve arm;
        arm.kind = 11;
        arm.times = {0, 10};
        arm.keys = {{0.0}, {1.0}};
        spec.motions.push_back(
            assetwriter::AnimeMotion{.name = "wave", .start = 0, .end = 10, .rate = 30, .tracks = {{"arm", {arm}}}});
        m_animeImage = assetwriter::WriteAnime(spec).Emit(false);
        ASSERT_TRUE(m_anime.Setup(kAreaNotOwned, m_animeImage.data(), static_cast<uint32_t>(m_animeImage.size())));
        m_anime.SetNameHash("face.q7mt"_h);
    }
    void TearDown() override {
        if (CObject* root = GetRootObject()) CObject::Delete(root);
        FlushPendingDeletes();
        GetAnimationJobQueue().Term();
        SetAnimationJobPostsEnabled(true);
        ReleaseAnimationContext();
        ReleasePlayAnimeLists();
        GetShareObjAnimeListManager().Term();
        m_anime.Release();
        CustomParamTest::TearDown();
    }

    // A character with its animation component and the facial motions, then its face.
    CCharaFacial* Face() {
        m_chara = MakeModel("chara");
        if (m_chara == nullptr) return nullptr;
        m_anime_ = FindAnimation(m_chara, true);
        if (m_anime_ == nullptr || !m_anime_->RegisterAnimeResource(0, &m_anime, 0, m_anime.GetNameHash())) return nullptr;
        return dynamic_cast<CCharaFacial*>(CreateRegisteredObject(m_chara, 0, "CCharaFacial"_h));
    }
    // The play entry on a track, or null.
    PLAY_MANAGE_INFO* On(uint8_t track) const { return m_anime_->GetPlayer()->FindEntryOn(track, 0); }
    float WeightOn(uint8_t track) const {
        const PLAY_MANAGE_INFO* e = On(track);
        return e != nullptr ? e->m_weight : -1.0f;
    }
    uint32_t MotionOn(uint8_t track) const {
        const PLAY_MANAGE_INFO* e = On(track);
        return e != nullptr ? e->m_motionHash : 0u;
    }
    static void Frames(int count) {
        for (int i = 0; i < count; ++i) RunFrame(kStep);
    }
    bool Send(const char* name, std::vector<void*> args) {
        return m_chara->SendEvent(CalcNameHash(name), args.empty() ? nullptr : args.data(),
                                  static_cast<int32_t>(args.size()));
    }

    AllocatorTableScope m_frameScope{{{kArea, &m_heap}, {ParallelJobQueue::kNodeAreaId, &m_heap}}};
    std::vector<uint8_t> m_animeImage;
    CResAnime m_anime;
    CModelObject* m_chara = nullptr;
    gmdCAnimation* m_anime_ = nullptr;
};

TEST_F(CharaFacialTest, TheModeTableMapsModeNamesAndPassesOtherHashesThrough) {
    EXPECT_EQ(CCharaFacial::FindFacialMode("WINK"_h), 23u);
    EXPECT_EQ(CCharaFacial::FindFacialMode("NORMAL"_h), 0u);
    EXPECT_EQ(CCharaFacial::FindFacialMode("CRY"_h), 25u);
    EXPECT_EQ(CCharaFacial::FindFacialMode("wink"_h), 26u);
    EXPECT_EQ(CCharaFacial::FindFacialMode(0), 26u);
    CCharaFacial* face = Face();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->ToFacialMotion("WINK"_h), "ウインク1L"_h);
    EXPECT_EQ(face->ToFacialMotion("喜1L"_h), "喜1L"_h);
    EXPECT_EQ(vesk::CharaFacialPeek::GetEmotionCount(*face), 26u);
    EXPECT_EQ(face->GetLipMotion(1), "会話普通1L"_h);
    EXPECT_EQ(face->m_animeNameEye, "目閉1L"_h);
    EXPECT_EQ(face->m_emotionDefaultAnimeName, "普通1L"_h);
    EXPECT_FALSE(face->m_enableEmotionRate);  // cleared by the default face
    EXPECT_FALSE(Send("NoSuchFaceMessage", {}));
}

TEST_F(CharaFacialTest, TheDefaultFaceFadesInAndANewEmotionCrossFadesFromIt) {
    CCharaFacial* face = Face();
    ASSERT_NE(face, nullptr);
    Frames(1);
    const PLAY_MANAGE_INFO* normal = On(200);
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(normal->m_motionHash, "普通1L"_h);
    EXPECT_EQ(normal->m_motionLayer, 10u);
    EXPECT_EQ(normal->m_subSortKey, CCharaFacial::kBlendKindFace);
    EXPECT_NEAR(normal->m_weight, kStep / 0.2f, 1e-4f);
    Frames(6);
    EXPECT_FLOAT_EQ(WeightOn(200), 1.0f);

    // JOY by mode name over 0.3 s: the old face moves to track 202 and fades out there.
    uint32_t joy = "JOY"_h;
    float weight = 1.0f, fade = 0.3f;
    ASSERT_TRUE(Send("ChangeEmotion", {&joy, &weight, &fade}));
    Frames(3);
    EXPECT_EQ(MotionOn(200), "喜1L"_h);
    EXPECT_EQ(MotionOn(202), "普通1L"_h);
    EXPECT_NEAR(WeightOn(200), 0.3333f, 1e-3f);
    EXPECT_NEAR(WeightOn(202), 0.6667f, 1e-3f);
    Frames(7);
    EXPECT_FLOAT_EQ(WeightOn(200), 1.0f);
    EXPECT_EQ(MotionOn(202), 0u);  // stopped once the fade is over
    // The same emotion again after the fade changes nothing: no restart.
    ASSERT_TRUE(Send("ChangeEmotion", {&joy, &weight, &fade}));
    EXPECT_EQ(vesk::CharaFacialPeek::GetEmotionLayer(*face).timer.progress, kEaseFinished);
    Frames(1);
    EXPECT_FLOAT_EQ(WeightOn(200), 1.0f);

    // A fade of 0 applies the new face in the next update.
    uint32_t sad = "SAD"_h;
    fade = 0.0f;
    ASSERT_TRUE(Send("ChangeEmotion", {&sad, &weight, &fade}));
    Frames(1);
    EXPECT_EQ(MotionOn(200), "哀1L"_h);
    EXPECT_FLOAT_EQ(WeightOn(200), 1.0f);
    EXPECT_EQ(MotionOn(202), 0u);
}

TEST_F(CharaFacialTest, ATargetStillFadingOutTakesItsWeightAlongWithoutAJump) {
    CCharaFacial* face = Face();
    ASSERT_NE(face, nullptr);
    Frames(8);
    face->SetEmotionSingle("喜1L"_h, 1.0f, 0.4f);
    Frames(3);  // NORMAL fading out at 0.75
    const float fadingNormal = WeightOn(202);
    ASSERT_NEAR(fadingNormal, 0.75f, 1e-3f);
    // Back to NORMAL: its fading entry is stopped and the new entry carries that weight on.
    face->SetEmotionSingle("普通1L"_h, 1.0f, 0.4f);
    EXPECT_EQ(vesk::CharaFacialPeek::GetEmotionLayer(*face).fading[0].link, 0);
    Frames(1);
    EXPECT_EQ(MotionOn(200), "普通1L"_h);
    // 1/12 of the way in, plus the 0.75 it had, faded by the same 1/12.
    EXPECT_NEAR(WeightOn(200), 1.0f / 12.0f + 0.75f * (11.0f / 12.0f), 1e-3f);
    EXPECT_NEAR(WeightOn(200), fadingNormal, 0.1f);
    Frames(12);
    EXPECT_FLOAT_EQ(WeightOn(200), 1.0f);
    EXPECT_EQ(MotionOn(202), 0u);
    EXPECT_EQ(MotionOn(203), 0u);
}

TEST_F(CharaFacialTest, ANameThatIsNoModeIsPlayedAsAMotionName) {
    CCharaFacial* face = Face();
    ASSERT_NE(face, nullptr);
    Frames(8);
    uint32_t name = "ウインク1L"_h;  // the motion itself, not the mode "WINK"
    float weight = 0.5f, fade = 0.0f;
    ASSERT_TRUE(Send("ChangeEmotion", {&name, &weight, &fade}));
    Frames(1);
    EXPECT_EQ(MotionOn(200), "ウインク1L"_h);
    EXPECT_FLOAT_EQ(WeightOn(200), 0.5f);
    // A name neither a mode nor in the set is still asked for as a motion (the animation
    // component keeps it waiting); the old face is gone from the track.
    face->SetEmotionSingle("no_such_face"_h, 1.0f, 0.0f);
    Frames(1);
    EXPECT_EQ(vesk::CharaFacialPeek::GetEmotionLayer(*face).current[0].motion, "no_such_face"_h);
    EXPECT_NE(MotionOn(200), "ウインク1L"_h);
    // Messages that lack what they need are refused.
    EXPECT_FALSE(Send("ChangeEmotion", {}));
    EXPECT_FALSE(Send("ChangeDefaultEmotion", {}));
    float x = 0.5f;
    EXPECT_FALSE(Send("EmotionRate", {&x}));
    EXPECT_FALSE(Send("EnableEmoiton", {}));
}

TEST_F(CharaFacialTest, TheEmotionRateBlendsJoyOrAngerWithHappyOrSad) {
    CCharaFacial* face = Face();
    ASSERT_NE(face, nullptr);
    Frames(8);
    float x = 0.8f, y = -0.6f;
    ASSERT_TRUE(Send("EmotionRate", {&x, &y}));
    Frames(8);
    EXPECT_EQ(MotionOn(200), "喜1L"_h);
    EXPECT_EQ(MotionOn(201), "哀1L"_h);
    EXPECT_NEAR(WeightOn(200), 0.8f / 1.4f, 1e-4f);
    EXPECT_NEAR(WeightOn(201), 0.6f / 1.4f, 1e-4f);
    EXPECT_TRUE(face->m_enableEmotionRate);
    x = y = 0.0f;
    ASSERT_TRUE(Send("EmotionRate", {&x, &y}));
    Frames(8);
    EXPECT_EQ(MotionOn(200), "普通1L"_h);
    EXPECT_FLOAT_EQ(WeightOn(200), 1.0f);
    // Any later emotion ends the rate.
    face->SetEmotionSingle("喜1L"_h, 1.0f, 0.0f);
    EXPECT_FALSE(face->m_enableEmotionRate);
}

TEST_F(CharaFacialTest, WithFourArgumentsTheEmotionsStrengthFollowsTheMouth) {
    CCharaFacial* face = Face();
    ASSERT_NE(face, nullptr);
    Frames(8);
    uint32_t joy = "JOY"_h;
    float weight = 0.2f, fade = 0.0f, upper = 1.0f;
    ASSERT_TRUE(Send("ChangeEmotion", {&joy, &weight, &fade, &upper}));
    EXPECT_TRUE(vesk::CharaFacialPeek::IntensityFollowsMouth(*face));
    EXPECT_FLOAT_EQ(vesk::CharaFacialPeek::GetIntensityScale(*face), 0.2f);  // at once: no fade
    Frames(1);
    EXPECT_NEAR(WeightOn(200), 0.2f, 1e-3f);  // the mouth is closed: the lower bound
    face->SetLip(3, 1.0f, 0, 0.0f, 0.0f);  // "あ" fully open
    Frames(30);
    EXPECT_EQ(MotionOn(210), "あ"_h);
    EXPECT_NEAR(vesk::CharaFacialPeek::GetIntensityScale(*face), 1.0f, 1e-3f);
    EXPECT_NEAR(WeightOn(200), 1.0f, 1e-3f);
    face->StopEmotion(0.0f, true);  // any later emotion ends the link
    EXPECT_FALSE(vesk::CharaFacialPeek::IntensityFollowsMouth(*face));
}

TEST_F(CharaFacialTest, TalkOpensTheTalkingMouthForItsTimeThenClosesIt) {
    CCharaFacial* face = Face();
    ASSERT_NE(face, nullptr);
    Frames(1);
    ASSERT_TRUE(Send("Talk", {}));
    EXPECT_FLOAT_EQ(face->m_autoLipTime, 0.3f);
    Frames(1);
    EXPECT_EQ(MotionOn(210), "会話普通1L"_h);
    Frames(8);
    EXPECT_GT(WeightOn(210), 0.9f);
    Frames(6);  // 0.3 s of talking are over: the mouth closes
    EXPECT_EQ(face->m_autoLipTime, 0.0f);
    Frames(8);
    EXPECT_EQ(vesk::CharaFacialPeek::GetLipLayer(*face).current[0].weight, 0.0f);
    EXPECT_LE(WeightOn(210), 0.0f);
    // A lip event without parameters talks for 0.1 s; a set mouth shape ends the talking.
    ParamValue none = ParamValue::Values(nullptr, 0);
    ParamValue args[4] = {none, ParamValue::Int(0), ParamValue::Int(0), ParamValue::Int(0)};
    ASSERT_TRUE(m_chara->SendEvent("OnEventLip"_h, args, 4));
    EXPECT_FLOAT_EQ(face->m_autoLipTime, 0.1f);
    face->SetLip(4, 1.0f, 0, 0.0f, -1.0f);
    EXPECT_EQ(face->m_autoLipTime, 0.0f);
}

TEST_F(CharaFacialTest, EyesBlinkByThemselvesAndStayClosedWhenAsked) {
    CCharaFacial* face = Face();
    ASSERT_NE(face, nullptr);
    // The first blink right at registration: 0.2 s up and down.
    Frames(3);
    const PLAY_MANAGE_INFO* eye = On(220);
    ASSERT_NE(eye, nullptr);
    EXPECT_EQ(eye->m_motionHash, "目閉1L"_h);
    EXPECT_EQ(eye->m_motionLayer, 11u);
    EXPECT_EQ(eye->m_subSortKey, CCharaFacial::kBlendKindEye);
    EXPECT_NEAR(face->m_eyeWeight, 1.0f, 1e-3f);  // 0.1 s in: fully closed
    Frames(3);
    EXPECT_NEAR(face->m_eyeWeight, 0.0f, 1e-3f);
    const float interval = face->m_autoEyeIntervalTime;
    EXPECT_GE(interval, 2.0f);
    EXPECT_LT(interval, 5.0f);
    // Open through the pause; the next blink comes after it.
    const int pause = static_cast<int>(interval / kStep);
    Frames(pause - 2);
    EXPECT_EQ(face->m_eyeWeight, 0.0f);
    Frames(6);
    EXPECT_GT(face->m_eyeWeight, 0.0f);

    // A body motion's event closes the eyes (state 3) until another request.
    ParamValue params[1] = {ParamValue::Int(3)};
    ParamValue args[4] = {ParamValue::Values(params, 1), ParamValue::Int(0), ParamValue::Int(0), ParamValue::Int(0)};
    ASSERT_TRUE(m_chara->SendEvent("OnEventEye"_h, args, 4));
    Frames(90);
    EXPECT_FLOAT_EQ(face->m_eyeWeight, 1.0f);
    // No parameters: back to blinking, from the closed eye.
    args[0] = ParamValue::Values(nullptr, 0);
    ASSERT_TRUE(m_chara->SendEvent("OnEventEye"_h, args, 4));
    EXPECT_EQ(vesk::CharaFacialPeek::GetEyeTrack(*face).motion, CCharaFacial::kEyeAuto);
    Frames(3);
    EXPECT_LT(face->m_eyeWeight, 1.0f);
}

TEST_F(CharaFacialTest, ABodyMotionsEmotionEndsWithItAndTheDefaultWaitsForThat) {
    CCharaFacial* face = Face();
    ASSERT_NE(face, nullptr);
    Frames(8);
    uint32_t wave = 0;
    m_anime_->PlayAnime(&wave, "wave"_h, 0, 1, 0, 0);
    ASSERT_NE(wave, 0u);
    ParamValue params[2] = {ParamValue::UInt("JOY"_h), ParamValue::Float(0.5f)};
    ParamValue args[4] = {ParamValue::Values(params, 2), ParamValue::Int(0), ParamValue::Int(0),
                          ParamValue::Int(static_cast<int32_t>(wave))};
    ASSERT_TRUE(m_chara->SendEvent("OnEventEmotion"_h, args, 4));
    EXPECT_EQ(vesk::CharaFacialPeek::GetEmotionEventHandle(*face), wave);
    // A new default meanwhile is only stored.
    uint32_t smile = "HAPPY"_h;
    float one = 1.0f;
    ASSERT_TRUE(Send("ChangeDefaultEmotion", {&smile, &one}));
    EXPECT_EQ(face->m_emotionDefaultAnimeName, "楽1L"_h);
    Frames(6);
    EXPECT_EQ(MotionOn(200), "喜1L"_h);
    EXPECT_NEAR(WeightOn(200), 0.5f, 1e-4f);
    // The wave ends (its entry goes): the face returns to the new default.
    m_anime_->GetPlayer()->Stop(wave, true);
    Frames(8);
    EXPECT_EQ(vesk::CharaFacialPeek::GetEmotionEventHandle(*face), 0u);
    EXPECT_EQ(MotionOn(200), "楽1L"_h);
    EXPECT_FLOAT_EQ(WeightOn(200), 1.0f);
}

TEST_F(CharaFacialTest, DisabledEmotionsKeepPlayingAtWeightZero) {
    CCharaFacial* face = Face();
    ASSERT_NE(face, nullptr);
    Frames(8);
    bool off = false;
    ASSERT_TRUE(Send("EnableEmoiton", {&off}));
    Frames(1);
    EXPECT_EQ(MotionOn(200), "普通1L"_h);
    EXPECT_EQ(WeightOn(200), 0.0f);
    bool on = true;
    ASSERT_TRUE(Send("EnableEmoiton", {&on}));
    Frames(1);
    EXPECT_FLOAT_EQ(WeightOn(200), 1.0f);
    EXPECT_EQ(vesk::CharaFacialPeek::GetEmotionLayer(*face).current[0].motion, "普通1L"_h);
}

}  // namespace
}  // namespace vesk
