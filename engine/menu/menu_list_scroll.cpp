// The list view's cursor and scroll arithmetic.
#include "engine/menu/menu_list_scroll.h"

namespace varo {
namespace menu_list_scroll_detail {

// Moves a cursor and a window of rows over a list, and maps item indexes onto a ring of reusable
// slots. The functions share one record: a move changes its cursor and scroll fields, has
// ListFocusItem derive cursorSlot, and compares the record with a snapshot to report a change.
// Set-up comes first, then ListReset or ListRefresh supplies the item count that the moves are
// bounded by. Animated row moves store their target at once and leave ListStepAnimation to fade
// out the visible offset. The ratio functions translate between scrollRow and the scroll bar's
// knob.
int32_t ListNonNegativeMod(int32_t value, int32_t modulus) {
    // A list without slots has locatorNum 0; answering 0 keeps callers such as ListSlotOf from
    // dividing by zero.
    if (modulus <= 0) return 0;
    const int32_t r = value % modulus;
    // C++ gives the remainder the sign of the dividend, so -1 % 6 is -1 and becomes 5 here.
    // Negative indexes do occur, because scrollRow goes down to -viewStart.
    return r < 0 ? r + modulus : r;
}

// The items of a row: the property may be written after the set-up raised it to 1, so every
// division reads it through here.
int32_t ListLine(const MENU_LIST_SCROLL& s) {
    return s.lineNum < 1 ? 1 : s.lineNum;
}

// Must be built before the first write to the record, or the comparison finds no difference. The
// column is not compared; a column move shows through cursorSlot instead.
struct ListMoveProbe {
    int32_t row, scroll, slot;
    explicit ListMoveProbe(const MENU_LIST_SCROLL& s) : row(s.cursorRow), scroll(s.scrollRow), slot(s.cursorSlot) {}
    bool Changed(const MENU_LIST_SCROLL& s) const {
        return row != s.cursorRow || scroll != s.scrollRow || slot != s.cursorSlot;
    }
};

// The focus moved without an animation: shown again a frame later, the index reported.
void ListFocusAtOnce(MENU_LIST_SCROLL& s) {
    // The mark stays off while the items still stand at their old places. CMenuListView::Update
    // lays them out and then acts on deferredRefocus to show it again.
    ListFocusItem(s, s.cursorRow, s.cursorColumn, false);
    s.deferredRefocus = 1;
    s.updateIndex = 1;
}

}  // namespace menu_list_scroll_detail

using namespace menu_list_scroll_detail;

void ListScrollSetup(MENU_LIST_SCROLL& s) {
    if (s.lineNum < 1) s.lineNum = 1;
    // The division drops slots that do not fill a row: 13 slots in 3 columns give 4 slot rows.
    s.slotRows = s.locatorNum / ListLine(s);
}

int32_t ListRowsInColumn(const MENU_LIST_SCROLL& s, int32_t column) {
    const int32_t line = s.lineNum < 1 ? 1 : s.lineNum;
    if (column < 0 || s.itemCount <= column) return 0;
    // With 10 items in 3 columns, column 0 has (10 - 0 - 1) / 3 + 1 = 4 rows and column 1 has (10
    // - 1 - 1) / 3 + 1 = 3.
    return (s.itemCount - column - 1) / line + 1;
}

int32_t ListSlotOf(const MENU_LIST_SCROLL& s, int32_t index) {
    return ListNonNegativeMod(index, s.locatorNum);
}

void ListFocusItem(MENU_LIST_SCROLL& s, int32_t row, int32_t column, bool show) {
    // Row and column come as arguments because an animated column move focuses the target column
    // while cursorColumn still holds the old one.
    s.cursorSlot = ListSlotOf(s, column + row * s.lineNum);
    s.showFocus = show && s.itemCount > 0 ? 1 : 0;
}

MENU_LIST_MOVE ListMoveCursor(MENU_LIST_SCROLL& s, bool forward, bool noLoop) {
    MENU_LIST_MOVE result;
    const int32_t rows = ListRowsInColumn(s, s.cursorColumn);
    // An empty column has no row to move to (a wrap would put the cursor at row -1).
    if (rows <= 0) return result;
    const ListMoveProbe before(s);
    const int32_t last = rows - 1;
    // When the slots cover just the shown rows, no spare row can slide in, so the move jumps
    // instead of animating.
    const bool noSpareSlots = s.slotRows == s.viewNum;
    if (forward && s.cursorRow < last) {
        if (noSpareSlots) {
            ++s.cursorRow;
            if (s.cursorRow - s.viewNum >= s.scrollRow) {
                // With viewNum 4 and scrollRow 0, a step from row 3 to row 4 gives scrollRow 1,
                // which shows rows 1 to 4.
                s.scrollRow = s.cursorRow - s.viewNum + 1 > 0 ? s.cursorRow - s.viewNum + 1 : 0;
            }
            ListFocusAtOnce(s);
        } else {
            s.moveTimer = s.moveTime;
            s.moving = s.moveTime > 0.0f ? 1 : 0;
            s.forward = 1;
            s.horizontal = 0;
            // Set again below when the window shifts; a cursor step inside the window must not
            // slide the items.
            s.scrollAnimated = 0;
            if (s.listMoveForce != 0) {
                const int32_t edge = s.scrollRow + s.viewNum;
                // The cursor goes to the last shown row first, so the step below scrolls the
                // window. Stopping at last - 1 leaves room for that step to end on the last row.
                s.cursorRow = last - 1 < edge ? last - 1 : edge;
            }
            ++s.cursorRow;
            if (s.scrollRow < s.cursorRow - s.viewNum) {
                s.scrollAnimated = 1;
                // With viewStart 1 and viewNum 4, scrollRow 0 shows rows 1 to 4; a step to row 5
                // gives scrollRow 1 and shows rows 2 to 5.
                s.scrollRow = s.cursorRow - s.viewNum;
            }
            ListFocusItem(s, s.cursorRow, s.cursorColumn, true);
        }
    } else if (forward) {
        if (s.moveLoop == 0 || noLoop) return result;
        const bool wasFirst = s.cursorRow == 0;
        s.cursorRow = 0;
        s.scrollRow = -s.viewStart;
        // In a one-row list the cursor was already here, so its mark stays lit; otherwise it is
        // hidden until the items are laid out again.
        ListFocusItem(s, 0, s.cursorColumn, wasFirst);
        if (!wasFirst) s.deferredRefocus = 1;
        result.wrapped = true;
    } else if (s.cursorRow >= 1) {
        if (noSpareSlots) {
            --s.cursorRow;
            if (s.scrollRow >= s.cursorRow) s.scrollRow = s.cursorRow;
            ListFocusAtOnce(s);
        } else {
            s.moveTimer = s.moveTime;
            s.moving = s.moveTime > 0.0f ? 1 : 0;
            s.forward = 0;
            s.horizontal = 0;
            s.scrollAnimated = 0;
            if (s.listMoveForce != 0) {
                const int32_t edge = s.scrollRow + s.viewStart;
                // At least 1, so that the decrement below cannot take the cursor under row 0.
                s.cursorRow = edge > 1 ? edge : 1;
            }
            --s.cursorRow;
            if (s.cursorRow < s.scrollRow + s.viewStart) {
                s.scrollAnimated = 1;
                s.scrollRow = s.cursorRow - s.viewStart;
            }
            ListFocusItem(s, s.cursorRow, s.cursorColumn, true);
        }
    } else {
        if (s.moveLoop == 0 || noLoop) return result;
        const bool wasLast = s.cursorRow == last;
        s.cursorRow = last;
        // With last 9, viewNum 4 and viewStart 1 this is 5, which shows rows 6 to 9. A list
        // shorter than the window gives a smaller value, and the next line holds it at -viewStart.
        const int32_t top = last - s.viewNum - s.viewStart + 1;
        s.scrollRow = top > -s.viewStart ? top : -s.viewStart;
        ListFocusItem(s, last, s.cursorColumn, wasLast);
        if (!wasLast) s.deferredRefocus = 1;
        result.wrapped = true;
    }
    result.changed = before.Changed(s);
    return result;
}

MENU_LIST_MOVE ListMovePage(MENU_LIST_SCROLL& s, bool forward) {
    // A list with several columns has no page move: the same input steps sideways.
    if (s.lineNum > 1) return ListMoveColumn(s, forward);
    MENU_LIST_MOVE result;
    const int32_t rows = ListRowsInColumn(s, s.cursorColumn);
    if (rows <= 0) return result;
    const ListMoveProbe before(s);
    const int32_t last = rows - 1;
    if (forward) {
        if (s.cursorRow < last) {
            s.cursorRow = s.cursorRow + s.viewNum < last ? s.cursorRow + s.viewNum : last;
            // The cursor becomes the last shown row: with viewNum 4 and viewStart 1, row 2 goes to
            // 6 and scrollRow to 2, showing rows 3 to 6.
            if (rows > s.viewNum) s.scrollRow = s.cursorRow - s.viewStart - s.viewNum + 1;
        }
    } else if (s.cursorRow > 0) {
        s.cursorRow = s.cursorRow - s.viewNum > 0 ? s.cursorRow - s.viewNum : 0;
        if (rows > s.viewNum) s.scrollRow = s.cursorRow - s.viewStart;
    }
    ListFocusAtOnce(s);
    result.changed = before.Changed(s);
    return result;
}

MENU_LIST_MOVE ListScrollLine(MENU_LIST_SCROLL& s, bool forward) {
    MENU_LIST_MOVE result;
    const ListMoveProbe before(s);
    const int32_t rows = ListRowsInColumn(s, s.cursorColumn);
    if (forward) {
        // The sum is the first row below the window, so the scroll stops once that row does not
        // exist.
        if (s.viewNum + s.viewStart + s.scrollRow < rows) {
            ++s.scrollRow;
            ++s.cursorRow;
        }
    } else if (s.scrollRow > -s.viewStart) {
        --s.scrollRow;
        --s.cursorRow;
    }
    // The cursor keeps its place in the window, but never leaves the list.
    if (s.cursorRow > rows - 1) s.cursorRow = rows - 1;
    // An empty column makes the line above store -1, so this clamp has to come second.
    if (s.cursorRow < 0) s.cursorRow = 0;
    ListFocusAtOnce(s);
    result.changed = before.Changed(s);
    return result;
}

MENU_LIST_MOVE ListMoveColumn(MENU_LIST_SCROLL& s, bool forward) {
    MENU_LIST_MOVE result;
    if (s.lineNum <= 1) return result;
    const ListMoveProbe before(s);
    s.horizontal = 1;
    const int32_t index = ListCursorIndex(s);
    const int32_t step = forward ? 1 : -1;
    // In a part-filled last row the list can end before the row does: with 10 items in 3 columns,
    // index 9 in column 0 has no forward step.
    const bool room = forward ? index < s.itemCount - 1 : index > 0;
    const bool inRow = forward ? s.cursorColumn < s.lineNum - 1 : s.cursorColumn > 0;
    if (room && inRow) {
        s.moveTimer = s.moveTime;
        s.forward = forward ? 1 : 0;
        if (s.moveTime > 0.0f) {
            // The stored column steps when the animation has run out.
            s.moving = 1;
            ListFocusItem(s, s.cursorRow, s.cursorColumn + step, true);
        } else {
            // Without an animation there is no end to wait for.
            s.cursorColumn += step;
            ListFocusItem(s, s.cursorRow, s.cursorColumn, true);
        }
    } else if (room && s.lineOver != 0) {
        const int32_t column = s.cursorColumn;
        const int32_t rowBefore = s.cursorRow;
        // The column changes before the row move because ListMoveCursor counts the rows of
        // cursorColumn. Going back from row 2, column 0 of 3 ends on row 1, column 2.
        s.cursorColumn = forward ? 0 : s.lineNum - 1;
        const MENU_LIST_MOVE row = ListMoveCursor(s, forward, false);
        // A row move that did not happen, or a row that does not hold the new column, keeps the
        // cursor where it was.
        if ((s.cursorRow == rowBefore && !row.wrapped) || ListCursorIndex(s) >= s.itemCount) {
            s.cursorRow = rowBefore;
            s.cursorColumn = column;
        }
        result.wrapped = row.wrapped;
        ListFocusItem(s, s.cursorRow, s.cursorColumn, true);
    }
    result.changed = before.Changed(s) || s.moving != 0;
    return result;
}

void ListSetSelectIndex(MENU_LIST_SCROLL& s, int32_t n) {
    if (s.itemCount <= 0) return;  // nothing to select
    if (n > s.itemCount - 1) n = s.itemCount - 1;
    if (n < 0) n = 0;
    s.cursorRow = n / ListLine(s);
    s.cursorColumn = n % ListLine(s);
    if (s.cursorRow < s.scrollRow + s.viewStart) s.scrollRow = s.cursorRow - s.viewStart;
    // Scrolls just far enough to make the cursor's row the last one shown; a row already in the
    // window leaves scrollRow alone.
    if (s.cursorRow >= s.scrollRow + s.viewStart + s.viewNum) s.scrollRow = s.cursorRow - s.viewNum - s.viewStart + 1;
    ListFocusItem(s, s.cursorRow, s.cursorColumn, true);
}

void ListReset(MENU_LIST_SCROLL& s, int32_t count) {
    s.itemCount = count < 0 ? 0 : count;
    s.scrollRow = -s.viewStart;
    s.cursorRow = 0;
    s.cursorColumn = 0;
    s.moveTimer = 0.0f;
    s.moving = 0;
    s.scrollAnimated = 0;
    s.lastIndex = s.itemCount == 0 ? -1 : 0;
    // The next layout counts as changed.
    s.prevScrollRow = s.itemCount;
    ListFocusItem(s, 0, 0, true);
}

void ListRefresh(MENU_LIST_SCROLL& s, int32_t count) {
    s.itemCount = count < 0 ? 0 : count;
    if (ListCursorIndex(s) >= s.itemCount) {
        const int32_t last = s.itemCount > 0 ? s.itemCount - 1 : 0;
        s.cursorRow = last / ListLine(s);
        s.cursorColumn = last % ListLine(s);
    }
    // Counted after the cursor is clamped, since the clamp may change the column and columns can
    // differ by one row.
    const int32_t rows = ListRowsInColumn(s, s.cursorColumn);
    if (s.viewNum < rows) {
        // The largest scrollRow that still fills the window: 10 rows with viewStart 1 and viewNum
        // 4 give 5, showing rows 6 to 9.
        const int32_t lowest = rows - s.viewStart - s.viewNum;
        if (s.scrollRow > lowest) s.scrollRow = lowest;
    } else {
        s.scrollRow = -s.viewStart;
    }
    ListFocusItem(s, s.cursorRow, s.cursorColumn, true);
}

bool ListSetCursorBySlot(MENU_LIST_SCROLL& s, int32_t slot) {
    int32_t n = slot;
    if (n < s.scrollRow * s.lineNum) {
        n += s.lineNum * (s.scrollRow - ListNonNegativeMod(s.scrollRow, s.locatorNum));
        if (n < s.scrollRow * s.lineNum) n += s.locatorNum * s.lineNum;
    }
    if (n < s.scrollRow + s.viewStart || n > s.scrollRow + s.lineNum * s.viewNum) return false;
    // A slot past the last item has nothing to focus.
    if (n >= s.itemCount) return false;
    s.cursorRow = n / ListLine(s);
    s.cursorColumn = n % ListLine(s);
    ListFocusItem(s, s.cursorRow, s.cursorColumn, true);
    return true;
}

float ListStepAnimation(MENU_LIST_SCROLL& s, float frameTime) {
    if (s.moving == 0) return 0.0f;
    s.moveTimer -= frameTime;
    float elapsed = s.moveTime - s.moveTimer;
    if (s.moveTimer <= 0.0f) {
        s.moveTimer = 0.0f;
        s.moving = 0;
        elapsed = s.moveTime;
        if (s.horizontal != 0) {
            // An animated column move takes effect here, so input has to stay blocked while moving
            // is set.
            s.cursorColumn += s.forward != 0 ? 1 : -1;
            if (s.cursorColumn < 0) s.cursorColumn = 0;
            if (s.cursorColumn > s.lineNum - 1) s.cursorColumn = s.lineNum - 1;
        }
        s.scrollAnimated = 0;
        return 0.0f;
    }
    if (s.horizontal != 0 || s.scrollAnimated == 0) return 0.0f;
    const float t = s.moveTime > 0.0f ? elapsed / s.moveTime : elapsed;
    // scrollRow already holds the target, so the offset starts near one row and eases to 0. With
    // moveTime 0.2, after 0.05 t is 0.25 and k is 0.5625.
    const float k = (1.0f - t) * (1.0f - t);
    return s.forward != 0 ? k : -k;
}

float ListGetScrollRatio(const MENU_LIST_SCROLL& s) {
    const int32_t x = s.itemCount - s.viewNum * s.lineNum;
    if (x <= 0) return 0.0f;
    const float ratio = static_cast<float>(s.lineNum * (s.scrollRow + s.viewStart)) / static_cast<float>(x);
    if (ratio > 1.0f) return 1.0f;
    return ratio < 0.0f ? 0.0f : ratio;
}

bool ListSetScrollRatio(MENU_LIST_SCROLL& s, float ratio) {
    const int32_t rows = s.itemCount / ListLine(s) - s.viewNum;
    if (rows <= 0) return false;
    const float r = ratio < 0.0f ? 0.0f : (ratio > 1.0f ? 1.0f : ratio);
    // The cast drops the fraction: 5 hidden rows at ratio 0.5 give top row 2. Small knob movements
    // can therefore leave scrollRow unchanged, which returns false below.
    const int32_t top = static_cast<int32_t>(static_cast<float>(rows) * r);
    if (top - s.viewStart == s.scrollRow) return false;
    s.scrollRow = top - s.viewStart;
    const int32_t before = s.cursorRow;
    if (s.cursorRow < top) s.cursorRow = top;
    if (s.cursorRow > top + s.viewNum - 1) s.cursorRow = top + s.viewNum - 1;
    if (s.cursorRow != before) ListFocusItem(s, s.cursorRow, s.cursorColumn, true);
    return true;
}

// With baseY 100, endY 20 and dragY 100, a pointer change of 30 gives dragY 70 and ratio (70 -
// 100) / (20 - 100) = 0.375. The clamp is written back to dragY, so overshoot past an end does not
// build up.
float ListDragKnob(float& dragY, float pointerDeltaY, float baseY, float endY) {
    dragY -= pointerDeltaY;
    const float low = endY < baseY ? endY : baseY;
    const float high = endY < baseY ? baseY : endY;
    if (dragY < low) dragY = low;
    if (dragY > high) dragY = high;
    if (endY == baseY) return 0.0f;
    return (dragY - baseY) / (endY - baseY);
}

float ListKnobRatio(const MENU_LIST_SCROLL& s) {
    // An empty list counts as one item, which avoids a division by zero.
    const int32_t count = s.itemCount > 1 ? s.itemCount : 1;
    const float ratio = static_cast<float>(s.lineNum * s.viewNum) / static_cast<float>(count);
    if (ratio < 0.01f) return 0.01f;
    return ratio > 1.0f ? 1.0f : ratio;
}

bool ListIsSlotVisible(const MENU_LIST_SCROLL& s, int32_t slot) {
    // Without slot rows the modulo helper would answer 0 and pass for a visible row, so this case
    // is refused first.
    if (s.lineNum <= 0 || s.slotRows <= 0) return false;
    const int32_t k = s.slotRows;
    const int32_t shown = ListNonNegativeMod(slot / ListLine(s) + k - ListNonNegativeMod(s.scrollRow + 1, k), k);
    return shown >= 0 && shown < s.viewNum;
}

}  // namespace varo
