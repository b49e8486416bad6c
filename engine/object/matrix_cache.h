// The matrix cache: the world matrix of every object (and of named nodes of objects) in one table
// keyed by the owner's name hash, with versions that tell whether a stored matrix is current.
// Every change of the table's list and key index happens under its lock; entry contents are
// written without it by the owning object's thread. A stored matrix is current while the stored
// handle word equals the live word (bit 31 ignored).
#pragma once

#include <cstdint>

#include "engine/foundation/memory/allocator_frame.h"
#include "engine/foundation/list_data.h"
#include "engine/foundation/math_types.h"

namespace varo {

struct MatrixCacheEntry;

// Matrix-cache handle word: slot + 1 in bits 0-15 (0: none), a 15-bit version in bits 16-30,
// a flag in bit 31 (own entry / stored as current).
struct MatrixCacheWord {
    static constexpr uint32_t kFlag = 0x80000000u;
    static constexpr uint32_t kVersionMask = 0x7FFF0000u;
    static constexpr uint32_t Make(uint16_t slot, bool flag) {
        return ((uint32_t{slot} + 1) & 0xFFFFu) | (flag ? kFlag : 0u);
    }
    // The slot, or 0xFFFF when the word names none.
    static constexpr uint16_t Slot(uint32_t word) {
        return static_cast<uint16_t>((word & 0xFFFFu) == 0 ? 0xFFFFu : (word & 0xFFFFu) - 1);
    }
    static constexpr bool HasSlot(uint32_t word) { return (word & 0xFFFFu) != 0; }
    static constexpr uint32_t Version(uint32_t word) { return (word & kVersionMask) >> 16; }
    static constexpr bool Flag(uint32_t word) { return (word & kFlag) != 0; }
    // Raises the version by one, wrapping within 15 bits; slot and flag are kept.
    static constexpr uint32_t Bump(uint32_t word) {
        return (word & ~kVersionMask) | ((word + 0x10000u) & kVersionMask);
    }
    static constexpr bool SameIgnoringFlag(uint32_t a, uint32_t b) { return ((a ^ b) & ~kFlag) == 0; }
};

// Gives the current matrix of an entry (objects: their GetNodeWorldMatrix).
using MatrixRecomputeFn = const TMatrix34* (*)(uint32_t* cell, uint32_t nodeKey, void* userData,
                                               MatrixCacheEntry* entry);

struct MatrixCacheEntry {
    TMatrix34 m_matrix;
    uint32_t m_stored = 0;
    uint32_t m_key = 0;  // the owner's name hash
    uint32_t m_nodeKey = 0;  // 0: the object's own entry
    int16_t m_nodeNumber = 0;  // -1: a node entry whose node is not found yet
    void* m_pUserData = nullptr;
    MatrixRecomputeFn m_recompute = nullptr;
    uint32_t m_live = 0;
    uint32_t m_changeCell = 0;
    uint16_t m_parentEntry = 0;  // node entries: slot + 1 of the owner's entry

    static constexpr auto kListKey = &MatrixCacheEntry::m_key;
    MatrixCacheEntry();
};

class IMatrixCache {
public:
    virtual ~IMatrixCache() = default;
    virtual bool Register(uint32_t key, uint32_t** outCell, void* userData, MatrixRecomputeFn recompute,
                          uint32_t nodeKey) = 0;
    virtual bool FindOrAddNode(const uint32_t* objectCell, uint32_t nodeKey, uint32_t* outNode, bool add) = 0;
    virtual const TMatrix34* GetIfCurrent(uint32_t* cell, int16_t* outNodeNumber) = 0;
    virtual const TMatrix34* Store(uint32_t* cell, const TMatrix34& matrix, int16_t nodeNumber,
                                   bool current) = 0;
    virtual uint16_t GetChangeCell(const uint32_t* cell, uint32_t** outCell) = 0;
    virtual void Release(const uint32_t* cell) = 0;
    virtual uint32_t RemoveKey(uint32_t key) = 0;
    virtual uint32_t NextSameKey(uint32_t* outWord, const uint32_t* cell) = 0;
    virtual void ForgetNodeNumbers(const uint32_t* cell) = 0;
    virtual bool Find(uint32_t* outWord, uint32_t key, uint32_t nodeKey) = 0;
    virtual const TMatrix34* Get(uint32_t* cell, bool recompute) = 0;
    virtual const TMatrix34* Resolve(uint32_t* cell, uint32_t key, uint32_t nodeKey) = 0;
    virtual bool GetOwnerEntry(uint32_t* outWord, const uint32_t* cell) = 0;
    // The function that remakes an entry's matrix (null for no entry or none). A node entry takes
    // its owner's at first; whoever gives a node a matrix of its own (a character's head point)
    // hands it its function, so that every reader of the node gets that one matrix.
    virtual MatrixRecomputeFn GetRecompute(const uint32_t* cell) = 0;
    virtual bool SetRecompute(const uint32_t* cell, MatrixRecomputeFn recompute) = 0;
};

class CMatrixCacheList final : public IMatrixCache {
public:
    using List =
        CListData<MatrixCacheEntry, unsigned int, CListDataMemory<1>, CListDataDataIF<MatrixCacheEntry>>;

    CMatrixCacheList();
    ~CMatrixCacheList() override;
    CMatrixCacheList(const CMatrixCacheList&) = delete;
    CMatrixCacheList& operator=(const CMatrixCacheList&) = delete;

    bool Create(uint32_t capacity, uint8_t areaId);
    void ReleaseAll();

    // Takes a free entry with the key (false when full); *outCell points to its live word.
    bool Register(uint32_t key, uint32_t** outCell, void* userData, MatrixRecomputeFn recompute,
                  uint32_t nodeKey) override;
    bool FindOrAddNode(const uint32_t* objectCell, uint32_t nodeKey, uint32_t* outNode, bool add) override;
    const TMatrix34* GetIfCurrent(uint32_t* cell, int16_t* outNodeNumber) override;
    const TMatrix34* Store(uint32_t* cell, const TMatrix34& matrix, int16_t nodeNumber,
                           bool current) override;
    uint16_t GetChangeCell(const uint32_t* cell, uint32_t** outCell) override;
    // Removes the entry and the following same-key entries of the same owner (user data).
    void Release(const uint32_t* cell) override;
    uint32_t RemoveKey(uint32_t key) override;
    uint32_t NextSameKey(uint32_t* outWord, const uint32_t* cell) override;
    void ForgetNodeNumbers(const uint32_t* cell) override;
    bool Find(uint32_t* outWord, uint32_t key, uint32_t nodeKey) override;
    const TMatrix34* Get(uint32_t* cell, bool recompute) override;
    const TMatrix34* Resolve(uint32_t* cell, uint32_t key, uint32_t nodeKey) override;
    bool GetOwnerEntry(uint32_t* outWord, const uint32_t* cell) override;
    MatrixRecomputeFn GetRecompute(const uint32_t* cell) override;
    bool SetRecompute(const uint32_t* cell, MatrixRecomputeFn recompute) override;

    // The live entry a word names, or null (no slot, beyond capacity, free slot).
    MatrixCacheEntry* GetEntry(uint32_t word) const;
    uint32_t GetCount() const { return m_list.GetCount(); }
    uint32_t GetCapacity() const { return m_list.GetCapacity(); }

private:
    class ScopedLock;
    // Under the lock: registers an entry; returns its node or null.
    ListNode* RegisterLocked(uint32_t key, void* userData, MatrixRecomputeFn recompute, uint32_t nodeKey,
                             uint16_t parentEntry);
    bool IsCurrent(const MatrixCacheEntry& entry, uint32_t word) const;

    CMutualExclusive m_lock;
    int32_t m_nesting = 0;
    List m_list;
    friend struct MatrixCacheListPeek;  // read accessors only tests use
};

IMatrixCache* GetMatrixCache();
IMatrixCache* SetMatrixCache(IMatrixCache* cache);
// Creates the engine's matrix cache (its lock and list, area `areaId`) and installs it.
bool MatrixCacheInit(uint32_t capacity, uint8_t areaId = 7);
void MatrixCacheTerm();

}  // namespace varo
