// Uniform blocks on the CPU: creation copies the caller's bytes into the block's storage and pads
// the last row with zeros, so a block never exposes bytes the caller did not give.
#include "engine/render/uniform_block.h"

#include <cstring>

namespace varo {

void CUniformBlock::Release() {
    if (m_pBuffer != nullptr && m_released == 0) m_released = 1;  // the device reference goes here
    m_pBuffer = nullptr;
}

void CUniformBlock::ReleaseDeferred() {
    if (m_pBuffer != nullptr && m_released == 0) m_released = 1;
}

bool CUniformBlock::IsValid() const {
    return m_kind == kKindConstant && m_pBuffer != nullptr;
}

bool CUniformBlock::CreateConstant(uint8_t allocatorId, uint32_t elementCount, uint32_t elementSize,
                                   const void* data, uint32_t size, void* storage) {
    const uint64_t bytes = uint64_t{elementCount} * elementSize;
    if (m_pBuffer != nullptr || m_released != 0 || storage == nullptr || bytes == 0 || bytes > 0xFFFFFFFFu ||
        size > bytes) {
        return false;
    }
    auto* out = static_cast<uint8_t*>(storage);
    if (data != nullptr) std::memcpy(out, data, size);
    std::memset(out + (data != nullptr ? size : 0), 0, bytes - (data != nullptr ? size : 0));
    // Device upload: an immutable constant buffer made from these bytes replaces the CPU copy.
    m_pBuffer = storage;
    m_byteSize = static_cast<uint32_t>(bytes);
    m_elementCount = elementCount;
    m_kind = kKindConstant;
    m_raw = 0;
    m_allocatorId = allocatorId;
    return true;
}

}  // namespace varo
