// The world's object access on the installed world's map-object manager: places, shown and
// collision bits and collision sizes of live objects only, and the vehicles' presence from their
// ride records.
#include "game/world/objects/world_objects.h"

#include <gtest/gtest.h>

#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_tables.h"
#include "tests/game/field/world_fixture.h"

namespace vesk {
namespace {

class WorldObjectsTest : public test::WorldFixture {};

// One object is taken through its whole life, so the order of the steps counts: each refusal is
// checked before the step that makes the same call succeed, or after the delete.
TEST_F(WorldObjectsTest, OnlyLiveObjectsAreReadAndChanged) {
    // Start values that no later step writes, so a 9 still in place after the failed read shows
    // that the output was left alone.
    float at[3] = {9.0f, 9.0f, 9.0f};
    float yaw = 7.0f;
    EXPECT_FALSE(GetMapObjectPlace(0x10001, at, &yaw));  // no such object
    EXPECT_EQ(at[0], 9.0f);
    EXPECT_FALSE(IsShipPresent());  // no tables yet
    EXPECT_FALSE(IsAirshipPresent());
    MAP_OBJECT_DESC desc;
    desc.name = "hero";
    CMapObjectManager& objects = world->GetMapObjects();
    const uint32_t hero = objects.CreateMapObject(desc);
    ASSERT_NE(hero, 0u);
    EXPECT_TRUE(IsMapObjectLive(hero));

    const float place[3] = {1.0f, 2.0f, 3.0f};
    ASSERT_TRUE(SetMapObjectPlace(hero, place, 0.5f));
    ASSERT_TRUE(GetMapObjectPlace(hero, at, &yaw));
    EXPECT_EQ(at[2], 3.0f);
    EXPECT_EQ(yaw, 0.5f);
    // A reference to the manager's own record, so the flag checks below see each setter's effect
    // without a new lookup; it is not read after the delete.
    const MapObject& record = *objects.FindMapObjectByHandle(hero);
    EXPECT_EQ(record.placed, 1);
    EXPECT_EQ(record.placedPosition.y, 2.0f);

    ASSERT_TRUE(SetMapObjectShown(hero, true));
    ASSERT_TRUE(SetMapObjectCollision(hero, true));
    EXPECT_NE(record.flags0 & kMapObjectShown, 0);
    EXPECT_NE(record.flags1 & kMapObjectCollision, 0);
    SetMapObjectShown(hero, false);
    EXPECT_EQ(record.flags0 & kMapObjectShown, 0);

    float radius = 0.0f;
    float half = 0.0f;
    EXPECT_FALSE(GetMapObjectCollisionSize(hero, &radius, &half));  // no character size
    // The 0.4 comes back unchanged as the radius, while 1.8 is halved: 1.8 / 2 = 0.9.
    objects.FindMapObjectByHandle(hero)->charaSize = CHARA_COLLISION_SIZE{1, 0.4f, 1.8f};
    ASSERT_TRUE(GetMapObjectCollisionSize(hero, &radius, &half));
    EXPECT_FLOAT_EQ(radius, 0.4f);
    EXPECT_FLOAT_EQ(half, 0.9f);
    EXPECT_EQ(GetMapObjectActorIndex(hero), -1);

    // The handle value outlives its object, so both the query and the setter must refuse it from
    // here on.
    objects.DeleteMapObject(hero);
    EXPECT_FALSE(IsMapObjectLive(hero));
    EXPECT_FALSE(SetMapObjectShown(hero, true));

    // The ship is set alone first, which shows that the airship's answer does not follow the
    // ship's record.
    objects.GetShip()->present = 1;
    EXPECT_TRUE(IsShipPresent());
    EXPECT_FALSE(IsAirshipPresent());
    objects.GetAirShip()->present = 1;
    EXPECT_TRUE(IsAirshipPresent());
}

}  // namespace
}  // namespace vesk
