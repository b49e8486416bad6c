/*
 * Checks the process-wide engine objects in the state they hold before anything sizes them: the
 * configured list capacities, lists that refuse entries, the current texture list against its
 * default, and the inventory of static objects. The tests work on shared globals, so the capacity
 * test resets the configuration, the current-list test restores the previous list, and the last
 * test destroys the static objects only if it found no lock at its start. The empty-list checks
 * hold only while no earlier test in the process has sized those lists.
 */
#include "engine/object/static_objects.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/effect/particle_draw_obj.h"
#include "engine/file/res_list.h"
#include "engine/foundation/memory/allocator_frame.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/model/anime/play_anime.h"
#include "engine/model/anime/share_anime_list.h"
#include "engine/physics/cloth_render_resources.h"
#include "engine/physics/physx_callbacks.h"
#include "engine/physics/physx_manager.h"
#include "engine/render/res_texture.h"
#include "engine/runtime/system_config.h"
#include "engine/script/obj_lua.h"
#include "tools/cfgwriter/writer.h"

namespace varo {
namespace {

TEST(StaticListCapacityTest, DefaultsWithoutConfigurationAndClampedConfiguredValues) {
    // Parsed values stay in global state, so the defaults below can be checked only after a reset;
    // the reset at the end keeps 300, 65535 and 0 from reaching later tests.
    ResetSystemConfig();
    uint32_t count = 0;
    const StaticListCapacityRow* rows = GetStaticListCapacityRows(&count);
    ASSERT_GE(count, kResourceListCapacityCount);
    EXPECT_STREQ(rows[4].list, "CResAnime");
    EXPECT_EQ(GetStaticListCapacity("RES_ANIME_NUM"_h), 2048u);
    EXPECT_EQ(GetStaticListCapacity("RES_LOAD_NUM"_h), 768u);
    // An unknown name answers 0, the same as the configured -5 below, so a caller cannot tell the
    // two apart by the value.
    EXPECT_EQ(GetStaticListCapacity("NOT_A_LIST_NUM"_h), 0u);

    cfgw::Writer w;
    w.Entry("VSK_DEF_LIST_BEG").Int(3);
    w.Entry("VSK_INFO").Str("RES_TEXTURE_NUM").Int(300);
    w.Entry("VSK_INFO").Str("RES_MESH_NUM").Int(100000);
    w.Entry("VSK_INFO").Str("RES_PACK_NUM").Int(-5);
    w.Entry("VSK_DEF_LIST_END");
    const std::vector<uint8_t> image = w.Build();
    ASSERT_TRUE(ParseSystemConfig(image.data(), static_cast<uint32_t>(image.size())));
    EXPECT_EQ(GetStaticListCapacity("RES_TEXTURE_NUM"_h), 300u);
    EXPECT_EQ(GetStaticListCapacity("RES_MESH_NUM"_h), 65535u);  // more than a list holds
    EXPECT_EQ(GetStaticListCapacity("RES_PACK_NUM"_h), 0u);  // never a huge unsigned count
    // The image has no entry for this name, so its default of 192 survives: parsing overrides
    // single rows and leaves the others alone.
    EXPECT_EQ(GetStaticListCapacity("RES_LUA_NUM"_h), 192u);
    ResetSystemConfig();
}

TEST(StaticObjectInventoryTest, ListsAreEmptyWithCapacityZeroAndRefuseAddsBeforeTheShellSizesThem) {
    TResList<CResTexture>& textures = TResListRegistry<CResTexture>::GetGlobalList();
    EXPECT_EQ(textures.GetCapacity(), 0u);
    EXPECT_EQ(textures.GetCount(), 0u);
    // With capacity 0 the first add already finds the list full and returns null, and the count
    // must not move.
    EXPECT_EQ(textures.AddWithKey("tex"_h), nullptr);
    EXPECT_EQ(textures.GetCount(), 0u);

    EXPECT_FALSE(GetShareObjAnimeListManager().IsCreated());
    EXPECT_EQ(GetShareObjAnimeListManager().GetLists().GetCapacity(), 0u);
    EXPECT_EQ(GetPlayAnimeLists().players.GetCapacity(), 0u);
    EXPECT_EQ(GetPlayAnimeLists().entries.GetCapacity(), 0u);
    EXPECT_EQ(CParticleDrawObj::GetShaderInfoList().CopyInsert(CParticleDrawObj::PTL_SHADER_INFO{}), nullptr);
    EXPECT_EQ(CParticleDrawObj::GetShaderInfoList().GetCount(), 0u);
    EXPECT_EQ(GetPhysxCallbackObjects().renderResources.GetResourceCount(), 0u);
    // Compares addresses: the record has to refer to the one default callback object, and an equal
    // copy would fail.
    EXPECT_EQ(&GetPhysxCallbackObjects().error, &GetDefaultPxErrorCallback());
}

TEST(StaticObjectInventoryTest, CurrentListSetBeforeItsDefaultKeepsItsValue) {
    // This list lives on the stack, so the previous pointer must go back before the test returns,
    // or the registry would keep a dangling pointer.
    TResList<CResTexture> earlier;
    TResList<CResTexture>* const previous = TResListRegistry<CResTexture>::SetCurrentList(&earlier);
    // Registration installs the default only where no current list is set, and unregistration
    // leaves a current list that is not the default; both calls therefore keep &earlier.
    TResListRegistry<CResTexture>::RegisterGlobalList();  // the default's own installation
    EXPECT_EQ(TResListRegistry<CResTexture>::GetCurrentList(), &earlier);
    TResListRegistry<CResTexture>::UnregisterGlobalList();  // the default's exit step
    EXPECT_EQ(TResListRegistry<CResTexture>::GetCurrentList(), &earlier);
    TResListRegistry<CResTexture>::SetCurrentList(previous);
}

TEST(StaticObjectInventoryTest, ScriptObjectManagerStartsWithEverySlotFree) {
    RunStartupRegistration();
    ASSERT_NE(CObjLuaManager::GetInstance(), nullptr);
    EXPECT_EQ(CObjLuaManager::GetUsedCount(), 0u);
    EXPECT_EQ(CObjLuaManager::GetWatchCursor(), 0u);
}

TEST(StaticObjectInventoryTest, NoRowIsPending) {
    uint32_t count = 0;
    const StaticObjectEntry* inventory = GetStaticObjectInventory(&count);
    for (uint32_t i = 0; i < count; ++i) EXPECT_NE(inventory[i].state, StaticObjectState::kPending) << inventory[i].name;
}

TEST(StaticObjectInventoryTest, BuiltObjectsExistAfterTheirRecordAndPendingOnesAreNamed) {
    uint32_t count = 0;
    const StaticObjectEntry* inventory = GetStaticObjectInventory(&count);
    // Guards the reads of the first and last rows: with a count of 0, count - 1 would wrap to the
    // largest unsigned value.
    ASSERT_GT(count, 2u);
    EXPECT_EQ(inventory[0].state, StaticObjectState::kBuilt);
    EXPECT_NE(std::strstr(inventory[count - 1].name, "FACIAL_TYPE_"), nullptr);
    // The lock is built by the record; tests run without the program's pass, so build it here.
    const bool wasBuilt = GetStartupCriticalSection() != nullptr;
    // Runs even when the lock already exists, so construction has to tolerate a repeated call.
    ConstructStaticObjects();
    ASSERT_NE(GetStartupCriticalSection(), nullptr);
    EXPECT_TRUE(GetStartupCriticalSection()->IsInitialized());
    // A lock that was there beforehand belongs to whoever built it, so only a lock made here is
    // torn down and checked for null.
    if (!wasBuilt) {
        DestroyStaticObjects();
        EXPECT_EQ(GetStartupCriticalSection(), nullptr);
    }
}

}  // namespace
}  // namespace varo
