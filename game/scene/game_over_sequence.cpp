// The game-over sequence (see game_over_sequence.h). Steps: 0 wait "gameOver_UISuspend", 1 wait
// "gameOver_WaitCapture", 2 the blur and darkening, 3 the choice, 6 and 7 the menu scene's end,
// 4 and 5 the fade to black, 8 the choice carried out, 9 a load's failure, 10 its window closed.
#include "game/scene/game_over_sequence.h"

#include "engine/effect/effect_manager.h"
#include "engine/object/object_flags.h"
#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "engine/pipeline/screen_effect.h"
#include "engine/pipeline/screen_fade.h"
#include "game/battle/battle_manager.h"
#include "game/battle/commands/cmd_obj_model.h"
#include "game/world/party/player_control.h"
#include "game/save/game_data_container.h"
#include "game/effect/game_effect_manager.h"
#include "game/data/game_system_global_param.h"
#include "game/world/game_world.h"
#include "game/field/hud/world_hud.h"
#include "game/funya/funya_manager.h"
#include "game/menu/hud/field_menus.h"
#include "game/menu/menu_access.h"
#include "game/object/property_values.h"
#include "game/save/play_controller.h"
#include "game/scene/hand_over_common.h"
#include "game/scene/scene_creators.h"
#include "game/scene/scenes/scene_menu.h"
#include "game/world/scene_state_trg.h"
#include "game/sound/game_sound_manager.h"
#include "game/system/run_trace.h"

namespace vesk {
using varo::operator""_h;

namespace game_over_sequence_detail {

constexpr uint32_t kChoiceName = "GameOverExecuteType"_h;
constexpr uint32_t kMenu = "gameover_menu"_h;
constexpr uint32_t kCaption = "gameover_menu_cap"_h;

// Values go in through the integer member. A name hash above 0x7FFFFFFF is therefore stored as a
// negative number with the same 32 bits.
void SetGameOverParam(SceneParam& param, int32_t type, uint32_t value) {
    param.type = type;
    param.value.i = static_cast<int32_t>(value);
}

// The capture blur and the darkening of the screen behind the game-over menu.
void StartCaptureBlur() {
    const CGameSystemGlobalParam& p = GetGameSystemGlobalParam();
    if (varo::CScreenEffectController* effects = varo::GetScreenEffectController()) {
        varo::ResetScreenEffects(effects);
        varo::RequestEffectCapture(effects);
        varo::StartGaussEffect(effects, p.gameOver_CapFadeTime, p.gaussOffset.x, p.gaussOffset.y, p.gameOver_Dispersion,
                               p.outFadeType);
    }
    // The fade starts from the black alpha already on screen, so the picture does not jump if it
    // is partly dark. It shares gameOver_CapFadeTime with the blur and runs even when there is no
    // effect controller to blur with.
    varo::FADE_SLOT_SET* fades = varo::GetFadeSlotSet();
    varo::StartBlackFade(fades, varo::GetBlackFadeAlpha(fades), p.gameOver_BlackFadeVal, p.gameOver_CapFadeTime);
}

// A missing effect controller counts as a finished blur, otherwise step 2 would wait forever. The
// screen fade must be done in either case.
bool IsCaptureBlurDone() {
    const varo::CScreenEffectController* effects = varo::GetScreenEffectController();
    return (effects == nullptr || !varo::IsScreenEffectRunning(effects)) && IsScreenFadeDone();
}

// The capture blur ends with the picture's fade back.
void EndCaptureBlur() {
    const CGameSystemGlobalParam& p = GetGameSystemGlobalParam();
    if (varo::CScreenEffectController* effects = varo::GetScreenEffectController()) {
        varo::RequestTransitionCapture(effects);
        varo::StartPosAlphaTransition(effects, 0.1f, 0.0f, -0.4f, p.posAlphaPow, p.inFadeType);
    }
}

// Reads the choice once: the property is removed as it is taken, so the next call returns false
// until a new one is set. `choice` is left untouched when the property is absent.
bool TakeChoice(int32_t& choice) {
    if (PropertyValues::Get(kChoiceName) == nullptr) return false;
    choice = PropertyValues::GetInt(kChoiceName, kGameOverNoChoice);
    PropertyValues::Remove(kChoiceName);
    return true;
}

}  // namespace game_over_sequence_detail

using namespace game_over_sequence_detail;

void MakeGameOverMenuParams(SceneParam (&params)[kSceneParamCount]) {
    // Every entry is reset first, so those after the sixth reach the scene with default values and
    // not with whatever the caller's array held.
    for (SceneParam& param : params) param = SceneParam{};
    SetGameOverParam(params[0], 2, kMenu);
    SetGameOverParam(params[1], 1, 0);
    SetGameOverParam(params[2], 2, 0);
    SetGameOverParam(params[3], 2, kCaption);
    SetGameOverParam(params[4], 1, 0);
    SetGameOverParam(params[5], 2, 0);
}

void HideFieldForGameOver() {
    SetSceneHiddenByName("SceneRpg"_h, true);
    SetSceneRootFlag("SceneRpg"_h, 0x1, false);
    // The field's effects (tag 1) stop where they stand, with the picture behind the menu.
    varo::SetEffectFlagsByTag(varo::kObjectEnabled, false, 0);
    GetEffectManager().SetFlag(0);
    if (CFunyaManager* funya = GetFunyaManager()) funya->SetListObjectsActive(false);
    SetGlobalEffectLock(true);
    if (CBattleManager* battle = GetBattleManager()) SetCmdObjModelsHidden(*battle, true);
}

void GameOverSequence::Enter() {
    // A choice left over from an earlier run would otherwise be taken by step 3 as soon as it is
    // reached.
    PropertyValues::Remove(kChoiceName);
    m_step = 0;
    m_elapsed = 0.0f;
    m_choice = kGameOverNoChoice;
    m_waitTime = GetGameSystemGlobalParam().gameOver_UISuspend;
    GetScnStateTrg().m_gameOver.state = kRequestRunning;
    SceneParam params[kSceneParamCount];
    MakeGameOverMenuParams(params);
    // The menu scene is created before the waits start, but its caption is opened only in step 2.
    // The handle is kept so that step 7 can tell when the scene is gone.
    m_menuScene = CreateScene<CSceneMenu>("SceneMenu", params);
    LockPlayerControl(true);
    TraceRoad("game over begins");
}

// Runs one step per call, and a new m_step takes effect on the next call. The numbers are not in
// running order: 0, 1, 2, 3, 6, 7, 4, 5, 8, 9, and after a failure 10 and back to 8.
void GameOverSequence::Update(float dt) {
    const CGameSystemGlobalParam& p = GetGameSystemGlobalParam();
    switch (m_step) {
        case 0:
            if (CScnGameWorld* world = GetScnGameWorld()) RefreshAnnounceLog(*world);
            m_elapsed += dt;
            // The wait must be exceeded, not just reached. With a wait of 0.5 and frames of 0.25,
            // the sums 0.25 and 0.5 return and 0.75 goes on. The surplus is dropped when m_elapsed
            // is reset for the next step.
            if (!(m_elapsed > m_waitTime)) return;
            SuspendFieldMenus(false);
            m_step = 1;
            m_elapsed = 0.0f;
            m_waitTime = p.gameOver_WaitCapture;
            if (CGameSoundManager* sound = GetGameSoundManager()) {
                // The music is given the same time to stop as step 1 waits, so both run over one
                // span.
                StopGameSound(sound->GetBgmHandle(), p.gameOver_WaitCapture);
                sound->StopBgm(p.gameOver_WaitCapture);
            }
            // Cleared here so that a nonzero value in step 1 can only have been set during the
            // wait. In that case step 1 leaves the music alone.
            if (GameDataTableSet* data = GetGameDataContainer()) data->playRun.eventMusic = 0;
            return;
        case 1: {
            m_elapsed += dt;
            if (!(m_elapsed > m_waitTime)) return;
            const GameDataTableSet* data = GetGameDataContainer();
            CGameSoundManager* sound = GetGameSoundManager();
            // Missing game data is treated like no event music, so the game-over music still
            // plays.
            if (sound != nullptr && (data == nullptr || data->playRun.eventMusic == 0)) {
                StopGameSound(sound->GetBgmHandle(), 0.0f);
                sound->PlayBgm(nullptr, "bg2008"_h, nullptr, nullptr, true);
            }
            m_step = 2;
            StartCaptureBlur();
            return;
        }
        case 2: {
            varo::CMenuObject* menu = varo::GetMenuObject(kMenu);
            // The menu object may not exist yet, as its scene was only requested in Enter. The
            // step polls until it does and the blur and fade are over.
            if (!IsCaptureBlurDone() || menu == nullptr || IsMenuLayerShown(kMenu, kCaption)) return;
            // A menu of menu data opens the caption it holds through its open-layer event: a
            // caption its group does not open by itself has no object yet and is made (closed)
            // first; a menu whose data has no caption waits. A menu without data makes its
            // layers as they open.
            if (menu->IsMenuDataLoaded() && menu->FindLayerObject(kCaption, 0) == nullptr) menu->CreateLayer(kCaption);
            const varo::CMenuLayerObject* caption = menu->FindLayerObject(kCaption, 0);
            if (menu->IsMenuDataLoaded() && caption == nullptr) return;
            m_step = 3;
            if (caption != nullptr && menu->IsMenuDataLoaded()) menu->NotifyOpenLayer(*caption);
            else SetMenuLayerOpen(kMenu, kCaption, 0, true);
            // The field is hidden only after the blur has finished, so it is still there while the
            // capture effect runs.
            HideFieldForGameOver();
            return;
        }
        case 3:
            // A property holding kGameOverNoChoice is consumed as well, and the step keeps waiting
            // for a real choice.
            if (TakeChoice(m_choice) && m_choice != kGameOverNoChoice) m_step = 6;
            return;
        case 6:
            m_step = 7;
            return;
        case 7:
            // Nothing here closes the menu scene. The step only waits until its handle no longer
            // leads to a live scene, and the fade to black starts after that.
            if (GetLiveScene(m_menuScene) != nullptr) return;
            m_step = 4;
            return;
        case 4:
            FadeScreenToBlack(0.5f);
            m_step = 5;
            return;
        case 5:
            if (!IsScreenFadeDone()) return;
            m_step = 8;
            // The blur is ended once the screen is black, before the choice is carried out.
            EndCaptureBlur();
            return;
        case 8:
            TraceRoad("game over ends: %s", m_choice == kGameOverRetry  ? "retry"
                                           : m_choice == kGameOverLoad ? "load"
                                                                       : "the title");
            if (m_choice == kGameOverRetry) {
                // A restart that cannot be made falls back to the title, so a retry still leads
                // out of the game over.
                if (!RestartFieldScene(false)) ReturnToTitleScene();
            } else if (m_choice == kGameOverLoad) {
                GameSaveControl& control = GetPlayController().control;
                const bool kept = control.pendingSet != 0;
                // The pending slot is used up by this load. With pendingSet 1 and pendingSlot 3,
                // slot 3 is loaded and the flag cleared; with pendingSet 0, pendingSlot is ignored
                // and -1 is passed.
                control.pendingSet = 0;
                // A negative slot is the autosave.
                LoadSaveSlot(kept ? static_cast<int32_t>(control.pendingSlot) : -1);
            } else {
                ReturnToTitleScene();
            }
            // All three choices come here, not just a load. Without a play controller error the
            // sequence stays in step 9.
            m_step = 9;
            return;
        case 9:
            if (GetPlayController().error == 0) return;
            // The error must be cleared before leaving: step 8 leads back to step 9, where the old
            // error would open the window again.
            ClearPlayControllerError();
            OpenGeneralWindowSingle({14, "systems_error_load_msg"_h, "systems_error_load_title"_h});
            // The two fades trade places while the window is open, and step 10 swaps them back
            // when it closes.
            SetScreenFadeAtOnce(false);
            SetEventFadeAtOnce(true);
            m_step = 10;
            return;
        default:
            if (IsGeneralWindowSingleOpen()) return;
            SetScreenFadeAtOnce(true);
            SetEventFadeAtOnce(false);
            // The choice is replaced before step 8 runs again, so a failed load goes to the title
            // and is not tried a second time.
            m_choice = kGameOverTitle;
            m_step = 8;
            return;
    }
}

}  // namespace vesk
