// The Zaduzorav board: posting by local time, dropping the oldest, accepting, progress against
// the inventory, the reward formula and reporting; and the quest clear reward.
#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/clock.h"
#include "engine/foundation/hash.h"
#include "engine/runtime/random_channels.h"
#include "game/command/menu/lua_command_menu.h"
#include "game/data/items/item_config.h"
#include "game/data/items/zaduzorav_quest_config.h"
#include "game/save/quest_status.h"
#include "tests/support/lua_command_runner.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

// The local time handed out by the test clock. It moves only when a test changes it, so everything
// posted between two changes carries the same second. SetUp sets it back because it outlives each
// fixture.
varo::LocalDateTime g_now{2024, 3, 1, 10, 0, 0};

uint64_t StillCounter() {
    return 0;
}
uint64_t Nanoseconds() {
    return 1000000000u;
}
bool TestLocalTime(varo::LocalDateTime* out) {
    *out = g_now;
    return true;
}

class QuestBoardTest : public ::testing::Test, public test::PlayDataRootFixture {
protected:
    void SetUp() override {
        // The clock source installed here is a member of the fixture, so TearDown has to put the
        // previous one back before the fixture and its clock are destroyed.
        m_previous = varo::SetClockSource(&m_clock);
        g_now = {2024, 3, 1, 10, 0, 0};
        // A fixed seed makes each run draw the same random numbers.
        varo::SeedRandomChannels(3);
    }
    void TearDown() override { varo::SetClockSource(m_previous); }

    // `count` orders of type `type` asking for `need` of item 100 + i each (rate 1.0, base 7).
    void InstallOrders(uint32_t count, uint8_t type = 1, uint8_t need = 3, float rate = 1.0f) {
        // The rows are tied together by i: order 1002 refers to data row 2, which asks for target
        // 102, whose base values are all 7. Call this once per test, because the vectors are
        // appended to and a second call would install the first call's rows again.
        for (uint32_t i = 0; i < count; ++i) {
            ZaduzoravOrderRecord r{};
            r.id = 1000 + i;
            r.value3 = type;
            r.value4 = "map_z"_h;
            r.dataRefs[0] = static_cast<uint16_t>(i);
            r.dataRefs[1] = 1;
            m_orders.push_back(r);
            m_data.push_back({100 + i, rate, need, need, nullptr});
            m_items.push_back({100 + i, 7, 7, 7});
        }
        // The lists are set up only after the loop, since push_back may move a vector's storage
        // and leave an earlier data() pointer invalid.
        auto* table = Root().GetTable<GDSZaduzoravQuestConfig>(GameDataSlot::ZaduzoravQuestConfig);
        table->m_orders.Init(m_orders.data(), count);
        table->m_orders.SortOnce();
        // The order data is left unsorted because orders refer to its rows by position.
        table->m_orderData.Init(m_data.data(), count);
        // The same item rows serve all three lists, so a target is found with the same base values
        // whatever the order's type.
        for (TRecordList<ZaduzoravItemRecord>* list : {&table->m_consumeItems, &table->m_equipItems, &table->m_defeatMonsters}) {
            list->Init(m_items.data(), count);
            list->SortOnce();
        }
        table->MarkLoaded(nullptr, 0);
    }
    void InstallItem(uint32_t id) {
        m_consume.resize(1);
        m_consume[0].header.itemId = id;
        m_consume[0].header.kind = kItemConsume;
        m_consume[0].header.stackMax = 99;
        // The index entry leads from the item id to row 0 of the consumable list, the one row
        // filled above.
        m_index = {{id, 0, kItemConsume}};
        GDSItemConfig& items = *Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig);
        items.m_lists.consume.Init(m_consume.data(), 1);
        items.m_lists.index.Init(m_index.data(), 1);
        items.m_lists.index.SortOnce();
        items.MarkLoaded(nullptr, 0);
    }
    // Carries minutes into hours but not hours into days, so a test must stay before midnight:
    // 10:25 plus 180 minutes gives 13:25.
    void AdvanceMinutes(int32_t minutes) {
        g_now.minute += minutes;
        while (g_now.minute >= 60) {
            g_now.minute -= 60;
            ++g_now.hour;
        }
    }
    CGDDQuestStatus& Q() { return Data().questStatus; }

    const varo::ClockSource* m_previous = nullptr;
    varo::ClockSource m_clock{&StillCounter, &Nanoseconds, &TestLocalTime};
    std::vector<ZaduzoravOrderRecord> m_orders;
    std::vector<ZaduzoravOrderData> m_data;
    std::vector<ZaduzoravItemRecord> m_items;
    std::vector<ItemConsumeRecord> m_consume;
    std::vector<ItemIndexRecord> m_index;
};

TEST_F(QuestBoardTest, PostingFollowsWholeTenMinutePeriodsOfLocalTime) {
    InstallOrders(20);
    Q().RefreshZaduzoravBoard();  // a new game: only the time is stored
    EXPECT_EQ(Q().CountBoardZaduzoravQuests(), 0u);
    EXPECT_EQ(Q().m_Permanent.LastRegistTime.hour, 10);
    // 25 minutes hold two whole ten-minute periods, hence two postings; the remaining five minutes
    // post nothing.
    AdvanceMinutes(25);
    Q().RefreshZaduzoravBoard();
    EXPECT_EQ(Q().CountBoardZaduzoravQuests(), 2u);
    Q().RefreshZaduzoravBoard();  // the last posting stamped the time: nothing more now
    EXPECT_EQ(Q().CountBoardZaduzoravQuests(), 2u);
    AdvanceMinutes(180);
    Q().RefreshZaduzoravBoard();  // 18 periods, at most 12 postings; the oldest make room
    EXPECT_EQ(Q().CountBoardZaduzoravQuests(), 12u);
    const VS_QUEST_ZADUZORAV_INFO& e = Q().m_Permanent.board[0];
    EXPECT_EQ(e.phase, 1);
    EXPECT_TRUE(e.newFlg);
    EXPECT_EQ(e.orderMapId, "map_z"_h);
    EXPECT_EQ(e.info.need_num, 3);
    // Every order id stands at most once.
    for (uint32_t i = 0; i < 12; ++i) {
        for (uint32_t j = i + 1; j < 12; ++j) EXPECT_NE(Q().m_Permanent.board[i].orderId, Q().m_Permanent.board[j].orderId);
    }

    // A clock set back only restamps the time.
    g_now.hour = 8;
    Q().RefreshZaduzoravBoard();
    EXPECT_EQ(Q().m_Permanent.LastRegistTime.hour, 8);
}

TEST_F(QuestBoardTest, TheOldestNonUniqueRequestMakesRoomAndTiesDropTheFrontOne) {
    InstallOrders(14);
    // Twelve requests fill the board, all posted in the same second because the clock stands
    // still.
    for (uint32_t i = 0; i < 12; ++i) ASSERT_TRUE(Q().PostZaduzoravQuestById(1000 + i));
    Q().m_Permanent.board[0].isUnique = true;
    const uint32_t second = Q().m_Permanent.board[1].orderId;  // posted in the same second as the third
    // The clock moves on so that the thirteenth request is newer than the others. Entry 0 is
    // passed over as unique, entries 1 to 11 tie for oldest, and the front one of them goes.
    AdvanceMinutes(1);
    ASSERT_TRUE(Q().PostZaduzoravQuestById(1012));
    EXPECT_EQ(Q().CountBoardZaduzoravQuests(), 12u);
    EXPECT_EQ(Q().FindBoardZaduzoravQuest(second), nullptr);
    EXPECT_NE(Q().FindBoardZaduzoravQuest(1000), nullptr);  // unique: never dropped
    EXPECT_EQ(Q().m_Permanent.board[11].orderId, 1012u);
    EXPECT_FALSE(Q().PostZaduzoravQuestById(1012));  // already on the board
}

TEST_F(QuestBoardTest, AcceptingPacksTheBoardAndAFullAcceptListRefuses) {
    InstallOrders(14, 3);
    for (uint32_t i = 0; i < 5; ++i) ASSERT_TRUE(Q().PostZaduzoravQuestById(1000 + i));
    // The argument points into the board itself. Once 1002 leaves place 2, the later entries move
    // forward one place, so a board pointer kept across this call may show another order.
    ASSERT_TRUE(Q().AcceptZaduzoravQuest(Q().FindBoardZaduzoravQuest(1002)));
    const uint32_t expected[] = {1000, 1001, 1003, 1004};
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(Q().m_Permanent.board[i].orderId, expected[i]);
    EXPECT_EQ(Q().m_Permanent.board[4].orderId, 0u);
    EXPECT_EQ(Q().FindAcceptedZaduzoravQuest(1002)->phase, 2);

    // Defeats count one byte and stop at 255.
    VS_QUEST_ZADUZORAV_INFO* accepted = Q().FindAcceptedZaduzoravQuest(1002);
    // The first defeat takes 254 to 255 and the second must leave it there; a wrap to 0 would turn
    // a finished order, which needs 3, back into an unfinished one.
    accepted->info.count = 254;
    Q().UpdateZaduzoravProgress(3, 102);
    Q().UpdateZaduzoravProgress(3, 102);
    Q().UpdateZaduzoravProgress(0, 999);  // another target
    EXPECT_EQ(accepted->info.count, 255);
    EXPECT_TRUE(Q().IsZaduzoravQuestComplete(1002));

    // Four entries remain and nine more are posted, one over the twelve places, so the last
    // posting drops one. Accepting eleven from the front then fills the accept list and leaves one
    // entry for the refusal below.
    for (uint32_t i = 5; i < 14; ++i) ASSERT_TRUE(Q().PostZaduzoravQuestById(1000 + i));
    while (Q().CountAcceptedZaduzoravQuests() < 12) ASSERT_TRUE(Q().AcceptZaduzoravQuest(&Q().m_Permanent.board[0]));
    const uint32_t onBoard = Q().CountBoardZaduzoravQuests();
    ASSERT_GT(onBoard, 0u);
    EXPECT_FALSE(Q().AcceptZaduzoravQuest(&Q().m_Permanent.board[0]));
    EXPECT_EQ(Q().CountBoardZaduzoravQuests(), onBoard);
}

TEST_F(QuestBoardTest, GatherRequestsFollowTheInventory) {
    InstallOrders(1, 1, 3);
    InstallItem(100);
    const ItemHandle held = Data().inventoryStatus.AddItem(100, 5, nullptr);
    ASSERT_TRUE(held);
    ASSERT_TRUE(Q().PostZaduzoravQuestById(1000));
    ASSERT_TRUE(Q().AcceptZaduzoravQuest(Q().FindBoardZaduzoravQuest(1000)));
    VS_QUEST_ZADUZORAV_INFO* e = Q().FindAcceptedZaduzoravQuest(1000);
    // Accepting already counts the inventory: the five held items are capped at the three needed,
    // so the order is complete (phase 255) at once.
    EXPECT_EQ(e->info.count, 3);
    EXPECT_EQ(e->phase, 255);
    ASSERT_TRUE(Data().inventoryStatus.RemoveItem(held, 3));
    // For a gather order this recounts the inventory instead of adding one, so progress can fall:
    // 5 - 3 leaves 2, below the need of 3, and the phase returns from 255 to 2.
    Q().UpdateZaduzoravProgress(1, 0);
    EXPECT_EQ(e->info.count, 2);
    EXPECT_EQ(e->phase, 2);
    EXPECT_FALSE(Q().IsZaduzoravQuestComplete(1000));
    // The order board's counter brings every accepted order up to date before its shop loads.
    ASSERT_TRUE(Data().inventoryStatus.RemoveItem(held, 1));
    test::LuaCommandRunner runner{&funcLuaMenuCommand, "funcLuaMenuCommand"};
    // No progress update was made after the last removal, so a count of 1 can come only from the
    // command itself.
    EXPECT_EQ(runner.Run("CMND_SHOP_BUILD_TSUBA_SHOP_DATA"), "true");
    EXPECT_EQ(e->info.count, 1);
}

TEST_F(QuestBoardTest, RewardsAreBaseTimesRateTimesNeedAndReportingGivesThem) {
    InstallOrders(2, 3, 3, 1.5f);
    ASSERT_TRUE(Q().PostZaduzoravQuestById(1000));
    ZADUZORAV_REWARD reward;
    Q().CalcZaduzoravReward(1000, reward, false);
    // The fraction is cut off, not rounded.
    EXPECT_EQ(reward.points, 31u);  // 7 x 1.5 x 3 = 31.5
    EXPECT_EQ(reward.exp, 31);
    EXPECT_EQ(reward.money, 31u);
    EXPECT_EQ(reward.count, 0);
    EXPECT_EQ(reward.orderType, 3);
    EXPECT_FALSE(Q().ReportZaduzoravQuest(1000));  // not accepted

    ASSERT_TRUE(Q().AcceptZaduzoravQuest(Q().FindBoardZaduzoravQuest(1000)));
    Q().m_Permanent.QuestNaviId = varo::hash32(1000u);
    // No defeat has been counted, yet the report succeeds: being accepted is enough, and
    // completion is a separate question for IsZaduzoravQuestComplete.
    ASSERT_TRUE(Q().ReportZaduzoravQuest(1000));
    EXPECT_EQ(Q().m_lastReport.count, 3);  // shown complete
    // Experience is held here as pending, while money and points go straight into the play data.
    EXPECT_EQ(Q().m_pendingExp, 31);
    EXPECT_EQ(Data().playData.m_Permanent.money, 31);
    EXPECT_EQ(Data().playData.m_Permanent.m_zaduzorav_point, 31);
    EXPECT_EQ(Data().playData.m_Permanent.m_clearZaduzoravQstNum, 1u);
    EXPECT_EQ(Q().m_Permanent.QuestNaviId, 0u);  // no story quest to follow
    EXPECT_EQ(Q().CountAcceptedZaduzoravQuests(), 0u);
}

TEST(QuestListEntryTest, AnEntryOfEitherListIsItsOwnAndPastTheTwelfthThereIsNone) {
    CGDDQuestStatus status{};
    status.m_Permanent.board[0].orderId = varo::hash32{101};
    status.m_Permanent.board[11].orderId = varo::hash32{111};
    status.m_Permanent.accept[0].orderId = varo::hash32{201};
    status.m_Permanent.accept[11].orderId = varo::hash32{211};
    struct Case {
        bool board;
        uint32_t n;
        uint32_t orderId;  // 0: no entry
    };
    // The last valid index and the first one past it are tried on both lists; the largest unsigned
    // value stands for an index that wrapped below zero.
    for (const Case& c : {Case{true, 0, 101}, Case{true, 11, 111}, Case{false, 0, 201}, Case{false, 11, 211},
                          Case{true, 12, 0}, Case{false, 12, 0}, Case{false, 0xFFFFFFFFu, 0}}) {
        const CGDDQuestStatus& view = status;
        const VS_QUEST_ZADUZORAV_INFO* entry = view.GetZaduzoravEntry(c.board, c.n);
        if (c.orderId == 0) {
            EXPECT_EQ(entry, nullptr) << c.board << " " << c.n;
        } else {
            ASSERT_NE(entry, nullptr) << c.board << " " << c.n;
            EXPECT_EQ(entry->orderId.value, c.orderId) << c.board << " " << c.n;
            // The const and non-const overloads must return the same entry.
            EXPECT_EQ(status.GetZaduzoravEntry(c.board, c.n), entry);
        }
    }
}

TEST_F(QuestBoardTest, NothingHappensWithoutTheTable) {
    // An hour is due, six periods, but with no orders installed nothing is posted and the time
    // still moves on, so those periods are used up.
    Q().m_Permanent.LastRegistTime = {2024, 3, 1, 9, 0, 0, 0};
    Q().RefreshZaduzoravBoard();
    EXPECT_EQ(Q().CountBoardZaduzoravQuests(), 0u);
    EXPECT_EQ(Q().m_Permanent.LastRegistTime.hour, 10);  // restamped
    EXPECT_FALSE(Q().PostZaduzoravQuest(nullptr));
    Q().RemoveZaduzoravEntry(nullptr);
    // 2016 is a leap year, so 28 February to 1 March spans two days.
    EXPECT_EQ(CalcRealTimeSeconds({2016, 3, 1, 0, 0, 0, 0}) - CalcRealTimeSeconds({2016, 2, 28, 0, 0, 0, 0}), 2u * 86400);
}

}  // namespace
}  // namespace vesk
