// The set-up of the effect draw hooks of the main model draw list.
#include "game/effect/effect_draw_setup.h"

#include "engine/effect/effect_draw_hook.h"
#include "engine/pipeline/model_draw_list.h"
#include "engine/pipeline/trail_ribbon.h"
#include "game/effect/effect_controllers.h"

namespace vesk {
namespace effect_draw_setup_detail {

// Appends the hook unless it is there already (a full list refuses it).
void AddDrawHookOnce(varo::DrawObjectList& list, varo::DrawObjectHookFn hook) {
    for (uint32_t i = 0; i < list.GetHookCount(); ++i) {
        if (list.GetHook(i) == hook) return;
    }
    list.AddHook(hook);
}

}  // namespace effect_draw_setup_detail

bool SetUpEffectDrawHooks(varo::DrawObjectList& list, uint8_t areaId) {
    using effect_draw_setup_detail::AddDrawHookOnce;
    if (!GetGameLocusEffectController().LoadLocusTexture(areaId, kLocusTexturePath)) return false;
    AddDrawHookOnce(list, &CLocusEffectController::DrawHook);
    if (!varo::SetupEffectDraws(areaId)) return false;
    AddDrawHookOnce(list, &varo::EffectDrawHook);
    if (!varo::SetupTrailRibbons(areaId)) return false;
    AddDrawHookOnce(list, &varo::TrailRibbonHook);
    return true;
}

void TermEffectDrawHooks() {
    GetGameLocusEffectController().ReleaseLocusTexture();
    varo::TermEffectDraws();
    varo::TermTrailRibbons();
}

}  // namespace vesk
