// The layer check: the table parses with its errors named, includes are judged by rank, peer rows
// and listed exceptions let exactly what they name through, and rows that no include needs are
// reported. The tree's own table is checked by the layercheck test on the whole source tree.
#include "tools/layercheck/layer_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr const char* kTable = R"(# a small order
rank 0 platform
rank 1 engine/foundation
rank 2 engine/camera engine/light   # two modules on one rank
rank 3 engine/app
rank 4 game
rank 5 game/menu                    # a game area ranked above the rest of the game
peer engine/light engine/camera : the light reads the camera's frustum
allow engine/foundation/clock.cpp engine/app/frame.h : the clock reads the frame counter
)";

layers::Table Parse(const char* text) {
    layers::Table table;
    std::vector<std::string> errors;
    EXPECT_TRUE(layers::ParseTable(text, &table, &errors));
    EXPECT_TRUE(errors.empty());
    return table;
}

std::vector<std::string> Check(layers::Table& table, const char* path, const char* contents) {
    layers::CheckStats stats;
    std::vector<std::string> problems;
    layers::CheckFile(table, path, contents, &stats, &problems);
    return problems;
}

TEST(LayerCheck, ModulesAreFoundByTheirLongestFolder) {
    const layers::Table table = Parse(kTable);
    EXPECT_EQ(table.FindModule("engine/light/light.h")->name, "engine/light");
    EXPECT_EQ(table.FindModule("game/menu/a/b.h")->name, "game/menu");
    EXPECT_EQ(table.FindModule("game/field/x.h")->name, "game");
    EXPECT_EQ(table.FindModule("engine/lightning/x.h"), nullptr);  // a folder, not a name prefix
    EXPECT_EQ(table.FindModule("engine/x.h"), nullptr);
}

TEST(LayerCheck, IncludesAreJudgedByRank) {
    struct Case {
        const char* path;
        const char* include;
        const char* problem;  // a part of the message, or null for none
    } const cases[] = {
        {"engine/app/a.cpp", "engine/foundation/hash.h", nullptr},  // down
        {"engine/app/a.cpp", "engine/app/b.h", nullptr},  // own module
        {"engine/app/a.cpp", "b.h", nullptr},  // beside the file
        {"game/menu/m.cpp", "game/field/f.h", nullptr},  // an area over the rest of the game
        {"engine/light/l.cpp", "engine/camera/c.h", nullptr},  // peer row
        {"engine/foundation/f.cpp", "engine/app/frame.h",
         "engine/foundation (rank 1) includes engine/app (rank 3): a module includes only its own and lower ranks"},
        {"platform/os/w.cpp", "engine/foundation/hash.h", "platform (rank 0) includes engine/foundation (rank 1)"},
        {"engine/app/a.cpp", "game/field/f.h", "engine/app (rank 3) includes game (rank 4)"},
        {"game/field/f.cpp", "game/menu/m.h", "game (rank 4) includes game/menu (rank 5)"},
        {"engine/camera/c.cpp", "engine/light/l.h",
         "engine/camera and engine/light share rank 2 and no peer row lets engine/camera include engine/light"},
        {"engine/app/a.cpp", "tools/x/y.h", "the header lies in no module of the layer table"},
    };
    for (const Case& c : cases) {
        layers::Table table = Parse(kTable);
        const std::string contents = std::string("// a file\n\n#include \"") + c.include + "\"\n";
        const std::vector<std::string> problems = Check(table, c.path, contents.c_str());
        if (c.problem == nullptr) {
            EXPECT_TRUE(problems.empty()) << c.path << " -> " << c.include << ": " << problems[0];
            continue;
        }
        ASSERT_EQ(problems.size(), 1u) << c.path << " -> " << c.include;
        // The message names the file and line, the include and the rule broken.
        EXPECT_EQ(problems[0].rfind(std::string(c.path) + ":3: #include \"" + c.include + "\": ", 0), 0u)
            << problems[0];
        EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
    }
}

TEST(LayerCheck, OnlyRealIncludeLinesCount) {
    layers::Table table = Parse(kTable);
    const char* contents =
        "// #include \"engine/app/a.h\" in a comment\n"
        "#include <engine/app/a.h>\n"
        "const char* s = \"#include \\\"engine/app/a.h\\\"\";\n"
        "  #  include   \"engine/app/a.h\"  // spaced\n";
    const std::vector<std::string> problems = Check(table, "engine/foundation/f.cpp", contents);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].rfind("engine/foundation/f.cpp:4: ", 0), 0u) << problems[0];
}

TEST(LayerCheck, AnExceptionLetsOneIncludeThroughAndUnusedRowsAreReported) {
    layers::Table table = Parse(kTable);
    // The listed include passes; the same header from another file does not.
    EXPECT_TRUE(Check(table, "engine/foundation/clock.cpp", "#include \"engine/app/frame.h\"\n").empty());
    EXPECT_EQ(Check(table, "engine/foundation/other.cpp", "#include \"engine/app/frame.h\"\n").size(), 1u);
    std::vector<std::string> unused;
    layers::ReportUnusedRows(table, "engine/layers.txt", &unused);
    ASSERT_EQ(unused.size(), 1u);  // the peer row was never needed
    EXPECT_EQ(unused[0].rfind("engine/layers.txt:7: peer engine/light engine/camera: ", 0), 0u) << unused[0];

    // A file that lies in no module is named once.
    const std::vector<std::string> stray = Check(table, "engine/stray/s.cpp", "#include \"engine/app/frame.h\"\n");
    ASSERT_EQ(stray.size(), 1u);
    EXPECT_EQ(stray[0], "engine/stray/s.cpp: lies in no module of the layer table");
}

TEST(LayerCheck, BadTableRowsAreNamed) {
    struct Case {
        const char* text;
        const char* error;
    } const cases[] = {
        {"rank x engine/a\n", "line 1: expected \"rank <number> <module>...\""},
        {"rank 1\n", "line 1: expected \"rank <number> <module>...\""},
        {"rank 1 engine/a\nrank 2 engine/a\n", "line 2: module engine/a is ranked twice"},
        {"rank 1 engine/a engine/b\npeer engine/a engine/b\n", "line 2: expected \"peer <module> <module>"},
        {"allow engine/a/x.cpp : no header\n", "line 1: expected \"allow <file> <header> : <reason>\""},
        {"rank 1 engine/a\nrank 2 engine/b\npeer engine/a engine/b : why\n", "line 3: peer engine/a engine/b: the "},
        {"rank 1 engine/a\npeer engine/a engine/c : why\n", "line 2: peer names a module that is not ranked"},
        {"order 1 engine/a\n", "line 1: unknown row \"order\""},
    };
    for (const Case& c : cases) {
        layers::Table table;
        std::vector<std::string> errors;
        EXPECT_FALSE(layers::ParseTable(c.text, &table, &errors)) << c.text;
        ASSERT_EQ(errors.size(), 1u) << c.text;
        EXPECT_EQ(errors[0].rfind(c.error, 0), 0u) << errors[0];
    }
}

}  // namespace
