// The leaf book's list over a small news table: the three sorts with the exchange sort's order of
// equal keys, the four refines, the padded item count, the sort and refine choices (kept in the
// play data, a repeated refine 0 ignored), the stamp toggled by decide, the new-comment mark
// cleared once, and the pointer focus with too few copies for a row.
#include "game/menu/books/menu_leaf_book_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "game/data/menus/menu_tables.h"
#include "game/save/access/play_counters.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/play_data.h"
#include "tests/support/peek/game/menu/books/menu_leaf_book_view_peek.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {
using varo::operator""_h;

class MenuLeafBookViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        data.SetFlags(GameDataSlot::FlagConfig, kFlagListLeafBook,
                      {{"open_a", 0}, {"open_b", 1}, {"open_c", 2}, {"open_d", 3}, {"read_a", 4}, {"read_b", 5},
                       {"read_c", 6}, {"read_d", 7}, {"new_c", 8}});
        table = data.Root().GetTable<GDSLeafBookConfig>(GameDataSlot::LeafBookConfig);
        ASSERT_NE(table, nullptr);
        // A (5), B (5), C (1) in table order; D is never opened.
        const char* names[4][4] = {{"news_a", "open_a", "read_a", ""},
                                   {"news_b", "open_b", "read_b", ""},
                                   {"news_c", "open_c", "read_c", "new_c"},
                                   {"news_d", "open_d", "read_d", ""}};
        const uint16_t numbers[4] = {5, 5, 1, 0};
        for (int i = 0; i < 4; ++i) {
            news[i] = LeafBookNewsRecord{};
            news[i].id = varo::CalcNameHash(names[i][0]);
            news[i].h10 = varo::CalcNameHash(names[i][1]);
            news[i].h11 = varo::CalcNameHash(names[i][2]);
            news[i].h14 = varo::CalcNameHash(names[i][3]);
            news[i].value12 = numbers[i];
        }
        news[1].h13 = "name_leafbook_200"_h;
        table->m_news.Init(news, 4);
        table->MarkLoaded(nullptr, 0);
        // Arrivals A, B, C.
        for (int i = 0; i < 3; ++i) {
            Set(names[i][1], 1);
            data.Data().leafBookFlagStatus.AddLeafBookNews(&news[i].id);
        }
        Set("read_a", 1);
        Set("new_c", 1);
    }
    void TearDown() override {
        table->m_news.Reset();
        data.Unload(GameDataSlot::LeafBookConfig);
    }
    static void Set(const char* name, uint32_t value) {
        const uint32_t hash = varo::CalcNameHash(name);
        SetGlobalLeafBookFlag(&hash, value);
    }
    static bool Flag(const char* name) {
        const uint32_t hash = varo::CalcNameHash(name);
        return GetGlobalLeafBookFlag(&hash);
    }
    std::vector<uint32_t> Listed() const {
        std::vector<uint32_t> ids;
        for (uint32_t i = 0; i < view->GetEntryCount(); ++i) ids.push_back(view->GetEntry(static_cast<int32_t>(i)));
        return ids;
    }
    uint32_t Id(int i) const { return news[i].id; }
    uint8_t Stamp(int i) { return data.Data().leafBookFlagStatus.GetLeafBookEmoStamp(&news[i].id); }

    test::PlayDataRootFixture data;
    GDSLeafBookConfig* table = nullptr;
    LeafBookNewsRecord news[4];
    std::unique_ptr<CMenuLeafBookView> view = std::make_unique<CMenuLeafBookView>();
};

TEST_F(MenuLeafBookViewTest, SortsFollowTheExchangeSortAndRefinesKeepTheirEntries) {
    ASSERT_TRUE(view->SetupList());
    view->RebuildLeafBookList();
    EXPECT_EQ(Listed(), (std::vector<uint32_t>{Id(2), Id(1), Id(0)}));  // newest first
    view->OnSortDecided(1);
    EXPECT_EQ(Listed(), (std::vector<uint32_t>{Id(0), Id(1), Id(2)}));
    view->OnSortDecided(2);
    // By sort number: C (1) first, then the two 5s swapped by the exchange sort's passes.
    EXPECT_EQ(Listed(), (std::vector<uint32_t>{Id(2), Id(1), Id(0)}));
    EXPECT_EQ(GetPlayData()->m_Permanent.m_LeafBookSortType, 2);
    view->OnSortDecided(3);  // no such sort
    EXPECT_EQ(view->GetSort(), 2);

    view->OnRefineDecided(1);  // unread only
    EXPECT_EQ(Listed(), (std::vector<uint32_t>{Id(2), Id(1)}));
    view->OnRefineDecided(2);  // stamped only: none yet
    EXPECT_EQ(view->GetEntryCount(), 0u);
    EXPECT_EQ(view->GetItemCount(), 12);
    EXPECT_FALSE(view->OpenLeafBookSortWindow());  // nothing to sort
    view->OnRefineDecided(3);
    EXPECT_EQ(Listed(), (std::vector<uint32_t>{Id(1)}));
    EXPECT_EQ(GetPlayData()->m_Permanent.m_LeafBookSortRefine, 3);

    // A new view takes the stored choices up; a negative stored byte counts as 0.
    GetPlayData()->m_Permanent.m_LeafBookSortType = static_cast<char>(-1);
    auto again = std::make_unique<CMenuLeafBookView>();
    ASSERT_TRUE(again->SetupList());
    EXPECT_EQ(again->GetSort(), 0);
    EXPECT_EQ(vesk::MenuLeafBookViewPeek::GetRefine(*again), 3);
}

TEST_F(MenuLeafBookViewTest, RefineZeroTwiceIsIgnoredButARepeatedRefineRebuilds) {
    view->RebuildLeafBookList();
    ASSERT_EQ(view->GetEntryCount(), 3u);
    // A news item opened meanwhile shows only once the list is built again.
    Set("open_d", 1);
    view->OnRefineDecided(0);
    EXPECT_EQ(view->GetEntryCount(), 3u);
    view->OnRefineDecided(1);
    const uint32_t unread = view->GetEntryCount();
    Set("read_c", 1);
    view->OnRefineDecided(1);
    EXPECT_EQ(view->GetEntryCount(), unread - 1);
}

TEST_F(MenuLeafBookViewTest, ItemCountFillsWholeRows) {
    struct Case {
        int32_t columns;
        uint32_t open;
        int32_t items;
    } cases[] = {{4, 3, 12}, {4, 13, 16}, {4, 12, 12}, {5, 13, 15}, {0, 13, 13}};
    std::vector<LeafBookNewsRecord> many(20);
    for (uint32_t i = 0; i < many.size(); ++i) {
        many[i] = LeafBookNewsRecord{};
        many[i].id = 1000 + i;
        many[i].h10 = "open_d"_h;
    }
    Set("open_d", 1);
    table->m_news.Init(many.data(), 0);
    for (const Case& c : cases) {
        table->m_news.Init(many.data(), c.open);
        view->Scroll().lineNum = c.columns;
        view->RebuildLeafBookList();
        EXPECT_EQ(view->GetItemCount(), c.items) << c.columns << " " << c.open;
    }
}

TEST_F(MenuLeafBookViewTest, DecideTogglesTheStampAndEmptySlotsDoNothing) {
    view->RebuildLeafBookList();
    view->SetSelectIndex(0);
    ASSERT_EQ(view->GetEntry(0), Id(2));
    view->Decide();
    EXPECT_EQ(Stamp(2), 1);
    view->OnRefineDecided(2);  // the stamped entry is now kept
    EXPECT_EQ(Listed(), (std::vector<uint32_t>{Id(2)}));
    view->Decide();
    EXPECT_EQ(Stamp(2), 0);
    view->SetSelectIndex(5);  // an empty slot
    view->Decide();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Stamp(i), 0) << i;
}

TEST_F(MenuLeafBookViewTest, FocusMarksReadAndTheCommentsEndClearsTheNewMarkOnce) {
    view->RebuildLeafBookList();
    varo::CMenuLayerObject item;
    // A full redraw marks nothing read.
    view->SetupItem(item, 1, true);
    EXPECT_FALSE(Flag("read_b"));
    view->SetSelectIndex(0);
    view->SetupItem(item, 0, false);  // the cursor reaches C
    EXPECT_EQ(view->GetCurrentIndex(), 0);
    EXPECT_TRUE(Flag("read_c"));
    view->MarkLeafBookCommentsRead();
    EXPECT_FALSE(Flag("new_c"));
    Set("new_c", 1);  // a new comment arrives
    view->MarkLeafBookCommentsRead();
    EXPECT_FALSE(Flag("new_c"));
    EXPECT_FALSE(Flag("read_b"));
}

TEST(LeafBookPointerItemTest, CopiesStandForTheItemsOfTheRowsShown) {
    struct Case {
        int32_t slot, copies, columns, top, item;
    } cases[] = {
        {1, 8, 4, -1, 1},  // the first row shown is row -1: copies stand for themselves
        {1, 8, 4, 1, 9},  // two rows further, copy 1 holds item 9
        {5, 8, 4, 1, 13},  // and copy 5 item 13
        {1, 8, 4, 0, 9},  // row 0 first: item 1 lies above, its copy now holds item 9
        {1, 2, 4, 3, 1},  // fewer copies than columns: no row of copies to divide by
        {1, 8, 0, 3, 9},  // no columns: one is the least
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LeafBookPointerItem(c.slot, c.copies, c.columns, c.top), c.item)
            << c.slot << " " << c.copies << " " << c.columns << " " << c.top;
    }
}

}  // namespace
}  // namespace vesk
