// The field's check areas: places that react when the player walks in, stays or walks out. The
// area list holds the armed areas of the map (rebuilt when the map, the phase or a gimmick
// changes), the contact list the surfaces the controlled member touches this frame (counted as
// inside without a test). Up to four entered areas are remembered, so each frame's tests turn
// into enter (1), leave (2) and stay (4), handed to a callback that may stop the walk (normally
// by firing the area's trigger). Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace vesk {

class CScnGameWorld;
class IColInfo;
struct MapFuncPointSlot;
struct MapLayoutSet;

enum CheckAreaTransition : uint8_t {
    kCheckAreaNone = 0,
    kCheckAreaEnter = 1,
    kCheckAreaLeave = 2,
    kCheckAreaStay = 4,
};

struct CheckAreaEntry {
    const IColInfo* area = nullptr;  // the containment test; null in the contact list
    uint32_t id = 0;
    uint32_t value = 0;  // the point's index, passed with the id
    uint8_t kind = 1;  // the source list; 2: the map's layout data or the second point list
    uint8_t aux = 2;  // 2 collected, 1 a contact
    float linger = -1.0f;  // seconds an untouched entered area is kept; -1: none
};

struct CheckAreaSlot {
    uint32_t id = 0;  // 0 = free
    float linger = 0.0f;
    uint8_t touched = 0;
};

struct CheckAreaEnteredSet {
    static constexpr uint32_t kSlots = 4;
    CheckAreaSlot slots[kSlots];
    uint32_t count = 0;
};

// What stopped a walk: all zero when no callback did.
struct CheckAreaResult {
    uint8_t kind = 0;
    uint8_t code = 0;
    uint8_t aux = 0;
    uint16_t index = 0;
};

// The callback of a walk: (transition, id, value, kind) -> 0 takes the transition and stops.
using CheckAreaCallback = uint32_t (*)(uint32_t transition, uint32_t id, uint32_t value, uint32_t kind);

class CheckAreaTracker {
public:
    static constexpr uint32_t kListCapacity = 128;

    // Both lists empty, the entered set free.
    void Reset();
    // Appends to a list; false (dropped) when it holds 128.
    bool AddArea(const CheckAreaEntry& entry);
    bool AddContact(const CheckAreaEntry& entry);
    void ClearAreas() { m_areaCount = 0; }
    void ClearContacts() { m_contactCount = 0; }
    void ClearEntered() { m_entered = CheckAreaEnteredSet{}; }

    // The transition of one area this frame (mask 0 reports all; else bit 0 enter, bit 1 leave,
    // bit 2 stay), keeping the entered set.
    static uint8_t UpdateSlot(CheckAreaEnteredSet& set, const CheckAreaEntry& entry, bool inside, uint32_t mask);
    // Tests the area list at `point`, then takes every contact as inside, calling `callback`
    // (when given) with each transition; a callback answering 0 stops the walk. The contact list
    // is emptied afterwards when asked and the walk was not stopped.
    CheckAreaResult Walk(const varo::TVector3& point, CheckAreaCallback callback, uint32_t mask,
                         bool emptyContactsAfter);
    // Every contact counts as entered (no callback).
    void MarkContactsEntered();
    // The pass of a state's entry: each area is tested at `point` and each contact counts as
    // inside; an area inside is remembered (touched) and one outside forgotten, and the callback
    // gets (1 when the area was newly remembered else 0, id, value, kind). A callback answering 0
    // stops the pass; the result then names that entry and whether it was newly entered (code
    // 1). The contact list is emptied when the pass reaches its end.
    CheckAreaResult WalkOnEntry(const varo::TVector3& point, CheckAreaCallback callback);
    // Entered areas with a linger time count it down; one untouched when its time runs out is
    // freed (no leave is reported), a touched one waits at 0. Touched flags are cleared.
    void Linger(float dt);

    uint32_t GetAreaCount() const { return m_areaCount; }
    const CheckAreaEntry& GetArea(uint32_t i) const { return m_areas[i]; }
    const CheckAreaEntry& GetContact(uint32_t i) const { return m_contacts[i]; }
    // The area whose callback stopped the last walk (its trigger fired), kept until an event that
    // takes over drops it (kind 0: none).
    void ClearPendingTrigger() { m_pending = CheckAreaResult{}; }

private:
    CheckAreaEntry m_areas[kListCapacity];
    uint32_t m_areaCount = 0;
    CheckAreaEntry m_contacts[kListCapacity];
    uint32_t m_contactCount = 0;
    CheckAreaEnteredSet m_entered;
    CheckAreaResult m_pending;
    friend struct CheckAreaTrackerPeek;  // read accessors only tests use
};

// The layout records of the map's data that are in use.
uint32_t GetLayoutRecordCount(const MapLayoutSet& layouts);
// The function point of layout record `index` when the record counts this frame: active, naming
// an enabled point that its flag B does not switch off with the record's flag, and its map
// entry's object alive; null otherwise.
const MapFuncPointSlot* FindLiveLayoutFuncPoint(const MapLayoutSet& layouts, uint32_t index);

// Rebuilds the area list of the world from its first and (unless skipped) second function-point
// lists and the map's layout data, and forgets the entered areas.
void CollectTriggerAreas(CScnGameWorld& world, bool skipSecondList);
// Appends the surfaces the controlled member touches this frame to the contact list.
void CollectContactAreas(CScnGameWorld& world);
// (The walk with the map links' trigger callback is the field's: TestTriggerAreas, map_data.h.)

}  // namespace vesk
