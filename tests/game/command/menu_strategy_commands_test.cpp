// The strategy screen's funya list commands (index and page set, the cost limit, the funya under
// the cursor) and the music list's return to the area's music, on layers of a calling screen.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "engine/file/res_text.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/menu/text/font_utility.h"
#include "engine/menu/text/grammar_text.h"
#include "engine/menu/text/menu_naming.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/text/menu_text_component.h"
#include "engine/menu/text/system_font.h"
#include "engine/runtime/frame_clock.h"
#include "engine/runtime/thread_utility.h"
#include "game/command/mainmenu/lua_command_main_menu.h"
#include "game/command/menu/lua_command_menu.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/chara/funya_config.h"
#include "game/data/game_data_slots.h"
#include "game/menu/books/menu_music_list_view.h"
#include "game/menu/kingdom/menu_strategy_funya_list.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/party/chara_status.h"
#include "game/save/party/party_status.h"
#include "game/sound/game_sound_manager.h"
#include "tests/engine/object/object_fixture.h"
#include "tests/support/lua_command_runner.h"
#include "tests/support/passive_table.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Stands in for the program's menu controller with one screen that a test fills by hand. Commands
// that look up their calling screen by id reach this object through the current controller
// pointer.
class StrategyCmdController final : public varo::IMenuController {
public:
    // Answers only while the screen is in use and for that screen's own id. Any other id gives
    // null, which is how the tests take the calling screen away with SetMenuObj(-1).
    varo::CMenuObject* GetMenuObject(uint32_t menuId) override {
        return screen.IsInUse() && menuId == screen.m_menuId ? &screen : nullptr;
    }
    varo::CMenuObject screen;
};

class MenuStrategyCommands : public ::testing::Test {
protected:
    void SetUp() override {
        // The current controller is a global pointer, so the earlier one is kept and put back in
        // TearDown; otherwise it would still point into this fixture after the fixture is gone.
        previous = varo::GetCurrentMenuController();
        varo::SetCurrentMenuController(&controller);
        controller.screen.Reset("main_menu"_h);
        layer = controller.screen.AddLayerObject("strategy_funya_list"_h);
        // A fatal failure here skips the test body but not TearDown, which is why TearDown checks
        // layer for null.
        ASSERT_NE(layer, nullptr);
        runner.SetMenuObj("main_menu"_h);
    }
    void TearDown() override {
        // The lists hung on this layer are locals of the test bodies and are already destroyed
        // when TearDown runs, so the pointer is dropped before the screen is reset.
        if (layer != nullptr) layer->m_listView = nullptr;
        controller.screen.Reset(0);
        varo::SetCurrentMenuController(previous);
    }
    // The text starts with a comma and holds the layer's name hash in decimal, so further
    // arguments are joined as more text: Layer() + ", 3" passes the layer and then 3.
    static std::string Layer() { return ", " + std::to_string("strategy_funya_list"_h); }

    test::PlayDataRootFixture data;
    StrategyCmdController controller;
    varo::IMenuController* previous = nullptr;
    varo::CMenuLayerObject* layer = nullptr;
    test::LuaCommandRunner runner{&funcLuaMenuCommand, "funcLuaMenuCommand"};
};

TEST_F(MenuStrategyCommands, TheFunyaListsSettersCostAndSelection) {
    // Without the list: the setters answer true, the getters false.
    EXPECT_EQ(runner.Run("CMND_STRATEGY_SELECTED_IDX", Layer() + ", 3"), "true");
    EXPECT_EQ(runner.Run("CMND_STRATEGY_SET_FUNYA_INFO_PAGE", Layer() + ", 1"), "true");
    EXPECT_EQ(runner.Run("CMND_STRATEGY_IS_OVER_FUNYA_COST", Layer()), "false");
    EXPECT_EQ(runner.Run("CMND_STRATEGY_GET_SELECT_FUNYA_ID", Layer()), "false");
    EXPECT_EQ(runner.Run("CMND_STRATEGY_CHANGE_ASSIST", Layer() + ", 2"), "true") << "kept for the scripts";
    // With only the layer given the setters answer false, while a full call without a list
    // answered true above. The two cases must stay distinct.
    for (const char* command : {"CMND_STRATEGY_SELECTED_IDX", "CMND_STRATEGY_SET_FUNYA_INFO_PAGE"})
        EXPECT_EQ(runner.Run(command, Layer()), "false") << command << ": short";

    // From here the same layer carries a list, and the commands find it through m_listView.
    CMenuStrategyFunyaList list;
    layer->m_listView = &list;
    runner.Run("CMND_STRATEGY_SELECTED_IDX", Layer() + ", 3");
    runner.Run("CMND_STRATEGY_SET_FUNYA_INFO_PAGE", Layer() + ", 1");
    EXPECT_EQ(list.m_selectedIndex, 3);
    EXPECT_EQ(list.m_infoPage, 1);
    // The limit is inclusive: a total of 10 is still within it and 11 is the first value over it.
    const struct {
        int32_t cost;
        const char* over;
    } costs[] = {{0, "false"}, {10, "false"}, {11, "true"}};
    for (const auto& c : costs) {
        list.m_totalCost = c.cost;
        EXPECT_EQ(runner.Run("CMND_STRATEGY_IS_OVER_FUNYA_COST", Layer()), c.over) << c.cost;
    }

    // An empty list answers the number 0, whereas a layer without a list answered false.
    EXPECT_EQ(runner.Run("CMND_STRATEGY_GET_SELECT_FUNYA_ID", Layer()), "0") << "empty list";
    data.SetCharaParams({{0x7401, 1, nullptr}});
    const CharaHandle funya = CreateCharaStatus(0, 0x7401, 1);
    ASSERT_TRUE(funya);
    // Row 0 holds a handle that resolves to no character, so the command answers 0 there although
    // the list is not empty.
    list.AddEntry(0x12345);  // names no status entry
    list.AddEntry(funya.value);
    EXPECT_EQ(runner.Run("CMND_STRATEGY_GET_SELECT_FUNYA_ID", Layer()), "0");
    // The answer follows the scroll cursor, not m_selectedIndex, which still holds 3 from above.
    // Row 1 is the created character, and the command gives its parameter id 0x7401 (29697), not
    // its handle.
    list.Scroll().cursorRow = 1;
    EXPECT_EQ(runner.Run("CMND_STRATEGY_GET_SELECT_FUNYA_ID", Layer()), std::to_string(0x7401));
}

TEST_F(MenuStrategyCommands, TheCostPipsMoveOneStepEachTenthOfASecondUntilTheTarget) {
    // The animation command belongs to the main menu's dispatcher, so it needs a runner of its
    // own, and that runner has to be told the calling screen as well.
    test::LuaCommandRunner mainMenu{&funcLuaMainMenuCommand, "funcLuaMainMenuCommand"};
    mainMenu.SetMenuObj("main_menu"_h);
    EXPECT_EQ(mainMenu.Run("UPDATE_STRATEGY_COST_ANIM"), "false") << "short";
    EXPECT_EQ(mainMenu.Run("UPDATE_STRATEGY_COST_ANIM", ", 5"), "false") << "no layer";
    EXPECT_EQ(mainMenu.Run("UPDATE_STRATEGY_COST_ANIM", Layer()), "true") << "no list";
    CMenuStrategyFunyaList list;
    layer->m_listView = &list;
    // The frame time is global and is restored on the last line. The checks after this point are
    // EXPECTs, which do not leave the body early; a failing ASSERT would carry 0.06 into later
    // tests.
    const float previousFrame = varo::GetFrameTime();
    varo::SetFrameTime(0.06f);
    // The pips each step shows, frame by frame until the count stops.
    const auto countUp = [&](uint8_t from, uint8_t to, int& frames) {
        std::vector<int> shown;
        list.StartCostCountUp(*layer, from, to);
        // The bound of 40 frames ends the loop even if the count never clears its running flag.
        for (frames = 0; frames < 40 && list.m_costCountUp.running != 0; ++frames) {
            // The count is read before the command runs, because a step shows the present value
            // and then moves on to the next.
            const int pips = list.m_costCountUp.shown;
            EXPECT_EQ(mainMenu.Run("UPDATE_STRATEGY_COST_ANIM", Layer()), "true");
            // A step sets elapsed back to zero, so a zero after the call marks a frame that showed
            // pips; the frames in between only gather time.
            if (list.m_costCountUp.elapsed == 0.0f) shown.push_back(pips);
        }
        return shown;
    };
    int frames = 0;
    // The first step comes at once, the next ones past each 0.1 s (two frames of 0.06 s).
    EXPECT_EQ(countUp(3, 5, frames), (std::vector<int>{3, 4, 5}));
    // Traced for 3 to 5: frame 1 shows 3 at once, frame 2 reaches 0.06, frame 3 reaches 0.12 and
    // shows 4, frame 4 gathers again, frame 5 shows 5 and stops.
    EXPECT_EQ(frames, 5);
    EXPECT_EQ(list.m_costCountUp.layer, nullptr) << "stopped and cleared";
    // The count also runs downwards when the target is lower.
    EXPECT_EQ(countUp(7, 4, frames), (std::vector<int>{7, 6, 5, 4}));
    // With equal ends there is still one step, so the value is drawn once before the count stops.
    EXPECT_EQ(countUp(2, 2, frames), (std::vector<int>{2}));
    varo::SetFrameTime(previousFrame);
}

TEST_F(MenuStrategyCommands, TheAreaMusicComesBackOnlyAfterTheListPlayedATrack) {
    // The thread system is started before the sound manager and ended after it; the manager is a
    // shared instance, so the test must stop it again.
    ASSERT_TRUE(varo::InitThreadSystem());
    CGameSoundManager& sound = GetGameSoundManagerInstance();
    ASSERT_TRUE(sound.Start(GAME_SOUND_INIT{4, 4, 1, 4, 4, 2}));
    CMenuMusicListView music;
    layer->m_listView = &music;
    const std::string args = Layer() + ", 0";
    EXPECT_EQ(runner.Run("CMND_RESTART_BGM", Layer()), "false") << "short";
    sound.TakeOverBgm("bgm_track"_h, 0);
    // This cue differs from both results expected below, so a command that simply went back to
    // m_openBgmId would fail the checks.
    music.m_openBgmId = "bgm_field"_h;
    EXPECT_EQ(runner.Run("CMND_RESTART_BGM", args), "true");
    EXPECT_EQ(sound.GetBgmCue(), static_cast<uint32_t>("bgm_track"_h)) << "no track played: unchanged";
    // The played track's id is what lets the command act; while it was unset, the same call left
    // the cue alone.
    music.m_playedBgmId = "bgm_track"_h;
    EXPECT_EQ(runner.Run("CMND_RESTART_BGM", args), "true");
    EXPECT_EQ(sound.GetBgmCue(), 0u) << "the area's music, none here";
    EXPECT_EQ(runner.Run("CMND_RESTART_BGM", ", 5, 0"), "true") << "no layer: nothing";
    sound.Stop();
    varo::TermThreadSystem();
}

// The set bonus panel of the strategy screen over completed funya sets: records without needed
// kinds are completed by any party.
class MenuStrategySetBonus : public varo::test::ObjectSystemTest {
protected:
    void SetUp() override {
        // The squad panels' naming table is made through the class registry, which an earlier
        // test of the program may or may not have completed.
        ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
        ObjectSystemTest::SetUp();
        previous = varo::GetCurrentMenuController();
        varo::SetCurrentMenuController(&controller);
        controller.screen.Reset("main_menu"_h);
        listLayer = controller.screen.AddLayerObject("strategy_funya_list"_h);
        panel = controller.screen.AddLayerObject("strategy_funya_info_sorotta"_h);
        effect = controller.screen.AddLayerObject("strategy_funya_sorotta"_h);
        ASSERT_TRUE(listLayer != nullptr && panel != nullptr && effect != nullptr);
        listLayer->m_listView = &list;
        // Make needs the object system, which the base class SetUp has started by now.
        panel->m_model = Make("sorotta_model");
        ASSERT_TRUE(varo::CreateGlyphCache(64, 7));  // a string entry per text part
        ASSERT_TRUE(varo::CreateSystemFonts(1));
        ASSERT_TRUE(varo::GetSystemFont(0)->Setup({}, nullptr));
        // These are the two parts the tests read back: Text(0) is the skill name and Text(1) its
        // description. Both begin as "old", so a part that was never written differs from one that
        // was emptied.
        for (uint32_t part : {"_text_skill_name01"_h, "_text_skill_info00"_h}) {
            varo::CMenuText& text = texts.emplace_back();
            text.SetFontId(0);
            text.SetString("old");
            varo::AddMenuLayerTextPart(*panel, part, &text);
        }
        // Two skills are named, but only psv_trio gets a noun and a description below. A bonus
        // with skill 0x9101 therefore shows empty texts.
        passives.AddSkill({.id = 0x9101, .nameTextId = "psv_pair"_h});
        passives.AddSkill({.id = 0x9103, .nameTextId = "psv_trio"_h});
        passives.Install();
        nouns.resize(1);
        nouns[0].forms[0] = "Trio";
        nouns[0].idHash = "psv_trio"_h;
        infos = {{"Three of a kind", 0, "psv_trio"_h}};
        varo::CResText& skillTexts = *data.Root().GetTable<varo::CResText>(GameDataSlot::BattleSkillText);
        // The tables receive the vectors' storage by pointer and count. The vectors are filled
        // first, because growing one later would move its storage away from the pointer passed
        // here.
        skillTexts.m_nouns.Init(nouns.data(), 1);
        skillTexts.m_texts.Init(infos.data(), 1);
        skillTexts.MarkLoaded(nullptr, 0);
    }
    void TearDown() override {
        // The text objects live until the fixture is destroyed, which is after TearDown, so their
        // strings are let go here while the font utility still exists.
        for (varo::CMenuText& text : texts) text.SetString(nullptr);
        SetBonuses({});
        passives.Clear();
        varo::CResText& skillTexts = *data.Root().GetTable<varo::CResText>(GameDataSlot::BattleSkillText);
        skillTexts.m_nouns.Clear();
        skillTexts.m_texts.Clear();
        data.Unload(GameDataSlot::BattleSkillText);
        varo::ReleaseFontUtility();
        // Members are destroyed in reverse order, so list goes before controller; the layer must
        // not keep pointing at it.
        listLayer->m_listView = nullptr;
        panel->m_model = nullptr;  // the object tree owns it
        controller.screen.Reset(0);
        varo::SetCurrentMenuController(previous);
        ObjectSystemTest::TearDown();
    }
    // Replaces the whole bonus table. The records move into a member so that they outlast the
    // call, and Init follows at once because the move gives up the former storage. An empty set
    // also marks the table as not loaded.
    void SetBonuses(std::vector<FunyaPassiveSkillRecord> records) {
        bonuses = std::move(records);
        GDSFunyaConfig& config = *data.Root().GetTable<GDSFunyaConfig>(GameDataSlot::FunyaConfig);
        config.m_passiveSkills.Init(bonuses.data(), static_cast<uint32_t>(bonuses.size()));
        if (bonuses.empty()) config.ClearLoaded();
        else config.MarkLoaded(nullptr, 0);
    }
    // The fields not set here stay zero, so the record needs no funya kinds and counts as
    // completed. The rank goes into small2, which decides between completed sets.
    static FunyaPassiveSkillRecord Bonus(uint32_t id, uint32_t skill, uint8_t group, uint8_t rank) {
        FunyaPassiveSkillRecord r{};
        r.id = id;
        r.id2 = skill;
        r.small1 = group;
        r.small2 = rank;
        return r;
    }
    // A null message reads as an empty string, so the checks treat both as an emptied part.
    std::string Text(size_t i) const { return texts[i].GetMessage() != nullptr ? texts[i].GetMessage() : ""; }
    std::string Run(const std::string& args) { return runner.Run("CMND_STRATEGY_SET_FUNYA_SOROTTA_INFO", args); }
    // Scripts pass only the list's layer; the command finds the panel and effect layers on the
    // same screen itself.
    static std::string Layer() { return ", " + std::to_string("strategy_funya_list"_h); }

    test::PlayDataRootFixture data;
    StrategyCmdController controller;
    varo::IMenuController* previous = nullptr;
    CMenuStrategyFunyaList list;
    varo::CMenuLayerObject* listLayer = nullptr;
    varo::CMenuLayerObject* panel = nullptr;
    varo::CMenuLayerObject* effect = nullptr;
    // A deque keeps its elements in place as it grows, which matters because the panel layer holds
    // pointers to them.
    std::deque<varo::CMenuText> texts;
    test::PassiveTableBuilder passives;
    std::vector<varo::NounInfoRecord> nouns;
    std::vector<varo::TextInfoRecord> infos;
    std::vector<FunyaPassiveSkillRecord> bonuses;
    test::LuaCommandRunner runner{&funcLuaMenuCommand, "funcLuaMenuCommand"};
};

TEST_F(MenuStrategySetBonus, TheHighestCompletedSetIsShownOnceAndEmptiedWhenNoneRemains) {
    runner.SetMenuObj("main_menu"_h);
    EXPECT_EQ(Run(Layer()), "false") << "short";
    // Ranks 1, 3 and 3 again: the first of the highest rank stands.
    SetBonuses({Bonus(0xB1, 0x9101, 1, 1), Bonus(0xB2, 0x9103, 2, 3), Bonus(0xB3, 0x9101, 3, 3)});
    EXPECT_EQ(Run(Layer() + ", false"), "true");
    // The shown bonus id is kept in the list, and the next call compares against it to decide
    // whether to redraw. 0xB3 has the same rank as 0xB2 and does not replace it.
    EXPECT_EQ(list.m_setBonusId, 0xB2u);
    EXPECT_EQ(Text(0), "<Cap>Trio</Cap>");
    EXPECT_EQ(Text(1), "Three of a kind");
    EXPECT_EQ(effect->m_tracks[0].request, 0) << "no effect without the flag";

    // The same bonus again: nothing is redrawn, the effect not played.
    texts[0].SetString("kept");
    EXPECT_EQ(Run(Layer() + ", true"), "true");
    EXPECT_EQ(Text(0), "kept");
    EXPECT_EQ(effect->m_tracks[0].request, 0);

    // Over the cost limit the panel keeps what it shows, whatever the sets.
    SetBonuses({});
    // The bonus table is already empty here, so an unchanged id shows that the cost check comes
    // before the search for sets.
    list.m_totalCost = 11;
    EXPECT_EQ(Run(Layer() + ", true"), "true");
    EXPECT_EQ(list.m_setBonusId, 0xB2u);
    list.m_totalCost = 10;
    EXPECT_EQ(Run(Layer() + ", true"), "true");
    EXPECT_EQ(list.m_setBonusId, 0u);
    EXPECT_EQ(Text(0), "");
    EXPECT_EQ(Text(1), "");

    // A new bonus with the flag: its skill has no word or text, the effect layer opens.
    SetBonuses({Bonus(0xB1, 0x9101, 1, 1)});
    EXPECT_EQ(Run(Layer() + ", true"), "true");
    EXPECT_EQ(list.m_setBonusId, 0xB1u);
    EXPECT_EQ(Text(0), "");
    EXPECT_EQ(effect->m_tracks[0].request, 1);

    // Without the calling screen or the list nothing happens.
    SetBonuses({Bonus(0xB2, 0x9103, 2, 3)});
    runner.SetMenuObj(-1);
    EXPECT_EQ(Run(Layer() + ", false"), "true");
    // The table now offers 0xB2, so the kept 0xB1 shows that the call stopped before storing
    // anything.
    EXPECT_EQ(list.m_setBonusId, 0xB1u);
    runner.SetMenuObj("main_menu"_h);
    EXPECT_EQ(Run(", 5, false"), "true");
    EXPECT_EQ(list.m_setBonusId, 0xB1u);
}

// The main menu's funya squad panels, one layer copy per squad slot, over the same screen.
TEST_F(MenuStrategySetBonus, TheSquadPanelsShowNamePersonnelAndLevelOfEachSlot) {
    varo::CMenuLayerObject* copies[3] = {};
    // The three layers share one name, and their order of creation gives the copy index that
    // matches the squad slot.
    for (varo::CMenuLayerObject*& copy : copies) {
        copy = controller.screen.AddLayerObject("funya_status"_h);
        ASSERT_NE(copy, nullptr);
    }
    // Only the first copy has a model. Its naming table serves the others too: slot 2 is drawn
    // into the third copy below.
    copies[0]->m_model = Make("funya_status_model");
    auto* naming = dynamic_cast<varo::CMenuNamingSetting*>(copies[0]->m_model->FindProperty("CMenuNamingSetting"_h, true));
    ASSERT_NE(naming, nullptr);
    ASSERT_TRUE(naming->Create(copies[0]->m_model->GetMemHandle(), 3, 3));
    // Each group ties a name hash such as text_name to a node such as sq_name, the name under
    // which the text parts are added below.
    ASSERT_TRUE(naming->AddGroup("text_name"_h, "sq_name", 0, 0));
    ASSERT_TRUE(naming->AddGroup("text_unit"_h, "sq_unit", 0, 0));
    ASSERT_TRUE(naming->AddGroup("text_lv"_h, "sq_lv", 0, 0));
    naming->Sort();
    std::deque<varo::CMenuText> parts;
    // Relies on the creation order in the loop below, copies outside and name, unit, level inside:
    // copy 2 with name 1 is element 7.
    const auto partOf = [&](uint32_t copy, uint32_t name) -> varo::CMenuText& { return parts[copy * 3 + name]; };
    for (varo::CMenuLayerObject* copy : copies) {
        for (uint32_t node : {"sq_name"_h, "sq_unit"_h, "sq_lv"_h}) {
            varo::CMenuText& text = parts.emplace_back();
            text.SetFontId(0);
            text.SetString("old");
            varo::AddMenuLayerTextPart(*copy, node, &text);
        }
    }
    // Joins a copy's three texts with bars, taking null as empty, so a squad without a name word
    // starts with a bar.
    const auto shown = [&](uint32_t copy) {
        std::string line;
        for (uint32_t name = 0; name < 3; ++name) {
            const char* message = partOf(copy, name).GetMessage();
            line += std::string(name == 0 ? "" : "|") + (message != nullptr ? message : "");
        }
        return line;
    };

    // Two squads in slots 0 and 2; only the first has a name word.
    data.SetCharaParams({{0x7501, 0x51, nullptr}, {0x7502, 0x52, nullptr}});
    data.SetCharaBases({0x51, 0x52});
    varo::NounInfoRecord word{};
    word.forms[0] = "Tama";
    // Record 0 is base 0x51, the first squad's. Base 0x52 gets no word, so the second squad's name
    // comes out empty.
    data.Root().GetTable<GDSCharaBase>(GameDataSlot::CharaBase)->m_records.At(0)->nameText = &word;
    char name[64] = {};
    // The expected name is built by the grammar formatter, so the comparison includes whatever
    // markup it puts around the word.
    varo::FormatNameByGrammar(name, sizeof name, &word, nullptr);
    const CharaHandle tama = CreateCharaStatus(1, 0x7501, 12);
    const CharaHandle other = CreateCharaStatus(1, 0x7502, 1);
    ASSERT_TRUE(tama && other);
    // These two values become "03/08", padded to two digits; the level beside them is not padded,
    // as the second squad's 1 shows.
    GetCharaStatus(tama)->status->funyaNum = 3;
    GetCharaStatus(tama)->work->perLevelLimit = 8;
    auto& squads = data.Data().partyStatus.m_InfoPermanent.partyFunyaList.m_buffer;
    squads[0].charaHdl = tama;
    squads[2].charaHdl = other;

    test::LuaCommandRunner mainMenu{&funcLuaMainMenuCommand, "funcLuaMainMenuCommand"};
    mainMenu.SetMenuObj("main_menu"_h);
    const std::string layer = ", " + std::to_string("funya_status"_h);
    EXPECT_EQ(mainMenu.Run("UPDATE_FUNYA_STATUS_INFO"), "false") << "short";
    EXPECT_EQ(mainMenu.Run("UPDATE_FUNYA_STATUS_INFO", layer), "true");
    EXPECT_EQ(shown(0), std::string(name) + "|03/08|12");
    EXPECT_EQ(shown(1), "old|old|old") << "an empty slot";
    EXPECT_EQ(shown(2), "|00/00|1");
    // One slot, into the first copy; an empty slot changes nothing.
    EXPECT_EQ(mainMenu.Run("UPDATE_FUNYA_STATUS_INFO", layer + ", 2, true"), "true");
    // The last argument sends slot 2 into the first copy, replacing what slot 0 had drawn there.
    EXPECT_EQ(shown(0), "|00/00|1");
    EXPECT_EQ(mainMenu.Run("UPDATE_FUNYA_STATUS_INFO", layer + ", 1, true"), "true");
    EXPECT_EQ(shown(0), "|00/00|1");
    EXPECT_EQ(mainMenu.Run("UPDATE_FUNYA_STATUS_INFO", layer + ", 0"), "true");
    EXPECT_EQ(shown(0), std::string(name) + "|03/08|12");
    // Without the calling screen nothing is drawn.
    partOf(2, 0).SetString("kept");
    mainMenu.SetMenuObj(-1);
    EXPECT_EQ(mainMenu.Run("UPDATE_FUNYA_STATUS_INFO", layer), "true");
    EXPECT_EQ(partOf(2, 0).GetMessage(), std::string("kept"));

    // These parts are locals, so they release their strings here, before TearDown releases the
    // font utility.
    for (varo::CMenuText& text : parts) text.SetString(nullptr);
    squads[0].charaHdl = CharaHandle{};
    squads[2].charaHdl = CharaHandle{};
    copies[0]->m_model = nullptr;  // the object tree owns it
}

}  // namespace
}  // namespace vesk
