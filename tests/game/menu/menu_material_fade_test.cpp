// The material components of menu layer models: the alpha fade (set up by its layer, started only
// on a ready model, held after it ends until reset, driven by the layer scripts), the group
// recolouring with its material reset, and the carrier node that drives the main screen fade.
#include "game/menu/menu_material_fade.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

#include "engine/menu/menu_object.h"
#include "engine/model/model.h"
#include "engine/pipeline/screen_fade.h"
#include "game/command/menu/lua_command_menu.h"
#include "tests/engine/object/custom_param_fixture.h"
#include "tests/support/peek/game/menu/menu_material_fade_peek.h"

namespace vesk {
namespace {

using varo::operator""_h;
using varo::test::StoredValue;

class MaterialFadeScreens final : public varo::IMenuController {
public:
    varo::CMenuObject* GetMenuObject(uint32_t menuId) override { return menuId == screen.m_menuId ? &screen : nullptr; }
    varo::CMenuObject screen;
};

class MenuMaterialFadeTest : public varo::test::CustomParamTest {
protected:
    void SetUp() override {
        CustomParamTest::SetUp();
        m_meshData.geometry.vertexData = m_vertexBytes;
        m_previousController = varo::GetCurrentMenuController();
        varo::SetCurrentMenuController(&m_screens);
        m_screens.screen.Reset("fade_menu"_h);
        m_screens.screen.m_layerHeapId = kArea;
        m_layer = m_screens.screen.AddLayerObject("fade_layer"_h);
        ASSERT_NE(m_layer, nullptr);
        m_layer->m_setupPending = 0;
        m_model = MakeModel("fade_model");
        ASSERT_NE(m_model, nullptr);
        m_layer->m_model = m_model;
    }
    void TearDown() override {
        m_layer->m_model = nullptr;  // the fixture's object tree owns the model
        varo::SetCurrentMenuController(m_previousController);
        CustomParamTest::TearDown();
    }
    float& Colour(uint16_t material, int channel) {
        if (m_model->GetModel().GetPart(0)->m_pMaterialParams == nullptr) m_model->GetModel().MakeMaterialBuffers(0);
        varo::TVector4& c = m_model->GetModel().GetPart(0)->m_pMaterialParams[size_t{material} * varo::kMaterialParamVectors];
        return channel == 0 ? c.x : channel == 1 ? c.y : channel == 2 ? c.z : c.w;
    }
    void SendSetupDone(varo::CProperty* component, uint32_t menu, uint32_t layer) {
        uint32_t args[3] = {menu, layer, 0};
        m_lastSetupAnswer = component->OnMessage("CMenuLayerObjectSetupDone"_h, args, 3, nullptr);
    }

    MaterialFadeScreens m_screens;
    varo::IMenuController* m_previousController = nullptr;
    varo::CMenuLayerObject* m_layer = nullptr;
    varo::CModelObject* m_model = nullptr;
    uint8_t m_vertexBytes[4] = {};
    bool m_lastSetupAnswer = false;
};

TEST_F(MenuMaterialFadeTest, AnAlphaFadeStartsOnAReadyModelEndsOnTargetAndHoldsItUntilReset) {
    auto* fade = CreateWith<CMenuAlphaFadeComponent>(
        m_model, "CMenuAlphaFadeComponent"_h,
        {StoredValue{"skin", varo::ParamValue::Int(0)}, StoredValue{"cloth", varo::ParamValue::Int(0)}});
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(FindMenuAlphaFade(m_model), fade);

    // A set-up event without a menu or a layer is not taken.
    SendSetupDone(fade, 0, "fade_layer"_h);
    EXPECT_FALSE(m_lastSetupAnswer);
    SendSetupDone(fade, m_screens.screen.m_menuId, "fade_layer"_h);
    EXPECT_TRUE(m_lastSetupAnswer);
    ASSERT_EQ(fade->GetEntryCount(), 2u);
    EXPECT_FLOAT_EQ(fade->GetEntries()[0].heldAlpha, -1.0f);

    // "cloth" (material 1) from 1 to 0 over a second, in frames of a quarter second.
    fade->StartMaterialFade(0.0f, 1.0f, "cloth"_h);
    ASSERT_TRUE(fade->IsMaterialFading("cloth"_h));
    EXPECT_FALSE(fade->IsMaterialFading("skin"_h));
    EXPECT_TRUE(fade->IsMaterialFading(0));
    fade->SetTimes(0.25f, 1.0f);
    fade->UpdatePhase02();
    EXPECT_FLOAT_EQ(Colour(1, 3), 0.75f);
    EXPECT_FLOAT_EQ(Colour(0, 3), 1.0f);  // an idle entry writes nothing
    for (int i = 0; i < 3; ++i) fade->UpdatePhase02();
    EXPECT_FLOAT_EQ(Colour(1, 3), 0.0f);
    EXPECT_FALSE(fade->IsMaterialFading(0));

    // The reached alpha is held over any other writer until the fade is reset.
    Colour(1, 3) = 0.6f;
    fade->UpdatePhase02();
    EXPECT_FLOAT_EQ(Colour(1, 3), 0.0f);
    fade->ResetMaterialFade(0);
    Colour(1, 3) = 0.6f;
    fade->UpdatePhase02();
    EXPECT_FLOAT_EQ(Colour(1, 3), 0.6f);

    // A duration of 0 ends on the first update; a material no entry has changes nothing.
    fade->StartMaterialFade(0.5f, 0.0f, 0);
    fade->StartMaterialFade(0.1f, 1.0f, "unlisted"_h);
    fade->UpdatePhase02();
    EXPECT_FLOAT_EQ(Colour(0, 3), 0.5f);
    EXPECT_FLOAT_EQ(Colour(1, 3), 0.5f);
}

TEST_F(MenuMaterialFadeTest, AFadeAskedForBeforeTheModelIsReadyWaitsForTheNextStart) {
    auto* fade = CreateWith<CMenuAlphaFadeComponent>(m_model, "CMenuAlphaFadeComponent"_h,
                                                     {StoredValue{"skin", varo::ParamValue::Int(0)}});
    ASSERT_NE(fade, nullptr);
    SendSetupDone(fade, m_screens.screen.m_menuId, "fade_layer"_h);
    varo::CResMesh* mesh = m_model->GetModel().GetPart(0)->m_pMesh;
    m_model->GetModel().GetPart(0)->m_pMesh = nullptr;  // the mesh still coming
    fade->StartMaterialFade(0.0f, 1.0f, 0);
    EXPECT_FALSE(fade->IsMaterialFading(0));
    m_model->GetModel().GetPart(0)->m_pMesh = mesh;
    fade->StartMaterialFade(0.0f, 1.0f, 0);
    EXPECT_TRUE(fade->IsMaterialFading(0));
}

TEST_F(MenuMaterialFadeTest, TheLayerScriptsStartQueryAndResetTheFade) {
    auto* fade = CreateWith<CMenuAlphaFadeComponent>(m_model, "CMenuAlphaFadeComponent"_h,
                                                     {StoredValue{"cloth", varo::ParamValue::Int(0)}});
    ASSERT_NE(fade, nullptr);
    SendSetupDone(fade, m_screens.screen.m_menuId, "fade_layer"_h);

    lua_State* L = luaL_newstate();
    ASSERT_NE(L, nullptr);
    funcLuaMenuCommand(L);
    lua_pushinteger(L, m_screens.screen.m_menuId);
    lua_setglobal(L, "menuObj");
    const auto run = [&](const char* command, const std::string& args) {
        const std::string code = "return funcLuaMenuCommand(" + std::to_string(varo::CalcNameHash(command)) + args + ")";
        lua_settop(L, 0);
        EXPECT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
        return lua_gettop(L) >= 1 && lua_toboolean(L, -1) != 0;
    };
    const std::string layer = ", " + std::to_string("fade_layer"_h) + ", 0";
    EXPECT_FALSE(run("CMND_START_MATERIAL_ALPHA_FADE", layer + ", 0.5"));  // the time is required
    EXPECT_FALSE(run("CMND_START_MATERIAL_ALPHA_FADE", ", 77, 0, 0.5, 1.0"));  // no such layer
    EXPECT_TRUE(run("CMND_START_MATERIAL_ALPHA_FADE", layer + ", 0.5, 1.0"));
    EXPECT_TRUE(run("CMND_IS_MATERIAL_ALPHA_FADE", layer));
    EXPECT_TRUE(run("CMND_IS_MATERIAL_ALPHA_FADE", layer + ", " + std::to_string("cloth"_h)));
    EXPECT_TRUE(run("CMND_RESET_MATERIAL_ALPHA_FADE", layer));
    EXPECT_FALSE(run("CMND_IS_MATERIAL_ALPHA_FADE", layer));
    lua_close(L);
}

TEST_F(MenuMaterialFadeTest, GroupsAreRecolouredEveryFrameAndAResetRestoresTheLoadedMaterials) {
    auto* colour = CreateWith<CMenuChangeMaterialColor>(
        m_model, "CMenuChangeMaterialColor"_h,
        {StoredValue{"icons", varo::ParamValue::UInt("cloth"_h)}, StoredValue{"gauge", varo::ParamValue::UInt("skin"_h)}});
    ASSERT_NE(colour, nullptr);
    colour->UpdatePhase04();
    EXPECT_FALSE(colour->IsSetUp());  // no layer named yet
    SendSetupDone(colour, m_screens.screen.m_menuId, "fade_layer"_h);
    EXPECT_TRUE(m_lastSetupAnswer);
    colour->UpdatePhase04();
    ASSERT_TRUE(colour->IsSetUp());

    // The current group's colour, alpha untouched.
    Colour(1, 3) = 0.4f;
    colour->SetCurrentColor("icons"_h, 0.5f, 0.25f, 0.125f);
    colour->UpdatePhase04();
    EXPECT_FLOAT_EQ(Colour(1, 0), 0.5f);
    EXPECT_FLOAT_EQ(Colour(1, 2), 0.125f);
    EXPECT_FLOAT_EQ(Colour(1, 3), 0.4f);
    EXPECT_FLOAT_EQ(Colour(0, 1), 0.0f);

    // Applying a group (0: the first) cancels the current one: its kept colour is written instead.
    colour->SetGroupColor("icons"_h, 0.9f, 0.9f, 0.9f);
    colour->ApplyGroup(0);
    EXPECT_EQ(colour->GetCurrentGroup(), 0u);
    colour->UpdatePhase04();
    EXPECT_FLOAT_EQ(Colour(1, 1), 0.9f);

    // The reset request brings back the loaded values before the colours of the frame.
    EXPECT_TRUE(colour->OnMessage("ReserveInitMaterial"_h, nullptr, 0, nullptr));
    colour->UpdatePhase01();
    EXPECT_FALSE(vesk::MenuChangeMaterialColorPeek::IsInitRequested(*colour));
    EXPECT_FLOAT_EQ(Colour(1, 0), 8.0f);
    EXPECT_FLOAT_EQ(Colour(1, 3), 1.0f);
}

// A layout's object file lends its values only while a component is made: the colour groups
// and the fade materials it listed are still there once the values are gone.
TEST_F(MenuMaterialFadeTest, TheListsOutliveTheValuesTheyWereMadeFrom) {
    const auto lentAndGone = [&](varo::CProperty* made) {
        varo::CResProperty& lent = *m_resProperties.back();
        made->ForgetResProperty(&lent);
        lent.m_ownValues.m_count = 0;
    };
    auto* colour = CreateWith<CMenuChangeMaterialColor>(
        m_model, "CMenuChangeMaterialColor"_h, {StoredValue{"gauge", varo::ParamValue::UInt("cloth"_h)}});
    ASSERT_NE(colour, nullptr);
    lentAndGone(colour);
    SendSetupDone(colour, m_screens.screen.m_menuId, "fade_layer"_h);
    colour->UpdatePhase04();
    ASSERT_TRUE(colour->IsSetUp());
    colour->SetGroupColor("gauge"_h, 0.25f, 0.25f, 0.25f);
    colour->ApplyGroup("gauge"_h);
    colour->UpdatePhase04();
    EXPECT_FLOAT_EQ(Colour(1, 0), 0.25f);
    EXPECT_FLOAT_EQ(Colour(1, 2), 0.25f);

    auto* fade = CreateWith<CMenuAlphaFadeComponent>(m_model, "CMenuAlphaFadeComponent"_h,
                                                     {StoredValue{"cloth", varo::ParamValue::Int(0)}});
    ASSERT_NE(fade, nullptr);
    lentAndGone(fade);
    SendSetupDone(fade, m_screens.screen.m_menuId, "fade_layer"_h);
    ASSERT_EQ(fade->GetEntryCount(), 1u);
    EXPECT_EQ(fade->GetEntries()[0].materialHash, "cloth"_h);
}

TEST_F(MenuMaterialFadeTest, AChangeColourListWithoutGroupsStillGetsOneSlot) {
    auto* colour = CreateWith<CMenuChangeMaterialColor>(m_model, "CMenuChangeMaterialColor"_h, {});
    ASSERT_NE(colour, nullptr);
    SendSetupDone(colour, m_screens.screen.m_menuId, "fade_layer"_h);
    colour->UpdatePhase04();
    ASSERT_TRUE(colour->IsSetUp());
    EXPECT_NE(colour->GetSlots(), nullptr);
}

TEST_F(MenuMaterialFadeTest, ACarrierNodesMaterialDrivesTheMainScreenFade) {
    varo::MESH_PRIMITIVE primitives[3] = {};
    primitives[0].materialIndex = 0;
    primitives[1].materialIndex = 1;
    primitives[2].materialIndex = 0;
    m_meshData.geometry.primitives = primitives;
    m_meshData.geometry.primitiveCount = 3;
    varo::FADE_SLOT_SET fades{};
    varo::InitFadeSlots(&fades);
    varo::FADE_SLOT_SET* previousFades = varo::GetFadeSlotSet();
    varo::SetFadeSlotSet(&fades);

    auto* carrier = CreateWith<CMenuRefModelFadeCtrl>(
        m_model, "CMenuRefModelFadeCtrl"_h,
        {StoredValue{"m_refMeshNameCrc", varo::ParamValue::UInt("missing"_h)}, StoredValue{"m_fadeType", varo::ParamValue::Int(3)}});
    ASSERT_NE(carrier, nullptr);
    float shown[4];
    // Until the carrier is found the screen is held black.
    carrier->UpdatePhase02();
    varo::GetFadeColor(&fades, varo::kFadeSlotMain, shown);
    EXPECT_FALSE(carrier->m_bSetup);
    EXPECT_FLOAT_EQ(shown[0], 0.0f);
    EXPECT_FLOAT_EQ(shown[3], 1.0f);

    carrier->m_refMeshNameCrc = "hat"_h;  // node 1, drawn with material 1
    Colour(1, 0) = 0.25f;
    Colour(1, 3) = 0.75f;
    carrier->UpdatePhase02();
    ASSERT_TRUE(carrier->m_bSetup);
    EXPECT_EQ(carrier->m_matInfoIdx, 1u);
    EXPECT_FALSE(m_model->GetModel().IsMeshVisible(0, "hat"_h));
    varo::GetFadeColor(&fades, varo::kFadeSlotMain, shown);
    EXPECT_FLOAT_EQ(shown[0], 0.25f);
    EXPECT_FLOAT_EQ(shown[3], 0.25f);
    EXPECT_FALSE(varo::IsFadeBusy(&fades, varo::kFadeSlotMain));
    varo::SetFadeSlotSet(previousFades);
}

}  // namespace
}  // namespace vesk
