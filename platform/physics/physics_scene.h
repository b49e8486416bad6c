// plat::physics scene: the actors, their queries and their simulation. Simulate starts one step on
// a worker of the scene's task manager and, when the step is done, drops the reference it took on
// the completion task; FetchResults waits for the step, writes the simulated poses back, delivers
// the step's contact events and takes the results. Changes made between steps are applied when
// the next step starts, so the simulation (Bullet's dynamics world) never sees a change while it
// runs. Queries see the actors as of the last fetch or change.
//
// Locks: callers bracket changes with LockWrite/UnlockWrite and queries with LockRead/UnlockRead;
// readers share the lock, so queries may run on several threads at once. A thread may take a
// lock again while it holds one (it only counts; a write inside its own read is a fault, counted,
// that goes on under the read lock). FetchResults takes the write lock itself. A write lock taken, or an actor pose read, while a step is in flight is a
// caller's fault: it is counted (GetLockViolationCount) and reported on stderr, and the call goes
// on with the last fetched state.
//
// What it cannot do: stacking, friction and restitution follow Bullet, not any other engine's
// solver; pairs a filter keeps are always solved; trigger shapes and articulations are not
// simulated; a dynamic actor's triangle meshes take part in queries only.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <vector>

#include "platform/physics/physics_events.h"
#include "platform/physics/physics_filter.h"
#include "platform/physics/physics_objects.h"
#include "platform/physics/physics_query.h"
#include "platform/physics/physics_task.h"

class btConvexShape;

namespace plat::physics {

struct SimulateCall {
    float elapsed = 0.0f;
    bool finalStep = false;
    uint32_t scratchSize = 0;
};

struct SceneDesc {
    Vec3 gravity{0.0f, -9.81f, 0.0f};
    FilterShader filterShader = nullptr;  // null keeps every pair
    SimulationFilterCallback* filterCallback = nullptr;
    uint32_t flags = 0;  // kScene...
    // Longest time one internal simulation step covers; longer steps are cut into equal parts.
    float maxInternalStep = 1.0f / 60.0f;
};

class SceneSimulation;
struct QueryTree;
class ParticleSystem;

class Scene {
public:
    // Runs on the worker for each step, after the simulation and before the step counts as done.
    using StepHook = std::function<void(const SimulateCall& call)>;

    explicit Scene(TaskManager& taskManager, const SceneDesc& desc = {});
    // Waits for a step in flight, so the worker never touches a destroyed scene; actors still in
    // the scene are taken out (not released).
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    TaskManager& GetTaskManager() { return m_taskManager; }

    // ---- stepping ----
    // Starts a step. False (nothing started) when a step is in flight or its results were not
    // fetched yet, or the elapsed time is not above 0. The completion task (may be null) gains a
    // reference now and loses it when the step is done.
    bool Simulate(float elapsed, bool finalStep, BaseTask* completion, void* scratch, uint32_t scratchSize);
    // With `block`, waits for the step in flight and takes its results (true); without it, takes
    // them only when the step is done. False when no step was started.
    bool FetchResults(bool block);
    // How long the last Simulate spent bringing the world up to date on the caller's thread
    // (nanoseconds): work of the step, not of handing it over.
    uint64_t GetLastSyncNs() const { return m_lastSyncNs.load(std::memory_order_relaxed); }
    // The whole work of the last step whose results were fetched, on whichever threads it ran:
    // the update before it, the step and the fetch (nanoseconds).
    uint64_t GetLastStepWorkNs() const {
        return m_lastSyncNs.load(std::memory_order_relaxed) + m_lastRunNs.load(std::memory_order_relaxed) +
               m_lastFetchNs.load(std::memory_order_relaxed);
    }
    // True from Simulate until FetchResults took the results.
    bool IsSimulating() const;
    void SetStepHook(StepHook hook) { m_stepHook = std::move(hook); }
    SimulateCall GetLastCall() const;

    // ---- locks ----
    void LockRead(const char* file = nullptr, uint32_t line = 0);
    void UnlockRead();
    void LockWrite(const char* file = nullptr, uint32_t line = 0);
    void UnlockWrite();
    uint32_t GetLockViolationCount() const { return m_lockViolations.load(); }
    // Called by actors before a pose read: counts a read while a step is in flight.
    void CheckPoseRead() const;

    // ---- actors ----
    // False for an actor already in a scene.
    bool AddActor(RigidActor& actor);
    // Nothing for an actor of another scene. Touches it had are reported lost (removed actor).
    void RemoveActor(RigidActor& actor, bool wakeOnLostTouch = true);
    // Adds every actor of the collection that is in no scene.
    void AddCollection(const Collection& collection);
    uint32_t GetNbActors(uint32_t typeFlags) const;
    // The scene's actor at `actor` when it is the very actor of that serial (not one made later at
    // the same address), else null. The pointer is only compared: it may name a released actor.
    RigidActor* FindLiveActor(const RigidActor* actor, uint64_t serial) const;
    // Copies up to `size` actors of the kinds asked (kActorStatic, kActorDynamic) from index
    // `start` of that selection; the number copied.
    uint32_t GetActors(uint32_t typeFlags, RigidActor** out, uint32_t size, uint32_t start = 0) const;

    // ---- particle systems (stepped after the actors in every step) ----
    // False for a system already in a scene.
    bool AddParticleSystem(ParticleSystem& system);
    // Nothing for a system of another scene.
    void RemoveParticleSystem(ParticleSystem& system);
    uint32_t GetNbParticleSystems() const;

    // ---- settings ----
    void SetFlag(uint32_t flag, bool on);
    uint32_t GetFlags() const { return m_flags; }
    Vec3 GetGravity() const { return m_gravity; }
    void SetGravity(const Vec3& gravity) { m_gravity = gravity; }
    void SetFilter(FilterShader shader, SimulationFilterCallback* callback) {
        m_filterShader = shader;
        m_filterCallback = callback;
    }
    // Asks the shader about a pair and, when it answers with the callback bit, the callback.
    uint32_t FilterPair(uint32_t attributes0, const FilterData& data0, uint32_t attributes1,
                        const FilterData& data1, uint32_t* pairFlags) const;
    // The event callback (null: events are dropped); set only while no step is in flight.
    void SetSimulationEventCallback(SimulationEventCallback* callback, uint32_t client = 0) {
        (void)client;
        m_eventCallback = callback;
    }
    // The cloth layer's debug-render level (0: no debug geometry is made).
    void SetDebugRenderLevel(uint32_t level) { m_debugRenderLevel = level; }

    // ---- queries ----
    // False for a zero direction, a distance not above 0, or nothing hit.
    bool Raycast(const Vec3& origin, const Vec3& unitDir, float distance, QueryBuffer& hits,
                 uint32_t hitFlags = kHitDefault, const QueryFilterData& filter = {},
                 QueryFilterCallback* callback = nullptr, const QueryCache* cache = nullptr) const;
    // Sweeps a sphere, capsule or box from `pose`. An initial overlap is a hit at distance 0
    // (normal against the direction) unless kHitAssumeNoInitialOverlap is given.
    bool Sweep(const Geometry& geometry, const Pose& pose, const Vec3& unitDir, float distance,
               QueryBuffer& hits, uint32_t hitFlags = kHitDefault, const QueryFilterData& filter = {},
               QueryFilterCallback* callback = nullptr, const QueryCache* cache = nullptr,
               float inflation = 0.0f) const;
    // Every shape a sphere, capsule or box at `pose` overlaps (touching hits, or the first as
    // blocking when the buffer has no room).
    bool Overlap(const Geometry& geometry, const Pose& pose, QueryBuffer& hits,
                 const QueryFilterData& filter = {}, QueryFilterCallback* callback = nullptr) const;
    // The same two for a caller that holds the read lock over a run of queries (see QueryRun):
    // each is counted in the run, and the caller finishes the run before it lets the lock go (a
    // locked increment of the shared count per query costs as much as a sweep that misses).
    // The answers are Raycast's and Sweep's.
    bool RaycastInRun(QueryRun& run, const Vec3& origin, const Vec3& unitDir, float distance,
                      QueryBuffer& hits, uint32_t hitFlags, const QueryFilterData& filter,
                      QueryFilterCallback* callback, const QueryCache* cache) const;
    bool SweepInRun(QueryRun& run, const Geometry& geometry, const Pose& pose, const Vec3& unitDir,
                    float distance, QueryBuffer& hits, uint32_t hitFlags, const QueryFilterData& filter,
                    QueryFilterCallback* callback, const QueryCache* cache, float inflation) const;
    // SweepInRun of a sphere of `radius` without inflation: the run's kept sphere answers without
    // a geometry record made per query.
    bool SphereSweepInRun(QueryRun& run, float radius, const Pose& pose, const Vec3& unitDir, float distance,
                          QueryBuffer& hits, uint32_t hitFlags, const QueryFilterData& filter,
                          QueryFilterCallback* callback, const QueryCache* cache) const;
    // Adds the run's queries to the scene's count; the run counts from 0 again.
    void FinishQueryRun(QueryRun& run) const;

    // ---- the objects' side ----
    void OnShapeMoved(Shape& shape);
    void OnActorMoved(RigidActor& actor);
    void OnShapeAttached(Shape& shape);
    void OnShapeDetached(Shape& shape, bool wakeOnLostTouch);

private:
    class StepTask final : public BaseTask {
    public:
        explicit StepTask(Scene* scene) : m_scene(scene) {}
        void Run() override { m_scene->RunStep(); }
        // The end of RunStep may let the scene go; nothing of the task is touched after it.
        void Execute() override { m_scene->RunStep(); }
        const char* GetName() const override { return "Scene Step"; }
        void AddReference() override {}
        void RemoveReference() override {}
        int32_t GetReference() const override { return 0; }
        void Release() override {}

    private:
        Scene* m_scene;
    };
    void RunStep();
    bool RaycastUncounted(const Vec3& origin, const Vec3& unitDir, float distance, QueryBuffer& hits,
                          uint32_t hitFlags, const QueryFilterData& filter, QueryFilterCallback* callback,
                          const QueryCache* cache) const;
    // `prepared`: the cast shape of a valid geometry, already made (null: made here).
    bool SweepUncounted(const Geometry& geometry, const Pose& pose, const Vec3& unitDir, float distance,
                        QueryBuffer& hits, uint32_t hitFlags, const QueryFilterData& filter,
                        QueryFilterCallback* callback, const QueryCache* cache, float inflation,
                        const btConvexShape* prepared) const;
    void InsertQueryLeaf(Shape& shape);
    void RemoveQueryLeaf(Shape& shape);
    friend class SceneSimulation;
    friend class SceneQueries;

    StepTask m_stepTask{this};
    TaskManager& m_taskManager;
    mutable std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_started = false;  // a step was started and its results not fetched
    bool m_finished = false;  // the step in flight is done
    bool m_running = false;  // the worker is inside RunStep
    BaseTask* m_completion = nullptr;
    SimulateCall m_call;
    StepHook m_stepHook;
    std::shared_mutex m_lock;
    mutable std::atomic<uint32_t> m_lockViolations{0};
    mutable std::atomic<uint32_t> m_queryCount{0};
    std::atomic<uint64_t> m_lastSyncNs{0};
    std::atomic<uint64_t> m_lastRunNs{0};
    std::atomic<uint64_t> m_lastFetchNs{0};

    Vec3 m_gravity;
    uint32_t m_flags = 0;
    float m_maxInternalStep = 1.0f / 60.0f;
    FilterShader m_filterShader = nullptr;
    SimulationFilterCallback* m_filterCallback = nullptr;
    SimulationEventCallback* m_eventCallback = nullptr;
    uint32_t m_debugRenderLevel = 1;
    uint32_t m_simulateCount = 0;
    uint32_t m_fetchCount = 0;

    std::vector<RigidActor*> m_actors;
    std::vector<ParticleSystem*> m_particleSystems;
    std::unique_ptr<QueryTree> m_queryTree;
    std::unique_ptr<SceneSimulation> m_simulation;
    friend struct ScenePeek;  // read accessors only tests use
};

}  // namespace plat::physics
