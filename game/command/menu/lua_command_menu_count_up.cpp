// The layer scripts' count-up commands: counts on the count-up control of a layer of the calling
// screen. A layer without the control answers as an existing layer does, and nothing counts.
#include <cstdint>

#include "engine/menu/menu_object.h"
#include "game/command/menu/lua_command_menu_handlers.h"
#include "game/command/menu/menu_command_lookup.h"
#include "game/menu/menu_count_up.h"

namespace vesk::cmd_menu {
namespace count_up_cmd_detail {

// False (pushed too) when the script gave fewer than `needed` arguments.
bool HasCountUpArguments(varo::LuaCommandContext* context, uint32_t argumentCount, uint32_t needed) {
    if (argumentCount >= needed) return true;
    context->PushBool(false);
    return false;
}

varo::CMenuLayerObject* CountUpLayer(varo::LuaCommandContext* context) {
    return FindCallingLayer(context, context->GetNumber(0), static_cast<uint32_t>(context->GetInt(1)));
}

CMenuCountUpCtrl* CountUpOf(varo::CMenuLayerObject* layer) {
    return layer != nullptr ? FindMenuCountUp(layer->GetModelObject()) : nullptr;
}

uint32_t CountUpValue(varo::LuaCommandContext* context, int32_t k) {
    return static_cast<uint32_t>(context->GetInt(k));
}

}  // namespace count_up_cmd_detail

using namespace count_up_cmd_detail;

// (layer, offset, tick seconds, from, to, step = 1): digits under the layer's hash.
bool CMND_START_COUNTUP_ANIME(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (!HasCountUpArguments(context, argumentCount, 5)) return false;
    varo::CMenuLayerObject* layer = CountUpLayer(context);
    if (layer == nullptr) return false;
    if (CMenuCountUpCtrl* count = CountUpOf(layer)) {
        count->StartCountUpSteps(context->GetNumber(0), context->GetFloat(2), CountUpValue(context, 3),
                                 CountUpValue(context, 4), argumentCount >= 6 ? CountUpValue(context, 5) : 1u);
    }
    return true;
}

// (layer, offset, total seconds, from, to): digits under the layer's hash.
bool CMND_START_COUNTUP_ALLTIME(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (!HasCountUpArguments(context, argumentCount, 4)) return false;
    varo::CMenuLayerObject* layer = CountUpLayer(context);
    if (layer == nullptr) return false;
    if (CMenuCountUpCtrl* count = CountUpOf(layer)) {
        count->StartCountUpIcons(context->GetNumber(0), context->GetFloat(2), CountUpValue(context, 3),
                                 CountUpValue(context, 4));
    }
    return true;
}

// (layer, offset, text part, total seconds, from, to): the text part's number.
bool CMND_START_COUNTUP_ALLTIME_DEFAULT_FONT(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (!HasCountUpArguments(context, argumentCount, 4)) return false;
    varo::CMenuLayerObject* layer = CountUpLayer(context);
    if (layer == nullptr) return false;
    if (CMenuCountUpCtrl* count = CountUpOf(layer)) {
        count->StartCountUpText(context->GetNumber(2), context->GetFloat(3), CountUpValue(context, 4),
                                CountUpValue(context, 5));
    }
    return true;
}

// (layer, offset, key): whether that count still runs.
bool CMND_START_COUNTUP_IS_COUNTING(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (!HasCountUpArguments(context, argumentCount, 3)) return false;
    CMenuCountUpCtrl* count = CountUpOf(CountUpLayer(context));
    return context->PushBool(count != nullptr && count->IsCounting(context->GetNumber(2)));
}

// (layer, offset, key): the count stops where it is.
bool CMND_START_COUNTUP_STOP_COUNTING(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (!HasCountUpArguments(context, argumentCount, 3)) return false;
    varo::CMenuLayerObject* layer = CountUpLayer(context);
    if (layer == nullptr) return false;
    if (CMenuCountUpCtrl* count = CountUpOf(layer)) count->StopCounting(context->GetNumber(2));
    return true;
}

}  // namespace vesk::cmd_menu
