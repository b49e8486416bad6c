// The object world as the funya see it: a squad leader has a record there (its body, which the
// walkers of the field keep their distance to, its waypoint ring and its guide work). The field
// owns the world and answers through Seam<IFunyaObjectWorld>; without it (no world, or before the
// field module links it) a leader simply has no record, and every operation answers 0 or null.
#pragma once

#include <cstdint>

#include "game/world/behavior_types.h"

namespace vesk {

class IFunyaObjectWorld {
public:
    // A new record keyed by `key`; 0 when the world is missing or full.
    virtual uint32_t AddObject(uint32_t key) const = 0;
    // The record's parts freed and its slot given back; a stale handle does nothing.
    virtual void ReleaseObject(uint32_t handle) const = 0;
    // The record's part of the type (kBehavior*), made zero-filled when it has none; null for a
    // stale handle or when memory is short.
    virtual void* GetOrAddPart(uint32_t handle, uint32_t type) const = 0;
    // The part when the record has it, else null.
    virtual void* FindPart(uint32_t handle, uint32_t type) const = 0;

protected:
    ~IFunyaObjectWorld() = default;
};

// The seam's world, null without one.
const IFunyaObjectWorld* GetFunyaObjectWorld();

template <class T>
T* GetOrAddFunyaObjectPart(uint32_t handle, uint32_t type) {
    const IFunyaObjectWorld* world = handle != 0 ? GetFunyaObjectWorld() : nullptr;
    return world != nullptr ? static_cast<T*>(world->GetOrAddPart(handle, type)) : nullptr;
}
template <class T>
T* FindFunyaObjectPart(uint32_t handle, uint32_t type) {
    const IFunyaObjectWorld* world = handle != 0 ? GetFunyaObjectWorld() : nullptr;
    return world != nullptr ? static_cast<T*>(world->FindPart(handle, type)) : nullptr;
}

}  // namespace vesk
