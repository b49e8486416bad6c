// Menu screen and layer objects: layer lookup by name and offset, a full layer table, opening and
// closing layers through the screen's steps, the busy test; and the object set-up hook's menu
// step, which reaches the installed controller only after a model set-up that worked.
#include "engine/menu/menu_object.h"

#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/setup_callbacks.h"

namespace varo {
namespace {

TEST(MenuObject, LayersAreFoundByNameAndOffsetAndLeaveWhenClosed) {
    CMenuObject menu;
    menu.Reset("menu"_h);
    ASSERT_NE(menu.AddLayerObject("a"_h), nullptr);
    ASSERT_NE(menu.AddLayerObject("b"_h), nullptr);
    ASSERT_NE(menu.AddLayerObject("a"_h), nullptr);
    EXPECT_EQ(menu.FindLayerObject("a"_h, 0), &menu.m_layers[0]);
    EXPECT_EQ(menu.FindLayerObject("a"_h, 1), &menu.m_layers[1]);  // the layer after the first "a"
    EXPECT_EQ(menu.FindLayerObject("a"_h, 3), nullptr);
    EXPECT_EQ(menu.FindLayerObject(0, 0), nullptr);
    EXPECT_EQ(menu.AddLayerObject(0), nullptr);
    for (uint32_t i = 3; i < CMenuObject::kLayerCapacity; ++i) ASSERT_NE(menu.AddLayerObject(i + 100), nullptr);
    EXPECT_EQ(menu.AddLayerObject("full"_h), nullptr);
    EXPECT_FALSE(menu.SetLayerOpen("full"_h, 0, true));
    EXPECT_TRUE(menu.IsBusy());
    menu.Update();  // the screen takes its data; the layers were asked for in this step
    EXPECT_TRUE(menu.IsSettingUpLayers());
    EXPECT_TRUE(menu.IsAnyLayerLoading());
    menu.Update();
    EXPECT_TRUE(menu.IsRunning());
    EXPECT_FALSE(menu.IsBusy());
    EXPECT_TRUE(menu.SetLayerOpen("b"_h, 0, false));
    EXPECT_TRUE(menu.IsBusy());
    menu.Update();
    EXPECT_EQ(menu.FindLayerObject("b"_h, 0), nullptr);
    EXPECT_FALSE(menu.SetLayerOpen("b"_h, 0, false));
}

class RecordingController final : public IMenuController {
public:
    CMenuObject* GetMenuObject(uint32_t) override { return nullptr; }
    void OnSetupMenuObject(CObject* object, const void*) override { told = object; }
    CObject* told = nullptr;
};

TEST(MenuObject, TheSetUpHookTellsTheControllerAfterAWorkingModelSetUp) {
    RunStartupRegistration();
    const SetupCallbackFn menuSetUp = FindSetupCallback("gmdMenuObj"_h);
    ASSERT_NE(menuSetUp, nullptr);
    static bool s_modelWorks = false;
    SetupCallbackServices kept = SetSetupCallbackServices(SetupCallbackServices{});
    SetupCallbackServices services = kept;
    services.genericObjectSetup = [](CObject*, const void*, uintptr_t) { return s_modelWorks; };
    SetSetupCallbackServices(services);
    RecordingController controller;
    SetCurrentMenuController(&controller);
    auto* object = reinterpret_cast<CObject*>(&controller);  // never dereferenced
    EXPECT_FALSE(menuSetUp(object, nullptr, 0));
    EXPECT_EQ(controller.told, nullptr);
    s_modelWorks = true;
    EXPECT_TRUE(menuSetUp(object, nullptr, 0));
    EXPECT_EQ(controller.told, object);
    SetCurrentMenuController(nullptr);
    EXPECT_EQ(SetSetupCallbackServices(kept).menuObjectSetUp, nullptr);  // cleared with the controller
}

}  // namespace
}  // namespace varo
