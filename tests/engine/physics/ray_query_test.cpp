// The game's ray and sphere-sweep query: what is never queried, the order and count of results
// (touches by distance, then the block), what each output flag fills, the distance-0 rules of
// rays and sweeps, the shape words and the world-space triangle, the two filters, and a held
// run of queries (CSceneQueryPass) answering exactly as the single queries.
#include "engine/physics/ray_query.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <vector>

#include "tests/engine/physics/physics_record_fixture.h"
#include "tests/support/controller_world_double.h"
#include "tests/support/peek/platform/physics/physics_scene_peek.h"

namespace varo {
namespace {

using namespace plat::physics;

class RayQuery : public test::PhysicsRecordFixture {
protected:
    RAY_QUERY_INFO Ray(uint32_t word0, uint32_t outputFlags, float radius = 0.0f) {
        RAY_QUERY_INFO q;
        const uint32_t words[4] = {word0, 0, 0, 0};
        InitRaycastQuery(q, {0, 0, 0, 0}, {1, 0, 0, 0}, 100.0f, words, outputFlags, radius);
        return q;
    }
    static constexpr uint32_t kAll = kRayOutDistance | kRayOutPosition | kRayOutNormal;
};

TEST_F(RayQuery, NothingIsQueriedWithoutAWordTooManyResultsOrARecord) {
    AddStatic(Geometry::Box({0.5f, 1, 1}), Pose{{5, 0, 0}}, {0x400});
    RAY_HIT_RESULT results[17];
    for (RAY_HIT_RESULT& r : results) InitHitResult(r);
    results[0].distance = 42.0f;  // untouched by a query that does not run
    const uint32_t queries = plat::physics::ScenePeek::GetQueryCount(*scene);
    EXPECT_EQ(RaycastQuery(Ray(0, kAll), results, 1), 0u);  // default filter, word 0 = 0
    EXPECT_EQ(RaycastQuery(Ray(0x400, kAll), results, 17), 0u);
    EXPECT_EQ(RaycastQuery(Ray(0x400, kAll, 0.5f), results, 17), 0u);  // a sweep too
    RAY_QUERY_INFO odd = Ray(0x400, kAll);
    odd.sweep = 2;
    EXPECT_EQ(RaycastQuery(odd, results, 1), 0u);
    EXPECT_EQ(plat::physics::ScenePeek::GetQueryCount(*scene), queries);
    EXPECT_EQ(results[0].distance, 42.0f);
    SetPhysicsManager(nullptr);
    EXPECT_EQ(RaycastQuery(Ray(0x400, kAll), results, 1), 0u);
    SetPhysicsManager(record);
    EXPECT_EQ(RaycastQuery(Ray(0x400, kAll), results, 16), 1u);
    EXPECT_FLOAT_EQ(results[0].distance, 4.5f);
}

TEST_F(RayQuery, TouchesComeSortedBeforeTheBlockAndOnlyWhatWasAskedIsFilled) {
    // Shapes whose word 0 lacks 0x400 touch; the wall at 7 blocks; the box at 9 lies behind it.
    for (float x : {5.0f, 3.0f, 9.0f, 4.0f}) AddStatic(Geometry::Box({0.25f, 1, 1}), Pose{{x, 0, 0}}, {0x1});
    AddStatic(Geometry::Box({0.25f, 1, 1}), Pose{{7, 0, 0}}, {0x400});
    RAY_HIT_RESULT results[4];
    for (RAY_HIT_RESULT& r : results) InitHitResult(r);
    ASSERT_EQ(RaycastQuery(Ray(0x400, kAll), results, 4), 4u);
    const float expected[4] = {2.75f, 3.75f, 4.75f, 6.75f};
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(results[i].distance, expected[i]) << i;
    EXPECT_FLOAT_EQ(results[3].position.x, 6.75f);
    EXPECT_FLOAT_EQ(results[3].normal.x, -1.0f);
    // One result asked: room for one touch (the nearest), which is the one written.
    RAY_HIT_RESULT one;
    InitHitResult(one);
    EXPECT_EQ(RaycastQuery(Ray(0x400, kAll), &one, 1), 2u);
    EXPECT_FLOAT_EQ(one.distance, 2.75f);
    // No output flags: counted, every record left cleared.
    EXPECT_EQ(RaycastQuery(Ray(0x400, 0), results, 4), 4u);
    EXPECT_EQ(results[0].distance, 0.0f);
    EXPECT_EQ(results[3].position.x, 0.0f);
    // The touch filter: everything touches, so the box behind the wall counts too.
    RAY_QUERY_INFO touch = Ray(0, kRayOutDistance);
    touch.queryFlags = kRayQueryTouchFilter;
    RAY_HIT_RESULT five[5];
    for (RAY_HIT_RESULT& r : five) InitHitResult(r);
    ASSERT_EQ(RaycastQuery(touch, five, 5), 5u);
    EXPECT_FLOAT_EQ(five[4].distance, 8.75f);
    EXPECT_TRUE(RaycastAny(Ray(0x400, kAll), one));
}

TEST_F(RayQuery, DistanceZeroRulesForRaysAndSweeps) {
    AddStatic(Geometry::Box({1, 1, 1}), Pose{{1.5f, 0, 0}}, {0x400});  // face at x = 0.5
    RAY_HIT_RESULT r;
    InitHitResult(r);
    // A ray starting inside: distance 0 and the origin as the position.
    RAY_QUERY_INFO inside = Ray(0x400, kAll);
    inside.origin = {1.0f, 0.2f, 0.0f, 0.0f};
    ASSERT_EQ(RaycastQuery(inside, &r, 1), 1u);
    EXPECT_EQ(r.distance, 0.0f);
    EXPECT_FLOAT_EQ(r.position.y, 0.2f);
    // A sphere touching the face at the start, swept into it without initial overlaps: the hit is
    // at distance 0, reported as the distance from the origin to the hit position.
    ASSERT_EQ(RaycastQuery(Ray(0x400, kAll, 0.5f), &r, 1), 1u);
    EXPECT_NEAR(r.distance, 0.5f, 2e-3f);
    EXPECT_NEAR(r.position.x, 0.5f, 2e-3f);
    // The same sweep allowed to overlap initially: distance 0 at the origin.
    RAY_QUERY_INFO overlap = Ray(0x400, kAll, 0.5f);
    overlap.queryFlags = kRayQueryInitialOverlap;
    overlap.origin = {0.2f, 0, 0, 0};
    ASSERT_EQ(RaycastQuery(overlap, &r, 1), 1u);
    EXPECT_EQ(r.distance, 0.0f);
    EXPECT_FLOAT_EQ(r.position.x, 0.2f);
}

TEST_F(RayQuery, ShapeWordsAndTheWorldTriangle) {
    const TVector4 quad[4] = {{-1, 0, -1, 0}, {1, 0, -1, 0}, {1, 0, 1, 0}, {-1, 0, 1, 0}};
    const uint32_t tris[6] = {0, 2, 1, 0, 3, 2};
    TriangleMesh* mesh = CookTriangleMesh32(quad, 4, tris, 6);
    ASSERT_NE(mesh, nullptr);
    RigidStatic* ground = RigidStatic::Create(Pose{{10, -2, 0}});
    static const char kName[] = "map:ground";
    ground->SetName(kName);
    Shape* shape = ground->CreateShape(Geometry::Mesh(mesh, {3, 1, 3}), *material, 0x0B);
    shape->SetQueryFilterData({0x401, 0xAB123456, 0x35, 9});
    mesh->Release();
    scene->AddActor(*ground);
    actors.push_back(ground);

    RAY_HIT_SHAPE_INFO info;
    RAY_HIT_TRIANGLE triangle;
    RAY_HIT_RESULT r;
    r.shapeInfo = &info;
    r.triangle = &triangle;
    ClearHitResult(r);
    RAY_QUERY_INFO down = Ray(0x400, kAll | kRayOutShapeWords | kRayOutTriangle);
    down.origin = {11, 5, 2, 0};
    down.direction = {0, -1, 0, 0};
    ASSERT_EQ(RaycastQuery(down, &r, 1), 1u);
    EXPECT_FLOAT_EQ(r.distance, 7.0f);
    EXPECT_EQ(info.actorName, reinterpret_cast<uint64_t>(kName));
    EXPECT_EQ(info.words[1], 0xAB123456u);
    EXPECT_EQ(info.word1Low24, 0x123456u);
    EXPECT_EQ(info.word2Low4, 0x5u);
    EXPECT_EQ(info.word1High8, 0xABu);
    EXPECT_EQ(info.words[3], 9u);
    // Corners scaled (3, 1, 3) and placed at (10, -2, 0); (11, 2) lies in triangle 1 (0, 3, 2).
    EXPECT_FLOAT_EQ(triangle.corners[0].x, 7.0f);
    EXPECT_FLOAT_EQ(triangle.corners[0].y, -2.0f);
    EXPECT_FLOAT_EQ(triangle.corners[1].z, 3.0f);
    EXPECT_FLOAT_EQ(triangle.corners[2].x, 13.0f);
    // Without the output bits the records stay cleared.
    down.outputFlags = kRayOutDistance;
    ASSERT_EQ(RaycastQuery(down, &r, 1), 1u);
    EXPECT_EQ(info.words[1], 0u);
    EXPECT_EQ(triangle.corners[2].x, 0.0f);
}

TEST_F(RayQuery, RecordHelpersAndTheFilters) {
    RAY_QUERY_INFO q = Ray(0x400, kAll, 0.0f);
    EXPECT_EQ(GetQuerySweepRadius(q), nullptr);
    SetQuerySweepRadius(q, 0.25f);
    ASSERT_NE(GetQuerySweepRadius(q), nullptr);
    EXPECT_EQ(*GetQuerySweepRadius(q), 0.25f);
    EXPECT_EQ(q.queryFlags, 0u);
    EXPECT_EQ(q.cache, nullptr);
    InitRaycastQueryDefault(q);
    EXPECT_EQ(q.distance, 0.0f);
    RAY_HIT_RESULT r;
    InitHitResult(r);
    EXPECT_FALSE(RaycastAny(q, r));  // no distance

    RigidActor* box = AddStatic(Geometry::Sphere(1.0f), Pose{}, {0x5});
    Shape& shape = *box->GetShape(0);
    QueryHit hit;
    hit.shape = &shape;
    const struct {
        uint32_t query;
        QueryHitType defaultPre, defaultPost, touchPre;
    } cases[] = {
        {0x0, QueryHitType::kTouch, QueryHitType::kTouch, QueryHitType::kTouch},
        {0x4, QueryHitType::kBlock, QueryHitType::kBlock, QueryHitType::kTouch},
        {0x2, QueryHitType::kNone, QueryHitType::kTouch, QueryHitType::kNone},
    };
    for (const auto& c : cases) {
        const FilterData q0{c.query};
        EXPECT_EQ(GetDefaultQueryFilter().PreFilter(q0, shape, *box, nullptr), c.defaultPre) << c.query;
        EXPECT_EQ(GetDefaultQueryFilter().PostFilter(q0, hit), c.defaultPost) << c.query;
        EXPECT_EQ(GetTouchQueryFilter().PreFilter(q0, shape, *box, nullptr), c.touchPre) << c.query;
        EXPECT_EQ(GetTouchQueryFilter().PostFilter(q0, hit), QueryHitType::kTouch) << c.query;
    }
    LockSceneRead(true);
    LockSceneRead(false);
    EXPECT_EQ(RaycastQuery(Ray(0x4, kAll), &r, 1), 1u);  // a nested read lock is fine
    UnlockSceneRead(false);
    UnlockSceneRead(true);
}

TEST_F(RayQuery, TheNearestBlockOnlyMeetsShapesOfItsOwnGroups) {
    // Seventeen shapes of another group in front of the wall: the wall is still the answer, with
    // its own words (the full query reports them all as touches and has no room left for it).
    for (int i = 0; i < 17; ++i) AddStatic(Geometry::Box({0.1f, 1, 1}), Pose{{1.0f + i, 0, 0}}, {0x1});
    AddStatic(Geometry::Box({0.5f, 1, 1}), Pose{{20.5f, 0, 0}}, {0x400, 7});
    RAY_HIT_RESULT all[16];
    for (RAY_HIT_RESULT& r : all) InitHitResult(r);
    EXPECT_EQ(RaycastQuery(Ray(0x400, kAll), all, 16), 17u);  // 16 touches and the wall
    EXPECT_FLOAT_EQ(all[15].distance, 15.9f);
    RAY_HIT_RESULT hit;
    RAY_HIT_SHAPE_INFO words;
    ASSERT_TRUE(RaycastNearestBlock(Ray(0x400, kAll), &hit, &words));
    EXPECT_FLOAT_EQ(hit.distance, 20.0f);
    EXPECT_EQ(words.words[1], 7u);
    RAY_QUERY_INFO touch = Ray(0x400, kAll);
    touch.queryFlags = kRayQueryTouchFilter;
    ASSERT_TRUE(RaycastNearestBlock(touch, &hit));
    EXPECT_FLOAT_EQ(hit.distance, 20.0f);
    EXPECT_FALSE(RaycastNearestBlock(Ray(0x2, kAll), &hit));
}

TEST_F(RayQuery, ASweepStartingInsideABodyOfNoGroupFindsTheWallBehindIt) {
    // The camera's sweep starts inside the followed character's capsule (query words 0).
    AddStatic(Geometry::Capsule(0.4f, 0.6f), Pose{{0, 0, 0}}, {});
    AddStatic(Geometry::Box({0.5f, 1, 1}), Pose{{5.5f, 0, 0}}, {0x2000});
    RAY_QUERY_INFO q = Ray(0x2002, kAll, 0.25f);
    q.queryFlags = kRayQueryInitialOverlap;
    RAY_HIT_RESULT all[2];
    for (RAY_HIT_RESULT& r : all) InitHitResult(r);
    ASSERT_EQ(RaycastQuery(q, all, 2), 2u);  // the capsule still touches at 0 in the full query
    EXPECT_EQ(all[0].distance, 0.0f);
    RAY_HIT_RESULT hit;
    ASSERT_TRUE(RaycastNearestBlock(q, &hit));
    EXPECT_NEAR(hit.distance, 4.75f, 2e-3f);
    q.origin = {4.9f, 0, 0, 0};  // inside the wall itself: met at 0
    ASSERT_TRUE(RaycastNearestBlock(q, &hit));
    EXPECT_EQ(hit.distance, 0.0f);
}

bool SameResult(const RAY_HIT_RESULT& a, const RAY_HIT_RESULT& b) {
    const auto same4 = [](const TVector4& x, const TVector4& y) {
        return x.x == y.x && x.y == y.y && x.z == y.z && x.w == y.w;
    };
    return a.distance == b.distance && same4(a.position, b.position) && same4(a.normal, b.normal);
}

TEST_F(RayQuery, APassAnswersAsTheSingleQueriesAndAddsItsCountAtRelease) {
    for (float x : {5.0f, 3.0f, 9.0f, 4.0f}) AddStatic(Geometry::Box({0.25f, 1, 1}), Pose{{x, 0, 0}}, {0x1});
    RigidActor* wall = AddStatic(Geometry::Box({0.25f, 1, 1}), Pose{{7, 0.3f, 0.1f}}, {0x400});
    AddStatic(Geometry::Sphere(0.5f), Pose{{0.1f, -0.2f, 0.05f}}, {0x400});  // around the origin
    QueryCache named;
    named.shape = wall->GetShape(0);
    QueryCache empty;
    struct Case {
        uint32_t word0, outputFlags, queryFlags, count;
        float radius;
        TVector4 origin, direction;
        QueryCache* cache;
    };
    const TVector4 ahead{0.6f, 0.01f, -0.02f, 0.0f};
    const Case cases[] = {
        {0x400, kAll, 0, 4, 0.0f, {0.7f, 0.05f, 0.1f, 1.0f}, ahead, nullptr},  // touches, then the wall
        {0x400, kAll, 0, 1, 0.0f, {0.7f, 0.05f, 0.1f, 1.0f}, ahead, nullptr},
        {0x400, kAll, 0, 4, 0.2f, {0.8f, 0.05f, 0.1f, 1.0f}, ahead, nullptr},  // the same swept
        {0x400, kAll, 0, 1, 0.2f, {0.8f, 0.05f, 0.1f, 1.0f}, ahead, &named},
        {0, kRayOutDistance, kRayQueryTouchFilter, 5, 0.0f, {0.7f, 0.0f, 0.0f, 1.0f}, {1, 0, 0, 0}, nullptr},
        {0x400, kAll, kRayQueryInitialOverlap, 1, 0.3f, {0.2f, 0.0f, 0.0f, 1.0f}, {1, 0, 0, 0}, nullptr},
        {0x400, kAll, 0, 1, 0.3f, {0.2f, 0.0f, 0.0f, 1.0f}, {1, 0, 0, 0}, &empty},  // starts inside
        {0x400, kAll, 0, 1, 0.0f, {0.2f, 0.0f, 0.0f, 1.0f}, {1, 0, 0, 0}, nullptr},  // a ray from inside
        {0x400, kAll, 0, 1, 0.25f, {20.0f, 0.0f, 0.0f, 1.0f}, {1, 0, 0, 0}, &named},  // a miss
        {0x400, kAll, 0, 1, 0.0f, {0.7f, 0.0f, 0.0f, 1.0f}, {0, 0, 0, 0}, &named},  // no direction
        {0x400, 0, 0, 4, 0.0f, {0.7f, 0.05f, 0.1f, 1.0f}, ahead, nullptr},  // nothing to fill
        {0, kAll, 0, 1, 0.0f, {0.7f, 0.0f, 0.0f, 1.0f}, {1, 0, 0, 0}, nullptr},  // not run
    };
    auto make = [](const Case& c, float length) {
        RAY_QUERY_INFO q;
        const uint32_t words[4] = {c.word0, 0, 0, 0};
        const float n = std::sqrt(c.direction.x * c.direction.x + c.direction.y * c.direction.y +
                                  c.direction.z * c.direction.z);
        const TVector4 unit =
            n > 0.0f ? TVector4(c.direction.x / n, c.direction.y / n, c.direction.z / n, 0.0f) : c.direction;
        InitRaycastQuery(q, c.origin, unit, length, words, c.outputFlags, c.radius);
        q.queryFlags = c.queryFlags;
        q.cache = c.cache;
        return q;
    };
    struct Answer {
        uint32_t found = 0;
        bool any = false;
        RAY_HIT_RESULT results[5];
        QueryCache cache;
    };
    auto run = [&](const Case& c, CSceneQueryPass* pass) {
        Answer a;
        for (RAY_HIT_RESULT& r : a.results) InitHitResult(r);
        if (c.cache != nullptr) *c.cache = QueryCache{c.cache == &named ? wall->GetShape(0) : nullptr};
        const RAY_QUERY_INFO q = make(c, 100.0f);
        a.found = pass != nullptr ? pass->Query(q, a.results, c.count) : RaycastQuery(q, a.results, c.count);
        if (c.cache != nullptr) a.cache = *c.cache;
        RAY_HIT_RESULT one;
        InitHitResult(one);
        a.any = pass != nullptr ? pass->Any(make(c, 100.0f), one) : RaycastAny(make(c, 100.0f), one);
        return a;
    };

    const uint32_t before = plat::physics::ScenePeek::GetQueryCount(*scene);
    std::vector<Answer> single;
    for (const Case& c : cases) single.push_back(run(c, nullptr));
    const uint32_t singleCount = plat::physics::ScenePeek::GetQueryCount(*scene) - before;
    ASSERT_GT(singleCount, 0u);
    EXPECT_EQ(single[0].found, 4u);  // three touches and the wall
    EXPECT_EQ(single[8].found, 0u);
    EXPECT_EQ(single[11].found, 0u);

    CSceneQueryPass pass;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Answer held = run(cases[i], &pass);
        EXPECT_EQ(held.found, single[i].found) << i;
        EXPECT_EQ(held.any, single[i].any) << i;
        for (uint32_t k = 0; k < cases[i].count; ++k)
            EXPECT_TRUE(SameResult(held.results[k], single[i].results[k])) << i << " " << k;
        EXPECT_EQ(held.cache.shape, single[i].cache.shape) << i;
        EXPECT_EQ(held.cache.faceIndex, single[i].cache.faceIndex) << i;
    }
    EXPECT_TRUE(pass.IsHeld());
    EXPECT_EQ(plat::physics::ScenePeek::GetQueryCount(*scene),
              before + singleCount);  // the run's come at Release
    pass.Release();
    EXPECT_EQ(plat::physics::ScenePeek::GetQueryCount(*scene), before + 2 * singleCount);
    pass.Release();
    EXPECT_EQ(plat::physics::ScenePeek::GetQueryCount(*scene), before + 2 * singleCount);
}

TEST_F(RayQuery, APassAsksAnInstalledControllerWorld) {
    AddStatic(Geometry::Box({10, 0.5f, 10}), Pose{{0, -0.5f, 0}}, {0x400});
    test::ControllerWorldDouble world;
    world.scene.floors.push_back({-3.0f, 0x400});
    RAY_QUERY_INFO down = Ray(0x400, kAll, 0.25f);
    down.direction = {0, -1, 0, 0};
    const uint32_t before = plat::physics::ScenePeek::GetQueryCount(*scene);
    CSceneQueryPass pass;
    RAY_HIT_RESULT r;
    InitHitResult(r);
    ASSERT_TRUE(pass.Any(down, r));
    EXPECT_FLOAT_EQ(r.distance, 3.0f);  // the world's floor, not the scene's
    pass.Release();
    EXPECT_EQ(world.scene.queries.size(), 1u);
    EXPECT_EQ(plat::physics::ScenePeek::GetQueryCount(*scene), before);
}

}  // namespace
}  // namespace varo
