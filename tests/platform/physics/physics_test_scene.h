// A small scene builder for the physics layer's tests: a task manager, a scene, one material,
// and helpers that add static or dynamic actors with one shape each. Everything made is
// released by the fixture, and no object of the layer may outlive it.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/physics/physics_scene.h"
#include "platform/physics/physics_sdk.h"

namespace plat::physics::test {

class SceneFixture : public ::testing::Test {
protected:
    SceneFixture() : tasks(2), scene(tasks) { material = new Material(0.5f, 0.5f, 0.0f); }
    ~SceneFixture() override {
        for (RigidActor* actor : actors) actor->Release();
        for (TriangleMesh* mesh : meshes) mesh->Release();
        material->Release();
    }

    RigidActor* AddStatic(const Geometry& g, const Pose& pose, const FilterData& query = {}) {
        RigidStatic* actor = RigidStatic::Create(pose);
        Shape* shape = actor->CreateShape(g, *material, kShapeSimulation | kShapeSceneQuery);
        shape->SetQueryFilterData(query);
        scene.AddActor(*actor);
        actors.push_back(actor);
        return actor;
    }
    RigidDynamic* AddDynamic(const Geometry& g, const Pose& pose, bool kinematic = false) {
        RigidDynamic* actor = RigidDynamic::Create(pose);
        actor->SetKinematic(kinematic);
        actor->CreateShape(g, *material, kShapeSimulation | kShapeSceneQuery);
        scene.AddActor(*actor);
        actors.push_back(actor);
        return actor;
    }
    // A square of two triangles in the XZ plane at height y, facing up, half size h.
    TriangleMesh* MakeQuad(float h, std::vector<uint32_t> attributes = {}) {
        TriangleMesh* mesh = TriangleMesh::Create({{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}},
                                                  {0, 2, 1, 0, 3, 2}, std::move(attributes));
        meshes.push_back(mesh);
        return mesh;
    }
    void Step(float dt) {
        ASSERT_TRUE(scene.Simulate(dt, true, nullptr, nullptr, 0));
        ASSERT_TRUE(scene.FetchResults(true));
    }

    TaskManager tasks;
    Scene scene;
    Material* material = nullptr;
    std::vector<RigidActor*> actors;
    std::vector<TriangleMesh*> meshes;
};

}  // namespace plat::physics::test
