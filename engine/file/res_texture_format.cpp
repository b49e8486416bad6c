// Texture pack byte order and bounds checks. Every range is computed in 64 bits, so no count or
// offset of a file can wrap an address past the bytes that were checked.
#include "engine/file/res_texture_format.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/foundation/bad_data.h"
#include "engine/foundation/pack_header.h"

namespace varo {

// Converts a texture pack's byte order, checks its header and tables, and looks up its names, all
// on one flat byte copy that begins with the header. Table addresses come from header fields, so
// the order is fixed: header into host order, header check, tables into host order, table check,
// then name lookups. A check answers false at its first fault. The table conversion and the name
// lookup test no table ranges themselves and lean on the earlier checks. The constant here is a
// pack without entries, whose body starts at word 18, byte 72, right behind the header.
const TexturePackHeader kEmptyTexturePackHeader = {
    {'Q', '7', 'T', 'X'}, 72, 0, 0, 0, 18, 0, {}, 0, 0, 0, 0, 0, 0, 0, 0, {}, 0, {}, 0, 0, 0, 0, 0, 0, 0, 0,
};

namespace texture_pack_detail {

// The bytes are viewed in place, so `copy` must start with the header and be aligned for its
// 32-bit fields.
const TexturePackHeader& HeaderOf(const uint8_t* copy) {
    return *reinterpret_cast<const TexturePackHeader*>(copy);
}

// Byte offset in the file of the table at word position `pos` from B.
uint64_t TableStart(const TexturePackHeader& h, uint16_t pos) {
    // With B = 18 and pos = 10 the table starts at byte 4 x 28 = 112.
    return 4u * (uint64_t{h.bodyWords} + pos);
}

// The start is compared first, so `limit - start` cannot wrap below zero. Start 80 with 24 bytes
// and limit 100 fails, as only 20 bytes are left.
bool RangeInside(uint64_t start, uint64_t bytes, uint64_t limit) {
    return start <= limit && bytes <= limit - start;
}

// True when a zero-terminated text starts at `offset` inside the first `size` bytes.
bool TextInside(const uint8_t* copy, uint64_t offset, uint64_t size) {
    // Keeps `size - offset` above zero, so the search below stays inside the copy.
    if (offset >= size) return false;
    return std::memchr(copy + offset, 0, static_cast<size_t>(size - offset)) != nullptr;
}

// Needs N >= A + T, or the unsigned subtraction wraps to a huge count. N = 10, A = 3, T = 1 gives
// 6.
uint32_t SubRectCount(const TexturePackHeader& h) {
    return uint32_t{h.nameCount} - h.imageCount - h.targetCount;
}

// The offset lists name the 16-bit and 32-bit fields inside one record; bytes not listed stay as
// they are. A list may be null when its count is 0.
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
    // The eight 16-bit fields from nameHashPos (56) to nameOffsetPos (70) lie side by side.
    for (uint32_t offset = 56; offset <= 70; offset += 2) SwapCopy16(h + offset, h + offset);
}

// Converts each table once; a second call would turn the fields back. The sorted index table is
// left out because its entries are single bytes.
void SwapTexturePackTablesInPlace(uint8_t* copy) {
    using namespace texture_pack_detail;
    // Counts and positions are read from the copy while its tables are rewritten, which works
    // because the tables start at or after the end of the header.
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
    static constexpr uint8_t kRect16[10] = {0, 2, 4, 6, 8, 10, 12, 14, 16, 18};
    SwapRecords(copy + TableStart(h, h.subRectPos), SubRectCount(h), 24, kRect16, 10, nullptr, 0);
    static constexpr uint8_t kKey16[1] = {0};
    // The ten floats of a key: uvRect at 16, positionRect at 32, speedU at 48 and speedV at 52.
    static constexpr uint8_t kKey32[10] = {16, 20, 24, 28, 32, 36, 40, 44, 48, 52};
    SwapRecords(copy + TableStart(h, h.animKeyPos), h.animKeyCount, 80, kKey16, 1, kKey32, 10);
    // Up to version 100 nameOffsetPos has not been range-checked, so nothing may be converted
    // there.
    if (h.version > kTexturePackNameTableVersion) {
        static constexpr uint8_t kOffset16[1] = {0};
        SwapRecords(copy + TableStart(h, h.nameOffsetPos), h.nameCount, 2, kOffset16, 1, nullptr, 0);
    }
}

// B counts words from the start of the file, so the sum covers the header too: B = 18 and 100
// table words give 472 bytes.
uint64_t TexturePackCopySize(const TexturePackHeader& header) {
    return 4u * (uint64_t{header.bodyWords} + header.tablesWords);
}

namespace {

// Reports a refused pack (when asked to) and answers false.
bool RefusePack(const char* reportAs, uint64_t offset, const char* record, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
bool RefusePack(const char* reportAs, uint64_t offset, const char* record, const char* format, ...) {
    // Without a name to report under, the check fails silently.
    if (reportAs == nullptr) return false;
    char what[192];
    va_list args;
    va_start(args, format);
    std::vsnprintf(what, sizeof(what), format, args);
    va_end(args);
    // The finished text goes through "%s", so a percent sign in it is not taken as a format again.
    ReportBadData({reportAs, offset, record}, "%s", what);
    return false;
}

}  // namespace

bool ValidateTexturePackHeader(const TexturePackHeader& h, uint64_t fileSize, const char* reportAs) {
    using namespace texture_pack_detail;
    using ull = unsigned long long;
    constexpr const char* kHeader = "texture pack header";
    if (std::memcmp(h.tag, "Q7TX", 4) != 0) return RefusePack(reportAs, 0, kHeader, "no \"Q7TX\" tag");
    if (h.headerSize < sizeof(TexturePackHeader) || fileSize < sizeof(TexturePackHeader)) {
        return RefusePack(reportAs, 0, kHeader, "header size %u in a %llu-byte file", unsigned{h.headerSize},
                          ull{fileSize});
    }
    // Table positions count upward from B, so this keeps every table clear of the header. For a
    // 72-byte header the smallest B that passes is 18.
    if (4u * uint64_t{h.bodyWords} < h.headerSize) {
        return RefusePack(reportAs, 0, kHeader, "the body starts inside the header");
    }
    // Widened to 64 bits first, since a bodySize near the 32-bit maximum would otherwise wrap to a
    // small sum and pass.
    if (uint64_t{h.headerSize} + h.bodySize > fileSize) {
        return RefusePack(reportAs, 0, kHeader, "header and body need %llu bytes, the file has %llu",
                          ull{uint64_t{h.headerSize} + h.bodySize}, ull{fileSize});
    }
    const uint64_t copySize = TexturePackCopySize(h);
    if (copySize > fileSize) {
        return RefusePack(reportAs, 0, kHeader, "the tables end at %llu, past the file's %llu bytes",
                          ull{copySize}, ull{fileSize});
    }
    // Must come before the table list below, whose sub-rectangle size uses SubRectCount().
    if (uint32_t{h.imageCount} + h.targetCount > h.nameCount) {
        return RefusePack(reportAs, 0, kHeader, "%u images and %u targets but %u names", unsigned{h.imageCount},
                          unsigned{h.targetCount}, unsigned{h.nameCount});
    }
    struct Table {
        const char* name;
        uint16_t pos;
        uint64_t bytes;
    };
    // The factors are the record sizes in bytes and must match the strides in
    // SwapTexturePackTablesInPlace(). Up to version 100 the name offset table counts as 0 bytes.
    const Table tables[] = {
        {"name-hash table", h.nameHashPos, 4u * (uint64_t{h.nameCount} + h.animCount)},
        {"image table", h.imageDescPos, 48u * (uint64_t{h.imageCount} + h.targetCount)},
        {"animation table", h.animTablePos, 16u * uint64_t{h.animCount}},
        {"sorted index table", h.sortedIndexPos, uint64_t{h.nameCount} + h.animCount},
        {"sub-rectangle table", h.subRectPos, 24u * uint64_t{SubRectCount(h)}},
        {"animation key table", h.animKeyPos, 80u * uint64_t{h.animKeyCount}},
        {"name offset table", h.nameOffsetPos, h.version > kTexturePackNameTableVersion ? 2u * uint64_t{h.nameCount} : 0u},
    };
    for (const Table& t : tables) {
        // An empty table may have any position, as no entry of it is read. The limit is the copied
        // size and not the file size, because the tables are later read from the copy.
        if (t.bytes != 0 && !RangeInside(TableStart(h, t.pos), t.bytes, copySize)) {
            return RefusePack(reportAs, TableStart(h, t.pos), t.name, "%llu bytes run past the copied %llu",
                              ull{t.bytes}, ull{copySize});
        }
    }
    return true;
}

bool ValidateTexturePackTables(const uint8_t* copy, uint64_t copySize, const char* reportAs) {
    using namespace texture_pack_detail;
    const TexturePackHeader& h = HeaderOf(copy);
    const uint64_t sortedAt = TableStart(h, h.sortedIndexPos);
    const uint8_t* sorted = copy + sortedAt;
    for (uint32_t i = 0; i < h.nameCount; ++i) {
        // The first N entries index names and the next M index animations, so each part has its
        // own bound.
        if (sorted[i] >= h.nameCount) {
            return RefusePack(reportAs, sortedAt + i, "sorted index table", "name index %u is not below %u",
                              unsigned{sorted[i]}, unsigned{h.nameCount});
        }
    }
    for (uint32_t i = 0; i < h.animCount; ++i) {
        if (sorted[h.nameCount + i] >= h.animCount) {
            return RefusePack(reportAs, sortedAt + h.nameCount + i, "sorted index table",
                              "animation index %u is not below %u", unsigned{sorted[h.nameCount + i]},
                              unsigned{h.animCount});
        }
    }
    const uint64_t rectsAt = TableStart(h, h.subRectPos);
    const auto* rects = reinterpret_cast<const TEXTURE_SUB_RECT*>(copy + rectsAt);
    for (uint32_t i = 0; i < SubRectCount(h); ++i) {
        // Images and render targets share one numbering: with A = 3 and T = 1, image 3 is the
        // render target and 4 is refused.
        if (rects[i].image >= uint32_t{h.imageCount} + h.targetCount) {
            return RefusePack(reportAs, rectsAt + sizeof(TEXTURE_SUB_RECT) * i, "sub-rectangle table",
                              "sub-rectangle %u names image %u of %u", i, unsigned{rects[i].image},
                              uint32_t{h.imageCount} + h.targetCount);
        }
    }
    const uint64_t animsAt = TableStart(h, h.animTablePos);
    const auto* anims = reinterpret_cast<const TEXTURE_ANIME_DESC*>(copy + animsAt);
    for (uint32_t i = 0; i < h.animCount; ++i) {
        // The sum may equal the key count: first key 10 with 5 keys ends at key 14 and fits a
        // table of 15.
        if (uint32_t{anims[i].firstKey} + anims[i].keyCount > h.animKeyCount) {
            return RefusePack(reportAs, animsAt + sizeof(TEXTURE_ANIME_DESC) * i, "animation table",
                              "animation %u's keys run past the %u keys", i, unsigned{h.animKeyCount});
        }
    }
    if (h.version > kTexturePackNameTableVersion) {
        const uint64_t table = TableStart(h, h.nameOffsetPos);
        for (uint32_t i = 0; i < h.nameCount; ++i) {
            uint16_t offset;
            std::memcpy(&offset, copy + table + 2u * i, 2);
            // The offset counts bytes from the start of the name offset table, not from B. Here
            // all N names are checked, the sub-rectangles' included.
            if (!TextInside(copy, table + offset, copySize)) {
                return RefusePack(reportAs, table + 2u * i, "name offset table",
                                  "name %u is not a terminated text inside the copy", i);
            }
        }
    } else {
        const uint64_t descsAt = TableStart(h, h.imageDescPos);
        const auto* descs = reinterpret_cast<const TEXTURE_IMAGE_DESC*>(copy + descsAt);
        for (uint32_t i = 0; i < uint32_t{h.imageCount} + h.targetCount; ++i) {
            // nameWord counts words from B, and the 64-bit sum keeps a large value from wrapping
            // back into the copy.
            if (!TextInside(copy, 4u * (uint64_t{h.bodyWords} + descs[i].nameWord), copySize)) {
                return RefusePack(reportAs, descsAt + sizeof(TEXTURE_IMAGE_DESC) * i, "image table",
                                  "image %u's name is not a terminated text inside the copy", i);
            }
        }
    }
    return true;
}

// The result points into `copy` and lasts only as long as those bytes do.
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
    // In this layout only image descriptors carry names, so sub-rectangles have none: with N = 10
    // and A + T = 4, index 7 answers null.
    if (index >= uint32_t{h.imageCount} + h.targetCount) return nullptr;
    const auto* descs = reinterpret_cast<const TEXTURE_IMAGE_DESC*>(copy + TableStart(h, h.imageDescPos));
    return reinterpret_cast<const char*>(copy + 4u * (uint64_t{h.bodyWords} + descs[index].nameWord));
}

}  // namespace varo
