// Template helpers of object.h (included at its end): building an object in a memory area.
#pragma once

#include <new>
#include <utility>

#include "engine/foundation/memory/allocator.h"

namespace varo {

template <class T, class... Args>
T* CreateObjectInArea(uint8_t id, const char* name, CObject* parent, uint32_t searchList, Args&&... args) {
    void* memory = AllocateFromAllocator(sizeof(T), id, ALLOC_ALIGN{alignof(T) > 16 ? alignof(T) : 16, 0});
    if (memory == nullptr) return nullptr;
    return ::new (memory) T(id, name, parent, searchList, std::forward<Args>(args)...);
}

}  // namespace varo
