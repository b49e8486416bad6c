// The leaf book's news arrivals on a small news table: items entered by sort number when their
// conditions hold (open flag raised, arrival numbers in order), comments released one after
// another while theirs hold (new-comment flag raised), nothing twice, and nothing without the
// table.
#include "game/menu/books/leaf_book_news.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/foundation/hash.h"
#include "game/data/events/event_condition.h"
#include "game/data/menus/menu_tables.h"
#include "game/save/flags/flag_queries.h"
#include "tests/support/condition_text.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {
using varo::operator""_h;

class LeafBookNewsTest : public ::testing::Test {
protected:
    // The flag names must be registered before the update runs, since the news records refer to
    // them by hash.
    void SetUp() override {
        data.SetFlags(GameDataSlot::FlagConfig, kFlagListLeafBook,
                      {{"lb_open_a", 0}, {"lb_open_b", 1}, {"lb_new_a", 2}});
        table = data.Root().GetTable<GDSLeafBookConfig>(GameDataSlot::LeafBookConfig);
        ASSERT_NE(table, nullptr);
        // Source and destination are the same buffer, so each text is decoded in place. The
        // strings are fixture members, which keeps their storage alive while records point at the
        // decoded conditions.
        fails = DecodeConditionText(failText.data(), failText.data());
        holds = DecodeConditionText(holdText.data(), holdText.data());
        // "a" sorts second and has two comments; "b" sorts first and never holds; "c" has no open
        // flag.
        news[0] = LeafBookNewsRecord{};
        news[0].id = "news_a"_h;
        news[0].h10 = "lb_open_a"_h;
        news[0].h14 = "lb_new_a"_h;
        news[0].value12 = 1;
        // Comments are a range in the shared array: start 0 and count 2 give item a both entries.
        // The first has no condition, which counts as holding.
        news[0].firstComment = 0;
        news[0].commentCount = 2;
        news[1] = LeafBookNewsRecord{};
        news[1].id = "news_b"_h;
        news[1].h10 = "lb_open_b"_h;
        news[1].condition = fails;
        news[1].value12 = 0;
        news[2] = LeafBookNewsRecord{};
        news[2].id = "news_c"_h;
        news[2].value12 = 2;
        comments[0] = LeafBookComment{};
        comments[1] = LeafBookComment{};
        comments[1].condition = fails;
        // The table reads these arrays directly, so a test can change a condition after this and
        // the next update sees it.
        table->m_news.Init(news, 3);
        table->m_comments.Init(comments, 2);
        table->MarkLoaded(nullptr, 0);
    }
    // The table is emptied before the fixture's arrays go away, so it keeps no pointers to them.
    void TearDown() override {
        table->m_news.Reset();
        table->m_comments.Reset();
        data.Unload(GameDataSlot::LeafBookConfig);
    }
    // The query takes the hash by address, hence the local variable.
    bool Flag(const char* name) {
        const uint32_t hash = varo::CalcNameHash(name);
        return GetGlobalLeafBookFlag(&hash);
    }

    // Declared first and so destroyed last, after the arrays and texts the table works with.
    test::PlayDataRootFixture data;
    GDSLeafBookConfig* table = nullptr;
    std::string failText = test::ConditionTextPushing(0);
    std::string holdText = test::ConditionTextPushing(1);
    const ConditionBuffer* fails = nullptr;
    const ConditionBuffer* holds = nullptr;
    LeafBookNewsRecord news[3];
    LeafBookComment comments[2];
};

TEST_F(LeafBookNewsTest, ItemsEnterByConditionAndTheirCommentsFollowOneByOne) {
    CGDDLeafBookFlagStatus& book = data.Data().leafBookFlagStatus;
    EXPECT_EQ(UpdateLeafBookNews(), kLeafBookNewsAdded | kLeafBookPageAdded);
    EXPECT_TRUE(Flag("lb_open_a"));
    EXPECT_TRUE(Flag("lb_new_a"));
    EXPECT_FALSE(Flag("lb_open_b"));
    const uint32_t a = "news_a"_h;
    const uint32_t b = "news_b"_h;
    // The status is the number of comments released so far; release stops at the first one whose
    // condition fails.
    EXPECT_EQ(book.GetLeafBookCommentStatus(&a), 1) << "the second comment's condition fails";
    EXPECT_EQ(book.GetLeafBookEntry(0)->newsID, a);
    EXPECT_EQ(book.GetLeafBookEntry(1)->newsID, 0u) << "neither b nor c entered";
    EXPECT_EQ(book.GetLeafBookNewsAddNumber(&b), 0);

    EXPECT_EQ(UpdateLeafBookNews(), 0u) << "nothing new";
    // Both changes fall between two updates, so a single call must release the waiting comment and
    // enter b. A null condition holds, as it did for a.
    comments[1].condition = holds;
    news[1].condition = nullptr;
    EXPECT_EQ(UpdateLeafBookNews(), kLeafBookNewsAdded | kLeafBookPageAdded);
    EXPECT_EQ(book.GetLeafBookCommentStatus(&a), 2);
    // Numbers follow arrival, not sorting: b sorts first with 0 against 1 but entered later.
    EXPECT_EQ(book.GetLeafBookNewsAddNumber(&b), 1) << "b arrives after a";
    EXPECT_EQ(UpdateLeafBookNews(), 0u);

    // TearDown still resets the table and unloads the slot once more after this.
    data.Unload(GameDataSlot::LeafBookConfig);
    EXPECT_EQ(UpdateLeafBookNews(), 0u) << "no table, no arrivals";
}

TEST(LeafBookIcons, MarkAndKindIcons) {
    EXPECT_EQ(GetLeafBookMarkIcon(true), varo::CalcNameHash("lb_ico_04"));
    EXPECT_EQ(GetLeafBookMarkIcon(false), varo::CalcNameHash("lb_ico_bg01"));
    const char* kinds[] = {"lb_ico_00", "lb_ico_01", "lb_ico_02", "lb_ico_03"};
    // Kinds count from 1, hence k - 1 into the names; 0 and 5 lie just outside the range and give
    // hash 0, no icon.
    for (uint32_t k = 1; k <= 4; ++k) EXPECT_EQ(GetLeafBookKindIcon(k), varo::CalcNameHash(kinds[k - 1]));
    EXPECT_EQ(GetLeafBookKindIcon(0), 0u);
    EXPECT_EQ(GetLeafBookKindIcon(5), 0u);
}

}  // namespace
}  // namespace vesk
