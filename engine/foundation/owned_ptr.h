// A pointer with the id of the allocator that owns its block. Bit 7 of the id marks a block the
// pointer does not own (never freed through it). Free, used on failure paths, releases an owned
// block and always leaves the pointer null; a scope guard frees what it still holds when it ends.
#pragma once

#include <cstdint>

#include "engine/foundation/memory/allocator.h"

namespace varo {

struct OwnedPtr {
    void* pointer = nullptr;
    int8_t allocatorId = 0;

    // Frees through allocator (id & 0x7F) when bit 7 is clear; the pointer becomes null.
    void Free() {
        if (pointer == nullptr) return;
        const auto id = static_cast<uint8_t>(allocatorId);
        if ((id & 0x80u) == 0) FreeToAllocator(pointer, static_cast<uint8_t>(id & 0x7Fu));
        pointer = nullptr;
    }
};

// Frees the owned pointer when the scope ends, unless Release handed the block on.
class OwnedPtrGuard {
public:
    explicit OwnedPtrGuard(OwnedPtr& owned) : m_owned(&owned) {}
    ~OwnedPtrGuard() {
        if (m_owned != nullptr) m_owned->Free();
    }
    OwnedPtrGuard(const OwnedPtrGuard&) = delete;
    OwnedPtrGuard& operator=(const OwnedPtrGuard&) = delete;
    void Release() { m_owned = nullptr; }

private:
    OwnedPtr* m_owned;
};

}  // namespace varo
