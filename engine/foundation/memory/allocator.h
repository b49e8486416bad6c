// Allocators and memory areas: all engine memory comes from 47 areas, each served by one
// allocator behind IAllocator and reached through AllocatorTable by an allocator-id byte
// (bits 0-6 the area id, bit 7 "not owned": such memory is never given back). The table is
// written only at set-up and teardown on the main thread, and read without locking.
#pragma once

#include <cstdint>

namespace varo {

inline constexpr uint32_t kAreaCount = 47;
inline constexpr uint8_t kAreaIdMask = 0x7F;
inline constexpr uint8_t kAreaNotOwned = 0x80;
inline constexpr uint8_t kAreaUpdateLast = 40;  // areas 41-46 (render) get no per-frame update

// Area ids the code fixes by name.
enum AreaId : uint8_t {
    kAreaNone = 0,
    kAreaDevice = 1,
    kAreaDeviceGpu = 2,
    kAreaOneFrame = 3,
    kAreaOneFrameGpu = 4,
    kAreaReadBuffer = 5,
    kAreaSystemWork = 6,
    kAreaConstant = 7,
    kAreaTemporary = 8,
    kAreaShader = 9,
    kAreaMenuObj = 27,
    kAreaMenuResGpu = 29,
};

// The configuration name of each area id, index = id.
inline constexpr const char* kAreaNames[kAreaCount] = {
    "NONE",
    "DEVICE",
    "DEVICE_GPU",
    "ONE_FRAME",
    "ONE_FRAME_GPU",
    "READBUFFER",
    "SYSTEM_WORK",
    "CONSTANT",
    "TEMPORARY",
    "SHADER",
    "PHSYX",
    "NPTOOLKIT",
    "DATA_STATIC_FIX",
    "DATA_STATIC_SWITCH",
    "DATA_DYNAMIC",
    "CHARA_OBJ",
    "CHARA_RES",
    "CHARA_RES_GPU",
    "CHARA_SCRIPT",
    "MAP_OBJ",
    "MAP_RES",
    "MAP_RES_GPU",
    "MAP_SCRIPT",
    "EFFECT_OBJ",
    "EFFECT_RES",
    "EFFECT_RES_GPU",
    "EFFECT_SCRIPT",
    "MENU_OBJ",
    "MENU_RES",
    "MENU_RES_GPU",
    "MENU_RES_GPU_MINIMAP",
    "MENU_SCRIPT",
    "SOUND_OBJ",
    "SOUND_RES",
    "SOUND_STREAM",
    "EVENT_OBJ",
    "SCENE_OBJ",
    "SCENE_RES",
    "SCENE_RES_GPU",
    "SCENE_SCRIPT",
    "RESERVE",
    "RenShadowCS",
    "RenShadowCSGpu",
    "RenPreDepth",
    "RenPreDepthGpu",
    "RenMain",
    "RenMainGpu",
};

struct ALLOC_REQUEST {
    uint64_t size = 0;  // bytes wanted; the memory staff writes the size granted back
    uint32_t alignment = 0;  // 0: the allocator's default
    uint32_t reserved = 0;  // passed through, ignored
};

// {alignment, reserved} as callers pass it next to a size.
struct ALLOC_ALIGN {
    uint32_t alignment = 0;
    uint32_t reserved = 0;
};

class IAllocator;

struct MEMORY_HANDLE {
    IAllocator* allocator = nullptr;
    void* pointer = nullptr;
};

class IAllocator {
public:
    virtual ~IAllocator() = default;
    virtual void Reset() {}
    virtual void Update() {}
    virtual void* Allocate(ALLOC_REQUEST& request) = 0;
    virtual uint32_t Free(void* pointer) = 0;
    virtual void* BeginGroup(ALLOC_REQUEST& /*request*/) { return nullptr; }
    virtual bool BeginGroupOn(void* /*pointer*/, ALLOC_REQUEST& /*request*/) { return false; }
    virtual uint32_t EndGroup() { return 0; }
    virtual bool SupportsGroups() const { return false; }
    virtual bool Contains(const void* pointer) const;
    virtual const char* GetName() const = 0;
    virtual uint32_t GetId() const { return 0; }
    virtual void SetId(uint32_t /*id*/) {}
    virtual uint32_t GetDefaultAlignment() const { return 16; }
    virtual uintptr_t GetBase() const = 0;
    virtual uint32_t GetSize() const = 0;
    virtual uint32_t GetUsedSize() const = 0;
    virtual uint32_t GetBlockCount() const = 0;
    virtual uint32_t GetFreeSize() const { return GetSize() - GetUsedSize(); }
    virtual uint32_t GetLargestFree(uint32_t alignment) const = 0;
    virtual uint32_t GetReserved1() const = 0;
    virtual uint32_t GetReserved2() const = 0;
    virtual uint32_t GetGroupCapacity() const { return 0; }
    virtual uint32_t GetGroupUsed() const { return 0; }
    virtual uint32_t GetGroupBlockCount() const { return 0; }
    virtual uint32_t GetGroupRemaining() const { return GetGroupCapacity() - GetGroupUsed(); }
    virtual MEMORY_HANDLE* MakeHandle(MEMORY_HANDLE* handle, void* pointer) {
        handle->allocator = this;
        handle->pointer = pointer;
        return handle;
    }
    virtual void* GetHandlePointer(const MEMORY_HANDLE* handle) const { return handle->pointer; }
};

// The area table. Entries may be empty; two entries may share one allocator (alias areas).
// The table does not own the allocators.
struct AllocatorTableData {
    IAllocator* entries[kAreaCount] = {};
    uint32_t count = 0;  // 47 once set up, 0 before and after
};
extern AllocatorTableData AllocatorTable;

// Area used by AllocFromHeapArea: 0 before set-up, 8 (TEMPORARY) after.
extern uint8_t CurrentAreaId;

// The allocator of an id (bit 7 ignored), or null for an empty entry or an id past the table.
IAllocator* GetAllocator(uint8_t id);

// Allocates from the area of `id`; bit 7 is not looked at. Null when the area does not exist.
void* AllocateFromAllocator(uint64_t size, uint8_t id, ALLOC_ALIGN align = {});

// The same, zero-filled. Null as above, when the allocation fails, and for sizes past 32 bits
// (no area serves them).
void* AllocateZeroedFromAllocator(uint64_t size, uint8_t id, ALLOC_ALIGN align = {});

// Gives a block back to the area of `id`. Does nothing when bit 7 is set or the area does not exist.
void FreeToAllocator(void* pointer, uint8_t id);

struct HEAP_AREA_BLOCK {
    void* pointer = nullptr;
    uint8_t id = 0;
};
// Allocates from CurrentAreaId with the default alignment, optionally zero-filled.
HEAP_AREA_BLOCK* AllocFromHeapArea(HEAP_AREA_BLOCK* out, uint64_t size, bool zero);

// Allocation groups by id. EndGroupOn must follow only a successful begin.
void* BeginGroupOnArea(uint8_t id, ALLOC_REQUEST& request);
bool BeginGroupOnBlock(uint8_t id, void* head);
uint32_t EndGroupOnArea(uint8_t id);

// A group opened on an existing block for the length of a scope. It is ended (once) only when
// the begin succeeded: a failed begin on a locked area holds no lock to give back.
class ScopedBlockGroup {
public:
    ScopedBlockGroup(uint8_t id, void* head) : m_id(id), m_open(BeginGroupOnBlock(id, head)) {}
    ~ScopedBlockGroup() { End(); }
    ScopedBlockGroup(const ScopedBlockGroup&) = delete;
    ScopedBlockGroup& operator=(const ScopedBlockGroup&) = delete;
    bool IsOpen() const { return m_open; }
    // The area's EndGroup figure, or 0 when the group was not (or is no longer) open.
    uint32_t End() {
        if (!m_open) return 0;
        m_open = false;
        return EndGroupOnArea(m_id);
    }

private:
    uint8_t m_id;
    bool m_open;
};

// Per-frame Update of areas 0..40 in increasing id order.
void UpdateAllocators();
// Reset of every entry from 46 down to 0; clears the table (teardown).
void ResetAllAllocators();
// Installs the table (set-up): copies the entries, sets the count to 47 and calls SetId(i) on
// every non-empty entry in increasing order, so an alias reports the highest id sharing it.
void InstallAllocatorTable(IAllocator* const (&entries)[kAreaCount]);

// Related areas: {objects, resources, GPU resources} of the same family as an area.
using RelatedAreasHookFn = const uint8_t* (*)(uint8_t id);
extern RelatedAreasHookFn RelatedAreasHook;
const uint8_t* GetRelatedAreas(uint8_t id);  // reads the constant table; ids past 40 give {0,0,0}
RelatedAreasHookFn InstallRelatedAreasHook(RelatedAreasHookFn hook);
// The hook's answer, or {0,0,0} when no hook is installed.
const uint8_t* RelatedAreasOf(uint8_t id);

// The heap that cloth simulation data of an area's objects comes from. 0 (unset, the default)
// leaves cloth in the area itself. Set at start-up; cleared with the allocator table.
void SetAreaClothHeap(uint8_t id, uint8_t heap);
uint8_t GetAreaClothHeap(uint8_t id);  // 0 for an unset area or an id past the table

}  // namespace varo
