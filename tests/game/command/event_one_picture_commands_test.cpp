// The one-picture commands on the event screen: without the screen the event goes on; a picture
// path gets its chapter and is asked for under the menu images (hashed by its file name); loads
// and fades hold the clock until they end; a picture that failed refuses the play commands; the
// fade channels follow the named channel; the filter's slots are bounded and take their defaults;
// showing needs a name and the second layer, hiding waits a frame and then for the layer's close.
#include <gtest/gtest.h>

#include <initializer_list>

#include "engine/file/res_list.h"
#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "engine/object/object_inline.h"
#include "engine/render/res_texture.h"
#include "game/event/event_command_protocol.h"
#include "game/event/event_player.h"
#include "game/event/event_track.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "game/menu/windows/event_menu.h"
#include "game/object/property_values.h"
#include "tests/support/menu_screen_world.h"
#include "tests/support/peek/game/menu/windows/event_menu_peek.h"

namespace vesk {
namespace {
using varo::operator""_h;

varo::ParamValue OpI(int32_t v) { return varo::ParamValue::Int(v); }
varo::ParamValue OpF(float v) { return varo::ParamValue::Float(v); }
varo::ParamValue OpT(const char* v) { return varo::ParamValue::Text(v); }
// The texture resource of a file name, loaded or not.
varo::CResTexture* PictureResource(uint32_t fileNameHash) {
    varo::TResList<varo::CResTexture>* list = varo::TResListRegistry<varo::CResTexture>::GetCurrentList();
    return list != nullptr ? list->FindByHash(fileNameHash) : nullptr;
}

class EventOnePictureCommands : public ::testing::Test {
protected:
    void SetUp() override {
        m_world.Up({3, 6, 7, 8, 10, 14, 15, 19, 28, 36, kEventAreaId});
        m_previousPlayer = GetEventPlayer();
        SetEventPlayer(&m_player);
        ASSERT_TRUE(m_player.Init());
        ASSERT_TRUE(CreateMenuController(7, 7, 8, 8));
    }
    void TearDown() override {
        m_track.Free();
        DestroyMenuController();
        m_player.Term();
        SetEventPlayer(m_previousPlayer);
        PropertyValues::Release();
        m_world.Down();
    }
    // The event screen with its picture layer (and its model, which carries the filter).
    CMenuEventMenu* OpenScreen(bool withModel = true) {
        EXPECT_TRUE(OpenMenuScreen(kEventMenuName, 0));
        CMenuEventMenu* menu = GetEventMenu();
        EXPECT_NE(menu, nullptr);
        if (menu == nullptr) return nullptr;
        m_layer = menu->AddLayerObject("one_picture"_h);
        EXPECT_NE(m_layer, nullptr);
        if (withModel && m_layer != nullptr) {
            m_layer->m_model = varo::CreateObjectInArea<varo::CObject>(7, "one_picture", nullptr, 0);
            m_layer->m_setupPending = 0;
        }
        return menu;
    }
    uint8_t Run(uint32_t hash, std::initializer_list<varo::ParamValue> args, uint8_t skip = 0) {
        EventCommand command = EventCommand::Make(hash, 0.0f);
        for (const varo::ParamValue& a : args) command.Add(a);
        return DispatchEventCommands(command, nullptr, skip);
    }
    // One command on a track, run for one frame.
    uint8_t Start(uint32_t hash, std::initializer_list<varo::ParamValue> args) {
        m_track.Free();
        EventCommand command = EventCommand::Make(hash, 0.0f);
        for (const varo::ParamValue& a : args) command.Add(a);
        EXPECT_TRUE(m_track.Init(kEventAreaId, 1));
        EXPECT_TRUE(m_track.AddCommand(command));
        m_track.Start();
        m_track.Run(1.0f / 60.0f, 60.0f);
        return m_track.GetIndex() == 0 ? kEventResultWait : kEventResultDone;
    }
    void Frame() { m_track.Run(1.0f / 60.0f, 60.0f); }
    bool TrackWaits() const { return m_track.GetIndex() == 0; }

    test::MenuScreenWorld m_world;
    CEventPlayer m_player;
    CEventPlayer* m_previousPlayer = nullptr;
    EventTrack m_track;
    varo::CMenuLayerObject* m_layer = nullptr;
};

TEST_F(EventOnePictureCommands, WithoutTheScreenTheEventGoesOn) {
    for (uint32_t hash : {"CMND_EV_ONE_PICTURE_LOAD"_h, "CMND_EV_ONE_PICTURE_LOAD_WAIT"_h, "CMND_EV_ONE_PICTURE_RUN"_h,
                          "CMND_EV_ONE_PICTURE_PLAY_ACTION"_h, "CMND_EV_ONE_PICTURE_FADE_WAIT"_h,
                          "CMND_EV_ONE_PICTURE_FILTER_LOAD"_h, "CMND_EV_ONE_PICTURE_FILTER_SET"_h}) {
        EXPECT_EQ(Run(hash, {OpI(1), OpT("a")}), kEventResultDone) << hash;
    }
    // The screen without its layer refuses.
    ASSERT_TRUE(OpenMenuScreen(kEventMenuName, 0));
    EXPECT_EQ(Run("CMND_EV_ONE_PICTURE_LOAD"_h, {OpT("a.q7tx")}), kEventResultRefused);
    EXPECT_EQ(Run("CMND_EV_ONE_PICTURE_FADE_WAIT"_h, {}), kEventResultRefused);
}

TEST_F(EventOnePictureCommands, APathGetsItsChapterAndIsHashedByItsFileName) {
    CMenuEventMenu* menu = OpenScreen();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(PropertyValues::Create(4));
    ASSERT_TRUE(PropertyValues::Put("ev_chapter"_h, 0, OpI(3)));
    EXPECT_EQ(Run("CMND_EV_ONE_PICTURE_LOAD"_h, {}), kEventResultRefused);
    EXPECT_EQ(Run("CMND_EV_ONE_PICTURE_LOAD"_h, {OpT("ev/<CHAPTER>/pic.q7tx")}, 1), kEventResultSkipped);
    EXPECT_FALSE(menu->HasPicture());
    // A path that would leave the image folder asks for nothing; the event goes on.
    for (const char* bad : {"../save/slot00.q7tx", "ev/../../x.q7tx", "/abs.q7tx", "\\abs.q7tx", "c:pic.q7tx"}) {
        EXPECT_EQ(Run("CMND_EV_ONE_PICTURE_LOAD"_h, {OpT(bad)}), kEventResultDone) << bad;
        EXPECT_FALSE(menu->HasPicture()) << bad;
    }
    ASSERT_EQ(Run("CMND_EV_ONE_PICTURE_LOAD"_h, {OpT("ev/<CHAPTER>/pic_<CHAPTER>.q7tx")}), kEventResultDone);
    EXPECT_EQ(vesk::MenuEventMenuPeek::GetPictureHash(*menu), "pic_03.q7tx"_h);
    EXPECT_EQ(menu->GetState(), CMenuEventMenu::kLoading);
    const varo::CResTexture* texture = PictureResource("pic_03.q7tx"_h);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetRefCount(), 1u);
    // The screen lets the picture go with its reset.
    menu->ResetPicture();
    EXPECT_EQ(texture->GetRefCount(), 0u);
    EXPECT_EQ(menu->GetState(), CMenuEventMenu::kIdle);
}

TEST_F(EventOnePictureCommands, LoadsHoldTheClockAndAFailedPictureRefusesThePlays) {
    CMenuEventMenu* menu = OpenScreen();
    ASSERT_NE(menu, nullptr);
    // Nothing asked for: nothing to wait for.
    EXPECT_EQ(Start("CMND_EV_ONE_PICTURE_LOAD_WAIT"_h, {}), kEventResultDone);
    EXPECT_EQ(Run("CMND_EV_ONE_PICTURE_PLAY_ACTION"_h, {}), kEventResultRefused);

    ASSERT_EQ(Run("CMND_EV_ONE_PICTURE_LOAD"_h, {OpT("pic.q7tx")}), kEventResultDone);
    varo::CResTexture* texture = PictureResource("pic.q7tx"_h);
    ASSERT_NE(texture, nullptr);
    texture->SetLoadHandle(9);  // still loading
    EXPECT_EQ(Start("CMND_EV_ONE_PICTURE_LOAD_WAIT"_h, {}), kEventResultWait);
    EXPECT_TRUE(m_track.IsHeld());
    // A picture still loading has nothing to place yet: the play does not wait for it.
    EXPECT_EQ(Run("CMND_EV_ONE_PICTURE_PLAY_ACTION"_h, {}), kEventResultDone);
    // Its load ends without contents: it failed.
    texture->SetLoadHandle(0);
    texture->SetLoadDone();
    Frame();
    EXPECT_FALSE(TrackWaits());
    EXPECT_FALSE(m_track.IsHeld());
    for (uint32_t hash : {"CMND_EV_ONE_PICTURE_PLAY_ACTION"_h, "CMND_EV_ONE_PICTURE_PLAY_CROSSFADE"_h,
                          "CMND_EV_ONE_PICTURE_PLAY_SHAKE"_h, "CMND_EV_ONE_PICTURE_PLAY_FADE"_h}) {
        EXPECT_EQ(Run(hash, {OpI(1), OpT("b"), OpI(0)}), kEventResultRefused) << hash;
    }
}

TEST_F(EventOnePictureCommands, TheFadeFollowsTheNamedChannelAndItsWaitEndsWithIt) {
    CMenuEventMenu* menu = OpenScreen();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Start("CMND_EV_ONE_PICTURE_FADE_WAIT"_h, {}), kEventResultDone);  // no channel runs
    ASSERT_EQ(Run("CMND_EV_ONE_PICTURE_LOAD"_h, {OpT("pic.q7tx")}), kEventResultDone);
    varo::CResTexture* texture = PictureResource("pic.q7tx"_h);
    ASSERT_NE(texture, nullptr);
    texture->SetLoadHandle(9);

    ASSERT_EQ(Run("CMND_EV_ONE_PICTURE_PLAY_FADE"_h, {OpI(1), OpI(0), OpI(60)}), kEventResultDone);
    EXPECT_TRUE(menu->m_fades[0].on);
    EXPECT_FALSE(menu->m_fades[1].on);
    EXPECT_EQ(menu->m_fades[1].frames, 60u);
    ASSERT_EQ(Run("CMND_EV_ONE_PICTURE_PLAY_FADE"_h, {OpI(0), OpI(1), OpI(30)}), kEventResultDone);
    EXPECT_TRUE(menu->m_fades[0].on);
    EXPECT_FALSE(menu->m_fades[1].on);
    EXPECT_EQ(menu->m_fades[0].frames, 30u);

    EXPECT_EQ(Start("CMND_EV_ONE_PICTURE_FADE_WAIT"_h, {}), kEventResultWait);
    menu->m_fades[0].time = 0.51f;  // past 30 frames
    Frame();
    EXPECT_FALSE(TrackWaits());
    texture->SetLoadHandle(0);
}

TEST_F(EventOnePictureCommands, FilterSlotsAreBoundedTakeTheirDefaultsAndClear) {
    CMenuEventMenu* menu = OpenScreen();
    ASSERT_NE(menu, nullptr);
    CMenuEventOnePictureFilter* filter = menu->FindPictureFilter();
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(Run("CMND_EV_ONE_PICTURE_FILTER_SET"_h, {OpI(1), OpI(4), OpT("sepia"), OpI(1)}), kEventResultRefused);
    EXPECT_EQ(Run("CMND_EV_ONE_PICTURE_FILTER_SET"_h, {OpI(1), OpI(-1), OpT("sepia"), OpI(1)}), kEventResultRefused);
    EXPECT_EQ(Run("CMND_EV_ONE_PICTURE_FILTER_SET"_h, {OpI(1), OpI(0), OpI(5), OpI(1)}), kEventResultRefused);

    ASSERT_EQ(Run("CMND_EV_ONE_PICTURE_FILTER_SET"_h, {OpI(1), OpI(3), OpT("sepia"), OpI(2)}), kEventResultDone);
    const PICTURE_FILTER_ENTRY& slot = filter->GetEntry(3);
    EXPECT_EQ(slot.textureHash, "sepia"_h);
    EXPECT_TRUE(slot.pulse);
    EXPECT_FLOAT_EQ(slot.alphaLow, 0.25f);
    EXPECT_FLOAT_EQ(slot.alphaHigh, 0.75f);
    EXPECT_EQ(slot.period, 120u);
    ASSERT_EQ(Run("CMND_EV_ONE_PICTURE_FILTER_SET"_h,
                  {OpI(1), OpI(1), OpT("blur"), OpI(0), OpF(0.5f), OpF(0.6f), OpI(30)}),
              kEventResultDone);
    EXPECT_FALSE(filter->GetEntry(1).pulse);
    EXPECT_FLOAT_EQ(filter->GetEntry(1).alphaLow, 0.5f);
    EXPECT_EQ(filter->GetEntry(1).period, 30u);

    // The texture is asked for once the layer is set up; a clear empties the slots and drops it.
    m_layer->m_setupPending = 1;
    EXPECT_EQ(Start("CMND_EV_ONE_PICTURE_FILTER_LOAD"_h, {}), kEventResultWait);
    m_layer->m_setupPending = 0;
    Frame();
    EXPECT_FALSE(TrackWaits());
    EXPECT_TRUE(filter->HasTexture());
    ASSERT_EQ(Run("CMND_EV_ONE_PICTURE_FILTER_SET"_h, {OpI(0)}), kEventResultDone);
    EXPECT_EQ(filter->GetEntry(3).textureHash, 0u);
    EXPECT_TRUE(filter->IsReleaseRequested());
    EXPECT_FALSE(filter->HasTexture());  // not drawn this frame: released at once
    filter->UpdatePhase08();
    EXPECT_FALSE(filter->IsReleaseRequested());
    EXPECT_FALSE(filter->IsReady());
}

TEST_F(EventOnePictureCommands, ShowingNeedsANameAndTheSecondLayerHidingWaitsForTheClose) {
    CMenuEventMenu* menu = OpenScreen();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Run("CMND_EV_ONE_PICTURE_RUN"_h, {OpI(1)}), kEventResultRefused);
    EXPECT_EQ(Run("CMND_EV_ONE_PICTURE_RUN"_h, {OpI(1), OpT("pic")}), kEventResultRefused);  // no second layer
    varo::CMenuLayerObject* second = menu->AddLayerObject("one_picture"_h);
    ASSERT_NE(second, nullptr);
    second->m_model = varo::CreateObjectInArea<varo::CObject>(7, "one_picture_2", nullptr, 0);
    ASSERT_EQ(Run("CMND_EV_ONE_PICTURE_RUN"_h, {OpI(1), OpT("pic"), OpI(1)}), kEventResultDone);
    EXPECT_EQ(second->m_model->GetFlags() & varo::kObjectDisplay, 0);

    // Hiding: the first frame holds, then the layer is closed and waited for.
    m_layer->m_open = 1;
    m_layer->m_model->SetFlag(varo::kObjectEnabled, true);
    EXPECT_EQ(Start("CMND_EV_ONE_PICTURE_RUN"_h, {OpI(0)}), kEventResultWait);
    EXPECT_EQ(m_layer->m_open, 1);
    Frame();
    EXPECT_TRUE(TrackWaits());
    EXPECT_EQ(m_layer->m_open, 0);
    m_layer->m_model->SetFlag(varo::kObjectEnabled, false);  // the close has played
    Frame();
    EXPECT_FALSE(TrackWaits());
    EXPECT_FALSE(m_track.IsHeld());

    // Skipped, the layer closes at once.
    m_layer->m_open = 1;
    EXPECT_EQ(Run("CMND_EV_ONE_PICTURE_RUN"_h, {OpI(0)}, 1), kEventResultSkipped);
    EXPECT_EQ(m_layer->m_open, 0);
}

TEST_F(EventOnePictureCommands, AMoveWithoutItsFramesLandsAtOnce) {
    CMenuEventMenu* menu = OpenScreen();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(Run("CMND_EV_ONE_PICTURE_SET_SCROLL_SCALE"_h, {OpI(1)}), kEventResultDone);
    EXPECT_EQ(menu->m_scrollStart.frames, 300u);
    ASSERT_EQ(Run("CMND_EV_ONE_PICTURE_SET_SCROLL_SCALE"_h, {OpI(1), OpI(10), OpI(20), OpI(960)}), kEventResultDone);
    EXPECT_EQ(menu->m_scrollStart.frames, 0u);
    EXPECT_EQ(menu->m_scrollStart.zoom, 960u);
    ASSERT_EQ(Run("CMND_EV_ONE_PICTURE_SET_SCROLL_SCALE"_h, {OpI(1), OpI(1), OpI(2), OpI(3), OpI(2), OpI(45)}),
              kEventResultDone);
    EXPECT_EQ(menu->m_scrollStart.frames, 45u);
    EXPECT_EQ(menu->m_scrollStart.easing, 2);
    ASSERT_EQ(Run("CMND_EV_ONE_PICTURE_SET_SCROLL_SCALE"_h, {OpI(0), OpI(5), OpI(6), OpI(7)}), kEventResultDone);
    EXPECT_FLOAT_EQ(menu->m_scrollEnd.x, 5.0f);
    EXPECT_EQ(menu->m_scrollEnd.zoom, 7u);
    EXPECT_FLOAT_EQ(menu->m_scrollStart.x, 1.0f);  // the start kept
}

}  // namespace
}  // namespace vesk
