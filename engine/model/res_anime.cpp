// The animation resource's motion table reads and the installed sampler.
#include "engine/model/res_anime.h"

#include <atomic>
#include <cstring>

namespace varo {
namespace res_anime_detail {
std::atomic<CResAnime::SampleTrackFn> g_sampler{nullptr};
}

bool CResAnime::GetMotionInfo(uint16_t motion, MotionInfo* out) const {
    if (m_data == nullptr || out == nullptr || m_size < 12) return false;
    uint16_t words = 0;
    std::memcpy(&words, m_data + 10, sizeof words);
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
