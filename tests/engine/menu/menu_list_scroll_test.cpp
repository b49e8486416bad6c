// The list view's cursor and scroll arithmetic: row moves with and without spare slots, wraps,
// grids, the scroll animation, the knob and the count refresh.
#include "engine/menu/menu_list_scroll.h"

#include <gtest/gtest.h>

namespace varo {
namespace {

// Drives the list scroll functions on a plain MENU_LIST_SCROLL value, with no screen or layers
// involved. The helper fills in the shape fields before ListScrollSetup and ListReset run, and the
// tests then write cursor, scroll or timing fields by hand, call an operation and compare the
// fields it leaves. The top row shown is scrollRow + viewStart, so a list with viewStart 1 rests
// at scrollRow -1. Items run row by row, which makes an item's index row * lineNum + column.
MENU_LIST_SCROLL MakeList(int32_t count, int32_t viewNum, int32_t viewStart, int32_t locators, int32_t lines = 1) {
    MENU_LIST_SCROLL s;
    s.viewNum = viewNum;
    s.viewStart = viewStart;
    s.locatorNum = locators;
    s.lineNum = lines;
    ListScrollSetup(s);
    ListReset(s, count);
    return s;
}

// One row of the table below. Rows are filled by position and most fields are integers, so a
// changed field order would still compile while shifting the values. The fields up to noLoop
// describe the state and the call; the want fields describe the result.
struct RowMoveCase {
    const char* name;
    int32_t count, viewNum, viewStart, locators, lines;
    uint8_t loop;
    int32_t row, column, scroll;
    bool forward, noLoop;
    int32_t wantRow, wantScroll;
    bool wantMoving, wantWrapped, wantChanged;
};

TEST(MenuListScroll, RowMovesKeepTheCursorInTheListAndTheWindowOnIt) {
    // In the spare slot case viewStart is 1, so scroll -1 shows rows 0 to 5. Moving to row 6 needs
    // top row 1, which is scroll 0. In the backward case scroll 3 shows rows 4 to 9, and moving to
    // row 2 makes that the top row, giving scroll 1.
    const RowMoveCase cases[] = {
        // name, count, view, start, locators, lines, loop, row, column, scroll, fwd, noLoop, row, scroll, moving, wrapped, changed
        {"no spare slots: the window moves at once", 10, 6, 0, 6, 1, 1, 5, 0, 0, true, false, 6, 1, false, false, true},
        {"spare slot: scrolled and animated", 10, 6, 1, 7, 1, 1, 5, 0, -1, true, false, 6, 0, true, false, true},
        {"inside the window: no scroll", 10, 6, 1, 7, 1, 1, 2, 0, -1, true, false, 3, -1, true, false, true},
        {"backward above the window scrolls up", 10, 6, 1, 7, 1, 1, 3, 0, 3, false, false, 2, 1, true, false, true},
        {"last row wraps to the first", 10, 6, 0, 6, 1, 1, 9, 0, 4, true, false, 0, 0, false, true, true},
        {"no-loop argument stays", 10, 6, 0, 6, 1, 1, 9, 0, 4, true, true, 9, 4, false, false, false},
        {"loop off stays", 10, 6, 0, 6, 1, 0, 9, 0, 4, true, false, 9, 4, false, false, false},
        {"first row wraps to the last", 10, 6, 0, 6, 1, 1, 0, 0, 0, false, false, 9, 4, false, true, true},
        {"fewer items than rows: wrap keeps scroll", 3, 6, 0, 6, 1, 1, 0, 0, 0, false, false, 2, 0, false, true, true},
        {"as many items as rows: wrap to the top", 6, 6, 0, 6, 1, 1, 5, 0, 0, true, false, 0, 0, false, true, true},
        {"empty list: nothing to move to", 0, 6, 0, 6, 1, 1, 0, 0, 0, false, false, 0, 0, false, false, false},
        {"empty list forward", 0, 6, 0, 6, 1, 1, 0, 0, 0, true, false, 0, 0, false, false, false},
        // 3 columns of 8 items: column 2 holds items 2 and 5 only.
        {"grid column end stays without loop", 8, 2, 0, 6, 3, 0, 1, 2, 0, true, false, 1, 0, false, false, false},
        {"grid column end wraps with loop", 8, 2, 0, 6, 3, 1, 1, 2, 0, true, false, 0, 0, false, true, true},
    };
    for (const RowMoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        MENU_LIST_SCROLL s = MakeList(c.count, c.viewNum, c.viewStart, c.locators, c.lines);
        s.moveLoop = c.loop;
        // A non-zero move time lets the cases with a spare slot report moving; those without one
        // must still finish at once.
        s.moveTime = 0.2f;
        s.cursorRow = c.row;
        s.cursorColumn = c.column;
        s.scrollRow = c.scroll;
        ListFocusItem(s, c.row, c.column, true);
        const MENU_LIST_MOVE move = ListMoveCursor(s, c.forward, c.noLoop);
        EXPECT_EQ(s.cursorRow, c.wantRow);
        EXPECT_EQ(s.scrollRow, c.wantScroll);
        EXPECT_EQ(s.moving != 0, c.wantMoving);
        EXPECT_EQ(move.wrapped, c.wantWrapped);
        EXPECT_EQ(move.changed, c.wantChanged);
        // An empty list has last index -1, so a backward wrap must not copy that into the row.
        EXPECT_GE(s.cursorRow, 0);
        // The slot has to match the cursor's item after every case, including moves that were
        // refused.
        EXPECT_EQ(s.cursorSlot, ListSlotOf(s, ListCursorIndex(s)));
    }
}

TEST(MenuListScroll, AWrapShowsTheFocusAFrameLaterAndAnEmptyListShowsNone) {
    MENU_LIST_SCROLL s = MakeList(10, 6, 0, 6);
    s.cursorRow = 9;
    s.scrollRow = 4;
    ListMoveCursor(s, true, false);
    EXPECT_EQ(s.showFocus, 0);
    EXPECT_EQ(s.deferredRefocus, 1);

    MENU_LIST_SCROLL empty = MakeList(0, 6, 0, 6);
    EXPECT_EQ(empty.lastIndex, -1);
    EXPECT_EQ(empty.showFocus, 0);
}

TEST(MenuListScroll, TheScrollAnimationEasesOnePitchBackOverTheMoveTime) {
    MENU_LIST_SCROLL s = MakeList(10, 6, 1, 7);
    s.moveTime = 0.2f;
    s.cursorRow = 5;
    ListMoveCursor(s, true, false);
    // The values below only mean something if this move really scrolled the window.
    ASSERT_EQ(s.scrollAnimated, 1);
    EXPECT_FLOAT_EQ(ListStepAnimation(s, 0.05f), 0.5625f);  // t = 0.25: (1 - t)^2
    EXPECT_EQ(s.moving, 1);
    EXPECT_FLOAT_EQ(ListStepAnimation(s, 0.05f), 0.25f);
    // The total of 0.3 s overshoots the 0.2 s move time; t stops at 1, so the offset ends at
    // exactly zero.
    EXPECT_FLOAT_EQ(ListStepAnimation(s, 0.2f), 0.0f);
    EXPECT_EQ(s.moving, 0);
    // A later move inside the window does not replay the scroll offset.
    ListMoveCursor(s, false, false);
    EXPECT_EQ(s.scrollAnimated, 0);
    EXPECT_FLOAT_EQ(ListStepAnimation(s, 0.05f), 0.0f);
}

TEST(MenuListScroll, ColumnMovesStepAtTheEndOfTheAnimationOrAtOnce) {
    MENU_LIST_SCROLL s = MakeList(8, 2, 0, 6, 3);
    s.moveTime = 0.1f;
    ListMoveColumn(s, true);
    EXPECT_EQ(s.cursorColumn, 0);  // still moving
    // The slot already names the target while the column waits for the animation to end.
    EXPECT_EQ(s.cursorSlot, 1);
    ListStepAnimation(s, 0.2f);
    EXPECT_EQ(s.cursorColumn, 1);

    s.moveTime = 0.0f;
    ListMoveColumn(s, true);
    EXPECT_EQ(s.cursorColumn, 2);
    // The row's end: nothing without line-over, the next row's first column with it.
    ListMoveColumn(s, true);
    EXPECT_EQ(ListCursorIndex(s), 2);
    s.lineOver = 1;
    ListMoveColumn(s, true);
    EXPECT_EQ(ListCursorIndex(s), 3);
    // Line-over works backward too: from row 1, column 0 to the last column of row 0.
    ListMoveColumn(s, false);
    EXPECT_EQ(ListCursorIndex(s), 2);
}

TEST(MenuListScroll, PagesAndLinesMoveByTheWindow) {
    MENU_LIST_SCROLL s = MakeList(20, 6, 0, 7);
    ListMovePage(s, true);
    EXPECT_EQ(s.cursorRow, 6);
    // The window scrolls only as far as needed: rows 1 to 6 now hold the cursor on the last line.
    EXPECT_EQ(s.scrollRow, 1);
    ListMovePage(s, true);
    ListMovePage(s, true);
    ListMovePage(s, true);
    // The pages step through 12 and 18, then 24 is clamped to the last item.
    EXPECT_EQ(s.cursorRow, 19);  // no wrap
    EXPECT_EQ(s.scrollRow, 14);
    ListMovePage(s, false);
    EXPECT_EQ(s.cursorRow, 13);
    // Row 13 lies just above the window of rows 14 to 19, so it becomes the top row.
    EXPECT_EQ(s.scrollRow, 13);

    MENU_LIST_SCROLL line = MakeList(8, 6, 0, 7);
    ListScrollLine(line, true);
    ListScrollLine(line, true);
    ListScrollLine(line, true);  // the window's last row holds the last item
    // The top row stops at 8 - 6 = 2, so the third call changes nothing.
    EXPECT_EQ(line.scrollRow, 2);
    EXPECT_EQ(line.cursorRow, 2);
    ListScrollLine(line, false);
    EXPECT_EQ(line.scrollRow, 1);
    // Row 2 would still be visible here, yet the cursor moves along with the window.
    EXPECT_EQ(line.cursorRow, 1);
}

TEST(MenuListScroll, SelectIndexAndRefreshFollowTheItemCount) {
    MENU_LIST_SCROLL s = MakeList(20, 6, 0, 7);
    ListSetSelectIndex(s, 15);
    EXPECT_EQ(s.cursorRow, 15);
    // Rows 10 to 15 are shown, with the selected item on the last one.
    EXPECT_EQ(s.scrollRow, 10);
    ListSetSelectIndex(s, 99);
    EXPECT_EQ(s.cursorRow, 19);
    // Shrinking below the cursor puts it on the last item and the window on it.
    ListRefresh(s, 8);
    EXPECT_EQ(s.cursorRow, 7);
    EXPECT_EQ(s.scrollRow, 2);
    ListRefresh(s, 4);
    EXPECT_EQ(s.cursorRow, 3);
    // Four items fit in six rows, so the window returns to the top.
    EXPECT_EQ(s.scrollRow, 0);
    ListRefresh(s, 0);
    EXPECT_EQ(s.cursorRow, 0);
    EXPECT_EQ(s.cursorColumn, 0);
    // With no items, any index leaves the cursor at 0.
    ListSetSelectIndex(s, 5);
    EXPECT_EQ(ListCursorIndex(s), 0);
}

TEST(MenuListScroll, TheKnobFollowsTheScrollRowAndDragsItBack) {
    MENU_LIST_SCROLL s = MakeList(12, 3, 1, 4);
    EXPECT_FLOAT_EQ(ListKnobRatio(s), 0.25f);
    EXPECT_FLOAT_EQ(ListGetScrollRatio(s), 0.0f);
    // The last top row is 12 - 3 = 9, and viewStart is taken off to get the scroll row.
    s.scrollRow = 9 - s.viewStart;
    EXPECT_FLOAT_EQ(ListGetScrollRatio(s), 1.0f);
    s.scrollRow = 50;
    EXPECT_FLOAT_EQ(ListGetScrollRatio(s), 1.0f);
    // Dragging to the middle: top row 4, the cursor pulled into the window.
    s.scrollRow = -1;
    s.cursorRow = 0;
    // Half of the 9 scrollable rows is 4.5, which lands on top row 4, stored as scroll 3.
    EXPECT_TRUE(ListSetScrollRatio(s, 0.5f));
    EXPECT_EQ(s.scrollRow, 3);
    EXPECT_EQ(s.cursorRow, 4);
    // The same ratio gives the same top row, so no change is reported.
    EXPECT_FALSE(ListSetScrollRatio(s, 0.5f));
    EXPECT_TRUE(ListSetScrollRatio(s, 7.0f));  // clamped to the end
    EXPECT_EQ(s.scrollRow, 8);
    EXPECT_EQ(s.cursorRow, 9);
    // Everything fits: the knob is whole and dragging does nothing.
    MENU_LIST_SCROLL fits = MakeList(3, 3, 0, 4);
    EXPECT_FLOAT_EQ(ListKnobRatio(fits), 1.0f);
    EXPECT_FALSE(ListSetScrollRatio(fits, 1.0f));
    // The true ratio of 3 / 100000 is raised to a minimum of 0.01, so the knob keeps some length.
    EXPECT_FLOAT_EQ(ListKnobRatio(MakeList(100000, 3, 0, 4)), 0.01f);
}

TEST(MenuListScroll, ADraggedKnobNeverLeavesItsBaseOrEnd) {
    float drag = 0.0f;  // the knob at its base; the end lies 3 below it
    // A positive movement lowers the knob's y; the result is the share of the way from base to
    // end, here 1 of 3.
    EXPECT_FLOAT_EQ(ListDragKnob(drag, 1.0f, 0.0f, -3.0f), 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(ListDragKnob(drag, 10.0f, 0.0f, -3.0f), 1.0f);
    EXPECT_FLOAT_EQ(drag, -3.0f);
    EXPECT_FLOAT_EQ(ListDragKnob(drag, -20.0f, 0.0f, -3.0f), 0.0f);
    EXPECT_FLOAT_EQ(drag, 0.0f);
    // Base and end coincide, so there is no distance to divide by: the ratio is 0 and the knob
    // snaps to the base.
    EXPECT_FLOAT_EQ(ListDragKnob(drag, 1.0f, 2.0f, 2.0f), 0.0f);  // a knob as long as its track
    EXPECT_FLOAT_EQ(drag, 2.0f);
}

TEST(MenuListScroll, SlotsShownAreTheWindowsRowsModuloTheSlotRows) {
    MENU_LIST_SCROLL s = MakeList(10, 6, 1, 7);
    s.scrollRow = -1;  // rows 0..5 shown, in slots 0..5
    for (int32_t slot = 0; slot < 7; ++slot) EXPECT_EQ(ListIsSlotVisible(s, slot), slot < 6) << slot;
    s.scrollRow = 2;  // rows 3..8: slots 3, 4, 5, 6, 0, 1
    // Six rows over seven slots leave one slot hidden; row 7 takes slot 0 and row 8 slot 1, so
    // slot 2 is left out.
    for (int32_t slot = 0; slot < 7; ++slot) EXPECT_EQ(ListIsSlotVisible(s, slot), slot != 2) << slot;
    // A list that was never set up must report no slot as visible.
    MENU_LIST_SCROLL none;
    EXPECT_FALSE(ListIsSlotVisible(none, 0));
}

}  // namespace
}  // namespace varo
