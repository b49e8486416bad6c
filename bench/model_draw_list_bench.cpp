// Building the model draw lists for 10,000 model instances: registering them, then selecting each
// one's meshes for a priority range, culling its bounds against the frustum and inserting it into
// the depth-sorted chain. Reference: std::stable_sort of the same depth keys.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/math.h"
#include "engine/foundation/random.h"
#include "engine/pipeline/model_draw_list.h"

namespace {

constexpr int kInstances = 10000;
constexpr uint8_t kNodeArea = 3;
constexpr uint8_t kEntryArea = 41;

// A bump area emptied before each round, as the frame areas are.
class FrameBenchAllocator : public varo::IAllocator {
public:
    explicit FrameBenchAllocator(uint64_t size)
        : m_base(static_cast<uint8_t*>(std::aligned_alloc(16, size))), m_size(size) {}
    ~FrameBenchAllocator() override { std::free(m_base); }
    void Reset() override { m_used = 0; }
    void* Allocate(varo::ALLOC_REQUEST& r) override {
        const uint64_t at = (m_used + 15) & ~uint64_t{15};
        if (at + r.size > m_size) return nullptr;
        m_used = at + r.size;
        return m_base + at;
    }
    uint32_t Free(void*) override { return 0; }
    const char* GetName() const override { return "FRAME"; }
    uintptr_t GetBase() const override { return reinterpret_cast<uintptr_t>(m_base); }
    uint32_t GetSize() const override { return static_cast<uint32_t>(m_size); }
    uint32_t GetUsedSize() const override { return static_cast<uint32_t>(m_used); }
    uint32_t GetBlockCount() const override { return 0; }
    uint32_t GetLargestFree(uint32_t) const override { return static_cast<uint32_t>(m_size - m_used); }
    uint32_t GetReserved1() const override { return 0; }
    uint32_t GetReserved2() const override { return 0; }

private:
    uint8_t* m_base;
    uint64_t m_size;
    uint64_t m_used = 0;
};

// 10,000 models of one group with four meshes (priorities 2, 10, 12, 30), scattered in front of
// and around a camera at the origin looking down -z, so that about half are culled.
struct Scene {
    std::vector<varo::DRAW_MESH> meshes;
    varo::DRAW_MATERIAL material;
    varo::DRAW_MESH_GROUP group;
    std::vector<varo::DRAW_MODEL> models;
    varo::DRAW_CULL_CAMERA camera{};

    Scene() : meshes(4), models(kInstances) {
        const uint16_t priorities[4] = {2, 10, 12, 30};
        for (uint16_t i = 0; i < 4; ++i) {
            meshes[i].priority = priorities[i];
            meshes[i].index = i;
            meshes[i].materialCount = 1;
            group.prioritySet |= uint64_t{1} << priorities[i];
        }
        group.meshes = meshes.data();
        group.meshCount = 4;
        group.materials = &material;
        group.materialCount = 1;
        group.loaded = 1;
        varo::CPseudoRand rand(12345);
        for (varo::DRAW_MODEL& m : models) {
            m.groups = &group;
            m.groupCount = 1;
            m.fixedPriority = -1;
            m.world = varo::GetIdentityMatrix34();
            m.world.m[0][3] = rand.RandFloat() * 200.0f - 100.0f;
            m.world.m[1][3] = rand.RandFloat() * 40.0f - 20.0f;
            m.world.m[2][3] = -rand.RandFloat() * 150.0f;
            m.boxHalf = varo::TVector3(0.5f, 1.0f, 0.5f);
        }
        // Row-vector perspective: 60 degrees, 16:9, near 0.1, far 200; the view is the identity.
        const float n = 0.1f, f = 200.0f, fy = 1.7320508f, fx = fy / 1.7777778f;
        camera.view = varo::GetIdentityMatrix44();
        camera.viewProjection = varo::TMatrix44{};
        camera.viewProjection.m[0][0] = fx;
        camera.viewProjection.m[1][1] = fy;
        camera.viewProjection.m[2][2] = f / (n - f);
        camera.viewProjection.m[2][3] = -1.0f;
        camera.viewProjection.m[3][2] = n * f / (n - f);
    }
};

struct Areas {
    FrameBenchAllocator nodes{uint64_t{kInstances} * 64 + 4096};
    FrameBenchAllocator entries{uint64_t{kInstances} * 128 + 4096};
    Areas() {
        varo::IAllocator* table[varo::kAreaCount] = {};
        table[kNodeArea] = &nodes;
        table[kEntryArea] = &entries;
        varo::InstallAllocatorTable(table);
    }
    ~Areas() { varo::ResetAllAllocators(); }
};

void BM_BuildModelDrawList(benchmark::State& state) {
    Areas areas;
    Scene scene;
    varo::DrawObjectList list(kNodeArea);
    varo::DRAW_RANGE_REQUEST request;
    request.first = 10;
    request.end = 20;  // the character range
    request.order = 1;
    uint32_t selected = 0;
    for (auto _ : state) {
        areas.nodes.Reset();
        areas.entries.Reset();
        list.Clear();
        for (varo::DRAW_MODEL& m : scene.models) list.Add(&m, nullptr);
        const varo::DRAW_SORT_CHAIN chain = varo::SelectDrawObjects(list, request, scene.camera, kEntryArea);
        selected = chain.count;
        benchmark::DoNotOptimize(chain.first);
    }
    state.counters["selected"] = selected;
    state.counters["instances_per_ms"] = benchmark::Counter(
        static_cast<double>(kInstances) * state.iterations() / 1000.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BuildModelDrawList)->Unit(benchmark::kMicrosecond);

// Reference: a stable sort of the same depth keys of the models the selection keeps.
void BM_StableSortDepthKeys(benchmark::State& state) {
    Scene scene;
    std::vector<float> keys;
    for (const varo::DRAW_MODEL& m : scene.models) keys.push_back(-m.world.m[2][3]);
    std::vector<float> work(keys.size());
    for (auto _ : state) {
        work = keys;
        std::stable_sort(work.begin(), work.end());
        benchmark::DoNotOptimize(work.data());
    }
    state.counters["instances_per_ms"] = benchmark::Counter(
        static_cast<double>(keys.size()) * state.iterations() / 1000.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StableSortDepthKeys)->Unit(benchmark::kMicrosecond);

}  // namespace
