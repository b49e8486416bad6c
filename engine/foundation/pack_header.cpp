// Pack header byte order, section addresses and the bounds checks that make them safe.
#include "engine/foundation/pack_header.h"

#include <cstring>

namespace varo {

const PackHeader kDefaultPackHeader = {
    {'Q', '7', 'P', 'K'}, 64, 0, 0, 1, 16, 0, {}, 0, 0, 0, 0, 0, 0, {},
};

void SwapCopy16(void* destination, const void* source) {
    uint8_t b[2];
    std::memcpy(b, source, 2);
    const uint8_t swapped[2] = {b[1], b[0]};
    std::memcpy(destination, swapped, 2);
}

void SwapCopy32(void* destination, const void* source) {
    uint8_t b[4];
    std::memcpy(b, source, 4);
    const uint8_t swapped[4] = {b[3], b[2], b[1], b[0]};
    std::memcpy(destination, swapped, 4);
}

void SwapAssetHeaderInPlace(void* header) {
    auto* h = static_cast<uint8_t*>(header);
    SwapCopy16(h + 4, h + 4);
    SwapCopy16(h + 6, h + 6);
    SwapCopy16(h + 10, h + 10);
    SwapCopy32(h + 12, h + 12);
}

void SwapPackHeaderInPlace(void* header) {
    SwapAssetHeaderInPlace(header);
    auto* h = static_cast<uint8_t*>(header);
    for (uint32_t offset = 32; offset <= 42; offset += 2) SwapCopy16(h + offset, h + offset);
}

namespace {

uint16_t PackHeaderField16(const void* header, uint32_t offset) {
    uint16_t value;
    std::memcpy(&value, static_cast<const uint8_t*>(header) + offset, 2);
    return value;
}

uint32_t PackRead32(const uint8_t* p) {
    uint32_t value;
    std::memcpy(&value, p, 4);
    return value;
}

}  // namespace

const uint8_t* PackDataStart(const void* header) {
    return static_cast<const uint8_t*>(header) + 4u * uint32_t{PackHeaderField16(header, 10)};
}

const uint8_t* PackEntry(const void* header, uint32_t index) {
    const uint8_t* data = PackDataStart(header);
    const uint32_t words = PackRead32(data + 4u * (uint64_t{PackHeaderField16(header, 34)} + index));
    return data + 4u * uint64_t{words};
}

const uint8_t* PackNameHashTable(const void* header) {
    return PackDataStart(header) + 4u * uint32_t{PackHeaderField16(header, 38)};
}

const uint8_t* PackSortedIndexTable(const void* header) {
    return PackDataStart(header) + 4u * uint32_t{PackHeaderField16(header, 40)};
}

bool ValidatePackHeader(const PackHeader& header, uint64_t imageSize) {
    if (imageSize < kPackHeaderBytes) return false;
    if (std::memcmp(header.tag, "Q7PK", 4) != 0) return false;
    if (header.headerSize < kPackHeaderBytes) return false;
    const uint64_t packSize = uint64_t{header.headerSize} + header.dataSize;
    if (packSize > imageSize) return false;
    const uint64_t dataStart = 4u * uint64_t{header.headerWords};
    if (dataStart > packSize) return false;
    if (header.entryCount == 0) return true;

    // A table of `count` items of `itemSize` bytes at `words` words into the data area.
    const uint64_t count = header.entryCount;
    auto tableFits = [&](uint16_t words, uint64_t itemSize) {
        return dataStart + 4u * uint64_t{words} + count * itemSize <= packSize;
    };
    return tableFits(header.offsetTablePos, 4) && tableFits(header.nameHashTablePos, 4) &&
           tableFits(header.sortedIndexTablePos, 2);
}

bool ValidatePackImage(const void* image, uint64_t imageSize) {
    if (image == nullptr || imageSize < kPackHeaderBytes) return false;
    PackHeader header;
    std::memcpy(&header, image, sizeof header);
    if (!ValidatePackHeader(header, imageSize)) return false;

    const auto* base = static_cast<const uint8_t*>(image);
    const uint64_t packSize = uint64_t{header.headerSize} + header.dataSize;
    const uint64_t dataStart = 4u * uint64_t{header.headerWords};
    const uint8_t* offsets = base + dataStart + 4u * uint64_t{header.offsetTablePos};
    const uint8_t* sorted = base + dataStart + 4u * uint64_t{header.sortedIndexTablePos};
    for (uint32_t i = 0; i < header.entryCount; ++i) {
        // Every entry begins with its name hash, so its first word must lie inside the data.
        const uint64_t entry = dataStart + 4u * uint64_t{PackRead32(offsets + 4u * i)};
        if (entry + 4u > packSize) return false;
        uint16_t index;
        std::memcpy(&index, sorted + 2u * i, 2);
        if (index >= header.entryCount) return false;
    }
    return true;
}

}  // namespace varo
