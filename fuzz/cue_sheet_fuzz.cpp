// Cue sheets with their main wave bank, from memory as the sound thread finishes a background
// load: the input is a 32-bit sheet length, the sheet (`LoadCueSheet`), then the bank
// (`AttachWaveData` to slot 0, where the Ogg Vorbis streams are decoded). Every cue is read back
// by index and by id, its slot looked up, and played on the headless mixer for a few server steps
// (looping cues wrap, others end at their wave's end), then everything is released.
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "platform/audio/audio.h"
#include "tools/assetwriter/sound_writer.h"

namespace fuzz_cue_sheet {

namespace {

volatile uint32_t g_sink = 0;

void SetUpMixer() {
    if (!plat::audio::IsStarted()) plat::audio::Start({16, 0, 8, 1});
    plat::audio::SetStepSeconds(1.0f / 15.0f);
    if (plat::audio::IsProjectRegistered()) return;
    // Eight categories and one bus, so the cues' category indexes and the send resolve.
    std::vector<varo::assetwriter::SoundCategorySpec> categories;
    for (uint32_t id = 1; id <= 8; ++id) categories.push_back({id, "c" + std::to_string(id)});
    const std::vector<uint8_t> project = varo::assetwriter::WriteSoundProject(categories, {"BUS"});
    plat::audio::RegisterProject(project.data(), project.size());
}

}  // namespace

VARO_FUZZ_TARGET(cue_sheet) {
    using namespace plat::audio;
    SetUpMixer();
    if (size < 4) return 0;
    uint32_t sheetBytes = 0;
    std::memcpy(&sheetBytes, data, 4);
    data += 4;
    size -= 4;
    if (sheetBytes > size) sheetBytes = static_cast<uint32_t>(size);
    CueSheet* sheet = LoadCueSheet(data, sheetBytes);
    if (sheet == nullptr) return 0;
    AttachWaveData(sheet, 0, data + sheetBytes, size - sheetBytes);
    for (uint32_t slot = 0; slot <= GetWaveSlotCount(sheet); ++slot) {
        const char* name = GetWaveSlotName(sheet, slot);
        g_sink = g_sink + (name != nullptr ? static_cast<uint32_t>(std::strlen(name)) : 0) + GetWaveCount(sheet, slot);
        WaveInfo info{};
        for (uint32_t w = 0; w < GetWaveCount(sheet, slot); ++w)
            if (GetWaveInfo(sheet, slot, w, &info)) g_sink = g_sink + info.channels + static_cast<uint32_t>(info.frames);
    }
    PlayerId players[4] = {};
    const uint32_t cues = GetCueCount(sheet);
    for (uint32_t i = 0; i < cues; ++i) {
        CueInfo info{};
        if (!GetCueInfoByIndex(sheet, i, &info)) __builtin_trap();
        CueInfo byId{};
        if (!GetCueInfoById(sheet, info.id, &byId) && info.id != 0) __builtin_trap();
        g_sink = g_sink + static_cast<uint32_t>(std::strlen(info.name));
        if (i < 4) {
            players[i] = CreatePlayer();
            SetPlayerCue(players[i], sheet, info.id);
            SetPlayerStartTime(players[i], i * 250);
            SetPlayerBusSend(players[i], "BUS", 0.5f);
            StartPlayer(players[i]);
        }
    }
    for (int step = 0; step < 6; ++step) ExecuteMain();
    uint32_t frames = 0;
    if (const float* mix = GetMixBuffer(&frames); mix != nullptr && frames != 0) g_sink = g_sink + (mix[0] != 0.0f);
    for (PlayerId player : players) DestroyPlayer(player);
    ReleaseCueSheet(sheet);
    return 0;
}

}  // namespace fuzz_cue_sheet
