// The main menu's party command over the program's frames: it dresses the leader in its next
// costume (the sample hero's two costumes take turns under their flag) and opens the party page,
// whose panels show the soldier placed in the first army formation slot and the formation's
// summary.
#include <gtest/gtest.h>

#include <string>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_object.h"
#include "game/menu/main/main_menu.h"
#include "game/menu/menu_access.h"
#include "game/save/access/chara_skills.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/party/chara_status.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/flags/flag_status.h"
#include "game/save/game_data_container.h"
#include "game/save/party/party_status.h"
#include "tests/main/menus/main_menu_keys.h"
#include "tests/support/program_fixture.h"

namespace varo {
namespace {

using varo::operator""_h;

class MainMenuPartyFrames : public test::ProgramFrames {
protected:
    MainMenuPartyFrames() : ProgramFrames(test::ProgramRest::kField) {}

    // The shown text of one of a panel's text nodes ("" when the node or its text is absent, "-"
    // before it when it is not drawn).
    static std::string PanelText(const char* node, uint32_t layer = "army_party_info"_h) {
        const CMenuLayerObject* panel = vesk::FindMenuLayerObject("main_menu"_h, layer, 0);
        const MENU_LAYER_TEXT* entry = panel != nullptr ? FindMenuLayerText(*panel, CalcNameHash(node)) : nullptr;
        const CMenuTextObject* text = entry != nullptr ? GetMenuText(entry->text) : nullptr;
        if (text == nullptr) return std::string();
        return std::string(text->visible != 0 ? "" : "-") + (text->text != nullptr ? text->text : "");
    }
    static bool CommandsOpen() {
        const CMenuLayerObject* commands = vesk::FindMenuLayerObject("main_menu"_h, "main_cmd"_h, 0);
        return commands != nullptr && commands->IsFullyOpen();
    }
    // From the party page back to the top page, the party command once more (the leader wears
    // costume 0 again under `costumeFlag`), then out of the main menu. False when a step does not
    // come.
    static bool LeaveThroughCostumeZero(uint32_t costumeFlag) {
        test::MainMenuKeys::Tap(0x1B);  // back to the top page
        if (!RunUntil(CommandsOpen, "the top page again")) return false;
        Frames(10);
        test::MainMenuKeys::Tap(0x0D);
        if (!RunUntil([&] { return vesk::GetGlobalByteFlag(&costumeFlag) == 0; }, "and costume 0 again")) return false;
        Frames(30);
        test::MainMenuKeys::Tap(0x1B);
        if (!RunUntil(CommandsOpen, "the top page once more")) return false;
        Frames(10);
        test::MainMenuKeys::Tap(0x1B);
        return RunUntil([] { return vesk::FindScene("SceneMenu"_h) == nullptr; }, "the main menu's scene ended");
    }
};

TEST_F(MainMenuPartyFrames, ThePartyCommandChangesTheCostumeAndShowsTheFormation) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    ASSERT_NE(data, nullptr);
    const uint32_t flag = "hero_costume"_h;
    const uint8_t flagBefore = vesk::GetGlobalByteFlag(&flag);
    vesk::SetGlobalByteFlag(&flag, 0);
    // A level-5 soldier placed in formation slot 0 for the test (the sample's own formation is
    // empty in the field).
    auto& formation = data->partyStatus.m_InfoPermanent.partyArmyList.m_buffer;
    for (const vesk::PARTY_ARMY_INFO_P& entry : formation) ASSERT_NE(entry.mainNo, 0) << "slot 0 is free";
    const vesk::PARTY_ARMY_INFO_P kept = formation[30];
    const vesk::CharaHandle soldier = vesk::CreateCharaStatus(3, "para_test_soldier"_h, 5);
    ASSERT_TRUE(soldier);
    formation[30] = {};
    formation[30].charaHdl = soldier;
    formation[30].mainNo = 0;
    const vesk::CharaListEntry* status = data->charaStatus.GetCharaStatusEntryOfHandle(soldier);
    ASSERT_NE(status, nullptr);
    ASSERT_NE(status->work, nullptr);
    const std::string strength = std::to_string(vesk::GetCharaStatTotal(*status->work, 2));
    {
        const test::MainMenuKeys keys;
        test::MainMenuKeys::Tap(0x49);  // I
        ASSERT_TRUE(RunUntil(CommandsOpen, "the main menu's commands open"));
        Frames(100);
        const vesk::CMainMenu* menu = vesk::FindMainMenu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->GetWornCostume(), 2001u);
        EXPECT_EQ(menu->GetNextCostume(), 2002u);
        test::MainMenuKeys::Tap(0x0D);  // the party command, focused first
        ASSERT_TRUE(RunUntil([&] { return vesk::GetGlobalByteFlag(&flag) == 1; }, "the leader wears costume 1"));
        EXPECT_EQ(menu->GetWornCostume(), 2002u);
        ASSERT_TRUE(RunUntil([] { return PanelText("_text_lv") == "5"; }, "the party page shows the soldier"));
        EXPECT_EQ(PanelText("_text_str"), strength);
        EXPECT_EQ(PanelText("_text_spd"), "0");  // the sample soldier's speed is 0
        // Its passive skill, named by its army parameters, with the name and description texts.
        EXPECT_EQ(PanelText("_text_psv"), "Guard");
        EXPECT_EQ(PanelText("_text_psv_desc"), "Takes a tenth less damage.");
        // The summary: one soldier placed, speed 0; no shock tactics researched.
        ASSERT_TRUE(RunUntil([&] { return PanelText("_text_total_str", "army_total_info"_h) == strength; },
                             "the formation summary"));
        EXPECT_EQ(PanelText("_text_total_spd", "army_total_info"_h), "0");
        EXPECT_EQ(PanelText("_text_sp_desc", "army_total_info"_h), "Shock tactics I");
        // The skill panel: the sample's technique as the leader has it (no level, no variants).
        const uint32_t skill = "member_skill_info"_h;
        // The panel is filled once its layer is set up, which can take frames after the page.
        ASSERT_TRUE(RunUntil([&] { return PanelText("_text_skill0", skill) == "Aimed order"; },
                             "the skill panel shows the technique"));
        EXPECT_EQ(PanelText("_text_info", skill), "The squad strikes the enemy it is sent at.");
        EXPECT_EQ(PanelText("_text_power0", skill), "---") << "its command has no power";
        EXPECT_EQ(PanelText("_text_mp0", skill), "") << "nor a cost";
        EXPECT_EQ(PanelText("_text_skill1", skill), "");
        EXPECT_EQ(PanelText("_text_power1", skill), "----") << "a row without a name draws no power";
        EXPECT_EQ(PanelText("_text_lv", skill).substr(0, 1), "-") << "no level";
        ASSERT_TRUE(LeaveThroughCostumeZero(flag));
    }
    formation[30] = kept;
    vesk::FreeCharaStatus(soldier);
    vesk::SetGlobalByteFlag(&flag, flagBefore);
    SettleField(*field);
}

// The party page's skill panel shows a variant of its technique only once the member has learned
// it: the hero learns the aimed order's two-funya variant (its own skill, kept by its learn flag
// in the sample's learning table), and the panel's second row names it, with the variant's power
// (none: "---") and cost (none). The learn flags are put back.
TEST_F(MainMenuPartyFrames, TheSkillPanelShowsAVariantOnceTheMemberHasLearnedIt) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    auto& learnt = data->flagStatus.m_Permanent.m_globalSkillLearnFlag;
    auto& fresh = data->flagStatus.m_Permanent.m_globalSkillNewFlag;
    const auto learntBefore = learnt;
    const auto freshBefore = fresh;
    const uint32_t flag = "hero_costume"_h;
    const uint8_t flagBefore = vesk::GetGlobalByteFlag(&flag);
    vesk::SetGlobalByteFlag(&flag, 0);
    const vesk::CharaHandle hero{data->partyStatus.m_Collection.handles[0].value};
    ASSERT_NE(vesk::GetCharaStatus(hero), nullptr);
    ASSERT_EQ(vesk::GetCharaStatus(hero)->status->param_id_crc.value, "para_test_hero"_h) << "the leader";
    ASSERT_FALSE(vesk::IsCharaTechnicLearned(hero, "funya_aim_f2"_h));
    ASSERT_TRUE(vesk::LearnCharaSkill(hero, "tech_funya_aim_f2"_h)) << "the sample table gives the hero the variant";
    ASSERT_TRUE(vesk::IsCharaTechnicLearned(hero, "funya_aim_f2"_h));
    {
        const test::MainMenuKeys keys;
        test::MainMenuKeys::Tap(0x49);  // I
        ASSERT_TRUE(RunUntil(CommandsOpen, "the main menu's commands open"));
        Frames(100);
        test::MainMenuKeys::Tap(0x0D);  // the party command, focused first
        const uint32_t skill = "member_skill_info"_h;
        ASSERT_TRUE(RunUntil([&] { return PanelText("_text_skill0", skill) == "Aimed order"; },
                             "the skill panel shows the technique"));
        EXPECT_EQ(PanelText("_text_skill1", skill), "Aimed order II");
        EXPECT_EQ(PanelText("_text_power1", skill), "---");
        EXPECT_EQ(PanelText("_text_mp1", skill), "");
        EXPECT_EQ(PanelText("_text_skill2", skill), "") << "the aimed order has one variant";
        ASSERT_TRUE(LeaveThroughCostumeZero(flag));
    }
    learnt = learntBefore;
    fresh = freshBefore;
    vesk::SetGlobalByteFlag(&flag, flagBefore);
    SettleField(*field);
}

}  // namespace
}  // namespace varo
