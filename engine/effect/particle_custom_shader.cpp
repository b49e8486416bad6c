// The particle custom shader parameters: bone resolution and the per-frame constant writes.
#include "engine/effect/particle_custom_shader.h"

#include <cstring>

#include "engine/effect/effect_controller.h"
#include "engine/effect/particle_def.h"
#include "engine/effect/particle_set.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/object/component_lookup.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"

namespace varo {

// Copies bone positions and axes into shader constants, driven by the records that the definition
// reader sorted by bone hash. Setup finds the particle set and the source object, then allocates
// one table; UpdatePhase08 looks the source up again by handle and writes into the set's node
// copy. A null set pointer or table turns the update off, which is how a failed Setup and Detach
// both stop it.
CComponentType* CParticleCustomShaderParam::StaticComponentType() {
    static CComponentType s_type("CParticleCustomShaderParam", kPhase08);
    return &s_type;
}

// Clears the pointer and the owned mark whether or not the block was freed, so a second call does
// nothing.
void CParticleCustomShaderParam::FreeTable() {
    if (m_ppBoneTable != nullptr && m_tableOwned != 0 && (m_tableArea & 0x80u) == 0)
        FreeToAllocator(m_ppBoneTable, m_tableArea);
    m_ppBoneTable = nullptr;
    m_tableOwned = 0;
}

void CParticleCustomShaderParam::Setup(uint32_t sourceNameHash) {
    m_sourceNameHash = sourceNameHash;
    CObject* object = GetObject();
    m_pSet = FindComponent<CParticleSetComponent>(object);
    if (m_pSet == nullptr || m_pSet->m_nodeCopyCount == 0) {
        m_pSet = nullptr;
        return;
    }
    CObject* source = FindObjectByNameHash(sourceNameHash);
    m_boneSourceHandle = source != nullptr ? source->GetSearchHandle() : 0;
    FreeTable();
    const uint32_t nodes = m_pSet->m_nodeCopyCount;
    uint64_t records = 0;
    for (uint32_t j = 0; j < nodes; ++j) records += m_pSet->m_pNodeCopy[j].customShaderParamCount;
    // One block holds a pointer per node and then a number per record. With 8-byte pointers, two
    // nodes with 3 and 1 records take 2 x 8 + 4 x 4 = 32 bytes, and the numbers start at byte 16.
    const uint64_t bytes = uint64_t{nodes} * sizeof(uint32_t*) + records * sizeof(uint32_t);
    m_tableArea = object->GetMemHandle() != 0 ? object->GetMemHandle() : kAreaEffectObj;
    void* block = AllocateFromAllocator(bytes, m_tableArea, {16, 0});
    if (block == nullptr) {
        m_pSet = nullptr;
        return;
    }
    // Zeroed because the loop below writes only the entries it resolves.
    std::memset(block, 0, bytes);
    m_ppBoneTable = static_cast<uint32_t**>(block);
    m_tableOwned = 1;
    auto* entries = reinterpret_cast<uint32_t*>(m_ppBoneTable + nodes);
    uint32_t previous = 0;
    for (uint32_t j = 0; j < nodes; ++j) {
        const PTL_NODE_DATA& node = m_pSet->m_pNodeCopy[j];
        m_ppBoneTable[j] = entries;
        for (uint32_t k = 0; k < node.customShaderParamCount; ++k) {
            const uint32_t bone = node.customShaderParams[k].boneHash;
            if (bone != 0 && bone != previous && source != nullptr)
                entries[k] = source->FindNode(bone) & 0xFFFFu;
            previous = bone;
        }
        entries += node.customShaderParamCount;
    }
}

void CParticleCustomShaderParam::Detach() {
    m_pSet = nullptr;
    FreeTable();
    TComponent<CParticleCustomShaderParam>::Detach();
}

void CParticleCustomShaderParam::UpdatePhase08() {
    if (m_pSet == nullptr || m_pSet->m_pNodeCopy == nullptr || m_ppBoneTable == nullptr) return;
    // Looked up by handle each frame instead of keeping a pointer, so a source that can no longer
    // be found gives null and nothing is written.
    CObject* source = m_boneSourceHandle != 0 ? FindObjectBySearchHandle(m_boneSourceHandle) : nullptr;
    // Records without a bone are skipped, so starting at 0 makes the first usable record fetch its
    // matrix.
    uint32_t previous = 0;
    const TMatrix34* bone = nullptr;
    float axes[2][3] = {};  // Z axis, Y axis
    bool axisDone[2] = {false, false};
    m_lastFetches = 0;
    for (uint32_t j = 0; j < m_pSet->m_nodeCopyCount; ++j) {
        PTL_NODE_DATA& node = m_pSet->m_pNodeCopy[j];
        for (uint32_t k = 0; k < node.customShaderParamCount; ++k) {
            const PTL_CUSTOM_SHADER_PARAM& record = node.customShaderParams[k];
            if (record.boneHash == 0 || record.kind == 0 || record.kind > 12) continue;
            if (record.boneHash != previous) {
                previous = record.boneHash;
                uint32_t cell = 0;
                bone = source != nullptr ? source->GetNodeWorldMatrix(&cell, record.boneHash) : nullptr;
                // The cached axes belong to the previous bone and must be dropped with it, or this
                // bone's records would get the old axes.
                axisDone[0] = axisDone[1] = false;
                ++m_lastFetches;
            }
            if (bone == nullptr || record.vectorIndex > 7 || record.componentIndex > 3) continue;
            // Position, Z axis (third column) or Y axis (second column), computed on first use.
            const uint32_t group = record.kind <= 9 ? (record.kind - 1) / 3 : record.kind - 10;
            float value[3];
            if (group == 0) {
                for (int r = 0; r < 3; ++r) value[r] = bone->m[r][3];
            } else {
                // Group 1 (Z) uses slot 0 and group 2 (Y) slot 1; group 0, the position, was
                // handled above. Kind 5 gives group (5 - 1) / 3 = 1, and kind 12 gives group 12 -
                // 10 = 2.
                const int slot = static_cast<int>(group) - 1;
                if (!axisDone[slot]) {
                    const int column = group == 1 ? 2 : 1;
                    for (int r = 0; r < 3; ++r) axes[slot][r] = bone->m[r][column];
                    axisDone[slot] = true;
                }
                for (int r = 0; r < 3; ++r) value[r] = axes[slot][r];
            }
            float* vec = node.shaderConstants[record.vectorIndex];
            if (record.kind <= 9) {
                // Kinds 1 to 9 write one component: kind 5 takes (5 - 1) % 3 = 1, the y of the Z
                // axis, into the component the record names.
                vec[record.componentIndex] = value[(record.kind - 1) % 3];
            } else {
                // Kinds 10 to 12 write x, y and z from the start of the vector; componentIndex is
                // not used and the fourth value stays as it was.
                for (int r = 0; r < 3; ++r) vec[r] = value[r];
            }
        }
    }
}

}  // namespace varo
