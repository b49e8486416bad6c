// The options screen's pointer handling over its list (see CMenuOption in game_screens.h): the
// item layers "option_menu_list_item" carry the previous (area 1) and next (area 2) buttons of
// a row, the knob layers "option_menu_bar_knob" the knobs of the bars.
#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "game/menu/game_screens.h"
#include "game/menu/options/menu_option_view.h"

namespace vesk {
namespace option_screen_detail {

using varo::operator""_h;

// Turns presses, drags and hovers on the option list into calls on its CMenuOptionView. A press
// only records what was hit: a flag for an arrow, the instance for a knob. The release then steps
// the row or makes the last bar update, and resets that record. Hovering over a key cell moves the
// view's column. Each handler ends by passing the event on to CLuaMenuObject, whether or not it
// acted on it.
constexpr uint32_t kOptionListLayer = "option_menu_list"_h;
constexpr uint32_t kOptionItemLayer = "option_menu_list_item"_h;
constexpr uint32_t kOptionKnobLayerName = "option_menu_bar_knob"_h;
constexpr int32_t kOptionPrevArea = 1;
constexpr int32_t kOptionNextArea = 2;
// The two cells of a key row.
constexpr int32_t kOptionKeyboardCellArea = 10;
constexpr int32_t kOptionPadCellArea = 11;

// Only the first hit entry of the layer is read. A missing layer gives -1, which equals none of
// the area constants, so callers can compare the result without a null check.
int32_t OptionHitArea(const varo::CMenuLayerObject* layer) {
    return layer != nullptr ? layer->m_hits[0].focusPos : -1;
}

}  // namespace option_screen_detail

using namespace option_screen_detail;

void CMenuOption::OnMouseLDown(uint32_t layerHash, uint32_t instance) {
    const varo::CMenuLayerObject* layer = FindLayerInstance(layerHash, instance);
    if (layerHash == kOptionItemLayer) {
        const int32_t area = OptionHitArea(layer);
        if (area == kOptionPrevArea) m_prevPressed = 1;
        if (area == kOptionNextArea) m_nextPressed = 1;
    } else if (layerHash == kOptionKnobLayerName && layer != nullptr) {
        // The later events are matched against this instance; a negative value means that no knob
        // is dragged.
        m_draggedKnob = static_cast<int32_t>(instance);
        m_inputHandled = 1;
    }
    CLuaMenuObject::OnMouseLDown(layerHash, instance);
}

void CMenuOption::OnMouseLOn(uint32_t layerHash, uint32_t instance) {
    if (layerHash == kOptionKnobLayerName && static_cast<int32_t>(instance) == m_draggedKnob) {
        varo::CMenuLayerObject* list = FindLayerInstance(kOptionListLayer, 0);
        // A list whose view is absent or of another type gives null here: the bar then stays put,
        // but the input still counts as handled.
        auto* view = list != nullptr ? dynamic_cast<CMenuOptionView*>(list->m_listView) : nullptr;
        const varo::CMenuLayerObject* knob = FindLayerInstance(layerHash, instance);
        // false while the knob is held; the release makes the same call with true.
        if (view != nullptr && knob != nullptr) view->SetBarFromPointer(m_draggedKnob, knob->m_pointer[0], false);
        m_inputHandled = 1;
    }
    CLuaMenuObject::OnMouseLOn(layerHash, instance);
}

void CMenuOption::OnMouseLUp(uint32_t layerHash, uint32_t instance) {
    varo::CMenuLayerObject* layer = FindLayerInstance(layerHash, instance);
    varo::CMenuLayerObject* list = FindLayerInstance(kOptionListLayer, 0);
    auto* view = list != nullptr ? dynamic_cast<CMenuOptionView*>(list->m_listView) : nullptr;
    if (m_prevPressed != 0 || m_nextPressed != 0) {
        // The press stored a direction but no row, and the area is read afresh here. Pressing next
        // (2) and releasing over previous (1) leaves prev and next both false, so nothing is
        // stepped.
        const int32_t area = layerHash == kOptionItemLayer ? OptionHitArea(layer) : -1;
        const bool prev = m_prevPressed != 0 && area == kOptionPrevArea;
        const bool next = m_nextPressed != 0 && area == kOptionNextArea;
        if ((prev || next) && layer != nullptr) {
            layer->PlayAnimation(prev ? "OK2_up"_h : "OK2_dwn"_h, 0, "Default"_h);
            if (view != nullptr) {
                // The row under the pointer is the one stepped.
                view->SetCursorBySlot(static_cast<int32_t>(instance));
                // The cursor has to be on the released row by now, because the slot is not passed
                // along with the event.
                view->OnListEvent(prev ? "prev"_h : "next"_h, 0);
            }
        }
        if (HasLayerScript()) CallLayerFunction("UpdateButtonGuide", nullptr, 0);
        // Both flags drop even when nothing was stepped, so an old press cannot pair with a later
        // release over an arrow.
        m_prevPressed = m_nextPressed = 0;
    } else if (m_draggedKnob >= 0) {
        const varo::CMenuLayerObject* knob = FindLayerInstance(kOptionKnobLayerName, static_cast<uint32_t>(m_draggedKnob));
        // A release reported for another layer or instance ends the drag without a last bar
        // update.
        if (layerHash == kOptionKnobLayerName && static_cast<int32_t>(instance) == m_draggedKnob && view != nullptr &&
            knob != nullptr)
            view->SetBarFromPointer(m_draggedKnob, knob->m_pointer[0], true);
        m_draggedKnob = -1;
        m_inputHandled = 1;
    }
    CLuaMenuObject::OnMouseLUp(layerHash, instance);
}

void CMenuOption::OnMouseMove(uint32_t layerHash, uint32_t instance) {
    if (layerHash == kOptionItemLayer) {
        const int32_t area = OptionHitArea(FindLayerInstance(layerHash, instance));
        if (area == kOptionKeyboardCellArea || area == kOptionPadCellArea) {
            varo::CMenuLayerObject* list = FindLayerInstance(kOptionListLayer, 0);
            auto* view = list != nullptr ? dynamic_cast<CMenuOptionView*>(list->m_listView) : nullptr;
            // Area 11 is column 1 and area 10 is column 0.
            const uint8_t column = area == kOptionPadCellArea ? 1 : 0;
            // A waiting cell keeps its column until its input is in.
            if (view != nullptr && view->GetTab() != 0 && view->GetCaptureCell().waiting == 0 &&
                view->GetColumn() != column) {
                // Reached only when the column really changes, so moving within one cell does not
                // claim the input again.
                m_inputHandled = 1;
                view->SetColumn(column);
            }
        }
    }
    CLuaMenuObject::OnMouseMove(layerHash, instance);
}

}  // namespace vesk
