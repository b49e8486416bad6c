// The contact-report store and its queries (see contact_reports.h).
#include "engine/physics/contact_reports.h"

#include "engine/foundation/memory/allocator.h"
#include "engine/physics/physx_manager.h"
#include "platform/physics/physics_objects.h"
#include "platform/physics/physics_scene.h"

namespace varo {
namespace contact_reports_detail {
// Gathers the contacts and removals of a step in one buffer while the game reads the other.
// RecordContactEvents appends to the back buffer, SwapContactReports turns it into the front one,
// and the queries walk the front. The functions share g_store, where null front and back pointers
// mean that no store is running, and g_scene, which remembers where the callback went so that
// TermContactReports can undo it. Results of FindContacts point into the front buffer, so they
// hold only until that buffer has become the back one and is written again.
ContactReportStore g_store;
CContactReportCallback g_defaultCallback;
plat::physics::Scene* g_scene = nullptr;  // the scene the callback was registered with

// Copies shape and pose by value at the moment of the report, so a later reader needs neither the
// shape nor the actor's current pose; only the actor itself stays a pointer. A null shape leaves
// kind 0 and zero filter words, and a null actor leaves the origin with the identity rotation.
PhysXContactActorInfo MakeSide(plat::physics::Shape* shape, plat::physics::RigidActor* actor) {
    using namespace plat::physics;
    PhysXContactActorInfo info;
    if (shape != nullptr) {
        const Geometry& g = shape->GetGeometry();
        if (g.type == GeometryType::kBox) {
            info.shapeKind = kContactShapeBox;
            info.size[0] = g.halfExtents.x;
            info.size[1] = g.halfExtents.y;
            info.size[2] = g.halfExtents.z;
        } else if (g.type == GeometryType::kCapsule) {
            info.shapeKind = kContactShapeCapsule;
            info.size[0] = g.halfHeight;
            info.size[1] = g.radius;
        }
        const FilterData& f = shape->GetSimulationFilterData();
        info.filterWords[0] = f.word0;
        info.filterWords[1] = f.word1;
        info.filterWords[2] = f.word2;
        info.filterWords[3] = f.word3;
    }
    if (actor != nullptr) {
        const Pose pose = actor->GetGlobalPose();
        info.position[0] = pose.p.x;
        info.position[1] = pose.p.y;
        info.position[2] = pose.p.z;
        info.rotation[0] = pose.q.x;
        info.rotation[1] = pose.q.y;
        info.rotation[2] = pose.q.z;
        info.rotation[3] = pose.q.w;
    }
    info.actor = actor;
    return info;
}

}  // namespace contact_reports_detail

using namespace contact_reports_detail;

ContactReportStore& GetContactReportStore() {
    return g_store;
}

CContactReportCallback& GetDefaultContactReportCallback() {
    return g_defaultCallback;
}

bool InitContactReports(uint8_t areaId, uint32_t capacity) {
    TermContactReports();
    // Bounded so the block sizes cannot wrap: far above any event count a step makes.
    constexpr uint32_t kMaxCapacity = 0x10000;
    // The old store has already ended here, so a refused capacity leaves none running.
    if (capacity > kMaxCapacity) return false;
    // Set before the first allocation, because TermContactReports frees with this area when a
    // later allocation fails.
    g_store.areaId = areaId;
    bool ok = true;
    for (ContactReportBuffer& buffer : g_store.buffers) {
        // With no entries the front and back pointers are still set below and the callback is
        // still registered; RecordContactEvents then drops everything at its null-entries tests.
        if (capacity == 0) continue;
        buffer.contacts.entries = static_cast<PhysXContactEntry*>(
            AllocateZeroedFromAllocator(uint64_t{capacity} * sizeof(PhysXContactEntry), areaId, ALLOC_ALIGN{16, 0}));
        buffer.removed.entries = static_cast<PhysxRemoveActorInfo*>(AllocateZeroedFromAllocator(
            uint64_t{capacity} * sizeof(PhysxRemoveActorInfo), areaId, ALLOC_ALIGN{16, 0}));
        // A failure does not end the loop; the result is gathered over both buffers, and the
        // clean-up below frees whichever blocks were obtained.
        ok = ok && buffer.contacts.entries != nullptr && buffer.removed.entries != nullptr;
        buffer.contacts.capacity = buffer.removed.capacity = capacity;
    }
    g_store.front = &g_store.buffers[0];
    g_store.back = &g_store.buffers[1];
    if (!ok) {
        // Never a capacity without memory behind it.
        TermContactReports();
        return false;
    }
    PhysXManager& record = GetPhysXManagerRecord();
    // Without a scene the store still runs, but no callback is registered and g_scene stays null,
    // so the end of the store has nothing to undo.
    if (record.scene != nullptr) {
        plat::physics::SimulationEventCallback* callback =
            record.eventCallback != nullptr ? record.eventCallback : &g_defaultCallback;
        record.scene->SetSimulationEventCallback(callback, 0);
        record.scene->SetFlag(plat::physics::kSceneKinematicPairs, true);
        g_scene = record.scene;
    }
    return true;
}

void TermContactReports() {
    // Only a scene that still lives (the physics record's) is touched.
    plat::physics::Scene* const scene = GetPhysXManagerRecord().scene;
    // When the record has moved on to another scene, or has none, the remembered pointer is only
    // compared and not followed. The callback is taken off before the buffers are freed, so no
    // report can arrive for freed memory.
    if (g_scene != nullptr && g_scene == scene) {
        scene->SetSimulationEventCallback(nullptr, 0);
        scene->SetFlag(plat::physics::kSceneKinematicPairs, false);
    }
    g_scene = nullptr;
    for (ContactReportBuffer& buffer : g_store.buffers) {
        if (buffer.contacts.entries != nullptr) FreeToAllocator(buffer.contacts.entries, g_store.areaId);
        if (buffer.removed.entries != nullptr) FreeToAllocator(buffer.removed.entries, g_store.areaId);
    }
    // The reset comes after the frees because they need the area id. It also nulls the entries, so
    // a second call finds nothing to free.
    g_store = ContactReportStore{};
}

void SwapContactReports() {
    if (g_store.front == nullptr) return;
    std::swap(g_store.front, g_store.back);
    // After the exchange the back buffer is the one the game was reading. Without emptying it, the
    // next step would append behind entries from two steps ago.
    ClearContactReports();
}

void ClearContactReports() {
    if (g_store.back == nullptr) return;
    // Only the counts go to zero; the old entries stay in memory until they are overwritten, so
    // readers must stop at the count.
    g_store.back->contacts.count = 0;
    g_store.back->removed.count = 0;
}

const ContactList& GetContactList() {
    // Stands in while no store runs: its count of 0 ends the callers' loops before they touch the
    // null entries.
    static const ContactList kEmpty;
    return g_store.front != nullptr ? g_store.front->contacts : kEmpty;
}

const RemovedActorList& GetRemovedActorList() {
    static const RemovedActorList kEmpty;
    return g_store.front != nullptr ? g_store.front->removed : kEmpty;
}

bool ForEachRemovedActor(const std::function<bool(const PhysxRemoveActorInfo&)>& fn) {
    const RemovedActorList& list = GetRemovedActorList();
    for (uint32_t i = 0; i < list.count; ++i) {
        if (fn(list.entries[i])) return true;
    }
    return false;
}

// One entry gives at most one result, and the choice of side is not revisited. If A matches both
// sides and B matches only the first, the first branch is taken, B fails on the second side, and
// nothing is written for that entry.
uint32_t FindContacts(const ContactPredicate& a, const ContactPredicate& b, const PhysXContactActorInfo** out,
                      uint32_t max) {
    const ContactList& list = GetContactList();
    uint32_t written = 0;
    for (uint32_t i = 0; i < list.count && written < max; ++i) {
        const PhysXContactEntry& entry = list.entries[i];
        if (a(entry.sides[0])) {
            if (b(entry.sides[1])) out[written++] = &entry.sides[1];
        } else if (a(entry.sides[1])) {
            if (b(entry.sides[0])) out[written++] = &entry.sides[0];
        }
    }
    return written;
}

uint32_t FindContactsOf(const ContactPredicate& a, const PhysXContactActorInfo** out, uint32_t max) {
    return FindContacts(a, [](const PhysXContactActorInfo&) { return true; }, out, max);
}

void RecordContactEvents(const plat::physics::ContactPairHeader& header, const plat::physics::ContactPair* pairs,
                         uint32_t count) {
    using namespace plat::physics;
    ContactReportBuffer* back = g_store.back;
    if (back == nullptr) return;
    if ((header.flags & (kContactHeaderRemovedActor0 | kContactHeaderRemovedActor1)) != 0) {
        RemovedActorList& removed = back->removed;
        if (removed.entries == nullptr || removed.count >= removed.capacity) return;
        // The aggregate is filled as other, then removed. With only the flag for actor 1 set, the
        // entry is {actors[0], actors[1]}; with both flags set, actor 0 is recorded as the removed
        // one.
        const bool first = (header.flags & kContactHeaderRemovedActor0) != 0;
        removed.entries[removed.count++] = {first ? header.actors[1] : header.actors[0],
                                            first ? header.actors[0] : header.actors[1]};
        return;
    }
    ContactList& contacts = back->contacts;
    for (uint32_t i = 0; i < count; ++i) {
        const ContactPair& pair = pairs[i];
        if ((pair.flags & (kContactPairRemovedShape0 | kContactPairRemovedShape1)) != 0) continue;
        // Flags of exactly 0 pass as a persisting contact; any other value needs the first-touch
        // or lost-touch bit.
        if (pair.flags != 0 && (pair.flags & (kContactPairActorFirstTouch | kContactPairActorLostTouch)) == 0)
            continue;
        if (pair.shapes[0] == nullptr || pair.shapes[1] == nullptr) continue;
        if ((pair.shapes[0]->GetSimulationFilterData().word0 & kContactReportBit) == 0 ||
            (pair.shapes[1]->GetSimulationFilterData().word0 & kContactReportBit) == 0)
            continue;
        // A full list drops the pair and keeps what came first: with a capacity of 32, the 33rd
        // accepted pair of a step is lost.
        if (contacts.entries == nullptr || contacts.count >= contacts.capacity) continue;
        PhysXContactEntry& entry = contacts.entries[contacts.count++];
        // Shape 0 belongs to header actor 0 and shape 1 to actor 1; crossing them would pair a
        // shape with the wrong pose.
        entry.sides[0] = MakeSide(pair.shapes[0], header.actors[0]);
        entry.sides[1] = MakeSide(pair.shapes[1], header.actors[1]);
    }
}

}  // namespace varo
