// The main menu's funya panel over the program's frames: the top page's script shows the funya
// kind of the party's first squad with the funya information filler when the menu opens, and
// empties the panel when that squad has no funya.
#include <gtest/gtest.h>

#include <string>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/text/menu_naming.h"
#include "engine/menu/menu_object.h"
#include "game/menu/menu_access.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/game_data_container.h"
#include "game/save/party/party_status.h"
#include "game/scene/scene_manager.h"
#include "tests/main/menus/main_menu_keys.h"
#include "tests/support/program_fixture.h"

namespace varo {
namespace {

using varo::operator""_h;

class FunyaInfoFrames : public test::ProgramFrames {
protected:
    FunyaInfoFrames() : ProgramFrames(test::ProgramRest::kField) {}

    static std::string PanelText(const char* node) {
        const CMenuLayerObject* panel = vesk::FindMenuLayerObject("main_menu"_h, "strategy_funya_info"_h, 0);
        const MENU_LAYER_TEXT* entry = panel != nullptr ? FindMenuLayerText(*panel, CalcNameHash(node)) : nullptr;
        const CMenuTextObject* text = entry != nullptr ? GetMenuText(entry->text) : nullptr;
        return text != nullptr && text->text != nullptr ? std::string(text->text) : std::string();
    }
    // The main menu opened until its panel's level reads `level`, then closed again.
    static void OpenMenuUntilLevel(const std::string& level, const char* what) {
        const test::MainMenuKeys keys;
        test::MainMenuKeys::Tap(0x49);  // I
        // The panel's naming table is made when its layout is there; it is filled then.
        EXPECT_TRUE(RunUntil(
            [&] {
                const CMenuLayerObject* panel = vesk::FindMenuLayerObject("main_menu"_h, "strategy_funya_info"_h, 0);
                return panel != nullptr && panel->IsFullyOpen() && FindLayerNamingSetting(*panel) != nullptr &&
                       PanelText("_text_lv") == level;
            },
            what));
        if (level == "1") {
            EXPECT_EQ(PanelText("_text_funyamax"), "03");
            EXPECT_EQ(PanelText("_text_count01"), "00");
            EXPECT_EQ(PanelText("_text_skill_count01"), "14");
            EXPECT_EQ(PanelText("_text_skill_count02"), "40");
        }
        ASSERT_TRUE(RunUntil(
            [] {
                const CMenuLayerObject* commands = vesk::FindMenuLayerObject("main_menu"_h, "main_cmd"_h, 0);
                return commands != nullptr && commands->IsFullyOpen();
            },
            "the main menu's commands open"));
        Frames(10);
        test::MainMenuKeys::Tap(0x1B);
        ASSERT_TRUE(RunUntil([] { return vesk::FindScene("SceneMenu"_h) == nullptr; }, "the main menu's scene ended"));
    }
};

// The sample's panel funya placed in the first squad shows its kind's values (level 1, no
// members, its three-member capacity and its level-1 stats); with the first squad emptied the
// panel is cleared. The squads are given back as they were.
TEST_F(FunyaInfoFrames, TheTopPageShowsTheFirstSquadsFunyaOrClearsThePanel) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    ASSERT_NE(data, nullptr);
    auto& squads = data->partyStatus.m_InfoPermanent.partyFunyaList.m_buffer;
    vesk::PARTY_FUNYA_INFO_P saved[5];
    for (uint32_t i = 0; i < 5; ++i) saved[i] = squads[i];
    const vesk::CharaHandle funya = vesk::CreateCharaStatus(1, CalcNameHash("para_test_funya_info"), 1);
    ASSERT_TRUE(funya);
    for (auto& squad : squads) {
        if (squad.teamId == 1) squad.teamId = 0;
    }
    squads[0] = {funya, 1};
    OpenMenuUntilLevel("1", "the panel shows the first squad's funya");

    squads[0] = {};
    OpenMenuUntilLevel("", "the panel is cleared");

    for (uint32_t i = 0; i < 5; ++i) squads[i] = saved[i];
    vesk::FreeCharaStatus(funya);
    SettleField(*field);
}

}  // namespace
}  // namespace varo
