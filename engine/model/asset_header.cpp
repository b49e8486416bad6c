// The asset head check and the in-place field conversions.
#include "engine/model/asset_header.h"

#include <cstdio>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/bad_data.h"

namespace varo {

// Validates the 16-byte head of an asset image, flips fields between byte orders in place, and
// turns a refusal into a bad-data report. ReadAssetHead reads through an AssetReader and changes
// nothing in the image, so it has to run before SwapAssetHead and the run helpers rewrite bytes.
// The swap helpers check no ranges; their callers must have done so.
void SwapU16Run(uint8_t* base, uint64_t offset, uint64_t count) {
    for (uint64_t i = 0; i < count; ++i) SwapU16At(base, offset + 2 * i);
}

void SwapU32Run(uint8_t* base, uint64_t offset, uint64_t count) {
    for (uint64_t i = 0; i < count; ++i) SwapU32At(base, offset + 4 * i);
}

AssetHeadCheck ReadAssetHead(const void* data, uint64_t size, uint16_t minHeaderSize, uint16_t versionLimit,
                             AssetHead* out) {
    if (data == nullptr || out == nullptr || size < minHeaderSize || size < sizeof(Q7_FILE_HEADER) ||
        (reinterpret_cast<uintptr_t>(data) & 3u) != 0) {
        return AssetHeadCheck::kTooShort;
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    const AssetReader reader(data, size, bytes[8] == 1);
    AssetHead head;
    head.tag = LoadU32(bytes);
    head.swap = reader.Swapped();
    head.headerSize = reader.U16(4);
    head.version = reader.U16(6);
    // Tested before the sizes, so a version above the limit answers kVersion even when its sizes
    // would also fail.
    if (versionLimit != 0xFFFF && head.version > versionLimit) return AssetHeadCheck::kVersion;
    head.dataStart = uint64_t{reader.U16(10)} * 4u;
    head.end = uint64_t{head.headerSize} + reader.U32(12);
    // With header size 16, data offset 4 and data size 100, dataStart is 16 and end is 116, so at
    // least 116 bytes must be held. The sums are 64-bit and cannot wrap.
    if (head.headerSize < minHeaderSize || head.headerSize > size || head.end > size ||
        head.dataStart < minHeaderSize || head.dataStart > head.end) {
        return AssetHeadCheck::kBadHead;
    }
    *out = head;
    return AssetHeadCheck::kOk;
}

bool GiveBackImageOfLaterVersion(void* data, uint8_t allocatorId) {
    if (data == nullptr || allocatorId == 0 || (allocatorId & ~kAreaIdMask) != 0) return false;
    FreeToAllocator(data, allocatorId);
    return true;
}

// The flag at byte 8 keeps its value, so a later ReadAssetHead would still swap; a second call
// here undoes the first.
void SwapAssetHead(uint8_t* image) {
    SwapU16At(image, 4);
    SwapU16At(image, 6);
    SwapU16At(image, 10);
    SwapU32At(image, 12);
}

const char* AssetHeadCheckText(AssetHeadCheck check) {
    switch (check) {
        case AssetHeadCheck::kOk: return "";
        case AssetHeadCheck::kTooShort: return "shorter than its header, or not 4-byte aligned";
        case AssetHeadCheck::kVersion: return "a version above what this kind reads";
        case AssetHeadCheck::kBadHead: return "header size, data start or data size outside the image";
    }
    return "an unknown head check";
}

void ReportBadAsset(const char* kind, uint32_t nameHash, AssetFault fault, const char* what) {
    char name[48];  // assets are known by their name hash
    // The suffix takes 11 characters, so a kind of up to 36 fits; snprintf cuts a longer one.
    std::snprintf(name, sizeof(name), "%s 0x%08X", kind != nullptr ? kind : "asset", nameHash);
    const DataPlace place = fault == AssetFault::kHead ? DataPlace{name, 0, "asset head"}
                                                       : DataPlace{name, kNoDataOffset, "tables"};
    ReportBadData(place, "%s", what != nullptr ? what : "");
}

}  // namespace varo
