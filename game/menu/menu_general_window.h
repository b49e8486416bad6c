// CMenuGeneralWindow: the game's modal message window, the screen class of "general_window_ctrl"
// (waits for the player), "general_window" (timed messages) and "window_ctrl". A screen shows at
// most one window layer at a time; what it shows is drawn by the layer script of its current
// group, whose open function answers the layer to open. This builds the single-message and
// yes/no forms: the window remembers its layer, timer, focused button, result byte and close
// callback, and a window forgotten by a replacing open or CloseWindow never calls its callback.
// Main thread only.
#pragma once

#include <cstdint>

#include "game/menu/lua_menu_object.h"

namespace vesk {

using GeneralWindowCloseFn = void (*)(int32_t result, void* user);

// The leading fields of every window request.
struct GENERAL_WINDOW_HEAD {
    uint32_t textId = 0;
    uint32_t values[7] = {};
    float buttonOffset = 0.0f;
    float posX = 0.0f;
    float posY = 0.0f;
    GeneralWindowCloseFn closeCallback = nullptr;
    void* user = nullptr;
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

class CMenuGeneralWindow : public CLuaMenuObject {
public:
    CMenuGeneralWindow() = default;

    bool OpenSingle(const GENERAL_WINDOW_MSG& message);
    bool OpenYesNo(const GENERAL_WINDOW_MSG& message);
    // The open window closed and forgotten at once (its callback is not called).
    void CloseWindow();
    void SendCloseLayer(uint32_t layerHash);
    bool IsWindowOpen() const { return m_windowLayer != 0; }
    // No window, or the open one is timed.
    bool CanOpen() const { return m_windowLayer == 0 || m_time > 0.0f; }
    uint32_t GetWindowLayer() const { return m_windowLayer; }
    uint8_t GetFocusedButton() const { return m_focused; }
    uint8_t GetResultByte() const { return m_result; }
    bool IsSingle() const { return m_single != 0; }

    void Step() override;
    void OnEnter(uint32_t layerHash) override;
    void OnBack(uint32_t layerHash) override;
    void OnDecideFocus(uint32_t layerHash, uint32_t instance) override;
    bool MoveFocusInc(uint32_t layerHash, bool wrap) override;
    bool MoveFocusDec(uint32_t layerHash, bool wrap) override;
    void OnOpenLayer(uint32_t layerHash, uint32_t instance) override;
    void OnCloseEndLayer(uint32_t layerHash, uint32_t instance) override;

private:
    bool Open(const GENERAL_WINDOW_MSG& message, bool yesNo);
    void SetupWindowLayer(const GENERAL_WINDOW_HEAD& head);
    void CloseCurrent();
    void Forget();
    // The script's answer to a function without arguments (0 without it).
    int32_t AskScript(const char* name);

    uint32_t m_windowLayer = 0;
    float m_time = 0.0f;
    float m_remaining = 0.0f;
    GeneralWindowCloseFn m_closeCallback = nullptr;
    void* m_user = nullptr;
    uint8_t m_raisePriority = 0;
    uint8_t m_focused = 0;
    uint8_t m_result = 1;
    uint8_t m_single = 0;
    uint8_t m_opening = 0;
    uint8_t m_kind = 0;
    uint8_t m_appearAtOnce = 0;
};

// What OpenGeneralWindow takes: the message (null: nothing to open; the number and sort forms are
// not built), whether it asks yes or no, and whether an open window may be closed for it.
struct GENERAL_WINDOW_REQUEST {
    const GENERAL_WINDOW_MSG* message = nullptr;
    bool withBackground = false;
    bool yesNo = false;
    bool replace = false;
};
// Opens the request's window on "general_window_ctrl". False when that screen is not open, or a
// window is open and the request may not replace it; a replaced window is forgotten without its
// callback. True otherwise, also when the open itself failed.
bool OpenGeneralWindow(const GENERAL_WINDOW_REQUEST& request);

// "general_window_ctrl" with input, else "general_window"; "window_ctrl". Null when the screen is
// not open.
CMenuGeneralWindow* GetGeneralWindowMenu(bool input);
CMenuGeneralWindow* GetWindowCtrlMenu();

}  // namespace vesk
