// Helpers for the asset reader tests: a counting allocator installed in one area, copies of
// written images in that area (as a load hands them over), and the two byte orders to loop over.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/foundation/memory/allocator.h"
#include "tests/support/test_allocator.h"

namespace varo::test {

inline constexpr bool kBothOrders[] = {false, true};

class AssetTest : public ::testing::Test {
protected:
    static constexpr uint8_t kArea = 14;

    void TearDown() override { EXPECT_EQ(m_alloc.LiveBlocks(), 0u); }

    // A copy of `bytes` in the area, 16-byte aligned.
    void* Loaded(const std::vector<uint8_t>& bytes) {
        void* p = AllocateFromAllocator(bytes.size() + 16, kArea, {16, 0});
        std::memcpy(p, bytes.data(), bytes.size());
        return p;
    }
    void Free(void* p) { FreeToAllocator(p, kArea); }

    TestAllocator m_alloc;
    AllocatorTableScope m_scope{&m_alloc, {kArea, 15}};
};

inline void PutU16(std::vector<uint8_t>& image, size_t at, uint16_t v, bool swap) {
    if (swap) v = static_cast<uint16_t>((v >> 8) | (v << 8));
    std::memcpy(image.data() + at, &v, 2);
}
inline void PutU32(std::vector<uint8_t>& image, size_t at, uint32_t v, bool swap) {
    if (swap) v = __builtin_bswap32(v);
    std::memcpy(image.data() + at, &v, 4);
}
inline void PutF32(std::vector<uint8_t>& image, size_t at, float f, bool swap) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    PutU32(image, at, v, swap);
}

}  // namespace varo::test
