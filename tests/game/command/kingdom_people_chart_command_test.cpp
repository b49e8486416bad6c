// The kingdom people chart command over a calling screen: the chart, bar and place layers for one
// resident, the handles that name none, and the defaults of its layer arguments.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>

#include "engine/foundation/hash.h"
#include "engine/menu/text/font_utility.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/text/menu_text_component.h"
#include "engine/menu/text/system_font.h"
#include "game/command/menu/lua_command_menu.h"
#include "game/menu/kingdom/kingdom_people_chart.h"
#include "game/save/kingdom/kingdom_global_param.h"
#include "game/save/kingdom/kingdom_status.h"
#include "tests/support/kingdom_tables.h"
#include "tests/support/lua_command_runner.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Fills the people chart's layers for one resident and tells from their texts which parts were
// written. The fixture builds tables with one building and one person, makes a resident from them,
// and puts text parts on the layers of a screen that the controller serves. Each text starts as
// "old", so a text that still reads "old" was left alone and an empty one was overwritten. The
// first test goes through the script command and its calling screen, the second calls the fill
// functions directly with a menu id.
class KgChartController final : public varo::IMenuController {
public:
    varo::CMenuObject* GetMenuObject(uint32_t menuId) override {
        // A screen that is not in use is not found, even if its id would match.
        return screen.IsInUse() && menuId == screen.m_menuId ? &screen : nullptr;
    }
    varo::CMenuObject screen;
};

// The play data root is a base class so that it is constructed before the tables member, which is
// built on it.
class KingdomPeopleChartCommand : public ::testing::Test, public test::PlayDataRootFixture {
protected:
    void SetUp() override {
        SetKingdomGlobalParamDefaults();
        tables.AddBuilding("lab", 2, 3);
        test::KingdomPerson p;
        p.paramId = 1;
        tables.AddPerson(p);
        // The building and person records are added before the tables are installed, and the lab
        // and the resident are created only after that.
        tables.Install();
        lab = Data().kingdomStatus.CreateBuilding("lab"_h);
        resident = tables.AddResident(1, 1);
        ASSERT_TRUE(resident);

        previous = varo::GetCurrentMenuController();
        varo::SetCurrentMenuController(&controller);
        controller.screen.Reset("kingdom_menu"_h);
        // The glyph cache and system font 0 are set up before the texts below, which choose font 0
        // and set a string.
        ASSERT_TRUE(varo::CreateGlyphCache(32, 7));
        ASSERT_TRUE(varo::CreateSystemFonts(1));
        ASSERT_TRUE(varo::GetSystemFont(0)->Setup({}, nullptr));
        const std::pair<const char*, const char*> parts[] = {{"kingdom_people_chart_data", "_text_unit"},
                                                             {"kingdom_people_bar", "_text_scout_exp_ttl00"},
                                                             {"kingdom_people_place", "_text_kdm_ch_place_01"},
                                                             {"kingdom_people_place", "_text_kdm_ch_place_ttl_01"},
                                                             {"chart_b", "_text_unit"}};
        for (const auto& [layerName, part] : parts) {
            const uint32_t name = varo::CalcNameHash(layerName);
            // "kingdom_people_place" is listed twice, so the layer is looked up first and both of
            // its parts land on the same object.
            varo::CMenuLayerObject* layer = controller.screen.FindLayerObject(name, 0);
            if (layer == nullptr) layer = controller.screen.AddLayerObject(name);
            ASSERT_NE(layer, nullptr);
            // The layers and the map keep pointers to these texts. A deque leaves its elements in
            // place when it grows at the end; a vector could move them and leave those pointers
            // dangling.
            varo::CMenuText& text = texts.emplace_back();
            text.SetFontId(0);
            text.SetString("old");
            varo::AddMenuLayerTextPart(*layer, varo::CalcNameHash(part), &text);
            shown[std::string(layerName) + "/" + part] = &text;
        }
        runner.SetMenuObj("kingdom_menu"_h);
    }
    void TearDown() override {
        // The texts are members and outlive TearDown, so their strings are dropped while the fonts
        // still exist.
        for (varo::CMenuText& text : texts) text.SetString(nullptr);
        varo::ReleaseFontUtility();
        controller.screen.Reset(0);
        varo::SetCurrentMenuController(previous);
    }
    std::string Shown(const std::string& key) {
        // The key is "layer/part" and must be one that SetUp entered: an unknown key would add a
        // null pointer to the map and read through it. A null message counts as an empty text.
        const char* message = shown[key]->GetMessage();
        return message != nullptr ? message : "";
    }
    void ResetTexts() {
        for (varo::CMenuText& text : texts) text.SetString("old");
    }
    std::string Run(const std::string& args) { return runner.Run("CMND_UPDATE_KINGDOM_CHART_INFO", args); }

    KgChartController controller;
    varo::IMenuController* previous = nullptr;
    test::KingdomTables tables{*this};
    varo::CHandle lab;
    varo::CHandle resident;
    std::deque<varo::CMenuText> texts;
    std::map<std::string, varo::CMenuText*> shown;
    test::LuaCommandRunner runner{&funcLuaMenuCommand, "funcLuaMenuCommand"};
};

TEST_F(KingdomPeopleChartCommand, TheChartShowsAResidentAndLeavesOtherHandlesAlone) {
    // Without a resident argument the command fails, whereas a handle that names nobody, as below,
    // still answers true and just writes nothing.
    EXPECT_EQ(Run(""), "false") << "short";
    // Handles that name no resident: 0, a slot past the 107 residents, another generation.
    const uint32_t stale = varo::CHandle::Make(resident.Slot(), static_cast<uint16_t>(resident.Generation() + 1)).value;
    // Slots run from 0 to 106, so 107 is the first one outside. The stale handle has the
    // resident's own slot, and only its generation, one higher, keeps it from matching.
    for (uint32_t handle : {0u, varo::CHandle::Make(107, resident.Generation()).value, stale}) {
        EXPECT_EQ(Run(", " + std::to_string(handle)), "true") << handle;
        EXPECT_EQ(Shown("kingdom_people_chart_data/_text_unit"), "old") << handle;
        EXPECT_EQ(Shown("kingdom_people_bar/_text_scout_exp_ttl00"), "old") << handle;
    }

    // Not working anywhere: the workplace texts are left (and hidden), the rest filled.
    EXPECT_EQ(Run(", " + std::to_string(resident.value)), "true");
    EXPECT_EQ(Shown("kingdom_people_chart_data/_text_unit"), "");
    EXPECT_EQ(Shown("kingdom_people_bar/_text_scout_exp_ttl00"), "");
    EXPECT_EQ(Shown("kingdom_people_place/_text_kdm_ch_place_01"), "old");
    // "chart_b" is not a default layer, so it stays untouched until its name is passed as an
    // argument.
    EXPECT_EQ(Shown("chart_b/_text_unit"), "old");

    // Working in the lab: the workplace's texts are written.
    ResetTexts();
    // The workplace is the resident's building id, matched by the same name hash that the lab was
    // created with.
    Data().kingdomStatus.GetResident(resident)->buildingID = "lab"_h;
    EXPECT_EQ(Run(", " + std::to_string(resident.value)), "true");
    EXPECT_NE(Shown("kingdom_people_place/_text_kdm_ch_place_01"), "old");
    EXPECT_EQ(Shown("kingdom_people_place/_text_kdm_ch_place_ttl_01"), "");

    // A chart layer given by its argument; without the calling screen nothing is filled.
    ResetTexts();
    // The second argument replaces the default chart layer rather than adding to it: "chart_b" is
    // written and the default one keeps "old".
    EXPECT_EQ(Run(", " + std::to_string(resident.value) + ", " + std::to_string("chart_b"_h)), "true");
    EXPECT_EQ(Shown("chart_b/_text_unit"), "");
    EXPECT_EQ(Shown("kingdom_people_chart_data/_text_unit"), "old");
    // With -1 no screen runs the script, so even a valid resident handle gives false.
    runner.SetMenuObj(-1);
    EXPECT_EQ(Run(", " + std::to_string(resident.value)), "false");
}

// The same panels by menu id: citizen 0 and stale ids fill nothing; the work panel writes its
// texts but reports the gauge it could not set (this bar layer has no rate control).
TEST_F(KingdomPeopleChartCommand, TheScoutPanelsByMenuIdFillOnlyAResident) {
    const uint32_t menu = "kingdom_menu"_h;
    const uint32_t bar = "kingdom_people_bar"_h, place = "kingdom_people_place"_h;
    const uint32_t chart = "kingdom_people_chart_data"_h;
    const uint32_t stale = varo::CHandle::Make(resident.Slot(), static_cast<uint16_t>(resident.Generation() + 1)).value;
    for (uint32_t id : {0u, stale}) {
        EXPECT_FALSE(FillScoutPanel(menu, bar, place, chart, id, true)) << id;
        EXPECT_FALSE(FillScoutWorkPanel(menu, bar, place, id, true)) << id;
        EXPECT_EQ(Shown("kingdom_people_chart_data/_text_unit"), "old") << id;
        EXPECT_EQ(Shown("kingdom_people_bar/_text_scout_exp_ttl00"), "old") << id;
    }
    // The resident is valid here; the fill fails because the controller knows no screen by that
    // id.
    EXPECT_FALSE(FillScoutPanel("other_menu"_h, bar, place, chart, resident.value, true));
    // These calls are judged only by the text they leave: the first has a known person but an
    // unknown menu, the second the right menu but person 99, who is not in the tables.
    FillScoutCharaPanel("other_menu"_h, chart, 1);
    FillScoutCharaPanel(menu, chart, 99);
    EXPECT_EQ(Shown("kingdom_people_chart_data/_text_unit"), "old");

    // False does not mean that nothing was written: the bar's title is filled all the same. The
    // chart layer isn't passed to this panel and keeps its text.
    EXPECT_FALSE(FillScoutWorkPanel(menu, bar, place, resident.value, false));
    EXPECT_EQ(Shown("kingdom_people_bar/_text_scout_exp_ttl00"), "");
    EXPECT_EQ(Shown("kingdom_people_chart_data/_text_unit"), "old");
    ResetTexts();
    // The full panel answers true on the very bar layer for which the work panel answered false,
    // so the two results can't be read alike.
    EXPECT_TRUE(FillScoutPanel(menu, bar, place, chart, resident.value, false));
    EXPECT_EQ(Shown("kingdom_people_chart_data/_text_unit"), "");
    EXPECT_EQ(Shown("kingdom_people_bar/_text_scout_exp_ttl00"), "");
}

}  // namespace
}  // namespace vesk
