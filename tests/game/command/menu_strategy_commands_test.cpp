// The strategy screen's funya list commands (index and page set, the cost limit, the funya under
// the cursor) and the music list's return to the area's music, on layers of a calling screen.
#include <gtest/gtest.h>

#include <string>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "engine/runtime/thread_utility.h"
#include "game/command/lua_command_menu.h"
#include "game/menu/menu_music_list_view.h"
#include "game/menu/menu_strategy_funya_list.h"
#include "game/save/access/chara_status_queries.h"
#include "game/sound/game_sound_manager.h"
#include "tests/support/lua_command_runner.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

class StrategyCmdController final : public varo::IMenuController {
public:
    varo::CMenuObject* GetMenuObject(uint32_t menuId) override {
        return screen.IsInUse() && menuId == screen.m_menuId ? &screen : nullptr;
    }
    varo::CMenuObject screen;
};

class MenuStrategyCommands : public ::testing::Test {
protected:
    void SetUp() override {
        previous = varo::GetCurrentMenuController();
        varo::SetCurrentMenuController(&controller);
        controller.screen.Reset("main_menu"_h);
        layer = controller.screen.AddLayerObject("strategy_funya_list"_h);
        ASSERT_NE(layer, nullptr);
        runner.SetMenuObj("main_menu"_h);
    }
    void TearDown() override {
        if (layer != nullptr) layer->m_listView = nullptr;
        controller.screen.Reset(0);
        varo::SetCurrentMenuController(previous);
    }
    static std::string Layer() { return ", " + std::to_string("strategy_funya_list"_h); }

    test::PlayDataRootFixture data;
    StrategyCmdController controller;
    varo::IMenuController* previous = nullptr;
    varo::CMenuLayerObject* layer = nullptr;
    test::LuaCommandRunner runner{&funcLuaMenuCommand, "funcLuaMenuCommand"};
};

TEST_F(MenuStrategyCommands, TheFunyaListsSettersCostAndSelection) {
    // Without the list: the setters answer true, the getters false.
    EXPECT_EQ(runner.Run("CMND_STRATEGY_SELECTED_IDX", Layer() + ", 3"), "true");
    EXPECT_EQ(runner.Run("CMND_STRATEGY_SET_FUNYA_INFO_PAGE", Layer() + ", 1"), "true");
    EXPECT_EQ(runner.Run("CMND_STRATEGY_IS_OVER_FUNYA_COST", Layer()), "false");
    EXPECT_EQ(runner.Run("CMND_STRATEGY_GET_SELECT_FUNYA_ID", Layer()), "false");
    for (const char* command : {"CMND_STRATEGY_SELECTED_IDX", "CMND_STRATEGY_SET_FUNYA_INFO_PAGE"})
        EXPECT_EQ(runner.Run(command, Layer()), "false") << command << ": short";

    CMenuStrategyFunyaList list;
    layer->m_listView = &list;
    runner.Run("CMND_STRATEGY_SELECTED_IDX", Layer() + ", 3");
    runner.Run("CMND_STRATEGY_SET_FUNYA_INFO_PAGE", Layer() + ", 1");
    EXPECT_EQ(list.m_selectedIndex, 3);
    EXPECT_EQ(list.m_infoPage, 1);
    const struct {
        int32_t cost;
        const char* over;
    } costs[] = {{0, "false"}, {10, "false"}, {11, "true"}};
    for (const auto& c : costs) {
        list.m_totalCost = c.cost;
        EXPECT_EQ(runner.Run("CMND_STRATEGY_IS_OVER_FUNYA_COST", Layer()), c.over) << c.cost;
    }

    EXPECT_EQ(runner.Run("CMND_STRATEGY_GET_SELECT_FUNYA_ID", Layer()), "0") << "empty list";
    data.SetCharaParams({{0x7401, 1, nullptr}});
    const CharaHandle funya = CreateCharaStatus(0, 0x7401, 1);
    ASSERT_TRUE(funya);
    list.AddEntry(0x12345);  // names no status entry
    list.AddEntry(funya.value);
    EXPECT_EQ(runner.Run("CMND_STRATEGY_GET_SELECT_FUNYA_ID", Layer()), "0");
    list.Scroll().cursorRow = 1;
    EXPECT_EQ(runner.Run("CMND_STRATEGY_GET_SELECT_FUNYA_ID", Layer()), std::to_string(0x7401));
}

TEST_F(MenuStrategyCommands, TheAreaMusicComesBackOnlyAfterTheListPlayedATrack) {
    ASSERT_TRUE(varo::InitThreadSystem());
    CGameSoundManager& sound = GetGameSoundManagerInstance();
    ASSERT_TRUE(sound.Start(GAME_SOUND_INIT{4, 4, 1, 4, 4, 2}));
    CMenuMusicListView music;
    layer->m_listView = &music;
    const std::string args = Layer() + ", 0";
    EXPECT_EQ(runner.Run("CMND_RESTART_BGM", Layer()), "false") << "short";
    sound.TakeOverBgm("bgm_track"_h, 0);
    music.m_openBgmId = "bgm_field"_h;
    EXPECT_EQ(runner.Run("CMND_RESTART_BGM", args), "true");
    EXPECT_EQ(sound.GetBgmCue(), static_cast<uint32_t>("bgm_track"_h)) << "no track played: unchanged";
    music.m_playedBgmId = "bgm_track"_h;
    EXPECT_EQ(runner.Run("CMND_RESTART_BGM", args), "true");
    EXPECT_EQ(sound.GetBgmCue(), 0u) << "the area's music, none here";
    EXPECT_EQ(runner.Run("CMND_RESTART_BGM", ", 5, 0"), "true") << "no layer: nothing";
    sound.Stop();
    varo::TermThreadSystem();
}

}  // namespace
}  // namespace vesk
