// The object moved as one particle (see object_ptl_move.h).
#include "game/effect/object_ptl_move.h"

#include <cmath>

#include "engine/effect/effect_controller.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/effect/particle_def.h"
#include "engine/effect/res_particle_set.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/foundation/registration.h"
#include "engine/object/component_lookup.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "engine/runtime/random_channels.h"

namespace vesk {
using varo::operator""_h;

// clang-format off
VARO_PROPERTY_TABLE(CObjectPtlMoveComponent, varo::CComponent::PropertyTable()){
    // Moves the owning object by running a single particle and copying its position and scale onto
    // it. The set is loaded from this path in Register, or from the default file in UpdatePhase02;
    // TryStart then waits for the set, makes the particle from its first node and shows the owner.
    // After that, each UpdatePhase02 steps the particle, renews the hold on the owner's effect
    // while the particle lives, and calls ApplyToOwner. Detach gives the set back.
    VARO_PROP_NAMED(m_ptlFilePath, "PTL_FILE_PATH", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
} VARO_PROPERTY_TABLE_END;
// clang-format on

varo::CComponentType* CObjectPtlMoveComponent::StaticComponentType() {
    static varo::CComponentType s_type("CObjectPtlMoveComponent", varo::kPhase02);
    return &s_type;
}

CObjectPtlMoveComponent::CObjectPtlMoveComponent() {
    varo::ResetParticle(m_particle);
}

void CObjectPtlMoveComponent::Load(const char* path) {
    // A set already held ends the call at once, so UpdatePhase02 can call this on each frame until
    // the particle starts.
    if (m_pResource != nullptr || path == nullptr || path[0] == '\0') return;
    varo::CResParticleSet* set = varo::GetParticleController()->LoadParticleSet(path);
    if (set == nullptr) return;
    set->AddRef();
    m_pResource = set;
}

// Each early return leaves m_started as it was, so UpdatePhase02 tries again on the next frame.
bool CObjectPtlMoveComponent::TryStart() {
    varo::CObject* owner = GetObject();
    if (owner == nullptr || m_pResource == nullptr || !m_pResource->IsLoaded()) return false;
    const varo::PTL_NODE_DATA* node = m_pResource->GetNode(0);
    if (node == nullptr) return false;  // a set without nodes moves nothing
    const uint16_t channel =
        varo::GetParticleController()->PickRandomChannel(node, &varo::GetIdentityMatrix34(), &varo::GetIdentityQuat());
    // Seeded before InitParticle, which takes this generator.
    m_random.Seed(varo::NextInt(channel, 0));
    varo::ResetParticle(m_particle);
    // Reads the owner's world matrix, so it must run before ApplyToOwner moves the owner. The
    // owner is shown last, once it stands where the particle is.
    varo::InitParticle(m_particle, *node, owner->GetWorldMatrix(), nullptr, 1.0f, 0.0f, m_random);
    m_started = 1;
    ApplyToOwner();
    owner->SetFlag(varo::kObjectDisplay, true);
    return true;
}

void CObjectPtlMoveComponent::ApplyToOwner() {
    varo::CObject* owner = GetObject();
    if (owner == nullptr) return;
    const varo::TVector3& b = m_particle.baseScale;
    const varo::TVector3& s = m_particle.scale;
    // Multiplied per axis: a base of 2 and a scale of 0.5 give 1. The tiny replacement below needs
    // all three products to be zero; a single flat axis stays zero.
    varo::TVector3 scale(b.x * s.x, b.y * s.y, b.z * s.z);
    // A zero scale would make the owner's matrix singular: keep it tiny instead.
    if (scale.x * scale.x + scale.y * scale.y + scale.z * scale.z == 0.0f) scale = varo::TVector3(1e-8f, 1e-8f, 1e-8f);
    const varo::TVector3& pos = m_particle.position;
    const varo::TVector3& oldPos = owner->GetLocalPos();
    if (oldPos.x != pos.x || oldPos.y != pos.y || oldPos.z != pos.z) owner->SetLocalPos(pos);
    const varo::TVector3& oldScale = owner->GetLocalScale();
    if (oldScale.x != scale.x || oldScale.y != scale.y || oldScale.z != scale.z) owner->SetLocalScale(scale);
}

void CObjectPtlMoveComponent::Register() {
    varo::TComponent<CObjectPtlMoveComponent>::Register();
    varo::CObject* owner = GetObject();
    if (owner == nullptr) return;
    owner->SetFlag(varo::kObjectDisplay, false);
    // Without a path the load waits for UpdatePhase02, which falls back to the default file.
    if (m_ptlFilePath != nullptr) {
        Load(m_ptlFilePath);
        TryStart();
    }
}

void CObjectPtlMoveComponent::Detach() {
    if (m_pResource != nullptr) {
        // Gives back the reference Load took; clearing the pointer keeps a second Detach from
        // giving it back twice.
        m_pResource->DecRef();
        m_pResource = nullptr;
    }
    varo::TComponent<CObjectPtlMoveComponent>::Detach();
}

void CObjectPtlMoveComponent::UpdatePhase02() {
    varo::CObject* owner = GetObject();
    if (owner == nullptr || m_enabled == 0) return;
    if (m_started == 0) {
        Load(m_ptlFilePath != nullptr ? m_ptlFilePath : kDefaultFile);
        if (!TryStart()) return;
    }
    const varo::PTL_NODE_DATA* node = m_pResource != nullptr ? m_pResource->GetNode(0) : nullptr;
    if (node == nullptr) return;
    const varo::TVector3 zero(0.0f, 0.0f, 0.0f);
    varo::UpdateParticle(m_particle, *node, GetDeltaTime(), 1.0f, owner->GetWorldMatrix(),
                         varo::TVector3(1.0f, 1.0f, 1.0f), zero, zero);
    // The effect is held while the particle lives; once past its life it is asked once more to
    // end at once (a hold of no time, never renewed), so that an effect never held ends too.
    const bool alive = m_particle.life > m_particle.age;
    if (alive || m_endRequested == 0) {
        if (m_pEffect == nullptr) m_pEffect = varo::FindComponent<varo::CEffectObjComponent>(owner);
        if (m_pEffect != nullptr) m_pEffect->SetHold(0.0f);
        if (!alive) m_endRequested = 1;
    }
    ApplyToOwner();
}

bool CompleteObjectPtlMoveClass() {
    return varo::CompleteAndBindClass<CObjectPtlMoveComponent>("CObjectPtlMoveComponent"_h);
}

namespace object_ptl_move_detail {
void CompleteAtStartup() {
    CompleteObjectPtlMoveClass();
}
VARO_STARTUP_RECORD(kObjectPtlMoveRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteAtStartup, nullptr, nullptr);
}  // namespace object_ptl_move_detail

}  // namespace vesk
