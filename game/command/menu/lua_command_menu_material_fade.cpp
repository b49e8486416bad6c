// The layer scripts' material alpha fade commands: the alpha fade component on the model of a layer
// of the calling screen fades, reports and resets its materials. A missing layer answers as a
// missing component does.
#include <cstdint>

#include "engine/menu/menu_object.h"
#include "game/command/menu/lua_command_menu_handlers.h"
#include "game/command/menu/menu_command_lookup.h"
#include "game/menu/menu_material_fade.h"

namespace vesk::cmd_menu {
namespace material_fade_cmd_detail {

CMenuAlphaFadeComponent* CallingLayerAlphaFade(varo::LuaCommandContext* context) {
    varo::CMenuLayerObject* layer =
        FindCallingLayer(context, context->GetNumber(0), static_cast<uint32_t>(context->GetInt(1)));
    return layer != nullptr ? FindMenuAlphaFade(layer->GetModelObject()) : nullptr;
}

}  // namespace material_fade_cmd_detail

// (layer, offset, target alpha, seconds, material = 0: every listed material).
bool CMND_START_MATERIAL_ALPHA_FADE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 4) return false;
    CMenuAlphaFadeComponent* fade = material_fade_cmd_detail::CallingLayerAlphaFade(context);
    if (fade == nullptr) return false;
    fade->StartMaterialFade(context->GetFloat(2), context->GetFloat(3), argumentCount >= 5 ? context->GetNumber(4) : 0u);
    return true;
}

// (layer, offset, material = 0: any): whether it is fading.
bool CMND_IS_MATERIAL_ALPHA_FADE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    CMenuAlphaFadeComponent* fade = material_fade_cmd_detail::CallingLayerAlphaFade(context);
    if (fade == nullptr) return false;
    return context->PushBool(fade->IsMaterialFading(argumentCount >= 3 ? context->GetNumber(2) : 0u));
}

// (layer, offset, material = 0: every listed material).
bool CMND_RESET_MATERIAL_ALPHA_FADE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    CMenuAlphaFadeComponent* fade = material_fade_cmd_detail::CallingLayerAlphaFade(context);
    if (fade == nullptr) return false;
    fade->ResetMaterialFade(argumentCount >= 3 ? context->GetNumber(2) : 0u);
    return true;
}

}  // namespace vesk::cmd_menu
