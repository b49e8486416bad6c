// The golden ball's scripted flight and the drop models' light, which follows the map light of
// the place a drop lies in with an eased fade.
#include <cmath>

#include "engine/foundation/math.h"
#include "engine/light/light_data.h"
#include "engine/model/tiled_noise.h"
#include "engine/object/map_controller.h"
#include "engine/object/object.h"
#include "engine/physics/ray_query.h"
#include "game/battle/enemies/drop_items.h"
#include "game/battle/enemies/drop_items_internal.h"
#include "game/data/game_system_global_param.h"
#include "game/light/chara_light_data.h"
#include "game/save/gradient_noise_table.h"

namespace vesk {

using varo::TVector3;
using varo::TVector4;
using drop_items_detail::EffectObject;
using drop_items_detail::RenewEffect;
using drop_items_detail::IsObjectActive;
using drop_items_detail::IsObjectVisible;
using drop_items_detail::LengthSq;

namespace drop_motion_detail {

// Both times are compared with the drop's age; the gap of 6 between them is the length of the
// climbing exit.
constexpr float kWanderEnd = 13.248f;
constexpr float kLifetime = 19.248f;
constexpr float kTurnPerNoise = 0.0418879f;
constexpr float kNoisePeriod = 500.0f;
// Cosine and sine of 40 degrees, the half angles a quaternion needs for a full tilt of 80 degrees.
constexpr float kHalfTiltCos = 0.76604444f;
constexpr float kHalfTiltSin = 0.64278764f;
constexpr float kExitSpeed = 8.0f;
constexpr float kPi = 3.14159265f;

// Height of the bounce at age t, never below zero because 1 + cos is not. It is 0 at t = 0 (cosine
// of minus half a turn), peaks near 4.5 around t = 0.6, then shrinks by 1.6 per unit of time while
// the period lengthens. A negative t would put a negative number under the root.
float Bob(float t) {
    const float period = std::sqrt(1.8f * t) + 1.2f;
    return 3.0f * std::pow(1.6f, -t) * (1.0f + std::cos(2.0f * kPi * (t - 0.6f) / period));
}

// The wall probe: the direction turned off a wall ahead, flattened and normalised.
TVector3 BounceOffWalls(const TVector3& position, const TVector3& dir, float length) {
    varo::RAY_QUERY_INFO query;
    const uint32_t filter[4] = {0x101, 5, 0, 0};
    varo::InitRaycastQuery(query, TVector4(position.x, position.y, position.z, 0.0f), TVector4(dir.x, dir.y, dir.z, 0.0f),
                           length, filter, varo::kRayOutDistance | varo::kRayOutNormal, 0.0f);
    varo::RAY_HIT_RESULT hit;
    varo::InitHitResult(hit);
    // Without a hit the heading comes back untouched, so its y part survives; only a hit flattens
    // it.
    if (varo::RaycastQuery(query, &hit, 1) == 0) return dir;
    const TVector3 n(hit.normal.x, hit.normal.y, hit.normal.z);
    // The division needs a length above zero, which the caller checks. k runs from 0 for a hit at
    // the far end to 1 at contact.
    const float k = 1.0f - hit.distance / length;
    const float nv = varo::DotVec3(n, dir);
    // Mirror formula, valid for a unit normal: heading (1, 0, 0) against normal (-1, 0, 0) gives
    // nv = -1 and (-1, 0, 0).
    const TVector3 reflected = varo::SubVec3(dir, varo::ScaleVec3(n, 2.0f * nv));
    const float w = 8.0f * (1.0f - k * k);
    return varo::NormalizeVec3(TVector3(dir.x + w * reflected.x, 0.0f, dir.z + w * reflected.z));
}

}  // namespace drop_motion_detail

using drop_motion_detail::kWanderEnd;
using drop_motion_detail::kLifetime;
using drop_motion_detail::kTurnPerNoise;
using drop_motion_detail::kNoisePeriod;
using drop_motion_detail::kHalfTiltCos;
using drop_motion_detail::kHalfTiltSin;
using drop_motion_detail::kExitSpeed;
using drop_motion_detail::Bob;
using drop_motion_detail::BounceOffWalls;

TVector3 GoldenBallStartDirection(const TVector3& requested, const TVector3& spawn, const TVector3* leader, float r) {
    TVector3 dir = requested;
    // An all-zero request means no direction was chosen, so the ball heads level from the spawn
    // point towards the leader.
    if (dir.x == 0.0f && dir.y == 0.0f && dir.z == 0.0f && leader != nullptr) {
        dir = TVector3(leader->x - spawn.x, 0.0f, leader->z - spawn.z);
    }
    dir = varo::NormalizeVec3(dir);
    // r from 0 to 1 maps to -15 to +15 degrees; 0.5 leaves the direction as it is.
    const float a = (r - 0.5f) * 0.5235988f;
    const float c = std::cos(a);
    const float s = std::sin(a);
    return TVector3(dir.x, dir.y * c - dir.z * s, dir.y * s + dir.z * c);
}

// Moves the ball by one step. The velocity field holds only the heading and carries it from call
// to call; speed is worked out afresh from the age, which is read here but not advanced.
void UpdateGoldenBallFlight(float dt, DROP_ITEM_OBJECT& drop) {
    if (drop.kind != DROP_KIND_GOLDEN_BALL) return;
    const float t = drop.age;
    const float bob = Bob(t);
    drop.lifetime = kLifetime;
    const float f = 1.0f - t / kWanderEnd;
    // Speed falls from 2.8 at the start through 1.3 halfway to 0.8 when the wandering ends.
    const float g = 2.8f - 2.0f * (1.0f - f * f);
    TVector3& dir = drop.velocity;
    const float theta =
        varo::SampleTiledNoise2D(drop.position.x, drop.position.z, GetGradientNoiseTable(), kNoisePeriod) * kTurnPerNoise;
    const float c = std::cos(theta);
    const float s = std::sin(theta);
    // A turn about the vertical axis, with the angle taken from noise at the ball's place; it
    // keeps the y part and the length.
    dir = TVector3(dir.x * c + dir.z * s, dir.y, -dir.x * s + dir.z * c);
    // Looks ahead 48 steps of the current size. A zero dt gives a zero probe, and the test below
    // then skips the ray and its division by length.
    const float probe = g * 48.0f * dt;
    if (probe > 0.0f && LengthSq(dir) > 0.0f) dir = BounceOffWalls(drop.position, dir, probe);
    if (t <= kWanderEnd) {
        drop.position.x += g * dir.x * dt;
        drop.position.z += g * dir.z * dt;
        // Height is set from the spawn point, not accumulated, so the bounce cannot drift.
        drop.position.y = drop.spawnPosition.y + bob + 0.3f;
        return;
    }
    // Progress of the exit, 0 to 1: age 16.248 gives 0.5, which means 40 degrees of tilt.
    const float u = (t - kWanderEnd) / (drop.lifetime - kWanderEnd);
    // The turn lifts the heading: about dir x up, the axis whose positive turn raises it (the
    // opposite axis, up x dir, would send the ball down into the ground).
    const TVector3 axis(-dir.z, 0.0f, dir.x);
    const float axisLength = std::sqrt(LengthSq(axis));
    // The tilt goes on a copy. Written back to the heading, it would add up on each call.
    TVector3 moved = dir;
    // A heading with no horizontal part has no axis to turn about and is used unturned, which
    // avoids a division by zero.
    if (axisLength > 0.0f) {
        const TVector4 tilt(axis.x / axisLength * kHalfTiltSin, 0.0f, axis.z / axisLength * kHalfTiltSin, kHalfTiltCos);
        const TVector4 rotation = varo::SlerpQuat(varo::GetIdentityQuat(), tilt, u);
        varo::RotateVecByQuat(moved, dir, rotation);
    }
    // Speed blends with the square of u from the wander speed to 8: about 2.7 at u = 0.5.
    drop.position = varo::AddVec3(drop.position, varo::ScaleVec3(moved, (u * u * (kExitSpeed - g) + g) * dt));
}

void CDropItemManager::UpdateLighting(float dt) {
    if (m_drops.GetCount() == 0) return;
    varo::IMapActorController* actors = varo::GetMapActorController();
    const CGameSystemGlobalParam& param = GetGameSystemGlobalParam();
    for (DROP_ITEM_OBJECT& drop : m_drops) {
        varo::CObject* object = ShownObject(drop);
        if (object == nullptr) continue;
        const TVector3& at = object->GetLocalPos();
        const float point[3] = {at.x, at.y, at.z};
        varo::MapActorResult area;
        // This visibility check comes before the light tests, so it also reaches drops that have
        // no light or are being collected. A place without an active map counts as shown.
        if (drop.model.serial == 0) {
            RenewEffect(drop.carriedEffect);
            if (m_hidden == 0 && actors != nullptr && actors->CalcActorAtPoint(&area, point, 1)) {
                object->SetFlag(varo::kObjectDisplay, area.activeMap == nullptr || area.activeMap->objectPresent != 0);
            }
        }
        CCharaLightData* light = nullptr;
        for (varo::CObjectLink* link = object->GetFirstProperty(); link != nullptr && light == nullptr;
             link = link->GetNextLink()) {
            light = dynamic_cast<CCharaLightData*>(link);
        }
        if (light == nullptr || drop.collector != 0) continue;
        // The earlier query may have filled the result, so it is cleared before the second one.
        area = varo::MapActorResult{};
        if (actors == nullptr || !actors->CalcActorAtPoint(&area, point, 0x1005)) continue;
        varo::CObject* mapLight = area.activeMap != nullptr ? area.activeMap->owner : nullptr;
        if (m_hidden == 0) {
            object->SetFlag(varo::kObjectDisplay, area.activeMap == nullptr || area.activeMap->objectPresent != 0);
            if (varo::CObject* sparkle = EffectObject(drop.sparkleEffect)) {
                sparkle->SetFlag(varo::kObjectDisplay, IsObjectActive(object) && IsObjectVisible(object));
            }
        }
        const varo::CLightData* data = varo::GetLightData(area.lightSlot);
        if (data == nullptr) continue;
        const varo::CHARA_LIGHT_PARAM* target = &data->m_params.chara;
        // The address of the parameter block identifies the light being followed; a different
        // address restarts the fade.
        if (target != light->m_pFollowBlock) {
            // Must run before the follow pointer changes: a light that followed nothing and has
            // its start flag set begins at full weight, any other change fades from 0.
            light->m_fadeWeight = light->m_fadeStart && light->m_pFollowBlock == nullptr ? 1.0f : 0.0f;
            light->m_pFollowBlock = target;
            light->StoreBaseParams();
        }
        light->m_fadeWeight = data->StepFadeCounter(light->m_fadeWeight, dt);
        float eased = varo::EaseInOutQuad(light->m_fadeWeight);
        // A forced update also stores the full weight, so the fade does not resume from its old
        // value on the next call.
        if (param.isLightUpdateForce || param.isReserveCharaLightUpdateForce) {
            light->m_fadeWeight = 1.0f;
            eased = 1.0f;
        }
        light->UpdateParams(target, eased);
        light->BindMapLight(mapLight);
    }
}

}  // namespace vesk
