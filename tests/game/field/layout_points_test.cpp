// The function points of the world map's own layout data: the records whose point has flag A
// clear are check areas, those with flag A set (of kind 1 with a configured row) are targets;
// records that are inactive, switched off by flag B or whose map piece is gone are neither.
#include <gtest/gtest.h>

#include <memory>

#include "engine/object/map_controller.h"
#include "game/field/field_targets.h"
#include "game/field/target_objects.h"
#include "game/world/map/check_areas.h"
#include "game/world/map/map_config_set.h"
#include "game/world/map/map_layout_set.h"
#include "tests/game/field/field_world_fixture.h"

namespace vesk {
namespace {

using varo::operator""_h;

// A map controller whose pieces 0 to 3 have objects.
class PieceMaps final : public varo::IMapController {
public:
    void Term() override {}
    bool CreateMap(uint8_t, uint32_t*, const varo::MapCreateInfo&) override { return false; }
    bool CreateMapKept(uint8_t, uint32_t*, const varo::MapCreateInfo&) override { return false; }
    bool IsKindLoading(uint8_t) override { return false; }
    bool IsMapLoading(uint32_t) override { return false; }
    bool IsAnyMapLoading() override { return false; }
    bool Update() override { return true; }
    bool ReleaseMap(uint32_t) override { return false; }
    bool ReleaseAllMaps() override { return false; }
    bool CollectReleasedMaps() override { return false; }
    // Indices 0 to 3 answer the root object and the rest null, so a record whose mapEntry is 3
    // still has its piece while one with 9 has lost it.
    varo::CObject* GetMapObject(uint32_t index) override { return index < 4 ? varo::GetRootObject() : nullptr; }
    uint32_t FindMapByName(const uint32_t*) override { return varo::kInvalidMapIndex; }
    uint8_t SendEventToCurrentMap(const uint32_t*, void**, uint32_t, uint8_t) override { return 0; }
    uint8_t SendMapMessage(uint32_t, varo::MapMessageBatch*, uint8_t) override { return 0; }
    uint8_t SendMapEvent(uint32_t, const uint32_t*, void**, uint32_t, uint8_t) override { return 0; }
    uint32_t GetCurrentMap() override { return 0; }
    void SetCurrentMap(uint32_t) override {}
    uint32_t GetInvalidMapIndex() override { return varo::kInvalidMapIndex; }
};

class LayoutPointsTest : public test::FieldWorldFixture {
protected:
    void SetUp() override {
        FieldWorldFixture::SetUp();
        // The controller swapped out here is kept for TearDown, which puts it back before maps is
        // destroyed.
        previous = varo::SetMapController(&maps);
        rows[0] = MapFuncPointAnimeRecord{};
        rows[0].value11 = 2;  // icon at the point
        rows[0].flag = 0;  // no facing test
        config->funcPoint.m_animes.Init(rows, 1);
        config->funcPoint.MarkLoaded(nullptr, 0);
        layouts->config = config.get();
        layouts->funcPoints = points;
        layouts->funcPointCount = 3;
        points[0] = MapFuncPointSlot{};
        points[0].pointId = 100;  // flag A clear: an area
        points[1] = MapFuncPointSlot{};
        points[1].pointId = 200;  // flag A set, kind 1, row 0: a target
        points[1].flagA = 1;
        // A copy of point 1, so it would be a target as well; besides the id, flagB is all that
        // sets it apart.
        points[2] = points[1];
        points[2].pointId = 300;
        points[2].flagB = 1;  // off for records with their flag
        struct Record {
            int32_t point;
            int32_t entry;
            uint8_t active;
            uint8_t flag;
        };
        // By index: 0 is a live area; 1 is a live target; 2 names piece 9, which has no object; 3
        // is inactive; 4 and 5 share point 2, whose flagB drops record 4 (flag 1) and leaves
        // record 5 (flag 0) as a target.
        const Record records[] = {{0, 0, 1, 0}, {1, 1, 1, 0}, {0, 9, 1, 0}, {1, 2, 0, 0}, {2, 3, 1, 1}, {2, 3, 1, 0}};
        layouts->layoutCount = 0;
        for (const Record& r : records) {
            // The count goes up as the slot is taken, so shape.x below becomes the index plus 1:
            // layouts[1] gets 2.0, which the test reads back as the first target's position.
            LayoutInfoBase& layout = layouts->layouts[layouts->layoutCount++];
            layout.funcPoint = r.point;
            layout.mapEntry = r.entry;
            layout.active = r.active;
            layout.flag = r.flag;
            layout.shape.kind = AreaShape::kCylinder;
            layout.shape.a = 1.0f;
            layout.shape.x = static_cast<float>(layouts->layoutCount);
        }
        world->GetMapTables().activeMap = 1;
        // A nonzero dataId at the active index is what makes this map count as present; the test
        // sets it to 0 to take the map away.
        world->GetMapTables().entries[1].dataId = "m01"_h;
        world->SetWorldMapData(layouts.get());
    }
    // The world holds only a pointer to the layouts, so it lets go of them before the fixture's
    // members are destroyed.
    void TearDown() override {
        world->SetWorldMapData(nullptr);
        varo::SetMapController(previous);
        FieldWorldFixture::TearDown();
    }
    PieceMaps maps;
    varo::IMapController* previous = nullptr;
    MapFuncPointAnimeRecord rows[1];
    MapFuncPointSlot points[3];
    std::unique_ptr<MapConfigSet> config = std::make_unique<MapConfigSet>();
    std::unique_ptr<MapLayoutSet> layouts = std::make_unique<MapLayoutSet>();
};

TEST_F(LayoutPointsTest, AreasAndTargetsComeFromTheLiveRecords) {
    CollectTriggerAreas(*world, false);
    CheckAreaTracker& areas = world->GetCheckAreas();
    ASSERT_EQ(areas.GetAreaCount(), 1u);
    EXPECT_EQ(areas.GetArea(0).id, 100u);
    EXPECT_EQ(areas.GetArea(0).value, 0u);
    EXPECT_EQ(areas.GetArea(0).kind, 2);
    // The area refers to the layout record itself, not to a copy, so the record has to outlive the
    // tracker's use of it.
    EXPECT_EQ(areas.GetArea(0).area, &layouts->layouts[0]);
    CollectTriggerAreas(*world, true);  // skipping the second list skips the map's data too
    EXPECT_EQ(areas.GetAreaCount(), 0u);

    world->GetTargetManager().Clear();
    CollectFieldTargets(*world);
    CRpgTargetManager& targets = world->GetTargetManager();
    ASSERT_EQ(targets.GetCount(), 2);
    const auto* first = static_cast<const CTargetObjectFuncPoint*>(targets.GetEntry(0).GetTarget());
    EXPECT_EQ(first->id, 200u);
    // The index is that of the layout record, not of the point; the last target shows the
    // difference, with index 5 for point 2.
    EXPECT_EQ(first->index, 1u);
    EXPECT_EQ(first->listNumber, 2);
    // Both values come from row 0: value11 of 2 gives the placement, and flag 0 gives facingFree
    // 1.
    EXPECT_EQ(first->iconPlacement, 2);
    EXPECT_EQ(first->facingFree, 1);
    EXPECT_EQ(first->areaShape, &layouts->layouts[1].shape);
    EXPECT_EQ(first->position.x, 2.0f);
    EXPECT_EQ(static_cast<const CTargetObjectFuncPoint*>(targets.GetEntry(1).GetTarget())->index, 5u);

    // No world map: neither.
    world->GetMapTables().entries[1].dataId = 0;
    // The first call had the same arguments and found one area, so the cleared dataId alone
    // accounts for the empty result.
    CollectTriggerAreas(*world, false);
    EXPECT_EQ(areas.GetAreaCount(), 0u);
}

}  // namespace
}  // namespace vesk
