// Menu simple animations on a layer model: bindings read from the component's values (short
// values left zero, unknown tracks on track 0, motions the motion data lacks listed once), and the
// menu animation handing its starts over: a standalone binding makes a motionless entry worth
// keeping and clocks it, a binding without the flag leaves such an entry alone. A layer whose
// model has the menu animation plays its open and close through it and waits for their ends.
#include <gtest/gtest.h>

#include <vector>

#include "engine/file/res_list.h"
#include "engine/menu/menu_anime.h"
#include "engine/menu/menu_object.h"
#include "engine/model/anime/animation.h"
#include "engine/model/anime/anime_context.h"
#include "engine/model/anime/play_anime.h"
#include "engine/model/anime/share_anime_list.h"
#include "engine/model/anime/simple_animation.h"
#include "tests/engine/object/custom_param_fixture.h"
#include "tests/support/peek/engine/model/anime/simple_animation_peek.h"
#include "tools/cfgwriter/writer.h"

namespace varo {
namespace {

// One animation "move": a bone translation x channel jumping to 5, then going to 15 over 10 frames.
std::vector<uint8_t> MoveSettingFile() {
    cfgw::Writer w;
    w.Entry("SIMPLE_ANIME_INFO_LIST_BEG").Int(1);
    w.Entry("SIMPLE_ANIME_INFO").Str("move");
    w.Entry("SIMPLE_ANIME_INFO_REF_ANIME_CFG_INFO").Int(0).Int(1);
    w.Entry("SIMPLE_ANIME_INFO_LIST_END");
    w.Entry("SIMPLE_ANIME_CFG_INFO_LIST_BEG").Int(1);
    w.Entry("SIMPLE_ANIME_CFG_INFO").Int(0).Int(1);
    w.Entry("SIMPLE_ANIME_CFG_INFO_REF_FRAME_INFO").Int(0).Int(2);
    w.Entry("SIMPLE_ANIME_CFG_INFO_LIST_END");
    w.Entry("SIMPLE_FRAME_INFO_LIST_BEG").Int(2);
    w.Entry("SIMPLE_FRAME_INFO").Int(0).Float(5.0f).Float(0.0f).Int(1);
    w.Entry("SIMPLE_FRAME_INFO").Int(10).Float(15.0f).Float(0.0f).Int(1);
    w.Entry("SIMPLE_FRAME_INFO_LIST_END");
    return w.Build();
}

class MenuSimpleAnimeTest : public test::CustomParamTest {
protected:
    void SetUp() override {
        test::CustomParamTest::SetUp();
        ASSERT_NE(MakeObject("scene"), nullptr);
        ASSERT_TRUE(CreatePlayAnimeLists(kArea, 8, 64));
        const uint32_t caps[4] = {16, 16, 16, 16};
        ASSERT_TRUE(GetShareObjAnimeListManager().Init(kArea, 16, caps, 16, 16));
        CreateAnimationContext(nullptr, &GetPlayAnimeLists().players, &GetShareObjAnimeListManager().GetLists());
        ASSERT_TRUE(TResListRegistry<CResSimpleAnime>::GetGlobalList().CreateResourceList(kArea, 4));
        TResListRegistry<CResSimpleAnime>::RegisterGlobalList();
        m_file = MoveSettingFile();
        CResSimpleAnime* res = TResListRegistry<CResSimpleAnime>::GetCurrentList()->FindOrAdd("menu_cfg"_h);
        ASSERT_NE(res, nullptr);
        ASSERT_TRUE(res->Setup(static_cast<uint8_t>(kArea | kResNotOwnedBit), m_file.data(),
                               static_cast<uint32_t>(m_file.size())));
        m_res = res;

        object = MakeModel("layer");
        ASSERT_NE(object, nullptr);
        ASSERT_TRUE(object->GetModel().ResetPose(0));
        animation = FindAnimation(object, true);
        ASSERT_NE(animation, nullptr);
        menuAnimation = static_cast<CMenuAnimation*>(CreateRegisteredObject(object, 0, "CMenuAnimation"_h));
        ASSERT_NE(menuAnimation, nullptr);
        ASSERT_NE(AddSimpleAnimation(object), nullptr);
        // {set, motion, track, animation [, standalone]} under the driven node's name.
        static const uint32_t arm[5] = {0, "open_a"_h, "in"_h, "move"_h, 1};
        static const uint32_t head[4] = {0, "open_b"_h, "out"_h, "move"_h};
        static const uint32_t root[4] = {"Default"_h, "open_a"_h, "sideways"_h, "move"_h};
        static const uint32_t cloth[2] = {0, "open_c"_h};
        simple = CreateWith<CMenuSimpleAnimation>(object, "CMenuSimpleAnimation"_h,
                                                  {{"arm", ParamValue::Array32(kParamUInt, arm, 5)},
                                                   {"head", ParamValue::Array32(kParamUInt, head, 4)},
                                                   {"root", ParamValue::Array32(kParamUInt, root, 4)},
                                                   {"cloth", ParamValue::Array32(kParamUInt, cloth, 2)}});
        ASSERT_NE(simple, nullptr);
    }
    void TearDown() override {
        if (CObject* root = GetRootObject()) CObject::Delete(root);
        FlushPendingDeletes();
        if (m_res != nullptr) m_res->Release();
        TResListRegistry<CResSimpleAnime>::UnregisterGlobalList();
        TResListRegistry<CResSimpleAnime>::ReleaseList();
        ReleaseAnimationContext();
        ReleasePlayAnimeLists();
        GetShareObjAnimeListManager().Term();
        test::CustomParamTest::TearDown();
    }
    float BoneX(uint32_t bone) { return object->GetModel().GetLocalPose()[bone].translation.x; }

    std::vector<uint8_t> m_file;
    CResSimpleAnime* m_res = nullptr;
    CModelObject* object = nullptr;
    gmdCAnimation* animation = nullptr;
    CMenuAnimation* menuAnimation = nullptr;
    CMenuSimpleAnimation* simple = nullptr;
};

TEST_F(MenuSimpleAnimeTest, BindingsComeFromTheValuesOnceTheAnimationIdles) {
    simple->UpdatePhase02();
    ASSERT_TRUE(simple->IsSetupDone());
    ASSERT_EQ(simple->GetBindingCount(), 4u);
    // The model's motion data names no motion: each missing name once, in order of appearance.
    EXPECT_EQ(varo::MenuSimpleAnimationPeek::GetExtraMotionCount(*simple), 3u);
    struct Expect {
        uint32_t target, anime;
        uint8_t set, motion, track;
        bool standalone;
    };
    const Expect expected[4] = {
        {"arm"_h, "move"_h, 0, 0, 0, true},
        {"head"_h, "move"_h, 0, 1, 2, false},  // four elements: not standalone
        {"root"_h, "move"_h, 0, 0, 0, false},  // an unknown track name binds to track 0
        {0, 0, 0, 0, 0, false},  // too short: left zero
    };
    for (uint32_t i = 0; i < 4; ++i) {
        const CMenuSimpleAnimation::Binding& b = varo::MenuSimpleAnimationPeek::GetBindings(*simple)[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(b.targetHash, expected[i].target);
        EXPECT_EQ(b.animeHash, expected[i].anime);
        EXPECT_EQ(b.setIndex, expected[i].set);
        EXPECT_EQ(b.motionIndex, expected[i].motion);
        EXPECT_EQ(b.trackIndex, expected[i].track);
        EXPECT_EQ(b.standalone, expected[i].standalone);
    }
    EXPECT_EQ(simple->CountTracks(), 3u);
    EXPECT_EQ(CMenuSimpleAnimation::FindTrack("loop"_h), 1u);
    uint8_t index = 0;
    EXPECT_FALSE(simple->FindSetIndex("Battle"_h, &index));
    EXPECT_EQ(index, CMenuSimpleAnimation::kUnmatched);
}

TEST_F(MenuSimpleAnimeTest, TheMenuAnimationHandsItsStartsToTheBoundSimpleAnimations) {
    simple->UpdatePhase02();
    ASSERT_TRUE(simple->IsSetupDone());
    gmdCObjPlayAnime* player = animation->GetPlayer();
    ASSERT_NE(player, nullptr);

    // Animation 0 opens: no skeletal motion, but a standalone binding drives the entry; the
    // other binding of that motion and track plays along.
    menuAnimation->Play(0, 0, 0);
    PLAY_MANAGE_INFO* open = player->FindEntryOn(0, 0);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->m_motionHash, "in"_h);
    EXPECT_EQ(open->m_phaseClockLeader, 1u);
    EXPECT_EQ(open->m_endFrame, 10u);  // clocked by the channel
    EXPECT_FLOAT_EQ(BoneX(1), 5.0f);  // the first key applied at once
    EXPECT_FLOAT_EQ(BoneX(0), 5.0f);
    EXPECT_FALSE(menuAnimation->IsEnd(0, 0, 0));
    player->Update(1.0f, 1.0f, 0xFFFF);  // 60 frames a second: past the end
    EXPECT_TRUE(menuAnimation->IsEnd(0, 0, 0));

    // Animation 1 closes: its binding is not standalone, so the motionless entry drives nothing.
    menuAnimation->Play(1, 2, 0);
    PLAY_MANAGE_INFO* close = player->FindEntryOn(1, 0);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->m_phaseClockLeader, 0u);
    EXPECT_EQ(close->m_motionHash, "out"_h);
    EXPECT_FLOAT_EQ(BoneX(2), 2.0f);  // head untouched
    EXPECT_FALSE(simple->OnMotionStart(0, "in"_h));  // no entry
    EXPECT_EQ(menuAnimation->GetEntryFlag(1), 1u);
    EXPECT_EQ(menuAnimation->GetEntryFlag(9), 0u);  // no entry
}

TEST_F(MenuSimpleAnimeTest, ALayersOpenAndCloseWaitForItsModelsMenuAnimation) {
    CMenuObject menu;
    menu.Reset("menu"_h);
    CMenuLayerObject* layer = menu.AddLayerObject("l"_h);
    ASSERT_NE(layer, nullptr);
    layer->m_setupPending = 0;
    layer->m_model = object;
    ASSERT_EQ(layer->GetMenuAnimation(), menuAnimation);
    gmdCObjPlayAnime* player = animation->GetPlayer();

    layer->RequestOpen(0);
    layer->PostStep();
    PLAY_MANAGE_INFO* entry = player->FindEntryOn(0, 0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->m_motionHash, "in"_h);
    entry->m_endFrame = 30;  // as a resolved motion of half a second would give it
    for (int i = 0; i < 3; ++i) layer->PostStep();
    EXPECT_EQ(layer->m_tracks[0].state, MENU_LAYER_TRACK::kPlayingIn);  // still opening
    player->Update(1.0f, 1.0f, 0xFFFF);
    layer->PostStep();
    EXPECT_TRUE(layer->IsOpened());
    menuAnimation->UpdatePhase02();
    EXPECT_EQ(entry->m_motionHash, "loop"_h);  // the idle motion follows

    layer->RequestClose(0);
    layer->PostStep();
    ASSERT_EQ(layer->m_tracks[0].state, MENU_LAYER_TRACK::kPlayingOut);
    EXPECT_EQ(entry->m_motionHash, "out"_h);
    entry->m_endFrame = 30;
    layer->PostStep();
    EXPECT_FALSE(layer->IsClosed());  // waits for the close motion
    player->Update(1.0f, 1.0f, 0xFFFF);
    layer->PostStep();
    EXPECT_TRUE(layer->IsClosed());
    EXPECT_TRUE(layer->IsAnimationEndAll(0, 0));

    // A close cancelled while its motion runs: the motion is put on its end and stopped.
    layer->RequestOpen(0);
    layer->PostStep();
    layer->PostStep();
    ASSERT_TRUE(layer->IsOpened());
    layer->RequestClose(0);
    layer->PostStep();
    entry->m_endFrame = 30;
    ASSERT_FALSE(layer->IsAnimationEnd(0, 2, 0));
    layer->CancelClose();
    EXPECT_TRUE(layer->IsClosed());
    EXPECT_EQ(entry->m_motionHash, 0u);

    layer->m_model = nullptr;  // the fixture owns the model
    menu.Reset(0);
}

// The focus state animation (animation 2): opened once per set, reopened only after its open
// and idle parts ended, and put on the end of its close when the focus is reset.
TEST_F(MenuSimpleAnimeTest, TheFocusStateAnimationOpensOncePerSetAndTheResetClosesIt) {
    CMenuObject menu;
    menu.Reset("menu"_h);
    CMenuLayerObject* layer = menu.AddLayerObject("l"_h);
    ASSERT_NE(layer, nullptr);
    layer->m_setupPending = 0;
    layer->m_model = object;
    gmdCObjPlayAnime* player = animation->GetPlayer();

    layer->SetStateAnimation(0);  // no set: nothing
    EXPECT_EQ(player->FindEntryOn(2, 0), nullptr);
    layer->SetStateAnimation("Default"_h);
    EXPECT_EQ(layer->m_stateSet, "Default"_h);
    PLAY_MANAGE_INFO* entry = player->FindEntryOn(2, 0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->m_motionHash, "in"_h);
    entry->m_endFrame = 30;
    entry->m_frame = 5.0f;
    layer->SetStateAnimation("Default"_h);  // still opening: not restarted
    EXPECT_EQ(player->FindEntryOn(2, 0)->m_frame, 5.0f);

    layer->ResetFocus();
    EXPECT_EQ(layer->m_stateSet, 0u);
    entry = player->FindEntryOn(2, 0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->m_motionHash, "out"_h);
    EXPECT_EQ(entry->m_frame, static_cast<float>(entry->m_endFrame));

    layer->m_model = nullptr;  // the fixture owns the model
    menu.Reset(0);
}

}  // namespace
}  // namespace varo
