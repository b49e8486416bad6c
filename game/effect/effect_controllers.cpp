// The static controller objects and their start-up registration.
#include "game/effect/effect_controllers.h"

#include <cmath>
#include <cstring>

#include "engine/effect/particle_set.h"
#include "engine/effect/unique_object_name.h"
#include "engine/file/res_request.h"
#include "engine/foundation/hash.h"
#include "engine/light/light_data.h"
#include "engine/model/model_object.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "engine/object/object_link.h"
#include "engine/object/search_list.h"
#include "engine/render/res_texture.h"
#include "game/effect/add_component.h"
#include "game/effect/effect_global_param.h"
#include "game/effect/particle_root.h"

namespace vesk {
namespace effect_controllers_detail {
// Answers the engine's requests for particle sets, line effects and weapon-style locus objects
// through three static controllers, which InstallEffectControllers sets up and registers. Being
// constinit, they are initialised before any dynamic initialiser runs. Particle work centres on a
// monitor component on the source object: creating a set stores its handle there, and later
// lookups and commands find the set's monitor through the source's handle. Wind smoothing reads
// factors cached in the global effect parameters, which RefreshSmoothingFactors updates. The locus
// side makes pooled objects and shares one counted texture, which must be loaded before texture
// indices are looked up.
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

// Resources that use the set component go to the base class; the rest get a pooled object with a
// root component bound here. Null means nothing usable was made. A source handle that finds no
// object is not a failure: the set is still returned, but without copied flags, monitor or event.
varo::CObject* CParticleController::CreateParticleSet(const varo::PARTICLE_SET_CREATE& record) {
    using varo::operator""_h;
    if (record.resource == nullptr) return nullptr;
    if (UsesParticleSetComponent(record.resource)) return varo::CParticleControllerBase::CreateParticleSet(record);
    char name[varo::kUniqueObjectNameSize];
    std::memcpy(name, record.name, sizeof name);
    // The copy takes the whole buffer whatever the length of the name, so the last byte is forced
    // to a terminator before the name is used as a string.
    name[sizeof name - 1] = '\0';
    if (!varo::MakeUniqueObjectName(name, m_setting.searchList)) return nullptr;
    varo::CObject* object = varo::CreatePooledObject(m_setting.objectArea, name, nullptr, m_setting.searchList);
    if (object == nullptr) return nullptr;
    object->SetTag(record.tag);
    varo::CObject* target =
        record.sourceHandle != 0 ? varo::FindObjectBySearchHandle(record.sourceHandle) : nullptr;
    if (target != nullptr) {
        // The new object takes the enable and display state that holds up the source's whole
        // parent chain, so a set made on a hidden source starts hidden too. This copies the state
        // once, at creation.
        object->SetFlag(varo::kObjectEnable2, varo::IsFlaggedUpChain2(target));
        object->SetFlag(varo::kObjectDisplay, varo::IsFlaggedUpChain4(target));
        target->GetWorldMatrix();
    }
    CParticleRootComponent* root = AddComponentByName<CParticleRootComponent>(object);
    if (root == nullptr) {
        // The pooled object already exists at this point, so it has to be given back on failure;
        // returning alone would leave an empty object behind.
        object->RequestDelete();
        return nullptr;
    }
    root->m_copyPrevious = 1;  // a first placement does not sweep in from the origin
    root->Bind(record.resource, record.sourceHandle);
    if (target == nullptr) return object;
    if (CParticleRootMonitoringComponent* monitor = AddParticleRootMonitor(target)) {
        // This handle is what GetParticleSetHandle later returns for the source object. The fields
        // are filled before Attach, so the monitor is never attached with the values of an earlier
        // set.
        monitor->m_particleSetHandle = object->GetSearchHandle();
        monitor->m_pRoot = nullptr;
        monitor->Attach();
    }
    uint32_t handle = object->GetSearchHandle();
    // The argument points at a local variable, so a receiver must copy the handle during the event
    // and not keep the pointer.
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

namespace effect_controllers_detail {

// 0.01 ^ (1 / (time x 60)): what is left of a gap after one frame at 60 frames a second, so that
// a hundredth is left after `time` seconds. The cached factor while the time is the one it was
// computed for.
float SmoothingFactorFor(float time, float lastTime, float cached) {
    // An exact compare is enough, because the last time is stored as a plain copy of the
    // parameter. Example: a time of 0.5 gives 30 frames and 0.01 ^ (1/30), about 0.858 per frame.
    // A time of zero or less would divide by zero or turn the decay into growth, so the cached
    // factor stands.
    if (time == lastTime) return cached;
    const float frames = time * 60.0f;
    return frames > 0.0f ? std::pow(0.01f, 1.0f / frames) : cached;
}

// Returns the first match in link order, so with several monitors on one object the later ones are
// not reached. Null is accepted, which lets callers pass a failed lookup straight in.
varo::IParticleMonitoringComponent* FindParticleMonitor(const varo::CObject* object) {
    if (object == nullptr) return nullptr;
    for (varo::CObjectLink* link = object->GetFirstProperty(); link != nullptr; link = link->GetNextLink()) {
        if (auto* monitor = dynamic_cast<varo::IParticleMonitoringComponent*>(link)) return monitor;
    }
    return nullptr;
}

bool ReadTruth(const varo::ParamValue& value) {
    // Floats are compared as floats, so 0.5 counts as true; every other type is read as an
    // integer.
    return value.m_type == varo::kParamFloat ? value.GetFloat() != 0.0f : value.GetInt() != 0;
}

}  // namespace effect_controllers_detail

// False only reports a missing output. Where no area wind applies, the answer is true with a zero
// vector, so callers need not clear it first. Example: an area wind of (5, 0, 0) gives (0.5, 0,
// 0).
bool CParticleController::GetWind(const varo::TVector3& position, varo::TVector3* out) {
    if (out == nullptr) return false;
    // The area light's wind, the same answer CMapWindManager::GetAreaLightWind gives (one
    // implementation, varo::FindAreaWindAt), scaled down for particles.
    varo::TVector3 area(0.0f, 0.0f, 0.0f);
    if (varo::FindAreaWindAt(&area, position, 30.0f)) {
        *out = varo::TVector3(area.x * 0.1f, area.y * 0.1f, area.z * 0.1f);
    } else {
        *out = varo::TVector3(0.0f, 0.0f, 0.0f);
    }
    return true;
}

// Zero stands for no handle, no object found or no monitor on it.
uint32_t CParticleController::GetParticleSetHandle(uint32_t objectHandle) {
    const varo::CObject* object = objectHandle != 0 ? varo::FindObjectBySearchHandle(objectHandle) : nullptr;
    const varo::IParticleMonitoringComponent* monitor = effect_controllers_detail::FindParticleMonitor(object);
    return monitor != nullptr ? monitor->m_particleSetHandle : 0;
}

varo::CObject* CParticleController::GetParticleSetObject(uint32_t objectHandle) {
    const uint32_t handle = GetParticleSetHandle(objectHandle);
    return handle != 0 ? varo::FindObjectBySearchHandle(handle) : nullptr;
}

// The values must hold four entries for kind 1 and one for kinds 2 to 6, since they are read
// without a count. False means that no monitor was found or the kind is unknown, and nothing was
// changed.
bool CParticleController::ApplyParticleCommand(const varo::PARTICLE_PARAM_REQUEST& request) {
    using namespace effect_controllers_detail;
    varo::CObject* target = request.targetHandle != 0 ? varo::FindObjectBySearchHandle(request.targetHandle) : nullptr;
    varo::IParticleMonitoringComponent* monitor = FindParticleMonitor(target);
    if (monitor == nullptr) return false;
    const varo::ParamValue* v = request.values;
    switch (request.kind) {
    case 1: {
        const float rgba[4] = {v[0].GetFloat(), v[1].GetFloat(), v[2].GetFloat(), v[3].GetFloat()};
        monitor->SetColour(rgba);
        break;
    }
    case 2: monitor->SetRateScale(v[0].GetFloat()); break;
    case 3: monitor->SetLifeScale(v[0].GetFloat()); break;
    case 4: monitor->SetGrowth(v[0].GetFloat()); break;
    case 5: monitor->SetVisibilityOverride(ReadTruth(v[0]) ? 1 : 0); break;
    case 6: monitor->SetUseSourceStepScale(ReadTruth(v[0]) ? 1 : 0); break;
    default: return false;
    }
    return true;
}

// Advances the caller's wind by one frame of smoothing, so a second call in the same frame smooths
// twice. The wind and its state flag belong to the caller and must persist between calls. The
// factors are computed here but not stored; RefreshSmoothingFactors does that.
bool CParticleController::GetParticleWind(varo::TVector3* wind, const varo::PTL_WIND_QUERY* query) {
    using namespace effect_controllers_detail;
    if (wind == nullptr || query == nullptr || query->windState == nullptr || query->node == nullptr) return false;
    const CEffectGlobalParam& p = GetEffectGlobalParam();
    const float follow =
        SmoothingFactorFor(p.wind_move_particle_accel_revise_time, p.lastAccelReviseTime, p.accelReviseFactor);
    const float damping =
        SmoothingFactorFor(p.wind_move_particle_reduce_revise_time, p.lastReduceReviseTime, p.reduceReviseFactor);
    // Maps the input from -1..1 to 0..1 before scaling: -1 gives no wind, 0 half the intensity and
    // 1 all of it.
    const float g = (m_smoothingInput + 1.0f) * 0.5f * p.wind_move_particle_intensity;
    const varo::TVector3 input(query->context.x * g, query->context.y * g, query->context.z * g);
    if (*query->windState != 0) {
        // The input's share is added, while the old wind is shrunk only by the damping below.
        // Example for one axis: wind 2, input 1, follow 0.9 and damping 0.9 give 2.1, then 1.89.
        // With state 0 the old wind is ignored and the input taken whole, so the first call needs
        // no initialised vector.
        const float k = 1.0f - follow;
        *wind = varo::TVector3(wind->x + input.x * k, wind->y + input.y * k, wind->z + input.z * k);
    } else {
        *wind = input;
        *query->windState = 1;
    }
    *wind = varo::TVector3(wind->x * damping, wind->y * damping, wind->z * damping);
    return true;
}

void CParticleController::RefreshSmoothingFactors() {
    using namespace effect_controllers_detail;
    CEffectGlobalParam& p = GetEffectGlobalParam();
    const float follow =
        SmoothingFactorFor(p.wind_move_particle_accel_revise_time, p.lastAccelReviseTime, p.accelReviseFactor);
    // The same test as in SmoothingFactorFor, so factor and time are stored together and only when
    // the factor belongs to that time. Going from 0.5 to 0 and back to 0.5 therefore still finds
    // the right cached factor.
    if (p.wind_move_particle_accel_revise_time * 60.0f > 0.0f) {
        p.accelReviseFactor = follow;
        p.lastAccelReviseTime = p.wind_move_particle_accel_revise_time;
    }
    const float damping =
        SmoothingFactorFor(p.wind_move_particle_reduce_revise_time, p.lastReduceReviseTime, p.reduceReviseFactor);
    if (p.wind_move_particle_reduce_revise_time * 60.0f > 0.0f) {
        p.reduceReviseFactor = damping;
        p.lastReduceReviseTime = p.wind_move_particle_reduce_revise_time;
    }
}

void CParticleController::SetSmoothingInput(float value) {
    // The clamp keeps the wind gain in GetParticleWind between zero and the full intensity; an
    // input of 3 is stored as 1.
    m_smoothingInput = value < -1.0f ? -1.0f : (value > 1.0f ? 1.0f : value);
}

bool CLocusEffectController::LoadLocusTexture(uint8_t areaId, const char* path) {
    // A held texture wins: a different path is ignored until ReleaseLocusTexture has been called.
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
    // Clearing the pointer makes a second release harmless and lets the next load take another
    // path.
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

// Callers get a search handle instead of a pointer; 0 covers both a null request and a failed
// creation.
uint32_t CLocusEffectController::CreateLocusObject(const varo::LOCUS_OBJECT_REQUEST* request) {
    const varo::CObject* object = request != nullptr ? CreateLocus(*request) : nullptr;
    return object != nullptr ? object->GetSearchHandle() : 0;
}

uint32_t CLocusEffectController::FindLocusObject(uint32_t nameHash) {
    varo::CObject* object = varo::FindObjectByNameHash(nameHash);
    return object != nullptr ? object->GetSearchHandle() : 0;
}

uint16_t CLocusEffectController::FindTexture(uint32_t nameHash) const {
    if (m_pLocusTexture == nullptr) return 0;
    // The index is narrowed to 16 bits, so a result of -1 would arrive as 65535.
    return static_cast<uint16_t>(m_pLocusTexture->FindTextureIndex(nameHash));
}

void InstallEffectControllers() {
    using namespace effect_controllers_detail;
    // Settings go in before the controllers are registered, so the engine never reaches one that
    // is not set up.
    g_particleController.Init(varo::PARTICLE_CONTROLLER_SETTING{});
    g_lineEffController.SetSetting(varo::LINE_EFF_CONTROLLER_SETTING{});
    g_locusEffectController.Init(varo::LOCUS_EFFECT_CONTROLLER_SETTING{});
    varo::SetParticleController(&g_particleController);
    varo::SetLineEffController(&g_lineEffController);
    varo::SetLocusEffectController(&g_locusEffectController);
}

// Only the engine's pointers are cleared; the static objects live on, and a held locus texture is
// released separately.
void UninstallEffectControllers() {
    varo::SetParticleController(nullptr);
    varo::SetLineEffController(nullptr);
    varo::SetLocusEffectController(nullptr);
}

}  // namespace vesk
