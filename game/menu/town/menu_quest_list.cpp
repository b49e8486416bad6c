// The quest list's entries, sorts, layer names and list events (see menu_quest_list.h).
#include "game/menu/town/menu_quest_list.h"

#include <cstdio>
#include <utility>

#include "engine/app/frame_services.h"
#include "engine/foundation/text/language_code.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/text/menu_naming.h"
#include "engine/menu/resource_group.h"
#include "engine/model/model_requests.h"
#include "engine/render/res_texture.h"

#include "engine/foundation/hash.h"
#include "game/data/loaded_table.h"
#include "game/data/items/quest_config.h"
#include "engine/menu/menu_object.h"
#include "game/data/record_lookups.h"
#include "game/data/items/zaduzorav_quest_config.h"
#include "game/menu/town/quest_detail_panel.h"
#include "game/menu/town/quest_info_display.h"
#include "game/menu/menu_icon_swap.h"
#include "game/menu/menu_panel_parts.h"
#include "game/menu/menu_text_resolve.h"
#include "game/menu/windows/rpg_info_window.h"
#include "game/data/text_queries.h"
#include "game/menu/town/quest_panel.h"
#include "game/menu/battle/battle_hud_menus.h"
#include "game/menu/game_screens.h"
#include "game/menu/menu_controller.h"
#include "game/menu/main/main_menu.h"
#include "game/menu/menu_access.h"
#include "game/menu/windows/menu_general_window.h"
#include "game/save/access/item_grants.h"
#include "game/save/access/quest_texts.h"
#include "game/save/access/play_counters.h"
#include "game/save/play_data.h"
#include "game/save/play_notices.h"
#include "game/save/quest_status.h"
#include "game/sound/game_sound_manager.h"

namespace vesk {
namespace menu_quest_list_detail {

using varo::operator""_h;

// Drives one list view that serves both the quest log and the request board: list type, slot type
// and board type decide which entries are gathered, which layers are filled and what a decision
// does. Entries are built, then sorted; Refresh updates the layers around the list, and FillItem
// draws one item and, for the item under the cursor, its info panels. Deciding often opens a
// question, and its yes is carried out from the update once the window is gone. Message windows
// report their closing through callbacks. Guide changes go to the quest status and to the field
// info window.
constexpr int32_t kStoryQuest = 5;
constexpr int32_t kScoutQuest = 1;

constexpr uint8_t kQuestTriggerScoutTaken = 68;
constexpr uint32_t kFormPlain = 0;
constexpr uint32_t kFormQuestName = 103;
constexpr uint32_t kFormZaduzoravName = 104;
constexpr uint32_t kFormReportCheck = 19;
constexpr uint32_t kFormScoutOrder = 24;
// Used for the displayed total alone; the tests for a full list use kZaduzoravListSize, so the two
// have to agree.
constexpr uint32_t kZaduzoravSlotTotal = 12;
constexpr uint32_t kHideBit = varo::CMenuLayerObject::kBitListHidden;
constexpr uint32_t kResourceGroups[2] = {"item"_h, "equip"_h};
constexpr const char* kStatusIconPath = "#/menu/icom/ic_common/ic_status00.q7tx";
constexpr uint8_t kStatusIconArea = 27;

// Shown or hidden by the list's hide reason (nothing for a missing layer).
void ShowQuestLayer(varo::CMenuLayerObject* layer, bool on) {
    if (layer != nullptr) layer->SetHidden(on, kHideBit);
}

// A closed layer asked open through its screen.
void OpenQuestLayer(varo::CMenuObject& screen, varo::CMenuLayerObject* layer) {
    // A layer that is already open gets no event, so this can be called on each refresh without
    // starting the opening again.
    if (layer != nullptr && layer->IsClosed())
        screen.NotifyEvent("MEV_SYS_OPEN_LAYER"_h, layer->m_nameHash, layer->m_instance, 0);
}

// The part a naming group names (its name n); a layout without the name takes the group's own
// name for n = 0, so that a plain layout's single parts are found too.
uint32_t QuestPartName(const MenuPanelParts& parts, uint32_t group, uint32_t n) {
    // For n of 1 and above a missing name gives 0, which QuestText and QuestNode take as nothing
    // to do.
    const uint32_t name = parts.Name(group, n);
    return name != 0 ? name : n == 0 ? group : 0u;
}

void QuestText(const MenuPanelParts& parts, uint32_t group, uint32_t n, const char* text) {
    if (const uint32_t part = QuestPartName(parts, group, n)) CopyMenuLayerText(parts.layer, part, text);
}

void QuestNode(const MenuPanelParts& parts, uint32_t group, uint32_t n, bool on) {
    if (const uint32_t node = QuestPartName(parts, group, n)) parts.layer.SetNodeVisible(node, on);
}

// A layer with its model whose naming table has been filled (its script names it once the
// layout is there).
bool IsNamedQuestLayer(const varo::CMenuLayerObject* layer) {
    if (layer == nullptr || !HasFillablePanelModel(*layer)) return false;
    const varo::CMenuNamingSetting* naming = varo::FindLayerNamingSetting(*layer);
    return naming != nullptr && naming->GetGroupCount() != 0 && naming->IsSorted();
}

// "<accepted>", "/", "12" into the three order count texts.
void WriteOrderCount(const MenuPanelParts& parts, bool shown) {
    // The three texts are written even when shown is false: the blanks wipe a count left by an
    // earlier tab.
    char count[8] = "";
    const CGDDQuestStatus* status = GetQuestStatus();
    if (shown) std::snprintf(count, sizeof count, "%u", status != nullptr ? status->CountAcceptedZaduzoravQuests() : 0u);
    char total[8] = "";
    if (shown) std::snprintf(total, sizeof total, "%u", kZaduzoravSlotTotal);
    QuestText(parts, "text_ordernum"_h, 0, count);
    QuestText(parts, "text_ordernum"_h, 1, shown ? "/" : "");
    QuestText(parts, "text_ordernum"_h, 2, total);
}

const char* SystemTextOf(uint32_t id, uint8_t variant) {
    // Null for a text that is not found; the callers put an empty string in its place.
    const TextEntry entry = GetSystemTextById(id, variant);
    return entry != nullptr ? entry[0] : nullptr;
}

const GDSQuestConfig* QuestTable() {
    return LoadedGameTable<GDSQuestConfig>(GameDataSlot::QuestConfig);
}

void QuestListSound(uint32_t cue) {
    PlayGameSoundCue(GetGameSoundManager(), nullptr, cue, nullptr);
}

// The windows take plain functions, so the view travels as their user pointer and is cast back
// here. A window opened with any other user must not be given these callbacks.
void QuestListConfirmAnswer(int32_t result, void* user) {
    static_cast<CMenuQuestListView*>(user)->OnConfirmAnswer(result);
}

void QuestListOrderMessageClosed(int32_t, void* user) {
    static_cast<CMenuQuestListView*>(user)->OnOrderMessageClosed();
}

void QuestListBoardEmptyClosed(int32_t, void* user) {
    static_cast<CMenuQuestListView*>(user)->OnBoardEmptyMessageClosed();
}

void QuestListReportItemSelected(const uint32_t* itemHandle, const uint32_t*, void* user) {
    static_cast<CMenuQuestListView*>(user)->OnReportItemSelected(itemHandle);
}

// Declared ahead because OnListEvent hands them to the sort window; the bodies come after the
// methods they call.
void QuestListSortCursorMoved(int32_t index, void* user);
void QuestListSortClosed(int32_t index, void* user);

}  // namespace menu_quest_list_detail

using namespace menu_quest_list_detail;

CMenuQuestListView::CMenuQuestListView() {
    // The destructor releases the same list of groups, so each acquire has its release. Detach
    // leaves the groups held.
    for (const uint32_t group : kResourceGroups) varo::AcquireResourceGroup(varo::GetResourceGroupRef(), group);
    // The log's layer names from the start: a view made from a layout gets no type set before
    // its list fills the info layer.
    SelectLayerNames();
    // A status without a guided quest gets its default guide before the list is built.
    // RestoreDefaultGuide ends in ShowGuideNodes, which finds the list head by name, so the layer
    // names have to be chosen before this.
    if (CGDDQuestStatus* status = GetQuestStatus(); status != nullptr && status->m_Permanent.QuestNaviId.IsNone())
        RestoreDefaultGuide();
    BuildEntries();
    SortEntries();
}

CMenuQuestListView::~CMenuQuestListView() {
    ForgetGeneralWindowUser(this);  // a sort window still up must not call back into a gone view
    for (const uint32_t group : kResourceGroups) varo::ReleaseResourceGroup(varo::GetResourceGroupRef(), group);
    if (m_statusIcons != nullptr) m_statusIcons->DecRef();
    m_statusIcons = nullptr;
}

void CMenuQuestListView::LoadStatusIcons() {
    if (m_statusIcons != nullptr) return;
    varo::CResTexture* pack = varo::RequestTextureLoad(kStatusIconArea, kStatusIconPath, false);
    if (pack == nullptr) return;
    // The view holds its own reference to the pack. Detach or the destructor gives it back, and
    // the one that runs first nulls the pointer, so the other does nothing.
    pack->AddRef();
    m_statusIcons = pack;
}

bool CMenuQuestListView::SetupList(varo::CMenuLayerObject& list) {
    // Comes before the entries are gathered, because BuildEntries compares the slots' counts with
    // the needed numbers for the report board.
    if (CGDDQuestStatus* status = GetQuestStatus()) status->UpdateZaduzoravProgress(0, 0);
    LoadStatusIcons();
    Refresh(false, true, &list, false);
    // The sort settings read here take effect at the next sort, which the refresh in SetupData
    // brings.
    if (const CGDDPlayData* play = GetPlayData()) {
        m_clearedLast = play->m_Permanent.m_QuestIsNonclearSort;
        // The board's lists keep the sort their board type chose.
        if (m_listType == kListLog) m_sortKind = static_cast<uint8_t>(play->m_Permanent.m_QuestSortType);
    }
    m_page = 0;
    return true;
}

bool CMenuQuestListView::SetupData() {
    // False means not ready yet. The table, the item group, the icon pack and the named layers are
    // tested before the refresh at the end, because that refresh finds parts by name and passes
    // over those it cannot find without reporting it.
    if (QuestTable() == nullptr) return false;
    if (varo::IsResourceGroupLoading(varo::GetResourceGroupRef(), "item"_h)) return false;
    // A pack still on its way holds the list; one that failed leaves the status icons out.
    if (m_statusIcons != nullptr && m_statusIcons->IsLoadPending()) return false;
    // Without an owner screen the layer test is left out; Refresh then stops before it touches a
    // layer.
    if (varo::CMenuObject* screen = GetOwnerScreen()) {
        const varo::CMenuLayerObject* info = screen->FindLayerInstance(m_names.info, 0);
        const varo::CMenuLayerObject* head = screen->FindLayerInstance(m_names.listHead, 0);
        if (!IsNamedQuestLayer(info) || !IsNamedQuestLayer(head)) return false;
    }
    RefreshGuideIcons();
    Refresh(true, true, nullptr, true);
    return true;
}

void CMenuQuestListView::Detach() {
    varo::CMenuObject* screen = GetOwnerScreen();
    if (screen != nullptr) {
        if (varo::CMenuLayerObject* report = screen->FindLayerInstance("quest_report"_h, 0)) {
            OpenQuestLayer(*screen, report);
            ShowQuestLayer(report, false);
        }
    }
    if (m_statusIcons != nullptr) m_statusIcons->DecRef();
    m_statusIcons = nullptr;
    if (screen != nullptr && m_listItemName != 0) {
        for (int32_t slot = 0; slot < m_scroll.locatorNum; ++slot) {
            varo::CMenuLayerObject* item = GetItemLayerObject(slot);
            const varo::CMenuNamingSetting* naming = item != nullptr ? GetNamingSetting(*item) : nullptr;
            if (naming == nullptr) continue;
            // These are the four marks FillItem switches on and off. They are turned off on the
            // way out, so that an item layer does not keep the icons of a list that is gone.
            for (uint32_t n : {0u, 3u, 5u, 7u}) {
                if (const uint32_t node = naming->GetName("quest_icon_meshname"_h, n)) item->SetNodeVisible(node, false);
            }
        }
    }
    // The base detach comes last: the code above still asks for the owner screen and the item
    // layers.
    varo::CMenuListView::Detach();
}

bool CMenuQuestListView::ChangeTab(int32_t tab) {
    // Tab numbers are slot types: 0 lists story quests, 1 the other quests, 2 the accepted
    // requests. The refresh goes without the layer rebuild, so the info layers keep their state
    // until a later refresh.
    SetSlotType(static_cast<uint8_t>(tab));
    Refresh(false, true, nullptr, false);
    return true;
}

bool CMenuQuestListView::OnListEvent(uint32_t eventHash, int32_t value) {
    (void)value;
    // An empty list refuses the event: there is no page to turn, no request to give up and nothing
    // to sort.
    if (m_entryCount == 0) return false;
    if (eventHash == "switch_page"_h) {
        m_page = m_page == 0 ? 1 : 0;
        const int32_t current = GetCursorIndex();
        // Refilled at once, since the page number is an argument of the panel filling; switching
        // the two background nodes below does not change the texts.
        if (current >= 0 && static_cast<uint32_t>(current) < m_entryCount) FillInfoLayer(m_entries[current]);
        varo::CMenuObject* screen = GetOwnerScreen();
        if (varo::CMenuLayerObject* bg = screen != nullptr ? screen->FindLayerInstance(m_names.background, 0) : nullptr) {
            bg->SetNodeVisible("_245_qst_win01_01"_h, m_page == 0);
            bg->SetNodeVisible("_245_qst_win01_02"_h, m_page == 1);
        }
    } else if (eventHash == "subenter"_h && m_listType == kListLog && m_slotType < 2) {
        m_clearedLast = !m_clearedLast;
        // Stored in the play data as well, so that the next SetupList reads the same choice back.
        if (CGDDPlayData* play = GetPlayData()) play->m_Permanent.m_QuestIsNonclearSort = m_clearedLast;
        QuestListSound("sy0040"_h);
        Refresh(true, true, nullptr, true);
    } else if (eventHash == "subenter"_h && m_listType == kListLog && m_slotType == 2) {
        const int32_t index = GetCursorIndex();
        if (index < 0 || static_cast<uint32_t>(index) >= m_entryCount) return true;
        QuestListSound("sy0001"_h);
        const uint32_t id = m_entries[index].questId;
        // The whole entry is copied because the answer comes later, when the list may have been
        // rebuilt and the same index may name another entry.
        m_confirmEntry = m_entries[index];
        OpenConfirmWindow(Confirm::kGiveUp, kFormZaduzoravName, "sysmes_quest_giveup"_h, &id, 1, 1);
    } else if (eventHash == "sort"_h && m_listType == kListLog && m_slotType == 1) {
        GENERAL_WINDOW_SORT sort;
        sort.head.scriptName = "systems_subwindow_head_01"_h;
        sort.head.scriptNumber = 2.0f;
        sort.head.values[6] = kMainMenuName;
        sort.head.closeCallback = QuestListSortClosed;
        sort.head.user = this;
        sort.entryValues[0] = "quest_sort_01"_h;
        sort.entryValues[1] = "quest_sort_02"_h;
        sort.entryValues[2] = "quest_sort_03"_h;
        // The window's cancel result equals this count, and OnSortWindowClosed tests for 3; a
        // fourth row would need both numbers changed together.
        sort.entryCount = 3;
        sort.titleValue = "systems_subwindow_head_01"_h;
        sort.cursorMoved = QuestListSortCursorMoved;
        // A kind outside the three rows, such as the boards' 4, puts the window's cursor on row 0.
        sort.initialSelection = static_cast<int8_t>(m_sortKind < 3 ? m_sortKind : 0);
        m_lastWindow = {INVENTORY_VIEW_WINDOW::kSort, 0, "systems_subwindow_head_01"_h, {}, 3};
        GENERAL_WINDOW_REQUEST request;
        request.sort = &sort;
        request.replace = true;
        OpenGeneralWindow(request);
    }
    return true;
}

void CMenuQuestListView::SetListType(uint8_t type) {
    m_listType = type;
    SelectLayerNames();
}

void CMenuQuestListView::SetSlotType(uint8_t type) {
    m_slotType = type;
    m_tabIndex = type;  // the tab commands step from the slot type shown
    SelectLayerNames();
}

void CMenuQuestListView::SetZaduzoravMenuType(uint8_t type) {
    m_boardType = type;
    // Chosen after the board type is stored, since on the board that type decides the info layer.
    SelectLayerNames();
    // 4 is no sort kind: the order and report boards keep their slot order.
    m_sortKind = type == kBoardScout ? 0 : 4;
}

// Sets names and looks nothing up, so it can run before a screen or its layers exist. It has to
// run again after each change of list, slot or board type, or the filling goes to the layers of
// the earlier view. A type it does not know leaves the earlier names in place.
void CMenuQuestListView::SelectLayerNames() {
    if (m_listType == kListLog) {
        m_names.listHead = "quest_listhead"_h;
        m_names.info = m_slotType == 2 ? "quest_info_zaduzorav"_h : "quest_info_normal"_h;
        m_names.background = "quest_info_bg"_h;
        m_names.clearMark = "quest_info_clear"_h;
        m_names.scoutInfo = "quest_scoutinfo"_h;
        m_names.newIcon = "icon_new"_h;
    } else if (m_listType == kListBoard) {
        m_names.listHead = "zaduzorav_listhead"_h;
        if (m_boardType == kBoardScout) m_names.info = "quest_info_normal_t"_h;
        else if (m_boardType == kBoardOrder || m_boardType == kBoardReport) m_names.info = "quest_info_zaduzorav_t"_h;
        m_names.background = "zaduzorav_info_bg"_h;
        m_names.clearMark = "quest_info_clear"_h;
        m_names.scoutInfo = "quest_scoutinfo_t"_h;
        m_names.newIcon = "icon_new_zaduzorav"_h;
    }
}

bool CMenuQuestListView::AddEntry(const QuestListEntry& entry) {
    if (m_entryCount >= kEntryCapacity) return false;  // more than the status tables hold: dropped
    m_entries[m_entryCount++] = entry;
    return true;
}

// An entry's position has two meanings: for a request it is the slot in the status's list, for a
// quest the row in the quest table, and recordFlag 1 marks the second. RecordOf and FillInfoLayer
// rely on this, so the two fields have to be set together.
void CMenuQuestListView::BuildEntries() {
    for (QuestListEntry& entry : m_entries) entry = {};
    m_entryCount = 0;
    const GDSQuestConfig* quests = QuestTable();
    CGDDQuestStatus* status = GetQuestStatus();
    // The count is already 0 here, so a missing table or status gives an empty list and not the
    // previous one.
    if (quests == nullptr || status == nullptr) return;
    const bool slotList = (m_listType == kListLog && m_slotType == 2) ||
                          (m_listType == kListBoard && (m_boardType == kBoardOrder || m_boardType == kBoardReport));
    if (slotList) {
        // The order board reads the requests on offer; the log's request tab and the report board
        // share the accepted ones.
        const bool offered = m_listType == kListBoard && m_boardType == kBoardOrder;
        const VS_QUEST_ZADUZORAV_INFO* slots = offered ? status->m_Permanent.board : status->m_Permanent.accept;
        for (uint16_t i = 0; i < kZaduzoravListSize; ++i) {
            const VS_QUEST_ZADUZORAV_INFO& slot = slots[i];
            if (slot.orderId.IsNone()) continue;
            const bool report = m_listType == kListBoard && m_boardType == kBoardReport;
            // On the report board a request with a target and 3 of 5 counted is left out, and with
            // 5 of 5 it is listed. A request without a target is listed whatever its count says.
            if (report && !slot.info.target_id_crc.IsNone() && slot.info.count < slot.info.need_num) continue;
            QuestListEntry entry;
            entry.receiveTime = CalcRealTimeSeconds(slot.time);
            entry.position = i;
            entry.questId = slot.orderId;
            AddEntry(entry);
        }
        return;
    }
    const uint32_t count = quests->m_quests.GetCount();
    // Stops after row 65535 because the entry keeps its row in 16 bits; row 65536 would wrap to 0
    // and name the wrong quest.
    for (uint32_t i = 0; i < count && i <= 0xFFFF; ++i) {
        const QuestDataRecord* quest = quests->m_quests.At(static_cast<int32_t>(i));
        if (quest == nullptr) continue;
        const uint8_t state = status->GetQuestPhase(quest->kind, quest->number);
        bool listed = false;
        // Story quests are listed from phase 1 and the others from phase 2, while the scout board
        // takes scout quests at phase 1 with a price above 0. So a quest taken on the board leaves
        // it and enters the log when CarryOut sets phase 2.
        if (m_listType == kListLog && m_slotType == 0) listed = quest->kind == kStoryQuest && state >= 1;
        else if (m_listType == kListLog && m_slotType == 1) listed = quest->kind != kStoryQuest && state >= 2;
        else if (m_listType == kListBoard && m_boardType == kBoardScout)
            listed = quest->kind == kScoutQuest && state == 1 && quest->scoutValue > 0;
        if (!listed) continue;
        QuestListEntry entry;
        entry.position = static_cast<uint16_t>(i);
        entry.recordFlag = 1;
        entry.questId = quest->questId;
        AddEntry(entry);
    }
}

// Null for a request entry as well as for a missing table or row, so a caller can test the result
// to tell whether there is quest data to use.
const QuestDataRecord* CMenuQuestListView::RecordOf(const QuestListEntry& entry) {
    const GDSQuestConfig* quests = entry.recordFlag != 0 ? QuestTable() : nullptr;
    return quests != nullptr ? quests->m_quests.At(entry.position) : nullptr;
}

// A request has no quest record and so does not count as cleared.
bool CMenuQuestListView::IsCleared(const QuestListEntry& entry) {
    const QuestDataRecord* quest = RecordOf(entry);
    const CGDDQuestStatus* status = GetQuestStatus();
    return quest != nullptr && status != nullptr && status->GetQuestPhase(quest->kind, quest->number) == kQuestCleared;
}

uint32_t CMenuQuestListView::SortKey(const QuestListEntry& entry) const {
    const QuestDataRecord* quest = RecordOf(entry);
    if (quest == nullptr) return 0;
    // The story tab goes by the quest number whatever m_sortKind holds, because the sort window is
    // offered on the second tab only.
    const uint8_t kind = m_listType == kListLog && m_slotType == 0 ? 0 : m_sortKind;
    if (kind == 0) return quest->value3;  // the quest's number
    if (kind == 2) {
        const CGDDQuestStatus* status = GetQuestStatus();
        return status != nullptr ? status->GetQuestOrderIdx(quest->kind, quest->number) : 0;
    }
    // Kind 1: the sort number the title's word carries (0 for a title without a word).
    const varo::NounInfoRecord* word = GetQuestTitleWord(quest->nameTextId);
    return word != nullptr ? word->number : 0u;
}

// Two exchange passes. The first moves cleared quests behind the rest; the second orders by key,
// smallest first, but swaps only entries of the same cleared state, so it cannot undo the first.
// Equal keys may change places: with keys 2a, 2b, 1 the 1 swaps with 2a and the result is 1, 2b,
// 2a.
void CMenuQuestListView::SortEntries() {
    const bool sorted = (m_listType == kListLog && m_slotType < 2) || (m_listType == kListBoard && m_boardType == kBoardScout);
    const uint8_t kind = m_listType == kListLog && m_slotType == 0 ? 0 : m_sortKind;
    // Request entries have no record and thus no key; they keep the order of their slots.
    if (!sorted || QuestTable() == nullptr || kind > 2) return;
    const uint32_t n = m_entryCount;
    if (m_clearedLast) {
        for (uint32_t c = 0; c < n; ++c) {
            for (uint32_t i = c + 1; i < n; ++i) {
                if (RecordOf(m_entries[c]) == nullptr || RecordOf(m_entries[i]) == nullptr) continue;
                if (IsCleared(m_entries[c]) && !IsCleared(m_entries[i])) std::swap(m_entries[c], m_entries[i]);
            }
        }
    }
    for (uint32_t i = 0; i < n; ++i) {
        for (uint32_t c = i + 1; c < n; ++c) {
            if (RecordOf(m_entries[i]) == nullptr || RecordOf(m_entries[c]) == nullptr) continue;
            if (m_clearedLast && IsCleared(m_entries[i]) != IsCleared(m_entries[c])) continue;
            if (SortKey(m_entries[c]) < SortKey(m_entries[i])) std::swap(m_entries[i], m_entries[c]);
        }
    }
}

// Rebuilds the entries, puts the cursor right and then updates the layers. With rebuildLayers it
// also sets up the info, background, clear-mark and new-icon layers, and showInfo then decides
// whether the info layer in use is shown. A null list stands for the view's own list layer.
void CMenuQuestListView::Refresh(bool rebuildLayers, bool resetCursor, varo::CMenuLayerObject* list, bool showInfo) {
    BuildEntries();
    SortEntries();
    const int32_t count = static_cast<int32_t>(m_entryCount);
    if (resetCursor) ResetList();
    else if (GetCursorIndex() >= count) SetSelectIndex(count - 1);
    // The count is one past the last index and so matches no item; SetupItem will fill the
    // cursor's item again the next time it is asked.
    m_lastFilled = count;
    varo::CMenuObject* screen = GetOwnerScreen();
    // Entries and cursor are up to date by now; without a screen there is no layer to write to.
    if (screen == nullptr) return;
    if (list == nullptr) list = GetListLayerObject();
    const bool requests = m_listType == kListLog && m_slotType == 2;
    if (list != nullptr && HasFillablePanelModel(*list)) {
        const MenuPanelParts parts{*list, varo::FindLayerNamingSetting(*list)};
        // In the list layer the order count belongs to the log's request tab; for other views its
        // background goes off and its texts are blanked.
        QuestNode(parts, "mesh_ordernum_bg"_h, 0, requests);
        WriteOrderCount(parts, requests);
    }
    if (varo::CMenuLayerObject* head = screen->FindLayerInstance(m_names.listHead, 0);
        head != nullptr && HasFillablePanelModel(*head)) {
        const MenuPanelParts parts{*head, varo::FindLayerNamingSetting(*head)};
        if (m_listType == kListLog) {
            // The tab titles come from the screen's own menu texts. A title that is not found
            // leaves the text in the layout as it is.
            if (const auto* lua = dynamic_cast<const CLuaMenuObject*>(screen)) {
                const char* first = lua->FindMenuText("quest_tab_title_01"_h, 0);
                const char* second = lua->FindMenuText("quest_tab_title_02"_h, 0);
                if (first != nullptr) QuestText(parts, "text_head_tabname"_h, 0, first);
                if (second != nullptr) QuestText(parts, "text_head_tabname"_h, 1, second);
            }
        } else if (m_listType == kListBoard) {
            QuestNode(parts, "quest_icon_meshname"_h, 0, false);
            const bool scout = m_boardType == kBoardScout;
            const char* head0 = scout ? SystemTextOf("sysmes_sel_0005"_h, 0)
                                      : SystemTextOf("sysmes_sel_0004"_h, m_boardType == kBoardReport ? 1 : 0);
            QuestText(parts, "text_tsuba_head"_h, 0, head0 != nullptr ? head0 : "");
            // The coin text sits in a layer of another menu, so it is looked up by menu name and
            // passed over when it is not found.
            if (varo::CMenuLayerObject* money = FindMenuLayerObject("general_reception_menu"_h, "shop_money"_h, 0)) {
                const CGDDPlayData* play = GetPlayData();
                char coins[16];
                std::snprintf(coins, sizeof coins, "%d", play != nullptr ? play->m_Permanent.m_zaduzorav_point : 0);
                CopyMenuLayerText(*money, "text_money_num"_h, coins);
            }
            if (!scout) {
                const char* orderNum = SystemTextOf("sysmes_zaduzorav_ordernum"_h, 0);
                QuestText(parts, "text_tsuba_head_order_num"_h, 0, orderNum != nullptr ? orderNum : "");
                WriteOrderCount(parts, true);
            }
        }
    }
    if (varo::CMenuLayerObject* scoutInfo = screen->FindLayerInstance(m_names.scoutInfo, 0)) {
        OpenQuestLayer(*screen, scoutInfo);
        // The first entry decides here, because the items have not been filled yet; FillItem makes
        // the choice again for the item under the cursor.
        const QuestDataRecord* first = m_entryCount != 0 ? RecordOf(m_entries[0]) : nullptr;
        const bool scoutList = (m_listType == kListLog && m_slotType == 1) ||
                               (m_listType == kListBoard && m_boardType == kBoardScout);
        ShowQuestLayer(scoutInfo, scoutList && first != nullptr && first->kind == kScoutQuest);
        if (HasFillablePanelModel(*scoutInfo)) {
            if (CMenuIconSwapComponent* icons = GetOrAddIconSwapComponent(*scoutInfo)) {
                ICON_SWAP_REQUEST request;
                request.node = "_260_kdm_ic_chr"_h;
                request.textureSlot = "cp00010_dic00"_h;
                request.kind = CMenuIconSwapComponent::kCharaFace;
                icons->SetIcon(request);
            }
            const MenuPanelParts parts{*scoutInfo, varo::FindLayerNamingSetting(*scoutInfo)};
            QuestNode(parts, "mesh_unit"_h, 0, false);
            for (uint32_t n = 0; n < 4; ++n) QuestNode(parts, "dic_kingdom_param"_h, n, false);
        }
    }
    // SetupList and ChangeTab pass false and stop here, leaving the info layers and new icons as
    // they were.
    if (!rebuildLayers) return;
    SelectLayerNames();
    const bool board = m_listType == kListBoard;
    // Both info layers are looked up, not just the one m_names holds, because the one not in use
    // has to be hidden as well.
    varo::CMenuLayerObject* normal = screen->FindLayerInstance(board ? "quest_info_normal_t"_h : "quest_info_normal"_h, 0);
    varo::CMenuLayerObject* request =
        screen->FindLayerInstance(board ? "quest_info_zaduzorav_t"_h : "quest_info_zaduzorav"_h, 0);
    varo::CMenuLayerObject* background = screen->FindLayerInstance(m_names.background, 0);
    varo::CMenuLayerObject* clearMark = screen->FindLayerInstance(m_names.clearMark, 0);
    if (m_entryCount == 0) {
        for (varo::CMenuLayerObject* layer : {normal, request, background, clearMark}) ShowQuestLayer(layer, false);
    } else {
        // Wiped before an item fills the panel again, so that texts the next quest does not write
        // cannot show the previous one.
        ClearItemTexts();
        if (!board) {
            for (varo::CMenuLayerObject* layer : {normal, request, background, clearMark}) OpenQuestLayer(*screen, layer);
        }
        // The info layer the list fills now follows the show-info flag; the other kind is hidden.
        ShowQuestLayer(normal, showInfo && normal != nullptr && normal->m_nameHash == m_names.info);
        ShowQuestLayer(request, showInfo && request != nullptr && request->m_nameHash == m_names.info);
        ShowQuestLayer(background, true);
        if (background != nullptr) {
            background->SetNodeVisible("_245_qst_win01_01"_h, m_page == 0);
            background->SetNodeVisible("_245_qst_win01_02"_h, m_page == 1);
        }
        ShowQuestLayer(clearMark, false);
    }
    // The copies are numbered from 0 and the loop ends at the first number not found, so the
    // numbering must have no gap.
    for (uint32_t copy = 0; varo::CMenuLayerObject* icon = screen->FindLayerInstance(m_names.newIcon, copy); ++copy)
        ShowQuestLayer(icon, m_entryCount != 0);
}

void CMenuQuestListView::ClearItemTexts() {
    const varo::CMenuObject* screen = GetOwnerScreen();
    if (screen == nullptr) return;
    const bool board = m_listType == kListBoard;
    for (const uint32_t name : {board ? "quest_info_normal_t"_h : "quest_info_normal"_h,
                                board ? "quest_info_zaduzorav_t"_h : "quest_info_zaduzorav"_h}) {
        const varo::CMenuLayerObject* layer = screen->FindLayerInstance(name, 0);
        if (layer == nullptr || layer->m_texts == nullptr) continue;
        // Goes through the layer's own text table and not a list of names, so a text added to the
        // layout is cleared too.
        for (uint32_t i = 0; i < layer->m_textCount; ++i) varo::SetMenuLayerText(*layer, layer->m_texts[i].nameHash, "");
    }
}

const char* CMenuQuestListView::TitleOf(const QuestListEntry& entry) const {
    if (entry.recordFlag != 0) {
        const QuestDataRecord* quest = RecordOf(entry);
        return quest != nullptr ? GetQuestTitleText(quest->nameTextId) : nullptr;
    }
    // A request is found by its id, since its position is a slot in the status and not a row of
    // this table.
    const auto* orders = LoadedGameTable<GDSZaduzoravQuestConfig>(GameDataSlot::ZaduzoravQuestConfig);
    const ZaduzoravOrderRecord* order = orders != nullptr ? orders->FindZaduzoravQuestRecord(entry.questId) : nullptr;
    return order != nullptr ? GetZaduzoravRequestTitle(order->textId) : nullptr;
}

bool CMenuQuestListView::SetupItem(varo::CMenuLayerObject& item, int32_t index, bool all) {
    if (index < 0 || static_cast<uint32_t>(index) >= m_entryCount) return false;
    const int32_t current = GetCursorIndex();
    // Unless all is set, an item is filled only when it is under the cursor and was not the last
    // one filled. A skipped item still gives true: the index is valid, there is just nothing to
    // draw.
    if (!all && (index != current || index == m_lastFilled)) return true;
    FillItem(item, index);
    return true;
}

// Draws the item, then stops unless it is under the cursor. What follows changes the view and the
// quest status and fills the shared panels, so it must happen for one item only. The index has to
// be checked against the entry count beforehand, as SetupItem does.
void CMenuQuestListView::FillItem(varo::CMenuLayerObject& item, int32_t index) {
    const QuestListEntry& entry = m_entries[index];
    const QuestDataRecord* quest = RecordOf(entry);
    CGDDQuestStatus* status = GetQuestStatus();
    const bool cleared = IsCleared(entry);
    const char* title = TitleOf(entry);
    char number[16] = "";
    const uint32_t num = quest != nullptr ? quest->value3 : 0;
    // On the story tab number 305 reads 3-5 and 312 reads 3-12; elsewhere 7 reads 007. A request
    // formats its 0 as well, but that text is not written to the item.
    if (m_listType == kListLog && m_slotType == 0) std::snprintf(number, sizeof number, "%u-%u", num / 100, num % 100);
    else std::snprintf(number, sizeof number, "%03u", num);
    const varo::CMenuNamingSetting* naming = GetNamingSetting(item);
    auto mark = [&](uint32_t n, bool on) {
        // A layout without a node for this mark gives 0, and the mark is passed over.
        const uint32_t node = naming != nullptr ? naming->GetName("quest_icon_meshname"_h, n) : 0;
        if (node != 0) item.SetNodeVisible(node, on);
    };
    if (m_listType == kListLog) {
        const uint32_t name = m_slotType == 2 ? "text_qstname_t"_h : "text_qstname"_h;
        const uint32_t other = m_slotType == 2 ? "text_qstname"_h : "text_qstname_t"_h;
        // Quests and requests have a name text each, and one is switched off as the other goes on,
        // since the same item layer may have shown the other kind before.
        varo::SetMenuLayerTextVisible(item, other, false);
        varo::SetMenuLayerTextVisible(item, name, true);
        const bool extra = quest != nullptr && quest->flag != 0;
        // Cleared comes before the extra flag: a cleared quest with the flag set still gets the
        // font for cleared ones.
        const char* nameFont = cleared ? "list_name01_font_gy" : extra ? "ex_name01_font" : "list_name01_font";
        const char* numberFont = cleared ? "list_name02_font_gy" : extra ? "ex_name02_font" : "list_name02_font";
        varo::SetMenuLayerTextFont(item, name, varo::CalcNameHash(nameFont));
        varo::SetMenuLayerTextFont(item, "text_qstno"_h, varo::CalcNameHash(numberFont));
        varo::SetMenuLayerText(item, name, title != nullptr && title[0] != '\0' ? title : " ");
        varo::SetMenuLayerText(item, "text_qstno"_h, m_slotType < 2 ? number : " ");
        const bool guided = status != nullptr && status->m_Permanent.QuestNaviId.value == entry.questId;
        char pack[40];
        // The pack's file name ends in the game language's code, so the icons are taken from that
        // language's pack.
        std::snprintf(pack, sizeof pack, "qst00_02_%s.q7tx",
                      varo::GetLanguageCode(varo::GetFrameServices().GetGameLanguage()));
        const uint32_t packHash = varo::CalcNameHash(pack);
        mark(0, cleared || guided);
        if (cleared || guided) {
            // Mark 0 serves two states, and cleared wins when a quest is both cleared and guided.
            const uint32_t texture = cleared ? "qst_ic00"_h : m_slotType == 0 ? "qst_ic01"_h : "qst_ic02"_h;
            item.SetTexture(packHash, texture, "qst_ic01"_h, 0, false);
        }
        const bool scout = quest != nullptr && quest->kind == kScoutQuest;
        const QuestRewardRecord* reward = RewardOf(quest);
        const bool rewardMark = reward != nullptr && reward->kingdomCurrency != 0;
        mark(3, m_slotType == 1 && (scout || rewardMark));
        // Mark 3 is shared too: a scout quest that also pays kingdom currency shows the scout icon
        // qst_ic03.
        if (m_slotType == 1 && (scout || rewardMark))
            item.SetTexture(packHash, scout ? "qst_ic03"_h : "qst_ic04"_h, "qst_ic03"_h, 0, false);
        mark(5, false);
        // The test of recordFlag keeps this mark to requests, whose ids are what the completion
        // check is asked about.
        mark(7, entry.recordFlag == 0 && status != nullptr && status->IsZaduzoravQuestComplete(entry.questId));
    } else {
        const bool scoutList = m_boardType == kBoardScout;
        varo::SetMenuLayerTextVisible(item, scoutList ? "text_tsuba_qstname_t"_h : "text_tsuba_qstname"_h, false);
        const uint32_t name = scoutList ? "text_tsuba_qstname"_h : "text_tsuba_qstname_t"_h;
        varo::SetMenuLayerTextVisible(item, name, true);
        varo::SetMenuLayerText(item, name, title != nullptr ? title : "");
        if (scoutList) {
            char coin[16];
            std::snprintf(coin, sizeof coin, "%d", quest != nullptr ? quest->scoutValue : 0);
            // Without a title the number and price stay blank, so a row with no name does not show
            // 000 and a cost.
            const bool titled = title != nullptr && title[0] != '\0';
            varo::SetMenuLayerText(item, "text_tsuba_qstno"_h, titled ? number : "");
            varo::SetMenuLayerText(item, "text_tsuba_coin"_h, titled ? coin : "");
        }
        for (uint32_t m : {0u, 3u, 5u, 7u}) mark(m, false);
        if (CMenuIconSwapComponent* icons = HasFillablePanelModel(item) ? GetOrAddIconSwapComponent(item) : nullptr) {
            ICON_SWAP_REQUEST coin;
            coin.node = "tex_head_coin_icon"_h;
            coin.textureSlot = "tex_head_coin_icon"_h;
            coin.kind = CMenuIconSwapComponent::kGroupTexture;
            coin.a = "item"_h;
            coin.b = "im9010"_h;
            coin.c = "im9010"_h;
            icons->SetIcon(coin);
        }
        // Follows the loop that turned the four marks off; on the scout list this one comes back
        // on.
        mark(0, scoutList);
    }
    // Done for each item, before the stop below. The cursor's item needs the second call further
    // down, because its new flag is cleared in between.
    UpdateItemNewIcon(item, index);
    const int32_t cursor = GetCursorIndex();
    if (index != cursor) return;
    // The current item: remembered, its new mark cleared, its panels filled.
    varo::CMenuObject* screen = GetOwnerScreen();
    m_previousItemLayer = m_currentItemLayer;
    m_currentItemLayer = item.m_nameHash;
    m_currentPosition = entry.position;
    const bool scout = quest != nullptr && quest->kind == kScoutQuest;
    if (screen != nullptr) ShowQuestLayer(screen->FindLayerInstance(m_names.scoutInfo, 0), scout);
    // Cleared in the quest status and not just on the layer, so the mark stays away when the list
    // is built again.
    if (quest != nullptr && status != nullptr) status->SetQuestNewFlag(quest->kind, quest->number, 0);
    if (m_previousCursor >= 0 && m_previousCursor != cursor && static_cast<uint32_t>(m_previousCursor) < m_entryCount) {
        // The item the cursor left has its new icon again as its mark now says.
        if (screen != nullptr) {
            // The item's instance is its slot, so cursor 7 in slot 3 means entry 4 is the first in
            // view, and a previous cursor of 6 sits in slot 2. A result below 0 or past the last
            // slot has scrolled out of view.
            const int32_t slot = m_previousCursor - (cursor - static_cast<int32_t>(item.m_instance));
            if (slot >= 0 && slot < m_scroll.locatorNum) {
                if (const varo::CMenuLayerObject* left = GetItemLayerObject(slot)) UpdateItemNewIcon(*left, m_previousCursor);
            }
        }
    }
    UpdateItemNewIcon(item, index);
    // Set after the block above, which still needs the cursor's old place.
    m_previousCursor = cursor;
    FillInfoLayer(entry);
    if (screen != nullptr) {
        OpenQuestLayer(*screen, screen->FindLayerInstance(m_names.info, 0));
        OpenQuestLayer(*screen, screen->FindLayerInstance(m_names.background, 0));
        varo::CMenuLayerObject* clearMark = screen->FindLayerInstance(m_names.clearMark, 0);
        OpenQuestLayer(*screen, clearMark);
        ShowQuestLayer(clearMark, cleared);
        if (scout) {
            QUEST_INFO info;
            BuildQuestInfo(entry.questId, info, nullptr);
            const QuestRewardRecord* reward = RewardOf(quest);
            SetupQuestScoutPanel(screen->m_menuId, m_names.scoutInfo, info, reward != nullptr ? reward->value6 : 0u);
        }
    }
    // Lets SetupItem skip this item until another one is filled or Refresh resets the value.
    m_lastFilled = index;
}

// New icon n goes with item slot n, as both share the instance number. The entry in a slot changes
// with scrolling, so its index is passed separately.
void CMenuQuestListView::UpdateItemNewIcon(const varo::CMenuLayerObject& item, int32_t index) {
    varo::CMenuObject* screen = GetOwnerScreen();
    if (screen == nullptr || index < 0 || static_cast<uint32_t>(index) >= m_entryCount) return;
    varo::CMenuLayerObject* icon = screen->FindLayerInstance(m_names.newIcon, item.m_instance);
    if (icon == nullptr) return;
    const QuestListEntry& entry = m_entries[index];
    const QuestDataRecord* quest = RecordOf(entry);
    const CGDDQuestStatus* status = GetQuestStatus();
    const char* title = TitleOf(entry);
    // Requests have no new mark.
    const bool isNew = quest != nullptr && status != nullptr && title != nullptr && title[0] != '\0' &&
                       status->GetQuestNewFlag(quest->kind, quest->number) != 0 && !IsCleared(entry);
    icon->SetDisabled(isNew, kHideBit);
    if (isNew) OpenQuestLayer(*screen, icon);
}

// Null for a request, a missing table or a missing reward row, so the result has to be tested
// before use.
const QuestRewardRecord* CMenuQuestListView::RewardOf(const QuestDataRecord* quest) {
    const GDSQuestConfig* quests = quest != nullptr ? QuestTable() : nullptr;
    return quests != nullptr ? quests->m_rewards.At(quest->rewardIndex) : nullptr;
}

void CMenuQuestListView::FillInfoLayer(const QuestListEntry& entry) {
    const varo::CMenuObject* screen = GetOwnerScreen();
    if (screen == nullptr) return;
    // A request slot's entry is the status's own; a quest entry has none.
    const VS_QUEST_ZADUZORAV_INFO* slot = nullptr;
    if (CGDDQuestStatus* status = entry.recordFlag == 0 ? GetQuestStatus() : nullptr) {
        // Has to make the same choice as BuildEntries: position 2 is the third offered request on
        // the order board and the third accepted one elsewhere. A mismatch would describe another
        // request than the one listed.
        const bool offered = m_listType == kListBoard && m_boardType == kBoardOrder;
        slot = status->GetZaduzoravEntry(offered, entry.position);
    }
    QUEST_PANEL_INFO info;
    BuildQuestPanelInfo(entry.questId, info, slot);
    FillQuestInfoPanel(screen->m_menuId, m_names.info, info, m_page);
}

void CMenuQuestListView::OnSortCursorMoved(int32_t index) {
    // Tells the script alone; the entries keep their order until the window closes with a choice.
    CallLayerScript("ChangeMainMenuItemTextSort", index);
}

void CMenuQuestListView::OnSortWindowClosed(int32_t index) {
    CallLayerScript("ChangeMainMenuItemTextNormal", m_slotType);
    // The cancel result is the entry count (3): nothing chosen.
    if (index < 0 || (m_listType == kListLog && m_slotType == 1 && index >= 3) || index == m_sortKind) return;
    m_sortKind = static_cast<uint8_t>(index);
    // Saved so that SetupList can give the log the same order the next time.
    if (CGDDPlayData* play = GetPlayData()) play->m_Permanent.m_QuestSortType = static_cast<char>(index);
    SortEntries();
}

namespace menu_quest_list_detail {
void QuestListSortCursorMoved(int32_t index, void* user) {
    static_cast<CMenuQuestListView*>(user)->OnSortCursorMoved(index);
}
void QuestListSortClosed(int32_t index, void* user) {
    static_cast<CMenuQuestListView*>(user)->OnSortWindowClosed(index);
}
}  // namespace menu_quest_list_detail

void CMenuQuestListView::CallLayerScript(const char* name, int32_t value) {
    CMenuController* controller = GetMenuController();
    CLuaMenuObject* screen = controller != nullptr ? controller->FindScreen(GetOwnerMenu()) : nullptr;
    // Without a controller, a screen or a layer script the call is dropped, so callers need no
    // test of their own.
    if (screen == nullptr || !screen->HasLayerScript()) return;
    varo::ScriptValue values[1] = {CLuaMenuObject::Integer(value)};
    screen->CallLayerFunction(name, values, 1);
}

void CMenuQuestListView::OpenMessageWindow(uint32_t form, uint32_t text, uint32_t value,
                                           void (*callback)(int32_t, void*)) {
    OpenInventoryViewWindow(m_lastWindow, INVENTORY_VIEW_WINDOW::kSingle, form, text, &value, 1, callback, this,
                            GetOwnerMenu(), 0, 0, 0);
    m_messagePending = true;
}

// One question can wait at a time: the action and its entry are single fields, and a second
// question would overwrite the first. The callers store m_confirmEntry before calling, because
// CarryOut reads it.
void CMenuQuestListView::OpenConfirmWindow(Confirm what, uint32_t form, uint32_t text, const uint32_t* values,
                                           uint32_t count, uint8_t initialFocus) {
    // The question's values follow its text: the form's script reads them in this order.
    uint32_t args[4] = {};
    for (uint32_t i = 0; i < count && i < 4; ++i) args[i] = values[i];
    OpenInventoryViewWindow(m_lastWindow, INVENTORY_VIEW_WINDOW::kYesNo, form, text, args, count, QuestListConfirmAnswer,
                            this, GetOwnerMenu(), 0, 0, 0, initialFocus);
    m_confirm = what;
    // Must not be 0, as 0 is the yes that PollConfirmation acts on.
    m_confirmAnswer = -1;
    m_confirmPending = true;
}

void CMenuQuestListView::OnConfirmAnswer(int32_t result) {
    // Stores the answer and does nothing more. PollConfirmation acts when the question has left
    // the screen, so a message that CarryOut opens does not meet a window still in use.
    m_confirmAnswer = result;
}

bool CMenuQuestListView::OnDecide() {
    // The base class is asked only after setup, while DecideEntry checks the index and the status
    // for itself.
    if (IsSetUp()) varo::CMenuListView::OnDecide();
    DecideEntry(GetCursorIndex());
    return true;
}

bool CMenuQuestListView::OnUpdate(varo::CMenuLayerObject& list) {
    // A list layer put out of sight comes back built afresh.
    if (HasFillablePanelModel(list) && !list.IsShown()) Refresh(true, true, &list, true);
    PollConfirmation();
    return false;
}

void CMenuQuestListView::PollConfirmation() {
    if (!m_confirmPending) return;
    const CMenuGeneralWindow* window = GetGeneralWindowMenu(true);
    if (window != nullptr && window->IsWindowOpen()) return;
    // A question still on its way to the window screen has not been answered yet.
    if (IsInventoryViewWindowWaiting()) return;
    // Cleared before the action runs, so one answer is carried out once, whatever windows the
    // action opens.
    m_confirmPending = false;
    const Confirm what = m_confirm;
    m_confirm = Confirm::kNone;
    if (m_confirmAnswer != 0) return;  // no, cancelled, or the window went away unanswered
    CarryOut(what);
}

void CMenuQuestListView::DecideEntry(int32_t index) {
    if (index < 0 || static_cast<uint32_t>(index) >= m_entryCount) return;
    const QuestListEntry& entry = m_entries[index];
    CGDDQuestStatus* status = GetQuestStatus();
    if (status == nullptr) return;
    if (m_listType == kListLog) {
        DecideGuide(entry);
        return;
    }
    if (m_listType != kListBoard) return;
    if (m_boardType == kBoardOrder) {
        if (entry.questId == 0) return;
        QuestListSound("sy0001"_h);
        if (status->CountAcceptedZaduzoravQuests() >= kZaduzoravListSize) {
            OpenMessageWindow(kFormZaduzoravName, "sysmes_quest_zaduzorav_full"_h, entry.questId, nullptr);
        } else {
            m_confirmEntry = entry;
            OpenConfirmWindow(Confirm::kOrder, kFormZaduzoravName, "sysmes_quest_order"_h, &entry.questId, 1);
        }
    } else if (m_boardType == kBoardReport) {
        DecideReport(entry);
    } else if (m_boardType == kBoardScout) {
        const QuestDataRecord* quest = RecordOf(entry);
        const CGDDPlayData* play = GetPlayData();
        if (quest == nullptr || play == nullptr) return;
        // A price equal to the coins held is enough: with 3 coins a price of 3 leads to the
        // question, a price of 4 to the message.
        if (play->m_Permanent.m_zaduzorav_point < static_cast<int32_t>(quest->scoutValue)) {
            OpenMessageWindow(kFormPlain, "sysmes_quest_zaduzorav_notenough"_h, 0, nullptr);
            QuestListSound("sy0003"_h);
            return;
        }
        m_confirmEntry = entry;
        const uint32_t values[2] = {entry.questId, quest->scoutValue};
        OpenConfirmWindow(Confirm::kScout, kFormScoutOrder, "sysmes_quest_order_scout"_h, values, 2);
        QuestListSound("sy0001"_h);
    }
}

// Works as a toggle. Deciding the guided quest releases it, and deciding another one that is not
// cleared puts it in the old one's place. After a release the story quest takes over through
// RestoreDefaultGuide, so the guide stays empty only when there is no known story quest.
void CMenuQuestListView::DecideGuide(const QuestListEntry& entry) {
    CGDDQuestStatus* status = GetQuestStatus();
    const QuestDataRecord* quest = RecordOf(entry);
    if (IsCleared(entry)) {
        OpenMessageWindow(kFormPlain, "sysmes_quest_guide_cleared"_h, 0, nullptr);
        QuestListSound("sy0003"_h);
        return;
    }
    // A reference into the status, so the assignments below change the stored guide itself.
    varo::hash32& guided = status->m_Permanent.QuestNaviId;
    bool on = true;
    if (guided.value == entry.questId) {
        if (quest != nullptr && quest->kind == kStoryQuest) {
            // The story always has a guide: it cannot be turned off.
            OpenMessageWindow(kFormPlain, "sysmes_quest_guide_story_release"_h, 0, nullptr);
            QuestListSound("sy0003"_h);
            return;
        }
        guided = varo::hash32{};
        on = false;
    } else {
        guided = varo::hash32{entry.questId};
    }
    if (on) {
        QuestListSound("sy0044"_h);
        const bool zaduzorav = entry.recordFlag == 0;
        OpenMessageWindow(zaduzorav ? kFormZaduzoravName : kFormQuestName,
                          zaduzorav ? "sysmes_quest_guide_on_zaduzorav"_h : "sysmes_quest_guide_on"_h, entry.questId,
                          nullptr);
    } else {
        QuestListSound("sy0039"_h);
    }
    RefreshGuideIcons();
    // Must come before the info window is written, because it may put another id into the status.
    if (!on) RestoreDefaultGuide();
    // The window names the quest guided now: the decided one, or the default that took over.
    WriteGuideToInfoWindow(status->m_Permanent.QuestNaviId.value);
    ForceRedraw();
}

// The id is tried as a quest first and then as a request; 0, or an id found in neither table,
// gives an empty title. The progress line and flags are reset along with it, so the former quest's
// progress does not stand under the new title.
void CMenuQuestListView::WriteGuideToInfoWindow(uint32_t questId) {
    RPG_INFO_WINDOW_DATA* window = GetRpgInfoWindowData();
    if (window == nullptr) return;
    const char* title = nullptr;
    if (questId != 0) {
        if (FindQuestRecord(questId) != nullptr) title = GetQuestTitleTextById(questId);
        else if (const auto* orders = LoadedGameTable<GDSZaduzoravQuestConfig>(GameDataSlot::ZaduzoravQuestConfig)) {
            if (const ZaduzoravOrderRecord* order = orders->FindZaduzoravQuestRecord(questId))
                title = GetZaduzoravRequestTitle(order->textId);
        }
    }
    // Bounded by the size of the title field: a longer title is cut to 254 bytes and the
    // terminator.
    std::snprintf(window->titleLine, sizeof window->titleLine, "%s", title != nullptr ? title : "");
    window->progressLine[0] = '\0';
    window->storyStyle = 0;
    window->bannerLayout = 0;
    window->questShown = 0;
    // Despite its name this call changes something: it raises the quest button's refresh request
    // with the value 1.
    GetRpgInfoQuestButton(false);
}

void CMenuQuestListView::DecideReport(const QuestListEntry& entry) {
    auto* screen = dynamic_cast<CMenuQuest*>(GetOwnerScreen());
    CGDDQuestStatus* status = GetQuestStatus();
    const VS_QUEST_ZADUZORAV_INFO* entrySlot =
        status != nullptr ? status->GetZaduzoravEntry(false, entry.position) : nullptr;
    if (screen == nullptr || entry.recordFlag != 0 || entrySlot == nullptr) return;
    const VS_QUEST_ZADUZORAV_INFO& slot = *entrySlot;
    QuestListSound("sy0001"_h);
    // The slot is kept on the screen before any window or menu opens, because OnReportItemSelected
    // takes it from there and not from the cursor.
    screen->m_reportSlot = entry.position;
    screen->m_reportPending = 1;
    // Type 1 asks first, and CarryOut then removes the needed number of target items. Type 2 has
    // one item picked in the main menu. Any other type is reported at once, provided the request
    // is complete.
    const uint8_t purpose = slot.orderType;
    if (purpose == 1) {
        m_confirmEntry = entry;
        const uint32_t values[3] = {entry.questId, "sysmes_quest_report_check"_h, "sysmes_quest_pps_target"_h};
        OpenConfirmWindow(Confirm::kReport, kFormReportCheck, "sysmes_quest_report_check"_h, values, 3);
    } else if (purpose == 2) {
        constexpr uint8_t kReportItemKind = 20;
        // When the item menu does not open, the method leaves before the quest screen is
        // suspended, so that screen stays in use.
        if (!OpenItemSelectMenu(slot.info.target_id_crc, QuestListReportItemSelected, this, kReportItemKind, -1, -1, 0, 0,
                                0, static_cast<int32_t>(entry.questId), 1))
            return;
        OpenMenuScreen(kMainMenuName, 1);
        if (varo::CMenuObject* main = varo::GetMenuObject(kMainMenuName)) main->SetStartGroup("inventory_itemsel"_h);
        SuspendMenu(CMenuQuest::kName, true);
    } else if (status->IsZaduzoravQuestComplete(slot.orderId)) {
        FinishReport(slot.orderId);
    }
}

void CMenuQuestListView::FinishReport(uint32_t questId) {
    CGDDQuestStatus* status = GetQuestStatus();
    // The layer group changes only after the status has accepted the report; a refusal leaves the
    // screen as it is.
    if (status == nullptr || !status->ReportZaduzoravQuest(questId)) return;
    if (varo::CMenuObject* screen = GetOwnerScreen()) screen->ChangeLayerGroup("zaduzorav_report"_h);
}

void CMenuQuestListView::OnReportItemSelected(const uint32_t* itemHandle) {
    // A null or 0 handle means that no item was picked: the quest screen is resumed and nothing is
    // reported.
    if (itemHandle == nullptr || *itemHandle == 0) {
        SuspendMenu(CMenuQuest::kName, false);
        return;
    }
    auto* screen = dynamic_cast<CMenuQuest*>(GetOwnerScreen());
    CGDDQuestStatus* status = GetQuestStatus();
    const VS_QUEST_ZADUZORAV_INFO* reported =
        screen != nullptr && status != nullptr ? status->GetZaduzoravEntry(false, screen->m_reportSlot) : nullptr;
    if (reported != nullptr) {
        const uint32_t id = reported->orderId;
        // Tested before the item is deleted, so a request that is not complete does not cost the
        // item.
        if (id != 0 && status->IsZaduzoravQuestComplete(id)) {
            DeleteItemByHandle(ItemHandle{*itemHandle}, 1);
            FinishReport(id);
        }
    }
    CloseMenuScreen(kMainMenuName);
}

// Runs some time after the decision, so the cases look their quest or slot up again and return
// when it is no longer there. They work from the entry copied at the decision, not from the list's
// present cursor.
void CMenuQuestListView::CarryOut(Confirm what) {
    CGDDQuestStatus* status = GetQuestStatus();
    if (status == nullptr) return;
    const uint32_t id = m_confirmEntry.questId;
    switch (what) {
        case Confirm::kGiveUp: {
            if (status->FindAcceptedZaduzoravQuest(id) == nullptr) return;
            status->RemoveAcceptedZaduzoravQuest(id);
            if (status->m_Permanent.QuestNaviId.value == id) {
                // Emptied first because RestoreDefaultGuide writes nothing when there is no known
                // story quest; the guide would then go on naming the request just removed.
                status->m_Permanent.QuestNaviId = varo::hash32{};
                WriteGuideToInfoWindow(0);
                RestoreDefaultGuide();
            }
            RefreshGuideIcons();
            // The cursor is not reset: it keeps its index, now on the next request, and moves up
            // only when that index lies past the end.
            Refresh(true, false, nullptr, true);
            ForceRedraw();
            CallLayerScript("UpdateQuestButtonItemGuide", m_slotType);
            break;
        }
        case Confirm::kOrder: {
            VS_QUEST_ZADUZORAV_INFO* offered = status->FindBoardZaduzoravQuest(id);
            // The accepted list may have filled while the question was open.
            if (offered == nullptr || status->CountAcceptedZaduzoravQuests() >= kZaduzoravListSize) return;
            // The list is rebuilt in OnOrderMessageClosed, not here, once this message has been
            // closed.
            OpenMessageWindow(kFormZaduzoravName, "sysmes_quest_order2"_h, id, QuestListOrderMessageClosed);
            status->AcceptZaduzoravQuest(offered);
            break;
        }
        case Confirm::kScout: {
            const QuestDataRecord* quest = RecordOf(m_confirmEntry);
            CGDDPlayData* play = GetPlayData();
            if (quest == nullptr || play == nullptr) return;
            // The coins may have been spent while the question was open.
            if (play->m_Permanent.m_zaduzorav_point < static_cast<int32_t>(quest->scoutValue)) return;
            play->AddZaduzoravPoint(-static_cast<int32_t>(quest->scoutValue));
            OpenMessageWindow(kFormQuestName, "sysmes_quest_order2"_h, id, QuestListOrderMessageClosed);
            // A quest already at phase 2 is neither marked as changed nor announced again; the
            // trigger below is queued in both cases.
            if (status->GetQuestPhase(quest->kind, quest->number) != 2) {
                status->SetQuestPhase(quest->kind, quest->number, 2);
                MarkPlayQuestListChanged();
                ShowQuestProgressInfo(quest, 2, true);
            }
            QueuePlayTrigger(kQuestTriggerScoutTaken, id, 0);
            break;
        }
        case Confirm::kReport: {
            const VS_QUEST_ZADUZORAV_INFO* confirmed = status->GetZaduzoravEntry(false, m_confirmEntry.position);
            if (confirmed == nullptr) return;
            const VS_QUEST_ZADUZORAV_INFO& slot = *confirmed;
            if (slot.orderId.value != id) return;  // the slot changed under the question
            if (!slot.info.target_id_crc.IsNone()) DeleteItem(slot.info.target_id_crc, slot.info.need_num);
            if (status->IsZaduzoravQuestComplete(id)) FinishReport(id);
            break;
        }
        case Confirm::kNone:
            break;
    }
}

// The refresh keeps the cursor in place, and the check after it deals with a board that ran out:
// taking its last entry brings up the empty message, whose closing in turn closes the quest
// screen.
void CMenuQuestListView::OnOrderMessageClosed() {
    m_messagePending = false;
    Refresh(true, false, nullptr, true);
    ForceRedraw();
    RebuildAndCheckEmpty();
}

// True when nothing is left to list. The message then opened has OnBoardEmptyMessageClosed as its
// callback.
bool CMenuQuestListView::RebuildAndCheckEmpty() {
    BuildEntries();
    SortEntries();
    if (m_entryCount != 0) return false;
    OpenMessageWindow(kFormPlain, "sysmes_quest_order3"_h, 0, QuestListBoardEmptyClosed);
    return true;
}

void CMenuQuestListView::OnBoardEmptyMessageClosed() {
    m_messagePending = false;
    SuspendMenu(CMenuQuest::kName, false);
    SendMenuCloseEvent(CMenuQuest::kName);
}

void CMenuQuestListView::RestoreDefaultGuide() {
    CGDDQuestStatus* status = GetQuestStatus();
    if (status == nullptr || QuestTable() == nullptr) return;
    // The story quest takes over only if its id is set and found in the table; otherwise the guide
    // stays as it was. The icons are refreshed in either case.
    if (status->m_storyQuestId != 0 && FindQuestRecord(status->m_storyQuestId) != nullptr)
        status->m_Permanent.QuestNaviId = varo::hash32{status->m_storyQuestId};
    RefreshGuideIcons();
}

void CMenuQuestListView::RefreshGuideIcons() {
    m_guideMark = 0;
    const CGDDQuestStatus* status = GetQuestStatus();
    if (status == nullptr || m_listType != kListLog) return;
    const uint32_t id = status->m_Permanent.QuestNaviId.value;
    // With no guide the nodes still have to be updated, or the mark of the former guide would stay
    // on.
    if (id == 0) return ShowGuideNodes();
    // The mark is also the number of the node to show: 1 for a story quest, 2 for another quest, 3
    // for a request. An id found nowhere leaves it at 0.
    if (const QuestDataRecord* quest = FindQuestRecord(id)) m_guideMark = quest->kind == kStoryQuest ? 1 : 2;
    else if (const_cast<CGDDQuestStatus*>(status)->FindZaduzoravQuest(id) != nullptr) m_guideMark = 3;
    ShowGuideNodes();
}

void CMenuQuestListView::ShowGuideNodes() {
    varo::CMenuObject* screen = m_listType == kListLog ? GetOwnerScreen() : nullptr;
    varo::CMenuLayerObject* head = screen != nullptr ? screen->FindLayerInstance(m_names.listHead, 0) : nullptr;
    if (head == nullptr || !HasFillablePanelModel(*head)) return;
    const MenuPanelParts parts{*head, varo::FindLayerNamingSetting(*head)};
    // The three nodes are set on each call: mark 2 turns node 2 on and nodes 1 and 3 off, and mark
    // 0 turns them all off.
    for (uint32_t n = 1; n <= 3; ++n) {
        if (const uint32_t node = parts.Name("quest_icon_meshname"_h, n)) head->SetNodeVisible(node, m_guideMark == n);
    }
}

}  // namespace vesk
