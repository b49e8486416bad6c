// Texture pack byte order and bounds checks. Every range is computed in 64 bits, so no count or
// offset of a file can wrap an address past the bytes that were checked.
#include "engine/file/res_texture_format.h"

#include <cstring>

#include "engine/foundation/pack_header.h"

namespace varo {

const TexturePackHeader kEmptyTexturePackHeader = {
    {'Q', '7', 'T', 'X'}, 72, 0, 0, 0, 18, 0, {}, 0, 0, 0, 0, 0, 0, 0, 0, {}, 0, {}, 0, 0, 0, 0, 0, 0, 0, 0,
};

namespace texture_pack_detail {

const TexturePackHeader& HeaderOf(const uint8_t* copy) {
    return *reinterpret_cast<const TexturePackHeader*>(copy);
}

// Byte offset in the file of the table at word position `pos` from B.
uint64_t TableStart(const TexturePackHeader& h, uint16_t pos) {
    return 4u * (uint64_t{h.bodyWords} + pos);
}

bool RangeInside(uint64_t start, uint64_t bytes, uint64_t limit) {
    return start <= limit && bytes <= limit - start;
}

// True when a zero-terminated text starts at `offset` inside the first `size` bytes.
bool TextInside(const uint8_t* copy, uint64_t offset, uint64_t size) {
    if (offset >= size) return false;
    return std::memchr(copy + offset, 0, static_cast<size_t>(size - offset)) != nullptr;
}

uint32_t SubRectCount(const TexturePackHeader& h) {
    return uint32_t{h.nameCount} - h.imageCount - h.targetCount;
}

void SwapRecords(uint8_t* table, uint32_t count, uint32_t stride, const uint8_t* offsets16, uint32_t n16,
                 const uint8_t* offsets32, uint32_t n32) {
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t* record = table + uint64_t{i} * stride;
        for (uint32_t k = 0; k < n16; ++k) SwapCopy16(record + offsets16[k], record + offsets16[k]);
        for (uint32_t k = 0; k < n32; ++k) SwapCopy32(record + offsets32[k], record + offsets32[k]);
    }
}

}  // namespace texture_pack_detail

void SwapTexturePackHeaderInPlace(void* header) {
    auto* h = static_cast<uint8_t*>(header);
    SwapAssetHeaderInPlace(h);
    SwapCopy16(h + 38, h + 38);
    SwapCopy32(h + 44, h + 44);
    for (uint32_t offset = 56; offset <= 70; offset += 2) SwapCopy16(h + offset, h + offset);
}

void SwapTexturePackTablesInPlace(uint8_t* copy) {
    using namespace texture_pack_detail;
    const TexturePackHeader& h = HeaderOf(copy);
    const uint32_t hashes = uint32_t{h.nameCount} + h.animCount;
    static constexpr uint8_t kWord[1] = {0};
    SwapRecords(copy + TableStart(h, h.nameHashPos), hashes, 4, nullptr, 0, kWord, 1);
    static constexpr uint8_t kDesc16[2] = {24, 26};
    static constexpr uint8_t kDesc32[3] = {0, 4, 8};
    SwapRecords(copy + TableStart(h, h.imageDescPos), uint32_t{h.imageCount} + h.targetCount, 48, kDesc16, 2,
                kDesc32, 3);
    static constexpr uint8_t kAnim16[1] = {2};
    SwapRecords(copy + TableStart(h, h.animTablePos), h.animCount, 16, kAnim16, 1, nullptr, 0);
    static constexpr uint8_t kRect16[6] = {0, 2, 4, 6, 8, 10};
    SwapRecords(copy + TableStart(h, h.subRectPos), SubRectCount(h), 24, kRect16, 6, nullptr, 0);
    static constexpr uint8_t kKey16[1] = {0};
    static constexpr uint8_t kKey32[10] = {16, 20, 24, 28, 32, 36, 40, 44, 48, 52};
    SwapRecords(copy + TableStart(h, h.animKeyPos), h.animKeyCount, 80, kKey16, 1, kKey32, 10);
    if (h.version > kTexturePackNameTableVersion) {
        static constexpr uint8_t kOffset16[1] = {0};
        SwapRecords(copy + TableStart(h, h.nameOffsetPos), h.nameCount, 2, kOffset16, 1, nullptr, 0);
    }
}

uint64_t TexturePackCopySize(const TexturePackHeader& header) {
    return 4u * (uint64_t{header.bodyWords} + header.tablesWords);
}

bool ValidateTexturePackHeader(const TexturePackHeader& h, uint64_t fileSize) {
    using namespace texture_pack_detail;
    if (std::memcmp(h.tag, "Q7TX", 4) != 0) return false;
    if (h.headerSize < sizeof(TexturePackHeader) || fileSize < sizeof(TexturePackHeader)) return false;
    if (4u * uint64_t{h.bodyWords} < h.headerSize) return false;
    if (uint64_t{h.headerSize} + h.bodySize > fileSize) return false;
    const uint64_t copySize = TexturePackCopySize(h);
    if (copySize > fileSize) return false;
    if (uint32_t{h.imageCount} + h.targetCount > h.nameCount) return false;
    struct Table {
        uint16_t pos;
        uint64_t bytes;
    };
    const Table tables[] = {
        {h.nameHashPos, 4u * (uint64_t{h.nameCount} + h.animCount)},
        {h.imageDescPos, 48u * (uint64_t{h.imageCount} + h.targetCount)},
        {h.animTablePos, 16u * uint64_t{h.animCount}},
        {h.sortedIndexPos, uint64_t{h.nameCount} + h.animCount},
        {h.subRectPos, 24u * uint64_t{SubRectCount(h)}},
        {h.animKeyPos, 80u * uint64_t{h.animKeyCount}},
        {h.nameOffsetPos, h.version > kTexturePackNameTableVersion ? 2u * uint64_t{h.nameCount} : 0u},
    };
    for (const Table& t : tables) {
        if (t.bytes != 0 && !RangeInside(TableStart(h, t.pos), t.bytes, copySize)) return false;
    }
    return true;
}

bool ValidateTexturePackTables(const uint8_t* copy, uint64_t copySize) {
    using namespace texture_pack_detail;
    const TexturePackHeader& h = HeaderOf(copy);
    const uint8_t* sorted = copy + TableStart(h, h.sortedIndexPos);
    for (uint32_t i = 0; i < h.nameCount; ++i) {
        if (sorted[i] >= h.nameCount) return false;
    }
    for (uint32_t i = 0; i < h.animCount; ++i) {
        if (sorted[h.nameCount + i] >= h.animCount) return false;
    }
    const auto* rects = reinterpret_cast<const TEXTURE_SUB_RECT*>(copy + TableStart(h, h.subRectPos));
    for (uint32_t i = 0; i < SubRectCount(h); ++i) {
        if (rects[i].image >= uint32_t{h.imageCount} + h.targetCount) return false;
    }
    const auto* anims = reinterpret_cast<const TEXTURE_ANIME_DESC*>(copy + TableStart(h, h.animTablePos));
    for (uint32_t i = 0; i < h.animCount; ++i) {
        if (uint32_t{anims[i].firstKey} + anims[i].keyCount > h.animKeyCount) return false;
    }
    if (h.version > kTexturePackNameTableVersion) {
        const uint64_t table = TableStart(h, h.nameOffsetPos);
        for (uint32_t i = 0; i < h.nameCount; ++i) {
            uint16_t offset;
            std::memcpy(&offset, copy + table + 2u * i, 2);
            if (!TextInside(copy, table + offset, copySize)) return false;
        }
    } else {
        const auto* descs = reinterpret_cast<const TEXTURE_IMAGE_DESC*>(copy + TableStart(h, h.imageDescPos));
        for (uint32_t i = 0; i < uint32_t{h.imageCount} + h.targetCount; ++i) {
            if (!TextInside(copy, 4u * (uint64_t{h.bodyWords} + descs[i].nameWord), copySize)) return false;
        }
    }
    return true;
}

const char* TexturePackName(const uint8_t* copy, uint32_t index) {
    using namespace texture_pack_detail;
    const TexturePackHeader& h = HeaderOf(copy);
    if (index >= h.nameCount) return nullptr;
    if (h.version > kTexturePackNameTableVersion) {
        const uint64_t table = TableStart(h, h.nameOffsetPos);
        uint16_t offset;
        std::memcpy(&offset, copy + table + 2u * index, 2);
        return reinterpret_cast<const char*>(copy + table + offset);
    }
    if (index >= uint32_t{h.imageCount} + h.targetCount) return nullptr;
    const auto* descs = reinterpret_cast<const TEXTURE_IMAGE_DESC*>(copy + TableStart(h, h.imageDescPos));
    return reinterpret_cast<const char*>(copy + 4u * (uint64_t{h.bodyWords} + descs[index].nameWord));
}

}  // namespace varo
