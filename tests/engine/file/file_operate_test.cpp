// CCriFileOperate over the archive kit: open modes and flags, archives named by the list,
// idle unbinding, reads (whole, cut to the buffer, short), writes and listings.
#include "engine/file/file_operate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "tests/engine/file/file_test_fixture.h"
#include "tests/support/peek/engine/file/file_operate_peek.h"
#include "tools/archive/archive_writer.h"

namespace varo {
namespace {

// Runs the file operate object over a temporary folder that holds one built archive, one directory
// named like an archive, and loose files. Cases open a path with a mode and flags, read or write
// through the handle, close it, then look at the last error code and the binder list. An archive
// list is installed only by the tests that need one, after the object has started, so the others
// see how unlisted files behave. Idle time is counted in Update calls, and the suite runs once
// without loader threads and once with one.
class FileOperateTest : public ::testing::TestWithParam<uint32_t>, public test::FileLayerFixture {
protected:
    void SetUp() override {
        archive::Writer one;
        // Both archives hold data/x.bin with different bytes, so the text read back tells which
        // archive served it.
        one.Add("data/x.bin", std::string("in one"));
        one.Add("data/y.bin", std::string("only one"));
        ASSERT_TRUE(one.WriteFile(folder.Join("one_all.cpk")));
        // This archive is a plain directory: the bytes of data/x.bin lie under a folder called
        // two_all.cpk.
        ASSERT_TRUE(folder.Write("two_all.cpk/data/x.bin", std::string("in two")));
        ASSERT_TRUE(folder.Write("data/loose.bin", std::string("loose file")));
        ASSERT_TRUE(folder.Write("data/sub/a.txt", std::string("a")));
        // The dot file and the inner folder are there to be left out when the listing test counts
        // files.
        ASSERT_TRUE(folder.Write("data/sub/.hidden", std::string("h")));
        ASSERT_TRUE(folder.Write("data/sub/inner/b.txt", std::string("b")));
        Start(GetParam());
    }
    void TearDown() override {
        Stop();
        // Counted after Stop, which finalizes the object and frees the list; a block still live
        // here was leaked by one of them.
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }
    // Opens synchronously (third argument 0), so a single Read must already report done. Failures
    // come back as marker strings that match no expected content, which makes the failed step
    // visible in the assertion message.
    std::string ReadAll(const char* path, uint32_t openFlags = 0, uint32_t bufferSize = 64) {
        FileHandle h = files.Open(path, kFileModeRead, 0, openFlags);
        if (h == nullptr) return "<open failed>";
        std::string out(bufferSize, '\0');
        uint32_t read = 0, status = 0;
        const bool ok = files.Read(h, out.data(), bufferSize, &read, &status);
        // Closed before the result is judged, so a failed read leaves no handle open to hold a
        // binder and disturb later checks.
        files.Close(h);
        if (!ok || status != kFileStatusDone) return "<read failed>";
        // Trims to the count read: with the default 64-byte buffer, "loose file" leaves 54 zero
        // bytes that would break the comparison.
        out.resize(read);
        return out;
    }
    // Lists data/x.bin in both archives with one_all.cpk first, and data/loose.bin with an empty
    // archive name, which marks a loose file. A negative xSize leaves the size out of the entry;
    // zero or more writes it.
    void InstallTwoArchiveList(int32_t xSize = -1) {
        cfgw::Writer w;
        // The number here matches the CPK_ITEM entries that follow; change both together.
        w.Entry("CPK_ITEM_BEGIN").Int(3);
        if (xSize >= 0) {
            w.Entry("CPK_ITEM").Str("data/x.bin").Str("one_all.cpk").Int(xSize);
        } else {
            w.Entry("CPK_ITEM").Str("data/x.bin").Str("one_all.cpk");
        }
        w.Entry("CPK_ITEM").Str("data/x.bin").Str("two_all.cpk");
        w.Entry("CPK_ITEM").Str("data/loose.bin").Str("");
        ASSERT_TRUE(InstallList(w));
    }
};

TEST_P(FileOperateTest, ModesAndFlagsThatRefuseAnOpen) {
    EXPECT_EQ(files.Open("data/loose.bin", kFileModeRead | kFileModeWrite, 0, 0), nullptr);
    EXPECT_EQ(files.Open("data/loose.bin", 0, 0, 0), nullptr);
    EXPECT_EQ(files.GetLastErrorCode(), kFileErrorNoHandle);
    InstallTwoArchiveList();
    // The file is on disk, so the refusal comes from the list alone.
    EXPECT_EQ(files.Open("data/sub/a.txt", kFileModeRead, 0, kFileOpenListedOnly), nullptr);
    EXPECT_EQ(files.GetLastErrorCode(), kFileErrorNotListed);
    // Listed, but neither archive is bound yet: the flag refuses the open instead of binding one,
    // and the binder list stays empty.
    EXPECT_EQ(files.Open("data/x.bin", kFileModeRead, 0, kFileOpenBoundOnly), nullptr);
    EXPECT_EQ(files.GetLastErrorCode(), kFileErrorNotBound);
    EXPECT_EQ(varo::CriFileOperatePeek::GetBinderList(files).GetCount(), 0u);
    // Without the listed-only flag an unlisted file is bound on its own.
    EXPECT_EQ(ReadAll("data/sub/a.txt"), "a");
    EXPECT_EQ(files.Open("data/none.bin", kFileModeRead, 0, 0), nullptr);
    EXPECT_EQ(files.GetLastErrorCode(), kFileErrorBindFailed);
    // Zero shows two things: the failed bind left no entry behind, and the loose file read before
    // it was unbound on close.
    EXPECT_EQ(varo::CriFileOperatePeek::GetBinderList(files).GetCount(), 0u);
    files.Close(nullptr);
    EXPECT_EQ(files.GetLastErrorCode(), kFileErrorBadHandle);
}

// An archive whose bytes the layer refuses is reported as bad data with its path and why; a
// listed archive that is simply missing is not.
TEST_P(FileOperateTest, ARefusedArchiveIsReportedAndAMissingOneIsNot) {
    // The file exists and can be read, so the refusal must come from its contents: 64 letters
    // where an archive header belongs.
    ASSERT_TRUE(folder.Write("bad_all.cpk", std::string(64, 'j')));
    cfgw::Writer w;
    w.Entry("CPK_ITEM_BEGIN").Int(2);
    w.Entry("CPK_ITEM").Str("data/z.bin").Str("bad_all.cpk");
    w.Entry("CPK_ITEM").Str("data/w.bin").Str("gone_all.cpk");
    ASSERT_TRUE(InstallList(w));
    // The counter is compared with a value taken just before the open, so reports made earlier do
    // not matter.
    uint32_t reports = GetBadDataReportCount();
    EXPECT_EQ(files.Open("data/z.bin", kFileModeRead, 0, kFileOpenListedOnly), nullptr);
    EXPECT_EQ(files.GetLastErrorCode(), kFileErrorBindFailed);
    ASSERT_EQ(GetBadDataReportCount(), reports + 1);
    char last[512];
    CopyLastBadDataReport(last, sizeof last);
    EXPECT_NE(std::string(last).find("bad_all.cpk at 0x0: archive refused: bad magic"), std::string::npos)
        << last;
    reports = GetBadDataReportCount();
    EXPECT_EQ(files.Open("data/w.bin", kFileModeRead, 0, kFileOpenListedOnly), nullptr);
    EXPECT_EQ(GetBadDataReportCount(), reports);
}

TEST_P(FileOperateTest, AListedFileOpensThroughTheArchiveAlreadyBound) {
    // A file found only in the second archive lets the test bind that one while one_all.cpk stays
    // unbound.
    ASSERT_TRUE(folder.Write("two_all.cpk/data/only2.bin", std::string("second")));
    cfgw::Writer w;
    w.Entry("CPK_ITEM_BEGIN").Int(4);
    w.Entry("CPK_ITEM").Str("data/x.bin").Str("one_all.cpk");
    w.Entry("CPK_ITEM").Str("data/x.bin").Str("two_all.cpk");
    w.Entry("CPK_ITEM").Str("data/only2.bin").Str("two_all.cpk");
    w.Entry("CPK_ITEM").Str("data/loose.bin").Str("");
    ASSERT_TRUE(InstallList(w));
    // Only the second archive bound: it serves the file listed in both.
    EXPECT_EQ(ReadAll("data/only2.bin"), "second");
    // List order would pick one_all.cpk and give "in one"; the archive still bound from the
    // previous read wins over it.
    EXPECT_EQ(ReadAll("data/x.bin"), "in two");
    EXPECT_EQ(files.FindBinder(CalcNameHash("one_all.cpk")), nullptr);
    // Neither bound (after the idle limit): the first archive named is bound.
    for (int frame = 0; frame < 121; ++frame) files.Update();
    EXPECT_EQ(varo::CriFileOperatePeek::GetBinderList(files).GetCount(), 0u);
    EXPECT_EQ(ReadAll("data/x.bin"), "in one");
    EXPECT_NE(files.FindBinder(CalcNameHash("one_all.cpk")), nullptr);

    EXPECT_TRUE(files.Exists("data/loose.bin"));
    EXPECT_FALSE(files.Exists("data/sub/a.txt"));  // on disk, but the list does not name it
    EXPECT_TRUE(files.ExistsOnDisk("data/sub/a.txt"));
}

TEST_P(FileOperateTest, ArchivesStayBoundForTheIdleLimitThenGo) {
    InstallTwoArchiveList();
    EXPECT_EQ(ReadAll("data/x.bin"), "in one");
    const uint32_t key = CalcNameHash("one_all.cpk");
    // Tests the exact edge: after 120 idle updates the archive is still bound, and update 121
    // removes it.
    for (int frame = 0; frame < 120; ++frame) files.Update();
    EXPECT_NE(files.FindBinder(key), nullptr);
    files.Update();
    EXPECT_EQ(files.FindBinder(key), nullptr);
    // Checks the platform's own count too, so dropping the list entry without releasing the bind
    // would fail.
    EXPECT_EQ(plat::fs::GetBindCount(), 0u);
    // A loose file closed from a synchronous handle is unbound at once.
    EXPECT_EQ(ReadAll("data/loose.bin"), "loose file");
    EXPECT_EQ(varo::CriFileOperatePeek::GetBinderList(files).GetCount(), 0u);
}

TEST_P(FileOperateTest, ReadsAreCutToTheBufferAndShortReadsFail) {
    // Five bytes of a ten-byte file still count as done: a small buffer is no error, unlike a file
    // shorter than the list promised.
    EXPECT_EQ(ReadAll("data/loose.bin", 0, 5), "loose");
    // The list says 10 bytes; the archive holds 6: the read fails with the real count.
    InstallTwoArchiveList(10);
    FileHandle h = files.Open("data/x.bin", kFileModeRead, 0, 0);
    ASSERT_NE(h, nullptr);
    char buffer[16];
    uint32_t read = 0, status = 0;
    // The 16-byte buffer has room for the 10 listed bytes, but only the 6 of "in one" arrive.
    EXPECT_FALSE(files.Read(h, buffer, sizeof buffer, &read, &status));
    EXPECT_EQ(status, kFileStatusFailed);
    EXPECT_EQ(read, 6u);
    EXPECT_EQ(files.GetLastErrorCode(), kFileErrorLoadFailed);
    files.Close(h);
    // An asynchronous read is pending until the server step publishes it.
    h = files.Open("data/loose.bin", kFileModeRead, 1, 0);
    ASSERT_NE(h, nullptr);
    // For an asynchronous handle, true with a pending status means the read has begun; the same
    // call, made again later, collects the result.
    ASSERT_TRUE(files.Read(h, buffer, sizeof buffer, &read, &status));
    EXPECT_EQ(status, kFileStatusPending);
    // Waiting for the loader first removes the timing, so one Update is enough with or without a
    // loader thread.
    plat::fs::WaitLoaderIdle();
    files.Update();
    ASSERT_TRUE(files.Read(h, buffer, sizeof buffer, &read, &status));
    EXPECT_EQ(status, kFileStatusDone);
    EXPECT_EQ(std::string(buffer, read), "loose file");
    files.Close(h);
}

TEST_P(FileOperateTest, WritesFoldersAndListings) {
    // One call makes all three levels, out, deep and er.
    ASSERT_TRUE(files.MakeFolder("out/deep/er"));
    FileHandle w = files.Open("out/deep/er/f.bin", kFileModeWrite | kFileModeCreate, 0, 0);
    ASSERT_NE(w, nullptr);
    uint32_t written = 0, status = 0;
    ASSERT_TRUE(files.Write(w, "saved", 5, &written, &status));
    EXPECT_EQ(written, 5u);
    char buffer[8];
    uint32_t read = 0;
    EXPECT_FALSE(files.Read(w, buffer, 8, &read, &status));  // a write handle cannot read
    EXPECT_EQ(files.GetLastErrorCode(), kFileErrorBadHandle);
    files.Close(w);
    EXPECT_EQ(ReadAll("out/deep/er/f.bin"), "saved");
    // The folder out exists by now, so only the missing file can cause the refusal.
    EXPECT_EQ(files.Open("out/missing.bin", kFileModeWrite, 0, 0), nullptr);  // must exist without bit 3

    const std::string sub = folder.Join("data/sub");
    char names[8][kFileNameSlot];
    ASSERT_EQ(files.ListFiles(sub.c_str(), nullptr, names, 8), 1);
    EXPECT_STREQ(names[0], "a.txt");
    EXPECT_EQ(files.ListFiles(sub.c_str(), "*.bin", nullptr, 0), 0);
    EXPECT_EQ(files.ListFolders(sub.c_str(), nullptr, names, 8), 3);  // ".", ".." and inner
    // With room for no names the result is 0, not 3: it counts the names stored, not the folders
    // found.
    EXPECT_EQ(files.ListFolders(sub.c_str(), nullptr, names, 0), 0);
    const std::string full = folder.Join("out/deep/er/f.bin");
    EXPECT_TRUE(files.RemoveFile(full.c_str()));
    EXPECT_FALSE(files.RemoveFile(full.c_str()));
}

INSTANTIATE_TEST_SUITE_P(Threads, FileOperateTest, ::testing::Values(0u, 1u));

}  // namespace
}  // namespace varo
