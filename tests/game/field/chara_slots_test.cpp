// A field character's slots through their load states with the model controller's queue, the
// motion layers read back without plays, and the leader's look-ahead while it walks and turns.
#include "game/world/chara_slots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "game/model/model_controller.h"
#include "tests/game/field/field_world_fixture.h"

namespace vesk {
namespace {

constexpr float kDegree = 0.017453292f;

class CharaSlotsTest : public test::FieldWorldFixture {
protected:
    void SetUp() override {
        test::FieldWorldFixture::SetUp();
        ASSERT_TRUE(models.Init(7, 8, 8));
        previousModels = SetModelController(&models);
        character = &Object(AddObject("chara", varo::TVector3()));
        character->model = MDL_HANDLE{0x1234, 3};  // a model the controller does not know: not ready
    }
    void TearDown() override {
        character->model = MDL_HANDLE{};
        SetModelController(previousModels);
        models.Term();
        test::FieldWorldFixture::TearDown();
    }

    CModelController models;
    CModelController* previousModels = nullptr;
    MapObject* character = nullptr;
};

TEST_F(CharaSlotsTest, SlotsRunFromRequestedThroughLoadingToDone) {
    struct Case {
        uint32_t state;
        bool busy;
        uint32_t after;
    };
    // Idle and done slots are not busy; a requested one posts its load and loads.
    for (const Case& c : {Case{0xFFFFFFFFu, false, 0xFFFFFFFFu}, Case{0, false, 0}, Case{4, false, 4},
                          Case{1, true, 2}}) {
        character->resources.records[0].loadState = c.state;
        std::strcpy(character->resources.records[0].name, "extra.anm");
        EXPECT_EQ(PollExtraSlot(*character, 0), c.busy) << c.state;
        EXPECT_EQ(character->resources.records[0].loadState, c.after) << c.state;
    }
    EXPECT_EQ(character->resources.records[0].posted, 1);
    EXPECT_TRUE(models.HasQueuedRequest(character->model, kMdlRequestLoadAnime));
    EXPECT_TRUE(PollExtraSlots(*character));  // its request still waits
    models.ProcessRequests();
    EXPECT_FALSE(PollExtraSlots(*character));
    EXPECT_EQ(character->resources.records[0].loadState, 4u);

    character->parts.records[2].loadState = 1;
    character->parts.records[2].partId = 77;
    std::strcpy(character->parts.records[2].name, "hat.mdl");
    EXPECT_TRUE(PollPartSlots(*character));
    EXPECT_EQ(character->parts.records[2].loadState, 2u);
    EXPECT_TRUE(PollPartSlot(*character, 2));
    models.ProcessRequests();
    EXPECT_FALSE(PollPartSlot(*character, 2));  // loaded: the part is attached
    EXPECT_EQ(character->parts.records[2].loadState, 4u);
    EXPECT_TRUE(models.HasQueuedRequest(character->model, kMdlRequestSetMesh));
    EXPECT_FALSE(PollPartSlot(*character, 9));  // no such slot
}

TEST_F(CharaSlotsTest, ARequestedSlotWithoutAModelWaits) {
    character->model = MDL_HANDLE{};
    character->parts.records[0].loadState = 1;
    EXPECT_TRUE(PollPartSlot(*character, 0));
    EXPECT_EQ(character->parts.records[0].loadState, 1u);
    EXPECT_FALSE(models.IsPending());
}

TEST_F(CharaSlotsTest, LayersWithoutAPlayAreCleared) {
    CHARA_MOTION_LAYER_STATE states[2];
    states[0].playHandle = 5;
    states[0].motionHash = 9;
    states[1].motionHash = 4;
    ReadMotionLayers(character->model, states, 2);
    EXPECT_EQ(states[0].motionHash, 0u);
    EXPECT_EQ(states[0].playHandle, 0u);
    EXPECT_EQ(states[1].motionHash, 0u);
    CHARA_MOTION_LAYER_REQUEST request;
    request.first.motionHash = 3;
    request.pending = 1;
    ApplyMotionLayers(character->model, &request, states, 1);
    EXPECT_EQ(request.pending, 1);  // nothing plays on a model without animation: kept for later
}

TEST_F(CharaSlotsTest, TheLeadersTurnGrowsToEightyDegreesAndStraightWalksSetNoPoint) {
    MapObject& leader = Object(player);
    EXPECT_FALSE(UpdateLookAhead(leader, varo::TVector3(0, 0, 1), 0.1f));  // straight ahead, flat
    EXPECT_EQ(leader.drive.turnSide, 0);
    const varo::TVector3 left(std::sin(40.0f * kDegree), 0.0f, std::cos(40.0f * kDegree));
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(UpdateLookAhead(leader, left, 0.1f));
    EXPECT_EQ(leader.drive.turnSide, 1);
    EXPECT_NEAR(leader.drive.turnAngle, 80.0f * kDegree, 1e-4f);  // 50 + 15 x 2, capped
    EXPECT_EQ(leader.drive.lookAtMode, kCharaLookAtPoint);
    EXPECT_GT(leader.drive.lookAtPoint.x, 0.0f);  // one unit from the head, turned to its side
    // The other side starts again at 50 degrees.
    const varo::TVector3 right(-left.x, 0.0f, left.z);
    ASSERT_TRUE(UpdateLookAhead(leader, right, 0.1f));
    EXPECT_EQ(leader.drive.turnSide, 2);
    EXPECT_NEAR(leader.drive.turnAngle, 51.5f * kDegree, 1e-4f);
    // Another character gets no turn look.
    MapObject& other = Object(AddObject("other", varo::TVector3(5, 0, 0)));
    EXPECT_FALSE(UpdateLookAhead(other, left, 0.1f));
}

}  // namespace
}  // namespace vesk
