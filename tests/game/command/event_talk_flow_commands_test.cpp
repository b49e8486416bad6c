// The first event table's talk, flow and caption commands, run by a real track as an event part
// runs them: a talk over a real talk window screen and its layer script holds the clock from its
// first call to its end and counts the talk counter twice; a script that cannot say its talk has
// ended does not hang the event; the frame and time waits pull the clock back by their overshoot;
// jumps land on their marker; window attributes, the jump on the chosen answer and the caption
// commands without a caption screen.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "engine/file/res_list.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/text/text_chars.h"
#include "engine/menu/menu_object.h"
#include "engine/object/script_set_desc.h"
#include "engine/script/lua_script_set.h"
#include "engine/script/obj_lua.h"
#include "engine/script/res_script_kinds.h"
#include "game/data/dungeon/random_dungeon_env_config.h"
#include "game/data/events/npc_talk_config.h"
#include "game/event/event_command_protocol.h"
#include "game/event/event_player.h"
#include "game/event/event_track.h"
#include "game/field/npc/npc_controller.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "game/map/gimmicks/map_gimmick_manager.h"
#include "game/menu/lua_menu_object.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "game/menu/windows/caption_menu.h"
#include "game/menu/windows/menu_talk_win.h"
#include "game/object/property_values.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/game_data_container.h"
#include "game/save/npc_state_lists.h"
#include "game/world/event_request_queue.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "tests/support/peek/game/field/npc/npc_controller_peek.h"
#include "tests/support/play_data_root.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {
using varo::operator""_h;

// The talk window's layer script: what it was handed, and the two end answers the test sets.
constexpr const char* kEventTalkWindowScript = R"(
calls = ""
talkEnd = 0
closeEnd = 0
function SetupWindow(h) calls = calls .. "setup;" end
function SetTextId(h, label) calls = calls .. "text:" .. tostring(label or h) .. ";" end
function SetDuration(d, a) duration = d autoAdvance = a end
function SetWinExInfo(v, f) exValue = v exFlag = f end
function OpenNotice() calls = calls .. "notice;" end
function Skip() calls = calls .. "skip;" end
function IsTalkEnd() return talkEnd end
function IsCloseLayerEnd() return closeEnd end
function AddConvertText(tag, value, out) calls = calls .. "convert:" .. tostring(tag) .. "=" .. tostring(value) .. ";" end
)";
// The event's script set: an entry that yields twice before it ends.
constexpr const char* kEventSetScript = R"(
function Wait() coroutine.yield() coroutine.yield() end
)";
// The event talk window of a live talk: the script says when the talk is ready to be shown and
// when it is over.
constexpr const char* kLiveTalkScript = R"(
calls = ""
ready = 0
talkEnd = 0
function SetTextId(h) calls = calls .. "text:" .. tostring(h) .. ";" end
function SetWEventDuration(d) duration = d end
function StartNotice() calls = calls .. "start;" end
function OpenNotice() return ready end
function Skip() calls = calls .. "skip;" end
function IsEnd() return talkEnd end
)";
// A script that never says its talk has ended.
constexpr const char* kEventSilentScript = R"(
function SetTextId(h, label) end
)";

// An event command: the hash, its time in frames and its arguments.
EventCommand EvCmd(uint32_t hash, std::initializer_list<varo::ParamValue> args, float time = 0.0f) {
    EventCommand command = EventCommand::Make(hash, time);
    for (const varo::ParamValue& a : args) command.Add(a);
    return command;
}
varo::ParamValue EvI(int32_t v) { return varo::ParamValue::Int(v); }
varo::ParamValue EvF(float v) { return varo::ParamValue::Float(v); }
varo::ParamValue EvT(const char* v) { return varo::ParamValue::Text(v); }

class EventTalkFlowCommands : public ::testing::Test {
protected:
    static constexpr uint8_t kStateArea = 19;
    static constexpr uint8_t kChunkArea = 15;

    void SetUp() override {
        m_data.emplace();
        m_scope.emplace(&m_data->alloc, std::initializer_list<uint8_t>{3, 6, 7, 8, 10, 14, 15, 19, 36, kEventAreaId});
        m_previousPlayer = GetEventPlayer();
        SetEventPlayer(&m_player);
        ASSERT_TRUE(m_player.Init());
        ASSERT_TRUE(CreateMenuController(7, 7, 8, 8));
        ASSERT_TRUE(m_list.CreateResourceList(7, 8));
        m_previousList = varo::TResListRegistry<varo::CResLua>::SetCurrentList(&m_list);
        m_previousManager = varo::CObjLuaManager::SetInstance(&m_manager);
        AddChunk("talk.lua", kEventTalkWindowScript);
        AddChunk("silent.lua", kEventSilentScript);
        AddChunk("live.lua", kLiveTalkScript);
        AddChunk("event_set.lua", kEventSetScript);
    }
    void TearDown() override {
        m_track.Free();
        if (m_window != nullptr) m_window->Term();
        DestroyMenuController();
        varo::CObjLuaManager::SetInstance(m_previousManager);
        varo::TResListRegistry<varo::CResLua>::SetCurrentList(m_previousList);
        m_list.Release();
        m_player.Term();
        SetEventPlayer(m_previousPlayer);
        m_data.reset();  // shut down (and checked empty) while its areas still have their allocator
        m_scope.reset();
    }
    void AddChunk(const char* name, const char* source) {
        varo::CResLua* chunk = m_list.AddWithKey(varo::CalcNameHash(name));
        ASSERT_NE(chunk, nullptr);
        const uint32_t size = static_cast<uint32_t>(std::strlen(source));
        void* bytes = varo::AllocateFromAllocator(size, kChunkArea);
        std::memcpy(bytes, source, size);
        ASSERT_TRUE(chunk->SetData(kChunkArea, bytes, size));
        chunk->SetLoadDone();
    }
    // The field talk window with its main layer and the script.
    void OpenTalkWindow(const char* script, const char* menu = "talk_window") {
        const uint32_t menuId = varo::CalcNameHash(menu);
        ASSERT_TRUE(OpenMenuScreen(menuId, 0));
        m_window = dynamic_cast<CMenuTalkWin*>(varo::GetMenuObject(menuId));
        ASSERT_NE(m_window, nullptr);
        ASSERT_TRUE(m_window->StartLayerScript(script, kStateArea, kChunkArea));
        m_layer = m_window->FindLayerObject(menuId, 0);
        if (m_layer == nullptr) m_layer = m_window->AddLayerObject(menuId);
        ASSERT_NE(m_layer, nullptr);
    }
    std::string Global(const char* name) {
        const varo::ScriptValue v = m_window->GetLayerScript().GetGlobal(name);
        return v.type == varo::kScriptString && v.value.s != nullptr ? v.value.s : "";
    }
    double Number(const char* name) {
        const varo::ScriptValue v = m_window->GetLayerScript().GetGlobal(name);
        return v.type == varo::kScriptFloat ? v.value.f : v.value.i;
    }
    void SetGlobal(const char* name, int32_t value) {
        ASSERT_TRUE(m_window->GetLayerScript().SetGlobal(name, CLuaMenuObject::Integer(value)));
    }
    void Load(std::initializer_list<EventCommand> commands) {
        m_track.Free();
        ASSERT_TRUE(m_track.Init(kEventAreaId, static_cast<uint32_t>(commands.size())));
        for (const EventCommand& c : commands) ASSERT_TRUE(m_track.AddCommand(c));
        m_track.Start();
    }
    void Frame(float dt = 1.0f / 60.0f) { m_track.Run(dt, 60.0f); }

    std::optional<test::PlayDataRootFixture> m_data;
    std::optional<varo::test::AllocatorTableScope> m_scope;
    CEventPlayer m_player;
    CEventPlayer* m_previousPlayer = nullptr;
    EventTrack m_track;
    CMenuTalkWin* m_window = nullptr;
    varo::CMenuLayerObject* m_layer = nullptr;
    varo::TResList<varo::CResLua> m_list;
    varo::TResList<varo::CResLua>* m_previousList = nullptr;
    varo::CObjLuaManager m_manager;
    varo::CObjLuaManager* m_previousManager = nullptr;
};

TEST_F(EventTalkFlowCommands, ATalkHoldsTheClockUntilItsWindowHasClosedAndCountsTwice) {
    OpenTalkWindow("talk.lua");
    m_player.m_talkExtraValue = 5.0f;  // attributes set beforehand go to the window, then reset
    m_player.m_talkExtraFlag = 1;
    Load({EvCmd("CMND_EV_TALK_RUN"_h, {EvT("ev_talk_01"), EvI(0), EvF(-2.0f), EvI(1)}), EvCmd("CMND_EV_SET_JUMP_TAG"_h, {EvT("x")}, 1.0f)});
    Frame();
    EXPECT_EQ(Global("calls"), "setup;text:ev_talk_01;notice;");
    EXPECT_DOUBLE_EQ(Number("duration"), 3.0);  // a negative duration becomes 3
    EXPECT_DOUBLE_EQ(Number("autoAdvance"), 1.0);
    EXPECT_DOUBLE_EQ(Number("exValue"), 5.0);
    EXPECT_DOUBLE_EQ(Number("exFlag"), 1.0);
    EXPECT_TRUE(m_track.IsHeld());
    EXPECT_EQ(m_track.GetStepCount(), 1u);
    // The talk waits, at rate 0 too (its wait time stays 0): its set-up does not run again.
    for (int i = 0; i < 5; ++i) m_track.Run(1.0f / 60.0f, i < 3 ? 0.0f : 60.0f);
    EXPECT_EQ(Global("calls"), "setup;text:ev_talk_01;notice;");
    EXPECT_FLOAT_EQ(m_track.GetTime(), 0.0f);  // the clock stood still
    SetGlobal("talkEnd", 1);
    Frame();  // ended, but the layer has not closed yet
    EXPECT_EQ(m_track.GetIndex(), 0u);
    SetGlobal("closeEnd", 1);
    Frame();
    EXPECT_FALSE(m_track.IsHeld());
    EXPECT_EQ(m_track.GetStepCount(), 2u);
    EXPECT_EQ(m_track.GetIndex(), 1u);
    EXPECT_FLOAT_EQ(m_player.m_talkExtraValue, 2.0f);
    EXPECT_EQ(m_player.m_talkExtraFlag, 0);

    // In the skip pass the window is asked to skip and the talk answers 3.
    EXPECT_EQ(DispatchEventCommands(EvCmd("CMND_EV_TALK_RUN"_h, {EvT("ev_talk_02")}), &m_track, 1), kEventResultSkipped);
    EXPECT_EQ(Global("calls"), "setup;text:ev_talk_01;notice;skip;");
}

TEST_F(EventTalkFlowCommands, ATalkWithoutTextOrWithoutAnEndQueryNeverHoldsTheEvent) {
    OpenTalkWindow("silent.lua");
    // No label (a number or nothing in its place): refused on the first call, and the next
    // command runs in the same frame.
    Load({EvCmd("CMND_EV_TALK_RUN"_h, {EvI(5)}), EvCmd("CMND_EV_TALK_RUN"_h, {}), EvCmd("CMND_EV_SET_JUMP_TAG"_h, {EvT("x")})});
    Frame();
    EXPECT_TRUE(m_track.IsEnded());
    EXPECT_FALSE(m_track.IsHeld());
    EXPECT_EQ(m_track.GetStepCount(), 0u);
    // A script without "IsTalkEnd": the talk opens, then counts as ended.
    Load({EvCmd("CMND_EV_TALK_RUN"_h, {EvT("ev_talk_03")})});
    Frame();
    EXPECT_TRUE(m_track.IsHeld());
    for (int i = 0; i < 3 && !m_track.IsEnded(); ++i) Frame();
    EXPECT_TRUE(m_track.IsEnded());
    EXPECT_FALSE(m_track.IsHeld());
    EXPECT_EQ(m_track.GetStepCount(), 2u);
    // Without the menu at all the talk finishes (1) and still counts.
    EXPECT_EQ(DispatchEventCommands(EvCmd("CMND_EV_TALK_RUN"_h, {EvT("a"), EvI(1)}), nullptr, 0), kEventResultDone);
}

TEST_F(EventTalkFlowCommands, AWindowRequestWaitsForTheWindowAndASecondOneIsRefused) {
    OpenTalkWindow("talk.lua");
    // A text argument that is a number, or none, is no text: nothing is requested.
    EXPECT_EQ(DispatchEventCommands(EvCmd("CMND_EV_WINDOW_RUN"_h, {EvI(0), EvI(12)}), nullptr, 0), kEventResultRefused);
    EXPECT_EQ(DispatchEventCommands(EvCmd("CMND_EV_WINDOW_RUN"_h, {EvI(0)}), nullptr, 0), kEventResultRefused);
    EXPECT_FALSE(m_window->IsPending());
    Load({EvCmd("CMND_EV_WINDOW_RUN"_h, {EvI(0), EvT("first"), EvI(1), EvF(2.5f)})});
    Frame();
    EXPECT_TRUE(m_window->IsPending());
    EXPECT_STREQ(m_window->GetStoredRequest().label, "first");
    EXPECT_FLOAT_EQ(m_window->GetStoredRequest().duration, 2.5f);
    EXPECT_EQ(m_window->GetStoredRequest().autoAdvance, 1);
    EXPECT_TRUE(m_track.IsHeld());
    // Another window run (outside the track: a first call) while that request waits.
    EXPECT_EQ(DispatchEventCommands(EvCmd("CMND_EV_WINDOW_RUN"_h, {EvI(0), EvT("second")}), nullptr, 0), kEventResultRefused);
    EXPECT_STREQ(m_window->GetStoredRequest().label, "first");
    Frame();
    EXPECT_EQ(m_track.GetIndex(), 0u);  // still waiting
    EXPECT_EQ(DispatchEventCommands(EvCmd("CMND_EV_WINDOW_RUN"_h, {EvI(7), EvT("x")}), nullptr, 0), kEventResultRefused);

}

TEST_F(EventTalkFlowCommands, WindowAttributesTakeTheLowByteOfTheirNumber) {
    struct Case {
        int32_t attribute;
        varo::ParamValue value;
        float extraValue;
        uint8_t extraFlag;
        uint8_t front;
    };
    const Case cases[] = {
        {0, EvF(1.5f), 1.5f, 0, 0}, {1, EvI(0), 2.0f, 1, 0},   {1, EvI(256), 2.0f, 1, 0},
        {1, EvI(1), 2.0f, 0, 0},    {2, EvI(5), 2.0f, 0, 1},   {258, EvI(0), 2.0f, 0, 0},  // 258: attribute 2
        {3, EvI(9), 2.0f, 0, 0},
    };
    for (const Case& c : cases) {
        m_player.m_talkExtraValue = 2.0f;
        m_player.m_talkExtraFlag = 0;
        m_player.m_talkFront = 0;
        EXPECT_EQ(DispatchEventCommands(EvCmd("CMND_EV_WIN_ATTR"_h, {EvI(c.attribute), c.value}), nullptr, 0), kEventResultDone);
        EXPECT_FLOAT_EQ(m_player.m_talkExtraValue, c.extraValue) << c.attribute;
        EXPECT_EQ(m_player.m_talkExtraFlag, c.extraFlag) << c.attribute;
        EXPECT_EQ(m_player.m_talkFront, c.front) << c.attribute;
    }
}

TEST_F(EventTalkFlowCommands, WaitsPullTheClockBackByTheirOvershoot) {
    // Zero and negative frame waits end at once; the negative one moves the clock back.
    Load({EvCmd("CMND_EV_WAIT_FRAME"_h, {EvF(0.0f)}), EvCmd("CMND_EV_WAIT_FRAME"_h, {EvF(-5.0f)})});
    Frame();
    EXPECT_TRUE(m_track.IsEnded());
    EXPECT_NEAR(m_track.GetTime(), -5.0f, 1e-4f);
    // 10 frames waited in steps of 4: ended after 12, two frames pulled back.
    Load({EvCmd("CMND_EV_WAIT_FRAME"_h, {EvF(10.0f)}), EvCmd("CMND_EV_SET_JUMP_TAG"_h, {EvT("x")}, 100.0f)});
    Frame();  // the first run: the clock stays at 0
    for (int i = 0; i < 2; ++i) Frame(4.0f / 60.0f);
    EXPECT_EQ(m_track.GetIndex(), 0u);
    EXPECT_FALSE(m_track.IsHeld());  // a wait lets the clock run
    Frame(4.0f / 60.0f);  // 12 frames on the clock and waited
    EXPECT_EQ(m_track.GetIndex(), 1u);
    EXPECT_NEAR(m_track.GetTime(), 10.0f, 1e-3f);
    // 1.0 s reached after 1.05 s of raw wait: 3 frames back.
    Load({EvCmd("CMND_EV_WAIT_TIME"_h, {EvF(1.0f)}), EvCmd("CMND_EV_SET_JUMP_TAG"_h, {EvT("x")}, 1000.0f)});
    Frame();
    Frame(0.5f);
    Frame(0.55f);
    EXPECT_EQ(m_track.GetIndex(), 1u);
    EXPECT_NEAR(m_track.GetTime(), 60.0f, 1e-3f);
    // Skipped waits answer 3.
    EXPECT_EQ(DispatchEventCommands(EvCmd("CMND_EV_WAIT_TIME"_h, {EvF(1.0f)}), nullptr, 1), kEventResultSkipped);
    EXPECT_EQ(DispatchEventCommands(EvCmd("CMND_EV_WAIT_FRAME"_h, {EvF(1.0f)}), nullptr, 1), kEventResultSkipped);
}

TEST_F(EventTalkFlowCommands, JumpsLandOnTheirMarkerAndAnUnknownTagChangesNothing) {
    Load({EvCmd("CMND_EV_JUMP_TO_TAG"_h, {EvT("later")}), EvCmd("CMND_EV_WIN_ATTR"_h, {EvI(2), EvI(1)}),
          EvCmd("CMND_EV_SET_JUMP_TAG"_h, {EvT("later")}), EvCmd("CMND_EV_JUMP_TO_TAG"_h, {EvT("nowhere")}),
          EvCmd("CMND_EV_JUMP_TO_TAG"_h, {EvI(3)})});
    Frame();  // the jump stops the pass
    EXPECT_EQ(m_track.GetIndex(), 2u);
    Frame();
    EXPECT_TRUE(m_track.IsEnded());
    EXPECT_EQ(m_player.m_talkFront, 0);  // the command jumped over never ran

    // The jump on the chosen answer: nothing without the talk window or a choice in range.
    Load({EvCmd("CMND_EV_JUMP_TO_TAG_TALK_SEL"_h, {EvT("a"), EvT("b")}), EvCmd("CMND_EV_SET_JUMP_TAG"_h, {EvT("a")})});
    Frame();
    EXPECT_TRUE(m_track.IsEnded());
    OpenTalkWindow("talk.lua");
    Load({EvCmd("CMND_EV_JUMP_TO_TAG_TALK_SEL"_h, {EvT("a"), EvT("b")}), EvCmd("CMND_EV_SET_JUMP_TAG"_h, {EvT("a")})});
    Frame();  // no answer chosen (-1)
    EXPECT_TRUE(m_track.IsEnded());
}

TEST_F(EventTalkFlowCommands, CaptionCommandsWithoutACaptionScreenLetTheEventGoOn) {
    EXPECT_EQ(DispatchEventCommands(EvCmd("CMND_EV_RUN_CAPTION"_h, {}), nullptr, 0), kEventResultRefused);
    EXPECT_EQ(DispatchEventCommands(EvCmd("CMND_EV_RUN_CAPTION"_h, {EvI(4)}), nullptr, 0), kEventResultRefused);
    Load({EvCmd("CMND_EV_WAIT_LOAD_CAPTION"_h, {}), EvCmd("CMND_EV_PLAY_ANIME_CAPTION"_h, {}),
          EvCmd("CMND_EV_WAIT_END_CAPTION"_h, {})});
    Frame();
    EXPECT_TRUE(m_track.IsEnded());
    EXPECT_FALSE(m_track.IsHeld());
}

TEST_F(EventTalkFlowCommands, TheKingdomJumpTakesTheTagOfTheCastleLevelCappedAtFour) {
    m_data->SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalByte, {{"kingdom_castle_level", 0}});
    const uint32_t castle = "kingdom_castle_level"_h;
    struct Case {
        uint32_t level;
        uint32_t landsAt;  // the track index after the first frame's jump (0: no jump)
    };
    const Case cases[] = {{0, 5}, {2, 2}, {4, 4}, {7, 4}};
    for (const Case& c : cases) {
        SetGlobalByteFlag(&castle, c.level);
        Load({EvCmd("CMND_EV_JUMP_TO_TAG_KINGDOM_LV"_h, {EvT("l1"), EvT("l2"), EvT("l3"), EvT("l4")}),
              EvCmd("CMND_EV_SET_JUMP_TAG"_h, {EvT("l1")}, 9.0f), EvCmd("CMND_EV_SET_JUMP_TAG"_h, {EvT("l2")}, 9.0f),
              EvCmd("CMND_EV_SET_JUMP_TAG"_h, {EvT("l3")}, 9.0f), EvCmd("CMND_EV_SET_JUMP_TAG"_h, {EvT("l4")}, 9.0f)});
        Frame();
        EXPECT_EQ(m_track.GetIndex(), c.landsAt == 5 ? 1u : c.landsAt) << c.level;
    }
    // Level 3 with only two tags given: no jump.
    SetGlobalByteFlag(&castle, 3);
    Load({EvCmd("CMND_EV_JUMP_TO_TAG_KINGDOM_LV"_h, {EvT("l1"), EvT("l2")}), EvCmd("CMND_EV_SET_JUMP_TAG"_h, {EvT("l1")}, 9.0f)});
    Frame();
    EXPECT_EQ(m_track.GetIndex(), 1u);
}

TEST_F(EventTalkFlowCommands, ACaptionOpensWithItsChapterWaitsForItsStartAndKeepsWholeCharacters) {
    ASSERT_TRUE(PropertyValues::Create(4));
    ASSERT_TRUE(PropertyValues::Put("ev_chapter"_h, 0, varo::ParamValue::Int(3)));
    EXPECT_EQ(DispatchEventCommands(EvCmd("CMND_EV_RUN_CAPTION"_h, {EvT("place_<CHAPTER>"), EvI(1)}), nullptr, 0),
              kEventResultDone);
    auto* caption = dynamic_cast<CMenuCaption*>(varo::GetMenuObject("caption_menu"_h));
    ASSERT_NE(caption, nullptr);
    EXPECT_STREQ(caption->GetName(), "place_03");
    EXPECT_EQ(caption->GetWaitStart(), 1);
    // Not ready yet: the load wait holds the clock; once the caption waits for its start it ends.
    Load({EvCmd("CMND_EV_WAIT_LOAD_CAPTION"_h, {}), EvCmd("CMND_EV_PLAY_ANIME_CAPTION"_h, {}),
          EvCmd("CMND_EV_WAIT_END_CAPTION"_h, {})});
    Frame();
    EXPECT_TRUE(m_track.IsHeld());
    EXPECT_EQ(m_track.GetIndex(), 0u);
    caption->SetState(kCaptionWaitStart);
    Frame();
    EXPECT_EQ(caption->GetState(), kCaptionOpening);  // started by the play command
    EXPECT_TRUE(m_track.IsEnded());
    EXPECT_FALSE(m_track.IsHeld());
    // A second start changes nothing; a long name is cut before a character it would split.
    EXPECT_EQ(DispatchEventCommands(EvCmd("CMND_EV_PLAY_ANIME_CAPTION"_h, {}), nullptr, 0), kEventResultDone);
    EXPECT_EQ(caption->GetState(), kCaptionOpening);
    std::string japanese;
    for (int i = 0; i < 11; ++i) japanese += "\xE3\x81\x82";  // 33 bytes
    EXPECT_EQ(DispatchEventCommands(EvCmd("CMND_EV_RUN_CAPTION"_h, {EvT(japanese.c_str())}), nullptr, 0),
              kEventResultDone);
    EXPECT_EQ(std::string(caption->GetName()), japanese.substr(0, 30));
    EXPECT_EQ(caption->GetWaitStart(), 0);  // no option given: it plays without a start command
    caption->Term();
    PropertyValues::Release();
}

TEST_F(EventTalkFlowCommands, AScriptCallHoldsTheEventWhileItsScriptIsSuspended) {
    varo::LuaScriptSet& scripts = m_player.GetScriptSet();
    // Without a set up script set the call does nothing.
    EXPECT_EQ(DispatchEventCommands(EvCmd("CMND_EV_RUN_SCRIPT"_h, {EvT("Wait")}), nullptr, 0), kEventResultDone);
    varo::LuaScriptSetDesc desc;
    desc.m_pPath = "event_set.lua";
    desc.m_scriptAreaId = kStateArea;
    desc.m_resourceAreaId = kChunkArea;
    scripts.Setup(desc);
    scripts.Start();
    ASSERT_TRUE(scripts.IsStarted());
    Load({EvCmd("CMND_EV_RUN_SCRIPT"_h, {EvT("Wait")}), EvCmd("CMND_EV_RUN_SCRIPT"_h, {EvI(4)})});
    Frame();  // queued and stepped to its first yield
    EXPECT_TRUE(m_track.IsHeld());
    EXPECT_EQ(m_track.GetIndex(), 0u);
    Frame();
    EXPECT_EQ(m_track.GetIndex(), 0u);
    Frame();  // the entry ends; the next call names no text and ends at once
    EXPECT_TRUE(m_track.IsEnded());
    EXPECT_FALSE(m_track.IsHeld());
    EXPECT_EQ(scripts.GetQueuedCount(), 0u);
    scripts.Term();  // before its chunks go
}

TEST_F(EventTalkFlowCommands, AMapGimmickRunIsAskedByNameAndMissingManagersChangeNothing) {
    EXPECT_EQ(DispatchEventCommands(EvCmd("CMND_EV_RUN_MAP_GIMMICK"_h, {EvT("lever_a")}), nullptr, 0), kEventResultDone);
    ASSERT_TRUE(InitMapGimmickManager());
    ASSERT_NE(AddMapGimmick("lever_a"_h, 0, "lever"), 0u);
    EXPECT_EQ(DispatchEventCommands(EvCmd("CMND_EV_RUN_MAP_GIMMICK"_h, {EvT("")}), nullptr, 0), kEventResultDone);
    EXPECT_EQ(DispatchEventCommands(EvCmd("CMND_EV_RUN_MAP_GIMMICK"_h, {EvI(5)}), nullptr, 0), kEventResultDone);
    EXPECT_EQ(GetMapGimmickState("lever_a"_h), 0u);
    EXPECT_EQ(DispatchEventCommands(EvCmd("CMND_EV_RUN_MAP_GIMMICK"_h, {EvT("lever_a")}), nullptr, 0), kEventResultDone);
    EXPECT_EQ(GetMapGimmickState("lever_a"_h), kGimmickCheckRequested);
    TermMapGimmickManager();
    // Without a battle, NPCs or a world the footing and NPC model commands just finish.
    EXPECT_EQ(DispatchEventCommands(EvCmd("CMND_EV_BTL_RESET_FOOTING_MANAGER"_h, {}), nullptr, 0), kEventResultDone);
    EXPECT_EQ(DispatchEventCommands(EvCmd("CMND_EV_DELETE_NPC_MODEL"_h, {}), nullptr, 0), kEventResultDone);
    EXPECT_EQ(DispatchEventCommands(EvCmd("CMND_EV_WAIT_BUILD"_h, {}), nullptr, 1), kEventResultSkipped);
    EXPECT_EQ(DispatchEventCommands(EvCmd("CMND_EV_WAIT_BUILD"_h, {}), nullptr, 0), kEventResultDone);
}

TEST(EventCommandTexts, ALongTextIsCutBeforeTheCharacterItWouldSplit) {
    struct Case {
        const char* text;
        uint32_t capacity;
        const char* kept;
    };
    const Case cases[] = {
        {"abcdef", 4, "abc"},
        {"ab\xE3\x81\x82", 4, "ab"},  // the three-byte character does not fit: dropped whole
        {"ab\xE3\x81\x82", 6, "ab\xE3\x81\x82"},
        {"\xE3\x81\x82\xE3\x81\x84", 6, "\xE3\x81\x82"},
        {"\xC3\xA9z", 2, ""},
        {"", 4, ""},
    };
    for (const Case& c : cases) {
        char out[16];
        std::memset(out, 'X', sizeof out);
        const uint32_t n = varo::CopyTextCutUtf8(out, c.capacity, c.text);
        EXPECT_STREQ(out, c.kept) << c.text;
        EXPECT_EQ(n, std::strlen(c.kept));
    }
    char out[4] = {'X', 'X', 'X', 'X'};
    EXPECT_EQ(varo::CopyTextCutUtf8(out, 4, nullptr), 0u);
    EXPECT_EQ(out[0], '\0');
    // A talk label cut at 255 bytes keeps whole characters.
    std::string label(254, 'a');
    label += "\xE3\x81\x82";
    TALK_WIN_REQUEST request;
    request.SetLabel(label.c_str());
    EXPECT_EQ(std::strlen(request.label), 254u);
}

// The scripts' talk: its stored text goes to the window, the player is marked as talking until
// the window has closed, and the clock holds meanwhile; no NPC controller or no stored text
// refuses it, and a missing talk window lets the event go on.
TEST_F(EventTalkFlowCommands, TheScriptsTalkShowsItsStoredTextAndMarksThePlayerUntilItCloses) {
    auto world = std::make_unique<CScnGameWorld>();
    CScnGameWorld* previousWorld = SetScnGameWorld(world.get());
    MAP_OBJECT_DESC desc;
    desc.name = "leader";
    const uint32_t leaderHandle = world->GetMapObjects().CreateMapObject(desc);
    world->GetControlledPartySlot().objectHandle = leaderHandle;
    const MapObject& leader = *world->GetMapObjects().FindMapObjectByHandle(leaderHandle);
    ASSERT_TRUE(PropertyValues::Create(4));
    const EventCommand extra = EvCmd("CMND_EV_EXTRA_TALK_RUN"_h, {});
    EXPECT_EQ(DispatchEventCommands(extra, &m_track, 0), kEventResultRefused);  // no NPC controller
    CCharaNpcController npcs;
    ASSERT_TRUE(npcs.InitNpcController());
    CCharaNpcController* previousNpcs = SetNpcController(&npcs);
    EXPECT_EQ(DispatchEventCommands(extra, nullptr, 0), kEventResultDone);  // no talk window

    OpenTalkWindow("talk.lua");
    Load({extra});
    Frame();
    EXPECT_TRUE(m_track.IsEnded());  // no stored text
    EXPECT_FALSE(m_track.IsHeld());
    EXPECT_EQ(Global("calls"), "");
    ASSERT_TRUE(PropertyValues::Put("exTalkRun_textId"_h, 0, varo::ParamValue::UInt(77)));
    Load({extra, EvCmd("CMND_EV_SET_JUMP_TAG"_h, {EvT("x")}, 1.0f)});
    Frame();
    EXPECT_EQ(Global("calls"), "setup;text:77;notice;");
    EXPECT_TRUE(m_track.IsHeld());
    EXPECT_EQ(leader.inTalk, 1);
    SetGlobal("talkEnd", 1);
    Frame();
    EXPECT_EQ(m_track.GetIndex(), 0u);  // the layer has not closed yet
    SetGlobal("closeEnd", 1);
    Frame();
    EXPECT_EQ(m_track.GetIndex(), 1u);
    EXPECT_FALSE(m_track.IsHeld());
    EXPECT_EQ(leader.inTalk, 0);

    SetNpcController(previousNpcs);
    PropertyValues::Release();
    SetScnGameWorld(previousWorld);
}

// The live talk shows the field's current talk request: its id is the window's text; the window
// opens when its script is ready and the talk ends when the script says so. No current request,
// or a stale handle, refuses it; without the window the event goes on.
TEST_F(EventTalkFlowCommands, ALiveTalkShowsTheFieldsCurrentTalkRequestUntilItsScriptEndsIt) {
    const EventCommand live = EvCmd("CMND_EV_LIVE_TALK_RUN"_h, {EvF(-1.0f)});
    EXPECT_EQ(DispatchEventCommands(live, nullptr, 0), kEventResultDone);  // no window
    auto world = std::make_unique<CScnGameWorld>();
    CScnGameWorld* previousWorld = SetScnGameWorld(world.get());
    OpenTalkWindow("live.lua", "talk_window_wevent");
    EventRequestQueue& queue = world->GetEventRequests();
    const uint32_t handle = queue.Add(55, kEventRequestTalk, kEventRequestQueued, 0);
    ASSERT_NE(handle, 0u);
    for (uint32_t stale : {0u, handle + 0x10000u, (handle & 0xFFFF0000u) | 9u}) {
        queue.current = stale;
        Load({live});
        Frame();
        EXPECT_TRUE(m_track.IsEnded()) << stale;
        EXPECT_FALSE(m_track.IsHeld());
    }
    EXPECT_EQ(Global("calls"), "");
    queue.current = handle;
    Load({live, EvCmd("CMND_EV_SET_JUMP_TAG"_h, {EvT("x")}, 1.0f)});
    Frame();
    EXPECT_EQ(Global("calls"), "text:55;start;");
    EXPECT_DOUBLE_EQ(Number("duration"), 3.0);  // a negative duration becomes 3
    EXPECT_TRUE(m_track.IsHeld());
    EXPECT_EQ(m_track.GetStepCount(), 1u);
    Frame();
    EXPECT_EQ(m_track.GetIndex(), 0u);  // not ready, not over
    SetGlobal("ready", 1);
    SetGlobal("talkEnd", 1);
    Frame();  // a closed window is asked to open first, even when the talk is over
    EXPECT_EQ(m_track.GetIndex(), 0u);
    m_layer->m_tracks[0].state = varo::MENU_LAYER_TRACK::kHeld;  // the menu opened it
    Frame();
    EXPECT_EQ(m_track.GetIndex(), 1u);
    EXPECT_FALSE(m_track.IsHeld());
    EXPECT_EQ(m_track.GetStepCount(), 2u);
    EXPECT_EQ(DispatchEventCommands(live, &m_track, 1), kEventResultSkipped);
    EXPECT_EQ(Global("calls"), "text:55;start;skip;");
    SetScnGameWorld(previousWorld);
}

// The end action of the last NPC talk: refused without the partner's current talk; a chosen
// answer's row number is taken away even when its row is not found (then nothing runs), and a
// number of 128 or more (low byte) runs the talk's own action.
TEST_F(EventTalkFlowCommands, TheTalkEndActionTakesTheChosenAnswerAwayEvenWhenItsRowIsMissing) {
    const EventCommand endAct = EvCmd("CMND_EV_TALK_END_ACT_COMD"_h, {});
    EXPECT_EQ(DispatchEventCommands(endAct, nullptr, 0), kEventResultRefused);  // no NPC controller
    CCharaNpcController npcs;
    ASSERT_TRUE(npcs.InitNpcController());
    CCharaNpcController* previousNpcs = SetNpcController(&npcs);
    npcs.SetCurrentTalkNpc(0x4321);
    ASSERT_TRUE(PropertyValues::Create(4));
    NpcStateLists& lists = m_data->Data().npcLists;
    ASSERT_TRUE(SetupNpcListCapacity(lists.talks, 4));
    EXPECT_EQ(DispatchEventCommands(endAct, nullptr, 0), kEventResultRefused);  // no current talk
    CURRENT_NPC_TALK& talk = *lists.talks.GetElement(lists.talks.InsertKey(0x4321));
    EXPECT_EQ(DispatchEventCommands(endAct, nullptr, 0), kEventResultRefused);  // no text row
    TalkLine row{};
    TalkInfo info{0x99, 0, 1};
    talk.talk = &row;
    talk.info = &info;
    struct Case {
        int32_t stored;
        bool present;
    };
    for (const Case c : {Case{3, true}, Case{0x105, true}, Case{200, true}, Case{0, false}}) {
        if (c.present) ASSERT_TRUE(PropertyValues::Put("talk_selected_idx_result"_h, 0, varo::ParamValue::Int(c.stored)));
        EXPECT_EQ(DispatchEventCommands(endAct, nullptr, 0), kEventResultDone) << c.stored;
        EXPECT_EQ(PropertyValues::Get("talk_selected_idx_result"_h), nullptr) << c.stored;
    }
    ReleaseNpcStateLists(lists);
    PropertyValues::Release();
    SetNpcController(previousNpcs);
}

// The talk with the addressed NPC: its current talk text goes to the window, the NPC is marked as
// talked with and the player as talking until the window has closed, and the NPC's id is kept for
// the scripts. No NPC controller or no talk refuses it; a talk kind without text still makes the
// NPC the one talked with; a missing talk window lets the event go on.
TEST_F(EventTalkFlowCommands, AnNpcTalkShowsThePartnersTextAndMarksBothSidesUntilItCloses) {
    const EventCommand npcTalk = EvCmd("CMND_EV_NPC_TALK_RUN"_h, {});
    EXPECT_EQ(DispatchEventCommands(npcTalk, nullptr, 0), kEventResultRefused);  // no NPC controller
    auto world = std::make_unique<CScnGameWorld>();
    CScnGameWorld* previousWorld = SetScnGameWorld(world.get());
    MAP_OBJECT_DESC desc;
    desc.name = "leader";
    const uint32_t leaderHandle = world->GetMapObjects().CreateMapObject(desc);
    world->GetControlledPartySlot().objectHandle = leaderHandle;
    const MapObject& leader = *world->GetMapObjects().FindMapObjectByHandle(leaderHandle);
    ASSERT_TRUE(PropertyValues::Create(4));
    CCharaNpcController npcs;
    ASSERT_TRUE(npcs.InitNpcController());
    CCharaNpcController* previousNpcs = SetNpcController(&npcs);
    npcs.SetCurrentTalkNpc(0x4321);
    EXPECT_EQ(DispatchEventCommands(npcTalk, nullptr, 0), kEventResultDone);  // no talk window
    EXPECT_EQ(PropertyValues::GetInt("TalkNpcID_JustBefore"_h), 0x4321);

    OpenTalkWindow("talk.lua");
    NpcStateLists& lists = m_data->Data().npcLists;
    ASSERT_TRUE(SetupNpcListCapacity(lists.talks, 4));
    Load({npcTalk});
    Frame();
    EXPECT_TRUE(m_track.IsEnded());  // no current talk
    EXPECT_FALSE(m_track.IsHeld());
    CURRENT_NPC_TALK& talk = *lists.talks.GetElement(lists.talks.InsertKey(0x4321));
    TalkLine row{};
    row.value2 = 8;  // a talk type that shows no text of its own
    talk.talk = &row;
    Load({npcTalk});
    Frame();
    EXPECT_TRUE(m_track.IsEnded());
    EXPECT_EQ(npcs.GetTalkNpcId(), 0x4321u);
    EXPECT_FALSE(vesk::CharaNpcControllerPeek::IsTalkActive(npcs));
    EXPECT_EQ(Global("calls"), "");

    row.textId = 77;
    Load({npcTalk, EvCmd("CMND_EV_SET_JUMP_TAG"_h, {EvT("x")}, 1.0f)});
    Frame();
    EXPECT_EQ(Global("calls"), "setup;text:77;notice;");
    EXPECT_TRUE(m_track.IsHeld());
    EXPECT_TRUE(vesk::CharaNpcControllerPeek::IsTalkActive(npcs));
    EXPECT_EQ(leader.inTalk, 1);
    SetGlobal("talkEnd", 1);
    Frame();
    EXPECT_EQ(m_track.GetIndex(), 0u);  // the layer has not closed yet
    SetGlobal("closeEnd", 1);
    Frame();
    EXPECT_EQ(m_track.GetIndex(), 1u);
    EXPECT_FALSE(m_track.IsHeld());
    EXPECT_EQ(leader.inTalk, 0);

    ReleaseNpcStateLists(lists);
    SetNpcController(previousNpcs);
    PropertyValues::Release();
    SetScnGameWorld(previousWorld);
}

// The talk with an addressed party member shows the member's current talk text and holds the
// event until its window has closed; a member without a talk text refuses it, and no talk window
// lets the event go on.
TEST_F(EventTalkFlowCommands, APartyTalkShowsTheMembersTextUntilItsWindowHasClosed) {
    const EventCommand partyTalk = EvCmd("CMND_EV_PARTY_TALK_RUN"_h, {});
    EXPECT_EQ(DispatchEventCommands(partyTalk, nullptr, 0), kEventResultDone);  // no talk window
    CCharaNpcController npcs;
    ASSERT_TRUE(npcs.InitNpcController());
    CCharaNpcController* previousNpcs = SetNpcController(&npcs);
    npcs.SetCurrentTalkNpc(0x77);
    OpenTalkWindow("talk.lua");
    NpcStateLists& lists = m_data->Data().npcLists;
    ASSERT_TRUE(SetupNpcListCapacity(lists.talks, 4));
    Load({partyTalk});
    Frame();
    EXPECT_TRUE(m_track.IsEnded());  // no talk text
    EXPECT_FALSE(m_track.IsHeld());
    EXPECT_EQ(Global("calls"), "");

    CURRENT_NPC_TALK& talk = *lists.talks.GetElement(lists.talks.InsertKey(0x77));
    TalkLine row{};
    row.textId = 88;
    talk.talk = &row;
    Load({partyTalk, EvCmd("CMND_EV_SET_JUMP_TAG"_h, {EvT("x")}, 1.0f)});
    Frame();
    EXPECT_EQ(Global("calls"), "text:88;notice;");
    EXPECT_TRUE(m_track.IsHeld());
    Frame();
    EXPECT_EQ(m_track.GetIndex(), 0u);
    SetGlobal("talkEnd", 1);
    Frame();  // the script has no "IsCloseEnd": the close counts as done
    EXPECT_EQ(m_track.GetIndex(), 1u);
    EXPECT_FALSE(m_track.IsHeld());

    // A member whose field slot is marked speaks the play data's special party text instead;
    // without one it refuses.
    {
        auto world = std::make_unique<CScnGameWorld>();
        CScnGameWorld* previousWorld = SetScnGameWorld(world.get());
        FieldPartyMember& member = world->GetFieldParty().members[0];
        member.objectHandle = 5;
        member.memberId = 0x77;
        world->GetFieldPartySlot(1).objectHandle = 5;
        world->GetFieldPartySlot(1).specialText = 1;
        CPlayData& play = m_data->Data().playData;
        SetGlobal("talkEnd", 0);
        Load({partyTalk});
        Frame();
        EXPECT_TRUE(m_track.IsEnded());  // no special text yet
        EXPECT_EQ(Global("calls"), "text:88;notice;");
        play.m_specialPartyTalkText = 99;
        Load({partyTalk, EvCmd("CMND_EV_SET_JUMP_TAG"_h, {EvT("x")}, 1.0f)});
        Frame();
        EXPECT_EQ(Global("calls"), "text:88;notice;text:99;notice;");
        SetGlobal("talkEnd", 1);
        Frame();
        EXPECT_EQ(m_track.GetIndex(), 1u);
        play.m_specialPartyTalkText = 0;
        SetScnGameWorld(previousWorld);
    }

    ReleaseNpcStateLists(lists);
    SetNpcController(previousNpcs);
}

// The NPC's talk row carries its reaction: the motion the NPC plays while it speaks when the
// window's script asks for the row's variant. In the labyrinth dungeon an NPC of the dungeon's
// NPC table also gets its fee, scaled by the floor, and the choice tag into the window's text;
// outside it (or for an NPC the table does not know) the window gets neither.
TEST_F(EventTalkFlowCommands, AnNpcTalkGivesTheRowsReactionAndTheLabyrinthFeeToTheWindow) {
    CCharaNpcController npcs;
    ASSERT_TRUE(npcs.InitNpcController());
    CCharaNpcController* previousNpcs = SetNpcController(&npcs);
    NpcCreateInfo info;
    info.npcId = 0x4321;
    CNpcData* npc = npcs.AddNpcData(info);
    ASSERT_NE(npc, nullptr);
    npcs.SetCurrentTalkNpc(0x4321);
    ASSERT_TRUE(PropertyValues::Create(4));
    OpenTalkWindow("talk.lua");
    NpcStateLists& lists = m_data->Data().npcLists;
    ASSERT_TRUE(SetupNpcListCapacity(lists.talks, 4));
    CURRENT_NPC_TALK& talk = *lists.talks.GetElement(lists.talks.InsertKey(0x4321));
    TalkLine row{};
    row.textId = 77;
    row.secondNameHash = "nod"_h;
    row.value7 = 2;
    talk.talk = &row;
    const EventCommand npcTalk = EvCmd("CMND_EV_NPC_TALK_RUN"_h, {});
    Load({npcTalk});
    Frame();
    EXPECT_EQ(Global("calls"), "setup;text:77;notice;");
    EXPECT_EQ(npc->face.talkMotion, "nod"_h);
    EXPECT_EQ(npc->face.overrideKey, 2u);
    EXPECT_EQ(npc->face.overrideMatch, 0xFFFFFFFFu);  // played once the script asks for variant 2

    GDSRandomDungeonEnvConfig& env =
        *m_data->Root().GetTable<GDSRandomDungeonEnvConfig>(GameDataSlot::RandomDungeonEnvConfig);
    RandomDungeonOrbRequirement fees[1] = {{0x4321, 100}};
    env.m_orbRequirements.Init(fees, 1);
    env.MarkLoaded(nullptr, 0);
    ConstructRandomDungeonManager();
    const float at[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    ASSERT_TRUE(EnterRandomDungeon("entry_map"_h, at));
    GetRandomDungeonState().floor->floorNumber = 6;
    struct Case {
        uint32_t dungeon;
        uint32_t npcId;
        bool fee;
    };
    const std::string feeTexts = "convert:" + std::to_string(static_cast<int32_t>("VALUE1"_h)) + "=3;convert:" +
                                 std::to_string(static_cast<int32_t>("SEL0001/0/1"_h)) + "=" +
                                 std::to_string(static_cast<int32_t>("<SEL0001/0/1>"_h)) + ";";
    for (const Case c : {Case{"r11"_h, 0x4321, true}, Case{"r01"_h, 0x4321, false}, Case{"r11"_h, 0x99, false}}) {
        GetRandomDungeonState().dungeonId = c.dungeon;
        if (c.npcId != 0x4321) lists.talks.GetElement(lists.talks.InsertKey(c.npcId))->talk = &row;
        npcs.SetCurrentTalkNpc(c.npcId);
        const size_t before = Global("calls").size();
        Load({npcTalk});
        Frame();
        // (6 / 2)^2 x 100 / 300 = 3
        EXPECT_EQ(Global("calls").substr(before), "setup;text:77;" + (c.fee ? feeTexts : std::string()) + "notice;")
            << c.dungeon;
    }

    ReleaseRandomDungeonFloor();
    ConstructRandomDungeonManager();
    env.ClearLists();
    env.ClearLoaded();
    ReleaseNpcStateLists(lists);
    PropertyValues::Release();
    SetNpcController(previousNpcs);
}

}  // namespace
}  // namespace vesk
