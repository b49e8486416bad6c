// CObjectPtlMoveComponent: moves its owner as if the owner were one particle. It loads a particle
// set, makes one particle from the set's first node at the owner's transform, steps it every
// frame and copies its position and scale onto the owner. While the particle lives it keeps the
// owner's effect object held in its loop; once the particle's life is over the effect is let go
// and ends by itself. Objects get it by class name from their data.
#pragma once

#include <cstdint>

#include "engine/effect/particle_emitter.h"
#include "engine/foundation/random.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"
#include "engine/object/property/property.h"

namespace varo {
class CResParticleSet;
class CEffectObjComponent;
}  // namespace varo

namespace vesk {

class CObjectPtlMoveComponent final
    : public varo::TAddPropertyCreator<CObjectPtlMoveComponent, varo::TComponent<CObjectPtlMoveComponent>> {
public:
    VARO_PROPERTY_TABLE_DECLARE();
    static varo::CComponentType* StaticComponentType();
    // The particle file played when "PTL_FILE_PATH" is not given.
    static constexpr const char* kDefaultFile = "common/effect/battle/common/eb05701/eb05701.ptlb";

    CObjectPtlMoveComponent();
    // Joins the type and hides the owner; with a path the set is requested, and a set already
    // loaded makes the particle at once (the owner shown again).
    void Register() override;
    // Drops the set reference.
    void Detach() override;
    // Loads (the default file without a path) and starts once the set is ready, then steps the
    // particle and moves the owner.
    void UpdatePhase02() override;

    bool IsStarted() const { return m_started != 0; }

    const char* m_ptlFilePath = nullptr;
    varo::CResParticleSet* m_pResource = nullptr;  // one reference held
    varo::CEffectObjComponent* m_pEffect = nullptr;  // the owner's, found on first need
    varo::PTL_PARTICLE m_particle{};
    uint8_t m_started = 0;
    uint8_t m_enabled = 1;
    uint8_t m_endRequested = 0;  // the end at the particle's life was asked

private:
    void Load(const char* path);
    // Makes the particle when the set is ready; whether it was made.
    bool TryStart();
    // The owner's local position and scale from the particle, each written only when it changed.
    void ApplyToOwner();
    varo::CPseudoRand m_random{0};
    friend struct ObjectPtlMoveComponentPeek;  // read accessors only tests use
};

bool CompleteObjectPtlMoveClass();

}  // namespace vesk
