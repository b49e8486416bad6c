// The reflector's wait, rise and bob, the magma bomb's glow and the area entries both keep; the
// smog ball's drift on the light.
#include "game/battle/bullets/cmd_bullet_area.h"

#include <cmath>

#include "engine/effect/effect_obj_component.h"
#include "engine/foundation/hash.h"
#include "engine/light/point_light.h"
#include "engine/model/anime/animation.h"
#include "engine/model/anime/play_anime.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "game/collision/col_collection.h"
#include "game/light/chara_light_data.h"
#include "game/world/game_world.h"

namespace vesk {

using varo::operator""_h;

namespace cmd_bullet_area_detail {

// The owner's animation while it is enabled and on a live object, else null.
varo::gmdCAnimation* LiveAreaAnimation(varo::CObject* owner) {
    varo::gmdCAnimation* animation = owner != nullptr ? varo::FindAnimation(owner) : nullptr;
    if (animation == nullptr || !animation->GetEnable() || animation->GetObject() == nullptr) return nullptr;
    return animation;
}

// Only the player's first entry is changed. With no player or no entry the call does nothing, so
// callers need not test for either.
void SetAreaAnimationSpeed(varo::gmdCAnimation& animation, float speed) {
    varo::gmdCObjPlayAnime* player = animation.GetPlayer();
    if (auto* entry = player != nullptr ? player->FirstEntry() : nullptr) entry->m_speed = speed;
}

}  // namespace cmd_bullet_area_detail

using namespace cmd_bullet_area_detail;

CReflectBaseComponent* AddCmdReflectBaseComponent(varo::CObject* object) {
    return varo::AddUnlistedProperty<CReflectBaseComponent>(object, "CReflectBaseComponent");
}
CMagmaBombComponent* AddCmdMagmaBombComponent(varo::CObject* object) {
    return varo::AddUnlistedProperty<CMagmaBombComponent>(object, "CMagmaBombComponent");
}
CSmogBallComponent* AddCmdSmogBallComponent(varo::CObject* object) {
    return varo::AddUnlistedProperty<CSmogBallComponent>(object, "CSmogBallComponent");
}

// Returns the handle of the new entry, or 0 when the owner, its collection or the world is
// missing. ReleaseCmdBulletArea reads 0 as "nothing held", so callers can store the result
// untested.
uint32_t RegisterCmdBulletArea(varo::CObject* owner) {
    CColCollection* collection = owner != nullptr ? FindColCollection(owner) : nullptr;
    CScnGameWorld* world = GetScnGameWorld();
    if (collection == nullptr || world == nullptr) return 0;
    PART_COL_ENTRY entry;
    entry.objectId = owner->GetNameCrc();
    entry.recordHandle = owner->GetSearchHandle();
    entry.kind = 2;
    entry.word = 1;  // one collection
    entry.active = 1;
    entry.collection = collection;
    return world->GetPartCollisions().Register(entry);
}

// The handle is taken by reference and zeroed, even when the world is already gone, so a second
// call on the same handle returns at once.
void ReleaseCmdBulletArea(uint32_t& handle) {
    if (handle == 0) return;
    if (CScnGameWorld* world = GetScnGameWorld()) world->GetPartCollisions().Release(handle);
    handle = 0;
}

// ---- Reflector.

bool CReflectBaseComponent::PrepareColParts() {
    m_lifeTime = m_extParams[0];
    m_wait = m_extParams[1];
    m_vAccel = m_extParams[2];
    m_vSpeed = 0.0f;
    m_vSpeedLimit = m_extParams[3];
    // The sign of the limit picks the side it acts on: 3 stops the speed from going above 3, -3
    // stops it from going below -3.
    m_limitFromBelow = m_extParams[3] < 0.0f;
    // Time to climb the height in the fifth value from rest, from h = a * t * t / 2: height 8 at
    // acceleration 4 gives sqrt(16 / 4) = 2 seconds. The test keeps a zero acceleration out of the
    // division.
    if (m_extParams[2] > 0.0f) m_riseTime = std::sqrt(2.0f * m_extParams[4] / m_extParams[2]);
    // An entry held from an earlier call is given back first, since overwriting its handle would
    // leave it registered with nothing to release it by.
    ReleaseCmdBulletArea(m_areaHandle);
    m_areaHandle = RegisterCmdBulletArea(GetObject());
    return true;
}

// Runs one state per call: 0 waits, 1 rises, 2 bobs. The call that ends the wait does not move the
// object, and time left over from it is not carried into the rise.
void CReflectBaseComponent::Move(float dt) {
    varo::CObject* owner = GetObject();
    if (owner == nullptr) return;
    if (m_state == 0) {
        if (m_wait > 0.0f) m_wait -= dt;
        if (!(m_wait > 0.0f)) m_state = 1;
        return;
    }
    if (m_state == 1) {
        // The speed from before this step is kept for the position below, which adds the
        // acceleration's share itself. From rest with acceleration 4 and dt 0.5, the speed becomes
        // 2 and the height grows by 0.5.
        const float s = m_vSpeed;
        m_vSpeed += m_vAccel * dt;
        if (!m_limitFromBelow && m_vSpeed > m_vSpeedLimit) m_vSpeed = m_vSpeedLimit;
        if (m_limitFromBelow && m_vSpeed < m_vSpeedLimit) m_vSpeed = m_vSpeedLimit;
        // A reflector without a rise time (no upward acceleration) goes straight on to bobbing.
        if (m_riseTime > 0.0f) m_riseTime -= dt;
        // The state changes before the position is written, so the last rising step still moves
        // the object and the bob starts on the next call.
        if (!(m_riseTime > 0.0f)) {
            m_state = 2;
            if (!m_noBounce) m_bobAmp = 0.1f;
        }
        const varo::TMatrix34& m = owner->GetWorldMatrix();
        owner->SetLocalPos(
            varo::TVector3(m.m[0][3], m.m[1][3] + s * dt + 0.5f * m_vAccel * dt * dt, m.m[2][3]));
        return;
    }
    m_bobTime += dt;
    constexpr float kTwoPi = 6.2831855f;
    // The bob is worked out from the total bob time, not added up step by step, so it cannot
    // creep. With amplitude 0.1 and period 2, time 0.5 gives the peak of 0.1. A period of zero or
    // less gives no bob and avoids the division.
    const float y = m_bobPeriod > 0.0f ? m_bobAmp * std::sin(kTwoPi * m_bobTime / m_bobPeriod) : 0.0f;
    owner->SetLocalPosOffset(varo::TVector3(0.0f, y, 0.0f));
}

void CReflectBaseComponent::Detach() {
    CCmdBulletComponent::Detach();
    ReleaseCmdBulletArea(m_areaHandle);
}

// ---- Magma bomb.

bool CMagmaBombComponent::PrepareColParts() {
    ReleaseCmdBulletArea(m_areaHandle);
    m_areaHandle = RegisterCmdBulletArea(GetObject());
    return true;
}

void CMagmaBombComponent::Move(float dt) {
    varo::CObject* owner = GetObject();
    if (owner == nullptr) return;
    // The glow is timed from when the effect has started.
    auto* effect = static_cast<varo::CEffectObjComponent*>(owner->FindProperty("CEffectObjComponent"_h));
    // While the effect is not set up, the step only adds to the wait, which is later taken off
    // both the elapsed time and the life time.
    if (effect != nullptr && !effect->IsSetUp()) {
        m_waitTime += dt;
        return;
    }
    varo::gmdCAnimation* animation = m_lifeTime > 0.0f ? LiveAreaAnimation(owner) : nullptr;
    if (animation == nullptr) return;
    const float span = m_lifeTime - m_waitTime;
    // No time left after the wait: nothing to speed up over, the animation keeps its pace.
    if (span > 0.0f) {
        // Share of the time after the wait that has passed. Life 6, wait 1 and elapsed 5 give 4 /
        // 5 = 0.8, so the speed is 1 + 5 * 0.2 = 2. It climbs from 1 at 0.6 towards 3 at the end.
        const float b = (m_elapsed - m_waitTime) / span;
        if (b >= 0.6f) SetAreaAnimationSpeed(*animation, 1.0f + 5.0f * (b - 0.6f));
    }
    // Comes after the speed-up so that normal pace wins once the life is over.
    if (m_progress >= 1.0f) SetAreaAnimationSpeed(*animation, 1.0f);
}

void CMagmaBombComponent::AdvanceTime(float dt) {
    CCmdBulletComponent::AdvanceTime(dt);
    // The progress is taken again after the time has moved on: the step's own value is from
    // before, so it never reaches 1 and the glow would keep its last, fastest pace to the end.
    m_progress = m_lifeTime > 0.0f ? m_elapsed / m_lifeTime : 1.0f;
    if (m_progress < 1.0f) return;
    if (varo::gmdCAnimation* animation = LiveAreaAnimation(GetObject())) SetAreaAnimationSpeed(*animation, 1.0f);
}

// The area ends with the hit here, ahead of Detach, which then finds the handle at 0 and has
// nothing to release.
void CMagmaBombComponent::OnEffHitFinished() { ReleaseCmdBulletArea(m_areaHandle); }

void CMagmaBombComponent::Detach() {
    CCmdBulletComponent::Detach();
    ReleaseCmdBulletArea(m_areaHandle);
}

// ---- Smog ball.

bool CSmogBallComponent::PrepareColParts() {
    m_lifeTime = m_extParams[0];
    m_smogP1 = m_extParams[1];
    m_smogP3 = m_extParams[3];
    m_drift = 0.2f;  // the third kind value is not used
    if (varo::CObject* owner = GetObject()) m_smogStart = owner->GetLocalPos();
    return true;
}

// The frame time is ignored: the ball moves a set amount per call, not per second.
void CSmogBallComponent::Move(float /*dt*/) {
    varo::CObject* owner = GetObject();
    const varo::PointLightPool* lights = varo::GetPointLightPool();
    auto* light = owner != nullptr ? dynamic_cast<CCharaLightData*>(owner->FindProperty("CCharaLightData"_h))
                                   : nullptr;
    // Without light data or a light pool with room in it, the ball stays where it is.
    if (light == nullptr || lights == nullptr || lights->GetCapacity() == 0) return;
    const varo::TMatrix34& m = owner->GetWorldMatrix();
    const varo::TVector3 l = CalcLightDirectionAt(*lights, varo::TVector3(m.m[0][3], m.m[1][3], m.m[2][3]), *light);
    const float e = std::sqrt(l.x * l.x + l.y * l.y + l.z * l.z);
    // A zero vector has no direction, so the last one is kept and the drift goes on along it.
    if (e > 0.0f) m_smogDir = varo::TVector3(l.x / e, l.y / e, l.z / e);
    const varo::TVector3 pos = owner->GetLocalPos();
    // Two parts add up: one grows with the light vector's length, the other has the fixed length
    // m_drift. A vector of (0, 0, 10) moves the ball 0.04 + 0.2 = 0.24 along z.
    owner->SetLocalPos(varo::TVector3(pos.x + l.x * 0.004f + m_drift * m_smogDir.x,
                                      pos.y + l.y * 0.004f + m_drift * m_smogDir.y,
                                      pos.z + l.z * 0.004f + m_drift * m_smogDir.z));
}

}  // namespace vesk
