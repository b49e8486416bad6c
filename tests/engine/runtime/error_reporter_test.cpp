// The reporter end to end: boxes through the os layer's sink, the language file, the system
// language, the one-shot warning flag and the fatal exit hook.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/runtime/error_code.h"
#include "engine/runtime/error_text_file.h"
#include "platform/os/process.h"
#include "tests/support/temp_folder.h"
#include "tools/cfgwriter/writer.h"

namespace varo {
namespace {

using varo::operator""_h;

// One message box as the sink saw it. The strings are owned copies, so a test can read them after
// the reporting call has returned and its pointers are no longer needed.
struct Box {
    std::string caption;
    std::string text;
    plat::os::BoxIcon icon;
};
// The sink and exit hook are lambdas that capture nothing, so what they record has to sit at
// namespace scope. SetUp resets both values before each test.
std::vector<Box> g_boxes;
int g_exitCode = -1;

class ErrorReporterTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_boxes.clear();
        g_exitCode = -1;
        m_sink =
            plat::os::SetMessageBoxSink([](const char* caption, const char* text, plat::os::BoxIcon icon) {
                g_boxes.push_back({caption, text, icon});
            });
        // The first hook stays null so that boxes still travel down to the os sink. The exit hook
        // only notes the code, which lets the test go on after a fatal report; -1 means it has not
        // run.
        m_hooks = SetErrorCodeHooks({nullptr, [](int code) { g_exitCode = code; }});
        GetErrorTextLanguage(&m_language, &m_variant);
        ClearErrorWarningShown();
    }
    // Drops the texts a test may have loaded, then puts back the language, hooks and sink SetUp
    // saved, because all of them outlive the fixture.
    void TearDown() override {
        ReleaseErrorTexts();
        SetErrorTextLanguage(m_language, m_variant);
        SetErrorCodeHooks(m_hooks);
        plat::os::SetMessageBoxSink(m_sink);
    }
    plat::os::MessageBoxSink m_sink = nullptr;
    ErrorCodeHooks m_hooks;
    int32_t m_language = -1, m_variant = -1;
};

TEST_F(ErrorReporterTest, FatalAndWarningBoxesGoThroughTheSink) {
    SetErrorTextLanguage(1, -1);
    // The two kinds of report answer differently: false for a fatal one, true for a warning.
    EXPECT_FALSE(ShowErrorCodeFatal("ErrorCode_Init_NotFoundBootFile"_h));
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].caption, "Closing application.");
    // A backward search from position 0 can match only at the start, so this is a prefix check.
    EXPECT_EQ(g_boxes[0].text.rfind("ERROR CODE E-02000000\nFailed to load game files.", 0), 0u)
        << g_boxes[0].text;
    EXPECT_EQ(g_boxes[0].icon, plat::os::BoxIcon::kError);
    EXPECT_EQ(g_exitCode, 1);
    EXPECT_FALSE(IsErrorWarningShown());

    EXPECT_TRUE(ShowErrorCodeWarning("ErrorCode_Env_ControllerDisconnect"_h));
    EXPECT_EQ(g_boxes[1].caption, "Error Report");
    EXPECT_EQ(g_boxes[1].text, "Controller disconnected.");
    EXPECT_EQ(g_boxes[1].icon, plat::os::BoxIcon::kWarning);
    EXPECT_TRUE(IsErrorWarningShown());

    ShowErrorCodeFatal(0x12345678u);  // not in the table
    EXPECT_EQ(g_boxes[2].text, "ERROR CODE E-99999999\nAn unknown error occurred.");
}

// Before any language is set the system's decides: German from the locale.
TEST_F(ErrorReporterTest, FirstReportTakesTheSystemLanguage) {
    const char* saved = std::getenv("LC_ALL");
    // Copied because the later setenv may invalidate the pointer getenv returned.
    const std::string savedText = saved != nullptr ? saved : "";
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    // -1 stands for no language chosen, which makes the next report ask the system and keep the
    // answer.
    SetErrorTextLanguage(-1, -1);
    ShowErrorCodeWarning("ErrorCode_Env_ControllerDisconnect"_h);
    int32_t language = 0, variant = 0;
    GetErrorTextLanguage(&language, &variant);
    EXPECT_EQ(language, 6);
    EXPECT_EQ(g_boxes.at(0).caption, "Warnung");
    // An unset variable and an empty one are different states, so each is restored in its own way.
    if (saved != nullptr) {
        setenv("LC_ALL", savedText.c_str(), 1);
    } else {
        unsetenv("LC_ALL");
    }
}

TEST(ErrorTextFile, SystemLanguageMapping) {
    // The ids follow the Windows layout, primary language in the low ten bits. 0x540A and 0x0C0A
    // both hold 0x0A there (Spanish) and differ only above it, yet just the first yields variant
    // 0. 0x0416, Brazilian Portuguese, maps to English.
    const struct {
        uint16_t id;
        int32_t language;
        int32_t variant;
    } cases[] = {{0x0407, 6, -1}, {0x0409, 1, -1}, {0x540A, 3, 0},   {0x0C0A, 3, -1}, {0x040C, 2, -1},
                 {0x0410, 7, -1}, {0x0411, 0, -1}, {0x0419, 12, -1}, {0x0416, 1, -1}};
    for (const auto& c : cases) {
        // No case expects -2, so an output the mapping left unwritten fails the comparison.
        int32_t language = -2, variant = -2;
        MapSystemLanguage(c.id, &language, &variant);
        EXPECT_EQ(language, c.language) << std::hex << c.id;
        EXPECT_EQ(variant, c.variant) << std::hex << c.id;
    }
    char path[128];
    ASSERT_TRUE(BuildErrorTextPath(3, 0, path, sizeof path));
    EXPECT_STREQ(path, "data/common/system/error_code_text_us_es.cfg.bin");
    ASSERT_TRUE(BuildErrorTextPath(1, -1, path, sizeof path));
    EXPECT_STREQ(path, "data/common/system/error_code_text_en.cfg.bin");
    EXPECT_FALSE(BuildErrorTextPath(40, -1, path, sizeof path));
}

// The language's file replaces the message only; header and caption stay built in. A missing
// or broken file leaves the built-in texts and still answers true.
TEST_F(ErrorReporterTest, LanguageFileReplacesTheMessage) {
    test::TempFolder folder;
    cfgw::Writer writer;
    writer.Entry("TEXT_INFO_BEGIN");
    // The first integer is the text id that messages are looked up by. The next entry's empty
    // string still counts as loaded, so this image yields two entries.
    writer.Entry("TEXT_INFO").Int(4000020).Int(0).Str("Le manette est partie.");
    writer.Entry("TEXT_INFO").Int(1010).Int(0).Str("");
    writer.Entry("TEXT_INFO").Int(7);  // short: refused
    writer.Entry("TEXT_INFO_END");
    const std::vector<uint8_t> image = writer.Build({});
    ASSERT_TRUE(folder.Write("data/common/system/error_code_text_fr.cfg.bin", image));
    ASSERT_TRUE(
        folder.Write("data/common/system/error_code_text_de.cfg.bin", std::string("\x01\x02garbage")));
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // Text paths are relative, so the working directory has to be the temporary folder until the
    // last line of the test moves back.
    ASSERT_EQ(chdir(folder.Path().c_str()), 0);

    EXPECT_TRUE(LoadErrorTexts(2, -1));
    EXPECT_EQ(GetErrorTextFileEntryCount(), 2u);
    ShowErrorCodeFatal("ErrorCode_Env_ControllerDisconnect"_h);
    EXPECT_EQ(g_boxes.at(0).text, "Code d'erreur E-04000020\nLe manette est partie.");
    EXPECT_EQ(g_boxes.at(0).caption, "L'application va être fermée.");
    ShowErrorCodeWarning("ErrorCode_PreInit_JobManager"_h);  // empty file text: the built-in one
    EXPECT_EQ(g_boxes.at(1).caption, "Attention");

    // Unreadable or empty: nothing loaded, still true, and a report that names the file.
    ASSERT_TRUE(folder.Write("data/common/system/error_code_text_it.cfg.bin", std::string()));
    for (const auto& [language, file] : {std::pair{6, "error_code_text_de.cfg.bin"}, std::pair{7, "error_code_text_it.cfg.bin"}}) {
        // Read anew for each file, so a report left by the previous load cannot satisfy the check
        // below.
        const uint32_t reports = GetBadDataReportCount();
        EXPECT_TRUE(LoadErrorTexts(language, -1));
        // On the first pass this also shows that the two French entries are gone after a failed
        // load.
        EXPECT_EQ(GetErrorTextFileEntryCount(), 0u);
        char last[512] = {};
        CopyLastBadDataReport(last, sizeof last);
        EXPECT_GT(GetBadDataReportCount(), reports) << file;
        EXPECT_NE(std::string(last).find(file), std::string::npos) << last;
    }
    EXPECT_TRUE(LoadErrorTexts(4, -1));  // Portuguese: no file, no built-in texts -> English
    ShowErrorCodeWarning("ErrorCode_Env_ControllerDisconnect"_h);
    EXPECT_EQ(g_boxes.at(2).text, "Controller disconnected.");
    ASSERT_EQ(chdir(cwd), 0);
}

}  // namespace
}  // namespace varo
