// Money and tension points: the clamps, the lifetime total, and the tension kinds whose points are
// taken once from the battle parameters.
#include "game/data/access/money_queries.h"

#include <gtest/gtest.h>

#include "game/battle/battle_global_param.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

class MoneyQueriesTest : public ::testing::Test {
protected:
    void TearDown() override { SetBattleGlobalParamDefaults(); }
    CPlayData::PERMANENT& Play() { return m_data.Data().playData.m_Permanent; }
    test::PlayDataRootFixture m_data;
};

TEST_F(MoneyQueriesTest, MoneyStaysWithinItsClampsAndGainsCountInTheTotal) {
    struct Case {
        int32_t money;
        int32_t delta;
        int32_t expected;
    };
    const Case cases[] = {{9999990, 20, 9999999}, {100, -100, 0}, {100, -99, 1},      {100, -150, 0},
                          {5, INT32_MAX, 9999999}, {5, INT32_MIN, 0}, {9999999, 0, 9999999}};
    for (const Case& c : cases) {
        Play().money = c.money;
        Play().m_GetMoney = 50;
        AddMoney(c.delta);
        EXPECT_EQ(Play().money, c.expected) << c.money << " + " << c.delta;
        const uint32_t total = c.delta >= 0 ? static_cast<uint32_t>(std::min<int64_t>(50LL + c.delta, 999999999)) : 50;
        EXPECT_EQ(Play().m_GetMoney, total) << c.money << " + " << c.delta;
    }
}

TEST_F(MoneyQueriesTest, TensionPointsAndTheirKinds) {
    CBattleGlobalParam& battle = GetBattleGlobalParam();
    battle.tensionPointPerLv = 100;
    battle.tension_point_orde_skill = 15;
    battle.tension_point_funya_burst = 40;
    Play().m_tension_point = 10;
    AddTensionPoints(-30);
    EXPECT_EQ(Play().m_tension_point, 0);
    AddTensionPoints(150);
    EXPECT_EQ(Play().m_tension_point, 100);
    AddTensionPoints(-1);
    EXPECT_EQ(Play().m_tension_point, 99);

    Play().m_tension_point = 0;
    AddTensionPointsOfKind(0, 0.5f);  // trunc(7.5)
    EXPECT_EQ(Play().m_tension_point, 7);
    AddTensionPointsOfKind(4, 1.0f);
    EXPECT_EQ(Play().m_tension_point, 7);
    // The kinds' points were taken at the first call; later changes are not seen.
    battle.tension_point_funya_burst = 1;
    AddTensionPointsOfKind(3, 1.0f);
    EXPECT_EQ(Play().m_tension_point, 47);
}

}  // namespace
}  // namespace vesk
