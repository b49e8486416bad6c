// Scene queries: candidates from the query tree, exact tests per shape (rays analytic against
// spheres, capsules, boxes and planes and through the mesh tree against triangles; sweeps and
// overlaps by Bullet's convex routines), then the filter protocol and the hit buffer rules.
// Everything a query uses lives on its own stack, so queries may run on several threads at once.
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <new>
#include <optional>
#include <vector>

#include "platform/physics/physics_internal.h"
#include "platform/physics/physics_scene.h"

namespace plat::physics {

// Distances at most this far count as overlapping.
constexpr float kOverlapTolerance = 1e-4f;

// One query's working state, used once and in order: the constructor clears the caller's buffer,
// one Collect call gathers candidates, the matching Run call tests them, and Finish writes the
// touches and gives the result. Blocks go straight into the buffer as they are found, while
// touches wait in m_touches until the final block distance is known.
class SceneQueries {
public:
    enum class Kind { kRay, kSweep, kOverlap };

    SceneQueries(const Scene& scene, Kind, QueryBuffer& buffer, uint32_t hitFlags, const QueryFilterData& filter,
                 QueryFilterCallback* callback)
        : m_scene(scene),
          m_buffer(buffer),
          m_hitFlags(hitFlags),
          m_filter(filter),
          m_callback(callback),
          m_useCallback(callback != nullptr && (filter.flags & (kQueryPrefilter | kQueryPostfilter)) != 0) {
        // The block slot is compared against and overwritten during the run, so a hasBlock left
        // from an earlier query would hide farther hits of this one.
        m_buffer.hasBlock = false;
        m_buffer.nbTouches = 0;
    }

    // The candidate shapes of the tree whose bounds the ray or volume meets, in tree order, with
    // the cache's shape first.
    void CollectRay(const btVector3& from, const btVector3& to, const QueryCache* cache);
    // The volume must already enclose the whole sweep, or the padded overlap bounds, because a
    // shape outside it gets no exact test unless it is the cached one.
    void CollectVolume(const btDbvtVolume& volume, const QueryCache* cache);

    void RunRay(const Vec3& origin, const Vec3& dir, float distance);
    void RunSweep(const btConvexShape& cast, const Geometry& geometry, const Pose& pose, const Vec3& dir,
                  float distance);
    void RunOverlap(const btConvexShape& query, const Pose& pose);
    // Call once, after the Run method. Touches are not in the caller's buffer before this.
    bool Finish();

private:
    // Which shapes the query flags and the filter admit, and as what (kNone: skipped).
    QueryHitType Admit(Shape& shape, uint32_t* hitFlags) const;
    // Files one exact hit under the filter's post test.
    void Offer(QueryHit hit, QueryHitType preType);

    using ShapeHits = SmallVector<QueryHit, 8>;
    void RayShape(Shape& shape, const Vec3& origin, const Vec3& dir, float distance, uint32_t hitFlags,
                  ShapeHits& out) const;
    void SweepShape(Shape& shape, const btConvexShape& cast, const Pose& pose, const Vec3& dir, float distance,
                    uint32_t hitFlags, ShapeHits& out) const;
    bool OverlapShape(Shape& shape, const btConvexShape& query, const Pose& pose, uint32_t* face) const;

    // Scene, buffer and callback are held by reference or pointer and must outlive this object;
    // the filter data is copied.
    const Scene& m_scene;
    QueryBuffer& m_buffer;
    uint32_t m_hitFlags;
    QueryFilterData m_filter;
    QueryFilterCallback* m_callback;
    // True when a callback is given and at least one filter flag asks for it. A callback with
    // neither flag set is ignored, and the filter words decide instead.
    bool m_useCallback;
    SmallVector<Shape*, 32> m_candidates;
    // Holds every touch found, even beyond the buffer's maxTouches, since which ones are nearest
    // is known only at the end.
    SmallVector<QueryHit, 16> m_touches;
    // Set by Offer on a block when kQueryAnyHit is given. The Run loops read it before each
    // candidate, so the remaining hits of the current shape are still offered.
    bool m_stop = false;
};

namespace {

using FoundShapes = SmallVector<Shape*, 32>;

// Bridges Bullet's tree walk to a plain list. It relies on each leaf's data pointer being the
// Shape that the leaf was inserted for.
struct CollectPolicy : btDbvt::ICollide {
    FoundShapes* out = nullptr;
    void Process(const btDbvtNode* leaf) override { out->push_back(static_cast<Shape*>(leaf->data)); }
};

// Fills a hit from the shape and the exact test's numbers. The flags are cut down to the position,
// distance and normal bits, so request bits such as kHitMeshMultiple do not leak into the result.
QueryHit MakeHit(Shape& shape, float distance, const Vec3& position, const Vec3& normal, uint32_t face,
                 uint32_t flags) {
    QueryHit hit;
    hit.shape = &shape;
    hit.actor = shape.GetActor();
    hit.distance = distance;
    hit.position = position;
    hit.normal = normal;
    hit.faceIndex = face;
    hit.flags = flags & (kHitPosition | kHitDistance | kHitNormal);
    hit.attributes = shape.GetAttributes();
    const Geometry& g = shape.GetGeometry();
    // A face of 0xFFFFFFFF means no triangle is known, as with non-mesh shapes, and must not be
    // used as an index into the mesh.
    if (g.type == GeometryType::kTriangleMesh && face != 0xFFFFFFFFu)
        hit.triangleAttribute = g.mesh->GetTriangleAttribute(face);
    return hit;
}

// Ray against a sphere at the origin: the entering distance, or none. Origin inside: 0.
std::optional<float> RaySphere(const Vec3& o, const Vec3& d, float r, float maxDist) {
    // Solves t*t + 2bt + c = 0, which holds only for a unit d. With o = (-5,0,0), d = (1,0,0) and
    // r = 2: c = 21, b = -5, disc = 4, so t = 5 - 2 = 3.
    const float c = o.LengthSq() - r * r;
    if (c <= 0.0f) return 0.0f;
    const float b = o.Dot(d);
    // The origin is outside here, so a direction leading away from the centre cannot meet the
    // sphere. Without this test the roots behind the origin would be clamped to 0 and count as
    // hits.
    if (b > 0.0f) return std::nullopt;
    const float disc = b * b - c;
    if (disc < 0.0f) return std::nullopt;
    const float t = -b - std::sqrt(disc);
    if (t > maxDist) return std::nullopt;
    // Rounding may bring a near-zero root slightly below zero for an origin close to the surface.
    return std::max(t, 0.0f);
}

}  // namespace

void SceneQueries::CollectRay(const btVector3& from, const btVector3& to, const QueryCache* cache) {
    // The cached shape is used only while it has a leaf in the query tree. Its bounds are not
    // checked against the ray, which costs at most one extra exact test. Being first, it can end a
    // kQueryAnyHit query early.
    if (cache != nullptr && cache->shape != nullptr && cache->shape->m_queryLeaf != nullptr)
        m_candidates.push_back(cache->shape);
    FoundShapes found;
    CollectPolicy policy;
    policy.out = &found;
    btDbvt::rayTest(m_scene.m_queryTree->tree.m_root, from, to, policy);
    for (Shape* s : found) {
        // The tree walk also finds the cached shape if the ray meets its bounds; skipping the
        // front entry keeps it from being tested and reported twice.
        if (m_candidates.empty() || s != m_candidates.front()) m_candidates.push_back(s);
    }
}

void SceneQueries::CollectVolume(const btDbvtVolume& volume, const QueryCache* cache) {
    if (cache != nullptr && cache->shape != nullptr && cache->shape->m_queryLeaf != nullptr)
        m_candidates.push_back(cache->shape);
    FoundShapes found;
    CollectPolicy policy;
    policy.out = &found;
    m_scene.m_queryTree->tree.collideTV(m_scene.m_queryTree->tree.m_root, volume, policy);
    for (Shape* s : found) {
        // Same rule as for rays: the front entry may be the cached shape, which must not be
        // reported a second time.
        if (m_candidates.empty() || s != m_candidates.front()) m_candidates.push_back(s);
    }
}

// Decides before the exact test, so rejected shapes cost no geometry work. hitFlags is the
// caller's copy for this shape, which a prefilter may change to alter how that one shape is
// tested.
QueryHitType SceneQueries::Admit(Shape& shape, uint32_t* hitFlags) const {
    RigidActor* actor = shape.GetActor();
    if (actor == nullptr) return QueryHitType::kNone;
    // Static or dynamic is checked before any callback, so a callback does not see shapes of a
    // kind the query left out.
    const uint32_t need = actor->IsDynamic() ? kQueryDynamic : kQueryStatic;
    if ((m_filter.flags & need) == 0) return QueryHitType::kNone;
    if (!m_useCallback) {
        const FilterData& q = m_filter.data;
        const FilterData& s = shape.GetQueryFilterData();
        // A query whose words are all zero admits everything. Otherwise one common bit in the same
        // word is enough: query word0 = 6 admits shape word0 = 2, but not shape word0 = 1 if the
        // other words share nothing.
        const bool anyQueryWord = (q.word0 | q.word1 | q.word2 | q.word3) != 0;
        if (anyQueryWord &&
            ((q.word0 & s.word0) | (q.word1 & s.word1) | (q.word2 & s.word2) | (q.word3 & s.word3)) == 0) {
            return QueryHitType::kNone;
        }
        return QueryHitType::kBlock;
    }
    if ((m_filter.flags & kQueryPrefilter) != 0) return m_callback->PreFilter(m_filter.data, shape, *actor, hitFlags);
    // With a post filter alone the shape passes as a block for now, and the filter words are not
    // compared here; PostFilter gives the final type for each hit.
    return QueryHitType::kBlock;
}

// Files one hit, in order: the post filter replaces the type from Admit, then kQueryNoBlock turns
// blocks into touches. Because of that order, kQueryNoBlock also applies to what the callback
// returns, and such hits do not trigger the kQueryAnyHit stop.
void SceneQueries::Offer(QueryHit hit, QueryHitType preType) {
    QueryHitType type = preType;
    if (m_useCallback && (m_filter.flags & kQueryPostfilter) != 0) type = m_callback->PostFilter(m_filter.data, hit);
    if (type == QueryHitType::kBlock && (m_filter.flags & kQueryNoBlock) != 0) type = QueryHitType::kTouch;
    if (type == QueryHitType::kTouch) {
        m_touches.push_back(hit);
    } else if (type == QueryHitType::kBlock) {
        // The strict comparison keeps the first of two equally distant blocks, so on a tie
        // candidate order decides and the cached shape wins.
        if (!m_buffer.hasBlock || hit.distance < m_buffer.block.distance) {
            m_buffer.block = hit;
            m_buffer.hasBlock = true;
        }
        if ((m_filter.flags & kQueryAnyHit) != 0) m_stop = true;
    }
}

// Trims, sorts and copies the touches once all candidates are done. Blocks arrive in tree order,
// not by distance, so no touch can be dropped for good any earlier.
bool SceneQueries::Finish() {
    if (m_buffer.hasBlock) {
        const float limit = m_buffer.block.distance;
        // Touches beyond the block go, those at the same distance stay: with a block at 5, touches
        // at 3, 5 and 7 leave 3 and 5.
        m_touches.keep_if([&](const QueryHit& h) { return !(h.distance > limit); });
    }
    // Sorting before the cut means that when there are more touches than room, the farthest are
    // lost. The stable sort keeps candidate order among equal distances, as in overlaps, where
    // every distance is 0.
    m_touches.stable_sort([](const QueryHit& a, const QueryHit& b) { return a.distance < b.distance; });
    const uint32_t n = std::min<uint32_t>(static_cast<uint32_t>(m_touches.size()), m_buffer.maxTouches);
    for (uint32_t i = 0; i < n; ++i) m_buffer.touches[i] = m_touches[i];
    m_buffer.nbTouches = n;
    return m_buffer.HasAnyHits();
}

// ---- rays ----

namespace {

// Collects triangle hits along a ray in the mesh's unscaled space. Bullet takes the value returned
// by reportHit as the new ray limit.
class MeshRayCallback final : public btTriangleRaycastCallback {
public:
    MeshRayCallback(const btVector3& from, const btVector3& to, unsigned int flags, bool multiple)
        : btTriangleRaycastCallback(from, to, flags), m_multiple(multiple) {}
    btScalar reportHit(const btVector3& normal, btScalar fraction, int, int triangleIndex) override {
        hits.push_back({normal, fraction, triangleIndex});
        // Returning the unchanged limit keeps the ray at full length so that farther triangles are
        // still reported. Returning the fraction shortens the ray to this hit, so later reports
        // can only be nearer.
        return m_multiple ? m_hitFraction : fraction;
    }
    struct Hit {
        btVector3 normal;
        btScalar fraction;
        int triangle;
    };
    SmallVector<Hit, 8> hits;

private:
    bool m_multiple;
};

}  // namespace

// Moves the ray into the shape's own space, where each shape has a simple form, and emits hits
// back in world space. The pose has no scale, so distances along the ray are the same in both
// spaces; mesh scale is handled in the mesh case.
void SceneQueries::RayShape(Shape& shape, const Vec3& origin, const Vec3& dir, float distance, uint32_t hitFlags,
                            ShapeHits& out) const {
    const Pose world = shape.GetWorldPose();
    const Vec3 o = world.TransformInv(origin);
    const Vec3 d = world.q.RotateInv(dir);
    const Geometry& g = shape.GetGeometry();
    auto emit = [&](float t, const Vec3& localNormal, uint32_t face) {
        // A ray starting inside has no surface point to take a normal from, so the hit at distance
        // 0 faces back along the ray. That is why the callers below may pass an empty normal with
        // 0.
        const Vec3 n = t <= 0.0f ? -dir : world.q.Rotate(localNormal).Normalized();
        out.push_back(MakeHit(shape, t, origin + dir * t, n, face, hitFlags));
    };
    switch (g.type) {
        case GeometryType::kSphere: {
            if (auto t = RaySphere(o, d, g.radius, distance)) emit(*t, (o + d * *t).Normalized(), 0xFFFFFFFFu);
            break;
        }
        case GeometryType::kCapsule: {
            const float hh = g.halfHeight;
            const float r = g.radius;
            // The capsule's axis is the X segment from -hh to hh. A point is inside when it lies
            // within r of the nearest point on that segment; the same helper gives the normal for
            // both side and caps.
            auto closestOnAxis = [&](const Vec3& p) { return Vec3{std::clamp(p.x, -hh, hh), 0.0f, 0.0f}; };
            if ((o - closestOnAxis(o)).LengthSq() <= r * r) {
                emit(0.0f, {}, 0xFFFFFFFFu);
                break;
            }
            float best = FLT_MAX;
            // The side: the infinite cylinder about X, kept where the hit lies between the caps.
            const float a = d.y * d.y + d.z * d.z;
            // A ray nearly parallel to the axis has no usable side equation, since it would divide
            // by almost zero. It can enter only through a cap, which the loop below tests.
            if (a > 1e-12f) {
                const float b = o.y * d.y + o.z * d.z;
                const float c = o.y * o.y + o.z * o.z - r * r;
                const float disc = b * b - a * c;
                if (disc >= 0.0f) {
                    // The near root is the entry point. With r = 1, o = (0,5,0) and d = (0,-1,0):
                    // a = 1, b = -5, c = 24, disc = 1, so t = 4, at the surface y = 1.
                    const float t = (-b - std::sqrt(disc)) / a;
                    const float x = o.x + d.x * t;
                    if (t >= 0.0f && std::fabs(x) <= hh) best = t;
                }
            }
            // Each cap is tested as a full sphere. The half hidden inside the capsule does no
            // harm, because the side is met before it and the smaller distance wins.
            for (float cx : {-hh, hh}) {
                if (auto t = RaySphere(o - Vec3{cx, 0, 0}, d, r, distance)) best = std::min(best, *t);
            }
            // When nothing was hit, best is still FLT_MAX and fails this test. It also holds the
            // side hit to the ray's length, which was not checked above.
            if (best <= distance) {
                const Vec3 p = o + d * best;
                emit(best, (p - closestOnAxis(p)).Normalized(), 0xFFFFFFFFu);
            }
            break;
        }
        // Slab test: the ray is inside the box between the last entry and the first exit over the
        // three axes. The axis with the last entry gives the face that was hit.
        case GeometryType::kBox: {
            const float h[3] = {g.halfExtents.x, g.halfExtents.y, g.halfExtents.z};
            const float oo[3] = {o.x, o.y, o.z};
            const float dd[3] = {d.x, d.y, d.z};
            float tEnter = -FLT_MAX;
            float tExit = FLT_MAX;
            int axis = -1;
            float sign = 0.0f;
            bool inside = true;
            bool miss = false;
            for (int k = 0; k < 3 && !miss; ++k) {
                if (std::fabs(oo[k]) > h[k]) inside = false;
                // A ray parallel to this pair of faces never crosses them: it misses if it starts
                // outside the slab, and otherwise the axis sets no limit.
                if (std::fabs(dd[k]) < 1e-12f) {
                    if (std::fabs(oo[k]) > h[k]) miss = true;
                    continue;
                }
                // With h = 1, o = 5 and d = -1 on an axis, t0 = 6 and t1 = 4. The swap makes them
                // 4 and 6 and the sign +1, since the ray enters through the positive face.
                float t0 = (-h[k] - oo[k]) / dd[k];
                float t1 = (h[k] - oo[k]) / dd[k];
                float s = -1.0f;
                if (t0 > t1) {
                    std::swap(t0, t1);
                    s = 1.0f;
                }
                if (t0 > tEnter) {
                    tEnter = t0;
                    axis = k;
                    sign = s;
                }
                tExit = std::min(tExit, t1);
            }
            // This leaves the switch, not the loop, and must come before the range test, because a
            // miss ends the loop with limits that are incomplete.
            if (miss) break;
            if (inside) {
                emit(0.0f, {}, 0xFFFFFFFFu);
                break;
            }
            // Rejects slabs whose intervals do not overlap, boxes behind the origin and boxes
            // beyond the ray's end. An axis of -1 means no slab gave an entry, so there is no face
            // to report.
            if (tEnter > tExit || tExit < 0.0f || tEnter > distance || axis < 0 || tEnter < 0.0f) break;
            Vec3 n;
            (axis == 0 ? n.x : axis == 1 ? n.y : n.z) = sign;
            emit(tEnter, n, 0xFFFFFFFFu);
            break;
        }
        // The plane is solid on the side where local x is at most 0, with its normal along +X.
        // From x = 6 with d.x = -0.5 the hit is at t = 12; a ray going parallel or away misses.
        case GeometryType::kPlane: {
            if (o.x <= 0.0f) {
                emit(0.0f, {}, 0xFFFFFFFFu);
            } else if (d.x < 0.0f) {
                const float t = -o.x / d.x;
                if (t <= distance) emit(t, {1.0f, 0.0f, 0.0f}, 0xFFFFFFFFu);
            }
            break;
        }
        case GeometryType::kTriangleMesh: {
            // The mesh's own space: the shape's pose undone, then its scale.
            const Vec3 s = g.scale;
            // The mesh tree is stored without scale, so the ray is divided by it; this relies on
            // no component of the scale being zero.
            auto unscale = [&](const Vec3& v) { return Vec3{v.x / s.x, v.y / s.y, v.z / s.z}; };
            const Vec3 from = unscale(o);
            const Vec3 to = unscale(o + d * distance);
            unsigned int flags = 0;
            if ((hitFlags & kHitMeshBothSides) == 0) flags |= btTriangleRaycastCallback::kF_FilterBackfaces;
            const bool multiple = (hitFlags & kHitMeshMultiple) != 0;
            MeshRayCallback callback(ToBt(from), ToBt(to), flags, multiple);
            g.mesh->GetBvhShape()->performRaycast(&callback, ToBt(from), ToBt(to));
            if (callback.hits.empty()) break;
            if (!multiple) {
                // The callback may have recorded several hits as the ray grew shorter, so the
                // nearest is picked out rather than relying on their order.
                auto nearest = std::min_element(callback.hits.begin(), callback.hits.end(),
                                                [](const auto& a, const auto& b) { return a.fraction < b.fraction; });
                const MeshRayCallback::Hit keep = *nearest;
                callback.hits.clear();
                callback.hits.push_back(keep);
            }
            for (const auto& h : callback.hits) {
                const Vec3 n = FromBt(h.normal);
                // A fraction along the segment is not changed by scaling, so fraction times the
                // world distance is right: 0.25 of 40 is 10. Normals need the inverse scale, not
                // the scale, to stay at right angles to a stretched surface; emit then makes them
                // unit length.
                emit(h.fraction * distance, Vec3{n.x / s.x, n.y / s.y, n.z / s.z}, static_cast<uint32_t>(h.triangle));
            }
            break;
        }
        default:
            break;
    }
}

void SceneQueries::RunRay(const Vec3& origin, const Vec3& dir, float distance) {
    ShapeHits hits;
    for (Shape* shape : m_candidates) {
        if (m_stop) break;
        // A fresh copy for each shape, so that a prefilter's change for one does not carry over to
        // the next.
        uint32_t flags = m_hitFlags;
        const QueryHitType pre = Admit(*shape, &flags);
        if (pre == QueryHitType::kNone) continue;
        hits.clear();
        // Each shape is tested over the full distance, even when a nearer block is known; Offer
        // and Finish sort out what lies behind it.
        RayShape(*shape, origin, dir, distance, flags, hits);
        for (const QueryHit& hit : hits) Offer(hit, pre);
    }
}

// ---- sweeps ----

namespace {

// Collects the contacts of a convex cast, with normals turned to world space. It does no culling,
// so SweepShape can drop unwanted triangles before choosing the nearest.
class SweepCallback final : public btCollisionWorld::ConvexResultCallback {
public:
    explicit SweepCallback(bool multiple) : m_multiple(multiple) {}
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 normal = r.m_hitNormalLocal;
        if (!normalInWorldSpace) normal = r.m_hitCollisionObject->getWorldTransform().getBasis() * normal;
        // Shape info comes with triangle contacts; -1 marks a contact without a triangle, which
        // SweepShape turns into face 0xFFFFFFFF.
        const int triangle = r.m_localShapeInfo != nullptr ? r.m_localShapeInfo->m_triangleIndex : -1;
        hits.push_back({normal, r.m_hitPointLocal, r.m_hitFraction, triangle});
        return m_multiple ? m_closestHitFraction : r.m_hitFraction;
    }
    struct Hit {
        btVector3 normal;
        btVector3 point;
        btScalar fraction;
        int triangle;
    };
    SmallVector<Hit, 8> hits;

private:
    bool m_multiple;
};

// The cast shape of a sweep geometry (grown by `inflation`), built on the caller's stack.
struct CastShape {
    // Optionals give in-place storage without a heap allocation. Make returns a pointer into this
    // object, so it must stay alive and unmoved until the query is done.
    std::optional<btSphereShape> sphere;
    std::optional<btCapsuleShapeX> capsule;
    std::optional<btBoxShape> box;
    const btConvexShape* Make(const Geometry& g, float inflation) {
        switch (g.type) {
            case GeometryType::kSphere:
                sphere.emplace(g.radius + inflation);
                return &*sphere;
            case GeometryType::kCapsule:
                // Bullet's capsule height is the distance between the cap centres, hence twice
                // halfHeight. Inflation grows the radius alone, which already moves the whole
                // surface out evenly.
                capsule.emplace(g.radius + inflation, 2.0f * g.halfHeight);
                return &*capsule;
            case GeometryType::kBox:
                box.emplace(ToBt(g.halfExtents + Vec3{inflation, inflation, inflation}));
                // Bullet boxes keep their outer size when the margin changes, so this does not
                // make the box larger than its half extents.
                box->setMargin(kBoxMargin);
                return &*box;
            default:
                // Planes and meshes cannot be cast or used as an overlap volume; the entry points
                // turn this null into a query without hits.
                return nullptr;
        }
    }
};

// The front side of a mesh triangle faces against the motion.
bool FacesAgainst(const Shape& shape, uint32_t face, const Vec3& dir) {
    const Geometry& g = shape.GetGeometry();
    // Without a valid triangle there is no winding to judge, so the contact is kept. This also
    // covers 0xFFFFFFFF.
    if (face >= g.mesh->GetNbTriangles()) return true;
    uint32_t c[3];
    g.mesh->GetTriangle(face, c);
    const Vec3* v = g.mesh->GetVertices();
    auto scaled = [&](const Vec3& p) { return Vec3{p.x * g.scale.x, p.y * g.scale.y, p.z * g.scale.z}; };
    const Vec3 a = scaled(v[c[0]]);
    // The corners are scaled before the cross product, so an uneven scale tilts the normal
    // correctly. Only the sign of the dot product matters, so it is not normalized.
    const Vec3 n = (scaled(v[c[1]]) - a).Cross(scaled(v[c[2]]) - a);
    return shape.GetWorldPose().q.Rotate(n).Dot(dir) < 0.0f;
}

}  // namespace

// Sweeps one shape in two stages: a start that already overlaps gives one hit at distance 0,
// otherwise Bullet's cast runs and its contacts are filtered. Hits go to out, which the caller has
// cleared.
void SceneQueries::SweepShape(Shape& shape, const btConvexShape& cast, const Pose& pose, const Vec3& dir,
                              float distance, uint32_t hitFlags, ShapeHits& out) const {
    if ((hitFlags & kHitAssumeNoInitialOverlap) == 0) {
        uint32_t face = 0xFFFFFFFFu;
        // For an initial overlap the position is the start pose and the normal is against the
        // motion, since there is no first contact to take them from. It also ends the test of this
        // shape, even with kHitMeshMultiple.
        if (OverlapShape(shape, cast, pose, &face)) {
            out.push_back(MakeHit(shape, 0.0f, pose.p, -dir, face, hitFlags));
            return;
        }
    }
    const bool multiple = (hitFlags & kHitMeshMultiple) != 0;
    SweepCallback callback(multiple);
    const btTransform from = ToBt(pose);
    const btTransform to = ToBt(Pose{pose.p + dir * distance, pose.q});
    const btCollisionObject* object = shape.GetQueryObject();
    // Bullet's signature takes a non-const object, hence the cast.
    btCollisionWorld::objectQuerySingle(&cast, from, to, const_cast<btCollisionObject*>(object),
                                        object->getCollisionShape(), object->getWorldTransform(), callback, 0.0f);
    const bool mesh = shape.GetGeometryType() == GeometryType::kTriangleMesh;
    const bool bothSides = (hitFlags & kHitMeshBothSides) != 0;
    ShapeHits found;
    for (const auto& h : callback.hits) {
        const uint32_t face = h.triangle >= 0 ? static_cast<uint32_t>(h.triangle) : 0xFFFFFFFFu;
        // Back faces must go before the nearest hit is chosen, or a culled triangle in front could
        // hide the valid one behind it.
        if (mesh && !bothSides && !FacesAgainst(shape, face, dir)) continue;
        // The normal points from the shape met towards the swept one: a surface the motion
        // leaves (met at the start, normal along the motion) does not block it.
        const Vec3 normal = FromBt(h.normal).Normalized();
        if (normal.Dot(dir) >= 0.0f) continue;
        found.push_back(MakeHit(shape, h.fraction * distance, FromBt(h.point), normal, face, hitFlags));
    }
    if (found.empty()) return;
    if (!multiple) {
        // The callback's hits are in no promised order, so the single result is taken by distance.
        auto nearest = std::min_element(found.begin(), found.end(),
                                        [](const QueryHit& a, const QueryHit& b) { return a.distance < b.distance; });
        out.push_back(*nearest);
    } else {
        for (const QueryHit& hit : found) out.push_back(hit);
    }
}

void SceneQueries::RunSweep(const btConvexShape& cast, const Geometry&, const Pose& pose, const Vec3& dir,
                            float distance) {
    ShapeHits hits;
    for (Shape* shape : m_candidates) {
        if (m_stop) break;
        uint32_t flags = m_hitFlags;
        const QueryHitType pre = Admit(*shape, &flags);
        if (pre == QueryHitType::kNone) continue;
        hits.clear();
        SweepShape(*shape, cast, pose, dir, distance, flags, hits);
        for (const QueryHit& hit : hits) Offer(hit, pre);
    }
}

// ---- overlaps ----

namespace {

// Bullet's GJK gives the gap between the shapes, and the EPA solver a negative distance when they
// penetrate, so one comparison covers both cases. No result counts as no overlap.
bool ConvexDistanceAtMost(const btConvexShape& a, const btTransform& ta, const btConvexShape& b,
                          const btTransform& tb, float tolerance) {
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver epa;
    btGjkPairDetector detector(&a, &b, &simplex, &epa);
    btGjkPairDetector::ClosestPointInput input;
    input.m_transformA = ta;
    input.m_transformB = tb;
    btPointCollector result;
    detector.getClosestPoints(input, result, nullptr);
    return result.m_hasResult && result.m_distance <= tolerance;
}

// Tests triangles one by one in the mesh's posed but scaled space, and stops at the first overlap.
// The face is therefore whichever came first in the walk, not the deepest.
class TriangleOverlapCallback final : public btTriangleCallback {
public:
    TriangleOverlapCallback(const btConvexShape& query, const btTransform& queryInMesh)
        : m_query(query), m_queryInMesh(queryInMesh) {}
    void processTriangle(btVector3* triangle, int, int triangleIndex) override {
        // Bullet's triangle walk cannot be ended from here, so the remaining calls return at once.
        if (found) return;
        btTriangleShape shape(triangle[0], triangle[1], triangle[2]);
        // Triangle shapes start with a collision margin, which would report overlaps before the
        // real surface is reached.
        shape.setMargin(0.0f);
        btTransform identity;
        identity.setIdentity();
        if (ConvexDistanceAtMost(m_query, m_queryInMesh, shape, identity, kOverlapTolerance)) {
            found = true;
            face = static_cast<uint32_t>(triangleIndex);
        }
    }
    bool found = false;
    uint32_t face = 0xFFFFFFFFu;

private:
    const btConvexShape& m_query;
    btTransform m_queryInMesh;
};

}  // namespace

// Picks a test by the target's type. face is written only for a mesh overlap, so callers set it to
// 0xFFFFFFFF beforehand.
bool SceneQueries::OverlapShape(Shape& shape, const btConvexShape& query, const Pose& pose, uint32_t* face) const {
    const Pose world = shape.GetWorldPose();
    const btTransform queryTransform = ToBt(pose);
    const btTransform shapeTransform = ToBt(world);
    switch (shape.GetGeometryType()) {
        case GeometryType::kSphere:
        case GeometryType::kCapsule:
        case GeometryType::kBox:
            return ConvexDistanceAtMost(query, queryTransform, *static_cast<const btConvexShape*>(shape.GetCollisionShape()),
                                        shapeTransform, kOverlapTolerance);
        case GeometryType::kPlane: {
            // The query's deepest point along -X of the plane's space.
            const btTransform local = shapeTransform.inverse() * queryTransform;
            // The support function wants a direction in the query's own space; the transposed
            // rotation is its inverse. If even the point farthest along -X stays above the
            // tolerance, the whole shape is in front of the plane.
            const btVector3 towards = local.getBasis().transpose() * btVector3(-1, 0, 0);
            const btVector3 deepest = local * query.localGetSupportingVertex(towards);
            return deepest.x() <= kOverlapTolerance;
        }
        case GeometryType::kTriangleMesh: {
            const auto* mesh = static_cast<const btScaledBvhTriangleMeshShape*>(shape.GetCollisionShape());
            const btTransform queryInMesh = shapeTransform.inverse() * queryTransform;
            btVector3 lo;
            btVector3 hi;
            // The bounds are taken in the mesh's space, where the triangles are. The pad below
            // lets in triangles that are within the tolerance but outside the bare bounds.
            query.getAabb(queryInMesh, lo, hi);
            const btVector3 pad(kOverlapTolerance, kOverlapTolerance, kOverlapTolerance);
            TriangleOverlapCallback callback(query, queryInMesh);
            mesh->processAllTriangles(&callback, lo - pad, hi + pad);
            if (callback.found) *face = callback.face;
            return callback.found;
        }
        default:
            return false;
    }
}

void SceneQueries::RunOverlap(const btConvexShape& query, const Pose& pose) {
    for (Shape* shape : m_candidates) {
        if (m_stop) break;
        uint32_t flags = m_hitFlags;
        const QueryHitType pre = Admit(*shape, &flags);
        if (pre == QueryHitType::kNone) continue;
        uint32_t face = 0xFFFFFFFFu;
        if (!OverlapShape(*shape, query, pose, &face)) continue;
        // Overlaps have no contact point, so the position is the query's pose, and the zero flags
        // mark none of position, distance or normal as provided.
        Offer(MakeHit(*shape, 0.0f, pose.p, {}, face, 0), pre);
    }
}

// ---- the scene's entry points ----

bool Scene::Raycast(const Vec3& origin, const Vec3& unitDir, float distance, QueryBuffer& hits, uint32_t hitFlags,
                    const QueryFilterData& filter, QueryFilterCallback* callback, const QueryCache* cache) const {
    m_queryCount.fetch_add(1);
    return RaycastUncounted(origin, unitDir, distance, hits, hitFlags, filter, callback, cache);
}

bool Scene::RaycastInRun(QueryRun& run, const Vec3& origin, const Vec3& unitDir, float distance,
                         QueryBuffer& hits, uint32_t hitFlags, const QueryFilterData& filter,
                         QueryFilterCallback* callback, const QueryCache* cache) const {
    // Counts in the run without an atomic operation, so a run must not be used by two threads at
    // once. The scene's total changes when FinishQueryRun is called.
    ++run.m_count;
    return RaycastUncounted(origin, unitDir, distance, hits, hitFlags, filter, callback, cache);
}

[[gnu::always_inline]] inline bool Scene::RaycastUncounted(const Vec3& origin, const Vec3& unitDir,
                                                           float distance, QueryBuffer& hits,
                                                           uint32_t hitFlags, const QueryFilterData& filter,
                                                           QueryFilterCallback* callback,
                                                           const QueryCache* cache) const {
    // Cleared here as well as in SceneQueries, because the early return below comes before that
    // object exists.
    hits.hasBlock = false;
    hits.nbTouches = 0;
    // Written as a negated comparison so that a NaN distance is refused too. The direction's
    // length is not checked, but the tests above rely on it being 1.
    if (unitDir.IsZero() || !(distance > 0.0f) || !origin.IsFinite() || !unitDir.IsFinite()) return false;
    // An infinite distance is accepted and cut to 1e9, which keeps the ray's end point finite.
    const float maxDist = std::min(distance, 1e9f);
    SceneQueries query(*this, SceneQueries::Kind::kRay, hits, hitFlags, filter, callback);
    query.CollectRay(ToBt(origin), ToBt(origin + unitDir * maxDist), cache);
    query.RunRay(origin, unitDir, maxDist);
    return query.Finish();
}

bool Scene::Sweep(const Geometry& geometry, const Pose& pose, const Vec3& unitDir, float distance, QueryBuffer& hits,
                  uint32_t hitFlags, const QueryFilterData& filter, QueryFilterCallback* callback,
                  const QueryCache* cache, float inflation) const {
    m_queryCount.fetch_add(1);
    return SweepUncounted(geometry, pose, unitDir, distance, hits, hitFlags, filter, callback, cache,
                          inflation, nullptr);
}

// The run keeps its sphere in a raw buffer, which must be large enough and suitably aligned for
// Bullet's type.
static_assert(sizeof(btSphereShape) <= QueryRun::kSphereRoom && alignof(btSphereShape) <= 16);

// A positive m_sphereRadius means that a live sphere sits in the buffer. The count is not added to
// the scene here, so FinishQueryRun has to be called first.
QueryRun::~QueryRun() {
    if (m_sphereRadius > 0.0f) std::launder(reinterpret_cast<btSphereShape*>(m_sphere))->~btSphereShape();
}

bool Scene::SweepInRun(QueryRun& run, const Geometry& geometry, const Pose& pose, const Vec3& unitDir,
                       float distance, QueryBuffer& hits, uint32_t hitFlags, const QueryFilterData& filter,
                       QueryFilterCallback* callback, const QueryCache* cache, float inflation) const {
    ++run.m_count;
    // A valid sphere cast without inflation is the run's kept shape, made again for another
    // radius; any other geometry makes its own.
    const btConvexShape* prepared = nullptr;
    // An inflation that is negative or NaN counts as none, matching SweepUncounted. Validity is
    // checked here because SweepUncounted skips it for a prepared shape.
    if (geometry.type == GeometryType::kSphere && !(inflation > 0.0f) && geometry.IsValid()) {
        if (run.m_sphereRadius != geometry.radius) {
            // The old sphere must be destroyed before a new one is built in the same bytes; on
            // first use there is none yet.
            if (run.m_sphereRadius > 0.0f)
                std::launder(reinterpret_cast<btSphereShape*>(run.m_sphere))->~btSphereShape();
            new (run.m_sphere) btSphereShape(geometry.radius + 0.0f);
            run.m_sphereRadius = geometry.radius;
            // Kept in step with the radius, so SphereSweepInRun can pass a matching geometry
            // without building one.
            run.m_sphereGeometry = Geometry::Sphere(geometry.radius);
        }
        prepared = std::launder(reinterpret_cast<const btSphereShape*>(run.m_sphere));
    }
    return SweepUncounted(geometry, pose, unitDir, distance, hits, hitFlags, filter, callback, cache,
                          inflation, prepared);
}

bool Scene::SphereSweepInRun(QueryRun& run, float radius, const Pose& pose, const Vec3& unitDir,
                             float distance, QueryBuffer& hits, uint32_t hitFlags,
                             const QueryFilterData& filter, QueryFilterCallback* callback,
                             const QueryCache* cache) const {
    // The kept radius was valid when its shape was made, so the same radius needs no test.
    if (!(run.m_sphereRadius > 0.0f) || run.m_sphereRadius != radius)
        return SweepInRun(run, Geometry::Sphere(radius), pose, unitDir, distance, hits, hitFlags, filter,
                          callback, cache, 0.0f);
    // Counted only on this path, since SweepInRun above does its own counting.
    ++run.m_count;
    return SweepUncounted(run.m_sphereGeometry, pose, unitDir, distance, hits, hitFlags, filter, callback,
                          cache, 0.0f, std::launder(reinterpret_cast<const btSphereShape*>(run.m_sphere)));
}

void Scene::FinishQueryRun(QueryRun& run) const {
    // One atomic addition stands for the whole run. Resetting the count makes a second call
    // harmless and lets the run be used again.
    if (run.m_count != 0) m_queryCount.fetch_add(run.m_count);
    run.m_count = 0;
}

// Shared body of all sweeps. prepared, if given, must match the geometry and already include any
// inflation, since it is cast as it is.
[[gnu::always_inline]] inline bool Scene::SweepUncounted(
    const Geometry& geometry, const Pose& pose, const Vec3& unitDir, float distance, QueryBuffer& hits,
    uint32_t hitFlags, const QueryFilterData& filter, QueryFilterCallback* callback, const QueryCache* cache,
    float inflation, const btConvexShape* prepared) const {
    hits.hasBlock = false;
    hits.nbTouches = 0;
    // Unlike a ray, a sweep may have distance 0, which still reports what the shape overlaps at
    // its start. NaN fails the comparison and is refused.
    if ((prepared == nullptr && !geometry.IsValid()) || !pose.IsValid() || unitDir.IsZero() ||
        !unitDir.IsFinite() || !(distance >= 0.0f))
        return false;
    // Declared at this level because cast may point into it until the query ends.
    CastShape castShape;
    const btConvexShape* cast =
        prepared != nullptr ? prepared : castShape.Make(geometry, inflation > 0.0f ? inflation : 0.0f);
    if (cast == nullptr) return false;
    const float maxDist = std::min(distance, 1e9f);
    btVector3 lo0;
    btVector3 hi0;
    btVector3 lo1;
    btVector3 hi1;
    cast->getAabb(ToBt(pose), lo0, hi0);
    cast->getAabb(ToBt(Pose{pose.p + unitDir * maxDist, pose.q}), lo1, hi1);
    // The pose does not turn during the sweep, so the box around both end bounds encloses the
    // whole path: a sphere of radius 1 moving from x = 0 to 10 gives -1 to 11.
    lo0.setMin(lo1);
    hi0.setMax(hi1);
    SceneQueries query(*this, SceneQueries::Kind::kSweep, hits, hitFlags, filter, callback);
    query.CollectVolume(btDbvtVolume::FromMM(lo0, hi0), cache);
    query.RunSweep(*cast, geometry, pose, unitDir, maxDist);
    return query.Finish();
}

bool Scene::Overlap(const Geometry& geometry, const Pose& pose, QueryBuffer& hits, const QueryFilterData& filter,
                    QueryFilterCallback* callback) const {
    m_queryCount.fetch_add(1);
    hits.hasBlock = false;
    hits.nbTouches = 0;
    if (!geometry.IsValid() || !pose.IsValid()) return false;
    CastShape castShape;
    const btConvexShape* shape = castShape.Make(geometry, 0.0f);
    if (shape == nullptr) return false;
    btVector3 lo;
    btVector3 hi;
    shape->getAabb(ToBt(pose), lo, hi);
    // The exact test accepts gaps up to the tolerance, so the tree query must be widened by as
    // much, or shapes that nearly touch would not become candidates.
    const btVector3 pad(kOverlapTolerance, kOverlapTolerance, kOverlapTolerance);
    SceneQueries query(*this, SceneQueries::Kind::kOverlap, hits, kHitDefault, filter, callback);
    query.CollectVolume(btDbvtVolume::FromMM(lo - pad, hi + pad), nullptr);
    query.RunOverlap(*shape, pose);
    return query.Finish();
}

}  // namespace plat::physics
