// The party's navigation list: one entry handled every third frame in rotation, a prioritised
// entry first without moving the rotation on, the refusals of SetGoal, and the entry of an
// object that has gone.
#include "game/world/navi/party_navi_list.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/game/field/field_world_fixture.h"

namespace vesk {
namespace {

class PartyNaviListTest : public test::FieldWorldFixture {
protected:
    // The entry each of `frames` updates handled (-1: none that frame).
    std::vector<int> Handled(uint32_t frames) {
        std::vector<int> out;
        for (uint32_t f = 0; f < frames; ++f) {
            const uint32_t before = list.GetLastHandled();
            list.Update(*world);
            const uint32_t after = list.GetLastHandled();
            out.push_back(after != before ? static_cast<int>(after) : -1);
        }
        return out;
    }
    PartyNaviList list;
};

TEST_F(PartyNaviListTest, OneEntryEveryThirdFrameInRotationWithThePrioritisedFirst) {
    const uint32_t a = AddObject("a", varo::TVector3());
    const uint32_t b = AddObject("b", varo::TVector3());
    const uint32_t c = AddObject("c", varo::TVector3());
    EXPECT_EQ(list.SetGoal(a, varo::TVector3(1.0f, 0.0f, 0.0f)), 1u);
    EXPECT_EQ(list.SetGoal(b, varo::TVector3(2.0f, 0.0f, 0.0f)), 2u);
    EXPECT_EQ(list.SetGoal(c, varo::TVector3(3.0f, 0.0f, 0.0f)), 3u);
    EXPECT_EQ(list.SetGoal(a, varo::TVector3(4.0f, 0.0f, 0.0f)), 1u);  // the goal of its entry
    EXPECT_FLOAT_EQ(list.GetEntry(0).goal.x, 4.0f);
    const std::vector<int> rotation{1, -1, -1, 2, -1, -1, 0, -1, -1};
    EXPECT_EQ(Handled(9), rotation);
    // c goes first; the rotation then goes on from where it stood.
    list.Prioritise(c);
    list.Prioritise(c);  // queued once
    const std::vector<int> prioritised{2, -1, -1, 1, -1, -1, 2};
    EXPECT_EQ(Handled(7), prioritised);
}

// However many members ask to go first, frame after frame, the list plans at most one route every
// third frame: over 300 frames with four members queued each frame, 100 entries are handled.
TEST_F(PartyNaviListTest, PrioritisedMembersStillGetOneRouteEveryThirdFrame) {
    uint32_t members[4];
    for (uint32_t i = 0; i < 4; ++i) {
        members[i] = AddObject("m", varo::TVector3(static_cast<float>(i), 0.0f, 0.0f));
        ASSERT_EQ(list.SetGoal(members[i], varo::TVector3(10.0f, 0.0f, 0.0f)), i + 1);
    }
    uint32_t handled = 0;
    uint32_t perMember[4] = {};
    for (uint32_t frame = 0; frame < 300; ++frame) {
        for (uint32_t member : members) list.Prioritise(member);
        const std::vector<int> one = Handled(1);
        if (one[0] < 0) continue;
        ++handled;
        ASSERT_LT(one[0], 4);
        ++perMember[one[0]];
    }
    EXPECT_EQ(handled, 100u);
    for (uint32_t count : perMember) EXPECT_EQ(count, 25u);  // the queue serves every member in turn
}

TEST_F(PartyNaviListTest, SetGoalRefusesNoMemberAndAFullListAndAGoneObjectLosesItsEntry) {
    EXPECT_EQ(list.SetGoal(0, varo::TVector3()), 0u);
    for (uint32_t i = 0; i < PartyNaviList::kCapacity; ++i) EXPECT_EQ(list.SetGoal(100 + i, varo::TVector3()), i + 1);
    EXPECT_EQ(list.SetGoal(999, varo::TVector3()), 0u);
    list.Clear();
    const uint32_t a = AddObject("a", varo::TVector3());
    list.SetGoal(a, varo::TVector3());
    world->GetMapObjects().DeleteMapObject(a);
    list.Update(*world);  // the rotation comes back to the only entry
    EXPECT_EQ(list.GetEntry(0).member, 0u);
    EXPECT_EQ(list.SetGoal(a, varo::TVector3()), 1u);
    list.SetInUse(a, true);
    EXPECT_TRUE(list.GetInUse(a));
    list.Remove(a);
    EXPECT_FALSE(list.GetInUse(a));
    EXPECT_EQ(list.GetRoute(a), 0u);
}

}  // namespace
}  // namespace vesk
