// The particle set component's type and construction.
#include "engine/effect/particle_set.h"

#include <new>

#include "engine/effect/effect_controller.h"
#include "engine/effect/particle_def.h"
#include "engine/effect/res_particle_set.h"
#include "engine/foundation/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"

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

}  // namespace varo
