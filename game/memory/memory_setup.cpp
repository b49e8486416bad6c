// The area descriptors are static arrays that live for the whole process; set-up hands their
// allocators to the table in increasing area order, teardown clears them in reverse.
#include "game/memory/memory_setup.h"

#include <algorithm>

#include "engine/foundation/hash.h"
#include "engine/runtime/system_config.h"

namespace vesk {

using varo::operator""_h;

namespace {

// Turns the table of area definitions into working allocators in two passes. SetupMemoryAreas
// first picks a static descriptor for each named area that is not an alias, then installs the
// allocator table and calls Create on the chosen descriptors. The shared small-block pool comes
// last, because its buffer is drawn from one of the areas just created. ShutdownMemoryAreas starts
// with that pool, then resets the table and destroys the descriptors, whose buffers go back to the
// process heap.
SmallBlockPoolType g_smallBlockPool;
ProcessHeapAllocatorType g_processHeapAllocator;

MemoryData g_memoryData[kMemoryDataSlots];
MemoryThreadSafeData g_memoryThreadSafeData[kMemoryThreadSafeDataSlots];
DBMemoryData g_dbMemoryData[kDBMemoryDataSlots];
ManagedHeapMemoryData g_managedHeapData[kManagedHeapMemoryDataSlots];
ManagedHeapMemoryThreadSafeData g_managedHeapThreadSafeData[kManagedHeapMemoryThreadSafeDataSlots];
ManagedHeapMemoryAndPoolData g_managedHeapAndPoolData[kManagedHeapMemoryAndPoolDataSlots];

// These values are compared with the kind in an area definition. Normal and region areas share the
// last branch of the selection, where region matters only for the temporary area.
enum : uint8_t { kKindNormal = 0, kKindDb = 1, kKindThread = 2, kKindRegion = 3, kKindHeapAndPool = 4 };

// A buffer for a fixed-size area, counted as a live block of the process-heap allocator.
void* TakeAreaBuffer(uint32_t size, uint32_t alignment) {
    // The strictest of the three alignments wins, with 16 as the floor: a request for 4 gets at
    // least 16, a request for 64 at least 64.
    const uint32_t align = std::max({alignment, g_processHeapAllocator.GetDefaultAlignment(), 16u});
    void* buffer = varo::ProcessHeapAlloc(size, align);
    if (buffer != nullptr) g_processHeapAllocator.GetMemory().AddLiveBlock();
    return buffer;
}

// Counterpart of TakeAreaBuffer. It lowers the live count without checking the pointer, so callers
// pass only a buffer they really hold.
void GiveAreaBufferBack(void* buffer) {
    varo::ProcessHeapFree(buffer);
    g_processHeapAllocator.GetMemory().RemoveLiveBlock();
}

// Selects at compile time the descriptors whose lock needs explicit Initialize and Delete calls;
// the other allocators use CNoLock.
template <class Allocator>
constexpr bool kIsThreadSafe = std::is_same_v<Allocator, MemoryStaffThreadSafeAllocator> ||
                               std::is_same_v<Allocator, ManagedHeapThreadSafeAllocator>;

}  // namespace

template <class Allocator>
bool TMemoryStaffData<Allocator>::Create(const char* name, uint32_t size, uint32_t alignment, int32_t,
                                         int32_t) {
    // A descriptor that still holds a buffer refuses a second Create, which would otherwise lose
    // the first buffer.
    if (m_buffer != nullptr || name == nullptr) return false;
    if constexpr (kIsThreadSafe<Allocator>) m_allocator.GetLock().Initialize();
    m_buffer = TakeAreaBuffer(size, alignment);
    if (m_buffer == nullptr) return false;
    // The set-up's mode asks for no handle table, which this heap never keeps.
    if (m_allocator.GetMemory().Initialise(m_buffer, size) != 0) return false;
    m_allocator.GetMemory().SetName(name);
    return true;
}

template <class Allocator>
void TMemoryStaffData<Allocator>::Destroy() {
    if (m_buffer == nullptr) return;
    // The heap must let go of the buffer before it is freed, and m_buffer is cleared last so that
    // a second Destroy does nothing.
    m_allocator.GetMemory().Reset();
    if constexpr (kIsThreadSafe<Allocator>) m_allocator.GetLock().Delete();
    GiveAreaBufferBack(m_buffer);
    m_buffer = nullptr;
}

bool DBMemoryData::Create(const char* name, uint32_t size, uint32_t alignment, int32_t, int32_t) {
    if (m_buffer != nullptr || name == nullptr) return false;
    m_buffer = TakeAreaBuffer(size, alignment);
    // Without a buffer every allocation of the area yields null.
    m_allocator.GetMemory().Setup(m_buffer, m_buffer ? size : 0);
    // The name is copied: the definition it comes from is released at the end of set-up.
    m_allocator.GetMemory().SetName(name);
    return true;
}

void DBMemoryData::Destroy() {
    if (m_buffer == nullptr) return;
    // Detaches the double buffer from its memory first, so the allocator is not left pointing at a
    // freed block.
    m_allocator.GetMemory().Setup(nullptr, 0);
    GiveAreaBufferBack(m_buffer);
    m_buffer = nullptr;
}

template <class Allocator>
bool TManagedHeapData<Allocator>::Create(const char* name, uint32_t, uint32_t, int32_t, int32_t) {
    if constexpr (kIsThreadSafe<Allocator>) m_allocator.GetLock().Initialize();
    if constexpr (std::is_same_v<Allocator, ManagedHeapAndPoolAllocator>) {
        // Only the address is stored here; the pool itself gets its elements at the end of
        // SetupMemoryAreas. Reset drops the pointer, so each Create has to set it again.
        m_allocator.GetMemory().SetPool(&g_smallBlockPool);
    }
    m_allocator.GetMemory().SetName(name);
    m_created = true;
    return true;
}

template <class Allocator>
void TManagedHeapData<Allocator>::Destroy() {
    // Reset runs even for a descriptor that was never created, while the lock is deleted only if
    // Create initialized it.
    m_allocator.GetMemory().Reset();
    if constexpr (kIsThreadSafe<Allocator>) {
        if (m_created) m_allocator.GetLock().Delete();
    }
    m_created = false;
}

// The member functions are defined in this source file, so every variant used elsewhere has to be
// instantiated here. A new allocator type needs its own line.
template class TMemoryStaffData<MemoryStaffAllocator>;
template class TMemoryStaffData<MemoryStaffThreadSafeAllocator>;
template class TManagedHeapData<ManagedHeapAllocator>;
template class TManagedHeapData<ManagedHeapThreadSafeAllocator>;
template class TManagedHeapData<ManagedHeapAndPoolAllocator>;

SmallBlockPoolType& GetSmallBlockPool() {
    return g_smallBlockPool;
}
ProcessHeapAllocatorType& GetProcessHeapAllocator() {
    return g_processHeapAllocator;
}

bool SetupMemoryAreas() {
    varo::MemoryAreaDefinitions& definitions = varo::GetMemoryAreaDefinitions();
    varo::CurrentAreaId = varo::kAreaTemporary;
    if (definitions.defs == nullptr || definitions.overflow) return false;

    // Choose every area's descriptor first, so that a configuration that asks for more than
    // there is room for changes nothing.
    IMemoryData* descriptors[varo::kAreaCount] = {};
    // Entries start as null and stay so for areas without a name and for aliases that point at
    // nothing usable.
    varo::IAllocator* entries[varo::kAreaCount] = {};
    uint32_t pooled = 0, doubleBuffered = 0, threadSafe = 0, plain = 0;
    for (uint32_t i = 0; i < varo::kAreaCount; ++i) {
        const varo::MEMORY_AREA_DEF& def = definitions.defs[i];
        if (def.name == nullptr) continue;
        IMemoryData* descriptor = nullptr;
        // Tested before the size, so a pooled area with size 0 still gets its own heap instead of
        // being read as an alias.
        if (def.kind == kKindHeapAndPool) {
            if (pooled >= kManagedHeapMemoryAndPoolDataSlots) return false;
            descriptor = &g_managedHeapAndPoolData[pooled++];
        } else if (def.size == 0) {
            // An alias shares the allocator of a lower area that is already set.
            if (def.alias != 0 && def.alias < varo::kAreaCount) entries[i] = entries[def.alias];
            continue;
        } else if (def.kind == kKindDb) {
            if (doubleBuffered >= kDBMemoryDataSlots) return false;
            descriptor = &g_dbMemoryData[doubleBuffered++];
        } else if (def.kind == kKindThread) {
            // One counter indexes both thread-safe arrays, so the smaller array sets the limit. An
            // index used in one array leaves the same slot of the other idle.
            if (threadSafe >= std::min(kMemoryThreadSafeDataSlots, kManagedHeapMemoryThreadSafeDataSlots))
                return false;
            descriptor = i == varo::kAreaTemporary
                             ? static_cast<IMemoryData*>(&g_memoryThreadSafeData[threadSafe])
                             : static_cast<IMemoryData*>(&g_managedHeapThreadSafeData[threadSafe]);
            ++threadSafe;
        } else {
            if (plain >= std::min(kMemoryDataSlots, kManagedHeapMemoryDataSlots)) return false;
            // Only the temporary area gets the fixed-size heap, and only if its kind is not
            // region. As above, the shared index is bounded by the smaller array.
            descriptor = i == varo::kAreaTemporary && def.kind != kKindRegion
                             ? static_cast<IMemoryData*>(&g_memoryData[plain])
                             : static_cast<IMemoryData*>(&g_managedHeapData[plain]);
            ++plain;
        }
        descriptors[i] = descriptor;
        entries[i] = descriptor->GetAllocator();
    }
    // Checked before anything is installed, since the pool's buffer is requested from this area
    // further down.
    if (entries[varo::kAreaConstant] == nullptr) return false;

    varo::InstallAllocatorTable(entries);
    for (uint32_t i = 0; i < varo::kAreaCount; ++i) {
        const varo::MEMORY_AREA_DEF& def = definitions.defs[i];
        // Aliases have an allocator entry but no descriptor, so the shared heap is created once,
        // through the area that owns it.
        if (descriptors[i] != nullptr && def.name != nullptr) {
            descriptors[i]->Create(def.name, def.size, def.alignment, def.attribute, 1);
        }
    }

    // A missing or negative setting gives a pool of 0 elements; the sign is tested before the
    // cast, which would turn -1 into a huge count.
    const int32_t poolCount = varo::GetSystemConfigValue("MEM_POOL_NUM"_h, 0);
    g_smallBlockPool.SetElementSize(kSmallBlockSize);
    if (!g_smallBlockPool.Create(varo::kAreaConstant,
                                 poolCount > 0 ? static_cast<uint32_t>(poolCount) : 0u)) {
        return false;
    }
    // Comes after the last use of the definitions, as the Create calls read names and sizes from
    // them.
    varo::ReleaseMemoryAreaDefinitions();
    return true;
}

void ShutdownMemoryAreas() {
    // The pool goes first, while the area that supplied its buffer still works.
    g_smallBlockPool.Release();
    g_smallBlockPool.SetElementSize(0);
    varo::ResetAllAllocators();
    // Testing before the decrement lets an unsigned index run from 35 down to 0 and stop.
    // Descriptors that never got a buffer return at once.
    for (uint32_t i = kMemoryDataSlots; i-- > 0;) g_memoryData[i].Destroy();
    for (uint32_t i = kMemoryThreadSafeDataSlots; i-- > 0;) g_memoryThreadSafeData[i].Destroy();
    for (uint32_t i = kDBMemoryDataSlots; i-- > 0;) g_dbMemoryData[i].Destroy();
    for (auto& data : g_managedHeapData) data.Destroy();
    for (auto& data : g_managedHeapThreadSafeData) data.Destroy();
    for (auto& data : g_managedHeapAndPoolData) data.Destroy();
    // Last, because each buffer handed back above still lowers this allocator's live-block count.
    g_processHeapAllocator.GetMemory().Reset();
}

}  // namespace vesk
