// Particle sets played as one root object: the game controller's choice between the root and the
// engine's set component, the root's steps on the shared queue (workers, main thread, inline),
// emitters chosen by motion, warps, hit stop, the end after the target, and the target's monitor.
#include "game/effect/particle_root.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "engine/app/frame_loop.h"
#include "engine/effect/effect_controller.h"
#include "engine/effect/particle_def.h"
#include "engine/effect/particle_set.h"
#include "engine/effect/res_particle_set.h"
#include "engine/file/res_list.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/model/anime/animation.h"
#include "engine/object/component_lookup.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "engine/object/object_inline.h"
#include "engine/object/search_list.h"
#include "engine/object/shared_job_queues.h"
#include "engine/runtime/app_run_flag.h"
#include "engine/runtime/frame_clock.h"
#include "engine/runtime/job_manager.h"
#include "engine/runtime/random_channels.h"
#include "game/effect/add_component.h"
#include "game/effect/effect_controllers.h"
#include "tests/support/peek/game/effect/particle_root_peek.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {
using namespace varo;

// The fixture builds a small object world with a real game controller, a resource list holding one
// set, and a job manager whose worker count each test picks. A test fills the set's nodes, plays
// it on a target object and runs whole frames; the controller creates the root object and a
// monitor on the target, and the monitor passes motions and settings on to the root. Random
// channels and frame time are fixed, so particle counts and times can be worked out beforehand.
// The job queue is a global built on the fixture's job manager and must be shut down before it.
class ParticleRootTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(RunStartupRegistration().status, StartupStatus::kOk);
        ASSERT_TRUE(InitObjectSystem(256, 64, 64));
        ASSERT_NE(CreateObjectInArea<CObject>(7, "root_test_top", nullptr, 0), nullptr);
        m_controller.Init(PARTICLE_CONTROLLER_SETTING{});
        m_previous = SetParticleController(&m_controller);
        SeedRandomChannels(91);
        SetFrameTime(1.0f / 30.0f);
        SetAppRunFlag(true);
        m_previousList = TResListRegistry<CResParticleSet>::SetCurrentList(nullptr);
        ASSERT_TRUE(m_list.CreateResourceList(7, 4));
        TResListRegistry<CResParticleSet>::SetCurrentList(&m_list);
        m_set = m_list.AddWithKey("fx/root.ptlb"_h);
        ASSERT_NE(m_set, nullptr);
    }
    void TearDown() override {
        // Deleting the objects comes first: roots hold references on the set and use the queue.
        // The queue then ends before the job manager it posts to, and the list is released last.
        if (CObject* root = GetRootObject()) CObject::Delete(root);
        FlushPendingDeletes();
        GetParticleRootJobQueue().Term();
        m_jobs.Term();
        TermObjectSystem();
        ResetObjectRoots();
        SetParticleController(m_previous);
        TResListRegistry<CResParticleSet>::SetCurrentList(m_previousList);
        m_list.Release();
        SetAppRunFlag(false);
        // Checked after everything has been released, so that frees made during teardown count
        // too.
        EXPECT_EQ(m_alloc.BadFrees(), 0u);
    }

    // A loaded set of `count` nodes, each emitting 20 particles a second for a second.
    void LoadNodes(uint32_t count) {
        // At 20 particles a second and 1/30 s a frame, an emitter gains two particles every three
        // frames. With a life of 0.5 s about 10 are alive at once, far below the limit of 64, so
        // the limit never shapes a result.
        ASSERT_TRUE(m_set->OnLoaded(7 | 0x80, nullptr, "root.ptlb", 0));
        ASSERT_TRUE(m_set->AllocateNodes(count));
        m_set->SetCompletedNodeCount(count);
        for (uint32_t i = 0; i < count; ++i) {
            PTL_NODE_DATA& node = *m_set->GetNode(i);
            node.emitRate = 20.0f;
            node.emitDuration = 1.0f;
            node.lifeTime = 0.5f;
            node.maxParticles = 64;
        }
    }
    // Can be called again within a test: the old queue and its jobs are ended first, in that
    // order. With zero workers the main thread does all the steps.
    void StartQueue(uint32_t workers) {
        GetParticleRootJobQueue().Term();
        m_jobs.Term();
        ASSERT_TRUE(m_jobs.Init(64, workers));
        ASSERT_TRUE(GetParticleRootJobQueue().Init("CParticleRootComponentJob", 7, nullptr, &m_jobs));
        GetParticleRootJobQueue().SetHandOffNs(0);
    }
    static void Frame() {
        // Runs the phases in the engine's own order and flushes deletes last, so an object deleted
        // during the frame can no longer be found once this returns.
        for (uint32_t phase : kFramePhaseOrder) RunComponentPhase(phase);
        FlushPendingDeletes();
    }
    CObject* MakeTarget(const char* name) { return CreateObjectInArea<CObject>(7, name, nullptr, 0); }
    // A null target gives handle 0. With buildNow set the emitters exist on return, so a test can
    // look at them before any frame has run.
    CObject* Play(CObject* target) {
        PARTICLE_SET_CREATE record;
        std::strcpy(record.name, "ptlRoot_rt");
        record.resource = m_set;
        record.sourceHandle = target != nullptr ? target->GetSearchHandle() : 0;
        record.buildNow = 1;
        return m_controller.CreateParticleSet(record);
    }
    static uint32_t Live(const CParticleRootComponent& root, uint32_t i) {
        return root.GetEmitter(i)->work.liveCount;
    }

    varo::test::TestAllocator m_alloc;
    // Area 3 has its own allocator, so a test can make the queue's node memory fail while emitters
    // in area 7 can still be allocated.
    varo::test::TestAllocator m_nodeAlloc{"ROOTNODES"};
    varo::test::AllocatorTableScope m_scope{{{3, &m_nodeAlloc}, {7, &m_alloc}, {23, &m_alloc}, {24, &m_alloc}}};
    CJobManager m_jobs;
    CParticleController m_controller;
    IParticleController* m_previous = nullptr;
    TResList<CResParticleSet> m_list;
    TResList<CResParticleSet>* m_previousList = nullptr;
    CResParticleSet* m_set = nullptr;
};

TEST_F(ParticleRootTest, TheControllerPlaysLoadedSetsOnARootAndOthersOnTheSetComponent) {
    CObject* target = MakeTarget("hero_rt");
    // Still loading: the engine's set component, with its own monitor.
    CObject* loading = Play(target);
    ASSERT_NE(loading, nullptr);
    EXPECT_NE(FindComponent<CParticleSetComponent>(loading), nullptr);
    EXPECT_EQ(FindComponent<CParticleRootComponent>(loading), nullptr);
    CObject::Delete(loading);

    LoadNodes(2);
    CObject* object = Play(target);
    ASSERT_NE(object, nullptr);
    auto* root = FindComponent<CParticleRootComponent>(object);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(FindComponent<CParticleSetComponent>(object), nullptr);
    // True without a frame having run, because Play asks for the build at once.
    EXPECT_TRUE(root->IsBuilt());
    EXPECT_EQ(vesk::ParticleRootComponentPeek::GetEmitterCount(*root), 2u);
    // One reference for the root as a whole, although it has two emitters.
    EXPECT_EQ(m_set->GetRefCount(), 1u);
    auto* monitor = FindComponent<CParticleRootMonitoringComponent>(target);
    ASSERT_NE(monitor, nullptr);
    // The monitor sits on the target and names the root's object by search handle, so it can tell
    // later that the object has gone.
    EXPECT_EQ(monitor->m_particleSetHandle, object->GetSearchHandle());

    // A node with custom shader values needs the set component's node copy.
    PTL_CUSTOM_SHADER_PARAM param{};
    // One such node is enough to rule out the root, even though node 0 is plain. The pointer
    // refers to a local and must be cleared again before this test ends.
    m_set->GetNode(1)->customShaderParams = &param;
    EXPECT_TRUE(UsesParticleSetComponent(m_set));
    m_set->GetNode(1)->customShaderParams = nullptr;
    EXPECT_FALSE(UsesParticleSetComponent(m_set));

    // The game's steps: 1/30 s, at most 1500 per frame.
    PARTICLE_UPDATE_SETTINGS params;
    EXPECT_TRUE(m_controller.GetStepParams(&params));
    EXPECT_EQ(params.value, 1500);
    CObject::Delete(object);
    EXPECT_EQ(m_set->GetRefCount(), 0u);

    // Without memory for its emitters a root stays unbuilt and tries again when asked.
    CObject* bare = CreateObjectInArea<CObject>(7, "rt_bare", nullptr, 0);
    CParticleRootComponent* late = AddComponentByName<CParticleRootComponent>(bare);
    ASSERT_NE(late, nullptr);
    // Memory fails during Bind alone, so the later attempt can succeed.
    m_alloc.SetFailing(true);
    late->Bind(m_set, target->GetSearchHandle());
    m_alloc.SetFailing(false);
    EXPECT_FALSE(late->IsBuilt());
    // IsReady does more than report: it retries the build. IsBuilt has to be checked before it, or
    // the failed state would no longer be visible.
    EXPECT_TRUE(late->IsReady());
    EXPECT_EQ(vesk::ParticleRootComponentPeek::GetEmitterCount(*late), 2u);
    CObject::Delete(bare);
    EXPECT_EQ(m_set->GetRefCount(), 0u);
}

// The same frames give the same particles on real workers, on the main thread alone, and inline
// when the queue has no node memory.
TEST_F(ParticleRootTest, WorkersTheMainThreadAndTheInlinePathStepAlike) {
    LoadNodes(3);
    std::vector<float> first;
    const char* names[3] = {"rt_workers", "rt_main", "rt_inline"};
    for (uint32_t mode = 0; mode < 3; ++mode) {
        // Seeded anew for each mode, since the earlier mode has used up random numbers and the
        // runs would otherwise differ.
        SeedRandomChannels(91);
        StartQueue(mode == 0 ? 3u : 0u);
        // Switched on after the queue has started, so the failure hits node requests made during
        // play, and switched off again before the objects are deleted.
        m_nodeAlloc.SetFailing(mode == 2);
        CObject* target = MakeTarget(names[mode]);
        // A position away from the origin makes the target's placement part of the compared world
        // positions.
        target->SetLocalPos(TVector3(1.0f, 2.0f, 3.0f));
        CObject* object = Play(target);
        ASSERT_NE(object, nullptr);
        auto* root = FindComponent<CParticleRootComponent>(object);
        ASSERT_NE(root, nullptr);
        // Twelve frames are 0.4 s, so each emitter has made about 8 particles and none has reached
        // its life of 0.5 s.
        for (int i = 0; i < 12; ++i) Frame();
        std::vector<float> seen;
        for (uint32_t e = 0; e < vesk::ParticleRootComponentPeek::GetEmitterCount(*root); ++e) {
            const PTL_EMITTER_WORK& work = root->GetEmitter(e)->work;
            EXPECT_GT(work.liveCount, 0u);
            EXPECT_GT(work.drawCount, 0u);
            // Goes through all slots up to the capacity, since a live particle's slot number may
            // be higher than the live count. Slot order also fixes the order of the compared
            // values.
            for (uint32_t k = 0; k < work.capacity; ++k) {
                if (work.IsAlive(k))
                    seen.insert(seen.end(), {work.Particle(k).worldPosition.x, work.Particle(k).age});
            }
        }
        // Without this, three empty runs would compare equal and prove nothing.
        ASSERT_FALSE(seen.empty());
        if (first.empty()) {
            first = seen;
            // Checked in the first mode, the one with workers: it shows that steps really were
            // posted to them and the main thread didn't do everything.
            EXPECT_GT(GetParticleRootJobQueue().GetWorkerPostCount(), 0u);
        } else {
            // Floats are compared exactly, so the other two paths must do the same arithmetic in
            // the same order as the worker run.
            EXPECT_EQ(seen, first);
        }
        if (mode == 2) EXPECT_EQ(GetParticleRootJobQueue().GetQueuedCount(), 0u);
        m_nodeAlloc.SetFailing(false);
        CObject::Delete(object);
        CObject::Delete(target);
    }
}

TEST_F(ParticleRootTest, MotionsChooseEmittersAndStopPairsEndTheirEmission) {
    LoadNodes(2);
    m_set->GetNode(0)->motionNames[0] = "attack"_h;
    m_set->GetNode(0)->motionNameCount = 1;
    m_set->GetNode(1)->motionPairs[0] = {"run"_h, 0.2f};
    m_set->GetNode(1)->motionPairCount = 1;
    StartQueue(0);
    CObject* target = MakeTarget("rt_motion");
    CObject* object = Play(target);
    auto* root = FindComponent<CParticleRootComponent>(object);
    ASSERT_NE(root, nullptr);
    // A node that lists motion names waits for one of them, while a node with just a stop pair is
    // active from the start.
    EXPECT_FALSE(root->GetEmitter(0)->active);
    EXPECT_TRUE(root->GetEmitter(1)->active);
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(Live(*root, 0), 0u);
    EXPECT_GT(Live(*root, 1), 0u);

    // The target's motions reach the root through its monitor.
    uint32_t motion = "walk"_h;
    // The event carries pointers to its values, so the same array can be sent again after motion
    // is changed.
    void* args[1] = {&motion};
    target->SendEvent("gmdCObjectOnMotion"_h, args, 1);
    // "walk" is not in node 0's list, so it must not start that emitter.
    EXPECT_FALSE(root->GetEmitter(0)->active);
    motion = "attack"_h;
    target->SendEvent("gmdCObjectOnMotion"_h, args, 1);
    EXPECT_TRUE(root->GetEmitter(0)->active);
    Frame();
    EXPECT_GT(Live(*root, 0), 0u);

    // "run" arms node 1's stop: emission ends after 0.2 s and its live particles run out.
    motion = "run"_h;
    target->SendEvent("gmdCObjectOnMotion"_h, args, 1);
    // Arming happens with the event itself; emission stops later, once the time has run down over
    // the following frames.
    EXPECT_TRUE(root->GetEmitter(1)->stopArmed);
    // Eight frames are about 0.27 s, past the 0.2 s of the pair.
    for (int i = 0; i < 8; ++i) Frame();
    EXPECT_TRUE(root->GetEmitter(1)->stopEmission);
    // Twenty frames are about 0.67 s, longer than the 0.5 s life, so even the last particle
    // emitted before the stop is gone.
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_EQ(Live(*root, 1), 0u);
}

// A new cut starts every playing root afresh: live particles gone, emitters chosen again by the
// target's motion.
TEST_F(ParticleRootTest, ResettingTheEmittersStartsEveryRootAfresh) {
    LoadNodes(2);
    m_set->GetNode(0)->motionNames[0] = "attack"_h;
    m_set->GetNode(0)->motionNameCount = 1;
    StartQueue(0);
    CObject* target = MakeTarget("rt_reset");
    auto* first = FindComponent<CParticleRootComponent>(Play(target));
    // This root's target never gets a motion event, so its node 0 must stay inactive through the
    // reset as well.
    auto* second = FindComponent<CParticleRootComponent>(Play(MakeTarget("rt_reset_b")));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    uint32_t motion = "attack"_h;
    void* args[1] = {&motion};
    target->SendEvent("gmdCObjectOnMotion"_h, args, 1);
    for (int i = 0; i < 4; ++i) Frame();
    ASSERT_GT(Live(*first, 0), 0u);
    ASSERT_GT(Live(*second, 1), 0u);
    // The result counts roots, not emitters: two roots with two emitters each give 2.
    EXPECT_EQ(ResetParticleEmitters(), 2u);
    // Read before the next frame, so the particles are gone as soon as the reset returns and
    // didn't just age out.
    EXPECT_EQ(Live(*first, 0), 0u);
    EXPECT_EQ(Live(*first, 1), 0u);
    EXPECT_EQ(Live(*second, 1), 0u);
    EXPECT_TRUE(first->GetEmitter(1)->active);
    EXPECT_FALSE(second->GetEmitter(0)->active);  // its target plays no "attack"
    Frame();
    EXPECT_GT(Live(*first, 1), 0u);  // and they emit again
}

TEST_F(ParticleRootTest, WarpsMoveWorldParticlesHitStopFreezesThemAndTheRootEndsAfterItsTarget) {
    LoadNodes(2);
    m_set->GetNode(1)->emitIntParam = 1;  // local space: not moved by a warp
    StartQueue(2);
    CObject* target = MakeTarget("rt_warp");
    gmdCAnimation* animation = FindAnimation(target, true);
    ASSERT_NE(animation, nullptr);
    CObject* object = Play(target);
    auto* root = FindComponent<CParticleRootComponent>(object);
    ASSERT_NE(root, nullptr);
    for (int i = 0; i < 4; ++i) Frame();

    std::vector<float> world, local;
    // Heights are stored in emitter and slot order. No frame runs before the second pass, so the
    // same slots are alive and wi and li meet each particle again in step.
    for (uint32_t e = 0; e < 2; ++e) {
        const PTL_EMITTER_WORK& w = root->GetEmitter(e)->work;
        for (uint32_t k = 0; k < w.capacity; ++k)
            if (w.IsAlive(k)) (e == 0 ? world : local).push_back(w.Particle(k).position.y);
    }
    ASSERT_FALSE(world.empty());
    ASSERT_FALSE(local.empty());
    float up[3] = {0.0f, 10.0f, 0.0f};
    // Unlike the motion event, this one takes the three floats directly and not an array of
    // pointers.
    EXPECT_TRUE(object->SendEvent("MSG_EFFECT_WARP"_h, up, 3));
    size_t wi = 0, li = 0;
    for (uint32_t e = 0; e < 2; ++e) {
        const PTL_EMITTER_WORK& w = root->GetEmitter(e)->work;
        for (uint32_t k = 0; k < w.capacity; ++k) {
            if (!w.IsAlive(k)) continue;
            if (e == 0) EXPECT_EQ(w.Particle(k).position.y, world[wi++] + 10.0f);
            else EXPECT_EQ(w.Particle(k).position.y, local[li++]);
        }
    }

    // Hit stop on the target: no particle time passes.
    animation->SetHoldAndRamp(5.0f, 0.0f);
    // The first frame lets the hold reach the root. The time is sampled after it, so the next
    // frame must add exactly nothing.
    Frame();
    const float time = root->GetEmitter(0)->work.time;
    Frame();
    EXPECT_EQ(root->m_stepDt, 0.0f);
    EXPECT_EQ(root->GetEmitter(0)->work.time, time);
    animation->SetHoldAndRamp(0.0f, 0.0f);

    // The target goes: the root keeps its live particles until every emitter has finished.
    const uint32_t handle = object->GetSearchHandle();
    CObject::Delete(target);
    Frame();
    // Looked up by handle, because the object pointer could no longer be used if the root had been
    // deleted.
    ASSERT_EQ(FindObjectBySearchHandle(handle), object);
    // The limit of 120 frames is 4 s, well beyond 1 s of emission plus 0.5 s of life, so a root
    // that never ends fails the test instead of looping forever.
    for (int i = 0; i < 120 && FindObjectBySearchHandle(handle) != nullptr; ++i) Frame();
    EXPECT_EQ(FindObjectBySearchHandle(handle), nullptr);
    EXPECT_EQ(m_set->GetRefCount(), 0u);

    // With delete-at-once it goes in the first frame without its target.
    CObject* second = MakeTarget("rt_warp2");
    CObject* again = Play(second);
    auto* root2 = FindComponent<CParticleRootComponent>(again);
    ASSERT_NE(root2, nullptr);
    Frame();
    root2->m_deleteAtOnce = 1;
    // Taken before the frame that deletes the object, since the pointer can't be asked afterwards.
    const uint32_t handle2 = again->GetSearchHandle();
    CObject::Delete(second);
    Frame();
    EXPECT_EQ(FindObjectBySearchHandle(handle2), nullptr);
}

TEST_F(ParticleRootTest, TheMonitorSteersTheRootAndForgetsItOnceTheObjectHasGone) {
    LoadNodes(1);
    StartQueue(0);
    CObject* target = MakeTarget("rt_monitor");
    CObject* object = Play(target);
    auto* root = FindComponent<CParticleRootComponent>(object);
    auto* monitor = FindComponent<CParticleRootMonitoringComponent>(target);
    ASSERT_NE(root, nullptr);
    ASSERT_NE(monitor, nullptr);
    const float rgba[4] = {0.5f, 0.25f, 1.0f, 0.75f};
    monitor->SetColour(rgba);
    EXPECT_EQ(std::memcmp(root->m_colour, rgba, sizeof rgba), 0);
    monitor->SetRateScale(2.0f);
    monitor->SetLifeScale(3.0f);
    monitor->SetGrowth(0.5f);
    // Shows which root field each setter reaches: rate scale goes to m_rate, life scale to
    // m_valueA and growth to m_valueB.
    EXPECT_EQ(root->m_rate, 2.0f);
    EXPECT_EQ(root->m_valueA, 3.0f);
    EXPECT_EQ(root->m_valueB, 0.5f);
    // After steering, the monitor keeps a direct pointer to the root; the end of this test checks
    // that it doesn't outlive the object.
    EXPECT_EQ(monitor->m_pRoot, root);

    // Forced visibility hides the root while the target stays visible.
    monitor->SetVisibilityOverride(0);
    Frame();
    EXPECT_FALSE(object->HasFlag(kObjectDisplay));
    EXPECT_TRUE(target->HasFlag(kObjectDisplay));

    CObject::Delete(object);
    // Makes sure the object is really gone before the monitor is used, so its kept pointer is
    // stale at the next call.
    FlushPendingDeletes();
    monitor->SetRateScale(9.0f);  // nothing to steer: ignored
    // The ignored call has also dropped the pointer, so later calls can't reach the deleted root.
    EXPECT_EQ(monitor->m_pRoot, nullptr);
    uint32_t motion = "walk"_h;
    void* args[1] = {&motion};
    // The monitor stays on the target without a root, and the event is still answered.
    EXPECT_TRUE(target->SendEvent("gmdCObjectOnMotion"_h, args, 1));
}

TEST_F(ParticleRootTest, ControllerRequestsReachTheTargetsMonitorByKind) {
    LoadNodes(1);
    StartQueue(0);
    CObject* target = MakeTarget("rt_request");
    CObject* object = Play(target);
    auto* root = FindComponent<CParticleRootComponent>(object);
    ASSERT_NE(root, nullptr);
    // Both lookups take the target's handle, not that of the particle object, and go through the
    // target's monitor.
    EXPECT_EQ(m_controller.GetParticleSetHandle(target->GetSearchHandle()), object->GetSearchHandle());
    EXPECT_EQ(m_controller.GetParticleSetObject(target->GetSearchHandle()), object);
    EXPECT_EQ(m_controller.GetParticleSetHandle(object->GetSearchHandle()), 0u);  // no monitor there
    EXPECT_EQ(m_controller.GetParticleSetObject(0), nullptr);

    // Kind 1: four colour values; a nested list is read by its first element.
    PARTICLE_PARAM_REQUEST request;
    request.targetHandle = target->GetSearchHandle();
    request.kind = 1;
    // The root gets 0.25 from the nested pair and the 9.0 is ignored. The integer 1 further down
    // arrives as 1.0.
    const ParamValue nested[2] = {ParamValue::Float(0.25f), ParamValue::Float(9.0f)};
    request.values[0] = ParamValue::Values(nested, 2);
    request.values[1] = ParamValue::Float(0.5f);
    request.values[2] = ParamValue::Int(1);
    request.values[3] = ParamValue::Float(0.75f);
    ASSERT_TRUE(m_controller.ApplyParticleCommand(request));
    EXPECT_EQ(root->m_colour[0], 0.25f);
    EXPECT_EQ(root->m_colour[1], 0.5f);
    EXPECT_EQ(root->m_colour[2], 1.0f);
    EXPECT_EQ(root->m_colour[3], 0.75f);
    // Pairs each kind with the root field it should change, so one loop can check all three
    // through a member pointer.
    struct Case { uint32_t kind; float value; float CParticleRootComponent::*field; };
    for (const Case& c : {Case{2, 2.0f, &CParticleRootComponent::m_rate}, Case{3, 3.0f, &CParticleRootComponent::m_valueA},
                          Case{4, 0.5f, &CParticleRootComponent::m_valueB}}) {
        request.kind = c.kind;
        // The other three values still hold the colour from before, which shows that these kinds
        // read the first one alone.
        request.values[0] = ParamValue::Float(c.value);
        EXPECT_TRUE(m_controller.ApplyParticleCommand(request));
        EXPECT_EQ(root->*(c.field), c.value) << c.kind;
    }
    request.kind = 5;
    request.values[0] = ParamValue::Int(0);
    EXPECT_TRUE(m_controller.ApplyParticleCommand(request));
    // Two fields are needed: a value of 0 means "forced hidden" when the override is on, which
    // differs from having no override.
    EXPECT_EQ(root->m_visibilityOverrideOn, 1);
    EXPECT_EQ(root->m_visibilityOverride, 0);
    request.kind = 6;  // the root's monitor takes it and ignores it
    EXPECT_TRUE(m_controller.ApplyParticleCommand(request));
    request.kind = 7;
    EXPECT_FALSE(m_controller.ApplyParticleCommand(request));
    // Back to a kind that worked above, so the refusals that follow can come from the target
    // alone.
    request.kind = 2;
    request.targetHandle = object->GetSearchHandle();  // no monitor
    EXPECT_FALSE(m_controller.ApplyParticleCommand(request));
    request.targetHandle = 0;
    EXPECT_FALSE(m_controller.ApplyParticleCommand(request));
}

TEST_F(ParticleRootTest, WorldForceEmittersTakeTheEnvironmentVectorFromTheMainThread) {
    // Outside every light area (here: no map at all) the environment vector is zero, and true.
    TVector3 out(5.0f, 5.0f, 5.0f);
    // The vector starts at 5 on each axis, so the zeros below prove that the call wrote it.
    EXPECT_TRUE(m_controller.GetWind(TVector3(1.0f, 2.0f, 3.0f), &out));
    EXPECT_EQ(out.x, 0.0f);
    EXPECT_EQ(out.y, 0.0f);
    EXPECT_EQ(out.z, 0.0f);
    EXPECT_FALSE(m_controller.GetWind(TVector3(), nullptr));

    // A controller whose wind counts its callers' threads: the root asks on the main thread,
    // before its step is queued, and the workers' step reads the copy.
    struct CountingController final : CParticleControllerBase {
        // Step settings still come from the game controller, so the root steps as usual and just
        // the wind is replaced.
        bool GetStepParams(PARTICLE_UPDATE_SETTINGS* settings) override { return game->GetStepParams(settings); }
        bool GetWind(const TVector3&, TVector3* out) override {
            ++calls;
            if (std::this_thread::get_id() != mainThread) ++offMain;
            *out = TVector3(0.0f, 0.0f, 1.0f);
            return true;
        }
        CParticleController* game = nullptr;
        // Initialised where the object is created, on the test's thread, which is also the one
        // that runs the frames.
        std::thread::id mainThread = std::this_thread::get_id();
        int calls = 0;
        int offMain = 0;
    } counting;
    counting.game = &m_controller;
    SetParticleController(&counting);
    LoadNodes(2);
    // One of the two nodes uses wind, which is enough for the root to ask.
    m_set->GetNode(0)->windEnable = 1;
    StartQueue(2);
    CObject* target = MakeTarget("rt_wind");
    PARTICLE_SET_CREATE record;
    std::strcpy(record.name, "ptlRoot_wind");
    record.resource = m_set;
    record.sourceHandle = target->GetSearchHandle();
    CObject* object = m_controller.CreateParticleSet(record);
    auto* root = FindComponent<CParticleRootComponent>(object);
    ASSERT_NE(root, nullptr);
    for (int i = 0; i < 3; ++i) Frame();
    // Three frames give three calls, although there are two emitters.
    EXPECT_EQ(counting.calls, 3);  // once a frame for the root, not per emitter or step
    EXPECT_EQ(counting.offMain, 0);
    EXPECT_EQ(root->m_environment.z, 1.0f);
    // The counting controller is a local and teardown still deletes objects, so the global must
    // stop pointing at it before this scope ends.
    SetParticleController(&m_controller);
}

}  // namespace
}  // namespace vesk
