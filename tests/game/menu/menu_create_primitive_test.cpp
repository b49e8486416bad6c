// Number displays on menu layers: each listed display reserves hidden digit quads on the layer's
// one number primitive; a value gets one textured quad per digit, most significant first from the
// start x, aligned left, centred or right; a value too long for its display changes nothing. A
// layer script's rank number command shows its number on a row of the calling screen's layer.
#include "game/menu/menu_create_primitive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/file/res_list.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/menu_ref_model_primitive.h"
#include "engine/object/component_lookup.h"
#include "engine/render/res_texture.h"
#include "game/command/general/lua_command_general.h"
#include "game/command/kingdom/lua_command_kingdom.h"
#include "game/menu/kingdom/equip_dev_list_view.h"
#include "tests/engine/object/custom_param_fixture.h"
#include "tests/support/lua_command_runner.h"
#include "tests/support/peek/game/menu/menu_create_primitive_peek.h"
#include "tools/texpack/texture_pack_writer.h"

namespace vesk {
namespace {

using varo::operator""_h;
using varo::ParamValue;
using varo::test::StoredValue;

class NumberScreens final : public varo::IMenuController {
public:
    varo::CMenuObject* GetMenuObject(uint32_t menuId) override {
        if (menuId == screen.m_menuId) return &screen;
        return laboratory.IsInUse() && menuId == laboratory.m_menuId ? &laboratory : nullptr;
    }
    varo::CMenuObject screen;
    varo::CMenuObject laboratory;  // in use only where a test opens it
};

class MenuCreatePrimitiveTest : public varo::test::CustomParamTest {
protected:
    void SetUp() override {
        CustomParamTest::SetUp();
        m_previousController = varo::GetCurrentMenuController();
        varo::SetCurrentMenuController(&m_screens);
        m_screens.screen.Reset("window_ctrl"_h);  // the number window screen
        m_screens.screen.m_layerHeapId = kArea;
        m_layer = m_screens.screen.AddLayerObject("number_layer"_h);
        ASSERT_NE(m_layer, nullptr);
        m_layer->m_setupPending = 0;
        m_layer->m_heapId = kArea;
        m_model = MakeModel("number_model");
        ASSERT_NE(m_model, nullptr);
        m_layer->m_model = m_model;

        // The "inv_no" digits, out of order in the pack, and no digit 7.
        varo::test::TexPackWriter writer;
        for (const char* name : {"inv_no05", "inv_no00", "inv_no01", "inv_no02", "inv_no03", "inv_no04", "inv_no06",
                                 "inv_no08", "inv_no09"})
            writer.AddImage(name, 4, 4);
        const std::vector<uint8_t> bytes = writer.Build();
        ASSERT_TRUE(varo::TResListRegistry<varo::CResTexture>::CreateResourceList(kArea, 4));
        m_previousTextures = varo::TResListRegistry<varo::CResTexture>::GetCurrentList();
        varo::TResListRegistry<varo::CResTexture>::RegisterGlobalList();
        m_pack = varo::TResListRegistry<varo::CResTexture>::GetGlobalList().AddWithKey("digits.q7tx"_h);
        ASSERT_NE(m_pack, nullptr);
        m_pack->SetNameHash("digits.q7tx"_h);
        void* data = varo::AllocateFromAllocator(bytes.size(), kArea, {16, 0});
        std::memcpy(data, bytes.data(), bytes.size());
        ASSERT_TRUE(m_pack->Setup(kArea, data, static_cast<uint32_t>(bytes.size())));
    }
    void TearDown() override {
        m_layer->m_model = nullptr;  // the fixture's object tree owns the model
        varo::TResListRegistry<varo::CResTexture>::ReleaseList();
        // The list current before the test is current again (none only when none was).
        varo::TResListRegistry<varo::CResTexture>::SetCurrentList(m_previousTextures);
        m_screens.laboratory.Reset(0);
        varo::SetCurrentMenuController(m_previousController);
        CustomParamTest::TearDown();
    }
    // One display entry: {max digits, style, joint, material node, font, alignment, x, y, spacing}.
    static StoredValue Display(const char* name, std::vector<ParamValue>& store, int32_t digits, uint8_t alignment,
                               float x, float y, float spacing) {
        store = {ParamValue::Int(digits),    ParamValue::UInt(0),     ParamValue::UInt("arm"_h),
                 ParamValue::UInt("root"_h), ParamValue::Int(0),      ParamValue::Int(alignment),
                 ParamValue::Float(x),       ParamValue::Float(y),    ParamValue::Float(spacing)};
        return StoredValue{name, ParamValue::Values(store.data(), static_cast<uint32_t>(store.size()))};
    }
    CMenuCreatePrimitiveComponent* MakeDisplays(const std::vector<StoredValue>& values) {
        auto* numbers = CreateWith<CMenuCreatePrimitiveComponent>(m_model, "CMenuCreatePrimitiveComponent"_h, values);
        if (numbers == nullptr) return nullptr;
        uint32_t args[3] = {m_screens.screen.m_menuId, "number_layer"_h, 0};
        EXPECT_TRUE(numbers->OnMessage("CMenuLayerObjectSetupDone"_h, args, 3, nullptr));
        return numbers;
    }
    // The shown quads of a display, left to right as reserved: {x, texture name}.
    std::vector<std::pair<float, std::string>> Shown(const CMenuCreatePrimitiveComponent& numbers, uint32_t index) {
        std::vector<std::pair<float, std::string>> shown;
        const varo::CRefModelMenuPrimitive* primitive = numbers.FindNumberPrimitive();
        const NUMBER_DISPLAY* display = numbers.GetDisplay(index);
        if (primitive == nullptr || display == nullptr || display->quadIds == nullptr) return shown;
        for (uint32_t i = 0; i < numbers.GetConfig(index)->maxDigits && display->quadIds[i] != 0; ++i) {
            const auto& quad = primitive->GetQuad(display->quadIds[i] - 1);
            if (quad.enabled == 0) continue;
            std::string name = "?";
            for (uint32_t t = 0; t < m_pack->GetTextureCount(); ++t)
                if (m_pack->GetTexture(t) == quad.texture) name = m_pack->GetName(t);
            shown.emplace_back(quad.x, name);
        }
        return shown;
    }

    NumberScreens m_screens;
    varo::IMenuController* m_previousController = nullptr;
    varo::CMenuLayerObject* m_layer = nullptr;
    varo::CModelObject* m_model = nullptr;
    varo::CResTexture* m_pack = nullptr;
    varo::TResList<varo::CResTexture>* m_previousTextures = nullptr;
};

using Row = std::vector<std::pair<float, std::string>>;

TEST_F(MenuCreatePrimitiveTest, DigitsAreDrawnFromTheStartAndAlignedAndATooLongValueChangesNothing) {
    std::vector<ParamValue> left, centre, right;
    CMenuCreatePrimitiveComponent* numbers = MakeDisplays(
        {Display("left", left, 4, 0, 100, 5, 2), Display("centre", centre, 3, 1, 0, 0, 2),
         Display("right", right, 2, 2, 50, 0, 0)});
    ASSERT_NE(numbers, nullptr);
    ASSERT_EQ(vesk::MenuCreatePrimitiveComponentPeek::GetDisplayCount(*numbers), 3u);
    varo::CRefModelMenuPrimitive* primitive = numbers->FindNumberPrimitive();
    ASSERT_NE(primitive, nullptr);
    // Every display clears the one primitive before reserving: only the last one's quads remain.
    EXPECT_EQ(primitive->GetQuadCount(), 2u);
    EXPECT_EQ(numbers->GetDisplay(0)->primitiveHash, numbers->GetDisplay(2)->primitiveHash);
    EXPECT_EQ(numbers->GetConfig(1)->digitTextures[3], "inv_no03"_h);
    EXPECT_EQ(numbers->GetConfig(1)->parTexture, "inv_no_par"_h);
    primitive->m_width = 10.0f;

    numbers->SetNumber(2, 0);
    EXPECT_EQ(Shown(*numbers, 2), (Row{{-10.0f, "inv_no00"}}));  // right: moved left by its end, 60
    numbers->SetNumber(2, 97);  // no digit 7 in the pack: its first texture
    EXPECT_EQ(Shown(*numbers, 2), (Row{{-20.0f, "inv_no09"}, {-10.0f, "inv_no05"}}));
    numbers->SetNumber(2, 12345);  // too long: the old digits stay
    EXPECT_EQ(Shown(*numbers, 2), (Row{{-20.0f, "inv_no09"}, {-10.0f, "inv_no05"}}));
    numbers->SetNumber(2, 3);  // the second digit is hidden again
    EXPECT_EQ(Shown(*numbers, 2), (Row{{-10.0f, "inv_no03"}}));
    numbers->SetNumber(9, 3);  // no such display
    EXPECT_EQ(Shown(*numbers, 2), (Row{{-10.0f, "inv_no03"}}));
    numbers->HideNumber();  // display 0's ids now name the last display's quads
    EXPECT_TRUE(Shown(*numbers, 2).empty());
}

TEST_F(MenuCreatePrimitiveTest, ACentredRowIsShiftedByHalfItsEndAndHideClearsIt) {
    std::vector<ParamValue> centre;
    CMenuCreatePrimitiveComponent* numbers = MakeDisplays({Display("centre", centre, 4, 1, 0, 7, 2)});
    ASSERT_NE(numbers, nullptr);
    varo::CRefModelMenuPrimitive* primitive = numbers->FindNumberPrimitive();
    ASSERT_NE(primitive, nullptr);
    primitive->m_width = 10.0f;
    numbers->SetNumber(0, 12);
    EXPECT_EQ(Shown(*numbers, 0), (Row{{-11.0f, "inv_no01"}, {1.0f, "inv_no02"}}));
    EXPECT_FLOAT_EQ(primitive->GetQuad(0).y, 7.0f);
    numbers->SetNumber(0, 1098);
    EXPECT_EQ(Shown(*numbers, 0),
              (Row{{-23.0f, "inv_no01"}, {-11.0f, "inv_no00"}, {1.0f, "inv_no09"}, {13.0f, "inv_no08"}}));
    numbers->HideNumber();
    EXPECT_TRUE(Shown(*numbers, 0).empty());

    // A later set-up does not rebuild; a layer without the joint gets no primitive and draws nothing.
    uint32_t args[3] = {m_screens.screen.m_menuId, "number_layer"_h, 0};
    EXPECT_TRUE(numbers->OnMessage("CMenuLayerObjectSetupDone"_h, args, 3, nullptr));
    EXPECT_EQ(primitive->GetQuadCount(), 4u);
    uint32_t noLayer[3] = {m_screens.screen.m_menuId, 0, 0};
    EXPECT_FALSE(numbers->OnMessage("CMenuLayerObjectSetupDone"_h, noLayer, 3, nullptr));
    EXPECT_EQ(m_layer->CreatePrimitive("root"_h, "no_such_joint"_h, 0, "x"), nullptr);
}

// The rank number of a layer script goes to the named row of the calling screen's layer; a layer
// whose model has no number component gets one (once), an unknown layer or no calling screen
// answers false.
TEST_F(MenuCreatePrimitiveTest, TheRankNumberCommandShowsItsNumberOnTheCallingLayer) {
    std::vector<ParamValue> only;
    CMenuCreatePrimitiveComponent* numbers = MakeDisplays({Display("rank", only, 3, 0, 0, 0, 0)});
    ASSERT_NE(numbers, nullptr);
    ASSERT_NE(numbers->FindNumberPrimitive(), nullptr);
    test::LuaCommandRunner runner{&funcLuaCommand, "funcLuaCommand"};
    const std::string layer = ", " + std::to_string("number_layer"_h) + ", 0, ";
    const auto names = [&] {
        std::string out;
        for (const auto& quad : Shown(*numbers, 0)) out += quad.second + " ";
        return out;
    };
    EXPECT_EQ(runner.Run("CMND_UPDATE_ORB_MISSION_RANK_NUM_TEX", layer + "42, 0"),
              "false");  // no calling screen
    runner.SetMenuObj(m_screens.screen.m_menuId);
    EXPECT_EQ(runner.Run("CMND_UPDATE_ORB_MISSION_RANK_NUM_TEX", layer + "42, 0"), "true");
    EXPECT_EQ(names(), "inv_no04 inv_no02 ");
    EXPECT_EQ(runner.Run("CMND_UPDATE_ORB_MISSION_RANK_NUM_TEX", layer + "5, 1"), "true");  // no such row
    EXPECT_EQ(names(), "inv_no04 inv_no02 ");
    EXPECT_EQ(runner.Run("CMND_UPDATE_ORB_MISSION_RANK_NUM_TEX", ", 12345, 0, 5, 0"), "false");

    varo::CMenuLayerObject* bare = m_screens.screen.AddLayerObject("bare_layer"_h);
    ASSERT_NE(bare, nullptr);
    bare->m_setupPending = 0;
    bare->m_heapId = kArea;
    varo::CModelObject* bareModel = MakeModel("bare_model");
    ASSERT_NE(bareModel, nullptr);
    bare->m_model = bareModel;
    const std::string bareLayer = ", " + std::to_string("bare_layer"_h) + ", 0, 7, 0";
    EXPECT_EQ(runner.Run("CMND_UPDATE_ORB_MISSION_RANK_NUM_TEX", bareLayer), "true");
    auto* added = varo::FindComponent<CMenuCreatePrimitiveComponent>(bareModel);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(vesk::MenuCreatePrimitiveComponentPeek::GetDisplayCount(*added),
              0u);  // nothing lists its displays: it shows nothing
    EXPECT_EQ(runner.Run("CMND_UPDATE_ORB_MISSION_RANK_NUM_TEX", bareLayer), "true");
    EXPECT_EQ(varo::FindComponent<CMenuCreatePrimitiveComponent>(bareModel), added);
    bare->m_model = nullptr;  // the fixture's object tree owns the model
}

// The laboratory's development list with a candidate of the test's own.
class EquipCandidateList final : public CMenuEquipDevListView {
public:
    void Hold(const EquipDevEntry& entry) {
        m_mode = kEnhance;
        m_tabEntries[0] = {entry};
        m_tabCounts[0] = 1;
        m_currentIndex = 0;
    }
};

// The equipment number window shows its candidate's fifth value whole: the number in the low
// half and the grade bonus in the high half make one 32-bit value, drawn digit by digit.
TEST_F(MenuCreatePrimitiveTest, TheEquipmentNumberWindowDrawsTheCandidatesWholeFifthValue) {
    std::vector<ParamValue> only;
    CMenuCreatePrimitiveComponent* numbers = MakeDisplays({Display("value", only, 10, 0, 0, 0, 0)});
    ASSERT_NE(numbers, nullptr);
    ASSERT_NE(numbers->FindNumberPrimitive(), nullptr);
    m_screens.laboratory.Reset("kingdom_laboratory"_h);
    varo::CMenuLayerObject* listLayer = m_screens.laboratory.AddLayerObject("equip_dev_list"_h);
    ASSERT_NE(listLayer, nullptr);
    EquipCandidateList list;
    listLayer->m_listView = &list;
    test::LuaCommandRunner runner{&funcLuaKingdomCommand, "funcLuaKingdomCommand"};
    const std::string args =
        ", " + std::to_string("equip_dev_list"_h) + ", " + std::to_string("number_layer"_h) + ", 1, 2";
    const auto digits = [&] {
        std::string out;
        for (const auto& quad : Shown(*numbers, 0)) out += quad.second.substr(6);  // "inv_noNN" -> "NN"
        return out;
    };
    struct Case {
        uint16_t levelStep;
        uint16_t gradeBonus;
        const char* shown;  // two characters a digit
    };
    // 3 | 2 << 16 = 131075; 0xFFFF | 0xFFFF << 16 = 4294967295 (no digit 7 in the pack: its first).
    for (const Case& c : {Case{12, 0, "0102"}, Case{3, 2, "010301000505"}, Case{0xFFFF, 0xFFFF, "04020904090605020905"}}) {
        EquipDevEntry entry;
        entry.levelStep = c.levelStep;
        entry.gradeBonus = c.gradeBonus;
        list.Hold(entry);
        EXPECT_EQ(runner.Run("CMND_KG_DEV_EQUIP_MATERIAL_VALUE_UPDATE", args), "true");
        EXPECT_EQ(digits(), c.shown) << c.levelStep << " " << c.gradeBonus;
    }
    listLayer->m_listView = nullptr;
}

}  // namespace
}  // namespace vesk
