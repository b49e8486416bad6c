// 512 field characters through one frame of their movement: each takes three requests (a move, a
// look target and a stance) into its control action's queue, which empties them into its action
// parameters; then its movement, its collision body's update and its post-move run. The frame
// budget is 16.67 ms and the characters' share should stay under 1 ms. Run three ways: without a
// physics world (the body has no controller: its update returns at once), on a null physics world
// (real controllers, but moves and probes answered by a level floor at 0 without the physics
// layer: the characters' own cost, the figure the budget is for), and on the physics layer's
// scene of one floor (every controller moves and settles). Allocations per frame are counted,
// from the memory areas and from the C++ heap (none are expected).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "engine/object/object_inline.h"
#include "engine/physics/physics_step.h"
#include "engine/physics/physx_manager.h"
#include "engine/physics/physx_scene_ops.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/action/chara_action.h"
#include "game/chara/chara_collision.h"
#include "game/chara/action/chara_ctrl_action.h"
#include "game/chara/movement/chara_move_settings.h"
#include "game/chara/chara_param.h"
#include "platform/physics/physics_objects.h"
#include "platform/physics/physics_scene.h"
#include "bench/support/heap_count.h"

namespace {


}  // namespace

namespace {

using varo::operator""_h;

constexpr uint32_t kCharas = 512;
constexpr uint8_t kArea = 7;
constexpr float kDt = 1.0f / 60.0f;

struct Chara {
    varo::CObject* owner = nullptr;
    vesk::CCharaCtrlAction* ctrl = nullptr;
    vesk::CCharaMoveCtrl* move = nullptr;
    vesk::CCharaCollision* body = nullptr;
};

// 512 characters on a 32 x 16 grid, 2 apart; false when one could not be made.
bool MakeCharas(std::vector<Chara>& out) {
    out.resize(kCharas);
    for (uint32_t i = 0; i < kCharas; ++i) {
        Chara& c = out[i];
        c.owner = varo::CreateObjectInArea<varo::CObject>(kArea, "chara", nullptr, 0);
        if (c.owner == nullptr) return false;
        c.owner->SetLocalPos(varo::TVector3(static_cast<float>(i % 32) * 2.0f, 0.0f, static_cast<float>(i / 32) * 2.0f));
        auto* param = dynamic_cast<vesk::CCharaParam*>(varo::CreateRegisteredObject(c.owner, kArea, "CCharaParam"_h));
        if (param == nullptr) return false;
        param->m_width = 0.3f;
        param->m_height = 1.6f;
        if (vesk::FindOrAddCharaActParam(c.owner) == nullptr) return false;
        vesk::CCharaAction* player = vesk::FindOrAddCharaAction(c.owner);
        if (player == nullptr) return false;
        player->SetEnable(true);
        c.ctrl = dynamic_cast<vesk::CCharaCtrlAction*>(varo::CreateRegisteredObject(c.owner, kArea, "CCharaCtrlAction"_h));
        c.move = dynamic_cast<vesk::CCharaMoveCtrl*>(varo::CreateRegisteredObject(c.owner, kArea, "CCharaMoveCtrl"_h));
        c.body = vesk::CreateCharaCollision(c.owner, kArea);
        if (c.ctrl == nullptr || c.move == nullptr || c.body == nullptr) return false;
        c.body->CreateController(1);
        c.body->SetAlwaysMove(true);
        c.body->RequestWarpToOwner();
    }
    return true;
}

void CharaFrame(std::vector<Chara>& charas, uint32_t frame) {
    for (Chara& c : charas) {
        vesk::CtrlActMoveRequest move;
        move.x = (frame & 64) != 0 ? 0.05f : -0.05f;  // back and forth, slower than a walk start
        move.z = 0.02f;
        c.ctrl->AddMove(move);
        c.ctrl->AddLookTarget(vesk::CtrlActLookTargetRequest{});
        c.ctrl->AddStance(vesk::CtrlActStanceRequest{});
        c.ctrl->SetTimes(kDt, 1.0f);
        c.ctrl->UpdatePhase02();
        c.move->SetTimes(kDt, 1.0f);
        c.move->UpdatePhase02();
        c.body->SetTimes(kDt, 1.0f);
        c.body->UpdatePhase02();
        c.body->PostMove();
    }
}

// Moves go exactly where asked, stopped by a level floor at 0; downward probes meet that floor.
class NullControllerWorld final : public varo::IControllerWorld {
public:
    uint32_t Move(varo::ControllerRecord& record, const varo::TVector3& d, float) override {
        plat::physics::ExtendedVec3 foot = record.controller->GetFootPosition();
        foot.x += d.x;
        foot.y += d.y;
        foot.z += d.z;
        uint32_t flags = 0;
        if (foot.y <= 0.0) {
            foot.y = 0.0;
            flags = varo::kMoveTouchedBelow;
        }
        record.controller->SetFootPosition(foot);
        return flags;
    }
    bool Raycast(plat::physics::QueryBuffer& hits, const varo::TVector3& origin, const varo::TVector3& dir,
                 float distance, const plat::physics::QueryFilterData*) override {
        return Floor(hits, origin, dir, distance);
    }
    bool Sweep(plat::physics::QueryBuffer& hits, const plat::physics::Geometry&, const plat::physics::Pose& pose,
               const varo::TVector3& dir, float distance, const plat::physics::QueryFilterData*) override {
        return Floor(hits, varo::TVector3(pose.p.x, pose.p.y, pose.p.z), dir, distance);
    }
    bool Overlap(plat::physics::QueryBuffer& hits, const plat::physics::Geometry&, const plat::physics::Pose&,
                 const plat::physics::QueryFilterData*) override {
        hits.hasBlock = false;
        hits.nbTouches = 0;
        return false;
    }

private:
    static bool Floor(plat::physics::QueryBuffer& hits, const varo::TVector3& origin, const varo::TVector3& dir,
                      float distance) {
        hits.nbTouches = 0;
        hits.hasBlock = dir.y < 0.0f && origin.y >= 0.0f && origin.y <= distance * -dir.y;
        if (!hits.hasBlock) return false;
        hits.block = plat::physics::QueryHit{};
        hits.block.distance = origin.y / -dir.y;
        hits.block.position = plat::physics::Vec3{origin.x + dir.x * hits.block.distance, 0.0f,
                                                  origin.z + dir.z * hits.block.distance};
        hits.block.normal = plat::physics::Vec3{0.0f, 1.0f, 0.0f};
        return true;
    }
};

enum class World { kNone, kNull, kPhysicsLayer };

void RunCharaFrames(benchmark::State& state, World world) {
    const bool withPhysics = world != World::kNone;
    varo::bench::InstallCountingAllocators();
    if (varo::RunStartupRegistration().status != varo::StartupStatus::kOk ||
        !varo::InitObjectSystem(4096, 64, 64)) {
        state.SkipWithError("no object system");
        return;
    }
    plat::physics::Material* material = nullptr;
    plat::physics::RigidStatic* floor = nullptr;
    if (withPhysics) {
        varo::PhysXInitDesc desc;
        desc.areaId = 10;
        desc.threadCount = 1;
        if (!varo::PhysXManager::Init(desc)) {
            state.SkipWithError("no physics");
            return;
        }
        varo::SetPhysicsManager(&varo::GetPhysXManagerRecord());
    }
    NullControllerWorld nullWorld;
    if (world == World::kNull) varo::SetControllerWorld(&nullWorld);
    if (world == World::kPhysicsLayer) {
        material = varo::CreatePhysXMaterial(0.5f, 0.5f, 0.0f);
        floor = plat::physics::RigidStatic::Create(plat::physics::Pose{{32, -0.5f, 16}});
        plat::physics::Shape* shape = floor->CreateShape(plat::physics::Geometry::Box({80, 0.5f, 80}), *material, 0x0B);
        shape->SetQueryFilterData(plat::physics::FilterData{0x1, 0, 0, 0});
        varo::GetPhysXManagerRecord().scene->AddActor(*floor);
    }
    std::vector<Chara> charas;
    if (!MakeCharas(charas)) {
        state.SkipWithError("no characters");
    } else {
        uint32_t frame = 0;
        for (int i = 0; i < 8; ++i) CharaFrame(charas, frame++);  // settled on the floor
        const uint64_t areaBefore = varo::bench::g_areaAllocations.load();
        varo::bench::HeapCountScope heap;
        for (auto _ : state) CharaFrame(charas, frame++);
        const uint64_t heapMade = heap.Stop();
        const double frames = static_cast<double>(state.iterations());
        state.counters["area_allocations_per_frame"] = static_cast<double>(varo::bench::g_areaAllocations.load() - areaBefore) / frames;
        state.counters["heap_allocations_per_frame"] =
            varo::bench::HeapPer(heapMade, frames);
    }
    if (varo::CObject* root = varo::GetRootObject()) varo::CObject::Delete(root);
    varo::FlushPendingDeletes();
    varo::TermObjectSystem();
    varo::ResetObjectRoots();
    if (world == World::kNull) varo::SetControllerWorld(nullptr);
    if (withPhysics) {
        if (floor != nullptr) floor->Release();
        if (material != nullptr) material->Release();
        varo::SetPhysicsManager(nullptr);
        varo::PhysXManager::Term();
    }
    varo::ResetAllAllocators();
}

void BM_CharaFrameNoPhysics(benchmark::State& state) {
    RunCharaFrames(state, World::kNone);
}
BENCHMARK(BM_CharaFrameNoPhysics)->Unit(benchmark::kMicrosecond);

void BM_CharaFrameNullPhysics(benchmark::State& state) {
    RunCharaFrames(state, World::kNull);
}
BENCHMARK(BM_CharaFrameNullPhysics)->Unit(benchmark::kMicrosecond);

void BM_CharaFramePhysicsLayer(benchmark::State& state) {
    RunCharaFrames(state, World::kPhysicsLayer);
}
BENCHMARK(BM_CharaFramePhysicsLayer)->Unit(benchmark::kMicrosecond);

}  // namespace
