// Readers of what game/menu/menu_controller.h holds, for tests (the program has no use for them).
#pragma once

#include "game/menu/menu_controller.h"

namespace vesk {

struct MenuControllerPeek {
    static bool AreTimersRunning(const CMenuController& o) { return o.m_timersRunning; }
    static uint8_t GetWorkAreaId(const CMenuController& o) { return o.m_workAreaId; }
    static uint32_t GetControllerCount(const CMenuController& o) { return o.m_controllerCount; }
    static uint32_t GetEventCapacity(const CMenuController& o) { return o.m_eventCapacity; }
    static uint32_t GetUsedControllerCount(const CMenuController& o) { return o.m_openCount; }
};

}  // namespace vesk
