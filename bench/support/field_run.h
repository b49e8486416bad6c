// The field as the program runs it, for benchmarks: main/quorvel2 of the same build started
// headless with a new-game input road, run to a number of field frames with --frame-stats, as a
// child process; its counters are read back from its output.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/support/build_dir.h"

namespace varo::bench {

// A fresh folder with the input road (the title's patch notes closed, a new game chosen; its end
// line lies past any run here, which --field-frames ends) and an empty save folder.
inline std::string MakeFieldRunFolder() {
    char folder[] = "/tmp/field_frames_bench.XXXXXX";
    if (mkdtemp(folder) == nullptr) return "";
    const std::string root = folder;
    if (FILE* road = std::fopen((root + "/road.txt").c_str(), "w")) {
        std::fputs("900 key RETURN down\n902 key RETURN up\n1080 key RETURN down\n1082 key RETURN up\n"
                   "1000000 end\n",
                   road);
        std::fclose(road);
    }
    mkdir((root + "/save").c_str(), 0755);
    return root;
}

struct FieldRun {
    bool ok = false;
    double frames = 0, wallMs = 0, cpuMs = 0, fps = 0;
    double handOffMs = 0, handOffPct = 0;
    double residentStartMB = 0, residentEndMB = 0, peakMB = 0;
    double heapEnd = 0;
    double npcs = 0;  // NPCs on the map at the last field frame
    double builtNpcs = 0;  // those of them whose character is built
    uint32_t firstFrame = 0;    // the field frame the figures are counted from
    uint32_t settledFrame = 0;  // the field frame from which the NPCs were all placed and loaded (0: never)
};

// Runs the field for `fieldFrames` over `dataDir` (empty: the build's own data folder) from the
// run folder `folder` (empty: a fresh one, removed afterwards).
inline FieldRun RunFieldProgram(uint32_t fieldFrames, const std::string& dataDir = "", std::string folder = "") {
    FieldRun run;
    const std::string build = BenchBuildDir();
    const bool ownFolder = folder.empty();
    if (ownFolder) folder = MakeFieldRunFolder();
    if (folder.empty()) return run;
    const std::string data = dataDir.empty() ? build + "/data" : dataDir;
    // The run's own lock folder: another copy of the program on the machine (a test, another run)
    // would otherwise make this one stop as "already running".
    const std::string command = "QUORVEL2_LOCK_DIR=" + folder + " " + build +
                                "/main/quorvel2 --headless --data " + data + " --input " + folder +
                                "/road.txt --save " + folder + "/save --field-frames " +
                                std::to_string(fieldFrames) + " --frame-stats 2>/dev/null";
    FILE* child = popen(command.c_str(), "r");
    if (child == nullptr) return run;
    char line[512];
    int seen = 0;
    while (std::fgets(line, sizeof line, child) != nullptr) {
        unsigned frames = 0;
        double a = 0, b = 0, c = 0, d = 0;
        size_t heap = 0;
        if (std::sscanf(line, "quorvel2: frame stats: %u field frames, %lf ms wall, %lf ms frame-thread CPU, %lf",
                        &frames, &a, &b, &c) == 4) {
            run.frames = frames;
            run.wallMs = a;
            run.cpuMs = b;
            run.fps = c;
            ++seen;
        } else if (std::sscanf(line, "quorvel2: frame stats: hand-off %lf ms (%lf%%", &a, &b) == 2) {
            run.handOffMs = a;
            run.handOffPct = b;
            ++seen;
        } else if (std::sscanf(line,
                               "quorvel2: frame stats: resident %lf MB at field frame %u, %lf MB at the end, "
                               "peak %lf MB; heap in use at the end %zu",
                               &a, &frames, &c, &d, &heap) == 5) {
            run.residentStartMB = a;
            run.residentEndMB = c;
            run.peakMB = d;
            run.heapEnd = static_cast<double>(heap);
            run.firstFrame = frames;
            ++seen;
        } else if (std::sscanf(line, "quorvel2: frame stats: %u NPCs", &frames) == 1) {
            run.npcs = frames;
            unsigned settled = 0, built = 0;
            if (const char* open = std::strchr(line, '('); open != nullptr && std::sscanf(open, "(%u built", &built) == 1)
                run.builtNpcs = built;
            if (const char* from = std::strstr(line, "from field frame "); from != nullptr &&
                std::sscanf(from, "from field frame %u", &settled) == 1)
                run.settledFrame = settled;
        }
    }
    const int status = pclose(child);
    run.ok = status == 0 && seen == 3;
    if (ownFolder) std::system(("rm -rf " + folder).c_str());
    return run;
}

}  // namespace varo::bench
