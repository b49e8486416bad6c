// CResPack: the pack resource over one loaded pack image (tag "Q7PK"). It checks every image
// before use, so its entry addresses are always inside the image. An image in host order is
// used in place and never written; an image written in the other byte order is converted in a
// private copy, so bytes that others share (a file cache node served in place) are never
// converted a second time. Without an image it points at the default pack header. It holds one
// reference on each bound entry resource and on its dependency, and drops them on Release.
#pragma once

#include <cstdint>

#include "engine/file/res_base.h"
#include "engine/foundation/pack_header.h"

namespace varo {

// Position of `key` among `count` keys reached through a sorted u16 index (keys[index[i]]
// ascending, compared unsigned), as an index value; `notFound` when absent. The index values
// must be below the count (the caller has checked them).
uint32_t BinarySearchKeyIndex(const uint32_t* keys, const uint16_t* index, uint32_t count, uint32_t key,
                              uint32_t notFound);

class CResPack : public CResBase {
public:
    explicit CResPack(uint32_t nameHash = 0) : CResBase(nameHash) {}
    ~CResPack() override { Release(); }

    // The set-up of a loaded pack file: the resource owns `data` (from area `allocatorId`; never
    // freed with bit 7 set) once this answers true. False for a file that fails the pack checks:
    // the caller keeps the bytes and the pack stays empty.
    bool Setup(uint8_t allocatorId, void* data, uint32_t size);

    // CResBase.
    void Release() override;
    bool IsLoaded() const override { return HasImage(); }
    uint32_t GetHeaderWord() const override;
    uint32_t GetDataSize() const override;

    // Takes over `imageSize` bytes of pack image, lent by the caller for as long as this
    // resource holds it. When the byte at offset 8 is 1, the image is copied into memory of
    // the area `allocatorId` names (bit 7 ignored) and there the header, the entry offset
    // table, the name-hash table and the sorted index table are converted; entry data stays
    // as stored. Then an entry pointer array (alignment 16, zero-filled) is taken from that
    // area when there are entries (null when no memory could be had). False, holding nothing
    // and pointing at the default header, for an image that fails the pack checks, a private
    // copy that cannot be had, and a resource that already holds an image.
    bool TakeOverImage(uint8_t allocatorId, const void* image, uint64_t imageSize);

    const PackHeader* GetHeader() const { return m_pHeader; }
    bool HasImage() const { return m_pHeader != &kDefaultPackHeader; }
    uint32_t GetEntryCount() const { return m_pHeader->entryCount; }
    // Start of an entry's data (its name hash first), or null for an index past the count.
    const uint8_t* GetEntry(uint32_t index) const;
    // Entry number of `nameHash` by bisection of the sorted index table, comparing with the
    // name-hash table; the entry count when the pack has no such entry.
    uint32_t FindEntry(uint32_t nameHash) const;
    // The same by comparing the name hash at the start of each entry's data in entry order.
    uint32_t FindEntryLinear(uint32_t nameHash) const;
    // The name-hash table (entry count values, host order), or null without entries.
    const uint32_t* GetHashTable() const;
    // The entry resource array (entry count slots, null until bound), or null.
    CResBase** GetEntryPointers() const { return m_pEntryPointers; }
    // Binds entry `index` to `resource` with a reference (the previous one is dropped). False for
    // an index past the count or a pack without an entry array.
    bool BindEntry(uint32_t index, CResBase* resource);

    // Drops the previous dependency's reference, stores `resource` and references it.
    void SetDependency(CResBase* resource);
    CResBase* GetDependency() const { return m_pDependency; }
    // The memory area of the pack's companion block (0: none); kept across loads.
    uint8_t GetCompanionArea() const { return m_companionArea; }
    void SetCompanionArea(uint8_t area) { m_companionArea = area; }
    // After this, releasing a pack leaves its entry resources alone (they may be gone at exit).
    static void SetShutdown(bool shutdown = true);

private:
    const PackHeader* m_pHeader = &kDefaultPackHeader;
    void* m_pPrivateCopy = nullptr;
    void* m_pOwnedFile = nullptr;  // the file bytes Setup took over, when used in place
    CResBase** m_pEntryPointers = nullptr;
    CResBase* m_pDependency = nullptr;
    uint8_t m_companionArea = 0;
    friend struct ResPackPeek;  // read accessors only tests use
};

}  // namespace varo
