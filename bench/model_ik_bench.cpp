// The model IK solve: 256 walkers of two three-joint legs standing over ground boxes at two
// heights (one knee bends), solved by whole frames (RunFrame) on the "gmdCObjModelIkJob" queue
// with 1, 2 and 3 workers, and inline on the main thread (no queue). Reported as milliseconds per
// frame (real time); the speed-up of 3 workers is the inline time over the 3-worker time. A
// second benchmark times BeginIkJobs and EndIkJobs with nothing queued.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/app/frame_loop.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/model/model_object.h"
#include "engine/model/res_skeleton.h"
#include "engine/object/class_registry.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "engine/object/shared_job_queues.h"
#include "engine/physics/physics_step.h"
#include "engine/physics/physx_manager.h"
#include "engine/physics/physx_scene_ops.h"
#include "engine/runtime/app_run_flag.h"
#include "engine/runtime/job_manager.h"
#include "engine/runtime/thread_utility.h"
#include "game/chara/model_ik.h"
#include "platform/physics/physics_scene.h"
#include "tools/assetwriter/skeleton_writer.h"

namespace {

using namespace varo;

constexpr int kWalkers = 256;

// A stateless allocator over the C heap. The size and usage queries return zero because it keeps
// no books, so no figures can be read from it.
class BenchAllocator : public IAllocator {
public:
    void* Allocate(ALLOC_REQUEST& request) override {
        void* p = nullptr;
        // posix_memalign needs a power of two that is a multiple of the pointer size; the floor of
        // 16 covers small requests, so a request for 4 gets 16.
        const size_t align = request.alignment > 16 ? request.alignment : 16;
        // A size of zero becomes one byte, so that an empty request still yields a distinct
        // pointer. Failure is reported as null.
        return posix_memalign(&p, align, request.size ? request.size : 1) == 0 ? p : nullptr;
    }
    uint32_t Free(void* pointer) override {
        std::free(pointer);
        return 0;
    }
    const char* GetName() const override { return "BENCH"; }
    uintptr_t GetBase() const override { return 0; }
    uint32_t GetSize() const override { return 0; }
    uint32_t GetUsedSize() const override { return 0; }
    uint32_t GetBlockCount() const override { return 0; }
    uint32_t GetLargestFree(uint32_t) const override { return 0; }
    uint32_t GetReserved1() const override { return 0; }
    uint32_t GetReserved2() const override { return 0; }
};
BenchAllocator g_allocator;

std::vector<uint8_t> LegsImage() {
    assetwriter::SkeletonSpec legs;
    // Parents are indices into this same list, so inserting a bone shifts the numbers after it. A
    // foot rests at height 1 - 0.45 - 0.45 = 0.1, at x = 0.2 on the left and -0.2 on the right.
    legs.bones = {{.name = "root"},
                  {.name = "pelvis", .parent = 0, .translation = {0, 1, 0}},
                  {.name = "thigh_l", .parent = 1, .translation = {0.2f, 0, 0}},
                  {.name = "shin_l", .parent = 2, .translation = {0, -0.45f, 0}},
                  {.name = "foot_l", .parent = 3, .translation = {0, -0.45f, 0}},
                  {.name = "thigh_r", .parent = 1, .translation = {-0.2f, 0, 0}},
                  {.name = "shin_r", .parent = 5, .translation = {0, -0.45f, 0}},
                  {.name = "foot_r", .parent = 6, .translation = {0, -0.45f, 0}}};
    return assetwriter::WriteSkeleton(legs).Emit(false);
}

// Adds a static box whose top face lies at the given height and which spans x0 to x1. The actor is
// also recorded in the list, from which Scene's destructor releases it.
void Ground(plat::physics::Scene* scene, plat::physics::Material* material, float height, float x0, float x1,
            std::vector<plat::physics::RigidActor*>& actors) {
    // The centre sits half a unit below the surface to match the half height of 0.5: height -0.2
    // gives a centre at -0.7 and a top at -0.2.
    const plat::physics::Pose pose{{(x0 + x1) * 0.5f, height - 0.5f, 0.0f}, plat::physics::Quat(0, 0, 0, 1)};
    plat::physics::RigidStatic* actor = plat::physics::RigidStatic::Create(pose);
    // The half depth of 200 covers the walkers, whose z runs from 0 to 127.5.
    plat::physics::Shape* shape =
        actor->CreateShape(plat::physics::Geometry::Box({(x1 - x0) * 0.5f, 0.5f, 200.0f}), *material, 0x0B);
    shape->SetQueryFilterData({8, 0, 0, 0});
    scene->AddActor(*actor);
    actors.push_back(actor);
}

// Gives a walker its model and IK components and describes two chains of three joints. Returns
// null if the component is not of the expected type or its arrays cannot be set up.
vesk::gmdCObjModelIK* AddLegs(CModelObject* walker) {
    CreateRegisteredObject(walker, 0, "gmdCObjModelComponent"_h);
    auto* ik = dynamic_cast<vesk::gmdCObjModelIK*>(CreateRegisteredObject(walker, 0, "gmdCObjModelIK"_h));
    // Two chains and six joints. This must succeed before the loop below, which writes into both
    // arrays.
    if (ik == nullptr || !ik->SetupJointNum(2, 6, 0)) return nullptr;
    const char* names[2][3] = {{"thigh_l", "shin_l", "foot_l"}, {"thigh_r", "shin_r", "foot_r"}};
    // Rows are thigh, shin and foot, columns the three axes. The shin's second and third axes have
    // equal limits of zero, so the knee bends about the first axis alone, from 0 to 2.5.
    const float lo[3][3] = {{-1.5f, -0.3f, -0.5f}, {0.0f, 0.0f, 0.0f}, {-0.8f, -0.2f, -0.8f}};
    const float hi[3][3] = {{1.5f, 0.3f, 0.5f}, {2.5f, 0.0f, 0.0f}, {0.8f, 0.2f, 0.8f}};
    for (uint16_t c = 0; c < 2; ++c) {
        ik->m_pResJointList[c].nameCrc = CalcNameHash(c == 0 ? "leg_l" : "leg_r");
        // Chains lie back to back in the joint array: the left leg takes entries 0 to 2, the right
        // 3 to 5.
        ik->m_pResJointList[c].jointIdx = static_cast<uint16_t>(c * 3);
        ik->m_pResJointList[c].jointNum = 3;
        ik->m_pResJointList[c].footWidth = 0.0f;
        for (int j = 0; j < 3; ++j) {
            vesk::CModelIK::RES_JOINT& joint = ik->m_pResJoint[c * 3 + j];
            joint.boneName = CalcNameHash(names[c][j]);
            for (int k = 0; k < 3; ++k) {
                joint.angleMin[k] = lo[j][k];
                joint.angleMax[k] = hi[j][k];
            }
        }
    }
    // The pelvis is the parent of both thighs, the nearest bone the two chains share.
    ik->m_baseBoneName = "pelvis"_h;
    return ik;
}

// Brings up the engine parts a frame needs and takes them down again, once per benchmark call. The
// steps depend on their order: allocators first, then registration, threads, objects and physics,
// and finally the ground and the root object.
struct Scene {
    Scene() {
        IAllocator* entries[kAreaCount] = {};
        // Area 10 must be in this list because the physics manager below is initialised with it.
        const uint8_t areas[] = {kAreaConstant, ParallelJobQueue::kNodeAreaId, 10};
        for (uint8_t id : areas) entries[id] = &g_allocator;
        InstallAllocatorTable(entries);
        ok = RunStartupRegistration().status == StartupStatus::kOk;
        InitThreadSystem();
        InitObjectSystem(1024, 1024, 1024);
        PhysXInitDesc desc;
        desc.areaId = 10;
        desc.threadCount = 1;
        // The && skips the physics start-up when registration has already failed.
        ok = ok && PhysXManager::Init(desc);
        SetPhysicsManager(&GetPhysXManagerRecord());
        scene = GetPhysXManagerRecord().scene;
        material = CreatePhysXMaterial(0.5f, 0.5f, 0.0f);
        // Under every left foot the ground is 0.2 lower than under the right one.
        Ground(scene, material, -0.2f, 0.0f, 1000.0f, actors);
        Ground(scene, material, 0.0f, -1000.0f, 0.0f, actors);
        image = LegsImage();
        // The skeleton is set up over memory it does not own. image is declared before legs, so it
        // is destroyed after it.
        legs.Setup(kAreaNotOwned, image.data(), static_cast<uint32_t>(image.size()));
        root = CreateObjectInArea<CObject>(kAreaConstant, "rootObject", nullptr, 0);
    }
    ~Scene() {
        // The root goes first and pending deletes are flushed while the object system and physics
        // are still up, since the walkers are its children.
        CObject::Delete(root);
        FlushPendingDeletes();
        // Actors and the material are released before the physics manager that made them is shut
        // down.
        for (plat::physics::RigidActor* actor : actors) actor->Release();
        if (material != nullptr) material->Release();
        SetPhysicsManager(nullptr);
        PhysXManager::Term();
        TermObjectSystem();
        ResetObjectRoots();
        TermThreadSystem();
        // Last, because the steps above may still return memory through the table.
        ResetAllAllocators();
    }
    bool ok = false;
    plat::physics::Scene* scene = nullptr;
    plat::physics::Material* material = nullptr;
    std::vector<plat::physics::RigidActor*> actors;
    std::vector<uint8_t> image;
    CResSkeleton legs;
    CObject* root = nullptr;
};

// range(0): workers of the IK queue; 0: no queue, every solve inline on the main thread.
void BM_ModelIkFrame256Walkers(benchmark::State& state) {
    const uint32_t workers = static_cast<uint32_t>(state.range(0));
    Scene scene;
    if (!scene.ok) {
        state.SkipWithError("set-up failed");
        return;
    }
    // Declared after scene, so it is destroyed before the engine parts are taken down.
    CJobManager jobs;
    if (workers != 0) {
        jobs.CreateJobManager(64, workers, 64);
        GetModelIkJobQueue().Init("gmdCObjModelIkJob", kAreaConstant, nullptr, &jobs);
        GetModelIkJobQueue().SetHandOffNs(0);
        // Raised once the queue is ready and lowered again before the queue is terminated.
        SetAppRunFlag(true);
    }
    for (int i = 0; i < kWalkers; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "w%d", i);
        CModelObject* walker = CreateObjectInArea<CModelObject>(kAreaConstant, name, scene.root, 0);
        walker->GetModel().SetSkeleton(&scene.legs);
        walker->GetModel().ResetPose(0);
        // Walkers stand in a row along z, half a unit apart, with x at 0 so that they straddle the
        // step in the ground.
        walker->SetLocalPos(TVector3(0.0f, 0.0f, float(i) * 0.5f));
        if (AddLegs(walker) == nullptr) {
            state.SkipWithError("no IK component");
            // Leaves just the set-up loop. After SkipWithError the measured loop runs no rounds,
            // and the teardown at the end still takes place.
            break;
        }
    }
    // One frame outside the measurement, so first-frame work is not timed. The post count is read
    // after it, which keeps its posts out of the average.
    RunFrame(1.0f / 60.0f);
    const uint32_t postsBefore = GetModelIkJobQueue().GetWorkerPostCount();
    for (auto _ : state) RunFrame(1.0f / 60.0f);
    state.counters["walkers"] = kWalkers;
    // Worker jobs posted a frame: each is a hand-off through the job manager.
    if (workers != 0 && state.iterations() != 0) {
        state.counters["posts"] =
            double(GetModelIkJobQueue().GetWorkerPostCount() - postsBefore) / double(state.iterations());
    }
    if (workers != 0) {
        // The reverse of the set-up: the flag, then the queue, then the job manager the queue
        // posts to.
        SetAppRunFlag(false);
        GetModelIkJobQueue().Term();
        jobs.DestroyJobManager();
    }
}
// Real time is used because solves run on worker threads, which the main thread's CPU time would
// not show.
BENCHMARK(BM_ModelIkFrame256Walkers)
    ->ArgName("workers")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The job protocol's own cost on a frame with nothing queued.
void BM_ModelIkBeginEndEmpty(benchmark::State& state) {
    // No walkers are created here, so no component queues a solve and what remains is the cost of
    // the begin and end calls.
    Scene scene;
    CJobManager jobs;
    jobs.CreateJobManager(64, 3, 64);
    GetModelIkJobQueue().Init("gmdCObjModelIkJob", kAreaConstant, nullptr, &jobs);
    SetAppRunFlag(true);
    CComponentType* type = vesk::gmdCObjModelIK::StaticComponentType();
    for (auto _ : state) {
        // Begin and end form a pair with the same type and phase, and a round leaves nothing open
        // for the next one.
        vesk::gmdCObjModelIK::BeginIkJobs(type, kPhase04);
        vesk::gmdCObjModelIK::EndIkJobs(type, kPhase04);
    }
    SetAppRunFlag(false);
    GetModelIkJobQueue().Term();
    jobs.DestroyJobManager();
}
BENCHMARK(BM_ModelIkBeginEndEmpty)->Unit(benchmark::kNanosecond);

}  // namespace
