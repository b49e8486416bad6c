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
