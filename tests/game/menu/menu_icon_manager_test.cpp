// The menu icon manager: icon file names built with their numbers (only integer conversions take
// the number; a name that does not fit gives nothing), and the listed groups held by use count:
// the first use requests the textures of the group's files with one reference each, the last
// release drops them, and a group is loading while one of its textures loads.
#include "game/menu/menu_icon_manager.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/file/res_list.h"
#include "engine/foundation/hash.h"
#include "engine/render/res_texture.h"
#include "game/data/menu_tables.h"
#include "tests/support/play_data_root.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {
using varo::operator""_h;

TEST(MenuIconManager, FileNamesTakeTheirNumberInTheFirstIntegerConversion) {
    struct Case {
        const char* name;
        uint32_t number;
        const char* built;
    } const cases[] = {
        {"ic_item_%02d.q7tx", 3, "ic_item_03.q7tx"}, {"ic_base.q7tx", 7, "ic_base.q7tx"},
        {"a%d_%d", 5, "a5_%d"}, {"ic_%s_%u", 4, "ic_%s_4"}, {"100%%_%x", 255, "100%_ff"},
        {"ic_%02d", 0, "ic_%02d"},  // number 0: the name as it stands
    };
    for (const Case& c : cases) {
        char out[CMenuIconManager::kNameCapacity];
        ASSERT_TRUE(BuildMenuIconFileName(c.name, c.number, out, sizeof(out))) << c.name;
        EXPECT_STREQ(out, c.built) << c.name;
    }
    char small[8] = "x";
    EXPECT_FALSE(BuildMenuIconFileName("ic_%08d", 1, small, sizeof(small)));
    EXPECT_STREQ(small, "");
    EXPECT_FALSE(BuildMenuIconFileName(nullptr, 1, small, sizeof(small)));
}

TEST(MenuIconManager, ListedGroupsHoldTheirTexturesByUseCount) {
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {varo::kResListAreaId}};
    varo::TResList<varo::CResTexture> textures;
    ASSERT_TRUE(textures.CreateResourceList(varo::kResListAreaId, 8));
    auto* const previous = varo::TResListRegistry<varo::CResTexture>::SetCurrentList(&textures);
    test::PlayDataRootFixture data;
    auto* table = data.Root().GetTable<GDSMenuIconManagerConfig>(GameDataSlot::MenuIconManagerConfig);
    ASSERT_NE(table, nullptr);
    MenuIconFileName files[3] = {{"ic_item_%02d.q7tx", 2}, {"ic_%s.q7tx", 0}, {"ic_base.q7tx", 0}};
    MenuIconTypeRecord types[2] = {{1, nullptr, 0, 0, 0, 0, 2}, {2, nullptr, 0, 0, 0, 2, 1}};
    // "item" uses both types; "status" only the second, sharing its texture; id 0 is not listed;
    // the last group's run leaves the lists and stops there.
    MenuIconConfigRecord groups[4] = {{"item"_h, 0, 2, 0}, {"status"_h, 1, 1, 0}, {0, 0, 2, 0}, {"cut"_h, 1, 9, 0}};
    table->m_pIconPath = "menu/icon/";
    table->m_fileNames.Init(files, 3);
    table->m_types.Init(types, 2);
    table->m_configs.Init(groups, 4);
    table->MarkLoaded(nullptr, 0);

    LoadListedIconGroups();  // no manager yet: nothing
    EXPECT_EQ(textures.FindByHash(varo::CalcNameHash("ic_item_02.q7tx")), nullptr);

    CreateMenuIconManager();
    CMenuIconManager* manager = GetMenuIconManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(varo::GetResourceGroupRef(), &manager->m_groups);
    LoadListedIconGroups();
    LoadListedIconGroups();
    varo::CResTexture* item = textures.FindByHash(varo::CalcNameHash("ic_item_02.q7tx"));
    varo::CResTexture* base = textures.FindByHash(varo::CalcNameHash("ic_base.q7tx"));
    ASSERT_NE(item, nullptr);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(textures.FindByHash(varo::CalcNameHash("ic_%s.q7tx")), nullptr);  // built per icon id
    EXPECT_EQ(manager->GetIconGroupUses("item"_h), 2u);
    EXPECT_EQ(manager->GetIconGroupUses("cut"_h), 2u);
    EXPECT_EQ(item->GetRefCount(), 1u);  // one per group holding it, not per use
    EXPECT_EQ(base->GetRefCount(), 3u);

    EXPECT_FALSE(IsListedIconGroupLoading());
    base->SetLoadHandle(7);  // its load is outstanding
    EXPECT_TRUE(IsListedIconGroupLoading());
    EXPECT_TRUE(varo::IsResourceGroupLoading(varo::GetResourceGroupRef(), "status"_h));
    base->SetLoadHandle(0);
    EXPECT_FALSE(IsListedIconGroupLoading());

    ReleaseListedIconGroups();
    EXPECT_EQ(item->GetRefCount(), 1u);
    ReleaseListedIconGroups();
    ReleaseListedIconGroups();  // unbalanced: nothing more to drop
    EXPECT_EQ(manager->GetIconGroupUses("item"_h), 0u);
    EXPECT_EQ(item->GetRefCount(), 0u);
    EXPECT_EQ(base->GetRefCount(), 0u);
    LoadListedIconGroups();  // held at the teardown: the manager gives the textures back
    EXPECT_EQ(base->GetRefCount(), 3u);

    DestroyMenuIconManager();
    EXPECT_EQ(base->GetRefCount(), 0u);
    EXPECT_EQ(GetMenuIconManager(), nullptr);
    EXPECT_EQ(varo::GetResourceGroupRef(), nullptr);
    table->m_pIconPath = nullptr;
    table->m_fileNames.Reset();
    table->m_types.Reset();
    table->m_configs.Reset();
    data.Unload(GameDataSlot::MenuIconManagerConfig);
    varo::TResListRegistry<varo::CResTexture>::SetCurrentList(previous);
    textures.Release();
}

TEST(MenuIconManager, ItemIconRequestsHoldTheirTypesFilesUnderAGenerationHandle) {
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {varo::kResListAreaId}};
    varo::TResList<varo::CResTexture> textures;
    ASSERT_TRUE(textures.CreateResourceList(varo::kResListAreaId, 8));
    auto* const previous = varo::TResListRegistry<varo::CResTexture>::SetCurrentList(&textures);
    test::PlayDataRootFixture data;
    auto* table = data.Root().GetTable<GDSMenuIconManagerConfig>(GameDataSlot::MenuIconManagerConfig);
    ASSERT_NE(table, nullptr);
    const char* prefixes[2] = {"itm_", "chr_"};
    MenuIconFileName files[2] = {{"ic_%s.q7tx", 0}, {"ic_base.q7tx", 0}};
    MenuIconTypeRecord types[2] = {{"chara"_h, nullptr, 0, 1, 1, 1, 1}, {"item"_h, nullptr, 0, 0, 1, 0, 2}};
    MenuIconConfigRecord groups[1] = {{"icons"_h, 0, 2, 0}};
    table->m_pIconPath = "menu/icon/";
    table->m_prefixes.Init(prefixes, 2);
    table->m_fileNames.Init(files, 2);
    table->m_types.Init(types, 2);
    table->m_configs.Init(groups, 1);
    table->MarkLoaded(nullptr, 0);
    CreateMenuIconManager();
    CMenuIconManager* manager = GetMenuIconManager();
    ASSERT_NE(manager, nullptr);

    EXPECT_EQ(manager->AcquireItemIcon("wpn_axe"), 0u);  // no type takes the name
    const IconRequestHandle sword = manager->AcquireItemIcon("itm_sword_with_a_long_name");
    ASSERT_NE(sword, 0u);
    varo::CResTexture* own = textures.FindByHash(varo::CalcNameHash("ic_itm_sword_with_a_long_name.q7tx"));
    varo::CResTexture* base = textures.FindByHash(varo::CalcNameHash("ic_base.q7tx"));
    ASSERT_NE(own, nullptr);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(own->GetRefCount(), 1u);
    EXPECT_EQ(base->GetRefCount(), 1u);
    EXPECT_STREQ(manager->FindRequest(sword)->name, "itm_sword_with_");  // 15 bytes kept
    EXPECT_FALSE(manager->IsIconReady(sword));  // nothing has loaded
    EXPECT_EQ(manager->GetItemIconPack(sword), 0u);
    EXPECT_EQ(FindResourceGroupTexture("icons"_h, "item"_h, 0), nullptr);
    EXPECT_EQ(FindResourceGroupTexture("unknown"_h, "item"_h, 0), nullptr);

    // Released, the handle is stale, also once its record is taken again.
    EXPECT_TRUE(manager->ReleaseItemIcon(sword));
    EXPECT_EQ(own->GetRefCount(), 0u);
    EXPECT_EQ(base->GetRefCount(), 0u);
    EXPECT_FALSE(manager->ReleaseItemIcon(sword));
    const IconRequestHandle again = manager->AcquireItemIcon("itm_shield");
    EXPECT_EQ(again & 0xFFFFu, sword & 0xFFFFu);
    EXPECT_NE(again, sword);
    EXPECT_EQ(manager->FindRequest(sword), nullptr);
    EXPECT_EQ(manager->GetRequestsInUse(), 1u);

    DestroyMenuIconManager();  // requests still held give their packs back
    EXPECT_EQ(textures.FindByHash(varo::CalcNameHash("ic_itm_shield.q7tx"))->GetRefCount(), 0u);
    table->m_pIconPath = nullptr;
    table->m_prefixes.Reset();
    table->m_fileNames.Reset();
    table->m_types.Reset();
    table->m_configs.Reset();
    data.Unload(GameDataSlot::MenuIconManagerConfig);
    varo::TResListRegistry<varo::CResTexture>::SetCurrentList(previous);
    textures.Release();
}

}  // namespace
}  // namespace vesk
