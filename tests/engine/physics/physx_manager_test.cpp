// The physics record's start and end, its memory area, and the default pair filter.
#include "engine/physics/physx_manager.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/foundation/memory/allocator.h"
#include "platform/physics/physics_scene.h"
#include "platform/physics/physics_task.h"
#include "tests/support/peek/platform/physics/character_controller_peek.h"
#include "tests/support/peek/platform/physics/physics_scene_peek.h"
#include "tests/support/peek/platform/physics/physics_sdk_peek.h"
#include "tests/support/test_allocator.h"

namespace varo {
namespace {

// Starts and ends PhysXManager without the fixture and counts live blocks in test allocators to
// see which memory area is used. The record and the current memory area are shared by the whole
// process, so the tests that depend on the area set it themselves, and each successful run of Init
// is matched by a Term while its allocators still exist. The last test needs no record: it calls
// the default pair filter directly on a table of word pairs.
TEST(PhysXManager, InitBuildsTheRecordAndTermReleasesItOnceEvenAfterAPartialInit) {
    test::TestAllocator area;
    test::AllocatorTableScope scope{&area, {10}};
    PhysXInitDesc desc;
    desc.areaId = 10;
    desc.threadCount = 3;
    ASSERT_TRUE(PhysXManager::Init(desc));
    // This reference stays usable across Init and Term: the record is one lasting object whose
    // fields are cleared, which is what the checks after Term read.
    PhysXManager& record = GetPhysXManagerRecord();
    EXPECT_EQ(GetPhysXMemoryArea(), 10u);
    EXPECT_EQ(record.cpuDispatcher->GetWorkerCount(), 3u);
    EXPECT_EQ(plat::physics::ScenePeek::GetFilterShader(*record.scene),
              &DefaultSimulationFilterShader);  // none given
    EXPECT_EQ(record.scene->GetGravity().y, -14.715f);
    EXPECT_NE(record.scene->GetFlags() & plat::physics::kSceneActiveTransforms, 0u);
    EXPECT_TRUE(plat::physics::PhysicsPeek::HasExtensions(*record.physics));
    EXPECT_EQ(plat::physics::PhysicsPeek::GetToleranceScale(*record.physics).mass, 1000.0f);
    ASSERT_NE(record.cooking, nullptr);
    EXPECT_EQ(record.cooking->GetParams().skinWidth, 0.025f);
    EXPECT_EQ(record.cooking->GetParams().meshPreprocessParams, 7u);
    EXPECT_EQ(record.cooking->GetParams().meshWeldTolerance, 0.001f);
    ASSERT_NE(record.controllerManager, nullptr);
    EXPECT_FALSE(plat::physics::ControllerManagerPeek::IsLockingEnabled(*record.controllerManager));
    EXPECT_EQ(&record.foundation->GetAllocator(), &GetDefaultPxAllocator());
    EXPECT_EQ(record.scratchSize, PhysXManager::kScratchSize);
    EXPECT_EQ(area.LiveBlocks(), 1u);  // the scratch block
    ASSERT_TRUE(PhysXManager::Init(desc));  // a second Init replaces, it does not add
    EXPECT_EQ(area.LiveBlocks(), 1u);
    PhysXManager::Term();
    // The repeated Term meets a record that is already cleared and must not free the scratch block
    // a second time.
    PhysXManager::Term();
    EXPECT_EQ(record.scene, nullptr);
    EXPECT_EQ(record.cpuDispatcher, nullptr);
    EXPECT_EQ(record.foundation, nullptr);
    EXPECT_EQ(record.scratchSize, 0u);
    EXPECT_EQ(area.LiveBlocks(), 0u);

    // Without the area's memory Init stops at the scratch block; Term then has nothing to free.
    area.SetFailing(true);
    EXPECT_FALSE(PhysXManager::Init(desc));
    EXPECT_EQ(record.scratchSize, 0u);
    EXPECT_EQ(record.foundation, nullptr);
    PhysXManager::Term();
    EXPECT_EQ(area.BadFrees(), 0u);
}

TEST(PhysXManager, ACallersAllocatorLeavesTheMemoryAreaAsItWas) {
    struct Counting final : plat::physics::AllocatorCallback {
        void* Allocate(uint64_t size, const char*, const char*, uint32_t) override {
            ++calls;
            // aligned_alloc wants a size that is a multiple of the alignment, so the size is
            // rounded up to the next 16: 100 becomes 112.
            return std::aligned_alloc(16, (size + 15) / 16 * 16);
        }
        void Deallocate(void* p) override { std::free(p); }
        int calls = 0;
    } allocator;
    test::TestAllocator area0;
    test::TestAllocator area10;
    // Two areas with separate counters show which one the scratch block is taken from.
    test::AllocatorTableScope scope{{{0, &area0}, {10, &area10}}};
    // Set before Init because an earlier test may have left another area selected.
    SetPhysXMemoryArea(0);
    PhysXInitDesc desc;
    desc.areaId = 10;
    // With an allocator given, Init does not switch to areaId: the physics foundation uses this
    // allocator, while the scratch block still comes from the selected area.
    desc.allocator = &allocator;
    ASSERT_TRUE(PhysXManager::Init(desc));
    EXPECT_EQ(GetPhysXMemoryArea(), 0u);
    EXPECT_EQ(area0.LiveBlocks(), 1u);  // the scratch block, from the area that stayed
    EXPECT_EQ(area10.LiveBlocks(), 0u);
    EXPECT_EQ(&GetPhysXManagerRecord().foundation->GetAllocator(), &allocator);
    // Must run before allocator goes out of scope, since the foundation refers to this very
    // object.
    PhysXManager::Term();
    EXPECT_EQ(area0.LiveBlocks(), 0u);
}

TEST(PhysXManager, TheBuiltInAllocatorUsesTheAreaAndKeepsBlocksOfAnAreaNotOwned) {
    test::TestAllocator area;
    test::AllocatorTableScope scope{&area, {10}};
    SetPhysXMemoryArea(10);
    void* block = GetDefaultPxAllocator().Allocate(100, "test", __FILE__, __LINE__);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(area.LiveBlocks(), 1u);
    // The flag is combined with the area number. Deallocate looks at the area selected at the time
    // of the call, not at the one the block was allocated under, so changing it now decides what
    // happens to an older block.
    SetPhysXMemoryArea(10 | kAreaNotOwned);
    GetDefaultPxAllocator().Deallocate(block);
    EXPECT_EQ(area.LiveBlocks(), 1u);  // not owned: kept
    // With the flag gone the same block can be freed, which keeps the test from leaking it.
    SetPhysXMemoryArea(10);
    GetDefaultPxAllocator().Deallocate(nullptr);
    GetDefaultPxAllocator().Deallocate(block);
    EXPECT_EQ(area.LiveBlocks(), 0u);
    // Later tests must not find area 10 selected once this test's allocator is gone.
    SetPhysXMemoryArea(0);
}

TEST(PhysXManager, DefaultFilterCollidesWhenLowBitsMeetTheOthersHighBits) {
    using plat::physics::FilterData;
    // A pair collides when the low 16 bits of either word share a bit with the high 16 bits of the
    // other; one direction is enough. In the first row 1 & 1 matches although 2 & 4 does not, and
    // in the second 1 & 2 fails both ways, giving result 2.
    const struct {
        uint32_t attributes0, word0, attributes1, word1;
        uint32_t result, pairFlags;
    } cases[] = {
        {0, 0x0001'0002, 0, 0x0004'0001, 0, 0x405},  // the first's high half meets the second's low
        {0, 0x0001'0002, 0, 0x0001'0002, 2, 0x401},  // 2 against 1 and 1 against 2: suppressed
        {0, 0x0000'0002, 0, 0x0002'0000, 0, 0x405},
        {0x10, 0x0001'0001, 0, 0x0001'0001, 0, 0x405},  // kinematic and colliding
        {0x10, 0, 0, 0, 2, 0x405},  // kinematic: touch reports, still suppressed
    };
    for (const auto& c : cases) {
        uint32_t flags = 0;
        // The null pointer and size 0 at the end show that the default filter works without a
        // block of constant data.
        EXPECT_EQ(DefaultSimulationFilterShader(c.attributes0, FilterData{c.word0}, c.attributes1,
                                                FilterData{c.word1}, &flags, nullptr, 0),
                  c.result)
            << std::hex << c.word0 << " " << c.word1;
        EXPECT_EQ(flags, c.pairFlags) << std::hex << c.word0 << " " << c.word1;
    }
}

}  // namespace
}  // namespace varo
