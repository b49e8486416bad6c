// The arranged map over a node tree written by our skeleton writer: which nodes become blocks,
// range shapes and lights, the set-up states, the classification of a point against box and
// cylinder shapes (the edges of the build and keep ranges), the range update's loads, unloads
// and its short cut, and the floor of a point.
#include "game/map/arrangement/map_arrangement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/model/model_object.h"
#include "engine/model/res_skeleton.h"
#include "game/world/map/map_events.h"
#include "tests/engine/object/object_fixture.h"
#include "tests/game/map/slot_maps.h"
#include "tests/support/peek/game/map/arrangement/map_arrangement_peek.h"
#include "tools/assetwriter/skeleton_writer.h"

namespace vesk {
namespace {

using varo::operator""_h;
using varo::kInvalidMapIndex;
using test::SlotMaps;

using Bone = varo::assetwriter::SkeletonBone;

class MapArrangementTest : public varo::test::ObjectSystemTest {
protected:
    void SetUp() override {
        ObjectSystemTest::SetUp();
        ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
        m_previous = varo::SetMapController(&m_maps);
        // Nodes: 0 root, 1 a box block at the origin, 4 a cylinder block at x 100 with a local
        // light, 7 a "bk" node under a block (no block), and a box block without shapes.
        m_spec.withNames = true;
        m_spec.bones = {
            {.name = "root"},
            {.name = "bk_box", .parent = 0},
            {.name = "spatial_b0", .parent = 1},
            {.name = "box0", .parent = 2, .scale = {20, 10, 20}},
            {.name = "bk_cyl", .parent = 0},
            {.name = "spatial_c1", .parent = 4},
            {.name = "cyl1", .parent = 5, .scale = {5, 4, 5}, .translation = {100, 0, 0}},
            {.name = "bk_nested", .parent = 4},
            {.name = "light_l_cyl", .parent = 4},
            {.name = "bk_bare", .parent = 0},
            {.name = "light_g_sun", .parent = 0},
        };
    }
    void TearDown() override {
        if (m_object != nullptr) varo::CObject::Delete(m_object);
        m_object = nullptr;
        m_skeleton.Release();
        varo::SetMapController(m_previous);
        ObjectSystemTest::TearDown();
    }
    // The map object with its node tree and arrangement, created and stepped until ready.
    CMapArrangementParam* Build(float radiusToDestroyOffset = 15.0f) {
        m_image = varo::assetwriter::WriteSkeleton(m_spec).Emit(false);
        EXPECT_TRUE(m_skeleton.Setup(varo::kAreaNotOwned, m_image.data(), static_cast<uint32_t>(m_image.size())));
        m_object = varo::CreateObjectInArea<varo::CModelObject>(kArea, "field_map", nullptr, 0);
        m_object->GetModel().SetSkeleton(&m_skeleton);
        auto* arrangement = static_cast<CMapArrangementParam*>(
            varo::CreateRegisteredObject(m_object, kArea, "CMapArrangementParam"_h));
        if (arrangement == nullptr) return nullptr;
        arrangement->m_radiusToDestroyOffset = radiusToDestroyOffset;
        MDL_HANDLE model{1, 0};
        uint32_t own = 5;
        void* args[5] = {&model, nullptr, const_cast<char*>("field_map"), const_cast<char*>("map/"), &own};
        EXPECT_TRUE(arrangement->OnMessage(map_event::kCtrlOnCreate, args, 5, nullptr));
        for (int i = 0; i < 10 && arrangement->OnMessage(map_event::kCtrlOnStepToCreate, nullptr, 0, nullptr); ++i) {
        }
        return arrangement;
    }
    bool Range(CMapArrangementParam* a, float x, float y, float z, float radius = -1.0f) {
        varo::TVector3 point(x, y, z);
        uint8_t create = 1;
        void* args[4] = {&point, &radius, nullptr, &create};
        return a->OnMessage(map_event::kOnUpdateActiveRange, args, 4, nullptr);
    }

    SlotMaps m_maps;
    varo::IMapController* m_previous = nullptr;
    varo::assetwriter::SkeletonSpec m_spec;
    std::vector<uint8_t> m_image;
    varo::CResSkeleton m_skeleton;
    varo::CModelObject* m_object = nullptr;
};

TEST_F(MapArrangementTest, TheNodeTreeGivesBlocksShapesAndLights) {
    CMapArrangementParam* a = Build(-4.0f);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->IsReady());
    EXPECT_EQ(a->m_radiusToDestroyOffset, 0.0f);  // a negative offset counts as none
    // "bk_nested" hangs under a block, not under node 0 or 1: no block of its own.
    ASSERT_EQ(a->GetBlockCount(), 3u);
    EXPECT_EQ(a->FindBlock("bk_nested"_h), nullptr);
    for (uint32_t i = 1; i < a->GetBlockCount(); ++i) EXPECT_LT(a->GetBlock(i - 1)->id, a->GetBlock(i)->id);
    const ArrangementBlock* box = a->FindBlock("bk_box"_h);
    const ArrangementBlock* cyl = a->FindBlock("bk_cyl"_h);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(cyl, nullptr);
    const BlockRangeShape* boxShape = a->GetRangeShape(*box, 0);
    const BlockRangeShape* cylShape = a->GetRangeShape(*cyl, 0);
    ASSERT_NE(boxShape, nullptr);
    ASSERT_NE(cylShape, nullptr);
    EXPECT_EQ(a->GetRangeShape(*box, 1), nullptr);
    EXPECT_EQ(boxShape->type, kRangeShapeBox);
    EXPECT_FLOAT_EQ(boxShape->volume, 20.0f * 10.0f * 20.0f);
    EXPECT_FLOAT_EQ(boxShape->radius, 20.0f * 0.70710677f);
    EXPECT_EQ(cylShape->type, kRangeShapeCylinder);  // the ninth character of "spatial_c1"
    EXPECT_FLOAT_EQ(cylShape->volume, 5.0f * 5.0f * 4.0f * 3.14159265f);
    EXPECT_FLOAT_EQ(cylShape->radius, 10.0f * 0.70710677f);
    EXPECT_EQ(a->GetBlockInfo(*cyl)->lightNode, 8u);
    EXPECT_EQ(a->GetBlockInfo(*box)->lightNode, 0u);
    EXPECT_EQ(a->FindBlockInfo("bk_bare"_h)->shapeCount, 0u);

    // A second creation leaves the first in place.
    MDL_HANDLE other{9, 3};
    void* args[5] = {&other, nullptr, const_cast<char*>("else"), nullptr, nullptr};
    EXPECT_FALSE(a->OnMessage(map_event::kCtrlOnCreate, args, 5, nullptr));
    EXPECT_EQ(a->GetMapId(), static_cast<uint32_t>("field_map"_h));
}

// More range shapes than the table holds: the first 512 are kept, the rest dropped and reported.
TEST_F(MapArrangementTest, ShapesBeyondTheTableAreDroppedAndReported) {
    m_spec.bones.resize(3);
    for (int i = 0; i < 520; ++i) m_spec.bones.push_back({.name = "box" + std::to_string(i), .parent = 2});
    const uint32_t reports = varo::GetBadDataReportCount();
    CMapArrangementParam* a = Build();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetShapeCount(), CMapArrangementParam::kShapeCapacity);
    EXPECT_EQ(a->FindBlockInfo("bk_box"_h)->shapeCount, CMapArrangementParam::kShapeCapacity);
    EXPECT_EQ(varo::GetBadDataReportCount(), reports + 1);
}

TEST_F(MapArrangementTest, PointsAreClassifiedAtTheEdgesOfTheBuildAndKeepRanges) {
    CMapArrangementParam* a = Build(15.0f);
    ASSERT_NE(a, nullptr);
    const ArrangementBlock& box = *a->FindBlock("bk_box"_h);
    const ArrangementBlock& cyl = *a->FindBlock("bk_cyl"_h);
    const BlockRangeShape& boxShape = *a->GetRangeShape(box, 0);
    const BlockRangeShape& cylShape = *a->GetRangeShape(cyl, 0);
    // Build radius 10; without a height anywhere the band is unlimited. The box reaches x 10.
    ASSERT_TRUE(Range(a, 0, 0, 0, 10.0f));
    EXPECT_GT(vesk::MapArrangementParamPeek::GetCurrentHeight(*a), 1e37f);
    struct Case {
        const char* what;
        bool cylinder;
        float p[3];
        RangeClass expected;
    } cases[] = {
        {"inside the box", false, {0, 0, 0}, kRangeBuild},
        {"exactly the build radius away (s = R^2)", false, {20, 0, 0}, kRangeBuild},
        {"between build and keep range", false, {30, 0, 0}, kRangeKeep},
        {"beyond the keep range", false, {36, 0, 0}, kRangeOutside},
        {"above the box: the band is unlimited", false, {0, 30, 0}, kRangeBuild},
        {"at the cylinder's rim plus R", true, {115, 0, 0}, kRangeBuild},
        {"in the cylinder's keep ring", true, {125, 0, 0}, kRangeKeep},
        {"past the bounding reach", true, {140, 0, 0}, kRangeOutside},
    };
    for (const Case& c : cases) {
        const RangeClass got = a->ClassifyPoint(c.p, c.cylinder ? cyl : box, c.cylinder ? cylShape : boxShape);
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

TEST_F(MapArrangementTest, TheRangeUpdateLoadsKeepsAndUnloadsBlocks) {
    CMapArrangementParam* a = Build(15.0f);
    ASSERT_NE(a, nullptr);
    ArrangementBlock& box = *a->FindBlock("bk_box"_h);
    ArrangementBlock& cyl = *a->FindBlock("bk_cyl"_h);
    ArrangementBlock& bare = *a->FindBlock("bk_bare"_h);
    ASSERT_TRUE(Range(a, 0, 0, 0, 10.0f));
    EXPECT_NE(box.slot, kInvalidMapIndex);
    EXPECT_EQ(cyl.slot, kInvalidMapIndex);
    EXPECT_EQ(bare.slot, kInvalidMapIndex);  // a block without shapes never loads by range
    EXPECT_EQ(m_maps.made.size(), 1u);

    // The same point and radius again: nothing happens at all.
    m_maps.refuse = true;
    box.slot = kInvalidMapIndex;
    ASSERT_TRUE(Range(a, 0, 0, 0, 10.0f));
    EXPECT_EQ(box.slot, kInvalidMapIndex);
    m_maps.refuse = false;
    // ... until something marks the range dirty.
    uint8_t off = 0;
    void* args[1] = {&off};
    a->OnMessage(map_event::kOnSetAlwaysActiveRange, args, 1, nullptr);
    ASSERT_TRUE(Range(a, 0, 0, 0, 10.0f));
    ASSERT_NE(box.slot, kInvalidMapIndex);
    const uint32_t loaded = box.slot;

    // Between build and keep range a loaded block stays; beyond it goes.
    ASSERT_TRUE(Range(a, 30, 0, 0, 10.0f));
    EXPECT_EQ(box.slot, loaded);
    ASSERT_TRUE(Range(a, 36, 0, 0, 10.0f));
    EXPECT_EQ(box.slot, kInvalidMapIndex);
    ASSERT_EQ(m_maps.released.size(), 1u);
    EXPECT_EQ(m_maps.released[0], loaded);
    // A block coming into the keep range is not loaded by it.
    ASSERT_TRUE(Range(a, 30, 0, 0, 10.0f));
    EXPECT_EQ(box.slot, kInvalidMapIndex);

    // Always active: every block is wanted wherever the point is.
    uint8_t on = 1;
    args[0] = &on;
    a->OnMessage(map_event::kOnSetAlwaysActiveRange, args, 1, nullptr);
    ASSERT_TRUE(Range(a, 9000, 0, 0, 10.0f));
    EXPECT_NE(box.slot, kInvalidMapIndex);
    EXPECT_NE(cyl.slot, kInvalidMapIndex);
    EXPECT_NE(bare.slot, kInvalidMapIndex);
}

TEST_F(MapArrangementTest, FloorsComeFromFloorBoxesLargerThanTheirSmallestVolume) {
    CMapArrangementParam* a = Build();
    ASSERT_NE(a, nullptr);
    ArrangementBlock& box = *a->FindBlock("bk_box"_h);
    const float origin[3] = {0, 0, 0};
    // The default floor box (0.01 on each axis) never counts: floor 1.
    EXPECT_EQ(a->FindFloorOfPoint(origin, false), 1);
    box.floor = 4;
    box.floorScale[0] = box.floorScale[1] = box.floorScale[2] = 5.0f;
    EXPECT_EQ(a->FindFloorOfPoint(origin, false), 4);
    const float outside[3] = {6, 0, 0};
    EXPECT_EQ(a->FindFloorOfPoint(outside, false), 1);

    // A cylinder block counts by its radius: 4 units off its axis is inside a radius of 5,
    // though beyond half of it.
    ArrangementBlock& cyl = *a->FindBlock("bk_cyl"_h);
    cyl.floor = 6;
    cyl.floorScale[0] = cyl.floorScale[1] = cyl.floorScale[2] = 10.0f;
    cyl.floorPosition[0] = 100.0f;
    const float offAxis[3] = {104, 0, 0};
    EXPECT_EQ(a->FindFloorOfPoint(offAxis, false), 6);
    const float pastRim[3] = {106, 0, 0};
    EXPECT_EQ(a->FindFloorOfPoint(pastRim, false), 1);
}

}  // namespace
}  // namespace vesk
