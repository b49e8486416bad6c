// Field states 16 and 17: the game over over the field (the game-over sequence, whose choice
// replaces the scenes) and the install wait ("install_menu": go on into the map change or back to
// free movement, or return to the title).
#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "game/menu/battle/battle_hud_menus.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "game/scene/field/field_hand_over_states.h"
#include "game/scene/hand_over_common.h"
#include "game/scene/scene_creators.h"

namespace vesk {
using varo::operator""_h;

void GameOverState::Enter(FieldStateContext&) {
    TraceFieldState(kFieldStateGameOver);
    m_sequence.Enter();
}

bool GameOverState::Update(FieldStateContext& context) {
    m_sequence.Update(context.deltaTime);
    return false;
}

namespace field_state_install_detail {
constexpr uint32_t kInstallMenu = "install_menu"_h;
enum : uint8_t { kAsking = 0, kOpening = 1, kFading = 2, kDone = 3 };
enum : uint8_t { kChoiceTitle = 1, kChoiceGoOn = 2 };
}  // namespace field_state_install_detail

using namespace field_state_install_detail;

void InstallState::Enter(FieldStateContext&) {
    TraceFieldState(kFieldStateInstall);
    m_phase = kOpening;
    m_choice = 0;
    if (!IsMenuScreenOpen(kInstallMenu)) OpenMenuScreen(kInstallMenu, 1);
    if (CMenuController* menus = GetMenuController()) menus->SuspendMenus(1, true);
}

bool InstallState::Update(FieldStateContext& context) {
    switch (m_phase) {
        case kOpening:
            if (!IsMenuLayerShown(kInstallMenu, kInstallMenu)) return false;
            m_phase = kAsking;
            if (IsScreenFadedOut()) FadeScreenToClear(1.0f);
            return false;
        case kAsking: {
            int32_t trigger = 0;
            if (!CallMenuScriptInt(kInstallMenu, "GetTrigger", &trigger)) return false;
            if (trigger == 1) m_choice = kChoiceGoOn;
            if (trigger == 2) m_choice = kChoiceTitle;
            if (m_choice == 0) return false;
            m_phase = kFading;
            FadeScreenToBlack(1.0f);
            return false;
        }
        case kFading:
            if (!IsScreenFadeDone()) return false;
            if (m_choice == kChoiceTitle) {
                CloseMenuScreen(kInstallMenu);
                ReturnToTitleScene();
                m_phase = kDone;
                return false;
            }
            context.nextState = context.previousState == kFieldStateInit ? static_cast<uint8_t>(kFieldStatePreMapJump) : GetFieldResumeState();
            return true;
        default:
            return false;
    }
}

void InstallState::Leave(FieldStateContext&) {
    if (!IsMenuScreenOpen(kInstallMenu)) return;
    // A screen of menu data closes its layers through its close event and then ends; one
    // without data would never end that way, so it closes at once.
    const varo::CMenuObject* menu = varo::GetMenuObject(kInstallMenu);
    if (menu == nullptr || !menu->IsMenuDataLoaded() || !SendMenuCloseEvent(kInstallMenu)) CloseMenuScreen(kInstallMenu);
}

}  // namespace vesk
