// The airship landing probe.
#include "game/field/airship_probe.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/camera/camera_list.h"
#include "engine/physics/navi_mesh.h"
#include "engine/physics/ray_query.h"
#include "game/data/game_system_global_param.h"
#include "game/field/ship_boarding.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/navi/navi_mesh_manager.h"
#include "game/world/party/ride_records.h"

namespace vesk {
namespace airship_probe_detail {

using varo::TVector3;
using varo::TVector4;

// Decides whether the airship could land at the point ahead of it and stores the answer with the
// map objects. A long downward ray finds the ground and any water above it, the navigation mesh
// then accepts or rejects that point, and a short ray checks the space overhead. Each stage runs
// only if the earlier ones left the spot usable, and a late failure still stores the point that
// was found. CastDown does the ray work for all stages, with AnyHit as its yes-or-no form.
constexpr uint32_t kGroundFlags = 0x101;
constexpr uint32_t kWaterShapeFlags = 0x7000;
constexpr uint32_t kHitSlots = 8;

// Hits of a ray in distance order with their shape words; their count.
uint32_t CastDown(const TVector3& from, const TVector3& dir, float length, varo::RAY_HIT_RESULT* hits,
                  varo::RAY_HIT_SHAPE_INFO* shapes, uint32_t slots) {
    varo::RAY_QUERY_INFO query;
    varo::InitRaycastQuery(query, TVector4(from.x, from.y, from.z, 0.0f), TVector4(dir.x, dir.y, dir.z, 0.0f), length,
                           nullptr,
                           varo::kRayOutDistance | varo::kRayOutPosition | varo::kRayOutNormal | varo::kRayOutShapeWords,
                           0.0f);
    // Multiple hits are needed because the caller must see water lying above the ground as well as
    // the ground itself.
    query.queryFlags = varo::kRayQueryTouchFilter | varo::kRayQueryMultipleHits;
    for (uint32_t i = 0; i < slots; ++i) {
        varo::InitHitResult(hits[i]);
        // Each hit is tied to the shape slot of the same index, so shapes[i] describes hits[i];
        // the ground search depends on this pairing.
        hits[i].shapeInfo = &shapes[i];
        varo::ClearHitResult(hits[i]);
    }
    // The clamp keeps the count within the arrays, so callers can loop up to it without a check of
    // their own.
    return std::min(varo::RaycastQuery(query, hits, slots), slots);
}

// A length of zero or less counts as no hit, and no ray is cast.
bool AnyHit(const TVector3& from, const TVector3& dir, float length) {
    varo::RAY_HIT_RESULT hit;
    varo::RAY_HIT_SHAPE_INFO shape;
    return length > 0.0f && CastDown(from, dir, length, &hit, &shape, 1) != 0;
}

}  // namespace airship_probe_detail

using varo::TVector3;
using airship_probe_detail::CastDown;
using airship_probe_detail::AnyHit;
using airship_probe_detail::kGroundFlags;
using airship_probe_detail::kWaterShapeFlags;
using airship_probe_detail::kHitSlots;

void UpdateAirshipLandingProbe(CScnGameWorld& world) {
    CMapObjectManager& objects = world.GetMapObjects();
    const AirShipInfo* airShip = objects.IsCreated() ? objects.GetAirShip() : nullptr;
    // On this exit the stored probe keeps its earlier values; nothing is reset.
    if (airShip == nullptr || airShip->present == 0 || varo::GetCamera(0) == nullptr) return;
    const CGameSystemGlobalParam& param = GetGameSystemGlobalParam();
    const float yaw = airShip->GetYaw();
    // Yaw 0 points along +z: with an XZ offset of 10 the probe sits at z + 10 and x is unchanged.
    const TVector3 probe(airShip->position.x + std::sin(yaw) * param.airShipEffectOfsXZ,
                         airShip->position.y + param.airShipEffectOfsY,
                         airShip->position.z + std::cos(yaw) * param.airShipEffectOfsXZ);
    // Work starts from a copy of the stored record, so fields not written below survive, such as
    // lastProbe during flight.
    AIRSHIP_LANDING_PROBE result = objects.GetLandingProbe();
    if (airShip->state != kAirshipStateFlying) {
        result.lastProbe = probe;
        objects.SetLandingProbe(result);
        return;
    }
    varo::RAY_HIT_RESULT hits[kHitSlots];
    varo::RAY_HIT_SHAPE_INFO shapes[kHitSlots];
    // Only the hits that fit the eight slots are examined, within 2000 units below the probe.
    const uint32_t count = CastDown(probe, TVector3(0.0f, -1.0f, 0.0f), 2000.0f, hits, shapes, kHitSlots);
    int32_t ground = -1;
    bool water = false;
    // Hits come nearest first and the loop stops at the first ground, so only water above the
    // ground counts. For example, a hit with flags 0 and attribute 0x2000 followed by one with
    // flags 0x100 gives water = true and ground = 1, and the spot is refused.
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t flags = shapes[i].words[0];
        if ((flags & kGroundFlags) != 0) {
            ground = static_cast<int32_t>(i);
            break;
        }
        if (flags == 0 && (shapes[i].attributeWords[0] & kWaterShapeFlags) != 0) water = true;
    }
    bool valid = ground >= 0 && !water;
    bool tested = false;
    // Without ground the nearest hit stands in, and without any hit the probe itself, so a
    // position is stored even for a refused spot.
    const TVector3 point = ground >= 0 ? TVector3(hits[ground].position.x, hits[ground].position.y, hits[ground].position.z)
                           : count > 0 ? TVector3(hits[0].position.x, hits[0].position.y, hits[0].position.z)
                                       : probe;
    const CMapNaviMeshManager& navi = GetNaviMeshManager();
    // With no mesh loaded this stage is skipped and the ray results alone decide.
    if (valid && navi.GetMeshCount() != 0) {
        if (!navi.IsPosOnNaviMesh(point, 4.0f)) {
            // Refused by default from here on; only the ray test below can turn it back to true.
            valid = false;
            if (navi.IsPosOnNaviMesh(point, 1.0f)) {
                const NAVI_MESH_NODE_HDL node = navi.SearchNaviPoint(point, 1.0f, {}, {}, true, 0);
                const varo::NAVI_MESH_NODE* record = navi.GetNode(node);
                if (record != nullptr) {
                    const TVector3 centre(record->centre[0], record->centre[1], record->centre[2]);
                    const float dx = point.x - centre.x;
                    const float dy = point.y - centre.y;
                    const float dz = point.z - centre.z;
                    const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
                    // A point exactly on the node's centre gives no direction to divide out, so it
                    // stays refused.
                    if (d > 0.0f) {
                        const float back = std::min(d, 4.0f);
                        const TVector3 towards(-dx / d, -dy / d, -dz / d);
                        // The ray starts up to 4 units towards the centre and 4 units higher, then
                        // looks back at the point. With a level centre 3 units away, back is 3 and
                        // the distance to the point is 5.
                        const TVector3 start(point.x + towards.x * back, point.y + 4.0f + towards.y * back,
                                             point.z + towards.z * back);
                        const TVector3 to(point.x - start.x, point.y - start.y, point.z - start.z);
                        const float length = std::sqrt(to.x * to.x + to.y * to.y + to.z * to.z);
                        tested = true;
                        // The length test comes first to keep the divisions from running on zero,
                        // which happens when the centre lies straight below by 4 or more and start
                        // falls on the point.
                        valid = length > 0.0f &&
                                !AnyHit(start, TVector3(to.x / length, to.y / length, to.z / length), back);
                    }
                }
            }
        }
    }
    if (valid) {
        tested = true;
        const TVector3 above(point.x, point.y + 3.0f, point.z);
        // The length comes to just under 1, so the ray covers heights from 3 down to about 2 above
        // the point and ends well before the ground.
        if (AnyHit(above, TVector3(0.0f, -1.0f, 0.0f), 3.0f - 1.0000001f - 1.0f)) valid = false;
    }
    result.valid = valid ? 1 : 0;
    result.ground = point;
    // A refused spot stores an empty shape, so shape words from an earlier frame don't linger.
    result.shape = ground >= 0 && valid && tested ? shapes[ground] : varo::RAY_HIT_SHAPE_INFO{};
    result.probe = probe;
    // Stored before the world takes the probe, so that this frame's answer is the one in place.
    objects.SetLandingProbe(result);
    TakeAirshipLandingProbe(world);
}

}  // namespace vesk
