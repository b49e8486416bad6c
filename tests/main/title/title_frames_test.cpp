// The boot into the title, the title's menus (agreement, load) and saves through the store, on the
// program resting at the title's menu. The boot road test beside this file runs the built program
// itself.
#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <string>
#include <vector>

#include "engine/app/app_main.h"
#include "engine/app/frame_loop.h"
#include "engine/camera/camera.h"
#include "engine/camera/camera_setting.h"
#include "engine/file/res_list.h"
#include "engine/file/res_load_manager.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/input/input_ctrl_list.h"
#include "engine/input/input_device_set.h"
#include "engine/input/mouse.h"
#include "engine/input/res_input_ctrl.h"
#include "engine/menu/menu_anime.h"
#include "engine/menu/menu_cursor.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/menu_ref_model_primitive.h"
#include "engine/menu/menu_ref_model_text.h"
#include "engine/menu/menu_render.h"
#include "engine/menu/text/font_utility.h"
#include "engine/menu/text/res_font.h"
#include "engine/model/anime/animation.h"
#include "engine/model/model_component.h"
#include "engine/model/render_event.h"
#include "engine/object/map_controller.h"
#include "engine/object/object.h"
#include "engine/object/property/system_global_param.h"
#include "engine/render/device/device_unit.h"
#include "engine/render/draw/draw_context.h"
#include "engine/render/occlusion.h"
#include "engine/render/render_target.h"
#include "engine/runtime/frame_clock.h"
#include "engine/save/steam_utility.h"
#include "engine/script/common_module_lua.h"
#include "engine/script/res_script_kinds.h"
#include "engine/script/sequence_runner.h"
#include "game/app/display_targets.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/data_groups.h"
#include "game/data/events/trigger_config.h"
#include "game/data/game_data_root.h"
#include "game/data/menus/menu_tables.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "game/menu/lua_menu_object.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "game/menu/menu_slice_property.h"
#include "game/menu/menu_text_resolve.h"
#include "game/menu/windows/menu_eula_view.h"
#include "game/menu/windows/menu_general_window.h"
#include "game/menu/windows/save_load_menu.h"
#include "game/object/property_values.h"
#include "game/save/access/item_queries.h"
#include "game/save/access/party_phase_operations.h"
#include "game/save/game_data_container.h"
#include "game/save/game_save_control.h"
#include "game/save/play_controller.h"
#include "game/save/play_state.h"
#include "game/save/save_request_manager.h"
#include "game/save/system_save_data.h"
#include "game/scene/scene_creators.h"
#include "game/scene/scene_manager.h"
#include "game/scene/scenes/scene_main.h"
#include "game/scene/scenes/scene_rpg.h"
#include "game/scene/scenes/scene_title.h"
#include "game/sound/game_sound_manager.h"
#include "game/system/game_system_registry.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/party/field_party.h"
#include "game/world/scene_state_trg.h"
#include "platform/input/input_devices.h"
#include "platform/input/keyboard_mouse.h"
#include "platform/store/store.h"
#include "tests/support/font_draw_snapshots.h"
#include "tests/support/peek/engine/menu/menu_cursor_peek.h"
#include "tests/support/peek/game/menu/menu_slice_property_peek.h"
#include "tests/support/peek/game/menu/windows/menu_eula_view_peek.h"
#include "tests/support/peek/game/menu/windows/save_load_menu_peek.h"
#include "tests/support/program_fixture.h"

namespace varo {
namespace {

using ::test::ClearFontDrawSnapshots;
using ::test::FindFontDrawSnapshot;
using ::test::FontDrawSnapshot;

using varo::operator""_h;

class TitleFrames : public test::ProgramFrames {
protected:
    // Frames until the agreement screen's layer is open: the layer, or null (the test failing).
    static CMenuLayerObject* FramesUntilTheAgreementLayerOpens() {
        CMenuLayerObject* layer = nullptr;
        RunUntil(
            [&layer] {
                CMenuObject* menu = GetMenuObject("end_user_license_menu"_h);
                layer = menu != nullptr ? menu->FindLayerObject("end_user_license"_h, 0) : nullptr;
                return layer != nullptr && layer->IsOpened();
            },
            "the agreement layer to open");
        return layer != nullptr && layer->IsOpened() ? layer : nullptr;
    }
};

// The store platform layer starts with the program; each frame runs its pump, which delivers
// the stats and carries out a requested stats store.
TEST_F(TitleFrames, TheFramesRunTheStorePlatformStep) {
    ASSERT_TRUE(IsPlatformInitialised());
    EXPECT_EQ(GetPlatformGameLanguage(), 1);  // the sample setting's "english"
    test::StoreFolderScope store;
    const uint32_t runs = plat::store::GetStoreCallbackRuns();
    Frames(3);
    EXPECT_EQ(plat::store::GetStoreCallbackRuns(), runs + 3);
    EXPECT_NE(GetSteamUtility().m_statsUser, 0u);
    // A save's closing file may have started the 3-second interval between stores: this test
    // measures one store, not that interval.
    GetSteamUtility().m_storeCooldown = 0.0f;
    const uint32_t stores = plat::store::GetStatsStoreCount();
    RequestStatsStore();
    Frames(2);
    EXPECT_EQ(plat::store::GetStatsStoreCount(), stores + 1);
}

// The start-up makes the save request manager over the store's remote storage; the frames run
// a save and a load of a slot through the platform's pump.
TEST_F(TitleFrames, TheFramesRunASaveAndALoadThroughTheStore) {
    ASSERT_TRUE(vesk::CSaveRequestManager::IsCreated());
    test::StoreFolderScope store;
    const std::string bytes = "a game in slot 3";
    vesk::SAVE_WRITE_PARAM write;
    write.slotNumber = 3;
    write.data = bytes.data();
    write.size = static_cast<uint32_t>(bytes.size());
    const uint32_t save = vesk::CSaveRequestManager::RequestSave(write, true);
    ASSERT_NE(save, 0u);
    EXPECT_TRUE(CanEndNow() == false);  // a quit waits for the save
    for (int i = 0; i < 20 && vesk::CSaveRequestManager::GetRequestState(save) == vesk::kSaveRequestRunning; ++i) Frames(1);
    EXPECT_EQ(vesk::CSaveRequestManager::GetRequestState(save), vesk::kSaveRequestSucceeded);
    vesk::CSaveRequestManager::ReleaseRequest(save);
    vesk::SAVE_READ_PARAM read;
    read.slotNumber = 3;
    const uint32_t load = vesk::CSaveRequestManager::RequestLoad(read, true);
    for (int i = 0; i < 20 && vesk::CSaveRequestManager::GetRequestState(load) == vesk::kSaveRequestRunning; ++i) Frames(1);
    const void* data = nullptr;
    uint32_t size = 0;
    ASSERT_TRUE(vesk::CSaveRequestManager::GetLoadedData(load, data, size));
    EXPECT_EQ(std::string(static_cast<const char*>(data), size), bytes);
    vesk::CSaveRequestManager::ReleaseRequest(load);
    EXPECT_TRUE(CanEndNow());
}

// The installation's options, saved and read back through the frames, set the application's
// display settings the renderer reads: the texture level's filtering and the shadow targets' size.
TEST_F(TitleFrames, ALoadedSystemFileSetsTheDisplaySettings) {
    vesk::GameSaveControl& control = vesk::GetGameSaveControl();
    for (int i = 0; i < 20 && vesk::IsAnySaveSlotBusy(control); ++i) Frames(1);
    test::StoreFolderScope store;
    vesk::CSystemSaveData& system = vesk::GetGameDataContainer()->systemSaveData;
    const vesk::CSystemSaveData before = system;
    const AppDisplaySettings display = GetAppDisplaySettings();
    CSystemGlobalParam& options = GetSystemGlobalParam();
    const CSystemGlobalParam optionsBefore = options;
    vesk::IDisplayTargetHost* host = vesk::GetDisplayTargetHost();
    ASSERT_NE(host, nullptr);
    const uint16_t shadowBefore = host->GetTarget(kRT_Shadow).width;
    system.m_TextureQuality = 0;
    system.m_ShadowQuality = 0;
    ASSERT_TRUE(vesk::SaveSystemData(control));
    for (int i = 0; i < 20 && vesk::IsAnySaveSlotBusy(control); ++i) Frames(1);
    SetAppDisplaySettings({2, 2});
    options.textureFiltering = 2;
    system.m_TextureQuality = 1;
    ASSERT_TRUE(vesk::RequestLoadSystemData(control, false));
    for (int i = 0; i < 20 && vesk::IsAnySaveSlotBusy(control); ++i) Frames(1);
    Frames(1);
    EXPECT_EQ(system.m_TextureQuality, 0);
    EXPECT_EQ(GetAppDisplaySettings().textureQuality, 0);
    EXPECT_EQ(GetAppDisplaySettings().shadowSetting, 0);
    EXPECT_EQ(options.textureFiltering, 0);
    EXPECT_EQ(options.m_renderTargetGroupSize, 1024);
    for (uint32_t i = kRT_Shadow; i <= 17; ++i) EXPECT_EQ(host->GetTarget(i).width, 1024) << i;

    // The program's targets go back to their size before the shared options do.
    options.m_renderTargetGroupSize = shadowBefore;
    Frames(1);
    EXPECT_EQ(host->GetTarget(kRT_Shadow).width, shadowBefore);
    options = optionsBefore;
    system = before;
    SetAppDisplaySettings(display);
}

// The start-up asks for the system data; a whole game saved through the frames loads back
// into the live game's parts.
TEST_F(TitleFrames, AWholeSaveIsLoadedIntoTheLiveGame) {
    ASSERT_TRUE(vesk::IsGameSystemCreated(vesk::kGameSystemGameDataRoot));
    ASSERT_TRUE(vesk::IsGameSystemCreated(vesk::kGameSystemSaveControl));
    vesk::GameSaveControl& control = vesk::GetGameSaveControl();
    ASSERT_NE(control.snapshot, nullptr);
    for (int i = 0; i < 20 && vesk::IsAnySaveSlotBusy(control); ++i) Frames(1);
    EXPECT_FALSE(vesk::IsAnySaveSlotBusy(control));  // the start-up's system requests are done
    test::StoreFolderScope store;
    vesk::GameDataTableSet& game = *vesk::GetGameDataContainer();
    const int32_t money = game.playData.m_Permanent.money;
    game.playData.m_Permanent.money = 4321;
    game.flagStatus.SetIntFlag(5, 77);
    ASSERT_TRUE(vesk::SaveGame(control, 6, 0, false, nullptr));
    for (int i = 0; i < 20 && vesk::IsAnySaveSlotBusy(control); ++i) Frames(1);
    EXPECT_GT(plat::store::RemoteSize("USERDATA06/data.bin"), 0);
    game.playData.m_Permanent.money = 1;
    game.flagStatus.SetIntFlag(5, 0);
    // The scenes stay as they are: the field restart a load asks for is counted here instead.
    struct : vesk::ISaveSceneHost {
        void RestartFieldSceneFromLoadedGame() override { ++restarts; }
        int restarts = 0;
    } host;
    vesk::ISaveSceneHost* const programHost = vesk::GetSaveSceneHost();
    EXPECT_NE(programHost, nullptr);  // the start-up's: a load restarts the field scene
    vesk::SetSaveSceneHost(&host);
    ASSERT_TRUE(vesk::LoadSaveSlot(6));  // as the title loads a slot
    for (int i = 0; i < 20 && !vesk::HasLoadedGame(control); ++i) Frames(1);
    vesk::SetSaveSceneHost(programHost);
    EXPECT_EQ(host.restarts, 1);
    EXPECT_TRUE(vesk::IsPlayControllerBusy());  // the loaded game waits for the field
    ASSERT_TRUE(vesk::ApplyLoadedSave(control));
    EXPECT_FALSE(vesk::IsPlayControllerBusy());
    EXPECT_EQ(game.playData.m_Permanent.money, 4321);
    EXPECT_EQ(game.flagStatus.GetIntFlag(5), 77);
    EXPECT_EQ(game.playRun.phaseUpdateMode, vesk::PlayRunState::kPhaseAfterLoad);
    game.playData.m_Permanent.money = money;
    game.flagStatus.SetIntFlag(5, 0);
    // No field start took the loaded game up: the next field starts a new one.
    game.playRun = vesk::PlayRunState{};
}

// The save menu over the program's frames, driven by a scripted input file on the input layer
// through the sample menu control: down one row, decide, and the game is saved into slot 1.
class MenuHostStub final : public vesk::ISaveLoadMenuHost {
public:
    bool IsMenuOpen(const char* name) override { return std::string(name) == "system_menu"; }
    void CloseMenu(const char* name) override { closed.push_back(name); }
    void SuspendField() override {}
    void ResumeField() override {}
    void OpenWindow(const vesk::SaveLoadWindow& window) override {
        windows.push_back(window.text);
        answer = window.replaceable ? -1 : 0;  // every question answered "yes" at once
    }
    void CloseWindow() override {}
    int32_t GetWindowAnswer() override { return answer; }
    bool IsFadeBlack() override { return false; }
    bool IsFadeDone() override { return true; }
    void FadeIn(float) override {}
    void FadeOut(float) override {}
    void PlaySound(const char*) override {}
    void SetLoadSlotValue(int32_t) override {}
    void RedrawItems() override {}
    std::vector<std::string> closed, windows;
    int32_t answer = -1;
};

TEST_F(TitleFrames, TheSaveMenuFollowsAScriptedInputFile) {
    test::StoreFolderScope store;
    CResInputCtrl* menuMap = TResListRegistry<CResInputCtrl>::GetGlobalList().FindByHash("MAIN_MENU"_h);
    ASSERT_NE(menuMap, nullptr);
    CInputCtrl* input = GetInputCtrlList().Insert(CInputCtrlList::kTimerAllocatorId, "SAVE_MENU"_h, menuMap);
    ASSERT_NE(input, nullptr);
    input->SetEnabled(true);
    MenuHostStub host;
    vesk::CMenuSaveLoadListView view(host, vesk::GetGameSaveControl(), input);
    ASSERT_TRUE(view.Setup({false, 0, 0}));
    for (int i = 0; i < 100 && view.GetScreenState() != 5; ++i) {
        Frames(1);
        view.Update(kFirstFrameTime);
    }
    ASSERT_EQ(view.GetScreenState(), 5);
    test::InputScript script;
    ASSERT_TRUE(script.Load("2 key DOWN down\n3 key DOWN up\n5 key RETURN down\n6 key RETURN up\n"));
    while (script.GetFrame() < 200 && host.windows.back() != "sysmes_save_window_msg_02") {
        script.Step();
        view.Update(kFirstFrameTime);
    }
    EXPECT_TRUE(script.IsFinished());
    EXPECT_EQ(view.GetCursor(), 1);
    EXPECT_EQ(host.windows.back(), "sysmes_save_window_msg_02");
    EXPECT_GT(plat::store::RemoteSize("USERDATA01/data.bin"), 0);
    view.Detach();
    EXPECT_TRUE(GetInputCtrlList().Remove("SAVE_MENU"_h));
}

// The start-up made the main scene; the frames work off its start, wait for its data and then
// start the title on top of it, and both are stepped from then on.
TEST_F(TitleFrames, TheBootRunsThroughTheMainSceneIntoTheTitle) {
    vesk::CSceneManager* scenes = vesk::GetSceneManager();
    ASSERT_NE(scenes, nullptr);
    for (int i = 0; i < 600 && vesk::FindScene("SceneTitle"_h) == nullptr; ++i) Frames(1);
    Frames(1);
    const vesk::CScene* main = vesk::FindScene("SceneMain"_h);
    const vesk::CScene* title = vesk::FindScene("SceneTitle"_h);
    ASSERT_NE(main, nullptr);
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(main->m_ready && main->m_active);
    EXPECT_TRUE(title->m_started && title->m_ready);
    EXPECT_EQ(title->m_pParent, main);
    EXPECT_EQ(scenes->m_current.nameHash, "SceneTitle"_h);
    // The main scene waited for the common script modules and the sound banks it asked for.
    const CCommonModuleLua* modules = GetCommonModuleLua();
    ASSERT_NE(modules, nullptr);
    ASSERT_EQ(modules->GetModuleCount(), 1u);
    EXPECT_TRUE(modules->GetModule(0)->IsLoaded());
    const vesk::CGameSoundManager* sound = vesk::GetGameSoundManager();
    ASSERT_NE(sound, nullptr);
    for (const char* bank : vesk::kBootSoundBanks) EXPECT_TRUE(sound->HasSoundBank(bank)) << bank;
    // The resident menu of the menu table runs before the title starts; after a field an earlier
    // test ran it waits, empty, for the next field to show it.
    const varo::CMenuObject* resident = varo::GetMenuObject("rpg_info_window"_h);
    ASSERT_NE(resident, nullptr);
    EXPECT_TRUE(resident->IsRunning() || resident->m_parked != 0);

    // The first title's start-up states (save check, logos, the notice that closes itself, the
    // patch notes, closed by the decide key) end at the title menu; a new game chosen there with
    // the keys ends the title and starts the field on the main scene.
    vesk::SetMenuInputLock(false);
    const auto* machine = &static_cast<const vesk::CSceneTitle*>(title)->m_machine;
    for (int i = 0; i < 3000 && machine->GetCurrentNumber() != vesk::kTitleMain; ++i) {
        if (machine->GetCurrentNumber() == vesk::kTitleShowReleaseNotes) {
            const varo::CMenuObject* notes = varo::GetMenuObject("general_window"_h);
            if (notes != nullptr && notes->CanAcceptCommand()) PressKey(0x0D);
        }
        Frames(1);
    }
    ASSERT_EQ(machine->GetCurrentNumber(), vesk::kTitleMain);
    // The start-up's system requests (the main scene's read, the title's check and any rewrite)
    // are all done, none left failed.
    EXPECT_FALSE(vesk::IsPlayControllerBusy());
    EXPECT_EQ(vesk::GetPlayController().error, 0);
    const auto* scene = static_cast<const vesk::CSceneTitle*>(title);
    const varo::CMenuObject* window = varo::GetMenuObject(scene->m_menuWindowId);
    ASSERT_NE(window, nullptr);
    for (int i = 0; i < 600 && !window->CanAcceptFocus(); ++i) Frames(1);
    const varo::CMenuLayerObject* items = window->FindLayerInstance(scene->m_menuLayout, 0);
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->m_cursor, 0u);
    PressKey(0x28);  // down: the second item
    EXPECT_EQ(items->m_cursor, 1u);
    PressKey(0x26);  // up: back on the new game
    EXPECT_EQ(items->m_cursor, 0u);
    PressKey(0x26);  // up again: a fresh press wraps to the last item, and down comes back
    EXPECT_EQ(items->m_cursor, static_cast<uint32_t>(items->m_focusCount - 1));
    PressKey(0x28);
    EXPECT_EQ(items->m_cursor, 0u);
    PressKey(0x0D);  // the title menu's script takes the new game; the title fades out and ends
    for (int i = 0; i < 600 && vesk::FindScene("SceneRpg"_h) == nullptr; ++i) Frames(1);
    Frames(1);
    EXPECT_EQ(vesk::FindScene("SceneTitle"_h), nullptr);
    ASSERT_NE(vesk::FindScene("SceneRpg"_h), nullptr);
    EXPECT_EQ(vesk::FindScene("SceneRpg"_h)->m_pParent, main);
}

// The title's agreement state opens the agreement menu: its layer asks for the layout model the
// menu data names, the frames set the model up, the layer builds its parts from it (a text per
// text node, the agree button's area from the collision setting) and opens, and the agreement
// view on the model learns its layer and sets itself up on it, with its lines from the menu's
// text file. Closing the menu ends the state with the agreement recorded.
TEST_F(TitleFrames, TheTitleAgreementMenuLoadsItsLayoutAndSetsUpItsView) {
    const vesk::CSceneTitle* title = RunToTitleMenu();
    ASSERT_NE(title, nullptr);
    // A screen that ends while its text file is still on its way ends that load, so nothing is
    // delivered into it once it has gone (it ends before its layers ask for their layout model).
    vesk::CMenuController* menus = vesk::GetMenuController();
    CResLoadManager* loads = CResLoadManager::GetCurrent();
    ASSERT_NE(menus, nullptr);
    ASSERT_NE(loads, nullptr);
    ASSERT_TRUE(menus->OpenScreen("end_user_license_menu"_h, 0));
    EXPECT_NE(loads->Find("end_user_license_menu"_h), nullptr);  // asked for with the screen
    ASSERT_TRUE(menus->CloseScreen("end_user_license_menu"_h));
    EXPECT_EQ(loads->Find("end_user_license_menu"_h), nullptr);
    Frames(5);  // the closed screen's object goes; a stray delivery would reach freed memory
    EXPECT_EQ(menus->GetMenuText("end_user_license_menu"_h, "main_text_en"_h, 0), nullptr);
    ASSERT_EQ(RunToTitleMenu(), title);

    ASSERT_TRUE(vesk::PropertyValues::Put("TitleNextState"_h, 0, ParamValue::Int(vesk::kTitleEndUserLicense)));
    for (int i = 0; i < 300 && title->m_machine.GetCurrentNumber() != vesk::kTitleEndUserLicense; ++i) Frames(1);
    ASSERT_EQ(title->m_machine.GetCurrentNumber(), vesk::kTitleEndUserLicense);
    CMenuLayerObject* layer = nullptr;
    vesk::CMenuEulaView* view = nullptr;
    for (int i = 0; i < 600 && (view == nullptr || view->m_isSetup != 1 || !layer->IsOpened()); ++i) {
        Frames(1);
        CMenuObject* menu = GetMenuObject("end_user_license_menu"_h);
        layer = menu != nullptr ? menu->FindLayerObject("end_user_license"_h, 0) : nullptr;
        CObject* model = layer != nullptr ? layer->GetModelObject() : nullptr;
        view = model != nullptr ? static_cast<vesk::CMenuEulaView*>(model->FindProperty("CMenuEulaView"_h)) : nullptr;
    }
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->m_isSetup, 1);
    EXPECT_FALSE(layer->IsLoading());
    EXPECT_FALSE(layer->IsSetupPending());
    EXPECT_TRUE(layer->IsOpened());
    EXPECT_TRUE(layer->IsShown());
    EXPECT_TRUE(layer->IsDrawn());
    EXPECT_EQ(view->m_menuObjName, "end_user_license_menu"_h);
    EXPECT_EQ(view->m_menuLayerName, "end_user_license"_h);
    EXPECT_EQ(view->FindLayer(), layer);
    EXPECT_EQ(view->m_fScissorRectW, 640.0f);  // the scissor area node's extent
    EXPECT_EQ(view->m_fScissorRectH, 400.0f);
    // Two text nodes, sorted by name hash; the message text is the view's template.
    ASSERT_EQ(layer->m_textCount, 2u);
    EXPECT_LT(layer->m_texts[0].nameHash, layer->m_texts[1].nameHash);
    const MENU_LAYER_TEXT* message = FindMenuLayerText(*layer, "_text_mess"_h);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(FindMenuText(*layer, "_text_mess"_h, 0), message->text);
    const CMenuTextObject* text = GetMenuText(message->text);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->boxHeight, 400.0f);
    EXPECT_EQ(text->style.fontId, "inventory_category_font"_h);  // the model has no text setting
    ASSERT_NE(text->part, nullptr);
    EXPECT_EQ(text->part->GetFont(), FindFont("inventory_category_font"_h));  // a style of the font file
    EXPECT_NE(text->part->GetFont(), nullptr);
    ASSERT_EQ(layer->m_areaCount, 1u);
    EXPECT_EQ(layer->m_areas[0].nameHash, "_col_agree"_h);
    EXPECT_EQ(layer->m_areas[0].focusPos, 0);
    EXPECT_EQ(layer->m_areas[0].priority, 1);
    EXPECT_EQ(layer->m_areas[0].isCommand, 1);
    // The area's shape, a collision component on a child object of the layer's model, is what the
    // pointer is tested against below.
    ASSERT_NE(layer->m_areas[0].shape, nullptr);
    EXPECT_EQ(layer->m_areas[0].shape->GetObject()->GetParent(), layer->m_model);

    // Set up with an area, the layer joined the controller's pointer list; the frame's hit test
    // (phase 0x1, before the input) finds the pointer over the agree button and not beside it.
    IMenuController* installed = GetCurrentMenuController();
    ASSERT_NE(installed, nullptr);
    const uint32_t listed = installed->GetMenuCollision().GetCount();
    EXPECT_GE(listed, 1u);
    MENU_CLIP_RECT agree;
    ASSERT_TRUE(GetMenuLayerBoneRect(*layer, layer->m_areas[0].nodeIndex, &agree));
    const CMouse* mouse = GetMouse();
    ASSERT_NE(mouse, nullptr);
    // The window maps screen pixels linearly onto the mouse's coordinates: two probes give it.
    int32_t restoreX = 0, restoreY = 0;
    const bool hadCursor = plat::input::GetCursorPos(&restoreX, &restoreY);
    auto probe = [&](int32_t x, int32_t y) {
        plat::input::SetCursorScreenPos(x, y);
        Frames(1);
        return *mouse->GetCursorPosition();
    };
    const MouseCursorPos p0 = probe(100, 100);
    const MouseCursorPos p1 = probe(300, 300);
    ASSERT_NE(p1.x, p0.x);
    ASSERT_NE(p1.y, p0.y);
    const float sx = (p1.x - p0.x) / 200.0f, sy = (p1.y - p0.y) / 200.0f;
    const int32_t ax = 100 + static_cast<int32_t>(std::lround((agree.x - p0.x) / sx));
    const int32_t ay = 100 + static_cast<int32_t>(std::lround((agree.y - p0.y) / sy));
    probe(ax, ay);
    EXPECT_EQ(layer->m_hits[0].area, 0) << mouse->GetCursorPosition()->x << "," << mouse->GetCursorPosition()->y;
    EXPECT_TRUE(layer->IsPointerOver());
    probe(ax, ay + static_cast<int32_t>(std::lround(agree.h / sy)));
    EXPECT_EQ(layer->m_hits[0].area, -1);
    EXPECT_FALSE(layer->IsPointerOver());
    if (hadCursor) plat::input::SetCursorScreenPos(restoreX, restoreY);

    // The agreement's lines come from the menu's text file in the current language, read with the
    // screen: the entries joined, one line per "\n" pair, a line running on across entries.
    IMenuController* controller = GetCurrentMenuController();
    ASSERT_NE(controller, nullptr);
    const char* first = controller->GetMenuText("end_user_license_menu"_h, "main_text_en"_h, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first, "By choosing Agree you accept ");
    EXPECT_EQ(controller->GetMenuText("end_user_license_menu"_h, "main_text_en"_h, 7), nullptr);
    EXPECT_EQ(controller->GetMenuText("title_menu_win"_h, "main_text_en"_h, 0), nullptr);
    ASSERT_EQ(view->GetLineCount(), 6u);
    const vesk::EULA_LINE& line = vesk::MenuEulaViewPeek::GetLines(*view)[2];
    EXPECT_EQ(std::string(view->GetText() + line.offset, line.length),
              "By choosing Agree you accept these sample terms.");
    const CMenuTextObject* shown = GetMenuText(line.text);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(std::string(shown->text, shown->textLength), "By choosing Agree you accept these sample terms.");
    EXPECT_EQ(shown->style.fontId, text->style.fontId);  // the template's settings
    // The layer's title text, which has no text setting, is drawn as glyphs with its font.
    ClearFontDrawSnapshots();
    FontDrawSnapshot drawn{};
    EXPECT_TRUE(RunUntil([&] { return FindFontDrawSnapshot("Sample Agreement", &drawn); }, "the title drawn", 60));
    EXPECT_GE(drawn.quadCount, 15u);
    // So are the agreement's lines, each through a part like the template's, one line lower each.
    FontDrawSnapshot body{};
    EXPECT_TRUE(RunUntil([&] { return FindFontDrawSnapshot("By choosing Agree", &body); }, "a body line drawn", 60));
    EXPECT_EQ(std::string(body.text), "By choosing Agree you accept these sample terms.");
    FontDrawSnapshot firstLine{};
    EXPECT_TRUE(FindFontDrawSnapshot("Sample End User License Agreement", &firstLine));
    EXPECT_GT(body.originY, firstLine.originY);  // two lines lower on the screen

    vesk::CloseMenuScreen("end_user_license_menu"_h);
    for (int i = 0; i < 300 && title->m_machine.GetCurrentNumber() == vesk::kTitleEndUserLicense; ++i) Frames(1);
    EXPECT_EQ(title->m_machine.GetCurrentNumber(), vesk::kTitleSaveMessage);
    EXPECT_EQ(title->m_agreementAccepted, 1);
    EXPECT_EQ(GetMenuObject("end_user_license_menu"_h), nullptr);
    EXPECT_EQ(installed->GetMenuCollision().GetCount(), listed - 1);  // the screen's end took it out
    EXPECT_EQ(controller->GetMenuText("end_user_license_menu"_h, "main_text_en"_h, 1), nullptr);
    EXPECT_NE(RunToTitleMenu(), nullptr);
}

// The title menu's layout: each item of the title's layout (with saves or without) is a copy of
// one panel, read from its layout file, placed by the menu's script in a column on the reference
// screen (top-left origin, a layout's y minus its screen row) and seen through the 2D menu camera,
// its name on the panel's text node.
TEST_F(TitleFrames, TheTitleMenusItemsStandOnTheirPanelsInAColumnWithTheirNames) {
    const vesk::CSceneTitle* title = RunToTitleMenu();
    ASSERT_NE(title, nullptr);
    const bool saves = title->m_menuLayout == "title_menu"_h;
    ASSERT_TRUE(saves || title->m_menuLayout == "title_menu_nosave"_h);
    const std::vector<std::string> names = saves ? std::vector<std::string>{"New Game", "Load Game", "Options", "Licence"}
                                                 : std::vector<std::string>{"New Game", "Options", "Licence"};
    for (uint32_t copy = 0; copy < names.size(); ++copy) {
        SCOPED_TRACE(copy);
        const CMenuLayerObject* item = vesk::FindMenuLayerObject(title->m_menuWindowId, title->m_menuLayout, copy);
        ASSERT_NE(item, nullptr);
        ASSERT_NE(item->m_model, nullptr) << "the layout was read";
        EXPECT_FLOAT_EQ(item->m_model->GetLocalPos().x, 720.0f);
        EXPECT_FLOAT_EQ(item->m_model->GetLocalPos().y, -640.0f - 76.0f * static_cast<float>(copy));
        const MENU_LAYER_TEXT* entry = FindMenuLayerText(*item, "_text_cmd"_h);
        const CMenuTextObject* text = entry != nullptr ? GetMenuText(entry->text) : nullptr;
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(std::string(text->text != nullptr ? text->text : ""), names[copy]);
        const auto* render = dynamic_cast<const CMenuRenderComponent*>(item->m_model->FindProperty("CMenuRenderComponent"_h));
        ASSERT_NE(render, nullptr);
        const auto* camera = static_cast<const CAMERA_SETTING*>(render->GetRequest().m_pCameraSetting);
        ASSERT_NE(camera, nullptr);
        EXPECT_EQ(camera->kindHash, "2d"_h);
    }
    // The subtitle window, made with the resident menus and open with them, shows no frame while
    // no subtitle plays (it would stand empty over the title).
    const CMenuLayerObject* subtitle = vesk::FindMenuLayerObject("talk_window_subtitle"_h, "talk_window_subtitle"_h, 0);
    ASSERT_NE(subtitle, nullptr);
    ASSERT_NE(subtitle->m_model, nullptr);
    EXPECT_FALSE(subtitle->IsNodeVisible("_win02_frame"_h));
}

// Every text the program has laid out since it started (the boot, the title and its menus, the
// agreement's title and lines, and what earlier tests of this program showed) found each of its
// characters in the sample font: a character the font lacks would be drawn and measured as the
// font's first glyph, a space.
TEST_F(TitleFrames, EveryTextShownFindsEachOfItsCharactersInTheFont) {
    const vesk::CSceneTitle* title = RunToTitleMenu();
    ASSERT_NE(title, nullptr);
    ClearFontDrawSnapshots();
    ASSERT_TRUE(vesk::PropertyValues::Put("TitleNextState"_h, 0, ParamValue::Int(vesk::kTitleEndUserLicense)));
    FontDrawSnapshot body{};
    EXPECT_TRUE(RunUntil([&] { return FindFontDrawSnapshot("By choosing Agree", &body); }, "a body line drawn", 600));
    // Its glyphs are the letters' own: "y" is no blank like the space after it.
    ASSERT_GE(body.quadCount, 4u);
    EXPECT_EQ(body.quads[1].code, static_cast<uint32_t>('y'));
    EXPECT_EQ(body.quads[2].code, static_cast<uint32_t>(' '));
    EXPECT_GT(body.quads[1].x1 - body.quads[1].x0, body.quads[2].x1 - body.quads[2].x0);
    uint32_t lastCode = 0;
    EXPECT_EQ(varo::CountMissingGlyphLookups(&lastCode), 0u)
        << "a text drew a character the font lacks, the last one 0x" << std::hex << lastCode;

    vesk::CloseMenuScreen("end_user_license_menu"_h);
    for (int i = 0; i < 300 && title->m_machine.GetCurrentNumber() == vesk::kTitleEndUserLicense; ++i) Frames(1);
    EXPECT_EQ(title->m_machine.GetCurrentNumber(), vesk::kTitleSaveMessage);
    EXPECT_NE(RunToTitleMenu(), nullptr);
}

// A save chosen in the title's load menu is read through the store; the title then ends and the
// field starts on the main scene, with the loaded game waiting for it.
TEST_F(TitleFrames, ASaveLoadedFromTheTitleStartsTheField) {
    const vesk::CSceneTitle* title = RunToTitleMenu();
    ASSERT_NE(title, nullptr);
    vesk::GameSaveControl& control = vesk::GetGameSaveControl();
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    ASSERT_NE(data, nullptr);
    data->playData.m_Permanent.m_MonuCnt = 42;  // what the save carries
    ASSERT_TRUE(vesk::SaveGame(control, 7, 0, false, nullptr));
    for (int i = 0; i < 20 && vesk::IsAnySaveSlotBusy(control); ++i) Frames(1);
    ASSERT_GT(plat::store::RemoteSize("USERDATA07/data.bin"), 0);
    data->playData.m_Permanent.m_MonuCnt = 0;
    ASSERT_TRUE(vesk::PropertyValues::Put("TitleNextState"_h, 0, ParamValue::Int(vesk::kTitleLoadMenu)));
    for (int i = 0; i < 300 && title->m_machine.GetCurrentNumber() != vesk::kTitleLoadMenu; ++i) Frames(1);
    ASSERT_EQ(title->m_machine.GetCurrentNumber(), vesk::kTitleLoadMenu);
    // The load menu's script names the slot and closes its menu.
    ASSERT_TRUE(vesk::PropertyValues::Put("SaveLoadMenu_LoadSlot"_h, 0, ParamValue::Int(7)));
    vesk::CloseMenuScreen("save_load_menu"_h);
    for (int i = 0; i < 300 && vesk::FindScene("SceneRpg"_h) == nullptr; ++i) Frames(1);
    Frames(1);
    EXPECT_EQ(vesk::FindScene("SceneTitle"_h), nullptr);
    const vesk::CScene* field = vesk::FindScene("SceneRpg"_h);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->m_pParent, vesk::FindScene("SceneMain"_h));
    // The loaded game waits in the save flow until the field is ready: the field takes it up
    // then, freeing the slot.
    for (int i = 0; i < 600 && !field->m_ready; ++i) Frames(1);
    EXPECT_TRUE(field->m_ready);
    EXPECT_FALSE(vesk::HasLoadedGame(control));
    EXPECT_EQ(data->playData.m_Permanent.m_MonuCnt, 42);
    vesk::GetGameDataContainer()->playRun = vesk::PlayRunState{};
    // Back to a title at its menu. The field's end hid the resident info window's last layer:
    // the window stays for the next field to show again.
    EXPECT_NE(RunToTitleMenu(), nullptr);
    EXPECT_NE(varo::GetMenuObject("rpg_info_window"_h), nullptr);
}

// The first chapter's phase data as a change of phase loads it: the group "GameDataPhase" and the
// chapter's phase sequence by its named path, with the chapter tag. The sequence's "PhCmd_1_0",
// bound through the main command table, joins the hero to the party and files the map jump to
// the sample map.
TEST_F(TitleFrames, TheFirstChaptersPhaseCommandsJoinTheHeroAndJumpToTheSampleMap) {
    constexpr uint32_t kHero = "para_test_hero"_h;
    vesk::GameDataRoot* root = vesk::GetGameDataRoot();
    ASSERT_NE(root, nullptr);
    auto params = [root] { return root->GetTable<vesk::GDSCharaParam>(vesk::GameDataSlot::CharaParam); };
    for (int i = 0; i < 600 && (params() == nullptr || !params()->IsLoaded()); ++i) Frames(1);
    vesk::TextTagArgs tags;
    vesk::InitTextTagArgs(tags);
    tags.Add("CHAPTER"_h, "01");
    ASSERT_TRUE(vesk::RequestGameDataPhase(&tags));
    vrqCSequence_Res* phase = nullptr;
    ASSERT_TRUE(vesk::LoadNamedScript(&phase, "PhaseConfigSequence"_h, &tags));
    ASSERT_NE(phase, nullptr);
    for (int i = 0; i < 600 && (vesk::IsGameDataPhaseLoading() || !phase->IsLoaded()); ++i) Frames(1);
    ASSERT_TRUE(phase->IsLoaded());
    const auto* triggers = root->GetTable<vesk::GDSTriggerConfig>(vesk::GameDataSlot::PhaseTriggerConfig);
    ASSERT_NE(triggers, nullptr);
    EXPECT_NE(triggers->FindTriggerRow(60, 0, 0), nullptr);

    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    ASSERT_NE(data, nullptr);
    // The story's own join (when a new game ran before) is taken back to see this one.
    const bool storyHero = static_cast<bool>(data->partyStatus.FindRosterCharaById(kHero));
    if (storyHero) vesk::RemovePartyMemberAndChara(data->partyStatus.FindRosterCharaById(kHero), true);
    ASSERT_FALSE(data->charaStatus.HasCharaOfParam(0, kHero));
    const vesk::MapJumpRequest keptJump = vesk::GetScnStateTrg().m_mapJump;
    vesk::ClearMapJumpRequest(&vesk::GetScnStateTrg().m_mapJump);
    vrqCSequence_Obj sequence;
    ASSERT_TRUE(sequence.Init(2));
    ASSERT_TRUE(sequence.AddResource(phase->GetNameHash()));
    ASSERT_TRUE(sequence.Start("PhCmd_1_0"_h));
    EXPECT_FALSE(sequence.Run());  // to its end within the frame
    const vesk::MapJumpRequest& jump = vesk::GetScnStateTrg().m_mapJump;
    EXPECT_EQ(jump.state, vesk::kRequestWaiting);
    EXPECT_EQ(jump.destinationMap, "sample_map"_h);
    EXPECT_EQ(jump.hasPosition, 1);
    EXPECT_TRUE(data->charaStatus.HasCharaOfParam(0, kHero));
    const vesk::CharaHandle hero = data->partyStatus.FindRosterCharaById(kHero);
    EXPECT_TRUE(hero);
    EXPECT_NE(data->partyStatus.FindPartyMember(hero), nullptr);

    sequence.Clear();
    if (!storyHero) vesk::RemovePartyMemberAndChara(hero, true);
    vesk::GetScnStateTrg().m_mapJump = keptJump;
    ReleaseSequenceResource(&phase);
    vesk::ReleaseGameDataPhase();
    Frames(2);
}

// A loaded game whose save breaks the rules (a level above the cap) comes back within them: the
// field's start brings it up to date and jumps to the saved map (4, 5, 2, then free movement);
// the phase update free movement asks for then advances it without its commands.
TEST_F(TitleFrames, ALoadedGameComesBackWithinTheRulesAtItsSavedPlace) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    vesk::GameSaveControl& control = vesk::GetGameSaveControl();
    for (int i = 0; i < 20 && vesk::IsAnySaveSlotBusy(control); ++i) Frames(1);
    test::StoreFolderScope store;
    const vesk::CharaHandle hero = JoinTestHero();
    ASSERT_TRUE(hero);
    data->partyStatus.FindPartyMember(hero)->isLeader = true;
    data->charaStatus.GetCharaStatus(hero)->nowLv = 150;
    const vesk::ItemHandle sword = vesk::AddItemToInventory(3001, 1, nullptr);
    ASSERT_NE(data->inventoryStatus.GetEquipmentRecordOfHandle(sword), nullptr);
    data->inventoryStatus.GetEquipmentRecordOfHandle(sword)->status.quality[0] = 40;
    data->playData.m_Permanent.m_map_id = hash32("sample_map"_h);
    data->playData.m_Permanent.m_pos[0] = 2.0f;
    data->phaseStatus.SetCurrentPhaseNumber(10000);
    data->phaseStatus.SetNextPhaseNumber(10000);
    ASSERT_TRUE(vesk::SaveGame(control, 9, 0, false, nullptr));
    for (int i = 0; i < 20 && vesk::IsAnySaveSlotBusy(control); ++i) Frames(1);
    data->charaStatus.GetCharaStatus(hero)->nowLv = 1;
    // The load as the title makes it; the restart it asks for is counted, the loaded game then
    // taken up by the running field's start.
    struct : vesk::ISaveSceneHost {
        void RestartFieldSceneFromLoadedGame() override { ++restarts; }
        int restarts = 0;
    } host;
    vesk::ISaveSceneHost* const programHost = vesk::GetSaveSceneHost();
    vesk::SetSaveSceneHost(&host);
    ASSERT_TRUE(vesk::LoadSaveSlot(9));
    for (int i = 0; i < 20 && !vesk::HasLoadedGame(control); ++i) Frames(1);
    vesk::SetSaveSceneHost(programHost);
    ASSERT_TRUE(vesk::ApplyLoadedSave(control));
    EXPECT_EQ(data->charaStatus.GetCharaStatus(hero)->nowLv & 0xFFu, 150u);
    ASSERT_NE(data->inventoryStatus.GetEquipmentRecordOfHandle(sword), nullptr);
    EXPECT_EQ(data->inventoryStatus.GetEquipmentRecordOfHandle(sword)->status.quality[0], 40u);
    vesk::GetScnStateTrg().ResetSceneRequests();
    ChangeFieldState(*field, vesk::kFieldStateInit);
    const std::vector<uint8_t> expected{vesk::kFieldStateInit, vesk::kFieldStatePreMapJump, vesk::kFieldStateMapJump,
                                        vesk::kFieldStateMapInit, vesk::kFieldStateMoveMain};
    EXPECT_EQ(RunFieldStates(*field), expected);
    EXPECT_EQ(data->charaStatus.GetCharaStatus(hero)->nowLv & 0xFFu, 120u);
    ASSERT_NE(data->inventoryStatus.GetEquipmentRecordOfHandle(sword), nullptr);
    EXPECT_EQ(data->inventoryStatus.GetEquipmentRecordOfHandle(sword)->status.quality[0], 35u);
    // The hero leads and stands where the game was saved.
    const vesk::MapObject* leader = vesk::FindControlledMember(*vesk::GetScnGameWorld());
    ASSERT_NE(leader, nullptr);
    EXPECT_EQ(leader->handle, data->partyStatus.FindMemberWork(hero)->words[vesk::kMemberObjectHandle]);
    EXPECT_FLOAT_EQ(leader->placedPosition.x, 2.0f);
    uint32_t index = kInvalidMapIndex;
    EXPECT_EQ(CountActiveScnMaps("sample_map"_h, &index), 1u);
    EXPECT_EQ(vesk::GetScnGameWorld()->GetWorldMapIndex(), index);
    EXPECT_EQ(data->playRun.phaseUpdateMode, vesk::PlayRunState::kPhaseAfterLoad);

    ChangeFieldState(*field, vesk::kFieldStatePhaseUpdate);
    const std::vector<uint8_t> update{vesk::kFieldStatePhaseUpdate, vesk::kFieldStateMoveMain};
    EXPECT_EQ(RunFieldStates(*field), update);
    EXPECT_EQ(data->playRun.phaseUpdateMode, vesk::PlayRunState::kPhaseAdvance);
    EXPECT_EQ(data->playRun.phaseUpdateRequested, 0);
    EXPECT_EQ(data->phaseStatus.GetCurrentPhaseNumber(), 10000u);

    LeaveTestHero(hero);
    data->inventoryStatus.RemoveItem(sword, 1);
    vesk::GetScnStateTrg().ResetSceneRequests();
    data->playRun = vesk::PlayRunState{};
    // Back at the title, the map's model released by the frames that follow.
    ASSERT_NE(RunToTitleMenu(), nullptr);
}

// The title's load screen makes its list view on its list layer, with one item layer copy per
// row of its window; the menus' own input control moves the cursor through the frames (the window
// follows it), and deciding on a saved row asks through the general window: "general_window_ctrl"
// opens its yes/no layer with the first button ("yes") focused. Down moves the focus to "no" and
// decide answers it; asked again, cancel answers "no" too. Nothing is loaded, the window screen
// ends with its window and the list takes input again.
TEST_F(TitleFrames, TheLoadScreensListScrollsWithTheMenuInputAndReadsItsConfirm) {
    const vesk::CSceneTitle* title = RunToTitleMenu();
    ASSERT_NE(title, nullptr);
    test::StoreFolderScope store;
    vesk::GameSaveControl& control = vesk::GetGameSaveControl();
    ASSERT_TRUE(vesk::SaveGame(control, 5, 0, false, nullptr));
    for (int i = 0; i < 20 && vesk::IsAnySaveSlotBusy(control); ++i) Frames(1);
    ASSERT_GT(plat::store::RemoteSize("USERDATA05/data.bin"), 0);

    vesk::GetSaveLoadScreenState().loadMode = 1;
    ASSERT_TRUE(vesk::PropertyValues::Put("TitleNextState"_h, 0, ParamValue::Int(vesk::kTitleLoadMenu)));
    vesk::CMenuSaveLoad* screen = nullptr;
    for (int i = 0; i < 300 && (screen == nullptr || screen->GetOwnListView().GetScreenState() != 5); ++i) {
        Frames(1);
        screen = vesk::GetSaveLoadScreen();
    }
    ASSERT_NE(screen, nullptr);
    vesk::CMenuSaveLoadListView& view = screen->GetOwnListView();
    ASSERT_EQ(view.GetScreenState(), 5);
    EXPECT_EQ(vesk::MenuSaveLoadPeek::GetListView(*screen), &view);
    EXPECT_TRUE(view.IsSetUp());
    EXPECT_EQ(view.GetScroll().itemCount, 33);  // the autosave row and 32 user slots
    uint32_t rowPlaces = 0;
    for (uint32_t slot = 0; slot < vesk::CMenuSaveLoad::kVisibleRows; ++slot) {
        const CMenuLayerObject* item = screen->FindLayerInstance(vesk::CMenuSaveLoad::kItemLayer, slot);
        ASSERT_NE(item, nullptr) << slot;
        EXPECT_EQ(item->m_visible, 1) << slot;  // a row in every slot
        // Each row's panel stands at one of the places in the list's layout, one under the other
        // on the reference screen (which copy stands where follows the list's window).
        ASSERT_NE(item->m_model, nullptr) << slot;
        EXPECT_FLOAT_EQ(item->m_model->GetLocalPos().x, 360.0f) << slot;
        const float place = (-170.0f - item->m_model->GetLocalPos().y) / 152.0f;
        EXPECT_FLOAT_EQ(place, std::round(place)) << slot;
        EXPECT_TRUE(place >= 0.0f && place < 5.0f) << slot;
        rowPlaces |= 1u << static_cast<uint32_t>(std::lround(place) & 31);
    }
    EXPECT_EQ(rowPlaces, 0x1Fu) << "a row at each of the five places";
    view.SetSelectIndex(0);  // from the top of the list

    test::InputScript script;
    std::string lines;
    for (uint32_t press = 0; press < 6; ++press) {
        lines += std::to_string(2 + press * 3) + " key DOWN down\n" + std::to_string(3 + press * 3) + " key DOWN up\n";
    }
    lines += "22 key RETURN down\n23 key RETURN up\n";
    ASSERT_TRUE(script.Load(lines));
    const uint32_t windowsBefore = vesk::SaveLoadMenuHostPeek::GetWindowCount(screen->GetHost());
    while (script.GetFrame() < 21) script.Step();
    EXPECT_EQ(view.GetCursor(), 6);  // the row of slot 5
    EXPECT_EQ(view.GetFirstShownRow(), 2);  // the window of five rows followed the cursor
    EXPECT_EQ(view.GetScroll().cursorSlot, 1);
    while (script.GetFrame() < 60 &&
           vesk::SaveLoadMenuHostPeek::GetWindowCount(screen->GetHost()) == windowsBefore)
        script.Step();
    script.ApplyRemaining();  // the key let go
    EXPECT_TRUE(script.IsFinished());
    ASSERT_EQ(vesk::SaveLoadMenuHostPeek::GetWindowCount(screen->GetHost()), windowsBefore + 1);
    EXPECT_STREQ(screen->GetHost().GetLastWindow().text, "sysmes_save_window_msg_04");
    EXPECT_TRUE(screen->GetHost().GetLastWindow().yesNo);
    // The question, answered by a key script once its window has opened.
    const auto answer = [&](const std::string& keys) {
        vesk::CMenuGeneralWindow* window = nullptr;
        const CMenuLayerObject* layer = nullptr;
        for (int i = 0; i < 120 && (layer == nullptr || !layer->IsOpened()); ++i) {
            Frames(1);
            window = vesk::GetGeneralWindowMenu(true);
            layer = window != nullptr ? window->FindLayerObject("general_win_yesno"_h, 0) : nullptr;
        }
        ASSERT_NE(layer, nullptr);
        ASSERT_TRUE(layer->IsOpened());
        EXPECT_EQ(window->GetWindowLayer(), "general_win_yesno"_h);
        EXPECT_EQ(layer->m_cursor, 0u);  // "yes" focused
        // The window takes its keys through the menus' input, which the fixture keeps locked.
        vesk::SetMenuInputLock(false);
        test::InputScript keyScript;
        ASSERT_TRUE(keyScript.Load(keys));
        while (!keyScript.IsFinished() && keyScript.GetFrame() < 30) keyScript.Step();
        for (int i = 0; i < 60 && view.GetScreenState() != 5; ++i) Frames(1);
        EXPECT_EQ(view.GetScreenState(), 5);
        EXPECT_TRUE(view.IsInputEnabled());
        EXPECT_EQ(vesk::PropertyValues::Get("SaveLoadMenu_LoadSlot"_h), nullptr);
        for (int i = 0; i < 10 && vesk::IsMenuScreenOpen("general_window_ctrl"_h); ++i) Frames(1);
        EXPECT_FALSE(vesk::IsMenuScreenOpen("general_window_ctrl"_h));
        // One frame more with the input open: the menus' input forgets the window's priority.
        Frames(1);
        vesk::SetMenuInputLock(true);
    };
    answer("2 key DOWN down\n3 key DOWN up\n6 key RETURN down\n7 key RETURN up\n");
    test::InputScript again;  // decide on the row once more
    ASSERT_TRUE(again.Load("2 key RETURN down\n3 key RETURN up\n"));
    while (!again.IsFinished()) again.Step();
    answer("2 key ESCAPE down\n3 key ESCAPE up\n");
    EXPECT_EQ(vesk::SaveLoadMenuHostPeek::GetWindowCount(screen->GetHost()), windowsBefore + 2);

    // Back closes the screen; the title goes on.
    screen->OnBack("save_load_list"_h);
    for (int i = 0; i < 120 && vesk::GetSaveLoadScreen() != nullptr; ++i) Frames(1);
    EXPECT_EQ(vesk::GetSaveLoadScreen(), nullptr);
    vesk::GetSaveLoadScreenState() = {};
    EXPECT_NE(RunToTitleMenu(), nullptr);
}

TEST_F(TitleFrames, TheAgreementLayerIsQueuedForTheMenuRendererAndItsCursorBlinks) {
    ASSERT_NE(RunToTitleMenu(), nullptr);
    vesk::CMenuController* menus = vesk::GetMenuController();
    ASSERT_NE(menus, nullptr);
    ASSERT_TRUE(menus->OpenScreen("end_user_license_menu"_h, 0));
    CMenuLayerObject* layer = nullptr;
    CMenuCursorCtrl* cursor = nullptr;
    for (int i = 0; i < 600 && (cursor == nullptr || !cursor->m_isSetupEnd || !layer->IsOpened()); ++i) {
        Frames(1);
        CMenuObject* menu = GetMenuObject("end_user_license_menu"_h);
        layer = menu != nullptr ? menu->FindLayerObject("end_user_license"_h, 0) : nullptr;
        CObject* model = layer != nullptr ? layer->GetModelObject() : nullptr;
        cursor = model != nullptr ? static_cast<CMenuCursorCtrl*>(model->FindProperty("CMenuCursorCtrl"_h)) : nullptr;
    }
    ASSERT_NE(cursor, nullptr);
    ASSERT_TRUE(cursor->m_isSetupEnd);
    ASSERT_TRUE(layer->IsOpened());
    EXPECT_EQ(cursor->m_menuObjName, "end_user_license_menu"_h);  // learnt from the layer's set-up
    EXPECT_EQ(cursor->m_layerName, "end_user_license"_h);
    EXPECT_EQ(varo::MenuCursorCtrlPeek::GetCopyCount(*cursor), 1u);

    // The layout leaves the scene's draw: its render component queues it for the menu renderer.
    CObject* model = layer->GetModelObject();
    const auto* render = static_cast<CMenuRenderComponent*>(model->FindProperty("CMenuRenderComponent"_h));
    ASSERT_NE(render, nullptr);
    EXPECT_EQ(render->GetRequest().m_pModel, model);
    EXPECT_EQ(render->GetRequest().m_pass, 2u);
    EXPECT_EQ(render->GetRequest().m_sortValue, 20u);
    // A menu model set-up gives the layer model the nine-slice property; the frames' updates have
    // built its slice list from the ready model.
    const auto* slice = dynamic_cast<const vesk::CMenuSliceProperty*>(model->FindProperty("CMenuSliceProperty"_h));
    ASSERT_NE(slice, nullptr);
    EXPECT_FALSE(vesk::MenuSlicePropertyPeek::IsRebuildPending(*slice));
    // The agree button's frame samples a sliced atlas entry of the layer's own pack (32 texels,
    // both bands 8 to 24): the rebuild made its record from the node's texture, and each frame
    // fills its constants from the node's size, 200 by 40: the bands stretch 23 and 3 times.
    ASSERT_EQ(vesk::MenuSlicePropertyPeek::GetSliceCount(*slice), 1u);
    const vesk::SLICE_RECORD* record = slice->GetSlice(0);
    EXPECT_EQ(record->node, 0u);
    EXPECT_EQ(record->textureWidth, 32u);
    EXPECT_EQ(record->textureHeight, 32u);
    EXPECT_FLOAT_EQ(record->constants.uL, 8.0f / 32.0f);
    EXPECT_FLOAT_EQ(record->constants.uR, 24.0f / 32.0f);
    EXPECT_FLOAT_EQ(record->constants.vBInner, 23.5f / 32.0f);
    EXPECT_FLOAT_EQ(record->constants.scaleX, 23.0f);
    EXPECT_FLOAT_EQ(record->constants.scaleY, 3.0f);
    const gmdCObjModelComponent* component = FindModelComponent(model);
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->m_joinRenderList, 0);

    // While the agreement waits for input the cursor's frame blinks: its alpha moves between
    // the lowest blink value and 1 from frame to frame.
    MESH_PART_INFO* part = layer->m_pModel->GetPart(0);
    ASSERT_NE(part, nullptr);
    ASSERT_NE(part->m_pMaterialParams, nullptr);
    const TVector4& colour = part->m_pMaterialParams[size_t{cursor->m_matIdx} * kMaterialParamVectors];
    Frames(20);  // past the fade-in the opening started
    std::vector<float> alphas;
    for (int i = 0; i < 20; ++i) {
        Frames(1);
        alphas.push_back(colour.w);
    }
    EXPECT_FLOAT_EQ(colour.y, 0.8f);  // the cursor colour
    float lowest = 1.0f, highest = 0.0f;
    for (float a : alphas) lowest = std::fmin(lowest, a), highest = std::fmax(highest, a);
    EXPECT_GE(lowest, 0.5f);
    EXPECT_LE(highest, 1.0f);
    EXPECT_GT(highest - lowest, 0.05f);
    EXPECT_TRUE(layer->m_pModel->IsMeshVisible(0, "body"_h));

    ASSERT_TRUE(menus->CloseScreen("end_user_license_menu"_h));
    for (int i = 0; i < 300 && GetMenuObject("end_user_license_menu"_h) != nullptr; ++i) Frames(1);
    EXPECT_EQ(GetMenuObject("end_user_license_menu"_h), nullptr);
}

// An opened screen's layer models are drawn by the menu passes: each frame hands them to the
// device unit as menu draw nodes, and the frame's draw runs them; a closed screen draws nothing.
TEST_F(TitleFrames, TheAgreementScreensModelsAreDrawnByTheMenuPassesEachFrame) {
    ASSERT_NE(RunToTitleMenu(), nullptr);
    Frames(2);
    const uint32_t before = GetMenuModelDrawStats().queued;
    vesk::CMenuController* menus = vesk::GetMenuController();
    ASSERT_NE(menus, nullptr);
    ASSERT_TRUE(menus->OpenScreen("end_user_license_menu"_h, 0));
    CMenuLayerObject* layer = FramesUntilTheAgreementLayerOpens();
    ASSERT_NE(layer, nullptr);
    Frames(20);
    for (int i = 0; i < 3; ++i) {
        Frames(1);
        FinishKickedDraws();
        const MENU_MODEL_DRAW_STATS stats = GetMenuModelDrawStats();
        EXPECT_GT(stats.queued, before) << "frame " << i;
        EXPECT_EQ(stats.drawn, stats.queued) << "frame " << i;
        EXPECT_GT(stats.primitives, 0u) << "frame " << i;
    }
    // The layer model is out of the scene's list and names the menu's pool as its own.
    const gmdCObjModelComponent* component = FindModelComponent(layer->GetModelObject());
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->m_joinRenderList, 0);
    EXPECT_NE(component->m_pRenderList, nullptr);

    ASSERT_TRUE(menus->CloseScreen("end_user_license_menu"_h));
    for (int i = 0; i < 300 && GetMenuObject("end_user_license_menu"_h) != nullptr; ++i) Frames(1);
    ASSERT_EQ(GetMenuObject("end_user_license_menu"_h), nullptr);
    Frames(2);
    EXPECT_EQ(GetMenuModelDrawStats().queued, before);
}

// What a menu model's draw saw of its draw context, taken by the render callback on the draw
// worker (read once the frame's kicked draws have finished).
struct SeenMenuDrawTransforms {
    std::mutex lock;
    uint32_t draws = 0;
    TMatrix44 view{};
    TMatrix44 projection{};
};
SeenMenuDrawTransforms g_seenMenuDraw;

bool NoteMenuDrawTransforms(gmdCObjModelComponent* component, void* renderArgument) {
    auto* event = static_cast<MODEL_RENDER_EVENT*>(renderArgument);
    if (event != nullptr && event->context != nullptr) {
        std::lock_guard<std::mutex> hold(g_seenMenuDraw.lock);
        ++g_seenMenuDraw.draws;
        g_seenMenuDraw.view = event->context->GetTransform(1);
        g_seenMenuDraw.projection = event->context->GetTransform(0);
    }
    return gmdCObjModelComponent::RenderCallback(component, renderArgument);
}

// A layer seen through a "2d" menu camera is drawn with that camera's view and projection: the
// menu draw node sets them around the model's draw.
TEST_F(TitleFrames, ALayerSeenThroughAMenuCameraIsDrawnWithThatCamerasViewAndProjection) {
    ASSERT_NE(RunToTitleMenu(), nullptr);
    vesk::CMenuController* menus = vesk::GetMenuController();
    ASSERT_NE(menus, nullptr);
    ASSERT_TRUE(menus->OpenScreen("end_user_license_menu"_h, 0));
    CMenuLayerObject* layer = FramesUntilTheAgreementLayerOpens();
    ASSERT_NE(layer, nullptr);
    CObject* model = layer->GetModelObject();
    gmdCObjModelComponent* component = FindModelComponent(model);
    auto* placement = dynamic_cast<CMenuRenderComponent*>(model->FindProperty("CMenuRenderComponent"_h));
    CMenuRender* render = GetCurrentMenuRender();
    ASSERT_NE(component, nullptr);
    ASSERT_NE(placement, nullptr);
    ASSERT_NE(render, nullptr);

    CAMERA_SETTING camera{};
    camera.width = 1920;
    camera.height = 1080;
    camera.aspect = 1920.0f / 1080.0f;
    camera.angle = 0.8f;
    camera.perspective = 1;
    camera.aspectMode = kCameraAspectModeHorizontal;
    camera.roll = 0.5f;  // a turned view, unlike any the scene draws with
    camera.eyeIndex = camera.targetIndex = 0xFFFF;
    camera.kindHash = "2d"_h;
    const TVector3 placedAt = model->GetLocalPos();
    FinishKickedDraws();  // the callback and the request change while no draw reads them
    component->m_renderCallback = &NoteMenuDrawTransforms;
    placement->m_InitInfo.m_pCameraSetting = &camera;
    {
        std::lock_guard<std::mutex> hold(g_seenMenuDraw.lock);
        g_seenMenuDraw.draws = 0;
    }
    Frames(1);
    FinishKickedDraws();
    CMenuRender::MENU_DRAW_SETUP expected;
    EXPECT_TRUE(render->PlaceCameraModel(placement->GetRequest(), &expected));
    EXPECT_EQ(expected.mode, 1u);
    {
        std::lock_guard<std::mutex> hold(g_seenMenuDraw.lock);
        EXPECT_GT(g_seenMenuDraw.draws, 0u);
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) {
                EXPECT_FLOAT_EQ(g_seenMenuDraw.view.m[r][c], expected.view.m[r][c]) << r << "," << c;
                EXPECT_FLOAT_EQ(g_seenMenuDraw.projection.m[r][c], expected.projection.m[r][c]) << r << "," << c;
            }
        }
    }
    component->m_renderCallback = &gmdCObjModelComponent::RenderCallback;
    placement->m_InitInfo.m_pCameraSetting = nullptr;
    model->SetLocalPos(placedAt);
    ASSERT_TRUE(menus->CloseScreen("end_user_license_menu"_h));
    for (int i = 0; i < 300 && GetMenuObject("end_user_license_menu"_h) != nullptr; ++i) Frames(1);
    EXPECT_EQ(GetMenuObject("end_user_license_menu"_h), nullptr);
}

// The title's load menu loads whatever mode the screen was last left in: a field save before it
// (save mode, a save mode and a shown map) gives way to the load list of 33 rows.
TEST_F(TitleFrames, TheTitlesLoadMenuOpensInLoadModeAfterASaveScreen) {
    const vesk::CSceneTitle* title = RunToTitleMenu();
    ASSERT_NE(title, nullptr);
    vesk::GetSaveLoadScreenState() = {.loadMode = 0, .saveMode = 2, .shownMapId = 77};
    ASSERT_TRUE(vesk::PropertyValues::Put("TitleNextState"_h, 0, ParamValue::Int(vesk::kTitleLoadMenu)));
    vesk::CMenuSaveLoad* screen = nullptr;
    for (int i = 0; i < 300 && (screen == nullptr || screen->GetOwnListView().GetScreenState() != 5); ++i) {
        Frames(1);
        screen = vesk::GetSaveLoadScreen();
    }
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(vesk::GetSaveLoadScreenState().loadMode, 1);
    EXPECT_EQ(screen->GetOwnListView().GetScreenState(), 5);
    EXPECT_EQ(screen->GetOwnListView().GetScroll().itemCount, 33);  // the autosave row first

    screen->OnBack("save_load_list"_h);
    for (int i = 0; i < 120 && vesk::GetSaveLoadScreen() != nullptr; ++i) Frames(1);
    EXPECT_EQ(vesk::GetSaveLoadScreen(), nullptr);
    vesk::GetSaveLoadScreenState() = {};
    EXPECT_NE(RunToTitleMenu(), nullptr);
}

// A load screen whose list has no item locators cannot show its rows: the list's set-up fails
// with one bad-data report naming the list's layout file, the screen closes, and the title's
// load state goes back to the title menu instead of waiting for ever.
TEST_F(TitleFrames, ALoadScreenWhoseListCannotSetUpClosesAndTheTitleMenuComesBack) {
    const vesk::CSceneTitle* title = RunToTitleMenu();
    ASSERT_NE(title, nullptr);
    vesk::GetSaveLoadScreenState().loadMode = 1;
    ASSERT_TRUE(vesk::PropertyValues::Put("TitleNextState"_h, 0, ParamValue::Int(vesk::kTitleLoadMenu)));
    vesk::CMenuSaveLoad* screen = nullptr;
    for (int i = 0; i < 300 && screen == nullptr; ++i) {
        Frames(1);
        screen = vesk::GetSaveLoadScreen();
    }
    ASSERT_NE(screen, nullptr);
    ASSERT_FALSE(screen->GetOwnListView().IsSetUp());
    screen->GetOwnListView().Scroll().locatorNum = 0;  // as a layout without item locators leaves it
    const uint32_t reports = GetBadDataReportCount();
    for (int i = 0; i < 300 && vesk::GetSaveLoadScreen() != nullptr; ++i) Frames(1);
    EXPECT_EQ(vesk::GetSaveLoadScreen(), nullptr);
    EXPECT_EQ(GetBadDataReportCount(), reports + 1);
    char last[512];
    CopyLastBadDataReport(last, sizeof last);
    EXPECT_NE(std::string(last).find("menu/save_load/save_load_list.objb, mLocatorNum"), std::string::npos) << last;
    EXPECT_EQ(vesk::PropertyValues::Get("SaveLoadMenu_LoadSlot"_h), nullptr);
    for (int i = 0; i < 300 && title->m_machine.GetCurrentNumber() == vesk::kTitleLoadMenu; ++i) Frames(1);
    EXPECT_EQ(title->m_machine.GetCurrentNumber(), vesk::kTitleMain);
    vesk::GetSaveLoadScreenState() = {};
    EXPECT_NE(RunToTitleMenu(), nullptr);
}

// The title's load screen over saves in slots 3, 0, 1 and 2: the cursor opens on the row of the
// slot saved last with the window on it, every item of the window has its loading icon, the icon
// of a saved row turns while that row is read and stops once it is, and moving the cursor past
// the window's edge moves the window.
TEST_F(TitleFrames, TheLoadScreensItemsTurnTheirLoadingIconsWhileTheirRowsAreRead) {
    ASSERT_NE(RunToTitleMenu(), nullptr);
    test::StoreFolderScope store;
    vesk::GameSaveControl& control = vesk::GetGameSaveControl();
    for (const int32_t slot : {3, 0, 1, 2}) {
        ASSERT_TRUE(vesk::SaveGame(control, slot, 0, false, nullptr)) << slot;
        for (int i = 0; i < 20 && vesk::IsAnySaveSlotBusy(control); ++i) Frames(1);
    }

    vesk::GetSaveLoadScreenState().loadMode = 1;
    ASSERT_TRUE(vesk::PropertyValues::Put("TitleNextState"_h, 0, ParamValue::Int(vesk::kTitleLoadMenu)));
    vesk::CMenuSaveLoad* screen = nullptr;
    float turned = 0.0f;  // the largest angle an icon reached while its row was read
    for (int i = 0; i < 300 && (screen == nullptr || screen->GetOwnListView().GetScreenState() != 5); ++i) {
        Frames(1);
        screen = vesk::GetSaveLoadScreen();
        if (screen == nullptr) continue;
        for (uint32_t slot = 0; slot < vesk::CMenuSaveLoad::kVisibleRows; ++slot) {
            const vesk::SaveProgressIcon* icon = screen->GetOwnListView().GetProgressIcon(slot);
            if (icon != nullptr && icon->shown != 0 && icon->angle > turned) turned = icon->angle;
        }
    }
    ASSERT_NE(screen, nullptr);
    vesk::CMenuSaveLoadListView& view = screen->GetOwnListView();
    ASSERT_EQ(view.GetScreenState(), 5);
    EXPECT_EQ(vesk::MenuSaveLoadListViewPeek::GetProgressIconCount(view),
              static_cast<uint32_t>(vesk::CMenuSaveLoad::kVisibleRows));
    for (uint32_t slot = 0; slot < vesk::CMenuSaveLoad::kVisibleRows; ++slot) {
        const vesk::SaveProgressIcon* icon = view.GetProgressIcon(slot);
        ASSERT_NE(icon, nullptr) << slot;
        EXPECT_EQ(icon->instance, slot);
        EXPECT_EQ(icon->posNode, "_pos_here_ic00"_h);
    }
    EXPECT_GT(turned, 0.0f);
    // Above the rows the head shows the page's title, below them the guide what the keys do.
    const auto shown = [](uint32_t layer, uint32_t node) {
        const CMenuLayerObject* copy = vesk::FindMenuLayerObject("save_load_menu"_h, layer, 0);
        const MENU_LAYER_TEXT* entry = copy != nullptr ? FindMenuLayerText(*copy, node) : nullptr;
        const CMenuTextObject* text = entry != nullptr ? GetMenuText(entry->text) : nullptr;
        return std::string(text != nullptr && text->text != nullptr ? text->text : "");
    };
    EXPECT_EQ(shown("save_load_listhead"_h, "_text_title"_h), "Load");
    EXPECT_EQ(shown("save_load_guide"_h, "_text_guide"_h), "Enter: Load the slot    Esc: Back");
    // Every row of the window is read now: no icon turns, and a frame leaves their angles.
    for (int i = 0; i < 60 && view.IsLoadingIconShown(4); ++i) Frames(1);
    float angles[vesk::CMenuSaveLoad::kVisibleRows];
    for (uint32_t slot = 0; slot < vesk::CMenuSaveLoad::kVisibleRows; ++slot) {
        EXPECT_EQ(view.GetProgressIcon(slot)->shown, 0) << slot;
        angles[slot] = view.GetProgressIcon(slot)->angle;
    }
    Frames(2);
    for (uint32_t slot = 0; slot < vesk::CMenuSaveLoad::kVisibleRows; ++slot)
        EXPECT_FLOAT_EQ(view.GetProgressIcon(slot)->angle, angles[slot]) << slot;

    // The window follows the cursor down past its last row.
    const int32_t first = view.GetFirstShownRow();
    view.SetSelectIndex(first + vesk::CMenuSaveLoad::kVisibleRows - 1);
    view.MoveCursor(1);
    Frames(1);
    EXPECT_EQ(view.GetFirstShownRow(), first + 1);

    screen->OnBack("save_load_list"_h);
    for (int i = 0; i < 120 && vesk::GetSaveLoadScreen() != nullptr; ++i) Frames(1);
    EXPECT_EQ(vesk::GetSaveLoadScreen(), nullptr);
    vesk::GetSaveLoadScreenState() = {};
    EXPECT_NE(RunToTitleMenu(), nullptr);
}

// The agreement layer's model carries the menu animation: the layer's open plays the open motion
// of its animation 0 and, once that has ended, the idle motion follows on the same entry; the
// close plays the close motion and the layer closes when it has ended. The layer's title text
// node shows the text of its id from the menu's text file, set through the screen's text callback.
TEST_F(TitleFrames, TheAgreementLayerOpensThroughItsMenuAnimationAndResolvesItsTitleText) {
    const vesk::CSceneTitle* title = RunToTitleMenu();
    ASSERT_NE(title, nullptr);
    ASSERT_TRUE(vesk::PropertyValues::Put("TitleNextState"_h, 0, ParamValue::Int(vesk::kTitleEndUserLicense)));
    CMenuLayerObject* layer = nullptr;
    CMenuAnimation* animation = nullptr;
    for (int i = 0; i < 600 && (layer == nullptr || !layer->IsOpened()); ++i) {
        Frames(1);
        CMenuObject* menu = GetMenuObject("end_user_license_menu"_h);
        layer = menu != nullptr ? menu->FindLayerObject("end_user_license"_h, 0) : nullptr;
        animation = layer != nullptr ? layer->GetMenuAnimation() : nullptr;
    }
    ASSERT_NE(layer, nullptr);
    ASSERT_TRUE(layer->IsOpened());
    ASSERT_NE(animation, nullptr);
    ASSERT_NE(animation->GetAnimation(), nullptr);
    gmdCObjPlayAnime* player = animation->GetAnimation()->GetPlayer();
    ASSERT_NE(player, nullptr);
    const PLAY_MANAGE_INFO* entry = player->FindEntryOn(0, 0);
    ASSERT_NE(entry, nullptr);  // the open motion was started by the track
    Frames(2);
    EXPECT_EQ(entry->m_motionHash, "loop"_h);  // chained by the menu animation's frame
    EXPECT_TRUE(animation->IsEnd(0, 0, 0));

    // The title text was resolved from the menu's own text file when the layer built it.
    const MENU_LAYER_TEXT* titleText = FindMenuLayerText(*layer, "_text_title"_h);
    ASSERT_NE(titleText, nullptr);
    const CMenuTextObject* text = GetMenuText(titleText->text);
    ASSERT_NE(text, nullptr);
    ASSERT_NE(text->text, nullptr);
    // The text has its font, so the part stores it through the font's capitalisation filter
    // (the tags gone) and the layer text reads the part's copy.
    ASSERT_NE(text->part, nullptr);
    ASSERT_NE(text->part->GetFont(), nullptr);
    EXPECT_EQ(std::string(text->text, text->textLength), "Sample Agreement");
    EXPECT_EQ(text->text, text->part->GetMessage());

    // A close request on the layer plays its close motion through the frames' track steps.
    layer->RequestClose(0);
    bool closing = false;
    for (int i = 0; i < 60 && !layer->IsClosed(); ++i) {
        Frames(1);
        CMenuAnimation* menuAnimation = layer->GetMenuAnimation();
        gmdCAnimation* model = menuAnimation != nullptr ? menuAnimation->GetAnimation() : nullptr;
        const PLAY_MANAGE_INFO* close = model != nullptr ? model->GetPlayer()->FindEntryOn(0, 0) : nullptr;
        if (layer->m_tracks[0].state == MENU_LAYER_TRACK::kPlayingOut && close != nullptr &&
            close->m_motionHash == "out"_h)
            closing = true;
    }
    EXPECT_TRUE(closing);  // the close played the close motion
    EXPECT_TRUE(layer->IsClosed());
    vesk::CloseMenuScreen("end_user_license_menu"_h);
    for (int i = 0; i < 300 && title->m_machine.GetCurrentNumber() == vesk::kTitleEndUserLicense; ++i) Frames(1);
    EXPECT_EQ(GetMenuObject("end_user_license_menu"_h), nullptr);
    EXPECT_EQ(vesk::CountResolvedMenuTexts(), 0u);  // the layer's texts went with it
}

// The agreement layout's model-placed text is drawn by the menu render list each frame and
// takes its placement from the layout's first text part there: its draw area becomes the part's
// box, its screen position the part's point through the model.
TEST_F(TitleFrames, TheAgreementLayoutsModelPlacedTextTakesItsPartsBoxWhenDrawn) {
    const vesk::CSceneTitle* title = RunToTitleMenu();
    ASSERT_NE(title, nullptr);
    ASSERT_TRUE(vesk::PropertyValues::Put("TitleNextState"_h, 0, ParamValue::Int(vesk::kTitleEndUserLicense)));
    CMenuLayerObject* layer = FramesUntilTheAgreementLayerOpens();
    ASSERT_NE(layer, nullptr);
    CObject* model = layer->GetModelObject();
    ASSERT_NE(model, nullptr);
    auto* text = static_cast<CRefModelMenuText*>(static_cast<CComponent*>(model->FindProperty("CRefModelMenuText"_h)));
    ASSERT_NE(text, nullptr);
    MENU_LAYOUT_TEXT_PART part;
    ASSERT_TRUE(GetMenuLayoutTextPart(model, 0, &part));
    text->SetFontId(GetSystemFont(0)->GetFontId());
    ASSERT_NE(text->GetFont(), nullptr);
    text->SetString("Placed");
    ASSERT_TRUE(text->IsDrawable());
    EXPECT_EQ(text->m_placedWidth, 0.0f);  // not drawn yet
    Frames(2);
    EXPECT_EQ(text->m_placedWidth, part.boxWidth);
    EXPECT_EQ(text->m_drawAreaHeight, part.boxHeight);
    const TMatrix34& world = model->GetWorldMatrix();
    EXPECT_FLOAT_EQ(text->m_position[0], world.m[0][0] * part.position[0] + world.m[0][1] * part.position[1] +
                                             world.m[0][2] * part.position[2] + world.m[0][3]);
    vesk::CloseMenuScreen("end_user_license_menu"_h);
    for (int i = 0; i < 300 && title->m_machine.GetCurrentNumber() == vesk::kTitleEndUserLicense; ++i) Frames(1);
    EXPECT_EQ(GetMenuObject("end_user_license_menu"_h), nullptr);
}


// A menu with the script flag gets its own script from the menu table's script folder when the
// screen is made: the save and load screen, made again once the table is there, runs it.
TEST_F(TitleFrames, TheSaveAndLoadScreenRunsItsOwnMenuScript) {
    vesk::CMenuController* controller = vesk::GetMenuController();
    ASSERT_NE(controller, nullptr);
    vesk::GameDataRoot* root = vesk::GetGameDataRoot();
    ASSERT_NE(root, nullptr);
    auto menus = [root] { return root->GetTable<vesk::GDSMenuCreateConfig>(vesk::GameDataSlot::MenuCreateConfig); };
    for (int i = 0; i < 600 && (menus() == nullptr || !menus()->IsLoaded()); ++i) Frames(1);
    ASSERT_TRUE(menus() != nullptr && menus()->IsLoaded());
    // The start-up may have made the screen before the table was read: it is made afresh.
    const bool wasOpen = vesk::IsMenuScreenOpen("save_load_menu"_h);
    if (wasOpen) vesk::CloseMenuScreen("save_load_menu"_h);
    Frames(2);
    ASSERT_TRUE(vesk::OpenMenuScreen("save_load_menu"_h, 0));
    auto marked = [&] {
        vesk::CLuaMenuObject* screen = controller->FindScreen("save_load_menu"_h);
        if (screen == nullptr || !screen->HasLayerScript()) return false;
        return screen->GetLayerScript().GetGlobal("save_load_menu_script").type != kScriptNone;
    };
    for (int i = 0; i < 120 && !marked(); ++i) Frames(1);
    EXPECT_TRUE(marked());
    vesk::CloseMenuScreen("save_load_menu"_h);
    Frames(2);
    if (wasOpen) { EXPECT_TRUE(vesk::OpenMenuScreen("save_load_menu"_h, 0)); }
    Frames(1);
}

// A save folder the game cannot write (here a file stands in its place) no longer holds the title
// in its first state for ever: once the system save failed to be written anew, the title asks
// whether to try again; "yes" writes it once more (and, failing, asks again), "no" plays on
// without saving into the title's menu.
TEST_F(TitleFrames, AnUnwritableSaveFolderAsksAndLetsThePlayerPlayOnWithoutSaving) {
    ASSERT_NE(EnterField(), nullptr);
    test::StoreFolderScope store;
    const test::TempFolder folder;
    ASSERT_TRUE(folder.Write("not_a_folder", std::string("x")));
    plat::store::StoreSetting setting = plat::store::GetStoreSetting();
    setting.saveFolder = folder.Join("not_a_folder");
    plat::store::SetStoreSetting(setting);
    vesk::ReturnToTitleScene();
    const vesk::CSceneTitle* title = nullptr;
    const CMenuLayerObject* question = nullptr;
    const auto asked = [&] {
        title = static_cast<const vesk::CSceneTitle*>(vesk::FindScene("SceneTitle"_h));
        const vesk::CMenuGeneralWindow* window = vesk::GetGeneralWindowMenu(true);
        question = window != nullptr ? window->FindLayerObject("general_win_yesno"_h, 0) : nullptr;
        return title != nullptr && question != nullptr && question->IsOpened();
    };
    const auto answer = [&](const char* keys) {
        vesk::SetMenuInputLock(false);
        test::InputScript script;
        ASSERT_TRUE(script.Load(keys));
        while (!script.IsFinished()) script.Step();
        for (int i = 0; i < 30 && question->IsOpened(); ++i) Frames(1);
        vesk::SetMenuInputLock(true);
    };
    ASSERT_TRUE(RunUntil(asked, "the title to ask after the failed write", 1200));
    EXPECT_EQ(title->m_machine.GetCurrentNumber(), vesk::kTitleInit);
    const uint32_t failures = vesk::GetPlayController().error;
    EXPECT_EQ(failures, 0u) << "the failure was taken in hand";
    answer("2 key RETURN down\n3 key RETURN up\n");  // yes: try again
    EXPECT_FALSE(question->IsOpened());
    ASSERT_TRUE(RunUntil(asked, "the title to ask again after the second failed write", 1200));
    EXPECT_EQ(title->m_machine.GetCurrentNumber(), vesk::kTitleInit);
    answer("2 key DOWN down\n3 key DOWN up\n6 key RETURN down\n7 key RETURN up\n");  // no: play on
    ASSERT_TRUE(RunUntil([&] { return title->m_machine.GetCurrentNumber() != vesk::kTitleInit; },
                         "the title to leave its first state", 600));
    EXPECT_FALSE(plat::store::RemoteExists("SYSTEM/data.bin"));
    EXPECT_NE(RunToTitleMenu(), nullptr);
}

}  // namespace
}  // namespace varo
