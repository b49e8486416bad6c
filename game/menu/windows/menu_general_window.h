// CMenuGeneralWindow: the game's modal message window, the screen class of "general_window_ctrl"
// (waits for the player), "general_window" (timed messages) and "window_ctrl". A screen shows at
// most one window layer at a time; what it shows is drawn by the layer script of its current
// group, whose open function answers the layer to open. This builds the single-message and
// yes/no forms: the window remembers its layer, timer, focused button, result byte and close
// callback, and a window forgotten by a replacing open or CloseWindow never calls its callback.
// The number form keeps its number between its bounds (or wraps round them); the sort form keeps
// its selection among its 2 to 9 entries. Layers of other screens attached to a window open and
// close with it and follow one of its nodes. Main thread only.
#pragma once

#include <cstdint>

#include "game/menu/lua_menu_object.h"

namespace varo {
class CMenuLayerObject;
}

namespace vesk {

using GeneralWindowCloseFn = void (*)(int32_t result, void* user);
using GeneralWindowValueFn = void (*)(uint32_t value, void* user);
using GeneralWindowCursorFn = void (*)(int32_t index, void* user);

// The leading fields of every window request.
struct GENERAL_WINDOW_HEAD {
    uint32_t textId = 0;
    uint32_t values[7] = {};
    float buttonOffset = 0.0f;
    float posX = 0.0f;
    float posY = 0.0f;
    GeneralWindowCloseFn closeCallback = nullptr;
    void* user = nullptr;
    // Layers of other screens that open and close with the window: each one's node is moved onto
    // the window's node. A second layer stands in for the window's own background.
    varo::CMenuLayerObject* attached1 = nullptr;
    uint32_t windowNode1 = 0;
    uint32_t attachedNode1 = 0;
    varo::CMenuLayerObject* attached2 = nullptr;
    uint32_t windowNode2 = 0;
    uint32_t attachedNode2 = 0;
    uint32_t scriptName = 0;
    float scriptNumber = 0.0f;
    bool raisePriority = false;
    bool applyButtonOffset = false;
    bool appearAtOnce = false;
};

struct GENERAL_WINDOW_MSG {
    GENERAL_WINDOW_HEAD head;
    float time = 0.0f;  // single: closes by itself after this time (0 waits); yes/no: only when timed
    uint8_t initialFocus = 0;
    uint8_t backResult = 0;
    int8_t scriptByteA = 0;
    uint8_t scriptByteB = 0;
    bool timed = false;
};

struct GENERAL_WINDOW_NUM {
    GENERAL_WINDOW_HEAD head;
    GeneralWindowValueFn valueChanged = nullptr;  // when the number changes, and once at open
    uint32_t scriptValueA = 0;
    uint32_t scriptValueB = 0;
    uint32_t minimum = 0;  // also the initial number
    uint32_t maximum = 0;
    uint32_t scriptValueC = 0;
    uint32_t shownMaximum = 0;
    uint8_t initialFocus = 0;
    uint8_t initialResult = 0;  // non-zero: cancelled
    uint8_t scriptByte = 0;
    bool useShownMaximum = false;
    bool reportWithoutClosing = false;  // a decide reports the number and the window stays
    bool noWrap = false;
};

struct GENERAL_WINDOW_SORT {
    GENERAL_WINDOW_HEAD head;
    uint32_t entryValues[9] = {};
    uint32_t entryCount = 0;  // 2 to 9
    uint32_t titleValue = 0;
    GeneralWindowCursorFn cursorMoved = nullptr;
    int8_t initialSelection = 0;
};

// One of the number form's input functions applied to v in [lo, hi]: the arrows step by 1 or 10
// and wrap round the bounds unless `noWrap` or `held` (the key is held down), digits append and
// are held to hi, "back" drops the last digit. Other functions leave v.
uint32_t StepGeneralWindowNumber(uint32_t function, uint32_t v, uint32_t lo, uint32_t hi, bool noWrap, bool held);

class CMenuGeneralWindow : public CLuaMenuObject {
public:
    enum Kind : uint8_t { kKindYesNo = 0, kKindNumber = 1, kKindSort = 2 };

    CMenuGeneralWindow() = default;

    bool OpenSingle(const GENERAL_WINDOW_MSG& message);
    bool OpenYesNo(const GENERAL_WINDOW_MSG& message);
    bool OpenNumSelect(const GENERAL_WINDOW_NUM& number);
    // False (nothing changes) for an entry count outside 2 to 9.
    bool OpenSort(const GENERAL_WINDOW_SORT& sort);
    // The open window closed and forgotten at once: its close callback is called with the cancel
    // result (yes/no and single: the back result; number: -1; sort: the entry count) and a held
    // field window lock is given back.
    void CloseWindow();
    // The cancel result of the form open now.
    int32_t GetCancelResult() const;
    void SendCloseLayer(uint32_t layerHash);
    bool IsWindowOpen() const { return m_windowLayer != 0; }
    // A window opened for `user` calls nothing back any more (the owner is going away while its
    // window may still be up); other windows are left alone.
    void ForgetUser(const void* user);
    // A window asked for now can find its layer: the screen has read its menu data and started its
    // group's script, or nothing more can come (no menu data, or its group open without a script),
    // and it is not leaving after its last window. A screen opened this frame is not ready yet.
    bool IsReadyForWindow() const {
        return m_ended == 0 && (HasLayerScript() || GetMenuData() == nullptr || (IsRunning() && GetTopGroup() != 0));
    }
    // No window, or the open one is timed.
    bool CanOpen() const { return m_windowLayer == 0 || m_time > 0.0f; }
    uint32_t GetWindowLayer() const { return m_windowLayer; }
    uint8_t GetResultByte() const { return m_result; }
    uint8_t GetKind() const { return m_kind; }
    uint32_t GetNumber() const { return m_number; }
    bool IsSortWindow(uint32_t layerHash) const { return m_kind == kKindSort && layerHash != 0 && layerHash == m_windowLayer; }
    // The attached layer of a slot (0 or 1): screen, layer and its offset; null when none.
    struct ATTACHED_LAYER {
        uint32_t screen = 0;
        uint32_t layer = 0;
        uint32_t offset = 0;
        uint32_t windowNode = 0;
        uint32_t attachedNode = 0;
    };
    const ATTACHED_LAYER& GetAttached(uint32_t slot) const { return m_attached[slot < 2 ? slot : 0]; }
    // Moves the window so that its node lies on the layer's node (the attached layers follow).
    void AlignToLocator(varo::CMenuLayerObject& layer, uint32_t layerNode, uint32_t windowNode);

    void Term() override;
    void Step() override;
    void OnEnter(uint32_t layerHash) override;
    void OnBack(uint32_t layerHash) override;
    void OnDecideFocus(uint32_t layerHash, uint32_t instance) override;
    bool MoveFocusInc(uint32_t layerHash, bool wrap) override;
    bool MoveFocusDec(uint32_t layerHash, bool wrap) override;
    // The pointer's item (ignored by the single form): the sort selection (past the entries: the
    // first), the number layer's focus, or the button the item stands for, reached one step at a
    // time; a change plays its sound.
    void MoveFocus(int32_t position, uint32_t layerHash, uint32_t instance) override;
    void OnOpenLayer(uint32_t layerHash, uint32_t instance) override;
    // The window's open animation ended: its initial focus is put on its layer.
    void OnOpenEndLayer(uint32_t layerHash, uint32_t instance) override;
    // The focused button follows the window layer's state ("button01" 0, "button02" 1); while a
    // yes/no window opens, its initial focus holds.
    void OnChangeFocus(uint32_t layerHash, uint32_t a) override;
    void OnCloseEndLayer(uint32_t layerHash, uint32_t instance) override;
    void OnFunction(uint32_t layerHash, uint32_t a, uint32_t b) override;

private:
    bool Open(const GENERAL_WINDOW_MSG& message, bool yesNo);
    // Steps 1, 2 and 4 of every open: false when a window waits or the screen cannot open.
    bool BeginOpen(const GENERAL_WINDOW_HEAD& head, float time);
    // The sort cursor put on the selected row, then (with a cursor-moved callback) its sound and
    // the callback.
    void NotifySort(bool sound);
    void CopyAttachedPosition(const ATTACHED_LAYER& attached);
    void SetNumberState(uint32_t state);
    void SetupWindowLayer(const GENERAL_WINDOW_HEAD& head);
    // The window layer's focus position set to the focused button (held to its entries).
    void ApplyInitialFocus();
    // The window layer's state: its focus state animation, or the number form's own state.
    uint32_t WindowState() const;
    void CloseCurrent();
    void Forget();
    // The yes/no form's hold on the field window lock given back (the lock is cleared only when
    // the window set it).
    void ReleaseFieldLock();
    // The script's answer to a function without arguments (0 without it).
    int32_t AskScript(const char* name);
    // The number layer's arrows: `arrow` (0: none) played from its start, and every other arrow
    // still showing played out.
    void PlayNumberArrows(uint32_t arrow);

    uint32_t m_windowLayer = 0;
    float m_time = 0.0f;
    float m_remaining = 0.0f;
    GeneralWindowCloseFn m_closeCallback = nullptr;
    void* m_user = nullptr;
    uint8_t m_raisePriority = 0;
    uint8_t m_focused = 0;
    uint8_t m_result = 1;
    uint8_t m_backResult = 0;
    uint8_t m_savedFieldLock = 0;
    uint8_t m_holdsFieldLock = 0;
    uint8_t m_single = 0;
    uint8_t m_opening = 0;
    uint8_t m_kind = 0;
    uint8_t m_appearAtOnce = 0;
    uint8_t m_reportWithoutClosing = 0;
    uint8_t m_noWrap = 0;
    uint32_t m_number = 0;  // the number, or the sort selection
    uint32_t m_minimum = 0;
    uint32_t m_maximum = 0;  // the maximum, or the entry count
    uint32_t m_numberState = 0;  // the number layer's state: "Default" (the number), "button01", "button02"
    float m_arrowTime = 0.0f;  // seconds the arrow of the last step stays lit
    GeneralWindowValueFn m_valueChanged = nullptr;
    GeneralWindowCursorFn m_cursorMoved = nullptr;
    ATTACHED_LAYER m_attached[2];
    friend struct MenuGeneralWindowPeek;  // read accessors only tests use
};

// What OpenGeneralWindow takes: the first record set of message, number and sort chooses the form
// (none: nothing to open), whether a message asks yes or no, and whether an open window may be
// closed for it.
struct GENERAL_WINDOW_REQUEST {
    const GENERAL_WINDOW_MSG* message = nullptr;
    const GENERAL_WINDOW_NUM* number = nullptr;
    const GENERAL_WINDOW_SORT* sort = nullptr;
    bool withBackground = false;
    bool yesNo = false;
    bool replace = false;
};
// Opens the request's window on "general_window_ctrl" and answers whether it opened: false when
// that screen is not open, a window is open and the request may not replace it, or the open
// failed. A replaced window is forgotten with its callback called as cancelled.
bool OpenGeneralWindow(const GENERAL_WINDOW_REQUEST& request);
// The common menu's background just behind the open window of "general_window_ctrl", going
// when the window's layer does; nothing while no window is open there.
void RequestGeneralWindowBackground();

// A list view's sort or refine choice on `window`: the title text (also its script name), the
// entry texts (2 to 9), the cursor's start, the cursor and close callbacks with their user.
// Whether it opened.
bool OpenListChoiceWindow(CMenuGeneralWindow& window, uint32_t title, const uint32_t* entries, uint32_t count,
                          int8_t selection, GeneralWindowCursorFn cursorMoved, GeneralWindowCloseFn closed, void* user);
// The same choice as a record, for a caller that opens it itself; no entries (count 0) when the
// texts are missing or more than 9.
GENERAL_WINDOW_SORT MakeListChoiceWindow(uint32_t title, const uint32_t* entries, uint32_t count, int8_t selection,
                                         GeneralWindowCursorFn cursorMoved, GeneralWindowCloseFn closed, void* user);

// Moves the open window of "general_window_ctrl" so that its node lies on the layer's node
// (CMenuGeneralWindow::AlignToLocator); false when no window is open there.
bool AlignGeneralWindowToLayer(varo::CMenuLayerObject& layer, uint32_t layerNode, uint32_t windowNode);
// Every layer of "general_window" and "general_window_ctrl" in front of the heads-up screens
// (draw priority 3), or back to their own priority.
void SetGeneralWindowOnTop(bool on);

// "general_window_ctrl" with input, else "general_window"; "window_ctrl". Null when the screen is
// not open.
CMenuGeneralWindow* GetGeneralWindowMenu(bool input);
CMenuGeneralWindow* GetWindowCtrlMenu();
// Every general window screen forgets `user` (CMenuGeneralWindow::ForgetUser): an owner that
// opened a window with itself as the callbacks' user calls this as it goes away.
void ForgetGeneralWindowUser(const void* user);

}  // namespace vesk
