// The bone offset manager (see bone_offset_manager.h).
#include "engine/physbody/bone_offset_manager.h"

#include "engine/foundation/euler.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/model/model.h"
#include "engine/model/model_object.h"
#include "engine/model/res_skeleton.h"
#include "engine/object/matrix_cache.h"
#include "engine/object/object.h"

namespace varo {
namespace bone_offset_detail {

// Bends single bones by changing a model's local pose and then rebuilding the world matrices below
// the change. Callers add an offset, get a handle back and set values through it; nothing touches
// the pose until Update runs. Update walks the entries in key order, so the offsets of one owner
// follow each other and share one recompute from their common ancestor. Handles carry a serial
// beside the slot, so a handle whose slot was reused no longer resolves. Update has to run after
// the animation wrote the pose, because it adds to what it finds there.
CBoneOffsetManager g_manager;

// Exact comparison with the default rotation, zero Euler angles. An identity quaternion (0, 0, 0,
// 1) does not match and simply goes through the multiplication.
bool IsNoRotation(const float r[4]) {
    return r[0] == 0.0f && r[1] == 0.0f && r[2] == 0.0f && r[3] == kEulerRotationMarker;
}

// The marker shares the w component with real quaternions. It cannot collide with a unit
// quaternion, whose w lies within -1 to 1.
TVector4 OffsetQuat(const float r[4]) {
    if (r[3] == kEulerRotationMarker) return MakeQuatFromEulerZYX(r[0], r[1], r[2]);
    return TVector4{r[0], r[1], r[2], r[3]};
}

// The nearest bone both lie under (a parent's index is below its child's); 0 when the walks
// leave the skeleton.
uint16_t CommonAncestor(const CResSkeleton& skeleton, uint16_t a, uint16_t b) {
    // The larger index cannot be an ancestor of the smaller one, so moving it up never steps past
    // the common bone. With parents 5->3->1 and 4->1, the pair (5, 4) goes to (3, 4), (3, 1) and
    // (1, 1), giving 1.
    while (a != b) {
        if (a > b) {
            a = skeleton.GetParent(a);
        } else {
            b = skeleton.GetParent(b);
        }
        if (a == 0xFFFF || b == 0xFFFF) return 0;
    }
    return a;
}

// Recomputes the world matrices of `bone` and its descendants and marks the owner's node
// matrices stale.
void Recompute(gmdCObjModel* model, uint16_t bone, CObject* owner) {
    // Without a skeleton or matrices nothing is recomputed, and the owner's cache word is left
    // alone too.
    if (model == nullptr || model->GetSkeleton() == nullptr || model->GetBoneMatrices() == nullptr) return;
    model->GetSkeleton()->UpdateWorldMatrices(model->GetBoneMatrices(), model->GetLocalPose(), bone);
    if (owner != nullptr && owner->GetMatrixEntry() != nullptr)
        *owner->GetMatrixEntry() = MatrixCacheWord::Bump(*owner->GetMatrixEntry());
}

}  // namespace bone_offset_detail

CBoneOffsetManager& GetBoneOffsetManager() {
    return bone_offset_detail::g_manager;
}

bool CBoneOffsetManager::Init() {
    // Set before the early return, so a repeated Init refreshes the hash but keeps the existing
    // list and its offsets.
    m_propertyHash = CalcNameHash("CBoneOffsetProperty");
    if (m_list.IsCreated()) return true;
    return m_list.Create(kArea, kCapacity, true);
}

void CBoneOffsetManager::Term() {
    Clear();
    m_list.Release();
}

// Takes the head afresh after each removal, so no node pointer is kept across one.
void CBoneOffsetManager::Clear() {
    while (ListNode* node = m_list.GetHeadNode()) m_list.Remove(node);
}

CBoneOffsetManager::BONE_OFFSET_DATA* CBoneOffsetManager::GetBoneOffset(uint32_t handle) const {
    if (handle == 0) return nullptr;
    // Handle 0x00030005 means slot 5 with serial 3.
    const uint16_t slot = static_cast<uint16_t>(handle & 0xFFFF);
    ListNode* node = m_list.GetNodeAt(slot);
    if (node == nullptr || !m_list.IsUsedNode(node)) return nullptr;
    BONE_OFFSET_DATA* entry = m_list.GetElement(node);
    // A slot that was freed and filled again has another serial, which is how an old handle is
    // told from the new owner of the slot.
    if (entry == nullptr || entry->serial != static_cast<uint8_t>(handle >> 16)) return nullptr;
    return entry;
}

uint32_t CBoneOffsetManager::AddBoneOffset(CObject* object, uint32_t boneHash, bool forceNew) {
    // The full check comes before the search for an existing offset, so a full list answers 0 even
    // for a bone that already has one.
    if (!m_list.IsCreated() || m_list.IsFull() || object == nullptr) return 0;
    gmdCObjModel* model = GetObjectModel(object);
    if (model == nullptr) return 0;
    const uint16_t bone = model->FindBoneIndex(boneHash, 0xFFFF);
    if (bone == 0xFFFF) return 0;
    const uint32_t key = object->GetNameCrc();
    if (!forceNew) {
        // Offsets of one object share its name hash as key, so the bone index decides among them.
        for (ListNode* node = m_list.FindNodeByKey(key, false); node != nullptr; node = m_list.FindNextSameKey(node)) {
            const BONE_OFFSET_DATA* entry = m_list.GetElement(node);
            if (entry->bone == bone) return uint32_t{entry->serial} << 16 | m_list.GetSlot(node);
        }
    }
    if (m_propertyHash != 0 && object->FindProperty(m_propertyHash, false) == nullptr)
        object->FindProperty(m_propertyHash, true);
    ListNode* node = m_list.InsertKey(key);
    if (node == nullptr) return 0;
    BONE_OFFSET_DATA* entry = m_list.GetElement(node);
    *entry = BONE_OFFSET_DATA{};
    entry->model = model;
    entry->owner = object;
    // The reset above also cleared the key member the list is ordered by, so it must be written
    // back.
    entry->ownerKey = key;
    entry->bone = bone;
    entry->serial = m_nextSerial;
    entry->active = 1;
    const uint32_t handle = uint32_t{m_nextSerial} << 16 | m_list.GetSlot(node);
    // Serial 0 on slot 0 would be handle 0 (none): the serial skips 0 when it wraps.
    m_nextSerial = static_cast<uint8_t>(m_nextSerial + 1);
    if (m_nextSerial == 0) m_nextSerial = 1;
    return handle;
}

void CBoneOffsetManager::SetCallback(uint32_t handle, BoneOffsetCallback callback, uint64_t userData) {
    if (BONE_OFFSET_DATA* e = GetBoneOffset(handle)) {
        e->callback = callback;
        e->userData = userData;
    }
}

void CBoneOffsetManager::SetScale(uint32_t handle, const float scale[3]) {
    if (BONE_OFFSET_DATA* e = GetBoneOffset(handle)) {
        for (int i = 0; i < 3; ++i) e->scale[i] = scale[i];
    }
}

// The four values are stored as given; Update reads w to tell Euler angles from a quaternion.
void CBoneOffsetManager::SetRotation(uint32_t handle, const float rotation[4]) {
    if (BONE_OFFSET_DATA* e = GetBoneOffset(handle)) {
        for (int i = 0; i < 4; ++i) e->rotation[i] = rotation[i];
    }
}

void CBoneOffsetManager::SetTranslation(uint32_t handle, const float translation[3]) {
    if (BONE_OFFSET_DATA* e = GetBoneOffset(handle)) {
        for (int i = 0; i < 3; ++i) e->translation[i] = translation[i];
    }
}

// Each setter resolves the handle itself, so a stale handle changes nothing here.
void CBoneOffsetManager::SetTransform(uint32_t handle, const Transform& transform) {
    SetScale(handle, transform.scale);
    SetRotation(handle, transform.rotation);
    SetTranslation(handle, transform.translation);
}

void CBoneOffsetManager::Activate(uint32_t handle) {
    if (BONE_OFFSET_DATA* e = GetBoneOffset(handle)) e->active = 1;
}

void CBoneOffsetManager::RemoveBoneOffset(uint32_t handle) {
    if (BONE_OFFSET_DATA* e = GetBoneOffset(handle)) m_list.RemoveElement(e);
}

uint32_t CBoneOffsetManager::RemoveAll(uint32_t ownerKey) {
    uint32_t removed = 0;
    // Searches again after each removal instead of stepping on from a removed node.
    while (ListNode* node = m_list.FindNodeByKey(ownerKey, false)) {
        m_list.Remove(node);
        ++removed;
    }
    return removed;
}

void CBoneOffsetManager::Update() {
    using namespace bone_offset_detail;
    if (!m_list.IsCreated()) return;
    gmdCObjModel* groupModel = nullptr;
    CObject* groupOwner = nullptr;
    uint32_t groupKey = 0;
    uint16_t groupBone = 0;
    bool inGroup = false;
    // Closes the running group; calling it with none open does nothing.
    auto finishGroup = [&] {
        if (!inGroup) return;
        Recompute(groupModel, groupBone, groupOwner);
        m_lastRecomputeBone = groupBone;
        inGroup = false;
    };
    // Walked by key-index position: a callback may remove its own offset (or others) or add new
    // ones, which moves the positions of the entries after it.
    for (uint16_t position = 0;; ++position) {
        ListNode* node = m_list.GetNodeAtKeyPos(position);
        if (node == nullptr) break;
        BONE_OFFSET_DATA* entry = m_list.GetElement(node);
        gmdCObjModel* model = entry->model;
        // A skipped offset stays in the list and applies once its model has a pose. The bone is
        // checked against the current count because the pose is indexed with it below.
        if (entry->active == 0 || model == nullptr || !model->IsPoseReady() || model->GetLocalPose() == nullptr ||
            entry->bone >= model->GetBoneCount())
            continue;
        if (entry->callback != nullptr) {
            // Kept by handle, since the callback may remove the entry and leave the pointer
            // dangling.
            const uint32_t handle = uint32_t{entry->serial} << 16 | m_list.GetSlot(node);
            entry->callback(this, handle, entry->userData);
            entry = GetBoneOffset(handle);
            if (entry == nullptr) {
                // Removed by its callback: the next entry now sits at this position.
                --position;
                // At position 0 the decrement wraps to 65535 and the loop's increment brings it
                // back to 0.
                continue;
            }
            const uint16_t now = m_list.GetKeyPos(node);
            if (now != kListNone) position = now;
            model = entry->model;
            // The callback may have deactivated the entry or changed its model, so the conditions
            // are tested again.
            if (entry->active == 0 || model == nullptr || !model->IsPoseReady() || model->GetLocalPose() == nullptr ||
                entry->bone >= model->GetBoneCount())
                continue;
        }
        BONE_OFFSET_DATA& e = *entry;
        // Changes accumulate in place: two offsets on one bone with scales 2 and 1.5 scale it by
        // 3. A second Update on the same pose would apply them twice.
        BONE_POSE& pose = model->GetLocalPose()[e.bone];
        pose.translation.x += e.translation[0];
        pose.translation.y += e.translation[1];
        pose.translation.z += e.translation[2];
        pose.scale.x *= e.scale[0];
        pose.scale.y *= e.scale[1];
        pose.scale.z *= e.scale[2];
        if (!IsNoRotation(e.rotation)) pose.rotation = QuatMultiply(pose.rotation, OffsetQuat(e.rotation));
        if (inGroup && e.ownerKey == groupKey && model == groupModel) {
            if (model->GetSkeleton() != nullptr) groupBone = CommonAncestor(*model->GetSkeleton(), groupBone, e.bone);
        } else {
            // The previous group is recomputed before its variables are overwritten.
            finishGroup();
            inGroup = true;
            groupKey = e.ownerKey;
            groupModel = model;
            groupOwner = e.owner;
            groupBone = e.bone;
        }
    }
    // The last group has no following entry to close it.
    finishGroup();
}

}  // namespace varo
