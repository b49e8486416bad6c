// ZeroedBytes: mmap for large blocks (the kernel's zero pages until written), the object's own
// bytes for the smallest, calloc otherwise.
#include "platform/gfx/zeroed_bytes.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>

namespace plat::gfx {

// Holds at most one block at a time and releases it by the way it was obtained, which the pointer
// and the mapped flag record. The old block goes first and the size is set last, so a failed call
// leaves the object empty.
bool ZeroedBytes::Allocate(uint64_t size) {
    Free();
    if (size == 0) return true;
    if (size <= kInlineBytes) {
        std::memset(m_inline, 0, static_cast<size_t>(size));
        m_data = m_inline;
        m_mapped = false;
    } else if (size >= kMappedFrom) {
        void* block = mmap(nullptr, static_cast<size_t>(size), PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block == MAP_FAILED) return false;
        m_data = static_cast<uint8_t*>(block);
        m_mapped = true;
    } else {
        m_data = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(size), 1));
        if (m_data == nullptr) return false;
        m_mapped = false;
    }
    m_size = size;
    return true;
}

void ZeroedBytes::Free() {
    if (m_data != nullptr) {
        if (m_mapped) {
            // munmap needs the length the block was mapped with, so m_size must still hold it here
            // and is cleared only afterwards.
            munmap(m_data, static_cast<size_t>(m_size));
        } else if (m_data != m_inline) {
            std::free(m_data);
        }
    }
    m_data = nullptr;
    m_size = 0;
    m_mapped = false;
}

}  // namespace plat::gfx
