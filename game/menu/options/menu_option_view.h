// CMenuOptionView: the list view of the options screen ("option_menu"). Tab 0 holds the option
// rows read from the option tables (OPTION_DATA, the title-screen or in-game item list, and the
// BIND_DATA record each row writes through into the system save data, the property set
// "CSystemSaveData"); tabs 1-3 hold the rows of the three key-mapping lists. Each row keeps the
// value being edited beside the value it had when read; the screen's scripts ask whether
// anything changed and tell the view when to commit, try, accept or revert. Changing a row has
// its effect at once where it is sound, volume, voice language, pad layout or the confirm flip;
// graphics values, screen sizes and HDR reach the game at commit, through the screen-config
// commands and when the view is detached. The view keeps the four screen sizes and the three
// key maps as they were at set-up (or at the last acceptance). Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/display_mode_list.h"
#include "engine/foundation/hash.h"
#include "engine/menu/menu_list_view.h"
#include "game/menu/options/key_assign.h"
#include "game/menu/lua_menu_object.h"
#include "game/save/system_save_data.h"

namespace vesk {

using varo::operator""_h;

struct MenuBindRecord;
struct OptionDataRecord;

// One row of a tab: its title, the edited value, the value when read, and the bind record it
// writes through (null: a row that writes nothing, and every key row).
struct OptionItem {
    const char* title = nullptr;
    uint8_t value = 0;
    uint8_t oldValue = 0;
    uint8_t subRow = 0;  // key rows: drawn with the indented title part
    const MenuBindRecord* bind = nullptr;
    // Key rows: the keyboard-and-mouse cell and the pad cell.
    const OptionKeyAssignGroup* keyboardSlot = nullptr;
    const OptionKeyAssignGroup* padSlot = nullptr;

    bool IsChanged() const { return value != oldValue; }
    // One up to `upper`; past it back to `min` when wrapping, else nothing. Whether it changed.
    bool StepUp(bool wrap, uint8_t upper, uint8_t min);
    // One down while above 0 and `min`; below it round to `upper` when wrapping. Whether it changed.
    bool StepDown(bool wrap, uint8_t upper, uint8_t min);
};

// The bar position of a value in [min, max], clamped to 0..1; 0 for an empty range (max = min),
// which would otherwise divide by zero.
float OptionBarRatio(int32_t value, int32_t min, int32_t max);
// The value a bar released at `ratio` stands for: the range (as a byte) scaled and rounded, plus min.
uint8_t OptionBarValue(float ratio, int32_t min, int32_t max);

class CMenuOptionView : public varo::TAddPropertyCreator<CMenuOptionView, varo::CMenuListView> {
public:
    static constexpr uint32_t kItemCapacity = 64;
    static constexpr uint32_t kKeyRowCapacity = 64;
    static constexpr uint32_t kKeyTabs = 3;
    static constexpr uint32_t kBindHdr = "bind_hdr"_h;
    static constexpr uint32_t kBind4k = "bind_4k"_h;
    static constexpr uint32_t kBindScreenSize = "bind_screen_size"_h;
    static constexpr uint32_t kBindResolution = "bind_resolution"_h;
    static constexpr uint32_t kBindGameDifficulty = "bind_game_difficulty"_h;
    static constexpr uint32_t kBindAllGraphic = "bind_all_graphic"_h;
    static constexpr uint32_t kBindBgmVol = "bind_bgm_vol"_h;
    static constexpr uint32_t kBindSeVol = "bind_se_vol"_h;
    static constexpr uint32_t kBindVoiceVol = "bind_voice_vol"_h;
    static constexpr uint32_t kBindVoiceLanguageJa = "bind_voice_language_ja"_h;
    static constexpr uint32_t kBindVoiceLanguageNotJa = "bind_voice_language_not_ja"_h;
    static constexpr uint32_t kBindBattlePadSetting = "bind_battle_pad_setting"_h;
    static constexpr uint32_t kBindFlipEnterCancel = "bind_flip_enter_cancel"_h;
    static constexpr uint32_t kPadOption = "option_pad_data_01"_h;
    static constexpr uint32_t kTitleMenuWindow = "title_menu_win"_h;
    static constexpr uint32_t kResourceGroup = "option"_h;
    // The screen options, in the order they are handled.
    static constexpr uint32_t kScreenBinds[3] = {kBindHdr, kBindScreenSize, kBindResolution};
    // Context: where the options were opened from.
    static constexpr uint8_t kContextTitle = 0;
    static constexpr uint8_t kContextGame = 1;

    CMenuOptionView();
    // The voice sample bank given back.
    ~CMenuOptionView() override;

    // ---- List view operations ----
    // The runtime settings handed to the game (voice banks, sound volumes, graphics, key maps),
    // then the base detach.
    void Detach() override;
    // The base frame, then the title background effect.
    void Update(float frameTime) override;
    // From the title screen while the list layer is shown: the background effect "ee99000" kept
    // alive for this frame, or played again facing the camera when it has gone.
    void UpdateTitleBgEffect();
    uint32_t GetBackgroundEffect() const { return m_backgroundEffect; }
    // The set-up: context, sound, screen sizes and key map copies (see SetupList).
    bool OnSetup(varo::CMenuLayerObject& list) override;
    // The items built once the layer "option_menu_pad_setting" is there; retried each frame.
    bool OnSetupEnd(varo::CMenuLayerObject& list) override;
    bool SetupItem(varo::CMenuLayerObject& item, int32_t index, bool changed) override;
    int32_t GetItemCount() override;
    // "next", "prev" and "reset_all"; any other command is taken with nothing done.
    bool OnListEvent(uint32_t eventHash, int32_t value) override;
    // The tab command of the layer script.
    bool SelectTab(int32_t index) override { return ChangeTab(index); }

    // The parts of the set-up that do not need the list layer: context, sound, sizes, copies.
    void SetupList(bool fromTitle);
    // The option rows of item list `listIndex` (0 title screen, 1 in game), then the pad item.
    void BuildItems(uint32_t listIndex);
    // One row from its option record; false (not counted) when the record is not enabled here.
    bool ReadItem(OptionItem& item, const OptionDataRecord& record);
    // Whether the row of `bindName` may be changed: not HDR on a display without it, not the
    // voice language in game, not the game difficulty from the title screen or in dungeon "r10".
    bool IsChangeable(uint32_t bindName) const;
    // Row n of the current tab; null outside 0..count-1.
    OptionItem* GetItem(int32_t index);
    // The first option row whose bind record is named `bindName`, or null.
    OptionItem* FindItemByBind(uint32_t bindName);
    // The row kept outside the list (the pad layout).
    OptionItem& PadItem() { return m_padItem; }
    // The tab the layer script picked (0 options, 1-3 key mapping lists); the list starts again.
    void HideBarKnobs();
    bool ChangeTab(int32_t tab);
    int32_t GetTab() const { return m_tabIndex; }
    uint8_t GetContext() const { return m_context; }
    // A bar row set from a pointer position along it (layer number of the row's item layer);
    // with `final` the value follows the position too.
    void SetBarFromPointer(int32_t layerNumber, float x, bool final);

    // ---- Commands of the layer scripts ----
    // Any row, the pad row, or a key map that differs from its copy.
    bool IsDataChanged() const;
    // Any of the three screen options edited.
    bool IsScreenConfigChanged() const;
    // Every row up to the first without a bind record written into the system save data (the
    // game difficulty into the play data), then the pad row. Old values stay.
    void CommitSystemData();
    // The system save data's HDR, screen mode and size become the program's requested screen
    // settings (a size not in the mode's list requests index -1); the list redraws.
    void ApplyScreenConfig();
    // The edited screen options written: the chosen resolution as the full-screen size (screen
    // mode other than 0) or the window size, then every screen option through its bind.
    void WriteScreenConfig();
    // The screen options back to their saved values, the remembered sizes put back into the
    // system save data, each written through its bind, the size choices rebuilt; redraws.
    void RevertScreenConfig();
    // The edited screen options become the saved ones; the sizes of now are remembered.
    void AcceptScreenConfig();
    // The three key maps as they were at set-up copied back into the system save data.
    void RestoreKeyMapping();

    // ---- Key tabs ----
    // The rows of the three key-mapping lists, hidden records left out.
    void BuildKeyRows();
    // The cell column of the key rows (0 keyboard and mouse, 1 pad): the cursor follows it and the
    // list redraws.
    void SetColumn(uint8_t column);
    uint8_t GetColumn() const { return m_column; }
    // The list cursor on the option rows' node in tab 0, else on the node of the column's cell.
    void UpdateCursorNode();
    // The guide buttons drawn only while no cell waits; the cursor row's focus animation of its column.
    void UpdateGuideButtons(bool waiting);
    // A key cell decided: a fixed one sounds its refusal, any other takes the list's input away
    // until the cell has its input. Nothing in tab 0 or while a cell waits.
    bool Decide() override;
    // After the press animation: a fixed cell explains itself in a message, any other waits.
    bool OnDecide() override;
    // The cell of the cursor row in the current column, or null.
    const OptionKeyAssignGroup* GetCurrentSlot();
    // One frame of the waiting cell with the devices as they are.
    void UpdateKeyCapture();
    // One frame of the waiting cell with a given device state.
    void StepKeyCaptureFrame(const KeyCaptureFrame& frame);
    const KeyCaptureCell& GetCaptureCell() const { return m_capture; }
    // The message naming the command that already has the input and the input itself, kept as
    // the text variable the message window is opened with (removed with the view).
    static constexpr uint32_t kDuplicateTextVariable = varo::ConstCrc32("option_win_text_value");
    static constexpr uint8_t kDuplicateTextVariableKind = 3;
    void ShowDuplicateMessage(const OptionKeyMappingRecord& row, uint8_t column);
    // A message of the key rows in the general window (a refusal's with the refusal sound); opened
    // on a later frame when the window's screen is not ready yet (given up after
    // kPendingWindowFrames).
    void OpenMessageWindow(uint32_t textId, uint8_t form, bool refusedSound = true);
    void UpdatePendingWindow();
    static constexpr uint16_t kPendingWindowFrames = 300;
    // The confirm/cancel pairs moved for the flip (or written again where it puts them).
    void ApplyConfirmFlip(bool flip, bool rewrite);
    KeyAssignment& GetKeyAssignment() { return m_keyAssign; }

    // ---- Effects of the rows ----
    // The effect of a value on the running game; true for the three volume binds.
    bool ApplyOptionValue(uint32_t bindName, uint8_t value, bool withSound);
    // The graphics preset of `level` (0-2) on every row of the ten graphics settings.
    void ApplyGraphicsPreset(uint8_t level);
    // The size choices of `newMode` with the resolution value pointing at the remembered size of
    // that mode (or its nearest); false, nothing changed, when both modes share the full-screen list.
    bool BuildSizeList(uint8_t newMode, uint8_t oldMode, uint8_t& resolution);
    // The display changed under the screen: mode 0 (it fell back to a window) or 3 (kept).
    void SetScreenModeFromDisplay(uint8_t mode);

    // ---- The pad layout panel ----
    // The rows of the panel ("option_menu_pad_setting_item" copies) for a layout: the fixed
    // titles, then each command's title on the row of its button, the buttons of the layout's
    // key assignment record (hash of "pad2", or 0: the input-control set's own).
    void ShowPadLayout(uint32_t layoutHash);
    // Variant `variant` of a text of the options screen's text table, or null.
    static const char* FindOptionText(uint32_t textId, uint32_t variant);

    // ---- State ----
    varo::DisplaySize GetSize(uint32_t i) const { return i < m_sizeCount ? m_sizes[i] : varo::DisplaySize{}; }
    SYS_KEY_CONFIG_MAP* GetKeyMapCopy(uint32_t kind) { return kind < kKeyTabs ? &m_keyMaps[kind] : nullptr; }
    // The view's copy of the system save data's four sizes and three key maps, as now.
    void RememberScreenSizes();
    void CopyKeyMapsFromSystemData();
    // The voice sample bank of the language tag text (tags expanded), replacing the loaded one.
    void LoadVoiceSample(const char* pathTemplate);

private:
    const OptionItem* FindItemByBindConst(uint32_t bindName) const;
    OptionItem* CurrentRows(uint32_t* count);
    // The chosen resolution stored as the full-screen or window size, when it names a choice.
    void StoreResolutionSize(const OptionItem& resolution);
    static void WriteItem(const OptionItem& item);
    bool StepCurrentItem(OptionItem& item, bool next);
    void ResetAllItems();
    // The title part, value text and bar of an option row.
    bool DrawOptionRow(varo::CMenuLayerObject& layer, const OptionItem& item);
    void UpdateGuideText(const OptionItem& item, bool changeable);
    void ApplyDetachSettings();
    bool DrawKeyRow(varo::CMenuLayerObject& layer, const OptionItem& item, bool cursorRow);
    void FillKeySlotText(varo::CMenuLayerObject& layer, const OptionKeyAssignGroup* slot, uint32_t textPart,
                         uint32_t fixedNode, uint32_t scope);
    // "next"/"prev" switch the column, "reset_all" frees the key maps; true when handled.
    bool OnKeyListEvent(uint32_t eventHash);
    KeyCaptureState CurrentCaptureState() const;

    // The view's answers around an assignment: sounds, messages and the duplicate window.
    class KeyAssignUi final : public IKeyAssignUi {
    public:
        explicit KeyAssignUi(CMenuOptionView* view) : m_view(view) {}
        void PlaySound(uint32_t cue) override;
        void ShowMessage(uint32_t textId) override;
        void ShowDuplicate(const OptionKeyMappingRecord& row, uint8_t column) override;

    private:
        CMenuOptionView* m_view;
    };

    OptionItem m_items[kItemCapacity];
    OptionItem m_padItem;
    OptionItem m_keyRows[kKeyTabs][kKeyRowCapacity];
    uint8_t m_keyRowCounts[kKeyTabs] = {};
    uint8_t m_itemCount = 0;
    uint8_t m_context = kContextGame;
    uint16_t m_currentIndex = 0;
    varo::CMenuLayerObject* m_currentItemLayer = nullptr;
    uint32_t m_voiceSampleBank = 0;  // the name hash of the loaded path, 0 when none
    float m_savedBgmVolume = 1.0f;
    uint32_t m_backgroundEffect = 0;  // effect handle
    uint8_t m_flipToggled = 0;
    uint8_t m_soundSetUp = 0;  // the music was raised for the screen (put back at detach)
    uint8_t m_dataRequested = 0;  // the "GameDataOption" resources were asked for
    varo::DisplaySize m_sizes[varo::DisplaySizeList::kCapacity] = {};
    uint16_t m_sizeCount = 0;  // 16 bits: a full list of 256 sizes still counts
    uint16_t m_savedSizes[4] = {};  // full-screen width and height, window width and height
    SYS_KEY_CONFIG_MAP m_keyMaps[CSystemSaveData::kMapKinds] = {};
    KeyAssignUi m_keyUi{this};
    KeyAssignment m_keyAssign{nullptr, &m_keyUi};
    KeyCaptureCell m_capture;
    uint8_t m_column = 0;
    char m_keyText[64] = {};
    char m_message[256] = {};
    struct PendingWindow {
        uint32_t textId = 0;
        uint8_t form = 0;
        uint16_t framesLeft = 0;
    } m_pendingWindow;
    friend struct MenuOptionViewPeek;  // read accessors only tests use
};

// The display changed while the options screen is open (0 fell back to a window, 3 otherwise):
// its view takes the mode. Nothing without the screen.
void NotifyOptionScreenMode(int32_t mode);
// The render settings take their defaults again at the next detach (tests).
void ResetOptionRenderSettingsOnce();

}  // namespace vesk
