// The options view's key tabs (see menu_option_view.h): the rows of the three key-mapping lists,
// their two cells drawn from the bindings, the column the cursor is on, deciding a cell and the
// capture of its input from the devices, the duplicate message and the restore of the key maps.
// The assignment itself and its conflict rules are KeyAssignment's (key_assign.h).
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/foundation/text/text_format.h"
#include "engine/input/input_device_set.h"
#include "engine/input/keyboard.h"
#include "engine/input/mouse.h"
#include "engine/input/pad.h"
#include "engine/menu/menu_cursor.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/text/menu_text_variables.h"
#include "engine/object/property/system_global_param.h"
#include "game/data/data_groups.h"
#include "game/data/game_data_root.h"
#include "game/data/menus/menu_tables.h"
#include "game/menu/menu_access.h"
#include "game/menu/windows/menu_general_window.h"
#include "game/menu/options/menu_option_view.h"
#include "game/save/game_save_control.h"
#include "game/sound/game_sound_manager.h"

namespace vesk {
namespace option_key_rows_detail {

// Runs the key-mapping tabs, from the table's records to a newly captured input. BuildKeyRows
// turns visible records into rows that point at their keyboard and pad slots, and DrawKeyRow shows
// both cells. Decide turns the list layers off and OnDecide starts the wait; UpdateKeyCapture then
// gathers the devices' state and StepKeyCaptureFrame acts on what StepKeyCapture returns, down to
// turning the layers on again. m_capture is the state these steps share, and drawing and column
// moves read it too. Messages go through OpenMessageWindow, which leaves a request for
// UpdatePendingWindow when the window is not ready.
constexpr uint32_t kKeyRowCmdNext = "next"_h;
constexpr uint32_t kKeyRowCmdPrev = "prev"_h;
constexpr uint32_t kKeyRowCmdResetAll = "reset_all"_h;
constexpr uint32_t kKeyRowDefaultSet = "Default"_h;
constexpr uint32_t kKeyRowListLayer = "option_menu_list"_h;
constexpr uint32_t kKeyRowListHead = "option_menu_listhead_1"_h;
constexpr uint32_t kKeyRowItemLayer = "option_menu_list_item"_h;
constexpr uint32_t kKeyRowWindowScreen = "general_window_ctrl"_h;
constexpr uint32_t kKeyRowOwnerMenu = "option_menu"_h;
constexpr uint32_t kKeyRowSoundRefused = "sy0003"_h;
constexpr uint32_t kKeyRowSoundDecide = "sy0001"_h;
constexpr uint32_t kKeyRowSoundColumn = "sy0004"_h;
constexpr uint8_t kKeyRowDuplicateForm = 18;
constexpr uint32_t kPadConfirmBit = 0x8000000u;
// A stick counts as off centre past this much of its travel.
constexpr float kKeyRowStickDeadZone = 0.5f;

void PlayKeyRowSound(uint32_t cue) {
    PlayGameSoundCue(GetGameSoundManager(), nullptr, cue, nullptr);
}

// The general window's single-message form with an option menu text, owned by the options screen.
// False while the window's screen is not there or not ready yet (it is asked for): the caller
// tries again on a later frame.
bool OpenKeyRowWindow(uint32_t textId, uint32_t form) {
    CMenuGeneralWindow* window = GetGeneralWindowMenu(true);
    if (window == nullptr) {
        // Asks for the screen and still reports failure, so the message is not lost:
        // OpenMessageWindow keeps it and UpdatePendingWindow repeats the call.
        OpenMenuScreen(kKeyRowWindowScreen, 1);
        return false;
    }
    if (!window->IsReadyForWindow()) return false;
    GENERAL_WINDOW_MSG message;
    message.head.textId = textId;
    message.head.values[0] = form;
    message.head.values[1] = kKeyRowOwnerMenu;
    message.head.scriptNumber = 2.0f;
    message.backResult = 1;
    window->OpenSingle(message);
    return true;
}

const GDSOptionConfig* KeyRowTable() {
    GameDataRoot* root = GetGameDataRoot();
    const GDSOptionConfig* table = root != nullptr ? root->GetTable<GDSOptionConfig>(GameDataSlot::OptionConfig) : nullptr;
    // A table that exists but has not finished loading counts as absent, so callers need only one
    // null check.
    return table != nullptr && table->IsLoaded() ? table : nullptr;
}

// The duplicate message's two tags: the key and the other command's title.
struct DuplicateTags {
    const char* key;
    const char* command;
};

// Fills in one tag of the duplicate message. The length is compared before the text, so a longer
// tag that merely starts the same way does not match: INPUT_KEY_BUTTON2 has 17 characters and is
// refused. An unknown tag writes nothing and returns 0. The copy is capped at the room given and
// adds no terminator.
uint32_t ExpandDuplicateTag(const char* tag, uint32_t tagLength, char* output, uint32_t room, void* context) {
    const auto* tags = static_cast<const DuplicateTags*>(context);
    const char* text = nullptr;
    if (tagLength == 16 && std::strncmp(tag, "INPUT_KEY_BUTTON", 16) == 0) text = tags->key;
    else if (tagLength == 13 && std::strncmp(tag, "INPUT_DUP_CTR", 13) == 0) text = tags->command;
    if (text == nullptr) return 0;
    const uint32_t length = static_cast<uint32_t>(std::strlen(text));
    std::memcpy(output, text, length < room ? length : room);
    return length;
}

}  // namespace option_key_rows_detail

using namespace option_key_rows_detail;

void CMenuOptionView::KeyAssignUi::PlaySound(uint32_t cue) {
    PlayKeyRowSound(cue);
}

// Uses form 0, like the messages for fixed cells in OnDecide; the duplicate message has a form of
// its own.
void CMenuOptionView::KeyAssignUi::ShowMessage(uint32_t textId) {
    m_view->OpenMessageWindow(textId, 0);
}

void CMenuOptionView::KeyAssignUi::ShowDuplicate(const OptionKeyMappingRecord& row, uint8_t column) {
    m_view->ShowDuplicateMessage(row, column);
}

// ---- Rows ------------------------------------------------------------------------------------------

void CMenuOptionView::BuildKeyRows() {
    // All tabs are emptied before the table is looked up, so a missing table leaves no rows rather
    // than old ones with stale slot pointers.
    for (uint32_t tab = 0; tab < kKeyTabs; ++tab) {
        for (OptionItem& row : m_keyRows[tab]) row = OptionItem{};
        m_keyRowCounts[tab] = 0;
    }
    const GDSOptionConfig* options = KeyRowTable();
    if (options == nullptr) return;
    for (uint32_t tab = 0; tab < kKeyTabs; ++tab) {
        const auto& records = options->m_keyMappings[tab];
        // The capacity limits the rows made, not the records read, so hidden records use up no
        // space. Row and record numbers can therefore differ: if the second of three records is
        // hidden, row 1 comes from record 2.
        for (uint32_t i = 0; i < records.GetCount() && m_keyRowCounts[tab] < kKeyRowCapacity; ++i) {
            const OptionKeyMappingRecord* record = records.At(i);
            if (record == nullptr || record->flag3 != 0) continue;  // hidden rows still count in conflicts
            OptionItem& row = m_keyRows[tab][m_keyRowCounts[tab]++];
            row.title = FindOptionText(record->value2, 0);
            row.subRow = record->flag4;
            // The row points into the table and does not copy the slot, so it is valid only as
            // long as the table's records are. Group 0 is the keyboard column and group 1 the pad
            // column, the same order as m_column.
            row.keyboardSlot = &record->groups[0];
            row.padSlot = &record->groups[1];
        }
    }
}

const OptionKeyAssignGroup* CMenuOptionView::GetCurrentSlot() {
    // Tab 0 has no key cells and gives null, as does a cursor without an item. Decide then
    // refuses, and OnDecide falls back to the base list.
    const OptionItem* item = m_tabIndex != 0 ? GetItem(GetCursorIndex()) : nullptr;
    if (item == nullptr) return nullptr;
    return m_column == 0 ? item->keyboardSlot : item->padSlot;
}

// ---- Drawing --------------------------------------------------------------------------------------

void CMenuOptionView::FillKeySlotText(varo::CMenuLayerObject& layer, const OptionKeyAssignGroup* slot, uint32_t textPart,
                                      uint32_t fixedNode, uint32_t scope) {
    // The mark of a fixed cell is set before the null check, so a layer that showed a fixed slot
    // earlier loses the mark when its row has none.
    layer.SetNodeVisible(fixedNode, slot != nullptr && slot->flag9 != 0);
    if (slot == nullptr) return;
    // m_keyText is one buffer for both cells and for the duplicate message, so its content lasts
    // only until the next text is formatted.
    const KeySlotText shown = GetKeySlotText(*slot, scope, m_keyText, sizeof m_keyText);
    varo::SetMenuLayerTextFont(layer, textPart, shown.font);
    varo::SetMenuLayerText(layer, textPart, shown.text);
    varo::SetMenuLayerTextVisible(layer, textPart, true);
}

bool CMenuOptionView::DrawKeyRow(varo::CMenuLayerObject& layer, const OptionItem& item, bool cursorRow) {
    const bool waiting = m_capture.waiting != 0;
    varo::SetMenuAreaEnable(layer, "_touch_keylist_bg00"_h, 1);
    varo::SetMenuAreaEnable(layer, "_touch_keylist_bg01"_h, 1);
    if (item.title != nullptr) {
        layer.SetNodeVisibleInTree("_pos_keylist_set00"_h, true);
        layer.SetNodeVisibleInTree("_pos_list_set00"_h, false);
        // A sub row has its own title part. The unused part is hidden each time, since the layer
        // may have drawn the other kind of row before.
        const uint32_t titlePart = item.subRow != 0 ? "_text_name_key2"_h : "_text_name_key"_h;
        varo::SetMenuLayerTextVisible(layer, item.subRow != 0 ? "_text_name_key"_h : "_text_name_key2"_h, false);
        varo::SetMenuLayerTextVisible(layer, titlePart, true);
        varo::SetMenuLayerText(layer, titlePart, item.title);
        // During a capture every row except the cursor's turns grey, which leaves the waiting cell
        // standing out.
        const bool grey = waiting && !cursorRow;
        varo::SetMenuLayerTextFont(layer, titlePart, grey ? "list_name01_font_gy"_h : "list_name01_font"_h);
        layer.SetNodeVisible("_250_deactive01"_h, grey);
    }
    FillKeySlotText(layer, item.keyboardSlot, "_text_keylist00"_h, "_245_keylist_deactive00"_h, kKeyScopeKeyboard);
    FillKeySlotText(layer, item.padSlot, "_text_keylist01"_h, "_245_keylist_deactive01"_h, 0);
    // The input marker appears in one cell at most: the cursor row's cell in the current column,
    // and only during a wait.
    layer.SetNodeVisible("_250_keylist_input_csr00"_h, cursorRow && waiting && m_column == 0);
    layer.SetNodeVisible("_250_keylist_input_csr01"_h, cursorRow && waiting && m_column == 1);
    if (cursorRow) {
        // Hides the cursor of the column that is not selected; in column 1 that is the node ending
        // in csr00.
        layer.SetNodeVisible(m_column == 1 ? "_250_keylist_csr00"_h : "_250_keylist_csr01"_h, false);
        layer.SetNodeVisible("_235_list02_sub_csr00"_h, true);
    }
    layer.SetNodeVisible("_245_op_vol_bar00"_h, false);
    layer.SetNodeVisible("_240_op_vol_barbg00"_h, false);
    return true;
}

// ---- Column and cursor ----------------------------------------------------------------------------

void CMenuOptionView::SetColumn(uint8_t column) {
    // Any nonzero column becomes 1. The value is stored first because the cursor node and the
    // redraw below both depend on it.
    m_column = column != 0 ? 1 : 0;
    UpdateCursorNode();
    ForceRedraw();
    RefreshSelect(false);
}

void CMenuOptionView::UpdateCursorNode() {
    varo::CMenuCursorCtrl* cursor = GetCursorCtrl();
    if (cursor == nullptr) return;
    uint32_t node = "_260_list01_bg01"_h;
    // The column matters only on the key tabs; tab 0 keeps the full-row node whatever m_column
    // holds.
    if (m_tabIndex != 0) node = m_column == 1 ? "_250_keylist_csr01"_h : "_250_keylist_csr00"_h;
    cursor->SetTarget(kKeyRowItemLayer, node, 0);
}

void CMenuOptionView::UpdateGuideButtons(bool waiting) {
    varo::CMenuObject* screen = GetOwnerScreen();
    if (varo::CMenuLayerObject* guide = screen != nullptr ? screen->FindLayerObject("option_menu_text"_h, 0) : nullptr) {
        guide->SetNodeVisibleInTree("_text_guid_bt00"_h, !waiting);
        guide->SetNodeVisibleInTree("_text_guid_bt01"_h, !waiting);
    }
    if (m_currentItemLayer != nullptr)
        m_currentItemLayer->PlayAnimation(m_column == 1 ? "Focus01"_h : "Focus00"_h, waiting ? 0 : 2, kKeyRowDefaultSet);
}

bool CMenuOptionView::OnKeyListEvent(uint32_t eventHash) {
    if (eventHash == kKeyRowCmdNext || eventHash == kKeyRowCmdPrev) {
        // The column must not move during a wait: StepKeyCaptureFrame passes the current m_column
        // and slot on each step, so the input would land in the other cell.
        if (m_capture.waiting != 0) return false;
        PlayKeyRowSound(kKeyRowSoundColumn);
        // With two columns, next and previous are the same move, and both wrap around: previous in
        // column 0 goes to 1.
        SetColumn(m_column == 0 ? 1 : 0);
        return true;
    }
    if (eventHash == kKeyRowCmdResetAll) {
        const varo::CSystemGlobalParam& system = varo::GetSystemGlobalParam();
        // The restore is given the confirm flip, whether it was changed on this screen, the
        // language and the inputs held right now. The rows are redrawn afterwards because their
        // texts come from the bindings.
        m_keyAssign.ResetKeyMaps(system.isFlipEnterCancel, m_flipToggled != 0,
                                 system.languageCode == varo::LANGUAGE_CODE_JA, CurrentCaptureState());
        ForceRedraw();
        RefreshSelect(false);
        return true;
    }
    return true;
}

// ---- Deciding a cell and its capture ---------------------------------------------------------------

bool CMenuOptionView::Decide() {
    // A wait that is already running blocks a second decide, so the input being captured cannot
    // start another capture.
    if (m_tabIndex == 0 || m_capture.waiting != 0) return false;
    const OptionKeyAssignGroup* slot = GetCurrentSlot();
    if (slot == nullptr) return false;
    if (slot->flag9 != 0) {
        PlayKeyRowSound(kKeyRowSoundRefused);
    } else {
        if (varo::CMenuObject* screen = GetOwnerScreen()) {
            // The list and its head stay off until StepKeyCaptureFrame sees kReenable, so the key
            // or button pressed for the cell does not also work the list. A fixed cell starts no
            // capture and leaves them on.
            screen->SetCtrlLayerEnable(kKeyRowListLayer, false);
            screen->SetCtrlLayerEnable(kKeyRowListHead, false);
        }
        PlayKeyRowSound(kKeyRowSoundDecide);
    }
    return CMenuListView::Decide();
}

bool CMenuOptionView::OnDecide() {
    const OptionKeyAssignGroup* slot = GetCurrentSlot();
    if (slot == nullptr) return CMenuListView::OnDecide();
    if (slot->flag9 != 0) {
        // A fixed cell gets one of two messages, by whether it has a text or a binding value to
        // show. The refused sound is turned off here because Decide has already played it.
        const bool bound = slot->text != nullptr || slot->value4 != 0;
        OpenMessageWindow(bound ? "option_key_button_03"_h : "option_key_button_04"_h, 0, false);
        return true;
    }
    // The wait has to be set before the redraw, since DrawKeyRow reads it for the grey rows and
    // the input marker.
    m_capture.waiting = 1;
    m_capture.released = 0;
    ForceRedraw();
    RefreshSelect(false);
    UpdateGuideButtons(true);
    if (varo::CMenuObject* screen = GetOwnerScreen()) screen->m_inputHandled = 1;
    NotifyDecide();
    return false;
}

// A snapshot of the first pad and the keyboard. A device that is absent leaves its fields at their
// defaults.
KeyCaptureState CMenuOptionView::CurrentCaptureState() const {
    KeyCaptureState state;
    const varo::CPadArray* pads = varo::GetFirstPadArray();
    const varo::CPad* pad = pads != nullptr ? pads->GetPad(0) : nullptr;
    if (pad != nullptr) {
        state.padHeld = pad->GetHeld();
        // Axes 0 and 1 are tested by size, so the direction does not matter: -0.6 is off centre,
        // while exactly 0.5 still counts as centred.
        state.stickOffCentre =
            std::fabs(pad->GetAxis(0)) > kKeyRowStickDeadZone || std::fabs(pad->GetAxis(1)) > kKeyRowStickDeadZone;
    }
    if (pads != nullptr) {
        // The codes are taken from the masks in force at this moment, so they follow a flip of
        // confirm and cancel.
        state.confirmCode = PadCodeFromMask(pads->GetDecideMask());
        state.cancelCode = PadCodeFromMask(pads->GetCancelMask());
    }
    if (const varo::CKeyboard* keyboard = varo::GetKeyboard()) state.keysDown = keyboard->GetBitmap(varo::kKeyMapHeld);
    return state;
}

void CMenuOptionView::UpdateKeyCapture() {
    if (m_capture.waiting == 0 && m_capture.reenablePending == 0) return;
    const varo::CPadArray* pads = varo::GetFirstPadArray();
    const varo::CPad* pad = pads != nullptr ? pads->GetPad(0) : nullptr;
    const varo::CKeyboard* keyboard = varo::GetKeyboard();
    // A waiting cell takes its input only with both a pad and a keyboard there.
    if (m_capture.reenablePending == 0 && (pad == nullptr || keyboard == nullptr)) return;
    const KeyCaptureState state = CurrentCaptureState();
    KeyCaptureFrame frame;
    frame.padHeld = state.padHeld;
    frame.stickOffCentre = state.stickOffCentre;
    frame.keysDown = state.keysDown;
    frame.confirmCode = state.confirmCode;
    frame.cancelCode = state.cancelCode;
    if (pad != nullptr) frame.padReleased = pad->GetReleased();
    if (keyboard != nullptr) frame.keysReleased = keyboard->GetBitmap(varo::kKeyMapReleased);
    // The mouse is optional, unlike the pad and keyboard during a wait: without one its fields
    // keep their defaults.
    if (const varo::CMouse* mouse = varo::GetMouse()) {
        frame.mouseHeld = mouse->GetHeldButtons();
        frame.mouseReleased = mouse->GetReleasedButtons();
        frame.wheelDelta = static_cast<float>(mouse->GetWheelMotion());
    }
    StepKeyCaptureFrame(frame);
}

void CMenuOptionView::StepKeyCaptureFrame(const KeyCaptureFrame& frame) {
    // The two results handled below need different work. kReenable gives back the layers that
    // Decide turned off; kEnded shows the guide texts again and redraws the rows, whose grey and
    // marker depend on the wait. For any other result the view stays as it is.
    const KeyCaptureStep step = StepKeyCapture(m_keyAssign, m_capture, m_column, GetCurrentSlot(), frame, &m_keyUi);
    if (step == KeyCaptureStep::kReenable) {
        if (varo::CMenuObject* screen = GetOwnerScreen()) {
            screen->SetCtrlLayerEnable(kKeyRowListLayer, true);
            screen->SetCtrlLayerEnable(kKeyRowListHead, true);
        }
    } else if (step == KeyCaptureStep::kEnded) {
        UpdateGuideButtons(false);
        ForceRedraw();
        RefreshSelect(false);
    }
}

// ---- Messages, flip and restore ----------------------------------------------------------------

void CMenuOptionView::ShowDuplicateMessage(const OptionKeyMappingRecord& row, uint8_t column) {
    const char* text = FindOptionText("option_key_button_01"_h, 0);
    if (text == nullptr) return;
    const OptionKeyAssignGroup& slot = row.groups[column != 0 ? 1 : 0];
    KeyBindingSet binding;
    GetKeyAssignView(binding, slot.value2, slot.value4, column != 0 ? 0u : kKeyScopeKeyboard);
    // The key's text has to be in m_keyText before the replacement runs, because the tag structure
    // only points at that buffer.
    FormatBindingText(binding, m_keyText, sizeof m_keyText);
    const char* title = FindOptionText(row.value2, 0);
    DuplicateTags tags{m_keyText, title != nullptr ? title : ""};
    varo::DelimitedTagDesc desc;
    desc.callback = &ExpandDuplicateTag;
    varo::ReplaceDelimitedText(m_message, sizeof m_message, text, desc, &tags);
    // The finished message is stored as a text variable before the window opens, as the window is
    // given only the variable's id. The view's destructor removes the variable.
    varo::SetMenuTextVariable(kDuplicateTextVariable, kDuplicateTextVariableKind, 1, m_message);
    OpenMessageWindow(kDuplicateTextVariable, kKeyRowDuplicateForm);
}

void CMenuOptionView::OpenMessageWindow(uint32_t textId, uint8_t form, bool refusedSound) {
    if (refusedSound) PlayKeyRowSound(kKeyRowSoundRefused);
    // Drops a message still waiting from before, so the newest one wins. The sound above plays
    // once per request and is not repeated by the later tries.
    m_pendingWindow = {};
    if (OpenKeyRowWindow(textId, form)) return;
    // The window's screen is made on first use: the message opens as soon as it is ready.
    m_pendingWindow = {textId, form, kPendingWindowFrames};
}

void CMenuOptionView::UpdatePendingWindow() {
    // Zero frames left means that nothing is waiting. Each failed try uses up one frame: with 1
    // left, a failure brings it to 0 and the message is given up.
    if (m_pendingWindow.framesLeft == 0) return;
    if (OpenKeyRowWindow(m_pendingWindow.textId, m_pendingWindow.form)) m_pendingWindow = {};
    else --m_pendingWindow.framesLeft;  // a window screen that never comes gives up
}

void CMenuOptionView::ApplyConfirmFlip(bool flip, bool rewrite) {
    m_keyAssign.ApplyConfirmFlip(flip, rewrite, varo::GetSystemGlobalParam().languageCode == varo::LANGUAGE_CODE_JA,
                                 CurrentCaptureState());
}

}  // namespace vesk
