// An army unit's panel on a kingdom screen: the unit type's icon request, the citizen panel at
// the rank the caller gives, and the hidden panel of a unit that is no citizen.
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "engine/foundation/hash.h"
#include "engine/menu/text/font_utility.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/text/menu_naming.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/text/menu_text_component.h"
#include "engine/menu/text/system_font.h"
#include "game/data/army/army_config.h"
#include "game/menu/kingdom/kingdom_people_chart.h"
#include "game/menu/menu_icon_swap.h"
#include "tests/engine/object/custom_param_fixture.h"
#include "tests/support/kingdom_tables.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

class UnitPanelController final : public varo::IMenuController {
public:
    varo::CMenuObject* GetMenuObject(uint32_t menuId) override {
        return screen.IsInUse() && menuId == screen.m_menuId ? &screen : nullptr;
    }
    varo::CMenuObject screen;
};

class ArmyUnitPanel : public varo::test::CustomParamTest {
protected:
    static constexpr uint32_t kMenu = "kingdom_menu"_h;
    static constexpr uint32_t kLayer = "unit_panel"_h;
    static constexpr uint8_t kHideBit = 0x40;

    void SetUp() override {
        varo::test::CustomParamTest::SetUp();
        // Powers of ranks 0 and 2; rank 2 has no value 2 (its flag is 0) though one is stored.
        test::KingdomPerson soldier;
        soldier.paramId = 1;
        soldier.army = true;
        const uint16_t powers[3][4] = {{1, 2, 3, 4}, {}, {11, 12, 13, 14}};
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 4; ++k) soldier.powers[r][k] = powers[r][k];
        for (const int flag : {0, 1, 2, 3, 8, 9, 11}) soldier.skills[flag] = 1;
        tables.AddPerson(soldier);
        test::KingdomPerson farmer;
        farmer.paramId = 2;
        tables.AddPerson(farmer);
        tables.Install();

        previous = varo::GetCurrentMenuController();
        varo::SetCurrentMenuController(&controller);
        controller.screen.Reset(kMenu);
        ASSERT_TRUE(varo::CreateGlyphCache(32, 7));
        ASSERT_TRUE(varo::CreateSystemFonts(1));
        ASSERT_TRUE(varo::GetSystemFont(0)->Setup({}, nullptr));
        layer = controller.screen.AddLayerObject(kLayer);
        ASSERT_NE(layer, nullptr);
        layer->m_setupPending = 0;
        layer->m_model = MakeObject("unit_panel_layout");
        ASSERT_NE(layer->m_model, nullptr);
        auto* naming =
            dynamic_cast<varo::CMenuNamingSetting*>(layer->m_model->FindProperty("CMenuNamingSetting"_h, true));
        ASSERT_NE(naming, nullptr);
        ASSERT_TRUE(naming->Create(layer->m_model->GetMemHandle(), 8, 16));
        ASSERT_TRUE(naming->AddGroup("dic_kingdom_param"_h, "dic_param_%d", 5, 0));
        ASSERT_TRUE(naming->AddGroup("text_kingdom_param"_h, "_kp_%d", 4, 0));
        naming->Sort();
        for (int n = 0; n < 4; ++n) {
            varo::CMenuText& text = texts.emplace_back();
            text.SetFontId(0);
            text.SetString("old");
            const std::string part = "_kp_" + std::to_string(n);
            ASSERT_NE(varo::AddMenuLayerTextPart(*layer, varo::CalcNameHash(part.c_str()), &text), 0u);
        }
    }
    void TearDown() override {
        layer->m_model = nullptr;  // the fixture's tree owns it
        varo::ReleaseMenuLayerTexts(*layer);
        controller.screen.Reset(0);
        for (varo::CMenuText& t : texts) t.Detach();
        varo::ReleaseFontUtility();
        varo::SetCurrentMenuController(previous);
        varo::test::CustomParamTest::TearDown();
    }
    const CMenuIconSwapComponent::ICON_SWAP_SLOT* UnitIcon() const {
        const CMenuIconSwapComponent* icons = FindMenuIconSwap(layer->m_model);
        return icons != nullptr && icons->GetSlot(0).textureSlot != 0 ? &icons->GetSlot(0) : nullptr;
    }
    std::string Params() const {
        std::string shown;
        for (const varo::CMenuText& t : texts) shown += std::string(t.GetMessage() != nullptr ? t.GetMessage() : "") + " ";
        return shown;
    }
    static ArmyUnitInfo Unit(uint32_t paramId, uint8_t kind) {
        ArmyUnitInfo unit;
        unit.paramId = paramId;
        unit.kind = kind;
        return unit;
    }

    test::PlayDataRootFixture data;
    test::KingdomTables tables{data};
    UnitPanelController controller;
    varo::IMenuController* previous = nullptr;
    varo::CMenuLayerObject* layer = nullptr;
    std::deque<varo::CMenuText> texts;
};

// The unit record's type byte picks the icon; a type past 7, or a character without a unit
// record, takes the plain icon. The request goes into the fifth parameter material.
TEST_F(ArmyUnitPanel, TheUnitTypePicksTheIconAndAnyOtherUnitIsHidden) {
    struct Case {
        uint32_t paramId;
        uint8_t type;
        uint32_t icon;
    };
    const Case cases[] = {
        {1, 0, "mch_ic0600"_h}, {1, 3, "mch_ic0200"_h}, {1, 5, "mch_ic0402"_h},
        {1, 7, "mch_ic0500"_h}, {1, 8, "mch_ic0000"_h}, {2, 0, "mch_ic0000"_h},
    };
    for (const Case& c : cases) {
        tables.Army().value3 = c.type;
        layer->m_drawOffBits = 0;
        FillArmyUnitPanel(kMenu, kLayer, Unit(c.paramId, ArmyUnitInfo::kKindOther), 0);
        const auto* icon = UnitIcon();
        ASSERT_NE(icon, nullptr) << c.paramId << "/" << int(c.type);
        EXPECT_EQ(icon->c, c.icon) << int(c.type);
        EXPECT_EQ(icon->textureSlot, "dic_param_4"_h);
        EXPECT_EQ(icon->node, "mesh_unit"_h);
        EXPECT_EQ(icon->kind, CMenuIconSwapComponent::kGroupTexture);
        EXPECT_EQ(icon->a, "army"_h);
        EXPECT_EQ(icon->b, "army"_h);
        EXPECT_NE(layer->m_drawOffBits & kHideBit, 0u) << "not a citizen: hidden";
        EXPECT_EQ(Params(), "old old old old ");
    }
}

// Without the character's records nothing is requested; the panel of another screen or layer is
// not touched at all.
TEST_F(ArmyUnitPanel, AnUnknownCharacterSetsNoIconAndAMissingLayerNothing) {
    FillArmyUnitPanel(kMenu, kLayer, Unit(99, ArmyUnitInfo::kKindCitizen), 1);
    EXPECT_EQ(UnitIcon(), nullptr);
    EXPECT_EQ(Params(), "old old old old ");
    FillArmyUnitPanel("other_menu"_h, kLayer, Unit(1, ArmyUnitInfo::kKindOther), 0);
    FillArmyUnitPanel(kMenu, "other_layer"_h, Unit(1, ArmyUnitInfo::kKindOther), 0);
    EXPECT_EQ(UnitIcon(), nullptr);
    EXPECT_EQ(layer->m_drawOffBits & kHideBit, 0u);
}

// A citizen's unit shows the citizen panel with the kingdom parameters of the rank given (the
// character lives in no building, so its own rank would be 0): shown in the order 0, 1, 3, 2, a
// value without its flag as 0.
TEST_F(ArmyUnitPanel, ACitizensUnitShowsTheParametersOfTheGivenRank) {
    struct Case {
        uint8_t rank;
        const char* shown;
    };
    const Case cases[] = {{0, "1 2 4 3 "}, {2, "11 12 14 0 "}, {1, "0 0 0 0 "}};
    for (const Case& c : cases) {
        layer->SetHidden(false, kHideBit);  // drawn off
        FillArmyUnitPanel(kMenu, kLayer, Unit(1, ArmyUnitInfo::kKindCitizen), c.rank);
        EXPECT_EQ(Params(), c.shown) << int(c.rank);
        EXPECT_EQ(layer->m_drawOffBits & kHideBit, 0u) << int(c.rank);
        ASSERT_NE(UnitIcon(), nullptr);
    }
}

}  // namespace
}  // namespace vesk
