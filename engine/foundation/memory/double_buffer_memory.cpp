// Double-buffer frame memory. Offsets are computed in 64 bits so that no size or alignment can
// wrap an end position back into the buffer.
#include "engine/foundation/memory/double_buffer_memory.h"

#include <cstring>

namespace varo {

CDoubleBufferMemoryBase::CDoubleBufferMemoryBase() {
    SetName("DoubleBufferMemory");
}

void CDoubleBufferMemoryBase::SetName(const char* name) {
    std::memset(m_name, 0, sizeof(m_name));
    if (name != nullptr) std::strncpy(m_name, name, kNameCapacity - 1);
}

void CDoubleBufferMemoryBase::Setup(void* base, uint32_t size) {
    m_base = reinterpret_cast<uintptr_t>(base);
    m_size = base != nullptr ? size : 0;
    m_frameStart = 0;
    m_cursor = 0;
    m_limit = m_size;
    m_topGap = m_size;
    m_bytesThis = m_bytesPrevious = m_peakBytes = 0;
    m_blocksThis = m_blocksPrevious = m_peakBlocks = 0;
}

// The smallest y >= offset with base + y a multiple of the alignment.
uint64_t CDoubleBufferMemoryBase::AlignOffset(uint64_t offset, uint32_t alignment) const {
    if (alignment <= 1) return offset;
    const uint64_t misalignment = (m_base + offset) % alignment;
    return misalignment == 0 ? offset : offset + (alignment - misalignment);
}

void* CDoubleBufferMemoryBase::Commit(uint64_t offset, uint32_t size) {
    m_cursor = static_cast<uint32_t>(offset + size);
    if (m_cursor >= m_size && m_limit < m_size) {
        // The frame filled the top exactly and goes on from the start: there is no top gap
        // left, so an older top gap position must not be reused.
        m_cursor = 0;
        m_topGap = m_size;
    }
    ++m_blocksThis;
    m_bytesThis += size;
    if (m_bytesThis + m_bytesPrevious > m_peakBytes) m_peakBytes = m_bytesThis + m_bytesPrevious;
    if (m_blocksThis + m_blocksPrevious > m_peakBlocks) m_peakBlocks = m_blocksThis + m_blocksPrevious;
    return reinterpret_cast<void*>(m_base + offset);
}

void* CDoubleBufferMemoryBase::Alloc(ALLOC_REQUEST& request) {
    if (m_base == 0 || request.size > 0xFFFFFFFFu) return nullptr;
    const auto n = static_cast<uint32_t>(request.size);
    const uint32_t a = request.alignment;
    const uint64_t size = m_size;
    if (m_limit < m_cursor) {
        // The previous frame's blocks lie below the cursor: use the top, else wrap to the start.
        const uint64_t y = AlignOffset(m_cursor, a);
        if (y + n <= size) return Commit(y, n);
        m_topGap = m_cursor;
        const uint64_t start = AlignOffset(0, a);
        if (start + n <= m_limit) return Commit(start, n);
        return nullptr;
    }
    if (m_topGap < m_size) {
        // Wrapped with room left at the top: fill the gap without moving the cursor.
        const uint64_t y = AlignOffset(m_topGap, a);
        if (y + n <= size) {
            ++m_blocksThis;
            m_topGap = static_cast<uint32_t>(y + n);
            return reinterpret_cast<void*>(m_base + y);
        }
    }
    const uint64_t y = AlignOffset(m_cursor, a);
    if (y + n <= m_limit) return Commit(y, n);
    return nullptr;
}

void CDoubleBufferMemoryBase::Update() {
    if (m_blocksThis == 0) return;
    m_limit = m_frameStart != 0 ? m_frameStart : m_size;
    if (m_cursor >= m_size) m_cursor = 0;
    m_frameStart = m_cursor;
    m_topGap = m_size;
    m_bytesPrevious = m_bytesThis;
    m_bytesThis = 0;
    m_blocksPrevious = m_blocksThis;
    m_blocksThis = 0;
}

uint32_t CDoubleBufferMemoryBase::GetLargestFree(uint32_t alignment) const {
    if (m_base == 0) return 0;
    const uint64_t size = m_size, limit = m_limit;
    uint64_t c = AlignOffset(m_cursor, alignment);
    const uint64_t z = AlignOffset(0, alignment);
    const uint64_t w = AlignOffset(m_topGap, alignment);
    if (c >= size) {
        if (!(m_limit < m_cursor && z < limit)) return 0;
        c = z;
    }
    uint64_t candidate;
    if (c <= limit) {
        candidate = limit - c;
    } else {
        const uint64_t top = size > c ? size - c : 0;
        const uint64_t bottom = limit > z ? limit - z : 0;
        candidate = top > bottom ? top : bottom;
    }
    if (w < size && size - w > candidate) candidate = size - w;
    return static_cast<uint32_t>(candidate);
}

}  // namespace varo
