// Movie files as the engine's video decoder plays them: the input is written as a movie file in a
// working folder of the harness's own, opened and started by the decoder (one slot, manual clock),
// stepped for a few frames with its frames uploaded into the planes it makes on a recording
// device (a frame time of 1/10 s, so ten frames of a 60-per-second movie a step), paused and
// resumed, asked for its time and duration, then closed; every plane is given back.
#include <cstdio>
#include <string>

#include "engine/movie/cri_sofdec_decoder.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/support/fuzz_env.h"
#include "platform/gfx/gfx.h"

namespace fuzz_movie {

namespace {

plat::gfx::Device* g_device = nullptr;
volatile double g_sink = 0.0;

// The working folder's movie path (made on first use).
const std::string& MoviePath() {
    static const std::string path = std::string(varo::fuzz::MakeTempFolder("varo_movie")) + "/input.usm";
    return path;
}

}  // namespace

VARO_FUZZ_TARGET(movie) {
    using namespace varo;
    fuzz::SetUpEnvironment();
    std::FILE* file = std::fopen(MoviePath().c_str(), "wb");
    if (file == nullptr) return 0;
    if (size != 0) std::fwrite(data, 1, size, file);
    std::fclose(file);

    plat::gfx::DeviceSetting setting;
    setting.memoryBudget = fuzz::kDeviceMemoryBytes;
    plat::gfx::Device device(setting);
    g_device = &device;
    SetVideoDeviceSource({[] { return g_device; }, [] { return g_device->GetImmediateContext(); }});
    CCriSofdecDecoder decoder;
    if (!decoder.StartVideoDecoder({7, 5, 21, 1, 1, 60})) return 0;
    VIDEO_TEXTURE_HOLDER holders[kVideoPlaneCount];
    MovieHandle movie;
    decoder.OpenAndStart(&movie, MoviePath().c_str());
    decoder.SetOutputTextures(movie, holders, kVideoPlaneCount);
    for (int step = 0; step < 8; ++step) {
        if (step == 5) decoder.Pause(movie);
        if (step == 6) decoder.Resume(movie);
        decoder.Update(0.1f);
        g_sink = g_sink + decoder.GetTime(movie) + decoder.GetDuration(movie) + decoder.GetState(movie) +
                 decoder.GetPlaybackValue(movie) + (decoder.IsEnded(movie) ? 1.0 : 0.0);
    }
    decoder.Close(movie);
    decoder.StopVideoDecoder();
    for (VIDEO_TEXTURE_HOLDER& holder : holders) holder.Release();
    SetVideoDeviceSource({});
    g_device = nullptr;
    if (device.GetLiveCount() != 0) __builtin_trap();  // every plane was given back
    return 0;
}

}  // namespace fuzz_movie
