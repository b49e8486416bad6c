// The do-nothing base controllers, the current-controller pointers and the engine's part of the
// particle controller.
#include "engine/effect/effect_controller.h"

#include "engine/effect/res_effect_kinds.h"
#include "engine/file/res_list.h"
#include "engine/object/object.h"

namespace varo {
namespace effect_controller_detail {

class BaseLocusEffectController final : public ILocusEffectController {};

constinit IParticleController g_baseParticleController;
constinit ILineEffController g_baseLineEffController;
constinit BaseLocusEffectController g_baseLocusEffectController;
IParticleController* g_particleController = &g_baseParticleController;
ILineEffController* g_lineEffController = &g_baseLineEffController;
ILocusEffectController* g_locusEffectController = &g_baseLocusEffectController;

// Children first, then the object itself.
void SendEventChildrenFirst(CObject* object, uint32_t nameHash, void* argument, int32_t count) {
    for (CObject* child = object->GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
        SendEventChildrenFirst(child, nameHash, argument, count);
    }
    object->SendEvent(nameHash, argument, count);
}

}  // namespace effect_controller_detail

IParticleController* GetParticleController() {
    return effect_controller_detail::g_particleController;
}

IParticleController* SetParticleController(IParticleController* controller) {
    IParticleController* const previous = effect_controller_detail::g_particleController;
    effect_controller_detail::g_particleController =
        controller != nullptr ? controller : &effect_controller_detail::g_baseParticleController;
    return previous;
}

ILineEffController* GetLineEffController() {
    return effect_controller_detail::g_lineEffController;
}

ILineEffController* SetLineEffController(ILineEffController* controller) {
    ILineEffController* const previous = effect_controller_detail::g_lineEffController;
    effect_controller_detail::g_lineEffController =
        controller != nullptr ? controller : &effect_controller_detail::g_baseLineEffController;
    return previous;
}

ILocusEffectController* GetLocusEffectController() {
    return effect_controller_detail::g_locusEffectController;
}

ILocusEffectController* SetLocusEffectController(ILocusEffectController* controller) {
    ILocusEffectController* const previous = effect_controller_detail::g_locusEffectController;
    effect_controller_detail::g_locusEffectController =
        controller != nullptr ? controller : &effect_controller_detail::g_baseLocusEffectController;
    return previous;
}

bool CParticleControllerBase::Init(const PARTICLE_CONTROLLER_SETTING& setting) {
    m_setting = setting;
    return true;
}

void CParticleControllerBase::ReleaseParticleSet(uint32_t nameHash) {
    TResList<CResParticleSet>* list = TResListRegistry<CResParticleSet>::GetCurrentList();
    if (list == nullptr) return;
    if (CResParticleSet* set = list->FindByHash(nameHash)) set->DecRef();  // never below 0
}

bool CParticleControllerBase::SendEventToTree(uint32_t nameHash, void* argument, int32_t count) {
    if (CObject* root = GetRootObject()) {
        effect_controller_detail::SendEventChildrenFirst(root, nameHash, argument, count);
    }
    return true;
}

}  // namespace varo
