// The scripted play-through (data/input/play_road.txt), as the built program plays it on the
// built sample data from an empty save folder: a new game, the walk along the way in to the guide
// (through the gate's area, whose trigger plays the gate's event in the field's event state),
// the talk key in front of it (the talk's trigger script sets the guide's flag, plays the guide's
// talk and saves at once, as a save point does), a save through the main menu's save command into
// user slot 0, and the end. The road is run twice side by
// side: both must print the same road and write the same save files, byte for byte. Then the
// load road (data/input/load_road.txt) runs on a copy of the first road's save folder: the
// title's load screen opens on the slot saved last (user slot 0, newer than the autosave) and
// loads it through the general window's question, and the field comes back with the play data
// the main menu's save wrote.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/foundation/hash.h"

#include "tests/runs/program_run.h"
#include "tests/runs/road_checks.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_data.h"

namespace varo::test {
namespace {

std::vector<char> ReadRoadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Whether the file holds the 32-bit word anywhere (the save's blocks are packed, unaligned).
bool RoadFileHoldsWord(const std::vector<char>& file, uint32_t word) {
    for (size_t at = 0; at + 4 <= file.size(); ++at) {
        uint32_t value;
        std::memcpy(&value, file.data() + at, 4);
        if (value == word) return true;
    }
    return false;
}

// Whether the file holds, anywhere, four floats x, y, z, facing within 0.01 of these.
bool RoadFileHoldsPlace(const std::vector<char>& file, const float (&place)[4]) {
    for (size_t at = 0; at + 16 <= file.size(); ++at) {
        float value[4];
        std::memcpy(value, file.data() + at, 16);
        bool near = true;
        for (int i = 0; i < 4; ++i) near = near && std::fabs(value[i] - place[i]) < 0.01f;
        if (near) return true;
    }
    return false;
}

class PlayRoad : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_folder = new TempFolder();
        s_runs = new std::vector<ProgramRun>(MakeRoadRuns(s_folder->Path(), "play_road.txt"));
        RunAll(*s_runs);
        // The load road on a copy of what the first road saved (the byte comparison keeps its own).
        s_folder->Write("load/.keep", std::string());
        std::error_code error;
        std::filesystem::copy(s_folder->Join("first/save"), s_folder->Join("load/save"),
                              std::filesystem::copy_options::recursive, error);
        s_load = new std::vector<ProgramRun>();
        s_load->emplace_back(s_folder->Join("load"),
                             std::vector<std::string>{"--data", BuildRootPath() + "/data", "--input",
                                                      SourcePath() + "/data/input/load_road.txt"});
        // The load road on copies whose user slot 0 is damaged, as far as the load screen's list
        // (read by frame 1300): each copy's slot one way of kDamagedSlots.
        for (const DamagedSlot& damaged : kDamagedSlots) {
            const std::string run = std::string("damaged_") + damaged.name;
            s_folder->Write(run + "/.keep", std::string());
            std::filesystem::copy(s_folder->Join("first/save"), s_folder->Join(run + "/save"),
                                  std::filesystem::copy_options::recursive, error);
            const std::string slot = s_folder->Join(run + "/save/USERDATA00/data.bin");
            std::vector<char> bytes = ReadRoadFile(slot);
            if (std::strcmp(damaged.name, "empty") == 0) bytes.clear();
            if (std::strcmp(damaged.name, "zero-filled") == 0) std::fill(bytes.begin(), bytes.end(), '\0');
            if (std::strcmp(damaged.name, "head overwritten") == 0)
                std::fill(bytes.begin(), bytes.begin() + std::min<size_t>(16, bytes.size()), 'X');
            std::ofstream(slot, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            s_load->emplace_back(s_folder->Join(run),
                                 std::vector<std::string>{"--data", BuildRootPath() + "/data", "--input",
                                                          SourcePath() + "/data/input/load_road.txt", "--frames", "1320"});
        }
        RunAll(*s_load);
    }
    struct DamagedSlot {
        const char* name;
        const char* line;  // what the run's stderr says of the slot
    };
    static constexpr DamagedSlot kDamagedSlots[] = {
        {"empty", "/save/USERDATA00/data.bin refused: the file is empty"},
        {"zero-filled", "save: slot USERDATA00 refused ("},
        {"head overwritten", "save: slot USERDATA00 refused ("},
    };
    static void TearDownTestSuite() {
        delete s_load;
        delete s_runs;
        delete s_folder;
    }
    static const ProgramRunResult& LoadRun() { return (*s_load)[0].Result(); }
    static const ProgramRunResult& Run(size_t i) { return (*s_runs)[i].Result(); }
    static std::string SaveFile(size_t i, const char* file) {
        return s_folder->Join(std::string(i == 0 ? "first" : "second") + "/save/" + file);
    }
    // The lines of the run from the field scene's start on that name a field state, an event or a
    // talk.
    static std::vector<std::string> FieldRoad(const ProgramRunResult& r) {
        std::vector<std::string> road;
        bool field = false;
        for (const std::string& line : r.lines) {
            field = field || line == "scene: SceneRpg started";
            if (!field) continue;
            if (line.rfind("scene: SceneRpg state ", 0) == 0 || line.rfind("event: ", 0) == 0 ||
                line.rfind("talk: ", 0) == 0 || line.rfind("talk window: ", 0) == 0)
                road.push_back(line);
        }
        return road;
    }
    static inline TempFolder* s_folder = nullptr;
    static inline std::vector<ProgramRun>* s_runs = nullptr;
    static inline std::vector<ProgramRun>* s_load = nullptr;
};

TEST_F(PlayRoad, TheRoadEndsAfterTheScriptWithStatusZero) {
    for (size_t i = 0; i < 2; ++i) EXPECT_EQ(Run(i).RoadEndFault(38), "") << Run(i).text;
}

// Into the field as the new game goes (its start, the first phase, free movement, the jump to the
// sample map and its set-up), then the gate's event: the field's event state (7) plays it and
// gives free movement back once it ended; then the talk in free movement: it opens once the
// trigger script has reserved it and closes when its track ends; then the main menu's state (8)
// and free movement again.
TEST_F(PlayRoad, TheFieldStatesTheEventAndTheTalkFollowInOrder) {
    const std::vector<std::string> expected = {
        "scene: SceneRpg state 1",    "scene: SceneRpg state 6",    "scene: SceneRpg state 3",
        "scene: SceneRpg state 4",    "scene: SceneRpg state 5",    "scene: SceneRpg state 2",
        "scene: SceneRpg state 3",    "scene: SceneRpg state 7",    "event: ev_gate started",
        "event: ev_gate_note started", "event: ev_gate ended",      "scene: SceneRpg state 3",
        "talk: ev_talk_guide opened", "talk: ev_talk_guide closed", "scene: SceneRpg state 8",
        "scene: SceneRpg state 3",
    };
    EXPECT_EQ(FieldRoad(Run(0)), expected) << Run(0).text;
    EXPECT_EQ(FieldRoad(Run(1)), expected);
}

// The road trace of the whole run: the main scene and its resident screens, the title (the patch
// notes in the general window, the title menu, the new game's save message and question), the
// field's way in to the sample map, the gate's event and the one chained after it in the field's
// event state, the announce log opening with the road box's news, the guide's talk with its
// window, and the main menu's save (the save screen and its three general windows).
TEST_F(PlayRoad, TheRoadTraceNamesEverySceneStateEventTalkAndMenuInOrder) {
    const std::vector<std::string> expected = {
        "scene SceneMain begins",
        "menu talk_window_subtitle opens",
        "menu popup_menu opens",
        "menu rpg_info_window opens",
        "menu common_menu opens",
        "menu cursor_menu opens",
        "scene SceneTitle begins",
        "menu general_window opens",
        "menu general_window closes",
        "menu general_window opens",
        "menu general_window closes",
        "menu title_menu_win opens",
        "menu save_message_menu opens",
        "menu save_message_menu closes",
        "menu general_window opens",
        "menu general_window closes",
        "menu title_menu_win closes",
        "scene SceneTitle ends",
        "scene SceneRpg begins",
        "field state 1 (Init)",
        "field state 6 (PhaseUpdate)",
        "field state 3 (MoveMain)",
        "field state 4 (PreMapJump)",
        "field state 5 (MapJump)",
        "field state 2 (MapInit)",
        "field state 3 (MoveMain)",
        "field state 7 (Event)",
        "scene SceneEvent begins",
        "event ev_gate begins",
        "menu event_menu opens",
        "event ev_gate_note follows",
        "event ev_gate ends",
        "scene SceneEvent ends",
        "field state 3 (MoveMain)",
        "menu announce_log opens",
        "announce log shows \"Potion\"",
        "treasure box c8c3e04d takes its reserved motion",
        "talk ev_talk_guide begins",
        "menu talk_window_wevent opens",
        "menu talk_window opens",
        "talk ev_talk_guide ends",
        "field state 8 (Menu)",
        "scene SceneMenu begins",
        "menu main_menu opens",
        "menu save_load_menu opens",
        "menu general_window_ctrl opens",
        "menu general_window_ctrl closes",
        "menu general_window_ctrl opens",
        "window yes/no asks text 0x6E85FDDC, focus on yes",
        "menu general_window_ctrl closes",
        "menu general_window_ctrl opens",
        "menu general_window_ctrl closes",
        "menu save_load_menu closes",
        "menu main_menu closes",
        "scene SceneMenu ends",
        "field state 3 (MoveMain)",
    };
    EXPECT_EQ(Run(0).RoadLines(), expected) << Run(0).text;
    EXPECT_EQ(Run(1).RoadLines(), expected);
}

// The play data the save point wrote: the leader's place in front of the guide (the save reads it
// from the field), the guide's flag (number 3 of the flag table) beside the gate's (19) and the
// talk heard, as the run
// leaves them; the autosave file holds the place, the map and the heard talk's id (one of the
// guide's two lines). The chase camera turns the walk west round a quarter circle, so the leader
// comes along the line z = 0 facing -1.574 (the view the circle and a one-frame tap leave) and
// stops 0.53 units before the guide.
TEST_F(PlayRoad, TheSaveHoldsThePlaceTheGuidesFlagAndTheTalkHeard) {
    const ProgramRunResult& r = Run(0);
    EXPECT_NE(r.FindLine("quorvel2: field leader at (-19.47, 0.00, 0.00), facing -1.57"), nullptr) << r.text;
    EXPECT_NE(r.FindLine("quorvel2: play data: saved position (-19.47, 0.00, 0.00), facing -1.57"), nullptr) << r.text;
    EXPECT_NE(r.FindLine("quorvel2: play data: global bit flags set: 19 3"), nullptr) << r.text;
    EXPECT_NE(r.FindLine("quorvel2: play data: 1 talks heard"), nullptr) << r.text;
    const std::vector<char> save = ReadRoadFile(SaveFile(0, "AUTOSAVE/data.bin"));
    ASSERT_FALSE(save.empty());
    EXPECT_TRUE(RoadFileHoldsPlace(save, {-19.47f, 0.0f, 0.0f, -1.574f}));
    EXPECT_TRUE(RoadFileHoldsWord(save, varo::CalcNameHash("sample_map")));
    EXPECT_TRUE(RoadFileHoldsWord(save, varo::CalcNameHash("TALK_HELLO")) ||
                RoadFileHoldsWord(save, varo::CalcNameHash("TALK_BYE")));
}

// The road's box on the way west, opened by decide just past the gate's events: its trigger asks
// the box's gimmick to check, which opens it through the general command: the potion (item 1002)
// goes into the bag, the announce log opens in free movement with the news (its line names the
// potion), the box's lid opens a moment later (its model takes the motion the gimmick reserved),
// and the box's bit
// (flag number 3 of the sample map's run) is set; the save holds it, so the load road brings
// the opened box back. The gate's event plays on its own map (its environment's map id is the
// sample map's) and the chained event's script sets the gate's flag (19).
TEST_F(PlayRoad, TheRoadsBoxGivesItsPotionAndStaysOpenedThroughTheSaveAndTheLoad) {
    const ProgramRunResult& r = Run(0);
    EXPECT_NE(r.FindLine("quorvel2: play data: items 1001 x0, 1002 x1, 3001 x0"), nullptr) << r.text;
    EXPECT_NE(r.FindLine("quorvel2: play data: treasure boxes opened 1; box flags set on the map: 3"), nullptr) << r.text;
    const std::vector<std::string> road = r.RoadLines();
    const auto moved = std::find(road.begin(), road.end(), "field state 3 (MoveMain)");
    const auto gate = std::find(road.begin(), road.end(), "event ev_gate ends");
    const auto news = std::find(road.begin(), road.end(), "menu announce_log opens");
    const auto talk = std::find(road.begin(), road.end(), "talk ev_talk_guide begins");
    ASSERT_NE(news, road.end()) << r.text;
    EXPECT_TRUE(moved < news && gate < news && news < talk) << r.text;
    EXPECT_EQ(std::find(news, talk, "announce log shows \"Potion\"") - news, 1) << r.text;
    EXPECT_NE(std::find(news, talk, "treasure box c8c3e04d takes its reserved motion"), talk) << r.text;
    const ProgramRunResult& load = LoadRun();
    EXPECT_NE(load.FindLine("quorvel2: play data: treasure boxes opened 1; box flags set on the map: 3"), nullptr)
        << load.text;
    EXPECT_NE(load.FindLine("quorvel2: play data: items 1001 x0, 1002 x1, 3001 x0"), nullptr) << load.text;
}

// The main menu's save: the save screen's data check message, its question answered "yes", the
// saving and the saved messages, all while the menu scene runs; user slot 0 then holds the same
// place, map and talk as the autosave.
TEST_F(PlayRoad, TheMainMenusSaveCommandWritesTheFirstUserSlot) {
    const ProgramRunResult& r = Run(0);
    std::vector<std::string> road;
    bool menu = false;
    for (const std::string& line : r.lines) {
        menu = menu || line == "scene: SceneMenu started";
        if (menu && (line.rfind("window: ", 0) == 0 || line.rfind("scene: SceneMenu ended", 0) == 0)) road.push_back(line);
    }
    const std::vector<std::string> expected = {
        "window: message opened", "window: yes/no opened",         "window: yes/no closed with 0",
        "window: message opened", "window: message opened",        "window: message closed with 0",
        "scene: SceneMenu ended",
    };
    EXPECT_EQ(road, expected) << r.text;
    const std::vector<char> save = ReadRoadFile(SaveFile(0, "USERDATA00/data.bin"));
    ASSERT_FALSE(save.empty());
    EXPECT_TRUE(RoadFileHoldsPlace(save, {-19.47f, 0.0f, 0.0f, -1.574f}));
    EXPECT_TRUE(RoadFileHoldsWord(save, varo::CalcNameHash("sample_map")));
    EXPECT_TRUE(RoadFileHoldsWord(save, varo::CalcNameHash("TALK_HELLO")) ||
                RoadFileHoldsWord(save, varo::CalcNameHash("TALK_BYE")));
}

// The saves' date and time run with the frames in a headless run, so the two runs' files match;
// the road settles at its end, so its heap is flat over its last 600 frames.
TEST_F(PlayRoad, TwoRunsFromEmptySaveFoldersWriteTheSameSavesAndKeepTheHeapFlat) {
    for (const char* file : {"AUTOSAVE/data.bin", "USERDATA00/data.bin", "SYSTEM/data.bin"})
        EXPECT_FALSE(ReadRoadFile(SaveFile(0, file)).empty()) << file;
    EXPECT_TRUE(SaveFoldersMatch(s_folder->Join("first/save"), s_folder->Join("second/save")));
    for (size_t i = 0; i < 2; ++i) EXPECT_TRUE(HeapFlatOverTheLast600Frames(Run(i).lines)) << i;
}

// The load road: the title's load screen shows its data check message, then asks its question in
// the general window; "yes" answers it, and the field starts on the saved map where the menu's
// save left the leader, with the guide's flag and the talk heard; it runs on in free movement
// until the script ends.
// A damaged slot is shown broken in the load screen's list and named on stderr with its file and
// why; the run goes on.
TEST_F(PlayRoad, ADamagedSlotIsNamedWhenTheLoadScreenReadsIt) {
    for (size_t i = 0; i < std::size(kDamagedSlots); ++i) {
        const ProgramRunResult& r = (*s_load)[1 + i].Result();
        SCOPED_TRACE(kDamagedSlots[i].name);
        EXPECT_EQ(r.exitCode, 0) << r.text;
        EXPECT_FALSE(r.HasSanitizerReport()) << r.text;
        const std::vector<std::string> road = r.RoadLines();
        ASSERT_NE(std::find(road.begin(), road.end(), "menu save_load_menu opens"), road.end()) << r.text;
        const std::string* line = r.FindLine(kDamagedSlots[i].line);
        ASSERT_NE(line, nullptr) << r.text;
        EXPECT_NE(line->find("/save/USERDATA00/data.bin"), std::string::npos) << *line;
    }
}

TEST_F(PlayRoad, TheLoadRoadBringsTheSavedPlayDataBack) {
    const ProgramRunResult& r = LoadRun();
    EXPECT_EQ(r.exitCode, 0) << r.text;
    EXPECT_FALSE(r.HasSanitizerReport()) << r.text;
    EXPECT_NE(r.FindLine("quorvel2: input script: 10 of 10 changes replayed"), nullptr) << r.text;
    EXPECT_EQ(r.FindLine("bad data"), nullptr) << *r.FindLine("bad data");
    std::vector<std::string> road;
    for (const std::string& line : r.lines) {
        if (line.rfind("window: ", 0) == 0 || line == "scene: SceneTitle state 5" ||
            line.rfind("scene: SceneRpg ", 0) == 0)
            road.push_back(line);
    }
    // The field goes from its start straight to the jump to the saved map and place (no new
    // game's phase), then into free movement.
    const std::vector<std::string> expected = {
        "scene: SceneTitle state 5",   "window: message opened",  "window: yes/no opened",
        "window: yes/no closed with 0", "scene: SceneRpg started", "scene: SceneRpg ready",
        "scene: SceneRpg state 1",     "scene: SceneRpg state 4", "scene: SceneRpg state 5",
        "scene: SceneRpg state 2",     "scene: SceneRpg state 3",
    };
    EXPECT_EQ(road, expected) << r.text;
    // The same road in the road trace, menus left out: no new game's phase on the way in.
    const std::vector<std::string> trace = {
        "scene SceneMain begins",  "scene SceneTitle begins", "window yes/no asks text 0x1EEF0953, focus on yes",
        "scene SceneTitle ends",   "scene SceneRpg begins",   "field state 1 (Init)",    "field state 4 (PreMapJump)",
        "field state 5 (MapJump)", "field state 2 (MapInit)", "field state 3 (MoveMain)",
    };
    EXPECT_EQ(r.RoadLines(false), trace);
    EXPECT_TRUE(r.EndedInFreeMovement()) << r.text;
    EXPECT_NE(r.FindLine("quorvel2: field map: sample_map"), nullptr) << r.text;
    EXPECT_NE(r.FindLine("quorvel2: field leader at (-19.47, 0.00, 0.00), facing -1.57"), nullptr) << r.text;
    EXPECT_NE(r.FindLine("quorvel2: play data: saved position (-19.47, 0.00, 0.00), facing -1.57"), nullptr) << r.text;
    EXPECT_NE(r.FindLine("quorvel2: play data: global bit flags set: 19 3"), nullptr) << r.text;
    EXPECT_NE(r.FindLine("quorvel2: play data: 1 talks heard"), nullptr) << r.text;
}

}  // namespace
}  // namespace varo::test
