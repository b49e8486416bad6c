// The managed heap with a small-block pool: requests of up to the pool's element size (48)
// come from the one pool that every area of this kind shares, larger ones (and everything once
// the pool is exhausted) from the heap. No groups. The pool is not locked, so all areas of this
// kind belong to one thread.
#pragma once

#include <cstdint>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/memory/list_memory.h"

namespace vesk {

// The pool type the pooled heaps share.
using SmallBlockPoolType = varo::CListDataPool<varo::CListDataMemory<0>>;

template <class Heap>
class CMemoryAndPoolBase : public Heap {
public:
    static constexpr uint8_t kKindWithPool = 1;

    CMemoryAndPoolBase() { this->SetKind(kKindWithPool); }

    // Set by the area's creation, cleared by Reset.
    void SetPool(SmallBlockPoolType* pool) { m_pool = pool; }
    SmallBlockPoolType* GetPool() const { return m_pool; }

    // The pool serves requests that fit an element and need no more than 16-byte alignment
    // (elements are 16-byte aligned); a 0-byte request gets an element while any is free.
    void* Alloc(varo::ALLOC_REQUEST& request) {
        if (m_pool != nullptr && request.size <= m_pool->GetElementSize() && request.alignment <= 16) {
            if (void* p = m_pool->Alloc()) return p;
        }
        if (request.size == 0) return nullptr;
        return Heap::Alloc(request);
    }
    // A pool element gives back the element size. Any other address inside the element area
    // (an element already free, or not an element start) releases nothing: no heap block lies
    // there.
    uint32_t Release(void* pointer) {
        if (m_pool != nullptr) {
            if (m_pool->Free(pointer)) return m_pool->GetElementSize();
            if (m_pool->Contains(pointer)) return 0;
        }
        return Heap::Release(pointer);
    }
    void* BeginGroup(varo::ALLOC_REQUEST&) { return nullptr; }
    bool BeginGroupOn(void*, varo::ALLOC_REQUEST&) { return false; }
    uint32_t EndGroup() { return 0; }
    bool SupportsGroups() const { return false; }
    void Reset() {
        Heap::Reset();
        m_pool = nullptr;
    }
    uint32_t GetGroupCapacity() const { return 0; }
    uint32_t GetGroupUsed() const { return 0; }
    uint32_t GetGroupBlockCount() const { return 0; }

private:
    SmallBlockPoolType* m_pool = nullptr;
};

}  // namespace vesk
