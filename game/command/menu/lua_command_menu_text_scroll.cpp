// The layer scripts' text scroll commands: the ticker texts of the text scroll component on the
// model of a layer of the calling screen. A missing layer answers as a missing component does.
#include <cstdint>

#include "engine/menu/menu_object.h"
#include "game/command/menu/lua_command_menu_handlers.h"
#include "game/command/menu/menu_command_lookup.h"
#include "game/menu/windows/menu_text_scroll.h"

namespace vesk::cmd_menu {
namespace text_scroll_cmd_detail {

// The component of layer (argument 0) at the offset of argument `offsetArg` (0 when absent).
CMenuTextScrollComponent* CallingLayerTextScroll(varo::LuaCommandContext* context, uint32_t argumentCount,
                                                 uint32_t offsetArg) {
    const uint32_t offset = argumentCount > offsetArg ? static_cast<uint32_t>(context->GetInt(offsetArg)) : 0u;
    varo::CMenuLayerObject* layer = FindCallingLayer(context, context->GetNumber(0), offset);
    return layer != nullptr ? FindMenuTextScroll(layer->GetModelObject()) : nullptr;
}

}  // namespace text_scroll_cmd_detail

using namespace text_scroll_cmd_detail;

// (layer, text part, offset = 0): the text's state 0-3 (0 for a text without an entry).
bool CMND_GET_TEXT_SCROLL_STATE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    CMenuTextScrollComponent* scroll = CallingLayerTextScroll(context, argumentCount, 2);
    if (scroll == nullptr) return false;
    return context->PushInt(scroll->GetScrollState(context->GetNumber(1)));
}

// (layer, text part, state, offset = 0): whether the text has an entry.
bool CMND_SET_TEXT_SCROLL_STATE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 3) return false;
    CMenuTextScrollComponent* scroll = CallingLayerTextScroll(context, argumentCount, 3);
    if (scroll == nullptr) return false;
    const int32_t state = context->GetInt(2);
    const uint8_t stored = state >= 0 && state <= 3 ? static_cast<uint8_t>(state) : 0;
    return context->PushBool(scroll->SetScrollState(context->GetNumber(1), stored));
}

// (layer, text part, offset = 0): whether the text was put back at its start and set scrolling.
bool CMND_PLAY_TEXT_SCROLL(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    CMenuTextScrollComponent* scroll = CallingLayerTextScroll(context, argumentCount, 2);
    if (scroll == nullptr) return false;
    return context->PushBool(scroll->PlayScroll(context->GetNumber(1)));
}

// (layer, text part, offset = 0): whether the text has an entry; it stops where it is.
bool CMND_STOP_TEXT_SCROLL(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    CMenuTextScrollComponent* scroll = CallingLayerTextScroll(context, argumentCount, 2);
    if (scroll == nullptr) return false;
    return context->PushBool(scroll->StopScroll(context->GetNumber(1)));
}

// (layer, text part, offset = 0): whether the text was put back at its start.
bool CMND_RESET_TEXT_SCROLL(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    CMenuTextScrollComponent* scroll = CallingLayerTextScroll(context, argumentCount, 2);
    if (scroll == nullptr) return false;
    return context->PushBool(scroll->ResetScroll(context->GetNumber(1)));
}

}  // namespace vesk::cmd_menu
