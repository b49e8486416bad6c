// The rigid-body component: a collection of bodies named after bones placed on the skeleton, the
// blend from the animation to the bodies over the blend time, the push that decays, the default
// filter words, removal with and without blend-out, and a collection that does not load.
#include "engine/physbody/rigid_body_component.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/file/res_list.h"
#include "engine/file/res_request.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/text/path_text.h"
#include "engine/physics/res_physics_kinds.h"
#include "platform/physics/physics_scene.h"
#include "tests/engine/physics/object_physics_fixture.h"
#include "tools/pxcol/pxcol_writer.h"

namespace varo {
namespace {

using namespace plat::physics;

class RigidBody : public test::ObjectPhysicsFixture {
protected:
    void SetUp() override {
        ObjectPhysicsFixture::SetUp();
        ASSERT_TRUE(m_list.CreateResourceList(7, 4));
        m_previous = TResListRegistry<CResPxCollection>::SetCurrentList(&m_list);
        owner = MakeModel("hero", {{.name = "root"},
                                   {.name = "c_c1", .parent = 0, .translation = {0, 1, 0}},
                                   {.name = "c_head", .parent = 1, .translation = {0, 1, 0}}});
        ASSERT_NE(owner, nullptr);
    }
    void TearDown() override {
        if (CObject* root = GetRootObject()) CObject::Delete(root);
        FlushPendingDeletes();
        m_list.Release();
        TResListRegistry<CResPxCollection>::SetCurrentList(m_previous);
        ObjectPhysicsFixture::TearDown();
    }
    // A loaded collection resource under the file name of `path`.
    void Provide(const char* path, const char* text) {
        tools::PxcolBuild build;
        std::string error;
        ASSERT_TRUE(tools::BuildPxcolFromText(text, &build, &error)) << error;
        CResPxCollection* resource = GetOrAddResource<CResPxCollection>(CalcNameHash(FindFileName(path)));
        ASSERT_NE(resource, nullptr);
        void* bytes = AllocateFromAllocator(build.collection.size(), 7);
        std::memcpy(bytes, build.collection.data(), build.collection.size());
        resource->SetData(7, bytes, static_cast<uint32_t>(build.collection.size()));
    }
    CPhysicsRigidbodyComponent* Body(const char* path = "chara/hero.pxc.bin") {
        Provide(path,
                "material 1 1 0\n"
                "dynamic body:c_c1 0 0 0 sphere 0.2\n"
                "dynamic c_head 0 0 0 sphere 0.2\n"
                "dynamic loose 0 0 0 sphere 0.2\n");
        CPhysicsRigidbodyComponent* body = AddRigidbodyComponent(owner);
        if (body != nullptr) body->LoadCollection(path);
        return body;
    }
    void Frame(CPhysicsRigidbodyComponent* body, float dt) {
        body->SetTimes(dt, 1.0f);
        body->UpdatePhase02();
        body->UpdatePhase04();
    }
    RigidActor* Actor(CPhysicsRigidbodyComponent* body, uint32_t i) {
        return static_cast<RigidActor*>(body->GetInstance()->collection->GetObject(i));
    }
    const BONE_POSE& Local(uint16_t bone) { return owner->GetModel().GetLocalPose()[bone]; }

    TResList<CResPxCollection> m_list;
    TResList<CResPxCollection>* m_previous = nullptr;
    CModelObject* owner = nullptr;
};

TEST_F(RigidBody, BodiesArePlacedOnTheirBonesWithTheDefaultWords) {
    CPhysicsRigidbodyComponent* body = Body();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(FindRigidbodyComponent(owner), body);
    EXPECT_EQ(body->GetInstance()->state, CPhysicsRigidbodyComponent::kLoading);
    Frame(body, 0.0f);
    ASSERT_EQ(body->GetInstance()->state, CPhysicsRigidbodyComponent::kReady);
    EXPECT_EQ(body->m_inScene, 0u);  // nothing placed before a request
    body->GetObject()->SendEvent("addPhsxScene"_h);
    Frame(body, 0.0f);
    ASSERT_EQ(body->m_inScene, 1u);
    EXPECT_EQ(scene->GetNbActors(kActorDynamic), 3u);
    uint32_t count = 0;
    const CPhysicsRigidbodyComponent::Link* links = body->GetLinks(&count);
    ASSERT_EQ(count, 7u);  // one per object: the material, the three actors and their shapes
    std::vector<uint16_t> bones;
    for (uint32_t j = 0; j < count; ++j) bones.push_back(links[j].bone);
    // "body:c_c1" drives c_c1 (after the colon), "c_head" drives c_head, "loose" nothing.
    EXPECT_EQ(std::count(bones.begin(), bones.end(), uint16_t{1}), 1);
    EXPECT_EQ(std::count(bones.begin(), bones.end(), uint16_t{2}), 1);
    for (uint32_t j = 0; j < count; ++j) {
        if (links[j].bone == 2) { EXPECT_EQ(links[j].parent, 1u); }
    }
    for (uint32_t i = 0; i < body->GetInstance()->collection->GetNbObjects(); ++i) {
        Base* o = body->GetInstance()->collection->GetObject(i);
        if (!o->IsKindOf(ObjectKind::kRigidActor)) continue;
        auto* a = static_cast<RigidActor*>(o);
        EXPECT_EQ(a->GetShape(0)->GetSimulationFilterData().word0, 0x00FF0000u);
        if (std::string(a->GetName()) == "c_head") { EXPECT_NEAR(a->GetGlobalPose().p.y, 2.0f, 1e-5f); }
    }
}

TEST_F(RigidBody, TheBonesBlendHalfwayAtHalfTheBlendTime) {
    CPhysicsRigidbodyComponent* body = Body();
    Frame(body, 0.0f);
    owner->SendEvent("addPhsxScene2"_h);
    EXPECT_EQ(body->m_blendDuration, 0.5f);
    EXPECT_EQ(body->m_follow, 1u);
    Frame(body, 0.0f);
    ASSERT_EQ(body->m_inScene, 1u);
    // The head's body was thrown one unit along X.
    RigidActor* headActor = nullptr;
    for (uint32_t i = 0; i < body->GetInstance()->collection->GetNbObjects(); ++i) {
        Base* o = body->GetInstance()->collection->GetObject(i);
        if (o->IsKindOf(ObjectKind::kRigidActor) && std::string(static_cast<RigidActor*>(o)->GetName()) == "c_head")
            headActor = static_cast<RigidActor*>(o);
    }
    ASSERT_NE(headActor, nullptr);
    headActor->SetGlobalPose(plat::physics::Pose{{1, 2, 0}});
    Frame(body, 0.25f);
    EXPECT_NEAR(Local(2).translation.x, 0.5f, 1e-5f);  // halfway: e = 0.5
    EXPECT_NEAR(Local(2).translation.y, 1.0f, 1e-5f);
    EXPECT_EQ(owner->GetLocalPos().x, 0.0f);  // no following before e passes 0.99
    EXPECT_EQ(owner->GetModel().m_boxCulling, 0u);
    // "addPhsxScene" while in the scene only resets the blend.
    owner->SendEvent("addPhsxScene"_h);
    EXPECT_EQ(body->m_blendDuration, 0.01f);
    EXPECT_EQ(body->m_blendTimer, 0.0f);
    EXPECT_EQ(body->m_follow, 0u);
    EXPECT_EQ(body->m_placeRequest, 0u);
}

TEST_F(RigidBody, ThePushDecaysAndRemovalBlendsOutUnlessTheBodyDrifted) {
    CPhysicsRigidbodyComponent* body = Body();
    Frame(body, 0.0f);
    owner->SendEvent("addPhsxScene2"_h);
    const float push[3] = {0, 10, 0};
    owner->SendEvent("AddPower"_h, const_cast<float*>(push));
    Frame(body, 0.0f);  // placed and pushed once
    EXPECT_FLOAT_EQ(body->m_power.y, 8.5f);
    Frame(body, 0.0f);
    EXPECT_FLOAT_EQ(body->m_power.y, 7.225f);
    const float wind[3] = {1, 2, 3};
    owner->SendEvent("SetWind"_h, const_cast<float*>(wind));
    EXPECT_EQ(body->m_wind_velocity.z, 3.0f);
    // Within a unit of the owner: removal blends back over a second.
    owner->SendEvent("removePhsxScene"_h);
    EXPECT_EQ(body->m_forced, 0u);
    Frame(body, 0.1f);
    EXPECT_EQ(body->m_blendingOut, 1u);
    EXPECT_EQ(body->m_blendDuration, 1.0f);
    for (int i = 0; i < 12; ++i) Frame(body, 0.1f);
    EXPECT_EQ(body->m_inScene, 0u);
    EXPECT_EQ(scene->GetNbActors(kActorDynamic), 0u);
    // The body drifted two units from the owner (which does not follow it here): forced, out at
    // once (the blend-out takes no time).
    body->m_followSmoothing = 0.0f;
    owner->SendEvent("addPhsxScene2"_h);
    Frame(body, 0.0f);
    for (uint32_t i = 0; i < body->GetInstance()->collection->GetNbObjects(); ++i) {
        Base* o = body->GetInstance()->collection->GetObject(i);
        if (!o->IsKindOf(ObjectKind::kRigidActor)) continue;
        auto* a = static_cast<RigidActor*>(o);
        Pose p = a->GetGlobalPose();
        p.p.x += 2.0f;
        a->SetGlobalPose(p);
    }
    Frame(body, 1.0f);  // the blend is complete: the bones are where the bodies are
    owner->SendEvent("removePhsxScene"_h);
    EXPECT_EQ(body->m_forced, 1u);
    Frame(body, 0.1f);
    EXPECT_EQ(body->m_blendDuration, 0.0f);
    Frame(body, 0.1f);
    EXPECT_EQ(scene->GetNbActors(kActorDynamic), 0u);
    EXPECT_FALSE(owner->SendEvent("SomethingElse"_h));
}

TEST_F(RigidBody, ACollectionThatDoesNotLoadFailsAndDetachLeavesNothing) {
    CPhysicsRigidbodyComponent* body = AddRigidbodyComponent(owner);
    ASSERT_NE(body, nullptr);
    body->LoadCollection("chara/missing.pxc.bin");  // no loader: never loads
    Frame(body, 0.0f);
    EXPECT_EQ(body->GetInstance()->state, CPhysicsRigidbodyComponent::kFailed);
    owner->SendEvent("addPhsxScene"_h);
    Frame(body, 0.0f);
    EXPECT_EQ(body->m_inScene, 0u);
    CPhysicsRigidbodyComponent* other = Body("chara/other.pxc.bin");
    Frame(other, 0.0f);
    owner->SendEvent("addPhsxScene"_h);
    Frame(other, 0.0f);
    EXPECT_EQ(scene->GetNbActors(kActorDynamic), 3u);
    owner->RemoveProperty(other);
    EXPECT_EQ(scene->GetNbActors(kActorDynamic), 0u);
}

}  // namespace
}  // namespace varo
