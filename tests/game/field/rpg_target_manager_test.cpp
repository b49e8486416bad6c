// The field's pick of the current target: nearest wins, ties to the earlier entry, and each
// test (presence, enabled, height, range, the target's front and the player's facing) as the
// target's answers ask.
#include "game/world/objects/rpg_target_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "game/world/objects/map_object.h"

namespace vesk {
namespace {

// A target that supplies only the abstract operations unless a test sets more.
struct PlainTarget : ITargetObject {
    varo::TVector3 position;
    bool present = true;
    bool enabled = true;
    bool height = true;
    float yaw = 0.0f;
    // The defaults stand for a target that asks for nothing special: the cases below show a reach
    // of 1.5 and a wide approach cone, with no limit on the target's own front.
    float range = kTargetDefaultRange;
    float approach = kTargetNoCone;
    bool ignoreApproach = false;
    float facing = kTargetNoCone;
    // Stays -1 until an action arrives, so mode 0 can be told from no action at all.
    int acted = -1;

    uint8_t GetTargetKind() const override { return 0; }
    // A null position is how a target says it is not there; the pick has to pass over it.
    const varo::TVector3* GetTargetPosition() const override { return present ? &position : nullptr; }
    float GetTargetYaw() const override { return yaw; }
    bool DoTargetAction(uint8_t mode) override {
        acted = mode;
        return true;
    }
    bool IsTargetEnabled() const override { return enabled; }
    float GetTargetRange() const override { return range; }
    float GetApproachCosine() const override { return approach; }
    bool IgnoresApproachAngle() const override { return ignoreApproach; }
    bool CheckTargetHeight(const varo::TVector3&) const override { return height; }
    float GetFacingCosine() const override { return facing; }
};

// The player is left at the origin facing +z, so a target's position is also its offset from the
// player.
class RpgTargetManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        player.rotation.y = 0.0f;  // facing +z
        manager->SetPlayer(&player);
    }
    // A target at `degrees` from the player's facing (clockwise towards +x), `distance` away.
    static PlainTarget At(float degrees, float distance) {
        PlainTarget t;
        const float a = degrees * 0.017453292f;
        // Sine goes to x and cosine to z because angle 0 is +z: 90 degrees at distance 2 gives
        // about (2, 0, 0), and 180 degrees gives (0, 0, -2).
        t.position = varo::TVector3(std::sin(a) * distance, 0.0f, std::cos(a) * distance);
        return t;
    }
    uint32_t Pick(PlainTarget target) {
        // Each case must be judged alone; an entry left from the case before could win the pick.
        manager->Clear();
        const uint32_t id = manager->Register(target);
        manager->SelectTarget();
        // The id is also checked against 0, since a registration that gave 0 would equal the
        // current id of an empty pick and pass as a success.
        return manager->GetCurrentId() == id && id != 0 ? 1u : 0u;
    }
    // Declared before the manager, which holds a pointer to it, so the player is destroyed after
    // the manager.
    MapObject player;
    std::unique_ptr<CRpgTargetManager> manager = std::make_unique<CRpgTargetManager>();
};

TEST_F(RpgTargetManagerTest, EachTestOfThePickAsTheTargetAsksForIt) {
    struct Case {
        const char* what;
        PlainTarget target;
        bool picked;
    };
    // Changes one answer of a copied target and returns it, so each row differs from a target that
    // would be picked only in what its lambda sets.
    auto with = [](PlainTarget t, auto f) {
        f(t);
        return t;
    };
    // Cone limits are cosines. At 30 degrees the cosine is 0.866, below 0.9, so that row fails; 99
    // degrees gives -0.156 and 101 gives -0.191, on either side of the default limit. A limit of 0
    // turns the test off instead of meaning 90 degrees. The target 50 units up is still picked
    // with range 1.5, so distance is measured without height.
    const Case cases[] = {
        {"default range 1.5, in front", At(0.0f, 1.4f), true},
        {"beyond the default range", At(0.0f, 1.6f), false},
        {"the default cone reaches 99.9 degrees", At(99.0f, 1.0f), true},
        {"outside the default cone", At(101.0f, 1.0f), false},
        {"approach 0: no facing test", with(At(180.0f, 1.0f), [](PlainTarget& t) { t.approach = 0.0f; }), true},
        {"approach -1: every side", with(At(180.0f, 1.0f), [](PlainTarget& t) { t.approach = -1.0f; }), true},
        {"approach 0.9 is narrow", with(At(30.0f, 1.0f), [](PlainTarget& t) { t.approach = 0.9f; }), false},
        {"ignores the approach", with(At(180.0f, 1.0f), [](PlainTarget& t) { t.ignoreApproach = true; }), true},
        // The target faces +z; the player stands on its -z side (behind it).
        {"front cone shuts out the back", with(At(0.0f, 1.0f), [](PlainTarget& t) { t.facing = 0.5f; }), false},
        {"front cone admits the front",
         with(At(0.0f, 1.0f), [](PlainTarget& t) { t.facing = 0.5f; t.yaw = 3.14159265f; }), true},
        {"front limit -1 admits any side", with(At(0.0f, 1.0f), [](PlainTarget& t) { t.facing = -1.0f; }), true},
        {"no position", with(At(0.0f, 1.0f), [](PlainTarget& t) { t.present = false; }), false},
        {"disabled", with(At(0.0f, 1.0f), [](PlainTarget& t) { t.enabled = false; }), false},
        {"height test fails", with(At(0.0f, 1.0f), [](PlainTarget& t) { t.height = false; }), false},
        {"far above but near: height is the target's test",
         with(At(0.0f, 1.0f), [](PlainTarget& t) { t.position.y = 50.0f; }), true},
        {"range 9999 still stops at the starting distance",
         with(At(0.0f, 100.0f), [](PlainTarget& t) { t.range = 9999.0f; }), false},
        {"range 9999 within it", with(At(0.0f, 99.0f), [](PlainTarget& t) { t.range = 9999.0f; }), true},
        {"range 0 at the player's spot, behind and narrow",
         with(At(0.0f, 0.0f), [](PlainTarget& t) { t.range = 0.0f; t.approach = 0.99f; t.facing = 0.99f; }), true},
        {"range 0 a little off", with(At(0.0f, 0.01f), [](PlainTarget& t) { t.range = 0.0f; }), false},
        {"NaN range is the default", with(At(0.0f, 1.4f), [](PlainTarget& t) { t.range = std::nanf(""); }), true},
    };
    // EXPECT lets the remaining rows run after a failure, and the row's text names the one that
    // failed.
    for (const Case& c : cases) EXPECT_EQ(Pick(c.target), c.picked ? 1u : 0u) << c.what;
}

TEST_F(RpgTargetManagerTest, TheNearestWinsAndAnEqualDistanceKeepsTheEarlierEntry) {
    // The farther target is registered first, so a pick that simply kept the first entry would
    // fail here.
    const uint32_t far = manager->Register(At(0.0f, 1.2f));
    const uint32_t first = manager->Register(At(10.0f, 1.0f));
    // 10 and -10 degrees differ only in the sign of x, so both distances come out exactly equal
    // and only the order of registration can decide.
    const uint32_t tie = manager->Register(At(-10.0f, 1.0f));
    manager->SelectTarget();
    EXPECT_NE(far, 0u);
    EXPECT_NE(tie, 0u);
    EXPECT_EQ(manager->GetCurrentId(), first);
    EXPECT_TRUE(manager->ActOnCurrentTarget(1));
    // The mode passed to the manager reaches the picked target's action unchanged.
    EXPECT_EQ(static_cast<PlainTarget*>(manager->GetCurrentTarget()->GetTarget())->acted, 1);
}

TEST_F(RpgTargetManagerTest, NoEntriesOrNoPlayerLeaveNoTarget) {
    // Starting from 77 shows that the 0 below is written by SelectTarget and is not just the
    // initial value.
    manager->SetCurrentId(77);
    manager->SelectTarget();
    EXPECT_EQ(manager->GetCurrentId(), 0u);
    EXPECT_FALSE(manager->ActOnCurrentTarget(0));
    // With a target registered, the missing player is the only reason left for the pick to do
    // nothing.
    manager->Register(At(0.0f, 1.0f));
    manager->SetPlayer(nullptr);
    manager->SetCurrentId(77);
    manager->SelectTarget();
    EXPECT_EQ(manager->GetCurrentId(), 77u);  // untouched: the frame's clear sets 0
}

}  // namespace
}  // namespace vesk
