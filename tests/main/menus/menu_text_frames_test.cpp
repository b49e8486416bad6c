// The menus' texts on the program's frames: a layout text node's part draws its string through
// the system font's layout (lines, colour tags) as the menu render list runs, and a talk-window
// text on the same layer reads its selection tag as its string is drawn.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <string>

#include "engine/menu/text/res_font.h"
#include "engine/foundation/hash.h"
#include "engine/menu/text/font_utility.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/text/menu_talk_win_text.h"
#include "engine/menu/text/menu_text_component.h"
#include "engine/menu/text/system_font.h"
#include "engine/object/object.h"
#include "game/menu/windows/caption_menu.h"
#include "game/command/general/lua_command_general.h"
#include "game/event/event_talk.h"
#include "game/event/world_events.h"
#include "game/field/npc/npc_controller.h"
#include "game/menu/menu_controller.h"
#include "game/menu/windows/menu_talk_win.h"
#include "game/scene/field/field_state_machine.h"
#include "game/scene/scenes/scene_rpg.h"
#include "game/world/scene_state_trg.h"
#include "game/menu/menu_access.h"
#include "game/object/property_values.h"
#include "game/save/flags/flag_queries.h"
#include "platform/input/input_devices.h"
#include "tests/support/font_draw_snapshots.h"
#include "tests/support/program_fixture.h"

namespace varo {
namespace {

using ::test::ClearFontDrawSnapshots;
using ::test::FindFontDrawSnapshot;
using ::test::FontDrawSnapshot;

using varo::operator""_h;

class MenuTextFrames : public test::ProgramFrames {
protected:
    MenuTextFrames() : ProgramFrames(test::ProgramRest::kField) {}
};

// The glyph codes of one line of a snapshot.
std::string SnapshotLine(const FontDrawSnapshot& shot, uint16_t line) {
    std::string text;
    for (uint32_t i = 0; i < shot.quadCount && i < FontDrawSnapshot::kQuadCapacity; ++i) {
        if (shot.quads[i].line == line && shot.quads[i].code < 0x80) text += static_cast<char>(shot.quads[i].code);
    }
    return text;
}

TEST_F(MenuTextFrames, ACaptionAndATalkTextAreLaidOutWithTheirBreaksAndColoursOnTheFrames) {
    ASSERT_NE(EnterField(), nullptr);
    CSystemFont* font = FindFont("default"_h);
    ASSERT_NE(font, nullptr);
    ASSERT_TRUE(vesk::OpenMenuScreen("caption_menu"_h, 0));
    vesk::CMenuCaption* caption = vesk::GetCaptionMenu();
    ASSERT_NE(caption, nullptr);
    vesk::CAPTION_REQUEST request;
    request.name = "AB\n[CR]C";
    request.displayTime = 2.0f;
    caption->SetCaption(request);
    ClearFontDrawSnapshots();

    // The caption's name: two lines, the colour tag's red on the second.
    FontDrawSnapshot shot{};
    ASSERT_TRUE(RunUntil([&] { return FindFontDrawSnapshot("AB\n[CR]C", &shot); }, "the caption drawn", 300));
    EXPECT_EQ(shot.lines, 2u);
    EXPECT_EQ(SnapshotLine(shot, 0), "AB");
    EXPECT_EQ(SnapshotLine(shot, 1), "C");
    ASSERT_EQ(shot.quadCount, 3u);
    EXPECT_EQ(shot.quads[2].colour >> 8, font->LookupColour(2) & 0xFFFFFFu);
    EXPECT_EQ(shot.quads[0].colour >> 8, font->GetColor() >> 8);
    EXPECT_GT(shot.quads[2].y0, shot.quads[0].y0);

    // A talk-window text joined to the caption's layer, placed at its text node.
    CMenuLayerObject* layer = caption->FindLayerObject("caption_menu"_h, 0);
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(layer->GetModelObject(), nullptr);
    CObject* holder = CreateObjectInArea<CObject>(layer->m_heapId, "talk_text_test", layer->GetModelObject(), 0);
    ASSERT_NE(holder, nullptr);
    CMenuTalkWinText* talk = AddMenuTalkWinText(holder);
    ASSERT_NE(talk, nullptr);
    ASSERT_NE(AddMenuLayerTextPart(*layer, "talk_text_test"_h, talk), 0u);
    talk->SetFont(font, "default"_h);
    talk->m_textPartIndex = 0;
    talk->m_ftimeShowStep = 0.0f;
    talk->SetString("Buy?\n[CY]Yes<SEL0012 1/2>");
    EXPECT_EQ(talk->m_tagLengthTotal, 11u);
    // The tag handler runs as the string is drawn, on a draw worker that may still be drawing
    // when the frame returns: the text's fields are the main thread's, read here between frames
    // with no join of the draws, as the talk window and the talk commands read them.
    // The fields are read before the snapshot, whose lock would order them after the draw.
    const bool drawn = RunUntil([&] { return talk->m_selectionFlag != 0 && FindFontDrawSnapshot("Buy?", &shot); },
                                "the talk text drawn", 120);
    EXPECT_TRUE(drawn);
    // Each frame's draw meets the tag again while the next read comes.
    for (int i = 0; i < 8 && drawn; ++i) {
        Frames(1);
        EXPECT_EQ(talk->m_selectionFlag, 1u);
    }
    if (drawn) {
        EXPECT_EQ(shot.lines, 2u);
        EXPECT_EQ(SnapshotLine(shot, 0), "Buy?");
        EXPECT_EQ(SnapshotLine(shot, 1), "Yes");
        EXPECT_EQ(shot.quads[4].colour >> 8, font->LookupColour(3) & 0xFFFFFFu);  // "Y" of Yes
        EXPECT_EQ(shot.tagCalls, 1u);
        EXPECT_EQ(talk->m_choiceTextHash, CalcNameHash("sysmes_sel_0012"));
        EXPECT_EQ(talk->m_firstChoice, 1);
        EXPECT_EQ(talk->m_secondChoice, 2);
    }
    CObject::Delete(holder);
    caption->RequestClose();
    EXPECT_TRUE(RunUntil([] { return !vesk::IsMenuScreenOpen("caption_menu"_h); }, "the caption closed", 600));
}

// The guide's talk as the field plays it (its trigger script queues it, the guide the talking
// NPC): the event talk window opens with its menu data, and its layer's talk text, a talk-window
// text by its text setting, draws the guide's text from the window's own texts through the
// window's script, for the script's duration. Then the guide's greeting in the field talk window
// asks its question: once the line is shown, the answers of its selection tag open on their
// layers and take the keys; down moves the cursor to the second answer, decide takes it (the
// cancel answer), and the second answer's line follows before the talk ends; then the second
// answer's row's end action runs (the guide put off: its flag set), and the answer's row left
// for it is taken away.
TEST_F(MenuTextFrames, TheGuidesTalkDrawsItsTextThenAsksItsQuestionAndTheKeysAnswerIt) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CCharaNpcController* npcs = vesk::GetNpcController();
    ASSERT_NE(npcs, nullptr);
    npcs->SetCurrentTalkNpc("NPC_GUIDE"_h);
    const uint32_t putOff = "FLAG_GUIDE_LATER"_h;
    vesk::SetGlobalBitFlag(&putOff, 0);
    ClearFontDrawSnapshots();
    const uint32_t talkId = CalcNameHash("ev_talk_guide");
    ASSERT_NE(vesk::QueueTalkRequests(&talkId, 1), 0u);
    FontDrawSnapshot shot{};
    // Its characters show one by one: until the last line is whole.
    ASSERT_TRUE(RunUntil(
        [&] {
            return FindFontDrawSnapshot("Welcome, traveller.", &shot) &&
                   SnapshotLine(shot, 1) == "The gate to the north leads on.";
        },
        "the guide's text drawn", 300));
    EXPECT_EQ(shot.lines, 2u);
    EXPECT_EQ(SnapshotLine(shot, 0), "Welcome, traveller.");

    CMenuObject* eventWindow = GetMenuObject("talk_window_wevent"_h);
    ASSERT_NE(eventWindow, nullptr);
    CMenuLayerObject* eventLayer = eventWindow->FindLayerObject("talk_window_wevent"_h, 0);
    ASSERT_NE(eventLayer, nullptr);
    const MENU_LAYER_TEXT* entry = FindMenuLayerText(*eventLayer, "_text_win01_talk00"_h);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->kind, 2u);
    EXPECT_NE(dynamic_cast<CMenuTalkWinText*>(FindMenuLayerTextPart(*eventLayer, "_text_win01_talk00"_h)), nullptr);

    // The question, under one of the two greetings, with its answers (the tag itself not drawn).
    ASSERT_TRUE(RunUntil(
        [&] {
            return (FindFontDrawSnapshot("Hello there, traveller.", &shot) ||
                    FindFontDrawSnapshot("Back again, traveller?", &shot)) &&
                   SnapshotLine(shot, 1) == "Shall I tell of the gate?";
        },
        "the guide's question drawn", 600));
    vesk::CMenuTalkWin* window = vesk::GetTalkWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(RunUntil([&] { return window->GetChoiceState() == vesk::CMenuTalkWin::kChoiceChoose; },
                         "the answers being chosen from", 300));
    EXPECT_EQ(window->GetChoiceCount(), 2);
    EXPECT_EQ(window->GetCancelIndex(), 1);
    EXPECT_EQ(window->GetCursorIndex(), 0);
    ASSERT_TRUE(RunUntil(
        [&] { return FindFontDrawSnapshot("Tell me.", &shot) && FindFontDrawSnapshot("Not now.", &shot); },
        "both answers drawn", 300));
    const CMenuLayerObject* first = window->FindLayerObject("talk_window_choice"_h, 0);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(RunUntil([&] { return first->IsFullyOpen() && window->IsCtrlTakingInput("talk_window_choice"_h); },
                         "the answers open and taking the keys", 300));

    vesk::SetMenuInputLock(false);
    const auto tap = [&](uint32_t key) {
        plat::input::SetKeyDown(key, true);
        Frames(2);
        plat::input::SetKeyDown(key, false);
        Frames(2);
    };
    tap(0x28);  // down
    EXPECT_EQ(window->GetCursorIndex(), 1);
    tap(0x0D);  // decide
    vesk::SetMenuInputLock(true);
    EXPECT_EQ(window->GetDecidedIndex(), 1);
    EXPECT_FALSE(window->IsCtrlTakingInput("talk_window_choice"_h));
    ASSERT_TRUE(RunUntil(
        [&] { return FindFontDrawSnapshot("Another time, then.", &shot) && SnapshotLine(shot, 1) == "Safe travels."; },
        "the second answer's line drawn", 300));
    EXPECT_EQ(window->GetChoiceState(), vesk::CMenuTalkWin::kChoiceWatch);
    EXPECT_FALSE(vesk::GetGlobalBitFlag(&putOff));  // the end action waits for the talk's end
    EXPECT_TRUE(RunUntil([] { return !vesk::GetEventTalk().IsRunning(); }, "the guide's talk ended", 300));
    EXPECT_FALSE(window->IsDecided());
    EXPECT_TRUE(vesk::GetGlobalBitFlag(&putOff));
    EXPECT_EQ(vesk::PropertyValues::Get("talk_selected_idx_result"_h), nullptr);
    vesk::SetGlobalBitFlag(&putOff, 0);
}

// A script's talk in the field talk window, driven by the window's own talk step: the script
// stores one of the guide's greetings and polls. The greeting asks its question; the keys take
// an answer, which the window records as the talk's choice and ends the talk with (no answer's
// line follows: the script goes on by itself), and the script reads the choice. More questions
// follow on the same answer layers, one starting its cursor on the answer its talk named.
TEST_F(MenuTextFrames, AScriptsTalkAsksTheGuidesQuestionAndReadsTheAnswerTheKeysTook) {
    ASSERT_NE(EnterField(), nullptr);
    // The window made afresh (an earlier talk may have left it made), and the talk run as soon as
    // it is there, while its layer still loads.
    if (vesk::GetTalkWindow() != nullptr) {
        vesk::CloseMenuScreen("talk_window"_h);
        ASSERT_TRUE(RunUntil([] { return vesk::GetTalkWindow() == nullptr; }, "the field talk window gone", 300));
    }
    ASSERT_TRUE(vesk::OpenMenuScreen("talk_window"_h, 0));
    vesk::CMenuTalkWin* window = nullptr;
    ASSERT_TRUE(
        RunUntil([&] { return (window = vesk::GetTalkWindow()) != nullptr; }, "the field talk window made", 300));
    const std::unique_ptr<lua_State, void (*)(lua_State*)> script(luaL_newstate(), lua_close);
    lua_State* L = script.get();
    ASSERT_NE(L, nullptr);
    vesk::funcLuaCommand(L);
    const auto run = [&](const char* command, const std::string& args) {
        const std::string code =
            "return funcLuaCommand(" + std::to_string(CalcNameHash(command)) + args + ")";
        lua_settop(L, 0);
        EXPECT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
        return lua_gettop(L) >= 1 ? std::string(luaL_tolstring(L, 1, nullptr)) : std::string("none");
    };
    ClearFontDrawSnapshots();
    // The same answer layers serve each question: they take the keys again when they reopen. A
    // talk's initial choice puts the cursor there for its list only.
    const struct {
        const char* label;
        const char* firstLine;
        const char* initialChoice;
        int32_t cursor;
        bool down;
        const char* chosen;
    } talks[] = {{"TALK_HELLO", "Hello there, traveller.", "", 0, false, "0"},
                 {"TALK_BYE", "Back again, traveller?", ", false, 3.0, false, 1", 1, false, "1"},
                 {"TALK_HELLO", "Hello there, traveller.", "", 0, true, "1"}};
    for (const auto& talk : talks) {
        SCOPED_TRACE(talk.label);
        EXPECT_EQ(run("CMND_TALK_WIN_TALK_RUN", std::string(", '") + talk.label + "'" + talk.initialChoice), "true");
        FontDrawSnapshot shot{};
        ASSERT_TRUE(RunUntil(
            [&] {
                return FindFontDrawSnapshot(talk.firstLine, &shot) &&
                       SnapshotLine(shot, 1) == "Shall I tell of the gate?";
            },
            "the question drawn", 600));
        ASSERT_TRUE(RunUntil([&] { return window->GetChoiceState() == vesk::CMenuTalkWin::kChoiceChoose; },
                             "the answers being chosen from", 300));
        EXPECT_EQ(run("CMND_TALK_WIN_TALK_IS_OPENED", ""), "true");
        EXPECT_EQ(run("CMND_TALK_WIN_TALK_GET_SELECTED_IDX", ""), "-1");
        EXPECT_EQ(window->GetCursorIndex(), talk.cursor);  // the tag's default unless the talk gave one
        const CMenuLayerObject* first = window->FindLayerObject("talk_window_choice"_h, 0);
        ASSERT_NE(first, nullptr);
        ASSERT_TRUE(RunUntil([&] { return first->IsFullyOpen() && window->IsCtrlTakingInput("talk_window_choice"_h); },
                             "the answers open and taking the keys", 300));
        vesk::SetMenuInputLock(false);
        if (talk.down) PressKey(0x28);
        Frames(2);
        PressKey(0x0D);  // decide on the answer under the cursor
        Frames(2);
        vesk::SetMenuInputLock(true);
        EXPECT_TRUE(RunUntil([&] { return window->IsClosed(); }, "the script's talk closed", 300));
        EXPECT_EQ(run("CMND_TALK_WIN_TALK_IS_CLOSED", ""), "true");
        EXPECT_EQ(run("CMND_TALK_WIN_TALK_IS_SELECTED", ""), "true");
        EXPECT_EQ(run("CMND_TALK_WIN_TALK_GET_SELECTED_IDX", ""), talk.chosen);
        EXPECT_FALSE(window->IsCtrlTakingInput("talk_window_choice"_h));
        EXPECT_TRUE(RunUntil([&] { return window->GetChoiceState() == vesk::CMenuTalkWin::kChoiceWatch; },
                             "the answers gone", 300));
        ClearFontDrawSnapshots();
    }
}

// The talk window hands its script the main layer's hash, the label's hash and a text id as the
// script's own CRC32 answers them, unsigned: hashes and ids with bit 31 set compare equal to what
// the script computes. (Neither talk has a text, so neither shows anything or asks.)
TEST_F(MenuTextFrames, TheTalkWindowHandsItsScriptHashesAsTheScriptComputesThem) {
    ASSERT_NE(EnterField(), nullptr);
    // The window made afresh: an earlier talk's text (and its question) is not on it.
    if (vesk::GetTalkWindow() != nullptr) {
        vesk::CloseMenuScreen("talk_window"_h);
        ASSERT_TRUE(RunUntil([] { return vesk::GetTalkWindow() == nullptr; }, "the field talk window gone", 300));
    }
    ASSERT_TRUE(vesk::OpenMenuScreen("talk_window"_h, 0));
    vesk::CMenuTalkWin* window = nullptr;
    ASSERT_TRUE(RunUntil(
        [&] { return (window = vesk::GetTalkWindow()) != nullptr && window->HasLayerScript() && window->IsClosed(); },
        "the field talk window and its script", 300));
    lua_State* L = window->GetLayerScript().GetState();
    ASSERT_NE(L, nullptr);
    // The script's own functions, wrapped to keep what they are handed (put back at the end).
    ASSERT_EQ(luaL_dostring(L, "kept = {SetupWindow, SetTextId}\n"
                               "function SetupWindow(layer) seenLayer = layer kept[1](layer) end\n"
                               "function SetTextId(id, label) seenText = id kept[2](id, label) end"),
              0);
    struct PutBack {
        lua_State* L;
        ~PutBack() {
            luaL_dostring(L, "SetupWindow, SetTextId = kept[1], kept[2] kept, seenLayer, seenText = nil, nil, nil");
            lua_settop(L, 0);
        }
    } const putBack{L};
    const auto holds = [&](const std::string& code) {
        lua_settop(L, 0);
        EXPECT_EQ(luaL_dostring(L, ("return " + code).c_str()), 0) << lua_tostring(L, -1);
        const bool result = lua_toboolean(L, -1) != 0;
        lua_settop(L, 0);
        return result;
    };
    ASSERT_GE(CalcNameHash("talk_window"), 0x80000000u);
    const struct {
        const char* label;
        uint32_t textId;
        uint32_t seen;
    } talks[] = {{"TALK_WIDE_ID", 0, CalcNameHash("TALK_WIDE_ID")}, {"", 0xF0000001u, 0xF0000001u}};
    for (const auto& talk : talks) {
        SCOPED_TRACE(talk.label);
        ASSERT_GE(talk.seen, 0x80000000u);
        vesk::TALK_WIN_REQUEST request;
        request.SetLabel(talk.label);
        request.textId = talk.textId;
        ASSERT_TRUE(window->Request(request, false));
        ASSERT_TRUE(RunUntil([&] { return window->IsRunningTalk(); }, "the talk open", 120));
        EXPECT_TRUE(holds("seenLayer == CRC32('talk_window')"));
        EXPECT_TRUE(holds("seenText == " + std::to_string(talk.seen)));
        if (talk.label[0] != '\0') EXPECT_TRUE(holds("seenText == CRC32('" + std::string(talk.label) + "')"));
        window->Close();
        ASSERT_TRUE(RunUntil([&] { return window->IsClosed() && !window->IsRunningTalk(); }, "the talk closed", 120));
    }
}

// The innkeeper's talk as the field plays it once the innkeeper is the talking NPC: its line
// draws in the field talk window's talk text, the window closes when its script's second has run
// out, and the line's end action then asks for the inn's counter (closed here, so the field is
// left in free movement). It runs after the guide's talk on the same program: the talk plays its
// own commands, not the ones the guide's talk left in the event data slot, and its line asks
// nothing though the window's last line (the guide's question) did.
TEST_F(MenuTextFrames, TheInnkeepersTalkDrawsItsLineInTheFieldTalkWindowThenOpensTheCounter) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CCharaNpcController* npcs = vesk::GetNpcController();
    ASSERT_NE(npcs, nullptr);
    npcs->SetCurrentTalkNpc("NPC_INNKEEPER"_h);
    ClearFontDrawSnapshots();
    const uint32_t talkId = CalcNameHash("ev_talk_inn");
    ASSERT_NE(vesk::QueueTalkRequests(&talkId, 1), 0u);
    FontDrawSnapshot shot{};
    ASSERT_TRUE(RunUntil(
        [&] {
            return FindFontDrawSnapshot("Welcome to the inn.", &shot) && SnapshotLine(shot, 1) == "A bed for the night?";
        },
        "the innkeeper's line drawn", 300));
    uint32_t lastCode = 0;
    EXPECT_EQ(varo::CountMissingGlyphLookups(&lastCode), 0u)
        << "a text drew a character the font lacks, the last one 0x" << std::hex << lastCode;
    vesk::CMenuTalkWin* window = vesk::GetTalkWindow();
    ASSERT_NE(window, nullptr);
    CMenuLayerObject* layer = window->FindLayerObject("talk_window"_h, 0);
    ASSERT_NE(layer, nullptr);
    EXPECT_NE(dynamic_cast<CMenuTalkWinText*>(FindMenuLayerTextPart(*layer, "_text_win00_talk00"_h)), nullptr);

    constexpr uint32_t kCounter = "general_reception_menu"_h;
    ASSERT_TRUE(RunUntil([] { return vesk::IsMenuScreenOpen(kCounter); }, "the inn's counter", 600));
    EXPECT_FALSE(layer->IsOpened());
    EXPECT_FALSE(vesk::GetEventTalk().IsRunning());
    ASSERT_TRUE(RunUntil(
        [] {
            const CMenuObject* counter = GetMenuObject(kCounter);
            const CMenuLayerObject* stay = counter != nullptr ? counter->FindLayerObject("inn_cmd"_h, 0) : nullptr;
            return stay != nullptr && stay->IsOpened();
        },
        "the inn's commands", 300));
    ASSERT_TRUE(vesk::GetMenuController()->QueueCommand(kCounter, "inn_cmd"_h, "CMD_BACK"_h));
    ASSERT_TRUE(RunUntil([] { return !vesk::IsMenuScreenOpen(kCounter); }, "the counter closed", 300));
    ASSERT_TRUE(RunUntil([&] { return field->GetMachine().GetCurrentNumber() == vesk::kFieldStateMoveMain; },
                         "free movement again", 300));
    SettleField(*field);
}

}  // namespace
}  // namespace varo

namespace varo {
namespace {

// The gate's event on the program's frames: its subtitle line is drawn in the resident subtitle
// window while the event plays, and the field is back in free movement once the line has ended.
TEST_F(MenuTextFrames, TheGatesEventShowsItsSubtitleLineInTheSubtitleWindow) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    ASSERT_NE(GetMenuObject("talk_window_subtitle"_h), nullptr);  // made with the resident menus
    ClearFontDrawSnapshots();
    vesk::GetScnStateTrg().RequestEvent("ev_gate"_h);
    ChangeFieldState(*field, vesk::kFieldStateEvent);
    FontDrawSnapshot shot{};
    ASSERT_TRUE(RunUntil([&] { return FindFontDrawSnapshot("The wind turns cold at the gate.", &shot); },
                         "the gate's subtitle drawn", 300));
    // Its frame shows with the line (and only then: no subtitle, no frame).
    const CMenuLayerObject* subtitle = vesk::FindMenuLayerObject("talk_window_subtitle"_h, "talk_window_subtitle"_h, 0);
    ASSERT_NE(subtitle, nullptr);
    EXPECT_TRUE(subtitle->IsNodeVisible("_win02_frame"_h));
    // Every text shown so far (the field's heads-up texts, the menus, talks and captions of the
    // tests before this one) found each of its characters in the font.
    uint32_t lastCode = 0;
    EXPECT_EQ(varo::CountMissingGlyphLookups(&lastCode), 0u)
        << "a text drew a character the font lacks, the last one 0x" << std::hex << lastCode;
    EXPECT_EQ(field->GetMachine().GetCurrentNumber(), vesk::kFieldStateEvent);
    ASSERT_TRUE(RunUntil([&] { return field->GetMachine().GetCurrentNumber() != vesk::kFieldStateEvent; },
                         "the gate's event ended", 600));
    vesk::GetScnStateTrg().ResetSceneRequests();
    SettleField(*field);
}

// The fonts' own step runs once a frame with the menus' step: a font lent to the list's last
// slot counts its steps over three frames, and the slot gets its own font back.
TEST_F(MenuTextFrames, EveryListedFontTakesItsStepOnceAFrame) {
    ASSERT_NE(EnterField(), nullptr);
    const uint32_t count = GetFontCount();
    ASSERT_GT(count, 0u);
    struct CountingFont : CSystemFont {
        void Update() override { ++updates; }
        int updates = 0;
    } counting;
    CSystemFont* own = GetFontAt(count - 1);
    ASSERT_TRUE(SetFontAt(count - 1, &counting));
    Frames(3);
    ASSERT_TRUE(SetFontAt(count - 1, own));
    EXPECT_EQ(counting.updates, 3);
}

}  // namespace
}  // namespace varo
