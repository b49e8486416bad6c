// CInternalFile: sharing-violation retries, least-recently-used eviction with reopening at the
// saved position, the busy rule, read retries, and concurrent readers.
#include "engine/file/internal_file.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/fs/fs.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_allocator.h"

namespace varo {
namespace {

// Exercises the descriptor cache of CInternalFile and the open helper with its retries, using
// ten-byte digit files and a limit of two descriptors, so that a third open forces an eviction.
// The tests read the record fields directly: a negative m_fd means the descriptor was given up
// while the record lives on, m_position and m_lastRead show how the last read ended, and m_busy
// shields a record from eviction. Faults are injected by file name, and the wait between retries
// is replaced by an empty function so that using them all up takes no time.
void NoRetryWait() {}

class InternalFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::fs::ClearFaults();
        SetInternalFileRetryWait(&NoRetryWait);
        // The byte at offset n is the digit n, so the text read also proves the position: four
        // bytes from offset 3 are "3456".
        for (int i = 0; i < 4; ++i) ASSERT_TRUE(m_folder.Write("f" + std::to_string(i), "0123456789"));
        ASSERT_TRUE(CInternalFile::Initialize(6, 8, 3));  // at most 2 descriptors
    }
    void TearDown() override {
        CInternalFile::Finalize();
        SetInternalFileRetryWait(nullptr);
        plat::fs::ClearFaults();
        EXPECT_EQ(m_alloc.LiveBlocks(), 0u);
    }
    std::string Path(int i) const { return m_folder.Join("f" + std::to_string(i)); }

    test::TempFolder m_folder;
    test::TestAllocator m_alloc;
    test::AllocatorTableScope m_scope{&m_alloc, {6}};
};

TEST_F(InternalFileTest, SharingViolationsAreRetriedUpToTheLimit) {
    // One failure fewer than the limit leaves a last attempt that succeeds; the second injection
    // below uses up all of them.
    ASSERT_TRUE(
        plat::fs::InjectFault("f0", plat::fs::Fault::kSharingViolation, kInternalFileOpenRetries - 1));
    const int32_t fd = OpenFileWithRetry(Path(0).c_str());
    EXPECT_GE(fd, 0);
    // The helper returns a bare descriptor that no cache record owns, so the test closes it
    // itself.
    plat::fs::CloseDescriptor(fd);
    ASSERT_TRUE(plat::fs::InjectFault("f0", plat::fs::Fault::kSharingViolation, kInternalFileOpenRetries));
    EXPECT_LT(OpenFileWithRetry(Path(0).c_str()), 0);
    EXPECT_LT(OpenFileWithRetry(m_folder.Join("missing").c_str()), 0);
}

TEST_F(InternalFileTest, LeastRecentlyUsedIdleHandleIsEvictedAndReopenedWhereItWas) {
    CInternalFile::Data* a = CInternalFile::Open(Path(0).c_str());
    CInternalFile::Data* b = CInternalFile::Open(Path(1).c_str());
    ASSERT_NE(b, nullptr);
    char buffer[4];
    // b was opened last, so without this read a would be the one evicted when c opens.
    ASSERT_TRUE(CInternalFile::ReadAt(a, 0, buffer, 4));  // a becomes the most recent
    EXPECT_EQ(a->m_position, 4);
    CInternalFile::Data* c = CInternalFile::Open(Path(2).c_str());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(CInternalFile::GetOpenCount(), 2u);
    EXPECT_LT(b->m_fd, 0);  // b was the least recent
    EXPECT_GE(a->m_fd, 0);
    // The record outlived its descriptor. This read reopens the file, and with two descriptors
    // already in use another idle record has to give one up.
    ASSERT_TRUE(CInternalFile::ReadAt(b, 3, buffer, 4));
    EXPECT_EQ(std::string(buffer, 4), "3456");
    EXPECT_GE(b->m_fd, 0);
    EXPECT_EQ(CInternalFile::GetMostRecent(), b);
    EXPECT_EQ(b->m_lastRead, 4);
    CInternalFile::Close(a);
    CInternalFile::Close(b);
    CInternalFile::Close(c);
    EXPECT_EQ(CInternalFile::GetOpenCount(), 0u);
}

TEST_F(InternalFileTest, BusyRecordsAreNeverEvicted) {
    CInternalFile::Data* a = CInternalFile::Open(Path(0).c_str());
    CInternalFile::Data* b = CInternalFile::Open(Path(1).c_str());
    a->m_busy = 1;
    b->m_busy = 1;
    // With both descriptors held by busy records the open fails at once; it neither waits nor goes
    // over the limit.
    EXPECT_EQ(CInternalFile::Open(Path(2).c_str()), nullptr);
    b->m_busy = 0;
    CInternalFile::Data* c = CInternalFile::Open(Path(2).c_str());
    EXPECT_NE(c, nullptr);
    // a is the older record, yet b gave way, because a was still busy.
    EXPECT_GE(a->m_fd, 0);
    a->m_busy = 0;
    CInternalFile::Close(a);
    CInternalFile::Close(b);
    CInternalFile::Close(c);
    // A limit of 0 opens nothing.
    CInternalFile::Finalize();
    ASSERT_TRUE(CInternalFile::Initialize(6, 2, 1));
    EXPECT_EQ(CInternalFile::Open(Path(0).c_str()), nullptr);
}

TEST_F(InternalFileTest, FailedReadsRetryWithAFreshHandleABoundedNumberOfTimes) {
    CInternalFile::Data* a = CInternalFile::Open(Path(0).c_str());
    char buffer[4];
    // All attempts but one fail, so the read succeeds on the last; one more fault makes the whole
    // call fail.
    ASSERT_TRUE(plat::fs::InjectFault("f0", plat::fs::Fault::kReadError, kInternalFileReadAttempts - 1));
    EXPECT_TRUE(CInternalFile::ReadAt(a, 2, buffer, 4));
    EXPECT_EQ(std::string(buffer, 4), "2345");
    ASSERT_TRUE(plat::fs::InjectFault("f0", plat::fs::Fault::kReadError, kInternalFileReadAttempts));
    EXPECT_FALSE(CInternalFile::ReadAt(a, 2, buffer, 4));
    EXPECT_EQ(a->m_lastRead, -1);
    // The earlier read had left the position at 2 + 4 = 6; a failed read puts it back to 0.
    EXPECT_EQ(a->m_position, 0);
    // The busy mark must be dropped on failure too, or the record could not be evicted again.
    EXPECT_EQ(a->m_busy, 0);
    CInternalFile::Close(a);
}

TEST_F(InternalFileTest, ConcurrentReadersShareTheCache) {
    // Four records, two descriptors, two threads each alternating between two records: every
    // read may evict the other thread's idle record, never its busy one.
    std::vector<CInternalFile::Data*> records;
    for (int i = 0; i < 4; ++i) records.push_back(CInternalFile::Open(Path(i).c_str()));
    for (CInternalFile::Data* r : records) ASSERT_NE(r, nullptr);
    std::vector<int> failures(2, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t) {
        threads.emplace_back([&, t] {
            char buffer[3];
            for (int n = 0; n < 400; ++n) {
                // Offsets run from 0 to 7, and three bytes from 7 end exactly at the last digit,
                // so no read can run short.
                const int offset = n % 8;
                // Thread 0 uses records 0 and 2, thread 1 uses 1 and 3: the threads share the
                // cache and its descriptors but not a record.
                CInternalFile::Data* record = records[t + 2 * (n % 2)];
                if (!CInternalFile::ReadAt(record, offset, buffer, 3) || buffer[0] != '0' + offset)
                    ++failures[t];
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < 2; ++t) EXPECT_EQ(failures[t], 0) << t;
    EXPECT_LE(CInternalFile::GetOpenCount(), CInternalFile::GetHandleLimit());
    for (CInternalFile::Data* r : records) CInternalFile::Close(r);
}

}  // namespace
}  // namespace varo
