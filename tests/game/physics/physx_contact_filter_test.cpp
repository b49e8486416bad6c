// The game's pair filter: reported pairs (both with the report bit, one side only), kinematic
// pairs, and the low/high bit rule that decides between colliding and suppressed; the scene asks
// the callback object about reported pairs, which keeps them.
#include "game/physics/physx_contact_filter.h"

#include <gtest/gtest.h>

#include "platform/physics/physics_scene.h"
#include "platform/physics/physics_task.h"

namespace vesk {
namespace {

using plat::physics::FilterData;

TEST(PhysXGameFilter, ReportedKinematicAndPlainPairs) {
    const struct {
        uint32_t attributes0, word0, attributes1, word1;
        uint32_t result, pairFlags;
    } cases[] = {
        {0, 0x0001'4001, 0, 0x0001'4000, 0xC, 0x41D},  // reported, and the bits meet
        {0, 0x0000'4001, 0, 0x0000'4000, 0xE, 0x41D},  // reported, no meeting: suppressed too
        {0, 0x0001'4101, 0, 0x0001'4001, 0, 0x405},  // both report sides: a plain pair
        {0, 0x0001'0001, 0, 0x0001'0000, 0, 0x405},  // report bit missing: plain, meeting
        {0x10, 0, 0, 0, 2, 0x405},  // kinematic, no meeting
        {0, 0, 0, 0, 2, 0x401},
    };
    for (const auto& c : cases) {
        uint32_t flags = 0;
        EXPECT_EQ(PhysXGameFilterShader(c.attributes0, FilterData{c.word0}, c.attributes1,
                                        FilterData{c.word1}, &flags, nullptr, 0),
                  c.result)
            << std::hex << c.word0 << " " << c.word1;
        EXPECT_EQ(flags, c.pairFlags) << std::hex << c.word0 << " " << c.word1;
    }
}

TEST(PhysXGameFilter, TheSceneKeepsAReportedPairThroughTheCallback) {
    plat::physics::TaskManager tasks(1);
    plat::physics::Scene scene(tasks);
    scene.SetFilter(&PhysXGameFilterShader, &GetPhysXSimulationFilterCallback());
    uint32_t flags = 0;
    EXPECT_EQ(scene.FilterPair(0, FilterData{0x0001'4001}, 0, FilterData{0x0001'4000}, &flags), 0u);
    EXPECT_EQ(flags, 0x41Du);
    EXPECT_EQ(scene.FilterPair(0, FilterData{0x4001}, 0, FilterData{0x4000}, &flags), 0xEu);  // suppressed
    uint32_t id = 0, pair = 0, filter = 0;
    EXPECT_FALSE(GetPhysXSimulationFilterCallback().StatusChange(&id, &pair, &filter));
}

}  // namespace
}  // namespace vesk
