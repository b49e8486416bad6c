// The loading screen at a map jump: the destination's picture is asked for by the path the
// "path_base" record wraps around the picture name (its "<KLV>" tag the castle level), held with
// one reference and given back when another replaces it or the screen ends; jumps between the
// two kingdom maps, a 0 id, a destination without a picture and a table without "path_base" ask
// for nothing. The screen keeps its caption-allowed flag and stays out of the hide of all menus.
#include "game/menu/windows/menu_loading_screen.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "engine/app/frame_services.h"
#include "engine/file/res_list.h"
#include "engine/menu/menu_object.h"
#include "engine/model/model_requests.h"
#include "engine/pipeline/final_image_fade.h"
#include "engine/pipeline/screen_fade.h"
#include "engine/render/res_texture.h"
#include "engine/runtime/frame_clock.h"
#include "game/data/maps/map_config.h"
#include "game/menu/menu_access.h"
#include "game/save/access/kingdom_queries.h"
#include "tests/game/menu/menu_controller_scope.h"
#include "tests/support/peek/game/menu/windows/menu_loading_screen_peek.h"
#include "tests/support/play_data_root.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {
using varo::operator""_h;

TEST(MenuLoadingScreen, MapJumpPictureFollowsTheTableAndHoldsOneReference) {
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {varo::kResListAreaId}};
    varo::TResList<varo::CResTexture> textures;
    ASSERT_TRUE(textures.CreateResourceList(varo::kResListAreaId, 8));
    auto* const previous = varo::TResListRegistry<varo::CResTexture>::SetCurrentList(&textures);
    test::PlayDataRootFixture data;
    auto* table = data.Root().GetTable<GDSMapJumpLoadingPictConfig>(GameDataSlot::MapJumpLoadingPictConfig);
    ASSERT_NE(table, nullptr);
    MJ_LOADING_PICT_DATA records[5] = {{"t02"_h, "ld_t02_<KLV>"},
                                       {"t03"_h, "ld_t03"},
                                       {"w01"_h, nullptr},
                                       {"k03"_h, "ld_k03"},
                                       {"path_base"_h, "#/menu/loading/<TEXFILE>.q7tx"}};
    table->m_pictures.Init(records, 5);
    table->MarkLoaded(nullptr, 0);

    CMenuLoading screen;
    CMenuLoading* loading = &screen;
    EXPECT_EQ(loading->m_hideExempt, 1);

    // Nothing for a 0 id, a destination without a record or a name.
    loading->SetMapJumpPicture(0, "t01"_h);
    loading->SetMapJumpPicture("t02"_h, 0);
    loading->SetMapJumpPicture("z99"_h, "t01"_h);
    loading->SetMapJumpPicture("w01"_h, "t01"_h);
    EXPECT_EQ(vesk::MenuLoadingPeek::GetPicture(*loading), nullptr);

    loading->SetMapJumpPicture("t02"_h, "t01"_h);
    char path[128];
    std::snprintf(path, sizeof path, "#/menu/loading/ld_t02_%03u.q7tx", static_cast<unsigned>(GetCastleLevel()));
    varo::CResTexture* first = varo::RequestTextureLoad(CMenuLoading::kPictureArea, path, false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(vesk::MenuLoadingPeek::GetPicture(*loading), first);
    EXPECT_EQ(first->GetRefCount(), 1u);

    // Between the kingdom maps the picture stays; another destination's takes its place.
    loading->SetMapJumpPicture("k03"_h, "k01"_h);
    EXPECT_EQ(vesk::MenuLoadingPeek::GetPicture(*loading), first);
    loading->SetMapJumpPicture("t03"_h, "t02"_h);
    varo::CResTexture* second = varo::RequestTextureLoad(CMenuLoading::kPictureArea, "#/menu/loading/ld_t03.q7tx", false);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(vesk::MenuLoadingPeek::GetPicture(*loading), second);
    EXPECT_EQ(first->GetRefCount(), 0u);
    EXPECT_EQ(second->GetRefCount(), 1u);

    // The screen's end gives the reference back.
    loading->Term();
    EXPECT_EQ(vesk::MenuLoadingPeek::GetPicture(*loading), nullptr);
    EXPECT_EQ(second->GetRefCount(), 0u);

    // Without "path_base" no picture is asked for.
    table->m_pictures.Init(records, 4);
    loading->SetMapJumpPicture("t03"_h, "t02"_h);
    EXPECT_EQ(vesk::MenuLoadingPeek::GetPicture(*loading), nullptr);

    table->m_pictures.Reset();
    data.Unload(GameDataSlot::MapJumpLoadingPictConfig);
    varo::TResListRegistry<varo::CResTexture>::SetCurrentList(previous);
    textures.Release();
}

// The named operation reaches the open screen's flag; without the screen it does nothing.
TEST(MenuLoadingScreen, TheFlagByteIsTheOpenScreensCaptionAllowedFlag) {
    SetLoadingMenuFlag(false);  // no controller: nothing
    test::MenuControllerScope menu;
    SetLoadingMenuFlag(false);  // no screen: nothing
    ASSERT_TRUE(OpenMenuScreen(kLoadingMenuName, 1));
    CMenuLoading* loading = GetLoadingMenu();
    ASSERT_NE(loading, nullptr);
    EXPECT_TRUE(vesk::MenuLoadingPeek::IsCaptionAllowed(*loading));
    SetLoadingMenuFlag(false);
    EXPECT_FALSE(vesk::MenuLoadingPeek::IsCaptionAllowed(*loading));
    SetLoadingMenuFlag(true);
    EXPECT_TRUE(vesk::MenuLoadingPeek::IsCaptionAllowed(*loading));
    ResetMenuOpenRequests();
}

// Loads and saves the test decides; the rest of the program's services as they are.
class ScriptedLoadServices final : public varo::IFrameServices {
public:
    bool IsFileLoadPending() override { return loading; }
    bool IsSaveBusy() override { return saving; }
    bool loading = false;
    bool saving = false;
};

// On a settable clock behind a faded-out screen: a load shorter than the half-second delay shows
// no caption, a longer one shows it and it stays half a second after the last load; no caption
// while the screen is not fully faded out, the final image fades or the caption may not appear; a 0.2 s save shows the save icon
// for 1.5 s.
TEST(MenuLoadingScreen, TheCaptionWaitsHalfASecondAndTheSaveIconStaysOneAndAHalf) {
    test::MenuControllerScope menu;
    ScriptedLoadServices services;
    varo::IFrameServices* previousServices = varo::SetFrameServices(&services);
    varo::FADE_SLOT_SET fade;
    varo::InitFadeSlots(&fade);
    varo::FADE_SLOT_SET* previousFade = varo::GetFadeSlotSet();
    varo::SetFadeSlotSet(&fade);
    varo::StartBlackFade(&fade, 1.0f, 1.0f, 0.0f);
    varo::SetFrameTime(0.05f);  // frames of 1/20 s

    CMenuLoading screen;
    for (uint32_t layer : {"loading_menu"_h, "loading_pic_menu"_h, "save_icon"_h}) ASSERT_NE(screen.AddLayerObject(layer), nullptr);
    auto run = [&](float seconds) {
        for (float t = 0.0f; t < seconds - 0.001f; t += 0.05f) screen.Step();
    };
    const varo::CMenuLayerObject* caption = screen.FindLayerObject("loading_menu"_h, 0);

    run(0.1f);  // an idle frame sets the delay
    services.loading = true;
    run(0.3f);
    EXPECT_FALSE(vesk::MenuLoadingPeek::IsCaptionShown(screen));  // too short a load
    services.loading = false;
    run(1.0f);
    EXPECT_FALSE(vesk::MenuLoadingPeek::IsCaptionShown(screen));

    services.loading = true;
    run(0.8f);
    EXPECT_TRUE(vesk::MenuLoadingPeek::IsCaptionShown(screen));
    EXPECT_EQ(caption->m_hideBits & 0x40, 0);
    services.loading = false;
    run(0.3f);
    EXPECT_TRUE(vesk::MenuLoadingPeek::IsCaptionShown(screen));  // stays after the last load
    run(0.5f);
    EXPECT_FALSE(vesk::MenuLoadingPeek::IsCaptionShown(screen));

    // Not shown through a screen that is not fully dark, nor while captions are not allowed.
    varo::StartBlackFade(&fade, 0.5f, 0.5f, 0.0f);
    services.loading = true;
    run(1.0f);
    EXPECT_FALSE(vesk::MenuLoadingPeek::IsCaptionShown(screen));
    varo::StartBlackFade(&fade, 1.0f, 1.0f, 0.0f);
    // Nor while the final image fades (a channel short of its target) or its flag is set.
    varo::FINAL_IMAGE_FADE& image = varo::GetFinalImageFade();
    for (const bool flag : {false, true}) {
        image.channels[1][0] = flag ? 1.0f : 0.5f;
        image.channels[1][1] = 1.0f;
        image.flag = flag ? 1 : 0;
        run(1.0f);
        EXPECT_FALSE(vesk::MenuLoadingPeek::IsCaptionShown(screen)) << flag;
    }
    image = varo::FINAL_IMAGE_FADE{};
    screen.SetCaptionAllowed(false);
    run(1.0f);
    EXPECT_FALSE(vesk::MenuLoadingPeek::IsCaptionShown(screen));
    services.loading = false;
    screen.SetCaptionAllowed(true);
    run(1.0f);

    services.saving = true;
    run(0.2f);
    EXPECT_TRUE(vesk::MenuLoadingPeek::IsSaveIconShown(screen));
    services.saving = false;
    run(1.2f);
    EXPECT_TRUE(vesk::MenuLoadingPeek::IsSaveIconShown(screen));  // never blinks for less than 1.5 s
    run(0.5f);
    EXPECT_FALSE(vesk::MenuLoadingPeek::IsSaveIconShown(screen));

    screen.Term();
    varo::SetFadeSlotSet(previousFade);
    varo::SetFrameServices(previousServices);
    varo::ResetFrameClock();
}

}  // namespace
}  // namespace vesk
