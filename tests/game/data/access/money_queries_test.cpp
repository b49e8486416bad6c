// Money and tension points: the clamps, the lifetime total, and the tension kinds whose points are
// taken once from the battle parameters; the trophy tests and the money trophies.
#include "game/save/access/money_queries.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/hash.h"
#include "engine/save/user_achievement_controller.h"
#include "game/data/battle/battle_global_param.h"
#include "game/data/items/trophy_config.h"
#include "game/save/achievement_manager.h"
#include "tests/support/peek/game/save/achievement_manager_peek.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

// Drives money, tension and trophy operations on a play-data root and compares the saved values
// and queued unlocks with worked numbers. The test framework builds a new fixture object per test,
// but the battle parameters, the achievement manager and the controller pointer are reached
// through global functions, so the teardowns have to put those back. The trophy fixture adds a
// table of seven rows, a fake controller and an initialised manager on top of the money fixture.
// Its tests change money or call the condition check, then read the manager's queue, which is
// emptied again after the reading so that the next step starts clear.
class MoneyQueriesTest : public ::testing::Test {
protected:
    // The tension test writes into the global battle parameters, so they go back to their defaults
    // here; otherwise a later test would run with its numbers.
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
    // 9999990 + 20 would be 10000010 and stops at 9999999. 5 + INT32_MAX does not fit in 32 bits,
    // so that row also catches a sum that wraps to a negative number and ends at 0.
    const Case cases[] = {{9999990, 20, 9999999}, {100, -100, 0}, {100, -99, 1},      {100, -150, 0},
                          {5, INT32_MAX, 9999999}, {5, INT32_MIN, 0}, {9999999, 0, 9999999}};
    for (const Case& c : cases) {
        Play().money = c.money;
        // Starting from 50 instead of 0 lets a loss show that the total is left alone, not reset.
        Play().m_GetMoney = 50;
        AddMoney(c.delta);
        EXPECT_EQ(Play().money, c.expected) << c.money << " + " << c.delta;
        // The total counts the requested gain, not the part that fitted: 9999990 + 20 adds 9 to
        // the money but 20 to the total, giving 70. The sum is taken in 64 bits because 50 +
        // INT32_MAX overflows 32; that row ends at the cap of 999999999.
        const uint32_t total = c.delta >= 0 ? static_cast<uint32_t>(std::min<int64_t>(50LL + c.delta, 999999999)) : 50;
        EXPECT_EQ(Play().m_GetMoney, total) << c.money << " + " << c.delta;
    }
}

TEST_F(MoneyQueriesTest, TensionPointsAndTheirKinds) {
    CBattleGlobalParam& battle = GetBattleGlobalParam();
    // With this value the ceiling is 100: 10 - 30 stops at 0, 0 + 150 stops at 100, and -1 then
    // gives 99.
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
    // The battle values must be in place before this call, since it is the one that takes them.
    // Kind 0 uses the 15 set above, times the factor 0.5.
    AddTensionPointsOfKind(0, 0.5f);  // trunc(7.5)
    EXPECT_EQ(Play().m_tension_point, 7);
    // Kind 4 adds nothing even at full factor, so the points stay at 7.
    AddTensionPointsOfKind(4, 1.0f);
    EXPECT_EQ(Play().m_tension_point, 7);
    // The kinds' points were taken at the first call; later changes are not seen.
    battle.tension_point_funya_burst = 1;
    // Kind 3 still adds the 40 it took earlier: 7 + 40 = 47. Reading the changed value would give
    // 8.
    AddTensionPointsOfKind(3, 1.0f);
    EXPECT_EQ(Play().m_tension_point, 47);
}

// A controller that knows which achievements are unlocked and accepts every request.
class UnlockedSet final : public varo::IUserAchievementController {
public:
    void Release() override {}
    void Update() override {}
    bool Init(const varo::USER_ACHIEVEMENT_INIT&) override { return true; }
    void Term() override {}
    // An id that is not in the list counts as locked, so a test chooses the skipped trophies by
    // filling the vector.
    uint32_t GetState(uint32_t id) override {
        for (uint32_t u : unlocked) {
            if (u == id) return varo::kAchievementStateUnlocked;
        }
        return varo::kAchievementStateLocked;
    }
    bool RequestRefresh() override { return true; }
    // Success is reported without adding the id to the list, so the trophy still reads as locked
    // and can be requested again by a later step.
    bool RequestUnlock(uint32_t) override { return true; }
    bool RequestClear(uint32_t) override { return false; }
    // Requests are finished at once and without error, which lets the manager work off its queue
    // in a few updates. The error pointer may be null.
    bool IsFinished(uint32_t, uint32_t* errors) override {
        if (errors != nullptr) *errors = 0;
        return true;
    }
    std::vector<uint32_t> unlocked;
};

TrophyGameConfigInfo Trophy(uint32_t id, const char* name, uint16_t kind, int32_t first, int32_t second,
                            uint8_t flagged = 0) {
    TrophyGameConfigInfo r{};
    r.trophyId = id;
    r.name = name;
    r.kind = kind;
    r.firstThreshold = first;
    r.secondThreshold = second;
    r.flagged = flagged;
    return r;
}

class TrophyTest : public MoneyQueriesTest {
protected:
    void SetUp() override {
        // The rows are kept in a member because the table is given a pointer to them; they must
        // last until TearDown clears the list.
        m_rows = {Trophy(1, "T_MONEY", 6, 10000, 0),   Trophy(2, "T_MONEY2", 6, 500, 3),
                  Trophy(3, "T_EXACT", 9, 5, 0),       Trophy(4, "T_TWO", 9, 0, 7),
                  Trophy(5, "T_EXPLICIT", 9, 0, 0, 1), Trophy(6, "T_DONE", 9, 0, 0),
                  Trophy(7, "T_COMPLETE", 1, 0, 0)};
        auto& table = *m_data.Root().GetTable<GDSTrophyConfig>(GameDataSlot::TrophyConfig);
        table.m_infos.Init(m_rows.data(), static_cast<uint32_t>(m_rows.size()));
        table.m_infos.SortOnce();
        table.MarkLoaded(nullptr, 0);
        // Unlocked ids are hashes of the trophy names, not the trophyId numbers 1 to 7.
        m_controller.unlocked = {varo::CalcNameHash("T_DONE")};
        varo::SetAchievementController(&m_controller);
        CAchievementManager& manager = GetAchievementManager();
        ASSERT_TRUE(manager.InitAchievementRequests());
        ASSERT_TRUE(manager.InitializeAchievements());
        // Anything queued during initialisation is worked off here, so the tests see just the
        // requests they cause.
        Drain();
    }
    // The manager is ended while its controller is still set, and the pointer is cleared before
    // the member it points to dies. The base teardown is hidden by this override and has to be
    // called by hand.
    void TearDown() override {
        GetAchievementManager().TermAchievements();
        varo::SetAchievementController(nullptr);
        m_data.Root().GetTable<GDSTrophyConfig>(GameDataSlot::TrophyConfig)->ClearLists();
        MoneyQueriesTest::TearDown();
    }
    // The names whose unlocks are queued, in order; the queue is worked off afterwards.
    std::vector<uint32_t> Requested() {
        std::vector<uint32_t> ids;
        // The ids are collected before draining, because the updates take entries off this list.
        for (auto* r = vesk::AchievementManagerPeek::GetQueueHead(GetAchievementManager()); r != nullptr;
             r = r->next)
            ids.push_back(r->platformId);
        Drain();
        return ids;
    }
    void Drain() {
        // The limit of 40 updates ends the loop even if the queue does not empty, so a fault shows
        // as a failed comparison, not a hang.
        for (int i = 0; i < 40 && vesk::AchievementManagerPeek::GetQueueLength(GetAchievementManager()) != 0;
             ++i)
            GetAchievementManager().UpdateAchievements();
        m_controller.unlocked = {varo::CalcNameHash("T_DONE")};
    }
    static std::vector<uint32_t> Names(std::initializer_list<const char*> names) {
        std::vector<uint32_t> ids;
        for (const char* n : names) ids.push_back(varo::CalcNameHash(n));
        return ids;
    }

    std::vector<TrophyGameConfigInfo> m_rows;
    UnlockedSet m_controller;
};

TEST_F(TrophyTest, MoneyTrophiesFollowTheMoneyNotTheLifetimeTotal) {
    Play().money = 9000;
    Play().m_GetMoney = 50000;
    AddMoney(500);
    EXPECT_TRUE(Requested().empty());  // 9,500: below the threshold, whatever was gained before
    AddMoney(500);
    EXPECT_EQ(Requested(), Names({"T_MONEY"}));  // 10,000; the row with a second threshold never
    // 20000 - 1 is still above 10000, so the same trophy is requested a second time.
    Play().money = 20000;
    AddMoney(-1);
    EXPECT_EQ(Requested(), Names({"T_MONEY"}));  // a loss still tests
}

TEST_F(TrophyTest, ConditionsAreExactOrAtLeastAndSkipUnlockedAndExplicitRows) {
    EXPECT_FALSE(CheckTrophyConditions(9, false, 6, 0, true));  // T_EXACT wants exactly 5
    EXPECT_TRUE(Requested().empty());
    EXPECT_TRUE(CheckTrophyConditions(9, false, 5, 0, true));
    EXPECT_EQ(Requested(), Names({"T_EXACT"}));
    // The last argument chooses the comparison: with true the first value must equal 5, with false
    // 6 is enough. The second value 7 meets the threshold of the T_TWO row.
    EXPECT_TRUE(CheckTrophyConditions(9, false, 6, 7, false));
    EXPECT_EQ(Requested(), Names({"T_EXACT", "T_TWO"}));
    // The second argument lets the flagged row in; 6 and 9 pass the other two rows as before.
    EXPECT_TRUE(CheckTrophyConditions(9, true, 6, 9, false));
    EXPECT_EQ(Requested(), Names({"T_EXACT", "T_TWO", "T_EXPLICIT"}));
    EXPECT_FALSE(CheckTrophyConditions(9, false, 4, 6, false));  // nothing passes; T_DONE is unlocked
    EXPECT_TRUE(Requested().empty());
    // No row has kind 12, so high values and the flag do not help.
    EXPECT_FALSE(CheckTrophyConditions(12, true, 100, 100, false));
}

}  // namespace
}  // namespace vesk
