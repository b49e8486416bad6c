// CResPack: the pack resource over one loaded pack image (tag "Q7PK"). It checks every image
// before use, so its entry addresses are always inside the image. An image in host order is
// used in place and never written; an image written in the other byte order is converted in a
// private copy, so bytes that others share (a file cache node served in place) are never
// converted a second time. Without an image it points at the default pack header.
#pragma once

#include <cstdint>

#include "engine/foundation/pack_header.h"

namespace varo {

class CResPack {
public:
    CResPack() = default;
    ~CResPack() { Release(); }
    CResPack(const CResPack&) = delete;
    CResPack& operator=(const CResPack&) = delete;

    // Takes over `imageSize` bytes of pack image, lent by the caller for as long as this
    // resource holds it. When the byte at offset 8 is 1, the image is copied into memory of
    // the area `allocatorId` names (bit 7 ignored) and there the header, the entry offset
    // table, the name-hash table and the sorted index table are converted; entry data stays
    // as stored. Then an entry pointer array (alignment 16, zero-filled) is taken from that
    // area when there are entries (null when no memory could be had). False, holding nothing
    // and pointing at the default header, for an image that fails the pack checks, a private
    // copy that cannot be had, and a resource that already holds an image.
    bool TakeOverImage(uint8_t allocatorId, const void* image, uint64_t imageSize);
    // Gives back the private copy and the entry pointer array; the default header again.
    void Release();

    const PackHeader* GetHeader() const { return m_pHeader; }
    bool HasImage() const { return m_pHeader != &kDefaultPackHeader; }
    bool IsPrivateCopy() const { return m_pPrivateCopy != nullptr; }
    uint32_t GetEntryCount() const { return m_pHeader->entryCount; }
    // Start of an entry's data (its name hash first), or null for an index past the count.
    const uint8_t* GetEntry(uint32_t index) const;
    // Entry number of `nameHash` by bisection of the sorted index table, comparing with the
    // name-hash table; the entry count when the pack has no such entry.
    uint32_t FindEntryIndex(uint32_t nameHash) const;
    // The same by comparing the name hash at the start of each entry's data in entry order.
    uint32_t FindEntryIndexLinear(uint32_t nameHash) const;
    // The entry pointer array (entry count slots), or null.
    void** GetEntryPointers() const { return m_pEntryPointers; }

private:
    const PackHeader* m_pHeader = &kDefaultPackHeader;
    void* m_pPrivateCopy = nullptr;
    void** m_pEntryPointers = nullptr;
    uint8_t m_allocatorId = 0;
};

}  // namespace varo
