// Memory-area set-up: turns the memory area definitions of the system configuration into the
// 47 entries of the allocator table (own areas, aliases, empty entries), creates the shared
// small-block pool, and takes everything down again at exit. Area 8 ("TEMPORARY") is the one
// fixed-size memory staff heap; other NORMAL/THREAD/REGION areas are unbounded managed heaps,
// DB areas fixed-size double buffers, HEAP_AND_POOL areas managed heaps with the shared pool.
#pragma once

#include <cstdint>

#include "engine/foundation/memory/allocator_frame.h"
#include "engine/foundation/memory/double_buffer_memory.h"
#include "engine/foundation/memory/managed_heap.h"
#include "engine/foundation/memory/memory_staff.h"
#include "engine/foundation/memory/process_heap.h"
#include "game/memory/allocator_checked.h"
#include "game/memory/memory_and_pool.h"

namespace vesk {

// One area's descriptor: owns the area's allocator and, for the fixed-size kinds, its buffer.
class IMemoryData {
public:
    virtual ~IMemoryData() = default;
    virtual bool Create(const char* name, uint32_t size, uint32_t alignment, int32_t attribute,
                        int32_t mode) = 0;
    virtual void Destroy() = 0;
    virtual varo::IAllocator* GetAllocator() = 0;
};

using MemoryStaffAllocator = varo::TAllocator<varo::CMemoryStaffBase, varo::CNoLock, varo::CMemNoDebug, 1>;
using MemoryStaffThreadSafeAllocator =
    varo::TAllocator<varo::CMemoryStaffBase, varo::CMutualExclusive, varo::CMemNoDebug, 1>;
using DoubleBufferAllocator =
    varo::TAllocator<varo::CDoubleBufferMemoryBase, varo::CNoLock, varo::CMemNoDebug, 0>;
using ManagedHeapAllocator =
    TAllocatorChecked<varo::CManagedHeapMemoryBase, varo::CNoLock, varo::CMemNoDebug, 1>;
using ManagedHeapThreadSafeAllocator =
    TAllocatorChecked<varo::CManagedHeapMemoryBase, varo::CMutualExclusive, varo::CMemNoDebug, 1>;
using ManagedHeapAndPoolAllocator =
    TAllocatorChecked<CMemoryAndPoolBase<varo::CManagedHeapMemoryBase>, varo::CNoLock, varo::CMemNoDebug, 0>;
using ProcessHeapAllocatorType =
    varo::TAllocator<varo::CHeapAllocatorBase, varo::CNoLock, varo::CMemNoDebug, 0>;

// Fixed-size memory staff heap over a buffer from the process heap.
template <class Allocator>
class TMemoryStaffData : public IMemoryData {
public:
    bool Create(const char* name, uint32_t size, uint32_t alignment, int32_t attribute,
                int32_t mode) override;
    void Destroy() override;
    varo::IAllocator* GetAllocator() override { return &m_allocator; }
    Allocator& GetTypedAllocator() { return m_allocator; }
    bool HasBuffer() const { return m_buffer != nullptr; }

private:
    Allocator m_allocator;
    void* m_buffer = nullptr;
};
using MemoryData = TMemoryStaffData<MemoryStaffAllocator>;
using MemoryThreadSafeData = TMemoryStaffData<MemoryStaffThreadSafeAllocator>;

// Fixed-size double buffer over a buffer from the process heap.
class DBMemoryData : public IMemoryData {
public:
    bool Create(const char* name, uint32_t size, uint32_t alignment, int32_t attribute,
                int32_t mode) override;
    void Destroy() override;
    varo::IAllocator* GetAllocator() override { return &m_allocator; }
    bool HasBuffer() const { return m_buffer != nullptr; }

private:
    DoubleBufferAllocator m_allocator;
    void* m_buffer = nullptr;
};

// Unbounded managed heaps: no buffer of their own; size and alignment are not used.
template <class Allocator>
class TManagedHeapData : public IMemoryData {
public:
    bool Create(const char* name, uint32_t size, uint32_t alignment, int32_t attribute,
                int32_t mode) override;
    void Destroy() override;
    varo::IAllocator* GetAllocator() override { return &m_allocator; }

private:
    Allocator m_allocator;
    bool m_created = false;
};
using ManagedHeapMemoryData = TManagedHeapData<ManagedHeapAllocator>;
using ManagedHeapMemoryThreadSafeData = TManagedHeapData<ManagedHeapThreadSafeAllocator>;
using ManagedHeapMemoryAndPoolData = TManagedHeapData<ManagedHeapAndPoolAllocator>;

// Descriptor slots per class.
inline constexpr uint32_t kMemoryDataSlots = 36;
inline constexpr uint32_t kMemoryThreadSafeDataSlots = 3;
inline constexpr uint32_t kDBMemoryDataSlots = 8;
inline constexpr uint32_t kManagedHeapMemoryDataSlots = 36;
inline constexpr uint32_t kManagedHeapMemoryThreadSafeDataSlots = 3;
inline constexpr uint32_t kManagedHeapMemoryAndPoolDataSlots = 5;
inline constexpr uint32_t kSmallBlockSize = 48;

// The pool that every HEAP_AND_POOL area shares; its buffer comes from area 7 ("CONSTANT").
SmallBlockPoolType& GetSmallBlockPool();
// The process-heap allocator; its live-block count includes the area buffers.
ProcessHeapAllocatorType& GetProcessHeapAllocator();

// Builds the table from the definitions read from the system configuration and releases them.
// False, with the definitions left in place, when the small-block pool cannot be created, and
// (before anything is built) when the configuration asks for more areas of a kind than there are
// descriptors, carried more than 47 records, or leaves area 7 unset (the pool's buffer is there).
bool SetupMemoryAreas();
// Teardown: the pool, the table (Reset from 46 down to 0), then every descriptor.
void ShutdownMemoryAreas();

}  // namespace vesk
