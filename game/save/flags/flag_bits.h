// Fixed bit sets and byte arrays of the flag parts. A set of N bits is ceil(N / 64) 64-bit words,
// bit i being bit i % 64 of word i / 64, saved as those words in little-endian order; bits at N
// and above stay 0 whatever is asked. An index at or beyond a set's limit is refused: a test reads
// false, a get 0, and a write changes nothing (never a neighbouring set).
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace vesk {

static_assert(std::endian::native == std::endian::little, "saved records are little-endian in memory");

template <uint32_t N>
struct FlagBitSet {
    static constexpr bool kPropertyPlainValue = true;
    static constexpr uint32_t kBitCount = N;
    static constexpr uint32_t kWordCount = (N + 63) / 64;

    uint64_t words[kWordCount] = {};

    bool Test(uint32_t index) const { return index < N && (words[index >> 6] >> (index & 63) & 1u) != 0; }
    void Set(uint32_t index) {
        if (index < N) words[index >> 6] |= uint64_t{1} << (index & 63);
    }
    void ClearBit(uint32_t index) {
        if (index < N) words[index >> 6] &= ~(uint64_t{1} << (index & 63));
    }
    // The low byte of `value` decides: non-zero sets, zero clears.
    void Assign(uint32_t index, uint32_t value) {
        if ((value & 0xFFu) != 0) {
            Set(index);
        } else {
            ClearBit(index);
        }
    }
    void Clear() { std::memset(words, 0, sizeof words); }
    // Clears the bits at N and above of the last word (a loaded set may carry them).
    void ClearSpareBits() {
        if constexpr (N % 64 != 0) words[kWordCount - 1] &= (uint64_t{1} << (N % 64)) - 1;
    }
};

template <uint32_t N>
uint8_t GetFlagByte(const uint8_t (&bytes)[N], uint32_t index) {
    return index < N ? bytes[index] : 0;
}
template <uint32_t N>
void SetFlagByte(uint8_t (&bytes)[N], uint32_t index, uint32_t value) {
    if (index < N) bytes[index] = static_cast<uint8_t>(value);
}

}  // namespace vesk
