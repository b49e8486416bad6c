// Particle sets played on objects: the controller's "File" event, the set's particle objects per
// node and motion, their steps on the job queue (real workers and inline alike), the source's
// visibility and end, monitors, timers and custom shader constants.
#include "engine/effect/particle_obj.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/app/frame_loop.h"
#include "engine/effect/effect_controller.h"
#include "engine/effect/effect_obj_fade.h"
#include "engine/effect/particle_custom_shader.h"
#include "engine/effect/particle_def.h"
#include "engine/effect/particle_set.h"
#include "engine/effect/res_particle_set.h"
#include "engine/file/res_list.h"
#include "engine/file/res_object.h"
#include "engine/file/res_object_setup.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/foundation/registration.h"
#include "engine/model/anime/animation.h"
#include "engine/model/model_object.h"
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
#include "tests/support/test_allocator.h"

namespace varo {
namespace {

class PtlTestController final : public CParticleControllerBase {
public:
    CResParticleSet* LoadParticleSet(const char*, uint32_t) override { return m_pSet; }
    CResParticleSet* m_pSet = nullptr;
};

class ParticleObjTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(RunStartupRegistration().status, StartupStatus::kOk);
        ASSERT_TRUE(InitObjectSystem(256, 64, 64));
        // The root the sets and sources live under, side by side.
        ASSERT_NE(CreateObjectInArea<CObject>(7, "test_root", nullptr, 0), nullptr);
        m_controller.Init(PARTICLE_CONTROLLER_SETTING{});
        m_previous = SetParticleController(&m_controller);
        SeedRandomChannels(77);
        SetFrameTime(1.0f / 30.0f);
        SetAppRunFlag(true);
        m_previousList = TResListRegistry<CResParticleSet>::SetCurrentList(nullptr);
        ASSERT_TRUE(m_list.CreateResourceList(7, 4));
        TResListRegistry<CResParticleSet>::SetCurrentList(&m_list);
        m_set = m_list.AddWithKey("fx/spark.ptlb"_h);
        ASSERT_NE(m_set, nullptr);
        ASSERT_TRUE(m_set->OnLoaded(7 | 0x80, nullptr, "spark.ptlb", 0));
        m_controller.m_pSet = m_set;
    }
    void TearDown() override {
        if (CObject* root = GetRootObject()) CObject::Delete(root);
        FlushPendingDeletes();
        GetParticleObjJobQueue().Term();
        m_jobs.Term();
        TermObjectSystem();
        ResetObjectRoots();
        SetParticleController(m_previous);
        TResListRegistry<CResParticleSet>::SetCurrentList(m_previousList);
        m_list.Release();
        SetAppRunFlag(false);
        EXPECT_EQ(m_alloc.BadFrees(), 0u);
    }

    // The set's nodes: each emits 20 particles a second for a second, living half a second.
    void MakeNodes(uint32_t count) {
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
    // The job queue on `workers` real workers (0: every item runs on the main thread).
    void StartQueue(uint32_t workers) {
        GetParticleObjJobQueue().Term();
        m_jobs.Term();
        ASSERT_TRUE(m_jobs.Init(64, workers));
        ASSERT_TRUE(GetParticleObjJobQueue().Init("CParticleObjComponentJob", 7, nullptr, &m_jobs));
        GetParticleObjJobQueue().SetHandOffNs(0);  // hand every item to a worker when one is free
    }
    static void Frame() {
        for (uint32_t phase : kFramePhaseOrder) RunComponentPhase(phase);
        FlushPendingDeletes();
    }
    CObject* MakeSource(const char* name) { return CreateObjectInArea<CObject>(7, name, nullptr, 0); }
    CObject* PlaySet(CObject* source) {
        PARTICLE_SET_CREATE record;
        std::strcpy(record.name, "ptlRoot_test");
        record.resource = m_set;
        record.sourceHandle = source->GetSearchHandle();
        record.buildNow = 1;
        return m_controller.CreateParticleSet(record);
    }
    static std::vector<CParticleObjComponent*> Particles(CObject* setObject) {
        std::vector<CParticleObjComponent*> out;
        for (CObject* c = setObject->GetFirstChild(); c != nullptr; c = c->GetNextSibling()) {
            if (auto* p = FindComponent<CParticleObjComponent>(c)) out.push_back(p);
        }
        return out;
    }

    test::TestAllocator m_alloc;
    test::TestAllocator m_nodeAlloc{"PTLNODES"};  // the queue's work nodes (frame memory)
    test::AllocatorTableScope m_scope{{{3, &m_nodeAlloc}, {7, &m_alloc}, {23, &m_alloc}, {24, &m_alloc}}};
    CJobManager m_jobs;
    PtlTestController m_controller;
    IParticleController* m_previous = nullptr;
    TResList<CResParticleSet> m_list;
    TResList<CResParticleSet>* m_previousList = nullptr;
    CResParticleSet* m_set = nullptr;
};

TEST_F(ParticleObjTest, AFileEventPlaysTheSetOnAnObjectAndOnlyKeepsItForAPreBuiltOne) {
    MakeNodes(2);
    const PARTICLE_EVENT_ENTRY file{CalcNameHash("File"), "fx/spark.ptlb"};
    const PARTICLE_EVENT_ENTRY other{CalcNameHash("Bone"), "fx/spark.ptlb"};

    CObject* prebuilt = MakeSource("eff_prebuilt");
    prebuilt->SetTag(2);
    EXPECT_TRUE(m_controller.OnMotionEvent(prebuilt, &other));
    EXPECT_EQ(m_set->GetRefCount(), 0u);
    EXPECT_TRUE(m_controller.OnMotionEvent(prebuilt, &file));
    EXPECT_EQ(m_set->GetRefCount(), 1u);
    EXPECT_EQ(FindObjectByNameHash(CalcNameHash("ptlRoot_00000000")), nullptr);
    CObject::Delete(prebuilt);
    EXPECT_EQ(m_set->GetRefCount(), 0u);

    CObject* hero = MakeSource("hero");
    EXPECT_TRUE(m_controller.OnMotionEvent(hero, &file));
    char name[32];
    std::snprintf(name, sizeof name, "ptlRoot_%08x", static_cast<unsigned>(hero->GetNameCrc()));
    CObject* setObject = FindObjectByNameHash(CalcNameHash(name));
    ASSERT_NE(setObject, nullptr);
    auto* monitor = FindComponent<CParticleMonitoringComponent>(hero);
    ASSERT_NE(monitor, nullptr);
    EXPECT_EQ(monitor->m_particleSetHandle, setObject->GetSearchHandle());
    // Built at once (the source is alive): one particle object per node, attached to the source.
    const std::vector<CParticleObjComponent*> particles = Particles(setObject);
    ASSERT_EQ(particles.size(), 2u);
    EXPECT_EQ(particles[1]->m_nodeIndex, 1u);
    EXPECT_EQ(particles[0]->GetObject()->GetAttachTargetCrc(), static_cast<uint32_t>(hero->GetNameCrc()));
    EXPECT_EQ(m_set->GetRefCount(), 3u);  // the set and its two particle objects

    // Without its source the particles stop emitting and end once their last particle has gone;
    // the set object follows them.
    CObject::Delete(hero);
    for (int i = 0; i < 120 && FindObjectByNameHash(CalcNameHash(name)) != nullptr; ++i) Frame();
    EXPECT_EQ(FindObjectByNameHash(CalcNameHash(name)), nullptr);
    EXPECT_EQ(m_set->GetRefCount(), 0u);
}

// An object resource entry of the class "ParticleSetup" whose first value names a particle set:
// setting the object up from the resource plays the set on it.
TEST_F(ParticleObjTest, AnObjectResourceEntryPlaysItsParticleSetOnTheObject) {
    MakeNodes(1);
    ResObjectProperty file;
    file.nameHash = "File"_h;
    file.value = ParamValue::Text("fx/spark.ptlb");
    ResObjectEntry entry{.classHash = "ParticleSetup"_h};
    entry.properties = {&file, 1, 32};
    ResObjectContents contents;
    contents.entries = &entry;
    contents.entryCount = 1;
    CResObject resource;
    ASSERT_TRUE(resource.Setup(kResNotOwnedBit, contents));
    CObject* hero = MakeSource("hero");
    EXPECT_TRUE(SetupFromResource(hero, &resource));
    char name[32];
    std::snprintf(name, sizeof name, "ptlRoot_%08x", static_cast<unsigned>(hero->GetNameCrc()));
    CObject* setObject = FindObjectByNameHash(CalcNameHash(name));
    ASSERT_NE(setObject, nullptr);
    auto* monitor = FindComponent<CParticleMonitoringComponent>(hero);
    ASSERT_NE(monitor, nullptr);
    EXPECT_EQ(monitor->m_particleSetHandle, setObject->GetSearchHandle());
    EXPECT_EQ(hero->FindProperty("ParticleSetup"_h), nullptr);  // the entry itself adds nothing
    resource.Release();
}

// The same frames give the same particles whether real workers step them, the main thread takes
// every queued item, or the queue has no node memory and each step runs inline at once.
TEST_F(ParticleObjTest, WorkersAndTheInlinePathStepTheSameParticles) {
    MakeNodes(3);
    std::vector<float> first;
    const char* names[3] = {"src_workers", "src_main", "src_inline"};
    for (uint32_t mode = 0; mode < 3; ++mode) {
        SeedRandomChannels(77);
        StartQueue(mode == 0 ? 3u : 0u);
        m_nodeAlloc.SetFailing(mode == 2);
        CObject* source = MakeSource(names[mode]);
        source->SetLocalPos(TVector3(1.0f, 2.0f, 3.0f));
        CObject* setObject = PlaySet(source);
        ASSERT_NE(setObject, nullptr);
        for (int i = 0; i < 12; ++i) Frame();
        std::vector<float> seen;
        for (CParticleObjComponent* p : Particles(setObject)) {
            EXPECT_GT(p->m_work.liveCount, 0u);
            EXPECT_GT(p->m_work.drawCount, 0u);  // the draw preparation ran too
            for (uint32_t k = 0; k < p->m_work.capacity; ++k) {
                const PTL_PARTICLE particle = p->m_work.Particle(k);
                if (!particle.alive) continue;
                seen.insert(seen.end(), {particle.worldPosition.x, particle.worldPosition.y, particle.age});
            }
        }
        ASSERT_FALSE(seen.empty());
        if (first.empty()) {
            first = seen;
            EXPECT_GT(GetParticleObjJobQueue().GetWorkerPostCount(), 0u);
        } else {
            EXPECT_EQ(seen, first);
        }
        if (mode == 2) EXPECT_EQ(GetParticleObjJobQueue().GetQueuedCount(), 0u);
        m_nodeAlloc.SetFailing(false);
        CObject::Delete(setObject);
        CObject::Delete(source);
    }
}

TEST_F(ParticleObjTest, ASourceThatGoesFreezesItsParticlesAndTheStopRequestEndsThem) {
    MakeNodes(1);
    StartQueue(2);
    CObject* source = MakeSource("src_freeze");
    source->SetLocalPos(TVector3(5.0f, 0.0f, 0.0f));
    CObject* setObject = PlaySet(source);
    ASSERT_NE(setObject, nullptr);
    for (int i = 0; i < 3; ++i) Frame();
    CParticleObjComponent* p = Particles(setObject).at(0);
    CObject* particleObject = p->GetObject();

    // A visibility override of 0 hides the particles while the source stays visible.
    FindComponent<CParticleMonitoringComponent>(source)->SetVisibilityOverride(0);
    Frame();
    EXPECT_FALSE(particleObject->HasFlag(kObjectDisplay));
    EXPECT_TRUE(source->HasFlag(kObjectDisplay));
    p->m_visibilityOverrideOn = 0;
    Frame();
    EXPECT_TRUE(particleObject->HasFlag(kObjectDisplay));

    // "MSG_EFFECT_WARP" moves the live particles of a world-space emitter.
    std::vector<float> before;
    for (uint32_t k = 0; k < p->m_work.capacity; ++k) {
        if (p->m_work.IsAlive(k)) before.push_back(p->m_work.Particle(k).position.y);
    }
    ASSERT_FALSE(before.empty());
    float up[3] = {0.0f, 1.0f, 0.0f};
    EXPECT_TRUE(particleObject->SendEvent("MSG_EFFECT_WARP"_h, up, 3));
    size_t seen = 0;
    for (uint32_t k = 0; k < p->m_work.capacity; ++k) {
        if (p->m_work.IsAlive(k)) EXPECT_EQ(p->m_work.Particle(k).position.y, before[seen++] + 1.0f);
    }

    // The source goes: the emitter stays where it was; the stop request ends it at phase 0x4.
    const TMatrix34 last = p->m_matrix;
    CObject::Delete(source);
    Frame();
    ASSERT_EQ(Particles(setObject).size(), 1u);
    EXPECT_EQ(p->m_matrix.m[0][3], last.m[0][3]);
    EXPECT_EQ(p->m_following, 0);
    CParticleSetComponent* set = FindComponent<CParticleSetComponent>(setObject);
    set->StopEmission();
    EXPECT_EQ(p->m_stop, 1);
    Frame();
    EXPECT_TRUE(Particles(setObject).empty());
}

TEST_F(ParticleObjTest, AHeldSourceAnimationStopsTheParticlesTime) {
    MakeNodes(1);
    StartQueue(0);
    CObject* source = MakeSource("src_held");
    gmdCAnimation* animation = FindAnimation(source, true);
    ASSERT_NE(animation, nullptr);
    CObject* setObject = PlaySet(source);
    ASSERT_NE(setObject, nullptr);
    Frame();
    CParticleObjComponent* p = Particles(setObject).at(0);
    animation->SetHoldAndRamp(5.0f, 0.0f);
    Frame();
    EXPECT_EQ(p->m_stepInput.dt, 0.0f);
    const float age = p->m_work.time;
    Frame();
    EXPECT_EQ(p->m_work.time, age);
    animation->SetHoldAndRamp(0.0f, 0.0f);
    Frame();
    EXPECT_GT(p->m_stepInput.dt, 0.0f);
    EXPECT_GT(p->m_work.time, age);
    // A fade started on the source stops the emission of the set its monitor watches.
    CEffectObjFadeProperty* fade = FindOrAddEffectObjFadeProperty(source, true);
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(p->m_stop, 0);
    StartEffectFade(*fade);
    EXPECT_EQ(p->m_stop, 1);
    CObject::Delete(setObject);
    CObject::Delete(source);
}

TEST_F(ParticleObjTest, NodesFollowTheirMotionsColoursWaitForTheLoadAndRebuildsComeBack) {
    MakeNodes(2);
    m_set->GetNode(0)->motionNames[0] = "attack"_h;
    m_set->GetNode(0)->motionNameCount = 1;  // only while the source plays "attack" (no animation: any)
    m_set->GetNode(1)->motionPairs[0] = {"run"_h, 0.5f};
    m_set->GetNode(1)->motionPairCount = 1;
    CObject* source = MakeSource("src_motion");
    CObject* setObject = PlaySet(source);
    ASSERT_NE(setObject, nullptr);
    CParticleSetComponent* set = FindComponent<CParticleSetComponent>(setObject);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(Particles(setObject).size(), 2u);

    // The rebuild event deletes the particle objects; the next update builds them again.
    EXPECT_TRUE(setObject->SendEvent(kParticleRebuildEvent));
    Frame();
    Frame();
    EXPECT_EQ(Particles(setObject).size(), 2u);
    EXPECT_EQ(set->m_flags & 0x1u, 0x1u);

    // A motion change arms the node's timer: 0.5 s of frame time raise skip to end.
    uint32_t motion = "run"_h;
    void* args[1] = {&motion};
    source->SendEvent("gmdCObjectOnMotion"_h, args, 1);
    EXPECT_EQ(set->m_motionCondition, "run"_h);
    CParticleObjComponent* timed = Particles(setObject).at(1);
    auto* timer = FindComponent<CPtlTimerComponent>(timed->GetObject());
    ASSERT_NE(timer, nullptr);
    for (int i = 0; i < 7; ++i) timer->Step(0.0625f);
    EXPECT_EQ(timed->m_skipToEnd, 0);
    timer->Step(0.0625f);
    EXPECT_EQ(timed->m_skipToEnd, 1);

    // The set now builds nodes without motion names only under that motion: a rebuild while the
    // source plays none makes the named node alone.
    EXPECT_TRUE(setObject->SendEvent(kParticleRebuildEvent));
    Frame();
    ASSERT_EQ(Particles(setObject).size(), 1u);
    EXPECT_EQ(Particles(setObject)[0]->m_nodeIndex, 0u);

    // A colour sent before the set has loaded reaches the nodes once it does.
    CResParticleSet* later = m_list.AddWithKey("fx/later.ptlb"_h);
    ASSERT_NE(later, nullptr);
    m_controller.m_pSet = later;
    CObject* second = MakeSource("src_colour");
    PARTICLE_SET_CREATE record;
    std::strcpy(record.name, "ptlRoot_later");
    record.resource = later;
    record.sourceHandle = second->GetSearchHandle();
    CObject* laterObject = m_controller.CreateParticleSet(record);
    ASSERT_NE(laterObject, nullptr);
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    FindComponent<CParticleMonitoringComponent>(second)->SetColour(red);
    Frame();
    EXPECT_TRUE(Particles(laterObject).empty());
    ASSERT_TRUE(later->OnLoaded(7 | 0x80, nullptr, "later.ptlb", 0));
    ASSERT_TRUE(later->AllocateNodes(1));
    later->SetCompletedNodeCount(1);
    Frame();
    CParticleSetComponent* laterSet = FindComponent<CParticleSetComponent>(laterObject);
    ASSERT_EQ(laterSet->m_nodeCopyCount, 1u);
    EXPECT_EQ(laterSet->m_pNodeCopy[0].tint[1], 0.0f);
    ASSERT_EQ(Particles(laterObject).size(), 1u);
    EXPECT_EQ(Particles(laterObject)[0]->m_pNode, &laterSet->m_pNodeCopy[0]);
}

TEST_F(ParticleObjTest, CustomShaderRecordsWriteTheBonePositionEachFrame) {
    MakeNodes(1);
    PTL_CUSTOM_SHADER_PARAM records[2] = {{"hero"_h, 10, 2, 0}, {"hero"_h, 2, 3, 1}};
    PTL_NODE_DATA& node = *m_set->GetNode(0);
    node.customShaderParams = static_cast<PTL_CUSTOM_SHADER_PARAM*>(AllocateFromAllocator(sizeof records, 7));
    std::memcpy(node.customShaderParams, records, sizeof records);
    node.customShaderAllocatorId = 7;
    node.customShaderParamCount = 2;
    CObject* source = MakeSource("hero");
    source->SetLocalPos(TVector3(4.0f, 5.0f, 6.0f));
    CObject* setObject = PlaySet(source);
    ASSERT_NE(setObject, nullptr);
    auto* param = FindComponent<CParticleCustomShaderParam>(setObject);
    ASSERT_NE(param, nullptr);
    Frame();
    const CParticleSetComponent* set = FindComponent<CParticleSetComponent>(setObject);
    ASSERT_EQ(set->m_nodeCopyCount, 1u);
    const float* c2 = set->m_pNodeCopy[0].shaderConstants[2];
    EXPECT_EQ(c2[0], 4.0f);
    EXPECT_EQ(c2[1], 5.0f);
    EXPECT_EQ(c2[2], 6.0f);
    EXPECT_EQ(set->m_pNodeCopy[0].shaderConstants[3][1], 5.0f);
    EXPECT_EQ(param->m_lastFetches, 1u);  // two records on one bone fetch its matrix once
    source->SetLocalPos(TVector3(7.0f, 5.0f, 6.0f));
    Frame();
    EXPECT_EQ(set->m_pNodeCopy[0].shaderConstants[2][0], 7.0f);
    CObject::Delete(setObject);
    ReleaseNodeAllocations(&node);
}

}  // namespace
}  // namespace varo
