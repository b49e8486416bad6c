// The shell's resource lists: capacities from the "RES_" keys or their defaults, a list sized 0,
// the game's rows once installed, the sweep over every swept list and the release of all.
#include "engine/app/resource_lists.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/effect/res_effect_kinds.h"
#include "engine/file/res_data_registry.h"
#include "engine/file/res_load_manager.h"
#include "engine/file/res_pack.h"
#include "engine/input/res_input_ctrl.h"
#include "engine/menu/text/res_font.h"
#include "engine/model/res_model_kinds.h"
#include "engine/render/res_texture.h"
#include "engine/runtime/system_config.h"
#include "engine/script/res_script_kinds.h"
#include "tests/support/test_allocator.h"
#include "tests/support/test_data.h"

namespace varo {
namespace {

// A resource kind with no data that never counts as loaded. It gives the tests a type of their own
// to install for a game row.
struct GameKind : CResBase {
    void Release() override {}
    bool IsLoaded() const override { return false; }
    uint32_t GetHeaderWord() const override { return 0; }
    uint32_t GetDataSize() const override { return 0; }
};

class ResourceListsTest : public ::testing::Test {
protected:
    // The lists are released while the game row still has its operations, because that row's list
    // can be released only through them. The block count at the end then covers every test here,
    // the one with failed creation included.
    void TearDown() override {
        ReleaseResourceLists();
        ReleaseResourceLists();  // idempotent
        InstallResourceListOps("CActCfg", nullptr);
        ResetSystemConfig();
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }
    // Clears the configuration first, so a key that isn't given falls back to its default and
    // nothing carries over from an earlier call.
    void Configure(const std::vector<std::pair<const char*, int32_t>>& keys) {
        ResetSystemConfig();
        ASSERT_TRUE(varo::test::ParseSystemConfigKeys(keys));
    }
    test::TestAllocator alloc;
    // Routes the lists' area to the counting allocator, and is declared after it so that the
    // routing ends first.
    test::AllocatorTableScope scope{&alloc, {kResListAreaId}};
};

TEST_F(ResourceListsTest, WithoutKeysEveryListGetsItsDefault) {
    // A key that no list reads: the configuration isn't empty, yet each capacity has to come from
    // the defaults.
    Configure({{"JOB_MAX", 1}});
    // Both calls return the number of lists that could not be created, so 0 means success.
    EXPECT_EQ(CreateResourceLists(), 0u);
    EXPECT_EQ(CreateLateResourceLists(), 0u);
    EXPECT_EQ(CResLoadManager::GetBuiltIn().GetCapacity(), 768u);
    EXPECT_EQ(TResListRegistry<CResTexture>::GetGlobalList().GetCapacity(), 1024u);
    EXPECT_EQ(TResListRegistry<CResFont>::GetGlobalList().GetCapacity(), 19u);
    EXPECT_EQ(TResListRegistry<CResSimpleAnime>::GetGlobalList().GetCapacity(), 64u);
    EXPECT_EQ(TResListRegistry<vrqCSequence_Res>::GetGlobalList().GetCapacity(), 512u);
    EXPECT_EQ(TResListRegistry<CResLineEff>::GetGlobalList().GetCapacity(), 256u);
    EXPECT_EQ(GetResDataRegistryBuiltIn().GetCapacity(), 512u);
    uint32_t count = 0;
    const ResourceListRow* rows = GetResourceListRows(&count);
    for (uint32_t i = 0; i < count; ++i) {
        // Rows with a key hash of 0 have no configuration key to fall back from and are passed
        // over.
        if (rows[i].keyHash != 0) {
            EXPECT_EQ(GetResourceListCapacity(rows[i]), static_cast<uint32_t>(rows[i].defaultCapacity));
        }
    }
}

TEST_F(ResourceListsTest, ConfiguredCapacitiesAndAZeroListThatTakesNothing) {
    // 70000 doesn't fit in 16 bits and is cut to 65535, while 0 is taken as it stands and does not
    // mean the default.
    Configure({{"RES_PACK_NUM", 3}, {"RES_LUA_NUM", 0}, {"RES_LOAD_NUM", 5}, {"RES_TEXTURE_NUM", 70000}});
    EXPECT_EQ(CreateResourceLists(), 0u);
    EXPECT_EQ(TResListRegistry<CResPack>::GetGlobalList().GetCapacity(), 3u);
    EXPECT_EQ(TResListRegistry<CResTexture>::GetGlobalList().GetCapacity(), 0xFFFFu);  // clamped
    EXPECT_EQ(CResLoadManager::GetBuiltIn().GetCapacity(), 5u);
    // A list of size 0 can still be called: adding gives null and the sweep finds nothing.
    TResList<CResLua>& lua = TResListRegistry<CResLua>::GetGlobalList();
    EXPECT_EQ(lua.AddWithKey(1), nullptr);
    EXPECT_EQ(lua.SweepUnreferenced(), 0u);
    // The sweep reaches every swept list; input mappings are never swept.
    TResListRegistry<CResPack>::GetGlobalList().AddWithKey(0x10);
    TResListRegistry<CResInputCtrl>::GetGlobalList().AddWithKey(0x20);
    CResMesh* held = TResListRegistry<CResMesh>::GetGlobalList().AddWithKey(0x30);
    held->AddRef();
    // Three entries were added and one goes: the pack has no reference, the mesh holds one, and
    // the input mapping is on a list that the sweep leaves out.
    EXPECT_EQ(SweepResourceLists(), 1u);
    EXPECT_NE(TResListRegistry<CResInputCtrl>::GetGlobalList().FindByHash(0x20), nullptr);
    // Gives back the reference taken above before teardown releases the lists.
    held->DecRef();
}

TEST_F(ResourceListsTest, GameRowsTakePartOnceInstalled) {
    Configure({{"RES_ACT_CFG_NUM", 2}});
    // Rows are found by name, and an unknown name is refused without adding a row.
    EXPECT_FALSE(InstallResourceListOps("NoSuchKind", &kResourceListOpsOf<GameKind>));
    EXPECT_TRUE(InstallResourceListOps("CActCfg", &kResourceListOpsOf<GameKind>));
    EXPECT_EQ(CreateResourceLists(), 0u);
    EXPECT_EQ(TResListRegistry<GameKind>::GetGlobalList().GetCapacity(), 2u);
    // Added without a reference, so the next sweep has to count it, which shows that the game's
    // list is swept too.
    TResListRegistry<GameKind>::GetGlobalList().AddWithKey(7);
    EXPECT_EQ(SweepResourceLists(), 1u);
    ReleaseResourceLists();
    EXPECT_FALSE(TResListRegistry<GameKind>::GetGlobalList().IsCreated());
}

TEST_F(ResourceListsTest, LoadRecordsGoBeforeTheResourcesTheyPointAt) {
    // A resource still waiting in the load records at teardown: the records let go of it while
    // its list's memory still exists (the sanitizer fails this test otherwise).
    Configure({{"RES_ACT_CFG_NUM", 2}});
    ASSERT_TRUE(InstallResourceListOps("CActCfg", &kResourceListOpsOf<GameKind>));
    EXPECT_EQ(CreateResourceLists(), 0u);
    GameKind* pending = TResListRegistry<GameKind>::GetGlobalList().AddWithKey(9);
    ASSERT_NE(pending, nullptr);
    // The record keeps a pointer to the resource, and a result other than 0 means it was accepted.
    EXPECT_NE(CResLoadManager::GetBuiltIn().Add(pending, 0), 0u);
    ReleaseResourceLists();
    EXPECT_FALSE(TResListRegistry<GameKind>::GetGlobalList().IsCreated());
}

TEST_F(ResourceListsTest, FailedCreationIsCountedAndLeavesListsUnusable) {
    Configure({});
    alloc.SetFailing(true);
    // Checked only as more than 0, so the test doesn't depend on how many lists there are.
    EXPECT_GT(CreateResourceLists(), 0u);
    // A list whose creation failed refuses entries with null, as a list of size 0 does.
    EXPECT_EQ(TResListRegistry<CResTexture>::GetGlobalList().AddWithKey(1), nullptr);
    alloc.SetFailing(false);
}

}  // namespace
}  // namespace varo
