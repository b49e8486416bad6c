// The mouse click command component: its command queued for the target screen as the mapped
// button would (the function values by type), a copy still queued dropped, and nothing without
// the target screen or with an inactive target layer when that is checked.
#include "game/menu/menu_mouse_command.h"

#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_input.h"
#include "engine/menu/menu_object.h"
#include "tests/game/menu/menu_controller_scope.h"
#include "tests/support/peek/game/menu/menu_mouse_command_peek.h"

namespace vesk {
namespace {

using varo::operator""_h;

TEST(MenuMouseCommand, ACommandReachesTheTargetScreenOnceWhileQueued) {
    test::MenuControllerScope scope;
    ASSERT_TRUE(scope.controller.OpenScreen("mouse_target"_h, 0));
    varo::CMenuObject* target = scope.controller.GetMenuObject("mouse_target"_h);
    ASSERT_NE(target, nullptr);
    varo::CMenuLayerObject* layer = target->AddLayerObject("mouse_layer"_h);
    ASSERT_NE(layer, nullptr);

    CMenuFocusDeactiveMouse command;
    command.m_targetObj = "missing"_h;
    EXPECT_FALSE(command.FireCommand());  // no such screen
    command.m_targetObj = "mouse_target"_h;
    command.m_targetLayer = "mouse_layer"_h;
    command.m_eventType = CMenuFocusDeactiveMouse::kFunction;
    command.m_eventParam1 = 4;
    command.m_eventParam2 = 9;
    const uint32_t queued = scope.controller.GetEventQueue().GetCount();
    ASSERT_TRUE(command.FireCommand());
    EXPECT_FALSE(command.FireCommand());  // an equal record is still queued
    const varo::CMenuEventQueue& queue = scope.controller.GetEventQueue();
    ASSERT_EQ(queue.GetCount(), queued + 1);
    const varo::MENU_EVENT_DATA* record = queue.At(queued);
    EXPECT_EQ(record->menu, "mouse_target"_h);
    EXPECT_EQ(record->target, "mouse_layer"_h);
    EXPECT_EQ(record->event, static_cast<uint32_t>(varo::kMevInputCmnd));
    EXPECT_EQ(record->command, "CMD_FUNCTION"_h);
    EXPECT_EQ(record->value1, 4u);
    EXPECT_EQ(record->value2, 9u);

    // Checked: an inactive target layer takes nothing; other types send nothing at all.
    command.m_isCheckTargetActive = true;
    command.m_eventType = CMenuFocusDeactiveMouse::kBack;
    layer->m_activeState = 0;
    EXPECT_FALSE(command.FireCommand());
    layer->m_activeState = varo::CMenuLayerObject::kActive;
    EXPECT_TRUE(command.FireCommand());
    EXPECT_EQ(queue.At(queue.GetCount() - 1)->command, "CMD_BACK"_h);
    command.m_eventType = 7;
    EXPECT_FALSE(command.FireCommand());

    // Without its own layer's set-up the component never looks at the mouse.
    command.m_isEnableEvent = true;
    command.UpdatePhase02();
    EXPECT_FALSE(vesk::MenuFocusDeactiveMousePeek::IsHovering(command));
    uint32_t args[3] = {"mouse_target"_h, "mouse_layer"_h, 0};
    EXPECT_TRUE(command.OnMessage("CMenuLayerObjectSetupDone"_h, args, 3, nullptr));
    EXPECT_FALSE(command.OnMessage("OtherEvent"_h, args, 3, nullptr));
}

}  // namespace
}  // namespace vesk
