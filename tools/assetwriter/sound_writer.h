// Writers of the sound layer's files: the project (categories and buses), cue sheets (version 2,
// each cue naming its wave) and wave banks of Ogg Vorbis streams, which this writer encodes from
// float samples with libvorbisenc. Tests, benchmarks and fuzz seeds make their sounds here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace varo::assetwriter {

struct SoundCategorySpec {
    uint32_t id = 0;
    std::string name;
};

std::vector<uint8_t> WriteSoundProject(const std::vector<SoundCategorySpec>& categories,
                                       const std::vector<std::string>& buses);

struct SoundCueSpec {
    uint32_t id = 0;
    std::string name;
    std::vector<uint32_t> categories;  // indexes into the project's categories, at most 4
    float duration = 0.0f;  // seconds; 0 or less loops
    float coneInside = 360.0f;
    float coneOutside = 360.0f;
    float minDistance = 0.0f;
    float maxDistance = 0.0f;
    uint32_t waveSlot = 0xFFFFFFFFu;  // none
    uint32_t waveIndex = 0;
};

// `version` 1 leaves the wave fields out (the older layout).
std::vector<uint8_t> WriteCueSheet(const std::vector<SoundCueSpec>& cues, const std::vector<std::string>& slots,
                                   uint32_t version = 2);

// One Ogg Vorbis stream of `samples` (interleaved, `channels` per frame) at `rate`; empty when
// the encoder refuses the layout.
std::vector<uint8_t> EncodeVorbis(const std::vector<float>& samples, uint32_t channels, uint32_t rate,
                                  float quality = 0.5f);
// A sine tone of `seconds` at `frequency` and `amplitude`, the same on every channel.
std::vector<float> MakeTone(uint32_t channels, uint32_t rate, float seconds, float frequency, float amplitude);

std::vector<uint8_t> WriteWaveBank(const std::vector<std::vector<uint8_t>>& streams);

// The pitch of the tone the sample data's cue of this name plays (mksoundbank): 200 to 1199 Hz by
// the CRC-32 of the name, so that the sample's sounds can be told apart in a mix whatever bank
// they are in.
float SampleCueTone(const std::string& name);

}  // namespace varo::assetwriter
