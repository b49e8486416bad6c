// The particle set component's type and construction.
#include "engine/effect/particle_set.h"

#include "engine/object/component_type.h"

namespace varo {

CComponentType* CParticleSetComponent::StaticComponentType() {
    static CComponentType s_type("CParticleSetComponent", kPhase02);
    return &s_type;
}

CParticleSetComponent::CParticleSetComponent() {
    m_receivesMessages = 1;
}

}  // namespace varo
