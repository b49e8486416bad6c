// The wind drift: velocity blending, the move, and the end by weak wind or an obstacle ahead.
#include "game/effect/wind_move_component.h"

#include <cfloat>
#include <cmath>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/light/light_data.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "engine/physics/ray_query.h"
#include "game/effect/effect_global_param.h"

namespace vesk {
using varo::operator""_h;

namespace wind_move_detail {

// Turns the wind at the object's position into a wanted velocity, eases the stored velocity
// towards it and moves the object. Between frames the velocity is kept as a unit direction and a
// speed. Registration rejects objects in weak wind, the first update takes the wind's velocity
// whole, and later updates blend. Each update that runs ends with the speed test and then the ray
// ahead.
constexpr float kWindSearchRadius = 80.0f;
constexpr uint32_t kObstacleFilter = 1026;

float Positive(float v) {
    return v > 0.0f ? v : FLT_MIN;
}
float Dot(const varo::TVector3& a, const varo::TVector3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
varo::TVector3 Scaled(const varo::TVector3& v, float k) {
    return varo::TVector3(v.x * k, v.y * k, v.z * k);
}
varo::TVector3 WorldPosition(varo::CObject& object) {
    const varo::TMatrix34& w = object.GetWorldMatrix();
    return varo::TVector3(w.m[0][3], w.m[1][3], w.m[2][3]);
}
// The squared speed below which the wind no longer carries the object.
float LowestSpeedSquared(const CEffectGlobalParam& p) {
    // The limit carries the same speed factor as the wind velocity, but not the mass: a lowest
    // speed of 0.5 with factor 2 gives 1.0.
    const float lowest = p.wind_move_lowest_spd * Positive(p.wind_move_spd_revise);
    return lowest * lowest;
}

}  // namespace wind_move_detail

// clang-format off
// Mass names "__numBpName" as the entry it hangs from (no such property, so the count stays the
// float's own one); the tools list it under that name.
VARO_PROPERTY_TABLE(CWindMoveComponent, varo::CComponent::PropertyTable()){
    VARO_PROP_COUNTED(Mass, "__numBpName"),
} VARO_PROPERTY_TABLE_END;
// clang-format on

varo::CComponentType* CWindMoveComponent::StaticComponentType() {
    static varo::CComponentType s_type("CWindMoveComponent", varo::kPhase02);
    return &s_type;
}

varo::TVector3 CWindMoveComponent::WindVelocity(const varo::TVector3& p) {
    using namespace wind_move_detail;
    const CEffectGlobalParam& g = GetEffectGlobalParam();
    // Written back to the property itself, because the mass divides below; the negated test also
    // catches NaN.
    if (!(Mass > 0.0f)) Mass = FLT_MIN;
    varo::TVector3 w(0.0f, 0.0f, 0.0f);
    if (!varo::FindAreaWindAt(&w, p, kWindSearchRadius)) w = varo::TVector3(0.0f, 0.0f, 0.0f);
    // With factor 2 and mass 4, k is 0.5, so a wind of 6 along x with horizontal factor 1 asks for
    // 3.
    const float k = Positive(g.wind_move_spd_revise) / Mass;
    return varo::TVector3(w.x * g.wind_move_horizon_revise * k, w.y * g.wind_move_virtical_revise * k,
                          w.z * g.wind_move_horizon_revise * k);
}

void CWindMoveComponent::Register() {
    using namespace wind_move_detail;
    varo::TComponent<CWindMoveComponent>::Register();
    varo::CObject* object = GetObject();
    if (object == nullptr) return;
    const varo::TVector3 v = WindVelocity(WorldPosition(*object));
    if (Dot(v, v) < LowestSpeedSquared(GetEffectGlobalParam())) object->RequestDelete();
}

void CWindMoveComponent::UpdatePhase02() {
    using namespace wind_move_detail;
    varo::CObject* object = GetObject();
    const float dt = GetDeltaTime();
    // The step must be above zero because the acceleration below divides by it.
    if (object == nullptr || !object->IsActiveInHierarchy() || !(dt > 0.0f)) return;
    const CEffectGlobalParam& g = GetEffectGlobalParam();
    const varo::TVector3 p = WorldPosition(*object);
    const varo::TVector3 v = WindVelocity(p);
    const float c = std::sqrt(Dot(v, v));
    const varo::TVector3 n = c > 0.0f ? Scaled(v, 1.0f / c) : varo::TVector3(0.0f, 0.0f, 0.0f);
    varo::TVector3 accel(0.0f, 0.0f, 0.0f);
    varo::TVector3 velocity = Scaled(m_direction, m_speed);
    if (m_started == 0) {
        m_speed = c;
        if (c > 0.0f) m_direction = n;
        m_started = 1;
        velocity = Scaled(m_direction, m_speed);
    } else if (c > 0.0f) {
        // The blend share grows with agreement: before the tuning factor, opposite wind gives 0, a
        // right angle 0.5 and the same heading 1. At a step of 1/60 s the exponent is 1.
        float j = std::pow((Dot(n, m_direction) + 1.0f) * 0.5f * g.wind_move_accle_revise, dt * 60.0f);
        // A share above 1 would carry the velocity past its target.
        j = j < 0.0f ? 0.0f : (j > 1.0f ? 1.0f : j);
        // Only a faster wind, with the switch on, raises the target speed; otherwise the wind just
        // turns the object. Turning can still slow it: speed 2 along x, wind along z and share 0.5
        // give (1, 0, 1), length 1.41.
        const float k = g.wind_move_accel && c > m_speed ? c : m_speed;
        const varo::TVector3 old = velocity;
        velocity = varo::TVector3(old.x + (n.x * k - old.x) * j, old.y + (n.y * k - old.y) * j,
                                  old.z + (n.z * k - old.z) * j);
        // The factor 2 / dt cancels the half dt squared below, so the move equals the new velocity
        // times dt.
        accel = Scaled(varo::TVector3(velocity.x - old.x, velocity.y - old.y, velocity.z - old.z), 2.0f / dt);
    }
    const float s = m_speed * dt;
    const float h = 0.5f * dt * dt;
    // Uses the direction and speed from before the blend; storing the new ones first would count
    // the change twice.
    const varo::TVector3 moved(p.x + m_direction.x * s + accel.x * h, p.y + m_direction.y * s + accel.y * h,
                               p.z + m_direction.z * s + accel.z * h);
    if (moved.x != p.x || moved.y != p.y || moved.z != p.z) object->SetLocalPos(moved);
    const float length = std::sqrt(Dot(velocity, velocity));
    // A zero velocity has no direction, so the stored pair stays.
    if (length > 0.0f) {
        m_direction = Scaled(velocity, 1.0f / length);
        m_speed = length;
    }
    // This tests the object's own speed, not the wind's: in still air the blend is skipped and the
    // speed is kept.
    if (m_speed * m_speed < LowestSpeedSquared(g)) {
        object->RequestDelete();
        return;
    }
    // Something ahead within one second of travel ends the drift.
    const uint32_t words[4] = {kObstacleFilter, 0, 0, 0};
    varo::RAY_QUERY_INFO query;
    varo::InitRaycastQuery(query, varo::TVector4(p.x, p.y, p.z, 1.0f),
                           varo::TVector4(m_direction.x, m_direction.y, m_direction.z, 0.0f), m_speed, words,
                           varo::kRayOutPosition, 0.0f);
    // The ray starts where the object stood before this move and follows the new direction; at
    // speed 3 it reaches 3 units.
    if (varo::RaycastQuery(query, nullptr, 0) != 0) object->RequestDelete();
}

namespace wind_move_detail {
void CompleteAtStartup() {
    varo::CompleteAndBindClass<CWindMoveComponent>("CWindMoveComponent"_h);
}
VARO_STARTUP_RECORD(kWindMoveRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteAtStartup, nullptr, nullptr);
}  // namespace wind_move_detail

}  // namespace vesk
