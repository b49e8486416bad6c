// The target registry shared by the field and the battle: a pool of 256 slots in which target
// objects are built, and 256 CTargetProxy entries that list them under serial ids in the order
// they were added. Ids come from a counter that clearing does not reset, so they ascend across
// frames and lookups bisect; a stale id finds nothing. The owner clears the registry and
// registers its targets again every frame. Main thread only.
#pragma once

#include <cstdint>
#include <new>
#include <type_traits>

#include "game/effect/target_object.h"

namespace vesk {

// One registry entry: forwards every operation to the target it holds and answers the neutral
// values while it holds none (kind 255, not enabled, no position).
class CTargetProxy final : public ITargetObject {
public:
    CTargetProxy() = default;
    CTargetProxy(ITargetObject* target, uint32_t id) : m_pTarget(target), m_id(id) {}

    uint32_t GetTargetHandle() const override { return m_pTarget != nullptr ? m_pTarget->GetTargetHandle() : 0; }
    uint8_t GetTargetKind() const override {
        return m_pTarget != nullptr ? m_pTarget->GetTargetKind() : kTargetKindNone;
    }
    const varo::TVector3* GetTargetPosition() const override {
        return m_pTarget != nullptr ? m_pTarget->GetTargetPosition() : nullptr;
    }
    float GetTargetYaw() const override { return m_pTarget != nullptr ? m_pTarget->GetTargetYaw() : 0.0f; }
    const varo::TVector3* GetTargetRootPosition() const override {
        return m_pTarget != nullptr ? m_pTarget->GetTargetRootPosition() : nullptr;
    }
    bool DoTargetAction(uint8_t mode) override { return m_pTarget != nullptr && m_pTarget->DoTargetAction(mode); }
    bool IsTargetEnabled() const override { return m_pTarget != nullptr && m_pTarget->IsTargetEnabled(); }
    float GetTargetRange() const override {
        return m_pTarget != nullptr ? m_pTarget->GetTargetRange() : kTargetDefaultRange;
    }
    float GetApproachCosine() const override {
        return m_pTarget != nullptr ? m_pTarget->GetApproachCosine() : kTargetNoCone;
    }
    bool IgnoresApproachAngle() const override { return m_pTarget != nullptr && m_pTarget->IgnoresApproachAngle(); }
    bool CheckTargetHeight(const varo::TVector3& playerPosition) const override {
        return m_pTarget == nullptr || m_pTarget->CheckTargetHeight(playerPosition);
    }
    float GetFacingCosine() const override {
        return m_pTarget != nullptr ? m_pTarget->GetFacingCosine() : kTargetNoCone;
    }

    ITargetObject* GetTarget() const { return m_pTarget; }
    uint32_t GetId() const { return m_id; }

private:
    ITargetObject* m_pTarget = nullptr;
    uint32_t m_id = 0;
};

class CTargetManager {
public:
    static constexpr int16_t kCapacity = 256;
    static constexpr uint32_t kPoolSlots = 256;
    static constexpr uint32_t kSlotObjectSize = 128;

    // Every proxy empty, the serial at 0, the registry cleared.
    CTargetManager();
    virtual ~CTargetManager() = default;
    CTargetManager(const CTargetManager&) = delete;
    CTargetManager& operator=(const CTargetManager&) = delete;

    // The current-target update; the base only forgets the current target.
    virtual void SelectTarget() { m_currentId = 0; }

    // Count, current id and cursor 0, the pool zeroed, every proxy emptied. The serial is kept
    // (restarted only when another frame of additions could carry it past 2^32 - 1, so ids never
    // wrap to 0 and stay ascending within a frame).
    void Clear();
    // Lists a target under the next serial id and answers it; 0 for a null target, a full list or
    // an id that would wrap to 0.
    uint32_t Add(ITargetObject* target);
    // Takes pool storage for one target: the first free slot from the cursor (advanced on every
    // try), marked used, or null after 256 tries. The caller builds the target there.
    void* AllocTargetSlot();
    // Gives back the used slot holding `object` and puts the cursor on it; false when no used slot
    // holds it.
    bool ReleaseTargetSlot(const void* object);
    // Copies `prototype` into a free pool slot and lists it: its id, or 0 when the pool or the
    // list is full (the slot is given back when only the list refused).
    template <class T>
    uint32_t Register(const T& prototype);

    // The entry with `id` by bisection over the ascending ids, or null.
    CTargetProxy* Find(uint32_t id);
    const CTargetProxy* Find(uint32_t id) const;
    // Performs the action of `kind` on the target with `id`; false when no entry has the id or
    // its proxy holds no target, else the target's answer.
    bool DoAction(uint8_t kind, uint32_t id);

    int16_t GetCount() const { return m_count; }
    const CTargetProxy& GetEntry(int16_t index) const { return m_entries[static_cast<uint16_t>(index) % kCapacity]; }
    uint32_t GetCurrentId() const { return m_currentId; }
    void SetCurrentId(uint32_t id) { m_currentId = id; }
    uint32_t GetSerial() const { return m_serial; }
    uint32_t CountUsedSlots() const;

protected:
    CTargetProxy& Entry(int16_t index) { return m_entries[index]; }
    // Tests start the counter near its end.
    void SetSerial(uint32_t serial) { m_serial = serial; }

private:
    struct PoolSlot {
        alignas(16) unsigned char object[kSlotObjectSize];
        uint8_t used;
    };
    static_assert(sizeof(PoolSlot) == 144);

    CTargetProxy m_entries[kCapacity];
    int16_t m_count = 0;
    uint32_t m_currentId = 0;
    PoolSlot m_pool[kPoolSlots];
    int16_t m_cursor = 0;
    uint32_t m_serial = 0;
};

template <class T>
uint32_t CTargetManager::Register(const T& prototype) {
    static_assert(std::is_base_of_v<ITargetObject, T>);
    static_assert(sizeof(T) <= kSlotObjectSize && alignof(T) <= 16, "a target must fit one pool slot");
    void* slot = AllocTargetSlot();
    if (slot == nullptr) return 0;
    T* target = ::new (slot) T(prototype);
    const uint32_t id = Add(target);
    if (id == 0) ReleaseTargetSlot(target);
    return id;
}

}  // namespace vesk
