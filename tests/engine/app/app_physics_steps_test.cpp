// The start-up's cloth and collision-manager steps and their teardown rows, run in process over
// a started physics record: APEX is published with the scene the stepper advances, the cloth
// list and the event buffers are made in their areas, and rows "CollisionManager" and "Physics"
// give everything back, safe twice. Without the physics scene the cloth step fails (fatal row).
#include <gtest/gtest.h>

#include <cstring>

#include "engine/app/app_init.h"
#include "engine/app/app_term.h"
#include "engine/object/manager_types.h"
#include "engine/physbody/physics_cloth.h"
#include "engine/physics/apex_manager.h"
#include "engine/physics/cloth_render_resources.h"
#include "engine/physics/collision_manager.h"
#include "engine/physics/contact_reports.h"
#include "engine/physics/physics_step.h"
#include "engine/physics/physx_manager.h"
#include "engine/runtime/system_config.h"
#include "platform/physics/physics_scene.h"
#include "tests/support/peek/engine/physics/cloth_render_resources_peek.h"
#include "tests/support/peek/engine/physics/collision_manager_peek.h"
#include "tests/support/peek/platform/physics/physics_scene_peek.h"
#include "tests/support/test_allocator.h"

namespace varo {
namespace {

const AppStepRow* InitStepRow(const char* name) {
    uint32_t count = 0;
    const AppStepRow* rows = GetAppInitSteps(&count);
    for (uint32_t i = 0; i < count; ++i) {
        if (std::strcmp(rows[i].name, name) == 0) return &rows[i];
    }
    return nullptr;
}

AppTermFn PhysicsTermRow(const char* name) {
    uint32_t count = 0;
    const AppTermRow* rows = GetAppTermSteps(&count);
    for (uint32_t i = 0; i < count; ++i) {
        if (std::strcmp(rows[i].name, name) == 0) return rows[i].defaultStep;
    }
    return nullptr;
}

class AppPhysicsSteps : public ::testing::Test {
protected:
    void SetUp() override { ResetSystemConfig(); }
    void TearDown() override {
        for (const char* row : {"CollisionManager", "Physics"}) {
            PhysicsTermRow(row)();
        }
        SetPhysicsManager(nullptr);
        PhysXManager::Term();
        DestroyManagerComponentTypes();
        for (uint32_t i = 0; i < kManagerTypeCount; ++i) SetManagerWork(static_cast<ManagerType>(i), nullptr);
        EXPECT_EQ(area.LiveBlocks(), 0u);
        EXPECT_EQ(area.BadFrees(), 0u);
    }
    bool StartPhysX() {
        PhysXInitDesc desc;
        desc.areaId = kAreaPhysx;
        desc.threadCount = 1;
        if (!PhysXManager::Init(desc)) return false;
        SetPhysicsManager(&GetPhysXManagerRecord());
        return true;
    }

    test::TestAllocator area;
    test::AllocatorTableScope scope{&area, {kAreaPhysx, 7}};
};

TEST_F(AppPhysicsSteps, ClothAndCollisionStepsStartTheServicesAndTheRowsEndThem) {
    const AppStepRow* cloth = InitStepRow("Cloth");
    const AppStepRow* collision = InitStepRow("CollisionManager");
    ASSERT_NE(cloth, nullptr);
    ASSERT_NE(collision, nullptr);
    EXPECT_EQ(cloth->failure, StepFailure::kFatal);
    ASSERT_TRUE(StartPhysX());
    plat::physics::Scene* const scene = GetPhysXManagerRecord().scene;

    ASSERT_TRUE(cloth->defaultStep());
    ASSERT_EQ(GetApexManager(), &GetApexManagerRecord());
    ASSERT_NE(GetApexManager()->scene, nullptr);
    EXPECT_EQ(GetApexManager()->scene->GetPhysicsScene(), scene);  // laid over the stepped scene
    EXPECT_EQ(plat::physics::ScenePeek::GetDebugRenderLevel(*scene), 0u);
    EXPECT_EQ(varo::PhysicsRenderResourceManagerPeek::GetClothCount(GetPhysicsRenderResourceManager()),
              128u);  // "CLOTH_NUM" not configured
    EXPECT_EQ(GetClothList()->GetCapacity(), 128u);
    EXPECT_TRUE(GetClothList()->IsKeyed());
    EXPECT_NE(GetManagerComponentType(ManagerType::kPhysicsClothUtility, 0x108), nullptr);

    ASSERT_TRUE(collision->defaultStep());
    const CCollisionManager& manager = GetCollisionManager();
    EXPECT_EQ(manager.GetAllocatorId(), 7u);
    EXPECT_EQ(varo::CollisionManagerPeek::GetEntriesPerBuffer(manager), 32u);
    EXPECT_EQ(plat::physics::ScenePeek::GetSimulationEventCallback(*scene),
              &GetDefaultContactReportCallback());
    EXPECT_NE(scene->GetFlags() & plat::physics::kSceneKinematicPairs, 0u);
    EXPECT_EQ(GetContactReportStore().front->contacts.capacity, 32u);
    EXPECT_EQ(area.LiveBlocks(), 7u);  // scratch, render resources, cloths, 2 x 2 report lists

    for (int pass = 0; pass < 2; ++pass) PhysicsTermRow("CollisionManager")();
    EXPECT_EQ(plat::physics::ScenePeek::GetSimulationEventCallback(*scene), nullptr);
    EXPECT_EQ(GetContactReportStore().front, nullptr);
    for (int pass = 0; pass < 2; ++pass) PhysicsTermRow("Physics")();
    EXPECT_EQ(GetApexManager(), nullptr);
    EXPECT_FALSE(GetClothList()->IsCreated());
    // The row ends the physics manager after the cloth side: its scratch goes too.
    EXPECT_EQ(GetPhysicsManager(), nullptr);
    EXPECT_EQ(GetPhysXManagerRecord().scene, nullptr);
    EXPECT_EQ(area.LiveBlocks(), 0u);
}

TEST_F(AppPhysicsSteps, ClothStepFailsWithoutThePhysicsScene) {
    EXPECT_FALSE(InitStepRow("Cloth")->defaultStep());
    EXPECT_EQ(GetApexManager(), nullptr);
    EXPECT_FALSE(GetClothList()->IsCreated());
    // Collision manager still starts: its buffers do not need a scene.
    EXPECT_TRUE(InitStepRow("CollisionManager")->defaultStep());
    EXPECT_TRUE(GetCollisionManager().IsStarted());
}

}  // namespace
}  // namespace varo
