// The general window screen: opening the single and yes/no forms, their input and their close.
#include "game/menu/menu_general_window.h"

#include <iterator>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_input.h"
#include "engine/runtime/frame_clock.h"
#include "game/menu/menu_access.h"

namespace vesk {

using varo::operator""_h;

// No script, a failed call and a script answer of 0 all look the same to the callers. Without a
// script OnEnter therefore stops at its first check.
int32_t CMenuGeneralWindow::AskScript(const char* name) {
    int32_t answer = 0;
    if (!HasLayerScript() || !CallLayerFunctionInt(name, nullptr, 0, &answer)) return 0;
    return answer;
}

bool CMenuGeneralWindow::OpenSingle(const GENERAL_WINDOW_MSG& message) {
    return Open(message, false);
}

bool CMenuGeneralWindow::OpenYesNo(const GENERAL_WINDOW_MSG& message) {
    return Open(message, true);
}

bool CMenuGeneralWindow::Open(const GENERAL_WINDOW_MSG& message, bool yesNo) {
    // An open window without a running time refuses a new one, while a timed window may be
    // replaced by the next message.
    if (m_windowLayer != 0 && m_time <= 0.0f) return false;
    if (!OpenMenuScreen(m_menuId, 1)) return false;
    const GENERAL_WINDOW_HEAD& head = message.head;
    // A time of 0 means no countdown: Step leaves such a window alone.
    m_time = yesNo ? (message.timed ? message.time : 0.0f) : message.time;
    m_remaining = m_time;
    m_closeCallback = head.closeCallback;
    m_user = head.user;
    m_raisePriority = head.raisePriority ? 1 : 0;
    if (head.raisePriority) SetDrawPriority(3);
    else ResetDrawPriority();
    m_focused = yesNo ? message.initialFocus : 0;
    // The result starts as the back result, so OnBack can report it when nothing was confirmed;
    // OnEnter overwrites it with the focus.
    m_result = yesNo ? message.backResult : 0;

    // The script draws the window and names its layer; without the script there is none.
    uint32_t layer = 0;
    if (HasLayerScript()) {
        int32_t answer = 0;
        // The script receives these values by position. The yes/no form has 14, adding the initial
        // focus after the time and a second byte after the seven values; the single form has 12.
        if (yesNo) {
            const varo::ScriptValue args[] = {
                Unsigned(head.textId),    Integer(message.scriptByteA),   Number(message.timed ? message.time : 0.0f),
                Integer(message.initialFocus), Unsigned(head.values[0]), Unsigned(head.values[1]),
                Unsigned(head.values[2]), Unsigned(head.values[3]),       Unsigned(head.values[4]),
                Unsigned(head.values[5]), Unsigned(head.values[6]),       Integer(message.scriptByteB),
                Unsigned(head.scriptName), Number(head.scriptNumber)};
            CallLayerFunctionInt("OpenWindowYesNo", args, static_cast<int32_t>(std::size(args)), &answer);
        } else {
            const varo::ScriptValue args[] = {
                Unsigned(head.textId),    Integer(message.scriptByteA), Number(message.time),
                Unsigned(head.values[0]), Unsigned(head.values[1]),     Unsigned(head.values[2]),
                Unsigned(head.values[3]), Unsigned(head.values[4]),     Unsigned(head.values[5]),
                Unsigned(head.values[6]), Unsigned(head.scriptName),    Number(head.scriptNumber)};
            CallLayerFunctionInt("OpenWindowSingle", args, static_cast<int32_t>(std::size(args)), &answer);
        }
        layer = static_cast<uint32_t>(answer);
    }
    // This has to be stored before SetupWindowLayer, which finds the layer object through it.
    m_windowLayer = layer;
    m_single = yesNo ? 0 : 1;
    m_kind = 0;
    m_appearAtOnce = head.appearAtOnce ? 1 : 0;
    SetupWindowLayer(head);
    return true;
}

void CMenuGeneralWindow::SetupWindowLayer(const GENERAL_WINDOW_HEAD& head) {
    m_inputEnable = 1;
    varo::CMenuLayerObject* layer = FindLayerObject(m_windowLayer, 0);
    if (layer == nullptr) return;
    if (IsMenuDataLoaded()) NotifyEvent(varo::kMevOpenLayer, m_windowLayer, m_windowLayer, 0);
    else SetLayerOpen(m_windowLayer, 0, true);
    layer->SetHidden(true, 0x40);
    layer->SetUpdateStopped(true, 0x40);
    if (HasLayerScript()) {
        const varo::ScriptValue bg = Integer(1);
        CallLayerFunction("SetBGMeshVisible", &bg, 1);
        if (head.applyButtonOffset) {
            const varo::ScriptValue offset = Number(head.buttonOffset);
            CallLayerFunction("SetBtnPosOffset", &offset, 1);
        }
    }
}

void CMenuGeneralWindow::SendCloseLayer(uint32_t layerHash) {
    if (layerHash == 0) return;
    // A screen without menu data closes its layer itself.
    if (IsMenuDataLoaded()) NotifyEvent(varo::kMevCloseLayer, layerHash, layerHash, 0);
    else SetLayerOpen(layerHash, 0, false);
}

// The time is cleared with the layer because Open and Step test both. The close callback is left
// in place.
void CMenuGeneralWindow::Forget() {
    m_windowLayer = 0;
    m_time = 0.0f;
    m_remaining = 0.0f;
}

// The layer is forgotten right away, so a close-end event arriving later no longer matches it and
// does not run the callback.
void CMenuGeneralWindow::CloseWindow() {
    if (m_windowLayer == 0) return;
    SendCloseLayer(m_windowLayer);
    Forget();
}

// The layer stays remembered here, which lets OnCloseEndLayer recognise it and deliver the result.
void CMenuGeneralWindow::CloseCurrent() {
    SendCloseLayer(m_windowLayer);
}

void CMenuGeneralWindow::Step() {
    CLuaMenuObject::Step();
    if (m_windowLayer == 0 || m_time <= 0.0f) return;
    m_remaining -= varo::GetFrameTime();
    if (HasLayerScript()) {
        const varo::ScriptValue now = Number(m_remaining);
        CallLayerFunction("SetGeneralWindow_TimeNow", &now, 1);
    }
    if (m_remaining > 0.0f) return;
    if (AskScript("PageSkip") != 0) {
        CloseCurrent();
        // With the time at 0 the countdown stops, so the close is not sent again on later frames
        // while the layer is still closing.
        m_time = 0.0f;
        return;
    }
    // The next page gets what is left of a full period.
    m_remaining = m_time + m_remaining;
    if (m_remaining <= 0.0f) m_remaining = m_time;
}

void CMenuGeneralWindow::OnEnter(uint32_t layerHash) {
    // While the script has no control or waits for input, the press only clears that wait and
    // neither sets a result nor closes the window.
    if (AskScript("IsCtrl") == 0 || AskScript("IsWaitInput") == 1) {
        if (HasLayerScript()) CallLayerFunction("ClearWaitInput", nullptr, 0);
        return;
    }
    // Stored before the base class handles the press, so a close that follows from it reports the
    // current focus.
    m_result = m_focused;
    if (m_single == 0) {
        // The decided focus closes the window (OnDecideFocus).
        CLuaMenuObject::OnEnter(layerHash);
        return;
    }
    // A single window closes only when the script answers non-zero; otherwise the press leaves it
    // open.
    if (AskScript("PageSkip") != 0) CloseCurrent();
}

void CMenuGeneralWindow::OnDecideFocus(uint32_t layerHash, uint32_t instance) {
    CLuaMenuObject::OnDecideFocus(layerHash, instance);
    if (AskScript("PageSkip") != 0) CloseCurrent();
}

void CMenuGeneralWindow::OnBack(uint32_t layerHash) {
    // A single window has no separate back answer, so back acts as a confirm and obeys the same
    // script checks.
    if (m_single != 0) {
        OnEnter(layerHash);
        return;
    }
    // The back result stays the result byte.
    m_focused = m_result;
    CloseCurrent();
    CLuaMenuObject::OnBack(layerHash);
}

// The focus is set to 1 rather than stepped, and MoveFocusDec sets it to 0, so repeated moves in
// one direction stay put. The caller's flag is ignored and the base class gets false.
bool CMenuGeneralWindow::MoveFocusInc(uint32_t layerHash, bool) {
    if (m_single != 0) return false;
    m_focused = 1;
    return CLuaMenuObject::MoveFocusInc(layerHash, false);
}

bool CMenuGeneralWindow::MoveFocusDec(uint32_t layerHash, bool) {
    if (m_single != 0) return false;
    m_focused = 0;
    return CLuaMenuObject::MoveFocusDec(layerHash, false);
}

void CMenuGeneralWindow::OnOpenLayer(uint32_t layerHash, uint32_t instance) {
    // While this flag is set, a close-end event raised from inside the base call is passed on
    // without forgetting the window.
    if (layerHash == m_windowLayer) m_opening = 1;
    CLuaMenuObject::OnOpenLayer(layerHash, instance);
    // No open animation plays here: the window is open at once.
    if (layerHash == m_windowLayer) m_opening = 0;
}

void CMenuGeneralWindow::OnCloseEndLayer(uint32_t layerHash, uint32_t instance) {
    if (layerHash != m_windowLayer || m_windowLayer == 0 || m_opening != 0) {
        CLuaMenuObject::OnCloseEndLayer(layerHash, instance);
        return;
    }
    // The window is forgotten and the stored callback cleared before the callback runs, so the
    // callback may open another window: Open finds no layer in the way, and the new callback is
    // not wiped afterwards. The result goes out as a signed byte, so 255 arrives as -1.
    Forget();
    CLuaMenuObject::OnCloseEndLayer(layerHash, instance);
    const GeneralWindowCloseFn callback = m_closeCallback;
    m_closeCallback = nullptr;
    if (callback != nullptr) callback(static_cast<int8_t>(m_result), m_user);
}

bool OpenGeneralWindow(const GENERAL_WINDOW_REQUEST& request) {
    CMenuGeneralWindow* screen = GetGeneralWindowMenu(true);
    if (screen == nullptr) return false;
    if (screen->IsWindowOpen()) {
        if (!request.replace) return false;
        // CloseWindow clears the layer and the time at once, which lets the Open below get past
        // its check for a window without a time. A request without a message ends here and still
        // answers true.
        screen->CloseWindow();
    }
    if (request.message != nullptr) {
        if (request.yesNo) screen->OpenYesNo(*request.message);
        else screen->OpenSingle(*request.message);
    }
    return true;
}

CMenuGeneralWindow* GetGeneralWindowMenu(bool input) {
    varo::CMenuObject* screen = varo::GetMenuObject(input ? "general_window_ctrl"_h : "general_window"_h);
    // The cast is unchecked, so the screens registered under these two names must be of this
    // class. A null from the lookup stays null, and callers have to test for it.
    return static_cast<CMenuGeneralWindow*>(screen);
}

CMenuGeneralWindow* GetWindowCtrlMenu() {
    return static_cast<CMenuGeneralWindow*>(varo::GetMenuObject("window_ctrl"_h));
}

}  // namespace vesk
