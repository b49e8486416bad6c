// The quest list's entries, sorts, layer names and list events (see menu_quest_list.h).
#include "game/menu/menu_quest_list.h"

#include <utility>

#include "engine/foundation/hash.h"
#include "game/data/loaded_table.h"
#include "game/data/quest_config.h"
#include "game/save/quest_status.h"

namespace vesk {
namespace menu_quest_list_detail {

using varo::operator""_h;

constexpr int32_t kStoryQuest = 5;
constexpr int32_t kScoutQuest = 1;

const GDSQuestConfig* QuestTable() {
    return LoadedGameTable<GDSQuestConfig>(GameDataSlot::QuestConfig);
}

}  // namespace menu_quest_list_detail

using namespace menu_quest_list_detail;

// The slot type must be set before Refresh, which picks the entries by it, and the list is reset
// last so that it starts on the new entries.
bool CMenuQuestListView::ChangeTab(int32_t tab) {
    SetSlotType(static_cast<uint8_t>(tab));
    Refresh();
    ResetList();
    return true;
}

bool CMenuQuestListView::OnListEvent(uint32_t eventHash, int32_t value) {
    (void)value;
    // An empty list refuses every event; otherwise the result is true even for an event that
    // changes nothing here.
    if (m_entryCount == 0) return false;
    if (eventHash == "switch_page"_h) {
        m_page = m_page == 0 ? 1 : 0;
    } else if (eventHash == "subenter"_h && m_listType == kListLog && m_slotType < 2) {
        m_clearedLast = !m_clearedLast;
        Refresh();
        ResetList();
    }
    return true;
}

// The layer names depend on the list, slot and board types together, so each of the three setters
// selects them again. None of them rebuilds the entries: that takes a Refresh.
void CMenuQuestListView::SetListType(uint8_t type) {
    m_listType = type;
    SelectLayerNames();
}

void CMenuQuestListView::SetSlotType(uint8_t type) {
    m_slotType = type;
    SelectLayerNames();
}

void CMenuQuestListView::SetZaduzoravMenuType(uint8_t type) {
    m_boardType = type;
    SelectLayerNames();
    // 4 is no sort kind: the order and report boards keep their slot order.
    m_sortKind = type == kBoardScout ? 0 : 4;
}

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
        // For any other board type the info name stays as it was.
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

// Fills m_entries from one of two sources: the order slots in the quest status, or the rows of the
// quest table. Without the table or the status the list ends up empty.
void CMenuQuestListView::BuildEntries() {
    for (QuestListEntry& entry : m_entries) entry = {};
    m_entryCount = 0;
    const GDSQuestConfig* quests = QuestTable();
    CGDDQuestStatus* status = GetQuestStatus();
    if (quests == nullptr || status == nullptr) return;
    const bool slotList = (m_listType == kListLog && m_slotType == 2) ||
                          (m_listType == kListBoard && (m_boardType == kBoardOrder || m_boardType == kBoardReport));
    if (slotList) {
        const bool offered = m_listType == kListBoard && m_boardType == kBoardOrder;
        // The order board shows the orders on offer; the log's third tab and the report board both
        // read the accepted ones.
        const VS_QUEST_ZADUZORAV_INFO* slots = offered ? status->m_Permanent.board : status->m_Permanent.accept;
        for (uint16_t i = 0; i < kZaduzoravListSize; ++i) {
            const VS_QUEST_ZADUZORAV_INFO& slot = slots[i];
            if (slot.orderId.IsNone()) continue;
            const bool report = m_listType == kListBoard && m_boardType == kBoardReport;
            // The report board passes over an order whose target count is short: 3 of 5 is
            // skipped, 5 of 5 is listed. An order without a target id is listed whatever its
            // count.
            if (report && !slot.info.target_id_crc.IsNone() && slot.info.count < slot.info.need_num) continue;
            QuestListEntry entry;
            entry.receiveTime = CalcRealTimeSeconds(slot.time);
            // Here position is a slot index, not a table row, and recordFlag is not set, which
            // keeps RecordOf from reading it as a row.
            entry.position = i;
            entry.questId = slot.orderId;
            AddEntry(entry);
        }
        return;
    }
    const uint32_t count = quests->m_quests.GetCount();
    // The position is 16 bits wide, so rows past 65535 are left out; row 65536 would otherwise be
    // stored as 0.
    for (uint32_t i = 0; i < count && i <= 0xFFFF; ++i) {
        const QuestDataRecord* quest = quests->m_quests.At(static_cast<int32_t>(i));
        if (quest == nullptr) continue;
        const uint8_t state = status->GetQuestPhase(quest->kind, quest->number);
        bool listed = false;
        // A story quest enters the first tab from phase 1, the others enter the second from phase
        // 2. A scout quest with a scout value is thus on the scout board at phase 1 and moves to
        // the log at phase 2.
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

// Looks the row up again on each call, so entries hold no pointers into the table. Null for an
// entry not made from a table row.
const QuestDataRecord* CMenuQuestListView::RecordOf(const QuestListEntry& entry) {
    const GDSQuestConfig* quests = entry.recordFlag != 0 ? QuestTable() : nullptr;
    return quests != nullptr ? quests->m_quests.At(entry.position) : nullptr;
}

bool CMenuQuestListView::IsCleared(const QuestListEntry& entry) {
    const QuestDataRecord* quest = RecordOf(entry);
    const CGDDQuestStatus* status = GetQuestStatus();
    return quest != nullptr && status != nullptr && status->GetQuestPhase(quest->kind, quest->number) == kQuestCleared;
}

uint32_t CMenuQuestListView::SortKey(const QuestListEntry& entry) const {
    const QuestDataRecord* quest = RecordOf(entry);
    if (quest == nullptr) return 0;
    // The story tab is ordered by quest number whatever sort kind is chosen. SortEntries makes the
    // same choice, and the two must agree.
    const uint8_t kind = m_listType == kListLog && m_slotType == 0 ? 0 : m_sortKind;
    if (kind == 0) return quest->value3;  // the quest's number
    if (kind == 2) {
        const CGDDQuestStatus* status = GetQuestStatus();
        return status != nullptr ? status->GetQuestOrderIdx(quest->kind, quest->number) : 0;
    }
    // Kind 1 orders by the sort number of the title's word record, which the text tables do not
    // carry yet: every key is equal, so nothing moves.
    return 0;
}

void CMenuQuestListView::SortEntries() {
    const bool sorted = (m_listType == kListLog && m_slotType < 2) || (m_listType == kListBoard && m_boardType == kBoardScout);
    const uint8_t kind = m_listType == kListLog && m_slotType == 0 ? 0 : m_sortKind;
    // This comes before the cleared-last pass, so a kind above 2 turns off that grouping as well
    // as the sort.
    if (!sorted || QuestTable() == nullptr || kind > 2) return;
    const uint32_t n = m_entryCount;
    // Brings the uncleared quests to the front: cleared A, open B, open C becomes B, A, C and then
    // B, C, A. The pass below relies on the two groups lying apart.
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
            // Pairs from different groups are not compared, so a low key cannot carry a cleared
            // quest back among the open ones.
            if (m_clearedLast && IsCleared(m_entries[i]) != IsCleared(m_entries[c])) continue;
            // Smaller keys go first, and equal keys are not swapped with each other. The sort is
            // still not stable: keys 2a, 2b, 1 end as 1, 2b, 2a.
            if (SortKey(m_entries[c]) < SortKey(m_entries[i])) std::swap(m_entries[i], m_entries[c]);
        }
    }
}

// Rebuilding first also undoes the last sort, so each order starts from table or slot order. The
// list's own position is not reset here; ChangeTab and OnListEvent do that afterwards.
void CMenuQuestListView::Refresh() {
    BuildEntries();
    SortEntries();
}

}  // namespace vesk
