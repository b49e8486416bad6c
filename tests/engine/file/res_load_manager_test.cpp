// Resource requests through the resource load manager over the file layer: loads that succeed,
// fail, arrive late and are cancelled; a full manager, a full request ring, group mode, and a
// kind that refuses its bytes. The loader runs in the server step (no loader thread), so every
// frame is deterministic.
#include "engine/file/res_load_manager.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/file/file_load_manager.h"
#include "engine/file/res_pack.h"
#include "engine/file/res_raw_data.h"
#include "engine/file/res_request.h"
#include "tests/engine/file/file_test_fixture.h"

namespace varo {
namespace {

struct TestKind : CResRawData {};
constexpr uint8_t kLoadArea = 20;

class ResLoadTest : public ::testing::Test, public test::FileLayerFixture {
protected:
    void SetUp() override {
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE(folder.Write("data/r" + std::to_string(i) + ".bin", "res " + std::to_string(i)));
        ASSERT_TRUE(folder.Write("data/bad.pack", "not a pack at all, too short?"));
        IAllocator* entries[kAreaCount] = {};
        entries[5] = entries[6] = entries[20] = entries[kResListAreaId] = &alloc;
        InstallAllocatorTable(entries);
        Start(0);
        FILE_LOADER_INIT init;
        init.requestCount = m_requestCount;
        init.groupCount = 4;
        init.cacheCount = 4;
        ASSERT_TRUE(m_files.Initialize(init));
        m_previousFiles = CResLoadManager::SetFileLoadManager(&m_files);
        m_previousManager = CResLoadManager::SetCurrent(&m_loads);
        ASSERT_TRUE(m_loads.Create(kResListAreaId, m_loadCapacity));
        ASSERT_TRUE(m_list.CreateResourceList(kResListAreaId, 8));
        ASSERT_TRUE(m_packs.CreateResourceList(kResListAreaId, 2));
    }
    void TearDown() override {
        m_list.Release();
        m_packs.Release();
        m_loads.Release();
        m_files.Finalize();
        CResLoadManager::SetCurrent(m_previousManager);
        CResLoadManager::SetFileLoadManager(m_previousFiles);
        Stop();
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }
    // One frame: the file layer and the loader (completions), the load manager's sweep, then the
    // phase-0x8 sweeps.
    void Frame() {
        plat::fs::WaitLoaderIdle();
        files.Update();
        m_files.Update();
        m_loads.Sweep();
        m_loads.Sweep();
        m_list.SweepUnreferenced();
        m_packs.SweepUnreferenced();
    }
    TestKind* Request(const char* path) {
        return RequestResource<TestKind, &SetupResourceKind<TestKind>>(path, kLoadArea, &m_list);
    }
    static std::string Bytes(const TestKind* r) {
        return std::string(reinterpret_cast<const char*>(r->GetData()), r->GetSize());
    }

    uint16_t m_requestCount = 16;
    uint32_t m_loadCapacity = 8;
    FileLoadManager m_files;
    CResLoadManager m_loads;
    TResList<TestKind> m_list;
    TResList<CResPack> m_packs;
    FileLoadManager* m_previousFiles = nullptr;
    CResLoadManager* m_previousManager = nullptr;
};

TEST_F(ResLoadTest, TwoRequestsShareOneLoadAndTheResourceFillsOnArrival) {
    TestKind* a = Request("r0.bin");
    ASSERT_NE(a, nullptr);
    a->AddRef();
    EXPECT_EQ(Request("r0.bin"), a);
    EXPECT_EQ(m_files.GetRequestCount(), 1u);
    EXPECT_EQ(m_loads.GetCount(), 1u);
    EXPECT_EQ(a->GetRefCount(), 2u);  // the caller and the manager's entry
    EXPECT_TRUE(a->IsLoadPending());
    for (int i = 0; i < 4 && !a->IsLoaded(); ++i) Frame();
    ASSERT_TRUE(a->IsLoaded());
    EXPECT_EQ(Bytes(a), "res 0");
    EXPECT_EQ(a->GetAllocatorId(), kLoadArea);
    EXPECT_FALSE(a->IsLoadPending());
    EXPECT_TRUE(a->IsLoadDone());
    EXPECT_EQ(a->GetRefCount(), 1u);
    EXPECT_EQ(m_loads.GetCount(), 0u);
    // Let go and ask again before the sweep: the same resource, not reloaded.
    a->DecRef();
    EXPECT_EQ(Request("r0.bin"), a);
    EXPECT_EQ(m_files.GetRequestCount(), 0u);
    a->AddRef();
    Frame();
    EXPECT_EQ(m_list.FindByHash(CalcNameHash("r0.bin")), a);
    a->DecRef();
    Frame();  // the sweep destroys it and frees its bytes
    EXPECT_EQ(m_list.GetCount(), 0u);
}

TEST_F(ResLoadTest, EmptyPathAndMissingListGiveNoResource) {
    EXPECT_EQ(Request(""), nullptr);
    EXPECT_EQ(Request(nullptr), nullptr);
    EXPECT_EQ(m_list.GetCount(), 0u);
    TResList<TestKind>* previous = TResListRegistry<TestKind>::SetCurrentList(nullptr);
    EXPECT_EQ((RequestResource<TestKind, &SetupResourceKind<TestKind>>("r1.bin", kLoadArea)), nullptr);
    TResListRegistry<TestKind>::SetCurrentList(previous);
}

TEST_F(ResLoadTest, FailedLoadStaysEmptyAndDoneUntilDestroyed) {
    TestKind* r = Request("missing.bin");
    ASSERT_NE(r, nullptr);
    r->AddRef();
    for (int i = 0; i < 4; ++i) Frame();
    EXPECT_FALSE(r->IsLoaded());
    EXPECT_TRUE(r->IsLoadDone());
    EXPECT_FALSE(r->IsLoadPending());
    EXPECT_EQ(Request("missing.bin"), r);  // not retried while it exists
    EXPECT_EQ(m_files.GetRequestCount(), 0u);
    r->DecRef();
    Frame();
    EXPECT_EQ(m_list.GetCount(), 0u);
    // Once destroyed, a new request loads again.
    ASSERT_TRUE(folder.Write("data/missing.bin", "here now"));
    TestKind* again = Request("missing.bin");
    again->AddRef();
    EXPECT_EQ(m_files.GetRequestCount(), 1u);
    for (int i = 0; i < 4 && !again->IsLoaded(); ++i) Frame();
    EXPECT_EQ(Bytes(again), "here now");
    again->DecRef();
}

TEST_F(ResLoadTest, LateArrivalStaysPendingUntilItLands) {
    ASSERT_TRUE(plat::fs::InjectFault("r2.bin", plat::fs::Fault::kDelay, 1, 3));
    TestKind* r = Request("r2.bin");
    r->AddRef();
    int frames = 0;
    while (!r->IsLoaded() && frames < 10) {
        EXPECT_TRUE(r->IsLoadPending());
        Frame();
        ++frames;
    }
    EXPECT_TRUE(r->IsLoaded());
    EXPECT_GE(frames, 3);
    r->DecRef();
}

TEST_F(ResLoadTest, LoadNobodyWaitsForIsCancelledAndTheResourceDestroyedInOneFrame) {
    TestKind* r = Request("r3.bin");  // the caller takes no reference
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(m_files.GetRequestCount(), 1u);
    m_loads.Sweep();  // only the manager holds it: the entry goes and the request is cancelled
    EXPECT_EQ(m_files.GetRequestCount(), 0u);
    EXPECT_EQ(r->GetRefCount(), 0u);
    EXPECT_FALSE(r->IsLoadDone());  // nobody held it: not marked
    EXPECT_EQ(m_list.SweepUnreferenced(), 1u);
    Frame();
}

TEST_F(ResLoadTest, FullManagerReturnsAnEmptyResourceThatLoadsOnALaterRequest) {
    m_loads.Release();
    ASSERT_TRUE(m_loads.Create(kResListAreaId, 1));
    TestKind* a = Request("r0.bin");
    a->AddRef();
    TestKind* b = Request("r1.bin");
    ASSERT_NE(b, nullptr);
    b->AddRef();
    EXPECT_FALSE(b->IsLoadPending());
    EXPECT_FALSE(b->IsLoadDone());
    EXPECT_EQ(m_files.GetRequestCount(), 1u);
    for (int i = 0; i < 4 && !a->IsLoaded(); ++i) Frame();
    ASSERT_TRUE(a->IsLoaded());
    EXPECT_EQ(Request("r1.bin"), b);
    EXPECT_TRUE(b->IsLoadPending());
    for (int i = 0; i < 4 && !b->IsLoaded(); ++i) Frame();
    EXPECT_EQ(Bytes(b), "res 1");
    a->DecRef();
    b->DecRef();
}

TEST_F(ResLoadTest, GroupModeSharesOneGroupAndRemovalCancelsEveryLoad) {
    TestKind* r = m_list.AddWithKey(0x1234);
    r->AddRef();
    const uint32_t entry = m_loads.Add(r, 1);
    ASSERT_NE(entry, 0u);
    EXPECT_EQ(m_loads.Add(r, 1), 0u);  // one entry per resource
    FileCompleteCallback never = [](uint32_t, void*, uint32_t, void*) { return true; };
    EXPECT_NE(m_loads.Load(entry, "r0.bin", never, kLoadArea, 0), 0u);
    const uint32_t group = r->GetLoadHandle();
    EXPECT_NE(group & kFileGroupIdBit, 0u);
    EXPECT_NE(m_loads.Load(entry, "r1.bin", never, kLoadArea, 0), 0u);
    EXPECT_NE(m_loads.Load(entry, "r2.bin", never, kLoadArea, 16), 0u);
    EXPECT_EQ(r->GetLoadHandle(), group);
    EXPECT_EQ(m_files.GetGroupPendingCount(group), 3u);
    EXPECT_TRUE(m_loads.Remove(0x1234, false));
    EXPECT_EQ(m_files.GetRequestCount(), 0u);
    EXPECT_EQ(r->GetLoadHandle(), 0u);
    EXPECT_TRUE(r->IsLoadDone());  // still referenced
    EXPECT_EQ(r->GetRefCount(), 1u);
    EXPECT_FALSE(m_loads.Remove(0x1234, false));
    r->DecRef();
}

class ResLoadSmallRingTest : public ResLoadTest {
protected:
    ResLoadSmallRingTest() { m_requestCount = 1; }
};

TEST_F(ResLoadSmallRingTest, FullRequestRingLeavesTheEntryForTheSweep) {
    TestKind* a = Request("r0.bin");
    a->AddRef();
    TestKind* b = Request("r1.bin");
    b->AddRef();
    EXPECT_EQ(b->GetLoadHandle(), 0u);  // no request slot
    EXPECT_EQ(m_loads.GetCount(), 2u);
    m_loads.Sweep();
    EXPECT_EQ(m_loads.GetCount(), 1u);  // b's entry went; a's load runs on
    EXPECT_FALSE(b->IsLoaded());
    for (int i = 0; i < 4 && !a->IsLoaded(); ++i) Frame();
    EXPECT_TRUE(a->IsLoaded());
    // b is done (the attempt ended while referenced); let it go and request it afresh.
    b->DecRef();
    Frame();
    b = Request("r1.bin");
    b->AddRef();
    for (int i = 0; i < 4 && !b->IsLoaded(); ++i) Frame();
    EXPECT_EQ(Bytes(b), "res 1");
    a->DecRef();
    b->DecRef();
}

TEST_F(ResLoadTest, KindRefusingItsBytesStaysEmptyAndTheBufferIsFreed) {
    CResPack* pack = RequestResource<CResPack, &SetupResourceKind<CResPack>>("bad.pack", kLoadArea, &m_packs);
    ASSERT_NE(pack, nullptr);
    pack->AddRef();
    for (int i = 0; i < 4 && pack->IsLoadPending(); ++i) Frame();
    EXPECT_FALSE(pack->IsLoaded());
    EXPECT_TRUE(pack->IsLoadDone());
    EXPECT_EQ(pack->GetHeaderWord(), 0x4B503751u);  // "Q7PK" of the empty header
    pack->DecRef();
    Frame();
    // TearDown checks that no block is left.
}

}  // namespace
}  // namespace varo
