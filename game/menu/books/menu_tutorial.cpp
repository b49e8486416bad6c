// The tutorial screens, the operations that show and close them, and the tutorial queue's seam
// to them (see menu_tutorial.h).
#include "game/menu/books/menu_tutorial.h"

#include <cstdio>

#include "engine/foundation/seq/script_value.h"
#include "engine/input/input_ctrl.h"
#include "engine/menu/menu_input.h"
#include "engine/menu/menu_object.h"
#include "engine/model/model_requests.h"
#include "engine/render/res_texture.h"
#include "game/event/world_events.h"
#include "game/menu/menu_controller.h"
#include "game/menu/menu_input_glyphs.h"
#include "game/system/script_command_sets.h"
#include "game/system/seam.h"
#include "game/world/game_world.h"
#include "game/world/trigger_scripts.h"
#include "game/world/tutorial_queue.h"

namespace vesk {
namespace menu_tutorial_detail {

using varo::operator""_h;

// The window screen is opened with the first group and the realtime screen with the second.
// RequestTutorialMenu writes the window group's name again as a literal in its request, so the two
// have to change together.
constexpr uint32_t kWindowGroup = "tutorial_window"_h;
constexpr uint32_t kRealtimeGroup = "tutorial_realtime"_h;
// The trigger a closing tutorial screen fires with the current tutorial.
constexpr uint8_t kTutorialClosedTrigger = 50;

void RegisterTutorialCommands(lua_State* L) {
    RegisterScriptCommands(L, ScriptCommandSet::kMenuTutorial);
}

// Makes the screen when it is missing: waiting (loaded but unopened and hidden until a later
// request opens it) or opened with `startGroup`. An existing screen given a start group is opened
// again with it; a waiting request leaves an existing screen as it is.
CMenuTutorial* MakeTutorialScreen(uint32_t menuId, bool waiting, uint32_t startGroup) {
    CMenuController* controller = GetMenuController();
    if (controller == nullptr) return nullptr;
    CMenuTutorial* screen = FindTutorialScreen(menuId);
    if (screen == nullptr) {
        if (!controller->OpenScreen(menuId, 1)) return nullptr;
        screen = FindTutorialScreen(menuId);
        if (screen == nullptr) {
            controller->CloseScreen(menuId);  // not a tutorial screen: nothing is left behind
            return nullptr;
        }
        // Preload is set only on a screen made by this call. A waiting request for a screen that
        // already exists returns it untouched, and the caller can still write a new tutorial id
        // into it.
        if (waiting) screen->SetPreload(true);
    }
    if (!waiting) {
        screen->SetStartGroup(startGroup);
        screen->SetPreload(false);
    }
    return screen;
}

// The script function takes no arguments, so the new state has to be in the screen's fields before
// this runs. Step stores the keyboard mode first, and ShowRealtimeTutorial stores the id and the
// mode.
void RefreshCurrentLayer(CMenuTutorial& screen) {
    screen.CallScriptFunction("RefreshLayer", nullptr, 0);
}

// A stateless adapter: it finds the screen by its id on each call and keeps no pointer, so a
// screen destroyed between two calls is seen as missing.
class CTutorialScreens final : public ITutorialScreens {
public:
    bool IsAvailable() const override { return GetMenuController() != nullptr; }
    bool MenuExists(uint32_t menuId) const override { return FindTutorialScreen(menuId) != nullptr; }
    bool IsMenuOpen(uint32_t menuId) const override {
        const CMenuTutorial* screen = FindTutorialScreen(menuId);
        return screen != nullptr && screen->IsRunning();
    }
    // Neither OnCloseEndLayer nor Term clears m_opened, so closing the screen does not undo this
    // answer. IsMenuOpen, in contrast, follows IsRunning.
    bool HasMenuOpened(uint32_t menuId) const override {
        const CMenuTutorial* screen = FindTutorialScreen(menuId);
        return screen != nullptr && screen->m_opened != 0;
    }
    // The screen is made without a tutorial: its id stays 0 until OpenTutorialWindow or
    // ShowRealtimeTutorial fills it in. A failure is not reported here, but MenuExists shows it.
    void CreateWaitingMenu(uint32_t menuId) const override { MakeTutorialScreen(menuId, true, 0); }
    void DestroyMenu(uint32_t menuId) const override {
        if (CMenuController* controller = GetMenuController()) controller->DestroyMenu(menuId);
    }
    bool OpenTutorialWindow(uint32_t tutorialId, bool openNow, bool backCloses) const override {
        // The vesk:: qualifier is needed here and in the forwards below. The member hides the free
        // function of the same name, so an unqualified call would call itself without end.
        return vesk::OpenTutorialWindow(tutorialId, openNow, backCloses);
    }
    bool ShowRealtimeTutorial(uint32_t tutorialId) const override { return vesk::ShowRealtimeTutorial(tutorialId); }
    void ShowRealtimeTutorialButtonInfo() const override { vesk::ShowRealtimeTutorialButtonInfo(); }
    void SetRealtimeTutorialIconType(uint8_t type) const override { vesk::SetRealtimeTutorialIconType(type); }
    bool CloseRealtimeTutorial() const override { return vesk::CloseRealtimeTutorial(); }
    bool PlayRandomTalk(uint32_t talkKind, uint32_t id) const override { return vesk::PlayRandomTalk(talkKind, id, 0); }
};

// Defined before the link that takes a reference to it: objects of one source file are constructed
// in order of definition and destroyed in reverse, so the adapter outlives the link.
const CTutorialScreens g_tutorialScreens;
const SeamLink<ITutorialScreens> g_tutorialScreensLink(g_tutorialScreens);

}  // namespace menu_tutorial_detail

using namespace menu_tutorial_detail;

// The destructor calls this too, so it can run twice; ReleasePageTextures nulls its pointer and
// gives the reference back only once. The close trigger is cleared before the base class shuts
// down, so a layer ending during that shutdown fires no trigger 50.
void CMenuTutorial::Term() {
    ReleasePageTextures();
    m_closeTrigger = 0;
    CLuaMenuObject::Term();
}

void CMenuTutorial::Step() {
    // The window screen is left out: it keeps the input mode stored when its tutorial was
    // requested, so its texture pack and its page lookup use the same mode. The id test stops the
    // refreshes once CloseRealtimeTutorial has set the id to 0.
    if (IsRenderTargetMode() && IsRunning() && m_tutorialId != 0) {
        const uint8_t keyboard = IsKeyboardInput() ? 1 : 0;
        if (keyboard != m_keyboardMode) {
            m_keyboardMode = keyboard;
            RefreshCurrentLayer(*this);
        }
    }
    CLuaMenuObject::Step();
}

bool CMenuTutorial::OnInit() {
    if (!CLuaMenuObject::OnInit()) return false;
    AddGroupScriptCommands(&RegisterTutorialCommands);
    return true;
}

void CMenuTutorial::OnOpenLayer(uint32_t layerHash, uint32_t instance) {
    // A pack that is still held is not requested again, so an opening never takes a second
    // reference. If the record, the name or the pack is missing, the layer still opens and the
    // flags below are still set.
    if (layerHash == kTextureLayer && instance == 0 && m_pageTextures == nullptr) {
        if (const GDSTutorialSettingConfig::WindowRecord* record = GetWindowRecord()) {
            const char* name = record->name;
            // The second name is used only in keyboard mode and only when it is filled in;
            // otherwise the first name serves both input modes.
            if (m_keyboardMode != 0 && record->secondName != nullptr && record->secondName[0] != '\0')
                name = record->secondName;
            char path[256];
            // snprintf returns the length the whole path needs, so a result of 256 or more means
            // it was cut off, and the load is skipped instead of asking for a wrong file. A name
            // "abc" gives "#/menu/tutorial/abc/abc_<LG>.q7tx".
            if (name != nullptr && name[0] != '\0' &&
                std::snprintf(path, sizeof path, "#/menu/tutorial/%s/%s_<LG>.q7tx", name, name) < static_cast<int>(sizeof path)) {
                m_pageTextures = varo::RequestTextureLoad(kPageTextureArea, path, false);
                // This reference belongs to the screen until ReleasePageTextures gives it back.
                if (m_pageTextures != nullptr) m_pageTextures->AddRef();
            }
        }
    }
    m_opened = 1;
    m_closeTrigger = 1;
    CLuaMenuObject::OnOpenLayer(layerHash, instance);
}

void CMenuTutorial::OnCloseEndLayer(uint32_t layerHash, uint32_t instance) {
    if (m_closeTrigger != 0) {
        // Disarmed before the trigger is queued, so when several layers end after one opening only
        // the first fires. It is also disarmed when there is no world, and the next layer to open
        // arms it again.
        m_closeTrigger = 0;
        if (CScnGameWorld* world = GetScnGameWorld()) {
            const TutorialQueue::Slot& current = world->GetTutorialQueue().GetCurrent();
            // The trigger reports the queue's current slot, not the screen's own m_tutorialId. A
            // slot of another kind gives id 0, but the trigger is still queued.
            const bool shown = current.kind == kTutorialPage || current.kind == kTutorialRealtimeHint;
            QueueTriggerCommand(*world, kTutorialClosedTrigger, shown ? current.tutorialId : 0, 0);
        }
    }
    CLuaMenuObject::OnCloseEndLayer(layerHash, instance);
    // Released after the base class has handled the end of the layer, so the pack is still held
    // while that handler runs.
    if (layerHash == kTextureLayer && instance == 0) ReleasePageTextures();
}

const GDSTutorialSettingConfig::RealtimeRecord* CMenuTutorial::GetRealtimeRecord() {
    // A failed lookup is not remembered: while the table or the record is missing, each call tries
    // again. A record once found is returned even after m_tutorialId changes, until ClearRecords.
    // GetWindowRecord works the same way.
    if (m_realtimeRecord == nullptr) {
        const GDSTutorialSettingConfig* table = GetTutorialSettingConfig();
        if (table != nullptr) m_realtimeRecord = table->FindTutorialTitle(m_tutorialId);
    }
    return m_realtimeRecord;
}

const GDSTutorialSettingConfig::WindowRecord* CMenuTutorial::GetWindowRecord() {
    if (m_windowRecord == nullptr) {
        const GDSTutorialSettingConfig* table = GetTutorialSettingConfig();
        if (table != nullptr) m_windowRecord = table->FindWindow(m_tutorialId);
    }
    return m_windowRecord;
}

// The cache does not note which id it was filled for, so this call is what makes the next lookups
// use the present m_tutorialId.
void CMenuTutorial::ClearRecords() {
    m_realtimeRecord = nullptr;
    m_windowRecord = nullptr;
}

uint32_t CMenuTutorial::FindPageTexture(int32_t page) {
    const GDSTutorialSettingConfig::WindowRecord* record = GetWindowRecord();
    const GDSTutorialSettingConfig* table = GetTutorialSettingConfig();
    if (record == nullptr || table == nullptr) return 0;
    // A record without keyboard pages falls back to the ordinary range, so a keyboard player still
    // gets pictures.
    const bool keyboard = m_keyboardMode != 0 && record->textureKbCount != 0;
    const uint32_t first = keyboard ? record->textureKbFirst : record->textureFirst;
    const uint32_t count = keyboard ? record->textureKbCount : record->textureCount;
    // The range is a slice of a list in the table: first 10 and count 3 examine entries 10, 11 and
    // 12. The page is matched by the entry's value and not by its position, so the pages may stand
    // in any order or have gaps.
    for (uint32_t i = first; i < first + count; ++i) {
        const GDSTutorialSettingConfig::WindowTexture* entry =
            keyboard ? table->GetWindowTextureKbAt(static_cast<int32_t>(i)) : table->GetWindowTextureAt(static_cast<int32_t>(i));
        if (entry == nullptr) break;  // the range runs past the list
        if (entry->value == page) return entry->name;
    }
    return 0;
}

uint32_t CMenuTutorial::GetTexturePackName() const {
    return m_pageTextures != nullptr ? m_pageTextures->GetNameHash() : 0;
}

bool CMenuTutorial::IsKeyboardInput() {
    return GetInputMode() == kInputModeKeyboardMouse;
}

// Nulling the pointer makes a second call harmless and lets the next opening of the page layer
// load a pack again.
void CMenuTutorial::ReleasePageTextures() {
    if (m_pageTextures != nullptr) m_pageTextures->DecRef();
    m_pageTextures = nullptr;
}

CMenuTutorial* FindTutorialScreen(uint32_t menuId) {
    CMenuController* controller = GetMenuController();
    if (controller == nullptr || menuId == 0) return nullptr;
    // The cast also gives null for a screen of another class, so callers can use the tutorial
    // fields without a further check.
    return dynamic_cast<CMenuTutorial*>(controller->FindScreen(menuId));
}

bool OpenTutorialWindow(uint32_t tutorialId, bool openNow, bool backCloses) {
    // The flag is inverted: not opening now means waiting. If the screen already exists, a waiting
    // call changes neither its start group nor its preload state, only the three fields below.
    CMenuTutorial* screen = MakeTutorialScreen(CMenuTutorial::kName, !openNow, kWindowGroup);
    if (screen == nullptr) return false;
    screen->m_tutorialId = tutorialId;
    // OnOpenLayer and FindPageTexture both read this stored mode to choose the pack name and the
    // page list, so it has to be set before the page layer opens.
    screen->m_keyboardMode = CMenuTutorial::IsKeyboardInput() ? 1 : 0;
    screen->m_backButtonCloses = backCloses ? 1 : 0;
    return true;
}

bool ShowRealtimeTutorial(uint32_t tutorialId) {
    CMenuTutorial* screen = MakeTutorialScreen(CMenuTutorial::kRenderTargetName, false, kRealtimeGroup);
    if (screen == nullptr) return false;
    screen->m_tutorialId = tutorialId;
    screen->m_keyboardMode = CMenuTutorial::IsKeyboardInput() ? 1 : 0;
    // A screen that is already running may be showing an earlier hint, so its layer is refreshed
    // once the new id and mode are stored.
    if (screen->IsRunning()) RefreshCurrentLayer(*screen);
    // Both are reset on each call, so SetRealtimeTutorialIconType and
    // ShowRealtimeTutorialButtonInfo have to be called after this function to take effect.
    screen->m_iconType = 0;
    screen->m_drawButtonInfo = 0;
    return true;
}

bool CloseRealtimeTutorial() {
    CMenuTutorial* screen = FindTutorialScreen(CMenuTutorial::kRenderTargetName);
    if (screen == nullptr) return false;
    // Disarmed before the close is asked for, so a hint closed from here does not fire trigger 50
    // when its layers end.
    screen->m_closeTrigger = 0;
    screen->m_tutorialId = 0;
    screen->m_drawButtonInfo = 0;
    screen->m_backButtonCloses = 0;
    // The close event is sent only when the screen has menu data. The result is true either way:
    // it tells that the screen exists, not that it has closed.
    if (screen->m_pMenuData != nullptr) CMenuController::OnMenuEvent(varo::kMevCloseMenu, screen, 0, 0, 0);
    return true;
}

void SetRealtimeTutorialIconType(uint8_t type) {
    if (CMenuTutorial* screen = FindTutorialScreen(CMenuTutorial::kRenderTargetName)) screen->m_iconType = type;
}

uint8_t GetRealtimeTutorialIconType() {
    const CMenuTutorial* screen = FindTutorialScreen(CMenuTutorial::kRenderTargetName);
    return screen != nullptr ? screen->m_iconType : 0;
}

void ShowRealtimeTutorialButtonInfo() {
    if (CMenuTutorial* screen = FindTutorialScreen(CMenuTutorial::kRenderTargetName)) screen->m_drawButtonInfo = 1;
}

uint32_t GetRealtimeTutorialId() {
    const CMenuTutorial* screen = FindTutorialScreen(CMenuTutorial::kRenderTargetName);
    return screen != nullptr ? screen->m_tutorialId : 0;
}

bool IsMenuStartingOrOpen(uint32_t menuId) {
    CMenuController* controller = GetMenuController();
    const CLuaMenuObject* screen = controller != nullptr && menuId != 0 ? controller->FindScreen(menuId) : nullptr;
    if (screen == nullptr) return false;
    if (screen->IsRunning()) return true;
    // Other screens have no opened mark: one that exists and does not run yet is still starting.
    const auto* tutorial = dynamic_cast<const CMenuTutorial*>(screen);
    // A tutorial screen made waiting counts as starting until its first layer opens. Once it has
    // opened and stopped running it counts as closed, even though the object still exists.
    return tutorial == nullptr || tutorial->m_opened == 0;
}

bool IsTutorialMenuRunning() {
    return IsMenuStartingOrOpen(CMenuTutorial::kName) || IsMenuStartingOrOpen(CMenuTutorial::kRenderTargetName);
}

bool ShowMenu(uint32_t menuId) {
    CMenuController* controller = GetMenuController();
    varo::CMenuObject* menu = controller != nullptr && menuId != 0 ? controller->FindScreen(menuId) : nullptr;
    if (menu == nullptr) return false;
    menu->SetActive(true);
    menu->SetVisible(true);
    return true;
}

bool RequestTutorialMenu(const varo::CInputCtrl* control, const TutorialQueue& queue, MENU_SCENE_REQUEST& out) {
    const uint32_t target = queue.GetKeyTarget();
    // On each of these failures `out` keeps what the caller had in it; it is cleared only once the
    // request is certain.
    if (target == 0 || control == nullptr || !control->IsActionOn("CMD_TUTORIAL"_h)) return false;
    out = MENU_SCENE_REQUEST{};
    out.words[4] = 1;
    if (target == "menu_leaf_book_notice"_h) {
        out.words[0] = "main_menu"_h;
        out.words[1] = "leaf_book_top"_h;
        out.words[2] = "main_bg"_h;
        out.words[6] = 1;
    } else {
        // The hint's library entry: its window tutorial opens through the menu scene.
        OpenTutorialWindow(target, false, false);
        // These names match kName and kWindowGroup, so the request points at the screen prepared
        // just above.
        out.words[0] = "tutorial_menu"_h;
        out.words[1] = "tutorial_window"_h;
        out.words[2] = "tutorial_window"_h;
    }
    return true;
}

}  // namespace vesk
