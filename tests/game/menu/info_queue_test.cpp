// The info queue over a recording handler: handles and generations, the duplicate refusal, the
// shown record and its closing, purge and clear; and the general window's entries and menus.
#include "game/menu/info_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "game/menu/menu_controller.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Entries are plain ints; `keep` decides KeepShowing; every call is logged.
class RecordingHandler final : public CInfoQueueInterface {
public:
    bool IsOpen() override { return keep; }
    bool KeepShowing(INFO_QUEUE_RECORD&, bool closeNow) override { return keep && !closeNow; }
    bool Show(INFO_QUEUE_RECORD& record) override {
        log.push_back("show" + std::to_string(*static_cast<int*>(record.entry)));
        return true;
    }
    void Close(INFO_QUEUE_RECORD& record) override {
        log.push_back("close" + std::to_string(*static_cast<int*>(record.entry)));
    }
    void Release(INFO_QUEUE_RECORD& record) override {
        log.push_back("release" + std::to_string(*static_cast<int*>(record.entry)));
    }
    bool Accept(const void* request, INFO_QUEUE_RECORD& record, bool pending, bool same) override {
        if (refuseDuplicates && pending && same) return false;
        *static_cast<int*>(record.entry) = *static_cast<const int*>(request);
        return true;
    }
    void* GetEntry(uint32_t index) override { return &entries[index]; }
    void ResetEntry(uint32_t index) override { entries[index] = -1; }

    int entries[kEntryCount] = {};
    bool keep = true;
    bool refuseDuplicates = false;
    std::vector<std::string> log;
};

class InfoQueueTest : public ::testing::Test {
protected:
    void SetUp() override { queue.handler = &handler; }
    uint32_t Push(int value, uint32_t kind = 1, uint8_t purge = 0) {
        return PushInfoMessage(queue, &value, kind, purge);
    }
    RecordingHandler handler;
    CInfoQueue queue;
};

TEST_F(InfoQueueTest, HandlesCarryAGenerationAndTheIndexAndAFullQueueRefuses) {
    const uint32_t a = Push(10);
    const uint32_t b = Push(11);
    EXPECT_EQ(a & 0xFFFF, 0u);
    EXPECT_EQ(b & 0xFFFF, 1u);
    EXPECT_NE(a >> 16, 0u);
    EXPECT_EQ((b >> 16), ((a >> 16) + 1) & 0xFFFF);
    for (int i = 2; i < 32; ++i) EXPECT_NE(Push(i), 0u);
    EXPECT_EQ(Push(99), 0u);
    EXPECT_EQ(queue.count, 32u);
    CInfoQueue unbound;
    int value = 1;
    EXPECT_EQ(PushInfoMessage(unbound, &value, 1, 0), 0u);
}

TEST_F(InfoQueueTest, TheHandlerSeesWaitingAndSameKindAndARefusalFreesTheRecord) {
    handler.refuseDuplicates = true;
    EXPECT_NE(Push(1, 5), 0u);
    EXPECT_NE(Push(2, 6), 0u);  // another kind
    EXPECT_EQ(Push(3, 5), 0u);  // same kind waiting
    EXPECT_EQ(queue.records[2].handle, 0u);
    EXPECT_EQ(queue.count, 2u);
}

TEST_F(InfoQueueTest, MessagesShowInOrderWhileTheShownOneIsKept) {
    Push(1);
    Push(2);
    handler.keep = false;
    EXPECT_TRUE(UpdateInfoQueue(queue));
    EXPECT_EQ(queue.count, 1u);
    handler.keep = true;
    EXPECT_TRUE(UpdateInfoQueue(queue));  // kept: nothing else happens
    EXPECT_EQ(handler.log, (std::vector<std::string>{"show1"}));
    handler.keep = false;
    EXPECT_TRUE(UpdateInfoQueue(queue));
    EXPECT_FALSE(UpdateInfoQueue(queue));  // nothing left
    EXPECT_EQ(handler.log, (std::vector<std::string>{"show1", "show2"}));
    EXPECT_EQ(queue.head, nullptr);
}

TEST_F(InfoQueueTest, PurgeDropsMarkedRecordsAndClearReleasesAndClosesButKeepsTheHandler) {
    Push(1, 1, 1);
    Push(2, 1, 0);
    Push(3, 1, 1);
    PurgeClosedInfoEntries(queue);
    EXPECT_EQ(handler.log, (std::vector<std::string>{"release1", "release3"}));
    EXPECT_EQ(queue.count, 1u);
    Push(4);
    UpdateInfoQueue(queue);  // shows 2
    handler.log.clear();
    ClearInfoQueue(queue);
    EXPECT_EQ(handler.log, (std::vector<std::string>{"release4", "close2"}));
    EXPECT_EQ(queue.handler, &handler);
    EXPECT_EQ(queue.count, 0u);
    CInfoQueue unbound;  // destroyed without a handler: nothing to release
}

TEST(InfoQueueGeneralWin, EntriesStartAtTwoSecondsAndTheWindowFollowsTheTime) {
    CInfoQueueGeneralWin& handler = GetInfoQueueGeneralWin();
    handler.ResetEntry(3);
    EXPECT_EQ(static_cast<INFO_GENERAL_WIN_ENTRY*>(handler.GetEntry(3))->time, 2.0f);
    EXPECT_EQ(static_cast<INFO_ANNOUNCE_ENTRY*>(GetInfoQueueAnnounceLog().GetEntry(0))->time, 2.0f);

    varo::test::TestAllocator area;
    varo::test::AllocatorTableScope areas{&area, {29}};
    CMenuController controller;
    ASSERT_TRUE(controller.Init(29, 29, 8, 8));
    SetMenuController(&controller);
    CInfoQueue queue;
    queue.handler = &handler;
    INFO_GENERAL_WIN_ENTRY message;
    message.textId = "MSG_SAVED";
    message.time = -1.0f;  // a negative time becomes the default
    const uint32_t first = PushInfoMessage(queue, &message, 14, 0);
    ASSERT_NE(first, 0u);
    EXPECT_EQ(static_cast<INFO_GENERAL_WIN_ENTRY*>(queue.records[0].entry)->time, 2.0f);
    EXPECT_EQ(PushInfoMessage(queue, &message, 0, 0), first + 0x10001);  // kind 14 is never a duplicate
    EXPECT_EQ(PushInfoMessage(queue, &message, 0, 0), 0u);  // kind 0 twice: refused
    message.force = 1;
    EXPECT_NE(PushInfoMessage(queue, &message, 0, 0), 0u);

    EXPECT_TRUE(UpdateInfoQueue(queue));
    EXPECT_TRUE(IsMenuScreenOpen("general_window"_h));
    EXPECT_TRUE(UpdateInfoQueue(queue));  // kept while the window is open
    EXPECT_EQ(queue.count, 2u);
    ShowInfoMessage(queue, 0, true);  // forced close
    EXPECT_FALSE(IsMenuScreenOpen("general_window"_h));
    ClearInfoQueue(queue);
    SetMenuController(nullptr);
}

}  // namespace
}  // namespace vesk
