// The skill information panel over a small set of skills: a command's row (power from its own
// record, its redirect or its looked-up data, the level bonus, MP through the battle's divisor
// with 0 leaving it undivided), the panel's rows and Funya slots for learned, unlearned and
// selected variants, the facility form, a skill without a record and missing texts; the battle
// shortcut hint; the skill list's items and the main menu command that fills one.
#include "game/menu/main/skill_info_panel.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/file/res_text.h"
#include "engine/foundation/hash.h"
#include "engine/menu/text/font_utility.h"
#include "engine/menu/text/grammar_text.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/text/menu_naming.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/text/menu_text_component.h"
#include "engine/menu/text/system_font.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/command/mainmenu/lua_command_main_menu.h"
#include "game/data/battle/battle_cmd.h"
#include "game/data/battle/battle_config.h"
#include "game/data/battle/battle_global_param.h"
#include "game/data/chara/chara_skill_learn.h"
#include "game/menu/main/menu_skill_view.h"
#include "game/menu/menu_ctrl_text.h"
#include "game/menu/menu_icon_swap.h"
#include "game/menu/menu_text_resolve.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/game_data_container.h"
#include "tests/engine/object/custom_param_fixture.h"
#include "tests/support/battle_cmd_commands.h"
#include "tests/support/lua_command_runner.h"
#include "tests/support/play_data_root.h"
#include "tests/support/written_words.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Skills and commands have separate ids. Fire's combo entry names its variants by command, and the
// skill records lead from a command back to a name: 0x611 is the command of kBlaze, 0x612 that of
// kInferno, and 0x699 belongs to no skill and has no command record.
constexpr uint32_t kFire = 0x501;  // command list 0x601; variants 0x611, 0x612 and 0x699
constexpr uint32_t kBlaze = 0x511;  // command 0x611, not learned
constexpr uint32_t kInferno = 0x512;  // command 0x612, learned
constexpr uint32_t kQuake = 0x520;  // command 0x620: no power of its kind, no cost
constexpr uint32_t kCharged = 0x530;  // command list 0x630, charged into 0x631 and 0x632
constexpr uint32_t kItemLayer = "skill_item"_h;

// Answers lookups with its one screen, and only while that screen is in use and the id is its own.
// A menu id of -1, as the last test sets it, therefore finds no screen.
class SkillPanelScreens final : public varo::IMenuController {
public:
    varo::CMenuObject* GetMenuObject(uint32_t menuId) override {
        return screen.IsInUse() && menuId == screen.m_menuId ? &screen : nullptr;
    }
    varo::CMenuObject screen;
};

// Builds a command record from positions in the fixture's lists: base picks an entry of attrs,
// firstSteff one of steffs, and -1 means none. Without a redirect the second id is the command's
// own; 0x612 passes 0x613 and so takes its power from there. A power of 0 leaves the value to the
// effect.
BtlCmdRecord SkillCommand(uint32_t id, int16_t base, int16_t firstSteff, uint16_t power = 0,
                          uint32_t redirect = 0) {
    BtlCmdRecord record{};
    record.cmdId = static_cast<int32_t>(id);
    record.secondId = static_cast<int32_t>(redirect != 0 ? redirect : id);
    record.baseIndex = base;
    record.firstSteffIndex = firstSteff;
    record.steffCount = firstSteff >= 0 ? 1 : 0;
    record.hitIndex = -1;
    record.value23 = power;
    return record;
}

// One effect with a single parameter, stored as an integer and marked with type 0. In these tables
// id 1000 gives a power, while 1002 does not and makes Quake's 70 count for nothing.
BtlCmdSteffRecord Effect(int32_t id, int32_t value) {
    BtlCmdSteffRecord steff{};
    steff.steffId = id;
    steff.params[0].i = value;
    steff.params[0].type = 0;
    steff.paramCount = 1;
    return steff;
}

// The cost is the undivided one: 30 here shows as 3 once the divisor of 10 is applied.
BTL_HIT_ATTR Attr(uint8_t element, uint16_t mpCost) {
    BTL_HIT_ATTR attr;
    attr.element = element;
    attr.mpCost = mpCost;
    return attr;
}

// The flags are stored as name hashes, so the names must be the ones registered in SetUpLearning.
// A null level flag is stored as 0, a skill without a level. value7 keeps the record's default,
// which lets a learned skill into the list; the last test turns it off for Inferno.
SkillLearnCfgRecord Learnable(uint32_t skill, const char* learnFlag, const char* levelFlag) {
    SkillLearnCfgRecord r{};
    r.skillId = static_cast<int32_t>(skill);
    r.flagId = static_cast<int32_t>(varo::CalcNameHash(learnFlag));
    r.value5 = levelFlag != nullptr ? static_cast<int32_t>(varo::CalcNameHash(levelFlag)) : 0;
    return r;
}

// The hero has learned Fire (level 2) and Inferno, not Blaze; the panel layer has three copies,
// the first with the naming table, each with its own text parts and model.
class SkillInfoPanelTest : public varo::test::CustomParamTest {
protected:
    // The fonts come first because AddText gives each part a font id and a string. The data tables
    // are filled before any panel is, and the previous menu controller is kept so that TearDown
    // can put it back.
    void SetUp() override {
        varo::test::CustomParamTest::SetUp();
        ASSERT_TRUE(varo::CreateGlyphCache(64, 7));
        ASSERT_TRUE(varo::CreateSystemFonts(1));
        ASSERT_TRUE(varo::GetSystemFont(0)->Setup({}, nullptr));
        SetUpSkills();
        SetUpCommands();
        SetUpLearning();
        // This is the divisor for the MP costs. It is global state, which the row test changes
        // from case to case and TearDown resets with the other battle parameters.
        GetBattleGlobalParam().unisonGuagePerPoint = 10;

        previousScreens = varo::GetCurrentMenuController();
        varo::SetCurrentMenuController(&screens);
        screens.screen.Reset("main_menu"_h);
        for (int i = 0; i < 3; ++i) {
            varo::CMenuLayerObject* copy = screens.screen.AddLayerObject(kItemLayer);
            ASSERT_NE(copy, nullptr);
            copy->m_model = MakeObject(("skill_item_" + std::to_string(i)).c_str());
            ASSERT_NE(copy->m_model, nullptr);
            copies.push_back(copy);
            for (const char* part : kParts) AddText(*copy, part);
        }
        // Only this copy gets a naming table, yet the tests also fill copies 1 and 2, so the names
        // used for those have to come from here.
        auto* naming = dynamic_cast<varo::CMenuNamingSetting*>(
            copies[0]->m_model->FindProperty("CMenuNamingSetting"_h, true));
        ASSERT_NE(naming, nullptr);
        ASSERT_TRUE(naming->Create(copies[0]->m_model->GetMemHandle(), 24, 40));
        // The groups added here and below have to fit the sizes passed to Create: 7 single names,
        // 9 rows of 3 and 6 element names are 17 groups, within 24, and 7 + 27 + 6 = 40 names,
        // which uses up the 40. Another name needs a larger size.
        for (const char* single : {"tex_icon", "mesh_icon", "text_skill_info", "text_skill_power_title",
                                   "text_skill_lv", "mesh_skill_lv_bg", "text_button"}) {
            ASSERT_TRUE(naming->AddGroup(varo::CalcNameHash(single), single, 0, 0));
        }
        for (const char* row : {"text_skill", "text_power", "text_mp", "mesh_elem", "tex_elem", "mesh_ug",
                                "mesh_funya_icon", "tex_funya_icon", "text_funya_num"}) {
            ASSERT_TRUE(naming->AddGroup(varo::CalcNameHash(row), (std::string(row) + "%d").c_str(), 3, 0));
        }
        // Covers elem00 to elem05, so the elements 1 to 5 used in attrs all have a texture name;
        // element 2 is elem02.
        ASSERT_TRUE(naming->AddGroup("tex_elem_type"_h, "elem%02d", 6, 0));
        naming->Sort();

        highlight = screens.screen.AddLayerObject("skill_highlight"_h);
        ASSERT_NE(highlight, nullptr);
        highlight->m_model = MakeObject("skill_highlight_model");
        auto* marks = dynamic_cast<varo::CMenuNamingSetting*>(
            highlight->m_model->FindProperty("CMenuNamingSetting"_h, true));
        ASSERT_NE(marks, nullptr);
        ASSERT_TRUE(marks->Create(highlight->m_model->GetMemHandle(), 1, 3));
        ASSERT_TRUE(marks->AddGroup("highlight"_h, "mark%d", 3, 0));
    }
    // The order matters. The texts let go of their strings before the font utility is released,
    // and the models are detached before the screen is reset. The tables are emptied because they
    // refer to the fixture's vectors, which are destroyed before the play data that holds the
    // tables.
    void TearDown() override {
        for (varo::CMenuText& text : texts) text.SetString(nullptr);
        for (varo::CMenuLayerObject* copy : copies) copy->m_model = nullptr;  // the fixture's tree owns them
        highlight->m_model = nullptr;
        screens.screen.Reset(0);
        varo::SetCurrentMenuController(previousScreens);
        GDSCharaSkillLearn& learn = *data.Root().GetTable<GDSCharaSkillLearn>(GameDataSlot::CharaSkillLearn);
        learn.m_lists.ForEachList([](auto& list) { list.Clear(); });
        data.Root().GetTable<GDSBattleCmd>(GameDataSlot::BattleCmd)->ClearLists();
        data.Root().GetTable<GDSBattleTechnic>(GameDataSlot::BattleTechnic)->m_technics.Clear();
        data.Root().GetTable<varo::CResText>(GameDataSlot::BattleSkillText)->m_nouns.Clear();
        SetBattleGlobalParamDefaults();
        varo::ReleaseFontUtility();
        varo::test::CustomParamTest::TearDown();
    }

    // Each skill record gives the skill, its command, its icon number, the hash of its name and
    // the hash of its description, 0 for none. Fire alone has a description, and its icon number 7
    // comes back as the texture in the icon checks.
    void SetUpSkills() {
        technics = {{kFire, 0x601, 7, "sk_fire"_h, "sd_fire"_h},
                    {kBlaze, 0x611, 8, "sk_blaze"_h, 0},
                    {kInferno, 0x612, 9, "sk_inferno"_h, 0},
                    {kQuake, 0x620, 10, "sk_quake"_h, 0},
                    {kCharged, 0x630, 11, "sk_charged"_h, 0}};
        GDSBattleTechnic& table = *data.Root().GetTable<GDSBattleTechnic>(GameDataSlot::BattleTechnic);
        table.m_technics.Init(technics.data(), static_cast<uint32_t>(technics.size()));
        table.m_technics.SortOnce();
        // Marks the table loaded with no file image behind it; the records stay in the fixture's
        // vector.
        table.MarkLoaded(nullptr, 0);
        data.SetTexts(GameDataSlot::BattleSkillText, {{"sd_fire", "Burns"}});
        data.SetTexts(GameDataSlot::SystemText, {{"sysmes_magic_level", "Lv <VALUE1>"}});
        for (const char* id : {"sk_fire", "sk_blaze", "sk_inferno", "sk_quake"}) {
            varo::NounInfoRecord word{};
            // Skips the first three characters of the id, so the word for sk_fire is simply
            // "fire". kCharged gets no word, because only its command is looked up.
            word.forms[0] = id + 3;
            word.idHash = varo::CalcNameHash(id);
            words.push_back(word);
        }
        varo::CResText& skillTexts = *data.Root().GetTable<varo::CResText>(GameDataSlot::BattleSkillText);
        // Names are nouns and descriptions are texts, but both live in the same table. Unloading
        // that one table in a later test therefore takes both away.
        skillTexts.m_nouns.Init(words.data(), static_cast<uint32_t>(words.size()));
        skillTexts.m_nouns.SortOnce();
    }

    // The lists refer to each other by position, so an entry inserted in the middle shifts what
    // the commands mean. Inferno's command 0x612 has attribute 2 (cost 20) and no effect, while
    // its redirect 0x613 has attribute 3 (element 4, cost 0) and effect 2 (power 120).
    void SetUpCommands() {
        attrs = {Attr(2, 30), Attr(3, 45), Attr(1, 20), Attr(4, 0), Attr(5, 10)};
        steffs = {Effect(1000, 50), Effect(1000, 10), Effect(1000, 120), Effect(1002, 70), Effect(1000, 9)};
        commands = {
            SkillCommand(0x601, 0, 0),   SkillCommand(0x611, 1, 1, 80), SkillCommand(0x612, 2, -1, 0, 0x613),
            SkillCommand(0x613, 3, 2),   SkillCommand(0x620, -1, 3),    SkillCommand(0x630, -1, -1),
            SkillCommand(0x631, -1, -1), SkillCommand(0x632, 4, 4)};
        // Command 0x630 owns two charge entries starting at position 0, which are 0x631 and 0x632.
        charges = {{0x630, 0, 2}};
        chargeInfos = {{0x631, 0.0f}, {0x632, 1.0f}};
        // Both bonuses apply at level 2. Fire's pair 5.0 and 0.0 adds 5. Inferno's pair 3.0 and
        // 7.9 adds 7: the second value replaces the first and loses its fraction.
        bonusInfos = {{2, 5.0f, 0.0f}, {2, 3.0f, 7.9f}};
        // These records hold pointers into bonusInfos, so that vector must be filled first and
        // must not grow afterwards. Inferno's bonus is filed under 0x612, not under the redirect
        // 0x613.
        bonuses = {{0x601, &bonusInfos[0], 0, 1, 1}, {0x612, &bonusInfos[1], 1, 1, 1}};
        // Blaze's values 1, 2, 3 come out on the panel as a count of 3 with the icon fnya03, and
        // Inferno's 1, 0, 1 as a count of 1 with fnya01.
        combos = {
            {0x601, static_cast<int32_t>(kFire), 3, {{0x611, 1, 2, 3}, {0x612, 1, 0, 1}, {0x699, 0, 0, 0}}}};
        GDSBattleCmd& table = *data.Root().GetTable<GDSBattleCmd>(GameDataSlot::BattleCmd);
        test::InitBattleCmdCommands(table, commands, index);
        table.m_hitAttrs.Init(attrs.data(), static_cast<uint32_t>(attrs.size()));
        table.m_steffs.Init(steffs.data(), static_cast<uint32_t>(steffs.size()));
        table.m_charges.Init(charges.data(), static_cast<uint32_t>(charges.size()));
        table.m_chargeInfos.Init(chargeInfos.data(), static_cast<uint32_t>(chargeInfos.size()));
        table.m_levelEffectInfos.Init(bonusInfos.data(), static_cast<uint32_t>(bonusInfos.size()));
        table.m_levelEffects.Init(bonuses.data(), static_cast<uint32_t>(bonuses.size()));
        table.m_funyaCombos.Init(combos.data(), static_cast<uint32_t>(combos.size()));
        table.MarkLoaded(nullptr, 0);
    }

    // The character parameters and the flag lists have to be in place before the hero is created
    // and the flags are set, since both steps refer to them by id or by name hash.
    void SetUpLearning() {
        data.SetCharaParams({{0x7301, 1, nullptr}});
        data.SetFlags(GameDataSlot::FlagConfig, kFlagListSkill,
                      {{"lrn_fire", 0}, {"lrn_blaze", 1}, {"lrn_inferno", 2}});
        data.SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalByte, {{"lvl_fire", 0}});
        learnable = {Learnable(kFire, "lrn_fire", "lvl_fire"), Learnable(kBlaze, "lrn_blaze", nullptr),
                     Learnable(kInferno, "lrn_inferno", nullptr)};
        // The hero's run starts at position 0 of learnable and is 3 records long. Because runs
        // count by position, only the runs are sorted below and the skill records keep their
        // order.
        runs = {{0x7301, 0, 3}};
        GDSCharaSkillLearn& learn = *data.Root().GetTable<GDSCharaSkillLearn>(GameDataSlot::CharaSkillLearn);
        learn.m_lists.skillCfgs.Init(learnable.data(), static_cast<uint32_t>(learnable.size()));
        learn.m_lists.skills.Init(runs.data(), 1);
        learn.m_lists.skills.SortOnce();
        learn.MarkLoaded(nullptr, 0);
        // The hero's own level is 1 while Fire's level is set to 2 below, so a panel that used the
        // wrong one would show neither "Lv 2" nor the bonus of 5.
        hero = CreateCharaStatus(0, 0x7301, 1);
        for (const uint32_t flag : {"lrn_fire"_h, "lrn_inferno"_h}) SetGlobalSkillLearnFlag(&flag);
        const uint32_t level = "lvl_fire"_h;
        SetGlobalByteFlag(&level, 2);
    }

    // Every part starts out as "old", which tells a part the fill never touched from one it
    // emptied. The layer keeps a pointer to the text, so the texts live in a deque, where adding
    // at the end does not move the earlier ones.
    void AddText(varo::CMenuLayerObject& layer, const char* part) {
        varo::CMenuText& text = texts.emplace_back();
        text.SetFontId(0);
        text.SetString("old");
        varo::AddMenuLayerTextPart(layer, varo::CalcNameHash(part), &text);
    }
    // A missing part reads as "(no part)" and a part without a message as "", so a check for an
    // empty text cannot pass merely because the part is absent.
    static std::string Text(const varo::CMenuLayerObject& layer, const char* part) {
        const varo::CMenuText* text = varo::FindMenuLayerTextPart(layer, varo::CalcNameHash(part));
        if (text == nullptr) return "(no part)";
        return text->GetMessage() != nullptr ? text->GetMessage() : "";
    }
    // A missing part also counts as not drawn. A false result alone does not show that the part
    // exists; the text checks beside it do.
    static bool Drawn(const varo::CMenuLayerObject& layer, const char* part) {
        const varo::CMenuText* text = varo::FindMenuLayerTextPart(layer, varo::CalcNameHash(part));
        return text != nullptr && text->IsDrawable();
    }
    // The icon requested for a node: {group, pack, texture}, or all 0.
    static std::vector<uint32_t> Icon(varo::CMenuLayerObject& layer, const char* node) {
        // The component may be missing while no icon has been requested for the model. The loop
        // condition covers that case and the result is then all 0.
        const CMenuIconSwapComponent* icons = FindMenuIconSwap(layer.GetModelObject());
        for (uint32_t i = 0; icons != nullptr && i < CMenuIconSwapComponent::kSlotCount; ++i) {
            const auto& slot = icons->GetSlot(i);
            // A texture slot of 0 marks an unused entry. It is tested first so that a leftover
            // node name in such an entry cannot match.
            if (slot.textureSlot != 0 && slot.node == varo::CalcNameHash(node))
                return {slot.a, slot.b, slot.c};
        }
        return {0, 0, 0};
    }
    // The expected name is built from the same word record the panel reads, so the checks do not
    // depend on how a noun is written out.
    std::string Named(const char* id) const {
        return test::WrittenWord(words, id);
    }

    // 4 single texts and 4 rows of 3 make 16 parts for each copy. The names have to match the text
    // groups registered in SetUp; a part listed in only one of the two places would not be found
    // or not be written.
    static constexpr const char* kParts[] = {"text_skill_info", "text_skill_power_title",
                                             "text_skill_lv",   "text_button",
                                             "text_skill0",     "text_skill1",
                                             "text_skill2",     "text_power0",
                                             "text_power1",     "text_power2",
                                             "text_mp0",        "text_mp1",
                                             "text_mp2",        "text_funya_num0",
                                             "text_funya_num1", "text_funya_num2"};

    // Declared first and so destroyed last, after the vectors its tables refer to. This is why
    // TearDown empties those tables.
    test::PlayDataRootFixture data;
    SkillPanelScreens screens;
    varo::IMenuController* previousScreens = nullptr;
    std::vector<varo::CMenuLayerObject*> copies;
    varo::CMenuLayerObject* highlight = nullptr;
    std::deque<varo::CMenuText> texts;
    CharaHandle hero;
    std::vector<TechnicRecord> technics;
    std::vector<varo::NounInfoRecord> words;
    std::vector<BtlCmdRecord> commands;
    // Filled by the command setup together with the table, and kept here so that it lives as long
    // as the records.
    std::vector<uint16_t> index;
    std::vector<BTL_HIT_ATTR> attrs;
    std::vector<BtlCmdSteffRecord> steffs;
    std::vector<BtlChargeRecord> charges;
    std::vector<BtlChargeInfo> chargeInfos;
    std::vector<BtlCmdLevelEffInfo> bonusInfos;
    std::vector<BtlCmdLevelEffRecord> bonuses;
    std::vector<BtlFunyaComboRecord> combos;
    std::vector<SkillLearnCfgRecord> learnable;
    std::vector<SkillLearnInfoRecord> runs;
};

TEST_F(SkillInfoPanelTest, ACommandsRowTakesItsPowerElementAndCost) {
    EXPECT_EQ(GetSkillCommand(kFire), 0x601u) << "a list without charge entries is its own command";
    EXPECT_EQ(GetSkillCommand(kCharged), 0x632u) << "the last charge entry";
    EXPECT_EQ(GetSkillCommand(0x999), 0u);
    // The expected numbers follow from the fixture's lists. Fire is 50 + 5 = 55 at level 2 and 30
    // / 10 = 3 MP. Blaze costs 45 / 10 = 4, rounded down. Inferno is 120 + 7 = 127 with element 4
    // through its redirect, but its cost stays its own: 20 / 10 = 2, where the redirect's would be
    // 0.
    const struct {
        const char* what;
        uint32_t cmd;
        uint8_t level;
        uint32_t divisor;
        int32_t power;
        uint32_t mp;
        uint8_t element;
    } cases[] = {
        {"looked-up power and its level's integer bonus", 0x601, 2, 10, 55, 3, 2},
        {"no bonus at another level", 0x601, 1, 10, 50, 3, 2},
        {"a divisor of 0 shows the cost undivided", 0x601, 0, 0, 50, 30, 2},
        {"the record's own power wins", 0x611, 0, 10, 80, 4, 3},
        {"a redirect gives power and element, the float bonus counts", 0x612, 2, 10, 127, 2, 4},
        {"an effect that is not a power, no cost", 0x620, 0, 10, 0, 0, 0},
        {"an unknown command", 0x999, 2, 10, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // Set anew for each case, because the case with divisor 0 would otherwise carry over into
        // the ones after it.
        GetBattleGlobalParam().unisonGuagePerPoint = c.divisor;
        // A fresh row for each case, so the zeros expected of an unknown command cannot be hidden
        // by the values of the case before.
        SKILL_INFO_ROW row;
        FillSkillCmdRow(row, c.cmd, c.level);
        EXPECT_EQ(row.power, c.power) << c.what;
        EXPECT_EQ(row.mp, c.mp) << c.what;
        EXPECT_EQ(row.element, c.element) << c.what;
    }
}

TEST_F(SkillInfoPanelTest, ThePanelShowsTheSkillAndItsLearnedVariants) {
    varo::CMenuLayerObject& item = *copies[1];
    ASSERT_TRUE(FillSkillInfo(screens.screen, item, kFire, hero, 0, highlight));
    EXPECT_EQ(Text(item, "text_skill0"), Named("sk_fire"));
    EXPECT_EQ(Text(item, "text_power0"), "55");
    EXPECT_EQ(Text(item, "text_mp0"), "3");
    EXPECT_EQ(Text(item, "text_skill_info"), "Burns");
    EXPECT_EQ(Text(item, "text_skill_lv"), "Lv 2");
    EXPECT_TRUE(Drawn(item, "text_skill_lv"));
    EXPECT_TRUE(Drawn(item, "text_skill_power_title"));
    EXPECT_EQ(Icon(item, "mesh_icon"), (std::vector<uint32_t>{"skill"_h, "skill"_h, 7}));
    EXPECT_EQ(Icon(item, "mesh_elem0"), (std::vector<uint32_t>{"common"_h, "common"_h, "elem02"_h}));
    // Blaze is not learned: its row stays empty and its Funya slot hidden.
    EXPECT_EQ(Text(item, "text_skill1"), "");
    EXPECT_EQ(Text(item, "text_power1"), "---");
    // An empty row still gets the text "---" but does not draw it. Quake's row in a later test has
    // the same text and is drawn, so the text alone does not tell the two states apart.
    EXPECT_FALSE(Drawn(item, "text_power1"));
    EXPECT_EQ(Text(item, "text_mp1"), "");
    // Row 0 is the skill itself, so variant i uses row i + 1 but Funya slot i. Blaze is row 1 and
    // slot 0, Inferno row 2 and slot 1.
    EXPECT_FALSE(Drawn(item, "text_funya_num0"));
    // Inferno is learned: row 2 with its redirected power and element, slot 1 with its Funya.
    EXPECT_EQ(Text(item, "text_skill2"), Named("sk_inferno"));
    // Inferno has no level flag of its own, so the bonus for level 2 can only come from Fire's
    // level: a variant's row is worked out at the level of the skill the panel shows.
    EXPECT_EQ(Text(item, "text_power2"), "127");
    EXPECT_EQ(Text(item, "text_mp2"), "2");
    EXPECT_EQ(Icon(item, "mesh_elem2"), (std::vector<uint32_t>{"common"_h, "common"_h, "elem04"_h}));
    EXPECT_TRUE(Drawn(item, "text_funya_num1"));
    // The bytes are the UTF-8 form of the multiplication sign. The literal is split because a hex
    // escape takes in every hex digit that follows, so the 1 would become part of the second byte.
    EXPECT_EQ(Text(item, "text_funya_num1"),
              "\xC3\x97"
              "1");
    EXPECT_EQ(Icon(item, "mesh_funya_icon1"), (std::vector<uint32_t>{"common"_h, "common"_h, "fnya01"_h}));
    // The third variant has no row, no skill of its own and no icon record: its slot is drawn as
    // it stands.
    EXPECT_TRUE(Drawn(item, "text_funya_num2"));
    EXPECT_EQ(Text(item, "text_funya_num2"), "old");

    // Selecting Blaze shows it (and marks it) although it is not learned.
    ASSERT_TRUE(FillSkillInfo(screens.screen, item, kFire, hero, 0x611, highlight));
    // The selection is passed as the variant's command, 0x611, not as the skill id kBlaze. The
    // hero still has not learned it; being selected is enough to fill the row.
    EXPECT_EQ(Text(item, "text_skill1"), Named("sk_blaze"));
    EXPECT_EQ(Text(item, "text_power1"), "80");
    EXPECT_EQ(Text(item, "text_mp1"), "4");
    EXPECT_EQ(Text(item, "text_funya_num0"),
              "\xC3\x97"
              "3");
    EXPECT_EQ(Icon(item, "mesh_funya_icon0"), (std::vector<uint32_t>{"common"_h, "common"_h, "fnya03"_h}));

    // The facility form: its own icon pack, learned variants only.
    ASSERT_TRUE(FillSkillExInfo(screens.screen, *copies[2], kFire, hero));
    EXPECT_EQ(Icon(*copies[2], "mesh_icon"), (std::vector<uint32_t>{"skill"_h, "skill_ex"_h, 7}));
    // This copy has not been filled before and its parts still said "old", so the empty text shows
    // that the fill clears the row of an unlearned variant.
    EXPECT_EQ(Text(*copies[2], "text_skill1"), "");
    EXPECT_EQ(Text(*copies[2], "text_skill2"), Named("sk_inferno"));
}

// The laboratory's forms: the magic panel selects the variant standing for its second skill (shown
// although not learned); the dodiv panel is the facility form.
TEST_F(SkillInfoPanelTest, TheLaboratoryPanelsSelectByTheSecondSkill) {
    varo::CMenuLayerObject& item = *copies[1];
    // Here the second skill is given as a skill id, which has to be turned into its command 0x611
    // before a variant can match.
    ASSERT_TRUE(FillMagicSkillPanel(screens.screen, item, kFire, hero, kBlaze, highlight));
    EXPECT_EQ(Text(item, "text_skill1"), Named("sk_blaze"));
    EXPECT_EQ(Text(item, "text_power1"), "80");
    EXPECT_EQ(Icon(item, "mesh_icon"), (std::vector<uint32_t>{"skill"_h, "skill"_h, 7}));
    ASSERT_TRUE(FillMagicSkillPanel(screens.screen, item, kFire, hero, kFire, highlight));
    // The row held Blaze after the fill before, so this also checks that a selection does not
    // outlast the next fill.
    EXPECT_EQ(Text(item, "text_skill1"), "") << "the base skill selects no variant";
    ASSERT_TRUE(FillMagicSkillPanel(screens.screen, item, kFire, hero, 0, nullptr));
    EXPECT_EQ(Text(item, "text_skill1"), "");
    EXPECT_EQ(Text(item, "text_skill2"), Named("sk_inferno"));

    ASSERT_TRUE(FillSkillPanel(screens.screen, *copies[2], kFire, hero));
    EXPECT_EQ(Icon(*copies[2], "mesh_icon"), (std::vector<uint32_t>{"skill"_h, "skill_ex"_h, 7}));
    EXPECT_EQ(Text(*copies[2], "text_skill1"), "");
}

TEST_F(SkillInfoPanelTest, WithoutACharacterOrARecordOrTheTexts) {
    varo::CMenuLayerObject& item = *copies[0];
    // No character: no level, no bonus, every variant counts as learned.
    ASSERT_TRUE(FillSkillInfo(screens.screen, item, kFire, CharaHandle{}, 0, nullptr));
    // Without a level the bonus entry for level 2 does not match, which leaves the 50 of the
    // effect.
    EXPECT_EQ(Text(item, "text_power0"), "50");
    EXPECT_FALSE(Drawn(item, "text_skill_lv"));
    EXPECT_EQ(Text(item, "text_skill1"), Named("sk_blaze"));

    // A skill without a record empties the panel.
    ASSERT_TRUE(FillSkillInfo(screens.screen, item, 0x999, hero, 0, nullptr));
    EXPECT_EQ(Text(item, "text_skill0"), "");
    EXPECT_EQ(Text(item, "text_power0"), "---");
    EXPECT_FALSE(Drawn(item, "text_power0"));
    EXPECT_FALSE(Drawn(item, "text_skill_power_title"));
    EXPECT_EQ(Text(item, "text_skill_info"), "");
    // The fill just before showed this slot, since every variant counted as learned, so the panel
    // has to hide it again.
    EXPECT_FALSE(Drawn(item, "text_funya_num1"));

    // A skill whose effect gives no power shows "---", a free one an empty cost.
    ASSERT_TRUE(FillSkillInfo(screens.screen, item, kQuake, hero, 0, nullptr));
    EXPECT_EQ(Text(item, "text_skill0"), Named("sk_quake"));
    EXPECT_EQ(Text(item, "text_power0"), "---");
    EXPECT_TRUE(Drawn(item, "text_power0"));
    // Quake's command has no attribute entry, so its cost is 0, and a cost of 0 is written as an
    // empty text instead of "0".
    EXPECT_EQ(Text(item, "text_mp0"), "");

    // The check for the texts has to come before anything is written. The panel still shows Quake
    // afterwards, not a half-filled Fire.
    data.Unload(GameDataSlot::BattleSkillText);
    EXPECT_FALSE(FillSkillInfo(screens.screen, item, kFire, hero, 0, nullptr));
    EXPECT_EQ(Text(item, "text_skill0"), Named("sk_quake")) << "nothing changed";
}

TEST_F(SkillInfoPanelTest, TheShortcutHintAndTheBattleSlotListReadTheMembersBattleData) {
    // The table lives on the stack and is installed globally, so the previous one has to be put
    // back at the end of the test.
    CBtlCharaDataTable battle;
    CBtlCharaDataTable* previous = SetBtlCharaDataTable(&battle);
    CGDDPartyStatus& party = data.Data().partyStatus;
    ASSERT_TRUE(party.m_Collection.Add(hero));
    ASSERT_TRUE(party.AddPartyMember(hero, kPartyCharaRegular));
    // The way from the hero to the battle data goes through this entry: the member with the hero's
    // handle names slot 12, and the shortcuts and passives are read from that slot.
    party.work.members[0].handle = hero;
    party.work.members[0].battleDataId = 12;
    battle.m_slots[12].handle = SlotHandle{12};
    battle.m_slots[12].skill[2].skillId = kFire;
    // Fire sits on two entries at once, and the hint still names a single shortcut.
    battle.m_slots[12].skill[3].skillId = kFire;
    varo::CMenuLayerObject& item = *copies[1];
    auto* hint = dynamic_cast<CMenuCtrlTextComponent*>(
        varo::CreateRegisteredObject(item.m_model, 0, "CMenuCtrlTextComponent"_h));
    ASSERT_NE(hint, nullptr);
    const uint32_t key = "text_button"_h;
    screens.screen.m_layerHeapId = 7;  // the hint's texts come from the screen's layer heap
    ASSERT_TRUE(hint->SetupTexts(screens.screen.m_menuId, kItemLayer, 1, &key, 1));

    SetupSkillButtonHint(screens.screen, item, kFire, hero);
    ASSERT_NE(hint->FindText(key), nullptr);
    EXPECT_STREQ(hint->FindText(key)->a.string, "<CMD_BTL_SKILL_DOWN>");
    EXPECT_STREQ(hint->FindText(key)->b.string, "<CMD_BTL_SKILL_03>");
    EXPECT_TRUE(Drawn(item, "text_button"));
    // The part was drawn for Fire just before, so a skill without a shortcut has to hide it
    // actively.
    SetupSkillButtonHint(screens.screen, item, kInferno, hero);
    EXPECT_FALSE(Drawn(item, "text_button")) << "on no shortcut";
    SetupSkillButtonHint(screens.screen, item, kFire, CharaHandle{});
    EXPECT_FALSE(Drawn(item, "text_button")) << "no member";

    // A battle-slot list holds the numbers of the member's filled passive entries.
    CMenuSkillView slots;
    slots.m_viewType = CMenuSkillView::kTypeSlots;
    slots.m_charaHandle = hero.value;
    battle.m_slots[12].passive[5].passiveId = 0x51;
    battle.m_slots[12].passive[31].passiveId = 0x52;
    ASSERT_TRUE(slots.BuildSkillList());
    ASSERT_EQ(slots.GetItemCount(), 2);
    // The list stores the position of a passive entry, not its id: the entries 5 and 31 are
    // listed, while 0x51 and 0x52 do not appear. The empty entries between them are skipped.
    EXPECT_EQ(slots.m_skillIds[0], 5u);
    EXPECT_EQ(slots.m_skillIds[1], 31u);
    // A battle data id of 0 means the member has none. The list built before held two items, so
    // this also shows that a rebuild starts from empty.
    party.work.members[0].battleDataId = 0;
    ASSERT_TRUE(slots.BuildSkillList());
    EXPECT_EQ(slots.GetItemCount(), 0) << "a member without battle data lists nothing";
    SetBtlCharaDataTable(previous);
}

// Opens up the owner id, so a test can tie the list to the screen without sending it the screen's
// setup events.
class TestSkillView final : public CMenuSkillView {
public:
    void SetOwner(uint32_t menuId) { m_owner = menuId; }
};

TEST_F(SkillInfoPanelTest, TheSkillListFillsItsItemsAndTheMainMenuCommandFillsOne) {
    TestSkillView view;
    view.SetOwner(screens.screen.m_menuId);
    view.m_charaHandle = hero.value;
    ASSERT_TRUE(view.BuildSkillList());
    ASSERT_EQ(view.GetItemCount(), 2) << "Fire and Inferno are learned";
    varo::CMenuLayerObject& item = *copies[2];
    // The last argument asks for a redraw, which fills the item in any case. The call also makes 1
    // the index handled last, and the focus checks below build on that.
    EXPECT_TRUE(view.SetupItem(item, 1, true));
    EXPECT_EQ(Text(item, "text_skill0"), Named("sk_inferno"));
    // A focus move onto the index handled last changes nothing; a redraw fills it again.
    varo::CMenuLayerObject& first = *copies[0];
    CopyMenuLayerText(first, "text_skill0"_h, "kept");
    EXPECT_TRUE(view.SetupItem(first, 1, false));
    // The marker survives although this is another copy than the one filled before: only the index
    // is compared, not the layer.
    EXPECT_EQ(Text(first, "text_skill0"), "kept");
    EXPECT_TRUE(view.SetupItem(first, 0, false));
    EXPECT_EQ(Text(first, "text_skill0"), Named("sk_fire"));
    // A rebuilt list has handled no item: the focus on its first entry fills it.
    CopyMenuLayerText(first, "text_skill0"_h, "kept");
    // Index 0 was handled last, so the focus on it would be ignored here if building the list did
    // not forget that index.
    ASSERT_TRUE(view.BuildSkillList());
    EXPECT_TRUE(view.SetupItem(first, 0, false));
    EXPECT_EQ(Text(first, "text_skill0"), Named("sk_fire"));
    // Another list type leaves the items to the scripts.
    view.m_viewType = CMenuSkillView::kTypeSlots;
    CopyMenuLayerText(first, "text_skill0"_h, "kept");
    EXPECT_TRUE(view.SetupItem(first, 1, true));
    EXPECT_EQ(Text(first, "text_skill0"), "kept");

    // A learned skill its record keeps out of the list is not listed.
    learnable[2].value7 = false;  // Inferno
    // The type was switched to the slot list above and has to be set back before the learned
    // skills can be listed again.
    view.m_viewType = CMenuSkillView::kTypeLearned;
    ASSERT_TRUE(view.BuildSkillList());
    ASSERT_EQ(view.GetItemCount(), 1);
    EXPECT_EQ(view.m_skillIds[0], kFire);
    learnable[2].value7 = true;

    // A learn run longer than the list keeps the first 128 learned skills.
    std::vector<SkillLearnCfgRecord> many(130, Learnable(kFire, "lrn_fire", nullptr));
    // All 130 records share Fire's learn flag and so count as learned, while the ids run from
    // 0x1000 upwards. The last one kept, at position 127, is then 0x1000 + 0x7F = 0x107F.
    for (uint32_t i = 0; i < many.size(); ++i) many[i].skillId = static_cast<int32_t>(0x1000 + i);
    std::vector<SkillLearnInfoRecord> longRun{{0x7301, 0, 130}};
    GDSCharaSkillLearn& learn = *data.Root().GetTable<GDSCharaSkillLearn>(GameDataSlot::CharaSkillLearn);
    learn.m_lists.skillCfgs.Init(many.data(), static_cast<uint32_t>(many.size()));
    learn.m_lists.skills.Init(longRun.data(), 1);
    view.m_viewType = CMenuSkillView::kTypeLearned;
    ASSERT_TRUE(view.BuildSkillList());
    EXPECT_EQ(view.GetItemCount(), 128);
    EXPECT_EQ(view.m_skillIds[127], 0x107Fu);
    // The fixture's own records have to be back before the command runs: the long list has no
    // level flag, so "Lv 2" could not be shown from it.
    learn.m_lists.skillCfgs.Init(learnable.data(), static_cast<uint32_t>(learnable.size()));
    learn.m_lists.skills.Init(runs.data(), 1);

    test::LuaCommandRunner mainMenu{&funcLuaMainMenuCommand, "funcLuaMainMenuCommand"};
    mainMenu.SetMenuObj(screens.screen.m_menuId);
    const std::string layer = ", " + std::to_string(kItemLayer);
    // Layer and copy alone are too few arguments: the skill id is required, while the character
    // behind it may be left out, as the Quake call shows.
    EXPECT_EQ(mainMenu.Run("UPDATE_MEMBER_SKILL_ITEM", layer + ", 1"), "false") << "short";
    EXPECT_EQ(mainMenu.Run("UPDATE_MEMBER_SKILL_ITEM",
                           layer + ", 1, " + std::to_string(kFire) + ", " + std::to_string(hero.value)),
              "true");
    EXPECT_EQ(Text(*copies[1], "text_skill_lv"), "Lv 2");
    EXPECT_EQ(mainMenu.Run("UPDATE_MEMBER_SKILL_ITEM", layer + ", 0, " + std::to_string(kQuake)), "true");
    EXPECT_EQ(Text(first, "text_skill0"), Named("sk_quake")) << "no character";
    mainMenu.SetMenuObj(-1);
    // The command answers true although nothing was filled, so its result does not tell whether a
    // panel changed.
    EXPECT_EQ(mainMenu.Run("UPDATE_MEMBER_SKILL_ITEM", layer + ", 0, " + std::to_string(kFire)), "true");
    EXPECT_EQ(Text(first, "text_skill0"), Named("sk_quake")) << "no calling screen: nothing changed";
}

}  // namespace
}  // namespace vesk
