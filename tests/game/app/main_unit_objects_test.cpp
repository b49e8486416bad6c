// The main unit's static objects: they exist, bare, before the start-up; publishing them
// allocates nothing; the inventory names them; the shared work queues are built once on first
// use whichever thread asks first; a stepper's event outlives the stepper.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/effect/effect_controller.h"
#include "engine/file/res_data_registry.h"
#include "engine/object/shared_job_queues.h"
#include "engine/object/static_objects.h"
#include "engine/physbody/physics_cloth.h"
#include "engine/physics/physics_step.h"
#include "game/effect/effect_controllers.h"
#include "game/movie/movie_controller.h"
#include "game/system/hold_func.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {

// Runs `check` in a fresh copy of this test program (nothing any other test did is there) and
// expects it to answer true.
template <class Check>
void ExpectInFreshProcess(Check check) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(check() ? 0 : 1), testing::ExitedWithCode(0), "");
}

TEST(MainUnitObjects, BareBeforeStartupAndPublishingNeverAllocates) {
    // Bare lists: no buffer, capacity 0; the stepper has no event. Only a process that ran no
    // start-up shows this, whatever order the tests run in.
    ExpectInFreshProcess([] {
        return !GetStaticHoldFuncList().IsCreated() && varo::GetClothList()->GetCapacity() == 0 &&
               !varo::CSaveRes::GetList().IsCreated() && !GetMovieController().GetList().IsCreated() &&
               varo::GetPhysicsStepper().GetWaitEvent().IsNone() &&
               varo::GetPhysicsStepper().GetSubstepCount() == 0;
    });

    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope(&alloc, {7, 10, 19, 23, 24, 25});
    alloc.SetFailing(true);

    // Publishing: addresses of objects that already exist.
    HoldFuncList* const previousHold = SetHoldFuncList(&GetStaticHoldFuncList());
    InstallEffectControllers();
    EXPECT_EQ(GetHoldFuncList(), &GetStaticHoldFuncList());
    EXPECT_EQ(varo::GetParticleController(), &GetGameParticleController());
    EXPECT_EQ(alloc.AllocCalls(), 0u);

    UninstallEffectControllers();
    SetHoldFuncList(previousHold);
}

TEST(MainUnitObjects, InventoryNamesTheStaticObjects) {
    uint32_t count = 0;
    const varo::StaticObjectEntry* inventory = varo::GetStaticObjectInventory(&count);
    auto stateOf = [&](const char* name) {
        for (uint32_t i = 0; i < count; ++i) {
            if (std::strstr(inventory[i].name, name) != nullptr) return static_cast<int>(inventory[i].state);
        }
        return -1;
    };
    using S = varo::StaticObjectState;
    EXPECT_EQ(stateOf("HOLD_FUNC_INFO"), static_cast<int>(S::kStatic));
    EXPECT_EQ(stateOf("CPhysicsCloth list"), static_cast<int>(S::kStatic));
    EXPECT_EQ(stateOf("SAVE_RES_INFO"), static_cast<int>(S::kStatic));
    EXPECT_EQ(stateOf("MOVIE_OBJ_INFO"), static_cast<int>(S::kStatic));
    EXPECT_EQ(stateOf("CLocusEffectController"), static_cast<int>(S::kStatic));
    EXPECT_EQ(stateOf("CPhysxImmediateStepper"), static_cast<int>(S::kStatic));
    EXPECT_EQ(stateOf("parallel work queues"), static_cast<int>(S::kFirstUse));
    EXPECT_EQ(stateOf("CEventController"), static_cast<int>(S::kStatic));
}

TEST(MainUnitObjects, SharedWorkQueuesAreBuiltOnceOnFirstUse) {
    std::vector<varo::ParallelJobQueue*> seen(4, nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i) {
        threads.emplace_back([&seen, i] { seen[i] = &varo::GetModelComponentJobQueue(); });
    }
    for (std::thread& t : threads) t.join();
    for (varo::ParallelJobQueue* q : seen) EXPECT_EQ(q, &varo::GetModelComponentJobQueue());
    EXPECT_NE(&varo::GetParticleObjJobQueue(), &varo::GetModelComponentJobQueue());
    // Zero and unnamed until the start-up's Init.
    ExpectInFreshProcess([] {
        return varo::GetModelComponentJobQueue().GetWorkerCount() == 0 &&
               varo::GetParticleObjJobQueue().GetName() == nullptr;
    });
}

TEST(MainUnitObjects, StepperEventIsNotClosedByTheSystem) {
    plat::physics::TaskManager tasks(1);
    plat::physics::Scene scene(tasks);
    const uint32_t open = plat::os::GetOpenEventCount();
    plat::os::EventHandle event;
    {
        varo::PhysicsStepper stepper;
        ASSERT_TRUE(stepper.Advance(&scene, 0.02f, nullptr, 0));
        stepper.RenderDone();
        stepper.Wait(&scene);
        event = stepper.GetWaitEvent();
    }
    EXPECT_EQ(plat::os::GetOpenEventCount(), open + 1);  // the destructor left it open
    EXPECT_TRUE(plat::os::CloseEvent(event));
}

}  // namespace
}  // namespace vesk
