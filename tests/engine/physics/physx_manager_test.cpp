// The physics record's start and end, and the default pair filter.
#include "engine/physics/physx_manager.h"

#include <gtest/gtest.h>

#include "platform/physics/physics_scene.h"
#include "platform/physics/physics_task.h"
#include "tests/support/test_allocator.h"

namespace varo {
namespace {

TEST(PhysXManager, InitBuildsTheRecordAndTermReleasesItOnceEvenAfterAPartialInit) {
    test::TestAllocator area;
    test::AllocatorTableScope scope{&area, {10}};
    PhysXInitDesc desc;
    desc.areaId = 10;
    desc.threadCount = 3;
    ASSERT_TRUE(PhysXManager::Init(desc));
    PhysXManager& record = GetPhysXManagerRecord();
    EXPECT_EQ(record.cpuDispatcher->GetWorkerCount(), 3u);
    EXPECT_EQ(record.scene->GetFilterShader(), &DefaultSimulationFilterShader);  // none given
    EXPECT_EQ(area.LiveBlocks(), 1u);
    ASSERT_TRUE(PhysXManager::Init(desc));  // a second Init replaces, it does not add
    EXPECT_EQ(area.LiveBlocks(), 1u);
    PhysXManager::Term();
    PhysXManager::Term();
    EXPECT_EQ(record.scene, nullptr);
    EXPECT_EQ(record.cpuDispatcher, nullptr);
    EXPECT_EQ(area.LiveBlocks(), 0u);

    // Without the area's memory Init stops at the scratch block; Term then has nothing to free.
    area.SetFailing(true);
    EXPECT_FALSE(PhysXManager::Init(desc));
    EXPECT_EQ(record.scratchSize, 0u);
    PhysXManager::Term();
    EXPECT_EQ(area.BadFrees(), 0u);
}

TEST(PhysXManager, DefaultFilterCollidesWhenLowBitsMeetTheOthersHighBits) {
    using plat::physics::FilterData;
    const struct {
        uint32_t attributes0, word0, attributes1, word1;
        uint32_t result, pairFlags;
    } cases[] = {
        {0, 0x0001'0000, 0, 0x0000'0001, 0, 0x405},  // 0's high bits meet 1's low bits
        {0, 0x0000'0002, 0, 0x0002'0000, 0, 0x405},  // 0's low bits meet 1's high bits
        {0, 0x0001'0001, 0, 0x0002'0002, 2, 0x401},  // no meeting: suppressed
        {0x10, 0, 0, 0, 2, 0x405},  // kinematic: touch reports, still suppressed
    };
    for (const auto& c : cases) {
        uint32_t flags = 0;
        EXPECT_EQ(DefaultSimulationFilterShader(c.attributes0, FilterData{c.word0}, c.attributes1,
                                                FilterData{c.word1}, &flags, nullptr, 0),
                  c.result)
            << std::hex << c.word0 << " " << c.word1;
        EXPECT_EQ(flags, c.pairFlags) << std::hex << c.word0 << " " << c.word1;
    }
}

}  // namespace
}  // namespace varo
