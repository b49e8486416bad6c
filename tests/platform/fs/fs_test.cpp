// plat::fs: archive directories (good and corrupt images), binds of archives, folders and
// loose files, loads on the loader thread published by the server step, and injected faults.
#include "platform/fs/fs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/fs/archive_format.h"
#include "tests/support/temp_folder.h"
#include "tools/archive/archive_writer.h"

namespace plat::fs {
namespace {

// Builds one small archive in memory and checks it at two levels, by parsing the image directly
// and by loading from it through the kit; a last test opens files under injected faults without
// the kit. The names go in unsorted and one has a leading slash, yet the directory must come out
// sorted and answer to the name without the slash. Kit tests bind a source, start a load and then
// take a step, because a finished read stays invisible until ExecuteServer runs. Injected faults
// are shared by the whole process, so the fixture clears them before and after its tests.
std::vector<uint8_t> MakeImage() {
    varo::archive::Writer writer;
    writer.Add("data/b.bin", std::string("BBBB"));
    writer.Add("data/a.bin", std::string("alpha"));
    writer.Add("/data/c/long.bin", std::string(100, 'c'));
    return writer.Build();
}

// T sets how many bytes are overwritten, so calls name it explicitly: a bare 1u << 20 would patch
// four bytes of an eight-byte field. memcpy allows any alignment; the caller must keep offset +
// sizeof(T) inside the image.
template <class T>
void Poke(std::vector<uint8_t>& image, size_t offset, T value) {
    std::memcpy(image.data() + offset, &value, sizeof value);
}

TEST(ArchiveDirectory, FindsEveryEntryOfAWrittenArchive) {
    const std::vector<uint8_t> image = MakeImage();
    ArchiveDirectory directory;
    ASSERT_EQ(directory.LoadImage(image.data(), image.size()), ArchiveError::kNone);
    EXPECT_EQ(directory.GetCount(), 3u);
    const ArchiveEntry* entry = directory.Find("data/c/long.bin");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->size, 100u);
    EXPECT_EQ(image[entry->dataOffset], 'c');
    ASSERT_NE(directory.Find("data/a.bin"), nullptr);
    // A proper prefix of a stored name must not match, so the lookup has to compare lengths as
    // well as bytes.
    EXPECT_EQ(directory.Find("data/a.bi"), nullptr);
    EXPECT_EQ(directory.Find("data/zzz"), nullptr);
}

TEST(ArchiveDirectory, RefusesCorruptImages) {
    constexpr size_t kEntry0 = sizeof(ArchiveHeader);
    struct Case {
        const char* name;
        void (*corrupt)(std::vector<uint8_t>&);
        ArchiveError expected;
    };
    // Each row damages one aspect of an otherwise valid image, so the expected error can come only
    // from that check. The lambdas capture nothing, which lets them convert to the plain function
    // pointer in Case.
    const Case cases[] = {
        {"truncated header", [](std::vector<uint8_t>& i) { i.resize(20); }, ArchiveError::kTooShort},
        {"truncated directory", [](std::vector<uint8_t>& i) { i.resize(kEntry0 + 30); },
         ArchiveError::kTooShort},
        {"bad magic", [](std::vector<uint8_t>& i) { i[0] = 'X'; }, ArchiveError::kBadMagic},
        {"bad version", [](std::vector<uint8_t>& i) { Poke<uint32_t>(i, 4, 9); }, ArchiveError::kBadVersion},
        {"huge entry count", [](std::vector<uint8_t>& i) { Poke<uint32_t>(i, 8, 0xFFFFFFFF); },
         ArchiveError::kTooShort},
        {"names block moved", [](std::vector<uint8_t>& i) { Poke<uint64_t>(i, 16, 40); },
         ArchiveError::kBadLayout},
        {"names block past end", [](std::vector<uint8_t>& i) { Poke<uint32_t>(i, 24, 0x7FFFFFFF); },
         ArchiveError::kTooShort},
        {"name past names block", [](std::vector<uint8_t>& i) { Poke<uint32_t>(i, kEntry0 + 4, 5000); },
         ArchiveError::kBadName},
        {"empty name", [](std::vector<uint8_t>& i) { Poke<uint32_t>(i, kEntry0 + 4, 0); },
         ArchiveError::kBadName},
        {"data past end", [](std::vector<uint8_t>& i) { Poke<uint64_t>(i, kEntry0 + 16, 1u << 20); },
         ArchiveError::kBadRange},
        {"offset overflow",
         [](std::vector<uint8_t>& i) {
             // 16 + (2^64 - 1) wraps to 15, which lies inside the image. A check that merely adds
             // the two fields and compares the sum with the image size would accept this entry.
             Poke<uint64_t>(i, kEntry0 + 8, 16);
             Poke<uint64_t>(i, kEntry0 + 16, ~uint64_t{0});
         },
         ArchiveError::kBadRange},
        {"unsorted",
         [](std::vector<uint8_t>& i) {
             // Swap the first two entries' names.
             ArchiveEntry a, b;
             std::memcpy(&a, i.data() + kEntry0, sizeof a);
             std::memcpy(&b, i.data() + kEntry0 + sizeof a, sizeof b);
             // Only the names trade places, so each one still lies inside the names block and the
             // data ranges stay valid. Entry 0 becomes data/b.bin and entry 1 data/a.bin, leaving
             // order as the sole fault.
             std::swap(a.nameOffset, b.nameOffset);
             std::swap(a.nameLength, b.nameLength);
             std::memcpy(i.data() + kEntry0, &a, sizeof a);
             std::memcpy(i.data() + kEntry0 + sizeof a, &b, sizeof b);
         },
         ArchiveError::kUnsorted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> image = MakeImage();
        c.corrupt(image);
        ArchiveDirectory directory;
        EXPECT_EQ(directory.LoadImage(image.data(), image.size()), c.expected);
        // A refused image must leave the directory empty, even where the damage did not touch this
        // entry.
        EXPECT_EQ(directory.Find("data/a.bin"), nullptr);
    }
}

class FsKitTest : public ::testing::TestWithParam<uint32_t> {
protected:
    // The kit works inside m_work, so the vector must not be resized until FinalizeKit. The binder
    // and loader come from the kit and can be created only after InitializeKit succeeds.
    void SetUp() override {
        ClearFaults();
        KitConfig config;
        config.loaderThreads = GetParam();
        m_work.resize(static_cast<size_t>(GetKitWorkSize(config)));
        ASSERT_TRUE(InitializeKit(config, m_work.data(), static_cast<int32_t>(m_work.size())));
        ASSERT_TRUE(m_folder.Write("pack_all.cpk", MakeImage()));
        ASSERT_TRUE(m_folder.Write("folder_all.cpk/data/a.bin", std::string("from folder")));
        ASSERT_TRUE(m_folder.Write("loose.bin", std::string("loose bytes")));
        m_binder = CreateBinder();
        ASSERT_NE(m_binder, nullptr);
        ASSERT_TRUE(CreateLoader(&m_loader));
    }
    // Runs before the members are destroyed, so the kit stops using m_work, m_buffer and the
    // folder's files while they still exist. This matters for tests that end with a load pending.
    void TearDown() override {
        FinalizeKit();
        ClearFaults();
    }
    // Folds failure into id 0, so callers test a bind by comparing the result with 0.
    uint32_t Bind(const std::string& name, bool archive = true) {
        uint32_t id = 0;
        const std::string path = m_folder.Join(name);
        const bool ok = archive ? BindArchive(m_binder, path.c_str(), m_bindWork, sizeof m_bindWork, &id)
                                : BindFile(m_binder, path.c_str(), m_bindWork, sizeof m_bindWork, &id);
        return ok ? id : 0;
    }
    // Lets the loader thread finish, then runs one server step; the loader's status after it.
    int32_t Step() {
        // Waiting comes first so that the step finds the read finished. In the other order the
        // step could run too early, and the status would depend on thread timing.
        WaitLoaderIdle();
        ExecuteServer();
        int32_t status = -1;
        GetLoaderStatus(m_loader, &status);
        return status;
    }

    varo::test::TempFolder m_folder;
    std::vector<uint8_t> m_work;
    alignas(16) uint8_t m_bindWork[64] = {};
    Binder* m_binder = nullptr;
    Loader* m_loader = nullptr;
    char m_buffer[256] = {};
};

TEST_P(FsKitTest, LoadsFromArchiveFolderAndLooseFileOnlyAtTheServerStep) {
    ASSERT_NE(Bind("pack_all.cpk"), 0u);
    int64_t size = 0;
    ASSERT_TRUE(GetFileSize(m_binder, "/data/a.bin", &size));
    EXPECT_EQ(size, 5);
    ASSERT_TRUE(Load(m_loader, m_binder, "/data/a.bin", 0, 5, m_buffer, sizeof m_buffer));
    int32_t status = 0;
    WaitLoaderIdle();
    ASSERT_TRUE(GetLoaderStatus(m_loader, &status));
    EXPECT_EQ(status, kLoaderLoading);  // read, but not published before the step
    EXPECT_EQ(Step(), kLoaderComplete);
    EXPECT_EQ(GetLoadedSize(m_loader), 5);
    EXPECT_EQ(std::string(m_buffer, 5), "alpha");

    // A folder standing in for an archive; the newest bind of the binder answers first.
    ASSERT_NE(Bind("folder_all.cpk"), 0u);
    // Asks for more than the file holds: 64 bytes requested, 11 delivered. The string is therefore
    // cut to GetLoadedSize, since m_buffer may hold older bytes beyond it.
    ASSERT_TRUE(Load(m_loader, m_binder, "/data/a.bin", 0, 64, m_buffer, sizeof m_buffer));
    EXPECT_EQ(Step(), kLoaderComplete);
    EXPECT_EQ(std::string(m_buffer, static_cast<size_t>(GetLoadedSize(m_loader))), "from folder");

    const std::string loose = m_folder.Join("loose.bin");
    ASSERT_NE(Bind("loose.bin", false), 0u);
    // A loose file is looked up by the same full path it was bound with. Starting at offset 6 of
    // the 11 bytes in "loose bytes" leaves 5, the word "bytes".
    ASSERT_TRUE(Load(m_loader, m_binder, loose.c_str(), 6, 64, m_buffer, sizeof m_buffer));
    EXPECT_EQ(Step(), kLoaderComplete);
    EXPECT_EQ(std::string(m_buffer, static_cast<size_t>(GetLoadedSize(m_loader))), "bytes");
}

TEST_P(FsKitTest, RefusesWhatNoBindHolds) {
    EXPECT_EQ(Bind("missing.cpk"), 0u);
    EXPECT_EQ(Bind("loose.bin"), 0u);  // not an archive
    ASSERT_NE(Bind("pack_all.cpk"), 0u);
    EXPECT_FALSE(Load(m_loader, m_binder, "/data/none.bin", 0, 4, m_buffer, sizeof m_buffer));
    int64_t size = 0;
    EXPECT_FALSE(GetFileSize(m_binder, "/data/none.bin", &size));
    ASSERT_TRUE(Load(m_loader, m_binder, "/data/a.bin", 0, 5, m_buffer, sizeof m_buffer));
    // No step runs between the two loads, so the first still counts as loading even if its read
    // has already ended. The refusal does not depend on timing.
    EXPECT_FALSE(Load(m_loader, m_binder, "/data/a.bin", 0, 5, m_buffer, sizeof m_buffer));  // one at a time
}

TEST_P(FsKitTest, InjectedFaultsReachTheLoaderStatus) {
    ASSERT_NE(Bind("pack_all.cpk"), 0u);
    // Delay: the finished load shows two steps late.
    ASSERT_TRUE(InjectFault("data/a.bin", Fault::kDelay, 1, 2));
    ASSERT_TRUE(Load(m_loader, m_binder, "/data/a.bin", 0, 5, m_buffer, sizeof m_buffer));
    EXPECT_EQ(Step(), kLoaderLoading);
    EXPECT_EQ(Step(), kLoaderLoading);
    EXPECT_EQ(Step(), kLoaderComplete);

    // Short read: the loader reports the bytes it really got.
    ASSERT_TRUE(InjectFault("pack_all.cpk", Fault::kShortRead, 1, 2));
    // The read fault names the archive file, while the delay above named the entry inside it. The
    // delay was good for one use, so this load completes at its first step.
    ASSERT_TRUE(Load(m_loader, m_binder, "/data/a.bin", 0, 5, m_buffer, sizeof m_buffer));
    EXPECT_EQ(Step(), kLoaderComplete);
    // Five bytes were requested and the fault withholds 2, leaving 3. A short read still ends as
    // complete, so callers must check the size too.
    EXPECT_EQ(GetLoadedSize(m_loader), 3);

    ASSERT_TRUE(InjectFault("pack_all.cpk", Fault::kReadError, 1));
    ASSERT_TRUE(Load(m_loader, m_binder, "/data/a.bin", 0, 5, m_buffer, sizeof m_buffer));
    EXPECT_EQ(Step(), kLoaderError);

    // Missing: a loose file that vanishes between bind and read.
    const std::string loose = m_folder.Join("loose.bin");
    // The bind is made before the fault is injected, so it sees the file and only the later read
    // finds it missing. The load also shows that a loader can be used again after an error.
    const uint32_t looseBind = Bind("loose.bin", false);
    ASSERT_NE(looseBind, 0u);
    ASSERT_TRUE(InjectFault("loose.bin", Fault::kMissing, 1));
    ASSERT_TRUE(Load(m_loader, m_binder, loose.c_str(), 0, 5, m_buffer, sizeof m_buffer));
    EXPECT_EQ(Step(), kLoaderError);

    ASSERT_TRUE(InjectFault("loose.bin", Fault::kBindState, 1, kBindRebind));
    int32_t state = 0;
    // The injected state answers one query; the next one reports the real state again.
    ASSERT_TRUE(GetBindStatus(looseBind, &state));
    EXPECT_EQ(state, kBindRebind);
    ASSERT_TRUE(GetBindStatus(looseBind, &state));
    EXPECT_EQ(state, kBindReady);
}

TEST_P(FsKitTest, DestroyingALoaderAbandonsItsLoad) {
    ASSERT_NE(Bind("pack_all.cpk"), 0u);
    std::vector<char> buffer(128, 0);
    ASSERT_TRUE(Load(m_loader, m_binder, "/data/c/long.bin", 0, 100, buffer.data(), buffer.size()));
    DestroyLoader(m_loader);
    // Assigning the same length keeps the vector's storage, so the address given to Load is still
    // the one checked below. A late write from the file would turn the first byte into 'c'.
    buffer.assign(128, 'x');  // the kit no longer writes here
    WaitLoaderIdle();
    ExecuteServer();
    EXPECT_EQ(buffer[0], 'x');
    // Replaces the handle that DestroyLoader made stale.
    ASSERT_TRUE(CreateLoader(&m_loader));
}

TEST_P(FsKitTest, UnbindWithDependentsMarksLaterBinds) {
    const uint32_t first = Bind("pack_all.cpk");
    const uint32_t second = Bind("folder_all.cpk");
    ASSERT_NE(second, 0u);
    ASSERT_TRUE(UnbindWithDependents(first));
    int32_t state = 0;
    // The named bind is gone, so its id no longer answers. The later one keeps its id and reports
    // kBindUnbound, although its folder has nothing to do with the archive.
    EXPECT_FALSE(GetBindStatus(first, &state));
    ASSERT_TRUE(GetBindStatus(second, &state));
    EXPECT_EQ(state, kBindUnbound);
}

// A single file has nothing bound through it: unbinding it leaves later binds alone.
TEST_P(FsKitTest, SingleFileBindsHaveNoDependents) {
    const uint32_t before = GetBindCount();
    // Binds the archive as one plain file, without opening up its contents.
    const uint32_t file = Bind("pack_all.cpk", false);
    const uint32_t later = Bind("folder_all.cpk");
    ASSERT_NE(file, 0u);
    ASSERT_NE(later, 0u);
    ASSERT_TRUE(UnbindWithDependents(file));
    int32_t state = 0;
    ASSERT_TRUE(GetBindStatus(later, &state));
    EXPECT_NE(state, kBindUnbound);
    EXPECT_TRUE(Unbind(later));
    EXPECT_EQ(GetBindCount(), before);
}

// Each fixture test runs twice, with no loader thread and with one, and must give the same results
// in both setups.
INSTANTIATE_TEST_SUITE_P(Threads, FsKitTest, ::testing::Values(0u, 1u));

TEST(FsPosix, SharingViolationsAndMissingFilesAreInjected) {
    varo::test::TempFolder folder;
    ASSERT_TRUE(folder.Write("f.bin", std::string("x")));
    const std::string path = folder.Join("f.bin");
    ClearFaults();
    // Two uses cover the first two opens; the third reaches the real file and returns a descriptor
    // that the caller must close. The pattern needs to match only part of the full path.
    ASSERT_TRUE(InjectFault("f.bin", Fault::kSharingViolation, 2));
    OpenResult result;
    EXPECT_LT(OpenForRead(path.c_str(), &result), 0);
    EXPECT_EQ(result, OpenResult::kSharingViolation);
    EXPECT_LT(OpenForRead(path.c_str(), &result), 0);
    const int32_t fd = OpenForRead(path.c_str(), &result);
    EXPECT_GE(fd, 0);
    CloseDescriptor(fd);
    ASSERT_TRUE(InjectFault("f.bin", Fault::kMissing, 1));
    EXPECT_FALSE(FileExists(path.c_str()));
    EXPECT_TRUE(FileExists(path.c_str()));
    EXPECT_EQ(GetFaultUses(Fault::kSharingViolation), 2u);
    // This test has no fixture to clean up after it, so it drops its own faults.
    ClearFaults();
}

}  // namespace
}  // namespace plat::fs
