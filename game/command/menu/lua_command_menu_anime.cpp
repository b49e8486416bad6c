// The animations of a layer of the calling screen, from its scripts ("funcLuaMenuCommand"): play,
// put on the end frame, stop and ask about them by number or name, and read the layer's track
// states. A layer without a model or a menu animation plays nothing and never makes a script wait.
#include <cstdint>

#include "engine/menu/menu_anime.h"
#include "engine/menu/menu_object.h"
#include "game/command/menu/lua_command_menu_handlers.h"
#include "game/command/menu/menu_command_lookup.h"

namespace vesk::cmd_menu {
namespace anime_cmd_detail {

// Forwards animation requests from a script to one layer of its own screen, found by layer hash
// and offset through FindCallingLayer. The position of track, set hash and offset differs between
// the commands, so check each handler before changing a script call. Most requests to a missing
// layer are ignored and answered with true; CMND_CTRL_ANIME returns false, and the two commands
// that read a state or an index push false.
enum CtrlAnimeOperation : int32_t { kPlay = 0, kEndFrame = 1, kStop = 2, kQueryEnd = 3 };

// Pushes false and returns it as well, so callers can return the result directly. The two reading
// commands also use it for a missing layer or a record out of range.
bool RefuseShortAnime(varo::LuaCommandContext* context) {
    context->PushBool(false);
    return false;
}

// Both parts are needed before IsAnimationEnd is asked; the end queries treat a layer lacking
// either one as finished.
bool HasAnimation(const varo::CMenuLayerObject& layer) {
    return layer.GetModelObject() != nullptr && layer.GetMenuAnimation() != nullptr;
}

}  // namespace anime_cmd_detail

// Arguments: operation, layer, offset, index, track = 0, set hash = 0.
bool CMND_CTRL_ANIME(varo::LuaCommandContext* context, uint32_t argumentCount) {
    using namespace anime_cmd_detail;
    const int32_t operation = context->GetInt(0);
    varo::CMenuLayerObject* layer = FindCallingLayer(context, context->GetNumber(1), context->GetNumber(2));
    const uint32_t index = context->GetNumber(3);
    // Only the low byte of the track is kept, so 0x102 becomes track 2. The other commands pass
    // their track on unmasked.
    const uint32_t track = argumentCount >= 5 ? context->GetNumber(4) & 0xFFu : 0u;
    const uint32_t setHash = argumentCount >= 6 ? context->GetNumber(5) : 0u;
    // Returns false without pushing a value, whatever the operation.
    if (layer == nullptr) return false;
    switch (operation) {
        case kPlay: layer->PlayAnimationByIndex(index, track, setHash); break;
        case kEndFrame: layer->SetAnimationEndFrame(index, track, setHash); break;
        case kStop: layer->StopAnimation(index, setHash); break;
        case kQueryEnd:
            // Without an animation this falls through to the true at the end, so a script waiting
            // for the end goes on. Unknown operations get the same answer.
            if (HasAnimation(*layer)) return context->PushBool(layer->IsAnimationEnd(index, track, setHash));
            break;
        default: break;
    }
    return context->PushBool(true);
}

// Arguments: layer, index, set hash. Offset and track are fixed at 0.
bool CMND_PLAY_ANIME(varo::LuaCommandContext* context, uint32_t) {
    if (varo::CMenuLayerObject* layer = FindCallingLayer(context, context->GetNumber(0), 0)) {
        layer->PlayAnimationByIndex(context->GetNumber(1), 0, context->GetNumber(2));
    }
    return context->PushBool(true);
}

// Unlike CMND_PLAY_ANIME it takes an offset as its second argument and does not play by index. It
// returns true without pushing a value, even when the layer is missing.
bool CMND_PLAY_ANIME_TYPE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const uint32_t setHash = argumentCount >= 5 ? context->GetNumber(4) : 0u;
    if (varo::CMenuLayerObject* layer = FindCallingLayer(context, context->GetNumber(0), context->GetNumber(1))) {
        layer->PlayAnimation(context->GetNumber(2), context->GetNumber(3), setHash);
    }
    return true;
}

// Arguments: layer, index, set hash, track = 0. The script gives the track last, but the layer
// takes it before the set hash.
bool CMND_SKIP_ANIME(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 3) return anime_cmd_detail::RefuseShortAnime(context);
    const uint32_t track = argumentCount >= 4 ? context->GetNumber(3) : 0u;
    if (varo::CMenuLayerObject* layer = FindCallingLayer(context, context->GetNumber(0), 0)) {
        layer->SetAnimationEndFrame(context->GetNumber(1), track, context->GetNumber(2));
    }
    return context->PushBool(true);
}

bool CMND_END_ANIME(varo::LuaCommandContext* context, uint32_t) {
    // The animation's closing part: played on the out track.
    if (varo::CMenuLayerObject* layer = FindCallingLayer(context, context->GetNumber(0), 0)) {
        // Track 2 is also the default of CMND_IS_END_ANIME, so a script can wait for this part
        // without naming a track.
        layer->PlayAnimationByIndex(context->GetNumber(1), 2, context->GetNumber(2));
    }
    return context->PushBool(true);
}

bool CMND_STOP_ANIME(varo::LuaCommandContext* context, uint32_t argumentCount) {
    // The fourth argument is the layer offset here, whereas CMND_SKIP_ANIME and CMND_IS_END_ANIME
    // read a track there.
    const uint32_t offset = argumentCount >= 4 ? context->GetNumber(3) : 0u;
    if (varo::CMenuLayerObject* layer = FindCallingLayer(context, context->GetNumber(0), offset)) {
        layer->StopAnimation(context->GetNumber(1), context->GetNumber(2));
    }
    return context->PushBool(true);
}

bool CMND_IS_END_ANIME(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const uint32_t track = argumentCount >= 4 ? context->GetNumber(3) : 2u;
    const varo::CMenuLayerObject* layer = FindCallingLayer(context, context->GetNumber(0), 0);
    // Nothing to wait for on a missing layer.
    if (layer == nullptr || !anime_cmd_detail::HasAnimation(*layer)) return context->PushBool(true);
    return context->PushBool(layer->IsAnimationEnd(context->GetNumber(1), track, context->GetNumber(2)));
}

bool CMND_GET_ANIME_STATE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return anime_cmd_detail::RefuseShortAnime(context);
    const varo::CMenuLayerObject* layer = FindCallingLayer(context, context->GetNumber(0), 0);
    // Read as signed so that a negative record is caught by the range check below.
    const int32_t record = context->GetInt(1);
    // Only the layer's five records can be read.
    if (layer == nullptr || record < 0 || record >= static_cast<int32_t>(varo::CMenuLayerObject::kTrackCount)) {
        return anime_cmd_detail::RefuseShortAnime(context);
    }
    // The state goes out as a signed byte, so 0xFF reaches the script as -1. It is pushed before
    // the true, so the script gets the state first.
    context->PushInt(static_cast<int8_t>(layer->m_tracks[record].state));
    return context->PushBool(true);
}

// Arguments: layer, animation, offset = 0. On success it pushes the animation's index and then
// true.
bool CMND_GET_OBJSTATE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return anime_cmd_detail::RefuseShortAnime(context);
    const uint32_t offset = argumentCount >= 3 ? context->GetNumber(2) : 0u;
    const varo::CMenuLayerObject* layer = FindCallingLayer(context, context->GetNumber(0), offset);
    if (layer == nullptr) return anime_cmd_detail::RefuseShortAnime(context);
    // A layer without a menu animation answers index 0 without a lookup.
    const int32_t index = layer->GetMenuAnimation() != nullptr ? layer->FindAnimationIndex(context->GetNumber(1)) : 0;
    context->PushInt(index);
    return context->PushBool(true);
}

}  // namespace vesk::cmd_menu
