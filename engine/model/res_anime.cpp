// The animation resource's motion table reads and the installed sampler.
#include "engine/model/res_anime.h"

#include <atomic>
#include <cstring>

#include "engine/foundation/allocator.h"

namespace varo {
namespace res_anime_detail {
// One sampler serves all CResAnime objects. SampleTrack loads the pointer once into a local, so
// the value tested for null is the value called even if SetSampler exchanges it meanwhile.
std::atomic<CResAnime::SampleTrackFn> g_sampler{nullptr};
}

bool CResAnime::Setup(uint8_t allocatorId, void* data, uint32_t size) {
    if (m_data != nullptr || data == nullptr || size == 0) return false;
    m_data = static_cast<const uint8_t*>(data);
    m_size = size;
    m_allocatorId = allocatorId;
    return true;
}

void CResAnime::Release() {
    if (m_data != nullptr && m_allocatorId != 0 && (m_allocatorId & kResNotOwnedBit) == 0) {
        FreeToAllocator(const_cast<uint8_t*>(m_data), m_allocatorId & kAreaIdMask);
    }
    // Cleared whether or not the bytes were freed: Setup refuses while m_data is set, and a second
    // Release finds nothing to free.
    m_data = nullptr;
    m_size = 0;
    m_allocatorId = 0;
}

uint32_t CResAnime::GetHeaderWord() const {
    uint32_t word = 0;
    if (m_data != nullptr && m_size >= 4) std::memcpy(&word, m_data, 4);
    return word;
}

bool CResAnime::GetMotionInfo(uint16_t motion, MotionInfo* out) const {
    // Twelve bytes are the least that hold the 16-bit word length read at byte 10.
    if (m_data == nullptr || out == nullptr || m_size < 12) return false;
    uint16_t words = 0;
    std::memcpy(&words, m_data + 10, sizeof words);
    // With words = 3 and motion = 2 the entry starts at 12 + 32 = 44, so the data must hold at
    // least 60 bytes.
    const uint64_t entry = 4ull * words + static_cast<uint64_t>(motion) * kMotionEntrySize;
    if (entry + kMotionEntrySize > m_size) return false;
    std::memcpy(&out->endFrame, m_data + entry + 2, sizeof out->endFrame);
    out->frameRate = m_data[entry + 9];
    return true;
}

bool CResAnime::SampleTrack(AnimeTransform* out, uint16_t motion, uint16_t bone, float frame) const {
    const SampleTrackFn sampler = res_anime_detail::g_sampler.load();
    return out != nullptr && sampler != nullptr && sampler(*this, out, motion, bone, frame);
}

CResAnime::SampleTrackFn CResAnime::SetSampler(SampleTrackFn sampler) {
    return res_anime_detail::g_sampler.exchange(sampler);
}

}  // namespace varo
