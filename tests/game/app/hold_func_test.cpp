// Held calls: the keyed find through the key index and along the used chain; start, update and
// release over frames; refreshes; full lists; the start-up list and the manager type's hook.
#include "game/system/hold_func.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/hash.h"

#include "tests/support/test_allocator.h"

namespace vesk {
namespace {

TEST(HoldFuncFind, KeyedAndChainPathsFindTheFirstOfAKey) {
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope(&alloc, {7});
    for (const bool keyed : {true, false}) {
        SCOPED_TRACE(keyed ? "key index" : "chain");
        HoldFuncList list;
        ASSERT_TRUE(list.Create(7, 8, keyed));
        EXPECT_EQ(list.Find(5), nullptr);  // empty
        HOLD_FUNC_INFO info;
        for (const uint32_t key : {9u, 5u, 0u, 5u}) {
            info.holdKey = key;
            info.argumentCount = static_cast<uint16_t>(list.GetCount());
            list.CopyInsert(info);
        }
        const HOLD_FUNC_INFO* five = FindHoldFunc(list, 5);
        ASSERT_NE(five, nullptr);
        EXPECT_EQ(five->argumentCount, 1);  // the first 5 inserted comes first in both orders here
        const varo::ListNode* zero = list.Find(0);
        ASSERT_NE(zero, nullptr);
        EXPECT_EQ(list.GetElement(zero)->argumentCount, 2);
        EXPECT_EQ(list.GetSlot(zero), 2);  // the link record's position is the element index
        EXPECT_EQ(list.Find(6), nullptr);
        list.Release();
    }
}

}  // namespace
}  // namespace vesk

namespace vesk {
using varo::operator""_h;
namespace {

// Counting callbacks: what each saw, in call order.
struct HoldCall {
    char kind;  // 's'tart, 'u'pdate, 'r'elease
    uint32_t key;
    uint16_t count;
    int32_t first;  // the first argument's integer, or -1 with none
};
std::vector<HoldCall>* g_holdCalls = nullptr;

bool Record(char kind, uint32_t key, const varo::ScriptValue* args, uint16_t count) {
    g_holdCalls->push_back({kind, key, count, count != 0 ? args[0].value.i : -1});
    return true;
}
bool OnStart(uint32_t key, const varo::ScriptValue* args, uint16_t count) {
    return Record('s', key, args, count);
}
bool OnUpdate(uint32_t key, const varo::ScriptValue* args, uint16_t count) {
    return Record('u', key, args, count);
}
bool OnRelease(uint32_t key, const varo::ScriptValue* args, uint16_t count) {
    return Record('r', key, args, count);
}

class HeldCalls : public ::testing::Test {
protected:
    void SetUp() override {
        g_holdCalls = &calls;
        ASSERT_TRUE(CreateHoldFuncList(&list, 4));
    }
    void TearDown() override {
        list.Release();
        g_holdCalls = nullptr;
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }
    static HOLD_FUNC_REQUEST Request(uint32_t key, std::initializer_list<int32_t> values) {
        HOLD_FUNC_REQUEST r = MakeHoldFuncRequest(key);
        r.start = &OnStart;
        r.update = &OnUpdate;
        r.release = &OnRelease;
        for (const int32_t v : values) {
            r.arguments[r.argumentCount].value.i = v;
            r.arguments[r.argumentCount].type = varo::kScriptInt;
            ++r.argumentCount;
        }
        return r;
    }
    std::string Kinds() const {
        std::string s;
        for (const HoldCall& c : calls) s += c.kind;
        return s;
    }

    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kHoldFuncArea}};
    HoldFuncList list;
    std::vector<HoldCall> calls;
};

TEST_F(HeldCalls, IssuedEveryFrameStartsOnceUpdatesAfterNeverReleases) {
    const uint32_t key = "cam_Offset_HOLD"_h;
    for (int frame = 0; frame < 4; ++frame) {
        EXPECT_EQ(AddHoldFunc(&list, Request(key, {frame})), key);
        UpdateHoldFuncs(&list);
    }
    EXPECT_EQ(Kinds(), "suuu");
    EXPECT_EQ(calls[3].first, 3);
    EXPECT_EQ(list.GetCount(), 1u);
}

TEST_F(HeldCalls, IssuedOnceSurvivesOneWalkAndGoesAtTheNext) {
    const uint32_t key = "EV_MOTION_BLUR"_h;
    EXPECT_EQ(AddHoldFunc(&list, Request(key, {7, 8})), key);
    EXPECT_EQ(FindHoldFunc(list, key)->held, 1);
    UpdateHoldFuncs(&list);
    EXPECT_EQ(FindHoldFunc(list, key)->held, 0);
    EXPECT_EQ(Kinds(), "s");
    UpdateHoldFuncs(&list);
    EXPECT_EQ(Kinds(), "sr");
    EXPECT_EQ(calls[1].count, 2);
    EXPECT_EQ(calls[1].first, 7);
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_EQ(FindHoldFunc(list, key), nullptr);
}

TEST_F(HeldCalls, RefreshReplacesOnlyTheFirstArgumentsAndKeepsCallbacks) {
    const uint32_t key = 42;
    AddHoldFunc(&list, Request(key, {1, 2, 3}));
    HOLD_FUNC_REQUEST refresh = Request(key, {9});
    refresh.update = nullptr;  // a refresh keeps the callbacks the entry was made with
    refresh.start = nullptr;
    EXPECT_EQ(AddHoldFunc(&list, refresh), key);
    const HOLD_FUNC_INFO* entry = FindHoldFunc(list, key);
    EXPECT_EQ(entry->argumentCount, 1);
    EXPECT_EQ(entry->arguments[0].value.i, 9);
    EXPECT_EQ(entry->arguments[1].value.i, 2);  // later arguments keep their old values
    EXPECT_EQ(entry->arguments[2].value.i, 3);
    EXPECT_EQ(Kinds(), "su");
    EXPECT_EQ(calls[1].first, 9);  // the update saw the new arguments
    EXPECT_EQ(calls[1].count, 1);
    // A request without arguments stores none; its callbacks get the count 0.
    AddHoldFunc(&list, Request(43, {}));
    EXPECT_EQ(calls.back().count, 0);
    EXPECT_EQ(FindHoldFunc(list, 43)->arguments[0].type, 0u);  // zeroed, not copied
}

TEST_F(HeldCalls, EntryWithoutReleaseCallbackNeverExpires) {
    HOLD_FUNC_REQUEST r = Request(5, {});
    r.release = nullptr;
    AddHoldFunc(&list, r);
    for (int i = 0; i < 3; ++i) UpdateHoldFuncs(&list);
    EXPECT_EQ(list.GetCount(), 1u);
    EXPECT_EQ(AddHoldFunc(&list, r), 5u);  // still refreshed by its key
    EXPECT_EQ(Kinds(), "su");
}

TEST_F(HeldCalls, FullListRefusesNewAndRefreshAndTooManyArgumentsAreRefused) {
    for (uint32_t key = 1; key <= 4; ++key) EXPECT_EQ(AddHoldFunc(&list, Request(key, {})), key);
    calls.clear();
    EXPECT_EQ(AddHoldFunc(&list, Request(9, {})), 0u);
    EXPECT_EQ(AddHoldFunc(&list, Request(2, {5})), 0u);  // even a refresh
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(FindHoldFunc(list, 2)->argumentCount, 0);
    UpdateHoldFuncs(&list);
    UpdateHoldFuncs(&list);
    EXPECT_EQ(list.GetCount(), 0u);
    HOLD_FUNC_REQUEST tooMany = Request(11, {});
    tooMany.argumentCount = 17;
    EXPECT_EQ(AddHoldFunc(&list, tooMany), 0u);
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_EQ(AddHoldFunc(nullptr, Request(1, {})), 0u);
}

TEST(HeldCallsStartup, ListFromConfigurationValueAndManagerHook) {
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope(&alloc, {kHoldFuncArea});
    std::vector<HoldCall> calls;
    g_holdCalls = &calls;
    // Only the low 16 bits count; when they are 0 the list is not created but still published.
    SetupHoldFuncList(0x10000u);
    ASSERT_EQ(GetHoldFuncList(), &GetStaticHoldFuncList());
    EXPECT_FALSE(GetHoldFuncList()->IsCreated());
    HOLD_FUNC_REQUEST r = MakeHoldFuncRequest(1);
    r.start = &OnStart;
    r.release = &OnRelease;
    EXPECT_EQ(AddHoldFunc(GetHoldFuncList(), r), 0u);
    SetupHoldFuncList(0x10003u);
    EXPECT_EQ(GetHoldFuncList()->GetCapacity(), 3u);
    EXPECT_EQ(AddHoldFunc(GetHoldFuncList(), r), 1u);
    // The hook walks only in phase 0x2 and answers true for every phase.
    EXPECT_TRUE(HoldFuncManagerPreUpdate(nullptr, 0x4));
    EXPECT_TRUE(HoldFuncManagerPreUpdate(nullptr, 0x4));
    EXPECT_EQ(GetHoldFuncList()->GetCount(), 1u);
    EXPECT_TRUE(HoldFuncManagerPreUpdate(nullptr, 0x2));
    EXPECT_TRUE(HoldFuncManagerPreUpdate(nullptr, 0x2));
    EXPECT_EQ(GetHoldFuncList()->GetCount(), 0u);
    // The teardown releases without calling release callbacks.
    AddHoldFunc(GetHoldFuncList(), r);
    ReleaseHoldFuncList();
    EXPECT_EQ(calls.size(), 3u);  // start, release, start
    SetHoldFuncList(nullptr);
    EXPECT_TRUE(HoldFuncManagerPreUpdate(nullptr, 0x2));  // nothing published: nothing to walk
    g_holdCalls = nullptr;
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

}  // namespace
}  // namespace vesk
