// CMenuFocusDeactiveMouse: a mouse action on a menu layer becomes a menu input command for a
// target menu and layer, as if the mapped button had been pressed there: a click (press and
// release of the left button, both over the layer) or the cursor entering the layer queues
// "CMD_ENTER", "CMD_BACK" or "CMD_FUNCTION". Menu data configures it. Main thread only.
#pragma once

#include <cstdint>

#include "engine/object/class_registry.h"
#include "engine/object/component.h"

namespace varo {
class CComponentType;
}

namespace vesk {

class CMenuFocusDeactiveMouse
    : public varo::TAddPropertyCreator<CMenuFocusDeactiveMouse, varo::TComponent<CMenuFocusDeactiveMouse>> {
public:
    enum EventType : uint32_t { kEnter = 0, kBack = 1, kFunction = 2, kFunctionWithOffset = 3 };
    enum ActionType : uint32_t { kClick = 0, kEnterLayer = 1 };

    VARO_PROPERTY_TABLE_DECLARE();
    static varo::CComponentType* StaticComponentType();
    static const char* TypeName() { return "CMenuFocusDeactiveMouse"; }

    CMenuFocusDeactiveMouse() { m_receivesMessages = 1; }

    // "CMenuLayerObjectSetupDone": the first names the own layer. True.
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;
    // The mouse against the own layer; fires on a whole click or an entry.
    void UpdatePhase02() override;
    // Queues the command for the target (nothing without the target menu, an inactive target
    // layer when that is checked, or the controller); false when nothing was queued.
    bool FireCommand();

    uint32_t m_eventType = 0;
    uint32_t m_eventParam1 = 0;
    uint32_t m_eventParam2 = 0;
    uint32_t m_actionType = 0;
    uint32_t m_targetObj = 0;
    uint32_t m_targetLayer = 0;
    bool m_isEnableEvent = false;
    bool m_isCheckTargetActive = false;

private:
    uint32_t m_menuId = 0;
    uint32_t m_layerHash = 0;
    uint32_t m_layerOffset = 0;
    bool m_setUp = false;
    bool m_hovering = false;
    bool m_wasHovering = false;
    bool m_pressing = false;
    friend struct MenuFocusDeactiveMousePeek;  // read accessors only tests use
};

}  // namespace vesk
