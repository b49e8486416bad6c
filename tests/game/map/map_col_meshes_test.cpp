// The one-place collision bodies: sizes below the minimum are raised, two of them (a capsule's
// third always counting) refuse the body and leave nothing listed; Euler rotations are turned
// into quaternions and capsules stood upright. The synchronisation builds an active volume's
// body once and moves it in and out of the scene as the volume is switched, also back in after
// it was switched off; detaching a volume's body or clearing the volumes releases the bodies.
#include "game/world/map/map_col_meshes.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/physics_objects.h"
#include "tests/engine/physics/physics_record_fixture.h"

namespace vesk {
namespace {

namespace px = plat::physics;

class MapColMeshesTest : public varo::test::PhysicsRecordFixture {
protected:
    void SetUp() override {
        PhysicsRecordFixture::SetUp();
        ASSERT_TRUE(meshes.Create(7, kMapColMeshCapacity, true));
        ASSERT_TRUE(volumes.Create(7, kOneplaceColCapacity, true));
    }
    void TearDown() override {
        ClearOnePlaceCollisions(volumes, meshes);
        ClearMapColMeshes(meshes);
        volumes.Release();
        meshes.Release();
        PhysicsRecordFixture::TearDown();
    }
    static MAP_COL_MESH_DESC Desc(uint32_t id, uint32_t kind, float x, float y, float z) {
        MAP_COL_MESH_DESC desc;
        desc.id = id;
        desc.shapeKind = kind;
        desc.size[0] = x;
        desc.size[1] = y;
        desc.size[2] = z;
        desc.name = "body";
        return desc;
    }
    // The first shape of the body's first actor.
    px::Shape* FirstShape(uint32_t slot) {
        MAP_COL_MESH_INFO* mesh = GetMapColMesh(meshes, slot);
        if (mesh == nullptr || mesh->collection == nullptr) return nullptr;
        auto* actor = static_cast<px::RigidActor*>(mesh->collection->GetObject(0));
        return actor != nullptr ? actor->GetShape(0) : nullptr;
    }
    uint32_t StaticsInScene() const { return scene->GetNbActors(px::kActorStatic); }

    MapColMeshList meshes;
    OneplaceColList volumes;
};

TEST_F(MapColMeshesTest, SizesBelowTheMinimumAreRaisedAndTwoOfThemRefuseTheBody) {
    struct Case {
        uint32_t kind;
        float x, y, z;
        bool built;
    };
    const Case cases[] = {
        {kColShapeBox, 1.0f, 1.0f, 0.0f, true},       // one raised
        {kColShapeBox, 1.0f, 0.0f, 0.0f, false},      // two
        {kColShapeCapsule, 0.5f, 1.0f, 0.0f, true},   // the third only
        {kColShapeCapsule, 0.5f, 0.0f, 9.0f, false},  // half height and the third
    };
    uint32_t id = 1;
    uint32_t boxSlot = 0;
    for (const Case& c : cases) {
        const uint32_t slot = CreateMapColMesh(meshes, Desc(id, c.kind, c.x, c.y, c.z), nullptr);
        if (id == 1) boxSlot = slot;
        EXPECT_EQ(slot != 0, c.built) << "case " << id;
        EXPECT_EQ(meshes.FindByKey(id) != nullptr, c.built) << "a refused body leaves nothing listed";
        ++id;
    }
    px::Shape* box = FirstShape(boxSlot);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetGeometry().halfExtents.z, kColMeshMinSize);
    EXPECT_EQ(box->GetSimulationFilterData().word0, 0x100u);
    EXPECT_EQ(box->GetQueryFilterData().word0, 0x100u);
    // The same id again is refused.
    EXPECT_EQ(CreateMapColMesh(meshes, Desc(1, kColShapeBox, 1.0f, 1.0f, 1.0f), nullptr), 0u);
}

TEST_F(MapColMeshesTest, EulerRotationsBecomeQuaternionsAndCapsulesStandUpright) {
    MAP_COL_MESH_DESC box = Desc(1, kColShapeBox, 1.0f, 1.0f, 1.0f);
    box.rotation[1] = 1.5707964f;
    box.rotation[3] = 10.0f;
    const uint32_t boxSlot = CreateMapColMesh(meshes, box, nullptr);
    ASSERT_NE(FirstShape(boxSlot), nullptr);
    const px::Quat q = FirstShape(boxSlot)->GetLocalPose().q;
    EXPECT_NEAR(q.y, std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(q.w, std::sqrt(0.5f), 1e-5f);

    const uint32_t capsuleSlot = CreateMapColMesh(meshes, Desc(2, kColShapeCapsule, 0.5f, 2.0f, 0.0f), nullptr);
    px::Shape* capsule = FirstShape(capsuleSlot);
    ASSERT_NE(capsule, nullptr);
    EXPECT_EQ(capsule->GetGeometry().radius, 0.5f);
    EXPECT_EQ(capsule->GetGeometry().halfHeight, 2.0f);
    EXPECT_NEAR(capsule->GetLocalPose().q.z, 0.70710677f, 1e-6f);
    // A kind with no primitive set and no shape of its own: an actor without shapes.
    const uint32_t bare = CreateMapColMesh(meshes, Desc(3, 9, 1.0f, 1.0f, 1.0f), nullptr);
    ASSERT_NE(bare, 0u);
    EXPECT_EQ(FirstShape(bare), nullptr);
}

TEST_F(MapColMeshesTest, TheSynchronisationMovesTheBodyInAndOutOfTheSceneAsTheVolumeIsSwitched) {
    ONEPLACE_COL_INFO record;
    record.id = 40;
    record.size[0] = record.size[1] = record.size[2] = 1.0f;
    record.word = kColShapeBox;
    record.updateRequest = 1;
    ASSERT_NE(AddOnePlaceCollision(volumes, record), nullptr);
    const uint32_t before = StaticsInScene();

    SyncGimmickCollisions(volumes, meshes, nullptr);
    ONEPLACE_COL_INFO* volume = volumes.FindByKey(40);
    ASSERT_NE(volume->collisionId, 0u);
    const uint32_t slot = volume->collisionId;
    EXPECT_EQ(StaticsInScene(), before + 1);
    for (int round = 0; round < 2; ++round) {
        record.updateRequest = 0;
        AddOnePlaceCollision(volumes, record);
        SyncGimmickCollisions(volumes, meshes, nullptr);
        EXPECT_EQ(StaticsInScene(), before);
        record.updateRequest = 1;
        AddOnePlaceCollision(volumes, record);
        SyncGimmickCollisions(volumes, meshes, nullptr);
        EXPECT_EQ(StaticsInScene(), before + 1) << "switched on again, round " << round;
        EXPECT_EQ(volume->collisionId, slot);  // built once
    }

    DetachOnePlaceCollisionMesh(*volume, meshes);
    EXPECT_EQ(StaticsInScene(), before);
    EXPECT_EQ(meshes.GetCount(), 0u);
    EXPECT_EQ(volume->collisionId, 0u);
    // Built again, then removed with its volume: the body goes too.
    SyncGimmickCollisions(volumes, meshes, nullptr);
    EXPECT_EQ(StaticsInScene(), before + 1);
    RemoveOnePlaceCollision(volumes, meshes, 40);
    EXPECT_EQ(StaticsInScene(), before);
    EXPECT_EQ(meshes.GetCount(), 0u);
    EXPECT_EQ(volumes.FindByKey(40), nullptr);

    // Clearing the volumes takes every body with them.
    AddOnePlaceCollision(volumes, record);
    record.id = 41;
    AddOnePlaceCollision(volumes, record);
    SyncGimmickCollisions(volumes, meshes, nullptr);
    EXPECT_EQ(StaticsInScene(), before + 2);
    ClearOnePlaceCollisions(volumes, meshes);
    EXPECT_EQ(StaticsInScene(), before);
    EXPECT_EQ(meshes.GetCount(), 0u);
    EXPECT_EQ(volumes.GetCount(), 0u);
}

}  // namespace
}  // namespace vesk
