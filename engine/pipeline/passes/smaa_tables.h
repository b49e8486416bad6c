// Generators for the two lookup images of the morphological antialiasing technique: the
// 64x16 R8 search image (end-of-line distance corrections decoded from a bilinear fetch of
// four edges) and the 160x560 R8G8 area image (coverage areas per edge pattern, distance
// pair and subsample offset). Both are pure functions of nothing: same bytes on every call.
// The data build writes them into a lookup file, which start-up reads instead of computing them.
#pragma once

#include <cstdint>

namespace varo {

inline constexpr uint32_t kSmaaAreaWidth = 160;
inline constexpr uint32_t kSmaaAreaHeight = 560;
inline constexpr uint32_t kSmaaAreaPitch = kSmaaAreaWidth * 2;
inline constexpr uint32_t kSmaaAreaBytes = kSmaaAreaPitch * kSmaaAreaHeight;
inline constexpr uint32_t kSmaaSearchWidth = 64;
inline constexpr uint32_t kSmaaSearchHeight = 16;
inline constexpr uint32_t kSmaaSearchBytes = kSmaaSearchWidth * kSmaaSearchHeight;

// Orthogonal half: 5x5 blocks of 16x16 texels (block = crossing-edge code 0,1,3,4 of each
// end; texel = square root of the left/right distance), one 80-row band per offset below.
inline constexpr uint32_t kSmaaOrthoBlock = 16;
inline constexpr uint32_t kSmaaOrthoOffsetCount = 7;
// Diagonal half (x >= 80): 4x4 blocks of 20x20 texels (linear distances), five bands.
inline constexpr uint32_t kSmaaDiagBlock = 20;
inline constexpr uint32_t kSmaaDiagOffsetCount = 5;

// Writes the search image, row-major with a 64-byte pitch. Values are 0, 127 or 254.
void GenerateSmaaSearchTexture(uint8_t out[kSmaaSearchBytes]);

// Writes the area image, row-major, two bytes (R, G) per texel, 320-byte pitch.
void GenerateSmaaAreaTexture(uint8_t out[kSmaaAreaBytes]);

// The lookup file the data build writes (dx11/shader/smaa_lookup.bin), so that start-up copies
// the images instead of computing them: a 16-byte header, then the area image and the search
// image as above. Header, in the host's byte order: "SMLU", the area image's width and height
// and the search image's (uint16 each), the CRC-32 of the two images.
inline constexpr uint32_t kSmaaLookupHeaderBytes = 16;
inline constexpr uint32_t kSmaaLookupFileBytes = kSmaaLookupHeaderBytes + kSmaaAreaBytes + kSmaaSearchBytes;
inline constexpr char kSmaaLookupFilePath[] = "#/shader/smaa_lookup.bin";

// Writes the whole lookup file.
void BuildSmaaLookupFile(uint8_t out[kSmaaLookupFileBytes]);

// Why a lookup file's bytes cannot be taken: null when they can. A file of another size, another
// header or other image bytes than its checksum says is refused.
const char* CheckSmaaLookupFile(const void* data, uint32_t size);

// Takes the images from a lookup file for GetSmaaLookupImages. False (and nothing taken) when
// CheckSmaaLookupFile refuses the bytes. Main thread, before the images are first used.
bool SetSmaaLookupImagesFromFile(const void* data, uint32_t size);

// Both images in storage that lives for the whole process: the lookup file's when one was
// taken, else generated here on the first call. Later calls return the same storage.
struct SmaaLookupImages {
    const uint8_t* area;  // kSmaaAreaBytes
    const uint8_t* search;  // kSmaaSearchBytes
    bool fromFile;  // taken from a lookup file, not computed
};
SmaaLookupImages GetSmaaLookupImages();

// The two coverage areas (R, G) of one orthogonal pattern (0..15: bit 0 left-down, bit 1
// right-down, bit 2 left-up, bit 3 right-up crossing edge) at integer distances, biased by a
// subsample offset. Exposed for tests and tools.
void SmaaAreaOrtho(uint32_t pattern, double left, double right, double offset, double out[2]);

}  // namespace varo
