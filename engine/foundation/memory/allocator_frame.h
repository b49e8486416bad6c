// TAllocator: the one implementation of IAllocator, a memory kind plus a lock policy. It makes
// the alignment effective (the larger of the request's and the default), wraps every operation
// of a locked allocator in its lock, and holds that lock from a successful BeginGroup or
// BeginGroupOn until the EndGroup that closes the group; an EndGroup without an open group
// never releases a lock it does not hold.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>

#include "engine/foundation/memory/allocator.h"

namespace varo {

// No lock: the allocator belongs to one thread.
class CNoLock {
public:
    void Lock() {}
    void Unlock() {}
};

// A recursive critical section with a depth count. The section exists only between Initialize
// (when the area is created) and Delete (at teardown); it can be initialised again afterwards.
// While it does not exist, Lock and Unlock do nothing.
class CMutualExclusive {
public:
    CMutualExclusive() = default;
    virtual ~CMutualExclusive();
    CMutualExclusive(const CMutualExclusive&) = delete;
    CMutualExclusive& operator=(const CMutualExclusive&) = delete;

    // Creates the section with depth 0; does nothing when it exists already.
    void Initialize();
    // Deletes the section. Refused (false) while some thread holds it.
    bool Delete();
    bool IsInitialized() const { return m_section.has_value(); }

    void Lock();
    void Unlock();
    // Number of Lock calls not yet matched by Unlock (across recursion).
    int32_t GetDepth() const { return m_depth; }

private:
    std::optional<std::recursive_mutex> m_section;
    int32_t m_depth = 0;
};

// The debug policy of every allocator: adds nothing.
class CMemNoDebug {};

// The memory-kind contract. TAllocator<M, ...> forwards to a kind M with these non-virtual
// members; a kind that lacks a feature answers as the interface defaults do (groups: null,
// false, 0).
//   void* Alloc(ALLOC_REQUEST& request);            // alignment already made effective
//   uint32_t Release(void* pointer);
//   void* BeginGroup(ALLOC_REQUEST& request);
//   bool BeginGroupOn(void* pointer, ALLOC_REQUEST& request);
//   uint32_t EndGroup();
//   bool SupportsGroups() const;
//   void Reset(); void Update();
//   const char* GetName() const; uintptr_t GetBase() const; uint32_t GetSize() const;
//   uint32_t GetUsedSize() const; uint32_t GetBlockCount() const;
//   uint32_t GetLargestFree(uint32_t alignment) const;
//   uint32_t GetGroupCapacity() const; uint32_t GetGroupUsed() const; uint32_t GetGroupBlockCount() const;
// The kinds take no locks themselves.
template <class Memory, class Lock, class Debug, int N>
class TAllocator : public IAllocator {
public:
    TAllocator() = default;
    TAllocator(const TAllocator&) = delete;
    TAllocator& operator=(const TAllocator&) = delete;

    // Forgets the kind's blocks and statistics. A group still open is closed and the lock it
    // held is released (teardown runs on the thread that opened it).
    void Reset() override {
        Guard guard(m_lock);
        m_memory.Reset();
        ReleaseGroupLock();
    }
    void Update() override {
        Guard guard(m_lock);
        m_memory.Update();
    }
    void* Allocate(ALLOC_REQUEST& request) override {
        ALLOC_REQUEST effective = request;
        effective.alignment = EffectiveAlignment(request.alignment);
        Guard guard(m_lock);
        void* p = m_memory.Alloc(effective);
        request.size = effective.size;  // a kind may report the size granted
        return p;
    }
    uint32_t Free(void* pointer) override {
        Guard guard(m_lock);
        return m_memory.Release(pointer);
    }
    // On success the lock stays held until EndGroup; on failure it is released here.
    void* BeginGroup(ALLOC_REQUEST& request) override {
        ALLOC_REQUEST effective = request;
        effective.alignment = EffectiveAlignment(request.alignment);
        m_lock.Lock();
        void* head = m_memory.BeginGroup(effective);
        request.size = effective.size;
        if (head == nullptr) {
            m_lock.Unlock();
            return nullptr;
        }
        m_groupLocked = 1;
        return head;
    }
    bool BeginGroupOn(void* pointer, ALLOC_REQUEST& request) override {
        ALLOC_REQUEST effective = request;
        effective.alignment = EffectiveAlignment(request.alignment);
        m_lock.Lock();
        if (!m_memory.BeginGroupOn(pointer, effective)) {
            m_lock.Unlock();
            return false;
        }
        m_groupLocked = 1;
        return true;
    }
    // Closes the group this allocator opened and releases the lock it held. Without an open
    // group it returns 0 and leaves the lock alone; another thread's group is waited for.
    uint32_t EndGroup() override {
        Guard guard(m_lock);
        if (m_groupLocked == 0) return 0;
        const uint32_t result = m_memory.EndGroup();
        ReleaseGroupLock();
        return result;
    }
    bool SupportsGroups() const override { return m_memory.SupportsGroups(); }
    const char* GetName() const override { return m_memory.GetName(); }
    uint32_t GetId() const override { return m_id; }
    void SetId(uint32_t id) override { m_id = id; }
    uint32_t GetDefaultAlignment() const override { return m_defaultAlignment; }
    uintptr_t GetBase() const override { return m_memory.GetBase(); }
    uint32_t GetSize() const override { return m_memory.GetSize(); }
    uint32_t GetUsedSize() const override { return Query(&Memory::GetUsedSize); }
    uint32_t GetBlockCount() const override { return Query(&Memory::GetBlockCount); }
    uint32_t GetLargestFree(uint32_t alignment) const override {
        Guard guard(m_lock);
        return m_memory.GetLargestFree(EffectiveAlignment(alignment));
    }
    uint32_t GetReserved1() const override { return 0; }
    uint32_t GetReserved2() const override { return 0; }
    uint32_t GetGroupCapacity() const override { return Query(&Memory::GetGroupCapacity); }
    uint32_t GetGroupUsed() const override { return Query(&Memory::GetGroupUsed); }
    uint32_t GetGroupBlockCount() const override { return Query(&Memory::GetGroupBlockCount); }
    virtual void SetDefaultAlignment(uint32_t alignment) { m_defaultAlignment = alignment; }

    // The kind and the lock, for the area set-up (names, buffers, critical sections).
    Memory& GetMemory() { return m_memory; }
    const Memory& GetMemory() const { return m_memory; }
    Lock& GetLock() { return m_lock; }
    // True while a group opened through this allocator is open (and, when locked, holds the lock).
    bool IsGroupLocked() const { return m_groupLocked != 0; }

private:
    struct Guard {
        explicit Guard(Lock& lock) : m_held(lock) { m_held.Lock(); }
        ~Guard() { m_held.Unlock(); }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
        Lock& m_held;
    };

    uint32_t EffectiveAlignment(uint32_t alignment) const {
        return alignment > m_defaultAlignment ? alignment : m_defaultAlignment;
    }
    uint32_t Query(uint32_t (Memory::*query)() const) const {
        Guard guard(m_lock);
        return (m_memory.*query)();
    }
    // Called with the lock taken once more by the caller: drops the group's hold.
    void ReleaseGroupLock() {
        if (m_groupLocked == 0) return;
        m_groupLocked = 0;
        m_lock.Unlock();
    }

    Memory m_memory;
    mutable Lock m_lock;
    uint32_t m_id = 0;
    uint32_t m_defaultAlignment = 16;
    uint8_t m_groupLocked = 0;
    [[no_unique_address]] Debug m_debug;
};

}  // namespace varo
