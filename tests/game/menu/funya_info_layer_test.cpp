// The funya information panel through its script commands and the strategy list's squad panels:
// character and parameter modes, the skill rows in their pass order with the detail row, clear
// mode, and the commands' argument and screen checks.
#include <gtest/gtest.h>

#include <deque>
#include <map>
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
#include "game/command/menu/lua_command_menu.h"
#include "game/data/battle/battle_config.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/game_data_slots.h"
#include "game/menu/menu_icon_swap.h"
#include "game/menu/kingdom/menu_strategy_funya_list.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/party/chara_status.h"
#include "game/save/party/party_status.h"
#include "tests/engine/object/object_fixture.h"
#include "tests/support/lua_command_runner.h"
#include "tests/support/passive_table.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Drives the funya panel's script commands, and the strategy list that fills the same panels,
// against a hand-built screen. The controller here answers menu look-ups with that one screen, and
// the fixture hangs four panel copies on it, puts small character, technique and text tables in
// place and marks the text parts with "old". A test then runs a command by name or calls the list
// directly and reads back the part strings and the icon swap's slots, so a part still showing
// "old" was not written. The tables, fonts and controller are shared state: SetUp has to put them
// in place before a command runs, and TearDown takes them away again.
class FunyaInfoController final : public varo::IMenuController {
public:
    // Answers only for the one screen, and only while it is in use; another id gives null, which
    // is how a command meets a missing screen.
    varo::CMenuObject* GetMenuObject(uint32_t menuId) override {
        return screen.IsInUse() && menuId == screen.m_menuId ? &screen : nullptr;
    }
    // The main menu's own texts of the cost panel.
    const char* GetMenuText(uint32_t menuId, uint32_t textId, uint32_t index) override {
        // Texts exist for main_menu at index 0 alone. Another menu, index or text id gives null.
        if (menuId != "main_menu"_h || index != 0) return nullptr;
        if (textId == "strategy_totalcost_01"_h) return "Within";
        return textId == "strategy_totalcost_02"_h ? "Over" : nullptr;
    }
    varo::CMenuObject screen;
};

// The layer name that all copies share; a command picks one of them by an offset from 0 to 3.
constexpr uint32_t kPanel = "strategy_funya_info"_h;
constexpr uint32_t kCopies = 4;
// The text parts each panel copy has: the naming's names first, then the fixed ones.
const char* const kParts[] = {"fn_name",         "fn_lv",           "fn_lvstr",          "fn_max",
                              "_text_count00",   "_text_count01",   "_text_count02",     "_text_skill_count01",
                              "_text_skill_count02", "_text_personal", "_text_skillname01", "_text_skillname02",
                              "_text_skillname03", "_text_skillname04", "_text_skillname012", "_text_skill_info01"};

// Owns the records, texts and fonts that the panel reads. Tests change stats, funya and the party
// data directly between commands, so one run can be compared with the next without building the
// fixture again.
class FunyaInfoLayer : public varo::test::ObjectSystemTest {
protected:
    void SetUp() override {
        ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
        ObjectSystemTest::SetUp();
        // The controller in place before is kept so that TearDown can put it back.
        previous = varo::GetCurrentMenuController();
        varo::SetCurrentMenuController(&controller);
        controller.screen.Reset("main_menu"_h);
        ASSERT_TRUE(varo::CreateGlyphCache(128, 7));
        ASSERT_TRUE(varo::CreateSystemFonts(1));
        ASSERT_TRUE(varo::GetSystemFont(0)->Setup({}, nullptr));
        for (uint32_t i = 0; i < kCopies; ++i) {
            copies[i] = controller.screen.AddLayerObject(kPanel);
            ASSERT_NE(copies[i], nullptr);
            for (const char* part : kParts) {
                // A deque keeps its elements where they are as it grows at the end, so the
                // pointers given to the layers and stored in parts stay good while more texts are
                // added. A vector could move them.
                varo::CMenuText& text = texts.emplace_back();
                text.SetFontId(0);
                // The marker for a part that was never written. It differs from the empty string,
                // which is what a cleared part shows.
                text.SetString("old");
                varo::AddMenuLayerTextPart(*copies[i], varo::CalcNameHash(part), &text);
                parts[i][part] = &text;
            }
        }
        // Copy 0 alone gets a model with a naming table and an icon swap. The tests expect fn_lv
        // to be filled in copies 1 to 3 as well, so those copies must be served without a table of
        // their own.
        copies[0]->m_model = Make("funya_info_model");
        auto* naming = dynamic_cast<varo::CMenuNamingSetting*>(copies[0]->m_model->FindProperty("CMenuNamingSetting"_h, true));
        ASSERT_NE(naming, nullptr);
        ASSERT_TRUE(naming->Create(copies[0]->m_model->GetMemHandle(), 6, 6));
        // No font groups: the test's one font stays on every part.
        for (auto [group, name] : {std::pair{"text_funyaname"_h, "fn_name"}, {"text_lv"_h, "fn_lv"},
                                   {"text_lvStr"_h, "fn_lvstr"}, {"text_funyaMax"_h, "fn_max"}})
            ASSERT_TRUE(naming->AddGroup(group, name, 0, 0));
        naming->Sort();
        icons = GetOrAddIconSwapComponent(*copies[0]);
        ASSERT_NE(icons, nullptr);

        // Tama: element 3, cost 4, capacity 8, techniques A, B, C; one passive, P.
        stats = {};
        // The position in unlocks decides the skill row: entry 1 feeds row 0, and entry 3, left
        // empty here, feeds row 3. Rows 1 and 2 belong to the techniques.
        stats.unlocks[1].id = 0x9201;
        funya = {};
        funya.value2 = 3;
        funya.value4 = 4;
        funya.value3 = 8;
        funya.value19 = "tech_a"_h;
        funya.value20 = "tech_b"_h;
        funya.value21 = "tech_c"_h;
        // Entry 2 is shown in _text_skill_count01 and entry 0 in _text_skill_count02, so parameter
        // mode reads 12 and then 07. The two values differ so that a swap would show.
        stats.level1[0] = 7;
        stats.level1[2] = 12;
        // The stats and funya records are passed by address, so a test that edits them later
        // changes what the next command reads. 0x7601 is the parameter id the commands take, and
        // 0x61 the chara id that the icon check expects.
        data.SetCharaParams({{0x7601, 0x61, &stats, nullptr, nullptr, &funya, nullptr, nullptr}});
        data.SetCharaBases({0x61});
        tama.forms[0] = "Tama";
        data.Root().GetTable<GDSCharaBase>(GameDataSlot::CharaBase)->m_records.At(0)->nameText = &tama;
        // Only the first technique has an icon, 31, and the third has no description.
        technics = {{"tech_a"_h, 0, 31, "w_tech_a"_h, "d_tech_a"_h},
                    {"tech_b"_h, 0, 0, "w_tech_b"_h, "d_tech_b"_h},
                    {"tech_c"_h, 0, 0, "w_tech_c"_h, 0}};
        auto& technicTable = *data.Root().GetTable<GDSBattleTechnic>(GameDataSlot::BattleTechnic);
        technicTable.m_technics.Init(technics.data(), static_cast<uint32_t>(technics.size()));
        technicTable.m_technics.SortOnce();
        technicTable.MarkLoaded(nullptr, 0);
        passives.AddSkill({.id = 0x9201, .nameTextId = "w_psv_p"_h});
        passives.AddSkill({.id = 0x9202, .nameTextId = "w_psv_q"_h});
        passives.Install();
        nouns.reserve(5);
        for (const char* word : {"w_tech_a", "w_tech_b", "w_tech_c", "w_psv_p", "w_psv_q"}) {
            varo::NounInfoRecord& noun = nouns.emplace_back();
            // Skips the "w_" prefix: the record for "w_tech_a" shows "tech_a" but is found by the
            // hash of the whole word.
            noun.forms[0] = word + 2;
            noun.idHash = varo::CalcNameHash(word);
        }
        // Techniques find their description by their own text id, while a passive finds it by its
        // name's id. The passive Q gets no entry, so its detail row has to show an empty
        // description.
        infos = {{"About A", 0, "d_tech_a"_h}, {"About B", 0, "d_tech_b"_h}, {"About P", 0, "w_psv_p"_h}};
        varo::CResText& skillTexts = *data.Root().GetTable<varo::CResText>(GameDataSlot::BattleSkillText);
        skillTexts.m_nouns.Init(nouns.data(), static_cast<uint32_t>(nouns.size()));
        skillTexts.m_nouns.SortOnce();
        skillTexts.m_texts.Init(infos.data(), static_cast<uint32_t>(infos.size()));
        skillTexts.m_texts.SortOnce();
        skillTexts.MarkLoaded(nullptr, 0);
        // The commands look up their layer through the calling screen, so it has to be set before
        // a run that should succeed.
        runner.SetMenuObj("main_menu"_h);
    }
    void TearDown() override {
        // The strings are dropped first, while the font that the texts were set up with still
        // exists; ReleaseFontUtility comes further down.
        for (varo::CMenuText& text : texts) text.SetString(nullptr);
        passives.Clear();
        varo::CResText& skillTexts = *data.Root().GetTable<varo::CResText>(GameDataSlot::BattleSkillText);
        skillTexts.m_nouns.Clear();
        skillTexts.m_texts.Clear();
        data.Unload(GameDataSlot::BattleSkillText);
        data.Unload(GameDataSlot::BattleTechnic);
        varo::ReleaseFontUtility();
        copies[0]->m_model = nullptr;  // the object tree owns it
        controller.screen.Reset(0);
        // This fixture's controller is about to be destroyed, so the earlier one goes back before
        // the base class tears down.
        varo::SetCurrentMenuController(previous);
        ObjectSystemTest::TearDown();
    }
    // A null message reads as "", so a cleared part and a part without a message look the same.
    // The part must be one of kParts: for another name the map makes a null entry, and the call
    // goes through it.
    std::string Shown(uint32_t copy, const char* part) {
        const char* message = parts[copy][part]->GetMessage();
        return message != nullptr ? message : "";
    }
    // Runs the form through the grammar formatter, so an expected name carries the same changes as
    // a name drawn in the panel and the tests need not spell them out.
    static std::string Word(const char* form) {
        varo::NounInfoRecord noun{};
        noun.forms[0] = form;
        char out[64] = {};
        varo::FormatNameByGrammar(out, sizeof out, &noun, nullptr);
        return out;
    }
    // The texture the icon swap was last asked for in that texture slot, 0 when none.
    uint32_t IconIn(uint32_t textureSlot) const {
        // If several slots hold the same texture slot, the last one counts. A result of 0 can also
        // be a request that asked for 0.
        uint32_t found = 0;
        for (uint32_t i = 0; i < CMenuIconSwapComponent::kSlotCount; ++i) {
            if (icons->GetSlot(i).textureSlot == textureSlot) found = icons->GetSlot(i).c;
        }
        return found;
    }
    // Builds the argument tail with its leading comma. For example Args(0, ", 1, 0") gives a
    // comma, kPanel as a number, and then 0, 1, 0.
    std::string Args(uint32_t offset, const std::string& rest = "") {
        return ", " + std::to_string(kPanel) + ", " + std::to_string(offset) + rest;
    }

    test::PlayDataRootFixture data;
    FunyaInfoController controller;
    varo::IMenuController* previous = nullptr;
    varo::CMenuLayerObject* copies[kCopies] = {};
    std::deque<varo::CMenuText> texts;
    std::map<std::string, varo::CMenuText*> parts[kCopies];
    CMenuIconSwapComponent* icons = nullptr;
    BattleParamRecord stats{};
    FunyaParamRecord funya{};
    varo::NounInfoRecord tama{};
    std::vector<TechnicRecord> technics;
    test::PassiveTableBuilder passives;
    std::vector<varo::NounInfoRecord> nouns;
    std::vector<varo::TextInfoRecord> infos;
    test::LuaCommandRunner runner{&funcLuaMenuCommand, "funcLuaMenuCommand"};
};

TEST_F(FunyaInfoLayer, CharacterAndParameterModesFillTheRowsInPassOrder) {
    const CharaHandle handle = CreateCharaStatus(1, 0x7601, 9);
    ASSERT_TRUE(handle);
    // These two values differ from the funya record, whose capacity is 8. Reading 06 in fn_max
    // therefore shows that character mode takes the limit from the character's work data.
    GetCharaStatus(handle)->status->funyaNum = 3;
    GetCharaStatus(handle)->work->perLevelLimit = 6;
    // Two of the panel's numbers are sums over these blocks. With entries 0 and 2 emptied in each
    // block, the single 5 written next makes entry 2 add up to 5, shown as 05, and entry 0 add up
    // to 0, shown as 01.
    for (auto& block : GetCharaStatus(handle)->work->stats) block[0] = block[2] = 0;
    GetCharaStatus(handle)->work->stats[1][2] = 5;

    // Detail row 3 is the first technique's row.
    EXPECT_EQ(runner.Run("CMND_UPDATE_FUNYA_INFO_LAYER_CHARA", Args(0, ", " + std::to_string(handle.value) + ", 3")), "true");
    EXPECT_EQ(Shown(0, "fn_name"), Word("Tama"));
    EXPECT_EQ(Shown(0, "fn_lv"), "9");
    EXPECT_EQ(Shown(0, "_text_count01"), "03");
    EXPECT_EQ(Shown(0, "fn_max"), "06");
    EXPECT_EQ(Shown(0, "_text_skill_count01"), "05");
    EXPECT_EQ(Shown(0, "_text_skill_count02"), "01") << "a sum of zeros shows at least 1";
    // Row 0 the passive, row 2 then row 1 the techniques A and B; row 3 finds no passive.
    EXPECT_EQ(Shown(0, "_text_skillname01"), Word("psv_p"));
    EXPECT_EQ(Shown(0, "_text_skillname03"), Word("tech_a"));
    EXPECT_EQ(Shown(0, "_text_skillname02"), Word("tech_b"));
    // unlocks[3] has no id yet, so there is nothing to write in the fourth row and its marker
    // stays.
    EXPECT_EQ(Shown(0, "_text_skillname04"), "old") << "the fill ends at the missing row";
    // The detail number counts from 1, and 0 asks for no detail. Detail 3 is therefore the row of
    // _text_skillname03, and its name and description are repeated in the detail parts.
    EXPECT_EQ(Shown(0, "_text_skillname012"), Word("tech_a"));
    EXPECT_EQ(Shown(0, "_text_skill_info01"), "About A");
    EXPECT_EQ(IconIn("f_dic00"_h), static_cast<uint32_t>("f_para02"_h));
    EXPECT_EQ(IconIn("elem_dic00"_h), static_cast<uint32_t>("element03"_h));
    // The number in the texture name is the value itself: cost 4 gives db_no04, just as element 3
    // gives element03 above.
    EXPECT_EQ(IconIn("tac_cst_dic00"_h), static_cast<uint32_t>("db_no04"_h));
    EXPECT_EQ(IconIn("fnya_dic01"_h), 0x61u) << "the funya's chara id";
    EXPECT_EQ(IconIn("fnya_dic02"_h), 31u) << "its own skill's icon";

    // The detail row by row: the texture follows the row (row 0 takes 1).
    stats.unlocks[3].id = 0x9202;
    // The texture number is the detail number less one, but at least 1: details 1 and 2 both give
    // f_para01, detail 3 gave f_para02 above, and detail 4 gives f_para03.
    const struct {
        uint32_t detail;
        const char* name;
        const char* info;
        uint32_t texture;
    } details[] = {{1, "psv_p", "About P", "f_para01"_h},
                   {2, "tech_b", "About B", "f_para01"_h},
                   {4, "psv_q", "", "f_para03"_h}};
    for (const auto& d : details) {
        runner.Run("CMND_UPDATE_FUNYA_INFO_LAYER_CHARA",
                   Args(0, ", " + std::to_string(handle.value) + ", " + std::to_string(d.detail)));
        EXPECT_EQ(Shown(0, "_text_skillname012"), Word(d.name)) << d.detail;
        EXPECT_EQ(Shown(0, "_text_skill_info01"), d.info) << d.detail;
        EXPECT_EQ(IconIn("f_dic00"_h), d.texture) << d.detail;
    }
    // The runs in the loop also refilled the rows, so the fourth name has replaced its marker.
    EXPECT_EQ(Shown(0, "_text_skillname04"), Word("psv_q"));

    // Parameter mode into copy 2: level 1, no members, the record's own values.
    EXPECT_EQ(runner.Run("CMND_UPDATE_FUNYA_INFO_LAYER_PARAM", Args(2, ", " + std::to_string(0x7601) + ", 0")), "true");
    EXPECT_EQ(Shown(2, "fn_lv"), "1");
    EXPECT_EQ(Shown(2, "_text_count01"), "00");
    // Here the capacity is the record's own 8, where character mode showed the limit 6.
    EXPECT_EQ(Shown(2, "fn_max"), "08");
    EXPECT_EQ(Shown(2, "_text_skill_count01"), "12");
    EXPECT_EQ(Shown(2, "_text_skill_count02"), "07");
    EXPECT_EQ(Shown(2, "_text_skillname012"), "old") << "no detail row";

    // Element 0 sets no element icon; an unknown parameter id draws nothing.
    funya.value2 = 0;
    // Plants the value 5 in the element slot. Finding it again after the run shows that element 0
    // made no request, which an empty slot could not tell apart from a request for 0.
    icons->SetIcon(ICON_SWAP_REQUEST{.node = 1, .textureSlot = "elem_dic00"_h, .c = 5, .kind = 4});
    runner.Run("CMND_UPDATE_FUNYA_INFO_LAYER_PARAM", Args(1, ", " + std::to_string(0x7601) + ", 0"));
    EXPECT_EQ(IconIn("elem_dic00"_h), 5u);
    parts[3]["fn_lv"]->SetString("kept");
    // The result is still true: it says that the arguments, screen and layer were found, not that
    // something was drawn.
    EXPECT_EQ(runner.Run("CMND_UPDATE_FUNYA_INFO_LAYER_PARAM", Args(3, ", 12345, 0")), "true");
    EXPECT_EQ(Shown(3, "fn_lv"), "kept");
}

TEST_F(FunyaInfoLayer, ClearModeEmptiesOnlyNameLevelAndCounts) {
    const CharaHandle handle = CreateCharaStatus(1, 0x7601, 4);
    ASSERT_TRUE(handle);
    // The panel is filled first, since clearing an untouched copy could not show which parts keep
    // their filled text.
    runner.Run("CMND_UPDATE_FUNYA_INFO_LAYER_CHARA", Args(1, ", " + std::to_string(handle.value) + ", 0"));
    ASSERT_EQ(Shown(1, "fn_lv"), "4");
    // Kept from the filled panel, because the test does not know this text beforehand; the clear
    // has to leave it as it was.
    const std::string personal = Shown(1, "_text_personal");
    EXPECT_EQ(runner.Run("CMND_CLEAR_FUNYA_INFO_LAYER", Args(1)), "true");
    for (const char* part : {"fn_name", "fn_lv", "_text_count00", "_text_count01", "_text_count02",
                             "_text_skill_count01", "_text_skill_count02"})
        EXPECT_EQ(Shown(1, part), "") << part;
    EXPECT_EQ(Shown(1, "_text_skillname01"), Word("psv_p")) << "skill rows stay";
    // The character's limit was not set in this test, so the capacity reads 00 rather than the
    // record's 08. A cleared part would be empty instead.
    EXPECT_EQ(Shown(1, "fn_max"), "00") << "the capacity stays";
    EXPECT_EQ(Shown(1, "_text_personal"), personal);
}

TEST_F(FunyaInfoLayer, TheCommandsCheckArgumentsScreenAndLayer) {
    // The short form leaves out the last argument that its command needs. In the full forms the id
    // 1 matches no record made here, yet the commands still return true.
    const struct {
        const char* command;
        std::string shortArgs;
        std::string fullArgs;
    } commands[] = {{"CMND_UPDATE_FUNYA_INFO_LAYER_CHARA", Args(0, ", 1"), Args(0, ", 1, 0")},
                    {"CMND_UPDATE_FUNYA_INFO_LAYER_PARAM", Args(0, ", 1"), Args(0, ", 1, 0")},
                    {"CMND_CLEAR_FUNYA_INFO_LAYER", ", " + std::to_string(kPanel), Args(0)}};
    for (const auto& c : commands) {
        // Set again in each round, because the round before ended with no calling screen.
        runner.SetMenuObj("main_menu"_h);
        EXPECT_EQ(runner.Run(c.command, c.shortArgs), "false") << c.command << ": short";
        EXPECT_EQ(runner.Run(c.command, c.fullArgs), "true") << c.command;
        // Swaps the layer name for 5. The search starts at 2 to pass the leading comma, so it
        // finds the comma after kPanel: ", kPanel, 0, 1, 0" becomes ", 5, 0, 1, 0".
        EXPECT_EQ(runner.Run(c.command, ", 5" + c.fullArgs.substr(c.fullArgs.find(',', 2))), "false")
            << c.command << ": no layer";
        runner.SetMenuObj(-1);
        // Without a calling screen the result is "0", which a script can tell from the "false" of
        // a bad argument or a missing layer.
        EXPECT_EQ(runner.Run(c.command, c.fullArgs), "0") << c.command << ": no calling screen";
    }
}

// The strategy list's squad panels: each copy is cleared, then filled for the funya of its slot.
TEST_F(FunyaInfoLayer, PartyFunyaInfoRefillsTheSquadPanelsOnceTheListIsSetUp) {
    varo::CMenuLayerObject* listLayer = controller.screen.AddLayerObject("strategy_funya_list"_h);
    ASSERT_NE(listLayer, nullptr);
    CMenuStrategyFunyaList list;
    listLayer->m_listView = &list;
    const CharaHandle first = CreateCharaStatus(1, 0x7601, 2);
    const CharaHandle third = CreateCharaStatus(1, 0x7601, 5);
    ASSERT_TRUE(first && third);
    auto& squads = data.Data().partyStatus.m_InfoPermanent.partyFunyaList.m_buffer;
    // Each entry holds a handle and a slot number counted from 1. The slot number decides the
    // panel, not the position in the buffer: the entry at position 3 has slot 3, so its handle is
    // expected at m_squadHandles[2] and its level in copy 2.
    squads[0] = {first, 1};
    squads[3] = {third, 3};
    squads[4] = {CreateCharaStatus(1, 0x7601, 7), 5};  // the summoned squad: not a panel
    const std::string layer = ", " + std::to_string("strategy_funya_list"_h);

    EXPECT_EQ(runner.Run("CMND_UPDATE_PARTY_FUNYA_INFO"), "false") << "short";
    EXPECT_EQ(runner.Run("CMND_UPDATE_PARTY_FUNYA_INFO", layer), "true");
    // The command found its layer and returned true, but a list that is not set up draws nothing,
    // so the marker is still there.
    EXPECT_EQ(Shown(0, "fn_lv"), "old") << "not set up yet";
    list.m_setupDone = true;
    // Reads the party's entries into m_squadHandles, with 0 for a slot that has no funya. The
    // command that follows draws the panels from the list's state.
    list.RefreshSquadSlots();
    EXPECT_EQ(list.m_squadHandles[0], first.value);
    EXPECT_EQ(list.m_squadHandles[1], 0u);
    EXPECT_EQ(list.m_squadHandles[2], third.value);
    EXPECT_EQ(runner.Run("CMND_UPDATE_PARTY_FUNYA_INFO", layer), "true");
    EXPECT_EQ(Shown(0, "fn_lv"), "2");
    // The marker has gone as well: the panel was cleared, not passed over.
    EXPECT_EQ(Shown(1, "fn_lv"), "") << "an empty slot's panel is cleared";
    EXPECT_EQ(Shown(2, "fn_lv"), "5");
    EXPECT_EQ(Shown(3, "fn_lv"), "");
    EXPECT_EQ(runner.Run("CMND_UPDATE_PARTY_FUNYA_INFO", ", 5"), "true") << "no list: nothing";
    for (auto& squad : squads) squad = {};
    // The list is a local of this test while the layer lives on until TearDown, so the layer must
    // let go of it here.
    listLayer->m_listView = nullptr;
}

// The cost panel: the total's text against the limit, the pips counting from the last total shown.
TEST_F(FunyaInfoLayer, TheCostPanelShowsTheTotalAndCountsThePips) {
    CMenuStrategyFunyaList list;
    // Called before the panel is added, so the missing layer is reported by the result.
    EXPECT_FALSE(list.UpdateCostDisplay(controller.screen, 3)) << "no cost panel";
    varo::CMenuLayerObject* panel = controller.screen.AddLayerObject("strategy_funya_cost"_h);
    ASSERT_NE(panel, nullptr);
    varo::CMenuText& text = texts.emplace_back();
    text.SetFontId(0);
    text.SetString("old");
    varo::AddMenuLayerTextPart(*panel, "cost_text"_h, &text);
    panel->m_model = Make("cost_model");
    auto* naming = dynamic_cast<varo::CMenuNamingSetting*>(panel->m_model->FindProperty("CMenuNamingSetting"_h, true));
    ASSERT_NE(naming, nullptr);
    ASSERT_TRUE(naming->Create(panel->m_model->GetMemHandle(), 2, 2));
    ASSERT_TRUE(naming->AddGroup("text_funya_cost"_h, "cost_text", 0, 0));
    naming->Sort();

    const auto shown = [&] { return std::string(text.GetMessage() != nullptr ? text.GetMessage() : ""); };
    EXPECT_TRUE(list.UpdateCostDisplay(controller.screen, 10));
    // A total of 10 still counts as within the limit; 12 further down is over it.
    EXPECT_EQ(shown(), "Within") << "exactly the limit";
    EXPECT_EQ(list.m_costCountUp.shown, 0u);
    EXPECT_EQ(list.m_costCountUp.target, 10u);
    // The test sets the last total by hand. The next update has to start its count there, at 10,
    // and not at 0 as the first one did.
    list.m_totalCost = 10;
    EXPECT_TRUE(list.UpdateCostDisplay(controller.screen, 12));
    EXPECT_EQ(shown(), "Over");
    EXPECT_EQ(list.m_costCountUp.shown, 10u) << "counts from the last total";
    EXPECT_EQ(list.m_costCountUp.target, 12u);

    // Counting down from 7 to 4 shows 7, 6, 5 and 4 pips, a step each interval.
    list.StartCostCountUp(*panel, 7, 4);
    std::vector<int> steps;
    steps.push_back(list.m_costCountUp.shown);
    list.StepCostCountUp(0.01f);  // the first frame draws at once
    list.StepCostCountUp(0.05f);
    // Two calls have passed only 0.06 in all, and the count has moved by a single pip, from 7 to
    // 6.
    EXPECT_EQ(list.m_costCountUp.shown, 6u) << "then one step per interval";
    // The 0.11 passed in each round is enough for one step. The rounds record 6, 5 and 4; the
    // count is still running when it reaches 4 and stops on the step after. The limit of 8 rounds
    // ends the loop if the count never stops.
    for (int frame = 0; frame < 8 && list.m_costCountUp.running != 0; ++frame) {
        steps.push_back(list.m_costCountUp.shown);
        list.StepCostCountUp(0.11f);
    }
    EXPECT_EQ(steps, (std::vector<int>{7, 6, 5, 4}));
    EXPECT_EQ(list.m_costCountUp.running, 0u);
    text.SetString(nullptr);
    panel->m_model = nullptr;
}

// The list's set-up waits for its item copies and panels, then builds its entries and draws the
// squad panels; the cursor item fills the detail panel and becomes the shown entry.
TEST_F(FunyaInfoLayer, TheListSetsUpOnceItsLayersAreThereAndShowsTheCursorItem) {
    varo::CMenuLayerObject* listLayer = controller.screen.AddLayerObject("strategy_funya_list"_h);
    ASSERT_NE(listLayer, nullptr);
    CMenuStrategyFunyaList list;
    // The list is not hung on its layer in this test. The event passes it the screen and layer
    // names that SetupData needs to find its layers.
    list.OnEvent(varo::CMenuListView::kEventSetupDone, "main_menu"_h, "strategy_funya_list"_h, 0);
    const CharaHandle placed = CreateCharaStatus(1, 0x7601, 2);
    const CharaHandle spare = CreateCharaStatus(1, 0x7601, 6);
    ASSERT_TRUE(placed && spare);
    auto& party = data.Data().partyStatus;
    party.m_InfoPermanent.partyFunyaList.m_buffer[1] = {placed, 2};
    // The collection order is the reverse of the order of creation: the spare funya comes first
    // and the placed one second. The count of 2 is what m_entryCount has to match.
    party.m_FunyaCollection.handles[0] = spare;
    party.m_FunyaCollection.handles[1] = placed;
    party.m_FunyaCollection.count = 2;

    // From here the conditions are met one at a time, so each false result stands for the one
    // named beside it. Meeting a later one earlier would hide which check held the set-up back.
    EXPECT_FALSE(list.SetupData()) << "no list items yet";
    varo::CMenuLayerObject* items[kCopies] = {};
    for (uint32_t i = 0; i < kCopies; ++i) {
        items[i] = controller.screen.AddLayerObject("strategy_funya_listitem"_h);
        ASSERT_NE(items[i], nullptr);
        items[i]->m_model = Make("funya_item_model");
        // Passing true adds an empty naming table to the model. The look-up further down passes
        // false and still finds it.
        items[i]->m_model->FindProperty("CMenuNamingSetting"_h, true);
    }
    EXPECT_FALSE(list.SetupData()) << "no set bonus panel yet";
    EXPECT_FALSE(list.m_setupDone);
    varo::CMenuLayerObject* bonus = controller.screen.AddLayerObject("strategy_funya_info_sorotta"_h);
    ASSERT_NE(bonus, nullptr);
    // A layer that has just been added counts as waiting for its set-up; 0 says that it is done.
    bonus->m_setupPending = 0;
    EXPECT_FALSE(list.SetupData()) << "the squad panels are not set up yet";
    for (varo::CMenuLayerObject* copy : copies) copy->m_setupPending = 0;
    // The rows' naming tables are there but name nothing yet (a page script names them when the
    // rows' set-up reaches it): a fill now would draw nothing.
    EXPECT_FALSE(list.SetupData()) << "the rows' naming tables name nothing yet";
    for (varo::CMenuLayerObject* item : items) {
        auto* naming = dynamic_cast<varo::CMenuNamingSetting*>(item->m_model->FindProperty("CMenuNamingSetting"_h, false));
        ASSERT_NE(naming, nullptr);
        ASSERT_TRUE(naming->Create(item->m_model->GetMemHandle(), 1, 1));
        // One name is enough for the table to count as ready.
        ASSERT_TRUE(naming->AddGroup("text_lv"_h, "fn_lv", 0, 0));
    }
    ASSERT_TRUE(list.SetupData());
    EXPECT_TRUE(list.m_setupDone);
    ASSERT_EQ(list.m_entryCount, 2u);
    EXPECT_EQ(list.m_squadHandles[1], placed.value);
    // The placed funya has slot 2, which is copy 1. Copy 0 belongs to the empty slot 1 and was
    // cleared.
    EXPECT_EQ(Shown(1, "fn_lv"), "2") << "slot 2's panel";
    EXPECT_EQ(Shown(0, "fn_lv"), "");

    // The cursor item while the list is open: the detail panel is filled and the cost previewed
    // with the spare funya in the edited slot (slot 1, empty): 4 + 4.
    listLayer->m_open = 1;
    list.m_shownEntry = 1;
    EXPECT_TRUE(list.ShowItem(*items[0], list.GetCursorIndex()));
    EXPECT_EQ(list.m_shownEntry, static_cast<uint32_t>(list.GetCursorIndex()));
    // The placed funya costs 4 and the spare one previewed in the empty slot costs 4 more, since
    // both use the same record.
    EXPECT_EQ(list.m_totalCost, 8);
    // The list has two entries, 0 and 1, so index 5 shows nothing and gives false.
    EXPECT_FALSE(list.ShowItem(*items[1], 5)) << "past the entries";
    // Without a redraw only a cursor item other than the shown one is drawn again.
    list.m_totalCost = 0;
    EXPECT_TRUE(list.SetupItem(*items[0], list.GetCursorIndex(), false));
    EXPECT_EQ(list.m_totalCost, 0);
    for (varo::CMenuLayerObject* item : items) item->m_model = nullptr;
    // The party data is emptied again, so no handle made in this test stays behind in it.
    party.m_InfoPermanent.partyFunyaList.m_buffer[1] = {};
    party.m_FunyaCollection = {};
}

}  // namespace
}  // namespace vesk
