// The map mesh collider: per placement one actor per collection object (mesh actors shaped,
// scaled, turned and filtered from the file's table, and in the scene), Euler placements, the
// owner's own placement, switching the actors in and out, and a detach that leaves the resource
// whole for the next collider.
#include "engine/physics/map_mesh_collider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/foundation/memory/allocator.h"
#include "platform/physics/physics_objects.h"
#include "tests/engine/physics/object_physics_fixture.h"
#include "tests/support/peek/engine/physics/map_mesh_collider_peek.h"
#include "tools/pxcol/pxcol_writer.h"

namespace varo {
namespace {

using namespace plat::physics;
using varo::operator""_h;

class MapMeshCollider : public test::ObjectPhysicsFixture {
protected:
    // A resource of the given text, loaded, with a reference held by the test.
    CResPhysxCol* Load(const char* text) {
        tools::PxcolBuild build;
        std::string error;
        EXPECT_TRUE(tools::BuildPxcolFromText(text, &build, &error)) << error;
        const std::vector<uint8_t> bytes = tools::WritePxclImage(build.collection, build.filters, false);
        void* block = AllocateFromAllocator(bytes.size(), 7);
        std::memcpy(block, bytes.data(), bytes.size());
        resources.emplace_back(std::make_unique<CResPhysxCol>());
        CResPhysxCol* resource = resources.back().get();
        EXPECT_TRUE(resource->SetData(7, block, static_cast<uint32_t>(bytes.size())));
        return resource;
    }
    CPxMapMeshCollider* Attach(CObject* owner, CResPhysxCol* resource) {
        auto* collider =
            dynamic_cast<CPxMapMeshCollider*>(CreateRegisteredObject(owner, 7, "CPxMapMeshCollider"_h));
        if (collider != nullptr) {
            resource->AddRef();
            collider->m_pResource = resource;
        }
        return collider;
    }
    std::vector<RigidActor*> SceneActors() {
        std::vector<RigidActor*> out(scene->GetNbActors(kActorStatic));
        scene->GetActors(kActorStatic, out.data(), static_cast<uint32_t>(out.size()));
        return out;
    }
    void TearDown() override {
        if (CObject* root = GetRootObject()) CObject::Delete(root);
        FlushPendingDeletes();
        resources.clear();
        ObjectPhysicsFixture::TearDown();
    }
    MapMeshColliderSetup WithMaterial() {
        MapMeshColliderSetup s;
        s.material = CreatePhysXMaterial(1, 1, 0);
        return s;
    }

    std::vector<std::unique_ptr<CResPhysxCol>> resources;
};

constexpr const char* kThreeMeshes =
    "material 1 1 0\n"
    "gridmesh 1 2\nfilter 1 2 3 4\n"
    "gridmesh 1 4\nfilter 5 6 7 8\n"
    "gridmesh 1 6\nfilter 9 10 11 12\n";

TEST_F(MapMeshCollider, EachPlacementMakesOneActorPerObjectAndReadsTheTableAgain) {
    CResPhysxCol* resource = Load(kThreeMeshes);
    CObject* owner = MakeObject("rock01");
    CPxMapMeshCollider* collider = Attach(owner, resource);
    ASSERT_NE(collider, nullptr);
    EXPECT_TRUE(collider->IsActive());
    MapMeshInstance placements[2];
    placements[0].position[0] = 10.0f;
    placements[1].position[0] = -10.0f;
    placements[1].scale[1] = 2.0f;
    const float euler[4] = {0.5f, 0.0f, 0.0f, 10.0f};
    std::memcpy(placements[1].rotation, euler, sizeof euler);
    MapMeshColliderSetup setup = WithMaterial();
    setup.instances = placements;
    setup.instanceCount = 2;
    setup.filterBits[3] = 0x100;
    ASSERT_TRUE(collider->Setup(3, setup));
    EXPECT_EQ(varo::PxMapMeshColliderPeek::GetMemoryArea(*collider), 3u);
    EXPECT_EQ(varo::PxMapMeshColliderPeek::GetMeshObjectCount(*collider),
              4u);  // the material and three meshes
    EXPECT_EQ(collider->GetActors()->GetNbObjects(), 8u);  // per placement: a shapeless one, three shaped
    const std::vector<RigidActor*> inScene = SceneActors();
    ASSERT_EQ(inScene.size(), 6u);
    // The second placement's first mesh reads words 0-3 again, with the bits ORed in.
    auto* secondFirst = static_cast<RigidActor*>(collider->GetActors()->GetObject(5));
    ASSERT_EQ(secondFirst->GetNbShapes(), 1u);
    Shape* shape = secondFirst->GetShape(0);
    EXPECT_EQ(shape->GetQueryFilterData(), (FilterData{1, 2, 3, 0x104}));
    EXPECT_EQ(shape->GetSimulationFilterData(), (FilterData{1, 2, 3, 0x104}));
    EXPECT_EQ(shape->GetFlags(), 0x0Bu);
    EXPECT_STREQ(secondFirst->GetName(), "rock01");
    EXPECT_EQ(secondFirst->GetGlobalPose().p.x, -10.0f);
    EXPECT_EQ(shape->GetGeometry().scale, (Vec3{1, 2, 1}));
    // (0.5, 0, 0, 10.0) is half a radian about X, not a quaternion.
    const Quat q = shape->GetLocalPose().q;
    EXPECT_NEAR(q.x, std::sin(0.25f), 1e-6f);
    EXPECT_NEAR(q.w, std::cos(0.25f), 1e-6f);
    auto* thirdMesh = static_cast<RigidActor*>(collider->GetActors()->GetObject(3));
    EXPECT_EQ(thirdMesh->GetShape(0)->GetQueryFilterData().word0, 9u);
    // The placed floor answers rays.
    QueryBuffer hits;
    ASSERT_TRUE(scene->Raycast({10.2f, 5, 0.2f}, {0, -1, 0}, 10.0f, hits));
    EXPECT_NEAR(hits.block.distance, 5.0f, 1e-4f);
}

TEST_F(MapMeshCollider, SwitchingOffAndOnPutsEveryActorBackAndDetachLeavesTheResourceWhole) {
    CResPhysxCol* resource = Load("material 1 1 0\ngridmesh 1 2\nfilter 1 0 0 0\n");
    CObject* owner = MakeObject("floor");
    owner->SetLocalPos({1, 2, 3});
    CPxMapMeshCollider* collider = Attach(owner, resource);
    ASSERT_TRUE(collider->Setup(7, WithMaterial()));  // the owner's own placement
    EXPECT_EQ(collider->GetActors()->GetNbObjects(), 2u);
    ASSERT_EQ(SceneActors().size(), 1u);  // only the mesh actor
    EXPECT_EQ(SceneActors()[0]->GetGlobalPose().p, (Vec3{1, 2, 3}));
    EXPECT_EQ(collider->SetActive(true), 1u);  // already active: nothing changes
    EXPECT_EQ(collider->SetActive(false), 2u);
    EXPECT_TRUE(SceneActors().empty());
    EXPECT_EQ(collider->SetActive(false), 0u);
    EXPECT_EQ(collider->SetActive(true), 2u);
    EXPECT_EQ(SceneActors().size(), 2u);  // both, the shapeless one too

    // Detach: the actors go, the resource's meshes stay for the next collider.
    owner->RemoveProperty(collider);
    EXPECT_TRUE(SceneActors().empty());
    EXPECT_EQ(resource->GetRefCount(), 0u);
    CObject* again = MakeObject("floor2");
    CPxMapMeshCollider* second = Attach(again, resource);
    ASSERT_TRUE(second->Setup(7, WithMaterial()));
    EXPECT_EQ(SceneActors().size(), 1u);
}

TEST_F(MapMeshCollider, AResourceWithoutACollectionGivesNoActors) {
    CResPhysxCol empty;
    CObject* owner = MakeObject("nothing");
    CPxMapMeshCollider* collider = Attach(owner, &empty);
    MapMeshColliderSetup setup = WithMaterial();
    EXPECT_FALSE(collider->Setup(7, setup));
    EXPECT_EQ(varo::PxMapMeshColliderPeek::GetMeshObjectCount(*collider), 0u);
    EXPECT_EQ(collider->GetActors(), nullptr);
    setup.material->Release();
    owner->RemoveProperty(collider);
}

}  // namespace
}  // namespace varo
