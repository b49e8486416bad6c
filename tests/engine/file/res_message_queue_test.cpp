// Resource message queue: immediate and deferred calls, group counts against outside holders,
// full and failed cases, slot order, serial 0, callbacks that post or cancel during Process, and
// the start-up's slot count.
#include "engine/file/res_message_queue.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/file/res_base.h"
#include "engine/runtime/system_config.h"
#include "tests/support/test_allocator.h"

namespace varo {
namespace {

// Resource whose load state is two plain flags, so a test moves it along by assignment: pending
// alone is loading, loaded is ready, neither is failed. A new one starts out loading, so a mode 0
// post on it has to wait.
class FakeRes final : public CResBase {
public:
    void Release() override { loaded = false; }
    bool IsLoaded() const override { return loaded; }
    uint32_t GetHeaderWord() const override { return 0; }
    bool IsLoadPending() const override { return pending; }
    uint32_t GetDataSize() const override { return 0; }
    bool loaded = false;
    bool pending = true;
};

struct Call {
    CResBase* resource;
    uint32_t count;
    int64_t first;
};
std::vector<Call> g_calls;
// Callbacks are handed no queue, so those that act on it during Process reach it here; SetUp
// points it at the fixture's own queue.
ResMessageQueue* g_queue = nullptr;
// Read only when RecordAndCancel runs, so a test may fill it in after posting that callback.
uint32_t g_cancelId = 0;
RES_MESSAGE_REQUEST g_repost{};

// args is read only when count is above 0; a call without arguments is recorded with first as -1.
void Record(CResBase* resource, const ParamValue* args, uint32_t count) {
    g_calls.push_back({resource, count, count > 0 ? static_cast<int64_t>(args[0].m_data) : -1});
}
void RecordAndCancel(CResBase* resource, const ParamValue* args, uint32_t count) {
    Record(resource, args, count);
    g_queue->Cancel(g_cancelId);
}
void RecordAndRepost(CResBase* resource, const ParamValue* args, uint32_t count) {
    Record(resource, args, count);
    g_queue->Post(g_repost);
}

class ResMessageQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The globals outlive each fixture, so calls left by an earlier test would upset the
        // counts. g_cancelId and g_repost are not reset: a test sets them before use.
        g_calls.clear();
        g_queue = &m_queue;
    }
    void TearDown() override {
        // The test body's resources are already gone here, and Destroy drops the references of
        // waiting entries. A test that leaves an entry waiting must therefore destroy the queue
        // itself first.
        m_queue.Destroy();
        EXPECT_EQ(m_alloc.LiveBlocks(), 0u);
    }
    // Passes five arguments, one more than a callback receives.
    RES_MESSAGE_REQUEST Req(FakeRes& res, uint8_t mode, ResMessageCallback cb = &Record) {
        return RES_MESSAGE_REQUEST{cb, &res, m_args, 5, mode};
    }

    // Declared before the scope and the queue, so it is destroyed after both.
    test::TestAllocator m_alloc{"RESMSG"};
    test::AllocatorTableScope m_scope{&m_alloc, {ResMessageQueue::kDefaultArea}};
    ResMessageQueue m_queue;
    ParamValue m_args[5] = {};
};

TEST_F(ResMessageQueueTest, LoadedResourceCallsAtOnceAndLoadingOneWaits) {
    ASSERT_TRUE(m_queue.Create(4));
    FakeRes res;
    res.loaded = true;
    m_args[0].m_data = 77;
    // pending is still true here, so loaded alone decides. The answer 0 means that nothing was
    // queued, which covers a call made at once as well as a refusal.
    EXPECT_EQ(m_queue.Post(Req(res, 0)), 0u);
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].count, 4u);  // at most four arguments
    EXPECT_EQ(g_calls[0].first, 77);
    EXPECT_EQ(res.GetRefCount(), 0u);
    EXPECT_EQ(m_queue.GetUsedCount(), 0u);

    FakeRes loading;
    const uint32_t id = m_queue.Post(Req(loading, 0));
    EXPECT_NE(id, 0u);
    EXPECT_EQ(loading.GetRefCount(), 1u);
    m_queue.Process();
    EXPECT_EQ(g_calls.size(), 1u);
    loading.loaded = true;
    loading.pending = false;
    m_queue.Process();
    ASSERT_EQ(g_calls.size(), 2u);
    EXPECT_EQ(g_calls[1].resource, &loading);
    EXPECT_EQ(loading.GetRefCount(), 0u);
    EXPECT_EQ(m_queue.Find(id), nullptr);
}

TEST_F(ResMessageQueueTest, ModeOneWaitsForOutsideHoldersToLetGo) {
    ASSERT_TRUE(m_queue.Create(4));
    FakeRes res;
    res.loaded = true;
    res.pending = false;
    res.AddRef();  // the outside holder
    m_queue.Post(Req(res, 1));
    m_queue.Post(Req(res, 1));
    // One outside reference plus one per entry gives 3. Mode 1 queued both entries although the
    // resource is loaded.
    EXPECT_EQ(res.GetRefCount(), 3u);
    m_queue.Process();
    EXPECT_TRUE(g_calls.empty());
    res.DecRef();
    m_queue.Process();
    // With the outside holder gone, 2 references stand against 2 entries, and both fire in one
    // Process: entries for the same resource do not count as outside holders to each other.
    EXPECT_EQ(g_calls.size(), 2u);
    EXPECT_EQ(res.GetRefCount(), 0u);
    EXPECT_EQ(m_queue.GetUsedCount(), 0u);
}

TEST_F(ResMessageQueueTest, FullQueueFailedResourceOtherModesAndBadRequests) {
    ASSERT_TRUE(m_queue.Create(2));
    FakeRes res, failed;
    EXPECT_EQ(m_queue.Post({nullptr, &res, nullptr, 0, 0}), 0u);
    EXPECT_EQ(m_queue.Post({&Record, nullptr, nullptr, 0, 0}), 0u);
    // An unknown mode is still accepted: it takes one of the two slots and holds a reference.
    EXPECT_NE(m_queue.Post(Req(res, 7)), 0u);  // never fires
    EXPECT_NE(m_queue.Post(Req(failed, 0)), 0u);
    EXPECT_EQ(res.GetRefCount(), 1u);
    EXPECT_EQ(m_queue.Post(Req(res, 0)), 0u);  // full: the reference is given back
    EXPECT_EQ(res.GetRefCount(), 1u);
    failed.pending = false;  // neither loading nor loaded: dropped without a call
    res.loaded = true;
    m_queue.Process();
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(failed.GetRefCount(), 0u);
    EXPECT_EQ(m_queue.GetUsedCount(), 1u);
    m_queue.Destroy();  // the remaining entry's reference goes with the queue
    EXPECT_EQ(res.GetRefCount(), 0u);
}

TEST_F(ResMessageQueueTest, SlotOrderAfterTheHintWrapsAndSerialSkipsZero) {
    ASSERT_TRUE(m_queue.Create(3));
    FakeRes r0, r1, r2, r3;
    // An id is the serial shifted left by 16, plus the slot. After 0xFFFF the serial would wrap to
    // 0, and with slot 0 that gives id 0, the answer for "not queued"; so it goes on to 1 and the
    // id is 0x10000.
    m_queue.SetSerial(0xFFFF);
    const uint32_t a = m_queue.Post(Req(r0, 0));
    EXPECT_EQ(a, (1u << 16) | 0u);  // serial 0 skipped: slot 0 never gets id 0
    m_queue.Post(Req(r1, 0));
    m_queue.Post(Req(r2, 0));
    m_queue.Cancel(a);
    m_queue.Cancel(a);  // stale: nothing
    EXPECT_EQ(m_queue.GetUsedCount(), 2u);
    m_queue.Post(Req(r3, 0));  // hint at 2 wraps to slot 0
    for (FakeRes* r : {&r0, &r1, &r2, &r3}) r->loaded = true;
    m_queue.Process();
    ASSERT_EQ(g_calls.size(), 3u);
    // r3 was posted last but took the slot freed by r0, and Process goes by slot: 0 is r3, 1 is
    // r1, 2 is r2.
    EXPECT_EQ(g_calls[0].resource, &r3);
    EXPECT_EQ(g_calls[1].resource, &r1);
    EXPECT_EQ(g_calls[2].resource, &r2);
}

TEST_F(ResMessageQueueTest, CallbacksThatCancelOrPostDuringProcess) {
    ASSERT_TRUE(m_queue.Create(4));
    FakeRes a, b, c;
    m_queue.Post(Req(a, 7));  // never fires
    m_queue.Post(Req(b, 0, &RecordAndCancel));
    g_cancelId = m_queue.Post(Req(a, 0));  // would fire, but the callback before it cancels it
    m_queue.Cancel(m_queue.Post(Req(c, 0)));
    a.loaded = b.loaded = true;
    m_queue.Process();
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].resource, &b);
    // a had two references, from the mode 7 entry and the cancelled one; cancelling gave back only
    // its own.
    EXPECT_EQ(a.GetRefCount(), 1u);

    g_calls.clear();
    g_repost = Req(c, 0);
    // b is still loaded from the first half, and Post would call it at once instead of leaving it
    // to Process.
    b.loaded = false;
    m_queue.Post(Req(b, 0, &RecordAndRepost));
    b.loaded = true;
    m_queue.Process();  // the reposted entry waits for the next Process
    EXPECT_EQ(g_calls.size(), 1u);
    c.loaded = true;
    m_queue.Process();
    EXPECT_EQ(g_calls.size(), 2u);
    EXPECT_EQ(c.GetRefCount(), 0u);
    m_queue.Destroy();  // before the resources go
    EXPECT_EQ(a.GetRefCount(), 0u);
}

TEST_F(ResMessageQueueTest, CreateFailsWithoutMemoryAndClampsCapacity) {
    m_alloc.SetFailing(true);
    EXPECT_FALSE(m_queue.Create(8));
    EXPECT_EQ(m_queue.GetCapacity(), 0u);
    FakeRes res;
    // A queue without slots refuses like a full one and keeps no reference.
    EXPECT_EQ(m_queue.Post(Req(res, 0)), 0u);
    EXPECT_EQ(res.GetRefCount(), 0u);
    m_alloc.SetFailing(false);
    // Clamped, not cut to 16 bits, which would give 4464. The slot has to fit the low half of an
    // id.
    ASSERT_TRUE(m_queue.Create(70000));
    EXPECT_EQ(m_queue.GetCapacity(), 65535u);
}

TEST_F(ResMessageQueueTest, StartUpCapacityDefaultsTo1280) {
    // The default shows only if no configured value is left from before.
    ResetSystemConfig();
    ASSERT_TRUE(CreateResMessageQueueFromConfig());
    EXPECT_EQ(GetResMessageQueue().GetCapacity(), 1280u);
    // This is the shared queue, not m_queue, so TearDown would not destroy it and its block would
    // fail the leak check.
    GetResMessageQueue().Destroy();
}

// Unlike Create, which clamps, the start-up masks the count: 65536 + 3 becomes 3 and 65536 becomes
// 0. A count of 0 still answers true, with a queue that has no slots.
TEST(ResMessageQueueStartup, OnlyTheLowSixteenBitsOfTheSlotCountCount) {
    test::TestAllocator alloc;
    test::AllocatorTableScope scope(&alloc, {ResMessageQueue::kDefaultArea});
    const struct {
        uint32_t configured;
        uint32_t capacity;
    } kCases[] = {{1280, 1280}, {65536, 0}, {0, 0}, {65536 + 3, 3}};
    for (const auto& c : kCases) {
        EXPECT_TRUE(CreateResMessageQueue(c.configured)) << c.configured;
        EXPECT_EQ(GetResMessageQueue().GetCapacity(), c.capacity) << c.configured;
        EXPECT_TRUE(CreateResMessageQueue(7));  // an existing queue stays as it is
        // With no slots the first call leaves nothing to preserve, so the capacity after the
        // second call is checked only for the other cases.
        if (c.capacity != 0) {
            EXPECT_EQ(GetResMessageQueue().GetCapacity(), c.capacity);
        }
        GetResMessageQueue().Destroy();
        // Destroying an already destroyed queue must do no harm.
        GetResMessageQueue().Destroy();
        EXPECT_EQ(GetResMessageQueue().GetCapacity(), 0u);
    }
    alloc.SetFailing(true);
    EXPECT_FALSE(CreateResMessageQueue(16));
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

}  // namespace
}  // namespace varo
