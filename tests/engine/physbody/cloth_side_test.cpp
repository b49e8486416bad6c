// The cloth side over a started physics record: every release detaches, frees and is safe
// without a start and twice.
#include <gtest/gtest.h>

#include "engine/app/frame_loop.h"
#include "engine/physbody/physics_cloth.h"
#include "engine/physbody/physics_frame.h"
#include "engine/physics/apex_manager.h"
#include "engine/physics/cloth_render_resources.h"
#include "engine/physics/collision_manager.h"
#include "engine/physics/physics_step.h"
#include "engine/physics/physx_manager.h"
#include "platform/physics/physics_scene.h"
#include "tests/support/peek/engine/physics/cloth_render_resources_peek.h"
#include "tests/support/peek/platform/physics/clothing_peek.h"
#include "tests/support/test_allocator.h"

namespace varo {
namespace {

// Starts a physics record for each test and tears it down with a leak check. Test bodies may
// release services or end the physics record themselves, so every call in TearDown must also work
// when its part is already gone.
class PhysicsServices : public ::testing::Test {
protected:
    void SetUp() override {
        PhysXInitDesc desc;
        desc.areaId = kAreaPhysx;
        desc.threadCount = 2;
        ASSERT_TRUE(PhysXManager::Init(desc));
        // Borrowed from the record, so it must not be used once PhysXManager::Term has run, which
        // one test does halfway through.
        scene = GetPhysXManagerRecord().scene;
    }
    void TearDown() override {
        // Cloth and APEX go before the physics record because the APEX scene refers to the physics
        // scene. The block counts come last, since the record's scratch block stays live until
        // Term.
        CCollisionManager::Release();
        ReleaseClothAndApex();
        SetPhysicsManager(nullptr);
        PhysXManager::Term();
        EXPECT_EQ(area.LiveBlocks(), 0u);
        EXPECT_EQ(area.BadFrees(), 0u);
    }

    // One allocator serves both areas the services use (the physics area and CONSTANT).
    test::TestAllocator area;
    // Declared after the allocator so that it is destroyed first; the table never outlives the
    // allocator it points to.
    test::AllocatorTableScope scope{&area, {kAreaPhysx, 7}};
    plat::physics::Scene* scene = nullptr;
};

TEST_F(PhysicsServices, ApexNeedsThePhysicsRecordAndLaysItsSceneOverThePhysicsScene) {
    CPhysicsRenderResourceManager& pools = GetPhysicsRenderResourceManager();
    // 70000 does not fit a 16-bit count, so the pool gets 65535 entries and the call still
    // succeeds.
    ASSERT_TRUE(pools.CreatePools(70000));  // clamped to a list's largest
    EXPECT_EQ(varo::PhysicsRenderResourceManagerPeek::GetClothCount(pools), 0xFFFFu);
    EXPECT_EQ(area.LiveBlocks(), 2u);  // the scratch block and the pool
    ASSERT_TRUE(pools.CreatePools(3));  // replaces, does not add
    // The old pool was freed: scratch plus one pool is 2, where a second pool beside the first
    // would give 3.
    EXPECT_EQ(area.LiveBlocks(), 2u);
    ASSERT_TRUE(ApexManager::Init());
    ApexManager& apex = GetApexManagerRecord();
    ASSERT_NE(apex.sdk, nullptr);
    ASSERT_NE(apex.scene, nullptr);
    EXPECT_EQ(apex.scene->GetPhysicsScene(), scene);
    EXPECT_EQ(apex.sdk->GetRenderResourceManager(), &pools);
    ASSERT_NE(GetClothingModule(), nullptr);
    ASSERT_NE(GetLegacyModule(), nullptr);
    EXPECT_FALSE(plat::physics::ModulePeek::GetCompartmentsEnabled(*GetClothingModule()));
    EXPECT_EQ(plat::physics::ModulePeek::GetMaxProxyLifetime(*GetClothingModule()), 15.0f);
    EXPECT_FLOAT_EQ(GetClothingModule()->GetLodUnitCost(), 0.02f);

    ReleaseClothAndApex();
    EXPECT_EQ(apex.sdk, nullptr);
    EXPECT_EQ(GetClothingModule(), nullptr);
    PhysXManager::Term();
    // The failed start must leave the scene pointer null, as the next check shows.
    EXPECT_FALSE(ApexManager::Init());  // no physics record
    EXPECT_EQ(GetApexManagerRecord().scene, nullptr);
    EXPECT_TRUE(pools.CreatePools(0));  // none asked: nothing made
    EXPECT_EQ(varo::PhysicsRenderResourceManagerPeek::GetClothCount(pools), 0u);
    area.SetFailing(true);
    // A failed allocation is reported by the return value, and the leak check in TearDown also
    // covers this path.
    EXPECT_FALSE(pools.CreatePools(8));
    area.SetFailing(false);
}

TEST_F(PhysicsServices, ClothSideReleasesListApexAndPoolOnceAndUnpublishes) {
    ASSERT_TRUE(GetPhysicsRenderResourceManager().CreatePools(8));
    ASSERT_TRUE(ApexManager::Init());
    // Published here so that the null check after the release proves the pointer was cleared.
    SetApexManager(&GetApexManagerRecord());
    ASSERT_TRUE(CreateClothList(kAreaPhysx, 8));
    // Puts one live cloth in the list, so the release has to deal with a list that is not empty.
    ASSERT_EQ(GetClothList()->AddCloth(5).valid, 1u);
    EXPECT_EQ(area.LiveBlocks(), 3u);  // scratch, pool, cloths
    ReleaseClothAndApex();
    // The second call finds everything gone; freeing a block again would show up as a bad free in
    // TearDown.
    ReleaseClothAndApex();
    EXPECT_FALSE(GetClothList()->IsCreated());
    EXPECT_EQ(GetApexManager(), nullptr);
    EXPECT_EQ(varo::PhysicsRenderResourceManagerPeek::GetClothCount(GetPhysicsRenderResourceManager()), 0u);
    // Of the 3 blocks, the pool and the cloths are gone, which leaves 1 until Term.
    EXPECT_EQ(area.LiveBlocks(), 1u);  // the physics record's scratch is PhysX's own
}

}  // namespace
}  // namespace varo
