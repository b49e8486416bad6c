// The tutorial screens: "tutorial_menu", the paged window that stops play, and
// "tutorial_menu_rt", the realtime hint shown during play. Their layer scripts do the layout, the
// page turning and the texts; the screen keeps the tutorial it shows, its cached records, the
// loaded page texture pack and the flags the scripts ask for ("funcLuaMenuTutorialCommand").
// The free functions find their screen through the menu controller and do nothing (0, false)
// while it does not exist. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/hash.h"
#include "game/data/events/tutorial_setting_config.h"
#include "game/menu/lua_menu_object.h"
#include "game/world/scene_state_trg.h"

namespace varo {
class CResTexture;
class CInputCtrl;
}

namespace vesk {

class TutorialQueue;

class CMenuTutorial final : public CLuaMenuObject {
public:
    static constexpr uint32_t kName = varo::ConstCrc32("tutorial_menu");
    static constexpr uint32_t kRenderTargetName = varo::ConstCrc32("tutorial_menu_rt");
    static constexpr uint32_t kTextureLayer = varo::ConstCrc32("tutorial_window_tex");
    // Where the page texture packs are read.
    static constexpr uint8_t kPageTextureArea = 28;

    ~CMenuTutorial() override { Term(); }
    // Drops the held page texture pack, then the scripts and the menu.
    void Term() override;
    // The realtime screen follows the player's switches between pad and keyboard while it shows a
    // tutorial (its layer's "RefreshLayer" runs), then the scripts step.
    void Step() override;
    // The scripts load, then each gets the tutorial commands.
    bool OnInit() override;
    // Opening the page layer loads the window's page texture pack; any layer marks the screen
    // opened and arms the close trigger.
    void OnOpenLayer(uint32_t layerHash, uint32_t instance) override;
    // The first layer end after an opening fires trigger 50 with the current tutorial; the page
    // layer's end drops the texture pack.
    void OnCloseEndLayer(uint32_t layerHash, uint32_t instance) override;

    bool IsRenderTargetMode() const { return m_menuId == kRenderTargetName; }
    bool IsClosingTriggered() const { return m_closeTrigger != 0; }

    // The records of the shown tutorial, looked up on first use and kept until ClearRecords.
    const GDSTutorialSettingConfig::RealtimeRecord* GetRealtimeRecord();
    const GDSTutorialSettingConfig::WindowRecord* GetWindowRecord();
    void ClearRecords();
    // The texture of the window's page `page` (keyboard list in keyboard mode when the record has
    // keyboard pages), 0 when no entry of its range carries that page.
    uint32_t FindPageTexture(int32_t page);
    // The name hash of the held page texture pack, 0 when none.
    uint32_t GetTexturePackName() const;
    // The player's input mode of the menus is keyboard and mouse.
    static bool IsKeyboardInput();

    uint32_t m_tutorialId = 0;
    uint8_t m_iconType = 0;  // 0 realtime hint, 1 notice hint
    uint8_t m_opened = 0;
    uint8_t m_closeTrigger = 0;
    uint8_t m_keyboardMode = 0;
    uint8_t m_drawButtonInfo = 0;
    uint8_t m_backButtonCloses = 0;

private:
    void ReleasePageTextures();

    const GDSTutorialSettingConfig::RealtimeRecord* m_realtimeRecord = nullptr;
    const GDSTutorialSettingConfig::WindowRecord* m_windowRecord = nullptr;
    varo::CResTexture* m_pageTextures = nullptr;
};

// The screen of a tutorial menu, null when it does not exist.
CMenuTutorial* FindTutorialScreen(uint32_t menuId);

// Opens the window tutorial: at once (the screen made or reused with the group
// "tutorial_window"), or, without open-now, the screen made waiting for a menu scene to open it.
// False when the screen does not exist afterwards. The cached records stay.
bool OpenTutorialWindow(uint32_t tutorialId, bool openNow, bool backCloses);
// Shows the realtime hint (group "tutorial_realtime"); an open screen refreshes its layer. The
// icon type and the button info are cleared. False when the screen does not exist.
bool ShowRealtimeTutorial(uint32_t tutorialId);
// Forgets the hint's tutorial and flags and asks the realtime screen to close; false without it.
bool CloseRealtimeTutorial();
// The tutorial key ("CMD_TUTORIAL" on `control`) while the queue's current hint has a page to
// open: the leaf book's notice page of the main menu for a notice hint, else the window tutorial
// of the hint's library entry (made to wait for the menu scene). `out` is the menu-scene request;
// false (nothing made) without the key or a page.
bool RequestTutorialMenu(const varo::CInputCtrl* control, const TutorialQueue& queue, MENU_SCENE_REQUEST& out);
void SetRealtimeTutorialIconType(uint8_t type);
uint8_t GetRealtimeTutorialIconType();
void ShowRealtimeTutorialButtonInfo();
uint32_t GetRealtimeTutorialId();
// A menu that exists and either has not opened yet or is open.
bool IsMenuStartingOrOpen(uint32_t menuId);
// The window screen is starting or open, else the same of the realtime screen.
bool IsTutorialMenuRunning();
// Every layer of the menu enabled and shown; false without the menu.
bool ShowMenu(uint32_t menuId);

}  // namespace vesk
