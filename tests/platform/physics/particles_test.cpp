// Particles of the physics layer: they fall under the scene's gravity plus their own
// acceleration, come to rest on static ground the pair filter lets them touch, pass through
// ground it does not, and their slots are handed out, reused and freed without harm.
#include "platform/physics/particles.h"

#include <gtest/gtest.h>

#include "tests/platform/physics/physics_test_scene.h"

namespace plat::physics {
namespace {

// The scene's own gravity is set to zero, so the system's external acceleration of -10 along y is
// the sole pull and a fall can be worked out by hand. The system has 8 slots, 0 to 7: Spawn fills
// one, the inherited Step moves the scene on, and Position reads a slot back.
class ParticlesTest : public test::SceneFixture {
protected:
    ParticlesTest() {
        scene.SetGravity({0.0f, 0.0f, 0.0f});
        system = ParticleSystem::Create(8, false);
        system->SetParameter(ParticleParam::kRestOffset, 0.01f);
        system->SetParameter(ParticleParam::kRestitution, 0.5f);
        system->SetParameter(ParticleParam::kDynamicFriction, 0.5f);
        system->SetExternalAcceleration({0.0f, -10.0f, 0.0f});
        scene.AddParticleSystem(*system);
    }
    // Runs before the base fixture is torn down, so the system goes while the scene it was added
    // to still exists.
    ~ParticlesTest() override { system->Release(); }

    void Spawn(uint32_t index, const Vec3& at, const Vec3& velocity) {
        const ParticleCreationData data{1, &index, 4, &at, 12, &velocity, 12};
        ASSERT_TRUE(system->CreateParticles(data));
    }
    Vec3 Position(uint32_t index) {
        // The position is copied out before the unlock ends the read. The slot's valid flag is not
        // looked at, so callers pass a live index.
        const ParticleReadData* read = system->LockReadData();
        const Vec3 p = read->positions[index];
        system->UnlockReadData();
        return p;
    }

    ParticleSystem* system = nullptr;
};

TEST_F(ParticlesTest, ParticlesFallAndComeToRestOnTheGround) {
    AddStatic(Geometry::Box({10.0f, 0.5f, 10.0f}), Pose{{0.0f, -0.5f, 0.0f}});
    Spawn(3, {0.0f, 2.0f, 0.0f}, {2.0f, 3.0f, 0.0f});
    Step(1.0f / 60.0f);
    EXPECT_GT(Position(3).y, 2.0f);  // still rising
    // The height 2 + 3t - 5t² reaches 0 after 1 s, and bounces halved by the restitution add about
    // 1.4 s, so 3 s of steps leave time to settle.
    for (int i = 0; i < 180; ++i) Step(1.0f / 60.0f);
    const Vec3 rest = Position(3);
    EXPECT_NEAR(rest.y, 0.01f, 0.02f);
    EXPECT_GT(rest.x, 0.0f);
    Step(1.0f / 60.0f);
    EXPECT_LT((Position(3) - rest).LengthSq(), 0.0001f);  // at rest
    EXPECT_EQ(system->GetLiveCount(), 1u);
}

TEST_F(ParticlesTest, GroundTheFilterSuppressesIsPassedThrough) {
    scene.SetFilter([](uint32_t, const FilterData&, uint32_t, const FilterData&, uint32_t*, const void*,
                       uint32_t) -> uint32_t { return kFilterSuppress; },
                    nullptr);
    AddStatic(Geometry::Box({10.0f, 0.5f, 10.0f}), Pose{{0.0f, -0.5f, 0.0f}});
    Spawn(0, {0.0f, 1.0f, 0.0f}, {});
    for (int i = 0; i < 60; ++i) Step(1.0f / 60.0f);
    // A free fall of one second ends near 1 - 5 = -4. The box spans y = -1 to 0, so below -2 is
    // right through it.
    EXPECT_LT(Position(0).y, -2.0f);
}

TEST_F(ParticlesTest, SlotsAreCheckedReleasedAndReadFromASnapshot) {
    Spawn(1, {1.0f, 0.0f, 0.0f}, {});
    const uint32_t again = 1;
    const Vec3 zero;
    EXPECT_FALSE(system->CreateParticles({1, &again, 4, &zero, 12, nullptr, 12}));  // live already
    const uint32_t outside = 8;
    EXPECT_FALSE(system->CreateParticles({1, &outside, 4, &zero, 12, nullptr, 12}));
    const ParticleReadData* read = system->LockReadData();
    EXPECT_EQ(read->valid[1], 1);
    EXPECT_EQ(read->valid[2], 0);
    // The repeated index must count once: the live count goes from 1 to 0 and does not wrap below
    // it.
    const uint32_t both[2] = {1, 1};
    system->ReleaseParticles(2, both);
    EXPECT_EQ(system->GetLiveCount(), 0u);
    EXPECT_EQ(read->valid[1], 1);  // the snapshot holds until the next lock
    system->UnlockReadData();

    ParticleIndexPool* pool = ParticleIndexPool::Create(3);
    uint32_t got[4] = {};
    EXPECT_EQ(pool->AllocateIndices(4, got), 3u);
    EXPECT_EQ(pool->AllocateIndices(1, got), 0u);
    // Of these, one free counts: the second 1 is already free and 7 lies outside the pool, so 3
    // used become 2 and the next allocation can give back just index 1.
    const uint32_t freed[3] = {1, 1, 7};
    pool->FreeIndices(3, freed);
    EXPECT_EQ(pool->GetUsedCount(), 2u);
    EXPECT_EQ(pool->AllocateIndices(2, got), 1u);
    EXPECT_EQ(got[0], 1u);
    pool->Release();
}

}  // namespace
}  // namespace plat::physics
