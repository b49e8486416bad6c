// mksoundbank: writes the sample data's sound files in our own formats.
//   mksoundbank project OUT.acf CATEGORY... [--bus NAME]...
//   mksoundbank sheet OUT.acb CUE[:CATEGORY[:SECONDS]]...
// A sheet gets its main wave bank beside it (OUT with ".awb"): one short Vorbis tone per cue, its
// pitch from the cue's name (SampleCueTone), so a run's mix can tell the sample's sounds apart. A cue without a length loops over a one-second tone.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/assetwriter/sound_writer.h"

namespace {

using namespace varo::assetwriter;

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

bool ParseCue(const std::string& text, SoundCueSpec* cue) {
    const size_t first = text.find(':');
    cue->name = text.substr(0, first);
    if (cue->name.empty()) return false;
    cue->categories = {0};
    if (first == std::string::npos) return true;
    const size_t second = text.find(':', first + 1);
    cue->categories[0] =
        static_cast<uint32_t>(std::strtoul(text.substr(first + 1, second - first - 1).c_str(), nullptr, 10));
    if (second != std::string::npos) cue->duration = std::strtof(text.c_str() + second + 1, nullptr);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: mksoundbank project OUT.acf CATEGORY... [--bus NAME]...\n"
                             "       mksoundbank sheet OUT.acb CUE[:CATEGORY[:SECONDS]]...\n");
        return 2;
    }
    const std::string kind = argv[1];
    const std::string out = argv[2];
    if (kind == "project") {
        std::vector<SoundCategorySpec> categories;
        std::vector<std::string> buses;
        for (int i = 3; i < argc; ++i) {
            if (std::strcmp(argv[i], "--bus") == 0 && i + 1 < argc) {
                buses.push_back(argv[++i]);
            } else {
                // Category ids are 1, 2, ... in the order given.
                categories.push_back({static_cast<uint32_t>(categories.size() + 1), argv[i]});
            }
        }
        if (!WriteFile(out, WriteSoundProject(categories, buses))) {
            std::fprintf(stderr, "mksoundbank: cannot write %s\n", out.c_str());
            return 1;
        }
        return 0;
    }
    if (kind == "sheet") {
        if (out.size() < 4 || out.compare(out.size() - 4, 4, ".acb") != 0) {
            std::fprintf(stderr, "mksoundbank: a sheet is written to a .acb file\n");
            return 2;
        }
        constexpr uint32_t kRate = 22050;
        std::vector<SoundCueSpec> cues;
        std::vector<std::vector<uint8_t>> waves;
        for (int i = 3; i < argc; ++i) {
            SoundCueSpec cue;
            if (!ParseCue(argv[i], &cue)) {
                std::fprintf(stderr, "mksoundbank: bad cue \"%s\"\n", argv[i]);
                return 2;
            }
            // Cue ids are 1, 2, ... in the order given, each on its own wave of the main bank.
            cue.id = static_cast<uint32_t>(cues.size() + 1);
            cue.waveSlot = 0;
            cue.waveIndex = static_cast<uint32_t>(waves.size());
            const float seconds = cue.duration > 0.0f ? cue.duration : 1.0f;
            const float pitch = SampleCueTone(cue.name);
            waves.push_back(EncodeVorbis(MakeTone(1, kRate, seconds, pitch, 0.25f), 1, kRate));
            if (waves.back().empty()) {
                std::fprintf(stderr, "mksoundbank: the encoder refused the tone of \"%s\"\n", cue.name.c_str());
                return 1;
            }
            cues.push_back(cue);
        }
        const std::string awb = out.substr(0, out.size() - 4) + ".awb";
        if (!WriteFile(out, WriteCueSheet(cues, {"main"})) || !WriteFile(awb, WriteWaveBank(waves))) {
            std::fprintf(stderr, "mksoundbank: cannot write %s\n", out.c_str());
            return 1;
        }
        return 0;
    }
    std::fprintf(stderr, "mksoundbank: unknown kind \"%s\"\n", kind.c_str());
    return 2;
}
