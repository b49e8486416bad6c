// The game's action resource kinds join the shell's resource lists once installed: their lists
// are created with their capacity keys, swept, and released with the rest.
#include "game/data/chara/res_action_kinds.h"

#include <gtest/gtest.h>

#include "engine/app/resource_lists.h"
#include "engine/runtime/system_config.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {

TEST(ResActionKinds, InstalledListsAreCreatedSweptAndReleased) {
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {varo::kResListAreaId}};
    varo::ResetSystemConfig();
    InstallGameResourceLists();
    EXPECT_EQ(varo::CreateResourceLists(), 0u);
    auto& routes = varo::TResListRegistry<RES_EASY_ROUTE_DATA>::GetGlobalList();
    EXPECT_EQ(routes.GetCapacity(), 64u);
    EXPECT_EQ(varo::TResListRegistry<CActCfg>::GetGlobalList().GetCapacity(), 64u);
    RES_EA_ACT_DATA* action = varo::TResListRegistry<RES_EA_ACT_DATA>::GetGlobalList().AddWithKey(0x42);
    ASSERT_NE(action, nullptr);
    EXPECT_FALSE(action->IsLoaded());
    RES_EASY_ROUTE_DATA* route = routes.AddWithKey(0x43);
    ASSERT_NE(route, nullptr);
    route->AddRef();
    EXPECT_EQ(varo::SweepResourceLists(), 1u);  // the unreferenced easy action
    route->DecRef();
    varo::ReleaseResourceLists();
    EXPECT_FALSE(routes.IsCreated());
    for (const char* name : {"CActCfg", "RES_EA_ACT_DATA", "RES_EASY_ROUTE_DATA"}) {
        varo::InstallResourceListOps(name, nullptr);
    }
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

}  // namespace
}  // namespace vesk
