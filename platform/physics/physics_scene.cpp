// The scene's step (one in flight at a time, done on a worker, taken by FetchResults), its locks
// and its actors (see physics_scene.h).
#include "platform/physics/physics_scene.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "platform/physics/particles.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/physics_simulation_internal.h"

namespace plat::physics {
namespace {

// Faults are reported on stderr up to this many times per scene.
constexpr uint32_t kReportedViolations = 8;

btDbvtVolume ShapeBounds(const Shape& shape) {
    btVector3 lo;
    btVector3 hi;
    const btCollisionObject* object = shape.GetQueryObject();
    object->getCollisionShape()->getAabb(object->getWorldTransform(), lo, hi);
    return btDbvtVolume::FromMM(lo, hi);
}

}  // namespace

Scene::Scene(TaskManager& taskManager, const SceneDesc& desc)
    : m_taskManager(taskManager),
      m_gravity(desc.gravity),
      m_flags(desc.flags),
      m_maxInternalStep(desc.maxInternalStep > 0.0f ? desc.maxInternalStep : 1.0f / 60.0f),
      m_filterShader(desc.filterShader),
      m_filterCallback(desc.filterCallback),
      m_queryTree(std::make_unique<QueryTree>()) {
    m_simulation = std::make_unique<SceneSimulation>(*this);
}

Scene::~Scene() {
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_done.wait(lock, [&] { return !m_running; });
        m_started = false;
    }
    while (!m_actors.empty()) RemoveActor(*m_actors.back(), false);
    while (!m_particleSystems.empty()) RemoveParticleSystem(*m_particleSystems.back());
    m_simulation.reset();
}

bool Scene::AddParticleSystem(ParticleSystem& system) {
    if (system.m_scene != nullptr) return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    system.m_scene = this;
    m_particleSystems.push_back(&system);
    return true;
}

void Scene::RemoveParticleSystem(ParticleSystem& system) {
    if (system.m_scene != this) return;
    std::unique_lock<std::mutex> lock(m_mutex);
    // A step in flight may be moving the system: it leaves once the worker is out.
    m_done.wait(lock, [&] { return !m_running; });
    m_particleSystems.erase(std::remove(m_particleSystems.begin(), m_particleSystems.end(), &system),
                            m_particleSystems.end());
    system.m_scene = nullptr;
}

uint32_t Scene::GetNbParticleSystems() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<uint32_t>(m_particleSystems.size());
}

// ---- stepping ----

namespace {
uint64_t NanosecondsSince(std::chrono::steady_clock::time_point start) {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count());
}
}  // namespace

bool Scene::Simulate(float elapsed, bool finalStep, BaseTask* completion, void* scratch,
                     uint32_t scratchSize) {
    (void)scratch;  // Bullet keeps its own working memory
    m_lastSyncNs.store(0, std::memory_order_relaxed);  // a refused call updates nothing
    if (!(elapsed > 0.0f)) return false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_started) return false;
    }
    // The world catches up with the actors before the worker may touch it.
    const auto syncStart = std::chrono::steady_clock::now();
    m_simulation->Sync(elapsed);
    m_lastSyncNs.store(NanosecondsSince(syncStart), std::memory_order_relaxed);
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The worker of the previous step may still be in its last lines (its results were taken
        // already): one step task at a time, so the destructor's wait covers every worker.
        m_done.wait(lock, [&] { return !m_running; });
        m_started = true;
        m_finished = false;
        m_running = true;
        m_completion = completion;
        m_call = SimulateCall{elapsed, finalStep, scratchSize};
        ++m_simulateCount;
    }
    if (completion != nullptr) completion->AddReference();
    m_taskManager.Submit(&m_stepTask);
    return true;
}

void Scene::RunStep() {
    SimulateCall call;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        call = m_call;
    }
    const auto runStart = std::chrono::steady_clock::now();
    m_simulation->Step(call.elapsed);
    std::vector<ParticleSystem*> particles;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        particles = m_particleSystems;
    }
    for (ParticleSystem* system : particles) system->Step(*this, call.elapsed, m_maxInternalStep);
    if (m_stepHook) m_stepHook(call);
    m_lastRunNs.store(NanosecondsSince(runStart), std::memory_order_relaxed);
    BaseTask* completion = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_finished = true;
        completion = m_completion;
        m_completion = nullptr;
    }
    m_done.notify_all();
    if (completion != nullptr) completion->RemoveReference();
    // Notified under the lock: once it is released the destructor may run, and nothing of the
    // scene is touched after that.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_running = false;
    m_done.notify_all();
}

bool Scene::FetchResults(bool block) {
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_started) return false;
        if (block) {
            m_done.wait(lock, [&] { return m_finished; });
        } else if (!m_finished) {
            return false;
        }
    }
    // Writers are kept out while the poses and the query tree change; readers of the events see
    // a scene that no longer simulates.
    const auto fetchStart = std::chrono::steady_clock::now();
    std::unique_lock<std::shared_mutex> write(m_lock);
    m_simulation->WriteBack();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_started = false;
        ++m_fetchCount;
    }
    m_simulation->DeliverEvents(m_eventCallback);
    m_lastFetchNs.store(NanosecondsSince(fetchStart), std::memory_order_relaxed);
    return true;
}

bool Scene::IsSimulating() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_started;
}

SimulateCall Scene::GetLastCall() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_call;
}

// ---- locks ----

namespace {
// The scene locks this thread holds: a lock taken again on the same thread only counts (a read
// inside a read or a write, a write inside a write), as the physics code nests them.
struct HeldLock {
    const Scene* scene = nullptr;
    uint32_t depth = 0;
    bool exclusive = false;
};
constexpr int kHeldLocks = 4;
thread_local HeldLock t_held[kHeldLocks];

HeldLock* FindHeld(const Scene* scene) {
    for (HeldLock& h : t_held) {
        if (h.scene == scene && h.depth != 0) return &h;
    }
    return nullptr;
}
HeldLock* FreeHeld() {
    for (HeldLock& h : t_held) {
        if (h.depth == 0) return &h;
    }
    return nullptr;
}
}  // namespace

void Scene::LockRead(const char*, uint32_t) {
    if (HeldLock* held = FindHeld(this)) {
        ++held->depth;
        return;
    }
    m_lock.lock_shared();
    if (HeldLock* slot = FreeHeld()) *slot = {this, 1, false};
}

void Scene::UnlockRead() {
    HeldLock* held = FindHeld(this);
    if (held == nullptr) {
        m_lock.unlock_shared();
        return;
    }
    if (--held->depth != 0) return;
    held->scene = nullptr;
    if (held->exclusive) {
        m_lock.unlock();
    } else {
        m_lock.unlock_shared();
    }
}

void Scene::LockWrite(const char* file, uint32_t line) {
    if (IsSimulating()) {
        const uint32_t n = m_lockViolations.fetch_add(1);
        if (n < kReportedViolations) {
            std::fprintf(stderr, "physics: scene write lock taken while simulating (%s:%u)\n",
                         file != nullptr ? file : "?", line);
        }
    }
    if (HeldLock* held = FindHeld(this)) {
        // A write inside a read of the same thread cannot wait for itself: it goes on under the
        // read lock, and is counted as the caller's fault.
        if (!held->exclusive) {
            const uint32_t n = m_lockViolations.fetch_add(1);
            if (n < kReportedViolations) std::fprintf(stderr, "physics: scene write lock taken inside a read lock\n");
        }
        ++held->depth;
        return;
    }
    m_lock.lock();
    if (HeldLock* slot = FreeHeld()) *slot = {this, 1, true};
}

void Scene::UnlockWrite() {
    HeldLock* held = FindHeld(this);
    if (held == nullptr) {
        m_lock.unlock();
        return;
    }
    if (--held->depth != 0) return;
    held->scene = nullptr;
    if (held->exclusive) {
        m_lock.unlock();
    } else {
        m_lock.unlock_shared();
    }
}

void Scene::CheckPoseRead() const {
    if (!IsSimulating()) return;
    const uint32_t n = m_lockViolations.fetch_add(1);
    if (n < kReportedViolations) std::fprintf(stderr, "physics: actor pose read while simulating\n");
}

// ---- actors ----

bool Scene::AddActor(RigidActor& actor) {
    if (actor.GetScene() != nullptr) return false;
    actor.SetSceneInternal(this);
    actor.m_sceneIndex = static_cast<uint32_t>(m_actors.size());
    m_actors.push_back(&actor);
    actor.m_poseDirty = 1;
    for (uint32_t i = 0; i < actor.GetNbShapes(); ++i) {
        Shape& shape = *actor.GetShape(i);
        shape.GetQueryObject()->setWorldTransform(ToBt(shape.GetWorldPose()));
        InsertQueryLeaf(shape);
    }
    return true;
}

void Scene::RemoveActor(RigidActor& actor, bool wakeOnLostTouch) {
    (void)wakeOnLostTouch;  // touching bodies are woken by the simulation as their contacts go
    if (actor.GetScene() != this) return;
    for (uint32_t i = 0; i < actor.GetNbShapes(); ++i) RemoveQueryLeaf(*actor.GetShape(i));
    m_simulation->ActorRemoved(actor, !IsSimulating());
    // Swap-remove keeps the other actors' indices valid.
    const uint32_t index = actor.m_sceneIndex;
    RigidActor* last = m_actors.back();
    m_actors[index] = last;
    last->m_sceneIndex = index;
    m_actors.pop_back();
    actor.SetSceneInternal(nullptr);
}

RigidActor* Scene::FindLiveActor(const RigidActor* actor, uint64_t serial) const {
    if (actor == nullptr) return nullptr;
    for (RigidActor* live : m_actors) {
        if (live == actor) return live->GetSerial() == serial ? live : nullptr;
    }
    return nullptr;
}

void Scene::AddCollection(const Collection& collection) {
    for (uint32_t i = 0; i < collection.GetNbObjects(); ++i) {
        Base* object = collection.GetObject(i);
        if (!object->IsKindOf(ObjectKind::kRigidActor)) continue;
        auto* actor = static_cast<RigidActor*>(object);
        if (actor->GetScene() == nullptr) AddActor(*actor);
    }
}

namespace {
bool ActorMatches(const RigidActor& actor, uint32_t typeFlags) {
    return (typeFlags & (actor.IsDynamic() ? kActorDynamic : kActorStatic)) != 0;
}
}  // namespace

uint32_t Scene::GetNbActors(uint32_t typeFlags) const {
    uint32_t n = 0;
    for (const RigidActor* actor : m_actors) n += ActorMatches(*actor, typeFlags) ? 1 : 0;
    return n;
}

uint32_t Scene::GetActors(uint32_t typeFlags, RigidActor** out, uint32_t size, uint32_t start) const {
    uint32_t seen = 0;
    uint32_t n = 0;
    for (RigidActor* actor : m_actors) {
        if (n >= size) break;
        if (!ActorMatches(*actor, typeFlags)) continue;
        if (seen++ >= start) out[n++] = actor;
    }
    return n;
}

void Scene::SetFlag(uint32_t flag, bool on) {
    m_flags = on ? (m_flags | flag) : (m_flags & ~flag);
}

uint32_t Scene::FilterPair(uint32_t attributes0, const FilterData& data0, uint32_t attributes1,
                           const FilterData& data1, uint32_t* pairFlags) const {
    uint32_t flags = kPairSolveContact | kPairDetectDiscreteContact;
    uint32_t result = 0;
    if (m_filterShader != nullptr)
        result = m_filterShader(attributes0, data0, attributes1, data1, &flags, nullptr, 0);
    if ((result & kFilterCallback) != 0 && (result & (kFilterKill | kFilterSuppress)) == 0 &&
        m_filterCallback != nullptr) {
        result = m_filterCallback->PairFound(0, attributes0, data0, attributes1, data1, &flags);
    }
    if (pairFlags != nullptr) *pairFlags = flags;
    return result;
}

// ---- the objects' side ----

void Scene::InsertQueryLeaf(Shape& shape) {
    if (shape.m_queryLeaf != nullptr || (shape.GetFlags() & kShapeSceneQuery) == 0) return;
    shape.m_queryLeaf = m_queryTree->tree.insert(ShapeBounds(shape), &shape);
}

void Scene::RemoveQueryLeaf(Shape& shape) {
    if (shape.m_queryLeaf == nullptr) return;
    m_queryTree->tree.remove(shape.m_queryLeaf);
    shape.m_queryLeaf = nullptr;
}

void Scene::OnShapeMoved(Shape& shape) {
    const bool wanted = (shape.GetFlags() & kShapeSceneQuery) != 0;
    if (!wanted) {
        RemoveQueryLeaf(shape);
        return;
    }
    shape.GetQueryObject()->setWorldTransform(ToBt(shape.GetWorldPose()));
    if (shape.m_queryLeaf == nullptr) {
        InsertQueryLeaf(shape);
    } else {
        btDbvtVolume bounds = ShapeBounds(shape);
        m_queryTree->tree.update(shape.m_queryLeaf, bounds);
    }
}

void Scene::OnActorMoved(RigidActor& actor) {
    for (uint32_t i = 0; i < actor.GetNbShapes(); ++i) OnShapeMoved(*actor.GetShape(i));
}

void Scene::OnShapeAttached(Shape& shape) {
    shape.GetQueryObject()->setWorldTransform(ToBt(shape.GetWorldPose()));
    InsertQueryLeaf(shape);
}

void Scene::OnShapeDetached(Shape& shape, bool wakeOnLostTouch) {
    (void)wakeOnLostTouch;
    RemoveQueryLeaf(shape);
    m_simulation->ShapeDetached(shape, !IsSimulating());
}

}  // namespace plat::physics
