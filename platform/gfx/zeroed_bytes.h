// A resource's bytes, zero at creation. Large blocks are fresh anonymous pages that the system
// hands out zeroed and commits only when first written, so a render target that is never
// written (or only read) costs no memory and no time to clear; middle-sized blocks come zeroed
// from the heap, and the smallest (per-draw constants) live inside the object. Moves, never
// copies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace plat::gfx {

class ZeroedBytes {
public:
    ZeroedBytes() = default;
    ~ZeroedBytes() { Free(); }
    ZeroedBytes(const ZeroedBytes&) = delete;
    ZeroedBytes& operator=(const ZeroedBytes&) = delete;
    ZeroedBytes(ZeroedBytes&& other) noexcept { Take(other); }
    ZeroedBytes& operator=(ZeroedBytes&& other) noexcept {
        if (this != &other) {
            Free();
            Take(other);
        }
        return *this;
    }

    // Replaces the block with `size` zero bytes; false (and empty) when memory is short.
    bool Allocate(uint64_t size);
    uint8_t* data() { return m_data; }
    const uint8_t* data() const { return m_data; }
    uint64_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }

    // Blocks of at least this many bytes are page mappings.
    static constexpr uint64_t kMappedFrom = 64u * 1024u;
    // Blocks of at most this many bytes are kept in the object itself.
    static constexpr uint64_t kInlineBytes = 256;

private:
    void Free();
    void Take(ZeroedBytes& other) {
        if (other.m_data == other.m_inline) {
            std::memcpy(m_inline, other.m_inline, static_cast<size_t>(other.m_size));
            m_data = m_inline;
        } else {
            m_data = other.m_data;
        }
        m_size = other.m_size;
        m_mapped = other.m_mapped;
        other.m_data = nullptr;
        other.m_size = 0;
        other.m_mapped = false;
    }

    uint8_t* m_data = nullptr;
    uint64_t m_size = 0;
    bool m_mapped = false;
    alignas(16) uint8_t m_inline[kInlineBytes];
};

}  // namespace plat::gfx
