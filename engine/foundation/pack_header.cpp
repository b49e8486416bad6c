// Pack header byte order, section addresses and the bounds checks that make them safe.
#include "engine/foundation/pack_header.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/foundation/bad_data.h"

namespace varo {

// Converts pack headers between byte orders, turns their word positions into section addresses,
// and checks images before those addresses are followed. The owner of the bytes swaps the header
// first if its order differs, then ValidatePackImage checks header and tables, and only then may
// PackEntry and the table helpers be used, since they check nothing themselves. The validators
// compute offsets in 64 bits and compare them with the pack's end before reading through them.
const PackHeader kDefaultPackHeader = {
    {'Q', '7', 'P', 'K'}, 64, 0, 0, 1, 16, 0, {}, 0, 0, 0, 0, 0, 0, {},
};

// Both bytes are read into a local before the first write, so source and destination may be the
// same address, as the in-place swaps need, and neither has to be aligned.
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
    // Six fields, entryCount at 32 up to field42, with the bound inclusive. Only the header is
    // converted: the tables and entries in the data area keep their stored order.
    for (uint32_t offset = 32; offset <= 42; offset += 2) SwapCopy16(h + offset, h + offset);
}

namespace {

uint16_t PackHeaderField16(const void* header, uint32_t offset) {
    uint16_t value;
    std::memcpy(&value, static_cast<const uint8_t*>(header) + offset, 2);
    return value;
}

// Copies bytes because the image's base address may not be 4-byte aligned.
uint32_t PackRead32(const uint8_t* p) {
    uint32_t value;
    std::memcpy(&value, p, 4);
    return value;
}

}  // namespace

const uint8_t* PackDataStart(const void* header) {
    // With headerWords 16 the data area starts at byte 64, directly behind a header of the minimum
    // size.
    return static_cast<const uint8_t*>(header) + 4u * uint32_t{PackHeaderField16(header, 10)};
}

const uint8_t* PackEntry(const void* header, uint32_t index) {
    const uint8_t* data = PackDataStart(header);
    // Two steps, both counted in words from the data area: with offsetTablePos 2 and index 3 the
    // table word is read at byte 4 * (2 + 3) = 20, and a value of 10 there puts the entry at byte
    // 40. The 64-bit products keep a large word value from wrapping.
    const uint32_t words = PackRead32(data + 4u * (uint64_t{PackHeaderField16(header, 34)} + index));
    return data + 4u * uint64_t{words};
}

const uint8_t* PackNameHashTable(const void* header) {
    return PackDataStart(header) + 4u * uint32_t{PackHeaderField16(header, 38)};
}

const uint8_t* PackSortedIndexTable(const void* header) {
    return PackDataStart(header) + 4u * uint32_t{PackHeaderField16(header, 40)};
}

namespace {

// Reports a refused header (when asked to) and answers false.
bool RefuseHeader(const char* reportAs, const char* format, ...) __attribute__((format(printf, 2, 3)));
bool RefuseHeader(const char* reportAs, const char* format, ...) {
    if (reportAs == nullptr) return false;
    char what[192];
    va_list args;
    va_start(args, format);
    std::vsnprintf(what, sizeof(what), format, args);
    va_end(args);
    ReportBadData({reportAs, 0, "pack header"}, "%s", what);
    return false;
}

}  // namespace

bool ValidatePackHeader(const PackHeader& header, uint64_t imageSize, const char* reportAs) {
    using ull = unsigned long long;
    // Must stay ahead of every field test: ValidatePackImage passes a blank header when the image
    // is too short to hold a real one.
    if (imageSize < kPackHeaderBytes) {
        return RefuseHeader(reportAs, "%llu bytes, shorter than the %u-byte header", ull{imageSize},
                            kPackHeaderBytes);
    }
    if (std::memcmp(header.tag, "Q7PK", 4) != 0) return RefuseHeader(reportAs, "no \"Q7PK\" tag");
    if (header.headerSize < kPackHeaderBytes) {
        return RefuseHeader(reportAs, "header size %u is below %u", header.headerSize, kPackHeaderBytes);
    }
    // Summed in 64 bits, so a dataSize near 2^32 cannot wrap to a small total. Later checks use
    // this sum as their limit, not imageSize, so bytes behind the pack do not count as room.
    const uint64_t packSize = uint64_t{header.headerSize} + header.dataSize;
    if (packSize > imageSize) {
        return RefuseHeader(reportAs, "header and data need %llu bytes, the image has %llu", ull{packSize},
                            ull{imageSize});
    }
    const uint64_t dataStart = 4u * uint64_t{header.headerWords};
    if (dataStart > packSize) {
        return RefuseHeader(reportAs, "data area starts at %llu, past the pack's %llu bytes", ull{dataStart},
                            ull{packSize});
    }
    // Without entries the table positions are left unchecked. The default header passes here with
    // a 64-byte image: pack size 64, data start 64.
    if (header.entryCount == 0) return true;

    // A table of `count` items of `itemSize` bytes at `words` words into the data area.
    const uint64_t count = header.entryCount;
    // With dataStart 64, words 2 and three 4-byte items the table ends at 64 + 8 + 12 = 84, so the
    // pack needs at least 84 bytes.
    auto tableFits = [&](uint16_t words, uint64_t itemSize) {
        return dataStart + 4u * uint64_t{words} + count * itemSize <= packSize;
    };
    const char* table = !tableFits(header.offsetTablePos, 4)        ? "offset"
                        : !tableFits(header.nameHashTablePos, 4)    ? "name-hash"
                        : !tableFits(header.sortedIndexTablePos, 2) ? "sorted index"
                                                                    : nullptr;
    if (table != nullptr) {
        return RefuseHeader(reportAs, "the %s table of %llu entries runs past the pack's %llu bytes", table,
                            ull{count}, ull{packSize});
    }
    return true;
}

bool ValidatePackImage(const void* image, uint64_t imageSize, const char* reportAs) {
    if (image == nullptr) return false;
    // Too short to copy a header from, so no image byte is read; the header check fails on the
    // size and does the reporting.
    if (imageSize < kPackHeaderBytes) return ValidatePackHeader(PackHeader{}, imageSize, reportAs);
    PackHeader header;
    std::memcpy(&header, image, sizeof header);
    // This also proves that both tables read below lie inside the pack for entryCount items, so
    // the loop needs no bounds test on its own reads.
    if (!ValidatePackHeader(header, imageSize, reportAs)) return false;

    const auto* base = static_cast<const uint8_t*>(image);
    const uint64_t packSize = uint64_t{header.headerSize} + header.dataSize;
    const uint64_t dataStart = 4u * uint64_t{header.headerWords};
    const uint8_t* offsets = base + dataStart + 4u * uint64_t{header.offsetTablePos};
    const uint8_t* sorted = base + dataStart + 4u * uint64_t{header.sortedIndexTablePos};
    for (uint32_t i = 0; i < header.entryCount; ++i) {
        // Every entry begins with its name hash, so its first word must lie inside the data.
        const uint64_t entry = dataStart + 4u * uint64_t{PackRead32(offsets + 4u * i)};
        // With dataStart 64 and a 100-byte pack, word 8 gives entry 96 and just fits, while word 9
        // gives 100 and is refused. Only the first four bytes of an entry are covered, not its
        // full length.
        if (entry + 4u > packSize) {
            if (reportAs != nullptr) {
                ReportBadData({reportAs, static_cast<uint64_t>(offsets + 4u * i - base), "offset table"},
                              "entry %u starts at 0x%llX, past the pack's 0x%llX bytes", i,
                              static_cast<unsigned long long>(entry), static_cast<unsigned long long>(packSize));
            }
            return false;
        }
        uint16_t index;
        std::memcpy(&index, sorted + 2u * i, 2);
        // Checks the range only; the order of the indices and repeated values are not examined.
        if (index >= header.entryCount) {
            if (reportAs != nullptr) {
                ReportBadData({reportAs, static_cast<uint64_t>(sorted + 2u * i - base), "sorted index table"},
                              "index %u is not below the entry count %u", index, header.entryCount);
            }
            return false;
        }
    }
    return true;
}

}  // namespace varo
