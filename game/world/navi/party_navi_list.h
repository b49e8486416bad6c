// The party's navigation list: one entry per follower that wants a path (keyed by its map object
// handle) with its route request and goal. Routes are (re)planned for at most one entry every
// third frame, taken in rotation, with a queue that lets a member whose direct way is blocked go
// first. One list for the field; main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace vesk {

class CScnGameWorld;

struct PartyNaviEntry {
    uint32_t member = 0;  // map object handle; 0: free entry
    uint32_t route = 0;  // route request handle of the navigation mesh manager
    varo::TVector4 goal;
    uint8_t inUse = 0;  // the member follows the route
};

// The element name the list's users know it by.
using CHARA_NAVI_INFO = PartyNaviEntry;

class PartyNaviList {
public:
    static constexpr uint32_t kCapacity = 20;

    void Create() { Clear(); }
    // Every route request released.
    void Destroy();
    // Emptied (without releasing routes: for a reset of the route service itself).
    void Clear();
    // The entry number + 1 of the member's entry (added without a route), or 0 for handle 0 or a
    // full list.
    uint32_t SetGoal(uint32_t member, const varo::TVector3& position);
    void Prioritise(uint32_t member);
    bool IsRouteReady(uint32_t member) const;
    uint32_t GetRoute(uint32_t member) const;
    void SetInUse(uint32_t member, bool inUse);
    bool GetInUse(uint32_t member) const;
    void Remove(uint32_t member);
    // One entry's route handled every third frame.
    void Update(CScnGameWorld& world);

    // The entry handled by the last update that handled one (kCapacity: none yet).
    uint32_t GetLastHandled() const { return m_lastHandled; }
    const PartyNaviEntry& GetEntry(uint32_t i) const { return m_entries[i % kCapacity]; }

private:
    int32_t Find(uint32_t member) const;
    bool IsQueued(uint32_t entry) const;
    void Handle(CScnGameWorld& world, uint32_t entry);

    PartyNaviEntry m_entries[kCapacity];
    uint16_t m_queue[kCapacity] = {};
    uint32_t m_queueCount = 0;
    uint32_t m_rotation = 0;
    uint32_t m_countdown = 0;
    uint32_t m_lastHandled = kCapacity;
};

PartyNaviList& GetPartyNaviList();

}  // namespace vesk
