// plat::physics scene queries: the records a raycast, sweep or overlap fills, the filter callback
// that sorts candidate shapes into none, touching and blocking hits, and the query cache. A query
// keeps the nearest blocking hit and the touching hits nearer than it (at most the buffer's room:
// the nearest are kept, in ascending distance). Queries read the scene and nothing else, so any
// number may run at once on different threads while no change is made to the scene.
#pragma once

#include <cstdint>

#include "platform/physics/physics_filter.h"
#include "platform/physics/physics_types.h"

namespace plat::physics {

class RigidActor;
class Shape;

// Hit flags: what a query computes and how it treats meshes and initial overlaps.
inline constexpr uint32_t kHitPosition = 0x1;
inline constexpr uint32_t kHitDistance = 0x2;
inline constexpr uint32_t kHitNormal = 0x4;
inline constexpr uint32_t kHitAssumeNoInitialOverlap = 0x10;
inline constexpr uint32_t kHitMeshMultiple = 0x20;
inline constexpr uint32_t kHitMeshAny = 0x40;
inline constexpr uint32_t kHitMeshBothSides = 0x80;
inline constexpr uint32_t kHitDefault = kHitPosition | kHitDistance | kHitNormal;

// Query flags.
inline constexpr uint32_t kQueryStatic = 0x1;
inline constexpr uint32_t kQueryDynamic = 0x2;
inline constexpr uint32_t kQueryPrefilter = 0x4;
inline constexpr uint32_t kQueryPostfilter = 0x8;
inline constexpr uint32_t kQueryAnyHit = 0x10;
inline constexpr uint32_t kQueryNoBlock = 0x20;

enum class QueryHitType : uint32_t { kNone = 0, kTouch = 1, kBlock = 2 };

struct QueryFilterData {
    FilterData data;
    uint32_t flags = kQueryStatic | kQueryDynamic;
};

struct QueryHit {
    RigidActor* actor = nullptr;
    Shape* shape = nullptr;
    uint32_t faceIndex = 0xFFFFFFFFu;  // the triangle of a mesh hit
    uint32_t flags = 0;  // the kHit... fields that are set
    Vec3 position;
    Vec3 normal;
    float distance = 0.0f;
    ShapeAttributes attributes;  // the hit shape's record
    uint32_t triangleAttribute = 0;  // the hit triangle's word (meshes with a table), else 0
};

// Room for the hits of one query: the blocking hit and up to maxTouches touching hits.
struct QueryBuffer {
    QueryHit block;
    bool hasBlock = false;
    QueryHit* touches = nullptr;
    uint32_t maxTouches = 0;
    uint32_t nbTouches = 0;

    QueryBuffer() = default;
    QueryBuffer(QueryHit* touchBuffer, uint32_t count) : touches(touchBuffer), maxTouches(count) {}
    bool HasAnyHits() const { return hasBlock || nbTouches != 0; }
};

// Without a callback every shape the query flags admit blocks, except that a query whose filter
// words are not all zero skips shapes whose query words share no bit with them (word by word).
// With a callback (and kQueryPrefilter or kQueryPostfilter) the callback alone decides.
class QueryFilterCallback {
public:
    virtual ~QueryFilterCallback() = default;
    // Before the exact test (query flag kQueryPrefilter); *hitFlags may be changed for this shape.
    virtual QueryHitType PreFilter(const FilterData& queryData, const Shape& shape, const RigidActor& actor,
                                   uint32_t* hitFlags) = 0;
    // After it (query flag kQueryPostfilter).
    virtual QueryHitType PostFilter(const FilterData& queryData, const QueryHit& hit) = 0;
};

// What a run of queries by one caller under its held read lock keeps between them (see
// Scene::RaycastInRun, SweepInRun and FinishQueryRun): how many it made, added to the scene's
// count when the run is finished, and the cast shape of its last sphere sweep, made again only
// for another radius (a run mostly sweeps one radius, and making the shape cost as much as a
// sweep that meets nothing). One thread's; the shape stays from one run to the next.
class QueryRun {
public:
    QueryRun() = default;
    ~QueryRun();
    QueryRun(const QueryRun&) = delete;
    QueryRun& operator=(const QueryRun&) = delete;

    // Queries made since the run was last finished.
    uint32_t GetCount() const { return m_count; }
    // Room for the kept shape.
    static constexpr uint32_t kSphereRoom = 128;

private:
    friend class Scene;
    uint32_t m_count = 0;
    float m_sphereRadius = 0.0f;  // the radius of the shape made in m_sphere; 0: none made
    Geometry m_sphereGeometry;  // the sphere of m_sphereRadius, once made
    alignas(16) unsigned char m_sphere[kSphereRoom];
};

// The shape a caller expects to hit first; queries test it first. Results do not depend on it.
struct QueryCache {
    Shape* shape = nullptr;
    RigidActor* actor = nullptr;
    uint32_t faceIndex = 0xFFFFFFFFu;
};

}  // namespace plat::physics
