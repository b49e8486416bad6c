// Menu gauges and layer animations on a model with an animation player: a rate poses the paused
// "loop" play at its share of the frames (clamped, the rate kept as given), a stale play starts
// again, speed and eased moves, a waiting track holding the rest of its entry, refused tracks and
// a full table. The layer animation: nothing to wait for without an animation, an open motion
// followed by the idle one, a finished close motion reset.
#include "engine/menu/menu_rate_anime.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/file/res_object.h"
#include "engine/menu/menu_anime.h"
#include "engine/menu/menu_object.h"
#include "engine/model/anime/animation.h"
#include "engine/model/anime/anime_context.h"
#include "engine/model/anime/play_anime.h"
#include "engine/model/anime/share_anime_list.h"
#include "tests/engine/object/custom_param_fixture.h"

namespace varo {
namespace {

class MenuRateAnimeTest : public test::CustomParamTest {
protected:
    void SetUp() override {
        test::CustomParamTest::SetUp();
        ASSERT_NE(MakeObject("scene"), nullptr);
        ASSERT_TRUE(CreatePlayAnimeLists(kArea, 8, 64));
        const uint32_t caps[4] = {16, 16, 16, 16};
        ASSERT_TRUE(GetShareObjAnimeListManager().Init(kArea, 16, caps, 16, 16));
        CreateAnimationContext(nullptr, &GetPlayAnimeLists().players, &GetShareObjAnimeListManager().GetLists());
        object = MakeModel("gauge_layer");
        ASSERT_NE(object, nullptr);
        animation = FindAnimation(object, true);
        ASSERT_NE(animation, nullptr);
        menuAnimation = static_cast<CMenuAnimation*>(CreateRegisteredObject(object, 0, "CMenuAnimation"_h));
        rates = static_cast<CMenuRateAnimeCtrl*>(CreateRegisteredObject(object, 0, "CMenuRateAnimeCtrl"_h));
        ASSERT_NE(menuAnimation, nullptr);
        ASSERT_NE(rates, nullptr);
        rates->SetTimes(1.0f / 60.0f, 1.0f);
    }
    void TearDown() override {
        if (CObject* root = GetRootObject()) CObject::Delete(root);
        FlushPendingDeletes();
        ReleaseAnimationContext();
        ReleasePlayAnimeLists();
        GetShareObjAnimeListManager().Term();
        test::CustomParamTest::TearDown();
    }
    // A gauge "hp" on tracks 0-2 (animations a, b, c), set up with frames 0-100 on each play. The
    // model has no motion data, so the three names share one animation and one paused play.
    CMenuRateAnimeCtrl::RateAnimeEntry* Gauge() {
        EXPECT_TRUE(rates->CreateEntries(kArea, 2));
        EXPECT_TRUE(rates->AddEntry("hp"_h, "a"_h, "b"_h, "c"_h));
        CMenuRateAnimeCtrl::RateAnimeEntry* entry = rates->FindEntry("hp"_h);
        rates->Setup(entry, 0);
        for (auto& track : entry->tracks) {
            PLAY_MANAGE_INFO* play = animation->GetPlayer()->GetEntry(track.playHandle);
            EXPECT_NE(play, nullptr);
            if (play != nullptr) play->m_endFrame = 100;
        }
        return entry;
    }
    float Frame(const CMenuRateAnimeCtrl::RateAnimeEntry* entry, int track) {
        return animation->GetPlayer()->GetEntry(entry->tracks[track].playHandle)->m_frame;
    }

    CModelObject* object = nullptr;
    gmdCAnimation* animation = nullptr;
    CMenuAnimation* menuAnimation = nullptr;
    CMenuRateAnimeCtrl* rates = nullptr;
};

TEST_F(MenuRateAnimeTest, RatesPoseThePausedPlayAndStalePlaysStartAgain) {
    EXPECT_FALSE(rates->CreateEntries(kArea, 0));
    CMenuRateAnimeCtrl::RateAnimeEntry* entry = Gauge();
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(rates->AddEntry("mp"_h, 0, 0, 0));
    EXPECT_FALSE(rates->AddEntry("full"_h, 0, 0, 0));  // the table holds two
    EXPECT_EQ(rates->FindEntry("full"_h), nullptr);
    EXPECT_FLOAT_EQ(rates->FindEntry("mp"_h)->speed, 0.02f);
    EXPECT_FALSE(rates->IsTrackActive(rates->FindEntry("mp"_h), 3));
    EXPECT_TRUE(rates->IsTrackActive(entry, 3));
    EXPECT_EQ(rates->GetTrackRate(entry, 0), 1.0f);  // set up at rate 1

    const PLAY_MANAGE_INFO* play = animation->GetPlayer()->GetEntry(entry->tracks[1].playHandle);
    EXPECT_EQ(play->m_motionHash, "loop"_h);
    EXPECT_EQ(play->m_track, entry->tracks[1].motionIndex);
    ASSERT_TRUE(rates->SetRateById("hp"_h, 1, 0.25f));
    EXPECT_FLOAT_EQ(Frame(entry, 1), 25.0f);
    EXPECT_EQ(play->m_speed, 0.0f);
    ASSERT_TRUE(rates->SetRate(entry, 1, 1.5f));  // shown clamped, kept as given
    EXPECT_FLOAT_EQ(Frame(entry, 1), 100.0f);
    EXPECT_EQ(rates->GetTrackRate(entry, 1), 1.5f);
    for (int32_t bad : {-1, 3, 7}) EXPECT_FALSE(rates->SetRate(entry, bad, 0.5f)) << bad;
    EXPECT_FALSE(rates->SetRateById("none"_h, 0, 0.5f));

    // Another motion took the play: it ends and a new paused play shows the rate.
    const uint32_t old = entry->tracks[0].playHandle;
    animation->GetPlayer()->GetEntry(old)->m_motionHash = "other"_h;
    ASSERT_TRUE(rates->SetRate(entry, 0, 0.5f));
    EXPECT_NE(entry->tracks[0].playHandle, old);
    EXPECT_EQ(animation->GetPlayer()->GetEntry(entry->tracks[0].playHandle)->m_motionHash, "loop"_h);

    rates->StopTracks(entry, 3);
    EXPECT_FALSE(rates->IsTrackActive(entry, 3));
    EXPECT_EQ(entry->tracks[2].nameHash, "c"_h);  // the name stays
    EXPECT_FALSE(rates->SetRate(entry, 0, 0.5f));
}

TEST_F(MenuRateAnimeTest, MovesRunBySpeedOrEasedAndAWaitingTrackHoldsItsEntry) {
    CMenuRateAnimeCtrl::RateAnimeEntry* entry = Gauge();
    ASSERT_NE(entry, nullptr);
    rates->StartRateMove(entry, 0, 1.0f, 0.3f, 0.0f);
    rates->StartRateMove(entry, 1, 1.0f, 0.5f, 30.0f);  // waits 30 frames
    rates->StartRateMove(entry, 2, 1.0f, 0.5f, 0.0f);
    for (int i = 0; i < 10; ++i) rates->UpdatePhase02();
    EXPECT_NEAR(rates->GetTrackRate(entry, 0), 1.0f - 0.2f, 1e-4f);  // 0.02 a frame
    EXPECT_EQ(rates->GetTrackRate(entry, 2), 1.0f);  // held behind track 1's wait
    for (int i = 0; i < 40; ++i) rates->UpdatePhase02();
    EXPECT_EQ(rates->GetTrackRate(entry, 0), 0.3f);  // ends exactly on its target
    EXPECT_EQ(entry->tracks[0].to, 0.0f);
    EXPECT_LT(rates->GetTrackRate(entry, 2), 1.0f);

    // A target of exactly 0 with a positive speed counts as finished from the start.
    rates->StartRateMove(entry, 0, 0.8f, 0.0f, 0.0f);
    rates->UpdatePhase02();
    EXPECT_EQ(rates->GetTrackRate(entry, 0), 0.8f);

    // Eased out over half a second from 0 to 1.
    rates->StartRateMove(entry, 0, 0.0f, 1.0f, 0.0f);
    entry->mode = CMenuRateAnimeCtrl::kModeEaseOut;
    entry->duration = 0.5f;
    for (int i = 0; i < 15; ++i) rates->UpdatePhase02();
    const float u = 15.0f / 60.0f / 0.5f;
    EXPECT_NEAR(rates->GetTrackRate(entry, 0), 1.0f - std::pow(1.0f - u, 4.0f), 1e-4f);
    for (int i = 0; i < 30; ++i) rates->UpdatePhase02();
    EXPECT_EQ(rates->GetTrackRate(entry, 0), 1.0f);

    // A retarget keeps the shown rate as the start; without a duration it moves by speed.
    entry->duration = 0.0f;
    rates->RetargetTrack0(entry, 0.5f);
    EXPECT_EQ(entry->mode, CMenuRateAnimeCtrl::kModeSpeed);
    EXPECT_EQ(entry->tracks[0].from, 1.0f);
}

TEST_F(MenuRateAnimeTest, TheModelsRateSettingMakesOneGaugePerList) {
    EXPECT_EQ(BuildMenuRateGauges(object, kArea), 0u);  // no setting
    const int32_t names[2] = {int32_t("bar_a"_h), int32_t("bar_b"_h)};
    ResObjectProperty lists[2] = {{"hp"_h, 0, ParamValue::Array32(kParamInt, names, 2), 0},
                                  {"mp"_h, 0, ParamValue::Int(int32_t("bar_c"_h)), 0}};
    ResObjectEntry entry;
    entry.nameHash = entry.classHash = "MenuRateSetting"_h;
    entry.properties = {lists, 2, 0};
    ResObjectContents contents;
    contents.entries = &entry;
    contents.entryCount = 1;
    CResObject resource;
    ASSERT_TRUE(resource.Setup(kAreaNotOwned, contents));
    object->m_pResObject = &resource;
    EXPECT_EQ(BuildMenuRateGauges(object, kArea), 2u);
    object->m_pResObject = nullptr;
    CMenuRateAnimeCtrl::RateAnimeEntry* hp = rates->FindEntry("hp"_h);
    ASSERT_NE(hp, nullptr);
    EXPECT_EQ(hp->tracks[1].nameHash, "bar_b"_h);
    EXPECT_EQ(hp->tracks[2].nameHash, 0u);  // a missing value
    EXPECT_TRUE(rates->IsTrackActive(hp, 0));
    EXPECT_FALSE(rates->IsTrackActive(hp, 2));
    EXPECT_EQ(rates->GetTrackRate(rates->FindEntry("mp"_h), 0), 1.0f);
    resource.Release();
}

TEST_F(MenuRateAnimeTest, LayerAnimationsChainOpenIntoIdleAndResetAFinishedClose) {
    CMenuAnimation alone;  // no owner: nothing to wait for
    EXPECT_TRUE(alone.IsEnd(0, 0, 0));
    EXPECT_EQ(alone.FindMotionSet(0), CMenuAnimation::kNoSet);
    EXPECT_FALSE(alone.IsBusy());

    EXPECT_EQ(menuAnimation->FindMotionSet(0), 0u);
    EXPECT_EQ(menuAnimation->FindMotionSet("Default"_h), 0u);
    EXPECT_EQ(menuAnimation->FindMotionSet("Battle"_h), CMenuAnimation::kNoSet);
    menuAnimation->PlayBySetName(2, 0, 0);
    gmdCObjPlayAnime* player = animation->GetPlayer();
    PLAY_MANAGE_INFO* open = player->FindEntryOn(2, 0);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->m_motionHash, "in"_h);
    EXPECT_NE(open->m_playFlags & 0x10u, 0u);  // played once
    open->m_endFrame = 10;
    EXPECT_FALSE(menuAnimation->IsEnd(2, 0, 0));
    EXPECT_TRUE(menuAnimation->IsEnd(2, 2, 0));  // not the close motion
    open->m_reachedEnd = 1;
    EXPECT_TRUE(menuAnimation->IsEnd(2, 0, 0));
    menuAnimation->UpdatePhase02();
    open = player->FindEntryOn(2, 0);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->m_motionHash, "loop"_h);  // followed without a call from the screen
    EXPECT_FALSE(menuAnimation->IsEnd(2, 1, 0));

    // Its parameters come from the model's group of its name; with simple animations a set that
    // the model does not name plays in set 0.
    EXPECT_EQ(menuAnimation->GetParam("speed"_h, 0), 0);  // no group
    ASSERT_NE(AddMenuSimpleAnimation(object), nullptr);
    EXPECT_EQ(AddMenuSimpleAnimation(object), AddMenuSimpleAnimation(object));  // the one it has
    EXPECT_EQ(menuAnimation->FindMotionSet("Battle"_h), 0u);
    const int32_t values[2] = {3, 9};
    ResObjectProperty lists[2] = {{"speed"_h, 0, ParamValue::Array32(kParamInt, values, 2), 0},
                                  {"delay"_h, 0, ParamValue::Text("12"), 0}};
    ResObjectEntry entry;
    entry.nameHash = entry.classHash = "CMenuAnimation"_h;
    entry.properties = {lists, 2, 0};
    ResObjectContents contents;
    contents.entries = &entry;
    contents.entryCount = 1;
    CResObject resource;
    ASSERT_TRUE(resource.Setup(kAreaNotOwned, contents));
    object->m_pResObject = &resource;
    EXPECT_EQ(menuAnimation->GetParam("speed"_h, 1), 9);
    EXPECT_EQ(menuAnimation->GetParam("speed"_h, 2), 0);
    EXPECT_EQ(menuAnimation->GetParam("delay"_h, 0), 12);
    EXPECT_EQ(menuAnimation->GetParam("none"_h, 0), 0);
    object->m_pResObject = nullptr;
    resource.Release();

    menuAnimation->Play(3, 2, 0);
    PLAY_MANAGE_INFO* close = player->FindEntryOn(3, 0);
    ASSERT_NE(close, nullptr);
    close->m_reachedEnd = 1;
    menuAnimation->UpdatePhase02();
    EXPECT_EQ(close->m_motionHash, 0u);  // reset
}

// A layer plays an animation by its name on the track asked for; the model here has no motion
// data, so the name reads as animation 0. A motion set the model lacks plays nothing.
TEST_F(MenuRateAnimeTest, ALayerPlaysAnAnimationByItsName) {
    CMenuObject menu;
    menu.Reset("menu"_h);
    CMenuLayerObject* layer = menu.AddLayerObject("orb_up"_h);
    ASSERT_NE(layer, nullptr);
    layer->m_setupPending = 0;
    layer->m_model = object;
    ASSERT_EQ(layer->GetMenuAnimation(), menuAnimation);
    uint16_t index = 0xFFFF;
    ASSERT_FALSE(menuAnimation->FindMotionIndex("Open"_h, &index));  // no motion data: animation 0
    index = 0;
    gmdCObjPlayAnime* player = animation->GetPlayer();
    layer->PlayAnimation("Open"_h, 0, "Battle"_h);
    EXPECT_EQ(player->FindEntryOn(index, 0), nullptr);
    layer->PlayAnimation("Open"_h, 0, "Default"_h);
    PLAY_MANAGE_INFO* open = player->FindEntryOn(index, 0);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->m_motionHash, menuAnimation->GetTrackName(0));
    open->m_endFrame = 30;
    EXPECT_FALSE(layer->IsAnimationEnd(index, 0, "Default"_h));
    layer->m_model = nullptr;  // the fixture owns the model
    menu.Reset(0);
}

}  // namespace
}  // namespace varo
