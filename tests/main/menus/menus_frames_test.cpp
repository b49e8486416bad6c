// Menus and saves over the field, on a field resting in free movement: the map and menu keys, the
// main menu, its characters and its save item, the save screen, captions and the install wait.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>
#include <cstdio>

#include "engine/app/app_init.h"
#include "engine/app/frame_loop.h"
#include "engine/app/time_scale_fade.h"
#include "engine/camera/camera.h"
#include "engine/camera/camera_list.h"
#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/file/res_list.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/input/input_ctrl_list.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_list_view.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/text/font_utility.h"
#include "engine/menu/text/menu_font_color.h"
#include "engine/menu/text/system_font.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "engine/pipeline/post_effect_global_param.h"
#include "engine/render/occlusion.h"
#include "engine/runtime/frame_clock.h"
#include "engine/script/res_script_kinds.h"
#include "game/battle/battle_manager.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/chara/look/chara_reflection_probe.h"
#include "game/data/game_data_root.h"
#include "game/effect/game_effect_manager.h"
#include "game/field/hud/world_hud.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "game/menu/battle/battle_hud_menus.h"
#include "game/menu/books/menu_tutorial.h"
#include "game/menu/common_menu.h"
#include "game/menu/game_screens.h"
#include "game/menu/hud/field_menus.h"
#include "game/menu/kingdom/menu_kingdom.h"
#include "game/menu/lua_menu_object.h"
#include "game/menu/main/equip_status_panel.h"
#include "game/menu/main/main_menu.h"
#include "game/menu/main/main_menu_auto_equip.h"
#include "game/menu/main/main_menu_screen.h"
#include "game/menu/main/main_menu_status.h"
#include "game/menu/map/menu_random_dungeon.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "game/menu/menu_input_glyphs.h"
#include "game/menu/windows/caption_menu.h"
#include "game/menu/windows/draw_letter_box.h"
#include "game/menu/windows/menu_end_window.h"
#include "game/menu/windows/menu_general_window.h"
#include "game/menu/windows/menu_loading_screen.h"
#include "game/menu/windows/save_load_menu.h"
#include "game/model/model_controller.h"
#include "game/object/property_values.h"
#include "game/save/access/item_grants.h"
#include "game/save/access/party_operations.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/game_data_container.h"
#include "game/save/game_save_control.h"
#include "game/save/party/party_battle_data.h"
#include "game/save/play_controller.h"
#include "game/scene/field/field_steps.h"
#include "game/scene/hand_over_common.h"
#include "game/scene/scene_manager.h"
#include "game/scene/scenes/scene_battle.h"
#include "game/scene/scenes/scene_menu.h"
#include "game/scene/scenes/scene_rpg.h"
#include "game/sound/game_sound_manager.h"
#include "game/world/game_world.h"
#include "game/world/info_queue.h"
#include "game/world/map/map_queries.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/scene_state_trg.h"
#include "platform/input/input_devices.h"
#include "platform/store/store.h"
#include "tests/main/menus/main_menu_keys.h"
#include "tests/support/chara_reflection_probe_peek.h"
#include "tests/support/effect_request_counter.h"
#include "tests/support/peek/engine/menu/menu_list_view_peek.h"
#include "tests/support/peek/engine/menu/text/system_font_peek.h"
#include "tests/support/peek/game/effect/game_effect_manager_peek.h"
#include "tests/support/peek/game/menu/common_menu_peek.h"
#include "tests/support/peek/game/menu/kingdom/menu_kingdom_peek.h"
#include "tests/support/peek/game/menu/lua_menu_object_peek.h"
#include "tests/support/peek/game/menu/main/main_menu_peek.h"
#include "tests/support/peek/game/menu/windows/menu_end_window_peek.h"
#include "tests/support/peek/game/menu/windows/menu_general_window_peek.h"
#include "tests/support/peek/game/menu/windows/save_load_menu_peek.h"
#include "tests/support/peek/game/sound/game_sound_manager_peek.h"
#include "tests/support/program_fixture.h"

namespace varo {
namespace {

using varo::operator""_h;

class MenuFrames : public test::ProgramFrames {
protected:
    MenuFrames() : ProgramFrames(test::ProgramRest::kField) {}
    // A message the field told opens the general window's screen, which stays for the next
    // message; a test that made one closes it again.
    void CloseGeneralWindowScreens() {
        vesk::CloseMenuScreen("general_window_ctrl"_h);
        vesk::CloseMenuScreen("general_window"_h);
        EXPECT_TRUE(RunUntil(
            [] { return vesk::GetGeneralWindowMenu(true) == nullptr && vesk::GetGeneralWindowMenu(false) == nullptr; },
            "the window screens gone", 300));
    }
};

// Every frame the menus' glyph set follows the pad family: with no PS4 pad the start-up's
// "gaiji_xinput" stays and "gaiji_ps4" stays off; the keyboard glyph table the start-up loaded is
// attached, so key glyphs can be printed; the menu font colours come from the sample data.
TEST_F(MenuFrames, TheGlyphSetFollowsThePadFamilyEveryFrame) {
    Frames(1);
    EXPECT_EQ(vesk::GetInputGlyphSet(), 0u);
    ASSERT_NE(FindGaiji("gaiji_xinput"_h), nullptr);
    EXPECT_TRUE(FindGaiji("gaiji_xinput"_h)->IsEnabled());
    EXPECT_FALSE(FindGaiji("gaiji_ps4"_h)->IsEnabled());
    for (uint32_t name : {"gaiji_key"_h, "gaiji_ic"_h}) EXPECT_TRUE(FindGaiji(name)->IsEnabled()) << name;
    EXPECT_TRUE(vesk::IsKeyboardGlyphTableAttached());
    EXPECT_STREQ(vesk::GetPadGlyphText(0), "[$gaiji_bt10]");
    // The start-up filled the menu font setting from the sample's property file: the colour tags'
    // colours (red is tag kind 2), and gave every font the size offset of the game's language.
    EXPECT_EQ(GetMenuFontColor(2), (230u << 16) | (40u << 8) | 40u);
    EXPECT_EQ(GetMenuFontColor(1), 0xFFFFFFu);
    const int16_t offset = GetMenuFontColorSetting().SizeOffsetFor(GetGameLanguage());
    ASSERT_GT(GetSystemFontCount(), 0u);
    for (uint32_t i = 0; i < GetSystemFontCount(); ++i) {
        EXPECT_EQ(varo::SystemFontPeek::GetSizeReduction(*GetSystemFont(i)), offset) << i;
        EXPECT_EQ(varo::SystemFontPeek::GetHeightReduction(*GetSystemFont(i)), offset) << i;
    }
}

// The field's map key in free movement: a short press opens the map on its release; held past the
// main menu screen's threshold it opens at once (the teleport map once that is released), and the
// release that follows opens nothing; the menu key opens the main menu's top page and escape the
// system menu.
TEST_F(MenuFrames, TheMapKeyOpensTheMapOnItsReleaseOrAtOnceWhenHeld) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnStateTrg& trigger = vesk::GetScnStateTrg();
    trigger.ResetSceneRequests();
    vesk::CRpgStateMachine& machine = field->GetMachine();
    ChangeFieldState(*field, vesk::kFieldStateMoveMain);
    Frames(3);
    ASSERT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMoveMain);
    ASSERT_EQ(trigger.m_menu.state, vesk::kRequestNone);
    constexpr uint8_t kMapKey = 0x4D;
    // Each request is taken back before the next frame would serve it with the menu state.
    auto take = [&trigger] {
        const vesk::MENU_SCENE_REQUEST request = trigger.m_menu;
        trigger.m_menu = vesk::MENU_SCENE_REQUEST{};
        return request;
    };

    plat::input::SetKeyDown(kMapKey, true);
    Frames(3);
    EXPECT_EQ(trigger.m_menu.state, vesk::kRequestNone);
    plat::input::SetKeyDown(kMapKey, false);
    Frames(1);
    vesk::MENU_SCENE_REQUEST request = take();
    EXPECT_EQ(request.state, vesk::kRequestWaiting);
    EXPECT_EQ(request.words[0], "main_menu"_h);
    EXPECT_EQ(request.words[1], "map_main"_h);
    EXPECT_EQ(request.words[2], "map_title"_h);
    EXPECT_EQ(request.words[4], 1u);
    EXPECT_EQ(request.option, 1);
    // Keys, not a pad: the menu is told which command opened it.
    ASSERT_EQ(vesk::GetInputMode(), vesk::kInputModeKeyboardMouse);
    EXPECT_EQ(request.words[3], "CMD_MENU_MAP"_h);

    const uint32_t released = "teleport_map_release"_h;
    vesk::SetGlobalBitFlag(&released, 1);
    plat::input::SetKeyDown(kMapKey, true);
    int frames = 0;
    while (trigger.m_menu.state == vesk::kRequestNone && frames < 120) {
        Frames(1);
        ++frames;
    }
    request = take();
    EXPECT_GE(frames, 25);  // about 0.5 s of 1/60 s frames
    EXPECT_LE(frames, 40);
    EXPECT_EQ(request.words[1], "map_telespot"_h);
    plat::input::SetKeyDown(kMapKey, false);
    Frames(2);
    EXPECT_EQ(trigger.m_menu.state, vesk::kRequestNone);

    plat::input::SetKeyDown(0x49, true);
    Frames(1);
    plat::input::SetKeyDown(0x49, false);
    request = take();
    EXPECT_EQ(request.words[0], "main_menu"_h);
    EXPECT_EQ(request.words[1], "main_top"_h);
    EXPECT_EQ(request.words[2], "main_bg"_h);
    // The key also presses the keyboard pad's top face button, so a pad is in use this frame and
    // the menu is told no command.
    ASSERT_EQ(vesk::GetInputMode(), vesk::kInputModePad);
    EXPECT_EQ(request.words[3], 0u);
    EXPECT_EQ(request.words[6], 1u);

    // Escape: the system menu, which is told no command.
    plat::input::SetKeyDown(0x1B, true);
    Frames(1);
    plat::input::SetKeyDown(0x1B, false);
    request = take();
    const uint32_t systemMenu[7] = {"system_menu"_h, "system_top"_h, "system_menu"_h, 0, 1, 0, 0};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(request.words[i], systemMenu[i]) << i;

    // The option key ends the main menu's search before the map keys: a short map press released
    // on the frame escape goes down opens the system menu, not the map.
    plat::input::SetKeyDown(kMapKey, true);
    Frames(5);
    ASSERT_EQ(trigger.m_menu.state, vesk::kRequestNone);
    plat::input::SetKeyDown(kMapKey, false);
    plat::input::SetKeyDown(0x1B, true);
    Frames(1);
    plat::input::SetKeyDown(0x1B, false);
    request = take();
    EXPECT_EQ(request.words[0], "system_menu"_h);
    Frames(2);
    EXPECT_EQ(trigger.m_menu.state, vesk::kRequestNone);

    vesk::SetGlobalBitFlag(&released, 0);
    ChangeFieldState(*field, vesk::kFieldStateInit);
    Frames(1);
}

// The system menu over the field: its frame in the middle of the screen carries the menu's title,
// and its one command's panel stands inside the frame under it with the command's name.
TEST_F(MenuFrames, TheSystemMenuShowsItsTitleAndItsCommandInsideItsFrame) {
    ASSERT_NE(EnterField(), nullptr);
    ASSERT_TRUE(vesk::OpenMenuScreen("system_menu"_h, 1));
    for (int i = 0; i < 60 && !vesk::IsMenuLayerShown("system_menu"_h, "system_cmd"_h); ++i) Frames(1);
    ASSERT_TRUE(vesk::IsMenuLayerShown("system_menu"_h, "system_cmd"_h));
    const auto shown = [](uint32_t layer, uint32_t node) {
        const varo::CMenuLayerObject* copy = vesk::FindMenuLayerObject("system_menu"_h, layer, 0);
        const varo::MENU_LAYER_TEXT* entry = copy != nullptr ? varo::FindMenuLayerText(*copy, node) : nullptr;
        const varo::CMenuTextObject* text = entry != nullptr ? varo::GetMenuText(entry->text) : nullptr;
        return std::string(text != nullptr && text->text != nullptr ? text->text : "");
    };
    EXPECT_EQ(shown("system_menu"_h, "_text_title"_h), "System");
    EXPECT_EQ(shown("system_cmd"_h, "_text_cmd"_h), "Back to Title");
    const varo::CMenuLayerObject* command = vesk::FindMenuLayerObject("system_menu"_h, "system_cmd"_h, 0);
    ASSERT_NE(command, nullptr);
    ASSERT_NE(command->GetModelObject(), nullptr);
    // The panel (480 x 64 from its place) within the frame (x 660 to 1260, rows 360 to 720), below
    // the title's box (rows 376 to 416).
    const varo::TVector3& at = command->GetModelObject()->GetLocalPos();
    EXPECT_GE(at.x, 660.0f);
    EXPECT_LE(at.x + 480.0f, 1260.0f);
    EXPECT_LE(at.y, -416.0f);
    EXPECT_GE(at.y - 64.0f, -720.0f);
    vesk::CloseMenuScreen("system_menu"_h);
    for (int i = 0; i < 60 && varo::GetMenuObject("system_menu"_h) != nullptr; ++i) Frames(1);
    EXPECT_EQ(varo::GetMenuObject("system_menu"_h), nullptr);
}

// The kingdom key (K) in free movement: on a map of kind 6 nothing opens; on a kingdom map (kind
// 7) the field enters its kingdom state, whose scene opens the screen the kingdom request names
// ("kingdom_menu"); with that screen closed the field is back in free movement.
TEST_F(MenuFrames, TheKingdomKeyOpensTheKingdomScreenOnlyOnAKingdomMap) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnStateTrg& trigger = vesk::GetScnStateTrg();
    trigger.ResetSceneRequests();
    vesk::CRpgStateMachine& machine = field->GetMachine();
    ChangeFieldState(*field, vesk::kFieldStateMoveMain);
    Frames(3);
    ASSERT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMoveMain);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    auto* map = const_cast<vesk::MAP_DATA_INFO*>(vesk::FindMapConfigData(world->GetWorldMapId()));
    ASSERT_NE(map, nullptr);
    const auto keptKind = map->kind;

    map->kind = 6;
    PressKey(0x4B);
    Frames(2);
    EXPECT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMoveMain);
    EXPECT_EQ(world->GetSceneState().enterKingdom, 0);
    EXPECT_EQ(vesk::FindScene("SceneKingdom"_h), nullptr);
    EXPECT_EQ(trigger.m_menu.state, vesk::kRequestNone);

    map->kind = vesk::kMapKindKingdom;
    PressKey(0x4B);
    ASSERT_TRUE(RunUntil([&] { return machine.GetCurrentNumber() == vesk::kFieldStateKingdom; }, "the kingdom state", 10));
    EXPECT_EQ(trigger.m_menu.state, vesk::kRequestNone);  // no menu scene: the kingdom scene opens it
    ASSERT_TRUE(RunUntil([] { return varo::GetMenuObject("kingdom_menu"_h) != nullptr; }, "the kingdom screen", 120));
    vesk::CloseMenuScreen("kingdom_menu"_h);
    ASSERT_TRUE(RunUntil([&] { return machine.GetCurrentNumber() == vesk::kFieldStateMoveMain; }, "free movement again", 300));
    map->kind = keptKind;
    trigger.ResetSceneRequests();
    SettleField(*field);
}

// Inside a battle area free movement's menu key opens the main menu's battle item page over
// "main_text" (kind 1, no heads-up word) instead of its top page; a main menu that is already
// there takes its battle item selection (kind 21, no item) at once.
TEST_F(MenuFrames, InABattleAreaTheMenuKeyOpensTheBattleItemPage) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnStateTrg& trigger = vesk::GetScnStateTrg();
    trigger.ResetSceneRequests();
    ChangeFieldState(*field, vesk::kFieldStateMoveMain);
    Frames(3);
    ASSERT_EQ(field->GetMachine().GetCurrentNumber(), vesk::kFieldStateMoveMain);
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(vesk::FindMainMenu(), nullptr);
    // The area is left again before a frame can walk the battle areas: only the menu step sees it.
    data->partyStatus.work.battle.encounterId = 0x5EC8;
    plat::input::SetKeyDown(0x49, true);  // I: the menu key
    Frames(1);
    plat::input::SetKeyDown(0x49, false);
    data->partyStatus.work.battle.encounterId = 0;
    const vesk::MENU_SCENE_REQUEST request = trigger.m_menu;
    trigger.ResetSceneRequests();
    EXPECT_EQ(request.state, vesk::kRequestWaiting);
    const uint32_t battleItems[7] = {"main_menu"_h, "inventory_itembtl"_h, "main_text"_h, 0, 1, 1, 0};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(request.words[i], battleItems[i]) << i;

    // With the main menu there (as under the battle's own menu) the battle selection is armed at
    // once; the field's keys do not reach free movement then, so the selection is asked directly.
    ASSERT_TRUE(vesk::OpenMenuScreen(vesk::kMainMenuName, 1));
    vesk::CMainMenu* menu = vesk::FindMainMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_FALSE(menu->IsItemSelectActive());
    ASSERT_TRUE(vesk::OpenBattleItemSelect());
    EXPECT_TRUE(menu->IsItemSelectActive());
    EXPECT_EQ(vesk::MainMenuPeek::GetItemSelectRequest(*menu).selectKind, 21);
    vesk::CloseMenuScreen(vesk::kMainMenuName);
    ASSERT_TRUE(RunUntil([] { return vesk::FindMainMenu() == nullptr; }, "the main menu gone", 120));
    SettleField(*field);
}

// The battle's item key (O) files the battle item menu on its list page, a menu the sample data
// has: a request naming "inventory_itembtl" as the menu opened nothing, no screen has that name.
// Open, its list fills each row with its item's name and count and the item panel with the
// cursor's item (the party holds potions here).
TEST_F(MenuFrames, TheBattlesItemKeyFilesTheBattleItemMenuOnItsList) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    ASSERT_NE(data, nullptr);
    const vesk::ItemHandle potions = data->inventoryStatus.AddItem(1002, 2, nullptr);
    vesk::CScnStateTrg& trigger = vesk::GetScnStateTrg();
    const varo::CInputCtrl* control = varo::GetInputCtrlList().Find("RPG_CTRL"_h);
    ASSERT_NE(control, nullptr);
    plat::input::SetKeyDown(0x4F, true);  // O: the battle's item key
    Frames(1);
    plat::input::SetKeyDown(0x4F, false);
    ASSERT_TRUE(control->IsActionOn("CMD_MENU_INVENTORY"_h));
    trigger.ResetSceneRequests();  // free movement's own inventory page request
    ASSERT_TRUE(vesk::PollBattleMenuRequest(control));
    const vesk::MENU_SCENE_REQUEST request = trigger.m_menu;
    trigger.ResetSceneRequests();
    EXPECT_EQ(request.state, vesk::kRequestWaiting);
    EXPECT_EQ(request.words[0], "battle_item_menu"_h);
    EXPECT_EQ(request.words[1], "battle_item_top"_h);
    ASSERT_TRUE(vesk::OpenMenuScreen("battle_item_menu"_h, 1));
    ASSERT_TRUE(RunUntil([] { return vesk::IsMenuScreenOpen("battle_item_menu"_h); }, "the battle item menu open", 120));
    const auto text = [](uint32_t layer, const char* node) {
        const CMenuLayerObject* panel = vesk::FindMenuLayerObject("battle_item_menu"_h, layer, 0);
        const MENU_LAYER_TEXT* entry = panel != nullptr ? FindMenuLayerText(*panel, CalcNameHash(node)) : nullptr;
        const CMenuTextObject* shown = entry != nullptr ? GetMenuText(entry->text) : nullptr;
        return shown != nullptr && shown->text != nullptr ? std::string(shown->text) : std::string();
    };
    // (The sample's potion has no name text: the counts tell the rows.)
    EXPECT_TRUE(RunUntil([&] { return !text("inventory_item_info"_h, "_text_itemcount").empty(); },
                         "the panel shows the cursor's item", 300));
    EXPECT_FALSE(text("battle_item_row"_h, "_text_itemcount").empty()) << "the first row shows its count";
    EXPECT_EQ(text("battle_item_row"_h, "_text_itemname"), text("inventory_item_info"_h, "_text_itemname"));
    EXPECT_EQ(text("battle_item_row"_h, "_text_itemcount"), text("inventory_item_info"_h, "_text_itemcount"));
    vesk::CloseMenuScreen("battle_item_menu"_h);
    ASSERT_TRUE(RunUntil([] { return !vesk::IsMenuScreenOpen("battle_item_menu"_h); }, "the battle item menu gone", 120));
    data->inventoryStatus.RemoveItem(potions, 2);
    SettleField(*field);
}

// The map entry of free movement autosaves when it is asked for, once; an autosave that fails is
// told once on the general window after it has ended.
TEST_F(MenuFrames, FreeMovementsMapEntryAutosavesOnceAndTellsAFailedSave) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::GameSaveControl& save = vesk::GetGameSaveControl();
    vesk::GetScnStateTrg().ResetSceneRequests();
    plat::store::RemoteDelete("AUTOSAVE/data.bin");
    auto enterFreeMovement = [&] {
        ChangeFieldState(*field, vesk::kFieldStateInit);
        ChangeFieldState(*field, vesk::kFieldStateMoveMain);
    };
    auto finishSave = [&save] {
        for (int i = 0; i < 120 && vesk::IsAnySaveSlotBusy(save); ++i) Frames(1);
    };
    world->GetSceneState().autosaveMark = 1;
    enterFreeMovement();
    EXPECT_TRUE(vesk::IsAutoSaveInFlight(save));
    EXPECT_EQ(world->GetSceneState().autosaveMark, 0);
    finishSave();
    EXPECT_GT(plat::store::RemoteSize("AUTOSAVE/data.bin"), 0);
    vesk::InfoQueue& general = world->GetInfoQueue(vesk::kInfoQueueGeneralWindow);
    Frames(2);
    EXPECT_EQ(vesk::GetWaitingInfoMessageCount(general), 0u);
    EXPECT_FALSE(vesk::IsGeneralWindowBusy(*world));
    // Nothing asked: no save.
    enterFreeMovement();
    EXPECT_FALSE(vesk::IsAnySaveSlotBusy(save));

    plat::store::RemoteFaults faults;
    faults.failCompletions = 100;
    plat::store::SetRemoteFaults(faults);
    world->GetSceneState().autosaveMark = 1;
    enterFreeMovement();
    ASSERT_TRUE(vesk::IsAutoSaveInFlight(save));
    finishSave();
    plat::store::SetRemoteFaults(plat::store::RemoteFaults{});
    EXPECT_NE(save.lastFailure, 0);
    Frames(2);
    EXPECT_TRUE(vesk::IsGeneralWindowBusy(*world) || vesk::GetWaitingInfoMessageCount(general) == 1u);
    vesk::ClearAllInfoQueues(*world);
    vesk::ClearLastSaveFailure(save);
    Frames(2);
    EXPECT_FALSE(vesk::IsGeneralWindowBusy(*world));  // told once
    CloseGeneralWindowScreens();

    ChangeFieldState(*field, vesk::kFieldStateInit);
    Frames(1);
}

// The menu key in free movement opens the main menu on its top page through the menu scene; the
// cancel on its command list closes it in steps, and at the step the menu scene waits for
// the field comes back, the screen closes and free movement resumes.
TEST_F(MenuFrames, TheMenuKeyOpensTheMainMenuAndItsCloseStepsBringTheFieldBack) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnStateTrg& trigger = vesk::GetScnStateTrg();
    trigger.ResetSceneRequests();
    vesk::CRpgStateMachine& machine = field->GetMachine();
    ChangeFieldState(*field, vesk::kFieldStateMoveMain);
    Frames(3);
    ASSERT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMoveMain);
    vesk::CGameSoundManager* sound = vesk::GetGameSoundManager();
    ASSERT_NE(sound, nullptr);

    plat::input::SetKeyDown(0x49, true);  // I: the main menu
    Frames(1);
    plat::input::SetKeyDown(0x49, false);
    vesk::CMainMenu* menu = nullptr;
    for (int i = 0; i < 120 && (menu == nullptr || !menu->IsCtrlTakingInput("main_cmd"_h)); ++i) {
        Frames(1);
        menu = vesk::FindMainMenu();
    }
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMenu);
    EXPECT_TRUE(menu->IsRunning());
    EXPECT_EQ(menu->GetTopGroup(), "main_top"_h);
    EXPECT_TRUE(vesk::IsMenuLayerShown(vesk::kMainMenuName, "main_bg"_h));
    const auto* scene = static_cast<const vesk::CSceneMenu*>(vesk::FindScene("SceneMenu"_h));
    ASSERT_NE(scene, nullptr);
    for (int i = 0; i < 30 && scene->m_machine.GetCurrentNumber() != 2; ++i) Frames(1);
    ASSERT_EQ(scene->m_machine.GetCurrentNumber(), 2);
    EXPECT_EQ(scene->m_restored, 0);
    // The start-up letter box follows a menu's request from the next frame; the scene's end
    // takes the request back.
    vesk::CDrawLetterBox* letterBox = vesk::GetDrawLetterBox();
    ASSERT_NE(letterBox, nullptr);
    vesk::SetLetterBox(true);
    Frames(1);
    EXPECT_TRUE(letterBox->m_active);

    const uint32_t playsBefore = sound->GetPlayCount();
    // Cancel on the command list, as the menu input turns it into a record.
    ASSERT_TRUE(vesk::GetMenuController()->QueueCommand(vesk::kMainMenuName, "main_cmd"_h, "CMD_BACK"_h));
    Frames(1);
    EXPECT_TRUE(vesk::MainMenuPeek::IsClosing(*menu));
    EXPECT_NE(sound->GetPlayCount(), playsBefore);
    // The field comes back at the scene's step, while the screen still closes.
    bool restoredWhileOpen = false;
    for (int i = 0; i < 20 && vesk::GetMainMenuScreen().closingStep != 0; ++i) {
        Frames(1);
        if (scene->m_restored != 0 && vesk::IsMenuScreenOpen(vesk::kMainMenuName)) restoredWhileOpen = true;
    }
    EXPECT_TRUE(restoredWhileOpen);
    EXPECT_EQ(vesk::GetMainMenuScreen().closingStep, 0);
    int frames = 0;
    while (machine.GetCurrentNumber() == vesk::kFieldStateMenu && frames < 120) {
        Frames(1);
        ++frames;
    }
    EXPECT_FALSE(vesk::IsMenuScreenOpen(vesk::kMainMenuName));
    EXPECT_EQ(vesk::FindScene("SceneMenu"_h), nullptr);
    EXPECT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMoveMain);
    EXPECT_FALSE(letterBox->m_requested);
    Frames(1);
    EXPECT_FALSE(letterBox->m_active);
    trigger.ResetSceneRequests();
    SettleField(*field);
}

// The main menu over the field holds the field still: its frame steps stop (also those a hidden
// field keeps), the effects and the framework's running flag pause and the menu runs on the
// render level below the field's. Its close gives everything back, and the field then runs on
// its own level with only anti-aliasing and bloom on.
TEST_F(MenuFrames, TheMainMenuPausesTheFieldAndItsCloseResumesIt) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnStateTrg& trigger = vesk::GetScnStateTrg();
    trigger.ResetSceneRequests();
    vesk::CRpgStateMachine& machine = field->GetMachine();
    ChangeFieldState(*field, vesk::kFieldStateMoveMain);
    Frames(3);
    ASSERT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMoveMain);
    CPostEffectGlobalParam& settings = GetPostEffectGlobalParam();
    const CPostEffectGlobalParam savedSettings = settings;
    const CComponentType& lightStep = vesk::GetFieldStepTypes()[vesk::kFieldStepCount - 1];
    ASSERT_FALSE(vesk::IsFieldStepHideable(vesk::kFieldStepCount));
    ASSERT_NE(lightStep.GetPhaseMask(), 0u);
    vesk::FIELD_MENU_MODE_STATE& mode = vesk::GetFieldMenuModeState();
    mode.menuEntered = 0;
    ASSERT_EQ(mode.fieldRunning, 1);
    // The party's battle characters: their field objects stand still under the menu.
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(battle, nullptr);
    std::vector<uint32_t> battleObjects;
    for (const vesk::BtlCharaWork& chara : battle->m_charas) {
        if (chara.inUse != 0 && chara.objectHandle != 0) battleObjects.push_back(chara.objectHandle);
    }
    ASSERT_FALSE(battleObjects.empty());
    auto stopped = [&](uint32_t handle) {
        const vesk::MapObject* object = vesk::GetScnGameWorld()->GetMapObjects().FindMapObjectByHandle(handle);
        return object != nullptr && object->battleStopped != 0;
    };

    plat::input::SetKeyDown(0x49, true);  // I: the main menu
    Frames(1);
    plat::input::SetKeyDown(0x49, false);
    const vesk::CSceneMenu* scene = nullptr;
    ASSERT_TRUE(RunUntil(
        [&] {
            scene = static_cast<const vesk::CSceneMenu*>(vesk::FindScene("SceneMenu"_h));
            return scene != nullptr && scene->m_machine.GetCurrentNumber() == 2;
        },
        "the main menu running", 150));
    EXPECT_TRUE(field->IsPaused());
    EXPECT_EQ(lightStep.GetPhaseMask(), 0u);
    // The character builds go on: the menu's own characters load in the field's object table.
    const CComponentType& buildStep = vesk::GetFieldStepTypes()[13];
    EXPECT_EQ(buildStep.GetPhaseMask(), buildStep.GetRegisteredPhaseMask());
    EXPECT_EQ(mode.fieldRunning, 0);
    EXPECT_EQ(mode.menuEntered, 1);
    EXPECT_EQ(mode.stateWords[2], 1u);
    EXPECT_TRUE(vesk::EffectManagerPeek::IsMenuPaused(vesk::GetEffectManager()));
    EXPECT_EQ(vesk::EffectManagerPeek::GetMenuPauseMask(vesk::GetEffectManager()), 0x8u);
    EXPECT_EQ(settings.switchDepth, savedSettings.switchDepth == 0 ? 0u : savedSettings.switchDepth - 1);
    for (uint32_t handle : battleObjects) EXPECT_TRUE(stopped(handle)) << std::hex << handle;

    ASSERT_TRUE(vesk::GetMenuController()->QueueCommand(vesk::kMainMenuName, "main_cmd"_h, "CMD_BACK"_h));
    ASSERT_TRUE(RunUntil([&] { return machine.GetCurrentNumber() == vesk::kFieldStateMoveMain; },
                         "free movement again", 200));
    EXPECT_FALSE(field->IsPaused());
    EXPECT_EQ(lightStep.GetPhaseMask(), lightStep.GetRegisteredPhaseMask());
    EXPECT_EQ(mode.fieldRunning, 1);
    EXPECT_EQ(mode.stateWords[1], 1u);
    EXPECT_FALSE(vesk::EffectManagerPeek::IsMenuPaused(vesk::GetEffectManager()));
    EXPECT_EQ(vesk::EffectManagerPeek::GetMenuPauseState(vesk::GetEffectManager())[1], 0u);
    for (uint32_t handle : battleObjects) EXPECT_FALSE(stopped(handle)) << std::hex << handle;
    EXPECT_EQ(settings.switchDepth, savedSettings.switchDepth == 0 ? 1u : savedSettings.switchDepth);
    for (uint32_t entry = 0; entry < kPostEffectSwitchCount; ++entry) {
        const bool on = entry == kSwitchAA || entry == kSwitchBloom;
        EXPECT_EQ(settings.GetSwitch(static_cast<PostEffectSwitch>(entry)) != 0, on) << entry;
    }
    // The render levels as the test found them.
    settings.switchDepth = savedSettings.switchDepth;
    std::memcpy(settings.switchStacks, savedSettings.switchStacks, sizeof settings.switchStacks);
    trigger.ResetSceneRequests();
    SettleField(*field);
}

// The main menu's command list saves: down moves the focus to its last item, decide opens the
// save screen over the menu, which holds the menu's commands while it runs (cancel on the list
// closes nothing); a row's decide asks on the general window, "yes" saves into the row's slot and
// the saved message follows. Back closes the save screen, the menu takes its commands again and
// closes back to free movement.
TEST_F(MenuFrames, TheMainMenusSaveItemSavesThroughTheSaveScreenAndTheMenuClosesAfter) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    test::StoreFolderScope store;
    vesk::CScnStateTrg& trigger = vesk::GetScnStateTrg();
    trigger.ResetSceneRequests();
    vesk::CRpgStateMachine& machine = field->GetMachine();
    ChangeFieldState(*field, vesk::kFieldStateMoveMain);
    Frames(3);
    plat::input::SetKeyDown(0x49, true);  // I: the main menu
    Frames(1);
    plat::input::SetKeyDown(0x49, false);
    vesk::CMainMenu* menu = nullptr;
    for (int i = 0; i < 120 && (menu == nullptr || !menu->IsCtrlTakingInput("main_cmd"_h)); ++i) {
        Frames(1);
        menu = vesk::FindMainMenu();
    }
    ASSERT_NE(menu, nullptr);
    vesk::CMenuController* menus = vesk::GetMenuController();
    // Each move the menu acts on reaches the screen's command callback (the menus' command sound),
    // here watched on its way there.
    EXPECT_EQ(menu->m_commandCallback, &vesk::PlayMenuEventSound);
    static std::vector<uint32_t> told;
    told.clear();
    menu->m_commandCallback = [](varo::CMenuObject* screen, CMenuLayerObject* layer, uint32_t command, uint32_t a,
                                 int32_t b) {
        told.push_back(command);
        vesk::PlayMenuEventSound(screen, layer, command, a, b);
    };
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(menus->QueueCommand(vesk::kMainMenuName, "main_cmd"_h, "CMD_FCS_NEXT"_h));
        Frames(1);
    }
    menu->m_commandCallback = &vesk::PlayMenuEventSound;
    EXPECT_EQ(told, (std::vector<uint32_t>(3, "CMD_FCS_NEXT"_h)));
    const CMenuLayerObject* list = menu->FindLayerInstance("main_cmd"_h, 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->m_cursor, 3u);  // the save item
    ASSERT_TRUE(menus->QueueCommand(vesk::kMainMenuName, "main_cmd"_h, "CMD_ENTER"_h));
    vesk::CMenuSaveLoad* screen = nullptr;
    for (int i = 0; i < 300 && (screen == nullptr || screen->GetOwnListView().GetScreenState() != 5); ++i) {
        Frames(1);
        screen = vesk::GetSaveLoadScreen();
    }
    ASSERT_NE(screen, nullptr);
    vesk::CMenuSaveLoadListView& view = screen->GetOwnListView();
    ASSERT_EQ(view.GetScreenState(), 5);
    EXPECT_EQ(view.GetScroll().itemCount, 32);  // a save lists the user slots
    EXPECT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMenu);
    ASSERT_TRUE(menus->QueueCommand(vesk::kMainMenuName, "main_cmd"_h, "CMD_BACK"_h));
    Frames(2);
    EXPECT_FALSE(vesk::MainMenuPeek::IsClosing(*menu));
    EXPECT_EQ(vesk::FindMainMenu(), menu);

    // A window of the general window screen, answered by decide once it is open.
    const auto answer = [&](uint32_t layerHash) {
        const CMenuLayerObject* layer = nullptr;
        for (int i = 0; i < 300 && (layer == nullptr || !layer->IsOpened()); ++i) {
            Frames(1);
            vesk::CMenuGeneralWindow* window = vesk::GetGeneralWindowMenu(true);
            layer = window != nullptr && window->GetWindowLayer() == layerHash ? window->FindLayerObject(layerHash, 0)
                                                                                 : nullptr;
        }
        ASSERT_NE(layer, nullptr);
        ASSERT_TRUE(menus->QueueCommand("general_window_ctrl"_h, layerHash, "CMD_ENTER"_h));
        Frames(1);
    };
    view.SetSelectIndex(0);
    view.Decide();  // the list's decide hands on to the question
    ASSERT_NE(view.GetScreenState(), 5);
    answer("general_win_yesno"_h);  // "yes" is focused
    // The saving message stands while the save runs; the saved message follows it.
    const auto lastWindowIs = [&](const char* text) { return std::strcmp(screen->GetHost().GetLastWindow().text, text) == 0; };
    for (int i = 0; i < 600 && !lastWindowIs("sysmes_save_window_msg_02"); ++i) Frames(1);
    ASSERT_TRUE(lastWindowIs("sysmes_save_window_msg_02"));
    answer("general_win_single"_h);
    for (int i = 0; i < 120 && view.GetScreenState() != 5; ++i) Frames(1);
    EXPECT_EQ(view.GetScreenState(), 5);
    EXPECT_GT(plat::store::RemoteSize("USERDATA00/data.bin"), 0);

    screen->OnBack("save_load_list"_h);
    for (int i = 0; i < 120 && vesk::GetSaveLoadScreen() != nullptr; ++i) Frames(1);
    EXPECT_EQ(vesk::GetSaveLoadScreen(), nullptr);
    for (int i = 0; i < 10 && vesk::IsMenuScreenOpen("general_window_ctrl"_h); ++i) Frames(1);
    Frames(2);
    ASSERT_EQ(vesk::FindMainMenu(), menu);
    ASSERT_TRUE(menus->QueueCommand(vesk::kMainMenuName, "main_cmd"_h, "CMD_BACK"_h));
    Frames(1);
    EXPECT_TRUE(vesk::MainMenuPeek::IsClosing(*menu));
    for (int i = 0; i < 180 && machine.GetCurrentNumber() == vesk::kFieldStateMenu; ++i) Frames(1);
    EXPECT_FALSE(vesk::IsMenuScreenOpen(vesk::kMainMenuName));
    EXPECT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMoveMain);
    vesk::GetSaveLoadScreenState() = {};
    trigger.ResetSceneRequests();
    SettleField(*field);
}

// The equipment page's comparison on the program's party: the leader holds no main weapon and the
// candidate, a sword, lies in the inventory. The comparison gives the leader's values now and the
// change wearing the candidate makes, which is what wearing it for real gives; the leader's
// equipment, the sword's record and the leader's battle values are the same bytes afterwards.
TEST_F(MenuFrames, TheEquipmentComparisonTriesTheCandidateOnAndLeavesTheLeaderAsItWas) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    ASSERT_NE(data, nullptr);
    const vesk::CharaHandle leader = data->partyStatus.m_Collection.handles[0];
    ASSERT_TRUE(leader);
    ASSERT_EQ(data->charaStatus.GetCharaEquipItem(leader, 0, -1).value, 0u);
    const vesk::ItemHandle candidate = data->inventoryStatus.AddItem(3001, 1, nullptr);
    ASSERT_TRUE(candidate);
    const uint32_t battleSlot = vesk::GetMemberBattleSlot(leader);
    vesk::GetPartyBattleData()->Setup(battleSlot);
    vesk::BtlCharaData* battle = vesk::GetBtlCharaDataTable()->GetBtlCharaData(battleSlot);
    ASSERT_NE(battle, nullptr);
    struct Bytes {
        vesk::VS_CHARA_STATUS_P status;
        vesk::CharaWork work;
        vesk::VS_INVINFO_EQUIPMENT_P item;
        int32_t stats[5];
    };
    const auto take = [&] {
        Bytes b{};
        const vesk::CharaListEntry* entry = data->charaStatus.GetCharaStatusEntryOfHandle(leader);
        b.status = *entry->status;
        b.work = *entry->work;
        b.item = *data->inventoryStatus.GetEquipmentRecordOfHandle(candidate);
        for (uint32_t i = 0; i < 5; ++i) b.stats[i] = vesk::CalcBtlCharaStatScaled(*battle, 2 + i);
        return b;
    };
    const Bytes before = take();

    vesk::EQUIP_COMPARE_VALUES values;
    ASSERT_TRUE(vesk::CompareMemberEquip(leader, vesk::ItemHandle{}, candidate, 0, values));
    const Bytes after = take();
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
    for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(values.value[i], before.stats[i]) << i;
    // No candidate, or the current item as the candidate, changes nothing.
    vesk::EQUIP_COMPARE_VALUES same;
    ASSERT_TRUE(vesk::CompareMemberEquip(leader, candidate, candidate, 0, same));
    for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(same.diff[i], 0) << i;

    ASSERT_TRUE(data->charaStatus.EquipCharaWeaponSet(leader, candidate, 0, 0));
    vesk::GetPartyBattleData()->Setup(battleSlot);
    int32_t changed = 0;
    for (uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(values.value[i] + values.diff[i], vesk::CalcBtlCharaStatScaled(*battle, 2 + i)) << i;
        changed += values.diff[i] != 0 ? 1 : 0;
    }
    EXPECT_GT(changed, 0);
    data->charaStatus.UnequipCharaItem(leader, candidate);
    data->inventoryStatus.RemoveItem(candidate, 1);
    vesk::GetPartyBattleData()->Setup(battleSlot);
}

// The equipment panel's wearer: a second weapon (the sample piece 3001) the program's leader takes
// into its second weapon place is found on the leader, by handle and by entry, and no longer once
// it is taken off.
TEST_F(MenuFrames, TheEquipmentPanelFindsTheLeaderWearingAPiece) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    ASSERT_NE(data, nullptr);
    const vesk::CharaHandle leader = data->partyStatus.m_Collection.handles[0];
    ASSERT_TRUE(leader);
    const vesk::ItemHandle piece = data->inventoryStatus.AddItem(3001, 1, nullptr);
    ASSERT_TRUE(piece);
    const vesk::VS_INVINFO_EQUIPMENT_P* entry = data->inventoryStatus.GetEquipmentRecordOfHandle(piece);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(vesk::FindEquippingMember(piece), vesk::CharaHandle{});
    ASSERT_TRUE(data->charaStatus.EquipCharaWeaponSet(leader, piece, 1, 0));
    EXPECT_EQ(vesk::FindEquippingMember(piece), leader);
    EXPECT_EQ(vesk::FindEquippingMemberOfEntry(*entry), leader);
    data->charaStatus.UnequipCharaItem(leader, piece);
    EXPECT_EQ(vesk::FindEquippingMember(piece), vesk::CharaHandle{});
    data->inventoryStatus.RemoveItem(piece, 1);
}

// The status panels read the program's party through its battle data: the leader's hit and
// magic points, level, experience and passive list as its battle character data holds them.
TEST_F(MenuFrames, TheStatusPanelsReadTheLeadersBattleData) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    ASSERT_NE(data, nullptr);
    const vesk::CharaHandle leader = data->partyStatus.m_Collection.handles[0];
    ASSERT_TRUE(leader);
    const uint32_t slot = vesk::GetMemberBattleSlot(leader);
    const vesk::BtlCharaData* battle = vesk::GetBtlCharaDataTable()->GetBtlCharaData(slot);
    ASSERT_NE(battle, nullptr);
    vesk::PartyBattleValues values;
    ASSERT_TRUE(vesk::GetPartyBattleData()->Read(slot, values));
    EXPECT_GT(values.maxHp, 0u);
    EXPECT_EQ(values.maxHp, battle->maxHp);
    EXPECT_EQ(values.hp, battle->curHp);
    EXPECT_EQ(values.maxMp, battle->maxMp);
    EXPECT_FLOAT_EQ(values.mp, battle->curMp);
    EXPECT_EQ(values.level, battle->level);
    EXPECT_EQ(values.exp, battle->curExp);
    EXPECT_EQ(values.nextExp, battle->nextExp);
    for (uint32_t i = 0; i < vesk::kBtlPassiveEntryCount; ++i) EXPECT_EQ(values.passiveIds[i], battle->passive[i].passiveId) << i;
}

// The equipment page's automatic equipment of slot 2 on the program's party: the leader wears one
// piece of armour and the list's first candidate (the sample items have no names, so the list
// keeps the inventory's order) takes its place; each weapon slot takes a piece of the leader's
// kind for it (the blade as registered and worn main weapon 0, the sword); a slot past 5 or no
// character does nothing.
TEST_F(MenuFrames, AutomaticEquipmentGivesTheLeaderTheListsFirstArmour) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    ASSERT_NE(data, nullptr);
    const vesk::CharaHandle leader = data->partyStatus.m_Collection.handles[0];
    ASSERT_TRUE(leader);
    const vesk::ItemHandle strong = data->inventoryStatus.AddItem(3102, 1, nullptr);
    const vesk::ItemHandle weak = data->inventoryStatus.AddItem(3101, 1, nullptr);
    ASSERT_TRUE(weak);
    ASSERT_TRUE(strong);
    ASSERT_TRUE(vesk::EquipItem(leader, weak, 2, -1));
    ASSERT_EQ(data->charaStatus.GetCharaEquipItem(leader, 2, -1).value, weak.value);

    ASSERT_TRUE(vesk::AutoEquipChara(leader, 2));
    EXPECT_EQ(data->charaStatus.GetCharaEquipItem(leader, 2, -1).value, strong.value);
    EXPECT_EQ(data->inventoryStatus.GetEquipmentRecordOfHandle(weak)->equipment_num, 0);
    const vesk::ItemHandle blade = data->inventoryStatus.AddItem(3002, 1, nullptr);  // kind 60: the main weapon's
    const vesk::ItemHandle sword = data->inventoryStatus.AddItem(3001, 1, nullptr);
    ASSERT_TRUE(blade);
    ASSERT_TRUE(sword);
    ASSERT_TRUE(vesk::AutoEquipChara(leader, 0));
    EXPECT_EQ(data->charaStatus.GetCharaEquipItem(leader, 0, 0).value, blade.value);
    EXPECT_EQ(data->charaStatus.GetCharaEquipItem(leader, 0, -1).value, blade.value);
    ASSERT_TRUE(vesk::AutoEquipChara(leader, 1));
    EXPECT_EQ(data->charaStatus.GetCharaEquipItem(leader, 1, -1).value, sword.value);
    data->charaStatus.UnequipCharaItem(leader, sword);
    data->charaStatus.UnequipCharaItem(leader, blade);
    data->inventoryStatus.RemoveItem(sword, 1);
    data->inventoryStatus.RemoveItem(blade, 1);
    EXPECT_FALSE(vesk::AutoEquipChara(leader, 6));
    EXPECT_FALSE(vesk::AutoEquipChara(vesk::CharaHandle{}, 2));

    data->charaStatus.UnequipCharaItem(leader, strong);
    data->inventoryStatus.RemoveItem(strong, 1);
    data->inventoryStatus.RemoveItem(weak, 1);
    vesk::GetPartyBattleData()->Setup(vesk::GetMemberBattleSlot(leader));
}

// The auto weapon change type's sort window on the program's general window screen: three
// choices starting on the play data's type; a second request while it shows is refused, and the
// window's cancel (its entry count) leaves the type as it was.
TEST_F(MenuFrames, TheWeaponChangeTypeWindowStartsOnTheStoredTypeAndItsCancelKeepsIt) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    ASSERT_NE(data, nullptr);
    EXPECT_FALSE(vesk::OpenAutoWeaponChangeTypeWindow());  // no window screen yet
    ASSERT_TRUE(vesk::OpenMenuScreen("general_window_ctrl"_h, 1));
    vesk::CMenuGeneralWindow* window = nullptr;
    for (int i = 0; i < 300 && (window == nullptr || !window->IsReadyForWindow()); ++i) {
        Frames(1);
        window = vesk::GetGeneralWindowMenu(true);
    }
    ASSERT_NE(window, nullptr);
    const uint8_t stored = data->playData.m_Permanent.m_changeWeaponType;
    data->playData.m_Permanent.m_changeWeaponType = 2;
    ASSERT_TRUE(vesk::OpenAutoWeaponChangeTypeWindow());
    EXPECT_EQ(window->GetKind(), vesk::CMenuGeneralWindow::kKindSort);
    EXPECT_EQ(window->GetWindowLayer(), "general_win_sort3"_h);
    EXPECT_EQ(window->GetNumber(), 2u);
    EXPECT_EQ(vesk::MenuGeneralWindowPeek::GetMaximum(*window), 3u);
    EXPECT_FALSE(vesk::OpenAutoWeaponChangeTypeWindow());
    window->CloseWindow();
    EXPECT_FALSE(window->IsWindowOpen());
    EXPECT_EQ(data->playData.m_Permanent.m_changeWeaponType, 2);
    data->playData.m_Permanent.m_changeWeaponType = stored;
    vesk::CloseMenuScreen("general_window_ctrl"_h);
    for (int i = 0; i < 30 && vesk::IsMenuScreenOpen("general_window_ctrl"_h); ++i) Frames(1);
    EXPECT_FALSE(vesk::IsMenuScreenOpen("general_window_ctrl"_h));
}

// A window replaced in the frame it was opened is closed: the single message asked for first
// opens with its layer's set-up and closes straight after, leaving the yes/no question that
// replaced it as the only window shown.
TEST_F(MenuFrames, AWindowReplacedInTheFrameItOpenedIsClosed) {
    ASSERT_NE(EnterField(), nullptr);
    ASSERT_TRUE(vesk::OpenMenuScreen("general_window_ctrl"_h, 1));
    vesk::CMenuGeneralWindow* window = nullptr;
    ASSERT_TRUE(RunUntil([&] {
        window = vesk::GetGeneralWindowMenu(true);
        return window != nullptr && window->IsReadyForWindow();
    }, "the general window ready"));
    vesk::GENERAL_WINDOW_MSG message;
    message.head.textId = "sysmes_item_not_have"_h;
    vesk::GENERAL_WINDOW_REQUEST first;
    first.message = &message;
    ASSERT_TRUE(vesk::OpenGeneralWindow(first));
    ASSERT_EQ(window->GetWindowLayer(), "general_win_single"_h);
    vesk::GENERAL_WINDOW_REQUEST second = first;
    second.yesNo = true;
    second.replace = true;
    ASSERT_TRUE(vesk::OpenGeneralWindow(second));
    ASSERT_EQ(window->GetWindowLayer(), "general_win_yesno"_h);
    ASSERT_TRUE(RunUntil([&] {
        const CMenuLayerObject* yesNo = window->FindLayerObject("general_win_yesno"_h, 0);
        return yesNo != nullptr && yesNo->IsOpened();
    }, "the question open"));
    EXPECT_TRUE(RunUntil([&] {
        const CMenuLayerObject* single = window->FindLayerObject("general_win_single"_h, 0);
        return single == nullptr || single->IsClosed();
    }, "the replaced message closed", 120));
    Frames(2);
    const CMenuLayerObject* single = window->FindLayerObject("general_win_single"_h, 0);
    EXPECT_TRUE(single == nullptr || !single->IsOpened()) << "it does not open again";
    window->CloseWindow();
    CloseGeneralWindowScreens();
}

// The main menu's top page shows the main party in 3D: the page's script registers the members
// as menu characters when the background opens, the frames create each one's field object after
// the deferral, hang the main weapon's model on its hand, place it at the script's position and
// turn it toward the camera; the menu's close releases every one of those objects.
TEST_F(MenuFrames, TheMainMenuShowsThePartysMenuCharactersWithTheirWeaponsAndReleasesThemAtTheClose) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    vesk::CScnStateTrg& trigger = vesk::GetScnStateTrg();
    trigger.ResetSceneRequests();
    vesk::CRpgStateMachine& machine = field->GetMachine();
    ChangeFieldState(*field, vesk::kFieldStateMoveMain);
    Frames(3);
    ASSERT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMoveMain);
    const vesk::CharaHandle leader = data->partyStatus.m_Collection.handles[0];
    ASSERT_TRUE(leader);
    const vesk::ItemHandle sword = data->inventoryStatus.AddItem(3001, 1, nullptr);
    ASSERT_TRUE(sword);
    ASSERT_TRUE(data->charaStatus.EquipCharaWeaponSet(leader, sword, 0, 0));
    test::EffectRequestCounter effects(GetEffectController(), "ee99000"_h);  // the sample data has no such effect
    struct RestoreEffects {
        IEffectController* previous;
        ~RestoreEffects() { SetEffectController(previous); }
    } restoreEffects{SetEffectController(&effects)};

    plat::input::SetKeyDown(0x49, true);  // I: the main menu
    Frames(1);
    plat::input::SetKeyDown(0x49, false);
    vesk::CMainMenu* menu = nullptr;
    for (int i = 0; i < 120 && (menu == nullptr || !menu->IsCtrlTakingInput("main_cmd"_h)); ++i) {
        Frames(1);
        menu = vesk::FindMainMenu();
    }
    ASSERT_NE(menu, nullptr);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    const vesk::MAIN_MENU_CHARA_INFO& chara = menu->GetMenuChara(0);
    ASSERT_EQ(chara.used, 1);
    EXPECT_EQ(chara.tag, "main_top"_h);
    EXPECT_EQ(chara.charaHandle, leader.value);
    auto loaded = [&objects](uint32_t handle) {
        const vesk::MapObject* object = objects.FindMapObjectByHandle(handle);
        return object != nullptr && object->loadState == vesk::kMapObjectLoadReady;
    };
    for (int i = 0; i < 600 && !(loaded(chara.modelHandle) && loaded(chara.weaponHandles[0])); ++i) Frames(1);
    ASSERT_TRUE(loaded(chara.modelHandle));
    ASSERT_TRUE(loaded(chara.weaponHandles[0]));
    Frames(3);  // the draw wait counts from the frame its weapon is there
    const uint32_t body = chara.modelHandle;
    const uint32_t weapon = chara.weaponHandles[0];
    const vesk::MapObject* model = objects.FindMapObjectByHandle(body);
    EXPECT_STREQ(model->name, "main_menu_chara_0");
    EXPECT_EQ(model->kind, 0x400u);  // a party member's creation flags are its kind bits
    EXPECT_FLOAT_EQ(model->position.x, -1.2f);
    EXPECT_EQ(chara.mainWeaponShown, 1);
    EXPECT_EQ(chara.firstMotionPlayed, 1);
    const varo::CCamera* camera = varo::GetCamera(0);
    ASSERT_NE(camera, nullptr);
    const TVector3 eye = camera->GetEye();
    EXPECT_NEAR(chara.yawOffset, std::atan2(eye.x + 1.2f, eye.z), 1e-4f);
    EXPECT_NE(model->applyFlags & varo::kObjectDisplay, 0u);  // its draw wait has run out
    const vesk::MapObject* held = objects.FindMapObjectByHandle(weapon);
    char name[32];
    std::snprintf(name, sizeof name, "menu_wp_%08x_w0", leader.value);
    EXPECT_STREQ(held->name, name);
    EXPECT_EQ(held->kind, vesk::kMapObjectKindMenuWeapon);
    EXPECT_NE(std::string(held->modelFile).find("sword/sword.objb"), std::string::npos);
    EXPECT_EQ(held->attachParent, body);
    EXPECT_EQ(held->attachBone, "r_wph1"_h);
    // The background effect is asked for at the origin, its +Z turned toward the menu camera
    // (asked again each frame while it does not play).
    EXPECT_GT(effects.requests, 1u);
    EXPECT_EQ(effects.last.flagA, 9);
    EXPECT_EQ(effects.last.position.x, 0.0f);
    const TVector4 q = effects.last.rotation;
    const TVector3 forward(2.0f * (q.x * q.z + q.w * q.y), 2.0f * (q.y * q.z - q.w * q.x),
                           1.0f - 2.0f * (q.x * q.x + q.y * q.y));
    const float eyeLength = std::sqrt(eye.x * eye.x + eye.y * eye.y + eye.z * eye.z);
    EXPECT_NEAR(forward.x, eye.x / eyeLength, 1e-4f);
    EXPECT_NEAR(forward.y, eye.y / eyeLength, 1e-4f);
    EXPECT_NEAR(forward.z, eye.z / eyeLength, 1e-4f);

    ASSERT_TRUE(vesk::GetMenuController()->QueueCommand(vesk::kMainMenuName, "main_cmd"_h, "CMD_BACK"_h));
    for (int i = 0; i < 120 && machine.GetCurrentNumber() == vesk::kFieldStateMenu; ++i) Frames(1);
    EXPECT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMoveMain);
    EXPECT_EQ(objects.FindMapObjectByHandle(body), nullptr);
    EXPECT_EQ(objects.FindMapObjectByHandle(weapon), nullptr);
    data->charaStatus.UnequipCharaColumn(leader, 0, 0);
    data->inventoryStatus.RemoveItem(sword, 1);
    trigger.ResetSceneRequests();
    SettleField(*field);
}

// The menu characters' frames on real models: a deferred record is made in the first frame after
// 0.1 s, the right stick turns a model by a fixed step whatever its deflection and the turn wraps
// past a full circle, a fade-out takes three frames before the record is released, and a second
// weapon asked for replaces the main weapon's object.
TEST_F(MenuFrames, TheMainMenuCharactersFramesCreateTurnFadeAndSwapWeapons) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    vesk::GetScnStateTrg().ResetSceneRequests();
    vesk::CRpgStateMachine& machine = field->GetMachine();
    ChangeFieldState(*field, vesk::kFieldStateMoveMain);
    Frames(3);
    const vesk::CharaHandle leader = data->partyStatus.m_Collection.handles[0];
    ASSERT_TRUE(leader);
    const vesk::ItemHandle sword = data->inventoryStatus.AddItem(3001, 1, nullptr);
    ASSERT_TRUE(data->charaStatus.EquipCharaWeaponSet(leader, sword, 0, 0));
    plat::input::SetKeyDown(0x49, true);  // I: the main menu
    Frames(1);
    plat::input::SetKeyDown(0x49, false);
    vesk::CMainMenu* menu = nullptr;
    for (int i = 0; i < 120 && (menu == nullptr || !menu->IsCtrlTakingInput("main_cmd"_h)); ++i) {
        Frames(1);
        menu = vesk::FindMainMenu();
    }
    ASSERT_NE(menu, nullptr);
    menu->UnregisterAllMenuCharas(true);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    auto loaded = [&objects](uint32_t handle) {
        const vesk::MapObject* object = objects.FindMapObjectByHandle(handle);
        return object != nullptr && object->loadState == vesk::kMapObjectLoadReady;
    };

    vesk::MAIN_MENU_CHARA_INFO* chara = menu->RegisterMenuChara(0x77, 101, 0x400, true);
    ASSERT_EQ(chara, &menu->GetMenuChara(0));
    float waitBefore = 0.0f;
    for (int i = 0; i < 30 && chara->creationPending != 0; ++i) {
        waitBefore = chara->creationWait;
        Frames(1);
    }
    ASSERT_EQ(chara->creationPending, 0);
    EXPECT_LE(waitBefore, 0.1f);
    EXPECT_GT(waitBefore + varo::GetFrameTime(), 0.1f);
    for (int i = 0; i < 600 && !loaded(chara->modelHandle); ++i) Frames(1);
    ASSERT_TRUE(loaded(chara->modelHandle));
    Frames(3);
    // The character stands on the mirroring floor: its probe and mirror child, and the floor's
    // resources set up by the menu's request, drawn every frame while a character is mirrored.
    {
        const vesk::MapObject* shown = objects.FindMapObjectByHandle(chara->modelHandle);
        varo::CObject* engineModel = shown != nullptr ? vesk::GetModelObject(shown->model) : nullptr;
        ASSERT_NE(engineModel, nullptr);
        auto* probe = dynamic_cast<vesk::CCharaReflectionProbe*>(engineModel->FindProperty("CCharaReflectionProbe"_h));
        ASSERT_NE(probe, nullptr);
        ASSERT_NE(probe->GetChild(), nullptr);
        vesk::CReflectionProbeGlobalParam& floor = vesk::GetReflectionProbeGlobalParam();
        EXPECT_TRUE(floor.IsReady());
        EXPECT_NE(floor.GetInputLayout(), 0u);  // the floor's shader takes the quads' layout
        const uint32_t passes = vesk::ReflectionProbeGlobalParamPeek::GetGroundPassCount(floor);
        Frames(2);
        EXPECT_EQ(vesk::ReflectionProbeGlobalParamPeek::GetGroundPassCount(floor), passes + 2);
    }

    chara->stickTurning = 1;
    vesk::MENU_CHARA_FRAME frame;
    struct Turn {
        float stick;
        float startYaw;
        float yaw;
    };
    const Turn turns[] = {{0.5f, 0.0f, 0.04f}, {1.0f, 0.04f, 0.08f}, {-0.3f, 0.08f, 0.04f},
                          {0.0f, 0.04f, 0.04f}, {1.0f, 6.2731855f, 0.0f}};  // past 2 pi: 0
    for (const Turn& t : turns) {
        chara->yawOffset = t.startYaw;
        frame.stickX = t.stick;
        menu->UpdateMenuCharas(frame);
        EXPECT_NEAR(chara->yawOffset, t.yaw, 1e-5f) << t.stick << " from " << t.startYaw;
    }
    const vesk::MapObject* body = objects.FindMapObjectByHandle(chara->modelHandle);
    EXPECT_FLOAT_EQ(body->rotation.y, chara->baseRotation.y + chara->yawOffset);
    chara->stickTurning = 0;

    const uint32_t bodyHandle = chara->modelHandle;
    menu->UnregisterMenuCharaTag(0x77, false);
    for (float alpha : {0.6f, 0.2f}) {
        Frames(1);
        EXPECT_NEAR(chara->alpha, alpha, 1e-5f);
        EXPECT_EQ(chara->used, 1);
    }
    Frames(1);
    EXPECT_EQ(chara->used, 0);
    EXPECT_EQ(objects.FindMapObjectByHandle(bodyHandle), nullptr);

    vesk::MAIN_MENU_CHARA_INFO* member = menu->RegisterMenuCharaByHandle(0x78, leader.value, 0x400, false);
    ASSERT_NE(member, nullptr);
    member->mainWeaponRequested = 1;
    for (int i = 0; i < 600 && !loaded(member->weaponHandles[0]); ++i) Frames(1);
    ASSERT_TRUE(loaded(member->weaponHandles[0]));
    const uint32_t mainWeapon = member->weaponHandles[0];
    // The same weapon asked for again keeps its object.
    EXPECT_TRUE(menu->AttachMenuCharaWeapon(*member, 0));
    EXPECT_EQ(member->weaponHandles[0], mainWeapon);
    member->secondWeaponRequested = 1;
    Frames(1);
    EXPECT_EQ(objects.FindMapObjectByHandle(mainWeapon), nullptr);
    EXPECT_EQ(member->weaponHandles[0], 0u);
    EXPECT_EQ(member->mainWeaponShown, 0);
    EXPECT_EQ(member->secondWeaponShown, 1);
    EXPECT_EQ(member->weaponHandles[1], 0u);  // the sword has no second weapon model

    menu->UnregisterAllMenuCharas(true);
    ASSERT_TRUE(vesk::GetMenuController()->QueueCommand(vesk::kMainMenuName, "main_cmd"_h, "CMD_BACK"_h));
    for (int i = 0; i < 120 && machine.GetCurrentNumber() == vesk::kFieldStateMenu; ++i) Frames(1);
    EXPECT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMoveMain);
    data->charaStatus.UnequipCharaColumn(leader, 0, 0);
    data->inventoryStatus.RemoveItem(sword, 1);
    vesk::GetScnStateTrg().ResetSceneRequests();
    SettleField(*field);
}

// The field's save point opens the save screen over the field: 32 rows, an icon per item of the
// window (none turning: no slot holds a save), the items clipped to the list's window, the cursor
// scrolling the window, and back closes the screen and the field goes on.
TEST_F(MenuFrames, TheFieldsSaveScreenShowsItsListAndScrolls) {
    ASSERT_NE(EnterField(), nullptr);
    test::StoreFolderScope store;
    ASSERT_TRUE(vesk::OpenSaveLoadScreen(false, 0, 0));
    vesk::CMenuSaveLoad* screen = vesk::GetSaveLoadScreen();
    ASSERT_NE(screen, nullptr);
    // The list's window as its menu data gives it: the items are clipped to it.
    ASSERT_FALSE(screen->GetOwnListView().IsSetUp());
    screen->GetOwnListView().m_scissorRect = {40.4f, 120.0f, 600.0f, 400.6f};
    for (int i = 0; i < 300 && screen->GetOwnListView().GetScreenState() != 5; ++i) {
        Frames(1);
        screen = vesk::GetSaveLoadScreen();
        ASSERT_NE(screen, nullptr);
    }
    vesk::CMenuSaveLoadListView& view = screen->GetOwnListView();
    ASSERT_EQ(view.GetScreenState(), 5);
    EXPECT_EQ(view.GetScroll().itemCount, 32);  // user slots only
    EXPECT_TRUE(varo::MenuListViewPeek::IsScissorActive(view));
    for (uint32_t slot = 0; slot < vesk::CMenuSaveLoad::kVisibleRows; ++slot) {
        const CMenuLayerObject* item = screen->FindLayerInstance(vesk::CMenuSaveLoad::kItemLayer, slot);
        ASSERT_NE(item, nullptr) << slot;
        EXPECT_EQ(item->m_clip.enabled, 1) << slot;
        EXPECT_FLOAT_EQ(item->m_clip.x, 40.0f) << slot;
        EXPECT_FLOAT_EQ(item->m_clip.h, 401.0f) << slot;
    }
    EXPECT_EQ(vesk::MenuSaveLoadListViewPeek::GetProgressIconCount(view),
              static_cast<uint32_t>(vesk::CMenuSaveLoad::kVisibleRows));
    for (uint32_t slot = 0; slot < vesk::CMenuSaveLoad::kVisibleRows; ++slot) {
        ASSERT_NE(view.GetProgressIcon(slot), nullptr) << slot;
        EXPECT_EQ(view.GetProgressIcon(slot)->shown, 0) << slot;
    }
    view.SetSelectIndex(0);
    for (int i = 0; i < 6; ++i) {
        view.MoveCursor(1);
        Frames(1);
    }
    EXPECT_EQ(view.GetCursor(), 6);
    EXPECT_EQ(view.GetFirstShownRow(), 2);
    const CMenuLayerObject* item = screen->FindLayerInstance(vesk::CMenuSaveLoad::kItemLayer, 1);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->m_visible, 1);  // slot 1 shows row 6 now

    screen->OnBack("save_load_list"_h);
    for (int i = 0; i < 120 && vesk::GetSaveLoadScreen() != nullptr; ++i) Frames(1);
    EXPECT_EQ(vesk::GetSaveLoadScreen(), nullptr);
    Frames(2);
    EXPECT_NE(vesk::FindScene("SceneRpg"_h), nullptr);
}

// Entering a battle area and clearing it shows their captions through the world's caption queue
// on the caption screen, which times each one and closes itself over the frames: the queue is
// free again without anyone clearing it.
TEST_F(MenuFrames, ABattleAreasCaptionsShowOnTheCaptionScreenAndEndByThemselves) {
    LeaveField();  // a field of its own start: no caption or battle area in the way
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::EnemyGenerateManager* generator = vesk::GetEnemyGenerateManager();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(generator, nullptr);
    const uint32_t leader = MakeLeader(*world, TVector3(0.0f, 0.0f, 0.0f));
    ASSERT_NE(leader, 0u);
    vesk::InfoQueue& captions = world->GetInfoQueue(vesk::kInfoQueueCaption);
    const auto settled = [&] {
        return !vesk::IsMenuScreenOpen("caption_menu"_h) && !vesk::IsInfoMessageShowing(captions) &&
               vesk::GetWaitingInfoMessageCount(captions) == 0;
    };

    for (int i = 0; i < 600 && !settled(); ++i) Frames(1);
    ASSERT_TRUE(settled());

    vesk::GENERATE_GROUP_INFO* fight = generator->AddGenerateGroup("caption_fight"_h, vesk::kGenerateGroupField);
    ASSERT_NE(fight, nullptr);
    fight->alive = 1;
    fight->quota = 1;
    ASSERT_TRUE(generator->SetGroupActive("caption_fight"_h, true));
    bool shown = false;
    for (int i = 0; i < 4 && !shown; ++i) {
        Frames(1);
        shown = vesk::GetCaptionMenu() != nullptr;
    }
    ASSERT_TRUE(shown);
    for (int i = 0; i < 600 && !settled(); ++i) Frames(1);
    EXPECT_TRUE(settled());

    ASSERT_TRUE(generator->SetGroupActive("caption_fight"_h, false));
    Frames(2);
    for (int i = 0; i < 600 && !settled(); ++i) Frames(1);
    EXPECT_TRUE(settled());
    generator->FreeGenerateGroup("caption_fight"_h);
    DropLeader(*world, leader);
    Frames(1);
}

// A battle over the program's field, held in its main state by an encounter whose quota is not
// met: while the battle's menus are locked the field control's menu keys ("I" the main menu,
// escape the system menu) file nothing; unlocked, "I" files the main menu and the battle waits
// in its menu state with its battle time standing still; once the quota is met the victory ends
// the battle and the field resumes free movement.
TEST_F(MenuFrames, TheBattlesMenuKeysFileNothingWhileItsMenusAreLocked) {
    LeaveField();
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    vesk::CRpgStateMachine& machine = field->GetMachine();
    vesk::CScnStateTrg& trigger = vesk::GetScnStateTrg();
    ChangeFieldState(*field, vesk::kFieldStateMoveMain);
    Frames(2);
    vesk::EnemyGenerateManager& enemies = vesk::GetEnemyGenerateManagerInstance();
    constexpr uint32_t kEncounter = 0x5EC7;
    const float centre[3] = {};
    ASSERT_TRUE(enemies.PlaceEncounter(kEncounter, 0.0f, centre));
    enemies.FindEncounter(kEncounter)->quota = 1;
    data->partyStatus.work.battle.encounterId = kEncounter;
    ChangeFieldState(*field, vesk::kFieldStateBattle);
    auto battleState = [] {
        const auto* battle = static_cast<const vesk::CSceneBattle*>(vesk::FindScene("SceneBattle"_h));
        return battle != nullptr ? battle->m_machine.GetCurrentNumber() : uint8_t{0};
    };
    for (int i = 0; i < 600 && battleState() != vesk::kBattleMain; ++i) Frames(1);
    ASSERT_EQ(battleState(), vesk::kBattleMain);
    auto* battle = static_cast<vesk::CSceneBattle*>(vesk::FindScene("SceneBattle"_h));
    battle->m_itemMenuLocked = 1;
    for (const uint32_t key : {0x49u, 0x1Bu}) {
        PressKey(key);
        EXPECT_NE(trigger.m_menu.state, vesk::kRequestWaiting) << key;
        EXPECT_EQ(battleState(), vesk::kBattleMain) << key;
    }
    const float running = data->playData.m_Permanent.m_BattleTime;
    Frames(2);
    EXPECT_GT(data->playData.m_Permanent.m_BattleTime, running);  // the main state runs the battle

    battle->m_itemMenuLocked = 0;
    PressKey(0x49);
    EXPECT_EQ(trigger.m_menu.words[0], static_cast<uint32_t>("main_menu"_h));
    EXPECT_EQ(battleState(), vesk::kBattleMenu);
    const float inMenu = data->playData.m_Permanent.m_BattleTime;
    Frames(5);
    EXPECT_FLOAT_EQ(data->playData.m_Permanent.m_BattleTime, inMenu);
    vesk::CloseMenuScreen("main_menu"_h);
    for (int i = 0; i < 120 && battleState() != vesk::kBattleMain; ++i) Frames(1);
    EXPECT_EQ(battleState(), vesk::kBattleMain);

    enemies.FindEncounter(kEncounter)->quota = 0;  // met: the victory
    for (int i = 0; i < 2400 && machine.GetCurrentNumber() != vesk::kFieldStateMoveMain; ++i) Frames(1);
    EXPECT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMoveMain);
    EXPECT_EQ(vesk::FindScene("SceneBattle"_h), nullptr);
    EXPECT_EQ(data->partyStatus.work.battle.encounterId, 0u);
    trigger.ResetSceneRequests();
    SettleField(*field);
}

// A save load chosen in the program's main menu for a slot that holds no save: once the menu
// scene has gone the field waits in the menu state while the load runs, its failure is told once
// on the general window ("systems_error_load_msg" under "systems_error_load_title", kind 14) and
// the field resumes free movement.
TEST_F(MenuFrames, AMainMenuLoadOfAnEmptySlotIsToldOnceAndTheFieldResumes) {
    LeaveField();
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CRpgStateMachine& machine = field->GetMachine();
    vesk::CScnStateTrg& trigger = vesk::GetScnStateTrg();
    trigger.ResetSceneRequests();
    vesk::ClearPlayControllerError();
    ChangeFieldState(*field, vesk::kFieldStateMoveMain);
    Frames(3);
    plat::input::SetKeyDown(0x49, true);  // I: the main menu
    Frames(1);
    plat::input::SetKeyDown(0x49, false);
    vesk::CMainMenu* menu = nullptr;
    for (int i = 0; i < 120 && (menu == nullptr || !menu->IsCtrlTakingInput("main_cmd"_h)); ++i) {
        Frames(1);
        menu = vesk::FindMainMenu();
    }
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMenu);
    // The load screen's choice: user slot 31, which no case saves.
    ASSERT_TRUE(vesk::PropertyValues::Put("SaveLoadMenu_LoadSlot"_h, 0, ParamValue::Int(31)));
    ASSERT_TRUE(vesk::GetMenuController()->QueueCommand(vesk::kMainMenuName, "main_cmd"_h, "CMD_BACK"_h));
    vesk::InfoQueue& general = world->GetInfoQueue(vesk::kInfoQueueGeneralWindow);
    auto toldErrors = [&] {
        uint32_t told = 0;
        auto isLoadError = [](const vesk::INFO_QUEUE_ENTRY& e) {
            const auto* message = static_cast<const vesk::GENERAL_WIN_MESSAGE*>(e.data);
            return e.kind == 14 && message != nullptr && message->values[0] == "systems_error_load_msg"_h &&
                   message->values[1] == "systems_error_load_title"_h;
        };
        for (const vesk::INFO_QUEUE_ENTRY* e = general.pending; e != nullptr; e = e->next) told += isLoadError(*e) ? 1 : 0;
        if (general.shown.data != nullptr && isLoadError(general.shown)) ++told;
        return told;
    };
    bool waitedAfterTheMenu = false;
    for (int i = 0; i < 600 && machine.GetCurrentNumber() == vesk::kFieldStateMenu; ++i) {
        Frames(1);
        if (machine.GetCurrentNumber() == vesk::kFieldStateMenu && vesk::FindScene("SceneMenu"_h) == nullptr)
            waitedAfterTheMenu = true;
    }
    EXPECT_TRUE(waitedAfterTheMenu);
    EXPECT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMoveMain);
    EXPECT_EQ(vesk::PropertyValues::Get("SaveLoadMenu_LoadSlot"_h), nullptr);
    EXPECT_EQ(vesk::GetPlayController().error, 0);  // taken by the menu state
    EXPECT_EQ(toldErrors(), 1u);
    Frames(3);
    EXPECT_LE(toldErrors(), 1u);
    EXPECT_EQ(vesk::FindScene("SceneRpg"_h), field);
    // The field's queue puts it on the window screen as a single window that waits for the
    // player; clearing the queue takes the window down.
    vesk::CMenuGeneralWindow* window = nullptr;
    EXPECT_TRUE(RunUntil(
        [&] {
            window = vesk::GetGeneralWindowMenu(true);
            return window != nullptr && window->IsWindowOpen() && vesk::IsInfoMessageShowing(general);
        },
        "the load error on the window", 300));
    if (window != nullptr) {
        EXPECT_EQ(window->GetWindowLayer(), "general_win_single"_h);
        EXPECT_TRUE(vesk::MenuGeneralWindowPeek::IsSingle(*window));
    }
    vesk::ClearInfoQueue(general);
    EXPECT_FALSE(window != nullptr && window->IsWindowOpen());
    // The window's layer and the background behind it go before the screen does, so the next
    // window finds neither.
    EXPECT_TRUE(RunUntil([&] { return !vesk::IsCommonMenuBackgroundOpen(); }, "the background closed", 300));
    CloseGeneralWindowScreens();
    trigger.ResetSceneRequests();
    SettleField(*field);
}

// The install wait over the program's field: entered from free movement it opens "install_menu"
// over the suspended field menus, asks the menu's layer script for "GetTrigger" until it answers
// a choice it knows, fades out and, going on, returns to free movement with the field's menus as
// they were and the screen faded back in.
TEST_F(MenuFrames, TheInstallWaitOverTheFieldGoesBackToFreeMovementWithItsMenus) {
    LeaveField();
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CRpgStateMachine& machine = field->GetMachine();
    vesk::GetScnStateTrg().ResetSceneRequests();
    ChangeFieldState(*field, vesk::kFieldStateMoveMain);
    Frames(3);
    const uint32_t menus[3] = {"rpg_info_window"_h, "player_status_menu"_h, "announce_log"_h};
    auto suspendedMenus = [&] {
        std::array<uint8_t, 3> out{};
        for (int i = 0; i < 3; ++i) {
            if (const CMenuObject* menu = GetMenuObject(menus[i])) out[i] = menu->m_suspended;
        }
        return out;
    };
    const std::array<uint8_t, 3> before = suspendedMenus();

    // The menu's layer script: "GetTrigger" answers `trigger`.
    static constexpr const char kScript[] = "trigger = 0\nfunction GetTrigger() return trigger end\n";
    TResList<CResLua>* scripts = TResListRegistry<CResLua>::GetCurrentList();
    ASSERT_NE(scripts, nullptr);
    CResLua* chunk = scripts->AddWithKey(CalcNameHash("install_frames.lua"));
    ASSERT_NE(chunk, nullptr);
    const uint32_t size = static_cast<uint32_t>(sizeof kScript - 1);
    void* bytes = AllocateFromAllocator(size, vesk::CLuaMenuObject::kScriptResourceArea);
    ASSERT_NE(bytes, nullptr);
    std::memcpy(bytes, kScript, size);
    ASSERT_TRUE(chunk->SetData(vesk::CLuaMenuObject::kScriptResourceArea, bytes, size));
    chunk->SetLoadDone();

    ChangeFieldState(*field, vesk::kFieldStateInstall);
    EXPECT_TRUE(vesk::IsMenuScreenOpen("install_menu"_h));
    vesk::CLuaMenuObject* screen = vesk::GetMenuController()->FindScreen("install_menu"_h);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->StartLayerScript("install_frames.lua", vesk::CLuaMenuObject::kScriptStateArea,
                                         vesk::CLuaMenuObject::kScriptResourceArea));
    EXPECT_TRUE(vesk::SetMenuLayerOpen("install_menu"_h, "install_menu"_h, 0, true));
    Frames(5);
    EXPECT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateInstall);  // no choice yet
    EXPECT_TRUE(screen->GetLayerScript().SetGlobal("trigger", vesk::CLuaMenuObject::Integer(1)));
    for (int i = 0; i < 120 && machine.GetCurrentNumber() == vesk::kFieldStateInstall; ++i) Frames(1);
    EXPECT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMoveMain);
    for (int i = 0; i < 60 && vesk::IsMenuScreenOpen("install_menu"_h); ++i) Frames(1);
    EXPECT_FALSE(vesk::IsMenuScreenOpen("install_menu"_h));
    for (int i = 0; i < 120 && !(vesk::IsScreenFadeDone() && !vesk::IsScreenFadedOut()); ++i) Frames(1);
    EXPECT_FALSE(vesk::IsScreenFadedOut());
    EXPECT_EQ(suspendedMenus(), before);
    EXPECT_EQ(vesk::FindScene("SceneRpg"_h), field);
    scripts->RemoveByHash(CalcNameHash("install_frames.lua"));
    vesk::GetScnStateTrg().ResetSceneRequests();
    SettleField(*field);
}

// The field's end resets the menu controller's caches: what the menu cache opened is closed and
// its entries go.
TEST_F(MenuFrames, TheFieldsEndResetsTheMenuCaches) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CMenuController* menus = vesk::GetMenuController();
    ASSERT_NE(menus, nullptr);
    constexpr uint32_t kCached = "cached_test_menu"_h;
    ASSERT_TRUE(menus->OpenScreen(kCached, 0));
    CMenuCache& cache = menus->GetMenuCache();
    CMenuCache::MENU_CACHE_DATA* entry = cache.AddEntry(kCached);
    ASSERT_NE(entry, nullptr);
    entry->owner = "main_menu"_h;
    entry->first = {kCached, 0};
    LeaveField();
    ASSERT_EQ(vesk::FindScene("SceneRpg"_h), nullptr);
    EXPECT_EQ(cache.GetCount(), 0u);
    EXPECT_FALSE(menus->IsScreenOpen(kCached));
}

// The end window over the field: while its layer is open the time scale is 0 and every input
// control but "MENU_CTRL" is off; a second request keeps the first one's no-save flag. Closed from
// outside (as a scene change closes it) the game gets its time scale and controls back; the
// second button gives them back too and closes the screen.
TEST_F(MenuFrames, TheEndWindowHoldsTheGameStillAndEveryWayOutGivesItBack) {
    ASSERT_NE(EnterField(), nullptr);
    constexpr uint32_t kEndWindow = "end_window"_h;
    auto enabledNow = [] {
        std::map<uint32_t, bool> enabled;
        for (const CInputCtrl& control : GetInputCtrlList()) enabled[control.GetKey()] = control.IsEnabled();
        return enabled;
    };
    const std::map<uint32_t, bool> before = enabledNow();
    ASSERT_TRUE(before.count("MENU_CTRL"_h) != 0 && before.size() > 1);
    const float scale = GetTimeScale();

    auto openPaused = [&](uint8_t noSave) -> vesk::CMenuEndWindow* {
        if (!vesk::OpenEndWindow(noSave)) return nullptr;
        auto* screen = dynamic_cast<vesk::CMenuEndWindow*>(GetMenuObject(kEndWindow));
        if (screen == nullptr) return nullptr;
        // The menu data would bring the window's layer.
        if (screen->FindLayerObject(kEndWindow, 0) == nullptr) screen->AddLayerObject(kEndWindow);
        screen->SetLayerOpen(kEndWindow, 0, true);
        RunUntil([&] { return screen->IsPaused(); }, "the end window's layer opens", 30);
        return screen;
    };

    vesk::CMenuEndWindow* screen = openPaused(1);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(vesk::MenuEndWindowPeek::IsNoSave(*screen));
    EXPECT_TRUE(vesk::OpenEndWindow(0));
    EXPECT_TRUE(vesk::MenuEndWindowPeek::IsNoSave(*screen));  // the window already shown keeps its flag
    Frames(2);
    EXPECT_EQ(GetTimeScale(), 0.0f);
    EXPECT_FLOAT_EQ(vesk::MenuEndWindowPeek::GetSavedTimeScale(*screen), scale);
    for (const auto& [key, enabled] : enabledNow()) {
        SCOPED_TRACE(key);
        EXPECT_EQ(enabled, key == "MENU_CTRL"_h ? before.at(key) : false);
    }

    ASSERT_TRUE(vesk::CloseMenuScreen(kEndWindow));
    EXPECT_FLOAT_EQ(GetTimeScale(), scale);
    EXPECT_EQ(enabledNow(), before);
    Frames(2);

    screen = openPaused(0);
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(vesk::MenuEndWindowPeek::IsNoSave(*screen));
    CMenuLayerObject* layer = screen->FindLayerObject(kEndWindow, 0);
    ASSERT_NE(layer, nullptr);
    layer->m_stateSet = "button02"_h;  // the second button has the focus
    screen->OnDecideFocus(kEndWindow, 0);
    EXPECT_FALSE(screen->IsPaused());
    EXPECT_FLOAT_EQ(GetTimeScale(), scale);
    EXPECT_EQ(enabledNow(), before);
    EXPECT_FALSE(IsAppEndRequested());
    if (vesk::IsMenuScreenOpen(kEndWindow)) vesk::CloseMenuScreen(kEndWindow);
    Frames(2);
    EXPECT_EQ(enabledNow(), before);
}

// The controller makes a screen as the class of its layout name: the kingdom telops share one
// class, the tutorial's two layouts another; each steps with the field and closes cleanly.
TEST_F(MenuFrames, ScreensOpenedByNameRunAsTheirOwnClasses) {
    ASSERT_NE(EnterField(), nullptr);
    struct Case {
        uint32_t name;
        bool (*isClass)(CMenuObject*);
    };
    const Case cases[] = {
        {"kingdom_telop_comp_bld"_h, [](CMenuObject* m) { return dynamic_cast<vesk::CMenuKingdomTelop*>(m) != nullptr; }},
        {"tutorial_menu_rt"_h, [](CMenuObject* m) { return dynamic_cast<vesk::CMenuTutorial*>(m) != nullptr; }},
        {"kingdom_laboratory"_h,
         [](CMenuObject* m) { return dynamic_cast<vesk::CMenuKingdomLaboratory*>(m) != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(vesk::OpenMenuScreen(c.name, 0));
        Frames(3);
        ASSERT_TRUE(vesk::IsMenuScreenOpen(c.name));
        EXPECT_TRUE(c.isClass(GetMenuObject(c.name)));
        ASSERT_TRUE(vesk::CloseMenuScreen(c.name));
        Frames(2);
        EXPECT_FALSE(vesk::IsMenuScreenOpen(c.name));
        EXPECT_EQ(GetMenuObject(c.name), nullptr);
    }
}

// The kingdom screen opened in the program runs its own frame step: a request left on it is taken
// as a presentation in the next frames and played out, and its end request closes it, with its
// resources, through the menus' own close.
TEST_F(MenuFrames, TheKingdomScreenTakesItsRequestsInTheFramesAndItsEndClosesIt) {
    ASSERT_NE(EnterField(), nullptr);
    const uint32_t name = vesk::CMenuKingdom::kName;
    ASSERT_TRUE(vesk::OpenMenuScreen(name, 0));
    Frames(3);
    auto* screen = dynamic_cast<vesk::CMenuKingdom*>(GetMenuObject(name));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetMode(), vesk::CMenuKingdom::kModeTop);
    screen->SetReqMoney(100);
    screen->SetReqFocus(12345);  // no such building: the camera wait alone
    ASSERT_TRUE(RunUntil(
        [&] { return vesk::MenuKingdomPeek::GetSubState(*screen) == vesk::CMenuKingdom::kSubCameraWait; },
        "the camera wait", 10));
    EXPECT_EQ(screen->GetRequests().money, 100);  // one request a frame, in order
    ASSERT_TRUE(RunUntil([&] { return screen->GetRequests().money == 0; }, "the money request taken", 200));
    ASSERT_TRUE(RunUntil([&] { return !screen->IsBusy(); }, "the presentations played", 60));
    screen->RequestEnd();
    ASSERT_TRUE(RunUntil([&] { return !vesk::IsMenuScreenOpen(name); }, "the kingdom screen closed", 60));
    EXPECT_EQ(GetMenuObject(name), nullptr);
}

// The back on the kingdom screen's top menu, with no trigger row of its kind and no way to the
// end menu, is the script screen's back: the screen closes (the kingdom mode's way out).
TEST_F(MenuFrames, TheBackOnTheKingdomTopMenuClosesTheScreen) {
    ASSERT_NE(EnterField(), nullptr);
    const uint32_t name = vesk::CMenuKingdom::kName;
    ASSERT_TRUE(vesk::OpenMenuScreen(name, 0));
    vesk::CMenuKingdom* screen = nullptr;
    ASSERT_TRUE(RunUntil(
        [&] {
            screen = dynamic_cast<vesk::CMenuKingdom*>(GetMenuObject(name));
            return screen != nullptr && screen->GetTopGroup() == "kingdom_menu"_h &&
                   screen->FindLayerInstance("kingdom_menu_text"_h, 0) != nullptr;
        },
        "the top menu up", 300));
    screen->OnBack("kingdom_menu_text"_h);
    EXPECT_FALSE(vesk::MenuKingdomPeek::IsScriptLocked(*screen));
    ASSERT_TRUE(RunUntil([&] { return !vesk::IsMenuScreenOpen(name); }, "the kingdom screen closed", 60));
    EXPECT_EQ(GetMenuObject(name), nullptr);
}

// The common menu is resident from start-up, its background and marks made and closed. A general
// message asks for the background behind its window: it opens with the window and closes once the
// window's layer has gone. The window's layer events sound through the screens' hook.
TEST_F(MenuFrames, TheResidentCommonMenusBackgroundStandsBehindAGeneralMessageWhileItIsOpen) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CCommonMenu* common = vesk::GetCommonMenu();
    ASSERT_NE(common, nullptr);
    EXPECT_TRUE(common->IsRunning());
    ASSERT_NE(common->FindLayerObject("cmn_bg"_h, 0), nullptr);
    EXPECT_NE(common->FindLayerInstance("cmn_new_icon"_h, 1), nullptr);
    EXPECT_FALSE(vesk::IsCommonMenuBackgroundOpen());
    EXPECT_FALSE(vesk::OpenGeneralMessage("sysmes_save_window_msg_02"_h));  // no window screen

    ASSERT_TRUE(vesk::OpenMenuScreen("general_window_ctrl"_h, 1));
    vesk::CMenuGeneralWindow* window = nullptr;
    ASSERT_TRUE(RunUntil(
        [&] {
            window = vesk::GetGeneralWindowMenu(true);
            return window != nullptr && window->IsReadyForWindow();
        },
        "the window screen ready", 300));
    ASSERT_TRUE(vesk::OpenGeneralMessage("sysmes_save_window_msg_02"_h));
    EXPECT_TRUE(vesk::IsGeneralWindowOpen());
    EXPECT_EQ(window->GetWindowLayer(), "general_win_single"_h);
    ASSERT_EQ(vesk::CommonMenuPeek::GetBackgroundCount(*common), 1u);
    EXPECT_EQ(vesk::CommonMenuPeek::GetBackground(*common, 0).ownerScreen, "general_window_ctrl"_h);
    EXPECT_EQ(vesk::CommonMenuPeek::GetBackground(*common, 0).ownerLayer, "general_win_single"_h);
    CMenuLayerObject* layer = nullptr;
    ASSERT_TRUE(RunUntil(
        [&] {
            layer = window->FindLayerObject("general_win_single"_h, 0);
            return layer != nullptr && layer->IsOpened();
        },
        "the message open", 300));
    EXPECT_TRUE(vesk::IsCommonMenuBackgroundOpen());
    Frames(2);
    EXPECT_EQ(vesk::CommonMenuPeek::GetBackgroundCount(*common), 1u);
    // The screens' command callback sounds a command as the layer's model names it: the window's
    // model has no list of its own, so one is made and the event's default sound plays.
    const vesk::CGameSoundManager* sound = vesk::GetGameSoundManager();
    ASSERT_NE(sound, nullptr);
    ASSERT_NE(layer->m_model, nullptr);
    EXPECT_EQ(window->m_commandCallback, &vesk::PlayMenuEventSound);
    const uint32_t plays = sound->GetPlayCount();
    window->m_commandCallback(window, layer, "CMD_BACK"_h, 0, 0);
    EXPECT_EQ(sound->GetPlayCount(), plays + 1);
    EXPECT_EQ(vesk::GameSoundManagerPeek::GetLastPlay(*sound).soundId, static_cast<uint32_t>("sy0006"_h));
    EXPECT_NE(layer->m_model->FindProperty("CMenuSoundCmdProperty"_h), nullptr);

    ASSERT_TRUE(vesk::GetMenuController()->QueueCommand("general_window_ctrl"_h, "general_win_single"_h, "CMD_ENTER"_h));
    ASSERT_TRUE(RunUntil([&] { return !vesk::IsGeneralWindowOpen(); }, "the message closed", 120));
    ASSERT_TRUE(RunUntil([&] { return vesk::CommonMenuPeek::GetBackgroundCount(*common) == 0; },
                         "the background request gone", 60));
    ASSERT_TRUE(RunUntil([&] { return !vesk::IsCommonMenuBackgroundOpen(); }, "the background closed", 60));
    vesk::CloseMenuScreen("general_window_ctrl"_h);
    ASSERT_TRUE(RunUntil([&] { return !vesk::IsMenuScreenOpen("general_window_ctrl"_h); }, "the window screen gone", 60));
}

// A plain script screen opened by name runs its group's script with the program's frames: the
// script steps, hears its layer open, and the screen's callback timer counts down with the frames
// (holding the screen's input meanwhile) and brings its values to the script once.
TEST_F(MenuFrames, AScriptScreensGroupScriptAndCallbackTimerRunWithTheFrames) {
    ASSERT_NE(EnterField(), nullptr);
    const uint32_t name = "music_menu"_h;
    ASSERT_TRUE(vesk::OpenMenuScreen(name, 0));
    auto* screen = dynamic_cast<vesk::CLuaMenuObject*>(GetMenuObject(name));
    ASSERT_NE(screen, nullptr);
    EXPECT_NE(dynamic_cast<vesk::CMenuMusicObj*>(screen), nullptr);
    ASSERT_TRUE(RunUntil([&] { return screen->IsRunning(); }, "the music screen running", 60));
    Frames(2);
    const vesk::MENU_LUA_INFO* group = screen->GetLayerLua("music_top"_h);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->started, 1);
    const float steps = group->script.GetGlobal("steps").value.f;
    EXPECT_GT(steps, 0.0f);
    EXPECT_EQ(group->script.GetGlobal("opened").value.f, 1.0f);
    Frames(3);
    EXPECT_EQ(group->script.GetGlobal("steps").value.f, steps + 3.0f);

    ASSERT_TRUE(screen->StartCallbackTimer({nullptr, {1, 2, 3}, 0.1f}));
    Frames(3);
    EXPECT_TRUE(vesk::LuaMenuObjectPeek::HasCallbackTimer(*screen));
    EXPECT_EQ(group->script.GetGlobal("timerSum").value.f, 0.0f);
    ASSERT_TRUE(RunUntil([&] { return screen->IsTimerFree(); }, "the callback timer firing", 30));
    Frames(2);
    EXPECT_EQ(group->script.GetGlobal("timerSum").value.f, 6.0f);

    ASSERT_TRUE(vesk::CloseMenuScreen(name));
    Frames(2);
    EXPECT_FALSE(vesk::IsMenuScreenOpen(name));
}

// Free movement starts the tutorial queue's head in its frames: a realtime hint shows on the
// realtime screen while play goes on, and a window tutorial waiting behind it starts once the hint
// has ended, through a menu-scene request for the window.
TEST_F(MenuFrames, FreeMovementStartsQueuedTutorialsOneAtATime) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnStateTrg& trigger = vesk::GetScnStateTrg();
    trigger.ResetSceneRequests();
    ChangeFieldState(*field, vesk::kFieldStateMoveMain);
    Frames(3);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::TutorialQueue& queue = world->GetTutorialQueue();
    ASSERT_TRUE(queue.Push("frames_rt_hint"_h, vesk::kTutorialRealtimeHint, 0));
    ASSERT_TRUE(queue.Push("frames_window"_h, vesk::kTutorialPage, 5));
    Frames(1);
    EXPECT_EQ(queue.GetCurrent().tutorialId, static_cast<uint32_t>("frames_rt_hint"_h));
    EXPECT_EQ(vesk::GetRealtimeTutorialId(), static_cast<uint32_t>("frames_rt_hint"_h));
    Frames(2);
    EXPECT_EQ(queue.GetCurrent().tutorialId, static_cast<uint32_t>("frames_rt_hint"_h)) << "the window waits";
    EXPECT_NE(trigger.m_menu.words[0], static_cast<uint32_t>("tutorial_menu"_h));
    vesk::CloseShownRealtimeHint(*world);  // what a script that ends the hint does
    Frames(1);
    EXPECT_EQ(queue.GetCurrent().tutorialId, static_cast<uint32_t>("frames_window"_h));
    EXPECT_EQ(trigger.m_menu.words[0], static_cast<uint32_t>("tutorial_menu"_h));
    EXPECT_EQ(queue.GetPendingHead(), nullptr);
    queue.Clear();
    trigger.ResetSceneRequests();
    if (vesk::CMenuController* menus = vesk::GetMenuController()) {
        menus->DestroyMenu(vesk::kTutorialWindowMenu);
        menus->DestroyMenu(vesk::kTutorialRealtimeMenu);
    }
    SettleField(*field);
}

// On the item page, right and left move its list along the page's tabs as its script counts them,
// wrapping at both ends: the list takes each tab and lists what it holds there.
TEST_F(MenuFrames, TheItemPagesLeftAndRightSwitchItsListsTab) {
    ASSERT_NE(EnterField(), nullptr);
    const test::MainMenuKeys keys;
    test::MainMenuKeys::Tap(0x49);  // I
    ASSERT_TRUE(RunUntil(
        [] {
            const CMenuLayerObject* commands = vesk::FindMenuLayerObject("main_menu"_h, "main_cmd"_h, 0);
            return commands != nullptr && commands->IsFullyOpen();
        },
        "the main menu's commands open"));
    Frames(100);
    for (int i = 0; i < 5; ++i) test::MainMenuKeys::Tap(0x28);  // down to the items
    test::MainMenuKeys::Tap(0x0D);
    CMenuListView* view = nullptr;
    ASSERT_TRUE(RunUntil(
        [&view] {
            const CMenuLayerObject* list = vesk::FindMenuLayerObject("main_menu"_h, "inventory_item_list"_h, 0);
            view = list != nullptr && list->IsFullyOpen() ? list->m_listView : nullptr;
            return view != nullptr;
        },
        "the item page's list open"));
    Frames(30);
    EXPECT_EQ(view->GetTabIndex(), 0);
    struct Step {
        uint32_t key;
        int32_t tab;
    };
    for (const Step step : {Step{0x27, 1}, Step{0x25, 0}, Step{0x25, 8}, Step{0x27, 0}}) {
        test::MainMenuKeys::Tap(step.key);
        Frames(4);
        EXPECT_EQ(view->GetTabIndex(), step.tab) << step.key;
    }
    test::MainMenuKeys::Tap(0x1B);
    Frames(30);
    test::MainMenuKeys::Tap(0x1B);
    EXPECT_TRUE(RunUntil([] { return vesk::FindScene("SceneMenu"_h) == nullptr; }, "the main menu's scene ended"));
}

}  // namespace
}  // namespace varo
