// The announce log screen on the real menu controller with a Lua layer script: display time only
// on credited time, the entry limit with a large entry, refusals while moving, a script that
// drops a notice or errors (its defaults), a size class held to a byte, the clear, and the info
// queue handing its notices over.
#include "game/menu/windows/announce_log.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/file/res_list.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/object/object.h"
#include "engine/runtime/frame_clock.h"
#include "engine/script/obj_lua.h"
#include "engine/script/res_script_kinds.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "game/menu/windows/info_queue_windows.h"
#include "game/world/info_queue.h"
#include "tests/support/peek/game/menu/windows/announce_log_peek.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Kind 9 is not shown; kind 7 gives size class 2, kind 8 an answer past a byte and kind 6 an error;
// every other kind size 1. Heights follow the size; moves take no time (held to 0.1 s).
constexpr const char* kAnnounceLayerScript = R"(
effects = 0
function IsEnableAnnounce(kind, a, b, c, d) if kind == 9 then return 0 end return 1 end
function SetupLog(kind, a, b, c, d, slot)
  if kind == 7 then return 2 end
  if kind == 8 then return 300 end
  if kind == 6 then error("broken notice") end
  return 1
end
function GetLogHeight(size) return 10 * size end
function GetLogMoveTime() return 0 end
function UpdateLogEffect(slot, elapsed, kind) effects = effects + 1 end
)";

class AnnounceLogTest : public ::testing::Test {
protected:
    static constexpr uint8_t kStateArea = 19;
    static constexpr uint8_t kChunkArea = 15;

    void SetUp() override {
        varo::ResetFrameClock();
        varo::SetFrameTime(0.05f);
        ASSERT_TRUE(CreateMenuController(7, 7, 8, 16));
        ASSERT_TRUE(m_list.CreateResourceList(7, 8));
        m_previousList = varo::TResListRegistry<varo::CResLua>::SetCurrentList(&m_list);
        m_previousManager = varo::CObjLuaManager::SetInstance(&m_manager);
        varo::CResLua* chunk = m_list.AddWithKey(varo::CalcNameHash("announce.lua"));
        ASSERT_NE(chunk, nullptr);
        const uint32_t size = static_cast<uint32_t>(std::strlen(kAnnounceLayerScript));
        void* bytes = varo::AllocateFromAllocator(size, kChunkArea);
        std::memcpy(bytes, kAnnounceLayerScript, size);
        ASSERT_TRUE(chunk->SetData(kChunkArea, bytes, size));
        chunk->SetLoadDone();
        ASSERT_TRUE(OpenMenuScreen(kAnnounceLogMenuName, 0));
        log = GetAnnounceLog();
        ASSERT_NE(log, nullptr);
        ASSERT_TRUE(log->StartLayerScript("announce.lua", kStateArea, kChunkArea));
        for (int i = 0; i < 60 && !log->IsReady(); ++i) Frame(0.0f);
        ASSERT_TRUE(log->IsReady());
    }
    void TearDown() override {
        DestroyMenuController();
        varo::CObjLuaManager::SetInstance(m_previousManager);
        varo::TResListRegistry<varo::CResLua>::SetCurrentList(m_previousList);
        m_list.Release();
        varo::ResetFrameClock();
    }
    // One menu frame with the world's credit.
    void Frame(float credit) {
        if (CMenuAnnounceLog* screen = GetAnnounceLog()) screen->CreditTime(credit);
        CMenuController& menus = *GetMenuController();
        menus.UpdatePhase(0x3, 0.05f);
        menus.UpdatePhase(0x2, 0.05f);
        menus.UpdatePhase(0x4, 0.05f);
    }
    // Frames until the log takes the notice (false: not within 60 frames).
    bool Add(uint32_t kind, float time = 2.0f, float credit = 0.0f) {
        ANNOUNCE_LOG_INFO info;
        info.kind = kind;
        info.time = time;
        for (int i = 0; i < 60; ++i) {
            if (log->AddLog(info)) return true;
            Frame(credit);
        }
        return false;
    }
    uint32_t ActiveCount() const {
        uint32_t count = 0;
        for (const ANNOUNCE_LOG_ENTRY& entry : log->m_entries) count += entry.size != 0 ? 1 : 0;
        return count;
    }
    int32_t Effects() {
        const varo::ScriptValue value = log->GetLayerScript().GetGlobal("effects");
        return value.type == varo::kScriptFloat ? static_cast<int32_t>(value.value.f) : value.value.i;
    }

    varo::test::TestAllocator menuArea{"MENU"};
    varo::test::TestAllocator scriptArea{"SCRIPT"};
    varo::test::AllocatorTableScope areas{{7, &menuArea}, {kStateArea, &scriptArea}, {kChunkArea, &scriptArea}};
    CMenuAnnounceLog* log = nullptr;

private:
    varo::TResList<varo::CResLua> m_list;
    varo::TResList<varo::CResLua>* m_previousList = nullptr;
    varo::CObjLuaManager m_manager;
    varo::CObjLuaManager* m_previousManager = nullptr;
};

TEST_F(AnnounceLogTest, TheFirstNoticesTimeHoldsTheOldestThenOneLeavesEachCreditedSecond) {
    ASSERT_TRUE(Add(1, 4.0f));
    EXPECT_FLOAT_EQ(log->m_displayTimer, 4.0f);
    EXPECT_EQ(log->m_nextSlot, 1u);
    EXPECT_FALSE(log->AddLog(ANNOUNCE_LOG_INFO{}));  // its item copy still opens
    ASSERT_TRUE(Add(2, 9.0f, 0.25f));  // the second does not restart the timer
    EXPECT_EQ(log->m_entries[0].kind, 2u);
    EXPECT_EQ(log->m_entries[1].kind, 1u);
    EXPECT_LT(log->m_displayTimer, 4.0f);
    EXPECT_GT(log->m_displayTimer, 0.0f);
    EXPECT_GT(log->m_entries[1].offsetTo, 9.0f);  // pushed by the newest one's height
    // Without credit nothing leaves, however many frames run; the effects still play.
    const float held = log->m_displayTimer;
    const int32_t effectsBefore = Effects();
    for (int i = 0; i < 100; ++i) Frame(0.0f);
    EXPECT_EQ(ActiveCount(), 2u);
    EXPECT_FLOAT_EQ(log->m_displayTimer, held);
    EXPECT_GT(Effects(), effectsBefore);
    // With credit the first leaves at the end of its time, the second one second later.
    int frames = 0;
    while (ActiveCount() == 2 && frames < 200) Frame(0.25f), ++frames;
    EXPECT_EQ(ActiveCount(), 1u);
    EXPECT_EQ(log->m_entries[0].kind, 2u);
    EXPECT_FLOAT_EQ(log->m_displayTimer, 1.0f);
    for (int i = 0; i < 3; ++i) Frame(0.25f);
    EXPECT_EQ(ActiveCount(), 1u);
    Frame(0.25f);
    EXPECT_EQ(ActiveCount(), 0u);
}

TEST_F(AnnounceLogTest, FiveEntriesAtMostAndFourOnceALargeOneCameAndScriptAnswersHaveDefaults) {
    for (uint32_t i = 0; i < 5; ++i) ASSERT_TRUE(Add(1, 30.0f));
    EXPECT_EQ(ActiveCount(), 5u);
    ASSERT_TRUE(Add(1, 30.0f));  // a sixth drops the oldest at once
    EXPECT_EQ(ActiveCount(), 5u);
    EXPECT_EQ(log->m_entries[5].dropped, 1u);
    EXPECT_FLOAT_EQ(log->m_displayTimer, 1.0f);
    ASSERT_TRUE(Add(7, 30.0f));  // size class 2: four stay
    EXPECT_EQ(ActiveCount(), 4u);
    EXPECT_EQ(log->m_entries[0].size, 2u);
    EXPECT_FLOAT_EQ(log->m_entries[1].offsetTo - log->m_entries[1].offsetFrom, 20.0f);
    EXPECT_FLOAT_EQ(log->m_entries[1].moveTime, 0.1f);  // a move of no time takes 0.1 s

    // Not shown: taken, nothing changes.
    const uint8_t slot = log->m_nextSlot;
    ASSERT_TRUE(Add(9, 30.0f));
    EXPECT_EQ(log->m_nextSlot, slot);
    EXPECT_EQ(log->m_entries[0].size, 2u);
    // A size past a byte is held at 255; an erroring "SetupLog" counts as absent (size 1).
    ASSERT_TRUE(Add(8, 30.0f));
    EXPECT_EQ(log->m_entries[0].size, 255u);
    ASSERT_TRUE(Add(6, 30.0f));
    EXPECT_EQ(log->m_entries[0].size, 1u);
    EXPECT_EQ(log->m_nextSlot, (slot + 2) % CMenuAnnounceLog::kEntryCount);

    // The clear closes every entry; nothing is taken until all copies have closed.
    log->ClearLog();
    EXPECT_EQ(ActiveCount(), 0u);
    EXPECT_FALSE(log->IsReady());
    ANNOUNCE_LOG_INFO info;
    info.kind = 1;
    EXPECT_FALSE(log->AddLog(info));
    for (int i = 0; i < 60 && log->m_clearing != 0; ++i) Frame(0.0f);
    EXPECT_EQ(log->m_clearing, 0u);
    ASSERT_TRUE(Add(1, 2.0f));
    EXPECT_EQ(ActiveCount(), 1u);
}

TEST_F(AnnounceLogTest, TheInfoQueueHandsItsNoticesOverOneAtATime) {
    InfoQueue queue;
    BindInfoQueueHandler(queue, &GetInfoQueueAnnounceLog());
    ANNOUNCE_LOG_MESSAGE message;
    message.values[0] = 42;
    message.time = 3.0f;
    const uint32_t first = PushInfoMessage(queue, 4, &message, 0);
    const uint32_t second = PushInfoMessage(queue, 5, &message, 0);
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    ShowInfoMessage(queue, first, false);
    EXPECT_EQ(log->m_entries[0].kind, 4u);
    EXPECT_FLOAT_EQ(log->m_displayTimer, 3.0f);
    EXPECT_TRUE(IsInfoMessageShowing(queue));  // the log is busy with it
    ShowInfoMessage(queue, second, false);
    EXPECT_EQ(log->m_entries[0].kind, 4u);  // kept waiting
    for (int i = 0; i < 60 && IsInfoMessageShowing(queue); ++i) Frame(0.0f);
    ShowInfoMessage(queue, second, false);
    EXPECT_EQ(log->m_entries[0].kind, 5u);
    EXPECT_EQ(log->m_entries[1].kind, 4u);

    // The log screen gone while a notice is on it: the next notice is kept, opens the screen
    // again and reaches it there.
    const uint32_t third = PushInfoMessage(queue, 6, &message, 0);
    ASSERT_TRUE(CloseMenuScreen(kAnnounceLogMenuName));
    log = nullptr;
    EXPECT_FALSE(IsInfoMessageShowing(queue));
    for (int i = 0; i < 60 && FindInfoMessage(queue, third) != nullptr; ++i) {
        ShowInfoMessage(queue, third, false);
        Frame(0.0f);
    }
    log = GetAnnounceLog();
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(FindInfoMessage(queue, third), nullptr);
    EXPECT_EQ(log->m_entries[0].kind, 6u);
    ClearInfoQueue(queue);
}

// Dismissing the shown notice empties the log and gives it its own priority back; a cleared queue
// does the same with nothing shown (a map left takes its lines along).
TEST_F(AnnounceLogTest, DismissingAndClearingTheQueueEmptyTheLog) {
    InfoQueue queue;
    BindInfoQueueHandler(queue, &GetInfoQueueAnnounceLog());
    ANNOUNCE_LOG_MESSAGE message;
    for (const bool dismiss : {true, false}) {
        SCOPED_TRACE(dismiss ? "dismiss" : "clear");
        ASSERT_TRUE(Add(4));
        const uint32_t handle = PushInfoMessage(queue, 5, &message, 0);
        for (int i = 0; i < 60 && FindInfoMessage(queue, handle) != nullptr; ++i) {
            ShowInfoMessage(queue, handle, false);
            Frame(0.0f);
        }
        ASSERT_EQ(ActiveCount(), 2u);
        log->SetDrawPriority(3);
        if (dismiss) {
            DismissShownInfoMessage(queue);
        } else {
            queue.shown = INFO_QUEUE_ENTRY{};  // nothing shown: the clear still empties the log
            ClearInfoQueue(queue);
        }
        EXPECT_EQ(queue.shown.data, nullptr);
        EXPECT_EQ(ActiveCount(), 0u);
        const varo::CMenuLayerObject* position = log->FindLayerInstance(CMenuAnnounceLog::kPositionLayer, 0);
        ASSERT_NE(position, nullptr);
        EXPECT_EQ(position->m_drawPriority, 0u);
        for (int i = 0; i < 60 && !log->IsReady(); ++i) Frame(0.0f);
        ASSERT_TRUE(log->IsReady());
    }
}

// The log's size reaches every layer model it has, one made after the call at the next call.
TEST_F(AnnounceLogTest, TheLogsScaleSizesEveryLayerModel) {
    varo::CMenuLayerObject* item = log->FindLayerInstance(CMenuAnnounceLog::kItemLayer, 2);
    varo::CMenuLayerObject* position = log->FindLayerInstance(CMenuAnnounceLog::kPositionLayer, 0);
    ASSERT_NE(item, nullptr);
    ASSERT_NE(position, nullptr);
    varo::CObject* first = varo::CreateObjectInArea<varo::CObject>(7, "announce_item", nullptr, 0);
    varo::CObject* second = varo::CreateObjectInArea<varo::CObject>(7, "announce_position", nullptr, 0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    item->m_model = first;
    log->SetLogScale(0.85f);
    EXPECT_FLOAT_EQ(first->GetLocalScale().y, 0.85f);
    EXPECT_FLOAT_EQ(vesk::MenuAnnounceLogPeek::GetLogScale(*log), 0.85f);
    position->m_model = second;
    EXPECT_FLOAT_EQ(second->GetLocalScale().x, 1.0f);
    log->SetLogScale(0.85f);
    EXPECT_FLOAT_EQ(second->GetLocalScale().x, 0.85f);
    EXPECT_FLOAT_EQ(second->GetLocalScale().z, 0.85f);
    item->m_model = nullptr;
    position->m_model = nullptr;
    varo::CObject::Delete(first);
    varo::CObject::Delete(second);
}

}  // namespace
}  // namespace vesk
