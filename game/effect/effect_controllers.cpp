// The static controller objects and their start-up registration.
#include "game/effect/effect_controllers.h"

#include <cstring>

#include "engine/effect/unique_object_name.h"
#include "engine/file/res_request.h"
#include "engine/foundation/hash.h"
#include "engine/model/model_object.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "engine/render/res_texture.h"
#include "game/effect/add_component.h"
#include "game/effect/particle_root.h"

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

varo::CObject* CParticleController::CreateParticleSet(const varo::PARTICLE_SET_CREATE& record) {
    using varo::operator""_h;
    if (record.resource == nullptr) return nullptr;
    if (UsesParticleSetComponent(record.resource)) return varo::CParticleControllerBase::CreateParticleSet(record);
    char name[varo::kUniqueObjectNameSize];
    std::memcpy(name, record.name, sizeof name);
    name[sizeof name - 1] = '\0';
    if (!varo::MakeUniqueObjectName(name, m_setting.searchList)) return nullptr;
    varo::CObject* object = varo::CreatePooledObject(m_setting.objectArea, name, nullptr, m_setting.searchList);
    if (object == nullptr) return nullptr;
    object->SetTag(record.tag);
    varo::CObject* target =
        record.sourceHandle != 0 ? varo::FindObjectBySearchHandle(record.sourceHandle) : nullptr;
    if (target != nullptr) {
        object->SetFlag(varo::kObjectEnable2, varo::IsFlaggedUpChain2(target));
        object->SetFlag(varo::kObjectDisplay, varo::IsFlaggedUpChain4(target));
        target->GetWorldMatrix();
    }
    CParticleRootComponent* root = AddComponentByName<CParticleRootComponent>(object);
    if (root == nullptr) {
        object->RequestDelete();
        return nullptr;
    }
    root->m_copyPrevious = 1;  // a first placement does not sweep in from the origin
    root->Bind(record.resource, record.sourceHandle);
    if (target == nullptr) return object;
    if (CParticleRootMonitoringComponent* monitor = AddParticleRootMonitor(target)) {
        monitor->m_particleSetHandle = object->GetSearchHandle();
        monitor->m_pRoot = nullptr;
        monitor->Attach();
    }
    uint32_t handle = object->GetSearchHandle();
    void* args[1] = {&handle};
    target->SendEvent("onParticleEffect"_h, args, 1);
    return object;
}

bool CParticleController::GetStepParams(varo::PARTICLE_UPDATE_SETTINGS* settings) {
    if (settings == nullptr) return false;
    settings->stepTime = 1.0f / 30.0f;
    settings->value = 1500;
    settings->flag = 1;
    return true;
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

bool CLocusEffectController::DrawHook(const varo::DRAW_HOOK_ARGS& args) {
    return LocusRenderer::Get().HasLayerFrom(args.priority);
}

varo::CObject* CLocusEffectController::CreateLocus(const LOCUS_REQUEST& request) {
    varo::CObject* object = varo::CreatePooledObject(m_setting.objectArea, request.name, nullptr, 0);
    if (object == nullptr) return nullptr;
    object->SetTag(kLocusTag);
    CLocusEffectComponent* locus = FindOrAddComponent<CLocusEffectComponent>(object, true);
    if (locus == nullptr) {
        object->RequestDelete();
        return nullptr;
    }
    locus->Init(m_setting.objectArea, request.pointCount, request.subdivisions, request.objectA, request.boneA,
                request.objectB, request.boneB, request.info, request.timing);
    return object;
}

uint32_t CLocusEffectController::FindLocusObject(uint32_t nameHash) {
    varo::CObject* object = varo::FindObjectByNameHash(nameHash);
    return object != nullptr ? object->GetSearchHandle() : 0;
}

uint16_t CLocusEffectController::FindTexture(uint32_t nameHash) const {
    if (m_pLocusTexture == nullptr) return 0;
    return static_cast<uint16_t>(m_pLocusTexture->FindTextureIndex(nameHash));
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
