// The check-area tracker: transitions with their masks, the four remembered areas, lingering
// contacts, a callback that stops the walk; and the world's area and contact lists.
#include "game/world/map/check_areas.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/field/map_data.h"
#include "game/world/map/layout_records.h"
#include "tests/game/field/field_world_fixture.h"
#include "tests/support/peek/game/world/map/check_areas_peek.h"

namespace vesk {
namespace {

// An area that holds the points with x in [lo, hi].
struct Strip final : IColInfo {
    float lo = 0.0f;
    float hi = 1.0f;
    bool IsPointInside(const varo::TVector3& p) const override { return p.x >= lo && p.x <= hi; }
};

struct Call {
    uint32_t code, id, value, kind;
};
std::vector<Call> g_calls;
uint32_t g_stopAt = 0;  // the id whose call answers 0

uint32_t Record(uint32_t code, uint32_t id, uint32_t value, uint32_t kind) {
    g_calls.push_back({code, id, value, kind});
    return id == g_stopAt ? 0u : 1u;
}

class CheckAreaTrackerTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_calls.clear();
        g_stopAt = 0;
        tracker->Reset();
    }
    CheckAreaEntry Area(const IColInfo* area, uint32_t id, float linger = -1.0f) {
        CheckAreaEntry e;
        e.area = area;
        e.id = id;
        e.value = id * 10;
        e.linger = linger;
        return e;
    }
    uint32_t CodeOf(uint32_t id) const {
        for (const Call& c : g_calls) {
            if (c.id == id) return c.code;
        }
        return 99;
    }
    uint32_t Step(float x, uint32_t mask = 0) {
        g_calls.clear();
        tracker->Walk(varo::TVector3(x, 0.0f, 0.0f), Record, mask, true);
        return CodeOf(1);
    }
    std::unique_ptr<CheckAreaTracker> tracker = std::make_unique<CheckAreaTracker>();
};

TEST_F(CheckAreaTrackerTest, EnterOnceThenStayThenOneLeave) {
    Strip strip;
    tracker->AddArea(Area(&strip, 1));
    EXPECT_EQ(Step(0.5f), kCheckAreaEnter);
    EXPECT_EQ(Step(0.6f), kCheckAreaStay);
    EXPECT_EQ(vesk::CheckAreaTrackerPeek::GetEntered(*tracker).count, 1u);
    EXPECT_EQ(Step(5.0f), kCheckAreaLeave);
    EXPECT_EQ(Step(5.0f), kCheckAreaNone);
    EXPECT_EQ(vesk::CheckAreaTrackerPeek::GetEntered(*tracker).count, 0u);
    ASSERT_EQ(g_calls.size(), 1u);  // a call is made for "nothing" too
    EXPECT_EQ(g_calls[0].value, 10u);
    EXPECT_EQ(g_calls[0].kind, 1u);
}

TEST_F(CheckAreaTrackerTest, TheMaskChoosesWhatIsReported) {
    struct Case {
        uint32_t mask;
        uint32_t enter, stay, leave;
    };
    for (const Case& c : {Case{0, 1, 4, 2}, Case{1, 1, 0, 0}, Case{2, 0, 0, 2}, Case{4, 4, 4, 0}}) {
        tracker->Reset();
        Strip strip;
        tracker->AddArea(Area(&strip, 1));
        EXPECT_EQ(Step(0.5f, c.mask), c.enter) << c.mask;
        EXPECT_EQ(Step(0.5f, c.mask), c.stay) << c.mask;
        EXPECT_EQ(Step(9.0f, c.mask), c.leave) << c.mask;
    }
}

TEST_F(CheckAreaTrackerTest, AFifthAreaFindsNoSlotAndIsEnteredEveryFrame) {
    Strip strip;
    for (uint32_t id = 1; id <= 5; ++id) tracker->AddArea(Area(&strip, id));
    for (int frame = 0; frame < 3; ++frame) {
        g_calls.clear();
        tracker->Walk(varo::TVector3(0.5f, 0.0f, 0.0f), Record, 0, true);
        EXPECT_EQ(CodeOf(5), kCheckAreaEnter) << frame;
        EXPECT_EQ(CodeOf(4), frame == 0 ? kCheckAreaEnter : kCheckAreaStay) << frame;
    }
    EXPECT_EQ(vesk::CheckAreaTrackerPeek::GetEntered(*tracker).count, 4u);
}

TEST_F(CheckAreaTrackerTest, ATouchedContactLingersAndIsFreedWithoutALeave) {
    CheckAreaEntry contact;
    contact.id = 7;
    contact.kind = 0;
    contact.linger = 0.5f;
    // Touched in one frame only.
    tracker->AddContact(contact);
    tracker->Walk(varo::TVector3(), Record, 0, true);
    EXPECT_EQ(vesk::CheckAreaTrackerPeek::GetContactCount(*tracker), 0u);  // emptied as asked
    float held = 0.0f;
    while (vesk::CheckAreaTrackerPeek::GetEntered(*tracker).count != 0 && held < 2.0f) {
        tracker->Linger(0.1f);
        held += 0.1f;
    }
    EXPECT_NEAR(held, 0.6f, 0.05f);  // freed in the frame its time fell below 0
    // Touched every frame: kept while touched, freed in the first frame after the last touch.
    for (int frame = 0; frame < 20; ++frame) {
        tracker->AddContact(contact);
        tracker->Walk(varo::TVector3(), Record, 0, true);
        tracker->Linger(0.1f);
        EXPECT_EQ(vesk::CheckAreaTrackerPeek::GetEntered(*tracker).count, 1u) << frame;
    }
    tracker->Linger(0.1f);
    EXPECT_EQ(vesk::CheckAreaTrackerPeek::GetEntered(*tracker).count, 0u);
    EXPECT_EQ(vesk::CheckAreaTrackerPeek::GetEntered(*tracker).slots[0].id, 0u);
    // An area without a linger time is never freed by lingering.
    Strip strip;
    tracker->AddArea(Area(&strip, 1));
    Step(0.5f);
    for (int i = 0; i < 10; ++i) tracker->Linger(1.0f);
    EXPECT_EQ(vesk::CheckAreaTrackerPeek::GetEntered(*tracker).count, 1u);
}

TEST_F(CheckAreaTrackerTest, ACallbackAnsweringZeroStopsTheWalkBeforeTheContacts) {
    Strip strip;
    tracker->AddArea(Area(&strip, 1));
    tracker->AddArea(Area(&strip, 2));
    CheckAreaEntry contact;
    contact.id = 3;
    tracker->AddContact(contact);
    g_stopAt = 1;
    const CheckAreaResult result = tracker->Walk(varo::TVector3(0.5f, 0.0f, 0.0f), Record, 0, true);
    EXPECT_EQ(result.code, kCheckAreaEnter);
    EXPECT_EQ(result.kind, 1);
    EXPECT_EQ(result.aux, 2);
    EXPECT_EQ(result.index, 0);
    EXPECT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(vesk::CheckAreaTrackerPeek::GetContactCount(*tracker),
              1u);  // not emptied: the walk did not reach its end
    // Marking the contacts entered remembers them without a call.
    tracker->MarkContactsEntered();
    EXPECT_EQ(vesk::CheckAreaTrackerPeek::GetEntered(*tracker).count, 2u);
    EXPECT_EQ(g_calls.size(), 1u);
}

// The entry pass calls back for every area with whether it was newly remembered: an area still
// remembered, or one that finds no free slot, is not new; one left is forgotten. The contacts
// count as inside and are emptied once the pass reaches its end.
TEST_F(CheckAreaTrackerTest, TheEntryPassTellsWhichAreasAreNewlyRemembered) {
    Strip near;
    Strip far;
    far.lo = 5.0f;
    far.hi = 6.0f;
    for (uint32_t id = 1; id <= 4; ++id) tracker->AddArea(Area(&near, id));
    tracker->AddArea(Area(&far, 9));
    CheckAreaEntry contact;
    contact.id = 3;  // also an area: already remembered by the time the contacts come
    tracker->AddContact(contact);
    tracker->WalkOnEntry(varo::TVector3(0.5f, 0.0f, 0.0f), Record);
    ASSERT_EQ(g_calls.size(), 6u);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(g_calls[i].code, 1u) << i;
    EXPECT_EQ(g_calls[4].code, 0u);  // outside
    EXPECT_EQ(g_calls[5].code, 0u);
    EXPECT_EQ(vesk::CheckAreaTrackerPeek::GetEntered(*tracker).count, 4u);
    EXPECT_EQ(vesk::CheckAreaTrackerPeek::GetContactCount(*tracker), 0u);

    // Walking away forgets the four; the far area then finds a slot. A stop keeps the contacts.
    g_calls.clear();
    tracker->AddContact(contact);
    g_stopAt = 9;
    const CheckAreaResult stop = tracker->WalkOnEntry(varo::TVector3(5.5f, 0.0f, 0.0f), Record);
    EXPECT_EQ(stop.code, 1);
    EXPECT_EQ(stop.kind, 1);
    EXPECT_EQ(stop.index, 4);
    EXPECT_EQ(vesk::CheckAreaTrackerPeek::GetEntered(*tracker).count, 1u);
    EXPECT_EQ(vesk::CheckAreaTrackerPeek::GetContactCount(*tracker), 1u);
}

TEST_F(CheckAreaTrackerTest, FullListsDropTheExcess) {
    for (uint32_t i = 0; i < CheckAreaTracker::kListCapacity; ++i) ASSERT_TRUE(tracker->AddArea(Area(nullptr, i + 1)));
    EXPECT_FALSE(tracker->AddArea(Area(nullptr, 999)));
    EXPECT_EQ(tracker->GetAreaCount(), 128u);
}

class WorldCheckAreasTest : public test::FieldWorldFixture {
protected:
    FuncPointInfo& Point(uint32_t list, uint32_t index, uint32_t id) {
        FuncPointInfo& p = Tables().funcPoints[list].records[index];
        p.id = id;
        p.shape.kind = AreaShape::kCylinder;
        p.shape.a = 1.0f;
        return p;
    }
};

TEST_F(WorldCheckAreasTest, PointsBecomeAreasByTheirLinkOrActionFlag) {
    FunyaGimmickObjInfo area{.id = 5, .state = 1}, target{.id = 6, .state = 0}, other{.id = 7, .state = 2};
    Point(0, 3, 30).link = &area;
    Point(0, 4, 40).link = &target;
    Point(0, 5, 50).link = &other;
    Point(0, 6, 60);  // no link, no action flag, a shape: an area
    Point(0, 7, 70).actionFlag = 1;
    Point(0, 8, 80).shape.kind = 0;  // no shape: neither
    Point(1, 0, 90);
    CheckAreaTracker& tracker = world->GetCheckAreas();
    CollectTriggerAreas(*world, false);
    ASSERT_EQ(tracker.GetAreaCount(), 3u);
    EXPECT_EQ(tracker.GetArea(0).id, 30u);
    EXPECT_EQ(tracker.GetArea(0).value, 3u);
    EXPECT_EQ(tracker.GetArea(1).id, 60u);
    EXPECT_EQ(tracker.GetArea(2).id, 90u);
    EXPECT_EQ(tracker.GetArea(2).kind, 2);
    EXPECT_EQ(tracker.GetArea(2).aux, 2);
    EXPECT_EQ(tracker.GetArea(2).linger, -1.0f);
    CollectTriggerAreas(*world, true);
    EXPECT_EQ(tracker.GetAreaCount(), 2u);
}

TEST_F(WorldCheckAreasTest, AnAreaThePlayerStandsInIsEnteredAgainAfterCollecting) {
    AcceptTriggers({21, 22, 24});
    Point(0, 2, 30).position = varo::TVector3(0.0f, 0.0f, 0.0f);
    CollectTriggerAreas(*world, false);
    const varo::TVector3 inside(0.2f, 0.0f, 0.0f);
    EXPECT_EQ(TestTriggerAreas(*world, inside, 0, true), kCheckAreaEnter);
    std::vector<TRIGGER_SCRIPT_ENTRY> queued = TakeQueued();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].kind, 21);
    EXPECT_EQ(queued[0].id, 30u);
    EXPECT_EQ(queued[0].argument, 2u);
    EXPECT_EQ(TestTriggerAreas(*world, inside, 0, true), kCheckAreaStay);
    EXPECT_EQ(TakeQueued()[0].kind, 24);
    CollectTriggerAreas(*world, false);
    EXPECT_EQ(TestTriggerAreas(*world, inside, 0, true), kCheckAreaEnter);
    TakeQueued();
    EXPECT_EQ(TestTriggerAreas(*world, varo::TVector3(5.0f, 0.0f, 0.0f), 0, true), kCheckAreaLeave);
    EXPECT_EQ(TakeQueued()[0].kind, 22);
}

TEST_F(WorldCheckAreasTest, ContactsOfTheControlledMemberJoinTheContactList) {
    AcceptTriggers({21});
    Object(player).charaSize.valid = 1;
    MAP_OBJECT_CONTACTS& contacts = Object(player).contacts;
    contacts.count = 2;
    contacts.ids[0] = 11;
    contacts.ids[1] = 12;
    CollectContactAreas(*world);
    CheckAreaTracker& tracker = world->GetCheckAreas();
    ASSERT_EQ(vesk::CheckAreaTrackerPeek::GetContactCount(tracker), 2u);
    EXPECT_EQ(tracker.GetContact(1).id, 12u);
    EXPECT_EQ(tracker.GetContact(1).kind, 0);
    EXPECT_EQ(tracker.GetContact(1).aux, 1);
    EXPECT_EQ(tracker.GetContact(1).linger, 0.5f);
    // A contact's trigger fires, but a contact is not an area kind the state reacts to.
    EXPECT_EQ(TestTriggerAreas(*world, varo::TVector3(), 0, true), 0u);
    EXPECT_EQ(TakeQueued().size(), 1u);
    EXPECT_EQ(vesk::CheckAreaTrackerPeek::GetContactCount(tracker), 2u);  // the walk stopped at the first
    world->GetMapObjects().DeleteMapObject(player);
    tracker.ClearContacts();
    CollectContactAreas(*world);
    EXPECT_EQ(vesk::CheckAreaTrackerPeek::GetContactCount(tracker), 0u);
}

}  // namespace
}  // namespace vesk
