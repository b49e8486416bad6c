// The bone offset manager: handles (found again, forced new, stale, zero, the serial never 0, a
// full list), what an update does to the pose and the world matrices (translation, scale,
// quaternion and Euler rotations, the recompute from the common ancestor), callbacks, and removal
// by owner key.
#include "engine/physbody/bone_offset_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/model/model.h"
#include "tests/engine/physics/object_physics_fixture.h"
#include "tests/support/peek/engine/physbody/bone_offset_manager_peek.h"

namespace varo {
namespace {

using varo::operator""_h;

// root(0) - b1 - b2 - b3 - b4 - b5, and b2 - b6 - b7 - b8 - b9; each one unit along X.
std::vector<assetwriter::SkeletonBone> Chain() {
    std::vector<assetwriter::SkeletonBone> bones = {{.name = "root"}};
    const int parents[] = {0, 1, 2, 3, 4, 2, 6, 7, 8};
    for (int i = 1; i <= 9; ++i)
        bones.push_back({.name = "b" + std::to_string(i), .parent = parents[i - 1], .translation = {1, 0, 0}});
    return bones;
}

class BoneOffsets : public test::ObjectPhysicsFixture {
protected:
    void SetUp() override {
        ObjectPhysicsFixture::SetUp();
        ASSERT_TRUE(manager.Init());
        model = MakeModel("hero", Chain());
        ASSERT_NE(model, nullptr);
    }
    void TearDown() override {
        manager.Term();
        ObjectPhysicsFixture::TearDown();
    }
    BONE_POSE& Pose(uint16_t bone) { return model->GetModel().GetLocalPose()[bone]; }
    const TMatrix34& World(uint16_t bone) { return model->GetModel().GetBoneMatrices()[bone]; }

    CBoneOffsetManager manager;
    CModelObject* model = nullptr;
};

TEST_F(BoneOffsets, HandlesAreFoundAgainForcedNewAndRefusedWithoutABone) {
    const uint32_t a = manager.AddBoneOffset(model, "b3"_h, false);
    ASSERT_NE(a, 0u);
    EXPECT_EQ(a >> 16, 1u);  // the first serial
    EXPECT_EQ(manager.AddBoneOffset(model, "b3"_h, false), a);
    const uint32_t b = manager.AddBoneOffset(model, "b3"_h, true);
    EXPECT_NE(b, a);
    EXPECT_EQ(manager.GetCount(), 2u);
    EXPECT_EQ(manager.AddBoneOffset(model, "nobone"_h, false), 0u);
    EXPECT_EQ(manager.AddBoneOffset(nullptr, "b3"_h, false), 0u);
    EXPECT_EQ(manager.AddBoneOffset(MakeObject("plain"), "b3"_h, false), 0u);  // no model
    const CBoneOffsetManager::BONE_OFFSET_DATA* e = manager.GetBoneOffset(a);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->bone, 3u);
    EXPECT_EQ(e->rotation[3], 10.0f);
    EXPECT_EQ(e->active, 1u);
    // Removed: the handle is stale; operations on it do nothing.
    manager.RemoveBoneOffset(a);
    EXPECT_EQ(manager.GetBoneOffset(a), nullptr);
    EXPECT_EQ(manager.GetBoneOffset(0), nullptr);
    const float s[3] = {2, 2, 2};
    manager.SetScale(a, s);
    manager.Activate(a);
    EXPECT_EQ(manager.GetBoneOffset(b)->scale[0], 1.0f);
    // The serial wraps past 0: slot 0 never gets handle 0.
    manager.Clear();
    manager.SetNextSerial(255);
    const uint32_t last = manager.AddBoneOffset(model, "b1"_h, true);
    const uint32_t wrapped = manager.AddBoneOffset(model, "b2"_h, true);
    EXPECT_EQ(last >> 16, 255u);
    EXPECT_EQ(wrapped >> 16, 1u);
}

TEST_F(BoneOffsets, AFullListRefusesUntilOneGoes) {
    uint32_t first = 0;
    for (uint32_t i = 0; i < CBoneOffsetManager::kCapacity; ++i) {
        const uint32_t h = manager.AddBoneOffset(model, "b1"_h, true);
        ASSERT_NE(h, 0u) << i;
        if (i == 0) first = h;
    }
    EXPECT_EQ(manager.AddBoneOffset(model, "b1"_h, true), 0u);
    manager.RemoveBoneOffset(first);
    EXPECT_NE(manager.AddBoneOffset(model, "b1"_h, true), 0u);
}

TEST_F(BoneOffsets, UpdatesBendTheBonesAndRecomputeFromTheCommonAncestor) {
    const uint32_t moved = manager.AddBoneOffset(model, "b5"_h, false);
    const uint32_t turned = manager.AddBoneOffset(model, "b9"_h, false);
    const float translation[3] = {0, 0.5f, 0};
    manager.SetTranslation(moved, translation);
    const float euler[4] = {0, 1.5707964f, 0, 10.0f};  // a quarter turn about Y
    manager.SetRotation(turned, euler);
    int calls = 0;
    manager.SetCallback(turned, [](CBoneOffsetManager*, uint32_t, uint64_t user) { ++*reinterpret_cast<int*>(user); },
                        reinterpret_cast<uint64_t>(&calls));
    const TVector4 before = Pose(9).rotation;
    manager.Update();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(varo::BoneOffsetManagerPeek::GetLastRecomputeBone(manager),
              2u);  // the common ancestor of b5 and b9
    EXPECT_FLOAT_EQ(Pose(5).translation.y, 0.5f);
    EXPECT_EQ(before.w, 1.0f);
    EXPECT_NEAR(Pose(9).rotation.y, std::sqrt(0.5f), 1e-6f);
    // b5's world position took the lift; b9 still sits at its place but is turned.
    EXPECT_NEAR(World(5).m[1][3], 0.5f, 1e-6f);
    EXPECT_NEAR(World(9).m[0][3], 6.0f, 1e-5f);
    EXPECT_NEAR(World(9).m[0][2], 1.0f, 1e-5f);  // its Z axis now points along X
    // A second update adds again; a quaternion (0, 0, 0, 10.0) changes nothing.
    const float none[4] = {0, 0, 0, 10.0f};
    manager.SetRotation(turned, none);
    manager.Update();
    EXPECT_FLOAT_EQ(Pose(5).translation.y, 1.0f);
    EXPECT_NEAR(Pose(9).rotation.y, std::sqrt(0.5f), 1e-6f);
    // Scale multiplies.
    CBoneOffsetManager::Transform t{{2, 1, 1}, {0, 0, 0, 10.0f}, {0, 0, 0}};
    manager.SetTransform(moved, t);
    manager.Update();
    EXPECT_FLOAT_EQ(Pose(5).scale.x, 2.0f);
}

// A callback that ends its own offset during the update: that offset is not applied, and the
// walk goes on to the offsets after it (which moved up into its place).
TEST_F(BoneOffsets, ACallbackMayRemoveItsOwnOffsetDuringTheUpdate) {
    CModelObject* later = MakeModel("later", Chain());
    const uint32_t once = manager.AddBoneOffset(model, "b1"_h, false);
    const uint32_t kept = manager.AddBoneOffset(model, "b3"_h, false);
    const uint32_t other = manager.AddBoneOffset(later, "b2"_h, false);
    const float lift[3] = {0, 1, 0};
    for (uint32_t h : {once, kept, other}) manager.SetTranslation(h, lift);
    manager.SetCallback(once, [](CBoneOffsetManager* m, uint32_t handle, uint64_t) { m->RemoveBoneOffset(handle); }, 0);
    manager.Update();
    EXPECT_EQ(manager.GetBoneOffset(once), nullptr);
    EXPECT_EQ(manager.GetCount(), 2u);
    EXPECT_FLOAT_EQ(Pose(1).translation.y, 0.0f);
    EXPECT_FLOAT_EQ(Pose(3).translation.y, 1.0f);
    EXPECT_FLOAT_EQ(later->GetModel().GetLocalPose()[2].translation.y, 1.0f);
}

TEST_F(BoneOffsets, RemoveAllTakesEveryOffsetOfTheKeyAndTheSameNameSharesIt) {
    CModelObject* twin = MakeModel("hero", Chain());
    CModelObject* other = MakeModel("villain", Chain());
    manager.AddBoneOffset(model, "b1"_h, false);
    manager.AddBoneOffset(twin, "b2"_h, false);
    manager.AddBoneOffset(other, "b1"_h, false);
    EXPECT_EQ(manager.RemoveAll("hero"_h), 2u);
    EXPECT_EQ(manager.GetCount(), 1u);
    EXPECT_EQ(manager.RemoveAll("hero"_h), 0u);
}

}  // namespace
}  // namespace varo
