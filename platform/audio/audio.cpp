// The headless mixer's start and end (see audio.h).
#include "platform/audio/audio.h"

namespace plat::audio {
namespace audio_detail {
bool g_audioStarted = false;
bool g_audioStartFailure = false;
MixerDesc g_audioDesc;
uint32_t g_audioStarts = 0;
uint32_t g_audioEnds = 0;
}  // namespace audio_detail

bool Start(const MixerDesc& desc) {
    using namespace audio_detail;
    if (g_audioStarted) return true;
    if (g_audioStartFailure) return false;
    g_audioDesc = desc;
    g_audioStarted = true;
    ++g_audioStarts;
    return true;
}

void End() {
    using namespace audio_detail;
    if (!g_audioStarted) return;
    g_audioStarted = false;
    g_audioDesc = {};
    ++g_audioEnds;
}

bool IsStarted() {
    return audio_detail::g_audioStarted;
}

MixerDesc GetMixerDesc() {
    return audio_detail::g_audioDesc;
}

void SetStartFailure(bool fail) {
    audio_detail::g_audioStartFailure = fail;
}

uint32_t GetStartCount() {
    return audio_detail::g_audioStarts;
}

uint32_t GetEndCount() {
    return audio_detail::g_audioEnds;
}

}  // namespace plat::audio
