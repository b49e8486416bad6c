// The particle set component's construction and type, and the monitoring interface, whose own
// operations do nothing; both are made by class name.
#include "engine/effect/particle_set.h"

#include <gtest/gtest.h>

#include "engine/effect/particle_def.h"
#include "engine/effect/res_particle_set.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "engine/object/object_inline.h"
#include "tests/support/test_allocator.h"

namespace varo {
namespace {

// Both components sit on one object, so a monitor call that did reach the set would show in the
// set's own fields, which are read again at the end.
TEST(ParticleSet, TheSetComponentAndTheMonitorAreMadeByNameInTheirStartState) {
    ASSERT_EQ(RunStartupRegistration().status, StartupStatus::kOk);
    test::TestAllocator alloc;
    test::AllocatorTableScope scope{&alloc, {7}};
    ASSERT_TRUE(InitObjectSystem(16, 64, 16));
    CObject* object = CreateObjectInArea<CObject>(7, "ptlRoot_00000001", nullptr, 0);
    ASSERT_NE(object, nullptr);

    // The cast yields null for a failed creation and for an object of another class alike, so the
    // null check below covers both.
    auto* set = dynamic_cast<CParticleSetComponent*>(CreateRegisteredObject(object, 7, "CParticleSetComponent"_h));
    ASSERT_NE(set, nullptr);
    EXPECT_STREQ(set->GetComponentType()->GetName(), "CParticleSetComponent");
    EXPECT_EQ(set->GetComponentType()->GetPhaseMask(), kPhase02);
    EXPECT_TRUE(set->ReceivesMessages());
    EXPECT_EQ(set->m_pResource, nullptr);
    EXPECT_EQ(set->m_pNodeCopy, nullptr);
    EXPECT_EQ(set->m_nodeCopyCount, 0u);
    EXPECT_EQ(set->m_pendingColour.x, 1.0f);
    EXPECT_EQ(set->m_pendingColour.w, 1.0f);
    EXPECT_EQ(set->m_sourceHandle, 0u);
    EXPECT_EQ(set->m_flags, 0u);

    auto* monitor =
        dynamic_cast<IParticleMonitoringComponent*>(CreateRegisteredObject(object, 7, "IParticleMonitoringComponent"_h));
    ASSERT_NE(monitor, nullptr);
    EXPECT_EQ(monitor->m_particleSetHandle, 0u);
    // The bare interface's operations do nothing.
    const float colour[4] = {0.5f, 0.25f, 0.125f, 1.0f};
    monitor->SetColour(colour);
    monitor->SetRateScale(2.0f);
    monitor->SetLifeScale(2.0f);
    monitor->SetGrowth(2.0f);
    monitor->SetVisibilityOverride(1);
    monitor->SetUseSourceStepScale(1);
    // The colour sent has 0.25 as its second value; a pending y still at 1.0 and a pending flag
    // still at 0 show that it never reached the set.
    EXPECT_EQ(monitor->m_particleSetHandle, 0u);
    EXPECT_EQ(set->m_pendingColour.y, 1.0f);
    EXPECT_EQ(set->m_colourPending, 0u);

    CObject::Delete(object);
    FlushPendingDeletes();
    TermObjectSystem();
    ResetObjectRoots();
}

// A colour sent to a loaded set goes into a node copy whose long curves own their keys: freeing
// the copy and then the set frees every block once.
TEST(ParticleSet, TheColourCopyOwnsItsCurvesAndIsFreedOnce) {
    ASSERT_EQ(RunStartupRegistration().status, StartupStatus::kOk);
    test::TestAllocator alloc;
    test::AllocatorTableScope scope{&alloc, {7, 23}};
    ASSERT_TRUE(InitObjectSystem(16, 64, 16));
    {
        // The inner block ends the resource's lifetime before the object system shuts down and the
        // allocator's counts are read.
        CResParticleSet resource;
        ASSERT_TRUE(resource.OnLoaded(7 | 0x80, nullptr, "none.ptlb", 0));
        ASSERT_TRUE(resource.AllocateNodes(1));
        resource.SetCompletedNodeCount(1);
        float values[20], times[20];
        // Key i has the same value and time, i / 19, so the keys run from 0 to exactly 1. The time
        // 0.5 evaluated below falls between key 9 (about 0.474) and key 10 (about 0.526), not on a
        // key.
        for (int i = 0; i < 20; ++i) values[i] = times[i] = static_cast<float>(i) / 19.0f;
        PTL_NODE_DATA& source = *resource.GetNode(0);
        source.alphaCurve.Set(values, times, 20, 7);
        ASSERT_EQ(source.alphaCurve.count, 20u);

        CObject* object = CreateObjectInArea<CObject>(7, "ptlRoot_00000002", nullptr, 0);
        ASSERT_NE(object, nullptr);
        auto* set = dynamic_cast<CParticleSetComponent*>(CreateRegisteredObject(object, 7, "CParticleSetComponent"_h));
        ASSERT_NE(set, nullptr);
        // The pointer is assigned directly, so the reference it stands for is taken by hand.
        // Deleting the object gives it back, which is why the count is 0 afterwards.
        resource.AddRef();
        set->m_pResource = &resource;
        float colour[4] = {0.5f, 0.25f, 0.125f, 1.0f};
        // With its one node already complete, the resource is copied while the event is handled;
        // no frame has to run first.
        EXPECT_TRUE(object->SendEvent("setParticleColorCRC32"_h, colour));
        ASSERT_EQ(set->m_nodeCopyCount, 1u);
        const PTL_NODE_DATA& copy = set->m_pNodeCopy[0];
        EXPECT_EQ(copy.tint[1], 0.25f);
        // The resource's own node keeps its tint, so the colour stays with this set.
        EXPECT_EQ(source.tint[1], 1.0f);
        // Different key arrays that evaluate alike mean the keys were duplicated. With a shared
        // array, the copy and the resource would both free the same block.
        EXPECT_NE(copy.alphaCurve.values, source.alphaCurve.values);
        EXPECT_EQ(EvaluateFloatCurve(copy.alphaCurve, 0.5f), EvaluateFloatCurve(source.alphaCurve, 0.5f));

        CObject::Delete(object);
        FlushPendingDeletes();
        EXPECT_EQ(resource.GetRefCount(), 0u);
        // The copy is gone by now, so this frees the resource's own node and keys.
        resource.Release();
    }
    TermObjectSystem();
    ResetObjectRoots();
    // A block freed twice would show as a bad free, one never freed as a live block; only both at
    // zero prove one free each.
    EXPECT_EQ(alloc.BadFrees(), 0u);
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

}  // namespace
}  // namespace varo
