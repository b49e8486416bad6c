// Small tables the field world holds for the NPCs and the map objects: the pending encounter a
// sighting enemy NPC files, and the timed object flag pulses (128 entries addressed by slot
// handles; a pulse sets a flag bit of a map object for a short while). Main thread only.
#pragma once

#include <cstdint>

#include "game/system/slot_handle.h"

namespace vesk {

// Filed by an enemy NPC's sight; kept until the field takes it (group 0: none).
struct NpcPendingEncounter {
    uint32_t groupId = 0;
    uint8_t fromBehind = 0;
};

struct OBJECT_FLAG_PULSE {
    uint32_t handle = 0;  // 0: free
    uint32_t objectId = 0;  // the map object the pulse acts on
    uint8_t bit = 255;  // flag bit number, 255 none
    float time = -1.0f;  // seconds left
    uint8_t oncePerFrame = 0;
};

class CObjectFlagPulseTable {
public:
    static constexpr uint32_t kCapacity = 128;

    // An entry for the object; 0 when every entry is in use.
    uint32_t Add(uint32_t objectId);
    void Remove(uint32_t handle);
    OBJECT_FLAG_PULSE* Find(uint32_t handle);
    // 0.4 s plus a random fraction, bit 2, once per frame.
    bool Start(uint32_t handle);
    // Counts every live pulse down. At most one entry per frame spends its once-per-frame mark.
    // Calls `apply(objectId, bit, true)` for every running entry whose bit is below 128, and
    // `apply(objectId, bit, false)` once for an entry whose time ran out this frame, so the bit it
    // set does not stay behind; the entry then holds no bit (255).
    template <class Apply>
    void Update(float dt, Apply&& apply) {
        bool spent = false;
        for (OBJECT_FLAG_PULSE& entry : m_entries) {
            if (entry.handle == 0 || entry.bit == 255) continue;
            entry.time -= dt;
            if (!spent && entry.oncePerFrame != 0) {
                entry.oncePerFrame = 0;
                spent = true;
            }
            const uint8_t bit = entry.bit;
            const bool ended = entry.time <= 0.0f;
            if (ended) entry.bit = 255;
            if (bit < 128) apply(entry.objectId, bit, !ended);
        }
    }
    const OBJECT_FLAG_PULSE& At(uint32_t i) const { return m_entries[i]; }

private:
    OBJECT_FLAG_PULSE m_entries[kCapacity];
    uint16_t m_generation = 0;
};

// The field world's part-collision registry: every character collection the builder registers
// (up to 552), with the character's object id, kind bits, four opaque values of its creator, its
// record handle and source id, an active byte the character update mirrors each frame and a warp
// byte a warp sets. Entries are addressed by slot handles. The collections stay owned by their
// objects; an entry never outlives the record's release.
class CColCollection;

struct PART_COL_ENTRY {
    uint32_t handle = 0;  // 0: free
    uint32_t objectId = 0;
    uint32_t kind = 0;
    uint32_t word = 0;
    float a = 0.0f;
    float b = 0.0f;
    uint32_t flags = 0;
    uint32_t recordHandle = 0;
    uint32_t sourceId = 0;
    uint8_t active = 0;
    uint8_t warp = 0;
    uint32_t colSkipType = 0;  // mirrors the character record's, set by battle scripts
    CColCollection* collection = nullptr;
};

class CPartColRegistry {
public:
    static constexpr uint32_t kCapacity = 552;

    // An entry; 0 when every entry is taken or without a collection.
    uint32_t Register(const PART_COL_ENTRY& entry);
    void Release(uint32_t handle);
    PART_COL_ENTRY* Find(uint32_t handle);
    uint32_t Count() const;
    void Clear();

private:
    PART_COL_ENTRY m_entries[kCapacity];
    uint16_t m_generation = 0;
};

// The field's per-frame pulse step (with the world's field effects): every running pulse raises its
// bit as a condition of the always-on effect component of its object (the object of the registry
// whose name hash is the pulse's object id) for this frame; an object without one is skipped.
void UpdateObjectFlagPulses(CObjectFlagPulseTable& pulses, float dt);

}  // namespace vesk
