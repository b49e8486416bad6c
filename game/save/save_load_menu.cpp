// The save and load menu's list view: set-up, preparation, background reader and screen states.
#include "game/save/save_load_menu.h"

#include <cstring>

#include "engine/foundation/hash.h"
#include "engine/input/input_ctrl.h"
#include "engine/menu/menu_object.h"
#include "game/menu/menu_access.h"
#include "game/save/game_save_control.h"
#include "game/save/system_save_data.h"

namespace vesk {
namespace save_load_menu_detail {

using varo::operator""_h;

// The numeric order matters: Update lets the reader run from kWaitAutosave on, and Prepare treats
// kFirstWait and later as prepared. Opening goes kWaitList, kWaitAutosave, kWaitPriority,
// kFirstWait, kChoosing. A decided row passes kDecided and a window. Saving then runs from
// kSaveConfirmed through kSavedShow and returns by kBackToList, while loading goes through
// kLoadChosen to kClosing.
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

// Packs the date so that a plain comparison orders it: year 7, month 3, day 9 gives 70309. The
// result is for comparing, not for day arithmetic.
uint32_t DateValue(const SaveSlotSummary& s) {
    return s.year * 10000u + s.month * 100u + s.day;
}
// Seconds since midnight: 1:02:03 gives 3723.
uint32_t TimeValue(const SaveSlotSummary& s) {
    return s.hour * 3600u + s.minute * 60u + s.second;
}

}  // namespace save_load_menu_detail

using namespace save_load_menu_detail;

// `input` may be null; Update then handles no cursor or button. The host is still called from the
// destructor through Detach, so it has to outlive the view.
CMenuSaveLoadListView::CMenuSaveLoadListView(ISaveLoadMenuHost& host, GameSaveControl& control,
                                             varo::CInputCtrl* input)
    : m_host(host), m_control(control), m_pInput(input) {}

CMenuSaveLoadListView::~CMenuSaveLoadListView() {
    Detach();
}

bool CMenuSaveLoadListView::Setup(const Setting& setting) {
    m_setting = setting;
    // In load mode row 0 is the autosave and user slot n sits in row n + 1; in save mode slot n is
    // row n.
    m_rowCount = setting.loadMode ? kUserRows + 1 : kUserRows;
    std::memset(static_cast<void*>(m_rows), 0, sizeof m_rows);
    m_presence = {};
    // A request that is still held is kept instead of being overwritten, which would lose the id
    // needed to release it. The result arrives in m_presence, so the view must stay in place while
    // the request runs.
    if (m_requestId == 0) {
        SAVE_LIST_PARAM list;
        list.presence = &m_presence;
        m_requestId = CSaveRequestManager::RequestSlotList(list);
    }
    m_priorityRow = kNoRow;
    m_readerPhase = 0;
    m_busy = 0;
    m_cursor = 0;
    m_prepared = false;
    m_inputEnabled = false;
    m_closeMainMenu = false;
    m_loadChosen = false;
    // The flag remembers that this view suspended the field, so Detach does not resume a field
    // that a menu underneath is responsible for.
    if (!m_host.IsMenuOpen("main_menu") && !m_host.IsMenuOpen("system_menu")) {
        m_host.SuspendField();  // opened from the field
        m_fieldSuspended = true;
    }
    m_state = kWaitList;
    // False means that no list request could be had. The field may already be suspended by then,
    // and Detach is what undoes that.
    return m_requestId != 0;
}

// Can be called repeatedly: the id and the flag are cleared, so a second call neither releases nor
// resumes again. Update reaches kClosed without resuming the field, so Detach is still needed
// after a normal close.
void CMenuSaveLoadListView::Detach() {
    if (m_requestId != 0) CSaveRequestManager::ReleaseRequest(m_requestId);
    m_requestId = 0;
    if (m_fieldSuspended) m_host.ResumeField();
    m_fieldSuspended = false;
    m_state = kClosed;
}

// The result -1 means no such row, whereas -1 as the argument asks for the autosave.
int32_t CMenuSaveLoadListView::FindRowOfSlot(int32_t slot) const {
    for (uint8_t row = 0; row < m_rowCount; ++row) {
        if (m_rows[row].Slot() == slot) return row;
    }
    return -1;
}

// The range is cut at the end of the list, so the result can be below `count` even when every row
// is read.
uint8_t CMenuSaveLoadListView::CountReadFrom(uint8_t first, uint8_t count) const {
    uint8_t read = 0;
    for (uint8_t row = first; row < m_rowCount && row < first + count; ++row) read += m_rows[row].IsRead() ? 1 : 0;
    return read;
}

bool CMenuSaveLoadListView::IsLoadingIconShown(uint32_t row) const {
    if (row >= m_rowCount) return false;
    const SaveLoadRow& r = m_rows[row];
    if (r.summary.menuData[0] == 0 || r.IsRead()) return false;
    // After a save the saved row is set back to unread so that its new summary gets fetched. It is
    // the priority row then, and its icon stays hidden while the saving windows are up.
    return !(row == m_priorityRow && (m_state == kSystemSaving || m_state == kSavedShow));
}

// Advances at most one state per call and returns false until the list can be shown; Update calls
// it each frame until then.
bool CMenuSaveLoadListView::Prepare() {
    if (m_prepared) return true;
    switch (m_state) {
        case kWaitList: {
            // Only a running request is waited for. After a failed one the rows take what
            // m_presence holds, which Setup had cleared.
            if (CSaveRequestManager::GetRequestState(m_requestId) == kSaveRequestRunning) return false;
            uint8_t row = 0;
            if (m_setting.loadMode) {
                // Stored as 255, the autosave's slot reads back as negative, and that sign is how
                // the rest of the view tells it from a user slot.
                m_rows[0].summary.menuData[3] = static_cast<uint8_t>(-1);
                m_rows[0].Exists() = m_presence.autosave;
                row = 1;
            }
            for (uint8_t slot = 0; slot < kUserRows; ++slot, ++row) {
                m_rows[row].summary.menuData[3] = slot;
                m_rows[row].Exists() = m_presence.user[slot];
            }
            // The list request must be released here, because the row reader uses the same
            // m_requestId for its own requests from the next state on.
            CSaveRequestManager::ReleaseRequest(m_requestId);
            m_requestId = 0;
            m_state = kWaitAutosave;
            return false;
        }
        case kWaitAutosave: {
            // The autosave's date is compared with the last saved slot's later on, so its summary
            // has to be there in load mode.
            if (m_setting.loadMode && !m_rows[0].IsRead()) return false;
            const CSystemSaveData* system = GetSystemSaveDataPart();
            // The byte is read as signed: 5 selects slot 5, while 0xFF becomes -1 and falls back
            // to the slot saved last. Without system data slot 0 is used.
            int32_t slot = system != nullptr ? static_cast<int8_t>(system->m_requestByte) : 0;
            if (slot < 0) slot = system != nullptr ? system->m_LastSaveSlot : 0;
            const int32_t row = FindRowOfSlot(slot);
            if (row >= 0 && m_rows[row].Exists() != 0) {
                m_cursor = row;
                m_priorityRow = static_cast<uint8_t>(row);
            } else {
                m_priorityRow = 0;
            }
            // Phase 3 means the reader found nothing left to do. Going back to 0 makes it scan
            // again, now starting from the new priority row.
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
                // On the same day the time decides, and a tie goes to the autosave: 3723 against
                // 3723 moves the cursor to row 0. An absent autosave is ruled out by the Exists
                // test below.
                const bool notOlder = DateValue(autosave) > DateValue(last) ||
                                      (DateValue(autosave) == DateValue(last) && TimeValue(autosave) >= TimeValue(last));
                if (m_rows[0].Exists() != 0 && notOlder) m_cursor = 0;
            }
            if (m_cursor >= m_rowCount) m_cursor = m_rowCount - 1;
            if (m_host.IsFadeBlack()) m_host.FadeIn(0.5f);
            const int32_t first = m_cursor < 0 ? 0 : m_cursor;
            // Picks the first of the five rows to be read next, held back so that five remain:
            // with 20 rows, cursor 3 gives rows 3 to 7, and cursor 18 gives rows 15 to 19.
            m_priorityRow = static_cast<uint8_t>(first < m_rowCount - 5 ? first : m_rowCount - 5);
            if (m_readerPhase == 3) m_readerPhase = 0;
            SaveLoadWindow check;
            check.text = "systems_save_data_check";
            check.replaceable = true;
            m_host.OpenWindow(check);
            m_waitTimer = 0.5f;
            m_inputEnabled = false;
            m_state = kFirstWait;
            m_prepared = true;
            return true;
        }
        default:
            return m_state >= kFirstWait;
    }
}

// Reads one summary at a time. Phase 0 looks for an unread row and starts its request, phase 1
// waits for the result and stores it, and phase 3 idles until some other step sets the phase back
// to 0.
void CMenuSaveLoadListView::Read() {
    if (m_readerPhase == 0) {
        // No new read starts during a save or while closing. A read already in phase 1 is still
        // completed and released below.
        if (m_busy != 0 || m_state == kClosing) return;
        const uint8_t start = m_priorityRow < m_rowCount ? m_priorityRow : 0;
        for (uint8_t i = 0; i < m_rowCount; ++i) {
            // Scans from the priority row and wraps round: starting at 15 of 20 rows, the order is
            // 15 to 19, then 0 to 14.
            SaveLoadRow& row = m_rows[(start + i) % m_rowCount];
            if (row.LoadState() != kRowNotRead) continue;
            // An empty slot has nothing to fetch, so it counts as shown without a request.
            if (row.Exists() == 0) {
                row.LoadState() = kRowShown;
                continue;
            }
            SAVE_READ_PARAM read;
            read.slotKind = row.Slot() < 0 ? kSaveSlotAutosave : kSaveSlotUser;
            read.slotNumber = static_cast<uint16_t>(row.Slot() < 0 ? 0 : row.Slot());
            read.confirm = 0;
            read.reportErrors = 0;
            m_requestId = CSaveRequestManager::RequestLoad(read, true);
            if (m_requestId == 0) return;  // no free request: again next frame
            // Marked only once a request exists; a row whose request was refused stays unread and
            // is found again by the next scan.
            row.LoadState() = kRowReading;
            m_readerPhase = 1;
            return;
        }
        m_readerPhase = 3;
        return;
    }
    if (m_readerPhase != 1) return;
    if (CSaveRequestManager::GetRequestState(m_requestId) == kSaveRequestRunning) return;
    for (uint8_t i = 0; i < m_rowCount; ++i) {
        SaveLoadRow& row = m_rows[i];
        if (row.LoadState() != kRowReading) continue;
        const void* data = nullptr;
        uint32_t size = 0;
        uint32_t used = 0;
        uint8_t menuData[4];
        // menuData lies inside the summary that ReadSaveSlotSummary fills, but it holds the row's
        // own bookkeeping, such as its slot. It is put back after success and failure alike.
        std::memcpy(menuData, row.summary.menuData, sizeof menuData);
        const bool read = CSaveRequestManager::GetRequestState(m_requestId) == kSaveRequestSucceeded &&
                          CSaveRequestManager::GetLoadedData(m_requestId, data, size) &&
                          ReadSaveSlotSummary(data, size, used, &row.summary);
        std::memcpy(row.summary.menuData, menuData, sizeof menuData);
        if (!read) {
            row.LoadState() = kRowBroken;
        } else {
            // Major goes in the upper 16 bits and minor in the lower: 1 and 2 give 0x10002, still
            // accepted, while 1 and 3 give 0x10003, too new. The casts to uint16_t keep a negative
            // field from spreading into the other half.
            const uint32_t version = static_cast<uint32_t>(static_cast<uint16_t>(row.summary.majorVersion)) * 65536u +
                                     static_cast<uint16_t>(row.summary.minorVersion);
            row.LoadState() = version > 0x10002u ? kRowTooNew : kRowShown;
        }
        // At most one row is being read at a time, so the first match is the one this request
        // belongs to.
        break;
    }
    CSaveRequestManager::ReleaseRequest(m_requestId);
    m_requestId = 0;
    m_host.RedrawItems();
    m_readerPhase = 0;
}

// For windows that wait for an answer: the two states say where kWindowOpen goes next. Progress
// windows are opened directly on the host, and the state machine moves on by itself.
void CMenuSaveLoadListView::OpenWindow(const SaveLoadWindow& window, uint8_t yesState, uint8_t otherState) {
    m_host.OpenWindow(window);
    m_windowYes = yesState;
    m_windowOther = otherState;
    m_state = kWindowOpen;
}

void CMenuSaveLoadListView::Decide() {
    if (m_state != kChoosing) return;
    m_inputEnabled = false;
    // Gives the chosen row priority, so if its summary is still missing it is the next one the
    // reader fetches.
    m_priorityRow = m_cursor < 0 ? kNoRow : static_cast<uint8_t>(m_cursor);
    m_decideFinished = 1;
    m_state = kDecided;
}

void CMenuSaveLoadListView::Back() {
    if (m_state != kChoosing) return;
    m_host.PlaySound("sy0006");
    m_inputEnabled = false;
    m_host.FadeOut(0.5f);
    m_state = kClosing;
}

// The cursor stops at both ends of the list and does not wrap.
void CMenuSaveLoadListView::MoveCursor(int32_t delta) {
    if (m_state != kChoosing || !m_inputEnabled) return;
    const int32_t next = m_cursor + delta;
    if (next >= 0 && next < m_rowCount) m_cursor = next;
}

void CMenuSaveLoadListView::Update(float frameTime) {
    if (m_state == kClosed) return;
    // Runs before Prepare so that a summary finished in this frame is seen at once. It must not
    // run in kWaitList, where m_requestId still belongs to the list request.
    if (m_state >= kWaitAutosave) Read();
    if (!m_prepared) {
        Prepare();
        return;
    }
    // The input is handled before the state switch, so a row moved to and confirmed in the same
    // frame is the one decided on, and kDecided runs in this very call. Enter wins over cancel.
    if (m_state == kChoosing && m_inputEnabled && m_pInput != nullptr) {
        if (m_pInput->IsActionOn("CMD_UP"_h)) MoveCursor(-1);
        if (m_pInput->IsActionOn("CMD_DOWN"_h)) MoveCursor(1);
        if (m_pInput->IsActionOn("CMD_ENTER"_h)) Decide();
        else if (m_pInput->IsActionOn("CMD_CANCEL"_h)) Back();
    }
    const auto error = [this] {
        SaveLoadWindow window;
        window.text = "systems_error_save_msg2";
        window.title = "systems_error_save_title_01";
        OpenWindow(window, kBackToList, kBackToList);
    };
    // The mark on the row carries the save's target from kSaveConfirmed to kSaveRunning; it is
    // looked up anew on every call.
    SaveLoadRow* marked = nullptr;
    for (uint8_t i = 0; i < m_rowCount; ++i)
        if (m_rows[i].SaveMark() != 0) marked = &m_rows[i];
    switch (m_state) {
        case kFirstWait: {
            m_waitTimer -= frameTime;
            // The checking window stays for at least half a second and until the first visible
            // rows are read, so the list does not appear half filled.
            if (m_waitTimer > 0.0f) return;
            const uint8_t want = m_rowCount - m_priorityRow < 5 ? m_rowCount - m_priorityRow : 5;
            if (CountReadFrom(m_priorityRow, 5) < want) return;
            m_host.CloseWindow();
            m_priorityRow = 0;
            if (m_readerPhase == 3) m_readerPhase = 0;
            m_inputEnabled = true;
            m_state = kChoosing;
            return;
        }
        case kDecided: {
            if (m_cursor < 0 || m_cursor >= m_rowCount) {
                m_state = kBackToList;
                return;
            }
            SaveLoadRow& row = m_rows[m_cursor];
            if (!row.IsRead()) return;  // decided on a row still being read: it is read first
            m_priorityRow = 0;
            if (m_readerPhase == 3) m_readerPhase = 0;
            if (m_decideFinished == 0) return;
            SaveLoadWindow window;
            if (!m_setting.loadMode) {
                // The autosave row and slots above 31 cannot be saved to, so the choice drops back
                // to the list.
                if (row.Slot() < 0 || row.Slot() > 31) {
                    m_state = kBackToList;
                    return;
                }
                window.text = "sysmes_save_window_msg_01";
                window.yesNo = true;
                window.slotHasData = row.Exists() != 0;
                return OpenWindow(window, kSaveConfirmed, kBackToList);
            }
            if (row.Exists() == 0) {
                window.text = "sysmes_save_window_msg_05";
            } else if (row.LoadState() == kRowBroken || row.LoadState() == kRowTooNew) {
                window.text = row.LoadState() == kRowBroken ? "systems_error_load_msg" : "systems_error_load_msg2";
                window.title = "systems_error_load_title";
            } else {
                window.yesNo = true;
                window.slotHasData = true;
                window.text = m_host.IsMenuOpen("main_menu") || m_host.IsMenuOpen("system_menu")
                                  ? "sysmes_save_window_msg_03"
                                  : "sysmes_save_window_msg_04";
                return OpenWindow(window, kLoadChosen, kBackToList);
            }
            // An empty, broken or too new save gives a notice without a choice, and either answer
            // leads back to the list.
            return OpenWindow(window, kBackToList, kBackToList);
        }
        case kSaveConfirmed: {
            // Keeps the reader from starting new requests until the save is finished.
            m_busy = 1;
            SaveLoadWindow saving;
            saving.text = "sysmes_save_window_msg_06";
            saving.replaceable = true;
            m_host.OpenWindow(saving);
            m_rows[m_cursor].SaveMark() = 1;
            m_waitTimer = 0.5f;
            m_state = kSaveStart;
            return;
        }
        case kSaveStart: {
            // A summary read started before the confirmation may still be running, and the save
            // waits for it to end.
            if (m_requestId != 0 && CSaveRequestManager::GetRequestState(m_requestId) == kSaveRequestRunning) return;
            m_saveRefused = false;
            if (marked != nullptr && marked->Slot() >= 0) {
                SaveResumePoint resume;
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
            // The timer set in kSaveConfirmed counts down here, so the saving window stays for at
            // least half a second even when the save finishes at once.
            m_waitTimer -= frameTime;
            if (m_waitTimer > 0.0f || IsSaveRequestRunning(m_control)) return;
            if (marked != nullptr) {
                // The old summary no longer matches the slot, so the row is queued for a fresh
                // read at the head of the order. The reader holds off until m_busy is cleared.
                marked->LoadState() = kRowNotRead;
                marked->SaveMark() = 0;
                m_readerPhase = 0;
                m_priorityRow = static_cast<uint8_t>(marked - m_rows);
                if (m_control.lastFailure != 0 || m_saveRefused) {
                    m_busy = 0;
                    m_host.CloseWindow();
                    return error();
                }
                SetPendingLoad(m_control, static_cast<uint32_t>(marked->Slot()), kSaveSlotUser);
                marked->Exists() = 1;
            }
            // Reached only after the slot save itself went through; a failed one has already left
            // through the error window.
            SaveSystemData(m_control);
            m_state = kSystemSaving;
            return;
        }
        case kSystemSaving:
            if (IsSaveRequestRunning(m_control)) return;
            // Lets the reader fetch the saved row again, and kSavedShow waits for that before it
            // reports success. If the system data fails, the error window appears although the
            // slot has been written.
            m_busy = 0;
            if (m_control.lastFailure != 0) {
                m_host.CloseWindow();
                return error();
            }
            m_state = kSavedShow;
            return;
        case kSavedShow: {
            if (m_priorityRow < m_rowCount && !m_rows[m_priorityRow].IsRead()) return;
            m_priorityRow = 0;
            m_host.CloseWindow();
            SaveLoadWindow saved;
            saved.text = "sysmes_save_window_msg_02";
            saved.sound = "sy0060";
            return OpenWindow(saved, kBackToList, kBackToList);
        }
        case kLoadChosen:
            // Hands the host the slot, negative for the autosave, and starts no load request here.
            m_host.SetLoadSlotValue(m_rows[m_cursor].Slot());
            m_loadChosen = true;
            m_closeMainMenu = m_host.IsMenuOpen("main_menu");
            m_host.FadeOut(0.5f);
            m_state = kClosing;
            return;
        case kWindowOpen: {
            const int32_t answer = m_host.GetWindowAnswer();
            // A negative answer means the window is still open; 0 is yes, and anything else takes
            // the other state.
            if (answer < 0) return;
            m_state = answer == 0 ? m_windowYes : m_windowOther;
            return;
        }
        case kBackToList:
            m_state = kChoosing;
            m_busy = 0;
            m_inputEnabled = true;
            return;
        case kClosing: {
            // The reader releases its request and clears the id on a later frame, so the menu does
            // not close with a request still held.
            if (!m_host.IsFadeDone() || m_requestId != 0) {
                // A summary read still running finishes first.
                return;
            }
            m_host.CloseMenu("save_load_menu");
            m_state = kClosed;
            // A load chosen from the main menu closes that and the system menu, and one chosen
            // from the system menu alone closes just that. Going back sets neither flag, so the
            // menus underneath stay open.
            if (m_closeMainMenu && m_host.IsMenuOpen("main_menu")) {
                m_host.CloseMenu("system_menu");
                m_host.CloseMenu("main_menu");
            } else if (m_loadChosen && !m_host.IsMenuOpen("main_menu") && m_host.IsMenuOpen("system_menu")) {
                m_host.CloseMenu("system_menu");
            }
            return;
        }
        default:
            return;
    }
}

// True means that the load was requested, not that it succeeded. Any negative slot selects the
// autosave.
bool LoadSlotFromMenu(GameSaveControl& control, int8_t slot) {
    if (slot > 31) return false;
    if (slot < 0) {
        RequestLoadGame(control, 0, kSaveSlotAutosave);
    } else {
        RequestLoadGame(control, slot, kSaveSlotUser);
    }
    return true;
}

// One shared state, created on the first call and kept between openings; it carries the arguments
// of OpenSaveLoadScreen to GetSaveLoadScreenSetting.
SaveLoadScreenState& GetSaveLoadScreenState() {
    static SaveLoadScreenState state;
    return state;
}

bool OpenSaveLoadScreen(bool loadMode, int32_t saveMode, int64_t shownMapId) {
    using varo::operator""_h;
    // The state is touched only once the menu exists, so a failed opening leaves the previous
    // settings alone.
    if (!CreateMenu("save_load_menu"_h, 0)) return false;
    SaveLoadScreenState& state = GetSaveLoadScreenState();
    state.loadMode = loadMode ? 1 : 0;
    // A negative mode or map id means "keep the value of the last opening". The map id is passed
    // in 64 bits so that every 32-bit id fits beside that marker.
    if (saveMode >= 0) state.saveMode = static_cast<uint8_t>(saveMode);
    if (shownMapId >= 0) state.shownMapId = static_cast<uint32_t>(shownMapId);
    return true;
}

bool IsSaveLoadScreenWorking() {
    using varo::operator""_h;
    return varo::GetMenuObject("save_load_menu"_h) != nullptr;
}

CMenuSaveLoadListView::Setting GetSaveLoadScreenSetting() {
    const SaveLoadScreenState& state = GetSaveLoadScreenState();
    return {state.loadMode != 0, state.saveMode, state.shownMapId};
}

}  // namespace vesk
