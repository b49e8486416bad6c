// The game's ray and sphere-sweep query (see ray_query.h).
#include "engine/physics/ray_query.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/physics/physx_controller.h"
#include "engine/physics/physx_manager.h"
#include "engine/physics/physx_query_internal.h"
#include "engine/physics/physx_scene_ops.h"
#include "platform/physics/physics_objects.h"
#include "platform/physics/physics_scene.h"

namespace varo {
namespace ray_query_detail {

using namespace plat::physics;

CDefaultQueryFilter g_defaultFilter;
CTouchQueryFilter g_touchFilter;

// The stable exchange sort by distance, run forwards and backwards in turn.
void SortTouches(QueryHit* hits, uint32_t count) {
    if (count < 2) return;
    uint32_t lo = 0;
    uint32_t hi = count - 1;
    bool swapped = true;
    while (swapped && lo < hi) {
        swapped = false;
        for (uint32_t i = lo; i < hi; ++i) {
            if (hits[i].distance > hits[i + 1].distance) {
                std::swap(hits[i], hits[i + 1]);
                swapped = true;
            }
        }
        --hi;
        for (uint32_t i = hi; i > lo; --i) {
            if (hits[i - 1].distance > hits[i].distance) {
                std::swap(hits[i - 1], hits[i]);
                swapped = true;
            }
        }
        ++lo;
    }
}

// Uninitialised room for the touch buffer; the query makes the entries it uses.
union RayQueryTouchRoom {
    RayQueryTouchRoom() {}
    QueryHit hits[kRayQueryMaxResults];
};
static_assert(std::is_trivially_destructible_v<QueryHit>);

TVector4 Point(const Vec3& v) {
    return {v.x, v.y, v.z, 0.0f};
}

void Convert(const RAY_QUERY_INFO& query, const QueryHit& hit, bool sweepNoOverlap, RAY_HIT_RESULT& out) {
    ClearHitResult(out);
    const uint32_t flags = query.outputFlags;
    const Vec3 origin{query.origin.x, query.origin.y, query.origin.z};
    if ((flags & kRayOutDistance) != 0) {
        out.distance = hit.distance;
        if (sweepNoOverlap && !(hit.distance > 0.0f)) out.distance = (origin - hit.position).Length();
    }
    if ((flags & kRayOutPosition) != 0) {
        out.position = (sweepNoOverlap || hit.distance > 0.0f) ? Point(hit.position) : Point(origin);
    }
    if ((flags & kRayOutNormal) != 0) out.normal = Point(hit.normal);
    if ((flags & kRayOutShapeWords) != 0 && out.shapeInfo != nullptr && hit.shape != nullptr) {
        RAY_HIT_SHAPE_INFO& info = *out.shapeInfo;
        const RigidActor* actor = hit.shape->GetActor();
        info.actorName = actor != nullptr ? reinterpret_cast<uint64_t>(actor->GetName()) : 0;
        const FilterData& words = hit.shape->GetQueryFilterData();
        info.words[0] = words.word0;
        info.words[1] = words.word1;
        info.words[2] = words.word2;
        info.words[3] = words.word3;
        info.word1Low24 = words.word1 & 0xFFFFFFu;
        info.word2Low4 = words.word2 & 0xFu;
        info.word1High8 = words.word1 >> 24;
        const plat::physics::ShapeAttributes& attributes = hit.shape->GetAttributes();
        for (int k = 0; k < 4; ++k) info.attributeWords[k] = attributes.words[k];
        info.attributeValues[0] = attributes.values[0];
        info.attributeValues[1] = attributes.values[1];
        info.areaId = attributes.areaId;
    }
    if ((flags & kRayOutTriangle) != 0 && out.triangle != nullptr && hit.actor != nullptr && hit.shape != nullptr &&
        hit.shape->GetGeometryType() == GeometryType::kTriangleMesh) {
        const Geometry& g = hit.shape->GetGeometry();
        if (hit.faceIndex < g.mesh->GetNbTriangles()) {
            uint32_t corners[3];
            g.mesh->GetTriangle(hit.faceIndex, corners);
            const Pose world = hit.shape->GetWorldPose();
            for (int k = 0; k < 3; ++k) {
                const Vec3 v = g.mesh->GetVertices()[corners[k]];
                out.triangle->corners[k] = Point(world.Transform({v.x * g.scale.x, v.y * g.scale.y, v.z * g.scale.z}));
            }
        }
    }
}

}  // namespace ray_query_detail

using namespace ray_query_detail;

namespace ray_query_detail {

// The query itself, under a read lock the caller holds (or none without a scene). With `runScene`
// (a run of queries resolved it, and no controller world is installed) the query goes straight
// to that scene as a query of the run `run`. `ownGroupsOnly`: the caller keeps only hits on shapes
// sharing a bit of filter word 0, so the filter's pre-test drops every other shape before its
// exact test (a sweep starting inside the followed character's own capsule would otherwise pay the
// capsule's penetration depth for a touch nobody reads).
[[gnu::always_inline]] inline uint32_t RunQueryHeld(const RAY_QUERY_INFO& query, RAY_HIT_RESULT* results,
                                                    uint32_t count, const Scene* runScene, QueryRun* run,
                                                    bool ownGroupsOnly = false) {
    const bool touchFilter = (query.queryFlags & kRayQueryTouchFilter) != 0;
    const bool sweep = query.sweep == 1;
    QueryFilterCallback* filter = touchFilter ? static_cast<QueryFilterCallback*>(&g_touchFilter) : &g_defaultFilter;
    // 2. Hit flags.
    uint32_t hitFlags = kHitPosition | kHitDistance;
    if ((query.outputFlags & kRayOutNormal) != 0) hitFlags |= kHitNormal;
    const bool sweepNoOverlap = sweep && (query.queryFlags & kRayQueryInitialOverlap) == 0;
    if (sweepNoOverlap) hitFlags |= kHitAssumeNoInitialOverlap;
    if ((query.queryFlags & kRayQueryBothSides) != 0) hitFlags |= kHitMeshBothSides;
    if (count > 1 && (query.queryFlags & kRayQueryMultipleHits) != 0) hitFlags |= kHitMeshMultiple;
    // 3. Filter data: the words, static and dynamic shapes, the post filter only.
    QueryFilterData filterData;
    filterData.data = {query.filterWords[0], query.filterWords[1], query.filterWords[2], query.filterWords[3]};
    filterData.flags = kQueryStatic | kQueryDynamic | kQueryPostfilter;
    if (ownGroupsOnly) filterData.flags |= kQueryPrefilter;
    // Room for 16, but only the n entries the query may fill are made: most callers ask for one,
    // and making all 16 records cost more than a miss itself. The scene asked directly writes
    // each touch it reports whole, so then none is made beforehand.
    RayQueryTouchRoom room;
    QueryHit* touches = room.hits;
    for (uint32_t i = 0; runScene == nullptr && i < count; ++i) {
        QueryHit* t = std::construct_at(touches + i);
        t->distance = FLT_MAX;
        t->faceIndex = 0xFFFFFFFFu;
    }
    QueryBuffer hits(touches, count);
    const TVector3 origin{query.origin.x, query.origin.y, query.origin.z};
    const TVector3 dir{query.direction.x, query.direction.y, query.direction.z};
    if (runScene != nullptr) {
        // As SweepHeld and RaycastHeld ask the scene when no controller world is installed.
        using namespace physx_query_detail;
        // Copied from the query whole: a point put together field by field on the stack and then
        // copied whole stalls on its own stores.
        Vec3 at;
        Vec3 unit;
        std::memcpy(&at, &query.origin, sizeof at);
        std::memcpy(&unit, &query.direction, sizeof unit);
        if (sweep) {
            Pose pose;
            std::memcpy(&pose.p, &query.origin, sizeof pose.p);
            const bool hit =
                runScene->SphereSweepInRun(*run, query.sweepRadius, pose, unit, query.distance, hits,
                                           hitFlags, filterData, filter, CacheToUse(query.cache));
            UpdateCache(query.cache, hit, hits);
        } else if (!unit.IsZero() && query.distance != 0.0f) {
            // (A ray of no direction or length asks nothing and leaves the cache alone.)
            const bool hit = runScene->RaycastInRun(*run, at, unit, query.distance, hits, hitFlags,
                                                    filterData, filter, CacheToUse(query.cache));
            UpdateCache(query.cache, hit, hits);
        }
    } else if (sweep) {
        SweepHeld(hits, Geometry::Sphere(query.sweepRadius), Pose{Vec3{origin.x, origin.y, origin.z}}, dir,
                  query.distance, &filterData, filter, hitFlags, query.cache);
    } else {
        RaycastHeld(hits, origin, dir, query.distance, &filterData, filter, hitFlags, query.cache);
    }
    // 6. The count; 7. the touches by distance, then the block.
    const uint32_t found = (hits.hasBlock ? 1u : 0u) + hits.nbTouches;
    if (results != nullptr) {
        SortTouches(touches, hits.nbTouches);
        const uint32_t written = std::min(found, count);
        for (uint32_t i = 0; i < written; ++i) {
            const QueryHit& hit = i < hits.nbTouches ? touches[i] : hits.block;
            Convert(query, hit, sweepNoOverlap, results[i]);
        }
    }
    return found;
}

// 1. The filter (for the default one, a word 0), a published physics record, 16 results at most,
// a ray or a sphere sweep: anything else queries nothing.
// `published`: the caller already found the record (a held pass: it is not taken away while a
// query runs).
inline bool QueryRuns(const RAY_QUERY_INFO& query, uint32_t count, bool published = false) {
    const bool touchFilter = (query.queryFlags & kRayQueryTouchFilter) != 0;
    if (!touchFilter && query.filterWords[0] == 0) return false;
    if (!published && GetPhysXManager() == nullptr) return false;
    return query.sweep <= 1 && count <= kRayQueryMaxResults;
}

// 5. The read lock around the query and the conversion.
uint32_t RunQueryLocked(const RAY_QUERY_INFO& query, RAY_HIT_RESULT* results, uint32_t count, bool ownGroupsOnly) {
    if (!QueryRuns(query, count)) return 0;
    LockPhysXSceneRead();
    const uint32_t found = RunQueryHeld(query, results, count, nullptr, nullptr, ownGroupsOnly);
    UnlockPhysXSceneRead();
    return found;
}

}  // namespace ray_query_detail

uint32_t RaycastQuery(const RAY_QUERY_INFO& query, RAY_HIT_RESULT* results, uint32_t count) {
    return RunQueryLocked(query, results, count, false);
}

uint32_t CSceneQueryPass::Query(const RAY_QUERY_INFO& query, RAY_HIT_RESULT* results, uint32_t count) {
    return QueryInRun(query, results, count);
}

bool CSceneQueryPass::Any(const RAY_QUERY_INFO& query, RAY_HIT_RESULT& result) {
    return query.distance > 0.0f && QueryInRun(query, &result, 1) != 0;
}

[[gnu::always_inline]] inline uint32_t CSceneQueryPass::QueryInRun(const RAY_QUERY_INFO& query,
                                                                   RAY_HIT_RESULT* results, uint32_t count) {
    if (!QueryRuns(query, count, m_held)) return 0;
    if (!m_held) {
        m_scene = GetPhysXScene();
        if (m_scene != nullptr) m_scene->LockRead(nullptr, 0);
        // A controller world is installed or removed only while no query runs: it stays as
        // found for the whole run, and when there is none the run asks its scene directly.
        m_runScene = m_scene != nullptr && GetControllerWorld() == nullptr ? m_scene : nullptr;
        m_held = true;
    }
    return RunQueryHeld(query, results, count, m_runScene, &m_run);
}

void CSceneQueryPass::Release() {
    if (!m_held) return;
    if (m_scene != nullptr) {
        // The run's queries join the scene's count before the lock goes.
        m_scene->FinishQueryRun(m_run);
        m_scene->UnlockRead();
    }
    m_scene = nullptr;
    m_runScene = nullptr;
    m_held = false;
}

void InitRaycastQueryDefault(RAY_QUERY_INFO& query) {
    query = RAY_QUERY_INFO{};
}

const float* GetQuerySweepRadius(const RAY_QUERY_INFO& query) {
    return query.sweep == 1 ? &query.sweepRadius : nullptr;
}

void ClearHitResult(RAY_HIT_RESULT& result) {
    result.distance = 0.0f;
    result.position = TVector4{};
    result.normal = TVector4{};
    if (result.shapeInfo != nullptr) *result.shapeInfo = RAY_HIT_SHAPE_INFO{};
    if (result.triangle != nullptr) *result.triangle = RAY_HIT_TRIANGLE{};
}

bool RaycastAny(const RAY_QUERY_INFO& query, RAY_HIT_RESULT& result) {
    return query.distance > 0.0f && RaycastQuery(query, &result, 1) != 0;
}

bool RaycastNearestBlock(const RAY_QUERY_INFO& query, RAY_HIT_RESULT* hit, RAY_HIT_SHAPE_INFO* shape) {
    if (hit == nullptr) return false;
    InitHitResult(*hit);
    if (!(query.distance > 0.0f)) return false;
    RAY_QUERY_INFO q = query;
    q.outputFlags |= kRayOutShapeWords;
    RAY_HIT_RESULT results[kRayQueryMaxResults];
    RAY_HIT_SHAPE_INFO shapes[kRayQueryMaxResults];
    for (uint32_t i = 0; i < kRayQueryMaxResults; ++i) {
        InitHitResult(results[i]);
        results[i].shapeInfo = &shapes[i];
    }
    // Only shapes of the query's own groups are asked: touches of other groups would be skipped
    // below anyway, and sixteen of them nearer than the wall would leave no room for the wall.
    const uint32_t count = std::min(RunQueryLocked(q, results, kRayQueryMaxResults, true), kRayQueryMaxResults);
    for (uint32_t i = 0; i < count; ++i) {
        if ((shapes[i].words[0] & query.filterWords[0]) == 0) continue;
        *hit = results[i];
        hit->shapeInfo = nullptr;
        if (shape != nullptr) *shape = shapes[i];
        return true;
    }
    return false;
}

bool RaycastHitPoint(const float (&origin)[3], const float (&direction)[3], float length, uint32_t filterWord0,
                     float (&hit)[3]) {
    RAY_QUERY_INFO query;
    const uint32_t filter[4] = {filterWord0, 0, 0, 0};
    InitRaycastQuery(query, TVector4(origin[0], origin[1], origin[2], 1.0f),
                     TVector4(direction[0], direction[1], direction[2], 0.0f), length, filter,
                     kRayOutDistance | kRayOutPosition, 0.0f);
    RAY_HIT_RESULT result;
    InitHitResult(result);
    if (!RaycastAny(query, result)) return false;
    hit[0] = result.position.x;
    hit[1] = result.position.y;
    hit[2] = result.position.z;
    return true;
}

// ---- filters ----

QueryHitType CDefaultQueryFilter::PreFilter(const FilterData& q, const Shape& shape, const RigidActor&, uint32_t*) {
    if (q.word0 == 0) return QueryHitType::kTouch;
    return (q.word0 & shape.GetQueryFilterData().word0) != 0 ? QueryHitType::kBlock : QueryHitType::kNone;
}

QueryHitType CDefaultQueryFilter::PostFilter(const FilterData& q, const QueryHit& hit) {
    if (q.word0 == 0) return QueryHitType::kTouch;
    const uint32_t words = hit.shape != nullptr ? hit.shape->GetQueryFilterData().word0 : 0u;
    return (q.word0 & words) != 0 ? QueryHitType::kBlock : QueryHitType::kTouch;
}

QueryHitType CTouchQueryFilter::PreFilter(const FilterData& q, const Shape& shape, const RigidActor&, uint32_t*) {
    if (q.word0 != 0 && (q.word0 & shape.GetQueryFilterData().word0) == 0) return QueryHitType::kNone;
    return QueryHitType::kTouch;
}

QueryHitType CTouchQueryFilter::PostFilter(const FilterData&, const QueryHit&) {
    return QueryHitType::kTouch;
}

CDefaultQueryFilter& GetDefaultQueryFilter() {
    return g_defaultFilter;
}

CTouchQueryFilter& GetTouchQueryFilter() {
    return g_touchFilter;
}

void LockSceneRead(bool lock) {
    if (lock) LockPhysXSceneRead();
}

void UnlockSceneRead(bool locked) {
    if (locked) UnlockPhysXSceneRead();
}

}  // namespace varo
