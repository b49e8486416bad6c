// The cloth side over a started physics record: every release detaches, frees and is safe
// without a start and twice.
#include <gtest/gtest.h>

#include "engine/app/frame_loop.h"
#include "engine/physics/apex_manager.h"
#include "engine/physics/collision_manager.h"
#include "engine/physbody/physics_cloth.h"
#include "engine/physbody/physics_frame.h"
#include "engine/physics/physics_step.h"
#include "engine/physics/physx_manager.h"
#include "platform/physics/physics_scene.h"
#include "tests/support/test_allocator.h"

namespace varo {
namespace {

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
