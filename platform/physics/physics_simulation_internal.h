// Private to platform/physics: the simulation mirror of a scene. Bullet's dynamics world holds
// one body per dynamic actor (a compound of its convex simulation shapes) and one object per
// simulation shape of static and kinematic actors. Sync (before a step, on the caller's thread)
// brings the world up to date with the actors; Step (on the worker) advances it and gathers the
// touching shape pairs; WriteBack and TakeEvents (at the fetch) hand the results to the actors
// and to the event callback. The world is only touched by these, never while a step runs.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/physics/physics_events.h"
#include "platform/physics/physics_objects.h"

class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btDbvtBroadphase;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;
class btCompoundShape;
class btCollisionObject;
struct btBroadphasePair;
struct btDispatcherInfo;

namespace plat::physics {

class Scene;

class SceneSimulation {
public:
    explicit SceneSimulation(Scene& scene);
    ~SceneSimulation();

    // Caller's thread, no step in flight.
    void Sync(float elapsed);
    // Worker.
    void Step(float elapsed);
    // Fetch: poses and velocities to the actors.
    void WriteBack();
    // Fetch: the step's events and the removals since, grouped by actor pair, to the callback.
    void DeliverEvents(SimulationEventCallback* callback);

    // The actor left the scene (or lost a shape): its body goes, and the touches it had are
    // queued as lost with the removed bits. `now`: no step in flight, so the world may be changed.
    void ActorRemoved(RigidActor& actor, bool now);
    void ShapeDetached(Shape& shape, bool now);
    uint32_t GetBodyCount() const { return static_cast<uint32_t>(m_bodies.size()); }

    struct Body;
    // One simulated object: a whole dynamic actor (shape null) or one shape of another actor.
    struct Part {
        Body* body = nullptr;
        Shape* shape = nullptr;
        uint32_t id = 0;  // never reused: keys the filter cache
        std::unique_ptr<btCollisionObject> object;
    };
    struct Body {
        RigidActor* actor = nullptr;
        uint32_t version = 0;
        bool dynamic = false;  // a moving (non-kinematic) dynamic actor
        bool kinematic = false;
        std::unique_ptr<btCompoundShape> compound;
        std::vector<Shape*> children;  // of the compound, by child index
        std::vector<std::unique_ptr<Part>> parts;
        Pose start;  // kinematic: the pose at the step's start
        Pose target;
        bool moving = false;  // kinematic with a target this step
    };

private:
    struct Touch {
        RigidActor* actors[2] = {};
        Shape* shapes[2] = {};
        uint16_t pairFlags = 0;  // the filter's notification flags
        uint32_t contacts = 0;
        Vec3 position;
        Vec3 normal;
        float depth = 0.0f;
    };
    struct Event {
        RigidActor* actors[2] = {};
        Shape* shapes[2] = {};
        uint64_t actorSerials[2] = {};  // read while the objects lived: they order the delivery
        uint64_t shapeSerials[2] = {};
        uint16_t headerFlags = 0;
        uint16_t pairFlags = 0;
        uint16_t events = 0;
        uint32_t contacts = 0;
        Vec3 position;
        Vec3 normal;
    };
    struct FilterEntry {
        bool valid = false;
        uint32_t generation = 0;
        bool keep = false;
        uint16_t pairFlags = 0;
    };

    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                             const btDispatcherInfo& info);
    bool FilterParts(Part& a, Part& b, uint16_t* pairFlags);
    void BuildBody(RigidActor& actor);
    void DropBody(Body& body);
    void DropBody(RigidActor& actor);
    void GatherTouches();
    void QueueLost(const Touch& touch, uint16_t headerFlags, uint16_t pairFlags);
    void ForgetInEvents(RigidActor* actor, Shape* shape);
    static uint64_t PairKey(uint64_t a, uint64_t b);

    Scene& m_scene;
    std::unique_ptr<btDefaultCollisionConfiguration> m_configuration;
    std::unique_ptr<btCollisionDispatcher> m_dispatcher;
    std::unique_ptr<btDbvtBroadphase> m_broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> m_solver;
    std::unique_ptr<btDiscreteDynamicsWorld> m_world;
    std::unordered_map<RigidActor*, std::unique_ptr<Body>> m_bodies;
    std::vector<std::unique_ptr<Body>> m_deadBodies;  // of actors removed while a step ran
    std::unordered_map<uint64_t, FilterEntry> m_filterCache;
    std::unordered_map<uint64_t, Touch> m_touching;  // after the last step, by shape pair
    std::unordered_map<uint64_t, Touch> m_stepTouches;  // gathered during a step
    std::mutex m_eventMutex;
    std::vector<Event> m_events;  // waiting for the fetch
    float m_stepElapsed = 0.0f;
};

}  // namespace plat::physics
