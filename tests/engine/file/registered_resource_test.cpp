// Registered resources over the file layer: the reference counts of first and later
// acquisitions, the one load they start, the completion that hands the bytes over (or only ends
// the load), a second object of the same id, a full load manager, acquisition by id, and the
// release that empties a resource at its last reference. Also the get-or-create of a kind's list.
#include "engine/file/registered_resource.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/file/file_load_manager.h"
#include "engine/file/res_data_registry.h"
#include "engine/file/res_load_manager.h"
#include "engine/file/res_raw_data.h"
#include "engine/file/res_request.h"
#include "tests/engine/file/file_test_fixture.h"

namespace varo {
namespace {

constexpr uint8_t kDataArea = 20;

// A registered resource whose completion keeps a copy of the bytes and the allocator id.
struct NamedTable : CResData {
    std::string bytes;
    uint8_t deliveredArea = 0;
    int completions = 0;
    int releases = 0;
    bool Parse(const void*, uint32_t) override { return false; }
    void Release() override {
        ++releases;
        bytes.clear();
    }
    bool IsLoaded() const override { return !bytes.empty(); }
    uint32_t GetHeaderWord() const override { return 0; }
    uint32_t GetDataSize() const override { return static_cast<uint32_t>(bytes.size()); }

    static bool Keep(uint8_t areaId, CResData* self, void* data, uint32_t size) {
        auto* table = static_cast<NamedTable*>(self);
        ++table->completions;
        table->deliveredArea = areaId;
        table->bytes.assign(static_cast<const char*>(data), size);
        return true;
    }
};

class RegisteredResourceTest : public ::testing::Test, public test::FileLayerFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.Write("data/event.bin", "event data"));
        IAllocator* entries[kAreaCount] = {};
        entries[5] = entries[6] = entries[20] = entries[kResListAreaId] = &alloc;
        InstallAllocatorTable(entries);
        Start(0);
        FILE_LOADER_INIT init;
        init.requestCount = 8;
        init.groupCount = 2;
        init.cacheCount = 2;
        ASSERT_TRUE(m_files.Initialize(init));
        m_previousFiles = CResLoadManager::SetFileLoadManager(&m_files);
        m_previousManager = CResLoadManager::SetCurrent(&m_loads);
        m_previousRegistry = SetResDataRegistry(&m_registry);
        ASSERT_TRUE(m_loads.Create(kResListAreaId, 1));
        ASSERT_TRUE(m_registry.Create(kResListAreaId, 4, true));
        for (NamedTable* table : {&m_event, &m_text}) table->m_completion = &NamedTable::Keep;
        ASSERT_NE(m_registry.AddWithKey(&m_event, "EventData"_h), nullptr);
        ASSERT_NE(m_registry.AddWithKey(&m_text, "TextData"_h), nullptr);
    }
    void TearDown() override {
        m_registry.Release();
        m_loads.Release();
        m_files.Finalize();
        SetResDataRegistry(m_previousRegistry);
        CResLoadManager::SetCurrent(m_previousManager);
        CResLoadManager::SetFileLoadManager(m_previousFiles);
        Stop();
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            plat::fs::WaitLoaderIdle();
            files.Update();
            m_files.Update();
            m_loads.Sweep();
        }
    }

    FileLoadManager m_files;
    CResLoadManager m_loads;
    CResDataRegistry m_registry;
    NamedTable m_event;
    NamedTable m_text;
    FileLoadManager* m_previousFiles = nullptr;
    CResLoadManager* m_previousManager = nullptr;
    CResDataRegistry* m_previousRegistry = nullptr;
};

TEST_F(RegisteredResourceTest, FirstAcquisitionLoadsOnceAndCountsTwo) {
    EXPECT_EQ(FindResource("EventData"_h), &m_event);
    EXPECT_EQ(FindResource("Nothing"_h), nullptr);
    EXPECT_EQ(FindResource(0), nullptr);

    ASSERT_TRUE(AcquireResource(kDataArea, &m_event, "event.bin"));
    EXPECT_EQ(m_event.GetRefCount(), 2u);  // the caller's and the load entry's
    EXPECT_EQ(m_event.m_pathHash, CalcNameHash("event.bin"));
    EXPECT_TRUE(m_event.IsLoadPending());
    ASSERT_TRUE(AcquireResource(kDataArea, &m_event, "event.bin"));
    EXPECT_EQ(m_event.GetRefCount(), 3u);
    EXPECT_EQ(m_loads.GetCount(), 1u);  // one load for both

    for (int i = 0; i < 6 && m_event.completions == 0; ++i) Frames(1);
    EXPECT_EQ(m_event.completions, 1);
    EXPECT_EQ(m_event.bytes, "event data");
    EXPECT_EQ(m_event.deliveredArea, kDataArea);  // the object's allocator id
    EXPECT_FALSE(m_event.IsLoadPending());
    EXPECT_TRUE(m_event.IsLoadDone());
    EXPECT_EQ(m_loads.GetCount(), 0u);
    EXPECT_EQ(m_event.GetRefCount(), 2u);  // the entry gave its reference back

    // The last release empties the resource once; it stays registered.
    EXPECT_EQ(ReleaseResourceReference(&m_event), 1u);
    EXPECT_EQ(m_event.releases, 0);
    EXPECT_EQ(ReleaseResourceReference(&m_event), 0u);
    EXPECT_EQ(m_event.releases, 1);
    EXPECT_EQ(ReleaseResourceReference(&m_event), 0u);
    EXPECT_EQ(m_event.releases, 1);
    EXPECT_EQ(FindResource("EventData"_h), &m_event);
}

TEST_F(RegisteredResourceTest, RefusalsChangeNothing) {
    // By id: nothing registered under it.
    EXPECT_FALSE(AcquireResourceById(kDataArea, "Nothing"_h, "event.bin"));
    EXPECT_FALSE(AcquireResource(kDataArea, nullptr, "event.bin"));

    // Another object of a queued id, still unreferenced, is refused.
    ASSERT_TRUE(AcquireResourceById(kDataArea, "EventData"_h, "event.bin"));
    NamedTable twin;
    twin.SetNameHash("EventData"_h);
    EXPECT_FALSE(AcquireResource(kDataArea, &twin, "event.bin"));
    EXPECT_EQ(twin.GetRefCount(), 0u);

    // The manager (capacity 1) is full: no load, no count.
    EXPECT_FALSE(AcquireResource(kDataArea, &m_text, "text.bin"));
    EXPECT_EQ(m_text.GetRefCount(), 0u);
    EXPECT_FALSE(m_text.IsLoadPending());
    Frames(4);
}

TEST_F(RegisteredResourceTest, FailedLoadOnlyEndsTheEntry) {
    ASSERT_TRUE(AcquireResource(kDataArea, &m_text, "missing.bin"));
    for (int i = 0; i < 6 && m_loads.GetCount() != 0; ++i) Frames(1);
    EXPECT_EQ(m_loads.GetCount(), 0u);
    EXPECT_EQ(m_text.completions, 0);  // no bytes: the function is not called
    EXPECT_EQ(m_text.GetRefCount(), 1u);
    EXPECT_FALSE(m_text.IsLoaded());
    EXPECT_FALSE(m_text.IsLoadPending());
}

TEST(FindOrCreateResourceTest, FindsOrMakesByKeyAndSaysWhetherALoadIsNeeded) {
    test::TestAllocator alloc;
    test::AllocatorTableScope scope{&alloc, {kResListAreaId}};
    struct Kind : CResRawData {};
    TResList<Kind> list;
    ASSERT_TRUE(list.CreateResourceList(kResListAreaId, 1));
    bool needsLoad = false;
    Kind* made = FindOrCreateResource<Kind>(0x42, &needsLoad, &list);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(needsLoad);
    EXPECT_EQ(made->GetNameHash(), 0x42u);
    // Found again before any load began: still to be loaded; once its load is over, not.
    EXPECT_EQ(FindOrCreateResource<Kind>(0x42, &needsLoad, &list), made);
    EXPECT_TRUE(needsLoad);
    made->SetLoadDone();
    EXPECT_EQ(FindOrCreateResource<Kind>(0x42, &needsLoad, &list), made);
    EXPECT_FALSE(needsLoad);
    EXPECT_EQ(GetOrAddResource<Kind>(0x42, &list), made);
    EXPECT_EQ(FindOrCreateResource<Kind>(0x43, &needsLoad, &list), nullptr);  // full
    EXPECT_FALSE(needsLoad);
    EXPECT_EQ(GetOrAddResource<Kind>(0x43, &list), nullptr);
    EXPECT_EQ(FindOrCreateResource<Kind>(0, &needsLoad, &list), nullptr);
    list.Release();
}

}  // namespace
}  // namespace varo
