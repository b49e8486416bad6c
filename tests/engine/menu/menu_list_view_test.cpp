// The list view component on a screen's list layer (a layer without a layout model): the item
// layer copies it asks for, the layout that recycles them as the window moves, the cursor's
// notifications, the refresh of a changed item count, an empty list, and the count texts.
#include "engine/menu/menu_list_view.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/menu/menu_input.h"
#include "engine/menu/menu_object.h"
#include "tests/support/peek/engine/menu/menu_list_view_peek.h"

namespace varo {
namespace {

class OneScreenController final : public IMenuController {
public:
    CMenuObject* GetMenuObject(uint32_t menuId) override { return menuId == screen.m_menuId ? &screen : nullptr; }
    bool GetMenuSettingFile(uint32_t menuId, char* out, uint32_t capacity) override {
        if (menuId != "list_menu"_h) return false;
        std::snprintf(out, capacity, "%s", "menu/list_menu_setting.cfg.bin");
        return true;
    }
    CMenuObject screen;
};

class CountingListView final : public CMenuListView {
public:
    int32_t GetItemCount() override { return count; }
    bool SetupItem(CMenuLayerObject& item, int32_t index, bool) override {
        shown.emplace_back(item.m_instance, index);
        return true;
    }
    bool OnDecide() override {
        ++decides;
        return CMenuListView::OnDecide();
    }
    void OnListCommand(CMenuLayerObject&, uint32_t command) override { commands.push_back(command); }
    int32_t GetTabCount() override { return tabs; }
    bool SelectTab(int32_t index) override {
        asked.push_back(index);
        return index != refusedTab;
    }

    int32_t count = 10;
    int32_t tabs = 1;
    int32_t refusedTab = -1;
    std::vector<int32_t> asked;  // the tabs the handler was asked for
    int32_t decides = 0;
    std::vector<std::pair<uint32_t, int32_t>> shown;  // (slot, item index) of the last frames
    std::vector<uint32_t> commands;
};

class MenuListViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetCurrentMenuController(&controller);
        controller.screen.Reset("list_menu"_h);
        ASSERT_TRUE(controller.screen.SetLayerOpen("list"_h, 0, true));
        view.m_listItemName = "item"_h;
        view.m_scroll.viewNum = 4;
        view.m_scroll.locatorNum = 4;
        view.m_scroll.moveLoop = 0;
    }
    void TearDown() override {
        view.Detach();
        controller.screen.Reset(0);
        SetCurrentMenuController(nullptr);
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            view.shown.clear();
            controller.screen.Update();
            controller.screen.PostStep();
            view.Update(1.0f / 30.0f);
        }
    }
    // Until the list layer is open, then the view is set up on it.
    void SetUpView() {
        Step(3);
        ASSERT_TRUE(view.OnEvent(CMenuListView::kEventSetupDone, "list_menu"_h, "list"_h, 0));
        Step(3);
        ASSERT_TRUE(view.IsSetUp());
    }
    int32_t ShownIn(uint32_t slot) const {
        for (const auto& [s, index] : view.shown)
            if (s == slot) return index;
        return -1;
    }

    OneScreenController controller;
    CountingListView view;
};

TEST_F(MenuListViewTest, ItemCopiesAreMadeAndRecycledAsTheWindowMoves) {
    SetUpView();
    for (uint32_t slot = 0; slot < 4; ++slot) {
        const CMenuLayerObject* item = controller.screen.FindLayerInstance("item"_h, slot);
        ASSERT_NE(item, nullptr) << slot;
        EXPECT_EQ(ShownIn(slot), static_cast<int32_t>(slot));
    }
    EXPECT_EQ(controller.screen.FindLayerObject("list"_h, 0)->m_listView, &view);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(view.MoveCursor(true, false));
    EXPECT_EQ(view.GetCursorIndex(), 4);
    EXPECT_EQ(view.commands, std::vector<uint32_t>(4, kCmdFcsNext));
    Step();
    EXPECT_EQ(view.GetFirstShownRow(), 1);
    EXPECT_EQ(ShownIn(0), 4);  // item 4 takes the slot item 0 left
    EXPECT_EQ(ShownIn(1), 1);
    // The last row: no wrap with the loop off, and no notification.
    view.SetSelectIndex(9);
    EXPECT_FALSE(view.MoveCursor(true, false));
    EXPECT_EQ(view.commands.size(), 4u);
    // Refused while input is off.
    view.SetInputEnable(false);
    EXPECT_FALSE(view.MoveCursor(false, false));
    EXPECT_EQ(controller.screen.FindLayerInstance("item"_h, 0)->m_pointerEnabled, 0);
}

// A list layer without item locators cannot lay out its items: its set-up ends as failed at once,
// reported once with the screen's setting file, instead of waiting for ever.
TEST_F(MenuListViewTest, ASetupWithoutItemLocatorsFailsWithOneReportNamingTheFile) {
    view.m_scroll.locatorNum = 0;
    const uint32_t reports = GetBadDataReportCount();
    Step(3);
    ASSERT_TRUE(view.OnEvent(CMenuListView::kEventSetupDone, "list_menu"_h, "list"_h, 0));
    Step(3);
    EXPECT_FALSE(view.IsSetUp());
    EXPECT_TRUE(view.HasSetupFailed());
    ASSERT_EQ(GetBadDataReportCount(), reports + 1);
    char last[256];
    CopyLastBadDataReport(last, sizeof last);
    EXPECT_NE(std::string(last).find("menu/list_menu_setting.cfg.bin"), std::string::npos) << last;
    EXPECT_NE(std::string(last).find("no item locators"), std::string::npos) << last;
    view.Detach();
    EXPECT_FALSE(view.HasSetupFailed());
}

TEST_F(MenuListViewTest, AShrunkCountPullsTheCursorBackAndAnEmptyListHidesItsItems) {
    SetUpView();
    view.SetSelectIndex(9);
    view.count = 3;
    Step();
    EXPECT_EQ(view.GetCursorIndex(), 2);
    EXPECT_EQ(controller.screen.FindLayerInstance("item"_h, 3)->m_visible, 0);  // past the last item
    EXPECT_EQ(controller.screen.FindLayerInstance("item"_h, 3)->m_pointerEnabled, 0);

    view.count = 0;
    Step();
    EXPECT_EQ(view.GetCursorIndex(), -1) << "an empty list has no current item";
    EXPECT_EQ(view.GetScroll().lastIndex, -1);
    EXPECT_EQ(view.GetScroll().showFocus, 0);
    for (uint32_t slot = 0; slot < 4; ++slot) EXPECT_EQ(controller.screen.FindLayerInstance("item"_h, slot)->m_visible, 0);
    EXPECT_TRUE(view.Decide());
    EXPECT_EQ(view.decides, 0);  // nothing to decide
    view.count = 2;
    Step();
    EXPECT_FALSE(view.Decide());
    EXPECT_EQ(view.decides, 1);
    EXPECT_EQ(view.commands.back(), kCmdEnter);
}

// The current item counts whole lines: line x items per line + column.
TEST_F(MenuListViewTest, TheCurrentIndexCountsWholeLines) {
    view.m_scroll.lineNum = 3;
    view.m_scroll.locatorNum = 12;
    SetUpView();
    EXPECT_TRUE(view.MoveCursor(true, false));
    EXPECT_TRUE(view.MoveCursor(true, false));
    EXPECT_TRUE(view.MoveColumn(true));
    EXPECT_EQ(view.GetCursorIndex(), 7);
}

// The tab commands step through the view's tabs, wrapping at both ends, after asking the view's
// handler; one tab ignores them. A script's tab must be a tab the view has.
TEST_F(MenuListViewTest, TabCommandsWrapAndASingleTabIgnoresThem) {
    SetUpView();
    EXPECT_FALSE(view.ChangeTab(true));
    EXPECT_FALSE(view.ChangeTab(false));
    EXPECT_TRUE(view.asked.empty()) << "one tab: the handler is not asked";
    EXPECT_TRUE(view.SetTab(4)) << "a view of one tab takes the tabs its script hands it";
    EXPECT_TRUE(view.SetTab(0));

    view.tabs = 3;
    view.asked.clear();
    EXPECT_TRUE(view.ChangeTab(false));
    EXPECT_EQ(view.GetTabIndex(), 2) << "back from the first tab is the last";
    EXPECT_TRUE(view.ChangeTab(true));
    EXPECT_EQ(view.GetTabIndex(), 0) << "on from the last is the first";
    EXPECT_TRUE(view.ChangeTab(true));
    EXPECT_EQ(view.GetTabIndex(), 1);
    EXPECT_EQ(view.asked, (std::vector<int32_t>{2, 0, 1}));
    EXPECT_TRUE(varo::MenuListViewPeek::IsRedrawForced(view)) << "an accepted tab rebuilds the list";
    view.refusedTab = 2;
    EXPECT_FALSE(view.ChangeTab(true));
    EXPECT_EQ(view.GetTabIndex(), 1) << "a refused tab keeps the old one";
    for (const int32_t bad : {-1, 3, 100}) EXPECT_FALSE(view.SetTab(bad)) << bad;
    EXPECT_EQ(view.GetTabIndex(), 1);
    EXPECT_EQ(view.asked.size(), 4u) << "a tab the view lacks never reaches the handler";
}

TEST_F(MenuListViewTest, CountTextsShowTheCountUpToTheTotal) {
    const CMenuLayerObject* list = nullptr;
    view.m_itemNumTextName = "num"_h;
    view.m_itemAllNumTextName = "all"_h;
    view.m_itemNumSepTextName = "sep"_h;
    view.m_itemAllNumParam = 99;
    view.count = 120;
    Step(3);
    list = controller.screen.FindLayerObject("list"_h, 0);
    ASSERT_NE(list, nullptr);
    const MenuTextHandle texts[] = {CreateMenuText(*list, "num"_h), CreateMenuText(*list, "all"_h),
                                    CreateMenuText(*list, "sep"_h)};
    SetUpView();
    auto text = [&](uint32_t i) { return std::string(GetMenuText(texts[i])->text); };
    EXPECT_EQ(text(0), "99");
    EXPECT_EQ(text(1), "99");
    EXPECT_EQ(text(2), "/");
    view.m_itemAllNumParam = 0;
    view.SetTab(0);  // forces a refresh: the texts are drawn again
    Step();
    EXPECT_EQ(text(0), "");
    EXPECT_EQ(text(2), "");
    for (MenuTextHandle handle : texts) ReleaseMenuText(handle);
}

}  // namespace
}  // namespace varo

namespace varo {
namespace {

// A row width written as 0 after the set-up, and an empty list: the cursor arithmetic neither
// divides by zero nor moves a cursor that has nothing to select.
TEST(MenuListScroll, AZeroRowWidthAndAnEmptyListAreSafe) {
    MENU_LIST_SCROLL s;
    s.viewNum = 3;
    s.locatorNum = 4;
    ListScrollSetup(s);
    ListReset(s, 0);
    s.cursorRow = 2;
    ListSetSelectIndex(s, 5);
    EXPECT_EQ(s.cursorRow, 2);  // ignored
    s.lineNum = 0;
    ListRefresh(s, 5);
    ListSetSelectIndex(s, 4);
    EXPECT_EQ(s.cursorRow, 4);
    EXPECT_EQ(s.cursorColumn, 0);
    EXPECT_EQ(ListCursorIndex(s), 4);
}

}  // namespace
}  // namespace varo
