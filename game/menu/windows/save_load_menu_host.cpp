// The program's host of the save screen: what the list view asks of the menus, the field scene,
// the general window, the fades, the sounds and the named values.
#include "engine/foundation/hash.h"
#include "engine/object/property/param_value.h"
#include "engine/pipeline/screen_fade.h"
#include "game/menu/menu_access.h"
#include "game/menu/windows/menu_general_window.h"
#include "game/menu/windows/save_load_menu.h"
#include "game/object/property_values.h"
#include "game/system/seam.h"
#include "game/sound/game_sound_manager.h"

namespace vesk {
namespace save_load_host_detail {

using varo::operator""_h;

constexpr uint32_t kWindowScreen = "general_window_ctrl"_h;
constexpr uint32_t kLoadSlotValue = "SaveLoadMenu_LoadSlot"_h;
// Frames a window waits for its screen's data and script before it counts as one nothing shows.
constexpr uint32_t kWindowWaitFrames = 300;

}  // namespace save_load_host_detail

using namespace save_load_host_detail;

bool CSaveLoadMenuHost::IsMenuOpen(const char* name) {
    return IsMenuScreenOpen(varo::CalcNameHash(name));
}

void CSaveLoadMenuHost::CloseMenu(const char* name) {
    CloseMenuScreen(varo::CalcNameHash(name));
}

void CSaveLoadMenuHost::SuspendField() {
    // Only a field that is there is suspended (the title opens the screen without one).
    const ISaveLoadFieldScene* scenes = Seam<ISaveLoadFieldScene>::Get();
    if (scenes == nullptr || !scenes->SuspendFieldScene()) return;
    m_fieldSuspended = true;
}

void CSaveLoadMenuHost::ResumeField() {
    if (!m_fieldSuspended) return;
    m_fieldSuspended = false;
    if (const ISaveLoadFieldScene* scenes = Seam<ISaveLoadFieldScene>::Get()) scenes->ResumeFieldScene();
}

void CSaveLoadMenuHost::OnWindowClosed(int32_t result, void* user) {
    auto* host = static_cast<CSaveLoadMenuHost*>(user);
    if (host != nullptr) host->m_answer = result < 0 ? 1 : result;
}

void CSaveLoadMenuHost::OpenWindow(const SaveLoadWindow& window) {
    // A new window replaces the one shown (a message later windows replace, or one answered).
    CloseWindow();
    m_answer = -1;
    m_lastWindow = window;
    m_replaceable = window.replaceable;
    ++m_windowCount;
    if (window.sound != nullptr && window.sound[0] != '\0') PlaySound(window.sound);
    m_pendingFrames = 0;
    m_pending = OpenMenuScreen(kWindowScreen, 1);
    if (!m_pending) {
        GiveUpWindow();
        return;
    }
    OpenPendingWindow();
}

void CSaveLoadMenuHost::Step() {
    if (m_pending) OpenPendingWindow();
}

int32_t CSaveLoadMenuHost::GetWindowAnswer() {
    if (m_pending) OpenPendingWindow();
    return m_answer;
}

void CSaveLoadMenuHost::OpenPendingWindow() {
    CMenuGeneralWindow* screen = GetGeneralWindowMenu(true);
    // A window screen that ended with its last window has left: it is made again.
    if (screen == nullptr && OpenMenuScreen(kWindowScreen, 1)) screen = GetGeneralWindowMenu(true);
    if (screen == nullptr) {
        m_pending = false;
        GiveUpWindow();
        return;
    }
    // A screen just opened reads its menu data and starts its group's script first: the window
    // is asked for once the script is there, or once nothing more can come (no menu data, or
    // its group open without a script), or after a bounded wait. One whose last window has just
    // closed is leaving (its end is on its way), so the window waits for the next one.
    if (!screen->IsReadyForWindow() && m_pendingFrames < kWindowWaitFrames) {
        ++m_pendingFrames;
        return;
    }
    m_pending = false;
    const SaveLoadWindow& window = m_lastWindow;
    GENERAL_WINDOW_MSG message;
    message.head.textId = varo::CalcNameHash(window.text);
    message.head.values[0] = window.title != nullptr && window.title[0] != '\0' ? varo::CalcNameHash(window.title) : 0;
    message.head.values[1] = window.slotHasData ? 1 : 0;
    message.head.closeCallback = &CSaveLoadMenuHost::OnWindowClosed;
    message.head.user = this;
    message.backResult = 1;
    GENERAL_WINDOW_REQUEST request;
    request.message = &message;
    request.yesNo = window.yesNo;
    request.replace = true;
    if (OpenGeneralWindow(request) && screen->IsWindowOpen()) return;
    GiveUpWindow();
}

void CSaveLoadMenuHost::GiveUpWindow() {
    // Nothing can show the window (no window screen, or no layer for it): a question is never
    // answered "yes" unasked, a message counts as read.
    if (!m_lastWindow.replaceable) m_answer = m_lastWindow.yesNo ? 1 : 0;
    CMenuGeneralWindow* screen = GetGeneralWindowMenu(true);
    if (screen != nullptr && !screen->IsWindowOpen()) CloseMenuScreen(kWindowScreen);
}

void CSaveLoadMenuHost::CloseWindow() {
    m_pending = false;
    CMenuGeneralWindow* screen = GetGeneralWindowMenu(true);
    if (screen != nullptr && screen->IsWindowOpen()) screen->CloseWindow();
}

bool CSaveLoadMenuHost::IsFadeBlack() {
    return varo::IsFadeOutComplete(varo::GetFadeSlotSet());
}

bool CSaveLoadMenuHost::IsFadeDone() {
    return !varo::IsFadeBusy(varo::GetFadeSlotSet(), varo::kFadeSlotMain);
}

void CSaveLoadMenuHost::FadeIn(float seconds) {
    varo::StartBlackFade(varo::GetFadeSlotSet(), 1.0f, 0.0f, seconds);
}

void CSaveLoadMenuHost::FadeOut(float seconds) {
    varo::StartBlackFade(varo::GetFadeSlotSet(), 0.0f, 1.0f, seconds);
}

void CSaveLoadMenuHost::PlaySound(const char* name) {
    PlayGameSoundCue(GetGameSoundManager(), nullptr, varo::CalcNameHash(name), nullptr);
}

void CSaveLoadMenuHost::SetLoadSlotValue(int32_t slot) {
    // One value of the name: an earlier one is replaced.
    PropertyValues::Remove(kLoadSlotValue);
    PropertyValues::Put(kLoadSlotValue, 0, varo::ParamValue::Int(slot));
}

bool ISaveLoadMenuHost::IsLoadSlotPending() {
    return ::vesk::IsLoadSlotPending();
}

bool IsLoadSlotPending() {
    return PropertyValues::Get(kLoadSlotValue) != nullptr;
}

bool IsSystemMenuOnly() {
    return IsMenuScreenOpen("system_menu"_h) && !IsMenuScreenOpen("main_menu"_h);
}

bool IsMainMenuOpen() {
    return IsMenuScreenOpen("main_menu"_h);
}

}  // namespace vesk
