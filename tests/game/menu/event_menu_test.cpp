// The event picture: its easing, scroll, shake, fade and filter pulse values, and the screen's
// states over a small loaded pack (load check, action, scroll along its easing, frame animation,
// cross-fade end, a failed load going back to idle).
#include "game/menu/windows/event_menu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/file/res_base.h"
#include "engine/file/res_list.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "engine/object/object_inline.h"
#include "engine/render/res_texture.h"
#include "engine/runtime/frame_clock.h"
#include "game/event/event_records.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "tests/support/menu_screen_world.h"
#include "tools/texpack/texture_pack_writer.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Kinds 0 to 3 bend the same 0..1 progress differently: half way, kind 0 stays at 0.5, kinds 1 and
// 2 run ahead (0.75 and about 0.68) and kind 3 lags at 0.25. Kind 4 yields 0 there instead of
// falling back to the straight line.
TEST(EventPictureValues, EasingKinds) {
    struct Case {
        uint8_t kind;
        float t;
        float want;
    } cases[] = {
        {0, 0.5f, 0.5f}, {1, 0.5f, 0.75f}, {2, 0.5f, 1.0f - std::pow(0.75f, 4.0f)}, {3, 0.5f, 0.25f},
        {4, 0.5f, 0.0f}, {1, 1.0f, 1.0f},  {2, 1.0f, 1.0f},
    };
    // The kind is printed as an int because a uint8_t would stream as a character.
    for (const Case& c : cases) EXPECT_FLOAT_EQ(EaseValue(c.t, c.kind), c.want) << int{c.kind};
}

TEST(EventPictureValues, TheScrollScalesByTheZoomWidthsAndRefusesZeroSizes) {
    PICTURE_UV start, end;
    // Each end passes x, y and a zoom width, and its scale is 1920 over that width: 1920 / 1920 =
    // 1 at the start, 1920 / 960 = 2 at the end. The narrower the width, the closer the zoom.
    ASSERT_TRUE(ComputePictureScroll(1920.0f, 1080.0f, 0.0f, 2160.0f, 1920, 960.0f, 1080.0f, 960, &start, &end));
    EXPECT_FLOAT_EQ(start.s, 1.0f);
    EXPECT_FLOAT_EQ(end.s, 2.0f);
    EXPECT_FLOAT_EQ(start.u, 0.0f);
    EXPECT_FLOAT_EQ(end.u, 1.0f);  // 2 x 960 / 1920
    EXPECT_FLOAT_EQ(start.v, 1.0f);  // 2 x 1 x (2160 x 0.5 / 1080 - 1) + 1
    EXPECT_FLOAT_EQ(end.v, -1.0f);  // 2 x 2 x (0.5 - 1) + 1
    // A refused call must leave the outputs as they were, so the last good start is kept for
    // comparison. The three calls zero the first size, the second size and the start's zoom width
    // in turn.
    const PICTURE_UV kept = start;
    EXPECT_FALSE(ComputePictureScroll(0.0f, 1080.0f, 0, 0, 1920, 0, 0, 1920, &start, &end));
    EXPECT_FALSE(ComputePictureScroll(1920.0f, 0.0f, 0, 0, 1920, 0, 0, 1920, &start, &end));
    EXPECT_FALSE(ComputePictureScroll(1920.0f, 1080.0f, 0, 0, 0, 0, 0, 1920, &start, &end));
    EXPECT_FLOAT_EQ(start.s, kept.s);
}

TEST(EventPictureValues, AShakeBuildsUpOverItsDurationThenKeepsItsFullAmplitude) {
    // Strengths 0 and 2 have fixed amplitudes and ignore the second argument; strength 3 takes
    // that argument as its amplitude.
    EXPECT_FLOAT_EQ(GetShakeAmplitude(0, 9.0f), 0.625f);
    EXPECT_FLOAT_EQ(GetShakeAmplitude(2, 9.0f), 2.5f);
    EXPECT_FLOAT_EQ(GetShakeAmplitude(3, 9.0f), 9.0f);
    // 60 frames, strength 2: the wave's crest (h / 0.075 = n + 1/4) at h just below 1 and past it.
    const float a = GetShakeAmplitude(2, 0.0f);
    // 0.99375 / 0.075 = 13.25, a quarter into a wave and so at its crest, where the build-up
    // scales 2.5 by time over duration. 1.06875 / 0.075 = 14.25 is the next crest, past the
    // duration, and gets the full 2.5.
    EXPECT_NEAR(GetShakeOffset(0.99375f, 1.0f, 0.075f, a), 2.5f * 0.99375f, 1e-4f);
    EXPECT_NEAR(GetShakeOffset(1.06875f, 1.0f, 0.075f, a), 2.5f, 1e-4f);
    EXPECT_FLOAT_EQ(GetShakeOffset(0.5f, 0.0f, 0.075f, a), 0.0f);  // no duration: no offset
    // Past the build-up the time runs on until twice it less a frame, then falls back to it.
    EXPECT_FLOAT_EQ(AdvanceShakeTime(0.5f, 1.0f, 0.25f), 0.75f);
    // The limit itself is still allowed: 1.5 + 0.25 = 1.75 equals 2 - 0.25. Below, 1.97 + 0.02 =
    // 1.99 passes 2 - 0.02 = 1.98 and falls back to the duration, not to 0, so the build-up is not
    // played again.
    EXPECT_FLOAT_EQ(AdvanceShakeTime(1.5f, 1.0f, 0.25f), 1.75f);
    EXPECT_FLOAT_EQ(AdvanceShakeTime(1.97f, 1.0f, 0.02f), 1.0f);
}

TEST(EventPictureValues, FadesRunTheirCurveAndHoldTheirEnd) {
    // The two fades mirror each other: half way the picture going out is at about 0.32 and the one
    // coming in at about 0.68, the value of easing kind 2. Times past the duration hold 0 and 1.
    EXPECT_FLOAT_EQ(GetFadeOutAlpha(0.0f, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(GetFadeOutAlpha(0.5f, 1.0f), std::pow(0.75f, 4.0f));
    EXPECT_FLOAT_EQ(GetFadeOutAlpha(1.5f, 1.0f), 0.0f);
    EXPECT_FLOAT_EQ(GetFadeInAlpha(0.0f, 1.0f), 0.0f);
    EXPECT_FLOAT_EQ(GetFadeInAlpha(0.5f, 1.0f), 1.0f - std::pow(0.75f, 4.0f));
    EXPECT_FLOAT_EQ(GetFadeInAlpha(1.5f, 1.0f), 1.0f);
}

TEST(EventPictureValues, AFilterPulseSwingsBetweenItsBoundsOnceASecond) {
    PICTURE_FILTER_ENTRY entry;
    entry.pulse = true;
    entry.period = 120;
    entry.alphaLow = 0.25f;
    entry.alphaHigh = 0.75f;
    // The starting values lie outside the pulse's range on the wrong sides, so the first sample
    // replaces both.
    float low = 1.0f, high = 0.0f;
    int wraps = 0;
    for (int frame = 0; frame < 61; ++frame) {
        const float before = entry.time;
        StepFilterPulse(entry, 1.0f / 60.0f, 0.5f);
        if (entry.time < before) ++wraps;
        low = std::min(low, entry.alphaNow);
        high = std::max(high, entry.alphaNow);
    }
    // The last argument scales the pulse as a whole: bounds of 0.25 and 0.75 times 0.5 give 0.125
    // and 0.375.
    EXPECT_NEAR(low, 0.25f * 0.5f, 1e-3f);
    EXPECT_NEAR(high, 0.75f * 0.5f, 1e-3f);
    EXPECT_EQ(wraps, 1);  // a full cycle (4 s of pulse time) in 60 frames, back to 0 on the next
    PICTURE_FILTER_ENTRY steady;
    // An entry that does not pulse keeps its alpha at 1; the factor of 0.5 is not applied to it.
    StepFilterPulse(steady, 1.0f / 60.0f, 0.5f);
    EXPECT_FLOAT_EQ(steady.alphaNow, 1.0f);
}

TEST(EventPictureValues, TheFilterQuadKeepsTheTexturesAspect) {
    float w = 0.0f, h = 0.0f;
    ASSERT_TRUE(FitFilterQuad(1920.0f, 1080.0f, 1920.0f, 1080.0f, &w, &h));
    EXPECT_FLOAT_EQ(w, 2.0f);
    EXPECT_FLOAT_EQ(h, 2.0f);
    // A size of 2 spans the whole view. Here the width fills it and the height becomes 2 x 0.5625
    // / 0.75 = 1.5, leaving a quarter of the view to the bars.
    ASSERT_TRUE(FitFilterQuad(1600.0f, 1200.0f, 1920.0f, 1080.0f, &w, &h));  // a 4:3 view: bars above and below
    EXPECT_FLOAT_EQ(w, 2.0f);
    EXPECT_NEAR(h, 2.0f * (1080.0f / 1920.0f) / 0.75f, 1e-5f);
    EXPECT_FALSE(FitFilterQuad(0.0f, 1080.0f, 1920.0f, 1080.0f, &w, &h));
}

// Opens the event screen in a small menu world with the frame time fixed at 1/60 s, so that a
// number of steps is also a known time. TearDown undoes this in reverse: the picture is reset
// while the controller still exists, and the frame clock, which is global, is put back for later
// tests.
class EventMenuScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_world.Up({3, 6, 7, 8, 10, 14, 15, 19, 28, 36, kEventAreaId});
        ASSERT_TRUE(CreateMenuController(7, 7, 8, 8));
        ASSERT_TRUE(OpenMenuScreen(kEventMenuName, 0));
        menu = GetEventMenu();
        ASSERT_NE(menu, nullptr);
        varo::SetFrameTime(1.0f / 60.0f);
    }
    void TearDown() override {
        // The pointer is null when SetUp stopped at an earlier assertion; TearDown runs even then.
        if (menu != nullptr) menu->ResetPicture();
        DestroyMenuController();
        varo::ResetFrameClock();
        m_world.Down();
    }
    // The picture asked for and its pack filled from a small written pack.
    varo::CResTexture* LoadPack(bool contents) {
        // The pack is asked for by path but listed under the hash of its bare file name. Marking
        // it done by hand takes the place of the loader; without contents it counts as a load that
        // finished with nothing usable.
        menu->LoadPicture("ev/pic.q7tx");
        varo::TResList<varo::CResTexture>* list = varo::TResListRegistry<varo::CResTexture>::GetCurrentList();
        varo::CResTexture* pack = list != nullptr ? list->FindByHash("pic.q7tx"_h) : nullptr;
        if (pack == nullptr) return nullptr;
        pack->SetLoadHandle(0);
        pack->SetLoadDone();
        if (contents) {
            varo::test::TexPackWriter writer;
            writer.AddImage("pic_a", 8, 4).AddImage("pic_b", 8, 4);
            const std::vector<uint8_t> bytes = writer.Build();
            // The loader's hand-over: the file bytes in the pack's area, which the set-up takes.
            void* data = varo::AllocateFromAllocator(bytes.size(), 7, {16, 0});
            std::memcpy(data, bytes.data(), bytes.size());
            EXPECT_TRUE(pack->Setup(7, data, static_cast<uint32_t>(bytes.size())));
        }
        return pack;
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) menu->Step();
    }

    test::MenuScreenWorld m_world;
    CMenuEventMenu* menu = nullptr;
};

TEST_F(EventMenuScreenTest, ALoadedPictureRunsItsScrollAlongItsEasing) {
    EXPECT_TRUE(menu->PlayAction());  // nothing loaded: nothing to do
    ASSERT_NE(LoadPack(true), nullptr);
    // The pack is already done, but the screen only notices in its next step, so its state still
    // reads loading.
    EXPECT_EQ(menu->GetState(), CMenuEventMenu::kLoading);
    EXPECT_EQ(menu->GetPictureState(), 2);
    Steps(1);
    ASSERT_EQ(menu->GetState(), CMenuEventMenu::kLoaded);
    menu->SetPictureSizes(1920.0f, 1080.0f, 8.0f, 4.0f);
    // The start carries the easing kind (1) and the length (120 frames); the end gives only its
    // place and width. Widths 1920 and 960 make the scale run from 1 to 2.
    menu->SetScrollScale(true, 0.0f, 0.0f, 1920, 1, 120);
    menu->SetScrollScale(false, 0.0f, 0.0f, 960, 0, 0);
    ASSERT_TRUE(menu->PlayAction());
    EXPECT_EQ(menu->GetState(), CMenuEventMenu::kRunning);
    EXPECT_FLOAT_EQ(menu->GetTransform().s, 1.0f);
    // A step applies the time before advancing it, hence 61 steps for 60 frames. Kind 1 turns 0.5
    // into 0.75, a scale of 1.75. After 80 more steps the time is past 120 frames and the scale
    // holds at 2.
    Steps(61);  // the 61st step applies t = 60/120
    EXPECT_NEAR(menu->GetTransform().s, 1.0f + EaseValue(0.5f, 1), 1e-3f);
    Steps(80);
    EXPECT_NEAR(menu->GetTransform().s, 2.0f, 2e-3f);
    // Played again, the scroll starts over.
    ASSERT_TRUE(menu->PlayAction());
    EXPECT_FLOAT_EQ(menu->m_scrollTime, 0.0f);
}

TEST_F(EventMenuScreenTest, TheFrameAnimationTurnsOncePerPeriodAndTheCrossFadeEndsHidden) {
    ASSERT_NE(LoadPack(true), nullptr);
    Steps(1);
    ASSERT_TRUE(menu->PlayAction());
    ASSERT_NE(menu->AddLayerObject("one_picture"_h), nullptr);
    varo::CMenuLayerObject* second = menu->AddLayerObject("one_picture"_h);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(menu->FindPictureLayer(1), second);
    // The cross-fade shows and hides the second layer through its model's display flag, so the
    // layer is given a bare object to carry it.
    second->m_model = varo::CreateObjectInArea<varo::CObject>(7, "one_picture_2", nullptr, 0);
    menu->m_frameAnime = CMenuEventMenu::FRAME_ANIME{{"pic_a"_h, "pic_b"_h, "pic_a"_h}, 6, 0, 0.0f};
    // One change per period of 6 frames (the time counts up to it, the next step changes).
    std::vector<int> changes;
    int last = 0;
    for (int i = 0; i < 24; ++i) {
        menu->Step();
        if (menu->m_frameAnime.step != last) changes.push_back(last = menu->m_frameAnime.step);
    }
    // Were the change made on the sixth step itself, 24 steps would hold four changes; waiting for
    // the step after leaves three, the last wrapping from picture 2 to 0.
    EXPECT_EQ(changes, (std::vector<int>{1, 2, 0}));
    menu->StopFrameAnime();
    EXPECT_EQ(menu->m_frameAnime.period, 0u);

    menu->m_crossFade = CMenuEventMenu::CROSS_FADE{true, "pic_b"_h, 2, 12, 0.0f};
    menu->Step();  // the second picture shown
    EXPECT_TRUE(second->m_model->HasFlag(varo::kObjectDisplay));
    // With the step above this makes 14, enough to outlast the fade's 12 frames.
    Steps(13);
    EXPECT_FALSE(menu->m_crossFade.on);
    EXPECT_FALSE(second->m_model->HasFlag(varo::kObjectDisplay));
}

TEST_F(EventMenuScreenTest, TheShakeMovesThePictureAboutItsOpeningPlaceAndTheActionPutsItBack) {
    varo::CMenuLayerObject* layer = menu->AddLayerObject("one_picture"_h);
    ASSERT_NE(layer, nullptr);
    layer->m_model = varo::CreateObjectInArea<varo::CObject>(7, "one_picture", nullptr, 0);
    layer->m_model->SetLocalPos(varo::TVector3(10.0f, 20.0f, 0.0f));
    // This must follow SetLocalPos: the position the model has now is the one the shake moves
    // about and the action restores.
    menu->OnOpenLayer("one_picture"_h, 0);  // the opening place is kept
    ASSERT_NE(LoadPack(true), nullptr);
    Steps(1);
    menu->SetPictureSizes(1920.0f, 1080.0f, 8.0f, 4.0f);
    ASSERT_TRUE(menu->PlayAction());
    menu->m_shake.on = true;
    menu->m_shake.axis = 1;
    menu->m_shake.strength = 2;
    menu->m_shake.frames = 60;
    Steps(30);
    // Horizontal: the cover scale (2A + W) / W and the corner moved by (-A, A H / W).
    const float a = 2.5f;
    // The picture grows by 2 x 2.5 in width, 2.5 for each side, so a swing of 2.5 either way
    // uncovers no edge. The scale uses the full amplitude although the shake is only half built
    // up; x may lie anywhere from 5 to 10.
    EXPECT_FLOAT_EQ(layer->m_model->GetLocalScale().x, (2.0f * a + 1920.0f) / 1920.0f);
    EXPECT_FLOAT_EQ(layer->m_model->GetLocalPos().y, 20.0f + a * 1080.0f / 1920.0f);
    EXPECT_NEAR(layer->m_model->GetLocalPos().x, 10.0f - a, a);
    menu->m_shake.on = false;
    ASSERT_TRUE(menu->PlayAction());
    EXPECT_FLOAT_EQ(layer->m_model->GetLocalPos().x, 10.0f);
    EXPECT_FLOAT_EQ(layer->m_model->GetLocalScale().x, 1.0f);
}

TEST_F(EventMenuScreenTest, AFailedLoadGoesBackToIdleAndFadesWaitOnlyWhileTheyRun) {
    varo::CResTexture* pack = LoadPack(false);
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(menu->GetPictureState(), 0);
    // The failure takes two steps: the first only requests the reset, the second carries it out
    // and drops the reference to the pack.
    Steps(1);
    EXPECT_EQ(menu->GetState(), CMenuEventMenu::kResetRequested);
    Steps(1);
    EXPECT_EQ(menu->GetState(), CMenuEventMenu::kIdle);
    EXPECT_FALSE(menu->HasPicture());
    EXPECT_EQ(pack->GetRefCount(), 0u);

    // Times are in seconds against lengths in frames, 60 frames being one second: 0.5 is still
    // running, 1.1 is over. A fade of 0 frames is over at once. In the last case the fade-in is
    // finished and decides the result, although the fade-out is only at 0.1.
    struct Case {
        bool outOn;
        uint32_t outFrames;
        float outTime;
        bool inOn;
        uint32_t inFrames;
        float inTime;
        bool done;
    } cases[] = {
        {false, 0, 0, false, 0, 0, true},   {true, 60, 0.5f, false, 0, 0, false}, {true, 60, 1.1f, false, 0, 0, true},
        {true, 0, 0, false, 0, 0, true},    {false, 0, 0, true, 30, 0.4f, false}, {true, 60, 0.1f, true, 30, 0.6f, true},
    };
    for (const Case& c : cases) {
        menu->m_fades[CMenuEventMenu::kFadeOut] = {c.outFrames, c.outOn, c.outTime};
        menu->m_fades[CMenuEventMenu::kFadeIn] = {c.inFrames, c.inOn, c.inTime};
        EXPECT_EQ(menu->IsFadeDone(), c.done) << c.outFrames << " " << c.inFrames;
    }
}

}  // namespace
}  // namespace vesk
