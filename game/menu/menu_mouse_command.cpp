// The mouse click command component of menu layers (see menu_mouse_command.h).
#include "game/menu/menu_mouse_command.h"

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/input/input_device_set.h"
#include "engine/input/mouse.h"
#include "engine/menu/menu_object.h"
#include "engine/object/component_type.h"
#include "game/menu/menu_controller.h"

namespace vesk {

using varo::operator""_h;

namespace mouse_command_detail {

void CompleteMouseCommandClass() {
    varo::CompleteAndBindClass<CMenuFocusDeactiveMouse>("CMenuFocusDeactiveMouse"_h);
}
VARO_STARTUP_RECORD(kMouseCommandClassRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteMouseCommandClass, nullptr, nullptr);

constexpr uint8_t kMouseLeft = 0x1;

}  // namespace mouse_command_detail

// clang-format off
VARO_PROPERTY_TABLE(CMenuFocusDeactiveMouse, varo::CComponent::PropertyTable()){
    // The own layer's ids and the hover and press flags are left out of the table: the set-up
    // message and the updates fill them.
    VARO_PROP(m_eventType),
    VARO_PROP(m_eventParam1),
    VARO_PROP(m_eventParam2),
    VARO_PROP(m_actionType),
    VARO_PROP(m_targetObj),
    VARO_PROP(m_targetLayer),
    VARO_PROP(m_isEnableEvent),
    VARO_PROP(m_isCheckTargetActive),
} VARO_PROPERTY_TABLE_END;
// clang-format on

varo::CComponentType* CMenuFocusDeactiveMouse::StaticComponentType() {
    static varo::CComponentType s_type("CMenuFocusDeactiveMouse", varo::kPhase02);
    return &s_type;
}

// Other messages are refused with false. The argument is read as 32-bit words: menu id, layer hash
// and, when count is 3 or more, the layer's offset (0 otherwise). m_setUp makes the first usable
// message final: a later one still returns true but changes nothing.
bool CMenuFocusDeactiveMouse::OnMessage(uint32_t hash, void* argument, int32_t count, const void*) {
    if (hash != "CMenuLayerObjectSetupDone"_h) return false;
    const auto* args = static_cast<const uint32_t*>(argument);
    if (!m_setUp && args != nullptr && count >= 2) {
        m_menuId = args[0];
        m_layerHash = args[1];
        m_layerOffset = count >= 3 ? args[2] : 0;
        m_setUp = true;
    }
    return true;
}

void CMenuFocusDeactiveMouse::UpdatePhase02() {
    using namespace mouse_command_detail;
    // Last update's flags are taken aside and cleared before any return. A disabled component or a
    // missing layer therefore drops a half-made click, and the next update that finds the cursor
    // over the layer counts as an entry.
    m_wasHovering = m_hovering;
    m_hovering = false;
    const bool pressing = m_pressing;
    m_pressing = false;
    if (!m_setUp || !m_isEnableEvent) return;
    varo::CMenuObject* menu = varo::GetMenuObject(m_menuId);
    varo::CMenuLayerObject* layer = menu != nullptr ? menu->FindLayerObject(m_layerHash, m_layerOffset) : nullptr;
    const varo::CMouse* mouse = varo::GetMouse();
    if (layer == nullptr || mouse == nullptr) return;
    // A press that began on the layer lasts while the left button is held, even with the cursor
    // off the layer, and through the update of the release, because the click test below still has
    // to see it then.
    if (pressing && (mouse->GetHeldButtons() & kMouseLeft) != 0) m_pressing = true;
    if (pressing && (mouse->GetReleasedButtons() & kMouseLeft) != 0) m_pressing = true;
    const varo::MouseCursorPos* cursor = mouse->GetCursorPosition();
    if (cursor == nullptr) return;
    const float point[2] = {static_cast<float>(cursor->x), static_cast<float>(cursor->y)};
    m_hovering = layer->HitTest(point);
    if (!m_hovering) return;
    if (m_actionType == kClick) {
        // Only a press made over the layer sets m_pressing from nothing. Pressing elsewhere and
        // dragging in leaves it false, so the release queues no command.
        if ((mouse->GetPressedButtons() & kMouseLeft) != 0) {
            m_pressing = true;
            return;
        }
        if ((mouse->GetReleasedButtons() & kMouseLeft) != 0 && m_pressing) {
            m_pressing = false;
            FireCommand();
        }
    } else if (m_actionType == kEnterLayer && !m_wasHovering) {
        FireCommand();
    }
}

bool CMenuFocusDeactiveMouse::FireCommand() {
    varo::CMenuObject* target = varo::GetMenuObject(m_targetObj);
    if (target == nullptr) return false;
    // The target layer is looked up at offset 0 whatever the own layer's offset is; a layer that
    // is not found counts as inactive.
    if (m_isCheckTargetActive) {
        const varo::CMenuLayerObject* layer = target->FindLayerObject(m_targetLayer, 0);
        if (layer == nullptr || layer->m_activeState != varo::CMenuLayerObject::kActive) return false;
    }
    CMenuController* controller = GetMenuController();
    if (controller == nullptr) return false;
    switch (m_eventType) {
    case kEnter:
        return controller->QueueCommand(m_targetObj, m_targetLayer, "CMD_ENTER"_h);
    case kBack:
        return controller->QueueCommand(m_targetObj, m_targetLayer, "CMD_BACK"_h);
    case kFunction:
        return controller->QueueCommand(m_targetObj, m_targetLayer, "CMD_FUNCTION"_h, m_eventParam1, m_eventParam2);
    // The own layer's offset takes the place of m_eventParam2, so one setting can serve repeated
    // layers: with parameters 5 and 9 on the layer at offset 3, the command carries 5 and 3.
    case kFunctionWithOffset:
        return controller->QueueCommand(m_targetObj, m_targetLayer, "CMD_FUNCTION"_h, m_eventParam1, m_layerOffset);
    default:
        return false;
    }
}

}  // namespace vesk
