// A small pack image writer for tests: header (64 bytes, 16 words), then the entry offset
// table, the name-hash table and the sorted index table, then each entry's name hash and
// payload (padded to 4 bytes). With otherOrder, every multi-byte field is written byte-swapped
// and the flag at offset 8 is 1, as a pack written on a machine of the other byte order.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

namespace varo::test {

struct PackWriterEntry {
    uint32_t nameHash;
    std::string payload;
};

inline void PackPut16(std::vector<uint8_t>& image, size_t at, uint16_t v, bool swap) {
    if (swap) v = static_cast<uint16_t>((v >> 8) | (v << 8));
    std::memcpy(image.data() + at, &v, 2);
}

inline void PackPut32(std::vector<uint8_t>& image, size_t at, uint32_t v, bool swap) {
    if (swap) v = __builtin_bswap32(v);
    std::memcpy(image.data() + at, &v, 4);
}

inline std::vector<uint8_t> WritePackImage(const std::vector<PackWriterEntry>& entries, bool otherOrder) {
    const uint32_t count = static_cast<uint32_t>(entries.size());
    const uint32_t offsetWords = 0;
    const uint32_t hashWords = count;
    const uint32_t sortedWords = 2 * count;
    uint32_t words = sortedWords + (2 * count + 3) / 4;
    std::vector<uint32_t> entryWords;
    for (const auto& e : entries) {
        entryWords.push_back(words);
        words += 1 + static_cast<uint32_t>((e.payload.size() + 3) / 4);
    }
    std::vector<uint8_t> image(64 + size_t{words} * 4, 0);
    const bool s = otherOrder;
    std::memcpy(image.data(), "Q7PK", 4);
    PackPut16(image, 4, 64, s);
    PackPut16(image, 6, 1, s);
    image[8] = otherOrder ? 1 : 0;
    image[9] = 1;
    PackPut16(image, 10, 16, s);
    PackPut32(image, 12, words * 4, s);
    PackPut16(image, 32, static_cast<uint16_t>(count), s);
    PackPut16(image, 34, static_cast<uint16_t>(offsetWords), s);
    PackPut16(image, 36, 0x1234, s);
    PackPut16(image, 38, static_cast<uint16_t>(hashWords), s);
    PackPut16(image, 40, static_cast<uint16_t>(sortedWords), s);
    PackPut16(image, 42, 0x5678, s);

    std::vector<uint16_t> order(count);
    std::iota(order.begin(), order.end(), uint16_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](uint16_t a, uint16_t b) { return entries[a].nameHash < entries[b].nameHash; });
    for (uint32_t i = 0; i < count; ++i) {
        PackPut32(image, 64 + 4 * (offsetWords + i), entryWords[i], s);
        PackPut32(image, 64 + 4 * (hashWords + i), entries[i].nameHash, s);
        PackPut16(image, 64 + 4 * sortedWords + 2 * i, order[i], s);
        const size_t at = 64 + size_t{entryWords[i]} * 4;
        PackPut32(image, at, entries[i].nameHash, s);
        std::memcpy(image.data() + at + 4, entries[i].payload.data(), entries[i].payload.size());
    }
    return image;
}

}  // namespace varo::test
