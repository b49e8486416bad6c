// Transforms of the draw context: seven caller-set kinds, nine derived kinds computed on demand
// and cached with the validity mask, a four-level stack of the caller-set kinds, and the upload
// of the two transform blocks (slots 1 and 2 of every stage) at commit.
#include <cstring>

#include "engine/foundation/math.h"
#include "engine/render/draw/draw_context.h"

namespace varo {

// The result is built in a local matrix, so either argument may be the matrix the caller then
// assigns to.
TMatrix44 MultiplyTransform44(const TMatrix44& a, const TMatrix44& b) {
    TMatrix44 out;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a.m[i][k] * b.m[k][j];
            out.m[i][j] = sum;
        }
    }
    return out;
}

// Clears the derived bits the table lists for this kind and leaves the matrices alone;
// GetTransform recomputes them when next asked. Setting kind 2 drops kinds 8, 9 and 13. Derived
// kinds are ignored, as the table has entries for 0-6 alone.
void CDrawContext::InvalidateTransform(uint32_t kind) {
    if (kind >= transform_kind::kSetCount) return;
    m_transforms.valid &= static_cast<uint16_t>(~transform_kind::kStaleWhenSet[kind]);
}

void CDrawContext::SetTransform(uint32_t kind, const TMatrix44& matrix) {
    if (kind >= transform_kind::kSetCount) return;
    m_transforms.matrices[kind] = matrix;
    m_transforms.valid |= static_cast<uint16_t>(1u << kind);
    InvalidateTransform(kind);
    if (kind == 2 || kind == 6) {
        m_dirtyGroups |= kDirtyTransformBlock2;
    } else {
        m_dirtyGroups |= kDirtyTransformBlock1;
        // Data cached at the current stack depth was made from the old matrix, so it is marked
        // stale. Kinds 2 and 6 leave the marker alone.
        if (m_transforms.derivedMarker == m_transforms.stackDepth) {
            m_transforms.derivedMarker = transform_kind::kMarkerStale;
        }
    }
}

// The new matrix goes on the right, so with row vectors it acts after the transform already
// stored. Going through SetTransform keeps the validity bits and dirty flags right.
void CDrawContext::MultiplyTransform(uint32_t kind, const TMatrix44& matrix) {
    if (kind >= transform_kind::kSetCount) return;
    SetTransform(kind, MultiplyTransform44(m_transforms.matrices[kind], matrix));
}

// Returns a reference into the cache, computing the matrix first if its bit is clear. The contents
// change when the kind is set or recomputed, so copy the matrix to keep it. A kind of 16 or more
// gives the identity.
const TMatrix44& CDrawContext::GetTransform(uint32_t kind) {
    if (kind >= transform_kind::kCount) return GetIdentityMatrix44();
    TMatrix44& out = m_transforms.matrices[kind];
    if ((m_transforms.valid & (1u << kind)) != 0) return out;
    switch (kind) {
        case 7:
            out = MultiplyTransform44(GetTransform(0), GetTransform(1));
            break;
        case 8:
            out = MultiplyTransform44(GetTransform(1), GetTransform(2));
            break;
        case 9: {
            const TMatrix44& k8 = GetTransform(8);
            // Sources are fetched through GetTransform, so stale ones are refreshed on the way:
            // kind 9 may first compute 8, which reads 1 and 2. The recursion ends at the
            // caller-set kinds.
            out = MultiplyTransform44(GetTransform(0), k8);
            break;
        }
        case 10: {
            const TMatrix44& k6 = GetTransform(6);
            out = MultiplyTransform44(GetTransform(4), k6);
            break;
        }
        case 11:
            out = InverseMatrix44(GetTransform(0));
            break;
        case 12:
            out = InverseMatrix44(GetTransform(1));
            break;
        case 13:
            out = InverseMatrix44(GetTransform(2));
            break;
        case 14:
            out = InverseMatrix44(GetTransform(7));
            break;
        case 15: {
            // Only the upper-left 3x3 is written; the other seven elements keep what they held.
            const TMatrix44& k1 = GetTransform(1);
            for (int i = 0; i < 3; ++i) {
                for (int j = 0; j < 3; ++j) out.m[i][j] = k1.m[j][i];
            }
            break;
        }
        default:
            break;  // caller-set kinds are always valid
    }
    m_transforms.valid |= static_cast<uint16_t>(1u << kind);
    return out;
}

// Saves the seven caller-set kinds and leaves the current ones in force. Derived kinds are not
// saved because they can be recomputed. A fifth push does nothing, so a pop meant for it would
// take the fourth level instead.
void CDrawContext::PushTransforms() {
    if (m_transforms.stackDepth >= transform_kind::kStackLevels) return;
    std::memcpy(m_transforms.stack[m_transforms.stackDepth], m_transforms.matrices,
                sizeof(TMatrix44) * transform_kind::kSetCount);
    ++m_transforms.stackDepth;
}

void CDrawContext::PopTransforms() {
    if (m_transforms.stackDepth == 0) return;
    --m_transforms.stackDepth;
    // Data cached at a deeper level than the one returned to no longer applies. A marker of 3 goes
    // stale when the depth drops from 3 to 2, while a marker of 2 stays.
    if (m_transforms.derivedMarker != transform_kind::kMarkerStale &&
        m_transforms.derivedMarker > m_transforms.stackDepth) {
        m_transforms.derivedMarker = transform_kind::kMarkerStale;
    }
    const TMatrix44* saved = m_transforms.stack[m_transforms.stackDepth];
    if (std::memcmp(&saved[0], &m_transforms.matrices[0], sizeof(TMatrix44)) == 0 &&
        std::memcmp(&saved[1], &m_transforms.matrices[1], sizeof(TMatrix44)) == 0) {
        SetTransform(2, saved[2]);
        return;
    }
    std::memcpy(m_transforms.matrices, saved, sizeof(TMatrix44) * transform_kind::kSetCount);
    // The copy bypasses SetTransform, so the bookkeeping is done by hand: 0x007F keeps kinds 0-6
    // valid and drops every derived kind, and both blocks are marked for upload.
    m_transforms.valid = transform_kind::kValidAfterReset;
    m_dirtyGroups |= kDirtyTransformBlock1 | kDirtyTransformBlock2;
}

void CDrawContext::FlushTransformBlocks() {
    if ((m_dirtyGroups & kDirtyTransformBlock1) != 0) {
        m_dirtyGroups &= static_cast<uint16_t>(~kDirtyTransformBlock1);
        TMatrix44 block[9];
        // Fetching through GetTransform computes stale derived kinds now, so a kind set several
        // times between commits is multiplied out once. Nine matrices of 64 bytes make the 576
        // bytes of the block.
        for (uint32_t i = 0; i < 9; ++i) block[i] = GetTransform(transform_kind::kBlock1Kinds[i]);
        if (CUniformBlock* made = AllocUniformBlock(transform_kind::kBlock1Bytes, block, 0)) {
            // One block is made and shared by all stages, not one per stage.
            for (uint32_t stage = 0; stage < kStageCount; ++stage) {
                SetUniformBlock(stage, transform_kind::kBlock1Slot, made);
            }
        }
    }
    if ((m_dirtyGroups & kDirtyTransformBlock2) != 0) {
        m_dirtyGroups &= static_cast<uint16_t>(~kDirtyTransformBlock2);
        TMatrix44 block[5];
        for (uint32_t i = 0; i < 5; ++i) block[i] = GetTransform(transform_kind::kBlock2Kinds[i]);
        if (CUniformBlock* made = AllocUniformBlock(transform_kind::kBlock2Bytes, block, 0)) {
            for (uint32_t stage = 0; stage < kStageCount; ++stage) {
                SetUniformBlock(stage, transform_kind::kBlock2Slot, made);
            }
        }
    }
}

}  // namespace varo
