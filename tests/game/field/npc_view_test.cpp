// An enemy's line of sight to the player over a scene of shapes: the player's own body does not
// hide the player once its radius is known, a wall in front of it does.
#include <gtest/gtest.h>

#include "game/field/npc/npc_data.h"
#include "game/field/npc/npc_events.h"
#include "tests/engine/physics/physics_record_fixture.h"

namespace vesk {
namespace {

using plat::physics::Geometry;
using plat::physics::Pose;

class NpcViewTest : public varo::test::PhysicsRecordFixture {
protected:
    void SetUp() override {
        PhysicsRecordFixture::SetUp();
        npc.position = varo::TVector3(0.0f, 0.0f, -3.0f);  // three south of the player, eye 1 up
    }
    // The player's body: an upright column of radius 1.2 around the origin, as its capsule is.
    void AddPlayerBody() { AddStatic(Geometry::Box({1.2f, 1.5f, 1.2f}), Pose{{0.0f, 1.5f, 0.0f}}); }

    CNpcData npc;
    const varo::TVector3 player{0.0f, 0.0f, 0.0f};
};

TEST_F(NpcViewTest, ThePlayersOwnBodyHidesItOnlyWithoutItsRadius) {
    EXPECT_FALSE(IsNpcViewBlocked(npc, &player, 1.2f)) << "an empty scene";
    EXPECT_FALSE(IsNpcViewBlocked(npc, nullptr, 1.2f));
    AddPlayerBody();
    EXPECT_FALSE(IsNpcViewBlocked(npc, &player, 1.2f));
    EXPECT_TRUE(IsNpcViewBlocked(npc, &player)) << "no radius: every hit counts";
    EXPECT_TRUE(IsNpcViewBlocked(npc, &player, 0.5f)) << "a body wider than the radius given";
}

TEST_F(NpcViewTest, AWallBetweenTheEnemyAndThePlayersBodyHidesThePlayer) {
    AddPlayerBody();
    AddStatic(Geometry::Box({2.0f, 2.0f, 0.1f}), Pose{{0.0f, 1.0f, -2.0f}}, {0x2});
    EXPECT_TRUE(IsNpcViewBlocked(npc, &player, 1.2f));
}

}  // namespace
}  // namespace vesk
