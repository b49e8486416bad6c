// The layer scripts' gauge commands: the rate animations of a layer's model started, moved, set,
// stopped and queried, a text part's measures read, and a gauge sized after a text's extent.
// A gauge command needs the layer (of the calling screen), its model, a layer that is not
// loading, the model's gauge component and the entry; missing any of them it gives false.
#include <cstdint>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/menu_rate_anime.h"
#include "engine/menu/text/menu_text_component.h"
#include "engine/object/object.h"
#include "game/command/menu/lua_command_menu_handlers.h"
#include "game/command/menu/menu_command_lookup.h"
#include "game/menu/menu_access.h"

namespace vesk::cmd_menu {
namespace menu_rate_cmd_detail {

using RateEntry = varo::CMenuRateAnimeCtrl::RateAnimeEntry;

varo::CMenuRateAnimeCtrl* LayerRateCtrl(const varo::CMenuLayerObject* layer) {
    using varo::operator""_h;
    varo::CObject* model = layer != nullptr ? layer->GetModelObject() : nullptr;
    if (model == nullptr || layer->IsLoading()) return nullptr;
    return dynamic_cast<varo::CMenuRateAnimeCtrl*>(model->FindProperty("CMenuRateAnimeCtrl"_h, false));
}

struct RateTarget {
    varo::CMenuRateAnimeCtrl* ctrl = nullptr;
    RateEntry* entry = nullptr;
};

// The gauge entry of id argument 1 on layer argument 0 at `offset`; both null when any step fails.
RateTarget FindRateTarget(varo::LuaCommandContext* context, uint32_t offset) {
    RateTarget target;
    target.ctrl = LayerRateCtrl(FindCallingLayer(context, context->GetNumber(0), offset));
    target.entry = target.ctrl != nullptr ? target.ctrl->FindEntry(context->GetNumber(1)) : nullptr;
    if (target.entry == nullptr) target.ctrl = nullptr;
    return target;
}

bool RefuseRateCall(varo::LuaCommandContext* context) {
    context->PushBool(false);
    return false;
}

uint32_t OptionalRateOffset(varo::LuaCommandContext* context, uint32_t argumentCount, uint32_t k) {
    return argumentCount > k ? static_cast<uint32_t>(context->GetInt(static_cast<int32_t>(k))) : 0u;
}

// The share of `value` within [minimum, maximum]: 0 at or below the minimum, 1 at or above the
// maximum (also for an empty range).
float RateWithinRange(float value, float minimum, float maximum) {
    if (value <= minimum) return 0.0f;
    if (value >= maximum) return 1.0f;
    return (value - minimum) / (maximum - minimum);
}

}  // namespace menu_rate_cmd_detail

using namespace menu_rate_cmd_detail;

// (layer, entry, motion set, offset = 0): the entry's used tracks started at rate 1.
bool CMND_MENU_RATE_PLAY_ANIME(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 3) return RefuseRateCall(context);
    const RateTarget target = FindRateTarget(context, OptionalRateOffset(context, argumentCount, 3));
    if (target.entry == nullptr) return context->PushBool(false);
    target.ctrl->Setup(target.entry, static_cast<uint8_t>(context->GetNumber(2) & 0xFFu));
    return context->PushBool(true);
}

// (layer, entry, track 0-2 or 3 for all): the tracks stopped.
bool CMND_MENU_RATE_STOP_ANIME(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 3) return RefuseRateCall(context);
    const RateTarget target = FindRateTarget(context, 0);
    if (target.entry == nullptr) return context->PushBool(false);
    target.ctrl->StopTracks(target.entry, context->GetInt(2));
    return context->PushBool(true);
}

// (layer, entry, track, start, end, delay frames): the rate moved from start to end.
bool CMND_MENU_RATE_SET_ANIME_FRAME_LERP(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 6) return RefuseRateCall(context);
    const RateTarget target = FindRateTarget(context, 0);
    if (target.entry == nullptr) return context->PushBool(false);
    target.ctrl->StartRateMove(target.entry, context->GetInt(2), context->GetFloat(3), context->GetFloat(4),
                               context->GetFloat(5));
    return context->PushBool(true);
}

// (layer, entry, track, start, end, range minimum, range maximum, delay): the range kept, then
// the move as above.
bool CMND_MENU_RATE_SET_ANIME_FRAME_LERP_FROM_PARAM(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 8) return RefuseRateCall(context);
    const RateTarget target = FindRateTarget(context, 0);
    if (target.entry == nullptr) return context->PushBool(false);
    target.entry->minimum = context->GetFloat(5);
    target.entry->maximum = context->GetFloat(6);
    target.ctrl->StartRateMove(target.entry, context->GetInt(2), context->GetFloat(3), context->GetFloat(4),
                               context->GetFloat(7));
    return context->PushBool(true);
}

// (layer, entry, track, rate, offset = 0): the track put on that rate (clamped to [0, 1]).
bool CMND_MENU_RATE_UPDATE_ANIME_FRAME(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 4) return RefuseRateCall(context);
    const RateTarget target = FindRateTarget(context, OptionalRateOffset(context, argumentCount, 4));
    if (target.entry == nullptr) return context->PushBool(false);
    target.ctrl->SetRate(target.entry, context->GetInt(2), context->GetFloat(3));
    return context->PushBool(true);
}

// (layer, entry, track, value, range minimum, range maximum, offset = 0): the range kept and the
// track put on the value's share of it.
bool CMND_MENU_RATE_UPDATE_ANIME_FRAME_FROM_PARAM(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 6) return RefuseRateCall(context);
    const RateTarget target = FindRateTarget(context, OptionalRateOffset(context, argumentCount, 6));
    if (target.entry == nullptr) return context->PushBool(false);
    target.entry->minimum = context->GetFloat(4);
    target.entry->maximum = context->GetFloat(5);
    target.ctrl->SetRate(target.entry, context->GetInt(2),
                         RateWithinRange(context->GetFloat(3), target.entry->minimum, target.entry->maximum));
    return context->PushBool(true);
}

// (layer, entry, track 0-2 or 3 for any): whether it plays.
bool CMND_MENU_RATE_IS_PLAY_ANIME(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 3) return RefuseRateCall(context);
    const RateTarget target = FindRateTarget(context, 0);
    return context->PushBool(target.entry != nullptr && target.ctrl->IsTrackActive(target.entry, context->GetInt(2)));
}

// (layer, text part): the glyph size of the text's font, its widest line in characters and its
// width; zeros without the layer or the part.
bool CMND_MENU_RATE_ANIM_GET_FRAME_ITEMS(varo::LuaCommandContext* context, uint32_t argumentCount) {
    uint32_t size = 0, columns = 0;
    float width = 0.0f;
    const varo::CMenuLayerObject* layer =
        argumentCount >= 2 ? FindCallingLayer(context, context->GetNumber(0), 0) : nullptr;
    const varo::CMenuText* text = layer != nullptr ? varo::FindMenuLayerTextPart(*layer, context->GetNumber(1)) : nullptr;
    if (text != nullptr && text->GetFont() != nullptr) {
        size = text->GetFontSizeX();
        int32_t lines = 0;
        const int32_t counted = text->CountLinesAndColumns(&lines);
        columns = counted > 0 ? static_cast<uint32_t>(counted) : 0;
        uint16_t w = 0, h = 0;
        const char* message = text->GetMessage();
        if (text->CalcStringSize(&w, &h, message != nullptr ? message : "", false, 0.0f, 0.0f, false)) width = w;
    }
    return context->PushInt(static_cast<int32_t>(size)) && context->PushInt(static_cast<int32_t>(columns)) &&
           context->PushFloat(width);
}

// (layer, offset, horizontal, entry, text part, track = 0, store size = true, limit to box =
// false, measure with the font's layout = false): the gauge track set to 1 - min(text extent /
// box, 1).
bool CMND_MENU_RESIZE_TEXT_AREA(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 5) return false;
    varo::CMenuLayerObject* layer =
        FindCallingLayer(context, context->GetNumber(0), static_cast<uint32_t>(context->GetInt(1)));
    if (layer == nullptr) return true;
    const int32_t track = argumentCount > 5 ? static_cast<int32_t>(context->GetNumber(5) & 0xFFu) : 0;
    const bool storeSize = argumentCount > 6 ? context->GetBool(6) : true;
    const bool limitToBox = argumentCount > 7 && context->GetBool(7);
    const bool useOutline = argumentCount > 8 && context->GetBool(8);
    SetTextOverflowGauge(*layer, context->GetBool(2), context->GetNumber(3), context->GetNumber(4), track, storeSize,
                         limitToBox, useOutline);
    return true;
}

}  // namespace vesk::cmd_menu
