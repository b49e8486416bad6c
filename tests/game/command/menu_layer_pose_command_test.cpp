// The pose commands of a layer script on a set-up layout model with bones "root", "arm" and
// "head": a local position waits for the pose update before the world position moves, axes
// outside x, y, z are refused, a missing bone changes nothing, and one bone's position copied to
// another.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "engine/model/model_component.h"
#include "engine/model/model_object.h"
#include "game/command/menu/lua_command_menu.h"
#include "tests/engine/object/custom_param_fixture.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Answers for one screen that it holds by value, and only while that screen is in use; a command
// that names another id gets null.
class PoseMenuController final : public varo::IMenuController {
public:
    varo::CMenuObject* GetMenuObject(uint32_t menuId) override {
        return screen.IsInUse() && menuId == screen.m_menuId ? &screen : nullptr;
    }
    varo::CMenuObject screen;
};

class MenuLayerPoseCommands : public varo::test::CustomParamTest {
protected:
    // The screen and its layer are wired by hand: base set-up, model, controller, then the Lua
    // state. A failed assertion leaves SetUp early, but gtest still calls TearDown, which is why
    // the members start as null.
    void SetUp() override {
        varo::test::CustomParamTest::SetUp();
        ASSERT_NE(MakeObject("scene"), nullptr);
        object = MakeModel("gauge_layout");
        ASSERT_NE(object, nullptr);
        varo::gmdCObjModelComponent* component = varo::FindModelComponent(object);
        ASSERT_NE(component, nullptr);
        ASSERT_TRUE(component->PollSetup());
        previous = varo::GetCurrentMenuController();
        varo::SetCurrentMenuController(&controller);
        controller.screen.Reset("gauge_menu"_h);
        layer = controller.screen.AddLayerObject("gauge"_h);
        ASSERT_NE(layer, nullptr);
        // The pending mark is cleared and the model put in by hand; CanAnimate then confirms that
        // this is enough for a layer that can be posed.
        layer->m_setupPending = 0;
        layer->m_model = object;
        ASSERT_TRUE(layer->CanAnimate());
        L = luaL_newstate();
        ASSERT_NE(L, nullptr);
        funcLuaMenuCommand(L);
        lua_pushinteger(L, "gauge_menu"_h);
        lua_setglobal(L, "menuObj");
    }
    void TearDown() override {
        // Each guard covers a SetUp that stopped before the member was filled. The layer lets go
        // of the model before the screen is reset.
        if (L != nullptr) lua_close(L);
        if (layer != nullptr) layer->m_model = nullptr;  // the fixture owns the model
        controller.screen.Reset(0);
        varo::SetCurrentMenuController(previous);
        varo::test::CustomParamTest::TearDown();
    }
    // Every result of the command, as numbers (a bool as 0 or 1).
    std::vector<double> Run(const char* command, const std::string& args) {
        // The chunk is plain Lua text: the hash of the command's name, then the arguments. The
        // comma is always written, so args must not be empty here.
        const std::string code =
            "return funcLuaMenuCommand(" + std::to_string(varo::CalcNameHash(command)) + ", " + args + ")";
        // Emptied first, so that lua_gettop afterwards counts just what this chunk returned, for
        // example 3 for a position.
        lua_settop(L, 0);
        EXPECT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
        std::vector<double> results;
        for (int i = 1; i <= lua_gettop(L); ++i) {
            results.push_back(lua_isboolean(L, i) ? (lua_toboolean(L, i) ? 1.0 : 0.0) : lua_tonumber(L, i));
        }
        return results;
    }

    varo::CModelObject* object = nullptr;
    PoseMenuController controller;
    varo::IMenuController* previous = nullptr;
    varo::CMenuLayerObject* layer = nullptr;
    lua_State* L = nullptr;
};

// The layer's hash and copy 0, with a closing comma so that the next argument can be put straight
// behind it.
const std::string kGauge = std::to_string("gauge"_h) + ", 0, ";
std::string PoseBoneArg(const char* name) {
    return std::to_string(varo::CalcNameHash(name));
}

TEST_F(MenuLayerPoseCommands, ALocalPositionMovesTheWorldPositionAtThePoseUpdate) {
    // Updated before the first read, so that the world positions already belong to the local ones
    // when both are recorded.
    EXPECT_EQ(Run("CMND_UPDATE_POSE", kGauge + "0"), std::vector<double>{1.0});
    const std::vector<double> before = Run("CMND_GET_MESH_POSE", kGauge + PoseBoneArg("arm"));
    ASSERT_EQ(before.size(), 3u);
    const std::vector<double> local = Run("CMND_GET_MESH_LOCAL_POSE", kGauge + PoseBoneArg("arm"));
    ASSERT_EQ(local.size(), 3u);

    EXPECT_EQ(Run("CMND_SET_MESH_LOCAL_POSE", kGauge + PoseBoneArg("arm") + ", 5, 0, 0"), std::vector<double>{1.0});
    EXPECT_EQ(Run("CMND_GET_MESH_POSE", kGauge + PoseBoneArg("arm")), before);  // not yet
    EXPECT_EQ(Run("CMND_GET_MESH_LOCAL_POSE", kGauge + PoseBoneArg("arm"))[0], 5.0);
    Run("CMND_UPDATE_POSE", kGauge + "0");
    // World x moves by as much as local x: with a world 10 and a local 2 before, setting 5 gives
    // 10 + (5 - 2) = 13. This holds only while the bones above the arm neither turn nor scale its
    // movement along x.
    EXPECT_DOUBLE_EQ(Run("CMND_GET_MESH_POSE", kGauge + PoseBoneArg("arm"))[0], before[0] + (5.0 - local[0]));
    // A bone the skeleton lacks reads as the origin.
    EXPECT_EQ(Run("CMND_GET_MESH_POSE", kGauge + PoseBoneArg("tail")), (std::vector<double>{0.0, 0.0, 0.0}));
}

TEST_F(MenuLayerPoseCommands, BoneAxesAndMissingBones) {
    // After the bone come the axis number and the value. Axis 1 is set to 4, raised by 0.5 and
    // read back as 4.5; these values are exact in binary, so plain equality is enough.
    EXPECT_EQ(Run("CMND_LAYER_BONE_SET_LOCAL_POS", kGauge + PoseBoneArg("head") + ", 1, 4"), std::vector<double>{1.0});
    EXPECT_EQ(Run("CMND_LAYER_BONE_GET_LOCAL_POS", kGauge + PoseBoneArg("head") + ", 1"), std::vector<double>{4.0});
    EXPECT_EQ(Run("CMND_LAYER_BONE_ADD_LOCAL_POS", kGauge + PoseBoneArg("head") + ", 1, 0.5"), std::vector<double>{1.0});
    EXPECT_EQ(Run("CMND_LAYER_BONE_GET_LOCAL_POS", kGauge + PoseBoneArg("head") + ", 1"), std::vector<double>{4.5});
    EXPECT_EQ(Run("CMND_LAYER_BONE_SET_LOCAL_POS", kGauge + PoseBoneArg("head") + ", 3, 9"), std::vector<double>{0.0});
    EXPECT_EQ(Run("CMND_LAYER_BONE_GET_LOCAL_POS", kGauge + PoseBoneArg("head") + ", 1"), std::vector<double>{4.5});
    // A missing bone still answers true, unlike a bad axis, so a script can't tell from the result
    // that nothing was moved.
    EXPECT_EQ(Run("CMND_LAYER_BONE_SET_LOCAL_POS", kGauge + PoseBoneArg("tail") + ", 1, 9"), std::vector<double>{1.0});
    EXPECT_EQ(Run("CMND_LAYER_BONE_SET_LOCAL_POS", kGauge + PoseBoneArg("head") + ", 1"), std::vector<double>{0.0});  // short
    EXPECT_EQ(Run("CMND_LAYER_BONE_SET_LOCAL_POS", std::to_string("other"_h) + ", 0, " + PoseBoneArg("head") + ", 1, 2"),
              std::vector<double>{0.0});  // no layer

    EXPECT_EQ(Run("CMND_LAYER_BONE_SET_LOCAL_SCALE", kGauge + PoseBoneArg("arm") + ", 2, 3"), std::vector<double>{1.0});
    varo::gmdCObjModel* model = varo::GetObjectModel(object);
    const uint16_t arm = model->FindBoneIndex("arm"_h);
    EXPECT_FLOAT_EQ(model->GetLocalPose()[arm].scale.y, 3.0f);
    EXPECT_FLOAT_EQ(model->GetLocalPose()[arm].scale.z, 1.0f);

    // The arm's local position copied to the head.
    Run("CMND_LAYER_BONE_SET_LOCAL_POS", kGauge + PoseBoneArg("arm") + ", 2, 7");
    // The target bone comes first, the source second; the 7 just given to the arm shows the
    // direction of the copy.
    EXPECT_EQ(Run("CMND_ATTACH_LOCAL_POSE_LOCATOR", kGauge + PoseBoneArg("head") + ", " + PoseBoneArg("arm")), std::vector<double>{1.0});
    EXPECT_EQ(Run("CMND_LAYER_BONE_GET_LOCAL_POS", kGauge + PoseBoneArg("head") + ", 2"), std::vector<double>{7.0});
}

// The command gets three colour numbers while the parameter vector has four components. An unknown
// material or a missing number is refused.
TEST_F(MenuLayerPoseCommands, AMaterialColourKeepsItsFourthComponent) {
    varo::gmdCObjModel* model = varo::GetObjectModel(object);
    varo::MESH_PART_INFO* part = model->GetPart(0);
    ASSERT_NE(part, nullptr);
    // The parameter buffer may not exist yet, and the reference below is taken from it.
    if (part->m_pMaterialParams == nullptr) ASSERT_TRUE(model->MakeMaterialBuffers(0));
    const int32_t cloth = model->FindMaterial(0, "cloth"_h);
    ASSERT_GE(cloth, 0);
    // Each material owns kMaterialParamVectors vectors in a row, the colour first, so material 2
    // starts at 2 * kMaterialParamVectors. Being a reference, it shows what the command writes
    // later.
    varo::TVector4& colour = part->m_pMaterialParams[static_cast<uint32_t>(cloth) * varo::kMaterialParamVectors];
    const float alpha = colour.w;
    EXPECT_EQ(Run("CMND_LAYER_SET_MATERIAL_COLOR", kGauge + std::to_string("cloth"_h) + ", 0.25, 0.5, 0.75"),
              std::vector<double>{1.0});
    EXPECT_FLOAT_EQ(colour.x, 0.25f);
    EXPECT_FLOAT_EQ(colour.z, 0.75f);
    EXPECT_FLOAT_EQ(colour.w, alpha);
    EXPECT_EQ(Run("CMND_LAYER_SET_MATERIAL_COLOR", kGauge + std::to_string("glass"_h) + ", 1, 1, 1"),
              std::vector<double>{0.0});
    EXPECT_EQ(Run("CMND_LAYER_SET_MATERIAL_COLOR", kGauge + std::to_string("cloth"_h) + ", 1, 1"),
              std::vector<double>{0.0});  // short
}

}  // namespace
}  // namespace vesk
