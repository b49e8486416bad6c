// A map root's collision mesh reaches the physics scene through its set-up: the collider the
// model controller attached is built with the surface its collision file gives, or with a plain
// one made for it when the file holds no material, and the floor then answers rays.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/physics/map_mesh_collider.h"
#include "engine/physics/res_physics_kinds.h"
#include "game/map/arrangement/map_annotate_param.h"
#include "game/world/map/map_events.h"
#include "platform/physics/physics_objects.h"
#include "tests/engine/physics/object_physics_fixture.h"
#include "tools/pxcol/pxcol_writer.h"

namespace vesk {
namespace {

using varo::operator""_h;
using namespace plat::physics;

class MapAnnotateCollision : public varo::test::ObjectPhysicsFixture {
protected:
    void TearDown() override {
        if (varo::CObject* root = varo::GetRootObject()) varo::CObject::Delete(root);
        varo::FlushPendingDeletes();
        m_resource.reset();
        ObjectPhysicsFixture::TearDown();
    }
    // A map root over an object whose collider holds the collision file of the text, set up.
    varo::CPxMapMeshCollider* BuildRoot(const char* text) {
        varo::tools::PxcolBuild build;
        std::string error;
        EXPECT_TRUE(varo::tools::BuildPxcolFromText(text, &build, &error)) << error;
        const std::vector<uint8_t> bytes = varo::tools::WritePxclImage(build.collection, build.filters, false);
        void* block = varo::AllocateFromAllocator(bytes.size(), 7);
        std::memcpy(block, bytes.data(), bytes.size());
        m_resource = std::make_unique<varo::CResPhysxCol>();
        EXPECT_TRUE(m_resource->SetData(7, block, static_cast<uint32_t>(bytes.size())));
        varo::CObject* owner = m_owner = MakeObject("ground");
        auto* collider =
            dynamic_cast<varo::CPxMapMeshCollider*>(varo::CreateRegisteredObject(owner, 7, "CPxMapMeshCollider"_h));
        if (collider == nullptr) return nullptr;
        m_resource->AddRef();
        collider->m_pResource = m_resource.get();
        auto* root = static_cast<CMapAnnotateParam*>(varo::CreateRegisteredObject(owner, 7, "CMapAnnotateParam"_h));
        if (root == nullptr) return nullptr;
        root->m_colMeshPath = "map/ground.pxcol";
        MDL_HANDLE model;
        uint32_t id = "ground"_h;
        void* args[4] = {&model, &id, const_cast<char*>("ground"), const_cast<char*>("")};
        root->OnMessage(map_event::kCtrlOnCreate, args, 4, nullptr);
        for (int i = 0; i < 8 && root->OnMessage(map_event::kCtrlOnStepToCreate, nullptr, 0, nullptr); ++i) {
        }
        EXPECT_TRUE(root->IsComplete());
        return collider;
    }
    const Shape* FloorShape(const varo::CPxMapMeshCollider& collider) {
        for (uint32_t i = 0; collider.GetActors() != nullptr && i < collider.GetActors()->GetNbObjects(); ++i) {
            auto* actor = static_cast<RigidActor*>(collider.GetActors()->GetObject(i));
            if (actor->GetNbShapes() == 1) return actor->GetShape(0);
        }
        return nullptr;
    }

    std::unique_ptr<varo::CResPhysxCol> m_resource;
    varo::CObject* m_owner = nullptr;
};

TEST_F(MapAnnotateCollision, TheFloorIsBuiltWithTheFilesSurfaceOrAPlainOne) {
    struct Case {
        const char* text;
        float restitution;
    } cases[] = {
        {"material 0.2 0.3 0.0\ngridmesh 2 20\nfilter 256 0 0 0\n", 0.0f},  // the file's own surface
        {"gridmesh 2 20\nfilter 256 0 0 0\n", 0.5f},  // none in the file: a plain one
    };
    for (const Case& c : cases) {
        varo::CPxMapMeshCollider* collider = BuildRoot(c.text);
        ASSERT_NE(collider, nullptr) << c.text;
        const Shape* shape = FloorShape(*collider);
        ASSERT_NE(shape, nullptr) << c.text;
        ASSERT_EQ(shape->GetNbMaterials(), 1u);
        EXPECT_FLOAT_EQ(shape->GetMaterial(0)->GetRestitution(), c.restitution) << c.text;
        EXPECT_EQ(shape->GetSimulationFilterData().word0, 0x100u);
        QueryBuffer hits;
        ASSERT_TRUE(scene->Raycast({3.0f, 5.0f, -2.0f}, {0, -1, 0}, 10.0f, hits)) << c.text;
        EXPECT_NEAR(hits.block.distance, 5.0f, 1e-4f);
        // The map's release takes its floor out of the scene again.
        varo::CObject::Delete(m_owner);
        varo::FlushPendingDeletes();
        EXPECT_FALSE(scene->Raycast({3.0f, 5.0f, -2.0f}, {0, -1, 0}, 10.0f, hits)) << c.text;
        m_resource.reset();
    }
}

}  // namespace
}  // namespace vesk
