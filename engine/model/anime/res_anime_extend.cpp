// Motion index tables: building from an animation, attaching, lookup and release.
#include "engine/model/anime/res_anime_extend.h"

#include <cstring>

#include "engine/foundation/memory/allocator.h"
#include "engine/model/anime/res_anime.h"

namespace varo {
namespace res_anime_extend_detail {

// Builds or adopts a motion table and swaps it in whole. Build and Attach finish the new block
// before they call Replace, so a false return leaves the old table and its animation reference as
// they were. An unloaded object points at the one static image here, which keeps the getters
// readable and lets IsLoaded be a pointer comparison.
AssetDefaultImage<CResAnimeExtend::kHeaderSize> g_defaultImage{kTagQ7AI};

void* AllocateBlock(IAllocator* allocator, uint32_t size) {
    ALLOC_REQUEST request;
    request.size = size;
    request.alignment = 32;
    return allocator->Allocate(request);
}

}  // namespace res_anime_extend_detail

using namespace res_anime_extend_detail;

uint8_t* CResAnimeExtend::DefaultImage() {
    std::memset(g_defaultImage.bytes + 0x20, 0, 4);
    return g_defaultImage.bytes;
}

void CResAnimeExtend::Replace(IAllocator* allocator, uint8_t* data, uint32_t size, CResAnime* anime) {
    if (IsLoaded() && m_pAllocator != nullptr) m_pAllocator->Free(m_pData);
    // The new reference is taken before the old one is dropped, so passing the animation already
    // held cannot bring its count to zero in between.
    if (anime != nullptr) anime->AddRef();
    if (m_pAnime != nullptr) m_pAnime->DecRef();
    m_pAnime = anime;
    m_pData = data;
    m_dataSize = size;
    m_pAllocator = allocator;
}

bool CResAnimeExtend::Build(IAllocator* allocator, CResAnime* anime) {
    if (allocator == nullptr || anime == nullptr || !anime->IsLoaded()) return false;
    const uint32_t m = anime->GetMotionCount();
    // Head plus records, rounded up to 32 (79 is 48 + 31): 2 motions need 144 bytes and get 160.
    const uint32_t size = (m * 48u + 79u) & ~31u;
    auto* data = static_cast<uint8_t*>(AllocateBlock(allocator, size));
    if (data == nullptr) return false;
    std::memset(data, 0, size);
    std::memcpy(data, g_defaultImage.bytes, 16);
    const uint32_t key = anime->GetNameHash();
    const uint16_t count = static_cast<uint16_t>(m);
    std::memcpy(data + 0x20, &key, 4);
    std::memcpy(data + 0x24, &count, 2);
    auto* records = reinterpret_cast<ANIME_INDEX_RECORD*>(data + kHeaderSize);
    for (uint16_t i = 0; i < count; ++i) {
        ANIME_INDEX_RECORD& r = records[i];
        const ANIME_MOTION& motion = anime->GetMotion(i);
        r.nameHash = anime->GetMotionNameHash(i);
        const char* name = anime->GetMotionName(i);
        // Stops at 31 characters; the zeroed block supplies the terminator.
        for (size_t c = 0; c < 31 && name[c] != '\0'; ++c) r.name[c] = name[c];
        r.startFrame = motion.startFrame;
        r.endFrame = motion.endFrame;
        // A rate of 30 gives 3000; the largest, 255, gives 25500 and still fits 16 bits.
        r.frameRate100 = static_cast<uint16_t>(static_cast<float>(motion.frameRate) * 100.0f + 0.5f);
        r.motion = i;
    }
    Replace(allocator, data, size, anime);
    return true;
}

bool CResAnimeExtend::Attach(IAllocator* allocator, CResAnime* anime, const void* block, uint32_t size) {
    const auto* bytes = static_cast<const uint8_t*>(block);
    // The size test precedes the tag and count reads, which need a whole head.
    if (bytes == nullptr || size < kHeaderSize || (reinterpret_cast<uintptr_t>(bytes) & 3u) != 0 ||
        LoadU32(bytes) != kTagQ7AI || kHeaderSize + 48ull * LoadU16(bytes + 0x24) > size) {
        return false;
    }
    uint8_t* data = const_cast<uint8_t*>(bytes);
    if (allocator != nullptr) {
        const uint32_t rounded = (size + 31u) & ~31u;
        data = static_cast<uint8_t*>(AllocateBlock(allocator, rounded));
        if (data == nullptr) return false;
        std::memset(data + size, 0, rounded - size);
        std::memcpy(data, bytes, size);
        size = rounded;
    }
    Replace(allocator, data, size, anime);
    return true;
}

// Build writes records in motion order, not hash order, so bisection would not work; among equal
// hashes the lowest index wins.
uint16_t CResAnimeExtend::FindRecord(uint32_t nameHash) const {
    const uint16_t count = GetRecordCount();
    for (uint16_t i = 0; i < count; ++i) {
        if (GetRecord(i).nameHash == nameHash) return i;
    }
    return count;
}

// A repeated call finds the default image and null pointers, and frees nothing.
void CResAnimeExtend::Release() {
    if (IsLoaded() && m_pAllocator != nullptr) m_pAllocator->Free(m_pData);
    m_pAllocator = nullptr;
    if (m_pAnime != nullptr) m_pAnime->DecRef();
    m_pAnime = nullptr;
    m_pData = DefaultImage();
    m_dataSize = 0;
}

}  // namespace varo
