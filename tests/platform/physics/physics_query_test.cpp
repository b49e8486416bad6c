// Scene queries of the physics layer: exact rays against boxes, capsules, spheres, planes and a
// triangle mesh (faces, attributes, culling), the filter protocol (query flags, filter words,
// pre and post filters, touches behind the block, the buffer's room), sweeps with and without
// initial overlaps, overlaps, many readers at once, and a run of queries answering as the
// single ones.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <iterator>
#include <thread>
#include <vector>

#include "tests/platform/physics/physics_test_scene.h"
#include "tests/support/peek/platform/physics/physics_scene_peek.h"

namespace plat::physics {
namespace {

constexpr float kSweepTolerance = 2e-3f;

class PhysicsQuery : public test::SceneFixture {};

TEST_F(PhysicsQuery, RaysMeetEachShapeExactly) {
    const Quat quarterZ = Quat::FromAxisAngle({0, 0, 1}, 1.5707964f);  // capsule axis X -> Y
    RigidActor* box = AddStatic(Geometry::Box({1, 2, 3}), Pose{{0, 0, 10}});
    RigidActor* capsule = AddStatic(Geometry::Capsule(0.5f, 2.0f), Pose{{10, 0, 0}, quarterZ});
    RigidActor* sphere = AddStatic(Geometry::Sphere(2.0f), Pose{{0, 10, 0}});
    RigidActor* plane = AddStatic(Geometry::Plane(), Pose{{0, -5, 0}, quarterZ});  // floor y = -5
    const struct {
        Vec3 origin, dir;
        RigidActor* actor;
        float distance;
        Vec3 normal;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 1}, box, 7.0f, {0, 0, -1}},
        {{0, 0, 20}, {0, 0, -1}, box, 7.0f, {0, 0, 1}},
        {{0, 1.5f, 0}, {0, 0, 1}, box, 7.0f, {0, 0, -1}},
        {{0, 0, 0}, {1, 0, 0}, capsule, 9.5f, {-1, 0, 0}},
        {{10, 10, 0}, {0, -1, 0}, capsule, 7.5f, {0, 1, 0}},  // the top cap: 10 - (2 + 0.5)
        {{0, 0, 0}, {0, 1, 0}, sphere, 8.0f, {0, -1, 0}},
        {{3, 0, 0}, {0, -1, 0}, plane, 5.0f, {0, 1, 0}},
    };
    for (const auto& c : cases) {
        QueryBuffer hits;
        ASSERT_TRUE(scene.Raycast(c.origin, c.dir, 100.0f, hits)) << c.distance;
        ASSERT_TRUE(hits.hasBlock);
        EXPECT_EQ(hits.block.actor, c.actor);
        EXPECT_NEAR(hits.block.distance, c.distance, 1e-4f);
        EXPECT_NEAR(hits.block.normal.Dot(c.normal), 1.0f, 1e-4f);
        const Vec3 expected = c.origin + c.dir * c.distance;
        EXPECT_NEAR((hits.block.position - expected).Length(), 0.0f, 1e-4f);
    }
    // Short of the box, a zero direction, no length: nothing.
    QueryBuffer hits;
    EXPECT_FALSE(scene.Raycast({0, 0, 0}, {0, 0, 1}, 6.9f, hits));
    EXPECT_FALSE(scene.Raycast({0, 0, 0}, {0, 0, 0}, 100.0f, hits));
    EXPECT_FALSE(scene.Raycast({0, 0, 0}, {0, 0, 1}, 0.0f, hits));
    // Inside the box: distance 0 against the direction.
    ASSERT_TRUE(scene.Raycast({0, 0, 10}, {0, 0, 1}, 5.0f, hits));
    EXPECT_EQ(hits.block.distance, 0.0f);
    EXPECT_EQ(hits.block.normal, (Vec3{0, 0, -1}));
}

TEST_F(PhysicsQuery, MeshRaysReportTheFaceItsWordAndCullBackFaces) {
    TriangleMesh* quad = MakeQuad(5.0f, {0x40000, 0x7000});
    AddStatic(Geometry::Mesh(quad, {2, 1, 2}), Pose{{0, 1, 0}});
    QueryBuffer hits;
    ASSERT_TRUE(scene.Raycast({3, 5, 6}, {0, -1, 0}, 10.0f, hits));  // inside the scaled quad
    EXPECT_NEAR(hits.block.distance, 4.0f, 1e-4f);
    EXPECT_NEAR(hits.block.normal.y, 1.0f, 1e-4f);
    ASSERT_LT(hits.block.faceIndex, 2u);
    EXPECT_EQ(hits.block.triangleAttribute, hits.block.faceIndex == 0 ? 0x40000u : 0x7000u);
    // From below the front side faces away: missed unless both sides are asked for.
    EXPECT_FALSE(scene.Raycast({3, -5, 6}, {0, 1, 0}, 10.0f, hits));
    ASSERT_TRUE(scene.Raycast({3, -5, 6}, {0, 1, 0}, 10.0f, hits, kHitDefault | kHitMeshBothSides));
    EXPECT_NEAR(hits.block.distance, 6.0f, 1e-4f);
    EXPECT_NEAR(hits.block.normal.y, -1.0f, 1e-4f);  // facing the ray
    // Outside the scaled quad (x beyond 10): nothing.
    EXPECT_FALSE(scene.Raycast({11, 5, 0}, {0, -1, 0}, 10.0f, hits));
}

// Touch for everything a query word does not select; block for what it does.
class WordFilter final : public QueryFilterCallback {
public:
    QueryHitType PreFilter(const FilterData& q, const Shape& s, const RigidActor&, uint32_t*) override {
        ++pre;
        return (q.word0 & s.GetQueryFilterData().word0) != 0 ? QueryHitType::kBlock : QueryHitType::kTouch;
    }
    QueryHitType PostFilter(const FilterData& q, const QueryHit& hit) override {
        ++post;
        return (q.word0 & hit.shape->GetQueryFilterData().word0) != 0 ? QueryHitType::kBlock : QueryHitType::kTouch;
    }
    int pre = 0;
    int post = 0;
};

TEST_F(PhysicsQuery, FiltersSortBlocksFromTouchesAndTheBufferKeepsTheNearest) {
    for (int i = 1; i <= 5; ++i) AddStatic(Geometry::Box({0.25f, 1, 1}), Pose{{float(i) * 2, 0, 0}}, {0x1});
    AddStatic(Geometry::Box({0.25f, 1, 1}), Pose{{7, 0, 0}}, {0x400});  // the wall
    RigidDynamic* mover = AddDynamic(Geometry::Sphere(0.5f), Pose{{1, 0, 0}});
    WordFilter filter;
    QueryHit touches[2];
    QueryBuffer hits(touches, 2);
    QueryFilterData q{{0x400}, kQueryStatic | kQueryPostfilter};
    ASSERT_TRUE(scene.Raycast({0, 0, 0}, {1, 0, 0}, 100.0f, hits, kHitDefault, q, &filter));
    EXPECT_EQ(filter.pre, 0);  // only the post filter was asked for
    ASSERT_TRUE(hits.hasBlock);
    EXPECT_NEAR(hits.block.distance, 6.75f, 1e-4f);
    // Boxes at 2, 4 and 6 touch before the wall (the one at 8 and 10 lie behind it); the buffer
    // holds the nearest two, in order. The dynamic sphere is not asked for.
    ASSERT_EQ(hits.nbTouches, 2u);
    EXPECT_NEAR(touches[0].distance, 1.75f, 1e-4f);
    EXPECT_NEAR(touches[1].distance, 3.75f, 1e-4f);

    // Without a callback: every admitted shape blocks, and the words skip the others.
    QueryBuffer plain;
    ASSERT_TRUE(scene.Raycast({0, 0, 0}, {1, 0, 0}, 100.0f, plain, kHitDefault, {{0x400}}));
    EXPECT_NEAR(plain.block.distance, 6.75f, 1e-4f);
    ASSERT_TRUE(scene.Raycast({0, 0, 0}, {1, 0, 0}, 100.0f, plain));
    EXPECT_EQ(plain.block.actor, mover);  // dynamic shapes count without a static-only flag
    EXPECT_FALSE(scene.Raycast({0, 0, 0}, {1, 0, 0}, 100.0f, plain, kHitDefault, {{0x800}}));

    // A pre filter that drops everything, and the no-block flag that turns blocks into touches.
    class None final : public QueryFilterCallback {
        QueryHitType PreFilter(const FilterData&, const Shape&, const RigidActor&, uint32_t*) override {
            return QueryHitType::kNone;
        }
        QueryHitType PostFilter(const FilterData&, const QueryHit&) override { return QueryHitType::kBlock; }
    } none;
    EXPECT_FALSE(scene.Raycast({0, 0, 0}, {1, 0, 0}, 100.0f, plain, kHitDefault,
                               {{}, kQueryStatic | kQueryDynamic | kQueryPrefilter}, &none));
    QueryHit all[8];
    QueryBuffer noBlock(all, 8);
    ASSERT_TRUE(scene.Raycast({0, 0, 0}, {1, 0, 0}, 100.0f, noBlock, kHitDefault, {{}, kQueryStatic | kQueryNoBlock}));
    EXPECT_FALSE(noBlock.hasBlock);
    EXPECT_EQ(noBlock.nbTouches, 6u);
}

TEST_F(PhysicsQuery, SweepsStopAtTheSurfaceAndReportInitialOverlaps) {
    AddStatic(Geometry::Box({1, 1, 1}), Pose{{0, 0, 10}});
    TriangleMesh* quad = MakeQuad(20.0f);
    AddStatic(Geometry::Mesh(quad), Pose{{0, -3, 0}});
    const Geometry sphere = Geometry::Sphere(0.5f);
    QueryBuffer hits;
    ASSERT_TRUE(scene.Sweep(sphere, Pose{{0, 0, 0}}, {0, 0, 1}, 20.0f, hits));
    EXPECT_NEAR(hits.block.distance, 8.5f, kSweepTolerance);
    EXPECT_NEAR(hits.block.normal.z, -1.0f, 1e-3f);
    EXPECT_NEAR(hits.block.position.z, 9.0f, kSweepTolerance);
    // Down onto the mesh: the face and its distance.
    ASSERT_TRUE(scene.Sweep(sphere, Pose{{2, 0, 2}}, {0, -1, 0}, 20.0f, hits));
    EXPECT_NEAR(hits.block.distance, 2.5f, kSweepTolerance);
    EXPECT_LT(hits.block.faceIndex, 2u);
    // A capsule lying along X, swept towards the box's corner region.
    ASSERT_TRUE(scene.Sweep(Geometry::Capsule(0.5f, 1.0f), Pose{{1.8f, 0, 0}}, {0, 0, 1}, 20.0f, hits));
    EXPECT_NEAR(hits.block.distance, 8.5f, kSweepTolerance);
    // Inflation grows the swept shape.
    ASSERT_TRUE(scene.Sweep(sphere, Pose{{0, 0, 0}}, {0, 0, 1}, 20.0f, hits, kHitDefault, {}, nullptr, nullptr, 0.5f));
    EXPECT_NEAR(hits.block.distance, 8.0f, kSweepTolerance);
    // Starting inside the box: distance 0 against the motion, unless told there is no overlap.
    ASSERT_TRUE(scene.Sweep(sphere, Pose{{0, 0, 9.2f}}, {1, 0, 0}, 5.0f, hits));
    EXPECT_EQ(hits.block.distance, 0.0f);
    EXPECT_EQ(hits.block.normal, (Vec3{-1, 0, 0}));
    // Sweeping away from the mesh it stands on, with no initial overlap assumed: free.
    EXPECT_FALSE(scene.Sweep(sphere, Pose{{5, -2.5f, 5}}, {0, 1, 0}, 1.0f, hits,
                             kHitDefault | kHitAssumeNoInitialOverlap));
}

TEST_F(PhysicsQuery, OverlapsFindEveryShapeTheVolumeMeets) {
    RigidActor* box = AddStatic(Geometry::Box({1, 1, 1}), Pose{{0, 0, 0}});
    TriangleMesh* quad = MakeQuad(10.0f);
    RigidActor* ground = AddStatic(Geometry::Mesh(quad), Pose{{0, -1.2f, 0}});
    QueryHit touches[4];
    QueryBuffer hits(touches, 4);
    const QueryFilterData all{{}, kQueryStatic | kQueryDynamic | kQueryNoBlock};
    // A capsule lying across the box's edge and just into the ground.
    ASSERT_TRUE(scene.Overlap(Geometry::Capsule(0.3f, 1.0f), Pose{{1.2f, -1.0f, 0}}, hits, all));
    ASSERT_EQ(hits.nbTouches, 2u);
    EXPECT_TRUE((touches[0].actor == box && touches[1].actor == ground) ||
                (touches[0].actor == ground && touches[1].actor == box));
    // Clear of both.
    EXPECT_FALSE(scene.Overlap(Geometry::Sphere(0.3f), Pose{{3, 0, 0}}, hits, all));
    // A box turned 45 degrees reaching the cube's face only through its corner.
    const Quat turn = Quat::FromAxisAngle({0, 1, 0}, 0.7853982f);
    EXPECT_TRUE(scene.Overlap(Geometry::Box({0.5f, 0.5f, 0.5f}), Pose{{1.6f, 0, 0}, turn}, hits, all));
    EXPECT_FALSE(scene.Overlap(Geometry::Box({0.5f, 0.5f, 0.5f}), Pose{{1.8f, 0, 0}, turn}, hits, all));
}

TEST_F(PhysicsQuery, QueriesRunOnManyThreadsAtOnceUnderTheReadLock) {
    TriangleMesh* quad = MakeQuad(50.0f);
    AddStatic(Geometry::Mesh(quad), Pose{{0, 0, 0}});
    for (int i = 0; i < 20; ++i) AddStatic(Geometry::Box({0.5f, 0.5f, 0.5f}), Pose{{float(i) - 10, 0.5f, 3}});
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                scene.LockRead();
                QueryBuffer hits;
                const float x = float((i + t) % 20) - 10;
                if (!scene.Raycast({x, 5, 3}, {0, -1, 0}, 10, hits) || std::fabs(hits.block.distance - 4.0f) > 1e-4f)
                    ++wrong;
                if (!scene.Sweep(Geometry::Sphere(0.2f), Pose{{x, 5, 10}}, {0, -1, 0}, 10, hits)) ++wrong;
                scene.UnlockRead();
            }
        });
    }
    for (std::thread& th : threads) th.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(plat::physics::ScenePeek::GetQueryCount(scene), 4u * 200u * 2u);
}

bool SameHit(const QueryHit& a, const QueryHit& b) {
    return a.actor == b.actor && a.shape == b.shape && a.faceIndex == b.faceIndex && a.flags == b.flags &&
           a.position == b.position && a.normal == b.normal && a.distance == b.distance;
}

TEST_F(PhysicsQuery, ARunAnswersAsSingleQueriesAndCountsWhenFinished) {
    AddStatic(Geometry::Box({1, 1, 1}), Pose{{0, 0, 10}});
    AddStatic(Geometry::Sphere(0.5f), Pose{{0.4f, 0.2f, 4}}, FilterData{0x1});
    TriangleMesh* quad = MakeQuad(20.0f);
    AddStatic(Geometry::Mesh(quad), Pose{{0, -3, 0}});
    const Vec3 ahead = Vec3{0.05f, -0.02f, 1.0f}.Normalized();
    const struct {
        Geometry geometry;
        Vec3 origin, dir;
        float inflation;
    } sweeps[] = {
        {Geometry::Sphere(0.5f), {0, 0, 0}, ahead, 0.0f},
        {Geometry::Sphere(0.5f), {0.1f, 0.1f, 0}, ahead, 0.0f},  // the kept shape again
        {Geometry::Sphere(0.25f), {0, 0, 0}, ahead, 0.0f},  // another radius: made again
        {Geometry::Sphere(0.25f), {0, 0, 0}, ahead, 0.5f},  // inflated: its own shape
        {Geometry::Sphere(0.5f), {2, 0, 2}, {0, -1, 0}, 0.0f},  // onto the mesh
        {Geometry::Sphere(0.5f), {0, 0, 9.2f}, {1, 0, 0}, 0.0f},  // starting inside
        {Geometry::Capsule(0.5f, 1.0f), {1.8f, 0, 0}, {0, 0, 1}, 0.0f},
        {Geometry::Box({0.3f, 0.3f, 0.3f}), {0, 0, 0}, ahead, 0.0f},
        {Geometry::Sphere(-1.0f), {0, 0, 0}, ahead, 0.0f},  // invalid: nothing, still counted
        {Geometry::Sphere(0.5f), {0, 0, 0}, {0, 0, 0}, 0.0f},  // no direction
    };
    const QueryFilterData words{FilterData{0x1}, kQueryStatic | kQueryDynamic};
    QueryRun run;
    QueryRun radiusRun;
    uint32_t radiusQueries = 0;
    const uint32_t before = plat::physics::ScenePeek::GetQueryCount(scene);
    for (const QueryFilterData& filter : {QueryFilterData{}, words}) {
        for (const auto& c : sweeps) {
            QueryHit touch[2];
            QueryHit runTouch[2];
            QueryBuffer single(touch, 2);
            QueryBuffer inRun(runTouch, 2);
            const bool a = scene.Sweep(c.geometry, Pose{c.origin}, c.dir, 20.0f, single, kHitDefault, filter,
                                       nullptr, nullptr, c.inflation);
            const bool b = scene.SweepInRun(run, c.geometry, Pose{c.origin}, c.dir, 20.0f, inRun, kHitDefault,
                                            filter, nullptr, nullptr, c.inflation);
            EXPECT_EQ(a, b) << c.origin.z;
            EXPECT_EQ(single.hasBlock, inRun.hasBlock);
            if (single.hasBlock && inRun.hasBlock)
                EXPECT_TRUE(SameHit(single.block, inRun.block)) << c.origin.z;
            ASSERT_EQ(single.nbTouches, inRun.nbTouches);
            for (uint32_t i = 0; i < single.nbTouches; ++i) EXPECT_TRUE(SameHit(touch[i], runTouch[i]));
            if (c.geometry.type != GeometryType::kSphere || c.inflation != 0.0f) continue;
            // By radius alone, in a run of its own: the same answers.
            QueryHit radiusTouch[2];
            QueryBuffer byRadius(radiusTouch, 2);
            EXPECT_EQ(a, scene.SphereSweepInRun(radiusRun, c.geometry.radius, Pose{c.origin}, c.dir, 20.0f,
                                                byRadius, kHitDefault, filter, nullptr, nullptr))
                << c.origin.z;
            ++radiusQueries;
            ASSERT_EQ(single.hasBlock, byRadius.hasBlock);
            if (single.hasBlock) EXPECT_TRUE(SameHit(single.block, byRadius.block)) << c.origin.z;
            ASSERT_EQ(single.nbTouches, byRadius.nbTouches);
            for (uint32_t i = 0; i < single.nbTouches; ++i) EXPECT_TRUE(SameHit(touch[i], radiusTouch[i]));
        }
        QueryBuffer single;
        QueryBuffer inRun;
        EXPECT_EQ(
            scene.Raycast({0, 0, 0}, ahead, 20.0f, single, kHitDefault, filter),
            scene.RaycastInRun(run, {0, 0, 0}, ahead, 20.0f, inRun, kHitDefault, filter, nullptr, nullptr));
        EXPECT_TRUE(SameHit(single.block, inRun.block));
    }
    const uint32_t each = 2 * (std::size(sweeps) + 1);
    EXPECT_EQ(run.GetCount(), each);
    EXPECT_EQ(plat::physics::ScenePeek::GetQueryCount(scene), before + each);  // the singles only, so far
    scene.FinishQueryRun(run);
    EXPECT_EQ(run.GetCount(), 0u);
    EXPECT_EQ(plat::physics::ScenePeek::GetQueryCount(scene), before + 2 * each);
    EXPECT_EQ(radiusRun.GetCount(), radiusQueries);
    scene.FinishQueryRun(radiusRun);
}

}  // namespace
}  // namespace plat::physics
