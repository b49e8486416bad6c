// Double-buffer frame memory: blocks are bumped from a fixed buffer and never released one by
// one; a block stays untouched during the frame that took it and the whole next frame (Update
// flips frames). Invariant: the current frame writes only between the cursor and the limit L
// (the start of the previous frame's blocks), or, after wrapping to the buffer start, into the
// top gap from W to the end.
#pragma once

#include <cstdint>

#include "engine/foundation/memory/allocator.h"

namespace varo {

class CDoubleBufferMemoryBase {
public:
    static constexpr uint32_t kNameCapacity = 64;

    CDoubleBufferMemoryBase();

    // Serves the area from `base` (size bytes, owned by the caller). A null base leaves the area
    // without memory: every allocation yields null. Frame state and statistics start at 0.
    void Setup(void* base, uint32_t size);
    void SetName(const char* name);  // copied, cut to 63 characters

    void* Alloc(ALLOC_REQUEST& request);
    uint32_t Release(void*) { return 0; }
    void* BeginGroup(ALLOC_REQUEST&) { return nullptr; }
    bool BeginGroupOn(void*, ALLOC_REQUEST&) { return false; }
    uint32_t EndGroup() { return 0; }
    bool SupportsGroups() const { return false; }
    void Reset() {}
    // The frame flip; a frame that allocated nothing goes on into the next one.
    void Update();

    const char* GetName() const { return m_name; }
    uintptr_t GetBase() const { return m_base; }
    uint32_t GetSize() const { return m_size; }
    uint32_t GetUsedSize() const { return m_bytesPrevious + m_bytesThis; }
    uint32_t GetBlockCount() const { return m_blocksPrevious + m_blocksThis; }
    uint32_t GetLargestFree(uint32_t alignment) const;
    uint32_t GetGroupCapacity() const { return 0; }
    uint32_t GetGroupUsed() const { return 0; }
    uint32_t GetGroupBlockCount() const { return 0; }

    uint32_t GetCursor() const { return m_cursor; }
    uint32_t GetPeakBlocks() const { return m_peakBlocks; }

private:
    uint64_t AlignOffset(uint64_t offset, uint32_t alignment) const;
    void* Commit(uint64_t offset, uint32_t size);

    char m_name[kNameCapacity] = {};
    uintptr_t m_base = 0;
    uint32_t m_size = 0;
    uint32_t m_frameStart = 0;  // P
    uint32_t m_cursor = 0;  // C
    uint32_t m_limit = 0;  // L
    uint32_t m_topGap = 0;  // W
    uint32_t m_bytesThis = 0;
    uint32_t m_bytesPrevious = 0;
    uint32_t m_peakBytes = 0;
    uint32_t m_blocksThis = 0;
    uint32_t m_blocksPrevious = 0;
    uint32_t m_peakBlocks = 0;
    friend struct DoubleBufferMemoryBasePeek;  // read accessors only tests use
};

}  // namespace varo
