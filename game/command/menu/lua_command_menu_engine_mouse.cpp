// The layer scripts' mouse commands: a layer's pointer areas enabled, given focus positions and
// made to decide or send a function; the left button with the cursor; which layer's focus
// follows the mouse; and the settings of the layer model's mouse command component. Every command
// but the button read addresses a layer of the calling screen by (layer, offset) and gives false
// with too few arguments or without the layer; a missing area or component changes nothing.
#include <cstdint>

#include "engine/foundation/hash.h"
#include "engine/input/input_device_set.h"
#include "engine/input/mouse.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_object.h"
#include "engine/object/object.h"
#include "engine/render/main_render_target.h"
#include "engine/render/screen_layout.h"
#include "game/command/menu/lua_command_menu_handlers.h"
#include "game/command/menu/menu_command_lookup.h"
#include "game/menu/menu_mouse_command.h"

namespace vesk::cmd_menu {
namespace menu_mouse_cmd_detail {

// Layer (argument 0) at the offset of argument 1, once `needed` arguments are there.
varo::CMenuLayerObject* MouseCommandLayer(varo::LuaCommandContext* context, uint32_t argumentCount, uint32_t needed) {
    if (argumentCount < needed) return nullptr;
    return FindCallingLayer(context, context->GetNumber(0), static_cast<uint32_t>(context->GetInt(1)));
}

CMenuFocusDeactiveMouse* LayerMouseCommand(const varo::CMenuLayerObject* layer) {
    using varo::operator""_h;
    varo::CObject* model = layer->GetModelObject();
    return model != nullptr ? dynamic_cast<CMenuFocusDeactiveMouse*>(model->FindProperty("CMenuFocusDeactiveMouse"_h, false))
                            : nullptr;
}

}  // namespace menu_mouse_cmd_detail

using namespace menu_mouse_cmd_detail;

// (layer, offset, area, on): the first area of the name takes part in hit tests or not.
bool CMND_SET_MENU_COLLISION_HIT(varo::LuaCommandContext* context, uint32_t argumentCount) {
    varo::CMenuLayerObject* layer = MouseCommandLayer(context, argumentCount, 4);
    if (layer == nullptr) return false;
    varo::SetMenuAreaEnable(*layer, context->GetNumber(2), context->GetBool(3) ? 1 : 0);
    return true;
}

// (layer, offset, on): every area of the layer.
bool CMND_SET_MENU_COLLISION_HIT_ALL(varo::LuaCommandContext* context, uint32_t argumentCount) {
    varo::CMenuLayerObject* layer = MouseCommandLayer(context, argumentCount, 3);
    if (layer == nullptr) return false;
    varo::SetMenuAllAreasEnable(*layer, context->GetBool(2) ? 1 : 0);
    return true;
}

// (layer, offset, area, focus position, focus flag = false).
bool CMND_SET_MENU_COLLISION_FOCUS_SETTING(varo::LuaCommandContext* context, uint32_t argumentCount) {
    varo::CMenuLayerObject* layer = MouseCommandLayer(context, argumentCount, 4);
    if (layer == nullptr) return false;
    varo::SetMenuAreaFocus(*layer, context->GetNumber(2), static_cast<int16_t>(context->GetInt(3)),
                           argumentCount > 4 && context->GetBool(4) ? 1 : 0);
    return true;
}

// (layer, offset, area): a click on the area decides.
bool CMND_SET_MENU_COLLISION_SET_DECIDE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    varo::CMenuLayerObject* layer = MouseCommandLayer(context, argumentCount, 3);
    if (layer == nullptr) return false;
    varo::SetMenuAreaCommand(*layer, context->GetNumber(2), 1, 0, 0);
    return true;
}

// (layer, offset, area, a, b): a click on the area sends a function with the two values.
bool CMND_SET_MENU_COLLISION_SET_FUNCTION(varo::LuaCommandContext* context, uint32_t argumentCount) {
    varo::CMenuLayerObject* layer = MouseCommandLayer(context, argumentCount, 5);
    if (layer == nullptr) return false;
    varo::SetMenuAreaCommand(*layer, context->GetNumber(2), 0, static_cast<uint32_t>(context->GetInt(3)),
                             static_cast<uint32_t>(context->GetInt(4)));
    return true;
}

// (anchor bits, fit mode): the left button held, and the cursor (moved by the screen fit's
// offset for that anchor when one is given); false, 0, 0 while the button is up or without a
// mouse.
bool CMND_GET_MOUSE_INPUT_LEFT(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const varo::CMouseWin* mouse = varo::GetStaticMouse();
    if (mouse == nullptr || (mouse->GetHeldButtons() & 0x1u) == 0) {
        return context->PushBool(false) && context->PushInt(0) && context->PushInt(0);
    }
    const varo::MouseCursorPos* cursor = mouse->GetCursorPosition();
    int16_t x = cursor != nullptr ? cursor->x : -1;
    int16_t y = cursor != nullptr ? cursor->y : -1;
    if (argumentCount >= 1) {
        const uint8_t anchor = static_cast<uint8_t>(context->GetNumber(0) & 0xFFu);
        const uint8_t mode = argumentCount >= 2 ? static_cast<uint8_t>(context->GetNumber(1) & 0xFFu) : 0;
        const varo::ScreenFit fit = varo::CalcScreenFit(varo::GetMainRenderTarget(), anchor, mode);
        // Offsets are screen units well inside 16 bits; anything else (NaN) moves nothing.
        const auto toward0 = [](float v) { return v > -32768.0f && v < 32768.0f ? static_cast<int32_t>(v) : 0; };
        x = static_cast<int16_t>(x - toward0(fit.offsetX));
        y = static_cast<int16_t>(y - toward0(fit.offsetY));
    }
    return context->PushBool(true) && context->PushInt(x) && context->PushInt(y);
}

// (layer, offset, target layer, target offset = 0): the layer whose focus the areas drive.
bool CMND_SET_SEND_LAYER_INFO_MOUSE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    varo::CMenuLayerObject* layer = MouseCommandLayer(context, argumentCount, 3);
    if (layer == nullptr) return false;
    layer->m_linkLayer = context->GetNumber(2);
    layer->m_linkInstance = argumentCount > 3 ? static_cast<uint32_t>(context->GetInt(3)) : 0u;
    return true;
}

// (layer, offset, on): whether the focus follows the mouse over the layer's areas.
bool CMND_SET_ON_CHANGE_FOCUS_MOUSE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    varo::CMenuLayerObject* layer = MouseCommandLayer(context, argumentCount, 3);
    if (layer == nullptr) return false;
    layer->m_mouseChangesFocus = context->GetBool(2) ? 1 : 0;
    return true;
}

// (layer, offset, on): the mouse command component acts or not.
bool CMND_SET_MENU_FOCUS_DEACTIVE_EVENT_ENABLE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    varo::CMenuLayerObject* layer = MouseCommandLayer(context, argumentCount, 3);
    if (layer == nullptr) return false;
    if (CMenuFocusDeactiveMouse* command = LayerMouseCommand(layer)) command->m_isEnableEvent = context->GetBool(2);
    return true;
}

// (layer, offset, screen, layer): where the command goes.
bool CMND_SET_MENU_FOCUS_DEACTIVE_EVENT_TARGET(varo::LuaCommandContext* context, uint32_t argumentCount) {
    varo::CMenuLayerObject* layer = MouseCommandLayer(context, argumentCount, 4);
    if (layer == nullptr) return false;
    if (CMenuFocusDeactiveMouse* command = LayerMouseCommand(layer)) {
        command->m_targetObj = context->GetNumber(2);
        command->m_targetLayer = context->GetNumber(3);
    }
    return true;
}

// (layer, offset, event type, value 1 = 0, value 2 = 0): the command sent; all three written.
bool CMND_SET_MENU_FOCUS_DEACTIVE_EVENT_TYPE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    varo::CMenuLayerObject* layer = MouseCommandLayer(context, argumentCount, 3);
    if (layer == nullptr) return false;
    if (CMenuFocusDeactiveMouse* command = LayerMouseCommand(layer)) {
        command->m_eventType = static_cast<uint32_t>(context->GetInt(2));
        command->m_eventParam1 = argumentCount > 3 ? static_cast<uint32_t>(context->GetInt(3)) : 0u;
        command->m_eventParam2 = argumentCount > 4 ? static_cast<uint32_t>(context->GetInt(4)) : 0u;
    }
    return true;
}

// (layer, offset, action type): 0 a click, 1 the cursor entering.
bool CMND_SET_MENU_FOCUS_DEACTIVE_ACTION_TYPE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    varo::CMenuLayerObject* layer = MouseCommandLayer(context, argumentCount, 3);
    if (layer == nullptr) return false;
    if (CMenuFocusDeactiveMouse* command = LayerMouseCommand(layer))
        command->m_actionType = static_cast<uint32_t>(context->GetInt(2));
    return true;
}

}  // namespace vesk::cmd_menu
