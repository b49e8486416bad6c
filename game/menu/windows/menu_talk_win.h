// CMenuTalkWin: the talk window, the script screen in which characters speak and the player picks
// an answer. Three exist, each a screen of the menu controller: "talk_window" (field talk, the
// only one with choices), "talk_window_wevent" (event talk with a talker and a face texture) and
// "talk_window_subtitle". The window draws nothing: its layer scripts do, through a fixed protocol
// ("SetupWindow", "SetTextId", "SetDuration", "SetWinExInfo", "SetTalkerID", "OpenNotice",
// "IsTextureLoadEnd", "IsTalkEnd", "IsCloseLayerEnd", "Skip", "AddConvertText",
// "AddConvertTextNoun"; a function a script lacks is not called and answers false). Callers store
// a request and poll the flags: closed -> pending -> open and running -> closed. An open that
// fails (no main layer, no text, the menu not opened) leaves the window closed and says why, so a
// script that waits for the close is never held. Main thread only.
#pragma once

#include <cstdint>

#include "game/menu/lua_menu_object.h"

namespace vesk {

inline constexpr uint32_t kTalkLabelSize = 256;

struct TALK_WIN_REQUEST {
    char label[kTalkLabelSize] = {};  // the text's name when not empty (at most 255 bytes)
    uint32_t textId = 0;  // the message text id when the label is empty
    uint32_t talkerId = 0;  // the talker of an event talk ("talk_window_wevent" only)
    float duration = 3.0f;  // seconds; negative when the caller set none
    float extraValue = 2.0f;
    uint8_t autoAdvance = 0;
    uint8_t extraFlag = 0;
    uint8_t front = 0;  // the talk windows above other menus while this talk is open

    // The label up to 255 bytes and its terminator, then every other field.
    void CopyFrom(const TALK_WIN_REQUEST& other);
    // The label from a text, cut to 255 bytes.
    void SetLabel(const char* text);
};

// The selection tag of a talk text: "SEL" + four digits, then the default and the cancel index
// (one digit each, after blanks, tabs or "/"). The choices are the system texts of
// hash("sysmes_sel_<four digits>"), variants 0, 1, ... up to the first missing one.
struct TALK_SELECTION_TAG {
    uint32_t choiceTextId = 0;  // 0: no choices
    int32_t defaultIndex = -1;
    int32_t cancelIndex = -1;
    uint8_t ready = 0;
};
// Finds the tag in the text; false (and `out` cleared) without one.
bool ParseTalkSelectionTag(const char* text, TALK_SELECTION_TAG* out);

// The box fitting of a choice list of box width `fullWidth` whose widest text is `widest`: the
// rate of the "choice" gauge min(1 - widest / W, 0.8), the text box max(W x 0.2, widest) wide,
// placed W minus that from the left.
struct TALK_CHOICE_BOX {
    float rate;
    float width;
    float offset;
};
TALK_CHOICE_BOX FitTalkChoiceBox(float fullWidth, float widest);

class CMenuTalkWin : public CLuaMenuObject {
public:
    static constexpr uint32_t kChoicePositions = 6;
    enum ChoiceState : uint8_t { kChoiceWatch = 1, kChoiceBuild = 2, kChoiceChoose = 3, kChoiceClose = 4 };

    CMenuTalkWin() = default;
    ~CMenuTalkWin() override;

    void Term() override;
    // The script screen's step, then the choice machine, the pending request and the talk.
    void Step() override;
    // Opens the initial group, then takes the screen's menu id (and, for the three talk windows,
    // the main layer of the same name).
    void OnSetupMenu() override;
    void OnOpenLayer(uint32_t layerHash, uint32_t instance) override;

    // Opens the stored request (the pending-request step).
    void Open();
    // Ends the talk at once.
    void Close();
    // Close on each talk window that shows a talk ("talk_window", "talk_window_subtitle",
    // "talk_window_wevent", in this order).
    static void CloseAllTalkWindows();
    // Stores the request when none is pending (false otherwise); a talk on screen is closed.
    bool Request(const TALK_WIN_REQUEST& request, bool closeOthers);
    // The choice machine of one step (the decide command runs it at once too).
    void StepChoices();
    // The layer script's "AddConvertText" / "AddConvertTextNoun" with the values; always true.
    bool CallAddConvertText(int32_t a, int32_t b, int32_t c);
    bool CallAddConvertTextNoun(int32_t slot, const char* tag, int32_t textId, const char* noun, int32_t value);

    // What the scripts and the menu commands read and write.
    bool IsClosed() const { return m_closed != 0; }
    bool IsPending() const { return m_pending != 0; }
    bool IsRunningTalk() const { return m_running != 0; }
    int32_t GetSelectedIndex() const { return m_selectedIndex; }
    bool IsSelected() const { return m_selectedFlag != 0; }
    // The choice has been acted on: IsSelected answers false until the next choice.
    void ClearSelected() { m_selectedFlag = 0; }
    int32_t GetChoiceCount() const { return m_choiceCount; }
    int32_t GetCancelIndex() const { return m_cancelIndex; }
    uint8_t GetChoiceState() const { return m_choiceState; }
    int32_t GetCursorIndex() const { return m_cursorIndex; }
    void SetInitialChoice(int32_t index) { m_initialChoice = index; }
    void SetChoicesEnabled(bool on) { m_choicesEnabled = on ? 1 : 0; }
    bool AreChoicesEnabled() const { return m_choicesEnabled != 0; }
    void Decide() { m_decided = 1; }
    // The decision the choice list took, for talks driven from outside the window's own talk
    // step (an NPC's talk, the scripts' talk): the flag stays up until its reader clears it.
    bool IsDecided() const { return m_decided != 0; }
    int32_t GetDecidedIndex() const { return m_decidedIndex; }
    void ClearDecided() { m_decided = 0; }
    void RequestSkip() { m_skipRequest = 1; }
    const TALK_WIN_REQUEST& GetStoredRequest() const { return m_request; }
    TALK_WIN_REQUEST& GetStoredRequest() { return m_request; }
    void SetCloseOthers(bool on) { m_closeOthers = on ? 1 : 0; }
    void SetPending() { m_pending = 1; }
    uint32_t GetMainLayerHash() const { return m_mainLayerHash; }

private:
    void StepTalk();
    // The run's trace line of the window's talk ("opened", "closed").
    void TraceTalk(const char* what) const;
    void FailOpen(const char* why);
    varo::CMenuLayerObject* MainLayer();
    // No main layer (the open then fails), or one that has loaded and been set up.
    bool IsMainLayerSetUp();
    // The lock the choice list took goes back to what it was.
    void RestoreControlLock();
    void ClearSelectionTag();
    bool IsScriptTrue(const char* name);

    int32_t m_decidedIndex = -1;
    int32_t m_cancelIndex = 0;
    int32_t m_initialChoice = -1;
    uint8_t m_decided = 0;
    int32_t m_selectedIndex = -1;
    uint8_t m_selectedFlag = 0;
    TALK_SELECTION_TAG* m_selectionTag = nullptr;
    int32_t m_cursorIndex = 0;
    int32_t m_choiceCount = 0;
    uint8_t m_choiceState = kChoiceWatch;
    uint8_t m_choicesEnabled = 0;
    TALK_WIN_REQUEST m_request;
    uint32_t m_menuIdHash = 0;
    uint32_t m_mainLayerHash = 0;
    float m_durationInUse = 3.0f;
    float m_extraValueInUse = 2.0f;
    uint8_t m_autoAdvanceInUse = 0;
    uint8_t m_closed = 1;
    uint8_t m_extraFlagInUse = 0;
    uint8_t m_frontInUse = 0;
    uint8_t m_skipRequest = 0;
    uint8_t m_pending = 0;
    uint8_t m_running = 0;
    uint8_t m_closeOthers = 0;
    uint8_t m_lockTaken = 0;
    uint8_t m_savedLock = 0;
    // The position node number ("_pos%02d") the build placed each choice layer object at.
    uint32_t m_choiceNode[kChoicePositions] = {};
    friend struct MenuTalkWinPeek;  // read accessors only tests use
};

// The three windows by menu id, null when absent.
CMenuTalkWin* GetTalkWindow();
CMenuTalkWin* GetEventTalkWindow();
CMenuTalkWin* GetSubtitleWindow();
// The talk window of a menu id, null when that screen is not a talk window or not open.
CMenuTalkWin* FindTalkWindow(uint32_t menuId);
// The layer objects of the talk menus at draw priority 3, or back to their default.
void SetTalkWindowsOnTop(bool front);

}  // namespace vesk
