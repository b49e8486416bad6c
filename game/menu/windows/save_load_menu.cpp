// The save and load menu's list view: set-up, preparation, background reader and screen states.
#include "game/menu/windows/save_load_menu.h"

#include <cstring>

#include "engine/foundation/hash.h"
#include "engine/foundation/text/text_format.h"
#include "engine/input/input_ctrl.h"
#include "engine/menu/text/grammar_text.h"
#include "engine/menu/menu_input.h"
#include "engine/menu/menu_object.h"
#include "engine/runtime/frame_clock.h"
#include "engine/menu/text/menu_text_component.h"
#include "engine/file/res_list.h"
#include "engine/render/res_texture.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/data_groups.h"
#include "game/data/items/quest_config.h"
#include "game/data/record_lookups.h"
#include "game/data/text_queries.h"
#include "game/data/maps/map_name_text.h"
#include "game/menu/menu_access.h"
#include "game/menu/shared_menu_state.h"
#include "game/save/game_save_control.h"
#include "game/save/system_save_data.h"

namespace vesk {
namespace save_load_menu_detail {

using varo::operator""_h;

// Runs the save and load screen: a list view that steps through these states, and a menu object
// that owns the view and routes layer events and focus calls to it. Setup asks for the slot list,
// Prepare turns the answer into rows, and Read then loads one row's summary at a time while Update
// moves through choosing, confirming, saving or handing over a slot. The reader and the states
// share m_priorityRow, m_readerPhase, m_busy and a single request handle. The order of the values
// matters, because Update and Prepare compare states with >=. Detach gives back what Setup took.
enum ScreenState : uint8_t {
    kClosed = 0,
    kWaitList = 1,
    kWaitAutosave = 2,
    kWaitPriority = 3,
    kFirstWait = 4,
    kChoosing = 5,
    kDecided = 6,
    kSaveConfirmed = 7,
    kSaveStart = 8,
    kSaveRunning = 9,
    kSystemSaving = 10,
    kSavedShow = 11,
    kLoadChosen = 12,
    kWindowOpen = 13,
    kBackToList = 14,
    kClosing = 15,
};

// Packs the date into decimal digits so that two dates compare as numbers: 9 March 2024 becomes
// 20240309. Good for ordering, not for differences in days.
uint32_t DateValue(const SaveSlotSummary& s) {
    return s.year * 10000u + s.month * 100u + s.day;
}
// Seconds since midnight, so 13:05:09 gives 46800 + 300 + 9 = 47109. Compared only when the two
// dates are equal.
uint32_t TimeValue(const SaveSlotSummary& s) {
    return s.hour * 3600u + s.minute * 60u + s.second;
}

}  // namespace save_load_menu_detail

using namespace save_load_menu_detail;

// Host, control and input are borrowed: the caller keeps them alive for as long as the view.
CMenuSaveLoadListView::CMenuSaveLoadListView(ISaveLoadMenuHost& host, GameSaveControl& control,
                                             varo::CInputCtrl* input)
    : m_host(host), m_control(control), m_pInput(input) {}

// A view made on its own brings its own host. Members are initialised in the order of their
// declaration, so m_ownHost has to be declared before m_host, which refers to it.
CMenuSaveLoadListView::CMenuSaveLoadListView()
    : m_ownHost(std::make_unique<CSaveLoadMenuHost>()),
      m_host(*m_ownHost),
      m_control(GetGameSaveControl()),
      m_pInput(nullptr) {}

CMenuSaveLoadListView::~CMenuSaveLoadListView() {
    // Named with its class because virtual dispatch does not reach a derived class from a
    // destructor. A second Detach finds its handle and flags already cleared.
    CMenuSaveLoadListView::Detach();
}

void CMenuSaveLoadListView::SelectRow(int32_t row) {
    SetSelectIndex(row);
}

// Without a list layer (m_owner is 0) the window position is the one Update keeps in m_firstShown.
// With one, the base list knows it, and a negative answer counts as row 0.
uint8_t CMenuSaveLoadListView::GetFirstShownRow() const {
    if (m_owner == 0) return m_firstShown;
    const int32_t first = varo::CMenuListView::GetFirstShownRow();
    return static_cast<uint8_t>(first < 0 ? 0 : first);
}

bool CMenuSaveLoadListView::OnSetup(varo::CMenuLayerObject&) {
    Setup(GetSaveLoadScreenSetting());
    return true;
}

// Gives false for as long as Prepare is still waiting for the slot list or for the first
// summaries.
bool CMenuSaveLoadListView::OnSetupEnd(varo::CMenuLayerObject&) {
    return Prepare();
}

// Gives each item layer one loading icon entry in m_progress and answers true in every case, so a
// missing icon does not hold the list up.
bool CMenuSaveLoadListView::IsItemReady(varo::CMenuLayerObject& item) {
    const uint32_t slot = item.m_instance;
    if (slot >= kItemCapacity) return true;  // more items than records: shown without an icon
    char name[64];
    // The name joins the item's hash, a fixed part and the instance: hash 1234 with instance 2
    // gives "1234_200_bg002". Its hash identifies the icon when the list is set up again.
    varo::FormatToBuffer(name, sizeof name, "%u%s%u", item.m_nameHash, "_200_bg00", slot);
    const uint32_t nameHash = varo::CalcNameHash(name);
    for (uint32_t i = 0; i < m_progressCount; ++i) {
        if (m_progress[i].nameHash != nameHash) continue;
        // animEntry counts from 1, so that 0 in a cleared record means "no icon".
        m_itemRecords[slot] = {i + 1, nameHash};  // made already (a set-up after a suspension)
        return true;
    }
    if (m_progressCount >= kProgressCapacity) return true;  // the list's entries are used up
    SaveProgressIcon& icon = m_progress[m_progressCount++];
    icon = {};
    icon.nameHash = nameHash;
    icon.itemLayer = item.m_nameHash;
    icon.instance = item.m_instance;
    icon.posNode = "_pos_here_ic00"_h;
    icon.imagePart = "ic_sv_loding00"_h;
    // m_progressCount has already been raised, so it equals the new entry's index plus 1: the
    // first icon sits at index 0 and is recorded as 1.
    m_itemRecords[slot] = {m_progressCount, nameHash};
    return true;
}

// Null for an instance beyond the records and for an item that got no icon.
const SaveProgressIcon* CMenuSaveLoadListView::GetProgressIcon(uint32_t slot) const {
    if (slot >= kItemCapacity || m_itemRecords[slot].animEntry == 0) return nullptr;
    return &m_progress[m_itemRecords[slot].animEntry - 1];
}

// index is the list row and item the layer that shows it at the moment. The two change against
// each other as the list scrolls, so the icon is looked up by the layer's instance and its
// visibility by the row.
bool CMenuSaveLoadListView::SetupItem(varo::CMenuLayerObject& item, int32_t index, bool changed) {
    if (index < 0 || index >= m_rowCount) return false;
    if (item.m_instance < kItemCapacity && m_itemRecords[item.m_instance].animEntry != 0) {
        // The loading icon turns while the row it stands on is still being read.
        SaveProgressIcon& icon = m_progress[m_itemRecords[item.m_instance].animEntry - 1];
        icon.shown = IsLoadingIconShown(static_cast<uint32_t>(index)) ? 1 : 0;
        // m_frameTime is stored by Update before it runs the base list, so the turn follows the
        // current frame's length.
        if (icon.shown != 0) icon.angle += kProgressTurnRate * m_frameTime;
    }
    // A row's data can change while the item stays on the same row, for example when its summary
    // has just been read. m_redrawItems covers that case.
    if (changed || m_redrawItems) FillSaveLoadItem(item, m_rows[index]);
    return true;
}

bool CMenuSaveLoadListView::OnUpdate(varo::CMenuLayerObject&) {
    m_redrawItems = false;  // the layout has filled every shown item
    return true;
}

// Marks the end of the list's decide step. The kDecided state waits for this flag before it opens
// a window.
bool CMenuSaveLoadListView::OnDecide() {
    varo::CMenuListView::OnDecide();
    m_decideFinished = 1;
    return false;
}

bool CMenuSaveLoadListView::Setup(const Setting& setting) {
    // The shared 2D layer shows while the list is open; the view gives it back only when it set it.
    SharedMenuState& shared = GetSharedMenuState();
    if (shared.layer2DShown == 0 && !m_displayFlagTaken) {
        shared.layer2DShown = 1;
        m_displayFlagTaken = true;
    }
    m_setting = setting;
    // Load mode has one row more, the autosave at row 0. User slots then start at row 1, so row
    // numbers and slot numbers differ by one.
    m_rowCount = setting.loadMode ? kUserRows + 1 : kUserRows;
    std::memset(static_cast<void*>(m_rows), 0, sizeof m_rows);
    for (ItemRecord& record : m_itemRecords) record = {};
    m_presence = {};
    // The answer is written to m_presence, which Prepare reads once the request has stopped
    // running. A handle still held from before is kept and no second request is made.
    if (m_requestId == 0) {
        SAVE_LIST_PARAM list;
        list.presence = &m_presence;
        m_requestId = CSaveRequestManager::RequestSlotList(list);
    }
    // With no priority row the reader starts at row 0, which in load mode is the autosave that
    // Prepare needs first.
    m_priorityRow = kNoRow;
    m_readerPhase = 0;
    m_busy = 0;
    varo::ListScrollSetup(m_scroll);
    varo::ListReset(m_scroll, m_rowCount);
    m_prepared = false;
    SetInputEnable(false);
    m_closeMainMenu = false;
    // Neither the main menu nor the system menu is behind the screen, so the field is running and
    // has to stop. The flag makes Detach resume it once, and only if it was suspended here.
    if (!m_host.IsMainMenuOpen() && !m_host.IsSystemMenuOnly()) {
        m_host.SuspendField();  // opened from the field
        m_fieldSuspended = true;
        // The field's menus may be stopped: this one updates and draws.
        if (varo::CMenuObject* screen = GetOwnerScreen()) {
            screen->SetActive(true);
            screen->SetVisible(true);
        }
    }
    m_state = kWaitList;
    // False when no slot list request could be made.
    return m_requestId != 0;
}

// Each handle or flag is cleared right after what it stands for is released, so the destructor,
// Term and the list may call this one after another.
void CMenuSaveLoadListView::Detach() {
    if (m_requestId != 0) CSaveRequestManager::ReleaseRequest(m_requestId);
    m_requestId = 0;
    if (m_fieldSuspended) m_host.ResumeField();
    m_fieldSuspended = false;
    // Zero is the right value to go back to: Setup takes the flag only when it found layer2DShown
    // at 0.
    if (m_displayFlagTaken) GetSharedMenuState().layer2DShown = 0;
    m_displayFlagTaken = false;
    m_state = kClosed;
    // The loading icons go with the list.
    for (ItemRecord& record : m_itemRecords) record = {};
    for (SaveProgressIcon& icon : m_progress) icon = {};
    m_progressCount = 0;
    varo::CMenuListView::Detach();
}

// Slot numbers are not row numbers: in load mode user slot 3 stands on row 4, in save mode on row
// 3. Gives -1 when no row has the slot.
int32_t CMenuSaveLoadListView::FindRowOfSlot(int32_t slot) const {
    for (uint8_t row = 0; row < m_rowCount; ++row) {
        if (m_rows[row].Slot() == slot) return row;
    }
    return -1;
}

// Counts finished rows within the given range, cut off at the end of the list. A caller comparing
// the result with a wanted number must cut that number in the same way.
uint8_t CMenuSaveLoadListView::CountReadFrom(uint8_t first, uint8_t count) const {
    uint8_t read = 0;
    for (uint8_t row = first; row < m_rowCount && row < first + count; ++row) read += m_rows[row].IsRead() ? 1 : 0;
    return read;
}

bool CMenuSaveLoadListView::IsLoadingIconShown(uint32_t row) const {
    if (row >= m_rowCount) return false;
    const SaveLoadRow& r = m_rows[row];
    // menuData[0] is the mark that the slot holds data. An empty slot has nothing to load and so
    // shows no icon.
    if (r.summary.menuData[0] == 0 || r.IsRead()) return false;
    // After a save the row just written is read again. Its icon stays hidden then, since the
    // saving window is still open over the list.
    return !(row == m_priorityRow && (m_state == kSystemSaving || m_state == kSavedShow));
}

// Takes at most one step per call and returns false after each, so it has to be called repeatedly.
// True means that the first rows are chosen and Update may run the states from kFirstWait on.
bool CMenuSaveLoadListView::Prepare() {
    if (m_prepared) return true;
    switch (m_state) {
        case kWaitList: {
            // Only a running request holds the state here. One that has ended in any other way
            // goes on with what m_presence contains, which Setup had cleared.
            if (CSaveRequestManager::GetRequestState(m_requestId) == kSaveRequestRunning) return false;
            uint8_t row = 0;
            if (m_setting.loadMode) {
                // The autosave's slot is stored as the byte 255, and Slot() gives it back as a
                // negative number. The tests for Slot() < 0 in this code rely on that.
                m_rows[0].summary.menuData[3] = static_cast<uint8_t>(-1);
                m_rows[0].Exists() = m_presence.autosave;
                row = 1;
            }
            for (uint8_t slot = 0; slot < kUserRows; ++slot, ++row) {
                m_rows[row].summary.menuData[3] = slot;
                m_rows[row].Exists() = m_presence.user[slot];
            }
            CSaveRequestManager::ReleaseRequest(m_requestId);
            // The reader uses the same handle for its summaries, so the list request must be
            // released before the state reaches kWaitAutosave, where Update begins to call Read.
            m_requestId = 0;
            m_redrawItems = true;
            m_state = kWaitAutosave;
            return false;
        }
        case kWaitAutosave: {
            // The autosave's date is compared with the last save's in the next state, so its
            // summary has to be there first. An empty autosave row passes too, because Read
            // settles it without a request.
            if (m_setting.loadMode && !m_rows[0].IsRead()) return false;
            const CSystemSaveData* system = GetSystemSaveDataPart();
            // The byte is read as signed: zero or more names the slot to start on, and a negative
            // value means the slot saved last. Without system data slot 0 is used.
            int32_t slot = system != nullptr ? static_cast<int8_t>(system->m_requestByte) : 0;
            if (slot < 0) slot = system != nullptr ? system->m_LastSaveSlot : 0;
            const int32_t row = FindRowOfSlot(slot);
            if (row >= 0 && m_rows[row].Exists() != 0) {
                SelectRow(m_rowCount - 1);
                SelectRow(row);
                // The reader takes this row next, as the next state waits for it.
                m_priorityRow = static_cast<uint8_t>(row);
            } else {
                // The wanted slot is empty or not in the list, so the wait is on row 0 and the
                // cursor stays where it was.
                m_priorityRow = 0;
            }
            // Phase 3 means that the reader found nothing more to do. Phase 0 makes it look
            // through the rows again, starting from the new priority row.
            if (m_readerPhase == 3) m_readerPhase = 0;
            m_state = kWaitPriority;
            return false;
        }
        case kWaitPriority: {
            if (!m_rows[m_priorityRow].IsRead()) return false;
            // The autosave first when it is not older than the slot saved last.
            if (m_setting.loadMode && m_priorityRow != 0) {
                const SaveSlotSummary& autosave = m_rows[0].summary;
                const SaveSlotSummary& last = m_rows[m_priorityRow].summary;
                // The time decides only between equal dates. An autosave of 20240309 at 10:00
                // beats a save of 20240308 at 23:59, and with date and time both equal the
                // autosave wins as well.
                const bool notOlder = DateValue(autosave) > DateValue(last) ||
                                      (DateValue(autosave) == DateValue(last) && TimeValue(autosave) >= TimeValue(last));
                if (m_rows[0].Exists() != 0 && notOlder) SelectRow(0);
            }
            RefreshSelect(false);
            if (m_host.IsFadeBlack()) m_host.FadeIn(0.5f);
            const int32_t first = GetCursor() < 0 ? 0 : GetCursor();
            // The first of five rows to be read before the player may choose, moved up near the
            // end of the list so that five remain. With 20 rows and the cursor on 18 it becomes
            // 15, and rows 15 to 19 are read.
            m_priorityRow = static_cast<uint8_t>(first < m_rowCount - 5 ? first : m_rowCount - 5);
            if (m_readerPhase == 3) m_readerPhase = 0;
            SaveLoadWindow check;
            check.text = "systems_save_data_check";
            check.replaceable = true;
            m_host.OpenWindow(check);
            // Keeps the checking window up for at least half a second, even when the rows are read
            // sooner, so that it does not just flash.
            m_waitTimer = 0.5f;
            SetInputEnable(false);
            m_state = kFirstWait;
            // From here on Update passes its early return and counts the wait down.
            m_prepared = true;
            return true;
        }
        default:
            return m_state >= kFirstWait;
    }
}

// The background reader, called once per Update. Phase 0 looks for a row and starts its request,
// phase 1 waits for that request, and phase 3 rests until another step sets 0 again. One request
// runs at a time, since there is one handle.
void CMenuSaveLoadListView::Read() {
    if (m_readerPhase == 0) {
        // No new read starts during a save or while closing. A read already running is still
        // finished below, which lets kSaveStart and kClosing see the handle become 0.
        if (m_busy != 0 || m_state == kClosing) return;
        const uint8_t start = m_priorityRow < m_rowCount ? m_priorityRow : 0;
        for (uint8_t i = 0; i < m_rowCount; ++i) {
            // Goes round the list once from the start row: with 5 rows and start 3 the order is 3,
            // 4, 0, 1, 2.
            SaveLoadRow& row = m_rows[(start + i) % m_rowCount];
            if (row.LoadState() != kRowNotRead) continue;
            if (row.Exists() == 0) {
                // An empty slot counts as read at once and costs no request, so the search goes on
                // in the same frame.
                row.LoadState() = kRowShown;
                continue;
            }
            SAVE_READ_PARAM read;
            read.slotKind = row.Slot() < 0 ? kSaveSlotAutosave : kSaveSlotUser;
            // The autosave has no user number. Its kind tells it apart, and 0 is passed here.
            read.slotNumber = static_cast<uint16_t>(row.Slot() < 0 ? 0 : row.Slot());
            read.confirm = 0;
            read.reportErrors = 0;
            m_requestId = CSaveRequestManager::RequestLoad(read, true);
            if (m_requestId == 0) return;  // no free request: again next frame
            row.LoadState() = kRowReading;
            m_readerPhase = 1;
            return;
        }
        // Every row has been handled. A save or a new priority row brings the reader back to phase
        // 0.
        m_readerPhase = 3;
        return;
    }
    if (m_readerPhase != 1) return;
    if (CSaveRequestManager::GetRequestState(m_requestId) == kSaveRequestRunning) return;
    for (uint8_t i = 0; i < m_rowCount; ++i) {
        SaveLoadRow& row = m_rows[i];
        // The row being read is found by its state and not by a stored index, because
        // m_priorityRow may have changed since the request began. One request at a time means at
        // most one such row.
        if (row.LoadState() != kRowReading) continue;
        const void* data = nullptr;
        uint32_t size = 0;
        uint32_t used = 0;
        uint8_t menuData[4];
        // menuData lies inside the summary that the parser fills, but it holds the view's own
        // marks, such as presence, load state and slot. They are kept aside and put back whether
        // or not the read works.
        std::memcpy(menuData, row.summary.menuData, sizeof menuData);
        // The order of the tests matters: data and size are set by GetLoadedData, and the parser
        // may use them only after that call has succeeded.
        const bool read = CSaveRequestManager::GetRequestState(m_requestId) == kSaveRequestSucceeded &&
                          CSaveRequestManager::GetLoadedData(m_requestId, data, size) &&
                          ReadSaveSlotSummary(data, size, used, &row.summary);
        std::memcpy(row.summary.menuData, menuData, sizeof menuData);
        if (!read) {
            // Shown as broken, and said on stderr with its file and why, so the row's state is not
            // the only word.
            CSaveRequestManager::ReportRefusedSlot(
                m_requestId, CSaveRequestManager::GetRequestState(m_requestId) == kSaveRequestSucceeded
                                 ? "no play data can be read from its blocks (its head is damaged)"
                                 : nullptr);
            row.LoadState() = kRowBroken;
        } else {
            // Major and minor go into one number, each held to 16 bits, so one comparison covers
            // both. Version 1.2 gives 0x10002 and is still shown, 1.3 gives 0x10003 and is too
            // new.
            const uint32_t version = static_cast<uint32_t>(static_cast<uint16_t>(row.summary.majorVersion)) * 65536u +
                                     static_cast<uint16_t>(row.summary.minorVersion);
            row.LoadState() = version > 0x10002u ? kRowTooNew : kRowShown;
        }
        break;
    }
    // Released only after the summary is taken, since the loaded data is obtained through this
    // request.
    CSaveRequestManager::ReleaseRequest(m_requestId);
    m_requestId = 0;
    m_host.RedrawItems();
    m_redrawItems = true;
    // The next Update looks for the next unread row.
    m_readerPhase = 0;
}

// Stores where each answer leads, and kWindowOpen picks one of the two later. A window that only
// informs passes the same state twice.
void CMenuSaveLoadListView::OpenWindow(const SaveLoadWindow& window, uint8_t yesState, uint8_t otherState) {
    m_host.OpenWindow(window);
    m_windowYes = yesState;
    m_windowOther = otherState;
    m_state = kWindowOpen;
}

bool CMenuSaveLoadListView::Decide() {
    if (m_state != kChoosing) return false;
    SetInputEnable(false);
    // The chosen row moves to the front of the reader's queue, because kDecided cannot go on until
    // it is read.
    m_priorityRow = GetCursor() < 0 ? kNoRow : static_cast<uint8_t>(GetCursor());
    // Must be cleared before the decide call below, as OnDecide may set it before this method
    // returns.
    m_decideFinished = 0;
    m_state = kDecided;
    // On its list layer the list decides; a view without one decides at once.
    if (m_owner != 0 && IsSetUp()) return varo::CMenuListView::Decide();
    return OnDecide();
}

// Leaves by the same closing state as a load but sets no load slot and leaves m_closeMainMenu
// alone, so a main menu behind the screen stays open.
void CMenuSaveLoadListView::Back() {
    if (m_state != kChoosing) return;
    m_host.PlaySound("sy0006");
    SetInputEnable(false);
    m_host.FadeOut(0.5f);
    m_state = kClosing;
}

void CMenuSaveLoadListView::MoveCursor(int32_t delta) {
    if (m_state != kChoosing || m_inputEnabled == 0) return;
    if (m_owner != 0) {
        // On its list layer the list moves its cursor (and window), one row at a time.
        const int32_t steps = delta < 0 ? -delta : delta;
        for (int32_t i = 0; i < steps; ++i) varo::CMenuListView::MoveCursor(delta > 0, false);
        return;
    }
    const int32_t next = GetCursor() + delta;
    // Without a list layer a move beyond either end is ignored as a whole. The cursor neither
    // wraps nor stops at the last row.
    if (next >= 0 && next < m_rowCount) SelectRow(next);
}

// The order within a frame matters: the base list first, then the reader, then the items, then
// input and the states. A summary that finishes in this frame is thus already visible to the state
// that waits for it.
void CMenuSaveLoadListView::Update(float frameTime) {
    m_frameTime = frameTime;
    varo::CMenuListView::Update(frameTime);
    if (m_state == kClosed) return;
    if (m_owner != 0 && HasSetupFailed()) {
        // A list layer that cannot lay out its rows never shows them: the screen closes, and
        // whoever opened it goes on as after a cancel (nothing chosen).
        SetInputEnable(false);
        // Nothing has set a load slot on this path, and without a list on the screen there is no
        // fade to wait for.
        m_host.CloseWindow();
        m_host.CloseMenu("save_load_menu");
        m_state = kClosed;
        return;
    }
    if (m_state >= kWaitAutosave) Read();
    const int32_t cursor = GetCursor();
    if (m_owner == 0) {
        if (m_itemCount != 0 && cursor >= 0) {
            // The bound items follow the cursor: it stays among the shown rows.
            uint8_t first = m_firstShown;
            if (cursor < first) first = static_cast<uint8_t>(cursor);
            // Moves the window just far enough to show the cursor. With 5 items, first at 2 and
            // the cursor at 7, 7 is not below 2 + 5, so first becomes 3 and rows 3 to 7 show.
            if (cursor >= first + m_itemCount) first = static_cast<uint8_t>(cursor - m_itemCount + 1);
            if (first != m_firstShown) m_redrawItems = true;
            m_firstShown = first;
        }
        if (m_redrawItems) FillItems();
    }
    if (!m_prepared) {
        // On its list layer the list's set-up runs the preparation.
        if (m_owner == 0) Prepare();
        return;
    }
    // A view without an input control is moved from outside, through MoveCursor, Decide and Back.
    if (m_state == kChoosing && m_inputEnabled != 0 && m_pInput != nullptr) {
        if (m_pInput->IsActionOn("CMD_UP"_h)) MoveCursor(-1);
        if (m_pInput->IsActionOn("CMD_DOWN"_h)) MoveCursor(1);
        // Enter comes before cancel, so pressing both in one frame decides.
        if (m_pInput->IsActionOn("CMD_ENTER"_h)) Decide();
        else if (m_pInput->IsActionOn("CMD_CANCEL"_h)) Back();
    }
    // Shared by both save failures, of the slot and of the system data. Whatever the answer, the
    // list becomes active again.
    const auto error = [this] {
        SaveLoadWindow window;
        window.text = "systems_error_save_msg2";
        window.title = "systems_error_save_title_01";
        OpenWindow(window, kBackToList, kBackToList);
    };
    // The row being saved is known by its mark, set when the save is confirmed, so the save steps
    // do not depend on where the cursor stands by then.
    SaveLoadRow* marked = nullptr;
    for (uint8_t i = 0; i < m_rowCount; ++i)
        if (m_rows[i].SaveMark() != 0) marked = &m_rows[i];
    switch (m_state) {
        case kFirstWait: {
            m_waitTimer -= frameTime;
            if (m_waitTimer > 0.0f) return;
            // Fewer than five rows may remain below the start row, and waiting for a full five
            // would then not end.
            const uint8_t want = m_rowCount - m_priorityRow < 5 ? m_rowCount - m_priorityRow : 5;
            if (CountReadFrom(m_priorityRow, 5) < want) return;
            m_host.CloseWindow();
            // The rows in view are done, so the reader takes the rest from the top.
            m_priorityRow = 0;
            if (m_readerPhase == 3) m_readerPhase = 0;
            SetInputEnable(true);
            m_state = kChoosing;
            return;
        }
        case kDecided: {
            if (cursor < 0 || cursor >= m_rowCount) {
                m_state = kBackToList;
                return;
            }
            SaveLoadRow& row = m_rows[cursor];
            if (!row.IsRead()) return;  // decided on a row still being read: it is read first
            m_priorityRow = 0;
            if (m_readerPhase == 3) m_readerPhase = 0;
            // The read may be finished before the list's own decide step is. Both are needed.
            if (m_decideFinished == 0) return;
            SaveLoadWindow window;
            if (!m_setting.loadMode) {
                // Saving takes user slots 0 to 31. Any other row goes back to the list without a
                // window.
                if (row.Slot() < 0 || row.Slot() > 31) {
                    m_state = kBackToList;
                    return;
                }
                window.text = "sysmes_save_window_msg_01";
                window.yesNo = true;
                window.slotHasData = row.Exists() != 0;
                return OpenWindow(window, kSaveConfirmed, kBackToList);
            }
            // Three kinds of row cannot be loaded: empty, broken and too new. Each gets its own
            // message, and any answer leads back to the list.
            if (row.Exists() == 0) {
                window.text = "sysmes_save_window_msg_05";
            } else if (row.LoadState() == kRowBroken || row.LoadState() == kRowTooNew) {
                window.text = row.LoadState() == kRowBroken ? "systems_error_load_msg" : "systems_error_load_msg2";
                window.title = "systems_error_load_title";
            } else {
                window.yesNo = true;
                window.slotHasData = true;
                // The question differs by where the screen was opened: from the main or system
                // menu, or directly from the field.
                window.text = m_host.IsMainMenuOpen() || m_host.IsSystemMenuOnly()
                                  ? "sysmes_save_window_msg_03"
                                  : "sysmes_save_window_msg_04";
                return OpenWindow(window, kLoadChosen, kBackToList);
            }
            return OpenWindow(window, kBackToList, kBackToList);
        }
        case kSaveConfirmed: {
            // Stops the reader from starting another request, so that the save does not run
            // alongside a new summary read.
            m_busy = 1;
            SaveLoadWindow saving;
            saving.text = "sysmes_save_window_msg_06";
            saving.replaceable = true;
            m_host.OpenWindow(saving);
            if (cursor >= 0 && cursor < m_rowCount) m_rows[cursor].SaveMark() = 1;
            // The saving window stays up for at least half a second, counted in kSaveRunning.
            m_waitTimer = 0.5f;
            m_state = kSaveStart;
            return;
        }
        case kSaveStart: {
            // m_busy holds back new reads only. One that was already under way has to end first.
            if (m_requestId != 0 && CSaveRequestManager::GetRequestState(m_requestId) == kSaveRequestRunning) return;
            m_saveRefused = false;
            if (marked != nullptr && marked->Slot() >= 0) {
                SaveResumePoint resume;
                // A map id of 0 means that none was given, and the resume point then keeps its
                // defaults.
                if (m_setting.shownMapId != 0) {
                    resume.useShownMap = 1;
                    resume.shownMapId = m_setting.shownMapId;
                }
                // A save that cannot start is a failed save, not a saved one.
                m_saveRefused = !SaveGame(m_control, marked->Slot(), m_setting.saveMode, false, &resume);
            }
            m_state = kSaveRunning;
            return;
        }
        case kSaveRunning: {
            m_waitTimer -= frameTime;
            // Both conditions must hold: the shortest display time is over and the save request
            // has ended.
            if (m_waitTimer > 0.0f || IsSaveRequestRunning(m_control)) return;
            if (marked != nullptr) {
                // What the row shows is out of date after the write, whether it worked or not. The
                // row is marked unread and put first, so that its text comes from the file again.
                marked->LoadState() = kRowNotRead;
                marked->SaveMark() = 0;
                m_readerPhase = 0;
                m_priorityRow = static_cast<uint8_t>(marked - m_rows);
                // Two kinds of failure meet here: a save that ran and failed, and one that
                // SaveGame refused to start, for which no request reports a result.
                if (m_control.lastFailure != 0 || m_saveRefused) {
                    // Lets the reader reread the row while the error window is open.
                    m_busy = 0;
                    m_host.CloseWindow();
                    return error();
                }
                SetPendingLoad(m_control, static_cast<uint32_t>(marked->Slot()), kSaveSlotUser);
                // The slot may have been empty before. Without this mark the reader would settle
                // the row as empty instead of reading the new save.
                marked->Exists() = 1;
            }
            // Comes after the slot's own save, so the system data is not written when that save
            // has failed.
            SaveSystemData(m_control);
            m_state = kSystemSaving;
            return;
        }
        case kSystemSaving:
            if (IsSaveRequestRunning(m_control)) return;
            // Frees the reader, which now fetches the row just saved. kSavedShow waits for it.
            m_busy = 0;
            if (m_control.lastFailure != 0) {
                m_host.CloseWindow();
                return error();
            }
            m_state = kSavedShow;
            return;
        case kSavedShow: {
            // The success message comes once the row under it shows the new data. A row read back
            // as broken or too new counts as read too.
            if (m_priorityRow < m_rowCount && !m_rows[m_priorityRow].IsRead()) return;
            m_priorityRow = 0;
            m_host.CloseWindow();
            SaveLoadWindow saved;
            saved.text = "sysmes_save_window_msg_02";
            saved.sound = "sy0060";
            return OpenWindow(saved, kBackToList, kBackToList);
        }
        case kLoadChosen:
            if (cursor < 0 || cursor >= m_rowCount) {
                m_state = kBackToList;  // no row to hand over (never the autosave by default)
                return;
            }
            // Only hands over the slot number, negative for the autosave. The load itself is not
            // started here.
            m_host.SetLoadSlotValue(m_rows[cursor].Slot());
            // Remembered now, because only a load closes the main menu as well. Leaving with Back
            // does not set this flag.
            m_closeMainMenu = m_host.IsMainMenuOpen();
            m_host.FadeOut(0.5f);
            m_state = kClosing;
            return;
        case kWindowOpen: {
            const int32_t answer = m_host.GetWindowAnswer();
            // A negative answer means that the window is still open.
            if (answer < 0) return;
            // Answer 0 is "yes", and every other answer takes the second state.
            m_state = answer == 0 ? m_windowYes : m_windowOther;
            return;
        }
        case kBackToList:
            m_state = kChoosing;
            // Frees the reader again on every way back to the list.
            m_busy = 0;
            SetInputEnable(true);
            return;
        case kClosing: {
            if (!m_host.IsFadeDone() || m_requestId != 0) {
                // A summary read still running finishes first.
                return;
            }
            m_host.CloseMenu("save_load_menu");
            m_state = kClosed;
            // When loading, the menus behind are closed too, the system menu before the main menu
            // it may lie on.
            if (m_closeMainMenu && m_host.IsMainMenuOpen()) {
                m_host.CloseMenu("system_menu");
                m_host.CloseMenu("main_menu");
            } else if (m_host.IsSystemMenuOnly() && m_host.IsLoadSlotPending()) {
                m_host.CloseMenu("system_menu");
            }
            return;
        }
        default:
            return;
    }
}

// Ties item number `item` to a layer of the screen, for a view without a list layer. A layerHash
// of 0 unbinds it.
bool CMenuSaveLoadListView::BindItemLayer(uint32_t item, uint32_t layerHash, uint16_t instance) {
    if (item >= kItemCapacity) return false;
    m_items[item] = {layerHash, instance};
    m_itemCount = 0;
    for (uint32_t i = 0; i < kItemCapacity; ++i)
        if (m_items[i].layerHash != 0) m_itemCount = static_cast<uint8_t>(i + 1);
    m_redrawItems = true;
    return true;
}

void CMenuSaveLoadListView::FillItems() {
    using varo::operator""_h;
    m_redrawItems = false;
    varo::CMenuObject* screen = varo::GetMenuObject("save_load_menu"_h);
    if (screen == nullptr) return;
    for (uint32_t i = 0; i < m_itemCount; ++i) {
        // The row follows from the item's position, so a gap leaves its row undrawn and does not
        // shift the rows after it.
        const uint32_t row = m_firstShown + i;
        varo::CMenuLayerObject* layer =
            m_items[i].layerHash != 0 ? screen->FindLayerInstance(m_items[i].layerHash, m_items[i].instance) : nullptr;
        if (layer != nullptr && row < m_rowCount) FillSaveLoadItem(*layer, m_rows[row]);
    }
}

namespace save_load_menu_detail {

// Gives an empty string for a missing text, so callers can pass the result on without a null test.
const char* SaveLoadText(const char* id) {
    const char* text = GetSystemTextString(varo::CalcNameHash(id));
    return text != nullptr ? text : "";
}

// The system text `id` with its tags replaced from the table, into out[size].
void ExpandSaveLoadText(char* out, uint32_t size, const char* id, const varo::NamedTagEntry* tags, uint32_t count) {
    // The table only points at the caller's tags, whose strings have to last until this call
    // returns.
    varo::NamedTagTable table{tags, count};
    varo::ReplaceDelimitedText(out, size, SaveLoadText(id), varo::kNamedTagDesc, &table);
}

// "sysmes_time_hms" of hours ("%u"), minutes and seconds ("%02u").
void FormatSaveLoadHms(char* out, uint32_t size, uint32_t hours, uint32_t minutes, uint32_t seconds) {
    char h[16], m[16], sec[16];
    varo::FormatToBuffer(h, sizeof h, "%u", hours);
    varo::FormatToBuffer(m, sizeof m, "%02u", minutes);
    varo::FormatToBuffer(sec, sizeof sec, "%02u", seconds);
    // The hours have no leading zero, the other two always have two digits: 7, 5 and 9 give "7",
    // "05" and "09".
    const varo::NamedTagEntry tags[] = {{"HOUR"_h, h}, {"MINUTE"_h, m}, {"SECOND"_h, sec}};
    ExpandSaveLoadText(out, size, "sysmes_time_hms", tags, 3);
}

void SetSaveLoadItemText(const varo::CMenuLayerObject& item, const char* part, const char* text) {
    varo::SetMenuLayerText(item, varo::CalcNameHash(part), text);
}

// The item backgrounds' pack (texture packs are listed under the hash of their file name).
constexpr uint32_t kSaveLoadItemPack = "sv00_02.q7tx"_h;

// A party member on an item: the face "ui_<icon folder>" from the first ready pack that holds it
// in material "dic_chrNN", the member shown, with the frame of the companion ("ns00130") or of
// the others.
void ShowSaveLoadMember(varo::CMenuLayerObject& item, uint32_t member, const CHARA_BASE_INFO& chara, bool companion) {
    char name[64];
    if (chara.iconFolder != nullptr && chara.iconFolder[0] != '\0') {
        varo::FormatToBuffer(name, sizeof name, "ui_%s", chara.iconFolder);
        // FindInList reports the picture's position in the pack through index, which the material
        // needs along with the pack.
        uint32_t index = 0;
        varo::CResTexture* pack = varo::CResTexture::FindInList(
            varo::TResListRegistry<varo::CResTexture>::GetCurrentList(), varo::CalcNameHash(name), &index);
        varo::FormatToBuffer(name, sizeof name, "dic_chr%02u", member);
        // With no pack found the material keeps the picture it had, while the nodes below are
        // still shown.
        if (pack != nullptr) item.SetMaterialTexture(varo::CalcNameHash(name), pack, index, false);
    }
    // The zero is part of the name and not padding, which fits one-digit members only. The caller
    // passes 1 to 7.
    varo::FormatToBuffer(name, sizeof name, "_205_chr0%u", member);
    item.SetNodeVisible(varo::CalcNameHash(name), true);
    varo::FormatToBuffer(name, sizeof name, companion ? "_204_ch_bg1%u" : "_204_ch_bg0%u", member);
    item.SetNodeVisible(varo::CalcNameHash(name), true);
}

// The parts that are emptied before each fill. A new text part on the item belongs in this list,
// or it can keep the text of the row shown before.
constexpr const char* kSaveLoadItemTexts[] = {"_tex_title", "_tex_day",      "_tex_time_title",
                                              "_tex_time",  "_tex_area",     "_tex_chap_fnt",
                                              "_tex_sjct",  "_tex_ver_fnt",  "_tex_ver"};

}  // namespace save_load_menu_detail

// One item layer shows different rows in turn as the list scrolls. Everything is therefore emptied
// and hidden first, and each early return below leaves the remaining parts blank instead of
// showing the previous row's data.
void FillSaveLoadItem(varo::CMenuLayerObject& item, const SaveLoadRow& row) {
    using namespace save_load_menu_detail;
    for (const char* part : kSaveLoadItemTexts) SetSaveLoadItemText(item, part, "");
    item.SetNodeVisible("_230_clear_ic01"_h, false);
    item.SetNodeVisible("_250_here_ic00"_h, false);
    item.SetNodeVisible("_250_object_ic"_h, false);
    char name[32];
    // All seven places are cleared, including both frames, because the next row may have fewer
    // members or the companion in another place.
    for (uint32_t member = 1; member <= 7; ++member) {
        varo::FormatToBuffer(name, sizeof name, "_text_fnt_lv0%u", member);
        SetSaveLoadItemText(item, name, "");
        varo::FormatToBuffer(name, sizeof name, "_text_num_lv0%u", member);
        SetSaveLoadItemText(item, name, "");
        for (const char* node : {"_205_chr0%u", "_204_ch_bg0%u", "_204_ch_bg1%u"}) {
            varo::FormatToBuffer(name, sizeof name, node, member);
            item.SetNodeVisible(varo::CalcNameHash(name), false);
        }
    }
    // The background: the autosave row has its own.
    item.SetTexture(kSaveLoadItemPack, row.Slot() < 0 ? "sv_bg01"_h : "sv_bg00"_h, "sv_bg00"_h, 0, false);
    const SaveSlotSummary& s = row.summary;
    char text[256];
    MakeSaveCaption(text, sizeof text < 128 ? sizeof text : 128, row.Slot());
    SetSaveLoadItemText(item, "_tex_title", text);
    const uint8_t state = s.menuData[1];
    // This test comes before the state, because the reader marks an empty row as shown too.
    if (s.menuData[0] == 0) return;  // no data: the caption alone
    // A broken row replaces its caption and stops, since no field of its summary can be relied on.
    if (state == kRowBroken) {
        SetSaveLoadItemText(item, "_tex_title", SaveLoadText("sysmes_save_broken"));
        return;
    }
    // The caption alone also stands while the row waits or is being read. Read asks for a redraw
    // when its request ends.
    if (state != kRowShown && state != kRowTooNew) return;  // not read yet

    SetSaveLoadItemText(item, "_tex_ver_fnt", SaveLoadText("sysmes_txt_version"));
    char major[16], minor[16];
    varo::FormatToBuffer(major, sizeof major, "%u", static_cast<uint32_t>(s.releaseAppVersion));
    // Padded to two digits, so release 1 with minor 5 gives "1" and "05".
    varo::FormatToBuffer(minor, sizeof minor, "%02u", static_cast<uint32_t>(s.minorAppVersion));
    const varo::NamedTagEntry version[] = {{"VALUE1"_h, major}, {"VALUE2"_h, minor}};
    ExpandSaveLoadText(text, sizeof text, "sysmes_txt_version_number", version, 2);
    SetSaveLoadItemText(item, "_tex_ver", text);
    char year[16], month[16], day[16], ymd[96], hms[96];
    varo::FormatToBuffer(year, sizeof year, "%u", static_cast<uint32_t>(s.year));
    varo::FormatToBuffer(month, sizeof month, "%u", static_cast<uint32_t>(s.month));
    varo::FormatToBuffer(day, sizeof day, "%u", static_cast<uint32_t>(s.day));
    const varo::NamedTagEntry date[] = {{"YEAR"_h, year}, {"MONTH"_h, month}, {"DAY"_h, day}};
    ExpandSaveLoadText(ymd, sizeof ymd, "sysmes_time_ymd", date, 3);
    FormatSaveLoadHms(hms, sizeof hms, s.hour, s.minute, s.second);
    varo::FormatToBuffer(text, sizeof text, "%s  %s", ymd, hms);
    SetSaveLoadItemText(item, "_tex_day", text);
    // A save that is too new still shows its version and date, which help the player recognise it.
    // The play data after them is left out.
    if (state == kRowTooNew) {
        SetSaveLoadItemText(item, "_tex_title", SaveLoadText("sysmes_save_version_error"));
        return;
    }

    SetSaveLoadItemText(item, "_tex_time_title", SaveLoadText("sysmes_txt_playtime"));
    FormatSaveLoadHms(text, sizeof text, s.playHours, s.playMinutes, s.playSeconds);
    SetSaveLoadItemText(item, "_tex_time", text);
    for (uint32_t i = 0; i < 7; ++i) {
        // An id of 0 is an empty place. It is skipped without moving the others up, so the member
        // at index 2 appears in place 3 even when index 1 is empty.
        const CHARA_BASE_INFO* chara = s.memberIds[i] != 0 ? GetCharaBase(s.memberIds[i]) : nullptr;
        if (chara == nullptr) continue;
        ShowSaveLoadMember(item, i + 1, *chara, s.memberIds[i] == "ns00130"_h);
        // The companion gets a face but no level, and a level of 0 is not written either.
        if (s.memberIds[i] == "ns00130"_h || s.memberLevels[i] == 0) continue;
        varo::FormatToBuffer(name, sizeof name, "_text_fnt_lv0%u", i + 1);
        SetSaveLoadItemText(item, name, SaveLoadText("sysmes_txt_lv"));
        char level[16];
        varo::FormatToBuffer(level, sizeof level, "%u", static_cast<uint32_t>(s.memberLevels[i]));
        const varo::NamedTagEntry tags[] = {{"VALUE1"_h, level}};
        varo::NamedTagTable table{tags, 1};
        varo::ReplaceDelimitedText(text, sizeof text, "<VALUE1>", varo::kNamedTagDesc, &table);
        varo::FormatToBuffer(name, sizeof name, "_text_num_lv0%u", i + 1);
        SetSaveLoadItemText(item, name, text);
    }
    item.SetNodeVisible("_250_here_ic00"_h, true);
    const char* area = GetMapNameText(s.mapId, static_cast<uint8_t>(s.envId), s.fieldType);
    char areaText[128];
    varo::FormatNameByGrammar(areaText, sizeof areaText, nullptr, area);
    SetSaveLoadItemText(item, "_tex_area", areaText);
    item.SetNodeVisible("_250_object_ic"_h, true);
    char chapter[16];
    varo::FormatToBuffer(chapter, sizeof chapter, "%u", static_cast<uint32_t>(s.chapter));
    const varo::NamedTagEntry chapterTag[] = {{"VALUE1"_h, chapter}};
    ExpandSaveLoadText(text, sizeof text, "sysmes_txt_chapter", chapterTag, 1);
    SetSaveLoadItemText(item, "_tex_chap_fnt", text);
    // A save made in another mode than 0 shows the chapter save text where the current story
    // quest's title would stand.
    if (s.saveMode != 0) {
        ExpandSaveLoadText(text, sizeof text, "sysmes_txt_chapter_save", chapterTag, 1);
        SetSaveLoadItemText(item, "_tex_sjct", text);
    } else if (const QuestDataRecord* quest = FindQuestRecord(s.storyQuestId)) {
        const char* title = GetQuestTitleText(quest->nameTextId);
        SetSaveLoadItemText(item, "_tex_sjct", title != nullptr ? title : "");
    }
    if (s.cleared != 0) item.SetNodeVisible("_230_clear_ic01"_h, true);
}

namespace save_load_menu_detail {
// Set by the constructor and cleared by the destructor of the same object. Callers go through
// GetSaveLoadScreen, which checks it first.
CMenuSaveLoad* g_pSaveLoadScreen = nullptr;
}

// The view borrows the screen's host and starts without an input control. OnOpenLayer supplies
// that once the list layer is there.
CMenuSaveLoad::CMenuSaveLoad() : m_ownView(m_host, GetGameSaveControl(), nullptr) {
    save_load_menu_detail::g_pSaveLoadScreen = this;
    // The screen holds the shared display while it is open.
    SharedMenuState& shared = GetSharedMenuState();
    // The old value is copied before it is overwritten. RestoreDisplayByte puts it back.
    m_displayCopy = shared.display;
    m_displayHeld = true;
    shared.display = 1;
    // The list's shape: one column of rows, a window of five with a slot for each, so that a
    // move past the window's edge moves the window at once.
    m_ownView.m_listItemName = kItemLayer;
    varo::MENU_LIST_SCROLL& scroll = m_ownView.Scroll();
    scroll.viewNum = kVisibleRows;
    scroll.locatorNum = kVisibleRows;
    scroll.lineNum = 1;
    scroll.viewStart = 0;
    scroll.moveLoop = 1;
}

CMenuSaveLoad::~CMenuSaveLoad() {
    // m_pListView is set only while the view is on the list layer, so a view that Term has already
    // detached is not detached again here.
    if (m_pListView == &m_ownView) m_ownView.Detach();
    m_pListView = nullptr;
    RestoreDisplayByte();
    // Another screen may have registered itself since, and its pointer must stay.
    if (save_load_menu_detail::g_pSaveLoadScreen == this) save_load_menu_detail::g_pSaveLoadScreen = nullptr;
}

void CMenuSaveLoad::Term() {
    if (m_pListView == &m_ownView) {
        // The pointer is cleared before the view is detached, so a call that comes back into the
        // screen meanwhile finds no list view and goes to the base class.
        m_pListView = nullptr;
        m_ownView.Detach();
    }
    RestoreDisplayByte();
    CLuaMenuObject::Term();
}

// Works once: Term and the destructor both call it, and the second call must not write an old copy
// over a value set in between.
void CMenuSaveLoad::RestoreDisplayByte() {
    if (!m_displayHeld) return;
    GetSharedMenuState().display = m_displayCopy;
    m_displayHeld = false;
}

void CMenuSaveLoad::Step() {
    CLuaMenuObject::Step();
    // The host steps before the view, so the questions about fade and window that the view asks in
    // its Update see the current frame.
    m_host.Step();
    if (m_pListView == &m_ownView) m_ownView.Update(varo::GetFrameTime());
}

void CMenuSaveLoad::OnOpenLayer(uint32_t layerHash, uint32_t instance) {
    // The list head of the save screen carries its title in the language's own pack.
    if (layerHash == "save_load_listhead"_h && GetSaveLoadScreenState().loadMode == 0) {
        if (varo::CMenuLayerObject* head = FindLayerInstance(layerHash, instance)) {
            char pack[64];
            // The pack's name carries the language suffix, so the title picture comes in the
            // player's language.
            varo::FormatToBuffer(pack, sizeof pack, "sv00_00_%s.q7tx", GetLanguageSuffix());
            head->SetTexture(varo::CalcNameHash(pack), "sv_title01"_h, "sv_title00"_h, 0, false);
        }
    }
    CLuaMenuObject::OnOpenLayer(layerHash, instance);
    // Only instance 0 of the list layer gets the view, and only while none is attached. Opening
    // the layer again does not set it up twice.
    if (layerHash != "save_load_list"_h || instance != 0 || m_pListView != nullptr) return;
    // The list layer is there: the screen's own list view is set up on it, reading the menus'
    // input control.
    varo::IMenuController* controller = varo::GetCurrentMenuController();
    varo::CMenuInput* input = controller != nullptr ? controller->GetMenuInput() : nullptr;
    // The input control and m_pListView are both in place before the event below starts the
    // set-up. Without a menu controller the control is null, and the view then reads no keys
    // itself.
    m_ownView.SetInputCtrl(input != nullptr ? input->GetInputCtrl() : nullptr);
    m_pListView = &m_ownView;
    m_ownView.OnEvent(varo::CMenuListView::kEventSetupDone, m_menuId, layerHash, instance);
}

// While the list view is attached, focus moves on its layer become cursor moves. They count as
// handled even if the cursor stays put, and wrap has no effect there.
bool CMenuSaveLoad::MoveFocusInc(uint32_t layerHash, bool wrap) {
    if (layerHash != "save_load_list"_h || m_pListView == nullptr) return CLuaMenuObject::MoveFocusInc(layerHash, wrap);
    m_pListView->MoveCursor(1);
    return true;
}

bool CMenuSaveLoad::MoveFocusDec(uint32_t layerHash, bool wrap) {
    if (layerHash != "save_load_list"_h || m_pListView == nullptr) return CLuaMenuObject::MoveFocusDec(layerHash, wrap);
    m_pListView->MoveCursor(-1);
    return true;
}

// On the list layer the view alone decides. Its Decide ignores the call outside kChoosing, so
// repeated presses do no harm.
void CMenuSaveLoad::OnEnter(uint32_t layerHash) {
    if (layerHash != "save_load_list"_h || m_pListView == nullptr) return CLuaMenuObject::OnEnter(layerHash);
    m_pListView->Decide();
}

void CMenuSaveLoad::OnBack(uint32_t layerHash) {
    if (layerHash == "save_load_list"_h && m_pListView != nullptr) {
        m_pListView->Back();
        return;
    }
    CLuaMenuObject::OnBack(layerHash);
}

void CMenuSaveLoad::OnSetupLayer() {
    CLuaMenuObject::OnSetupLayer();
    if (FindLayerObject("save_load_guide"_h, 0) == nullptr) return;
    // The script takes the opposite sense of loadMode: 0 for loading and 1 for saving.
    const varo::ScriptValue mode = Integer(GetSaveLoadScreenState().loadMode != 0 ? 0 : 1);
    CallLayerFunction("UpdateSaveLoadButtonGuide", &mode, 1);
}

// The row under the cursor, but only while the player can see the list: the layer has to be open,
// not closing and not hidden, and the screen visible. Null otherwise.
const SaveLoadRow* CMenuSaveLoad::GetSelectedRow() const {
    if (m_pListView == nullptr || m_pListView->GetCursor() < 0) return nullptr;
    const varo::CMenuLayerObject* list = FindLayerObject("save_load_list"_h, 0);
    if (list == nullptr || list->m_open == 0 || list->m_closing != 0 || list->m_hideBits != 0 || m_visible == 0)
        return nullptr;
    return m_pListView->GetRow(static_cast<uint32_t>(m_pListView->GetCursor()));
}

// The stored pointer alone is not enough. The screen also has to be the one registered under the
// menu's name, which rules out one that is still alive but no longer open.
CMenuSaveLoad* GetSaveLoadScreen() {
    CMenuSaveLoad* screen = save_load_menu_detail::g_pSaveLoadScreen;
    return screen != nullptr && varo::GetMenuObject("save_load_menu"_h) == screen ? screen : nullptr;
}

// Replaces the tags in a confirm window's text with the values of the selected row. False means
// that no row is selected or an argument is missing.
bool ConvertSaveLoadConfirmText(char* out, uint32_t capacity, const char* text) {
    if (out == nullptr || capacity == 0) return false;
    // Emptied before the remaining tests, so after a failure the caller holds an empty string and
    // not old text.
    out[0] = '\0';
    const CMenuSaveLoad* screen = GetSaveLoadScreen();
    const SaveLoadRow* row = screen != nullptr ? screen->GetSelectedRow() : nullptr;
    if (text == nullptr || row == nullptr) return false;
    const SaveSlotSummary& s = row->summary;
    char caption[128], value1[16], fileName[160], year[16], month[16], day[16], hour[16], minute[16], second[24];
    MakeSaveCaption(caption, sizeof caption, row->Slot());
    // Players count slots from 1: slot 4 is written as "05".
    varo::FormatToBuffer(value1, sizeof value1, "%02d", row->Slot() + 1);
    // Opens a colour that the SECOND value closes, so a text using one of these two tags needs the
    // other after it.
    varo::FormatToBuffer(fileName, sizeof fileName, "[#D2FFA6]%s", caption);
    varo::FormatToBuffer(year, sizeof year, "%u", static_cast<uint32_t>(s.year));
    varo::FormatToBuffer(month, sizeof month, "%u", static_cast<uint32_t>(s.month));
    varo::FormatToBuffer(day, sizeof day, "%u", static_cast<uint32_t>(s.day));
    varo::FormatToBuffer(hour, sizeof hour, "%u", static_cast<uint32_t>(s.hour));
    varo::FormatToBuffer(minute, sizeof minute, "%02u", static_cast<uint32_t>(s.minute));
    // The colour the file name opens closes after the seconds.
    varo::FormatToBuffer(second, sizeof second, "%02u[#]", static_cast<uint32_t>(s.second));
    varo::TextTagArgs tags;
    // Comes before the first Add, since it prepares the set that the row's own values then join.
    InitTextTagArgs(tags);
    tags.Add("VALUE1"_h, value1);
    tags.Add("FILE_NAME"_h, fileName);
    tags.Add("YEAR"_h, year);
    tags.Add("MONTH"_h, month);
    tags.Add("DAY"_h, day);
    tags.Add("HOUR"_h, hour);
    tags.Add("MINUTE"_h, minute);
    tags.Add("SECOND"_h, second);
    varo::NamedTagTable table{tags.entries, tags.count};
    varo::ReplaceDelimitedText(out, capacity, text, varo::kNamedTagDesc, &table);
    return true;
}

// Turns a menu slot into a load request: negative is the autosave, 0 to 31 a user slot, and
// anything above is refused. True means that the load was requested, not that it has finished.
bool LoadSlotFromMenu(GameSaveControl& control, int8_t slot) {
    if (slot > 31) return false;
    if (slot < 0) {
        RequestLoadGame(control, 0, kSaveSlotAutosave);
    } else {
        RequestLoadGame(control, slot, kSaveSlotUser);
    }
    return true;
}

// One state for the whole program, made on first use. It outlives the screen, so values from an
// earlier opening remain until they are overwritten.
SaveLoadScreenState& GetSaveLoadScreenState() {
    static SaveLoadScreenState state;
    return state;
}

bool OpenSaveLoadScreen(bool loadMode, int32_t saveMode, int64_t shownMapId) {
    using varo::operator""_h;
    // The settings are stored only after the menu was created, so a failed opening leaves them as
    // they were.
    if (!CreateMenu("save_load_menu"_h, 0)) return false;
    SaveLoadScreenState& state = GetSaveLoadScreenState();
    state.loadMode = loadMode ? 1 : 0;
    // A negative argument means "keep". After a call with save mode 1 and map 500, a call with -1
    // for both still has 1 and 500.
    if (saveMode >= 0) state.saveMode = static_cast<uint8_t>(saveMode);
    if (shownMapId >= 0) state.shownMapId = static_cast<uint32_t>(shownMapId);
    return true;
}

// True from the creation of the menu until it is gone, so it also covers the preparation and the
// closing fade.
bool IsSaveLoadScreenWorking() {
    using varo::operator""_h;
    return varo::GetMenuObject("save_load_menu"_h) != nullptr;
}

// Returns a copy, so a view that is already set up is not affected by later changes to the shared
// state.
CMenuSaveLoadListView::Setting GetSaveLoadScreenSetting() {
    const SaveLoadScreenState& state = GetSaveLoadScreenState();
    return {state.loadMode != 0, state.saveMode, state.shownMapId};
}

}  // namespace vesk
