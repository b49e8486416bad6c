// Pack images (tag "Q7PK"): a 64-byte engine asset header followed by a data area holding the
// entry offset table, the name-hash table, the sorted index table and the entries. This file
// converts the header between byte orders and computes section addresses; the address helpers
// trust the header, so an image must pass ValidatePackImage (header in host order) before any
// of them is used on it.
#pragma once

#include <cstdint>

namespace varo {

struct PackHeader {
    char tag[4];  // "Q7PK"
    uint16_t headerSize;  // bytes; header size + data size = the whole pack
    uint16_t version;
    uint8_t swapFlag;  // 1: the multi-byte fields were written in the other byte order
    uint8_t byte9;  // 1 in the default header; not read
    uint16_t headerWords;  // the data area begins this many 32-bit words after the header's start
    uint32_t dataSize;
    uint8_t unread16[16];
    uint16_t entryCount;
    uint16_t offsetTablePos;  // 32-bit words from the data area's start
    uint16_t field36;  // converted, not read
    uint16_t nameHashTablePos;  // 32-bit words from the data area's start
    uint16_t sortedIndexTablePos;  // 32-bit words from the data area's start
    uint16_t field42;  // converted, not read
    uint8_t unread44[20];
};
static_assert(sizeof(PackHeader) == 64);

inline constexpr uint32_t kPackHeaderBytes = 64;

// The header a pack resource without an image points at: tag "Q7PK", header size 64, version 0,
// flag 0, byte 9 set to 1, header length 16 words, everything else 0.
extern const PackHeader kDefaultPackHeader;

void SwapCopy16(void* destination, const void* source);
void SwapCopy32(void* destination, const void* source);
// The common first 16 bytes of an asset header: the 16-bit fields at 4, 6 and 10 and the 32-bit
// field at 12. The tag and the bytes at 8 and 9 stay as stored.
void SwapAssetHeaderInPlace(void* header);
// SwapAssetHeaderInPlace, then the 16-bit fields at 32 to 42. Converting twice restores the
// stored bytes, which is why a pack image is converted once, by the one owner of its bytes.
void SwapPackHeaderInPlace(void* header);

// Section addresses, from a header in host order.
const uint8_t* PackDataStart(const void* header);
// Start of entry `index`'s data; the caller keeps the index below the entry count.
const uint8_t* PackEntry(const void* header, uint32_t index);
const uint8_t* PackNameHashTable(const void* header);
const uint8_t* PackSortedIndexTable(const void* header);

// Checks a pack image of `imageSize` bytes whose header (and tables) are in host order: the tag,
// header size >= 64, header size + data size inside the image, the data area start inside the
// pack, and, when there are entries, the three tables inside the data area, every entry's
// offset leaving room for its name hash inside the data area, and every sorted index value
// below the entry count. True when every address helper above is safe for this image. With
// `reportAs` (the pack's name) a failed check is reported as bad data.
bool ValidatePackImage(const void* image, uint64_t imageSize, const char* reportAs = nullptr);

// The same checks on the header alone (header in host order): what can be known before the
// tables are looked at.
bool ValidatePackHeader(const PackHeader& header, uint64_t imageSize, const char* reportAs = nullptr);

}  // namespace varo
