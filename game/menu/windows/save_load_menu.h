// The save and load menu's list view: one row per slot (load: the autosave, then user slots 0 to
// 31; save: user slots only), the slot list asked of the save request manager, every present
// slot read in the background for its summary (a slot that does not read is "broken", one of a
// newer data version "too new"), and the screen states from the first wait through choosing,
// the confirm windows, the save itself and the hand-over of a chosen slot to the scene that
// loads it. What it shows and asks of the menus, windows, fades and sounds goes through
// ISaveLoadMenuHost; decide, back and the cursor come from the menu's input control. The view is
// the menu list view of the screen's list layer: the rows are its items, its cursor and window
// are the list's. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/menu/menu_list_view.h"
#include "game/menu/lua_menu_object.h"
#include "game/menu/windows/menu_general_window.h"
#include "game/save/save_request_manager.h"
#include "game/save/save_summary.h"

namespace varo {
class CInputCtrl;
class CMenuLayerObject;
}

namespace vesk {

struct GameSaveControl;

enum SaveRowLoadState : uint8_t {
    kRowNotRead = 0,
    kRowReading = 1,
    kRowShown = 2,
    kRowBroken = 3,
    kRowTooNew = 4,
};

// A slot row: the summary with the view's four bytes in front (exists, load state, save mark,
// slot number: -1 for the autosave).
struct SaveLoadRow {
    SaveSlotSummary summary;
    uint8_t& Exists() { return summary.menuData[0]; }
    uint8_t& LoadState() { return summary.menuData[1]; }
    uint8_t& SaveMark() { return summary.menuData[2]; }
    int8_t Slot() const { return static_cast<int8_t>(summary.menuData[3]); }
    bool IsRead() const { return summary.menuData[1] >= kRowShown; }
};

// The windows the screen opens, by their text ids.
struct SaveLoadWindow {
    const char* text = "";
    const char* title = "";  // "" none
    const char* sound = "";  // "" none
    bool yesNo = false;
    bool slotHasData = false;  // a yes/no window over a slot that holds a save
    bool replaceable = false;  // a message later windows replace (no answer)
};

class ISaveLoadMenuHost {
public:
    virtual bool IsMenuOpen(const char* name) = 0;
    virtual void CloseMenu(const char* name) = 0;
    // Opened from the field: the field scene is suspended and the list made to update and draw.
    virtual void SuspendField() = 0;
    virtual void ResumeField() = 0;
    virtual void OpenWindow(const SaveLoadWindow& window) = 0;
    virtual void CloseWindow() = 0;
    // -1 while the window is open; else its answer (0 yes or closed).
    virtual int32_t GetWindowAnswer() = 0;
    virtual bool IsFadeBlack() = 0;
    virtual bool IsFadeDone() = 0;
    virtual void FadeIn(float seconds) = 0;
    virtual void FadeOut(float seconds) = 0;
    virtual void PlaySound(const char* name) = 0;
    // "SaveLoadMenu_LoadSlot" in the global named values (replacing one that is there).
    virtual void SetLoadSlotValue(int32_t slot) = 0;
    // Whether "SaveLoadMenu_LoadSlot" is there; the program's named values unless told otherwise.
    virtual bool IsLoadSlotPending();
    virtual void RedrawItems() = 0;

    bool IsMainMenuOpen() { return IsMenuOpen("main_menu"); }
    // "system_menu" open without "main_menu".
    bool IsSystemMenuOnly() { return IsMenuOpen("system_menu") && !IsMenuOpen("main_menu"); }

protected:
    ~ISaveLoadMenuHost() = default;
};

// The field scene is suspended while the screen is open from the field and resumed after. The
// scenes are above the menus: they answer through this seam (game/system/seam.h); without an
// answer no field is suspended.
class ISaveLoadFieldScene {
public:
    // Suspends the field scene when there is one; false (nothing asked) when there is none.
    virtual bool SuspendFieldScene() const = 0;
    virtual void ResumeFieldScene() const = 0;

protected:
    ~ISaveLoadFieldScene() = default;
};

// The turning "loading" icon of one list item: an object named after the item ("%u%s%u" of the
// item layer's name hash, "_200_bg00" and its slot), placed at the item's "_pos_here_ic00" and
// showing "ic_sv_loding00"; it turns while its item's row is still being read.
struct SaveProgressIcon {
    uint32_t nameHash = 0;  // 0: a free entry
    uint32_t itemLayer = 0;
    uint16_t instance = 0;
    uint32_t posNode = 0;  // "_pos_here_ic00"
    uint32_t imagePart = 0;  // "ic_sv_loding00"
    float angle = 0.0f;  // radians
    uint8_t shown = 0;
};

class CSaveLoadMenuHost;

class CMenuSaveLoadListView : public varo::TAddPropertyCreator<CMenuSaveLoadListView, varo::CMenuListView> {
public:
    static constexpr uint8_t kUserRows = 32;
    static constexpr uint8_t kNoRow = 255;
    static constexpr uint32_t kItemCapacity = 8;
    static constexpr uint32_t kProgressCapacity = 64;  // animation entries of one list
    static constexpr float kProgressTurnRate = 3.14f;  // radians per second

    struct Setting {
        bool loadMode = false;
        uint8_t saveMode = 0;  // handed to the game save
        uint32_t shownMapId = 0;
    };

    CMenuSaveLoadListView(ISaveLoadMenuHost& host, GameSaveControl& control, varo::CInputCtrl* input);
    // A view menu data makes on a list layer's model: it keeps a host of its own and works with
    // the program's game save.
    CMenuSaveLoadListView();
    ~CMenuSaveLoadListView() override;
    CMenuSaveLoadListView(const CMenuSaveLoadListView&) = delete;
    CMenuSaveLoadListView& operator=(const CMenuSaveLoadListView&) = delete;

    // The list set-up: rows, the slot list request, the field suspended when opened from it.
    bool Setup(const Setting& setting);
    // Called until it answers true.
    bool Prepare();
    // One frame: the list view's own update, the background reader, the preparation until it is
    // done, input, then the screen state.
    void Update(float frameTime) override;
    // The list's decide and back (from the input, or the menu's "OnBack"): only while choosing.
    bool Decide() override;
    void Back();
    // The cursor moved by rows (within the list; the list view's moves once it is set up).
    void MoveCursor(int32_t delta);
    // Closes the view: the field resumes, a running request is let go.
    void Detach() override;
    // The input control the view reads its cursor, decide and back from (null: none).
    void SetInputCtrl(varo::CInputCtrl* input) { m_pInput = input; }

    // ---- The list view's operations ----
    bool OnSetup(varo::CMenuLayerObject& list) override;
    bool OnSetupEnd(varo::CMenuLayerObject& list) override;
    // An item's loading icon made once (by its name) with its animation entry.
    bool IsItemReady(varo::CMenuLayerObject& item) override;
    bool SetupItem(varo::CMenuLayerObject& item, int32_t index, bool changed) override;
    bool OnUpdate(varo::CMenuLayerObject& list) override;
    bool OnDecide() override;
    int32_t GetItemCount() override { return m_rowCount; }

    uint8_t GetRowCount() const { return m_rowCount; }
    SaveLoadRow* GetRow(uint32_t row) { return row < m_rowCount ? &m_rows[row] : nullptr; }
    // The row under the cursor; -1 before the rows are made.
    int32_t GetCursor() const { return GetCursorIndex(); }
    uint8_t GetScreenState() const { return m_state; }
    bool IsInputEnabled() const { return m_inputEnabled != 0; }
    // The loading icon of a row shows while it exists and is not yet read.
    bool IsLoadingIconShown(uint32_t row) const;
    // The list item `item` is the layer copy (layer hash, instance) of "save_load_menu"; its texts
    // show the row at the list's first shown row + item, filled again whenever a row was read or
    // the list scrolled. Layer hash 0 unbinds; items beyond kItemCapacity are refused.
    bool BindItemLayer(uint32_t item, uint32_t layerHash, uint16_t instance);
    uint8_t GetFirstShownRow() const;
    // Fills every bound item whose layer exists now.
    void FillItems();
    // The loading icon of the item in a slot (null when none was made); how many entries are used.
    const SaveProgressIcon* GetProgressIcon(uint32_t slot) const;

private:
    void Read();
    void OpenWindow(const SaveLoadWindow& window, uint8_t yesState, uint8_t otherState);
    // The cursor on a row (the window following it).
    void SelectRow(int32_t row);
    int32_t FindRowOfSlot(int32_t slot) const;
    uint8_t CountReadFrom(uint8_t first, uint8_t count) const;

    std::unique_ptr<CSaveLoadMenuHost> m_ownHost;  // only for a view made by name
    ISaveLoadMenuHost& m_host;
    GameSaveControl& m_control;
    varo::CInputCtrl* m_pInput;
    Setting m_setting;
    SaveLoadRow m_rows[kUserRows + 1];
    uint8_t m_rowCount = 0;
    uint8_t m_priorityRow = kNoRow;
    uint8_t m_state = 0;
    uint8_t m_decideFinished = 0;
    uint8_t m_readerPhase = 0;
    uint8_t m_busy = 0;
    float m_waitTimer = 0.0f;
    bool m_fieldSuspended = false;
    bool m_displayFlagTaken = false;  // the view set the shared 2D layer's shown flag itself
    bool m_closeMainMenu = false;
    uint8_t m_windowYes = 0;
    uint8_t m_windowOther = 0;
    bool m_prepared = false;
    bool m_saveRefused = false;  // the game save could not even start
    SAVE_SLOT_PRESENCE m_presence = {};
    uint32_t m_requestId = 0;  // the view's running save request
    struct ItemBinding {
        uint32_t layerHash = 0;
        uint16_t instance = 0;
    };
    ItemBinding m_items[kItemCapacity];
    // One record per list item: its loading icon's animation entry (1-based, 0 none) and name.
    struct ItemRecord {
        uint32_t animEntry = 0;
        uint32_t iconName = 0;
    };
    ItemRecord m_itemRecords[kItemCapacity];
    SaveProgressIcon m_progress[kProgressCapacity];
    uint32_t m_progressCount = 0;
    float m_frameTime = 0.0f;
    uint8_t m_itemCount = 0;  // bound items: one past the last bound
    uint8_t m_firstShown = 0;
    bool m_redrawItems = false;
    friend struct MenuSaveLoadListViewPeek;  // read accessors only tests use
};

// Writes a row's texts into the text parts of one list item layer: every text cleared, then the
// slot caption, and for a read row the date, version, play time, party levels, area, chapter and
// subject; a broken row says so, one of a newer data version too. Texts that the system text
// table lacks are empty.
void FillSaveLoadItem(varo::CMenuLayerObject& item, const SaveLoadRow& row);

// The program's host of the save screen: the menus through the menu controller, the field scene
// through scene requests, the windows through the general window "general_window_ctrl" (its
// answer is what its close reports), the fades on the main fade slot, sounds through the game's
// sound manager and the chosen slot into the global named values.
class CSaveLoadMenuHost final : public ISaveLoadMenuHost {
public:
    bool IsMenuOpen(const char* name) override;
    void CloseMenu(const char* name) override;
    void SuspendField() override;
    void ResumeField() override;
    void OpenWindow(const SaveLoadWindow& window) override;
    void CloseWindow() override;
    // A window asked for while its screen still reads its data opens once it can.
    int32_t GetWindowAnswer() override;
    bool IsFadeBlack() override;
    bool IsFadeDone() override;
    void FadeIn(float seconds) override;
    void FadeOut(float seconds) override;
    void PlaySound(const char* name) override;
    void SetLoadSlotValue(int32_t slot) override;
    void RedrawItems() override {}

    // The last window asked for and how many were.
    const SaveLoadWindow& GetLastWindow() const { return m_lastWindow; }
    // Each frame of the screen: a window waiting for its screen opens once it can.
    void Step();

private:
    static void OnWindowClosed(int32_t result, void* user);
    void OpenPendingWindow();
    // The window cannot be shown: answered as the window's kind allows, its screen closed.
    void GiveUpWindow();
    bool m_pending = false;  // asked for, its screen not ready yet
    uint32_t m_pendingFrames = 0;
    SaveLoadWindow m_lastWindow;
    uint32_t m_windowCount = 0;
    int32_t m_answer = -1;
    bool m_replaceable = false;  // the open window is one later windows replace
    bool m_fieldSuspended = false;
    friend struct SaveLoadMenuHostPeek;  // read accessors only tests use
};

// The "save_load_menu" screen: the screen the list view works in. Its own list view is set up on
// the list layer when that layer opens (unless one was attached) and stepped with the screen.
class CMenuSaveLoad : public CLuaMenuObject {
public:
    // The list's item layer (one copy per slot) and its window.
    static constexpr uint32_t kItemLayer = varo::ConstCrc32("save_load_list_item");
    static constexpr int32_t kVisibleRows = 5;

    CMenuSaveLoad();
    ~CMenuSaveLoad() override;
    void Term() override;
    void Step() override;
    void OnOpenLayer(uint32_t layerHash, uint32_t instance) override;
    bool MoveFocusInc(uint32_t layerHash, bool wrap) override;
    bool MoveFocusDec(uint32_t layerHash, bool wrap) override;
    void OnEnter(uint32_t layerHash) override;

    // Back on "save_load_list" is the list view's cancel; other layers go to the screen's own.
    void OnBack(uint32_t layerHash) override;
    // The guide layer's script learns the mode: "UpdateSaveLoadButtonGuide" (1 save, 0 load).
    void OnSetupLayer() override;

    void AttachListView(CMenuSaveLoadListView* view) { m_pListView = view; }
    // The row under the cursor of "save_load_list"; null without a list view, without a cursor
    // or while the list layer is not shown.
    const SaveLoadRow* GetSelectedRow() const;

    CMenuSaveLoadListView& GetOwnListView() { return m_ownView; }
    const CSaveLoadMenuHost& GetHost() const { return m_host; }

private:
    // Gives the shared display byte back as the screen found it (once).
    void RestoreDisplayByte();

    CMenuSaveLoadListView* m_pListView = nullptr;
    uint8_t m_displayCopy = 0;  // the shared display byte when the screen opened
    bool m_displayHeld = false;
    CSaveLoadMenuHost m_host;
    CMenuSaveLoadListView m_ownView;
    friend struct MenuSaveLoadPeek;  // read accessors only tests use
};
// The screen registered as "save_load_menu" now, or null.
CMenuSaveLoad* GetSaveLoadScreen();

// The confirm text of the selected row: `text` with VALUE1 (slot number + 1), FILE_NAME (the
// slot's caption in colour), YEAR, MONTH, DAY, HOUR, MINUTE and SECOND (closing the colour)
// replaced, into out[capacity]. False (out empty) without the screen or a selected row.
bool ConvertSaveLoadConfirmText(char* out, uint32_t capacity, const char* text);

// The slot the menu left for the scene: a slot above 31 is refused; a negative one loads the
// autosave, any other that user slot.
bool LoadSlotFromMenu(GameSaveControl& control, int8_t slot);

// The menus around the screen, as the scenes ask for them: a slot chosen in the menu waits in
// the global named values; "system_menu" alone (opened from the field), or "main_menu".
bool IsLoadSlotPending();
bool IsSystemMenuOnly();
bool IsMainMenuOpen();

// The "save_load_menu" screen's own bytes, as the script commands that open it set them and its
// list view reads them: load mode (1 load, 0 save), the save mode and shown map handed to the game
// save.
struct SaveLoadScreenState {
    uint8_t loadMode = 0;
    uint8_t saveMode = 0;
    uint32_t shownMapId = 0;
};
SaveLoadScreenState& GetSaveLoadScreenState();
// Opens the screen in load mode, or in save mode with the given save mode and shown map (each
// kept as it was when not given: -1). False (nothing set) when the menu could not be made.
bool OpenSaveLoadScreen(bool loadMode, int32_t saveMode, int64_t shownMapId);
// While the screen exists.
bool IsSaveLoadScreenWorking();
// The list view's setting from the screen's bytes.
CMenuSaveLoadListView::Setting GetSaveLoadScreenSetting();

}  // namespace vesk
