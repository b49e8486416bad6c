// Path search on a 10,000-node navigation mesh (a 100 x 100 grid of cells): the queue's A*
// search against a priority-queue Dijkstra over the same link walk, from one corner region to
// the opposite one. Figures: searches per second of each (items per second).
#include <benchmark/benchmark.h>

#include <cfloat>
#include <cstdlib>
#include <cstring>
#include <queue>
#include <vector>

#include "engine/foundation/memory/allocator.h"
#include "engine/physics/navi_mesh.h"
#include "engine/runtime/job_manager.h"
#include "game/world/navi/navi_mesh_manager.h"
#include "tools/assetwriter/navi_mesh_writer.h"

namespace {

using namespace vesk;

// Every block is at least 32-byte aligned, which also meets posix_memalign's demand for a power of
// two that is a multiple of the pointer size. It keeps no bookkeeping, so the size and count
// queries answer 0.
class AlignedAllocator : public varo::IAllocator {
public:
    void* Allocate(varo::ALLOC_REQUEST& request) override {
        void* p = nullptr;
        // A request for 16 is raised to 32, while one for 64 stays 64.
        const size_t alignment = request.alignment > 32 ? request.alignment : 32;
        // A zero-size request takes one byte, so a null result means failure and nothing else.
        return posix_memalign(&p, alignment, request.size ? request.size : 1) == 0 ? p : nullptr;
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

constexpr uint32_t kSide = 100;

// Members are destroyed in reverse order, so the allocator, declared first, outlives the job
// manager, the path manager and the mesh.
struct World {
    AlignedAllocator allocator;
    varo::CJobManager jobs;
    CMapNaviMeshManager manager;
    varo::CResNaviMesh mesh{1};
    varo::CMapMeshNavi navi;
    uint32_t slot = 0;

    World() {
        varo::IAllocator* entries[varo::kAreaCount] = {};
        // Areas 7 and 20 share the one allocator; the other slots stay null.
        entries[7] = entries[20] = &allocator;
        varo::InstallAllocatorTable(entries);
        jobs.CreateJobManager(16, 0, 16);
        NaviPathSearchQueueDesc desc;
        desc.workerCount = 1;
        desc.cacheEntries = 1;
        desc.requestSlots = 4;
        // The queue gets a pointer to the job manager, so that is created first, and both live in
        // the same World.
        desc.jobs = &jobs;
        manager.Init(desc);
        // Costs vary a little so that the graph has one clear shortest path.
        assetwriter::NaviMeshSpec spec = assetwriter::MakeNaviGrid(kSide, kSide, 1.0f, {0, 0, 0}, false, false);
        uint32_t seed = 12345;
        for (assetwriter::NaviLinkSpec& link : spec.links) {
            // The unsigned product wraps modulo 2^32 and the seed is fixed, so each run gets the
            // same costs.
            seed = seed * 1664525u + 1013904223u;
            // The top byte gives 0 to 255, so a cost lies between 1.0 and about 1.498. The first
            // link's byte is 5, giving 1 + 5/512, about 1.0098.
            link.value = 1.0f + static_cast<float>(seed >> 24) / 512.0f;
        }
        const std::vector<uint8_t> bytes = assetwriter::WriteNaviMesh(spec);
        void* block = std::malloc(bytes.size());
        std::memcpy(block, bytes.data(), bytes.size());
        mesh.SetData(20 | varo::kAreaNotOwned, block, static_cast<uint32_t>(bytes.size()));
        std::free(block);
        navi.SetResource(&mesh);
        slot = manager.RegisterNaviMesh(&navi);
    }
    // Nodes are numbered row by row: Node(2, 3) is 3 * 100 + 2 = 302, and the goal Node(97, 98) is
    // 9897. The generation is read from the registered mesh, so this works only after the slot is
    // set.
    NAVI_MESH_NODE_HDL Node(uint32_t i, uint32_t j) const {
        return NAVI_MESH_NODE_HDL{j * kSide + i, static_cast<uint16_t>(slot), manager.GetMesh(slot)->generation};
    }
};

// Built on the first call and shared by both benchmarks, which call it before their timed loops,
// so the setup is not measured.
World& GetWorld() {
    static World world;
    return world;
}

// A textbook Dijkstra with a binary heap over the manager's link walk, for comparison.
float Dijkstra(const CMapNaviMeshManager& manager, const NAVI_MESH_NODE_HDL& start, const NAVI_MESH_NODE_HDL& goal,
               std::vector<float>& dist) {
    // FLT_MAX marks a node not reached yet. The caller must size dist to the node count, as nodes
    // index it directly.
    std::fill(dist.begin(), dist.end(), FLT_MAX);
    using Item = std::pair<float, uint32_t>;
    // std::greater turns the queue into a min-heap, ordered by distance and then by node number.
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
    dist[start.node] = 0.0f;
    open.push({0.0f, start.node});
    while (!open.empty()) {
        const auto [d, n] = open.top();
        open.pop();
        // The heap cannot lower an entry in place, so a node whose distance improves is pushed
        // again. If it went in at 5.2 and then at 4.9, the 5.2 entry surfaces later and is dropped
        // here.
        if (d > dist[n]) continue;
        // Link costs are positive, so the goal's distance is final when it is first popped, and
        // the rest of the mesh need not be expanded.
        if (n == goal.node) return d;
        // Mesh and generation come from the start handle, so the search stays within a single
        // mesh.
        const NAVI_MESH_NODE_HDL handle{n, start.mesh, start.generation};
        NAVI_LINK_ITERATOR it;
        for (auto* at = manager.GetFirstNaviNeighbour(handle, &it, 0); at != nullptr; at = manager.GetNextNaviNeighbour(handle, &it, 0)) {
            const float nd = d + manager.GetNaviLinkCost(handle, it);
            // The strict comparison keeps equally long routes from pushing a node again.
            if (nd < dist[it.neighbour.node]) {
                dist[it.neighbour.node] = nd;
                open.push({nd, it.neighbour.node});
            }
        }
    }
    // The heap ran dry without meeting the goal, so no route exists.
    return FLT_MAX;
}

// The search is called directly with the queue's only worker rather than posted as a request, so
// no job scheduling enters the figure. The worker is reused from one iteration to the next.
void BM_NaviAStar(benchmark::State& state) {
    World& world = GetWorld();
    NaviAStarWorker& worker = *world.manager.GetQueue().GetWorker(0);
    const NaviSearchRequest request{world.Node(2, 3), world.Node(kSide - 3, kSide - 2), nullptr, 0};
    for (auto _ : state) {
        NaviAStarSearch(request, world.manager, worker, 0);
        benchmark::DoNotOptimize(worker.open.GetCount());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NaviAStar)->Unit(benchmark::kMicrosecond);

void BM_NaviDijkstra(benchmark::State& state) {
    World& world = GetWorld();
    // Allocated once outside the timed loop, but each search still pays for refilling all 10,000
    // distances and for growing a new heap.
    std::vector<float> dist(kSide * kSide);
    const NAVI_MESH_NODE_HDL start = world.Node(2, 3), goal = world.Node(kSide - 3, kSide - 2);
    for (auto _ : state) benchmark::DoNotOptimize(Dijkstra(world.manager, start, goal, dist));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NaviDijkstra)->Unit(benchmark::kMicrosecond);

}  // namespace
