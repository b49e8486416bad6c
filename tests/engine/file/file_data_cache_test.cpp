#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/file/file_load_manager.h"
#include "engine/foundation/hash.h"
#include "engine/runtime/job_manager.h"
#include "engine/runtime/thread_utility.h"
#include "tests/support/peek/engine/file/file_load_manager_peek.h"
#include "tests/support/test_allocator.h"

namespace varo {
namespace {

constexpr uint8_t kDestArea = 20;
constexpr uint32_t kTwoMiB = 0x200000;

// Records the completion callback's arguments.
// The allocation callback is given the request id; the test reaches its state through this.
void* g_cacheTestAllocUser = nullptr;

struct Completion {
    int calls = 0;
    void* destination = reinterpret_cast<void*>(1);
    uint32_t size = 1;
    bool answer = true;
    static bool Run(uint32_t, void* destination, uint32_t size, void* user) {
        auto* c = static_cast<Completion*>(user);
        ++c->calls;
        c->destination = destination;
        c->size = size;
        return c->answer;
    }
};

class FileDataCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitThreadSystem();  // workers may start
        ASSERT_TRUE(m_manager.SetupCache(4, &m_alloc));
    }
    void TearDown() override {
        GetJobManager().Term();
        TermThreadSystem();
    }

    // Reads a file into the cache as the loader does: a node held by the reading request, data
    // from the cache allocator, filled, then released (the node stays, unused).
    FileLoadManager::CacheNode* Cache(uint32_t hash, uint32_t size, uint8_t fill) {
        FileLoadRequest reader = Request(hash, kFileDestCallerBuffer);
        FileLoadManager::CacheNode* node = m_manager.CreateCacheNode(reader);
        if (node == nullptr) return nullptr;
        void* data = nullptr;
        EXPECT_TRUE(m_manager.AllocWithEviction(data, size, 16));
        std::memset(data, fill, size);
        m_manager.FillCacheNode(node, data, size, 4);
        const uint16_t serial = node->m_serial;
        m_manager.ReleaseCache(reader);
        return Find(hash, serial);
    }
    FileLoadManager::CacheNode* Find(uint32_t hash, uint16_t serial) {
        for (auto& node : const_cast<FileLoadManager::CacheList&>(m_manager.GetCacheList())) {
            if (node.m_nameHash == hash && node.m_serial == serial) return &node;
        }
        return nullptr;
    }
    std::vector<uint32_t> ChainHashes() const {
        std::vector<uint32_t> out;
        for (const auto& node : m_manager.GetCacheList()) out.push_back(node.m_nameHash);
        return out;
    }
    static FileLoadRequest Request(uint32_t hash, uint8_t mode) {
        FileLoadRequest r;
        r.m_nameHash = hash;
        r.m_destMode = mode;
        r.m_state = kFileRequestFinished;
        return r;
    }

    test::TestAllocator m_alloc;
    FileLoadManager m_manager;
};

TEST_F(FileDataCacheTest, SecondRequestIsServedFromMemoryAndHoldsTheNode) {
    test::TestAllocator areaAlloc;
    test::AllocatorTableScope scope(&areaAlloc, {kDestArea});
    FileLoadRequest reader = Request(0x100, kFileDestCallerBuffer);
    FileLoadManager::CacheNode* node = m_manager.CreateCacheNode(reader);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->m_refCount, 1);
    EXPECT_EQ(node->m_pending, 1);
    EXPECT_FALSE(m_manager.ServeFromCache(reader));  // still being read

    void* data = nullptr;
    ASSERT_TRUE(m_manager.AllocWithEviction(data, 64, 16));
    std::memset(data, 0xAB, 64);
    m_manager.FillCacheNode(node, data, 64, 4);
    EXPECT_EQ(varo::FileLoadManagerPeek::GetCacheBytes(m_manager), 64u);

    // The reader completes from the node into its own buffer.
    std::vector<uint8_t> buffer(64, 0);
    reader.m_pDest = buffer.data();
    reader.m_size = 64;
    Completion done;
    reader.m_completeCallback = Completion::Run;
    reader.m_pUser = &done;
    EXPECT_TRUE(m_manager.CompleteRequest(reader));
    EXPECT_EQ(done.destination, buffer.data());
    EXPECT_EQ(done.size, 64u);
    EXPECT_EQ(buffer, std::vector<uint8_t>(64, 0xAB));
    EXPECT_NE(reader.m_flags & kFileRequestCallbackResult, 0u);

    // A second request for the same file, into a memory area.
    FileLoadRequest second = Request(0x100, kFileDestMemoryArea);
    second.m_areaId = kDestArea;
    second.m_alignShift = 6;
    ASSERT_TRUE(m_manager.AcquireCache(second));
    EXPECT_EQ(node->m_refCount, 2);
    ASSERT_TRUE(m_manager.ServeFromCache(second));
    EXPECT_EQ(areaAlloc.LastRequestAlignment(), 64u);
    EXPECT_EQ(0, std::memcmp(second.m_pDest, data, 64));
    EXPECT_EQ(second.m_alignShift, 4);  // the node's

    EXPECT_FALSE(m_manager.EvictCache());
    m_manager.ReleaseCache(reader);
    EXPECT_EQ(node->m_refCount, 1);
    EXPECT_FALSE(m_manager.EvictCache());
    m_manager.ReleaseCache(second);
    EXPECT_TRUE(m_manager.EvictCache());
    EXPECT_EQ(m_manager.GetCacheList().GetCount(), 0u);
    EXPECT_EQ(varo::FileLoadManagerPeek::GetCacheBytes(m_manager), 0u);
    EXPECT_EQ(m_alloc.LiveBlocks(), 1u);  // the list buffer alone
    FreeToAllocator(second.m_pDest, kDestArea);
}

TEST_F(FileDataCacheTest, ReacquiredNodeBecomesNewestAndOldestUnusedIsEvictedFirst) {
    Cache(0xA, 8, 1);
    Cache(0xB, 8, 2);
    Cache(0xC, 8, 3);
    FileLoadRequest r = Request(0xA, kFileDestCached);
    ASSERT_TRUE(m_manager.AcquireCache(r));
    EXPECT_EQ(ChainHashes(), (std::vector<uint32_t>{0xB, 0xC, 0xA}));
    ASSERT_TRUE(m_manager.ServeFromCache(r));
    EXPECT_EQ(static_cast<uint8_t*>(r.m_pDest)[0], 1);  // mode 0: the cached bytes themselves
    m_manager.ReleaseCache(r);
    // Acquiring a node that is already in use does not move it.
    FileLoadRequest a = Request(0xB, kFileDestCached);
    FileLoadRequest b = Request(0xB, kFileDestCached);
    ASSERT_TRUE(m_manager.AcquireCache(a));
    ASSERT_TRUE(m_manager.AcquireCache(b));
    EXPECT_EQ(ChainHashes(), (std::vector<uint32_t>{0xC, 0xA, 0xB}));
    m_manager.ReleaseCache(a);
    m_manager.ReleaseCache(b);

    EXPECT_TRUE(m_manager.EvictCache());
    EXPECT_EQ(ChainHashes(), (std::vector<uint32_t>{0xA, 0xB}));
    EXPECT_EQ(varo::FileLoadManagerPeek::GetCacheBytes(m_manager), 16u);
}

TEST_F(FileDataCacheTest, FullListOfNodesInUseReadsWithoutCaching) {
    FileLoadRequest held[4];
    for (uint32_t i = 0; i < 4; ++i) {
        held[i] = Request(0x10 + i, kFileDestCallerBuffer);
        ASSERT_NE(m_manager.CreateCacheNode(held[i]), nullptr);
    }
    FileLoadRequest another = Request(0x99, kFileDestCallerBuffer);
    EXPECT_EQ(m_manager.CreateCacheNode(another), nullptr);
    EXPECT_EQ(another.m_pCacheNode, nullptr);
    // Unfilled nodes are dropped when their reader lets go; then there is room again.
    m_manager.ReleaseCache(held[0]);
    EXPECT_EQ(m_manager.GetCacheList().GetCount(), 3u);
    EXPECT_NE(m_manager.CreateCacheNode(another), nullptr);
    for (auto& r : held) m_manager.ReleaseCache(r);
    m_manager.ReleaseCache(another);
}

TEST_F(FileDataCacheTest, RequestsThatMayNotUseTheCache) {
    Cache(0x5, 8, 0);
    FileLoadRequest noCache = Request(0x5, kFileDestCached);
    noCache.m_flags = kFileRequestNoCache;
    EXPECT_FALSE(m_manager.AcquireCache(noCache));
    EXPECT_EQ(m_manager.CreateCacheNode(noCache), nullptr);
    FileLoadRequest mode4 = Request(0x5, 4);
    EXPECT_FALSE(m_manager.AcquireCache(mode4));
    FileLoadRequest unknown = Request(0x6, kFileDestCached);
    EXPECT_FALSE(m_manager.AcquireCache(unknown));
    m_manager.SetCacheEnabled(false);
    FileLoadRequest plain = Request(0x5, kFileDestCached);
    EXPECT_FALSE(m_manager.AcquireCache(plain));
    EXPECT_EQ(m_manager.CreateCacheNode(plain), nullptr);
}

// Flushing, and evicting with caching off, free only nodes nobody holds; a node held when the
// cache was switched off goes as soon as its request lets go.
TEST_F(FileDataCacheTest, FlushNeverFreesNodesInUse) {
    Cache(0x1, 16, 7);
    Cache(0x2, 16, 8);
    FileLoadRequest r = Request(0x2, kFileDestCached);
    ASSERT_TRUE(m_manager.AcquireCache(r));
    ASSERT_TRUE(m_manager.ServeFromCache(r));
    m_manager.FlushCache();
    ASSERT_EQ(ChainHashes(), (std::vector<uint32_t>{0x2}));
    EXPECT_EQ(static_cast<uint8_t*>(r.m_pDest)[15], 8);  // still there for the holder
    EXPECT_FALSE(m_manager.ShutdownCache());  // a request still holds a node
    m_manager.SetCacheEnabled(false);
    EXPECT_TRUE(m_manager.EvictCache());
    EXPECT_EQ(m_manager.GetCacheList().GetCount(), 1u);
    m_manager.ReleaseCache(r);
    EXPECT_EQ(m_manager.GetCacheList().GetCount(), 0u);
    EXPECT_EQ(varo::FileLoadManagerPeek::GetCacheBytes(m_manager), 0u);
    EXPECT_TRUE(m_manager.ShutdownCache());
    EXPECT_EQ(m_alloc.LiveBlocks(), 0u);
}

TEST_F(FileDataCacheTest, RemoveCachedFile) {
    const char* name = "data/map/field01.pack";
    uint32_t hash = 0;
    CalcCrc32(&hash, name);
    Cache(hash, 32, 1);
    FileLoadRequest r = Request(hash, kFileDestCached);
    ASSERT_TRUE(m_manager.AcquireCache(r));
    EXPECT_FALSE(m_manager.RemoveCachedFile(name));
    EXPECT_EQ(m_manager.GetCacheList().GetCount(), 1u);
    m_manager.ReleaseCache(r);
    EXPECT_TRUE(m_manager.RemoveCachedFile("data/other"));
    EXPECT_TRUE(m_manager.RemoveCachedFile(""));
    EXPECT_EQ(m_manager.GetCacheList().GetCount(), 1u);
    EXPECT_TRUE(m_manager.RemoveCachedFile(name));
    EXPECT_EQ(m_manager.GetCacheList().GetCount(), 0u);
    EXPECT_EQ(varo::FileLoadManagerPeek::GetCacheBytes(m_manager), 0u);
}

// A release matches name hash and serial: a copy of a request whose node is gone does not take
// a reference from the newer node of the same file that reuses the slot.
TEST_F(FileDataCacheTest, ReleaseMatchesNameHashAndSerial) {
    FileLoadManager one;
    ASSERT_TRUE(one.SetupCache(1, &m_alloc));
    FileLoadRequest first = Request(0x77, kFileDestCallerBuffer);
    ASSERT_NE(one.CreateCacheNode(first), nullptr);
    const FileLoadRequest stale = first;
    one.ReleaseCache(first);  // unfilled: removed
    FileLoadRequest second = Request(0x77, kFileDestCallerBuffer);
    FileLoadManager::CacheNode* node = one.CreateCacheNode(second);
    ASSERT_EQ(node, stale.m_pCacheNode);  // the same slot, the same file
    FileLoadRequest copy = stale;
    one.ReleaseCache(copy);
    EXPECT_EQ(node->m_refCount, 1);
    one.ReleaseCache(second);
    EXPECT_EQ(one.GetCacheList().GetCount(), 0u);

    // Two nodes of one file, each held by its reader: each release finds its own.
    FileLoadManager two;
    ASSERT_TRUE(two.SetupCache(2, &m_alloc));
    FileLoadRequest r1 = Request(0x88, kFileDestCallerBuffer);
    FileLoadRequest r2 = Request(0x88, kFileDestCallerBuffer);
    FileLoadManager::CacheNode* n1 = two.CreateCacheNode(r1);
    FileLoadManager::CacheNode* n2 = two.CreateCacheNode(r2);
    void* d = nullptr;
    ASSERT_TRUE(two.AllocWithEviction(d, 4, 4));
    two.FillCacheNode(n2, d, 4, 2);
    two.ReleaseCache(r2);
    EXPECT_EQ(n1->m_refCount, 1);
    EXPECT_EQ(n2->m_refCount, 0);
    two.ReleaseCache(r1);
    EXPECT_EQ(two.GetCacheList().GetCount(), 1u);
    EXPECT_TRUE(two.ShutdownCache());
}

TEST_F(FileDataCacheTest, SerialWrapsToOne) {
    FileLoadRequest r = Request(0x1, kFileDestCallerBuffer);
    for (uint32_t i = 0; i < 0xFFFF; ++i) {
        ASSERT_NE(m_manager.CreateCacheNode(r), nullptr);
        m_manager.ReleaseCache(r);
    }
    EXPECT_EQ(varo::FileLoadManagerPeek::GetLastSerial(m_manager), 0xFFFF);
    FileLoadManager::CacheNode* node = m_manager.CreateCacheNode(r);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->m_serial, 1);
    m_manager.ReleaseCache(r);
}

TEST_F(FileDataCacheTest, DestinationsByModeAndFallbackToTheCacheAllocator) {
    test::TestAllocator areaAlloc;
    test::AllocatorTableScope scope(&areaAlloc, {kDestArea});
    Cache(0x1, 32, 0x11);
    Cache(0x2, 32, 0x22);

    struct Alloc {
        std::vector<uint8_t> block = std::vector<uint8_t>(32);
        uint32_t askedSize = 0;
        static void* Run(uint32_t size, uint32_t) {
            auto* a = static_cast<Alloc*>(g_cacheTestAllocUser);
            a->askedSize = size;
            return a->block.data();
        }
    } alloc;
    FileLoadRequest byCallback = Request(0x2, kFileDestAllocCallback);
    byCallback.m_allocCallback = Alloc::Run;
    g_cacheTestAllocUser = &alloc;
    ASSERT_TRUE(m_manager.AcquireCache(byCallback));
    ASSERT_TRUE(m_manager.ServeFromCache(byCallback));
    EXPECT_EQ(alloc.askedSize, 32u);
    EXPECT_EQ(alloc.block, std::vector<uint8_t>(32, 0x22));
    m_manager.ReleaseCache(byCallback);

    // The memory area has nothing: the destination comes from the cache allocator.
    areaAlloc.SetFailing(true);
    FileLoadRequest byArea = Request(0x2, kFileDestMemoryArea);
    byArea.m_areaId = kDestArea;
    ASSERT_TRUE(m_manager.AcquireCache(byArea));
    ASSERT_TRUE(m_manager.ServeFromCache(byArea));
    EXPECT_TRUE(m_alloc.Contains(byArea.m_pDest));
    EXPECT_EQ(varo::FileLoadManagerPeek::GetCacheBytes(m_manager), 96u);
    EXPECT_EQ(static_cast<uint8_t*>(byArea.m_pDest)[31], 0x22);

    // Neither has memory: unused nodes are evicted one by one, then the serving fails.
    m_alloc.SetFailing(true);
    FileLoadRequest starved = Request(0x2, kFileDestMemoryArea);
    starved.m_areaId = kDestArea;
    ASSERT_TRUE(m_manager.AcquireCache(starved));
    EXPECT_FALSE(m_manager.ServeFromCache(starved));
    EXPECT_EQ(ChainHashes(), (std::vector<uint32_t>{0x2}));  // 0x1 went, 0x2 is held
    m_alloc.SetFailing(false);
    m_manager.ReleaseCache(starved);
    m_manager.ReleaseCache(byArea);
    m_manager.FreeCacheMemory(byArea.m_pDest, 32);
    EXPECT_EQ(varo::FileLoadManagerPeek::GetCacheBytes(m_manager), 32u);
}

// Exactly 2 MiB is copied at once; one byte more goes to a "memcpy" job whose first call answers
// false, whether the job runs inline (no workers) or on a worker.
TEST_F(FileDataCacheTest, LargeCopiesGoToAJob) {
    for (uint32_t workers : {0u, 2u}) {
        SCOPED_TRACE(workers);
        ASSERT_TRUE(GetJobManager().Init(8, workers));
        Cache(0x10, kTwoMiB, 0x5A);
        Cache(0x11, kTwoMiB + 1, 0xA5);

        std::vector<uint8_t> small(kTwoMiB);
        FileLoadRequest exact = Request(0x10, kFileDestCallerBuffer);
        exact.m_pDest = small.data();
        ASSERT_TRUE(m_manager.AcquireCache(exact));
        EXPECT_TRUE(m_manager.ServeFromCache(exact));
        EXPECT_EQ(small.back(), 0x5A);
        EXPECT_EQ(exact.m_copyJobId, 0u);

        std::vector<uint8_t> large(kTwoMiB + 1);
        FileLoadRequest over = Request(0x11, kFileDestCallerBuffer);
        over.m_pDest = large.data();
        ASSERT_TRUE(m_manager.AcquireCache(over));
        EXPECT_FALSE(m_manager.ServeFromCache(over));
        const uint32_t id = over.m_copyJobId;
        ASSERT_NE(id, 0u);
        EXPECT_STREQ(GetJobManager().GetJobName(id), "memcpy");
        ASSERT_TRUE(GetJobManager().Wait(id, true));
        EXPECT_TRUE(m_manager.ServeFromCache(over));
        EXPECT_EQ(over.m_copyJobId, 0u);
        EXPECT_EQ(GetJobManager().GetJobName(id), nullptr);  // deleted
        EXPECT_EQ(large.front(), 0xA5);
        EXPECT_EQ(large.back(), 0xA5);

        m_manager.ReleaseCache(exact);
        m_manager.ReleaseCache(over);
        m_manager.FlushCache();
        GetJobManager().Term();
    }
}

// Letting go of a node while its copy job may still run waits for the job, so the flush that
// follows never frees bytes the job reads.
TEST_F(FileDataCacheTest, ReleaseWaitsForTheCopyJob) {
    ASSERT_TRUE(GetJobManager().Init(8, 2));
    Cache(0x11, kTwoMiB + 4, 0x3C);
    std::vector<uint8_t> large(kTwoMiB + 4);
    FileLoadRequest over = Request(0x11, kFileDestCallerBuffer);
    over.m_pDest = large.data();
    ASSERT_TRUE(m_manager.AcquireCache(over));
    EXPECT_FALSE(m_manager.ServeFromCache(over));
    m_manager.ReleaseCache(over);
    EXPECT_EQ(over.m_copyJobId, 0u);
    m_manager.FlushCache();
    EXPECT_EQ(m_manager.GetCacheList().GetCount(), 0u);
    EXPECT_EQ(large.back(), 0x3C);
}

// With no job to be had (no job manager, or a full job table) the large copy is done at once.
TEST_F(FileDataCacheTest, NoJobMeansACopyAtOnce) {
    Cache(0x11, kTwoMiB + 1, 0x42);
    for (bool fullTable : {false, true}) {
        SCOPED_TRACE(fullTable);
        if (fullTable) {
            ASSERT_TRUE(GetJobManager().Init(1, 0));
            uint32_t id = 0;
            ASSERT_NE(GetJobManager().CreateJob(
                          &id, [](void*) {}, "other", nullptr, 0),
                      0u);
        }
        std::vector<uint8_t> large(kTwoMiB + 1);
        FileLoadRequest over = Request(0x11, kFileDestCallerBuffer);
        over.m_pDest = large.data();
        ASSERT_TRUE(m_manager.AcquireCache(over));
        EXPECT_TRUE(m_manager.ServeFromCache(over));
        EXPECT_EQ(over.m_copyJobId, 0u);
        EXPECT_EQ(large.back(), 0x42);
        m_manager.ReleaseCache(over);
    }
}

TEST_F(FileDataCacheTest, CompleteRequest) {
    FileLoadRequest none = Request(0x1, kFileDestCallerBuffer);
    EXPECT_FALSE(m_manager.CompleteRequest(none));  // no callback

    // Not finished: the callback sees no destination and size 0; its answer is kept in bit 4.
    Completion done;
    done.answer = false;
    FileLoadRequest open = Request(0x1, kFileDestCallerBuffer);
    open.m_state = 3;
    open.m_size = 10;
    open.m_pDest = &done;
    open.m_flags = kFileRequestCallbackResult;
    open.m_completeCallback = Completion::Run;
    open.m_pUser = &done;
    EXPECT_FALSE(m_manager.CompleteRequest(open));
    EXPECT_EQ(done.destination, nullptr);
    EXPECT_EQ(done.size, 0u);
    EXPECT_EQ(open.m_flags & kFileRequestCallbackResult, 0u);

    // A finished request for a large cached file completes once its copy job is done.
    ASSERT_TRUE(GetJobManager().Init(8, 0));
    Cache(0x11, kTwoMiB + 1, 0x42);
    std::vector<uint8_t> large(kTwoMiB + 1);
    FileLoadRequest big = Request(0x11, kFileDestCallerBuffer);
    big.m_pDest = large.data();
    big.m_size = 1;
    big.m_completeCallback = Completion::Run;
    big.m_pUser = &done;
    done.answer = true;
    done.calls = 0;
    EXPECT_FALSE(m_manager.CompleteRequest(big));
    EXPECT_EQ(done.calls, 0);
    EXPECT_TRUE(m_manager.CompleteRequest(big));
    EXPECT_EQ(done.calls, 1);
    EXPECT_EQ(done.size, kTwoMiB + 1);
    EXPECT_EQ(done.destination, large.data());
    EXPECT_EQ(large.back(), 0x42);
    m_manager.ReleaseCache(big);
}

}  // namespace
}  // namespace varo
