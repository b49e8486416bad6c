// The main menu's member status panels and passive skill panels through its script dispatch, on
// layer copies of a calling screen: which members take which copy (guests skipped, one copy for
// all with the single-layer flag), the passive list in naming order and one skill's panel; the MP
// bars as unison points, a divisor of 0 included.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>

#include "engine/file/res_text.h"
#include "engine/foundation/hash.h"
#include "engine/menu/text/font_utility.h"
#include "engine/menu/text/menu_naming.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/menu_ref_model_primitive.h"
#include "engine/object/class_registry.h"
#include "engine/menu/text/menu_text_component.h"
#include "engine/menu/text/system_font.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/command/mainmenu/lua_command_main_menu.h"
#include "game/data/items/item_config.h"
#include "game/menu/main/main_menu.h"
#include "game/menu/main/main_menu_status.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/party/party_status.h"
#include "tests/engine/object/custom_param_fixture.h"
#include "tests/support/lua_command_runner.h"
#include "tests/support/passive_table.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

// The bars split MP by the points one bar costs. With 250 MP at 100 per bar, 2.5 bars are filled,
// so the rates read 1, 1, 0.5 and full counts 2. The owned count comes from the maximum instead:
// 600 / 100 = 6. A divisor of 0 has to give zeros throughout, owned included, rather than a
// division.
TEST(UnisonBars, MpFillsWholeBarsThenTheFractionAndADivisorOfZeroGivesNone) {
    struct Case {
        float mp;
        uint32_t maxMp;
        uint32_t perPoint;
        float rates[6];
        uint32_t full;
        uint32_t owned;
    };
    const Case cases[] = {
        {250.0f, 600, 100, {1, 1, 0.5f, 0, 0, 0}, 2, 6},
        {300.0f, 300, 100, {1, 1, 1, 0, 0, 0}, 3, 3},
        {0.0f, 600, 100, {0, 0, 0, 0, 0, 0}, 0, 6},
        {250.0f, 600, 0, {0, 0, 0, 0, 0, 0}, 0, 0},
    };
    for (const Case& c : cases) {
        const UNISON_BARS bars = CalcUnisonBars(c.mp, c.maxMp, c.perPoint);
        for (uint32_t n = 0; n < 6; ++n) EXPECT_FLOAT_EQ(bars.rates[n], c.rates[n]) << c.mp << "/" << c.perPoint << " bar " << n;
        EXPECT_EQ(bars.full, c.full) << c.mp << "/" << c.perPoint;
        EXPECT_EQ(bars.owned, c.owned) << c.mp << "/" << c.perPoint;
    }
}

// Stands in for the menu controller, so that the commands find the one screen the fixture built.
// An id that is not this screen's, such as the -1 used further down, yields null, which is how a
// missing calling screen is produced.
class StatusScreens final : public varo::IMenuController {
public:
    varo::CMenuObject* GetMenuObject(uint32_t menuId) override {
        return screen.IsInUse() && menuId == screen.m_menuId ? &screen : nullptr;
    }
    varo::CMenuObject screen;
};

// One copy more than the three members that can be shown, so the last copy proves that nothing is
// written past them.
constexpr uint32_t kCopies = 4;
// The ids link a member's passive slots to the skill table. The values are free, but the two must
// differ from each other and from the 0x5999 that a test uses as an unknown skill.
constexpr uint32_t kSkillA = 0x5201;
constexpr uint32_t kSkillB = 0x5202;

class MainMenuStatusCommands : public varo::test::CustomParamTest {
protected:
    void SetUp() override {
        varo::test::CustomParamTest::SetUp();
        ASSERT_NE(MakeObject("scene"), nullptr);
        // The glyph cache and system font 0 have to exist before the texts below choose font 0.
        ASSERT_TRUE(varo::CreateGlyphCache(64, 7));
        ASSERT_TRUE(varo::CreateSystemFonts(1));
        ASSERT_TRUE(varo::GetSystemFont(0)->Setup({}, nullptr));
        battle = std::make_unique<CBtlCharaDataTable>();
        // The battle table is a global that the commands read. The old pointer is kept so that
        // TearDown can put it back before this table is destroyed.
        previousBattle = SetBtlCharaDataTable(battle.get());

        // Party order: hero, a guest, mage, scout; each with its own battle slot.
        data.SetCharaParams({{0x7301, 0x6301, nullptr}, {0x7302, 0x6302, nullptr}, {0x7303, 0x6303, nullptr},
                             {0x7304, 0x6304, nullptr}});
        data.SetCharaBases({0x6301, 0x6302, 0x6303, 0x6304});
        const PARTY_CHARA_TYPE types[4] = {kPartyCharaRegular, kPartyCharaGuest1, kPartyCharaRegular,
                                           kPartyCharaRegular};
        // Values follow the party position: the hero gets HP 100 and level 1, the guest 101 and 2,
        // the mage 102 and 3, the scout 103 and 4. A panel text such as "102|3" therefore
        // identifies its member, and a guest let through would show up as "101|2".
        for (uint32_t i = 0; i < 4; ++i) {
            members[i] = CreateCharaStatus(0, 0x7301 + i, 1);
            ASSERT_TRUE(members[i]);
            CGDDPartyStatus& party = data.Data().partyStatus;
            ASSERT_TRUE(party.m_Collection.Add(members[i]));
            ASSERT_TRUE(party.AddPartyMember(members[i], types[i]));
            // Slots 10 to 13 differ from the party positions 0 to 3, so a mix-up of the two
            // indexes would read an unfilled slot.
            const uint32_t slot = 10 + i;
            party.work.members[i].handle = members[i];
            party.work.members[i].battleDataId = slot;
            BtlCharaData& chara = battle->m_slots[slot];
            // The handle names the slot it sits in, which makes the slot count as taken; a test
            // later zeroes it to take the member's battle data away.
            chara.handle = SlotHandle{slot};
            chara.curHp = 100 + i;
            chara.maxHp = 200 + i;
            chara.level = static_cast<uint8_t>(i + 1);
        }

        previousScreens = varo::GetCurrentMenuController();
        varo::SetCurrentMenuController(&screens);
        // The id must equal the one given to the runner at the end of SetUp, since GetMenuObject
        // compares them.
        screens.screen.Reset("main_menu"_h);
        for (uint32_t i = 0; i < kCopies; ++i) {
            copies[i] = screens.screen.AddLayerObject("member_status"_h);
            ASSERT_NE(copies[i], nullptr);
            copies[i]->m_setupPending = 0;
            // The order of the nodes is the numbering Shown uses: 0 HP, 1 level, 2 to 4 skills, 5
            // meal time, 6 meal effect. Adding or moving a node also means changing the factor 7
            // there and the node numbers in the tests.
            for (uint32_t node : {"st_hp"_h, "st_lv"_h, "st_skill0"_h, "st_skill1"_h, "st_skill2"_h, "st_cooktime"_h,
                                  "st_cookeff"_h}) {
                varo::CMenuText& text = parts.emplace_back();
                text.SetFontId(0);
                // The text "old" marks a node no command has written, which an empty text could
                // not do, because commands also write empty texts.
                text.SetString("old");
                ASSERT_NE(varo::AddMenuLayerTextPart(*copies[i], node, &text), 0u);
            }
        }
        // Only copy 0 gets a model with a naming setting, yet the tests expect copies 1 and 2 to
        // be filled as well, so this one naming has to serve them too.
        copies[0]->m_model = MakeObject("member_status_layout");
        ASSERT_NE(copies[0]->m_model, nullptr);
        auto* naming =
            dynamic_cast<varo::CMenuNamingSetting*>(copies[0]->m_model->FindProperty("CMenuNamingSetting"_h, true));
        ASSERT_NE(naming, nullptr);
        // Five groups with seven node names follow: one each for HP, level, meal time and meal
        // effect, and three for the skills.
        ASSERT_TRUE(naming->Create(copies[0]->m_model->GetMemHandle(), 5, 7));
        ASSERT_TRUE(naming->AddGroup("text_hp"_h, "st_hp", 0, 0));
        ASSERT_TRUE(naming->AddGroup("text_lv"_h, "st_lv", 0, 0));
        // The pattern with a count of 3 stands for st_skill0, st_skill1 and st_skill2, the nodes
        // added above. The other groups name a single node and pass 0.
        ASSERT_TRUE(naming->AddGroup("text_skill"_h, "st_skill%d", 3, 0));
        ASSERT_TRUE(naming->AddGroup("text_cooktime"_h, "st_cooktime", 0, 0));
        ASSERT_TRUE(naming->AddGroup("text_cook_eff0"_h, "st_cookeff", 0, 0));
        // Sorting comes after the last AddGroup so that it covers all five groups.
        naming->Sort();
        runner.SetMenuObj("main_menu"_h);
    }
    void TearDown() override {
        copies[0]->m_model = nullptr;  // the fixture's tree owns it
        // The layers let go of the texts first, while both the layers and the texts still exist;
        // only then is the screen reset.
        for (varo::CMenuLayerObject* layer : copies)
            if (layer != nullptr) varo::ReleaseMenuLayerTexts(*layer);
        screens.screen.Reset(0);
        varo::SetCurrentMenuController(previousScreens);
        // Texts are detached before the font utility goes, because they were set to use its font
        // 0.
        for (varo::CMenuText& t : parts) t.Detach();
        varo::ReleaseFontUtility();
        passives.Clear();
        varo::CResText* text = data.Root().GetTable<varo::CResText>(GameDataSlot::BattleSkillText);
        // The nouns were set from the fixture's own words array, so the table in the data root is
        // emptied before that array goes away. For tests without InstallSkills there is simply
        // nothing to drop.
        text->ClearLists();
        text->ClearLoaded();
        SetBtlCharaDataTable(previousBattle);
        SetBtlAddStatusTable(previousStatuses);
        varo::test::CustomParamTest::TearDown();
    }
    // Texts lie in one row, seven per copy, so node 5 of copy 1 is parts[12]. A null message reads
    // as "", so a test that must tell the two apart has to ask the text itself.
    std::string Shown(uint32_t copy, uint32_t node) const {
        const char* message = parts[copy * 7 + node].GetMessage();
        return message != nullptr ? message : "";
    }
    // HP and level of a copy.
    std::string Panel(uint32_t copy) const { return Shown(copy, 0) + "|" + Shown(copy, 1); }
    // Builds the whole path from a skill id to its name: the skill row holds a text id, and the
    // noun with the same idHash holds the word. Skill kSkillA thus ends up as "Guard". Call it
    // before a command that has to name a skill.
    void InstallSkills() {
        passives.AddSkill({.id = kSkillA, .nameTextId = "mms_guard"_h});
        passives.AddSkill({.id = kSkillB, .nameTextId = "mms_swift"_h});
        passives.Install();
        words[0].forms[0] = "Guard";
        words[0].idHash = "mms_guard"_h;
        words[1].forms[0] = "Swift";
        words[1].idHash = "mms_swift"_h;
        varo::CResText* text = data.Root().GetTable<varo::CResText>(GameDataSlot::BattleSkillText);
        text->m_nouns.Init(words, 2);
        // Both nouns must have their idHash before the sort, so the words are filled in first.
        text->m_nouns.SortOnce();
        text->MarkLoaded(nullptr, 0);
    }
    // Arguments are appended to the command's name in the script, hence the leading comma. The
    // layer is passed as its hash in decimal, and further arguments follow in the same form.
    static std::string Layer() { return ", " + std::to_string("member_status"_h); }

    test::PlayDataRootFixture data;
    test::PassiveTableBuilder passives;
    varo::NounInfoRecord words[2] = {};
    std::unique_ptr<CBtlCharaDataTable> battle;
    CBtlCharaDataTable* previousBattle = nullptr;
    // Declared before previousStatuses, whose initializer installs this table; members are
    // initialized in declaration order, so swapping the two would read the pointer too early.
    std::unique_ptr<BtlAddStatusTable> statuses = std::make_unique<BtlAddStatusTable>();
    BtlAddStatusTable* previousStatuses = SetBtlAddStatusTable(statuses.get());
    // Indexed by party position, so members[1] is the guest and members[2] the mage.
    CharaHandle members[4];
    StatusScreens screens;
    varo::IMenuController* previousScreens = nullptr;
    varo::CMenuLayerObject* copies[kCopies] = {};
    // A deque keeps its elements in place when it grows at the end. The layers are given pointers
    // to these texts while more are being added, and a vector could move them.
    std::deque<varo::CMenuText> parts;
    test::LuaCommandRunner runner{&funcLuaMainMenuCommand, "funcLuaMainMenuCommand"};
};

TEST_F(MainMenuStatusCommands, EachShownMemberTakesTheNextCopyAndGuestsAreSkipped) {
    EXPECT_EQ(runner.Run("UPDATE_CHARA_STATUS_INFO"), "false") << "short";
    ASSERT_EQ(runner.Run("UPDATE_CHARA_STATUS_INFO", Layer()), "true");
    EXPECT_EQ(Panel(0), "100|1");
    EXPECT_EQ(Panel(1), "102|3");
    EXPECT_EQ(Panel(2), "103|4");
    EXPECT_EQ(Panel(3), "old|old") << "three members shown";

    // One position, or all with one copy: the last shown member wins.
    ASSERT_EQ(runner.Run("UPDATE_CHARA_STATUS_INFO", Layer() + ", 2"), "true");
    // The position counts the whole party, guest included, so 2 is the mage. A single member goes
    // to copy 0, whatever the position.
    EXPECT_EQ(Panel(0), "102|3");
    ASSERT_EQ(runner.Run("UPDATE_CHARA_STATUS_INFO", Layer() + ", 0, 2, true"), "true");
    EXPECT_EQ(Panel(0), "100|1");
    ASSERT_EQ(runner.Run("UPDATE_CHARA_STATUS_INFO", Layer() + ", -1, 2, true"), "true");
    // Hero, mage and scout are all drawn on copy 0 in turn, and the scout's values remain.
    EXPECT_EQ(Panel(0), "103|4");
    EXPECT_EQ(Panel(1), "102|3");
    // The guest's position shows nothing.
    ASSERT_EQ(runner.Run("UPDATE_CHARA_STATUS_INFO", Layer() + ", 1"), "true");
    // The command still answers true, and copy 0 keeps the scout from the call before.
    EXPECT_EQ(Panel(0), "103|4");

    // A member without battle data is skipped; without the calling screen nothing is drawn.
    battle->m_slots[10].handle = SlotHandle{0};
    ASSERT_EQ(runner.Run("UPDATE_CHARA_STATUS_INFO", Layer()), "true");
    EXPECT_EQ(Panel(0), "102|3");
    // This is the HP text of copy 0. A fresh marker is needed, since another draw would otherwise
    // repeat the values already shown.
    parts[0].SetString("kept");
    runner.SetMenuObj(-1);
    ASSERT_EQ(runner.Run("UPDATE_CHARA_STATUS_INFO", Layer()), "true");
    EXPECT_EQ(Shown(0, 0), "kept");
}

// The member's status icon row is drawn with the panel: the panel's first primitive takes the
// member's icons, and a quad with none to show (here: no status pack) is hidden.
TEST_F(MainMenuStatusCommands, ThePanelDrawsTheMembersStatusIconRow) {
    // The row hangs below copy 0's model, where the panel looks for its primitive, and is removed
    // along with that model's tree.
    varo::CObject* row = MakeObject("status_row", copies[0]->m_model);
    ASSERT_NE(row, nullptr);
    auto* icons = dynamic_cast<varo::CRefModelMenuPrimitive*>(varo::CreateRegisteredObject(row, 0, "CRefModelMenuPrimitive"_h));
    ASSERT_NE(icons, nullptr);
    icons->Init(0);
    varo::CRefModelMenuPrimitive::QUAD shown;
    // Both quads start out enabled, so finding 0 afterwards proves that the command reached them.
    shown.enabled = 1;
    uint32_t number = 0;
    ASSERT_TRUE(icons->AddQuad(shown, &number));
    ASSERT_TRUE(icons->AddQuad(shown, &number));
    ASSERT_EQ(runner.Run("UPDATE_CHARA_STATUS_INFO", Layer() + ", 0"), "true");
    EXPECT_EQ(icons->GetQuad(0).enabled, 0u);
    EXPECT_EQ(icons->GetQuad(1).enabled, 0u);
}

TEST_F(MainMenuStatusCommands, ThePassiveListNamesTheActiveSkillsInNamingOrderAndThePanelOneSkill) {
    InstallSkills();
    // Slot 12 belongs to the mage. The skills sit in passive slots 3 and 20, with gaps around
    // them, and the list must close up: slot 3 goes to the first node, slot 20 to the second.
    battle->m_slots[12].passive[3].passiveId = kSkillA;
    battle->m_slots[12].passive[20].passiveId = kSkillB;
    const std::string mage = ", " + std::to_string(members[2].value);
    EXPECT_EQ(runner.Run("UPDATE_MEMBER_PASSIVE", Layer() + ", 0"), "false") << "short";
    ASSERT_EQ(runner.Run("UPDATE_MEMBER_PASSIVE", Layer() + ", 0" + mage), "true");
    EXPECT_EQ(Shown(0, 2), "<Cap>Guard</Cap>");
    EXPECT_EQ(Shown(0, 3), "<Cap>Swift</Cap>");
    EXPECT_EQ(Shown(0, 4), "old") << "no third skill";

    // A skill the table lacks still takes its node, empty.
    battle->m_slots[12].passive[1].passiveId = 0x5999;
    ASSERT_EQ(runner.Run("UPDATE_MEMBER_PASSIVE", Layer() + ", 0" + mage), "true");
    EXPECT_EQ(Shown(0, 2), "");
    EXPECT_EQ(Shown(0, 3), "<Cap>Guard</Cap>");
    EXPECT_EQ(Shown(0, 4), "<Cap>Swift</Cap>");

    // One skill's panel: its name by the node's own name; id 0 empties it.
    varo::CMenuText name;
    name.SetFontId(0);
    ASSERT_NE(varo::AddMenuLayerTextPart(*copies[1], "text_skill"_h, &name), 0u);
    EXPECT_EQ(runner.Run("UPDATE_MEMBER_PASSIVE_ITEM", Layer() + ", 1"), "false") << "short";
    ASSERT_EQ(runner.Run("UPDATE_MEMBER_PASSIVE_ITEM", Layer() + ", 1, " + std::to_string(kSkillB)), "true");
    EXPECT_STREQ(name.GetMessage(), "<Cap>Swift</Cap>");
    ASSERT_EQ(runner.Run("UPDATE_MEMBER_PASSIVE_ITEM", Layer() + ", 1, 0"), "true");
    EXPECT_EQ(name.GetMessage(), nullptr) << "emptied";
    // The text is local to this test and ends before TearDown runs, so the layer has to release it
    // here.
    varo::ReleaseMenuLayerTexts(*copies[1]);
    name.Detach();
}

// A running meal names its passive skill and counts its time down in minutes and seconds; a member
// without one shows no effect and "0:00".
TEST_F(MainMenuStatusCommands, TheMealShowsItsSkillAndTheTimeLeft) {
    InstallSkills();
    const uint32_t record = statuses->AllocChara(10);
    ASSERT_NE(record, 0u);
    // Ties the hero's battle slot to the status record; the mage's slot has no such link and so
    // shows the values for no meal.
    battle->m_slots[10].addStatusSlot = record;
    AddStatusParam row{};
    row.passiveSkillId = kSkillA;
    BTL_ADD_STATUS_ENTRY& meal = statuses->GetChara(record)->entries[0];
    meal.handle = 1;
    meal.statusId = 32;
    meal.param = &row;
    // 125.5 seconds are 2 minutes and 5.5 seconds; the fraction is dropped, giving "2:05".
    meal.duration = 125.5f;
    ASSERT_EQ(runner.Run("UPDATE_CHARA_STATUS_INFO", Layer()), "true");
    EXPECT_EQ(Shown(0, 5), "2:05");
    EXPECT_EQ(Shown(0, 6), "<Cap>Guard</Cap>");
    EXPECT_EQ(Shown(1, 5), "0:00");
    EXPECT_EQ(Shown(1, 6), "");

    // An ending meal counts as none.
    meal.ending = 1;
    ASSERT_EQ(runner.Run("UPDATE_CHARA_STATUS_INFO", Layer()), "true");
    EXPECT_EQ(Shown(0, 5), "0:00");
    EXPECT_EQ(Shown(0, 6), "");
    // The entry points at the local row, so the record is cleared before row goes out of scope.
    statuses->ClearChara(*statuses->GetChara(record));
}

// A status panel with a costume part names the costume the main menu's selected member wears; a
// screen that is not the main menu, or a member without a costume, leaves it as it was.
TEST_F(MainMenuStatusCommands, AStatusPanelNamesTheWornCostumeOfTheMainMenusMember) {
    data.SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalByte, {{"hero_costume", 0}});
    varo::NounInfoRecord robeName{};
    robeName.forms[0] = "Robe";
    ItemImportantRecord robe{};
    robe.header.itemId = "robe"_h;
    robe.header.kind = kItemImportant;
    robe.header.category = 42;
    robe.header.nameText = &robeName;
    // The index leads from the item's id to entry 0 of the important items, the list that holds
    // the robe.
    ItemIndexRecord index[] = {{"robe"_h, 0, kItemImportant}};
    // Joins the robe to the flag hero_costume and to 0x6301, the hero's base id from SetUp. The
    // guest's base is 0x6302, so no costume matches him.
    ItemExParamRecord side = {{static_cast<int32_t>("robe"_h), static_cast<int32_t>("hero_costume"_h), 0, 0x6301, 0}};
    GDSItemConfig& items = *data.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig);
    items.m_lists.important.Init(&robe, 1);
    items.m_lists.index.Init(index, 1);
    items.m_lists.index.SortOnce();
    items.m_lists.exParam.Init(&side, 1);
    items.MarkLoaded(nullptr, 0);

    varo::CMenuText costume;
    costume.SetFontId(0);
    costume.SetString("old");
    ASSERT_NE(varo::AddMenuLayerTextPart(*copies[1], "st_costume"_h, &costume), 0u);
    // A separate layout, because the naming built in SetUp has no group for the costume. It is
    // handed to FillWornCostume directly and needs no layer.
    varo::CObject* layout = MakeObject("costume_layout");
    ASSERT_NE(layout, nullptr);
    auto* naming = dynamic_cast<varo::CMenuNamingSetting*>(layout->FindProperty("CMenuNamingSetting"_h, true));
    ASSERT_NE(naming, nullptr);
    ASSERT_TRUE(naming->Create(layout->GetMemHandle(), 1, 1));
    ASSERT_TRUE(naming->AddGroup("text_costume"_h, "st_costume", 0, 0));
    naming->Sort();

    // This screen bears the main_menu id but is a plain CMenuObject, so the id alone must not be
    // enough.
    FillWornCostume(screens.screen, *copies[1], *naming);
    EXPECT_STREQ(costume.GetMessage(), "old") << "not the main menu";
    CMainMenu mainMenu;
    // Collecting comes after the item lists are filled, since the robe has to be there to be
    // found.
    mainMenu.CollectCostumeItems();
    mainMenu.m_selectedMember = 1;  // the guest, who has no costume
    FillWornCostume(mainMenu, *copies[1], *naming);
    EXPECT_STREQ(costume.GetMessage(), "old");
    mainMenu.m_selectedMember = 0;
    FillWornCostume(mainMenu, *copies[1], *naming);
    EXPECT_STREQ(costume.GetMessage(), "<Cap>Robe</Cap>");
    varo::ReleaseMenuLayerTexts(*copies[1]);
    costume.Detach();
    // The lists were set from records local to this test, so they are emptied before those records
    // end.
    items.ClearLists();
}

}  // namespace
}  // namespace vesk
