// What the field scene holds for its run: the shape table's primitive collision shapes, and
// given back.
#include "game/scene/field/field_scene_holds.h"

#include <gtest/gtest.h>

#include "engine/file/res_list.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/physics/res_physics_kinds.h"
#include "game/data/config_table.h"
#include "game/data/maps/map_caption_config.h"
#include "game/world/objects/map_object_lists.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {
using varo::operator""_h;

// A shape list of the test's own as the current one, so the requests have somewhere to go.
class FieldSceneHoldsTest : public ::testing::Test {
protected:
    void SetUp() override {
        varo::RunStartupRegistration();
        ASSERT_TRUE(shapes.CreateResourceList(20, 16));
        previousShapes = varo::TResListRegistry<varo::CResPhysxCol>::SetCurrentList(&shapes);
    }
    void TearDown() override { varo::TResListRegistry<varo::CResPhysxCol>::SetCurrentList(previousShapes); }
    varo::test::TestAllocator allocator;
    varo::test::AllocatorTableScope scope{&allocator, {7, 20, 24, 36}};
    varo::TResList<varo::CResPhysxCol> shapes;
    varo::TResList<varo::CResPhysxCol>* previousShapes = nullptr;
};

TEST_F(FieldSceneHoldsTest, TheShapeTableFillsTheCollisionShapeListOnce) {
    ASSERT_TRUE(InitMapObjectLists());
    MapColShapeTypeRecord records[3] = {};
    records[0] = {"box_s"_h, "box_s.pxcol"};
    records[1] = {"ghost"_h, nullptr};  // no name: skipped
    records[2] = {"ball"_h, "ball.pxcol"};
    GDSMapColShapeTypeConfig table;
    table.m_types.Init(records, 3);
    table.MarkLoaded(&ReleaseListOwningTable, 0);

    EXPECT_EQ(RegisterFieldColShapes(&table), 2u);
    ColShapeList& listed = GetColShapeList();
    ASSERT_NE(listed.FindByKey("box_s"_h), nullptr);
    EXPECT_EQ(listed.FindByKey("ghost"_h), nullptr);
    varo::CResPhysxCol* box = listed.FindByKey("box_s"_h)->resource;
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(RegisterFieldColShapes(&table), 0u);  // listed already: no second reference
    EXPECT_EQ(box->GetRefCount(), 1u);
    EXPECT_EQ(RegisterFieldColShapes(nullptr), 0u);

    ReleaseColShapes(listed);
    EXPECT_EQ(listed.FindByKey("box_s"_h), nullptr);
    EXPECT_EQ(box->GetRefCount(), 0u);
    ReleaseMapObjectLists();
}

}  // namespace
}  // namespace vesk
