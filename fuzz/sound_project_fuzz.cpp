// The sound project file (categories and buses) as the sound controller registers it
// (`RegisterProject`): every category read back by index and found again by name, its volume
// set and read, every bus looked up; a refused file leaves the project registered before it.
#include <cstring>

#include "fuzz/fuzz_target.h"
#include "platform/audio/audio.h"

namespace fuzz_sound_project {

namespace {

volatile uint32_t g_sink = 0;

}  // namespace

VARO_FUZZ_TARGET(sound_project) {
    using namespace plat::audio;
    if (!IsStarted()) Start({8, 0, 8, 8});
    UnregisterProject();
    if (!RegisterProject(data, size)) {
        if (IsProjectRegistered()) __builtin_trap();  // nothing was registered before it
        return 0;
    }
    for (uint32_t i = 0; i < GetCategoryCount(); ++i) {
        uint32_t id = 0;
        const char* name = nullptr;
        if (!GetCategoryInfo(i, &id, &name) || name == nullptr) __builtin_trap();
        float volume = 0.0f;
        if (!SetCategoryVolume(name, 0.5f) || !GetCategoryVolume(name, &volume)) __builtin_trap();
        g_sink = g_sink + id + static_cast<uint32_t>(std::strlen(name)) + (HasBus(name) ? 1u : 0u);
    }
    g_sink = g_sink + (HasBus("BUS2") ? 1u : 0u);
    UnregisterProject();
    return 0;
}

}  // namespace fuzz_sound_project
