// The loading screen at a map jump: the destination's picture is asked for by the path the
// "path_base" record wraps around the picture name (its "<KLV>" tag the castle level), held with
// one reference and given back when another replaces it or the screen ends; jumps between the
// two kingdom maps, a 0 id, a destination without a picture and a table without "path_base" ask
// for nothing. The screen keeps its caption-allowed flag and stays out of the hide of all menus.
#include "game/menu/menu_loading_screen.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "engine/file/res_list.h"
#include "engine/model/model_requests.h"
#include "engine/render/res_texture.h"
#include "game/data/map_config.h"
#include "game/menu/menu_access.h"
#include "game/save/access/kingdom_queries.h"
#include "tests/game/menu/menu_controller_scope.h"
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
    EXPECT_EQ(loading->GetPicture(), nullptr);

    loading->SetMapJumpPicture("t02"_h, "t01"_h);
    char path[128];
    std::snprintf(path, sizeof path, "#/menu/loading/ld_t02_%03u.q7tx", static_cast<unsigned>(GetCastleLevel()));
    varo::CResTexture* first = varo::RequestTextureLoad(CMenuLoading::kPictureArea, path, false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(loading->GetPicture(), first);
    EXPECT_EQ(first->GetRefCount(), 1u);

    // Between the kingdom maps the picture stays; another destination's takes its place.
    loading->SetMapJumpPicture("k03"_h, "k01"_h);
    EXPECT_EQ(loading->GetPicture(), first);
    loading->SetMapJumpPicture("t03"_h, "t02"_h);
    varo::CResTexture* second = varo::RequestTextureLoad(CMenuLoading::kPictureArea, "#/menu/loading/ld_t03.q7tx", false);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(loading->GetPicture(), second);
    EXPECT_EQ(first->GetRefCount(), 0u);
    EXPECT_EQ(second->GetRefCount(), 1u);

    // The screen's end gives the reference back.
    loading->Term();
    EXPECT_EQ(loading->GetPicture(), nullptr);
    EXPECT_EQ(second->GetRefCount(), 0u);

    // Without "path_base" no picture is asked for.
    table->m_pictures.Init(records, 4);
    loading->SetMapJumpPicture("t03"_h, "t02"_h);
    EXPECT_EQ(loading->GetPicture(), nullptr);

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
    EXPECT_TRUE(loading->IsCaptionAllowed());
    SetLoadingMenuFlag(false);
    EXPECT_FALSE(loading->IsCaptionAllowed());
    SetLoadingMenuFlag(true);
    EXPECT_TRUE(loading->IsCaptionAllowed());
    ResetMenuOpenRequests();
}

}  // namespace
}  // namespace vesk
