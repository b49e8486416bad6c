// Light probe files: the checks, the copy and release.
#include "engine/model/res_sh_mesh.h"

#include <cstring>

#include "engine/foundation/memory/allocator.h"

namespace varo {

bool CResShMesh::Setup(uint8_t allocatorId, void* data, uint32_t size) {
    if (IsLoaded()) return false;
    AssetHead head;
    if (ReadAssetHead(data, size, kHeaderSize, 0xFFFF, &head) != AssetHeadCheck::kOk || head.tag != kTag || head.swap)
        return false;
    const auto* bytes = static_cast<const uint8_t*>(data);
    const AssetReader r(data, size, false);
    const uint64_t named = r.U16(0x20);
    // Each position takes 16 bytes and each probe 144 (nine 16-byte vectors): 2 positions and 3
    // probes need 32 + 432 = 464.
    const uint64_t probes = 16ull * r.U32(0x24) + 144ull * r.U32(0x28);
    // Section offsets are stored in 4-byte units. Fields 0x32 and 0x3C are checked with length 0,
    // so their extent is not verified here.
    if (!AssetRangeInside(head, 4ull * r.U16(0x36), 4 * named) || !AssetRangeInside(head, 4ull * r.U16(0x38), 2 * named) ||
        !AssetRangeInside(head, 4ull * r.U16(0x3E), probes) || !AssetRangeInside(head, 4ull * r.U16(0x32), 0) ||
        !AssetRangeInside(head, 4ull * r.U16(0x3C), 0)) {
        return false;
    }
    // Each u16 in the 0x38 section must be below the named count; repeated values pass.
    for (uint64_t i = 0; i < named; ++i) {
        if (r.U16(head.dataStart + 4ull * r.U16(0x38) + 2 * i) >= named) return false;
    }
    // A size of 100 gives 128, leaving 28 tail bytes to zero.
    const uint32_t rounded = (size + 31u) & ~31u;
    auto* copy = static_cast<uint8_t*>(AllocateFromAllocator(rounded, allocatorId & kAreaIdMask, {32, 0}));
    if (copy == nullptr) return false;
    std::memcpy(copy, bytes, size);
    std::memset(copy + size, 0, rounded - size);
    m_pData = copy;
    // Bit 7 concerns only the caller's bytes; the copy belongs to this object, so Release needs
    // the bare area id.
    m_allocatorId = allocatorId & kAreaIdMask;
    if (allocatorId != 0 && (allocatorId & kResNotOwnedBit) == 0) FreeToAllocator(data, allocatorId & kAreaIdMask);
    return true;
}

void CResShMesh::Release() {
    if (IsLoaded() && m_allocatorId != 0) FreeToAllocator(m_pData, m_allocatorId);
    m_pData = s_template.bytes;
    m_allocatorId = 0;
}

}  // namespace varo
