// The cursor and scroll arithmetic of a menu list view: a list of items shown in rows of
// `lineNum` columns through a window of `viewNum` rows (plus `viewStart` rows kept above it),
// recycled through `locatorNum` item slots (item n in slot n mod locatorNum). The record keeps
// the cursor inside the list whatever it is asked: the cursor row never goes below 0 nor past the
// last row holding an item in the cursor's column, and an empty list leaves it at row 0.
// Plain data and free functions; the list view component applies the results to its layers.
#pragma once

#include <cstdint>

namespace varo {

struct MENU_LIST_SCROLL {
    // ---- Settings (from the list layer's menu data) ----
    int32_t viewStart = 0;
    int32_t viewNum = 0;
    int32_t lineNum = 1;  // raised to 1 when below
    int32_t locatorNum = 0;
    float moveTime = 0.0f;
    uint8_t moveLoop = 1;  // a row move past the last row goes to the first and back
    uint8_t listMoveForce = 0;  // a row move pushes the cursor to the edge of the window first
    uint8_t lineOver = 0;  // a column move past a row's end goes on in the next or previous row

    // ---- State ----
    int32_t itemCount = 0;
    int32_t scrollRow = 0;  // the row shown first is scrollRow + viewStart
    int32_t prevScrollRow = 0;
    int32_t cursorRow = 0;
    int32_t cursorColumn = 0;
    int32_t slotRows = 0;  // locatorNum / lineNum
    int32_t cursorSlot = 0;
    int32_t lastIndex = 0;  // -1 for an empty list
    float moveTimer = 0.0f;
    uint8_t moving = 0;
    uint8_t forward = 1;
    uint8_t horizontal = 0;
    uint8_t scrollAnimated = 0;
    uint8_t deferredRefocus = 0;
    uint8_t showFocus = 0;  // the focus mark shows on the cursor slot
    uint8_t updateIndex = 0;  // a "LIST_CMD_UPDATE_INDEX" is due
};

// What a cursor move did.
struct MENU_LIST_MOVE {
    bool changed = false;  // cursor row, scroll row or cursor slot differ
    bool wrapped = false;  // went round from one end to the other
};

// Settings checked once at set-up: lineNum at least 1, slot rows computed.
void ListScrollSetup(MENU_LIST_SCROLL& s);
// The item position under the cursor, also in an empty list (where it is 0; the view's
// GetCursorIndex answers -1 there).
inline int32_t ListCursorIndex(const MENU_LIST_SCROLL& s) {
    return s.cursorRow * (s.lineNum < 1 ? 1 : s.lineNum) + s.cursorColumn;
}
// Rows holding an item in that column.
int32_t ListRowsInColumn(const MENU_LIST_SCROLL& s, int32_t column);
// The slot of an item index (non-negative; 0 without slots).
int32_t ListSlotOf(const MENU_LIST_SCROLL& s, int32_t index);
// The cursor slot of (row, column) and whether the focus mark shows there.
void ListFocusItem(MENU_LIST_SCROLL& s, int32_t row, int32_t column, bool show);

// Row moves, page moves, one-line scrolls and column moves of the cursor.
MENU_LIST_MOVE ListMoveCursor(MENU_LIST_SCROLL& s, bool forward, bool noLoop);
MENU_LIST_MOVE ListMovePage(MENU_LIST_SCROLL& s, bool forward);
MENU_LIST_MOVE ListScrollLine(MENU_LIST_SCROLL& s, bool forward);
MENU_LIST_MOVE ListMoveColumn(MENU_LIST_SCROLL& s, bool forward);
// The cursor on item n (clamped into the list), the window following it.
void ListSetSelectIndex(MENU_LIST_SCROLL& s, int32_t n);
// Back to the top with a new item count.
void ListReset(MENU_LIST_SCROLL& s, int32_t count);
// A new item count: a cursor past the end goes to the last item and the window follows.
void ListRefresh(MENU_LIST_SCROLL& s, int32_t count);
// The cursor moved to the item shown in a slot; false when that item is outside the window.
bool ListSetCursorBySlot(MENU_LIST_SCROLL& s, int32_t slot);

// One frame of the running animation; the list's offset along the move axis as a fraction of the
// row pitch (forward positive). 0 when no scroll animation runs.
float ListStepAnimation(MENU_LIST_SCROLL& s, float frameTime);

// Knob position in [0, 1] from the scroll row; the scroll row from a knob position (the cursor
// pulled into the window; true when anything moved).
float ListGetScrollRatio(const MENU_LIST_SCROLL& s);
bool ListSetScrollRatio(MENU_LIST_SCROLL& s, float ratio);
// One frame of a knob drag: the drag position moves against the pointer's y change and is held
// between the knob's end and base positions; the knob position to scroll to, as a ratio in [0, 1]
// (0 when base and end coincide).
float ListDragKnob(float& dragY, float pointerDeltaY, float baseY, float endY);
// Knob length in [0.01, 1]: the visible fraction of the list.
float ListKnobRatio(const MENU_LIST_SCROLL& s);
bool ListIsSlotVisible(const MENU_LIST_SCROLL& s, int32_t slot);

}  // namespace varo
