// The cloth plan: life cycle and memory, setting files in text form read into plans on a small
// skeleton, the build's bones, vertices, binds and springs, the collision shapes, the step and
// the bone results.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/physics/cloth/cloth_plan.h"
#include "engine/physics/cloth/cloth_setting.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace varo {
namespace {

constexpr uint8_t kArea = 5;

// A skeleton of named bones with parents and model-space bind positions (no rotation).
class FakeModel final : public IClothPlanModel {
public:
    struct BoneDef {
        const char* name;
        uint16_t parent;
        float x, y, z;
    };
    explicit FakeModel(std::vector<BoneDef> bones) : m_bones(std::move(bones)) {}
    uint16_t FindBoneIndex(uint32_t hash) const override {
        for (size_t i = 0; i < m_bones.size(); ++i)
            if (CalcNameHash(m_bones[i].name) == hash) return static_cast<uint16_t>(i);
        return 0xFFFF;
    }
    uint32_t GetBoneCount() const override { return static_cast<uint32_t>(m_bones.size()); }
    bool IsSkeletonLoaded() const override { return true; }
    TMatrix34 GetBindMatrix(uint16_t bone) const override {
        TMatrix34 m = GetIdentityMatrix34();
        m.m[0][3] = m_bones[bone].x;
        m.m[1][3] = m_bones[bone].y;
        m.m[2][3] = m_bones[bone].z;
        return m;
    }
    uint16_t GetParentBone(uint16_t bone) const override { return m_bones[bone].parent; }
    TMatrix34 GetWorldMatrix() const override { return world; }
    // The bind pose as world bone matrices (what an unanimated model's skeleton gives).
    std::vector<TMatrix34> BindMatrices() const {
        std::vector<TMatrix34> out;
        for (size_t i = 0; i < m_bones.size(); ++i) out.push_back(GetBindMatrix(static_cast<uint16_t>(i)));
        return out;
    }
    TMatrix34 world = GetIdentityMatrix34();

private:
    std::vector<BoneDef> m_bones;
};

// A hair strand: root, then A, B, C hanging down the y axis.
FakeModel Strand() {
    return FakeModel({{"root", 0xFFFF, 0, 0, 0},
                      {"hair_a", 0, 0, 2.0f, 0},
                      {"hair_b", 1, 0, 1.5f, 0},
                      {"hair_c", 2, 0, 1.0f, 0}});
}

class ClothPlanTest : public testing::Test {
protected:
    void SetUp() override { std::memset(static_cast<void*>(&plan), 0, sizeof plan); }
    void TearDown() override {
        plan.Release();
        EXPECT_EQ(heap.LiveBlocks(), 0u);
    }
    // Builds the plan from a setting file in text form.
    void Build(const std::string& text, const IClothPlanModel* model) {
        ASSERT_TRUE(plan.Setup(kArea, model, text.data(), static_cast<uint32_t>(text.size())));
    }
    ClothPlan::UpdateParams Params(const std::vector<TMatrix34>& bones) const {
        ClothPlan::UpdateParams p{};
        p.world = GetIdentityMatrix34();
        p.boneMatrices = bones.data();
        p.boneMatrixCount = static_cast<uint32_t>(bones.size());
        return p;
    }
    test::TestAllocator heap;
    test::AllocatorTableScope scope{&heap, {kArea}};
    ClothPlan plan;
};

constexpr const char* kStrandFile =
    "DA_BONE_LINE_START \"strand\";\n"
    "DA_LINE \"hair_a\", 1;\n"
    "DA_LINE \"hair_b\", 1, 1.0;\n"
    "DA_LINE \"hair_c\", 1, 0.5, 0.25, 3.0;\n"
    "DA_LINE_TERM 0, -0.1, 0;\n"
    "DA_BONE_LINE_END;\n";

TEST_F(ClothPlanTest, AZeroFilledOrEmptyPlanIsInert) {
    std::vector<TMatrix34> bones(1, GetIdentityMatrix34());
    plan.Update(Params(bones), 1.0f / 60.0f, 1);  // never initialised: nothing happens
    EXPECT_EQ(plan.m_vertexCount, 0u);
    FakeModel model = Strand();
    Build("GRAVITY 0, -1, 0;\nDA_BONE_BIND_START \"none\";\nDA_BONE_BIND_END;\n", &model);
    EXPECT_TRUE(plan.IsSetUp());
    EXPECT_EQ(plan.m_vertexCount, 0u);
    EXPECT_EQ(plan.m_boneCount, 0u);
    EXPECT_EQ(heap.LiveBlocks(), 0u);
    plan.Update(Params(bones), 1.0f / 60.0f, 1);
    plan.Release();
    plan.Release();  // twice is harmless, and the defaults are back
    EXPECT_EQ(plan.m_iterations, 20u);
    EXPECT_FLOAT_EQ(plan.m_gravity[1], -0.02f);
    EXPECT_EQ(plan.m_baseBone, kClothNoBone);
}

TEST_F(ClothPlanTest, AStrandBuildsVerticesBindsBonesAndSprings) {
    FakeModel model = Strand();
    Build(kStrandFile, &model);
    ASSERT_EQ(plan.m_vertexCount, 4u);
    ASSERT_EQ(plan.m_boneCount, 3u);
    ASSERT_EQ(plan.m_springCount, 3u);
    EXPECT_EQ(plan.m_baseBone, 1u);  // hair_a is the common ancestor of a, b and c
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(plan.m_pBoneIndex[i], i + 1);
        EXPECT_FLOAT_EQ(plan.m_pSprings[i].weight, 0.56f);
        EXPECT_EQ(plan.m_pSprings[i].a, static_cast<int32_t>(i));
        EXPECT_EQ(plan.m_pSprings[i].b, static_cast<int32_t>(i + 1));
        EXPECT_EQ(plan.m_pBones[i].axisMode, 1);
        EXPECT_EQ(plan.m_pBones[i].vertices[0], static_cast<int32_t>(i));
        EXPECT_EQ(plan.m_pBones[i].vertices[3], static_cast<int32_t>(i + 1));
    }
    EXPECT_NEAR(plan.m_pSprings[0].restLength, 0.5f, 1e-6f);
    EXPECT_NEAR(plan.m_pSprings[2].restLength, 0.1f, 1e-6f);
    // The first point is pinned; "freedom 1" gives weight 0, stored as 0.001.
    EXPECT_EQ(plan.m_pBones[0].kind, CLOTH_BONE_PINNED);
    EXPECT_EQ(plan.m_pBones[1].kind, CLOTH_BONE_CHAIN);
    EXPECT_FLOAT_EQ(plan.m_pVertexBinds[0].weight, 1.0f);
    EXPECT_FLOAT_EQ(plan.m_pVertexBinds[0].stiffness, 1.0f);
    EXPECT_FLOAT_EQ(plan.m_pVertexBinds[1].weight, 0.001f);
    EXPECT_FLOAT_EQ(plan.m_pVertexBinds[2].weight, 0.5f);
    EXPECT_FLOAT_EQ(plan.m_pVertexBinds[2].stiffness, 0.75f);
    EXPECT_FLOAT_EQ(plan.m_pVertexBinds[2].maxDistance, 3.0f);
    // The terminal vertex hangs on hair_c at the offset: pinned, stiffness 0.
    EXPECT_EQ(plan.m_pVertexBinds[3].boneSlot, 2);
    EXPECT_NEAR(plan.m_pVertexBinds[3].y, -0.1f, 1e-6f);
    EXPECT_FLOAT_EQ(plan.m_pVertexBinds[3].weight, 1.0f);
    EXPECT_FLOAT_EQ(plan.m_pVertexBinds[3].stiffness, 0.0f);
    EXPECT_NEAR(plan.m_pRestPositions[3].y, 0.9f, 1e-6f);
}

TEST_F(ClothPlanTest, AReversedLineRunsFromTheLastListedBoneAndKeepsTheFileOrderOfSlots) {
    FakeModel model = Strand();
    Build("DA_BONE_LINE_START \"rev\";\nDA_LINE_TERM 0, -0.1, 0;\nDA_LINE \"hair_a\", 0;\n"
          "DA_LINE \"hair_b\", 0, 1.0;\nDA_LINE \"hair_c\", 0, 1.0;\nDA_BONE_LINE_END;\n",
          &model);
    ASSERT_EQ(plan.m_vertexCount, 4u);
    // Points C, B, A, terminal; slots A, B, C.
    EXPECT_EQ(plan.m_pBoneIndex[0], 1u);
    EXPECT_EQ(plan.m_pBoneIndex[1], 2u);
    EXPECT_EQ(plan.m_pBoneIndex[2], 3u);
    EXPECT_NEAR(plan.m_pRestPositions[0].y, 1.0f, 1e-6f);  // C
    EXPECT_NEAR(plan.m_pRestPositions[2].y, 2.0f, 1e-6f);  // A
    EXPECT_NEAR(plan.m_pRestPositions[3].y, 1.9f, 1e-6f);  // the terminal point on A
    EXPECT_FLOAT_EQ(plan.m_pVertexBinds[2].weight, 1.0f);  // A pinned
    EXPECT_FLOAT_EQ(plan.m_pVertexBinds[3].weight, 1.0f);  // terminal pinned
    EXPECT_FLOAT_EQ(plan.m_pVertexBinds[0].weight, 0.001f);
    // Bone C (slot 2) runs from C's vertex toward B's.
    EXPECT_EQ(plan.m_pBones[2].vertices[0], 0);
    EXPECT_EQ(plan.m_pBones[2].vertices[2], 1);
}

TEST_F(ClothPlanTest, ABaseBoneAddsAPinnedFirstPoint) {
    FakeModel model = Strand();
    Build("DA_BONE_LINE_START \"s\";\nDA_BASE_BONE \"root\";\nDA_LINE \"hair_a\", 0, 1.0;\n"
          "DA_LINE \"hair_b\", 0, 1.0;\nDA_LINE_TERM 0, -0.1, 0, 0.0;\nDA_BONE_LINE_END;\n",
          &model);
    ASSERT_EQ(plan.m_vertexCount, 4u);
    EXPECT_EQ(plan.m_pBoneIndex[0], 0u);
    EXPECT_EQ(plan.m_baseBone, 0u);
    EXPECT_FLOAT_EQ(plan.m_pVertexBinds[0].weight, 1.0f);
    EXPECT_FLOAT_EQ(plan.m_pVertexBinds[1].weight, 1.0f);  // the first DA_LINE point is pinned too
    EXPECT_FLOAT_EQ(plan.m_pVertexBinds[2].weight, 0.001f);
    EXPECT_FLOAT_EQ(plan.m_pVertexBinds[3].weight, 0.001f);  // the terminal entry's own weight 0
}

// Entries the readers refuse, and the values others take: each file against what it builds.
TEST_F(ClothPlanTest, RejectedEntriesChangeNothing) {
    FakeModel model = Strand();
    struct Case {
        const char* file;
        uint32_t vertices;
        uint32_t collisions;
    } cases[] = {
        // A line end after one DA_LINE (the last point has a name) and a line of one point.
        {"DA_BONE_LINE_START \"a\";\nDA_LINE \"hair_a\", 0;\nDA_BONE_LINE_END;\n", 0, 0},
        {"DA_BONE_LINE_START \"a\";\nDA_LINE_TERM;\nDA_BONE_LINE_END;\n", 0, 0},
        // A second terminal point in a reversed line is refused; the line still closes.
        {"DA_BONE_LINE_START \"a\";\nDA_LINE_TERM;\nDA_LINE \"hair_a\", 0;\nDA_LINE_TERM;\nDA_BONE_LINE_END;\n", 2, 0},
        // A DA_LINE outside a line block, a shape inside one, an axis of 3.
        {"DA_LINE \"hair_a\", 0;\n", 0, 0},
        {"DA_BONE_LINE_START \"a\";\nDA_COLLISION \"ellipse\", \"hair_a\", 0, 0, 0, 1, 1, 1, -1;\n", 0, 0},
        {"DA_COLLISION \"ellipse\", \"hair_a\", 0, 0, 0, 1, 1, 1, 3;\n", 0, 0},
        {"DA_COLLISION \"ellipse\", \"hair_a\", 0, 0, 0, 1, 1, 1;\n", 0, 0},  // eight values
        {"DA_COLLISION 7, \"hair_a\", 0, 0, 0, 1, 1, 1, -1;\n", 0, 0},  // kind not a string
    };
    for (const Case& c : cases) {
        plan.Release();
        Build(c.file, &model);
        EXPECT_EQ(plan.m_vertexCount, c.vertices) << c.file;
        EXPECT_EQ(plan.m_collisionCount, c.collisions) << c.file;
    }
}

TEST_F(ClothPlanTest, GlobalValuesAndShapesFromTheFile) {
    FakeModel model = Strand();
    Build(std::string(kStrandFile) +
              "GRAVITY 0.5;\nWIND 2.0;\nBIND_LOOP 7;\nK 3;\nVELOCITY_MAX 2;\n"
              "DA_COLLISION \"sphere\", \"hair_b\", 0, 0, 0, -1, 2, 3, -1;\n"
              "DA_COLLISION \"pipe\", \"hair_b\", 0, 0, 0, 1, 1, 1, 0, 0.5;\n",
          &model);
    EXPECT_EQ(plan.m_gravity[0], 0.0f);  // one value: no gravity at all
    EXPECT_EQ(plan.m_gravity[1], 0.0f);
    EXPECT_FLOAT_EQ(plan.m_windScale, 2.0f);
    EXPECT_EQ(plan.m_iterations, 7u);
    EXPECT_FLOAT_EQ(plan.m_springConstant, 3.0f);
    EXPECT_FLOAT_EQ(plan.m_velocityLimit, 2.0f);
    ASSERT_EQ(plan.m_collisionCount, 2u);
    EXPECT_EQ(plan.m_pCollisions[0].kind, CLOTH_COLLISION_NONE);  // "sphere": present, never collides
    EXPECT_FLOAT_EQ(plan.m_pCollisions[0].radii.x, 1.0f);  // radii made positive
    EXPECT_FLOAT_EQ(plan.m_pCollisions[0].friction, 0.95f);
    EXPECT_EQ(plan.m_pCollisions[1].kind, CLOTH_COLLISION_PIPE);
    EXPECT_FLOAT_EQ(plan.m_pCollisions[1].friction, 0.5f);
    // Two shapes on the same bone get two plan bone slots after the line's three.
    ASSERT_EQ(plan.m_boneCount, 5u);
    EXPECT_EQ(plan.m_pCollisions[0].boneSlot, 3);
    EXPECT_EQ(plan.m_pCollisions[1].boneSlot, 4);
    EXPECT_EQ(plan.m_pBoneIndex[3], 2u);
    EXPECT_EQ(plan.m_pBoneIndex[4], 2u);
    EXPECT_NE(plan.m_pDirections, nullptr);
}

// Each spring pass runs every frame: a pass count outside 0..256 is refused (a huge one would
// stall every frame), and the default stays.
TEST_F(ClothPlanTest, SpringPassCountsOutsideTheBoundKeepTheDefault) {
    FakeModel model = Strand();
    const struct {
        const char* value;
        uint32_t iterations;
    } cases[] = {{"0", 0}, {"256", 256}, {"257", 20}, {"2147483647", 20}, {"-1", 20}};
    for (const auto& c : cases) {
        plan.Release();
        Build(std::string(kStrandFile) + "BIND_LOOP " + c.value + ";\n", &model);
        EXPECT_EQ(plan.m_iterations, c.iterations) << c.value;
    }
}

TEST_F(ClothPlanTest, ABoneTheSkeletonLacksIsReportedAndSitsOnTheObject) {
    FakeModel model = Strand();
    model.world.m[0][3] = 7.0f;
    testing::internal::CaptureStdout();
    Build("DA_BONE_LINE_START \"s\";\nDA_LINE \"hair_a\", 0;\nDA_LINE \"no_such_bone\", 0, 1.0;\n"
          "DA_LINE_TERM;\nDA_BONE_LINE_END;\n",
          &model);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "not found no_such_bone\n");
    ASSERT_EQ(plan.m_boneCount, 2u);
    EXPECT_EQ(plan.m_pBoneIndex[1], kClothNoBone);
    EXPECT_FLOAT_EQ(plan.m_pBindMatrices[1].m[0][3], 7.0f);
    EXPECT_EQ(plan.m_vertexCount, 3u);  // the line is still built
    // An update reads no skeleton matrix for it: the bone sits on the object's world matrix.
    const std::vector<TMatrix34> bones = model.BindMatrices();
    ClothPlan::UpdateParams p = Params(bones);
    p.world.m[0][3] = 7.0f;
    plan.Update(p, 1.0f / 60.0f, 1);
    EXPECT_FLOAT_EQ(plan.m_pAnimatedMatrices[1].m[0][3], 7.0f);
}

// Damaged files: every cut of a binary setting image and bytes of noise build what they hold, or
// nothing, and never read outside the image.
TEST_F(ClothPlanTest, CutAndNoisySettingFilesBuildSafely) {
    FakeModel model = Strand();
    cfgw::Writer writer;
    writer.Entry("DA_BONE_LINE_START").Str("strand");
    writer.Entry("DA_LINE").Str("hair_a").Int(1);
    writer.Entry("DA_LINE").Str("hair_b").Int(1).Float(1.0f);
    writer.Entry("DA_LINE_TERM").Float(0).Float(-0.1f).Float(0);
    writer.Entry("DA_BONE_LINE_END");
    writer.Entry("DA_COLLISION").Str("ellipse").Str("hair_a").Float(0).Float(0).Float(0).Float(1).Float(1).Float(1).Int(-1);
    const std::vector<uint8_t> image = writer.Build();
    ASSERT_FALSE(image.empty());
    for (size_t cut = 0; cut <= image.size(); cut += 3) {
        plan.Release();
        std::vector<uint8_t> part(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(cut));
        ASSERT_TRUE(plan.Setup(kArea, &model, part.data(), static_cast<uint32_t>(part.size())));
        EXPECT_LE(plan.m_vertexCount, 3u);
    }
    plan.Release();
    ASSERT_TRUE(plan.Setup(kArea, &model, image.data(), static_cast<uint32_t>(image.size())));
    EXPECT_EQ(plan.m_vertexCount, 3u);
    EXPECT_EQ(plan.m_collisionCount, 1u);
    uint32_t state = 12345;
    for (int round = 0; round < 50; ++round) {
        std::vector<uint8_t> noise(static_cast<size_t>(round * 7 + 1));
        for (uint8_t& b : noise) b = static_cast<uint8_t>((state = state * 1103515245u + 12345u) >> 24);
        plan.Release();
        ASSERT_TRUE(plan.Setup(kArea, &model, noise.data(), static_cast<uint32_t>(noise.size())));
    }
}

TEST(ClothPlanBaseBone, TheCommonAncestorOfTheFoundBones) {
    // 0 - 3 - 9 - 12, and 9 - 15 (15's parent 13, 13's 9).
    std::vector<FakeModel::BoneDef> defs(16, {"x", 0, 0, 0, 0});
    defs[0].parent = 0xFFFF;
    defs[9].parent = 3;
    defs[12].parent = 9;
    defs[13].parent = 9;
    defs[15].parent = 13;
    FakeModel model(defs);
    ClothPlan plan{};
    plan.Init();
    plan.UpdateBaseBone(12, &model);
    EXPECT_EQ(plan.m_baseBone, 12u);
    plan.UpdateBaseBone(15, &model);
    EXPECT_EQ(plan.m_baseBone, 9u);
}

TEST_F(ClothPlanTest, ReleaseInAnAreaMarkedNotOwnedForgetsTheBlocks) {
    FakeModel model = Strand();
    Build(kStrandFile, &model);
    const uint64_t live = heap.LiveBlocks();
    ASSERT_GT(live, 0u);
    // Keep the blocks to free them here: the plan only forgets them.
    std::vector<void*> blocks = {plan.m_pBoneBlock, plan.m_pVertexBlock, plan.m_pVertexBindBlock, plan.m_pSpringBlock};
    plan.m_areaId |= 0x80;
    plan.Release();
    EXPECT_EQ(heap.LiveBlocks(), live);
    EXPECT_EQ(plan.m_pBoneBlock, nullptr);
    for (void* b : blocks) FreeToAllocator(b, kArea);
}

TEST_F(ClothPlanTest, AFailedAllocationLeavesThatGroupEmpty) {
    FakeModel model = Strand();
    heap.SetFailing(true);
    testing::internal::CaptureStdout();
    Build(kStrandFile, &model);
    // The line finds no room: its springs report the vertices they cannot join.
    EXPECT_NE(testing::internal::GetCapturedStdout().find("error vertex no 0-1!!!\n"), std::string::npos);
    EXPECT_EQ(plan.m_vertexCount, 0u);
    EXPECT_EQ(plan.m_boneCount, 0u);
    heap.SetFailing(false);
}

// ---- the step ----

// One free vertex (bind weight 0, no bone): only gravity and the velocity rule move it.
class ClothStepTest : public ClothPlanTest {
protected:
    void MakeVertices(uint32_t n) {
        plan.m_areaId = kArea;
        plan.Init();
        ASSERT_TRUE(plan.AllocBones(1));
        ASSERT_TRUE(plan.AllocVertices(n));
        ASSERT_TRUE(plan.AllocVertexBinds(n));
        for (uint32_t v = 0; v < n; ++v) plan.m_pVertexBinds[v].boneSlot = -1;
        plan.m_pBoneIndex[0] = 0;
    }
    std::vector<TMatrix34> bones{GetIdentityMatrix34()};
};

TEST_F(ClothStepTest, TheFrameTimeSetsTheStepLengthAndTheVelocityScale) {
    struct Case {
        float dt, a, e;
    } cases[] = {{1.0f / 120.0f, 0.5f, 2.0f}, {1.0f / 1000.0f, 0.06f, 3.0f}, {1.0f / 10000.0f, 0.006f, 0.0f}};
    for (const Case& c : cases) {
        plan.Release();
        MakeVertices(1);
        plan.m_pVelocities[0] = TVector4(0.0f, 0.0f, 0.0f, 0.0f);
        plan.Update(Params(bones), c.dt, 1);
        // vel' = a g, pos = a vel', vel = pos x 0.8 x e (stiffness 0).
        const float g = -0.02f;
        EXPECT_NEAR(plan.m_pPositions[0].y, c.a * c.a * g, 1e-7f) << c.dt;
        EXPECT_NEAR(plan.m_pVelocities[0].y, c.a * c.a * g * 0.8f * c.e, 1e-7f) << c.dt;
    }
}

TEST_F(ClothStepTest, TheWindDecaysWithoutInputAndScaleZeroGivesNoForce) {
    MakeVertices(1);
    plan.m_windScale = 0.0f;
    TVector4 w = plan.FilterWind(TVector4(1.0f, 0.0f, 0.0f, 0.0f), 0.5f);
    EXPECT_EQ(w.x, 0.0f);  // scale 0: no force, whatever the input
    EXPECT_FLOAT_EQ(plan.m_windSpeed, 0.5f);  // k = 0.5 / (0.5 + 0.5)
    EXPECT_GT(plan.m_gustPhase, 0.0f);
    plan.m_windScale = 1.0f;
    w = plan.FilterWind(TVector4(), 0.5f);
    EXPECT_FLOAT_EQ(w.x, 0.25f);
    for (int i = 0; i < 20; ++i) plan.FilterWind(TVector4(), 0.5f);
    EXPECT_LT(plan.m_windSpeed, 1e-6f);  // halves each call
    // Once the filtered wind is exactly zero it has no direction and the gusts stop.
    plan.m_windSpeed = 0.0f;
    plan.FilterWind(TVector4(), 0.5f);
    EXPECT_EQ(plan.m_windSpeed, 0.0f);
    EXPECT_EQ(plan.m_windDirection[0], 0.0f);
    const float phase = plan.m_gustPhase;
    plan.FilterWind(TVector4(), 0.5f);
    EXPECT_EQ(plan.m_gustPhase, phase);  // stopped
}

TEST_F(ClothStepTest, TheLeashPullsAStrayVertexNinetyPercentBack) {
    MakeVertices(1);
    plan.m_gravity[1] = 0.0f;
    ClothPlan::VertexBind& bind = plan.m_pVertexBinds[0];
    bind = {0, 0, 0, 0, 0.001f, 5.0f, 0.0f};
    plan.m_pPositions[0] = TVector4(7.0f, 0, 0, 0);
    plan.Update(Params(bones), 1.0f / 60.0f, 1);
    EXPECT_NEAR(plan.m_pPositions[0].x, 7.0f - 0.9f * 2.0f, 1e-5f);
}

TEST_F(ClothStepTest, APinnedVertexSitsOnItsTargetAndGetsNoWind) {
    FakeModel model = Strand();
    Build(std::string(kStrandFile) + "WIND 5;\n", &model);
    std::vector<TMatrix34> pose = model.BindMatrices();
    ClothPlan::UpdateParams p = Params(pose);
    p.wind = TVector4(3.0f, 0, 0, 0);
    plan.ResetToPose(p);
    for (int i = 0; i < 10; ++i) plan.Update(p, 1.0f / 60.0f, 1);
    EXPECT_FLOAT_EQ(plan.m_pPositions[0].x, 0.0f);
    EXPECT_FLOAT_EQ(plan.m_pPositions[0].y, 2.0f);
    EXPECT_GT(plan.m_pPositions[1].x, 0.0f);  // the soft vertex below is blown along +x
    // The pinned chain bone keeps its animated translation.
    EXPECT_FLOAT_EQ(plan.m_pResultMatrices[0].m[1][3], 2.0f);
}

TEST_F(ClothStepTest, ResetToPosePlacesEveryVertexOnItsTargetAtRest) {
    FakeModel model = Strand();
    Build(kStrandFile, &model);
    std::vector<TMatrix34> pose = model.BindMatrices();
    for (TMatrix34& m : pose) m.m[2][3] += 1.0f;  // the pose moved 1 along z
    plan.m_pVelocities[1] = TVector4(1, 1, 1, 0);
    plan.ResetToPose(Params(pose));
    for (uint32_t v = 0; v < 4; ++v) {
        EXPECT_FLOAT_EQ(plan.m_pPositions[v].z, 1.0f);
        EXPECT_FLOAT_EQ(plan.m_pPrevPositions[v].z, 1.0f);
        EXPECT_EQ(plan.m_pVelocities[v].x, 0.0f);
    }
    EXPECT_NEAR(plan.m_pPositions[3].y, 0.9f, 1e-6f);
}

TEST_F(ClothStepTest, ModeThreePointsTheRebuiltXAxisBackToTheBonesOwnVertex) {
    MakeVertices(2);
    plan.m_pBones[0] = {CLOTH_BONE_CHAIN, 3, 4, {0, 0, 1, 1}, GetIdentityMatrix34()};
    plan.m_pPositions[0] = TVector4(0, 0, 0, 0);
    plan.m_pPositions[1] = TVector4(0, 0, 2, 0);
    TMatrix34 result;
    ASSERT_TRUE(plan.ComputeBoneResult(0, &result));
    EXPECT_FLOAT_EQ(result.m[2][0], -1.0f);  // X from the next vertex back to its own
    EXPECT_FLOAT_EQ(result.m[0][2], 1.0f);  // Z = X' x Y
    EXPECT_FLOAT_EQ(result.m[1][1], 1.0f);
    EXPECT_FLOAT_EQ(result.m[2][3], 0.0f);  // translation at its own vertex
    plan.m_pBones[0].axisMode = 0;
    ASSERT_TRUE(plan.ComputeBoneResult(0, &result));
    EXPECT_FLOAT_EQ(result.m[2][0], 1.0f);
    // A chain along the mode's reference axis (Y for mode 0) keeps the animated axes.
    plan.m_pPositions[1] = TVector4(0, -2, 0, 0);
    ASSERT_TRUE(plan.ComputeBoneResult(0, &result));
    EXPECT_FLOAT_EQ(result.m[0][0], 1.0f);
    EXPECT_FLOAT_EQ(result.m[1][1], 1.0f);
    plan.m_pBones[0].kind = CLOTH_BONE_NONE;
    EXPECT_FALSE(plan.ComputeBoneResult(0, &result));
}

TEST_F(ClothStepTest, AByteCopyUpdatesThroughItsOwnBlocksOnceRebased) {
    MakeVertices(2);
    ClothPlan copy;
    std::memcpy(static_cast<void*>(&copy), &plan, sizeof plan);
    copy.m_pPositions = copy.m_pVelocities = nullptr;  // stale working pointers
    copy.m_pBones = nullptr;
    copy.Update(Params(bones), 1.0f / 60.0f, 1);
    EXPECT_EQ(copy.m_pPositions, plan.m_pPositions);
    EXPECT_LT(plan.m_pPositions[1].y, 0.0f);
    copy.FreeHitBuffer();
}

// ---- collisions ----

// One shape on a bone at the origin, three free vertices, the hit buffer in place.
class ClothCollisionTest : public ClothStepTest {
protected:
    void MakeShape(int32_t kind, TVector4 radii, int32_t axis, const std::vector<TVector4>& rest) {
        MakeVertices(static_cast<uint32_t>(rest.size()));
        plan.UpdateBoneMatrices(Params(bones));
        ASSERT_TRUE(plan.AllocCollisions(1));
        plan.m_pCollisions[0] = {kind, 0, 0, 0.95f, TVector4(), radii, axis};
        for (size_t v = 0; v < rest.size(); ++v) plan.m_pRestPositions[v] = plan.m_pPositions[v] = rest[v];
        ASSERT_TRUE(plan.AllocDirections());
        plan.ComputeDirections();
        ASSERT_NE(plan.EnsureHitBuffer(plan.m_vertexCount), nullptr);
        for (uint32_t v = 0; v < plan.m_vertexCount; ++v) plan.m_pHitBuffer[v] = 1.0f;
    }
};

TEST_F(ClothCollisionTest, AnEllipsePushesRadiallyAndLeavesSurfacePoints) {
    MakeShape(CLOTH_COLLISION_ELLIPSE, TVector4(2, 1, 1, 0), -1,
              {TVector4(1, 0, 0, 0), TVector4(0, 1, 0, 0), TVector4(0, 0, 0, 0)});
    plan.Collide();
    EXPECT_FLOAT_EQ(plan.m_pPositions[0].x, 2.0f);  // to the surface
    EXPECT_FLOAT_EQ(plan.m_pHitBuffer[0], 0.95f);
    EXPECT_FLOAT_EQ(plan.m_pPositions[1].y, 1.0f);  // q = 1: untouched
    EXPECT_FLOAT_EQ(plan.m_pHitBuffer[1], 1.0f);
    // At the exact centre: out along +y rather than a division by zero.
    EXPECT_FLOAT_EQ(plan.m_pPositions[2].y, 1.0f);
    plan.FreeHitBuffer();
}

TEST_F(ClothCollisionTest, AOneSidedEllipsePushesToTheRestSideEvenAfterDriftingThrough) {
    MakeShape(CLOTH_COLLISION_ELLIPSE, TVector4(1, 1, 1, 0), 1, {TVector4(0, 0.5f, 2, 0), TVector4(0, 3, 0, 0)});
    plan.m_pPositions[0] = TVector4(0, 0.5f, -0.5f, 0);  // drifted through to -z
    plan.m_pPositions[1] = TVector4(0, 0.5f, 0, 0);  // rest on the y axis: zero direction
    plan.Collide();
    // Direction (0, 0, 1): perp = (0, 0.5, 0), pushed to (0, 0.5, sqrt(0.75)).
    EXPECT_NEAR(plan.m_pPositions[0].z, std::sqrt(0.75f), 1e-6f);
    EXPECT_FLOAT_EQ(plan.m_pPositions[0].y, 0.5f);
    EXPECT_FLOAT_EQ(plan.m_pPositions[1].z, 0.0f);  // never pushed by this shape
    EXPECT_FLOAT_EQ(plan.m_pHitBuffer[1], 0.95f);  // but touched
    plan.FreeHitBuffer();
}

TEST_F(ClothCollisionTest, APipePushesAcrossItsAxisWithinItsEndsOnly) {
    MakeShape(CLOTH_COLLISION_PIPE, TVector4(2, 0.1f, 0.1f, 0), 0,
              {TVector4(1.5f, 0.05f, 0, 0), TVector4(2.5f, 0.05f, 0, 0)});
    plan.Collide();
    EXPECT_FLOAT_EQ(plan.m_pPositions[0].x, 1.5f);  // x kept
    EXPECT_NEAR(plan.m_pPositions[0].y, 0.1f, 1e-6f);  // out to the tube
    EXPECT_FLOAT_EQ(plan.m_pPositions[1].y, 0.05f);  // beyond the end
    plan.FreeHitBuffer();
}

TEST_F(ClothCollisionTest, PinnedVerticesStayInsideAndTheLaterShapeHasTheLastWord) {
    MakeShape(CLOTH_COLLISION_ELLIPSE, TVector4(1, 1, 1, 0), -1, {TVector4(0.5f, 0, 0, 0), TVector4(0.2f, 0, 0, 0)});
    plan.m_pVertexBinds[1].weight = 1.0f;
    // A second, larger shape: the vertex ends on its surface with its friction.
    plan.FreeHitBuffer();
    ClothPlan::Collision first = plan.m_pCollisions[0];
    ASSERT_TRUE(plan.AllocCollisions(2));
    plan.m_pCollisions[0] = first;
    plan.m_pCollisions[1] = {CLOTH_COLLISION_ELLIPSE, 0, 0, 0.5f, TVector4(), TVector4(3, 3, 3, 0), -1};
    ASSERT_TRUE(plan.AllocDirections());
    plan.ComputeDirections();
    ASSERT_NE(plan.EnsureHitBuffer(2), nullptr);
    plan.m_pHitBuffer[0] = plan.m_pHitBuffer[1] = 1.0f;
    plan.Collide();
    EXPECT_FLOAT_EQ(plan.m_pPositions[0].x, 3.0f);
    EXPECT_FLOAT_EQ(plan.m_pHitBuffer[0], 0.5f);
    EXPECT_FLOAT_EQ(plan.m_pPositions[1].x, 0.2f);
    EXPECT_FLOAT_EQ(plan.m_pHitBuffer[1], 1.0f);
    plan.FreeHitBuffer();
}

TEST_F(ClothCollisionTest, ATrianglePokingIntoAnEllipseMovesOutHalfway) {
    MakeShape(CLOTH_COLLISION_ELLIPSE, TVector4(1, 1, 1, 0), -1,
              {TVector4(-5, 0.5f, -5, 0), TVector4(5, 0.5f, -5, 0), TVector4(0, 0.5f, 5, 0)});
    ASSERT_TRUE(plan.AllocTriangles(1));
    int32_t used = 0;
    ASSERT_TRUE(plan.AddTriangle(0, 1, 2, &used));
    EXPECT_FALSE(plan.AddTriangle(0, 1, 2, &used));  // full
    plan.Collide();
    // The plane y = 0.5 cuts the unit sphere: the closest point (0, 0.5, 0) goes half of the way to
    // the surface (0, 1, 0), and so does the whole triangle.
    for (uint32_t v = 0; v < 3; ++v) EXPECT_NEAR(plan.m_pPositions[v].y, 0.75f, 1e-6f);
    EXPECT_FLOAT_EQ(plan.m_pHitBuffer[2], 0.95f);
    plan.FreeHitBuffer();
}

TEST_F(ClothCollisionTest, HitDampingTakesAQuarterPercentPerStepAtDefaultFriction) {
    MakeShape(CLOTH_COLLISION_ELLIPSE, TVector4(1, 1, 1, 0), -1, {TVector4(0.5f, 0, 0, 0), TVector4(9, 0, 0, 0)});
    plan.m_pHitSmoothing[0] = plan.m_pHitSmoothing[1] = 1.0f;
    plan.m_pVelocities[0] = plan.m_pVelocities[1] = TVector4(1, 0, 0, 0);
    plan.Collide();
    plan.ApplyHitDamping(1.0f);
    EXPECT_NEAR(plan.m_pVelocities[0].x, 0.9975f, 1e-6f);
    EXPECT_FLOAT_EQ(plan.m_pVelocities[1].x, 1.0f);
    plan.FreeHitBuffer();
}

}  // namespace
}  // namespace varo
