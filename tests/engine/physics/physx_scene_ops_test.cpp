// Scene and collection operations over the published record: adding at rest, removing and moving
// collections, filter data for every shape, collection bytes made readable from the physics
// area's aligned copy (with the platform tag stamped), shape resources released, simple actors,
// and mesh cooking with its refusals.
#include "engine/physics/physx_scene_ops.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/foundation/math.h"
#include "tests/engine/physics/physics_record_fixture.h"
#include "tests/support/peek/platform/physics/physics_objects_peek.h"

namespace varo {
namespace {

using namespace plat::physics;

class PhysXSceneOps : public test::PhysicsRecordFixture {
protected:
    // A collection of a material, a static box actor and a dynamic sphere actor (not in a scene).
    Collection* MakeCollection() {
        auto* c = new Collection();
        RigidActor* ground = CreateRigidActor(false, {0, 0, 0});
        ground->CreateShape(Geometry::Box({1, 1, 1}), *material, 0x0B);
        RigidActor* body = CreateRigidActor(true, {2, 0, 0});
        body->CreateShape(Geometry::Sphere(0.5f), *material, 0x0B);
        c->Add(*material);
        c->Add(*ground);
        c->Add(*body);
        c->Complete();
        return c;
    }
    // Releases the actors (their shapes go with them), then the collection.
    void Release(Collection* c) {
        std::vector<Base*> owned;
        for (uint32_t i = 0; i < c->GetNbObjects(); ++i) {
            if (c->GetObject(i)->IsKindOf(ObjectKind::kActor)) owned.push_back(c->GetObject(i));
        }
        for (Base* actor : owned) actor->Release();
        c->Release();
    }
};

TEST_F(PhysXSceneOps, CollectionsGoInAtRestComeOutAndMove) {
    Collection* c = MakeCollection();
    auto* body = static_cast<RigidDynamic*>(c->GetObject(2));
    // Out of the scene, every rigid actor still counts and nothing is touched.
    EXPECT_EQ(RemoveCollectionActors(*c), 2u);
    EXPECT_TRUE(RemoveActorFromScene(*body));
    body->SetLinearVelocity({5, 0, 0});
    body->AddForce({0, 9, 0});
    EXPECT_EQ(AddCollectionToSceneAtRest(*c), 2u);
    EXPECT_EQ(body->GetScene(), scene);
    EXPECT_EQ(body->GetLinearVelocity(), (Vec3{}));
    EXPECT_EQ(plat::physics::RigidDynamicPeek::GetPendingForce(*body), (Vec3{}));
    EXPECT_EQ(scene->GetNbActors(kActorStatic | kActorDynamic), 2u);
    // Filter data for the shapes the collection holds (after Complete: both shapes).
    EXPECT_EQ(SetCollectionSimulationFilterData(*c, {0x10}), 2u);
    EXPECT_EQ(SetCollectionQueryFilterData(*c, {0x20}), 2u);
    EXPECT_EQ(body->GetShape(0)->GetQueryFilterData().word0, 0x20u);

    // The identity changes nothing; a translation (1, 0, 0) applied after a 90 degree turn about Y
    // moves the body to its position plus (0, 0, -1).
    EXPECT_EQ(MoveCollection(*c, GetIdentityMatrix34()), 2u);
    EXPECT_NEAR(body->GetGlobalPose().p.x, 2.0f, 1e-6f);
    body->SetGlobalPose(Pose{{2, 0, 0}, Quat::FromAxisAngle({0, 1, 0}, 1.5707964f)});
    TMatrix34 shift = GetIdentityMatrix34();
    shift.m[0][3] = 1.0f;
    MoveCollection(*c, shift);
    const Vec3 p = body->GetGlobalPose().p;
    EXPECT_NEAR(p.x, 2.0f, 1e-5f);
    EXPECT_NEAR(p.z, -1.0f, 1e-5f);

    EXPECT_EQ(RemoveCollectionActors(*c), 2u);
    EXPECT_EQ(scene->GetNbActors(kActorStatic | kActorDynamic), 0u);
    EXPECT_EQ(body->GetScene(), nullptr);
    Release(c);
}

TEST_F(PhysXSceneOps, SerializedCollectionsComeBackFromAnAlignedCopyInThePhysicsArea) {
    Collection* original = MakeCollection();
    VectorOutputStream out;
    ASSERT_TRUE(SerializeCollection(out, *original));
    Release(original);
    std::vector<uint8_t> bytes = out.bytes;
    std::memcpy(bytes.data() + 16, "W_32", 4);  // a foreign tag: stamped before reading
    const uint64_t before = area.LiveBlocks();
    void* raw = nullptr;
    Collection* c = DeserializeCollection(&raw, bytes.data(), static_cast<uint32_t>(bytes.size()));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(std::memcmp(bytes.data() + 16, "W_64", 4), 0);
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(area.LiveBlocks(), before + 1);
    EXPECT_GE(area.LastRequestSize(), bytes.size() + 127);
    EXPECT_EQ(c->GetNbObjects(), 5u);
    ReleaseCollectionObjects(*c);
    c->Release();
    FreePhysXBlock(raw);
    EXPECT_EQ(area.LiveBlocks(), before);

    // A damaged block still leaves its raw block to free; fewer than 20 bytes make none.
    bytes[0] ^= 0xFF;
    c = DeserializeCollection(&raw, bytes.data(), static_cast<uint32_t>(bytes.size()));
    EXPECT_EQ(c, nullptr);
    EXPECT_NE(raw, nullptr);
    FreePhysXBlock(raw);
    EXPECT_EQ(DeserializeCollection(&raw, bytes.data(), 19), nullptr);
    EXPECT_EQ(raw, nullptr);
    EXPECT_EQ(area.LiveBlocks(), before);
}

TEST_F(PhysXSceneOps, ShapeResourcesActorsAndMaterials) {
    const TVector4 points[3] = {{0, 0, 0, 1}, {1, 0, 0, 1}, {0, 0, 1, 1}};
    TriangleMesh* mesh = CookTriangleMesh32(points, 3, nullptr, 0);  // the points form the triangle
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetNbTriangles(), 1u);
    Material* own = CreatePhysXMaterial(std::array<float, 3>{0.1f, 0.2f, 0.3f}.data());
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetRestitution(), 0.3f);
    RigidActor* actor = CreateRigidActor(false, {0, 0, 0});
    actor->CreateShape(Geometry::Mesh(mesh), *own, 0x0B);
    ReleaseActorShapeResources(*actor);  // the creator's references go; the shape keeps its own
    EXPECT_FALSE(own->IsReleasable());
    EXPECT_FALSE(mesh->IsReleasable());
    DetachAllShapes(*actor);
    EXPECT_EQ(actor->GetNbShapes(), 0u);
    actor->Release();

    // A refused pose falls back to the origin.
    RigidActor* fallback = CreateRigidActor(true, {NAN, 0, 0});
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->GetGlobalPose().p, (Vec3{}));
    fallback->Release();
    RigidStatic* plane = CreatePlaneActor({0, -1, 0}, {0, 0, 0, 1}, *material);
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(plane->GetShape(0)->GetGeometryType(), GeometryType::kPlane);
    EXPECT_EQ(plane->GetShape(0)->GetFlags(), 0x0Bu);
    plane->Release();
}

TEST_F(PhysXSceneOps, CookingRefusesWhatCannotBeAMesh) {
    std::vector<TVector4> many(70000, TVector4{0, 0, 0, 1});
    const uint16_t tri16[] = {0, 1, 2};
    EXPECT_EQ(CookTriangleMesh16(many.data(), 70000, tri16, 3), nullptr);
    EXPECT_EQ(CookTriangleMesh16(many.data(), 4, nullptr, 0), nullptr);  // 4 is not a multiple of 3
    EXPECT_EQ(CookTriangleMesh16(many.data(), 2, tri16, 3), nullptr);
    EXPECT_EQ(CookTriangleMesh32(nullptr, 3, nullptr, 0), nullptr);
    const uint32_t bad[] = {0, 1, 9};
    EXPECT_EQ(CookTriangleMesh32(many.data(), 3, bad, 3), nullptr);
    const TVector4 quad[4] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 1, 0}, {0, 0, 1, 0}};
    const uint16_t two[] = {0, 2, 1, 0, 3, 2};
    TriangleMesh* mesh = CookTriangleMesh16(quad, 4, two, 6);
    ASSERT_NE(mesh, nullptr);
    EXPECT_TRUE(mesh->Has16BitIndices());
    EXPECT_EQ(mesh->GetNbTriangles(), 2u);
    mesh->Release();
    // Without a published record nothing is cooked.
    SetPhysicsManager(nullptr);
    EXPECT_EQ(CookTriangleMesh16(quad, 4, two, 6), nullptr);
    SetPhysicsManager(record);
}

}  // namespace
}  // namespace varo
