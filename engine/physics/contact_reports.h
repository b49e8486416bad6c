// Contact reports: the double-buffered store of the contacts and removed actors the scene reports
// during a step, and the queries game code runs on them once per frame. The event callback
// writes the back buffer while the step's results are fetched; after the step the frame hook
// swaps the buffers (SwapContactReports) and game code reads the front buffer on the main
// thread. The store never grows: a full list drops further entries of the step.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/physics/physics_events.h"

namespace plat::physics {
class RigidActor;
}

namespace varo {

// One side of a reported contact.
struct PhysXContactActorInfo {
    uint8_t shapeKind = 0;  // 1 box, 2 capsule, 0 anything else
    float size[3] = {};  // box: half extents; capsule: half height, radius, 0
    float position[3] = {};  // the actor's global pose
    float rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};  // x, y, z, w
    uint32_t filterWords[4] = {};  // the shape's simulation filter words
    plat::physics::RigidActor* actor = nullptr;
};
inline constexpr uint8_t kContactShapeBox = 1;
inline constexpr uint8_t kContactShapeCapsule = 2;

struct PhysxRemoveActorInfo {
    plat::physics::RigidActor* other = nullptr;
    plat::physics::RigidActor* removed = nullptr;
};

// A contact entry: both sides, in the scene's order.
struct PhysXContactEntry {
    PhysXContactActorInfo sides[2];
};

struct ContactList {
    uint32_t count = 0;
    uint32_t capacity = 0;
    PhysXContactEntry* entries = nullptr;
};
struct RemovedActorList {
    uint32_t count = 0;
    uint32_t capacity = 0;
    PhysxRemoveActorInfo* entries = nullptr;
};
struct ContactReportBuffer {
    ContactList contacts;
    RemovedActorList removed;
};
struct ContactReportStore {
    ContactReportBuffer buffers[2];
    ContactReportBuffer* front = nullptr;  // read by the game
    ContactReportBuffer* back = nullptr;  // written by the event callback
    uint8_t areaId = 0;
};
ContactReportStore& GetContactReportStore();

// Makes both buffers (`capacity` contacts and removed actors each, zero-filled, from the memory
// area) and registers the physics record's event callback (the engine's own when the start-up
// gave none) with its scene, with kinematic pairs switched on. False, with capacity 0 and no
// memory kept, when an allocation fails. A running store is ended first.
bool InitContactReports(uint8_t areaId, uint32_t capacity);
// Unregisters the callback, switches the kinematic pairs off and frees the store. Safe twice.
void TermContactReports();
// Exchanges front and back, then empties the new back buffer.
void SwapContactReports();
// Empties the back buffer.
void ClearContactReports();
const ContactList& GetContactList();
const RemovedActorList& GetRemovedActorList();

using ContactPredicate = std::function<bool(const PhysXContactActorInfo&)>;
// True as soon as `fn` answers true for a removed-actor entry of the front buffer (in order).
bool ForEachRemovedActor(const std::function<bool(const PhysxRemoveActorInfo&)>& fn);
// For each front contact, while fewer than `max` are written: when A matches the first side, the
// second side is written if B matches it; otherwise, when A matches the second side, the first
// side is written if B matches it. The number written.
uint32_t FindContacts(const ContactPredicate& a, const ContactPredicate& b, const PhysXContactActorInfo** out,
                      uint32_t max);
// FindContacts with B always true: the other side of every pair A matches a side of.
uint32_t FindContactsOf(const ContactPredicate& a, const PhysXContactActorInfo** out, uint32_t max);

// The event callback's work, into the back buffer: a header with a removed actor gives a
// removed-actor entry (its pairs are ignored); otherwise each pair without removed shapes that is
// a first touch, a loss, or a plain (persisting) report, and whose shapes both carry the
// contact-report bit 0x4000 in word 0, gives a contact entry.
void RecordContactEvents(const plat::physics::ContactPairHeader& header, const plat::physics::ContactPair* pairs,
                         uint32_t count);

// The engine's event callback: contacts go to the store; the other events are ignored.
class CContactReportCallback : public plat::physics::SimulationEventCallback {
public:
    void OnContact(const plat::physics::ContactPairHeader& header, const plat::physics::ContactPair* pairs,
                   uint32_t count) override {
        RecordContactEvents(header, pairs, count);
    }
};
CContactReportCallback& GetDefaultContactReportCallback();

inline constexpr uint32_t kContactReportBit = 0x4000;

}  // namespace varo
