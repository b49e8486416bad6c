// The calling screen's skill list filled from an equipment piece through the general script
// dispatch: the title names the piece's passive skill (its curse while it carries one), the
// skill's described effects fill the lines in order (lines without a text skipped), and the lines
// past them are hidden and emptied; refusals without a screen, a piece, a skill, the title layer
// or the lines' naming table. The quest purpose text of an unknown quest reads empty.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "engine/file/res_text.h"
#include "engine/foundation/hash.h"
#include "engine/menu/text/font_utility.h"
#include "engine/menu/text/menu_naming.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/text/menu_text_component.h"
#include "engine/menu/text/system_font.h"
#include "game/command/general/lua_command_general.h"
#include "game/data/items/item_config.h"
#include "game/save/access/item_queries.h"
#include "game/save/items/inventory_status.h"
#include "tests/engine/object/custom_param_fixture.h"
#include "tests/support/lua_command_runner.h"
#include "tests/support/passive_table.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

class SkillListScreens final : public varo::IMenuController {
public:
    varo::CMenuObject* GetMenuObject(uint32_t menuId) override {
        return screen.IsInUse() && menuId == screen.m_menuId ? &screen : nullptr;
    }
    varo::CMenuObject screen;
};

constexpr uint32_t kSkill = 0x5101;
constexpr uint32_t kLineCount = 5;

class PassiveSkillListCommand : public varo::test::CustomParamTest {
protected:
    void SetUp() override {
        varo::test::CustomParamTest::SetUp();
        ASSERT_NE(MakeObject("scene"), nullptr);
        ASSERT_TRUE(varo::CreateGlyphCache(8, 7));
        ASSERT_TRUE(varo::CreateSystemFonts(1));
        ASSERT_TRUE(varo::GetSystemFont(0)->Setup({}, nullptr));
        // The item and its piece, whose first skill is the one under test.
        m_equipment.header.itemId = "psl_blade"_h;
        m_equipment.header.kind = kItemEquipment;
        m_equipment.header.stackMax = 1;
        m_index = {"psl_blade"_h, 0, kItemEquipment};
        GDSItemConfig& items = *data.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig);
        items.m_lists.equipment.Init(&m_equipment, 1);
        items.m_lists.index.Init(&m_index, 1);
        items.MarkLoaded(nullptr, 0);
        ITEM_STATUS status{};
        status.itemId = "psl_blade"_h;
        status.skillId[0] = kSkill;
        piece = data.Data().inventoryStatus.AddItem("psl_blade"_h, 1, &status);
        ASSERT_TRUE(piece);
        // Texts 1 and 3 of the skill describe it; its second effect has no line.
        passives.AddSkill(
            {.id = kSkill, .effects = {"psl_line_a"_h, 0, "psl_line_b"_h}, .nameTextId = "psl_name"_h});
        passives.AddSkill(
            {.id = "passive_dlc_curce_01"_h, .effects = {"psl_line_c"_h}, .nameTextId = "psl_curse"_h});
        passives.Install();
        const char* const names[][2] = {{"psl_name", "Keen Edge"},
                                        {"psl_line_a", "Attack up"},
                                        {"psl_line_b", "Crit up"},
                                        {"psl_curse", "Hex"},
                                        {"psl_line_c", "Drain"}};
        for (size_t i = 0; i < std::size(names); ++i) {
            words[i].forms[0] = names[i][1];
            words[i].idHash = varo::CalcNameHash(names[i][0]);
        }
        varo::CResText* text = data.Root().GetTable<varo::CResText>(GameDataSlot::BattleSkillText);
        text->m_nouns.Init(words, static_cast<uint32_t>(std::size(names)));
        text->m_nouns.SortOnce();
        text->MarkLoaded(nullptr, 0);

        previous = varo::GetCurrentMenuController();
        varo::SetCurrentMenuController(&screens);
        screens.screen.Reset("equip_menu"_h);
        title = screens.screen.AddLayerObject("grp_skill_name"_h);
        ASSERT_NE(title, nullptr);
        title->m_setupPending = 0;
        titleText.SetFontId(0);
        ASSERT_NE(varo::AddMenuLayerTextPart(*title, "_text_name00"_h, &titleText), 0u);
        for (uint32_t i = 0; i < kLineCount; ++i) {
            lines[i] = screens.screen.AddLayerObject("grp_skill_list_item"_h);
            ASSERT_NE(lines[i], nullptr);
            lines[i]->m_setupPending = 0;
            lineTexts[i].SetFontId(0);
            // The part a line's text goes to is the one the first line's naming table names.
            ASSERT_NE(varo::AddMenuLayerTextPart(*lines[i], "_text_psv"_h, &lineTexts[i]), 0u);
            lineTexts[i].SetString("old");
        }
        lines[0]->m_model = MakeObject("skill_line_layout");
        ASSERT_NE(lines[0]->m_model, nullptr);
        auto* naming = dynamic_cast<varo::CMenuNamingSetting*>(
            lines[0]->m_model->FindProperty("CMenuNamingSetting"_h, true));
        ASSERT_NE(naming, nullptr);
        ASSERT_TRUE(naming->Create(lines[0]->m_model->GetMemHandle(), 1, 1));
        ASSERT_TRUE(naming->AddGroup("text_grp_psv_skill"_h, "_text_psv", 0, 0));
        runner.SetMenuObj("equip_menu"_h);
    }
    void TearDown() override {
        lines[0]->m_model = nullptr;  // the fixture's tree owns it
        for (varo::CMenuLayerObject* layer : {title, lines[0], lines[1], lines[2], lines[3], lines[4]}) {
            if (layer != nullptr) varo::ReleaseMenuLayerTexts(*layer);
        }
        screens.screen.Reset(0);
        varo::SetCurrentMenuController(previous);
        titleText.Detach();
        for (varo::CMenuText& t : lineTexts) t.Detach();
        varo::ReleaseFontUtility();
        passives.Clear();
        varo::CResText* text = data.Root().GetTable<varo::CResText>(GameDataSlot::BattleSkillText);
        text->ClearLists();
        text->ClearLoaded();
        data.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig)->ClearLists();
        varo::test::CustomParamTest::TearDown();
    }
    std::string Fill(ItemHandle handle) {
        return runner.Run("CMND_UPDATE_PASSIVESKILL_INFO", ", " + std::to_string(handle.value));
    }
    static std::string Shown(const varo::CMenuText& text) {
        return text.GetMessage() != nullptr ? text.GetMessage() : "";
    }
    bool LineShown(uint32_t i) const {
        return (lines[i]->m_drawOffBits & varo::CMenuLayerObject::kBitListHidden) == 0;
    }

    test::PlayDataRootFixture data;
    test::PassiveTableBuilder passives;
    ItemEquipmentRecord m_equipment{};
    ItemIndexRecord m_index{};
    varo::NounInfoRecord words[5] = {};
    ItemHandle piece;
    SkillListScreens screens;
    varo::IMenuController* previous = nullptr;
    varo::CMenuLayerObject* title = nullptr;
    varo::CMenuLayerObject* lines[kLineCount] = {};
    varo::CMenuText titleText;
    varo::CMenuText lineTexts[kLineCount];
    test::LuaCommandRunner runner{&funcLuaCommand, "funcLuaCommand"};
};

TEST_F(PassiveSkillListCommand, TheSkillsLinesFillTheListInOrderAndTheRestAreHidden) {
    ASSERT_EQ(Fill(piece), "true");
    EXPECT_EQ(Shown(titleText), "<Cap>Keen Edge</Cap>");
    EXPECT_EQ(Shown(lineTexts[0]), "<Cap>Attack up</Cap>");
    EXPECT_EQ(Shown(lineTexts[1]), "<Cap>Crit up</Cap>");
    EXPECT_TRUE(LineShown(0));
    EXPECT_TRUE(LineShown(1));
    for (uint32_t i = 2; i < kLineCount; ++i) {
        EXPECT_FALSE(LineShown(i)) << i;
        EXPECT_EQ(Shown(lineTexts[i]), "") << i;
    }

    // A cursed piece shows its curse in place of its own skill.
    VS_INVINFO_EQUIPMENT_P* entry = GetEquipmentRecordOfHandle(piece);
    ASSERT_NE(entry, nullptr);
    entry->status.bDLCCurce = true;
    ASSERT_EQ(Fill(piece), "true");
    EXPECT_EQ(Shown(titleText), "<Cap>Hex</Cap>");
    EXPECT_EQ(Shown(lineTexts[0]), "<Cap>Drain</Cap>");
    EXPECT_FALSE(LineShown(1));
    EXPECT_EQ(Shown(lineTexts[1]), "");
}

TEST_F(PassiveSkillListCommand, RefusesWithoutTheScreenThePieceTheSkillOrTheLayers) {
    EXPECT_EQ(runner.Run("CMND_UPDATE_PASSIVESKILL_INFO"), "false");
    EXPECT_EQ(Fill(ItemHandle{piece.value + 1}), "false");
    runner.SetMenuObj(-1);
    EXPECT_EQ(Fill(piece), "false");
    EXPECT_EQ(Shown(lineTexts[0]), "old");
    runner.SetMenuObj("equip_menu"_h);

    // No skill record: the title is emptied, the lines stay as they were.
    passives.Clear();
    titleText.SetString("old");
    EXPECT_EQ(Fill(piece), "false");
    EXPECT_EQ(Shown(titleText), "");
    EXPECT_EQ(Shown(lineTexts[0]), "old");
    passives.Install();

    // No naming table on the first line's layout.
    varo::CObject* layout = lines[0]->m_model;
    lines[0]->m_model = nullptr;
    EXPECT_EQ(Fill(piece), "false");
    EXPECT_EQ(Shown(lineTexts[0]), "old");
    lines[0]->m_model = layout;

    // A missing title layer stops before the list.
    title->m_nameHash = "grp_other"_h;
    EXPECT_EQ(Fill(piece), "false");
    EXPECT_EQ(Shown(lineTexts[0]), "old");
}

TEST(QuestPurposeItemTextCommand, AnUnknownQuestReadsEmpty) {
    test::PlayDataRootFixture data;
    test::LuaCommandRunner runner{&funcLuaCommand, "funcLuaCommand"};
    EXPECT_EQ(runner.Run("CMND_GET_QUEST_PURPOSE_ITEM_TEXT", ", 12345"), "''");
    EXPECT_EQ(runner.Run("CMND_GET_QUEST_PURPOSE_ITEM_TEXT"), "''");
}

}  // namespace
}  // namespace vesk
