// 512 moving "Shot" bullets through one frame on the physics layer's scene of one floor, against
// 512 raw sphere sweeps of the physics layer with the same origins, directions, lengths and
// filter. Each bullet step makes one sweep (its wall test) and writes its transform; the pass is
// meant to be dominated by those queries, so the first figure should stay within 1.5 times the
// second. A third figure runs the same 512 sweeps through the engine's scene query (the one entry
// the bullets use), to tell the bullets' own share from the query wrapper's. The shots fly level above the floor and never hit; every 256 frames they are put back
// (untimed) so they stay over it.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/object.h"
#include "engine/object/object_inline.h"
#include "engine/physics/physics_step.h"
#include "engine/physics/physx_manager.h"
#include "engine/physics/physx_scene_ops.h"
#include "engine/physics/ray_query.h"
#include "game/battle/bullets/cmd_bullet.h"
#include "platform/physics/physics_objects.h"
#include "platform/physics/physics_query.h"
#include "platform/physics/physics_scene.h"
#include "bench/support/heap_count.h"

namespace {

using varo::operator""_h;

constexpr uint32_t kShots = 512;
constexpr float kDt = 1.0f / 60.0f;
constexpr float kSpeed = 12.0f;
constexpr float kRadius = 0.3f;
constexpr uint32_t kBulletFilter = 0x402;  // the bullets' wall test filter word

struct BulletScene {
    bool ok = false;
    plat::physics::Material* material = nullptr;
    plat::physics::RigidStatic* floor = nullptr;

    BulletScene() {
        varo::bench::InstallCountingAllocators();
        if (varo::RunStartupRegistration().status != varo::StartupStatus::kOk || !varo::InitObjectSystem(4096, 64, 64)) {
            return;
        }
        varo::PhysXInitDesc desc;
        desc.areaId = 10;
        desc.threadCount = 1;
        if (!varo::PhysXManager::Init(desc)) return;
        varo::SetPhysicsManager(&varo::GetPhysXManagerRecord());
        material = varo::CreatePhysXMaterial(0.5f, 0.5f, 0.0f);
        floor = plat::physics::RigidStatic::Create(plat::physics::Pose{{0, -0.5f, 0}});
        plat::physics::Shape* shape = floor->CreateShape(plat::physics::Geometry::Box({200, 0.5f, 200}), *material, 0x0B);
        shape->SetQueryFilterData(plat::physics::FilterData{0x2, 0, 0, 0});
        varo::GetPhysXManagerRecord().scene->AddActor(*floor);
        ok = true;
    }
    ~BulletScene() {
        if (varo::CObject* root = varo::GetRootObject()) varo::CObject::Delete(root);
        varo::FlushPendingDeletes();
        varo::TermObjectSystem();
        varo::ResetObjectRoots();
        if (floor != nullptr) floor->Release();
        if (material != nullptr) material->Release();
        varo::SetPhysicsManager(nullptr);
        varo::PhysXManager::Term();
        varo::ResetAllAllocators();
    }
};

varo::TVector3 ShotStart(uint32_t i) {
    return varo::TVector3(static_cast<float>(i % 32) * 3.0f - 48.0f, 1.0f, static_cast<float>(i / 32) * 3.0f - 100.0f);
}

void BM_ShotBulletsFrame(benchmark::State& state) {
    BulletScene scene;
    if (!scene.ok) {
        state.SkipWithError("no scene");
        return;
    }
    std::vector<vesk::CCmdBulletShotComponent*> shots;
    for (uint32_t i = 0; i < kShots; ++i) {
        // As the effect manager makes them: an effect object, its effect component first.
        varo::CObject* object = varo::CreateObjectInArea<varo::CObject>(7, "bench_shot", nullptr, 0);
        if (object != nullptr) object->FindProperty("CEffectObjComponent"_h, true);
        vesk::CCmdBulletShotComponent* shot = object != nullptr ? vesk::AddCmdBulletShotComponent(object) : nullptr;
        if (shot == nullptr) {
            state.SkipWithError("no bullet");
            return;
        }
        object->SetLocalPos(ShotStart(i));
        shot->SetDirection(varo::TVector4(0, 0, 1, 0));
        shot->m_speed = shot->m_maxSpeed = kSpeed;
        shot->m_lifeTime = 1.0e9f;
        shot->m_hitRadius = kRadius;
        shots.push_back(shot);
    }
    uint32_t frame = 0;
    for (auto _ : state) {
        // Bracketed as the bullet type's walk brackets its components.
        vesk::OpenCmdBulletWallPass();
        for (vesk::CCmdBulletShotComponent* shot : shots) shot->Step(kDt);
        vesk::CloseCmdBulletWallPass();
        if (++frame % 256 == 0) {
            state.PauseTiming();
            for (uint32_t i = 0; i < kShots; ++i) shots[i]->GetObject()->SetLocalPos(ShotStart(i));
            state.ResumeTiming();
        }
    }
    uint32_t ended = 0;
    for (const vesk::CCmdBulletShotComponent* shot : shots) ended += shot->m_ended ? 1 : 0;
    state.counters["ended"] = ended;  // 0 expected: none touches the floor
}
BENCHMARK(BM_ShotBulletsFrame)->Unit(benchmark::kMicrosecond);

void BM_RawSweeps(benchmark::State& state) {
    BulletScene scene;
    if (!scene.ok) {
        state.SkipWithError("no scene");
        return;
    }
    const plat::physics::Scene& physics = *varo::GetPhysXManagerRecord().scene;
    const plat::physics::Geometry sphere = plat::physics::Geometry::Sphere(kRadius);
    plat::physics::QueryFilterData filter;
    filter.data = plat::physics::FilterData{kBulletFilter, 0, 0, 0};
    const float step = kSpeed * kDt;
    uint64_t hits = 0;
    for (auto _ : state) {
        for (uint32_t i = 0; i < kShots; ++i) {
            const varo::TVector3 at = ShotStart(i);
            plat::physics::QueryBuffer buffer;
            hits += physics.Sweep(sphere, plat::physics::Pose{{at.x, at.y, at.z}}, plat::physics::Vec3{0, 0, 1}, step,
                                  buffer, plat::physics::kHitDefault, filter)
                        ? 1
                        : 0;
        }
    }
    benchmark::DoNotOptimize(hits);
    state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK(BM_RawSweeps)->Unit(benchmark::kMicrosecond);

void BM_EngineSweeps(benchmark::State& state) {
    BulletScene scene;
    if (!scene.ok) {
        state.SkipWithError("no scene");
        return;
    }
    const uint32_t filter[4] = {kBulletFilter, 0, 0, 0};
    const float step = kSpeed * kDt;
    uint64_t hits = 0;
    for (auto _ : state) {
        for (uint32_t i = 0; i < kShots; ++i) {
            const varo::TVector3 at = ShotStart(i);
            varo::RAY_QUERY_INFO query;
            varo::InitRaycastQuery(query, varo::TVector4(at.x, at.y, at.z, 1.0f), varo::TVector4(0, 0, 1, 0), step, filter,
                                   varo::kRayOutDistance | varo::kRayOutPosition | varo::kRayOutNormal, kRadius);
            varo::RAY_HIT_RESULT hit;
            varo::InitHitResult(hit);
            hits += varo::RaycastAny(query, hit) ? 1 : 0;
        }
    }
    benchmark::DoNotOptimize(hits);
    state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK(BM_EngineSweeps)->Unit(benchmark::kMicrosecond);

}  // namespace
