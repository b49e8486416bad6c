// The particle pool: values applied in order, one index per particle, releases batched and never
// doubled, reads only from locked data, and everything given back on destruction.
#include "game/battle/bullets/particle_pool.h"

#include <gtest/gtest.h>

#include "platform/physics/particles.h"
#include "tests/support/peek/game/battle/bullets/particle_pool_peek.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {

using plat::physics::ParticleParam;

class ParticlePoolTest : public ::testing::Test {
protected:
    ParticlePoolTest() {
        for (uint32_t i = 0; i < 9; ++i) config.values[i] = 1.0f + static_cast<float>(i);
        config.filterWords[0] = 0x01010000u;
        config.particleFlag = 1;
    }
    bool Add(float x, uint32_t* index) {
        const float particle[6] = {x, 2.0f, 3.0f, 0.0f, 0.0f, 0.0f};
        uint32_t count = 99;
        const bool added = pool.AddParticle(particle, index, &count);
        EXPECT_EQ(count, added ? 1u : 0u);
        return added;
    }

    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {7}};
    PARTICLE_POOL_CONFIG config;
    ParticlePool pool;
};

TEST_F(ParticlePoolTest, CreationAppliesTheValuesInOrder) {
    ASSERT_TRUE(pool.Create(7, 4, config));
    const plat::physics::ParticleSystem& system = *vesk::ParticlePoolPeek::GetSystem(pool);
    EXPECT_EQ(system.GetParameter(ParticleParam::kGridSize), 1.0f);
    EXPECT_EQ(system.GetParameter(ParticleParam::kDamping), 5.0f);
    EXPECT_EQ(system.GetParameter(ParticleParam::kRestitution), 6.0f);
    EXPECT_EQ(system.GetParameter(ParticleParam::kStaticFriction), 8.0f);
    EXPECT_EQ(system.GetParameter(ParticleParam::kParticleMass), 9.0f);
    EXPECT_TRUE(system.GetParticleFlag(plat::physics::kParticleFlagFixedLife));
    EXPECT_EQ(system.GetSimulationFilterData().word0, 0x01010000u);
    EXPECT_FALSE(vesk::ParticlePoolPeek::IsInScene(pool));  // no physics scene in this test
    pool.SetValue(5, 0.8f);
    pool.SetValue(10, 7.0f);  // no tenth value
    EXPECT_EQ(system.GetParameter(ParticleParam::kDamping), 0.8f);
    pool.Destroy();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

TEST_F(ParticlePoolTest, AnIndexQueuedTwiceIsReleasedOnce) {
    ASSERT_TRUE(pool.Create(7, 3, config));
    uint32_t a = 0;
    uint32_t b = 0;
    uint32_t c = 0;
    uint32_t d = 0;
    ASSERT_TRUE(Add(1.0f, &a));
    ASSERT_TRUE(Add(2.0f, &b));
    ASSERT_TRUE(Add(3.0f, &c));
    EXPECT_FALSE(Add(4.0f, &d));  // every index in use
    EXPECT_EQ(pool.GetLiveCount(), 3u);

    pool.QueueRelease(b);
    pool.QueueRelease(b);
    pool.QueueRelease(3);  // the maximum itself
    EXPECT_EQ(vesk::ParticlePoolPeek::GetPendingCount(pool), 1u);
    pool.FlushReleases();
    EXPECT_EQ(pool.GetLiveCount(), 2u);
    EXPECT_EQ(vesk::ParticlePoolPeek::GetSystem(pool)->GetLiveCount(), 2u);
    ASSERT_TRUE(Add(5.0f, &d));
    EXPECT_EQ(d, b);  // the freed index, handed out once
    EXPECT_FALSE(Add(6.0f, &d));
    pool.QueueRelease(b);  // released again later: fine once more
    pool.FlushReleases();
    EXPECT_EQ(pool.GetLiveCount(), 2u);
}

TEST_F(ParticlePoolTest, AnIndexReleasedTwiceNeverFreesAnotherHolder) {
    ASSERT_TRUE(pool.Create(7, 3, config));
    uint32_t a = 0;
    uint32_t b = 0;
    uint32_t c = 0;
    ASSERT_TRUE(Add(1.0f, &a));
    ASSERT_TRUE(Add(2.0f, &b));
    const uint32_t twice[2] = {b, b};
    EXPECT_TRUE(pool.ReleaseParticles(twice, 2));
    EXPECT_EQ(pool.GetLiveCount(), 1u);
    ASSERT_TRUE(Add(3.0f, &c));  // b's slot, now held by the new particle
    EXPECT_EQ(c, b);
    // A stale release of b, directly or through the queue, must leave the new holder alone.
    EXPECT_TRUE(pool.ReleaseParticles(&a, 1));
    EXPECT_TRUE(pool.ReleaseParticles(&a, 1));
    pool.QueueRelease(a);
    pool.FlushReleases();
    EXPECT_EQ(pool.GetLiveCount(), 1u);
    EXPECT_EQ(vesk::ParticlePoolPeek::GetSystem(pool)->GetLiveCount(), 1u);
    uint32_t d = 0;
    uint32_t e = 0;
    ASSERT_TRUE(Add(4.0f, &d));
    ASSERT_TRUE(Add(5.0f, &e));
    EXPECT_NE(d, c);
    EXPECT_NE(e, c);
    EXPECT_FALSE(Add(6.0f, &e));  // three holders, three slots
}

TEST_F(ParticlePoolTest, PositionsComeFromTheLockedReadData) {
    ASSERT_TRUE(pool.Create(7, 2, config));
    uint32_t index = 0;
    ASSERT_TRUE(Add(7.0f, &index));
    EXPECT_EQ(pool.ReadPosition(index).x, 0.0f);  // not locked
    ASSERT_TRUE(pool.LockReadData());
    EXPECT_EQ(pool.ReadPosition(index).x, 7.0f);
    EXPECT_EQ(pool.ReadPosition(index).z, 3.0f);
    EXPECT_EQ(pool.ReadPosition(9).x, 0.0f);
    pool.UnlockReadData();
    EXPECT_FALSE(pool.IsReadLocked());
}

TEST_F(ParticlePoolTest, WithoutASystemEveryOperationDoesNothing) {
    const float particle[6] = {};
    uint32_t index = 0;
    EXPECT_FALSE(pool.AddParticle(particle, &index, nullptr));
    pool.QueueRelease(0);
    pool.FlushReleases();
    EXPECT_FALSE(pool.LockReadData());
    EXPECT_EQ(pool.GetLiveCount(), 0u);
    EXPECT_FALSE(pool.ReleaseParticles(nullptr, 1));
    alloc.SetFailing(true);
    EXPECT_FALSE(pool.Create(7, 4, config));  // no release list: nothing kept
    EXPECT_FALSE(pool.IsCreated());
}

}  // namespace
}  // namespace vesk
