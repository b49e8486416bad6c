// The texture pack file (tag "Q7TX"): a 72-byte header, then at word B (the u16 at offset 10)
// the tables, each placed by a word offset from B, and after the tables the DDS images. These
// records and the checks below are what make every table address of a pack safe: a pack is used
// only after ValidateTexturePackHeader (header in host order) and ValidateTexturePackTables
// (tables in host order) have passed on it.
#pragma once

#include <cstdint>

namespace varo {

struct TexturePackHeader {
    char tag[4];  // "Q7TX"
    uint16_t headerSize;  // bytes
    uint16_t version;  // up to 100: names through the image descriptors; above: the name-offset table
    uint8_t swapFlag;  // 1: the multi-byte fields were written in the other byte order
    uint8_t byte9;
    uint16_t bodyWords;  // B: where the tables' word offsets count from
    uint32_t bodySize;  // bytes
    uint8_t unread16[16];
    uint8_t imageCount;  // A: images with pixel data in the file
    uint8_t byte33;
    uint8_t nameCount;  // N: A images, then T render targets, then the sub-rectangles
    uint8_t targetCount;  // T: render targets the pack declares
    uint8_t animCount;  // M: UV animations
    uint8_t byte37;
    uint16_t animKeyCount;  // keys of all animations together
    uint8_t noAnimState;  // not 0: the resource makes no animation state of its own
    uint8_t byte41[3];
    uint32_t imageGpuSize;  // video memory of the A images
    uint8_t unread48[8];
    uint16_t nameHashPos;  // N name hashes, then M animation name hashes (u32)
    uint16_t imageDescPos;  // A + T image descriptors
    uint16_t animTablePos;  // M animation records
    uint16_t tablesWords;  // the tables end at word B + this; the DDS images follow
    uint16_t sortedIndexPos;  // N u8 name indices in ascending hash order, then M animation indices
    uint16_t subRectPos;  // N - A - T sub-rectangles
    uint16_t animKeyPos;  // animKeyCount keys
    uint16_t nameOffsetPos;  // versions above 100: N u16 byte offsets of the names' texts
};
static_assert(sizeof(TexturePackHeader) == 72);

inline constexpr uint16_t kTexturePackNameTableVersion = 100;  // above this: the name-offset table

struct TEXTURE_IMAGE_DESC {
    uint32_t nameWord;  // versions up to 100: word offset from B of the name's text
    uint32_t imageOffset;  // of the DDS image, from the end of the tables
    uint32_t imageSize;  // bytes of the DDS image
    uint8_t unread12[12];
    uint16_t width;
    uint16_t height;
    uint8_t unread28[20];
};
static_assert(sizeof(TEXTURE_IMAGE_DESC) == 48);

struct TEXTURE_ANIME_DESC {
    uint8_t byte0;
    uint8_t keyCount;
    uint16_t firstKey;
    uint8_t unread4[12];
};
static_assert(sizeof(TEXTURE_ANIME_DESC) == 16);

// An atlas entry: a rectangle of one of the pack's images, with its slice information (how a
// frame drawn from it stretches without distorting its borders): flags bit 0 sliced, bit 1
// sliced horizontally, bit 2 vertically; the horizontal band from sliceLeft to sliceRight and the
// vertical band from sliceTop to sliceBottom, in texels of the entry.
struct TEXTURE_SUB_RECT {
    uint16_t image;  // the image or render target (index below A + T) it lies in
    uint16_t sliceFlags;
    uint16_t x;
    uint16_t y;
    uint16_t width;
    uint16_t height;
    uint16_t sliceLeft;
    uint16_t sliceRight;
    uint16_t sliceTop;
    uint16_t sliceBottom;
    uint8_t unread4[4];
};
static_assert(sizeof(TEXTURE_SUB_RECT) == 24);

// One key of a UV animation. The same record is a quad of the pack's compositing frames: the
// keys an animation shows in one frame (from its current key up to a key whose duration is
// above 0) are drawn into the pack's render targets, each moved by the key's offset pair.
struct TEXTURE_ANIME_KEY {
    int16_t duration;  // frames; 0 chains into the next key, below 0 holds; above 0 ends a frame
    uint8_t mode;  // UV step 0/1 scroll, 2 step by 1/speed; geometry 0 corner, 1 centred
    uint8_t filter;  // not 0: linear filtering of the source texture
    uint8_t blend;  // 1 alpha, 2 additive, 3 subtractive, 4 off, other unchanged
    uint8_t textureIndex;  // the pack's texture drawn (a name index)
    uint8_t page;  // the render target drawn into
    uint8_t byte7;
    uint8_t color[4];  // multiplier, 128 = 1.0
    uint8_t unread12[4];
    float uvRect[4];  // u, v, width, height
    float positionRect[4];  // x, y, width, height as fractions of the target
    float speedU;
    float speedV;
    uint8_t unread56[24];
};
static_assert(sizeof(TEXTURE_ANIME_KEY) == 80);

// The header a texture resource without a pack points at: tag "Q7TX", header size 72, every
// count 0.
extern const TexturePackHeader kEmptyTexturePackHeader;

// Converts the header's multi-byte fields (the common asset fields and those at 38, 44 and
// 56-70). Converting twice restores the stored bytes.
void SwapTexturePackHeaderInPlace(void* header);
// Converts the tables of a pack copy whose header is already in host order and valid.
void SwapTexturePackTablesInPlace(uint8_t* copy);

// Bytes of the header and tables a resource copies: 4 x (B + tables size).
uint64_t TexturePackCopySize(const TexturePackHeader& header);
// The header checks (host order): tag, header size, the header inside the body start, header +
// body and the copied tables inside the file, N >= A + T, and every table's range inside the
// copied bytes. With `reportAs` (the pack's name) a failed check is reported as bad data.
bool ValidateTexturePackHeader(const TexturePackHeader& header, uint64_t fileSize, const char* reportAs = nullptr);
// The table checks on a copy in host order that passed the header checks: sorted-index values
// below their counts, sub-rectangles inside an image or render target, every animation's keys
// inside the key table, and the names of the images and render targets inside the copy and
// zero-terminated. With `reportAs` a failed check is reported as bad data.
bool ValidateTexturePackTables(const uint8_t* copy, uint64_t copySize, const char* reportAs = nullptr);

// The text of name `index` of a valid pack copy (null when the version's layout gives it none).
const char* TexturePackName(const uint8_t* copy, uint32_t index);

}  // namespace varo
