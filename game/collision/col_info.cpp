// The collision list's operations: registering owners as chains of shapes, moving and switching
// them, removal by key, and the per-frame hit pass. An owner's key is its first index + 1, so it
// stays unique while that index is occupied; a registration that cannot be completed leaves
// nothing behind (a partly added chain would never be removable and would still be tested).
#include "game/collision/col_info.h"

#include <cstring>

#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "game/collision/col_math.h"
#include "game/collision/col_pair_tests.h"

namespace vesk {
namespace col_info_detail {

// Null until SetColModelPositionResolver is called; until then GetColOwnerPosition fails for
// entries placed by a model handle.
ColModelPositionFn g_colModelPositionResolver = nullptr;

// The owner key of a first index: index + 1, wrapping to 1.
uint32_t ColKeyOfIndex(uint32_t firstIndex) {
    // Index 0 gives key 1 and index 4 gives key 5. Index 0xFFFF would wrap to 0, which stands for
    // no owner, so it takes 1.
    const uint32_t key = (firstIndex + 1u) & 0xFFFFu;
    return key == 0 ? 1u : key;
}

void ClearColResult(COL_HIT_RESULT* result, float first) {
    std::memset(result->f, 0, sizeof result->f);
    result->f[0] = first;
}

}  // namespace col_info_detail

// The flag is the first byte of params[1]. It has meaning only for a sphere, as other shapes keep
// part of a float there.
uint8_t GetColSweptFlag(const COL_INFO& entry) {
    uint8_t swept = 0;
    std::memcpy(&swept, reinterpret_cast<const uint8_t*>(entry.params) + sizeof(float), 1);
    return swept;
}

// Only that one byte changes; the other three bytes of params[1] stay as they were.
void SetColSweptFlag(float* params, uint8_t swept) {
    std::memcpy(reinterpret_cast<uint8_t*>(params) + sizeof(float), &swept, 1);
}

void InitHitColRegistInfo(HIT_COL_REGIST_INFO* info) {
    if (info == nullptr) return;
    // The kind survives the clearing, so a caller may choose it before this call. Everything else
    // has to be set afterwards, including enable, which is 0 here and would leave the shape
    // switched off.
    const uint8_t kind = info->shapeKind;
    std::memset(static_cast<void*>(info), 0, sizeof *info);
    info->transform = MakeColIdentity();
    info->shapeKind = kind;
}

void SetColModelPositionResolver(ColModelPositionFn fn) {
    col_info_detail::g_colModelPositionResolver = fn;
}

// On failure out is not touched, which lets ApplyShapes pass the entry's own position and keep the
// old one. A null out only asks whether a position exists.
bool GetColOwnerPosition(COL_INFO& entry, varo::TVector3* out) {
    varo::TVector3 position;
    switch (entry.positionSource) {
        case kColPosModelHandle: {
            const ColModelPositionFn resolve = col_info_detail::g_colModelPositionResolver;
            if (resolve == nullptr || entry.user == nullptr || !resolve(entry.user, &position)) return false;
            break;
        }
        case kColPosTransform:
            position = ColTranslation(entry.transform);
            break;
        case kColPosObject: {
            varo::IObjectSearch* search = varo::GetObjectSearch();
            // The object is looked up by its id on each call, so the entry holds no pointer to it.
            varo::CObject* object = search != nullptr ? search->Get(entry.ownerId) : nullptr;
            if (object == nullptr) return false;
            position = ColTranslation(object->GetWorldMatrix());
            break;
        }
        default:
            return false;
    }
    if (out != nullptr) *out = position;
    return true;
}

bool TestColPair(COL_INFO* a, COL_INFO* b, COL_HIT_RESULT* result) {
    if (a == nullptr || b == nullptr || a->dispatch == nullptr) return false;
    // The entry whose dispatcher runs goes second and the other one first, the same order as in
    // UpdateHits.
    return a->dispatch(b, a, result);
}

bool CColInfoList::Create(uint8_t areaId, uint32_t capacity) {
    const bool created = ColListBase::Create(areaId, capacity, true);
    // A failed creation also switches the hit pass off.
    m_hitTest = created;
    return created;
}

// Puts one owner's shapes into the list as a chain of entries with the same key and returns a
// handle to the first, or 0 when nothing was added. The key is settled before the first insert,
// because it depends on the slot that insert will take.
uint32_t CColInfoList::AddShapes(uint32_t* outHandle, const HIT_COL_REGIST_INFO* records, uint32_t count) {
    using namespace col_info_detail;
    if (outHandle != nullptr) *outHandle = 0;
    if (count == 0 || records == nullptr || !IsCreated() || !IsKeyed()) return 0;
    // The whole chain must fit: a chain cut short would be refused anyway and rolled back.
    if (count > GetFreeCount()) return 0;

    // A key still carried by entries whose first entry was removed on its own (RemoveFirst,
    // RemoveMatching) must not be handed out again: the chains would merge. Such a free slot
    // is moved to the back of the free chain and the next one is tried.
    uint32_t firstIndex = GetFreeHead();
    // The count of free slots bounds the search, so it ends even when the key of each free slot is
    // still in use.
    for (uint32_t tries = GetFreeCount(); tries != 0 && HasKey(ColKeyOfIndex(firstIndex)); --tries) {
        PushFreeNode(PopFreeNode());
        firstIndex = GetFreeHead();
    }
    const uint32_t key = ColKeyOfIndex(firstIndex);
    // The search may have run out of tries with the key still taken, so it is checked once more.
    if (firstIndex >= GetCapacity() || HasKey(key)) return 0;

    // Shapes whose model or object cannot be found yet start at the place of the chain's first
    // shape.
    const varo::TVector3 fallback = ColTranslation(records[0].transform);
    for (uint32_t i = 0; i < count; ++i) {
        const HIT_COL_REGIST_INFO& r = records[i];
        COL_INFO entry;
        entry.key = key;
        entry.ownerId = r.ownerId;
        entry.secondId = r.secondId;
        entry.positionSource = r.positionSource;
        entry.transform = r.transform;
        entry.group = r.group;
        entry.mask = r.mask;
        entry.mask2 = r.mask2;
        entry.mask3 = r.mask3;
        entry.shapeKind = r.shapeKind;
        std::memcpy(entry.params, r.params, sizeof entry.params);
        entry.begin = r.begin;
        entry.hit = r.hit;
        entry.end = r.end;
        entry.user = r.user;
        entry.enable = r.enable;
        entry.flags[0] = r.flags[0];
        entry.flags[1] = r.flags[1];
        std::memcpy(entry.userWords, r.userWords, sizeof entry.userWords);
        entry.userValue = r.userValue;
        // Counts the entries from this one to the end: three shapes get 3, 2 and 1. The first
        // therefore holds the full length, which OwnerChain compares.
        entry.chainCount = count - i;
        entry.spareWord = 0;

        if (!GetColOwnerPosition(entry, &entry.position)) entry.position = fallback;
        // Both positions start equal, so a new shape does not seem to have travelled from the
        // origin.
        entry.previousPosition = entry.position;

        entry.dispatch = GetColDispatcher(r.shapeKind);
        if (const ColPairTestFn* row = GetColPairTestRow(r.shapeKind)) {
            std::memcpy(entry.pairTests, row, sizeof entry.pairTests);
        }
        // The overrides come after the row is copied, which would otherwise overwrite them.
        if (r.boxTestOverride != nullptr) entry.pairTests[kColVsBox] = r.boxTestOverride;
        if (r.capsuleTestOverride != nullptr) entry.pairTests[kColVsCapsule] = r.capsuleTestOverride;

        if (CopyInsert(entry) == nullptr) {
            RemoveKey(key);
            return 0;
        }
    }
    // The key is in the low half and the index in the high half: index 4 gives key 5 and handle
    // 0x00040005. This relies on the first insert having taken the free head read above.
    const uint32_t handle = key | (firstIndex << 16);
    if (outHandle != nullptr) *outHandle = handle;
    return handle;
}

bool CColInfoList::IsValidHandle(uint32_t handle) const {
    const uint32_t key = ColHandleKey(handle);
    varo::ListNode* node = GetNodeAt(static_cast<uint16_t>(ColHandleIndex(handle)));
    // A used slot is not enough, as it may hold a later shape of another owner. A handle with
    // index 4 and key 5 is accepted only while the entry in slot 4 carries key 5.
    if (key == 0 || node == nullptr || !IsUsedNode(node)) return false;
    return GetElement(node)->key == key;
}

varo::ListNode* CColInfoList::OwnerChain(uint32_t handle, uint32_t count) const {
    if (!IsValidHandle(handle)) return nullptr;
    varo::ListNode* node = GetNodeAt(static_cast<uint16_t>(ColHandleIndex(handle)));
    // A count of 0 accepts a chain of any length. Any other count must match exactly, so a
    // caller's array is never applied to a chain of a different length.
    if (count != 0 && count != GetElement(node)->chainCount) return nullptr;
    return node;
}

// A count of 0 switches off the whole chain and needs no updates. Otherwise updates[i] goes to the
// i-th shape, and an invalid handle or a wrong count changes nothing.
void CColInfoList::ApplyShapes(uint32_t handle, const COL_SHAPE_UPDATE* updates, uint32_t count,
                               bool keepPrevious) {
    if (count != 0 && updates == nullptr) return;
    varo::ListNode* node = OwnerChain(handle, count);
    for (uint32_t i = 0; node != nullptr && (count == 0 || i < count); ++i, node = NextSameKey(node)) {
        COL_INFO& entry = *GetElement(node);
        // Saved before the transform is replaced, and also for shapes that are only being
        // switched.
        if (keepPrevious) entry.previousTransform = entry.transform;
        if (count == 0) {
            entry.enable = 0;
            continue;
        }
        const COL_SHAPE_UPDATE& update = updates[i];
        entry.enable = update.enable;
        // Without a transform only enable changes; position and movement keep their last values.
        if (update.hasTransform == 0) continue;
        const varo::TVector3 before = ColTranslation(entry.transform);
        const varo::TVector3 after = ColTranslation(update.transform);
        // Movement is the step between the two transforms: from (1, 0, 0) to (3, 0, 0) gives (2,
        // 0, 0). Both ends must be read before the assignment below.
        entry.movement = varo::TVector3(after.x - before.x, after.y - before.y, after.z - before.z);
        entry.transform = update.transform;
        // The second point replaces params[1..3]; params[0] keeps its registered value.
        if (entry.shapeKind == kColCapsule) {
            entry.params[1] = update.secondPoint.x;
            entry.params[2] = update.secondPoint.y;
            entry.params[3] = update.secondPoint.z;
        }
        entry.previousPosition = entry.position;
        GetColOwnerPosition(entry, &entry.position);  // a missing object keeps the old position
    }
}

void CColInfoList::SetShape(uint32_t handle, const COL_SHAPE_UPDATE* updates, uint32_t count) {
    ApplyShapes(handle, updates, count, false);
}

void CColInfoList::SetShapeKeepPrevious(uint32_t handle, const COL_SHAPE_UPDATE* updates, uint32_t count) {
    ApplyShapes(handle, updates, count, true);
}

// Each enabled entry with a mask takes a turn as tester against the others. Masks work one way, so
// two entries that select each other are tested twice, once from each side, and each gets its own
// hit call.
void CColInfoList::UpdateHits(float frameTime) {
    if (!m_hitTest || !IsCreated()) return;
    const varo::ListNode* links = GetLinks();
    const uint16_t capacity = GetCapacity();
    COL_HIT_RESULT result;
    for (uint16_t s = GetUsedHead(); s < capacity;) {
        COL_INFO& tester = *GetElementAt(s);
        // The next index is taken before the callbacks, so the outer walk does not read the
        // tester's link after them.
        s = links[s].next;
        if (tester.enable == 0 || tester.mask == 0) continue;

        if (tester.begin != nullptr) tester.begin(&tester);
        // Cleared after begin, so only a hit callback can end the tester's pass early.
        tester.stop = 0;
        if (tester.dispatch != nullptr) {
            for (uint16_t t = GetUsedHead(); t < capacity; t = links[t].next) {
                COL_INFO& other = *GetElementAt(t);
                // Entries with the same key belong to one owner and are not tested against each
                // other. One shared bit is enough: group 0x2 meets mask 0x6.
                if (other.enable == 0 || other.key == tester.key || (other.group & tester.mask) == 0)
                    continue;
                // The result is reused, so it is cleared for each pair and f[0] gets the frame
                // time again.
                col_info_detail::ClearColResult(&result, frameTime);
                if (!tester.dispatch(&other, &tester, &result) || tester.hit == nullptr) continue;
                tester.hit(&tester, &other, &result);
                if (tester.stop != 0) break;
            }
        }
        // Runs for testers without a dispatcher and after a stop as well, so it can close what
        // begin opened.
        if (tester.end != nullptr) tester.end(&tester);
    }
}

uint32_t CColInfoList::RemoveKey(uint32_t key) {
    uint32_t removed = 0;
    while (RemoveByKey(key)) ++removed;
    return removed;
}

void CColInfoList::Remove(uint32_t handle) {
    // Removal goes by the key alone, so the rest of a chain whose first entry is already gone is
    // removed too.
    if (handle != 0) RemoveKey(ColHandleKey(handle));
}

void CColInfoList::SetMaskAndHit(uint32_t handle, const COL_MASK_HIT* pairs, uint32_t count) {
    if (count == 0 || pairs == nullptr) return;
    varo::ListNode* node = OwnerChain(handle, count);
    for (uint32_t i = 0; node != nullptr && i < count; ++i, node = NextSameKey(node)) {
        COL_INFO& entry = *GetElement(node);
        entry.mask = pairs[i].mask;
        entry.hit = pairs[i].hit;
    }
}

void CColInfoList::SetGroupsAndMasks(uint32_t handle, const COL_GROUP_MASK* records, uint32_t count) {
    if (count == 0 || records == nullptr) return;
    varo::ListNode* node = OwnerChain(handle, count);
    for (uint32_t i = 0; node != nullptr && i < count; ++i, node = NextSameKey(node)) {
        COL_INFO& entry = *GetElement(node);
        entry.group = records[i].group;
        entry.mask = records[i].mask;
    }
}

// Changes the first shape of the chain only; SetGroupsAndMasks reaches all of them.
void CColInfoList::SetMasks(uint32_t handle, uint32_t mask, uint32_t mask2, uint32_t mask3) {
    if (!IsValidHandle(handle)) return;
    COL_INFO& entry = *GetElementAt(static_cast<uint16_t>(ColHandleIndex(handle)));
    entry.mask = mask;
    entry.mask2 = mask2;
    entry.mask3 = mask3;
}

void CColInfoList::SetShapeKind(uint32_t handle, const COL_SHAPE_KIND* records) {
    if (records == nullptr) return;
    // The count of 1 limits this to owners with a single shape.
    varo::ListNode* node = OwnerChain(handle, 1);
    if (node == nullptr) return;
    COL_INFO& entry = *GetElement(node);
    entry.shapeKind = records[0].kind;
    std::memcpy(entry.params, records[0].params, sizeof entry.params);
    entry.dispatch = GetColDispatcher(records[0].kind);
}

// Tests each shape of one owner against each of the other and stops at the first hit, whose data
// stays in result. Enable flags, groups and masks are not looked at.
bool CColInfoList::TestOwners(uint32_t handleA, uint32_t handleB, COL_HIT_RESULT* result) {
    if (handleA == 0 || handleB == 0) return false;
    COL_HIT_RESULT local;
    if (result == nullptr) {
        result = &local;
        result->f[0] = 0.0f;
    }
    // The caller's first float (the time a pair test may read) is kept; the rest starts clear.
    const float first = result->f[0];
    for (varo::ListNode* a = Find(ColHandleKey(handleA)); a != nullptr; a = NextSameKey(a)) {
        for (varo::ListNode* b = Find(ColHandleKey(handleB)); b != nullptr; b = NextSameKey(b)) {
            // A test that failed may have written to the result, so it is cleared again before the
            // next pair.
            col_info_detail::ClearColResult(result, first);
            if (TestColPair(GetElement(a), GetElement(b), result)) return true;
        }
    }
    return false;
}

void CColInfoList::RemoveMatching(const COL_MATCH& match, uint32_t group) {
    for (varo::ListNode* node = GetHeadNode(); node != nullptr;) {
        varo::ListNode* next = GetNextNode(node);
        const COL_INFO& entry = *GetElement(node);
        if (entry.group == group && entry.ownerId == match.ownerId &&
            entry.positionSource == match.positionSource) {
            // The first entry of the key may be another one than this; never lose the walk.
            varo::ListNode* first = FindNodeByKey(entry.key, false);
            // Remove takes out the first entry of the key, which may be the one the walk goes to
            // next; the walk steps past it while its link can still be read.
            if (first == next) next = GetNextNode(next);
            Remove(first);
        }
        node = next;
    }
}

}  // namespace vesk
