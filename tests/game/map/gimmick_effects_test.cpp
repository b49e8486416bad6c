// The gimmick effects: a name is stored once as a one-place volume whose body the sync builds
// into the physics scene (registering it again replaces the volume and its body), name 0 and a new
// name on a full registry are refused without losing what is stored, removing a volume takes its
// body out of the scene and keeps the others findable, and a disabled volume gets no body.
#include <gtest/gtest.h>

#include "game/map/gimmicks/gimmick_effects.h"
#include "game/world/map/map_col_meshes.h"
#include "tests/engine/physics/physics_record_fixture.h"

namespace vesk {
namespace {

namespace px = plat::physics;

GIMMICK_EFFECT_ENTRY Effect(uint32_t name, float x, uint8_t enabled = 1) {
    GIMMICK_EFFECT_ENTRY entry;
    entry.name = name;
    entry.centre[0] = x;
    entry.extents[0] = entry.extents[1] = entry.extents[2] = 1.0f;
    entry.kind = kColShapeBox;
    entry.enabled = enabled;
    return entry;
}

class GimmickEffectsTest : public varo::test::PhysicsRecordFixture {
protected:
    void SetUp() override {
        PhysicsRecordFixture::SetUp();
        ClearGimmickEffects();
    }
    void TearDown() override {
        ClearGimmickEffects();
        PhysicsRecordFixture::TearDown();
    }
    uint32_t StaticsInScene() const { return scene->GetNbActors(px::kActorStatic); }
    // The x of the body built for the volume of that name, or a huge value without one.
    float BodyX(uint32_t name) {
        const ONEPLACE_COL_INFO* volume = FindGimmickEffect(name);
        MAP_COL_MESH_INFO* mesh = volume != nullptr ? GetMapColMesh(GetGimmickColMeshList(), volume->collisionId) : nullptr;
        if (mesh == nullptr || mesh->collection == nullptr) return 1e30f;
        return static_cast<px::RigidActor*>(mesh->collection->GetObject(0))->GetGlobalPose().p.x;
    }
};

TEST_F(GimmickEffectsTest, ANameIsStoredOnceAndReplacingItRebuildsItsBody) {
    ASSERT_TRUE(RegisterGimmickEffect(Effect(10, 1.0f)));
    ASSERT_TRUE(RegisterGimmickEffect(Effect(20, 2.0f)));
    ASSERT_TRUE(RegisterGimmickEffect(Effect(30, 3.0f, 0)));
    EXPECT_EQ(StaticsInScene(), 0u) << "bodies come with the sync";
    EXPECT_EQ(SyncGimmickCollisions(), 2u);
    EXPECT_EQ(StaticsInScene(), 2u) << "the disabled volume has no body";
    EXPECT_EQ(SyncGimmickCollisions(), 2u);
    EXPECT_EQ(StaticsInScene(), 2u) << "a body is built once";
    EXPECT_FLOAT_EQ(BodyX(10), 1.0f);

    ASSERT_TRUE(RegisterGimmickEffect(Effect(10, 5.0f)));
    EXPECT_EQ(CountGimmickEffects(), 3u);
    EXPECT_FLOAT_EQ(FindGimmickEffect(10)->position[0], 5.0f);
    EXPECT_EQ(FindGimmickEffect(10)->collisionId, 0u);
    EXPECT_EQ(StaticsInScene(), 1u) << "the replaced volume's old body left the scene";
    EXPECT_EQ(SyncGimmickCollisions(), 2u);
    EXPECT_FLOAT_EQ(BodyX(10), 5.0f);

    EXPECT_TRUE(UnregisterGimmickEffect(10));
    EXPECT_FALSE(UnregisterGimmickEffect(10));
    EXPECT_EQ(FindGimmickEffect(10), nullptr);
    EXPECT_EQ(StaticsInScene(), 1u);
    ASSERT_NE(FindGimmickEffect(20), nullptr);
    EXPECT_FLOAT_EQ(FindGimmickEffect(20)->position[0], 2.0f);
    ClearGimmickEffects();
    EXPECT_EQ(StaticsInScene(), 0u);
    EXPECT_EQ(CountGimmickEffects(), 0u);
}

TEST_F(GimmickEffectsTest, NameZeroAndANewNameOnAFullRegistryAreRefusedAndNothingStoredIsLost) {
    EXPECT_FALSE(RegisterGimmickEffect(Effect(0, 1.0f)));
    EXPECT_EQ(FindGimmickEffect(0), nullptr);
    for (uint32_t i = 1; i <= kGimmickColCapacity; ++i) ASSERT_TRUE(RegisterGimmickEffect(Effect(i, 0.0f)));
    EXPECT_FALSE(RegisterGimmickEffect(Effect(1000, 0.0f)));
    EXPECT_EQ(CountGimmickEffects(), kGimmickColCapacity);
    EXPECT_TRUE(RegisterGimmickEffect(Effect(kGimmickColCapacity, 9.0f)));  // a stored name still replaces
    EXPECT_FLOAT_EQ(FindGimmickEffect(kGimmickColCapacity)->position[0], 9.0f);
    for (uint32_t i = 1; i <= kGimmickColCapacity; ++i) EXPECT_NE(FindGimmickEffect(i), nullptr) << i;
    // The battle area is refused as well, and says so.
    const float centre[3] = {0.0f, 0.0f, 0.0f};
    EXPECT_FALSE(RegisterBattleAreaEffect(centre, 4.0f));
}

}  // namespace
}  // namespace vesk
