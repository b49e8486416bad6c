// The timed object flag pulses.
#include "game/world/world_tables.h"

#include "engine/object/object.h"
#include "engine/runtime/random_channels.h"
#include "game/effect/chr_always_eff.h"

namespace vesk {

// Two fixed arrays hand out handles that combine a slot index with a generation, and a zero handle
// marks a free slot. Lookups compare the whole handle, so one kept after its slot was reused with
// another generation finds nothing. A pulse is claimed by Add, armed by Start, then counted down
// by UpdateObjectFlagPulses, which passes its bit to the object's effect component.
uint32_t CObjectFlagPulseTable::Add(uint32_t objectId) {
    for (uint32_t i = 0; i < kCapacity; ++i) {
        OBJECT_FLAG_PULSE& entry = m_entries[i];
        if (entry.handle != 0) continue;
        m_generation = NextSlotGeneration(m_generation);
        // The reset leaves bit at 255, so Update skips the entry until Start arms it.
        entry = OBJECT_FLAG_PULSE();
        entry.handle = SlotHandle::Make(static_cast<uint16_t>(i), m_generation).value;
        entry.objectId = objectId;
        return entry.handle;
    }
    return 0;
}

void CObjectFlagPulseTable::Remove(uint32_t handle) {
    if (OBJECT_FLAG_PULSE* entry = Find(handle)) *entry = OBJECT_FLAG_PULSE();
}

OBJECT_FLAG_PULSE* CObjectFlagPulseTable::Find(uint32_t handle) {
    const uint32_t slot = SlotHandle{handle}.Slot();
    // The range test must come before the array read, since the slot comes from the caller's
    // handle.
    if (handle == 0 || slot >= kCapacity || m_entries[slot].handle != handle) return nullptr;
    return &m_entries[slot];
}

bool CObjectFlagPulseTable::Start(uint32_t handle) {
    OBJECT_FLAG_PULSE* entry = Find(handle);
    if (entry == nullptr) return false;
    varo::IRand* random = varo::GetRandomChannel(0);
    // Assigned, not added: starting a running pulse again restarts its countdown. Without channel
    // 0 it lasts 0.4 s, about 24 frames at 1/60 s.
    entry->time = 0.4f + (random != nullptr ? random->RandFloat() : 0.0f);
    entry->bit = 2;
    entry->oncePerFrame = 1;
    return true;
}

uint32_t CPartColRegistry::Register(const PART_COL_ENTRY& entry) {
    if (entry.collection == nullptr) return 0;
    for (uint32_t i = 0; i < kCapacity; ++i) {
        if (m_entries[i].handle != 0) continue;
        m_generation = NextSlotGeneration(m_generation);
        m_entries[i] = entry;
        // Set after the copy, which would otherwise leave the caller's handle value in the slot.
        m_entries[i].handle = SlotHandle::Make(static_cast<uint16_t>(i), m_generation).value;
        return m_entries[i].handle;
    }
    return 0;
}

void CPartColRegistry::Release(uint32_t handle) {
    if (PART_COL_ENTRY* entry = Find(handle)) *entry = PART_COL_ENTRY();
}

PART_COL_ENTRY* CPartColRegistry::Find(uint32_t handle) {
    const uint32_t slot = SlotHandle{handle}.Slot();
    if (handle == 0 || slot >= kCapacity || m_entries[slot].handle != handle) return nullptr;
    return &m_entries[slot];
}

uint32_t CPartColRegistry::Count() const {
    uint32_t n = 0;
    for (const PART_COL_ENTRY& entry : m_entries) n += entry.handle != 0 ? 1u : 0u;
    return n;
}

void CPartColRegistry::Clear() {
    // m_generation is kept, so later registrations continue the sequence instead of repeating
    // handles given out before the clear.
    for (PART_COL_ENTRY& entry : m_entries) entry = PART_COL_ENTRY();
}

void UpdateObjectFlagPulses(CObjectFlagPulseTable& pulses, float dt) {
    pulses.Update(dt, [](uint32_t objectId, uint8_t bit, bool running) {
        // The component clears its conditions after each of its updates: an ended pulse simply
        // stops raising its bit.
        if (!running) return;
        if (CChrAlwaysEffComponent* effects = FindChrAlwaysEffComponent(varo::FindObjectByNameHash(objectId)))
            effects->RaiseCondition(bit);
    });
}

}  // namespace vesk
