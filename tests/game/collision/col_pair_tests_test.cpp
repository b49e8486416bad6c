// The pair-test table and dispatchers: which slots are empty, that twin kinds share rows, a hit
// and a miss for every kind pair in both directions, mirrored entries, swept spheres, and the
// field objects' override test.
#include <gtest/gtest.h>

#include <cmath>

#include "game/collision/col_pair_tests.h"
#include "tests/game/collision/col_pair_test_support.h"

namespace vesk {
namespace {

using namespace col_test;

// Only the null or non-null state of each slot is compared, not which function fills it. The empty
// slots are symmetric: box-torus, circle-circle, circle-torus and torus-torus are missing
// whichever side is the tester, and filling one direction alone would break that.
TEST(ColPairTable, RowsDispatchersAndEmptySlots) {
    // Which tester classes have no test, per kind of the tested entry.
    struct Row {
        uint8_t kind;
        bool empty[kColTesterClassCount];  // sphere, box, capsule, circle, torus
    } const rows[] = {
        {kColSphere, {false, false, false, false, false}},  {kColCircle, {false, false, false, true, true}},
        {kColBox, {false, false, false, false, true}},      {kColTorus, {false, true, false, true, true}},
        {kColCapsule, {false, false, false, false, false}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(int(r.kind));
        const ColPairTestFn* row = GetColPairTestRow(r.kind);
        // A null row has to stop the test here, because the slot loop below indexes it directly.
        ASSERT_NE(row, nullptr);
        ASSERT_NE(GetColDispatcher(r.kind), nullptr);
        for (uint32_t c = 0; c < kColTesterClassCount; ++c) EXPECT_EQ(row[c] == nullptr, r.empty[c]) << c;
    }
    EXPECT_EQ(GetColPairTestRow(kColBox2), GetColPairTestRow(kColBox));
    EXPECT_EQ(GetColDispatcher(kColBox2), GetColDispatcher(kColBox));
    EXPECT_EQ(GetColPairTestRow(kColCircle2), GetColPairTestRow(kColCircle));
    EXPECT_EQ(GetColDispatcher(kColCircle2), GetColDispatcher(kColCircle));
    // Values that are not shape kinds give null from both lookups. MakeEntry depends on the null
    // row to skip copying the slots.
    for (uint8_t kind : {uint8_t(0), uint8_t(8), uint8_t(255)}) {
        EXPECT_EQ(GetColPairTestRow(kind), nullptr);
        EXPECT_EQ(GetColDispatcher(kind), nullptr);
    }
}

// Every kind pair, each entry in turn as the tester: overlapping shapes hit (or never, for the
// pairs without a test), and the same pair pulled apart misses.
TEST(ColPairDispatch, EveryKindPairHitsWhenMeetingAndMissesApart) {
    const TVector3 o(0, 0, 0);
    // Box sizes are half extents, so this sphere spans x 0.5 to 2.5 and overlaps the box, whose
    // face is at x = 1.
    const COL_INFO sphere = Sphere(TVector3(1.5f, 0, 0), 1.0f);
    const COL_INFO box = Box(o, 1, 1, 1);
    const COL_INFO capsule = Capsule(o, TVector3(0, 4, 0), 0.5f);
    const COL_INFO circle = Circle(o, 2, 0, 2);
    const COL_INFO torus = Torus(o, 4, 0, 1, 2);
    struct Case {
        const char* name;
        COL_INFO a;
        COL_INFO b;
        bool hits;
    } const cases[] = {
        {"sphere-sphere", Sphere(o, 1), sphere, true},
        {"sphere-box", sphere, box, true},
        {"sphere-capsule", Sphere(TVector3(1, 2, 0), 1), capsule, true},
        {"sphere-circle", Sphere(TVector3(2.5f, 1, 0), 1), circle, true},
        {"sphere-torus", Sphere(TVector3(3, 0, 0), 1), torus, true},
        {"box-box", Box(TVector3(1.5f, 0, 0), 1, 1, 1), box, true},
        {"box-capsule", Capsule(TVector3(1.5f, -3, 0), TVector3(1.5f, 3, 0), 1), box, true},
        {"box-circle", Circle(TVector3(2.5f, 0, 0), 2, 0, 1), box, true},
        {"capsule-capsule", Capsule(TVector3(0.8f, 0, 0), TVector3(0.8f, 4, 0), 0.5f), capsule, true},
        {"capsule-circle", Capsule(TVector3(2.3f, -1, 0), TVector3(2.3f, 3, 0), 0.5f), circle, true},
        {"capsule-torus", Capsule(TVector3(3, 0, 0), TVector3(3, 2, 0), 0.5f), torus, true},
        {"box-torus (none)", box, torus, false},
        {"circle-circle (none)", circle, Circle(TVector3(1, 0, 0), 2, 0, 2), false},
        {"circle-torus (none)", circle, torus, false},
        {"torus-torus (none)", torus, Torus(TVector3(1, 0, 0), 4, 0, 1, 2), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The test comes from the tested entry's row, in the slot of the tester's class, so
        // swapping the arguments of a mixed pair exercises a different slot.
        EXPECT_EQ(RunPair(c.a, c.b), c.hits);
        EXPECT_EQ(RunPair(c.b, c.a), c.hits);
        // A capsule keeps its far end in params 1 to 3 as a world point. Moved shifts that too;
        // otherwise the capsule would stretch 50 units back to its old end and could still touch
        // the other shape.
        const COL_INFO apart = Moved(c.b, TVector3(50, 0, 0));
        EXPECT_FALSE(RunPair(c.a, apart));
        EXPECT_FALSE(RunPair(apart, c.a));
    }
}

TEST(ColPairDispatch, TwinKindsAndMissingTestsAnswerLikeTheirPeers) {
    COL_INFO box4 = Box(TVector3(0, 0, 0), 1, 1, 1);
    // MakeEntry takes the translation, not the centre, so the z of -1 that Box derived from centre
    // 0 and depth 1 is reused for the twin kind.
    box4 = MakeEntry(kColBox2, TVector3(box4.transform.m[0][3], 0, box4.transform.m[2][3]), 1, 1, 1);
    // Radius 2 around x = 2.5 reaches back to x = 0.5, inside the box face at x = 1.
    COL_INFO circle5 = MakeEntry(kColCircle2, TVector3(2.5f, 0, 0), 2, 0, 1);
    EXPECT_TRUE(RunPair(circle5, box4));
    EXPECT_TRUE(RunPair(box4, circle5));
    EXPECT_TRUE(RunPair(Sphere(TVector3(1.5f, 0, 0), 1), box4));
    // An entry whose row lacks the tester's test is never hit by it.
    COL_INFO sphere = Sphere(TVector3(0, 0, 0), 1);
    // The slot is cleared on the tested entry, not on the tester. The spheres are 0.5 apart with
    // radii adding up to 2, so only the empty slot can explain the miss.
    sphere.pairTests[kColVsSphere] = nullptr;
    EXPECT_FALSE(RunPair(Sphere(TVector3(0.5f, 0, 0), 1), sphere));
}

TEST(ColPairMirrored, SphereCapsuleExchangesOnlyTheSurfacePoints) {
    // Both a middle hit and an end-cap hit.
    for (const TVector3& at : {TVector3(1.2f, 2, 0), TVector3(0.3f, -1.1f, 0.2f)}) {
        SCOPED_TRACE(at.y);
        COL_INFO capsule = Capsule(TVector3(0, 0, 0), TVector3(0, 4, 0), 0.5f);
        COL_INFO sphere = Sphere(at, 1.0f);
        COL_HIT_RESULT direct, mirrored;
        ASSERT_TRUE(RunPair(capsule, sphere, &direct));  // sphere row: sphere-capsule
        ASSERT_TRUE(RunPair(sphere, capsule, &mirrored));  // capsule row: mirrored
        for (int i = 0; i < 32; ++i) {
            // Floats 20 to 22 and 24 to 26 trade places, so index 21 is compared with 25 and index
            // 25 with 21; every other index, 23 and 27 included, is compared with itself. The
            // comparison is exact, so both directions have to produce identical floats.
            const int from = (i >= 20 && i < 23) ? i + 4 : ((i >= 24 && i < 27) ? i - 4 : i);
            EXPECT_EQ(mirrored.f[i], direct.f[from]) << i;
        }
    }
}

TEST(ColPairMirrored, OtherMirroredEntriesKeepTheNamedTestsResult) {
    // Box tester against a sphere: mirrored sphere-box with the box as the tester again.
    COL_INFO box = Box(TVector3(0, 0, 0), 1, 1, 1);
    COL_INFO sphere = Sphere(TVector3(1.5f, 0.2f, 0), 1.0f);
    COL_HIT_RESULT fromBox, fromSphere;
    ASSERT_TRUE(RunPair(box, sphere, &fromBox));
    ASSERT_TRUE(RunPair(sphere, box, &fromSphere));
    for (int i = 0; i < 32; ++i) EXPECT_EQ(fromBox.f[i], fromSphere.f[i]) << i;
    // The vector points from the box towards the sphere in both results. With the box as tester it
    // therefore points away from the tester, and a caller cannot take its direction from the
    // tester role alone.
    EXPECT_TRUE(VecNear(ResultVec(fromSphere, 8), 1, 0, 0));  // not flipped
    // RunPair stores the frame time in f[0] before dispatching, so a pair test that cleared the
    // whole result would fail here.
    EXPECT_FLOAT_EQ(fromSphere.f[0], kFrameTime);
}

TEST(ColPairSwept, SweptSpheresAreTestedAlongTheirPath) {
    struct Case {
        const char* name;
        COL_INFO tester;
        COL_INFO other;
        bool testerSwept;
        bool otherSwept;
    };
    // The path from x = 10 to x = 0 at height 0.5 crosses x = 5, where the obstacles stand. In the
    // first case the spheres pass 0.3 apart with radii adding up to 0.4.
    const TVector3 now(0, 0.5f, 0);
    const TVector3 before(10, 0.5f, 0);
    const Case cases[] = {
        {"swept tester vs sphere", Sphere(now, 0.2f), Sphere(TVector3(5, 0.8f, 0), 0.2f), true, false},
        {"swept sphere vs capsule", Sphere(now, 0.2f), Capsule(TVector3(5, -2, 0), TVector3(5, 2, 0), 0.2f),
         true, false},
        {"capsule vs swept sphere", Capsule(TVector3(5, -2, 0), TVector3(5, 2, 0), 0.2f), Sphere(now, 0.2f),
         false, true},
        {"box vs swept sphere", Box(TVector3(5, 0, 0), 0.5f, 0.5f, 0.5f), Sphere(now, 0.2f), false, true},
        {"circle vs swept sphere", Circle(TVector3(5, 0, 0), 0.5f, 0, 1), Sphere(now, 0.2f), false, true},
        {"both swept", Sphere(TVector3(5, 2, 0), 0.1f), Sphere(now, 0.1f), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // MakeSwept edits the entry in place, so the const table entries are copied first.
        COL_INFO tester = c.tester;
        COL_INFO other = c.other;
        // Unswept, each pair has to miss. This must run before MakeSwept, or the hit below would
        // not prove that the sweep made the difference.
        EXPECT_FALSE(RunPair(tester, other));
        // With both swept, the tester climbs from y = -2 to 2 at x = 5 while the other sphere
        // crosses at y = 0.5, so the paths meet at (5, 0.5, 0).
        if (c.testerSwept) MakeSwept(tester, c.otherSwept ? TVector3(5, -2, 0) : before);
        if (c.otherSwept) MakeSwept(other, before);
        EXPECT_TRUE(RunPair(tester, other));
    }
}

// The sweep from y = 4 to y = 0 acts as a capsule of radius 0.5. The other sphere is 1.2 from that
// segment, so the depth is 0.5 + 1.0 - 1.2 = 0.3, and the vector points from it to the path. From
// the tester's final centre alone the distance is about 2.33, which would miss.
TEST(ColPairSwept, SweptTesterUsesTheCapsuleResult) {
    COL_INFO tester = Sphere(TVector3(0, 0, 0), 0.5f);
    MakeSwept(tester, TVector3(0, 4, 0));
    COL_INFO other = Sphere(TVector3(1.2f, 2, 0), 1.0f);
    COL_HIT_RESULT result;
    ASSERT_TRUE(RunPair(tester, other, &result));
    EXPECT_NEAR(result.f[16], 0.3f, 1e-5f);
    EXPECT_TRUE(VecNear(ResultVec(result, 8), -1, 0, 0));
}

TEST(ColFieldObjectTest, OwnerPositionAgainstTheFieldObject) {
    // Field object: radius 1 at the origin (a sphere, or a capsule up to height 3). Tester: a
    // capsule of radius 0.5 whose owner stands at `owner` and whose top is at `top`.
    struct Case {
        const char* name;
        TVector3 owner;
        float top;
        bool objectIsCapsule;
        bool hits;
    } const cases[] = {
        {"near", TVector3(2, 0, 1), 0, false, true},
        {"beyond the square", TVector3(5, 0, 0), 0, false, false},
        {"beyond the bound sphere", TVector3(4, 0, 4), 0, false, false},
        {"above", TVector3(1, 2, 0), 2, false, false},
        {"above, object reaching up", TVector3(1, 2, 0), 2, true, true},
        {"below, short tester", TVector3(1, -3, 0), -2.5f, false, false},
        {"below, tester reaching up", TVector3(1, -3, 0), -1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        COL_INFO object = c.objectIsCapsule ? Capsule(TVector3(0, 0, 0), TVector3(0, 3, 0), 1.0f)
                                            : Sphere(TVector3(0, 0, 0), 1.0f);
        // The tester stands upright over its owner. In the last case its top at -1 plus the radius
        // reaches -0.5, above the object's lowest point at -1; with the top at -2.5 it reaches
        // only -2.
        COL_INFO tester = Capsule(c.owner, TVector3(c.owner.x, c.top, c.owner.z), 0.5f);
        COL_HIT_RESULT result{};
        EXPECT_EQ(ColFieldObjectTest(&object, &tester, tester.params, &result), c.hits);
    }
    COL_INFO object = Sphere(TVector3(0, 0, 0), 1.0f);
    COL_INFO tester = Capsule(TVector3(0, 0, 0), TVector3(0, 0, 0), 0.5f);
    // Only the owner position moves; the capsule itself stays at the origin, which shows that the
    // result is measured from the owner.
    tester.position = TVector3(2, 0.5f, 1);
    COL_HIT_RESULT result{};
    ASSERT_TRUE(ColFieldObjectTest(&object, &tester, tester.params, &result));
    EXPECT_TRUE(VecNear(ResultVec(result, 8), -2, -0.5f, -1));  // not normalised
    // The depth uses the horizontal distance only: sqrt(2 * 2 + 1 * 1), leaving out the 0.5 in
    // height. It comes to about -0.74, so a hit from this test can carry a negative depth.
    EXPECT_FLOAT_EQ(result.f[16], 1.5f - std::sqrt(5.0f));
}

TEST(ColFieldObjectTest, InstalledAsOverrideItAnswersBoxAndCapsuleTesters) {
    COL_INFO object = Sphere(TVector3(0, 0, 0), 1.0f);
    object.pairTests[kColVsBox] = &ColFieldObjectTest;
    object.pairTests[kColVsCapsule] = &ColFieldObjectTest;
    // The shapes are far apart; only the owner positions are close.
    COL_INFO box = Box(TVector3(30, 0, 0), 0.5f, 0.5f, 0);
    COL_INFO capsule = Capsule(TVector3(30, 0, 0), TVector3(30, 1, 0), 0.5f);
    // MakeEntry sets the owner position to the translation, so it has to be overwritten after the
    // entry is built.
    box.position = TVector3(1, 0, 1);
    capsule.position = TVector3(1, 0, 1);
    COL_HIT_RESULT result;
    EXPECT_TRUE(RunPair(box, object, &result));
    EXPECT_TRUE(VecNear(ResultVec(result, 8), -1, 0, -1));
    EXPECT_TRUE(RunPair(capsule, object, &result));
    // Spheres still use the plain test.
    COL_INFO sphere = Sphere(TVector3(30, 0, 0), 0.5f);
    sphere.position = TVector3(1, 0, 1);
    // The sphere slot was not overridden, so the shapes decide here: they are 30 apart and miss,
    // although the owner is as close as in the two hits above.
    EXPECT_FALSE(RunPair(sphere, object));
}

}  // namespace
}  // namespace vesk
