// The cloth plan's data and life cycle: clearing, the allocation family (one block per array
// group, sub-arrays on 32-byte steps), rebasing after a byte copy, the animated bone matrices of
// an update and the reset to the pose. The build, the step and the collision pass have their own
// files.
#include "engine/physics/cloth/cloth_plan.h"

#include <cstdlib>
#include <cstring>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/math.h"

namespace varo {

namespace cloth_plan_detail {

// Owns the plan's memory and prepares its matrices and positions for an update. Array groups live
// in blocks from the area allocator, and the typed pointers are views into them that Rebase can
// work out again from the blocks and counts. The Alloc functions free their old block first and
// raise the count on success, so a failed group reads as empty. UpdateBoneMatrices must run before
// GetTarget, which turns a vertex's bind into the position its bone asks for; ResetToPose does
// both in that order.
constexpr uint64_t RoundUp32(uint64_t n) {
    return (n + 31u) & ~uint64_t{31};
}

// Offsets of the bone block: index list, bone records, bind, result and animated matrices.
struct BoneBlockLayout {
    uint64_t bones, bind, result, animated, size;
    // Each offset is the previous one plus the rounded size of the array before it. Three bones
    // need 6 bytes of indices, so the bone records start at byte 32. AllocBones and Rebase both
    // use this layout and must agree on the count.
    explicit BoneBlockLayout(uint64_t n) {
        bones = RoundUp32(n * sizeof(uint16_t));
        bind = bones + RoundUp32(n * sizeof(ClothPlan::Bone));
        result = bind + RoundUp32(n * sizeof(TMatrix34));
        animated = result + RoundUp32(n * sizeof(TMatrix34));
        size = animated + RoundUp32(n * sizeof(TMatrix34));
    }
};

// Offsets of the vertex block: rest, positions, previous, velocities, then hit smoothing.
struct VertexBlockLayout {
    uint64_t positions, prev, velocities, smoothing, size;
    // The rest positions start at 0 and the vector arrays are equally long. With 16-byte vectors,
    // 5 vertices take 80 bytes rounded to 96, so the smoothing starts at 384 and the block ends at
    // 416.
    explicit VertexBlockLayout(uint64_t n) {
        const uint64_t vectors = RoundUp32(n * sizeof(TVector4));
        positions = vectors;
        prev = 2 * vectors;
        velocities = 3 * vectors;
        smoothing = 4 * vectors;
        size = smoothing + RoundUp32(n * sizeof(float));
    }
};

template <class T>
T* At(void* block, uint64_t offset) {
    return reinterpret_cast<T*>(static_cast<uint8_t*>(block) + offset);
}

}  // namespace cloth_plan_detail

using namespace cloth_plan_detail;

// Resets counts, views and tuning values but frees nothing. The block pointers stay, and the hit
// buffer pointer is dropped, so memory must be freed before this is called, as Release does.
void ClothPlan::Clear() {
    m_world = GetIdentityMatrix34();
    m_scale[0] = m_scale[1] = m_scale[2] = 1.0f;
    m_boneCount = 0;
    m_pBoneIndex = nullptr;
    m_pBones = nullptr;
    m_pBindMatrices = nullptr;
    m_pResultMatrices = nullptr;
    m_pAnimatedMatrices = nullptr;
    m_vertexCount = 0;
    m_pRestPositions = nullptr;
    m_pPositions = nullptr;
    m_pPrevPositions = nullptr;
    m_pVelocities = nullptr;
    m_pHitSmoothing = nullptr;
    m_pDirections = nullptr;
    m_vertexBindCount = 0;
    m_pVertexBinds = nullptr;
    m_springCount = 0;
    m_pSprings = nullptr;
    m_collisionCount = 0;
    m_pCollisions = nullptr;
    m_triangleArraySize = 0;
    m_triangleCount = 0;
    m_pTriangles = nullptr;
    m_iterations = 20;
    m_gravity[0] = 0.0f;
    m_gravity[1] = -0.02f;
    m_gravity[2] = 0.0f;
    m_springConstant = 0.0f;
    m_airResistance = 0.99f;
    m_velocityLimit = 0.9f;
    m_hitBufferCapacity = 0;
    m_pHitBuffer = nullptr;
}

// Clears the plan and also resets the wind state and base bone. With no base bone, the first bone
// passed to UpdateBaseBone becomes the base.
void ClothPlan::Init() {
    Clear();
    m_setUp = 1;
    m_suspended = 0;
    m_windScale = 0.0f;
    m_windSpeed = 0.0f;
    m_windDirection[0] = m_windDirection[1] = m_windDirection[2] = 0.0f;
    m_gustPhase = 0.0f;
    m_windTimeConstant = 0.5f;
    m_baseBone = kClothNoBone;
}

bool ClothPlan::Setup(uint8_t areaId, const IClothPlanModel* model, const void* data, uint32_t size) {
    // The Alloc functions free the block they find, so these must be null before the build starts.
    // A plan that still holds blocks has to be released before Setup, or they are lost.
    m_pBoneBlock = m_pVertexBlock = m_pVertexBindBlock = m_pSpringBlock = nullptr;
    m_pCollisionBlock = m_pTriangleBlock = m_pDirectionBlock = nullptr;
    Init();
    BuildFromSetting(this, data, size, model, areaId);
    return true;
}

void ClothPlan::FreeBlock(void*& block) {
    // With bit 0x80 set in the area id the block is not freed and just the pointer is dropped. The
    // remaining bits select the allocator.
    if (block != nullptr && (m_areaId & 0x80) == 0) FreeToAllocator(block, m_areaId & kAreaIdMask);
    block = nullptr;
}

void* ClothPlan::AllocBlock(uint64_t size) {
    // An empty group has no block, and FreeBlock accepts the null.
    if (size == 0) return nullptr;
    return AllocateFromAllocator(size, m_areaId & kAreaIdMask, ALLOC_ALIGN{16, 0});
}

void ClothPlan::Release() {
    FreeBlock(m_pBoneBlock);
    FreeBlock(m_pVertexBlock);
    FreeBlock(m_pVertexBindBlock);
    FreeBlock(m_pSpringBlock);
    FreeBlock(m_pCollisionBlock);
    FreeBlock(m_pTriangleBlock);
    FreeBlock(m_pDirectionBlock);
    // Must come before Init, which sets the hit buffer pointer to null without freeing it.
    FreeHitBuffer();
    // Leaves an empty plan, so a second Release finds nothing to free.
    Init();
}

// Count and views are reset before allocating, so a zero count or a failed allocation leaves a
// plan with no bones instead of stale pointers.
bool ClothPlan::AllocBones(uint32_t n) {
    FreeBlock(m_pBoneBlock);
    m_boneCount = 0;
    m_pBoneIndex = nullptr;
    m_pBones = nullptr;
    m_pBindMatrices = m_pResultMatrices = m_pAnimatedMatrices = nullptr;
    if (n == 0) return false;
    const BoneBlockLayout layout(n);
    m_pBoneBlock = AllocBlock(layout.size);
    if (m_pBoneBlock == nullptr) return false;
    // The count is set before Rebase, which skips a group whose count is 0.
    m_boneCount = n;
    Rebase();
    const TMatrix34& identity = GetIdentityMatrix34();
    for (uint32_t i = 0; i < n; ++i) {
        m_pBoneIndex[i] = static_cast<uint16_t>(n);  // not yet bound
        m_pBones[i] = Bone{};
        m_pBindMatrices[i] = m_pResultMatrices[i] = m_pAnimatedMatrices[i] = identity;
    }
    return true;
}

// Replaces the vertex arrays. The direction table is sized by the vertex count, so AllocDirections
// has to follow a change here.
bool ClothPlan::AllocVertices(uint32_t n) {
    FreeBlock(m_pVertexBlock);
    m_vertexCount = 0;
    m_pRestPositions = m_pPositions = m_pPrevPositions = m_pVelocities = nullptr;
    m_pHitSmoothing = nullptr;
    if (n == 0) return false;
    const VertexBlockLayout layout(n);
    m_pVertexBlock = AllocBlock(layout.size);
    if (m_pVertexBlock == nullptr) return false;
    std::memset(m_pVertexBlock, 0, layout.size);
    m_vertexCount = n;
    Rebase();
    // A smoothing value of 1 means no contact, so ApplyHitDamping starts by leaving velocities
    // alone.
    for (uint32_t i = 0; i < n; ++i) m_pHitSmoothing[i] = 1.0f;
    return true;
}

namespace cloth_plan_detail {

// One zeroed record array as its group's block; the count stays 0 when it cannot be made.
template <class T>
T* AllocRecords(void* block, uint32_t n) {
    // Passes a failed allocation on, so the callers test one pointer for both steps.
    if (block == nullptr) return nullptr;
    // Records start as zero bytes, not as default-constructed objects; a new VertexBind therefore
    // names bone slot 0 until it is filled.
    std::memset(block, 0, uint64_t{n} * sizeof(T));
    return static_cast<T*>(block);
}

}  // namespace cloth_plan_detail

bool ClothPlan::AllocVertexBinds(uint32_t n) {
    FreeBlock(m_pVertexBindBlock);
    m_vertexBindCount = 0;
    m_pVertexBinds = nullptr;
    if (n == 0) return false;
    m_pVertexBindBlock = AllocBlock(uint64_t{n} * sizeof(VertexBind));
    m_pVertexBinds = AllocRecords<VertexBind>(m_pVertexBindBlock, n);
    if (m_pVertexBinds == nullptr) return false;
    m_vertexBindCount = n;
    return true;
}

bool ClothPlan::AllocSprings(uint32_t n) {
    FreeBlock(m_pSpringBlock);
    m_springCount = 0;
    m_pSprings = nullptr;
    if (n == 0) return false;
    m_pSpringBlock = AllocBlock(uint64_t{n} * sizeof(Spring));
    m_pSprings = AllocRecords<Spring>(m_pSpringBlock, n);
    if (m_pSprings == nullptr) return false;
    m_springCount = n;
    return true;
}

bool ClothPlan::AllocCollisions(uint32_t n) {
    FreeBlock(m_pCollisionBlock);
    m_collisionCount = 0;
    m_pCollisions = nullptr;
    if (n == 0) return false;
    m_pCollisionBlock = AllocBlock(uint64_t{n} * sizeof(Collision));
    m_pCollisions = AllocRecords<Collision>(m_pCollisionBlock, n);
    if (m_pCollisions == nullptr) return false;
    m_collisionCount = n;
    return true;
}

bool ClothPlan::AllocTriangles(uint32_t n) {
    FreeBlock(m_pTriangleBlock);
    m_triangleArraySize = 0;
    m_triangleCount = 0;
    m_pTriangles = nullptr;
    if (n == 0) return false;
    m_pTriangleBlock = AllocBlock(uint64_t{n} * sizeof(Triangle));
    m_pTriangles = AllocRecords<Triangle>(m_pTriangleBlock, n);
    if (m_pTriangles == nullptr) return false;
    // Sets the capacity while the number in use stays 0; whoever fills the array raises
    // m_triangleCount, and the collision loop stops at the smaller of the two.
    m_triangleArraySize = n;
    return true;
}

bool ClothPlan::AllocDirections() {
    FreeBlock(m_pDirectionBlock);
    m_pDirections = nullptr;
    // Needs the final vertex and shape counts. The product is formed in 64 bits: 70000 times 70000
    // would not fit in 32.
    const uint64_t n = uint64_t{m_vertexCount} * m_collisionCount;
    if (n == 0) return false;
    m_pDirectionBlock = AllocBlock(n * sizeof(TVector4));
    if (m_pDirectionBlock == nullptr) return false;
    std::memset(m_pDirectionBlock, 0, n * sizeof(TVector4));
    m_pDirections = static_cast<TVector4*>(m_pDirectionBlock);
    return true;
}

// Works out the views from the block pointers and counts, so after a byte copy of a plan it is
// enough to set the block pointers and call this. The hit buffer is not part of the blocks and is
// not touched.
void ClothPlan::Rebase() {
    if (m_pBoneBlock != nullptr && m_boneCount != 0) {
        const BoneBlockLayout layout(m_boneCount);
        m_pBoneIndex = At<uint16_t>(m_pBoneBlock, 0);
        m_pBones = At<Bone>(m_pBoneBlock, layout.bones);
        m_pBindMatrices = At<TMatrix34>(m_pBoneBlock, layout.bind);
        m_pResultMatrices = At<TMatrix34>(m_pBoneBlock, layout.result);
        m_pAnimatedMatrices = At<TMatrix34>(m_pBoneBlock, layout.animated);
    }
    if (m_pVertexBlock != nullptr && m_vertexCount != 0) {
        const VertexBlockLayout layout(m_vertexCount);
        m_pRestPositions = At<TVector4>(m_pVertexBlock, 0);
        m_pPositions = At<TVector4>(m_pVertexBlock, layout.positions);
        m_pPrevPositions = At<TVector4>(m_pVertexBlock, layout.prev);
        m_pVelocities = At<TVector4>(m_pVertexBlock, layout.velocities);
        m_pHitSmoothing = At<float>(m_pVertexBlock, layout.smoothing);
    }
    if (m_vertexBindCount != 0) m_pVertexBinds = static_cast<VertexBind*>(m_pVertexBindBlock);
    if (m_springCount != 0) m_pSprings = static_cast<Spring*>(m_pSpringBlock);
    if (m_collisionCount != 0) m_pCollisions = static_cast<Collision*>(m_pCollisionBlock);
    if (m_triangleArraySize != 0) m_pTriangles = static_cast<Triangle*>(m_pTriangleBlock);
    // If the directions were not allocated, the block is null and so is the view, which the
    // collision code accepts.
    if (uint64_t{m_vertexCount} * m_collisionCount != 0) m_pDirections = static_cast<TVector4*>(m_pDirectionBlock);
}

void ClothPlan::UpdateBoneMatrices(const UpdateParams& params) {
    m_world = params.world;
    for (int c = 0; c < 3; ++c) {
        // The length of a column is the world matrix's scale along that axis; a matrix that
        // doubles x has a first column of length 2.
        TVector3 column(m_world.m[0][c], m_world.m[1][c], m_world.m[2][c]);
        m_scale[c] = LengthVec3(column);
    }
    const TMatrix34& identity = GetIdentityMatrix34();
    for (uint32_t i = 0; i < m_boneCount; ++i) {
        const uint16_t index = m_pBoneIndex[i];
        // A bone the skeleton lacks reads as the identity: it sits on the object's world matrix.
        const TMatrix34& skeleton =
            params.boneMatrices != nullptr && index < params.boneMatrixCount ? params.boneMatrices[index] : identity;
        TMatrix34 animated;
        // The skeleton matrices are relative to the object, so the world matrix goes on the left.
        MulMatrix34(animated, m_world, skeleton);
        m_pBones[i].matrix = animated;
        // The collision pass and GetTarget read this array, so they see the pose of the latest
        // call.
        m_pAnimatedMatrices[i] = animated;
    }
}

// Carries the bind's bone-frame offset with the animated bone. Returns false and leaves the output
// untouched when the vertex has no bind or its slot is out of range.
bool ClothPlan::GetTarget(uint32_t v, TVector4* out) const {
    const VertexBind* bind = GetBind(v);
    if (bind == nullptr || bind->boneSlot < 0 || static_cast<uint32_t>(bind->boneSlot) >= m_boneCount) return false;
    const TVector3 p = TransformPointByMatrix34(m_pAnimatedMatrices[bind->boneSlot], TVector3(bind->x, bind->y, bind->z));
    *out = TVector4(p.x, p.y, p.z, 0.0f);
    return true;
}

void ClothPlan::ResetToPose(const UpdateParams& params) {
    if (m_vertexCount == 0) return;
    // Refreshes the views first, as the plan may have been copied since they were set.
    Rebase();
    UpdateBoneMatrices(params);
    for (uint32_t v = 0; v < m_vertexCount; ++v) {
        TVector4 target;
        // The previous position is set along with the current one, so the jump to the pose is not
        // taken for movement. A vertex without a target stays where it is and just loses its
        // velocity.
        if (GetTarget(v, &target)) m_pPositions[v] = m_pPrevPositions[v] = target;
        m_pVelocities[v] = TVector4();
    }
}

// Keeps the common ancestor of the bones registered so far. If bone 5 has parent 3, and 3 and 4
// have parent 1, then base 5 and new bone 4 go (3, 4), (3, 1), (1, 1), and the base becomes 1.
void ClothPlan::UpdateBaseBone(uint16_t bone, const IClothPlanModel* model) {
    if (m_baseBone == kClothNoBone) {
        m_baseBone = bone;
        return;
    }
    uint16_t a = m_baseBone;
    uint16_t b = bone;
    // A parent has a smaller index than its children, so replacing the larger index by its parent
    // meets at the common ancestor; a table that breaks the rule ends the walk with no base.
    while (a != b) {
        // A reference, so storing the parent below moves whichever of the two is further down.
        uint16_t& larger = a > b ? a : b;
        const uint16_t parent = model != nullptr ? model->GetParentBone(larger) : kClothNoBone;
        // Demanding a smaller parent makes the pair shrink with each step, so the loop ends even
        // on a bad table. Two bones under different roots also end here.
        if (parent == kClothNoBone || parent >= larger) {
            m_baseBone = kClothNoBone;
            return;
        }
        larger = parent;
    }
    m_baseBone = a;
}

// Returns a buffer for at least n values and reuses the present one if it is large enough. A new
// buffer holds neither the old values nor zeros, so the caller has to fill it.
float* ClothPlan::EnsureHitBuffer(uint32_t n) {
    if (m_pHitBuffer != nullptr && m_hitBufferCapacity >= n) return m_pHitBuffer;
    FreeHitBuffer();
    // Asks for one byte when n is 0, since malloc may return null for size 0 and that would look
    // like a failure.
    m_pHitBuffer = static_cast<float*>(std::malloc(uint64_t{n} * sizeof(float) + (n == 0 ? 1 : 0)));
    if (m_pHitBuffer != nullptr) m_hitBufferCapacity = n;
    return m_pHitBuffer;
}

void ClothPlan::FreeHitBuffer() {
    // The hit buffer comes from malloc and not from the area allocator, so FreeBlock must not be
    // used on it. A null pointer is allowed here.
    std::free(m_pHitBuffer);
    m_pHitBuffer = nullptr;
    m_hitBufferCapacity = 0;
}

}  // namespace varo
