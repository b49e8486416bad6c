// A menu controller of one screen for command and panel tests: the screen answers by its menu id
// while it is in use. Install it for a test's span with the scope below.
#pragma once

#include <cstdint>

#include "engine/menu/menu_object.h"

namespace vesk::test {

class SingleScreenController final : public varo::IMenuController {
public:
    varo::CMenuObject* GetMenuObject(uint32_t menuId) override {
        return screen.IsInUse() && menuId == screen.m_menuId ? &screen : nullptr;
    }
    varo::CMenuObject screen;
};

// Makes the controller current with its screen open as `menuId`; the screen is closed and the
// previous controller restored at the end of the scope.
class SingleScreenScope {
public:
    explicit SingleScreenScope(uint32_t menuId) : m_previous(varo::GetCurrentMenuController()) {
        varo::SetCurrentMenuController(&m_controller);
        m_controller.screen.Reset(menuId);
    }
    ~SingleScreenScope() {
        m_controller.screen.Reset(0);
        varo::SetCurrentMenuController(m_previous);
    }
    SingleScreenScope(const SingleScreenScope&) = delete;
    SingleScreenScope& operator=(const SingleScreenScope&) = delete;
    varo::CMenuObject& Screen() { return m_controller.screen; }

private:
    SingleScreenController m_controller;
    varo::IMenuController* m_previous;
};

}  // namespace vesk::test
