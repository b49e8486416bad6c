// The field camera's parts that stand alone: the vertical follow through a jump and a fall, and
// the battle focus points of a camera target (the character's body, a point without a model to
// size it, a point alone) with the targets that give none, and the secondary target.
#include "game/scene/field/field_camera.h"

#include <gtest/gtest.h>

#include <memory>

#include "game/battle/battle_manager.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {

class FieldCameraTest : public ::testing::Test {
protected:
    varo::test::TestAllocator allocator;
    varo::test::AllocatorTableScope scope{&allocator, {7, 36}};
    CScnGameWorld world;
};

// A jump of 2 units on flat ground raises the followed height towards 0.6 (the jump follow factor
// 0.3), eased over the blend time; landing takes it back; falling 0.2 below the stored ground
// drops the ground, and the height follows the fall.
TEST_F(FieldCameraTest, TheCameraHeightFollowsAJumpByItsFactorAndAFallWhole) {
    constexpr float dt = 1.0f / 60.0f;
    EXPECT_FLOAT_EQ(FollowCameraHeight(world, varo::TVector3(0.0f, 0.0f, 0.0f), false, dt), 0.0f);
    float y = FollowCameraHeight(world, varo::TVector3(0.0f, 2.0f, 0.0f), true, dt);
    EXPECT_NEAR(y, 0.6f * dt / 0.1f, 1e-5f);  // the first step of the blend towards 0.6
    for (int i = 0; i < 120; ++i) y = FollowCameraHeight(world, varo::TVector3(0.0f, 2.0f, 0.0f), true, dt);
    EXPECT_NEAR(y, 0.6f, 1e-3f);
    y = FollowCameraHeight(world, varo::TVector3(0.0f, 0.0f, 0.0f), false, dt);
    EXPECT_LT(y, 0.6f);  // the blend's remaining time eases the landing
    for (int i = 0; i < 30; ++i) y = FollowCameraHeight(world, varo::TVector3(0.0f, 0.0f, 0.0f), false, dt);
    EXPECT_NEAR(y, 0.0f, 1e-3f);
    // Below the stored ground by more than 0.2: the ground is dropped and the fall is followed.
    y = FollowCameraHeight(world, varo::TVector3(0.0f, -0.5f, 0.0f), true, dt);
    EXPECT_EQ(world.GetCameraValues().groundStored, 0u);
    EXPECT_FLOAT_EQ(y, -0.5f);
    EXPECT_FLOAT_EQ(FollowCameraHeight(world, varo::TVector3(0.0f, -3.0f, 0.0f), true, dt), -3.0f);
}

TEST_F(FieldCameraTest, ACameraTargetGivesItsFocusPointsOnlyForItsLiveCharacter) {
    MAP_OBJECT_DESC desc;
    desc.name = "foe";
    const uint32_t foe = world.GetMapObjects().CreateMapObject(desc);
    ASSERT_NE(foe, 0u);
    MapObject& body = *world.GetMapObjects().FindMapObjectByHandle(foe);
    body.position = varo::TVector3(1.0f, 0.0f, -4.0f);
    body.charaSize.valid = 1;
    body.charaSize.radius = 0.8f;
    body.charaSize.height = 2.5f;

    auto battle = std::make_unique<CBattleManager>();
    CBattleManager* before = SetBattleManager(battle.get());
    constexpr uint32_t kChara = (1u << 16) | 7u;
    battle->m_charas[7].inUse = kChara;
    battle->m_charas[7].objectHandle = foe;
    BTL_CAMERA_TARGET& target = battle->m_cameraTargets[2];
    target.id = 3;
    target.chara = kChara;
    target.position[0] = 1.0f;
    target.position[1] = 1.6f;
    target.position[2] = -4.0f;
    battle->m_cameraTargetId = 3;

    struct Case {
        uint8_t mode;
        uint32_t chara;
        uint32_t points;
        float firstY;
        float firstWidth;
    };
    const Case cases[] = {
        {0, kChara, 1, 0.0f, 0.8f},  // the body
        {1, kChara, 1, 0.0f, 0.8f},  // no model to size the point: the body alone
        {2, kChara, 1, 1.6f, 0.5f},  // the point alone
        {7, kChara, 0, 0.0f, 0.0f},  // no such mode
        {0, (2u << 16) | 7u, 0, 0.0f, 0.0f},  // another character in the slot
        {0, (1u << 16) | 195u, 0, 0.0f, 0.0f},  // past the battle characters
        {0, 0, 0, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " chara " << c.chara);
        target.mode = c.mode;
        target.chara = c.chara;
        FIELD_FOCUS_POINT points[3];
        ASSERT_EQ(CollectBattleFocusPoints(world, 0.0f, points), c.points);
        if (c.points == 0) continue;
        EXPECT_FLOAT_EQ(points[0].position.y, c.firstY);
        EXPECT_FLOAT_EQ(points[0].width, c.firstWidth);
        if (c.points == 2) { EXPECT_FLOAT_EQ(points[1].height, 2.5f); }
    }
    // A field object that has gone gives nothing either.
    target.mode = 0;
    target.chara = kChara;
    world.GetMapObjects().DeleteMapObject(foe);
    FIELD_FOCUS_POINT points[3];
    EXPECT_EQ(CollectBattleFocusPoints(world, 0.0f, points), 0u);
    SetBattleManager(before);
}

// Without a current camera target the secondary target is framed only inside its area (no
// encounter here), with its own point; an id naming no target gives no focus.
TEST_F(FieldCameraTest, TheSecondaryTargetIsFramedInsideItsAreaOnly) {
    MAP_OBJECT_DESC desc;
    desc.name = "second";
    const uint32_t foe = world.GetMapObjects().CreateMapObject(desc);
    ASSERT_NE(foe, 0u);
    auto battle = std::make_unique<CBattleManager>();
    CBattleManager* before = SetBattleManager(battle.get());
    constexpr uint32_t kChara = (1u << 16) | 4u;
    battle->m_charas[4].inUse = kChara;
    battle->m_charas[4].objectHandle = foe;
    BTL_CAMERA_TARGET& target = battle->m_cameraTargets[5];
    target.id = 8;
    target.chara = kChara;
    target.mode = 2;
    target.position[1] = 3.5f;

    struct Case {
        uint32_t id;
        uint8_t area;
        uint32_t points;
    };
    const Case cases[] = {{8, 0, 0}, {8, 1, 1}, {9, 1, 0}, {0, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << " area " << int(c.area));
        battle->secondaryTargetId = c.id;
        battle->secondaryTargetArea = c.area;
        FIELD_FOCUS_POINT points[3];
        ASSERT_EQ(CollectBattleFocusPoints(world, 0.0f, points), c.points);
        if (c.points != 0) { EXPECT_FLOAT_EQ(points[0].position.y, 3.5f); }
    }
    // A current target wins over the secondary one.
    battle->m_cameraTargets[0] = target;
    battle->m_cameraTargets[0].id = 2;
    battle->m_cameraTargets[0].mode = 0;
    battle->m_cameraTargetId = 2;
    battle->secondaryTargetId = 8;
    FIELD_FOCUS_POINT points[3];
    ASSERT_EQ(CollectBattleFocusPoints(world, 0.0f, points), 1u);
    EXPECT_FLOAT_EQ(points[0].position.y, 0.0f);  // the body, not the secondary point
    SetBattleManager(before);
}

}  // namespace
}  // namespace vesk
