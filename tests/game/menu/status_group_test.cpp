// The "status" texture group check: no table, not held, held and loaded, held and pending.
#include "game/menu/main/status_group.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/file/res_base.h"
#include "engine/foundation/hash.h"
#include "engine/menu/resource_group.h"

namespace vesk {
namespace {

using varo::operator""_h;

// A texture stand-in: only its load handle matters to the check.
struct StatusTexture : varo::CResBase {
    void Release() override {}
    // Stays false throughout, even where the group is expected to be finished, so the check has to
    // go by the load handle.
    bool IsLoaded() const override { return false; }
    uint32_t GetHeaderWord() const override { return 0; }
    uint32_t GetDataSize() const override { return 0; }
};
StatusTexture g_statusFrame;
StatusTexture g_statusIcons;

// Visits four names in order and stops at the first visit that returns false. The first is a
// pattern with its flag set, and the missing one stands before the icons.
bool WalkStatusGroup(uint32_t groupId, bool (*visit)(const char*, bool, void*), void* user) {
    if (groupId != "status"_h) return false;
    return visit("#/menu/status/<ID>.q7tx", true, user) && visit("#/menu/status/frame.q7tx", false, user) &&
           visit("#/menu/status/missing.q7tx", false, user) && visit("#/menu/status/icons.q7tx", false, user);
}

varo::CResBase* FindStatusTexture(uint32_t hash) {
    if (hash == varo::CalcNameHash("#/menu/status/frame.q7tx")) return &g_statusFrame;
    if (hash == varo::CalcNameHash("#/menu/status/icons.q7tx")) return &g_statusIcons;
    // A name without a texture, such as missing.q7tx, gives null, which the check has to step
    // over.
    return nullptr;
}

TEST(StatusGroup, LoadingOnlyWhileHeldWithAPendingTexture) {
    varo::SetResourceGroupHooks(&WalkStatusGroup, &FindStatusTexture);
    varo::SetResourceGroupRef(nullptr);
    EXPECT_FALSE(IsStatusGroupLoading());
    varo::ResourceGroupRef table;
    varo::SetResourceGroupRef(&table);
    // The icons are pending from here on, so the false result that follows can only come from the
    // group not being held.
    g_statusIcons.SetLoadHandle(1);
    EXPECT_FALSE(IsStatusGroupLoading());  // not held
    varo::AcquireResourceGroup(&table, "status"_h);
    // The pending texture is the last one visited, so this also shows that the walk gets past the
    // pattern and the missing texture.
    EXPECT_TRUE(IsStatusGroupLoading());
    g_statusIcons.SetLoadHandle(0);
    EXPECT_FALSE(IsStatusGroupLoading());
    g_statusFrame.SetLoadHandle(1);
    EXPECT_TRUE(IsStatusGroupLoading());
    varo::ReleaseResourceGroup(&table, "status"_h);
    EXPECT_FALSE(IsStatusGroupLoading());  // count back at 0
    EXPECT_EQ(table.entries[0].groupId, 0u);
    // A full table takes no new group.
    for (uint32_t i = 1; i <= varo::ResourceGroupRef::kEntryCount; ++i) varo::AcquireResourceGroup(&table, i);
    varo::AcquireResourceGroup(&table, "status"_h);
    // The frame is still pending from above, so false means that the full table did not take the
    // group.
    EXPECT_FALSE(IsStatusGroupLoading());
    // The textures, the table reference and the hooks are global, and the table is a local, so all
    // are reset before the test ends.
    g_statusFrame.SetLoadHandle(0);
    varo::SetResourceGroupRef(nullptr);
    varo::SetResourceGroupHooks(nullptr, nullptr);
}

}  // namespace
}  // namespace vesk
