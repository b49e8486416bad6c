// The animation phase: 500 model objects of 60 bones, each playing one 60-bone motion (a 16-bit
// rotation and a 16-bit translation curve per bone), animated by whole frames (RunFrame) with
// the sampling jobs on the "gmdCAnimationJob" batch of 1 and of 3 workers, and with every job run
// inline on the main thread. Reported as milliseconds per frame (real time); the speed-up of 3
// workers is the 1-worker time over the 3-worker time. The objects carry no model component, so
// the frame's other phases do next to nothing and the time is the animation phase's.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/app/frame_loop.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/registration.h"
#include "engine/model/anime/animation.h"
#include "engine/model/anime/anime_context.h"
#include "engine/model/anime/res_anime.h"
#include "engine/model/res_skeleton.h"
#include "engine/model/anime/share_anime_list.h"
#include "engine/object/class_registry.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "engine/object/shared_job_queues.h"
#include "engine/runtime/job_manager.h"
#include "engine/runtime/thread_utility.h"
#include "tools/assetwriter/anime_writer.h"
#include "tools/assetwriter/skeleton_writer.h"

namespace {

using namespace varo;

constexpr uint16_t kBones = 60;
// With two curves per bone, one frame covers 500 × 60 × 2 = 60,000 curves.
constexpr int kModels = 500;

// Backs the memory areas with the C heap. The size and count queries return 0 because nothing is
// tracked here.
class BenchAllocator : public IAllocator {
public:
    void* Allocate(ALLOC_REQUEST& request) override {
        void* p = nullptr;
        // Raises the alignment to at least 16, which also meets posix_memalign's minimum of a
        // pointer's size. A larger request passes through unchanged and has to be a power of two.
        const size_t align = request.alignment > 16 ? request.alignment : 16;
        // A request for 0 bytes asks for 1, so success still gives a distinct pointer that Free
        // can take. Failure gives null.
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

// Builds the skeleton and the motion in memory and keeps only their serialised bytes, so the
// benchmark reads no asset from disk.
struct Assets {
    Assets() {
        assetwriter::SkeletonSpec skeleton;
        assetwriter::AnimeSpec spec;
        assetwriter::AnimeMotion motion{.name = "bench", .start = 0, .end = 60, .rate = 30};
        for (uint16_t b = 0; b < kBones; ++b) {
            const std::string name = "bone" + std::to_string(b);
            // The bones form a single chain: bone 0 has parent -1 and bone b hangs from b - 1, so
            // bone 59 sits 59 links below the root.
            skeleton.bones.push_back({.name = name, .parent = b == 0 ? -1 : b - 1, .translation = {0, 0.1f, 0}});
            assetwriter::AnimeCurve rot{.kind = 9, .encoding = 3, .width = 2, .components = 4};
            assetwriter::AnimeCurve pos{.kind = 14, .encoding = 3, .width = 2, .components = 3};
            // 31 keys at times 0, 2, ... 60 cover the motion from its start to its end.
            for (uint16_t k = 0; k < 31; ++k) {
                // The bone index shifts the phase, so bones differ at the same key: bone 0 starts
                // at 0, bone 10 at 0.5.
                const double a = 0.05 * (k + b);
                rot.times.push_back(static_cast<uint16_t>(2 * k));
                pos.times.push_back(static_cast<uint16_t>(2 * k));
                // Sine and cosine of one angle keep the four components at length 32767 for every
                // key, within the signed 16-bit range.
                rot.keys.push_back({0.0, std::sin(a) * 32767, 0.0, std::cos(a) * 32767});
                pos.keys.push_back({std::sin(a) * 30000, std::cos(a) * 30000, 1000.0 * (k % 3)});
            }
            motion.tracks.push_back({name, {rot, pos}});
        }
        spec.motions = {motion};
        skeletonBytes = assetwriter::WriteSkeleton(skeleton).Emit(false);
        animeBytes = assetwriter::WriteAnime(spec).Emit(false);
    }
    std::vector<uint8_t> skeletonBytes;
    std::vector<uint8_t> animeBytes;
};

// range(0): workers of the batch; 0 runs every job inline.
void BM_AnimationFrame500Models(benchmark::State& state) {
    // Built on the first run and shared by the later ones. Being static, the buffers outlive the
    // resources set up from their pointers.
    static Assets assets;
    const uint32_t workers = static_cast<uint32_t>(state.range(0));
    // Areas not named below keep a null allocator.
    IAllocator* entries[kAreaCount] = {};
    entries[kAreaConstant] = &g_allocator;
    entries[ParallelJobQueue::kNodeAreaId] = &g_allocator;
    InstallAllocatorTable(entries);
    if (RunStartupRegistration().status != StartupStatus::kOk) {
        state.SkipWithError("registration failed");
        return;
    }
    InitThreadSystem();
    CJobManager jobs;
    jobs.CreateJobManager(64, workers, 64);
    // The previous controller is kept because jobs is a local; it is put back before jobs is
    // destroyed.
    IJobController* previous = SetComponentJobController(&jobs);
    InitObjectSystem(1024, 1024, 1024);
    CreatePlayAnimeLists(kAreaConstant, 1024, 1024);
    const uint32_t caps[4] = {64, 64, 64, 64};
    GetShareObjAnimeListManager().Init(kAreaConstant, 64, caps, 64, 64);
    // The context is given the addresses of both lists, so they are created before it and released
    // after it.
    CreateAnimationContext(nullptr, &GetPlayAnimeLists().players, &GetShareObjAnimeListManager().GetLists());
    if (workers != 0) GetAnimationJobQueue().Init("gmdCAnimationJob", kAreaConstant, nullptr, &jobs);
    SetAnimationJobPostsEnabled(false);
    {
        // Both resources live in this inner block, so they are gone before the systems are shut
        // down below.
        CResSkeleton skeleton("bench.q7sk"_h);
        CResAnime anime("bench.q7mt"_h);
        skeleton.Setup(kAreaNotOwned, assets.skeletonBytes.data(), static_cast<uint32_t>(assets.skeletonBytes.size()));
        anime.Setup(kAreaNotOwned, assets.animeBytes.data(), static_cast<uint32_t>(assets.animeBytes.size()));
        anime.DecodeKeysToFloat(kAreaConstant);  // as a loaded resource has its keys
        CObject* root = CreateObjectInArea<CObject>(kAreaConstant, "rootObject", nullptr, 0);
        std::vector<CModelObject*> models;
        for (int i = 0; i < kModels; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "m%d", i);
            CModelObject* object = CreateObjectInArea<CModelObject>(kAreaConstant, name, root, 0);
            object->GetModel().SetSkeleton(&skeleton);
            object->GetModel().ResetPose(0);
            gmdCAnimation* a = FindAnimation(object, true);
            a->RegisterAnimeResource(0, &anime, 0, anime.GetNameHash());
            uint32_t handle = 0;
            a->PlayAnime(&handle, "bench"_h, 0, 0, 0, 0);
            // Model 0 starts at frame 0, model 59 at 59 and model 60 at 0 again, so the start
            // always lies before the motion's end at 60.
            a->GetPlayer()->GetEntry(handle)->m_frame = float(i % 60);  // spread over the motion
            models.push_back(object);
        }
        // One untimed frame keeps first-frame work out of the measurement.
        RunFrame(1.0f / 60.0f);
        for (auto _ : state) RunFrame(1.0f / 60.0f);
        state.counters["models"] = kModels;
        // The models hang under the root and refer to the skeleton and the motion, so they are
        // deleted and flushed while both still exist.
        CObject::Delete(root);
        FlushPendingDeletes();
    }
    // Runs for 0 workers too, where Init was skipped.
    GetAnimationJobQueue().Term();
    SetAnimationJobPostsEnabled(true);
    ReleaseAnimationContext();
    ReleasePlayAnimeLists();
    GetShareObjAnimeListManager().Term();
    TermObjectSystem();
    ResetObjectRoots();
    SetComponentJobController(previous);
    jobs.DestroyJobManager();
    TermThreadSystem();
}
// Real time is needed because CPU time would by default count the main thread alone and miss the
// workers' share.
BENCHMARK(BM_AnimationFrame500Models)->ArgName("workers")->Arg(0)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
