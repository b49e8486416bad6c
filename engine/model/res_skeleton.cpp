// Skeleton image checks, byte-order conversion and lookups. The checks read the file in its own
// order before anything is converted, so a refused image is left exactly as it came.
#include "engine/model/res_skeleton.h"

#include "engine/foundation/memory/allocator.h"

namespace varo {
namespace skeleton_detail {

// Byte offsets (from the file start) and sizes of the tables a skeleton head names.
struct SkeletonTables {
    uint64_t bind, matrixB, pose, hashes, parents, order, flags, tableE, tableF, tableG, tableH, names;
    uint32_t n, c1, c2, c3;
    uint64_t spans[12][2];  // each table's [start, end); the last: the whole name block
};

// The optional node-name block (field 0x3A, 0 = none): a u32 byte length, then exactly one
// zero-terminated name per bone inside that length.
bool ReadNames(const AssetReader& r, const AssetHead& head, SkeletonTables* t) {
    t->names = 0;
    t->spans[11][0] = t->spans[11][1] = 0;
    const uint64_t offset = uint64_t{r.U16(0x3A)} * 4u;
    if (offset == 0) return true;
    if (!AssetRangeInside(head, offset, 4)) return false;
    const uint64_t at = head.dataStart + offset;
    const uint64_t bytes = r.U32(at);
    if (!AssetRangeInside(head, offset + 4, bytes)) return false;
    uint64_t cursor = at + 4;
    const uint64_t end = cursor + bytes;
    for (uint32_t i = 0; i < t->n; ++i) {
        while (cursor < end && r.U8(cursor) != 0) ++cursor;
        if (cursor >= end) return false;  // a name runs past the block
        ++cursor;
    }
    t->names = at;
    // The names are bytes and stay as they are, but a table laid over them would be swapped in
    // place and move their ends: the block counts as a table of its own.
    t->spans[11][0] = at;
    t->spans[11][1] = end;
    return true;
}

bool ReadTables(const AssetReader& r, const AssetHead& head, SkeletonTables* t) {
    t->n = r.U16(0x20);
    t->c1 = r.U8(0x23);
    t->c2 = r.U8(0x38);
    t->c3 = r.U8(0x39);
    const uint64_t n = t->n;
    struct Range {
        uint64_t* at;
        uint16_t field;  // 0: the data area start itself
        uint64_t bytes;
    };
    const Range ranges[] = {
        {&t->bind, 0, 48 * n},          {&t->matrixB, 0x24, 48 * n},    {&t->pose, 0x26, 48 * n},
        {&t->hashes, 0x28, 4 * n},      {&t->parents, 0x2A, 2 * n},     {&t->order, 0x2C, 2 * n},
        {&t->flags, 0x2E, n},           {&t->tableE, 0x30, 2 * n},      {&t->tableF, 0x32, 64u * t->c1},
        {&t->tableG, 0x34, 4u * t->c2}, {&t->tableH, 0x36, 16u * t->c3},
    };
    for (uint32_t i = 0; i < 11; ++i) {
        const Range& range = ranges[i];
        const uint64_t offset = range.field == 0 ? 0 : uint64_t{r.U16(range.field)} * 4u;
        if (!AssetRangeInside(head, offset, range.bytes)) return false;
        *range.at = head.dataStart + offset;
        t->spans[i][0] = *range.at;
        t->spans[i][1] = *range.at + range.bytes;
    }
    for (uint32_t i = 0; i < t->n; ++i) {
        if (i != 0 && r.U16(t->parents + 2u * i) >= i) return false;  // the forward sweep needs parents first
        if (r.U16(t->order + 2u * i) >= t->n) return false;
    }
    return ReadNames(r, head, t);
}

// The conversion rewrites the tables in place after the checks have read them: a byte two tables
// shared would be swapped twice (parents turned as bind matrices too, then pointing anywhere), so
// an image from the other byte order must keep its tables apart.
bool TablesApart(const SkeletonTables& t) {
    for (uint32_t i = 0; i < 12; ++i) {
        for (uint32_t j = i + 1; j < 12; ++j) {
            const uint64_t* a = t.spans[i];
            const uint64_t* b = t.spans[j];
            if (a[0] < a[1] && b[0] < b[1] && a[0] < b[1] && b[0] < a[1]) return false;
        }
    }
    return true;
}

void Convert(uint8_t* image, const SkeletonTables& t) {
    SwapAssetHead(image);
    SwapU16At(image, 0x20);
    for (uint32_t field = 0x24; field <= 0x36; field += 2) SwapU16At(image, field);
    SwapU16At(image, 0x3A);
    if (t.names != 0) SwapU32Run(image, t.names, 1);
    SwapU32Run(image, t.bind, 12u * t.n);
    SwapU32Run(image, t.matrixB, 12u * t.n);
    SwapU32Run(image, t.pose, 12u * t.n);
    SwapU32Run(image, t.hashes, t.n);
    SwapU16Run(image, t.parents, t.n);
    SwapU16Run(image, t.order, t.n);
    SwapU16Run(image, t.tableE, t.n);
    for (uint32_t i = 0; i < t.c1; ++i) {
        const uint64_t at = t.tableF + 64u * i;
        SwapU32Run(image, at, 4);
        SwapU16Run(image, at + 16, 2);
        SwapU32Run(image, at + 20, 5);
        SwapU16Run(image, at + 40, 2);
    }
    SwapU16Run(image, t.tableG, 2u * t.c2);
    for (uint32_t i = 0; i < t.c3; ++i) {
        const uint64_t at = t.tableH + 16u * i;
        SwapU16At(image, at + 2);  // the first u16 stays as stored
        SwapU32Run(image, at + 4, 3);
    }
    image[8] = image[8] != 1 ? 1 : 0;
}

}  // namespace skeleton_detail

bool CResSkeleton::Setup(uint8_t allocatorId, void* data, uint32_t size, bool* givenBack) {
    using namespace skeleton_detail;
    if (givenBack != nullptr) *givenBack = false;
    if (IsLoaded()) return false;
    AssetHead head;
    const AssetHeadCheck check = ReadAssetHead(data, size, kHeaderSize, kSkeletonVersionLimit, &head);
    if (check != AssetHeadCheck::kOk || head.tag != kTagQ7SK) {
        // An empty file was named when it was asked for (its request checks for one).
        if (data != nullptr && size != 0) {
            ReportBadAsset("skeleton", CResBase::GetNameHash(), AssetFault::kHead,
                           check != AssetHeadCheck::kOk ? AssetHeadCheckText(check) : "not a skeleton tag");
        }
        if (check == AssetHeadCheck::kVersion) {
            const bool freed = GiveBackImageOfLaterVersion(data, allocatorId);
            if (givenBack != nullptr) *givenBack = freed;
        }
        return false;
    }
    SkeletonTables tables{};
    if (!ReadTables(AssetReader(data, size, head.swap), head, &tables) || (head.swap && !TablesApart(tables))) {
        ReportBadAsset("skeleton", CResBase::GetNameHash(), AssetFault::kTables,
                       "a table outside the image, a parent not before its bone, an order index past the bones, "
                       "or tables that overlap");
        return false;
    }
    auto* image = static_cast<uint8_t*>(data);
    m_allocatorId = allocatorId;
    if (head.swap) Convert(image, tables);
    PointAtImage(image);
    return true;
}

void CResSkeleton::PointAtImage(const uint8_t* image) {
    m_pData = const_cast<uint8_t*>(image);
    m_boneCount = LoadU16(image + 0x20);
    const uint8_t* d = image + 4u * LoadU16(image + 10);
    m_pBindMatrices = d;
    m_pMatrixB = d + 4u * LoadU16(image + 0x24);
    m_pBindPose = d + 4u * LoadU16(image + 0x26);
    m_pNameHashes = d + 4u * LoadU16(image + 0x28);
    m_pParents = d + 4u * LoadU16(image + 0x2A);
    m_pNameOrder = d + 4u * LoadU16(image + 0x2C);
    m_pBoneFlags = d + 4u * LoadU16(image + 0x2E);
    const uint16_t names = LoadU16(image + 0x3A);
    m_pNodeNames = names != 0 && m_boneCount != 0 ? reinterpret_cast<const char*>(d + 4u * names + 4u) : nullptr;
}

void CResSkeleton::Release() {
    if (IsLoaded() && m_allocatorId != 0 && (m_allocatorId & kResNotOwnedBit) == 0) {
        FreeToAllocator(m_pData, m_allocatorId & kAreaIdMask);
    }
    m_allocatorId = 0;
    PointAtImage(s_defaultImage.bytes);
}

uint32_t CResSkeleton::GetDataSize() const {
    return uint32_t{LoadU16(m_pData + 4)} + LoadU32(m_pData + 12);
}

uint16_t CResSkeleton::FindBone(uint32_t nameHash, uint16_t notFound) const {
    uint32_t lo = 0;
    uint32_t hi = m_boneCount;
    while (lo < hi) {
        const uint32_t mid = (lo + hi) / 2;
        const uint16_t bone = LoadU16(m_pNameOrder + 2u * mid);
        const uint32_t hash = GetBoneNameHash(bone);
        if (hash == nameHash) return bone;
        if (hash < nameHash) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return notFound;
}

void CResSkeleton::FindBoneIndices(const uint32_t* nameHashes, uint32_t count, uint16_t* out,
                                   uint16_t notFound) const {
    if (nameHashes == nullptr || out == nullptr) return;
    for (uint32_t i = 0; i < count; ++i) out[i] = FindBone(nameHashes[i], notFound);
}

uint16_t CResSkeleton::CopyBoneMarkers(uint8_t* out) const {
    if (out == nullptr) return 0;
    for (uint16_t i = 0; i < m_boneCount; ++i) out[i] = m_pBoneFlags[i] & 1u;
    return m_boneCount;
}

BONE_POSE CResSkeleton::GetBindPose(uint16_t bone) const {
    ASSET_BONE_POSE stored;
    std::memcpy(&stored, m_pBindPose + 48u * bone, sizeof stored);
    return ToBonePose(stored);
}

TMatrix34 CResSkeleton::GetBindMatrix(uint16_t bone) const {
    ASSET_MATRIX34 stored;
    std::memcpy(&stored, m_pBindMatrices + 48u * bone, sizeof stored);
    return ToMatrix34(stored);
}

TMatrix34 CResSkeleton::GetMatrixB(uint16_t bone) const {
    ASSET_MATRIX34 stored;
    std::memcpy(&stored, m_pMatrixB + 48u * bone, sizeof stored);
    return ToMatrix34(stored);
}

void CResSkeleton::CopyBindPose(BONE_POSE* out) const {
    if (out != nullptr && m_boneCount != 0)
        std::memcpy(static_cast<void*>(out), m_pBindPose, size_t{48} * m_boneCount);
}

void CResSkeleton::CopyBindMatrices(TMatrix34* out) const {
    if (out != nullptr && m_boneCount != 0)
        std::memcpy(static_cast<void*>(out), m_pBindMatrices, size_t{48} * m_boneCount);
}

}  // namespace varo
