// Binary configuration image (.cfg.bin): a 16-byte header, entries from offset 16, a string table,
// zero padding to a multiple of 16, then optionally a keyed string section and a 16-byte footer.
// Every number is little-endian and every read from an image goes through LoadLe32 (memcpy), so
// images need no alignment. Entry i of a file is 4-byte aligned relative to the image start.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace varo {

// The 2-bit type code of one entry value.
enum CfgValueType : uint8_t {
    kCfgString = 0,  // byte offset into the binary string table; 0xFFFFFFFF is ""
    kCfgInt = 1,  // signed 32-bit integer (also precomputed name hashes)
    kCfgFloat = 2,  // IEEE-754 single
    kCfgTextString = 3,  // offset into the text parser's string buffer; never in a binary file
};

inline constexpr uint32_t kCfgEmptyString = 0xFFFFFFFFu;
inline constexpr uint32_t kCfgHeaderSize = 16;
inline constexpr uint32_t kCfgFooterSize = 16;
inline constexpr uint32_t kCfgFooterMark = 0x62327401u;  // bytes 01 74 32 62
inline constexpr uint8_t kCfgFooterByte = 0xFE;  // byte 4 of the footer
inline constexpr uint32_t kCfgMaxValues = 255;  // the count is one byte

struct CfgBinHeader {
    uint32_t entryCount;
    uint32_t stringTableOffset;
    uint32_t stringTableSize;
    uint32_t reserved;  // not interpreted
};
static_assert(sizeof(CfgBinHeader) == 16);

// Header of the optional second section (a table of strings looked up by a 32-bit key).
struct CfgSecondHeader {
    uint32_t sectionSize;  // must equal round16(stringAreaOffset + stringAreaSize)
    uint32_t keyCount;
    uint32_t stringAreaOffset;  // from the section start
    uint32_t stringAreaSize;
};
static_assert(sizeof(CfgSecondHeader) == 16);

struct CfgKeyRecord {
    uint32_t key;
    uint32_t stringOffset;  // inside the section's string area
};
static_assert(sizeof(CfgKeyRecord) == 8);

inline uint32_t LoadLe32(const void* bytes) {
    uint32_t v;
    std::memcpy(&v, bytes, 4);
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
    return v;
}

inline void StoreLe32(void* bytes, uint32_t v) {
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
    std::memcpy(bytes, &v, 4);
}

// Offset of the values inside an entry of n values: 5 + ceil(n/4) rounded up to 4.
constexpr uint32_t CfgEntryValueOffset(uint32_t n) {
    return (5u + (n + 3u) / 4u + 3u) & ~3u;
}

// Whole length of an entry of n values; the next entry starts this many bytes on.
constexpr uint32_t CfgEntrySize(uint32_t n) {
    return CfgEntryValueOffset(n) + 4u * n;
}

static_assert(CfgEntrySize(0) == 8 && CfgEntrySize(1) == 12 && CfgEntrySize(4) == 24);
static_assert(CfgEntrySize(5) == 28 && CfgEntrySize(12) == 56 && CfgEntrySize(13) == 64);
static_assert(CfgEntrySize(255) == 1092);

// The smallest entry (no values) is 8 bytes; nothing shorter can start an entry.
inline constexpr uint32_t kCfgMinEntrySize = CfgEntrySize(0);

// Type code of value i from an entry's type-code bytes (value i's two bits sit at 2 * (i % 4)).
inline uint8_t CfgTypeCode(const uint8_t* types, uint32_t i) {
    return static_cast<uint8_t>((types[i >> 2] >> ((i * 2u) & 6u)) & 3u);
}

constexpr uint64_t CfgRoundUp16(uint64_t v) {
    return (v + 15u) & ~uint64_t{15};
}

}  // namespace varo
