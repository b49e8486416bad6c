// The battle's target manager: up to 256 things the player can aim at, each held through a
// CTargetProxy under a u32 target id, kept sorted by ascending id (no two entries share an id), so
// lookups bisect. DoAction performs a target's action of one kind by id. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

// Something the player can aim at; every target kind provides its actions.
class ITargetObject {
public:
    virtual ~ITargetObject() = default;
    // Performs the action of `kind`; whether it was done.
    virtual bool Action(uint8_t kind) = 0;
};

// Forwards every operation to the target it holds; answers false while it holds none.
class CTargetProxy : public ITargetObject {
public:
    CTargetProxy() = default;
    explicit CTargetProxy(ITargetObject* target) : m_pTarget(target) {}

    bool Action(uint8_t kind) override { return m_pTarget != nullptr && m_pTarget->Action(kind); }

    ITargetObject* GetTarget() const { return m_pTarget; }
    void SetTarget(ITargetObject* target) { m_pTarget = target; }

private:
    ITargetObject* m_pTarget = nullptr;
};

class CTargetManager {
public:
    static constexpr int16_t kCapacity = 256;

    struct Entry {
        CTargetProxy proxy;
        uint32_t id = 0;
    };

    CTargetManager() = default;
    virtual ~CTargetManager() = default;
    CTargetManager(const CTargetManager&) = delete;
    CTargetManager& operator=(const CTargetManager&) = delete;

    // Adds a target under `id` in id order (a null target gives a proxy that holds none). False
    // when the manager is full or the id is taken; nothing changes then.
    bool Add(uint32_t id, ITargetObject* target);
    // Removes the entry with `id`; false when there is none.
    bool Remove(uint32_t id);
    void Clear() { m_count = 0; }

    // The entry with `id` by bisection, or null.
    Entry* Find(uint32_t id);
    const Entry* Find(uint32_t id) const;
    // Performs the action of `kind` on the target with `id`; false when no entry has the id or
    // its proxy holds no target, else the target's answer.
    bool DoAction(uint8_t kind, uint32_t id);

    int16_t GetCount() const { return m_count; }
    const Entry& GetEntry(int16_t index) const { return m_entries[static_cast<uint16_t>(index) % kCapacity]; }

private:
    // The index of the first entry whose id is not below `id` (count when none).
    int32_t LowerBound(uint32_t id) const;

    Entry m_entries[kCapacity];
    int16_t m_count = 0;
};

}  // namespace vesk
