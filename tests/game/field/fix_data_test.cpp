// The field's resident data: the resident menus of the menu table (only the rows that ask for
// it, made once the table has loaded and waited for while they load) and the wait while the
// world exists and the table has not loaded.
#include "game/field/fix_data.h"

#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "engine/file/res_list.h"
#include "engine/render/res_texture.h"
#include "engine/script/res_script_kinds.h"
#include "game/data/battle/battle_config.h"
#include "game/data/menus/menu_tables.h"
#include "game/world/game_world.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "game/menu/menu_icon_manager.h"
#include "tests/support/play_data_root.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {
using varo::operator""_h;

TEST(FixData, ResidentMenusAreMadeAndWaitedForOnceTheirTableHasLoaded) {
    test::PlayDataRootFixture data;
    CMenuController menus;
    ASSERT_TRUE(menus.Init(7, 7, 8, 8));
    SetMenuController(&menus);
    CScnGameWorld world;
    CScnGameWorld* const previous = SetScnGameWorld(&world);
    auto* table = static_cast<GDSMenuCreateConfig*>(data.Root().GetSlot(GameDataSlot::MenuCreateConfig));
    ASSERT_NE(table, nullptr);
    EXPECT_FALSE(OpenResidentMenus());  // not loaded: nothing made
    EXPECT_TRUE(IsFixDataLoading());  // and the world waits for it
    MenuCreateRecord rows[2] = {};
    rows[0].nameHash = "rpg_info_window"_h;
    rows[0].ninthFlag = 1;
    rows[1].nameHash = "shop_menu"_h;
    table->m_menus.Init(rows, 2);
    table->MarkLoaded(nullptr, 0);
    EXPECT_TRUE(OpenResidentMenus());
    EXPECT_TRUE(IsMenuScreenOpen("rpg_info_window"_h));
    EXPECT_FALSE(IsMenuScreenOpen("shop_menu"_h));
    EXPECT_TRUE(IsFixDataLoading());  // the resident menu still waits for its data
    menus.UpdatePhase(0x3, 0.0f);
    EXPECT_FALSE(IsFixDataLoading());
    ASSERT_TRUE(menus.PostEvent("shop_menu"_h, MenuEventKind::kOpen, 1));
    ReleaseFixData();
    EXPECT_FALSE(IsMenuScreenOpen("rpg_info_window"_h));
    EXPECT_EQ(menus.GetEventCount(), 0u);  // a request not applied yet does not open it later
    menus.UpdatePhase(0x3, 0.0f);
    EXPECT_FALSE(IsMenuScreenOpen("shop_menu"_h));
    SetScnGameWorld(previous);
    SetMenuController(nullptr);
    menus.Shutdown();
    table->m_menus.Reset();
    data.Unload(GameDataSlot::MenuCreateConfig);
}

// The command effect scripts and the listed icon groups are held from the load to the release,
// and a group texture still loading keeps the resident data loading.
TEST(FixData, TheScriptsAndIconGroupsAreHeldUntilTheRelease) {
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {varo::kResListAreaId}};
    varo::TResList<varo::CResLua> scripts;
    varo::TResList<varo::CResTexture> textures;
    ASSERT_TRUE(scripts.CreateResourceList(varo::kResListAreaId, 4));
    ASSERT_TRUE(textures.CreateResourceList(varo::kResListAreaId, 4));
    auto* const oldScripts = varo::TResListRegistry<varo::CResLua>::SetCurrentList(&scripts);
    auto* const oldTextures = varo::TResListRegistry<varo::CResTexture>::SetCurrentList(&textures);
    test::PlayDataRootFixture data;
    auto* effects = data.Root().GetTable<GDSCmdEffConfig>(GameDataSlot::CmdEffConfig);
    auto* icons = data.Root().GetTable<GDSMenuIconManagerConfig>(GameDataSlot::MenuIconManagerConfig);
    ASSERT_NE(effects, nullptr);
    ASSERT_NE(icons, nullptr);
    CmdEffScriptDef script[1] = {{"fx/fire.lua.bin", 0, 1}};
    effects->m_bulletScriptDefines.Init(script, 1);
    effects->MarkLoaded(nullptr, 0);
    MenuIconFileName file[1] = {{"ic_item.q7tx", 0}};
    MenuIconTypeRecord type[1] = {{1, nullptr, 0, 0, 0, 0, 1}};
    MenuIconConfigRecord group[1] = {{"item"_h, 0, 1, 1}};  // auto-loaded
    icons->m_fileNames.Init(file, 1);
    icons->m_types.Init(type, 1);
    icons->m_configs.Init(group, 1);
    icons->MarkLoaded(nullptr, 0);
    CreateMenuIconManager();

    LoadFixData();
    varo::CResLua* fire = scripts.FindByHash(varo::CalcNameHash("fx/fire.lua.bin"));
    varo::CResTexture* item = textures.FindByHash(varo::CalcNameHash("ic_item.q7tx"));
    ASSERT_NE(fire, nullptr);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(fire->GetRefCount(), 1u);
    EXPECT_EQ(GetMenuIconManager()->GetIconGroupUses("item"_h), 1u);
    item->SetLoadHandle(3);
    EXPECT_TRUE(IsFixDataLoading());
    item->SetLoadHandle(0);
    EXPECT_FALSE(IsFixDataLoading());
    ReleaseFixData();
    EXPECT_EQ(fire->GetRefCount(), 0u);
    EXPECT_EQ(item->GetRefCount(), 0u);
    EXPECT_EQ(GetMenuIconManager()->GetIconGroupUses("item"_h), 0u);

    DestroyMenuIconManager();
    effects->m_bulletScriptDefines.Reset();
    icons->m_fileNames.Reset();
    icons->m_types.Reset();
    icons->m_configs.Reset();
    data.Unload(GameDataSlot::CmdEffConfig);
    data.Unload(GameDataSlot::MenuIconManagerConfig);
    varo::TResListRegistry<varo::CResTexture>::SetCurrentList(oldTextures);
    varo::TResListRegistry<varo::CResLua>::SetCurrentList(oldScripts);
    textures.Release();
    scripts.Release();
}

}  // namespace
}  // namespace vesk
