// The reference animation resource: file checks, byte-order conversion of the header, release.
#include "engine/file/res_ref_anime.h"

#include <cstring>

#include "engine/file/empty_data_headers.h"
#include "engine/foundation/allocator.h"
#include "engine/foundation/pack_header.h"

namespace varo {

const uint8_t* CResRefAnime::EmptyHeader() {
    return kEmptyRefAnimeHeader.data();
}

bool CResRefAnime::Setup(uint8_t allocatorId, void* data, uint32_t size) {
    if (IsLoaded() || data == nullptr || size < 16) return false;
    auto* bytes = static_cast<uint8_t*>(data);
    if (std::memcmp(bytes, "Q7RA", 4) != 0) return false;
    const bool swap = bytes[8] == 1;
    uint8_t header[16];
    std::memcpy(header, bytes, sizeof header);
    if (swap) SwapAssetHeaderInPlace(header);
    uint16_t headerSize, version, bodyWords;
    uint32_t bodySize;
    std::memcpy(&headerSize, header + 4, 2);
    std::memcpy(&version, header + 6, 2);
    std::memcpy(&bodyWords, header + 10, 2);
    std::memcpy(&bodySize, header + 12, 4);
    if (version > kMaxVersion) return false;
    if (headerSize < 16 || uint64_t{headerSize} + bodySize > size || uint64_t{bodyWords} * 4 > size)
        return false;
    if (swap) std::memcpy(bytes, header, sizeof header);
    m_pData = bytes;
    m_fileSize = size;
    m_allocatorId = allocatorId;
    return true;
}

void CResRefAnime::Release() {
    if (IsLoaded() && m_allocatorId != 0 && (m_allocatorId & kResNotOwnedBit) == 0) {
        FreeToAllocator(const_cast<uint8_t*>(m_pData), m_allocatorId & kAreaIdMask);
    }
    m_pData = EmptyHeader();
    m_fileSize = 0;
    m_allocatorId = 0;
}

bool CResRefAnime::IsLoaded() const {
    return m_pData != EmptyHeader();
}

uint32_t CResRefAnime::GetHeaderWord() const {
    uint32_t word;
    std::memcpy(&word, m_pData, 4);
    return word;
}

uint32_t CResRefAnime::GetDataSize() const {
    uint16_t headerSize;
    uint32_t bodySize;
    std::memcpy(&headerSize, m_pData + 4, 2);
    std::memcpy(&bodySize, m_pData + 12, 4);
    return uint32_t{headerSize} + bodySize;
}

namespace res_ref_anime_detail {
uint32_t g_refAnimeLoadRequestValue = 0;
}  // namespace res_ref_anime_detail

void SetRefAnimeLoadRequestValue(uint32_t value) {
    res_ref_anime_detail::g_refAnimeLoadRequestValue = value;
}

uint32_t GetRefAnimeLoadRequestValue() {
    return res_ref_anime_detail::g_refAnimeLoadRequestValue;
}

}  // namespace varo
