// Field state 8: a menu scene over the paused field. The state creates "SceneMenu" from the menu
// request, creates an inner menu scene when one is requested from inside it, keeps the area test
// running for menus that ask for it, starts a save load chosen in the main or system menu and,
// once the menu scene has removed itself, fires the menu's closing trigger (kind 62) and resumes.
#include "engine/foundation/hash.h"
#include "game/field/party/field_party_models.h"
#include "game/world/party/player_control.h"
#include "game/save/game_data_container.h"
#include "game/world/map/check_areas.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/field/hold_flags.h"
#include "game/field/map_data.h"
#include "game/world/objects/map_object.h"
#include "game/world/trigger_scripts.h"
#include "game/field/hud/world_hud.h"
#include "game/world/info_queue.h"
#include "game/object/property_values.h"
#include "game/save/play_controller.h"
#include "game/scene/field/field_hand_over_states.h"
#include "game/scene/hand_over_common.h"
#include "game/scene/scene_creators.h"
#include "game/scene/scenes/scene_menu.h"
#include "game/world/scene_state_trg.h"

namespace vesk {
using varo::operator""_h;

namespace field_state_menu_detail {

constexpr uint8_t kMenuClosedTrigger = 62;
// The chosen slot number arrives as a property under this key. Update takes it out when it reads
// it, so one choice starts one load.
constexpr uint32_t kLoadSlot = "SaveLoadMenu_LoadSlot"_h;

// The word keeps its 32 bits but is stored as signed: 0xFFFFFFFF goes in as -1, so a reader of a
// hash has to cast it back to unsigned.
void SetMenuWordParam(SceneParam& param, uint32_t value) {
    param.type = 2;
    param.value.i = static_cast<int32_t>(value);
}

// The menus that face the NPC the player talks to while they are open.
bool IsTalkMenu(uint32_t menuId) {
    return menuId == "general_reception_menu"_h || menuId == "zaduzorav_quest_menu"_h || menuId == "shop_menu"_h ||
           menuId == "cook_menu"_h;
}

// The load error the save system reported, told on the general window.
void PushLoadError(CScnGameWorld& world) {
    GENERAL_WIN_MESSAGE message;
    message.values[0] = "systems_error_load_msg"_h;
    message.values[1] = "systems_error_load_title"_h;
    message.time = 0.0f;
    PushInfoMessage(world.GetInfoQueue(kInfoQueueGeneralWindow), 14, &message, 0);
}

}  // namespace field_state_menu_detail

using namespace field_state_menu_detail;

void MenuState::Enter(FieldStateContext&) {
    TraceFieldState(kFieldStateMenu);
    CScnStateTrg& trigger = GetScnStateTrg();
    MENU_SCENE_REQUEST& request = trigger.m_menu;
    // Marked running before the scene is made; Leave relies on this to tell the request it served
    // from a new one set waiting in the same place.
    request.state = kRequestRunning;
    SceneParam params[kSceneParamCount] = {};
    // Parameter i takes word kOrder[i], so parameter 2 gets word 4 and parameter 3 gets word 2.
    // Parameters past the seventh stay zero from the initialiser.
    static constexpr uint8_t kOrder[7] = {0, 1, 4, 2, 5, 3, 6};
    for (uint32_t i = 0; i < 7; ++i) SetMenuWordParam(params[i], request.words[kOrder[i]]);
    // The state keeps a reference, not a pointer, and looks the scene up on each Update, because
    // the scene can go away between two calls.
    m_menuScene = CreateScene<CSceneMenu>("SceneMenu", params);
    m_areaTestDone = 0;
    m_loadPending = 0;
    m_keepAreaTest = request.option;
    LockPlayerControl(true);
    CScnGameWorld* world = GetScnGameWorld();
    if (world != nullptr && IsLeaderOverVoid(*world)) {
        RaiseGlobalHoldFlags(kHoldWorldMenu);
    } else {
        ClearGlobalHoldFlags(kHoldWorldMenu);
    }
}

// The checks run from the inside out: an open inner menu, then a request for one, then the outer
// menu. The closing work at the end is reached only when none of them holds the state.
bool MenuState::Update(FieldStateContext& context) {
    CScnStateTrg& trigger = GetScnStateTrg();
    CScnGameWorld* world = GetScnGameWorld();
    if (!m_innerScene.IsNone()) {
        if (GetLiveScene(m_innerScene) != nullptr) return false;
        // Opening the inner menu leaves its request waiting, so it must be wiped once that scene
        // is gone, or the next Update would open the same menu again.
        trigger.m_innerMenu = MENU_SCENE_REQUEST{};
        m_innerScene = SceneRef{};
        return false;
    }
    if (trigger.m_innerMenu.state == kRequestWaiting) {
        const MENU_SCENE_REQUEST& inner = trigger.m_innerMenu;
        SceneParam params[kSceneParamCount] = {};
        static constexpr uint8_t kOrder[5] = {0, 1, 4, 2, 5};
        for (uint32_t i = 0; i < 5; ++i) SetMenuWordParam(params[i], inner.words[kOrder[i]]);
        m_innerScene = CreateScene<CSceneMenu>("SceneInnerMenu", params);
        return false;
    }
    const uint32_t menuId = trigger.m_menu.words[0];
    if (auto* menu = static_cast<CSceneMenu*>(GetLiveScene(m_menuScene))) {
        if (world != nullptr && m_keepAreaTest != 0 && menu->m_fieldMarkSet != 0 && !trigger.IsSceneChangePending() &&
            !IsGeneralWindowBusy(*world)) {
            // The entered areas are forgotten once, just before the first test. Clearing them on
            // every pass would also drop what the earlier passes had entered.
            if (m_areaTestDone == 0) {
                world->GetCheckAreas().ClearEntered();
                m_areaTestDone = 1;
            }
            if (const MapObject* player = FindControlledMember(*world)) TestTriggerAreas(*world, player->position, 1, false);
        }
        if (IsTalkMenu(menuId)) {
            if (world != nullptr) LookAtTalkingNpc(*world);
            // Set on every pass while a talk menu is open and taken back below once its scene is
            // gone.
            GetPlayerControl().facingTalker = 1;
        }
        return false;
    }
    if (menuId == "main_menu"_h || menuId == "system_menu"_h) {
        if (m_loadPending != 0) {
            // With no error the state keeps waiting here and does not resume the field itself. A
            // non-zero error is cleared and reported, and the menu then closes in the usual way.
            if (GetPlayController().error == 0) return false;
            ClearPlayControllerError();
            m_loadPending = 0;
            if (world != nullptr) PushLoadError(*world);
        } else if (PropertyValues::Get(kLoadSlot) != nullptr) {
            const int32_t slot = PropertyValues::GetInt(kLoadSlot);
            PropertyValues::Remove(kLoadSlot);
            // If the load does not start, control falls through and the menu closes as if no slot
            // had been chosen.
            if (LoadSaveSlot(slot)) {
                if (world != nullptr) world->GetEncounterGauge().Reset();
                m_loadPending = 1;
                return false;
            }
        }
    } else if (IsTalkMenu(menuId)) {
        GetPlayerControl().facingTalker = 0;
    }
    // The menu may have changed what the members wear.
    if (world != nullptr) RefreshPartyEquipModels(*world);
    // The closing trigger carries 0 unless the menu is one of the two below.
    uint32_t argument = 0;
    if (GameDataTableSet* data = GetGameDataContainer(); data != nullptr && menuId == "quest_notice"_h) {
        argument = data->playRun.pendingQuestNotice;
        // Zeroed once read, so a notice is passed to one closing trigger only.
        data->playRun.pendingQuestNotice = 0;
    } else if (world != nullptr && menuId == "tutorial_menu"_h) {
        argument = world->GetTutorialQueue().GetCurrent().tutorialId;
    }
    if (world != nullptr) QueueTriggerCommand(*world, kMenuClosedTrigger, menuId, argument);
    context.nextState = GetFieldResumeState();
    return true;
}

void MenuState::Leave(FieldStateContext&) {
    ClearGlobalHoldFlags(kHoldWorldMenu);
    MENU_SCENE_REQUEST& request = GetScnStateTrg().m_menu;
    // A request set waiting while this menu was still up is left alone, as marking it done would
    // lose it.
    if (request.state != kRequestWaiting) request.state = kRequestDone;
    LockPlayerControl(false);
}

}  // namespace vesk
