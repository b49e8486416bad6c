// The cursor of a focus layer of the calling screen, from its scripts ("funcLuaMenuCommand"): its
// animation, drawing and locks, its swap colour and focus index, the layer it points at, and a
// focus move of the layer by a step. The cursor is the layer model's CMenuCursorCtrl.
#include <cstdint>

#include "engine/menu/menu_cursor.h"
#include "engine/menu/menu_object.h"
#include "engine/object/component_lookup.h"
#include "game/command/menu/lua_command_menu_handlers.h"
#include "game/command/menu/menu_command_lookup.h"

namespace vesk::cmd_menu {
namespace cursor_cmd_detail {

varo::CMenuCursorCtrl* LayerCursor(varo::LuaCommandContext* context) {
    varo::CMenuLayerObject* layer = FindCallingLayer(context, context->GetNumber(0), context->GetNumber(1));
    return layer != nullptr ? varo::FindComponent<varo::CMenuCursorCtrl>(layer->GetModelObject()) : nullptr;
}

bool RefuseCursor(varo::LuaCommandContext* context) {
    context->PushBool(false);
    return false;
}

// One of the cursor's switches set from argument 3; false without a cursor.
bool SetCursorSwitch(varo::LuaCommandContext* context, bool varo::CMenuCursorCtrl::*flag) {
    varo::CMenuCursorCtrl* cursor = LayerCursor(context);
    if (cursor == nullptr) return false;
    cursor->*flag = context->GetBool(2);
    return true;
}

}  // namespace cursor_cmd_detail

bool CMND_PLAY_CSR_ANIME(varo::LuaCommandContext* context, uint32_t) {
    // The play lock is the cursor's own: PlayOkAnime does nothing while it is set.
    if (varo::CMenuCursorCtrl* cursor = cursor_cmd_detail::LayerCursor(context)) {
        cursor->PlayOkAnime(static_cast<uint8_t>(context->GetNumber(2) & 0xFFu));
    }
    return true;
}

bool CMND_IS_PLAY_CSR_ANIME(varo::LuaCommandContext* context, uint32_t) {
    const varo::CMenuCursorCtrl* cursor = cursor_cmd_detail::LayerCursor(context);
    return context->PushBool(cursor != nullptr && cursor->GetFlashMode() != 0);
}

bool CMND_SET_CSR_DRAW_ENABLE(varo::LuaCommandContext* context, uint32_t) {
    return cursor_cmd_detail::SetCursorSwitch(context, &varo::CMenuCursorCtrl::m_isDrawEnable);
}

bool CMND_SET_CSR_DRAW_ALL(varo::LuaCommandContext* context, uint32_t) {
    return cursor_cmd_detail::SetCursorSwitch(context, &varo::CMenuCursorCtrl::m_isDrawAll);
}

bool CMND_SET_CSR_FADE_LOCK(varo::LuaCommandContext* context, uint32_t) {
    return cursor_cmd_detail::SetCursorSwitch(context, &varo::CMenuCursorCtrl::m_isFadeLock);
}

bool CMND_SET_CSR_PLAY_CSR_ANIME_LOCK(varo::LuaCommandContext* context, uint32_t) {
    return cursor_cmd_detail::SetCursorSwitch(context, &varo::CMenuCursorCtrl::m_isPlayCsrAnimeLock);
}

bool CMND_SET_SWP_CSR_FOCUS_IDX(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 3 || GetCallingMenu(context) == nullptr) return cursor_cmd_detail::RefuseCursor(context);
    varo::CMenuCursorCtrl* cursor = cursor_cmd_detail::LayerCursor(context);
    if (cursor == nullptr) return false;
    cursor->m_swapFocusIdx = context->GetInt(2);
    return true;
}

bool CMND_SET_CSR_COLOR_SWP(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 5 || GetCallingMenu(context) == nullptr) return cursor_cmd_detail::RefuseCursor(context);
    varo::CMenuCursorCtrl* cursor = cursor_cmd_detail::LayerCursor(context);
    if (cursor == nullptr) return false;
    cursor->m_vColorSwap = {context->GetFloat(2), context->GetFloat(3), context->GetFloat(4)};
    return true;
}

bool CMND_LAYER_MOVE_FOCUS(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 4 || GetCallingMenu(context) == nullptr) return cursor_cmd_detail::RefuseCursor(context);
    varo::CMenuLayerObject* layer = FindCallingLayer(context, context->GetNumber(0), context->GetNumber(1));
    if (layer == nullptr) return cursor_cmd_detail::RefuseCursor(context);
    // Only while the layer's focus-move record is idle.
    layer->MoveFocusBy(context->GetInt(2), context->GetBool(3));
    return true;
}

bool CMND_SET_CSR_OTHER_LAYER_PARAM(varo::LuaCommandContext* context, uint32_t) {
    varo::CMenuCursorCtrl* cursor = cursor_cmd_detail::LayerCursor(context);
    if (cursor == nullptr) return false;
    const uint32_t otherLayer = context->GetNumber(2);
    // An attachment that fails leaves the cursor unattached; the script's answer stays true.
    cursor->SetTarget(otherLayer != 0 ? otherLayer : cursor->m_layerName, context->GetNumber(3),
                      static_cast<uint16_t>(context->GetNumber(4) & 0xFFu));
    return true;
}

}  // namespace vesk::cmd_menu
