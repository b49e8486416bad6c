// The end window: the pause it holds while shown, its texts and the two choices.
#include "game/menu/windows/menu_end_window.h"

#include "engine/app/frame_loop.h"
#include "engine/app/time_scale_fade.h"
#include "engine/foundation/hash.h"
#include "engine/input/input_ctrl_list.h"
#include "engine/menu/menu_input.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_object.h"
#include "engine/object/object.h"
#include "game/data/text_queries.h"
#include "game/menu/cursor_menu.h"

namespace vesk {

using varo::operator""_h;

namespace end_window_detail {
constexpr uint32_t kMenuCtrl = "MENU_CTRL"_h;
constexpr uint32_t kButton01 = "button01"_h;
constexpr uint32_t kButton02 = "button02"_h;
constexpr uint32_t kMessage = "_text_message"_h;
constexpr uint32_t kButton1 = "_text_bt_01"_h;
constexpr uint32_t kButton1On = "_text_bt_01_on"_h;
constexpr uint32_t kButton2 = "_text_bt_02"_h;
constexpr uint32_t kButton2On = "_text_bt_02_on"_h;

// Both levels can be missing, the table entry and the string it points to, so callers can pass the
// result straight on without a null check.
const char* TextOrEmpty(uint32_t id, uint8_t variant) {
    const TextEntry entry = GetTextAnyTable(id, variant);
    return entry != nullptr && *entry != nullptr ? *entry : "";
}

// The time scale put to `value` at once, any fade stopped.
void PutTimeScale(float value) {
    // The fade is reset only when a fade record exists; the global scale is written in either
    // case, so the value takes hold without one.
    if (varo::GetTimeScaleFadeRecord() != nullptr) varo::InitTimeScale(value);
    varo::SetGlobalTimeScale(value);
}
}  // namespace end_window_detail

// Every opened layer calls this. The guard matters: a second run would save the frozen scale of 0
// and the switched-off controls as the state to return to.
void CMenuEndWindow::Pause() {
    using namespace end_window_detail;
    if (m_paused != 0) return;
    // Read before the scale is set to 0, since Resume has no other source for the old value.
    m_savedTimeScale = varo::GetTimeScale();
    PutTimeScale(0.0f);
    m_savedCursor = IsMenuCursorEnabled();
    if (m_savedCursor == 0) SetMenuCursorEnabled(1);
    m_savedCount = 0;
    for (varo::CInputCtrl& control : varo::GetInputCtrlList()) {
        // A control beyond the 64 records is left running, because without a record Resume could
        // not switch it back on.
        if (control.GetKey() == kMenuCtrl || m_savedCount >= kSavedCapacity) continue;
        // The enable state is recorded before the switch-off, so a control that was already off
        // stays off after Resume.
        m_saved[m_savedCount++] = {control.GetKey(), static_cast<uint8_t>(control.IsEnabled() ? 1 : 0)};
        control.SetEnabled(false);
    }
    m_paused = 1;
}

void CMenuEndWindow::Resume() {
    if (m_paused == 0) return;
    end_window_detail::PutTimeScale(m_savedTimeScale);
    SetMenuCursorEnabled(m_savedCursor);
    for (uint32_t i = 0; i < m_savedCount; ++i) {
        // Controls are looked up again by key instead of through kept pointers, so one that has
        // left the list during the pause is skipped.
        if (varo::CInputCtrl* control = varo::GetInputCtrlList().Find(m_saved[i].group))
            control->SetEnabled(m_saved[i].enabled != 0);
    }
    m_savedCount = 0;
    m_paused = 0;
}

void CMenuEndWindow::Term() {
    // Closed from outside (a scene change, every menu closed): the game must not stay frozen.
    if (m_paused != 0 && !varo::IsAppEndRequested()) Resume();
    // Cleared here too for the case where the application is ending and Resume was skipped.
    m_savedCount = 0;
    m_paused = 0;
    CLuaMenuObject::Term();
}

void CMenuEndWindow::OnBack(uint32_t layerHash) {
    // After this m_paused is 0, so a later Term does not restore a second time.
    Resume();
    CLuaMenuObject::OnBack(layerHash);
}

void CMenuEndWindow::OnOpenLayer(uint32_t layerHash, uint32_t instance) {
    CLuaMenuObject::OnOpenLayer(layerHash, instance);
    // The screen's layers come to the front first, so that the window's own priority (above
    // them) is not overwritten.
    SetDrawPriority(3);
    varo::CMenuLayerObject* layer = FindLayerInstance(layerHash, instance);
    if (layer != nullptr) {
        // The focus starts on the second button (the one that keeps playing).
        if (layer->m_focusCount > 0) {
            // The index is clamped to the last button: with one button last is 0 and the focus
            // goes to 0, with two or more it goes to 1.
            const int32_t last = layer->m_focusCount - 1;
            layer->SetFocusPos(last < 1 ? last : 1, false);
            ChangeFocus(layerHash);
        }
        layer->SetNodeVisible("_220_win00_cls00"_h, false);
        // The window animates although the game's time stands still.
        if (layer->m_model != nullptr) layer->m_model->SetFlag(0x40, true);
        // Its model above every other layer of the screen, its texts and primitives above it.
        layer->SetDrawPriority(100, true);
    }
    // Runs even when the layer was not found, so the game stands still whenever the screen opens.
    Pause();
}

void CMenuEndWindow::OnCloseLayer(uint32_t layerHash, uint32_t instance) {
    CLuaMenuObject::OnCloseLayer(layerHash, instance);
    FillTexts(layerHash, false);
}

void CMenuEndWindow::OnOpenEndLayer(uint32_t layerHash, uint32_t instance) {
    CLuaMenuObject::OnOpenEndLayer(layerHash, instance);
    FillTexts(layerHash, true);
}

// Each button has a plain and an "_on" text in the same place, and one of each pair is shown. With
// button01 focused, its "_on" text and the plain text of button02 are visible; with button02 it is
// the reverse.
void CMenuEndWindow::OnChangeFocus(uint32_t layerHash, uint32_t a) {
    using namespace end_window_detail;
    CLuaMenuObject::OnChangeFocus(layerHash, a);
    varo::CMenuLayerObject* layer = FindLayerObject(layerHash, 0);
    if (layer == nullptr) return;
    const uint32_t state = layer->m_stateSet;
    // Any other state leaves the texts as they are.
    if (state != kButton01 && state != kButton02) return;
    const bool first = state == kButton01;
    varo::SetMenuLayerTextVisible(*layer, kButton1On, first);
    varo::SetMenuLayerTextVisible(*layer, kButton2, first);
    varo::SetMenuLayerTextVisible(*layer, kButton1, !first);
    varo::SetMenuLayerTextVisible(*layer, kButton2On, !first);
}

// Quitting does not resume: the time scale stays at 0, and Term sees the end request and leaves it
// so. Staying resumes first and then asks for the close.
void CMenuEndWindow::OnDecideFocus(uint32_t layerHash, uint32_t instance) {
    using namespace end_window_detail;
    CLuaMenuObject::OnDecideFocus(layerHash, instance);
    const varo::CMenuLayerObject* layer = FindLayerObject(layerHash, 0);
    const uint32_t state = layer != nullptr ? layer->m_stateSet : 0;
    if (state == kButton01) {
        // The frame loop ends on the request.
        varo::RequestAppEnd();
    } else if (state == kButton02) {
        Resume();
    }
    // Sent whatever the state was, even when no layer was found, so a decision closes the window
    // in each case.
    if (m_eventCallback != nullptr) m_eventCallback(varo::kMevCloseMenu, this, 0, 0, 0);
}

void CMenuEndWindow::FillTexts(uint32_t layerHash, bool visible) {
    using namespace end_window_detail;
    varo::CMenuLayerObject* layer = FindLayerObject(layerHash, 0);
    if (layer == nullptr) return;
    const char* message = TextOrEmpty(m_noSave != 0 ? "systems_shutdown_msg"_h : "systems_shutdown_save_msg"_h, 0);
    // Both button labels come from one text id; variant 0 is the first button and variant 1 the
    // second.
    const char* quit = TextOrEmpty("sysmes_sel_0001"_h, 0);
    const char* stay = TextOrEmpty("sysmes_sel_0001"_h, 1);
    varo::SetMenuLayerText(*layer, kMessage, message);
    varo::SetMenuLayerText(*layer, kButton1, quit);
    varo::SetMenuLayerText(*layer, kButton1On, quit);
    varo::SetMenuLayerText(*layer, kButton2, stay);
    varo::SetMenuLayerText(*layer, kButton2On, stay);
    for (const uint32_t part : {kMessage, kButton1On, kButton1, kButton2On, kButton2})
        varo::SetMenuLayerTextVisible(*layer, part, visible);
}

}  // namespace vesk
