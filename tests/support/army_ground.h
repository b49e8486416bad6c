// A ground for the army's sweeps: a wide floor whose top is y = 0, of query word 2 (the ground
// the shots, loads and placed commands stop on), in the physics record on area 10. Made and
// given back by Release (or the holder's end).
#pragma once

#include <gtest/gtest.h>

#include "engine/physics/physics_step.h"
#include "engine/physics/physx_manager.h"
#include "engine/physics/physx_scene_ops.h"
#include "platform/physics/physics_scene.h"

namespace vesk::test {

class ArmyTestGround {
public:
    // Call from SetUp (or a test's body) through ASSERT_NO_FATAL_FAILURE.
    void Make() {
        varo::PhysXInitDesc desc;
        desc.areaId = 10;
        desc.threadCount = 1;
        ASSERT_TRUE(varo::PhysXManager::Init(desc));
        varo::SetPhysicsManager(&varo::GetPhysXManagerRecord());
        m_material = varo::CreatePhysXMaterial(0.5f, 0.5f, 0.0f);
        plat::physics::RigidStatic* floor = plat::physics::RigidStatic::Create(plat::physics::Pose{{0.0f, -1.0f, 0.0f}});
        floor->CreateShape(plat::physics::Geometry::Box({200.0f, 1.0f, 200.0f}), *m_material, 0x0B)
            ->SetQueryFilterData({0x2});
        varo::GetPhysXManagerRecord().scene->AddActor(*floor);
        m_ground = floor;
        m_made = true;
    }
    // Call before the world goes (TearDown); the holder's end does it otherwise.
    void Release() {
        if (m_ground != nullptr) m_ground->Release();
        if (m_material != nullptr) m_material->Release();
        m_ground = nullptr;
        m_material = nullptr;
        if (!m_made) return;
        m_made = false;
        varo::SetPhysicsManager(nullptr);
        varo::PhysXManager::Term();
    }
    ~ArmyTestGround() { Release(); }

private:
    plat::physics::Material* m_material = nullptr;
    plat::physics::RigidActor* m_ground = nullptr;
    bool m_made = false;
};

}  // namespace vesk::test
