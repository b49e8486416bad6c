#pragma once
// A suite of tests over one road: the road's two runs, side by side from empty save folders, made
// once before the suite's first test and removed after its last, with what the tests read of them.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/runs/program_run.h"
#include "tests/support/road_line.h"
#include "tests/support/temp_folder.h"

namespace varo::test {

// `Input` names the road's file in data/input.
template <const char* Input>
class RoadSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_folder = new TempFolder();
        s_runs = new std::vector<ProgramRun>(MakeRoadRuns(s_folder->Path(), Input));
        RunAll(*s_runs);
    }
    static void TearDownTestSuite() {
        delete s_runs;
        s_runs = nullptr;
        delete s_folder;
        s_folder = nullptr;
    }
    static const ProgramRunResult& Run(size_t i) { return (*s_runs)[i].Result(); }
    // The save folder of run 0 or 1.
    static std::string SaveFolder(size_t i) { return s_folder->Join(std::string(i == 0 ? "first" : "second") + "/save"); }
    // The bytes of a file in that save folder (`path` below it), empty when it is not there.
    static std::vector<char> SaveBytes(size_t i, const std::string& path) {
        std::ifstream in(SaveFolder(i) + "/" + path, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The data of a save slot ("USERDATA01", "AUTOSAVE", "SYSTEM" ...) of run 0 or 1.
    static std::vector<char> SlotData(size_t i, const char* slot) { return SaveBytes(i, std::string(slot) + "/data.bin"); }
    // The road's lines (without their prefix) from the field scene's start on; with `windows`, the
    // general window's lines among them, in order.
    static std::vector<std::string> FieldRoad(const ProgramRunResult& r, bool windows) {
        const std::string prefix = "quorvel2: road: ";
        std::vector<std::string> road;
        bool field = false;
        for (const std::string& line : r.lines) {
            const bool traced = line.rfind(prefix, 0) == 0;
            const std::string what = traced ? RoadLineText(line.substr(prefix.size())) : std::string();
            field = field || (traced && what == "scene SceneRpg begins");
            if (!field) continue;
            if (traced) road.push_back(what);
            else if (windows && line.rfind("window: ", 0) == 0) road.push_back(line);
        }
        return road;
    }
    static inline TempFolder* s_folder = nullptr;
    static inline std::vector<ProgramRun>* s_runs = nullptr;
};

}  // namespace varo::test
