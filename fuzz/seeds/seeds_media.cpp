// Seeds of the sound and movie readers. The cue-sheet reader's input is a 32-bit sheet length,
// the sheet, then its wave bank: a sheet of both layouts over a bank of two short tones (mono at
// 48 kHz, stereo at 22.05 kHz), and one whose bank is not in our format.
#include <cstring>

#include "fuzz/seeds/seed_writers.h"
#include "tools/assetwriter/movie_writer.h"
#include "tools/assetwriter/sound_writer.h"

namespace {

std::vector<uint8_t> CueSheetSeed(const std::vector<uint8_t>& sheet, const std::vector<uint8_t>& bank) {
    std::vector<uint8_t> out(4);
    const auto length = static_cast<uint32_t>(sheet.size());
    std::memcpy(out.data(), &length, 4);
    out.insert(out.end(), sheet.begin(), sheet.end());
    out.insert(out.end(), bank.begin(), bank.end());
    return out;
}

}  // namespace

VARO_SEED_MAKER(cue_sheet) {
    namespace aw = varo::assetwriter;
    const std::vector<aw::SoundCueSpec> cues = {
        {5, "step", {0}, 0.2f, 360, 360, 0, 0, 0, 0},
        {9, "loop", {1, 2}, 0.0f, 90, 180, 1.0f, 20.0f, 0, 1},
        {12, "far", {3}, 1.0f, 360, 360, 0, 0, 1, 0},
    };
    const std::vector<uint8_t> bank = aw::WriteWaveBank(
        {aw::EncodeVorbis(aw::MakeTone(1, 48000, 0.05f, 440.0f, 0.5f), 1, 48000, 0.1f),
         aw::EncodeVorbis(aw::MakeTone(2, 22050, 0.05f, 660.0f, 0.5f), 2, 22050, 0.1f)});
    sink.Write("cue_sheet", "tones.bin", CueSheetSeed(aw::WriteCueSheet(cues, {"main", "extra"}), bank));
    sink.Write("cue_sheet", "version1.bin", CueSheetSeed(aw::WriteCueSheet(cues, {"main"}, 1), {'A', 'W', 'B'}));
}

// Seeds of the movie reader: a small movie with alpha, an odd-sized one that fails at frame 3.
VARO_SEED_MAKER(movie) {
    sink.Write("movie", "alpha_16x8.usm", varo::assetwriter::WriteMovie({16, 8, 60000, 12, true}));
    sink.Write("movie", "odd_fails.usm", varo::assetwriter::WriteMovie({33, 17, 29970, 40, false, 3}));
}

// Seeds of the sound project reader: the game's categories with its send bus, and an empty one.
VARO_SEED_MAKER(sound_project) {
    namespace aw = varo::assetwriter;
    sink.Write("sound_project", "game.acf",
               aw::WriteSoundProject({{1, "grp_BG"}, {2, "grp_SE"}, {3, "grp_VC"}}, {"BUS1", "BUS2"}));
    sink.Write("sound_project", "empty.acf", aw::WriteSoundProject({}, {}));
}
