// The property tables of the map object classes and their registration.
#include "game/map/arrangement/map_object_properties.h"


#include <cmath>

#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/physics/ray_query.h"
#include "engine/foundation/registration.h"
#include "engine/light/point_light.h"
#include "engine/object/component_lookup.h"
#include "engine/object/component_type.h"
#include "engine/object/property/custom_param.h"
#include "engine/object/search_list.h"

namespace vesk {

using varo::operator""_h;

// Every descriptor links to "0": no property has that name, so the link resolves to none.
#define VESK_MAP_PROP(member) VARO_PROP_COUNTED(member, "0")

// The mesh and animation members set here start as hashes of default names, so a door whose data
// sets none of them still has names to look for. The name members missing from this list keep the
// 0 given in the class.
CMapDoor::CMapDoor()
    : m_colOpenMeshName("door_col_open"_h),
      m_colRevOpenMeshName("door_col_open2"_h),
      m_colCloseMeshName("door_col_close"_h),
      m_animeOpenNameCrc("start"_h),
      m_animeOpenLoopNameCrc("loop"_h),
      m_animeCloseNameCrc("end"_h),
      m_animeCloseLoopNameCrc("stand"_h),
      m_animeRevOpenNameCrc("start2"_h),
      m_animeRevOpenLoopNameCrc("loop2"_h),
      m_animeRevCloseNameCrc("end2"_h),
      m_charAnimeOpenNameCrc("扉開3"_h) {}

// clang-format off
VARO_PROPERTY_TABLE(CMapDoor, varo::CProperty::PropertyTable()){
    VESK_MAP_PROP(m_doorTypeName),
    VESK_MAP_PROP(m_isHavePull),
    VESK_MAP_PROP(m_distanceOpen),
    VESK_MAP_PROP(m_distanceClose),
    VESK_MAP_PROP(m_closeTime),
    VESK_MAP_PROP(m_colOpenMeshName),
    VESK_MAP_PROP(m_colRevOpenMeshName),
    VESK_MAP_PROP(m_colCloseMeshName),
    VESK_MAP_PROP(m_colChangeTiming),
    VESK_MAP_PROP(m_animeOpenNameCrc),
    VESK_MAP_PROP(m_animeOpenLoopNameCrc),
    VESK_MAP_PROP(m_animeCloseNameCrc),
    VESK_MAP_PROP(m_animeCloseLoopNameCrc),
    VESK_MAP_PROP(m_animeRevOpenNameCrc),
    VESK_MAP_PROP(m_animeRevOpenLoopNameCrc),
    VESK_MAP_PROP(m_animeRevCloseNameCrc),
    VESK_MAP_PROP(m_charAnimeOpenNameCrc),
    VESK_MAP_PROP(m_charAnimeRevOpenNameCrc),
    VESK_MAP_PROP(m_charAnimeCheckNameCrc),
    VESK_MAP_PROP(m_charAnimeRevCheckNameCrc),
    VESK_MAP_PROP(m_openSoundNameCrc),
    VESK_MAP_PROP(m_closeSoundNameCrc),
    VESK_MAP_PROP(m_lockSoundNameCrc),
    VESK_MAP_PROP(m_unlockSoundNameCrc),
    VESK_MAP_PROP(m_lockMessageId),
    VESK_MAP_PROP(m_distanceOpenMotion),
    VESK_MAP_PROP(m_lookAtHeight),
    VESK_MAP_PROP(m_exColName),
    VESK_MAP_PROP(m_isAuto),
    VESK_MAP_PROP(m_initOpened),
} VARO_PROPERTY_TABLE_END;

// Built with VARO_PROP, so these two descriptors do not carry the "0" link. The lights and the
// current rate are not properties; SetLights and ApplyFadeRate fill them.
VARO_PROPERTY_TABLE(CFadeMapPointLight, varo::CProperty::PropertyTable()){
    VARO_PROP(m_InitAlphaRateOff),
    VARO_PROP(m_InitAlphaRateOn),
} VARO_PROPERTY_TABLE_END;

// The parameter cache and the parameter set number stay out of the table: they are run-time state
// that Detach clears.
VARO_PROPERTY_TABLE(CMapGimmick, varo::CProperty::PropertyTable()){
    VESK_MAP_PROP(m_gimmickType),
    VESK_MAP_PROP(m_targetOffsetPos),
    VESK_MAP_PROP(m_targetRot),
    VESK_MAP_PROP(m_targetRange),
} VARO_PROPERTY_TABLE_END;

VARO_PROPERTY_TABLE(CMapGimmickRef, varo::CProperty::PropertyTable()){
    VESK_MAP_PROP(m_charaHdl),
    VESK_MAP_PROP(m_gimmickObjHdl),
    VESK_MAP_PROP(m_typeName),
    VESK_MAP_PROP(m_state),
    VESK_MAP_PROP(m_luaInstHdl),
} VARO_PROPERTY_TABLE_END;

// Setting m_accelVec and m_isUpdate by name does not raise m_accelerating, and without it the
// update applies no push. SetCharaAccel sets all three together.
VARO_PROPERTY_TABLE(CCharaAccelVec, varo::CComponent::PropertyTable()){
    VESK_MAP_PROP(m_accelVec),
    VESK_MAP_PROP(m_isUpdate),
    VESK_MAP_PROP(m_maxSpeed),
} VARO_PROPERTY_TABLE_END;

// m_active and m_stage are not properties, so code has to switch the floating on. m_nowDeltaSin is
// the angle passed to the sine, in radians, not a sine value.
VARO_PROPERTY_TABLE(CMapGimmickFloatObj, varo::CComponent::PropertyTable()){
    VESK_MAP_PROP(m_initPos),
    VESK_MAP_PROP(m_maxDelta),
    VESK_MAP_PROP(m_nowDeltaSin),
} VARO_PROPERTY_TABLE_END;
// clang-format on

#undef VESK_MAP_PROP

varo::CComponentType* CCharaAccelVec::StaticComponentType() {
    static varo::CComponentType s_type("CCharaAccelVec", varo::kPhase02);
    return &s_type;
}

varo::CComponentType* CMapGimmickFloatObj::StaticComponentType() {
    static varo::CComponentType s_type("CMapGimmickFloatObj", varo::kPhase02);
    return &s_type;
}

// A zero vector is ignored, so it cannot be used to stop a slide; ResetCharaAccel or braking does
// that. The velocity is kept, so a call during a slide bends it instead of restarting it. While
// m_braking is set, the update discards the new vector.
void SetCharaAccel(CCharaAccelVec& accel, const varo::TVector3& acceleration) {
    if (acceleration.x == 0.0f && acceleration.y == 0.0f && acceleration.z == 0.0f) return;
    accel.m_accelVec = acceleration;
    accel.m_accelerating = 1;
    accel.m_isUpdate = true;
}

// m_groundSnap is left alone, so the choice of snapping outlives a stop.
void ResetCharaAccel(CCharaAccelVec& accel) {
    accel.m_accelVec = varo::TVector3();
    accel.m_velocity = varo::TVector3();
    accel.m_accelerating = 0;
    accel.m_maxSpeed = 1.0f;
    accel.m_isUpdate = false;
    accel.m_braking = 0;
    accel.m_brakeFactor = 1.0f;
}

namespace map_object_properties_detail {

constexpr float kAccelProbeRaise = 2.0f;
constexpr float kAccelProbeLength = 20.0f;
constexpr uint32_t kAccelProbeGroup = 16;
constexpr uint32_t kAccelProbeHits = 4;

// The ground under `p`: with the snap, every hit below it lowers it onto that hit.
void ProbeAccelGround(varo::TVector3& p, bool snap) {
    const uint32_t words[4] = {kAccelProbeGroup, 0, 0, 0};
    varo::RAY_QUERY_INFO query;
    // The ray starts 2 above the point and is 20 long, so it ends 18 below: a point at height 5 is
    // probed from 7 down to -13.
    varo::InitRaycastQuery(query, varo::TVector4(p.x, p.y + kAccelProbeRaise, p.z, 1.0f),
                           varo::TVector4(0.0f, -1.0f, 0.0f, 0.0f), kAccelProbeLength, words,
                           varo::kRayOutDistance | varo::kRayOutPosition | varo::kRayOutNormal, 0.0f);
    query.queryFlags = varo::kRayQueryMultipleHits;
    varo::RAY_HIT_RESULT hits[kAccelProbeHits];
    for (varo::RAY_HIT_RESULT& hit : hits) varo::InitHitResult(hit);
    varo::LockSceneRead(true);
    uint32_t count = varo::RaycastQuery(query, hits, kAccelProbeHits);
    varo::UnlockSceneRead(true);
    if (!snap) return;
    // Keeps the loop inside the array should the returned count exceed its four entries.
    if (count > kAccelProbeHits) count = kAccelProbeHits;
    // The comparison uses the height lowered so far, so the order of the hits does not matter:
    // from 4, hits at 3, -1 and 2 give 3, -1, -1. A hit above the point leaves it where it is.
    for (uint32_t i = 0; i < count; ++i) {
        if (hits[i].position.y < p.y) p.y = hits[i].position.y;
    }
}

}  // namespace map_object_properties_detail

// Picks the velocity first (braking wins over pushing, and with neither the object coasts), then
// moves a copy of the position, lets the probe correct it, and rebuilds the velocity from the
// resulting displacement.
void CCharaAccelVec::UpdatePhase02() {
    varo::CObject* object = GetObject();
    if (!m_isUpdate || object == nullptr) return;
    const float dt = GetDeltaTime();
    const varo::TVector3 p0 = object->GetLocalPos();
    if (m_braking != 0) {
        m_accelVec = varo::TVector3();
        // With dt 0.1 and factor 1 a velocity of 3 loses 0.99. For dt from about 0.31 to 1 the
        // share exceeds 1, which the length check below catches.
        const float b = dt > 1.0f ? 0.9f : dt * 3.3f;
        varo::TVector3 step(b * m_brakeFactor * m_velocity.x, b * m_brakeFactor * m_velocity.y,
                            b * m_brakeFactor * m_velocity.z);
        // A step longer than the velocity would turn the slide backwards. Taking the velocity
        // itself leaves exactly zero, so the stop test below succeeds.
        if (varo::DotVec3(step, step) > varo::DotVec3(m_velocity, m_velocity)) {
            step.x = m_velocity.x;
            step.z = m_velocity.z;
        }
        m_velocity.x -= step.x;
        m_velocity.z -= step.z;
        m_velocity.y = 0.0f;
        // The squared length is compared, so the slide ends below a speed of 0.1. Taking a share
        // each frame only shrinks the velocity, hence the threshold.
        if (varo::DotVec3(m_velocity, m_velocity) < 0.01f) {
            ResetCharaAccel(*this);  // stopped: nothing moves this frame
            return;
        }
    } else if (m_accelerating != 0) {
        m_velocity.x += dt * m_accelVec.x;
        m_velocity.z += dt * m_accelVec.z;
        const float horizontal = std::sqrt(m_velocity.x * m_velocity.x + m_velocity.z * m_velocity.z);
        // Scaling both axes keeps the direction: (3, 4) with limit 1 has length 5 and becomes
        // (0.6, 0.8). The second test prevents a division by zero if the limit is negative.
        if (horizontal > m_maxSpeed && horizontal > 0.0f) {
            const float scale = m_maxSpeed / horizontal;
            m_velocity.x *= scale;
            m_velocity.z *= scale;
        }
        // The vertical speed is outside the limit above.
        m_velocity.y += dt * m_accelVec.y;
    }
    varo::TVector3 p(p0.x + dt * m_velocity.x, p0.y + dt * m_velocity.y, p0.z + dt * m_velocity.z);
    map_object_properties_detail::ProbeAccelGround(p, m_groundSnap != 0);
    const varo::TVector3 moved(p.x - p0.x, p.y - p0.y, p.z - p0.z);
    const float movedSq = varo::DotVec3(moved, moved);
    // With dt 0 a snap can still shift the object, but that shift says nothing about speed. The
    // second test avoids dividing by a zero length.
    if (dt != 0.0f && movedSq > 0.0f) {
        // The velocity follows the way the object really went (a snap bends it).
        const float speed = std::sqrt(varo::DotVec3(m_velocity, m_velocity));
        // The speed is kept and just the direction changes: velocity (3, 0, 0) over dt 1 with a
        // snap of 4 down moves (3, -4, 0), length 5, so the scale is 0.6 and the velocity becomes
        // (1.8, -2.4, 0).
        const float scale = speed / std::sqrt(movedSq);
        m_velocity = varo::TVector3(moved.x * scale, moved.y * scale, moved.z * scale);
    }
    if (movedSq > 0.0f) object->SetLocalPos(p);
}

// Stage 0 runs on into stage 1 in the same update, while bobbing waits for the update after the
// rise ends. Clearing m_active freezes the object with its stage and angle kept, so setting it
// again resumes from there.
void CMapGimmickFloatObj::UpdatePhase02() {
    varo::CObject* object = GetObject();
    if (m_active == 0 || object == nullptr) return;
    const float dt = GetDeltaTime();
    if (m_stage == 0) {
        object->SetLocalPos(varo::TVector3(m_initPos.x, m_initPos.y - 0.5f, m_initPos.z));
        m_stage = 1;
    }
    if (m_stage == 1) {
        const float k = std::pow(0.8f, dt);
        const varo::TVector3 at = object->GetLocalPos();
        const varo::TVector3 next(at.x + k * (m_initPos.x - at.x), at.y + k * (m_initPos.y - at.y),
                                  at.z + k * (m_initPos.z - at.z));
        // The rise ends on a small vertical step, not on reaching rest; any remainder disappears
        // when the first bob sets the position outright.
        if (std::fabs(next.y - at.y) <= 0.01f) m_stage = 2;
        if (next.x != at.x || next.y != at.y || next.z != at.z) object->SetLocalPos(next);
        return;
    }
    const varo::TVector3 at = object->GetLocalPos();
    // Computed from the rest position, not the current one, so errors do not add up. An angle of 0
    // gives the rest height, which joins smoothly onto the rise.
    const varo::TVector3 bob(m_initPos.x, m_initPos.y + m_maxDelta * std::sin(m_nowDeltaSin), m_initPos.z);
    if (bob.x != at.x || bob.y != at.y || bob.z != at.z) object->SetLocalPos(bob);
    // Whole turns do not change the sine, and wrapping keeps the angle small enough to stay
    // precise as a float.
    m_nowDeltaSin = varo::WrapAnglePi(m_nowDeltaSin + dt);
}

// A class adds to the count when its call reports success. The last two classes have no property
// table here but still need their creators: HoldGimmickEffect makes its property through the
// registry by name hash.
uint32_t CompleteMapObjectPropertyClasses() {
    uint32_t n = 0;
    n += varo::CompleteAndBindClass<CMapDoor>("CMapDoor"_h) ? 1 : 0;
    n += varo::CompleteAndBindClass<CFadeMapPointLight>("CFadeMapPointLight"_h) ? 1 : 0;
    n += varo::CompleteAndBindClass<CMapGimmick>("CMapGimmick"_h) ? 1 : 0;
    n += varo::CompleteAndBindClass<CMapGimmickRef>("CMapGimmickRef"_h) ? 1 : 0;
    n += varo::CompleteAndBindClass<CCharaAccelVec>("CCharaAccelVec"_h) ? 1 : 0;
    n += varo::CompleteAndBindClass<CMapGimmickFloatObj>("CMapGimmickFloatObj"_h) ? 1 : 0;
    n += varo::CompleteAndBindClass<CMapGimmickEffectProperty>("CMapGimmickEffectProperty"_h) ? 1 : 0;
    n += varo::CompleteAndBindClass<CMapGimmickObjHolder>("CMapGimmickObjHolder"_h) ? 1 : 0;
    return n;
}

namespace map_object_properties_detail {
// Drops the count so that the function fits the start-up record.
void Complete() {
    CompleteMapObjectPropertyClasses();
}
VARO_STARTUP_RECORD(kMapObjectPropertiesRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &Complete, nullptr, nullptr);
}  // namespace map_object_properties_detail

// Replaces the earlier lights. Of 40 lights the first 32 are kept, and a null array leaves none.
// The live lights are untouched until ApplyFadeRate runs.
void CFadeMapPointLight::SetLights(const FadeLight* lights, uint32_t count, float currentValue) {
    m_lightCount = 0;
    for (uint32_t i = 0; i < count && lights != nullptr && m_lightCount < kLightCapacity; ++i) m_lights[m_lightCount++] = lights[i];
    m_currentValue = currentValue;
}

// Scales from the stored values, not the live ones, so calls do not compound: a radius of 10
// becomes 5 at rate 0.5 and 10 again at 1.0.
void CFadeMapPointLight::ApplyFadeRate(float rate, varo::PointLightPool& pool) {
    m_currentValue = rate;
    for (uint32_t i = 0; i < m_lightCount; ++i) {
        varo::POINT_LIGHT_DATA* live = pool.Get(varo::POINT_LIGHT_HDL{m_lights[i].handle});
        if (live == nullptr) continue;
        live->radius = rate * m_lights[i].radius;
        live->intensity = rate * m_lights[i].intensity;
    }
}

varo::CObject* CMapGimmickEffectProperty::ReleaseHeldEffect(bool deleteEffect) {
    varo::IObjectSearch* search = varo::GetObjectSearch();
    // The lookup has to come before the handle is cleared below.
    varo::CObject* effect = search != nullptr && m_effectHandle != 0 ? search->Get(m_effectHandle) : nullptr;
    m_effectHandle = 0;
    if (deleteEffect && effect != nullptr) {
        effect->RequestDelete();
        return nullptr;
    }
    return effect;
}

CMapGimmickEffectProperty* HoldGimmickEffect(varo::CObject& object, uint32_t effectHandle) {
    auto* holder = varo::FindComponent<CMapGimmickEffectProperty>(&object);
    if (holder == nullptr) {
        // The cast also gives null if the created object is of another class, which the next check
        // handles together with a failed creation.
        holder = dynamic_cast<CMapGimmickEffectProperty*>(
            varo::CreateRegisteredObject(&object, object.GetMemHandle(), "CMapGimmickEffectProperty"_h));
    }
    if (holder == nullptr) return nullptr;
    holder->m_effectHandle = effectHandle;
    holder->m_hold = true;
    return holder;
}

void CMapGimmickObjHolder::Clear() {
    for (Slot& slot : m_slots) slot = Slot{};
}

// An occupied slot is refused silently, so replacing a handle takes a Remove first. Adding handle
// 0 stores the value but leaves the slot free for the next Add.
void CMapGimmickObjHolder::Add(uint32_t index, uint32_t handle, uint32_t value) {
    if (index < kSlotCount && m_slots[index].handle == 0) m_slots[index] = Slot{handle, value};
}

void CMapGimmickObjHolder::Remove(uint32_t index) {
    if (index < kSlotCount) m_slots[index].handle = 0;
}

// Returns a copy. After Remove it gives handle 0 together with the old value.
CMapGimmickObjHolder::Slot CMapGimmickObjHolder::Get(uint32_t index) const {
    return index < kSlotCount ? m_slots[index] : Slot{};
}

void CMapGimmick::Detach() {
    // The set number is forgotten even when there is no controller to delete the set, so a second
    // Detach does not try again.
    if (m_paramSet != 0) {
        if (varo::ICustomParamCtrl* params = varo::GetCustomParamCtrl()) params->DeleteSet(m_paramSet);
        m_paramSet = 0;
    }
    for (ParamCacheEntry& entry : m_paramCache) entry = ParamCacheEntry{};
    CProperty::Detach();
}

}  // namespace vesk
