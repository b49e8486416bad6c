// The do-nothing base controllers, the current-controller pointers and the engine's part of the
// particle controller.
#include "engine/effect/effect_controller.h"

#include <cstdio>
#include <cstring>

#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/effect/particle_set.h"
#include "engine/effect/res_effect_kinds.h"
#include "engine/effect/res_particle_set.h"
#include "engine/effect/unique_object_name.h"
#include "engine/file/res_list.h"
#include "engine/foundation/hash.h"
#include "engine/model/model_object.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "engine/object/property/param_value.h"
#include "engine/object/search_list.h"

namespace varo {
namespace effect_controller_detail {

class BaseLocusEffectController final : public ILocusEffectController {};

// constinit sets these up before any run-time initialiser, so the pointers below work even from
// another file's static constructors. The setters turn null back into the base objects, so callers
// dereference the pointers unchecked.
constinit IParticleController g_baseParticleController;
constinit ILineEffController g_baseLineEffController;
constinit BaseLocusEffectController g_baseLocusEffectController;
IParticleController* g_particleController = &g_baseParticleController;
ILineEffController* g_lineEffController = &g_baseLineEffController;
ILocusEffectController* g_locusEffectController = &g_baseLocusEffectController;

// Children first, then the object itself.
void SendEventChildrenFirst(CObject* object, uint32_t nameHash, void* argument, int32_t count) {
    // A parent with children A (holding A1) and B is served in the order A1, A, B, parent.
    for (CObject* child = object->GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
        SendEventChildrenFirst(child, nameHash, argument, count);
    }
    object->SendEvent(nameHash, argument, count);
}

}  // namespace effect_controller_detail

IParticleController* GetParticleController() {
    return effect_controller_detail::g_particleController;
}

// Null reinstalls the base object. The answer is the controller that was replaced, possibly that
// base object, so handing it back later restores the earlier state; nothing is deleted here.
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

// Reads the pointer at each call, so a callback registered once follows later controller swaps.
bool LineEffUtilityPhaseCallback(uint32_t phase, float) {
    return effect_controller_detail::g_lineEffController->Update(phase);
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

CResLineEff* RequestLineEffectResource(const char* name, uint32_t flags) {
    return GetLineEffController()->RequestLineEffect(name, flags);
}

uint32_t CreateLineEffect(const LINE_EFFECT_REQUEST* request) {
    return GetLineEffController()->CreateLineEffectObject(request);
}

CLineEffRootComponent* FindLineEffectRoot(uint32_t objectHandle) {
    return GetLineEffController()->FindLineEffectComponent(objectHandle);
}

void SetupLineEffFromValues(CObject* owner, ParamValueTable* values, CResProperty* record) {
    GetLineEffController()->SetupLineEff(owner, values, record);
}

bool SetupLineEffOwner(CObject* owner, const void* record) {
    return GetLineEffController()->Setup(owner, record);
}

uint32_t CreateLocusEffect(const LOCUS_OBJECT_REQUEST* request) {
    return GetLocusEffectController()->CreateLocusObject(request);
}

uint32_t FindLocusEffect(uint32_t nameHash) {
    return GetLocusEffectController()->FindLocusObject(nameHash);
}

// Loading, creation and the pre-build test below read this copy, so Init has to come before them.
bool CParticleControllerBase::Init(const PARTICLE_CONTROLLER_SETTING& setting) {
    m_setting = setting;
    return true;
}

CResParticleSet* CParticleControllerBase::LoadParticleSet(const char* path, uint32_t flags) {
    // The flags are cut to their low 8 bits: 0x101 arrives as 0x01.
    return RequestParticleSetLoad(m_setting.resourceArea, static_cast<uint8_t>(flags), path);
}

// Null means no free name or no object from the pool. A missing source or set component is
// tolerated: the object is still returned, only without the steps that need them.
CObject* CParticleControllerBase::CreateParticleSet(const PARTICLE_SET_CREATE& record) {
    char name[kUniqueObjectNameSize];
    // The record is const and the name may have to change, hence the local copy. It takes the full
    // buffer size whatever the text's length, and the last byte is forced to zero in case the name
    // fills it.
    std::memcpy(name, record.name, sizeof name);
    name[sizeof name - 1] = '\0';
    if (!MakeUniqueObjectName(name, m_setting.searchList)) {
        // Every numbered variant is taken: a second object of that name would make lookups by
        // name ambiguous, so none is made.
        return nullptr;
    }
    CObject* object = CreatePooledObject(m_setting.objectArea, name, nullptr, m_setting.searchList);
    if (object == nullptr) return nullptr;
    object->SetTag(record.tag);
    CObject* source = record.sourceHandle != 0 ? FindObjectBySearchHandle(record.sourceHandle) : nullptr;
    if (source != nullptr) {
        object->SetFlag(kObjectEnabled, IsFlaggedUpChain2(source));
        object->SetFlag(kObjectDisplay, IsFlaggedUpChain4(source));
        source->GetWorldMatrix();
    }
    auto* set = dynamic_cast<CParticleSetComponent*>(object->FindProperty("CParticleSetComponent"_h, true));
    if (set != nullptr) set->Setup(record.resource, record.sourceHandle, record.buildNow != 0);
    if (source != nullptr) {
        if (CParticleMonitoringComponent* monitor = AddParticleMonitor(source)) {
            monitor->m_particleSetHandle = object->GetSearchHandle();
            monitor->ApplyOwnerColour();
        }
    }
    return object;
}

// Answers true in every case, a failed load or creation included, so the result does not tell
// whether a particle set was made.
bool CParticleControllerBase::OnMotionEvent(CObject* object, const PARTICLE_EVENT_ENTRY* entry) {
    static const uint32_t s_fileHash = CalcNameHash("File");
    if (object == nullptr || entry == nullptr || entry->keyHash != s_fileHash || entry->value == nullptr)
        return true;
    CResParticleSet* resource = LoadParticleSet(entry->value);
    if (resource == nullptr) return true;
    if (object->GetTag() == m_setting.prebuildTag) {
        // A pre-built effect object only keeps the set loaded for as long as it lives.
        auto* sync = dynamic_cast<CResParticleLifeTimeSyncProperty*>(
            object->FindProperty("CResParticleLifeTimeSyncProperty"_h, true));
        // Key 0 means the property holds no set yet. The first File event stores the key and adds
        // one reference; a second finds the key set and adds none, even if it names another set.
        if (sync != nullptr && sync->m_resourceKey == 0) {
            sync->m_resourceKey = resource->GetNameHash();
            resource->AddRef();
        }
        return true;
    }
    PARTICLE_SET_CREATE record;
    // A CRC of 0x1A2B gives ptlRoot_00001a2b. Repeated events on one object ask for the same name,
    // which CreateParticleSet then makes unique.
    std::snprintf(record.name, sizeof record.name, "ptlRoot_%08x",
                  static_cast<unsigned>(object->GetNameCrc()));
    record.resource = resource;
    record.sourceHandle = object->GetSearchHandle();
    record.tag = object->GetTag();
    record.buildNow = IsFlaggedUpChain2(object) ? 1 : 0;
    CreateParticleSet(record);
    return true;
}

// Only the first parameter is read, as if it were a motion event's entry. The entry borrows the
// text pointer for the call, and OnMotionEvent turns away a null text.
bool CParticleControllerBase::SetupFromParameters(CObject* object, const PropertyValueRecord* params,
                                                  uint32_t count) {
    if (params == nullptr || count == 0) return true;
    PARTICLE_EVENT_ENTRY entry;
    entry.keyHash = params[0].m_nameHash;
    entry.value = params[0].m_value.GetText();
    return OnMotionEvent(object, &entry);
}

// Drops one reference without knowing who took it, so each call must pair with one taken earlier.
// Without a current list, or with a hash not in it, nothing happens.
void CParticleControllerBase::ReleaseParticleSet(uint32_t nameHash) {
    TResList<CResParticleSet>* list = TResListRegistry<CResParticleSet>::GetCurrentList();
    if (list == nullptr) return;
    if (CResParticleSet* set = list->FindByHash(nameHash)) set->DecRef();  // never below 0
}

// Every receiver gets the same argument pointer, so what one handler writes there the next one
// sees.
bool CParticleControllerBase::SendEventToAll(uint32_t nameHash, void* argument, int32_t count) {
    // Everything under the default parent, where particle sets and effects are made.
    if (CObject* top = GetCurrentObject()) {
        effect_controller_detail::SendEventChildrenFirst(top, nameHash, argument, count);
    }
    return true;
}

bool CParticleControllerBase::SetEffectParticleAlpha(uint32_t effectHandle, float alpha) {
    CEffectObjComponent* effect = effectHandle != 0 ? GetEffectComponent(effectHandle) : nullptr;
    if (effect == nullptr) return false;
    effect->SetParticleAlpha(alpha);
    return true;
}

// ---- line effects as the draw side sees them -------------------------------------------------

namespace line_effect_ops_detail {
LINE_EFFECT_DRAW_OPS g_lineEffectOps;
EFFECT_LIGHT_CONSTANTS g_effectLightConstants;

// The curve passes through the inner points: u = 0 gives p1 and u = 1 gives p2, while p0 and p3
// only shape the bend. For 0, 1, 2, 3 at u = 0.5 the square and cubic terms vanish, leaving 0.5 *
// (2 + 1) = 1.5.
float CatmullRom(float p0, float p1, float p2, float p3, float u) {
    const float u2 = u * u;
    const float u3 = u2 * u;
    return 0.5f * ((2.0f * p1) + (-p0 + p2) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * u3);
}
}  // namespace line_effect_ops_detail

// The table is copied, so the caller's may be temporary. References from GetLineEffectDrawOps stay
// valid and show the new contents.
void SetLineEffectDrawOps(const LINE_EFFECT_DRAW_OPS* ops) {
    line_effect_ops_detail::g_lineEffectOps = ops != nullptr ? *ops : LINE_EFFECT_DRAW_OPS{};
}

const LINE_EFFECT_DRAW_OPS& GetLineEffectDrawOps() {
    return line_effect_ops_detail::g_lineEffectOps;
}

EFFECT_LIGHT_CONSTANTS& GetEffectLightConstants() {
    return line_effect_ops_detail::g_effectLightConstants;
}

// Points and rows are packed triples of floats. outRows needs room for (pointCount - 1) *
// (subdivisions + 1) + 1 rows: 4 points with 3 subdivisions give 3 * 4 + 1 = 13 rows, or 39
// floats. It must not overlap points, which are still read while rows are written.
void SubdivideLinePoints(const float* points, uint32_t pointCount, uint32_t subdivisions, float* outRows) {
    if (points == nullptr || outRows == nullptr || pointCount == 0) return;
    const uint32_t steps = subdivisions + 1;
    uint32_t row = 0;
    for (uint32_t i = 0; i + 1 < pointCount; ++i) {
        // The ends have no outer neighbour, so the end point is used twice. With 3 points, segment
        // 0 takes points 0, 0, 1, 2 and segment 1 takes 0, 1, 2, 2.
        const float* p0 = &points[3 * (i > 0 ? i - 1 : 0)];
        const float* p1 = &points[3 * i];
        const float* p2 = &points[3 * (i + 1)];
        const float* p3 = &points[3 * (i + 2 < pointCount ? i + 2 : pointCount - 1)];
        for (uint32_t k = 0; k < steps; ++k, ++row) {
            // u stops short of 1 (0, 0.25, 0.5, 0.75 for 4 steps), so a point shared by two
            // segments is written once, by the later one.
            const float u = static_cast<float>(k) / static_cast<float>(steps);
            for (uint32_t c = 0; c < 3; ++c) {
                outRows[3 * row + c] = line_effect_ops_detail::CatmullRom(p0[c], p1[c], p2[c], p3[c], u);
            }
        }
    }
    // No segment reaches u = 1, so the last point is added here; a single point skips the loop and
    // gives just this row.
    for (uint32_t c = 0; c < 3; ++c) outRows[3 * row + c] = points[3 * (pointCount - 1) + c];
}

}  // namespace varo
