// CObject transforms: the local transform, attachment by name and the cached world matrix, plus
// the object's property table with its transform copy routines. A world matrix is rebuilt only
// when the object's cache version moved; following a target works through the target's cache
// word, whose version moves whenever the target's matrix is stored again.
#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/foundation/math.h"
#include "engine/object/matrix_cache.h"
#include "engine/object/object.h"
#include "engine/object/property/property.h"

namespace varo {
namespace object_transform_detail {

const TMatrix34* RecomputeObjectMatrix(uint32_t* cell, uint32_t nodeKey, void* userData, MatrixCacheEntry*) {
    return static_cast<CObject*>(userData)->GetNodeWorldMatrix(cell, nodeKey);
}

TVector3 AxisOf(const TMatrix34& m, int c) {
    return TVector3(m.m[0][c], m.m[1][c], m.m[2][c]);
}

void SetAxis(TMatrix34& m, int c, const TVector3& v) {
    m.m[0][c] = v.x;
    m.m[1][c] = v.y;
    m.m[2][c] = v.z;
}

// The three axis lengths.
TVector3 AxisLengths(const TMatrix34& m) {
    return TVector3(LengthVec3(AxisOf(m, 0)), LengthVec3(AxisOf(m, 1)), LengthVec3(AxisOf(m, 2)));
}

// Each axis divided by its length; an axis of length 0 is kept as it is.
void DivideAxes(TMatrix34& m, const TVector3& lengths) {
    const float l[3] = {lengths.x, lengths.y, lengths.z};
    for (int c = 0; c < 3; ++c) {
        // The zero test avoids a division by zero, and length 1 needs no work. Example: column (0,
        // 3, 4) has length 5 and becomes (0, 0.6, 0.8).
        if (l[c] != 0.0f && l[c] != 1.0f) SetAxis(m, c, ScaleVec3(AxisOf(m, c), 1.0f / l[c]));
    }
}

// An exact compare without tolerance, so the smallest change counts; pad is ignored.
bool SameVec3(const TVector3& a, const TVector3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

bool SameVec4(const TVector4& a, const TVector4& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

}  // namespace object_transform_detail

void CObject::MarkTransformChanged() {
    if (m_pMatrixEntry != nullptr) *m_pMatrixEntry = MatrixCacheWord::Bump(*m_pMatrixEntry);
    if (m_pChangeCell != nullptr) *m_pChangeCell = MatrixCacheWord::Bump(*m_pChangeCell);
}

void CObject::SetLocalScale(const TVector3& v) {
    // The setters share this pattern: an equal value returns early and costs no matrix rebuild; a
    // new one bumps its own revision (0 scale, 1 rotation, 2 position, 3 offset) and then the
    // cache words.
    if (object_transform_detail::SameVec3(localScale, v)) return;
    localScale = TVector3(v.x, v.y, v.z, localScale.pad);
    BumpChangeCounter(m_vecRevision[0]);
    MarkTransformChanged();
}

void CObject::SetLocalRot(const TVector4& r) {
    if (object_transform_detail::SameVec4(localRot, r)) return;
    localRot = r;
    BumpChangeCounter(m_vecRevision[1]);
    MarkTransformChanged();
}

void CObject::SetLocalRotXYZ(const TVector3& angles) {
    // Euler angles share localRot with quaternions. kEulerMarker in w marks them, and
    // BuildLocalMatrix hands either form to RotationToMatrix34.
    SetLocalRot(TVector4(angles.x, angles.y, angles.z, kEulerMarker));
}

void CObject::SetLocalPos(const TVector3& v) {
    if (object_transform_detail::SameVec3(localPos, v)) return;
    localPos = TVector3(v.x, v.y, v.z, localPos.pad);
    BumpChangeCounter(m_vecRevision[2]);
    MarkTransformChanged();
}

void CObject::SetLocalPosOffset(const TVector3& v) {
    if (object_transform_detail::SameVec3(localPosOffset, v)) return;
    localPosOffset = TVector3(v.x, v.y, v.z, localPosOffset.pad);
    BumpChangeCounter(m_vecRevision[3]);
    MarkTransformChanged();
}

TMatrix34 CObject::BuildLocalMatrix() const {
    using namespace object_transform_detail;
    TMatrix34 m = RotationToMatrix34(localRot);
    const float s[3] = {localScale.x, localScale.y, localScale.z};
    for (int c = 0; c < 3; ++c) SetAxis(m, c, ScaleVec3(AxisOf(m, c), s[c]));
    m.m[0][3] = localPos.x;
    m.m[1][3] = localPos.y;
    m.m[2][3] = localPos.z;
    if (localPosOffset.x != 0.0f || localPosOffset.y != 0.0f || localPosOffset.z != 0.0f) {
        // By now the axes in m are scaled, and m is what turns the offset. The result is added to
        // localPos, so the translation above must be written first.
        const TVector3 o = RotateVectorByMatrix(m, localPosOffset);
        m.m[0][3] += o.x;
        m.m[1][3] += o.y;
        m.m[2][3] += o.z;
    }
    return m;
}

// Splits a matrix into position, scale and rotation through the setters, so parts that do not
// differ bump nothing. Callers use it when no target contributes, where world and local matrix are
// the same.
void CObject::SetLocalFromMatrix(const TMatrix34& world) {
    using namespace object_transform_detail;
    TMatrix34 m = world;
    SetLocalPos(TVector3(m.m[0][3], m.m[1][3], m.m[2][3]));
    const TVector3 scale = AxisLengths(m);
    SetLocalScale(scale);
    // The rotation is read from unit axes, so the scale has to be divided out before MatrixToQuat.
    if (!SameVec3(scale, TVector3(1.0f, 1.0f, 1.0f))) DivideAxes(m, scale);
    SetLocalRot(MatrixToQuat(m));
}

void CObject::SetAttachKey(uint32_t targetHash, uint32_t nodeHash) {
    if (targetHash == m_attachTargetCrc && nodeHash == static_cast<uint32_t>(m_attachNameCrc)) return;
    m_attachTargetCrc = targetHash;
    m_attachNameCrc = hash32(nodeHash);
    MarkTransformChanged();
    // Keeps the flag bit alone and forgets the old slot, so the next GetWorldMatrix looks the new
    // hashes up and does not take a missing new target for one that went away.
    m_attachHandle &= MatrixCacheWord::kFlag;
}

void CObject::DropAttachment(bool keepWorld) {
    if (m_attachTargetCrc == 0) return;
    TMatrix34 world;
    // Read while the attachment still counts; once the hashes are cleared, GetWorldMatrix would
    // answer the local transform alone.
    if (keepWorld) world = GetWorldMatrix();
    m_attachNameCrc = hash32();
    m_attachTargetCrc = 0;
    m_attachHandle &= MatrixCacheWord::kFlag;
    if (keepWorld) SetLocalFromMatrix(world);
    MarkTransformChanged();
}

const TMatrix34* CObject::GetNodeWorldMatrix(uint32_t* cell, uint32_t) {
    // The node key is ignored: the answer is the object's own matrix. The word is read after
    // GetWorldMatrix, which may register the object or store a new matrix.
    const TMatrix34* m = &GetWorldMatrix();
    if (cell != nullptr) *cell = m_pMatrixEntry != nullptr ? *m_pMatrixEntry : 0u;
    return m;
}

// P from the target's node matrix T and, for the owner bits, the target's own matrix S.
TMatrix34 CObject::ComposeParentMatrix(const TMatrix34& target) {
    using namespace object_transform_detail;
    const uint32_t f = m_inheritFlags;
    // No bits set means the whole node matrix is inherited, not nothing.
    if (f == 0) return target;
    TMatrix34 own = GetIdentityMatrix34();
    if ((f & (kInheritOwnerTranslation | kInheritOwnerRotation | kInheritOwnerScale)) != 0) {
        if (IMatrixCache* cache = GetMatrixCache()) {
            uint32_t word = 0;
            own = *cache->Resolve(&word, m_attachTargetCrc, 0);
        }
    }
    TMatrix34 p = GetIdentityMatrix34();
    // Node translation wins over owner translation. With neither bit the parent adds no
    // translation, so p keeps the zero column of the identity.
    if ((f & kInheritNodeTranslation) != 0) {
        for (int r = 0; r < 3; ++r) p.m[r][3] = target.m[r][3];
    } else if ((f & kInheritOwnerTranslation) != 0) {
        for (int r = 0; r < 3; ++r) p.m[r][3] = own.m[r][3];
    }
    const auto copyLinear = [&p](const TMatrix34& from) {
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) p.m[r][c] = from.m[r][c];
        }
    };
    // Rotation and scale from one source are copied as they stand, which avoids dividing by the
    // axis lengths and multiplying them back in.
    if ((f & (kInheritNodeRotation | kInheritNodeScale)) == (kInheritNodeRotation | kInheritNodeScale)) {
        copyLinear(target);
    } else if ((f & (kInheritOwnerRotation | kInheritOwnerScale)) ==
               (kInheritOwnerRotation | kInheritOwnerScale)) {
        copyLinear(own);
    } else {
        if ((f & kInheritNodeRotation) != 0) {
            copyLinear(target);
            DivideAxes(p, AxisLengths(target));
        } else if ((f & kInheritOwnerRotation) != 0) {
            copyLinear(own);
            DivideAxes(p, AxisLengths(own));
        }
        // p now holds unit axes, or the identity without a rotation bit. Example: node rotation
        // with an owner scaled by 2 gives the node's axes divided to length 1, then multiplied by
        // 2.
        TVector3 scale(1.0f, 1.0f, 1.0f);
        if ((f & kInheritNodeScale) != 0) {
            scale = AxisLengths(target);
        } else if ((f & kInheritOwnerScale) != 0) {
            scale = AxisLengths(own);
        }
        const float s[3] = {scale.x, scale.y, scale.z};
        for (int c = 0; c < 3; ++c) SetAxis(p, c, ScaleVec3(AxisOf(p, c), s[c]));
    }
    return p;
}

// Looks up the attach target and notes whether it moved. Needs a matrix cache and a registered
// m_pMatrixEntry; GetWorldMatrix checks both before the call.
void CObject::ResolveAttachTarget(const TMatrix34** outTarget) {
    *outTarget = nullptr;
    if (m_attachTargetCrc == 0) return;
    IMatrixCache* cache = GetMatrixCache();
    const uint32_t before = m_attachHandle;
    const TMatrix34* target = cache->Resolve(&m_attachHandle, m_attachTargetCrc, m_attachNameCrc);
    // Resolve updates the handle to the target's present word. A different version or slot means
    // this object's matrix is stale too, although none of its own fields changed.
    if (!MatrixCacheWord::SameIgnoringFlag(before, m_attachHandle)) MarkTransformChanged();
    if (MatrixCacheWord::HasSlot(m_attachHandle)) {
        *outTarget = target;
    } else if (MatrixCacheWord::HasSlot(before)) {
        // The target went away: stay where the object was last seen.
        uint32_t word = *m_pMatrixEntry;  // a copy: reading must not touch the live word
        const TMatrix34 last = *cache->Get(&word, false);
        SetLocalFromMatrix(last);
    }
}

const TMatrix34& CObject::GetWorldMatrix() {
    IMatrixCache* cache = GetMatrixCache();
    if (cache == nullptr) return GetIdentityMatrix34();
    // Registration waits for the first read. An object queued for deletion is not registered, or a
    // late read would bring back the entry RequestDelete released; without an entry it gets the
    // identity.
    if (m_pMatrixEntry == nullptr && (m_flags & kObjectPendingDelete) == 0) {
        if (cache->Register(static_cast<uint32_t>(m_nameCrc), &m_pMatrixEntry, this,
                            &object_transform_detail::RecomputeObjectMatrix, 0)) {
            cache->GetChangeCell(m_pMatrixEntry, &m_pChangeCell);
            MarkTransformChanged();
        } else {
            m_pMatrixEntry = nullptr;
        }
    }
    if (m_pMatrixEntry == nullptr) return GetIdentityMatrix34();
    // With A attached to B and B to A, reading A resolves B, whose callback resolves A again while
    // A's flag is still 1; without this test the calls would recurse without end.
    if (m_inWorldMatrix != 0) {
        // An attach loop came back here: the last stored matrix ends it.
        uint32_t word = *m_pMatrixEntry;
        return *cache->Get(&word, false);
    }
    m_inWorldMatrix = 1;
    const TMatrix34* target = nullptr;
    // Must come before GetIfCurrent: a moved target is noticed here, and without the bump the old
    // entry would still pass as current.
    ResolveAttachTarget(&target);
    if (const TMatrix34* current = cache->GetIfCurrent(m_pMatrixEntry, nullptr)) {
        m_inWorldMatrix = 0;
        return *current;
    }
    const TMatrix34 local = BuildLocalMatrix();
    TMatrix34 world;
    if (target != nullptr) {
        const TMatrix34 parent = ComposeParentMatrix(*target);
        // Parent on the left: a point goes through the local transform first, then the parent's.
        // The parent here is the attach target; the tree's m_pParent plays no part.
        MulMatrix34(world, parent, local);
    } else {
        world = local;
    }
    // The reference returned points at what the cache stored, not at the local variable; a caller
    // that changes transforms and needs the old value copies it, as DropAttachment does.
    const TMatrix34* stored = cache->Store(m_pMatrixEntry, world, 0, true);
    m_inWorldMatrix = 0;
    return *stored;
}

namespace object_transform_detail {

constexpr uint32_t kMemberBytes = 16;

// Whole-member copies move `whole` bytes (12 for vectors and Euler angles, 16 for rotations);
// anything else is a part, copied byte-wise inside the 16-byte member.
bool IsWhole(uint32_t length, uint32_t offset) {
    // Length 0 means the whole member. Length 16 at offset 0 is whole too and still moves 12 bytes
    // for a vector, leaving the pad out.
    return offset == 0 && (length == 0 || length >= kMemberBytes);
}

bool CopyTransformOut(const PropertyDesc* desc, const void* object, void* dest, uint32_t length,
                      uint32_t offset, uint32_t whole) {
    if (dest == nullptr || offset >= kMemberBytes) return false;
    const uint8_t* member = static_cast<const uint8_t*>(object) + desc->m_offset;
    if (IsWhole(length, offset)) {
        std::memcpy(dest, member, whole);
        return true;
    }
    // Clipped to the member's end: length 12 at offset 8 copies 8 bytes, and length 0 at offset 4
    // copies the remaining 12.
    const uint32_t n = (length == 0 || length > kMemberBytes - offset) ? kMemberBytes - offset : length;
    std::memcpy(dest, member + offset, n);
    return true;
}

// Merges the bytes into a copy of the member; the setter stores it only when it differs.
bool MergeTransformIn(const PropertyDesc* desc, const void* object, const void* source, uint32_t length,
                      uint32_t offset, uint32_t whole, float merged[4]) {
    if (source == nullptr || offset >= kMemberBytes) return false;
    // Starting from the present bytes lets a part keep its neighbours: 4 bytes at offset 4 replace
    // y and leave x, z and w.
    std::memcpy(merged, static_cast<const uint8_t*>(object) + desc->m_offset, kMemberBytes);
    uint32_t n = IsWhole(length, offset) ? whole : length;
    if (n == 0 || n > kMemberBytes - offset) n = kMemberBytes - offset;
    std::memcpy(reinterpret_cast<uint8_t*>(merged) + offset, source, n);
    return true;
}

bool CopyVectorOut(const PropertyDesc* desc, const void* object, void* dest, uint32_t length,
                   uint32_t offset) {
    return CopyTransformOut(desc, object, dest, length, offset, 12);
}

bool CopyRotationOut(const PropertyDesc* desc, const void* object, void* dest, uint32_t length,
                     uint32_t offset) {
    return CopyTransformOut(desc, object, dest, length, offset, 16);
}

bool CopyEulerOut(const PropertyDesc* desc, const void* object, void* dest, uint32_t length,
                  uint32_t offset) {
    return CopyTransformOut(desc, object, dest, length, offset, 12);
}

bool CopyScaleIn(const PropertyDesc* desc, void* object, const void* source, uint32_t length,
                 uint32_t offset) {
    float v[4];
    if (!MergeTransformIn(desc, object, source, length, offset, 12, v)) return false;
    // Going through the setter keeps the revision and cache words right; a direct write into the
    // member would leave the old matrix current. v[3] is dropped.
    static_cast<CObject*>(object)->SetLocalScale(TVector3(v[0], v[1], v[2]));
    return true;
}

bool CopyPosIn(const PropertyDesc* desc, void* object, const void* source, uint32_t length, uint32_t offset) {
    float v[4];
    if (!MergeTransformIn(desc, object, source, length, offset, 12, v)) return false;
    static_cast<CObject*>(object)->SetLocalPos(TVector3(v[0], v[1], v[2]));
    return true;
}

bool CopyPosOffsetIn(const PropertyDesc* desc, void* object, const void* source, uint32_t length,
                     uint32_t offset) {
    float v[4];
    if (!MergeTransformIn(desc, object, source, length, offset, 12, v)) return false;
    static_cast<CObject*>(object)->SetLocalPosOffset(TVector3(v[0], v[1], v[2]));
    return true;
}

bool CopyRotationIn(const PropertyDesc* desc, void* object, const void* source, uint32_t length,
                    uint32_t offset) {
    float v[4];
    if (!MergeTransformIn(desc, object, source, length, offset, 16, v)) return false;
    // w travels with the rest, so a rotation held as Euler angles keeps its marker when copied out
    // and back.
    static_cast<CObject*>(object)->SetLocalRot(TVector4(v[0], v[1], v[2], v[3]));
    return true;
}

bool CopyEulerIn(const PropertyDesc* desc, void* object, const void* source, uint32_t length,
                 uint32_t offset) {
    float v[4];
    if (!MergeTransformIn(desc, object, source, length, offset, 12, v)) return false;
    // w becomes the marker whatever the merge produced, so writing even one angle switches
    // localRot to the Euler form; the other two keep their stored numbers.
    static_cast<CObject*>(object)->SetLocalRot(TVector4(v[0], v[1], v[2], CObject::kEulerMarker));
    return true;
}

}  // namespace object_transform_detail

const PropertyDescTable* CObject::GetPropertyTable() {
    return PropertyTable();
}

// clang-format off
VARO_PROPERTY_TABLE(CObject, nullptr){
    VARO_PROP_RO(m_name),
    VARO_PROP_RO(m_nameCrc),
    VARO_PROP(m_tag),
    VARO_PROP(m_flags),
    VARO_PROP_RO(m_memHdl),
    VARO_PROP(m_stepScale),
    VARO_PROP_RO(m_attachNameCrc),
    ::varo::MakePropEntry<TVector3>("localScale", offsetof(VaroPropClass, localScale), 16,
        &object_transform_detail::CopyVectorOut, &object_transform_detail::CopyScaleIn),
    ::varo::MakePropEntry<float[4]>("localRot", offsetof(VaroPropClass, localRot), 16,
        &object_transform_detail::CopyRotationOut, &object_transform_detail::CopyRotationIn),
    ::varo::MakePropEntry<float[4]>("localRotXYZ", offsetof(VaroPropClass, localRot), 16,
        &object_transform_detail::CopyEulerOut, &object_transform_detail::CopyEulerIn),
    ::varo::MakePropEntry<TVector3>("localPos", offsetof(VaroPropClass, localPos), 16,
        &object_transform_detail::CopyVectorOut, &object_transform_detail::CopyPosIn),
    ::varo::MakePropEntry<TVector3>("localPosOffset", offsetof(VaroPropClass, localPosOffset), 16,
        &object_transform_detail::CopyVectorOut, &object_transform_detail::CopyPosOffsetIn),
} VARO_PROPERTY_TABLE_END;
// clang-format on

}  // namespace varo
