// The rope bone chains: 64 figures, each a root with one rope of 16 bones hanging below it, swung
// a little every frame so each chain trails its animation within its limit. Timed over whole
// frames of the component walk (RunFrame) without ground rays, and reported per chain bone (the
// same frames with the ropes switched off give the frame's own share), against the anchor: a plain loop that slerps the same number of bone rotations toward a target
// and writes them back (what any per-bone blend costs at the least).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/app/frame_loop.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/foundation/registration.h"
#include "engine/model/model_object.h"
#include "engine/model/res_skeleton.h"
#include "engine/object/object.h"
#include "engine/runtime/thread_utility.h"
#include "game/chara/rope_component.h"
#include "tools/assetwriter/skeleton_writer.h"

namespace {

using namespace varo;

constexpr int kFigures = 64;
constexpr int kRopeBones = 16;

class RopeBenchAllocator : public IAllocator {
public:
    void* Allocate(ALLOC_REQUEST& request) override {
        void* p = nullptr;
        const size_t align = request.alignment > 16 ? request.alignment : 16;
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
RopeBenchAllocator g_ropeAllocator;

std::vector<uint8_t> RopeImage() {
    assetwriter::SkeletonSpec spec;
    spec.bones.resize(kRopeBones + 1);
    spec.bones[0].name = "root";
    static char names[kRopeBones][8];
    for (int i = 1; i <= kRopeBones; ++i) {
        std::snprintf(names[i - 1], sizeof names[i - 1], "r%02d", i);
        spec.bones[i].name = names[i - 1];
        spec.bones[i].parent = i - 1;
        spec.bones[i].translation = {0.0f, -0.25f, 0.0f};
    }
    return assetwriter::WriteSkeleton(spec).Emit(false);
}

struct RopeScene {
    RopeScene() {
        IAllocator* entries[kAreaCount] = {};
        entries[kAreaConstant] = &g_ropeAllocator;
        entries[7] = &g_ropeAllocator;
        InstallAllocatorTable(entries);
        ok = RunStartupRegistration().status == StartupStatus::kOk;
        InitThreadSystem();
        InitObjectSystem(1024, 1024, 1024);
        image = RopeImage();
        ok = ok && skeleton.Setup(kAreaNotOwned, image.data(), static_cast<uint32_t>(image.size()));
        root = CreateObjectInArea<CObject>(kAreaConstant, "rootObject", nullptr, 0);
        for (int i = 0; ok && i < kFigures; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "rope%d", i);
            CModelObject* figure = CreateObjectInArea<CModelObject>(7, name, root, 0);
            figure->GetModel().SetSkeleton(&skeleton);
            figure->GetModel().ResetPose();
            figure->SetLocalPos(TVector3(float(i) * 2.0f, 0.0f, 0.0f));
            vesk::CRopeComponent* rope = vesk::CreateRopeComponent(figure, 7);
            ok = rope != nullptr && rope->SetupKeyInfo(1);
            if (!ok) break;
            rope->GetKeyInfo()[0].boneNameCrc = "root"_h;
            rope->GetKeyInfo()[0].weight = 0.2f;
            rope->GetKeyInfo()[0].limitRot = 0.5f;
            rope->SetGlobalWeight(1.0f);
            figures.push_back(figure);
        }
    }
    ~RopeScene() {
        for (CModelObject* figure : figures) figure->GetModel().SetSkeleton(nullptr);
        CObject::Delete(root);
        FlushPendingDeletes();
        skeleton.Release();
        TermObjectSystem();
        ResetObjectRoots();
        TermThreadSystem();
        ResetAllAllocators();
    }
    // Every figure rolls a little about its forward axis, so the chains have something to trail.
    void Swing(float t) {
        const float angle = 0.3f * std::sin(t);
        for (CModelObject* figure : figures)
            figure->SetLocalRot(TVector4(0.0f, 0.0f, std::sin(angle * 0.5f), std::cos(angle * 0.5f)));
    }
    bool ok = false;
    std::vector<uint8_t> image;
    CResSkeleton skeleton;
    CObject* root = nullptr;
    std::vector<CModelObject*> figures;
};

// range(0): 1 the ropes run, 0 they are switched off (the frame's own cost with the same figures).
void BM_RopeChainsFrame(benchmark::State& state) {
    RopeScene scene;
    if (!scene.ok) {
        state.SkipWithError("set-up failed");
        return;
    }
    RunFrame(1.0f / 60.0f);  // the first posed frame builds the chains
    if (state.range(0) == 0) {
        for (CModelObject* figure : scene.figures) vesk::FindRopeComponent(figure)->SetEnable(false);
    }
    float t = 0.0f;
    for (auto _ : state) {
        t += 0.1f;
        scene.Swing(t);
        RunFrame(1.0f / 60.0f);
    }
    const double bones = double(kFigures) * kRopeBones;
    state.counters["time_per_bone"] =
        benchmark::Counter(bones * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["bones"] = bones;
}
BENCHMARK(BM_RopeChainsFrame)->ArgName("ropes")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The anchor: the same number of bone rotations slerped toward a target and written back.
void BM_RopeSlerpAnchor(benchmark::State& state) {
    const int count = kFigures * kRopeBones;
    std::vector<TVector4> rotations(count, TVector4(0.0f, 0.0f, 0.0f, 1.0f));
    float t = 0.0f;
    for (auto _ : state) {
        t += 0.1f;
        const float angle = 0.3f * std::sin(t);
        const TVector4 target(0.0f, 0.0f, std::sin(angle * 0.5f), std::cos(angle * 0.5f));
        for (TVector4& r : rotations) r = SlerpQuat(r, target, 0.2f);
        benchmark::DoNotOptimize(rotations.data());
        benchmark::ClobberMemory();
    }
    state.counters["time_per_bone"] =
        benchmark::Counter(double(count) * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RopeSlerpAnchor)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
