// The icon, motion sound and item selection commands of a layer script on a layout model without
// components: an item icon needs the layer's icon swap component, an icon group texture makes
// one and takes a slot once (the same request again changes nothing), a motion sound of a model
// without sounds is not playing, the model's light data becomes the menu light (the one before it
// released), and an item selection without the main menu opens nothing; the
// selection's answer for a screen that has gone reaches nobody.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/foundation/hash.h"
#include "engine/light/light_data.h"
#include "engine/light/light_manager.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/resource_group.h"
#include "game/menu/kingdom/kingdom_menus.h"
#include "game/command/menu/lua_command_menu.h"
#include "game/command/menu/menu_command_lookup.h"
#include "game/menu/menu_icon_swap.h"
#include "game/world/game_world.h"
#include "tests/engine/object/custom_param_fixture.h"
#include "tests/support/lua_command_runner.h"

namespace vesk {
namespace {

using varo::operator""_h;

class IconCommandScreens final : public varo::IMenuController {
public:
    varo::CMenuObject* GetMenuObject(uint32_t menuId) override {
        return screen.IsInUse() && menuId == screen.m_menuId ? &screen : nullptr;
    }
    varo::CMenuObject screen;
};

class MenuEngineIconCommands : public varo::test::CustomParamTest {
protected:
    void SetUp() override {
        varo::test::CustomParamTest::SetUp();
        ASSERT_NE(MakeObject("scene"), nullptr);
        object = MakeModel("icon_layout");
        ASSERT_NE(object, nullptr);
        previous = varo::GetCurrentMenuController();
        varo::SetCurrentMenuController(&screens);
        previousGroups = varo::GetResourceGroupRef();
        varo::SetResourceGroupRef(&groups);
        screens.screen.Reset("icon_menu"_h);
        screens.screen.m_layerHeapId = kArea;
        layer = screens.screen.AddLayerObject("icons"_h);
        ASSERT_NE(layer, nullptr);
        layer->m_setupPending = 0;
        layer->m_heapId = kArea;
        layer->m_model = object;
        runner.SetMenuObj("icon_menu"_h);
    }
    void TearDown() override {
        layer->m_model = nullptr;  // the fixture owns the model
        screens.screen.Reset(0);
        varo::SetResourceGroupRef(previousGroups);
        varo::SetCurrentMenuController(previous);
        varo::test::CustomParamTest::TearDown();
    }
    std::string Run(const char* command, const std::string& args) { return runner.Run(command, args); }

    varo::CModelObject* object = nullptr;
    IconCommandScreens screens;
    varo::IMenuController* previous = nullptr;
    varo::ResourceGroupRef groups;
    varo::ResourceGroupRef* previousGroups = nullptr;
    varo::CMenuLayerObject* layer = nullptr;
    test::LuaCommandRunner runner{&funcLuaMenuCommand, "funcLuaMenuCommand"};
};

const std::string kIcons = ", " + std::to_string("icons"_h) + ", 0, " + std::to_string("hat"_h) + ", " +
                           std::to_string("cloth"_h);

TEST_F(MenuEngineIconCommands, AnIconGroupTextureMakesTheSwapComponentAndTakesASlotOnce) {
    EXPECT_EQ(Run("CMND_MENU_REGISTER_ICON_SWAP_ITEM", kIcons + ", 77"), "false");  // no component yet
    EXPECT_EQ(FindMenuIconSwap(object), nullptr);
    EXPECT_EQ(Run("CMND_MENU_REGISTER_ICON_SWAP_SIMPLE", kIcons + ", 3, 4"), "false");  // short
    EXPECT_EQ(Run("CMND_MENU_REGISTER_ICON_SWAP_SIMPLE", kIcons + ", 3, 4, 5, false"), "true");
    CMenuIconSwapComponent* swap = FindMenuIconSwap(object);
    ASSERT_NE(swap, nullptr);
    const auto taken = [&] {
        uint32_t n = 0;
        for (uint32_t i = 0; i < CMenuIconSwapComponent::kSlotCount; ++i) n += swap->GetSlot(i).textureSlot != 0;
        return n;
    };
    EXPECT_EQ(taken(), 1u);
    EXPECT_EQ(swap->GetSlot(0).textureSlot, "cloth"_h);
    EXPECT_EQ(swap->GetSlot(0).c, 5u);
    EXPECT_EQ(swap->GetSlot(0).kind, CMenuIconSwapComponent::kGroupTexture);
    EXPECT_EQ(Run("CMND_MENU_REGISTER_ICON_SWAP_SIMPLE", kIcons + ", 3, 4, 5, false"), "true");
    EXPECT_EQ(taken(), 1u);
    // Now the item icon finds the component; same material, same slot.
    EXPECT_EQ(Run("CMND_MENU_REGISTER_ICON_SWAP_ITEM", kIcons + ", 77"), "true");
    EXPECT_EQ(taken(), 1u);
    EXPECT_EQ(swap->GetSlot(0).kind, CMenuIconSwapComponent::kItemIcon);
    EXPECT_EQ(swap->GetSlot(0).a, 77u);
    // No calling screen: nothing.
    runner.SetMenuObj(-1);
    EXPECT_EQ(Run("CMND_MENU_REGISTER_ICON_SWAP_ITEM", kIcons + ", 78"), "false");
    EXPECT_EQ(swap->GetSlot(0).a, 77u);
}

TEST_F(MenuEngineIconCommands, SoundsAndSelectionsWithoutTheirOwners) {
    EXPECT_EQ(Run("CMND_MOTION_SOUND_IS_PLAYING", ", " + std::to_string("icons"_h) + ", 0, 1, 2, 3"), "false");
    EXPECT_EQ(Run("CMND_MOTION_SOUND_IS_PLAYING", ", " + std::to_string("icons"_h) + ", 0, 1, 2"), "false");  // short
    EXPECT_EQ(Run("CMND_MENU_INVENTORY_SELECT_OPEN", ", 5"), "false");  // no main menu screen
    const uint32_t handle = 3, item = 9;
    OnInventorySelectDone(&handle, &item, reinterpret_cast<void*>(uintptr_t{"gone_menu"_h}));
    OnInventorySelectDone(nullptr, nullptr, nullptr);
}

TEST_F(MenuEngineIconCommands, AModelsLightDataBecomesTheMenuLightAndReplacesTheOldOne) {
    varo::InitLightManager();
    const std::string args = ", " + std::to_string("icons"_h);
    EXPECT_EQ(Run("CMND_LIGHT_SET_MENU_LIGHT_FROM_LIGHT_DATA", args), "false");  // no light data
    ASSERT_NE(varo::GetOrAddLightData(object), nullptr);
    EXPECT_EQ(Run("CMND_LIGHT_SET_MENU_LIGHT_FROM_LIGHT_DATA", args), "false");  // no field world
    varo::UpdateLights();
    EXPECT_EQ(varo::FindLightById(object->GetNameCrc()), varo::kLightIndexNone);  // the slot went again

    auto world = std::make_unique<CScnGameWorld>();
    CScnGameWorld* previousWorld = SetScnGameWorld(world.get());
    EXPECT_EQ(Run("CMND_LIGHT_SET_MENU_LIGHT_FROM_LIGHT_DATA", args), "true");
    const uint16_t first = world->m_menuLightSlot;
    ASSERT_NE(first, 0xFFFF);
    EXPECT_EQ(world->m_sceneCutFlags[1], 1);
    EXPECT_EQ(world->m_sceneCutFlags[2], 1);
    EXPECT_EQ(Run("CMND_LIGHT_SET_MENU_LIGHT_FROM_LIGHT_DATA", args), "true");
    const uint16_t second = world->m_menuLightSlot;
    EXPECT_NE(second, first);
    varo::UpdateLights();  // the first slot is emptied, the second stays
    EXPECT_FALSE(varo::GetLightManager()->IsUsed(first));
    EXPECT_TRUE(varo::GetLightManager()->IsUsed(second));
    EXPECT_EQ(Run("CMND_LIGHT_SET_MENU_LIGHT_FROM_LIGHT_DATA", ""), "false");  // short
    EXPECT_FALSE(AddLayerModelLight(nullptr));
    EXPECT_EQ(world->m_menuLightSlot, second);
    varo::ReleaseLight(second);
    varo::UpdateLights();
    SetScnGameWorld(previousWorld);
}

}  // namespace
}  // namespace vesk
