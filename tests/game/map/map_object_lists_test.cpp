// The shared map object lists: one-place volumes updated in place and removed with their
// collision, and the refusals of primitive shape registration.
#include "game/world/objects/map_object_lists.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/world/map/map_col_meshes.h"
#include "tests/engine/object/object_fixture.h"
#include "engine/object/object_inline.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {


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
    ASSERT_NE(AddOnePlaceCollision(oneplace, record), nullptr);
    EXPECT_EQ(oneplace.FindByKey(5)->rotation[3], 10.0f);
    record.size[0] = 9.0f;
    record.updateRequest = 1;
    ONEPLACE_COL_INFO* again = AddOnePlaceCollision(oneplace, record);
    EXPECT_EQ(again->size[0], 2.0f);  // only the update request is taken
    EXPECT_EQ(again->updateRequest, 1u);
    EXPECT_EQ(oneplace.GetCount(), 1u);
    // By slot: the slot of a listed volume, and nothing for one past them.
    const uint32_t slot = static_cast<uint32_t>(again - oneplace.GetElementAt(0));
    EXPECT_EQ(GetOnePlaceCollisionAt(oneplace, slot), again);
    EXPECT_TRUE(SetOnePlaceCollisionActiveAt(oneplace, slot, 0));
    EXPECT_EQ(again->updateRequest, 0u);
    EXPECT_FALSE(SetOnePlaceCollisionActiveAt(oneplace, slot + 1, 1));
    MapColMeshList meshes;  // never made: the volume has no body to remove
    RemoveOnePlaceCollisionAt(oneplace, meshes, slot);
    EXPECT_EQ(oneplace.FindByKey(5), nullptr);
    EXPECT_FALSE(SetOnePlaceCollisionActive(oneplace, 5));
    EXPECT_FALSE(SetOnePlaceCollisionActiveAt(oneplace, slot, 1));
}

TEST_F(MapObjectListsTest, ShapeRegistrationRefusesBadRequests) {
    ASSERT_TRUE(shapes.Create(7, kColShapeCapacity, true));
    EXPECT_FALSE(RegisterColShape(shapes, 0, "rock"));
    EXPECT_FALSE(RegisterColShape(shapes, 1, nullptr));
    EXPECT_FALSE(RegisterColShape(shapes, 1, ""));
    EXPECT_EQ(shapes.GetCount(), 0u);
}

// Gimmick icons are found by an id that is not their first field.
TEST_F(MapObjectListsTest, IconsGoByTheirKey) {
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
}

}  // namespace
}  // namespace vesk
