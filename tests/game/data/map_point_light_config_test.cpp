// The point-light file: names copied into the records (or a kind in their place), the optional
// third vector and direction with their defaults, directions made unit length, blocks whose runs
// are cut at the end of the point-light list, and the ignored id-count list.
#include "game/data/maps/map_point_light_config.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {
using varo::operator""_h;

constexpr uint8_t kMapPointLightArea = 12;

class MapPointLightConfigTest : public ::testing::Test {
protected:
    bool Load(const cfgw::Writer& w) {
        image = w.Build();
        return GDSMapPointlightConfig::GetLoadCallback()(kMapPointLightArea, &table, image.data(),
                                                          static_cast<uint32_t>(image.size()));
    }
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kMapPointLightArea}};
    std::vector<uint8_t> image;
    // Declared last, so the table is destroyed before the scope and the allocator that its memory
    // comes from.
    GDSMapPointlightConfig table;
};

// Appends 1 to 4 for the first vector and 5 to 8 for the second. It returns the builder, so a
// caller can go on with the optional third vector, direction and angle.
cfgw::EntryBuilder& Vectors(cfgw::EntryBuilder& e) {
    return e.Float(1).Float(2).Float(3).Float(4).Float(5).Float(6).Float(7).Float(8);
}

TEST_F(MapPointLightConfigTest, LightsAndBlocks) {
    cfgw::Writer w;
    w.Entry("BLOCK_LIST_BEG").Int(3);
    w.Entry("BLOCK").Str("blk_a").Int(0).Int(2);
    w.Entry("BLOCK").Str("blk_b").Int(3).Int(9);  // runs past the lights: cut
    w.Entry("BLOCK").Str("blk_c").Int(4).Int(1);  // starts past the lights: none
    w.Entry("BLOCK_LIST_END");
    w.Entry("POINT_LIGHT_LIST_BEG").Int(4);
    Vectors(w.Entry("POINT_LIGHT").Str("lamp").Int(0x102));  // ends after the second vector
    Vectors(w.Entry("POINT_LIGHT").Int(7)).Float(0.5f).Float(0.5f).Float(0.5f).Float(1).Float(0).Float(0).Float(0)
        .Float(90);  // a kind first: no name; a zero direction
    Vectors(w.Entry("POINT_LIGHT").Str(std::string(40, 'x')).Int(1)).Float(1).Float(1).Float(1).Float(1)
        .Float(0).Float(0).Float(2).Float(30);
    Vectors(w.Entry("POINT_LIGHT").Str("fourth").Int(2));
    Vectors(w.Entry("POINT_LIGHT").Str("fifth").Int(2));  // past the count: refused
    w.Entry("POINT_LIGHT_LIST_END");
    w.Entry("POINT_LIGHT_ID_CNT_LIST_BEG").Int(2);
    w.Entry("POINT_LIGHT_ID_CNT").Int(1).Int(2);
    w.Entry("POINT_LIGHT_ID_CNT_LIST_END");
    ASSERT_TRUE(Load(w));

    const MapPointLightRecord* lamp = table.m_lights.At(0);
    EXPECT_STREQ(lamp->name, "lamp");
    // The kind keeps its low 8 bits: 0x102 becomes 2.
    EXPECT_EQ(lamp->kind, 2u);
    EXPECT_FLOAT_EQ(lamp->first[0], 1.0f);
    EXPECT_FLOAT_EQ(lamp->second[3], 8.0f);
    // This light ended after its second vector, so the rest are defaults: ones in the third
    // vector, a direction pointing down the y axis, and an angle of 220 degrees, 3.8397243 in
    // radians.
    EXPECT_FLOAT_EQ(lamp->third[2], 1.0f);
    EXPECT_FLOAT_EQ(lamp->direction[1], -1.0f);
    EXPECT_FLOAT_EQ(lamp->angle, 3.8397243f);
    const MapPointLightRecord* unnamed = table.m_lights.At(1);
    EXPECT_STREQ(unnamed->name, "");
    EXPECT_EQ(unnamed->kind, 7u);
    EXPECT_FLOAT_EQ(unnamed->third[0], 0.5f);
    // A direction of zero length cannot be made unit length, so the default direction takes its
    // place. The angle of 90 degrees is still read and turned into radians.
    EXPECT_FLOAT_EQ(unnamed->direction[0], 0.0f);
    EXPECT_FLOAT_EQ(unnamed->direction[1], -1.0f);
    EXPECT_FLOAT_EQ(unnamed->angle, 1.5707963f);
    const MapPointLightRecord* longName = table.m_lights.At(2);
    // Of the 40 characters, 31 are kept and the name stays terminated.
    EXPECT_EQ(std::string(longName->name), std::string(31, 'x'));
    // The direction (0, 0, 2) has length 2 and is divided by it, giving 1 on the z axis.
    EXPECT_FLOAT_EQ(longName->direction[2], 1.0f);
    EXPECT_FLOAT_EQ(longName->angle, 30.0f * 0.017453292f);
    // The two-entry id-count list in the file was skipped without failing the load.
    EXPECT_EQ(table.m_third.GetCount(), 0u);

    const MapPointLightBlock* a = table.FindBlock("blk_a"_h);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(table.GetBlockLightCount(a), 2u);
    EXPECT_EQ(table.GetBlockLight(a, 1), unnamed);
    // Light 2 exists, but the block's run of two ends before it.
    EXPECT_EQ(table.GetBlockLight(a, 2), nullptr);
    const MapPointLightBlock* b = table.FindBlock("blk_b"_h);
    // The block starts at light 3 of four and asks for nine, so 4 - 3 = 1 is left. "blk_c" starts
    // at 4, the end of the list, and gets 0.
    EXPECT_EQ(table.GetBlockLightCount(b), 1u);
    EXPECT_STREQ(table.GetBlockLight(b, 0)->name, "fourth");
    EXPECT_EQ(table.GetBlockLightCount(table.FindBlock("blk_c"_h)), 0u);
    EXPECT_EQ(table.FindBlock("blk_d"_h), nullptr);
    table.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
    EXPECT_EQ(table.FindBlock("blk_a"_h), nullptr);
}

TEST_F(MapPointLightConfigTest, RefusedCountsLeaveEmptyLists) {
    cfgw::Writer w;
    w.Entry("BLOCK").Str("early").Int(0).Int(1);  // no list yet
    w.Entry("BLOCK_LIST_BEG").Int(0);
    w.Entry("BLOCK").Str("blk").Int(0).Int(1);
    // A negative count is refused just like the 0 above, so the light after it has no list to go
    // into.
    w.Entry("POINT_LIGHT_LIST_BEG").Int(-2);
    Vectors(w.Entry("POINT_LIGHT").Str("lamp").Int(0));
    // Refused counts and entries without a list are skipped; they do not make the load fail.
    ASSERT_TRUE(Load(w));
    EXPECT_EQ(table.m_blocks.GetCount(), 0u);
    EXPECT_EQ(table.m_lights.GetCount(), 0u);
    EXPECT_EQ(table.FindBlock("blk"_h), nullptr);
    table.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

}  // namespace
}  // namespace vesk
