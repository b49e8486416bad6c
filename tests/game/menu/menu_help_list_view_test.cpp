// The help list over a small tutorial settings table: entries sorted into the four categories,
// locked ones (flag clear, or flag set but condition false) kept but not opened, an opened page
// clearing its unread mark and flag, and the page state coming back to idle once the tutorial
// window is gone.
#include "game/menu/books/menu_help_list_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/foundation/hash.h"
#include "game/data/events/event_condition.h"
#include "game/data/events/tutorial_setting_config.h"
#include "game/save/flags/flag_queries.h"
#include "tests/support/condition_text.h"
#include "tests/support/peek/game/menu/books/menu_help_list_view_peek.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {
using varo::operator""_h;

class MenuHelpListViewTest : public ::testing::Test {
protected:
    using Base = GDSTutorialSettingConfig::TutorialRecord;
    using Title = GDSTutorialSettingConfig::RealtimeRecord;

    void SetUp() override {
        data.SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalBit,
                      {{"help_a", 0}, {"help_b", 1}, {"help_c", 2}, {"help_d", 3}, {"help_a_new", 4},
                       {"help_e", 5}});
        for (const char* name : {"help_a", "help_b", "help_d", "help_a_new", "help_e"}) Set(name, 1);
        fails = DecodeConditionText(failText.data(), failText.data());
        bases[0] = {nullptr, "help_a"_h, "topic_a"_h, "help_a_new"_h, 1};
        bases[1] = {fails, "help_b"_h, "topic_b"_h, 0, 1};  // flag set, condition false: locked
        bases[2] = {nullptr, "help_c"_h, "topic_c"_h, 0, 2};  // flag clear: locked
        bases[3] = {nullptr, "help_d"_h, "topic_d"_h, 0, 5};  // category 5: not listed
        bases[4] = {nullptr, "help_e"_h, "topic_e"_h, 0, 4};
        titles[0] = Title{};
        titles[0].tutorialId = "topic_a"_h;
        titles[0].hash3 = "title_a"_h;
        table.SetTutorials(bases, 5);
        table.SetTutorialTitles(titles, 1);
        SetTutorialSettingConfig(&table);
    }
    void TearDown() override { SetTutorialSettingConfig(nullptr); }
    static void Set(const char* name, uint32_t value) {
        const uint32_t hash = varo::CalcNameHash(name);
        SetGlobalBitFlag(&hash, value);
    }
    static bool Flag(const char* name) {
        const uint32_t hash = varo::CalcNameHash(name);
        return GetGlobalBitFlag(&hash);
    }
    // Category and cursor chosen as the list's tab and select would.
    void Select(int32_t category, int32_t index) {
        view->SetTab(category);
        view->ResetList();
        view->SetSelectIndex(index);
    }

    test::PlayDataRootFixture data;
    GDSTutorialSettingConfig table;
    std::string failText = test::ConditionTextPushing(0);
    const ConditionBuffer* fails = nullptr;
    Base bases[5];
    Title titles[1];
    std::unique_ptr<CMenuHelpListView> view = std::make_unique<CMenuHelpListView>();
    varo::CMenuLayerObject list;
};

TEST_F(MenuHelpListViewTest, EntriesAreSortedIntoTheirCategories) {
    ASSERT_TRUE(view->OnSetup(list));
    struct Case {
        int32_t category;
        int32_t count;
    } cases[] = {{0, 2}, {1, 1}, {2, 0}, {3, 1}};
    for (const Case& c : cases) {
        view->SetTab(c.category);
        EXPECT_EQ(view->GetItemCount(), c.count) << c.category;
    }
    const HELP_LIST_ENTRY* a = view->GetEntry(0, 0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->topicId, "topic_a"_h);
    EXPECT_EQ(a->titleTextId, "title_a"_h);
    EXPECT_TRUE(a->available);
    EXPECT_TRUE(a->unread);
    EXPECT_FALSE(view->GetEntry(0, 1)->available);  // the condition fails
    EXPECT_FALSE(view->GetEntry(1, 0)->available);  // the flag is clear
    EXPECT_EQ(view->GetEntry(2, 0), nullptr);
    // A second set-up refills the counts (the arrays stay) and sees the flags as they are now.
    Set("help_c", 1);
    ASSERT_TRUE(view->OnSetup(list));
    view->SetTab(0);
    EXPECT_EQ(view->GetItemCount(), 2);
    EXPECT_TRUE(view->GetEntry(1, 0)->available);
}

TEST_F(MenuHelpListViewTest, WithoutTheTableNothingIsSetUpOrOpened) {
    SetTutorialSettingConfig(nullptr);
    EXPECT_FALSE(view->OnSetup(list));
    EXPECT_EQ(view->GetItemCount(), 0);
    EXPECT_FALSE(view->OnDecide());
    EXPECT_EQ(vesk::MenuHelpListViewPeek::GetPageState(*view), CMenuHelpListView::kPageIdle);
}

TEST_F(MenuHelpListViewTest, OpeningAPageClearsItsUnreadMarkAndTheListComesBack) {
    ASSERT_TRUE(view->OnSetup(list));
    Select(0, 1);
    view->OnDecide();  // locked: nothing opens
    EXPECT_EQ(vesk::MenuHelpListViewPeek::GetPageState(*view), CMenuHelpListView::kPageIdle);
    Select(0, 0);
    view->OnDecide();
    EXPECT_EQ(vesk::MenuHelpListViewPeek::GetPageState(*view), CMenuHelpListView::kPageOpened);
    EXPECT_FALSE(view->GetEntry(0, 0)->unread);
    EXPECT_FALSE(Flag("help_a_new"));
    EXPECT_TRUE(Flag("help_a"));
    // No tutorial window is running here: the page state passes back to idle instead of holding
    // the list's screen without input.
    view->Update(1.0f / 60.0f);
    EXPECT_EQ(vesk::MenuHelpListViewPeek::GetPageState(*view), CMenuHelpListView::kPageClosing);
    view->Update(1.0f / 60.0f);
    EXPECT_EQ(vesk::MenuHelpListViewPeek::GetPageState(*view), CMenuHelpListView::kPageIdle);
}

}  // namespace
}  // namespace vesk
