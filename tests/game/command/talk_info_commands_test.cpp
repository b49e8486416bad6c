// The talk window and info window commands as scripts call them: a talk stored on the window and
// opened by its next step (one request at a time, the duration rule, the label bound, a value of
// another type left for the next read), the closed, opened and choice reads, the conversion texts
// handed to the window's layer script; the info window queue (forms, kinds, the owned name copy,
// show and closed reads), the announce log and the pop-ups, inside and outside the field.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/file/res_list.h"
#include "engine/file/res_text.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/text/menu_text_component.h"
#include "engine/script/obj_lua.h"
#include "engine/script/res_script_kinds.h"
#include "game/command/general/lua_command_general.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "game/menu/battle/battle_popups.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "game/menu/windows/menu_talk_win.h"
#include "game/world/game_world.h"
#include "game/world/info_queue.h"
#include "game/world/party/player_control.h"
#include "tests/support/peek/game/menu/windows/menu_talk_win_peek.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

// The talk window's layer script: every protocol call is logged with its arguments; the talk and
// close ends are knobs.
constexpr const char* kTalkScript = R"(
calls = ""
local function log(name, ...)
  local t = {name}
  for _, v in ipairs({...}) do t[#t + 1] = tostring(v) end
  calls = calls .. table.concat(t, ":") .. ";"
end
function SetupWindow(...) log("SetupWindow") end
function SetTextId(...) log("SetTextId", ...) end
function SetDuration(...) log("SetDuration", ...) end
function SetWinExInfo(...) log("SetWinExInfo", ...) end
function OpenNotice() log("OpenNotice") end
talkEnd = 0
closeEnd = 0
function IsTalkEnd() return talkEnd end
function IsCloseLayerEnd() return closeEnd end
function AddConvertText(...) log("AddConvertText", ...) end
function AddConvertTextNoun(...) log("AddConvertTextNoun", ...) end
)";

std::string TalkInfoRunCode(lua_State* L, const std::string& code) {
    lua_settop(L, 0);
    EXPECT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
    std::string out;
    for (int i = 1; i <= lua_gettop(L); ++i) {
        if (!out.empty()) out += ",";
        if (lua_isboolean(L, i)) {
            out += lua_toboolean(L, i) ? "true" : "false";
        } else if (lua_type(L, i) == LUA_TNUMBER) {
            out += std::to_string(static_cast<int64_t>(lua_tonumber(L, i)));
        } else {
            out += "?";
        }
    }
    return out;
}

std::string TalkInfoRun(lua_State* L, const char* command, const std::string& args) {
    return TalkInfoRunCode(L, "return funcLuaCommand(" + std::to_string(varo::CalcNameHash(command)) + args + ")");
}

class TalkWindowCommands : public ::testing::Test {
protected:
    static constexpr uint8_t kStateArea = 19;
    static constexpr uint8_t kChunkArea = 15;

    void SetUp() override {
        ASSERT_TRUE(CreateMenuController(7, 7, 8, 8));
        ASSERT_TRUE(list.CreateResourceList(7, 8));
        previousList = varo::TResListRegistry<varo::CResLua>::SetCurrentList(&list);
        previousManager = varo::CObjLuaManager::SetInstance(&manager);
        AddChunk("talk.lua", kTalkScript);
        L = luaL_newstate();
        ASSERT_NE(L, nullptr);
        funcLuaCommand(L);
    }
    void TearDown() override {
        lua_close(L);
        for (CMenuTalkWin* window : {GetTalkWindow(), GetEventTalkWindow(), GetSubtitleWindow()})
            if (window != nullptr) window->Term();
        DestroyMenuController();
        varo::CObjLuaManager::SetInstance(previousManager);
        varo::TResListRegistry<varo::CResLua>::SetCurrentList(previousList);
        list.Release();
    }
    void AddChunk(const char* name, const char* source) {
        varo::CResLua* chunk = list.AddWithKey(varo::CalcNameHash(name));
        ASSERT_NE(chunk, nullptr);
        const uint32_t size = static_cast<uint32_t>(std::strlen(source));
        void* bytes = varo::AllocateFromAllocator(size, kChunkArea);
        std::memcpy(bytes, source, size);
        ASSERT_TRUE(chunk->SetData(kChunkArea, bytes, size));
        chunk->SetLoadDone();
    }
    // Opens the talk window screen with its layer script and main layer.
    CMenuTalkWin* OpenWindow(uint32_t menuId) {
        EXPECT_TRUE(OpenMenuScreen(menuId, 1));
        CMenuTalkWin* window = FindTalkWindow(menuId);
        EXPECT_NE(window, nullptr);
        if (window == nullptr) return nullptr;
        EXPECT_TRUE(window->StartLayerScript("talk.lua", kStateArea, kChunkArea));
        // The main layer its menu data would bring, set up (a request waits for that).
        varo::CMenuLayerObject* layer = window->AddLayerObject(menuId);
        EXPECT_NE(layer, nullptr);
        if (layer != nullptr) layer->m_setupPending = 0;
        window->OnSetupMenu();  // what the loaded menu data would set off
        return window;
    }
    std::string Calls(CMenuTalkWin& window) {
        const varo::ScriptValue value = window.GetLayerScript().GetGlobal("calls");
        return value.type == varo::kScriptString && value.value.s != nullptr ? value.value.s : "";
    }
    void ClearCalls(CMenuTalkWin& window) {
        varo::ScriptValue empty = varo::ScriptValue::None();
        empty.type = varo::kScriptString;
        empty.value.s = "";
        ASSERT_TRUE(window.GetLayerScript().SetGlobal("calls", empty));
    }
    void SetKnob(CMenuTalkWin& window, const char* name, int32_t value) {
        ASSERT_TRUE(window.GetLayerScript().SetGlobal(name, CLuaMenuObject::Integer(value)));
    }

    test::PlayDataRootFixture data;
    lua_State* L = nullptr;

private:
    varo::TResList<varo::CResLua> list;
    varo::TResList<varo::CResLua>* previousList = nullptr;
    varo::CObjLuaManager manager;
    varo::CObjLuaManager* previousManager = nullptr;
};

TEST_F(TalkWindowCommands, WithoutTheWindowEveryCommandAnswersFalse) {
    const char* const commands[] = {"CMND_TALK_WIN_TALK_RUN", "CMND_TALK_WIN_WEVENT_RUN", "CMND_TALK_WIN_SUBTITLE_RUN",
                                    "CMND_TALK_WIN_TALK_IS_OPENED", "CMND_TALK_WIN_TALK_IS_CLOSED",
                                    "CMND_TALK_WIN_WEVENT_IS_CLOSED", "CMND_TALK_WIN_SUBTITLE_IS_OPENED",
                                    "CMND_TALK_WIN_TALK_GET_SELECTED_IDX", "CMND_TALK_WIN_TALK_IS_SELECTED",
                                    "CMND_TALK_WIN_TALK_ADD_CONVERT_TEXT", "CMND_TALK_WIN_WEVENT_ADD_CONVERT_TEXT_NOUN"};
    for (const char* command : commands) EXPECT_EQ(TalkInfoRun(L, command, ", 5"), "false") << command;
}

TEST_F(TalkWindowCommands, ARunIsStoredThenOpenedByTheWindowsNextStep) {
    CMenuTalkWin* window = OpenWindow("talk_window"_h);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(TalkInfoRun(L, "CMND_TALK_WIN_TALK_IS_CLOSED", ""), "true");
    EXPECT_EQ(TalkInfoRun(L, "CMND_TALK_WIN_TALK_IS_OPENED", ""), "false");

    // Auto-advance off: the duration passed is replaced by "none"; the second run of the frame
    // finds the first still pending and is dropped.
    EXPECT_EQ(TalkInfoRun(L, "CMND_TALK_WIN_TALK_RUN", ", 77, false, 5.0"), "true");
    EXPECT_EQ(TalkInfoRun(L, "CMND_TALK_WIN_TALK_RUN", ", 88, true"), "false");
    EXPECT_TRUE(window->IsPending());
    EXPECT_EQ(window->GetStoredRequest().textId, 77u);
    EXPECT_FLOAT_EQ(window->GetStoredRequest().duration, -1.0f);
    EXPECT_FLOAT_EQ(window->GetStoredRequest().extraValue, 0.0f);
    EXPECT_EQ(TalkInfoRun(L, "CMND_TALK_WIN_TALK_IS_CLOSED", ""), "true");  // opens on the next step

    // Not while the main layer is still being set up: its script would set the text on nothing.
    varo::CMenuLayerObject* layer = window->FindLayerObject("talk_window"_h, 0);
    ASSERT_NE(layer, nullptr);
    layer->m_setupPending = 1;
    window->Step();
    EXPECT_TRUE(window->IsPending());
    EXPECT_EQ(Calls(*window), "");
    layer->m_setupPending = 0;
    window->Step();
    EXPECT_FALSE(window->IsPending());
    EXPECT_EQ(TalkInfoRun(L, "CMND_TALK_WIN_TALK_IS_OPENED", ""), "true");
    EXPECT_EQ(TalkInfoRun(L, "CMND_TALK_WIN_TALK_GET_SELECTED_IDX", ""), "-1");
    EXPECT_EQ(TalkInfoRun(L, "CMND_TALK_WIN_TALK_IS_SELECTED", ""), "false");
    EXPECT_EQ(Calls(*window), "SetupWindow;SetTextId:77;SetDuration:3:0;SetWinExInfo:0:0;OpenNotice;");

    // A new run closes the talk on screen at once; the window's close end ends the next talk.
    EXPECT_EQ(TalkInfoRun(L, "CMND_TALK_WIN_TALK_RUN", ", 99, true"), "true");
    EXPECT_EQ(TalkInfoRun(L, "CMND_TALK_WIN_TALK_IS_CLOSED", ""), "true");
    EXPECT_FLOAT_EQ(window->GetStoredRequest().duration, 3.0f);  // auto-advance keeps the default
    window->Step();
    EXPECT_EQ(window->GetStoredRequest().textId, 99u);
    EXPECT_FLOAT_EQ(vesk::MenuTalkWinPeek::GetDurationInUse(*window), 3.0f);
    SetKnob(*window, "closeEnd", 1);
    window->Step();
    EXPECT_EQ(TalkInfoRun(L, "CMND_TALK_WIN_TALK_IS_CLOSED", ""), "true");
    EXPECT_EQ(TalkInfoRun(L, "CMND_TALK_WIN_TALK_GET_SELECTED_IDX", ""), "-1");  // a talk without choices
}

TEST_F(TalkWindowCommands, TheFieldTalkReadsItsFirstArgumentByType) {
    CMenuTalkWin* window = OpenWindow("talk_window"_h);
    ASSERT_NE(window, nullptr);
    // A string is the label, cut to 255 bytes; the fifth argument is the initial choice.
    const std::string label(300, 'k');
    EXPECT_EQ(TalkInfoRun(L, "CMND_TALK_WIN_TALK_RUN", ", '" + label + "', true, 2.5, false, 1"), "true");
    EXPECT_EQ(std::string(window->GetStoredRequest().label), std::string(255, 'k'));
    EXPECT_EQ(window->GetStoredRequest().textId, 0u);
    EXPECT_FLOAT_EQ(window->GetStoredRequest().duration, 2.5f);
    window->Step();
    EXPECT_NE(Calls(*window).find("SetTextId:" + std::to_string(static_cast<int32_t>(varo::CalcNameHash(std::string(255, 'k').c_str())))),
              std::string::npos);
    window->Close();

    // nil is not consumed: it is read as the auto-advance flag and true as the duration, which
    // then gives way to "none".
    EXPECT_EQ(TalkInfoRun(L, "CMND_TALK_WIN_TALK_RUN", ", nil, true"), "true");
    EXPECT_EQ(window->GetStoredRequest().label[0], '\0');
    EXPECT_EQ(window->GetStoredRequest().autoAdvance, 0);
    EXPECT_FLOAT_EQ(window->GetStoredRequest().duration, -1.0f);
}

TEST_F(TalkWindowCommands, TheEventAndSubtitleWindowsTakeTheirOwnArguments) {
    CMenuTalkWin* event = OpenWindow("talk_window_wevent"_h);
    CMenuTalkWin* subtitle = OpenWindow("talk_window_subtitle"_h);
    ASSERT_NE(event, nullptr);
    ASSERT_NE(subtitle, nullptr);
    EXPECT_EQ(TalkInfoRun(L, "CMND_TALK_WIN_WEVENT_RUN", ", 12, true, 4.0, false, 31"), "true");
    EXPECT_EQ(event->GetStoredRequest().textId, 12u);
    EXPECT_EQ(event->GetStoredRequest().talkerId, 31u);
    EXPECT_FLOAT_EQ(event->GetStoredRequest().duration, 4.0f);
    // The subtitle takes no talker: a fifth value is not read.
    EXPECT_EQ(TalkInfoRun(L, "CMND_TALK_WIN_SUBTITLE_RUN", ", 13, true, 1.0, false, 31"), "true");
    EXPECT_EQ(subtitle->GetStoredRequest().talkerId, 0u);
    EXPECT_EQ(TalkInfoRun(L, "CMND_TALK_WIN_WEVENT_IS_CLOSED", ""), "true");
    EXPECT_EQ(TalkInfoRun(L, "CMND_TALK_WIN_SUBTITLE_IS_CLOSED", ""), "true");
    subtitle->Step();
    EXPECT_EQ(TalkInfoRun(L, "CMND_TALK_WIN_SUBTITLE_IS_OPENED", ""), "true");
    EXPECT_EQ(TalkInfoRun(L, "CMND_TALK_WIN_WEVENT_IS_OPENED", ""), "false");
    EXPECT_EQ(TalkInfoRun(L, "CMND_TALK_WIN_TALK_IS_OPENED", ""), "false");  // the field window is not open

    // Close-others: the event talk's open first closes the subtitle on screen.
    EXPECT_EQ(TalkInfoRun(L, "CMND_TALK_WIN_WEVENT_RUN", ", 14, true, 4.0, true"), "false");  // still pending
    event->Step();
    EXPECT_EQ(TalkInfoRun(L, "CMND_TALK_WIN_WEVENT_RUN", ", 14, true, 4.0, true"), "true");
    EXPECT_FALSE(subtitle->IsClosed());
    event->Step();
    EXPECT_TRUE(subtitle->IsClosed());
    EXPECT_FALSE(event->IsClosed());
}

TEST_F(TalkWindowCommands, ConversionTextsReachTheLayerScript) {
    CMenuTalkWin* window = OpenWindow("talk_window_wevent"_h);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(TalkInfoRun(L, "CMND_TALK_WIN_WEVENT_ADD_CONVERT_TEXT", ", 4, 5"), "true");
    EXPECT_EQ(TalkInfoRun(L, "CMND_TALK_WIN_WEVENT_ADD_CONVERT_TEXT_NOUN", ", 1, 'NOUN', 0, 'x', 3"), "false");  // text id 0
    EXPECT_EQ(TalkInfoRun(L, "CMND_TALK_WIN_WEVENT_ADD_CONVERT_TEXT_NOUN", ", 1"), "false");  // no tag
    EXPECT_EQ(TalkInfoRun(L, "CMND_TALK_WIN_WEVENT_ADD_CONVERT_TEXT_NOUN", ", 2, 'NOUN', 9"), "true");
    EXPECT_EQ(Calls(*window), "AddConvertText:4:5:0;AddConvertTextNoun:2:NOUN:9::0;");
    // The field talk's window is not open: its own conversion pushes false.
    EXPECT_EQ(TalkInfoRun(L, "CMND_TALK_WIN_TALK_ADD_CONVERT_TEXT", ", 1, 2, 3"), "false");
}

// The choice machine of the field talk: a talk whose text carries a selection tag, once shown in
// full, builds its choice list from the system texts, takes the player's control while the list is
// up and gives it back when a choice is taken (or when the window goes with the list still open);
// the script then reads the choice.
TEST_F(TalkWindowCommands, AChoiceIsTakenFromTheSelectionTagsTexts) {
    std::vector<varo::TextInfoRecord> texts = {{"Yes", 0, "sysmes_sel_0001"_h}, {"No", 1, "sysmes_sel_0001"_h}};
    varo::CResText* system = data.Root().GetTable<varo::CResText>(GameDataSlot::SystemText);
    system->m_texts.Init(texts.data(), static_cast<uint32_t>(texts.size()));
    system->m_texts.SortOnce();
    system->MarkLoaded(nullptr, 0);
    CMenuTalkWin* window = OpenWindow("talk_window"_h);
    ASSERT_NE(window, nullptr);
    for (int i = 0; i < 3 && !window->IsRunning(); ++i) {
        window->Update();
        window->PostStep();
    }
    ASSERT_TRUE(window->IsRunning());
    ASSERT_NE(window->AddLayerObject("talk_window_choice"_h), nullptr);
    ASSERT_NE(window->AddLayerObject("talk_window_choice"_h), nullptr);
    varo::CMenuText text;
    text.m_message = "Will you come?SEL0001 1 1";
    text.m_numShowString = 10;
    text.m_cntShowString = 4;  // still printing
    ASSERT_NE(varo::AddMenuLayerTextPart(*window->FindLayerObject("talk_window"_h, 0), "_text_win00_talk00"_h, &text), 0u);

    ASSERT_EQ(TalkInfoRun(L, "CMND_TALK_WIN_TALK_RUN", ", 77, false"), "true");
    window->Step();
    ASSERT_FALSE(window->IsClosed());
    window->SetChoicesEnabled(true);
    window->Step();
    EXPECT_EQ(window->GetChoiceState(), CMenuTalkWin::kChoiceWatch);  // not shown in full yet
    text.m_cntShowString = 10;
    window->Step();
    EXPECT_EQ(window->GetChoiceState(), CMenuTalkWin::kChoiceBuild);
    EXPECT_EQ(window->GetChoiceCount(), 2);
    window->Step();
    EXPECT_EQ(window->GetChoiceState(), CMenuTalkWin::kChoiceChoose);
    EXPECT_EQ(window->GetCancelIndex(), 1);

    PlayerControl& control = GetPlayerControl();
    const uint8_t savedLock = control.lock;
    control.lock = 0;
    window->Step();  // the list holds the player's control
    EXPECT_EQ(control.lock, 1);
    EXPECT_EQ(TalkInfoRun(L, "CMND_TALK_WIN_TALK_IS_SELECTED", ""), "false");
    window->Decide();
    window->Step();  // the choice is taken: the control given back, the choice recorded
    EXPECT_EQ(control.lock, 0);
    EXPECT_EQ(window->GetChoiceState(), CMenuTalkWin::kChoiceClose);
    EXPECT_EQ(TalkInfoRun(L, "CMND_TALK_WIN_TALK_IS_SELECTED", ""), "true");
    EXPECT_EQ(TalkInfoRun(L, "CMND_TALK_WIN_TALK_GET_SELECTED_IDX", ""), std::to_string(window->GetCursorIndex()));

    // A list still open when the window goes gives the control back as it was.
    window->Step();
    EXPECT_EQ(window->GetChoiceState(), CMenuTalkWin::kChoiceWatch);
    window->Close();
    ASSERT_EQ(TalkInfoRun(L, "CMND_TALK_WIN_TALK_RUN", ", 78, false"), "true");
    window->Step();
    window->SetChoicesEnabled(true);
    for (int i = 0; i < 3; ++i) window->Step();
    ASSERT_EQ(window->GetChoiceState(), CMenuTalkWin::kChoiceChoose);
    EXPECT_EQ(control.lock, 1);
    window->Term();
    EXPECT_EQ(control.lock, 0);
    control.lock = savedLock;
    system->m_texts.Reset();
}

// ---- Info window, announce log and pop-ups -----------------------------------------------------

struct RecordedInfo {
    uint32_t kind;
    GENERAL_WIN_MESSAGE message;
};

// Keeps the messages as the general window does; the screen counts as showing while `busy`.
class RecordingInfoHandler final : public CInfoQueueInterface {
public:
    bool IsOpen(INFO_QUEUE_ENTRY&) override { return busy; }
    bool KeepShowing(INFO_QUEUE_ENTRY&, bool force) override { return busy && !force; }
    bool Show(INFO_QUEUE_ENTRY& entry, bool) override {
        shown.push_back(entry.handle);
        return true;
    }
    bool Close(INFO_QUEUE_ENTRY&) override { return true; }
    void Release(INFO_QUEUE_ENTRY&) override {}
    bool Accept(const void* message, INFO_QUEUE_ENTRY& entry, bool, bool) override {
        // Both queues' messages are 32-byte records with the values at the same place.
        std::memcpy(entry.data, message, sizeof(GENERAL_WIN_MESSAGE));
        kinds.push_back(entry.kind);
        return true;
    }
    void* GetEntry(uint32_t index) override { return &slots[index]; }
    void ResetEntry(uint32_t index) override { slots[index] = GENERAL_WIN_MESSAGE{}; }

    GENERAL_WIN_MESSAGE slots[kSlotCount];
    std::vector<uint32_t> kinds;
    std::vector<uint32_t> shown;
    bool busy = false;
};

class InfoWindowCommands : public ::testing::Test {
protected:
    void SetUp() override {
        L = luaL_newstate();
        ASSERT_NE(L, nullptr);
        funcLuaCommand(L);
        ResetBattlePopups(GetBattlePopupTable());
    }
    void TearDown() override {
        LeaveField();
        ClearBattlePopups(GetBattlePopupTable());
        lua_close(L);
    }
    void EnterField() {
        world = std::make_unique<CScnGameWorld>();
        previous = SetScnGameWorld(world.get());
        BindInfoQueueHandler(world->GetInfoQueue(kInfoQueueGeneralWindow), &info);
        BindInfoQueueHandler(world->GetInfoQueue(kInfoQueueAnnounceLog), &announce);
    }
    void LeaveField() {
        if (world == nullptr) return;
        SetScnGameWorld(previous);
        world.reset();
    }
    const GENERAL_WIN_MESSAGE& Slot(uint32_t handle) const { return info.slots[handle & 0xFFFFu]; }
    uint32_t Handle(const std::string& text) const { return static_cast<uint32_t>(std::stoll(text)); }

    test::PlayDataRootFixture data;
    lua_State* L = nullptr;
    std::unique_ptr<CScnGameWorld> world;
    CScnGameWorld* previous = nullptr;
    RecordingInfoHandler info;
    RecordingInfoHandler announce;
};

TEST_F(InfoWindowCommands, OutsideTheFieldTheQueueCommandsAnswerAsTheirRowsSay) {
    EXPECT_EQ(TalkInfoRun(L, "CMND_PUSH_RUN_INFO_WIN_STACK", ", 0"), "0");
    EXPECT_EQ(TalkInfoRun(L, "CMND_PUSH_RUN_INFO_WIN_STACK", ", 3"), "false");  // the form is tested first
    EXPECT_EQ(TalkInfoRun(L, "CMND_PUSH_INFO_WIN_STACK", ", 1, 2, 3"), "0");
    EXPECT_EQ(TalkInfoRun(L, "CMND_RUN_INFO_WIN_STACK", ""), "false");
    EXPECT_EQ(TalkInfoRun(L, "CMND_CHECK_CLOSED_INFO_WIN_STACK", ""), "true");
    EXPECT_EQ(TalkInfoRun(L, "CMND_IS_RUN_INFO_WINDOW", ""), "false");
    EXPECT_EQ(TalkInfoRun(L, "CMND_RUN_ANNOUCEMENT_LOG", ", 0, 5"), "false");
    EXPECT_EQ(TalkInfoRun(L, "CMND_RUN_ANNOUCEMENT_LOG_TYPE_NONE", ", 5"), "false");
    EXPECT_EQ(TalkInfoRun(L, "CMND_RUN_ANNOUCEMENT_LOG_TYPE_TELE_SPOT", ", 5"), "false");
}

TEST_F(InfoWindowCommands, MessagesAreQueuedShownAndTheirNamesKept) {
    EnterField();
    // Form 2 is kind 27, shown at once; its name is the command's own copy, not the script's string.
    EXPECT_EQ(TalkInfoRun(L, "CMND_PUSH_RUN_INFO_WIN_STACK", ", 2, 10, 11, 12, 13, 1.5, true, true, 'owner_set'"), "true");
    ASSERT_EQ(info.kinds, (std::vector<uint32_t>{27}));
    ASSERT_EQ(info.shown.size(), 1u);
    const GENERAL_WIN_MESSAGE& run = Slot(info.shown[0]);
    EXPECT_EQ(run.values[0], 10u);
    EXPECT_EQ(run.values[3], 13u);
    EXPECT_FLOAT_EQ(run.time, 1.5f);
    EXPECT_EQ(run.extra, 1);
    EXPECT_EQ(run.force, 1);
    ASSERT_NE(run.name, nullptr);
    EXPECT_STREQ(run.name, "owner_set");
    lua_gc(L, LUA_GCCOLLECT, 0);
    EXPECT_STREQ(Slot(info.shown[0]).name, "owner_set");
    EXPECT_EQ(TalkInfoRun(L, "CMND_PUSH_RUN_INFO_WIN_STACK", ", 3"), "false");
    EXPECT_EQ(TalkInfoRun(L, "CMND_PUSH_RUN_INFO_WIN_STACK", ""), "false");
    EXPECT_EQ(info.kinds.size(), 1u);  // neither queued anything

    // Queued without showing: a mode word and flag for a message not shown normally.
    const uint32_t waiting = Handle(TalkInfoRun(L, "CMND_PUSH_INFO_WIN_STACK", ", 40, 7, 8, 'later', false"));
    ASSERT_NE(waiting, 0u);
    EXPECT_EQ(info.shown.size(), 1u);
    EXPECT_EQ(Slot(waiting).values[1], 8u);
    EXPECT_EQ(Slot(waiting).values[3], 2u);
    EXPECT_EQ(Slot(waiting).extra, 1);
    EXPECT_EQ(TalkInfoRun(L, "CMND_PUSH_INFO_WIN_STACK", ", 40, 7"), "0");  // too few arguments

    // Shown while the screen is busy: the shown one stays; the closed read follows the screen.
    info.busy = true;
    EXPECT_EQ(TalkInfoRun(L, "CMND_IS_RUN_INFO_WINDOW", ""), "true");
    EXPECT_EQ(TalkInfoRun(L, "CMND_CHECK_CLOSED_INFO_WIN_STACK", ""), "false");
    EXPECT_EQ(TalkInfoRun(L, "CMND_RUN_INFO_WIN_STACK", ", " + std::to_string(waiting) + ", false"), "true");
    EXPECT_EQ(info.shown.size(), 1u);
    info.busy = false;
    EXPECT_EQ(TalkInfoRun(L, "CMND_CHECK_CLOSED_INFO_WIN_STACK", ""), "true");
    EXPECT_EQ(TalkInfoRun(L, "CMND_RUN_INFO_WIN_STACK", ""), "true");  // the waiting one
    ASSERT_EQ(info.shown.size(), 2u);
    EXPECT_EQ(info.shown[1], waiting);
    EXPECT_STREQ(Slot(waiting).name, "later");
}

TEST_F(InfoWindowCommands, AnnounceLinesAndPopups) {
    EnterField();
    const struct {
        const char* command;
        const char* args;
        const char* result;
        int32_t kind;  // -1: nothing posted
    } cases[] = {
        {"CMND_RUN_ANNOUCEMENT_LOG", ", 0, 5", "true", 0},       {"CMND_RUN_ANNOUCEMENT_LOG", ", 1, 5, 2", "true", 1},
        {"CMND_RUN_ANNOUCEMENT_LOG", ", 2, 5", "true", 8},       {"CMND_RUN_ANNOUCEMENT_LOG", ", 3, 500", "true", 2},
        {"CMND_RUN_ANNOUCEMENT_LOG", ", 4", "false", -1},        {"CMND_RUN_ANNOUCEMENT_LOG", "", "false", -1},
        {"CMND_RUN_ANNOUCEMENT_LOG_TYPE_NONE", ", 6", "true", 0}, {"CMND_RUN_ANNOUCEMENT_LOG_TYPE_TELE_SPOT", ", 6", "true", 9},
    };
    for (const auto& c : cases) {
        const size_t before = announce.kinds.size();
        EXPECT_EQ(TalkInfoRun(L, c.command, c.args), c.result) << c.command << c.args;
        if (c.kind < 0) {
            EXPECT_EQ(announce.kinds.size(), before) << c.command << c.args;
        } else {
            ASSERT_EQ(announce.kinds.size(), before + 1) << c.command << c.args;
            EXPECT_EQ(announce.kinds.back(), static_cast<uint32_t>(c.kind)) << c.command << c.args;
        }
    }
    const GENERAL_WIN_MESSAGE& item = announce.slots[1];  // the second line: item 5, count 2
    EXPECT_EQ(item.values[0], 5u);
    EXPECT_EQ(item.values[1], 2u);

    BattlePopupTable& popups = GetBattlePopupTable();
    EXPECT_EQ(TalkInfoRun(L, "CMND_RUN_POPUP_ITEM_GET", ", 2, 1, 3, 4"), "false");
    EXPECT_EQ(TalkInfoRun(L, "CMND_RUN_POPUP_ITEM_GET", ", 1, 1, 3"), "false");
    EXPECT_EQ(popups.usedCount, 0);
    EXPECT_EQ(TalkInfoRun(L, "CMND_RUN_POPUP_ITEM_GET", ", 1, 42, 3, 4, 2.0"), "true");
    ASSERT_EQ(popups.usedCount, 1);
    const BattlePopup& popup = popups.popups[0];
    EXPECT_EQ(popup.kind, kPopupItemGet);
    EXPECT_EQ(popup.flags, 1u);
    EXPECT_EQ(popup.value, 42);
    EXPECT_EQ(popup.target, 3u);
    EXPECT_EQ(popup.bone, 4u);
    // An NPC id that names no placed NPC does nothing and still answers true.
    EXPECT_EQ(TalkInfoRun(L, "CMND_SET_NPC_POP_ALERT", ", 0"), "true");
    EXPECT_EQ(TalkInfoRun(L, "CMND_SET_NPC_POP_ALERT", ", 77"), "true");
    EXPECT_EQ(popups.usedCount, 1);
}

}  // namespace
}  // namespace vesk
