// A field character's slots through their load states with the model controller's queue, the
// motion layers read back without plays, and the leader's look-ahead while it walks and turns.
#include "game/world/party/chara_slots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "game/chara/mapobject/map_object_build.h"
#include "game/model/model_controller.h"
#include "game/world/objects/map_object_model.h"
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
        character->SetResourceLoadState(0, c.state);
        std::strcpy(character->resources.records[0].name, "extra.anm");
        EXPECT_EQ(PollExtraSlot(*character, 0), c.busy) << c.state;
        EXPECT_EQ(character->resources.records[0].LoadState(), c.after) << c.state;
    }
    EXPECT_EQ(character->resources.records[0].posted, 1);
    EXPECT_TRUE(models.HasQueuedRequest(character->model, kMdlRequestLoadAnime));
    EXPECT_TRUE(PollExtraSlots(*character));  // its request still waits
    models.ProcessRequests();
    EXPECT_FALSE(PollExtraSlots(*character));
    EXPECT_EQ(character->resources.records[0].LoadState(), 4u);

    character->SetPartLoadState(2, 1);
    character->parts.records[2].partId = 77;
    std::strcpy(character->parts.records[2].name, "hat.mdl");
    EXPECT_TRUE(PollPartSlots(*character));
    EXPECT_EQ(character->parts.records[2].LoadState(), 2u);
    EXPECT_TRUE(PollPartSlot(*character, 2));
    models.ProcessRequests();
    EXPECT_FALSE(PollPartSlot(*character, 2));  // loaded: the part is attached
    EXPECT_EQ(character->parts.records[2].LoadState(), 4u);
    EXPECT_TRUE(models.HasQueuedRequest(character->model, kMdlRequestSetMesh));
    EXPECT_FALSE(PollPartSlot(*character, 9));  // no such slot
}

// The record keeps a mask of its loading slots so the loading test reads one word; over slots
// starting, finishing, failing, being cancelled and released in any order, each bit, and the
// answer, are those of reading every slot record.
TEST_F(CharaSlotsTest, TheKeptLoadingAnswerIsTheOneOfEverySlotRecord) {
    auto scanned = [](const MapObject& object) {
        bool loading = IsMapObjectLoadingState(object.loadState);
        for (const MAP_OBJECT_PART_SLOT& part : object.parts.records) loading |= IsMapObjectLoadingState(part.LoadState());
        for (const MAP_OBJECT_RES_SLOT& slot : object.resources.records) loading |= IsMapObjectLoadingState(slot.LoadState());
        return loading;
    };
    auto bitsAgree = [](const MapObject& object) {
        for (uint32_t i = 0; i < MapObject::kPartSlots; ++i)
            if (((object.loadingSlots >> i) & 1u) != (IsMapObjectLoadingState(object.parts.records[i].LoadState()) ? 1u : 0u))
                return false;
        for (uint32_t i = 0; i < MapObject::kResourceSlots; ++i)
            if (((object.loadingSlots >> (MapObject::kPartSlots + i)) & 1u) !=
                (IsMapObjectLoadingState(object.resources.records[i].LoadState()) ? 1u : 0u))
                return false;
        return (object.loadingSlots >> (MapObject::kPartSlots + MapObject::kResourceSlots)) == 0;
    };
    const char* const files[] = {"a.q7mt", "b.q7ma", "c.mevbin", "d.q7pk", "e.txt"};
    const char* const parts[] = {"p1.q7pk", "p2.q7pk", "p3.q7pk"};
    const uint32_t oddStates[] = {0xFFFFFFFFu, 4, 5, 1, 2, 3, 0};  // failed, done, unknown, loading ones, idle
    uint32_t seed = 12345u;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    int loadingSteps = 0;
    int idleSteps = 0;
    for (int step = 0; step < 3000; ++step) {
        const uint32_t op = next(12);
        switch (op) {
        case 0:
        case 1: {  // an extra file asked for (a text file is refused, a full table refuses)
            const MAP_OBJECT_RESOURCE resource{next(4), 1u << next(3), files[next(5)]};
            AddMapObjectResource(*character, resource);
            break;
        }
        case 2: SetMapObjectPart(*character, static_cast<int32_t>(next(6)) - 1, parts[next(3)]); break;
        case 3:
        case 4: PollExtraSlot(*character, next(MapObject::kResourceSlots + 1)); break;
        case 5: PollPartSlot(*character, next(MapObject::kPartSlots + 1)); break;
        case 6: models.ProcessRequests(); break;
        case 7:
            if (next(2) == 0) ReleaseMapObjectExtra(*character, next(4) == 0 ? 0 : varo::CalcNameHash(files[next(5)]));
            else ReleaseMapObjectExtras(*character, 1u << next(3));
            break;
        case 8: {  // a slot, or the record itself, fails or is set by hand
            const uint32_t state = oddStates[next(7)];
            if (next(3) == 0) character->SetPartLoadState(next(MapObject::kPartSlots), state);
            else if (next(2) == 0) character->SetResourceLoadState(next(MapObject::kResourceSlots), state);
            else character->loadState = static_cast<int32_t>(state);
            break;
        }
        case 9:
            if (next(4) == 0) CancelMapObjectLoad(*character);
            break;
        case 10:
            if (next(8) == 0) {
                ReleaseMapObjectModel(*character);
                character->model = MDL_HANDLE{0x1234, 3};
            }
            break;
        default:
            if (next(3) == 0) character->EmptyResourceSlot(next(MapObject::kResourceSlots));
            else character->EmptyPartSlot(next(MapObject::kPartSlots));
            break;
        }
        ASSERT_EQ(IsMapObjectLoading(*character), scanned(*character)) << "step " << step << " op " << op;
        ASSERT_TRUE(bitsAgree(*character)) << "step " << step << " op " << op;
        (scanned(*character) ? loadingSteps : idleSteps) += 1;
    }
    // Both answers were met often, so the walk went through loads and back to idle.
    EXPECT_GT(loadingSteps, 300);
    EXPECT_GT(idleSteps, 300);
}

TEST_F(CharaSlotsTest, ARequestedSlotWithoutAModelWaits) {
    character->model = MDL_HANDLE{};
    character->SetPartLoadState(0, 1);
    EXPECT_TRUE(PollPartSlot(*character, 0));
    EXPECT_EQ(character->parts.records[0].LoadState(), 1u);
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
