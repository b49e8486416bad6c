// The info queue over a recording handler: handles and the generation, the duplicate refusal, the
// shown entry and a busy close, purge, drop and clear; and the general window's slots and windows
// over the menu controller.
#include "game/world/info_queue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "game/menu/windows/info_queue_windows.h"
#include "game/menu/windows/menu_general_window.h"
#include "tests/support/peek/game/menu/windows/menu_general_window_peek.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Slots are plain ints; `busy` decides Close; every call is logged with the slot's value.
class RecordingHandler final : public CInfoQueueInterface {
public:
    bool IsOpen(INFO_QUEUE_ENTRY&) override { return busy; }
    bool KeepShowing(INFO_QUEUE_ENTRY& shown, bool force) override {
        Log("close", shown);
        return busy && !force;
    }
    bool Show(INFO_QUEUE_ENTRY& entry, bool) override {
        Log("show", entry);
        return showable;
    }
    bool Close(INFO_QUEUE_ENTRY& shown) override {
        if (shown.data != nullptr) Log("dismiss", shown);
        return true;
    }
    void Release(INFO_QUEUE_ENTRY& entry) override { Log("discard", entry); }
    bool Accept(const void* message, INFO_QUEUE_ENTRY& entry, bool any, bool same) override {
        if (refuseDuplicates && any && same) return false;
        *static_cast<int*>(entry.data) = *static_cast<const int*>(message);
        return true;
    }
    void* GetEntry(uint32_t index) override { return &slots[index]; }
    void ResetEntry(uint32_t index) override { slots[index] = -1; }
    void Log(const char* what, const INFO_QUEUE_ENTRY& entry) {
        log.push_back(what + std::to_string(*static_cast<int*>(entry.data)));
    }

    int slots[kSlotCount] = {};
    bool busy = false;
    bool showable = true;
    bool refuseDuplicates = false;
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

class InfoQueueTest : public ::testing::Test {
protected:
    void SetUp() override { BindInfoQueueHandler(queue, &handler); }
    uint32_t Push(int value, uint32_t kind = 1, uint8_t discardable = 0) {
        return PushInfoMessage(queue, kind, &value, discardable);
    }
    RecordingHandler handler;
    InfoQueue queue;
};

TEST_F(InfoQueueTest, HandlesCarryTheGenerationAndIndexAndThe33rdPushIsRefused) {
    const uint32_t a = Push(10);
    const uint32_t b = Push(11);
    EXPECT_EQ(a & 0xFFFF, 0u);
    EXPECT_EQ(b & 0xFFFF, 1u);
    EXPECT_NE(a >> 16, 0u);
    EXPECT_EQ(b >> 16, (a >> 16) == 0xFFFF ? 1u : (a >> 16) + 1);
    EXPECT_EQ(FindInfoMessage(queue, a), &queue.entries[0]);
    EXPECT_EQ(FindInfoMessage(queue, a + 0x10000), nullptr);  // stale
    EXPECT_EQ(FindInfoMessage(queue, 0), nullptr);
    for (int i = 2; i < 32; ++i) EXPECT_NE(Push(i), 0u);
    EXPECT_EQ(Push(99), 0u);
    EXPECT_EQ(GetWaitingInfoMessageCount(queue), 32u);
    InfoQueue unbound;
    int value = 1;
    EXPECT_EQ(PushInfoMessage(unbound, 1, &value, 0), 0u);
}

TEST_F(InfoQueueTest, TheGenerationSkipsZeroWhenItWraps) {
    uint32_t previous = Push(0) >> 16;
    ClearInfoQueue(queue);
    for (int i = 0; i < 0x10001; ++i) {
        const uint32_t generation = Push(0) >> 16;
        ASSERT_NE(generation, 0u);
        ASSERT_EQ(generation, previous == 0xFFFF ? 1u : previous + 1);
        previous = generation;
        queue.entries[0] = INFO_QUEUE_ENTRY{};
        queue.pending = nullptr;
    }
}

TEST_F(InfoQueueTest, ARefusedPushLeavesItsEntryFree) {
    handler.refuseDuplicates = true;
    EXPECT_NE(Push(1, 5), 0u);
    EXPECT_NE(Push(2, 6), 0u);
    EXPECT_EQ(Push(3, 5), 0u);
    EXPECT_EQ(queue.entries[2].handle, 0u);
    EXPECT_EQ(GetWaitingInfoMessageCount(queue), 2u);
}

TEST_F(InfoQueueTest, MessagesShowInOrderAndABusyCloseKeepsTheShownOne) {
    Push(1);
    Push(2);
    ShowNextInfoMessage(queue, false);
    EXPECT_EQ(GetWaitingInfoMessageCount(queue), 1u);
    handler.busy = true;
    EXPECT_TRUE(IsInfoMessageShowing(queue));
    ShowNextInfoMessage(queue, false);  // busy: nothing changes
    EXPECT_EQ(GetWaitingInfoMessageCount(queue), 1u);
    ShowNextInfoMessage(queue, true);  // forced
    EXPECT_EQ(GetWaitingInfoMessageCount(queue), 0u);
    EXPECT_EQ(handler.log, (Log{"show1", "close1", "close1", "show2"}));
    handler.busy = false;
    handler.showable = false;
    Push(3);
    ShowNextInfoMessage(queue, false);  // a failed show: the entry keeps waiting
    EXPECT_EQ(GetWaitingInfoMessageCount(queue), 1u);
    EXPECT_EQ(queue.shown.data, nullptr);
}

TEST_F(InfoQueueTest, PurgeAndDropTakeOnlyTheirEntriesAndClearDiscardsAndDismisses) {
    Push(1, 1, 1);
    Push(2, 2, 0);
    Push(3, 1, 1);
    Push(4, 2, 0);
    Push(5, 3, 0);
    ShowNextInfoMessage(queue, false);  // shows 1
    handler.log.clear();
    PurgeDiscardableInfoMessages(queue);
    EXPECT_EQ(handler.log, (Log{"discard3"}));
    EXPECT_NE(queue.shown.data, nullptr);  // the shown message stays
    DropInfoMessagesOfKind2(queue);
    EXPECT_EQ(handler.log, (Log{"discard3", "discard2", "discard4"}));
    handler.log.clear();
    ClearInfoQueue(queue);
    EXPECT_EQ(handler.log, (Log{"discard5", "dismiss1"}));
    EXPECT_EQ(queue.handler, &handler);
    EXPECT_EQ(queue.pending, nullptr);
}

TEST(InfoQueueGeneralWin, SlotsStartAtTwoSecondsAndTheWindowFollowsTheTime) {
    CInfoQueueGeneralWin& handler = GetInfoQueueGeneralWin();
    handler.ResetEntry(3);
    EXPECT_EQ(static_cast<GENERAL_WIN_MESSAGE*>(handler.GetEntry(3))->time, 2.0f);
    GetInfoQueueAnnounceLog().ResetEntry(0);
    EXPECT_EQ(static_cast<ANNOUNCE_LOG_MESSAGE*>(GetInfoQueueAnnounceLog().GetEntry(0))->time, 2.0f);

    varo::test::TestAllocator area;
    varo::test::AllocatorTableScope areas{&area, {29}};
    CMenuController controller;
    ASSERT_TRUE(controller.Init(29, 29, 8, 8));
    SetMenuController(&controller);
    {
        InfoQueue queue;
        BindInfoQueueHandler(queue, &handler);
        GENERAL_WIN_MESSAGE message;
        message.name = "MSG_SAVED";
        message.time = -1.0f;  // shown for the default 2 seconds
        ASSERT_NE(PushInfoMessage(queue, 14, &message, 0), 0u);
        EXPECT_EQ(static_cast<GENERAL_WIN_MESSAGE*>(queue.entries[0].data)->time, 2.0f);
        EXPECT_NE(PushInfoMessage(queue, 0, &message, 0), 0u);
        EXPECT_EQ(PushInfoMessage(queue, 0, &message, 0), 0u);  // kind 0 twice without force
        message.force = 1;
        message.time = 0.0f;
        EXPECT_NE(PushInfoMessage(queue, 0, &message, 0), 0u);

        // The first try asks for the screen and the message waits; the next puts it on the screen
        // as a single window (a screen without its script has no window layer to keep showing).
        ShowNextInfoMessage(queue, false);
        EXPECT_TRUE(IsMenuScreenOpen("general_window"_h));
        EXPECT_EQ(GetWaitingInfoMessageCount(queue), 3u);
        ShowNextInfoMessage(queue, false);
        EXPECT_EQ(GetWaitingInfoMessageCount(queue), 2u);
        ASSERT_NE(GetGeneralWindowMenu(false), nullptr);
        EXPECT_TRUE(vesk::MenuGeneralWindowPeek::IsSingle(*GetGeneralWindowMenu(false)));
        EXPECT_FALSE(IsInfoMessageShowing(queue));
        ShowNextInfoMessage(queue, false);
        ShowNextInfoMessage(queue, false);  // no display time: the window waiting for the player
        EXPECT_TRUE(IsMenuScreenOpen("general_window_ctrl"_h));
        ShowNextInfoMessage(queue, false);
        EXPECT_EQ(GetWaitingInfoMessageCount(queue), 0u);
        ASSERT_NE(GetGeneralWindowMenu(true), nullptr);
        EXPECT_TRUE(vesk::MenuGeneralWindowPeek::IsSingle(*GetGeneralWindowMenu(true)));
    }
    SetMenuController(nullptr);
}

// The slots keep their own copy of a pusher's name (the pusher's buffer may be gone when the
// message shows), and a caption's full-length title and body are cut before a split character.
TEST(InfoQueueSlots, NamesAreCopiedAtAcceptAndCaptionTextsCutOnACharacter) {
    INFO_QUEUE_ENTRY entry;
    entry.kind = 14;
    entry.data = GetInfoQueueGeneralWin().GetEntry(5);
    {
        std::string pusher = "MSG_ITEM_GET";
        GENERAL_WIN_MESSAGE message;
        message.name = pusher.c_str();
        ASSERT_TRUE(GetInfoQueueGeneralWin().Accept(&message, entry, false, false));
        pusher.assign(pusher.size(), 'x');
    }
    EXPECT_STREQ(static_cast<GENERAL_WIN_MESSAGE*>(entry.data)->name, "MSG_ITEM_GET");
    entry.data = GetInfoQueueAnnounceLog().GetEntry(2);
    {
        char pusher[] = "LOG_LINE";
        ANNOUNCE_LOG_MESSAGE message;
        message.name = pusher;
        ASSERT_TRUE(GetInfoQueueAnnounceLog().Accept(&message, entry, false, false));
        pusher[0] = '\0';
    }
    EXPECT_STREQ(static_cast<ANNOUNCE_LOG_MESSAGE*>(entry.data)->name, "LOG_LINE");

    CAPTION_MESSAGE caption;
    // 30 bytes of "a" then a two-byte character in the title's last two bytes.
    std::memset(caption.title, 'a', sizeof caption.title);
    caption.title[30] = static_cast<char>(0xC3);
    caption.title[31] = static_cast<char>(0xA9);
    // The body: three-byte characters to its end, the last one cut by the terminator's place.
    for (size_t i = 0; i + 2 < sizeof caption.body; i += 3) {
        caption.body[i] = static_cast<char>(0xE3);
        caption.body[i + 1] = static_cast<char>(0x81);
        caption.body[i + 2] = static_cast<char>(0x82);
    }
    entry.kind = 3;
    entry.data = GetInfoQueueCaption().GetEntry(1);
    ASSERT_TRUE(GetInfoQueueCaption().Accept(&caption, entry, false, false));
    const auto* kept = static_cast<const CAPTION_MESSAGE*>(entry.data);
    EXPECT_EQ(std::strlen(kept->title), 30u);
    EXPECT_EQ(std::strlen(kept->body), 252u);  // 84 whole characters; the 85th would not fit
    GetInfoQueueCaption().ResetEntry(1);
    GetInfoQueueGeneralWin().ResetEntry(5);
    GetInfoQueueAnnounceLog().ResetEntry(2);
}

// A quest-button caption dropped before it was shown gives the field info window its quest
// button back and clears its telop flag; another caption leaves both alone.
TEST(InfoQueueCaption, AnUnseenQuestButtonCaptionRestoresTheButton) {
    varo::test::TestAllocator area;
    varo::test::AllocatorTableScope areas{&area, {29}};
    CMenuController controller;
    ASSERT_TRUE(controller.Init(29, 29, 8, 8));
    SetMenuController(&controller);
    ASSERT_TRUE(OpenMenuScreen("rpg_info_window"_h, 1));
    ASSERT_TRUE(SetMenuLayerOpen("rpg_info_window"_h, "main_cmd_quest"_h, 0, true));
    varo::CMenuLayerObject* button = varo::GetMenuObject("rpg_info_window"_h)->FindLayerObject("main_cmd_quest"_h, 0);
    {
        InfoQueue queue;
        BindInfoQueueHandler(queue, &GetInfoQueueCaption());
        CAPTION_MESSAGE other;
        CAPTION_MESSAGE quest;
        quest.flags = 0x1;
        ASSERT_NE(PushInfoMessage(queue, 3, &other, 1), 0u);
        ASSERT_NE(PushInfoMessage(queue, 4, &quest, 1), 0u);
        SetQuestCommandVisible(false);
        ASSERT_NE(button->m_drawOffBits & varo::CMenuLayerObject::kBitListHidden, 0u);
        SetRpgInfoTelopFlag(1);
        ASSERT_EQ(GetRpgInfoTelopFlag(), 1);
        PurgeDiscardableInfoMessages(queue);
        EXPECT_EQ(button->m_drawOffBits & varo::CMenuLayerObject::kBitListHidden, 0u);
        EXPECT_EQ(GetRpgInfoTelopFlag(), 0);
    }
    // The flag belongs to the window it was written for.
    SetRpgInfoTelopFlag(1);
    CloseMenuScreen("rpg_info_window"_h);
    OpenMenuScreen("rpg_info_window"_h, 1);
    EXPECT_EQ(GetRpgInfoTelopFlag(), 0);
    SetMenuController(nullptr);
}

}  // namespace
}  // namespace vesk
