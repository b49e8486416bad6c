// CMenuHelpListView: the help list. It shows the tutorial pages the player has unlocked, in four
// categories (the view's tabs), and opens the chosen page in the tutorial window. While a page is
// shown the list's screen takes no input and the common background lies behind the tutorial
// window; the screen's layer script draws the button guide ("UpdateHelpButtonGuide" with the
// category and whether a page is shown). Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/menu/menu_list_view.h"
#include "game/menu/lua_menu_object.h"

namespace vesk {

struct HELP_LIST_ENTRY {
    uint32_t entryId = 0;
    uint32_t topicId = 0;
    uint32_t titleTextId = 0;
    bool available = false;
    bool unread = false;
};

class CMenuHelpListView : public varo::TAddPropertyCreator<CMenuHelpListView, varo::CMenuListView> {
public:
    static constexpr uint32_t kCategoryCount = 4;
    // The page state: 0 idle, 1 a page was opened, 2 waiting for the background to close.
    static constexpr uint8_t kPageIdle = 0;
    static constexpr uint8_t kPageOpened = 1;
    static constexpr uint8_t kPageClosing = 2;
    // The background pushed behind the tutorial window.
    static constexpr int32_t kBackgroundPriority = 29;

    // The arrays freed, the list's marks hidden and its item layers closed, then the base.
    void Detach() override;
    // The base frame, then the page state.
    void Update(float frameTime) override;
    // The entries of the tutorial settings table sorted into their categories (the arrays made at
    // the first set-up, refilled each time); false while the table is not there.
    bool OnSetup(varo::CMenuLayerObject& list) override;
    // The list rebuilt and the button guide drawn for the category.
    bool OnSetupEnd(varo::CMenuLayerObject& list) override;
    // The new mark of an available unread entry; with `changed`, its title (a locked entry shows
    // "title_tutorial_blank").
    bool SetupItem(varo::CMenuLayerObject& item, int32_t index, bool changed) override;
    // The screen stops taking input until the decide is taken up.
    bool Decide() override;
    // An available entry opens its page in the tutorial window and loses its unread mark; false
    // (without the base) for an entry outside the category or while the table is missing.
    bool OnDecide() override;
    int32_t GetItemCount() override;
    int32_t GetTabCount() override { return static_cast<int32_t>(kCategoryCount); }
    // The list rebuilt for the new category.
    bool SelectTab(int32_t index) override;

    const HELP_LIST_ENTRY* GetEntry(int32_t category, int32_t index) const;

private:
    void FreeLists();
    void SetScreenInput(bool on);
    void DrawButtonGuide(int32_t shown);
    void UpdatePage();

    std::unique_ptr<HELP_LIST_ENTRY[]> m_lists[kCategoryCount];
    uint8_t m_capacity[kCategoryCount] = {};
    uint8_t m_counts[kCategoryCount] = {};
    uint8_t m_built = 0;
    uint8_t m_pageState = kPageIdle;
    friend struct MenuHelpListViewPeek;  // read accessors only tests use
};

// The help screen: the list is used from other screens, which make it; its overrides are the
// base's.
class CMenuHelp final : public CLuaMenuObject {};

}  // namespace vesk
