// The matrix cache. Handle words are checked before use: a word whose slot is beyond the table or
// free names no entry. A node entry records its owner's change cell when its matrix is stored, so
// raising the owner's change counter makes every node entry of the owner stale at once. Releases
// remove only the entries of the releasing owner (same user data), never those of another object
// that happens to share the name.
#include "engine/object/matrix_cache.h"

#include <cstring>
#include <new>

#include "engine/foundation/math.h"

namespace varo {
namespace matrix_cache_detail {

// Keeps matrices in a keyed list in which an object's own entry and its node entries share the
// object's key. Callers hold a handle word and pass its address; lookups turn the word into an
// entry, and most calls write the entry's newer word back. Store saves a matrix and marks it
// current, while Get hands a stale entry to its recompute function. An own entry is judged by its
// stored and live words, a node entry also by the state of its owner's entry. MatrixCacheInit must
// succeed before the engine's cache can be used, and MatrixCacheTerm takes it out again.
IMatrixCache* g_pCache = nullptr;
// Kept apart from the installed pointer so that MatrixCacheTerm can tell its own cache from one
// installed by somebody else.
CMatrixCacheList* g_pEngineCache = nullptr;

}  // namespace matrix_cache_detail

MatrixCacheEntry::MatrixCacheEntry() : m_matrix(GetIdentityMatrix34()) {}

// Counts the nesting only while the lock is held. Copies are forbidden because a second destructor
// would unlock twice.
class CMatrixCacheList::ScopedLock {
public:
    explicit ScopedLock(CMatrixCacheList* cache) : m_cache(cache) {
        m_cache->m_lock.Lock();
        ++m_cache->m_nesting;
    }
    ~ScopedLock() {
        --m_cache->m_nesting;
        m_cache->m_lock.Unlock();
    }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

private:
    CMatrixCacheList* m_cache;
};

CMatrixCacheList::CMatrixCacheList() = default;

CMatrixCacheList::~CMatrixCacheList() {
    ReleaseAll();
}

bool CMatrixCacheList::Create(uint32_t capacity, uint8_t areaId) {
    // The lock must exist before ScopedLock takes it. It stays initialized even when the list
    // cannot be made, so a failed Create still needs ReleaseAll. Capacity 0 succeeds without
    // making a list.
    m_lock.Initialize();
    ScopedLock lock(this);
    m_list.Release();
    return capacity == 0 || m_list.Create(areaId, capacity, true);
}

void CMatrixCacheList::ReleaseAll() {
    if (!m_lock.IsInitialized()) return;
    {
        // The inner block ends the ScopedLock before the lock is deleted; otherwise its destructor
        // would unlock a deleted lock.
        ScopedLock lock(this);
        m_list.Release();
    }
    m_lock.Delete();
}

MatrixCacheEntry* CMatrixCacheList::GetEntry(uint32_t word) const {
    const ListNode* node = m_list.GetNodeAt(MatrixCacheWord::Slot(word));
    if (node == nullptr || !m_list.IsUsedNode(node)) return nullptr;
    return m_list.GetElement(node);
}

bool CMatrixCacheList::IsCurrent(const MatrixCacheEntry& entry, uint32_t word) const {
    // A word with version 2 does not match a stored version 3, so the matrix is not current for
    // that caller.
    if (!MatrixCacheWord::SameIgnoringFlag(entry.m_stored, word)) return false;
    if (entry.m_parentEntry == 0) return true;
    const MatrixCacheEntry* parent = GetEntry(entry.m_parentEntry);
    if (parent == nullptr) return false;
    // A node is current only if its owner's own matrix is current too and the owner's change
    // version has not moved since the node was stored. An owner entry that is gone makes the node
    // stale.
    return MatrixCacheWord::SameIgnoringFlag(parent->m_stored, parent->m_live) &&
           MatrixCacheWord::Version(parent->m_changeCell) == MatrixCacheWord::Version(entry.m_changeCell);
}

ListNode* CMatrixCacheList::RegisterLocked(uint32_t key, void* userData, MatrixRecomputeFn recompute,
                                           uint32_t nodeKey, uint16_t parentEntry) {
    ListNode* node = m_list.InsertKey(key);
    if (node == nullptr) return nullptr;
    MatrixCacheEntry* e = m_list.GetElement(node);
    const bool own = nodeKey == 0;
    // Slot 4 gives 0x80000005 for an own entry and 0x00000005 for a node entry, both at version 0.
    const uint32_t word = MatrixCacheWord::Make(m_list.GetSlot(node), own);
    e->m_matrix = GetIdentityMatrix34();
    e->m_stored = word;
    e->m_live = word;
    e->m_nodeKey = nodeKey;
    e->m_nodeNumber = own ? 0 : -1;
    e->m_pUserData = userData;
    e->m_recompute = recompute;
    e->m_changeCell = 0;
    e->m_parentEntry = own ? 0 : parentEntry;
    return node;
}

bool CMatrixCacheList::Register(uint32_t key, uint32_t** outCell, void* userData, MatrixRecomputeFn recompute,
                                uint32_t nodeKey) {
    if (!m_lock.IsInitialized()) return false;
    ScopedLock lock(this);
    uint16_t parent = 0;
    if (nodeKey != 0) {
        // Looked up before the insertion, so a node entry cannot find itself as its parent. With
        // no entry under the key yet the parent stays 0, and GetOwnerEntry has to search for the
        // owner.
        const ListNode* first = m_list.FindNodeByKey(key);
        if (first != nullptr) parent = static_cast<uint16_t>(m_list.GetSlot(first) + 1);
    }
    ListNode* node = RegisterLocked(key, userData, recompute, nodeKey, parent);
    if (node == nullptr) return false;
    // Points into the entry, so it is valid only while the entry is registered. Raising the
    // version through it makes the stored word differ and the matrix stale.
    if (outCell != nullptr) *outCell = &m_list.GetElement(node)->m_live;
    return true;
}

bool CMatrixCacheList::Find(uint32_t* outWord, uint32_t key, uint32_t nodeKey) {
    if (outWord == nullptr || !m_lock.IsInitialized()) return false;
    ScopedLock lock(this);
    // The first entry with the key is taken as the owner; on a miss the caller's word loses slot
    // and version, so HasSlot is false and Resolve searches again.
    const ListNode* first = m_list.FindNodeByKey(key);
    if (first == nullptr) {
        *outWord &= MatrixCacheWord::kFlag;
        return false;
    }
    const MatrixCacheEntry* owner = m_list.GetElement(first);
    if (nodeKey == 0) {
        *outWord = owner->m_stored;
        return true;
    }
    for (const ListNode* n = m_list.FindNextSameKey(first); n != nullptr; n = m_list.FindNextSameKey(n)) {
        const MatrixCacheEntry* e = m_list.GetElement(n);
        // The user data must match too, since another object may share the name and have a node
        // with the same key.
        if (e->m_nodeKey == nodeKey && e->m_pUserData == owner->m_pUserData) {
            *outWord = e->m_stored;
            return true;
        }
    }
    const uint16_t parent = static_cast<uint16_t>(m_list.GetSlot(first) + 1);
    ListNode* added = RegisterLocked(key, owner->m_pUserData, owner->m_recompute, nodeKey, parent);
    if (added == nullptr) {
        *outWord &= MatrixCacheWord::kFlag;
        return false;
    }
    *outWord = m_list.GetElement(added)->m_stored;
    return true;
}

bool CMatrixCacheList::FindOrAddNode(const uint32_t* objectCell, uint32_t nodeKey, uint32_t* outNode,
                                     bool add) {
    if (objectCell == nullptr || outNode == nullptr || !m_lock.IsInitialized()) return false;
    ScopedLock lock(this);
    MatrixCacheEntry* owner = GetEntry(*objectCell);
    if (owner == nullptr) return false;
    const ListNode* ownerNode = m_list.GetNode(owner);
    for (const ListNode* n = m_list.FindNextSameKey(ownerNode); n != nullptr; n = m_list.FindNextSameKey(n)) {
        const MatrixCacheEntry* e = m_list.GetElement(n);
        if (e->m_nodeKey == nodeKey && e->m_pUserData == owner->m_pUserData) {
            *outNode = static_cast<uint32_t>(m_list.GetSlot(n)) + 1;
            return true;
        }
    }
    // Key 0 stands for an object's own entry, which cannot be added as a node.
    if (!add || nodeKey == 0) return false;
    const uint16_t parent = static_cast<uint16_t>(m_list.GetSlot(ownerNode) + 1);
    ListNode* added = RegisterLocked(owner->m_key, owner->m_pUserData, owner->m_recompute, nodeKey, parent);
    if (added == nullptr) return false;
    *outNode = m_list.GetElement(added)->m_live;
    return true;
}

const TMatrix34* CMatrixCacheList::GetIfCurrent(uint32_t* cell, int16_t* outNodeNumber) {
    if (cell == nullptr) return nullptr;
    const MatrixCacheEntry* e = GetEntry(*cell);
    if (e == nullptr) return nullptr;
    *cell = (*cell & ~MatrixCacheWord::kFlag) | (e->m_stored & MatrixCacheWord::kFlag);
    if (outNodeNumber != nullptr) *outNodeNumber = e->m_nodeNumber;
    // Compares against the caller's version, not the live word: only the flag was refreshed above,
    // so a caller holding an old version gets null.
    return IsCurrent(*e, *cell) ? &e->m_matrix : nullptr;
}

const TMatrix34* CMatrixCacheList::Store(uint32_t* cell, const TMatrix34& matrix, int16_t nodeNumber,
                                         bool current) {
    if (cell == nullptr) return &GetIdentityMatrix34();
    MatrixCacheEntry* e = GetEntry(*cell);
    if (e == nullptr) return &GetIdentityMatrix34();
    const uint32_t flag = current ? MatrixCacheWord::kFlag : 0u;
    // An own entry takes the version in the caller's cell, which makes the matrix current for
    // exactly that version.
    uint32_t word = (*cell & ~MatrixCacheWord::kFlag) | flag;
    if (e->m_parentEntry != 0) {
        // A node's version is its own and moves with its matrix: whatever follows the node sees
        // it move (an object moves its own version when it changes; nothing else moves a node's).
        const uint32_t held = e->m_stored & ~MatrixCacheWord::kFlag;
        // Must run before the matrix is overwritten. The comparison is by bytes, so 0.0 against
        // -0.0 counts as moved. A held 0x00020005 becomes 0x00030005 when moved, and version
        // 0x7FFF wraps to 0.
        const bool moved = std::memcmp(&e->m_matrix, &matrix, sizeof(TMatrix34)) != 0;
        word = (moved ? MatrixCacheWord::Bump(held) : held) | flag;
    }
    e->m_matrix = matrix;
    *cell = word;
    e->m_stored = word;
    e->m_live = word;
    e->m_nodeNumber = nodeNumber;
    if (e->m_parentEntry != 0) {
        // The owner's change counter as it was when this node's matrix was made.
        if (const MatrixCacheEntry* parent = GetEntry(e->m_parentEntry))
            e->m_changeCell = parent->m_changeCell;
    }
    return &e->m_matrix;
}

// IsCurrent compares only bits 16-30 of this cell, so the counter has to rise in steps of 0x10000,
// as Bump does; adding 1 would go unnoticed. The returned slot counts from 0, unlike the slot + 1
// in a word.
uint16_t CMatrixCacheList::GetChangeCell(const uint32_t* cell, uint32_t** outCell) {
    MatrixCacheEntry* e = cell != nullptr ? GetEntry(*cell) : nullptr;
    if (outCell != nullptr) *outCell = e != nullptr ? &e->m_changeCell : nullptr;
    return e != nullptr ? MatrixCacheWord::Slot(*cell) : kListNone;
}

void CMatrixCacheList::Release(const uint32_t* cell) {
    if (cell == nullptr || !m_lock.IsInitialized()) return;
    ScopedLock lock(this);
    MatrixCacheEntry* e = GetEntry(*cell);
    if (e == nullptr) return;
    void* const owner = e->m_pUserData;
    ListNode* node = m_list.GetNode(e);
    // Fetched before the removal, because the search for the next entry starts from a node still
    // in the list. Entries ahead of the given one stay, so the owner's word is needed to drop all
    // its nodes.
    ListNode* next = m_list.FindNextSameKey(node);
    m_list.Remove(node);
    while (next != nullptr) {
        ListNode* after = m_list.FindNextSameKey(next);
        if (m_list.GetElement(next)->m_pUserData == owner) m_list.Remove(next);
        next = after;
    }
}

uint32_t CMatrixCacheList::RemoveKey(uint32_t key) {
    if (!m_lock.IsInitialized()) return 0;
    ScopedLock lock(this);
    uint32_t removed = 0;
    // Removes entries of every owner with this key, unlike Release, and searches afresh each time
    // so that no removed node is used.
    while (ListNode* node = m_list.FindNodeByKey(key)) {
        m_list.Remove(node);
        ++removed;
    }
    return removed;
}

uint32_t CMatrixCacheList::NextSameKey(uint32_t* outWord, const uint32_t* cell) {
    uint32_t word = 0;
    if (cell != nullptr && m_lock.IsInitialized()) {
        ScopedLock lock(this);
        if (const MatrixCacheEntry* e = GetEntry(*cell)) {
            const ListNode* next = m_list.FindNextSameKey(m_list.GetNode(e));
            if (next != nullptr) word = m_list.GetElement(next)->m_stored;
        }
    }
    // Written last, so both arguments may be the same word. 0 ends a walk, as it names no slot.
    if (outWord != nullptr) *outWord = word;
    return word;
}

void CMatrixCacheList::ForgetNodeNumbers(const uint32_t* cell) {
    if (cell == nullptr || !m_lock.IsInitialized()) return;
    ScopedLock lock(this);
    MatrixCacheEntry* e = GetEntry(*cell);
    if (e == nullptr) return;
    void* const owner = e->m_pUserData;
    for (ListNode* n = m_list.GetNode(e); n != nullptr; n = m_list.FindNextSameKey(n)) {
        MatrixCacheEntry* x = m_list.GetElement(n);
        // Number 0 is kept, for own entries and for nodes stored with number 0 alike; matrices and
        // versions are untouched.
        if (x->m_pUserData == owner && x->m_nodeNumber != 0) x->m_nodeNumber = -1;
    }
}

const TMatrix34* CMatrixCacheList::Get(uint32_t* cell, bool recompute) {
    if (cell == nullptr) return &GetIdentityMatrix34();
    MatrixCacheEntry* e = GetEntry(*cell);
    if (e == nullptr) return &GetIdentityMatrix34();
    // Staleness is judged by the live word, so an old version in the caller's cell does not
    // matter. The function runs without the cache lock being taken here, and updating the cell is
    // left to it.
    if (recompute && e->m_recompute != nullptr && !IsCurrent(*e, e->m_live)) {
        return e->m_recompute(cell, e->m_nodeKey, e->m_pUserData, e);
    }
    *cell = e->m_stored;
    return &e->m_matrix;
}

const TMatrix34* CMatrixCacheList::Resolve(uint32_t* cell, uint32_t key, uint32_t nodeKey) {
    if (cell == nullptr) return &GetIdentityMatrix34();
    if (!MatrixCacheWord::HasSlot(*cell) && !Find(cell, key, nodeKey)) return &GetIdentityMatrix34();
    const MatrixCacheEntry* e = GetEntry(*cell);
    // The slot may have been reused since the word was saved, so both keys are checked. On a
    // mismatch 0x80030005 becomes 0x80000000: this call answers identity and the next one searches
    // by key.
    if (e != nullptr && e->m_key == key && e->m_nodeKey == nodeKey) return Get(cell, true);
    *cell &= MatrixCacheWord::kFlag;
    return &GetIdentityMatrix34();
}

bool CMatrixCacheList::GetOwnerEntry(uint32_t* outWord, const uint32_t* cell) {
    if (outWord == nullptr || cell == nullptr || !m_lock.IsInitialized()) return false;
    ScopedLock lock(this);
    const MatrixCacheEntry* e = GetEntry(*cell);
    if (e == nullptr) return false;
    // An own entry gives its own word but answers false; true means a node's owner was found.
    if (e->m_nodeKey == 0) {
        *outWord = e->m_stored;
        return false;
    }
    if (e->m_parentEntry != 0) {
        if (const MatrixCacheEntry* parent = GetEntry(e->m_parentEntry)) {
            *outWord = parent->m_stored;
            return true;
        }
    }
    const ListNode* node = m_list.GetNode(e);
    const uint16_t at = m_list.GetKeyPos(node);
    // Walks back from the entry before this one: position 3 visits 2, 1 and 0, position 0 none. A
    // different key ends the run of entries that could hold the owner.
    for (uint32_t pos = at == kListNone ? 0u : at; pos-- > 0;) {
        const MatrixCacheEntry* x = m_list.GetElement(m_list.GetNodeAtKeyPos(static_cast<uint16_t>(pos)));
        if (x == nullptr || x->m_key != e->m_key) break;
        if (x->m_nodeKey == 0) {
            *outWord = x->m_stored;
            return true;
        }
    }
    return false;
}

MatrixRecomputeFn CMatrixCacheList::GetRecompute(const uint32_t* cell) {
    const MatrixCacheEntry* e = cell != nullptr ? GetEntry(*cell) : nullptr;
    return e != nullptr ? e->m_recompute : nullptr;
}

bool CMatrixCacheList::SetRecompute(const uint32_t* cell, MatrixRecomputeFn recompute) {
    MatrixCacheEntry* e = cell != nullptr ? GetEntry(*cell) : nullptr;
    if (e == nullptr) return false;
    // Changes this entry alone. Nodes already registered keep the function they copied from the
    // owner, and a matrix that is still current is not remade.
    e->m_recompute = recompute;
    return true;
}

IMatrixCache* GetMatrixCache() {
    return matrix_cache_detail::g_pCache;
}

IMatrixCache* SetMatrixCache(IMatrixCache* cache) {
    IMatrixCache* previous = matrix_cache_detail::g_pCache;
    matrix_cache_detail::g_pCache = cache;
    return previous;
}

bool MatrixCacheInit(uint32_t capacity, uint8_t areaId) {
    using matrix_cache_detail::g_pEngineCache;
    MatrixCacheTerm();
    // Never destroyed: MatrixCacheTerm releases the list while its memory area still exists.
    alignas(CMatrixCacheList) static unsigned char s_storage[sizeof(CMatrixCacheList)];
    // Constructed once and reused by later calls; Create and ReleaseAll then open and close the
    // same object.
    static CMatrixCacheList* const s_cache = ::new (static_cast<void*>(s_storage)) CMatrixCacheList();
    if (!s_cache->Create(capacity, areaId)) {
        s_cache->ReleaseAll();
        return false;
    }
    g_pEngineCache = s_cache;
    SetMatrixCache(s_cache);
    return true;
}

void MatrixCacheTerm() {
    using matrix_cache_detail::g_pEngineCache;
    if (g_pEngineCache == nullptr) return;
    // Uninstalled before the release, so that GetMatrixCache no longer hands out a cache being
    // emptied; a different installed cache stays.
    if (GetMatrixCache() == g_pEngineCache) SetMatrixCache(nullptr);
    g_pEngineCache->ReleaseAll();
    g_pEngineCache = nullptr;
}

}  // namespace varo
