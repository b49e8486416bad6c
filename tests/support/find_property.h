// Test-side lookups of what an object carries: the first property of a class in its property
// list, and the playing slots of a motion sound component, read through their public state.
#pragma once

#include <cstdint>

#include "engine/object/object.h"

namespace vesk::test {

// The first property of `object` that is a T, or null (also for a null object).
template <class T>
T* FindFirstProperty(varo::CObject* object) {
    if (object == nullptr) return nullptr;
    for (varo::CObjectLink* link = object->GetFirstProperty(); link != nullptr; link = link->GetNextLink()) {
        if (auto* found = dynamic_cast<T*>(link)) return found;
    }
    return nullptr;
}

// The slots of a motion sound component (or anything with its slot accessors) that hold a play.
template <class Sounds>
uint32_t CountPlayingSoundSlots(const Sounds& sounds) {
    uint32_t n = 0;
    for (uint32_t i = 0; i < Sounds::kSlotCount; ++i) n += sounds.GetSlot(i).playHandle != 0 ? 1u : 0u;
    return n;
}

}  // namespace vesk::test
