// A started and published physics record over a counting allocator (areas 10 and 7), for the
// engine's physics tests. Actors a test adds through it are released before the record goes.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/physics_step.h"
#include "engine/physics/physx_manager.h"
#include "engine/physics/physx_scene_ops.h"
#include "platform/physics/physics_scene.h"
#include "tests/support/test_allocator.h"

namespace varo::test {

// Starts PhysXManager in area 10, publishes its record and keeps pointers to its scene and one
// shared material; TearDown undoes this in reverse. AddStatic builds an actor with that material,
// adds it to the scene and stores it in the actors list, which owns it, so a test must not release
// the returned pointer itself.
class PhysicsRecordFixture : public ::testing::Test {
protected:
    void SetUp() override {
        PhysXInitDesc desc;
        desc.areaId = 10;
        desc.threadCount = 1;
        ASSERT_TRUE(PhysXManager::Init(desc));
        record = &GetPhysXManagerRecord();
        SetPhysicsManager(record);
        scene = record->scene;
        material = CreatePhysXMaterial(0.5f, 0.5f, 0.0f);
    }
    void TearDown() override {
        // Actors go before the material their shapes use, and both go before Term ends the physics
        // they belong to.
        for (plat::physics::RigidActor* actor : actors) actor->Release();
        actors.clear();
        // Still null when an ASSERT in SetUp returned early, because gtest runs TearDown even
        // then.
        if (material != nullptr) material->Release();
        SetPhysicsManager(nullptr);
        PhysXManager::Term();
        EXPECT_EQ(area.LiveBlocks(), 0u);
        EXPECT_EQ(area.BadFrees(), 0u);
    }
    plat::physics::RigidActor* AddStatic(const plat::physics::Geometry& g, const plat::physics::Pose& pose,
                                         const plat::physics::FilterData& query = {}) {
        plat::physics::RigidStatic* actor = plat::physics::RigidStatic::Create(pose);
        plat::physics::Shape* shape = actor->CreateShape(g, *material, 0x0B);
        shape->SetQueryFilterData(query);
        scene->AddActor(*actor);
        actors.push_back(actor);
        return actor;
    }

    TestAllocator area;
    // Declared after area, so it is destroyed first, while the allocator it points to still
    // exists.
    AllocatorTableScope scope{&area, {10, 7}};
    PhysXManager* record = nullptr;
    plat::physics::Scene* scene = nullptr;
    plat::physics::Material* material = nullptr;
    std::vector<plat::physics::RigidActor*> actors;
};

}  // namespace varo::test
