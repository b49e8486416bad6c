// CParticleCustomShaderParam: on a particle set's object, writes the position and axes of bones
// of the source object into the shader constants of the set's private node copy every frame
// (phase 0x8), as the nodes' custom shader records ask. Its type runs in phase 0x8 before the
// particle objects' draw preparation (its type name sorts first at equal rank), so a frame's draw
// sees that frame's bone values.
#pragma once

#include <cstdint>

#include "engine/object/class_registry.h"
#include "engine/object/component.h"

namespace varo {

class CParticleSetComponent;

class CParticleCustomShaderParam final
    : public TAddPropertyCreator<CParticleCustomShaderParam, TComponent<CParticleCustomShaderParam>> {
public:
    static CComponentType* StaticComponentType();

    // Finds the set on the same object and the bone source object of the name hash, and resolves
    // each record's bone once (a record naming the same bone as the one before shares its
    // entry). Inactive (no set) when the set has no node copy or the table cannot be allocated.
    void Setup(uint32_t sourceNameHash);
    void Detach() override;
    // The bone values into the copied nodes' shader constants.
    void UpdatePhase08() override;

    CParticleSetComponent* m_pSet = nullptr;  // null: inactive
    uint32_t** m_ppBoneTable = nullptr;  // per copied node: its records' bone node numbers
    uint32_t m_boneSourceHandle = 0;
    uint32_t m_sourceNameHash = 0;
    uint8_t m_tableOwned = 0;
    uint8_t m_tableArea = 0;
    // Bone matrices fetched by the last update (one per run of records on the same bone).
    uint32_t m_lastFetches = 0;

private:
    void FreeTable();
};

}  // namespace varo
