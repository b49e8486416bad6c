// The simulation mirror of a scene on Bullet's dynamics world (see physics_simulation_internal.h).
#include <BulletCollision/BroadphaseCollision/btCollisionAlgorithm.h>
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/physics/physics_internal.h"
#include "platform/physics/physics_scene.h"
#include "platform/physics/physics_simulation_internal.h"

namespace plat::physics {
namespace {

// Contact points at most this far apart count as touching.
constexpr float kTouchDistance = 0.01f;
// Collision groups for Bullet's broadphase. A pair is formed only if each side's mask accepts the
// other's group. Dynamic and kinematic bodies use mask -1 and accept every group, while statics
// accept only dynamic and kinematic, so static-static pairs never form.
constexpr int kGroupDynamic = 1;
constexpr int kGroupStatic = 2;
constexpr int kGroupKinematic = 4;
// A pair whose filter flags hold none of these bits is left out of the touch record by
// GatherTouches, so it still collides but produces no events.
constexpr uint16_t kNotifyFlags = kPairNotifyTouchFound | kPairNotifyTouchPersists | kPairNotifyTouchLost;

// Carries the owning simulation next to the dispatcher, because Bullet's near callback is a plain
// function that receives only the pair, the dispatcher and the dispatch info.
class FilteringDispatcher final : public btCollisionDispatcher {
public:
    FilteringDispatcher(btCollisionConfiguration* configuration, SceneSimulation* owner)
        : btCollisionDispatcher(configuration), m_owner(owner) {}
    SceneSimulation* m_owner;
};

// Decides which shapes may go into a dynamic body's compound. Static and kinematic bodies skip
// this test and take every simulation shape.
bool IsConvex(GeometryType type) {
    return type == GeometryType::kSphere || type == GeometryType::kCapsule || type == GeometryType::kBox;
}

// Blends position linearly and rotation by normalized linear interpolation. t = 0 gives a and t =
// 1 gives b.
Pose Interpolate(const Pose& a, const Pose& b, float t) {
    Quat q1 = b.q;
    // q and -q are the same rotation, so a negative dot product means the blend would take the
    // long way round. Flipping one side picks the short arc.
    if (a.q.x * q1.x + a.q.y * q1.y + a.q.z * q1.z + a.q.w * q1.w < 0.0f) q1 = {-q1.x, -q1.y, -q1.z, -q1.w};
    const Quat q{a.q.x + (q1.x - a.q.x) * t, a.q.y + (q1.y - a.q.y) * t, a.q.z + (q1.z - a.q.z) * t,
                 a.q.w + (q1.w - a.q.w) * t};
    // A linear blend of unit quaternions is shorter than 1. Halfway between two rotations 90
    // degrees apart its length is about 0.92, so it must be normalized before use as a rotation.
    return {a.p + (b.p - a.p) * t, q.Normalized()};
}

// Only the shape's first material counts, and its dynamic friction serves as Bullet's single
// friction value. Without a material the object keeps Bullet's defaults.
void ApplyMaterial(btCollisionObject& object, const Shape& shape) {
    if (const Material* m = shape.GetMaterial(0)) {
        object.setFriction(m->GetDynamicFriction());
        object.setRestitution(m->GetRestitution());
    }
}

// Shared by all simulations in the process, hence atomic. Ids start at 1 and key the filter cache,
// so a rebuilt part gets a new id and cannot pick up the verdict of the part it replaces.
std::atomic<uint32_t> g_nextPartId{1};

}  // namespace

// The world keeps raw pointers to the dispatcher, broadphase, solver and configuration, so those
// are created first and must outlive it.
SceneSimulation::SceneSimulation(Scene& scene) : m_scene(scene) {
    m_configuration = std::make_unique<btDefaultCollisionConfiguration>();
    m_dispatcher = std::make_unique<FilteringDispatcher>(m_configuration.get(), this);
    m_dispatcher->setNearCallback(&SceneSimulation::NearCallback);
    m_broadphase = std::make_unique<btDbvtBroadphase>();
    m_solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    m_world = std::make_unique<btDiscreteDynamicsWorld>(m_dispatcher.get(), m_broadphase.get(), m_solver.get(),
                                                        m_configuration.get());
}

SceneSimulation::~SceneSimulation() {
    // Every object leaves the world before the world goes.
    for (auto& entry : m_bodies) DropBody(*entry.second);
    m_bodies.clear();
    for (auto& body : m_deadBodies) DropBody(*body);
    m_deadBodies.clear();
}

// Makes a key that doesn't depend on the order of the two ids: (5, 3) and (3, 5) both give
// 0x300000005. Keys of different pairs are distinct as long as both ids fit in 32 bits. Used with
// part ids for the filter cache and with serials for touches.
uint64_t SceneSimulation::PairKey(uint64_t a, uint64_t b) {
    if (a > b) std::swap(a, b);
    return (a << 32) ^ b;
}

// ---- building the world ----

void SceneSimulation::BuildBody(RigidActor& actor) {
    // Mirrors one actor in the world. A dynamic actor becomes a single rigid body around a
    // compound of its shapes; a static or kinematic one becomes a separate object per shape. The
    // version recorded here is what Sync compares later to decide on a rebuild.
    auto body = std::make_unique<Body>();
    body->actor = &actor;
    body->version = actor.m_simVersion;
    RigidDynamic* dynamic = actor.IsDynamic() ? static_cast<RigidDynamic*>(&actor) : nullptr;
    body->kinematic = dynamic != nullptr && dynamic->IsKinematic();
    body->dynamic = dynamic != nullptr && !body->kinematic;
    const Pose pose = actor.GetPoseInternal();
    if (body->dynamic) {
        body->compound = std::make_unique<btCompoundShape>(false);
        for (uint32_t i = 0; i < actor.GetNbShapes(); ++i) {
            Shape* shape = actor.GetShape(i);
            if ((shape->GetFlags() & kShapeSimulation) == 0 || !IsConvex(shape->GetGeometryType())) continue;
            body->compound->addChildShape(ToBt(shape->GetLocalPose()), shape->GetCollisionShape());
            // children and the compound's child list grow together, so Bullet's child index in a
            // contact point is also an index into children. GatherTouches relies on this to find
            // the touched shape.
            body->children.push_back(shape);
        }
        // With no usable shape the body gets no part but is still stored in m_bodies, so Sync
        // doesn't rebuild it each time. Code that reads parts[0] has to check for an empty list
        // first.
        if (!body->children.empty()) {
            const float mass = dynamic->GetMass();
            btVector3 inertia(0, 0, 0);
            body->compound->calculateLocalInertia(mass, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, body->compound.get(), inertia);
            // The children already carry their local poses, so the rigid body's transform is the
            // actor's pose itself, and WriteBack can read it back without conversion.
            info.m_startWorldTransform = ToBt(pose);
            auto part = std::make_unique<Part>();
            part->body = body.get();
            part->id = g_nextPartId.fetch_add(1);
            auto* rigid = new btRigidBody(info);
            part->object.reset(rigid);
            rigid->setUserPointer(part.get());
            // The compound is one collision object with one friction and one restitution value, so
            // the first child's material speaks for all of them.
            ApplyMaterial(*rigid, *body->children[0]);
            rigid->setLinearVelocity(ToBt(dynamic->GetLinearVelocity()));
            rigid->setAngularVelocity(ToBt(dynamic->GetAngularVelocity()));
            m_world->addRigidBody(rigid, kGroupDynamic, -1);
            body->parts.push_back(std::move(part));
        }
    } else {
        for (uint32_t i = 0; i < actor.GetNbShapes(); ++i) {
            Shape* shape = actor.GetShape(i);
            if ((shape->GetFlags() & kShapeSimulation) == 0) continue;
            auto part = std::make_unique<Part>();
            part->body = body.get();
            // A set shape marks a part that stands for exactly one shape. The part of a dynamic
            // compound leaves it unset, and FilterParts, GatherTouches and Sync tell the two kinds
            // apart by that.
            part->shape = shape;
            part->id = g_nextPartId.fetch_add(1);
            // There is no compound here to hold the local pose, so it is folded into the object's
            // world transform, and each later move has to apply it again.
            const btTransform transform = ToBt(pose * shape->GetLocalPose());
            if (body->kinematic) {
                btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, shape->GetCollisionShape());
                info.m_startWorldTransform = transform;
                auto* rigid = new btRigidBody(info);
                rigid->setCollisionFlags(rigid->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
                // Kinematic bodies are moved from outside by setting their transform, so Bullet
                // must not put them to sleep for lack of motion.
                rigid->setActivationState(DISABLE_DEACTIVATION);
                part->object.reset(rigid);
                rigid->setUserPointer(part.get());
                ApplyMaterial(*rigid, *shape);
                m_world->addRigidBody(rigid, kGroupKinematic, -1);
            } else {
                auto* object = new btCollisionObject();
                object->setCollisionShape(shape->GetCollisionShape());
                object->setWorldTransform(transform);
                part->object.reset(object);
                object->setUserPointer(part.get());
                ApplyMaterial(*object, *shape);
                m_world->addCollisionObject(object, kGroupStatic, kGroupDynamic | kGroupKinematic);
            }
            body->parts.push_back(std::move(part));
        }
    }
    m_bodies[&actor] = std::move(body);
}

// Takes the body's objects out of the world and destroys them. It uses only the mirror's own data
// and never the actor, so it also works for dead bodies whose actor pointer is null.
void SceneSimulation::DropBody(Body& body) {
    for (auto& part : body.parts) {
        // upcast gives null for the plain collision objects of static actors, which have to leave
        // the world by the other call.
        if (auto* rigid = btRigidBody::upcast(part->object.get())) {
            m_world->removeRigidBody(rigid);
        } else {
            m_world->removeCollisionObject(part->object.get());
        }
    }
    // Clearing the parts destroys the collision objects, which is only allowed once the world no
    // longer refers to them. The compound goes after them because the rigid body points at it. The
    // child shapes stay alive, as btCompoundShape doesn't own its children.
    body.parts.clear();
    body.compound.reset();
    body.children.clear();
    // Part ids are not reused, but the cache would keep the dropped ones for ever.
    m_filterCache.clear();
}

void SceneSimulation::DropBody(RigidActor& actor) {
    auto it = m_bodies.find(&actor);
    if (it == m_bodies.end()) return;
    DropBody(*it->second);
    m_bodies.erase(it);
}

// Carries the scene's state into the world before a step: it frees dead bodies, rebuilds outdated
// ones, then applies changed poses, velocities and forces and picks up kinematic targets for Step
// to follow.
void SceneSimulation::Sync(float elapsed) {
    m_stepElapsed = elapsed;
    for (auto& body : m_deadBodies) DropBody(*body);
    m_deadBodies.clear();
    // Set before any body is built, because Bullet hands the world's gravity to a rigid body when
    // it is added.
    m_world->setGravity(ToBt(m_scene.m_gravity));
    for (RigidActor* actor : m_scene.m_actors) {
        auto it = m_bodies.find(actor);
        RigidDynamic* dynamic = actor->IsDynamic() ? static_cast<RigidDynamic*>(actor) : nullptr;
        const bool kinematic = dynamic != nullptr && dynamic->IsKinematic();
        // A body is made anew when it is missing, when the actor's version has moved on, or when
        // the actor switched between dynamic and kinematic, since the two use different part
        // layouts.
        if (it == m_bodies.end() || it->second->version != actor->m_simVersion ||
            it->second->kinematic != kinematic) {
            DropBody(*actor);
            BuildBody(*actor);
            it = m_bodies.find(actor);
            // BuildBody has just read the current pose and velocities, so the change marks are
            // already served and the code below need not apply them a second time.
            actor->m_poseDirty = 0;
            if (dynamic != nullptr) dynamic->m_velocityDirty = 0;
        }
        Body& body = *it->second;
        const Pose pose = actor->GetPoseInternal();
        if (actor->m_poseDirty != 0) {
            actor->m_poseDirty = 0;
            for (auto& part : body.parts) {
                const btTransform t = ToBt(part->shape != nullptr ? pose * part->shape->GetLocalPose() : pose);
                part->object->setWorldTransform(t);
                // Bullet derives a kinematic body's velocity from the difference between its
                // interpolation and world transforms. Setting both makes this a teleport, not a
                // very fast move that would fling whatever it touches.
                part->object->setInterpolationWorldTransform(t);
                if (body.dynamic) part->object->activate(true);
                // The object moved outside a step, so its broadphase bounds are refreshed here to
                // match the new place.
                m_world->updateSingleAabb(part->object.get());
            }
        }
        if (body.dynamic && !body.parts.empty()) {
            auto* rigid = static_cast<btRigidBody*>(body.parts[0]->object.get());
            if (dynamic->m_velocityDirty != 0) {
                dynamic->m_velocityDirty = 0;
                rigid->setLinearVelocity(ToBt(dynamic->GetLinearVelocity()));
                rigid->setAngularVelocity(ToBt(dynamic->GetAngularVelocity()));
                rigid->activate(true);
            }
            Vec3 force;
            Vec3 torque;
            Vec3 deltaLinear;
            Vec3 deltaAngular;
            dynamic->UnlinkMotion(&force, &torque, &deltaLinear, &deltaAngular);
            const float mass = dynamic->GetMass();
            // The accumulated value is scaled by mass before Bullet divides by it again, so it
            // acts as an acceleration: 2 on a body of mass 3 applies a force of 6 and accelerates
            // it by 2.
            if (!force.IsZero()) rigid->applyCentralForce(ToBt(force * mass));
            if (!torque.IsZero()) rigid->applyTorque(ToBt(torque * mass));
            if (!deltaLinear.IsZero()) rigid->setLinearVelocity(rigid->getLinearVelocity() + ToBt(deltaLinear));
            if (!deltaAngular.IsZero())
                rigid->setAngularVelocity(rigid->getAngularVelocity() + ToBt(deltaAngular));
            if (!force.IsZero() || !torque.IsZero() || !deltaLinear.IsZero() || !deltaAngular.IsZero() ||
                !dynamic->IsSleeping()) {
                rigid->activate(true);
            }
        }
        // Reset on every sync, so a kinematic body moves in the coming step only if a target is
        // set now. Step blends from start to target.
        body.moving = false;
        if (body.kinematic) {
            body.start = pose;
            Pose target;
            if (dynamic->GetKinematicTarget(&target)) {
                body.target = target;
                body.moving = true;
            }
        }
    }
}

// ---- the step ----

void SceneSimulation::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                   const btDispatcherInfo& info) {
    // This cast holds because the callback is installed only on the FilteringDispatcher made in
    // the constructor.
    auto& owner = *static_cast<FilteringDispatcher&>(dispatcher).m_owner;
    auto* object0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* object1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    auto* part0 = static_cast<Part*>(object0->getUserPointer());
    auto* part1 = static_cast<Part*>(object1->getUserPointer());
    uint16_t pairFlags = 0;
    // Bullet's default near callback asks needsCollision first; this one doesn't, so kinematic
    // pairs get here too and FilterParts has the whole say. Parts of the same body never collide
    // with each other.
    if (part0 == nullptr || part1 == nullptr || part0->body == part1->body ||
        !owner.FilterParts(*part0, *part1, &pairFlags)) {
        // A pair the filter drops keeps no contacts from an earlier step.
        if (pair.m_algorithm != nullptr) {
            btManifoldArray manifolds;
            pair.m_algorithm->getAllContactManifolds(manifolds);
            for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
        }
        return;
    }
    btCollisionObjectWrapper wrap0(nullptr, object0->getCollisionShape(), object0, object0->getWorldTransform(),
                                   -1, -1);
    btCollisionObjectWrapper wrap1(nullptr, object1->getCollisionShape(), object1, object1->getWorldTransform(),
                                   -1, -1);
    // The algorithm stays with the pair between steps and holds its contact manifolds, so it is
    // looked up only the first time.
    if (pair.m_algorithm == nullptr) {
        pair.m_algorithm = dispatcher.findAlgorithm(&wrap0, &wrap1, nullptr, BT_CONTACT_POINT_ALGORITHMS);
    }
    if (pair.m_algorithm == nullptr) return;
    btManifoldResult result(&wrap0, &wrap1);
    pair.m_algorithm->processCollision(&wrap0, &wrap1, info, &result);
}

// Decides whether two parts collide and which notifications they want. Cheap checks on the body
// kinds come first, then the cached verdict, and only on a miss is the scene's filter run for each
// shape combination.
bool SceneSimulation::FilterParts(Part& a, Part& b, uint16_t* pairFlags) {
    const Body& bodyA = *a.body;
    const Body& bodyB = *b.body;
    // A body whose actor was removed during a step has a null actor until the next sync. It must
    // drop out here, before the actor is used for its filter attributes.
    if (bodyA.actor == nullptr || bodyB.actor == nullptr) return false;
    const bool staticA = !bodyA.dynamic && !bodyA.kinematic;
    const bool staticB = !bodyB.dynamic && !bodyB.kinematic;
    const uint32_t sceneFlags = m_scene.GetFlags();
    if (staticA && staticB) return false;
    if (bodyA.kinematic && bodyB.kinematic && (sceneFlags & kSceneKinematicPairs) == 0) return false;
    if (((bodyA.kinematic && staticB) || (bodyB.kinematic && staticA)) &&
        (sceneFlags & kSceneKinematicStaticPairs) == 0) {
        return false;
    }
    // Presents both kinds of part as an array of shapes: a single-shape part as an array of one, a
    // compound as its children.
    auto shapesOf = [](Part& part, Shape* const** first, size_t* count) {
        if (part.shape != nullptr) {
            *first = &part.shape;
            *count = 1;
        } else {
            *first = part.body->children.data();
            *count = part.body->children.size();
        }
    };
    Shape* const* shapesA = nullptr;
    Shape* const* shapesB = nullptr;
    size_t countA = 0;
    size_t countB = 0;
    shapesOf(a, &shapesA, &countA);
    shapesOf(b, &shapesB, &countB);
    // Folds the shapes' filter generations into one number, with side b weighted by 31, so
    // generation 2 there adds 62. The cached verdict is reused only while this number is the same
    // as when it was stored.
    uint32_t generation = 0;
    for (size_t i = 0; i < countA; ++i) generation += shapesA[i]->m_filterGeneration;
    for (size_t i = 0; i < countB; ++i) generation += shapesB[i]->m_filterGeneration * 31u;
    FilterEntry& entry = m_filterCache[PairKey(a.id, b.id)];
    if (entry.valid && entry.generation == generation) {
        *pairFlags = entry.pairFlags;
        return entry.keep;
    }
    const uint32_t attributesA = bodyA.actor->GetFilterAttributes();
    const uint32_t attributesB = bodyB.actor->GetFilterAttributes();
    bool keep = false;
    uint16_t flags = 0;
    // A compound is kept when any of its shapes keeps the pair; the notifications combine.
    for (size_t i = 0; i < countA; ++i) {
        for (size_t j = 0; j < countB; ++j) {
            uint32_t shapePairFlags = 0;
            const uint32_t result =
                m_scene.FilterPair(attributesA, shapesA[i]->GetSimulationFilterData(), attributesB,
                                   shapesB[j]->GetSimulationFilterData(), &shapePairFlags);
            // A killed or suppressed combination adds neither contact nor flags. If that happens
            // to all of them, keep stays false, and that refusal is cached as well.
            if ((result & (kFilterKill | kFilterSuppress)) != 0) continue;
            keep = true;
            flags = static_cast<uint16_t>(flags | shapePairFlags);
        }
    }
    entry.valid = true;
    entry.generation = generation;
    entry.keep = keep;
    entry.pairFlags = flags;
    *pairFlags = flags;
    return keep;
}

// Runs the world in sub-steps no longer than the scene's limit, collects the touches of all of
// them, then compares the result with the previous step's to queue found, persisting and lost
// events. Sync must have run before, WriteBack comes after.
void SceneSimulation::Step(float elapsed) {
    m_stepTouches.clear();
    const float maxStep = m_scene.m_maxInternalStep;
    // Rounds up so that dt stays within the limit: 0.05 at a limit of 0.02 gives 2.5, so 3
    // sub-steps of about 0.0167. An elapsed time of 0 gives 0 and is raised to 1, which also keeps
    // the division below valid.
    uint32_t count = static_cast<uint32_t>(std::ceil(elapsed / maxStep));
    if (count == 0) count = 1;
    // Past this count dt exceeds the limit instead: 40 at a limit of 0.02 would need 2000
    // sub-steps and gets 1024 of about 0.039.
    if (count > 1024) count = 1024;  // a very long step stays bounded in cost
    const float dt = elapsed / static_cast<float>(count);
    for (uint32_t i = 0; i < count; ++i) {
        // With 3 sub-steps t is 1/3, 2/3 and 1, so the body lands on its target in the last one.
        // Only the world transform is set, which lets Bullet derive the velocity that pushes and
        // carries other bodies.
        const float t = static_cast<float>(i + 1) / static_cast<float>(count);
        for (auto& entry : m_bodies) {
            Body& body = *entry.second;
            if (!body.moving) continue;
            const Pose pose = Interpolate(body.start, body.target, t);
            // Only kinematic bodies are ever marked as moving, and their parts each have a shape,
            // so it can be used here without a check.
            for (auto& part : body.parts) part->object->setWorldTransform(ToBt(pose * part->shape->GetLocalPose()));
        }
        // With 0 as the sub-step limit Bullet advances by exactly dt in one go, instead of
        // collecting time towards its own fixed step.
        m_world->stepSimulation(dt, 0);
        // Gathered after each sub-step, so a pair that touches in the first of three and then
        // parts still counts as touching for the whole step.
        GatherTouches();
    }
    // The world has stepped without the lock. From here on the event queue and the touching set
    // are used, which removals and event delivery also work on.
    std::lock_guard<std::mutex> lock(m_eventMutex);
    // Found and persisting touches; a pair's first touch is the first of its actor pair.
    auto actorPairKey = [](const Touch& touch) {
        return PairKey(touch.actors[0]->GetSerial(), touch.actors[1]->GetSerial());
    };
    std::unordered_map<uint64_t, uint32_t> previousActorPairs;
    for (const auto& entry : m_touching) ++previousActorPairs[actorPairKey(entry.second)];
    std::unordered_map<uint64_t, uint32_t> currentActorPairs;
    for (const auto& entry : m_stepTouches) ++currentActorPairs[actorPairKey(entry.second)];
    for (const auto& entry : m_stepTouches) {
        const Touch& touch = entry.second;
        const bool persists = m_touching.count(entry.first) != 0;
        // Each touch is either found or persisting, and it makes an event only if the pair asked
        // for that one.
        const uint16_t want = persists ? kPairNotifyTouchPersists : kPairNotifyTouchFound;
        if ((touch.pairFlags & want) == 0) continue;
        Event event;
        for (int k = 0; k < 2; ++k) {
            event.actors[k] = touch.actors[k];
            event.shapes[k] = touch.shapes[k];
            event.actorSerials[k] = touch.actors[k]->GetSerial();
            event.shapeSerials[k] = touch.shapes[k]->GetSerial();
        }
        event.events = want;
        // Judged per actor pair, not per shape pair. If two shapes of an actor land on the same
        // floor in one step, both events carry the flag; a further shape that lands a step later
        // doesn't.
        if (!persists && previousActorPairs.count(actorPairKey(touch)) == 0)
            event.pairFlags = kContactPairActorFirstTouch;
        event.contacts = touch.contacts;
        event.position = touch.position;
        event.normal = touch.normal;
        m_events.push_back(event);
    }
    // What touched in the last step but not in this one is lost. The actor-level flag is added
    // only when no other shape pair of the two actors still touches.
    for (const auto& entry : m_touching) {
        if (m_stepTouches.count(entry.first) != 0) continue;
        const uint16_t lost =
            currentActorPairs.count(actorPairKey(entry.second)) == 0 ? kContactPairActorLostTouch : 0;
        QueueLost(entry.second, 0, lost);
    }
    // This step's touches become the baseline for the next comparison.
    m_touching.swap(m_stepTouches);
    m_stepTouches.clear();
}

// Turns Bullet's contact manifolds into one Touch per shape pair, added to what earlier sub-steps
// left in m_stepTouches. The filter cache filled by FilterParts supplies the verdict and flags, so
// the filter isn't run again.
void SceneSimulation::GatherTouches() {
    const int manifolds = m_dispatcher->getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        btPersistentManifold* manifold = m_dispatcher->getManifoldByIndexInternal(m);
        if (manifold->getNumContacts() == 0) continue;
        auto* part0 = static_cast<Part*>(manifold->getBody0()->getUserPointer());
        auto* part1 = static_cast<Part*>(manifold->getBody1()->getUserPointer());
        if (part0 == nullptr || part1 == nullptr) continue;
        if (part0->body->actor == nullptr || part1->body->actor == nullptr) continue;
        const auto cached = m_filterCache.find(PairKey(part0->id, part1->id));
        if (cached == m_filterCache.end() || !cached->second.keep) continue;
        const uint16_t pairFlags = cached->second.pairFlags;
        if ((pairFlags & kNotifyFlags) == 0) continue;
        for (int c = 0; c < manifold->getNumContacts(); ++c) {
            const btManifoldPoint& point = manifold->getContactPoint(c);
            // Bullet also keeps points that are still apart. The distance is positive for a gap
            // and negative for penetration, so 0.005 and -0.02 count while 0.015 doesn't.
            if (point.getDistance() > kTouchDistance) continue;
            // Finds the shape behind a contact point. For a compound the child index selects it,
            // and an index out of range falls back to the first child.
            auto shapeOf = [](const Part& part, int childIndex) -> Shape* {
                if (part.shape != nullptr) return part.shape;
                const auto& children = part.body->children;
                if (childIndex >= 0 && static_cast<size_t>(childIndex) < children.size()) return children[childIndex];
                return children.empty() ? nullptr : children[0];
            };
            Shape* shape0 = shapeOf(*part0, point.m_index0);
            Shape* shape1 = shapeOf(*part1, point.m_index1);
            if (shape0 == nullptr || shape1 == nullptr) continue;
            RigidActor* actor0 = part0->body->actor;
            RigidActor* actor1 = part1->body->actor;
            Vec3 position = FromBt(point.getPositionWorldOnB());
            Vec3 normal = FromBt(point.m_normalWorldOnB);  // from 1 towards 0
            // Sides in a fixed order (older actor first), so every run reports them alike.
            if (actor0->GetSerial() > actor1->GetSerial() ||
                (actor0 == actor1 && shape0->GetSerial() > shape1->GetSerial())) {
                std::swap(actor0, actor1);
                std::swap(shape0, shape1);
                // When the sides swap, the point on the other surface is taken and the normal
                // turned round. Either way the position lies on side 1 and the normal points from
                // side 1 towards side 0.
                position = FromBt(point.getPositionWorldOnA());
                normal = -normal;
            }
            Touch& touch = m_stepTouches[PairKey(shape0->GetSerial(), shape1->GetSerial())];
            // The point with the smallest distance represents the touch: after 0.004, a point at
            // -0.01 replaces it and one at 0.002 doesn't. The zero count marks a fresh entry, so
            // it has to be tested before the increment below.
            if (touch.contacts == 0 || point.getDistance() < touch.depth) {
                touch.depth = point.getDistance();
                touch.position = position;
                touch.normal = normal;
            }
            touch.actors[0] = actor0;
            touch.actors[1] = actor1;
            touch.shapes[0] = shape0;
            touch.shapes[1] = shape1;
            touch.pairFlags = pairFlags;
            ++touch.contacts;
        }
    }
}

// ---- results ----

void SceneSimulation::WriteBack() {
    for (auto& entry : m_bodies) {
        Body& body = *entry.second;
        RigidActor* actor = body.actor;
        if (actor == nullptr) continue;
        if (body.dynamic && !body.parts.empty()) {
            auto* rigid = static_cast<btRigidBody*>(body.parts[0]->object.get());
            auto* dynamic = static_cast<RigidDynamic*>(actor);
            dynamic->SetSimulatedState(FromBt(rigid->getWorldTransform()), FromBt(rigid->getLinearVelocity()),
                                       FromBt(rigid->getAngularVelocity()));
            dynamic->SetSleeping(!rigid->isActive());
            m_scene.OnActorMoved(*actor);
        } else if (body.kinematic) {
            auto* dynamic = static_cast<RigidDynamic*>(actor);
            if (body.moving) {
                // The actor gets the exact target, not a pose read back from its parts, so no
                // rounding builds up from step to step.
                actor->SetPoseInternal(body.target);
                m_scene.OnActorMoved(*actor);
                body.moving = false;
            }
            // A target serves one step. The body then stays where it is until a new one is set.
            dynamic->ClearKinematicTarget();
        }
    }
}

// Queues a lost event if the pair asked for it. The callers hold m_eventMutex already, and it must
// not be locked again here because std::mutex isn't recursive. Serials are read through the
// pointers, so the actors and shapes must still exist.
void SceneSimulation::QueueLost(const Touch& touch, uint16_t headerFlags, uint16_t pairFlags) {
    if ((touch.pairFlags & kPairNotifyTouchLost) == 0) return;
    Event event;
    for (int k = 0; k < 2; ++k) {
        event.actors[k] = touch.actors[k];
        event.shapes[k] = touch.shapes[k];
        event.actorSerials[k] = touch.actors[k]->GetSerial();
        event.shapeSerials[k] = touch.shapes[k]->GetSerial();
    }
    event.headerFlags = headerFlags;
    event.pairFlags = pairFlags;
    event.events = kPairNotifyTouchLost;
    event.normal = touch.normal;
    event.position = touch.position;
    m_events.push_back(event);
}

// Marks queued events that mention a removed actor or shape; the caller holds m_eventMutex. The
// pointers stay in the event, so a receiver has to look at the flags before following them.
// Removing an actor also marks its shape on that side.
void SceneSimulation::ForgetInEvents(RigidActor* actor, Shape* shape) {
    for (Event& event : m_events) {
        for (int k = 0; k < 2; ++k) {
            if (actor != nullptr && event.actors[k] == actor)
                event.headerFlags |= k == 0 ? kContactHeaderRemovedActor0 : kContactHeaderRemovedActor1;
            if (event.shapes[k] == shape || (actor != nullptr && event.actors[k] == actor))
                event.pairFlags |= k == 0 ? kContactPairRemovedShape0 : kContactPairRemovedShape1;
        }
    }
}

// Must be called while the actor still exists, as QueueLost reads its serial. Events already
// queued are marked first, then each of its current touches ends with a lost event that carries
// the removal flags from the start.
void SceneSimulation::ActorRemoved(RigidActor& actor, bool now) {
    {
        std::lock_guard<std::mutex> lock(m_eventMutex);
        ForgetInEvents(&actor, nullptr);
        for (auto it = m_touching.begin(); it != m_touching.end();) {
            const Touch& touch = it->second;
            if (touch.actors[0] != &actor && touch.actors[1] != &actor) {
                ++it;
                continue;
            }
            uint16_t header = 0;
            uint16_t flags = kContactPairActorLostTouch;
            if (touch.actors[0] == &actor) {
                header |= kContactHeaderRemovedActor0;
                flags |= kContactPairRemovedShape0;
            }
            if (touch.actors[1] == &actor) {
                header |= kContactHeaderRemovedActor1;
                flags |= kContactPairRemovedShape1;
            }
            QueueLost(touch, header, flags);
            it = m_touching.erase(it);
        }
    }
    auto it = m_bodies.find(&actor);
    if (it == m_bodies.end()) return;
    if (now) {
        DropBody(*it->second);
    } else {
        // A step is in flight (a caller's fault): the world lets go at the next sync.
        std::lock_guard<std::mutex> lock(m_eventMutex);
        // The null actor makes FilterParts and GatherTouches pass over the body for the rest of
        // the step. Moving the unique_ptr leaves the Body at its address, so the parts' pointers
        // to it stay good.
        it->second->actor = nullptr;
        m_deadBodies.push_back(std::move(it->second));
    }
    m_bodies.erase(it);
}

// Works like ActorRemoved for a single shape: the actor itself remains, so no header flags are
// set. The shape must still know its actor at this point, or the body can't be found to be
// dropped.
void SceneSimulation::ShapeDetached(Shape& shape, bool now) {
    {
        std::lock_guard<std::mutex> lock(m_eventMutex);
        ForgetInEvents(nullptr, &shape);
        for (auto it = m_touching.begin(); it != m_touching.end();) {
            const Touch& touch = it->second;
            if (touch.shapes[0] != &shape && touch.shapes[1] != &shape) {
                ++it;
                continue;
            }
            const uint16_t flags = touch.shapes[0] == &shape ? kContactPairRemovedShape0 : kContactPairRemovedShape1;
            QueueLost(touch, 0, flags);
            it = m_touching.erase(it);
        }
    }
    // The actor's body is made again without the shape at the next sync.
    if (now && shape.GetActor() != nullptr) DropBody(*shape.GetActor());
}

void SceneSimulation::DeliverEvents(SimulationEventCallback* callback) {
    std::vector<Event> events;
    {
        std::lock_guard<std::mutex> lock(m_eventMutex);
        // Takes the whole queue under the lock and releases it before any callback runs, so a
        // callback that removes an actor or shape can lock the mutex itself. Without a callback
        // the events are discarded.
        events.swap(m_events);
    }
    if (callback == nullptr || events.empty()) return;
    // Brings events of the same actor pair and header flags together for the grouping below, in an
    // order that follows serials and not addresses. It uses the stored serials because the actors
    // may be gone by now. Being stable, it keeps events of one shape pair in the order they were
    // queued.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        if (a.actorSerials[0] != b.actorSerials[0]) return a.actorSerials[0] < b.actorSerials[0];
        if (a.actorSerials[1] != b.actorSerials[1]) return a.actorSerials[1] < b.actorSerials[1];
        if (a.headerFlags != b.headerFlags) return a.headerFlags < b.headerFlags;
        if (a.shapeSerials[0] != b.shapeSerials[0]) return a.shapeSerials[0] < b.shapeSerials[0];
        return a.shapeSerials[1] < b.shapeSerials[1];
    });
    std::vector<ContactPair> pairs;
    size_t first = 0;
    while (first < events.size()) {
        size_t last = first;
        // One callback covers one run of equal actor pair and header flags. Two ordinary events
        // and one with a removal flag for the same two actors make two calls.
        while (last < events.size() && events[last].actorSerials[0] == events[first].actorSerials[0] &&
               events[last].actorSerials[1] == events[first].actorSerials[1] &&
               events[last].headerFlags == events[first].headerFlags) {
            ++last;
        }
        ContactPairHeader header;
        header.actors[0] = events[first].actors[0];
        header.actors[1] = events[first].actors[1];
        header.flags = events[first].headerFlags;
        pairs.clear();
        for (size_t i = first; i < last; ++i) {
            ContactPair pair;
            pair.shapes[0] = events[i].shapes[0];
            pair.shapes[1] = events[i].shapes[1];
            pair.flags = events[i].pairFlags;
            pair.events = events[i].events;
            pair.contactCount = events[i].contacts;
            pair.position = events[i].position;
            pair.normal = events[i].normal;
            pairs.push_back(pair);
        }
        // The pairs array is reused for the next group, so a receiver has to copy whatever it
        // wants to keep after the call.
        callback->OnContact(header, pairs.data(), static_cast<uint32_t>(pairs.size()));
        first = last;
    }
}

}  // namespace plat::physics
