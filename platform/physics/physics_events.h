// plat::physics simulation events: what a scene reports to its event callback when a step's
// results are fetched. Contacts come per actor pair (a header and the touching shape pairs); a
// pair whose filter asked for notification reports its first touch, its persisting touch and its
// loss, and an actor taken out of the scene while touching reports the loss with the header's
// removed-actor bit (that actor must then not be used beyond its pointer value). The callback runs
// on the thread that fetches the results; the scene holds it by pointer and never owns it.
#pragma once

#include <cstdint>

#include "platform/physics/physics_types.h"

namespace plat::physics {

class RigidActor;
class Shape;

// Contact pair header flags.
inline constexpr uint16_t kContactHeaderRemovedActor0 = 0x1;
inline constexpr uint16_t kContactHeaderRemovedActor1 = 0x2;

struct ContactPairHeader {
    RigidActor* actors[2] = {};
    uint16_t flags = 0;
};

// Contact pair flags.
inline constexpr uint16_t kContactPairRemovedShape0 = 0x1;
inline constexpr uint16_t kContactPairRemovedShape1 = 0x2;
inline constexpr uint16_t kContactPairActorFirstTouch = 0x4;
inline constexpr uint16_t kContactPairActorLostTouch = 0x8;

struct ContactPair {
    Shape* shapes[2] = {};
    uint16_t flags = 0;
    uint16_t events = 0;  // kPairNotifyTouchFound, kPairNotifyTouchPersists or kPairNotifyTouchLost
    uint32_t contactCount = 0;  // contact points this step (0 for a lost touch)
    Vec3 position;  // the deepest contact point, world space
    Vec3 normal;  // from shapes[1] towards shapes[0]
};

class SimulationEventCallback {
public:
    virtual ~SimulationEventCallback() = default;
    virtual void OnConstraintBreak() {}
    virtual void OnWake(RigidActor* const* actors, uint32_t count) {
        (void)actors;
        (void)count;
    }
    virtual void OnSleep(RigidActor* const* actors, uint32_t count) {
        (void)actors;
        (void)count;
    }
    virtual void OnContact(const ContactPairHeader& header, const ContactPair* pairs, uint32_t count) = 0;
    // Trigger shapes are not simulated by this layer: never called.
    virtual void OnTrigger() {}
};

}  // namespace plat::physics
