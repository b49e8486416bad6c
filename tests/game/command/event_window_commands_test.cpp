// The event commands that show a general window, run by a real track over a real window screen
// and its layer script: the info queue's waiting message holds the event while it shows; a plain
// message takes its four words (texts as their CRC-32) and holds until the window has closed; the
// scripts' question fires their trigger with the answer. A busy window, a missing screen or a
// missing stored text refuses at once and never holds the event.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "engine/file/res_list.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/menu/menu_object.h"
#include "engine/script/obj_lua.h"
#include "engine/script/res_script_kinds.h"
#include "game/data/events/trigger_config.h"
#include "game/event/event_command_protocol.h"
#include "game/event/event_track.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "game/menu/windows/menu_general_window.h"
#include "game/object/property_values.h"
#include "game/world/game_world.h"
#include "game/world/info_queue.h"
#include "game/world/trigger_scripts.h"
#include "tests/support/peek/game/menu/windows/menu_general_window_peek.h"
#include "tests/support/peek/game/world/trigger_scripts_peek.h"
#include "tests/support/play_data_root.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {
using varo::operator""_h;

// The window screen's script: every open answers the layer 0x77 and keeps its arguments.
constexpr const char* kEvWinScript = R"(
args = {}
function OpenWindowSingle(...) args = {...} return 0x77 end
function OpenWindowYesNo(...) args = {...} return 0x77 end
function Arg(i) return args[i] or -1 end
)";

// An info queue handler whose screen is open while the test says so.
class EvWinQueueHandler final : public CInfoQueueInterface {
public:
    bool IsOpen(INFO_QUEUE_ENTRY&) override { return open; }
    // A forced call ends the showing whatever `open` says; otherwise the message stays for as long
    // as the test leaves `open` set.
    bool KeepShowing(INFO_QUEUE_ENTRY&, bool force) override { return !force && open; }
    // Sets `open` itself, so from here on the queue sees an open screen until the test clears the
    // flag. One handle is recorded per call, which lets the size of `shown` reveal a message shown
    // twice.
    bool Show(INFO_QUEUE_ENTRY& entry, bool) override {
        shown.push_back(entry.handle);
        open = true;
        return true;
    }
    bool Close(INFO_QUEUE_ENTRY&) override { return true; }
    void Release(INFO_QUEUE_ENTRY&) override {}
    bool Accept(const void*, INFO_QUEUE_ENTRY&, bool, bool) override { return true; }
    void* GetEntry(uint32_t index) override { return index < kSlotCount ? &slots[index] : nullptr; }
    void ResetEntry(uint32_t) override {}

    bool open = false;
    std::vector<uint32_t> shown;
    GENERAL_WIN_MESSAGE slots[kSlotCount];
};

// Arguments are appended in list order, so an argument's place in the braces is its word's place
// in the command.
EventCommand EvWinCmd(uint32_t hash, std::initializer_list<varo::ParamValue> args) {
    EventCommand command = EventCommand::Make(hash, 0.0f);
    for (const varo::ParamValue& a : args) command.Add(a);
    return command;
}

// Runs one command at a time on a real track. The track moves only in Frame() and the window only
// in WindowFrames(), so a test decides which of the two sees a change first.
class EventWindowCommands : public ::testing::Test {
protected:
    // Both areas have to be in the list SetUp gives the allocator scope: the script state and its
    // chunk bytes are allocated from them.
    static constexpr uint8_t kStateArea = 19;
    static constexpr uint8_t kChunkArea = 15;

    void SetUp() override {
        m_data.emplace();
        // The scope takes the address of the allocator inside m_data, so m_data has to exist
        // before this line.
        m_scope.emplace(&m_data->alloc, std::initializer_list<uint8_t>{3, 6, 7, 8, 10, 14, 15, 19, 36, kEventAreaId});
        ASSERT_TRUE(PropertyValues::Create(16));
        ASSERT_TRUE(CreateMenuController(7, 7, 8, 8));
        ASSERT_TRUE(m_list.CreateResourceList(7, 8));
        m_previousList = varo::TResListRegistry<varo::CResLua>::SetCurrentList(&m_list);
        m_previousManager = varo::CObjLuaManager::SetInstance(&m_manager);
        // The key is the hash of the same name OpenWindowScreen gives to StartLayerScript; the two
        // must match for the script to be found.
        varo::CResLua* chunk = m_list.AddWithKey("ev_window.lua"_h);
        ASSERT_NE(chunk, nullptr);
        const uint32_t size = static_cast<uint32_t>(std::strlen(kEvWinScript));
        // The copy leaves out the terminating zero, as the chunk goes by `size`. The area
        // allocated from is the one named to SetData.
        void* bytes = varo::AllocateFromAllocator(size, kChunkArea);
        std::memcpy(bytes, kEvWinScript, size);
        ASSERT_TRUE(chunk->SetData(kChunkArea, bytes, size));
        // No file is read here, so the chunk is marked as loaded by hand.
        chunk->SetLoadDone();
        m_world = std::make_unique<CScnGameWorld>();
        m_previousWorld = SetScnGameWorld(m_world.get());
    }
    void TearDown() override {
        // The track and the window go first, while the menu controller, the world and the
        // allocator areas they were set up with still exist.
        m_track.Free();
        if (m_window != nullptr) m_window->Term();
        DestroyMenuController();
        SetScnGameWorld(m_previousWorld);
        m_world.reset();
        varo::CObjLuaManager::SetInstance(m_previousManager);
        varo::TResListRegistry<varo::CResLua>::SetCurrentList(m_previousList);
        m_list.Release();
        PropertyValues::Release();
        m_data.reset();
        m_scope.reset();
    }
    void OpenWindowScreen() {
        ASSERT_TRUE(OpenMenuScreen("general_window_ctrl"_h, 1));
        m_window = GetGeneralWindowMenu(true);
        ASSERT_NE(m_window, nullptr);
        ASSERT_TRUE(m_window->StartLayerScript("ev_window.lua", kStateArea, kChunkArea));
        // 0x77 is the layer both open functions of the script answer, so the layer the window
        // receives has an object behind it.
        ASSERT_NE(m_window->AddLayerObject(0x77), nullptr);
    }
    void WindowFrames(int count) {
        for (int i = 0; i < count; ++i) {
            m_window->Update();
            m_window->PostStep();
        }
    }
    // The window's screen opens it, then closes it.
    void CloseWindow() {
        // Only the window is stepped here. The event learns of the closing on the next Frame(),
        // which callers run afterwards.
        WindowFrames(3);
        m_window->SendCloseLayer(m_window->GetWindowLayer());
        WindowFrames(3);
    }
    // Reads back what the script's last open call received, counted from 1 as in Lua. An argument
    // that was not passed reads -1, so an expected 0 proves that a 0 was really sent.
    double WindowArg(int i) {
        varo::ScriptValue index = CLuaMenuObject::Integer(i);
        varo::ScriptValue result = varo::ScriptValue::None();
        EXPECT_TRUE(m_window->GetLayerScript().Call("Arg", &index, 1, &result, 1));
        // The number may come back as a float or as an integer, and the type tells which member of
        // the union is valid.
        return result.type == varo::kScriptFloat ? result.value.f : result.value.i;
    }
    void Load(const EventCommand& command) {
        // Freed first so that a test can load several commands one after another on the same
        // track.
        m_track.Free();
        ASSERT_TRUE(m_track.Init(kEventAreaId, 2));
        ASSERT_TRUE(m_track.AddCommand(command));
        // The wait sits at index 1 and outlasts any test, so a track that has passed the command
        // under test stays at index 1 instead of running off its end.
        EventCommand never = EventCommand::Make("CMND_EV_WAIT_FRAME"_h, 0.0f);
        never.Add(varo::ParamValue::Float(1.0e9f));
        ASSERT_TRUE(m_track.AddCommand(never));
        m_track.Start();
    }
    void Frame() { m_track.Run(1.0f / 60.0f, 60.0f); }
    void ExpectHeldOnTheWindow() {
        EXPECT_EQ(m_track.GetIndex(), 0u);
        EXPECT_TRUE(m_track.IsHeld());
    }
    void ExpectPastTheWindow() {
        // The wait now current does not count as a hold, so IsHeld tells a command holding on its
        // window from one merely waiting.
        EXPECT_EQ(m_track.GetIndex(), 1u);
        EXPECT_FALSE(m_track.IsHeld());
    }

    std::optional<test::PlayDataRootFixture> m_data;
    std::optional<varo::test::AllocatorTableScope> m_scope;
    std::unique_ptr<CScnGameWorld> m_world;
    CScnGameWorld* m_previousWorld = nullptr;
    EventTrack m_track;
    CMenuGeneralWindow* m_window = nullptr;
    varo::TResList<varo::CResLua> m_list;
    varo::TResList<varo::CResLua>* m_previousList = nullptr;
    varo::CObjLuaManager m_manager;
    varo::CObjLuaManager* m_previousManager = nullptr;
};

TEST_F(EventWindowCommands, TheQueuesWaitingMessageHoldsTheEventWhileItShows) {
    InfoQueue& queue = m_world->GetInfoQueue(kInfoQueueGeneralWindow);
    EvWinQueueHandler handler;
    BindInfoQueueHandler(queue, &handler);
    // Nothing waiting: nothing shows and the event goes on in the same frame.
    Load(EvWinCmd("CMND_EV_VIEW_WINDOW_INFO"_h, {}));
    Frame();
    ExpectPastTheWindow();
    EXPECT_TRUE(handler.shown.empty());

    GENERAL_WIN_MESSAGE message;
    const uint32_t handle = PushInfoMessage(queue, 0, &message, 0);
    ASSERT_NE(handle, 0u);
    Load(EvWinCmd("CMND_EV_VIEW_WINDOW_INFO"_h, {}));
    Frame();
    EXPECT_EQ(handler.shown, std::vector<uint32_t>{handle});
    ExpectHeldOnTheWindow();
    Frame();
    EXPECT_EQ(handler.shown.size(), 1u);  // shown once
    // Stands for the player closing the screen: IsOpen and KeepShowing both answer false from now
    // on, and the next frame lets the event go.
    handler.open = false;
    Frame();
    ExpectPastTheWindow();
    ClearInfoQueue(queue);
    // The handler is a local of this test while the queue lives in m_world until TearDown, so it
    // is unbound before it goes.
    BindInfoQueueHandler(queue, nullptr);
}

TEST_F(EventWindowCommands, APlainMessageTakesItsFourWordsAndHoldsUntilTheWindowCloses) {
    // No window screen: refused at once.
    Load(EvWinCmd("CMND_EV_VIEW_WINDOW_INFO_DIRECT"_h, {varo::ParamValue::Int(5)}));
    Frame();
    ExpectPastTheWindow();
    OpenWindowScreen();
    // Only three of the four words are given. They are looked for below at script arguments 1, 4
    // and 5, and the omitted one at 6.
    Load(EvWinCmd("CMND_EV_VIEW_WINDOW_INFO_DIRECT"_h,
                  {varo::ParamValue::Text("sys_msg"), varo::ParamValue::Int(4), varo::ParamValue::Text("who")}));
    Frame();
    ASSERT_TRUE(m_window->IsWindowOpen());
    EXPECT_TRUE(vesk::MenuGeneralWindowPeek::IsSingle(*m_window));
    // A hash reaches the script as a signed word read back through a float: compared to 512.
    EXPECT_NEAR(WindowArg(1), static_cast<double>(static_cast<int32_t>("sys_msg"_h)), 512.0);
    EXPECT_EQ(WindowArg(4), 4);
    // A float keeps 24 significant bits, so a word close to 2^31 can be off by 64 after rounding.
    // The tolerance of 512 covers that, yet is tiny beside the range of a 32-bit hash.
    EXPECT_NEAR(WindowArg(5), static_cast<double>(static_cast<int32_t>("who"_h)), 512.0);
    EXPECT_EQ(WindowArg(6), 0);  // the fourth word defaults to 0
    ExpectHeldOnTheWindow();
    // A second message while the window is up is refused.
    EXPECT_EQ(DispatchEventCommands(EvWinCmd("CMND_EV_VIEW_WINDOW_INFO_DIRECT"_h, {varo::ParamValue::Int(9)}), nullptr, 0),
              kEventResultRefused);
    // The refused message must leave the first one's hold as it was.
    Frame();
    ExpectHeldOnTheWindow();
    CloseWindow();
    Frame();
    ExpectPastTheWindow();
}

TEST_F(EventWindowCommands, TheScriptsQuestionFiresTheirTriggerWithTheAnswer) {
    OpenWindowScreen();
    // No stored text: refused at once.
    Load(EvWinCmd("CMND_EV_VIEW_WINDOW_INFO_SELECT"_h, {}));
    Frame();
    ExpectPastTheWindow();
    EXPECT_FALSE(m_window->IsWindowOpen());

    // The leading 63 is the kind expected of the ring entry at the end of the test.
    std::vector<TriggerRow> rows = {{63, 0, 1, 0, 0, 0, nullptr}};
    GDSTriggerConfig* common = GetGameDataRoot()->GetTable<GDSTriggerConfig>(GameDataSlot::CommonTriggerConfig);
    common->m_rows.Init(rows.data(), static_cast<uint32_t>(rows.size()));
    common->MarkLoaded(nullptr, 0);
    CTriggerScriptRunner& runner = m_world->GetGeneralTriggerRunner();
    ASSERT_TRUE(runner.Init(8));
    // The question takes its text and trigger from these two stored values: 31 comes back as the
    // script's first argument, 4242 as the id of the fired trigger.
    ASSERT_TRUE(PropertyValues::Put("exSysSel_textId"_h, 0, varo::ParamValue::UInt(31)));
    ASSERT_TRUE(PropertyValues::Put("exSysSel_triggerId"_h, 0, varo::ParamValue::UInt(4242)));
    Load(EvWinCmd("CMND_EV_VIEW_WINDOW_INFO_SELECT"_h, {}));
    Frame();
    ASSERT_TRUE(m_window->IsWindowOpen());
    EXPECT_FALSE(vesk::MenuGeneralWindowPeek::IsSingle(*m_window));
    // Compared exactly, unlike the hashes above, since a small integer passes through a float
    // unchanged.
    EXPECT_EQ(WindowArg(1), 31);
    ExpectHeldOnTheWindow();
    Frame();
    EXPECT_EQ(vesk::TriggerScriptRunnerPeek::GetRingCount(runner), 0u);  // no answer yet
    CloseWindow();  // closed without a choice: the first answer
    Frame();
    ExpectPastTheWindow();
    ASSERT_EQ(vesk::TriggerScriptRunnerPeek::GetRingCount(runner), 1u);
    EXPECT_EQ(runner.GetRingEntry(0).kind, 63);
    EXPECT_EQ(runner.GetRingEntry(0).id, 4242u);
    // The answer travels as the hash of its name, here that of the first choice.
    EXPECT_EQ(runner.GetRingEntry(0).argument, static_cast<uint32_t>("sel_0"_h));
    // The table belongs to m_data and outlasts `rows`, so its records are dropped before the
    // vector ends with the test.
    common->m_rows.Reset();
}

}  // namespace
}  // namespace vesk
