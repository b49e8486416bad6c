// The shared map object lists: one-place volumes updated in place and removed with their
// collision, and the refusals of primitive shape registration.
#include "game/world/map_object_lists.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/engine/object/object_fixture.h"
#include "engine/object/object_inline.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {

std::vector<uint32_t> g_released;
void Release(uint32_t id) { g_released.push_back(id); }

class MapObjectListsTest : public ::testing::Test {
protected:
    void TearDown() override {
        oneplace.Release();
        shapes.Release();
        EXPECT_EQ(area.LiveBlocks(), 0u);
    }
    varo::test::TestAllocator area;
    varo::test::AllocatorTableScope scope{&area, {7}};
    OneplaceColList oneplace;
    ColShapeList shapes;
};

TEST_F(MapObjectListsTest, OneplaceVolumesUpdateInPlaceAndReleaseTheirCollision) {
    ASSERT_TRUE(oneplace.Create(7, kOneplaceColCapacity, true));
    ONEPLACE_COL_INFO record;
    record.id = 5;
    record.size[0] = 2.0f;
    ASSERT_NE(InsertOrUpdateOneplace(oneplace, record), nullptr);
    EXPECT_EQ(oneplace.FindByKey(5)->rotation[3], 10.0f);
    record.size[0] = 9.0f;
    record.updateRequest = 1;
    ONEPLACE_COL_INFO* again = InsertOrUpdateOneplace(oneplace, record);
    EXPECT_EQ(again->size[0], 2.0f);  // only the update request is taken
    EXPECT_EQ(again->updateRequest, 1u);
    EXPECT_EQ(oneplace.GetCount(), 1u);
    again->collisionId = 77;
    g_released.clear();
    RemoveOneplace(oneplace, 5, &Release);
    EXPECT_EQ(g_released, std::vector<uint32_t>{77});
    EXPECT_EQ(oneplace.FindByKey(5), nullptr);
    EXPECT_FALSE(RequestOneplaceUpdate(oneplace, 5));
}

TEST_F(MapObjectListsTest, ShapeRegistrationRefusesBadRequests) {
    ASSERT_TRUE(shapes.Create(7, kColShapeCapacity, true));
    EXPECT_FALSE(RegisterColShape(shapes, 0, "rock"));
    EXPECT_FALSE(RegisterColShape(shapes, 1, nullptr));
    EXPECT_FALSE(RegisterColShape(shapes, 1, ""));
    EXPECT_EQ(shapes.GetCount(), 0u);
}

// Gimmick icons are found by an id that is not their first field; funya gimmicks by the
// position of their key index; footing settings by name hash, and removed by it.
TEST_F(MapObjectListsTest, IconFunyaAndFootingListsGoByTheirKeys) {
    MapGimmickIconList icons;
    ASSERT_TRUE(icons.Create(7, 4, true));
    MAP_GIMMICK_ICON icon;
    icon.gimmickId = 0x99;
    icon.id = 0x20;
    ASSERT_NE(icons.CopyInsert(icon), nullptr);
    ASSERT_NE(icons.FindByKey(0x20), nullptr);
    EXPECT_EQ(icons.FindByKey(0x20)->gimmickId, 0x99u);
    EXPECT_EQ(icons.FindByKey(0x99), nullptr);
    icons.Release();

    MapGimFunyaList funya;
    ASSERT_TRUE(funya.Create(7, 4, true));
    for (uint32_t id : {30u, 10u, 20u}) {
        MAP_GIM_FUNYA_INFO g;
        g.id = id;
        funya.CopyInsert(g);
    }
    ASSERT_NE(GetFunyaGimmickAtKeyPosition(funya, 0), nullptr);
    EXPECT_EQ(GetFunyaGimmickAtKeyPosition(funya, 0)->id, 10u);
    EXPECT_EQ(GetFunyaGimmickAtKeyPosition(funya, 2)->id, 30u);
    EXPECT_EQ(GetFunyaGimmickAtKeyPosition(funya, 3), nullptr);
    funya.Release();

    CFootingManager::List footing;
    ASSERT_TRUE(footing.Create(7, 4, true));
    CFootingManager::SETTING_FOOTING_INFO setting;
    setting.nameHash = varo::HashName("sand");
    setting.footingId = 3;
    footing.CopyInsert(setting);
    ASSERT_NE(CFootingManager::Find(footing, varo::HashName("sand")), nullptr);
    EXPECT_EQ(CFootingManager::Find(footing, varo::HashName("sand"))->footingId, 3u);
    EXPECT_TRUE(CFootingManager::Remove(footing, varo::HashName("sand")));
    EXPECT_FALSE(CFootingManager::Remove(footing, varo::HashName("sand")));
    EXPECT_EQ(CFootingManager::Find(footing, varo::HashName("sand")), nullptr);
    footing.Release();
}

// Deleting every footing asks each footing's effect object that still exists to delete itself,
// empties the list and clears the manager's fields; the list takes footings again afterwards.
class FootingManagerTest : public varo::test::ObjectSystemTest {};

TEST_F(FootingManagerTest, ReleasingTheGimmickObjectsDeletesTheFootingsObjectsAndClearsTheManager) {
    CFootingManager footings;
    ASSERT_TRUE(footings.InitFootingManager());
    varo::CObject* shown = Make("footing_effect");
    CFootingManager::SETTING_FOOTING_INFO first;
    first.nameHash = varo::HashName("rock");
    first.objectHandle = shown->GetSearchHandle();
    CFootingManager::SETTING_FOOTING_INFO gone;  // its object went already: a stale handle
    gone.nameHash = varo::HashName("sand");
    gone.objectHandle = 0x7FFF0001u;
    ASSERT_NE(footings.GetFootings().CopyInsert(first), nullptr);
    ASSERT_NE(footings.GetFootings().CopyInsert(gone), nullptr);
    footings.level = 2;
    footings.touchMask[1] = 5;
    footings.playerOnFooting = 1;
    ReleaseMapGimmickObjects(footings);
    EXPECT_EQ(footings.GetFootings().GetCount(), 0u);
    EXPECT_NE(shown->GetFlags() & varo::kObjectPendingDelete, 0u);
    EXPECT_EQ(footings.level, 0);
    EXPECT_EQ(footings.touchMask[1], 0u);
    EXPECT_EQ(footings.playerOnFooting, 0);
    EXPECT_NE(footings.GetFootings().CopyInsert(first), nullptr);
    footings.TermFootingManager();
    EXPECT_FALSE(footings.GetFootings().IsCreated());
    varo::FlushPendingDeletes();
}

}  // namespace
}  // namespace vesk
