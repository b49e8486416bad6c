// The collision manager and the cloth side over a started physics record: event records land in
// the write buffer during a real step and survive the swap, full buffers drop rather than
// overrun, and every release detaches, frees and is safe without a start and twice.
#include <gtest/gtest.h>

#include "engine/app/frame_loop.h"
#include "engine/physics/apex_manager.h"
#include "engine/physics/collision_manager.h"
#include "engine/physics/physics_cloth.h"
#include "engine/physics/physics_step.h"
#include "engine/physics/physx_manager.h"
#include "platform/physics/physics_scene.h"
#include "tests/support/test_allocator.h"

namespace varo {
namespace {

using plat::physics::ContactReport;
using plat::physics::TriggerReport;

class PhysicsServices : public ::testing::Test {
protected:
    void SetUp() override {
        PhysXInitDesc desc;
        desc.areaId = kAreaPhysx;
        desc.threadCount = 2;
        ASSERT_TRUE(PhysXManager::Init(desc));
        scene = GetPhysXManagerRecord().scene;
    }
    void TearDown() override {
        CCollisionManager::Release();
        ReleaseClothAndApex();
        SetPhysicsManager(nullptr);
        PhysXManager::Term();
        EXPECT_EQ(area.LiveBlocks(), 0u);
        EXPECT_EQ(area.BadFrees(), 0u);
    }

    // One allocator serves both areas the services use (the physics area and CONSTANT).
    test::TestAllocator area;
    test::AllocatorTableScope scope{&area, {kAreaPhysx, 7}};
    plat::physics::Scene* scene = nullptr;
};

TEST_F(PhysicsServices, CollisionManagerRecordsUpToCapacityAndDetachesOnRelease) {
    ASSERT_TRUE(CCollisionManager::Start({7, 2}));
    CCollisionManager& manager = GetCollisionManager();
    EXPECT_EQ(scene->GetSimulationEventCallback(), &manager);
    EXPECT_EQ(area.LiveBlocks(), 2u);  // the scratch block; both buffers in one block

    SimulationEventBuffers& buffers = GetSimulationEventBuffers();
    for (uint32_t i = 1; i <= 3; ++i) scene->ReportContact({i, i + 10, plat::physics::kContactTouchFound});
    scene->ReportTrigger({5, 6, plat::physics::kTriggerEnter});
    EXPECT_EQ(buffers.GetWriteBuffer().contactCount, 2u);
    EXPECT_EQ(buffers.GetWriteBuffer().triggerCount, 1u);
    EXPECT_EQ(buffers.dropped, 1u);
    buffers.Swap();
    // The records stay readable; the new write buffer starts empty with its own storage.
    ASSERT_EQ(buffers.GetReadBuffer().contactCount, 2u);
    EXPECT_EQ(buffers.GetReadBuffer().contacts[1].shape1, 12u);
    EXPECT_EQ(buffers.GetWriteBuffer().contactCount, 0u);
    EXPECT_NE(buffers.GetWriteBuffer().contacts, buffers.GetReadBuffer().contacts);
    scene->ReportTrigger({7, 8, plat::physics::kTriggerLeave});
    EXPECT_EQ(buffers.GetWriteBuffer().triggers[0].otherShape, 8u);
    EXPECT_EQ(buffers.GetReadBuffer().triggers[0].otherShape, 6u);  // the other buffer untouched

    CCollisionManager::Release();
    CCollisionManager::Release();
    EXPECT_EQ(scene->GetSimulationEventCallback(), nullptr);
    EXPECT_EQ(area.LiveBlocks(), 1u);
    EXPECT_FALSE(manager.IsStarted());
    scene->ReportContact({1, 2, 0});  // nobody listens: nothing is written
    EXPECT_EQ(buffers.GetWriteBuffer().contactCount, 0u);
}

TEST_F(PhysicsServices, CollisionManagerStartFailuresKeepNothing) {
    area.SetFailing(true);
    EXPECT_FALSE(CCollisionManager::Start({7, 32}));
    area.SetFailing(false);
    EXPECT_EQ(scene->GetSimulationEventCallback(), nullptr);
    EXPECT_FALSE(CCollisionManager::Start({7, 0x7FFFFFFF}));  // the block size would wrap
    EXPECT_EQ(area.LiveBlocks(), 1u);  // the scratch block only

    // No storage: started and attached, every event dropped.
    ASSERT_TRUE(CCollisionManager::Start({7, 0}));
    scene->ReportContact({1, 2, 0});
    EXPECT_EQ(GetSimulationEventBuffers().GetWriteBuffer().contactCount, 0u);
    EXPECT_EQ(GetSimulationEventBuffers().dropped, 1u);
}

// The scene ended before the collision manager's release: the release must not touch it.
TEST_F(PhysicsServices, CollisionReleaseAfterTheSceneEnded) {
    ASSERT_TRUE(CCollisionManager::Start({7, 4}));
    PhysXManager::Term();
    CCollisionManager::Release();
    EXPECT_EQ(area.LiveBlocks(), 0u);
    // Without a scene the manager still keeps its buffers, attached to nothing.
    ASSERT_TRUE(CCollisionManager::Start({7, 4}));
    EXPECT_EQ(GetCollisionManager().GetScene(), nullptr);
}

// A contact reported by the step's integration on the worker is readable after the frame's wait.
TEST_F(PhysicsServices, ContactsFromAStepAreReadAfterTheWait) {
    ASSERT_TRUE(CCollisionManager::Start({7, 8}));
    ASSERT_TRUE(CreateApexRenderResourcePools(4));
    ASSERT_TRUE(StartApex());
    SetPhysicsManager(&GetPhysXManagerRecord());
    SetApexManager(&GetApexManagerRecord());
    scene->SetStepHook([this](const plat::physics::SimulateCall&) { scene->ReportContact({3, 4, 0x4}); });
    SetFrameTime(0.02f);
    SetGlobalTimeScale(1.0f);
    StartPhysicsStep(nullptr, 0x4);
    WaitPhysicsStep(nullptr, 0x8);
    SetFrameTime(0.0f);
    scene->SetStepHook(nullptr);
    const SimulationEventBuffers::Buffer& read = GetSimulationEventBuffers().GetReadBuffer();
    ASSERT_EQ(read.contactCount, 1u);
    EXPECT_EQ(read.contacts[0].shape0, 3u);
    EXPECT_EQ(GetSimulationEventBuffers().GetWriteBuffer().contactCount, 0u);
}

TEST_F(PhysicsServices, ApexNeedsTheSceneAndItsRecordHoldsIt) {
    ASSERT_TRUE(CreateApexRenderResourcePools(70000));  // clamped to a list's largest
    uint32_t count = 0;
    ASSERT_NE(GetApexRenderResources(&count), nullptr);
    EXPECT_EQ(count, 0xFFFFu);
    EXPECT_EQ(area.LiveBlocks(), 2u);  // the scratch block and the pool
    ASSERT_TRUE(CreateApexRenderResourcePools(3));  // replaces, does not add
    EXPECT_EQ(area.LiveBlocks(), 2u);
    ASSERT_TRUE(StartApex());
    EXPECT_EQ(GetApexManagerRecord().scene, scene);
    ASSERT_NE(GetApexManagerRecord().framework, nullptr);
    EXPECT_EQ(static_cast<ApexFramework*>(GetApexManagerRecord().framework)->renderResourceCount, 3u);

    ReleaseClothAndApex();
    PhysXManager::Term();
    EXPECT_FALSE(StartApex());  // no physics scene
    EXPECT_EQ(GetApexManagerRecord().scene, nullptr);
    EXPECT_TRUE(CreateApexRenderResourcePools(0));  // none asked: nothing made
    EXPECT_EQ(GetApexRenderResources(&count), nullptr);
    EXPECT_EQ(count, 0u);
    area.SetFailing(true);
    EXPECT_FALSE(CreateApexRenderResourcePools(8));
    area.SetFailing(false);
}

TEST_F(PhysicsServices, ClothSideReleasesListApexAndPoolOnceAndUnpublishes) {
    ASSERT_TRUE(CreateApexRenderResourcePools(8));
    ASSERT_TRUE(StartApex());
    SetApexManager(&GetApexManagerRecord());
    ASSERT_TRUE(CreateClothList(kAreaPhysx, 8));
    ASSERT_EQ(GetClothList()->AddCloth(5).valid, 1u);
    EXPECT_EQ(area.LiveBlocks(), 3u);  // scratch, pool, cloths
    ReleaseClothAndApex();
    ReleaseClothAndApex();
    EXPECT_FALSE(GetClothList()->IsCreated());
    EXPECT_EQ(GetApexManager(), nullptr);
    EXPECT_EQ(GetApexRenderResources(nullptr), nullptr);
    EXPECT_EQ(area.LiveBlocks(), 1u);  // the physics record's scratch is PhysX's own
}

}  // namespace
}  // namespace varo
