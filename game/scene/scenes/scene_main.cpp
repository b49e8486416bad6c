// The main scene: the start-up data, the boot wait, the title's creation and the shared frame
// services (see scene_main.h).
#include "game/scene/scenes/scene_main.h"

#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/file/preload_manager.h"
#include "engine/input/input_device_set.h"
#include "engine/input/keyboard.h"
#include "engine/input/mouse.h"
#include "engine/pipeline/screen_effect.h"
#include "engine/pipeline/screen_fade.h"
#include "engine/render/device/compute_shader.h"
#include "engine/render/swap_down_sample.h"
#include "engine/file/class_path_resources.h"
#include "engine/runtime/error_code.h"
#include "engine/script/common_module_lua.h"
#include "engine/script/res_script_kinds.h"
#include "game/data/data_groups.h"
#include "game/data/game_data_root.h"
#include "game/data/main_scene_data.h"
#include "game/data/text_queries.h"
#include "game/command/sequence/seq_command_tables.h"
#include "game/field/fix_data.h"
#include "game/input/pad_vibration.h"
#include "game/world/game_world.h"
#include "game/menu/menu_access.h"
#include "game/menu/windows/notice_manager.h"
#include "game/model/model_controller.h"
#include "game/save/achievement_manager.h"
#include "game/save/play_controller.h"
#include "game/scene/scene_creators.h"
#include "game/scene/scene_manager.h"
#include "game/scene/scenes/scene_title.h"
#include "game/map/world_services.h"
#include "game/sound/game_sound_manager.h"

namespace vesk {
using varo::operator""_h;

namespace scene_main_detail {
int32_t g_bootMode = -1;

// The field world's common sequence resource ("SeqResCommon"), held from the main scene's start
// to its end in the world's first sequence slot.
varo::vrqCSequence_Res** CommonSequenceSlot() {
    CScnGameWorld* world = GetScnGameWorld();
    return world != nullptr ? world->GetSequenceSlot(kWorldSeqCommon) : nullptr;
}
// The start-up data came to its end without the menu creation table (its file damaged, or no
// data group naming it): the resident menus, and with them the boot wait, would wait for it for
// ever. The title's menus are made from it, so the game cannot start: this says which table and
// file, and the caller stops as for a missing boot file.
bool MenuCreationTableMissing() {
    const GameDataRoot* root = GetGameDataRoot();
    const varo::CResData* table = root != nullptr ? root->GetSlot(GameDataSlot::MenuCreateConfig) : nullptr;
    if (table != nullptr && (table->IsLoaded() || table->IsLoadPending())) return false;
    const char* path = varo::GetClassPropertyString("GameDataFix"_h, "MenuCreateConfig"_h);
    varo::ReportBadData({path != nullptr ? path : "the start-up game data", varo::kNoDataOffset, "MenuCreateConfig"},
                        "the menu creation table did not load, so the game cannot start");
    return true;
}
}  // namespace scene_main_detail

int32_t GetBootMode() {
    return scene_main_detail::g_bootMode;
}
void SetBootMode(int32_t mode) {
    scene_main_detail::g_bootMode = mode;
}

void CSceneMain::OnStart() {
    SetBootMode(ReadSceneParamInt(m_params[0], 1, true));  // 1
    ResetPlayController();  // 2: the play controller as the game's managers start it
    SetupMainSeqCommands();  // 3
    BeginMainSceneData();  // 5 ("GameDataPreLord")
    TextTagArgs tags;
    if (varo::vrqCSequence_Res** common = scene_main_detail::CommonSequenceSlot())  // 6
        LoadNamedScript(common, "SeqResCommon"_h, &InitTextTagArgs(tags));
    if (varo::GetCommonModuleLua() != nullptr) {  // 7
        const char* modules = varo::GetClassPropertyString("DataNamedPath"_h, "LuaResCommon"_h);
        char path[128];
        if (modules != nullptr && varo::ExpandPathTemplate(path, sizeof path, modules, &InitTextTagArgs(tags)))
            varo::CCommonModuleLua::Request(path);
    }
    if (varo::GetMouse() != nullptr && varo::IsCursorShown()) {  // 8
        varo::ShowMouseCursor(false);
        varo::GetMouse()->SetDeviceFlag(1);
    }
    if (CGameSoundManager* sound = GetGameSoundManager()) {  // 9
        for (const char* bank : kBootSoundBanks) sound->LoadSoundBank(bank);
    }
    m_fixDataRequested = m_fixDataSetUp = m_firstCheckDone = 0;  // 10
    if (varo::CKeyboard* keyboard = varo::GetKeyboard()) keyboard->SetDeviceFlag(0);  // 11
    StartSystemSaveRequest(0);  // 12
    SetSceneLogoFlag(1);  // 13
}

bool CSceneMain::IsReady() {
    // 1-3 and the quest triggers of 5: "GameDataPreLord", then "GameDataFix" and the triggers.
    if (!StepMainSceneData()) return false;
    if (m_fixDataSetUp == 0 && scene_main_detail::MenuCreationTableMissing()) {
        varo::ShowErrorCodeFatal("ErrorCode_Init_NotFoundBootFile"_h);
        return false;  // only reached when a test keeps the process alive
    }
    m_fixDataRequested = 1;
    if (m_fixDataSetUp == 0) {  // 4
        m_fixDataSetUp = 1;
        LoadFixData();
    }
    const varo::CComputeShaderManager* shaders = varo::GetComputeShaderManager();
    CGameSoundManager* sound = GetGameSoundManager();
    if ((sound != nullptr && sound->IsAnySoundBankLoading()) || (shaders != nullptr && shaders->IsLoading()) ||
        varo::CCommonModuleLua::IsLoading() || IsFixDataLoading())
        return false;  // 5
    if (IsPlayControllerBusy()) return false;  // 6
    if (GetPlayController().error != 0) ClearPlayControllerError();  // 7
    if (m_firstCheckDone == 0) {  // 8
        m_firstCheckDone = 1;
        if (sound != nullptr && ReloadVoiceBanks()) return false;
    }
    if (!IsMenuScreenOpen("cursor_menu"_h)) OpenMenuScreen("cursor_menu"_h, 1);  // 9
    if (!HasPendingSceneRequests()) {  // 10
        const int32_t mode = GetBootMode();
        if ((mode == -1 || mode == 0) && GetSceneManager() != nullptr) {
            CreateScene<CSceneTitle>("SceneTitle", m_params);
        }
        varo::SetDrawKickAllowed(true);  // the device's start-up is complete
    }
    if (!HasPendingSceneRequests()) RequestPopScene();  // 11: no title asked for, or none made
    return true;
}

void CSceneMain::OnEnd() {
    ReleaseFixData();
    varo::ResetScreenFade(varo::GetFadeSlotSet());
    varo::vrqCSequence_Res** common = scene_main_detail::CommonSequenceSlot();
    if (common != nullptr && *common != nullptr) varo::ReleaseSequenceResource(common);
    varo::CCommonModuleLua::Release();
    UpdateModelCallbacks();  // the models' last callbacks before the data they read goes
    EndMainSceneData();
    CloseMenuScreen("loading_menu"_h);
    CloseMenuScreen("cursor_menu"_h);
    ResetPlayController();
}

void CSceneMain::UpdatePhase2(float dt) {
    varo::GetPreLoadManager().Update();  // the resource preloading step
    UpdateNotices(dt);
    // Whatever scene runs above, the rumbles asked for in this frame are mixed here once.
    GetPadVibrationRequests().Update(dt);
}

void CSceneMain::UpdatePhase4(float) {
    GetAchievementManager().UpdateAchievements();  // nothing until the achievements started
    if (CGameSoundManager* sound = GetGameSoundManager()) {
        sound->RefreshAreaSound();
    }
}

void CSceneMain::UpdatePhase8(float dt) {
    varo::UpdateFadeSlots(varo::GetFadeSlotSet(), dt);
    if (varo::CScreenEffectController* effects = varo::GetScreenEffectController())
        varo::UpdateScreenEffectsBy(effects, dt);
    UpdateModelCallbacks();
}

void CSceneMain::UpdatePhase80(float) {
    if (varo::CScreenEffectController* effects = varo::GetScreenEffectController()) varo::DrawScreenEffects(effects);
}

}  // namespace vesk
