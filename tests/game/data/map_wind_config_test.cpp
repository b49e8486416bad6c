// The wind and rail camera files: wind setting lists counted through the file (refused ones too),
// settings bounded by their block, the optional flag, rail camera rates clamped, angles in radians
// and 16-bit counts.
#include "game/data/maps/map_wind_config.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/hash.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Writes small config images, runs them through the load callbacks of the two tables and checks
// what the lookups then return. The fixture supplies the allocator under the number that is passed
// to each callback, so blocks taken by a load show up in its live count. A test therefore ends its
// table with Release and expects that count to be zero. Many numbers are too wide for their field
// or too many for their list, which pins down how the loaders cut and refuse input.
constexpr uint8_t kMapWindArea = 12;

class MapWindConfigTest : public ::testing::Test {
protected:
    template <class Table>
    bool Load(Table& target, const cfgw::Writer& w, const cfgw::Knobs& knobs = {}) {
        // Each image stays in the fixture until the test ends. When the outer vector grows, the
        // inner vectors are moved and keep their buffers, so pointers into an earlier image stay
        // valid.
        images.push_back(w.Build(knobs));
        std::vector<uint8_t>& image = images.back();
        return Table::GetLoadCallback()(kMapWindArea, &target, image.data(),
                                        static_cast<uint32_t>(image.size()));
    }
    // Declared before the scope that holds its address, so it is also destroyed after it.
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kMapWindArea}};
    std::vector<std::vector<uint8_t>> images;
};

// A setting of 16 values (flag left out) numbered from `base`, then the optional flag.
cfgw::EntryBuilder& Setting(cfgw::Writer& w, float base) {
    // Value n carries base + n - 1, except values 7 and 13, which are the integers for the two
    // byte fields. The entry is returned so that a caller can append the flag as value 17.
    cfgw::EntryBuilder& e = w.Entry("MAP_WIND_DATA_INFO");
    e.Float(base).Float(base + 1).Float(base + 2).Float(base + 3).Float(base + 4).Float(base + 5);
    // Wider than a byte: 0x1FF keeps its low 8 bits and reads back as 0xFF.
    e.Int(0x1FF);  // byte A
    e.Float(base + 7).Float(base + 8).Float(base + 9).Float(base + 10).Float(base + 11);
    e.Int(0x102);  // byte B
    return e.Float(base + 13).Float(base + 14).Float(base + 15);
}

TEST_F(MapWindConfigTest, SettingListsBelongToWindRecordsInTurn) {
    // The first setting list stands once between the wind records and once after the end of their
    // list. Both layouts must give the same table, because the owner follows from the running
    // number of the setting list and not from the record read last.
    for (bool between : {false, true}) {
        cfgw::Writer w;
        w.Entry("MAP_WIND_DATA_LIST_BEG").Int(3);
        w.Entry("MAP_WIND_DATA").Str("m01");
        if (between) {
            w.Entry("MAP_WIND_DATA_INFO_LIST_BEG").Int(2);
            Setting(w, 1.0f);
            Setting(w, 100.0f).Int(1);
        }
        w.Entry("MAP_WIND_DATA").Str("m02");
        w.Entry("MAP_WIND_DATA").Str("m03");
        w.Entry("MAP_WIND_DATA_LIST_END");
        if (!between) {
            w.Entry("MAP_WIND_DATA_INFO_LIST_BEG").Int(2);
            Setting(w, 1.0f);
            Setting(w, 100.0f).Int(1);
        }
        w.Entry("MAP_WIND_DATA_INFO_LIST_BEG").Int(1);
        Setting(w, 200.0f).Int(2);
        Setting(w, 300.0f);  // past the block: refused
        GDSWindConfig table;
        ASSERT_TRUE(Load(table, w)) << between;

        // Setting lists are matched to wind records by position, so the records keep their file
        // order.
        EXPECT_FALSE(table.m_winds.IsSorted());
        const MapWindRecord* m01 = table.FindWind("m01"_h);
        ASSERT_NE(m01, nullptr);
        ASSERT_EQ(m01->settingCount, 2);
        const MapWindSetting* s0 = GDSWindConfig::GetSetting(m01, 0);
        // With a base of 1, value n reads back as n: second[2] is value 6, floatA value 11 and
        // fourth[2] value 16.
        EXPECT_FLOAT_EQ(s0->first[0], 1.0f);
        EXPECT_FLOAT_EQ(s0->second[2], 6.0f);
        EXPECT_EQ(s0->detail.byteA, 0xFFu);
        EXPECT_FLOAT_EQ(s0->detail.third[0], 8.0f);
        EXPECT_FLOAT_EQ(s0->detail.floatA, 11.0f);
        EXPECT_FLOAT_EQ(s0->detail.floatB, 12.0f);
        EXPECT_EQ(s0->detail.byteB, 2u);
        EXPECT_FLOAT_EQ(s0->detail.fourth[2], 16.0f);
        EXPECT_EQ(s0->detail.flag, 0u);  // absent
        EXPECT_EQ(GDSWindConfig::GetSetting(m01, 1)->detail.flag, 1u);
        EXPECT_EQ(GDSWindConfig::GetSetting(m01, 2), nullptr);
        const MapWindRecord* m02 = table.FindWind("m02"_h);
        ASSERT_EQ(m02->settingCount, 1);
        EXPECT_FLOAT_EQ(GDSWindConfig::GetSetting(m02, 0)->first[0], 200.0f);
        EXPECT_EQ(GDSWindConfig::GetSetting(m02, 0)->detail.flag, 0u);  // 2 is not 1
        // Only two setting lists were opened, so the third record has none.
        const MapWindRecord* m03 = table.FindWind("m03"_h);
        EXPECT_EQ(m03->settings, nullptr);
        EXPECT_EQ(GDSWindConfig::GetSetting(m03, 0), nullptr);
        EXPECT_EQ(table.FindWind(0), nullptr);
        table.Release();
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
        EXPECT_EQ(table.FindWind("m01"_h), nullptr);
    }
}

TEST_F(MapWindConfigTest, RefusedSettingListsStillCount) {
    cfgw::Writer w;
    // This list uses up number 0, which would have been record "a". The next list is number 1 and
    // goes to "b", leaving "a" without settings.
    w.Entry("MAP_WIND_DATA_INFO_LIST_BEG").Int(1);  // before the wind list: refused, counted
    Setting(w, 1.0f);  // no current record: refused
    w.Entry("MAP_WIND_DATA_LIST_BEG").Int(0x10002);  // 16 bits: 2
    w.Entry("MAP_WIND_DATA").Str("a");
    w.Entry("MAP_WIND_DATA").Str("b");
    w.Entry("MAP_WIND_DATA").Str("c");  // past the count
    w.Entry("MAP_WIND_DATA_INFO_LIST_BEG").Int(1);  // the second list: record 1
    Setting(w, 7.0f);
    // Number 2 has no record among the two, so this list and its setting are dropped and "b" keeps
    // 7.0.
    w.Entry("MAP_WIND_DATA_INFO_LIST_BEG").Int(1);  // the third: outside the wind list
    Setting(w, 8.0f);
    w.Entry("MAP_WIND_DATA_LIST_BEG").Int(0);  // refused: the list stays
    GDSWindConfig table;
    ASSERT_TRUE(Load(table, w));
    ASSERT_EQ(table.m_winds.GetCount(), 2u);
    EXPECT_EQ(table.FindWind("a"_h)->settings, nullptr);
    const MapWindRecord* b = table.FindWind("b"_h);
    ASSERT_EQ(b->settingCount, 1);
    EXPECT_FLOAT_EQ(GDSWindConfig::GetSetting(b, 0)->first[0], 7.0f);
    EXPECT_EQ(table.FindWind("c"_h), nullptr);
    table.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

TEST_F(MapWindConfigTest, RailCameras) {
    cfgw::Writer w;
    // Four records are reserved but three entries follow, so one record stays zeroed.
    w.Entry("RAIL_CAM_DATA_LIST_BEG").Int(0x10004);  // 16 bits: 4
    // The rates fit a division by 10 followed by a clamp to 0..1: 15 gives 1.5 and ends at 1, -3
    // ends at 0, and 5 gives 0.5.
    w.Entry("RAIL_CAM_DATA").Int(9).Int(-2).Float(1.25f).Float(15.0f).Float(180.0f);
    w.Entry("RAIL_CAM_DATA").Int(3).Int(0).Float(0).Float(-3.0f).Float(0);
    w.Entry("RAIL_CAM_DATA").Int(5).Int(0).Float(0).Float(5.0f).Float(-90.0f);
    w.Entry("RAIL_CAM_DATA_LIST_END");
    GDSRailCamera table;
    ASSERT_TRUE(Load(table, w));
    EXPECT_TRUE(table.m_rails.IsSorted());
    EXPECT_EQ(table.m_rails.GetCount(), 4u);
    EXPECT_EQ(table.m_rails.Data()[0].id, 0u);  // the record no entry filled sorts first
    const RailCameraRecord* nine = table.FindRail(9);
    ASSERT_NE(nine, nullptr);
    EXPECT_EQ(nine->value2, -2);
    EXPECT_FLOAT_EQ(nine->value3, 1.25f);
    EXPECT_FLOAT_EQ(nine->rate, 1.0f);
    EXPECT_FLOAT_EQ(nine->angle, 3.1415927f);
    EXPECT_FLOAT_EQ(table.FindRail(3)->rate, 0.0f);
    EXPECT_FLOAT_EQ(table.FindRail(5)->rate, 0.5f);
    EXPECT_FLOAT_EQ(table.FindRail(5)->angle, -1.5707964f);
    // Id 0 finds nothing, even though the unfilled record with that id is in the list.
    EXPECT_EQ(table.FindRail(0), nullptr);
    table.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);

    // The table was released above, so it can be loaded again. 65537 keeps 1 in 16 bits, and the
    // second entry has no room.
    cfgw::Writer one;
    one.Entry("RAIL_CAM_DATA_LIST_BEG").Int(65537);  // a list of 1 record
    one.Entry("RAIL_CAM_DATA").Int(1).Int(0).Float(0).Float(0).Float(0);
    one.Entry("RAIL_CAM_DATA").Int(2).Int(0).Float(0).Float(0).Float(0);
    ASSERT_TRUE(Load(table, one));
    EXPECT_EQ(table.m_rails.GetCount(), 1u);
    EXPECT_NE(table.FindRail(1), nullptr);
    EXPECT_EQ(table.FindRail(2), nullptr);
    table.Release();
}

TEST_F(MapWindConfigTest, FailedRequestsRefuseTheOpening) {
    cfgw::Writer w;
    w.Entry("RAIL_CAM_DATA_LIST_BEG").Int(2);
    w.Entry("RAIL_CAM_DATA").Int(1).Int(0).Float(0).Float(0).Float(0);
    // The opening gets no memory, so the entry after it has no list to go into.
    alloc.SetFailing(true);
    GDSRailCamera table;
    // The result is not checked. What matters is that the table stays empty and that Release still
    // works on it.
    Load(table, w);
    alloc.SetFailing(false);
    EXPECT_EQ(table.FindRail(1), nullptr);
    EXPECT_EQ(table.m_rails.GetCount(), 0u);
    table.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

}  // namespace
}  // namespace vesk
