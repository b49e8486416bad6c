// The particle set component's type and construction.
#include "engine/effect/particle_set.h"

#include <cstdio>
#include <new>

#include "engine/effect/effect_controller.h"
#include "engine/effect/particle_custom_shader.h"
#include "engine/effect/particle_def.h"
#include "engine/effect/particle_obj.h"
#include "engine/effect/res_particle_set.h"
#include "engine/effect/unique_object_name.h"
#include "engine/file/res_list.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/model/anime/animation.h"
#include "engine/model/model_object.h"
#include "engine/object/component_lookup.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"

namespace varo {

CComponentType* CParticleSetComponent::StaticComponentType() {
    static CComponentType s_type("CParticleSetComponent", kPhase02);
    return &s_type;
}

CParticleSetComponent::CParticleSetComponent() {
    m_receivesMessages = 1;
}

CParticleSetComponent::~CParticleSetComponent() {
    FreeNodeCopy();
}

uint8_t CParticleSetComponent::CopyArea() const {
    const CObject* object = GetObject();
    return object != nullptr && object->GetMemHandle() != 0 ? object->GetMemHandle() : kAreaEffectObj;
}

void CParticleSetComponent::FreeNodeCopy() {
    if (m_pNodeCopy == nullptr) return;
    for (uint32_t i = 0; i < m_nodeCopyCount; ++i) {
        ReleaseNodeAllocations(&m_pNodeCopy[i]);
        m_pNodeCopy[i].~PTL_NODE_DATA();
    }
    if ((m_nodeCopyArea & 0x80u) == 0) FreeToAllocator(m_pNodeCopy, m_nodeCopyArea);
    m_pNodeCopy = nullptr;
    m_nodeCopyCount = 0;
}

bool CParticleSetComponent::MakeNodeCopy() {
    if (m_pNodeCopy != nullptr) return true;
    if (m_pResource == nullptr || !m_pResource->IsLoaded()) return false;
    const uint32_t n = m_pResource->GetCompletedNodeCount();
    if (n == 0) return false;
    const uint8_t area = CopyArea();
    void* block = AllocateFromAllocator(uint64_t{sizeof(PTL_NODE_DATA)} * n, area, {16, 0});
    if (block == nullptr) return false;
    auto* nodes = static_cast<PTL_NODE_DATA*>(block);
    for (uint32_t i = 0; i < n; ++i) {
        new (&nodes[i]) PTL_NODE_DATA();
        if (!CopyNodeData(&nodes[i], *m_pResource->GetNode(i), area)) {
            for (uint32_t k = 0; k <= i; ++k) {
                ReleaseNodeAllocations(&nodes[k]);
                nodes[k].~PTL_NODE_DATA();
            }
            FreeToAllocator(block, area);
            return false;
        }
    }
    m_pNodeCopy = nodes;
    m_nodeCopyCount = n;
    m_nodeCopyArea = area;
    return true;
}

void CParticleSetComponent::SetTint(const float* rgba) {
    if (rgba == nullptr) return;
    for (uint32_t i = 0; i < m_nodeCopyCount; ++i)
        for (int c = 0; c < 4; ++c) m_pNodeCopy[i].tint[c] = rgba[c];
}

bool CParticleSetComponent::OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) {
    if (hash == kParticleRebuildEvent) {
        m_flags ^= 0x1u;
        if (CObject* object = GetObject()) {
            for (CObject* child = object->GetFirstChild(); child != nullptr; child = child->GetNextSibling())
                child->RequestDelete();
        }
        return true;
    }
    if (hash == kParticleDeleteEvent) {
        if (CObject* object = GetObject()) object->RequestDelete();
        return true;
    }
    if (hash != "setParticleColorCRC32"_h) return TComponent<CParticleSetComponent>::OnMessage(hash, argument, count, values);
    const auto* rgba = static_cast<const float*>(argument);
    if (rgba == nullptr) return true;
    if (m_pResource != nullptr && m_pResource->IsLoaded()) {
        if (MakeNodeCopy()) SetTint(rgba);
    } else {
        m_pendingColour = TVector4(rgba[0], rgba[1], rgba[2], rgba[3]);
        m_colourPending = 1;
    }
    return true;
}

void CParticleSetComponent::Detach() {
    if (m_pResource != nullptr) {
        m_pResource->DecRef();
        m_pResource = nullptr;
    }
    FreeNodeCopy();
    TComponent<CParticleSetComponent>::Detach();
}

namespace particle_set_detail {

bool IsAlive(const CObject* object) {
    return object != nullptr && IsFlaggedUpChain2(object);
}

void RaiseSkipToEnd(CObject* owner) {
    if (auto* particles = FindComponent<CParticleObjComponent>(owner)) particles->m_skipToEnd = 1;
}

// The particle component of a child, or null for children without one (and deleted ones).
CParticleObjComponent* ChildParticles(CObject* child) {
    if (child == nullptr || child->HasFlag(kObjectPendingDelete)) return nullptr;
    return FindComponent<CParticleObjComponent>(child);
}

CParticleSetComponent* SetOfHandle(uint32_t handle, CObject** outObject) {
    CObject* object = handle != 0 ? FindObjectBySearchHandle(handle) : nullptr;
    if (outObject != nullptr) *outObject = object;
    return object != nullptr ? FindComponent<CParticleSetComponent>(object) : nullptr;
}

}  // namespace particle_set_detail

using namespace particle_set_detail;

const PTL_NODE_DATA* CParticleSetComponent::GetNodeForIndex(uint32_t index) const {
    if (m_pNodeCopy != nullptr) return index < m_nodeCopyCount ? &m_pNodeCopy[index] : nullptr;
    return m_pResource != nullptr ? m_pResource->GetNode(index) : nullptr;
}

void CParticleSetComponent::Setup(CResParticleSet* resource, uint32_t sourceHandle, bool buildNow) {
    m_sourceHandle = sourceHandle;
    if (CObject* source = sourceHandle != 0 ? FindObjectBySearchHandle(sourceHandle) : nullptr)
        m_sourceNameHash = source->GetNameCrc();
    if (resource != nullptr) resource->AddRef();
    if (m_pResource != nullptr) m_pResource->DecRef();
    m_pResource = resource;
    if (m_pResource != nullptr && m_pResource->IsLoaded()) {
        if (buildNow) {
            Build();
        } else {
            m_flags |= 0x1u;
        }
    }
}

void CParticleSetComponent::ApplyNodeExtras() {
    if ((m_flags & 0x2u) != 0) return;
    m_flags |= 0x2u;
    const uint32_t n = m_pResource->GetCompletedNodeCount();
    bool custom = false;
    for (uint32_t i = 0; i < n && !custom; ++i) custom = m_pResource->GetNode(i)->customShaderParamCount != 0;
    if (custom && MakeNodeCopy()) {
        CObject* object = GetObject();
        auto* param = object != nullptr ? dynamic_cast<CParticleCustomShaderParam*>(
                                              object->FindProperty("CParticleCustomShaderParam"_h, true))
                                        : nullptr;
        if (param != nullptr) param->Setup(m_sourceNameHash);
    }
    if (m_colourPending != 0 && MakeNodeCopy()) {
        const float rgba[4] = {m_pendingColour.x, m_pendingColour.y, m_pendingColour.z, m_pendingColour.w};
        SetTint(rgba);
        m_colourPending = 0;
    }
}

bool CParticleSetComponent::NodeAllowed(const PTL_NODE_DATA& node, uint32_t currentMotion) const {
    if (node.motionNameCount == 0) return m_motionCondition == 0 || m_motionCondition == currentMotion;
    if (m_pSourceAnimation == nullptr) return true;
    const gmdCObjPlayAnime* player = m_pSourceAnimation->GetPlayer();
    if (player == nullptr) return true;
    const uint32_t names = node.motionNameCount < 8 ? node.motionNameCount : 8u;
    for (const PLAY_MANAGE_INFO* e = player->FirstEntry(); e != nullptr; e = player->NextEntry(e)) {
        for (uint32_t k = 0; k < names; ++k) {
            if (e->m_motionHash != 0 && e->m_motionHash == node.motionNames[k]) return true;
        }
    }
    return false;
}

void CParticleSetComponent::BuildNode(CObject* source, uint32_t index) {
    CObject* object = GetObject();
    const PTL_NODE_DATA* node = GetNodeForIndex(index);
    if (object == nullptr || node == nullptr) return;
    const uint8_t list = GetParticleController()->GetParticleSearchList();
    char name[kUniqueObjectNameSize];
    std::snprintf(name, sizeof name, "ptlObj_%08x_%02x", static_cast<unsigned>(object->GetNameCrc()),
                  static_cast<unsigned>(index & 0xFFu));
    MakeUniqueObjectName(name, list);
    CObject* child = CreatePooledObject(object->GetMemHandle(), name, object, list);
    if (child == nullptr) return;
    child->SetFlag(kObjectEnable2, IsAlive(source));
    child->SetFlag(kObjectDisplay, IsFlaggedUpChain4(source));
    child->SetFlag(kObjectRoot, true);
    child->SetAttachKey(m_sourceNameHash, node->nameHash);
    child->SetTag(object->GetTag());
    auto* particles =
        dynamic_cast<CParticleObjComponent*>(child->FindProperty("CParticleObjComponent"_h, true));
    if (particles == nullptr || !particles->Setup(node, m_pResource, index, m_sourceHandle)) {
        child->RequestDelete();
        return;
    }
    if (m_stop != 0) particles->m_stop = 1;
    uint32_t handle = child->GetSearchHandle();
    void* args[1] = {&handle};
    source->SendEvent("onParticleEffect"_h, args, 1);
}

void CParticleSetComponent::Build() {
    if (m_pResource == nullptr || !m_pResource->IsLoaded()) return;
    CObject* object = GetObject();
    CObject* source = m_sourceHandle != 0 ? FindObjectBySearchHandle(m_sourceHandle) : nullptr;
    if (source == nullptr) {
        if (object != nullptr) object->RequestDelete();
        return;
    }
    ApplyNodeExtras();
    if (m_pSourceAnimation == nullptr) m_pSourceAnimation = FindAnimation(source);
    uint32_t currentMotion = 0;
    if (m_pSourceAnimation != nullptr) {
        if (const gmdCObjPlayAnime* player = m_pSourceAnimation->GetPlayer()) {
            if (const PLAY_MANAGE_INFO* first = player->FirstEntry()) currentMotion = first->m_motionHash;
        }
    }
    const uint32_t n = m_pResource->GetCompletedNodeCount();
    for (uint32_t i = 0; i < n && object != nullptr; ++i) {
        bool present = false;
        for (CObject* child = object->GetFirstChild(); child != nullptr && !present;
             child = child->GetNextSibling()) {
            const CParticleObjComponent* particles = ChildParticles(child);
            present = particles != nullptr && particles->m_nodeIndex == i;
        }
        const PTL_NODE_DATA* node = GetNodeForIndex(i);
        if (present || node == nullptr || !NodeAllowed(*node, currentMotion)) continue;
        BuildNode(source, i);
    }
    m_flags |= 0x1u;
}

void CParticleSetComponent::UpdatePhase02() {
    CObject* object = GetObject();
    if (!IsAlive(object)) return;
    if (m_pResource != nullptr) {
        if (!m_pResource->IsLoaded()) return;
        if ((m_flags & 0x1u) == 0) Build();
        if ((m_flags & 0x1u) == 0) return;
    } else if ((m_flags & 0x1u) == 0) {
        return;
    }
    CObject* source = m_sourceHandle != 0 ? FindObjectBySearchHandle(m_sourceHandle) : nullptr;
    if (source == nullptr && object->GetFirstChild() == nullptr) object->RequestDelete();
}

void CParticleSetComponent::StopEmission() {
    m_stop = 1;
    if (CObject* object = GetObject()) {
        for (CObject* child = object->GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
            if (CParticleObjComponent* particles = ChildParticles(child)) particles->m_stop = 1;
        }
    }
}

void CParticleSetComponent::ArmTimers(uint32_t motionHash) {
    CObject* object = GetObject();
    if (object == nullptr || m_pResource == nullptr) return;
    const uint32_t n = m_pResource->GetCompletedNodeCount();
    bool anyPairs = false;
    for (uint32_t i = 0; i < n && !anyPairs; ++i) anyPairs = m_pResource->GetNode(i)->motionPairCount > 0;
    if (!anyPairs) return;
    for (CObject* child = object->GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
        const CParticleObjComponent* particles = ChildParticles(child);
        const PTL_NODE_DATA* node =
            particles != nullptr ? m_pResource->GetNode(particles->m_nodeIndex) : nullptr;
        if (node == nullptr) continue;
        const uint32_t pairs = node->motionPairCount < 8 ? node->motionPairCount : 8u;
        for (uint32_t k = 0; k < pairs; ++k) {
            if (node->motionPairs[k].nameHash != motionHash) continue;
            if (auto* timer =
                    dynamic_cast<CPtlTimerComponent*>(child->FindProperty("CPtlTimerComponent"_h, true))) {
                timer->m_time = node->motionPairs[k].value;
                timer->m_callback = &RaiseSkipToEnd;
            }
            break;
        }
    }
}

// ---- the monitor ----

CParticleMonitoringComponent::CParticleMonitoringComponent() {
    m_receivesMessages = 1;
}

CParticleMonitoringComponent* AddParticleMonitor(CObject* object) {
    if (object == nullptr) return nullptr;
    if (auto* monitor = FindComponent<CParticleMonitoringComponent>(object)) return monitor;
    return AddUnlistedProperty<CParticleMonitoringComponent>(object,
                                                             CParticleMonitoringComponent::kClassName);
}

bool CParticleMonitoringComponent::OnMessage(uint32_t hash, void* argument, int32_t count, const void*) {
    if (hash == "gmdCObjectOnMotion"_h) {
        uint32_t motion = 0;
        if (argument != nullptr && count > 0) {
            if (const void* first = static_cast<void**>(argument)[0])
                std::memcpy(&motion, first, sizeof motion);
        }
        if (CParticleSetComponent* set = SetOfHandle(m_particleSetHandle, nullptr)) {
            set->Build();
            set->ArmTimers(motion);
            if (set->m_motionCondition == 0) set->m_motionCondition = motion;
        }
        return true;
    }
    if (hash == "SetupResObj"_h) {
        CObject* object = m_particleSetHandle != 0 ? FindObjectBySearchHandle(m_particleSetHandle) : nullptr;
        if (object == nullptr) return false;
        uint32_t handle = m_particleSetHandle;
        void* args[1] = {&handle};
        object->SendEvent("onParticleEffect"_h, args, 1);
        return true;
    }
    return false;
}

namespace particle_set_detail {
template <class Fn>
void ForEachParticleChild(uint32_t setHandle, Fn&& fn) {
    CObject* object = setHandle != 0 ? FindObjectBySearchHandle(setHandle) : nullptr;
    if (object == nullptr) return;
    for (CObject* child = object->GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
        if (CParticleObjComponent* particles = ChildParticles(child)) fn(*particles);
    }
}
}  // namespace particle_set_detail

void CParticleMonitoringComponent::SetColour(const float* rgba) {
    CObject* object = m_particleSetHandle != 0 ? FindObjectBySearchHandle(m_particleSetHandle) : nullptr;
    if (object != nullptr && rgba != nullptr)
        object->SendEvent("setParticleColorCRC32"_h, const_cast<float*>(rgba));
}
void CParticleMonitoringComponent::SetRateScale(float value) {
    ForEachParticleChild(m_particleSetHandle, [value](CParticleObjComponent& p) { p.m_rateScale = value; });
}
void CParticleMonitoringComponent::SetLifeScale(float value) {
    ForEachParticleChild(m_particleSetHandle, [value](CParticleObjComponent& p) { p.m_lifeScale = value; });
}
void CParticleMonitoringComponent::SetGrowth(float value) {
    ForEachParticleChild(m_particleSetHandle, [value](CParticleObjComponent& p) { p.m_growth = value; });
}
void CParticleMonitoringComponent::SetVisibilityOverride(uint8_t value) {
    ForEachParticleChild(m_particleSetHandle, [value](CParticleObjComponent& p) {
        p.m_visibilityOverrideOn = 1;
        p.m_visibilityOverride = value;
    });
}
void CParticleMonitoringComponent::SetUseSourceStepScale(uint8_t value) {
    ForEachParticleChild(m_particleSetHandle,
                         [value](CParticleObjComponent& p) { p.m_useSourceStepScale = value; });
}

void CParticleMonitoringComponent::ApplyOwnerColour() {
    CObject* set = m_particleSetHandle != 0 ? FindObjectBySearchHandle(m_particleSetHandle) : nullptr;
    gmdCObjModel* model = GetObjectModel(GetObject());
    if (set == nullptr || model == nullptr) return;
    const float rgba[4] = {model->m_colour.x, model->m_colour.y, model->m_colour.z, model->m_colour.w};
    SetColour(rgba);
}

void CParticleMonitoringComponent::DeleteParticleSet() {
    if (CObject* set = m_particleSetHandle != 0 ? FindObjectBySearchHandle(m_particleSetHandle) : nullptr)
        set->RequestDelete();
    m_particleSetHandle = 0;
}

// ---- the timer ----

CComponentType* CPtlTimerComponent::StaticComponentType() {
    static CComponentType s_type("CPtlTimerComponent", kPhase02);
    return &s_type;
}

void CPtlTimerComponent::Step(float frameTime) {
    if (frameTime <= 0.0f || m_time < 0.0f) return;
    m_time -= frameTime;
    if (m_time <= 0.0f && m_callback != nullptr) m_callback(GetObject());
}

// ---- the life-time sync ----

void CResParticleLifeTimeSyncProperty::Detach() {
    if (m_resourceKey != 0) {
        if (TResList<CResParticleSet>* list = TResListRegistry<CResParticleSet>::GetCurrentList()) {
            if (CResParticleSet* set = list->FindByHash(m_resourceKey)) set->DecRef();  // never below 0
        }
        m_resourceKey = 0;
    }
    CProperty::Detach();
}

}  // namespace varo
