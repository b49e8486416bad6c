// Boot files and the archive list over a data folder in a temporary directory: the whole-file
// buffer, the fatal error box of each missing boot file, the archive list's region filter and
// item values, and the file system's start record.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/app/app_init.h"
#include "engine/app/boot_files.h"
#include "engine/app/file_system_start.h"
#include "engine/file/res_list.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/foundation/text/language_code.h"
#include "engine/menu/text/font_utility.h"
#include "engine/menu/text/menu_font_color.h"
#include "engine/menu/text/res_font.h"
#include "engine/object/property/property_class_data.h"
#include "engine/render/res_texture.h"
#include "tests/engine/file/file_test_fixture.h"
#include "tests/support/error_capture.h"
#include "tests/support/peek/engine/menu/text/system_font_peek.h"

namespace varo {
namespace {

class BootFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RunStartupRegistration(); }
    void TearDown() override {
        GetResPropertyManager()->Release();  // its list came from this test's allocator
        layer.Stop();
        SetCpkRegionCode(0);
    }
    test::FileLayerFixture layer;
    test::TestAllocator bootAlloc{"BOOT"};
    test::AllocatorTableScope bootAreas{&bootAlloc, {5, 6, 7, 8, 9, 20, 27}};  // replaces the layer's table
    test::ErrorCapture errors;
};

TEST_F(BootFiles, HeapBufferHoldsTheWholeFileOrNothing) {
    ASSERT_TRUE(layer.folder.Write("data/common/a.bin", std::string("0123456789")));
    layer.Start(0);
    HeapBuffer buffer(kBootFileAreaId);
    ASSERT_TRUE(buffer.LoadFile("common/a.bin"));
    EXPECT_EQ(buffer.size, 10u);
    EXPECT_EQ(buffer.owned, 1);
    EXPECT_EQ(std::memcmp(buffer.data, "0123456789", 10), 0);
    EXPECT_EQ(GetFileSize("common/a.bin"), 10u);

    EXPECT_FALSE(buffer.LoadFile("common/missing.bin"));  // the earlier contents are released
    EXPECT_EQ(buffer.data, nullptr);
    EXPECT_EQ(buffer.size, 0u);
    EXPECT_STREQ(buffer.name, "common/missing.bin");
    EXPECT_EQ(GetFileSize("common/missing.bin"), UINT32_MAX);

    HeapBuffer borrowed(static_cast<uint8_t>(kBootFileAreaId | 0x80));  // not owned: never allocates or frees
    EXPECT_FALSE(borrowed.LoadFile("common/a.bin"));
}

TEST_F(BootFiles, MissingBootFilesAreFatal) {
    layer.Start(0);
    EXPECT_FALSE(LoadPropertyFileList());
    EXPECT_FALSE(LoadShaderList());
    ASSERT_EQ(errors.Errors().size(), 2u);
    for (const test::ShownError& shown : errors.Errors()) {
        EXPECT_EQ(shown.code, "ErrorCode_Init_NotFoundBootFile"_h);
        EXPECT_TRUE(shown.fatal);
    }
    // No fallback shader without a list. Another test of this program may have loaded one, so
    // the check runs in a fresh copy of the program that runs only this test. That copy made a
    // folder of its own for this test and never reaches the fixture's end: it removes it itself.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const int code = GetFallbackShaderHash() == 0u ? 0 : 1;
            std::error_code error;
            std::filesystem::remove_all(layer.folder.Path(), error);
            std::exit(code);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(BootFiles, AListedPropertyFileThatIsMissingIsSkipped) {
    cfgw::Writer list;
    list.Entry("PATH_BGN").Int(1);
    list.Entry("PATH").Str("common/property/missing.cfg.bin").Int(0);
    list.Entry("PATH_END");
    ASSERT_TRUE(layer.folder.Write("data/common/property/property_file_list.cfg.bin", list.Build()));
    layer.Start(0);
    EXPECT_TRUE(LoadPropertyFileList());
    EXPECT_TRUE(errors.Errors().empty());
}

// A property file that holds a record under a global parameter set's class name gives that set
// its values at start-up; the other sets keep theirs.
TEST_F(BootFiles, AListedPropertyFileFillsTheGlobalParameterSetItNames) {
    cfgw::Writer list;
    list.Entry("PATH_BGN").Int(1);
    list.Entry("PATH").Str("common/property/menu_font.cfg.bin").Int(0);
    list.Entry("PATH_END");
    ASSERT_TRUE(layer.folder.Write("data/common/property/property_file_list.cfg.bin", list.Build()));
    cfgw::Writer values;
    values.Entry("PROP_INFO_BGN").Str("CMenuFontColorSetting").Str("");
    values.Entry("INFO_PARAM_BGN");
    values.Entry("INFO_PARAM_END");
    values.Entry("PROP_PARAM").Str("sizeOffsetOther").Int(3);
    values.Entry("PROP_PARAM").Str("sizeOffsetRU").Int(-2);
    values.Entry("PROP_INFO_END");
    ASSERT_TRUE(layer.folder.Write("data/common/property/menu_font.cfg.bin", values.Build()));
    CMenuFontColorSetting& colours = GetMenuFontColorSetting();
    const CMenuFontColorSetting saved = colours;
    colours.sizeOffsetJP = 9;
    layer.Start(0);
    ASSERT_TRUE(LoadPropertyFileList());
    EXPECT_EQ(colours.SizeOffsetFor(kGameLanguageEnglish), 3);
    EXPECT_EQ(colours.SizeOffsetFor(kGameLanguageRussian), -2);
    EXPECT_EQ(colours.sizeOffsetJP, 9u);  // not in the file: kept
    colours = saved;
}

cfgw::Writer ArchiveList() {
    cfgw::Writer w;
    w.Entry("CPK_ITEM_BEGIN").Int(4);
    w.Entry("CPK_ITEM").Str("voice_jp").Str("voice_JP.cpk").Int(3);
    w.Entry("CPK_ITEM").Str("common").Str("common_all.cpk").Int(1);
    w.Entry("CPK_ITEM").Str("loose").Str("");
    w.Entry("CPK_ITEM").Str("movie").Str("movie.cpk");
    return w;
}

const CPK_FILE_ENTRY* FindItem(const char* name) {
    for (int32_t i = 0; i < GetCpkListCount(); ++i) {
        if (std::strcmp(GetCpkList()[i].name, name) == 0) return &GetCpkList()[i];
    }
    return nullptr;
}

TEST_F(BootFiles, ArchiveListKeepsTheCurrentRegionsItems) {
    ASSERT_TRUE(layer.folder.Write("data/cpk_list.cfg.bin", ArchiveList().Build()));
    layer.Start(0);
    struct Case {
        uint8_t region;
        bool japanese, all;
    };
    for (const Case c : {Case{0, false, true}, Case{1, true, false}}) {
        SetCpkRegionCode(c.region);
        ASSERT_TRUE(LoadArchiveList());
        EXPECT_EQ(FindItem("voice_jp") != nullptr, c.japanese) << int(c.region);
        EXPECT_EQ(FindItem("common") != nullptr, c.all) << int(c.region);
    }
    const CPK_FILE_ENTRY* loose = FindItem("loose");
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->archive, nullptr);
    EXPECT_EQ(loose->archiveCrc, 0u);
    EXPECT_EQ(loose->nameCrc, "loose"_h);
    EXPECT_EQ(loose->size, -1);
    const CPK_FILE_ENTRY* voice = FindItem("voice_jp");
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(voice->size, 3);
    EXPECT_EQ(voice->archiveCrc, "voice_JP.cpk"_h);
}

TEST_F(BootFiles, AMissingArchiveListIsNoErrorAndAnUnparsableOneStillAnswersTrue) {
    layer.Start(0);
    EXPECT_FALSE(LoadArchiveList());
    ASSERT_TRUE(layer.folder.Write("data/cpk_list.cfg.bin", std::string("CPK_ITEM \"a\" \"b\";\n")));
    EXPECT_TRUE(LoadArchiveList());  // an item before the count: refused, but the file was read
    EXPECT_EQ(GetCpkListCount(), 0);
    EXPECT_TRUE(errors.Errors().empty());
}

// Font styles and font sets over a data folder: the language falls back to "ja", a font name to
// its "def" variant, and names that expand alike share one font.
class BootFonts : public BootFiles {
protected:
    void SetUp() override {
        ASSERT_TRUE(TResListRegistry<CResFont>::CreateResourceList(7, 19));
        ASSERT_TRUE(TResListRegistry<CResTexture>::CreateResourceList(7, 64));
        SetGameLanguage(1, -1);  // English
    }
    void TearDown() override {
        ReleaseFonts();
        ReleaseFonts();  // safe twice
        TResListRegistry<CResFont>::ReleaseList();
        TResListRegistry<CResTexture>::ReleaseList();
        SetGameLanguage(1, -1);
        BootFiles::TearDown();
        EXPECT_EQ(bootAlloc.GetBlockCount(), 0u);
    }
    void WriteStyles(const char* language, std::initializer_list<const char*> fontNames) {
        cfgw::Writer w;
        w.Entry("FONT_STYLE_MAIN_LIST_BEG").Int(static_cast<int32_t>(fontNames.size()));
        int32_t n = 0;
        for (const char* font : fontNames)
            w.Entry("FONT_STYLE_MAIN")
                .Hash(("style" + std::to_string(n++)).c_str())
                .Int(0)
                .Int(20)
                .Int(255)
                .Int(255)
                .Int(255)
                .Int(255)
                .Str(font)
                .Int(0);
        w.Entry("FONT_STYLE_MAIN_LIST_END");
        ASSERT_TRUE(layer.folder.Write(
            std::string("data/common/font/font_style/") + language + "/font_style.cfg.bin", w.Build()));
    }
    void WriteFont(const std::string& name, bool glyphFile = true) {
        ASSERT_TRUE(
            layer.folder.Write("data/dx11/font/" + name + "/vsk_font.q7tx", std::string("not a pack")));
        if (!glyphFile) return;
        cfgw::Writer w;
        for (int32_t set : {0, 1}) {
            w.Entry("INF").Int(set).Int(32).Int(36).Int(28).Int(1).Int(0).Int(0).Int(32);
            w.Entry("CHR").Int(set).Int(0).Int(65).Int(0).Int(0).Int(20).Int(0).Int(22).Int(0);
        }
        ASSERT_TRUE(layer.folder.Write("data/common/font/font/" + name + "/vsk_font.cfg.bin", w.Build()));
    }
    static uint32_t FontCount() { return TResListRegistry<CResFont>::GetCurrentList()->GetCount(); }
    static CResFont* Font(const char* key) {
        return TResListRegistry<CResFont>::GetCurrentList()->FindByHash(CalcNameHash(key));
    }
};

TEST_F(BootFonts, StylesLoadTheirFontsWithTheJapaneseAndDefaultFallbacks) {
    WriteStyles("ja", {"f_<LG>", "f_en", "g_<LG>"});  // no English style file
    WriteFont("f_en");
    WriteFont("g_def");  // no English variant of g
    WriteFont("f_def");
    layer.Start(0);
    // Each language's size offset, its low 16 bits signed, is what the fonts take off their sizes.
    CMenuFontColorSetting& colours = GetMenuFontColorSetting();
    const CMenuFontColorSetting savedColours = colours;
    colours.sizeOffsetJP = 4;
    colours.sizeOffsetRU = 0x0001FFFEu;  // -2
    colours.sizeOffsetOther = 3;
    ASSERT_TRUE(LoadFontStyles());
    EXPECT_TRUE(errors.Errors().empty());
    EXPECT_EQ(FontCount(), 2u);  // "f_<LG>" and "f_en" are one font
    ASSERT_NE(Font("f_en"), nullptr);
    ASSERT_NE(Font("g_def"), nullptr);
    EXPECT_EQ(Font("f_en")->GetRefCount(), 2u);  // one per style
    EXPECT_TRUE(Font("f_en")->IsValid());

    ASSERT_EQ(GetSystemFontCount(), 3u);
    EXPECT_EQ(GetSystemFont(3), nullptr);  // past the table
    EXPECT_EQ(FindFont("nostyle"_h), nullptr);
    EXPECT_EQ(FindGaiji("nogaiji"_h), nullptr);
    EXPECT_FALSE(SetGaijiEnabled("nogaiji"_h, true));
    CSystemFont* first = FindFont("style0"_h);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsSetUp());
    EXPECT_EQ(first->GetResource(), Font("f_en"));
    EXPECT_EQ(FindFont("style2"_h)->GetResource(), Font("g_def"));
    EXPECT_EQ(varo::FontPeek::GetColorCallback(*first), &GetMenuFontColor);
    EXPECT_STREQ(varo::SystemFontPeek::GetOpenTag(*first), "Cap");
    EXPECT_TRUE(first->HasTextConverter());
    EXPECT_EQ(GetGlyphCacheCapacity(), 768u);
    EXPECT_EQ(GetSystemGaijiTable().count, 4u);
    ASSERT_NE(FindGaiji("gaiji_ps4"_h), nullptr);
    // Every set is made enabled; the start-up then turns off the pad family this PC build does
    // not start with.
    EXPECT_FALSE(FindGaiji("gaiji_ps4"_h)->IsEnabled());
    for (uint32_t name : {"gaiji_xinput"_h, "gaiji_key"_h, "gaiji_ic"_h}) {
        ASSERT_NE(FindGaiji(name), nullptr);
        EXPECT_TRUE(FindGaiji(name)->IsEnabled()) << name;
    }
    EXPECT_EQ(GetFontLayoutValue(), kFontLayoutCommon);
    for (uint32_t i = 0; i < GetSystemFontCount(); ++i) {
        EXPECT_EQ(varo::SystemFontPeek::GetSizeReduction(*GetSystemFont(i)), 3)
            << i;  // English: the other languages' offset
        EXPECT_EQ(varo::SystemFontPeek::GetHeightReduction(*GetSystemFont(i)), 3) << i;
    }

    // Loading again replaces the font set; Russian takes its own layout value and size offset.
    SetGameLanguage(12, -1);
    SetGlyphCacheOverride(100);
    ASSERT_TRUE(LoadFontStyles());
    SetGlyphCacheOverride(0);
    EXPECT_EQ(FontCount(), 3u);  // "f_<LG>" is now "f_ru", which has no texture: "f_def"
    EXPECT_NE(Font("f_def"), nullptr);
    EXPECT_EQ(Font("f_def")->GetRefCount(), 1u);
    EXPECT_EQ(GetGlyphCacheCapacity(), 100u);
    EXPECT_EQ(GetFontLayoutValue(), kFontLayoutRussian);
    EXPECT_EQ(varo::SystemFontPeek::GetSizeReduction(*GetSystemFont(0)), -2);
    EXPECT_EQ(varo::SystemFontPeek::GetHeightReduction(*GetSystemFont(0)), -2);
    EXPECT_EQ(colours.SizeOffsetFor(kGameLanguageJapanese), 4);
    EXPECT_EQ(colours.SizeOffsetFor(kGameLanguageGerman), 3);
    colours = savedColours;
}

TEST_F(BootFonts, MissingFontFilesAreFatal) {
    layer.Start(0);
    struct Case {
        const char* what;
        const char* font;
        bool texture, glyphs;
    };
    for (const Case c : {Case{"style file", nullptr, false, false}, Case{"texture", "h_<LG>", false, false},
                         Case{"glyph file", "k_<LG>", true, false}}) {
        if (c.font != nullptr) WriteStyles("ja", {c.font});
        if (c.texture) WriteFont("k_en", c.glyphs);
        errors.Clear();
        EXPECT_FALSE(LoadFontStyles()) << c.what;
        ASSERT_EQ(errors.Errors().size(), 1u) << c.what;
        EXPECT_EQ(errors.Errors()[0].code, "ErrorCode_Init_NotFoundBootFile"_h) << c.what;
        EXPECT_TRUE(errors.Errors()[0].fatal);
        ReleaseFonts();
    }
}

TEST(FileSystemStart, StartRecordFollowsTheOpenFileLimit) {
    test::TestAllocator alloc{"FS"};
    test::AllocatorTableScope areas{&alloc, {5, 6, 20}};
    ASSERT_TRUE(StartFileSystem());
    const FILE_SYSTEM_START& start = GetFileSystemStart();
    EXPECT_EQ(start.allocatorId, 6);
    EXPECT_EQ(start.firstCount, 120);
    EXPECT_EQ(start.secondCount, 512);
    EXPECT_GE(start.openFileLimit, 10);
    EXPECT_LE(start.openFileLimit, 1024);
    EXPECT_EQ(start.pathCount, start.openFileLimit + 1280);
    EXPECT_EQ(start.thirdCount, 32);
    EXPECT_EQ(start.fourthCount, 24);
    EXPECT_EQ(start.startSwitch, 1);
    EXPECT_EQ(GetFileOperate(), &GetStartedFileOperate());
    ReleaseArchiveList();
    SetFileOperate(nullptr, nullptr);
}

}  // namespace
}  // namespace varo
