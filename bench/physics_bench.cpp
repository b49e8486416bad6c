// Physics layer costs: raycasts against one static triangle mesh of 100,000 triangles (a rolling
// height field, rays straight down from random points and slanted ones; reported as rays per ms),
// and capsule controllers walking over that mesh, 100 moved per frame (reported as seconds per move, printed with its SI prefix).
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "platform/physics/character_controller.h"
#include "platform/physics/physics_scene.h"
#include "platform/physics/physics_sdk.h"

namespace {

using namespace plat::physics;

// A grid of (n + 1)² vertices and 2n² triangles, 1 m apart, with gentle hills.
TriangleMesh* MakeTerrain(uint32_t n) {
    std::vector<Vec3> vertices;
    vertices.reserve((n + 1) * (n + 1));
    // Half the side length centres the grid on the origin: with n = 224 the vertices run from -112
    // to 112 in x and z.
    const float half = static_cast<float>(n) * 0.5f;
    for (uint32_t z = 0; z <= n; ++z) {
        for (uint32_t x = 0; x <= n; ++x) {
            const float fx = static_cast<float>(x) - half;
            const float fz = static_cast<float>(z) - half;
            vertices.push_back({fx, 0.5f * std::sin(fx * 0.3f) * std::cos(fz * 0.2f), fz});
        }
    }
    std::vector<uint32_t> indices;
    // Two triangles of three indices per cell; 224 * 224 * 6 = 301,056 entries, so the inserts
    // below never reallocate.
    indices.reserve(n * n * 6);
    for (uint32_t z = 0; z < n; ++z) {
        for (uint32_t x = 0; x < n; ++x) {
            // Vertices were pushed row by row with n + 1 to a row, so a + 1 is the next one in x
            // and a + n + 1 the next one in z.
            const uint32_t a = z * (n + 1) + x;
            const uint32_t b = a + 1;
            const uint32_t c = a + n + 1;
            const uint32_t d = c + 1;
            // Both triangles share the edge b-c and wind the same way, with their right-hand
            // normals towards +y, the side the rays and walkers come from.
            indices.insert(indices.end(), {a, c, b, b, c, d});
        }
    }
    return TriangleMesh::Create(std::move(vertices), std::move(indices), {});
}

// 224² × 2 = 100,352 triangles.
constexpr uint32_t kGrid = 224;

// The fixture both benchmarks build before their timed loop. Members are constructed in
// declaration order, so tasks has to stay ahead of scene, which takes it in its constructor.
struct World {
    World() : tasks(1), scene(tasks) {
        material = new Material(0.5f, 0.5f, 0.0f);
        mesh = MakeTerrain(kGrid);
        ground = RigidStatic::Create(Pose{{0, 0, 0}});
        ground->CreateShape(Geometry::Mesh(mesh), *material, kShapeSimulation | kShapeSceneQuery);
        scene.AddActor(*ground);
    }
    // The body runs before the members are destroyed, so the ground is released while the scene it
    // was added to still exists.
    ~World() {
        ground->Release();
        mesh->Release();
        material->Release();
    }
    TaskManager tasks;
    Scene scene;
    Material* material = nullptr;
    TriangleMesh* mesh = nullptr;
    RigidStatic* ground = nullptr;
};

void BM_RaycastTerrain(benchmark::State& state) {
    World world;
    constexpr uint32_t kRays = 10000;
    std::mt19937 rng(7);
    // Origins stay within 100.8 of the centre. A slanted ray drifts at most 0.5 per unit of drop,
    // about 10.25 over the 20.5 down to the lowest ground, so it still lands inside the 112 edge.
    const float extent = static_cast<float>(kGrid) * 0.45f;
    std::uniform_real_distribution<float> pos(-extent, extent);
    std::uniform_real_distribution<float> tilt(-0.5f, 0.5f);
    std::vector<Vec3> origins(kRays);
    std::vector<Vec3> dirs(kRays);
    for (uint32_t i = 0; i < kRays; ++i) {
        origins[i] = {pos(rng), 20.0f, pos(rng)};
        // Half straight down, half slanted (a longer walk through the tree).
        dirs[i] = i % 2 == 0 ? Vec3{0, -1, 0} : Vec3{tilt(rng), -1, tilt(rng)}.Normalized();
    }
    uint64_t hitCount = 0;
    for (auto _ : state) {
        for (uint32_t i = 0; i < kRays; ++i) {
            QueryBuffer hits;
            hitCount += world.scene.Raycast(origins[i], dirs[i], 100.0f, hits) ? 1 : 0;
        }
    }
    benchmark::DoNotOptimize(hitCount);
    // Dividing by 1000 turns the per-second rate into one per millisecond: one iteration taking 10
    // ms gives 10,000 / 1000 / 0.01 = 1,000.
    state.counters["rays_per_ms"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kRays / 1000.0, benchmark::Counter::kIsRate);
    state.counters["hit_ratio"] = static_cast<double>(hitCount) / (static_cast<double>(state.iterations()) * kRays);
}
BENCHMARK(BM_RaycastTerrain)->Unit(benchmark::kMillisecond);

void BM_ControllersPerFrame(benchmark::State& state) {
    World world;
    ControllerManager manager(world.scene);
    constexpr uint32_t kControllers = 100;
    std::vector<Controller*> controllers;
    std::vector<Vec3> headings;
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> angle(0.0f, 6.2831853f);
    for (uint32_t i = 0; i < kControllers; ++i) {
        CapsuleControllerDesc desc;
        desc.radius = 0.4f;
        desc.height = 1.0f;
        desc.stepOffset = 0.5f;
        desc.contactOffset = 0.03f;
        desc.slopeLimit = std::cos(0.7853982f);
        desc.material = world.material;
        // Ten by ten start places 8 apart, from -36 to 36 on both axes; a 200-frame leg adds at
        // most 16, well short of the edge at 112.
        const float x = static_cast<float>(i % 10) * 8.0f - 36.0f;
        const float z = static_cast<float>(i / 10) * 8.0f - 36.0f;
        desc.position = {x, 3.0, z};
        controllers.push_back(manager.CreateController(desc));
        const float a = angle(rng);
        // The constant downward part stands in for gravity and is kept when the heading turns, so
        // the capsules keep pressing on the ground.
        headings.push_back({std::cos(a) * 0.08f, -0.2f, std::sin(a) * 0.08f});
    }
    uint32_t frame = 0;
    for (auto _ : state) {
        for (uint32_t i = 0; i < kControllers; ++i) {
            if (controllers[i] == nullptr) continue;
            // Turn around every 200 frames so the walkers stay on the terrain.
            const Vec3 step = (frame / 200) % 2 == 0 ? headings[i] : Vec3{-headings[i].x, -0.2f, -headings[i].z};
            benchmark::DoNotOptimize(controllers[i]->Move(step, 0.0f, 1.0f / 60.0f, {}));
        }
        ++frame;
    }
    // The rate is moves per second and kInvert flips it: 100 moves in 1 ms give 0.00001 s each.
    state.counters["sec_per_move"] = benchmark::Counter(static_cast<double>(state.iterations()) * kControllers,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Runs while manager and world are still alive, since both are destroyed only at the end of
    // the function.
    for (Controller* c : controllers) {
        if (c != nullptr) c->Release();
    }
}
BENCHMARK(BM_ControllersPerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
