// The help list's entries, items, decide and page state (see menu_help_list_view.h).
#include "game/menu/books/menu_help_list_view.h"

#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_object.h"
#include "game/data/events/event_condition.h"
#include "game/data/record_lookups.h"
#include "game/data/events/tutorial_setting_config.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "game/menu/books/menu_tutorial.h"
#include "game/save/flags/flag_queries.h"

namespace vesk {
namespace menu_help_list_detail {

using varo::operator""_h;

// Sorts the tutorial settings table into one entry array per category, answers the list view's
// questions about counts and items from them, and opens the chosen page. OnSetup has to fill the
// arrays first; until then the counts are 0 and the list is empty. m_tabIndex picks the array that
// is shown. Opening a page turns the screen's input off and sets the page state, and the Update
// calls that follow turn input on again after the tutorial window and then the common background
// have gone.
constexpr uint32_t kHelpTitleText = "_text_name"_h;
constexpr uint32_t kHelpBlankTitle = "title_tutorial_blank"_h;
constexpr uint32_t kHelpCategoryMax = 255;  // the counts are bytes

// A record's category as a list index (categories 1 to 4), or -1 for one not listed.
int32_t HelpCategoryOf(const GDSTutorialSettingConfig::TutorialRecord& record) {
    // value4 counts from 1: 1 gives index 0 and 4 gives index 3, while 0 or 5 gives -1, which both
    // passes of OnSetup skip.
    return record.value4 >= 1 && record.value4 <= CMenuHelpListView::kCategoryCount ? record.value4 - 1 : -1;
}

const GDSTutorialSettingConfig* ReadyHelpTable() {
    const GDSTutorialSettingConfig* table = GetTutorialSettingConfig();
    return table != nullptr && table->IsLoaded() ? table : nullptr;
}

}  // namespace menu_help_list_detail

using namespace menu_help_list_detail;

void CMenuHelpListView::FreeLists() {
    for (uint32_t c = 0; c < kCategoryCount; ++c) {
        m_lists[c].reset();
        m_capacity[c] = 0;
        m_counts[c] = 0;
    }
    // With the mark cleared, the next OnSetup measures the table and allocates the arrays again.
    m_built = 0;
}

void CMenuHelpListView::Detach() {
    FreeLists();
    CMenuListView::Detach();
}

void CMenuHelpListView::SetScreenInput(bool on) {
    if (varo::CMenuObject* screen = GetOwnerScreen()) screen->m_inputEnable = on ? 1 : 0;
}

void CMenuHelpListView::DrawButtonGuide(int32_t shown) {
    CMenuController* controller = GetMenuController();
    CLuaMenuObject* screen = controller != nullptr ? controller->FindScreen(GetOwnerMenu()) : nullptr;
    if (screen == nullptr || !screen->HasLayerScript()) return;
    varo::ScriptValue values[2] = {CLuaMenuObject::Integer(m_tabIndex), CLuaMenuObject::Integer(shown)};
    screen->CallLayerFunction("UpdateHelpButtonGuide", values, 2);
}

void CMenuHelpListView::Update(float frameTime) {
    CMenuListView::Update(frameTime);
    UpdatePage();
}

// Moves the page state by at most one stage per call: opened to closing once the tutorial window
// is neither starting nor open, closing to idle once the background is closed. Input comes back
// only at that last stage, so the list cannot react while the background is still there.
void CMenuHelpListView::UpdatePage() {
    if (m_pageState == kPageOpened) {
        if (IsMenuStartingOrOpen(CMenuTutorial::kName)) {
            // Once the background reports open, the request and the redraw of the guide are not
            // repeated on later frames.
            if (!IsCommonMenuBackgroundOpen()) {
                RequestCommonMenu(0, 0, kBackgroundPriority);
                DrawButtonGuide(1);
            }
        } else {
            // A page whose window never came up leaves no background behind: the list takes
            // input again all the same rather than waiting for a close that cannot come.
            if (IsCommonMenuBackgroundOpen()) {
                PopCommonBackground();
                DrawButtonGuide(0);
            }
            m_pageState = kPageClosing;
        }
    } else if (m_pageState == kPageClosing) {
        if (!IsCommonMenuBackgroundOpen()) {
            SetScreenInput(true);
            m_pageState = kPageIdle;
        }
    }
}

bool CMenuHelpListView::OnSetup(varo::CMenuLayerObject& list) {
    (void)list;
    const GDSTutorialSettingConfig* table = ReadyHelpTable();
    if (table == nullptr) return false;
    const uint32_t total = table->m_tutorials.GetCount();
    // Only the sizes are kept from the first set-up. The fill further down runs every time,
    // because the flags and conditions it reads may have changed since.
    if (m_built == 0) {
        uint32_t sizes[kCategoryCount] = {};
        for (uint32_t i = 0; i < total; ++i) {
            const int32_t c = HelpCategoryOf(*table->GetTutorialAt(static_cast<int32_t>(i)));
            if (c >= 0) ++sizes[c];
        }
        for (uint32_t c = 0; c < kCategoryCount; ++c) {
            // An empty category keeps a null array, which GetEntry and OnDecide test for before
            // they index.
            if (sizes[c] == 0) continue;
            // A category of 300 records gets 255 slots; the capacity test in the fill pass then
            // drops the last 45.
            m_capacity[c] = static_cast<uint8_t>(sizes[c] < kHelpCategoryMax ? sizes[c] : kHelpCategoryMax);
            m_lists[c] = std::make_unique<HELP_LIST_ENTRY[]>(m_capacity[c]);
        }
        m_built = 1;
    }
    for (uint8_t& count : m_counts) count = 0;
    for (uint32_t i = 0; i < total; ++i) {
        const GDSTutorialSettingConfig::TutorialRecord& record = *table->GetTutorialAt(static_cast<int32_t>(i));
        const int32_t c = HelpCategoryOf(record);
        if (c < 0 || m_counts[c] >= m_capacity[c]) continue;
        HELP_LIST_ENTRY& entry = m_lists[c][m_counts[c]++];
        entry.entryId = record.tutorialId;
        entry.topicId = record.seenFlag;
        // The tutorial's own flag must be set and the condition, where there is one, must hold. A
        // record that fails still takes its slot, so locked entries count as items and keep their
        // place in the order.
        entry.available = GetGlobalBitFlag(&record.tutorialId) &&
                          (record.condition == nullptr || EvaluateCondition(record.condition));
        entry.unread = GetGlobalBitFlag(&record.hash3);
        const GDSTutorialSettingConfig::RealtimeRecord* title = table->FindTutorialTitle(record.seenFlag);
        entry.titleTextId = title != nullptr ? title->hash3 : 0;
    }
    return true;
}

bool CMenuHelpListView::OnSetupEnd(varo::CMenuLayerObject& list) {
    (void)list;
    ResetList();
    DrawButtonGuide(0);
    return true;
}

// Null stands for a bad category, an empty one or an index at or past the count; SetupItem turns
// it into an item without mark or title.
const HELP_LIST_ENTRY* CMenuHelpListView::GetEntry(int32_t category, int32_t index) const {
    if (category < 0 || category >= static_cast<int32_t>(kCategoryCount) || m_lists[category] == nullptr) return nullptr;
    if (index < 0 || index >= m_counts[category]) return nullptr;
    return &m_lists[category][index];
}

bool CMenuHelpListView::SetupItem(varo::CMenuLayerObject& item, int32_t index, bool changed) {
    const HELP_LIST_ENTRY* entry = GetEntry(m_tabIndex, index);
    // The mark is set on every call but the title only with `changed`, so an entry that has been
    // read can lose its mark without its text being set again.
    UpdateNewIcon(item.m_instance, entry != nullptr && entry->available && entry->unread, 0);
    if (changed) {
        // Cleared first, so an entry without a title string does not keep the text the item layer
        // showed before.
        varo::SetMenuLayerText(item, kHelpTitleText, "");
        const char* title = nullptr;
        if (entry != nullptr) title = GetSystemTextString(entry->available ? entry->titleTextId : kHelpBlankTitle);
        if (title != nullptr) varo::SetMenuLayerText(item, kHelpTitleText, title);
    }
    return true;
}

bool CMenuHelpListView::Decide() {
    SetScreenInput(false);
    return CMenuListView::Decide();
}

bool CMenuHelpListView::OnDecide() {
    // Lifts the lock Decide put on the screen before anything can return, so that a refused
    // decision leaves the list usable. Only an opened page locks it again further down.
    SetScreenInput(true);
    const int32_t index = GetCursorIndex();
    if (m_tabIndex < 0 || m_tabIndex >= static_cast<int32_t>(kCategoryCount) || m_lists[m_tabIndex] == nullptr ||
        index < 0 || index >= m_counts[m_tabIndex]) {
        return false;
    }
    HELP_LIST_ENTRY& entry = m_lists[m_tabIndex][index];
    if (entry.available) {
        const GDSTutorialSettingConfig* table = ReadyHelpTable();
        if (table == nullptr) return false;
        const GDSTutorialSettingConfig::TutorialRecord* record = table->FindTutorial(entry.entryId);
        if (record != nullptr) {
            OpenTutorialWindow(entry.topicId, true, false);
            // The entry in memory and the global flag are cleared together: the first serves the
            // list as it stands, the second is what the next OnSetup reads.
            entry.unread = false;
            SetGlobalBitFlag(&record->hash3, 0);
            SetScreenInput(false);
            // From here UpdatePage owns the lock; without this state nothing in the view would
            // turn input on again by itself.
            m_pageState = kPageOpened;
        }
    }
    // A locked entry, or one whose record is not found, also gets here, without a page having been
    // opened.
    return CMenuListView::OnDecide();
}

int32_t CMenuHelpListView::GetItemCount() {
    if (m_tabIndex < 0 || m_tabIndex >= static_cast<int32_t>(kCategoryCount)) return 0;
    return m_counts[m_tabIndex];
}

bool CMenuHelpListView::SelectTab(int32_t index) {
    // The base records the tab after this answer; the rebuild counts the new category already.
    const int32_t previous = m_tabIndex;
    m_tabIndex = index;
    ResetList();
    m_tabIndex = previous;
    return true;
}

}  // namespace vesk
