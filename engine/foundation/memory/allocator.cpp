// The area table and the operations that reach an area by id.
#include "engine/foundation/memory/allocator.h"

#include <cstring>

namespace varo {

// Keeps one table of allocators indexed by area id and forwards allocate, free, group, update and
// reset calls to the entry an id selects. InstallAllocatorTable fills the table and
// ResetAllAllocators empties it. Calls that go through GetAllocator do nothing or return null,
// false or 0 when the area has no allocator. Beside the table sit a byte per area and a
// replaceable hook that maps an id to its related areas.
AllocatorTableData AllocatorTable;
uint8_t CurrentAreaId = 0;
RelatedAreasHookFn RelatedAreasHook = nullptr;

// The range is half-open: base itself is inside, base + GetSize() is not. A base of 0 contains
// nothing.
bool IAllocator::Contains(const void* pointer) const {
    const uintptr_t base = GetBase();
    const auto p = reinterpret_cast<uintptr_t>(pointer);
    return base != 0 && base <= p && p < base + GetSize();
}

// Masking drops the bits outside kAreaIdMask, so an id carrying flags finds the same area as the
// bare id. The result can be null even for an id in range, since a slot may be empty.
IAllocator* GetAllocator(uint8_t id) {
    const uint8_t index = id & kAreaIdMask;
    if (index >= kAreaCount || AllocatorTable.count == 0) return nullptr;
    return AllocatorTable.entries[index];
}

void* AllocateFromAllocator(uint64_t size, uint8_t id, ALLOC_ALIGN align) {
    IAllocator* allocator = GetAllocator(id);
    if (allocator == nullptr) return nullptr;
    ALLOC_REQUEST request{size, align.alignment, align.reserved};
    return allocator->Allocate(request);
}

void* AllocateZeroedFromAllocator(uint64_t size, uint8_t id, ALLOC_ALIGN align) {
    // Refused before allocating, so no block is left to release; the largest size accepted is
    // 0xFFFFFFFF.
    if (size > 0xFFFFFFFFu) return nullptr;
    void* block = AllocateFromAllocator(size, id, align);
    if (block != nullptr) std::memset(block, 0, static_cast<size_t>(size));
    return block;
}

void FreeToAllocator(void* pointer, uint8_t id) {
    // Tested on the id as passed, because GetAllocator masks it and would still find an area to
    // free into.
    if (id & kAreaNotOwned) return;
    if (IAllocator* allocator = GetAllocator(id)) allocator->Free(pointer);
}

HEAP_AREA_BLOCK* AllocFromHeapArea(HEAP_AREA_BLOCK* out, uint64_t size, bool zero) {
    ALLOC_REQUEST request{size, 0, 0};
    IAllocator* allocator = GetAllocator(CurrentAreaId);
    void* p = allocator ? allocator->Allocate(request) : nullptr;
    if (p != nullptr && zero) std::memset(p, 0, static_cast<size_t>(size));
    out->pointer = p;
    // Written on failure too, so only the pointer tells whether the allocation worked. The
    // recorded id still names the owning area after CurrentAreaId changes.
    out->id = CurrentAreaId;
    return out;
}

void* BeginGroupOnArea(uint8_t id, ALLOC_REQUEST& request) {
    IAllocator* allocator = GetAllocator(id);
    return allocator ? allocator->BeginGroup(request) : nullptr;
}

bool BeginGroupOnBlock(uint8_t id, void* head) {
    IAllocator* allocator = GetAllocator(id);
    ALLOC_REQUEST request{};
    return allocator != nullptr && allocator->BeginGroupOn(head, request);
}

uint32_t EndGroupOnArea(uint8_t id) {
    IAllocator* allocator = GetAllocator(id);
    return allocator ? allocator->EndGroup() : 0;
}

void UpdateAllocators() {
    if (AllocatorTable.count == 0) return;
    for (uint32_t i = 0; i <= kAreaUpdateLast; ++i) {
        if (IAllocator* allocator = AllocatorTable.entries[i]) allocator->Update();
    }
}

namespace {
uint8_t AreaClothHeaps[kAreaCount] = {};
}

void SetAreaClothHeap(uint8_t id, uint8_t heap) {
    const uint8_t index = id & kAreaIdMask;
    if (index < kAreaCount) AreaClothHeaps[index] = heap;
}

uint8_t GetAreaClothHeap(uint8_t id) {
    const uint8_t index = id & kAreaIdMask;
    return index < kAreaCount ? AreaClothHeaps[index] : uint8_t{0};
}

void ResetAllAllocators() {
    for (int i = static_cast<int>(kAreaCount) - 1; i >= 0; --i) {
        // Runs before the table is overwritten, as the entries are the only way to reach the
        // allocators here; higher ids are reset first.
        if (IAllocator* allocator = AllocatorTable.entries[i]) allocator->Reset();
    }
    AllocatorTable = AllocatorTableData{};
    for (uint8_t& heap : AreaClothHeaps) heap = 0;
}

void InstallAllocatorTable(IAllocator* const (&entries)[kAreaCount]) {
    for (uint32_t i = 0; i < kAreaCount; ++i) AllocatorTable.entries[i] = entries[i];
    // Entries and count are complete before the first SetId, so a lookup made during that pass
    // sees the whole new table.
    AllocatorTable.count = kAreaCount;
    for (uint32_t i = 0; i < kAreaCount; ++i) {
        if (IAllocator* allocator = AllocatorTable.entries[i]) allocator->SetId(i);
    }
}

namespace {
// {objects, resources, GPU resources} per area id 0..40.
constexpr uint8_t kRelatedAreas[kAreaUpdateLast + 1][3] = {
    {0, 0, 0},    {1, 1, 2},    {2, 2, 2},    {3, 3, 4},    {4, 4, 4},    {5, 5, 0},    {6, 6, 0},
    {7, 7, 0},    {8, 8, 0},    {9, 9, 0},    {10, 10, 0},  {11, 11, 0},  {12, 12, 0},  {13, 13, 0},
    {14, 14, 0},  {15, 16, 17}, {15, 16, 17}, {15, 16, 17}, {18, 18, 17}, {19, 20, 21}, {19, 20, 21},
    {19, 20, 21}, {22, 22, 21}, {23, 24, 25}, {23, 24, 25}, {23, 24, 25}, {26, 26, 25}, {27, 28, 29},
    {27, 28, 29}, {27, 28, 29}, {27, 28, 30}, {31, 31, 29}, {32, 33, 0},  {32, 33, 0},  {34, 34, 0},
    {35, 35, 0},  {36, 37, 38}, {36, 37, 38}, {36, 37, 38}, {39, 39, 38}, {40, 40, 0},
};
constexpr uint8_t kNoRelatedAreas[3] = {0, 0, 0};
}  // namespace

// Id 16 gives {15, 16, 17}, the same row as 15 and 17. Ids past the last row give {0, 0, 0}, which
// equals the row of area 0. The three bytes are static and not the caller's to free.
const uint8_t* GetRelatedAreas(uint8_t id) {
    const uint8_t index = id & kAreaIdMask;
    return index <= kAreaUpdateLast ? kRelatedAreas[index] : kNoRelatedAreas;
}

// Returning the previous hook lets a caller put it back later; null removes the hook.
RelatedAreasHookFn InstallRelatedAreasHook(RelatedAreasHookFn hook) {
    RelatedAreasHookFn previous = RelatedAreasHook;
    RelatedAreasHook = hook;
    return previous;
}

const uint8_t* RelatedAreasOf(uint8_t id) {
    // The hook receives the id unmasked. Without a hook the answer is {0, 0, 0} for every id, not
    // the row from kRelatedAreas.
    return RelatedAreasHook ? RelatedAreasHook(id) : kNoRelatedAreas;
}

}  // namespace varo
