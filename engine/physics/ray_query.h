// The game's one-call ray and sphere-sweep query: a flat query record in, up to 16 result
// records out in order of distance (the touching hits, then the blocking one), each filled only
// with what the query's output flags ask for. Two query filters decide which shapes block and
// which only touch: the default one blocks on shapes sharing a bit of query word 0 and lets the
// others touch; the touch filter lets everything touch. Callers clear their results first.
#pragma once

#include <cstdint>
#include <cstring>

#include "engine/foundation/math_types.h"
#include "platform/physics/physics_query.h"

namespace plat::physics {
class Scene;
}

namespace varo {

// Output flags.
inline constexpr uint32_t kRayOutDistance = 0x1;
inline constexpr uint32_t kRayOutPosition = 0x2;
inline constexpr uint32_t kRayOutNormal = 0x4;
inline constexpr uint32_t kRayOutShapeWords = 0x8;
inline constexpr uint32_t kRayOutTriangle = 0x10;
// Query flags.
inline constexpr uint32_t kRayQueryTouchFilter = 0x1;
inline constexpr uint32_t kRayQueryInitialOverlap = 0x2;
inline constexpr uint32_t kRayQueryBothSides = 0x4;
inline constexpr uint32_t kRayQueryMultipleHits = 0x8;

inline constexpr uint32_t kRayQueryMaxResults = 16;

struct RAY_QUERY_INFO {
    TVector4 origin;
    TVector4 direction;  // unit
    float distance = 0.0f;
    uint32_t filterWords[4] = {};  // word 0: the bits a shape's word 0 must share to block
    uint32_t queryFlags = 0;
    uint32_t outputFlags = 0;
    plat::physics::QueryCache* cache = nullptr;
    alignas(16) float sweepRadius = 0.0f;
    uint8_t sweep = 0;  // 0 ray, 1 sphere sweep, anything else: no query
};

struct RAY_HIT_SHAPE_INFO {
    uint64_t actorName = 0;  // the hit actor's name pointer, 0 without an actor
    uint32_t words[4] = {};  // the shape's query filter words
    uint32_t word1Low24 = 0;  // word 1 & 0xFFFFFF
    uint32_t word2Low4 = 0;  // word 2 & 0xF
    uint32_t word1High8 = 0;  // word 1 >> 24
    // The shape's surface record: its attribute words, two values and area id.
    uint32_t attributeWords[4] = {};
    float attributeValues[2] = {};
    uint32_t areaId = 0;
};

struct RAY_HIT_TRIANGLE {
    TVector4 corners[3];  // world space
};

struct RAY_HIT_RESULT {
    float distance = 0.0f;
    TVector4 position;
    TVector4 normal;
    RAY_HIT_SHAPE_INFO* shapeInfo = nullptr;  // optional, the caller's
    RAY_HIT_TRIANGLE* triangle = nullptr;  // optional, the caller's
};

// The number of hits (the blocking one and the touching ones), of which up to `count` are written
// to `results` (when given); 0 when nothing was queried: no published physics record, the
// default filter with query word 0 equal to 0, more than 16 results asked for, or a sweep value
// other than 0 and 1.
uint32_t RaycastQuery(const RAY_QUERY_INFO& query, RAY_HIT_RESULT* results, uint32_t count);
// Inline: callers fill a query from points they have just computed, and a call would read those
// back through memory.
inline void SetQuerySweepRadius(RAY_QUERY_INFO& query, float radius) {
    query.sweepRadius = radius;
    query.sweep = radius > 0.0f ? 1 : 0;
}
// A point stored as one block: the query reads it back whole, and a read of several narrower
// stores waits for them to reach the cache.
inline void StoreQueryPoint(TVector4& out, const TVector4& v) {
    using Whole = float __attribute__((vector_size(16)));
    const Whole whole = {v.x, v.y, v.z, v.w};
    std::memcpy(&out, &whole, sizeof whole);
}
inline void InitRaycastQuery(RAY_QUERY_INFO& query, const TVector4& origin, const TVector4& direction,
                             float distance, const uint32_t filterWords[4], uint32_t outputFlags, float sweepRadius) {
    StoreQueryPoint(query.origin, origin);
    StoreQueryPoint(query.direction, direction);
    query.distance = distance;
    // The four words as one block: the query reads them back whole, and four separate stores
    // would stall that read.
    if (filterWords != nullptr) {
        std::memcpy(query.filterWords, filterWords, sizeof query.filterWords);
    } else {
        std::memset(query.filterWords, 0, sizeof query.filterWords);
    }
    query.queryFlags = 0;
    query.outputFlags = outputFlags;
    query.cache = nullptr;
    SetQuerySweepRadius(query, sweepRadius);
}
void InitRaycastQueryDefault(RAY_QUERY_INFO& query);

// A run of queries under one read lock of the scene: the lock is taken at the first query and
// kept until Release, so a caller walking many queries pays for it once; so does the scene's
// query count, which gets the run's queries at Release. The answers are RaycastQuery's and
// RaycastAny's. Release before anything that may change the scene (a
// callback, a script, a deletion): a write inside the held read is a fault.
class CSceneQueryPass {
public:
    CSceneQueryPass() = default;
    ~CSceneQueryPass() { Release(); }
    CSceneQueryPass(const CSceneQueryPass&) = delete;
    CSceneQueryPass& operator=(const CSceneQueryPass&) = delete;

    uint32_t Query(const RAY_QUERY_INFO& query, RAY_HIT_RESULT* results, uint32_t count);
    bool Any(const RAY_QUERY_INFO& query, RAY_HIT_RESULT& result);
    void Release();
    bool IsHeld() const { return m_held; }

private:
    uint32_t QueryInRun(const RAY_QUERY_INFO& query, RAY_HIT_RESULT* results, uint32_t count);

    plat::physics::Scene* m_scene = nullptr;
    const plat::physics::Scene* m_runScene = nullptr;  // asked directly (no controller world)
    plat::physics::QueryRun m_run;  // the scene queries made under the held lock, counted at Release
    bool m_held = false;
};
// The radius when the query is a sweep, else null.
const float* GetQuerySweepRadius(const RAY_QUERY_INFO& query);
// Inline: every query clears its result first, most of them in a loop of queries.
inline void InitHitResult(RAY_HIT_RESULT& result) {
    result.distance = 0.0f;
    result.position = TVector4{};
    result.normal = TVector4{};
    result.shapeInfo = nullptr;
    result.triangle = nullptr;
}
void ClearHitResult(RAY_HIT_RESULT& result);
// True when the distance is above 0 and a one-result query finds something.
bool RaycastAny(const RAY_QUERY_INFO& query, RAY_HIT_RESULT& result);
// The nearest hit of the query on a shape sharing a bit of its filter word 0 into *hit (with that
// shape's words in *shape when given). Shapes of other groups are left out before their exact
// test: a body standing on the way (or the followed character's capsule a sweep starts in) never
// counts and costs nothing. False when there is none or the query does not run.
bool RaycastNearestBlock(const RAY_QUERY_INFO& query, RAY_HIT_RESULT* hit, RAY_HIT_SHAPE_INFO* shape = nullptr);
// A plain ray from `origin` along the unit `direction` against the shapes of `filterWord0`: true
// with the first hit's point in hit[3].
bool RaycastHitPoint(const float (&origin)[3], const float (&direction)[3], float length, uint32_t filterWord0,
                     float (&hit)[3]);

class CDefaultQueryFilter final : public plat::physics::QueryFilterCallback {
public:
    plat::physics::QueryHitType PreFilter(const plat::physics::FilterData& queryData,
                                          const plat::physics::Shape& shape, const plat::physics::RigidActor& actor,
                                          uint32_t* hitFlags) override;
    plat::physics::QueryHitType PostFilter(const plat::physics::FilterData& queryData,
                                           const plat::physics::QueryHit& hit) override;
};
class CTouchQueryFilter final : public plat::physics::QueryFilterCallback {
public:
    plat::physics::QueryHitType PreFilter(const plat::physics::FilterData& queryData,
                                          const plat::physics::Shape& shape, const plat::physics::RigidActor& actor,
                                          uint32_t* hitFlags) override;
    plat::physics::QueryHitType PostFilter(const plat::physics::FilterData& queryData,
                                           const plat::physics::QueryHit& hit) override;
};
CDefaultQueryFilter& GetDefaultQueryFilter();
CTouchQueryFilter& GetTouchQueryFilter();

// The scene's read lock around a caller's queries: taken when `lock` is set; released only when
// `locked` says it was taken.
void LockSceneRead(bool lock);
void UnlockSceneRead(bool locked);

}  // namespace varo
