// A model object ready for cloth: a skeleton ("root", "spine" one unit up), mesh slot 0 with two
// primitives (materials "skin" and "cape"; "cape" resolves to effect 1 of a loaded shader
// library), the cloth runtime started over the physics record, the render pools and the cloth
// list, and a recording render device. Cape() is a clothing asset whose three vertices hang on
// "spine", "spine" and "ghost" (a bone the skeleton lacks).
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/hash.h"
#include "engine/model/mesh_data.h"
#include "engine/model/model.h"
#include "engine/model/res_mesh.h"
#include "engine/model/res_model_kinds.h"
#include "engine/physbody/physics_cloth.h"
#include "engine/physics/apex_manager.h"
#include "engine/physics/cloth_render_resources.h"
#include "tests/engine/physics/object_physics_fixture.h"
#include "tests/engine/render/draw_test_support.h"

namespace varo::test {

class ClothFixture : public ObjectPhysicsFixture {
protected:
    // A mesh resource that reports itself loaded over contents the test lays out.
    struct LoadedMesh final : CResMesh {
        bool IsLoaded() const override { return m_pMeshData != nullptr; }
    };

    // The draw-context fixture used as a kit: device, shader library, draw context.
    struct DrawKit final : DrawContextTest {
        void TestBody() override {}
        using DrawContextTest::Live;
        using DrawContextTest::m_alloc;
        using DrawContextTest::m_context;
    };

    void SetUp() override {
        ObjectPhysicsFixture::SetUp();
        // Each allocator scope installs a whole table, so one table serves both fixtures.
        kit = std::make_unique<DrawKit>();
        IAllocator* draw = &kit->m_alloc;
        tables = std::make_unique<AllocatorTableScope>(std::initializer_list<std::pair<uint8_t, IAllocator*>>{
            {10, &area}, {7, &area}, {1, draw}, {2, draw}, {3, draw}, {9, draw}, {41, draw}, {42, draw},
            {43, draw}, {44, draw}, {45, draw}, {46, draw}});
        ASSERT_TRUE(GetPhysicsRenderResourceManager().CreatePools(8));
        ASSERT_TRUE(ApexManager::Init());
        SetApexManager(&GetApexManagerRecord());
        ASSERT_TRUE(CreateClothList(10, 8));
        BuildMesh();
        owner = MakeModel("hero", {{.name = "root"}, {.name = "spine", .parent = 0, .translation = {0, 1, 0}}});
        ASSERT_NE(owner, nullptr);
        ASSERT_TRUE(owner->GetModel().AttachMesh(0, &mesh));
    }
    void TearDown() override {
        if (CObject* root = GetRootObject()) CObject::Delete(root);
        FlushPendingDeletes();
        GetClothList()->Release();
        SetApexManager(nullptr);
        ApexManager::Term();
        EXPECT_EQ(GetPhysicsRenderResourceManager().GetResourceCount(), 0u);
        GetPhysicsRenderResourceManager().ReleasePools();
        kit.reset();
        tables.reset();
        tables = std::make_unique<AllocatorTableScope>(
            std::initializer_list<std::pair<uint8_t, IAllocator*>>{{10, &area}, {7, &area}});
        ObjectPhysicsFixture::TearDown();
    }

    static plat::physics::ClothingAssetData Cape() {
        using namespace plat::physics;
        ClothingAssetData data;
        data.bones = {{"root", 0}, {"spine", 1}, {"ghost", 2}};
        ClothingSubmesh sub;
        sub.material = "cape";
        sub.vertices.resize(3);
        const float xs[3] = {0, 1, 0};
        const uint16_t bones[3] = {1, 1, 2};
        for (int i = 0; i < 3; ++i) {
            ClothingVertex& v = sub.vertices[i];
            v.position = {xs[i], 0, float(i == 2)};
            v.normal = {0, 0, 1};
            v.uv[0] = 0.25f * float(i);
            v.uv[1] = 0.5f;
            v.bones[0] = bones[i];
            v.weights[0] = 1.0f;
        }
        sub.indices = {0, 1, 2};
        data.submeshes.push_back(sub);
        return data;
    }

    void BuildMesh() {
        material.m_ready = 1;
        material.m_effectIndex = 1;
        table[0] = {nullptr, "skin"_h, kMaterialEntryTexture, {}};
        table[1] = {&material, "cape"_h, kMaterialEntryMaterial, {}};
        for (uint16_t i = 0; i < 2; ++i) {
            primitives[i] = MESH_PRIMITIVE{};
            primitives[i].materialIndex = i;
        }
        data.geometry.primitiveCount = 2;
        data.geometry.primitives = primitives;
        data.geometry.materialTableCount = 2;
        data.geometry.materialTable = table;
        data.geometry.vertexData = vertexBytes;  // the companion block has arrived
        data.geometry.vertexDataSize = sizeof vertexBytes;
        mesh.m_pMeshData = &data;
    }

    std::unique_ptr<DrawKit> kit;
    std::unique_ptr<AllocatorTableScope> tables;
    CResMaterial material;
    MATERIAL_TABLE_ENTRY table[2] = {};
    MESH_PRIMITIVE primitives[2] = {};
    uint8_t vertexBytes[16] = {};
    MESH_RES_DATA data;
    LoadedMesh mesh;
    CModelObject* owner = nullptr;
};

}  // namespace varo::test
