// The route and interest point files: route infos and blocks in file order addressed by runs,
// the kind and block conditions that gate an info, narrow values, and interest points sorted by id
// whose opening keeps the list it had when refused.
#include "game/data/maps/map_route_config.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/hash.h"
#include "tests/support/condition_text.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {
using varo::operator""_h;

constexpr uint8_t kMapRouteArea = 12;

class MapRouteConfigTest : public ::testing::Test {
protected:
    template <class Table>
    bool Load(Table& target, const cfgw::Writer& w, const cfgw::Knobs& knobs = {}) {
        images.push_back(w.Build(knobs));
        std::vector<uint8_t>& image = images.back();
        return Table::GetLoadCallback()(kMapRouteArea, &target, image.data(),
                                        static_cast<uint32_t>(image.size()));
    }
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kMapRouteArea}};
    std::vector<std::vector<uint8_t>> images;
};

TEST_F(MapRouteConfigTest, RoutesInfosAndBlocks) {
    const std::string never = test::ConditionTextPushing(0);
    const std::string holds = test::ConditionTextPushing(1);
    cfgw::Writer w;
    w.Entry("MAP_ROUTE_BLOCK_LIST_BEG").Int(3);
    w.Entry("MAP_ROUTE_BLOCK").Int(300).Int(2).Str(never);  // 300 kept in 8 bits: 44
    w.Entry("MAP_ROUTE_BLOCK").Int(1).Int(2).Str(never);
    w.Entry("MAP_ROUTE_BLOCK").Int(1).Int(2).Str("");
    w.Entry("MAP_ROUTE_BLOCK_LIST_END");
    w.Entry("MAP_ROUTE_INFO_LIST_BEG").Int(4);
    // values 1-7, then kind and the ninth value
    w.Entry("MAP_ROUTE_INFO").Int(11).Int(258).Int(13).Int(14).Int(15).Float(1.5f).Float(2.5f);
    w.Entry("MAP_ROUTE_INFO").Int(21).Int(2).Int(3).Int(4).Int(5).Float(6).Float(7).Int(3);
    w.Entry("MAP_ROUTE_INFO_REF_BLOCK").Int(0).Int(2);  // both blocks never hold
    w.Entry("MAP_ROUTE_INFO").Int(31).Int(2).Int(3).Int(4).Int(5).Float(6).Float(7).Int(3).Int(99);
    w.Entry("MAP_ROUTE_INFO_REF_BLOCK").Int(1).Int(2);  // the second block holds
    w.Entry("MAP_ROUTE_INFO").Int(41).Int(2).Int(3).Int(4).Int(5).Float(6).Float(7).Int(4).Int(0);
    w.Entry("MAP_ROUTE_INFO_REF_BLOCK").Int(2).Int(9);  // past the block list: only block 2
    w.Entry("MAP_ROUTE_INFO_LIST_END");
    w.Entry("MAP_ROUTE_CFG_LIST_BEG").Int(2);
    w.Entry("MAP_ROUTE_CFG").Int(-5).Float(30.0f);  // compared unsigned: sorts last
    w.Entry("MAP_ROUTE_CFG_REF_INFO").Int(0).Int(0x10004);
    w.Entry("MAP_ROUTE_CFG").Int(7).Float(1.0f);
    w.Entry("MAP_ROUTE_CFG_REF_INFO").Int(3).Int(5);
    w.Entry("MAP_ROUTE_CFG_LIST_END");
    GDSMapRouteConfig table;
    ASSERT_TRUE(Load(table, w));

    EXPECT_EQ(table.m_blocks.Data()[0].value1, 44u);
    EXPECT_TRUE(table.m_configs.IsSorted());
    EXPECT_EQ(table.m_configs.Data()[0].id, 7);
    const MapRouteConfigRecord* route = table.FindMapRouteRecord(static_cast<uint32_t>(-5));
    ASSERT_NE(route, nullptr);
    EXPECT_FLOAT_EQ(route->time, 30.0f);
    EXPECT_EQ(route->infoCount, 4u);
    EXPECT_EQ(table.FindMapRouteRecord(0), nullptr);

    const MapRouteInfo* seven = table.GetRouteInfo(route, 0);
    ASSERT_NE(seven, nullptr);
    EXPECT_EQ(seven->value1, 11);
    EXPECT_EQ(seven->value2, 2u);
    EXPECT_EQ(seven->value3, 13);
    EXPECT_EQ(seven->value5, 15u);
    EXPECT_FLOAT_EQ(seven->value7, 2.5f);
    EXPECT_EQ(seven->kind, 0u);
    EXPECT_EQ(seven->value9, 0);
    EXPECT_EQ(table.GetRouteInfo(route, 1)->value9, 0);  // eight values: the ninth reads as 0
    EXPECT_EQ(table.GetRouteInfo(route, 2)->value9, 99);
    EXPECT_EQ(table.GetRouteInfo(route, 4), nullptr);
    EXPECT_EQ(table.GetRouteInfo(table.FindMapRouteRecord(7), 1), nullptr);  // past the info list

    struct Case {
        uint32_t info;
        uint8_t kind;
        bool taken;
    } cases[] = {
        {0, 0, true}, {0, 3, false},  // no blocks: only the kind decides
        {1, 0, false}, {1, 3, false},  // every block's condition fails
        {2, 3, true},  {2, 4, false},  // one block holds
        {3, 4, true},  // a block without condition text holds
    };
    for (const Case& c : cases) {
        EXPECT_EQ(table.RouteInfoQualifies(table.GetRouteInfo(route, c.info), c.kind), c.taken)
            << c.info << " " << int{c.kind};
    }
    EXPECT_FALSE(table.RouteInfoQualifies(nullptr, 0));
    table.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
    EXPECT_EQ(table.FindMapRouteRecord(7), nullptr);
}

TEST_F(MapRouteConfigTest, InterestPoints) {
    cfgw::Writer w;
    w.Entry("IP_INFO_LIST_BEG").Int(2);
    // id, second name, flag, 4, 5, 6, 7, 8, 9, name, condition
    w.Entry("IP_INFO").Str("ip_b").Str("second").Int(1).Int(260).Int(5).Float(6).Float(7).Float(8).Int(9)
        .Str("Tower").Str(test::ConditionTextPushing(0));
    w.Entry("IP_INFO").Str("ip_a").Int(0).Int(2).Int(0).Int(0).Float(0).Float(0).Float(0).Int(0).Str("Well").Str("");
    w.Entry("IP_INFO_LIST_BEG").Int(0);  // refused: the list stays
    w.Entry("IP_INFO_LIST_END");
    GDSMapInterestPointConfig table;
    ASSERT_TRUE(Load(table, w));
    EXPECT_TRUE(table.m_points.IsSorted());
    const MapInterestPointRecord* b = table.FindMapInterestPointRecord("ip_b"_h);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->secondName, "second"_h);
    EXPECT_EQ(b->flag, 1u);
    EXPECT_EQ(b->value4, 4u);
    EXPECT_EQ(b->value5, 5u);
    EXPECT_FLOAT_EQ(b->value6, 6.0f);
    EXPECT_FLOAT_EQ(b->value8, 8.0f);
    EXPECT_EQ(b->value9, 9u);
    EXPECT_STREQ(b->name, "Tower");
    EXPECT_FALSE(EvaluateCondition(b->condition));
    const MapInterestPointRecord* a = table.FindMapInterestPointRecord("ip_a"_h);
    EXPECT_EQ(a->flag, 0u);  // 2 is not true
    EXPECT_EQ(a->condition, nullptr);
    EXPECT_EQ(table.FindMapInterestPointRecord(0), nullptr);
    table.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

}  // namespace
}  // namespace vesk
