// The contact-report store: what the event callback keeps of a step's reports (removed actors,
// reported pairs of shapes that both ask for reports), what full lists drop, the swap, the
// queries, and a real step's touches reaching the front buffer after the wait.
#include "engine/physics/contact_reports.h"

#include <gtest/gtest.h>

#include "engine/physics/collision_manager.h"
#include "engine/physics/physics_step.h"
#include "engine/physics/physx_manager.h"
#include "platform/physics/physics_scene.h"
#include "tests/support/test_allocator.h"

namespace varo {
namespace {

using namespace plat::physics;

// Two actors with one shape each (a box and a capsule), outside any scene.
struct PairFixture {
    PairFixture() {
        material = new Material(0.5f, 0.5f, 0.1f);
        box = RigidDynamic::Create(Pose{{1, 2, 3}});
        capsule = RigidDynamic::Create(Pose{{4, 5, 6}, Quat{0, 0, 1, 0}});
        boxShape = box->CreateShape(Geometry::Box({0.5f, 1.0f, 1.5f}), *material, kShapeSimulation);
        capsuleShape = capsule->CreateShape(Geometry::Capsule(0.25f, 0.75f), *material, kShapeSimulation);
        boxShape->SetSimulationFilterData({0x4001, 2, 3, 4});
        capsuleShape->SetSimulationFilterData({0x4100, 0, 0, 0});
    }
    ~PairFixture() {
        box->Release();
        capsule->Release();
        material->Release();
    }
    ContactPairHeader Header(uint16_t flags = 0) const {
        ContactPairHeader h;
        h.actors[0] = box;
        h.actors[1] = capsule;
        h.flags = flags;
        return h;
    }
    ContactPair Pair(uint16_t flags) const {
        ContactPair p;
        p.shapes[0] = boxShape;
        p.shapes[1] = capsuleShape;
        p.flags = flags;
        return p;
    }
    Material* material;
    RigidDynamic* box;
    RigidDynamic* capsule;
    Shape* boxShape;
    Shape* capsuleShape;
};

class ContactReports : public ::testing::Test {
protected:
    void TearDown() override {
        TermContactReports();
        EXPECT_EQ(area.LiveBlocks(), 0u);
    }
    test::TestAllocator area;
    test::AllocatorTableScope scope{&area, {7}};
};

TEST_F(ContactReports, TheCallbackKeepsRemovedActorsAndReportedPairsOnly) {
    ASSERT_TRUE(InitContactReports(7, 8));
    EXPECT_EQ(area.LiveBlocks(), 4u);
    PairFixture f;
    // A removed actor: one removed entry, whatever its pairs say.
    const ContactPair firstTouch = f.Pair(kContactPairActorFirstTouch);
    RecordContactEvents(f.Header(kContactHeaderRemovedActor1), &firstTouch, 1);
    // Pairs: removed shapes and flags without first or lost touch are skipped; plain (0),
    // first-touch and lost-touch pairs are kept.
    const ContactPair pairs[] = {f.Pair(kContactPairRemovedShape0), f.Pair(0x20), f.Pair(0),
                                 f.Pair(kContactPairActorFirstTouch), f.Pair(kContactPairActorLostTouch)};
    RecordContactEvents(f.Header(), pairs, 5);
    // A shape without the report bit: nothing.
    f.capsuleShape->SetSimulationFilterData({0x0100});
    RecordContactEvents(f.Header(), &firstTouch, 1);
    SwapContactReports();

    const RemovedActorList& removed = GetRemovedActorList();
    ASSERT_EQ(removed.count, 1u);
    EXPECT_EQ(removed.entries[0].removed, f.capsule);
    EXPECT_EQ(removed.entries[0].other, f.box);
    const ContactList& contacts = GetContactList();
    ASSERT_EQ(contacts.count, 3u);
    const PhysXContactActorInfo& boxSide = contacts.entries[0].sides[0];
    EXPECT_EQ(boxSide.shapeKind, kContactShapeBox);
    EXPECT_EQ(boxSide.size[2], 1.5f);
    EXPECT_EQ(boxSide.position[1], 2.0f);
    EXPECT_EQ(boxSide.filterWords[3], 4u);
    EXPECT_EQ(boxSide.actor, f.box);
    const PhysXContactActorInfo& capsuleSide = contacts.entries[0].sides[1];
    EXPECT_EQ(capsuleSide.shapeKind, kContactShapeCapsule);
    EXPECT_EQ(capsuleSide.size[0], 0.75f);  // half height, radius
    EXPECT_EQ(capsuleSide.size[1], 0.25f);
    EXPECT_EQ(capsuleSide.rotation[2], 1.0f);
    // The new back buffer is empty; the swap leaves the reports readable in front.
    EXPECT_EQ(GetContactReportStore().back->contacts.count, 0u);
    EXPECT_EQ(GetContactReportStore().back->removed.count, 0u);
}

TEST_F(ContactReports, FullListsDropAndFailedAllocationsKeepNothing) {
    ASSERT_TRUE(InitContactReports(7, 2));
    PairFixture f;
    const ContactPair pairs[] = {f.Pair(0), f.Pair(0), f.Pair(0)};
    RecordContactEvents(f.Header(), pairs, 3);
    for (int i = 0; i < 3; ++i) RecordContactEvents(f.Header(kContactHeaderRemovedActor0), nullptr, 0);
    EXPECT_EQ(GetContactReportStore().back->contacts.count, 2u);
    EXPECT_EQ(GetContactReportStore().back->removed.count, 2u);
    ClearContactReports();
    EXPECT_EQ(GetContactReportStore().back->contacts.count, 0u);

    area.SetFailing(true);
    EXPECT_FALSE(InitContactReports(7, 4));
    area.SetFailing(false);
    EXPECT_EQ(GetContactReportStore().back, nullptr);  // never a capacity without memory
    RecordContactEvents(f.Header(), pairs, 1);  // dropped, not written through null
    EXPECT_FALSE(InitContactReports(7, 0x7FFFFFFF));  // the block sizes would wrap
    EXPECT_EQ(GetContactList().count, 0u);
}

TEST_F(ContactReports, FindContactsTriesTheSidesInOrderAndStopsAtTheMaximum) {
    ASSERT_TRUE(InitContactReports(7, 4));
    PairFixture f;
    const ContactPair pair = f.Pair(0);
    for (int i = 0; i < 3; ++i) RecordContactEvents(f.Header(), &pair, 1);
    RecordContactEvents(f.Header(kContactHeaderRemovedActor0), nullptr, 0);
    SwapContactReports();
    auto isBox = [&](const PhysXContactActorInfo& s) { return s.actor == f.box; };
    auto isCapsule = [&](const PhysXContactActorInfo& s) { return s.actor == f.capsule; };
    auto never = [](const PhysXContactActorInfo&) { return false; };
    const PhysXContactActorInfo* out[4] = {};
    EXPECT_EQ(FindContacts(isBox, isCapsule, out, 4), 3u);
    EXPECT_EQ(out[0]->actor, f.capsule);
    // A matches the first side and B fails on the second: the opposite order is not tried.
    EXPECT_EQ(FindContacts(isBox, never, out, 4), 0u);
    EXPECT_EQ(FindContactsOf(isCapsule, out, 2), 2u);
    EXPECT_EQ(out[1]->actor, f.box);
    EXPECT_TRUE(ForEachRemovedActor([&](const PhysxRemoveActorInfo& r) { return r.removed == f.box; }));
    EXPECT_FALSE(ForEachRemovedActor([&](const PhysxRemoveActorInfo& r) { return r.removed == f.capsule; }));
}

// Reports every touch, found, persisting and lost.
uint32_t ReportingShader(uint32_t, const FilterData&, uint32_t, const FilterData&, uint32_t* pairFlags, const void*,
                         uint32_t) {
    *pairFlags = kPairSolveContact | kPairDetectDiscreteContact | kPairNotifyTouchFound |
                 kPairNotifyTouchPersists | kPairNotifyTouchLost;
    return 0;
}

// Two kinematic boxes pushed into each other by a real step, read after the wait and the swap;
// then one of them leaves the scene.
TEST(ContactReportsStep, TouchesOfAStepAreReadAfterTheWaitAndARemovalFollows) {
    test::TestAllocator area;
    test::AllocatorTableScope scope{&area, {kAreaPhysx, 7}};
    PhysXInitDesc desc;
    desc.areaId = kAreaPhysx;
    desc.threadCount = 2;
    desc.filterShader = &ReportingShader;
    ASSERT_TRUE(PhysXManager::Init(desc));
    PhysXManager& record = GetPhysXManagerRecord();
    SetPhysicsManager(&record);
    plat::physics::ClothingScene clothScene({record.scene, nullptr});
    ApexManagerRecord apex{nullptr, &clothScene};
    SetApexManager(&apex);
    ASSERT_TRUE(CCollisionManager::Start({7, 8}));

    Material* material = record.physics->CreateMaterial(1, 1, 0);
    RigidDynamic* a = RigidDynamic::Create(Pose{{0, 0, 0}});
    RigidDynamic* b = RigidDynamic::Create(Pose{{3, 0, 0}});
    for (RigidDynamic* actor : {a, b}) {
        actor->SetKinematic(true);
        Shape* shape = actor->CreateShape(Geometry::Box({1, 1, 1}), *material, kShapeSimulation);
        shape->SetSimulationFilterData({0x4000});
        record.scene->AddActor(*actor);
    }
    b->SetKinematicTarget(Pose{{1.5f, 0, 0}});
    auto frame = [] {
        StartSimulation(1.0f / 60.0f);
        FinishSimulation();
        SwapContactReports();
    };
    frame();
    ASSERT_EQ(GetContactList().count, 1u);
    const PhysXContactEntry& entry = GetContactList().entries[0];
    EXPECT_EQ(entry.sides[0].actor, a);  // the older actor first
    EXPECT_EQ(entry.sides[1].actor, b);
    EXPECT_FLOAT_EQ(entry.sides[1].position[0], 1.5f);  // b reached its target
    frame();
    EXPECT_EQ(GetContactList().count, 1u);  // persisting
    record.scene->RemoveActor(*b);
    frame();
    EXPECT_EQ(GetContactList().count, 0u);
    ASSERT_EQ(GetRemovedActorList().count, 1u);
    EXPECT_EQ(GetRemovedActorList().entries[0].removed, b);
    EXPECT_EQ(GetRemovedActorList().entries[0].other, a);
    EXPECT_EQ(record.scene->GetLockViolationCount(), 0u);

    a->Release();
    b->Release();
    material->Release();
    CCollisionManager::Release();
    FinishPhysicsStep();
    GetPhysicsStepper().Shutdown();
    SetApexManager(nullptr);
    SetPhysicsManager(nullptr);
    PhysXManager::Term();
    EXPECT_EQ(area.LiveBlocks(), 0u);
}

}  // namespace
}  // namespace varo
