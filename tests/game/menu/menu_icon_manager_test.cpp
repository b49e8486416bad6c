// The menu icon manager: icon paths built through their modes, at most 16 groups, the pack that
// holds an icon, and the auto-loaded groups held by use count:
// the first use requests the textures of the group's files with one reference each, the last
// release drops them, and a group is loading while one of its textures loads.
#include "game/menu/menu_icon_manager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/file/res_list.h"
#include "engine/foundation/hash.h"
#include "engine/render/res_texture.h"
#include "game/data/items/item_config.h"
#include "game/data/menus/menu_tables.h"
#include "tests/support/pack_writer.h"
#include "tests/support/peek/game/menu/menu_icon_manager_peek.h"
#include "tests/support/play_data_root.h"
#include "tests/support/test_allocator.h"
#include "tools/texpack/texture_pack_writer.h"

namespace vesk {
namespace {
using varo::operator""_h;

// A test's icon table and texture list, given back at the end.
class IconManagerTables {
public:
    IconManagerTables() {
        EXPECT_TRUE(textures.CreateResourceList(varo::kResListAreaId, 24));
        previous = varo::TResListRegistry<varo::CResTexture>::SetCurrentList(&textures);
        table = data.Root().GetTable<GDSMenuIconManagerConfig>(GameDataSlot::MenuIconManagerConfig);
    }
    // The test destroys the manager while its table lives.
    ~IconManagerTables() {
        table->m_pIconPath = nullptr;
        table->m_prefixes.Reset();
        table->m_fileNames.Reset();
        table->m_types.Reset();
        table->m_configs.Reset();
        data.Unload(GameDataSlot::MenuIconManagerConfig);
        varo::TResListRegistry<varo::CResTexture>::SetCurrentList(previous);
        textures.Release();
    }
    varo::CResTexture* Pack(const char* fileName) { return textures.FindByHash(varo::CalcNameHash(fileName)); }
    // A loaded pack of that file name holding one image.
    void LoadPack(const char* fileName, const char* image) {
        varo::CResTexture* pack = textures.AddWithKey(varo::CalcNameHash(fileName));
        ASSERT_NE(pack, nullptr);
        pack->SetNameHash(varo::CalcNameHash(fileName));
        varo::test::TexPackWriter writer;
        writer.AddImage(image, 4, 4);
        const std::vector<uint8_t> bytes = writer.Build();
        void* block = varo::AllocateFromAllocator(bytes.size(), varo::kResListAreaId, {16, 0});
        std::memcpy(block, bytes.data(), bytes.size());
        ASSERT_TRUE(pack->Setup(varo::kResListAreaId, block, static_cast<uint32_t>(bytes.size())));
    }

    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {varo::kResListAreaId}};
    varo::TResList<varo::CResTexture> textures;
    varo::TResList<varo::CResTexture>* previous = nullptr;
    test::PlayDataRootFixture data;
    GDSMenuIconManagerConfig* table = nullptr;
};

// The icon name goes into the "<EXT>" tag of the parts with a path mode: whole for "ID", cut
// before its first '_' for "ID_Sep_"; a sub-directory with a mode takes it too.
TEST(MenuIconManager, IconPathsTakeTheNameThroughTheirModes) {
    IconManagerTables t;
    const char* prefixes[1] = {"itm_"};
    MenuIconFileName files[3] = {{"icon_<EXT>", "ID_Sep_"_h}, {"full_<EXT>", "ID"_h}, {"plain", 0}};
    MenuIconTypeRecord types[2] = {{"item"_h, "items/", 0, 0, 1, 0, 3}, {"sub"_h, "<EXT>/", "ID"_h, 0, 1, 2, 1}};
    MenuIconConfigRecord groups[2] = {{"icons"_h, 0, 1, 1}, {"named"_h, 1, 1, 0}};
    t.table->m_pIconPath = "menu/icon/";
    t.table->m_prefixes.Init(prefixes, 1);
    t.table->m_fileNames.Init(files, 3);
    t.table->m_types.Init(types, 2);
    t.table->m_configs.Init(groups, 2);
    t.table->MarkLoaded(nullptr, 0);
    char path[CMenuIconManager::kNameCapacity];
    struct Case {
        const MenuIconTypeRecord* type;
        const MenuIconFileName* file;
        const char* id;
        const char* path;  // null: refused
    } const cases[] = {
        {&types[0], &files[0], "itm_sword_01", "menu/icon/items/icon_itm"},
        {&types[0], &files[1], "itm_sword_01", "menu/icon/items/full_itm_sword_01"},
        {&types[0], &files[2], nullptr, "menu/icon/items/plain"},
        {&types[0], &files[0], nullptr, nullptr},
        {&types[1], &files[2], "itm_x", "menu/icon/itm_x/plain"},
        {&types[1], &files[2], nullptr, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BuildMenuIconFilePath(*t.table, *c.type, *c.file, c.id, path), c.path != nullptr) << c.path;
        EXPECT_STREQ(path, c.path != nullptr ? c.path : "");
    }
    const std::string longName(300, 'n');
    EXPECT_FALSE(BuildMenuIconFilePath(*t.table, types[0], {longName.c_str(), 0}, nullptr, path));

    CreateMenuIconManager();
    CMenuIconManager* manager = GetMenuIconManager();
    ASSERT_NE(manager, nullptr);

    // The group alone requests only the part without a mode, under its directories.
    manager->LoadIconGroup("icons"_h);
    ASSERT_NE(t.Pack("plain"), nullptr);
    EXPECT_EQ(t.Pack("icon_itm"), nullptr);
    manager->ReleaseIconGroup("icons"_h);
    EXPECT_EQ(t.Pack("plain")->GetRefCount(), 0u);
    manager->LoadIconGroup("named"_h);  // every part of its one file has a mode: nothing
    EXPECT_EQ(t.textures.GetCount(), 1u);

    const IconRequestHandle sword = manager->AcquireItemIcon("itm_sword_01");
    ASSERT_NE(sword, 0u);
    ASSERT_NE(t.Pack("icon_itm"), nullptr);
    ASSERT_NE(t.Pack("full_itm_sword_01"), nullptr);
    EXPECT_EQ(t.Pack("plain")->GetRefCount(), 1u);
    EXPECT_EQ(manager->FindRequest(sword)->packs[1], varo::CalcNameHash("full_itm_sword_01"));
    EXPECT_FALSE(manager->IsIconReady(sword));  // nothing has loaded
    EXPECT_TRUE(manager->ReleaseItemIcon(sword));
    EXPECT_EQ(t.Pack("icon_itm")->GetRefCount(), 0u);
    DestroyMenuIconManager();  // before the test's table goes
}

// The 17th distinct group takes no entry and requests nothing; a group held twice keeps its
// packs until its second release.
TEST(MenuIconManager, SixteenGroupsAtMost) {
    IconManagerTables t;
    static char names[17][16];
    MenuIconFileName files[17];
    MenuIconTypeRecord types[17];
    MenuIconConfigRecord groups[17];
    for (uint16_t i = 0; i < 17; ++i) {
        std::snprintf(names[i], sizeof names[i], "ic_%02u", static_cast<unsigned>(i));
        files[i] = {names[i], 0};
        types[i] = {i + 1u, nullptr, 0, 0, 0, i, 1};
        groups[i] = {varo::CalcNameHash(names[i]), i, 1, 0};
    }
    t.table->m_fileNames.Init(files, 17);
    t.table->m_types.Init(types, 17);
    t.table->m_configs.Init(groups, 17);
    t.table->MarkLoaded(nullptr, 0);
    CreateMenuIconManager();
    CMenuIconManager* manager = GetMenuIconManager();
    for (uint16_t i = 0; i < 17; ++i) manager->LoadIconGroup(groups[i].id);
    EXPECT_NE(t.Pack("ic_15"), nullptr);
    EXPECT_EQ(t.Pack("ic_16"), nullptr);
    EXPECT_EQ(manager->GetIconGroupUses(groups[16].id), 0u);
    manager->LoadIconGroup(groups[0].id);
    manager->ReleaseIconGroup(groups[0].id);
    EXPECT_EQ(t.Pack("ic_00")->GetRefCount(), 1u);
    manager->ReleaseIconGroup(groups[0].id);
    EXPECT_EQ(t.Pack("ic_00")->GetRefCount(), 0u);
    manager->ResetResourceGroups();
    EXPECT_EQ(t.Pack("ic_15")->GetRefCount(), 0u);
    EXPECT_EQ(manager->GetIconGroupUses(groups[15].id), 0u);
    DestroyMenuIconManager();  // before the test's table goes
}

// Of a type with two files the icon's own pack answers, found by its image; a file not loaded is
// skipped; by name or by handle alike, and the group lookup names the pack holding a texture.
TEST(MenuIconManager, TheIconsPackIsTheOneHoldingItsImage) {
    IconManagerTables t;
    const char* prefixes[1] = {"itm_"};
    MenuIconFileName files[3] = {{"missing", 0}, {"pack_a", 0}, {"pack_b", 0}};
    MenuIconTypeRecord types[1] = {{"item"_h, nullptr, 0, 0, 1, 0, 3}};
    MenuIconConfigRecord groups[1] = {{"icons"_h, 0, 1, 0}};
    t.table->m_prefixes.Init(prefixes, 1);
    t.table->m_fileNames.Init(files, 3);
    t.table->m_types.Init(types, 1);
    t.table->m_configs.Init(groups, 1);
    t.table->MarkLoaded(nullptr, 0);
    t.LoadPack("pack_a", "itm_other");
    t.LoadPack("pack_b", "itm_sword");
    CreateMenuIconManager();
    CMenuIconManager* manager = GetMenuIconManager();
    EXPECT_EQ(manager->GetIconPackByName("itm_sword"), varo::CalcNameHash("pack_b"));
    EXPECT_FALSE(manager->IsIconReady("itm_sword"));  // "missing" is not a pack
    EXPECT_EQ(manager->GetIconPackByName("wpn_axe"), 0u);
    const IconRequestHandle sword = manager->AcquireItemIcon("itm_sword");
    EXPECT_EQ(manager->GetItemIconPack(sword), varo::CalcNameHash("pack_b"));
    EXPECT_EQ(FindResourceGroupTextureHash("icons"_h, "item"_h, "itm_other"_h), varo::CalcNameHash("pack_a"));
    EXPECT_EQ(FindResourceGroupTextureHash("icons"_h, "item"_h, 0), 0u);  // the first file's pack is not loaded
    EXPECT_EQ(FindResourceGroupTextureHash("icons"_h, "chara"_h, "itm_other"_h), 0u);
    EXPECT_TRUE(manager->ReleaseItemIcon(sword));

    // By item id: the resource name of the item's record.
    ItemEquipmentRecord items[1] = {};
    items[0].header.itemId = "sword"_h;
    items[0].header.kind = kItemEquipment;
    items[0].header.string = "itm_sword";
    ItemIndexRecord index[1] = {{"sword"_h, 0, kItemEquipment}};
    GDSItemConfig& config = *t.data.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig);
    config.m_lists.equipment.Init(items, 1);
    config.m_lists.index.Init(index, 1);
    config.MarkLoaded(nullptr, 0);
    EXPECT_EQ(manager->FindIconTextureById("sword"_h), t.Pack("pack_b"));
    EXPECT_FALSE(manager->IsIconReadyById("sword"_h));
    EXPECT_FALSE(manager->IsIconLoadingById("sword"_h));
    EXPECT_EQ(manager->FindIconTextureById("shield"_h), nullptr);
    EXPECT_EQ(manager->AcquireItemIconById("shield"_h), 0u);
    const IconRequestHandle byId = manager->AcquireItemIconById("sword"_h);
    EXPECT_EQ(manager->GetItemIconPack(byId), varo::CalcNameHash("pack_b"));
    EXPECT_TRUE(manager->ReleaseItemIcon(byId));
    config.ClearLists();
    DestroyMenuIconManager();  // before the test's table goes
}

TEST(MenuIconManager, AutoGroupsHoldTheirTexturesByUseCount) {
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {varo::kResListAreaId}};
    varo::TResList<varo::CResTexture> textures;
    ASSERT_TRUE(textures.CreateResourceList(varo::kResListAreaId, 8));
    auto* const previous = varo::TResListRegistry<varo::CResTexture>::SetCurrentList(&textures);
    test::PlayDataRootFixture data;
    auto* table = data.Root().GetTable<GDSMenuIconManagerConfig>(GameDataSlot::MenuIconManagerConfig);
    ASSERT_NE(table, nullptr);
    MenuIconFileName files[3] = {{"ic_item_02.q7tx", 0}, {"ic_<EXT>.q7tx", "ID"_h}, {"ic_base.q7tx", 0}};
    MenuIconTypeRecord types[2] = {{1, nullptr, 0, 0, 0, 0, 2}, {2, nullptr, 0, 0, 0, 2, 1}};
    // "item" uses both types; "status" only the second, sharing its texture; id 0 and a group
    // without the auto-load flag are not taken; the last group's run leaves the lists and stops
    // there.
    MenuIconConfigRecord groups[5] = {
        {"item"_h, 0, 2, 1}, {"status"_h, 1, 1, 1}, {0, 0, 2, 1}, {"manual"_h, 0, 1, 0}, {"cut"_h, 1, 9, 1}};
    table->m_pIconPath = "menu/icon/";
    table->m_fileNames.Init(files, 3);
    table->m_types.Init(types, 2);
    table->m_configs.Init(groups, 5);
    table->MarkLoaded(nullptr, 0);

    AcquireAutoGroups();  // no manager yet: nothing
    EXPECT_EQ(textures.FindByHash(varo::CalcNameHash("ic_item_02.q7tx")), nullptr);

    CreateMenuIconManager();
    CMenuIconManager* manager = GetMenuIconManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(varo::GetResourceGroupRef(), &manager->m_groups);
    AcquireAutoGroups();
    AcquireAutoGroups();
    varo::CResTexture* item = textures.FindByHash(varo::CalcNameHash("ic_item_02.q7tx"));
    varo::CResTexture* base = textures.FindByHash(varo::CalcNameHash("ic_base.q7tx"));
    ASSERT_NE(item, nullptr);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(textures.FindByHash(varo::CalcNameHash("ic_.q7tx")), nullptr);  // built per icon id
    EXPECT_EQ(manager->GetIconGroupUses("manual"_h), 0u);
    EXPECT_EQ(manager->GetIconGroupUses("item"_h), 2u);
    EXPECT_EQ(manager->GetIconGroupUses("cut"_h), 2u);
    EXPECT_EQ(item->GetRefCount(), 1u);  // one per group holding it, not per use
    EXPECT_EQ(base->GetRefCount(), 3u);

    EXPECT_FALSE(AnyAutoGroupLoading());
    base->SetLoadHandle(7);  // its load is outstanding
    EXPECT_TRUE(AnyAutoGroupLoading());
    EXPECT_TRUE(varo::IsResourceGroupLoading(varo::GetResourceGroupRef(), "status"_h));
    base->SetLoadHandle(0);
    EXPECT_FALSE(AnyAutoGroupLoading());

    ReleaseAutoGroups();
    EXPECT_EQ(item->GetRefCount(), 1u);
    ReleaseAutoGroups();
    ReleaseAutoGroups();  // unbalanced: nothing more to drop
    EXPECT_EQ(manager->GetIconGroupUses("item"_h), 0u);
    EXPECT_EQ(item->GetRefCount(), 0u);
    EXPECT_EQ(base->GetRefCount(), 0u);
    AcquireAutoGroups();  // held at the teardown: the manager gives the textures back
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
    MenuIconFileName files[2] = {{"ic_<EXT>.q7tx", "ID"_h}, {"ic_base.q7tx", 0}};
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
    EXPECT_EQ(vesk::MenuIconManagerPeek::GetRequestsInUse(*manager), 1u);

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
