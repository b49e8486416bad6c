// The particle set component's construction and type, and the monitoring interface, whose own
// operations do nothing; both are made by class name.
#include "engine/effect/particle_set.h"

#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "engine/object/object_inline.h"
#include "tests/support/test_allocator.h"

namespace varo {
namespace {

TEST(ParticleSet, TheSetComponentAndTheMonitorAreMadeByNameInTheirStartState) {
    ASSERT_EQ(RunStartupRegistration().status, StartupStatus::kOk);
    test::TestAllocator alloc;
    test::AllocatorTableScope scope{&alloc, {7}};
    ASSERT_TRUE(InitObjectSystem(16, 64, 16));
    CObject* object = CreateObjectInArea<CObject>(7, "ptlRoot_00000001", nullptr, 0);
    ASSERT_NE(object, nullptr);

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
    EXPECT_EQ(monitor->m_particleSetHandle, 0u);
    EXPECT_EQ(set->m_pendingColour.y, 1.0f);
    EXPECT_EQ(set->m_colourPending, 0u);

    CObject::Delete(object);
    FlushPendingDeletes();
    TermObjectSystem();
    ResetObjectRoots();
}

}  // namespace
}  // namespace varo
