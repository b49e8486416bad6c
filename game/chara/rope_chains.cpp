// The rope component's simulation: the chains below its key bones, built once the model is posed,
// and each frame's trailing, gravity-bent and ground-aware pose of their bones.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/math.h"
#include "engine/model/res_skeleton.h"
#include "engine/object/object.h"
#include "engine/physics/ray_query.h"
#include "game/chara/rope_component.h"

namespace vesk {

using varo::TMatrix34;
using varo::TVector3;
using varo::TVector4;

namespace rope_chains_detail {

// Makes bones below the key bones trail behind their parents, sink under gravity and rest on the
// ground. The first update with a posed model only takes the working arrays, stores the bones'
// world positions, resolves the records' bone names and lists the chain bones. Later updates walk
// that list from parents to children, turn each bone towards a target between its animated and its
// carried-over place, and refresh its matrices before its children are reached. The stored
// positions link one frame to the next, so they change only after the whole list is done.
constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.28318531f;
// About 0.01 short of kPi, so a chain without a limit of its own still can't turn fully back on
// itself.
constexpr float kNoLimit = 3.1315928f;  // the angle limit of a chain without one
constexpr uint32_t kGroundRayWord = 0x101;
constexpr float kGroundRayRaise = 5.0f;  // the ray starts this far above the bone
constexpr float kGroundRayExtra = 10.0f;  // and reaches this far below its radius

TVector3 ToVec3(const TVector4& v) {
    return TVector3(v.x, v.y, v.z);
}

// The bone's world matrix: the owner's world matrix after the bone's model-space one.
TMatrix34 BoneWorld(const TMatrix34& world, const TMatrix34& bone) {
    TMatrix34 out;
    varo::MulMatrix34(out, world, bone);
    return out;
}

// One ray straight down of `length` from `from`; the hit distance, or a negative value on none.
float GroundRay(const TVector3& from, float length) {
    varo::RAY_QUERY_INFO query;
    const uint32_t words[4] = {kGroundRayWord, 0, 0, 0};
    varo::InitRaycastQuery(query, TVector4(from.x, from.y, from.z, 0.0f), TVector4(0.0f, -1.0f, 0.0f, 0.0f), length,
                           words, varo::kRayOutDistance, 0.0f);
    varo::RAY_HIT_RESULT hit;
    varo::InitHitResult(hit);
    // A miss has to be negative because 0 is a valid hit distance; the caller tests for >= 0.
    if (varo::RaycastQuery(query, &hit, 1) == 0) return -1.0f;
    return hit.distance;
}

}  // namespace rope_chains_detail

using namespace rope_chains_detail;

float AngleBetween(const TVector3& a, const TVector3& b) {
    const float lengths = varo::LengthVec3(a) * varo::LengthVec3(b);
    // Written as a negated test so that a NaN length also ends here instead of reaching the
    // division.
    if (!(lengths >= 1e-7f)) return 0.0f;
    const float c = varo::DotVec3(a, b) / lengths;
    if (!(c > -1.0f && c < 1.0f)) return 0.0f;
    return std::acos(c);
}

// From 3.0 to -3.0 the raw difference is -6.0, which wraps to about 0.283, so t = 0.5 gives about
// 3.142. The result itself is not wrapped back into -pi..pi.
float LerpAngleWrapped(float a, float b, float t) {
    float d = std::fmod(b - a, kTwoPi);
    if (d > kPi) d -= kTwoPi;
    else if (d < -kPi) d += kTwoPi;
    return a + d * t;
}

void CRopeComponent::Register() {
    varo::CComponent::Register();
}

// Records whose name was not resolved hold 0xFFFF, so a caller must pass a real bone index, or it
// would be handed one of those. With duplicates the first record wins.
CRopeComponent::KEY_INFO* CRopeComponent::FindKeyInfo(uint16_t bone) const {
    for (uint16_t i = 0; m_keyInfo != nullptr && i < m_keyInfoNum; ++i) {
        if (m_keyInfo[i].boneIndex == bone) return &m_keyInfo[i];
    }
    return nullptr;
}

CRopeComponent::GROUND_INFO* CRopeComponent::FindGroundInfo(uint16_t bone) const {
    for (uint16_t i = 0; m_groundInfo != nullptr && i < m_groundInfoNum; ++i) {
        if (m_groundInfo[i].boneIndex == bone) return &m_groundInfo[i];
    }
    return nullptr;
}

// Also cleans up after a partly failed InitChains, hence the null test for each block. The blocks
// go back to m_chainArea, so this must run before that field takes a new value. Clearing m_ready
// makes the next update build everything again; the key and ground records stay.
void CRopeComponent::FreeChains() {
    void* blocks[] = {m_bonePositions, m_boneChainEntry, m_chainKey, m_chainBone, m_chainDepth};
    for (void* block : blocks) {
        if (block != nullptr) varo::FreeToAllocator(block, m_chainArea);
    }
    m_bonePositions = nullptr;
    m_boneChainEntry = m_chainKey = m_chainBone = m_chainDepth = nullptr;
    m_chainCount = 0;
    m_chainBones = 0;
    m_ready = 0;
}

// Reads the matrices as they stand, so they must be up to date before the call. The count is held
// to m_chainBones, the size the array was made for.
void CRopeComponent::StoreWorldPositions(varo::gmdCObjModel& model, const TMatrix34& world) {
    const TMatrix34* bones = model.GetBoneMatrices();
    if (m_bonePositions == nullptr || bones == nullptr) return;
    const uint16_t count = std::min(model.GetBoneCount(), m_chainBones);
    for (uint16_t b = 0; b < count; ++b) {
        const TVector3 p = varo::TransformPointByMatrix34(world, varo::GetMatrixTranslation(bones[b]));
        m_bonePositions[b] = TVector4(p.x, p.y, p.z, 0.0f);
    }
}

// Names are resolved only here, during InitChains, so records set up or renamed later stay unbound
// until the chains are built again.
void CRopeComponent::BindInfos(const varo::CResSkeleton& skeleton) {
    for (uint16_t i = 0; m_keyInfo != nullptr && i < m_keyInfoNum; ++i)
        m_keyInfo[i].boneIndex = skeleton.FindBone(m_keyInfo[i].boneNameCrc, 0xFFFF);
    for (uint16_t i = 0; m_groundInfo != nullptr && i < m_groundInfoNum; ++i)
        m_groundInfo[i].boneIndex = skeleton.FindBone(m_groundInfo[i].boneNameCrc, 0xFFFF);
    // A second pass, because a parent's record may lie after its child's and all bone indices must
    // be known before they are compared.
    for (uint16_t i = 0; m_groundInfo != nullptr && i < m_groundInfoNum; ++i) {
        GROUND_INFO& info = m_groundInfo[i];
        info.parentEntry = 0xFFFF;
        if (info.boneIndex == 0xFFFF) continue;
        const uint16_t parent = skeleton.GetParent(info.boneIndex);
        if (parent == 0xFFFF) continue;
        for (uint16_t j = 0; j < m_groundInfoNum; ++j) {
            if (m_groundInfo[j].boneIndex == parent) {
                info.parentEntry = j;
                break;
            }
        }
    }
}

// Say bone 1 is a key, 2 its child and 3 the child of 2. Bone 2 becomes entry 0 with depth 0, and
// bone 3 becomes entry 1 with depth 1, both with key 1. The key bone itself gets no entry unless
// it lies below another key.
void CRopeComponent::BuildChains(const varo::CResSkeleton& skeleton) {
    m_chainCount = 0;
    const uint16_t count = std::min(skeleton.GetBoneCount(), m_chainBones);
    for (uint16_t b = 0; b < count; ++b) {
        m_boneChainEntry[b] = 0;
        const uint16_t parent = skeleton.GetParent(b);
        if (parent == 0xFFFF || parent >= b) continue;  // parents come first; anything else is no chain
        const uint16_t i = m_chainCount;
        // Tested before the parent's own chain, so a key bone inside another chain starts a new
        // chain for its children while staying in the outer one itself.
        if (FindKeyInfo(parent) != nullptr) {
            m_chainKey[i] = parent;
            m_chainDepth[i] = 0;
        } else if (m_boneChainEntry[parent] != 0) {
            // The table holds entry + 1, so that 0 can mean no chain; the 1 comes off again here.
            const uint16_t up = m_boneChainEntry[parent] - 1;
            m_chainKey[i] = m_chainKey[up];
            m_chainDepth[i] = static_cast<uint16_t>(m_chainDepth[up] + 1);
        } else {
            continue;
        }
        m_chainBone[i] = b;
        m_boneChainEntry[b] = static_cast<uint16_t>(i + 1);
        ++m_chainCount;
    }
}

bool CRopeComponent::InitChains(varo::gmdCObjModel& model, const TMatrix34& world) {
    FreeChains();
    const uint16_t bones = model.GetBoneCount();
    const varo::CResSkeleton* skeleton = model.GetSkeleton();
    if (bones == 0 || skeleton == nullptr) return false;
    // Kept in a field, since FreeChains must return the blocks to this same area.
    m_chainArea = ArrayArea();
    const auto take = [&](uint64_t size) { return varo::AllocateFromAllocator(size * bones, m_chainArea, {16, 0}); };
    m_bonePositions = static_cast<TVector4*>(take(sizeof(TVector4)));
    m_boneChainEntry = static_cast<uint16_t*>(take(sizeof(uint16_t)));
    m_chainKey = static_cast<uint16_t*>(take(sizeof(uint16_t)));
    m_chainBone = static_cast<uint16_t*>(take(sizeof(uint16_t)));
    m_chainDepth = static_cast<uint16_t*>(take(sizeof(uint16_t)));
    if (m_bonePositions == nullptr || m_boneChainEntry == nullptr || m_chainKey == nullptr || m_chainBone == nullptr ||
        m_chainDepth == nullptr) {
        FreeChains();
        return false;
    }
    // Must be set before the calls below: StoreWorldPositions and BuildChains limit their loops by
    // it and would do nothing at 0.
    m_chainBones = bones;
    std::memset(m_bonePositions, 0, sizeof(TVector4) * bones);
    std::memset(m_boneChainEntry, 0, sizeof(uint16_t) * bones);
    std::memset(m_chainKey, 0xFF, sizeof(uint16_t) * bones);
    std::memset(m_chainBone, 0xFF, sizeof(uint16_t) * bones);
    std::memset(m_chainDepth, 0xFF, sizeof(uint16_t) * bones);
    StoreWorldPositions(model, world);
    // The bone indices must be resolved before BuildChains, which recognises key bones by them.
    BindInfos(*skeleton);
    BuildChains(*skeleton);
    m_ready = 1;
    return true;
}

// Simulates one frame, or only prepares for it when the chains are not ready. If InitChains fails,
// m_ready stays 0 and the next update tries again.
void CRopeComponent::UpdatePhase04() {
    varo::CObject* owner = GetObject();
    if (owner == nullptr || !IsActive() || !owner->IsActiveInHierarchy()) return;
    varo::gmdCObjModel* model = varo::GetObjectModel(owner);
    if (model == nullptr) return;
    const varo::CResSkeleton* skeleton = model->GetSkeleton();
    varo::BONE_POSE* local = model->GetLocalPose();
    TMatrix34* bones = model->GetBoneMatrices();
    const uint16_t boneCount = model->GetBoneCount();
    if (skeleton == nullptr || local == nullptr || bones == nullptr || boneCount == 0) return;
    const TMatrix34 world = owner->GetWorldMatrix();
    // A skeleton changed under the component builds its chains again.
    if (m_ready == 0 || m_chainBones != boneCount) {
        // InitChains stores world positions from these matrices, so they are computed first. The
        // simulation then starts from the animated pose next frame, with no jump.
        skeleton->UpdateAllWorldMatrices(bones, local);
        InitChains(*model, world);
        return;
    }
    // 1. This frame's matrices from the animation's pose.
    skeleton->UpdateAllWorldMatrices(bones, local);
    const float dt = GetDeltaTime();
    // The frame's length in steps of 1/60 s, at most 1: a frame of 1/120 s gives 0.5, one of 1/30
    // s still gives 1.
    const float g = std::min(dt * 60.0f, 1.0f);
    const float lift = g * m_groundIntpRate;
    const float scaleY = owner->GetLocalScale().y;
    // With no time passed, G is 0 and the target is the carried-over position alone. That position
    // already includes the global weight from its own frame, so it is taken whole; weighting it
    // again would pull the bone towards the animation during a pause.
    const float e = dt == 0.0f ? 1.0f : m_globalWeight;
    // 2. Each chain bone, parents before children.
    for (uint16_t i = 0; i < m_chainCount; ++i) {
        const uint16_t b = m_chainBone[i];
        const uint16_t p = skeleton->GetParent(b);
        // Also catches a bone without a parent, whose index 0xFFFF is never below the count.
        if (b >= boneCount || p >= boneCount) continue;
        // a. The key's weight and limit.
        const KEY_INFO* key = FindKeyInfo(m_chainKey[i]);
        const float limit = key != nullptr && key->limitRot >= 0.0f ? key->limitRot : kNoLimit;
        // A weight of 0.1 and a fade of 0.05 give 0.25 at depth 3. Without a key record the bone
        // only trails, as G becomes 0.
        const float f = key != nullptr ? std::min(static_cast<float>(m_chainDepth[i]) * key->weightFade + key->weight, 1.0f)
                                       : 0.0f;
        // b. Between where the animation puts the bone and where it was, carried by its parent.
        const TMatrix34 parentWorld = BoneWorld(world, bones[p]);
        const TVector3 parentNow = varo::GetMatrixTranslation(parentWorld);
        const TVector3 oldPosition = ToVec3(m_bonePositions[b]);
        // Adds the parent's move since last frame: a bone last at x = 5 whose parent moved by 2 is
        // carried to x = 7. This needs the parent's old position, so nothing may be stored inside
        // the loop.
        const TVector3 inertial = varo::AddVec3(oldPosition, varo::SubVec3(parentNow, ToVec3(m_bonePositions[p])));
        const TVector3 animated = varo::GetMatrixTranslation(BoneWorld(world, bones[b]));
        const float G = std::min(dt * 60.0f * f, 1.0f);
        TVector3 target = varo::AddVec3(varo::ScaleVec3(animated, G), varo::ScaleVec3(inertial, 1.0f - G));
        // c. Gravity.
        GROUND_INFO* ground = FindGroundInfo(b);
        if (m_isEnableGravity && ground != nullptr) {
            // The limit has to be negative for the bone to fall: at its default 0 the speed never
            // drops below 0. With a limit of -3, a speed of -2.8 and a gravity of 0.5, a full step
            // stops at -3.
            ground->verticalSpeed = std::max(ground->verticalSpeed - g * ground->gravity, m_limitGravityVeloY);
            target.y += g * ground->verticalSpeed;
        }
        // d. The turn from the bone's rest direction to the target's, limited.
        const TMatrix34 toParent = varo::InverseMatrix34(parentWorld);
        const TVector3 rest = ToVec3(local[b].translation);
        // In the parent's space the parent is the origin, so the bone's translation is also its
        // direction from the parent and the two vectors can be compared directly.
        const TVector3 wanted = varo::TransformPointByMatrix34(toParent, target);
        float angle = AngleBetween(rest, wanted);
        if (angle > limit) angle = limit;
        TVector4 turn(0.0f, 0.0f, 0.0f, 1.0f);
        const TVector3 axis = varo::CrossVec3(rest, wanted);
        // Parallel vectors have no axis to normalise; the turn then stays the identity.
        if (angle != 0.0f && varo::LengthVec3(axis) > 0.0f) turn = varo::AxisAngleToQuat(varo::NormalizeVec3(axis), angle);
        TVector3 moved;
        // Only the direction is taken from the target. Rotating the rest translation keeps the
        // bone at its own distance from the parent.
        varo::RotateVecByQuat(moved, rest, turn);
        TVector3 position = varo::TransformPointByMatrix34(parentWorld, moved);
        // e. The ground under the bone.
        if (m_isSetGround && ground != nullptr) {
            const float radius = scaleY * ground->height;
            const TVector3 from(position.x, position.y + kGroundRayRaise, position.z);
            // With a radius of 2 the ray is 12 long; starting 5 above the bone, it ends 7 below
            // it.
            const float distance = GroundRay(from, radius + kGroundRayExtra);
            ground->grounded = distance >= 0.0f ? 1 : 0;
            if (distance >= 0.0f) {
                // The ground's depth below the bone, negative when the bone is already under it. A
                // hit at 6 gives 1; with a radius of 3 and a lift of 0.5 the bone rises by 1.
                const float d = distance - kGroundRayRaise;
                ground->groundHeight = position.y - d;
                if (radius > d) position.y += (radius - d) * lift;
            } else if (ground->parentEntry < m_groundInfoNum && m_groundInfo[ground->parentEntry].grounded != 0 &&
                       m_groundRotLimit >= 0.0f && m_groundRotLimit < std::fabs(angle) && position.y < parentNow.y) {
                const float x = m_groundInfo[ground->parentEntry].groundHeight + radius;
                if (position.y < x) position.y = x + 0.95f * g * (position.y - x);
            }
        }
        // f. Into the pose by the global weight.
        const TVector3 result = varo::TransformPointByMatrix34(toParent, position);
        varo::BONE_POSE& pose = local[b];
        pose.translation.x += (result.x - pose.translation.x) * e;
        pose.translation.y += (result.y - pose.translation.y) * e;
        pose.translation.z += (result.z - pose.translation.z) * e;
        pose.rotation = varo::SlerpQuat(pose.rotation, varo::QuatMultiply(turn, pose.rotation), e);
        // g. The measured vertical speed.
        if (m_isEnableGravity && ground != nullptr) {
            // Uses the move after the ground step, so a bone held up by the ground loses its
            // falling speed. With a rate of 0.5, a move of -1 and a speed of -2 give -1.5.
            ground->verticalSpeed =
                (position.y - oldPosition.y) * m_veloYRate + (1.0f - m_veloYRate) * ground->verticalSpeed;
        }
        // h. The bone and what hangs below it.
        skeleton->UpdateWorldMatrices(bones, local, b);
    }
    // 3. What the next frame trails from.
    owner->MarkTransformChanged();
    // Only now may the old positions be replaced, as each bone in the loop read its own and its
    // parent's.
    StoreWorldPositions(*model, world);
}

}  // namespace vesk
