// Boot files and the archive list over a data folder in a temporary directory: the whole-file
// buffer, the fatal error box of each missing boot file, the archive list's region filter and
// item values, and the file system's start record.
#include <gtest/gtest.h>

#include "engine/app/boot_files.h"
#include "engine/app/file_system_start.h"
#include "engine/foundation/hash.h"
#include "engine/object/property_class_data.h"
#include "engine/object/registration.h"
#include "tests/engine/file/file_test_fixture.h"
#include "tests/support/error_capture.h"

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
    test::AllocatorTableScope bootAreas{&bootAlloc, {5, 6, 7, 8, 9, 20}};  // replaces the layer's table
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
    EXPECT_EQ(GetFallbackShaderHash(), 0u);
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
