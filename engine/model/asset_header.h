// The head every engine asset file starts with (16 bytes: tag, header size, version, byte-order
// flag, data offset in words, data size), the tags, the classes' empty default images and the
// checked reading every asset reader builds on. A reader checks the head and every table of a
// file against the bytes actually held, reading multi-byte fields in the file's own order
// (AssetReader), before it converts anything in place; a file that fails is refused untouched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace varo {

struct Q7_FILE_HEADER {
    char tag[4];
    uint16_t headerSize;  // bytes of the whole header area
    uint16_t version;
    uint8_t byteOrder;  // 1: every multi-byte field is in the other byte order
    uint8_t headByte;  // 1 in headers the engine builds
    uint16_t dataOffset;  // start of the data area in 4-byte words from the file start
    uint32_t dataSize;  // bytes after the header area
};
static_assert(sizeof(Q7_FILE_HEADER) == 16);

// A four-character tag as the 32-bit little-endian word of its bytes.
constexpr uint32_t MakeAssetTag(const char (&text)[5]) {
    return uint32_t{static_cast<uint8_t>(text[0])} | uint32_t{static_cast<uint8_t>(text[1])} << 8 |
           uint32_t{static_cast<uint8_t>(text[2])} << 16 | uint32_t{static_cast<uint8_t>(text[3])} << 24;
}

inline constexpr uint32_t kTagQ7PK = MakeAssetTag("Q7PK");
inline constexpr uint32_t kTagQ7MD = MakeAssetTag("Q7MD");
inline constexpr uint32_t kTagQ7SK = MakeAssetTag("Q7SK");
inline constexpr uint32_t kTagQ7MT = MakeAssetTag("Q7MT");
inline constexpr uint32_t kTagQ7MA = MakeAssetTag("Q7MA");
inline constexpr uint32_t kTagQ7TP = MakeAssetTag("Q7TP");
inline constexpr uint32_t kTagQ7CM = MakeAssetTag("Q7CM");
inline constexpr uint32_t kTagQ7VS = MakeAssetTag("Q7VS");
inline constexpr uint32_t kTagQ7LA = MakeAssetTag("Q7LA");
inline constexpr uint32_t kTagQ7TX = MakeAssetTag("Q7TX");
inline constexpr uint32_t kTagQ7RA = MakeAssetTag("Q7RA");
inline constexpr uint32_t kTagQ7AI = MakeAssetTag("Q7AI");

// Highest versions the readers accept.
inline constexpr uint16_t kSkeletonVersionLimit = 103;
inline constexpr uint16_t kAnimeVersionLimit = 104;
inline constexpr uint16_t kMeshVersionLimit = 104;

// A class's empty image: the tag, the header size, byte 9 = 1 and the data offset = header size /
// 4; everything else zero. Images are constant-initialised, so they exist before any resource.
template <size_t Size>
struct AssetDefaultImage {
    alignas(16) uint8_t bytes[Size] = {};

    constexpr AssetDefaultImage(uint32_t tag) {
        for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(tag >> (8 * i));
        bytes[4] = static_cast<uint8_t>(Size & 0xFF);
        bytes[5] = static_cast<uint8_t>(Size >> 8);
        bytes[9] = 1;
        bytes[10] = static_cast<uint8_t>((Size / 4) & 0xFF);
        bytes[11] = static_cast<uint8_t>((Size / 4) >> 8);
    }
};

inline uint16_t LoadU16(const uint8_t* p) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
inline uint32_t LoadU32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline float LoadF32(const uint8_t* p) {
    float v;
    std::memcpy(&v, p, 4);
    return v;
}

// Reads a held image in the file's own byte order. Every read is checked: one outside the image
// answers 0, and Has tells a range inside from one that is not (64-bit sums, no overflow).
class AssetReader {
public:
    AssetReader(const void* data, uint64_t size, bool swap)
        : m_p(static_cast<const uint8_t*>(data)), m_size(data != nullptr ? size : 0), m_swap(swap) {}

    bool Has(uint64_t offset, uint64_t length) const { return offset <= m_size && length <= m_size - offset; }
    uint8_t U8(uint64_t offset) const { return Has(offset, 1) ? m_p[offset] : 0; }
    uint16_t U16(uint64_t offset) const {
        if (!Has(offset, 2)) return 0;
        const uint16_t v = LoadU16(m_p + offset);
        return m_swap ? static_cast<uint16_t>((v >> 8) | (v << 8)) : v;
    }
    uint32_t U32(uint64_t offset) const {
        if (!Has(offset, 4)) return 0;
        const uint32_t v = LoadU32(m_p + offset);
        return m_swap ? __builtin_bswap32(v) : v;
    }
    uint64_t Size() const { return m_size; }
    bool Swapped() const { return m_swap; }
    const uint8_t* Data() const { return m_p; }

private:
    const uint8_t* m_p;
    uint64_t m_size;
    bool m_swap;
};

// In-place conversion of fields (the caller has checked the ranges).
inline void SwapU16At(uint8_t* base, uint64_t offset) {
    uint8_t* p = base + offset;
    const uint8_t t = p[0];
    p[0] = p[1];
    p[1] = t;
}
inline void SwapU32At(uint8_t* base, uint64_t offset) {
    uint32_t v = LoadU32(base + offset);
    v = __builtin_bswap32(v);
    std::memcpy(base + offset, &v, 4);
}
void SwapU16Run(uint8_t* base, uint64_t offset, uint64_t count);
void SwapU32Run(uint8_t* base, uint64_t offset, uint64_t count);

// What the head of a file says, read in its own order, with the areas it gives.
struct AssetHead {
    uint32_t tag = 0;
    uint16_t headerSize = 0;
    uint16_t version = 0;
    bool swap = false;  // byte-order flag 1
    uint64_t dataStart = 0;  // D: 4 x data offset
    uint64_t end = 0;  // header size + data size: the end every table must stay within
};

enum class AssetHeadCheck : uint8_t {
    kOk = 0,
    kTooShort,  // fewer bytes than the kind's header, or the image is not 4-byte aligned
    kVersion,  // above the kind's limit
    kBadHead,  // header size, data offset or data size outside the image
};

// Reads and checks the head of an image: at least `minHeaderSize` bytes held and 4-byte aligned;
// header size at least `minHeaderSize`; version at most `versionLimit` (0xFFFF: no limit); data
// area start at or after the kind's header and header size + data size within the image.
AssetHeadCheck ReadAssetHead(const void* data, uint64_t size, uint16_t minHeaderSize, uint16_t versionLimit,
                             AssetHead* out);

// What a failed head check means, for reports ("" for kOk).
const char* AssetHeadCheckText(AssetHeadCheck check);
// Reports a refused asset image as bad data: `kind` ("animation", "skeleton") and its name hash
// name the source; a head fault is placed at offset 0, a table fault at its tables; `what` says
// what was wrong.
enum class AssetFault : uint8_t { kHead, kTables };
void ReportBadAsset(const char* kind, uint32_t nameHash, AssetFault fault, const char* what);

// Gives back an image refused for a version above its kind's limit: a block whose area id is
// 1..127 belongs to the load and is freed through that area; ids 0 and those with bit 7 set are
// left to their caller. True when the block was freed (the caller must not touch it again).
bool GiveBackImageOfLaterVersion(void* data, uint8_t allocatorId);

// The head's own fields converted in place (u16 at 4, 6, 10 and u32 at 12).
void SwapAssetHead(uint8_t* image);

// True when [offset, offset + length) of the data area lies inside [D, end) of the head.
inline bool AssetRangeInside(const AssetHead& head, uint64_t offset, uint64_t length) {
    const uint64_t start = head.dataStart + offset;
    return start >= head.dataStart && start <= head.end && length <= head.end - start;
}

}  // namespace varo
