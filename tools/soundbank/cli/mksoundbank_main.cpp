// mksoundbank: writes the sample data's sound files in our own formats.
//   mksoundbank project OUT.acf CATEGORY... [--bus NAME]...
//   mksoundbank sheet OUT.acb CUE[:CATEGORY[:SECONDS]]...
// A sheet also gets its main wave bank beside it (OUT with ".awb"), which only has to exist.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/soundbank/sound_bank_writer.h"

namespace {

bool WriteFile(const std::string& path, const std::string& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

bool ParseCue(const std::string& text, soundw::Cue* cue) {
    const size_t first = text.find(':');
    cue->name = text.substr(0, first);
    if (cue->name.empty()) return false;
    if (first == std::string::npos) return true;
    const size_t second = text.find(':', first + 1);
    cue->category = static_cast<uint32_t>(std::strtoul(text.substr(first + 1, second - first - 1).c_str(), nullptr, 10));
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
        std::vector<std::string> categories, buses;
        for (int i = 3; i < argc; ++i) {
            if (std::strcmp(argv[i], "--bus") == 0 && i + 1 < argc) {
                buses.push_back(argv[++i]);
            } else {
                categories.push_back(argv[i]);
            }
        }
        if (!WriteFile(out, soundw::MakeProject(categories, buses))) {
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
        std::vector<soundw::Cue> cues;
        for (int i = 3; i < argc; ++i) {
            soundw::Cue cue;
            if (!ParseCue(argv[i], &cue)) {
                std::fprintf(stderr, "mksoundbank: bad cue \"%s\"\n", argv[i]);
                return 2;
            }
            cues.push_back(cue);
        }
        const std::string awb = out.substr(0, out.size() - 4) + ".awb";
        if (!WriteFile(out, soundw::MakeCueSheet(cues)) || !WriteFile(awb, "AWB")) {
            std::fprintf(stderr, "mksoundbank: cannot write %s\n", out.c_str());
            return 1;
        }
        return 0;
    }
    std::fprintf(stderr, "mksoundbank: unknown kind \"%s\"\n", kind.c_str());
    return 2;
}
