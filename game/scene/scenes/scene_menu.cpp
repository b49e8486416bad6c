// The menu scene and its four states (see scene_menu.h).
#include "game/scene/scenes/scene_menu.h"

#include "engine/foundation/hash.h"
#include "game/camera/camera_ctrl_kingdom.h"
#include "engine/camera/camera_list.h"
#include "engine/input/input_ctrl_list.h"
#include "engine/light/light_manager.h"
#include "engine/menu/menu_object.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/pipeline/screen_fade.h"
#include "game/camera/camera_ctrl_menu.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/funya/funya_manager.h"
#include "game/save/game_data_container.h"
#include "game/world/objects/map_object.h"
#include "game/scene/field/field_backdrop.h"
#include "game/scene/field/field_menu_mode.h"
#include "game/menu/hud/field_menus.h"
#include "game/menu/main/main_menu_screen.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_model_keeper.h"
#include "game/scene/scene_manager.h"
#include "game/scene/view_mode_table.h"

namespace vesk {
using varo::operator""_h;

namespace menuscene {
using Context = StateStepContext<CSceneMenu>;

// Looked up afresh on each call and null while there is no game data, so both callers test the
// result before they touch the party status.
CGDDPartyStatus* MenuScenePartyStatus() {
    GameDataTableSet* data = GetGameDataContainer();
    return data != nullptr ? &data->partyStatus : nullptr;
}

// Where the controlled member stands when the menu opens, kept in the party status.
void KeepMenuSceneMemberPlace() {
    // Without a party status, world or controlled member nothing is written, and the place kept by
    // an earlier menu stays in the party status.
    CGDDPartyStatus* party = MenuScenePartyStatus();
    CScnGameWorld* world = GetScnGameWorld();
    if (party == nullptr || world == nullptr) return;
    const MapObject* member = FindControlledMember(*world);
    if (member == nullptr) return;
    party->work.menuPosRot[0] = member->position.x;
    party->work.menuPosRot[1] = member->position.y;
    party->work.menuPosRot[2] = member->position.z;
    // The fourth value is the rotation about y, not a coordinate.
    party->work.menuPosRot[3] = member->rotation.y;
}

// The world's current area light: its slot, the light's id and its fade progress.
void SaveMenuSceneAreaLight(CSceneMenu& s) {
    // Marked as nothing saved before the first early return, so a missing world or an unused slot
    // makes the later restore do nothing.
    s.m_savedLightSlot = -1;
    const CScnGameWorld* world = GetScnGameWorld();
    const varo::CLightManager* lights = varo::GetLightManager();
    if (world == nullptr || lights == nullptr) return;
    const varo::LightIndex slot = world->GetCameraValues().lastLight;
    if (!lights->IsUsed(slot)) return;
    s.m_savedLightSlot = static_cast<int16_t>(slot);
    // The id is kept beside the slot number because a slot can be given to another light while the
    // menu is open; the restore compares both.
    s.m_savedLightId = lights->GetLight(slot)->m_id;
    if (const varo::CLightData* data = varo::GetLightData(slot)) {
        s.m_savedLightValues[0] = data->m_params.fadeTimeCounter;
        s.m_savedLightValues[1] = data->m_params.fadeTimeRate;
    }
}

// Counterpart of SaveMenuSceneAreaLight. Only the two fade values are written back, and only if
// the slot is still in use by the light with the saved id. For example, if slot 5 was saved with
// one light and now holds another, the new light keeps its own fade.
void RestoreMenuSceneAreaLight(CSceneMenu& s) {
    const varo::CLightManager* lights = varo::GetLightManager();
    if (s.m_savedLightSlot < 0 || lights == nullptr) return;
    const varo::LightIndex slot = static_cast<varo::LightIndex>(s.m_savedLightSlot);
    // Forgotten before the checks, so a second call returns at once whether or not this one finds
    // the light.
    s.m_savedLightSlot = -1;
    if (!lights->IsUsed(slot) || lights->GetLight(slot)->m_id != s.m_savedLightId) return;
    if (varo::CLightData* data = varo::GetLightData(slot)) {
        data->m_params.fadeTimeCounter = s.m_savedLightValues[0];
        data->m_params.fadeTimeRate = s.m_savedLightValues[1];
    }
}

// State 1. Enter records what must be put back later; Update then advances one sub-step per call,
// from the backdrop capture through creating the menu to waiting until it is up. It leaves for
// state 2 on success, or for state 4 if the menu is cancelled or not open.
class InitState final : public ISceneState<CSceneMenu> {
public:
    void Enter(Context& c) override {
        TraceSceneState("SceneMenu", 1);
        CSceneMenu& s = *c.scene;
        // Comes first because the HUD mode and screen id used further down are still the neutral
        // values of OnStart until the parameters are read.
        s.ReadParams();
        m_step = 0;
        s.m_done = 0;
        s.m_refreshMap = 0;
        // Paired with EndMenuOverlay in the end state, which passes the same HUD mode.
        BeginMenuOverlay(s.m_hudMode);
        SaveMenuSceneAreaLight(s);
        if (const varo::CLightData* global = varo::GetRenderPipeline().m_lightData) {
            varo::CopyObjectParamBlock(global, &s.m_light);
            // Tells RestoreAfterMenu that m_light holds a real copy; without it an unfilled block
            // could be written over the global light data.
            s.m_lightSaved = 1;
        }
        KeepMenuSceneMemberPlace();
        if (s.m_screenId == "map_main"_h || s.m_screenId == "map_telespot"_h) {
            // Makes OnEnd reset the menu's layer groups once these map screens are finished with.
            s.m_refreshMap = 1;
        } else if (s.m_screenId == "army_briefing_top"_h) {
            s.m_noFadeIn = 1;
        }
    }
    bool Update(Context& c) override {
        CSceneMenu& s = *c.scene;
        // The counter moves on before the case runs, so each case that returns false hands over to
        // the next one at the next call.
        switch (m_step++) {
            case 0:
                // The next frame's picture becomes the backdrop (with the heads-up drawn behind
                // the menu, the capture that keeps it).
                if (s.m_backdrop == 1) varo::GetRenderPipeline().m_captureRequest = s.m_hudMode == 1 ? 2 : 1;
                return false;
            case 1: {
                if (s.m_backdrop == 1) {
                    // A field that is already paused is left alone and m_fieldPaused stays 0, so
                    // this scene will not resume a field it did not stop.
                    if (GetFieldMenuModeState().fieldRunning != 0) {
                        PauseFieldForMenu(1);
                        s.m_fieldPaused = 1;
                    }
                    RefreshFieldInfoWindow();
                    SetViewMode(kViewModeMenu, true, 0);
                    // The mark is taken only when it is still 0, and m_fieldMarkSet remembers who
                    // took it, so a menu opened inside another does not clear the outer one's
                    // mark.
                    if (CScnGameWorld* world = GetScnGameWorld(); world != nullptr && world->GetSceneState().menuBackdropMark == 0) {
                        world->GetSceneState().menuBackdropMark = 1;
                        s.m_fieldMarkSet = 1;
                    }
                    if (varo::FindCameraComponent("CCameraCtrlMenu"_h) == nullptr) SetMenuCamera("main_top_3d"_h);
                    // From here the field and the main camera are the menu's: a scene that ends
                    // before its screen ever opened gives them back too.
                    s.m_restoreNeeded = 1;
                } else if (s.m_backdrop == 2) {
                    // Backdrop 2 changes the view mode only: no capture, no field pause and no
                    // menu camera.
                    SetViewMode(kViewModeMenu, true, 0);
                }
                // A party that changed under the menu (a member still being built), or a main menu
                // opened while a message window shows, cancels the menu scene.
                CScnGameWorld* world = GetScnGameWorld();
                // The game-over menu is exempt, so it still opens while the party is changing.
                const bool partyChanged = world != nullptr && IsFieldPartyChanged(*world) && s.m_menuId != "gameover_menu"_h;
                if (partyChanged || (s.m_menuId == "main_menu"_h && IsMenuScreenOpen("general_window"_h))) {
                    // Needed for backdrops other than 1, which have not set it yet; otherwise
                    // RestoreAfterMenu would return early and leave the light values as they are.
                    s.m_restoreNeeded = 1;
                    s.m_done = 1;
                    c.nextState = 4;
                    return true;
                }
                return false;
            }
            case 2:
                CreateMenu(s.m_menuId, s.m_screenId);
                return false;
            case 3:
                // Tested one call after CreateMenu; a menu that is not open by now ends the scene
                // through state 4.
                if (!IsMenuScreenOpen(s.m_menuId)) {
                    c.nextState = 4;
                    return true;
                }
                SetMenuActive(s.m_menuId, true);
                SetMenuVisible(s.m_menuId, true);
                // The army briefing screen sets m_noFadeIn, so this scene starts no fade for it.
                if (s.m_backdrop == 1 && s.m_noFadeIn == 0) {
                    varo::StartFadeIn(varo::GetFadeSlotSet(), varo::kFadeSlotMain, 0.5f);
                }
                if (s.m_hudMode == 2) StartKingdomCamera();
                // Bit 0 of the flags asks the model keeper to hold on to the menu's models; the
                // end state and OnEnd both clear it.
                if ((s.m_flags & 0x1) != 0) GetMenuModelKeeper().keep = 1;
                return false;
            default:
                // Undoes the increment in the switch: the counter goes from 4 to 5 and back to 4,
                // so this case repeats until it returns true.
                --m_step;  // this sub-step waits
                // A screen closed before it was shown (a script that ends it at once) ends the
                // scene rather than holding it for ever.
                if (!IsMenuScreenOpen(s.m_menuId)) {
                    c.nextState = 4;
                    return true;
                }
                s.m_restoreNeeded = 1;
                // A wait layer of 0 means there is nothing to wait for, and the menu counts as up
                // at once.
                if (s.m_waitLayer != 0 && !IsMenuLayerShown(s.m_menuId, s.m_waitLayer)) return false;
                c.nextState = 2;
                return true;
        }
    }
    void Leave(Context&) override {}

private:
    uint8_t m_step = 0;
};

class MainState final : public ISceneState<CSceneMenu> {
public:
    void Enter(Context&) override { TraceSceneState("SceneMenu", 2); }
    bool Update(Context& c) override {
        CSceneMenu& s = *c.scene;
        // If the menu object is already gone, the whole block is skipped and the scene goes
        // straight to its end state.
        if (const varo::CMenuObject* menu = varo::GetMenuObject(s.m_menuId)) {
            // An open menu counts as closed once its wait layer is no longer shown.
            const bool open = IsMenuScreenOpen(s.m_menuId);
            const bool closed = !open || (s.m_waitLayer != 0 && !IsMenuLayerShown(s.m_menuId, s.m_waitLayer));
            // The main menu brings the field back at its own closing step, before the scene ends.
            if (s.m_menuId == "main_menu"_h && GetMainMenuScreen().closingStep == kMainMenuCloseRestore) {
                s.RestoreAfterMenu();
                // Moving the closing step on keeps this block from running again at the next
                // update. RestoreAfterMenu has cleared m_restoreNeeded, so the later calls from
                // the end state and OnEnd do not repeat the restore.
                GetMainMenuScreen().closingStep = kMainMenuCloseRestored;
                s.m_refreshMap = 1;
            }
            if (!closed) {
                const varo::CInputCtrl* control = varo::GetInputCtrlList().Find("RPG_CTRL"_h);
                // The back action is passed on only while the menu shows the screen it was opened
                // with.
                if (s.m_backAction != 0 && menu->m_currentScreen == s.m_screenId && control != nullptr &&
                    control->IsActionOn(s.m_backAction))
                    PostMenuBack(s.m_menuId);
                return false;
            }
            // Reached when the wait layer has gone but the screen is still open. It is closed here
            // because the end state waits until the menu is no longer open.
            if (open) CloseMenuScreen(s.m_menuId);
        }
        s.m_done = 1;
        c.nextState = 4;
        return true;
    }
    void Leave(Context&) override {}
};

class TutorialState final : public ISceneState<CSceneMenu> {
public:
    // The scene's own menu rests (no update, no input) while the tutorial shows over it.
    void Enter(Context& c) override {
        TraceSceneState("SceneMenu", 3);
        OpenMenuScreen("tutorial_menu"_h, 1);
        SetMenuActive(c.scene->m_menuId, false);
    }
    bool Update(Context& c) override {
        // Enter opens only the first of these two menus, but the state also stays while the second
        // one shows.
        if (IsTutorialShowing("tutorial_menu"_h) || IsTutorialShowing("tutorial_menu_rt"_h)) return false;
        c.nextState = 2;
        return true;
    }
    void Leave(Context& c) override { SetMenuActive(c.scene->m_menuId, true); }

private:
    static bool IsTutorialShowing(uint32_t menuId) {
        const varo::CMenuObject* menu = varo::GetMenuObject(menuId);
        // Being open is not enough: a tutorial menu that is open but inactive does not hold this
        // state.
        return IsMenuScreenOpen(menuId) && menu != nullptr && menu->m_active != 0;
    }
};

// State 4. It waits for party loading, funya work and the menu's closing, then restores and
// requests the scene's removal. Update never returns true, so the state stays in place until the
// scene is removed.
class EndState final : public ISceneState<CSceneMenu> {
public:
    void Enter(Context&) override { TraceSceneState("SceneMenu", 4); }
    bool Update(Context& c) override {
        CSceneMenu& s = *c.scene;
        if (CScnGameWorld* world = GetScnGameWorld(); world != nullptr && IsPartyLoading(*world)) return false;
        if (const CFunyaManager* funya = GetFunyaManager(); funya != nullptr && funya->IsAnyFunyaUnitBusy())
            return false;
        if (IsMenuScreenOpen(s.m_menuId)) return false;
        s.RestoreAfterMenu();
        // Update may run again before the removal happens; the flag keeps the overlay from being
        // ended, and the removal from being requested, a second time.
        if (!m_removed) {
            EndMenuOverlay(s.m_hudMode);
            GetMenuModelKeeper().keep = 0;
            RequestRemoveScene(s.GetRef());  // the scene ends itself, by its own reference
            if (s.m_backdrop == 1) varo::GetRenderPipeline().m_captureRequest = 0;
        }
        m_removed = true;
        return false;
    }
    void Leave(Context&) override {}

private:
    bool m_removed = false;
};
}  // namespace menuscene

// The numbers are the ones the states put in nextState; any other number gives no state.
CMenuStateMachine::State* CMenuStateMachine::MakeState(uint8_t number) {
    switch (number) {
        case 1: return Build<menuscene::InitState>();
        case 2: return Build<menuscene::MainState>();
        case 3: return Build<menuscene::TutorialState>();
        case 4: return Build<menuscene::EndState>();
        default: return nullptr;
    }
}

void CSceneMenu::ReadParams() {
    m_menuId = static_cast<uint32_t>(ReadSceneParamInt(m_params[0], 2, false));
    m_screenId = static_cast<uint32_t>(ReadSceneParamInt(m_params[1], 2, false));
    // Narrowed to eight bits, so only the low byte of the parameter counts: 258 would act as 2.
    m_backdrop = static_cast<uint8_t>(ReadSceneParamInt(m_params[2], 2, false));
    m_waitLayer = static_cast<uint32_t>(ReadSceneParamInt(m_params[3], 2, false));
    m_hudMode = ReadSceneParamInt(m_params[4], 2, false);
    m_backAction = static_cast<uint32_t>(ReadSceneParamInt(m_params[5], 2, false));
    m_flags = static_cast<uint32_t>(ReadSceneParamInt(m_params[6], 2, false));
}

// Puts the options at neutral values; the real ones arrive when the first state enters and calls
// ReadParams.
void CSceneMenu::OnStart() {
    m_machine.Reset();
    m_machine.SetPreviousNumber(0);
    m_hudMode = 1;
    m_menuId = m_screenId = m_waitLayer = m_backAction = m_flags = 0;
    m_backdrop = 0;
    m_restored = m_noFadeIn = 0;
    m_fieldPaused = 0;
}

void CSceneMenu::RestoreAfterMenu() {
    // Cleared on every call, even when there is nothing left to restore.
    if (CGDDPartyStatus* party = menuscene::MenuScenePartyStatus()) party->work.menuByte = 0;
    if (m_restoreNeeded == 0) return;
    if (m_backdrop == 1) {
        RestoreFieldAfterMenu();
        if (m_fieldPaused != 0) {
            ResumeFieldAfterMenu();
            m_fieldPaused = 0;
        }
        SetViewMode(kViewModeMenu, false, 0);
        EndMenuCamera();
        if (m_fieldMarkSet != 0) {
            if (CScnGameWorld* world = GetScnGameWorld()) world->GetSceneState().menuBackdropMark = 0;
            m_fieldMarkSet = 0;
        }
        m_restored = 1;
    } else if (m_backdrop == 2) {
        SetViewMode(kViewModeMenu, true, 0);
    }
    if (m_lightSaved != 0) {
        if (varo::CLightData* global = varo::GetRenderPipeline().m_lightData) varo::CopyObjectParamBlock(&m_light, global);
        // Cleared even if the pipeline has no light data at the moment, so an old copy is not
        // written later.
        m_lightSaved = 0;
    }
    menuscene::RestoreMenuSceneAreaLight(*this);
    m_restoreNeeded = 0;
}

void CSceneMenu::OnEnd() {
    // Covers a scene that ends without passing through its end state; after a normal end the guard
    // inside makes this nearly empty.
    RestoreAfterMenu();
    if (m_refreshMap != 0) {
        if (varo::CMenuObject* menu = varo::GetMenuObject(m_menuId)) menu->ResetLayerGroups();
        m_refreshMap = 0;
    }
    GetMenuModelKeeper().keep = 0;
    SetLetterBox(false);  // a letter box its menus asked for goes with the scene
}

void CSceneMenu::UpdatePhase2(float dt) {
    // No input control is put in the context, which is why the main state looks up "RPG_CTRL"
    // itself.
    auto context = CMenuStateMachine::MakeStepContext(this, nullptr, dt);
    m_machine.Step(context);
}

}  // namespace vesk
