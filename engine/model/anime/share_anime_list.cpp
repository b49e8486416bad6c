// Shared animation lists: elements, bone maps, motion search and numbering, and the manager.
#include "engine/model/anime/share_anime_list.h"

#include "engine/foundation/memory/allocator.h"
#include "engine/model/anime/res_anime.h"
#include "engine/model/anime/res_anime_extend.h"

namespace varo {
namespace share_anime_list_detail {

// Keeps reference-counted lists of animation resources and turns motion names or running numbers
// into handles. The manager owns the lists and one element pool per kind; lists of the same kind
// share a pool, each holding a consecutive run that starts at its m_head. Init must succeed before
// Acquire hands out list handles, through which resources are then added and removed. An element
// adds to its list's motion counts only once its bone maps exist, which needs a loaded animation.
// Motion handles name an element's node and a motion number, and Resolve checks both again on each
// use.
gmdCShareObjAnimeListManager g_shareAnimeListManager;
uint32_t g_shareAnimeCapacities[4] = {};
bool g_shareAnimeCapacitiesFilled = false;

// Motions an element adds to each count once its maps are made.
uint16_t IndexMotions(const gmdCShareObjAnimeList::RES_DATA& e) {
    // An element without maps counts as zero. The amount AllocateBoneMaps adds and the amount
    // RemoveElement subtracts therefore agree even for an element removed before its animation was
    // loaded.
    return e.m_mapCount != 0 && e.m_pMotionIndex != nullptr ? e.m_pMotionIndex->GetRecordCount() : 0;
}
uint16_t AnimeMotions(const gmdCShareObjAnimeList::RES_DATA& e) {
    return e.m_mapCount != 0 && e.m_pAnime != nullptr ? e.m_pAnime->GetMotionCount() : 0;
}

}  // namespace share_anime_list_detail

using namespace share_anime_list_detail;
using RES_DATA = gmdCShareObjAnimeList::RES_DATA;

// Gives back the single reference Add took. The bone maps are not freed here; RemoveElement does
// that while the list's allocator is at hand.
gmdCShareObjAnimeList::RES_DATA::~RES_DATA() {
    if (CResBase* held = GetResource()) held->DecRef();
    m_pMotionIndex = nullptr;
    m_pAnime = nullptr;
    m_pOther = nullptr;
}

// The order matters: an element may hold both a motion index and that index's animation, but only
// the index was referenced. It must match the choice Add makes, or the wrong resource would lose a
// reference.
CResBase* gmdCShareObjAnimeList::RES_DATA::GetResource() const {
    if (m_pMotionIndex != nullptr) return m_pMotionIndex;
    if (m_pAnime != nullptr) return m_pAnime;
    return m_pOther;
}

// ---- one list ----

RES_DATA* gmdCShareObjAnimeList::GetElementAtNode(uint16_t node) const {
    // FindElement and Remove pass the node of a failed search straight in and count on getting
    // null back.
    if (m_pElements == nullptr || node >= m_pElements->GetCapacity()) return nullptr;
    if (!m_pElements->IsUsedNode(m_pElements->GetNodeAt(node))) return nullptr;
    RES_DATA* e = m_pElements->GetElementAt(node);
    // The pool is shared with other lists, so a used node may belong to a neighbour. The key
    // comparison is what ends a walk at the border of this list's run.
    return e->m_listKey == m_nameHash ? e : nullptr;
}

// Follows the pool's own links; kNone means the next node is free or belongs to another list.
uint16_t gmdCShareObjAnimeList::GetNextNode(uint16_t node) const {
    if (GetElementAtNode(node) == nullptr) return kNone;
    const uint16_t next = m_pElements->GetLinks()[node].next;
    return GetElementAtNode(next) != nullptr ? next : kNone;
}

uint16_t gmdCShareObjAnimeList::FindElementNode(uint32_t resourceKey) const {
    for (uint16_t n = m_head; n != kNone; n = GetNextNode(n)) {
        if (GetElementAtNode(n)->m_resourceKey == resourceKey) return n;
    }
    return kNone;
}

RES_DATA* gmdCShareObjAnimeList::FindElement(uint32_t resourceKey) const {
    return GetElementAtNode(FindElementNode(resourceKey));
}

uint32_t gmdCShareObjAnimeList::GetDataSize() const {
    uint32_t size = 0;
    for (uint16_t n = m_head; n != kNone; n = GetNextNode(n)) {
        const RES_DATA* e = GetElementAtNode(n);
        if (e->m_pAnime != nullptr && e->m_pBoneMaps != nullptr) size += 2u * e->m_pAnime->GetTargetCount();
    }
    return size;
}

// Returns 0 for failure, 1 for a new element and 2 when the list already holds the resource. The
// motion index takes precedence over the animation, and the animation over any other resource.
int gmdCShareObjAnimeList::Add(const ElementDesc& desc, RES_DATA** out) {
    if (out != nullptr) *out = nullptr;
    CResBase* resource = desc.motionIndex != nullptr ? static_cast<CResBase*>(desc.motionIndex)
                         : desc.anime != nullptr    ? static_cast<CResBase*>(desc.anime)
                                                    : desc.other;
    if (m_pElements == nullptr || resource == nullptr) return 0;
    for (uint16_t n = m_head; n != kNone; n = GetNextNode(n)) {
        RES_DATA* e = GetElementAtNode(n);
        const CResBase* held = e->GetResource();
        // Duplicates are recognised by the resource's name, not by resourceKey. The existing
        // element keeps its first key and slot, and only its count grows, so each such Add needs
        // its own Remove.
        if (held != nullptr && held->GetNameHash() == resource->GetNameHash()) {
            ++e->m_refCount;
            if (out != nullptr) *out = e;
            return 2;
        }
    }
    ListNode* node = m_pElements->PopFreeNode();
    // A full pool fails here, before the list or the resource has been changed.
    if (node == nullptr) return 0;
    const uint16_t slot = m_pElements->GetSlot(node);
    RES_DATA* e = m_pElements->GetElementAt(slot);
    e->m_pMotionIndex = desc.motionIndex;
    e->m_pAnime = desc.anime;
    e->m_pOther = desc.motionIndex == nullptr && desc.anime == nullptr ? desc.other : nullptr;
    e->m_listKey = m_nameHash;
    e->m_resourceKey = desc.resourceKey;
    e->m_slot = desc.slot;
    e->m_hasAnime = desc.hasAnime;
    e->m_refCount = 1;
    // New elements go in front of the list's head, so a list's elements stay consecutive.
    ListNode* after = m_head != kNone ? m_pElements->GetPrevNode(m_pElements->GetNodeAt(m_head))
                                      : m_pElements->GetTailNode();
    // With the pool holding A1 A2 B1, a new element of list B goes between A2 and B1 and becomes
    // B's head, leaving both runs unbroken. An empty list starts its run at the pool's tail.
    m_pElements->InsertNode(node, after);
    m_head = slot;
    resource->AddRef();
    ++m_elementCount;
    // The element counts as pending until SetReady or RemoveElement takes it off again.
    ++m_pendingCount;
    // The result is not needed: when the animation is not loaded yet, the element stays in the
    // list without maps, and a later call can make them.
    AllocateBoneMaps(e);
    if (out != nullptr) *out = e;
    return 1;
}

int gmdCShareObjAnimeList::AddAnime(CResAnime* anime, uint8_t slot, uint32_t resourceKey, RES_DATA** out) {
    if (anime == nullptr) return 0;
    ElementDesc desc;
    desc.anime = anime;
    desc.resourceKey = resourceKey;
    desc.slot = slot;
    // Without this flag AllocateBoneMaps leaves the element alone.
    desc.hasAnime = 1;
    return Add(desc, out);
}

int gmdCShareObjAnimeList::AddMotionIndex(CResAnimeExtend* motionIndex, uint8_t slot, uint32_t resourceKey,
                                          RES_DATA** out) {
    if (motionIndex == nullptr) return 0;
    ElementDesc desc;
    desc.motionIndex = motionIndex;
    // An index that is still loading cannot name its animation yet; AllocateBoneMaps fetches it
    // from the index later.
    desc.anime = motionIndex->IsLoaded() ? motionIndex->GetAnime() : nullptr;
    desc.resourceKey = resourceKey;
    desc.slot = slot;
    desc.hasAnime = 1;
    return Add(desc, out);
}

// Can be called repeatedly: existing maps are returned as they are, so the motion counts grow only
// once per element. Null means that maps cannot be made now or that memory ran out. The entries
// themselves are not filled here.
uint16_t* gmdCShareObjAnimeList::AllocateBoneMaps(RES_DATA* e) {
    if (e == nullptr || e->m_hasAnime == 0) return nullptr;
    // Filling in the animation takes no reference, since GetResource still answers with the index.
    if (e->m_pAnime == nullptr && e->m_pMotionIndex != nullptr) e->m_pAnime = e->m_pMotionIndex->GetAnime();
    if (e->m_pBoneMaps != nullptr || e->m_pAnime == nullptr || !e->m_pAnime->IsLoaded() || m_pAllocator == nullptr)
        return e->m_pBoneMaps;
    const uint32_t maps = uint32_t{m_mapLevel} + 1u;
    ALLOC_REQUEST request;
    // One 16-bit entry per target and map: level 2 with 60 targets gives 3 x 60 x 2 = 360 bytes.
    request.size = uint64_t{maps} * e->m_pAnime->GetTargetCount() * 2u;
    request.alignment = 16;
    if (request.size == 0) request.size = 16;  // an animation without targets still gets its (empty) maps
    e->m_pBoneMaps = static_cast<uint16_t*>(m_pAllocator->Allocate(request));
    if (e->m_pBoneMaps == nullptr) return nullptr;
    // Must be set before the two sums below, because IndexMotions and AnimeMotions return 0 while
    // the map count is 0.
    e->m_mapCount = static_cast<uint8_t>(maps);
    m_indexMotionCount = static_cast<uint16_t>(m_indexMotionCount + IndexMotions(*e));
    m_animeMotionCount = static_cast<uint16_t>(m_animeMotionCount + AnimeMotions(*e));
    return e->m_pBoneMaps;
}

void gmdCShareObjAnimeList::SetReady(RES_DATA* element) {
    // A repeated call must not lower the pending count a second time.
    if (element == nullptr || element->m_ready != 0) return;
    element->m_ready = 1;
    if (m_pendingCount != 0) --m_pendingCount;
}

// Takes the element out whatever its reference count is; Remove does the counting.
void gmdCShareObjAnimeList::RemoveElement(uint16_t node) {
    RES_DATA* e = GetElementAtNode(node);
    if (e == nullptr) return;
    // The head moves on first, while the node is still linked and GetNextNode can read its
    // neighbour.
    if (node == m_head) m_head = GetNextNode(node);
    --m_elementCount;
    // Both subtractions need the element's map count, so they come before it is cleared.
    m_indexMotionCount = static_cast<uint16_t>(m_indexMotionCount - IndexMotions(*e));
    m_animeMotionCount = static_cast<uint16_t>(m_animeMotionCount - AnimeMotions(*e));
    if (e->m_pBoneMaps != nullptr && m_pAllocator != nullptr) m_pAllocator->Free(e->m_pBoneMaps);
    e->m_pBoneMaps = nullptr;
    e->m_mapCount = 0;
    // A ready element already left the pending count in SetReady.
    if (e->m_ready == 0 && m_pendingCount != 0) --m_pendingCount;
    m_pElements->Remove(m_pElements->GetNodeAt(node));
}

// The key has to be the one from the first Add of the resource. An element added twice survives
// the first Remove and goes with the second; false means that no element has the key.
bool gmdCShareObjAnimeList::Remove(uint32_t resourceKey) {
    const uint16_t node = FindElementNode(resourceKey);
    RES_DATA* e = GetElementAtNode(node);
    if (e == nullptr) return false;
    if (e->m_refCount > 1) {
        --e->m_refCount;
        return true;
    }
    RemoveElement(node);
    return true;
}

void gmdCShareObjAnimeList::Release() {
    while (m_head != kNone && GetElementAtNode(m_head) != nullptr) RemoveElement(m_head);
    // The elements are gone by now, regardless of their counts. Without a pool, Add and each
    // lookup fail.
    m_pElements = nullptr;
    m_head = kNone;
    m_elementCount = 0;
    m_indexMotionCount = 0;
    m_animeMotionCount = 0;
    m_pendingCount = 0;
}

// Lists elements that are not yet marked ready but whose data has arrived. With a null `out` it
// only counts; otherwise `out` needs room for kMaxReadyCandidates entries.
uint32_t gmdCShareObjAnimeList::CollectReadyCandidates(RES_DATA** out) const {
    uint32_t count = 0;
    for (uint16_t n = m_head; n != kNone && count < kMaxReadyCandidates; n = GetNextNode(n)) {
        RES_DATA* e = GetElementAtNode(n);
        if (e->m_ready != 0) continue;
        const bool indexLoaded = e->m_pMotionIndex != nullptr && e->m_pMotionIndex->IsLoaded();
        const bool animeLoaded = e->m_pAnime != nullptr && e->m_pAnime->IsLoaded();
        // An element with neither an index nor an animation has nothing to wait for here, so it is
        // listed at once.
        const bool animeInvalid = e->m_pAnime == nullptr && e->m_pMotionIndex == nullptr;
        if (indexLoaded || animeLoaded || animeInvalid) {
            if (out != nullptr) out[count] = e;
            ++count;
        }
    }
    return count;
}

// Index records win over plain animation motions, even when the animation sits in an earlier
// element. Within each pass the element added last is searched first. A filter of 0 accepts each
// element, and 0 is returned when nothing matches.
uint32_t gmdCShareObjAnimeList::FindMotion(uint32_t nameHash, uint32_t filter) const {
    if (m_head == kNone) return 0;
    if (m_indexMotionCount > 0) {
        for (uint16_t n = m_head; n != kNone; n = GetNextNode(n)) {
            const RES_DATA* e = GetElementAtNode(n);
            if ((filter != 0 && e->m_resourceKey != filter) || e->m_pMotionIndex == nullptr) continue;
            const uint16_t records = e->m_pMotionIndex->GetRecordCount();
            const uint16_t found = e->m_pMotionIndex->FindRecord(nameHash);
            // A result at or above the record count means the name was not found.
            if (records != 0 && found < records) return MotionHandle::Make(n, found);
        }
    }
    if (m_animeMotionCount > 0) {
        for (uint16_t n = m_head; n != kNone; n = GetNextNode(n)) {
            const RES_DATA* e = GetElementAtNode(n);
            if ((filter != 0 && e->m_resourceKey != filter) || e->m_pAnime == nullptr || !e->m_pAnime->IsLoaded())
                continue;
            const uint16_t found = e->m_pAnime->FindMotion(nameHash);
            // The top bit of the number marks an animation motion, which leaves 15 bits for the
            // motion itself: motion 5 becomes 0x8005.
            if (found < e->m_pAnime->GetMotionCount() && found < MotionHandle::kAnimeBit)
                return MotionHandle::Make(n, static_cast<uint16_t>(found | MotionHandle::kAnimeBit));
        }
    }
    return 0;
}

// Numbers run through the index motions of all elements first, then through the animation motions.
// With index counts 3 and 2, number 4 is record 1 of the second element, and number 7 is animation
// motion 2. New elements go in front, so adding one can shift the numbers, while a handle keeps
// naming its node.
uint32_t gmdCShareObjAnimeList::MotionByNumber(uint32_t number, bool includeAnimes) const {
    if (number < m_indexMotionCount) {
        for (uint16_t n = m_head; n != kNone; n = GetNextNode(n)) {
            const uint16_t count = IndexMotions(*GetElementAtNode(n));
            if (number < count) return MotionHandle::Make(n, static_cast<uint16_t>(number));
            number -= count;
        }
        return 0;
    }
    // Cannot wrap below zero, as smaller numbers have returned above.
    number -= m_indexMotionCount;
    if (!includeAnimes || number >= m_animeMotionCount) return 0;
    for (uint16_t n = m_head; n != kNone; n = GetNextNode(n)) {
        const uint16_t count = AnimeMotions(*GetElementAtNode(n));
        if (number < count) {
            if (number >= MotionHandle::kAnimeBit) return 0;
            return MotionHandle::Make(n, static_cast<uint16_t>(number | MotionHandle::kAnimeBit));
        }
        number -= count;
    }
    return 0;
}

// Maps a handle to its element and to a motion number inside the animation. Both are checked
// against the present state, because the element may have been removed since the handle was made.
// The outputs are left untouched on false.
bool gmdCShareObjAnimeList::Resolve(uint32_t handle, RES_DATA** element, uint16_t* motion) const {
    if ((handle & 0xFFFFu) == 0) return false;
    RES_DATA* e = GetElementAtNode(MotionHandle::Node(handle));
    if (e == nullptr) return false;
    const uint16_t number = MotionHandle::Number(handle);
    uint16_t resolved = 0;
    if ((number & MotionHandle::kAnimeBit) != 0) {
        resolved = number & 0x7FFF;
        if (e->m_pAnime == nullptr || resolved >= e->m_pAnime->GetMotionCount()) return false;
    } else {
        if (e->m_pMotionIndex == nullptr || number >= e->m_pMotionIndex->GetRecordCount()) return false;
        // A record only refers to a motion of the animation, so this second number needs its own
        // range check.
        resolved = e->m_pMotionIndex->GetRecord(number).motion;
        const CResAnime* anime = e->m_pAnime != nullptr ? e->m_pAnime : e->m_pMotionIndex->GetAnime();
        if (anime == nullptr || resolved >= anime->GetMotionCount()) return false;
    }
    if (element != nullptr) *element = e;
    if (motion != nullptr) *motion = resolved;
    return true;
}

bool gmdCShareObjAnimeList::GetMotionInformation(uint32_t handle, const ANIME_INDEX_RECORD** record,
                                                 const ANIME_MOTION** motion, uint32_t* nameHash) const {
    RES_DATA* e = nullptr;
    uint16_t index = 0;
    if (!Resolve(handle, &e, &index)) return false;
    const bool fromIndex = (MotionHandle::Number(handle) & MotionHandle::kAnimeBit) == 0;
    // Repeats the choice made in Resolve, so `index` refers to the same animation and the pointer
    // cannot be null here.
    const CResAnime* anime = e->m_pAnime != nullptr ? e->m_pAnime : e->m_pMotionIndex->GetAnime();
    // A handle to an animation motion has no index record, so the caller gets null for it.
    if (record != nullptr) *record = fromIndex ? &e->m_pMotionIndex->GetRecord(MotionHandle::Number(handle)) : nullptr;
    if (motion != nullptr) *motion = &anime->GetMotion(index);
    if (nameHash != nullptr) *nameHash = anime->GetMotionNameHash(index);
    return true;
}

const char* gmdCShareObjAnimeList::GetMotionName(uint32_t handle) const {
    RES_DATA* e = nullptr;
    uint16_t index = 0;
    if (!Resolve(handle, &e, &index)) return nullptr;
    const uint16_t number = MotionHandle::Number(handle);
    // A motion reached through an index goes by its record's name, which is separate from the name
    // stored in the animation.
    if ((number & MotionHandle::kAnimeBit) == 0) return e->m_pMotionIndex->GetRecord(number).name;
    return e->m_pAnime->GetMotionName(index);
}

// ---- the manager ----

bool gmdCShareObjAnimeListManager::Init(uint8_t areaId, uint32_t listCapacity,
                                        const uint32_t kindCapacities[4], uint32_t kind4Capacity,
                                        uint32_t kind5Capacity) {
    if (IsCreated() || kindCapacities == nullptr) return false;
    const uint32_t capacities[gmdCShareObjAnimeList::kKindCount] = {kindCapacities[0], kindCapacities[1],
                                                                    kindCapacities[2], kindCapacities[3],
                                                                    kind4Capacity,     kind5Capacity};
    bool ok = m_lists.Create(areaId, listCapacity, true) && m_lists.IsCreated();
    // Stops at the first pool that fails; Term then gives back whatever was created, so Init
    // leaves either everything or nothing.
    for (uint32_t i = 0; ok && i < gmdCShareObjAnimeList::kKindCount; ++i) {
        ok = m_elements[i].Create(areaId, capacities[i], true) && m_elements[i].IsCreated();
    }
    if (!ok) Term();
    return ok;
}

void gmdCShareObjAnimeListManager::Term() {
    // The lists go first, since they hold pointers into the element pools.
    m_lists.Release();
    for (auto& list : m_elements) list.Release();
}

gmdCShareObjAnimeList* gmdCShareObjAnimeListManager::Get(uint32_t handle) {
    // A list handle carries 1 in its low 16 bits, so a handle of 0 is turned away before its node
    // is looked at.
    if ((handle & 0xFFFFu) != 1u || !m_lists.IsCreated()) return nullptr;
    const uint16_t node = ShareListHandle::Node(handle);
    if (node >= m_lists.GetCapacity() || !m_lists.IsUsedNode(m_lists.GetNodeAt(node))) return nullptr;
    return m_lists.GetElementAt(node);
}

// Each successful call adds a reference that one Release must give back. Returns 0 before Init,
// for an unknown kind or when no list is free.
uint32_t gmdCShareObjAnimeListManager::Acquire(uint32_t nameKey, uint16_t kind, IAllocator* allocator) {
    if (!IsCreated() || kind >= gmdCShareObjAnimeList::kKindCount) return 0;
    for (ListNode* node = m_lists.FindNodeByKey(nameKey, false); node != nullptr; node = m_lists.FindNextSameKey(node)) {
        gmdCShareObjAnimeList* list = m_lists.GetElement(node);
        // Lists of different kinds may share a name, so every node with the key is checked. An
        // existing list keeps the allocator it was created with, and the argument is ignored.
        if (list->m_kind == kind) {
            list->AddRef();
            return ShareListHandle::Make(m_lists.GetSlot(node));
        }
    }
    ListNode* node = m_lists.InsertKey(nameKey);
    if (node == nullptr) return 0;
    gmdCShareObjAnimeList* list = m_lists.GetElement(node);
    list->m_kind = kind;
    list->m_pAllocator = allocator;
    list->m_pElements = &m_elements[kind];
    list->AddRef();
    return ShareListHandle::Make(m_lists.GetSlot(node));
}

void gmdCShareObjAnimeListManager::Release(uint32_t handle) {
    gmdCShareObjAnimeList* list = Get(handle);
    if (list == nullptr || !list->IsLoaded()) return;
    list->DecRef();
    // The last reference removes the list itself; the handle must not be used after that.
    if (list->GetRefCount() == 0) m_lists.RemoveElement(list);
}

int gmdCShareObjAnimeListManager::AddResource(uint32_t handle, CResBase* resource, uint32_t resourceKey) {
    gmdCShareObjAnimeList* list = Get(handle);
    if (list == nullptr || !list->IsLoaded() || resource == nullptr) return 0;
    gmdCShareObjAnimeList::ElementDesc desc;
    // Stored as a plain resource, so the element gets no bone maps and adds no motions to the
    // list's counts.
    desc.other = resource;
    desc.resourceKey = resourceKey;
    return list->Add(desc, nullptr);
}

int gmdCShareObjAnimeListManager::AddAnime(uint32_t handle, CResAnime* anime, uint8_t slot, uint32_t resourceKey,
                                           gmdCShareObjAnimeList::RES_DATA** out) {
    gmdCShareObjAnimeList* list = Get(handle);
    if (list == nullptr || !list->IsLoaded()) return 0;
    return list->AddAnime(anime, slot, resourceKey, out);
}

void gmdCShareObjAnimeListManager::Remove(uint32_t handle, uint32_t resourceKey) {
    gmdCShareObjAnimeList* list = Get(handle);
    if (list != nullptr && list->IsLoaded()) list->Remove(resourceKey);
}

gmdCShareObjAnimeListManager& GetShareObjAnimeListManager() {
    return g_shareAnimeListManager;
}

const uint32_t* FillShareAnimeListCapacities(uint32_t motionCount, uint32_t otherCount) {
    // Only the first call sets the values; later calls return them unchanged, whatever their
    // arguments.
    if (!g_shareAnimeCapacitiesFilled) {
        g_shareAnimeCapacities[0] = motionCount;
        g_shareAnimeCapacities[1] = g_shareAnimeCapacities[2] = g_shareAnimeCapacities[3] = otherCount;
        g_shareAnimeCapacitiesFilled = true;
    }
    return g_shareAnimeCapacities;
}

// All four are zero until FillShareAnimeListCapacities has run.
const uint32_t* GetShareAnimeListCapacities() {
    return g_shareAnimeCapacities;
}

}  // namespace varo
