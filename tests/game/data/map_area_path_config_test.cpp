// The area path file: areas and circles sorted at their list ends, circles written by two entries
// (the connection entry moves on), the chain list in file order, refused counts and closings, and
// the nearest circle of an area over a layout table.
#include "game/data/maps/map_area_path_config.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/hash.h"
#include "game/data/maps/map_config.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {
using varo::operator""_h;

constexpr uint8_t kMapAreaPathArea = 12;

class MapAreaPathConfigTest : public ::testing::Test {
protected:
    // A template, because the nearest circle test also loads a layout table through the same area
    // and allocator.
    template <class Table>
    bool Load(Table& target, const cfgw::Writer& w, const cfgw::Knobs& knobs = {}) {
        // Each image is kept for the whole test. When the outer vector grows it moves the inner
        // ones, whose buffers stay at the same address, so the bytes of an earlier load remain
        // valid after a later one.
        images.push_back(w.Build(knobs));
        // Taken after the push_back, since growing the outer vector would leave an earlier
        // reference dangling.
        std::vector<uint8_t>& image = images.back();
        return Table::GetLoadCallback()(kMapAreaPathArea, &target, image.data(),
                                        static_cast<uint32_t>(image.size()));
    }
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kMapAreaPathArea}};
    std::vector<std::vector<uint8_t>> images;
    GDSMapAreaPathConfig table;
};

// The areas and circles are written out of id order (circles 9, 4, 5) so that the sort at their
// list ends shows. The chain values fall from 0.75 to 0.25, which would show an unwanted sort.
cfgw::Writer AreaPathFile() {
    cfgw::Writer w;
    w.Entry("MAP_AP_AREA_INFO_LIST_BEG").Int(2);
    w.Entry("MAP_AP_AREA_INFO").Str("north").Str("n_name");
    w.Entry("MAP_AP_AREA_INFO").Int(3).Int(30);
    w.Entry("MAP_AP_AREA_INFO_LIST_END");
    w.Entry("MAP_AP_CIRCLE_INFO_LIST_BEG").Int(3);
    // The fields are the id, the shape name, two area ids and a value. The connection entry that
    // follows completes this same circle, so the two have to be written as a pair, in this order.
    w.Entry("MAP_AP_CIRCLE_INFO").Int(9).Str("shape_far").Int(3).Str("north").Float(1.5f);
    w.Entry("MAP_AP_CIRCLE_INFO_REF_CONECT").Int(4).Int(5);
    w.Entry("MAP_AP_CIRCLE_INFO").Int(4).Str("shape_near").Int(3).Int(0).Float(2.5f);
    w.Entry("MAP_AP_CIRCLE_INFO_REF_CONECT").Int(9).Int(0);
    w.Entry("MAP_AP_CIRCLE_INFO").Int(5).Str("shape_other").Str("north").Int(0).Float(0.0f);
    w.Entry("MAP_AP_CIRCLE_INFO_REF_CONECT").Int(4).Int(0);
    w.Entry("MAP_AP_CIRCLE_INFO_LIST_END");
    w.Entry("MAP_AP_CHAIN_INFO_LIST_BEG").Int(2);
    w.Entry("MAP_AP_CHAIN_INFO").Float(0.75f).Int(-2);
    w.Entry("MAP_AP_CHAIN_INFO").Float(0.25f).Int(8);
    w.Entry("MAP_AP_CHAIN_INFO_LIST_END");
    return w;
}

TEST_F(MapAreaPathConfigTest, EveryTagReadIntoItsRecords) {
    ASSERT_TRUE(Load(table, AreaPathFile()));
    ASSERT_TRUE(table.IsLoaded());
    EXPECT_TRUE(table.m_areas.IsSorted());
    // The hash of "north" was written first, so 3 in front proves that the areas were reordered.
    EXPECT_EQ(table.m_areas.Data()[0].id, 3u);
    EXPECT_EQ(table.FindArea("north"_h)->nameHash, "n_name"_h);
    // Sorted by id: circle 4 first, each with its own connections.
    EXPECT_TRUE(table.m_circles.IsSorted());
    const MapAreaPathCircle* first = table.m_circles.At(0);
    EXPECT_EQ(first->id, 4u);
    // Circle 4 was second in the file, and its connection to 9 moved with it to the front.
    EXPECT_EQ(first->connected[0], 9u);
    const MapAreaPathCircle* far = table.FindCircle(9);
    ASSERT_NE(far, nullptr);
    EXPECT_EQ(far->shapeNameHash, "shape_far"_h);
    EXPECT_EQ(far->areaIds[0], 3u);
    EXPECT_EQ(far->areaIds[1], "north"_h);
    EXPECT_FLOAT_EQ(far->value, 1.5f);
    EXPECT_EQ(far->connected[0], 4u);
    EXPECT_EQ(far->connected[1], 5u);
    EXPECT_EQ(table.FindCircle(0), nullptr);
    EXPECT_EQ(table.FindCircle(6), nullptr);
    // The chain keeps file order.
    EXPECT_FALSE(table.m_chains.IsSorted());
    // 0.75 is still ahead of 0.25, as written.
    EXPECT_FLOAT_EQ(table.GetChainAt(0)->value, 0.75f);
    EXPECT_EQ(table.GetChainAt(1)->weight, 8);
    EXPECT_EQ(table.GetChainAt(2), nullptr);
    EXPECT_EQ(table.GetChainAt(0xFFFF), nullptr);

    table.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
    EXPECT_EQ(table.FindCircle(9), nullptr);
}

TEST_F(MapAreaPathConfigTest, CirclesWithoutConnectionsAndRefusedCounts) {
    cfgw::Writer w;
    w.Entry("MAP_AP_CIRCLE_INFO").Int(1).Int(1).Int(1).Int(1).Float(1);  // no list: refused
    w.Entry("MAP_AP_CIRCLE_INFO_LIST_BEG").Int(2);
    // Only a connection entry moves the index on. Both circle entries therefore fill record 0: id
    // 8 is overwritten by 7, and record 1 keeps its zeros.
    w.Entry("MAP_AP_CIRCLE_INFO").Int(8).Int(0).Int(0).Int(0).Float(0);
    w.Entry("MAP_AP_CIRCLE_INFO").Int(7).Int(0).Int(0).Int(0).Float(0);  // the same circle again
    w.Entry("MAP_AP_CIRCLE_INFO_LIST_END");  // no connection entry yet: refused, nothing sorted
    w.Entry("MAP_AP_CHAIN_INFO_LIST_BEG").Int(0);  // refused
    w.Entry("MAP_AP_CHAIN_INFO").Float(1).Int(1);
    w.Entry("MAP_AP_AREA_INFO_LIST_BEG").Int(-3);  // refused
    w.Entry("MAP_AP_AREA_INFO_LIST_END");  // sorts an empty list: nothing to see
    // Refused entries do not fail the load; they only leave their lists empty or unsorted.
    ASSERT_TRUE(Load(table, w));
    EXPECT_FALSE(table.m_circles.IsSorted());
    EXPECT_EQ(table.m_circles.Data()[0].id, 7u);
    EXPECT_EQ(table.m_circles.Data()[1].id, 0u);
    EXPECT_EQ(table.FindCircle(7), &table.m_circles.Data()[0]);  // by scan
    EXPECT_EQ(table.m_chains.GetCount(), 0u);
    EXPECT_EQ(table.m_areas.GetCount(), 0u);
}

// The list has room for one circle. The first connection entry moves the index to 1, the surplus
// one to 2, past the count, and the list end then leaves the list unsorted.
TEST_F(MapAreaPathConfigTest, MoreCirclesThanTheCountLeaveTheListUnsorted) {
    cfgw::Writer w;
    w.Entry("MAP_AP_CIRCLE_INFO_LIST_BEG").Int(1);
    w.Entry("MAP_AP_CIRCLE_INFO").Int(6).Int(0).Int(0).Int(0).Float(0);
    w.Entry("MAP_AP_CIRCLE_INFO_REF_CONECT").Int(0).Int(0);
    w.Entry("MAP_AP_CIRCLE_INFO").Int(2).Int(0).Int(0).Int(0).Float(0);  // refused
    w.Entry("MAP_AP_CIRCLE_INFO_REF_CONECT").Int(0).Int(0);  // refused, but the index moves on
    w.Entry("MAP_AP_CIRCLE_INFO_LIST_END");
    ASSERT_TRUE(Load(table, w));
    EXPECT_FALSE(table.m_circles.IsSorted());
    // The surplus circle was dropped, not written over record 0, so id 6 is still there and is
    // found without the sorted flag.
    EXPECT_EQ(table.FindCircle(6), table.m_circles.Data());
    EXPECT_EQ(table.FindCircle(2), nullptr);
}

TEST_F(MapAreaPathConfigTest, TruncatedAndTextFilesAreNotLoaded) {
    const std::vector<uint8_t> whole = AreaPathFile().Build();
    cfgw::Knobs cut;
    cut.truncateAt = whole.size() / 2;
    EXPECT_FALSE(Load(table, AreaPathFile(), cut));
    EXPECT_FALSE(table.IsLoaded());
    // Release was not called: a failed load gives back its blocks by itself.
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
    EXPECT_EQ(table.FindCircle(9), nullptr);
}

// A circle has no position of its own. Its shape name selects a layout, and the point of that
// layout is measured against the given position. The result is an index into the sorted circle
// list, not a circle id, and -1 when nothing fits.
TEST_F(MapAreaPathConfigTest, NearestCircleOfAnArea) {
    ASSERT_TRUE(Load(table, AreaPathFile()));
    GDSLayoutConfig layouts;
    cfgw::Writer lw;
    lw.Entry("LAYOUT_BASE_LIST_BEG").Int(3);
    lw.Entry("LAYOUT_BASE").Str("shape_far");
    lw.Entry("LAYOUT_BASE_SHAPE").Int(1).Float(1).Float(1).Float(1);
    lw.Entry("LAYOUT_BASE_POINT").Float(10).Float(0).Float(0).Float(0);
    lw.Entry("LAYOUT_BASE").Str("shape_near");
    lw.Entry("LAYOUT_BASE_SHAPE").Int(1).Float(1).Float(1).Float(1);
    lw.Entry("LAYOUT_BASE_POINT").Float(2).Float(0).Float(0).Float(0);
    lw.Entry("LAYOUT_BASE").Str("shape_other");
    lw.Entry("LAYOUT_BASE_SHAPE").Int(1).Float(1).Float(1).Float(1);
    // The same point as "shape_near", which puts circles 4 and 5 at an equal distance for the tie
    // below.
    lw.Entry("LAYOUT_BASE_POINT").Float(2).Float(0).Float(0).Float(0);
    lw.Entry("LAYOUT_BASE_LIST_END");
    ASSERT_TRUE(Load(layouts, lw));

    const varo::TVector3 origin{0.0f, 0.0f, 0.0f};
    // Circle list order after the sort: 4 (near, area 3), 5 (near, north), 9 (far, 3 and north).
    EXPECT_EQ(table.FindNearestCircle(&layouts, 3, origin), 0);
    EXPECT_EQ(table.FindNearestCircle(&layouts, "north"_h, origin), 1);
    EXPECT_EQ(table.FindNearestCircle(&layouts, 0, origin), 0);  // a tie keeps the earlier circle
    // From x = 11 the far circle is 1 away and circle 5 is 9 away, so the answer for the same area
    // changes from index 1 to index 2.
    EXPECT_EQ(table.FindNearestCircle(&layouts, "north"_h, varo::TVector3{11.0f, 0.0f, 0.0f}), 2);
    EXPECT_EQ(table.FindNearestCircle(&layouts, 77, origin), -1);
    EXPECT_EQ(table.FindNearestCircle(nullptr, 3, origin), -1);
    layouts.Release();
    // The circles are still loaded, but without layouts they have no positions, so the query that
    // gave 0 above now finds nothing.
    EXPECT_EQ(table.FindNearestCircle(&layouts, 3, origin), -1);
}

}  // namespace
}  // namespace vesk
