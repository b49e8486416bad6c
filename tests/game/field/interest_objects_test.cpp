// Interest objects built from a map's tables: a configuration without a layout record gives no
// object, the look target comes from the interest layouts first and the map's layouts second, a
// full list skips points; picking by category; removing leaves the map's own records alone; an
// object the event controls follows its event character.
#include "game/field/interest_objects.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/runtime/random_channels.h"
#include "game/data/maps/map_config.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {

AreaShape Shape(uint32_t id, float x, float y, float z, float radius, float height) {
    AreaShape s{};
    s.id = id;
    s.x = x;
    s.y = y;
    s.z = z;
    s.yaw = 0.5f;
    s.a = radius;
    s.b = height;
    return s;
}

MapInterestPointRecord Config(uint32_t id, uint32_t look, uint8_t category) {
    MapInterestPointRecord r{};
    r.id = id;
    r.secondName = look;
    r.value4 = category;
    return r;
}

class InterestObjectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        varo::SeedRandomChannels(3);
        configRecords = {Config(1, 0, 3), Config(2, 50, 4), Config(3, 60, 3), Config(4, 0, 3), Config(0, 0, 3)};
        layoutRecords = {Shape(1, 0, 5, 0, 1.5f, 2), Shape(2, 4, 0, 4, 1, 1), Shape(3, 8, 0, 8, 1, 1),
                         Shape(50, 9, 9, 9, 0, 0)};
        mapRecords = {Shape(60, 7, 7, 7, 0, 0)};
        configs.m_points.Init(configRecords.data(), static_cast<uint32_t>(configRecords.size()));
        configs.MarkLoaded(nullptr, 0);
        layouts.m_shapes.Init(layoutRecords.data(), static_cast<uint32_t>(layoutRecords.size()));
        layouts.MarkLoaded(nullptr, 0);
        mapLayouts.m_shapes.Init(mapRecords.data(), static_cast<uint32_t>(mapRecords.size()));
        mapLayouts.MarkLoaded(nullptr, 0);
        ASSERT_TRUE(lists.CreateInterestLists(8, 128, 32, 32));
    }
    void TearDown() override { lists.ReleaseInterestLists(); }

    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc};
    std::vector<MapInterestPointRecord> configRecords;
    std::vector<AreaShape> layoutRecords;
    std::vector<AreaShape> mapRecords;
    GDSMapInterestPointConfig configs;
    GDSLayoutConfig layouts;
    GDSLayoutConfig mapLayouts;
    CInterestLists lists;
};

TEST_F(InterestObjectsTest, TheMapsPointsBecomeObjects) {
    lists.Build(&configs, &layouts, &mapLayouts);
    ASSERT_EQ(lists.Objects().GetCount(), 3u);  // id 4 has no layout, id 0 is skipped
    const CInterestObject* one = lists.FindInterestObject(1);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->position.y, 5.0f);
    EXPECT_EQ(one->position.w, 0.5f);
    EXPECT_EQ(one->reach, 7.0f);  // y 5 plus the height 2
    EXPECT_EQ(one->radius, 1.5f);
    EXPECT_EQ(one->lookTarget, nullptr);
    EXPECT_EQ(one->active, 1);
    EXPECT_EQ(one->weight, 1.0f);
    EXPECT_EQ(lists.FindInterestObject(2)->lookTarget->id, 50u);  // the interest layouts first
    EXPECT_EQ(lists.FindInterestObject(3)->lookTarget->id, 60u);  // then the map's
    EXPECT_EQ(lists.FindInterestObject(4), nullptr);

    // Removing an object whose look target is a map record leaves that record alone.
    EXPECT_TRUE(lists.RemoveInterestObject(3));
    EXPECT_EQ(lists.FindInterestObject(3), nullptr);
    EXPECT_EQ(mapLayouts.FindLayoutPosRecord(60u)->id, 60u);
    EXPECT_FALSE(lists.RemoveInterestObject(99));
}

TEST_F(InterestObjectsTest, PickChoosesWithinTheCategory) {
    lists.Build(&configs, &layouts, &mapLayouts);
    for (int i = 0; i < 20; ++i) {
        const CInterestObject* picked = lists.PickInterestObject(3);
        ASSERT_NE(picked, nullptr);
        EXPECT_TRUE(picked->id == 1 || picked->id == 3);
    }
    EXPECT_EQ(lists.PickInterestObject(4)->id, 2u);
    EXPECT_EQ(lists.PickInterestObject(9), nullptr);
    bool sawTwo = false;
    for (int i = 0; i < 40; ++i) sawTwo = sawTwo || lists.PickInterestObject(0)->id == 2;
    EXPECT_TRUE(sawTwo);  // category 0: any object
}

TEST_F(InterestObjectsTest, AFullListSkipsPointsAndTheWorldsOwnRecordsGoWithTheirObject) {
    lists.ReleaseInterestLists();
    ASSERT_TRUE(lists.CreateInterestLists(8, 2, 4, 4));
    lists.Build(&configs, &layouts, &mapLayouts);
    EXPECT_EQ(lists.Objects().GetCount(), 2u);
    EXPECT_EQ(lists.FindInterestObject(3), nullptr);

    INTEREST_LAYOUT_INFO_DATA* own = lists.Layouts().GetElement(lists.Layouts().InsertKey(77u));
    ASSERT_NE(own, nullptr);
    lists.FindInterestObject(1)->lookTarget = own;
    EXPECT_EQ(lists.FindInterestLayout(77), own);
    EXPECT_TRUE(lists.RemoveInterestObject(1));
    EXPECT_EQ(lists.FindInterestLayout(77), nullptr);
}

// An event character's interest object follows it only while the event controls the object and
// the object has a node: the position node takes the character's place and yaw, the direction
// node gives the look point 0.4 along its direction (its vector, else its yaw); each follow is
// queued for the object's update while the request list has room.
TEST_F(InterestObjectsTest, AnObjectTheEventControlsFollowsItsCharacter) {
    lists.Build(&configs, &layouts, &mapLayouts);
    CInterestObject& object = *lists.FindInterestObject(1);
    const varo::TVector3 at(10.0f, 1.0f, -2.0f);
    varo::TVector3 look(-1.0f, -1.0f, -1.0f);
    object.nodeFlags = kInterestNodePosition;  // not the event's
    EXPECT_FALSE(lists.FollowEventCharacter(1, at, 0.5f, &look));
    object.nodeFlags = kInterestEventControlled;  // no node
    EXPECT_FALSE(lists.FollowEventCharacter(1, at, 0.5f, &look));
    EXPECT_FLOAT_EQ(object.position.x, 0.0f);
    EXPECT_EQ(lists.GetRequestCount(), 0u);
    EXPECT_FALSE(lists.FollowEventCharacter(99, at, 0.5f, &look));  // no such object

    object.nodeFlags = kInterestEventControlled | kInterestNodePosition;
    EXPECT_FALSE(lists.FollowEventCharacter(1, at, 0.5f, &look));  // placed, no look
    EXPECT_FLOAT_EQ(object.position.x, 10.0f);
    EXPECT_FLOAT_EQ(object.position.z, -2.0f);
    EXPECT_FLOAT_EQ(object.position.w, 0.5f);
    EXPECT_FLOAT_EQ(look.x, -1.0f);
    ASSERT_EQ(lists.GetRequestCount(), 1u);
    EXPECT_EQ(lists.GetRequest(0)->id, 1u);
    EXPECT_EQ(lists.GetRequest(0)->request, kInterestRequestUpdate);

    struct Case {
        varo::TVector4 direction;
        varo::TVector3 expected;
    };
    const Case cases[] = {{varo::TVector4(0.0f, 0.0f, 5.0f, 0.0f), varo::TVector3(10.0f, 1.0f, -1.6f)},
                          {varo::TVector4(3.0f, 0.0f, 4.0f, 0.0f), varo::TVector3(10.24f, 1.0f, -1.68f)},
                          {varo::TVector4(0.0f, 0.0f, 0.0f, 1.5707964f), varo::TVector3(10.4f, 1.0f, -2.0f)}};
    object.nodeFlags = kInterestEventControlled | kInterestNodeDirection;
    for (const Case& c : cases) {
        object.direction = c.direction;
        ASSERT_TRUE(lists.FollowEventCharacter(1, at, 0.5f, &look));
        EXPECT_NEAR(look.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(look.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(look.z, c.expected.z, 1e-5f);
    }
    EXPECT_FLOAT_EQ(object.position.x, 10.0f);
    for (uint32_t i = 0; i < kInterestRequestCapacity; ++i) lists.FollowEventCharacter(1, at, 0.5f, &look);
    EXPECT_EQ(lists.GetRequestCount(), kInterestRequestCapacity);  // full: it still follows
    EXPECT_TRUE(lists.FollowEventCharacter(1, at, 0.5f, &look));
    lists.ClearInterestLists();
    EXPECT_EQ(lists.GetRequestCount(), 0u);
}

}  // namespace
}  // namespace vesk
