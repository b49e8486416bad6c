// The random dungeon's heads-up display over a real layer script: what the game writes, which
// values reach the script, a refused value sent again, the notices, the hold-compass call and
// the map panel's helpers.
#include "game/menu/map/menu_random_dungeon.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/file/res_list.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/script/obj_lua.h"
#include "engine/script/res_script_kinds.h"
#include "game/data/dungeon/random_dungeon_entrance_config.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "game/menu/menu_controller.h"
#include "tests/support/dungeon_floor.h"
#include "tests/support/play_data_root.h"

namespace vesk::test {
namespace {

using varo::operator""_h;

// Every function counts its calls and keeps its last value; the level is taken only while
// `level_ok` is 1.
constexpr const char* kDungeonLayerScript = R"(
calls = {}
level_ok = 0
local function count(name, v) calls[name] = (calls[name] or 0) + 1; _G["last_" .. name] = v end
function UpdateFloorNum(v) count("floor", v) return 1 end
function UpdateDangerLv(v) count("level", v) return level_ok end
function UpdateMomoDamaNum(v) count("momo", v) return 1 end
function UpdateDungeonName(v) count("name", v) return 1 end
function UpdateFloorTopicsName(v) count("topic", v) return 1 end
function UpdateDangerGaugeRateNum(v) count("gauge", v) return 1 end
function UpdateCompassGuide(v) count("compass", v) return 1 end
function OpenFloorInfo(v) count("info", v) return 1 end
function OpenTelop(v) count("telop", v) return 1 end
function HoldCompassGuide() count("hold", 0) end
function Calls(name) return calls[name] or 0 end
)";

// Fixture that runs the menu against a live script and reads the outcome back from the script's
// own counters, so a test sees what really arrived there and not only what the menu believes it
// sent.
class MenuRandomDungeonTest : public ::testing::Test {
protected:
    static constexpr uint8_t kStateArea = 19;
    static constexpr uint8_t kChunkArea = 15;

    // The order matters: the controller exists before the screen is opened, and the script list,
    // manager and loaded chunk are in place before StartLayerScript looks for "hud.lua".
    void SetUp() override {
        ASSERT_TRUE(CreateMenuController(7, 7, 8, 8));
        ASSERT_TRUE(m_list.CreateResourceList(7, 8));
        // The current list and the manager instance are global, so the earlier ones are kept and
        // TearDown puts them back.
        m_previousList = varo::TResListRegistry<varo::CResLua>::SetCurrentList(&m_list);
        m_previousManager = varo::CObjLuaManager::SetInstance(&m_manager);
        varo::CResLua* chunk = m_list.AddWithKey(varo::CalcNameHash("hud.lua"));
        ASSERT_NE(chunk, nullptr);
        // The length leaves out the terminating zero; the size travels with the bytes, so the
        // chunk is the script text alone.
        const uint32_t size = static_cast<uint32_t>(std::strlen(kDungeonLayerScript));
        void* bytes = varo::AllocateFromAllocator(size, kChunkArea);
        std::memcpy(bytes, kDungeonLayerScript, size);
        // SetData gets the same area number the bytes were allocated from, and the fixture never
        // frees them itself.
        ASSERT_TRUE(chunk->SetData(kChunkArea, bytes, size));
        // No loader runs here, so the resource is marked as loaded by hand.
        chunk->SetLoadDone();
        ASSERT_TRUE(OpenRandomDungeonMenu());
        menu = GetRandomDungeonMenu();
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(menu->StartLayerScript("hud.lua", kStateArea, kChunkArea));
    }
    // Also runs when SetUp stopped early, hence the null check. The menu ends first, while its
    // script manager and list are still installed; the globals are then pointed away from
    // m_manager and m_list before those members are destroyed.
    void TearDown() override {
        if (menu != nullptr) menu->Term();
        DestroyMenuController();
        varo::CObjLuaManager::SetInstance(m_previousManager);
        varo::TResListRegistry<varo::CResLua>::SetCurrentList(m_previousList);
        m_list.Release();
        GDSRandomDungeonEntrancePlacementConfig* dungeons =
            data.Root().GetTable<GDSRandomDungeonEntrancePlacementConfig>(
                GameDataSlot::RandomDungeonEntrancePlacementConfig);
        // One test fills this table from an array on its own stack, which is gone by now, so the
        // table is emptied after every test.
        dungeons->ClearLists();
        dungeons->ClearLoaded();
    }
    // Asks the script how often a function ran, by the short name given to count(), such as
    // "floor" for UpdateFloorNum. A function that never ran gives 0, and the number may come back
    // as a float or an integer.
    int32_t Calls(const char* function) {
        varo::ScriptValue name = varo::ScriptValue::None();
        name.type = varo::kScriptString;
        name.value.s = function;
        varo::ScriptValue result = varo::ScriptValue::None();
        EXPECT_TRUE(menu->GetLayerScript().Call("Calls", &name, 1, &result, 1));
        return result.type == varo::kScriptFloat ? static_cast<int32_t>(result.value.f) : result.value.i;
    }
    // Reads the global that count() writes, so "gauge" becomes "last_gauge".
    float Last(const char* function) {
        const std::string global = std::string("last_") + function;
        const varo::ScriptValue value = menu->GetLayerScript().GetGlobal(global.c_str());
        return value.type == varo::kScriptFloat ? value.value.f : static_cast<float>(value.value.i);
    }
    // UpdateDangerLv reads level_ok at each call, so the change applies from the next send without
    // restarting the script.
    void SetLevelTaken(bool taken) {
        varo::ScriptValue v = CLuaMenuObject::Number(taken ? 1.0f : 0.0f);
        ASSERT_TRUE(menu->GetLayerScript().SetGlobal("level_ok", v));
    }

    PlayDataRootFixture data;
    CMenuRandomDungeon* menu = nullptr;

private:
    varo::TResList<varo::CResLua> m_list;
    varo::TResList<varo::CResLua>* m_previousList = nullptr;
    varo::CObjLuaManager m_manager;
    varo::CObjLuaManager* m_previousManager = nullptr;
};

// The level is refused in the first two frames after set-up, taken in the third and left alone in
// the fourth, giving 2, 3 and 3 calls. The other values are taken at once and stay at one call.
TEST_F(MenuRandomDungeonTest, ARefusedValueIsSentEveryFrameAndTheOthersOnce) {
    ScopedDungeonFloor dungeon("rd"_h, 3);
    dungeon.floor.dangerLevel = 2;
    dungeon.floor.dangerGauge = 37.55f;
    dungeon.floor.momodama = 12;
    menu->Step();  // not set up yet: nothing is sent
    EXPECT_FALSE(menu->RefreshHud());
    menu->OnSetupLayer();
    UpdateRandomDungeonHud();
    menu->Step();
    menu->Step();
    EXPECT_EQ(Calls("floor"), 1);
    EXPECT_EQ(Last("floor"), 3.0f);
    EXPECT_EQ(Calls("gauge"), 1);
    // 37.55 percent is 375.5 tenths; the script receives 375, so the fraction is dropped.
    EXPECT_EQ(Last("gauge"), 375.0f);  // tenths of a percent
    EXPECT_EQ(Calls("momo"), 1);
    EXPECT_EQ(Calls("level"), 2);  // refused: sent again on the next frame
    // dirty stays nonzero while the refused level is waiting and returns to 0 once the script
    // takes it.
    EXPECT_EQ(menu->GetValues().dirty, 1);
    SetLevelTaken(true);
    menu->Step();
    EXPECT_EQ(Calls("level"), 3);
    EXPECT_EQ(menu->GetValues().dirty, 0);
    menu->Step();
    EXPECT_EQ(Calls("level"), 3);
}

TEST_F(MenuRandomDungeonTest, ADungeonWithoutANameTextKeepsTheLastName) {
    RandomDungeonEntrance records[2] = {};
    records[0].id = "named"_h;
    records[0].hash3 = "dungeon_name"_h;
    // This record's hash3 stays zero from the initializer, which is what makes it a dungeon
    // without a name text.
    records[1].id = "plain"_h;
    auto* dungeons = data.Root().GetTable<GDSRandomDungeonEntrancePlacementConfig>(
        GameDataSlot::RandomDungeonEntrancePlacementConfig);
    dungeons->m_entrances.Init(records, 2);
    dungeons->MarkLoaded(nullptr, 0);
    menu->OnSetupLayer();
    {
        // The inner scope ends the first dungeon before the second one begins.
        ScopedDungeonFloor dungeon("named"_h);
        UpdateRandomDungeonHud();
        menu->Step();
    }
    EXPECT_EQ(Calls("name"), 1);
    EXPECT_EQ(menu->GetValues().dungeonName.shown, "dungeon_name"_h);
    ScopedDungeonFloor dungeon("plain"_h);
    UpdateRandomDungeonHud();
    menu->Step();
    EXPECT_EQ(Calls("name"), 1);
    // The wanted name is still the old one, so nothing differs from what is shown and no second
    // call is made.
    EXPECT_EQ(menu->GetValues().dungeonName.value, "dungeon_name"_h);
}

// The controller makes the screen as the heads-up's class and steps it with its own frames.
TEST_F(MenuRandomDungeonTest, TheControllersFramesStepTheScreen) {
    CMenuController* controller = GetMenuController();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->FindScreen(kRandomDungeonMenuName), menu);
    menu->OnSetupLayer();
    RequestHoldCompassGuide();
    // Four frames run but the request is handed on once, so sending it also uses it up.
    for (int i = 0; i < 4; ++i) controller->UpdatePhase(0x3, 1.0f / 60.0f);
    EXPECT_EQ(Calls("hold"), 1);
}

TEST_F(MenuRandomDungeonTest, TwoFloorInfoNoticesInARowAreBothShown) {
    menu->OnSetupLayer();
    OpenFloorInfoNotice(1);
    menu->Step();
    // The same value again on purpose: a check that sends only changed values would swallow this
    // second notice.
    OpenFloorInfoNotice(1);
    menu->Step();
    EXPECT_EQ(Calls("info"), 2);
    EXPECT_EQ(Calls("telop"), 0);
    menu->OpenFloorInfoNotice(0);  // no floor information: the plain notice
    menu->Step();
    EXPECT_EQ(Calls("telop"), 1);
}

TEST_F(MenuRandomDungeonTest, TheHoldCompassRequestIsHandedOnOnceTheLayersAreUp) {
    RequestHoldCompassGuide();
    menu->Step();
    // A request made before set-up is neither sent nor lost; it waits for the first step after
    // OnSetupLayer.
    EXPECT_EQ(Calls("hold"), 0);
    menu->OnSetupLayer();
    menu->Step();
    EXPECT_EQ(Calls("hold"), 1);
    menu->Step();
    EXPECT_EQ(Calls("hold"), 1);
}

TEST(MapPanel, VectorsAreClampedAndWorldPointsPlacedOnThePanel) {
    float out[2] = {9.0f, 9.0f};
    // The length is exactly 5, equal to the limit, so nothing is clamped: the result is false and
    // out keeps its 9s.
    EXPECT_FALSE(ClampVector2({3.0f, 4.0f}, 5.0f, out));
    EXPECT_EQ(out[0], 9.0f);
    // Length 10 against a limit of 5 halves both parts, keeping the direction.
    EXPECT_TRUE(ClampVector2({6.0f, 8.0f}, 5.0f, out));
    EXPECT_FLOAT_EQ(out[0], 3.0f);
    EXPECT_FLOAT_EQ(out[1], 4.0f);
    MapPanelFrame panel;
    panel.origin[0] = 10.0f;
    panel.origin[1] = 20.0f;
    panel.zoom = 2.0f;
    panel.width = 4.0f;
    panel.height = 8.0f;
    panel.scale[0] = 0.5f;
    panel.factor[1] = 3.0f;
    // The results are 6 and 54. World z runs against the panel's second axis, hence the minus, and
    // the height of 100 plays no part. scale[1] and factor[0] are left at their defaults, which
    // must be 1 for these results.
    WorldToPanel(panel, {4.0f, 100.0f, 8.0f}, out);
    EXPECT_FLOAT_EQ(out[0], (10.0f + 2.0f * 4.0f / 4.0f) * 0.5f);
    EXPECT_FLOAT_EQ(out[1], (20.0f - 2.0f * 8.0f / 8.0f) * 3.0f);
}

}  // namespace
}  // namespace vesk::test
