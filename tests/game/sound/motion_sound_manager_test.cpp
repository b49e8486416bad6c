// The motion-sound list: created once in its area, emptied and released by the teardown (safe
// twice and when never created).
#include "game/sound/motion_sound_manager.h"

#include <gtest/gtest.h>

#include "tests/support/test_allocator.h"

namespace vesk {
namespace {

TEST(MotionSoundManager, CreatedOnceReleasedEmptiedAndSafeToReleaseTwice) {
    varo::test::TestAllocator area;
    varo::test::AllocatorTableScope scope{&area, {7}};
    CMostionSoundManager manager;
    manager.ReleaseList();  // never created
    ASSERT_TRUE(manager.CreateList(4));
    EXPECT_FALSE(manager.CreateList(8));  // exists: kept as it is
    EXPECT_EQ(manager.GetList().GetCapacity(), 4u);
    ASSERT_NE(manager.GetList().CopyInsert(CMostionSoundManager::MOT_INFO{12, 1, 3}), nullptr);
    EXPECT_EQ(manager.GetList().FindByKey(12)->motionHash, 3u);
    manager.ReleaseList();
    manager.ReleaseList();
    EXPECT_FALSE(manager.GetList().IsCreated());
    EXPECT_EQ(area.LiveBlocks(), 0u);
    EXPECT_FALSE(manager.CreateList(0));  // no capacity, no list
}

}  // namespace
}  // namespace vesk
