// The static controller objects and their start-up registration.
#include "game/effect/effect_controllers.h"

#include "engine/file/res_request.h"
#include "engine/render/res_texture.h"

namespace vesk {
namespace effect_controllers_detail {
constinit CParticleController g_particleController;
constinit CLineEffController g_lineEffController;
constinit CLocusEffectController g_locusEffectController;
}  // namespace effect_controllers_detail

CParticleController& GetGameParticleController() {
    return effect_controllers_detail::g_particleController;
}
CLineEffController& GetGameLineEffController() {
    return effect_controllers_detail::g_lineEffController;
}
CLocusEffectController& GetGameLocusEffectController() {
    return effect_controllers_detail::g_locusEffectController;
}

bool CLocusEffectController::LoadLocusTexture(uint8_t areaId, const char* path) {
    if (m_pLocusTexture != nullptr) return true;
    varo::CResTexture* texture =
        varo::RequestResource<varo::CResTexture, &varo::SetupResourceKind<varo::CResTexture>>(path, areaId);
    if (texture == nullptr) return false;
    texture->AddRef();
    m_pLocusTexture = texture;
    return true;
}

void CLocusEffectController::ReleaseLocusTexture() {
    if (m_pLocusTexture == nullptr) return;
    m_pLocusTexture->DecRef();
    m_pLocusTexture = nullptr;
}

bool CLocusEffectController::DrawHook(const varo::DRAW_HOOK_ARGS&) {
    return false;
}

void InstallEffectControllers() {
    using namespace effect_controllers_detail;
    g_particleController.Init(varo::PARTICLE_CONTROLLER_SETTING{});
    g_lineEffController.SetSetting(varo::LINE_EFF_CONTROLLER_SETTING{});
    g_locusEffectController.Init(varo::LOCUS_EFFECT_CONTROLLER_SETTING{});
    varo::SetParticleController(&g_particleController);
    varo::SetLineEffController(&g_lineEffController);
    varo::SetLocusEffectController(&g_locusEffectController);
}

void UninstallEffectControllers() {
    varo::SetParticleController(nullptr);
    varo::SetLineEffController(nullptr);
    varo::SetLocusEffectController(nullptr);
}

}  // namespace vesk
