// A menu controller published for one test, its work arrays in a malloc-backed area (ids 27 and
// 29), unpublished and shut down at the end of the scope.
#pragma once

#include <gtest/gtest.h>

#include "game/menu/menu_controller.h"
#include "tests/support/test_allocator.h"

namespace vesk::test {

struct MenuControllerScope {
    explicit MenuControllerScope(uint32_t controllers = 64, uint32_t events = 512) {
        EXPECT_TRUE(controller.Init(27, 29, controllers, events));
        SetMenuController(&controller);
    }
    ~MenuControllerScope() {
        if (GetMenuController() == &controller) SetMenuController(nullptr);
        controller.Shutdown();
    }
    varo::test::TestAllocator allocator{"MENU"};
    varo::test::AllocatorTableScope areas{&allocator, {27, 29}};
    CMenuController controller;
};

}  // namespace vesk::test
