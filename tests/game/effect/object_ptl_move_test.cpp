// The object moved as one particle: hidden until its set is loaded (the default file without a
// path), placed and scaled from the particle, never scaled to zero, and its effect held while the
// particle lives.
#include "game/effect/object_ptl_move.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/app/frame_loop.h"
#include "engine/effect/effect_controller.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/effect/particle_def.h"
#include "engine/effect/res_particle_set.h"
#include "engine/file/res_list.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/component_lookup.h"
#include "engine/object/object.h"
#include "engine/object/object_inline.h"
#include "engine/runtime/frame_clock.h"
#include "engine/runtime/random_channels.h"
#include "tests/support/peek/engine/effect/effect_obj_component_peek.h"
#include "tests/support/peek/game/effect/object_ptl_move_peek.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {
using namespace varo;

// The fixture puts one empty particle set into the current resource list and installs a controller
// that answers each load request with that set. A test then decides when the set gets its node, so
// the mover can be watched both before and after loading. The mover works in phase 02: it asks for
// its set, starts once there is a node to play, then copies its particle's state to the object.
// Set, controller and list are shared through globals, so teardown removes the objects first and
// puts the old globals back afterwards.
class MovePathController final : public CParticleControllerBase {
public:
    // A null path is stored as an empty string, because a std::string can't be assigned from null.
    // An empty m_path therefore also stands for "nothing asked for yet".
    CResParticleSet* LoadParticleSet(const char* path, uint32_t) override {
        m_path = path != nullptr ? path : "";
        return m_pSet;
    }
    CResParticleSet* m_pSet = nullptr;
    std::string m_path;
};

class ObjectPtlMoveTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(RunStartupRegistration().status, StartupStatus::kOk);
        ASSERT_TRUE(InitObjectSystem(64, 16, 16));
        m_previous = SetParticleController(&m_controller);
        SeedRandomChannels(5);
        SetFrameTime(1.0f / 30.0f);
        // Setting null hands back the list in use, which is kept for teardown, and leaves no
        // current list while the new one is being created.
        m_previousList = TResListRegistry<CResParticleSet>::SetCurrentList(nullptr);
        ASSERT_TRUE(m_list.CreateResourceList(7, 2));
        TResListRegistry<CResParticleSet>::SetCurrentList(&m_list);
        m_set = m_list.AddWithKey("fx/move.ptlb"_h);
        ASSERT_NE(m_set, nullptr);
        m_controller.m_pSet = m_set;
    }
    void TearDown() override {
        // Objects go before the list is released, since a started mover holds a reference on the
        // set.
        if (CObject* root = GetRootObject()) CObject::Delete(root);
        FlushPendingDeletes();
        TermObjectSystem();
        ResetObjectRoots();
        SetParticleController(m_previous);
        TResListRegistry<CResParticleSet>::SetCurrentList(m_previousList);
        m_list.Release();
    }
    // Must run after SetUp has made m_set. Both scales are equal, so the expected scale has no
    // spread. A life of 0.2 s is six frames at 1/30 s.
    void LoadOneNode(float scale) {
        ASSERT_TRUE(m_set->OnLoaded(7 | 0x80, nullptr, "move.ptlb", 0));
        ASSERT_TRUE(m_set->AllocateNodes(1));
        m_set->SetCompletedNodeCount(1);
        PTL_NODE_DATA& node = *m_set->GetNode(0);
        node.lifeTime = 0.2f;
        node.speed = 3.0f;
        node.scaleA = TVector3(scale, scale, scale);
        node.scaleB = node.scaleA;
    }
    CObjectPtlMoveComponent* AddMover(CObject* object) {
        return dynamic_cast<CObjectPtlMoveComponent*>(object->FindProperty("CObjectPtlMoveComponent"_h, true));
    }
    // Runs phase 02 alone, so nothing that belongs to another phase happens between two checks.
    static void Frame() {
        RunComponentPhase(kPhase02);
        FlushPendingDeletes();
    }

    // Declared ahead of the scope and the list, so it is destroyed after them and still exists for
    // what they give back.
    varo::test::TestAllocator m_alloc;
    varo::test::AllocatorTableScope m_scope{{{7, &m_alloc}, {23, &m_alloc}, {24, &m_alloc}}};
    MovePathController m_controller;
    IParticleController* m_previous = nullptr;
    TResList<CResParticleSet> m_list;
    TResList<CResParticleSet>* m_previousList = nullptr;
    CResParticleSet* m_set = nullptr;
};

TEST_F(ObjectPtlMoveTest, WithoutAPathItStaysHiddenUntilTheDefaultFileHasLoaded) {
    CObject* object = CreateObjectInArea<CObject>(7, "mover_default", nullptr, 0);
    CObjectPtlMoveComponent* mover = AddMover(object);
    ASSERT_NE(mover, nullptr);
    EXPECT_FALSE(object->HasFlag(kObjectDisplay));
    EXPECT_TRUE(m_controller.m_path.empty());  // nothing asked for at registration without a path
    Frame();
    // The controller has already handed over the set here, but it has no nodes, so the mover must
    // keep waiting instead of starting on a non-null set.
    EXPECT_EQ(m_controller.m_path, CObjectPtlMoveComponent::kDefaultFile);
    EXPECT_FALSE(mover->IsStarted());
    EXPECT_FALSE(object->HasFlag(kObjectDisplay));

    LoadOneNode(2.0f);
    Frame();
    EXPECT_TRUE(mover->IsStarted());
    EXPECT_TRUE(object->HasFlag(kObjectDisplay));
    // The mover's own reference; deleting the object must bring the count back to zero.
    EXPECT_EQ(m_set->GetRefCount(), 1u);
    const TVector3& p = vesk::ObjectPtlMoveComponentPeek::GetParticle(*mover).position;
    // Exact comparison works because the position is taken over unchanged, with no arithmetic in
    // between.
    EXPECT_EQ(object->GetLocalPos().x, p.x);
    EXPECT_EQ(object->GetLocalPos().y, p.y);
    EXPECT_EQ(object->GetLocalPos().z, p.z);
    const TVector3& b = vesk::ObjectPtlMoveComponentPeek::GetParticle(*mover).baseScale;
    const TVector3& s = vesk::ObjectPtlMoveComponentPeek::GetParticle(*mover).scale;
    EXPECT_EQ(object->GetLocalScale().x, b.x * s.x);
    CObject::Delete(object);
    EXPECT_EQ(m_set->GetRefCount(), 0u);
}

TEST_F(ObjectPtlMoveTest, AZeroScaleBecomesTinyAndTheEffectIsHeldWhileTheParticleLives) {
    LoadOneNode(0.0f);
    CObject* object = CreateObjectInArea<CObject>(7, "mover_zero", nullptr, 0);
    auto* effect = dynamic_cast<CEffectObjComponent*>(object->FindProperty("CEffectObjComponent"_h, true));
    ASSERT_NE(effect, nullptr);
    CObjectPtlMoveComponent* mover = AddMover(object);
    ASSERT_NE(mover, nullptr);
    // Set after the component was added, so the path is picked up in the first frame and not at
    // registration.
    mover->m_ptlFilePath = "fx/move.ptlb";
    Frame();
    ASSERT_TRUE(mover->IsStarted());
    // The node's scale is 0, and the object gets 1e-8 on the axes checked here.
    EXPECT_EQ(object->GetLocalScale().x, 1e-8f);
    EXPECT_EQ(object->GetLocalScale().z, 1e-8f);
    EXPECT_TRUE(varo::EffectObjComponentPeek::GetHoldFlag(*effect));
    EXPECT_EQ(effect->GetHoldTime(), 0.0f);
    // Past the particle's life the hold is no longer renewed.
    for (int i = 0; i < 10; ++i) Frame();
    // Eleven frames of 1/30 s have run, about 0.37 s against a life of 0.2 s.
    EXPECT_GE(vesk::ObjectPtlMoveComponentPeek::GetParticle(*mover).age,
              vesk::ObjectPtlMoveComponentPeek::GetParticle(*mover).life);
}

// A particle with no life is never held, but its effect is still asked once to end at once.
TEST_F(ObjectPtlMoveTest, AnEffectWhoseParticleHasNoLifeIsAskedToEndOnce) {
    LoadOneNode(1.0f);
    // Overrides the 0.2 s from LoadOneNode, and has to happen before the mover's first update
    // creates the particle.
    m_set->GetNode(0)->lifeTime = 0.0f;
    CObject* object = CreateObjectInArea<CObject>(7, "mover_lifeless", nullptr, 0);
    auto* effect = dynamic_cast<CEffectObjComponent*>(object->FindProperty("CEffectObjComponent"_h, true));
    ASSERT_NE(effect, nullptr);
    CObjectPtlMoveComponent* mover = AddMover(object);
    ASSERT_NE(mover, nullptr);
    mover->m_ptlFilePath = "fx/move.ptlb";
    // Called directly, so just the mover advances and the effect component has no phase of its own
    // in between that could change the hold.
    mover->UpdatePhase02();
    ASSERT_TRUE(mover->IsStarted());
    mover->SetTimes(0.1f, 1.0f);
    mover->UpdatePhase02();
    EXPECT_TRUE(varo::EffectObjComponentPeek::GetHoldFlag(*effect));
    // The time is zero, so the flag is what shows that a hold was requested.
    EXPECT_EQ(effect->GetHoldTime(), 0.0f);
    EXPECT_EQ(mover->m_endRequested, 1);
}

}  // namespace
}  // namespace vesk
